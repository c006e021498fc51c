// The combat player inside a running battle: options and their log lines,
// counters and quota by ship event, the reserve superiority bonus, fleet
// stance, hold fire over the banks and the planet, prisoners and population
// with their speeches, formations, and its sync state.
#include "game/combat/session/CombatPlayer.h"
#include "game/combat/entities/PayloadEdict.h"

#include "engine/net/SyncLog.h"

#include "engine/core/FileSystem.h"
#include "game/combat/entities/Planet.h"
#include "game/combat/entities/ShipBase.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/SpeciesInfo.h"
#include "game/defs/Tech.h"
#include "game/defs/Weapon.h"

#include "BattleTestSupport.h"
#include "StringTableSuite.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <bit>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using battletest::FieldShip;
using battletest::LogCapture;

// Gives each test a fresh battle with no ships on the field. Player 0 starts with hold fire and a
// gate traffic of 4, so the first test has set values to find again after the battle copied them.
class CombatPlayerTest : public qvtest::StringTableSuite {
protected:
    CombatPlayerTest() : m_Launch(battletest::MakeLaunch("CombatMissions/Encounter/InSystem.combat"))
    {
        m_Launch.m_Players[0].m_bStartHoldFire = true;
        m_Launch.m_Players[0].m_GateTraffic = 4;
        // The launch's ships stay waiting: the counts below field them by
        // hand, one event at a time.
        const std::vector<ShipLaunchParams> ships = std::move(m_Launch.m_Ships);
        // A vector that has been moved from is valid but unspecified, so the clear is what makes
        // sure Create() finds no ships.
        m_Launch.m_Ships.clear();
        m_pBattle = GameCombatSim::Create(m_Launch, 0);
        // The ships taken out still count as reserves of their players. Three of them are player
        // 0's, which is where its total of 3 comes from before anything is fielded.
        for (const ShipLaunchParams& ship : ships)
            Player(ship.m_CombatPlayerIndex).OnReserveAdded(nullptr);
    }
    // Dereferences without a check, so the index must name a player of the launch.
    CombatPlayer& Player(int32_t index) { return *m_pBattle->GetPlayer(index); }

    CombatLaunchParams m_Launch;
    std::unique_ptr<GameCombatSim> m_pBattle;
};

TEST_F(CombatPlayerTest, InitCopiesTheLaunchRecord)
{
    ASSERT_NE(m_pBattle, nullptr);
    CombatPlayer& p = Player(0);
    EXPECT_EQ(p.m_PlayerIndex, 0);
    EXPECT_EQ(p.m_Options.m_Name, "Aster");
    EXPECT_EQ(p.m_GateTraffic, 4);
    EXPECT_TRUE(p.m_bHoldFire);
    EXPECT_TRUE(p.m_Result.m_bMaintainedHoldFire);
    EXPECT_FALSE(Player(1).m_Result.m_bMaintainedHoldFire);
    EXPECT_EQ(p.m_FleetStance, STANCE_NORMAL);
    // The speeches in PrisonersAndPopulationWithTheirSpeeches depend on player 0 being the local
    // one.
    EXPECT_TRUE(p.IsLocal());
    EXPECT_FALSE(Player(1).IsLocal());
    EXPECT_TRUE(m_pBattle->GetCombatPlanet()->GetHoldFire()) << "the planet takes its owner's hold fire";
    EXPECT_FALSE(PlayerHasIntelSensors(0));
    // The answer is taken from the live option mask: setting bit 22 of the low word turns it from
    // false to true with no refresh in between. An index of 9 also answers false.
    p.m_Options.m_TechMask.m_Low |= 1u << 22;
    EXPECT_TRUE(PlayerHasIntelSensors(0));
    EXPECT_FALSE(PlayerHasIntelSensors(9));
    // Asserted first because the next line dereferences it. The report names its subject by the id
    // 13, not by the combat index 2.
    ASSERT_NE(FindReport(p.m_Result, Player(2)), nullptr);
    EXPECT_EQ(FindReport(p.m_Result, Player(2))->m_SubjectId, 13);
}

