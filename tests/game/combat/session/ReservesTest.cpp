// The reserves and the arrival manager: queues by command cost, deployment by
// command points, reordering by the players' commands, the players' places
// around the battlefield, freighter spots, spawn orbits, and battles whose
// launch ships come in as an opening wave and reinforcements, in lockstep on
// two processes.
#include "game/combat/session/Reserves.h"
#include "engine/core/FileSystem.h"
#include "engine/core/GlobalConsts.h"
#include "engine/core/MathOps.h"
#include "game/combat/entities/Orbit.h"
#include "game/combat/entities/Ship.h"
#include "game/combat/session/ArrivalManager.h"
#include "game/combat/session/CombatPlayerCommands.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/SpeciesInfo.h"
#include "game/strategy/model/ShipLaunchParams.h"

#include "BattleTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using battletest::LogCapture;
using battletest::MakeLaunch;
using battletest::ReadSums;
using battletest::WriteSums;

constexpr float kReserveFrame = 1.0f / 30.0f;

// A one-section ship of the Human section path (class by the section).
ShipLaunchParams OneSection(const char* section, int32_t player, int32_t shipId)
{
    ShipLaunchParams record;
    record.m_DesignName = section;
    record.m_CombatPlayerIndex = player;
    record.m_Species = 0;
    record.m_ShipId = shipId;
    ShipSectionEntry entry;
    entry.m_SectionPath = std::string("Species/Human/sections/") + section + ".shipsection";
    record.m_Sections.push_back(entry);
    return record;
}

std::vector<int32_t> QueueIds(const Reserves& reserves, int32_t player)
{
    std::vector<int32_t> ids;
    for (const CombatReserve& entry : reserves.GetQueue(player))
        ids.push_back(entry.GetShip() ? entry.GetShip()->m_StrategyId : -1);
    return ids;
}

class ReservesTest : public ::testing::Test {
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

    void SetUp() override
    {
        ASSERT_TRUE(s_bLoaded);
        battletest::RegisterCommandsOnce();
    }

    // A battle whose launch holds the given ships only.
    std::unique_ptr<GameCombatSim> Battle(const std::vector<ShipLaunchParams>& ships)
    {
        CombatLaunchParams launch = MakeLaunch();
        launch.m_Ships = ships;
        LogCapture quiet(0);
        return GameCombatSim::Create(launch, 0);
    }

    static std::unique_ptr<GameDefinitions> s_pDefinitions;
    static bool s_bLoaded;
};

std::unique_ptr<GameDefinitions> ReservesTest::s_pDefinitions;
bool ReservesTest::s_bLoaded = false;

TEST_F(ReservesTest, TheOpeningWaveTakesWhatTheCommandPointsPayForAndTheRestFollows)
{
    // Player 3 (index 2): no command ship; two cruisers and a dreadnought.
    std::vector<ShipLaunchParams> ships = {OneSection("CRCarrier", 2, 31), OneSection("CRCarrier", 2, 32),
                                           OneSection("DNArmor", 2, 33)};
    std::unique_ptr<GameCombatSim> battle = Battle(ships);
    ASSERT_NE(battle, nullptr);
    Reserves* reserves = battle->GetReserves();
    ASSERT_NE(reserves, nullptr);
    ASSERT_NE(battle->GetArrivalManager(), nullptr);
    CombatPlayer* player = battle->GetPlayer(2);
    const int32_t limit = player->m_CommandQuota;
    // Whatever the quota, the first ship comes; the queue keeps what does not fit.
    int32_t expected = 1;
    int32_t used = 6;
    if (used + 6 <= limit) {
        ++expected;
        used += 6;
        if (used + 18 <= limit)
            ++expected;
    }
    EXPECT_EQ(static_cast<int32_t>(reserves->GetQueue(2).size()), 3 - expected) << "limit " << limit;
    EXPECT_FALSE(battle->GetArrivalManager()->IsFirstWaveArrived() &&
                 battle->GetArrivalManager()->GetRunningCount() > 0);

    // The arrival runs on the think queue; the ships stand in the battle.
    for (int frame = 0; frame < 30 * 20; ++frame)
        battle->Update(kReserveFrame, true);
    int32_t spawned = 0;
    for (EntityBase* entity : battle->GetSpawned()) {
        if (auto* ship = dynamic_cast<Ship*>(entity); ship && ship->GetPlayerIndex() == 2) {
            ++spawned;
            EXPECT_FALSE(ship->IsArriving());
        }
    }
    EXPECT_GE(spawned, expected);
    EXPECT_TRUE(battle->GetArrivalManager()->IsFirstWaveArrived());
}

