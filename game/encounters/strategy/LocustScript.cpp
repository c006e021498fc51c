/*
 * Runs the locust nests through the game's turn and battle events. OnTurnBegins starts, feeds and
 * moves them, while OnAssembleBattle copies their resources into a battle and OnEncounterResult
 * writes them back. Two maps carry the state between those calls: m_Nests, keyed by ship id, and
 * m_Fleets, keyed by fleet id. SpawnNest fills both together and the deletion handlers shrink
 * them. Both hold plain ids that are looked up again on use, so an entry whose object is gone is
 * skipped. Small adapter objects write the maps and lists to a stream as nested objects.
 */
#include "game/encounters/strategy/LocustScript.h"

#include "engine/core/IDataStream.h"
#include "engine/core/Log.h"
#include "game/encounters/strategy/RoamingMonster.h"
#include "game/script/APIContext.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/CombatResultRecord.h"
#include "game/strategy/model/EncounterCombatData.h"
#include "game/strategy/model/EncounterKinds.h"
#include "game/strategy/model/EncounterResult.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/TurnEncounter.h"
#include "game/strategy/server/StrategyServer.h"

#include <algorithm>
#include <utility>

namespace {

// Upper bound on a saved count, so a damaged number fails the load at once instead of driving a
// huge loop. 4096 entries still load; 4097 do not.
constexpr int32_t kMaxSavedEntries = 4096;

// The destination point as its child object: three unlabelled floats.
class PointObject : public ISerializable {
public:
    explicit PointObject(Vec3& point) : m_Point(point) {}
    void Save(IDataStream& stream) override { m_Point.Write(stream); }
    void Load(IDataStream& stream) override { m_Point.Read(stream); }

private:
    Vec3& m_Point;
};

// Holds a reference, so Load writes straight into the caller's state. Save and Load must name the
// fields in the same order, since a stream without labels has nothing but position to tell them
// apart.
class FleetStateObject : public ISerializable {
public:
    explicit FleetStateObject(LocustFleetState& state) : m_State(state) {}
    void Save(IDataStream& stream) override
    {
        stream.WriteBool("hav", m_State.m_bHeading);
        stream.WriteBool("don", m_State.m_bDone);
        stream.WriteInt("dsy", m_State.m_SystemId);
        PointObject point(m_State.m_Destination);
        stream.WriteObject("dst", &point);
    }
    void Load(IDataStream& stream) override
    {
        stream.ReadBool("hav", m_State.m_bHeading);
        stream.ReadBool("don", m_State.m_bDone);
        stream.ReadInt("dsy", m_State.m_SystemId);
        PointObject point(m_State.m_Destination);
        stream.ReadObject("dst", &point);
        // Older games kept a count here that nothing uses.
        int32_t ignored = 0;
        // Read just to step past it, and only with labels: without them, this read would take
        // whatever value comes next in the stream.
        if (stream.UsesLabels())
            stream.ReadInt("vst", ignored);
    }

private:
    LocustFleetState& m_State;
};

// "siz", then each fleet id with its state object.
class FleetTableObject : public ISerializable {
public:
    explicit FleetTableObject(std::map<int32_t, LocustFleetState>& table) : m_Table(table) {}
    void Save(IDataStream& stream) override
    {
        stream.WriteInt("siz", static_cast<int32_t>(m_Table.size()));
        for (auto& [id, state] : m_Table) {
            stream.WriteInt(nullptr, id);
            FleetStateObject entry(state);
            stream.WriteObject(nullptr, &entry);
        }
    }
    void Load(IDataStream& stream) override
    {
        int32_t count = 0;
        // Zero is a valid count and leaves an empty table. A missing, negative or oversized count
        // marks the stream failed, which LocustScript::Load checks before it takes over anything.
        if (!stream.ReadInt("siz", count) || count < 0 || count > kMaxSavedEntries) {
            LogWarning("LocustScript::Load: a fleet table of %d entries\n", count);
            stream.MarkFailed();
            return;
        }
        // Filled apart from m_Table and moved in at the end, so an entry that cannot be read
        // leaves the caller's table untouched. An id that occurs twice keeps its last state.
        std::map<int32_t, LocustFleetState> read;
        for (int32_t i = 0; i < count && !stream.HasFailed(); ++i) {
            int32_t id = 0;
            LocustFleetState state;
            FleetStateObject entry(state);
            if (!stream.ReadInt(nullptr, id) || !stream.ReadObject(nullptr, &entry)) {
                stream.MarkFailed();
                return;
            }
            read[id] = state;
        }
        m_Table = std::move(read);
    }

private:
    std::map<int32_t, LocustFleetState>& m_Table;
};

// "siz", then the ids unlabelled.
class IdListObject : public ISerializable {
public:
    explicit IdListObject(std::vector<int32_t>& ids) : m_Ids(ids) {}
    void Save(IDataStream& stream) override
    {
        stream.WriteInt("siz", static_cast<int32_t>(m_Ids.size()));
        for (int32_t id : m_Ids)
            stream.WriteInt(nullptr, id);
    }
    void Load(IDataStream& stream) override
    {
        int32_t count = 0;
        if (!stream.ReadInt("siz", count) || count < 0 || count > kMaxSavedEntries) {
            LogWarning("LocustScript::Load: a visited list of %d entries\n", count);
            stream.MarkFailed();
            return;
        }
        std::vector<int32_t> read;
        for (int32_t i = 0; i < count && !stream.HasFailed(); ++i) {
            int32_t id = 0;
            stream.ReadInt(nullptr, id);
            read.push_back(id);
        }
        if (!stream.HasFailed())
            m_Ids = std::move(read);
    }

private:
    std::vector<int32_t>& m_Ids;
};

// Left squared because it is used just to compare distances, where the root would not change the
// order. Offsets of 3, 4 and 0 give 25.
double SquaredDistance(const Vec3& a, const Vec3& b)
{
    const double dx = static_cast<double>(a.x) - b.x;
    const double dy = static_cast<double>(a.y) - b.y;
    const double dz = static_cast<double>(a.z) - b.z;
    return dx * dx + dy * dy + dz * dz;
}

// The resources the player could take there leave the system: its own
// first, then its asteroids' when the player mines them.
void TakeResources(StarSystem& system, const StrategyPlayer* player, int32_t amount)
{
    // With 80 in the system, 60 in its asteroids and an amount of 120, own is 80, the system drops
    // to 0 and the asteroids give the other 40, leaving 20. A negative m_Resources counts as 0
    // here and stays as it is. For a player without asteroid mining the asteroids are not touched.
    const int32_t own = std::min(amount, std::max(system.m_Resources, 0));
    system.m_Resources -= own;
    if (player && player->m_bAsteroidMining)
        system.m_AsteroidResources = std::max(system.m_AsteroidResources - (amount - own), 0);
}

} // namespace

