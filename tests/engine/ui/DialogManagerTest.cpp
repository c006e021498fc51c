// The dialog manager's open list and result queue, and the dialog's own link
// to it.
#include "engine/ui/DialogManager.h"
#include "engine/ui/Dialog.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Follows a dialog's result from Close, which takes the dialog off the open list and queues the
// result, to DispatchResults, which runs the callback. The first tests drive the manager directly,
// the later ones go through Dialog::Show and Close, and the last group uses a panel manager rig to
// check the blocker behind a modal dialog. Record collects deliveries in s_Calls, which the tests
// share, so it must be emptied before each use. Dialog and manager are linked both ways, and
// either may be destroyed first.
struct Call {
    Dialog* dialog;
    int32_t result;
    void* userData;
};

class CountingDialog : public Dialog {
public:
    void OnShow() override { ++m_Shown; }
    int m_Shown = 0;
};

std::vector<Call> s_Calls;
void Record(Dialog* dialog, int32_t result, void* userData)
{
    s_Calls.push_back({dialog, result, userData});
}

class DialogManagerTest : public ::testing::Test {
protected:
    void SetUp() override { s_Calls.clear(); }
    // A fixture member, so it outlives the dialogs that are locals of a test body.
    DialogManager m_Manager;
};

TEST_F(DialogManagerTest, ShowingTwiceRegistersOnceAndTheLastOpenIsOnTop)
{
    CountingDialog a, b;
    EXPECT_EQ(m_Manager.GetTopDialog(), nullptr);
    m_Manager.Register(&a);
    m_Manager.Register(&b);
    // Registering an open dialog again neither calls OnShow nor moves it to the top: b stays above
    // a.
    m_Manager.Register(&a);
    EXPECT_EQ(a.m_Shown, 1);
    EXPECT_EQ(m_Manager.GetOpenCount(), 2u);
    EXPECT_EQ(m_Manager.GetTopDialog(), &b);
    m_Manager.Close(&b, 0);
    EXPECT_EQ(m_Manager.GetTopDialog(), &a);
    m_Manager.Register(nullptr);
    EXPECT_EQ(m_Manager.GetOpenCount(), 1u);
}

TEST_F(DialogManagerTest, ResultsWaitForTheDispatchAndArriveInClosingOrder)
{
    CountingDialog first, second, closedTwice;
    int userA = 0, userB = 0;
    first.SetResultCallback(Record, &userA);
    second.SetResultCallback(Record, &userB);
    m_Manager.Register(&first);
    m_Manager.Register(&second);
    // Closing a dialog that is not open queues nothing.
    m_Manager.Close(&closedTwice, 9);
    m_Manager.Close(&second, 2);
    m_Manager.Close(&first, 1);
    // The dialog is no longer open, so this is ignored. The queue keeps two entries and the first
    // result stays 1, not 5.
    m_Manager.Close(&first, 5);
    EXPECT_TRUE(s_Calls.empty());
    EXPECT_EQ(m_Manager.GetQueuedCount(), 2u);

    m_Manager.DispatchResults();
    ASSERT_EQ(s_Calls.size(), 2u);
    // The second dialog comes first because it was closed first; the order of opening does not
    // matter.
    EXPECT_EQ(s_Calls[0].dialog, &second);
    EXPECT_EQ(s_Calls[0].result, 2);
    EXPECT_EQ(s_Calls[0].userData, &userB);
    EXPECT_EQ(s_Calls[1].dialog, &first);
    EXPECT_EQ(s_Calls[1].result, 1);
    EXPECT_EQ(m_Manager.GetQueuedCount(), 0u);
    // A dialog without a callback is dequeued quietly.
    m_Manager.Register(&closedTwice);
    m_Manager.Close(&closedTwice, 3);
    m_Manager.DispatchResults();
    EXPECT_EQ(s_Calls.size(), 2u);
}

TEST_F(DialogManagerTest, DestroyedDialogsGetNoCallbackEvenWhenClosedTwiceInOneFrame)
{
    auto once = std::make_unique<CountingDialog>();
    auto twice = std::make_unique<CountingDialog>();
    CountingDialog survivor;
    for (Dialog* d : {static_cast<Dialog*>(once.get()), static_cast<Dialog*>(twice.get()),
                      static_cast<Dialog*>(&survivor)})
        d->SetResultCallback(Record, nullptr);
    m_Manager.Register(once.get());
    m_Manager.Register(twice.get());
    m_Manager.Register(&survivor);
    m_Manager.Close(once.get(), 1);
    m_Manager.Close(twice.get(), 2);
    // Reopened with result 2 still queued, then closed with 3 and opened once more. That leaves
    // this dialog in the open list and twice in the queue, so its destruction has to clear all
    // three places.
    m_Manager.Register(twice.get());
    m_Manager.Close(twice.get(), 3);
    m_Manager.Register(twice.get());
    m_Manager.Close(&survivor, 4);

    once.reset();
    twice.reset(); // open again and queued twice
    EXPECT_EQ(m_Manager.GetOpenCount(), 0u);
    m_Manager.DispatchResults();
    // Four results were queued: 1, 2, 3 and 4. Only the survivor's 4 is left to deliver.
    ASSERT_EQ(s_Calls.size(), 1u);
    EXPECT_EQ(s_Calls[0].dialog, &survivor);
}

