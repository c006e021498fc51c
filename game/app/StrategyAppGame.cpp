// The start and end of a strategy game on this machine: the server, the local
// player's client, the loading screen while it starts, and the scene renderer.
#include "game/app/LocalStrategyServer.h"
#include "game/app/StrategyApp.h"
#include "game/app/StrategySceneRenderer.h"

#include "engine/core/IniSettings.h"
#include "engine/core/LocalizedString.h"
#include "engine/core/Log.h"
#include "engine/render/LoadingProgress.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/SystemColourTable.h"
#include "game/strategy/model/AICustomDataTable.h"
#include "game/strategy/model/GameSetupParams.h"
#include "game/strategy/model/PlayerOrders.h"
#include "game/strategy/model/SaveGame.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/ui/controls/ShipIconGenerator.h"

#include <strings.h>

#include <cmath>
#include <string>

DECLARE_LOCALIZED_STRING(s_StartingGame, "SYSTEMMSG_STARTING_GAME");
DECLARE_LOCALIZED_STRING(s_PlayersLoading, "SYSTEMMSG_PLAYERS_LOADING");

namespace {

constexpr const char* kOptionsSection = "GameOptions";
// The steps of a start the loading screen's bar counts: the server's game,
// the local player's client, its screens.
constexpr int32_t kStartSteps = 3;

void AddStartStep()
{
    if (LoadingProgress* progress = LoadingProgress::Get())
        progress->AddSteps(1);
}

} // namespace

void StrategyApp::SetFlag(uint32_t flag, bool value)
{
    const uint32_t flags = m_Host.GetStrategyFlags();
    m_Host.SetStrategyFlags(value ? flags | flag : flags & ~flag);
}

void StrategyApp::ReadGameOptions()
{
    std::string minTime;
    ReadIniString(GetSettingsFileName(), kOptionsSection, "AIProcessMinTime", minTime, "1000");
    SetMinProcessingTime(static_cast<float>(IniToInt(minTime)) * 0.001f);

    // The key is written back so that the profile shows it afterwards.
    std::string autoRefuel = "True";
    const std::string profile = m_Host.GetProfileFileName();
    if (!profile.empty()) {
        ReadIniString(profile.c_str(), kOptionsSection, "DefaultAutoRefuel", autoRefuel, "True");
        WriteIniString(profile.c_str(), kOptionsSection, "DefaultAutoRefuel", autoRefuel);
    }
    SetFlag(FLAG_AUTO_REFUEL, strcasecmp(autoRefuel.c_str(), "True") == 0);
}

bool StrategyApp::AbortStart(const char* reason)
{
    LogWarningLevel(2, "StrategyApp::StartGame: %s\n", reason);
    EndGame();
    m_pLoadingScreen.reset();
    SetFlag(FLAG_LOADING_SCREEN, false);
    return false;
}

