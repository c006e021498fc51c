/*
 * Decides whether a ship, a fleet or a map location can carry out a special action, and names the
 * action and policy codes. The Validate methods of FleetAction walk the fleets and ships and call
 * the virtual CheckFleet, CheckShip and CheckTarget, which the derived classes override with the
 * rules of one action. Most of those overrides lean on the shared ability and supply checks, and
 * refusals go through Refuse. The verbose and interactive flags and the list of accepted ships
 * live in the validator, so they have to be set before a Validate call.
 */
#include "game/strategy/model/FleetAction.h"

#include "engine/core/LocalizedString.h"
#include "engine/core/Log.h"
#include "engine/core/MathOps.h"
#include "game/defs/SectionDictionary.h"
#include "game/strategy/model/GalaxyLinks.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/StrategySimLink.h"

#include <cstdarg>
#include <cstdio>

DECLARE_LOCALIZED_STRING(s_ActionIdle, "SHIPACTION_IDLE");
DECLARE_LOCALIZED_STRING(s_ActionColonize, "SHIPACTION_COLONIZE");
DECLARE_LOCALIZED_STRING(s_ActionDeployGate, "SHIPACTION_DEPLOYGATE");
DECLARE_LOCALIZED_STRING(s_ActionRefine, "SHIPACTION_REFINE");
DECLARE_LOCALIZED_STRING(s_ActionMine, "SHIPACTION_MINE");
DECLARE_LOCALIZED_STRING(s_ActionDump, "SHIPACTION_DUMP");
DECLARE_LOCALIZED_STRING(s_ActionScuttle, "SHIPACTION_SCUTTLE");
DECLARE_LOCALIZED_STRING(s_ActionDumpSlaves, "SHIPACTION_DUMPSLAVES");

void RegisterFleetActionLabels()
{
    // The labels are registered by source file, so the declarations above and this call belong in
    // the same file.
    RegisterLabelsDeclaredIn(__FILE__);
}

namespace {

// Indexed by ShipActionCode, so the order has to follow the enum; a new action needs its entry at
// the same position here and in the table of ActionNameOrUnknown.
const char* const kActionNames[] = {"Idle", "Colonize", "DeployGate", "Refine",
                                    "Mine", "DumpOre",  "Scuttle",    "DumpSlaves"};
// Indexed by AIPolicyCode in the same way, from AIPOLICY_OBSERVE at 0 to AIPOLICY_AUTO at 5.
const char* const kPolicyNames[] = {"OBSERVE", "IGNORE", "FIGHT", "FIGHTIF", "AUTOPEACE", "AUTO"};

constexpr int32_t kActionCount = static_cast<int32_t>(sizeof(kActionNames) / sizeof(kActionNames[0]));
constexpr int32_t kPolicyCount = static_cast<int32_t>(sizeof(kPolicyNames) / sizeof(kPolicyNames[0]));

const char* SystemName(const IStarSystem* system)
{
    return system ? system->GetDisplayName() : "";
}

const char* PlayerName(const StrategyPlayer* player)
{
    return player ? player->m_Name.c_str() : "";
}

// The abilities the ship was designed with, as opposed to m_Flags, which holds those the ship has
// now. A ship without a design counts as having none.
uint32_t DesignAbilities(const StarShip* ship)
{
    return ship->m_pDesign ? ship->m_pDesign->m_AbilityFlags : 0u;
}

bool IsBusy(const StarShip* ship)
{
    return ship->m_Action != SHIP_ACTION_IDLE;
}

} // namespace

const char* ActionName(int32_t code)
{
    return code >= 0 && code < kActionCount ? kActionNames[code] : "Unknown";
}

const char* ActionNameOrUnknown(int32_t code)
{
    // The table holds the addresses of the labels and reads the text only at the return, so a
    // label whose text is set after start-up still shows its current value. The bound comes from
    // kActionNames, so this table must be at least as long.
    const char* const* texts[] = {&s_ActionIdle, &s_ActionColonize, &s_ActionDeployGate, &s_ActionRefine,
                                  &s_ActionMine, &s_ActionDump,     &s_ActionScuttle,    &s_ActionDumpSlaves};
    return code >= 0 && code < kActionCount ? *texts[code] : "Unknown";
}

