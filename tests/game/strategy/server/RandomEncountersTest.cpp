/*
 * Checks how random encounters are rolled, chosen and reported on the strategy server. The fixture
 * gives the global tunables known values before a test and puts the old ones back afterwards, so
 * the expected numbers below follow from its settings. Tests build a small ServerWorld, set the
 * turn and the network mode, then either drive a RandomEncounterOdds directly or ask the server
 * for a kind, an easter egg or facts about an encounter. Player sets travel as bit masks, with bit
 * i standing for player i. Two sources of randomness stay apart: the odds object's rolls leave the
 * server's random source alone, while kinds and easter eggs draw from it.
 */
#include "ServerWorld.h"
#include "TestSupport.h"
#include "game/defs/TechTestSupport.h"
#include "game/defs/TechTree.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/model/EncounterKinds.h"
#include "game/strategy/model/ModelTestSupport.h"
#include "game/strategy/model/RandomEncounterTunables.h"
#include "game/strategy/model/TurnEncounter.h"
#include "game/strategy/server/RandomEncounterOdds.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using servertest::ServerWorld;

namespace {

// The tunables are process-wide globals, so a test may overwrite them freely, as several do with
// the single-player odds, without changing what later tests see.
class RandomEncountersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The values are saved by position. This order must match the pointer list in TearDown
        // exactly; a tunable added or moved in one list alone would be restored into the wrong
        // global.
        m_Saved = {g_RandEncMinTurn,          g_RandEncBaseOdds,         g_RandEncMinOdds,
                   g_RandEncMaxOdds,          g_RandEncDecOddsCombat,    g_RandEncIncOddsIdle,
                   g_RandEncIncOddsRounds,    g_RandEncTurnsToResetOdds, g_RandEncTurnsToExclude,
                   g_RandEncSinglePlayerOdds, g_StarMapEasterEggOdds};
        // The turn, floor, ceiling and step values here are the basis of the worked numbers in the
        // tests. Changing one means recalculating those expectations: for example, 20 - 15 gives
        // 5, which the floor of 10 lifts to 10.
        g_RandEncMinTurn = 10;
        g_RandEncBaseOdds = 20;
        g_RandEncMinOdds = 10;
        g_RandEncMaxOdds = 50;
        g_RandEncDecOddsCombat = 15;
        g_RandEncIncOddsIdle = 5;
        g_RandEncIncOddsRounds = 4;
        g_RandEncTurnsToResetOdds = 20;
        g_RandEncTurnsToExclude = 5;
        g_RandEncSinglePlayerOdds = 15;
        g_StarMapEasterEggOdds = 5;
    }
    void TearDown() override
    {
        // Same order as the list in SetUp. The loop runs over m_Saved and indexes this array with
        // it, so the array must hold at least as many pointers as there are saved values.
        int32_t* targets[] = {
            &g_RandEncMinTurn,          &g_RandEncBaseOdds,         &g_RandEncMinOdds,
            &g_RandEncMaxOdds,          &g_RandEncDecOddsCombat,    &g_RandEncIncOddsIdle,
            &g_RandEncIncOddsRounds,    &g_RandEncTurnsToResetOdds, &g_RandEncTurnsToExclude,
            &g_RandEncSinglePlayerOdds, &g_StarMapEasterEggOdds};
        for (size_t i = 0; i < m_Saved.size(); ++i)
            *targets[i] = m_Saved[i];
    }

    std::vector<int32_t> m_Saved;
};

// Rolls repeatedly on the same odds object, which is passed by reference so that its state carries
// on from one roll to the next and the count covers a sequence of rolls, not one roll repeated.
int32_t CountSuccesses(RandomEncounterOdds& odds, const StrategyServer& server, const StrategyPlayer& player,
                       int32_t rolls)
{
    int32_t met = 0;
    for (int32_t i = 0; i < rolls; ++i)
        met += odds.Roll(&server, &player) ? 1 : 0;
    return met;
}

} // namespace

