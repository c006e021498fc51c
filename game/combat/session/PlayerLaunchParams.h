#pragma once
// The launch record of one player of a battle: who it is, how it enters, its
// combat technologies, colour, gate traffic and planet. An element of the
// battle's launch record (CombatLaunchParams), sent to every machine and
// copied into the combat player's options when the battle sets its players up.
//
// Positional stream form, no labels. A record that arrives cut fails the
// stream; the reader of the whole launch record keeps nothing of it then.
#include "engine/core/ISerializable.h"
#include "game/defs/PlanetClientContext.h"
#include "game/defs/PlayerColor.h"
#include "game/strategy/model/CombatTechVars.h"
#include "game/strategy/model/FleetTemplate.h"

#include <climits>
#include <cstdint>
#include <string>

class PlayerLaunchParams : public ISerializable {
public:
    // Roles of a player in battle.
    static constexpr int32_t kRoleAttacker = 0;
    static constexpr int32_t kRoleDefender = 1;
    static constexpr int32_t kRoleObserver = 2;

    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);
    // Field by field (the colour by its code).
    bool operator==(const PlayerLaunchParams& other) const;

    std::string m_Name;           // for log lines
    int32_t m_PlayerId = 0;       // the strategy player's id (a skirmish: the slot)
    int32_t m_Role = 0;           // kRoleAttacker, kRoleDefender, kRoleObserver
    int32_t m_Species = 0;        // species index 0-5
    float m_ApproachAngle = 0.0f; // radians: where the player's ships come from
    FleetTemplate m_TacticalPoints;
    CombatTechMask m_TechMask;
    PlayerColor m_Color;
    std::string m_BadgeName;
    int32_t m_GateTraffic = 0;
    int32_t m_Limit = INT_MAX; // gate traffic limit
    int32_t m_PlagueMask = 0;  // one bit per plague kind
    bool m_bAI = false;
    int32_t m_AIKind = 0; // 1-5: the computer player's tactic; 0 none
    bool m_bNPC = false;  // the encounter actor
    // A rebel computer player: its boarding pods find no target and its
    // landers take no prisoners.
    bool m_bRebel = false;
    bool m_bAltArrival = false;
    bool m_bStartHoldFire = false;
    bool m_bHasPlanet = false; // m_PlanetContext is present
    PlanetClientContext m_PlanetContext;
    float m_Factor = 1.0f; // carried for the strategy side
};