// A callback that destroys its dialog and opens and closes another one.
struct Chain {
    DialogManager* manager;
    // Owned by the chain, so the callback can destroy the dialog it is being called for.
    std::unique_ptr<CountingDialog> doomed;
    CountingDialog follower;
};
void DestroyAndChain(Dialog* dialog, int32_t result, void* userData)
{
    auto* chain = static_cast<Chain*>(userData);
    // Recorded before the reset below, after which the dialog pointer no longer refers to a living
    // object. Later it may be kept as a value but not followed.
    s_Calls.push_back({dialog, result, userData});
    chain->doomed.reset();
    chain->follower.SetResultCallback(Record, nullptr);
    chain->manager->Register(&chain->follower);
    // Adds to the queue while DispatchResults is still working through it, so the manager must
    // cope with a queue that grows under it.
    chain->manager->Close(&chain->follower, 7);
}

TEST_F(DialogManagerTest, CallbacksMayDestroyTheirDialogAndQueueMoreResults)
{
    Chain chain;
    chain.manager = &m_Manager;
    chain.doomed = std::make_unique<CountingDialog>();
    chain.doomed->SetResultCallback(DestroyAndChain, &chain);
    m_Manager.Register(chain.doomed.get());
    m_Manager.Close(chain.doomed.get(), 6);
    m_Manager.DispatchResults();
    // A single dispatch delivers both results, 6 and then the 7 queued from inside the first
    // callback.
    ASSERT_EQ(s_Calls.size(), 2u);
    EXPECT_EQ(s_Calls[0].result, 6);
    EXPECT_EQ(s_Calls[1].dialog, &chain.follower);
    EXPECT_EQ(s_Calls[1].result, 7);
    EXPECT_EQ(chain.follower.GetDialogManager(), nullptr);
}

TEST(DialogManagerLifetimeTest, DialogsOutlivingTheManagerLeaveNothingBehind)
{
    // Declared outside the block so that both outlive the manager: one is still open when it goes,
    // the other has an undelivered result.
    CountingDialog open, queued;
    {
        DialogManager manager;
        manager.Register(&open);
        manager.Register(&queued);
        manager.Close(&queued, 1);
        EXPECT_EQ(open.GetDialogManager(), &manager);
    }
    // The manager cut the links as it was destroyed. Otherwise the dialogs' destructors would
    // reach for a manager that is gone.
    EXPECT_EQ(open.GetDialogManager(), nullptr);
    EXPECT_EQ(queued.GetDialogManager(), nullptr);
}

} // namespace

namespace {
class ClosingDialog : public CountingDialog {
public:
    void OnClose() override { ++m_Closed; }
    int m_Closed = 0;
};
} // namespace

TEST(DialogShowTest, ShowOpensAndCloseQueuesTheResult)
{
    // This test has no fixture, so it empties the shared list itself.
    s_Calls.clear();
    DialogManager manager;
    Panel parent;
    ClosingDialog dialog;
    dialog.SetCallback(Record, &manager);
    dialog.SetHidden(true);
    dialog.Show(Rect{10, 20, 300, 100}, true, &parent, &manager);
    EXPECT_FALSE(dialog.IsHidden());
    EXPECT_EQ(dialog.GetParent(), &parent);
    EXPECT_EQ(dialog.GetRect().width, 300);
    EXPECT_TRUE(manager.IsOpen(&dialog));
    EXPECT_EQ(dialog.m_Shown, 2) << "opening and showing both call OnShow";
    // Names no manager this time; the dialog stays registered with the one it has, and the open
    // count remains 1.
    dialog.Show(Rect{10, 20, 300, 100}, true, &parent);
    EXPECT_EQ(dialog.m_Shown, 3) << "an open dialog shown again: once";
    EXPECT_EQ(manager.GetOpenCount(), 1u);

    dialog.Close(2);
    EXPECT_EQ(dialog.m_Closed, 1);
    // Hiding and detaching happen inside Close, while the result is still waiting in the queue.
    EXPECT_TRUE(dialog.IsHidden());
    EXPECT_EQ(dialog.GetParent(), nullptr);
    EXPECT_TRUE(s_Calls.empty()) << "the callback waits for the delivery";
    manager.DispatchResults();
    ASSERT_EQ(s_Calls.size(), 1u);
    EXPECT_EQ(s_Calls[0].result, 2);

    // Closing a dialog that is not open runs OnClose and queues nothing.
    dialog.Close(1);
    // OnClose has now run twice for one opening, so an override must tolerate being called on a
    // closed dialog.
    EXPECT_EQ(dialog.m_Closed, 2);
    EXPECT_EQ(manager.GetQueuedCount(), 0u);
}