const char* AIPolicyName(int32_t code)
{
    return code >= 0 && code < kPolicyCount ? kPolicyNames[code] : "";
}

bool AIPolicyAvoidsBattle(int32_t code)
{
    return code != AIPOLICY_OBSERVE && code != AIPOLICY_FIGHT && code != AIPOLICY_FIGHTIF;
}

bool AIPolicyObservesOrFights(int32_t code)
{
    return code == AIPOLICY_OBSERVE || code == AIPOLICY_FIGHT;
}

// --- FleetAction ---

bool FleetAction::Refuse(const char* format, ...)
{
    if (!m_bVerbose)
        return false;
    // Text beyond 1023 characters is cut by vsnprintf. It then goes to the log as an argument of
    // "%s", so a percent sign in a system or player name is not taken for a format.
    char text[1024];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    LogDebug("%s", text);
    return false;
}

// Does nothing unless a list was set. The list belongs to the caller and must outlive the checks,
// as only its pointer is kept.
void FleetAction::Accept(StarShip* ship)
{
    if (m_pAcceptedShips)
        m_pAcceptedShips->push_back(ship);
}

bool FleetAction::EnemyPresent(const IStarSystem* system, const StrategyPlayer* player)
{
    // Without a player every other player counts as unrelated.
    const uint32_t unrelated = player ? player->GetUnrelatedMask() : ~0u;
    // The system is used without a null test, so a CheckTarget has to refuse a missing system
    // before it asks this.
    return system->HasAnyPlayerBits(unrelated);
}

bool FleetAction::ValidateShipInFleet(StarShip* ship)
{
    if (!ship) {
        // A missing ship is a mistake of the caller and is logged even when the validator is not
        // verbose; a ship without a fleet is an ordinary refusal.
        LogWarningLevel(2, "Can't do action: Ship not specified.\n");
        return false;
    }
    if (!ship->m_pFleet)
        return Refuse("Can't do action: Ship is not in a fleet.\n");
    return true;
}

bool FleetAction::ValidateShip(StarShip* ship)
{
    if (!ValidateShipInFleet(ship))
        return false;
    IStarFleet* fleet = ship->m_pFleet;
    // The fleet pointer is used only after ValidateShipInFleet has shown it to be set. The ship is
    // accepted after all three checks, so a refused ship does not reach the list.
    if (!CheckFleet(fleet) || !CheckShip(ship) ||
        !CheckTarget(fleet->GetCurrentSystem(), fleet->GetNodeOwner()))
        return false;
    Accept(ship);
    return true;
}

// A missing fleet is refused without a line, and a fleet with no ships gives false because no ship
// can pass.
bool FleetAction::ValidateFleet(IStarFleet* fleet)
{
    if (!fleet || !CheckFleet(fleet))
        return false;
    bool anyShip = false;
    const int32_t count = fleet->GetShipCount();
    // The loop does not stop at the first ship that passes, since the list should receive each
    // suitable one. In a fleet of three with one miner that has room, FleetActionMine accepts that
    // one and the result depends on the target alone.
    for (int32_t i = 0; i < count; ++i) {
        StarShip* ship = fleet->GetShip(i);
        if (ship && CheckShip(ship)) {
            anyShip = true;
            Accept(ship);
        }
    }
    // The target is checked after the ships, so ships may already be in the list when this returns
    // false; the list means something only together with a true result.
    if (!CheckTarget(fleet->GetCurrentSystem(), fleet->GetNodeOwner()))
        return false;
    return anyShip;
}

