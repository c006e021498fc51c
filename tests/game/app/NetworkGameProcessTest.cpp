// Three people play a networked strategy game as three processes over ENet on
// 127.0.0.1: the host's machine (its network server and its own client) in
// the test's process, and one machine in each of two child processes, each
// machine with its own StrategyApp and network service. Every process plays
// twenty turns with its test player and records, as each turn begins, its
// game's state checksum as the turn before was processed, and the turn's
// messages its client was sent. The
// children check their own records and hand them back in a file; the host
// checks its records, that its server heard each machine complete every turn
// and report its lockstep checksum, and that the three games had the same
// state checksum turn by turn. That last check is also the determinism check:
// one game (seed and order script) played on separate machines, as separate
// processes, gives identical state checksums turn by turn.
//
// In the other games one joining machine's process is killed, in the lobby or
// during a turn it has not ended (the host's player then possibly leaving that
// turn to its turn timer): the host's machine takes its player over and the
// machines left play ten more turns in step. These games install no AI
// runner: a computer player's turn then ends with no orders.
//
// In one more game seven computer players, whose AIs the host's machine
// runs, play with the host's person and one joining machine.
#include "ChildProcess.h"
#include "NetworkGameRig.h"
#include "TestSupport.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Timer.h"
#include "engine/net/NetworkService.h"
#include "game/ai/AIPlayerContext.h"
#include "game/ai/StrategyAIRunner.h"
#include "game/app/GameMessages.h"
#include "game/script/ScriptApi.h"
#include "game/strategy/model/ModelTestSupport.h"
#include "game/strategy/model/PlayerSlotList.h"
#include "game/strategy/model/ServerClientContext.h"
#include "game/strategy/model/ServerPlayer.h"
#include "game/strategy/model/ShippedDefinitions.h"
#include "game/strategy/model/StrategyServerTunables.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using netgame::Machine;

namespace {

constexpr int32_t kMachines = 3;
constexpr int32_t kSystems = 200;
constexpr int32_t kTurns = 20;
constexpr uint32_t kLaunchSeed = 77;
// Every wait has its deadline: a step (a connection, a join, the port, the
// end) this long, the twenty turns that long. The whole run takes a second
// or two.
constexpr double kStepSeconds = 15.0;
constexpr double kGameSeconds = 60.0;
// A child still running after this is ended by the system, should the
// test's process hang; it also dies with that process.
constexpr unsigned kChildLifetimeSeconds = 200;
// The game of the turn rules: longer, on fewer systems.
constexpr int32_t kTurnRuleTurns = 100;
constexpr int32_t kTurnRuleSystems = 60;
// The game of scripted battles: as long, on a small galaxy.
constexpr int32_t kScriptedBattleTurns = 100;
constexpr int32_t kScriptedBattleSystems = 16;

// A longer game has its deadlines in proportion.
int32_t GameLengths(int32_t turns)
{
    return std::max(1, (turns + kTurns - 1) / kTurns);
}
double GameSeconds(int32_t turns)
{
    return kGameSeconds * GameLengths(turns);
}

// What one machine saw as a turn began.
struct TurnRecord {
    int32_t m_Turn = 0;
    // The game's state checksum as the last update was processed, the turn
    // that update reached, and how many updates were checked. Taken then,
    // not as the turn begins: by then other players may have ended the new
    // turn, and their end-of-turn status reaches each machine at its own time.
    int32_t m_ChecksumTurn = -1;
    uint32_t m_Checksum = 0;
    int32_t m_Checksums = 0;
    int32_t m_Updates = 0;
    int32_t m_CombatDone = 0;
    int32_t m_Resumes = 0;
    int32_t m_SyncErrors = 0;
    int32_t m_SyncErrorFrame = -1;
    // The host's server only: the completions and lockstep reports heard.
    int32_t m_ServerCompletes = 0;
    int32_t m_ServerChecks = 0;
};

// What a machine's records must hold after a game of that many turns: every
// turn begun, each after one more update, one more end of the battles and one
// more resume than the turn before, and no lockstep error. Empty when they hold.
std::string CheckRecords(const std::vector<TurnRecord>& records, int32_t turns = kTurns)
{
    if (records.size() != static_cast<size_t>(turns + 1))
        return "recorded " + std::to_string(records.size()) + " turns";
    for (int32_t played = 0; played <= turns; ++played) {
        const TurnRecord& r = records[static_cast<size_t>(played)];
        if (r.m_Turn != records[0].m_Turn + played || r.m_Updates != played || r.m_Checksums != played ||
            r.m_CombatDone != played || r.m_Resumes != played + 1 || r.m_SyncErrors != 0 ||
            r.m_SyncErrorFrame != -1)
            return "turn " + std::to_string(r.m_Turn) + ": updates " + std::to_string(r.m_Updates) +
                   ", checksums " + std::to_string(r.m_Checksums) + ", battles done " +
                   std::to_string(r.m_CombatDone) + ", resumes " + std::to_string(r.m_Resumes) +
                   ", sync errors " + std::to_string(r.m_SyncErrors) + " (frame " +
                   std::to_string(r.m_SyncErrorFrame) + ")";
    }
    return std::string();
}

// A joining machine's records against the host's: the same turns with the
// same state checksums.
void ExpectSameGame(const std::vector<TurnRecord>& records, const std::vector<TurnRecord>& hostRecords)
{
    ASSERT_EQ(records.size(), hostRecords.size());
    for (size_t turn = 0; turn < records.size(); ++turn) {
        EXPECT_EQ(records[turn].m_Turn, hostRecords[turn].m_Turn);
        EXPECT_EQ(records[turn].m_ChecksumTurn, hostRecords[turn].m_ChecksumTurn);
        EXPECT_EQ(records[turn].m_Checksum, hostRecords[turn].m_Checksum)
            << "the games differ at turn " << hostRecords[turn].m_Turn;
    }
}

bool WriteRecords(const std::filesystem::path& path, const std::vector<TurnRecord>& records)
{
    FILE* file = fopen(path.c_str(), "w");
    if (!file)
        return false;
    for (const TurnRecord& r : records)
        fprintf(file, "%d %d %u %d %d %d %d %d %d\n", r.m_Turn, r.m_ChecksumTurn, r.m_Checksum, r.m_Checksums,
                r.m_Updates, r.m_CombatDone, r.m_Resumes, r.m_SyncErrors, r.m_SyncErrorFrame);
    return fclose(file) == 0;
}

std::vector<TurnRecord> ReadRecords(const std::filesystem::path& path, int32_t turns = kTurns)
{
    std::vector<TurnRecord> records;
    FILE* file = fopen(path.c_str(), "r");
    if (!file)
        return records;
    TurnRecord r;
    while (records.size() <= static_cast<size_t>(turns) &&
           fscanf(file, "%d %d %u %d %d %d %d %d %d", &r.m_Turn, &r.m_ChecksumTurn, &r.m_Checksum,
                  &r.m_Checksums, &r.m_Updates, &r.m_CombatDone, &r.m_Resumes, &r.m_SyncErrors,
                  &r.m_SyncErrorFrame) == 9)
        records.push_back(r);
    fclose(file);
    return records;
}

// How a game that ended by itself ended on a machine: the turn it ended, its
// winners' ids, and the game's state checksum as each update was processed,
// with the turn that update reached.
struct GameEndRecord {
    int32_t m_Turn = -1;
    std::vector<int32_t> m_Winners;
    std::vector<std::pair<int32_t, uint32_t>> m_Checksums;
};

GameEndRecord GameEndOf(const Machine& machine)
{
    GameEndRecord record;
    if (const StrategyServer* game = machine.Game()) {
        record.m_Turn = game->m_GOTurn;
        record.m_Winners = game->m_Winners;
    }
    record.m_Checksums = machine.m_Client.m_UpdateChecksums;
    return record;
}

bool WriteGameEnd(const std::filesystem::path& path, const GameEndRecord& record)
{
    FILE* file = fopen(path.c_str(), "w");
    if (!file)
        return false;
    fprintf(file, "%d %zu %zu\n", record.m_Turn, record.m_Winners.size(), record.m_Checksums.size());
    for (int32_t winner : record.m_Winners)
        fprintf(file, "%d\n", winner);
    for (const auto& [turn, checksum] : record.m_Checksums)
        fprintf(file, "%d %u\n", turn, checksum);
    return fclose(file) == 0;
}

// The record of the file; a turn of -2 when the file is missing or short.
GameEndRecord ReadGameEnd(const std::filesystem::path& path)
{
    GameEndRecord record;
    record.m_Turn = -2;
    FILE* file = fopen(path.c_str(), "r");
    if (!file)
        return record;
    int32_t turn = 0;
    size_t winners = 0;
    size_t checksums = 0;
    bool read =
        fscanf(file, "%d %zu %zu", &turn, &winners, &checksums) == 3 && winners < 16 && checksums < 1000;
    for (size_t i = 0; read && i < winners; ++i) {
        int32_t winner = 0;
        read = fscanf(file, "%d", &winner) == 1;
        record.m_Winners.push_back(winner);
    }
    for (size_t i = 0; read && i < checksums; ++i) {
        std::pair<int32_t, uint32_t> checksum;
        read = fscanf(file, "%d %u", &checksum.first, &checksum.second) == 2;
        record.m_Checksums.push_back(checksum);
    }
    fclose(file);
    record.m_Turn = read ? turn : -2;
    return record;
}

// One machine in this process: its own network service, the machine, and
// what it recorded as each turn began. Its clock is the process's real one.
// Its test player plays that many turns.
class ProcessMachine {
public:
    explicit ProcessMachine(bool host, int32_t turns = kTurns) : m_Machine(host), m_Turns(turns)
    {
        m_Machine.m_NetworkHost.SetNetworkMode(SyncServer::MODE_NETWORK);
        m_Machine.m_Client.SetNetworkService(&m_Network);
        if (m_Machine.m_pServer)
            m_Machine.m_pServer->SetNetworkService(&m_Network);
    }

