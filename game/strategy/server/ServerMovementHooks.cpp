// Where fleet movement hands over to the farcast, system entry and automatic
// support rules. Their first forms: a farcast always lands on its
// destination, a fleet entering a system is only recorded for the arrival
// events, and automatic support gives nothing.
#include "game/strategy/server/StrategyServer.h"

#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"

void StrategyServer::Farcast(StarFleet* fleet, StarMapNode* destination)
{
    if (!fleet || !destination)
        return;
    fleet->m_Position = destination->GetPosition();
}

void StrategyServer::OnFleetEntersSystem(StarFleet* fleet, StarSystem* system)
{
    if (!fleet || !system)
        return;
    m_EnteredSystems.insert({fleet->GetID(), system->GetID()});
}
