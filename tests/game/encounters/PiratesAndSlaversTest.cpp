// The pirates and the slavers in a battle: how many raiders come and how,
// their states, their bounty and outcome; the slavers' escort with the
// tanker last, held back until the escort is gone.
#include "StringTableSuite.h"
#include "TestSupport.h"
#include "game/combat/session/BattleTestSupport.h"

#include "engine/core/FileSystem.h"
#include "engine/core/StringTable.h"
#include "game/combat/entities/ShipBase.h"
#include "game/combat/entities/ShipSectionInstance.h"
#include "game/combat/session/CombatPlayer.h"
#include "game/combat/session/CombatReserve.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/combat/session/Reserves.h"
#include "game/defs/GameDefinitions.h"
#include "game/encounters/EncounterFramework.h"
#include "game/encounters/combat/EncounterCombatTunables.h"
#include "game/encounters/combat/PirateEncounter.h"
#include "game/encounters/combat/SlaversRefuelEncounter.h"
#include "game/strategy/model/EncounterKinds.h"
#include "game/strategy/model/EncounterLinks.h"
#include "game/strategy/model/EncounterResult.h"
#include "game/strategy/model/EncounterRewardTunables.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

namespace {

// Reads the wording from the string table at the time of the call, so the expected descriptions
// follow the loaded table instead of text fixed in the test.
std::string RaidText(const char* label)
{
    std::string text;
    StringTable::Find(text, label);
    return text;
}

// Fixture for both raids. SetUp pins five global tunables so that ship counts and bounties can be
// worked out by hand, RaidLaunch builds the launch, and TearDown puts the globals back.
class RaidersTest : public qvtest::StringTableSuite {
protected:
    void SetUp() override
    {
        // Done before a battle is built, because the tests fetch their encounter from the battle
        // by kind as soon as its constructor returns.
        InstallEncounterFramework();
        m_pDir = std::make_unique<qvtest::ScopedTempDir>();
        m_pDefinitions = battletest::LoadShippedDefinitions(true);
        ASSERT_NE(m_pDefinitions, nullptr);
        // Saved before the lines below overwrite them. TearDown restores by position, so a tunable
        // added here needs the same index there.
        m_Saved = {g_PirateNumShipsPerPirate, g_PirateNumSatsPerPirate, g_PirateSavingsBonusPerCruiser,
                   g_SlaversRefuelMinAssaultShips, g_SlaversRefuelMaxAssaultShips};
        // The expected figures rest on these values: at 50 a ship, two destroyed pirates pay 100,
        // and an escort holds 2 to 4 ships.
        g_PirateNumShipsPerPirate = 3;
        g_PirateNumSatsPerPirate = 2;
        g_PirateSavingsBonusPerCruiser = 50;
        g_SlaversRefuelMinAssaultShips = 2;
        g_SlaversRefuelMaxAssaultShips = 4;
    }
    void TearDown() override
    {
        // These are process-wide globals, and one test also changes the ships per pirate itself;
        // without the restore the next suite would run on this suite's numbers.
        g_PirateNumShipsPerPirate = m_Saved[0];
        g_PirateNumSatsPerPirate = m_Saved[1];
        g_PirateSavingsBonusPerCruiser = m_Saved[2];
        g_SlaversRefuelMinAssaultShips = m_Saved[3];
        g_SlaversRefuelMaxAssaultShips = m_Saved[4];
        m_pDefinitions.reset();
        FileSystem::Shutdown();
        // Restarts the file system on the data directory alone, so later tests do not inherit this
        // one's setup; m_pDir is released only after that.
        FileSystem::Initialise({qvtest::DataDir().string()});
        m_pDir.reset();
    }

