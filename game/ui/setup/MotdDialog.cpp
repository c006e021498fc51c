/*
 * Shows a message text in a framed dialog between a title and a close button. GetPreferredSize
 * measures the texts to propose a size, OnResize splits the rectangle finally given, and Draw
 * paints the frames around the result. OnResize stores the body box in m_BodyRect for Draw, so a
 * layout has to come before the first drawing. A click on the button ends the dialog through
 * OnNotify.
 */
#include "game/ui/setup/MotdDialog.h"

#include "engine/core/CommonLabels.h"
#include "engine/core/GlobalConsts.h"
#include "engine/core/LocalizedString.h"
#include "engine/ui/FrameStyle.h"
#include "game/ui/controls/StockUIStyles.h"
#include "game/ui/controls/TextLabel.h"
#include "game/ui/setup/GameSetupLabels.h"

#include <algorithm>
#include <vector>

float g_GamebrowserServerbgColor[4] = {};

namespace {
DECLARE_LOCALIZED_STRING(s_Title, "COMMON_MOTD");
constexpr const char* kGlobalsFile = "Data/globals.txt";
// Ties the colour array to its named constant in the globals file. The array is all zeros until a
// value is loaded.
GlobalConstEntry s_GamebrowserServerbgColorEntry(g_GamebrowserServerbgColor, "GAMEBROWSER_SERVERBG_COLOR",
                                                 ParseConstColor, kGlobalsFile);
constexpr int32_t kBodyFontHeight = 16;
const float kBodyColour[4] = {0.0f, 0.0f, 0.0f, 0.8f};
} // namespace

void RegisterMotdDialogLabels()
{
    // __FILE__ names the source file it is written in, so these calls have to stay beside the
    // declarations they register.
    RegisterLabelsDeclaredIn(__FILE__);
    RegisterConstantsDeclaredIn(__FILE__);
}

const char* MotdDialog::GetTitleText()
{
    return s_Title;
}

MotdDialog::MotdDialog(const std::string& text) : m_Close(g_strCommonClose)
{
    m_Title.SetParent(this);
    m_Title.SetMouseTransparent(true);
    // The scrollbar is switched off for the title and not for the body, which may hold more text
    // than fits.
    m_Title.SetStyleFlags(TEXTBOX_SHOW_SCROLLBAR, false);
    m_Title.GetTextBlock().SetAlignment(TextAlign(1, 0, 0));
    LoadTextBoxFont(m_Title, DefaultUIFontDesc(kTitleFontHeight));
    m_Title.SetText(s_Title);
    m_Body.SetParent(this);
    m_Body.GetTextBlock().SetAlignment(TextAlign(0, 0, TextAlign::FLAG_MULTILINE | TextAlign::FLAG_WORDWRAP));
    LoadTextBoxFont(m_Body, DefaultUIFontDesc(kBodyFontHeight));
    m_Body.SetText(text);
    m_Close.SetParent(this);
}

MotdDialog::~MotdDialog()
{
    // Walks a copy of the child list, since detaching a child changes the list itself. The
    // children are members and must be detached before they are destroyed.
    for (Panel* child : std::vector<Panel*>(GetChildren()))
        child->SetParent(nullptr);
}

int32_t MotdDialog::GetGap() const
{
    // The outer height of an empty content is the frame's own top and bottom together: a frame
    // that adds 24 gives a gap of 12.
    return GetThinBorderFrame().OuterHeight(0) / 2;
}

void MotdDialog::GetPreferredSize(int32_t maxWidth, int32_t maxHeight, int32_t& width, int32_t& height) const
{
    const FrameStyle& border = GetThinBorderFrame();
    const FrameStyle& body = GetThinBorderFillFrame(0);
    // The widest line of the text as it stands, the title's and the button's,
    // each measured in its own font.
    TextBlock probe = m_Body.GetTextBlock();
    // Laid out on a copy, so the drawn text keeps its wrapping. The huge width leaves just the
    // line breaks that the text itself contains.
    probe.UpdateLayout(100000);
    TextBlock title = m_Title.GetTextBlock();
    title.UpdateLayout(100000);
    const int32_t inner =
        std::max({title.GetWidth(), body.OuterWidth(probe.GetWidth()), m_Close.GetPreferredWidth()});
    // If the border adds 20, a content of 300 gives 320, and one of 900 is cut to 700 and gives
    // 720. A maxWidth of 640 then brings that down to 640.
    width = std::min(border.OuterWidth(std::min(inner, kMaxWidth)),
                     std::min(maxWidth, border.OuterWidth(kMaxWidth)));
    // Both frames are taken off again, because the text wraps inside the body box within the
    // border.
    const int32_t textWidth = std::max(0, body.InnerWidth(border.InnerWidth(width)));
    // One line of slack: the drawn text may wrap a little earlier than measured.
    const int32_t wanted = m_Title.GetLineHeight() + GetGap() + m_Body.GetLineHeight() +
                           body.OuterHeight(m_Body.GetPreferredHeight(textWidth)) + GetGap() +
                           m_Close.GetPreferredHeight();
    height = std::min(border.OuterHeight(wanted), maxHeight);
}

void MotdDialog::OnResize(const Rect& rect)
{
    Rect inner = rect;
    GetThinBorderFrame().GetInnerRect(&inner, rect);
    const int32_t gap = GetGap();
    const int32_t buttonWidth = m_Close.GetPreferredWidth();
    const int32_t buttonHeight = m_Close.GetPreferredHeight();
    m_Close.SetRect(Rect{inner.x + (inner.width - buttonWidth) / 2, inner.y + inner.height - buttonHeight,
                         buttonWidth, buttonHeight});
    m_Title.SetRect(Rect{inner.x, inner.y, inner.width, m_Title.GetLineHeight()});
    // The body gets what title, button and two gaps leave. With an inner top of 10, an inner
    // height of 300, a title of 36, a button of 30 and gaps of 12, it runs from 58 to 268. A
    // dialog that is too short gives a height of zero.
    const int32_t top = inner.y + m_Title.GetLineHeight() + gap;
    const int32_t bottom = inner.y + inner.height - buttonHeight - gap;
    m_BodyRect = Rect{inner.x, top, inner.width, std::max(0, bottom - top)};
    Rect text = m_BodyRect;
    GetThinBorderFillFrame(0).GetInnerRect(&text, m_BodyRect);
    m_Body.SetRect(text);
}

void MotdDialog::Draw()
{
    const Rect& r = GetRect();
    GetThinBorderFillFrame(0).Draw(r, g_GamebrowserServerbgColor);
    DrawHorizontalBar(Rect{r.x, m_Title.GetRect().y + m_Title.GetRect().height, r.width, GetGap()});
    // The border comes after the bar, which spans the full width, so it is painted over the bar's
    // ends.
    GetThinBorderFrame().Draw(r, g_GameSetupBorderColor);
    GetThinBorderFillFrame(0).Draw(m_BodyRect, kBodyColour);
}

bool MotdDialog::OnNotify(Panel* sender, const void* data)
{
    // Missing data becomes -1, so it can't pass for the click code 0.
    const int32_t code = data ? *static_cast<const int32_t*>(data) : -1;
    if (sender == &m_Close && code == 0) {
        Close(kClosed);
        return true;
    }
    return false;
}
