// A lockstep server and two clients, in process and over loopback sockets.
#include "LockstepTestSupport.h"
#include "NetTestSupport.h"

#include "engine/net/BitStream.h"
#include "engine/net/SenderRule.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

using namespace nettest;

namespace {

// Everything runs on the test's own thread: nothing moves between server and clients unless Pump
// is called, which is why the waits take Pump as the step to repeat. In network mode the server
// and c1 share service a, and c2 goes through b.
class LockstepRig {
public:
    explicit LockstepRig(int32_t mode) : m_Mode(mode) {}

    // Returns false at the first step that fails and leaves what was started as it is. The default
    // of -1 is a frame number the runs never reach, so by default no client diverges.
    bool Start(int32_t divergeAtFrame = -1)
    {
        SyncSettings settings;
        settings.m_bSyncChecks = true;
        settings.m_bSyncLogging = true;
        // The server alone is given the settings, and before it starts; the rig sets none on the
        // clients.
        server.SetSyncSettings(settings);
        // Just one client diverges, so c1 stays on the right course and the two have something to
        // disagree about.
        c2.m_DivergeAtFrame = divergeAtFrame;
        StringTriple record;
        if (m_Mode == SyncServer::MODE_LOCAL) {
            if (!server.Start(SyncServer::MODE_LOCAL, true, -1, 8, MakeRequest()))
                return false;
            record = server.GetImplStatus();
        } else {
            if (!a.Startup(0.5f, 10.0f, 1024) || !b.Startup(0.5f, 10.0f, 1024))
                return false;
            server.SetNetworkService(&a);
            c1.SetNetworkService(&a);
            // With a service of its own, c2 reaches the server over the loopback socket, unlike
            // c1.
            c2.SetNetworkService(&b);
            if (!server.Start(SyncServer::MODE_NETWORK, true, -1, 8, MakeRequest()))
                return false;
            record.m_ProxyAddress = server.GetImplStatus().m_ProxyAddress;
            if (!b.CreateClientSocket())
                return false;
            StringTriple host;
            host.m_HostName = "127.0.0.1";
            // Read back from the running host service, which is why the server starts before b
            // connects.
            host.m_Port = a.GetHostPort();
            // A result of 0 from Connect does not yet mean connected, so the state is polled until
            // it is 1. Both ends live in this thread, so the wait has to pump the host as well.
            // Pump also updates c1 and c2, which have not started at this point.
            if (b.Connect(host, MakeRequest()) != 0 ||
                !WaitUntil([&] { return b.GetConnectionState() == 1; }, [&] { Pump(); }))
                return false;
        }
        if (c1.Start(m_Mode, record, MakeRequest()) != 0 || c2.Start(m_Mode, record, MakeRequest()) != 0)
            return false;
        // The server takes clients in during its Update, and the FindClient calls below need both
        // records to exist.
        if (!WaitUntil([&] { return server.GetClients().size() == 2; }, [&] { Pump(); }))
            return false;
        SyncLoadObject load;
        load.m_Name = "Skirmish";
        // The records are looked up by address and not by position in the client list, so c1 is
        // player 0 and c2 is player 1 whichever connected first.
        server.SendLoad(&load, server.FindClient(c1.GetAddressText().c_str()), 0);
        server.SendLoad(&load, server.FindClient(c2.GetAddressText().c_str()), 1);
        // Frames may run once both clients have reported their load; before that a client has no
        // player number to put in its commands.
        return WaitUntil([&] { return server.m_LoadsComplete == 2; }, [&] { Pump(); });
    }

    // One round. The sockets go first, so that what has arrived is there for the updates after
    // them. The server goes before the clients, so an in-process message that a client sends in
    // its Update is handled in the next round.
    void Pump()
    {
        if (m_Mode == SyncServer::MODE_NETWORK) {
            a.Pump();
            b.Pump();
        }
        server.Update();
        c1.Update();
        c2.Update();
    }

    // Each client sends its command for the frame; once both commands are back
    // from the server, each client checks the frame.
    bool RunFrames(int32_t from, int32_t to)
    {
        // Frames run from from up to but not including to. Values differ by player as well as by
        // frame: for frame 2, player 0 sends 14 and player 1 sends 27.
        for (int32_t frame = from; frame < to; ++frame) {
            for (RecordingClient* client : {&c1, &c2}) {
                TestCommand command;
                command.m_Player = client->m_Player;
                command.m_Frame = frame;
                command.m_Value = frame * 7 + client->m_Player * 13;
                client->SendCommand(command);
            }
            // m_Commands counts from the start of the game, not from this call: after frame 29
            // each client has 60. Calls must therefore start at 0 and go on where the last one
            // stopped. RunFrames(10, 20) on a fresh rig would wait for 22 commands when 2 were
            // sent.
            int expected = 2 * (frame + 1);
            if (!WaitUntil([&] { return c1.m_Commands == expected && c2.m_Commands == expected; },
                           [&] { Pump(); }))
                return false;
            // Both clients check the frame after both hold the same commands; checking earlier
            // could compare states built from different input.
            c1.SyncFrame();
            c2.SyncFrame();
        }
        return true;
    }

