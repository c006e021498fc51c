/*
 * Remembers the setup screens' choices as text in a settings file and turns them back into
 * numbers, flags and species masks. The integer and boolean helpers only convert; their work goes
 * through one text reader and one text writer. The query time functions build on the same helpers
 * but add ranges and a special value for no limit. The seed function stands apart and keeps its
 * own generator between calls.
 */
#include "game/ui/setup/GameSetupSettings.h"

#include "engine/core/IniSettings.h"
#include "engine/core/Log.h"
#include "engine/core/RandomSource.h"
#include "game/defs/SpeciesInfo.h"
#include "game/strategy/model/GameTimers.h"

#include <algorithm>
#include <ctime>

std::string ReadSetupSetting(const std::string& file, const char* section, const char* key,
                             const std::string& defaultText)
{
    std::string text;
    ReadIniString(file.c_str(), section, key, text, defaultText.c_str());
    return text;
}

// The default is turned into text first, so a missing key takes the same path as a stored one: 60
// becomes "60" and is parsed back to 60.
int32_t ReadSetupInt(const std::string& file, const char* section, const char* key, int32_t defaultValue)
{
    return IniToInt(ReadSetupSetting(file, section, key, IntToIniString(defaultValue)));
}

bool ReadSetupBool(const std::string& file, const char* section, const char* key, bool defaultValue)
{
    return IniToBool(ReadSetupSetting(file, section, key, BoolToIniString(defaultValue)));
}

void WriteSetupSetting(const std::string& file, const char* section, const char* key, const std::string& text)
{
    if (!WriteIniString(file.c_str(), section, key, text))
        LogWarning("GameSetup: could not write %s of %s to \"%s\".\n", key, section, file.c_str());
}

void WriteSetupInt(const std::string& file, const char* section, const char* key, int32_t value)
{
    WriteSetupSetting(file, section, key, IntToIniString(value));
}

void WriteSetupBool(const std::string& file, const char* section, const char* key, bool value)
{
    WriteSetupSetting(file, section, key, BoolToIniString(value));
}

namespace {

// The no-limit value is tested before the cast because it is a marker, not a number of seconds. A
// limit of 45.9 gives 45.
int32_t LimitSeconds(float limit)
{
    return limit == GameTimers::kNoLimit ? 0 : int32_t(limit);
}

// Reads the key and writes the text just read back, so the key exists afterwards.
int32_t ReadAndKeep(const std::string& file, const char* key, int32_t defaultValue)
{
    const std::string text =
        ReadSetupSetting(file, gamesetup::kOptionsSection, key, IntToIniString(defaultValue));
    WriteSetupSetting(file, gamesetup::kOptionsSection, key, text);
    return IniToInt(text);
}

} // namespace

void LoadQueryTimes(const std::string& file, float& outLimit, float& outExtra)
{
    const GameTimers fresh;
    outLimit = fresh.m_QueryLimit;
    outExtra = fresh.m_QueryExtraTime;
    const int32_t base = ReadAndKeep(file, "QueryTimeBase", LimitSeconds(fresh.m_QueryLimit));
    // Zero is tested before the clamp, which would otherwise turn "no limit" into 10 seconds. A
    // stored 5 gives 10 and a stored 500 gives 120, while the file keeps the number as it was
    // written.
    outLimit = base == 0 ? GameTimers::kNoLimit : float(std::clamp(base, 10, 120));
    const int32_t extra = ReadAndKeep(file, "QueryTimeExtra", int32_t(fresh.m_QueryExtraTime));
    outExtra = float(std::clamp(extra, 0, 30));
}

void SaveQueryTimes(const std::string& file, float limit, float extra)
{
    WriteSetupInt(file, gamesetup::kOptionsSection, "QueryTimeBase", LimitSeconds(limit));
    WriteSetupInt(file, gamesetup::kOptionsSection, "QueryTimeExtra", int32_t(extra));
}

uint32_t DrawSetupSeed()
{
    // Seeded from the clocks at its first use; only the set-up screens draw from it.
    static RandomSource s_SetupRandom;
    // The generator is static and moves on with each call, so two games set up within the same
    // second still use different draws.
    return s_SetupRandom.GetGenerator().NextUInt32() ^ uint32_t(std::time(nullptr));
}

std::string SpeciesMaskToText(int32_t mask)
{
    std::string text;
    for (int32_t species = 0; species < SPECIES_COUNT; ++species) {
        const char* name = SpeciesName(species);
        // Species without a name are left out, as an empty word could not be read back. Bits 0 and
        // 2 give the two names with one bar between them.
        if ((mask & (1 << species)) == 0 || !*name)
            continue;
        if (!text.empty())
            text += '|';
        text += name;
    }
    return text;
}

int32_t SpeciesMaskFromText(const std::string& text)
{
    int32_t mask = 0;
    size_t start = 0;
    while (start < text.size()) {
        // Text such as "A||B" yields an empty word between the bars, which is skipped below. The
        // last word has no separator after it and ends the loop.
        const size_t end = text.find_first_of(" |", start);
        const std::string word =
            text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        int32_t species = -1;
        // The upper bound keeps the shift inside the 32 bits of the mask. Unknown words are
        // dropped without a message, and a repeated name sets the same bit again.
        if (!word.empty() && SpeciesFromName(word.c_str(), &species) && species >= 0 && species < 32)
            mask |= 1 << species;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return mask;
}
