// Two hundred ships, a hundred each of two hostile players, fielded from the
// start by the ship blocks of the battle's environment script; the six
// designs together carry every payload kind. The host (the battle server and
// its own client, player 1) runs in the test's process, the second machine
// (player 2) in a forked one joined over ENet on 127.0.0.1; sync checks run
// every frame. Each machine orders its own side through the command stream:
// fleet stance Aggressive, then every ship attacks an enemy. The battle runs
// to its end (elimination, with a 900 s limit behind it) and both machines
// must end it alike. The same ships then meet as strategy ships in one
// encounter that the automatic resolution settles.
#include "BattleTestSupport.h"
#include "ForkedMachine.h"
#include "ProofBattleScript.h"
#include "game/strategy/server/ShipActionWorld.h"

#include "ChildProcess.h"
#include "engine/core/FileSystem.h"
#include "engine/core/GlobalConsts.h"
#include "engine/core/MathOps.h"
#include "engine/core/StringTable.h"
#include "engine/net/NetworkService.h"
#include "game/combat/entities/Asteroid.h"
#include "game/combat/entities/DefencePlatform.h"
#include "game/combat/entities/Moon.h"
#include "game/combat/entities/NodePoint.h"
#include "game/combat/entities/Ship.h"
#include "game/combat/session/CombatNetClock.h"
#include "game/combat/session/CombatNetworkClient.h"
#include "game/combat/session/CombatNetworkServer.h"
#include "game/combat/session/CombatPlayer.h"
#include "game/combat/session/CombatPlayerAI.h"
#include "game/combat/session/CombatPlayerCommands.h"
#include "game/combat/session/CombatSessionLinks.h"
#include "game/combat/session/CombatShipCommands.h"
#include "game/combat/session/EliminationCondition.h"
#include "game/combat/session/EndCondition.h"
#include "game/combat/session/InfiltrationSquad.h"
#include "game/combat/session/Squad.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/SectionDictionary.h"
#include "game/defs/SpeciesInfo.h"
#include "game/defs/Weapon.h"
#include "game/defs/WeaponDictionary.h"
#include "game/strategy/model/CombatParticipantList.h"
#include "game/strategy/model/CombatResultRecord.h"
#include "game/strategy/model/TurnEncounter.h"
#include "game/strategy/server/AutoResolveCombat.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace proofbattle {

using battletest::LogCapture;
using qvtest::WaitUntil;

constexpr double kStepSeconds = 20.0;
// About 90 s on an idle machine (two processes at some 5 ms a frame for the
// battle's 18,000 frames); a loaded machine runs the same frames slower.
constexpr double kBattleSeconds = 420.0;
constexpr float kHeartbeat = 0.25f;
constexpr float kConnectionTimeout = 5.0f;
class ProofLinks : public ICombatSessionLinks {
public:
    bool LoadCombatGame(SyncLoadObject& launch, int32_t localPlayer) override
    {
        auto* params = dynamic_cast<CombatLaunchParams*>(&launch);
        m_pBattle = params ? GameCombatSim::Create(*params, localPlayer) : nullptr;
        return m_pBattle != nullptr;
    }
    void RequestLeaveCombat() override { m_bLeave = true; }

    std::unique_ptr<GameCombatSim> m_pBattle;
    bool m_bLeave = false;
};

// The machine's orders for its own player, through the command stream.
void OrderAttack(CombatNetworkClient& client, GameCombatSim& battle, int32_t player)
{
    for (const std::unique_ptr<CombatCommand>& command : ProofOrders(battle, player))
        client.SendCommand(*command);
}

// What a machine saw of the end, compared across the two.
struct EndReport {
    int32_t m_SyncErrorFrame = -1;
    int32_t m_ResultFlags = 0;
    int32_t m_Winner[2] = {0, 0};
    int32_t m_Strength[2] = {0, 0};
    int32_t m_FleetStance[2] = {0, 0};
    float m_EndTime = 0.0f;
    char m_Text[128] = {};
};

// Battle time at the frame the end condition was first decided.
struct EndWatch {
    float m_EndTime = -1.0f;
    void Look(GameCombatSim& battle)
    {
        const EndCondition* end = battle.GetEndCondition();
        if (m_EndTime < 0.0f && end && end->IsDecided())
            m_EndTime = battle.GetTime();
    }
};

EndReport ReportOf(CombatNetworkClient& client, const EndWatch& watch)
{
    EndReport report;
    report.m_SyncErrorFrame = client.GetSyncErrorFrame();
    report.m_EndTime = watch.m_EndTime;
    GameCombatSim* battle = client.GetSim();
    if (!battle)
        return report;
    if (const EndCondition* end = battle->GetEndCondition()) {
        report.m_ResultFlags = end->GetResultFlags();
        std::strncpy(report.m_Text, end->GetResultText().c_str(), sizeof(report.m_Text) - 1);
    }
    if (const EliminationCondition* elimination = battle->GetElimination()) {
        for (int32_t p = 0; p < 2; ++p) {
            report.m_Winner[p] = elimination->IsWinner(p) ? 1 : 0;
            report.m_Strength[p] = elimination->GetStrength(p);
        }
    }
    for (int32_t p = 0; p < 2; ++p)
        report.m_FleetStance[p] = battle->GetPlayer(p)->m_FleetStance;
    return report;
}