TEST_F(CombatPlayerTest, OptionSettersLogAndStore)
{
    LogCapture log;
    // Index 1 appears in the log as Combat Player 2, since the log counts players from one.
    CombatPlayer& p = Player(1);
    p.SetRole(2);
    // Given in radians and logged in degrees: half of pi becomes 90.00.
    p.SetApproachTheta(1.5707963f);
    p.SetSpecies(1);
    p.AcquireTech("NoSuchTech");
    const std::string text = log.Text();
    EXPECT_EQ(p.m_Options.m_Role, 2);
    EXPECT_NE(text.find("(Combat Player 2) Role set to observer.\n"), std::string::npos);
    EXPECT_NE(text.find("(Combat Player 2) Approach theta set to 90.00.\n"), std::string::npos);
    EXPECT_NE(text.find("(Combat Player 2) Species is now Rezid.\n"), std::string::npos);
    EXPECT_NE(text.find("Combat tech for NoSuchTech does not exist.\n"), std::string::npos);
    // The unknown technology was logged and must leave both halves of the mask empty.
    EXPECT_EQ(p.m_Options.m_TechMask.m_Low, 0u);
    EXPECT_EQ(p.m_Options.m_TechMask.m_High, 0u);
    // Red, green and blue sit in entries 1 to 3 of the code; entry 0 is 0xFF here, beside an alpha
    // of 1.
    EXPECT_EQ(p.m_Options.m_Color.m_Code[0], 0xFF);
    EXPECT_EQ(p.m_Options.m_Color.m_Code[1], 223);
    EXPECT_EQ(p.m_Options.m_Color.m_Code[3], 184);
    EXPECT_FLOAT_EQ(p.m_Options.m_Color.m_Alpha, 1.0f);

    struct Case {
        int32_t species;
        uint8_t red, green, blue;
    };
    for (const Case& c : {Case{0, 0, 0, 255}, Case{2, 255, 125, 0}, Case{3, 255, 255, 0},
                          Case{5, 128, 0, 255}, Case{4, 0, 0, 0}}) {
        const PlayerColor color = SpeciesColor(c.species);
        EXPECT_EQ(color.m_Code[1], c.red) << c.species;
        EXPECT_EQ(color.m_Code[2], c.green) << c.species;
        EXPECT_EQ(color.m_Code[3], c.blue) << c.species;
    }
}

