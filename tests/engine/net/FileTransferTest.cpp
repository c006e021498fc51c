/*
 * Tests FileSender and FileReceiver, from hand-made messages up to a 4 MB file between a real
 * lockstep server and client. A transfer runs notify, send reply, numbered chunks with a reply to
 * each, done, done reply; the sender only moves on when Update is called and replies are fed to
 * its OnMessage. Loop plays this through two in-memory queues, so a test can stop between any two
 * steps and look at both ends. The last two tests swap the queues for server and client classes
 * that route messages to the same two objects. Received files go to paths relative to the current
 * directory, so the tests depend on which directory is current at each delivery.
 */
#include "engine/net/FileTransfer.h"

#include "LockstepTestSupport.h"
#include "NetTestSupport.h"

#include "engine/net/BitStream.h"
#include "engine/net/FileTransferMessages.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Runs again for each Loop and in several tests of the same process, so RegisterTestMessages must
// tolerate repeated calls. Without the registration, ReadNetMessage could not turn a type id back
// into an object.
void RegisterOnce()
{
    nettest::RegisterTestMessages();
}

// Sends a message the way the wire does: written with its type id into a bit
// stream and read back into a new object through the registry.
NetMessagePtr OverTheWire(NetMessage& message)
{
    BitStream out;
    WriteNetMessage(out, message);
    BitStream in(static_cast<const void*>(out.GetData()), out.GetSize());
    return ReadNetMessage(in);
}

// Test content that shows up misplaced data. The i * 7 part alone repeats every 256 bytes, so all
// 4096-byte chunks would look alike; the i / 251 part shifts it. Byte 0 is 0, byte 4096 is 16 and
// byte 8192 is 32, so swapped or repeated chunks change the content.
std::string Pattern(size_t size)
{
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    return bytes;
}

uint32_t Crc(const std::string& bytes)
{
    // The inner call with Z_NULL gives zlib's starting value for a checksum. zlib returns an
    // unsigned long, which is 64 bits wide on some platforms, hence the narrowing to the 32 bits
    // that FNMDone carries.
    return static_cast<uint32_t>(crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(bytes.data()),
                                       static_cast<uInt>(bytes.size())));
}

// One server-side sender and one client-side receiver joined by two queues; the
// client starts its receiver when a notify arrives, as the game's client does.
struct Loop {
    FileSender sender;
    // Held by pointer so that a test can destroy the receiver in the middle of a transfer while
    // the sender and the queues live on.
    std::unique_ptr<FileReceiver> receiver = std::make_unique<FileReceiver>();
    std::deque<NetMessagePtr> toClient;
    std::deque<NetMessagePtr> toServer;
    // Byte counts of the chunks in the order they are delivered, not sent; chunks still waiting in
    // toClient are not in here.
    std::vector<int32_t> chunkSizes;
    // Type names of the sender's messages only, noted at sending time. The receiver's replies are
    // not recorded.
    std::vector<std::string> sentTypes;
    // Optional hook that may change a chunk just before the receiver gets it. It works on the copy
    // read back from the wire, so the sender's own data and checksum stay right. Left empty,
    // chunks pass unchanged.
    std::function<void(FNMChunk&)> tamper;

    Loop() { RegisterOnce(); }

    // The returned function keeps a pointer to this Loop, so the Loop must stay at its address and
    // outlive every use of the function. Each message is copied through the wire format at once,
    // because the sender still owns the one it passes in.
    FileTransferSend ToClient()
    {
        return [this](NetMessage& m) {
            sentTypes.push_back(m.GetType().m_pName);
            toClient.push_back(OverTheWire(m));
        };
    }
    FileTransferSend ToServer()
    {
        return [this](NetMessage& m) { toServer.push_back(OverTheWire(m)); };
    }

