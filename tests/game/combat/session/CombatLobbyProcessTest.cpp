// A skirmish started from its lobby over ENet on 127.0.0.1, one machine per
// process: the host (the battle server with its lobby host and its own
// client, whose lobby screen has "Launch Game") in the test's process and two
// joining machines in child processes. Each child picks its species on its
// lobby screen and sends ships: the first sends two selections, of which only
// the second counts; the second sends a forged selection first, which the
// host refuses. The host presses "Launch Game" and the shipped skirmish runs
// in lockstep, sync checked every frame, with the chosen species and ships.
#include "BattleTestSupport.h"
#include "ChildProcess.h"
#include "ForkedMachine.h"
#include "engine/core/FileSystem.h"
#include "engine/core/GlobalConsts.h"
#include "engine/net/NetworkService.h"
#include "engine/ui/DialogManager.h"
#include "game/combat/session/CombatLobbyHost.h"
#include "game/combat/session/CombatLobbyScreen.h"
#include "game/combat/session/CombatNetClock.h"
#include "game/combat/session/CombatNetworkClient.h"
#include "game/combat/session/CombatNetworkServer.h"
#include "game/combat/session/CombatPlayer.h"
#include "game/combat/session/CombatSessionLinks.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/SpeciesInfo.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

namespace lobbyprocess {

using battletest::LogCapture;
using qvtest::WaitUntil;

constexpr const char* kSkirmish = "CombatMissions/Skirmish/OpenSpace.combat";
constexpr int32_t kFrames = 600;
constexpr double kStepSeconds = 20.0;
constexpr double kBattleSeconds = 120.0;
constexpr float kHeartbeat = 0.25f;
constexpr float kConnectionTimeout = 2.0f;

// The machine's battle, built from the launch it receives; the server on the
// host only, so that only the host's lobby screen gets the lobby host.
class ProcessLinks : public ICombatSessionLinks {
public:
    bool LoadCombatGame(SyncLoadObject& launch, int32_t localPlayer) override
    {
        auto* params = dynamic_cast<CombatLaunchParams*>(&launch);
        m_pBattle = params ? GameCombatSim::Create(*params, localPlayer) : nullptr;
        return m_pBattle != nullptr;
    }
    CombatNetworkServer* GetCombatServer() override { return m_pServer; }