bool StrategyApp::StartGame(const GameSetupParams& launch, int32_t localPlayerIndex, bool networkGame)
{
    if (IsRunning() || m_pServer || !m_Clients.empty()) {
        LogWarningLevel(2, "StrategyApp::StartGame: A strategy game is running; ending it first.\n");
        EndGame();
    }
    ReadGameOptions();

    const bool loadedGame = launch.m_Game.m_Kind == GameSetupVariant::KIND_SAVED_GAME;
    std::string savedGame;
    if (loadedGame && !SaveGame::MakeLoadPath(savedGame, launch.m_Game.m_SavedGame.m_Text.c_str()))
        return AbortStart("The saved game has no usable name.");

    // A colour file that cannot be read leaves only white ("Default").
    m_pColourTable = std::make_unique<SystemColourTable>(SystemColourTable::kDefaultFile);
    m_Host.AddChatLine(s_StartingGame);

    if (LoadingProgress* progress = LoadingProgress::Get()) {
        progress->Reset();
        progress->m_Total = kStartSteps;
    }
    m_pLoadingScreen = m_Host.CreateLoadingScreen();
    SetFlag(FLAG_LOADING_SCREEN, true);
    if (m_pLoadingScreen)
        m_pLoadingScreen->Draw(true);

    auto owned = std::make_unique<LocalStrategyServer>();
    LocalStrategyServer* server = owned.get();
    m_pServer = std::move(owned);
    m_pStrategyServer = server;
    server->SetSystemColourTable(m_pColourTable.get());
    if (!server->StartGame(launch, networkGame))
        return AbortStart(loadedGame ? "The saved game could not be loaded."
                                     : "The server could not start the game.");
    if (loadedGame)
        m_SavedGamePath = savedGame;
    AddStartStep();
    server->SetEventCallback([this](uint32_t playerId, int32_t eventId, const StrategyEvent* record) {
        OnServerEvent(playerId, eventId, record);
    });
    // The server reaches this machine's clients' listeners (the computer
    // players' AIs) itself, not through the events.
    server->SetLocalClientLookup([this](uint32_t playerId) { return FindClient(playerId); });

    StrategyPlayer* localPlayer = server->GetPlayerAt(localPlayerIndex);
    if (!localPlayer || localPlayer->IsNPC()) {
        LogWarningLevel(2, "StrategyApp::StartGame: Player %d of %d is no player of this machine.\n",
                        localPlayerIndex, server->GetPlayerCount());
        return AbortStart("No local player.");
    }
    const uint32_t localPlayerId = localPlayer->GetID();
    // The scenario scripts' messages go to this machine's chat log only.
    server->SetLocalChat(localPlayerId,
                         [this](const std::string& text) { m_Host.AddChatLine(text.c_str()); });
    // The local client's own generator is no part of the lockstep game.
    const uint32_t seed = static_cast<uint32_t>(std::fmod(m_Host.GetClockSeconds() * 1000.0, 4294967296.0));
    auto client = std::make_unique<StrategyClient>(seed);
    StrategyClient* local = client.get();
    local->SetPlayerId(localPlayerId);
    local->SetSendCallback([this](NetMessage& message) { SendMessage(message); });
    local->SetHost(this);
    local->SetDefaultAutoRefuel(IsAutoRefuelDefault());
    m_Clients.push_back(std::move(client));
    m_pLocalClient = local;

    server->AttachClient(localPlayerId, loadedGame);
    AddStartStep();
    // The screens' attachment is made once the view holds the local player:
    // the human's client speaks, waits its end-turn delay and commits the
    // open fleet layout as the turn ends.
    // The screens' design lists ask the generator for their ship icons.
    m_pIconGenerator = std::make_unique<ShipIconGenerator>(local);
    local->CreateUI();
    AddStartStep();

    SetFlag(FLAG_LOADING_SCREEN, false);
    SetRunning(true);

    m_Host.ShowStrategyScreen(local);
    m_Host.AddChatLine(s_PlayersLoading);
    m_pLoadingScreen.reset();
    m_Host.SetScriptClient(local);

    // Pending orders are kept in a save only by a game that is not networked,
    // the same test as saving them.
    if (loadedGame && m_Host.GetStrategyHostingMode() == 0)
        RestorePendingOrders(launch, *local);

    if (!m_pSceneRenderer) {
        if (DrawDevice* device = m_Host.GetStrategyDrawDevice()) {
            auto renderer = std::make_unique<StrategySceneRenderer>();
            if (renderer->Create(device))
                m_pSceneRenderer = std::move(renderer);
        }
    }
    return true;
}

void StrategyApp::RestorePendingOrders(const GameSetupParams& launch, StrategyClient& client)
{
    PlayerOrders orders;
    CustomDataTarget target;
    target.m_Id = TurnCommandsDataName(client.GetPlayerId());
    target.m_pObject = &orders;
    if (SaveGame::LoadFromFile(target, m_SavedGamePath.c_str()))
        client.ApplyTurnOrders(orders);
}

void StrategyApp::EndGame()
{
    if (IsRunning())
        m_Host.OnStrategyStopped();
    SetRunning(false);
    SetFlag(FLAG_LEFT_GAME, false);
    m_pLocalClient = nullptr;
    if (m_pIconGenerator) {
        m_pIconGenerator->ReleaseIconsOnClose();
        m_pIconGenerator.reset();
    }

    m_AIClients.clear();
    while (!m_Clients.empty())
        m_Clients.pop_back();
    m_HeldPlayers.clear();
    m_StartedAIPlayers.clear();

    m_pStrategyServer = nullptr;
    m_pServer.reset();
    m_pColourTable.reset();
    m_Host.ForgetScriptClients();
}

void RegisterStrategyAppGameLabels()
{
    RegisterLabelsDeclaredIn(__FILE__);
}
