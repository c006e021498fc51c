// The application's message boxes: one at a time in the order added, sized
// within the root panel and centred; the command-line join's problems show
// through them.
#include "game/app/MessageBoxQueue.h"
#include "engine/core/StringTable.h"
#include "engine/ui/DialogManager.h"
#include "engine/ui/InputEvent.h"
#include "engine/ui/MessageDialog.h"
#include "engine/ui/TextBox.h"
#include "game/app/Application.h"

#include <gtest/gtest.h>

#include "TestSupport.h"

#include <string>

namespace {

// Starts a whole Application in a temporary folder, adds boxes through ShowMessage or a command
// line, and reads back what the queue shows. The fixture keeps the application and a pointer to
// its queue; CloseCurrent accepts the box on show and runs one frame step, after which the next
// one can be read. Expected wording is looked up by label through Text, so those comparisons come
// after Startup. The last test stands outside the fixture because its command line has to be set
// before Startup.
std::string Text(const char* label)
{
    std::string text;
    StringTable::Find(text, label);
    return text;
}

class MessageBoxQueueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Written before Startup, so the temporary folder is mounted first and the shipped data
        // tree second.
        qvtest::WriteFile("qvne.ini", "[Modules]\nMount0=.\nMount1=" + qvtest::DataDir().string() + "\n");
        StartupInfo info;
        info.m_ShowCommand = 0;
        ASSERT_TRUE(m_Application.Startup(info));
        m_pQueue = m_Application.GetMessageQueue();
        ASSERT_NE(m_pQueue, nullptr);
    }
    // GoogleTest runs this even after a failed ASSERT in SetUp, so Shutdown can follow a Startup
    // that returned false.
    void TearDown() override { m_Application.Shutdown(); }

    // Presses OK on the dialog shown and lets the frame hand the result over.
    void CloseCurrent()
    {
        ASSERT_NE(m_pQueue->GetCurrent(), nullptr);
        m_pQueue->GetCurrent()->Accept();
        // Called for its effect, not its answer: until this step has run, the next box is not yet
        // the current one.
        m_Application.IsRunning();
    }
    // Needs a box on show, as GetCurrent is null once the queue has run dry.
    std::string CurrentTitle() const { return m_pQueue->GetCurrent()->GetTitle().GetText(); }
    std::string CurrentText() const { return m_pQueue->GetCurrent()->GetText().GetText(); }

    // Declared before the application, so the folder is made first and removed last.
    qvtest::ScopedTempDir m_Dir;
    Application m_Application;
    // Borrowed from m_Application in SetUp; the fixture never deletes it.
    MessageBoxQueue* m_pQueue = nullptr;
};

TEST_F(MessageBoxQueueTest, OneAtATimeInOrder)
{
    EXPECT_EQ(m_pQueue->GetArea().width, m_Application.GetRootPanelRect().width);
    m_Application.ShowMessage("First", "one");
    m_Application.ShowMessage("Second", "two");
    m_Application.ShowMessage(nullptr, "three");
    m_Application.ShowMessage("Nothing", nullptr);
    DialogManager* dialogs = m_Application.GetDialogManager();
    EXPECT_EQ(dialogs->GetOpenCount(), 1u);
    // Four calls give one open box and two waiting: the null text adds none, and the open box is
    // not counted as pending.
    EXPECT_EQ(m_pQueue->GetPendingCount(), 2);
    EXPECT_EQ(CurrentTitle(), "First");
    EXPECT_EQ(CurrentText(), "one");
    EXPECT_FALSE(m_pQueue->GetCurrent()->HasTwoButtons());
    EXPECT_TRUE(m_pQueue->GetCurrent()->IsModal());

    CloseCurrent();
    EXPECT_EQ(CurrentTitle(), "Second");
    EXPECT_EQ(dialogs->GetOpenCount(), 1u);
    CloseCurrent();
    // A box without a title carries the application's name.
    EXPECT_EQ(CurrentTitle(), Text("QVNE_APPLICATION_TITLE"));
    EXPECT_EQ(CurrentText(), "three");
    EXPECT_EQ(m_pQueue->GetPendingCount(), 0);
    CloseCurrent();
    // Three closes empty the queue, which confirms that "Nothing" never entered it.
    EXPECT_EQ(m_pQueue->GetCurrent(), nullptr);
    EXPECT_EQ(dialogs->GetOpenCount(), 0u);
}

// Makes widths predictable without any font: 600 characters measure 6000 pixels, whatever they
// are.
int32_t TenPerCharacter(const char*, size_t length, int32_t)
{
    return int32_t(length) * 10;
}

