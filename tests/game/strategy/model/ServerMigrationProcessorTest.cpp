/*
 * Exercises the host's side of a move to a new host, and the dialogs around it, without a network.
 * A recording subclass replaces the sending of events with two parallel lists, so a test lists
 * clients as pending, reports or provokes the end of their transfers and then reads off who was
 * told what. The processor's calls share the pending list, the state and the file's name: a
 * finished, failed or cancelled transfer takes its client off the list, and IsDone weighs that
 * list against the state. The dialog tests press buttons or a key and then let the manager deliver
 * the results.
 */
#include "game/strategy/model/ServerMigrationProcessor.h"

#include "TestSupport.h"
#include "engine/net/FileTransfer.h"
#include "engine/net/FileTransferMessages.h"
#include "engine/net/NetClientRecord.h"
#include "engine/ui/DialogManager.h"
#include "engine/ui/InputEvent.h"
#include "engine/ui/MessageDialog.h"
#include "engine/ui/UIMetrics.h"
#include "game/strategy/model/ChatEventMessages.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <utility>
#include <vector>

namespace {

// Records what the processor would send, and lets a test list clients as
// pending the way the start of a migration does.
class RecordingProcessor : public ServerMigrationProcessor {
public:
    // The flag may be null when a test does not look at it. Otherwise the byte must outlive the
    // processor, which writes through this pointer.
    explicit RecordingProcessor(uint8_t* refreshFlag = nullptr) : ServerMigrationProcessor(refreshFlag) {}
    // Sets the base class's values directly, because no file is read for them here; they exist to
    // be seen going back to zero in Reset.
    void SetFileInfo(uint32_t crc, int32_t size)
    {
        m_FileCRC = crc;
        m_FileSize = size;
    }
    // Brings the processor to where a running migration has it: the client listed with a sender of
    // its own, the state transferring, the file name set. The sender is not started and the named
    // file need not exist, as tests using this alone report the results by hand.
    void AddPending(NetClientRecord* client)
    {
        PendingClient pending;
        pending.m_pClient = client;
        pending.m_pSender = std::make_unique<FileSender>();
        // The entry owns its sender through a unique_ptr, so it has to be moved in. The client is
        // a borrowed pointer into the test's own array.
        m_PendingClients.push_back(std::move(pending));
        m_State = STATE_TRANSFERRING;
        m_FileName = "SavedGames/Rejoin.sav";
    }
    // Pending, with its sender started on the file at path (its messages go nowhere).
    FileSender& AddSending(NetClientRecord* client, const std::string& path)
    {
        AddPending(client);
        // This refers to the sender on the heap, not to the list entry, so it stays valid when the
        // list grows or another client leaves. It ends with its own entry.
        FileSender& sender = *m_PendingClients.back().m_pSender;
        sender.Start([](NetMessage&) {}, "guest", path);
        return sender;
    }
    std::vector<std::pair<NetClientRecord*, int32_t>> m_Sent;
    std::vector<std::string> m_Texts;

protected:
    void SendEvent(NetClientRecord* client, SNMGenericEvent& event) override
    {
        // Kind and text are copied, as the event may not outlive the call; the same index in both
        // lists describes the same event.
        m_Sent.emplace_back(client, event.m_EventKind);
        m_Texts.push_back(event.m_Text);
    }
};

} // namespace

TEST(ServerMigrationProcessorTest, CancelTellsEveryPendingClientInOrder)
{
    NetClientRecord clients[3];
    RecordingProcessor processor;
    EXPECT_EQ(processor.GetState(), ServerMigrationProcessor::STATE_NEW);
    for (NetClientRecord& client : clients)
        processor.AddPending(&client);
    // Cancel empties the list whose clients it has to tell, so the count and order below show that
    // none is skipped on the way.
    processor.Cancel();
    ASSERT_EQ(processor.m_Sent.size(), 3u);
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(processor.m_Sent[i].first, &clients[i]);
        EXPECT_EQ(processor.m_Sent[i].second, SNMGenericEvent::EVENT_MIGRATION_ABORTED);
        // The abort event carries the file's name, which must therefore still be set while the
        // clients are being told.
        EXPECT_EQ(processor.m_Texts[i], "SavedGames/Rejoin.sav");
    }
    EXPECT_TRUE(processor.GetPendingClients().empty());
    EXPECT_EQ(processor.GetState(), ServerMigrationProcessor::STATE_CANCELLED);
}

