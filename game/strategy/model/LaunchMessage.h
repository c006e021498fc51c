#pragma once
// A localised line the strategy layer attaches to a battle for one player
// (a string-table label and up to six text arguments), and the small wrapper
// that streams a list of texts as one child object.
#include "engine/core/ISerializable.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Streams a caller's list of texts: the count, then each text. Reading
// resizes the list to the count; a count out of range or texts cut short
// fail the stream and leave the texts read so far.
class TextListStreamer : public ISerializable {
public:
    explicit TextListStreamer(std::vector<std::string>& texts) : m_Texts(texts) {}
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);

private:
    std::vector<std::string>& m_Texts;
};

bool ReadTextList(IDataStream& stream, const char* label, std::vector<std::string>& texts);
bool WriteTextList(IDataStream& stream, const char* label, std::vector<std::string>& texts);

class LaunchMessage : public ISerializable {
public:
    // At most this many arguments fill the label's text.
    static constexpr size_t kMaxArguments = 6;

    LaunchMessage() = default;
    LaunchMessage(const LaunchMessage&) = default;
    LaunchMessage& operator=(const LaunchMessage&) = default;

    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);
    // The label's text filled with the arguments in order (missing ones are
    // empty), cut to the buffer's size. Returns buffer.
    char* Format(char* buffer, size_t size) const;

    // The battle screen shows messages of kind 0.
    int32_t m_Kind = -1;
    // The id of the player the message is for.
    int32_t m_Player = 0;
    std::string m_Label;
    std::vector<std::string> m_Arguments;
};
