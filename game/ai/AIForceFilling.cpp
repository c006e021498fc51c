// The four filling steps that top up a gathering's records, the lists and
// tests they share, the expiry of combat records and the teammate queries.
#include "engine/core/Log.h"
#include "game/ai/AIDesignRequest.h"
#include "game/ai/AIEventMedium.h"
#include "game/ai/AIForce.h"
#include "game/ai/AIPlayerContext.h"
#include "game/ai/AITask.h"
#include "game/defs/Weapon.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"

#include <algorithm>
#include <map>

namespace {

int32_t TurnOf(const AIPlayerContext& context)
{
    return context.GetClient() ? context.GetClient()->GetCurrentTurn() : 0;
}

// Any level other than 0 or 1 gives a target of 0, so a record whose points are already 0 or more
// takes nothing at that level.
int32_t LevelTarget(const AIForceRequirement& r, int32_t level)
{
    return level == 0 ? r.m_Pass0Points : level == 1 ? r.m_Pass1Points : 0;
}

AIDesignRequest RequestOf(const AIForceRequirement& r, float minRange)
{
    AIDesignRequest request;
    request.m_ShipClass = r.m_ShipClass;
    request.m_MinRange = minRange;
    request.m_Role = r.m_Role;
    request.m_Flags = static_cast<uint32_t>(r.m_DesignFlags);
    return request;
}

// The ids AIShipIsBound finds, sorted: a filling step tests every ship of
// its source against them, and they do not change while it fills.
std::vector<uint32_t> BoundIds(const AIPlayerContext& context)
{
    // A pairing with task 0 does not bind its object, the same rule as in AIShipIsBound; the two
    // must agree or the filling steps and the single-ship test would differ. The sort is what lets
    // callers use binary_search. The list is a snapshot: ships marked busy later are missing from
    // it.
    std::vector<uint32_t> ids;
    for (const auto& [task, object] : context.GetTaskFleets())
        if (task != 0)
            ids.push_back(object);
    const auto& busy = context.GetBusyFleets();
    ids.insert(ids.end(), busy.begin(), busy.end());
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Whether each design seen serves one request: many ships share a design,
// and resolving a design's sections and options for the test is costly.
class DesignMatches {
public:
    // Both arguments are kept as references, so they must outlive this object. The remembered
    // answers hold for one request only, which is why FillFrom makes a new one for each
    // requirement.
    DesignMatches(const AIPlayerContext& context, const AIDesignRequest& request)
        : m_Context(context), m_Request(request)
    {
    }
    bool Serves(const ShipDesign* design)
    {
        // Ships come fleet by fleet, mostly of one design: the last one first.
        if (design == m_pLast)
            return m_bLastServes;
        m_pLast = design;
        for (const auto& [seen, serves] : m_Seen)
            if (seen == design) {
                m_bLastServes = serves;
                return serves;
            }
        const bool serves = AIShipDesignMatches(&m_Context, m_Request, design);
        m_Seen.emplace_back(design, serves);
        m_bLastServes = serves;
        return serves;
    }

private:
    const AIPlayerContext& m_Context;
    const AIDesignRequest& m_Request;
    std::vector<std::pair<const ShipDesign*, bool>> m_Seen;
    // Must change together with m_bLastServes: the pair is the answer to the latest lookup and is
    // returned without a search.
    const ShipDesign* m_pLast = nullptr;
    bool m_bLastServes = false;
};

// The ids of the ships a gathering's records hold, sorted: the test of
// AIShipInRecords for every candidate without walking every record.
class TakenShips {
public:
    explicit TakenShips(const AIGatheredList& records)
    {
        for (const AIForceGathered& record : records)
            for (const StarShip* ship : record.m_Ships)
                if (ship)
                    m_Ids.push_back(ship->GetID());
        std::sort(m_Ids.begin(), m_Ids.end());
    }
    // Needs a non-null ship and the sorted order that the constructor and Add keep.
    bool Holds(const StarShip* ship) const
    {
        return std::binary_search(m_Ids.begin(), m_Ids.end(), ship->GetID());
    }
    void Add(const StarShip* ship)
    {
        // Inserting at the upper bound keeps the ids sorted without a new sort, so Holds stays
        // correct between two additions.
        m_Ids.insert(std::upper_bound(m_Ids.begin(), m_Ids.end(), ship->GetID()), ship->GetID());
    }

private:
    std::vector<uint32_t> m_Ids;
};

// The null tests must stay in front, since every later test reads the ship or its design. The
// bound ids must be sorted.
bool ShipAcceptable(const StarShip* ship, const AIDesignRequest& request, const TakenShips& taken,
                    const std::vector<uint32_t>& bound, DesignMatches& designs)
{
    // Most ships fail on their design, known after its first ship: that test
    // comes before the lookups. A design that serves passes the design's part
    // of AIShipMatchesRequest: only the ship's own ore hold is left to test.
    return ship && ship->m_pDesign && !ship->m_bDeployed && designs.Serves(ship->m_pDesign) &&
           !taken.Holds(ship) && !std::binary_search(bound.begin(), bound.end(), ship->GetID()) &&
           !AIShipRefusedAsFullMiner(*ship, request);
}

// Fills every requirement in order from the ships the source yields, each
// requirement walking the whole source again; the test decides per ship.
template <class ForEachShip>
void FillFrom(AIPlayerContext& context, float minRange, const AIRequirementList& requirements, int32_t level,
              AIGatheredList& records, const std::vector<uint32_t>& bound, ForEachShip forEachShip)
{
    // Record i belongs to requirement i. Growing the list keeps what earlier steps gathered, so a
    // later source or level goes on from there.
    if (records.size() < requirements.size())
        records.resize(requirements.size());
    // One set serves all requirements, so a ship taken for the first is refused for the second,
    // and a ship already in a record from an earlier step is refused too.
    TakenShips taken(records);
    for (size_t i = 0; i < requirements.size(); ++i) {
        const int32_t target = LevelTarget(requirements[i], level);
        // Targets are totals, not additions. With pass targets 4 and 10 and a record holding 6
        // points, level 0 skips the requirement while level 1 looks for 4 more. Ships worth 3
        // points each then bring it to 9 and to 12: the last ship may overshoot.
        int32_t points = AIGatheredPoints(records[i]);
        if (points >= target)
            continue;
        const AIDesignRequest request = RequestOf(requirements[i], minRange);
        DesignMatches designs(context, request);
        // The source calls this for each ship and must stop at the first false. A refused ship
        // returns true so that the walk goes on; false means the target is reached.
        forEachShip([&](StarShip* ship) {
            if (points >= target)
                return false;
            if (!ShipAcceptable(ship, request, taken, bound, designs))
                return true;
            records[i].m_Ships.push_back(ship);
            // The ship goes into the record and the taken set together; without this a source that
            // yields it twice, or the next requirement, would take it again.
            taken.Add(ship);
            points += AIForcePoints(ship);
            return points < target;
        });
    }
}

} // namespace

// The whole pairing list is walked because the ship is matched against the paired object, not
// against the task. A null ship counts as not bound.
bool AIShipIsBound(const AIPlayerContext& context, const StarShip* ship)
{
    if (!ship)
        return false;
    const uint32_t id = ship->GetID();
    for (const auto& [task, object] : context.GetTaskFleets())
        if (object == id && task != 0)
            return true;
    const auto& busy = context.GetBusyFleets();
    return std::find(busy.begin(), busy.end(), id) != busy.end();
}

bool AIFleetHasBoundShip(const AIPlayerContext& context, const StarFleet* fleet)
{
    if (!fleet)
        return false;
    for (const auto& ship : fleet->m_Ships)
        if (AIShipIsBound(context, ship.get()))
            return true;
    return false;
}

// Compares pointers, where TakenShips compares ids.
bool AIShipInRecords(const AIGatheredList& records, const StarShip* ship)
{
    for (const AIForceGathered& record : records)
        if (std::find(record.m_Ships.begin(), record.m_Ships.end(), ship) != record.m_Ships.end())
            return true;
    return false;
}

// A build is identified by system and order id together; the task serial and ship class are left
// out, so the same order matches whichever task reserved it.
bool AIBuildInRecords(const AIGatheredList& records, const AIBuildRef& build)
{
    for (const AIForceGathered& record : records)
        for (const AIBuildRef& held : record.m_Builds)
            if (held.m_SystemId == build.m_SystemId && held.m_OrderId == build.m_OrderId)
                return true;
    return false;
}

bool AIFleetMovedThisTurn(const AIPlayerContext& context, const StarFleet* fleet)
{
    if (!fleet)
        return false;
    const auto& idle = context.GetShipIdleTurns();
    // A fleet without an entry has not moved by this test. Without a client the current turn reads
    // as 0, so only an entry of 0 would match.
    auto it = idle.find(fleet->GetID());
    return it != idle.end() && it->second == TurnOf(context);
}

bool AIMinimumMet(const AIRequirementList& requirements, const AIGatheredList& records)
{
    for (size_t i = 0; i < requirements.size(); ++i) {
        // A requirement with no record yet counts as 0 points, so it fails unless its minimum is 0
        // or less. An empty requirement list is met.
        const int32_t have = i < records.size() ? AIGatheredPoints(records[i]) : 0;
        if (have < requirements[i].m_Pass0Points)
            return false;
    }
    return true;
}

void AIFillFromFleets(AIPlayerContext& context, float minRange, const std::vector<StarFleet*>& fleets,
                      const AIRequirementList& requirements, int32_t level, AIGatheredList& records)
{
    const StrategyPlayer* own = context.GetOwnPlayer();
    FillFrom(context, minRange, requirements, level, records, BoundIds(context), [&](auto take) {
        for (StarFleet* fleet : fleets) {
            // These tests exclude a whole fleet before any ship of it is offered; FillFrom's own
            // tests then decide ship by ship.
            if (!fleet || fleet->m_pOwner != own || AIFleetMovedThisTurn(context, fleet) ||
                fleet->HasFlags(StarFleet::FLAG_HELD))
                continue;
            for (const auto& ship : fleet->m_Ships)
                if (!take(ship.get()))
                    return;
        }
    });
}

// Unlike AIFillFromFleets, this step tests neither owner, held flag nor movement this turn: the
// caller's list decides which ships may come.
void AIFillFromShips(AIPlayerContext& context, float minRange, const std::vector<StarShip*>& ships,
                     const AIRequirementList& requirements, int32_t level, AIGatheredList& records)
{
    // Whether a moving fleet has a bound ship, by fleet id: the bindings do
    // not change while the step fills, and a fleet's ships come one by one.
    std::map<uint32_t, bool> fleetBound;
    const std::vector<uint32_t> bound = BoundIds(context);
    // The candidates mostly come fleet by fleet: the last fleet's answer first.
    const StarFleet* lastFleet = nullptr;
    bool lastBound = false;
    auto hasBoundShip = [&](const StarFleet* fleet) {
        // The starting null never matches by accident, as the only caller below passes a non-null
        // fleet.
        if (fleet == lastFleet)
            return lastBound;
        // The entry is created as false and the fleet's ships are searched only when it is new; a
        // bound ship turns it to true.
        auto [it, added] = fleetBound.try_emplace(fleet->GetID(), false);
        if (added)
            for (const auto& held : fleet->m_Ships)
                if (held && std::binary_search(bound.begin(), bound.end(), held->GetID())) {
                    it->second = true;
                    break;
                }
        lastFleet = fleet;
        lastBound = it->second;
        return it->second;
    };
    // A ship of a moving fleet comes only while no ship of it is bound: the
    // same for every requirement, so the ships that come are listed once.
    std::vector<StarShip*> coming;
    coming.reserve(ships.size());
    for (StarShip* ship : ships) {
        const auto* fleet = ship ? GalaxyFleetOf(ship->m_pFleet) : nullptr;
        // One bound ship keeps back its whole fleet while that fleet has waypoints. Of three ships
        // with one bound, none comes if the fleet is moving, but the other two can come if it is
        // not. Null ships and ships without a fleet pass here, and ShipAcceptable refuses the null
        // ones.
        if (!(fleet && fleet->GetWaypoints() && hasBoundShip(fleet)))
            coming.push_back(ship);
    }
    FillFrom(context, minRange, requirements, level, records, bound, [&](auto take) {
        for (StarShip* ship : coming)
            if (!take(ship))
                return;
    });
}

void AIFillFromHeadingFleets(AIPlayerContext& context, float minRange, uint32_t nodeId,
                             const AIRequirementList& requirements, int32_t level, AIGatheredList& records)
{
    AIRegister heading;
    AIRecord* record = context.GetEventMedium().FindRecord(nodeId);
    // The node's own register is used when its record has one; otherwise the same kind of list is
    // computed now. It is copied, so the walk below does not depend on the record.
    if (record && record->GetOwnRegister())
        heading = *record->GetOwnRegister();
    else
        AIFleetsHeadingFor(context, nodeId, heading);
    FillFrom(context, minRange, requirements, level, records, BoundIds(context), [&](auto take) {
        for (const AIRegisterEntry& entry : heading) {
            // Fleets that head here but lack the supply to arrive are listed in the register, yet
            // their ships must not count towards the force.
            if (entry.m_Flags & AIRegisterEntry::kCannotArrive)
                continue;
            // An id that no longer resolves, or that names something other than a fleet, gives
            // null and is passed over.
            const auto* fleet = dynamic_cast<const StarFleet*>(context.FindObject(entry.m_FleetId));
            if (!fleet)
                continue;
            for (const auto& ship : fleet->m_Ships)
                if (!take(ship.get()))
                    return;
        }
    });
}

// Only fills the gathering's records; the context's reservations are read, not changed.
// AIReserveBuildFor is what writes them.
void AIReserveBuilds(AIPlayerContext& context, float minRange, const StarSystem& yard,
                     const AIRequirementList& requirements, int32_t level, AIGatheredList& records)
{
    if (records.size() < requirements.size())
        records.resize(requirements.size());
    // A build the task being evaluated reserved before is its own to take again.
    const int32_t serial = context.GetCurrentTask() ? context.GetCurrentTask()->GetSerial() : 0;
    for (size_t i = 0; i < requirements.size(); ++i) {
        const int32_t target = LevelTarget(requirements[i], level);
        int32_t points = AIGatheredPoints(records[i]);
        const AIDesignRequest request = RequestOf(requirements[i], minRange);
        for (const BuildOrder& order : yard.m_BuildQueue) {
            // Tested before each order, so the queue is used from the front and the orders after
            // the target is reached stay free for other requirements.
            if (points >= target)
                break;
            if (!order.m_pDesign)
                continue;
            const AIBuildRef build{yard.GetID(), order.m_OrderID, order.m_pDesign->m_ShipClass};
            const auto& reserved = context.GetReservedBuilds();
            const bool taken = std::any_of(reserved.begin(), reserved.end(), [&](const AIBuildRef& held) {
                return held.m_SystemId == build.m_SystemId && held.m_OrderId == build.m_OrderId &&
                       held.m_TaskSerial != serial;
            });
            // A build already in any record is refused, so one order cannot count for two
            // requirements or twice across repeated calls.
            if (AIBuildInRecords(records, build) || taken ||
                !AIShipDesignMatches(&context, request, order.m_pDesign))
                continue;
            records[i].m_Builds.push_back(build);
            points += AIForcePoints(build.m_ShipClass);
        }
    }
}

void AIFleetsHeadingFor(const AIPlayerContext& context, uint32_t nodeId, AIRegister& out)
{
    // Cleared before the early return, so without a client or own player the caller gets an empty
    // register and not old entries.
    out.clear();
    const StrategyClient* client = context.GetClient();
    const StrategyPlayer* own = context.GetOwnPlayer();
    if (!client || !own)
        return;
    for (int32_t i = 0; i < client->GetFleetCount(); ++i) {
        const StarFleet* fleet = client->GetStarFleet(i);
        if (!fleet || fleet->m_pOwner != own || AIFleetIsIdle(fleet))
            continue;
        const std::vector<Waypoint>* waypoints = fleet->GetWaypoints();
        if (waypoints && !waypoints->empty()) {
            // Only the last waypoint counts as the destination. A fleet passing through the node,
            // or standing there with orders to leave, is not heading for it.
            if (waypoints->back().m_DestId != nodeId)
                continue;
            AIFleetProfile profile;
            AIFleetProfileOf(own, fleet, profile);
            std::vector<AIFleetLeg> legs;
            AIFleetLegs(context, fleet, profile, 1, legs);
            const AIPathNeeds needs = AIMeasurePath(context, AILegsAsPath(fleet, legs));
            // The fleet fits when the supply it lacks is covered by its tankers. A deficit of 5
            // against a capacity of 3 is listed with kCannotArrive; a deficit of 3 is listed with
            // 0. The entry is added either way, so readers must test the flag.
            const bool fits = AISupplyDeficit(profile, needs) <= profile.m_TankerCapacity;
            out.push_back({fleet->GetID(), fits ? 0 : AIRegisterEntry::kCannotArrive});
        } else if (fleet->GetLocation() && fleet->GetLocation()->GetID() == nodeId) {
            out.push_back({fleet->GetID(), 0});
        }
    }
}

// The register still belongs to the record, so the caller gets a pointer into it, or null when the
// node has no record.
AIRegister* AIGetHostileRegister(const AIPlayerContext& context, uint32_t nodeId)
{
    AIRecord* record = context.GetEventMedium().FindRecord(nodeId);
    return record ? record->GetHostileRegister() : nullptr;
}

void AIFleetsOfShips(const std::vector<StarShip*>& ships, std::vector<StarFleet*>& out)
{
    out.clear();
    for (const StarShip* ship : ships) {
        auto* fleet = ship ? GalaxyFleetOf(ship->m_pFleet) : nullptr;
        // Each fleet is listed once, in the order its first ship appears; ships without a fleet
        // add nothing.
        if (fleet && std::find(out.begin(), out.end(), fleet) == out.end())
            out.push_back(fleet);
    }
}

// Fleets are not checked for duplicates: one given twice yields its ships twice.
void AIShipsOfFleets(const std::vector<StarFleet*>& fleets, std::vector<StarShip*>& out)
{
    out.clear();
    for (const StarFleet* fleet : fleets)
        if (fleet)
            for (const auto& ship : fleet->m_Ships)
                out.push_back(ship.get());
}

void AIPlayerContext::MarkFleetShipsBusy(const StarFleet* fleet)
{
    if (!fleet)
        return;
    // The list holds ship ids, whatever its name says, because AIShipIsBound and BoundIds compare
    // it with ship ids. An id already present is not added again.
    for (const auto& ship : fleet->m_Ships)
        if (std::find(m_BusyFleets.begin(), m_BusyFleets.end(), ship->GetID()) == m_BusyFleets.end())
            m_BusyFleets.push_back(ship->GetID());
}

void AIReserveBuildFor(AIPlayerContext& context, int32_t taskSerial, AIBuildRef build)
{
    // The serial is set before the search so that the stored entry names its task, which
    // AIReserveBuilds compares later. The build is a copy, so the caller's own stays as it was.
    build.m_TaskSerial = taskSerial;
    auto& reserved = context.EditReservedBuilds();
    if (std::find(reserved.begin(), reserved.end(), build) == reserved.end())
        reserved.push_back(build);
}

float AIPlayerContext::GetTankerCapacity(int32_t shipClass) const
{
    // Classes 0 to 2 have an entry; anything else gives 0 and never reaches the array.
    return shipClass >= 0 && shipClass < 3 ? m_SmallestRefuelCapacities[shipClass] : 0.0f;
}

// --- Combat records ---

namespace {

// The expiry verdict of each system an intake's combat records name, so each
// system is tested once. Looked up by id, never walked: open addressing over
// a table kept at most half full.
class SystemExpiryTable {
public:
    // The verdict for the system, tested on its first lookup.
    bool IsExpired(uint32_t systemId, const AIPlayerContext& context)
    {
        // Growing must come before FindSlot, as it replaces the vector and would leave the slot
        // reference dangling. The first lookup finds no slots and makes 256; with 128 in use the
        // next lookup doubles them to 512.
        if (2 * (m_Used + 1) > m_Slots.size())
            Grow();
        Slot& slot = FindSlot(systemId);
        if (slot.m_SystemId == 0) {
            slot.m_SystemId = systemId;
            slot.m_bExpired = AICombatRecordExpired(systemId, context);
            ++m_Used;
        }
        return slot.m_bExpired;
    }

private:
    struct Slot {
        uint32_t m_SystemId = 0; // 0: empty (a record without system never comes here)
        bool m_bExpired = false;
    };