LocustScript::LocustScript(StrategyServer* server) : EncounterScript(ENCOUNTER_LOCUST), m_pServer(server)
{
}

// A server given to the constructor wins; otherwise the script functions' current server is used.
// The result can be null, so callers test it.
StrategyServer* LocustScript::Server() const
{
    return m_pServer ? m_pServer : GetScriptServer();
}

void LocustScript::Save(IDataStream& stream)
{
    stream.WriteBool("ini", m_bStarted);
    ResourceTableObject nests(m_Nests);
    stream.WriteObject("nst", &nests);
    FleetTableObject fleets(m_Fleets);
    stream.WriteObject("flt", &fleets);
    stream.WriteInt("des", m_DesignId);
    IdListObject visited(m_Visited);
    stream.WriteObject("vis", &visited);
}

// Everything is read into locals and taken over only after the last field, so a stream that fails
// halfway leaves the running script whole instead of half replaced. The reads follow Save's order.
void LocustScript::Load(IDataStream& stream)
{
    bool started = false;
    std::map<int32_t, int32_t> nests;
    std::map<int32_t, LocustFleetState> fleets;
    int32_t design = 0;
    std::vector<int32_t> visited;
    stream.ReadBool("ini", started);
    ResourceTableObject nestTable(nests);
    stream.ReadObject("nst", &nestTable);
    FleetTableObject fleetTable(fleets);
    stream.ReadObject("flt", &fleetTable);
    stream.ReadInt("des", design);
    if (!stream.HasFailed()) {
        IdListObject list(visited);
        if (stream.UsesLabels())
            stream.ReadObject("vis", &list);
        else
            stream.ReadObject(nullptr, &list);
    }
    if (stream.HasFailed()) {
        LogWarning("LocustScript: the saved script ends early; its state is left as it was\n");
        return;
    }
    m_bStarted = started;
    m_Nests = std::move(nests);
    m_Fleets = std::move(fleets);
    m_DesignId = design;
    m_Visited = std::move(visited);
}