// The roll range is MIN..MAX with both ends: odds at the floor never succeed,
// odds at the ceiling fail only on a roll of exactly MAX. The rolls never
// touch the server's random source.
TEST_F(RandomEncountersTest, NetworkedRollsStayInsideTheOddsRange)
{
    ServerWorld world(1, 0);
    StrategyServer& server = world.m_Server;
    // Networked play makes the roll use the player's own odds from SetOdds; the other tests of
    // Roll leave this unset and steer it through g_RandEncSinglePlayerOdds. Turn 30 is well past
    // the minimum of 10, so the turn cannot be what stops a roll.
    server.m_NetworkMode = 1;
    server.SetCurrentTurn(30);
    // Taken before the first roll and compared after the last, so one draw from the server's
    // source anywhere between would show.
    const uint32_t before = server.GetRandomSource()->StateChecksum();
    RandomEncounterOdds odds(77);
    odds.SetOdds(0, 10);
    EXPECT_EQ(CountSuccesses(odds, server, world.Player(0), 2000), 0);
    odds.SetOdds(0, 50);
    // The range 10..50 has 41 values and only a roll of 50 fails, so about 2000 / 41 = 49 failures
    // are expected and about 1951 successes. The bounds leave wide room, but still require at
    // least one failure.
    const int32_t met = CountSuccesses(odds, server, world.Player(0), 2000);
    EXPECT_GT(met, 1800);
    EXPECT_LT(met, 2000);
    // The game's encounter rate scales the odds; the range still bounds them.
    server.m_RandomEncOdds = 0.1f;
    // 50 x 0.1 gives 5, which is under the floor of 10. Even when raised to 10 the odds cannot
    // succeed, so the count must be zero.
    EXPECT_EQ(CountSuccesses(odds, server, world.Player(0), 500), 0);
    EXPECT_EQ(server.GetRandomSource()->StateChecksum(), before);
}

TEST_F(RandomEncountersTest, NothingIsRolledUpToTheFirstTurnAfterTheMinimum)
{
    ServerWorld world(1, 0);
    StrategyServer& server = world.m_Server;
    // Odds of 100 make a permitted roll certain, so a failure below can only come from the turn or
    // from a missing argument.
    g_RandEncSinglePlayerOdds = 100;
    RandomEncounterOdds odds(5);
    // The minimum turn itself is still excluded: turn 10 gives nothing and turn 11 is the first on
    // which a roll can succeed.
    server.SetCurrentTurn(g_RandEncMinTurn);
    EXPECT_EQ(CountSuccesses(odds, server, world.Player(0), 50), 0);
    EXPECT_FALSE(odds.Roll(nullptr, &world.Player(0)));
    server.SetCurrentTurn(g_RandEncMinTurn + 1);
    // Tested on turn 11 with certain odds, so the null player alone is what makes this roll fail.
    EXPECT_FALSE(odds.Roll(&server, nullptr));
    EXPECT_EQ(CountSuccesses(odds, server, world.Player(0), 50), 50);
    // The tunable is read at the time of the roll, so changing it affects an odds object that
    // already exists. At 0 no roll succeeds.
    g_RandEncSinglePlayerOdds = 0;
    EXPECT_EQ(CountSuccesses(odds, server, world.Player(0), 50), 0);
}

TEST_F(RandomEncountersTest, RollsAreLoggedWithTheirOdds)
{
    ServerWorld world(1, 0);
    StrategyServer& server = world.m_Server;
    server.SetCurrentTurn(20);
    g_RandEncSinglePlayerOdds = 100;
    RandomEncounterOdds odds(5);
    // The capture must exist before the roll, since the line is written while Roll runs.
    modeltest::LogCapture log;
    EXPECT_TRUE(odds.Roll(&server, &world.Player(0)));
    const std::string out = log.Out();
    // rfind with position 0 tests for a prefix: the log has to begin with this text. The rolled
    // number that follows is left unchecked, and the next search picks the line up again at the
    // percent sign.
    EXPECT_EQ(out.rfind("RandEnc: Roll for Player 0: ", 0), 0u) << out;
    EXPECT_NE(out.find("%, (Odds: 100%) - Encounter!!!\n"), std::string::npos) << out;
}

