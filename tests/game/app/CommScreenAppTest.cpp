// The communication window in a running single-player game, driven through
// the application's event entry: Ctrl+Return opens it on the composer,
// centred at 650 x 400 the first time; a thanks completes in two choices; a
// rally request asks for recipients, kind, a system among all systems and an
// expiry, and with nobody else in the game to receive it Send drops it and
// starts afresh; dragged, closed and opened
// again on the chat page it keeps its place, api_CloseChat closes it, and a smaller screen moves it
// back inside. The chat key and the screen bar's chat button open and close
// it on its chat page, whose rows follow the game's chat log.
#include "AppDriving.h"
#include "CommScreenDriving.h"
#include "TestSupport.h"
#include "engine/render/DrawDevice.h"
#include "engine/ui/InputEvent.h"
#include "engine/ui/LayeredCheckbox.h"
#include "engine/ui/PanelManager.h"
#include "game/script/ScriptApi.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/ui/controls/ScreenBar.h"
#include "game/ui/diplomacy/ChatWindow.h"
#include "game/ui/diplomacy/CommScreen.h"
#include "game/ui/screens/StarMapScreen.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

constexpr int32_t kBeginCommCommand = 52;
constexpr int32_t kThanks = 19;
constexpr int32_t kRallyAt = 6;
constexpr int32_t kCurse = 18;

// Presses at the point, moves 3 pixels right (the drag starts there, over
// the same panel), then by dx, dy more, and releases.
void CommDrag(Application& application, int32_t x, int32_t y, int32_t dx, int32_t dy)
{
    InputEvent event;
    event.type = InputEventType::MouseMove;
    event.mouseMove = PointEventData{x, y};
    application.HandleEvent(event);
    event.type = InputEventType::MouseButton;
    event.mouseButton = MouseButtonEventData{x, y, 0, KEY_MOUSE_LEFT, 0};
    application.HandleEvent(event);
    x += 3;
    event.type = InputEventType::MouseMove;
    event.mouseMove = PointEventData{x, y};
    application.HandleEvent(event);
    event.mouseMove = PointEventData{x + dx, y + dy};
    application.HandleEvent(event);
    event.type = InputEventType::MouseButton;
    event.mouseButton = MouseButtonEventData{x + dx, y + dy, 1, KEY_MOUSE_LEFT, 0};
    application.HandleEvent(event);
}

void CommShot(Application& application, const char* name)
{
    if (const char* shots = std::getenv("QV_TEST_SHOTS"))
        if (DrawDevice* device = application.GetDrawDevice()) {
            application.RunFrame();
            device->SaveBackBufferToTGA(0, (std::string(shots) + "/" + name).c_str(), false);
        }
}

} // namespace

