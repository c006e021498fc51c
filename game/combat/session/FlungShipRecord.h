#pragma once
// A node cannon's strike as its effect and the battle share it, and the
// battle's note of a ship the strike flung away: once due, a flung destroyer
// or cruiser is destroyed and a flung dreadnought stopped dead and let go.
#include "engine/core/Math.h"
#include "engine/net/NetworkObject.h"
#include "game/combat/entities/PayloadEdict.h"

#include <cstdint>

class CombatPlayer;
class Frame;
class GameCombatSim;
class ShipBase;

// Filled by the node cannon's launcher when it fires.
struct NodeCannonStrike {
    const CombatPlayer* m_pAttacker = nullptr;
    Vec3 m_TargetPoint;
    float m_ImpactRadius = 0.0f;
    float m_BeamTime = 0.0f;
    float m_ImpactTime = 0.0f;
    float m_StrikeWindow = 0.0f;
    Frame* m_pMuzzle = nullptr;
    EdictRef m_Edict;
};

// The strike's damage against a ship: its health, three times that for a
// deployed gate (whose hull takes a third of every hit).
float NodeCannonShipDamage(const ShipBase& ship);
// Deals the amount to the actor as the strike's: attacker the strike's,
// source its launcher, no part, flags 0.
void DealNodeCannonDamage(const NodeCannonStrike& strike, class Actor& actor, float amount);

struct FlungShipRecord {
    NetworkObjectRef m_Ship;
    float m_DueTime = 0.0f;
    NodeCannonStrike m_Strike;

    // Destroyers and cruisers take their lethal damage; a dreadnought stops
    // and its motion lock is released. Nothing once the ship is gone.
    void Resolve();
};