    // Empties the queue, including messages added while it runs. The replies this causes only pile
    // up in toServer, so the sender sees nothing until DeliverToServer is called.
    void DeliverToClient()
    {
        while (!toClient.empty()) {
            NetMessagePtr m = std::move(toClient.front());
            toClient.pop_front();
            // ReadNetMessage gives null for a message it cannot read. The assertion ends only this
            // function, not the test that called it.
            ASSERT_TRUE(m);
            if (auto* notify = dynamic_cast<FNMSendNotify*>(m.get())) {
                // A notify goes to Start and not to OnMessage, since it is what gives the receiver
                // the name and id that later messages are matched against.
                receiver->Start(ToServer(), *notify);
                continue;
            }
            if (auto* chunk = dynamic_cast<FNMChunk*>(m.get())) {
                chunkSizes.push_back(chunk->m_ByteCount);
                if (tamper)
                    tamper(*chunk);
            }
            // In a Loop each message after the notify belongs to the current transfer, so a
            // refusal here is an error. Tests of foreign messages call OnMessage directly instead.
            EXPECT_TRUE(receiver->OnMessage(*m));
        }
    }
    void DeliverToServer()
    {
        while (!toServer.empty()) {
            NetMessagePtr m = std::move(toServer.front());
            toServer.pop_front();
            ASSERT_TRUE(m);
            EXPECT_TRUE(sender.OnMessage(*m));
        }
    }
    // Runs frames until both queues are quiet and the sender has finished.
    void Run()
    {
        // Can also pick up a transfer that a test has already driven part of the way. The frame
        // limit turns a stalled exchange into a test failure instead of an endless loop.
        for (int frame = 0; frame < 1000; ++frame) {
            sender.Update();
            DeliverToClient();
            DeliverToServer();
            // The state alone is not enough: messages may still be queued when the sender
            // finishes, and the receiver's final state is checked right after Run.
            if (sender.GetState() != FileSender::STATE_SENDING && toClient.empty() && toServer.empty())
                return;
        }
        ADD_FAILURE() << "transfer did not finish";
    }
};

} // namespace

TEST(FileTransferTest, FilesGoInChunksAndArriveWhole)
{
    struct Case {
        size_t size;
        std::vector<int32_t> chunks;
    };
    // A chunk shorter than 4096 bytes ends the file. 10000 bytes split into 4096 + 4096 + 1808,
    // and 4095 fit in one short chunk. 8192 bytes fill two chunks exactly, so an empty third one
    // has to follow, and an empty file is sent as a single empty chunk.
    const Case cases[] = {
        {10000, {4096, 4096, 1808}},
        {8192, {4096, 4096, 0}},
        {0, {0}},
        {4095, {4095}},
    };
    for (const Case& c : cases) {
        qvtest::ScopedTempDir dir;
        fs::create_directories("outbox");
        std::string content = Pattern(c.size);
        qvtest::WriteFile("outbox/data.bin", content);
        Loop loop;
        nettest::LogCapture log;
        loop.sender.Start(loop.ToClient(), "Player2", "outbox/data.bin");
        loop.Run();
        std::string text = log.Text();
        EXPECT_EQ(loop.chunkSizes, c.chunks) << c.size;
        EXPECT_EQ(loop.sentTypes.back(), "FNMDone") << c.size;
        EXPECT_EQ(loop.sender.GetState(), FileSender::STATE_SENT) << c.size;
        EXPECT_EQ(loop.receiver->GetState(), FileReceiver::STATE_RECEIVED) << c.size;
        // The sender's folder is dropped: outbox/data.bin arrives as Downloads/data.bin. Data is
        // gathered under the .tmp name, which must be gone once the transfer succeeds.
        EXPECT_EQ(loop.receiver->GetPath(), "Downloads/data.bin");
        EXPECT_EQ(qvtest::ReadFile("Downloads/data.bin"), content) << c.size;
        EXPECT_FALSE(fs::exists("Downloads/data.bin.tmp"));
        EXPECT_NE(text.find("FileTransfer: outbox/data.bin successfully sent to Player2."), std::string::npos)
            << text;
    }
}

