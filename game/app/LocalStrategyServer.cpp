/*
 * Starts a strategy game on this machine and connects its clients. StartGame makes the non-player
 * actor and installs it as the script object before InitGame, so that it is in place while the
 * game starts.
 */
#include "game/app/LocalStrategyServer.h"

#include "engine/core/IniSettings.h"
#include "engine/core/Log.h"
#include "game/strategy/model/GameSetupParams.h"
#include "game/strategy/model/StrategyPlayer.h"

// m_pNPCPlayer is destroyed after this body but before the base class, so a pointer left in the
// base would dangle.
LocalStrategyServer::~LocalStrategyServer()
{
    // The game's objects go with the base: nothing may tell the actor then.
    SetNPCScriptObject(nullptr);
    SetScenarioObject(nullptr);
}

bool LocalStrategyServer::StartGame(const GameSetupParams& launch, bool networkGame)
{
    m_NetworkMode = networkGame ? 1 : 0;
    m_ForcedRandomEncounterKind = ReadForcedRandomEncounterKind(GetSettingsFileName());
    m_pNPCPlayer = std::make_unique<NPCPlayer>(this);
    SetNPCScriptObject(m_pNPCPlayer.get());
    return InitGame(launch, m_pNPCPlayer.get());
}

void LocalStrategyServer::RegisterAI(uint32_t playerId, StrategyAIContext* ai)
{
    // The event carries the client, not the AI, which is only checked for null; without a lookup
    // function nothing is dispatched.
    IStrategyClient* client = m_LocalClientLookup ? m_LocalClientLookup(playerId) : nullptr;
    if (!ai || !client || !m_pNPCScript)
        return;
    ScriptEventArgs args;
    args.m_pFirst = client;
    m_pNPCScript->Dispatch(ScriptObject::CODE_AI_ATTACHED, args);
}

bool LocalStrategyServer::AttachClient(uint32_t playerId, bool loadedGame)
{
    if (!FindPlayer(playerId))
        return false;
    InitPlayer(playerId, loadedGame);
    return true;
}

void LocalStrategyServer::SyncPlayer(uint32_t playerId, bool partial, bool full, bool flag)
{
    // The qualified name reaches the base version; an unqualified call would recurse without end.
    StrategyServer::SyncPlayer(playerId, partial, full, flag);
}
