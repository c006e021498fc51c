// The economic tasks of a computer player: mining ships sent to a rich
// system the player cannot settle, a mining fleet with full holds brought
// home to unload, and freighters kept on hand for a trade system. Also the
// lists and limits the mining generator reads.
#include "game/ai/AIForce.h"
#include "game/ai/AIMeasures.h"
#include "game/ai/AIPlayerContext.h"
#include "game/ai/AIShipRole.h"
#include "game/ai/AITask.h"
#include "game/ai/AITaskGeneration.h"
#include "game/ai/AITaskLookups.h"
#include "game/defs/SpeciesInfo.h"
#include "game/script/ScriptClientOrders.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/ScriptClientStack.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/TradeRoute.h"

#include <algorithm>

namespace {

// The design ability word's mine bit and the section capability of mining.
constexpr uint32_t kMineAbility = 0x10;
constexpr uint32_t kMiningCapability = 16;
// A climate this far from the player's ideal cannot be settled.
constexpr float kMiningSuitabilityDistance = static_cast<float>(kAISuitabilityDistanceLimit);
constexpr int32_t kColoniesPerMiningTask = 15;
constexpr int32_t kMaxMiningTasks = 5;
// Design flags 35: a class one smaller or larger may do, and a ship whose
// ore hold is full does not qualify.
constexpr int32_t kMinerDesignFlags = 35;

// Tolerates a null ship and a ship without a design, both of which count as non-miners. Callers
// rely on this: after a true result they may read m_pDesign without testing it again.
bool CanMine(const StarShip* ship)
{
    return ship && ship->m_pDesign && (ship->m_pDesign->m_AbilityFlags & kMineAbility) != 0;
}

// Gives every mining ship of the fleets the client's order (mine or unload).
void OrderMiners(AIPlayerContext& context, const std::vector<StarFleet*>& fleets, bool unload)
{
    // Leaves before anything is pushed, so the script client stack stays balanced when there is no
    // client.
    StrategyClient* client = context.GetClient();
    if (!client)
        return;
    // The cl_ orders below run between this push and the pop after the loop. A return added inside
    // the loop would leave the client on the stack.
    PushScriptClient(client);
    for (const StarFleet* fleet : fleets)
        for (const auto& ship : fleet->m_Ships) {
            // Fleets may be mixed: escorts and other ships without the mine bit get no order here.
            if (!CanMine(ship.get()))
                continue;
            const cl_Ship handle(ship.get());
            if (unload)
                cl_DumpOre(&handle);
            else
                cl_Mine(&handle);
        }
    PopScriptClient();
}

// The fleet stands at the node: in the system, or at the position of a node in space.
bool FleetIsAt(const StarFleet& fleet, const StarMapNode& node)
{
    // The node is a star map node while the fleet reports its location as an IStarSystem, so the
    // node is cast across to that interface before the pointers are compared.
    if (GalaxySystemOf(&node))
        return fleet.GetLocationSystem() == dynamic_cast<const IStarSystem*>(&node);
    // The coordinates are compared exactly, with no tolerance: a fleet still on its way, however
    // close, does not count as arrived.
    return fleet.m_Position.x == node.m_Position.x && fleet.m_Position.y == node.m_Position.y &&
           fleet.m_Position.z == node.m_Position.z;
}

} // namespace

// --- Lists and limits ---

bool AIMiningSiteTest(AIPlayerContext& context, const StarSystem& system)
{
    const StrategyPlayer* own = context.GetOwnPlayer();
    // A site has ore left, is visible to the player, has no owner and is not open to the player's
    // own colonising. As soon as somebody settles it, the test fails and mining tasks for it lose
    // their validity.
    if (!own || !AINodeIsLive(context, system.GetID()) || !system.IsVisibleTo(own) ||
        system.m_Resources <= 0 || AISystemIsFreeForColony(context, system) || system.GetOwner())
        return false;
    // This species needs a gate of its own at the site as well, whatever the site's resources are.
    if (own->m_Species == SPECIES_REZID && !system.HasGate(own))
        return false;
    // The distance must lie strictly above the limit; a system exactly at the limit is no mining
    // site. Requiring a staging system here also means AIMiningSites has one to pass to the order
    // key.
    return AISuitabilityDistance(context, system) > kMiningSuitabilityDistance &&
           AIBestStagingSystem(context, &system) != nullptr;
}

void AIMiningSites(AIPlayerContext& context, std::vector<StarSystem*>& out)
{
    out.clear();
    const StrategyClient* client = context.GetClient();
    // Each key is worked out once and kept beside its system, so the sort compares plain numbers
    // instead of searching for a staging system at every comparison.
    std::vector<std::pair<double, StarSystem*>> keyed;
    for (int32_t i = 0; client && i < client->GetSystemCount(); ++i) {
        StarSystem* system = client->GetStarSystem(i);
        if (system && AIMiningSiteTest(context, *system))
            keyed.emplace_back(AIMiningOrderKey(context, *system, AIBestStagingSystem(context, system)),
                               system);
    }
    // The highest key comes first. The sort is stable, so systems with equal keys keep the
    // client's index order and the list is the same on every run.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [key, system] : keyed)
        out.push_back(system);
}