TEST(FileTransferTest, SenderKeepsAWindowOfChunksInFlightAndReportsProgress)
{
    qvtest::ScopedTempDir dir;
    const int32_t window = FileSender::kChunksInFlight;
    // Ten full chunks more than the window plus a rest of 100 bytes, so the window must fill,
    // slide and end on a short chunk.
    const size_t size = static_cast<size_t>(kFileChunkSize) * (window + 10) + 100;
    qvtest::WriteFile("big.bin", Pattern(size));
    Loop loop;
    nettest::LogCapture log;
    loop.sender.Start(loop.ToClient(), "Player2", "big.bin");
    EXPECT_EQ(loop.sender.GetStep(), FileSender::STEP_WAIT_SEND_REPLY);
    loop.sender.Update(); // nothing before the receiver answers
    // The one message is the notify that Start sent.
    EXPECT_EQ(loop.toClient.size(), 1u);
    loop.DeliverToClient();
    loop.DeliverToServer();
    ASSERT_EQ(loop.sender.GetStep(), FileSender::STEP_SEND_CHUNK);

    // The window fills at once, and no further.
    loop.sender.Update();
    EXPECT_EQ(loop.toClient.size(), static_cast<size_t>(window));
    EXPECT_EQ(loop.sender.GetStep(), FileSender::STEP_WAIT_CHUNK_REPLY);
    EXPECT_EQ(loop.sender.GetProgress(), 0.0f) << "nothing acknowledged yet";
    // With the window full and no reply in, another Update must add nothing.
    loop.sender.Update();
    EXPECT_EQ(loop.toClient.size(), static_cast<size_t>(window));

    // Each acknowledgement makes room for one more chunk.
    loop.DeliverToClient();
    ASSERT_EQ(loop.toServer.size(), static_cast<size_t>(window));
    // Replies are fed by hand so that exactly three count. The others stay in toServer, and Run
    // delivers them later.
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(loop.sender.OnMessage(*loop.toServer.front()));
        loop.toServer.pop_front();
    }
    // Progress counts acknowledged chunks at their full size, against the size of the file.
    EXPECT_FLOAT_EQ(loop.sender.GetProgress(), 3.0f * kFileChunkSize / static_cast<float>(size));
    loop.sender.Update();
    EXPECT_EQ(loop.toClient.size(), 3u);
    EXPECT_EQ(loop.sender.GetStep(), FileSender::STEP_WAIT_CHUNK_REPLY);
    loop.Run();
    EXPECT_EQ(loop.receiver->GetState(), FileReceiver::STATE_RECEIVED);
    EXPECT_EQ(qvtest::ReadFile("Downloads/big.bin"), Pattern(size));
    // The last chunk holds 100 bytes but counts as 4096. With window + 11 chunks acknowledged, the
    // sum is 3996 bytes more than the file, so anything that shows this value must cope with more
    // than 1.
    EXPECT_GT(loop.sender.GetProgress(), 1.0f) << "can pass 1 at the end";
}

TEST(FileTransferTest, CorruptedChunkFailsBothEndsAndLeavesNoFile)
{
    qvtest::ScopedTempDir dir;
    qvtest::WriteFile("save.bin", Pattern(5000));
    std::string logged;
    {
        Loop loop;
        // 5000 bytes make two chunks, numbered from 1, of 4096 and 904 bytes. Flipping one bit in
        // the second keeps every length right, so only the checksum over the whole file can reveal
        // it.
        loop.tamper = [](FNMChunk& chunk) {
            if (chunk.m_ChunkIndex == 2)
                chunk.m_Bytes[10] ^= 0x40;
        };
        nettest::LogCapture log;
        loop.sender.Start(loop.ToClient(), "Player2", "save.bin");
        loop.Run();
        // Copied out because the capture ends with this block, while the text is checked after it.
        logged = log.Text();
        EXPECT_EQ(loop.receiver->GetState(), FileReceiver::STATE_FAILED);
        EXPECT_EQ(loop.receiver->GetError(), "CRC check failed for save.bin.\n");
        EXPECT_EQ(loop.sender.GetState(), FileSender::STATE_FAILED);
        EXPECT_EQ(loop.sender.GetError(), "CRC check failed for save.bin.\n");
        EXPECT_FALSE(fs::exists("Downloads/save.bin"));
        EXPECT_TRUE(fs::exists("Downloads/save.bin.tmp")) << "kept until the receiver is reset";
        // Reset removes the partial file and clears the transfer id to -1, so the receiver matches
        // no transfer until the next Start.
        loop.receiver->Reset();
        EXPECT_FALSE(fs::exists("Downloads/save.bin.tmp"));
        EXPECT_EQ(loop.receiver->GetState(), FileReceiver::STATE_IDLE);
        EXPECT_EQ(loop.receiver->GetTransferID(), -1);
    }
    EXPECT_NE(logged.find("FileReceiver: CRC check failed for save.bin."), std::string::npos) << logged;
    EXPECT_NE(logged.find("FileSender: CRC check failed for save.bin."), std::string::npos) << logged;

    // A receiver dropped in the middle of a transfer removes its partial file too.
    {
        Loop loop;
        nettest::LogCapture quiet;
        loop.sender.Start(loop.ToClient(), "Player2", "save.bin");
        loop.DeliverToClient();
        loop.DeliverToServer();
        // Both chunks of the 5000 bytes go out here and the receiver writes them, but their
        // replies are never delivered. The sender therefore cannot finish, and the data is still
        // under the .tmp name.
        loop.sender.Update();
        loop.DeliverToClient();
        EXPECT_TRUE(fs::exists("Downloads/save.bin.tmp"));
        loop.receiver.reset();
    }
    EXPECT_FALSE(fs::exists("Downloads/save.bin.tmp"));
}

