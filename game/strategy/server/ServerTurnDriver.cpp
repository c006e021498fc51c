// The turn driver: the order of everything that happens in a turn.
#include "game/strategy/model/CombatResultRecord.h"
#include "game/strategy/model/TurnEncounter.h"
#include "game/strategy/server/StrategyServer.h"

// Interim forms; the turn driver replaces them.
void StrategyServer::BeginTurn()
{
}
void StrategyServer::ProcessTurn(float)
{
}
void StrategyServer::ApplyEncounterResults(const std::vector<CombatResultRecord>&)
{
    m_Encounters.clear();
}
void StrategyServer::EndTurnCleanup()
{
}
bool StrategyServer::InitGame(const GameSetupParams&, IScenarioObject*)
{
    return false;
}
void StrategyServer::ResumeGame()
{
}
void StrategyServer::CleanupAfterClient(uint32_t)
{
}
void StrategyServer::SetPlayerAIControl(uint32_t, bool, bool)
{
}
void StrategyServer::CheckDefeats()
{
}

void StrategyServer::CopyEncounterList(std::vector<std::unique_ptr<TurnEncounter>>& out) const
{
    out.clear();
    for (const auto& encounter : m_Encounters)
        out.push_back(std::make_unique<TurnEncounter>(*encounter));
}