TEST_F(ReservesTest, DeploymentFollowsCommandPointsAndCommandShips)
{
    std::unique_ptr<GameCombatSim> battle = Battle({});
    Reserves* reserves = battle->GetReserves();
    CombatPlayer* player = battle->GetPlayer(2);
    // Limit 12, no bonus, nothing in battle: two cruisers deploy, the
    // dreadnought waits (12 - 30 < 0 with two ships already fielded).
    player->m_CommandQuota = 12;
    player->m_CommandQuotaFieldBonus = 0;
    player->m_CommandFielded = 0;
    player->m_NumShipsFielded = 0;
    for (const ShipLaunchParams& record :
         {OneSection("CRCarrier", 2, 41), OneSection("CRCarrier", 2, 42), OneSection("DNArmor", 2, 43)})
        reserves->AddReserveFromParams(record);
    reserves->Deploy(2);
    EXPECT_EQ(QueueIds(*reserves, 2), std::vector<int32_t>{43});

    // A lone dreadnought beyond the limit still comes when nothing is fielded.
    player->m_CommandFielded = 0;
    player->m_NumShipsFielded = 0;
    reserves->Deploy(2);
    EXPECT_TRUE(reserves->GetQueue(2).empty());

    // Without a command ship present, a command ship anywhere in the queue
    // goes before the first costly ship.
    player->m_CommandQuota = 12;
    player->m_CommandFielded = 0;
    player->m_NumShipsFielded = 1;
    reserves->AddReserveFromParams(OneSection("DEScout", 2, 51));
    ShipBase* flag = reserves->AddReserveFromParams(OneSection("CRCommand", 2, 52));
    ASSERT_NE(flag, nullptr);
    flag->m_CommandRating = 16;
    reserves->Deploy(2);
    std::vector<int32_t> left = QueueIds(*reserves, 2);
    EXPECT_EQ(std::find(left.begin(), left.end(), 52), left.end()) << "the command ship was fielded";
}

TEST_F(ReservesTest, AReserveThatCostsNothingNeverWaitsForTheQuota)
{
    // The player is over its quota (its command ship was lost, or the
    // battle's script fielded more than it pays for): the ships that cost
    // command points wait, a platform and a command ship, which cost none,
    // come in all the same.
    std::unique_ptr<GameCombatSim> battle = Battle({});
    Reserves* reserves = battle->GetReserves();
    CombatPlayer* player = battle->GetPlayer(2);
    player->m_CommandQuotaFieldBonus = 0;
    ShipBase* platform = reserves->AddReserveFromParams(OneSection("DEDefencePlatform", 2, 61));
    reserves->AddReserveFromParams(OneSection("CRCarrier", 2, 62));
    ShipBase* flag = reserves->AddReserveFromParams(OneSection("CRCommand", 2, 63));
    ASSERT_NE(platform, nullptr);
    ASSERT_NE(flag, nullptr);
    flag->m_CommandRating = 14; // a command ship, but not enough for the overdraft
    ASSERT_TRUE(platform->IsDefencePlatform());
    ASSERT_EQ(platform->GetCommandCost(), 0);
    ASSERT_EQ(flag->GetCommandCost(), 0);
    player->m_CommandQuota = 12;
    player->m_CommandFielded = 20;
    player->m_NumShipsFielded = 3;
    {
        LogCapture quiet(0);
        reserves->Deploy(2);
    }
    EXPECT_EQ(QueueIds(*reserves, 2), std::vector<int32_t>{62}) << "the cruiser costs 6 and waits";
    EXPECT_TRUE(platform->IsSpawned()) << "the platform comes in where it stands";
}

