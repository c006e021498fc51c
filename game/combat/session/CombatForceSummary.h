#pragma once
// What one player knows of another player's forces in a battle: the ships
// and weapons it brought, the combat technologies they carry, and what the
// two did to each other. Built once, when the reserves are set up, from each
// player's reserve queue; every player holds a copy for each player that
// fights (itself included), stamped with their relation. The two tallies stay
// empty here: ship damage fills them during the battle.
#include "game/strategy/model/CombatResultRecord.h"

#include <cstdint>

class GameCombatSim;
class Reserves;
class ShipBase;

struct CombatForceSummary {
    static constexpr int32_t kCounterCount = 16;
    static constexpr int32_t kTechFlagCount = 5;
    // Counters 0-2: ships by class; 3-5: defence platforms by class; 6-8 are
    // not kept here.
    static constexpr int32_t kFirstPlatformCounter = 3;
    // Weapons by weapon class.
    static constexpr int32_t kBallisticCounter = 9;
    static constexpr int32_t kLaserCounter = 10;
    static constexpr int32_t kMissileCounter = 11;
    static constexpr int32_t kMineCounter = 12;
    static constexpr int32_t kEnergyCounter = 13;
    // Weapons by turret class: strike riders, and craft that board.
    static constexpr int32_t kRiderCounter = 14;
    static constexpr int32_t kBoardingCounter = 15;
    // Tech flags (index 0 is flag 1): shields without a deflector, a
    // deflector, a cloak, intangibility, reflective armour.
    static constexpr int32_t kShieldFlag = 0;
    static constexpr int32_t kDeflectorFlag = 1;
    static constexpr int32_t kCloakFlag = 2;
    static constexpr int32_t kIntangibleFlag = 3;
    static constexpr int32_t kReflectiveFlag = 4;

    // Adds the ship: its class counter, its banks' live weapons and its
    // technologies (flags once set stay set).
    void AddShip(const ShipBase& ship);

    int32_t m_PlayerId = 0;     // the observed player's strategy id
    int32_t m_PlayerIndex = -1; // the observed player's combat index
    // The battle's relation of the holder and the observed player; 2 itself.
    int32_t m_Relation = 0;
    // What the observed player did to the holder; its flag: the holder was
    // betrayed by the observed player.
    TacticalReportEntry m_ByThem;
    // What the holder did to the observed player; its flag: the holder
    // betrayed them.
    TacticalReportEntry m_ToThem;
    int32_t m_Counters[kCounterCount] = {};
    bool m_TechFlags[kTechFlagCount] = {};
};

// Each player's summary of its reserve ships, then every player's list: a
// copy of the summary of each player that is no observer, with their
// relation. Replaces the lists the players held.
void BuildForceSummaries(GameCombatSim& battle, const Reserves& reserves);