    double Now() const
    {
        return 1000.0 + std::chrono::duration<double>(std::chrono::steady_clock::now() - m_Start).count();
    }

    // One frame: the network's messages, the host's server, the client and
    // the application; the turn's record if one has begun; then the test
    // player's orders and end of turn.
    void Pump()
    {
        m_Machine.m_AppHost.m_Now = Now();
        m_Network.Pump();
        if (m_Machine.m_pServer)
            m_Machine.m_pServer->Update();
        if (m_Machine.m_Client.IsStarted())
            m_Machine.m_Client.Update();
        m_Machine.m_App.Update();
        RecordTurn();
        const StrategyServer* game = m_Machine.Game();
        if (!m_HoldTurn || !game || !m_HoldTurn(game->GetCurrentTurn()))
            netgame::PlayTestPlayer(m_Machine, m_LastTurnToPlay);
    }

    // Pumps until done holds; false when the time ran out first.
    bool PumpUntil(const std::function<bool()>& done, double seconds)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // Every turn of the game has begun on this machine.
    bool Finished() const { return m_Records.size() == static_cast<size_t>(m_Turns + 1); }
    // The game has ended by itself.
    bool GameOver() const { return m_Machine.Game() && m_Machine.Game()->IsGameOver(); }

    // A joining machine: connects to the host's port on 127.0.0.1 and joins
    // as the index-th player. 0, or the code of the step that failed.
    int32_t Join(uint16_t port, int32_t index)
    {
        if (!m_Network.Startup(0.5f, 10.0f, 1024) || !m_Network.CreateClientSocket())
            return 11;
        StringTriple host;
        host.m_HostName = "127.0.0.1";
        host.m_Port = port;
        // The strategy server admits the plain request (no password, no
        // version), as the host's own machine makes it.
        const ConnectRequestPacket request;
        if (m_Network.Connect(host, request) != 0)
            return 12;
        // Connected, or refused.
        PumpUntil([&] { return m_Network.GetConnectionState() != 0; }, kStepSeconds);
        if (m_Network.GetConnectionState() != 1 || m_Network.GetStatus() != 0)
            return 13;
        // The host machine's address is the server's: the client needs no other.
        if (m_Machine.m_Client.Start(SyncServer::MODE_NETWORK, StringTriple(), request) != 0)
            return 14;
        netgame::SendJoin(m_Machine, index);
        if (!PumpUntil([&] { return m_Machine.m_Client.Count("SNMJoinReply") == 1; }, kStepSeconds))
            return 15;
        return 0;
    }