    // Player 2 (species 4) is the non-player side; 0 and 1 are hostile to
    // it, 3 watches. The launch's own ships come in with the opening wave.
    static CombatLaunchParams RaidLaunch(int32_t kind, bool ships, uint32_t seed = 1234567)
    {
        // With ships, the launch brings its opening wave, which the pirates are counted against;
        // without, the raid has to manage on its minimum.
        CombatLaunchParams launch = ships ? battletest::MakeLaunch() : battletest::MakeLaunchWithoutShips();
        launch.m_WorldSeed = seed;
        launch.m_Players[2].m_Species = 4;
        // Player 2's own ships would fight on its side: the raid is alone.
        std::erase_if(launch.m_Ships,
                      [](const ShipLaunchParams& ship) { return ship.m_CombatPlayerIndex == 2; });
        CombatEncounterRecord record;
        record.m_ActorIndex = 2;
        // The mask has one bit per encounter kind, so the kind's number is a shift count: a kind
        // numbered 3 would give 8.
        record.m_KindMask = 1 << kind;
        launch.SetEncounter(record);
        return launch;
    }

    std::unique_ptr<qvtest::ScopedTempDir> m_pDir;
    // Held for the whole test: each battle is a local of a test body, so it is gone before
    // TearDown lets the definitions go.
    std::unique_ptr<GameDefinitions> m_pDefinitions;
    // In order: ships per pirate, satellites per pirate, bonus per cruiser, then the slavers'
    // minimum and maximum.
    std::vector<int32_t> m_Saved;
};

} // namespace

// One pirate per three arriving ships (at least one); each comes by node
// drive as a ripper of the non-player side, and is judged armed once it
// has arrived.
TEST_F(RaidersTest, PiratesComeByNodeDriveOnePerThreeArrivingShips)
{
    // Four ships arrive with the launch's opening wave.
    const struct {
        bool m_Ships;
        int32_t m_ShipsPerPirate;
        // The expected count is a whole division with a floor of one: no ships still bring 1, 4 /
        // 3 gives 1 and 4 / 2 gives 2.
        size_t m_Pirates;
    } cases[] = {{false, 3, 1u}, {true, 3, 1u}, {true, 2, 2u}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_Pirates);
        // Has to be set before the battle is built, since the raid already has its size when the
        // constructor returns.
        g_PirateNumShipsPerPirate = c.m_ShipsPerPirate;
        GameCombatSim battle(RaidLaunch(ENCOUNTER_PIRATE, c.m_Ships), 0);
        auto* pirates = dynamic_cast<PirateEncounter*>(battle.GetEncounter(ENCOUNTER_PIRATE));
        ASSERT_NE(pirates, nullptr);
        ASSERT_EQ(pirates->GetPirates().size(), c.m_Pirates);
        ShipBase* ship = PirateEncounter::LiveShip(pirates->GetPirates()[0]);
        ASSERT_NE(ship, nullptr);
        EXPECT_EQ(ship->GetPlayerIndex(), 2);
        EXPECT_EQ(ship->GetSectionCount(), 3);
        // Player 2's own launch ships were erased in RaidLaunch, so the last entry of its queue is
        // taken to be the raid's.
        const std::vector<CombatReserve>& queue = battle.GetReserves()->GetQueue(2);
        ASSERT_FALSE(queue.empty());
        EXPECT_EQ(queue.back().m_Transport, PirateEncounter::kNodeDriveTransport);
        EXPECT_TRUE(queue.back().m_bArriving);
        EXPECT_EQ(pirates->GetPirates()[0].m_State, PirateEncounter::STATE_ARRIVING);
        // Thinking before the ship has spawned must not move the state on; arrival is judged by
        // the ship and not by the number of thinks.
        pirates->Think();
        EXPECT_EQ(pirates->GetPirates()[0].m_State, PirateEncounter::STATE_ARRIVING) << "not come yet";
        // Spawned by hand, which spares the test running the battle until the reserves bring the
        // ship in. The next Think then finds it arrived and picks its fighting state.
        ship->Spawn();
        pirates->Think();
        EXPECT_EQ(pirates->GetPirates()[0].m_State, PirateEncounter::STATE_FIGHTING_TO_THE_END)
            << "no craft out and no boarders: it fights to the end";
    }
}