bool Decided(CombatNetworkClient& client)
{
    GameCombatSim* battle = client.GetSim();
    const EndCondition* end = battle ? battle->GetEndCondition() : nullptr;
    return end && end->IsDecided();
}

// Set before the second machine is forked: which proof battle it joins. The
// fight runs to its end; the computer players' battle and the battlefield
// around the planet run for kFixedBattleTime of battle time; the squads'
// battle runs to its end. The computer players' battles take no orders.
enum class ProofMode { kFight, kComputerPlayers, kBattlefield, kSquads };
ProofMode g_Mode = ProofMode::kFight;
constexpr float kFixedBattleTime = 75.0f;

bool RanFixedTime(CombatNetworkClient& client)
{
    GameCombatSim* battle = client.GetSim();
    return battle && battle->GetTime() >= kFixedBattleTime;
}

// The second machine: joins, orders player 2, runs to the end, reports, and
// keeps completing updates until the host says it is done.
int RunSecondMachine(int fromHost, int toHost)
{
    alarm(600);
    battletest::RegisterCommandsOnce();
    uint16_t port = 0;
    if (!qvtest::ReadWithin(fromHost, &port, sizeof(port), 60.0) || port == 0)
        return 10;
    ProofLinks links;
    SetCombatSessionLinks(&links);
    LogCapture log(2);
    int result = 0;
    NetworkService machine;
    if (!machine.Startup(kHeartbeat, kConnectionTimeout, 512) || !machine.CreateClientSocket())
        return 11;
    StringTriple host;
    host.m_HostName = "127.0.0.1";
    host.m_Port = port;
    if (machine.Connect(host, battletest::MakeConnectRequest()) != 0)
        return 12;
    if (!WaitUntil([&] { return machine.GetConnectionState() == 1 && machine.GetStatus() == 0; },
                   [&] { machine.Pump(); }, kStepSeconds))
        return 13;
    {
        CombatNetworkClient client(false);
        client.SetNetworkService(&machine);
        if (client.Start(SyncServer::MODE_NETWORK, StringTriple(), battletest::MakeConnectRequest()) != 0)
            return 14;
        EndWatch watch;
        auto step = [&] {
            machine.Pump();
            client.Update();
            if (client.GetSim())
                watch.Look(*client.GetSim());
        };
        if (!WaitUntil([&] { return client.GetSim() != nullptr; }, step, kStepSeconds))
            result = 15;
        CombatNetClock::RunFaster(10);
        client.SetTimeCompression(3);
        if (result == 0 && g_Mode != ProofMode::kComputerPlayers && g_Mode != ProofMode::kSquads)
            OrderAttack(client, *client.GetSim(), 1);
        auto ended = [&] {
            return g_Mode == ProofMode::kFight || g_Mode == ProofMode::kSquads ? Decided(client)
                                                                               : RanFixedTime(client);
        };
        if (result == 0 && !WaitUntil(ended, step, kBattleSeconds))
            result = 16;
        const EndReport report = ReportOf(client, watch);
        if (write(toHost, &report, sizeof(report)) != static_cast<ssize_t>(sizeof(report)))
            result = result ? result : 17;
        WaitUntil([&] { return qvtest::Readable(fromHost); }, step, 60.0);
        client.Shutdown();
    }
    machine.Shutdown();
    SetCombatSessionLinks(nullptr);
    return result;
}

// The server, counting the sync checks it compared.
class CountingServer : public CombatNetworkServer {
public:
    bool OnMessage(NetClientRecord* client, NetMessage* message) override
    {
        if (message && message->GetType().m_TypeID == NMSyncCheck::s_Type.m_TypeID)
            ++m_Checks;
        return CombatNetworkServer::OnMessage(client, message);
    }
    int32_t m_Checks = 0;
};

// The host: the battle server and its own client (player 1) on one network
// service, the second machine joined, the battle launched and running fast.
struct ProofHost {
    NetworkService m_Machine;
    CountingServer m_Server;
    CombatNetworkClient m_Own{false};
    EndWatch m_Watch;

