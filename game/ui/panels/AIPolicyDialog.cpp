/*
 * Lets the player check one of three policies and sends the choice through StrategyClient when OK
 * is clicked. The option list knows which policy is checked and which is current; the dialog reads
 * the current one from the local player and hands it to the list. That has to happen before
 * SelectOption, which compares the two to place the pending mark. Sizes are worked out twice, in
 * the preferred size methods and in OnResize, and the two must use the same margins.
 */
#include "game/ui/panels/AIPolicyDialog.h"

#include "engine/core/CommonLabels.h"
#include "engine/ui/FrameStyle.h"
#include "engine/ui/RectHelpers.h"
#include "engine/ui/UIMetrics.h"
#include "game/defs/SharedLabels.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/ui/controls/PanelHelpers.h"
#include "game/ui/controls/TextLabel.h"
#include "game/ui/panels/AIPolicyChoices.h"

#include <algorithm>
#include <vector>

namespace {

void SetUpText(TextBox& box, Panel* parent, int32_t height, bool wrap)
{
    box.SetParent(parent);
    box.SetMouseTransparent(true);
    box.SetStyleFlags(TEXTBOX_SHOW_SCROLLBAR, false);
    const uint8_t flags = wrap ? uint8_t(TextAlign::FLAG_MULTILINE | TextAlign::FLAG_WORDWRAP) : uint8_t(0);
    box.GetTextBlock().SetAlignment(TextAlign(0, 0, flags));
    LoadTextBoxFont(box, DefaultUIFontDesc(height));
}

const int32_t kClicked = CONTROL_NOTIFY_CLICKED;

} // namespace

// --- AIPolicyOptionList ---

AIPolicyOptionList::AIPolicyOptionList(int32_t currentPolicy) : m_CurrentPolicy(currentPolicy)
{
    for (int32_t i = 0; i < kAIPolicyChoiceCount; ++i) {
        // Each option sits behind its own pointer, so the address of its checkbox stays the same
        // for OnNotify to compare with the sender.
        auto option = std::make_unique<Option>();
        option->m_Policy = GetAIPolicyChoiceValue(i);
        option->m_Label = GetAIPolicyCaption(option->m_Policy);
        option->m_Check.SetCaption(option->m_Label);
        if (AppearanceSet* look = GetStockCheckboxAppearance())
            option->m_Check.SetAppearance(look);
        LoadDefaultUIFont(option->m_Check.GetFont());
        option->m_Check.SetParent(this);
        SetUpText(option->m_Description, this, kDescriptionFontHeight, true);
        option->m_Description.SetText(GetAIPolicyDescription(option->m_Policy));
        m_Options[size_t(i)] = std::move(option);
    }
    // Policy 2 is checked whatever the current policy is. With a current policy of 0, option 2
    // therefore carries the pending mark until SelectOption is called again.
    SelectOption(2);
}

AIPolicyOptionList::~AIPolicyOptionList()
{
    // The children are members of this object, so they are detached before the members are
    // destroyed. The loop walks a copy, which stays valid even if SetParent changes the list of
    // children.
    for (Panel* child : std::vector<Panel*>(GetChildren()))
        child->SetParent(nullptr);
}

void AIPolicyOptionList::SelectOption(int32_t policy)
{
    // Every option is set, not just the matching one; this is what makes separate checkboxes
    // behave as a radio group. The caption is rebuilt from m_Label each time, so an earlier
    // pending mark goes away and never piles up. A policy that matches no option leaves all of
    // them unchecked, and GetChosenPolicy then answers 2.
    for (const auto& option : m_Options) {
        const bool chosen = option->m_Policy == policy;
        option->m_Check.SetChecked(chosen);
        std::string caption = option->m_Label;
        if (chosen && policy != m_CurrentPolicy)
            caption += std::string(" (") + g_strCommonPending + ")";
        option->m_Check.SetCaption(caption);
    }
}

int32_t AIPolicyOptionList::GetChosenPolicy() const
{
    for (const auto& option : m_Options)
        if (option->m_Check.IsChecked())
            return option->m_Policy;
    return 2;
}

Rect AIPolicyOptionList::Layout(const Rect* rect) const
{
    // Measuring and placing share this arithmetic, so the height asked for agrees with the rows
    // placed at the same width. With a separation of 4, a checkbox 20 high and a text 28 high, an
    // option takes 20 + 4 + 28 + 12 = 64. The closing gap of three separations follows the last
    // option too and is part of the height returned.
    const int32_t s = GetPanelSeparation();
    const int32_t x = rect ? rect->x : 0;
    const int32_t top = rect ? rect->y : 0;
    const int32_t width = rect ? rect->width : kMeasureWidth;
    int32_t y = top;
    for (const auto& option : m_Options) {
        const int32_t indent = option->m_Check.GetPreferredWidth() + s;
        const int32_t rowHeight = option->m_Check.GetPreferredHeight();
        const int32_t textWidth = std::max(1, width - indent);
        const int32_t textHeight = option->m_Description.GetPreferredHeight(textWidth);
        if (rect) {
            option->m_Check.SetRect(Rect{x, y, width, rowHeight});
            option->m_Description.SetRect(Rect{x + indent, y + s + rowHeight, width - indent, textHeight});
        }
        y += rowHeight + s + textHeight + 3 * s;
    }
    return Rect{x, top, width, y - top};
}

bool AIPolicyOptionList::OnNotify(Panel* sender, const void* data)
{
    // The notice's code is not looked at: whatever a checkbox reports selects its option.
    for (const auto& option : m_Options)
        if (sender == &option->m_Check) {
            // A radio choice: clicking the checked one keeps it checked.
            SelectOption(option->m_Policy);
            return true;
        }
    return false;
}

