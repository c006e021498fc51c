#include "engine/ui/DropList.h"

#include "engine/core/Log.h"
#include "engine/ui/FrameStyle.h"
#include "engine/ui/GUIResources.h"
#include "engine/ui/InputEvent.h"
#include "engine/ui/PanelManager.h"
#include "engine/ui/TextItem.h"
#include "engine/ui/UIEventSounds.h"

#include <algorithm>

namespace {

int32_t VerticalEdgeWidth(const FrameStyle* frame)
{
    return frame && frame->GetVerticalEdge() ? frame->GetVerticalEdge()->GetRect()[2] : 0;
}

int32_t HorizontalEdgeHeight(const FrameStyle* frame)
{
    return frame && frame->GetHorizontalEdge() ? frame->GetHorizontalEdge()->GetRect()[3] : 0;
}

// The screen area the popup must stay in: the root panel's rectangle (the
// outermost ancestor's without a panel manager).
Rect ScreenRect(const Panel& panel)
{
    if (PanelManager* manager = PanelManager::GetCurrent())
        if (Panel* root = manager->GetRootPanel())
            return root->GetRect();
    const Panel* top = &panel;
    while (top->GetParent())
        top = top->GetParent();
    return top->GetRect();
}

} // namespace

DropList::DropList() : m_pPopup(std::make_unique<PopupPanel>(this))
{
    m_pPopup->SetHidden(true);
    m_pPopup->SetParent(this);
    m_HeadText.SetStyleFlags(TEXTBOX_SCROLLBAR_LEFT | TEXTBOX_SHOW_SCROLLBAR, false);
    m_HeadText.GetTextBlock().SetAlignment(TextAlign(0, 0));
    m_HeadText.SetParent(this);
    // A release over the list closes the popup (code 2).
    m_EntryList.SetFlags(LIST_NOTIFY_RELEASE, true);
    m_EntryList.SetParent(m_pPopup.get());
    for (ImageButton* button : {&m_PreviousButton, &m_NextButton, &m_OpenButton}) {
        button->SetStyle(BUTTON_STYLE_STRETCH, true);
        button->SetParent(this);
    }
    if (GUIResources::Get() && IsFontSystemReady())
        SetFont(GUIResources::Get()->GetDefaultFont());
}

DropList::~DropList()
{
    if (PanelManager* manager = PanelManager::GetCurrent())
        if (manager->GetPopupOwner() == this || manager->GetPopup() == m_pPopup.get())
            manager->SetPopup(nullptr, nullptr);
    m_EntryList.SetParent(nullptr);
    m_pPopup.reset();
}

void DropList::SetStyle(const DropListStyle* style)
{
    m_pStyle = nullptr;
    if (!style)
        return;
    m_pStyle = style;
    const std::pair<ImageButton*, AppearanceSet*> buttons[] = {{&m_PreviousButton, style->m_pPreviousButton},
                                                               {&m_NextButton, style->m_pNextButton},
                                                               {&m_OpenButton, style->m_pOpenButton}};
    for (const auto& [button, appearance] : buttons) {
        button->SetHidden(appearance == nullptr);
        button->SetAppearance(appearance);
    }
    SetRect(GetRect());
}

void DropList::SetFont(const Font& font)
{
    const FontDesc desc = font.GetDesc();
    m_HeadFont.Load(desc);
    m_HeadText.GetTextBlock().GetFont().Load(desc);
    m_HeadText.UpdateLayout();
    m_EntryList.SetFont(font);
    LayoutPopup();
}

void DropList::SetSmallFont(const Font& font)
{
    if (!m_SmallFont.Load(font.GetDesc()))
        return;
    m_bUseSmallFont = true;
    FitHeadFont();
    UpdateTooltip();
    LayoutPopup();
}

void DropList::AddEntry(const std::string& text, int32_t value)
{
    AddTextItem(&m_EntryList, text, value);
}

void DropList::ClearEntries()
{
    m_AppliedIndex = -1;
    SetHeadText("");
    FitHeadFont();
    UpdateTooltip();
    m_EntryList.Clear();
}

int32_t DropList::GetEntryValue(int32_t index) const
{
    const auto* item = dynamic_cast<const TextItem*>(m_EntryList.GetItem(index));
    if (!item) {
        LogWarning("DropList::GetEntryValue: index %d is outside the %d entries.\n", index, GetEntryCount());
        return 0;
    }
    return item->GetValue();
}

int32_t DropList::FindEntry(int32_t value) const
{
    for (int32_t i = 0; i < GetEntryCount(); ++i) {
        const auto* item = dynamic_cast<const TextItem*>(m_EntryList.GetItem(i));
        if (item && item->GetValue() == value)
            return i;
    }
    return -1;
}

