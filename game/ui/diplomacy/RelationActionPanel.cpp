/*
 * Turns a relation and a pending invitation into a popup menu of diplomatic actions and carries
 * out the one clicked. SetRelation rebuilds the menu items from the current player and relation,
 * so SetPlayer has to come before it. A click on the arrow button opens the menu; a click in the
 * menu travels as a notification to the panel's OnNotify, which closes the menu and calls
 * DoAction. Invitations and withdrawals go straight to the client and rebuild the menu, while
 * leaving an alliance or breaking a pact waits for a dialog whose static callback makes the client
 * call.
 */
#include "game/ui/diplomacy/RelationActionPanel.h"

#include "engine/core/LocalizedString.h"
#include "engine/render/Font.h"
#include "engine/ui/Button.h"
#include "engine/ui/FrameStyle.h"
#include "engine/ui/GUIResources.h"
#include "engine/ui/MessageDialog.h"
#include "engine/ui/PanelManager.h"
#include "engine/ui/UIMetrics.h"
#include "game/defs/SpeechEvents.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/ui/controls/StockUIStyles.h"
#include "game/ui/screens/StrategyScreenTexts.h"

#include <algorithm>
#include <cstdio>

DECLARE_LOCALIZED_STRING(s_InviteAlliance, "ALLIANCEMAN_INVITE_ALLIANCE");
DECLARE_LOCALIZED_STRING(s_InviteNonAggression, "ALLIANCEMAN_INVITE_NONAGG");
DECLARE_LOCALIZED_STRING(s_BreakNonAggression, "ALLIANCEMAN_CANCEL_NONAGG");
DECLARE_LOCALIZED_STRING(s_WithdrawInvitation, "ALLIANCEMAN_CANCEL_INVITE");
DECLARE_LOCALIZED_STRING(s_ConfirmLeave, "ALLIANCEMAN_CONFIRMCANCELQUERY_ALLIANCE");
DECLARE_LOCALIZED_STRING(s_ConfirmBreak, "ALLIANCEMAN_CONFIRMCANCELQUERY_NONAGG");

namespace {

constexpr int32_t kMenuFontHeight = 15;
constexpr int32_t kSpeechNonAggressionBreak = 46;
constexpr int32_t kSpeechAllianceBreak = 47;
// Characters of the formatted confirmation text, without the terminator; snprintf cuts a longer
// text.
constexpr size_t kMaxText = 255;
const float kWhite[4] = {1, 1, 1, 1};

// Falls back to 16 pixels (15 + 1) when there are no GUI resources or the font reports no height,
// so the result is always positive.
int32_t MenuLineHeight()
{
    const GUIResources* resources = GUIResources::Get();
    const int32_t height = resources ? resources->GetDefaultFont().GetLineHeight() : 0;
    return height > 0 ? height : kMenuFontHeight + 1;
}

Panel* RootPanel()
{
    PanelManager* manager = PanelManager::GetCurrent();
    return manager ? manager->GetRootPanel() : nullptr;
}

// Keeps the dialog's size and changes only its position; without a root panel the dialog stays
// where it is. In a root 1000 wide at x 0, a dialog 400 wide lands at x 300.
void CentreInRoot(Panel& dialog)
{
    if (Panel* root = RootPanel()) {
        const Rect& bounds = root->GetRect();
        const Rect& rect = dialog.GetRect();
        dialog.SetRect(Rect{bounds.x + (bounds.width - rect.width) / 2,
                            bounds.y + (bounds.height - rect.height) / 2, rect.width, rect.height});
    }
}

} // namespace

// --- RelationActionMenu ---

RelationActionMenu::RelationActionMenu() : m_LineHeight(MenuLineHeight())
{
}

// The width is measured here so that OpenMenu can size the popup before it is shown. The item
// starts with an empty rectangle, which the OnResize call fills in.
void RelationActionMenu::AddItem(const std::string& text, int32_t id)
{
    m_Items.push_back({text, id, Rect{0, 0, 0, 0}});
    m_WidestText = std::max(m_WidestText, MeasureTextWidth(text, kMenuFontHeight));
    OnResize(GetRect());
}

// The highlight must go with the items: m_Highlighted is an index into them and would otherwise
// point at a removed or different item.
void RelationActionMenu::Clear()
{
    m_Items.clear();
    m_Highlight = Rect{0, 0, 0, 0};
    m_Highlighted = -1;
    m_WidestText = 0;
}