    // For tests that expect something not to arrive. There is no condition to wait for then, so a
    // fixed number of rounds gives a stray message time to show up.
    void Settle()
    {
        for (int i = 0; i < 30; ++i)
            Pump();
    }

    // The services are declared first and so destroyed last, after the server and clients that
    // were given pointers to them.
    NetworkService a, b;
    RecordingServer server;
    RecordingClient c1, c2;

private:
    int32_t m_Mode;
};

std::vector<std::string> SyncLogFiles()
{
    std::vector<std::string> names;
    std::error_code ec;
    // With the error code a missing SyncLog folder gives an empty list instead of an exception, so
    // "no folder" and "no files" count the same.
    for (const auto& entry : std::filesystem::directory_iterator("SyncLog", ec))
        names.push_back(entry.path().filename().string());
    // A directory is listed in no fixed order; sorting puts player 0's file before player 1's.
    std::sort(names.begin(), names.end());
    return names;
}

class LockstepTest : public ::testing::TestWithParam<int32_t> {
protected:
    void SetUp() override { RegisterTestMessages(); }
    // A fixture member outlives the locals of the test body, so the folder is still there while a
    // rig is being destroyed.
    qvtest::ScopedTempDir m_Dir;
};

} // namespace

TEST_P(LockstepTest, ThreeHundredFramesAgreeAndChecksGoOutEveryThirtyFrames)
{
    LockstepRig rig(GetParam());
    ASSERT_TRUE(rig.Start());
    EXPECT_EQ(rig.c1.m_LoadName, "Skirmish");
    EXPECT_EQ(rig.c1.m_Player, 0);
    EXPECT_EQ(rig.c2.m_Player, 1);

    // Runs frames 0 to 28, one short of a full batch. Frame 29 below completes it, and each client
    // then sends its own, hence two checks.
    ASSERT_TRUE(rig.RunFrames(0, 29));
    rig.Settle();
    EXPECT_TRUE(rig.server.m_Checks.empty()) << "nothing before the 30th frame";
    ASSERT_TRUE(rig.RunFrames(29, 30));
    ASSERT_TRUE(WaitUntil([&] { return rig.server.m_Checks.size() == 2; }, [&] { rig.Pump(); }));
    for (const SyncCheckRecord& check : rig.server.m_Checks) {
        EXPECT_EQ(check.m_FirstFrame, 0);
        EXPECT_EQ(check.m_Interval, 30);
        EXPECT_EQ(check.m_Checksums.size(), 30u) << "frames 0 to 29";
    }
    EXPECT_EQ(rig.server.m_Checks[0].m_Checksums, rig.server.m_Checks[1].m_Checksums);

    ASSERT_TRUE(rig.RunFrames(30, 300));
    // 300 frames make 10 batches of 30 from each of two clients, 20 in all, and the last batch
    // starts at 270.
    ASSERT_TRUE(WaitUntil([&] { return rig.server.m_Checks.size() == 20; }, [&] { rig.Pump(); }));
    // Gives a late sync error time to reach the clients before they are checked for having none.
    rig.Settle();
    EXPECT_EQ(rig.c1.GetSyncErrorFrame(), -1);
    EXPECT_EQ(rig.c2.GetSyncErrorFrame(), -1);
    EXPECT_EQ(rig.c1.m_State, rig.c2.m_State);
    EXPECT_EQ(rig.c1.GetFrame(), 300);
    EXPECT_EQ(rig.server.m_Checks.back().m_FirstFrame, 270);
    EXPECT_FALSE(SyncLogFiles().empty()) << "logging wrote files while the game ran";

    rig.c1.Shutdown();
    rig.c2.Shutdown();
    EXPECT_TRUE(SyncLogFiles().empty()) << "a clean game leaves no sync logs";
}