    NetworkService m_Network; // outlives the machine, whose transports use it
    Machine m_Machine;
    std::vector<TurnRecord> m_Records;
    // The turn, counted from the first, whose end the test player leaves to
    // the turn timer; -1 for none.
    int32_t m_TimedTurn = -1;
    // Notes what the turn rules showed as each turn begins; null for none.
    netgame::TurnRuleSightings* m_pSightings = nullptr;
    // Notes what the scripted battles showed as each turn begins; null for none.
    netgame::ScriptedBattles* m_pBattles = nullptr;
    // While this holds for the current turn the test player waits.
    std::function<bool(int32_t turn)> m_HoldTurn;

private:
    void RecordTurn()
    {
        StrategyServer* game = m_Machine.Game();
        const netgame::CountingNetworkClient& client = m_Machine.m_Client;
        if (!game || m_Machine.m_Client.GetState() != StrategyNetworkClient::STATE_PLAYING)
            return;
        const int32_t turn = game->GetCurrentTurn();
        if (!m_Records.empty() && m_Records.back().m_Turn == turn)
            return;
        if (m_Records.empty()) {
            m_LastTurnToPlay = turn + m_Turns - 1;
            if (m_TimedTurn >= 0)
                m_Machine.m_TurnsLeftToTimer.push_back(turn + m_TimedTurn);
        }
        TurnRecord record;
        record.m_Turn = turn;
        record.m_Checksums = static_cast<int32_t>(client.m_UpdateChecksums.size());
        if (!client.m_UpdateChecksums.empty()) {
            record.m_ChecksumTurn = client.m_UpdateChecksums.back().first;
            record.m_Checksum = client.m_UpdateChecksums.back().second;
        }
        record.m_Updates = client.Count("SNMUpdate");
        record.m_CombatDone = client.Count("SNMAllCombatDone");
        record.m_Resumes = client.Count("SNMResumePlaying");
        record.m_SyncErrors = client.Count("NMSyncError");
        record.m_SyncErrorFrame = client.GetSyncErrorFrame();
        if (m_Machine.m_pServer) {
            record.m_ServerCompletes = m_Machine.m_pServer->Count("SNMUpdateComplete");
            record.m_ServerChecks = m_Machine.m_pServer->Count("NMSyncCheck");
        }
        m_Records.push_back(record);
        if (m_pSightings)
            m_pSightings->Note(*game);
        if (m_pBattles)
            m_pBattles->Note(*game);
    }
    std::chrono::steady_clock::time_point m_Start = std::chrono::steady_clock::now();
    int32_t m_Turns;
    // The test player ends no turn after this one: the game stops at the
    // start of the turn after its last.
    int32_t m_LastTurnToPlay = INT32_MIN;
};

// What a joining machine's process does: play that many turns, or be killed
// (then it never ends the turn after those it plays; with -1 turns it stays in
// the lobby).
struct JoiningRole {
    int32_t m_Turns = kTurns;
    bool m_bKilled = false;
    // The test player plays the turn rules.
    bool m_bTurnRules = false;
    // The test player plays a game of scripted battles (the host's server
    // scripts the results; the others prepare and steer alike).
    bool m_bScriptedBattles = false;
    // The test player plays the game to its end (ScriptEndGameOrders) within
    // its turns, and the machine writes how it ended.
    bool m_bEndGame = false;
    // The machine leaves the game after playing this many turns (in the
    // next one, not ended) and joins again as a new machine of the same
    // person, which plays m_Turns turns; -1: it stays.
    int32_t m_LeaveAfter = -1;
};

// A joining machine that leaves the running game once it has played its
// first turns and comes back as a new machine of the same person: it is sent
// the host's autosave, loads its copy in Temp/ and plays on with its own
// player. 0 when its own checks hold, otherwise the code of what failed.
int RunRejoiningMachine(int32_t index, uint16_t port, int controlFd, const std::filesystem::path& resultPath,
                        const JoiningRole& role)
{
    {
        ProcessMachine leaving(false, role.m_LeaveAfter);
        if (leaving.Join(port, index) != 0)
            return 50;
        // It stays until the turn after its last has begun, then leaves.
        if (!leaving.PumpUntil([&] { return leaving.Finished(); }, kGameSeconds))
            return 51;
    }
    // The host's machine drops the connection that closed before the person
    // joins again.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    ProcessMachine machine(false, role.m_Turns);
    int32_t result = machine.Join(port, index);
    const netgame::CountingNetworkClient& client = machine.m_Machine.m_Client;
    if (result == 0 && !machine.PumpUntil([&] { return machine.Finished(); }, GameSeconds(role.m_Turns)))
        result = 52;
    if (result == 0 && !machine.PumpUntil([&] { return qvtest::Readable(controlFd); }, kGameSeconds))
        result = 53;
    if (result == 0 && (client.Count("FNMSendNotify") != 1 || client.Count("NMLoad") != 1))
        result = 54;
    if (result == 0 && machine.m_Machine.m_App.GetSavedGamePath().rfind("Temp/", 0) != 0)
        result = 55;
    if (result == 0 && !CheckRecords(machine.m_Records, role.m_Turns).empty())
        result = 56;
    if (result == 0 && (client.Count("NMSyncError") != 0 || client.GetSyncErrorFrame() != -1))
        result = 57;
    const StrategyClient* own = machine.m_Machine.Client();
    const StrategyPlayer* player = own ? own->GetPlayer() : nullptr;
    if (result == 0 && (!player || player->m_bComputerControlled))
        result = 58;
    if (!WriteRecords(resultPath, machine.m_Records) && result == 0)
        result = 40;
    return result;
}

// A joining machine's process: reads the host's port from the control pipe,
// joins, plays, keeps its connection until the control pipe says the host
// is done, and writes its records to resultPath. 0 when its own checks hold,
// otherwise the code of what failed. A machine to be killed plays its turns
// and then waits for its end.
int RunJoiningMachine(int32_t index, int controlFd, const std::filesystem::path& dir,
                      const std::filesystem::path& resultPath, JoiningRole role = JoiningRole())
{
    alarm(kChildLifetimeSeconds * static_cast<unsigned>(GameLengths(role.m_Turns)));
    uint16_t port = 0;
    if (!qvtest::ReadWithin(controlFd, &port, sizeof(port), kGameSeconds) || port == 0)
        return 10;
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    std::filesystem::current_path(dir, error);
    FileSystem::Shutdown();
    FileSystem::Initialise({dir.string(), qvtest::DataDir().string()});
    SetConsoleVerbosity(getenv("QV_NETGAME_LOG") ? 4 : 0);
    if (role.m_LeaveAfter >= 0)
        return RunRejoiningMachine(index, port, controlFd, resultPath, role);

    ProcessMachine machine(false, role.m_Turns);
    machine.m_Machine.m_bTurnRules = role.m_bTurnRules;
    machine.m_Machine.m_bEndGame = role.m_bEndGame;
    machine.m_Machine.m_bScriptedBattles = role.m_bScriptedBattles;
    int32_t result = machine.Join(port, index);
    const netgame::CountingNetworkClient& client = machine.m_Machine.m_Client;
    if (role.m_bEndGame) {
        if (result == 0 && !machine.PumpUntil([&] { return machine.GameOver(); }, GameSeconds(role.m_Turns)))
            result = 20;
        if (result == 0 && !machine.PumpUntil([&] { return qvtest::Readable(controlFd); }, kGameSeconds))
            result = 21;
        if (result == 0 && (client.Count("NMSyncError") != 0 || client.GetSyncErrorFrame() != -1))
            result = 31;
        if (!WriteGameEnd(resultPath, GameEndOf(machine.m_Machine)) && result == 0)
            result = 40;
        return result;
    }
    if (role.m_bKilled) {
        if (result == 0 && role.m_Turns >= 0)
            machine.PumpUntil([&] { return machine.Finished(); }, kGameSeconds);
        machine.PumpUntil([] { return false; }, kGameSeconds);
        return result == 0 ? 22 : result;
    }
    if (result == 0 && !machine.PumpUntil([&] { return machine.Finished(); }, GameSeconds(role.m_Turns)))
        result = 20;
    // The host may still be waiting for this machine's last reports.
    if (result == 0 && !machine.PumpUntil([&] { return qvtest::Readable(controlFd); }, kGameSeconds))
        result = 21;
    if (result == 0 && !CheckRecords(machine.m_Records, role.m_Turns).empty())
        result = 30;
    if (result == 0 && (client.Count("NMSyncError") != 0 || client.GetSyncErrorFrame() != -1))
        result = 31;
    if (result == 0 && machine.m_Machine.m_OrderCount <= static_cast<uint32_t>(role.m_Turns))
        result = 32;
    if (!WriteRecords(resultPath, machine.m_Records) && result == 0)
        result = 40;
    return result;
}

// The joining machines' processes; any still running when the test ends are
// killed.
class ChildProcesses {
public:
    ~ChildProcesses() { KillRemaining(); }

