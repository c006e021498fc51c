/*
 * Reads, writes, creates, switches and converts player profiles kept as INI files. The main
 * settings file holds the current profile's path, and s_CurrentProfile mirrors it.
 * ConvertOldProfiles takes each old text profile through ReadOldProfile into a PlayerProfile,
 * writes that with WriteProfile and then deletes the old file. SwitchProfile makes a profile
 * current, gives it an id if it has none and applies its key bindings. Readers and writers share
 * section and key names, so both sides must change together.
 */
#include "game/app/PlayerProfiles.h"

#include "engine/core/CommonLabels.h"
#include "engine/core/FileSystem.h"
#include "engine/core/FileUtil.h"
#include "engine/core/IniSettings.h"
#include "engine/core/Log.h"
#include "engine/core/ScriptReader.h"
#include "engine/core/StringUtil.h"
#include "engine/core/app/Application.h"
#include "game/app/HotKeyCommands.h"

#include <strings.h>
#include <zlib.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

// These names are part of files already on disk; after a rename the stored values would read as
// their defaults.
const char* const kIdentitySection = "Identity";
const char* const kFilterSection = "GameBrowser";
const char* const kLocaleSection = "Locale";
const char* const kCurrentProfileKey = "CurrentProfile";
// The statistics key of a profile without an id text: the same wherever
// profiles are read and written, or their statistics no longer decode.
const char* const kFallbackIdText = "QVPROF0";
// Lines of an old-format profile are read up to this many characters.
constexpr size_t kOldProfileLineLength = 2047;
const char* const kOldProfilePattern = "Profiles/*.profile";
const char* const kLastProfileFile = "Profiles/lastprofile.dat";

// The one current-profile text, refreshed from qvne.ini on every request.
std::string s_CurrentProfile;

// The leading decimal number of a hand-editable text, held to 32 bits.
int32_t LeadingInt(const std::string& text)
{
    // "12abc" gives 12 and "abc" gives 0. A number too long even for 64 bits is held to their
    // limit by strtoll, so 99999999999999999999 still ends as INT32_MAX.
    long long value = strtoll(text.c_str(), nullptr, 10);
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return int32_t(value);
}

// "<directory>/Profile_<name>.ini" for an old "<directory>/<name>.profile".
std::string ConvertedProfilePath(const std::string& oldPath)
{
    return PathGetDirectory(oldPath) + "/Profile_" + PathGetBaseName(oldPath) + ".ini";
}

// The path named by the last "lastprofile" entry of the old current-profile
// file; empty when there is none.
std::string ReadLastProfile()
{
    ScriptReader reader;
    if (!reader.Open(kLastProfileFile))
        return std::string();
    std::string last;
    ForEachScriptValue(reader, [&last](const ScriptEntry& entry) {
        if (strcasecmp(entry.m_Key, "lastprofile") == 0)
            last = entry.m_Value;
    });
    return last;
}

} // namespace

std::string GetCurrentProfile()
{
    // The settings file is read again on each call, so a change made there directly is seen. The
    // caller gets its own copy, which the next refresh does not alter.
    ReadIniString(GetSettingsFileName(), kLocaleSection, kCurrentProfileKey, s_CurrentProfile, "");
    return s_CurrentProfile;
}

bool CurrentProfileExists()
{
    std::string current = GetCurrentProfile();
    return !current.empty() && FileExists(current.c_str());
}

void ReadProfileName(const char* path, std::string& out)
{
    ReadIniString(path, kIdentitySection, "ProfileName", out, "");
    // The common label is only handed to the caller; the file stays without a name.
    if (out.empty())
        out = g_strCommonPlayer;
}

uint32_t ReadProfileID(const char* path)
{
    std::string text;
    // A missing id reads as 0, which SwitchProfile takes to mean that the profile has none yet.
    ReadIniString(path, kIdentitySection, "ProfileID", text, "");
    // Written as "%u"; a hand-edited text reads as its leading number.
    return uint32_t(strtoul(text.c_str(), nullptr, 10));
}

bool ReadProfileIDText(const char* path, std::string& out)
{
    ReadIniString(path, kIdentitySection, "ProfileID", out, "");
    // Unlike ReadProfileID this keeps the id as text, since the text is the statistics key: "007"
    // and "7" are the same number but different keys.
    if (out.empty())
        out = kFallbackIdText;
    return true;
}

bool WriteProfileID(const char* path, uint32_t id)
{
    return WriteIniString(path, kIdentitySection, "ProfileID", UIntToIniString(id));
}