// Fighters and players who met an encounter lose odds, the others gain; a
// computer player keeps its odds; a quiet turn for everyone changes nothing.
TEST_F(RandomEncountersTest, OddsDriftBetweenTheFloorAndTheCeiling)
{
    ServerWorld world(4, 0);
    StrategyServer& server = world.m_Server;
    world.Player(3).m_bComputerControlled = true;
    server.SetCurrentTurn(15);
    RandomEncounterOdds odds(1);
    // Reset gives the four players the base odds of 20. Slot 4 has no player behind it and reads
    // 0.
    odds.Reset(server);
    EXPECT_EQ(odds.GetOdds(0), 20);
    EXPECT_EQ(odds.GetOdds(4), 0);
    // Set to 48 so that one idle step of 5 would reach 53 and has to be cut to the ceiling of 50.
    odds.SetOdds(2, 48);
    odds.UpdateForNextTurn(server, 0, 0);
    EXPECT_EQ(odds.GetOdds(0), 20);
    // The first mask holds those who fought, here player 0, and the second those who met an
    // encounter, here player 1. Player 2 is in neither and gains; player 3 is in neither too, but
    // is computer controlled and stays at 20.
    odds.UpdateForNextTurn(server, 0b0001, 0b0010);
    EXPECT_EQ(odds.GetOdds(0), 10); // 20 - 15, raised to the floor
    EXPECT_EQ(odds.GetOdds(1), 10);
    EXPECT_EQ(odds.GetOdds(2), 50); // 48 + 5, capped
    EXPECT_EQ(odds.GetOdds(3), 20);
    server.SetCurrentTurn(g_RandEncMinTurn);
    odds.UpdateForNextTurn(server, 0b0001, 0);
    EXPECT_EQ(odds.GetOdds(2), 50);
    EXPECT_EQ(odds.GetOdds(0), 10);
}

TEST_F(RandomEncountersTest, QueryRoundsRaiseTheOnlookersAndLongPeaceResets)
{
    ServerWorld world(2, 0);
    StrategyServer& server = world.m_Server;
    RandomEncounterOdds odds(1);
    odds.Reset(server);
    server.SetCurrentTurn(100);
    // No fight yet: however long the peace, no reset.
    odds.SetOdds(0, 33);
    // The arguments after the server are the mask of players who fight and the number of the query
    // round. Round 1 adds nothing, so a change here could only be a reset.
    odds.AdjustAfterQuery(server, 0, 1);
    EXPECT_EQ(odds.GetOdds(0), 33);

    server.SetCurrentTurn(12);
    // Player 1 fights, which records turn 12 as the last fight and leaves that player's odds
    // alone. Player 0 looks on and gains 4 for each round after the first, so round 3 adds 8.
    odds.AdjustAfterQuery(server, 0b10, 3);
    EXPECT_EQ(odds.GetLastFightTurn(), 12);
    EXPECT_EQ(odds.GetOdds(0), 41); // 33 + 2 x 4
    EXPECT_EQ(odds.GetOdds(1), 20);
    // The reset needs more than 20 turns of peace: 32 - 12 = 20 is not enough, while 33 - 12 = 21
    // returns player 0 from 41 to the base of 20.
    server.SetCurrentTurn(32);
    odds.AdjustAfterQuery(server, 0, 1);
    EXPECT_EQ(odds.GetOdds(0), 41);
    server.SetCurrentTurn(33);
    odds.AdjustAfterQuery(server, 0, 1);
    EXPECT_EQ(odds.GetOdds(0), 20);
}

// Only human participants of encounters with a random-encounter kind are
// rolled for; in a networked game nobody fighting ends the step early.
TEST_F(RandomEncountersTest, OnlyHumanParticipantsOfRandomEncountersAreRolled)
{
    ServerWorld world(3, 0);
    StrategyServer& server = world.m_Server;
    world.Player(2).m_bComputerControlled = true;
    server.SetCurrentTurn(40);
    // Certain odds take chance out of the result, so the returned mask shows purely who was
    // eligible.
    g_RandEncSinglePlayerOdds = 100;
    RandomEncounterOdds odds(9);
    odds.Reset(server);
    std::vector<RandomEncounterEntry> encounters(2);
    // Kinds are stored as bits, one shift per kind. The standard kind is no random encounter, so
    // player 0 is not rolled for although the odds are 100.
    encounters[0].m_KindMask = 1u << ENCOUNTER_STANDARD;
    encounters[0].m_Participants = {&world.Player(0)};
    encounters[1].m_KindMask = 1u << ENCOUNTER_METEOR;
    encounters[1].m_Participants = {&world.Player(1), &world.Player(2)};
    EXPECT_EQ(odds.SelectTriggeredPlayers(server, encounters), 0b010u);

    // Selects the players and then moves the odds once for the turn. The selection call before it
    // left the odds alone: player 0 ends at 25, one idle step above 20.
    EXPECT_EQ(odds.OnQueryComplete(server, encounters, 0), 0b010u);
    EXPECT_EQ(odds.GetOdds(1), 10); // met the encounter: 20 - 15, raised to the floor
    EXPECT_EQ(odds.GetOdds(0), 25);
    server.m_NetworkMode = 1;
    // With an empty fighter mask in a networked game the step returns before the odds drift, which
    // is why player 0 stays at 25 and does not reach 30.
    EXPECT_EQ(odds.OnQueryComplete(server, encounters, 0), 0u);
    EXPECT_EQ(odds.GetOdds(0), 25);
}