// Every pirate destroyed pays its bounty to each hostile non-observer; all
// gone is a victory, any left a draw.
TEST_F(RaidersTest, DestroyedPiratesPayTheirBountyToEveryHostilePlayer)
{
    CombatLaunchParams launch = RaidLaunch(ENCOUNTER_PIRATE, true);
    g_PirateNumShipsPerPirate = 2; // seven ships arrive: three pirates
    // Three ships on top of the launch's four make seven, and 7 / 2 rounds down to 3 pirates:
    // enough to destroy some and still leave one.
    for (int i = 0; i < 3; ++i)
        launch.m_Ships.push_back(battletest::MakeShip("Warden", 0, 0));
    GameCombatSim battle(launch, 0);
    auto* pirates = dynamic_cast<PirateEncounter*>(battle.GetEncounter(ENCOUNTER_PIRATE));
    ASSERT_NE(pirates, nullptr);
    ASSERT_EQ(pirates->GetPirates().size(), 3u);
    ASSERT_NE(pirates->GetPlayer(), nullptr);
    // The condition holds on to the encounter and judges it afresh on each call, so this one
    // object reports a draw now and a victory at the end.
    std::unique_ptr<PirateCondition> condition = std::make_unique<PirateCondition>(*pirates);
    EXPECT_EQ(condition->Evaluate(), 0u);
    EXPECT_EQ(condition->Describe(), RaidText("COMBAT_DRAW"));

    // Entries stay in the list after their ships are destroyed, so a count taken once still lets
    // index count - 1 find the survivor later.
    const size_t count = pirates->GetPirates().size();
    // Stops one short: with three pirates i takes 0 and 1, and pirate 2 lives on.
    for (size_t i = 0; i + 1 < count; ++i)
        battle.DestroyEntity(PirateEncounter::LiveShip(pirates->GetPirates()[i]));
    EncounterResult some(ENCOUNTER_PIRATE);
    pirates->FillResult(some);
    EXPECT_EQ(some.m_Outcome, ENCOUNTER_OUTCOME_UNRESOLVED);
    // Two destroyed at 50 each make 100. Players 0 and 1 each get the full sum; it is not split
    // between them.
    const int32_t paid = static_cast<int32_t>(count - 1) * 50;
    for (const int32_t p : {0, 1})
        EXPECT_EQ(battle.GetPlayer(p)->m_Result.m_SavingsBonus, paid) << p;
    EXPECT_EQ(battle.GetPlayer(2)->m_Result.m_SavingsBonus, 0) << "not the pirates";
    EXPECT_EQ(battle.GetPlayer(3)->m_Result.m_SavingsBonus, 0) << "not the onlooker";

    battle.DestroyEntity(PirateEncounter::LiveShip(pirates->GetPirates()[count - 1]));
    // Outcomes are named from the raiders' side, so the entity's defeat goes together with the
    // players' victory text below.
    EXPECT_EQ(pirates->GetOutcome(), ENCOUNTER_OUTCOME_ENTITYDEFEAT);
    EXPECT_EQ(condition->Evaluate(), BattleCondition::STATE_MET);
    EXPECT_EQ(condition->Describe(), RaidText("COMBAT_VICTORY"));
}

TEST_F(RaidersTest, GiveSavingsBonusPaysOnlyHostileNonObservers)
{
    CombatLaunchParams launch = RaidLaunch(ENCOUNTER_PIRATE, false);
    launch.m_Relations[1] = 1; // players 0 and 2 allied
    GameCombatSim battle(launch, 0);
    CombatEncounterBase* pirates = battle.GetEncounter(ENCOUNTER_PIRATE);
    ASSERT_NE(pirates, nullptr);
    // Called directly with no ship destroyed, so the choice of who is paid is tested apart from
    // the bounty's size.
    GiveSavingsBonus(*pirates, 100);
    // By player: 0 is now an ally of the raiders, 1 is still hostile and is paid, 2 is the
    // raiders' own side, 3 only watches.
    const int32_t expected[] = {0, 100, 0, 0};
    for (int32_t p = 0; p < 4; ++p)
        EXPECT_EQ(battle.GetPlayer(p)->m_Result.m_SavingsBonus, expected[p]) << p;
}

