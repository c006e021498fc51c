/*
 * Keeps one table of label and text pairs for the whole program and resolves texts that begin with
 * "@" against it. LoadTechStrings fills the table, the two lookups read it and ClearTechStrings
 * empties it, so lookups miss until a load has run. Nothing here locks the table, so loading must
 * not overlap lookups on another thread.
 */
#include "game/defs/TechText.h"

#include "engine/core/CsvReader.h"
#include "engine/core/Log.h"

#include <strings.h>

#include <map>

namespace {

struct LabelLess {
    // Ignores case, so "Laser" and "LASER" are one key: either spelling finds the entry, and a
    // later row in either spelling overwrites it.
    bool operator()(const std::string& a, const std::string& b) const
    {
        return strcasecmp(a.c_str(), b.c_str()) < 0;
    }
};

std::map<std::string, std::string, LabelLess>& Texts()
{
    static std::map<std::string, std::string, LabelLess> texts;
    return texts;
}

// The escapes a text cell may hold: \b \f \n \r \t \v.
std::string Unescape(const char* text)
{
    std::string out;
    for (const char* p = text; *p; ++p) {
        if (*p != '\\') {
            out += *p;
            continue;
        }
        // A backslash that ends the text is dropped, since stepping over it would run past the
        // terminator.
        if (!p[1])
            break;
        ++p;
        switch (*p) {
        case 'b':
            out += '\b';
            break;
        case 'f':
            out += '\f';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case 't':
            out += '\t';
            break;
        case 'v':
            out += '\v';
            break;
        // An unknown escape keeps its backslash, so a doubled backslash stays doubled.
        default:
            out += '\\';
            out += *p;
            break;
        }
    }
    return out;
}

} // namespace

bool FindTechString(std::string& out, const std::string& label)
{
    out.clear();
    auto it = Texts().find(label);
    if (it == Texts().end())
        return false;
    out = it->second;
    return true;
}

std::string LocalizeTechText(const std::string& text)
{
    if (text.empty() || text[0] != '@')
        return text;
    std::string found;
    if (FindTechString(found, text.substr(1)))
        return found;
    LogWarning("No localized string for %s\n", text.c_str());
    return text;
}

bool LoadTechStrings(const char* path)
{
    CsvReader reader;
    if (!reader.Open(path, 2)) {
        LogWarning("LoadTechStrings: Failed to load %s.\n", path ? path : "");
        return false;
    }
    while (reader.NextRow()) {
        const char* label = reader.GetCell(0);
        const char* text = reader.GetCell(1);
        if (!label || !label[0]) {
            LogWarning("LoadTechStrings: Skipping line %i (empty label).\n", reader.GetLineNumber());
            continue;
        }
        // A missing text cell is stored as an empty text, so its label is still found.
        Texts()[label] = Unescape(text ? text : "");
    }
    return true;
}

void ClearTechStrings()
{
    Texts().clear();
}