uint32_t MakeProfileID(const char* name)
{
    return MakeProfileID(name, uint32_t(time(nullptr)));
}

uint32_t MakeProfileID(const char* name, uint32_t seconds)
{
    // The checksum runs over the name's bytes and then the four bytes of the time, so the same
    // name gets different ids at different seconds. A null or empty name leaves the time alone to
    // decide the id.
    uLong crc = crc32(0L, Z_NULL, 0);
    if (name && *name)
        crc = crc32(crc, reinterpret_cast<const Bytef*>(name), uInt(strlen(name)));
    // The bytes are split off by shifts, lowest first, so the id does not depend on the machine's
    // byte order: 0x01020304 goes in as 04 03 02 01.
    const Bytef time[4] = {Bytef(seconds), Bytef(seconds >> 8), Bytef(seconds >> 16), Bytef(seconds >> 24)};
    crc = crc32(crc, time, 4);
    return uint32_t(crc);
}

bool CreateProfileFile(const char* path, const char* name)
{
    // An existing file is refused, so creating a profile cannot overwrite another one.
    if (!path || !*path || FileExists(path) || !name || !*name)
        return false;
    // The name is written as one INI line and becomes part of a file name.
    if (strcmp(name, ".") == 0 || strcmp(name, "..") == 0) {
        LogWarning("CreateProfileFile: \"%s\" cannot name a profile\n", name);
        return false;
    }
    for (const char* c = name; *c; ++c) {
        // The cast matters where char is signed: the UTF-8 byte 0xC3 would be -61 and look like a
        // control character, but as uint8_t it is 195 and passes.
        if (uint8_t(*c) < 32 || *c == 127) {
            LogWarning("CreateProfileFile: a profile name cannot hold control characters\n");
            return false;
        }
    }
    if (!WriteIniString(path, kIdentitySection, "ProfileName", name))
        return false;
    // The id is made from the name just written and the present time, so a new profile has one
    // before it is first switched to.
    return WriteProfileID(path, MakeProfileID(name));
}

bool ReadFilterEnabled(const char* path)
{
    std::string text;
    ReadIniString(path, kFilterSection, "IF_Enabled", text, "False");
    return IniToBool(text);
}

bool WriteFilterEnabled(const char* path, bool enabled)
{
    return WriteIniString(path, kFilterSection, "IF_Enabled", BoolToIniString(enabled));
}

void ReadGameFilters(const char* path, GameListFilters& out)
{
    // A key that the file lacks reads as 0, False or empty, so all the filter fields are replaced
    // and the caller need not clear them first.
    std::string text;
    ReadIniString(path, kFilterSection, "IF_MinPlayers", text, "0");
    out.m_MinPlayers = uint32_t(IniToInt(text));
    ReadIniString(path, kFilterSection, "IF_MaxPlayers", text, "0");
    out.m_MaxPlayers = uint32_t(IniToInt(text));
    ReadIniString(path, kFilterSection, "IF_MaxPing", text, "0");
    out.m_MaxPing = uint32_t(IniToInt(text));
    ReadIniString(path, kFilterSection, "IF_GameName", out.m_GameName, "");
    ReadIniString(path, kFilterSection, "IF_HidePass", text, "False");
    out.m_bHidePassworded = IniToBool(text);
    ReadIniString(path, kFilterSection, "IF_HideVer", text, "False");
    out.m_bHideOtherVersions = IniToBool(text);
}

bool WriteGameFilters(const char* path, const GameListFilters& filters)
{
    // The chain stops at the first failed write, and the keys after it keep what the file held.
    return WriteIniString(path, kFilterSection, "IF_MinPlayers", IntToIniString(int(filters.m_MinPlayers))) &&
           WriteIniString(path, kFilterSection, "IF_MaxPlayers", IntToIniString(int(filters.m_MaxPlayers))) &&
           WriteIniString(path, kFilterSection, "IF_MaxPing", IntToIniString(int(filters.m_MaxPing))) &&
           WriteIniString(path, kFilterSection, "IF_GameName", filters.m_GameName) &&
           WriteIniString(path, kFilterSection, "IF_HidePass", BoolToIniString(filters.m_bHidePassworded)) &&
           WriteIniString(path, kFilterSection, "IF_HideVer", BoolToIniString(filters.m_bHideOtherVersions));
}

