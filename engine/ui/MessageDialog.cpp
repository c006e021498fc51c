/*
 * Sizes a message box to its texts and buttons, places them and turns clicks and keys into a
 * closing result. Setup must store the texts before measuring, because ComputeWidth and
 * ComputeHeight read them back from the text boxes. Layout then fits the parts to the dialog's
 * current rectangle and runs again from OnResize. Clicks and keys meet in Accept and Cancel, which
 * ask their hook before they call Close.
 */
#include "engine/ui/MessageDialog.h"

#include "engine/core/CommonLabels.h"
#include "engine/ui/InputEvent.h"
#include "engine/ui/StandardLayout.h"
#include "engine/ui/UIEventSounds.h"
#include "engine/ui/UIMetrics.h"

#include <algorithm>
#include <vector>

MessageDialog::MessageDialog() : MessageDialog(MessageDialogDesc())
{
}

MessageDialog::MessageDialog(const MessageDialogDesc& desc)
    : m_Title("", kTitleFontHeight), m_Text("", kTextFontHeight), m_OKButton(g_strCommonOk),
      m_CancelButton(g_strCommonCancel)
{
    Setup(desc);
}

void MessageDialog::Setup(const MessageDialogDesc& desc)
{
    std::copy(desc.m_BorderColor, desc.m_BorderColor + 4, m_BorderColor);
    std::copy(desc.m_FillColor, desc.m_FillColor + 4, m_FillColor);
    m_Title.SetParent(this);
    m_Text.SetParent(this);
    m_OKButton.SetParent(this);
    m_CancelButton.SetParent(this);
    // The title is one centred line, the text centred and wrapped.
    m_Title.GetTextBlock().SetAlignment(TextAlign(1, 0, 0));
    m_Title.SetText(desc.m_Title);
    m_Text.GetTextBlock().SetAlignment(TextAlign(1, 0, TextAlign::FLAG_MULTILINE | TextAlign::FLAG_WORDWRAP));
    m_Text.SetText(desc.m_Text);
    m_bTwoButtons = desc.m_bTwoButtons;
    m_CancelButton.SetHidden(!m_bTwoButtons);
    SetRect(Rect{0, 0, ComputeWidth(), ComputeHeight()});
    // SetRect normally reaches Layout through OnResize, but not when OnEvent takes the event; the
    // direct call places the parts either way.
    Layout();
}

int32_t MessageDialog::ComputeWidth() const
{
    int32_t width = kMinContentWidth;
    width = std::max(width, MeasureTextWidth(m_Title.GetText(), kTitleFontHeight));
    // The text's own line breaks only: its widest line sets the width.
    TextBlock unwrapped;
    unwrapped.SetFontHeight(kTextFontHeight);
    unwrapped.SetText(m_Text.GetText());
    unwrapped.UpdateLayout(INT32_MAX);
    width = std::max(width, unwrapped.GetWidth());
    // The layout gives both buttons the wider caption's width, so the row
    // needs twice that; the plain sum would push OK past the inner left edge.
    const int32_t buttonWidth = std::max(m_OKButton.GetPreferredWidth(), m_CancelButton.GetPreferredWidth());
    const int32_t buttons =
        m_bTwoButtons ? 2 * buttonWidth + GetPanelSeparation() : m_OKButton.GetPreferredWidth();
    width = std::max(width, buttons);
    return GetBorderFrame().OuterWidth(width);
}

int32_t MessageDialog::ComputeHeight() const
{
    int32_t height = 0;
    if (!m_Title.GetText().empty())
        height = m_Title.GetLineHeight() + GetPanelSeparation();
    // The wrapped text is measured at the width it will get, computed afresh because Setup calls
    // this before the dialog has its new rectangle.
    height += m_Text.GetPreferredHeight(GetBorderFrame().InnerWidth(ComputeWidth()));
    // A title line of 30, text of 40, a button of 24 and gaps of 8 add up to 110 inside the
    // border; without a title it is 72.
    height += GetPanelSeparation() + m_OKButton.GetPreferredHeight();
    return GetBorderFrame().OuterHeight(height);
}

void MessageDialog::Layout()
{
    Rect inner;
    GetBorderFrame().GetInnerRect(&inner, GetRect());
    std::vector<int32_t> widths{m_OKButton.GetPreferredWidth()};
    if (m_bTwoButtons)
        widths.push_back(m_CancelButton.GetPreferredWidth());
    const int32_t titleHeight = m_Title.GetText().empty() ? 0 : m_Title.GetLineHeight();
    const StandardLayout layout = ComputeStandardLayout(
        inner, titleHeight, widths, m_OKButton.GetPreferredHeight(), GetPanelSeparation());
    // Buttons are read in the order of widths, so entry 0 is OK, and entry 1 is touched only when
    // Cancel's width was passed.
    m_OKButton.SetRect(layout.m_Buttons[0]);
    m_CancelButton.SetRect(m_bTwoButtons ? layout.m_Buttons[1] : Rect{});
    m_Title.SetRect(layout.m_Title);
    m_Text.SetRect(layout.m_Content);
    m_Title.UpdateLayout();
    m_Text.UpdateLayout();
}

bool MessageDialog::Accept()
{
    if (!OnAccept())
        return false;
    // The result callback may delete the dialog, so nothing after Close may touch a member.
    Close(1);
    return true;
}

bool MessageDialog::Cancel()
{
    if (!OnCancel())
        return false;
    Close(0);
    return true;
}

bool MessageDialog::OnNotify(Panel* sender, const void* data)
{
    if (!data || *static_cast<const int32_t*>(data) != CONTROL_NOTIFY_CLICKED)
        return false;
    if (sender == &m_OKButton) {
        // The click counts as handled even when the hook keeps the dialog open; returning true
        // also stops NotifyParents from walking on through a dialog that may be gone.
        Accept();
        return true;
    }
    if (sender == &m_CancelButton) {
        Cancel();
        return true;
    }
    return false;
}

bool MessageDialog::OnKey(const KeyEventData& data)
{
    if (data.action == KEY_ACTION_RELEASED)
        return false;
    // When the hook declines, Accept and Cancel return false, so the key is reported as not
    // handled.
    if (data.key == KEY_RETURN || data.key == KEY_KP_ENTER)
        return Accept();
    if (data.key == KEY_ESCAPE)
        return Cancel();
    return false;
}

void MessageDialog::OnShown()
{
    PlayUIEvent("UI_DIALOG_QUERY");
}

void MessageDialog::Draw()
{
    GetFillFrame().Draw(GetRect(), m_FillColor);
    GetBorderFrame().Draw(GetRect(), m_BorderColor);
}