    std::unique_ptr<GameCombatSim> m_pBattle;
    CombatNetworkServer* m_pServer = nullptr;
};

// A Human destroyer of the shipped sections.
ShipLaunchParams Destroyer(const char* name)
{
    ShipLaunchParams ship;
    ship.m_DesignName = name;
    for (const char* path :
         {"Species/Human/sections/DEScout.shipsection", "Species/Human/sections/DECommand.shipsection",
          "Species/Human/sections/DEFusion.shipsection"}) {
        ShipSectionEntry entry;
        entry.m_SectionPath = path;
        ship.m_Sections.push_back(entry);
    }
    return ship;
}

// What a player holds in the battle, the same on every machine.
struct PlayerFigures {
    int32_t m_Species = -1;
    int32_t m_Reserves = 0;
    int32_t m_Fielded = 0;
    int32_t m_bAI = 0;
};

struct ChildReport {
    int32_t m_Frames = 0;
    int32_t m_SyncErrorFrame = -1;
    PlayerFigures m_Players[4];
};

PlayerFigures FiguresOf(GameCombatSim& battle, int32_t player)
{
    PlayerFigures figures;
    if (CombatPlayer* record = battle.GetPlayer(player)) {
        figures.m_Species = record->m_Options.m_Species;
        figures.m_Reserves = record->m_NumReserves;
        figures.m_bAI = record->IsAI() ? 1 : 0;
    }
    for (ShipBase* ship : battle.GetFieldShips())
        figures.m_Fielded += ship->GetPlayerIndex() == player ? 1 : 0;
    return figures;
}

// A joining machine: its screen picks the species (button index), then it
// sends its ships as the design screen would. 0, or the failed step's code.
int RunChild(int portFd, int reportFd, int32_t speciesButton, bool forgesFirst)
{
    alarm(200);
    battletest::RegisterCommandsOnce();
    uint16_t port = 0;
    if (!qvtest::ReadWithin(portFd, &port, sizeof(port), 60.0) || port == 0)
        return 10;
    ProcessLinks links;
    SetCombatSessionLinks(&links);
    DialogManager dialogs;
    DialogManager::SetCurrent(&dialogs);
    LogCapture log(2);
    int result = 0;
    NetworkService machine;
    if (!battletest::ConnectToHost(machine, port, kHeartbeat, kConnectionTimeout, kStepSeconds))
        return 11;
    {
        CombatNetworkClient client(true);
        client.SetNetworkService(&machine);
        if (client.Start(SyncServer::MODE_NETWORK, StringTriple(), battletest::MakeConnectRequest()) != 0)
            return 14;
        auto step = [&] {
            machine.Pump();
            client.Update();
            dialogs.DispatchResults();
        };
        auto* screen = dynamic_cast<CombatLobbyScreen*>(client.GetMessageHandler());
        if (!screen || screen->IsHost())
            return 15;
        if (!WaitUntil([&] { return screen->GetShipSelectButton().IsEnabled(); }, step, kStepSeconds))
            return 16;
        screen->OnControl(&screen->GetShipSelectButton(), 0);
        ControlNotification click;
        screen->GetSpeciesPicker().OnNotify(&screen->GetSpeciesPicker().GetSpeciesButton(speciesButton),
                                            &click);
        step();
        const int32_t species = SpeciesPicker::GetSpecies(speciesButton);
        if (screen->GetChosenSpecies() != species)
            return 17;
        CNMUserShips first;
        first.m_Species = species;
        if (forgesFirst)
            first.m_Ships.assign(65, Destroyer("Forged"));
        else
            first.m_Ships = {Destroyer("Dropped"), Destroyer("Dropped")};
        client.SendToServer(first);
        CNMUserShips second;
        second.m_Species = species;
        for (int i = 0; i < (forgesFirst ? 2 : 3); ++i)
            second.m_Ships.push_back(Destroyer("Chosen"));
        client.SendToServer(second);
        const char sent = 's';
        if (write(reportFd, &sent, 1) != 1)
            return 18;

        if (!WaitUntil([&] { return client.GetSim() != nullptr; }, step, kStepSeconds))
            result = 19;
        CombatNetClock::RunFaster(10);
        client.SetTimeCompression(3);
        if (result == 0 &&
            !WaitUntil([&] { return client.GetFramesExecuted() >= kFrames; }, step, kBattleSeconds))
            result = 20;
        ChildReport report;
        report.m_Frames = client.GetFramesExecuted();
        report.m_SyncErrorFrame = client.GetSyncErrorFrame();
        if (GameCombatSim* battle = client.GetSim())
            for (int32_t player = 0; player < 4; ++player)
                report.m_Players[player] = FiguresOf(*battle, player);
        if (write(reportFd, &report, sizeof(report)) != static_cast<ssize_t>(sizeof(report)))
            result = result ? result : 21;
        WaitUntil([&] { return qvtest::Readable(portFd); }, step, 60.0);
        client.Shutdown();
    }
    machine.Shutdown();
    DialogManager::SetCurrent(nullptr);
    SetCombatSessionLinks(nullptr);
    return result;
}

} // namespace lobbyprocess

using namespace lobbyprocess;

