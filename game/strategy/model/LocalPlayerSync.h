#pragma once
// What the server's player sends the client's copy of the local player at
// each synchronisation besides the player record: what the player has seen
// of the others, its plague state, money and two modifiers, and the aid it
// gives. StrategyPlayer::MakeLocalPlayerSync fills it and
// StrategyPlayer::ApplyLocalPlayerSync copies it into the client's player.
#include "game/strategy/model/PlayerRecords.h"
#include "game/strategy/model/PlayerRelationRecords.h"

#include <cstdint>
#include <vector>

struct LocalPlayerSync {
    std::vector<ObservedDesign> m_ObservedDesigns;
    std::vector<ObservedWeapon> m_ObservedWeapons;
    std::vector<ObservedTech> m_ObservedTechs;
    bool m_bCnVItl = false;
    // Plague types as bit sets, as the player keeps them ("HasImm", "HasVac").
    uint32_t m_HasImmunity = 0;
    uint32_t m_HasVaccine = 0;
    float m_SystemIncomeMod = 1.0f;
    int32_t m_Savings = 0;
    std::vector<AidRecord> m_Aid;
    float m_SensorMod = 1.0f;
};
