/*
 * Shows the composer's current choices as icons in tabs, with a preview line and a strip of the
 * picks so far below them. A click on an icon travels from CommChoiceListView::OnNotify through
 * the m_OnChoice callback to ChooseItem, which advances m_Composer and rebuilds the tabs. The
 * strip m_Chosen mirrors the composer's picks, so the two have to change together. Replaced tabs
 * are parked in m_RetiredTabs and freed at the next draw or rebuild.
 */
#include "game/ui/diplomacy/CommComposerPage.h"

#include "engine/core/CommonLabels.h"
#include "engine/core/StringTable.h"
#include "engine/ui/FrameStyle.h"
#include "engine/ui/UIMetrics.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/ui/controls/StockUIStyles.h"

#include <algorithm>
#include <strings.h>

namespace {

constexpr int32_t kIcon = CommChoiceListView::kIconSize;
constexpr int32_t kFrameGap = 3;
const float kBlack[4] = {0, 0, 0, 1};
const float kHalfBlack[4] = {0, 0, 0, 0.5f};

// A label without an entry in the string table is shown as its own key rather than as blank text.
std::string LocalizeLabel(const std::string& label)
{
    std::string text;
    return StringTable::Find(text, label.c_str()) ? text : label;
}

} // namespace

// A row break has no icon and is hidden, yet it stays in the list so that LayoutRows can see where
// a row ends.
CommChoiceItem::CommChoiceItem(const CommChoice& choice, int32_t index, std::unique_ptr<CommIcon> icon,
                               const std::string& caption)
    : m_Choice(choice), m_ChoiceIndex(index), m_pIcon(std::move(icon)), m_Caption(caption),
      m_bRowBreak(choice.m_Type == CommChoice::TYPE_ROW_BREAK)
{
    if (m_pIcon)
        m_pIcon->SetParent(this);
    if (m_bRowBreak)
        SetHidden(true);
}

void CommChoiceItem::OnResize(const Rect& rect)
{
    if (m_pIcon)
        m_pIcon->SetRect(rect);
}

CommChoiceListView::CommChoiceListView()
{
    SetScrollStep(kIcon);
}

// Works in two passes, because a row can't be centred until its number of icons is known: the
// first splits the items into rows, the second places them. Returns the height used, which is 0
// when there is nothing to place.
int32_t CommChoiceListView::LayoutRows(const Rect& rect)
{
    const int32_t gap = GetPanelSeparation();
    // A list narrower than one icon still gets one icon per row.
    const int32_t perRow = std::max(1, rect.width / kIcon);
    // The rows as runs of item indexes; a break ends a row and is skipped at a row's start.
    std::vector<std::vector<int32_t>> rows(1);
    for (int32_t i = 0; i < GetItemCount(); ++i) {
        auto* item = static_cast<CommChoiceItem*>(GetItem(i));
        if (item->IsRowBreak()) {
            item->SetRect(Rect{rect.x, rect.y, 0, 0});
            if (!rows.back().empty())
                rows.emplace_back();
            continue;
        }
        if (static_cast<int32_t>(rows.back().size()) >= perRow)
            rows.emplace_back();
        rows.back().push_back(i);
    }
    // A trailing break, or an empty list, leaves an empty last row that must not add height.
    if (rows.back().empty())
        rows.pop_back();
    int32_t bottom = rect.y;
    for (size_t r = 0; r < rows.size(); ++r) {
        const int32_t n = static_cast<int32_t>(rows[r].size());
        // Centres the row. If icons were 40 wide with a gap of 4, three of them in a width of 200
        // would leave 200 - 120 - 8 = 72, so the row would start 36 in.
        const int32_t left = rect.x + std::max(0, (rect.width - kIcon * n - gap * (n - 1)) / 2);
        const int32_t top = rect.y + static_cast<int32_t>(r) * (kIcon + gap);
        for (int32_t k = 0; k < n; ++k)
            GetItem(rows[r][k])->SetRect(Rect{left + k * (kIcon + gap), top, kIcon, kIcon});
        bottom = top + kIcon;
    }
    return bottom - rect.y;
}

