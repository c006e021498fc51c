/*
 * Replaces known phrases in chat text with a species' renderings, held in one sorted list per
 * species. Create makes the shared instance and fills it through Load, ParseLine and Insert;
 * Insert keeps the order that the binary search in FindMatch depends on. For each line,
 * TranslateChatForReader decides whether the reader needs the substitution, and Translate then
 * walks the text from left to right, asking FindMatch at each position it reaches.
 */
#include "game/strategy/model/ChatTranslator.h"

#include "engine/core/FileSystem.h"
#include "engine/core/LineReader.h"
#include "engine/core/Log.h"
#include "game/defs/SpeciesInfo.h"
#include "game/strategy/model/StrategyPlayer.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>

namespace {

std::unique_ptr<ChatTranslator> s_pInstance;

// The names a line may give, with their species indices (the non-player
// actors have no table).
struct NamedSpecies {
    const char* m_Name;
    int32_t m_Species;
};
constexpr NamedSpecies kNamedSpecies[] = {
    {"Human", 0}, {"Rezid", 1}, {"Rededo", 2}, {"Roru", 3}, {"Varu", 5}};

// Gives -1, 0 or 1. When one side is a prefix of the other, the shorter sorts first: "hello you"
// against "hello" gives 1. aFrom must not exceed a.size(), or the unsigned subtraction wraps
// round.
int CompareNoCase(const std::string& a, size_t aFrom, const std::string& b)
{
    // a from aFrom against the whole of b, without regard to case.
    const size_t n = std::min(a.size() - aFrom, b.size());
    for (size_t i = 0; i < n; ++i) {
        // The cast matters for bytes above 127: a plain char may be negative there, and tolower is
        // undefined for such values.
        const int ca = std::tolower(static_cast<unsigned char>(a[aFrom + i]));
        const int cb = std::tolower(static_cast<unsigned char>(b[i]));
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    const size_t la = a.size() - aFrom;
    return la == b.size() ? 0 : (la < b.size() ? -1 : 1);
}

bool LessNoCase(const std::string& a, const std::string& b)
{
    return CompareNoCase(a, 0, b) < 0;
}

// The key starts the text at position, without regard to case.
bool StartsText(const std::string& key, const std::string& text, size_t position)
{
    // Refusing an empty key guarantees that a match is at least one character long, which
    // Translate needs to move forward.
    if (key.empty() || text.size() - position < key.size())
        return false;
    return strncasecmp(key.c_str(), text.c_str() + position, key.size()) == 0;
}

void SkipSpace(const std::string& line, size_t& at)
{
    while (at < line.size() && std::isspace(static_cast<unsigned char>(line[at])))
        ++at;
}

// On success at stands just behind the closing quote; on failure neither at nor out is changed. An
// empty pair of quotes is accepted and gives an empty text.
bool ReadQuoted(const std::string& line, size_t& at, std::string& out)
{
    if (at >= line.size() || line[at] != '"')
        return false;
    const size_t end = line.find('"', at + 1);
    if (end == std::string::npos)
        return false;
    out = line.substr(at + 1, end - at - 1);
    at = end + 1;
    return true;
}

} // namespace

bool ChatTranslator::Create(const std::string& language)
{
    if (s_pInstance)
        return false;
    s_pInstance = std::make_unique<ChatTranslator>();
    // The instance stays without its table: every text then passes unchanged.
    s_pInstance->Load("Locale/" + language + "/ChatTrans.txt");
    return true;
}

void ChatTranslator::Destroy()
{
    // Pointers obtained from Get dangle after this. Create can then make a new instance.
    s_pInstance.reset();
}

ChatTranslator* ChatTranslator::Get()
{
    return s_pInstance.get();
}

bool ChatTranslator::Load(const std::string& path)
{
    MemoryFile* file = nullptr;
    if (!LoadDataFile(path, file)) {
        LogWarning("Unable to open %s.\n", path.c_str());
        return false;
    }
    LineReader reader(file);
    file->Release();
    std::string line;
    while (reader.ReadLine(line))
        ParseLine(line);
    return true;
}

void ChatTranslator::LoadText(const std::string& text)
{
    size_t start = 0;
    // The <= lets a text that ends in a newline run one last pass with an empty line, which
    // ParseLine refuses without harm.
    while (start <= text.size()) {
        const size_t end = text.find('\n', start);
        ParseLine(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
}

bool ChatTranslator::ParseLine(const std::string& raw)
{
    std::string line = raw;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    // Renderings are gathered here and inserted only once the whole line has parsed, so an error
    // near its end leaves the lists untouched.
    std::string tokens[kSpeciesCount];
    size_t at = 0;
    SkipSpace(line, at);
    std::string key;
    if (!ReadQuoted(line, at, key))
        return false;
    for (;;) {
        SkipSpace(line, at);
        if (at >= line.size())
            break;
        int32_t species = -1;
        for (const NamedSpecies& named : kNamedSpecies) {
            const size_t length = strlen(named.m_Name);
            // Only the name's own length is compared, not a whole word; the colon required next is
            // what turns away a longer word such as "Humans".
            if (line.size() - at >= length && strncasecmp(line.c_str() + at, named.m_Name, length) == 0) {
                species = named.m_Species;
                at += length;
                break;
            }
        }
        if (species < 0)
            return false;
        SkipSpace(line, at);
        if (at >= line.size() || line[at] != ':')
            return false;
        ++at;
        SkipSpace(line, at);
        std::string text;
        if (!ReadQuoted(line, at, text))
            return false;
        // A species named twice on one line has its renderings joined: Human: "ha" Human: "llo"
        // gives "hallo".
        tokens[species] += text;
    }
    // An empty rendering inserts nothing, so that species leaves the key as it is instead of
    // deleting it from the text.
    for (int32_t species = 0; species < kSpeciesCount; ++species)
        if (!tokens[species].empty())
            Insert(species, key, tokens[species]);
    return true;
}

void ChatTranslator::Insert(int32_t species, const std::string& key, const std::string& replacement)
{
    auto& list = m_Lists[species];
    auto at = std::lower_bound(list.begin(), list.end(), key, [](const auto& entry, const std::string& k) {
        return LessNoCase(entry.first, k);
    });
    // The first definition of a key wins; the same key in other letters stands beside it.
    if (at != list.end() && at->first == key)
        return;
    list.insert(at, {key, replacement});
}

const std::vector<std::pair<std::string, std::string>>& ChatTranslator::GetList(int32_t species) const
{
    static const std::vector<std::pair<std::string, std::string>> s_Empty;
    // The empty list is static so that the returned reference stays valid for an index out of
    // range.
    return species >= 0 && species < kSpeciesCount ? m_Lists[species] : s_Empty;
}

// The species must be in range and position must lie inside the text; Translate ensures both. Of
// several keys that fit, the longest is found, because a longer key sorts behind its own prefixes
// and the scan runs backwards. With keys "hell", "hello" and "help" and the text "hello you", the
// search lands on "help", which does not fit, and one step back gives "hello".
int32_t ChatTranslator::FindMatch(int32_t species, const std::string& text, size_t position) const
{
    const auto& list = m_Lists[species];
    if (list.empty())
        return -1;
    // The first key not less than the rest of the text (a binary search: the
    // list is sorted without regard to case); when every key sorts before it,
    // the last key stands in (a key that begins the text is found all the same).
    size_t low = 0, high = list.size();
    while (low < high) {
        const size_t middle = (low + high) / 2;
        if (CompareNoCase(text, position, list[middle].first) > 0)
            low = middle + 1;
        else
            high = middle;
    }
    int32_t i = low == list.size() ? int32_t(list.size()) - 1 : int32_t(low);
    if (StartsText(list[size_t(i)].first, text, position))
        return i;
    // Back from it while the keys begin with the text's letter.
    const int first = std::tolower(static_cast<unsigned char>(text[position]));
    // The entry the search landed on is not tested for its letter, as it may already belong to the
    // next one. Keys with the same first letter lie together, so the first key with another letter
    // ends the scan.
    for (--i; i >= 0; --i) {
        const std::string& key = list[size_t(i)].first;
        if (key.empty() || std::tolower(static_cast<unsigned char>(key[0])) != first)
            return -1;
        if (StartsText(key, text, position))
            return i;
    }
    return -1;
}

void ChatTranslator::Translate(std::string& out, const std::string& text, int32_t species) const
{
    if (species < 0 || species >= kSpeciesCount || m_Lists[species].empty()) {
        out += text;
        return;
    }
    size_t position = 0;
    // Matches are tried at every position reached, not just at word starts: with the key "he", the
    // text "the" copies "t" and then replaces the rest. The rendering goes straight to out and is
    // not searched again.
    while (position < text.size()) {
        const int32_t match = FindMatch(species, text, position);
        if (match >= 0) {
            const auto& entry = m_Lists[species][size_t(match)];
            out += entry.second;
            position += entry.first.size();
        } else {
            out += text[position];
            ++position;
        }
    }
}

void TranslateChatForReader(std::string& out, const std::string& text, const StrategyPlayer* sender,
                            const StrategyPlayer* reader)
{
    const ChatTranslator* translator = ChatTranslator::Get();
    if (!translator || !sender || !reader || reader->CanUseSpeciesTech(sender->GetSpeciesIndex())) {
        out = text;
        return;
    }
    // Translate appends, so old contents must go first. This also means that out must not be the
    // same string as text.
    out.clear();
    translator->Translate(out, text, sender->GetSpeciesIndex());
}