// The test setting that forces a kind: the human participants of that kind's
// encounters go ahead without a roll, even in a networked turn in which
// nobody fought; encounters of other kinds still roll.
TEST_F(RandomEncountersTest, AForcedKindsEncountersGoAheadWithoutARoll)
{
    ServerWorld world(3, 0);
    StrategyServer& server = world.m_Server;
    world.Player(2).m_bComputerControlled = true;
    server.SetCurrentTurn(2); // before RANDENC_MIN_TURN: no roll could succeed
    server.m_NetworkMode = 1;
    server.m_ForcedRandomEncounterKind = ENCOUNTER_PIRATE;
    RandomEncounterOdds odds(9);
    odds.Reset(server);
    std::vector<RandomEncounterEntry> encounters(2);
    encounters[0].m_KindMask = 1u << ENCOUNTER_METEOR;
    encounters[0].m_Participants = {&world.Player(0)};
    // Two bits are set to show that the forced kind is looked for within the mask; it does not
    // have to be the only kind present.
    encounters[1].m_KindMask = (1u << ENCOUNTER_PIRATE) | (1u << ENCOUNTER_STANDARD);
    encounters[1].m_Participants = {&world.Player(1), &world.Player(2)};
    EXPECT_EQ(odds.OnQueryComplete(server, encounters, 0), 0b010u) << "the computer player takes no part";
    // With player 0 fighting, the networked step no longer ends early and the meteor encounter is
    // rolled for. On turn 2 that roll cannot succeed, so player 1 is again the only one in the
    // mask.
    EXPECT_EQ(odds.OnQueryComplete(server, encounters, 0b001u), 0b010u);

    // Zero means no kind is forced, so the early end for a networked turn without fights applies
    // again.
    server.m_ForcedRandomEncounterKind = 0;
    EXPECT_EQ(odds.OnQueryComplete(server, encounters, 0), 0u);
}

TEST_F(RandomEncountersTest, TheForcedKindIsReadFromTheDebugSettings)
{
    // Settings files live in the current directory.
    qvtest::ScopedTempDir dir;
    // The working directory belongs to the whole process. It is put back at the end of the test,
    // before dir goes out of scope, so that later tests do not run inside the temporary directory.
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.Path());
    const std::string file = "forced.ini";
    // A kind may be given by name, also in lower case, or by number. Missing, out-of-range and
    // partly numeric values such as "2x" all yield 0, the value for no forced kind.
    const struct {
        const char* m_Text;
        int32_t m_Kind;
    } cases[] = {
        {"", 0},
        {"ForceRandomEncounter=Meteor\n", ENCOUNTER_METEOR},
        {"ForceRandomEncounter=pirate\n", ENCOUNTER_PIRATE},
        {"ForceRandomEncounter=1\n", ENCOUNTER_VONNEUMANN},
        {"ForceRandomEncounter=Swarm\n", 0}, // a resident kind, no fleet's
        {"ForceRandomEncounter=17\n", 0},
        {"ForceRandomEncounter=2x\n", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_Text);
        // The file is rewritten for each case under the same name, so the reader has to go back to
        // the file on each call to pass.
        qvtest::WriteFile(file, std::string("[Debug]\n") + c.m_Text);
        EXPECT_EQ(StrategyServer::ReadForcedRandomEncounterKind(file.c_str()), c.m_Kind);
    }
    std::filesystem::current_path(previous);
}

