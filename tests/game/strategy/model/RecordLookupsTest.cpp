/*
 * Exercises lookups on a strategy player's records: names drawn from a pool, events by turn, aid,
 * reports, ship counters and special projects. The tests fill public fields directly and then ask
 * the query methods, so the expected values follow from the data set up in the same test. A lookup
 * that finds nothing answers with null, zero, an empty name or a record reset to its defaults, and
 * much of the checking concerns those answers. Some tests reuse one object throughout, so the
 * order of their calls matters.
 */
#include "ModelFakes.h"
#include "ModelTestSupport.h"
#include "engine/core/FileSystem.h"
#include "engine/core/RandomSource.h"
#include "engine/core/StringTable.h"
#include "engine/net/NetworkIDMap.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/model/FleetNames.h"
#include "game/strategy/model/NamePool.h"
#include "game/strategy/model/PlayerEvents.h"
#include "game/strategy/model/SpecialProjects.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using modeltest::FakeSim;
using modeltest::TestPlayer;

// The draw window covers the first 20 names still unused by that player, so names 20 to 24 become
// reachable once earlier ones are taken. The type matches without regard to case, as "prj" finds
// the "PRJ" entries.
TEST(RecordLookups, FreshNamesAmongTheFirstTwenty)
{
    NamePool pool;
    for (int32_t i = 0; i < 25; ++i)
        pool.AddEntry("Name" + std::to_string(i), "PRJ");
    pool.AddEntry("Other", "ENC");
    // A fresh draw comes from the first 20 matching names only.
    for (uint32_t seed = 1; seed <= 60; ++seed) {
        // A draw marks the name as used, so each seed works on its own copy. Sixty draws from one
        // shared pool would run out after 25.
        NamePool fresh = pool;
        RandomSource draw(seed);
        const std::string name = PickFreshName(&fresh, "prj", 2, &draw);
        ASSERT_EQ(name.rfind("Name", 0), 0u);
        EXPECT_LT(std::stoi(name.substr(4)), 20);
    }
    RandomSource random(7);
    for (int32_t i = 0; i < 20; ++i)
        EXPECT_FALSE(PickFreshName(&pool, "PRJ", 2, &random).empty());
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_FALSE(PickFreshName(&pool, "PRJ", 2, &random).empty());
    // 20 + 5 draws have used up the 25 PRJ names for player 2. The ENC entry is not taken as a
    // substitute.
    EXPECT_EQ(PickFreshName(&pool, "PRJ", 2, &random), "");
    // Other players and index 34 (bit 2 again) share masks by index modulo 32.
    EXPECT_FALSE(PickFreshName(&pool, "PRJ", 3, &random).empty());
    EXPECT_EQ(PickFreshName(&pool, "PRJ", 34, &random), "");
    EXPECT_EQ(PickFreshName(&pool, "", 3, &random), "");
    // Player 3 still has 24 unused PRJ names here, so the empty result comes from the null random
    // source alone.
    EXPECT_EQ(PickFreshName(&pool, "PRJ", 3, nullptr), "");

    // The same draws on two machines give the same names.
    NamePool a, b;
    for (int32_t i = 0; i < 25; ++i) {
        a.AddEntry("N" + std::to_string(i), "T");
        b.AddEntry("N" + std::to_string(i), "T");
    }
    // Each pool has its own source with the same seed, so the order in which the two arguments
    // below are evaluated cannot affect the result.
    RandomSource ra(99), rb(99);
    for (int32_t i = 0; i < 10; ++i)
        EXPECT_EQ(PickFreshName(&a, "T", 0, &ra), PickFreshName(&b, "T", 0, &rb));
}

TEST(RecordLookups, NameCounterRecordNames)
{
    NameCounterRecord counter;
    // At 24, one full pass through the Greek alphabet, the name contains Alpha, while the counter
    // itself does not wrap and moves on to 25.
    counter.m_Counter = 24;
    EXPECT_NE(counter.NextName().find("Alpha"), std::string::npos);
    EXPECT_EQ(counter.m_Counter, 25);
}

TEST(RecordLookups, EventsOfATurn)
{
    PlayerEvents events;
    events.m_Turns.push_back({4, {}});
    events.m_Turns.push_back({5, {}});
    // Turn 4 is entered twice on purpose: a search must return the later entry, index 2, and not
    // the empty one at index 0.
    events.m_Turns.push_back({4, {}});
    PlayerEvent event;
    event.m_Message = "Colony founded";
    event.m_Location = 0x21;
    event.m_CombatId = 1;
    events.m_Turns[2].m_Events.push_back(event);
    EXPECT_EQ(events.FindTurn(4), &events.m_Turns[2]);
    EXPECT_EQ(events.FindTurn(6), nullptr);
    EXPECT_EQ(events.GetEvent(4, 0), &events.m_Turns[2].m_Events[0]);
    EXPECT_EQ(events.GetEvent(4, 1), nullptr);
    EXPECT_EQ(events.GetEvent(7, 0), nullptr);

    PlayerEvent twin = event;
    twin.m_CombatId = 9; // the combat id does not count
    EXPECT_NE(PlayerEvents::IsDuplicate(&events.m_Turns[2], twin), nullptr);
    // Position is part of the comparison, so moving x to 1.0 is enough to make the twin a
    // different event.
    twin.m_Position.x = 1.0f;
    EXPECT_EQ(PlayerEvents::IsDuplicate(&events.m_Turns[2], twin), nullptr);

    events.ClearLocation(0x21);
    EXPECT_EQ(events.m_Turns[2].m_Events[0].m_Location, 0);
}