TEST(CombatLobbyProcesses, TwoMachinesJoinTheLobbyChooseTheirSpeciesAndShipsAndTheSkirmishRunsInStep)
{
    battletest::RegisterCommandsOnce();
    // The definitions the ships are checked and built against, before the fork.
    std::unique_ptr<GameDefinitions> definitions = battletest::LoadShippedDefinitions();
    ASSERT_NE(definitions, nullptr);
    battletest::ForkedMachine first = battletest::StartForkedMachine(
        [](int portFd, int reportFd) { return RunChild(portFd, reportFd, 1, false); });
    battletest::ForkedMachine second = battletest::StartForkedMachine(
        [](int portFd, int reportFd) { return RunChild(portFd, reportFd, 3, true); });
    ASSERT_GT(first.m_Pid, 0);
    ASSERT_GT(second.m_Pid, 0);
    void (*previousSigpipe)(int) = signal(SIGPIPE, SIG_IGN);
    ProcessLinks links;
    SetCombatSessionLinks(&links);
    DialogManager dialogs;
    DialogManager::SetCurrent(&dialogs);
    {
        // What the host logged, gtest's own failure lines included, shown on failure.
        struct ShowOnFailure {
            std::string m_Text;
            ~ShowOnFailure()
            {
                if (::testing::Test::HasFailure())
                    fprintf(stderr, "%s\n", m_Text.c_str());
            }
        } shown;
        LogCapture log(2);
        struct KeepText {
            LogCapture& m_Log;
            std::string& m_Text;
            ~KeepText() { m_Text = m_Log.Text(); }
        } keep{log, shown.m_Text};
        NetworkService machine;
        ASSERT_TRUE(machine.Startup(kHeartbeat, kConnectionTimeout, 512));
        CombatNetworkServer server;
        links.m_pServer = &server;
        server.SetNetworkService(&machine);
        SyncSettings settings;
        settings.m_bSyncChecks = true;
        settings.m_CheckInterval = 1;
        settings.m_HistorySize = 400;
        server.SetSyncSettings(settings);
        CombatNetworkServer::HostSettings host;
        host.m_Flags = CombatNetworkServer::HOST_SHIP_SELECTION | CombatNetworkServer::HOST_SYNC_CHECKS;
        host.m_Name = kSkirmish;
        ASSERT_TRUE(server.Host(SyncServer::MODE_NETWORK, host, -1, CombatNetworkServer::kMaxClients,
                                battletest::MakeConnectRequest(), 1.0f));
        CombatNetworkClient own(true);
        own.SetNetworkService(&machine);
        ASSERT_EQ(
            own.Start(SyncServer::MODE_NETWORK, server.GetImplStatus(), battletest::MakeConnectRequest()), 0);
        auto* screen = dynamic_cast<CombatLobbyScreen*>(own.GetMessageHandler());
        ASSERT_NE(screen, nullptr);
        ASSERT_TRUE(screen->IsHost());
        auto step = [&] {
            machine.Pump();
            server.Update();
            own.Update();
            dialogs.DispatchResults();
        };
        const uint16_t port = machine.GetHostPort();
        ASSERT_NE(port, 0);
        ASSERT_TRUE(WaitUntil([&] { return server.GetClientCount() == 1; }, step, kStepSeconds));
        ASSERT_EQ(write(first.m_ToChild, &port, sizeof(port)), static_cast<ssize_t>(sizeof(port)));
        ASSERT_TRUE(WaitUntil([&] { return server.GetClientCount() == 2; }, step, kStepSeconds));
        ASSERT_EQ(write(second.m_ToChild, &port, sizeof(port)), static_cast<ssize_t>(sizeof(port)));
        ASSERT_TRUE(WaitUntil([&] { return server.GetClientCount() == 3; }, step, kStepSeconds));
        ASSERT_TRUE(WaitUntil([&] { return screen->GetPlayers().size() == 3; }, step, kStepSeconds));
        EXPECT_EQ(screen->GetPlayerList().GetText(), "Player 1\nPlayer 2\nPlayer 3\n");

        char sent = 0;
        ASSERT_TRUE(WaitUntil([&] { return qvtest::Readable(first.m_FromChild); }, step, kStepSeconds));
        ASSERT_EQ(read(first.m_FromChild, &sent, 1), 1);
        ASSERT_TRUE(WaitUntil([&] { return qvtest::Readable(second.m_FromChild); }, step, kStepSeconds));
        ASSERT_EQ(read(second.m_FromChild, &sent, 1), 1);
        auto* lobby = dynamic_cast<CombatLobbyHost*>(server.GetShipSelection());
        ASSERT_NE(lobby, nullptr);
        // Both children's last selections have arrived.
        ASSERT_TRUE(WaitUntil(
            [&] {
                const CombatLobbyHost::ClientSelection* a = lobby->FindSelection(*server.GetClient(1));
                const CombatLobbyHost::ClientSelection* b = lobby->FindSelection(*server.GetClient(2));
                return a && b && a->m_Ships.size() == 3 && b->m_Ships.size() == 2;
            },
            step, kStepSeconds));
        EXPECT_NE(log.Text().find("brings 65 ships (at most 64); refused"), std::string::npos) << log.Text();

        screen->OnControl(&screen->GetLaunchButton(), 0);
        ASSERT_EQ(server.GetState(), CombatNetworkServer::STATE_LAUNCHING);
        const CombatLaunchParams& launch = server.GetLaunchParams();
        ASSERT_EQ(launch.m_Ships.size(), 5u);
        for (const ShipLaunchParams& ship : launch.m_Ships)
            EXPECT_EQ(ship.m_DesignName, "Chosen");
        ASSERT_TRUE(WaitUntil([&] { return server.GetState() == CombatNetworkServer::STATE_RUNNING; }, step,
                              kStepSeconds));
        ASSERT_NE(own.GetSim(), nullptr);
        EXPECT_EQ(own.GetMessageHandler(), nullptr) << "the lobby's screen goes as the battle loads";
        CombatNetClock::RunFaster(10);
        own.SetTimeCompression(3);
        ASSERT_TRUE(WaitUntil([&] { return own.GetFramesExecuted() >= kFrames; }, step, kBattleSeconds));

        ChildReport reports[2];
        battletest::ForkedMachine* children[2] = {&first, &second};
        for (int i = 0; i < 2; ++i) {
            ASSERT_TRUE(
                WaitUntil([&] { return qvtest::Readable(children[i]->m_FromChild); }, step, kBattleSeconds));
            ASSERT_EQ(read(children[i]->m_FromChild, &reports[i], sizeof(ChildReport)),
                      static_cast<ssize_t>(sizeof(ChildReport)));
        }
        // The last sync checks arrive.
        WaitUntil([] { return false; }, step, 0.3);

        GameCombatSim& battle = *own.GetSim();
        EXPECT_EQ(own.GetSyncErrorFrame(), -1);
        const int32_t expectedSpecies[3] = {SPECIES_HUMAN, SPECIES_REZID, SPECIES_RORU};
        const int32_t expectedShips[3] = {0, 3, 2};
        for (int32_t player = 0; player < 3; ++player) {
            const PlayerFigures figures = FiguresOf(battle, player);
            EXPECT_EQ(figures.m_Species, expectedSpecies[player]) << player;
            EXPECT_EQ(figures.m_bAI, 0) << player;
            if (player > 0)
                EXPECT_GE(figures.m_Reserves + figures.m_Fielded, expectedShips[player]) << player;
        }
        EXPECT_EQ(FiguresOf(battle, 3).m_bAI, 1) << "the slots nobody holds are the computer's";
        for (const ChildReport& report : reports) {
            EXPECT_GE(report.m_Frames, kFrames);
            EXPECT_EQ(report.m_SyncErrorFrame, -1);
            // The sync checks compare the whole state frame by frame; the
            // figures, read at different frames, agree on what does not move.
            for (int32_t player = 0; player < 4; ++player) {
                const PlayerFigures host = FiguresOf(battle, player);
                EXPECT_EQ(report.m_Players[player].m_Species, host.m_Species) << player;
                EXPECT_EQ(report.m_Players[player].m_bAI, host.m_bAI) << player;
                if (player > 0 && player < 3)
                    EXPECT_GE(report.m_Players[player].m_Reserves + report.m_Players[player].m_Fielded,
                              expectedShips[player])
                        << player;
            }
        }
        EXPECT_EQ(log.Text().find("sync error"), std::string::npos) << log.Text().substr(0, 2000);

        for (battletest::ForkedMachine* child : children) {
            const char done = 'd';
            EXPECT_EQ(write(child->m_ToChild, &done, 1), 1);
        }
        for (battletest::ForkedMachine* child : children) {
            int status = -1;
            EXPECT_TRUE(WaitUntil([&] { return waitpid(child->m_Pid, &status, WNOHANG) == child->m_Pid; },
                                  step, kStepSeconds));
            child->m_Pid = -1;
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        }
        own.Shutdown();
        server.Shutdown();
        machine.Shutdown();
    }
    links.m_pBattle.reset();
    DialogManager::SetCurrent(nullptr);
    SetCombatSessionLinks(nullptr);
    CombatNetClock::Set(nullptr, 0);
    battletest::EndForkedMachine(first);
    battletest::EndForkedMachine(second);
    signal(SIGPIPE, previousSigpipe);
}