    void Step()
    {
        m_Machine.Pump();
        m_Server.Update();
        m_Own.Update();
        if (m_Own.GetSim())
            m_Watch.Look(*m_Own.GetSim());
    }
    // Hosts, lets the second machine in, launches; the battle or null.
    GameCombatSim* Launch(const CombatLaunchParams& launch, int toSecond)
    {
        if (!m_Machine.Startup(kHeartbeat, kConnectionTimeout, 512))
            return nullptr;
        m_Server.SetNetworkService(&m_Machine);
        SyncSettings settings;
        settings.m_bSyncChecks = true;
        settings.m_CheckInterval = 1;
        settings.m_HistorySize = 400;
        m_Server.SetSyncSettings(settings);
        CombatNetworkServer::HostSettings host;
        host.m_Flags =
            CombatNetworkServer::HOST_OWN_CLIENT_NO_SELECTION | CombatNetworkServer::HOST_SYNC_CHECKS;
        if (!m_Server.Host(SyncServer::MODE_NETWORK, host, -1, CombatNetworkServer::kMaxClients,
                           battletest::MakeConnectRequest(), 1.0f))
            return nullptr;
        m_Own.SetNetworkService(&m_Machine);
        if (m_Own.Start(SyncServer::MODE_NETWORK, m_Server.GetImplStatus(),
                        battletest::MakeConnectRequest()) != 0)
            return nullptr;
        auto step = [this] { Step(); };
        const uint16_t port = m_Machine.GetHostPort();
        if (port == 0 || !WaitUntil([&] { return m_Server.GetClientCount() == 1; }, step, kStepSeconds) ||
            write(toSecond, &port, sizeof(port)) != static_cast<ssize_t>(sizeof(port)) ||
            !WaitUntil([&] { return m_Server.GetClientCount() == 2; }, step, kStepSeconds))
            return nullptr;
        m_Server.SetClientPlayer(0, 0);
        m_Server.SetClientPlayer(1, 1);
        if (!m_Server.Launch(launch) ||
            !WaitUntil([&] { return m_Server.GetState() == CombatNetworkServer::STATE_RUNNING; }, step,
                       kStepSeconds))
            return nullptr;
        CombatNetClock::RunFaster(10);
        m_Own.SetTimeCompression(3);
        return m_Own.GetSim();
    }
    // Reads the second machine's report and lets the last sync checks arrive.
    bool ReadSecondReport(battletest::ForkedMachine& second, EndReport& childReport)
    {
        auto step = [this] { Step(); };
        const bool ok =
            WaitUntil([&] { return qvtest::Readable(second.m_FromChild); }, step, kBattleSeconds) &&
            read(second.m_FromChild, &childReport, sizeof(childReport)) ==
                static_cast<ssize_t>(sizeof(childReport));
        WaitUntil([] { return false; }, step, 0.3);
        return ok;
    }
    // Lets the second machine go and waits for it to end well.
    bool ReleaseSecond(battletest::ForkedMachine& second)
    {
        auto step = [this] { Step(); };
        const char done = 'd';
        bool ok = write(second.m_ToChild, &done, 1) == 1;
        int status = -1;
        ok = WaitUntil([&] { return waitpid(second.m_Pid, &status, WNOHANG) == second.m_Pid; }, step,
                       kStepSeconds) &&
             ok;
        second.m_Pid = -1;
        return WIFEXITED(status) && WEXITSTATUS(status) == 0 && ok;
    }
    void Shutdown()
    {
        m_Own.Shutdown();
        m_Server.Shutdown();
        m_Machine.Shutdown();
    }
};

// Loads the definitions, the English texts and the proof's files into a
// scratch folder (kept by the caller's ScopedTempDir).
std::unique_ptr<GameDefinitions> LoadProofWorld(float offsetY, bool squads = false)
{
    FileSystem::Shutdown();
    FileSystem::Initialise({".", qvtest::DataDir().string()});
    SpeciesInfo::Init();
    std::unique_ptr<GameDefinitions> definitions;
    {
        LogCapture quiet(0);
        GlobalConsts::LoadAll();
        // The result texts in English, as a player reads them.
        servertest::LoadEnglishTexts();
        FileSystem::Initialise({".", qvtest::DataDir().string()});
        definitions = std::make_unique<GameDefinitions>();
        if (!definitions->LoadGameDefinitions())
            return nullptr;
    }
    // The heavy platforms are not strategy sections: the battle asks for them.
    for (const char* path : kPlatformSections)
        definitions->GetSectionDictionary()->CreateRequestedSection(path, 0);
    if (!WriteProofFiles(kShipsPerSide, offsetY))
        return nullptr;
    if (squads && !WriteProofFile(kEnvironment, ProofSquadEnvironmentText()))
        return nullptr;
    battletest::RegisterCommandsOnce();
    return definitions;
}

// What the host logged, gtest's own failure lines included, shown on failure.
struct ShowOnFailure {
    std::string m_Text;
    ~ShowOnFailure()
    {
        if (::testing::Test::HasFailure())
            fprintf(stderr, "%s\n", m_Text.c_str());
    }
};

// The strategy side of the same ships: each battle design as a ship design
// of the same sections and bank weapons, a fleet a player, one encounter.
class ProofStrategy {
public:
    ProofStrategy() : m_World(2, 1) {}

