/*
 * Shows the lobby to the host and to guests, and carries a player's ship choice from the buttons
 * to the server. Network messages fill the player list and unlock the ship button; that button
 * opens the species picker, the picker opens a design screen, and closing the design screen sends
 * the collected ships as one CNMUserShips. A non-null lobby host makes this the host's screen, and
 * that pointer is dropped just before the launch. A closed design screen is kept until a later
 * control event, since it may itself be reporting the close.
 */
#include "game/combat/session/CombatLobbyScreen.h"

#include "engine/core/LocalizedString.h"
#include "engine/core/Log.h"
#include "engine/render/DrawDevice.h"
#include "engine/ui/PanelManager.h"
#include "engine/ui/RectHelpers.h"
#include "game/combat/session/CombatLobbyHost.h"
#include "game/combat/session/CombatNetworkClient.h"
#include "game/combat/session/CombatNetworkMessages.h"
#include "game/combat/session/CombatSessionLinks.h"

#include <algorithm>
#include <cstdio>

DECLARE_LOCALIZED_STRING(s_LaunchGame, "COMBATLOBBY_LAUNCH_GAME");
DECLARE_LOCALIZED_STRING(s_CancelGame, "COMBATLOBBY_CANCEL_GAME");
DECLARE_LOCALIZED_STRING(s_LeaveGame, "COMBATLOBBY_LEAVE_GAME");
DECLARE_LOCALIZED_STRING(s_ShipSelect, "COMBATLOBBY_SHIP_SELECT");

void RegisterCombatLobbyLabels()
{
    RegisterLabelsDeclaredIn(__FILE__);
}

namespace {

void OnPickerResult(Dialog* /*dialog*/, int32_t result, void* userData)
{
    // Passes the screen's own picker as the sender, because OnPickerEvent turns down any other
    // panel.
    if (auto* screen = static_cast<CombatLobbyScreen*>(userData))
        screen->OnPickerEvent(&screen->GetSpeciesPicker(), result);
}

} // namespace

void CombatLobbyScreen::Background::Draw()
{
    // Draws nothing until a texture has loaded, so a failed load leaves an empty background.
    if (m_bLoaded)
        m_Sprite.Draw(GetRect(), nullptr, 0);
}

// A region of four zeros stands for the whole picture and is passed on as null.
bool CombatLobbyScreen::Background::Load(const std::string& texture, const int32_t region[4])
{
    const bool whole = region[0] == 0 && region[1] == 0 && region[2] == 0 && region[3] == 0;
    m_bLoaded = m_Sprite.Load(texture, whole ? nullptr : region);
    if (!m_bLoaded)
        LogWarningLevel(2, "CombatLobbyScreen: the background \"%s\" did not load.\n", texture.c_str());
    return m_bLoaded;
}

// A null host makes the guest's screen, with Leave in place of Launch and Cancel. The ship button
// starts disabled for both and waits for the server's CNMUserSelectsShips.
CombatLobbyScreen::CombatLobbyScreen(CombatNetworkClient& client, CombatLobbyHost* host)
    : m_Client(client), m_pHost(host), m_PlayerList("", kListFontHeight), m_LaunchButton(s_LaunchGame),
      m_CancelButton(s_CancelGame), m_LeaveButton(s_LeaveGame), m_ShipSelectButton(s_ShipSelect),
      m_Picker(nullptr)
{
    SetResizeNotify(true);
    m_Background.SetParent(this);
    m_PlayerList.SetParent(this);
    LCRButton* buttons[] = {&m_LaunchButton, &m_CancelButton, &m_LeaveButton, &m_ShipSelectButton};
    for (LCRButton* button : buttons)
        button->SetParent(this);
    m_LaunchButton.SetHidden(!host);
    m_CancelButton.SetHidden(!host);
    m_LeaveButton.SetHidden(host != nullptr);
    m_ShipSelectButton.SetEnabled(false);

    int32_t region[4] = {0, 0, 0, 0};
    const std::string texture = GetCombatSessionLinks().GetLobbyBackground(region);
    if (!texture.empty())
        m_Background.Load(texture, region);
    m_Background.SetHidden(texture.empty());

    m_Picker.SetResultCallback(OnPickerResult, this);
    GetCombatSessionLinks().OpenLobbyScreen(*this);
    // A width still 0 after OpenLobbyScreen means nothing has sized the screen, so it takes 1024
    // by 768 as its rectangle.
    if (GetRect().width == 0)
        SetRect(Rect{0, 0, 1024, 768});
}