TEST(ServerMigrationProcessorTest, FinishedTransfersAreReportedOnce)
{
    NetClientRecord clients[3];
    NetClientRecord stranger;
    RecordingProcessor processor;
    for (NetClientRecord& client : clients)
        processor.AddPending(&client);

    // Four reports give two events: the first takes clients[1] off the list, so its repeat finds
    // nobody, and the stranger was never listed.
    processor.TransferFinished(&clients[1], FileSender::STATE_SENT);
    processor.TransferFinished(&clients[1], FileSender::STATE_SENT);
    processor.TransferFinished(&clients[0], FileSender::STATE_FAILED);
    processor.TransferFinished(&stranger, FileSender::STATE_SENT);
    ASSERT_EQ(processor.m_Sent.size(), 2u) << "a second report and a stranger send nothing";
    // The cast makes the pair's second member an int32_t whatever type the constant has, so both
    // sides compare as the same pair type.
    EXPECT_EQ(processor.m_Sent[0],
              std::make_pair(&clients[1], int32_t(SNMGenericEvent::EVENT_MIGRATION_DONE)));
    EXPECT_EQ(processor.m_Sent[1],
              std::make_pair(&clients[0], int32_t(SNMGenericEvent::EVENT_MIGRATION_ERROR)));
    ASSERT_EQ(processor.GetPendingClients().size(), 1u);
    EXPECT_EQ(processor.GetPendingClients()[0].m_pClient, &clients[2]);

    // clients[2] is still pending here, so Destroy has an entry to drop as well as a name to
    // clear.
    processor.Destroy();
    EXPECT_TRUE(processor.GetPendingClients().empty());
    EXPECT_TRUE(processor.GetFileName().empty());
}

// A transfer that fails ends by itself: a sender that cannot read its file
// on the frame's update, one whose client refuses the file when the reply
// arrives. Each client hears of the failure once and leaves the list; a
// running transfer and a reply of someone else's transfer are left alone.
TEST(ServerMigrationProcessorTest, FailedTransfersFinishByThemselves)
{
    qvtest::ScopedTempDir dir;
    std::ofstream("Rejoin.sav") << "a saved game";
    std::ofstream("Other.sav") << "another saved game";
    NetClientRecord clients[3];
    RecordingProcessor processor;
    // Missing.sav is not among the files written above, so this is the sender that fails on the
    // first update.
    processor.AddSending(&clients[0], "Missing.sav");
    FileSender& refused = processor.AddSending(&clients[1], "Rejoin.sav");
    FileSender& running = processor.AddSending(&clients[2], "Other.sav");
    EXPECT_TRUE(processor.IsPending(&clients[0]));

    // The two senders with readable files go on waiting for their clients, so one event goes out
    // and not three.
    processor.Update();
    ASSERT_EQ(processor.m_Sent.size(), 1u);
    EXPECT_EQ(processor.m_Sent[0],
              std::make_pair(&clients[0], int32_t(SNMGenericEvent::EVENT_MIGRATION_ERROR)));
    EXPECT_FALSE(processor.IsPending(&clients[0]));

    // The id is taken while the sender is still listed. Once the refusal is accepted its entry is
    // gone, and the reference must not be used again.
    const FNMError refusal("Rejoin.sav", refused.GetTransferID(), "No room.\n");
    // A reply counts when its client is pending and the id belongs to that client's own transfer.
    // The id here is that of clients[1]: clients[2] is pending under another id and clients[0] has
    // left the list, so both calls return false and send nothing.
    EXPECT_FALSE(processor.OnMessage(&clients[2], refusal)) << "another transfer's reply";
    EXPECT_FALSE(processor.OnMessage(&clients[0], refusal)) << "no longer pending";
    EXPECT_TRUE(processor.OnMessage(&clients[1], refusal));
    ASSERT_EQ(processor.m_Sent.size(), 2u);
    EXPECT_EQ(processor.m_Sent[1],
              std::make_pair(&clients[1], int32_t(SNMGenericEvent::EVENT_MIGRATION_ERROR)));
    EXPECT_FALSE(processor.IsDone());

    // Another frame must not report the two failures again; their entries are gone, so the count
    // stays at two.
    processor.Update();
    EXPECT_EQ(processor.m_Sent.size(), 2u);
    ASSERT_EQ(processor.GetPendingClients().size(), 1u);
    // The sender's address shows that the entry left over is the untouched third transfer and not
    // a restarted one.
    EXPECT_EQ(processor.GetPendingClients()[0].m_pSender.get(), &running);
}

