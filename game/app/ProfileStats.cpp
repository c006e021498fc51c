/*
 * Turns a profile's game statistics into the six texts of its "Data" section and back, records
 * played, won and lost games, and answers badge questions from the win counts. Saving builds plain
 * texts, scrambles them with the profile's id text and writes them as byte lists; loading takes
 * the same steps backwards. Recording a game loads the whole table, changes one id list and one
 * counter, and saves the table again, so no statistics stay in memory between calls. A section
 * that counts as version 1 is first rewritten in the file, so loading can write too.
 */
#include "game/app/ProfileStats.h"

#include "engine/core/IniSettings.h"
#include "engine/core/Log.h"
#include "game/app/PlayerProfiles.h"
#include "game/defs/SpeciesInfo.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

namespace {

const char* const kStatsSection = "Data";
const char* const kStatsKeys[6] = {"Data1", "Data2", "Data3", "Data4", "Data5", "Data6"};
// Lines of an older "Data" section are read up to this many characters.
constexpr size_t kOldStatsLineLength = 1023;
// Ids stored in a list of kProfileRecentCapacity entries.
constexpr int32_t kRecentIdCount = kProfileRecentCapacity - 1;

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// An unsigned decimal number of digits only, at most max; false otherwise.
bool ParseDigits(const std::string& text, uint64_t max, uint64_t& out)
{
    if (text.empty())
        return false;
    uint64_t value = 0;
    for (char c : text) {
        if (!IsDigit(c))
            return false;
        value = value * 10 + uint64_t(c - '0');
        // Checking after each digit also keeps long input from wrapping the 64-bit value, as the
        // callers' limits are at most UINT32_MAX. With that limit, "4294967296" fails at its last
        // digit.
        if (value > max)
            return false;
    }
    out = value;
    return true;
}

int32_t CountIds(const int32_t* list, int32_t capacity)
{
    int32_t count = 0;
    while (count < capacity && list[count] != 0)
        ++count;
    return count;
}

bool ListsId(const int32_t* list, int32_t id)
{
    for (int32_t i = 0; i < kRecentIdCount && list[i] != 0; ++i)
        if (list[i] == id)
            return true;
    return false;
}

// Older profiles stored the scrambled texts themselves as the "Data" values,
// which a line break or a blank at either end could not survive. They are
// rewritten as byte lists; when the result does not read, the old values stay
// beside them under "<key>_v1".
void ConvertVersion1Stats(const char* file)
{
    // Loading after the conversion reads the section again; a file that does
    // not take the new version must not start another conversion.
    static bool s_bConverting = false;
    if (s_bConverting)
        return;
    // The raw lines are read instead of the INI values so that blanks after "=" stay: a leading
    // blank can be a scrambled byte, and losing it would shift the later bytes against the key.
    std::vector<std::string> lines;
    if (!ReadProfileTextLines(file, kOldStatsLineLength, lines))
        return;
    std::vector<std::pair<std::string, std::string>> entries;
    bool inSection = false;
    for (const std::string& line : lines) {
        size_t p = line.find_first_not_of(" \t");
        if (p == std::string::npos)
            continue;
        if (line[p] == '[') {
            // The next header ends the scan, so only the first "Data" section is converted.
            if (inSection)
                break;
            size_t close = line.find(']', p);
            if (close == std::string::npos)
                continue;
            std::string name = line.substr(p + 1, close - p - 1);
            size_t first = name.find_first_not_of(" \t");
            size_t last = name.find_last_not_of(" \t");
            name = first == std::string::npos ? std::string() : name.substr(first, last - first + 1);
            inSection = strcasecmp(name.c_str(), kStatsSection) == 0;
            continue;
        }
        if (!inSection || strncasecmp(line.c_str() + p, "DATA", 4) != 0)
            continue;
        size_t q = p + 4;
        // A digit must follow the four letters, which leaves out "DataVersion".
        if (q >= line.size() || !IsDigit(line[q]))
            continue;
        while (q < line.size() && IsDigit(line[q]))
            ++q;
        std::string key = line.substr(p, q - p);
        size_t eq = line.find_first_not_of(" \t", q);
        if (eq == std::string::npos || line[eq] != '=')
            continue;
        std::string value;
        for (char c : line.substr(eq + 1))
            if (c != '\r' && c != '\f' && c != '\n')
                value += c;
        entries.emplace_back(std::move(key), std::move(value));
    }

    // The version goes first: if the file takes no writes, the old values are still untouched, and
    // once it reads 2 the load below asks for no further conversion.
    if (!WriteIniString(file, kStatsSection, "DataVersion", "2")) {
        LogWarning("ReadStatsSection: cannot convert the statistics of %s\n", file);
        return;
    }
    for (const auto& [key, value] : entries)
        WriteIniString(file, kStatsSection, key.c_str(), EncodeByteList(value));
    ProfileStats check;
    s_bConverting = true;
    bool loaded = LoadProfileStats(file, check);
    s_bConverting = false;
    if (loaded)
        return;
    for (const auto& [key, value] : entries)
        WriteIniString(file, kStatsSection, (key + "_v1").c_str(), value);
}

// Adds the game to the recent wins or losses and counts it for the species.
bool RecordResult(const char* file, int32_t gameId, int32_t species, bool win)
{
    if (gameId == 0 || !IsValidSpecies(species))
        return false;
    ProfileStats table;
    LoadProfileStats(file, table); // what could be read is saved again below
    // Both lists are checked, so a game listed as won cannot also be entered as lost. An id is
    // recognised only while it is among the last ten of its list.
    if (ListsId(table.m_RecentWins, gameId) || ListsId(table.m_RecentLosses, gameId))
        return false;
    if (!AddRecentGameId(gameId, kProfileRecentCapacity, win ? table.m_RecentWins : table.m_RecentLosses))
        return false;
    ++(win ? table.m_WinsPerSpecies : table.m_LossesPerSpecies)[species];
    return SaveProfileStats(file, table);
}

} // namespace

