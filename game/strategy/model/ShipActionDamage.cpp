// What a battle's damage does to a ship's standing action: the ship is
// refreshed from its remaining sections, loses the supplies it can no longer
// carry, and stops refining or mining once the section that did it is gone.
// Every machine runs it while applying the same battle result.
#include "game/strategy/model/StarShip.h"

#include "engine/core/LocalizedString.h"
#include "game/defs/SectionDictionary.h"
#include "game/strategy/model/FleetAction.h"
#include "game/strategy/model/GalaxyLinks.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/StrategySimLink.h"

#include <algorithm>

namespace {

DECLARE_LOCALIZED_STRING(s_RefiningHaltedSummary, "EVENTSUM_REFININGHALTED_DAMAGED");
DECLARE_LOCALIZED_STRING(s_RefiningHaltedMessage, "EVENTMSG_REFININGHALTED_DAMAGED");
DECLARE_LOCALIZED_STRING(s_MiningHaltedSummary, "EVENTSUM_MININGHALTED_DAMAGED");
DECLARE_LOCALIZED_STRING(s_MiningHaltedMessage, "EVENTMSG_MININGHALTED_DAMAGED");
DECLARE_LOCALIZED_STRING(s_DumpingHaltedSummary, "EVENTSUM_DUMPINGHALTED_DAMAGED");
DECLARE_LOCALIZED_STRING(s_DumpingHaltedMessage, "EVENTMSG_DUMPINGHALTED_DAMAGED");

const char kNegativeNewsLabel[] = "EVENT_MINE_REFINE_NEGNEWS";

// The texts are used as the string table gives them.
void PostHalted(StarShip* ship, const char* summary, const char* message)
{
    StrategyPlayer* owner = ship->m_pOwner;
    IStrategySim* sim = owner ? owner->GetOwnerClient() : nullptr;
    if (sim)
        sim->PostEventToPlayer(owner, kNegativeNewsLabel, summary, message, ship->m_pFleet);
}

} // namespace

namespace {

// Through the ship's game, which keeps its list of busy ships in step.
void StopAction(StarShip* ship)
{
    IStrategySim* sim = ship->m_pOwner ? ship->m_pOwner->GetOwnerClient() : nullptr;
    if (sim)
        sim->SetShipAction(ship, SHIP_ACTION_IDLE);
    else
        ship->m_Action = SHIP_ACTION_IDLE;
}

} // namespace

void StarShip::CheckActionDamage(StarShip* ship)
{
    if (!ship)
        return;
    ship->RefreshDerived();
    if (!ship->HasFlags(SECTIONFLAG_TANKER))
        ship->m_RefuelCapacity = 0.0f;
    if (!ship->HasFlags(SECTIONFLAG_REPAIR))
        ship->m_RepairCapacity = 0.0f;
    if (!ship->HasFlags(SECTIONFLAG_RANGE))
        ship->m_Range = std::clamp(ship->m_Range, 0.0f, std::max(0.0f, ship->m_CurrentMaxRange));

    if (!ship->HasFlags(SECTIONFLAG_REFINERY) && ship->m_Action == SHIP_ACTION_REFINE) {
        PostHalted(ship, s_RefiningHaltedSummary, s_RefiningHaltedMessage);
        StopAction(ship);
    }
    if (!ship->HasFlags(SECTIONFLAG_MINING)) {
        ship->m_MiningCapacity = 0;
        // Only the mining actions stop: a ship that never mined keeps its order.
        if (ship->m_Action == SHIP_ACTION_MINE) {
            PostHalted(ship, s_MiningHaltedSummary, s_MiningHaltedMessage);
            StopAction(ship);
        } else if (ship->m_Action == SHIP_ACTION_DUMPORE) {
            PostHalted(ship, s_DumpingHaltedSummary, s_DumpingHaltedMessage);
            StopAction(ship);
        }
    }
}

void RegisterShipActionDamageLabels()
{
    RegisterLabelsDeclaredIn(__FILE__);
}
