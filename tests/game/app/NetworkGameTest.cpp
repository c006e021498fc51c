// Three people play a networked strategy game headless: the host's machine
// and two others, each with its own StrategyApp, in one process over the
// in-process transport and over ENet on 127.0.0.1 (each machine its own
// network service). Every turn runs the whole flow (the ends of turn, the
// update, the encounter phase, the completion and the resume) with the
// lockstep checks on, and every machine's game stays in step. One person
// alone plays through the application as its client's host; the lobby's
// sender checks and the hand-over dialogs of the host and of a guest run on
// the same machines.
#include "LoggedCall.h"
#include "NetworkGameRig.h"
#include "TestSupport.h"
#include "engine/core/FileSystem.h"
#include "engine/core/FileUtil.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/RandomSource.h"
#include "engine/core/ScriptState.h"
#include "engine/core/StringTable.h"
#include "engine/net/LockstepTestSupport.h"
#include "engine/net/NetworkService.h"
#include "engine/net/SyncMessages.h"
#include "engine/ui/DialogManager.h"
#include "engine/ui/MessageDialog.h"
#include "game/app/BattleResultCollector.h"
#include "game/app/GameMessages.h"
#include "game/defs/SpeechEvents.h"
#include "game/script/ScriptApi.h"
#include "game/strategy/client/ClientUI.h"
#include "game/strategy/model/ChatTranslator.h"
#include "game/strategy/model/CommMessage.h"
#include "game/strategy/model/DiplomacyMessages.h"
#include "game/strategy/model/GameInfo.h"
#include "game/strategy/model/HostMigrationDialog.h"
#include "game/strategy/model/ModelTestSupport.h"
#include "game/strategy/model/PlayerSlotList.h"
#include "game/strategy/model/PlayerStats.h"
#include "game/strategy/model/SaveGame.h"
#include "game/strategy/model/ScriptClientStack.h"
#include "game/strategy/model/ServerMigrationProcessor.h"
#include "game/strategy/model/ShippedDefinitions.h"
#include "game/strategy/model/SlotDataMessages.h"
#include "game/strategy/model/SlotMessages.h"
#include "game/strategy/model/StrategyServerTunables.h"
#include "game/strategy/model/TradeSectorList.h"
#include "game/strategy/model/TurnMessages.h"
#include "game/strategy/server/Alliances.h"

#include <gtest/gtest.h>
#include <zlib.h>

extern "C" {
#include <lua.h>
}

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using netgame::AllianceEntry;
using netgame::Machine;
using netgame::ScriptedNegotiator;