void ProfileStats::Clear()
{
    std::fill(std::begin(m_RecentGames), std::end(m_RecentGames), 0);
    std::fill(std::begin(m_RecentWins), std::end(m_RecentWins), 0);
    std::fill(std::begin(m_RecentLosses), std::end(m_RecentLosses), 0);
    std::fill(std::begin(m_GamesPerSpecies), std::end(m_GamesPerSpecies), 0);
    std::fill(std::begin(m_WinsPerSpecies), std::end(m_WinsPerSpecies), 0);
    std::fill(std::begin(m_LossesPerSpecies), std::end(m_LossesPerSpecies), 0);
}

// Obfuscation only: it keeps the statistics from being read or edited at a
// glance in the profile file, and protects nothing. Anyone who knows the id
// text (it is in the same file) can undo it. Profiles depend on the exact
// byte mapping, so it stays as it is.
std::string ScrambleProfileText(const std::string& text, const std::string& key)
{
    if (text.empty() || key.empty())
        return text;
    std::string out = text;
    for (size_t i = 0; i < out.size(); ++i) {
        uint8_t b = uint8_t(out[i]);
        uint8_t k = uint8_t(key[i % key.size()]);
        // Each mask leaves out the bit that puts the byte in its range, so a second pass takes the
        // same branch and undoes the first. With the key byte 49, 72 becomes 72 ^ 49 = 121, and
        // 121 ^ 49 is 72 again.
        if (b >= 128)
            b ^= k & 127;
        else if (b >= 64)
            b ^= k & 63;
        else if (b >= 32)
            b ^= k & 31;
        out[i] = char(b);
    }
    return out;
}

// The result holds only digits, minus signs and dots, so no line break or outer blank reaches the
// INI value. Bytes from 128 up come out negative: 200 is written as "-56.". The longest piece,
// "-128.", fits the buffer with its terminating zero.
std::string EncodeByteList(const std::string& text)
{
    std::string out;
    char number[8];
    for (char c : text) {
        snprintf(number, sizeof(number), "%d.", int(int8_t(c)));
        out += number;
    }
    return out;
}

std::string DecodeByteList(const std::string& text)
{
    std::string out;
    size_t pos = 0;
    while (pos < text.size()) {
        bool negative = false;
        if (text[pos] == '-' || text[pos] == '+') {
            negative = text[pos] == '-';
            ++pos;
        }
        if (pos >= text.size() || !IsDigit(text[pos]))
            break;
        int value = 0;
        while (pos < text.size() && IsDigit(text[pos])) {
            // The cap keeps a long run of digits from overflowing the int and still lies outside
            // the byte range: "99999" stops at 1000 and is refused below.
            value = std::min(value * 10 + (text[pos] - '0'), 1000);
            ++pos;
        }
        if (negative)
            value = -value;
        if (value < -128 || value > 127)
            break;
        // The byte is added before the dot is looked for, so "72.101" without its last dot still
        // gives both bytes.
        out += char(int8_t(value));
        if (pos >= text.size() || text[pos] != '.')
            break;
        ++pos;
    }
    return out;
}

std::string IdListToText(const int32_t* list)
{
    std::string out;
    char number[16];
    for (int32_t i = 0; i < kRecentIdCount && list[i] != 0; ++i) {
        // Printed as unsigned, an id with the top bit set gets no minus sign, which ParseIdList
        // would refuse: -1 is written as 4294967295 and read back as -1.
        snprintf(number, sizeof(number), "%u.", uint32_t(list[i]));
        out += number;
    }
    return out;
}