// A message counts only if its name, its id and its kind all fit. Each one below breaks a single
// condition: first the id, then the name, then the id on the receiver's side, then the kind.
// OnMessage returns false so that the caller can offer the message to someone else.
TEST(FileTransferTest, StaleAndForeignMessagesAreIgnored)
{
    qvtest::ScopedTempDir dir;
    qvtest::WriteFile("f.bin", Pattern(100));
    Loop loop;
    nettest::LogCapture log;
    loop.sender.Start(loop.ToClient(), "Player2", "f.bin");
    loop.DeliverToClient();
    loop.DeliverToServer();
    int32_t id = loop.sender.GetTransferID();
    FNMChunkReply stale("f.bin", id + 1);
    EXPECT_FALSE(loop.sender.OnMessage(stale));
    FNMDoneReply otherFile("g.bin", id);
    EXPECT_FALSE(loop.sender.OnMessage(otherFile));
    // Neither the step nor the state may move on a refused message, or a stray reply could advance
    // or end the wrong transfer.
    EXPECT_EQ(loop.sender.GetStep(), FileSender::STEP_SEND_CHUNK);
    EXPECT_EQ(loop.sender.GetState(), FileSender::STATE_SENDING);
    FNMChunk foreignChunk("f.bin", id + 1, 1, "xyz", 3);
    EXPECT_FALSE(loop.receiver->OnMessage(foreignChunk));
    FNMSendNotify notRelevant("f.bin", id, 1);
    EXPECT_FALSE(loop.sender.OnMessage(notRelevant)) << "not a reply";
    std::string text = log.Text();
    EXPECT_NE(text.find("FileTransfer: Received message for f.bin(" + std::to_string(id + 1) +
                        "), should be f.bin(" + std::to_string(id) + ")"),
              std::string::npos)
        << text;
    // Finishing normally shows that the refused messages left nothing behind at either end.
    loop.Run();
    EXPECT_EQ(loop.receiver->GetState(), FileReceiver::STATE_RECEIVED);
}

TEST(FileTransferTest, TransfersStartedBackToBackHaveTheirOwnIds)
{
    // One saved game sent to two clients at once; the server hands every
    // reply to both senders, and each must take only its own.
    qvtest::ScopedTempDir dir;
    const std::string content = Pattern(10000);
    qvtest::WriteFile("game.sav", content);
    const fs::path clientDirs[2] = {dir.Path() / "client1", dir.Path() / "client2"};
    for (const fs::path& client : clientDirs)
        fs::create_directories(client);
    Loop loops[2];
    nettest::LogCapture log;
    loops[0].sender.Start(loops[0].ToClient(), "Player2", "game.sav");
    loops[1].sender.Start(loops[1].ToClient(), "Player3", "game.sav");
    // Both transfers carry the same file name, so the id is all that tells their replies apart.
    EXPECT_NE(loops[0].sender.GetTransferID(), loops[1].sender.GetTransferID());

    for (int frame = 0; frame < 100; ++frame) {
        for (int i = 0; i < 2; ++i) {
            // The current directory belongs to the whole process, so it is switched just for the
            // delivery, when the receiver creates and writes its files, and put back at once.
            // Otherwise both receivers would write the same Downloads/game.sav.
            loops[i].sender.Update();
            // Each client writes in its own folder.
            fs::current_path(clientDirs[i]);
            loops[i].DeliverToClient();
            fs::current_path(dir.Path());
        }
        for (Loop& from : loops) {
            while (!from.toServer.empty()) {
                NetMessagePtr reply = std::move(from.toServer.front());
                from.toServer.pop_front();
                ASSERT_TRUE(reply);
                int takenBy = 0;
                // The reply is offered to both senders even after one has taken it. Stopping at
                // the first would hide a reply that both accept.
                for (Loop& to : loops)
                    takenBy += to.sender.OnMessage(*reply) ? 1 : 0;
                EXPECT_EQ(takenBy, 1) << reply->GetType().m_pName;
            }
        }
    }
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(loops[i].sender.GetState(), FileSender::STATE_SENT) << i;
        EXPECT_EQ(loops[i].receiver->GetState(), FileReceiver::STATE_RECEIVED) << i;
        EXPECT_EQ(qvtest::ReadFile((clientDirs[i] / "Downloads" / "game.sav").string()), content) << i;
    }
}

// Start itself reports the failure through state, step and error. No notify goes out, so the other
// side never learns of a transfer that cannot happen.
TEST(FileTransferTest, MissingSourceFailsAtOnceWithoutMessages)
{
    qvtest::ScopedTempDir dir;
    Loop loop;
    nettest::LogCapture log;
    loop.sender.Start(loop.ToClient(), "Player2", "nothere.bin");
    EXPECT_EQ(loop.sender.GetState(), FileSender::STATE_FAILED);
    EXPECT_EQ(loop.sender.GetStep(), FileSender::STEP_FINISHED);
    EXPECT_EQ(loop.sender.GetError(), "FileTransfer: Cannont open nothere.bin to send to Player2.\n");
    EXPECT_TRUE(loop.toClient.empty());
    EXPECT_NE(log.Text().find("FileSender: FileTransfer: Cannont open nothere.bin"), std::string::npos);
}

