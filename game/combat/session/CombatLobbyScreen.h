#pragma once
// The battle's launch screen on every machine of a skirmish: one centred
// column over the lobby's background, from the bottom up "Cancel Game" and
// "Launch Game" on the hosting machine or "Leave Game" on a joined one, the
// text box of the players who joined (in slot order) and "Ship Select",
// enabled once the host lets this machine choose its ships. A chosen species
// opens the ship design screen over the whole screen; each ship added there
// joins the local selection, which goes to the host when the design screen
// closes. While the game has no design screen the species alone goes to the
// host and "Ship Select" stays enabled.
//
// The battle client owns the screen as its handler of the lobby's messages,
// from its start until the battle loads.
#include "engine/net/SyncClient.h"
#include "engine/render/Sprite.h"
#include "engine/ui/LCRButton.h"
#include "engine/ui/Panel.h"
#include "engine/ui/TextBox.h"
#include "game/combat/session/SpeciesPicker.h"
#include "game/strategy/model/ShipLaunchParams.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CombatLobbyHost;
class CombatNetworkClient;
class ILobbyDesignScreen;

// Registers the lobby's texts (the library's label registration calls it).
void RegisterCombatLobbyLabels();

class CombatLobbyScreen : public Panel, public SyncMessageHandler {
public:
    // The lobby's background picture, stretched over its rectangle.
    class Background : public Panel {
    public:
        Background() { SetMouseTransparent(true); }
        void Draw() override;
        bool Load(const std::string& texture, const int32_t region[4]);
        const Sprite& GetSprite() const { return m_Sprite; }

    private:
        Sprite m_Sprite;
        bool m_bLoaded = false;
    };

    static constexpr int32_t kListFontHeight = 20;
    static constexpr int32_t kMargin = 24;

    // host: the lobby host on the hosting machine, else null.
    CombatLobbyScreen(CombatNetworkClient& client, CombatLobbyHost* host);
    ~CombatLobbyScreen() override;

    // SyncMessageHandler: the lobby's messages; false for any other.
    bool HandleMessage(NetMessage* message) override { return OnNetMessage(message); }
    bool OnNetMessage(NetMessage* message);

    // Column layout: the buttons and the text box are this wide, centred.
    static constexpr int32_t kColumnWidth = 200;
    static constexpr int32_t kBottomMargin = 50;
    static constexpr int32_t kButtonGap = 8;
    static constexpr int32_t kTextBoxHeight = 100;
    static constexpr int32_t kTextBoxGap = 16;
    // Clear colour, depth and stencil.
    static constexpr uint32_t kClearFlags = 7;

    // Control events of the screen's buttons and of the design screen.
    void OnControl(Panel* control, int32_t value);
    // Events of child controls; only the species picker's do anything: 0
    // (its cancel) enables "Ship Select" again, 1 (a species) opens the
    // design screen for it over the whole screen. False for anything else.
    bool OnPickerEvent(Panel* sender, int32_t event);
    // The per-frame step: the design screen's, while it is open.
    void Update();

    bool OnNotify(Panel* sender, const void* data) override;
    void OnResize(const Rect& rect) override;
    // Clears the surface, then draws the background over the screen.
    void Draw() override;
    // The screen covers its parent (the root panel) whatever its size.
    void OnParentResize(const Rect& parentRect) override { SetRect(parentRect); }

    bool IsHost() const { return m_pHost != nullptr; }
    LCRButton& GetLaunchButton() { return m_LaunchButton; }
    LCRButton& GetCancelButton() { return m_CancelButton; }
    LCRButton& GetLeaveButton() { return m_LeaveButton; }
    LCRButton& GetShipSelectButton() { return m_ShipSelectButton; }
    SpeciesPicker& GetSpeciesPicker() { return m_Picker; }
    const TextBox& GetPlayerList() const { return m_PlayerList; }
    const Background& GetBackground() const { return m_Background; }
    const std::map<int32_t, std::string>& GetPlayers() const { return m_Players; }
    int32_t GetChosenSpecies() const { return m_ChosenSpecies; }
    const std::vector<ShipLaunchParams>& GetSelection() const { return m_Selection; }
    ILobbyDesignScreen* GetDesignScreen() const { return m_pDesignScreen.get(); }

    // Places the children inside the rectangle (the screen's own).
    void Layout(const Rect& rect);

private:
    void RefreshPlayerList();
    // Sends the local selection for the chosen species to the host, clears it
    // and closes the design screen.
    void SendSelection();

    CombatNetworkClient& m_Client;
    CombatLobbyHost* m_pHost = nullptr;
    std::map<int32_t, std::string> m_Players;
    Background m_Background;
    TextBox m_PlayerList;
    LCRButton m_LaunchButton;
    LCRButton m_CancelButton;
    LCRButton m_LeaveButton;
    LCRButton m_ShipSelectButton;
    SpeciesPicker m_Picker;
    std::unique_ptr<ILobbyDesignScreen> m_pDesignScreen;
    std::unique_ptr<ILobbyDesignScreen> m_pClosedDesignScreen;
    int32_t m_ChosenSpecies = -1;
    std::vector<ShipLaunchParams> m_Selection;
};
