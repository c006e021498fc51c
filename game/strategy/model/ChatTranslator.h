#pragma once
// Alien speech: players of different species do not understand each other
// until the reader has researched the sender species' translation technology.
// Until then a chat line (and a communication text) reads through the
// sender species' word table: every known word or phrase is replaced by that
// species' rendering. The tables come from Locale/<language>/ChatTrans.txt,
// one entry per line: a quoted key, then pairs of a species name, ":" and a
// quoted rendering ("hello" Human: "hallo" Rezid: "hss"). Quoted texts have no
// escapes; a line that strays from the form adds nothing. Non-player actors'
// text is never changed. One instance, made at start-up; read-only afterwards.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class StrategyPlayer;

class ChatTranslator {
public:
    static constexpr int32_t kSpeciesCount = 6;

    // Makes the instance and loads the language's table; false when it exists
    // already. A missing table leaves it with empty lists.
    static bool Create(const std::string& language = "English");
    static void Destroy();
    // Null while no instance exists.
    static ChatTranslator* Get();

    ChatTranslator() = default;
    // Reads the file through the file system; "Unable to open %s." and false
    // when it cannot be opened.
    bool Load(const std::string& path);
    // The same over a text in memory.
    void LoadText(const std::string& text);
    // One line of the file; false (nothing added) for a line off the form.
    bool ParseLine(const std::string& line);

    // Appends the text as the species' speech to out.
    void Translate(std::string& out, const std::string& text, int32_t species) const;

    // The list of a species, sorted by key without regard to case.
    const std::vector<std::pair<std::string, std::string>>& GetList(int32_t species) const;

private:
    void Insert(int32_t species, const std::string& key, const std::string& replacement);
    // The entry whose key starts the text at position; -1 for none.
    int32_t FindMatch(int32_t species, const std::string& text, size_t position) const;

    std::vector<std::pair<std::string, std::string>> m_Lists[kSpeciesCount];
};

// The text as the reader sees it: unchanged for a missing player, a reader of
// the sender's species, a reader with the sender species' translation
// technology or while no translator exists; else the sender species' speech.
// (The host's relay looks both players up by network id: StrategyNetworkServer::TranslateChat.)
void TranslateChatForReader(std::string& out, const std::string& text, const StrategyPlayer* sender,
                            const StrategyPlayer* reader);
