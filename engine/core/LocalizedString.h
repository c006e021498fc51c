#pragma once
// A user-visible text named by a label in the language's Strings.csv. Each is a
// static object that registers itself with the StringTable when constructed;
// code reads the text through its text variable, which points at an empty text
// until the table is loaded and at the entry's own copy afterwards.
//
//   DECLARE_LOCALIZED_STRING(s_QuitText, "BRIM_CONFIRM_QUIT");
//   ... ShowMessage(s_QuitText);
//
// The text variable is constant-initialised and the table is created on first
// use, so registration does not depend on the order in which files' statics are
// constructed.
#include <string>

class LocalizedString {
public:
    LocalizedString(const char** textVariable, const char* label);
    ~LocalizedString();
    LocalizedString(const LocalizedString&) = delete;
    LocalizedString& operator=(const LocalizedString&) = delete;

    const char* GetLabel() const { return m_Label.c_str(); }
    const std::string& GetText() const { return m_Text; }
    bool IsLoaded() const { return m_bLoaded; }

    // Stores the loaded text, points the text variable at it and marks it loaded.
    void SetText(const std::string& text);
    void ClearLoadedFlag() { m_bLoaded = false; }

private:
    const char** m_pTextVariable = nullptr;
    std::string m_Label;
    std::string m_Text;
    bool m_bLoaded = false;
};

// Declares a file-local text variable and the entry that fills it.
#define DECLARE_LOCALIZED_STRING(variable, label)                                                            \
    static const char* variable = "";                                                                        \
    static LocalizedString variable##_Entry(&variable, label)