bool WriteProfile(const PlayerProfile& profile, const char* path)
{
    bool ok = WriteIniString(path, kIdentitySection, "ProfileName", profile.m_Name);
    // The write stands to the left of "&& ok" so that it runs even after an earlier failure; with
    // the operands swapped, one failed part would skip all later ones.
    ok = WriteProfileID(path, profile.m_ProfileID) && ok;
    ok = WriteGameFilters(path, profile.m_Filters) && ok;
    ok = WriteFilterEnabled(path, profile.m_bFilterEnabled) && ok;
    ok = WriteKeyBindings(path, profile.m_KeyBindings) && ok;
    ok = SaveProfileStats(path, profile.m_Stats) && ok;
    return ok;
}

bool SwitchProfile(const char* path)
{
    if (!path || !*path)
        return false;
    LogPrint(1, "Switching player profile to %s...\n", path);
    if (!FileExists(path)) {
        // The setting is emptied along with its mirror, so the settings do not go on naming a
        // current profile after a failed switch.
        WriteIniString(GetSettingsFileName(), kLocaleSection, kCurrentProfileKey, "");
        s_CurrentProfile.clear();
        LogPrint(1, "ERROR.\n");
        return false;
    }
    std::string name;
    ReadProfileName(path, name);
    // Profiles that were written by hand or lost their id get a lasting one here; a nonzero id is
    // left alone.
    if (ReadProfileID(path) == 0)
        WriteProfileID(path, MakeProfileID(name.c_str()));
    // The setting is written before the mirror and the live key bindings change, so a failure here
    // leaves both as they were.
    if (!WriteIniString(GetSettingsFileName(), kLocaleSection, kCurrentProfileKey, path)) {
        LogPrint(1, "ERROR.\n");
        return false;
    }
    s_CurrentProfile = path;
    // Without an application the profile still becomes current, but no bindings are applied or
    // written back.
    if (IApplication* application = IApplication::Get()) {
        KeyBindingTable table;
        KeyBindings(path, table);
        if (CommandRegistry* registry = application->GetCommandRegistry())
            ApplyKeyBindings(*registry, &table);
        // Every command gets a line, so the file shows what is bound.
        WriteKeyBindings(path, table);
    }
    LogPrint(1, "Done.\n");
    return true;
}

bool ReadOldProfile(const char* path, PlayerProfile& out)
{
    // Reset before anything can fail, so after a false return the caller holds a default profile
    // and not remains of an earlier one.
    out = PlayerProfile();
    std::vector<std::string> lines;
    if (!path || !*path || !ReadProfileTextLines(path, kOldProfileLineLength, lines))
        return false;
    std::string idText;
    // The texts are gathered here and decoded after the loop, because the id that serves as their
    // key may stand below them in the file.
    ProfileStatsTexts stats;
    for (const std::string& line : lines) {
        // The key is what precedes the first quote and the value runs to the last one, so quotes
        // inside survive: name "Red "One"" gives Red "One". Whatever follows the last quote, such
        // as a carriage return, is ignored. Lines with fewer than two quotes or nothing before the
        // first are skipped.
        size_t first = line.find('"');
        size_t last = line.rfind('"');
        if (line.empty() || first == 0 || first == std::string::npos || first == last)
            continue;
        std::string key = TrimString(line.substr(0, first));
        std::string value = line.substr(first + 1, last - first - 1);
        const char* k = key.c_str();
        if (key.empty())
            continue;
        if (strcasecmp(k, "id") == 0) {
            char text[16];
            // The key text is rebuilt from the number, so "007" becomes "7". An id of -5 gives the
            // text "-5", while m_ProfileID holds the same bits unsigned, 4294967291.
            snprintf(text, sizeof(text), "%d", LeadingInt(value));
            idText = text;
            out.m_ProfileID = uint32_t(LeadingInt(value));
        } else if (strcasecmp(k, "name") == 0) {
            out.m_Name = value;
        } else if (strcasecmp(k, "IF_Enabled") == 0) {
            out.m_bFilterEnabled = IniToBool(value);
        } else if (strcasecmp(k, "IF_MinPlayers") == 0) {
            out.m_Filters.m_MinPlayers = uint32_t(LeadingInt(value));
        } else if (strcasecmp(k, "IF_MaxPlayers") == 0) {
            out.m_Filters.m_MaxPlayers = uint32_t(LeadingInt(value));
        } else if (strcasecmp(k, "IF_MaxPing") == 0) {
            out.m_Filters.m_MaxPing = uint32_t(LeadingInt(value));
        } else if (strcasecmp(k, "IF_GameName") == 0) {
            out.m_Filters.m_GameName = value;
        } else if (strcasecmp(k, "IF_HidePass") == 0) {
            out.m_Filters.m_bHidePassworded = IniToBool(value);
        } else if (strcasecmp(k, "IF_HideVer") == 0) {
            out.m_Filters.m_bHideOtherVersions = IniToBool(value);
        } else if (strncasecmp(k, "Data", 4) == 0 && k[4] >= '1' && k[4] <= '6' && k[5] == '\0') {
            // Data1 to Data6 fill entries 0 to 5, so Data3 goes to entry 2. The test for the end
            // of the key keeps Data12 from being taken as Data1.
            stats[size_t(k[4] - '1')] = value;
        }
    }
    // A damaged statistics text leaves what could be read.
    DecodeProfileStats(idText.empty() ? kFallbackIdText : idText, out.m_Stats, stats);
    // The older format kept the key bindings in the main settings file.
    KeyBindings(GetSettingsFileName(), out.m_KeyBindings);
    return true;
}