TEST_F(ReservesTest, PlayersReorderTheirQueuesButNotTheOpeningWave)
{
    std::unique_ptr<GameCombatSim> battle = Battle({});
    Reserves* reserves = battle->GetReserves();
    for (int32_t id : {1, 2, 3})
        reserves->AddReserveFromParams(OneSection("DEScout", 1, id));
    ASSERT_EQ(QueueIds(*reserves, 1), (std::vector<int32_t>{1, 2, 3}));
    reserves->MoveReserves(1, 2, {2});
    EXPECT_EQ(QueueIds(*reserves, 1), (std::vector<int32_t>{1, 2, 3})) << "[B] before B";
    reserves->MoveReserves(1, 3, {1});
    EXPECT_EQ(QueueIds(*reserves, 1), (std::vector<int32_t>{2, 1, 3})) << "[A] before C";
    reserves->MoveReserves(1, 0, {2, 1});
    EXPECT_EQ(QueueIds(*reserves, 1), (std::vector<int32_t>{3, 2, 1})) << "[B, A] to the end";
    reserves->PickReserves(1, 1);
    EXPECT_EQ(QueueIds(*reserves, 1), (std::vector<int32_t>{1, 3, 2}));

    std::string text;
    {
        LogCapture log(2);
        reserves->PickReserves(1, 99);
        reserves->MoveReserves(20, 0, {1});
        text = log.Text();
    }
    EXPECT_NE(text.find("Reserves::PickReserves: CombatReserve strat ID not found (player 2, id=99)\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("Reserves::MoveReserves: player out of range\n"), std::string::npos) << text;

    // An opening-wave entry is neither picked nor moved; the commands reach
    // the reserves in lockstep.
    reserves->BuildTemplate(1, {FleetTemplatePosition{2, 0, 1, 1, 0}});
    ASSERT_TRUE(reserves->GetQueue(1)[2].m_bInFirstWave);
    CombatCommandPickReserve pick(1, 2);
    battle->ExecuteCommand(pick);
    EXPECT_EQ(QueueIds(*reserves, 1), (std::vector<int32_t>{1, 3, 2}));
    CombatCommandMoveReserves move;
    move.m_Player = 1;
    move.m_AnchorId = 1;
    move.m_ReserveIds = {3};
    battle->ExecuteCommand(move);
    EXPECT_EQ(QueueIds(*reserves, 1), (std::vector<int32_t>{3, 1, 2}));
}

TEST_F(ReservesTest, AlliesOfTheDefenderComeInOnItsSide)
{
    std::unique_ptr<GameCombatSim> battle = Battle({});
    Reserves* reserves = battle->GetReserves();
    // Player 1 (index 0) defends; player 2 is its ally.
    ASSERT_EQ(battle->GetPlayer(0)->m_Options.m_Role, PlayerLaunchParams::kRoleDefender);
    battle->GetPlayer(1)->m_Options.m_Role = PlayerLaunchParams::kRoleAttacker;
    constexpr float kDegree = 0.017453292f;
    struct Case {
        float ally;
        float expected;
    };
    for (const Case& c : {Case{170.0f, 60.0f}, Case{-100.0f, -60.0f}, Case{30.0f, 30.0f}}) {
        reserves->SetApproach(0, 0.0f);
        reserves->SetApproach(1, c.ally * kDegree);
        {
            LogCapture quiet(0);
            reserves->PlacePlayers();
        }
        // The same direction, whatever turn the angle is written in.
        EXPECT_NEAR(std::cos(reserves->GetApproach(1)), std::cos(c.expected * kDegree), 1e-3f) << c.ally;
        EXPECT_NEAR(std::sin(reserves->GetApproach(1)), std::sin(c.expected * kDegree), 1e-3f) << c.ally;
    }
}

TEST_F(ReservesTest, FreighterSpotsAndSpawnOrbits)
{
    std::unique_ptr<GameCombatSim> battle = Battle({});
    // Orbit type 6 reads the entry of drive 0 whatever drive is asked.
    Orbit* meeting = nullptr;
    {
        LogCapture quiet(0);
        meeting = FindSpawnOrbit(*battle, 3, ORBIT_MEETINGENCOUNTER);
    }
    ASSERT_NE(meeting, nullptr);
    EXPECT_EQ(battle->GetOrbit(ORBIT_MEETINGENCOUNTER * kOrbitTransports), meeting);
    EXPECT_EQ(FindSpawnOrbit(*battle, 5, ORBIT_MEETINGENCOUNTER), meeting);

    // Freighters take spots around the ring centre; a second one takes the next.
    ShipBase* first = Reserves::CreateReserveShip(*battle, OneSection("DEScout", 0, 61));
    ShipBase* second = Reserves::CreateReserveShip(*battle, OneSection("DEScout", 0, 62));
    ASSERT_TRUE(first && second);
    Mat4 start;
    start(3, 1) = 100.0f;
    std::vector<FreighterSpot> spots;
    const Mat4 a = TacReserveFreighterSpawnPoint(*battle, *first, start, spots);
    const Mat4 b = TacReserveFreighterSpawnPoint(*battle, *second, start, spots);
    EXPECT_FLOAT_EQ(a(3, 1), 9500.0f);
    EXPECT_EQ(a(3, 0), 0.0f);
    EXPECT_NE(b(3, 0), a(3, 0));
    ASSERT_EQ(spots.size(), 2u);

    // With every spot taken the freighter stands at the centre, with a warning.
    for (int32_t i = 0; i < 4000; ++i)
        spots.push_back(FreighterSpot{9000u + static_cast<uint32_t>(i), Vec3(a(3, 0), a(3, 1), 0.0f), 1e6f});
    std::string text;
    Mat4 c;
    {
        LogCapture log;
        c = TacReserveFreighterSpawnPoint(*battle, *second, start, spots);
        text = log.Text();
    }
    EXPECT_NE(text.find("TacReserveFreighterSpawnPoint: All points reserved, ships will be overlapped!\n"),
              std::string::npos);
    EXPECT_FLOAT_EQ(c(3, 1), 9500.0f);
}

// A battle whose launch brings ships of every species, more than the
// opening wave takes: the per-frame checksums while the waves arrive.
std::vector<uint32_t> RunWaves(const std::vector<uint8_t>& bytes, int32_t localPlayer, int frames)
{
    BitStream in(static_cast<const void*>(bytes.data()), static_cast<int32_t>(bytes.size()));
    CombatLaunchParams launch;
    if (!launch.Read(in))
        return {};
    std::vector<uint32_t> sums;
    LogCapture quiet(0);
    std::unique_ptr<GameCombatSim> battle = GameCombatSim::Create(launch, localPlayer);
    if (!battle)
        return {};
    for (int frame = 0; frame < frames; ++frame) {
        battle->Update(kReserveFrame, true);
        sums.push_back(battle->SyncLogState());
    }
    int32_t spawned = 0;
    for (EntityBase* entity : battle->GetSpawned())
        spawned += dynamic_cast<Ship*>(entity) ? 1 : 0;
    sums.push_back(static_cast<uint32_t>(spawned));
    return sums;
}

TEST_F(ReservesTest, TwoProcessesBringInAnOpeningWaveOfEverySpeciesAndItsReinforcementsInLockstep)
{
    CombatLaunchParams launch = MakeLaunch();
    launch.m_Ships.clear();
    static const char* const kSpecies[6] = {"Human", "Rezid", "Rededo", "Roru", "_NPC", "Varu"};
    const SectionDictionary* dictionary = GameDefinitions::GetCurrent()->GetSectionDictionary();
    int32_t id = 100;
    for (int32_t species = 0; species < 6; ++species) {
        // Cruiser sections of the species: far more than one wave pays for.
        int32_t added = 0;
        for (const auto& section : dictionary->GetSections()) {
            if (section->m_Species != species || section->m_ShipClass != 1 || section->m_SectionType != 0 ||
                section->m_Number <= 0 || added >= 6)
                continue;
            ShipLaunchParams record;
            record.m_DesignName = kSpecies[species];
            record.m_CombatPlayerIndex = species % 3;
            record.m_Species = species;
            record.m_ShipId = ++id;
            record.m_bArriving = true;
            record.m_Transport = 3;
            ShipSectionEntry entry;
            entry.m_SectionPath = section->m_FilePath;
            record.m_Sections.push_back(entry);
            launch.m_Ships.push_back(record);
            ++added;
        }
    }
    for (int32_t i = 0; i < 3; ++i)
        launch.m_Players[static_cast<size_t>(i)].m_Species = i;
    BitStream out;
    launch.Save(out);
    const std::vector<uint8_t> bytes(out.GetData(), out.GetData() + out.GetSize());
    // Three deployments after the opening one: 5 s apart.
    constexpr int kFrames = 30 * 17;

    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(fds[0]);
        const bool ok = WriteSums(fds[1], RunWaves(bytes, 2, kFrames));
        close(fds[1]);
        _exit(ok ? 0 : 1);
    }
    close(fds[1]);
    std::vector<uint32_t> theirs;
    ASSERT_TRUE(ReadSums(fds[0], theirs));
    close(fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    const std::vector<uint32_t> ours = RunWaves(bytes, 0, kFrames);
    ASSERT_EQ(ours.size(), static_cast<size_t>(kFrames) + 1);
    ASSERT_EQ(theirs.size(), ours.size());
    EXPECT_GT(ours.back(), 3u) << "ships came in";
    for (size_t frame = 0; frame < ours.size(); ++frame)
        ASSERT_EQ(ours[frame], theirs[frame]) << "frame " << frame;
}

} // namespace