TEST_P(LockstepTest, DivergenceAtFrameTwelveStopsEveryClientAndKeepsTheLogs)
{
    LockstepRig rig(GetParam());
    ASSERT_TRUE(rig.Start(12));
    LogCapture quiet(0);
    // All 30 frames still run although c2 goes wrong at 12: checksums travel in batches, so the
    // server cannot notice before frame 29 is done, and commands are relayed regardless.
    ASSERT_TRUE(rig.RunFrames(0, 30));
    // Frames 0 to 11 agree, so 12 is the first mismatch in the batch. c1 did nothing wrong but
    // must learn of it too.
    ASSERT_TRUE(
        WaitUntil([&] { return rig.c1.GetSyncErrorFrame() == 12 && rig.c2.GetSyncErrorFrame() == 12; },
                  [&] { rig.Pump(); }));

    // Checking stopped for good: later frames send nothing.
    rig.Settle();
    size_t checks = rig.server.m_Checks.size();
    EXPECT_EQ(checks, 2u);
    // Enough frames for another batch from each client, so an unchanged count shows that checking
    // has stopped. That the run succeeds shows commands are still relayed.
    ASSERT_TRUE(rig.RunFrames(30, 60));
    rig.Settle();
    EXPECT_EQ(rig.server.m_Checks.size(), checks);

    rig.c1.Shutdown();
    rig.c2.Shutdown();
    std::vector<std::string> files = SyncLogFiles();
    // Unlike after a clean game, Shutdown leaves the logs in place, one for each player, so that
    // they can be compared.
    ASSERT_EQ(files.size(), 2u);
    EXPECT_NE(files[0].find("SkirmishP0-A.sync"), std::string::npos) << files[0];
    EXPECT_NE(files[1].find("SkirmishP1-A.sync"), std::string::npos) << files[1];
}

// The game's knowledge of who runs which player, faked: each record to a player.
class FakeResolver : public IMessageSenderResolver {
public:
    bool RunsPlayer(const NetClientRecord& client, int32_t player) const override
    {
        // Looked up by the record's address, not its contents, so the map must be filled with the
        // server's own records. A record that is not in it runs no player.
        auto found = m_Players.find(&client);
        return found != m_Players.end() && found->second == player;
    }
    bool RunsSlot(const NetClientRecord& client, int32_t slot) const override { return false; }
    std::map<const NetClientRecord*, int32_t> m_Players;
};

TEST_P(LockstepTest, AClientThatClaimsTheHostsRoleIsDroppedBeforeAnyHandler)
{
    LockstepRig rig(GetParam());
    ASSERT_TRUE(rig.Start());
    // Starting the rig has already sent messages to the server, so the list is emptied to speak
    // for the forged message alone.
    rig.server.m_Handled.clear();
    LogCapture log(2);
    NMSyncError forged;
    forged.m_Frame = 3;
    rig.c2.SendToServer(forged);
    ASSERT_TRUE(
        WaitUntil([&] { return log.Text().find("SyncServer: NMSyncError from") != std::string::npos; },
                  [&] { rig.Pump(); }));
    EXPECT_NE(log.Text().find(" may only come from the host, dropped."), std::string::npos) << log.Text();
    // The log line shows the message was refused; the extra rounds would bring out an error
    // relayed to the clients all the same, which would show as frame 3 below.
    rig.Settle();
    EXPECT_TRUE(rig.server.m_Handled.empty()) << "no handler saw it";
    EXPECT_EQ(rig.c1.GetSyncErrorFrame(), -1);
    EXPECT_EQ(rig.c2.GetSyncErrorFrame(), -1);
}

TEST_P(LockstepTest, ACommandForAnotherClientsPlayerIsDroppedAndOneForItsOwnIsRelayed)
{
    LockstepRig rig(GetParam());
    ASSERT_TRUE(rig.Start());
    FakeResolver resolver;
    // Filled after Start, because the records exist only once the clients are connected.
    resolver.m_Players[rig.server.FindClient(rig.c1.GetAddressText().c_str())] = 0;
    resolver.m_Players[rig.server.FindClient(rig.c2.GetAddressText().c_str())] = 1;
    LogCapture log(2);
    auto send = [&](RecordingClient& from, int32_t player) {
        // RunFrames sends TestCommand, which the server relays with no resolver set. This type is
        // tied to its player's owner and needs one.
        TestOwnedCommand command;
        command.m_Player = player;
        command.m_Value = 5;
        from.SendCommand(command);
    };

    send(rig.c1, 0);
    rig.Settle();
    EXPECT_EQ(rig.c2.m_Commands, 0) << "without a resolver nobody owns a player";

    rig.server.SetSenderResolver(&resolver);
    // The command for the other player goes first. Once the second has come back, the first has
    // had its turn, and a count of 1 means it was dropped.
    send(rig.c1, 1);
    send(rig.c1, 0);
    ASSERT_TRUE(WaitUntil([&] { return rig.c2.m_Commands == 1; }, [&] { rig.Pump(); }));
    rig.Settle();
    EXPECT_EQ(rig.c1.m_Commands, 1) << "only the command for its own player came back";
    EXPECT_NE(log.Text().find("SyncServer: TestOwnedCommand from"), std::string::npos);
    EXPECT_NE(log.Text().find("may only come from the player's owner, dropped."), std::string::npos);
    // resolver is declared after rig and so destroyed before it; the server must not keep the
    // pointer beyond that.
    rig.server.SetSenderResolver(nullptr);
}

