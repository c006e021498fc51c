/*
 * Takes a text prompt from description to result: Setup fills the child controls, ComputeHeight
 * and Layout add up the same rows (wrapped prompt, framed edit line, buttons) to size and place
 * them, and OnNotify turns child notifications into Accept, Cancel or OnTextChanged. The frame
 * around the edit box is not a panel of its own; Layout leaves room for it and Draw paints it
 * there.
 */
#include "engine/ui/TextInputDialog.h"

#include "engine/core/CommonLabels.h"
#include "engine/ui/GUIResources.h"
#include "engine/ui/PanelManager.h"
#include "engine/ui/StandardLayout.h"
#include "engine/ui/UIMetrics.h"

TextInputDialog::TextInputDialog() : TextInputDialog(TextInputDialogDesc())
{
}

TextInputDialog::TextInputDialog(const TextInputDialogDesc& desc)
    : m_Prompt("", kFontHeight), m_EditBox(desc.m_EditStyle), m_OKButton(g_strCommonOk),
      m_CancelButton(g_strCommonCancel)
{
    Setup(desc);
}

void TextInputDialog::Setup(const TextInputDialogDesc& desc)
{
    // A null frame falls back to the stock one, so Draw and GetBorderFrame can dereference without
    // a check. Only the pointers are kept, so a caller's frames must outlive the dialog.
    m_pBorderFrame = desc.m_pBorderFrame ? desc.m_pBorderFrame : &GetThinBorderFrame();
    m_pFillFrame = desc.m_pFillFrame ? desc.m_pFillFrame : &GetThinBorderFillFrame(0);
    std::copy(desc.m_BorderColor, desc.m_BorderColor + 4, m_BorderColor);
    std::copy(desc.m_FillColor, desc.m_FillColor + 4, m_FillColor);
    std::copy(desc.m_EditFrameColor, desc.m_EditFrameColor + 4, m_EditFrameColor);
    m_Prompt.SetParent(this);
    m_Prompt.GetTextBlock().SetAlignment(
        TextAlign(1, 0, TextAlign::FLAG_MULTILINE | TextAlign::FLAG_WORDWRAP));
    m_Prompt.SetText(desc.m_Prompt);

    m_EditBox.SetParent(this);
    FontDesc font;
    if (const GUIResources* resources = GUIResources::Get())
        font.Assign(resources->GetDefaultFontDesc());
    // Set after Assign so that this height wins over the one in the default description.
    font.m_Height = kFontHeight;
    if (IsFontSystemReady())
        m_EditBox.GetEditText().SetFont(Font(font));
    m_EditStyle = desc.m_EditStyle;
    // Every bit is cleared first, so a second Setup leaves nothing of the earlier style behind.
    m_EditBox.GetEditText().SetStyle(~0u, false);
    m_EditBox.GetEditText().SetStyle(m_EditStyle, true);
    m_EditBox.SetMaxLength(desc.m_MaxLength > 0 ? desc.m_MaxLength : 0);
    m_EditBox.SetExcludedChars(desc.m_ExcludedChars.c_str());
    m_EditBox.SetTextAndValue(desc.m_DefaultText, false);
    if (PanelManager* panels = PanelManager::GetCurrent())
        panels->SetFocus(&m_EditBox);

    m_OKButton.SetParent(this);
    m_CancelButton.SetParent(this);
}

int32_t TextInputDialog::GetEditLineHeight() const
{
    const int32_t height = m_EditBox.GetEditText().GetFont().GetLineHeight();
    return height > 0 ? height : kFontHeight;
}

int32_t TextInputDialog::ComputeHeight() const
{
    const FrameStyle& border = GetBorderFrame();
    // The prompt is wrapped at the inner width of a dialog kWidth wide; in a rectangle of another
    // width Layout may wrap it to a different height.
    int32_t height = m_Prompt.GetPreferredHeight(border.InnerWidth(kWidth));
    height += GetPanelSeparation() + GetEditFrame().OuterHeight(GetEditLineHeight());
    height += GetPanelSeparation() + m_OKButton.GetPreferredHeight();
    return border.OuterHeight(height);
}

void TextInputDialog::Layout()
{
    Rect inner;
    GetBorderFrame().GetInnerRect(&inner, GetRect());
    const int32_t separation = GetPanelSeparation();
    // The standard layout's buttons; the prompt and the edit line are this
    // dialog's own (no title line).
    const StandardLayout layout =
        ComputeStandardLayout(inner, 0, {m_OKButton.GetPreferredWidth(), m_CancelButton.GetPreferredWidth()},
                              m_OKButton.GetPreferredHeight(), separation);
    m_OKButton.SetRect(layout.m_Buttons[0]);
    m_CancelButton.SetRect(layout.m_Buttons[1]);
    // The prompt's height is settled before the edit line, whose top is the prompt's bottom plus
    // the separation.
    m_Prompt.SetRect(Rect{inner.x, inner.y, inner.width, m_Prompt.GetPreferredHeight(inner.width)});
    m_Prompt.UpdateLayout();
    const Rect& prompt = m_Prompt.GetRect();
    const Rect line{inner.x, prompt.y + prompt.height + separation, inner.width,
                    GetEditFrame().OuterHeight(GetEditLineHeight())};
    Rect edit;
    GetEditFrame().GetInnerRect(&edit, line);
    m_EditBox.SetRect(edit);
}

void TextInputDialog::OnResize(const Rect& rect)
{
    Dialog::OnResize(rect);
    Layout();
}

void TextInputDialog::Draw()
{
    m_pFillFrame->Draw(GetRect(), m_FillColor);
    m_pBorderFrame->Draw(GetRect(), m_BorderColor);
    Rect around;
    GetEditFrame().GetOuterRect(around, m_EditBox.GetRect());
    GetEditFrame().Draw(around, m_EditFrameColor);
}

bool TextInputDialog::Accept()
{
    // No member is touched after Close, since callers may delete the dialog in their result
    // callback.
    if (!OnAccept())
        return false;
    Close(1);
    return true;
}

bool TextInputDialog::Cancel()
{
    if (!OnCancel())
        return false;
    Close(0);
    return true;
}

bool TextInputDialog::OnNotify(Panel* sender, const void* data)
{
    // The data is read as an int32_t code. Without data it becomes -1, which matches neither edit
    // box code: 1 submits, 0 reports a text change.
    const int32_t code = data ? *static_cast<const int32_t*>(data) : -1;
    if (sender == &m_OKButton && code == CONTROL_NOTIFY_CLICKED)
        Accept();
    else if (sender == &m_CancelButton && code == CONTROL_NOTIFY_CLICKED)
        Cancel();
    else if (sender == &m_EditBox && code == 1)
        Accept();
    else if (sender == &m_EditBox && code == 0)
        OnTextChanged();
    return true;
}

void TextInputDialog::SetText(const char* text)
{
    m_EditBox.SetTextAndValue(text ? text : "", false);
}

std::string TextInputDialog::GetText() const
{
    const std::string& text = m_EditBox.GetText();
    const char* blanks = " \t\r\n";
    // For two blanks, "ab c", a blank and a line feed, first is 2 and last is 5, so four
    // characters are returned. A text of blanks alone leaves early, because substr throws when
    // given npos as its start.
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return std::string();
    const size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}