TEST(CommScreenAppTest, TheComposerOpensOnCtrlReturnAndTheWindowKeepsItsPlace)
{
    qvtest::WithSinglePlayerGame("Comms", [](Application& application, StarMapScreen& screen,
                                             StrategyClient& client) {
        using namespace commdriving;
        CommScreen::ForgetOpenedBefore();
        CommScreen* comm = screen.GetCommScreen();
        ASSERT_NE(comm, nullptr);
        EXPECT_FALSE(IsChatWindowOpen());
        Panel* root = PanelManager::GetCurrent()->GetRootPanel();
        const Rect bounds = root->GetRect();

        // Ctrl+Return: the composer, centred, 650 x 400.
        EXPECT_TRUE(qvtest::PressCommandKey(application, kBeginCommCommand));
        Settle(application);
        ASSERT_TRUE(comm->IsOpen());
        EXPECT_EQ(comm->GetCurrentPage(), CommScreen::PAGE_COMPOSER);
        EXPECT_EQ(comm->GetRect().width, 650);
        EXPECT_EQ(comm->GetRect().height, 400);
        EXPECT_EQ(comm->GetRect().x, bounds.x + (bounds.width - 650) / 2);
        EXPECT_EQ(comm->GetRect().y, bounds.y + (bounds.height - 400) / 2);

        CommComposerPage& page = comm->GetComposerPage();
        // Alone in the game and in no alliance: only the all choice.
        ASSERT_EQ(page.GetComposer().GetChoices().size(), 1u);
        EXPECT_EQ(page.GetComposer().GetChoices()[0].m_Value, 0);
        EXPECT_FALSE(page.GetSendButton().IsEnabled());

        // A thanks completes in two choices.
        EXPECT_TRUE(ClickRecipientsAll(application, page));
        EXPECT_TRUE(ClickKind(application, page, kThanks));
        EXPECT_TRUE(page.GetComposer().IsComplete());
        EXPECT_EQ(page.GetComposer().GetSteps().size(), 2u);
        EXPECT_TRUE(page.GetSendButton().IsEnabled());
        EXPECT_EQ(page.GetChosenStrip().GetItemCount(), 2);
        EXPECT_TRUE(page.GetPreviewText().empty()) << "alone in the game: no valid message to show";
        CommShot(application, "comm-thanks.tga");
        qvtest::ClickPanel(application, page.GetResetButton());
        Settle(application);
        EXPECT_EQ(page.GetComposer().GetCurrentStep(), 0);
        EXPECT_FALSE(page.GetSendButton().IsEnabled());
        EXPECT_EQ(page.GetChosenStrip().GetItemCount(), 0);

        // A rally request: recipients, kind, a system of all systems, the expiry.
        EXPECT_TRUE(ClickRecipientsAll(application, page));
        EXPECT_TRUE(ClickKind(application, page, kRallyAt));
        ASSERT_EQ(page.GetComposer().GetSteps().size(), 4u);
        EXPECT_EQ(page.GetComposer().GetSteps()[2].m_ChoiceType, CommChoice::TYPE_SYSTEM);
        EXPECT_EQ(page.GetComposer().GetSteps()[3].m_ChoiceType, CommChoice::TYPE_EXPIRY);
        EXPECT_EQ(static_cast<int32_t>(page.GetComposer().GetChoices().size()), client.GetSystemCount());
        CommShot(application, "comm-systems.tga");
        EXPECT_TRUE(ClickType(application, page, CommChoice::TYPE_SYSTEM));
        EXPECT_EQ(page.GetComposer().GetChoices().size(), 16u);
        // Back to the kind step and a curse: the two fixed steps only.
        qvtest::ClickPanel(application, page.GetBackButton());
        Settle(application);
        qvtest::ClickPanel(application, page.GetBackButton());
        Settle(application);
        EXPECT_EQ(page.GetComposer().GetSteps().size(), 2u);
        EXPECT_EQ(page.GetChosenStrip().GetItemCount(), 1);
        EXPECT_TRUE(ClickKind(application, page, kCurse));
        EXPECT_EQ(page.GetComposer().GetSteps().size(), 2u);
        EXPECT_TRUE(page.GetComposer().IsComplete());
        qvtest::ClickPanel(application, page.GetResetButton());
        Settle(application);
        // The rally again, sent: addressed to nobody it is dropped.
        EXPECT_TRUE(ClickRecipientsAll(application, page));
        EXPECT_TRUE(ClickKind(application, page, kRallyAt));
        EXPECT_TRUE(ClickType(application, page, CommChoice::TYPE_SYSTEM));
        EXPECT_TRUE(ClickChoice(application, page, [](const CommChoice& choice) {
            return choice.m_Type == CommChoice::TYPE_EXPIRY && choice.m_Value == CommMessage::kNeverExpires;
        }));
        EXPECT_TRUE(page.GetSendButton().IsEnabled());
        qvtest::ClickPanel(application, page.GetSendButton());
        Settle(application);
        EXPECT_FALSE(page.GetSendButton().IsEnabled()) << "Send resets the page";
        EXPECT_EQ(page.GetComposer().GetCurrentStep(), 0);
        EXPECT_EQ(client.GetLocalPlayer()->m_CommMessages.GetCount(), 0);

        // Dragged by its frame, closed, opened on the chat page: the same place.
        const Rect opened = comm->GetRect();
        CommDrag(application, opened.x + 1, opened.y + 1, -60, -40);
        Settle(application);
        const Rect dragged = comm->GetRect();
        EXPECT_EQ(dragged.x, opened.x + 3 - 60);
        EXPECT_EQ(dragged.y, opened.y - 40);
        qvtest::ClickPanel(application, comm->GetCloseButton());
        Settle(application);
        EXPECT_FALSE(comm->IsOpen());
        SetChatWindowOpen(true);
        Settle(application);
        EXPECT_TRUE(comm->IsOpen());
        EXPECT_EQ(comm->GetCurrentPage(), CommScreen::PAGE_CHAT);
        EXPECT_EQ(comm->GetRect().x, dragged.x);
        EXPECT_EQ(comm->GetRect().y, dragged.y);
        // The scripts' api_CloseChat closes it; a smaller screen moves it inside.
        api_CloseChat();
        Settle(application);
        EXPECT_FALSE(comm->IsOpen());
        comm->ShowWindow(true, CommScreen::PAGE_INBOX);
        InputEvent resize;
        resize.type = InputEventType::Resized;
        resize.rect = RectEventData{0, 0, 660, 420};
        application.HandleEvent(resize);
        Settle(application);
        const Rect inside = comm->GetRect();
        EXPECT_GE(inside.x, 0);
        EXPECT_GE(inside.y, 0);
        EXPECT_LE(inside.x + inside.width, 660);
        EXPECT_LE(inside.y + inside.height, 420);
        resize.rect = RectEventData{bounds.x, bounds.y, bounds.width, bounds.height};
        application.HandleEvent(resize);
        comm->ShowWindow(false, -1);
    });
}

