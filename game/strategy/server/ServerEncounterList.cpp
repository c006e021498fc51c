// The turn's encounter list.
#include "game/strategy/model/TurnEncounter.h"
#include "game/strategy/server/StrategyServer.h"

// Interim form; the encounter list step replaces it.
void StrategyServer::BuildEncounterList()
{
    m_Encounters.clear();
}
