#pragma once
// Driving the running application as a player does in the tests of its
// screens: frames until something holds, clicks, keys and typed text through
// the application's event entry, and a one-player game hosted under a fresh
// profile whose main screen a test body gets once the first turn is open.
#include "IntroSkip.h"
#include "TestSupport.h"
#include "engine/core/FileSystem.h"
#include "engine/core/app/Application.h"
#include "engine/net/NetClientRecord.h"
#include "engine/ui/CommandRegistry.h"
#include "engine/ui/InputEvent.h"
#include "engine/ui/Panel.h"
#include "game/app/Application.h"
#include "game/app/PlayerProfiles.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/model/GameSetupParams.h"
#include "game/strategy/model/PlayerSlotList.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/server/StrategyNetworkServer.h"
#include "game/ui/screens/StarMapScreen.h"
#include "game/ui/setup/LobbyScreen.h"
#include "game/ui/setup/LobbySlotPanel.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace qvtest {

// Runs frames until done holds; false when the time ran out first.
inline bool RunFramesUntil(Application& application, const std::function<bool()>& done, double seconds = 30.0)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        application.RunFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// The host's server has that many clients, each in a slot.
inline bool Joined(StrategyNetworkServer& server, size_t count)
{
    if (server.GetClients().size() != count)
        return false;
    for (NetClientRecord* record : server.GetClients())
        if (server.GetSlotList()->FindSlotByOwner(record->m_ID) == -1)
            return false;
    return true;
}

inline void RunFrames(Application& application, int count)
{
    for (int i = 0; i < count; ++i)
        application.RunFrame();
}

// A new game for one player on a galaxy of the given size.
inline GameSetupParams OnePlayerGame(const std::string& name, int32_t systems = 40)
{
    GameSetupParams setup;
    setup.m_Game.m_Kind = GameSetupVariant::KIND_NEW_GAME;
    setup.m_Game.m_Settings.m_GameName = name;
    setup.m_Game.m_Settings.m_MaxPlayers = 1;
    setup.m_Game.m_Settings.m_SystemCount = systems;
    return setup;
}

// The mouse moves to the point, then the button goes down and up there.
inline void ClickAt(Application& application, int32_t x, int32_t y, int32_t button = KEY_MOUSE_LEFT)
{
    InputEvent event;
    event.type = InputEventType::MouseMove;
    event.mouseMove = PointEventData{x, y};
    application.HandleEvent(event);
    event.type = InputEventType::MouseButton;
    event.mouseButton = MouseButtonEventData{x, y, 0, button, 0};
    application.HandleEvent(event);
    event.mouseButton.up = 1;
    application.HandleEvent(event);
}

// A left click in the middle of the panel.
inline void ClickPanel(Application& application, const Panel& panel)
{
    const Rect& rect = panel.GetRect();
    ClickAt(application, rect.x + rect.width / 2, rect.y + rect.height / 2);
}

inline void PressKey(Application& application, int32_t key)
{
    InputEvent event;
    event.type = InputEventType::Key;
    event.key = KeyEventData{KEY_ACTION_PRESSED, key, 1};
    application.HandleEvent(event);
    event.key.action = KEY_ACTION_RELEASED;
    application.HandleEvent(event);
}

inline void TypeText(Application& application, const std::string& text)
{
    for (char c : text) {
        InputEvent event;
        event.type = InputEventType::Character;
        event.character = CharacterEventData{static_cast<uint8_t>(c), 1};
        application.HandleEvent(event);
    }
}

// Presses the key the registry binds to the command, with its modifiers held.
inline bool PressCommandKey(Application& application, int32_t id)
{
    static uint32_t s_HeldModifiers = 0;
    Command* command = application.GetCommandRegistry()->Find(id);
    if (!command || command->m_Key == 0)
        return false;
    s_HeldModifiers = command->m_Modifiers;
    SetModifierStateSource([] { return s_HeldModifiers; });
    PressKey(application, command->m_Key);
    SetModifierStateSource(nullptr);
    return true;
}

// The lobby when it is the application's active screen, else null.
inline LobbyScreen* ActiveLobby(Application& application)
{
    LobbyScreen* lobby = LobbyScreen::GetCurrent();
    return lobby && application.GetActivePanelRoot() == lobby ? lobby : nullptr;
}