CombatLobbyScreen::~CombatLobbyScreen()
{
    // Both design screens go first, while this screen is still whole: they were created with a
    // reference to it, and an open one has its panel parented here.
    m_pDesignScreen.reset();
    m_pClosedDesignScreen.reset();
    GetCombatSessionLinks().CloseLobbyScreen(*this);
    SetParent(nullptr);
}

void CombatLobbyScreen::OnResize(const Rect& rect)
{
    Layout(rect);
}

// Stacks the column from the bottom up, so top always holds the upper edge of the highest button
// placed. With bottom at 700, both buttons 30 high and a gap of 10, Cancel starts at 670 and
// Launch at 630. The player list and then the ship button go above that.
void CombatLobbyScreen::Layout(const Rect& rect)
{
    m_Background.SetRect(rect);
    const int32_t x0 = rect.x + (rect.width - kColumnWidth) / 2;
    const int32_t bottom = rect.y + rect.height - kBottomMargin;
    int32_t top = bottom;
    // The host's two buttons are shown from the start (the lobby host goes at launch).
    if (!m_CancelButton.IsHidden()) {
        const int32_t hc = m_CancelButton.GetPreferredHeight();
        const int32_t hl = m_LaunchButton.GetPreferredHeight();
        m_CancelButton.SetRect(Rect{x0, bottom - hc, kColumnWidth, hc});
        top = bottom - hc - kButtonGap - hl;
        m_LaunchButton.SetRect(Rect{x0, top, kColumnWidth, hl});
    } else {
        const int32_t hl = m_LeaveButton.GetPreferredHeight();
        top = bottom - hl;
        m_LeaveButton.SetRect(Rect{x0, top, kColumnWidth, hl});
    }
    m_PlayerList.SetRect(Rect{x0, top - kTextBoxHeight - kTextBoxGap, kColumnWidth, kTextBoxHeight});
    m_PlayerList.UpdateLayout();
    const int32_t hs = m_ShipSelectButton.GetPreferredHeight();
    m_ShipSelectButton.SetRect(
        Rect{x0, top - kTextBoxHeight - kTextBoxGap - kTextBoxGap - hs, kColumnWidth, hs});
    m_Picker.SetRect(CenterRectIn(m_Picker.GetRect(), rect));
    // An open design screen covers the whole rectangle, so it has to follow each resize too.
    if (m_pDesignScreen)
        m_pDesignScreen->GetPanel().SetRect(rect);
}

// Only clears the device; the background and the controls are child panels.
void CombatLobbyScreen::Draw()
{
    PanelManager* manager = PanelManager::GetCurrent();
    if (DrawDevice* device = manager ? manager->GetDrawDevice() : nullptr)
        device->Clear(nullptr, kClearFlags);
}

void CombatLobbyScreen::Update()
{
    if (m_pDesignScreen)
        m_pDesignScreen->Update();
}

// Rebuilds the whole text from m_Players, so it must run after every change to that list.
void CombatLobbyScreen::RefreshPlayerList()
{
    std::string text;
    for (const auto& [slot, name] : m_Players) {
        char line[256];
        snprintf(line, sizeof(line), "%s\n", name.c_str());
        text += line;
    }
    m_PlayerList.SetText(text);
    m_PlayerList.UpdateLayout();
}

bool CombatLobbyScreen::OnNetMessage(NetMessage* message)
{
    if (!message)
        return false;
    if (NetMessageAs<CNMUserSelectsShips>(message)) {
        m_ShipSelectButton.SetEnabled(true);
        return true;
    }
    if (const CNMPlayerJoined* joined = NetMessageAs<CNMPlayerJoined>(message)) {
        // A slot already listed keeps its first name.
        m_Players.emplace(joined->m_PlayerIndex, joined->m_Name);
        RefreshPlayerList();
        return true;
    }
    if (const CNMPlayerLeft* left = NetMessageAs<CNMPlayerLeft>(message)) {
        // Erasing a slot that is not listed, such as -1, changes nothing.
        m_Players.erase(left->m_PlayerIndex);
        RefreshPlayerList();
        return true;
    }
    return false;
}

bool CombatLobbyScreen::OnNotify(Panel* sender, const void* data)
{
    // A notification without data counts as code 0, which OnControl reads as a close when it comes
    // from the design screen's panel.
    const int32_t value = data ? static_cast<const ControlNotification*>(data)->m_Code : 0;
    OnControl(sender, value);
    return true;
}