// Runs every LockstepTest once for each transport, with the transport's name in place of a bare
// index.
INSTANTIATE_TEST_SUITE_P(Transports, LockstepTest,
                         ::testing::Values(SyncServer::MODE_LOCAL, SyncServer::MODE_NETWORK),
                         [](const ::testing::TestParamInfo<int32_t>& info) {
                             return info.param == SyncServer::MODE_LOCAL ? std::string("InProcess")
                                                                         : std::string("Loopback");
                         });

TEST(LockstepRules, HistorySlotsAreReplacedAfterAFullTurnAndComparedWithin)
{
    RegisterTestMessages();
    RecordingServer server;
    ASSERT_TRUE(server.Start(SyncServer::MODE_LOCAL, true, -1, 8, MakeRequest()));
    auto batch = [](int32_t first, std::vector<uint32_t> sums) {
        SyncCheckRecord record;
        record.m_FirstFrame = first;
        // The size is taken before sums is moved from on the next line.
        record.m_Interval = static_cast<int32_t>(sums.size());
        record.m_Checksums = std::move(sums);
        return record;
    };
    EXPECT_EQ(server.CompareChecksums(batch(5, {1, 2, 3})), -1) << "the first report is the reference";
    // Frame 5 agrees with 1, frame 6 has 9 against 2 and frame 7 has 8 against 3. Of the two
    // mismatches the earlier is returned.
    EXPECT_EQ(server.CompareChecksums(batch(5, {1, 9, 8})), 6) << "the first mismatch of the batch";
    // Had the slot still counted as frame 5's, the 4 would have been compared with the 1 stored
    // there and reported as a mismatch.
    EXPECT_EQ(server.CompareChecksums(batch(155, {4})), -1) << "frame 155 takes frame 5's slot";
    EXPECT_EQ(server.CompareChecksums(batch(155, {5})), 155);
    server.Shutdown();
}

TEST(LockstepRules, SyncChecksOutsideTheFramesRunAreRefused)
{
    RegisterTestMessages();
    RecordingServer server;
    ASSERT_TRUE(server.Start(SyncServer::MODE_LOCAL, true, -1, 8, MakeRequest()));
    auto batch = [](int32_t first, size_t count, uint32_t sum) {
        SyncCheckRecord record;
        record.m_FirstFrame = first;
        record.m_Interval = static_cast<int32_t>(count);
        record.m_Checksums.assign(count, sum);
        return record;
    };
    LogCapture log(2);
    // Near the top of the frame numbers a batch would run past INT32_MAX.
    EXPECT_EQ(server.CompareChecksums(batch(INT32_MAX - 1, 30, 1)), -1);
    // The last frame is 2147483646 + 29 = 2147483675, beyond INT32_MAX, so the sum needs more than
    // 32 signed bits to come out right in the text.
    EXPECT_NE(log.Text().find("frames 2147483646 to 2147483675 lies outside the frames run"),
              std::string::npos)
        << log.Text();
    // A refused batch returns -1, just as an agreeing one does, so the log line is what tells them
    // apart.
    EXPECT_EQ(server.CompareChecksums(batch(-3, 1, 7)), -1) << "no slot for a negative frame";
    EXPECT_NE(log.Text().find("frames -3 to -3 lies outside"), std::string::npos);

    // From here frames 0 to 199 count as run. 180 + 29 = 209 passes the end and the batch is
    // refused whole, whereas 170 + 29 = 199 just fits.
    server.SetLastFrame(199);
    EXPECT_EQ(server.CompareChecksums(batch(180, 30, 1)), -1) << "frames the game has not run yet";
    EXPECT_NE(log.Text().find("frames 180 to 209 lies outside the frames run (0 to 199)"), std::string::npos);
    // This also shows that the refused batch stored nothing: had its sums of 1 been kept for
    // frames 180 to 199, the 2s here would differ and return 180.
    EXPECT_EQ(server.CompareChecksums(batch(170, 30, 2)), -1) << "within: the reference";
    EXPECT_EQ(server.CompareChecksums(batch(170, 30, 3)), 170) << "and compared";
    server.Shutdown();
}