void DropList::Select(int32_t index, bool notify)
{
    m_EntryList.SelectOnly(index >= 0 && index < GetEntryCount() ? index : -1);
    if (index >= 0)
        m_EntryList.EnsureIndexVisible(index);
    ApplySelection(notify);
}

void DropList::ApplySelection(bool notify)
{
    const int32_t selected = m_EntryList.GetLastSelectedIndex();
    if (selected == -1) {
        // The head never goes blank because the list lost its selection.
        if (m_AppliedIndex == -1)
            return;
        m_EntryList.SelectOnly(m_AppliedIndex);
        m_EntryList.EnsureIndexVisible(m_AppliedIndex);
        ApplySelection(false);
        return;
    }
    if (selected == m_AppliedIndex)
        return;
    m_AppliedIndex = selected;
    SetHeadText(m_EntryList.GetItemText(selected));
    FitHeadFont();
    UpdateTooltip();
    if (notify) {
        const ControlNotification note{0};
        NotifyParents(&note);
    }
}

void DropList::SetHeadText(const std::string& text)
{
    m_HeadText.SetText(text);
}

int32_t DropList::HeadTextWidth(const std::string& text) const
{
    const TextBlock& block = m_HeadText.GetBlock();
    if (block.GetFont().IsLoaded())
        return block.GetFont().GetTextWidth(text.c_str(), false);
    return MeasureTextWidth(text, block.GetFontHeight());
}

void DropList::FitHeadFont()
{
    const std::string& text = m_HeadText.GetText();
    const bool small =
        m_bUseSmallFont && m_HeadFont.GetTextWidth(text.c_str(), false) > m_HeadText.GetRect().width;
    const FontDesc wanted = small ? m_SmallFont.GetDesc() : m_HeadFont.GetDesc();
    Font& current = m_HeadText.GetTextBlock().GetFont();
    if (wanted.ToString() == current.GetDesc().ToString())
        return;
    current.Load(wanted);
    m_HeadText.UpdateLayout();
}

void DropList::UpdateTooltip()
{
    // The full text shows as the tooltip only when the head cuts it.
    const std::string& text = m_HeadText.GetText();
    m_Tooltip = HeadTextWidth(text) > m_HeadText.GetRect().width ? text : std::string();
}

bool DropList::OnEvent(const InputEvent& event)
{
    return AnswerTooltip(event, m_Tooltip);
}

int32_t DropList::HeadEdgeWidth() const
{
    return m_pStyle ? VerticalEdgeWidth(m_pStyle->m_pHeadFrame) : 0;
}

void DropList::OnResize(const Rect& rect)
{
    const int32_t m = HeadEdgeWidth();
    int32_t x = rect.x + rect.width - m;
    for (ImageButton* button : {&m_OpenButton, &m_NextButton, &m_PreviousButton}) {
        if (button->IsHidden())
            continue;
        const int32_t c = button->GetPreferredHeight();
        const int32_t d = button->GetPreferredWidth();
        int32_t e = 0, f = 0;
        if (c >= 1 && d > 0) {
            // Keeps the button's proportions at (at most) the head's height − 2.
            f = std::min(c, rect.height - 2);
            e = d * f / c;
        }
        button->SetRect(Rect{x - e, rect.y + (rect.height - f) / 2, e, f});
        x -= e;
    }
    const int32_t lineHeight = m_HeadFont.GetLineHeight();
    m_HeadText.SetRect(
        Rect{rect.x + m, rect.y + (rect.height - lineHeight) / 2, x - 2 * m - rect.x, lineHeight});
    FitHeadFont();
    UpdateTooltip();
    LayoutPopup();
}

void DropList::LayoutPopup()
{
    const Rect& r = GetRect();
    Rect screen;
    InsetRect(&screen, ScreenRect(*this), 5, 5);
    const FrameStyle* frame = m_pStyle ? m_pStyle->m_pPopupFrame : nullptr;
    const int32_t fx = frame && frame->GetVerticalEdge() ? VerticalEdgeWidth(frame) + 3 : 0;
    const int32_t fy = frame && frame->GetHorizontalEdge() ? HorizontalEdgeHeight(frame) + 3 : 0;
    const int32_t n = GetEntryCount();
    int32_t height = 0;
    int32_t top = r.y + r.height + 1;
    if (n >= 1) {
        const int32_t rowHeight = m_EntryList.GetContentHeight() / n;
        const int32_t wanted = std::min(n, DROPLIST_MAX_ROWS) * rowHeight + 2 * fy;
        const int32_t below = screen.y + screen.height - (r.y + r.height + 1);
        const int32_t above = r.y - screen.y - 1;
        if (below < DROPLIST_MIN_ROOM_BELOW) {
            height = std::min(above, wanted);
            top = r.y - height - 1;
        } else {
            height = std::min(below, wanted);
        }
    }
    const int32_t left = m_HeadText.GetRect().x - fx;
    const int32_t width = std::max(r.width, m_EntryList.GetPreferredWidth() + 2 * fx);
    const Rect popup = ClampRectInside(Rect{left, top, width, height}, screen);
    m_pPopup->SetRect(popup);
    m_EntryList.SetRect(Rect{popup.x + fx, popup.y + fy, std::max(popup.width - 2 * fx, 0),
                             std::max(popup.height - 2 * fy, 0)});
}