    ShipDesign* Design(const ProofDesign& proof)
    {
        const GameDefinitions* definitions = GameDefinitions::GetCurrent();
        SectionDictionary* sections = definitions->GetSectionDictionary();
        ShipDesign* design = m_World.MakeDesign(0, 0);
        design->m_id = m_World.m_Server.NextObjectID();
        const char* const paths[3] = {proof.m_Section, kCommandSection, kEngineSection};
        float health[3] = {0.0f, 0.0f, 0.0f};
        for (int32_t slot = 0; slot < 3; ++slot) {
            const SectionDictionary::Section* section = sections->FindSection(paths[slot]);
            if (!section)
                return nullptr;
            design->m_pSections[slot] = section;
            health[slot] = section->m_Health;
            for (size_t bank = 0; bank < section->m_Banks.size(); ++bank) {
                const Weapon* weapon =
                    definitions->GetWeaponDictionary()->FindWeapon(section->m_Banks[bank].m_Weapon);
                if (weapon)
                    design->m_Weapons.push_back({slot, static_cast<int32_t>(bank), weapon});
            }
        }
        design->m_MaxHealth = TripleSum(health[0], health[1], health[2]);
        return design;
    }

    bool Build(int32_t shipsPerSide)
    {
        m_Encounter.m_ID = 77;
        for (int32_t side = 0; side < 2; ++side) {
            ShipDesign* designs[3];
            for (int32_t d = 0; d < 3; ++d) {
                designs[d] = Design(kDesigns[side][d]);
                if (!designs[d])
                    return false;
            }
            StarFleet* fleet = m_World.AddFleet(side, -1);
            for (int32_t i = 0; i < shipsPerSide; ++i) {
                StarShip* ship = m_World.AddShip(fleet, designs[i % 3]);
                ship->m_CommandQuota = 12;
                ship->m_Health = ship->m_pDesign->GetMaxHealth();
                m_ShipIds.insert(static_cast<int32_t>(ship->GetID()));
            }
            TurnEncounter::Participant participant;
            participant.m_pPlayer = &m_World.Player(side);
            participant.m_Fleets.push_back(fleet);
            m_Encounter.m_Participants.push_back(participant);
        }
        return true;
    }

    servertest::ShipActionWorld m_World;
    TurnEncounter m_Encounter;
    CombatParticipantList m_Decisions;
    CombatResultRecord m_Result;
    std::set<int32_t> m_ShipIds;
};

