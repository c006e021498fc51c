#pragma once
// The process-wide table of user-visible texts: every LocalizedString registers
// here under its label when its file's registration function runs, and loading a language's Strings.csv (two
// columns, label and text) fills them. Rows whose label no entry registered are kept as extra texts for
// lookups by label. Labels compare without regard to case.
#include <string>
#include <vector>

class LocalizedString;

class StringTable {
public:
    // A later entry with the same label replaces the earlier one (logged); the
    // same entry registered again changes nothing.
    static void Register(LocalizedString* entry);
    // Called by an entry that goes away; other entries are untouched.
    static void Unregister(LocalizedString* entry);
    // Called by a new entry: known, not registered until its file registers.
    static void Declare(LocalizedString* entry);
    // Registers every existing entry declared in the source file.
    static void RegisterDeclaredIn(const char* sourceFile);
    static bool LoadStrings(const char* path);
    // LoadStrings, then a warning for every registered label the file lacked.
    static bool Load(const char* path);
    // Extra texts first, then entries (an entry not loaded gives its empty text).
    static bool Find(std::string& out, const char* label);
    static void ClearLoadedFlags();
    // The registered labels in label order.
    static std::vector<std::string> GetRegisteredLabels();
};

// A text starting with "@" is replaced by the text of the label that follows;
// any other text comes back unchanged, and so does an unknown label (logged).
// The result stays valid until the table is loaded again.
const char* Localize(const char* text);

// Turns the escapes \b \f \n \r \t \v into their control characters; a backslash
// before anything else is kept with that character; a final backslash is dropped.
void UnescapeString(std::string& text);