#include "ManagerRig.h"

namespace {

// A panel that counts the mouse buttons it gets.
class Behind : public Panel {
public:
    bool OnMouseButton(const MouseButtonEventData&) override
    {
        ++m_Buttons;
        return true;
    }
    int m_Buttons = 0;
};

class DialogBlockerTest : public qvtest::ManagerRig {
protected:
    void SetUp() override
    {
        qvtest::ManagerRig::SetUp();
        m_Dialogs.reset(new DialogManager);
        s_Calls.clear();
    }
    void TearDown() override
    {
        // The dialog goes before its manager, and both before the rig with the panels they are
        // attached to.
        m_Dialog.reset();
        m_Dialogs.reset();
        qvtest::ManagerRig::TearDown();
    }
    std::unique_ptr<DialogManager> m_Dialogs;
    std::unique_ptr<CountingDialog> m_Dialog = std::make_unique<CountingDialog>();
};

TEST_F(DialogBlockerTest, AModalDialogBlocksClicksOutsideWithOneBlocker)
{
    // Fills the whole client area, so a click that gets past the blocker is counted.
    Behind* behind = Add<Behind>(Rect{0, 0, kWidth, kHeight});
    m_Dialog->Show(Rect{50, 40, 60, 50}, true, nullptr, m_Dialogs.get());
    DialogBlocker* blocker = m_Dialog->GetBlocker();
    ASSERT_NE(blocker, nullptr);
    EXPECT_EQ(blocker->GetRect().width, kWidth);
    EXPECT_EQ(blocker->GetRect().height, kHeight);
    EXPECT_EQ(m_Dialog->m_Shown, 2) << "once by the dialog list, once by Show";
    // Outside the dialog the blocker is hit; the panel behind gets nothing.
    EXPECT_EQ(m_Manager->FindPanelAt(10, 10), blocker);
    EXPECT_EQ(m_Manager->FindPanelAt(60, 50), m_Dialog.get());
    Button(10, 10, 0);
    Button(10, 10, 1);
    EXPECT_EQ(behind->m_Buttons, 0);

    // Shown again: the same blocker, still behind the dialog; OnShow once more.
    m_Dialog->Show(Rect{50, 40, 60, 50}, true, nullptr, m_Dialogs.get());
    EXPECT_EQ(m_Dialog->GetBlocker(), blocker);
    EXPECT_EQ(m_Dialog->m_Shown, 3);
    EXPECT_EQ(m_Manager->FindPanelAt(10, 10), blocker);

    // Closing detaches both; the panel behind is reachable again.
    m_Dialog->SetResultCallback(Record, nullptr);
    m_Dialog->Close(1);
    // The blocker is detached but not destroyed, so the pointer taken earlier is still usable
    // here.
    EXPECT_EQ(blocker->GetParent(), nullptr);
    EXPECT_TRUE(s_Calls.empty()) << "the result waits for the next update";
    Button(10, 10, 0);
    EXPECT_EQ(behind->m_Buttons, 1);
    m_Dialogs->DispatchResults();
    ASSERT_EQ(s_Calls.size(), 1u);
    EXPECT_EQ(s_Calls[0].result, 1);
}

TEST_F(DialogBlockerTest, ParentResizeKeepsTheDialogInsideAndTheBlockerOverTheRoot)
{
    // The window shrinks: the root panel with it.
    m_Dialog->Show(Rect{90, 70, 50, 40}, true, nullptr, m_Dialogs.get());
    m_Root->SetRect(Rect{0, 0, 100, 80});
    // At x 90 the dialog would end at 140 in a root 100 wide, so it moves to 100 - 50 = 50.
    // Likewise y becomes 80 - 40 = 40. Its size is kept.
    EXPECT_EQ(m_Dialog->GetRect().x, 50);
    EXPECT_EQ(m_Dialog->GetRect().y, 40);
    EXPECT_EQ(m_Dialog->GetRect().width, 50);
    EXPECT_EQ(m_Dialog->GetBlocker()->GetRect().width, 100);
    EXPECT_EQ(m_Dialog->GetBlocker()->GetRect().height, 80);

    // A dialog never shown queues nothing and is never called back.
    CountingDialog never;
    never.SetResultCallback(Record, nullptr);
    // Closed without ever having been given a manager, so there is no queue its result could
    // enter.
    never.Close(1);
    m_Dialogs->DispatchResults();
    EXPECT_TRUE(s_Calls.empty());
}

} // namespace