int32_t AIWantedMiningTasks(const AIPlayerContext& context)
{
    const StrategyClient* client = context.GetClient();
    const StrategyPlayer* own = context.GetOwnPlayer();
    int32_t colonies = 0;
    // A missing client or player skips the loop and leaves the count at 0, which still gives one
    // task through the clamp in AIWantedMiningTasksFor.
    for (int32_t i = 0; client && own && i < client->GetSystemCount(); ++i) {
        const StarSystem* system = client->GetStarSystem(i);
        colonies += system && system->GetOwner() == own ? 1 : 0;
    }
    return AIWantedMiningTasksFor(colonies);
}

int32_t AIWantedMiningTasksFor(int32_t colonies)
{
    // The division drops the remainder: 14 colonies give 0, raised to 1; 45 give 3; 75 or more
    // give 5. The result is therefore 1 to 5, even without a colony.
    return std::clamp(colonies / kColoniesPerMiningTask, 1, kMaxMiningTasks);
}

void AIOreReturnCandidates(const AIPlayerContext& context, std::vector<StarFleet*>& out)
{
    out.clear();
    const StrategyClient* client = context.GetClient();
    const StrategyPlayer* own = context.GetOwnPlayer();
    for (int32_t i = 0; client && own && i < client->GetFleetCount(); ++i) {
        StarFleet* fleet = client->GetStarFleet(i);
        // The busy list names fleets as well as ships.
        const auto& busy = context.GetBusyFleets();
        // Fleets that are already committed are passed over, both those listed as busy themselves
        // and those with a bound ship, so that a return task does not pull them off other work.
        if (!fleet || fleet->m_pOwner != own || AIFleetHasBoundShip(context, fleet) ||
            std::find(busy.begin(), busy.end(), fleet->GetID()) != busy.end())
            continue;
        bool miner = false;
        // Starts true and can be cleared only by a miner, so a fleet without miners would look
        // full. The separate miner flag keeps such fleets out.
        bool full = true;
        for (const auto& ship : fleet->m_Ships) {
            if (!CanMine(ship.get()))
                continue;
            miner = true;
            // Every miner must have reached its design's capacity. With loads of 100 of 100 and 60
            // of 100 the fleet is not yet a candidate and stays out mining.
            full = full && ship->m_MiningCapacity >= ship->m_pDesign->m_Summary.m_MiningCapacity;
        }
        if (miner && full)
            out.push_back(fleet);
    }
}

// --- AITMining ---

bool AITMining::IsValid(AIPlayerContext& context, uint32_t source, uint32_t target)
{
    StarMapNode* from = AINodeById(context, source);
    StarSystem* site = AISystemById(context, target);
    // The source must have an owner as well as being live, while the site test below demands a
    // target without one.
    if (!AINodeIsLive(context, target) || !AINodeIsLive(context, source) || !site || !AINodeOwner(from))
        return false;
    // Without a section that can mine, no miner could be designed, so the task is refused before
    // any path is looked for.
    if (!context.HasSectionWithCapabilities(kMiningCapability) || !AIMiningSiteTest(context, *site))
        return false;
    return AIPathBlocker(context, from, site) == 0 && AIReachable(context, from, site, false);
}

void AITMining::Requirements(AIPlayerContext& context, uint32_t source, uint32_t target,
                             AIRequirementList& out)
{
    // Four, eight and four cruisers.
    out.assign(1, AIRequirementEntry(1, AISHIPROLE_MINER, kMinerDesignFlags, 16, 32, 16));
    // Has to follow the assign above, which replaces the whole list and would drop an entry added
    // earlier.
    AINodeBoreRequirement(context, AINodeById(context, source), AINodeById(context, target), out);
}

bool AITMining::Execute(AIPlayerContext& context)
{
    // True means the task is over, which here is simply that it no longer holds. The fleets are
    // moved and ordered in Evaluate.
    return !IsValid(context, m_Source, m_Target);
}

void AITMining::Evaluate(AIPlayerContext& context, int32_t pass)
{
    StarMapNode* source = AINodeById(context, m_Source);
    StarMapNode* target = AINodeById(context, m_Target);
    if (!source || !target)
        return;
    AIRequirementList requirements;
    Requirements(context, m_Source, m_Target, requirements);
    const int32_t species = AIOwnSpecies(context);
    // This species is given 8 turns to gather its force, the others 5.
    const double turnLimit = species == SPECIES_VARU ? 8.0 : 5.0;
    AIGatherResult result;
    AITaskGatherForce(context, this, turnLimit, context.GetTravelRange() / 2.0, source, target, requirements,
                      pass, AIForcePace(species), result);
    // Only the fleets the gathering reports at the target receive the mine order; those still
    // under way get it in a later evaluation, once they have arrived.
    OrderMiners(context, result.m_AtTarget, false);
}