TEST_F(RandomEncountersTest, RecentEncountersExcludeTheNextFewTurns)
{
    ServerWorld world(1, 0);
    StrategyServer& server = world.m_Server;
    const int32_t kinds[] = {ENCOUNTER_GASCLOUD, ENCOUNTER_METEOR, ENCOUNTER_VONNEUMANN};
    StrategyPlayer& player = world.Player(0);
    // With an encounter on turn 12 and an exclusion of 5 turns, turn 16 is still blocked because
    // 16 - 12 = 4, and turn 17 is the first open one because 17 - 12 = 5.
    player.m_LastRandomEncounterTurn = 12;
    for (int32_t turn = 13; turn <= 16; ++turn) {
        server.SetCurrentTurn(turn);
        EXPECT_EQ(server.ChooseRandomEncounter(&player, kinds, 3), 0) << turn;
    }
    server.SetCurrentTurn(17);
    EXPECT_NE(server.ChooseRandomEncounter(&player, kinds, 3), 0);
    server.SetCurrentTurn(13);
    // Zero and negative values stand for no earlier encounter, so turn 13, which was blocked
    // above, is open.
    for (int32_t never : {0, -1}) {
        player.m_LastRandomEncounterTurn = never;
        EXPECT_NE(server.ChooseRandomEncounter(&player, kinds, 3), 0) << never;
    }
    // An empty list of kinds gives 0, the same result as an excluded turn, so callers cannot tell
    // the two apart from the return value.
    EXPECT_EQ(server.ChooseRandomEncounter(&player, kinds, 0), 0);
}

// The kind is drawn from the server's random source: the same seed gives the
// same kinds, and each choice takes one draw.
TEST_F(RandomEncountersTest, KindsAreDrawnInLockstep)
{
    // Both worlds get the seed 99, and the choices alternate between them, so state shared between
    // the two servers would also upset the comparison.
    ServerWorld a(1, 0, 99);
    ServerWorld b(1, 0, 99);
    const int32_t kinds[] = {ENCOUNTER_GASCLOUD, ENCOUNTER_METEOR, ENCOUNTER_VONNEUMANN, ENCOUNTER_PIRATE};
    std::vector<int32_t> first;
    std::vector<int32_t> second;
    modeltest::LogCapture log;
    for (int32_t i = 0; i < 40; ++i) {
        first.push_back(a.m_Server.ChooseRandomEncounter(&a.Player(0), kinds, 4));
        second.push_back(b.m_Server.ChooseRandomEncounter(&b.Player(0), kinds, 4));
    }
    EXPECT_EQ(first, second);
    // The pirate kind is among the four offered, yet it must not come up in any of the forty
    // choices.
    EXPECT_EQ(std::count(first.begin(), first.end(), ENCOUNTER_PIRATE), 0);
    EXPECT_NE(log.Out().find("RandomEnc: Choosing "), std::string::npos);
    EXPECT_NE(log.Out().find(" for Player 0.\n"), std::string::npos);
    // A fresh generator with the same seed is moved on by forty draws. Its next number equals the
    // server's only if each choice took one draw on average and building the world took none,
    // which keeps separate machines in step.
    MersenneTwister replay;
    replay.Seed(99);
    for (int32_t i = 0; i < 40; ++i)
        replay.NextUInt32();
    EXPECT_EQ(a.m_Server.GetRandomSource()->GetGenerator().NextUInt32(), replay.NextUInt32());
}

TEST_F(RandomEncountersTest, EasterEggsNeedBothTheOddsAndTheRate)
{
    ServerWorld world(0, 0);
    StrategyServer& server = world.m_Server;
    int32_t eggs = 0;
    // Either factor at zero is enough to rule out eggs: first the odds are 0, then the odds are
    // 100 with an encounter rate of 0. The counter runs through both loops and must still be 0.
    g_StarMapEasterEggOdds = 0;
    for (int32_t i = 0; i < 200; ++i)
        eggs += server.RollEasterEgg() ? 1 : 0;
    g_StarMapEasterEggOdds = 100;
    server.m_RandomEncOdds = 0.0f;
    for (int32_t i = 0; i < 200; ++i)
        eggs += server.RollEasterEgg() ? 1 : 0;
    EXPECT_EQ(eggs, 0);
    server.m_RandomEncOdds = 1.0f;
    // Full odds at full rate succeed on each of the 200 rolls. The changed checksum shows that the
    // draws come from the server's own source, unlike those of RandomEncounterOdds.
    const uint32_t before = server.GetRandomSource()->StateChecksum();
    for (int32_t i = 0; i < 200; ++i)
        eggs += server.RollEasterEgg() ? 1 : 0;
    EXPECT_EQ(eggs, 200);
    EXPECT_NE(server.GetRandomSource()->StateChecksum(), before);
}