    // Returns the slot holding the id, or the empty one where it belongs. The table must not be
    // empty, and at least one slot must be free or the search for an absent id would not end.
    Slot& FindSlot(uint32_t systemId)
    {
        const size_t mask = m_Slots.size() - 1;
        // The mask works as a remainder only because the size is a power of two: 256, then
        // doubled. With 256 slots, id 1 starts at slot 177 and so does id 257; the second one
        // placed moves on to 178, and the mask wraps slot 255 round to 0.
        size_t at = (systemId * 2654435761u) & mask;
        while (m_Slots[at].m_SystemId != 0 && m_Slots[at].m_SystemId != systemId)
            at = (at + 1) & mask;
        return m_Slots[at];
    }

    void Grow()
    {
        std::vector<Slot> old = std::move(m_Slots);
        m_Slots.assign(old.empty() ? 256 : 2 * old.size(), Slot());
        // Entries are placed anew, since a larger mask changes where their search starts. Their
        // number is the same, so m_Used stays.
        for (const Slot& slot : old)
            if (slot.m_SystemId != 0)
                FindSlot(slot.m_SystemId) = slot;
    }

    std::vector<Slot> m_Slots;
    size_t m_Used = 0;
};

} // namespace

bool AICombatRecordExpired(uint32_t systemId, const AIPlayerContext& context)
{
    const auto* system = dynamic_cast<const StarSystem*>(context.FindObject(systemId));
    // A system that cannot be found or is destroyed expires its records, and so does a missing
    // client or own player below.
    if (!system || system->IsDestroyed())
        return true;
    const StrategyClient* client = context.GetClient();
    const StrategyPlayer* own = context.GetOwnPlayer();
    if (!client || !own)
        return true;
    // Below sensor level 2 the record is kept: the tests after this one would draw on what is
    // present at the system, so they run only from level 2 up.
    if (system->GetSensorLevelA(client->GetLocalPlayerIndex()) < 2)
        return false;
    for (int32_t i = 0; i < client->GetPlayerCount(); ++i) {
        const StrategyPlayer* player = client->GetPlayerAt(i);
        // The aware mask: the players present at the system.
        if (player && player != own && own->RelationTo(player) == 0 && system->IsAware(player))
            return false;
    }
    return AIHostilePointsAt(client, system->m_Fleets) == 0;
}

void AIPruneCombatRecords(const AIPlayerContext* context, std::vector<AICombatRecord>& records,
                          const std::function<void(const AICombatRecord&)>& onDrop)
{
    // Many records name the same system and its expiry test reads nothing the
    // drop changes, so each system is tested once.
    SystemExpiryTable expiry;
    // The callback runs while the vector is being compacted, before the record is removed. It may
    // read the record but must not change the vector or keep the reference.
    std::erase_if(records, [context, &expiry, &onDrop](const AICombatRecord& record) {
        // Id 0 must be caught before the table is asked, because 0 marks an empty slot there.
        // Without a context only these records are dropped and the rest are kept.
        const bool dropped =
            record.m_SystemId == 0 || (context && expiry.IsExpired(record.m_SystemId, *context));
        if (dropped && onDrop)
            onDrop(record);
        return dropped;
    });
}

// --- Encounters ---

float AIParticipantFirepower(const TurnEncounter::Participant& participant)
{
    float total = 0.0f;
    for (const StarFleet* fleet : participant.m_Fleets) {
        if (!fleet)
            continue;
        for (const auto& ship : fleet->m_Ships) {
            const ShipDesign* design = ship->m_pDesign;
            if (!design)
                continue;
            for (size_t i = 0; i < design->m_Weapons.size(); ++i) {
                const DesignWeapon& bank = design->m_Weapons[i];
                // Mount health runs parallel to the design's weapons, by index. A destroyed mount
                // adds nothing, while a weapon beyond the end of the health list counts as
                // working.
                if (i < ship->m_MountHealth.size() && ship->m_MountHealth[i].m_Current <= 0.0f)
                    continue;
                const SectionDictionary::Section* section = design->GetSection(bank.m_Slot);
                // The bank number is checked against the section's banks here, before it is used
                // as an index below.
                if (!bank.m_pWeapon || !section || bank.m_Bank < 0 ||
                    bank.m_Bank >= static_cast<int32_t>(section->m_Banks.size()))
                    continue;
                const int32_t a = bank.m_pWeapon->m_TurretSize;
                const int32_t b = section->m_Banks[static_cast<size_t>(bank.m_Bank)].m_TurretSize;
                // The factor follows from a minus b: 0 gives 1, 1 gives 2, 2 gives 3, anything
                // else 0, except that b of 0 always gives 1. A weapon of size 3 in a bank of size
                // 2 with a damage estimate of 10 therefore adds 20.
                const float m = (b == 0 || a == b) ? 1.0f : a == b + 1 ? 2.0f : a == b + 2 ? 3.0f : 0.0f;
                total += bank.m_pWeapon->m_DamageEstimate * m;
            }
        }
    }
    return total;
}

// Opponents are compared one at a time, not summed: 100 against two of 60 each is true. A tie
// counts as outmatching, and so does having no opponent left after the filter, but a player who
// takes no part gets false.
bool AIOutmatchesEncounter(const AIPlayerContext& context, const TurnEncounter& encounter)
{
    const TurnEncounter::Participant* own = encounter.GetParticipant(context.GetOwnPlayer());
    if (!own || !own->m_pPlayer)
        return false;
    const float x = AIParticipantFirepower(*own);
    for (int32_t i = 0; i < encounter.GetParticipantCount(); ++i) {
        const TurnEncounter::Participant* p = &encounter.m_Participants[static_cast<size_t>(i)];
        // Passive participants and those with a relation above 0 are left out, so their firepower
        // cannot turn the answer to false.
        if (!p || p->m_pPlayer == own->m_pPlayer || p->m_State == TurnEncounter::kPassiveState ||
            own->m_pPlayer->RelationTo(p->m_pPlayer) > 0)
            continue;
        if (x < AIParticipantFirepower(*p))
            return false;
    }
    return true;
}

// --- Teammates ---

bool IsPlayerTeammate(const StrategyClient* client, int32_t index)
{
    if (!client || index < 0 || index >= client->GetPlayerCount())
        return false;
    const StrategyPlayer* player = client->GetPlayerAt(index);
    const StrategyPlayer* own = client->GetLocalPlayer();
    // The test rests on the rebel flag and a shared species, not on RelationTo.
    return player && own && player->IsRebelAI() && player->m_Species == own->m_Species;
}

// Gives the lowest matching index, or -1 when there is no client or no teammate, so callers must
// test for -1 before using it as an index.
int32_t AIFirstTeammateIndex(const StrategyClient* client)
{
    if (!client)
        return -1;
    for (int32_t i = 0; i < client->GetPlayerCount(); ++i)
        if (IsPlayerTeammate(client, i))
            return i;
    return -1;
}