// Follows one player's counters through a chain of events, so each block starts from the totals
// the block before it left.
TEST_F(CombatPlayerTest, ShipEventsCountShipsCommandAndQuota)
{
    CombatPlayer& p = Player(0);
    EXPECT_EQ(p.GetTotalForces(), 3);
    ShipBase* cruiser = FieldShip(*m_pBattle, 0, 1, 10);
    EXPECT_EQ(p.m_NumReserves, 2);
    EXPECT_EQ(p.m_NumShipsFielded, 1);
    // The cruiser costs 6 command while its own rating of 10 sets the quota, which leaves 10 - 6 =
    // 4.
    EXPECT_EQ(p.m_CommandFielded, 6);
    EXPECT_EQ(p.m_CommandQuota, 10);
    EXPECT_EQ(p.GetCommandRoom(), 4);
    EXPECT_EQ(p.m_Ships, std::vector<ShipBase*>{cruiser});
    // A command ship (rating above 12) takes no command itself.
    ShipBase* dread = FieldShip(*m_pBattle, 0, 2, 14);
    EXPECT_EQ(p.m_CommandFielded, 6);
    // The higher rating replaces the quota instead of adding to it: 14, not 24. The room becomes
    // 14 - 6 = 8.
    EXPECT_EQ(p.m_CommandQuota, 14);
    EXPECT_EQ(p.GetCommandRoom(), 8);
    EXPECT_EQ(p.GetTotalForces(), 3);

    // Removed changes nothing here; unspawned counts the ship out.
    p.OnShipEvent(dread, SHIP_EVENT_REMOVED);
    EXPECT_EQ(p.m_NumShipsFielded, 2);
    EXPECT_EQ(p.m_Ships.size(), 2u);
    // With the command ship gone the quota falls back to the cruiser's 10, so keeping the highest
    // rating ever seen would not be enough.
    dread->Unspawn();
    EXPECT_EQ(p.m_NumShipsFielded, 1);
    EXPECT_EQ(p.m_CommandFielded, 6);
    EXPECT_EQ(p.m_CommandQuota, 10);
    EXPECT_EQ(p.m_Ships, std::vector<ShipBase*>{cruiser});

    // A ship of another owner is ignored; a platform counts in its own counter.
    Player(1).OnShipEvent(cruiser, SHIP_EVENT_UNSPAWNED);
    EXPECT_EQ(p.m_NumShipsFielded, 1);
    // Created without spawning because the owner and the platform flag must be set before Spawn(),
    // whose event does the counting.
    auto* platform =
        static_cast<ShipBase*>(m_pBattle->CreateEntity(&ShipBase::s_ClassDesc, CombatSim::CREATE_NO_SPAWN));
    platform->SetPlayerIndex(0);
    platform->m_bDefencePlatform = true;
    platform->Spawn();
    EXPECT_EQ(p.m_NumDefencePlatformsFielded, 1);
    EXPECT_EQ(p.m_NumShipsFielded, 1);

    // The last ship and reserves gone: the platforms come under control.
    p.OnReserveRetreated(nullptr);
    // Two of the three reserves were fielded, so one retreat empties them. The cruiser still out
    // keeps the platforms from coming under control.
    EXPECT_EQ(p.m_NumReserves, 0);
    EXPECT_FALSE(p.m_bSecondaryControlEnabled);
    cruiser->Unspawn();
    EXPECT_TRUE(p.m_bSecondaryControlEnabled);

    // Gate traffic grows only for a Rezid ship.
    const int32_t traffic = p.m_GateTraffic;
    p.AddGateTraffic(nullptr);
    p.AddGateTraffic(cruiser);
    EXPECT_EQ(p.m_GateTraffic, traffic);
    // Species 1 is the one that OptionSettersLogAndStore sees logged as Rezid. The test asks for
    // growth, not for a given step.
    cruiser->m_Species = 1;
    p.AddGateTraffic(cruiser);
    EXPECT_GT(p.m_GateTraffic, traffic);
}

// Keeps the event codes in the order they arrive, so that a whole life can be compared at once.
class EventLog : public IShipEventListener {
public:
    void OnShipEvent(ShipBase* ship, int32_t event) override { m_Events.push_back(event); }
    std::vector<int32_t> m_Events;
};

TEST_F(CombatPlayerTest, AShipReportsItsLifeToTheBattle)
{
    EventLog events;
    m_pBattle->AddShipEventListener(&events);
    ShipBase* ship = FieldShip(*m_pBattle, 1, 0);
    Formation* formation = Player(1).CreateFormation({FormationMember{{0, 0, 0}, ship}}, -1);
    EXPECT_EQ(m_pBattle->GetFieldShips().size(), 1u);
    // The ship's pointer is not read again after this; the checks below go through the battle, the
    // player and the formation.
    ship->Destroy();
    m_pBattle->Update(1.0f / 30.0f, true);
    // Fielding raises the first three events and the destruction the last two.
    EXPECT_EQ(events.m_Events,
              (std::vector<int32_t>{SHIP_EVENT_CREATED, SHIP_EVENT_RESERVE_FIELDED, SHIP_EVENT_SPAWNED,
                                    SHIP_EVENT_UNSPAWNED, SHIP_EVENT_REMOVED}));
    EXPECT_TRUE(m_pBattle->GetFieldShips().empty());
    EXPECT_TRUE(Player(1).m_Ships.empty());
    EXPECT_FALSE(formation->HasShips());
    // The listener is a local and dies before the fixture's battle, so it has to be taken off. The
    // ship fielded next must leave the count at five.
    m_pBattle->RemoveShipEventListener(&events);
    FieldShip(*m_pBattle, 1, 0);
    EXPECT_EQ(events.m_Events.size(), 5u);
}