TEST(ProofBattle, TwoHundredShipsFightToTheEndAlikeOnTwoMachinesAndTheResolverSettlesTheSameShips)
{
    qvtest::ScopedTempDir dir;
    std::unique_ptr<GameDefinitions> definitions = LoadProofWorld(0.0f);
    ASSERT_NE(definitions, nullptr);
    g_Mode = ProofMode::kFight;
    // The second machine exists before any network thread does.
    battletest::ForkedMachine second = battletest::StartForkedMachine(RunSecondMachine);
    ASSERT_GT(second.m_Pid, 0);
    void (*previousSigpipe)(int) = signal(SIGPIPE, SIG_IGN);
    ProofLinks links;
    SetCombatSessionLinks(&links);
    ShowOnFailure shown;
    std::string& logged = shown.m_Text;
    EndReport hostReport;
    EndReport childReport;
    int32_t checks = 0;
    int32_t frames = 0;
    std::vector<int32_t> fieldedPerPlayer(2, 0);
    std::set<int32_t> payloadKinds;
    {
        LogCapture log(2);
        struct KeepText {
            LogCapture& m_Log;
            std::string& m_Text;
            ~KeepText() { m_Text = m_Log.Text(); }
        } keep{log, logged};
        ProofHost host;
        GameCombatSim* battle = host.Launch(ProofLaunch(), second.m_ToChild);
        ASSERT_NE(battle, nullptr);

        // Every ship of the script is on the field from the start, with its
        // design's weapons.
        for (ShipBase* ship : battle->GetFieldShips()) {
            if (ship->GetPlayerIndex() >= 0 && ship->GetPlayerIndex() < 2)
                ++fieldedPerPlayer[static_cast<size_t>(ship->GetPlayerIndex())];
            for (int32_t s = 0; s < ship->GetSectionCount(); ++s)
                if (ShipSectionInstance* section = ship->GetSection(s))
                    for (const SectionGunBank& bank : section->m_GunBanks)
                        if (const Weapon* weapon = bank.m_pWeapon)
                            payloadKinds.insert(weapon->m_PayloadKind);
        }
        OrderAttack(host.m_Own, *battle, 0);

        ASSERT_TRUE(WaitUntil([&] { return Decided(host.m_Own); }, [&] { host.Step(); }, kBattleSeconds))
            << "frames " << host.m_Own.GetFramesExecuted() << ", battle time " << battle->GetTime();
        EXPECT_TRUE(host.ReadSecondReport(second, childReport));
        hostReport = ReportOf(host.m_Own, host.m_Watch);
        checks = host.m_Server.m_Checks;
        frames = host.m_Own.GetFramesExecuted();
        EXPECT_TRUE(host.ReleaseSecond(second));
        host.Shutdown();
    }
    SetCombatSessionLinks(nullptr);
    CombatNetClock::Set(nullptr, 0);
    battletest::EndForkedMachine(second);
    signal(SIGPIPE, previousSigpipe);

    EXPECT_EQ(fieldedPerPlayer[0], kShipsPerSide);
    EXPECT_EQ(fieldedPerPlayer[1], kShipsPerSide);
    for (int32_t kind = PAYLOAD_BEAM; kind < PAYLOAD_NONE; ++kind)
        EXPECT_TRUE(payloadKinds.count(kind)) << "payload kind " << kind;
    // Each machine's own stance order ran on both.
    for (const EndReport* report : {&hostReport, &childReport}) {
        EXPECT_EQ(report->m_FleetStance[0], STANCE_AGGRESSIVE);
        EXPECT_EQ(report->m_FleetStance[1], STANCE_AGGRESSIVE);
    }
    // Both machines ran in step to the same end.
    EXPECT_EQ(hostReport.m_SyncErrorFrame, -1);
    EXPECT_EQ(childReport.m_SyncErrorFrame, -1);
    EXPECT_GE(checks, 2 * (frames - 100)) << "checks of both machines for all but the last frames";
    EXPECT_EQ(logged.find("sync error"), std::string::npos) << logged.substr(0, 2000);
    EXPECT_GT(hostReport.m_EndTime, 0.0f);
    EXPECT_FLOAT_EQ(hostReport.m_EndTime, childReport.m_EndTime);
    EXPECT_LE(hostReport.m_EndTime, 901.0f);
    EXPECT_NE(hostReport.m_ResultFlags & BattleCondition::STATE_MET, 0);
    EXPECT_EQ(hostReport.m_ResultFlags, childReport.m_ResultFlags);
    for (int32_t p = 0; p < 2; ++p) {
        EXPECT_EQ(hostReport.m_Winner[p], childReport.m_Winner[p]) << p;
        EXPECT_EQ(hostReport.m_Strength[p], childReport.m_Strength[p]) << p;
    }
    // Elimination ends it, or the time limit behind it.
    const bool eliminated = hostReport.m_Winner[0] + hostReport.m_Winner[1] == 1 &&
                            hostReport.m_Strength[hostReport.m_Winner[0] ? 1 : 0] == 0;
    EXPECT_TRUE(eliminated || hostReport.m_EndTime >= 899.0f)
        << "end at " << hostReport.m_EndTime << " s, strengths " << hostReport.m_Strength[0] << " and "
        << hostReport.m_Strength[1];
    // Each machine shows its own player's side of the same end.
    std::string victory;
    std::string defeat;
    ASSERT_TRUE(StringTable::Find(victory, "COMBAT_VICTORY"));
    ASSERT_TRUE(StringTable::Find(defeat, "COMBAT_DEFEAT"));
    if (eliminated) {
        EXPECT_EQ(std::string(hostReport.m_Text), hostReport.m_Winner[0] ? victory : defeat);
        EXPECT_EQ(std::string(childReport.m_Text), childReport.m_Winner[1] ? victory : defeat);
    } else {
        EXPECT_EQ(std::string(hostReport.m_Text), std::string(childReport.m_Text));
    }

    // The same ships as strategy ships, settled by the automatic resolution.
    ProofStrategy strategy;
    ASSERT_TRUE(strategy.Build(kShipsPerSide));
    RandomSource random(20261218);
    ASSERT_TRUE(
        AutoResolverHandle(random, strategy.m_Encounter, strategy.m_Decisions, strategy.m_Result).Run(40));
    const CombatResultRecord& result = strategy.m_Result;
    EXPECT_FALSE(result.m_IdList1.empty() && result.m_DamageStates.empty()) << "nothing destroyed or damaged";
    for (int32_t id : result.m_IdList1)
        EXPECT_TRUE(strategy.m_ShipIds.count(id)) << id;
    for (const ShipDamageState& damaged : result.m_DamageStates)
        EXPECT_TRUE(strategy.m_ShipIds.count(damaged.m_ShipId)) << damaged.m_ShipId;
    EXPECT_FALSE(result.m_IdList4.empty()) << "ships engaged";
    FileSystem::Shutdown();
    FileSystem::Initialise({qvtest::DataDir().string()});
}