TEST_F(RandomEncountersTest, EncounterListHelpersReadTheParticipantsFleets)
{
    ServerWorld world(3, 2);
    StrategyServer& server = world.m_Server;
    StarFleet* meteor =
        server.CreateFleet(server.NextObjectID(), &world.Player(0), world.System(0).m_Position, "m");
    StarFleet* cloud =
        server.CreateFleet(server.NextObjectID(), &world.Player(1), world.System(0).m_Position, "c");
    StarFleet* elsewhere =
        server.CreateFleet(server.NextObjectID(), &world.Player(2), world.System(1).m_Position, "e");
    world.System(0).AddFleet(meteor);
    world.System(0).AddFleet(cloud);
    world.System(1).AddFleet(elsewhere);
    // The kind is marked on the fleet, and the mask below is the union over the participants'
    // fleets. The third fleet belongs to no participant and stands in the other system.
    meteor->SetEncounterId(ENCOUNTER_METEOR);
    cloud->SetEncounterId(ENCOUNTER_GASCLOUD);

    TurnEncounter encounter;
    encounter.m_pSystem = &world.System(0);
    encounter.m_Participants.resize(2);
    encounter.m_Participants[0].m_pPlayer = &world.Player(0);
    encounter.m_Participants[0].m_Fleets = {meteor};
    encounter.m_Participants[1].m_pPlayer = &world.Player(1);
    encounter.m_Participants[1].m_Fleets = {cloud};
    EXPECT_EQ(server.EncounterKindMaskOfFleets(&encounter),
              (1u << ENCOUNTER_METEOR) | (1u << ENCOUNTER_GASCLOUD));
    EXPECT_FALSE(server.EncounterHasRebelAI(&encounter));
    // The rebel flag is read from the participating players, so setting it on one of them is
    // enough.
    world.Player(1).m_bRebelAI = true;
    EXPECT_TRUE(server.EncounterHasRebelAI(&encounter));

    std::vector<TurnEncounter*> list = {&encounter};
    EXPECT_EQ(server.FindEncounterAtFleet(list, cloud), &encounter);
    EXPECT_EQ(server.FindEncounterAtFleet(list, elsewhere), nullptr);

    // Without the spy technologies nobody outside hears of it.
    world.System(0).SetSensorLevelA(2, 3);
    EXPECT_FALSE(server.PlayerLearnsOfEncounter(&encounter, &world.Player(2)));
    EXPECT_FALSE(server.PlayerLearnsOfEncounter(&encounter, &world.Player(0)));
    EXPECT_FALSE(server.PlayerLearnsOfEncounter(nullptr, &world.Player(2)));
}

TEST_F(RandomEncountersTest, BattleSystemsHoldAFleetAndAnUnrelatedPlayer)
{
    ServerWorld world(3, 1);
    StrategyServer& server = world.m_Server;
    ServerSystem& system = world.System(0);
    EXPECT_FALSE(server.IsBattleSystem(&system));
    // Two masks decide: who has a fleet in the system and who has any presence there. Player 0
    // alone in both is no battle, since there is nobody to oppose.
    system.m_PlayerHasFleet = world.Player(0).GetPlayerBit();
    system.m_PlayerHasAnything = world.Player(0).GetPlayerBit();
    EXPECT_FALSE(server.IsBattleSystem(&system));
    // An ally's presence is no battle; a stranger's is.
    world.Player(0).m_Team.m_AllianceMask = world.Player(1).GetPlayerBit();
    system.m_PlayerHasAnything |= world.Player(1).GetPlayerBit();
    EXPECT_FALSE(server.IsBattleSystem(&system));
    // Player 1 stays in the mask as an ally; adding the unrelated player 2 is what turns the
    // system into a battle.
    system.m_PlayerHasAnything |= world.Player(2).GetPlayerBit();
    EXPECT_TRUE(server.IsBattleSystem(&system));
    EXPECT_FALSE(server.IsBattleSystem(nullptr));
}

