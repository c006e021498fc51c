#pragma once
// All INI access of the program: files always live in the current directory and
// every value is text ("True"/"False" for booleans, decimal for integers).
#include <string>
#include <utility>
#include <vector>

using IniSection = std::vector<std::pair<std::string, std::string>>;

// The main settings file's name, "qvne.ini".
const char* GetSettingsFileName();

// "<current directory>/<file>", cut to 519 characters.
std::string GetIniFilePath(const char* file);

void ReadIniString(const char* file, const char* section, const char* key, std::string& out,
                   const char* defaultValue);
bool WriteIniString(const char* file, const char* section, const char* key, const std::string& value);
void ReadIniSection(const char* file, const char* section, IniSection& out);
bool ClearIniSection(const char* file, const char* section);

// Splits zero-terminated "key=value" entries (ending with an empty one) into pairs;
// entries with an empty key are skipped, keys and values are cut to 1023 characters.
void ParseIniSection(const char* text, IniSection& out);

bool IniToBool(const std::string& text);
int IniToInt(const std::string& text);
std::string BoolToIniString(bool value);
std::string IntToIniString(int value);
std::string UIntToIniString(unsigned value);
