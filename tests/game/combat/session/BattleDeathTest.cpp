// Two armed ships of hostile players fight in a real battle until one dies:
// the dead one breaks into fragments and hulks that expire later, the two
// players' reports about each other carry the damage, the counted hits and
// the loss by class, and the elimination rule ends the battle.
#include "engine/core/FileSystem.h"
#include "engine/core/GlobalConsts.h"
#include "game/combat/entities/Debris.h"
#include "game/combat/entities/Ship.h"
#include "game/combat/session/CombatPlayer.h"
#include "game/combat/session/CombatShipCommands.h"
#include "game/combat/session/EliminationCondition.h"
#include "game/combat/session/EndCondition.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/SpeciesInfo.h"
#include "game/strategy/model/CombatResultRecord.h"
#include "game/strategy/model/ShipLaunchParams.h"

#include "BattleTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace battledeathtest {

using battletest::LogCapture;

constexpr float kFrame = 1.0f / 30.0f;

// The sections' banks carry their own lasers (the data fixes every bank's weapon).
ShipLaunchParams ArmedPicket(int32_t player)
{
    ShipLaunchParams record;
    record.m_DesignName = "Picket";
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

// Lets the ship's banks loose, switches them on and sends them at the target.
void OrderAttack(GameCombatSim& battle, ShipBase& ship, const ShipBase& target)
{
    const int32_t id = static_cast<int32_t>(ship.GetID());
    CombatCommandShipSetHoldFire release;
    release.m_Ships = {id};
    release.m_Banks = WeaponBankMask::All();
    release.m_bHold = false;
    battle.ExecuteCommand(release);
    CombatCommandShipToggleBank toggle;
    toggle.m_Ships = {id};
    toggle.m_Banks = WeaponBankMask::All();
    toggle.m_bOn = true;
    battle.ExecuteCommand(toggle);
    CombatCommandShipAttack attack;
    attack.m_Attackers.push_back({id, WeaponBankMask::All()});
    attack.m_TargetId = static_cast<int32_t>(target.GetID());
    battle.ExecuteCommand(attack);
}

bool OnField(const GameCombatSim& battle, const ShipBase* ship)
{
    const std::vector<ShipBase*>& ships = battle.GetFieldShips();
    return std::find(ships.begin(), ships.end(), ship) != ships.end();
}

// Fragments live 1 to 3 seconds, hulks 3.5 to 6.5.
void CountDebris(const GameCombatSim& battle, int& fragments, int& hulks)
{
    fragments = 0;
    hulks = 0;
    for (EntityBase* entity : battle.GetSpawned()) {
        const auto* debris = dynamic_cast<const Debris*>(entity);
        if (!debris)
            continue;
        if (debris->GetExpiryTime() - debris->GetReleaseTime() < 3.25f)
            ++fragments;
        else
            ++hulks;
    }
}

class BattleDeathTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        FileSystem::Shutdown();
        FileSystem::Initialise({qvtest::DataDir().string()});
        SpeciesInfo::Init();
        LogCapture quiet(0);
        GlobalConsts::LoadAll();
        s_pDefinitions = std::make_unique<GameDefinitions>();
        s_bLoaded = s_pDefinitions->LoadGameDefinitions();
    }
    static void TearDownTestSuite() { s_pDefinitions.reset(); }

    static std::unique_ptr<GameDefinitions> s_pDefinitions;
    static bool s_bLoaded;
};

std::unique_ptr<GameDefinitions> BattleDeathTest::s_pDefinitions;
bool BattleDeathTest::s_bLoaded = false;