TEST(FileTransferTest, ReceivedNamesStayInsideTheirFolder)
{
    struct Case {
        const char* name;
        const char* path; // null: refused
    };
    // Both kinds of slash separate folders. A name keeps its folder only if that is SavedGames,
    // Temp or Downloads, matched in any letter case and written in the standard one; a leading ./
    // is skipped. Any other name is cut to its last part and put in Downloads. A .. costs the name
    // its folder even next to a known one, so Temp/../../x becomes Downloads/x. Names with no
    // usable last part are refused.
    const Case cases[] = {
        {"../../x", "Downloads/x"},
        {"/etc/passwd", "Downloads/passwd"},
        {"..\\..\\boot.ini", "Downloads/boot.ini"},
        {"C:\\Games\\save.sav", "Downloads/save.sav"},
        {"a/b/c.txt", "Downloads/c.txt"},
        {"plain.sav", "Downloads/plain.sav"},
        {"SavedGames/Rejoin.sav", "SavedGames/Rejoin.sav"},
        {"SavedGames\\Rejoin.sav", "SavedGames/Rejoin.sav"},
        {"./Temp/map.dat", "Temp/map.dat"},
        {"temp\\t.dat", "Temp/t.dat"},
        {"SAVEDGAMES/x", "SavedGames/x"},
        {"downloads/d.bin", "Downloads/d.bin"},
        {"../SavedGames/x.sav", "Downloads/x.sav"},
        {"Temp/../../x", "Downloads/x"},
        {"..", nullptr},
        {"", nullptr},
        {"./", nullptr},
    };
    for (const Case& c : cases) {
        // For refused names only the return value is checked, so callers should not rely on what
        // path holds then.
        std::string path = "unchanged";
        bool made = MakeDownloadPath(c.name, path);
        EXPECT_EQ(made, c.path != nullptr) << c.name;
        if (c.path) {
            EXPECT_EQ(path, c.path) << c.name;
        }
    }

    // End to end: a hostile name lands in the download folder; an unusable one
    // is refused and the sender told.
    qvtest::ScopedTempDir outer;
    fs::create_directories("a/b");
    // Two levels down, ../../x would point at x directly in the outer folder. An escape would thus
    // land where the checks below can see it.
    fs::current_path("a/b");
    RegisterOnce();
    std::vector<std::string> replies;
    auto send = [&replies](NetMessage& m) { replies.push_back(m.GetType().m_pName); };
    nettest::LogCapture log;
    FileReceiver receiver;
    receiver.Start(send, FNMSendNotify("../../x", 77, 3));
    EXPECT_EQ(receiver.GetState(), FileReceiver::STATE_RECEIVING);
    EXPECT_TRUE(receiver.OnMessage(FNMChunk("../../x", 77, 1, "abc", 3)));
    // The done message repeats the name exactly as announced, not the cleaned local path, because
    // messages are matched by the name on the wire. Its checksum and size must fit the three bytes
    // received.
    EXPECT_TRUE(receiver.OnMessage(FNMDone("../../x", 77, Crc("abc"), 3)));
    EXPECT_EQ(receiver.GetState(), FileReceiver::STATE_RECEIVED);
    EXPECT_EQ(qvtest::ReadFile("Downloads/x"), "abc");
    EXPECT_FALSE(fs::exists(outer.Path() / "x"));
    EXPECT_FALSE(fs::exists(outer.Path() / "x.tmp"));
    EXPECT_EQ(replies, (std::vector<std::string>{"FNMSendReply", "FNMChunkReply", "FNMDoneReply"}));

    replies.clear();
    FileReceiver refused;
    refused.Start(send, FNMSendNotify("..", 78, 3));
    EXPECT_EQ(refused.GetState(), FileReceiver::STATE_FAILED);
    // The error is the only answer: no send reply goes out, so the sender never starts on the
    // chunks.
    EXPECT_EQ(replies, std::vector<std::string>{"FNMError"});
    // Leaves the nested folder before outer is destroyed; Windows, for one, will not remove a
    // directory that is still current.
    fs::current_path(outer.Path());
}