// Allies' broadcasts reach a player with the broadcast tech; the spy beam
// needs sensor coverage of the system or a participant's fleet and fails
// against a jamming stranger.
TEST_F(RandomEncountersTest, OutsidersLearnOfEncountersThroughTheirTechs)
{
    std::unique_ptr<MasterTechTree> master; // outlives the players' trees
    techtest::LoadWarnings("tech { name CCC_FTLBrdB family CCC }\ntech { name CCC_SpyBm family CCC }\n"
                           "tech { name CCC_SpJam family CCC }\n",
                           &master);
    // One row per rule. The observer is player 2, the stranger is player 1, and player 0 owns the
    // only fleet; the two levels are what the observer's sensors reach on the system and on that
    // fleet.
    struct Case {
        const char* m_Name;
        std::vector<const char*> m_ObserverTechs;
        bool m_Allied;
        const char* m_StrangerTech;
        int32_t m_SystemLevel;
        int32_t m_FleetLevel;
        bool m_Learns;
    };
    // Coverage does not replace an ally for the broadcast tech, as the second row has system level
    // 3 and still fails. For the spy beam either level above 0 will do, and a jammer defeats it
    // even at level 3 on both unless its owner is allied.
    const Case cases[] = {
        {"broadcast from an ally", {"CCC_FTLBrdB"}, true, nullptr, 0, 0, true},
        {"broadcast without an ally", {"CCC_FTLBrdB"}, false, nullptr, 3, 0, false},
        {"spy beam on the system", {"CCC_SpyBm"}, false, nullptr, 1, 0, true},
        {"spy beam on a fleet", {"CCC_SpyBm"}, false, nullptr, 0, 2, true},
        {"spy beam without coverage", {"CCC_SpyBm"}, false, nullptr, 0, 0, false},
        {"spy beam against a jammer", {"CCC_SpyBm"}, false, "CCC_SpJam", 3, 3, false},
        {"an ally's jammer", {"CCC_SpyBm"}, true, "CCC_SpJam", 1, 0, true},
    };
    for (const Case& c : cases) {
        ServerWorld world(3, 1);
        StrategyServer& server = world.m_Server;
        for (int32_t i = 0; i < 3; ++i)
            world.Player(i).SetTechTree(std::make_unique<TechTree>(nullptr, master.get()));
        StrategyPlayer& observer = world.Player(2);
        StrategyPlayer& stranger = world.Player(1);
        for (const char* tech : c.m_ObserverTechs)
            observer.GetTechTree()->AcquireTech(master->FindTech(tech), true, true);
        if (c.m_StrangerTech)
            stranger.GetTechTree()->AcquireTech(master->FindTech(c.m_StrangerTech), true, true);
        // The alliance is recorded on the participant's side only, so the check has to read the
        // participant's mask for the observer's bit.
        if (c.m_Allied)
            stranger.m_Team.m_AllianceMask = observer.GetPlayerBit();
        StarFleet* fleet =
            server.CreateFleet(server.NextObjectID(), &world.Player(0), world.System(0).m_Position, "f");
        world.System(0).AddFleet(fleet);
        world.System(0).SetSensorLevelA(2, static_cast<uint32_t>(c.m_SystemLevel));
        fleet->SetSensorLevelA(2, static_cast<uint32_t>(c.m_FleetLevel));
        TurnEncounter encounter;
        encounter.m_pSystem = &world.System(0);
        encounter.m_Participants.resize(2);
        encounter.m_Participants[0].m_pPlayer = &world.Player(0);
        encounter.m_Participants[0].m_Fleets = {fleet};
        encounter.m_Participants[1].m_pPlayer = &stranger;
        EXPECT_EQ(server.PlayerLearnsOfEncounter(&encounter, &observer), c.m_Learns) << c.m_Name;
        // Elimination overrides the techs: the same encounter and sensor levels now give false,
        // also in the rows where the observer had just learned of it.
        observer.m_bEliminated = true;
        EXPECT_FALSE(server.PlayerLearnsOfEncounter(&encounter, &observer)) << c.m_Name;
        for (int32_t i = 0; i < 3; ++i)
            world.Player(i).SetTechTree(nullptr);
    }
}