// Stacks the items from the top of the area inside the border, one line height each; with a line
// height of 16, item 2 starts 32 pixels below the inner top.
void RelationActionMenu::OnResize(const Rect& rect)
{
    Rect inner;
    GetThinBorderFrame().GetInnerRect(&inner, rect);
    for (size_t i = 0; i < m_Items.size(); ++i)
        m_Items[i].m_Rect =
            Rect{inner.x, inner.y + static_cast<int32_t>(i) * m_LineHeight, inner.width, m_LineHeight};
}

bool RelationActionMenu::OnMouseMove(const PointEventData& data, int32_t hoverCode)
{
    // Hover codes other than 0 and 1 drop the highlight, so a later button release picks nothing.
    if (hoverCode != 0 && hoverCode != 1) {
        m_Highlighted = -1;
        m_Highlight = Rect{0, 0, 0, 0};
        return true;
    }
    const Rect& rect = GetRect();
    const int32_t count = GetItemCount();
    if (count == 0) {
        m_Highlighted = -1;
        m_Highlight = Rect{0, 0, 0, 0};
    } else if (count == 1) {
        // A single item takes the whole menu, border included.
        m_Highlighted = 0;
        m_Highlight = rect;
    } else {
        const Rect& first = m_Items.front().m_Rect;
        const Rect& last = m_Items.back().m_Rect;
        // The first and last items also own the border next to them, so there is no dead strip at
        // the edges. With three items of height 16 starting at y 100, y up to 116 picks item 0, y
        // from 132 picks item 2, and y 120 gives (120 - 100) / 16 = 1.
        if (data.y <= first.y + first.height) {
            m_Highlighted = 0;
            m_Highlight = Rect{rect.x, rect.y, rect.width, first.y + first.height - rect.y};
        } else if (data.y >= last.y) {
            m_Highlighted = count - 1;
            m_Highlight = Rect{rect.x, last.y, rect.width, rect.y + rect.height - last.y};
        } else {
            m_Highlighted = std::clamp((data.y - first.y) / std::max(1, m_LineHeight), 0, count - 1);
            m_Highlight = m_Items[m_Highlighted].m_Rect;
        }
    }
    return true;
}

bool RelationActionMenu::OnMouseButton(const MouseButtonEventData& data)
{
    // Acts on the release of the left button and picks whatever OnMouseMove highlighted last; the
    // event's own position is not looked at.
    if (data.button != KEY_MOUSE_LEFT || data.up != 1)
        return false;
    if (m_Highlighted >= 0 && m_Highlighted < GetItemCount()) {
        // The id is copied into a local notification because handling it can end in SetRelation,
        // which clears m_Items while this call is still running.
        const RelationMenuNotification note{0, m_Highlighted, m_Items[m_Highlighted].m_Id};
        NotifyParents(&note);
    }
    return true;
}

void RelationActionMenu::Draw()
{
    const Rect& rect = GetRect();
    // Painted back to front: fill, highlight, border, texts. A highlight reaching over the edge
    // therefore stays under the border line.
    GetThinBorderFillFrame(0).Draw(rect, g_PopupFillColor);
    if (m_Highlight.height > 0)
        GetThinBorderFillFrame(1).Draw(m_Highlight, g_PopupHighlightColor);
    GetThinBorderFrame().Draw(rect, g_PopupBorderColor);
    if (const GUIResources* resources = GUIResources::Get())
        for (const Item& item : m_Items)
            resources->GetDefaultFont().DrawText(item.m_Text.c_str(), item.m_Rect, nullptr, kWhite, false);
}

// --- RelationActionPanel ---

RelationActionPanel::RelationActionPanel(StrategyClient& client) : m_Client(client)
{
    m_Text.SetParent(this);
    m_ActionButton.SetAppearance(GetRightArrowButtonStyle());
    m_ActionButton.SetParent(this);
    m_Menu.SetParent(this);
    m_Menu.SetHidden(true);
    // No player is set yet, so this yields an empty menu and a hidden arrow button.
    SetRelation(0, 0);
}

RelationActionPanel::~RelationActionPanel()
{
    // The menu is a member and dies with the panel, so the manager must not keep it as its popup.
    if (PanelManager* manager = PanelManager::GetCurrent(); manager && manager->GetPopup() == &m_Menu)
        manager->SetPopup(nullptr, nullptr);
}