TEST_F(CombatPlayerTest, ReserveSuperiorityBonus)
{
    struct Case {
        int32_t own;
        std::vector<int32_t> hostile;
        int32_t bonus;
    };
    // With 9 of one's own the bonus turns between 4 and 5 hostile ships: 9 is more than twice 4
    // but less than twice 5. Against 12 and 4, a force of 12 gets 2; against two fives, 15 gets 4.
    // With no hostile entry 10 ships get 4 and none get 0.
    for (const Case& c : {Case{12, {12, 4}, 2}, Case{7, {12}, 0}, Case{10, {}, 4}, Case{9, {5}, 0},
                          Case{9, {4}, 2}, Case{15, {5, 5}, 4}, Case{0, {}, 0}}) {
        EXPECT_EQ(CombatPlayer::ReserveSuperiorityBonus(c.own, c.hostile), c.bonus) << c.own;
    }
}

TEST_F(CombatPlayerTest, FleetStanceRefusesBreakOffAndReachesOrdinaryShips)
{
    CombatPlayer& p = Player(2);
    ShipBase* ship = FieldShip(*m_pBattle, 2, 0);
    LogCapture log(2);
    // Break off is not stored for a fleet; the call is logged and falls back to normal.
    p.SetFleetStance(STANCE_BREAKOFF);
    EXPECT_EQ(p.m_FleetStance, STANCE_NORMAL);
    EXPECT_NE(log.Text().find("Ignoring break off stance for Corvo, setting stance to normal.\n"),
              std::string::npos);
    EXPECT_EQ(ship->GetStance(), STANCE_NORMAL);
    p.SetFleetStance(STANCE_AGGRESSIVE);
    EXPECT_EQ(ship->GetStance(), STANCE_AGGRESSIVE);
    // The ship now departs from the fleet's stance. A repeated fleet order must not pull it back.
    ship->SetStance(STANCE_PURSUE);
    p.SetFleetStance(STANCE_AGGRESSIVE);
    EXPECT_EQ(ship->GetStance(), STANCE_PURSUE) << "the same fleet stance changes nothing";
}

TEST_F(CombatPlayerTest, HoldFireReachesTheSelectedBanksAndThePlanet)
{
    CombatPlayer& p = Player(0);
    ShipBase* ship = FieldShip(*m_pBattle, 0, 1);
    ship->SetBankCount(0, 3);
    ship->SetBankCount(2, 1);
    // 0x5 has bits 0 and 2 set, so of the three banks in group 0 the first and third follow the
    // fleet's order and the middle one does not.
    ship->SetStoredBankMask(0, 0x5);
    ShipBase* monitor = FieldShip(*m_pBattle, 0, 0);
    // The monitor has a bank that could be held, which shows that the flag is what exempts it.
    monitor->m_bMonitor = true;
    monitor->SetBankCount(0, 1);

    // The launch already started this player with hold fire, so the call returns without reaching
    // the banks.
    p.SetHoldFire(true);
    EXPECT_TRUE(p.m_Result.m_bMaintainedHoldFire) << "the current value changes nothing";
    EXPECT_FALSE(ship->GetBankHoldFire(0, 0));

    // The release has to come first, or the next SetHoldFire(true) would again be taken as the
    // current value and skip the banks.
    p.SetHoldFire(false);
    EXPECT_FALSE(p.m_Result.m_bMaintainedHoldFire);
    EXPECT_FALSE(m_pBattle->GetCombatPlanet()->GetHoldFire());
    p.SetHoldFire(true);
    EXPECT_TRUE(ship->GetBankHoldFire(0, 0));
    EXPECT_FALSE(ship->GetBankHoldFire(0, 1)) << "not in the stored mask";
    EXPECT_TRUE(ship->GetBankHoldFire(0, 2));
    EXPECT_TRUE(ship->GetBankHoldFire(2, 0));
    EXPECT_FALSE(monitor->GetBankHoldFire(0, 0));
    EXPECT_TRUE(m_pBattle->GetCombatPlanet()->GetHoldFire());
    EXPECT_FALSE(p.m_Result.m_bMaintainedHoldFire) << "released once, for good";
}

