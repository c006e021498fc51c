// The asteroid monitor in a battle: the non-player side's station holds its
// fire for a while and a player's fires at once, extra ship entries are
// ignored with one line, the rocks around its place are cleared and the
// encounter is resolved only when the station is gone.
#include "StringTableSuite.h"
#include "TestSupport.h"
#include "game/combat/session/BattleTestSupport.h"

#include "engine/core/FileSystem.h"
#include "engine/core/sim/CombatSim.h"
#include "engine/net/NetworkObject.h"
#include "game/combat/entities/Asteroid.h"
#include "game/combat/session/CombatPlayer.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/defs/AsteroidEdictDB.h"
#include "game/encounters/EncounterFramework.h"
#include "game/encounters/combat/EncounterCombatTunables.h"
#include "game/encounters/combat/Monitor.h"
#include "game/encounters/combat/MonitorEncounter.h"
#include "game/strategy/model/EncounterKinds.h"
#include "game/strategy/model/EncounterLinks.h"
#include "game/strategy/model/EncounterResult.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// One simulation step in seconds, at 30 steps a second.
constexpr float kMonitorFrame = 1.0f / 30.0f;

// Each test builds its own battle with the monitor encounter in it. The weapons-free delay is a
// global: it is saved and fixed at 12 for the test, so that the expected times do not hang on its
// current setting, and put back afterwards for the tests that follow.
class AsteroidMonitorTest : public qvtest::StringTableSuite {
protected:
    void SetUp() override
    {
        // Has to come before any battle is built, as the tests find the encounter in the battle
        // straight after its construction.
        InstallEncounterFramework();
        m_pDir = std::make_unique<qvtest::ScopedTempDir>();
        FileSystem::Shutdown();
        FileSystem::Initialise({".", qvtest::DataDir().string()});
        m_SavedDelay = g_AsteroidMonitorInitialWeaponsFreeDelay;
        g_AsteroidMonitorInitialWeaponsFreeDelay = 12.0f;
    }
    void TearDown() override
    {
        g_AsteroidMonitorInitialWeaponsFreeDelay = m_SavedDelay;
        FileSystem::Shutdown();
        FileSystem::Initialise({qvtest::DataDir().string()});
        // The folder goes last, once the file system that was using it has been shut down.
        m_pDir.reset();
    }

    static ShipLaunchParams MonitorEntry(int32_t player, int32_t species, int32_t shipId)
    {
        // One section is all the station needs. Player and species are parameters so that the same
        // entry can describe the non-player side's station (2, 4) or one owned by a player (0, 0).
        ShipLaunchParams entry;
        entry.m_DesignName = "Monitor";
        entry.m_CombatPlayerIndex = player;
        entry.m_Species = species;
        entry.m_ShipId = shipId;
        entry.m_EncounterId = ENCOUNTER_MONITOR;
        ShipSectionEntry section;
        section.m_SectionPath = Monitor::kSectionPath;
        entry.m_Sections.push_back(section);
        return entry;
    }
    // Player 2 is the non-player side (species 4) and owns the station.
    static CombatLaunchParams MonitorLaunch(int32_t entries)
    {
        CombatLaunchParams launch = battletest::MakeLaunchWithoutShips();
        launch.m_Players[2].m_Species = 4;
        for (int32_t i = 0; i < entries; ++i)
            launch.m_Ships.push_back(MonitorEntry(2, 4, 500 + i));
        // The record is added whatever the number of entries. With none, the battle still has its
        // encounter, which then has to provide the station itself.
        CombatEncounterRecord record;
        record.m_ActorIndex = 2;
        // The mask has one bit for each kind, so the kind's number is used as a shift.
        record.m_KindMask = 1 << ENCOUNTER_MONITOR;
        launch.SetEncounter(record);
        return launch;
    }

    std::unique_ptr<qvtest::ScopedTempDir> m_pDir;
    float m_SavedDelay = 0.0f;
};

TEST_F(AsteroidMonitorTest, TheNonPlayerStationHoldsItsFireAndAPlayersFiresAtOnce)
{
    // Without an entry the encounter makes the station on its own, with one it builds it from the
    // entry. Both ways have to give the same result.
    for (const int32_t entries : {0, 1}) {
        GameCombatSim battle(MonitorLaunch(entries), 0);
        auto* encounter = dynamic_cast<MonitorEncounter*>(battle.GetEncounter(ENCOUNTER_MONITOR));
        ASSERT_NE(encounter, nullptr);
        Monitor* station = encounter->GetMonitor();
        ASSERT_NE(station, nullptr) << entries << " entries";
        EXPECT_TRUE(station->IsSpawned());
        EXPECT_EQ(station->GetPlayerIndex(), 2);
        EXPECT_FALSE(station->IsSelectable()) << "no one orders a monitor";
        // The field holds a point in battle time and not a duration: the current time plus the 12
        // seconds set by the fixture.
        EXPECT_NEAR(station->m_WeaponsFreeTime, battle.GetTime() + 12.0f, 0.01f);
        // It faces the centre from its range.
        const Vec3& at = station->GetRigidBody().m_ActiveConfig.m_Centroid;
        // The centre is the origin, and the range is measured in the x-y plane, so z is left out.
        EXPECT_NEAR(std::sqrt(at.x * at.x + at.y * at.y), g_AsteroidMonitorStartRange, 1.0f);

        // Built directly, past the encounter, and for player 0. A weapons-free time of 0 means
        // there is nothing to wait for.
        ShipBase* owned = CreateMonitor(battle, MonitorEntry(0, 0, 900));
        ASSERT_NE(owned, nullptr);
        EXPECT_NE(dynamic_cast<Monitor*>(owned), nullptr);
        EXPECT_EQ(owned->m_WeaponsFreeTime, 0.0f) << "a player's monitor fires at once";
    }
}