bool ParseIdList(const std::string& text, int32_t* list, int32_t capacity)
{
    if (!list || capacity < 1)
        return false;
    // Zeroing the whole list first and storing at most capacity - 1 ids keeps the terminating 0 in
    // place on failure too. "17.2.305." gives 17, 2, 305 and then zeros; an empty text is a valid
    // empty list.
    std::fill(list, list + capacity, 0);
    int32_t count = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t dot = text.find('.', pos);
        if (dot == std::string::npos)
            return false;
        uint64_t id = 0;
        if (!ParseDigits(text.substr(pos, dot - pos), UINT32_MAX, id) || id == 0)
            return false;
        if (count >= capacity - 1)
            return false;
        list[count++] = int32_t(uint32_t(id));
        pos = dot + 1;
    }
    return true;
}

std::string SpeciesCountsToText(const int32_t counts[kProfileSpeciesCount])
{
    std::string out;
    char pair[64];
    for (int32_t species : kPlayableSpecies) {
        snprintf(pair, sizeof(pair), "%s.%d.", SpeciesName(species), counts[species]);
        out += pair;
    }
    return out;
}

bool ParseSpeciesCounts(const std::string& text, int32_t counts[kProfileSpeciesCount])
{
    // Each round takes a name and a count: "Human.3.Rezid.0." sets 3 for Human, then 0 for Rezid.
    // A name that comes twice keeps its last count, and pairs parsed before a failure stay.
    std::fill(counts, counts + kProfileSpeciesCount, 0);
    size_t pos = 0;
    while (pos < text.size()) {
        size_t nameEnd = text.find('.', pos);
        if (nameEnd == std::string::npos)
            return false;
        int32_t species = 0;
        if (!SpeciesFromName(text.substr(pos, nameEnd - pos).c_str(), &species))
            return false;
        size_t countEnd = text.find('.', nameEnd + 1);
        if (countEnd == std::string::npos)
            return false;
        uint64_t count = 0;
        if (!ParseDigits(text.substr(nameEnd + 1, countEnd - nameEnd - 1), INT32_MAX, count))
            return false; // empty, negative or not a number
        counts[species] = int32_t(count);
        pos = countEnd + 1;
    }
    return true;
}

bool EncodeProfileStats(const ProfileStats& table, ProfileStatsTexts& out, const std::string& key)
{
    if (key.empty())
        return false;
    // The order must match the parse calls of DecodeProfileStats, as nothing in a text tells which
    // table it belongs to.
    const std::string plain[6] = {
        IdListToText(table.m_RecentGames),           IdListToText(table.m_RecentWins),
        IdListToText(table.m_RecentLosses),          SpeciesCountsToText(table.m_GamesPerSpecies),
        SpeciesCountsToText(table.m_WinsPerSpecies), SpeciesCountsToText(table.m_LossesPerSpecies),
    };
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = EncodeByteList(ScrambleProfileText(plain[i], key));
    return true;
}

bool DecodeProfileStats(const std::string& key, ProfileStats& out, const ProfileStatsTexts& texts)
{
    out.Clear();
    if (key.empty())
        return false;
    std::string plain[6];
    for (size_t i = 0; i < texts.size(); ++i)
        plain[i] = ScrambleProfileText(DecodeByteList(texts[i]), key);
    // Each parse stands before "&& ok" so that it runs even after an earlier failure; the other
    // way round, one damaged text would leave the tables after it empty.
    bool ok = ParseIdList(plain[0], out.m_RecentGames, kProfileRecentCapacity);
    ok = ParseIdList(plain[1], out.m_RecentWins, kProfileRecentCapacity) && ok;
    ok = ParseIdList(plain[2], out.m_RecentLosses, kProfileRecentCapacity) && ok;
    ok = ParseSpeciesCounts(plain[3], out.m_GamesPerSpecies) && ok;
    ok = ParseSpeciesCounts(plain[4], out.m_WinsPerSpecies) && ok;
    ok = ParseSpeciesCounts(plain[5], out.m_LossesPerSpecies) && ok;
    return ok;
}

bool WriteStatsSection(const ProfileStatsTexts& texts, const char* file)
{
    // Clearing also removes leftovers such as the "_v1" copies. From here on, a failed write
    // leaves the section with just what was written before it.
    if (!ClearIniSection(file, kStatsSection))
        return false;
    if (!WriteIniString(file, kStatsSection, "DataVersion", "2"))
        return false;
    for (size_t i = 0; i < texts.size(); ++i)
        if (!WriteIniString(file, kStatsSection, kStatsKeys[i], texts[i]))
            return false;
    return true;
}