// On the host's lobby, presses the computer-player button of every open slot
// that offers one, as a player does, until the host's answers show them all
// as computer players; the number of slots so filled, -1 when the lobby went
// or the answers did not come.
inline int32_t AddComputerPlayersInLobby(Application& application, double seconds = 30.0)
{
    LobbyScreen* lobby = ActiveLobby(application);
    if (!lobby)
        return -1;
    std::vector<int32_t> pressed;
    for (int32_t i = 0; i < lobby->GetSlots().GetSlotCount(); ++i) {
        LobbySlotPanel* panel = lobby->GetSlotPanel(i);
        if (!panel || panel->GetAIButton().IsHidden())
            continue;
        ClickPanel(application, panel->GetAIButton());
        application.RunFrame();
        pressed.push_back(i);
    }
    const bool answered = RunFramesUntil(
        application,
        [&] {
            LobbyScreen* shown = ActiveLobby(application);
            if (!shown)
                return true;
            for (int32_t i : pressed) {
                const PlayerSlotInfo* slot = shown->GetSlots().GetSlot(i);
                if (!slot || !slot->IsComputer())
                    return false;
            }
            return true;
        },
        seconds);
    return answered && ActiveLobby(application) ? static_cast<int32_t>(pressed.size()) : -1;
}

// Waits until the host's lobby enables Launch and presses it, as a player
// does; false when no lobby showed or Launch stayed disabled.
inline bool PressLobbyLaunch(Application& application, double seconds = 30.0)
{
    if (!RunFramesUntil(
            application,
            [&] {
                LobbyScreen* lobby = ActiveLobby(application);
                return lobby && lobby->CanLaunch() && lobby->GetLaunchButton().IsEnabled();
            },
            seconds))
        return false;
    ClickPanel(application, ActiveLobby(application)->GetLaunchButton());
    return true;
}

// Hosts the game (one player unless the setup says otherwise) under a new
// profile in a fresh folder, runs the body on the main screen once the local
// player's first turn is open, then leaves the game and shuts down. Failures
// are EXPECTs so that the application always shuts down. The settings text
// is added to the application's settings file (qvne.ini) before it starts;
// beforeLaunch, when given, sees the host's server once the player has
// joined (to fill the open slots with computer players, say).
inline void
WithSinglePlayerGame(const std::string& profile,
                     const std::function<void(Application&, StarMapScreen&, StrategyClient&)>& body,
                     const GameSetupParams* setup = nullptr, const std::string& settings = std::string(),
                     const std::function<void(StrategyNetworkServer&)>& beforeLaunch = {})
{
    ScopedTempDir dir;
    FileSystem::Shutdown();
    WriteFile("qvne.ini", "[Modules]\nMount0=.\nMount1=" + DataDir().string() + "\n" + settings);
    {
        Application application;
        StartupInfo info;
        info.m_ShowCommand = 0;
        ASSERT_TRUE(application.Startup(info));
        EXPECT_TRUE(RunIntroToItsEnd(application));
        std::filesystem::create_directories("Profiles");
        const std::string file = "Profiles/Profile_" + profile + ".ini";
        EXPECT_TRUE(CreateProfileFile(file.c_str(), profile.c_str()));
        EXPECT_TRUE(SwitchProfile(file.c_str()));
        const GameSetupParams game = setup ? *setup : OnePlayerGame(profile);
        EXPECT_TRUE(application.HostStrategyGame(SyncServer::MODE_LOCAL, false, game));
        StrategyNetworkServer* server = application.GetStrategyServer();
        EXPECT_TRUE(server && RunFramesUntil(application, [&] { return Joined(*server, 1); }));
        if (server && beforeLaunch)
            beforeLaunch(*server);
        application.LaunchStrategyGame();
        EXPECT_TRUE(RunFramesUntil(application, [&] { return StarMapScreen::GetCurrent() != nullptr; }));
        auto* client = dynamic_cast<StrategyClient*>(application.GetStrategyApp()->GetClient());
        EXPECT_TRUE(client && RunFramesUntil(application, [&] { return !client->AreOrdersClosed(); }));
        if (StarMapScreen* screen = StarMapScreen::GetCurrent(); screen && client) {
            RunFrames(application, 5);
            body(application, *screen, *client);
        }
        application.RequestLeaveStrategyGame();
        EXPECT_TRUE(RunFramesUntil(application, [&] { return StarMapScreen::GetCurrent() == nullptr; }));
        application.Shutdown();
    }
    FileSystem::Shutdown();
}

} // namespace qvtest
