// The application's part in the strategy main screen's life: it is made as
// the local client's game starts and goes as the strategy layer stops.
#include "game/app/Application.h"

#include "engine/core/Log.h"
#include "game/app/AppChatLink.h"
#include "game/app/LocalStrategyServer.h"
#include "game/app/StrategyScreenLink.h"
#include "game/strategy/client/ClientUI.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/server/StrategyServer.h"
#include "game/ui/controls/ScreenBar.h"
#include "game/ui/diplomacy/ChatWindow.h"
#include "game/ui/diplomacy/CommScreen.h"
#include "game/ui/panels/CombatSetupDialog.h"
#include "game/ui/screens/StarMapScreen.h"

#include <memory>

StarMapScreen* Application::GetStarMapScreen() const
{
    return StarMapScreen::GetCurrent();
}

IProcessingDialog* Application::GetProcessingDialog()
{
    return GetStarMapScreen() ? m_pStrategyScreenLink.get() : nullptr;
}

void Application::ShowStrategyScreen(IStrategyClient* client)
{
    auto* local = dynamic_cast<StrategyClient*>(client);
    ClientUI* ui = local ? local->GetClientUI() : nullptr;
    if (!ui || !local->GetLocalPlayer()) {
        LogWarningLevel(2,
                        "Application::ShowStrategyScreen: the client has no screens or no local player.\n");
        return;
    }
    // One screen per game: a screen of an earlier game goes first.
    OnStrategyStopped();
    auto screen = std::make_unique<StarMapScreen>(*local, *m_pStrategyScreenLink);
    StarMapScreen* shown = screen.get();
    // Mode 9 shows the host's encounter query with the client's encounters
    // and the game's query timers; Done answers through the network client.
    shown->SetCombatSetupFactory([this](StarMapScreen& target) -> std::unique_ptr<CombatSetup> {
        StrategyNetworkClient* network = m_pStrategyClient.get();
        if (!network)
            return nullptr;
        std::vector<TurnEncounter*> encounters;
        for (const std::unique_ptr<TurnEncounter>& encounter : network->GetEncounters())
            encounters.push_back(encounter.get());
        GameTimers timers;
        network->GetTimers(timers);
        // The encounter records name the players of this machine's game
        // state, so the dialog finds the local player's places by that player.
        const StrategyServer* game = GetStrategyApp()->GetStrategyServer();
        const StrategyPlayer* player = game ? game->FindPlayer(target.GetClient().GetPlayerId()) : nullptr;
        if (!player) {
            LogWarningLevel(2, "Application: the combat setup has no player %u in this machine's game.\n",
                            target.GetClient().GetPlayerId());
            return nullptr;
        }
        return std::make_unique<CombatSetupDialog>(
            target.GetClient(), player, encounters, timers.m_QueryLimit, timers.m_QueryExtraTime,
            m_pStrategyScreenLink->GetProfileFileName(),
            [this](const CombatParticipantList& choices) { SubmitEncounterChoices(choices); });
    });
    ui->AttachScreens(std::move(screen));
    SetActivePanelRoot(shown);
    shown->OnActivate();
    m_HotKeyScreens.m_pStrategyMainScreen = m_pStrategyScreenLink.get();
    // The chat window speaks for this game; the bar's chat button opens it.
    AttachChatToGame();
    if (CommScreen* comm = shown->GetCommScreen())
        ConnectCommChatPage(*comm);
    if (shown->GetScreenBar())
        shown->GetScreenBar()->SetChat(m_pChatLink.get());
}

bool Application::OpenCombatSetup()
{
    if (m_CombatSetupOpener)
        return m_CombatSetupOpener();
    StarMapScreen* screen = GetStarMapScreen();
    return screen && screen->OpenCombatSetup();
}

void Application::OnStrategyStopped()
{
    StarMapScreen* screen = GetStarMapScreen();
    if (!screen)
        return;
    if (m_HotKeyScreens.m_pStrategyMainScreen == m_pStrategyScreenLink.get())
        m_HotKeyScreens.m_pStrategyMainScreen = nullptr;
    // The chat window leaves the game with its screen.
    if (m_pChatWindow) {
        m_pChatWindow->Close();
        m_pChatWindow->SetChatLog(nullptr);
        ChatEntryContext context = MakeChatEntryContext();
        context.m_pClient = nullptr;
        context.m_bNetworked = false;
        context.m_bAlliances = false;
        m_pChatWindow->SetContext(std::move(context));
    }
    if (m_pActiveScreen == screen)
        RemoveActivePanelRoot();
    // The client's screen attachment owns the screen.
    screen->GetClient().GetClientUI()->AttachScreens(nullptr);
}
