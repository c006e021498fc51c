// The game application hands queued dialog results to their owners at the
// start of its per-frame running test.
#include "engine/ui/Dialog.h"
#include "engine/ui/DialogManager.h"
#include "engine/ui/PanelManager.h"
#include "game/app/Application.h"

#include <gtest/gtest.h>

#include "TestSupport.h"

#include <vector>

namespace {

// Closes two registered dialogs and checks that their callbacks run from the application's
// IsRunning call, not from Close. Record takes no context, so results reach the test through this
// shared vector.
std::vector<int32_t> s_Results;
void Record(Dialog*, int32_t result, void*)
{
    s_Results.push_back(result);
}

TEST(DialogDispatchTest, IsRunningDrainsTheResultQueueFirst)
{
    // The vector has static lifetime, so a repeated run in one process would otherwise start with
    // old results.
    s_Results.clear();
    qvtest::ScopedTempDir dir;
    qvtest::WriteFile("qvne.ini", "[Modules]\nMount0=.\nMount1=" + qvtest::DataDir().string() + "\n");
    Application application;
    StartupInfo info;
    info.m_ShowCommand = 0;
    ASSERT_TRUE(application.Startup(info));
    PanelManager* panels = application.GetPanelManager();
    ASSERT_NE(panels, nullptr);
    DialogManager* dialogs = panels->GetDialogManager();
    ASSERT_NE(dialogs, nullptr);

    Dialog first, second;
    first.SetResultCallback(Record, nullptr);
    second.SetResultCallback(Record, nullptr);
    dialogs->Register(&first);
    dialogs->Register(&second);
    // Closed in the reverse of registration order, so the expected {2, 1} proves that results
    // arrive in closing order; registration order would give {1, 2}.
    dialogs->Close(&second, 2);
    dialogs->Close(&first, 1);
    EXPECT_TRUE(s_Results.empty());
    EXPECT_TRUE(application.IsRunning());
    EXPECT_EQ(s_Results, (std::vector<int32_t>{2, 1}));
    EXPECT_EQ(dialogs->GetQueuedCount(), 0u);
    application.Shutdown();
}

} // namespace