TEST_F(CombatPlayerTest, PrisonersAndPopulationWithTheirSpeeches)
{
    CombatPlayer& local = Player(0);
    EXPECT_EQ(local.AddPrisoners(0), 0);
    // The return value names the speech, 0 for none. The total stands at the milestone - 5, then +
    // 5, then + 6: the second call crosses it and gets 102, while the calls before and after get
    // 104.
    EXPECT_EQ(local.AddPrisoners(CombatPlayer::kSpeechMilestone - 5), 104);
    EXPECT_EQ(local.AddPrisoners(10), 102);
    EXPECT_EQ(local.AddPrisoners(1), 104);
    EXPECT_EQ(local.m_PrisonersTaken, CombatPlayer::kSpeechMilestone + 6);
    // Population has its own total, so the prisoners above do not bring it nearer. Landing exactly
    // on the milestone is enough for 103.
    EXPECT_EQ(local.AddCapturedPopulation(CombatPlayer::kSpeechMilestone), 103);
    EXPECT_EQ(local.AddCapturedPopulation(3), 105);
    EXPECT_EQ(Player(2).AddPrisoners(CombatPlayer::kSpeechMilestone), 0) << "no speech for another player";
    EXPECT_EQ(Player(2).m_PrisonersTaken, CombatPlayer::kSpeechMilestone);

    // The planet's damage goes into both players' reports; only landed
    // ground units capture population.
    Planet* planet = m_pBattle->GetCombatPlanet();
    // One strike by player 2 is read from both sides: as damage by them in the owner's report, as
    // damage to them in the attacker's.
    planet->DamagePlanet(2, 0, 2.0f, 5.0f, 0, 0);
    EXPECT_FLOAT_EQ(planet->GetPopulation(), 10.0f);
    EXPECT_FLOAT_EQ(FindReport(local.m_Result, Player(2))->m_ByThem.m_PopulationDamage, 2.0f);
    EXPECT_FLOAT_EQ(FindReport(Player(2).m_Result, local)->m_ToThem.m_InfrastructureDamage, 5.0f);
    EXPECT_EQ(Player(2).m_PopulationCaptured, 0);
}