TEST(RecordLookups, AidReportsAndStats)
{
    TestPlayer player, other, third;
    other.m_id = 0x31;
    third.m_id = 0x41;
    player.m_Aid.resize(2);
    player.m_Aid[0].m_RecipientId = 0x31;
    player.m_Aid[0].m_ResearchShare = 70;
    player.m_Aid[0].m_Savings = 300;
    player.m_Aid[1].m_RecipientId = 0x51;
    player.m_Aid[1].m_ResearchShare = 60;
    player.m_Aid[1].m_Savings = 200;
    // The shares add up to 130, and the remainder of 100 stops at 0 instead of becoming -30. With
    // 70 + 10 below, 20 is left.
    EXPECT_EQ(player.GetResearchShareLeft(), 0);
    player.m_Aid[1].m_ResearchShare = 10;
    EXPECT_EQ(player.GetResearchShareLeft(), 20);
    player.m_Savings = 0;
    // 500 is promised against savings of 0, which also stops at 0. With 1000 saved, 500 remains.
    EXPECT_EQ(player.GetSavingsLeft(), 0);
    player.m_Savings = 1000;
    EXPECT_EQ(player.GetSavingsLeft(), 500);

    AidRecord aid;
    player.GetAidRecord(&other, aid);
    EXPECT_EQ(aid.m_ResearchShare, 70);
    // The record still holds the 70 from the previous call, so the 0 below shows that a recipient
    // without aid gets a cleared record carrying only the id asked for.
    player.GetAidRecord(&third, aid);
    EXPECT_EQ(aid.m_RecipientId, 0x41);
    EXPECT_EQ(aid.m_ResearchShare, 0);

    PlayerReport report;
    // The value differs from the default of 10, which proves that a failed lookup resets the
    // caller's report as well as returning false.
    report.m_ExactFigure = 1.0f;
    EXPECT_FALSE(player.GetPlayerReport(&report, &other));
    EXPECT_EQ(report.m_ExactFigure, 10.0f);
    player.m_Reports.emplace_back();
    player.m_Reports.back().m_PlayerId = 0x31;
    player.m_Reports.back().m_Colonies = 4;
    EXPECT_TRUE(player.GetPlayerReport(&report, &other));
    EXPECT_EQ(report.m_Colonies, 4);

    DiplomacyStats stats;
    player.GetDipStats(stats, &third);
    EXPECT_EQ(stats.m_OtherId, 0x41);
    EXPECT_EQ(stats.m_LastNap, -1);
    EXPECT_EQ(stats.m_LastAlly, -1);

    player.m_Objectives.emplace_back();
    player.m_Objectives.back().m_ObjectiveId = 8;
    EXPECT_EQ(player.FindObjective(8), &player.m_Objectives.back());
    EXPECT_EQ(player.FindObjective(9), nullptr);
}

TEST(RecordLookups, ShipCountersAndProjects)
{
    ShipRecords records;
    records.m_Classes[1].m_Killed = 4;
    records.m_Classes[2].m_Built = -3;
    EXPECT_EQ(records.GetClassCount(ShipRecords::COUNTER_KILLED, 1), 4);
    // A stored count of -3 reads as 0. So do a class without entries and the unknown counter 7.
    EXPECT_EQ(records.GetClassCount(ShipRecords::COUNTER_BUILT, 2), 0);
    EXPECT_EQ(records.GetClassCount(ShipRecords::COUNTER_KILLED, 3), 0);
    EXPECT_EQ(records.GetClassCount(7, 1), 0);

    TestPlayer player;
    player.m_Name = "Ilu";
    // The statuses are out of order so that list position and status differ: status 2, with system
    // 0x102, sits at index 4.
    for (int32_t status : {0, 3, 1, 4, 2, 5, 6}) {
        auto project = std::make_unique<SystemProject>(&player);
        project->m_Info.m_Status = status;
        project->m_SystemId = 0x100 + status;
        player.m_SpecialProjects.push_back(std::move(project));
    }
    player.m_SpecialProjects.push_back(std::make_unique<ProjectOdds>(&player));
    EXPECT_EQ(player.FindProjectByTarget(0x102), player.GetProject(4));
    EXPECT_EQ(player.FindProjectByTarget(0x999), nullptr);
    EXPECT_EQ(player.GetProject(8), nullptr);
    player.CancelStartedProjects();
    ASSERT_EQ(player.m_SpecialProjects.size(), 5u);
    std::vector<int32_t> kept;
    for (const auto& project : player.m_SpecialProjects)
        kept.push_back(project->m_Info.m_Status);
    // Statuses 3, 4 and 5 are removed and the others keep their order. The final 0 belongs to the
    // ProjectOdds entry added last.
    EXPECT_EQ(kept, (std::vector<int32_t>{0, 1, 2, 6, 0}));
}

TEST(RecordLookups, SavedProjectsAnswerTheProjectQueries)
{
    StrategyPlayer player;
    auto project = std::make_unique<SystemProject>(&player);
    project->m_Info.m_ID = 6;
    project->m_Info.m_Status = 1;
    project->m_Info.m_Cost = 0.5f;
    project->m_Info.m_MaxCost = 1000;
    player.m_SpecialProjects.push_back(std::move(project));
    EXPECT_EQ(player.GetSpecialProjectCount(), 1);
    // A share of 0.5 of 400 gives 200, well below the cap of 1000.
    EXPECT_EQ(player.GetProjectSpending(400), 200);
    EXPECT_TRUE(player.CancelProject(6, false));
    // Cancelling changes the status from 1 to 3 but leaves the project in the list, so index 0 is
    // still valid.
    EXPECT_EQ(player.GetProject(0)->m_Info.m_Status, 3);
    EXPECT_EQ(player.GetSpecialProjectAt(1), nullptr);
}

} // namespace
