/*
 * Sends queen fleets out from known hives and turns their arrival into new infestations. The start
 * of a turn first matches the hive list with the map, then launches the queens that are due, and
 * last gives those in flight a course; the end of a turn handles arrivals. A flight is noted
 * twice, in the hive's m_QueenId and in m_Queens, so launch, arrival and loss must change both.
 * Fleets and systems are held as ids and looked up afresh at each use, and an id that finds
 * nothing counts as gone.
 */
#include "game/encounters/strategy/SwarmQueenScript.h"

#include "engine/core/FieldWalk.h"
#include "engine/core/IDataStream.h"
#include "engine/core/LocalizedString.h"
#include "engine/core/Log.h"
#include "engine/core/MersenneTwister.h"
#include "engine/core/RandomSource.h"
#include "game/encounters/strategy/SwarmScript.h"
#include "game/encounters/strategy/SystemEncounterScript.h"
#include "game/script/APIContext.h"
#include "game/script/ScriptBuilders.h"
#include "game/script/ScriptHandles.h"
#include "game/strategy/galaxy/FlightPlan.h"
#include "game/strategy/galaxy/ServerSystem.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/EncounterKinds.h"
#include "game/strategy/model/ModelIdFields.h"
#include "game/strategy/model/ServerPlayer.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/server/StrategyServer.h"

#include <algorithm>
#include <climits>

DECLARE_LOCALIZED_STRING(s_QueenDesignName, "SWARMQUEEN_DESIGN_NAME");
DECLARE_LOCALIZED_STRING(s_QueenFleetName, "SWARMQUEEN_FLEET_NAME");

namespace {

// Deleted with its ships once she has infested her destination.
constexpr int32_t kQueenArrived = 0;
// The supply a queen in flight is kept at.
constexpr float kQueenSupply = 10000.0f;

// A null object gives 0, which the records use for "none" and which Lookup turns back into null.
int32_t IdOf(const NetworkObject* object)
{
    return object ? static_cast<int32_t>(object->GetID()) : 0;
}

template <class T> T* Lookup(const StrategyServer& game, int32_t id)
{
    return id > 0 ? game.LookupObject<T>(static_cast<uint32_t>(id)) : nullptr;
}

// The squared distance is enough to compare two systems, as the root would not change their order.
// Offsets of 3, 4 and 0 give 25, not 5.
double SquaredDistance(const Vec3& a, const Vec3& b)
{
    const double dx = static_cast<double>(a.x) - b.x;
    const double dy = static_cast<double>(a.y) - b.y;
    const double dz = static_cast<double>(a.z) - b.z;
    return dx * dx + dy * dy + dz * dz;
}

} // namespace

SwarmQueenScript::SwarmQueenScript() : EncounterScript(ENCOUNTER_SWARMQUEEN)
{
}

// ------------------------------------------------------------ events

void SwarmQueenScript::OnGalaxyBuilt()
{
    StrategyServer* game = GetEncounterScriptServer();
    auto* owner = game ? dynamic_cast<ServerPlayer*>(game->GetNPCPlayer()) : nullptr;
    if (!owner)
        return;
    const sv_Player player(owner);
    // The builder calls work on one open design, so the name and section must fall between begin
    // and end. If no design comes out, m_pQueenDesign stays null and LaunchQueen refuses from then
    // on.
    sv_BeginDesign(&player);
    sv_DesignSetName(s_QueenDesignName);
    sv_DesignSetSection("Mission", "_SilicoidQueen");
    m_pQueenDesign = sv_EndDesign().Get();
    if (!m_pQueenDesign)
        LogWarning("SwarmQueenScript: the queen design was not made\n");
}

void SwarmQueenScript::OnTurnBegins()
{
    // Launching comes before steering so that a queen gets her course on the turn she is made.
    TrackHives();
    PruneHives();
    LaunchQueens();
    SteerQueens();
}

void SwarmQueenScript::OnTurnEnds()
{
    PruneHives();
    QueensArrived();
}

// ------------------------------------------------------------ hives

int32_t SwarmQueenScript::NextQueenTurn() const
{
    StrategyServer* game = GetEncounterScriptServer();
    if (!game)
        return 0;
    // A maximum below the minimum counts as no spread. On turn 20 with a cycle of 10 to 15, the
    // spread is 5 and the draw is below 5, so the next queen is due on turns 30 to 34.
    const int32_t spread = std::max(g_SwarmQueenMaxTurnQueenCycle - g_SwarmQueenMinTurnQueenCycle, 0);
    return game->GetCurrentTurn() + g_SwarmQueenMinTurnQueenCycle +
           static_cast<int32_t>(game->GetRandom().GetGenerator().NextBelow(static_cast<uint32_t>(spread)));
}