    void Add(pid_t pid)
    {
        m_Pids.push_back(pid);
        m_Status.push_back(0);
        m_Ended.push_back(false);
    }
    // Reaps the children that ended; true when any has ended.
    bool Poll()
    {
        bool any = false;
        for (size_t i = 0; i < m_Pids.size(); ++i) {
            if (!m_Ended[i] && waitpid(m_Pids[i], &m_Status[i], WNOHANG) == m_Pids[i])
                m_Ended[i] = true;
            any = any || m_Ended[i];
        }
        return any;
    }
    // Whether the child of that place has ended.
    bool Ended(size_t i)
    {
        Poll();
        return m_Ended[i];
    }
    bool AllEnded()
    {
        Poll();
        for (bool ended : m_Ended)
            if (!ended)
                return false;
        return true;
    }
    // Kills the child of that place; true once it has ended.
    bool Kill(size_t i)
    {
        if (!m_Ended[i]) {
            kill(m_Pids[i], SIGKILL);
            m_Ended[i] = waitpid(m_Pids[i], &m_Status[i], 0) == m_Pids[i];
        }
        return m_Ended[i];
    }
    void KillRemaining()
    {
        for (size_t i = 0; i < m_Pids.size(); ++i)
            if (!m_Ended[i]) {
                kill(m_Pids[i], SIGKILL);
                waitpid(m_Pids[i], &m_Status[i], 0);
                m_Ended[i] = true;
                m_bKilled = true;
            }
    }
    // The child's exit code; -1 when it was killed or died of a signal.
    int ExitCode(size_t i) const
    {
        return m_Ended[i] && WIFEXITED(m_Status[i]) ? WEXITSTATUS(m_Status[i]) : -1;
    }

    bool m_bKilled = false;

private:
    std::vector<pid_t> m_Pids;
    std::vector<int> m_Status;
    std::vector<bool> m_Ended;
};

class NetworkGameProcesses : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Loaded before the fork, so each process has the same definitions.
        ASSERT_NE(modeltest::ShippedDefinitions(), nullptr);
        RegisterGameMessages();
        // The turn timers run on the high-resolution clock, as the application starts it.
        ASSERT_TRUE(InitTimers());
        m_Verbosity = GetConsoleVerbosity();
        SetConsoleVerbosity(getenv("QV_NETGAME_LOG") ? 4 : 0);
        // A child that has ended leaves a closed pipe; writing to it must not
        // end this process.
        m_PreviousSigpipe = signal(SIGPIPE, SIG_IGN);
    }
    void TearDown() override
    {
        CloseControl();
        m_Children.KillRemaining();
        signal(SIGPIPE, m_PreviousSigpipe);
        ShutdownTimers();
        SetConsoleVerbosity(m_Verbosity);
        FileSystem::Shutdown();
        FileSystem::Initialise({qvtest::DataDir().string()});
    }

    std::filesystem::path MachineDir(int32_t index) const
    {
        return m_Dir.Path() / (m_Prefix + "machine-" + std::to_string(index));
    }
    std::filesystem::path ResultPath(int32_t index) const
    {
        return m_Dir.Path() / (m_Prefix + "machine-" + std::to_string(index) + ".txt");
    }

    // Forks a process for each joining machine (indices 1 to machines - 1),
    // before any network thread exists, running run(index, the reading end of
    // its control pipe); the pipe carries the host's port, later the word that
    // the host has all it needs.
    void ForkJoiningMachines(int32_t machines, const std::function<int(int32_t, int)>& run)
    {
        fflush(nullptr);
        for (int32_t index = 1; index < machines; ++index) {
            int fds[2];
            ASSERT_EQ(pipe(fds), 0);
            const pid_t pid = fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) {
                // Ends with the test's process, whatever ends that.
                prctl(PR_SET_PDEATHSIG, SIGKILL);
                if (getppid() == 1)
                    _exit(9);
                close(fds[1]);
                for (int earlier : m_Control)
                    close(earlier);
                const int code = run(index, fds[0]);
                fflush(nullptr);
                _exit(code);
            }
            close(fds[0]);
            m_Control.push_back(fds[1]);
            m_Children.Add(pid);
        }
    }
    // Forks the joining machines, each playing the role given for its index,
    // and mounts the host machine's own directory in this process.
    void ForkRolesAndMountHost(const std::function<JoiningRole(int32_t)>& roleOf)
    {
        ForkJoiningMachines(kMachines, [this, &roleOf](int32_t index, int controlFd) {
            return RunJoiningMachine(index, controlFd, MachineDir(index), ResultPath(index), roleOf(index));
        });
        std::filesystem::create_directories(MachineDir(0));
        FileSystem::Shutdown();
        FileSystem::Initialise({MachineDir(0).string(), qvtest::DataDir().string()});
    }
    bool SendPort(size_t child, uint16_t port)
    {
        return write(m_Control[child], &port, sizeof(port)) == static_cast<ssize_t>(sizeof(port));
    }
    // Tells every child still running that the host is done.
    void SendDone()
    {
        for (size_t child = 0; child < m_Control.size(); ++child) {
            const char done = 'd';
            const bool told = write(m_Control[child], &done, 1) == 1;
            EXPECT_TRUE(told || m_Children.Ended(child));
        }
    }
    void CloseControl()
    {
        for (int fd : m_Control)
            close(fd);
        m_Control.clear();
    }

    // Starts the host's machine (its server on a port of 127.0.0.1, dropping
    // a connection silent for connectionTimeout seconds) and its own client,
    // joined, then has the children join one after another, so that every
    // run deals the same players to the same machines. False (logged by the
    // test) when a step failed; children still waiting for the port are told
    // there is none.
    bool StartAndJoin(ProcessMachine& host, const GameSetupParams& setup, MersenneTwister& launchRandom,
                      float connectionTimeout)
    {
        StrategyNetworkServer& server = *host.m_Machine.m_pServer;
        bool started = host.m_Network.Startup(0.5f, connectionTimeout, 1024) &&
                       netgame::StartHostServer(host.m_Machine, SyncServer::MODE_NETWORK, setup,
                                                &launchRandom, [&host] { return host.Now(); });
        // The host's own client reaches its server as the application's
        // would, over the same network service: a service that hosts keeps a
        // connection from its own client socket to its port on 127.0.0.1, and
        // the server knows the client on that connection as the host's by
        // its node.
        StringTriple proxy;
        proxy.m_ProxyAddress = server.GetImplStatus().m_ProxyAddress;
        started = started &&
                  host.m_Machine.m_Client.Start(SyncServer::MODE_NETWORK, proxy, ConnectRequestPacket()) == 0;
        if (started)
            netgame::SendJoin(host.m_Machine, 0);
        started =
            started &&
            host.PumpUntil([&] { return host.m_Machine.m_Client.Count("SNMJoinReply") == 1; }, kStepSeconds);
        if (!started) {
            for (size_t child = 0; child < m_Control.size(); ++child)
                SendPort(child, 0);
            ADD_FAILURE() << "the host's machine did not start";
            return false;
        }
        const uint16_t port = host.m_Network.GetHostPort();
        auto joined = [&](size_t count) {
            if (server.GetClients().size() != count)
                return false;
            for (NetClientRecord* record : server.GetClients())
                if (server.GetSlotList()->FindSlotByOwner(record->m_ID) == -1)
                    return false;
            return true;
        };
        for (size_t child = 0; child < m_Control.size(); ++child) {
            if (!SendPort(child, port) ||
                !host.PumpUntil([&] { return joined(child + 2) || m_Children.Poll(); }, kStepSeconds) ||
                !joined(child + 2)) {
                ADD_FAILURE() << "machine " << child + 1 << " did not join";
                return false;
            }
        }
        return true;
    }

    // Three machines, the host's here and each joining one in its own
    // process, play that many turns on that many systems (with the turn
    // rules, noting what they showed in the host's game; or with battles
    // whose results the host's server scripts, noting what they showed and
    // the host's log): every machine stays in step and its server hears every
    // completion and lockstep report.
    void PlayInThreeProcesses(int32_t turns, int32_t systems, bool turnRules,
                              netgame::TurnRuleSightings* seen = nullptr,
                              netgame::ScriptedBattles* battles = nullptr, std::string* hostLog = nullptr)
    {
        JoiningRole role;
        role.m_Turns = turns;
        role.m_bTurnRules = turnRules;
        role.m_bScriptedBattles = battles != nullptr;
        ForkRolesAndMountHost([&role](int32_t) { return role; });
        std::vector<TurnRecord> hostRecords;
        {
            ProcessMachine host(true, turns);
            host.m_Machine.m_bTurnRules = turnRules;
            host.m_pSightings = seen;
            netgame::CountingNetworkServer& server = *host.m_Machine.m_pServer;
            MersenneTwister launchRandom;
            launchRandom.Seed(kLaunchSeed);
            GameSetupParams setup = netgame::HeadlessGameSetup(kMachines, systems);
            std::optional<modeltest::LogCapture> capture;
            if (battles) {
                // Only the battles between players that the script makes.
                setup.m_Game.m_Settings.m_EncounterRate = 0.0f;
                host.m_Machine.m_bScriptedBattles = true;
                host.m_pBattles = battles;
                Machine* machine = &host.m_Machine;
                server.SetEncounterResolver([battles, machine](const TurnEncounter& encounter,
                                                               const CombatParticipantList&,
                                                               CombatResultRecord& result) {
                    battles->Script(encounter, machine->Game()->GetCurrentTurn(), result);
                });
            }
            ASSERT_TRUE(StartAndJoin(host, setup, launchRandom, 10.0f));
            // The salvage rolls are debug lines.
            if (battles && hostLog)
                capture.emplace(2);
            if (turnRules) {
                netgame::DealTurnRuleSpecies(server);
                netgame::ScriptTurnRuleAlliances(server, turns);
            }
            server.LaunchGame();

            // Every machine plays; the host's server hears the last turn's
            // completions and lockstep reports from all.
            const int32_t last = kMachines * turns;
            const bool played = host.PumpUntil(
                [&] {
                    return (host.Finished() && server.Count("SNMUpdateComplete") == last &&
                            server.Count("NMSyncCheck") == last) ||
                           m_Children.Poll() || host.m_Machine.m_Client.Count("NMSyncError") != 0;
                },
                GameSeconds(turns));
            // What went wrong is told once the output is the test's again.
            if (capture && hostLog) {
                *hostLog = capture->Out() + capture->Err();
                capture.reset();
            }
            EXPECT_TRUE(played) << "the game did not reach its last turn; server state " << server.GetState();
            EXPECT_FALSE(m_Children.Poll()) << "a machine's process ended during the game";
            // Time for a late lockstep error to arrive.
            host.PumpUntil([] { return false; }, 0.2);

            StrategyServer* game = host.m_Machine.Game();
            ASSERT_NE(game, nullptr);
            // The people, then a rebel for each of their species.
            EXPECT_EQ(game->GetPlayerCount(),
                      kMachines + netgame::LaunchRebelCount(*game, kMachines) + netgame::kNonPlayerSides);
            EXPECT_EQ(game->GetSystemCount(), systems);
            for (int32_t p = 0; p < kMachines; ++p)
                EXPECT_FALSE(game->GetPlayerAt(p)->m_bComputerControlled) << "no computer people";
            if (turnRules)
                EXPECT_TRUE(netgame::HasTurnRuleSpecies(*game));
            EXPECT_EQ(CheckRecords(host.m_Records, turns), "");
            EXPECT_EQ(host.m_Machine.m_Client.Count("NMSyncError"), 0);
            EXPECT_EQ(host.m_Machine.m_Client.GetSyncErrorFrame(), -1);
            EXPECT_GT(host.m_Machine.m_OrderCount, static_cast<uint32_t>(turns))
                << "the test player gave orders";
            // As the host's turn begins, its own client has completed the turn
            // before; another machine may not have reported it yet, but has
            // reported every earlier one (it ended that turn after them).
            for (size_t updates = 1; updates < host.m_Records.size(); ++updates) {
                SCOPED_TRACE(updates);
                const TurnRecord& r = host.m_Records[updates];
                const int32_t least = kMachines * static_cast<int32_t>(updates - 1) + 1;
                const int32_t most = kMachines * static_cast<int32_t>(updates);
                EXPECT_GE(r.m_ServerCompletes, least);
                EXPECT_LE(r.m_ServerCompletes, most);
                EXPECT_GE(r.m_ServerChecks, least);
                EXPECT_LE(r.m_ServerChecks, most);
            }
            EXPECT_EQ(server.Count("SNMUpdateComplete"), last);
            EXPECT_EQ(server.Count("NMSyncCheck"), last);
            hostRecords = host.m_Records;
            if (seen)
                seen->m_ShipsHandedOver = host.m_Machine.m_ShipsHandedOver;

            // The children may go; the host stays until they have left.
            SendDone();
            EXPECT_TRUE(host.PumpUntil([&] { return m_Children.AllEnded(); }, kStepSeconds))
                << "a machine's process did not end; it is killed";
            m_Children.KillRemaining();
        }

        for (int32_t index = 1; index < kMachines; ++index) {
            SCOPED_TRACE(index);
            EXPECT_EQ(m_Children.ExitCode(static_cast<size_t>(index - 1)), 0);
            const std::vector<TurnRecord> records = ReadRecords(ResultPath(index), turns);
            EXPECT_EQ(CheckRecords(records, turns), "");
            ExpectSameGame(records, hostRecords);
        }
    }

    qvtest::ScopedTempDir m_Dir;
    // Each game's files lie apart.
    std::string m_Prefix;
    unsigned m_Verbosity = 2;
    void (*m_PreviousSigpipe)(int) = SIG_DFL;
    ChildProcesses m_Children;
    std::vector<int> m_Control;
};

