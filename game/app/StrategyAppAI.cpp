// The computer players this machine runs: a strategy client per computer
// player, driven by an AI, with the AI's private data taken back from the
// saved game the game was continued from.
#include "game/app/StrategyApp.h"

#include "engine/core/Log.h"
#include "game/strategy/client/StrategyAIContext.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/model/AICustomData.h"
#include "game/strategy/model/ChatEventMessages.h"
#include "game/strategy/model/SaveGameFile.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/server/StrategyNetworkServer.h"

#include <algorithm>
#include <string>

void StrategyApp::RunAI(uint32_t playerId, const char* savedGame, bool flag, uint32_t seed)
{
    const bool hasSave = savedGame && savedGame[0];
    if (!m_pServer) {
        LogWarningLevel(2, "RunAI: No StrategyServer created.\n");
        return;
    }
    StrategyPlayer* player = m_pServer->FindPlayerByNetworkId(playerId);
    if (!player) {
        LogWarningLevel(2, "RunAI: Could not run AI for player %d(id). Player not found.\n",
                        static_cast<int32_t>(playerId));
        return;
    }
    if (!player->IsComputerControlled()) {
        LogWarningLevel(2, "RunAI: Cannot create a StrategyClient/AI for a human player.\n");
        return;
    }
    if (FindAIClient(playerId))
        KillAI(playerId);

    LogDebug("RunAI: Creating AI client using %08x for random seed.\n", seed);
    auto owned = std::make_unique<StrategyClient>(seed);
    StrategyClient* client = owned.get();
    client->SetPlayerId(playerId);
    // The AI's orders and messages go out like the local player's.
    client->SetSendCallback([this](NetMessage& message) { SendMessage(message); });
    client->SetHost(this);
    m_Clients.push_back(std::move(owned));
    m_AIClients.push_back(client);
    m_pServer->OnAIClientCreated(playerId, hasSave);

    // Without a runner no AI is made, and the client's turns end with no orders.
    if (!client->CreateAI(flag) && StrategyClient::HasAIRunner())
        LogWarningLevel(2, "RunAI: Failed to create AI for %s (player %d).\n", player->m_Name.c_str(),
                        static_cast<int32_t>(playerId));
    StrategyAIContext* ai = client->GetAIContext();
    if (hasSave && ai)
        LoadAICustomData(*client, *ai, savedGame);
    if (ai)
        m_pServer->RegisterAI(playerId, ai);
    if (player->m_Status == 0)
        m_StartedAIPlayers.push_back(playerId);
}

void StrategyApp::RunAI(const SNMRunAI& message, uint32_t seed)
{
    std::string path;
    if (!message.m_SavedGameName.empty() && !message.GetSavedGamePath(path))
        LogWarningLevel(2, "RunAI: No usable saved game in \"%s\"; the AI of player %d starts afresh.\n",
                        message.m_SavedGameName.c_str(), message.m_PlayerId);
    RunAI(static_cast<uint32_t>(message.m_PlayerId), path.c_str(), message.m_bFlag, seed);
}

void StrategyApp::HoldMissedTurnStarts()
{
    // The server sent the turn start before the client existed (a player
    // taken over from a machine that left): without it the client could
    // never end its turn, and the host would wait for it.
    for (uint32_t playerId : m_StartedAIPlayers)
        if (FindClient(playerId) &&
            std::find(m_HeldPlayers.begin(), m_HeldPlayers.end(), playerId) == m_HeldPlayers.end())
            m_HeldPlayers.push_back(playerId);
    m_StartedAIPlayers.clear();
}

StrategyClient* StrategyApp::FindAIClient(uint32_t playerId) const
{
    for (StrategyClient* client : m_AIClients)
        if (client->GetPlayerId() == playerId)
            return client;
    return nullptr;
}

void StrategyApp::LoadAICustomData(StrategyClient& client, StrategyAIContext& ai, const char* savedGame)
{
    m_Host.PushScriptClient(&client);
    AICustomDataRequest request;
    request.m_Key = AIAgentDataName(client.GetPlayerId());
    ai.CreateCustomData(request);
    LogDebug("Loading AI custom data from save game...\n");
    if (request.m_pData) {
        std::unique_ptr<IDataStream> stream;
        bool compressed = false;
        if (!SaveGameFile::OpenForRead(savedGame, stream, compressed)) {
            LogWarningLevel(2, "RunAI: Cannot open the saved game %s; the AI of player %d starts afresh.\n",
                            savedGame, static_cast<int32_t>(client.GetPlayerId()));
        } else {
            ReadAICustomData(*stream, request);
            const bool damaged = stream->HasFailed();
            SaveGameFile::Close(stream, compressed);
            if (damaged) {
                // Part of the data may have been read: the AI gets a fresh
                // object instead.
                LogWarningLevel(2,
                                "RunAI: The AI data of player %d in %s is damaged; the AI starts afresh.\n",
                                static_cast<int32_t>(client.GetPlayerId()), savedGame);
                request.m_pData.reset();
                ai.CreateCustomData(request);
            }
        }
        if (request.m_pData)
            ai.UseCustomData(std::move(request.m_pData));
    }
    m_Host.PopScriptClient();
}

void StrategyApp::InstallAIEncounterDecider(StrategyNetworkServer& server)
{
    server.SetAIEncounterDecider([this](const StrategyPlayer& player, const TurnEncounter& encounter,
                                        int32_t& outDecision, int32_t& outValue) {
        StrategyAIContext* ai = FindAIContext(&player);
        if (!ai)
            return false;
        outDecision = ai->ChooseEncounter(encounter);
        outValue = 0;
        return true;
    });
}
