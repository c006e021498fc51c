#include "engine/core/LocalizedString.h"

#include "engine/core/StringTable.h"

namespace {
const char kEmptyText[] = "";
}

LocalizedString::LocalizedString(const char** textVariable, const char* label)
    : m_pTextVariable(textVariable), m_Label(label ? label : "")
{
    if (m_pTextVariable)
        *m_pTextVariable = kEmptyText;
    StringTable::Register(this);
}

LocalizedString::~LocalizedString()
{
    StringTable::Unregister(this);
    if (m_pTextVariable)
        *m_pTextVariable = kEmptyText;
}

void LocalizedString::SetText(const std::string& text)
{
    m_Text = text;
    m_bLoaded = true;
    if (m_pTextVariable)
        *m_pTextVariable = m_Text.c_str();
}