TEST(FileTransferTest, ChunksAreBoundedByTheChunkSizeAndTheAnnouncedSize)
{
    qvtest::ScopedTempDir dir;
    RegisterOnce();
    nettest::LogCapture log;
    std::vector<std::string> errors;
    auto send = [&errors](NetMessage& m) {
        if (auto* error = dynamic_cast<FNMError*>(&m))
            errors.push_back(error->m_Error);
    };

    // A byte count above the chunk size is not read from the wire.
    BitStream wire;
    FNMChunk header("f", 5, 1, nullptr, 0);
    // The qualified call writes just the base part, name and id. The chunk's index and a huge byte
    // count are then written by hand, which gives a message that FNMChunk's own Save would not
    // produce from real data.
    header.NetStringMessage::Save(wire);
    wire.WriteInt(nullptr, 1);
    wire.WriteInt(nullptr, 0x7FFFFFFF);
    FNMChunk big;
    BitStream in(static_cast<const void*>(wire.GetData()), wire.GetSize());
    big.Load(in);
    EXPECT_FALSE(big.IsValid());
    EXPECT_TRUE(big.m_Bytes.empty());

    FileReceiver receiver;
    receiver.Start(send, FNMSendNotify("f", 5, 4100));
    // Name and id were read before the bad count, so the chunk still belongs to this transfer. It
    // is taken, which is why OnMessage returns true, and it makes the transfer fail with one error
    // to the sender.
    EXPECT_TRUE(receiver.OnMessage(big));
    EXPECT_EQ(receiver.GetState(), FileReceiver::STATE_FAILED);
    ASSERT_EQ(errors.size(), 1u);

    // Chunks that would run past the announced size.
    FileReceiver second;
    second.Start(send, FNMSendNotify("g", 6, 5));
    EXPECT_TRUE(second.OnMessage(FNMChunk("g", 6, 1, "abc", 3)));
    EXPECT_EQ(second.GetState(), FileReceiver::STATE_RECEIVING);
    // Three bytes are in and three more would make 6, over the announced 5. The chunk is refused
    // whole and not cut to the two bytes that would fit, so the partial file still holds just abc.
    EXPECT_TRUE(second.OnMessage(FNMChunk("g", 6, 2, "abc", 3)));
    EXPECT_EQ(second.GetState(), FileReceiver::STATE_FAILED);
    EXPECT_EQ(errors.size(), 2u);
    EXPECT_EQ(qvtest::ReadFile("Downloads/g.tmp"), "abc");
}

TEST(FileTransferTest, MessagesRegisterInOrderAndReadBack)
{
    RegisterOnce();
    const NetMessageType* order[] = {&FNMSendNotify::s_Type, &FNMSendReply::s_Type, &FNMChunk::s_Type,
                                     &FNMChunkReply::s_Type, &FNMDone::s_Type,      &FNMDoneReply::s_Type,
                                     &FNMError::s_Type};
    // Type ids are handed out in registration order and travel on the wire, so both ends must
    // register the same messages in the same order. Inserting or moving one shifts the ids after
    // it.
    for (size_t i = 1; i < 7; ++i)
        EXPECT_EQ(order[i]->m_TypeID, order[0]->m_TypeID + static_cast<int32_t>(i)) << order[i]->m_pName;

    // The checksum has its top bit set, so a signed or narrowed field on the way would change it.
    FNMDone done("SavedGames/a.sav", 1234, 0xCAFEBABE, 10000);
    NetMessagePtr back = OverTheWire(done);
    auto* read = dynamic_cast<FNMDone*>(back.get());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->m_Name, "SavedGames/a.sav");
    EXPECT_EQ(read->m_ID, 1234);
    EXPECT_EQ(read->m_FileCRC, 0xCAFEBABEu);
    EXPECT_EQ(read->m_FileSize, 10000);

    FNMError error("x", 9, "Disk full.\n");
    NetMessagePtr errorBack = OverTheWire(error);
    ASSERT_NE(dynamic_cast<FNMError*>(errorBack.get()), nullptr);
    EXPECT_EQ(dynamic_cast<FNMError*>(errorBack.get())->m_Error, "Disk full.\n");

    // A truncated chunk is dropped by the reader.
    FNMChunk chunk("x", 9, 1, "abcdef", 6);
    BitStream out;
    WriteNetMessage(out, chunk);
    nettest::LogCapture log;
    BitStream cut(static_cast<const void*>(out.GetData()), out.GetSize() - 2);
    EXPECT_EQ(ReadNetMessage(cut), nullptr);

    // Built without a name or id. Saving it must leave a line in the log, so that a forgotten
    // setup does not go unnoticed.
    FNMSendReply blank;
    BitStream sink;
    blank.Save(sink);
    EXPECT_NE(log.Text().find("FNMSendReply has not been properly initialized."), std::string::npos);
}