TEST_F(NetworkGameProcesses, ThreeMachinesInThreeProcessesPlayTwentyTurnsInStep)
{
    PlayInThreeProcesses(kTurns, kSystems, false);
}

// The turn rules in play for a hundred turns (the test players give aid and
// gifts, colonise, farcast, bore node paths, supply their fleets, ally and
// break pacts, give up colonies and hand ships over, as in the game of one
// process): the three processes stay in step turn by turn, and
// each rule shows in the host's game at least once.
TEST_F(NetworkGameProcesses, ThreeMachinesInThreeProcessesPlayTheTurnRulesAHundredTurnsInStep)
{
    netgame::TurnRuleSightings seen;
    PlayInThreeProcesses(kTurnRuleTurns, kTurnRuleSystems, true, &seen);
    EXPECT_EQ(netgame::MissingTurnRules(seen), "");
}

// A hundred turns of battles at the first player's home, as in the game of
// one process, whose results the host's server scripts (ships destroyed,
// damaged, captured and retreating, a node cannon hit, prisoners taken, a
// betrayal): the three processes stay in step turn by turn, and the host's
// game shows a salvage roll, a node cannon event, a retreat and a betrayal.
TEST_F(NetworkGameProcesses, ThreeMachinesInThreeProcessesPlayScriptedBattlesAHundredTurnsInStep)
{
    netgame::ScriptedBattles battles;
    std::string log;
    PlayInThreeProcesses(kScriptedBattleTurns, kScriptedBattleSystems, false, nullptr, &battles, &log);
    int32_t rolls = 0;
    for (size_t pos = 0; (pos = log.find("Salvage: ", pos)) != std::string::npos; ++pos)
        ++rolls;
    EXPECT_EQ(battles.Missing(rolls), "");
}

