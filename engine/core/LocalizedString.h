#pragma once
// A user-visible text named by a label in the language's Strings.csv. Each is a
// static object; code reads the text through its text variable, which points at
// an empty text until the table is loaded and at the entry's own copy afterwards.
//
//   DECLARE_LOCALIZED_STRING(s_QuitText, "BRIM_CONFIRM_QUIT");
//   ... ShowMessage(s_QuitText);
//   void RegisterQuitBoxLabels() { RegisterLabelsDeclaredIn(__FILE__); }
//
// An entry is registered with the StringTable only when its file's registration
// function runs: each file that declares entries has one, its library's
// registration function calls it, and start-up calls the libraries' functions.
// A file left out of that chain has its labels missing in every program, which
// the game's tests see, however the linker treats the file.
#include <string>

class LocalizedString {
public:
    // declaringFile names the file that registers the entry; the default is
    // the file of the declaration (a builtin both GCC and clang give, where
    // clang's std::source_location is missing with GCC's library).
    LocalizedString(const char** textVariable, const char* label,
                    const char* declaringFile = __builtin_FILE());
    ~LocalizedString();
    LocalizedString(const LocalizedString&) = delete;
    LocalizedString& operator=(const LocalizedString&) = delete;

    const char* GetLabel() const { return m_Label.c_str(); }
    const char* GetSourceFile() const { return m_pSourceFile; }
    const std::string& GetText() const { return m_Text; }
    bool IsLoaded() const { return m_bLoaded; }

    // Stores the loaded text, points the text variable at it and marks it loaded.
    void SetText(const std::string& text);
    void ClearLoadedFlag() { m_bLoaded = false; }

private:
    const char** m_pTextVariable = nullptr;
    std::string m_Label;
    const char* m_pSourceFile = "";
    std::string m_Text;
    bool m_bLoaded = false;
};

// Registers every existing entry declared in the source file (pass __FILE__);
// an entry already registered stays as it is.
void RegisterLabelsDeclaredIn(const char* sourceFile);

// Declares a file-local text variable and the entry that fills it.
#define DECLARE_LOCALIZED_STRING(variable, label)                                                            \
    static const char* variable = "";                                                                        \
    static LocalizedString variable##_Entry(&variable, label)