namespace {

// A server that sends one file to its client, passing the client's messages to
// the sender as a game's server does.
class SendingServer : public nettest::RecordingServer {
public:
    // The sender gets the first look and returns false for whatever is not a reply to its
    // transfer, so normal game traffic still reaches the base class. Update is not forwarded:
    // whoever runs the server must call m_Sender.Update as well.
    bool OnMessage(NetClientRecord* client, NetMessage* message) override
    {
        if (m_Sender.OnMessage(*message))
            return true;
        return RecordingServer::OnMessage(client, message);
    }
    FileSender m_Sender;
};

// A client that starts a receiver on a notify and passes it every message.
class ReceivingClient : public nettest::RecordingClient {
public:
    // The notify is caught first, as it starts the receiver. Replies go out through this client,
    // and messages the receiver does not take fall through to the base class.
    bool OnMessage(NetMessage* message) override
    {
        if (auto* notify = dynamic_cast<FNMSendNotify*>(message)) {
            m_Receiver.Start(this, *notify);
            return true;
        }
        if (m_Receiver.OnMessage(*message))
            return true;
        return RecordingClient::OnMessage(message);
    }
    FileReceiver m_Receiver;
};

} // namespace

// The real lockstep server and client, in process and over loopback sockets: a
// file sent under a hostile name lands in the client's download folder.
TEST(FileTransferTest, LockstepServerSendsToClientInProcessAndOverLoopback)
{
    RegisterOnce();
    for (int32_t mode : {SyncServer::MODE_LOCAL, SyncServer::MODE_NETWORK}) {
        qvtest::ScopedTempDir outer;
        std::string content = Pattern(10000);
        qvtest::WriteFile("x", content);
        fs::create_directories("a/b");
        fs::current_path("a/b");
        {
            nettest::LogCapture quiet(0);
            // Declared before the server and client that point to them, so they are destroyed
            // after them.
            NetworkService hostNet, clientNet;
            SendingServer server;
            ReceivingClient client;
            // Both ends run in this one thread, so nothing moves while a test waits unless
            // WaitUntil keeps calling this. The network services are started only in network mode
            // and so are pumped only there.
            auto pump = [&] {
                if (mode == SyncServer::MODE_NETWORK) {
                    hostNet.Pump();
                    clientNet.Pump();
                }
                server.Update();
                server.m_Sender.Update();
                client.Update();
            };
            StringTriple record;
            if (mode == SyncServer::MODE_LOCAL) {
                ASSERT_TRUE(server.Start(mode, true, -1, 4, nettest::MakeRequest()));
                // In process the client needs the server's whole status record. Over sockets it
                // needs just the proxy address, since the connection itself is made by clientNet.
                record = server.GetImplStatus();
            } else {
                ASSERT_TRUE(hostNet.Startup(0.5f, 10.0f, 1024) && clientNet.Startup(0.5f, 10.0f, 1024));
                server.SetNetworkService(&hostNet);
                client.SetNetworkService(&clientNet);
                ASSERT_TRUE(server.Start(mode, true, -1, 4, nettest::MakeRequest()));
                record.m_ProxyAddress = server.GetImplStatus().m_ProxyAddress;
                ASSERT_TRUE(clientNet.CreateClientSocket());
                StringTriple host;
                host.m_HostName = "127.0.0.1";
                // Read after the server has started, so that the client connects to the port in
                // use and not to a fixed one.
                host.m_Port = hostNet.GetHostPort();
                ASSERT_EQ(clientNet.Connect(host, nettest::MakeRequest()), 0);
                ASSERT_TRUE(nettest::WaitUntil([&] { return clientNet.GetConnectionState() == 1; }, pump));
            }
            ASSERT_EQ(client.Start(mode, record, nettest::MakeRequest()), 0);
            // The next step takes the first client from the list, which is valid only once the
            // server has accepted the join.
            ASSERT_TRUE(nettest::WaitUntil([&] { return server.GetClients().size() == 1; }, pump));

            server.m_Sender.Start(&server, server.GetClients()[0], "Player1", "../../x");
            EXPECT_TRUE(nettest::WaitUntil(
                [&] { return server.m_Sender.GetState() != FileSender::STATE_SENDING; }, pump, 10.0));
            EXPECT_EQ(server.m_Sender.GetState(), FileSender::STATE_SENT) << mode;
            EXPECT_EQ(client.m_Receiver.GetState(), FileReceiver::STATE_RECEIVED) << mode;
            client.Shutdown();
            server.Shutdown();
            if (mode == SyncServer::MODE_NETWORK) {
                clientNet.Shutdown();
                hostNet.Shutdown();
            }
        }
        // Read after the block has closed both ends, while a/b is still the current directory.
        EXPECT_EQ(qvtest::ReadFile("Downloads/x"), content) << mode;
        EXPECT_FALSE(fs::exists(outer.Path() / "x.tmp")) << mode;
        fs::current_path(outer.Path());
    }
}