TEST_F(MessageBoxQueueTest, WideMessageTakesTheAreaWidthCentred)
{
    // Text measures 10 pixels a character until the game's fonts measure it.
    SetTextWidthFunction(TenPerCharacter);
    m_Application.ShowMessage("Wide", std::string(600, 'W').c_str());
    MessageDialog* dialog = m_pQueue->GetCurrent();
    ASSERT_NE(dialog, nullptr);
    Rect area = m_pQueue->GetArea();
    // The width checks below mean something only if the box would be wider than its area when left
    // alone.
    ASSERT_GT(dialog->ComputeWidth(), area.width);
    EXPECT_EQ(dialog->GetRect().width, area.width);
    EXPECT_EQ(dialog->GetRect().x, area.x);
    EXPECT_EQ(dialog->GetRect().y, area.y + (area.height - dialog->GetRect().height) / 2);

    // A resized window gives the boxes its new rectangle.
    InputEvent resized;
    resized.type = InputEventType::Resized;
    resized.rect = RectEventData{0, 0, 640, 480};
    // Handed straight to the application, with no window involved; the box already open must
    // follow the new size, not just later ones.
    m_Application.PreHandleEvent(resized);
    EXPECT_EQ(m_pQueue->GetArea().width, 640);
    EXPECT_EQ(dialog->GetRect().width, 640);
    m_Application.ShowMessage("Small", "short");
    // "Small" waits behind the wide box, so it is first laid out after the resize.
    CloseCurrent();
    Rect small = m_pQueue->GetCurrent()->GetRect();
    EXPECT_LT(small.width, 640);
    // The new area starts at 0,0, so centring needs no offset: a box 200 wide would sit at x 220.
    EXPECT_EQ(small.x, (640 - small.width) / 2);
    EXPECT_EQ(small.y, (480 - small.height) / 2);
    // The width function is not part of the fixture and would outlive it, so it is put back here.
    SetTextWidthFunction(nullptr);
}

TEST_F(MessageBoxQueueTest, JoinProblemsShowTheirBoxes)
{
    struct Case {
        std::vector<std::string> m_Arguments;
        const char* m_Label;
    };
    // A host name, a port with a trailing letter and a missing address; the first two share one
    // message.
    for (const Case& c : {Case{{"quorvane", "/join", "myhost:3369"}, "AUTOJOINERR_INVALIDADDRESS"},
                          Case{{"quorvane", "/join", "1.2.3.4:3369x"}, "AUTOJOINERR_INVALIDADDRESS"},
                          Case{{"quorvane", "/join"}, "AUTOJOINERR_NOADDRESS"}}) {
        SCOPED_TRACE(c.m_Label);
        EXPECT_FALSE(m_Application.ParseCommandLine(c.m_Arguments));
        ASSERT_NE(m_pQueue->GetCurrent(), nullptr);
        EXPECT_EQ(CurrentTitle(), Text("AUTOJOINERR_TITLE"));
        // Without this check, two empty strings would pass the comparison below.
        EXPECT_FALSE(Text(c.m_Label).empty());
        EXPECT_EQ(CurrentText(), Text(c.m_Label));
        // Closed before the next case, whose box would otherwise wait behind this one.
        CloseCurrent();
    }
    EXPECT_TRUE(m_Application.ParseCommandLine({"quorvane", "/join", "127.0.0.1:3369"}));
    EXPECT_EQ(m_pQueue->GetCurrent(), nullptr);
    // The tick takes the recorded join.
    m_Application.Tick();
    EXPECT_FALSE(m_Application.IsJoinRequested());
}

// The program's own arguments are walked during start-up, once the boxes can
// show; qvne.cfg's keys reach the settings.
TEST(MessageBoxQueueStartupTest, StartupWalksTheCommandLine)
{
    qvtest::ScopedTempDir dir;
    qvtest::WriteFile("qvne.ini", "[Modules]\nMount0=.\nMount1=" + qvtest::DataDir().string() + "\n");
    // An upper-case key, a quoted pair of numbers and a plain file name, each read back from the
    // settings at the end.
    qvtest::WriteFile("qvne.cfg", "MUSIC false\ncombatlobbybg_reg \"10 20\"\nsavedencounter enc.sav\n");
    Application application;
    const char* arguments[] = {"quorvane", "/join", "not-an-address"};
    // Must come before Startup, which walks these arguments.
    application.SetCommandLine(3, arguments);
    StartupInfo info;
    info.m_ShowCommand = 0;
    // With no join recorded the saved encounter is chosen, after the command
    // line was walked, and its battle hosted in process.
    EXPECT_TRUE(application.Startup(info));
    EXPECT_NE(application.GetCombatServer(), nullptr);
    ASSERT_NE(application.GetMessageQueue(), nullptr);
    ASSERT_NE(application.GetMessageQueue()->GetCurrent(), nullptr);
    EXPECT_EQ(application.GetMessageQueue()->GetCurrent()->GetText().GetText(),
              Text("AUTOJOINERR_INVALIDADDRESS"));
    const AppSettings& settings = application.GetSettings();
    EXPECT_FALSE(settings.m_bMusic);
    EXPECT_EQ(settings.m_CombatLobbyBackgroundRegion[0], 10);
    EXPECT_EQ(settings.m_CombatLobbyBackgroundRegion[1], 20);
    // The file gives two numbers, so the third entry stays 0.
    EXPECT_EQ(settings.m_CombatLobbyBackgroundRegion[2], 0);
    EXPECT_EQ(settings.m_SavedEncounter, "enc.sav");
    application.Shutdown();
}

} // namespace
