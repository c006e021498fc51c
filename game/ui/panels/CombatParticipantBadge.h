#pragma once
// One side of an encounter on the combat setup card: a card-shaped button
// with the side's name, avatar, picture and relation colour, and below them
// what the local player's sensors know of that side's ships (a summary by
// kind of ship, or a text when none are seen or the sensors are jammed).
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/LCRButton.h"
#include "engine/ui/TextBox.h"
#include "game/ui/controls/ShipSummaryTable.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ClientIconSet;
class StarFleet;
class StrategyPlayer;
class TurnEncounter;

class CombatParticipantBadge : public Button {
public:
    // Sensor states of a side's fleets.
    enum SensorState : int32_t {
        SENSORS_NONE = 0,
        SENSORS_JAMMED = 1,
        SENSORS_PARTIAL = 2,
        SENSORS_FULL = 3
    };

    // seesAllByShips: the local player has a ship there that sees everything;
    // seesAllByEntry: the local player's entry says it sees everything.
    CombatParticipantBadge(const StrategyPlayer* localPlayer, bool seesAllByShips, bool seesAllByEntry);
    ~CombatParticipantBadge() override;

    // A badge for the local player's view of the encounter.
    static std::unique_ptr<CombatParticipantBadge> Create(const StrategyPlayer* localPlayer,
                                                          const TurnEncounter& encounter);

    void SetPlayer(const StrategyPlayer* player) { m_pPlayer = player; }
    const StrategyPlayer* GetPlayer() const { return m_pPlayer; }
    void SetName(const std::string& name);
    // A missing or empty element leaves no avatar.
    void SetAvatar(const std::string& element);
    void SetImage(const std::string& element);
    void SetColour(const float colour[4]);
    const float* GetColour() const { return m_Colour; }
    void SetIcons(const ClientIconSet* icons) { m_Summary.GetTable().SetIcons(icons); }
    void ShowOptionsButton(bool shown);
    // Fills the ship view from the side's fleets.
    void SetFleets(const std::vector<StarFleet*>& fleets, bool ownSide);
    // FleetActionState of the fleets for the local player and this side.
    int32_t GetSensorState(const std::vector<StarFleet*>& fleets) const;

    bool DrawsBorder() const;
    bool HasAvatar() const { return !m_Avatar.IsEmpty(); }
    TitledShipSummary& GetSummary() { return m_Summary; }
    TextBox& GetStatus() { return m_Status; }
    TextBox& GetNameBox() { return m_Name; }
    bool SeesAllByShips() const { return m_bSeesAllByShips; }
    bool SeesAllByEntry() const { return m_bSeesAllByEntry; }

    using Button::GetPreferredHeight;
    int32_t GetPreferredWidth() const override;
    int32_t GetPreferredHeight() const override;
    void DrawAlpha(float alpha) override;
    bool OnNotify(Panel* sender, const void* data) override;
    void OnResize(const Rect& rect) override;

private:
    const StrategyPlayer* m_pLocalPlayer = nullptr;
    const StrategyPlayer* m_pPlayer = nullptr;
    bool m_bSeesAllByShips = false;
    bool m_bSeesAllByEntry = false;
    Sprite m_Background, m_Border, m_Avatar, m_AvatarOverlay, m_Image;
    float m_Colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    Rect m_AvatarRect{0, 0, 0, 0};
    Rect m_ImageRect{0, 0, 0, 0};
    TextBox m_Name;
    TitledShipSummary m_Summary;
    TextBox m_Status;
    LCRButton m_Options;
};
