// The lobby over ENet: three processes of the game on 127.0.0.1. The host's
// hosting and the two guests' joins each open the lobby screen. The mover
// drags its own slot onto the computer player's (one request; the panel stays
// where it was dropped until the host's answer moves the slot, which every
// lobby shows), then tries to drag the other guest's slot (refused in the
// no-move colour, nothing sent), opens its player setup (not ready) and
// presses Done (ready again), sends an empty chat line (nothing) and a line
// the host reads. The host drags the other guest into the slot the mover left. The other guest ticks
// Ready. The host never shows Ready, its own slot becomes ready by itself,
// Launch stays disabled while a guest is not ready, and once all are ready
// the host's Launch brings every machine to the strategy screen.
#include "AppProcessRig.h"
#include "ChildProcess.h"
#include "IntroSkip.h"
#include "NetworkGameRig.h"
#include "TestSupport.h"
#include "engine/core/app/Application.h"
#include "engine/net/NetworkService.h"
#include "engine/render/DrawDevice.h"
#include "engine/ui/InputEvent.h"
#include "game/app/Application.h"
#include "game/strategy/model/PlayerSlotList.h"
#include "game/ui/screens/StarMapScreen.h"
#include "game/ui/screens/StrategyScreenTexts.h"
#include "game/ui/setup/LobbyScreen.h"
#include "game/ui/setup/LobbySlotPanel.h"
#include "game/ui/setup/PlayerSetupPanel.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