// Rebuilds the menu from scratch. For a reachable player who may be declared to, (0, 0) offers
// both invitations, (0, 2) the non-aggression invitation and the withdrawal, and (1, 1) the
// alliance invitation and breaking the pact. (2, 2) offers nothing.
void RelationActionPanel::SetRelation(int32_t current, int32_t pending)
{
    m_Current = current;
    m_Pending = pending;
    m_Menu.Clear();
    m_Menu.OnResize(m_Menu.GetRect());
    // Invitations only towards a player the local player may declare to and
    // can talk to: the declaration reaches nobody otherwise.
    const StrategyPlayer* local = m_Client.GetLocalPlayer();
    const bool reachable = m_pPlayer && local && local->CanCommunicateWith(m_pPlayer);
    if (current != 2 && pending != 2 && reachable && m_Client.CanDeclare(m_pPlayer, 2))
        m_Menu.AddItem(s_InviteAlliance, ACTION_INVITE_ALLIANCE);
    if (current == 0) {
        if (pending != 1 && reachable && m_Client.CanDeclare(m_pPlayer, 1))
            m_Menu.AddItem(s_InviteNonAggression, ACTION_INVITE_NONAGGRESSION);
    } else if (current == 1) {
        m_Menu.AddItem(s_BreakNonAggression, ACTION_BREAK_NONAGGRESSION);
    }
    // A pending value equal to the current relation means no open invitation, and 0 is never one,
    // so neither can be withdrawn.
    if (pending != current && pending > 0)
        m_Menu.AddItem(s_WithdrawInvitation, ACTION_WITHDRAW_INVITATION);
    // An empty menu is never reachable by click, as its button disappears.
    m_ActionButton.SetHidden(m_Menu.GetItemCount() == 0);
    m_Text.SetText(std::string());
}

std::unique_ptr<MessageDialog> RelationActionPanel::MakeConfirmation(const std::string& title,
                                                                     const std::string& text)
{
    MessageDialogDesc desc;
    std::copy(g_AlliancemanBorderColor, g_AlliancemanBorderColor + 4, desc.m_BorderColor);
    std::copy(g_AlliancemanFillColor, g_AlliancemanFillColor + 4, desc.m_FillColor);
    desc.m_Title = title;
    desc.m_Text = text;
    desc.m_bTwoButtons = true;
    auto dialog = std::make_unique<MessageDialog>(desc);
    return dialog;
}

void RelationActionPanel::DoAction(int32_t action)
{
    switch (action) {
    case ACTION_INVITE_ALLIANCE:
        // Only an invitation that left is pending; a refused one is not offered to withdraw.
        if (m_Client.SendAllianceInvite(m_pPlayer, 2))
            SetRelation(m_Current, 2);
        return;
    case ACTION_INVITE_NONAGGRESSION:
        if (m_Client.SendAllianceInvite(m_pPlayer, 1))
            SetRelation(m_Current, 1);
        return;
    case ACTION_LEAVE_ALLIANCE: {
        // The question goes into the title and the text stays empty; the pact dialog below does
        // the reverse.
        m_pLeaveDialog = MakeConfirmation(s_ConfirmLeave, std::string());
        m_pLeaveDialog->SetCallback(OnLeaveConfirmed, this);
        Panel* root = RootPanel();
        m_pLeaveDialog->Show(m_pLeaveDialog->GetRect(), true, root);
        CentreInRoot(*m_pLeaveDialog);
        return;
    }
    case ACTION_BREAK_NONAGGRESSION: {
        char text[kMaxText + 1] = {};
        snprintf(text, sizeof(text), s_ConfirmBreak, m_pPlayer ? m_pPlayer->m_Name.c_str() : "");
        m_pBreakDialog = MakeConfirmation(std::string(), text);
        // The player is remembered separately, since SetPlayer may change m_pPlayer before the
        // dialog is answered.
        m_pBreakPlayer = m_pPlayer;
        m_pBreakDialog->SetCallback(OnBreakPactConfirmed, this);
        m_pBreakDialog->Show(m_pBreakDialog->GetRect(), true, RootPanel());
        CentreInRoot(*m_pBreakDialog);
        return;
    }
    case ACTION_WITHDRAW_INVITATION:
        m_Client.CancelAllianceInvite(m_pPlayer);
        // Making pending equal to current marks the invitation as gone and removes its withdrawal
        // entry.
        SetRelation(m_Current, m_Current);
        return;
    default:
        return;
    }
}

void RelationActionPanel::OnLeaveConfirmed(Dialog* dialog, int32_t result, void* data)
{
    auto* panel = static_cast<RelationActionPanel*>(data);
    // Only the dialog the panel currently holds is obeyed; an answer from any other is ignored.
    if (!panel || dialog != panel->m_pLeaveDialog.get())
        return;
    // Result 1 is the confirmation; any other result only retires the dialog. The stored relation
    // does not change here, but with the next SetRelation.
    if (result == 1) {
        StrategyClient::PlaySpeech(&panel->m_Client, kSpeechAllianceBreak);
        panel->m_Client.LeaveAlliance();
    }
    // Deleted by its owner after its close is over.
    panel->m_pRetired = std::move(panel->m_pLeaveDialog);
}