TEST_F(BattleDeathTest, TwoArmedShipsFightUntilOneExplodesAndTheBattleEnds)
{
    ASSERT_TRUE(s_bLoaded);
    battletest::RegisterCommandsOnce();
    std::unique_ptr<GameCombatSim> battle;
    {
        LogCapture quiet(0);
        battle = GameCombatSim::Create(battletest::MakeLaunchWithoutShips(), 0);
    }
    ASSERT_NE(battle, nullptr);
    ASSERT_NE(battle->GetElimination(), nullptr);
    // Players 0 and 2 are hostile; both fight far from the planet at the origin.
    ShipBase* first = nullptr;
    ShipBase* second = nullptr;
    {
        LogCapture quiet(0);
        first = battle->SpawnShip(ArmedPicket(0), Vec3(6000.0f, 0.0f, 0.0f), Quat());
        second = battle->SpawnShip(ArmedPicket(2), Vec3(6000.0f, 900.0f, 0.0f), Quat());
    }
    ASSERT_TRUE(first && second);
    for (ShipBase* ship : {first, second}) {
        ship->SetWeaponsFreeDelay(0.0f);
        ship->m_bDeathByPlanetProximity = false;
    }
    // The planet keeps its owner in the battle: the other side is the one
    // that falls, its hull at half strength.
    float halved = 0.0f;
    for (int32_t i = 0; i < second->GetSectionCount(); ++i) {
        second->GetSection(i)->SetHealth(0.5f * second->GetSection(i)->GetHealth());
        halved += second->GetSection(i)->GetHealth();
    }
    second->SetHealth(halved);
    const int32_t lostClass = second->GetShipClass();
    ASSERT_GE(lostClass, 0);
    ASSERT_LT(lostClass, TacticalReport::kClassCount);
    {
        LogCapture quiet(0);
        battle->Update(kFrame, true);
        OrderAttack(*battle, *first, *second);
        OrderAttack(*battle, *second, *first);
    }
    const CombatPlayer& playerA = *battle->GetPlayer(0);
    const CombatPlayer& playerB = *battle->GetPlayer(2);
    ASSERT_NE(playerA.m_Result.FindReport(playerB.m_Options.m_PlayerId), nullptr);
    ASSERT_NE(playerB.m_Result.FindReport(playerA.m_Options.m_PlayerId), nullptr);

    ShipBase* dead = nullptr;
    int frames = 0;
    bool decidedEarly = false;
    {
        LogCapture quiet(0);
        for (; frames < 9000 && !dead; ++frames) {
            decidedEarly = decidedEarly || battle->GetEndCondition()->IsDecided();
            battle->Update(kFrame, true);
            if (!OnField(*battle, first))
                dead = first;
            else if (!OnField(*battle, second))
                dead = second;
        }
    }
    ASSERT_EQ(dead, second) << "after " << frames << " frames";
    ASSERT_TRUE(OnField(*battle, first));
    EXPECT_FALSE(decidedEarly) << "the battle ended while both sides fought";
    const TacticalReport* aAboutB = playerA.m_Result.FindReport(playerB.m_Options.m_PlayerId);
    const TacticalReport* bAboutA = playerB.m_Result.FindReport(playerA.m_Options.m_PlayerId);
    const TacticalReport* bAboutB = playerB.m_Result.FindReport(playerB.m_Options.m_PlayerId);
    ASSERT_TRUE(aAboutB && bAboutA && bAboutB);

    // Both sides fired: damage and counted hits both ways.
    for (const TacticalReport* report : {aAboutB, bAboutA}) {
        EXPECT_GT(report->m_ByThem.m_Damage, 0.0f);
        EXPECT_GT(report->m_ToThem.m_Damage, 0.0f);
        EXPECT_GT(report->m_ByThem.m_FlaggedHits, 0);
        EXPECT_GT(report->m_ToThem.m_FlaggedHits, 0);
    }
    // One side's damage to the other is the same in both players' books.
    EXPECT_FLOAT_EQ(aAboutB->m_ToThem.m_Damage, bAboutA->m_ByThem.m_Damage);
    EXPECT_FLOAT_EQ(aAboutB->m_ByThem.m_Damage, bAboutA->m_ToThem.m_Damage);
    EXPECT_EQ(aAboutB->m_ToThem.m_FlaggedHits, bAboutA->m_ByThem.m_FlaggedHits);
    // The loss by class in both players' reports about the loser, none of the winner.
    for (int32_t c = 0; c < TacticalReport::kClassCount; ++c) {
        EXPECT_EQ(aAboutB->m_ShipsLost[c], c == lostClass ? 1 : 0) << c;
        EXPECT_EQ(bAboutB->m_ShipsLost[c], c == lostClass ? 1 : 0) << c;
        EXPECT_EQ(bAboutA->m_ShipsLost[c], 0) << c;
    }

    // The wreck: fragments of the species' debris and the hulks of its sections.
    int fragments = 0;
    int hulks = 0;
    CountDebris(*battle, fragments, hulks);
    EXPECT_GT(fragments, 0);
    EXPECT_GT(hulks, 0);

    // The last side standing wins within a think of the end condition.
    {
        LogCapture quiet(0);
        for (int frame = 0; frame < 60 && !battle->GetEndCondition()->IsDecided(); ++frame)
            battle->Update(kFrame, true);
    }
    ASSERT_TRUE(battle->GetEndCondition()->IsDecided());
    EXPECT_EQ(battle->GetEndCondition()->GetResultFlags(), 17);
    EXPECT_TRUE(battle->GetElimination()->IsWinner(0));
    EXPECT_FALSE(battle->GetElimination()->IsWinner(2));
    EXPECT_EQ(battle->GetElimination()->GetStrength(2), 0);

    // Every chunk expires within seconds.
    {
        LogCapture quiet(0);
        for (int frame = 0; frame < 300; ++frame)
            battle->Update(kFrame, true);
    }
    CountDebris(*battle, fragments, hulks);
    EXPECT_EQ(fragments + hulks, 0);
    LogCapture quiet(0);
    battle.reset();
}

} // namespace battledeathtest
