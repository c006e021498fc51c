/*
 * Ties text variables to their entries: a variable points at a shared empty text, then at the
 * entry's own copy after SetText, and at the empty text again once the entry is destroyed.
 */
#include "engine/core/LocalizedString.h"

#include "engine/core/StringTable.h"

namespace {
const char kEmptyText[] = "";
} // namespace

LocalizedString::LocalizedString(const char** textVariable, const char* label, const char* declaringFile)
    : m_pTextVariable(textVariable), m_Label(label ? label : ""), m_pSourceFile(declaringFile ? declaringFile : "")
{
    if (m_pTextVariable)
        *m_pTextVariable = kEmptyText;
    StringTable::Declare(this);
}

LocalizedString::~LocalizedString()
{
    StringTable::Unregister(this);
    if (m_pTextVariable)
        *m_pTextVariable = kEmptyText;
}

void LocalizedString::SetText(const std::string& text)
{
    // Copied first, because the assignment may move the buffer c_str points into.
    m_Text = text;
    m_bLoaded = true;
    if (m_pTextVariable)
        *m_pTextVariable = m_Text.c_str();
}

void RegisterLabelsDeclaredIn(const char* sourceFile)
{
    StringTable::RegisterDeclaredIn(sourceFile);
}