bool FleetAction::ValidateLocation(StrategyPlayer* player, StarMapNode* location)
{
    if (!location)
        return Refuse("Can't do action: No location specified.\n");

    // A system, or the system a fleet is at, narrows the search. Both pointers stay null for a
    // plain location, which leads to the search through the whole simulation below.
    IStarSystem* system = nullptr;
    IStarFleet* onlyFleet = nullptr;
    switch (location->GetNodeKind()) {
    case MAPNODE_STARSYSTEM:
        system = location->AsStarSystem();
        break;
    case MAPNODE_FLEET:
        onlyFleet = location->AsFleet();
        system = onlyFleet ? onlyFleet->GetCurrentSystem() : nullptr;
        break;
    case MAPNODE_LOCATION:
        break;
    default:
        LogWarningLevel(2, "Can't do action: Unknown location type.\n");
        return false;
    }
    // The target is checked once, ahead of any fleet. The actions with a CheckTarget of their own
    // refuse a null system here, so only those that keep the base check, such as refuel, repair
    // and stop, go on for a fleet in transit or a plain location.
    if (!CheckTarget(system, player))
        return false;

    // The candidates are gathered first, so that the three ways of finding fleets share one loop
    // of fleet and ship checks.
    std::vector<IStarFleet*> fleets;
    if (onlyFleet) {
        // Another player's fleet offers the player nothing to act with.
        if (onlyFleet->GetNodeOwner() == player)
            fleets.push_back(onlyFleet);
    } else if (system) {
        const int32_t count = system->GetFleetCount();
        for (int32_t i = 0; i < count; ++i) {
            IStarFleet* fleet = system->GetFleetAt(i);
            if (fleet && fleet->GetNodeOwner() == player)
                fleets.push_back(fleet);
        }
    } else if (player && player->GetOwnerClient()) {
        // The player's client supplies the simulation whose fleets are searched; without a player
        // or a client the candidates stay empty and the result is false.
        const IStrategySim* sim = player->GetOwnerClient();
        const int32_t count = sim->GetFleetCount();
        for (int32_t i = 0; i < count; ++i) {
            IStarFleet* fleet = sim->GetFleetAt(i);
            if (fleet && fleet->GetNodeOwner() == player)
                fleets.push_back(fleet);
        }
    }

    for (IStarFleet* fleet : fleets) {
        // A fleet that fails is passed over and the others still get their turn, so a verbose
        // validator may print several refusals and still return true.
        if (!CheckFleet(fleet))
            continue;
        const int32_t count = fleet->GetShipCount();
        for (int32_t i = 0; i < count; ++i) {
            StarShip* ship = fleet->GetShip(i);
            if (!ship || !CheckShip(ship))
                continue;
            // Without a list one suitable ship settles the answer; with a list the search runs on
            // to collect the rest.
            if (!m_pAcceptedShips)
                return true;
            m_pAcceptedShips->push_back(ship);
        }
    }
    // Without a list a success has already returned from the loop, so arriving here means that no
    // ship passed.
    return m_pAcceptedShips && !m_pAcceptedShips->empty();
}

bool FleetAction::CheckFleetAbility(IStarFleet* fleet, uint32_t ability, const char* refusal)
{
    // Comparing with the whole mask matters when ability has several bits: a fleet holding only
    // some of them is refused. A null fleet gets the same refusal line.
    if (fleet && (fleet->GetAbilityFlags() & ability) == ability)
        return true;
    return Refuse("%s", refusal);
}

// The text in busy is itself a format and needs exactly one "%s", which receives the name of the
// current action; notCapable is printed as it stands.
bool FleetAction::CheckShipAbility(StarShip* ship, uint32_t ability, const char* notCapable, const char* busy)
{
    if (!ship)
        return false;
    if ((ship->m_Flags & ability) != ability) {
        // A ship whose design has the ability but which has lost it is refused silently.
        if ((DesignAbilities(ship) & ability) != ability)
            Refuse("%s", notCapable);
        return false;
    }
    // Only an interactive validator looks at the current action. Otherwise a ship that already
    // carries the order being checked would be refused for being busy with it.
    if (m_bInteractive && IsBusy(ship))
        return Refuse(busy, ActionName(ship->m_Action));
    return true;
}

bool FleetAction::CheckShipSupply(StarShip* ship, uint32_t ability, float reserve, const char* empty,
                                  const char* notCapable)
{
    if (!ship)
        return false;
    // The design's ability and the ship's present flag are judged separately. Interactive, a
    // design with the ability passes even at a reserve of 0; otherwise the flag must be set and
    // the reserve above kFloatEpsilon, so a flagged ship at 0 gets the text in empty.
    const bool designHas = (DesignAbilities(ship) & ability) == ability;
    if (m_bInteractive && designHas)
        return true;
    if ((ship->m_Flags & ability) == ability) {
        if (reserve > kFloatEpsilon)
            return true;
        return Refuse("%s", empty);
    }
    // A ship whose design has the ability but whose flag is gone is refused without a line, as in
    // CheckShipAbility.
    if (!designHas)
        Refuse("%s", notCapable);
    return false;
}

// --- Colonize ---