// A game that ends by itself, as in the game of one process (the first two
// players ally through the host's negotiator, the second surrenders to the
// first and the third goes bankrupt), played as three processes: every
// machine ends it on the same turn with the same winner, the first player,
// its game in step with the others' update by update.
TEST_F(NetworkGameProcesses, ThreeMachinesInThreeProcessesEndTheGameOnTheSameTurnWithTheSameWinner)
{
    // The game ends well before this many turns.
    constexpr int32_t kTurnLimit = 30;
    JoiningRole role;
    role.m_Turns = kTurnLimit;
    role.m_bEndGame = true;
    ForkRolesAndMountHost([&role](int32_t) { return role; });

    GameEndRecord hostEnd;
    {
        ProcessMachine host(true, kTurnLimit);
        host.m_Machine.m_bEndGame = true;
        netgame::CountingNetworkServer& server = *host.m_Machine.m_pServer;
        MersenneTwister launchRandom;
        launchRandom.Seed(kLaunchSeed);
        ASSERT_TRUE(StartAndJoin(host, netgame::HeadlessGameSetup(kMachines, 30), launchRandom, 10.0f));
        netgame::ScriptEndGameAlliance(server);
        server.LaunchGame();

        const netgame::CountingNetworkClient& client = host.m_Machine.m_Client;
        const bool ended = host.PumpUntil(
            [&] { return host.GameOver() || m_Children.Poll() || client.Count("NMSyncError") != 0; },
            GameSeconds(kTurnLimit));
        ASSERT_TRUE(ended && host.GameOver())
            << "the game did not end; turn " << host.m_Machine.Game()->GetCurrentTurn();
        // Every machine reports its lockstep checksum of every update.
        const int32_t updates = static_cast<int32_t>(client.m_UpdateChecksums.size());
        EXPECT_TRUE(host.PumpUntil(
            [&] { return server.Count("NMSyncCheck") == kMachines * updates || m_Children.Poll(); },
            kStepSeconds))
            << server.Count("NMSyncCheck") << " lockstep reports of " << updates << " updates";
        // Time for a late lockstep error to arrive.
        host.PumpUntil([] { return false; }, 0.2);
        EXPECT_FALSE(m_Children.Poll()) << "a machine's process ended during the game";
        EXPECT_EQ(client.Count("NMSyncError"), 0);
        EXPECT_EQ(client.GetSyncErrorFrame(), -1);

        const StrategyServer& game = *host.m_Machine.Game();
        hostEnd = GameEndOf(host.m_Machine);
        ASSERT_FALSE(host.m_Records.empty());
        EXPECT_GT(hostEnd.m_Turn, host.m_Records.front().m_Turn + g_BankruptcyEliminationTurns)
            << "the bankrupt player lasted its turns";
        EXPECT_EQ(hostEnd.m_Winners, std::vector<int32_t>{static_cast<int32_t>(
                                         game.GetPlayerAt(netgame::kEndGameWinner)->GetID())});
        EXPECT_TRUE(game.GetPlayerAt(netgame::kEndGameSurrendering)->IsEliminated());
        EXPECT_TRUE(game.GetPlayerAt(netgame::kEndGameBankrupt)->IsEliminated());

        SendDone();
        EXPECT_TRUE(host.PumpUntil([&] { return m_Children.AllEnded(); }, kStepSeconds))
            << "a machine's process did not end; it is killed";
        m_Children.KillRemaining();
    }

    for (int32_t index = 1; index < kMachines; ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(m_Children.ExitCode(static_cast<size_t>(index - 1)), 0);
        const GameEndRecord end = ReadGameEnd(ResultPath(index));
        EXPECT_EQ(end.m_Turn, hostEnd.m_Turn);
        EXPECT_EQ(end.m_Winners, hostEnd.m_Winners);
        EXPECT_EQ(end.m_Checksums, hostEnd.m_Checksums);
    }
}

// A joining machine's process is killed: in the lobby, or during a turn it
// has not ended, while the host's player has ended it or leaves it to its turn
// timer. The host's machine drops the silent connection, takes the player
// over as a computer player run on its own machine (whose turns, until
// computer players have their AI, end at once with no orders), and the host
// and the other joining machine play ten more turns in step.
TEST_F(NetworkGameProcesses, AMachineKilledMidTurnOrInTheLobbyIsTakenOverAndTheRestPlayTenMoreTurns)
{
    struct Case {
        const char* m_What;
        // The turns the killed machine plays before it stays in the next
        // without ending it; -1: it is killed in the lobby.
        int32_t m_KilledAfter;
        // The host's player leaves the turn of the kill to its turn timer.
        bool m_bHostTimer;
    };
    const Case cases[] = {
        {"mid-turn", 3, false},
        {"in the lobby", -1, false},
        {"mid-turn, the host's turn timer ends its turn", 2, true},
    };
    constexpr int32_t kMore = 10;
    constexpr int32_t kKilled = 2;
    // A dead machine's connection is dropped after this long (a live one
    // answers the host's heartbeat, sent at most every two seconds); the
    // timer outlasts it, so the player is taken over while the host's turn runs.
    constexpr float kConnectionTimeout = 4.0f;
    constexpr float kTurnLimit = 6.0f;
    int32_t number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_What);
        m_Prefix = "case-" + std::to_string(number++) + "-";
        const bool inLobby = c.m_KilledAfter < 0;
        const int32_t turns = (inLobby ? 0 : c.m_KilledAfter) + kMore;
        m_Children = ChildProcesses();
        ForkRolesAndMountHost([&](int32_t index) {
            JoiningRole role;
            role.m_Turns = index == kKilled ? c.m_KilledAfter : turns;
            role.m_bKilled = index == kKilled;
            return role;
        });

        std::vector<TurnRecord> hostRecords;
        {
            ProcessMachine host(true, turns);
            if (c.m_bHostTimer)
                host.m_TimedTurn = c.m_KilledAfter;
            netgame::CountingNetworkServer& server = *host.m_Machine.m_pServer;
            MersenneTwister launchRandom;
            launchRandom.Seed(kLaunchSeed);
            GameSetupParams setup = netgame::HeadlessGameSetup(kMachines, 60);
            if (c.m_bHostTimer)
                setup.m_Timers.m_StrategyTurnLimit = kTurnLimit;
            ASSERT_TRUE(StartAndJoin(host, setup, launchRandom, kConnectionTimeout));
            if (inLobby) {
                ASSERT_TRUE(m_Children.Kill(kKilled - 1));
                ASSERT_TRUE(
                    host.PumpUntil([&] { return server.GetClients().size() == kMachines - 1; }, kStepSeconds))
                    << "the killed machine's connection was not dropped";
            }
            server.LaunchGame();

            uint32_t takenOver = 0;
            if (!inLobby) {
                // The killed machine's player has not ended this turn.
                ASSERT_TRUE(host.PumpUntil(
                    [&] { return host.m_Records.size() == static_cast<size_t>(c.m_KilledAfter + 1); },
                    kGameSeconds));
                // The server knows its clients in the order they joined.
                ASSERT_EQ(server.GetClients().size(), static_cast<size_t>(kMachines));
                const ServerClientContext* killed = ServerClientContext::From(server.GetClients()[kKilled]);
                ASSERT_TRUE(killed && killed->m_pPlayer);
                const StrategyPlayer* player = killed->m_pPlayer;
                takenOver = player->GetID();
                EXPECT_EQ(player->m_Status, 0);
                ASSERT_TRUE(m_Children.Kill(kKilled - 1));
            }
            const bool played = host.PumpUntil(
                [&] {
                    return host.Finished() || m_Children.Ended(0) ||
                           host.m_Machine.m_Client.Count("NMSyncError") != 0;
                },
                kGameSeconds);
            EXPECT_TRUE(played && host.Finished())
                << "the game stopped at turn " << host.m_Machine.Game()->GetCurrentTurn() << "; server state "
                << server.GetState();
            EXPECT_FALSE(m_Children.Ended(0)) << "the other joining machine's process ended";
            host.PumpUntil([] { return false; }, 0.2);
            EXPECT_EQ(CheckRecords(host.m_Records, turns), "");
            EXPECT_EQ(host.m_Machine.m_Client.Count("NMSyncError"), 0);
            hostRecords = host.m_Records;

            StrategyServer* game = host.m_Machine.Game();
            ASSERT_NE(game, nullptr);
            if (inLobby) {
                EXPECT_EQ(game->GetPlayerCount(), kMachines - 1 +
                                                      netgame::LaunchRebelCount(*game, kMachines - 1) +
                                                      netgame::kNonPlayerSides)
                    << "the slot left open has no player";
            } else {
                // The host's machine runs the player's client; no AI drives it yet.
                EXPECT_TRUE(game->FindPlayer(takenOver)->m_bComputerControlled);
                const StrategyClient* client = host.m_Machine.m_App.FindAIClient(takenOver);
                ASSERT_NE(client, nullptr);
                EXPECT_EQ(client->GetAIContext(), nullptr);
            }

            SendDone();
            EXPECT_TRUE(host.PumpUntil([&] { return m_Children.AllEnded(); }, kStepSeconds))
                << "a machine's process did not end; it is killed";
            m_Children.KillRemaining();
            CloseControl();
        }

        EXPECT_EQ(m_Children.ExitCode(0), 0);
        EXPECT_EQ(m_Children.ExitCode(kKilled - 1), -1) << "killed";
        const std::vector<TurnRecord> records = ReadRecords(ResultPath(1), turns);
        EXPECT_EQ(CheckRecords(records, turns), "");
        ExpectSameGame(records, hostRecords);
    }
}

