// A host and a client in two processes: the test forks before any network
// thread exists; the child joins the parent's game over loopback, exchanges
// notes and shuts down; the parent checks what arrived and the child's exit code.
#include "LockstepTestSupport.h"
#include "NetTestSupport.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

using namespace nettest;

namespace {

// Both processes use this: the child sends so many notes and the parent waits for exactly that
// number.
constexpr int32_t kNotes = 20;

// The child: 0 on success, another code naming the step that failed.
int RunClientProcess(int portPipe)
{
    uint16_t port = 0;
    // Blocks until the parent has written its port. Zero means its server did not start, and a
    // short read means the pipe closed first.
    if (read(portPipe, &port, sizeof(port)) != static_cast<ssize_t>(sizeof(port)) || port == 0)
        return 10;
    NetworkService machine;
    if (!machine.Startup(0.5f, 10.0f, 1024) || !machine.CreateClientSocket())
        return 11;
    StringTriple host;
    host.m_HostName = "127.0.0.1";
    host.m_Port = port;
    if (machine.Connect(host, MakeRequest()) != 0)
        return 12;
    // The second function pumps the machine between checks; nothing else in this process drives
    // the connection while it waits.
    if (!WaitUntil([&] { return machine.GetConnectionState() == 1 && machine.GetStatus() == 0; },
                   [&] { machine.Pump(); }))
        return 13;
    int result = 0;
    {
        // The inner scope destroys the client before the machine is checked for leftovers and shut
        // down.
        RecordingClient client;
        client.SetNetworkService(&machine);
        if (client.Start(1, StringTriple(), MakeRequest()) != 0)
            return 14;
        for (int32_t i = 0; i < kNotes; ++i) {
            TestNote note;
            note.m_Sequence = i;
            note.m_Text = "from the child";
            client.SendToServer(note);
        }
        // The parent replies only after all the notes have arrived, so the child cannot leave
        // while some are still on their way.
        if (!WaitUntil([&] { return client.m_Notes.size() == 1; }, [&] { machine.Pump(); }, 10.0))
            result = 15;
        else if (client.m_Notes[0].m_Text != "all received")
            result = 16;
        client.Shutdown();
    }
    if (machine.GetProxyCount() != 0 || machine.GetClientSocket() != nullptr)
        result = result ? result : 17;
    machine.Shutdown();
    return result;
}

} // namespace

TEST(TwoProcessTest, HostAndClientProcessesExchangeMessagesAndShutDownCleanly)
{
    // Done before the fork so that both processes start with the same registered types.
    RegisterTestMessages();
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    // Text still buffered at the fork would be copied into the child and printed twice.
    fflush(nullptr);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // With its own write end closed, the child's read ends if the parent dies.
        close(fds[1]);
        int code = RunClientProcess(fds[0]);
        fflush(nullptr);
        // Leaves without the exit handlers and static destructors inherited from the parent, and
        // keeps the child from going on into the remaining tests.
        _exit(code);
    }
    close(fds[0]);

    NetworkService machine;
    ASSERT_TRUE(machine.Startup(0.5f, 10.0f, 1024));
    RecordingServer server;
    server.SetNetworkService(&machine);
    bool started = server.Start(SyncServer::MODE_NETWORK, true, -1, 8, MakeRequest());
    // A failed start is sent as port 0 before the test asserts on it, so the child ends with code
    // 10 and does not wait for a host.
    uint16_t port = started ? machine.GetHostPort() : 0;
    ASSERT_EQ(write(fds[1], &port, sizeof(port)), static_cast<ssize_t>(sizeof(port)));
    close(fds[1]);
    ASSERT_TRUE(started);

    bool received = WaitUntil([&] { return server.m_Notes.size() == static_cast<size_t>(kNotes); },
                              [&] { machine.Pump(); }, 15.0);
    EXPECT_TRUE(received);
    if (received) {
        ASSERT_EQ(server.GetClients().size(), 1u);
        EXPECT_EQ(server.m_Notes[0].m_From.substr(0, 2), "2:") << "the child's machine is node 2";
        for (int32_t i = 0; i < kNotes; ++i)
            EXPECT_EQ(server.m_Notes[static_cast<size_t>(i)].m_Sequence, i);
        TestNote reply;
        reply.m_Text = "all received";
        server.SendToAll(reply);
    }
    EXPECT_TRUE(WaitUntil([&] { return server.GetClients().empty(); }, [&] { machine.Pump(); }, 15.0))
        << "the child's client left";

    int status = 0;
    // WNOHANG returns at once while the child still runs, so the parent keeps serving the network
    // until it has gone.
    bool exited =
        WaitUntil([&] { return waitpid(child, &status, WNOHANG) == child; }, [&] { machine.Pump(); }, 15.0);
    // A child that hangs is killed and then waited for, so no process outlives the test.
    if (!exited) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    EXPECT_TRUE(exited);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    server.Shutdown();
    EXPECT_TRUE(machine.Shutdown());
}
