// Two headless machines of a networked game over ENet on 127.0.0.1, the host
// in a child process: a machine that has ended its turn and waits for the
// other machine's person sleeps in its sockets instead of pumping frames.
#include "tools/wholegame/HeadlessMachine.h"
#include "ChildProcess.h"
#include "TestSupport.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Random.h"
#include "engine/core/Timer.h"
#include "engine/net/NetClientRecord.h"
#include "game/defs/GameDefinitions.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/model/GameSetupParams.h"
#include "game/strategy/model/PlayerSlotList.h"
#include "game/strategy/server/StrategyServer.h"
#include "tools/wholegame/WholeGameRunner.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>

namespace {

double ProcessCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The host's machine in the child: both people join, the game starts, and
// its person never ends the first turn; it stops when the parent writes.
int RunHostThatKeepsItsTurn(int portFd, int stopFd)
{
    HeadlessMachine host(true);
    host.m_bEndsTurns = false;
    MersenneTwister launchRandom;
    launchRandom.Seed(5);
    GameSetupParams setup;
    setup.m_Game.m_Kind = GameSetupVariant::KIND_NEW_GAME;
    setup.m_Game.m_Settings.m_GameName = "Waiting";
    setup.m_Game.m_Settings.m_MaxPlayers = 2;
    setup.m_Game.m_Settings.m_SystemCount = 30;
    if (!host.StartHost(setup, &launchRandom))
        return 2;
    const uint16_t port = host.m_Network.GetHostPort();
    if (write(portFd, &port, sizeof(port)) != static_cast<ssize_t>(sizeof(port)))
        return 3;
    StrategyNetworkServer& server = *host.m_pServer;
    auto joined = [&] {
        if (server.GetClients().size() != 2)
            return false;
        for (NetClientRecord* record : server.GetClients())
            if (server.GetSlotList()->FindSlotByOwner(record->m_ID) == -1)
                return false;
        return server.ReadyToLaunch();
    };
    if (!host.PumpUntil(joined, 60.0))
        return 4;
    server.LaunchGame();
    if (!host.PumpUntil([&] { return qvtest::Readable(stopFd); }, 120.0))
        return 5;
    return host.IsPlaying() && host.Game()->GetCurrentTurn() == 1 ? 0 : 6;
}

} // namespace

// The joining machine ends its turn at once; the host's person keeps the
// turn open. Over five seconds of waiting the joining machine's process (its
// frames, its network thread) uses under a fiftieth of a core, and it is
// still in the game, on the same turn, when the wait ends.
TEST(HeadlessMachineWaiting, AMachineWaitingForAnothersTurnSleeps)
{
    // The bound is for the plain build: a sanitizer's checks make
    // every wake several times dearer.
    if (qvtest::kSanitized)
        GTEST_SKIP() << "CPU time is measured in the plain build only";
    qvtest::ScopedTempDir dir;
    FileSystem::Shutdown();
    FileSystem::Initialise({dir.Path().string(), qvtest::DataDir().string()});
    static GameDefinitions s_Definitions;
    ASSERT_TRUE(LoadWholeGameDefinitions(s_Definitions));
    ASSERT_TRUE(InitTimers());

    int portPipe[2];
    int stopPipe[2];
    ASSERT_EQ(pipe(portPipe), 0);
    ASSERT_EQ(pipe(stopPipe), 0);
    fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        close(portPipe[0]);
        close(stopPipe[1]);
        _exit(RunHostThatKeepsItsTurn(portPipe[1], stopPipe[0]));
    }
    close(portPipe[1]);
    close(stopPipe[0]);
    auto stopHost = [&] {
        const char stop = 's';
        [[maybe_unused]] ssize_t written = write(stopPipe[1], &stop, 1);
        int status = 0;
        waitpid(child, &status, 0);
        close(stopPipe[1]);
        close(portPipe[0]);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };

    uint16_t port = 0;
    {
        HeadlessMachine joiner(false);
        ASSERT_TRUE(qvtest::ReadWithin(portPipe[0], &port, sizeof(port), 60.0));
        ASSERT_TRUE(joiner.Join(port));
        ASSERT_TRUE(joiner.PumpUntil(
            [&] { return joiner.IsPlaying() && joiner.Client() && joiner.Client()->HasEndedTurn(); }, 60.0));
        const int32_t turn = joiner.Game()->GetCurrentTurn();
        // The end of the turn reaches the host, and the host's answers come back.
        joiner.PumpUntil([] { return false; }, 1.0);

        const double before = ProcessCpuSeconds();
        EXPECT_FALSE(joiner.PumpUntil([] { return false; }, 5.0));
        const double used = ProcessCpuSeconds() - before;
        EXPECT_LT(used, 0.1) << "seconds of CPU time while waiting five seconds";
        EXPECT_EQ(joiner.m_Client.GetState(), StrategyNetworkClient::STATE_TURN_OVER);
        EXPECT_EQ(joiner.Game()->GetCurrentTurn(), turn);
        EXPECT_EQ(joiner.m_Network.GetConnectionState(), 1);
    }
    EXPECT_EQ(stopHost(), 0);
    ShutdownTimers();
    FileSystem::Shutdown();
    FileSystem::Initialise({qvtest::DataDir().string()});
}