// The same two hundred ships under computer control, at a populated planet
// of no one's: both players rally, release their hold fire by species and
// sort every ship into squads. The computer players' state is part of each
// frame's sync checksum, so equal checks every frame mean both machines made
// the same squads from the same ships at the same moments.
TEST(ProofBattle, TwoComputerPlayersRallyReleaseHoldFireAndFormTheSameSquadsOnTwoMachines)
{
    qvtest::ScopedTempDir dir;
    std::unique_ptr<GameDefinitions> definitions = LoadProofWorld(kComputerFleetOffsetY);
    ASSERT_NE(definitions, nullptr);
    g_Mode = ProofMode::kComputerPlayers;
    battletest::ForkedMachine second = battletest::StartForkedMachine(RunSecondMachine);
    g_Mode = ProofMode::kFight;
    ASSERT_GT(second.m_Pid, 0);
    void (*previousSigpipe)(int) = signal(SIGPIPE, SIG_IGN);
    ProofLinks links;
    SetCombatSessionLinks(&links);
    ShowOnFailure shown;
    EndReport childReport;
    {
        LogCapture log(2);
        struct KeepText {
            LogCapture& m_Log;
            std::string& m_Text;
            ~KeepText() { m_Text = m_Log.Text(); }
        } keep{log, shown.m_Text};
        ProofHost host;
        GameCombatSim* battle = host.Launch(ProofComputerLaunch(), second.m_ToChild);
        ASSERT_NE(battle, nullptr);
        ASSERT_NE(battle->GetCombatPlanet(), nullptr);
        bool rallied[2] = {false, false};
        float heldUntil[2] = {-1.0f, -1.0f};
        // When each player's ships first fired; -1 while they have not.
        float firstFired[2] = {-1.0f, -1.0f};
        auto step = [&] {
            host.Step();
            for (int32_t p = 0; p < 2; ++p) {
                const CombatPlayer* player = battle->GetPlayer(p);
                const CombatPlayerAI* ai = player ? player->GetAI() : nullptr;
                if (ai && ai->IsStarted() && Vec3Length(ai->GetRallyOffset1()) > 0.0f)
                    rallied[p] = true;
                if (player && player->m_bHoldFire)
                    heldUntil[p] = battle->GetTime();
                if (player && player->m_bHasFired && firstFired[p] < 0.0f)
                    firstFired[p] = battle->GetTime();
            }
        };
        ASSERT_TRUE(WaitUntil([&] { return RanFixedTime(host.m_Own); }, step, kBattleSeconds))
            << "battle time " << battle->GetTime();
        EXPECT_TRUE(rallied[0] && rallied[1]);
        for (int32_t p = 0; p < 2; ++p) {
            const CombatPlayer* player = battle->GetPlayer(p);
            const CombatPlayerAI* ai = player->GetAI();
            ASSERT_NE(ai, nullptr) << p;
            EXPECT_TRUE(ai->IsStarted()) << p;
            ASSERT_NE(ai->GetOpenFire(), nullptr) << p;
            // Every live ship of the player is in exactly one squad.
            int32_t live = 0;
            for (ShipBase* ship : player->m_Ships) {
                auto* own = dynamic_cast<Ship*>(ship);
                if (!own)
                    continue;
                ++live;
                int32_t holding = 0;
                for (const auto& squad : ai->GetSquads())
                    holding += squad->HasShip(own) ? 1 : 0;
                EXPECT_EQ(holding, 1) << "player " << p << " ship " << own->GetID();
                EXPECT_NE(own->GetSquad(), nullptr);
            }
            EXPECT_GT(live, 0) << p;
        }
        // Both sides end their hold fire by their species' rules, each at the
        // first think after its release moment: the Roru (no release drawn)
        // once the Human side has fired, the Human side at its drawn time or
        // once the Roru side has fired, whichever comes first. (No shipped
        // weapon says "fc_holdsfire", so no bank holds, and the AI's siege
        // shots fire through hold fire anyway: the first shots come within
        // seconds.)
        const CombatPlayer* human = battle->GetPlayer(0);
        const CombatPlayer* roru = battle->GetPlayer(1);
        const OpenFireDecision* humanRule = human->GetAI()->GetOpenFire();
        EXPECT_FALSE(roru->GetAI()->GetOpenFire()->release);
        ASSERT_GE(firstFired[0], 0.0f) << "the Human side fired";
        ASSERT_GE(firstFired[1], 0.0f) << "the Roru side fired";
        EXPECT_FALSE(roru->m_bHoldFire);
        EXPECT_FALSE(human->m_bHoldFire);
        EXPECT_GE(heldUntil[1], firstFired[0] - 1.0f);
        EXPECT_LE(heldUntil[1], firstFired[0] + 1.1f);
        float humanRelease = firstFired[1];
        if (humanRule->release) {
            EXPECT_GE(humanRule->time, 30.0f);
            EXPECT_LT(humanRule->time, 240.0f);
            humanRelease = std::min(humanRelease, humanRule->time);
        }
        EXPECT_GE(heldUntil[0], humanRelease - 1.0f);
        EXPECT_LE(heldUntil[0], humanRelease + 1.1f);
        EXPECT_TRUE(host.ReadSecondReport(second, childReport));
        EXPECT_EQ(ReportOf(host.m_Own, host.m_Watch).m_SyncErrorFrame, -1);
        EXPECT_GE(host.m_Server.m_Checks, 2 * (host.m_Own.GetFramesExecuted() - 100));
        EXPECT_TRUE(host.ReleaseSecond(second));
        host.Shutdown();
    }
    SetCombatSessionLinks(nullptr);
    CombatNetClock::Set(nullptr, 0);
    battletest::EndForkedMachine(second);
    signal(SIGPIPE, previousSigpipe);
    EXPECT_EQ(childReport.m_SyncErrorFrame, -1);
    EXPECT_EQ(shown.m_Text.find("sync error"), std::string::npos) << shown.m_Text.substr(0, 2000);
    FileSystem::Shutdown();
    FileSystem::Initialise({qvtest::DataDir().string()});
}