bool CommChoiceListView::OnNotify(Panel* sender, const void* data)
{
    const auto* note = static_cast<const ControlNotification*>(data);
    if (!note || note->m_Code != CONTROL_NOTIFY_CLICKED)
        return List::OnNotify(sender, data);
    // The sender is the icon, not the item that owns it, so the owner has to be searched for.
    for (int32_t i = 0; i < GetItemCount(); ++i) {
        auto* item = static_cast<CommChoiceItem*>(GetItem(i));
        if (item->GetIcon() != sender)
            continue;
        SelectOnly(i);
        for (int32_t k = 0; k < GetItemCount(); ++k)
            if (CommIcon* icon = static_cast<CommChoiceItem*>(GetItem(k))->GetIcon())
                icon->SetSelected(k == i);
        // The callback may retire the tabs this list lives in, so nothing of the list is touched
        // after it.
        if (m_OnChoice)
            m_OnChoice(*item);
        return true;
    }
    return List::OnNotify(sender, data);
}

const CommChoiceItem* CommChoiceListView::GetPointedItem() const
{
    for (int32_t i = 0; i < GetItemCount(); ++i) {
        const auto* item = static_cast<const CommChoiceItem*>(GetItem(i));
        if (item->GetIcon() && item->GetIcon()->GetState() == CONTROL_STATE_MOUSEOVER)
            return item;
    }
    return nullptr;
}

CommChoicePage::CommChoicePage(const std::string& group) : m_Group(group)
{
    m_List.SetParent(this);
}

void CommChoicePage::OnResize(const Rect& rect)
{
    m_List.SetRect(rect);
}

CommComposerPage::CommComposerPage(StrategyClient& client) : m_Client(client), m_Composer(client)
{
    m_Preview.SetParent(this);
    m_Preview.SetMouseTransparent(true);
    m_Chosen.SetParent(this);
    m_SendButton.SetCaption(g_strCommonSend);
    m_SendButton.SetParent(this);
    m_SendButton.SetEnabled(false);
    m_BackButton.SetAppearance(GetLeftArrowButtonStyle());
    m_BackButton.SetParent(this);
    m_ResetButton.SetAppearance(GetTrashButtonStyle());
    m_ResetButton.SetParent(this);
    // The composer filled its first choices in its own constructor, so they can be shown right
    // away.
    ShowChoices();
}

CommComposerPage::~CommComposerPage() = default;

void CommComposerPage::OnShow()
{
    ResetPage();
}

void CommComposerPage::OnHide()
{
    ResetPage();
}

void CommComposerPage::ResetPage()
{
    // The composer goes first, because ShowChoices reads its list.
    m_Composer.Reset();
    m_Chosen.Clear();
    m_SendButton.SetEnabled(false);
    ShowChoices();
}

// Returns null for a choice that gets no icon, and the callers then leave it out. A row break is
// the exception: it becomes an item without an icon.
std::unique_ptr<CommChoiceItem> CommComposerPage::MakeItem(const CommChoice& choice, int32_t index) const
{
    if (choice.m_Type == CommChoice::TYPE_ROW_BREAK)
        return std::make_unique<CommChoiceItem>(choice, index, nullptr, std::string());
    std::unique_ptr<CommIcon> icon = CreateChoiceIcon(m_Client, m_Client.GetLocalPlayer(), choice);
    if (!icon)
        return nullptr;
    std::string caption;
    GetChoiceText(caption, m_Client, choice);
    return std::make_unique<CommChoiceItem>(choice, index, std::move(icon), caption);
}

