/*
 * Sizes itself from its text and its button, then places both inside the thin frame. The
 * constructor sets the rectangle from the computed width and height before it calls Layout, which
 * only divides the rectangle it finds.
 */
#include "game/strategy/server/HostWaitingDialog.h"

#include "engine/core/LocalizedString.h"
#include "engine/core/StringTable.h"
#include "engine/ui/StandardLayout.h"
#include "engine/ui/UIMetrics.h"

#include <algorithm>
#include <climits>

DECLARE_LOCALIZED_STRING(s_ProgressText, "GAMESETUP_PROGRESS");

namespace {

// The message box declares the shared label; a label has one declaration.
std::string CancelLabel()
{
    std::string text;
    StringTable::Find(text, "COMMON_CANCEL");
    return text;
}

} // namespace

HostWaitingDialog::HostWaitingDialog()
    : m_Text(s_ProgressText, kTextFontHeight), m_CancelButton(CancelLabel())
{
    m_Text.SetParent(this);
    m_CancelButton.SetParent(this);
    // Disabled: the button shows that the wait cannot be cancelled.
    m_CancelButton.SetEnabled(false);
    SetRect(Rect{0, 0, ComputeWidth(), ComputeHeight()});
    Layout();
}

int32_t HostWaitingDialog::ComputeWidth() const
{
    // A separate block without a wrap limit gives the full line width, whatever width m_Text is
    // wrapped to at the moment.
    TextBlock unwrapped;
    unwrapped.SetFontHeight(kTextFontHeight);
    unwrapped.SetText(m_Text.GetText());
    unwrapped.UpdateLayout(INT32_MAX);
    return GetBorderFrame().OuterWidth(std::max(unwrapped.GetWidth(), m_CancelButton.GetPreferredWidth()));
}

int32_t HostWaitingDialog::ComputeHeight() const
{
    // InnerWidth takes the frame off the outer width again, so the text is measured at the width
    // it will be laid out in.
    const int32_t text = m_Text.GetPreferredHeight(GetBorderFrame().InnerWidth(ComputeWidth()));
    return GetBorderFrame().OuterHeight(text + GetPanelSeparation() + m_CancelButton.GetPreferredHeight());
}

void HostWaitingDialog::Layout()
{
    Rect inner;
    GetBorderFrame().GetInnerRect(&inner, GetRect());
    // The separation and button height must be those ComputeHeight adds up, or the text area would
    // differ from the measured height.
    const StandardLayout layout =
        ComputeStandardLayout(inner, 0, {m_CancelButton.GetPreferredWidth()},
                              m_CancelButton.GetPreferredHeight(), GetPanelSeparation());
    m_CancelButton.SetRect(layout.m_Buttons[0]);
    m_Text.SetRect(layout.m_Content);
    m_Text.UpdateLayout();
}

void RegisterHostWaitingDialogLabels()
{
    RegisterLabelsDeclaredIn(__FILE__);
}