TEST(LockstepRules, CommandOfAnUnregisteredTypeIsDroppedOnBothSides)
{
    RegisterTestMessages();
    RecordingServer server;
    RecordingClient client;
    ASSERT_TRUE(server.Start(SyncServer::MODE_LOCAL, true, -1, 8, MakeRequest()));
    ASSERT_EQ(client.Start(0, server.GetImplStatus(), MakeRequest()), 0);
    server.Update();
    ASSERT_EQ(server.GetClients().size(), 1u);

    BitStream bytes;
    // Written by hand as the outer message's type, the command's type and a few bytes of content,
    // then given straight to ReadMessage on both sides.
    bytes.WriteInt(nullptr, NMCommand::s_Type.m_TypeID);
    bytes.WriteInt(nullptr, 250); // no such command class
    bytes.WriteInt(nullptr, 1234);
    LogCapture log(2);
    BitStream atServer(static_cast<const void*>(bytes.GetData()), bytes.GetSize());
    server.ReadMessage(server.GetClients()[0], atServer);
    // A second stream over the same bytes, since the server's read has used up the first.
    BitStream atClient(static_cast<const void*>(bytes.GetData()), bytes.GetSize());
    client.ReadMessage(atClient);
    for (int i = 0; i < 3; ++i) {
        server.Update();
        client.Update();
    }
    EXPECT_EQ(client.m_Commands, 0) << "nothing relayed, nothing applied";
    EXPECT_NE(log.Text().find("SyncServer: NMCommand with unknown command type 250"), std::string::npos);
    EXPECT_NE(log.Text().find("SyncClient: NMCommand with unknown command type 250"), std::string::npos);
    client.Shutdown();
    server.Shutdown();
}

TEST(LockstepRules, ACommandInsideACommandReadsAsNoCommand)
{
    RegisterTestMessages();
    // Deep nesting would recurse once per four bytes of a peer's message.
    BitStream bytes;
    for (int i = 0; i < 1000; ++i)
        bytes.WriteInt(nullptr, NMCommand::s_Type.m_TypeID);
    // The innermost message is a complete one, so a reader that followed the nesting to its end
    // would come back with a command instead of null.
    bytes.WriteInt(nullptr, NMSyncError::s_Type.m_TypeID);
    bytes.WriteInt(nullptr, 12);
    LogCapture log(2);
    BitStream in(static_cast<const void*>(bytes.GetData()), bytes.GetSize());
    NetMessagePtr message = ReadNetMessage(in);
    // The outer message is still returned; just its command is null, so whoever handles an
    // NMCommand has to check GetCommand first.
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(static_cast<NMCommand*>(message.get())->GetCommand(), nullptr);
    EXPECT_NE(log.Text().find("NMCommand: a command wraps another NMCommand, dropped."), std::string::npos);
}

TEST(LockstepRules, SyncLogNameFromTheServerStaysInsideSyncLog)
{
    RegisterTestMessages();
    qvtest::ScopedTempDir dir;
    RecordingServer server;
    RecordingClient client;
    ASSERT_TRUE(server.Start(SyncServer::MODE_LOCAL, true, -1, 8, MakeRequest()));
    ASSERT_EQ(client.Start(0, server.GetImplStatus(), MakeRequest()), 0);

    NMLoad load;
    SyncLoadObject game;
    load.m_pLoadObject = &game;
    load.m_Settings.m_bSyncChecks = true;
    load.m_Settings.m_bSyncLogging = true;
    load.m_Settings.m_LogName = "../../escape";
    {
        LogCapture quiet(0);
        // The load is handed to the client directly, so the log name arrives exactly as written
        // above, with no server choosing it.
        EXPECT_TRUE(client.OnMessage(&load));
        client.SyncFrame();
    }
    client.SetDeleteLogsAtShutdown(false); // a load turns deleting back on
    EXPECT_EQ(client.GetSyncLog()->GetPathA(), "SyncLog/escape-A.sync");
    // Without the setting above, Shutdown would delete the log of this clean run, and the file
    // looked for next would be gone.
    client.Shutdown();
    EXPECT_TRUE(std::filesystem::exists("SyncLog/escape-A.sync"));
    EXPECT_FALSE(std::filesystem::exists(dir.Path().parent_path().parent_path() / "escape-A.sync"));
    server.Shutdown();
}