// The proof battle at the second player's planet with the battlefield
// around it: twelve platforms of three classes on their orbit, the asteroid
// belt, the moon and three node points. Both machines order their sides as
// in the fight and stay in step every frame while the platforms circle,
// the rocks drift and the fleets close.
TEST(ProofBattle, TheBattlefieldAroundAPlanetStaysInStepOnTwoMachines)
{
    qvtest::ScopedTempDir dir;
    std::unique_ptr<GameDefinitions> definitions = LoadProofWorld(kComputerFleetOffsetY);
    ASSERT_NE(definitions, nullptr);
    g_Mode = ProofMode::kBattlefield;
    battletest::ForkedMachine second = battletest::StartForkedMachine(RunSecondMachine);
    g_Mode = ProofMode::kFight;
    ASSERT_GT(second.m_Pid, 0);
    void (*previousSigpipe)(int) = signal(SIGPIPE, SIG_IGN);
    ProofLinks links;
    SetCombatSessionLinks(&links);
    ShowOnFailure shown;
    EndReport childReport;
    {
        LogCapture log(2);
        struct KeepText {
            LogCapture& m_Log;
            std::string& m_Text;
            ~KeepText() { m_Text = m_Log.Text(); }
        } keep{log, shown.m_Text};
        ProofHost host;
        GameCombatSim* battle = host.Launch(ProofBattlefieldLaunch(), second.m_ToChild);
        ASSERT_NE(battle, nullptr);
        ASSERT_NE(battle->GetCombatPlanet(), nullptr);
        OrderAttack(host.m_Own, *battle, 0);
        ASSERT_TRUE(WaitUntil([&] { return RanFixedTime(host.m_Own); }, [&] { host.Step(); }, kBattleSeconds))
            << "battle time " << battle->GetTime();
        std::vector<DefencePlatform*> platforms;
        for (DefencePlatform* platform : DefencePlatform::GetPlatforms()) {
            if (platform->GetWorld() == battle)
                platforms.push_back(platform);
        }
        EXPECT_EQ(platforms.size(), static_cast<size_t>(kBattlefieldPlatforms));
        for (const DefencePlatform* platform : platforms) {
            EXPECT_EQ(platform->GetPlayerIndex(), 1);
            EXPECT_NE(platform->GetOrbit(), nullptr);
        }
        EXPECT_EQ(battle->GetNodePoints().size(), 3u);
        EXPECT_NE(Moon::GetMoon(), nullptr);
        int32_t asteroids = 0;
        for (EntityBase* entity : battle->GetSpawned())
            asteroids += dynamic_cast<Asteroid*>(entity) ? 1 : 0;
        EXPECT_GT(asteroids, 0);
        EXPECT_TRUE(host.ReadSecondReport(second, childReport));
        EXPECT_EQ(ReportOf(host.m_Own, host.m_Watch).m_SyncErrorFrame, -1);
        EXPECT_GE(host.m_Server.m_Checks, 2 * (host.m_Own.GetFramesExecuted() - 100));
        EXPECT_TRUE(host.ReleaseSecond(second));
        host.Shutdown();
    }
    SetCombatSessionLinks(nullptr);
    CombatNetClock::Set(nullptr, 0);
    battletest::EndForkedMachine(second);
    signal(SIGPIPE, previousSigpipe);
    EXPECT_EQ(childReport.m_SyncErrorFrame, -1);
    EXPECT_EQ(shown.m_Text.find("sync error"), std::string::npos) << shown.m_Text.substr(0, 2000);
    FileSystem::Shutdown();
    FileSystem::Initialise({qvtest::DataDir().string()});
}

