#pragma once
// The ship design screen as the stand-alone battle's lobby opens it: the
// design screen without a game for the chosen species. Its add button hands
// the composed design to the lobby; its exit asks the lobby to close it.
#include "game/combat/session/CombatSessionLinks.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/ui/screens/DesignScreen.h"

class LobbyDesignScreen : public ILobbyDesignScreen {
public:
    explicit LobbyDesignScreen(int32_t species);
    ~LobbyDesignScreen() override;

    Panel& GetPanel() override { return m_Screen; }
    const Panel* GetAddShipControl() const override;
    // The composition as it stands, built afresh at each call.
    const ShipDesign* GetCurrentDesign() const override;
    void Open() override;
    void Update() override { m_Screen.Update(); }

    DesignScreen& GetScreen() { return m_Screen; }

private:
    DesignScreen m_Screen;
    mutable ShipDesign m_Design;
};