// The chat page is the game's chat window: the chat key and the screen
// bar's chat button open and close it (never the separate chat window);
// opened, its input has the keyboard, and a line typed there in a game
// without network play enters the game's chat log, which the page's rows
// follow. The rows keep the newest 100 lines; a reader scrolled back keeps
// the place while lines arrive, one at the end follows them; a line
// without an avatar may be lower than the 32-pixel column, one with an
// avatar is at least that high.
TEST(CommScreenAppTest, TheChatKeyAndTheBarOpenTheChatPageWhoseRowsFollowTheGamesLog)
{
    qvtest::WithSinglePlayerGame("CommChat", [](Application& application, StarMapScreen& screen,
                                                StrategyClient& client) {
        using namespace commdriving;
        constexpr int32_t kToggleChatCommand = 1;
        constexpr int32_t kBeginChatCommand = 2;
        CommScreen::ForgetOpenedBefore();
        CommScreen* comm = screen.GetCommScreen();
        ASSERT_NE(comm, nullptr);
        ASSERT_NE(application.GetChatLog(), nullptr);
        ChatLineListPanel& log = comm->GetChatPage().GetLog();
        EXPECT_EQ(log.GetChatLog(), application.GetChatLog()) << "the page shows the game's chat log";

        // The chat key: the communication screen on its chat page, the input focused.
        EXPECT_TRUE(qvtest::PressCommandKey(application, kToggleChatCommand));
        Settle(application);
        ASSERT_TRUE(comm->IsOpen());
        EXPECT_EQ(comm->GetCurrentPage(), CommScreen::PAGE_CHAT);
        EXPECT_TRUE(application.IsChatWindowOpen());
        EXPECT_FALSE(application.GetChatWindow()->IsOpen()) << "the separate chat window stays closed";
        ChatEntryPanel& entry = comm->GetChatPage().GetEntry();
        EXPECT_EQ(PanelManager::GetCurrent()->GetFocus(), &entry.GetInput());

        // Typed and sent with Return: alone in the game, a line of the local log.
        ChatLineList& rows = log.GetList();
        const int32_t before = rows.GetItemCount();
        qvtest::TypeText(application, "hello page");
        qvtest::PressKey(application, KEY_RETURN);
        Settle(application);
        application.RunFrame();
        ASSERT_EQ(rows.GetItemCount(), before + 1);
        EXPECT_NE(rows.GetRow(before)->GetLine().m_Text.find("hello page"), std::string::npos);
        EXPECT_TRUE(entry.GetInput().GetText().empty());
        EXPECT_TRUE(comm->IsOpen()) << "Return sent the line and left the page open";
        CommShot(application, "comm-chat.tga");

        // The chat key again closes it; a line with the page closed lights the
        // bar's button, which opens the page again and clears the notice.
        EXPECT_TRUE(qvtest::PressCommandKey(application, kToggleChatCommand));
        Settle(application);
        EXPECT_FALSE(comm->IsOpen());
        EXPECT_FALSE(application.IsChatWindowOpen());
        EXPECT_NE(PanelManager::GetCurrent()->GetFocus(), &entry.GetInput()) << "closed, the input lets go";
        application.AddChatLine("a notice");
        EXPECT_TRUE(qvtest::RunFramesUntil(
            application, [&] { return application.IsNewChatPending(); }, 5.0));
        LayeredCheckbox* chatButton = screen.GetScreenBar()->GetButton(SCREENBAR_CHAT);
        ASSERT_NE(chatButton, nullptr);
        application.RunFrame();
        qvtest::ClickPanel(application, *chatButton);
        Settle(application);
        EXPECT_TRUE(comm->IsOpen());
        EXPECT_EQ(comm->GetCurrentPage(), CommScreen::PAGE_CHAT);
        EXPECT_FALSE(application.IsNewChatPending());
        // The bar's button closes it; the begin-chat key opens the page too.
        application.RunFrame();
        qvtest::ClickPanel(application, *chatButton);
        Settle(application);
        EXPECT_FALSE(comm->IsOpen());
        EXPECT_TRUE(qvtest::PressCommandKey(application, kBeginChatCommand));
        Settle(application);
        EXPECT_TRUE(comm->IsOpen());
        EXPECT_EQ(comm->GetCurrentPage(), CommScreen::PAGE_CHAT);
        EXPECT_FALSE(application.GetChatWindow()->IsOpen());
        application.RunFrame();

        // 105 lines: the newest 100 rows, the reader at the end follows them.
        for (int i = 0; i < 105; ++i)
            application.AddChatLine(("line " + std::to_string(i)).c_str());
        application.RunFrame();
        ASSERT_EQ(rows.GetItemCount(), ChatLineListPanel::kMaxRows);
        EXPECT_NE(rows.GetRow(0)->GetLine().m_Text.find("line 5"), std::string::npos);
        EXPECT_TRUE(log.IsAtEnd());
        EXPECT_GT(rows.GetScrollPosition(), 0);
        // Scrolled back to the top, the place stays while lines arrive.
        rows.SetScrollPosition(0);
        application.RunFrame();
        application.AddChatLine("while reading");
        application.RunFrame();
        EXPECT_EQ(rows.GetScrollPosition(), 0);
        EXPECT_FALSE(log.IsAtEnd());
        rows.ScrollToEnd();
        application.RunFrame();
        application.AddChatLine("followed");
        application.RunFrame();
        EXPECT_TRUE(log.IsAtEnd());

        // A system line has no avatar and is one text line high; a speaker's
        // line with an avatar is at least the avatar's height.
        const ChatLineRow& plain = *rows.GetRow(rows.GetItemCount() - 1);
        EXPECT_FALSE(plain.HasAvatar());
        EXPECT_GT(plain.GetRect().height, 0);
        EXPECT_LT(plain.GetRect().height, ChatLineList::kAvatarSize);
        ChatLine spoken;
        spoken.m_Avatar = client.GetLocalPlayer()->m_Avatar;
        spoken.m_Text = "with a face";
        ASSERT_FALSE(spoken.m_Avatar.empty());
        application.GetChatLog()->Add(spoken);
        application.RunFrame();
        const ChatLineRow& faced = *rows.GetRow(rows.GetItemCount() - 1);
        EXPECT_TRUE(faced.HasAvatar());
        EXPECT_GE(faced.GetRect().height, ChatLineList::kAvatarSize);
        CommShot(application, "comm-chat-rows.tga");
        comm->ShowWindow(false, -1);
    });
}