// A saved game of 4 MB reaches a joining machine over ENet on loopback in
// under two seconds (at least 2 MB a second), counted from the start of the
// transfer; the sender's progress, which the joiner is shown, climbs on the way.
// The plain build takes about a tenth of that. A sanitizer's allocator costs
// the message traffic some eight times as much: there the test checks the
// transfer with a bound it keeps on a loaded machine.
TEST(FileTransferTest, ASavedGameReachesAJoinerOverLoopbackAtTwoMegabytesASecond)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    const double limitSeconds = 15.0;
#else
    const double limitSeconds = 2.0;
#endif
    RegisterOnce();
    qvtest::ScopedTempDir dir;
    // 4194304 bytes, or 1024 full chunks. In two seconds that comes to the two megabytes a second
    // the test asks for.
    const std::string content = Pattern(size_t(4) << 20);
    fs::create_directories("outbox");
    qvtest::WriteFile("outbox/Game.sav", content);
    nettest::LogCapture quiet(0);
    NetworkService hostNet, clientNet;
    SendingServer server;
    ReceivingClient client;
    auto pump = [&] {
        hostNet.Pump();
        clientNet.Pump();
        server.Update();
        server.m_Sender.Update();
        client.Update();
    };
    ASSERT_TRUE(hostNet.Startup(0.5f, 10.0f, 1024) && clientNet.Startup(0.5f, 10.0f, 1024));
    server.SetNetworkService(&hostNet);
    client.SetNetworkService(&clientNet);
    ASSERT_TRUE(server.Start(SyncServer::MODE_NETWORK, true, -1, 4, nettest::MakeRequest()));
    StringTriple record;
    record.m_ProxyAddress = server.GetImplStatus().m_ProxyAddress;
    ASSERT_TRUE(clientNet.CreateClientSocket());
    StringTriple host;
    host.m_HostName = "127.0.0.1";
    host.m_Port = hostNet.GetHostPort();
    ASSERT_EQ(clientNet.Connect(host, nettest::MakeRequest()), 0);
    ASSERT_TRUE(nettest::WaitUntil([&] { return clientNet.GetConnectionState() == 1; }, pump));
    ASSERT_EQ(client.Start(SyncServer::MODE_NETWORK, record, nettest::MakeRequest()), 0);
    ASSERT_TRUE(nettest::WaitUntil([&] { return server.GetClients().size() == 1; }, pump));

    std::vector<float> progress;
    const auto start = std::chrono::steady_clock::now();
    server.m_Sender.Start(&server, server.GetClients()[0], "Player1", "outbox/Game.sav");
    // The condition also samples the progress on each pass. Both states are needed: before the
    // notify arrives the receiver is idle, not receiving, so its state alone would end the wait at
    // once. The 30 second limit lies well above both time bounds, so a slow transfer still
    // completes and is reported with its time.
    const bool ended = nettest::WaitUntil(
        [&] {
            progress.push_back(server.m_Sender.GetProgress());
            return server.m_Sender.GetState() != FileSender::STATE_SENDING &&
                   client.m_Receiver.GetState() != FileReceiver::STATE_RECEIVING;
        },
        pump, 30.0);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Not an assertion, so that the shutdown calls below still run after a timeout.
    EXPECT_TRUE(ended);
    EXPECT_EQ(server.m_Sender.GetState(), FileSender::STATE_SENT);
    EXPECT_EQ(client.m_Receiver.GetState(), FileReceiver::STATE_RECEIVED);
    EXPECT_LT(seconds, limitSeconds) << "4 MB took " << seconds << " s";
    RecordProperty("transfer_seconds", std::to_string(seconds));
    // Equal neighbours are allowed, as many passes see no new reply; only a step backwards fails.
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    // At least one sample must lie strictly between a tenth and nine tenths. A sender that jumped
    // from nothing to finished would pass the order check but fail here.
    const auto between =
        std::count_if(progress.begin(), progress.end(), [](float p) { return p > 0.1f && p < 0.9f; });
    EXPECT_GT(between, 0) << "no progress shown on the way";
    client.Shutdown();
    server.Shutdown();
    clientNet.Shutdown();
    hostNet.Shutdown();
    EXPECT_EQ(qvtest::ReadFile("Downloads/Game.sav"), content);
}
