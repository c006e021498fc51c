/*
 * Serves texts by label from two maps held in one process-wide record. An entry is first declared,
 * then registered by source file, and a load hands each labelled row to the entry registered under
 * that label or, failing that, to the extra texts. Registration therefore has to come before
 * loading for an entry to receive its row. Find and Localize share one lookup over both maps.
 */
#include "engine/core/StringTable.h"

#include "engine/core/CsvReader.h"
#include "engine/core/LocalizedString.h"
#include "engine/core/Log.h"

#include <strings.h>

#include <cstring>
#include <map>

namespace {

// Both maps use this order, so labels that differ only in case are one key: Ok and OK meet in the
// same slot.
struct LabelLess {
    bool operator()(const std::string& a, const std::string& b) const
    {
        return strcasecmp(a.c_str(), b.c_str()) < 0;
    }
};

struct TableData {
    std::map<std::string, LocalizedString*, LabelLess> entries;
    std::map<std::string, std::string, LabelLess> extraTexts;
    // Every entry that exists, registered or not, in construction order.
    std::vector<LocalizedString*> declared;
    // Set by a successful Load and not reset by ClearLoadedFlags; it only decides whether a late
    // registration is logged.
    bool loaded = false;
};

// Created on first use, which is the construction of the first entry during
// static initialisation; it therefore outlives every entry.
TableData& Table()
{
    static TableData table;
    return table;
}

} // namespace

void StringTable::Register(LocalizedString* entry)
{
    if (!entry)
        return;
    TableData& table = Table();
    const char* label = entry->GetLabel();
    // An entry that is already in place stays as it is.
    auto found = table.entries.find(label);
    if (found != table.entries.end() && found->second == entry)
        return;
    if (table.loaded)
        LogWarning("StringTable: %s being registered after loading const table.\n", label);
    // emplace leaves an existing pair alone, so the pointer is replaced by hand; the key keeps the
    // spelling of the first registration.
    auto [it, inserted] = table.entries.emplace(label, entry);
    if (!inserted) {
        LogWarning("StringTable: %s already registered. Overriding previous definition.\n", label);
        it->second = entry;
    }
}

void StringTable::Unregister(LocalizedString* entry)
{
    if (!entry)
        return;
    TableData& table = Table();
    auto it = table.entries.find(entry->GetLabel());
    // The label may by now belong to a later entry that replaced this one, and that entry must
    // stay.
    if (it != table.entries.end() && it->second == entry)
        table.entries.erase(it);
    std::erase(table.declared, entry);
}

void StringTable::Declare(LocalizedString* entry)
{
    if (entry)
        Table().declared.push_back(entry);
}

void StringTable::RegisterDeclaredIn(const char* sourceFile)
{
    if (!sourceFile)
        return;
    // Register does not change the declared list, so the loop may call it. File names are compared
    // exactly, case included.
    for (LocalizedString* entry : Table().declared)
        if (strcmp(entry->GetSourceFile(), sourceFile) == 0)
            Register(entry);
}

bool StringTable::LoadStrings(const char* path)
{
    LogPrint(3, "LoadStrings: %s\n", path ? path : "");
    CsvReader reader;
    if (!path || !reader.Open(path, 2)) {
        LogWarning("StringTable: Failed to load %s.\n", path ? path : "");
        return false;
    }
    TableData& table = Table();
    char label[kCsvCellSize];
    char cell[kCsvCellSize];
    while (reader.NextRow()) {
        reader.GetColumn(0, label);
        reader.GetColumn(1, cell);
        if (label[0] == '\0') {
            LogWarning("StringTable: Skipping line %i (empty label).\n", reader.GetLineNumber());
            continue;
        }
        std::string text = cell;
        // Escapes are resolved once here, before the text is stored, so lookups need not do it.
        UnescapeString(text);
        auto it = table.entries.find(label);
        if (it != table.entries.end())
            it->second->SetText(text);
        else
            table.extraTexts[label] = text;
    }
    return true;
}

bool StringTable::Load(const char* path)
{
    if (!LoadStrings(path))
        return false;
    TableData& table = Table();
    table.loaded = true;
    for (const auto& [label, entry] : table.entries)
        if (!entry->IsLoaded())
            LogWarning("StringTable: %s not found in script.\n", label.c_str());
    return true;
}

namespace {

// Returns a pointer to the stored text, not a copy, or null for a null or unknown label.
const std::string* FindText(const char* label)
{
    if (!label)
        return nullptr;
    TableData& table = Table();
    auto extra = table.extraTexts.find(label);
    if (extra != table.extraTexts.end())
        return &extra->second;
    auto entry = table.entries.find(label);
    if (entry != table.entries.end())
        return &entry->second->GetText();
    return nullptr;
}

} // namespace

bool StringTable::Find(std::string& out, const char* label)
{
    // Cleared before the lookup, so an unknown label leaves out empty instead of holding an old
    // text.
    out.clear();
    const std::string* text = FindText(label);
    if (!text)
        return false;
    out = *text;
    return true;
}

void StringTable::ClearLoadedFlags()
{
    for (auto& [label, entry] : Table().entries)
        entry->ClearLoadedFlag();
}

std::vector<std::string> StringTable::GetRegisteredLabels()
{
    std::vector<std::string> labels;
    for (const auto& [label, entry] : Table().entries)
        labels.push_back(label);
    return labels;
}

const char* Localize(const char* text)
{
    if (!text)
        return "";
    if (text[0] != '@')
        return text;
    // The lookup skips the @, but the fallback below returns the text with it: an unknown "@Foo"
    // comes back as "@Foo".
    const std::string* found = FindText(text + 1);
    if (!found) {
        LogWarning("No localized string for %s\n", text);
        return text;
    }
    return found->c_str();
}

void UnescapeString(std::string& text)
{
    std::string result;
    result.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c != '\\') {
            result += c;
            continue;
        }
        if (i + 1 >= text.size())
            break;
        char next = text[++i];
        switch (next) {
        case 'b':
            result += '\b';
            break;
        case 'f':
            result += '\f';
            break;
        case 'n':
            result += '\n';
            break;
        case 'r':
            result += '\r';
            break;
        case 't':
            result += '\t';
            break;
        case 'v':
            result += '\v';
            break;
        // The pair is consumed together: in two backslashes followed by n, the second does not
        // start an escape and all three characters stay.
        default:
            result += '\\';
            result += next;
            break;
        }
    }
    text = std::move(result);
}
