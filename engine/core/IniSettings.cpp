/*
 * Reads and writes INI text through the platform layer, resolving each file name against the
 * current directory first. A whole section arrives as zero-terminated entries, which
 * ReadIniSection hands to ParseIniSection to split into pairs. The converters at the end turn the
 * text into booleans and integers and back. No state is kept between calls, so after a change of
 * working directory the next access goes to a different file.
 */
#include "engine/core/IniSettings.h"

#include "platform/system/IniFile.h"

#include <strings.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr size_t kPathBufferSize = 520;
constexpr size_t kValueBufferSize = 65536;
constexpr size_t kMaxPairText = 1023;

} // namespace

const char* GetSettingsFileName()
{
    return "qvne.ini";
}

std::string GetIniFilePath(const char* file)
{
    char cwd[kPathBufferSize];
    // If getcwd fails, for instance on a path longer than the buffer, the directory stays empty
    // and the result is "/file".
    if (!getcwd(cwd, sizeof(cwd)))
        cwd[0] = '\0';
    char path[kPathBufferSize];
    snprintf(path, sizeof(path), "%s/%s", cwd, file ? file : "");
    return path;
}

void ReadIniString(const char* file, const char* section, const char* key, std::string& out,
                   const char* defaultValue)
{
    std::string value;
    platform::IniReadString(GetIniFilePath(file), section ? section : "", key ? key : "",
                            defaultValue ? defaultValue : "", value);
    // The system read fills a buffer of 65,536 characters, terminator included.
    if (value.size() > kValueBufferSize - 1)
        value.resize(kValueBufferSize - 1);
    out = value;
}

bool WriteIniString(const char* file, const char* section, const char* key, const std::string& value)
{
    // A null name is refused here, whereas the readers turn it into an empty one.
    if (!section || !key)
        return false;
    return platform::IniWriteString(GetIniFilePath(file), section, key, value);
}

void ReadIniSection(const char* file, const char* section, IniSection& out)
{
    std::string text =
        platform::IniReadSection(GetIniFilePath(file), section ? section : "", kValueBufferSize);
    ParseIniSection(text.c_str(), out);
}

bool ClearIniSection(const char* file, const char* section)
{
    if (!section)
        return false;
    return platform::IniClearSection(GetIniFilePath(file), section);
}

void ParseIniSection(const char* text, IniSection& out)
{
    out.clear();
    if (!text)
        return;
    // Steps over each terminator to the next entry and stops at an empty one: "a=1", "b", "" gives
    // (a, 1) and (b, empty).
    for (const char* entry = text; *entry; entry += strlen(entry) + 1) {
        std::string line(entry);
        // The first '=' splits, so "k=a=b" gives the key k and the value "a=b".
        size_t eq = line.find('=');
        std::string key = line.substr(0, eq);
        std::string value = eq == std::string::npos ? std::string() : line.substr(eq + 1);
        if (key.empty())
            continue;
        if (key.size() > kMaxPairText)
            key.resize(kMaxPairText);
        if (value.size() > kMaxPairText)
            value.resize(kMaxPairText);
        out.emplace_back(std::move(key), std::move(value));
    }
}

bool IniToBool(const std::string& text)
{
    if (strcasecmp(text.c_str(), "True") == 0)
        return true;
    // atoi gives 0 where no number leads the text: "yes" is false, "-1" is true.
    return atoi(text.c_str()) != 0;
}

int IniToInt(const std::string& text)
{
    return atoi(text.c_str());
}

std::string BoolToIniString(bool value)
{
    return value ? "True" : "False";
}

std::string IntToIniString(int value)
{
    char buffer[16];
    snprintf(buffer, sizeof(buffer), "%i", value);
    return buffer;
}

std::string UIntToIniString(unsigned value)
{
    char buffer[16];
    snprintf(buffer, sizeof(buffer), "%u", value);
    return buffer;
}
