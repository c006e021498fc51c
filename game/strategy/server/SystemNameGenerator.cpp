/*
 * Reads name lists out of a text and hands their names out at random, one per call. Parse runs
 * once, before any draw: its cursor takes tokens between blocks and whole lines inside them, and
 * each accepted name goes into its list with its index in the first pool. GetName tries the
 * species' list, then the general one, then falls back to a number. A draw moves one index from a
 * list's current pool to the other, so pools and draw count must change together. The random
 * source advances once per name drawn from a list, which makes the order of calls part of the
 * result.
 */
#include "game/strategy/server/SystemNameGenerator.h"

#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/core/RandomSource.h"
#include "game/defs/SpeciesInfo.h"

#include <strings.h>

#include <cstdio>
#include <set>

namespace {

// A name line is read up to this many characters.
constexpr size_t kMaxLineLength = 1023;

// Numerals for the passes through a list after the first.
constexpr const char* kPassSuffixes[] = {"", " II", " III", " IV", " V", " VI", " VII", " VIII", " IX", " X"};
// Must equal the number of entries above, because Draw indexes the table with any pass below it.
constexpr int32_t kNamedPasses = 10;

// Line ends count as blanks, so NextToken runs on across lines, and NextLine's trimming also drops
// the "\r" of a "\r\n" ending.
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// The rest of a block name's line: "{", perhaps with a comment.
bool OpensBlock(const std::string& rest)
{
    if (rest.empty() || rest[0] != '{')
        return false;
    size_t i = 1;
    while (i < rest.size() && IsBlank(rest[i]))
        ++i;
    return i == rest.size() || rest.compare(i, 2, "//") == 0;
}

// Walks the text: tokens outside the blocks, whole lines inside them.
class NameFileCursor {
public:
    explicit NameFileCursor(const std::string& text) : m_Text(text) {}

    bool AtEnd() const { return m_Pos >= m_Text.size(); }

    // The next token, skipping blanks and "//" comments; false at the end.
    bool NextToken(std::string& out)
    {
        out.clear();
        for (;;) {
            while (!AtEnd() && IsBlank(m_Text[m_Pos]))
                ++m_Pos;
            // At the end of the text this compares an empty rest and leaves the loop. Only a
            // position past the size would throw, so every step must keep m_Pos at or below it.
            if (m_Text.compare(m_Pos, 2, "//") != 0)
                break;
            SkipLine();
        }
        if (AtEnd())
            return false;
        const char quote = m_Text[m_Pos];
        if (quote == '"' || quote == '\'') {
            const size_t end = m_Text.find(quote, m_Pos + 1);
            // An unclosed quote takes everything up to the end of the text.
            const size_t stop = end == std::string::npos ? m_Text.size() : end;
            out = m_Text.substr(m_Pos + 1, stop - m_Pos - 1);
            m_Pos = end == std::string::npos ? stop : end + 1;
            return true;
        }
        // Only a blank ends a bare token, so the brace needs one before it: "Human {" gives two
        // tokens, "Human{" a single one.
        const size_t start = m_Pos;
        while (!AtEnd() && !IsBlank(m_Text[m_Pos]))
            ++m_Pos;
        out = m_Text.substr(start, m_Pos - start);
        return true;
    }

    // The rest of the current line, without its blanks at either end; false
    // at the end of the text.
    bool NextLine(std::string& out)
    {
        if (AtEnd())
            return false;
        const size_t end = m_Text.find('\n', m_Pos);
        const size_t stop = end == std::string::npos ? m_Text.size() : end;
        size_t first = m_Pos;
        size_t last = stop;
        while (first < last && IsBlank(m_Text[first]))
            ++first;
        while (last > first && IsBlank(m_Text[last - 1]))
            --last;
        out = m_Text.substr(first, std::min(last - first, kMaxLineLength));
        m_Pos = end == std::string::npos ? stop : end + 1;
        return true;
    }

    void SkipLine()
    {
        std::string ignored;
        NextLine(ignored);
    }

    // Skips tokens up to the "}" that closes a block just opened.
    void SkipBlock()
    {
        // Starts at 1 because Parse has already consumed the opening brace with the block name's
        // line. Text that ends early ends the skip too.
        int depth = 1;
        std::string token;
        while (depth > 0 && NextToken(token)) {
            if (token == "{")
                ++depth;
            else if (token == "}")
                --depth;
        }
    }

private:
    // Held by reference: the text must outlive the cursor.
    const std::string& m_Text;
    size_t m_Pos = 0;
};

} // namespace

SystemNameGenerator::SystemNameGenerator(const char* path)
{
    FileSystem* fs = FileSystem::Get();
    MemoryFile* file = nullptr;
    if (!path || !fs || !fs->LoadFile(path, file) || !file)
        return;
    // Copies the bytes by their length, so they need no terminating zero and the file can be
    // released before parsing.
    const std::string text(reinterpret_cast<const char*>(file->GetData()), file->GetSize());
    file->Release();
    Parse(text);
}

