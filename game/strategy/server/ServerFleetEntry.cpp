// A fleet entering a star system: ships carrying a plague infect their
// owner's own system, the entry is kept for the arrival events, the owner
// learns that an easter egg it knew of there is gone, and the non-player side
// hears of the arrival. Besides, the record of which player's ships brought a
// plague into a system.
//
// Lockstep: ships in fleet order; no draw from the random source.
#include "game/strategy/server/StrategyServer.h"

#include "engine/core/Log.h"
#include "engine/core/StringTable.h"
#include "game/defs/PlagueTypes.h"
#include "game/strategy/galaxy/ServerSystem.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/EventText.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/server/ScriptObject.h"

#include <string>

namespace {

constexpr const char* kPlagueSpreadSummary = "EVENTSUM_PLAGUE_SPREAD";
constexpr const char* kPlagueSpreadMessage = "EVENTMSG_PLAGUE_SPREAD";
constexpr const char* kVaruSpreadSummary = "EVENTSUM_VARUINFEST_SPREAD";
constexpr const char* kVaruSpreadMessage = "EVENTMSG_VARUINFEST_SPREAD";

// The text of a label; the server's label list registers them all.
std::string Text(const char* label)
{
    std::string text;
    StringTable::Find(text, label);
    return text;
}

} // namespace

void StrategyServer::OnFleetEntersSystem(StarFleet* fleet, StarSystem* system)
{
    if (!fleet || !system)
        return;
    // Node-boring fleets bore or refresh a path into the system they enter.
    CheckNewNodePaths(fleet, system);

    StrategyPlayer* owner = fleet->m_pOwner;
    auto* serverSystem = dynamic_cast<ServerSystem*>(system);
    int32_t outbreak = -1;
    if (owner && serverSystem && system->GetOwner() == owner) {
        for (int32_t i = 0; i < fleet->GetShipCount(); ++i) {
            StarShip* ship = fleet->GetShip(i);
            if (!ship || ship->m_Plague < 0)
                continue;
            const int32_t type = ship->m_Plague;
            ship->m_Plague = -1;
            if (serverSystem->GetPlagueCount() == 0) {
                LogDebug("PLAGUE: Player %d's(%s) ship infects %s with %s.\n", owner->GetPlayerIndex(),
                         owner->m_Name.c_str(), system->m_Name.c_str(), PlagueTypeName(type));
                // An owner immune to the plague has no outbreak to hear of.
                if (serverSystem->InfectPlague(type, owner, 1.0f))
                    outbreak = type;
            } else {
                LogDebug(
                    "PLAGUE: %s ignored(and cleared) for player %d's(%s) ship.  %s is already infected.\n",
                    PlagueTypeName(type), owner->GetPlayerIndex(), owner->m_Name.c_str(),
                    system->m_Name.c_str());
            }
        }
    }

    const std::pair<uint32_t, uint32_t> entry{fleet->GetID(), system->GetID()};
    if (outbreak < 0) {
        m_EnteredSystems.insert(entry);
    } else {
        const bool varu = outbreak == PLAGUE_VARU;
        const char* plagueName = PlagueTypeUIName(outbreak);
        PostEventToPlayer(owner, "EVENT_PLAGUE_OUTBREAK",
                          FormatEventText(Text(varu ? kVaruSpreadSummary : kPlagueSpreadSummary).c_str(),
                                          fleet->m_Name.c_str(), plagueName),
                          FormatEventText(Text(varu ? kVaruSpreadMessage : kPlagueSpreadMessage).c_str(),
                                          fleet->m_Name.c_str(), plagueName, system->m_Name.c_str()),
                          system);
        m_ReportedArrivals.insert(entry);
    }

    // An easter egg the owner knew of here is gone now.
    if (owner && serverSystem && serverSystem->GetKnownEncounter(owner) != -1 && system->m_EasterEggID == -1)
        serverSystem->SetKnownEncounter(owner, -1);

    if (m_pNPCScript) {
        ScriptEventArgs args;
        args.m_pFirst = system;
        args.m_pSecond = fleet;
        m_pNPCScript->Dispatch(ScriptObject::CODE_FLEET_ARRIVES, args);
    }
}

PlagueSource StrategyServer::RecordPlagueSource(int32_t type, IStarSystem* system, StrategyPlayer* player)
{
    const uint32_t systemId = system ? system->GetID() : 0u;
    const uint32_t playerId = player ? player->GetID() : 0u;
    for (PlagueSource& source : m_PlagueSources) {
        if (source.m_SystemID != systemId)
            continue;
        // Brought by two players' ships: the plague has no single source.
        if (source.m_PlayerID != playerId)
            source.m_PlayerID = 0;
        return source;
    }
    m_PlagueSources.push_back({systemId, playerId, type});
    return m_PlagueSources.back();
}