void LocustScript::OnFleetDeleted(StarFleet* fleet)
{
    if (fleet)
        m_Fleets.erase(static_cast<int32_t>(fleet->GetID()));
}

void LocustScript::OnShipDeleted(StarShip* ship)
{
    if (ship)
        m_Nests.erase(static_cast<int32_t>(ship->GetID()));
}

void LocustScript::OnEncounterResult(TurnEncounter*, CombatResultRecord* result)
{
    const EncounterResult* record = result ? FindEncounterResult(*result, ENCOUNTER_LOCUST) : nullptr;
    if (!record)
        return;
    // Overwrites the amount of a known nest and adds an entry for a ship id not yet in the map.
    // Nests that the record does not name keep what they had.
    for (const auto& [shipId, resources] : record->m_Resources)
        m_Nests[shipId] = resources;
}

// The order matters: nests eat where last turn's flight left them and then move on. A first nest,
// or one split off while feeding, is in the maps before MoveLocusts runs and so sets out in the
// same turn.
void LocustScript::OnTurnBegins()
{
    TryStartLocust();
    FeedNests();
    MoveLocusts();
}

bool LocustScript::OnAssembleBattle(TurnEncounter* encounter, void* combatData)
{
    auto* data = static_cast<EncounterCombatData*>(combatData);
    const StrategyServer* server = Server();
    if (!encounter || !data || data->GetKind() != ENCOUNTER_LOCUST || !server)
        return true;
    const StrategyPlayer* npc = server->GetNPCPlayer();
    for (const TurnEncounter::Participant& side : encounter->m_Participants) {
        if (!side.m_pPlayer || side.m_pPlayer != npc)
            continue;
        for (const StarFleet* fleet : side.m_Fleets)
            for (int32_t i = 0; fleet && i < fleet->GetNumShips(); ++i)
                if (const StarShip* ship = fleet->GetShip(i)) {
                    // Ships of the non-player side that are no nests have no entry here and are
                    // passed over, so the table holds nest ships alone.
                    const auto found = m_Nests.find(static_cast<int32_t>(ship->GetID()));
                    if (found != m_Nests.end())
                        data->m_Table[found->first] = found->second;
                }
    }
    return true;
}

// The conditions that cost nothing come first, so no random number is drawn while the galaxy is
// too small or the game too young. A rate of 5 lets about one draw in twenty succeed. Once a draw
// succeeds, m_bStarted ends the later tries.
bool LocustScript::TryStartLocust()
{
    StrategyServer* server = Server();
    if (m_bStarted || !server)
        return false;
    const float rate = server->m_RandomEncOdds;
    if (rate <= 0.0f || server->GetSystemCount() <= 49 || server->GetCurrentTurn() <= 99)
        return false;
    if (!(server->GetRandom().FloatInRange(0.0f, 100.0f) < rate))
        return false;
    ShipDesign* design =
        BuildMonsterDesign(server->GetNPCPlayer(), MonsterLabelText("MISC_LOCUSTNEST_SHIPDESIGNNAME").c_str(),
                           "_LocustNest", "IND_AdmAly;IND_ImpRfCt");
    m_DesignId = design ? static_cast<int32_t>(design->GetID()) : 0;
    SpawnNest(GalaxyCrossingPath(*server).m_Start, kFirstNestResources);
    m_bStarted = true;
    return true;
}

