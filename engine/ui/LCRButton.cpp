#include "engine/ui/LCRButton.h"

#include "engine/ui/TextBox.h"

#include <algorithm>

bool LCRButton::Click()
{
    if (!m_pClickHandler)
        return false;
    m_pClickHandler(this, m_pUserData);
    return true;
}

int32_t LCRButton::GetPreferredWidth() const
{
    return std::max(kMinWidth, MeasureTextWidth(m_Label, kFontHeight) + 2 * kPadding);
}