TEST(ServerMigrationProcessorTest, HostDialogConfirmsBeforeAbortingToTheMenu)
{
    DialogManager manager;
    NetClientRecord clients[2];
    RecordingProcessor processor;
    for (NetClientRecord& client : clients)
        processor.AddPending(&client);

    HostMigrationDialog dialog(HostMigrationDialog::VARIANT_HOST, "");
    EXPECT_EQ(dialog.GetPreferredWidth(), 500);
    int32_t menus = 0;
    dialog.SetProcessor(&processor);
    dialog.SetReturnToMenu([&menus] { ++menus; });
    // Centred at the preferred width of 500 in a screen 1200 wide, x is (1200 - 500) / 2 = 350.
    // The height follows the content, so y is checked against the height the dialog took.
    dialog.Place(Rect{0, 0, 1200, 900}, false);
    const Rect& placed = dialog.GetRect();
    EXPECT_EQ(placed.x, 350);
    EXPECT_EQ(placed.y, (900 - placed.height) / 2);
    manager.Register(&dialog);

    // A second press replaces the open confirmation; declining changes nothing.
    dialog.GetCancelButton().OnClick(0, 0, false);
    MessageDialog* first = dialog.GetConfirmation();
    ASSERT_NE(first, nullptr);
    dialog.GetCancelButton().OnClick(0, 0, false);
    ASSERT_NE(dialog.GetConfirmation(), nullptr);
    // The migration dialog and one confirmation make two; three would mean that the replaced
    // confirmation had stayed open.
    EXPECT_EQ(manager.GetOpenCount(), 2u);
    const Rect& confirm = dialog.GetConfirmation()->GetRect();
    EXPECT_EQ(confirm.x, (1200 - confirm.width) / 2) << "centred on the screen";
    EXPECT_TRUE(dialog.GetConfirmation()->HasTwoButtons());
    dialog.GetConfirmation()->Cancel();
    // The answer takes effect when the manager delivers it, so the checks on the confirmation and
    // the menu count have to come after this call.
    manager.DispatchResults();
    EXPECT_EQ(dialog.GetConfirmation(), nullptr);
    EXPECT_EQ(menus, 0);
    EXPECT_TRUE(processor.m_Sent.empty());

    dialog.GetCancelButton().OnClick(0, 0, false);
    // Accepting does both halves: the pending clients get an event each and the menu callback runs
    // once. The count of two also shows that the declined round left the list whole.
    dialog.GetConfirmation()->Accept();
    manager.DispatchResults();
    EXPECT_EQ(menus, 1);
    EXPECT_EQ(processor.m_Sent.size(), 2u);
    EXPECT_EQ(processor.GetState(), ServerMigrationProcessor::STATE_CANCELLED);
}