void ConvertOldProfiles()
{
    std::vector<std::string> oldFiles;
    ListProfileFiles(kOldProfilePattern, oldFiles);
    if (!oldFiles.empty())
        LogPrint(1, "Converting old player profiles...\n");
    for (const std::string& oldFile : oldFiles) {
        PlayerProfile profile;
        if (!ReadOldProfile(oldFile.c_str(), profile))
            continue;
        std::string newPath = ConvertedProfilePath(oldFile);
        // An existing new file wins; the old one is tried again next start.
        if (FileExists(newPath.c_str()))
            continue;
        // The old file is deleted only when every part of the new one was written, since until
        // then it is the only full copy.
        if (WriteProfile(profile, newPath.c_str()))
            remove(oldFile.c_str());
    }
    if (!oldFiles.empty())
        LogPrint(1, "Done.\n");

    // The old current profile is named current here; start-up switches to it
    // once the string table is loaded, since the switch names the commands.
    if (!CurrentProfileExists()) {
        // The old choice counts only when the settings name no profile that exists, so a newer
        // choice is not replaced.
        std::string last = ReadLastProfile();
        if (!last.empty()) {
            s_CurrentProfile = ConvertedProfilePath(last);
            WriteIniString(GetSettingsFileName(), kLocaleSection, kCurrentProfileKey, s_CurrentProfile);
        }
    }
    // Removed whether or not it was used, so the old choice is considered in one start only.
    remove(kLastProfileFile);
}

bool ListProfileFiles(const char* pattern, std::vector<std::string>& out)
{
    out.clear();
    if (!pattern)
        return false;
    FileSystem* fileSystem = FileSystem::Get();
    if (!fileSystem) {
        LogWarning("ListProfileFiles: no file system to search for %s\n", pattern);
        return false;
    }
    std::string text = pattern;
    size_t cut = text.find_last_of("/\\");
    std::string directory = cut == std::string::npos ? std::string() : text.substr(0, cut + 1);
    std::vector<std::string> names;
    fileSystem->ListFiles(text, names);
    for (const std::string& name : names)
        out.push_back(directory + name);
    // True means that the search was made; the list may still be empty.
    return true;
}

bool DeleteProfileFile(const char* path)
{
    if (!path || !FileExists(path))
        return false;
    return remove(path) == 0;
}

bool ReadProfileTextLines(const char* path, size_t maxLength, std::vector<std::string>& out)
{
    out.clear();
    if (!path || !*path)
        return false;
    // Binary mode does not translate line ends, so a carriage return before the line feed stays in
    // the line and callers must cope with it.
    FILE* file = fopen(GetIniFilePath(path).c_str(), "rb");
    if (!file)
        return false;
    std::string line;
    // Tells an unfinished last line from the end of the file: "a\nb" and "a\nb\n" both give two
    // lines, while "a\n\n" gives "a" and an empty one.
    bool any = false;
    for (int c = fgetc(file);; c = fgetc(file)) {
        if (c == EOF || c == '\n') {
            if (c != EOF || any)
                out.push_back(line);
            if (c == EOF)
                break;
            line.clear();
            any = false;
            continue;
        }
        any = true;
        // Characters past the limit are dropped, not carried into another line, so line numbers
        // still match the file.
        if (line.size() < maxLength)
            line += char(c);
    }
    fclose(file);
    return true;
}

int32_t GetProfileNameMaxLength()
{
    return 32;
}

const char* GetProfileNameForbiddenChars()
{
    // A profile's name becomes part of its file name, and these characters separate directories or
    // are not allowed in file names on Windows.
    return "\\/:*?\"<>|";
}

uint32_t GetPasswordFieldStyle()
{
    return 512;
}

int32_t GetPasswordMaxLength()
{
    return 20;
}

const char* GetPasswordForbiddenChars()
{
    return "";
}
