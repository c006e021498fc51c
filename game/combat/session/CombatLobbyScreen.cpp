#include "game/combat/session/CombatLobbyScreen.h"

#include "engine/core/LocalizedString.h"
#include "engine/core/Log.h"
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
    if (auto* screen = static_cast<CombatLobbyScreen*>(userData))
        screen->OnSpeciesChosen(result);
}

} // namespace

void CombatLobbyScreen::Background::Draw()
{
    if (m_bLoaded)
        m_Sprite.Draw(GetRect(), nullptr, 0);
}

bool CombatLobbyScreen::Background::Load(const std::string& texture, const int32_t region[4])
{
    const bool whole = region[0] == 0 && region[1] == 0 && region[2] == 0 && region[3] == 0;
    m_bLoaded = m_Sprite.Load(texture, whole ? nullptr : region);
    if (!m_bLoaded)
        LogWarningLevel(2, "CombatLobbyScreen: the background \"%s\" did not load.\n", texture.c_str());
    return m_bLoaded;
}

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
    if (GetRect().width == 0)
        SetRect(Rect{0, 0, 1024, 768});
}

CombatLobbyScreen::~CombatLobbyScreen()
{
    m_pDesignScreen.reset();
    m_pClosedDesignScreen.reset();
    GetCombatSessionLinks().CloseLobbyScreen(*this);
    SetParent(nullptr);
}

void CombatLobbyScreen::OnResize(const Rect& /*rect*/)
{
    Layout();
}

void CombatLobbyScreen::Layout()
{
    const Rect& rect = GetRect();
    m_Background.SetRect(rect);
    const int32_t buttonHeight = std::max(m_LaunchButton.GetPreferredHeight(), 1);
    const int32_t buttonWidth =
        std::max({m_LaunchButton.GetPreferredWidth(), m_CancelButton.GetPreferredWidth(),
                  m_LeaveButton.GetPreferredWidth(), m_ShipSelectButton.GetPreferredWidth(), 160});
    const int32_t row = rect.y + rect.height - kMargin - buttonHeight;
    const int32_t right = rect.x + rect.width - kMargin;
    // The host's two buttons, or the joined machine's one, at the right.
    m_CancelButton.SetRect(Rect{right - buttonWidth, row, buttonWidth, buttonHeight});
    m_LaunchButton.SetRect(Rect{right - 2 * buttonWidth - kMargin / 2, row, buttonWidth, buttonHeight});
    m_LeaveButton.SetRect(Rect{right - buttonWidth, row, buttonWidth, buttonHeight});
    m_ShipSelectButton.SetRect(Rect{rect.x + kMargin, row, buttonWidth, buttonHeight});
    const int32_t listWidth = std::max(rect.width / 3, 1);
    m_PlayerList.SetRect(
        Rect{rect.x + kMargin, rect.y + kMargin, listWidth, std::max(row - rect.y - 2 * kMargin, 1)});
    m_PlayerList.UpdateLayout();
}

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
        m_Players.erase(left->m_PlayerIndex);
        RefreshPlayerList();
        return true;
    }
    return false;
}

bool CombatLobbyScreen::OnNotify(Panel* sender, const void* data)
{
    const int32_t value = data ? static_cast<const ControlNotification*>(data)->m_Code : 0;
    OnControl(sender, value);
    return true;
}

void CombatLobbyScreen::OnControl(Panel* control, int32_t value)
{
    if (!control)
        return;
    if (m_pClosedDesignScreen && control != &m_pClosedDesignScreen->GetPanel())
        m_pClosedDesignScreen.reset();
    if (control == &m_LaunchButton) {
        if (!m_pHost || !m_LaunchButton.IsEnabled())
            return;
        m_LaunchButton.SetEnabled(false);
        // The launch deletes the lobby host.
        CombatLobbyHost* host = m_pHost;
        m_pHost = nullptr;
        if (!host->Launch())
            LogWarningLevel(2, "CombatLobbyScreen: the battle server did not launch.\n");
        return;
    }
    if (control == &m_CancelButton || control == &m_LeaveButton) {
        static_cast<LCRButton*>(control)->SetEnabled(false);
        GetCombatSessionLinks().RequestLeaveCombat();
        return;
    }
    if (control == &m_ShipSelectButton) {
        if (!m_ShipSelectButton.IsEnabled())
            return;
        m_Picker.Layout();
        const Rect& own = GetRect();
        const Rect& size = m_Picker.GetRect();
        m_Picker.Show(Rect{own.x + (own.width - size.width) / 2, own.y + (own.height - size.height) / 2,
                           size.width, size.height},
                      true, this);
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
        m_Selection.back().m_ShipId = static_cast<int32_t>(m_Selection.size());
        return;
    }
    if (control == &m_pDesignScreen->GetPanel() && value == 0)
        SendSelection();
}

void CombatLobbyScreen::OnSpeciesChosen(int32_t result)
{
    if (result != 1) {
        m_ShipSelectButton.SetEnabled(true);
        return;
    }
    m_ChosenSpecies = m_Picker.GetChosenSpecies();
    m_pDesignScreen = GetCombatSessionLinks().CreateLobbyDesignScreen(m_ChosenSpecies, *this);
    // Without a design screen the species goes to the host with no ships.
    if (!m_pDesignScreen)
        SendSelection();
}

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
        m_pClosedDesignScreen = std::move(m_pDesignScreen);
    }
}
