/*
 * Lays out a chat log, an entry panel and a close button in one dialog frame and lets the user
 * drag that frame. Open picks the channel, shows the dialog if needed and focuses the entry;
 * OnClose gives the focus back and ends a drag. OnResize computes m_LogFrame, which Draw paints
 * behind the log, so layout has to run before drawing.
 */
#include "game/ui/diplomacy/ChatWindow.h"

#include "engine/core/LocalizedString.h"
#include "engine/ui/DialogManager.h"
#include "engine/ui/FrameStyle.h"
#include "engine/ui/InputEvent.h"
#include "engine/ui/PanelManager.h"
#include "engine/ui/UIMetrics.h"
#include "game/ui/controls/StockUIStyles.h"

#include <algorithm>

namespace {

DECLARE_LOCALIZED_STRING(s_CloseTooltip, "TOOLTIP_CHAT_CLOSE");

const float kBorderColour[4] = {0.8f, 0.8f, 0.8f, 1.0f};
const float kFillColour[4] = {0.0f, 0.1f, 0.4f, 0.7f};

} // namespace

void RegisterChatWindowLabels()
{
    // __FILE__ expands to this source's path, so the call must stay in the file that declares
    // s_CloseTooltip.
    RegisterLabelsDeclaredIn(__FILE__);
}

ChatWindow::ChatWindow(ChatEntryContext context)
{
    m_pEntry = std::make_unique<ChatEntryPanel>(std::move(context));
    if (AppearanceSet* style = GetPanelCloseButtonStyle())
        m_CloseButton.SetAppearance(style);
    m_CloseButton.SetTooltip(s_CloseTooltip);
    m_Log.SetParent(this);
    m_pEntry->SetParent(this);
    m_CloseButton.SetParent(this);
    // OnResize dereferences m_pEntry, so the first rectangle is set after the entry exists.
    SetRect(Rect{0, 0, kWidth, kHeight});
}

ChatWindow::~ChatWindow()
{
    SetChatLog(nullptr);
    // Members are destroyed before the Dialog base, so the children are detached while both sides
    // still exist.
    m_CloseButton.SetParent(nullptr);
    m_pEntry->SetParent(nullptr);
    m_Log.SetParent(nullptr);
}

bool ChatWindow::IsOpen() const
{
    const DialogManager* manager = GetDialogManager();
    return manager && manager->IsOpen(this) && !IsHidden();
}

void ChatWindow::Open(int32_t channel)
{
    m_pEntry->SelectChannel(channel);
    if (!IsOpen())
        Show(GetRect(), false);
    m_pEntry->FocusInput();
}

void ChatWindow::Close()
{
    // The call below is qualified because this class's own Close() hides the base overload.
    if (IsOpen())
        Dialog::Close(0);
}

void ChatWindow::SetContext(ChatEntryContext context)
{
    m_pEntry->SetContext(std::move(context));
    m_pEntry->Refresh();
    // The rectangle is unchanged, but the refreshed entry may want another height.
    OnResize(GetRect());
}

void ChatWindow::AddLine(const ChatLine& line)
{
    m_Log.AddColoredLine(line.m_Colour, line.m_Text);
}

void ChatWindow::OnShown()
{
    m_pEntry->FocusInput();
}

void ChatWindow::OnClose()
{
    m_pEntry->ReleaseInputFocus();
    m_bMoving = false;
}

void ChatWindow::Draw()
{
    GetThinBorderFillFrame(0).Draw(GetRect(), kFillColour);
    GetThinBorderFrame().Draw(GetRect(), kBorderColour);
    const float shade[4] = {0.0f, 0.0f, 0.0f, 0.3f};
    GetEditBackgroundFrame().Draw(m_LogFrame, shade);
}

bool ChatWindow::OnNotify(Panel* sender, const void* data)
{
    // The close button's click ends here: the application opens and closes the window.
    if (sender == &m_CloseButton)
        return true;
    return false;
}

void ChatWindow::OnResize(const Rect& rect)
{
    Rect inner = rect;
    GetThinBorderFrame().GetInnerRect(&inner, rect);
    const int32_t sep = GetPanelSeparation();
    const int32_t cw = m_CloseButton.GetPreferredWidth(), ch = m_CloseButton.GetPreferredHeight();
    m_CloseButton.SetRect(Rect{inner.x + inner.width - cw, inner.y, cw, ch});
    const int32_t eh = m_pEntry->GetPreferredHeight(inner.width);
    m_pEntry->SetRect(Rect{inner.x, inner.y + inner.height - eh, inner.width, eh});
    const int32_t top = inner.y + ch + sep;
    // For example, inner.y 4, inner.height 292, ch 16, sep 4 and eh 40 give top 24 and a height of
    // 4 + 292 - 40 - 4 - 24 = 228. The clamp keeps a very low window from giving a negative
    // height.
    m_LogFrame = Rect{inner.x, top, inner.width, std::max(0, inner.y + inner.height - eh - sep - top)};
    Rect logRect = m_LogFrame;
    GetEditBackgroundFrame().GetInnerRect(&logRect, m_LogFrame);
    m_Log.SetRect(logRect);
}

bool ChatWindow::OnMouseButton(const MouseButtonEventData& data)
{
    PanelManager* panels = PanelManager::GetCurrent();
    if (data.button != KEY_MOUSE_LEFT)
        return true;
    if (data.up == 1) {
        // A capture held by another panel is left alone.
        if (m_bMoving && panels && panels->GetCapture() == this)
            panels->ReleaseCapture();
        m_bMoving = false;
        return true;
    }
    m_bMoving = true;
    // Pressing at x 130 on a window at x 100 stores 30; a move to 150 then puts the window at 120.
    m_GrabX = data.x - GetRect().x;
    m_GrabY = data.y - GetRect().y;
    if (panels)
        panels->SetCapture(this);
    return true;
}

bool ChatWindow::OnMouseMove(const PointEventData& data, int32_t /*hoverCode*/)
{
    if (!m_bMoving)
        return false;
    const Rect& r = GetRect();
    SetRect(Rect{data.x - m_GrabX, data.y - m_GrabY, r.width, r.height});
    return true;
}