void DropList::Draw()
{
    if (m_pStyle && m_pStyle->m_pHeadFrame)
        m_pStyle->m_pHeadFrame->Draw(GetRect(), m_pStyle->m_HeadColours[GetState()]);
}

void DropList::DrawPopup() const
{
    if (!m_pStyle || !m_pStyle->m_pPopupFrame)
        return;
    static const float kShadow[4] = {0.0f, 0.0f, 0.0f, 0.2f};
    const Rect& r = m_pPopup->GetRect();
    m_pStyle->m_pPopupFrame->Draw(Rect{r.x + 3, r.y + 3, r.width - 3, r.height - 3}, kShadow);
    m_pStyle->m_pPopupFrame->Draw(Rect{r.x, r.y, r.width - 3, r.height - 3},
                                  m_pStyle->m_PopupColours[GetState()]);
}

void DropList::ShowPopup(bool hidden)
{
    PanelManager* manager = PanelManager::GetCurrent();
    if (!hidden) {
        LayoutPopup();
        if (manager)
            manager->SetPopup(m_pPopup.get(), this);
        // In front of everything, under the root panel.
        m_pPopup->SetPopup(true);
        m_pPopup->SetHidden(false);
        m_AppliedIndex = m_EntryList.GetLastSelectedIndex();
        return;
    }
    m_pPopup->SetHidden(true);
    // Clearing the manager's popup closes it through OnPopupClosed again.
    if (manager && manager->GetPopupOwner() == this && !m_bClosing) {
        m_bClosing = true;
        manager->SetPopup(nullptr, nullptr);
        m_bClosing = false;
    }
    m_AppliedIndex = -1;
}

void DropList::OnPopupClosed()
{
    ShowPopup(true);
}

void DropList::OnClick(int32_t /*x*/, int32_t /*y*/, bool /*isDouble*/)
{
    ShowPopup(IsOpen());
}

void DropList::ToggleWithSound()
{
    ShowPopup(IsOpen());
    PlayUIEvent(IsOpen() ? "UI_LIST_OPEN" : "UI_LIST_CLOSE");
}

bool DropList::OnNotify(Panel* sender, const void* data)
{
    const int32_t code = data ? *static_cast<const int32_t*>(data) : -1;
    const int32_t n = GetEntryCount();
    const int32_t s = GetSelectedIndex();
    if (sender == &m_EntryList) {
        if (code == LIST_NOTIFY_SELECTION)
            ApplySelection(true);
        else if (code == LIST_NOTIFY_BUTTON_UP)
            ShowPopup(true);
    } else if (code == CONTROL_NOTIFY_CLICKED) {
        if (sender == &m_OpenButton)
            ToggleWithSound();
        else if (sender == &m_PreviousButton && n > 0)
            Select(s == -1 || s == 0 ? n - 1 : s - 1, true);
        else if (sender == &m_NextButton && n > 0)
            Select(s == -1 || s == n - 1 ? 0 : s + 1, true);
    }
    // Every other notification stops here.
    return true;
}

int32_t DropList::GetPreferredWidth() const
{
    int32_t width = m_EntryList.GetPreferredWidth();
    for (const ImageButton* button : {&m_PreviousButton, &m_NextButton, &m_OpenButton})
        if (!button->IsHidden())
            width += button->GetPreferredWidth();
    if (m_pStyle && m_pStyle->m_pHeadFrame)
        width += 2 * VerticalEdgeWidth(m_pStyle->m_pHeadFrame);
    return width;
}

int32_t DropList::GetPreferredHeight() const
{
    const int32_t lineHeight = m_HeadFont.GetLineHeight();
    if (!m_pStyle || !m_pStyle->m_pHeadFrame)
        return lineHeight;
    const FrameStyle* frame = m_pStyle->m_pHeadFrame;
    int32_t content = lineHeight;
    for (const ImageButton* button : {&m_PreviousButton, &m_NextButton, &m_OpenButton})
        if (!button->IsHidden())
            content = std::max(content, button->GetPreferredHeight());
    const int32_t corner = frame->GetCorner() ? frame->GetCorner()->GetRect()[3] : 0;
    return std::max(2 * corner, content + 2 * HorizontalEdgeHeight(frame));
}