// Without ships from the strategy layer: two to four escorts drawn from the
// battle's seed, the tanker last, all never retreating; the tanker stays a
// support ship until the last escort is gone, then fights for good.
TEST_F(RaidersTest, TheSlaversTankerComesLastAndFightsOnceItsEscortIsGone)
{
    // Gathers the different escort sizes over all seeds; a set of one at the end would mean the
    // seed has no say in the draw.
    std::set<size_t> sizes;
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        GameCombatSim battle(RaidLaunch(ENCOUNTER_SLAVERSREFUEL, false, seed), 0);
        auto* slavers = dynamic_cast<SlaversRefuelEncounter*>(battle.GetEncounter(ENCOUNTER_SLAVERSREFUEL));
        ASSERT_NE(slavers, nullptr);
        EXPECT_FALSE(slavers->GetTankerSectionPath().empty());
        ASSERT_EQ(slavers->GetTankers().size(), 1u);
        const size_t escorts = slavers->GetEscorts().size();
        EXPECT_GE(escorts, 2u);
        EXPECT_LE(escorts, 4u);
        sizes.insert(escorts);
        const std::vector<ShipBase*> reserve = battle.GetReserves()->GetReserveShips(2);
        // Everything waits in reserve at the start: an escort of 3 makes 4 ships with the tanker.
        ASSERT_EQ(reserve.size(), escorts + 1);
        auto* tanker = dynamic_cast<ShipBase*>(slavers->GetTankers()[0].Get());
        ASSERT_NE(tanker, nullptr);
        EXPECT_TRUE(tanker->m_bNeverRetreat);
        // Two flags work together: the first puts the override in force, the second is its value.
        // The escorts below have the first set and the second clear, which marks them as fighting
        // ships.
        EXPECT_TRUE(tanker->GetUseSupportShipOverride() && tanker->GetIsSupportShipOverride());
        for (const NetworkObjectRef& ref : slavers->GetEscorts()) {
            auto* escort = dynamic_cast<ShipBase*>(ref.Get());
            ASSERT_NE(escort, nullptr);
            EXPECT_TRUE(escort->m_bNeverRetreat);
            EXPECT_TRUE(escort->GetUseSupportShipOverride() && !escort->GetIsSupportShipOverride());
        }
        // The other seeds serve only to sample the escort's size; the release is played through
        // once, on seed 1.
        if (seed > 1)
            continue;
        // The release, once and for good.
        for (size_t i = 0; i + 1 < escorts; ++i)
            battle.DestroyEntity(dynamic_cast<EntityBase*>(slavers->GetEscorts()[i].Get()));
        // The encounter notices losses when it thinks, so each change to the escort is followed by
        // a Think before the tanker is looked at.
        slavers->Think();
        EXPECT_TRUE(tanker->GetIsSupportShipOverride()) << "one escort still lives";
        battle.DestroyEntity(dynamic_cast<EntityBase*>(slavers->GetEscorts()[escorts - 1].Get()));
        slavers->Think();
        EXPECT_TRUE(slavers->IsEscortReleased());
        EXPECT_FALSE(tanker->GetIsSupportShipOverride());
        // Puts the tanker back to support by hand. If the release were worked out anew on each
        // Think, the next one would clear this again.
        tanker->SetSupportShipOverride(true);
        slavers->Think();
        EXPECT_TRUE(tanker->GetIsSupportShipOverride()) << "released once only";

        EncounterResult standing(ENCOUNTER_SLAVERSREFUEL);
        slavers->FillResult(standing);
        EXPECT_EQ(standing.m_Outcome, ENCOUNTER_OUTCOME_ENTITYVICTORY) << "nobody else has ships in play";
        // The slavers' escorts pay by the same 50 per ship: 3 lost escorts would give 150. The
        // tanker still stands and adds nothing yet.
        EXPECT_EQ(battle.GetPlayer(0)->m_Result.m_SavingsBonus, static_cast<int32_t>(escorts) * 50);
        battle.DestroyEntity(tanker);
        EncounterResult sunk(ENCOUNTER_SLAVERSREFUEL);
        slavers->FillResult(sunk);
        EXPECT_EQ(sunk.m_Outcome, ENCOUNTER_OUTCOME_ENTITYDEFEAT);
    }
    EXPECT_GT(sizes.size(), 1u) << "the escort's size is drawn";
}
