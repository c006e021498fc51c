#include "platform/system/IniFile.h"

#include "platform/system/AtomicFileWriter.h"

#include <strings.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

namespace platform {
namespace {

std::string Trim(const std::string& s)
{
    size_t b = 0;
    size_t e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r' || s[b] == '\n'))
        ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r' || s[e - 1] == '\n'))
        --e;
    return s.substr(b, e - b);
}

bool EqualNoCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && strcasecmp(a.c_str(), b.c_str()) == 0;
}

bool ReadLines(const std::string& path, std::vector<std::string>& lines)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return true;
}

bool WriteLines(const std::string& path, const std::vector<std::string>& lines)
{
    // The new file replaces the old one whole, so a failed write never leaves a
    // half-written settings file behind.
    AtomicFileWriter writer;
    if (!writer.Open(path.c_str()))
        return false;
    for (const std::string& line : lines) {
        if (fputs(line.c_str(), writer.GetFile()) == EOF || fputc('\n', writer.GetFile()) == EOF) {
            writer.Abandon();
            return false;
        }
    }
    return writer.Commit();
}

// "[name]" -> name; false for any other line.
bool ParseHeader(const std::string& rawLine, std::string& name)
{
    std::string line = Trim(rawLine);
    if (line.size() < 2 || line.front() != '[')
        return false;
    size_t close = line.find(']');
    if (close == std::string::npos)
        return false;
    name = Trim(line.substr(1, close - 1));
    return true;
}

bool IsComment(const std::string& trimmed)
{
    return trimmed.empty() || trimmed[0] == ';';
}

// Index range [begin, end) of the body lines of the first section with this name;
// begin is the header's index + 1. False when the section is absent.
bool FindSection(const std::vector<std::string>& lines, const std::string& section, size_t& begin,
                 size_t& end)
{
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string name;
        if (!ParseHeader(lines[i], name) || !EqualNoCase(name, section))
            continue;
        begin = i + 1;
        end = begin;
        while (end < lines.size()) {
            std::string other;
            if (ParseHeader(lines[end], other))
                break;
            ++end;
        }
        return true;
    }
    return false;
}

bool SplitKeyValue(const std::string& line, std::string& key, std::string& value)
{
    size_t eq = line.find('=');
    if (eq == std::string::npos)
        return false;
    key = Trim(line.substr(0, eq));
    value = Trim(line.substr(eq + 1));
    return true;
}

// Index of the first "key=value" line in [begin, end) whose key matches (without
// regard to case), with its key and value; end when none does. lastKey is the
// index after the last key line before it (begin when there is none).
size_t FindKey(const std::vector<std::string>& lines, size_t begin, size_t end, const std::string& key,
               std::string& k, std::string& v, size_t& lastKey)
{
    lastKey = begin;
    for (size_t i = begin; i < end; ++i) {
        std::string trimmed = Trim(lines[i]);
        if (IsComment(trimmed) || !SplitKeyValue(trimmed, k, v))
            continue;
        if (EqualNoCase(k, key))
            return i;
        lastKey = i + 1;
    }
    return end;
}

std::string Unquote(const std::string& value)
{
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

} // namespace

bool IniReadString(const std::string& path, const std::string& section, const std::string& key,
                   const std::string& defaultValue, std::string& out)
{
    std::vector<std::string> lines;
    size_t begin = 0;
    size_t end = 0;
    if (ReadLines(path, lines) && FindSection(lines, section, begin, end)) {
        std::string k;
        std::string v;
        size_t lastKey = 0;
        if (FindKey(lines, begin, end, key, k, v, lastKey) < end) {
            out = Unquote(v);
            return true;
        }
    }
    out = defaultValue;
    return false;
}

bool IniWriteString(const std::string& path, const std::string& section, const std::string& key,
                    const std::string& value)
{
    std::vector<std::string> lines;
    ReadLines(path, lines);
    std::string entry = key + "=" + value;
    size_t begin = 0;
    size_t end = 0;
    if (!FindSection(lines, section, begin, end)) {
        if (!lines.empty() && !Trim(lines.back()).empty())
            lines.push_back("");
        lines.push_back("[" + section + "]");
        lines.push_back(entry);
        return WriteLines(path, lines);
    }
    std::string k;
    std::string v;
    size_t lastKey = begin;
    const size_t found = FindKey(lines, begin, end, key, k, v, lastKey);
    if (found < end) {
        lines[found] = k + "=" + value; // the key keeps the spelling it has in the file
        return WriteLines(path, lines);
    }
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(lastKey), entry);
    return WriteLines(path, lines);
}

std::string IniReadSection(const std::string& path, const std::string& section, size_t maxChars)
{
    std::vector<std::string> lines;
    size_t begin = 0;
    size_t end = 0;
    std::string result;
    if (ReadLines(path, lines) && FindSection(lines, section, begin, end)) {
        for (size_t i = begin; i < end; ++i) {
            std::string trimmed = Trim(lines[i]);
            if (IsComment(trimmed))
                continue;
            // Each entry and its terminator, with room kept for the final empty entry.
            if (result.size() + trimmed.size() + 2 > maxChars)
                break;
            result += trimmed;
            result.push_back('\0');
        }
    }
    result.push_back('\0');
    return result;
}

bool IniClearSection(const std::string& path, const std::string& section)
{
    std::vector<std::string> lines;
    if (!ReadLines(path, lines))
        return true;
    size_t begin = 0;
    size_t end = 0;
    if (!FindSection(lines, section, begin, end) || begin == end)
        return true;
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(begin),
                lines.begin() + static_cast<std::ptrdiff_t>(end));
    return WriteLines(path, lines);
}

} // namespace platform