int32_t SwarmQueenScript::MaxQueens() const
{
    // A setting below 1 means no fixed limit. The limit by map size is applied on top, and the
    // lower one holds.
    int32_t most = g_SwarmQueenMaxQueens >= 1 ? g_SwarmQueenMaxQueens : INT32_MAX;
    const StrategyServer* game = GetEncounterScriptServer();
    if (g_SwarmQueenMaxQueensPerSystems > 0 && game) {
        // Rounds up, so a small map still allows one queen: 25 systems at 10 per queen give (25 +
        // 9) / 10 = 3.
        const int32_t perSystems =
            (game->GetSystemCount() + g_SwarmQueenMaxQueensPerSystems - 1) / g_SwarmQueenMaxQueensPerSystems;
        most = std::min(most, perSystems);
    }
    return most;
}

void SwarmQueenScript::TrackHives()
{
    StrategyServer* game = GetEncounterScriptServer();
    if (!game)
        return;
    for (int32_t i = 0; i < game->GetSystemCount(); ++i) {
        const StarSystem* system = game->GetStarSystem(i);
        if (!system || system->m_EasterEggID != kTrackedKind)
            continue;
        const int32_t id = IdOf(system);
        // A hive already listed keeps its record, and with it its launch date and its queen.
        // Without this test the date would be drawn again at each turn.
        if (std::any_of(m_Hives.begin(), m_Hives.end(),
                        [id](const SwarmHiveRecord& hive) { return hive.m_HiveId == id; }))
            continue;
        SwarmHiveRecord hive;
        hive.m_HiveId = id;
        hive.m_NextQueen = NextQueenTurn();
        m_Hives.push_back(hive);
    }
}