namespace {

// What a computer player keeps in a saved game, under the key that the
// save-game fuzzer asks for.
class Mood : public ISerializable {
public:
    void Save(IDataStream& stream) override { stream.WriteInt("Mood", m_Value); }
    void Load(IDataStream& stream) override { stream.ReadInt("Mood", m_Value); }
    int32_t m_Value = 0;
};
constexpr char kMoodKey[] = "Player.00000042.AIAgent";

std::string Inflate(const std::string& path)
{
    std::string bytes;
    if (gzFile file = gzopen(path.c_str(), "rb")) {
        char buffer[16384];
        int read = 0;
        while ((read = gzread(file, buffer, sizeof(buffer))) > 0)
            bytes.append(buffer, static_cast<size_t>(read));
        gzclose(file);
    }
    return bytes;
}

void Deflate(const std::string& path, const std::string& bytes)
{
    if (gzFile file = gzopen(path.c_str(), "wb")) {
        if (!bytes.empty())
            gzwrite(file, bytes.data(), static_cast<unsigned>(bytes.size()));
        gzclose(file);
    }
}

std::string ReadBytes(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Whether a fresh server loads the saved game of that name (in SavedGames/).
bool LoadsOnServer(const char* name)
{
    GameSetupParams launch;
    launch.m_Game.m_Kind = GameSetupVariant::KIND_SAVED_GAME;
    launch.m_Game.m_SavedGame.m_Text = name;
    StrategyServer server(1);
    return SaveGame::LoadOnServer(&server, launch);
}

class NetworkGame : public ::testing::TestWithParam<int32_t> {
protected:
    void SetUp() override
    {
        ASSERT_NE(modeltest::ShippedDefinitions(), nullptr);
        RegisterGameMessages();
        FileSystem::Shutdown();
        FileSystem::Initialise({m_Dir.Path().string(), qvtest::DataDir().string()});
        m_Verbosity = GetConsoleVerbosity();
        SetConsoleVerbosity(getenv("QV_NETGAME_LOG") ? 4 : 0);
    }
    void TearDown() override
    {
        m_Machines.clear();
        SetConsoleVerbosity(m_Verbosity);
        FileSystem::Shutdown();
        FileSystem::Initialise({qvtest::DataDir().string()});
    }

    bool OverNetwork() const { return GetParam() == SyncServer::MODE_NETWORK; }
    Machine& Host() { return *m_Machines.front(); }
    netgame::CountingNetworkServer& Server() { return *Host().m_pServer; }

    // Long-range designs and ships, the same on every machine before the first
    // turn, so that fleets reach another player's home within a few turns.
    void GiveLongRange()
    {
        for (auto& machine : m_Machines) {
            StrategyServer& game = *machine->Game();
            for (int32_t p = 0; p < game.GetPlayerCount(); ++p)
                for (ShipDesign* design : game.GetPlayerAt(p)->m_Designs)
                    design->m_Summary.m_Range = 500.0f;
            for (int32_t f = 0; f < game.GetFleetCount(); ++f)
                if (auto* fleet = dynamic_cast<StarFleet*>(game.GetFleetAt(f)))
                    for (int32_t s = 0; s < fleet->GetShipCount(); ++s)
                        fleet->GetShip(s)->m_Range = 500.0f;
        }
    }

    // The host's network server with lockstep checks after every turn, and
    // every machine connected and joined; the machine of index leaver (none
    // for -1) leaves the lobby before the launch.
    bool StartGame(int32_t machines, int32_t systems, uint32_t seed, float encounterRate = 1.0f,
                   int32_t leaver = -1)
    {
        if (!JoinLobby(machines, systems, seed, encounterRate))
            return false;
        if (leaver > 0) {
            Leave(leaver);
            if (!PumpUntil([&] { return Server().GetClients().size() == static_cast<size_t>(machines - 1); }))
                return false;
        }
        Server().LaunchGame();
        return PumpUntil([&] { return Server().GetState() == StrategyNetworkServer::STATE_TURN; }, 2000);
    }

    // The host's network server with every machine connected and joined, in the lobby.
    bool JoinLobby(int32_t machines, int32_t systems, uint32_t seed, float encounterRate = 1.0f)
    {
        m_LaunchRandom.Seed(seed);
        for (int32_t i = 0; i < machines; ++i) {
            m_Networks.push_back(std::make_unique<NetworkService>());
            m_Machines.push_back(std::make_unique<Machine>(i == 0));
            if (OverNetwork()) {
                // The battles' own connections stay in process: the battle is stood in for.
                m_Machines.back()->m_Client.SetNetworkService(m_Networks.back().get());
                if (!m_Networks.back()->Startup(0.5f, 10.0f, 1024))
                    return false;
            }
        }
        StrategyNetworkServer& server = Server();
        if (OverNetwork())
            server.SetNetworkService(m_Networks.front().get());
        GameSetupParams setup = netgame::HeadlessGameSetup(machines, systems);
        setup.m_Game.m_Settings.m_EncounterRate = encounterRate;
        if (!netgame::StartHostServer(Host(), GetParam(), setup, &m_LaunchRandom, [this] { return m_Now; }))
            return false;
        for (int32_t i = 0; i < machines; ++i) {
            Machine& machine = *m_Machines[static_cast<size_t>(i)];
            if (!Connect(i))
                return false;
            Pump();
            netgame::SendJoin(machine, i);
            if (!PumpUntil([&] { return machine.m_Client.Count("SNMJoinReply") == 1; }))
                return false;
        }
        return true;
    }

    // The index-th machine's client reaches the host's server: in process by
    // its address; over the network the host's own client by the server's
    // proxy on the host's service, every other one by a connection to the
    // host's port on 127.0.0.1 (the plain request the strategy server admits).
    bool Connect(int32_t index)
    {
        Machine& machine = *m_Machines[static_cast<size_t>(index)];
        StringTriple address;
        if (!OverNetwork()) {
            address.m_LocalAddress = Server().GetImplStatus().m_LocalAddress;
            return machine.m_Client.Start(SyncServer::MODE_LOCAL, address, nettest::MakeRequest()) == 0;
        }
        const ConnectRequestPacket request;
        if (index == 0) {
            address.m_ProxyAddress = Server().GetImplStatus().m_ProxyAddress;
            return machine.m_Client.Start(SyncServer::MODE_NETWORK, address, request) == 0;
        }
        NetworkService& network = *m_Networks[static_cast<size_t>(index)];
        StringTriple host;
        host.m_HostName = "127.0.0.1";
        host.m_Port = m_Networks.front()->GetHostPort();
        if (!network.CreateClientSocket() || network.Connect(host, request) != 0)
            return false;
        if (!PumpUntil([&] { return network.GetConnectionState() != 0; }) ||
            network.GetConnectionState() != 1)
            return false;
        return machine.m_Client.Start(SyncServer::MODE_NETWORK, address, request) == 0;
    }

    // The machine of that index leaves: its connection closes and it is gone.
    void Leave(int32_t index) { m_Machines.erase(m_Machines.begin() + index); }

    // Pumps until every machine plays the turn and the host's server waits
    // for its end.
    bool AllPlay(int32_t turn)
    {
        return PumpUntil([&] {
            for (auto& machine : m_Machines)
                if (machine->Game()->GetCurrentTurn() != turn ||
                    machine->m_Client.GetState() != StrategyNetworkClient::STATE_PLAYING)
                    return false;
            return Server().GetState() == StrategyNetworkServer::STATE_TURN;
        });
    }

    // One frame of every machine: the networks, the host's server, then each
    // client and its application (the test player gives its orders and ends
    // its turn). Over the network a frame also lets the packets travel.
    void Pump()
    {
        if (OverNetwork()) {
            for (size_t i = 0; i < m_Networks.size(); ++i) {
                WorkIn(i);
                m_Networks[i]->Pump();
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        m_Now += 0.05;
        for (auto& machine : m_Machines)
            machine->m_AppHost.m_Now = m_Now;
        WorkIn(0);
        Server().Update();
        for (size_t i = 0; i < m_Machines.size(); ++i) {
            Machine& machine = *m_Machines[i];
            WorkIn(i);
            if (machine.m_Client.IsStarted())
                machine.m_Client.Update();
            machine.m_App.Update();
            netgame::PlayTestPlayer(machine, m_LastTurnToPlay);
            netgame::PlayTestBattles(machine);
        }
        WorkIn(0);
    }
    // Gives every machine a working folder of its own (the host's is the
    // test's), as separate computers have: what one machine writes, such as
    // a received file, is then not another's.
    void GiveMachinesOwnFolders()
    {
        m_MachineDirs.clear();
        for (size_t i = 0; i < m_Machines.size(); ++i) {
            std::filesystem::path dir = m_Dir.Path();
            if (i > 0)
                dir /= "machine" + std::to_string(i);
            std::filesystem::create_directories(dir);
            m_MachineDirs.push_back(dir);
        }
    }
    void WorkIn(size_t machine)
    {
        if (machine < m_MachineDirs.size())
            std::filesystem::current_path(m_MachineDirs[machine]);
    }
    bool PumpUntil(const std::function<bool()>& done, int32_t frames = 2000)
    {
        for (int32_t i = 0; i < frames; ++i) {
            if (done())
                return true;
            Pump();
        }
        return done();
    }

    qvtest::ScopedTempDir m_Dir;
    unsigned m_Verbosity = 2;
    MersenneTwister m_LaunchRandom;
    double m_Now = 1000.0;
    // The test players end no turn after this one.
    int32_t m_LastTurnToPlay = 0;
    // Each machine's working folder while it runs; empty when they share the test's.
    std::vector<std::filesystem::path> m_MachineDirs;
    // The machines' network services outlive the machines, whose transports use them.
    std::vector<std::unique_ptr<NetworkService>> m_Networks;
    std::vector<std::unique_ptr<Machine>> m_Machines;
};

TEST_P(NetworkGame, ThreePeoplePlayTwentyTurnsInStep)
{
    ASSERT_TRUE(StartGame(3, 200, 77));
    for (auto& machine : m_Machines) {
        ASSERT_NE(machine->Game(), nullptr);
        ASSERT_NE(machine->Client(), nullptr);
        // The three people, then a rebel for each of their species and the
        // non-player side.
        const int32_t rebels = netgame::LaunchRebelCount(*machine->Game(), 3);
        EXPECT_EQ(machine->Game()->GetPlayerCount(), 3 + rebels + netgame::kNonPlayerSides);
        EXPECT_EQ(machine->Game()->GetSystemCount(), 200);
        for (int32_t p = 0; p < 3; ++p)
            EXPECT_FALSE(machine->Game()->GetPlayerAt(p)->m_bComputerControlled) << "no computer people";
        for (int32_t p = 3; p < 3 + rebels; ++p)
            EXPECT_TRUE(machine->Game()->GetPlayerAt(p)->m_bRebelAI);
    }
    const int32_t firstTurn = Host().Game()->GetCurrentTurn();
    m_LastTurnToPlay = firstTurn;
    for (int32_t played = 1; played <= 20; ++played) {
        SCOPED_TRACE(played);
        const int32_t turn = firstTurn + played;
        ASSERT_TRUE(PumpUntil([&] {
            for (auto& machine : m_Machines)
                if (machine->Game()->GetCurrentTurn() != turn ||
                    machine->m_Client.GetState() != StrategyNetworkClient::STATE_PLAYING)
                    return false;
            return Server().GetState() == StrategyNetworkServer::STATE_TURN;
        })) << "turn "
            << turn << " did not begin; server state " << Server().GetState();
        const uint32_t checksum = Host().Game()->ComputeSyncChecksum();
        for (auto& machine : m_Machines) {
            Machine& m = *machine;
            EXPECT_EQ(m.m_Client.Count("SNMUpdate"), played);
            EXPECT_EQ(m.m_Client.Count("SNMAllCombatDone"), played);
            EXPECT_EQ(m.m_Client.Count("SNMResumePlaying"), played + 1);
            EXPECT_EQ(m.m_Client.Count("NMSyncError"), 0);
            EXPECT_EQ(m.m_Client.GetSyncErrorFrame(), -1);
            EXPECT_EQ(m.Game()->ComputeSyncChecksum(), checksum);
        }
        // Every machine reported its completion and its lockstep checksum.
        EXPECT_EQ(Server().Count("SNMUpdateComplete"), 3 * played);
        EXPECT_EQ(Server().Count("NMSyncCheck"), 3 * played);
        m_LastTurnToPlay = turn;
    }
    for (auto& machine : m_Machines)
        EXPECT_GT(machine->m_OrderCount, 20u) << "the test players gave orders";
}

// A game of Human and Varu people starts with two rebels, one of each
// species, allied with each other, in every machine's game. They have no lobby
// slot: the host's machine runs them like its other computer players, and
// their ends of turn pass the host's sender check, so that no turn waits on
// them. Every machine plays the same turns.
TEST_P(NetworkGame, RebelsJoinAtLaunchAndEndEveryTurnOnTheHostsMachine)
{
    ASSERT_TRUE(JoinLobby(3, 60, 31));
    PlayerSlotList* slots = Server().GetSlotList();
    ASSERT_NE(slots, nullptr);
    const int32_t species[] = {SPECIES_HUMAN, SPECIES_VARU, SPECIES_HUMAN};
    for (int32_t i = 0; i < 3; ++i)
        slots->SetSpecies(i, species[i]);
    Server().LaunchGame();
    ASSERT_TRUE(PumpUntil([&] { return Server().GetState() == StrategyNetworkServer::STATE_TURN; }, 2000));

    std::vector<uint32_t> rebelIds;
    for (auto& machine : m_Machines) {
        StrategyServer& game = *machine->Game();
        ASSERT_EQ(game.GetPlayerCount(), 5 + netgame::kNonPlayerSides)
            << "three people, two rebels and the non-player side";
        for (int32_t p = 0; p < 3; ++p) {
            EXPECT_EQ(game.GetPlayerAt(p)->m_Species, species[p]);
            EXPECT_FALSE(game.GetPlayerAt(p)->m_bRebelAI);
        }
        const StrategyPlayer& human = *game.GetPlayerAt(3);
        const StrategyPlayer& varu = *game.GetPlayerAt(4);
        EXPECT_EQ(human.m_Species, SPECIES_HUMAN);
        EXPECT_EQ(varu.m_Species, SPECIES_VARU);
        for (const StrategyPlayer* rebel : {&human, &varu}) {
            EXPECT_TRUE(rebel->m_bRebelAI);
            EXPECT_TRUE(rebel->m_bComputerControlled);
            EXPECT_EQ(rebel->m_Team.m_AllianceMask, human.GetPlayerBit() | varu.GetPlayerBit());
        }
        // The launch laid out the trade sectors; the player's client made them too.
        const int32_t sectors = game.GetTradeSectorList()->GetSectorCount();
        EXPECT_GT(sectors, 0);
        EXPECT_EQ(machine->Client()->GetTradeSectors()->GetSectorCount(), sectors);
        if (rebelIds.empty())
            rebelIds = {human.GetID(), varu.GetID()};
        EXPECT_EQ(human.GetID(), rebelIds[0]);
        EXPECT_EQ(varu.GetID(), rebelIds[1]);
    }

    int32_t turn = Host().Game()->GetCurrentTurn();
    m_LastTurnToPlay = turn;
    for (int32_t played = 1; played <= 6; ++played) {
        SCOPED_TRACE(played);
        ASSERT_TRUE(AllPlay(++turn)) << "turn " << turn << " did not begin; server state "
                                     << Server().GetState();
        const uint32_t checksum = Host().Game()->ComputeSyncChecksum();
        for (auto& machine : m_Machines) {
            EXPECT_EQ(machine->m_Client.Count("NMSyncError"), 0);
            EXPECT_EQ(machine->m_Client.GetSyncErrorFrame(), -1);
            EXPECT_EQ(machine->Game()->ComputeSyncChecksum(), checksum);
        }
        m_LastTurnToPlay = turn;
    }
    // The host's machine runs both rebels, no other machine either; the host
    // received each rebel's end of every turn (five players a turn).
    for (uint32_t id : rebelIds) {
        EXPECT_NE(Host().m_App.FindAIClient(id), nullptr);
        for (size_t i = 1; i < m_Machines.size(); ++i)
            EXPECT_EQ(m_Machines[i]->m_App.FindAIClient(id), nullptr);
    }
    EXPECT_GE(Server().Count("SNMEndTurn"), 5 * 6);
}

// The same three people play twenty turns with the guests' fleets sent to
// the host's home and no battle chosen: the host resolves every encounter
// automatically, and ships are destroyed and damaged in them. Every machine
// applies the same results: the same battle reports with the damage of each
// design, the same ships killed in every player's statistics, the same game.
TEST_P(NetworkGame, AutomaticallyResolvedEncountersInflictTheSameLossesEverywhere)
{
    ASSERT_TRUE(StartGame(3, 16, 5, 0.0f)) << "no random encounters";
    GiveLongRange();
    const auto* hostHome = Host().Game()->GetPlayerAt(0)->m_pHomeSystem;
    ASSERT_NE(hostHome, nullptr);
    for (auto& machine : m_Machines)
        if (machine.get() != &Host())
            machine->m_MoveTargetId = hostHome->GetID();
    // What a machine's game holds of the battles: each report's damage by
    // design, and every player's ships killed over the turns.
    auto losses = [](StrategyServer& game, int32_t& damage, int32_t& killed) {
        std::vector<int32_t> values;
        damage = 0;
        killed = 0;
        for (const CombatDescriptor& report : game.m_CombatReports) {
            values.push_back(report.m_CombatId);
            values.push_back(report.m_bAutomatic ? 1 : 0);
            for (const CombatPlayerStatus& status : report.m_Players)
                for (const CombatDesignStats& design : status.m_Designs) {
                    values.insert(values.end(),
                                  {design.m_DesignId, design.m_DamageTaken, design.m_ShipDamage});
                    damage += design.m_DamageTaken;
                }
        }
        for (int32_t p = 0; p < game.GetPlayerCount(); ++p)
            if (const PlayerStatsMap* turns =
                    game.GetStatsHistory().Find(game.GetPlayerAt(p)->GetPlayerIndex()))
                for (auto& [turn, stats] : turns->m_Turns)
                    for (int32_t c = 0; c < PlayerStats::kClassCount; ++c) {
                        PlayerStats copy = stats;
                        values.push_back(copy.ClassCounter(PlayerStats::COUNTER_SHIPS_KILLED, c));
                        killed += values.back();
                    }
        return values;
    };
    const int32_t firstTurn = Host().Game()->GetCurrentTurn();
    m_LastTurnToPlay = firstTurn;
    int32_t damage = 0;
    int32_t killed = 0;
    for (int32_t played = 1; played <= 20; ++played) {
        SCOPED_TRACE(played);
        const int32_t turn = firstTurn + played;
        ASSERT_TRUE(PumpUntil([&] {
            for (auto& machine : m_Machines)
                if (machine->Game()->GetCurrentTurn() != turn ||
                    machine->m_Client.GetState() != StrategyNetworkClient::STATE_PLAYING)
                    return false;
            return Server().GetState() == StrategyNetworkServer::STATE_TURN;
        })) << "turn "
            << turn << " did not begin";
        const std::vector<int32_t> hostLosses = losses(*Host().Game(), damage, killed);
        for (auto& machine : m_Machines) {
            EXPECT_EQ(machine->m_Client.Count("NMSyncError"), 0);
            EXPECT_EQ(machine->Game()->ComputeSyncChecksum(), Host().Game()->ComputeSyncChecksum());
            int32_t ignored = 0;
            EXPECT_EQ(losses(*machine->Game(), ignored, ignored), hostLosses);
        }
        m_LastTurnToPlay = turn;
    }
    EXPECT_EQ(Server().Count("SNMHostCombatReply"), 0) << "no battle was fought in the tactical layer";
    EXPECT_GT(damage, 0) << "the automatic resolution damaged ships";
    EXPECT_GT(killed, 0) << "the automatic resolution destroyed ships";
}

// The turn rules in play for a hundred turns: a Rezid, a Varu and a human
// player give recurring aid and gifts, colonise, farcast from the Rezid home
// gates, bore node paths with the Varu node bore (and leave them to decay),
// and switch their fleets to automatic refuel and repair; they ally and break
// alliances and pacts through the host's negotiator, give up colonies, and
// their games hand ships from one player to another. Every machine stays in
// step turn by turn, and each rule shows in the game at least once.
TEST_P(NetworkGame, ThreePeoplePlayTheTurnRulesAHundredTurnsInStep)
{
    constexpr int32_t kTurns = 100;
    ASSERT_TRUE(JoinLobby(3, 60, 77));
    netgame::DealTurnRuleSpecies(Server());
    netgame::ScriptTurnRuleAlliances(Server(), kTurns);
    Server().LaunchGame();
    ASSERT_TRUE(PumpUntil([&] { return Server().GetState() == StrategyNetworkServer::STATE_TURN; }));
    EXPECT_TRUE(netgame::HasTurnRuleSpecies(*Host().Game()));
    for (auto& machine : m_Machines)
        machine->m_bTurnRules = true;
    netgame::TurnRuleSightings seen;
    const int32_t firstTurn = Host().Game()->GetCurrentTurn();
    m_LastTurnToPlay = firstTurn;
    for (int32_t played = 1; played <= kTurns; ++played) {
        SCOPED_TRACE(played);
        const int32_t turn = firstTurn + played;
        ASSERT_TRUE(AllPlay(turn)) << "turn " << turn << " did not begin; server state "
                                   << Server().GetState();
        const uint32_t checksum = Host().Game()->ComputeSyncChecksum();
        for (auto& machine : m_Machines) {
            ASSERT_EQ(machine->m_Client.Count("NMSyncError"), 0);
            ASSERT_EQ(machine->m_Client.GetSyncErrorFrame(), -1);
            ASSERT_EQ(machine->Game()->ComputeSyncChecksum(), checksum);
        }
        seen.Note(*Host().Game());
        m_LastTurnToPlay = turn;
    }
    EXPECT_EQ(Server().Count("NMSyncCheck"), 3 * kTurns);
    for (auto& machine : m_Machines) {
        EXPECT_GT(machine->m_OrderCount, static_cast<uint32_t>(kTurns)) << "the test players gave orders";
        EXPECT_EQ(machine->m_ShipsHandedOver, Host().m_ShipsHandedOver);
    }
    seen.m_ShipsHandedOver = Host().m_ShipsHandedOver;
    EXPECT_EQ(netgame::MissingTurnRules(seen), "");
}

// A hundred turns of battles at the first player's home whose stand-in
// battles end as scripted (ships destroyed, damaged, captured and retreating,
// a node cannon hit, prisoners taken, a betrayal): every machine applies the
// battle host's results in step turn by turn, and the game shows a salvage
// roll, a node cannon event, a retreat and a betrayal.
TEST_P(NetworkGame, ScriptedBattlesPlayAHundredTurnsInStep)
{
    constexpr int32_t kTurns = 100;
    ASSERT_TRUE(StartGame(3, 16, 5, 0.0f)) << "no random encounters";
    netgame::ScriptedBattles battles;
    for (auto& machine : m_Machines) {
        machine->m_AppHost.m_bBattles = true;
        machine->m_NetworkHost.m_bChooseBattles = true;
        machine->m_bScriptedBattles = true;
        Machine* self = machine.get();
        machine->m_ScriptResult = [&battles, self](const TurnEncounter& encounter,
                                                   CombatResultRecord& result) {
            battles.Script(encounter, self->Game()->GetCurrentTurn(), result);
        };
    }
    const int32_t firstTurn = Host().Game()->GetCurrentTurn();
    m_LastTurnToPlay = firstTurn;
    std::string log;
    std::string failure;
    {
        // The salvage rolls are debug lines; what went wrong is told once
        // the output is the test's again.
        modeltest::LogCapture capture(2);
        for (int32_t played = 1; played <= kTurns && failure.empty(); ++played) {
            const int32_t turn = firstTurn + played;
            if (!AllPlay(turn)) {
                failure = "turn " + std::to_string(turn) + " did not begin; server state " +
                          std::to_string(Server().GetState());
                break;
            }
            const uint32_t checksum = Host().Game()->ComputeSyncChecksum();
            for (size_t m = 0; m < m_Machines.size() && failure.empty(); ++m) {
                const Machine& machine = *m_Machines[m];
                if (machine.m_Client.Count("NMSyncError") != 0 ||
                    machine.m_Client.GetSyncErrorFrame() != -1 ||
                    machine.Game()->ComputeSyncChecksum() != checksum)
                    failure =
                        "machine " + std::to_string(m) + " is out of step at turn " + std::to_string(turn);
            }
            battles.Note(*Host().Game());
            m_LastTurnToPlay = turn;
        }
        log = capture.Out() + capture.Err();
    }
    ASSERT_EQ(failure, "") << log.substr(log.size() > 20000 ? log.size() - 20000 : 0);
    EXPECT_EQ(Server().Count("NMSyncCheck"), 3 * kTurns);
    int32_t rolls = 0;
    for (size_t pos = 0; (pos = log.find("Salvage: ", pos)) != std::string::npos; ++pos)
        ++rolls;
    EXPECT_EQ(rolls % 3, 0) << "every machine rolls the same";
    EXPECT_EQ(battles.Missing(rolls), "");
}

// A turn whose encounter is fought: the people whose fleets meet choose to
// fight, one machine hosts the battle, the other joins it, the host launches
// it and sends the result (the automatic resolution stands in for the
// battle), and every machine applies that result in step.
TEST_P(NetworkGame, AnEncounterGoesHostJoinLaunchAndResults)
{
    ASSERT_TRUE(StartGame(3, 16, 5, 0.0f)) << "no random encounters";
    GiveLongRange();
    // The two guests send every fleet to the host's home system; everyone fights.
    const auto* hostHome = Host().Game()->GetPlayerAt(0)->m_pHomeSystem;
    ASSERT_NE(hostHome, nullptr);
    for (auto& machine : m_Machines) {
        machine->m_AppHost.m_bBattles = true;
        machine->m_NetworkHost.m_bChooseBattles = true;
        if (machine.get() != &Host())
            machine->m_MoveTargetId = hostHome->GetID();
    }
    m_LastTurnToPlay = 1000;
    ASSERT_TRUE(PumpUntil([&] { return Server().Count("SNMEncounterResults") >= 1; }, 6000))
        << "no battle was fought; turn " << Host().Game()->GetCurrentTurn();
    // The turn is processed already: the players wait in the next one.
    const int32_t next = Host().Game()->GetCurrentTurn();
    m_LastTurnToPlay = next - 1;
    ASSERT_TRUE(PumpUntil([&] {
        for (auto& machine : m_Machines)
            if (machine->Game()->GetCurrentTurn() != next ||
                machine->m_Client.GetState() != StrategyNetworkClient::STATE_PLAYING)
                return false;
        return Server().GetState() == StrategyNetworkServer::STATE_TURN;
    }));
    EXPECT_EQ(Server().Count("SNMHostCombatReply"), 1);
    EXPECT_GE(Server().Count("SNMJoinCombatReply"), 1);
    EXPECT_EQ(Server().Count("SNMEncounterResults"), 2) << "the host's and the joined machine's";
    int32_t hosts = 0;
    int32_t joins = 0;
    for (auto& machine : m_Machines) {
        hosts += machine->m_Client.Count("SNMHostCombat");
        joins += machine->m_Client.Count("SNMJoinCombat");
        EXPECT_EQ(machine->m_Client.Count("NMSyncError"), 0);
        EXPECT_EQ(machine->Game()->ComputeSyncChecksum(), Host().Game()->ComputeSyncChecksum());
    }
    EXPECT_EQ(hosts, 1);
    EXPECT_GE(joins, 1);
    int32_t launches = 0;
    for (auto& machine : m_Machines)
        if (machine->m_NetworkHost.m_Launches > 0) {
            ++launches;
            EXPECT_EQ(machine->m_NetworkHost.m_LaunchedParticipants, 2) << "the host's and the joined client";
        }
    EXPECT_EQ(launches, 1);

    // Every machine keeps the battle's report, and the client of each player
    // who fought received it with the turn report.
    const CombatList& reports = Host().Game()->m_CombatReports;
    ASSERT_FALSE(reports.empty());
    CombatDescriptor report = reports.front();
    int32_t told = 0;
    for (auto& machine : m_Machines) {
        ASSERT_EQ(machine->Game()->m_CombatReports.size(), reports.size());
        EXPECT_EQ(machine->Game()->m_CombatReports.front().m_CombatId, report.m_CombatId);
        StrategyClient& client = *machine->Client();
        if (!report.FindPlayerStatus(client.GetPlayer()))
            continue;
        ++told;
        const CombatDescriptor* received = client.FindCombatReport(report.m_CombatId);
        ASSERT_NE(received, nullptr) << "player " << client.GetPlayerId();
        EXPECT_EQ(received->m_Players.size(), report.m_Players.size());
    }
    EXPECT_GE(told, 2) << "the host's and the joined machine's players fought";
}

namespace {

// A battle as the combat session will give it at its end, made from the
// encounter: the last participant's ships took part, untouched; the other
// participants' ships never entered it. Nothing else happened.
class StandInBattle : public IBattleResultSource {
public:
    explicit StandInBattle(const TurnEncounter& encounter) : m_Players(encounter.m_Participants.size())
    {
        if (encounter.m_Participants.empty())
            return;
        for (const StarFleet* fleet : encounter.m_Participants.back().m_Fleets)
            for (const auto& ship : fleet->m_Ships)
                m_Present.push_back(static_cast<int32_t>(ship->GetID()));
        std::sort(m_Present.begin(), m_Present.end());
    }
    int32_t GetPlayerCount() const override { return static_cast<int32_t>(m_Players.size()); }
    bool GetPlayer(int32_t index, BattlePlayerState& out) const override
    {
        if (index < 0 || index >= GetPlayerCount())
            return false;
        out = m_Players[static_cast<size_t>(index)];
        return true;
    }
    std::vector<int32_t> GetShipsPresent() const override { return m_Present; }
    bool FindShip(const StarShip& ship, bool removed, BattleShipState& out) const override
    {
        if (removed ||
            !std::binary_search(m_Present.begin(), m_Present.end(), static_cast<int32_t>(ship.GetID())))
            return false;
        out = BattleShipState();
        for (int32_t section = 0; section < 3; ++section)
            out.m_SectionHealth[section] = ship.m_Health.Get(section);
        out.m_Prisoners = ship.m_PrisonerHold;
        out.m_OwnerPlayerId = ship.m_pOwner ? static_cast<int32_t>(ship.m_pOwner->GetID()) : 0;
        return true;
    }
    void GetTechnologyStatistics(CombatDescriptor& out) const override { out.m_Duration = kDuration; }
    float GetPlanetDamageTime() const override { return 0.0f; }
    int32_t GetPlanetDamageTotal() const override { return 0; }
    float GetElapsedTime() const override { return kDuration; }
    std::vector<BoardingGroup> GetUndockedShuttles() const override { return {}; }
    std::vector<BoardingGroup> GetPlanetAwayGroups() const override { return {}; }
    float GetUndockedRecoveryChance() const override { return 50.0f; }
    RandomSource& GetRandom() override { return m_Random; }
    const ICombatPlanet* GetPlanet() const override { return nullptr; }
    int32_t GetEncounterEntityCount() const override { return 0; }
    std::unique_ptr<ISerializable> TakeEncounterResult(int32_t, int32_t& outKind) override
    {
        outKind = -1;
        return nullptr;
    }
    bool HasNonPlayerSide() const override { return false; }
    bool GetPuppetMasterShips(std::vector<int32_t>&) const override { return false; }

    static constexpr float kDuration = 123.5f;

private:
    std::vector<BattlePlayerState> m_Players;
    std::vector<int32_t> m_Present;
    RandomSource m_Random{5};
};

int32_t Sum(const uint16_t (&counts)[CombatPlayerStatus::kClassCount])
{
    int32_t sum = 0;
    for (uint16_t count : counts)
        sum += count;
    return sum;
}

} // namespace

// A fought battle's end on the machines that took part: each collects the
// result from its battle for the client's current encounter and sends it
// (the client is then in state 4), the joined machine without a battle; the
// battle host's result is applied on every machine alike: its ships present
// and the battle's figures reach every machine's combat report.
TEST_P(NetworkGame, ABattlesResultIsCollectedFromTheBattleAndAppliedInStep)
{
    ASSERT_TRUE(StartGame(2, 16, 5, 0.0f)) << "no random encounters";
    GiveLongRange();
    const auto* hostHome = Host().Game()->GetPlayerAt(0)->m_pHomeSystem;
    ASSERT_NE(hostHome, nullptr);
    std::vector<int32_t> statesAfterSending;
    int32_t lastParticipantId = 0;
    int32_t sentWithoutBattle = 0;
    for (auto& machine : m_Machines) {
        machine->m_AppHost.m_bBattles = true;
        machine->m_NetworkHost.m_bChooseBattles = true;
        if (machine.get() != &Host())
            machine->m_MoveTargetId = hostHome->GetID();
        Machine* self = machine.get();
        machine->m_EndBattle = [&, self](StrategyNetworkClient& network) {
            const TurnEncounter* encounter = network.GetEncounter(network.GetCurrentEncounter());
            if (!encounter || encounter->m_Participants.empty())
                return false;
            lastParticipantId = static_cast<int32_t>(encounter->m_Participants.back().m_pPlayer->GetID());
            // The machine that joined the battle ends it with none: its
            // result goes all the same, with only the participant entries.
            StandInBattle battle(*encounter);
            const bool hosting = self->m_AppHost.m_pBattleServer != nullptr;
            const bool sent = BattleResultCollector::SendResult(network, hosting ? &battle : nullptr);
            sentWithoutBattle += hosting ? 0 : 1;
            statesAfterSending.push_back(network.GetState());
            EXPECT_EQ(network.GetCurrentEncounter(), -1);
            return sent;
        };
    }
    m_LastTurnToPlay = 1000;
    ASSERT_TRUE(PumpUntil([&] { return Server().Count("SNMEncounterResults") >= 2; }, 6000))
        << "no battle was fought; turn " << Host().Game()->GetCurrentTurn();
    const int32_t next = Host().Game()->GetCurrentTurn();
    m_LastTurnToPlay = next - 1;
    ASSERT_TRUE(AllPlay(next));
    EXPECT_EQ(Server().Count("SNMEncounterResults"), 2) << "one result from each machine";
    EXPECT_EQ(sentWithoutBattle, 1);
    EXPECT_EQ(statesAfterSending, (std::vector<int32_t>{StrategyNetworkClient::STATE_PROCESSED,
                                                        StrategyNetworkClient::STATE_PROCESSED}));

    const CombatList& reports = Host().Game()->m_CombatReports;
    ASSERT_EQ(reports.size(), 1u);
    for (auto& machine : m_Machines) {
        EXPECT_EQ(machine->m_Client.Count("NMSyncError"), 0);
        EXPECT_EQ(machine->Game()->ComputeSyncChecksum(), Host().Game()->ComputeSyncChecksum());
        ASSERT_EQ(machine->Game()->m_CombatReports.size(), 1u);
        CombatDescriptor report = machine->Game()->m_CombatReports.front();
        EXPECT_EQ(report.m_Duration, StandInBattle::kDuration);
        ASSERT_EQ(report.m_Players.size(), 2u);
        // Only the last participant's ships were in the battle: its ships
        // (not its defence platforms) were fielded, the others' not.
        int32_t fielded = 0;
        for (const CombatPlayerStatus& status : report.m_Players) {
            const int32_t expected = status.m_PlayerId == lastParticipantId ? Sum(status.m_Ships) : 0;
            EXPECT_EQ(Sum(status.m_ShipsFielded), expected) << status.m_PlayerId;
            fielded += Sum(status.m_ShipsFielded);
        }
        EXPECT_GT(fielded, 0);
    }
}

// Stand-in battles scripted to end with a node cannon hit and a retreat: the
// host's result flings one ship away and sends another home on every
// machine alike, and the games stay in step.
TEST_P(NetworkGame, ScriptedNodeCannonHitsAndRetreatsApplyInStep)
{
    ASSERT_TRUE(StartGame(3, 16, 5, 0.0f)) << "no random encounters";
    GiveLongRange();
    const auto* hostHome = Host().Game()->GetPlayerAt(0)->m_pHomeSystem;
    ASSERT_NE(hostHome, nullptr);
    const uint32_t battleSystemId = hostHome->GetID();
    // The battle left ships, participants and fleets in order: the first one
    // of a fleet that may move retreats, the first other one is flung.
    uint32_t retreating = 0;
    uint32_t flung = 0;
    auto script = [&](const TurnEncounter& encounter, CombatResultRecord& result) {
        // Nothing is fought but the node cannon and the retreat.
        const int32_t turn = result.m_Descriptor.m_Turn;
        result = CombatResultRecord();
        netgame::FillUnfoughtResult(encounter, turn, result);
        retreating = 0;
        flung = 0;
        for (const TurnEncounter::Participant& participant : encounter.m_Participants)
            for (const StarFleet* fleet : participant.m_Fleets) {
                if (!fleet)
                    continue;
                for (const auto& ship : fleet->m_Ships) {
                    const auto id = static_cast<int32_t>(ship->GetID());
                    if (std::find(result.m_IdList1.begin(), result.m_IdList1.end(), id) !=
                        result.m_IdList1.end())
                        continue;
                    if (!retreating && !fleet->m_bPermanent)
                        retreating = ship->GetID();
                    else if (!flung)
                        flung = ship->GetID();
                }
            }
        if (!retreating || !flung)
            return;
        result.m_IdList3.push_back(static_cast<int32_t>(flung));
        IntQuadRecord retreat;
        retreat.m_A = static_cast<int32_t>(retreating);
        retreat.m_D = -1;
        result.m_Quads.push_back(retreat);
    };
    for (auto& machine : m_Machines) {
        machine->m_AppHost.m_bBattles = true;
        machine->m_NetworkHost.m_bChooseBattles = true;
        machine->m_ScriptResult = script;
        if (machine.get() != &Host())
            machine->m_MoveTargetId = battleSystemId;
    }
    m_LastTurnToPlay = 1000;
    ASSERT_TRUE(PumpUntil([&] { return Server().Count("SNMEncounterResults") >= 1; }, 6000))
        << "no battle was fought; turn " << Host().Game()->GetCurrentTurn();
    const int32_t next = Host().Game()->GetCurrentTurn();
    m_LastTurnToPlay = next - 1;
    ASSERT_TRUE(AllPlay(next));
    ASSERT_NE(flung, 0u) << "the battle left fewer than two ships";
    ASSERT_NE(retreating, 0u) << "no ship could retreat";

    int32_t cannonEvents = 0;
    for (auto& machine : m_Machines) {
        StrategyServer& game = *machine->Game();
        EXPECT_EQ(machine->m_Client.Count("NMSyncError"), 0);
        EXPECT_EQ(game.ComputeSyncChecksum(), Host().Game()->ComputeSyncChecksum());
        // Neither ship is at the battle any more: one flung (or lost in node
        // space), the other in space on its way home.
        const auto* hit = dynamic_cast<StarShip*>(game.GetNetworkIDMap()->Find(flung));
        const auto* hitFleet = hit ? dynamic_cast<const StarFleet*>(hit->m_pFleet) : nullptr;
        if (hit) {
            ASSERT_NE(hitFleet, nullptr);
            ASSERT_NE(hitFleet->GetLocationSystem(), nullptr);
            EXPECT_NE(hitFleet->GetLocationSystem()->GetSystemID(), battleSystemId);
        }
        const auto* gone = dynamic_cast<StarShip*>(game.GetNetworkIDMap()->Find(retreating));
        ASSERT_NE(gone, nullptr);
        const auto* goneFleet = dynamic_cast<const StarFleet*>(gone->m_pFleet);
        ASSERT_NE(goneFleet, nullptr);
        EXPECT_EQ(goneFleet->GetLocationSystem(), nullptr);
        EXPECT_TRUE(goneFleet->HasFlags(StarFleet::FLAG_COMMITTED));
        EXPECT_FALSE(goneFleet->m_FlightPlan.IsEmpty());
        // Every machine's game put them in the same fleets.
        const auto* hostHit = dynamic_cast<StarShip*>(Host().Game()->GetNetworkIDMap()->Find(flung));
        EXPECT_EQ(hit != nullptr, hostHit != nullptr);
        const auto* hostFleet = hostHit ? dynamic_cast<const StarFleet*>(hostHit->m_pFleet) : nullptr;
        if (hitFleet && hostFleet)
            EXPECT_EQ(hitFleet->GetID(), hostFleet->GetID());
        for (int32_t p = 0; p < game.GetPlayerCount(); ++p)
            for (const PlayerEventTurn& turn : game.GetPlayerAt(p)->m_Events.m_Turns)
                for (const PlayerEvent& event : turn.m_Events)
                    cannonEvents += event.m_Image.rfind("EVENT_NODECANNON_", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(cannonEvents, static_cast<int32_t>(m_Machines.size())) << "one notice in every machine's game";
}

// The battle host's stand-in battle reports scripted results: the automatic
// resolution's result, then the system owner's first ship destroyed and its
// second captured by the first other participant, that participant's first
// ship damaged (its mission section lost) and prisoners aboard its second.
// The guests forgot every technology but the roots, so the captured ship's
// technologies are salvage candidates for the capturer. Every machine applies
// the same result in step.
TEST_P(NetworkGame, ScriptedBattleResultsLoseDamageCaptureAndSalvageInStep)
{
    ASSERT_TRUE(StartGame(3, 16, 5, 0.0f)) << "no random encounters";
    GiveLongRange();
    for (auto& machine : m_Machines) {
        StrategyServer& game = *machine->Game();
        for (int32_t p = 1; p < game.GetPlayerCount(); ++p) {
            TechTree* tree = game.GetPlayerAt(p)->GetTechTree();
            ASSERT_NE(tree, nullptr);
            const std::vector<Tech*>& roots = tree->GetMaster()->GetRootTechs();
            for (const auto& entry : tree->GetTechList())
                if (entry && entry->m_State == TECHSTATE_RESEARCHED &&
                    std::find(roots.begin(), roots.end(), entry->m_pTech) == roots.end())
                    entry->m_State = TECHSTATE_RESEARCHABLE;
        }
    }
    const auto* hostHome = Host().Game()->GetPlayerAt(0)->m_pHomeSystem;
    ASSERT_NE(hostHome, nullptr);
    int32_t scripted = 0;
    for (auto& machine : m_Machines) {
        machine->m_AppHost.m_bBattles = true;
        machine->m_NetworkHost.m_bChooseBattles = true;
        if (machine.get() != &Host())
            machine->m_MoveTargetId = hostHome->GetID();
        Machine* self = machine.get();
        machine->m_EndBattle = [&, self](StrategyNetworkClient& network) {
            const TurnEncounter* encounter = network.GetEncounter(network.GetCurrentEncounter());
            if (!encounter)
                return false;
            CombatResultRecord result;
            netgame::FillUnfoughtResult(*encounter, self->Game()->GetCurrentTurn(), result);
            const StrategyPlayer* owner = encounter->m_pSystem ? encounter->m_pSystem->GetOwner() : nullptr;
            std::vector<const StarShip*> owned;
            std::vector<const StarShip*> others;
            const StrategyPlayer* capturer = nullptr;
            for (const TurnEncounter::Participant& participant : encounter->m_Participants)
                for (const StarFleet* fleet : participant.m_Fleets)
                    for (const auto& ship : fleet->m_Ships) {
                        if (participant.m_pPlayer == owner && !ship->m_pDesign->m_bDefencePlatform) {
                            owned.push_back(ship.get());
                        } else if (participant.m_pPlayer != owner &&
                                   (!capturer || participant.m_pPlayer == capturer)) {
                            capturer = participant.m_pPlayer;
                            others.push_back(ship.get());
                        }
                    }
            if (self->m_AppHost.m_pBattleServer && owned.size() >= 2 && others.size() >= 2) {
                auto id = [](const StarShip* ship) { return static_cast<int32_t>(ship->GetID()); };
                std::erase_if(result.m_DamageStates, [&](const ShipDamageState& entry) {
                    return entry.m_ShipId == id(owned[0]) || entry.m_ShipId == id(owned[1]);
                });
                result.m_IdList1.push_back(id(owned[0]));
                IntPairRecord capture;
                capture.m_A = id(owned[1]);
                capture.m_B = static_cast<int32_t>(capturer->GetID());
                result.m_Pairs.push_back(capture);
                for (ShipDamageState& entry : result.m_DamageStates)
                    if (entry.m_ShipId == id(others[0]))
                        entry.m_Health.Set(0, 0.0f);
                PrisonerRecord prisoners;
                prisoners.m_Key = id(others[1]);
                prisoners.m_Prisoners = others[1]->m_PrisonerHold;
                prisoners.m_Prisoners.SetCapacity(prisoners.m_Prisoners.GetCapacity() + 4);
                prisoners.m_Prisoners.SetSpeciesCount(owner ? owner->GetSpeciesIndex() : 0, 4);
                result.m_ShipPrisoners.push_back(prisoners);
                ++scripted;
            }
            network.SendEncounterResults(result);
            return true;
        };
    }
    m_LastTurnToPlay = 1000;
    std::string log;
    {
        modeltest::LogCapture capture(4);
        ASSERT_TRUE(
            PumpUntil([&] { return Server().Count("SNMEncounterResults") >= 2 && scripted > 0; }, 6000))
            << "no battle was scripted; turn " << Host().Game()->GetCurrentTurn();
        const int32_t next = Host().Game()->GetCurrentTurn();
        m_LastTurnToPlay = next - 1;
        ASSERT_TRUE(AllPlay(next));
        log = capture.Out() + capture.Err();
    }
    EXPECT_EQ(scripted, 1);
    for (auto& machine : m_Machines) {
        EXPECT_EQ(machine->m_Client.Count("NMSyncError"), 0);
        EXPECT_EQ(machine->Game()->ComputeSyncChecksum(), Host().Game()->ComputeSyncChecksum());
        // The other battles came out as they went in: only the scripted one lost ships.
        ASSERT_EQ(machine->Game()->m_CombatReports.size(), Host().Game()->m_CombatReports.size());
        int32_t lost = 0;
        for (const CombatDescriptor& report : machine->Game()->m_CombatReports)
            for (const CombatPlayerStatus& status : report.m_Players) {
                lost += Sum(status.m_ShipsLost);
                EXPECT_LE(Sum(status.m_ShipsLost), 2);
            }
        EXPECT_EQ(lost, 2) << "one destroyed, one captured";
    }
    // Every machine rolled the same salvage: three games in one process.
    const auto lines = [&log] {
        int32_t count = 0;
        for (size_t pos = 0; (pos = log.find("Salvage: ", pos)) != std::string::npos; ++pos)
            ++count;
        return count;
    }();
    EXPECT_GT(lines, 0) << "no salvage roll";
    EXPECT_EQ(lines % 3, 0) << log;
}

// A machine that leaves mid-turn, its player's turn still open, or leaves
// the lobby: its player is played by a computer player on the host's machine
// (until computer players have their AI, each of its turns ends at once with
// no orders), and the others play on in step.
TEST_P(NetworkGame, ThePlayerOfAMachineThatLeavesIsTakenOverAndTheGameGoesOn)
{
    struct Case {
        const char* what;
        bool inLobby;
    };
    for (const Case& c : {Case{"mid-turn", false}, Case{"in the lobby", true}}) {
        SCOPED_TRACE(c.what);
        m_Machines.clear();
        m_Networks.clear();
        ASSERT_TRUE(StartGame(3, 40, 11, 1.0f, c.inLobby ? 2 : -1));
        const int32_t players = c.inLobby ? 2 : 3;
        ASSERT_EQ(netgame::PeopleCount(*Host().Game()), players);
        EXPECT_EQ(Host().Game()->GetPlayerCount(),
                  players + netgame::LaunchRebelCount(*Host().Game(), players) + netgame::kNonPlayerSides);
        int32_t turn = Host().Game()->GetCurrentTurn();
        m_LastTurnToPlay = turn;
        uint32_t takenOver = 0;
        if (!c.inLobby) {
            // The third machine leaves as its turn began; the other two end theirs.
            ASSERT_TRUE(AllPlay(++turn));
            takenOver = m_Machines[2]->Client()->GetPlayerId();
            Leave(2);
            m_LastTurnToPlay = turn;
        }
        for (int32_t played = 1; played <= 10; ++played) {
            SCOPED_TRACE(played);
            ASSERT_TRUE(AllPlay(++turn))
                << "turn " << turn << " did not begin; server state " << Server().GetState();
            const uint32_t checksum = Host().Game()->ComputeSyncChecksum();
            for (auto& machine : m_Machines) {
                EXPECT_EQ(machine->m_Client.Count("NMSyncError"), 0);
                EXPECT_EQ(machine->Game()->ComputeSyncChecksum(), checksum);
            }
            m_LastTurnToPlay = turn;
        }
        if (c.inLobby)
            continue;
        for (auto& machine : m_Machines)
            EXPECT_TRUE(machine->Game()->FindPlayer(takenOver)->m_bComputerControlled);
        // The host's machine runs the player's client, without an AI yet.
        StrategyApp& app = Host().m_App;
        StrategyClient* client = app.FindAIClient(takenOver);
        ASSERT_NE(client, nullptr);
        EXPECT_EQ(client->GetAIContext(), nullptr);
        EXPECT_EQ(m_Machines[1]->m_App.FindAIClient(takenOver), nullptr);

        // Its client going takes with it what the host's game kept for it.
        LocalStrategyServer& game = *app.GetStrategyServer();
        StrategyPlayer* player = game.FindPlayer(takenOver);
        const int32_t index = player->GetPlayerIndex();
        auto known = [&] {
            int32_t count = 0;
            for (int32_t f = 0; f < game.GetFleetCount(); ++f)
                if (const auto* fleet = dynamic_cast<const StarFleet*>(game.GetFleetAt(f)))
                    count += fleet->GetSensorLevelB(index) != 0 ? 1 : 0;
            return count;
        };
        EXPECT_GT(known(), 0) << "its client was told of fleets";
        app.KillAI(takenOver);
        EXPECT_EQ(app.FindAIClient(takenOver), nullptr);
        EXPECT_EQ(known(), 0);
    }
}

// A saved game ends with its custom data table only when there is custom
// data. Both forms read a game saved without one whole, with no data for any
// key and no word of damage; a game cut between two of its fields, inside
// the simulation, fails to load.
TEST_P(NetworkGame, ASavedGameEndsWithOrWithoutItsCustomData)
{
    if (OverNetwork())
        GTEST_SKIP() << "the saved game does not depend on the transport";
    ASSERT_TRUE(StartGame(2, 16, 11));
    const int32_t turn = Host().Game()->GetCurrentTurn() + 2;
    m_LastTurnToPlay = turn - 1;
    ASSERT_TRUE(AllPlay(turn));
    StrategyServer& game = *Host().Game();
    std::filesystem::create_directories("SavedGames");
    Mood mood;
    mood.m_Value = 7;
    for (const bool compressed : {false, true}) {
        SCOPED_TRACE(compressed ? "compressed" : "text");
        ASSERT_TRUE(SaveGame::Write(&game, "SavedGames/Plain.sav", compressed, {}));
        ASSERT_TRUE(SaveGame::Write(&game, "SavedGames/WithData.sav", compressed, {{kMoodKey, &mood}}));
        // The same game cut after a whole line, or after a child object's end.
        std::string cut;
        if (compressed) {
            const std::string content = Inflate("SavedGames/Plain.sav");
            const size_t end = content.find("\x10\x41\x10\x41", content.size() / 2);
            ASSERT_NE(end, std::string::npos);
            cut = content.substr(0, end + 4);
            Deflate("SavedGames/Cut.sav", cut);
        } else {
            const std::string content = qvtest::ReadFile("SavedGames/Plain.sav");
            cut = content.substr(0, content.find('\n', content.size() / 2) + 1);
            qvtest::WriteFile("SavedGames/Cut.sav", cut);
        }

        Mood read;
        CustomDataTarget target{kMoodKey, &read};
        bool plainData = true, plainLoads = false, withData = false, withDataLoads = false, cutLoads = true;
        std::string plainLog, cutLog;
        {
            modeltest::LogCapture log;
            plainData = SaveGame::LoadFromFile(target, "SavedGames/Plain.sav");
            plainLoads = LoadsOnServer("Plain");
            plainLog = log.Err();
            withData = SaveGame::LoadFromFile(target, "SavedGames/WithData.sav");
            withDataLoads = LoadsOnServer("WithData");
            cutLoads = LoadsOnServer("Cut");
            cutLog = log.Err();
        }
        EXPECT_FALSE(plainData);
        EXPECT_TRUE(plainLoads);
        EXPECT_EQ(plainLog.find("damaged"), std::string::npos) << "no table is no damage: " << plainLog;
        EXPECT_EQ(plainLog.find("ReadAICustomData"), std::string::npos) << plainLog;
        EXPECT_TRUE(withData);
        EXPECT_EQ(read.m_Value, 7);
        EXPECT_TRUE(withDataLoads);
        EXPECT_FALSE(cutLoads);
        EXPECT_NE(
            cutLog.find("SaveGame::LoadOnServer: the game in SavedGames/Cut.sav is damaged or cut short"),
            std::string::npos)
            << cutLog;
    }
}

// The save-game fuzzer starts from real saved games: a text and a compressed
// one of a played game, and the compressed one's content, which the target
// compresses itself. Each seed loads whole the way the target reads it. With
// QV_SAVEGAME_CORPUS set the seeds are written there
// (tools/make_savegame_corpus.sh).
TEST_P(NetworkGame, SavedGamesOfAPlayedGameSeedTheSaveGameFuzzer)
{
    if (OverNetwork())
        GTEST_SKIP() << "the saved game does not depend on the transport";
    ASSERT_TRUE(StartGame(2, 16, 11));
    const int32_t turn = Host().Game()->GetCurrentTurn() + 3;
    m_LastTurnToPlay = turn - 1;
    ASSERT_TRUE(AllPlay(turn));
    StrategyServer& game = *Host().Game();
    std::filesystem::create_directories("SavedGames");
    Mood mood;
    mood.m_Value = 3;
    ASSERT_TRUE(SaveGame::Write(&game, "SavedGames/Text.sav", false, {{kMoodKey, &mood}}));
    ASSERT_TRUE(SaveGame::Write(&game, "SavedGames/Compressed.sav", true, {{kMoodKey, &mood}}));

    const char* named = getenv("QV_SAVEGAME_CORPUS");
    const std::filesystem::path corpus =
        named && *named ? std::filesystem::path(named) : m_Dir.Path() / "corpus";
    std::filesystem::create_directories(corpus);
    struct Seed {
        const char* m_Name;
        std::string m_Bytes;
        bool m_bAsTheyAre; // loads as the bytes are, else once the target compresses them
    };
    const Seed seeds[] = {
        {"text.sav", qvtest::ReadFile("SavedGames/Text.sav"), true},
        {"compressed.sav", qvtest::ReadFile("SavedGames/Compressed.sav"), true},
        {"compressed-content", Inflate("SavedGames/Compressed.sav"), false},
    };
    for (const Seed& seed : seeds) {
        SCOPED_TRACE(seed.m_Name);
        ASSERT_GT(seed.m_Bytes.size(), 1000u);
        qvtest::WriteFile(corpus / seed.m_Name, seed.m_Bytes);
        qvtest::WriteFile("SavedGames/Raw.sav", seed.m_Bytes);
        Deflate("SavedGames/Packed.sav", seed.m_Bytes);
        const char* whole = seed.m_bAsTheyAre ? "Raw" : "Packed";
        EXPECT_TRUE(LoadsOnServer(whole));
        Mood read;
        CustomDataTarget target{kMoodKey, &read};
        EXPECT_TRUE(SaveGame::LoadFromFile(target, (std::string("SavedGames/") + whole + ".sav").c_str()));
        EXPECT_EQ(read.m_Value, 3);
    }
}

// The local player's screens: they count the turn-start refreshes.
class TurnStartScreens : public IClientScreens {
public:
    explicit TurnStartScreens(int32_t* refreshes) : m_pRefreshes(refreshes) {}
    void RefreshTurnStart() override { ++*m_pRefreshes; }

private:
    int32_t* m_pRefreshes;
};

// One person plays alone, and the application hosts the person's client: the
// game start attached the screens; ending a turn saves the game first when it
// runs in process (a single-player game), never over the network; each new
// turn refreshes the screens and speaks; the turn statistics and the user's
// name reach the client.
TEST_P(NetworkGame, APersonPlayingAloneIsHostedByTheApplication)
{
    SpeechEvents::Reset();
    ASSERT_TRUE(StartGame(1, 16, 9));
    Machine& host = Host();
    StrategyClient* local = host.Client();
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(local->GetHost(), &host.m_App);
    ASSERT_NE(local->GetClientUI(), nullptr);
    int32_t refreshes = 0;
    local->GetClientUI()->AttachScreens(std::make_unique<TurnStartScreens>(&refreshes));

    const int32_t firstTurn = host.Game()->GetCurrentTurn();
    const int32_t turns = 3;
    m_LastTurnToPlay = firstTurn + turns - 1;
    ASSERT_TRUE(PumpUntil([&] {
        return host.Game()->GetCurrentTurn() == firstTurn + turns &&
               host.m_Client.GetState() == StrategyNetworkClient::STATE_PLAYING;
    }));
    const std::string autosave = "SavedGames/" + std::string(Localize("@QVNE_GAME_AUTOSAVE")) + ".sav";
    GameInfo summary;
    if (OverNetwork()) {
        EXPECT_FALSE(std::filesystem::exists(autosave));
    } else {
        ASSERT_TRUE(SaveGame::ReadSummary(&summary, autosave.c_str()));
        EXPECT_EQ(summary.m_Turn, firstTurn + turns - 1) << "saved as the last turn ended";
    }
    EXPECT_EQ(refreshes, turns);
    EXPECT_GT(SpeechEvents::GetQueueLength(), 0u);

    std::vector<const PlayerStats*> stats;
    local->ListTurnStatistics(stats, firstTurn, firstTurn + turns);
    EXPECT_FALSE(stats.empty());
    EXPECT_EQ(local->GetNetworkUserNameForPlayer(local->GetLocalPlayerIndex()), "Player 0");
    EXPECT_EQ(local->GetNetworkUserNameForSlot(Server().GetSlotList()->FindLocalSlot()), "Player 0");
    SpeechEvents::Reset();
}

// A guest's ready toggle naming the host's slot is refused by the sender check
// and changes neither slot; the same toggle for its own slot is taken.
TEST_P(NetworkGame, ASlotStateChangeNamingAnotherClientsSlotIsRefused)
{
    ASSERT_TRUE(JoinLobby(2, 16, 3));
    const PlayerSlotList& slots = *Server().GetSlotList();
    const int32_t hostSlot = slots.FindLocalSlot();
    int32_t guestSlot = -1;
    for (int32_t i = 0; i < slots.GetSlotCount(); ++i)
        if (i != hostSlot && slots.GetSlot(i)->IsHuman())
            guestSlot = i;
    ASSERT_NE(hostSlot, -1);
    ASSERT_NE(guestSlot, -1);
    const int32_t hostState = slots.GetSlot(hostSlot)->GetState();
    const int32_t guestState = slots.GetSlot(guestSlot)->GetState();
    ASSERT_EQ(guestState, PlayerSlotInfo::STATE_NOT_READY);

    Machine& guest = *m_Machines[1];
    SNMSlotSetState ready;
    ready.m_Slot = hostSlot;
    ready.m_Occupant = slots.GetSlot(guestSlot)->GetOwner();
    ready.m_State = PlayerSlotInfo::STATE_READY;
    const std::string log = qvtest::Logged([&] {
        guest.m_Client.SendToServer(ready);
        for (int32_t i = 0; i < 20; ++i)
            Pump();
    });
    EXPECT_NE(log.find("SyncServer: SNMSlotSetState from "), std::string::npos) << log;
    EXPECT_NE(log.find(" may only come from the slot's owner, dropped.\n"), std::string::npos) << log;
    EXPECT_EQ(slots.GetSlot(hostSlot)->GetState(), hostState);
    EXPECT_EQ(slots.GetSlot(guestSlot)->GetState(), guestState);

    ready.m_Slot = guestSlot;
    guest.m_Client.SendToServer(ready);
    ASSERT_TRUE(
        PumpUntil([&] { return slots.GetSlot(guestSlot)->GetState() == PlayerSlotInfo::STATE_READY; }));
    EXPECT_EQ(slots.GetSlot(hostSlot)->GetState(), hostState);
}

// Slot data and slot passwords from a guest that name the host's slot are
// refused by the sender check and change neither slot; the guest's changes to
// its own slot and the host's to its own are applied and relayed to everyone.
// The host's own client naming the guest's slot changes neither.
TEST_P(NetworkGame, SlotDataAndPasswordsNamingAnotherClientsSlotAreRefused)
{
    ASSERT_TRUE(JoinLobby(2, 16, 5));
    const PlayerSlotList& slots = *Server().GetSlotList();
    const int32_t hostSlot = slots.FindLocalSlot();
    const int32_t guestSlot = hostSlot == 0 ? 1 : 0;
    ASSERT_NE(hostSlot, -1);
    ASSERT_TRUE(slots.GetSlot(guestSlot)->IsHuman());
    const PlayerSlotInfo& hostInfo = *slots.GetSlot(hostSlot);
    const PlayerSlotInfo& guestInfo = *slots.GetSlot(guestSlot);
    const std::string hostName = hostInfo.m_Runtime.m_Name;
    const std::string guestName = guestInfo.m_Runtime.m_Name;
    Machine& host = Host();
    Machine& guest = *m_Machines[1];
    auto renaming = [&](int32_t slot, const char* name) {
        SNMSlotSetData data;
        data.FillFrom(slots, slot);
        data.m_ClientId = guestInfo.GetOwner();
        data.m_Name = name;
        return data;
    };
    auto sendAndPump = [&](Machine& from, NetMessage& message) {
        return qvtest::Logged([&] {
            from.m_Client.SendToServer(message);
            for (int32_t i = 0; i < 20; ++i)
                Pump();
        });
    };

    SNMSlotSetData forged = renaming(hostSlot, "Mallory");
    SNMSlotSetPW lock;
    lock.m_Slot = hostSlot;
    lock.m_Password = "hunter2";
    for (NetMessage* message : std::vector<NetMessage*>{&forged, &lock}) {
        const std::string name = message->GetType().m_pName;
        const std::string log = sendAndPump(guest, *message);
        EXPECT_NE(log.find("SyncServer: " + name + " from "), std::string::npos) << log;
        EXPECT_NE(log.find(" may only come from the slot's owner, dropped.\n"), std::string::npos) << log;
        EXPECT_EQ(hostInfo.m_Runtime.m_Name, hostName) << name;
        EXPECT_EQ(guestInfo.m_Runtime.m_Name, guestName) << name;
        EXPECT_FALSE(hostInfo.m_Runtime.m_Password.IsSet()) << name;
        EXPECT_FALSE(guestInfo.m_Runtime.m_Password.IsSet()) << name;
    }
    EXPECT_EQ(guest.m_Client.Count("SNMSlotSetData"), 0) << "nothing relayed";

    SNMSlotSetData own = renaming(guestSlot, "Bo");
    guest.m_Client.SendToServer(own);
    ASSERT_TRUE(PumpUntil([&] { return guest.m_Client.Count("SNMSlotSetData") == 1; }));
    EXPECT_EQ(guestInfo.m_Runtime.m_Name, "Bo");
    EXPECT_EQ(hostInfo.m_Runtime.m_Name, hostName);

    SNMSlotSetData hostOwn = renaming(hostSlot, "Admiral");
    host.m_Client.SendToServer(hostOwn);
    ASSERT_TRUE(PumpUntil([&] { return guest.m_Client.Count("SNMSlotSetData") == 2; }));
    EXPECT_EQ(hostInfo.m_Runtime.m_Name, "Admiral");
    SNMSlotSetData hostOnGuest = renaming(guestSlot, "Usurped");
    const std::string log = sendAndPump(host, hostOnGuest);
    EXPECT_NE(log.find("LobbyHost::OnSlotSetData: "), std::string::npos) << log;
    EXPECT_EQ(guestInfo.m_Runtime.m_Name, "Bo");
    EXPECT_EQ(hostInfo.m_Runtime.m_Name, "Admiral");
}

// The host hands the game over: its dialog opens modal, 500 wide and centred
// in the application's screen.
TEST_P(NetworkGame, HostMigrationShowsTheHostsDialogCentred)
{
    ASSERT_TRUE(StartGame(2, 16, 11));
    DialogManager dialogs;
    Server().SetDialogScreen(Rect{0, 0, 1600, 900}, &dialogs);
    ASSERT_TRUE(Server().StartHostMigration());
    const HostMigrationDialog* dialog = Server().GetMigrationProcessor()->GetDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetVariant(), HostMigrationDialog::VARIANT_HOST);
    EXPECT_TRUE(dialogs.IsOpen(dialog));
    EXPECT_TRUE(dialog->IsModal());
    EXPECT_FALSE(dialog->IsHidden());
    const Rect& rect = dialog->GetRect();
    EXPECT_EQ(rect.width, 500);
    EXPECT_EQ(rect.x, 550);
    EXPECT_EQ(rect.y, (900 - rect.height) / 2);
    EXPECT_GT(rect.height, 0);
}

// A guest sees the hand-over in its application: the host's start of the
// migration opens the client's dialog, modal, 500 wide and centred in the
// application's root panel, with the host's text. The player's confirmed
// cancellation closes it, its result destroys it and the network client
// forgets it; the end of the transfer, which comes by itself, closes a
// dialog still open.
TEST_P(NetworkGame, HostMigrationShowsAGuestsDialogCentredInItsApplication)
{
    ASSERT_TRUE(StartGame(2, 16, 13));
    Machine& guest = *m_Machines[1];
    DialogManager dialogs;
    guest.m_AppHost.m_RootPanel = Rect{0, 0, 1280, 720};
    guest.m_AppHost.m_pDialogs = &dialogs;
    ASSERT_TRUE(Server().StartHostMigration());
    ASSERT_TRUE(PumpUntil([&] { return guest.m_NetworkHost.GetHostMigrationDialog() != nullptr; }));
    HostMigrationDialog* dialog = guest.m_NetworkHost.GetHostMigrationDialog();
    EXPECT_EQ(dialog->GetVariant(), HostMigrationDialog::VARIANT_CLIENT);
    EXPECT_EQ(dialog->GetTitle().GetText(), std::string(Localize("@HOSTMIGDLG_CLIENTTITLE")));
    EXPECT_EQ(dialog->GetMessage().GetText(), Server().GetMigrationProcessor()->GetFileName());
    EXPECT_TRUE(dialogs.IsOpen(dialog));
    EXPECT_TRUE(dialog->IsModal());
    EXPECT_FALSE(dialog->IsHidden());
    const Rect& rect = dialog->GetRect();
    EXPECT_EQ(rect.width, 500);
    EXPECT_EQ(rect.x, 390);
    EXPECT_GT(rect.height, 0);
    EXPECT_EQ(rect.y, (720 - rect.height) / 2);
    EXPECT_TRUE(guest.m_Client.IsDialogOpen());

    dialog->GetCancelButton().OnClick(0, 0, false);
    ASSERT_NE(dialog->GetConfirmation(), nullptr);
    dialog->GetConfirmation()->Accept();
    dialogs.DispatchResults();
    EXPECT_EQ(guest.m_NetworkHost.GetHostMigrationDialog(), nullptr);
    EXPECT_EQ(dialogs.GetOpenCount(), 0u);
    EXPECT_FALSE(guest.m_Client.IsDialogOpen());

    guest.m_Client.ShowHostMigrationDialog("Moving on");
    ASSERT_NE(guest.m_NetworkHost.GetHostMigrationDialog(), nullptr);
    EXPECT_EQ(dialogs.GetOpenCount(), 1u);
    ASSERT_EQ(Server().GetMigrationProcessor()->GetPendingClients().size(), 1u);
    ASSERT_TRUE(PumpUntil([&] { return guest.m_NetworkHost.GetHostMigrationDialog() == nullptr; }));
    EXPECT_EQ(dialogs.GetOpenCount(), 0u);
    EXPECT_FALSE(guest.m_Client.IsDialogOpen());
}

// The host's player leaves a running game of three: the saved game goes to
// both guests, the hand-over ends by itself and closes the host's dialog,
// and each guest hears that its game arrived, which closes its dialog.
TEST_P(NetworkGame, HostMigrationDuringPlayHandsTheSaveToEveryGuest)
{
    ASSERT_TRUE(StartGame(3, 16, 17));
    GiveMachinesOwnFolders();
    DialogManager hostDialogs;
    Server().SetDialogScreen(Rect{0, 0, 1280, 720}, &hostDialogs);
    DialogManager guestDialogs[2];
    for (size_t i = 1; i < 3; ++i)
        m_Machines[i]->m_AppHost.m_pDialogs = &guestDialogs[i - 1];
    ASSERT_TRUE(Server().StartHostMigration());
    const ServerMigrationProcessor& migration = *Server().GetMigrationProcessor();
    ASSERT_EQ(migration.GetPendingClients().size(), 2u);
    const std::string path = migration.GetFileName();
    const uint32_t crc = migration.GetFileCRC();
    EXPECT_EQ(hostDialogs.GetOpenCount(), 1u);

    ASSERT_TRUE(PumpUntil([&] { return Server().GetMigrationProcessor() == nullptr; }));
    EXPECT_EQ(hostDialogs.GetOpenCount(), 0u);
    const std::vector<int32_t> arrived{SNMGenericEvent::EVENT_MIGRATION_START,
                                       SNMGenericEvent::EVENT_MIGRATION_DONE};
    ASSERT_TRUE(PumpUntil([&] {
        return m_Machines[1]->m_Client.m_EventKinds == arrived &&
               m_Machines[2]->m_Client.m_EventKinds == arrived;
    }));
    for (size_t i = 1; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(m_Machines[i]->m_NetworkHost.GetHostMigrationDialog(), nullptr);
        EXPECT_EQ(guestDialogs[i - 1].GetOpenCount(), 0u);
        EXPECT_FALSE(m_Machines[i]->m_Client.IsDialogOpen());
    }
    EXPECT_EQ(ComputeFileCrc(path.c_str()), crc);
    const std::string sent = ReadBytes(m_MachineDirs[0] / path);
    EXPECT_FALSE(sent.empty());
    for (size_t i = 1; i < 3; ++i)
        EXPECT_EQ(ReadBytes(m_MachineDirs[i] / path), sent) << "machine " << i;
    EXPECT_TRUE(Host().m_Client.m_EventKinds.empty()) << "the host's own client takes no part";
}

// A guest that leaves while the saved game is on its way takes its transfer
// with it: the host does not wait for it, and the other guest still gets
// the game.
TEST_P(NetworkGame, HostMigrationEndsWhenAGuestLeavesDuringTheTransfer)
{
    ASSERT_TRUE(StartGame(3, 16, 19));
    GiveMachinesOwnFolders();
    ASSERT_TRUE(Server().StartHostMigration());
    const std::vector<int32_t> started{SNMGenericEvent::EVENT_MIGRATION_START};
    ASSERT_TRUE(PumpUntil([&] { return m_Machines[2]->m_Client.m_EventKinds == started; }));
    ASSERT_EQ(Server().GetMigrationProcessor()->GetPendingClients().size(), 2u);
    Leave(2);
    m_MachineDirs.pop_back();

    ASSERT_TRUE(PumpUntil([&] { return Server().GetMigrationProcessor() == nullptr; }));
    const std::vector<int32_t> arrived{SNMGenericEvent::EVENT_MIGRATION_START,
                                       SNMGenericEvent::EVENT_MIGRATION_DONE};
    ASSERT_TRUE(PumpUntil([&] { return m_Machines[1]->m_Client.m_EventKinds == arrived; }));
    EXPECT_EQ(Server().GetClients().size(), 2u);
}

// Two people ally, take a third member in and see it leave again through
// the turn updates: every machine applies the same changes on the same turn,
// tells each player what changed for it and stays in step.
TEST_P(NetworkGame, AlliancesChangeThroughTheTurnUpdateInStep)
{
    // A fourth person stays outside: three allies alone would win the game.
    ASSERT_TRUE(JoinLobby(4, 60, 91));
    ScriptedNegotiator* negotiator = nullptr;
    Server().SetAllianceNegotiatorFactory([&](StrategyServer& game) {
        auto made = std::make_unique<ScriptedNegotiator>();
        made->m_pGame = &game;
        // 0 and 1 ally and 2 has a pact with 0; then 2 joins; then 2 leaves.
        made->m_Steps.push_back({{AllianceEntry(1, 0x3, 0x4), AllianceEntry(1, 0x3, 0),
                                  AllianceEntry(-1, 0, 0x1), AllianceEntry(-1, 0, 0)},
                                 {},
                                 {}});
        made->m_Steps.push_back({{AllianceEntry(1, 0x7, 0), AllianceEntry(1, 0x7, 0),
                                  AllianceEntry(1, 0x7, 0), AllianceEntry(-1, 0, 0)},
                                 {},
                                 {}});
        made->m_Steps.push_back({{AllianceEntry(1, 0x3, 0), AllianceEntry(1, 0x3, 0), AllianceEntry(-1, 0, 0),
                                  AllianceEntry(-1, 0, 0)},
                                 {0, 0, 0, 0},
                                 {0, 0, 0x3, 0}});
        negotiator = made.get();
        return made;
    });
    Server().LaunchGame();
    ASSERT_TRUE(PumpUntil([&] { return Server().GetState() == StrategyNetworkServer::STATE_TURN; }, 2000));
    ASSERT_NE(negotiator, nullptr);

    const int32_t firstTurn = Host().Game()->GetCurrentTurn();
    m_LastTurnToPlay = firstTurn;
    for (int32_t played = 1; played <= 4; ++played) {
        SCOPED_TRACE(played);
        ASSERT_TRUE(AllPlay(firstTurn + played));
        const uint32_t checksum = Host().Game()->ComputeSyncChecksum();
        for (auto& machine : m_Machines) {
            EXPECT_EQ(machine->m_Client.Count("NMSyncError"), 0);
            EXPECT_EQ(machine->Game()->ComputeSyncChecksum(), checksum);
            const StrategyServer& game = *machine->Game();
            EXPECT_EQ(game.GetPlayerAt(0)->RelationTo(game.GetPlayerAt(1)), 2);
            EXPECT_EQ(game.GetPlayerAt(0)->RelationTo(game.GetPlayerAt(2)), played == 1   ? 1
                                                                            : played == 2 ? 2
                                                                                          : 0);
        }
        m_LastTurnToPlay = firstTurn + played;
    }

    // Each machine's players read the same news of the same turns.
    const auto labels = [&](const StrategyServer& game, int32_t player, int32_t turn) {
        std::vector<std::string> out;
        StrategyPlayer* owner = game.GetPlayerAt(player);
        if (const PlayerEventTurn* bucket = owner->m_Events.FindTurn(turn))
            for (const PlayerEvent& event : bucket->m_Events)
                if (event.m_Image.find("ALLIANCE") != std::string::npos)
                    out.push_back(event.m_Image);
        return out;
    };
    using Labels = std::vector<std::string>;
    for (auto& machine : m_Machines) {
        const StrategyServer& game = *machine->Game();
        EXPECT_EQ(labels(game, 0, firstTurn + 1), Labels{"EVENT_ALLIANCE_CREATED"});
        EXPECT_EQ(labels(game, 2, firstTurn + 1), Labels{});
        EXPECT_EQ(labels(game, 0, firstTurn + 2), Labels{"EVENT_PLAYER_JOINS_ALLIANCE"});
        EXPECT_EQ(labels(game, 2, firstTurn + 2), Labels{"EVENT_ALLIANCE_CREATED"});
        EXPECT_EQ(labels(game, 1, firstTurn + 3), Labels{"EVENT_PLAYER_LEFT_ALLIANCE"});
        EXPECT_EQ(labels(game, 2, firstTurn + 3), Labels{"EVENT_YOU_LEFT_ALLIANCE"});
        EXPECT_EQ(labels(game, 0, firstTurn + 4), Labels{});
        DiplomacyStats stats;
        game.GetPlayerAt(0)->GetDipStats(stats, game.GetPlayerAt(2));
        EXPECT_EQ(stats.m_LastAlly, firstTurn + 2);
        EXPECT_EQ(stats.m_BrokenAlly, 1);
        // The pact of the first turn had both sides size each other up.
        PlayerReport report;
        ASSERT_TRUE(game.GetPlayerAt(0)->GetPlayerReport(&report, game.GetPlayerAt(2)));
        EXPECT_TRUE(report.m_KnownMask & PlayerReport::KNOWN_COLONIES);
        EXPECT_FALSE(game.GetPlayerAt(0)->GetPlayerReport(&report, game.GetPlayerAt(1)));
    }
}

// A game that ends by itself: of three people, the first two ally through the
// host's negotiator and the third, deep in debt, stays outside; the second
// surrenders to its ally and the third goes bankrupt. Every machine stays in
// step, ends the game on the same turn and names the same winner, the first.
TEST_P(NetworkGame, ASurrenderToAnAllyAndABankruptcyEndTheGameOnTheSameTurnEverywhere)
{
    ASSERT_TRUE(JoinLobby(3, 30, 53));
    netgame::ScriptEndGameAlliance(Server());
    Server().LaunchGame();
    ASSERT_TRUE(PumpUntil([&] { return Server().GetState() == StrategyNetworkServer::STATE_TURN; }));
    for (auto& machine : m_Machines)
        machine->m_bEndGame = true;
    const auto allOver = [&] {
        return std::all_of(m_Machines.begin(), m_Machines.end(),
                           [](const auto& machine) { return machine->Game()->IsGameOver(); });
    };
    const int32_t firstTurn = Host().Game()->GetCurrentTurn();
    m_LastTurnToPlay = firstTurn;
    int32_t turn = firstTurn;
    while (!allOver() && turn < firstTurn + 40) {
        ++turn;
        SCOPED_TRACE(turn);
        ASSERT_TRUE(PumpUntil([&] {
            if (allOver())
                return true;
            // A player out of the game has its turns over at once.
            for (auto& machine : m_Machines)
                if (machine->Game()->GetCurrentTurn() != turn ||
                    (machine->m_Client.GetState() != StrategyNetworkClient::STATE_PLAYING &&
                     !machine->Client()->GetPlayer()->IsEliminated()))
                    return false;
            return Server().GetState() == StrategyNetworkServer::STATE_TURN;
        })) <<
            [&] {
                std::string states = "server state " + std::to_string(Server().GetState());
                for (auto& machine : m_Machines)
                    states += "; turn " + std::to_string(machine->Game()->GetCurrentTurn()) + " state " +
                              std::to_string(machine->m_Client.GetState());
                return states;
            }();
        const uint32_t checksum = Host().Game()->ComputeSyncChecksum();
        for (auto& machine : m_Machines) {
            ASSERT_EQ(machine->m_Client.Count("NMSyncError"), 0);
            ASSERT_EQ(machine->Game()->ComputeSyncChecksum(), checksum);
        }
        m_LastTurnToPlay = turn;
    }
    ASSERT_TRUE(allOver()) << "the game did not end by turn " << turn;
    // Time for a late lockstep error to arrive.
    PumpUntil([] { return false; }, 50);

    const StrategyServer& host = *Host().Game();
    const StrategyPlayer* winner = host.GetPlayerAt(netgame::kEndGameWinner);
    const int32_t bankruptcy = g_BankruptcyEliminationTurns;
    EXPECT_GT(host.m_GOTurn, firstTurn + bankruptcy) << "the bankrupt player lasted its turns";
    EXPECT_LE(host.m_GOTurn, firstTurn + bankruptcy + 3);
    for (auto& machine : m_Machines) {
        const StrategyServer& game = *machine->Game();
        EXPECT_EQ(machine->m_Client.Count("NMSyncError"), 0);
        EXPECT_EQ(machine->m_Client.GetSyncErrorFrame(), -1);
        EXPECT_EQ(game.ComputeSyncChecksum(), host.ComputeSyncChecksum());
        EXPECT_EQ(game.m_GOTurn, host.m_GOTurn);
        EXPECT_EQ(game.m_Winners, std::vector<int32_t>{static_cast<int32_t>(winner->GetID())});
        const StrategyPlayer* surrendered = game.GetPlayerAt(netgame::kEndGameSurrendering);
        const StrategyPlayer* bankrupt = game.GetPlayerAt(netgame::kEndGameBankrupt);
        EXPECT_FALSE(game.GetPlayerAt(netgame::kEndGameWinner)->IsEliminated());
        EXPECT_TRUE(surrendered->IsEliminated());
        EXPECT_TRUE(bankrupt->IsEliminated());
        // The summaries of a player's events of that label; a label ending
        // in '_' stands for its species' variants.
        const auto told = [](const StrategyPlayer* player, const std::string& label) {
            std::vector<std::string> summaries;
            for (const PlayerEventTurn& bucket : player->m_Events.m_Turns)
                for (const PlayerEvent& event : bucket.m_Events)
                    if (event.m_Image == label || (label.back() == '_' && event.m_Image.rfind(label, 0) == 0))
                        summaries.push_back(event.m_Description);
            return summaries;
        };
        const std::vector<std::string> surrender = told(surrendered, "EVENT_PLAYER_SURRENDERED_");
        ASSERT_EQ(surrender.size(), 1u);
        EXPECT_NE(surrender.front().find(winner->m_Name), std::string::npos)
            << "it surrendered to its ally: " << surrender.front();
        EXPECT_EQ(told(bankrupt, "EVENT_PLAYER_BANKRUPT").size(), 1u) << "the third player went bankrupt";
        EXPECT_EQ(told(bankrupt, "EVENT_PLAYER_BANKRUPTCY_IMMINENT").size(), static_cast<size_t>(bankruptcy))
            << "warned every turn it had left";
        EXPECT_EQ(told(game.GetPlayerAt(netgame::kEndGameWinner), "EVENT_GAMEOVER_VICTORIOUS_").size(), 1u);
    }
}

// Chat between species: the host relays a Human's line to a Varu machine in
// the Human word table's alien speech and to its own player unchanged; once
// the Varu has the Human translation technology the line reads as written.
TEST_P(NetworkGame, ChatReadsAsAlienSpeechUntilTheReaderHasTheTranslation)
{
    ASSERT_TRUE(JoinLobby(3, 16, 5, 0.0f));
    PlayerSlotList* slots = Server().GetSlotList();
    ASSERT_NE(slots, nullptr);
    const int32_t species[] = {SPECIES_HUMAN, SPECIES_VARU, SPECIES_VARU};
    for (int32_t i = 0; i < 3; ++i)
        slots->SetSpecies(i, species[i]);
    Server().LaunchGame();
    ASSERT_TRUE(PumpUntil([&] { return Server().GetState() == StrategyNetworkServer::STATE_TURN; }, 2000));
    // Every machine in the game: its first turn played.
    ASSERT_TRUE(AllPlay(Host().Game()->GetCurrentTurn()));
    ChatTranslator::Destroy();
    ASSERT_TRUE(ChatTranslator::Create("English"));
    ASSERT_FALSE(ChatTranslator::Get()->GetList(SPECIES_HUMAN).empty()) << "the shipped table";

    // The third machine's player learns the Human tongue on every machine alike.
    const int32_t learner = m_Machines[2]->Client()->GetLocalPlayerIndex();
    const std::string& tech = SpeciesInfo::Get(SPECIES_HUMAN).m_TranslationTech;
    for (auto& machine : m_Machines) {
        StrategyPlayer* player = machine->Game()->GetPlayerAt(learner);
        ASSERT_TRUE(player && player->m_pTechTree && player->m_pTechTree->GetMaster());
        Tech* known = player->m_pTechTree->GetMaster()->FindTech(tech.c_str());
        ASSERT_NE(known, nullptr) << tech;
        player->m_pTechTree->AcquireTech(known, true, true);
    }

    const std::string line = "hello friends, we want peace";
    for (auto& machine : m_Machines)
        machine->m_Client.m_ChatLines.clear(); // the lobby's lines before
    ASSERT_TRUE(m_Machines[0]->Client()->SendChat(line));
    // The copy each machine's own player receives.
    const auto copyFor = [&](int32_t machine) -> const std::string* {
        const int32_t player = int32_t(m_Machines[size_t(machine)]->Client()->GetLocalPlayerId());
        for (const auto& [receiver, text] : m_Machines[size_t(machine)]->m_Client.m_ChatLines)
            if (receiver == player)
                return &text;
        return nullptr;
    };
    ASSERT_TRUE(PumpUntil([&] { return copyFor(0) && copyFor(1) && copyFor(2); }));
    EXPECT_EQ(*copyFor(0), line) << "the host's own copy";
    std::string expected;
    ChatTranslator::Get()->Translate(expected, line, SPECIES_HUMAN);
    EXPECT_NE(expected, line);
    EXPECT_EQ(*copyFor(1), expected) << "a Varu without the Human tongue";
    EXPECT_EQ(*copyFor(2), line) << "a Varu who learnt it";
    ChatTranslator::Destroy();
}

// A person sends a communication message to one other person: its chat line
// reaches that person's machine at once, and at the next turn every machine's
// game files the message with the recipient and with nobody else.
TEST_P(NetworkGame, ACommunicationMessageReachesEveryMachinesGame)
{
    ASSERT_TRUE(StartGame(3, 30, 91));
    const int32_t firstTurn = Host().Game()->GetCurrentTurn();
    ASSERT_TRUE(AllPlay(firstTurn));
    StrategyClient* sender = m_Machines[1]->Client();
    StrategyClient* receiver = m_Machines[2]->Client();
    ASSERT_TRUE(sender && receiver);
    const int32_t senderIndex = sender->GetLocalPlayerIndex();
    const int32_t receiverIndex = receiver->GetLocalPlayerIndex();

    const int32_t thanks = 19;
    std::unique_ptr<CommMessage> message = CreateCommMessage(thanks);
    message->m_Sender = static_cast<uint8_t>(senderIndex);
    message->m_RecipientClass = 2;
    message->m_RecipientMask = static_cast<uint16_t>(1u << receiverIndex);
    ASSERT_TRUE(sender->SendCommMessage(*message));
    const int32_t commId = message->GetId();
    ASSERT_TRUE(PumpUntil([&] { return m_Machines[2]->m_Client.Count("SNMCommMessage") == 1; }));
    EXPECT_EQ(m_Machines[2]->m_Client.Count("SNMChat"), 1);
    EXPECT_EQ(m_Machines[0]->m_Client.Count("SNMChat"), 0) << "a line to one person reaches no other";
    EXPECT_LT(receiver->GetLocalPlayer()->m_CommMessages.IndexOfId(commId),
              receiver->GetLocalPlayer()->m_CommMessages.GetCount());

    m_LastTurnToPlay = firstTurn;
    ASSERT_TRUE(AllPlay(firstTurn + 1));
    const uint32_t checksum = Host().Game()->ComputeSyncChecksum();
    for (auto& machine : m_Machines) {
        StrategyServer& game = *machine->Game();
        EXPECT_EQ(machine->m_Client.Count("NMSyncError"), 0);
        EXPECT_EQ(game.ComputeSyncChecksum(), checksum);
        const CommMessageList& filed = game.GetPlayerAt(receiverIndex)->m_CommMessages;
        EXPECT_LT(filed.IndexOfId(commId), filed.GetCount());
        EXPECT_EQ(game.GetPlayerAt(3 - senderIndex - receiverIndex)->m_CommMessages.GetCount(), 0);
    }
}

// Three people and the computer players the host's machine runs: a message of
// the first person to the second and to the first rebel is in both of their
// views at once, and after the turn's barrier in the lists of its sender and
// its two recipients on every machine, in step. The same message arriving
// twice is filed once; one without recipients from a modified client never
// leaves the host. A deleted message leaves the deleting player's view at
// once and every machine's game at the next barrier; the other copies stay.
TEST_P(NetworkGame, CommMessagesAreFiledAndDeletedAlikeOnEveryMachine)
{
    ASSERT_TRUE(StartGame(3, 30, 95));
    const int32_t firstTurn = Host().Game()->GetCurrentTurn();
    ASSERT_TRUE(AllPlay(firstTurn));
    StrategyClient* sender = m_Machines[0]->Client();
    StrategyClient* person = m_Machines[1]->Client();
    ASSERT_TRUE(sender && person);
    const int32_t from = sender->GetLocalPlayerIndex();
    const int32_t to = person->GetLocalPlayerIndex();
    const int32_t bystander = m_Machines[2]->Client()->GetLocalPlayerIndex();
    int32_t rebel = -1;
    for (int32_t p = 0; p < Host().Game()->GetPlayerCount() && rebel < 0; ++p)
        if (Host().Game()->GetPlayerAt(p)->m_bRebelAI)
            rebel = p;
    ASSERT_GE(rebel, 0);
    StrategyClient* computer = Host().m_App.FindAIClient(Host().Game()->GetPlayerAt(rebel)->GetID());
    ASSERT_NE(computer, nullptr) << "the host's machine runs the rebel";
    const auto holds = [](const StrategyPlayer* player, int32_t commId) {
        return player && player->m_CommMessages.IndexOfId(commId) < player->m_CommMessages.GetCount();
    };

    std::unique_ptr<CommMessage> message = CreateCommMessage(19);
    message->m_Sender = static_cast<uint8_t>(from);
    message->m_RecipientClass = 2;
    message->m_RecipientMask = static_cast<uint16_t>((1u << to) | (1u << rebel));
    ASSERT_TRUE(sender->SendCommMessage(*message));
    const int32_t commId = message->GetId();
    ASSERT_TRUE(PumpUntil([&] {
        return holds(person->GetLocalPlayer(), commId) && holds(computer->GetLocalPlayer(), commId);
    })) << "in the recipients' views before the barrier";
    EXPECT_TRUE(holds(sender->GetLocalPlayer(), commId));
    EXPECT_FALSE(holds(m_Machines[2]->Client()->GetLocalPlayer(), commId));
    for (auto& machine : m_Machines)
        EXPECT_FALSE(holds(machine->Game()->GetPlayerAt(to), commId)) << "the games file it at the barrier";

    // The same message again on the second person's machine.
    {
        std::unique_ptr<CommMessage> again = message->Clone();
        SNMCommMessage carrier(again.get());
        modeltest::LogCapture log(2);
        m_Machines[1]->m_Client.OnMessage(&carrier);
        EXPECT_NE(log.Warnings().find("Duplicate Comm ID " + std::to_string(commId) + ":"),
                  std::string::npos);
        const CommMessageList& pending = m_Machines[1]->m_Client.GetPendingCommMessages();
        int32_t copies = 0;
        for (int32_t i = 0; i < pending.GetCount(); ++i)
            copies += pending.GetAt(i)->GetId() == commId ? 1 : 0;
        EXPECT_EQ(copies, 1) << "queued once for the barrier";
    }
    // A modified client sends one to nobody.
    {
        const int32_t relayed = m_Machines[1]->m_Client.Count("SNMCommMessage");
        CommMessage nobody(19);
        nobody.m_Sender = static_cast<uint8_t>(bystander);
        nobody.m_CommId = (900 << 4) | bystander;
        SNMCommMessage forged(&nobody);
        modeltest::LogCapture log(2);
        m_Machines[2]->m_Client.SendToServer(forged);
        ASSERT_TRUE(PumpUntil([&] { return Server().Count("SNMCommMessage") == 2; }));
        for (int32_t frame = 0; frame < 20; ++frame)
            Pump();
        EXPECT_NE(log.Warnings().find("is not well formed, dropped."), std::string::npos);
        for (auto& machine : m_Machines)
            EXPECT_EQ(machine->m_Client.GetPendingCommMessages().IndexOfId(nobody.m_CommId),
                      machine->m_Client.GetPendingCommMessages().GetCount());
        EXPECT_EQ(m_Machines[1]->m_Client.Count("SNMCommMessage"), relayed);
    }

    const auto checkInStep = [&](const char* when, bool toHolds) {
        SCOPED_TRACE(when);
        const uint32_t checksum = Host().Game()->ComputeSyncChecksum();
        for (auto& machine : m_Machines) {
            StrategyServer& game = *machine->Game();
            EXPECT_EQ(machine->m_Client.Count("NMSyncError"), 0);
            EXPECT_EQ(game.ComputeSyncChecksum(), checksum);
            for (int32_t p = 0; p < game.GetPlayerCount(); ++p) {
                const bool expected = p == from || p == rebel || (p == to && toHolds);
                EXPECT_EQ(holds(game.GetPlayerAt(p), commId), expected) << "player " << p;
            }
        }
    };
    m_LastTurnToPlay = firstTurn;
    ASSERT_TRUE(AllPlay(firstTurn + 1));
    checkInStep("after the barrier", true);
    EXPECT_TRUE(holds(sender->GetLocalPlayer(), commId));
    EXPECT_TRUE(holds(person->GetLocalPlayer(), commId));

    ASSERT_TRUE(person->DeleteCommMessage(commId));
    EXPECT_FALSE(holds(person->GetLocalPlayer(), commId)) << "at once in the deleting player's view";
    EXPECT_TRUE(holds(Host().Game()->GetPlayerAt(to), commId));
    m_LastTurnToPlay = firstTurn + 1;
    ASSERT_TRUE(AllPlay(firstTurn + 2));
    checkInStep("after the deletion's barrier", false);
    EXPECT_FALSE(holds(person->GetLocalPlayer(), commId));
    EXPECT_TRUE(holds(sender->GetLocalPlayer(), commId));
    EXPECT_TRUE(holds(computer->GetLocalPlayer(), commId));
}

// A script plays one person's turn through the script API on that person's
// machine: the output of its home colony, a ship to build, the end of the
// turn, then a chat line. The orders reach every machine's game with the
// turn; orders after the end of the turn do nothing, the chat line still
// leaves.
TEST_P(NetworkGame, AScriptsOrdersTakeEffectInEveryMachinesGame)
{
    ASSERT_TRUE(StartGame(3, 30, 93));
    const int32_t firstTurn = Host().Game()->GetCurrentTurn();
    ASSERT_TRUE(AllPlay(firstTurn));
    StrategyClient* client = m_Machines[1]->Client();
    ASSERT_NE(client, nullptr);
    const int32_t player = client->GetLocalPlayerIndex();
    // The person's ships and ships in build on a machine.
    const auto holdings = [player](const StrategyServer& game) {
        size_t count = 0;
        for (int32_t f = 0; f < game.GetFleetCount(); ++f)
            if (const StarFleet* fleet = game.GetStarFleet(f);
                fleet && fleet->m_pOwner == game.GetPlayerAt(player))
                count += static_cast<size_t>(fleet->GetShipCount());
        for (int32_t i = 0; i < game.GetSystemCount(); ++i)
            if (const StarSystem* system = game.GetStarSystem(i);
                system->GetOwner() == game.GetPlayerAt(player))
                count += system->m_BuildQueue.size();
        return count;
    };
    std::vector<size_t> before;
    for (auto& machine : m_Machines)
        before.push_back(holdings(*machine->Game()));

    InstallGameScriptApi();
    ScriptState script;
    ASSERT_TRUE(script.CreateSandboxed());
    PushScriptClient(client);
    const bool ran = script.RunText("home = cl_GetColony(1)\n"
                                    "cl_SetOutput(home, .1, .2, .3, .4)\n"
                                    "cl_SetOverharvest(home, 1.5)\n"
                                    "for i = 1, cl_GetNumDesigns() do\n"
                                    "  order = cl_Build(cl_GetDesign(i), home)\n"
                                    "  if cl_GetBuildOrderSystem(order) ~= cl_System() then break end\n"
                                    "end\n"
                                    "cl_EndTurn()\n"
                                    "late = cl_Build(cl_GetDesign(1), home)\n"
                                    "cl_Chat('the orders are in')\n"
                                    "homeId = cl_GetSystemName(home)\n"
                                    "built = tostring(cl_GetBuildOrderSystem(order) == home)\n"
                                    "lateNothing = tostring(cl_GetBuildOrderSystem(late) == cl_System())",
                                    "orders");
    PopScriptClient();
    ASSERT_TRUE(ran);
    auto global = [&](const char* name) {
        lua_getglobal(script.Get(), name);
        const char* value = lua_tostring(script.Get(), -1);
        std::string text = value ? value : "nil";
        lua_pop(script.Get(), 1);
        return text;
    };
    EXPECT_EQ(global("built"), "true");
    EXPECT_EQ(global("lateNothing"), "true");
    const std::string homeName = global("homeId");
    script.Close();
    ScriptState::SetGameStateSetup(nullptr);
    EXPECT_TRUE(client->HasEndedTurn());
    ASSERT_TRUE(PumpUntil([&] { return m_Machines[2]->m_Client.Count("SNMChat") == 1; }))
        << "the chat line after the end of the turn reaches another person";

    m_LastTurnToPlay = firstTurn;
    ASSERT_TRUE(AllPlay(firstTurn + 1));
    const uint32_t checksum = Host().Game()->ComputeSyncChecksum();
    for (size_t m = 0; m < m_Machines.size(); ++m) {
        StrategyServer& game = *m_Machines[m]->Game();
        EXPECT_EQ(m_Machines[m]->m_Client.Count("NMSyncError"), 0);
        EXPECT_EQ(game.ComputeSyncChecksum(), checksum);
        const StrategyPlayer* owner = game.GetPlayerAt(player);
        const StarSystem* home = nullptr;
        for (int32_t i = 0; i < game.GetSystemCount(); ++i)
            if (game.GetStarSystem(i)->m_Name == homeName)
                home = game.GetStarSystem(i);
        ASSERT_NE(home, nullptr);
        EXPECT_FLOAT_EQ(home->m_OutputRates.m_Trade, 0.1f);
        EXPECT_FLOAT_EQ(home->m_OutputRates.m_OverHarvest, owner->m_MaxOverharvest);
        EXPECT_GT(holdings(game), before[m]) << "the ship the script ordered is built or in build";
    }
}

// Two people's scripts make an alliance through the host's negotiation: one
// proposes, the other accepts, and every machine's game has the alliance
// from the next turn on; a script leaving it ends it the turn after.
TEST_P(NetworkGame, ScriptsProposeAcceptAndLeaveAnAllianceThroughTheHost)
{
    ASSERT_TRUE(StartGame(3, 30, 95));
    const int32_t firstTurn = Host().Game()->GetCurrentTurn();
    ASSERT_TRUE(AllPlay(firstTurn));
    auto* alliances = dynamic_cast<Alliances*>(Server().GetAllianceNegotiator());
    ASSERT_NE(alliances, nullptr) << "a game with alliances negotiates them on the host";
    StrategyClient* proposer = m_Machines[1]->Client();
    StrategyClient* invitee = m_Machines[2]->Client();
    ASSERT_TRUE(proposer && invitee);
    const int32_t a = proposer->GetLocalPlayerIndex();
    const int32_t b = invitee->GetLocalPlayerIndex();
    // The two people have met: the proposer may propose.
    StrategyPlayer* other = proposer->GetPlayer(b);
    proposer->GetLocalPlayer()->MarkDiscovered(other);
    ASSERT_TRUE(proposer->CanDeclare(other, 2));

    InstallGameScriptApi();
    const auto run = [](StrategyClient* client, const std::string& chunk) {
        ScriptState script;
        if (!script.CreateSandboxed())
            return false;
        PushScriptClient(client);
        const bool ran = script.RunText(chunk, "diplomacy");
        PopScriptClient();
        return ran;
    };
    ASSERT_TRUE(run(proposer, "cl_AllianceRequest(cl_GetPlayer(" + std::to_string(b + 1) + "))"));
    ASSERT_TRUE(PumpUntil([&] { return !alliances->GetInvitations().empty(); }));
    ASSERT_TRUE(PumpUntil([&] { return m_Machines[2]->m_Client.Count("SNMAllianceInviteProgress") == 1; }))
        << "the invitee's machine reads the invitation";
    const uint32_t id = alliances->GetInvitations().back().m_Id;
    ASSERT_TRUE(run(invitee, "cl_AllianceReply(" + std::to_string(id) + ", 0, true)"));
    ASSERT_TRUE(PumpUntil([&] { return m_Machines[1]->m_Client.Count("SNMAllianceNotify") == 1; }))
        << "the proposer hears that the alliance was accepted";

    m_LastTurnToPlay = firstTurn;
    ASSERT_TRUE(AllPlay(firstTurn + 1));
    uint32_t checksum = Host().Game()->ComputeSyncChecksum();
    for (auto& machine : m_Machines) {
        const StrategyServer& game = *machine->Game();
        EXPECT_EQ(machine->m_Client.Count("NMSyncError"), 0);
        EXPECT_EQ(game.ComputeSyncChecksum(), checksum);
        EXPECT_EQ(game.GetPlayerAt(a)->RelationTo(game.GetPlayerAt(b)), 2);
        EXPECT_EQ(game.GetPlayerAt(b)->RelationTo(game.GetPlayerAt(a)), 2);
    }

    ASSERT_TRUE(run(invitee, "cl_LeaveAlliance()"));
    m_LastTurnToPlay = firstTurn + 1;
    ASSERT_TRUE(AllPlay(firstTurn + 2));
    ScriptState::SetGameStateSetup(nullptr);
    checksum = Host().Game()->ComputeSyncChecksum();
    for (auto& machine : m_Machines) {
        const StrategyServer& game = *machine->Game();
        EXPECT_EQ(game.ComputeSyncChecksum(), checksum);
        EXPECT_EQ(game.GetPlayerAt(a)->RelationTo(game.GetPlayerAt(b)), 0);
        EXPECT_EQ(game.GetPlayerAt(a)->m_Team.m_AllianceId, -1);
    }
}

INSTANTIATE_TEST_SUITE_P(Transports, NetworkGame,
                         ::testing::Values(SyncServer::MODE_LOCAL, SyncServer::MODE_NETWORK),
                         [](const ::testing::TestParamInfo<int32_t>& info) {
                             return info.param == SyncServer::MODE_LOCAL ? std::string("InProcess")
                                                                         : std::string("Loopback");
                         });

} // namespace