// Seven computer players and two people (the host's machine and one joining
// machine, two processes over ENet on 127.0.0.1) play twenty turns: the host's
// machine runs every computer player's AI, each AI prepares and processes
// every turn (both banner lines in the log) and ends it, and no machine sees
// a lockstep error.
TEST_F(NetworkGameProcesses, SevenComputerPlayersRunByTheHostPlayTwentyTurnsInStep)
{
    constexpr int32_t kComputers = 7;
    ForkJoiningMachines(2, [this](int32_t index, int controlFd) {
        return RunJoiningMachine(index, controlFd, MachineDir(index), ResultPath(index), JoiningRole());
    });
    std::filesystem::create_directories(MachineDir(0));
    FileSystem::Shutdown();
    FileSystem::Initialise({MachineDir(0).string(), qvtest::DataDir().string()});
    InstallGameScriptApi();
    StrategyAIRunner* runner = StrategyAIRunner::Create();
    ASSERT_NE(runner, nullptr);
    StrategyClient::SetAIRunner(runner);
    StrategyAppNetworkHost::SetFixedAISeeds(true, kLaunchSeed);
    std::vector<TurnRecord> hostRecords;
    std::string text;
    std::vector<std::string> names;
    {
        ProcessMachine host(true, kTurns);
        netgame::CountingNetworkServer& server = *host.m_Machine.m_pServer;
        MersenneTwister launchRandom;
        launchRandom.Seed(kLaunchSeed);
        GameSetupParams setup = netgame::HeadlessGameSetup(2 + kComputers, kSystems);
        ASSERT_TRUE(StartAndJoin(host, setup, launchRandom, 10.0f));
        PlayerSlotList& slots = *server.GetSlotList();
        ASSERT_EQ(slots.GetSlotCount(), 2 + kComputers);
        for (int32_t slot = 0; slot < slots.GetSlotCount(); ++slot)
            if (!slots.GetSlot(slot)->IsInUse())
                ASSERT_TRUE(slots.MakeComputer(slot)) << slot;
        // The AIs' banner lines, on the console while the game runs.
        SetConsoleVerbosity(2);
        qvtest::CaptureFd log(1);
        server.LaunchGame();
        const bool played = host.PumpUntil(
            [&] {
                return host.Finished() || m_Children.Poll() ||
                       host.m_Machine.m_Client.Count("NMSyncError") != 0;
            },
            GameSeconds(kTurns) * 2);
        text = log.Text();
        log.Restore();
        SetConsoleVerbosity(0);
        EXPECT_TRUE(played && host.Finished()) << "server state " << server.GetState();
        host.PumpUntil([] { return false; }, 0.2);
        EXPECT_EQ(CheckRecords(host.m_Records), "");
        EXPECT_EQ(host.m_Machine.m_Client.Count("NMSyncError"), 0);
        hostRecords = host.m_Records;

        StrategyServer* game = host.m_Machine.Game();
        ASSERT_NE(game, nullptr);
        // The rebels the launch adds are computer players the host runs too.
        ASSERT_EQ(netgame::PeopleCount(*game), 2 + kComputers);
        const int32_t rebels =
            game->GetPlayerCount() - netgame::PeopleCount(*game) - netgame::kNonPlayerSides;
        const StrategyApp& app = host.m_Machine.m_App;
        for (int32_t p = 0; p < game->GetPlayerCount(); ++p) {
            const StrategyPlayer* player = game->GetPlayerAt(p);
            if (!player->m_bComputerControlled)
                continue;
            SCOPED_TRACE(player->m_Name);
            names.push_back(player->m_Name);
            const StrategyClient* client = app.FindAIClient(player->GetID());
            ASSERT_NE(client, nullptr);
            const auto* ai = dynamic_cast<const AIPlayerContext*>(client->GetAIContext());
            ASSERT_NE(ai, nullptr) << "the host's machine runs its AI";
            EXPECT_GE(ai->GetActiveTurnCount(), kTurns);
            // Its species' design names are loaded; the designs it made in
            // twenty turns have taken a few of them.
            EXPECT_GE(ai->GetDesignNameGen().GetAvailableNames().size(), 20u) << "its species' design names";
        }
        EXPECT_EQ(names.size(), static_cast<size_t>(kComputers + rebels));
        // Every player's end of every turn reached the server.
        EXPECT_GE(server.Count("SNMEndTurn"), (game->GetPlayerCount() - netgame::kNonPlayerSides) * kTurns);

        SendDone();
        EXPECT_TRUE(host.PumpUntil([&] { return m_Children.AllEnded(); }, kStepSeconds));
        m_Children.KillRemaining();
    }
    StrategyAppNetworkHost::SetFixedAISeeds(false, 0);
    StrategyClient::SetAIRunner(nullptr);
    SafeRelease(runner);
    ScriptState::SetGameStateSetup(nullptr);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        size_t prepared = 0;
        size_t processed = 0;
        for (size_t at = text.find("====== AI Prepare Turn (" + name + ") ======\n"); at != std::string::npos;
             at = text.find("====== AI Prepare Turn (" + name + ") ======\n", at + 1))
            ++prepared;
        for (size_t at = text.find("====== AI Process Turn (" + name + ") ======\n"); at != std::string::npos;
             at = text.find("====== AI Process Turn (" + name + ") ======\n", at + 1))
            ++processed;
        EXPECT_GE(prepared, static_cast<size_t>(kTurns));
        EXPECT_GE(processed, static_cast<size_t>(kTurns));
    }
    EXPECT_EQ(m_Children.ExitCode(0), 0);
    const std::vector<TurnRecord> records = ReadRecords(ResultPath(1));
    EXPECT_EQ(CheckRecords(records), "");
    ExpectSameGame(records, hostRecords);
}

