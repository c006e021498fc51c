#pragma once
// One machine of a networked strategy game without a window, as the whole-game
// runner plays it: the application's StrategyApp over a quiet application host,
// the network client's view of it, the strategy network client, and on the
// host's machine the strategy network server, all over one ENet service. The
// machine's own person plays no part: its turns end at once with no orders,
// so the computer players make the game.
#include "engine/net/NetworkService.h"
#include "game/app/StrategyApp.h"
#include "game/app/StrategyAppNetworkHost.h"
#include "game/strategy/client/StrategyNetworkClient.h"
#include "game/strategy/server/StrategyNetworkServer.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class StrategyClient;
class StrategyServer;

// The application as the runner's machine has it: no window, no battles
// (the automatic resolution settles every encounter), no sleeping; the clock
// is the process's steady one.
class HeadlessAppHost : public IStrategyAppHost {
public:
    uint32_t GetStrategyFlags() const override { return m_Flags; }
    void SetStrategyFlags(uint32_t flags) override { m_Flags = flags; }
    IStrategyNetworkClient* GetStrategyNetworkClient() override { return m_pNetwork; }
    SyncServer* GetCombatServer() override { return nullptr; }
    SyncClient* GetCombatClient() override { return nullptr; }
    bool HostCombatGame(int32_t, const CombatLaunchRequest&, float) override { return false; }
    bool JoinCombatGame(const StringTriple&, const char*) override { return false; }
    void SetPendingFlag() override {}
    void RunScriptHook(int32_t) override {}
    void PlayLeaveSound() override {}
    void RefreshGlobalState() override {}
    IProcessingDialog* GetProcessingDialog() override { return nullptr; }
    double GetClockSeconds() override;
    void SleepMilliseconds(int32_t) override {}
    int32_t GetStrategyHostingMode() const override { return m_HostingMode; }
    // The script functions of the computer players read the client that runs.
    void PushScriptClient(IStrategyClient* client) override;
    void PopScriptClient() override;
    void SetScriptClient(IStrategyClient* client) override;
    void ForgetScriptClients() override;

    uint32_t m_Flags = 0;
    int32_t m_HostingMode = -1;
    IStrategyNetworkClient* m_pNetwork = nullptr;

private:
    std::chrono::steady_clock::time_point m_Start = std::chrono::steady_clock::now();
    bool m_bScriptClientPushed = false;
};

// The network client's view of the application, timing the delivery of the
// held turn starts: each computer player's Process Turn runs in it.
class TimingNetworkHost : public StrategyAppNetworkHost {
public:
    using StrategyAppNetworkHost::StrategyAppNetworkHost;
    void PlayTurnStartSpeech() override;
    // The end-of-turn save, then the runner's own (m_AfterAutoSave): the
    // turn is complete and nobody has given orders for the next one yet.
    std::string AutoSave() override;

    double m_TurnStartSeconds = 0.0;
    std::function<void()> m_AfterAutoSave;
};

// The strategy network client of the machine: it keeps the game's state
// checksum as each turn's update was processed, counts lockstep errors, and
// times the synchronisation of the machine's clients (each computer player's
// Prepare Turn runs in it).
class RecordingNetworkClient : public StrategyNetworkClient {
public:
    using StrategyNetworkClient::StrategyNetworkClient;
    bool OnMessage(NetMessage* message) override;
    uint32_t ComputeChecksum() override;
    void SyncLocalClients(int32_t mode) override;
    // The game's state checksum now, as the lockstep check computes it,
    // without recording it.
    uint32_t StateChecksum() { return StrategyNetworkClient::ComputeChecksum(); }

    double m_SyncSeconds = 0.0;

    // (turn the update reached, checksum), oldest first.
    std::vector<std::pair<int32_t, uint32_t>> m_Checksums;
    int32_t m_SyncErrors = 0;
    int32_t m_JoinReplies = 0;
};

class HeadlessMachine {
public:
    explicit HeadlessMachine(bool host);
    ~HeadlessMachine();
    HeadlessMachine(const HeadlessMachine&) = delete;
    HeadlessMachine& operator=(const HeadlessMachine&) = delete;

    // One frame: the network's messages, the host's server, the client, the
    // application, then the person's end of turn.
    void Pump();
    // Sleeps until the network has news for the machine, at most the
    // seconds (and a tenth of a second, for the game's own clocks); returns
    // at once while the last frames had work, which may leave more for the
    // next frame (a computer player's held turn start).
    void WaitForWork(double seconds);
    // Seconds spent so far in the computer players' turns (the clients'
    // synchronisation, where each AI prepares its turn, and the turn starts,
    // where each processes it) and in the rest of the machine's frames (its
    // strategy server's turns, the network servers and the application).
    double AISeconds() const;
    double ServerSeconds() const;
    // Pumps and waits until done holds; false when the seconds ran out first.
    bool PumpUntil(const std::function<bool()>& done, double seconds);

    // The host's machine: its server on a free port of 127.0.0.1 with a
    // lockstep check after every turn, its own client joined. The launch
    // draws from launchRandom (kept by the caller).
    bool StartHost(const GameSetupParams& setup, MersenneTwister* launchRandom);
    // A joining machine: connects to the host's port on 127.0.0.1 and joins.
    bool Join(uint16_t port);
    // Sends this machine's join as the index-th person.
    void SendJoin(int32_t index);

    StrategyClient* Client() const;
    StrategyServer* Game() const;
    bool IsPlaying() const;

    // The machine's person ends each turn as soon as it begins; a test may
    // keep a turn open instead.
    bool m_bEndsTurns = true;

    NetworkService m_Network; // outlives the machine's transports
    HeadlessAppHost m_AppHost;
    StrategyApp m_App;
    TimingNetworkHost m_NetworkHost;
    RecordingNetworkClient m_Client;
    std::unique_ptr<StrategyNetworkServer> m_pServer;

private:
    int32_t m_EndedTurn = -1;
    double m_FrameSeconds = 0.0;
    // Frames in a row that handled nothing from the network and ended no turn.
    int32_t m_IdleFrames = 0;
};