void SwarmQueenScript::PruneHives()
{
    const StrategyServer* game = GetEncounterScriptServer();
    if (!game)
        return;
    // Runs from the back so that an erase moves just the entries already checked.
    for (size_t i = m_Hives.size(); i-- > 0;) {
        const StarSystem* system = Lookup<StarSystem>(*game, m_Hives[i].m_HiveId);
        // Drops the hive but not its queen's entry in m_Queens: a queen whose home is gone still
        // flies on and can infest her destination.
        if (!system || system->m_EasterEggID != kTrackedKind)
            m_Hives.erase(m_Hives.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

// ------------------------------------------------------------ queens

void SwarmQueenScript::LaunchQueens()
{
    StrategyServer* game = GetEncounterScriptServer();
    if (!game)
        return;
    const SwarmScript* swarm = GetSwarmScript(game);
    const int32_t turn = game->GetCurrentTurn();
    // These two cover all hives of the turn. If some hive was due and none could launch, the
    // oldest remembered system is forgotten below, which may leave FindDestination a choice next
    // turn.
    bool tried = false;
    bool found = false;
    for (SwarmHiveRecord& hive : m_Hives) {
        // One queen at a time for each hive. An id that no longer finds a fleet is cleared, so the
        // hive can launch again.
        if (Lookup<StarFleet>(*game, hive.m_QueenId))
            continue;
        hive.m_QueenId = 0;
        const StarSystem* system = Lookup<StarSystem>(*game, hive.m_HiveId);
        const SwarmInfestation* infestation = swarm ? swarm->FindInfestation(hive.m_HiveId) : nullptr;
        // Anything but a full hive has age 0. The count starts at m_StartTurn, which SetStage
        // leaves alone, so a hive grown back from a larva also counts its larva turns.
        const int32_t age = infestation && infestation->m_Stage == SwarmInfestation::kStageHive
                                ? turn - infestation->m_StartTurn
                                : 0;
        // The queen count is read anew for each hive, so a launch earlier in this loop can use up
        // the last place for those after it.
        const bool ready = turn > g_SwarmQueenMinTurn &&
                           static_cast<int32_t>(m_Queens.size()) < MaxQueens() &&
                           age >= g_SwarmQueenMinHiveAge && system && !system->GetOwner();
        // The date moves on even while it is still ahead. A hive due on turn 30 but barred on
        // turns 28 and 29 becomes due on turn 32.
        if (!ready) {
            // A hive that may not send one now waits a turn more.
            ++hive.m_NextQueen;
            continue;
        }
        if (turn < hive.m_NextQueen)
            continue;
        tried = true;
        if (LaunchQueen(*game, hive))
            found = true;
    }
    // Nowhere left to go: the oldest choice may be taken again.
    if (tried && !found && !m_SystemMemory.empty())
        m_SystemMemory.erase(m_SystemMemory.begin());
}

StarSystem* SwarmQueenScript::FindDestination(StrategyServer& game, const StarSystem& hive) const
{
    StarSystem* best = nullptr;
    double bestDistance = 0.0;
    for (int32_t i = 0; i < game.GetSystemCount(); ++i) {
        StarSystem* system = game.GetStarSystem(i);
        // A destination must have the swarm flag and a resident kind of -1, and it cannot be the
        // hive itself.
        if (!system || system == &hive || (system->m_EncounterFlags & kSwarmableFlag) == 0 ||
            system->m_EasterEggID != -1)
            continue;
        const int32_t id = IdOf(system);
        // Skips systems chosen lately and those another queen is flying to, so that two queens do
        // not head for the same place.
        if (std::find(m_SystemMemory.begin(), m_SystemMemory.end(), id) != m_SystemMemory.end() ||
            std::any_of(m_Queens.begin(), m_Queens.end(),
                        [id](const SwarmQueenRecord& queen) { return queen.m_DestinationId == id; }))
            continue;
        // Straight-line distance; whether a route exists shows only when SteerQueens issues the
        // move.
        const double distance = SquaredDistance(system->GetPosition(), hive.GetPosition());
        // A later system wins a tie.
        if (!best || distance <= bestDistance) {
            best = system;
            bestDistance = distance;
        }
    }
    return best;
}

bool SwarmQueenScript::LaunchQueen(StrategyServer& game, SwarmHiveRecord& hive)
{
    auto* system = Lookup<StarSystem>(game, hive.m_HiveId);
    StarSystem* destination = system ? FindDestination(game, *system) : nullptr;
    auto* owner = dynamic_cast<ServerPlayer*>(game.GetNPCPlayer());
    // All that can be missing is checked before the fleet builder is opened, so a refusal leaves
    // nothing half built.
    if (!destination || !owner || !m_pQueenDesign)
        return false;
    const sv_Player player(owner);
    const sv_System place(system->AsServerSystem());
    sv_BeginFleet(&player, &place, s_QueenFleetName);
    const sv_ShipDesign design(m_pQueenDesign);
    sv_FleetCreateShip(&design);
    StarFleet* queen = sv_EndFleet().Get();
    if (!queen) {
        LogWarning("SwarmQueenScript: no queen could leave %s\n", system->m_Name.c_str());
        return false;
    }
    // The queen carries her own kind, not the swarm's. GuardFleetOf in the swarm script looks for
    // the swarm's kind and would otherwise take her for the guard of the hive she leaves.
    queen->SetEncounterId(kOwnKind);
    for (int32_t s = 0; s < queen->GetShipCount(); ++s)
        if (StarShip* ship = queen->GetShip(s))
            ship->m_EncounterId = kOwnKind;
    hive.m_QueenId = IdOf(queen);
    m_Queens.push_back({IdOf(queen), IdOf(destination)});
    m_SystemMemory.push_back(IdOf(destination));
    // Keeps the newest entries. With a memory of 3, the list 5, 8, 2, 9 loses its first and
    // becomes 8, 2, 9; a memory of 0 or less keeps none.
    const size_t keep = static_cast<size_t>(std::max(g_SwarmQueenSystemMemory, 0));
    if (m_SystemMemory.size() > keep)
        m_SystemMemory.erase(m_SystemMemory.begin(),
                             m_SystemMemory.end() - static_cast<std::ptrdiff_t>(keep));
    return true;
}

void SwarmQueenScript::SteerQueens()
{
    StrategyServer* game = GetEncounterScriptServer();
    if (!game)
        return;
    for (const SwarmQueenRecord& record : m_Queens) {
        StarFleet* queen = Lookup<StarFleet>(*game, record.m_QueenId);
        StarSystem* destination = Lookup<StarSystem>(*game, record.m_DestinationId);
        // A queen already at her destination is left for QueensArrived at the end of the turn.
        if (!queen || !destination || queen->GetLocation() == destination)
            continue;
        // A queen carries no fuel of her own: she never runs dry.
        for (int32_t s = 0; s < queen->GetShipCount(); ++s)
            if (StarShip* ship = queen->GetShip(s))
                ship->m_Range = std::max(ship->m_Range, kQueenSupply);
        // A plan that still holds the destination is not ordered again. If the order below fails,
        // the record stays and the next turn tries once more.
        if (queen->m_FlightPlan.HasWaypoint(destination->GetID()))
            continue;
        StarMapNode* to = destination;
        if (!game->IssueCommand(queen, &to, 1))
            LogDebug("SwarmQueenScript: the queen %u found no way to %s\n", queen->GetID(),
                     destination->m_Name.c_str());
    }
}

void SwarmQueenScript::QueensArrived()
{
    StrategyServer* game = GetEncounterScriptServer();
    if (!game)
        return;
    SwarmScript* swarm = GetSwarmScript(game);
    // Ids are gathered first because the second loop erases from m_Queens, which must not happen
    // while this one walks it.
    std::vector<int32_t> arrived;
    for (const SwarmQueenRecord& record : m_Queens) {
        const StarFleet* queen = Lookup<StarFleet>(*game, record.m_QueenId);
        auto* destination = Lookup<StarSystem>(*game, record.m_DestinationId);
        if (!queen || !destination || queen->GetLocation() != destination)
            continue;
        // The queen is used up whatever InfestSystem returns.
        if (swarm)
            swarm->InfestSystem(destination);
        arrived.push_back(record.m_QueenId);
    }
    for (size_t i = arrived.size(); i-- > 0;) {
        const int32_t id = arrived[i];
        for (SwarmHiveRecord& hive : m_Hives)
            if (hive.m_QueenId == id) {
                // A normal cycle, without the extra delay that QueenLost adds.
                hive.m_NextQueen = NextQueenTurn();
                hive.m_QueenId = 0;
            }
        // With the hive's link and this entry both gone, QueenLost finds no match for her id and
        // the new date stands.
        std::erase_if(m_Queens, [id](const SwarmQueenRecord& queen) { return queen.m_QueenId == id; });
        // Forgotten first: the deletion's event must not count her as lost.
        if (StarFleet* queen = Lookup<StarFleet>(*game, id))
            game->DeleteFleet(queen, true, kQueenArrived);
    }
}

// Called for any deleted fleet, not just queens; an id that no record holds changes nothing.
void SwarmQueenScript::QueenLost(StarFleet* fleet)
{
    const int32_t id = IdOf(fleet);
    if (id == 0)
        return;
    for (SwarmHiveRecord& hive : m_Hives)
        if (hive.m_QueenId == id) {
            // The failed delay comes on top of a full new cycle: a draw of turn 52 with a delay of
            // 5 gives turn 57.
            hive.m_NextQueen = NextQueenTurn() + g_SwarmQueenFailedDelay;
            hive.m_QueenId = 0;
        }
    std::erase_if(m_Queens, [id](const SwarmQueenRecord& queen) { return queen.m_QueenId == id; });
}

// ------------------------------------------------------------ saving

void SwarmQueenScript::Save(IDataStream& stream)
{
    // Names and order here must match Load. The design is stored by id, 0 for none.
    FieldWriter f(stream);
    int32_t design = IdOf(m_pQueenDesign);
    f.Int("QDesignID", design);
    f.Vector("Hives", m_Hives);
    f.Vector("Queens", m_Queens);
    f.Vector("SysMem", m_SystemMemory);
}

void SwarmQueenScript::Load(IDataStream& stream)
{
    // All is read into locals and moved to the members at the end, so a broken record leaves the
    // script as it was.
    int32_t design = 0;
    std::vector<SwarmHiveRecord> hives;
    std::vector<SwarmQueenRecord> queens;
    std::vector<int32_t> memory;
    FieldReader f(stream, {"SwarmQueenScript::Load"});
    // Games saved before the queens kept a record hold an empty one.
    if (!f.Optional().Int("QDesignID", design) && stream.UsesLabels() && !stream.HasFailed())
        return;
    if (!f.Vector("Hives", hives) || !f.Vector("Queens", queens))
        stream.MarkFailed();
    // A record without this list loads with an empty memory.
    f.Optional().Vector("SysMem", memory);
    if (stream.HasFailed()) {
        LogWarning("SwarmQueenScript: the queens' record is broken; the saved game cannot be read\n");
        return;
    }
    // The design is resolved at once, so it must already be in the id map. An id of another type
    // of object gives null.
    m_pQueenDesign = design > 0 ? dynamic_cast<ShipDesign*>(LookupNetworkObjectByID(
                                      GetStrategyIDMap(), static_cast<uint32_t>(design)))
                                : nullptr;
    m_Hives = std::move(hives);
    m_Queens = std::move(queens);
    m_SystemMemory = std::move(memory);
}

void RegisterSwarmQueenScriptLabels()
{
    // Must stay in this file, since __FILE__ has to name the file that declares the labels.
    RegisterLabelsDeclaredIn(__FILE__);
}
