/*
 * Sends a monster fleet along a path of systems and destroys the system where it has been in an
 * encounter. OnTurnBegins starts the monster and moves it on, using the fleet and path kept by
 * RoamingMonsterScript. OnEncounterResult checks that this very fleet took part, gathers the
 * players involved in a bit mask and hands it to KillSystem, which destroys the system, takes it
 * off the path and posts the news.
 */
#include "game/encounters/strategy/SystemKillerScript.h"

#include "engine/core/LocalizedString.h"
#include "engine/core/Log.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/EncounterKinds.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/TurnEncounter.h"
#include "game/strategy/server/StrategyServer.h"

#include <algorithm>
#include <cstdio>
#include <string>

DECLARE_LOCALIZED_STRING(s_PlanetDestroyedSummary, "EVENTSUM_PLANET_DESTROYED");
DECLARE_LOCALIZED_STRING(s_PlanetDestroyedMessage, "EVENTMSG_PLANET_DESTROYED");

namespace {

// The tunables go in by address, so a value loaded after this table is built is still seen through
// it.
const RoamingMonsterScript::Settings kSystemKillerSettings = {
    "MISC_SYSTEMKILLER_SHIPDESIGNNAME",
    "MISC_SYSTEMKILLER_FLEETNAME",
    "_SystemKiller",
    &g_SystemKillerOdds,
    &g_SystemKillerMinTurn,
    &g_SystemKillerMinSystems,
};

// Save and Load share this order; changing it makes existing saves unreadable in the new order.
constexpr RoamingMonsterScript::Field kSavedOrder[] = {
    RoamingMonsterScript::FIELD_DESIGN, RoamingMonsterScript::FIELD_FLEET, RoamingMonsterScript::FIELD_INIT,
    RoamingMonsterScript::FIELD_END,    RoamingMonsterScript::FIELD_PATH,
};

std::string FormatWithName(const char* format, const char* name)
{
    // Longer texts are cut to 255 characters. The format must take no argument but the one string.
    char buffer[256];
    std::snprintf(buffer, sizeof(buffer), format, name);
    return buffer;
}

} // namespace

SystemKillerScript::SystemKillerScript(StrategyServer* server)
    : RoamingMonsterScript(ENCOUNTER_SYSTEMKILLER, kSystemKillerSettings, server)
{
}

void SystemKillerScript::Save(IDataStream& stream)
{
    SaveFields(stream, kSavedOrder, static_cast<int32_t>(std::size(kSavedOrder)));
}

void SystemKillerScript::Load(IDataStream& stream)
{
    LoadFields(stream, kSavedOrder, static_cast<int32_t>(std::size(kSavedOrder)), "SystemKillerScript");
}

void SystemKillerScript::OnTurnBegins()
{
    if (!IsStarted())
        TryStart();
    // The fleet is asked for again after TryStart, so a monster that has just appeared already
    // moves this turn.
    if (GetFleet())
        AdvanceAlongPath(false);
}

void SystemKillerScript::OnEncounterResult(TurnEncounter* encounter, CombatResultRecord*)
{
    StarFleet* fleet = GetFleet();
    const StrategyServer* server = Server();
    if (!encounter || !fleet || !server || (encounter->m_KindMask & (1u << ENCOUNTER_SYSTEMKILLER)) == 0)
        return;
    const StrategyPlayer* npc = server->GetNPCPlayer();
    bool present = false;
    uint32_t mask = 0;
    // The kind bit alone does not prove that this fleet was there, so it is looked for among the
    // non-player side's fleets. The battle's outcome plays no part.
    for (const TurnEncounter::Participant& side : encounter->m_Participants) {
        if (side.m_pPlayer)
            mask |= 1u << (static_cast<uint32_t>(side.m_pPlayer->GetPlayerIndex()) & 31u);
        if (side.m_pPlayer == npc &&
            std::find(side.m_Fleets.begin(), side.m_Fleets.end(), fleet) != side.m_Fleets.end())
            present = true;
    }
    if (present)
        KillSystem(mask);
}

bool SystemKillerScript::KillSystem(uint32_t playerMask)
{
    StrategyServer* server = Server();
    StarFleet* fleet = GetFleet();
    StarSystem* system = fleet ? dynamic_cast<StarSystem*>(fleet->GetLocationSystem()) : nullptr;
    if (!server || !system)
        return false;
    if (system->IsDestroyed()) {
        // Gone before the monster came: nothing to stay for.
        RemoveFromPath(static_cast<int32_t>(system->GetID()));
        return false;
    }
    // The owner hears of the loss even without having fought: players 0 and 2 in battle and owner
    // 3 give 1 + 4 + 8 = 13.
    if (const StrategyPlayer* owner = system->GetOwner())
        playerMask |= 1u << (static_cast<uint32_t>(owner->GetPlayerIndex()) & 31u);
    // The monster leaves first: the system takes the fleets still there with it.
    system->RemoveFleet(fleet);
    server->DestroySystem(system);
    for (int32_t i = 0; i < fleet->GetNumShips(); ++i)
        if (StarShip* ship = fleet->GetShip(i))
            ship->RefreshFromDesign(StarShip::REFRESH_RANGE | StarShip::REFRESH_HEALTH);
    // Without this the path would still hold a system that no longer exists.
    RemoveFromPath(static_cast<int32_t>(system->GetID()));
    if (playerMask == 0)
        return true;
    const std::string summary = FormatWithName(s_PlanetDestroyedSummary, system->GetDisplayName());
    const std::string message = FormatWithName(s_PlanetDestroyedMessage, system->GetDisplayName());
    for (int32_t i = 0; i < server->GetPlayerCount(); ++i) {
        StrategyPlayer* player = server->GetPlayerAt(i);
        // The index is checked before the shift, which is defined only for 0 to 31.
        if (player && player->GetPlayerIndex() >= 0 && player->GetPlayerIndex() < 32 &&
            (playerMask & (1u << static_cast<uint32_t>(player->GetPlayerIndex()))) != 0)
            server->PostEventToPlayer(player, "EVENT_PLANET_DESTROYED", summary, message, system);
    }
    return true;
}

void RegisterSystemKillerLabels()
{
    RegisterLabelsDeclaredIn(__FILE__);
}