// Puts an empty tab control in place of the old one. At most one retired control is kept, so this
// must run no more than once per click: a second call would free the tabs the click came from.
void CommComposerPage::ReplaceChoiceTabs()
{
    // A click in the old tabs may be what rebuilds them: they go once it is over.
    m_RetiredTabs.clear();
    if (m_pChoiceTabs) {
        m_pChoiceTabs->SetParent(nullptr);
        m_RetiredTabs.push_back(std::move(m_pChoiceTabs));
    }
    m_pChoiceTabs = std::make_unique<TabControl>();
    m_pChoiceTabs->SetParent(this);
}

// Tabs are made as their groups first appear, and group names match without regard to case. Row
// breaks carry their group too, so they land on the same page as the kinds they separate.
void CommComposerPage::ShowChoices()
{
    ReplaceChoiceTabs();
    const std::vector<CommChoice> choices = m_Composer.GetChoices();
    for (size_t i = 0; i < choices.size(); ++i) {
        const CommChoice& choice = choices[i];
        CommChoicePage* page = nullptr;
        for (int32_t t = 0; t < m_pChoiceTabs->GetTabCount() && !page; ++t) {
            auto* candidate = static_cast<CommChoicePage*>(m_pChoiceTabs->GetPage(t));
            if (strcasecmp(candidate->GetGroup().c_str(), choice.m_Group.c_str()) == 0)
                page = candidate;
        }
        if (!page) {
            auto made = std::make_unique<CommChoicePage>(choice.m_Group);
            // The page object stays where it is when its ownership moves to the tab control, so
            // this pointer remains usable.
            page = made.get();
            page->GetList().SetOnChoice([this](const CommChoiceItem& item) { ChooseItem(item); });
            const int32_t index = m_pChoiceTabs->AddTab(LocalizeLabel(choice.m_Group), std::move(made));
            if (index == 0)
                m_pChoiceTabs->SelectTab(0);
        }
        // The index is the position in the composer's list, not on the page, so leaving out a
        // choice without an icon doesn't shift the others.
        if (std::unique_ptr<CommChoiceItem> item = MakeItem(choice, static_cast<int32_t>(i)))
            page->GetList().AddItem(item.release());
    }
    m_pChoiceTabs->SetRect(m_ChoiceFrame);
}

void CommComposerPage::ChooseItem(const CommChoiceItem& item)
{
    const CommChoice choice = item.GetChoice();
    const int32_t index = item.GetChoiceIndex();
    // The strip gets an item of its own, as the clicked one goes away with its tabs.
    if (std::unique_ptr<CommChoiceItem> chosen = MakeItem(choice, index))
        m_Chosen.AddItem(chosen.release());
    // The item belongs to the tabs that are rebuilt below.
    if (!m_Composer.Choose(index))
        return;
    if (m_Composer.IsComplete()) {
        m_SendButton.SetEnabled(true);
        // A complete composition has no choices left, so an empty tab control takes the place of
        // the old one.
        ReplaceChoiceTabs();
        m_pChoiceTabs->SetRect(m_ChoiceFrame);
    } else {
        ShowChoices();
    }
}

// At the first step the composer refuses to go back and the strip is empty, so the first choices
// are simply shown again.
void CommComposerPage::GoBack()
{
    m_Composer.Back();
    ShowChoices();
    if (m_Chosen.GetItemCount() > 0)
        m_Chosen.RemoveItem(m_Chosen.GetItemCount() - 1);
    // After a step back there is at least one step left to choose, so sending has to wait.
    m_SendButton.SetEnabled(false);
}

// When no valid message can be built nothing is sent, but the page starts over all the same.
void CommComposerPage::Send()
{
    if (std::unique_ptr<CommMessage> message = m_Composer.BuildMessage())
        m_Client.SendCommMessage(*message);
    ResetPage();
}