// Two computer players of thirty ships each at a planet both may attack,
// one side's strikers carrying riders: they sort their ships into squads
// (the attacker's first into its infiltration squad until it is seen), and
// the squads pick targets, move in formation, regroup when spread out, and
// fight it out until one side is gone, all in step on two machines.
TEST(ProofBattle, TwoComputerPlayersFightInSquadsToAnEliminationInStepOnTwoMachines)
{
    qvtest::ScopedTempDir dir;
    std::unique_ptr<GameDefinitions> definitions = LoadProofWorld(kComputerFleetOffsetY, true);
    ASSERT_NE(definitions, nullptr);
    g_Mode = ProofMode::kSquads;
    battletest::ForkedMachine second = battletest::StartForkedMachine(RunSecondMachine);
    g_Mode = ProofMode::kFight;
    ASSERT_GT(second.m_Pid, 0);
    void (*previousSigpipe)(int) = signal(SIGPIPE, SIG_IGN);
    ProofLinks links;
    SetCombatSessionLinks(&links);
    ShowOnFailure shown;
    EndReport hostReport;
    EndReport childReport;
    std::set<int32_t> kinds[2];
    bool infiltrated = false;
    bool targeted = false;
    bool moved = false;
    bool regrouped = false;
    int32_t fielded[2] = {0, 0};
    bool carriers = false;
    {
        LogCapture log(2);
        struct KeepText {
            LogCapture& m_Log;
            std::string& m_Text;
            ~KeepText() { m_Text = m_Log.Text(); }
        } keep{log, shown.m_Text};
        ProofHost host;
        GameCombatSim* battle = host.Launch(ProofSquadLaunch(), second.m_ToChild);
        ASSERT_NE(battle, nullptr);
        ASSERT_NE(battle->GetCombatPlanet(), nullptr);
        for (ShipBase* ship : battle->GetFieldShips()) {
            if (ship->GetPlayerIndex() >= 0 && ship->GetPlayerIndex() < 2)
                ++fielded[ship->GetPlayerIndex()];
            // Carriers: rider banks fit for the planet assault.
            carriers = carriers || (ship->GetPlayerIndex() == 1 && CanBombardPlanets(*ship));
        }
        auto step = [&] {
            host.Step();
            for (int32_t p = 0; p < 2; ++p) {
                const CombatPlayer* player = battle->GetPlayer(p);
                const CombatPlayerAI* ai = player ? player->GetAI() : nullptr;
                if (!ai)
                    continue;
                for (const std::unique_ptr<Squad>& squad : ai->GetSquads()) {
                    kinds[p].insert(squad->GetKind());
                    infiltrated = infiltrated || dynamic_cast<const InfiltrationSquad*>(squad.get());
                    if (squad->GetChooser().GetCurrent() == 1)
                        regrouped = true;
                    for (const Ship* member : squad->GetMembers()) {
                        const Vec3 at = member->GetRigidBody().m_ActiveConfig.m_Centroid;
                        const Vec3& to = member->m_Waypoint.Position;
                        moved = moved || std::hypot(to.x - at.x, to.y - at.y) > 1000.0f;
                        if (const ShipWeapons* weapons = member->GetWeapons())
                            for (const WeaponBank& bank : weapons->GetBanks())
                                targeted = targeted || bank.m_Target.HasTarget();
                    }
                }
            }
        };
        ASSERT_TRUE(WaitUntil([&] { return Decided(host.m_Own); }, step, kBattleSeconds))
            << "frames " << host.m_Own.GetFramesExecuted() << ", battle time " << battle->GetTime();
        EXPECT_TRUE(host.ReadSecondReport(second, childReport));
        hostReport = ReportOf(host.m_Own, host.m_Watch);
        EXPECT_GE(host.m_Server.m_Checks, 2 * (host.m_Own.GetFramesExecuted() - 100));
        EXPECT_TRUE(host.ReleaseSecond(second));
        host.Shutdown();
    }
    SetCombatSessionLinks(nullptr);
    CombatNetClock::Set(nullptr, 0);
    battletest::EndForkedMachine(second);
    signal(SIGPIPE, previousSigpipe);

    EXPECT_EQ(fielded[0], kSquadShipsPerSide);
    EXPECT_EQ(fielded[1], kSquadShipsPerSide);
    EXPECT_TRUE(carriers) << "the second side's strikers carry riders";
    // Battle and planet assault squads on both sides; the attacker began
    // with its infiltration squad.
    for (int32_t p = 0; p < 2; ++p) {
        EXPECT_TRUE(kinds[p].count(Squad::KIND_BATTLE) || kinds[p].count(Squad::KIND_PLANET_ASSAULT)) << p;
    }
    EXPECT_TRUE(kinds[0].count(Squad::KIND_BATTLE) + kinds[1].count(Squad::KIND_BATTLE) > 0);
    EXPECT_TRUE(kinds[0].count(Squad::KIND_PLANET_ASSAULT) + kinds[1].count(Squad::KIND_PLANET_ASSAULT) > 0);
    EXPECT_TRUE(infiltrated);
    EXPECT_TRUE(targeted);
    EXPECT_TRUE(moved);
    EXPECT_TRUE(regrouped);
    // In step to the same end: elimination before the time limit.
    EXPECT_EQ(hostReport.m_SyncErrorFrame, -1);
    EXPECT_EQ(childReport.m_SyncErrorFrame, -1);
    EXPECT_EQ(shown.m_Text.find("sync error"), std::string::npos) << shown.m_Text.substr(0, 2000);
    EXPECT_FLOAT_EQ(hostReport.m_EndTime, childReport.m_EndTime);
    EXPECT_GT(hostReport.m_EndTime, 0.0f);
    EXPECT_LT(hostReport.m_EndTime, kSquadTimeLimit);
    EXPECT_EQ(hostReport.m_Winner[0] + hostReport.m_Winner[1], 1);
    EXPECT_EQ(hostReport.m_Strength[hostReport.m_Winner[0] ? 1 : 0], 0);
    for (int32_t p = 0; p < 2; ++p)
        EXPECT_EQ(hostReport.m_Winner[p], childReport.m_Winner[p]) << p;
    FileSystem::Shutdown();
    FileSystem::Initialise({qvtest::DataDir().string()});
}

} // namespace proofbattle