// --- AITMiningReturn ---

bool AITMiningReturn::IsValid(AIPlayerContext& context, uint32_t source, uint32_t target, uint32_t aux)
{
    if (!AINodeIsLive(context, target) || !AINodeIsLive(context, source) || !AINodeIsUsable(context, aux))
        return false;
    StarFleet* fleet = AIFleetById(context, aux);
    if (!fleet)
        return false;
    // Any ore in any miner is enough, which is looser than the full holds AIOreReturnCandidates
    // asks for. A fleet thus sets out when all its miners are full, and the task stays valid until
    // every one of them reads 0, which then ends it through Execute.
    const bool carries = std::any_of(fleet->m_Ships.begin(), fleet->m_Ships.end(), [](const auto& ship) {
        return CanMine(ship.get()) && ship->m_MiningCapacity != 0;
    });
    return carries && AIPathBlocker(context, fleet, AINodeById(context, target)) == 0;
}

bool AITMiningReturn::Execute(AIPlayerContext& context)
{
    return !IsValid(context, m_Source, m_Target, m_Aux);
}

void AITMiningReturn::Evaluate(AIPlayerContext& context, int32_t pass)
{
    StarFleet* fleet = AIFleetById(context, m_Aux);
    StarMapNode* target = AINodeById(context, m_Target);
    if (!fleet || !target)
        return;
    AITaskAssignShips(context, this, pass, {fleet}, AINodeById(context, m_Source), target, 1);
    // The unload order waits until the fleet stands at the target. On earlier turns the task only
    // keeps the fleet moving.
    if (FleetIsAt(*fleet, *target))
        OrderMiners(context, {fleet}, true);
}

// --- AITStockFreighters ---

bool AITStockFreighters::IsValid(AIPlayerContext& context, uint32_t source, uint32_t target)
{
    if (!AINodeIsUsable(context, source) || !AINodeIsUsable(context, target))
        return false;
    const StrategyPlayer* own = context.GetOwnPlayer();
    StarMapNode* from = AINodeById(context, source);
    StarSystem* to = AISystemById(context, target);
    // The system must have been visited by the player and still want freighters, so the task ends
    // by itself once the demand has been met.
    if (!own || !from || !to || !to->HasVisited(own) || AIFreightersWanted(context, *to) <= 0)
        return false;
    // A species with neither of these two traits needs no path check. For the others the path must
    // fit the default fleet profile and have no blocker.
    if (!AISpeciesTrait(context, 0) && !AISpeciesTrait(context, 1))
        return true;
    AIFleetProfile profile;
    AIDefaultFleetProfile(context, false, profile);
    return AIPathWithinRange(AIMeasurePath(context, AIFindPath(context, from, to)), profile) &&
           AIPathBlocker(context, from, to) == 0;
}

void AITStockFreighters::Requirements(AIPlayerContext& context, uint32_t target, AIRequirementList& out)
{
    out.clear();
    const StarSystem* system = AISystemById(context, target);
    const int32_t a = system ? AIFreightersWanted(context, *system) : 0;
    // The freighters are split in two halves, with an escort entry between them when more than two
    // are wanted. For 8 this gives 4 freighters, 2 escorts and 4 freighters; for 7 it gives 3, 1
    // and 4. The halves add up to the number wanted, because the second takes the odd one.
    const int32_t b = a / 2;
    // When a single freighter is wanted, b is 0: this entry asks for none and the last one asks
    // for the ship.
    if (a > 0)
        out.push_back(AIRequirementEntry(0, AISHIPROLE_FREIGHTER, 2, b, b, b));
    if (a > 2) {
        // A quarter rounds down to 0 when 3 are wanted, so at least one escort is asked for.
        const int32_t c = std::max(1, a / 4);
        out.push_back(
            AIRequirementEntry(context.LargestBuildableClass(false), AISHIPROLE_DEFAULT, 3, c, c, c));
    }
    if (a > 0)
        out.push_back(AIRequirementEntry(0, AISHIPROLE_FREIGHTER, 2, a - b, a - b, a - b));
    // Runs after the last entry is added, so that freighters and escorts alike carry the flag.
    for (AIForceRequirement& entry : out)
        entry.m_Flags |= AIForceRequirement::kDeferBuild;
}

bool AITStockFreighters::Execute(AIPlayerContext& context)
{
    return !IsValid(context, m_Source, m_Target);
}

void AITStockFreighters::Evaluate(AIPlayerContext& context, int32_t pass)
{
    StarMapNode* source = AINodeById(context, m_Source);
    StarMapNode* target = AINodeById(context, m_Target);
    if (!source || !target)
        return;
    AIRequirementList requirements;
    Requirements(context, m_Target, requirements);
    AIGatherResult result;
    // Allows 15 turns and a fixed pace of 1 whatever the species, unlike mining, which takes its
    // pace from AIForcePace.
    AITaskGatherForce(context, this, 15.0, 0.0, source, target, requirements, pass, 1, result);
}