// A joining machine leaves the running game in the middle of a turn and its
// person comes back on a new machine: the host's machine runs the player
// meanwhile and holds that turn until the person has joined again. As the
// turn ends the returning machine is sent the host's autosave and NMLoad,
// loads the copy it received, takes its player back from the computer player
// the host's machine ran, and the three machines play ten more turns with the
// same state checksums.
TEST_F(NetworkGameProcesses, AMachineThatLeftMidGameRejoinsAndPlaysTenMoreTurnsInStep)
{
    constexpr int32_t kLeaveAfter = 3;
    constexpr int32_t kMore = 10;
    // The turns of the machines that stay: up to the turn of the leave, and
    // the ten more after it.
    constexpr int32_t kTurnsStaying = kLeaveAfter + 1 + kMore;
    constexpr int32_t kLeaving = 2;
    ForkRolesAndMountHost([&](int32_t index) {
        JoiningRole role;
        role.m_Turns = index == kLeaving ? kMore : kTurnsStaying;
        role.m_LeaveAfter = index == kLeaving ? kLeaveAfter : -1;
        return role;
    });

    std::vector<TurnRecord> hostRecords;
    uint32_t leavingPlayer = 0;
    {
        ProcessMachine host(true, kTurnsStaying);
        netgame::CountingNetworkServer& server = *host.m_Machine.m_pServer;
        MersenneTwister launchRandom;
        launchRandom.Seed(kLaunchSeed);
        ASSERT_TRUE(StartAndJoin(host, netgame::HeadlessGameSetup(kMachines, 60), launchRandom, 4.0f));
        ASSERT_EQ(server.GetClients().size(), static_cast<size_t>(kMachines));
        const int32_t leavingId = server.GetClients()[kLeaving]->m_ID;
        // The turn the person leaves in is held until it has joined again.
        auto joinedAgain = [&] {
            for (NetClientRecord* record : server.GetClients()) {
                const ServerClientContext* client = ServerClientContext::From(record);
                if (record->m_ID != leavingId && client &&
                    client->m_State == ServerClientContext::STATE_CONNECTED &&
                    server.GetSlotList()->FindSlotByOwner(record->m_ID) != -1)
                    return true;
            }
            return false;
        };
        bool rejoinSeen = false;
        host.m_HoldTurn = [&](int32_t turn) {
            if (host.m_Records.empty() || turn != host.m_Records.front().m_Turn + kLeaveAfter || rejoinSeen)
                return false;
            rejoinSeen = joinedAgain();
            return !rejoinSeen;
        };
        server.LaunchGame();
        ASSERT_TRUE(host.PumpUntil([&] { return !host.m_Records.empty(); }, kGameSeconds));
        {
            const ServerClientContext* leaving = server.FindClient(leavingId);
            ASSERT_TRUE(leaving && leaving->m_pPlayer);
            leavingPlayer = leaving->m_pPlayer->GetID();
        }

        const netgame::CountingNetworkClient& hostClient = host.m_Machine.m_Client;
        const bool played = host.PumpUntil(
            [&] { return host.Finished() || m_Children.Poll() || hostClient.Count("NMSyncError") != 0; },
            GameSeconds(kTurnsStaying));
        EXPECT_TRUE(played && host.Finished())
            << "the game stopped at turn " << host.m_Machine.Game()->GetCurrentTurn() << "; server state "
            << server.GetState();
        EXPECT_TRUE(rejoinSeen) << "the person did not join again";
        EXPECT_FALSE(m_Children.Poll()) << "a machine's process ended during the game";
        // Time for a late lockstep error to arrive.
        host.PumpUntil([] { return false; }, 0.5);
        EXPECT_EQ(CheckRecords(host.m_Records, kTurnsStaying), "");
        EXPECT_EQ(hostClient.Count("NMSyncError"), 0);
        EXPECT_EQ(server.GetRejoinProcessor(), nullptr);

        // The returning machine runs the player; the host's machine no longer does.
        StrategyServer* game = host.m_Machine.Game();
        ASSERT_NE(game, nullptr);
        EXPECT_EQ(game->GetPlayerCount(),
                  kMachines + netgame::LaunchRebelCount(*game, kMachines) + netgame::kNonPlayerSides);
        EXPECT_FALSE(game->FindPlayer(leavingPlayer)->m_bComputerControlled);
        EXPECT_EQ(host.m_Machine.m_App.FindAIClient(leavingPlayer), nullptr);
        const ServerClientContext* runner = server.FindConnectionOfObject(leavingPlayer);
        ASSERT_NE(runner, nullptr);
        EXPECT_FALSE(runner->m_bIsHost);
        EXPECT_EQ(runner->m_State, ServerClientContext::STATE_IN_GAME);
        hostRecords = host.m_Records;

        SendDone();
        EXPECT_TRUE(host.PumpUntil([&] { return m_Children.AllEnded(); }, kStepSeconds))
            << "a machine's process did not end; it is killed";
        m_Children.KillRemaining();
    }

    EXPECT_EQ(m_Children.ExitCode(0), 0);
    EXPECT_EQ(m_Children.ExitCode(kLeaving - 1), 0);
    const std::vector<TurnRecord> staying = ReadRecords(ResultPath(1), kTurnsStaying);
    EXPECT_EQ(CheckRecords(staying, kTurnsStaying), "");
    ExpectSameGame(staying, hostRecords);
    // The returning machine's turns are the last ten of the host's.
    const std::vector<TurnRecord> returned = ReadRecords(ResultPath(kLeaving), kMore);
    ASSERT_EQ(returned.size(), static_cast<size_t>(kMore + 1));
    ASSERT_EQ(hostRecords.size(), static_cast<size_t>(kTurnsStaying + 1));
    const std::vector<TurnRecord> lastTen(hostRecords.end() - (kMore + 1), hostRecords.end());
    for (size_t turn = 0; turn < returned.size(); ++turn) {
        SCOPED_TRACE(turn);
        EXPECT_EQ(returned[turn].m_Turn, lastTen[turn].m_Turn);
        if (turn > 0) {
            EXPECT_EQ(returned[turn].m_ChecksumTurn, lastTen[turn].m_ChecksumTurn);
            EXPECT_EQ(returned[turn].m_Checksum, lastTen[turn].m_Checksum)
                << "the games differ at turn " << lastTen[turn].m_Turn;
        }
    }
}

} // namespace