// Finds the design by its saved id, so splitting works in a loaded game without building the
// design again; an id of 0 means there is none. The fleet's first ship becomes the nest that holds
// the resources.
StarFleet* LocustScript::SpawnNest(const Vec3& point, int32_t resources)
{
    StrategyServer* server = Server();
    ShipDesign* design = server && m_DesignId > 0
                             ? server->LookupObject<ShipDesign>(static_cast<uint32_t>(m_DesignId))
                             : nullptr;
    if (!design)
        return nullptr;
    StarFleet* fleet =
        SpawnMonsterFleet(server->GetNPCPlayer(), MonsterLabelText("MISC_LOCUST_FLEETNAME").c_str(), design,
                          point, ENCOUNTER_LOCUST);
    if (!fleet)
        return nullptr;
    if (const StarShip* ship = fleet->GetShip(0))
        m_Nests[static_cast<int32_t>(ship->GetID())] = resources;
    // The default state is neither heading nor done, which makes the next MoveLocusts choose a
    // target for the fleet.
    m_Fleets[static_cast<int32_t>(fleet->GetID())] = LocustFleetState();
    return fleet;
}

void LocustScript::FeedNests()
{
    StrategyServer* server = Server();
    if (!server)
        return;
    const StrategyPlayer* npc = server->GetNPCPlayer();
    // New nests wait here until the loop is over. SpawnNest inserts into m_Nests, and a new ship
    // id sorting after the current one would be visited by the same loop and eat in the turn it
    // was made.
    std::vector<Vec3> splits;
    for (auto& [shipId, resources] : m_Nests) {
        StarShip* ship = server->LookupObject<StarShip>(static_cast<uint32_t>(shipId));
        auto* fleet = ship ? dynamic_cast<StarFleet*>(ship->m_pFleet) : nullptr;
        if (!fleet)
            continue;
        if (auto* system = dynamic_cast<StarSystem*>(fleet->GetLocationSystem());
            system && !system->GetOwner()) {
            // Availability is asked for the non-player side, the same player TakeResources works
            // with. The clamp keeps a negative answer from shrinking the nest.
            const int32_t eaten = std::max(system->GetAvailableResources(npc), 0);
            resources += eaten;
            TakeResources(*system, npc, eaten);
        }
        // A loop, as one rich meal can pay for several nests: 80000 goes to 62500, 45000 and
        // 27500, which makes three. Exactly 35000 splits once and keeps 17500. Afterwards no nest
        // fed here holds more than kSplitAbove.
        while (resources > kSplitAbove) {
            resources -= kSplitResources;
            splits.push_back(fleet->GetPosition());
        }
    }
    for (const auto& [shipId, resources] : m_Nests)
        if (StarShip* ship = server->LookupObject<StarShip>(static_cast<uint32_t>(shipId)))
            CapSupply(*ship, kSupplyCap);
    for (const Vec3& at : splits)
        SpawnNest(at, kSplitResources);
}