bool FleetActionColonize::CheckFleet(IStarFleet* fleet)
{
    return CheckFleetAbility(fleet, SECTIONFLAG_COLONIZER,
                             "Can't colonize: Fleet does not have a colonizer.\n");
}

bool FleetActionColonize::CheckShip(StarShip* ship)
{
    if (!ship)
        return false;
    // ValidateShip has tested this already, but the check can also be called directly on a ship.
    if (!ship->m_pFleet)
        return Refuse("Can't colonize: Ship is not in a fleet.\n");
    return CheckShipAbility(ship, SECTIONFLAG_COLONIZER, "Can't colonize: Ship is not a colonizer.\n",
                            "Can't colonize: Ship is busy doing %s.\n");
}

bool FleetActionColonize::CheckTarget(IStarSystem* system, StrategyPlayer* player)
{
    // The null tests come first because the later ones use both pointers, and the order also
    // decides which single reason is printed when several apply.
    if (!system)
        return Refuse("Can't colonize: No system specified.\n");
    if (!player)
        return Refuse("Can't colonize: No player specified.\n");
    if (!player->CanUseSystem(system))
        return Refuse("Can't colonize: %s is not colonizable by player.\n", SystemName(system));
    if (EnemyPresent(system, player))
        return Refuse("Can't colonize: Enemy is also at %s.\n", SystemName(system));
    // An index of -1 means that the system holds no encounter; any other value refuses.
    if (system->GetEncounterIndex() != -1)
        return Refuse("Can't colonize: Easter egg at %s.\n", SystemName(system));
    // An unowned system and one of the player's own both go on; only another owner refuses.
    StrategyPlayer* owner = system->GetOwner();
    if (owner && owner != player)
        return Refuse("Can't colonize: %s is owned by %s.\n", SystemName(system), PlayerName(owner));
    // Both values must be complete to refuse: a system at its maximum population with
    // infrastructure 0.8 can still take colonizers.
    if (owner == player && system->GetPopulation() == system->GetMaxPopulation(player) &&
        system->GetInfrastructure() >= 1.0f)
        return Refuse("Can't colonize: %s has been fully developed.\n", SystemName(system));
    if (player->GetBudgetState() != StrategyPlayer::BUDGET_OK)
        return Refuse("Can't colonize: %s has restricted budget.\n", PlayerName(player));
    return true;
}

// --- Deploy gate ---

bool FleetActionDeployGate::CheckFleet(IStarFleet* fleet)
{
    return CheckFleetAbility(fleet, SECTIONFLAG_GATESHIP, "Can't deploy gate: Fleet has no gate ships.\n");
}

bool FleetActionDeployGate::CheckShip(StarShip* ship)
{
    return CheckShipAbility(ship, SECTIONFLAG_GATESHIP, "Can't deploy gate: Ship is not a gate ship.\n",
                            "Can't deploy gate: Ship is busy doing %s.\n");
}

bool FleetActionDeployGate::CheckTarget(IStarSystem* system, StrategyPlayer* player)
{
    if (!system)
        return Refuse("Can't deploy gate: No system specified.\n");
    if (system->HasGate(player))
        return Refuse("Can't deploy gate: A gate already exists at %s.\n", SystemName(system));
    if (!system->HasFleetPresence(player))
        return Refuse("Can't deploy gate: %s already has a gate at %s\n", PlayerName(player),
                      SystemName(system));
    // One pending order per player and system is enough, so the user interface is refused a second
    // one while a ship there is deploying. Without the interactive test, a ship that already has
    // the order would be found by this scan and refuse itself.
    if (m_bInteractive) {
        const int32_t fleetCount = system->GetFleetCount();
        for (int32_t f = 0; f < fleetCount; ++f) {
            const IStarFleet* fleet = system->GetFleetAt(f);
            if (!fleet || fleet->GetNodeOwner() != player)
                continue;
            const int32_t shipCount = fleet->GetShipCount();
            for (int32_t s = 0; s < shipCount; ++s) {
                const StarShip* ship = fleet->GetShip(s);
                if (ship && ship->m_Action == SHIP_ACTION_DEPLOYGATE)
                    return Refuse("Can't deploy gate: %s is already deploying a gate at %s.\n",
                                  PlayerName(player), SystemName(system));
            }
        }
    }
    return true;
}

