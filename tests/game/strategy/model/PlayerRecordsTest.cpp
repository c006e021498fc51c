#include "game/strategy/model/PlayerRecords.h"
#include "ModelTestSupport.h"
#include "RecordTestSupport.h"
#include "game/strategy/model/NamePool.h"
#include "game/strategy/model/PlayerEvents.h"
#include "game/strategy/model/PlayerStats.h"
#include "game/strategy/model/ShipRecords.h"
#include "game/strategy/model/SpecialProjects.h"

#include <gtest/gtest.h>

#include <cfloat>

namespace {

using modeltest::kAllStreams;
using modeltest::LoadText;
using modeltest::SaveText;

PlayerStats MakeStats(uint16_t turn)
{
    PlayerStats stats;
    stats.m_Turn = turn;
    stats.m_Population = 5000000000LL + turn;
    stats.m_TradeIncome = -3;
    stats.ClassCounter(PlayerStats::COUNTER_SATELLITES, 2) = 7;
    stats.ClassCounter(PlayerStats::COUNTER_SHIPS_KILLED, 0) = 9;
    SystemChangeRecord change;
    change.m_System = 12;
    change.m_Values = {1, 2};
    stats.m_SystemsLost.push_back(change);
    return stats;
}

TEST(PlayerStatsRecord, RoundTripsOnEveryStream)
{
    qvtest::ScopedTempDir dir;
    PlayerStats stats = MakeStats(14);
    for (auto kind : kAllStreams) {
        SCOPED_TRACE(modeltest::StreamName(kind));
        PlayerStats loaded;
        modeltest::RoundTrip(kind, stats, loaded);
        EXPECT_EQ(loaded.m_Turn, 14);
        EXPECT_EQ(loaded.m_Population, stats.m_Population);
        EXPECT_EQ(loaded.m_TradeIncome, -3);
        EXPECT_EQ(loaded.ClassCounter(PlayerStats::COUNTER_SATELLITES, 2), 7);
        EXPECT_EQ(loaded.ClassCounter(PlayerStats::COUNTER_SHIPS_KILLED, 0), 9);
        ASSERT_EQ(loaded.m_SystemsLost.size(), 1u);
        EXPECT_EQ(loaded.m_SystemsLost[0].m_Values, (std::vector<int32_t>{1, 2}));
        EXPECT_EQ(loaded.m_SystemsLost[0].m_Type, -1);
    }
}

TEST(PlayerStatsRecord, OlderFormsLoadQuietly)
{
    // No "pop" bytes, no lists, no "tdinc", and the older int "pop".
    PlayerStats stats;
    stats.m_TradeIncome = 0;
    modeltest::LogCapture log;
    LoadText(stats, "TXT\ntrn 3\nalmem 1\ninc 50\nsav 9\ncol 2\nbat 1\npop 77\ntch 4\nncls 0\n");
    const std::string warnings = log.Err();
    EXPECT_EQ(warnings, "");
    EXPECT_EQ(stats.m_TradeIncome, 0);
    EXPECT_EQ(stats.m_Population, 0);
    EXPECT_EQ(stats.m_Income, 50);
    EXPECT_EQ(stats.m_Techs, 4);
}

TEST(PlayerStatsRecord, StrayClassEntriesAreReadAndDropped)
{
    PlayerStats stats;
    // A class entry for class 7 and one without "cls" are read and dropped;
    // the entries after them still load.
    modeltest::LogCapture log;
    LoadText(stats, "TXT\ntrn 3\ntch 4\nncls 4\n"
                    "cls 7\nshpt 11\nshpl 11\nshpk 11\nsatt 11\nsatl 11\nsatk 11\n"
                    "shpt 12\nshpl 12\nshpk 12\nsatt 12\nsatl 12\nsatk 12\n"
                    "cls 1\nshpt 5\nshpl 6\nshpk 0\nsatt 2\nsatl 0\nsatk 1\n"
                    "cls 0\nshpt 8\n");
    log.Err();
    EXPECT_EQ(stats.ClassCounter(PlayerStats::COUNTER_SHIPS, 1), 5);
    EXPECT_EQ(stats.ClassCounter(PlayerStats::COUNTER_SHIPS_LOST, 1), 6);
    EXPECT_EQ(stats.ClassCounter(PlayerStats::COUNTER_SATELLITES, 1), 2);
    EXPECT_EQ(stats.ClassCounter(PlayerStats::COUNTER_SATS_KILLED, 1), 1);
    EXPECT_EQ(stats.ClassCounter(PlayerStats::COUNTER_SHIPS, 0), 8);
    EXPECT_EQ(stats.ClassCounter(PlayerStats::COUNTER_SHIPS, 2), 0);
    for (int32_t i = 0; i < PlayerStats::kClassCounterCount; ++i) {
        EXPECT_NE(stats.m_ClassCounters[i], 11) << i;
        EXPECT_NE(stats.m_ClassCounters[i], 12) << i;
    }
}

TEST(PlayerStatsRecord, MapsReadSnapshotsByTurnOnEveryStream)
{
    qvtest::ScopedTempDir dir;
    PlayerStatsMap empty;
    empty.m_PlayerId = 6;
    EXPECT_EQ(SaveText(empty), "TXT\nply 6\n");

    PlayerStatsHistory history;
    PlayerStats first = MakeStats(2);
    PlayerStats second = MakeStats(1);
    history.Add(3, 2, &first);
    history.Add(3, 1, &second);
    history.Add(9, 0, nullptr);
    for (auto kind : kAllStreams) {
        SCOPED_TRACE(modeltest::StreamName(kind));
        PlayerStatsHistory loaded;
        modeltest::ChildHolder from(history);
        modeltest::ChildHolder to(loaded);
        modeltest::RoundTrip(kind, from, to);
        ASSERT_EQ(loaded.m_Players.size(), 2u);
        const PlayerStatsMap* map = loaded.Find(3);
        ASSERT_NE(map, nullptr);
        ASSERT_EQ(map->m_Turns.size(), 2u);
        EXPECT_EQ(map->m_Turns.begin()->first, 1);
        EXPECT_EQ(map->m_Turns.at(2).m_Population, first.m_Population);
        ASSERT_NE(loaded.Find(9), nullptr);
        EXPECT_TRUE(loaded.Find(9)->m_Turns.empty());
    }
}

TEST(PlayerStatsRecord, HistoryFilesUnderTheOuterKeyAndKeepsTheLastCopy)
{
    qvtest::ScopedTempDir dir;
    PlayerStatsHistory history;
    PlayerStats first = MakeStats(4);
    PlayerStats second = MakeStats(4);
    second.m_Savings = 900;
    history.Add(2, 4, &first);
    history.Add(2, 4, &second);
    ASSERT_EQ(history.Find(2)->m_Turns.size(), 1u);
    EXPECT_EQ(history.Find(2)->m_Turns.at(4).m_Savings, 900);

    // The inner "ply" says 5, the outer one 2.
    history.m_Players[2].m_PlayerId = 5;
    const std::string text = SaveText(history);
    PlayerStatsHistory loaded;
    LoadText(loaded, text);
    ASSERT_EQ(loaded.m_Players.size(), 1u);
    ASSERT_NE(loaded.Find(2), nullptr);
    EXPECT_EQ(loaded.Find(2)->m_PlayerId, 2);

    LoadText(loaded, "TXT\nnply 0\n");
    EXPECT_TRUE(loaded.m_Players.empty());
}

TEST(PlayerStatsRecord, CutHistoryFailsAndKeepsTheOldOne)
{
    qvtest::ScopedTempDir dir;
    PlayerStatsHistory history;
    PlayerStats stats = MakeStats(3);
    history.Add(1, 3, &stats);
    history.Add(6, 3, &stats);
    const std::string text = SaveText(history);
    struct Cut {
        const char* m_Before; // the text is cut where this first appears
        const char* m_Log;
    };
    const Cut cuts[] = {
        {"sav ", "PlayerStatsMap::Load"},      // inside a snapshot
        {"ply 6", "PlayerStatsHistory::Load"}, // an entry the count promises is missing
    };
    for (const Cut& cut : cuts) {
        SCOPED_TRACE(cut.m_Before);
        PlayerStatsHistory target;
        target.Add(9, 1, &stats);
        modeltest::LogCapture log;
        TextFileStream in;
        const std::string part = text.substr(0, text.find(cut.m_Before));
        ASSERT_TRUE(in.OpenReadBuffer(part.data(), part.size()));
        target.Load(in);
        EXPECT_TRUE(in.HasFailed());
        ASSERT_EQ(target.m_Players.size(), 1u);
        EXPECT_NE(target.Find(9), nullptr);
        EXPECT_NE(log.Err().find(cut.m_Log), std::string::npos) << log.Err();
    }

    // More players than a game can hold.
    PlayerStatsHistory target;
    modeltest::LogCapture log;
    LoadText(target, "TXT\nnply 100000\n");
    EXPECT_NE(log.Err().find("PlayerStatsHistory::Load: bad player count"), std::string::npos);
}

TEST(PlayerStatsRecord, PositionalMapRefusesAnAbsurdCount)
{
    modeltest::LogCapture log;
    BitStream out;
    out.WriteInt(nullptr, 4);
    out.WriteInt(nullptr, 1 << 30);
    BitStream in(static_cast<const void*>(out.GetData()), out.GetSize());
    PlayerStatsMap map;
    map.Load(in);
    EXPECT_TRUE(in.HasFailed());
    EXPECT_TRUE(map.m_Turns.empty());
    EXPECT_NE(log.Err().find("PlayerStatsMap::Load: bad snapshot count"), std::string::npos);
}

TEST(PlayerEventsRecord, EventsByTurnWithPositions)
{
    qvtest::ScopedTempDir dir;
    PlayerEvents events;
    events.m_Turns.resize(2);
    events.m_Turns[0].m_Turn = 4;
    events.m_Turns[0].m_Events.resize(1);
    events.m_Turns[1].m_Turn = 5;
    events.m_Turns[1].m_Events.resize(2);
    PlayerEvent& event = events.m_Turns[1].m_Events[1];
    event.m_Description = "Summary";
    event.m_Position = Vec3(1, 2, 3);
    event.m_CombatId = 44;
    EXPECT_EQ(events.m_Turns[0].m_Events[0].m_Position.x, FLT_MAX);
    const std::string text = SaveText(events);
    EXPECT_NE(text.find("EvImg \"\"\nEvLoc 0\nEvPos\n\tBEGIN\n"), std::string::npos) << text;
    for (auto kind : kAllStreams) {
        SCOPED_TRACE(modeltest::StreamName(kind));
        PlayerEvents loaded;
        modeltest::RoundTrip(kind, events, loaded);
        ASSERT_EQ(loaded.m_Turns.size(), 2u);
        ASSERT_EQ(loaded.m_Turns[1].m_Events.size(), 2u);
        const PlayerEvent& back = loaded.m_Turns[1].m_Events[1];
        EXPECT_EQ(back.m_Description, "Summary");
        EXPECT_EQ(back.m_Position.z, 3.0f);
        EXPECT_EQ(back.m_CombatId, 44);
        EXPECT_EQ(loaded.m_Turns[0].m_Events[0].m_Position.y, FLT_MAX);
    }
}

TEST(PlayerRecordsSmall, DefaultsAndRoundTrips)
{
    qvtest::ScopedTempDir dir;
    PlayerNote note;
    EXPECT_EQ(note.m_Turn, -1);
    note.m_Text = "Rich planet";
    ObservedWeapon weapon;
    weapon.m_Name = "Laser";
    weapon.m_LastTurn = 300;
    ObservedTech tech;
    tech.m_Name = "DRV_Fusn";
    tech.m_bDetailed = true;
    EXPECT_NE(SaveText(weapon).find("owep \"Laser\"\n"), std::string::npos);
    EXPECT_NE(SaveText(tech).find("otch \"DRV_Fusn\"\n"), std::string::npos);
    ObjectiveRecord objective;
    objective.m_bCompleted = true;
    objective.m_Sprite = "ObjStar";
    for (auto kind : kAllStreams) {
        SCOPED_TRACE(modeltest::StreamName(kind));
        PlayerNote note2;
        modeltest::RoundTrip(kind, note, note2);
        EXPECT_EQ(note2.m_Text, "Rich planet");
        EXPECT_EQ(note2.m_Turn, -1);
        ObservedWeapon weapon2;
        modeltest::RoundTrip(kind, weapon, weapon2);
        EXPECT_EQ(weapon2.m_Name, "Laser");
        EXPECT_EQ(weapon2.m_LastTurn, 300);
        ObservedTech tech2;
        modeltest::RoundTrip(kind, tech, tech2);
        EXPECT_TRUE(tech2.m_bDetailed);
        ObjectiveRecord objective2;
        modeltest::RoundTrip(kind, objective, objective2);
        EXPECT_TRUE(objective2.m_bCompleted);
        EXPECT_EQ(objective2.m_Sprite, "ObjStar");
    }
}

TEST(ShipRecordsRecord, LossesCountForTheClassAndTheDesign)
{
    qvtest::ScopedTempDir dir;
    ShipRecords records;
    records.m_Designs.push_back({71, 2, 2, 0, 0});
    records.RecordLoss(71, 1, true);
    records.RecordLoss(99, 1, true);
    records.RecordLoss(71, 1, false);
    records.RecordLoss(71, 3, true);
    EXPECT_EQ(records.m_Classes[1].m_Lost, 2);
    EXPECT_EQ(records.m_Designs[0].m_Lost, 1);
    EXPECT_EQ(records.m_Designs.size(), 1u);
    EXPECT_EQ(SaveText(records), "TXT\nsrnc 3\nsrb 0\nsrl 0\nsrk 0\nsri 0\nsrb 0\nsrl 2\nsrk 0\nsri 0\n"
                                 "srb 0\nsrl 0\nsrk 0\nsri 0\nsrbd 1\nsrd 71\nsrc 2\nsrb 2\nsrl 1\nsri 0\n");
    for (auto kind : kAllStreams) {
        ShipRecords loaded;
        modeltest::RoundTrip(kind, records, loaded);
        EXPECT_EQ(loaded.m_Classes[1].m_Lost, 2);
        ASSERT_EQ(loaded.m_Designs.size(), 1u);
        EXPECT_EQ(loaded.m_Designs[0].m_ShipClass, 2);
    }
}

TEST(SpecialProjectRecords, ConstructorDefaultsAndSavedForms)
{
    qvtest::ScopedTempDir dir;
    auto monitor = CreateSpecialProject(SpecialProject::KIND_SYSTEM, nullptr);
    auto odds = CreateSpecialProject(SpecialProject::KIND_RESEARCH, nullptr);
    ASSERT_NE(monitor, nullptr);
    ASSERT_NE(odds, nullptr);
    EXPECT_EQ(CreateSpecialProject(7, nullptr), nullptr);
    auto* system = static_cast<SystemProject*>(monitor.get());
    EXPECT_EQ(system->m_SystemId, 0);
    EXPECT_EQ(system->m_ResearchMin, g_AsteroidMonitorResearchMin);
    EXPECT_EQ(system->m_ResearchMax, g_AsteroidMonitorResearchMax);
    EXPECT_EQ(system->m_Info.m_ID, 0);
    auto* research = static_cast<ProjectOdds*>(odds.get());
    EXPECT_TRUE(research->m_TechName.empty());
    research->m_TechName = "WEP_Nukes";
    research->m_Info.m_Name = "Salvage";
    research->m_Odds = 0.25f;
    EXPECT_EQ(SaveText(*research),
              "TXT\nStp 0\nSPi\n\tBEGIN\n\t\tSPid 0\n\t\tSts 0\n\t\tCst 0.000000\n\t\tMxC 0\n"
              "\t\tNm \"Salvage\"\n\t\tTrns 0\n\tEND\nAOdd 0.250000\nAInc 0.000000\nTch \"WEP_Nukes\"\n"
              "RCst 0\nRDn 0\n");
    for (auto kind : kAllStreams) {
        ProjectOdds loaded;
        modeltest::RoundTrip(kind, *research, loaded);
        EXPECT_EQ(loaded.m_TechName, "WEP_Nukes");
        EXPECT_EQ(loaded.m_Info.m_Name, "Salvage");
        SystemProject loadedSystem;
        system->m_ResearchDone = 40;
        modeltest::RoundTrip(kind, *system, loadedSystem);
        EXPECT_EQ(loadedSystem.m_ResearchDone, 40);
    }
}

TEST(NamePoolRecord, LoadingMarksOnlyTheNamesOfThePool)
{
    NamePool pool;
    pool.AddEntry("Pegasus", "SPRJ");
    pool.AddEntry("Orion", "SPRJ");
    LoadText(pool, "TXT\nNNms 3\nNuse 5\nNm \"Orion\"\nNtg \"SPRJ\"\nNuse 9\nNm \"Lyra\"\nNtg \"SPRJ\"\n"
                   "Nuse 2\nNm \"Pegasus\"\nNtg \"sprj\"\n");
    EXPECT_EQ(pool.m_Entries.size(), 2u);
    EXPECT_EQ(pool.m_Entries[0].m_UseMask, 0u);
    EXPECT_EQ(pool.m_Entries[1].m_UseMask, 5u);
    EXPECT_EQ(pool.FindEntry("SPRJ", "Lyra"), nullptr);
    EXPECT_EQ(pool.FindEntry("", "Orion"), nullptr);
}

} // namespace