void CombatLobbyScreen::OnControl(Panel* control, int32_t value)
{
    if (!control)
        return;
    // Deletes the closed design screen only when another control reports, because its own panel
    // could still be in the middle of the call that led here.
    if (m_pClosedDesignScreen && control != &m_pClosedDesignScreen->GetPanel())
        m_pClosedDesignScreen.reset();
    if (control == &m_LaunchButton) {
        if (!m_pHost || !m_LaunchButton.IsEnabled())
            return;
        m_LaunchButton.SetEnabled(false);
        // The launch deletes the lobby host.
        CombatLobbyHost* host = m_pHost;
        // Cleared before the call, so anything that reaches this screen during the launch finds no
        // pointer to the deleted host. The local copy serves for the one call.
        m_pHost = nullptr;
        if (!host->Launch())
            LogWarningLevel(2, "CombatLobbyScreen: the battle server did not launch.\n");
        return;
    }
    if (control == &m_CancelButton || control == &m_LeaveButton) {
        // The cast holds because the test above admits only the two LCRButton members. Disabling
        // the button marks the request as made.
        static_cast<LCRButton*>(control)->SetEnabled(false);
        GetCombatSessionLinks().RequestLeaveCombat();
        return;
    }
    if (control == &m_ShipSelectButton) {
        if (!m_ShipSelectButton.IsEnabled())
            return;
        // The layout comes first because the centring below uses the picker's size. In a screen of
        // 1024 by 768 at the origin, a picker of 400 by 300 is placed at 312, 234.
        m_Picker.Layout();
        const Rect& own = GetRect();
        const Rect& size = m_Picker.GetRect();
        m_Picker.Show(Rect{own.x + (own.width - size.width) / 2, own.y + (own.height - size.height) / 2,
                           size.width, size.height},
                      true, this);
        // Stays disabled while the picker is open; OnPickerEvent enables it again when the picker
        // is dismissed or no design screen can be made.
        m_ShipSelectButton.SetEnabled(false);
        return;
    }
    if (!m_pDesignScreen)
        return;
    if (control == m_pDesignScreen->GetAddShipControl()) {
        if (!m_pDesignScreen->GetCurrentDesign())
            return;
        ShipLaunchParams ship;
        ShipLaunchParams::FillFromDesign(m_pDesignScreen->GetCurrentDesign(), ship);
        m_Selection.push_back(std::move(ship));
        // The id is the ship's place in the list counted from 1, so the first ship added gets 1.
        // The host numbers the ships again when it accepts them.
        m_Selection.back().m_ShipId = static_cast<int32_t>(m_Selection.size());
        return;
    }
    // Code 0 from the design screen's own panel is its close, and that sends the ships added so
    // far, even if there are none.
    if (control == &m_pDesignScreen->GetPanel() && value == 0)
        SendSelection();
}

// Event 0 dismisses the picker without a choice and event 1 confirms one; other events are left
// unhandled.
bool CombatLobbyScreen::OnPickerEvent(Panel* sender, int32_t event)
{
    if (sender != &m_Picker)
        return false;
    if (event == 0) {
        m_ShipSelectButton.SetEnabled(true);
        return true;
    }
    if (event != 1)
        return false;
    // Kept in a member because SendSelection needs it later, when the design screen closes.
    m_ChosenSpecies = m_Picker.GetChosenSpecies();
    m_pDesignScreen = GetCombatSessionLinks().CreateLobbyDesignScreen(m_ChosenSpecies, *this);
    if (!m_pDesignScreen) {
        // No design screen to open: the species goes to the host with no
        // ships, and the player may pick again.
        SendSelection();
        m_ShipSelectButton.SetEnabled(true);
        return true;
    }
    m_pDesignScreen->GetPanel().SetParent(this);
    // Setting the rectangle again lays the design screen over the screen.
    SetRect(GetRect());
    m_pDesignScreen->Open();
    return true;
}

// Sends the species with the collected ships, then empties the list so that another choice starts
// from nothing. It also works with no design screen, as after a picker result that could not open
// one.
void CombatLobbyScreen::SendSelection()
{
    CNMUserShips ships;
    ships.m_Ships = m_Selection;
    ships.m_Species = m_ChosenSpecies;
    m_Client.SendToServer(ships);
    m_Selection.clear();
    // The design screen may be the panel reporting its close: it is taken
    // off the screen now and deleted with the next event.
    if (m_pDesignScreen) {
        m_pDesignScreen->GetPanel().SetHidden(true);
        m_pDesignScreen->GetPanel().SetParent(nullptr);
        // The move leaves m_pDesignScreen null, so Update, Layout and OnControl stop using the
        // closed screen at once although the object still exists.
        m_pClosedDesignScreen = std::move(m_pDesignScreen);
    }
}
