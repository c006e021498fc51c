#include "game/app/LocalStrategyServer.h"

#include "engine/core/Log.h"
#include "game/defs/SpeciesInfo.h"
#include "game/strategy/model/GameSetupParams.h"
#include "game/strategy/model/SaveGame.h"
#include "game/strategy/model/StrategyPlayer.h"

bool LocalStrategyServer::StartGame(const GameSetupParams& launch, bool networkGame)
{
    m_NetworkMode = networkGame ? 1 : 0;
    SetTimers(launch.m_Timers);
    if (launch.m_Game.m_Kind == GameSetupVariant::KIND_SAVED_GAME)
        return SaveGame::LoadOnServer(this, launch);
    return InitGameStandIn(launch);
}

bool LocalStrategyServer::InitGameStandIn(const GameSetupParams& launch)
{
    if (launch.m_PlayerSetups.empty()) {
        LogWarningLevel(2, "LocalStrategyServer::InitGameStandIn: The launch settings name no players\n");
        return false;
    }
    for (const PlayerSetupRecord& setup : launch.m_PlayerSetups) {
        StrategyPlayer* player = AddPlayer(NextObjectID());
        if (!player)
            return false;
        player->m_Name = setup.m_Name;
        player->m_Species = IsValidSpecies(setup.m_Species) ? setup.m_Species : SPECIES_HUMAN;
        player->m_Color = setup.m_Color;
        player->m_Badge = setup.m_Badge;
        player->m_Avatar = setup.m_Avatar;
        player->m_ProfileId = setup.m_ProfileId;
        player->m_PasswordHash = setup.m_Password.GetStored();
    }
    return true;
}

bool LocalStrategyServer::AttachClient(uint32_t playerId, bool loadedGame)
{
    return FindPlayer(playerId) != nullptr;
}

void LocalStrategyServer::SyncPlayer(uint32_t playerId, bool partial, bool full, bool flag)
{
    StrategyServer::SyncPlayer(playerId, partial, full, flag);
}