TEST(MessageDialogTest, SizeFollowsTheTextsAndButtons)
{
    // Ten pixels a character.
    SetTextWidthFunction(
        [](const char*, size_t length, int32_t) { return static_cast<int32_t>(length) * 10; });
    // The outer width of an empty inside is what the frame itself adds, so the checks can add it
    // to a content width by hand.
    const int32_t border = GetThinBorderFrame().OuterWidth(0);
    const int32_t separation = GetPanelSeparation();

    MessageDialogDesc small;
    small.m_Title = "Hi";
    small.m_Text = "Short";
    MessageDialog narrow(small);
    // At ten pixels a character the title takes 20 and the text 50, both below the least content
    // width of 250.
    EXPECT_EQ(narrow.ComputeWidth(), 250 + border);
    const int32_t buttonHeight = narrow.GetOKButton().GetPreferredHeight(0);
    EXPECT_EQ(narrow.ComputeHeight(),
              GetThinBorderFrame().OuterHeight(26 + separation + 20 + separation + buttonHeight));

    MessageDialogDesc lines;
    lines.m_Text = "one\n" + std::string(40, 'x') + "\ntwo";
    lines.m_bTwoButtons = false;
    MessageDialog wide(lines);
    EXPECT_EQ(wide.ComputeWidth(), 400 + border) << "the longest line, never wrapped";
    EXPECT_EQ(wide.GetRect().width, wide.ComputeWidth());
    EXPECT_EQ(wide.GetCancelButton().GetRect().width, 0) << "one button: only OK is laid out";
    const Rect ok = wide.GetOKButton().GetRect();
    Rect inner;
    GetThinBorderFrame().GetInnerRect(&inner, wide.GetRect());
    EXPECT_EQ(ok.x + ok.width, inner.x + inner.width);

    // Both buttons take the wider caption's width, Cancel at the right end.
    MessageDialog pair(small);
    const Rect okRect = pair.GetOKButton().GetRect();
    const Rect cancelRect = pair.GetCancelButton().GetRect();
    EXPECT_EQ(okRect.width, cancelRect.width);
    EXPECT_EQ(okRect.x + okRect.width + separation, cancelRect.x);

    // Escape cancels also with one button; a refusing hook keeps it open.
    DialogManager manager;
    // Starts at a value other than the expected one, so the 0 below proves that the callback ran.
    // The callback captures nothing and reaches this variable through the data pointer, so it must
    // live until the results are dispatched.
    int32_t result = -1;
    wide.SetCallback([](Dialog*, int32_t r, void* data) { *static_cast<int32_t*>(data) = r; }, &result);
    wide.Show(wide.GetRect(), true, nullptr, &manager);
    InputEvent escape;
    escape.type = InputEventType::Key;
    escape.key = KeyEventData{KEY_ACTION_PRESSED, KEY_ESCAPE, 1};
    EXPECT_TRUE(Panel::DispatchEvent(&wide, escape));
    manager.DispatchResults();
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(wide.IsHidden());
    // The width function is shared by the whole program; left in place it would change the sizes
    // that later tests measure.
    SetTextWidthFunction(nullptr);
}

TEST(ServerMigrationProcessorTest, DoneUnlessATransferWaitsOnAClient)
{
    NetClientRecord clients[2];
    uint8_t refresh = 0;
    RecordingProcessor processor(&refresh);
    EXPECT_TRUE(processor.IsDone()) << "no transfer in progress";
    EXPECT_TRUE(processor.NoClientPending());

    processor.AddPending(&clients[0]);
    processor.AddPending(&clients[1]);
    EXPECT_FALSE(processor.IsDone());
    processor.TransferFinished(&clients[1], FileSender::STATE_SENT);
    EXPECT_FALSE(processor.IsDone()) << "one client still receives the file";
    // clients[0] is still listed, which separates the two questions: IsDone lets the list count
    // while the state is STATE_TRANSFERRING, NoClientPending in this state too.
    processor.SetState(7);
    EXPECT_TRUE(processor.IsDone()) << "only a transfer waits";
    EXPECT_FALSE(processor.NoClientPending()) << "pending is asked whatever the state";
    processor.SetState(ServerMigrationProcessor::STATE_TRANSFERRING);
    processor.TransferFinished(&clients[0], FileSender::STATE_FAILED);
    EXPECT_TRUE(processor.IsDone()) << "a failed transfer is finished too";

    // Name, checksum, size and dialog all get values that differ from the cleared ones, so the
    // checks after Reset cannot pass by default.
    processor.AddPending(&clients[0]);
    processor.SetFileName("SavedGames/host.sav");
    processor.SetFileInfo(0xDEADBEEFu, 4096);
    processor.SetDialog(std::make_unique<HostMigrationDialog>(""));
    processor.Reset();
    EXPECT_EQ(processor.GetState(), ServerMigrationProcessor::STATE_IDLE);
    EXPECT_EQ(processor.GetServer(), nullptr);
    EXPECT_TRUE(processor.GetFileName().empty());
    EXPECT_EQ(processor.GetFileCRC(), 0u);
    EXPECT_EQ(processor.GetFileSize(), 0);
    EXPECT_EQ(processor.GetDialog(), nullptr);
    EXPECT_EQ(refresh, 1);
    EXPECT_EQ(processor.GetPendingClients().size(), 1u) << "the clients stay listed";
    // Done although a client is listed, because the state is now STATE_IDLE.
    EXPECT_TRUE(processor.IsDone());
}