namespace lobbynetwork {

namespace fs = std::filesystem;
using appprocess::StartApplication;
using appprocess::TickUntil;

constexpr const char* kEnvironment = "QV_APP_LOBBY_JOIN";
constexpr const char* kPassword = "lobby";
constexpr double kStepSeconds = 40.0;
constexpr const char* kChatText = "hello from the mover";

// A picture of the screen when QV_TEST_SHOTS names a folder.
void Shoot(Application& application, const char* name)
{
    for (int i = 0; i < 3; ++i)
        application.RunFrame();
    if (const char* shots = std::getenv("QV_TEST_SHOTS"))
        if (DrawDevice* device = application.GetDrawDevice())
            device->SaveBackBufferToTGA(0, (std::string(shots) + "/" + name).c_str(), false);
}

void SendMouse(Application& application, InputEventType type, int32_t x, int32_t y, int32_t up)
{
    InputEvent event;
    event.type = type;
    if (type == InputEventType::MouseMove)
        event.mouseMove = PointEventData{x, y};
    else
        event.mouseButton = MouseButtonEventData{x, y, up, KEY_MOUSE_LEFT, 0};
    application.HandleEvent(event);
}

void ClickPanel(Application& application, const Panel& panel)
{
    const Rect& r = panel.GetRect();
    const int32_t x = r.x + r.width / 2;
    const int32_t y = r.y + r.height / 2;
    SendMouse(application, InputEventType::MouseMove, x, y, 0);
    SendMouse(application, InputEventType::MouseButton, x, y, 0);
    SendMouse(application, InputEventType::MouseButton, x, y, 1);
}

// Presses on the panel's middle and moves to the target's middle; the release
// is the caller's, so that it can look at the drag first.
void DragPanelOver(Application& application, const Panel& from, const Panel& to)
{
    const Rect& a = from.GetRect();
    const Rect& b = to.GetRect();
    const int32_t x = a.x + a.width / 2, y = a.y + a.height / 2 - 4;
    SendMouse(application, InputEventType::MouseMove, x, y, 0);
    SendMouse(application, InputEventType::MouseButton, x, y, 0);
    SendMouse(application, InputEventType::MouseMove, x + (b.x - a.x), y + (b.y - a.y), 0);
}

void Release(Application& application, const Panel& over)
{
    const Rect& r = over.GetRect();
    SendMouse(application, InputEventType::MouseButton, r.x + r.width / 2, r.y + r.height / 2 - 4, 1);
}

LobbyScreen* ActiveLobby(Application& application)
{
    LobbyScreen* lobby = LobbyScreen::GetCurrent();
    return lobby && application.GetActivePanelRoot() == lobby ? lobby : nullptr;
}

int32_t CountHumans(const PlayerSlotList& slots)
{
    return slots.CountHumanSlots();
}

const PlayerSlotInfo* LocalSlot(LobbyScreen& lobby)
{
    return lobby.GetSlots().GetSlot(lobby.GetSlots().FindLocalSlot());
}

// The mover's steps; 0 when every one held.
int RunMover(Application& application, LobbyScreen& lobby)
{
    PlayerSlotList& slots = lobby.GetSlots();
    const int32_t from = slots.FindLocalSlot();
    int32_t computer = -1;
    for (int32_t i = 0; i < slots.GetSlotCount(); ++i)
        if (slots.GetSlot(i)->IsComputer() && computer == -1)
            computer = i;
    if (from == -1 || computer == -1)
        return 40;
    LobbySlotPanel* own = lobby.GetSlotPanel(from);
    LobbySlotPanel* target = lobby.GetSlotPanel(computer);
    if (!own || !target)
        return 41;
    // 1. Onto the computer player's slot: one request leaves and the panel
    // stays at its drop place until the host's answer, which moves the slot.
    const Rect start = own->GetRect();
    DragPanelOver(application, *own, *target);
    if (lobby.GetDraggedSlot() != from || lobby.GetDropTarget() != computer)
        return 42;
    if (!std::equal(g_SlotcolorMoveokA, g_SlotcolorMoveokA + 4, lobby.GetPanelColour(computer)))
        return 43;
    Release(application, *target);
    if (lobby.GetPendingDropSlot() != from || own->GetRect().x == start.x || lobby.GetMoveRequestCount() != 1)
        return 44;
    if (!TickUntil(
            application, [&] { return slots.FindLocalSlot() == computer; }, kStepSeconds))
        return 45;
    if (lobby.GetPendingDropSlot() != -1 || lobby.GetSlotPanel(from)->GetRect().x != start.x)
        return 46;
    // 2. The other guest's slot onto this guest's: refused, nothing sent.
    int32_t other = -1;
    for (int32_t i = 0; i < slots.GetSlotCount(); ++i)
        if (slots.GetSlot(i)->IsHuman() && i != computer && !slots.IsHostClient(slots.GetSlot(i)->GetOwner()))
            other = i;
    if (other == -1)
        return 40;
    LobbySlotPanel* theirs = lobby.GetSlotPanel(other);
    LobbySlotPanel* mineNow = lobby.GetSlotPanel(computer);
    const Rect theirStart = theirs->GetRect();
    DragPanelOver(application, *theirs, *mineNow);
    if (lobby.GetDraggedSlot() != other || lobby.GetDropTarget() != computer)
        return 47;
    if (!std::equal(g_SlotcolorNomoveA, g_SlotcolorNomoveA + 4, lobby.GetPanelColour(computer)))
        return 48;
    Release(application, *mineNow);
    if (lobby.GetPendingDropSlot() != -1 || theirs->GetRect().x != theirStart.x ||
        theirs->GetRect().y != theirStart.y || lobby.GetDraggedSlot() != -1 ||
        lobby.GetMoveRequestCount() != 1)
        return 49;
    // 3. Ready first (the box), then the setup makes the guest not ready and Done ready again.
    if (!TickUntil(
            application, [&] { return !lobby.GetReadyBox().IsHidden(); }, kStepSeconds))
        return 50;
    if (LocalSlot(lobby)->GetState() == PlayerSlotInfo::STATE_NOT_READY)
        ClickPanel(application, lobby.GetReadyBox());
    if (!TickUntil(
            application, [&] { return LocalSlot(lobby)->GetState() == PlayerSlotInfo::STATE_READY; },
            kStepSeconds))
        return 51;
    LobbySlotPanel* mine = lobby.GetSlotPanel(slots.FindLocalSlot());
    if (mine->GetSetupButton().IsHidden())
        return 52;
    ClickPanel(application, mine->GetSetupButton());
    if (!lobby.IsPlayerSetupOpen())
        return 53;
    Shoot(application, "lobby_setup.tga");
    if (!TickUntil(
            application, [&] { return LocalSlot(lobby)->GetState() == PlayerSlotInfo::STATE_NOT_READY; },
            kStepSeconds))
        return 54;
    // Held not ready for a moment, so that the host sees its Launch disabled.
    TickUntil(
        application, [] { return false; }, 2.0);
    ClickPanel(application, lobby.GetPlayerSetup()->GetDoneButton());
    if (lobby.IsPlayerSetupOpen())
        return 55;
    if (!TickUntil(
            application, [&] { return LocalSlot(lobby)->GetState() == PlayerSlotInfo::STATE_READY; },
            kStepSeconds))
        return 56;
    // 4. An empty line sends nothing (no line comes back); a real one reaches everyone.
    const size_t lines = lobby.GetChatLines().size();
    ClickPanel(application, lobby.GetSendButton());
    TickUntil(
        application, [] { return false; }, 1.0);
    if (lobby.GetChatLines().size() != lines)
        return 57;
    lobby.GetChatInput().SetTextAndValue(kChatText, false);
    ClickPanel(application, lobby.GetSendButton());
    if (!lobby.GetChatInput().GetText().empty())
        return 58;
    if (!TickUntil(
            application,
            [&] {
                return !lobby.GetChatLines().empty() &&
                       lobby.GetChatLines().back().find(kChatText) != std::string::npos;
            },
            kStepSeconds))
        return 59;
    return 0;
}

// A guest: joins, waits in the lobby, plays its role, then waits for the strategy screen.
int RunGuest(int controlFd, const fs::path& dir, bool mover)
{
    alarm(240);
    uint16_t port = 0;
    if (!qvtest::ReadWithin(controlFd, &port, sizeof(port), 90.0) || port == 0)
        return 10;
    fs::create_directories(dir);
    fs::current_path(dir);
    appprocess::WriteSettings();
    int result = 0;
    {
        Application application;
        if (!StartApplication(application))
            return 11;
        if (!qvtest::RunIntroToItsEnd(application) ||
            !TickUntil(
                application, [&] { return application.IsMainMenuShown(); }, kStepSeconds))
            result = 12;
        GameAddress address;
        address.m_Host = "127.0.0.1";
        address.m_Port = port;
        if (result == 0 && !application.JoinByAddress(address, kPassword, nullptr, true))
            result = 13;
        LobbyScreen* lobby = nullptr;
        if (result == 0 && !TickUntil(
                               application,
                               [&] {
                                   lobby = ActiveLobby(application);
                                   return lobby && LocalSlot(*lobby) && CountHumans(lobby->GetSlots()) == 3;
                               },
                               90.0))
            result = 14;
        if (result == 0 && (lobby->IsHost() || lobby->GetLaunchButton().GetParent() == lobby))
            result = 15;
        if (result == 0 && mover)
            result = RunMover(application, *lobby);
        if (result == 0 && !mover) {
            if (!TickUntil(
                    application, [&] { return !lobby->GetReadyBox().IsHidden(); }, kStepSeconds))
                result = 20;
            // The box is ticked (again each second until the host's answer shows it).
            int32_t frames = 0;
            if (result == 0 && !TickUntil(
                                   application,
                                   [&] {
                                       if (LocalSlot(*lobby)->GetState() != PlayerSlotInfo::STATE_NOT_READY)
                                           return true;
                                       if (frames++ % 50 == 0)
                                           ClickPanel(application, lobby->GetReadyBox());
                                       return false;
                                   },
                                   kStepSeconds))
                result = 21;
        }
        if (result == 0 && !TickUntil(
                               application, [&] { return StarMapScreen::GetCurrent() != nullptr; }, 120.0))
            result = 30;
        TickUntil(
            application, [&] { return qvtest::Readable(controlFd); }, 60.0);
        application.Shutdown();
    }
    return result;
}

TEST(LobbyNetworkTest, JoiningProcessOfTheLobby)
{
    const char* role = getenv(kEnvironment);
    if (!role)
        GTEST_SKIP() << "runs only as a joining process of the lobby game";
    int controlFd = -1;
    char dir[4096] = {};
    char kind[64] = {};
    if (sscanf(role, "%d %4095s %63s", &controlFd, dir, kind) != 3)
        _exit(9);
    const int code = RunGuest(controlFd, dir, std::string(kind) == "mover");
    fflush(nullptr);
    _exit(code);
}

TEST(LobbyNetworkTest, ThreeMachinesGatherInTheLobbyMoveGetReadyChatAndLaunch)
{
    qvtest::ScopedTempDir dir;
    int moverFd = -1;
    int otherFd = -1;
    const pid_t mover = appprocess::StartJoiningTest(kEnvironment, (dir.Path() / "mover").string() + " mover",
                                                     "LobbyNetworkTest.JoiningProcessOfTheLobby", moverFd);
    ASSERT_GE(mover, 0);
    void (*previousSigpipe)(int) = signal(SIGPIPE, SIG_IGN);
    const fs::path hostDir = dir.Path() / "hosting";
    fs::create_directories(hostDir);
    fs::current_path(hostDir);
    appprocess::WriteSettings("HostPort=-1\n");
    int moverStatus = -1;
    int otherStatus = -1;
    pid_t other = -1;
    {
        Application application;
        if (StartApplication(application)) {
            EXPECT_TRUE(qvtest::RunIntroToItsEnd(application));
            EXPECT_TRUE(TickUntil(
                application, [&] { return application.IsMainMenuShown(); }, kStepSeconds));
            GameSetupParams setup = netgame::HeadlessGameSetup(4, 40);
            setup.m_bFlag = true;
            setup.m_Text = kPassword;
            EXPECT_TRUE(application.HostStrategyGame(SyncServer::MODE_NETWORK, true, setup));
            LobbyScreen* lobby = ActiveLobby(application);
            ASSERT_NE(lobby, nullptr) << "hosting opens the lobby";
            TickUntil(
                application, [] { return false; }, 0.5);
            ASSERT_EQ(ActiveLobby(application), lobby) << "the lobby stays the active screen";
            EXPECT_TRUE(lobby->IsHost());
            StrategyNetworkServer* server = application.GetStrategyServer();
            // The host's own slot becomes ready by itself; its Ready box never shows.
            EXPECT_TRUE(TickUntil(
                application,
                [&] {
                    return LocalSlot(*lobby) && LocalSlot(*lobby)->GetState() == PlayerSlotInfo::STATE_READY;
                },
                kStepSeconds));
            EXPECT_TRUE(lobby->GetReadyBox().IsHidden());
            const uint16_t port = Network::GetService().GetHostPort();
            EXPECT_EQ(write(moverFd, &port, sizeof(port)), static_cast<ssize_t>(sizeof(port)));
            EXPECT_TRUE(TickUntil(
                application, [&] { return server && appprocess::Joined(*server, 2); }, kStepSeconds));
            // The first guest and the computer player's slot, before the
            // second guest joins (the first moves only once all are in).
            int32_t computer = -1;
            int32_t moverId = -1;
            EXPECT_TRUE(TickUntil(
                application, [&] { return CountHumans(lobby->GetSlots()) == 2; }, kStepSeconds));
            for (int32_t i = 0; i < lobby->GetSlots().GetSlotCount(); ++i) {
                const PlayerSlotInfo* slot = lobby->GetSlots().GetSlot(i);
                if (slot->IsComputer() && computer == -1)
                    computer = i;
                if (slot->IsHuman() && i != lobby->GetSlots().FindLocalSlot())
                    moverId = slot->GetOwner();
            }
            ASSERT_NE(computer, -1);
            ASSERT_NE(moverId, -1);
            const int32_t moverStart = lobby->GetSlots().FindSlotByOwner(moverId);
            other = appprocess::StartJoiningTest(kEnvironment, (dir.Path() / "other").string() + " other",
                                                 "LobbyNetworkTest.JoiningProcessOfTheLobby", otherFd);
            EXPECT_GE(other, 0);
            EXPECT_EQ(write(otherFd, &port, sizeof(port)), static_cast<ssize_t>(sizeof(port)));
            EXPECT_TRUE(TickUntil(
                application, [&] { return CountHumans(lobby->GetSlots()) == 3; }, 90.0));
            // The first guest drags itself onto the computer player's slot:
            // the host takes the move, and its lobby shows the new arrangement.
            EXPECT_TRUE(TickUntil(
                application, [&] { return lobby->GetSlots().FindSlotByOwner(moverId) == computer; }, 90.0))
                << "a guest's own move into a computer player's slot";
            EXPECT_FALSE(lobby->GetSlots().GetSlot(moverStart)->IsInUse()) << "the slot it left is open";
            // The host moves the second guest into the slot the first one left.
            int32_t otherSlot = -1;
            for (int32_t i = 0; i < lobby->GetSlots().GetSlotCount(); ++i) {
                const PlayerSlotInfo* slot = lobby->GetSlots().GetSlot(i);
                if (slot->IsHuman() && i != lobby->GetSlots().FindLocalSlot() && slot->GetOwner() != moverId)
                    otherSlot = i;
            }
            ASSERT_NE(otherSlot, -1);
            const int32_t otherId = lobby->GetSlots().GetSlot(otherSlot)->GetOwner();
            DragPanelOver(application, *lobby->GetSlotPanel(otherSlot), *lobby->GetSlotPanel(moverStart));
            EXPECT_TRUE(
                std::equal(g_SlotcolorMoveokA, g_SlotcolorMoveokA + 4, lobby->GetPanelColour(moverStart)));
            Release(application, *lobby->GetSlotPanel(moverStart));
            EXPECT_EQ(lobby->GetMoveRequestCount(), 1);
            EXPECT_TRUE(TickUntil(
                application, [&] { return lobby->GetSlots().FindSlotByOwner(otherId) == moverStart; },
                kStepSeconds))
                << "the host's move of a guest";
            // While a guest is not ready Launch stays disabled; the mover's setup shows it again.
            bool sawNotReady = false;
            EXPECT_TRUE(TickUntil(
                application,
                [&] {
                    for (const PlayerSlotInfo& slot : lobby->GetSlots().GetSlots())
                        if (slot.IsHuman() && slot.GetState() == PlayerSlotInfo::STATE_NOT_READY) {
                            sawNotReady = true;
                            EXPECT_FALSE(lobby->CanLaunch());
                            EXPECT_FALSE(lobby->GetLaunchButton().IsEnabled());
                        }
                    const std::vector<std::string>& chat = lobby->GetChatLines();
                    const bool heard = std::any_of(chat.begin(), chat.end(), [](const std::string& line) {
                        return line.find(kChatText) != std::string::npos;
                    });
                    return heard && lobby->CanLaunch() && lobby->GetLaunchButton().IsEnabled();
                },
                120.0))
                << "the guests did not all get ready, or the chat line did not come";
            EXPECT_TRUE(sawNotReady);
            if (lobby->CanLaunch()) {
                Shoot(application, "lobby_host.tga");
                ClickPanel(application, lobby->GetLaunchButton());
                EXPECT_TRUE(TickUntil(
                    application, [&] { return StarMapScreen::GetCurrent() != nullptr; }, 120.0));
                EXPECT_EQ(ActiveLobby(application), nullptr) << "the strategy screen replaced the lobby";
                TickUntil(
                    application, [] { return false; }, 0.5);
                EXPECT_EQ(LobbyScreen::GetCurrent(), nullptr) << "the replaced lobby was deleted";
            }
            const char done = 'd';
            EXPECT_EQ(write(moverFd, &done, 1), 1);
            if (other >= 0)
                EXPECT_EQ(write(otherFd, &done, 1), 1);
            TickUntil(
                application,
                [&] {
                    const bool a = moverStatus != -1 || waitpid(mover, &moverStatus, WNOHANG) == mover;
                    const bool b =
                        other < 0 || otherStatus != -1 || waitpid(other, &otherStatus, WNOHANG) == other;
                    return a && b;
                },
                60.0);
            application.Shutdown();
        }
    }
    moverStatus = appprocess::EndJoiningProcess(mover, moverFd, moverStatus == -1 ? 0 : moverStatus);
    if (other >= 0)
        otherStatus = appprocess::EndJoiningProcess(other, otherFd, otherStatus == -1 ? 0 : otherStatus);
    signal(SIGPIPE, previousSigpipe);
    EXPECT_TRUE(WIFEXITED(moverStatus) && WEXITSTATUS(moverStatus) == 0)
        << "mover: " << WEXITSTATUS(moverStatus);
    EXPECT_TRUE(WIFEXITED(otherStatus) && WEXITSTATUS(otherStatus) == 0)
        << "other: " << WEXITSTATUS(otherStatus);
}

} // namespace lobbynetwork
