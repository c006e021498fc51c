#pragma once
// A real battle fought for a strategy encounter: the shipped definitions, the
// launch's four players (ids 11 to 14, the last looking on) taking part in the
// encounter in the battle's order with one fleet each, strategy ships added to
// those fleets, and Human destroyers fielded under the strategy ids.
#include "engine/core/FileSystem.h"
#include "engine/core/GlobalConsts.h"
#include "game/combat/entities/Ship.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/SpeciesInfo.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/model/ShipLaunchParams.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/TurnEncounter.h"

#include "../combat/session/BattleTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace realbattlerig {

// A Human destroyer of the given design name under the strategy id of its ship.
inline ShipLaunchParams Destroyer(int32_t player, int32_t shipId, const char* design)
{
    ShipLaunchParams record;
    record.m_DesignName = design;
    record.m_ShipId = shipId;
    record.m_CombatPlayerIndex = player;
    record.m_Species = 0;
    for (const char* path :
         {"Species/Human/sections/DEScout.shipsection", "Species/Human/sections/DECommand.shipsection",
          "Species/Human/sections/DEFusion.shipsection"}) {
        ShipSectionEntry entry;
        entry.m_SectionPath = path;
        record.m_Sections.push_back(entry);
    }
    return record;
}

class RealBattleRig : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        FileSystem::Shutdown();
        FileSystem::Initialise({qvtest::DataDir().string()});
        SpeciesInfo::Init();
        battletest::LogCapture quiet(0);
        GlobalConsts::LoadAll();
        s_pDefinitions = std::make_unique<GameDefinitions>();
        s_bLoaded = s_pDefinitions->LoadGameDefinitions();
    }
    static void TearDownTestSuite() { s_pDefinitions.reset(); }

    RealBattleRig()
    {
        for (int32_t p = 0; p < 4; ++p) {
            m_Players[p].m_id = static_cast<uint32_t>(11 + p);
            m_Fleets[p].m_pOwner = &m_Players[p];
            TurnEncounter::Participant participant;
            participant.m_pPlayer = &m_Players[p];
            participant.m_State = p == 3 ? TurnEncounter::kPassiveState : TurnEncounter::kFightingState;
            participant.m_Fleets.push_back(&m_Fleets[p]);
            m_Encounter.m_Participants.push_back(participant);
        }
    }

    const StarShip& AddStarShip(int32_t player, uint32_t id)
    {
        auto ship = std::make_unique<StarShip>(nullptr, &m_Players[player]);
        ship->m_id = id;
        m_Fleets[player].m_Ships.push_back(std::move(ship));
        return *m_Fleets[player].m_Ships.back();
    }

    // A destroyer on the field, done arriving, kept clear of the planet's pull.
    Ship* Field(int32_t player, uint32_t id, const Vec3& at, const char* design)
    {
        auto* ship = static_cast<Ship*>(
            m_pBattle->SpawnShip(Destroyer(player, static_cast<int32_t>(id), design), at, Quat()));
        if (ship) {
            ship->ClearArriving();
            ship->m_bDeathByPlanetProximity = false;
        }
        return ship;
    }

    inline static std::unique_ptr<GameDefinitions> s_pDefinitions;
    inline static bool s_bLoaded = false;
    StrategyPlayer m_Players[4];
    StarFleet m_Fleets[4];
    TurnEncounter m_Encounter;
    std::unique_ptr<GameCombatSim> m_pBattle;
};

} // namespace realbattlerig