// --- Refine ---

bool FleetActionRefine::CheckFleet(IStarFleet* fleet)
{
    return CheckFleetAbility(fleet, SECTIONFLAG_REFINERY,
                             "Can't refine: Fleet does not have a refining ship.\n");
}

bool FleetActionRefine::CheckShip(StarShip* ship)
{
    return CheckShipAbility(ship, SECTIONFLAG_REFINERY, "Can't refine: Ship is not a refining ship.\n",
                            "Can't refine: Ship is busy doing %s.\n");
}

bool FleetActionRefine::CheckTarget(IStarSystem* system, StrategyPlayer* player)
{
    if (!system)
        return Refuse("Can't refine: No system specified.\n");
    if (system->IsDestroyed())
        return Refuse("Can't refine: System destroyed at %s.\n", SystemName(system));
    // Any owner refuses, the asking player included: refining is for uninhabited systems.
    if (StrategyPlayer* owner = system->GetOwner())
        return Refuse("Can't refine: %s is inhabited by %s.\n", SystemName(system), PlayerName(owner));
    if (!m_bIgnoreEnemies && EnemyPresent(system, player))
        return Refuse("Can't refine: Enemy is also at %s.\n", SystemName(system));
    if (system->GetAvailableResources(player) >= 0)
        return true;
    return Refuse("Can't refine: %s has no resources for %s.\n", SystemName(system), PlayerName(player));
}

// --- Mine ---

bool FleetActionMine::CheckFleet(IStarFleet* fleet)
{
    return CheckFleetAbility(fleet, SECTIONFLAG_MINING, "Can't mine: Fleet has no mining ship.\n");
}

bool FleetActionMine::CheckShip(StarShip* ship)
{
    if (!CheckShipAbility(ship, SECTIONFLAG_MINING, "Can't mine: Ship is not a mining ship.\n",
                          "Can't mine: Ship is busy doing %s.\n"))
        return false;
    // The ship's m_MiningCapacity is the ore on board, the design's the most it can hold: 30 of
    // 100 passes, 100 of 100 is full. A ship without a design has a limit of 0 and so counts as
    // full.
    const int32_t capacity = ship->m_pDesign ? ship->m_pDesign->m_Summary.m_MiningCapacity : 0;
    if (ship->m_MiningCapacity < capacity)
        return true;
    return Refuse("Can't mine: Ship is full.\n");
}

bool FleetActionMine::CheckTarget(IStarSystem* system, StrategyPlayer* player)
{
    if (!system)
        return Refuse("Can't mine: No system specified.\n");
    if (system->IsDestroyed())
        return Refuse("Can't mine: System destroyed at %s.\n", SystemName(system));
    if (StrategyPlayer* owner = system->GetOwner())
        return Refuse("Can't mine: %s is inhabited by %s.\n", SystemName(system), PlayerName(owner));
    // m_bIgnoreEnemies lifts only this test; the system must still exist, be uninhabited and have
    // resources left.
    if (!m_bIgnoreEnemies && EnemyPresent(system, player))
        return Refuse("Can't mine: Enemy is also at %s.\n", SystemName(system));
    if (system->GetAvailableResources(player) > 0)
        return true;
    return Refuse("Can't mine: %s has no resources for %s.\n", SystemName(system), PlayerName(player));
}

// --- Dump ore ---

bool FleetActionDumpOre::CheckFleet(IStarFleet* fleet)
{
    return CheckFleetAbility(fleet, SECTIONFLAG_MINING,
                             "Can't dump ore: Fleet does not have a mining ship.\n");
}

bool FleetActionDumpOre::CheckShip(StarShip* ship)
{
    if (!CheckShipAbility(ship, SECTIONFLAG_MINING, "Can't dump ore: Ship is not a mining ship.\n",
                          "Can't dump ore: Ship is busy doing %s.\n"))
        return false;
    // Reads the same load that FleetActionMine compares with the design's limit, so a partly
    // filled ship can both mine and dump.
    if (ship->m_MiningCapacity > 0)
        return true;
    return Refuse("Can't dump ore: Mining ship is empty.\n");
}