TEST_F(AsteroidMonitorTest, OnlyTheFirstOfTwoEntriesIsBuiltWithOneLine)
{
    // The capture has to be open before the battle is built, since the surplus entry is reported
    // during construction.
    qvtest::LogCapture log(2);
    GameCombatSim battle(MonitorLaunch(2), 0);
    const std::string line = "Monitor expecting params for only one ship, but has 2.  Ignoring extras.\n";
    const std::string text = log.Text();
    ASSERT_NE(text.find(line), std::string::npos) << text;
    // The second search starts one character past the first hit, so a repeated line would be
    // found.
    EXPECT_EQ(text.find(line, text.find(line) + 1), std::string::npos) << "one line";
    int32_t stations = 0;
    for (ShipBase* ship : battle.GetFieldShips())
        if (dynamic_cast<Monitor*>(ship))
            ++stations;
    // This only rules out a second station, as zero would pass as well. That there is one at all
    // is checked through the encounter below.
    EXPECT_LE(stations, 1);
    auto* encounter = dynamic_cast<MonitorEncounter*>(battle.GetEncounter(ENCOUNTER_MONITOR));
    ASSERT_NE(encounter->GetMonitor(), nullptr);
}

TEST_F(AsteroidMonitorTest, PlacingClearsTheRocksAroundTheStation)
{
    GameCombatSim battle(MonitorLaunch(0), 0);
    auto* encounter = dynamic_cast<MonitorEncounter*>(battle.GetEncounter(ENCOUNTER_MONITOR));
    Monitor* station = encounter->GetMonitor();
    ASSERT_NE(station, nullptr);
    // Three rocks around a spot: two within 1000 of it, one beyond.
    const Vec3 spot(3000.0f, -1000.0f, 0.0f);
    std::vector<NetworkObjectRef> rocks;
    for (const float offset : {300.0f, 950.0f, 1600.0f}) {
        // Created without spawning, so that the kind and the position are set before the rock
        // enters the battle.
        auto* rock =
            dynamic_cast<Asteroid*>(battle.CreateEntity(&Asteroid::s_ClassDesc, CombatSim::CREATE_NO_SPAWN));
        ASSERT_NE(rock, nullptr);
        rock->SetKind(battle.GetAsteroidDefinitions()->GetAt(2));
        rock->Place(Vec3(spot.x + offset, spot.y, spot.z), Quat());
        rock->Spawn();
        // Kept as references and not as plain pointers: Get returns null once the object is gone,
        // which is what the checks below read.
        rocks.emplace_back(rock);
    }
    // PlaceMonitor takes a direction and a distance, so the spot is split in two. The distance is
    // the root of 3000 * 3000 + 1000 * 1000, about 3162, and dividing by it gives a direction of
    // length 1.
    const float range = std::sqrt(spot.x * spot.x + spot.y * spot.y);
    ASSERT_TRUE(PlaceMonitor(station, Vec3(spot.x / range, spot.y / range, 0.0f), range));
    // One step is run before looking, so that the removal of the rocks has taken effect.
    battle.Update(kMonitorFrame, true);
    EXPECT_EQ(rocks[0].Get(), nullptr);
    EXPECT_EQ(rocks[1].Get(), nullptr);
    EXPECT_NE(rocks[2].Get(), nullptr) << "a rock beyond 1000 stays";
    // Without a station nothing is placed, and the call says so by returning false.
    EXPECT_FALSE(PlaceMonitor(nullptr, Vec3(1.0f, 0.0f, 0.0f), 10.0f));
}

TEST_F(AsteroidMonitorTest, AStationAliveAtTheEndLeavesTheEncounterUnresolved)
{
    GameCombatSim battle(MonitorLaunch(1), 0);
    auto* encounter = dynamic_cast<MonitorEncounter*>(battle.GetEncounter(ENCOUNTER_MONITOR));
    ASSERT_NE(encounter->GetMonitor(), nullptr);
    EncounterResult alive(ENCOUNTER_MONITOR);
    encounter->FillResult(alive);
    EXPECT_EQ(alive.m_Outcome, ENCOUNTER_OUTCOME_UNRESOLVED);

    battle.DestroyEntity(encounter->GetMonitor());
    // Think runs between the loss and the result, giving the encounter the chance to notice that
    // its station is gone. A fresh result object is filled afterwards, so the earlier outcome
    // cannot carry over.
    encounter->Think();
    EncounterResult gone(ENCOUNTER_MONITOR);
    encounter->FillResult(gone);
    EXPECT_EQ(gone.m_Outcome, ENCOUNTER_OUTCOME_ENTITYDEFEAT);
}

} // namespace