bool CommComposerPage::OnNotify(Panel* sender, const void* data)
{
    const auto* note = static_cast<const ControlNotification*>(data);
    if (!note || note->m_Code != CONTROL_NOTIFY_CLICKED)
        return false;
    if (sender == &m_SendButton) {
        Send();
        return true;
    }
    if (sender == &m_BackButton) {
        GoBack();
        return true;
    }
    if (sender == &m_ResetButton) {
        ResetPage();
        return true;
    }
    return false;
}

// The icon under the mouse takes precedence. Failing that, a complete composition shows the text
// of its message, and otherwise the preview is empty.
std::string CommComposerPage::GetPreviewText() const
{
    if (m_pChoiceTabs)
        if (auto* page = static_cast<CommChoicePage*>(m_pChoiceTabs->GetSelectedPage()))
            if (const CommChoiceItem* item = page->GetList().GetPointedItem())
                return item->GetCaption();
    std::string text;
    if (m_Composer.IsComplete())
        if (std::unique_ptr<CommMessage> message = m_Composer.BuildMessage())
            message->GetText(text, m_Client, m_Client.GetLocalPlayer());
    return text;
}

void CommComposerPage::Draw()
{
    m_RetiredTabs.clear();
    const std::string preview = GetPreviewText();
    // This runs on each draw, so the text is set just when it has changed.
    if (preview != m_Preview.GetText())
        m_Preview.SetText(preview);
    const FrameStyle& frame = GetEditBackgroundFrame();
    frame.Draw(m_StripFrame, kBlack);
    frame.Draw(m_PreviewFrame, kHalfBlack);
    frame.Draw(m_ChoiceFrame, kHalfBlack);
}

// Works from the bottom up, and the choices get what is left. With rect.y 0, height 400, a strip
// of 60 and a preview of 20, the strip starts at 340, the preview at 340 - 3 - 20 = 317, and the
// choices are 317 - 3 = 314 high.
void CommComposerPage::OnResize(const Rect& rect)
{
    const FrameStyle& frame = GetEditBackgroundFrame();
    const int32_t gap = GetPanelSeparation();
    // Sized from the inside out, so that one row of icons fits within the frame.
    const int32_t stripHeight = frame.OuterHeight(kIcon);
    m_StripFrame = Rect{rect.x, rect.y + rect.height - stripHeight, rect.width, stripHeight};
    Rect inner;
    frame.GetInnerRect(&inner, m_StripFrame);
    const int32_t sendWidth = m_SendButton.GetPreferredWidth();
    const int32_t sendHeight = m_SendButton.GetPreferredHeight();
    m_SendButton.SetRect(
        Rect{inner.x + inner.width - sendWidth, inner.y + inner.height - sendHeight, sendWidth, sendHeight});
    const int32_t resetWidth = m_ResetButton.GetPreferredWidth();
    const int32_t resetHeight = m_ResetButton.GetPreferredHeight();
    const Rect reset{inner.x + inner.width - resetWidth, inner.y, resetWidth, resetHeight};
    m_ResetButton.SetRect(reset);
    // Takes the reset button's size and sits two widths to its left, which leaves one button's
    // width free between them.
    m_BackButton.SetRect(Rect{reset.x - 2 * resetWidth, reset.y, resetWidth, resetHeight});
    m_Chosen.SetRect(Rect{inner.x, inner.y, std::max(0, inner.width - sendWidth - gap), inner.height});

    const int32_t previewHeight = frame.OuterHeight(m_Preview.GetLineHeight());
    m_PreviewFrame = Rect{rect.x, m_StripFrame.y - kFrameGap - previewHeight, rect.width, previewHeight};
    Rect previewInner;
    frame.GetInnerRect(&previewInner, m_PreviewFrame);
    m_Preview.SetRect(previewInner);
    m_ChoiceFrame = Rect{rect.x, rect.y, rect.width, std::max(0, m_PreviewFrame.y - kFrameGap - rect.y)};
    if (m_pChoiceTabs)
        m_pChoiceTabs->SetRect(m_ChoiceFrame);
}
