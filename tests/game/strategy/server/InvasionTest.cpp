// An invasion from end to end on the real server: the turn's encounter list
// finds the attacker's fleet at the hostile colony, the automatic resolution
// fights it with the shipped weapons, the battle's result empties the colony,
// the owner without colonies or fleets is eliminated and the game ends.
#include "ShipActionWorld.h"

#include "engine/core/RandomSource.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/Weapon.h"
#include "game/defs/WeaponDictionary.h"
#include "game/strategy/model/CombatParticipantList.h"
#include "game/strategy/model/CombatResultRecord.h"
#include "game/strategy/model/PlayerStats.h"
#include "game/strategy/model/ShippedDefinitions.h"
#include "game/strategy/model/TurnEncounter.h"
#include "game/strategy/server/AutoResolveCombat.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using servertest::PlayerId;
using servertest::ShipActionWorld;

const Weapon* ShippedWeapon(const char* name)
{
    const GameDefinitions* definitions = modeltest::ShippedDefinitions();
    const WeaponDictionary* weapons = definitions ? definitions->GetWeaponDictionary() : nullptr;
    return weapons ? WeaponList::FindByName(weapons->GetWeapons(), name) : nullptr;
}

// Player 0 holds system 0; its cruisers, each with two banks of the weapon,
// stand at player 1's colony of three hundred million, and player 1 has no
// fleet. Turn after turn the server builds the encounters, the host settles
// them without a battle and every machine applies the result, until the
// colony falls or the turns run out.
struct Siege {
    int32_t m_Battles = 0;
    bool m_bColonyLost = false;
};

Siege RunSiege(const char* weaponName, int32_t turns)
{
    Siege siege;
    ShipActionWorld world(2, 2);
    const Weapon* weapon = ShippedWeapon(weaponName);
    EXPECT_NE(weapon, nullptr) << weaponName;
    if (!weapon)
        return siege;
    world.System(0).SetOwner(&world.Player(0));
    world.System(0).m_Population = 100000000;
    ServerSystem& colony = world.System(1);
    colony.m_Size = 3;
    colony.SetOwner(&world.Player(1));
    colony.m_Population = 300000000;
    ShipDesign* cruiser = world.MakeDesign(0, 1);
    cruiser->m_MaxHealth = TripleSum(5000.0f, 5000.0f, 5000.0f);
    cruiser->m_id = world.m_Server.NextObjectID();
    cruiser->m_Weapons.push_back({0, 0, weapon});
    cruiser->m_Weapons.push_back({0, 1, weapon});
    StarFleet* fleet = world.AddFleet(0, 1);
    for (int32_t i = 0; i < 4; ++i) {
        StarShip* ship = world.AddShip(fleet, cruiser);
        ship->m_Health = cruiser->GetMaxHealth();
    }

    RandomSource random(11);
    const CombatParticipantList nobodyChose;
    for (int32_t turn = 0; turn < turns && colony.GetOwner(); ++turn) {
        world.m_Server.BuildEncounterList();
        const auto& encounters = world.m_Server.GetEncounters();
        EXPECT_EQ(encounters.size(), 1u) << "the attacker meets the colony";
        if (encounters.size() != 1)
            return siege;
        std::vector<CombatResultRecord> results(1);
        EXPECT_TRUE(AutoResolverHandle(random, *encounters[0], nobodyChose, results[0]).Run(turn));
        world.m_Server.ApplyEncounterResults(results);
        world.m_Server.CheckDefeats();
        ++siege.m_Battles;
    }
    siege.m_bColonyLost = colony.GetOwner() == nullptr;
    if (!siege.m_bColonyLost)
        return siege;

    // Destroyed in battle, with the attacker held responsible.
    EXPECT_EQ(colony.GetPopulation(), 0);
    const PlayerStats* stats = world.Player(1).GetTurnStatistics();
    EXPECT_NE(stats, nullptr);
    if (stats && !stats->m_SystemsLost.empty()) {
        EXPECT_EQ(stats->m_SystemsLost.back().m_Values,
                  std::vector<int32_t>{static_cast<int32_t>(PlayerId(0))});
    }
    // Without a colony or a fleet its owner is out, and the last player wins.
    EXPECT_TRUE(world.Player(1).IsEliminated());
    EXPECT_TRUE(world.m_Server.IsGameOver());
    EXPECT_EQ(world.m_Server.m_Winners, std::vector<int32_t>{static_cast<int32_t>(PlayerId(0))});
    return siege;
}

TEST(Invasion, PlanetAttackWeaponsEmptyAHostileColonyAndTheGameEnds)
{
    ASSERT_NE(modeltest::ShippedDefinitions(), nullptr);
    struct Case {
        const char* m_Weapon;
        bool m_bTakes; // within ten turns of siege
    };
    // Torpedoes, missiles and siege drivers bombard the planet; a laser hits
    // only ships and leaves the people alone.
    for (const Case& c : {Case{"trp_photon", true}, Case{"mis_heavy", true}, Case{"sge_driver", true},
                          Case{"las_red", false}}) {
        SCOPED_TRACE(c.m_Weapon);
        const Siege siege = RunSiege(c.m_Weapon, 10);
        EXPECT_EQ(siege.m_bColonyLost, c.m_bTakes) << "after " << siege.m_Battles << " battles";
    }
}

} // namespace