TEST_F(CombatPlayerTest, FormationsLinkTheirShipsAndLetThemGo)
{
    CombatPlayer& p = Player(0);
    ShipBase* a = FieldShip(*m_pBattle, 0, 0);
    ShipBase* b = FieldShip(*m_pBattle, 0, 0);
    // An empty list and a list with a null member are both refused, even though the second one
    // also holds a valid ship.
    EXPECT_EQ(p.CreateFormation({}, 1), nullptr);
    EXPECT_EQ(p.CreateFormation({FormationMember{{0, 0, 0}, a}, FormationMember{{1, 0, 0}, nullptr}}, 1),
              nullptr);
    Formation* first = p.CreateFormation({FormationMember{{0, 0, 0}, a}, FormationMember{{1, 0, 0}, b}}, 1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(a->GetFormation(), first);
    // The local formation is a second link beside the ordinary one, so a ship can be in both at
    // once.
    Formation* local = p.CreateLocalFormation({FormationMember{{0, 0, 0}, a}}, 2);
    EXPECT_EQ(a->GetLocalFormation(), local);
    // A new formation takes b out of the first, which keeps a.
    Formation* second = p.CreateFormation({FormationMember{{0, 0, 0}, b}}, -1);
    EXPECT_EQ(b->GetFormation(), second);
    // The first and the second are listed; the local formation does not count here.
    EXPECT_EQ(p.m_Formations.size(), 2u);
    // a leaves the field: the first formation and the local one let it go.
    a->Unspawn();
    EXPECT_EQ(a->GetFormation(), nullptr);
    EXPECT_EQ(a->GetLocalFormation(), nullptr);
    EXPECT_FALSE(first->HasShips());
    p.RemoveFormation(second);
    EXPECT_EQ(b->GetFormation(), nullptr);
    // The first formation has lost its last ship and is still listed: only RemoveFormation() took
    // one off.
    EXPECT_EQ(p.m_Formations.size(), 1u);
}

TEST_F(CombatPlayerTest, SyncStateIsWrittenInItsOrder)
{
    qvtest::ScopedTempDir dir;
    CombatPlayer& p = Player(2);
    // The fields get mostly different values so that two written in the wrong order show up.
    p.m_CommandFielded = 6;
    p.m_CommandQuota = 9;
    p.m_GateTraffic = 5;
    p.m_NextAIThinkTime = 2.5f;
    p.m_bAIIgnorePlanet = true;
    p.m_SensorCover.Add(Sphere{{1.0f, 2.0f, 3.0f}, 400.0f});
    uint32_t sum = 0;
    {
        // Closed by the end of this block, both to have the file complete for reading and to let
        // the next LogSyncState() run without a log.
        SyncLog log;
        log.Open("player");
        log.BeginFrame(true);
        sum = p.LogSyncState();
        log.EndFrame();
        log.CloseFiles();
    }
    EXPECT_EQ(sum, p.LogSyncState()) << "the same sum with or without a log";
    std::string content;
    gzFile file = gzopen("SyncLog/player-A.sync", "rb");
    ASSERT_NE(file, nullptr);
    char buffer[4096];
    int n = 0;
    // gzread() gives 0 at the end and a negative number on an error. Either ends the loop, and the
    // size check below catches a short read.
    while ((n = gzread(file, buffer, sizeof(buffer))) > 0)
        content.append(buffer, static_cast<size_t>(n));
    gzclose(file);

    // A record is seven bytes: the tag, two bytes skipped here, and a value of four bytes. Record
    // 2 starts at byte 14 with its value at 17, which is unaligned and therefore copied.
    auto record = [&](size_t index, uint8_t& tag) {
        tag = static_cast<uint8_t>(content[index * 7]);
        uint32_t value = 0;
        std::memcpy(&value, content.data() + index * 7 + 3, 4);
        return value;
    };
    // m_PlayerIndex .. m_GateTraffic, the two times, the three flags, the
    // first union's count.
    const uint32_t ints[10] = {2, 6, 0, 9, 0, 2, 0, 0, 0, 5};
    // Sixteen records are read below, 112 bytes, and the lambda does not check its index.
    ASSERT_GE(content.size(), 16u * 7u);
    uint8_t tag = 0;
    for (size_t i = 0; i < 10; ++i) {
        EXPECT_EQ(record(i, tag), ints[i]) << i;
        EXPECT_EQ(tag, SyncLog::TAG_INT) << i;
    }
    // The times are stored as the bits of the float under TAG_POINTER, so they are compared as
    // bits and not as numbers.
    EXPECT_EQ(record(10, tag), std::bit_cast<uint32_t>(2.5f));
    EXPECT_EQ(tag, SyncLog::TAG_POINTER);
    EXPECT_EQ(record(11, tag), 0u);
    EXPECT_EQ(tag, SyncLog::TAG_POINTER);
    EXPECT_EQ(record(12, tag), 0u);
    EXPECT_EQ(record(13, tag), 1u) << "m_bAIIgnorePlanet";
    EXPECT_EQ(record(14, tag), p.m_bHoldFire ? 1u : 0u) << "m_bHoldFire";
    EXPECT_EQ(record(15, tag), 1u) << "one sensor sphere";
    EXPECT_EQ(tag, SyncLog::TAG_INT);
}

TEST_F(CombatPlayerTest, SyncStateFollowsTheCountersAndTheAIThinksOncePerSecond)
{
    CombatPlayer& p = Player(2);
    const uint32_t before = p.LogSyncState();
    EXPECT_EQ(p.LogSyncState(), before);
    p.m_SensorCover.Add(Sphere{{1.0f, 2.0f, 3.0f}, 400.0f});
    EXPECT_NE(p.LogSyncState(), before);
    p.SetAI(true);
    ASSERT_NE(p.GetAI(), nullptr);
    for (int frame = 0; frame < 90; ++frame)
        m_pBattle->Update(1.0f / 30.0f, true);
    // Three seconds: a think at the start and one a second after each.
    EXPECT_GE(p.GetAI()->GetThinkCount(), 2);
    // Ninety frames make three seconds, but thirty float steps of 1/30 need not reach a whole
    // second exactly, so two thinks are accepted as well as three.
    EXPECT_LE(p.GetAI()->GetThinkCount(), 3);
    p.SetAI(false);
    EXPECT_EQ(p.GetAI(), nullptr);
}

TEST(CombatPlayerShrapnelTest, EveryPlayerThrowsTheShippedBoltShrapnel)
{
    // The file system is global and may still be set up from another suite, so it is shut down
    // before the shipped data is mounted.
    FileSystem::Shutdown();
    FileSystem::Initialise({qvtest::DataDir().string()});
    SpeciesInfo::Init();
    GameDefinitions definitions;
    {
        LogCapture quiet(0);
        ASSERT_TRUE(definitions.LoadGameDefinitions());
    }
    const CombatLaunchParams launch = battletest::MakeLaunch("CombatMissions/Encounter/DeepSpace.combat");
    LogCapture log;
    {
        // The battle ends with this block, so the log read afterwards covers its destruction too.
        // The edicts may be read only inside it.
        GameCombatSim battle(launch, 0);
        for (int32_t i = 0; i < battle.GetPlayerCount(); ++i) {
            const PayloadEdict* edict = battle.GetPlayer(i)->m_pBursterShrapnel.get();
            ASSERT_NE(edict, nullptr) << i;
            EXPECT_EQ(edict->GetWeapon()->m_PayloadKind, PAYLOAD_BOLT);
            EXPECT_EQ(edict->GetPlayerIndex(), i);
            EXPECT_EQ(edict->m_Species, launch.m_Players[static_cast<size_t>(i)].m_Species);
            EXPECT_EQ(edict->GetOwner(), nullptr);
        }
    }
    EXPECT_EQ(log.Text().find("Burster shrapnel edict does not use a bolt payload."), std::string::npos);
}

TEST(CombatPlayerHelpersTest, PlagueTypeOfAWeaponAndManeuverNames)
{
    EXPECT_EQ(FindPlagueType(nullptr), -1);
    // The technologies are declared before the weapon, which is given their addresses, so they are
    // destroyed after it.
    Tech armour;
    armour.m_Name = "ARM_Dur";
    Tech plague;
    plague.m_Name = "bio_rtplg";
    Tech nanites;
    nanites.m_Name = "BIO_NanVir";
    Weapon weapon;
    EXPECT_EQ(FindPlagueType(&weapon), -1);
    weapon.m_Requires.NewGroup();
    weapon.m_Requires.AddTech(&armour);
    EXPECT_EQ(FindPlagueType(&weapon), -1);
    // The name is in lower case, unlike that of the nanites, and must still be recognised.
    weapon.m_Requires.AddTech(&plague);
    weapon.m_Requires.AddTech(&nanites);
    EXPECT_EQ(FindPlagueType(&weapon), 1) << "the first plague technology";

    EXPECT_STREQ(ManeuverName(0), "none");
    EXPECT_STREQ(ManeuverName(1), "roll_right");
    EXPECT_STREQ(ManeuverName(2), "roll_left");
    // A number past the last maneuver gives an empty string, not null.
    EXPECT_STREQ(ManeuverName(3), "");
}

} // namespace