// --- AIPolicyDialog ---

AIPolicyDialog::AIPolicyDialog(StrategyClient* client)
    : m_pClient(client), m_Options(2), m_Ok(g_strCommonOk), m_Cancel(g_strCommonCancel)
{
    SetUpText(m_Title, this, kTitleFontHeight, false);
    m_Title.SetText(GetAIPolicyDialogTitle());
    SetUpText(m_Description, this, DefaultUIFontHeight(), true);
    m_Description.SetText(GetAIPolicyDialogDescription());
    m_Options.SetParent(this);
    m_Options.SetResizeNotify(true);
    // Replaces the placeholder 2 given to the list's constructor; SelectOption on the next line
    // judges the pending mark against it.
    m_Options.SetCurrentPolicy(GetCurrentPolicy());
    m_Options.SelectOption(GetCurrentPolicy());
    m_Ok.SetParent(this);
    m_Cancel.SetParent(this);
}

AIPolicyDialog::~AIPolicyDialog()
{
    for (Panel* child : std::vector<Panel*>(GetChildren()))
        child->SetParent(nullptr);
}

int32_t AIPolicyDialog::GetCurrentPolicy() const
{
    const StrategyPlayer* local = m_pClient ? m_pClient->GetLocalPlayer() : nullptr;
    return local ? local->m_Policy : 2;
}

int32_t AIPolicyDialog::GetPreferredWidth() const
{
    // Both buttons get the width of the wider one. With 60 and 80 and a separation of 4 they need
    // 2 * 80 + 4 = 164, so the title's minimum of 250 decides the width before the frame is added.
    const int32_t buttons =
        2 * std::max({m_Ok.GetPreferredWidth(), m_Cancel.GetPreferredWidth(), 0}) + GetPanelSeparation();
    const int32_t title =
        std::max(FontTextWidth(m_Title.GetBlock().GetFont(), m_Title.GetText()), kMinTitleWidth);
    return GetThinBorderFrame().OuterWidth(std::max(buttons, title));
}

int32_t AIPolicyDialog::GetPreferredHeight(int32_t width) const
{
    // OuterWidth(0) is what the frame alone adds. The 10 is the description's indent in OnResize;
    // if the two differed, the text could wrap into more lines than the height allows for.
    const int32_t inner = std::max(1, width - (GetThinBorderFrame().OuterWidth(0)) - 10);
    const int32_t s = GetPanelSeparation();
    return GetThinBorderFrame().OuterHeight(m_Title.GetLineHeight() +
                                            m_Description.GetPreferredHeight(inner) + s +
                                            m_Options.Layout(nullptr).height + s + m_Ok.GetPreferredHeight());
}

void AIPolicyDialog::OnResize(const Rect& rect)
{
    // The title and description are stacked from the top and the buttons are set against the
    // bottom; the options get the space between, down to a height of 0.
    Rect inner = rect;
    GetThinBorderFrame().GetInnerRect(&inner, rect);
    const int32_t s = GetPanelSeparation();
    m_Title.SetRect(Rect{inner.x, inner.y, inner.width, m_Title.GetLineHeight()});
    const int32_t descWidth = std::max(1, inner.width - 10);
    const int32_t descTop = inner.y + m_Title.GetLineHeight();
    m_Description.SetRect(
        Rect{inner.x + 10, descTop, descWidth, m_Description.GetPreferredHeight(descWidth)});
    const int32_t buttonWidth = std::max({m_Ok.GetPreferredWidth(), m_Cancel.GetPreferredWidth(), 0});
    const int32_t buttonHeight = m_Ok.GetPreferredHeight();
    const int32_t buttonTop = inner.y + inner.height - buttonHeight;
    m_Cancel.SetRect(Rect{inner.x + inner.width - buttonWidth, buttonTop, buttonWidth, buttonHeight});
    // Placed from Cancel's rectangle, so Cancel has to be set first. With an inner width of 300
    // from x 0, buttons 80 wide and a separation of 4, Cancel starts at 220 and OK at 136.
    m_Ok.SetRect(Rect{m_Cancel.GetRect().x - s - buttonWidth, buttonTop, buttonWidth, buttonHeight});
    const int32_t optionsTop = m_Description.GetRect().y + m_Description.GetRect().height + s;
    m_Options.SetRect(Rect{inner.x, optionsTop, inner.width, std::max(0, buttonTop - s - optionsTop)});
}

void AIPolicyDialog::OnParentResize(const Rect& parentRect)
{
    SetRect(CenterRectIn(Rect{0, 0, GetRect().width, GetRect().height}, parentRect));
}

void AIPolicyDialog::Draw()
{
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    const float black[4] = {0.0f, 0.0f, 0.0f, 0.9f};
    GetThinBorderFillFrame(0).Draw(GetRect(), black);
    GetThinBorderFrame().Draw(GetRect(), white);
}

void AIPolicyDialog::OnShow()
{
    m_Options.SetCurrentPolicy(GetCurrentPolicy());
    m_Options.SelectOption(GetCurrentPolicy());
}

bool AIPolicyDialog::OnNotify(Panel* sender, const void* data)
{
    const int32_t code = data ? *static_cast<const int32_t*>(data) : -1;
    if (sender == &m_Ok && code == kClicked) {
        // The current policy is read from the player again, not remembered from OnShow, so a
        // change made while the dialog was open counts. An unchanged choice sends nothing and OK
        // still closes with 1.
        const int32_t chosen = m_Options.GetChosenPolicy();
        if (chosen != GetCurrentPolicy() && m_pClient)
            m_pClient->SetAIPolicy(chosen);
        Close(1);
        return true;
    }
    if (sender == &m_Cancel && code == kClicked) {
        Close(0);
        return true;
    }
    return true;
}
