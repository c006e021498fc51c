#include "game/strategy/server/StrategyServer.h"

#include "engine/core/Log.h"
#include "game/strategy/galaxy/ServerSystem.h"
#include "game/strategy/galaxy/SystemColourTable.h"
#include "game/strategy/model/PlayerEvents.h"
#include "game/strategy/model/ServerPlayer.h"
#include "game/strategy/model/TradeSector.h"
#include "game/strategy/model/TurnEncounter.h"

StrategyServer::StrategyServer(uint32_t seed)
    : m_pRNG(std::make_unique<RandomSource>(seed)), m_pNodeGraph(std::make_unique<NodeGraph>(this)),
      m_pTradeSectors(std::make_unique<TradeSectorList>(this))
{
    // The project names come from the game's data; a saved game marks only
    // which players used them.
    m_NameTable.LoadProjectTags();
    m_RebelColor = RebelAIColourSetting();
}

StrategyServer::~StrategyServer()
{
    // The sectors' list goes before the objects it points at.
    m_pTradeSectors.reset();
}

const INodeGraph* StrategyServer::GetNodeGraph() const
{
    return m_pNodeGraph.get();
}

ServerPlayer* StrategyServer::GetServerPlayer(int32_t index) const
{
    return dynamic_cast<ServerPlayer*>(GetPlayerAt(index));
}

ServerSystem* StrategyServer::GetServerSystem(int32_t index) const
{
    StarSystem* system = GetStarSystem(index);
    return system ? system->AsServerSystem() : nullptr;
}

void StrategyServer::PostEventToPlayer(StrategyPlayer* player, const char* label, const std::string& summary,
                                       const std::string& message, StarMapNode* location)
{
    if (!player)
        return;
    PlayerEventDescription description;
    description.m_Summary = summary;
    description.m_Message = message;
    description.m_pLocation = location;
    description.m_Turn = m_Frame;
    description.m_pLabel = label;
    PostPlayerEvent(player->m_Events, description);
}

void StrategyServer::EmitServerEvent(NetworkObject* object, int32_t code, int32_t data)
{
    ServerEventRecord record;
    record.m_ObjectID = object ? object->GetID() : 0u;
    record.m_Code = code;
    record.m_Data = data;
    m_ServerEvents.push_back(record);
}

double StrategyServer::GetIncomeFactor(const StrategyPlayer* player) const
{
    // The trade routes ask through their own link; both get the simulation's factor.
    return StrategySim::GetIncomeFactor(player);
}

void StrategyServer::RevealNodePaths(IStarSystem* system, StrategyPlayer* player)
{
    if (m_pNodeGraph)
        m_pNodeGraph->UpdateKnownPaths(system, player, true);
}

StrategyPlayer* StrategyServer::FindPlayerById(int32_t playerId) const
{
    return FindPlayer(static_cast<uint32_t>(playerId));
}

void StrategyServer::DestroyObject(TradeSector* sector)
{
    if (!sector)
        return;
    m_IDMap.Remove(sector);
    std::erase_if(m_TradeSectors,
                  [sector](const std::unique_ptr<TradeSector>& s) { return s.get() == sector; });
}

std::unique_ptr<StarSystem> StrategyServer::NewSystem()
{
    return std::make_unique<ServerSystem>();
}

std::unique_ptr<StrategyPlayer> StrategyServer::NewPlayer()
{
    return std::make_unique<ServerPlayer>(this);
}

std::unique_ptr<TradeSector> StrategyServer::NewTradeSector()
{
    return std::make_unique<TradeSector>();
}
