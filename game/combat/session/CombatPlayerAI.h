#pragma once
// The computer's control of a combat player: it hears its player's ship
// events and thinks at most once a second of battle time. Its squads and
// tactics join this class as they are built.
#include <cstdint>

class CombatPlayer;
class ShipBase;

class CombatPlayerAI {
public:
    explicit CombatPlayerAI(CombatPlayer& player) : m_Player(player) {}

    void Think() { ++m_ThinkCount; }
    void OnShipEvent(ShipBase* ship, int32_t event) {}
    // A ship the player's own AI let go of leaves its squad.
    bool ReleaseShip(ShipBase* ship) { return false; }

    CombatPlayer& GetPlayer() { return m_Player; }
    int32_t GetThinkCount() const { return m_ThinkCount; }

private:
    CombatPlayer& m_Player;
    int32_t m_ThinkCount = 0;
};
