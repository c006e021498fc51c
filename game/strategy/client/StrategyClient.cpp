#include "game/strategy/client/StrategyClient.h"

#include "engine/core/Log.h"
#include "game/strategy/client/StrategyAIContext.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/StrategyPlayer.h"

#include <limits>

namespace {

IClientAIRunner* s_pAIRunner = nullptr;

} // namespace

StrategyClient::StrategyClient(uint32_t seed) : m_Random(seed)
{
}

StrategyClient::~StrategyClient()
{
    ReleaseAI();
}

void StrategyClient::SetAIRunner(IClientAIRunner* runner)
{
    s_pAIRunner = runner;
}

void StrategyClient::SendMessage(NetMessage& message)
{
    if (m_SendCallback)
        m_SendCallback(message);
}

void StrategyClient::ReleaseAI()
{
    if (!m_pAIContext)
        return;
    m_pAIContext->AttachClient(nullptr);
    if (s_pAIRunner)
        s_pAIRunner->ReleaseAIContext(m_pAIContext);
    else
        LogWarningLevel(2, "StrategyClient::ReleaseAI: no AI runner to free the AI of player %u\n",
                        m_PlayerId);
    m_pAIContext = nullptr;
}

bool StrategyClient::CreateAI(bool flag)
{
    ReleaseAI();
    if (!s_pAIRunner) {
        LogWarningLevel(2, "StrategyClient::CreateAI: no AI runner for player %u\n", m_PlayerId);
        return false;
    }
    m_pAIContext = s_pAIRunner->CreateAIContext(*this, flag);
    if (!m_pAIContext)
        return false;
    m_pAIContext->AttachClient(this);
    return true;
}

void StrategyClient::AddPlayer(std::unique_ptr<StrategyPlayer> player)
{
    if (player)
        m_Players.push_back(std::move(player));
}

StrategyPlayer* StrategyClient::GetPlayer(int32_t index) const
{
    if (index < 0 || index >= GetPlayerCount())
        return nullptr;
    return m_Players[static_cast<size_t>(index)].get();
}

StrategyPlayer* StrategyClient::GetPlayer() const
{
    for (const std::unique_ptr<StrategyPlayer>& player : m_Players)
        if (player->GetID() == m_PlayerId)
            return player.get();
    return nullptr;
}

void StrategyClient::AddSystem(std::unique_ptr<StarSystem> system)
{
    if (system)
        m_Systems.push_back(std::move(system));
}

StarSystem* StrategyClient::GetSystem(int32_t index) const
{
    if (index < 0 || index >= GetSystemCount())
        return nullptr;
    return m_Systems[static_cast<size_t>(index)].get();
}

void StrategyClient::RefreshSystemCategories()
{
    std::vector<StarSystem*> systems;
    systems.reserve(m_Systems.size());
    for (const std::unique_ptr<StarSystem>& system : m_Systems)
        systems.push_back(system.get());
    m_SystemCategories.Rebuild(GetPlayer(), systems);
}

void StrategyClient::ApplyTurnOrders(const PlayerOrders& orders)
{
    // The client's own simulation applies orders once its command handlers
    // come; until then a loaded game starts without the kept orders.
}

void StrategyClient::HandleEndCombat()
{
    // The battle's results reach the client with the battle layer's hand-over;
    // until then there is no record to send.
}

bool StrategyClient::HandleEvent(int32_t eventId, const StrategyEvent* record)
{
    const auto found = m_EventHandlers.find(eventId);
    if (found == m_EventHandlers.end() || !found->second) {
        LogWarningLevel(2, "StrategyClient: Ignoring unrecognized event %d.\n", eventId);
        return false;
    }
    return found->second(record);
}

float StrategyClient::GetEncounterTimeLimit() const
{
    // No encounter-selection timer runs.
    return std::numeric_limits<float>::max();
}

void StrategyClient::SetEventHandler(int32_t eventId, EventHandler handler)
{
    m_EventHandlers[eventId] = std::move(handler);
}