void ReadStatsSection(const char* file, ProfileStatsTexts& out)
{
    for (std::string& text : out)
        text.clear();
    std::string version;
    // A section without "DataVersion" counts as version 1, so merely reading a profile can write
    // to its file. The texts are read below whether or not the conversion worked.
    ReadIniString(file, kStatsSection, "DataVersion", version, "1");
    if (IniToInt(version) == 1)
        ConvertVersion1Stats(file);

    IniSection section;
    ReadIniSection(file, kStatsSection, section);
    std::vector<std::pair<uint64_t, std::string>> numbered;
    for (const auto& [key, value] : section) {
        if (key.compare(0, 4, "Data") != 0)
            continue;
        // Only "Data<digits>" counts: "DataVersion" and the "_v1" copies of a
        // failed conversion must not take a text's place.
        uint64_t n = 0;
        if (!ParseDigits(key.substr(4), 1000, n))
            n = 0;
        numbered.emplace_back(n, value);
    }
    // The stable sort keeps entries with equal numbers in section order, so of two "Data3" values
    // the later one is used. Numbers 0 and above 6 are passed over.
    std::stable_sort(numbered.begin(), numbered.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [n, value] : numbered)
        if (n >= 1 && n <= out.size())
            out[n - 1] = value;
}

// The texts are tied to the id text the file holds now; read under another id, they may no longer
// give the same plain texts. Encoding comes before the section is touched, so a failure there
// leaves the file as it was.
bool SaveProfileStats(const char* file, const ProfileStats& table)
{
    std::string key;
    ReadProfileIDText(file, key);
    ProfileStatsTexts texts;
    if (!EncodeProfileStats(table, texts, key))
        return false;
    return WriteStatsSection(texts, file);
}

// A false result still leaves the values that parsed in the table: the recording functions save
// those again, while CheckProfileUnlock refuses them.
bool LoadProfileStats(const char* file, ProfileStats& out)
{
    out.Clear();
    std::string key;
    ReadProfileIDText(file, key);
    ProfileStatsTexts texts;
    ReadStatsSection(file, texts);
    return DecodeProfileStats(key, out, texts);
}

bool AddRecentGameId(int32_t id, int32_t capacity, int32_t* list)
{
    if (id == 0 || !list || capacity < 2)
        return false;
    int32_t count = CountIds(list, capacity - 1);
    for (int32_t i = 0; i < count; ++i)
        if (list[i] == id)
            return false;
    // With a capacity of 11, ids fill entries 0 to 9 and entry 10 holds the 0. When ten are
    // listed, the copy moves entries 1 to 9 down by one, the new id goes to entry 9 and the 0 to
    // entry 10.
    if (count == capacity - 1) {
        std::copy(list + 1, list + count, list); // drop the oldest
        --count;
    }
    list[count++] = id;
    list[count] = 0;
    return true;
}

bool RecordGamePlayed(const char* file, int32_t gameId, int32_t species)
{
    if (gameId == 0 || !IsValidSpecies(species))
        return false;
    ProfileStats table;
    LoadProfileStats(file, table); // what could be read is saved again below
    // A game still listed stops here, before the counter changes and without a save.
    if (!AddRecentGameId(gameId, kProfileRecentCapacity, table.m_RecentGames))
        return false;
    ++table.m_GamesPerSpecies[species];
    return SaveProfileStats(file, table);
}

bool RecordWin(const char* file, int32_t gameId, int32_t species)
{
    return RecordResult(file, gameId, species, true);
}

bool RecordLoss(const char* file, int32_t gameId, int32_t species)
{
    return RecordResult(file, gameId, species, false);
}

bool IsUnlockedByStats(const ProfileStats& table, const char* name)
{
    if (!name)
        return false;
    std::string lower = name;
    for (char& c : lower)
        c = char(tolower(uint8_t(c)));
    // A name holding both marks is judged by "_gw25" alone. "human_gw25" passes with 25 Human wins
    // and fails with 24.
    if (lower.find("_gw25") != std::string::npos) {
        for (int32_t species = 0; species < kProfileSpeciesCount; ++species) {
            if (table.m_WinsPerSpecies[species] <= 24)
                continue;
            std::string speciesName = SpeciesName(species);
            for (char& c : speciesName)
                c = char(tolower(uint8_t(c)));
            if (lower.find(speciesName) != std::string::npos)
                return true;
        }
        return false;
    }
    if (lower.find("_gw100") != std::string::npos) {
        for (int32_t species : kPlayableSpecies)
            if (table.m_WinsPerSpecies[species] <= 24)
                return false;
        return true;
    }
    return false;
}

bool CheckProfileUnlock(const char* file, const char* name)
{
    ProfileStats table;
    if (!LoadProfileStats(file, table))
        return false;
    return IsUnlockedByStats(table, name);
}