SystemNameGenerator SystemNameGenerator::FromText(const std::string& text)
{
    SystemNameGenerator generator;
    generator.Parse(text);
    return generator;
}

void SystemNameGenerator::Parse(const std::string& text)
{
    // Shared by all blocks: a name given under two species stays with the block that comes first.
    std::set<std::string> seen;
    NameFileCursor cursor(text);
    std::string key;
    std::string value;
    while (cursor.NextToken(key)) {
        // A block opens on its name's line; anything else there is a field.
        if (key == "{" || !cursor.NextLine(value) || !OpensBlock(value)) {
            LogWarningLevel(2, "SystemNameGenerator: field outside of name block\n");
            continue;
        }
        NameList* list = nullptr;
        int32_t species = -1;
        if (strcasecmp(key.c_str(), "general") == 0)
            list = &m_General;
        else if (SpeciesFromNameLogged(species, key.c_str()))
            list = ListFor(species);
        if (!list) {
            LogWarningLevel(2, "SystemNameGenerator: unsupported block: %s\n", key.c_str());
            // Without this the block's names would be read as fields at the outer level.
            cursor.SkipBlock();
            continue;
        }
        std::string line;
        while (cursor.NextLine(line)) {
            if (line == "}")
                break;
            // The limit is tested before the name is marked as seen, so a name a full list turns
            // away can still enter another list later.
            if (line.empty() || static_cast<int32_t>(list->m_Names.size()) >= kMaxNamesPerList)
                continue;
            if (!seen.insert(line).second) {
                LogWarningLevel(2, "SystemNameGenerator: ignoring duplicate: %s\n", line.c_str());
                continue;
            }
            // The index is taken before the name is added: the first name gets 0, the second 1.
            list->m_Pools[0].push_back(static_cast<uint16_t>(list->m_Names.size()));
            list->m_Names.push_back(line);
        }
    }
}

SystemNameGenerator::NameList* SystemNameGenerator::ListFor(int32_t species)
{
    if (species == -1)
        return &m_General;
    return species >= 0 && species < kSpeciesLists ? &m_Species[species] : nullptr;
}

const std::vector<std::string>& SystemNameGenerator::GetNames(int32_t species) const
{
    // Static, so the reference returned for an unknown species stays valid after the call.
    static const std::vector<std::string> kNone;
    if (species == -1)
        return m_General.m_Names;
    return species >= 0 && species < kSpeciesLists ? m_Species[species].m_Names : kNone;
}

std::string SystemNameGenerator::Draw(NameList& list, RandomSource& random)
{
    const auto count = static_cast<int32_t>(list.m_Names.size());
    if (count == 0)
        return std::string();
    // With 3 names, draws 0 to 2 are pass 0 and move every index from pool 0 to pool 1. Draw 3 is
    // pass 1: it takes from the refilled pool 1 and appends " II".
    const int32_t pass = list.m_DrawCount / count;
    std::string suffix;
    if (pass < kNamedPasses) {
        suffix = kPassSuffixes[pass];
    } else {
        char buffer[16];
        // Pass 10, the first without a numeral, gives " 11", following on from " X".
        std::snprintf(buffer, sizeof(buffer), " %d", pass + 1);
        suffix = buffer;
    }
    std::vector<uint16_t>& source = list.m_Pools[pass % 2];
    std::vector<uint16_t>& target = list.m_Pools[1 - pass % 2];
    // Also keeps size() - 1 below from wrapping around.
    if (source.empty())
        return std::string();
    // NextBelow includes its bound.
    const uint32_t k = random.GetGenerator().NextBelow(static_cast<uint32_t>(source.size() - 1));
    std::string name = list.m_Names[source[k]] + suffix;
    // Swapping with the last entry lets the index be removed without shifting the others. The name
    // is built first, since the swap changes what source[k] holds.
    std::swap(source[k], source.back());
    target.push_back(source.back());
    source.pop_back();
    ++list.m_DrawCount;
    return name;
}

std::string SystemNameGenerator::GetName(RandomSource& random, int32_t species)
{
    std::string name;
    if (species >= 0 && species < kSpeciesLists)
        name = Draw(m_Species[species], random);
    if (name.empty())
        name = Draw(m_General, random);
    if (name.empty()) {
        char buffer[32];
        // The count includes names that came from the lists: after 41 of those, the first numbered
        // system is "System 042".
        std::snprintf(buffer, sizeof(buffer), "System %03d", m_TotalCount + 1);
        name = buffer;
    }
    ++m_TotalCount;
    return name;
}