// Two flags drive each fleet. Not heading and not done means it needs a target; heading means it
// flies on; done but no longer heading means it has reached its exit point and is removed. A fleet
// arriving at a system clears m_bHeading and stays there until the next turn, which gives
// FeedNests its chance before a new target is chosen.
void LocustScript::MoveLocusts()
{
    StrategyServer* server = Server();
    if (!server)
        return;
    std::vector<StarFleet*> leaving;
    for (auto& [fleetId, state] : m_Fleets) {
        StarFleet* fleet = server->LookupObject<StarFleet>(static_cast<uint32_t>(fleetId));
        if (!fleet)
            continue;
        if (!state.m_bHeading) {
            if (state.m_bDone) {
                leaving.push_back(fleet);
                continue;
            }
            ChooseLocustTarget(*fleet, state);
            if (!state.m_bHeading)
                continue;
        }
        // Null for a fleet on its way out, whose system id is 0, and also when the system can no
        // longer be found. Both then fly to the stored point, which is why a system's position is
        // kept in m_Destination as well.
        StarSystem* target = state.m_SystemId > 0
                                 ? server->LookupObject<StarSystem>(static_cast<uint32_t>(state.m_SystemId))
                                 : nullptr;
        if (target) {
            if (!MoveFleetToward(*server, *fleet, target->GetPosition()))
                continue;
            if (target->GetNodeKind() == StarMapNode::KIND_STARSYSTEM)
                target->AddFleet(fleet);
            state.m_bHeading = false;
            // Records the system the fleet is really in, once per id, so that the shared list
            // keeps other locust fleets from choosing it too.
            if (const IStarSystem* at = fleet->GetLocationSystem()) {
                const int32_t id = static_cast<int32_t>(at->GetSystemID());
                if (std::find(m_Visited.begin(), m_Visited.end(), id) == m_Visited.end())
                    m_Visited.push_back(id);
            }
        } else if (MoveFleetToward(*server, *fleet, state.m_Destination)) {
            state.m_bHeading = false;
        }
    }
    // Done after the loop because deleting a fleet can call OnFleetDeleted, which erases from the
    // very map the loop walks. The fleet's id and its ships are read before DeleteFleet, after
    // which the pointer must not be used.
    for (StarFleet* fleet : leaving) {
        // Forgotten here too: the deletion's event reaches only the actor's scripts.
        const int32_t id = static_cast<int32_t>(fleet->GetID());
        for (int32_t i = 0; i < fleet->GetNumShips(); ++i)
            if (const StarShip* ship = fleet->GetShip(i))
                m_Nests.erase(static_cast<int32_t>(ship->GetID()));
        server->DeleteFleet(fleet, true, 0);
        m_Fleets.erase(id);
    }
}

// Leaves m_bHeading set whether it finds a system or not, so the caller can move the fleet at
// once; without a server the state stays unchanged. Resetting m_SystemId first matters for the
// exit flight, which relies on 0 to mean a point.
void LocustScript::ChooseLocustTarget(StarFleet& fleet, LocustFleetState& state)
{
    StrategyServer* server = Server();
    if (!server)
        return;
    state.m_SystemId = 0;
    state.m_bHeading = false;
    const Vec3 from = fleet.GetPosition();
    std::vector<StarSystem*> systems;
    for (int32_t i = 0; i < server->GetSystemCount(); ++i)
        if (StarSystem* system = server->GetStarSystem(i))
            systems.push_back(system);
    // Stable, so systems at equal distance keep the server's order and the choice does not depend
    // on the sort's internals.
    std::stable_sort(systems.begin(), systems.end(), [&from](const StarSystem* a, const StarSystem* b) {
        return SquaredDistance(a->GetPosition(), from) < SquaredDistance(b->GetPosition(), from);
    });
    const StrategyPlayer* npc = server->GetNPCPlayer();
    const int32_t self = static_cast<int32_t>(fleet.GetID());
    for (const StarSystem* system : systems) {
        const int32_t id = static_cast<int32_t>(system->GetID());
        if (system->IsDestroyed() || system->GetAvailableResources(npc) < kMinTargetResources ||
            std::find(m_Visited.begin(), m_Visited.end(), id) != m_Visited.end())
            continue;
        // Only fleets still under way hold a claim. Since MoveLocusts handles fleets one after
        // another, a choice made earlier in the same pass already counts, and two nests at one
        // spot part for different systems.
        const bool claimed = std::any_of(m_Fleets.begin(), m_Fleets.end(), [&](const auto& entry) {
            return entry.first != self && entry.second.m_bHeading && entry.second.m_SystemId == id;
        });
        if (claimed)
            continue;
        state.m_SystemId = id;
        state.m_Destination = system->GetPosition();
        state.m_bHeading = true;
        return;
    }
    // Nothing in this script clears m_bDone again, so a system that becomes worth eating later
    // does not call the fleet back.
    state.m_bDone = true;
    state.m_bHeading = true;
    state.m_Destination = GalaxyCrossingPath(*server).m_End;
}