void RelationActionPanel::OnBreakPactConfirmed(Dialog* dialog, int32_t result, void* data)
{
    auto* panel = static_cast<RelationActionPanel*>(data);
    if (!panel || dialog != panel->m_pBreakDialog.get())
        return;
    if (result == 1 && panel->m_pBreakPlayer) {
        StrategyClient::PlaySpeech(&panel->m_Client, kSpeechNonAggressionBreak);
        panel->m_Client.BreakNonAggression(panel->m_pBreakPlayer);
    }
    panel->m_pBreakPlayer = nullptr;
    // Moving instead of resetting keeps the dialog alive while this callback runs on its behalf.
    // The pointer left behind is null, and a dialog retired earlier is deleted now.
    panel->m_pRetired = std::move(panel->m_pBreakDialog);
}

void RelationActionPanel::OpenMenu()
{
    PanelManager* manager = PanelManager::GetCurrent();
    if (manager)
        manager->SetPopup(&m_Menu, &m_ActionButton);
    m_Menu.SetHidden(false);
    m_Menu.SetPopup(true);
    const FrameStyle& frame = GetThinBorderFrame();
    const int32_t width = frame.OuterWidth(m_Menu.GetWidestText());
    const int32_t height = frame.OuterHeight(m_Menu.GetLineHeight() * m_Menu.GetItemCount());
    const Rect& own = GetRect();
    const Rect& button = m_ActionButton.GetRect();
    const int32_t gap = GetPanelSeparation();
    // Opens to the right of the panel, raised by half the frame's total border height so that the
    // first line sits about level with the panel's top.
    Rect rect{own.x + own.width, own.y - frame.OuterHeight(0) / 2, width, height};
    if (Panel* root = RootPanel()) {
        const Rect& bounds = root->GetRect();
        // If it would cross the root's right edge, the menu moves inside it and below the button,
        // so as not to cover it. With a right edge at 1000, a width of 150 and a gap of 5, x
        // becomes 845.
        if (rect.x + rect.width > bounds.x + bounds.width) {
            rect.x = bounds.x + bounds.width - width - gap;
            rect.y = button.y + button.height + gap;
        }
        // Checked after the horizontal correction, because that may have moved the menu down; a
        // menu too low goes above the button.
        if (rect.y + rect.height > bounds.y + bounds.height)
            rect.y = button.y - height - gap;
    }
    m_Menu.SetRect(rect);
}

void RelationActionPanel::CloseMenu()
{
    if (PanelManager* manager = PanelManager::GetCurrent(); manager && manager->GetPopup() == &m_Menu)
        manager->SetPopup(nullptr, nullptr);
    m_Menu.SetHidden(true);
}

bool RelationActionPanel::OnNotify(Panel* sender, const void* data)
{
    if (sender == &m_Menu && data) {
        const auto* note = static_cast<const RelationMenuNotification*>(data);
        if (note->m_Code == 0) {
            // Closed before the action runs, since the action may rebuild the menu or show a
            // dialog.
            CloseMenu();
            DoAction(note->m_Id);
        }
        return true;
    }
    if (sender == &m_ActionButton && data && static_cast<const ControlNotification*>(data)->m_Code == 0) {
        if (m_Menu.IsHidden())
            OpenMenu();
        else
            CloseMenu();
        return true;
    }
    return true;
}

void RelationActionPanel::OnResize(const Rect& rect)
{
    // A layout pass is where a retired dialog is finally released, if no newer one has replaced
    // it.
    m_pRetired.reset();
    const int32_t width = m_ActionButton.GetPreferredWidth();
    const int32_t height = m_ActionButton.GetPreferredHeight();
    const Rect button{rect.x + rect.width - width, rect.y + (rect.height - height) / 2, width, height};
    m_ActionButton.SetRect(button);
    // The text gets what is left of the button minus the gap, never a negative width on a narrow
    // panel.
    m_Text.SetRect(Rect{rect.x, rect.y, std::max(0, button.x - GetPanelSeparation() - rect.x), rect.height});
    for (MessageDialog* dialog : {m_pLeaveDialog.get(), m_pBreakDialog.get()})
        if (dialog)
            CentreInRoot(*dialog);
}

void RegisterRelationActionPanelLabels()
{
    // __FILE__ names this source file, so the call has to stay in the same file as the label
    // declarations above.
    RegisterLabelsDeclaredIn(__FILE__);
}