bool FleetActionDumpOre::CheckTarget(IStarSystem* system, StrategyPlayer* player)
{
    if (!system)
        return Refuse("Can't dump ore: No system specified.\n");
    // Ore goes only to a system of the player's own, the opposite of mining, which needs one
    // without an owner.
    if (system->GetOwner() == player)
        return true;
    return Refuse("Can't dump ore: %s does not own %s.\n", PlayerName(player), SystemName(system));
}

// --- Dump slaves ---

bool FleetActionDumpSlaves::CheckFleet(IStarFleet* fleet)
{
    return CheckFleetAbility(fleet, SECTIONFLAG_PRISONERS,
                             "Can't dump slaves: Fleet does not have a prisoner transport.\n");
}

bool FleetActionDumpSlaves::CheckShip(StarShip* ship)
{
    if (!CheckShipAbility(ship, SECTIONFLAG_PRISONERS,
                          "Can't dump slaves: Ship is not a prisoner transport ship.\n",
                          "Can't dump slaves: Ship is busy doing %s.\n"))
        return false;
    // The ability alone is not enough: the hold must contain at least one prisoner.
    if (ship->m_PrisonerHold.GetTotal() > 0)
        return true;
    return Refuse("Can't dump slaves: Prisoner ship is empty.\n");
}

bool FleetActionDumpSlaves::CheckTarget(IStarSystem* system, StrategyPlayer* player)
{
    if (!system)
        return Refuse("Can't dump slaves: No system specified.\n");
    if (system->GetOwner() == player)
        return true;
    return Refuse("Can't dump slaves: %s does not own %s.\n", PlayerName(player), SystemName(system));
}

// --- Refuel, repair, stop ---

bool FleetActionRefuel::CheckFleet(IStarFleet* fleet)
{
    return CheckFleetAbility(fleet, SECTIONFLAG_TANKER, "Can't refuel: No tanker in fleet.\n");
}

bool FleetActionRefuel::CheckShip(StarShip* ship)
{
    // The reserve is read before CheckShipSupply can test the ship, so the null test has to be
    // made here as well. With no CheckTarget of its own, refuelling also passes for a fleet in
    // transit.
    return CheckShipSupply(ship, SECTIONFLAG_TANKER, ship ? ship->m_RefuelCapacity : 0.0f,
                           "Can't refuel: Tanker is empty.\n", "Can't refuel: Ship is not a tanker.\n");
}

bool FleetActionRepair::CheckFleet(IStarFleet* fleet)
{
    return CheckFleetAbility(fleet, SECTIONFLAG_REPAIR, "Can't repair: Fleet has no repair ships.\n");
}

bool FleetActionRepair::CheckShip(StarShip* ship)
{
    // Works as for refuelling, with the ship's m_RepairCapacity as the reserve.
    return CheckShipSupply(ship, SECTIONFLAG_REPAIR, ship ? ship->m_RepairCapacity : 0.0f,
                           "Can't repair: Repair capacity reached.\n",
                           "Can't repair: Ship is not a repair ship.\n");
}

// Here being busy is the condition for passing, whatever the interactive flag says. A null ship
// gets the same refusal as an idle one.
bool FleetActionStop::CheckShip(StarShip* ship)
{
    if (ship && IsBusy(ship))
        return true;
    return Refuse("Can't stop: Ship isn't doing anything to start with.\n");
}

// Each call gives the caller a new validator with its flags off and no list. Refuel, repair and
// stop have no action code, so they are built directly, and m_bIgnoreEnemies is not reachable
// through the returned base pointer.
std::unique_ptr<FleetAction> CreateFleetAction(int32_t action)
{
    switch (action) {
    case SHIP_ACTION_COLONIZE:
        return std::make_unique<FleetActionColonize>();
    case SHIP_ACTION_DEPLOYGATE:
        return std::make_unique<FleetActionDeployGate>();
    case SHIP_ACTION_REFINE:
        return std::make_unique<FleetActionRefine>();
    case SHIP_ACTION_MINE:
        return std::make_unique<FleetActionMine>();
    case SHIP_ACTION_DUMPORE:
        return std::make_unique<FleetActionDumpOre>();
    case SHIP_ACTION_SCUTTLE:
        return std::make_unique<FleetAction>();
    case SHIP_ACTION_DUMPSLAVES:
        return std::make_unique<FleetActionDumpSlaves>();
    default:
        // Callers have to test for null before setting flags, since Idle is a valid code that ends
        // up here.
        return nullptr;
    }
}
