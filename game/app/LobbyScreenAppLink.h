#pragma once
// The application's side of the lobby screen: the host's server answers
// (ready to launch, launch, dropping a client), leaving, message boxes and the
// clock; and, while a lobby exists, its chat entry for the hot keys and the
// message of the day it shows.
#include "game/app/HotKeyCommands.h"
#include "game/app/Motd.h"
#include "game/ui/setup/LobbyScreen.h"

class Application;

class LobbyScreenAppLink : public ILobbyScreenHost, public IHotKeyChatScreen, public MotdListener {
public:
    explicit LobbyScreenAppLink(Application& application) : m_Application(application) {}

    // ILobbyScreenHost.
    bool AreAllClientsReady() const override;
    void LaunchGame() override;
    void LeaveGame() override;
    void DropClient(int32_t clientId) override;
    void ShowMessage(const std::string& title, const std::string& text) override;
    double GetSeconds() const override;
    const float* GetSystemChatColour() const override;
    // IHotKeyChatScreen: the lobby is the active screen.
    bool HasChatEntry() const override;
    void FocusChatEntry() override;
    // MotdListener.
    void OnMotdReceived() override;

private:
    Application& m_Application;
};
