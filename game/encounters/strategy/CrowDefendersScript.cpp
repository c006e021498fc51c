/*
 * Places a nest far from the owned systems and defends the wild systems around it with fleets that
 * last one turn. PlaceNest runs when the galaxy is built and fills the home id, the defended ids
 * and the design id. After that Intercept builds defenders and records them in m_Interceptions,
 * EndInterceptions removes them after the battles, and PruneDefended drops systems that no longer
 * qualify. Systems and designs are kept as ids and looked up at each use, whereas m_Interceptions
 * holds raw ship pointers that OnShipDeleted must keep current. Once the home itself leaves the
 * defended list, both interception and pruning stop.
 */
#include "game/encounters/strategy/CrowDefendersScript.h"

#include "engine/core/FieldWalk.h"
#include "engine/core/GlobalConsts.h"
#include "engine/core/Log.h"
#include "engine/core/MersenneTwister.h"
#include "engine/core/RandomSource.h"
#include "engine/core/StringTable.h"
#include "engine/net/NetworkIDMap.h"
#include "game/defs/GameEnums.h"
#include "game/script/APIContext.h"
#include "game/script/ScriptBuilders.h"
#include "game/script/ScriptHandles.h"
#include "game/script/ScriptServerFunctions.h"
#include "game/strategy/galaxy/ServerSystem.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/EncounterKinds.h"
#include "game/strategy/model/ServerPlayer.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/server/ScriptObject.h"
#include "game/strategy/server/StrategyServer.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <utility>

int32_t g_CrowDefendersMinSystems = 0;
int32_t g_CrowDefendersMinDefenders = 0;
int32_t g_CrowDefendersMaxDefenders = 0;
// At 0 nothing is intercepted, since a single ship already counts at least 1.
int32_t g_CrowDefendersMaxInterceptSize = 0;
float g_CrowDefendersDefenseRadius = 0.0f;

namespace {

const char kTunablesFile[] = "Data/encounters.txt";

GlobalConstEntry s_MinSystems(&g_CrowDefendersMinSystems, "CROWDEFENDERS_MIN_SYSTEMS", ParseConstInt,
                              kTunablesFile);
GlobalConstEntry s_MinDefenders(&g_CrowDefendersMinDefenders, "CROWDEFENDERS_MIN_DEFENDERS", ParseConstInt,
                                kTunablesFile);
GlobalConstEntry s_MaxDefenders(&g_CrowDefendersMaxDefenders, "CROWDEFENDERS_MAX_DEFENDERS", ParseConstInt,
                                kTunablesFile);
GlobalConstEntry s_MaxInterceptSize(&g_CrowDefendersMaxInterceptSize, "CROWDEFENDERS_MAX_INTERCEPT_SIZE",
                                    ParseConstInt, kTunablesFile);
GlobalConstEntry s_DefenseRadius(&g_CrowDefendersDefenseRadius, "CROWDEFENDERS_DEFENSE_RADIUS",
                                 ParseConstFloat, kTunablesFile);

std::string LabelText(const char* label)
{
    std::string text;
    StringTable::Find(text, label);
    return text;
}

// The real distance, not its square, so it compares directly with the defence radius: offsets of
// 1, 2 and 2 give sqrt(9) = 3.
float Distance(const StarSystem& a, const StarSystem& b)
{
    const Vec3 p = a.GetPosition();
    const Vec3 q = b.GetPosition();
    const double dx = p.x - q.x, dy = p.y - q.y, dz = p.z - q.z;
    return static_cast<float>(std::sqrt(dx * dx + dy * dy + dz * dz));
}

// Destroyer equivalents of a ship class.
int32_t ClassSize(int32_t shipClass)
{
    switch (shipClass) {
    case SHIPCLASS_CRUISER:
        return 3;
    case SHIPCLASS_DREADNOUGHT:
        return 9;
    // Destroyers and any class not named above count 1.
    default:
        return 1;
    }
}

// 0 stands for no system; FindSystem refuses it and IsDefended answers false for it.
int32_t SystemIdOf(const StarSystem* system)
{
    return system ? static_cast<int32_t>(system->GetID()) : 0;
}

} // namespace

// Must stay in the same source file as the entries above, because __FILE__ is what selects them.
void RegisterCrowDefendersTunables()
{
    RegisterConstantsDeclaredIn(__FILE__);
}

CrowDefendersScript::CrowDefendersScript(StrategyServer* server)
    : EncounterScript(ENCOUNTER_CROWDEFENDERS), m_pServer(server)
{
}

// A server given to the constructor or to AttachServer wins over the running game's.
StrategyServer* CrowDefendersScript::Server() const
{
    return m_pServer ? m_pServer : GetScriptServer();
}

StarSystem* CrowDefendersScript::FindSystem(int32_t id) const
{
    const StrategyServer* server = Server();
    const NetworkIDMap* ids = server ? server->GetNetworkIDMap() : nullptr;
    // The id > 0 test comes before the cast, which would turn -1 into 4294967295. The dynamic_cast
    // gives null when the id belongs to another type of object.
    return ids && id > 0 ? dynamic_cast<StarSystem*>(ids->Find(static_cast<uint32_t>(id))) : nullptr;
}

ShipDesign* CrowDefendersScript::FindDesign(int32_t id) const
{
    const StrategyServer* server = Server();
    const NetworkIDMap* ids = server ? server->GetNetworkIDMap() : nullptr;
    return ids && id > 0 ? dynamic_cast<ShipDesign*>(ids->Find(static_cast<uint32_t>(id))) : nullptr;
}

// Ids that no longer resolve are skipped, so the result can be shorter than m_DefendedIds. The
// rest keep their stored order, which is also the order in which Intercept makes its draws.
std::vector<StarSystem*> CrowDefendersScript::GetDefended() const
{
    std::vector<StarSystem*> systems;
    for (int32_t id : m_DefendedIds)
        if (StarSystem* system = FindSystem(id))
            systems.push_back(system);
    return systems;
}

std::vector<ShipDesign*> CrowDefendersScript::GetDesigns() const
{
    std::vector<ShipDesign*> designs;
    for (int32_t id : m_DesignIds)
        if (ShipDesign* design = FindDesign(id))
            designs.push_back(design);
    return designs;
}

// Used both to choose systems and to prune them, so a defended system that gets explored is
// dropped at the next OnTurnEnds that prunes.
bool CrowDefendersScript::IsWild(const StarSystem& system)
{
    return !system.IsDestroyed() && system.m_PlayerHasExplored == 0 && system.m_PlayerHasAnything == 0 &&
           system.m_EasterEggID == -1;
}

// False without a home, so m_HomeId must be set before this is asked. A system exactly at the
// radius is in range.
bool CrowDefendersScript::InRange(const StarSystem& system) const
{
    const StarSystem* home = GetHome();
    return home && Distance(system, *home) <= g_CrowDefendersDefenseRadius;
}

bool CrowDefendersScript::IsDefended(const StarSystem* system) const
{
    const int32_t id = SystemIdOf(system);
    return id != 0 && std::find(m_DefendedIds.begin(), m_DefendedIds.end(), id) != m_DefendedIds.end();
}

// ------------------------------------------------------------ saving

void CrowDefendersScript::Save(IDataStream& stream)
{
    FieldWriter f(stream);
    f.Int("sys", m_HomeId);
    // Each count is written ahead of its ids because Load sizes its vectors from it.
    int32_t systems = static_cast<int32_t>(m_DefendedIds.size());
    f.Int("ndsys", systems);
    for (int32_t& id : m_DefendedIds)
        f.Int("dsys", id);
    int32_t designs = static_cast<int32_t>(m_DesignIds.size());
    f.Int("ndes", designs);
    for (int32_t& id : m_DesignIds)
        f.Int("des", id);
}

// Reads everything into locals and stores it at the end, so each early return leaves the script's
// own fields untouched.
void CrowDefendersScript::Load(IDataStream& stream)
{
    FieldReader f(stream);
    int32_t home = 0;
    int32_t systems = 0;
    int32_t designs = 0;
    f.Optional().Int("sys", home);
    f.Optional().Int("ndsys", systems);
    // Checked before the vector is sized: a negative count would become a huge size_t, and an
    // oversized one a huge allocation. An absent count stays 0 and reads no ids.
    if (systems < 0 || systems > kMaxSerializedCount) {
        LogWarning("CrowDefendersScript: %d defended systems is no count; the script is left as it was\n",
                   systems);
        return;
    }
    std::vector<int32_t> defended(static_cast<size_t>(systems), 0);
    for (int32_t& id : defended)
        f.Int("dsys", id);
    f.Optional().Int("ndes", designs);
    if (designs < 0 || designs > kMaxSerializedCount) {
        LogWarning("CrowDefendersScript: %d designs is no count; the script is left as it was\n", designs);
        return;
    }
    std::vector<int32_t> kept(static_cast<size_t>(designs), 0);
    for (int32_t& id : kept)
        f.Int("des", id);
    // Older games kept the turn's interceptions too; they are rebuilt each turn.
    bool failed = false;
    f.Legacy().Bool("intfail", failed);
    // One test here covers all the reads above, before any of their values is kept.
    if (stream.HasFailed()) {
        LogWarning("CrowDefendersScript: the saved script ends early; it is left as it was\n");
        return;
    }
    m_HomeId = home;
    m_DefendedIds = std::move(defended);
    m_DesignIds = std::move(kept);
    // The old entries point to ships from before the load.
    m_Interceptions.clear();
}

// ------------------------------------------------------------ events

void CrowDefendersScript::OnShipDeleted(StarShip* ship)
{
    for (CrowInterception& interception : m_Interceptions) {
        std::erase(interception.m_Intruders, ship);
        std::erase(interception.m_Defenders, ship);
    }
}

// The home must itself still be defended. When it is pruned, for instance after being explored,
// the other ids stay in the list but their systems are no longer guarded. A missing home counts as
// not defended.
void CrowDefendersScript::OnTurnProcessed()
{
    if (IsDefended(GetHome()))
        Intercept();
}

void CrowDefendersScript::OnTurnBegins()
{
    StarSystem* home = GetHome();
    if (home && home->m_PlayerHasExplored == 0)
        home->SetInfrastructure(kUnexploredHomeInfrastructure);
}

void CrowDefendersScript::OnTurnEnds()
{
    if (IsDefended(GetHome()))
        PruneDefended();
}

// ------------------------------------------------------------ the nest

void CrowDefendersScript::PlaceNest()
{
    StrategyServer* server = Server();
    if (!server || server->m_RandomEncOdds <= 0.0f || server->GetSystemCount() < g_CrowDefendersMinSystems)
        return;
    std::vector<StarSystem*> candidates;
    std::vector<StarSystem*> owned;
    for (int32_t i = 0; i < server->GetSystemCount(); ++i) {
        StarSystem* system = server->GetStarSystem(i);
        if (!system)
            continue;
        // A system that is unowned but not wild goes in neither list: it cannot be the home and
        // does not push the home away.
        if (system->GetOwner())
            owned.push_back(system);
        else if (IsWild(*system))
            candidates.push_back(system);
    }
    // With no owned system the nearest distance would stay FLT_MAX and each candidate would pass
    // the radius test.
    if (candidates.empty() || owned.empty())
        return;
    StarSystem* best = nullptr;
    float bestDistance = -1.0f;
    for (StarSystem* candidate : candidates) {
        float nearest = FLT_MAX;
        for (StarSystem* system : owned)
            nearest = std::min(nearest, Distance(*candidate, *system));
        // The candidate whose nearest owned system is farthest wins. With a radius of 10 and
        // nearest distances of 8, 12 and 15, the first is refused and the third chosen. The strict
        // > keeps the earlier system on a tie.
        if (nearest >= g_CrowDefendersDefenseRadius && nearest > bestDistance) {
            best = candidate;
            bestDistance = nearest;
        }
    }
    if (!best)
        return;
    // Set before the loop below, because InRange measures from the home.
    m_HomeId = SystemIdOf(best);
    if (best->m_PlayerHasExplored == 0)
        best->SetInfrastructure(kUnexploredHomeInfrastructure);
    m_DefendedIds.clear();
    // The home is wild and at distance 0 from itself, so it joins its own list, as OnTurnProcessed
    // and OnTurnEnds require.
    for (int32_t i = 0; i < server->GetSystemCount(); ++i) {
        StarSystem* system = server->GetStarSystem(i);
        if (system && IsWild(*system) && InRange(*system))
            m_DefendedIds.push_back(SystemIdOf(system));
    }

    // The script API's builders act on this script's game.
    const ScopedScriptEventServer scope(server);
    StrategyPlayer* npc = server->GetNPCPlayer();
    const sv_Player handle(dynamic_cast<ServerPlayer*>(npc));
    sv_BeginDesign(&handle);
    sv_DesignSetName(LabelText("CROWDEFENDERS_DESIGNNAME_DEARMOR").c_str());
    sv_DesignSetSection("Command", "_Crow_DECommand");
    sv_DesignSetSection("Mission", "_Crow_DECloaking");
    sv_DesignSetSection("Engine", "_Crow_DEFission");
    sv_DesignAddOption("Mission", "SLD_ImpClk");
    const sv_ShipDesign design = sv_EndDesign();
    // Without a design id CreateDefenders returns null and Intercept passes over each system.
    if (ShipDesign* made = design.Get())
        m_DesignIds.push_back(static_cast<int32_t>(made->GetID()));
    else
        LogWarning("CrowDefendersScript::PlaceNest: the defender design could not be built\n");
}

// ------------------------------------------------------------ interceptions

int32_t CrowDefendersScript::DefenderCount(int32_t size) const
{
    int32_t low = g_CrowDefendersMinDefenders;
    int32_t high = g_CrowDefendersMaxDefenders;
    if (high < low) {
        // A data mistake; unswapped, the draw below would wrap to billions.
        LogWarning(
            "CrowDefendersScript: CROWDEFENDERS_MAX_DEFENDERS %d is below CROWDEFENDERS_MIN_DEFENDERS %d; "
            "the two are swapped\n",
            high, low);
        std::swap(low, high);
    }
    // std::clamp needs low <= high, which the swap above ensures. With bounds 2 and 6, a size of 3
    // stays 3 and the draw's bound is 6 - 3 = 3; a size of 1 is raised to 2 and the bound is 4.
    int32_t n = std::clamp(size, low, high);
    StrategyServer* server = Server();
    if (server)
        n += static_cast<int32_t>(
            server->GetRandom().GetGenerator().NextBelow(static_cast<uint32_t>(high - n)));
    return n;
}

StarFleet* CrowDefendersScript::CreateDefenders(StarSystem* system, int32_t size)
{
    StrategyServer* server = Server();
    const std::vector<ShipDesign*> designs = GetDesigns();
    // Leaves before any random draw, so a call that cannot build a fleet does not advance the
    // server's generator.
    if (!server || !system || designs.empty())
        return nullptr;
    // The script API's builders act on this script's game.
    const ScopedScriptEventServer scope(server);
    const int32_t n = DefenderCount(size);
    std::vector<ShipDesign*> picks;
    RandomSource& random = server->GetRandom();
    // The draws run in a fixed order, first the count and then one design per ship. Machines that
    // run the same game must draw alike, so reordering them would make their results differ. A
    // design can be picked more than once.
    for (int32_t i = 0; i < n; ++i)
        picks.push_back(
            designs[static_cast<size_t>(random.IntInRange(0, static_cast<int32_t>(designs.size()) - 1))]);

    const sv_Player player(dynamic_cast<ServerPlayer*>(server->GetNPCPlayer()));
    const sv_System where(system->AsServerSystem());
    sv_BeginFleet(&player, &where, LabelText("CROWDEFENDERS_FLEETNAME").c_str());
    for (ShipDesign* design : picks) {
        const sv_ShipDesign handle(design);
        sv_FleetCreateShip(&handle);
    }
    StarFleet* fleet = sv_EndFleet().Get();
    if (!fleet)
        return nullptr;
    // The fleet and its ships are marked separately, since each carries its own encounter id.
    fleet->SetEncounterId(ENCOUNTER_CROWDEFENDERS);
    fleet->m_Flags |= kDefenderFleetFlag;
    for (int32_t i = 0; i < fleet->GetShipCount(); ++i)
        if (StarShip* ship = fleet->GetShip(i))
            ship->m_EncounterId = ENCOUNTER_CROWDEFENDERS;
    return fleet;
}

// Rebuilds the list from nothing. All foreign ships in a system are pooled, whoever owns them, and
// judged as one group that meets at most one defender fleet.
void CrowDefendersScript::Intercept()
{
    m_Interceptions.clear();
    StrategyServer* server = Server();
    if (!server)
        return;
    const StrategyPlayer* npc = server->GetNPCPlayer();
    for (StarSystem* system : GetDefended()) {
        std::vector<StarShip*> intruders;
        for (int32_t f = 0; f < system->GetFleetCount(); ++f) {
            StarFleet* fleet = system->GetFleet(f);
            // The non-player side's own fleets are not intruders.
            if (!fleet || fleet->m_pOwner == npc)
                continue;
            for (int32_t s = 0; s < fleet->GetShipCount(); ++s)
                if (StarShip* ship = fleet->GetShip(s))
                    intruders.push_back(ship);
        }
        if (intruders.empty())
            continue;
        int32_t size = 0;
        bool cloaked = false;
        for (const StarShip* ship : intruders) {
            // Two cruisers and a destroyer make 3 + 3 + 1 = 7. A ship without a design counts as a
            // destroyer.
            size += ClassSize(ship->m_pDesign ? ship->m_pDesign->GetShipClass() : SHIPCLASS_DESTROYER);
            cloaked = cloaked || (ship->m_Flags & kUninterceptedShipFlag) != 0;
        }
        // A size equal to the limit is still intercepted. One flagged ship exempts the whole
        // group, including fleets of other owners in the same system.
        if (size > g_CrowDefendersMaxInterceptSize || cloaked)
            continue;
        StarFleet* fleet = CreateDefenders(system, size);
        if (!fleet)
            continue;
        CrowInterception interception;
        interception.m_pSystem = system;
        // The move leaves the local list empty, so the size must be worked out before this.
        interception.m_Intruders = std::move(intruders);
        for (int32_t s = 0; s < fleet->GetShipCount(); ++s)
            interception.m_Defenders.push_back(fleet->GetShip(s));
        m_Interceptions.push_back(std::move(interception));
    }
}

// Must run after the battles, when the ships lost in them have been taken off the lists.
void CrowDefendersScript::EndInterceptions()
{
    StrategyServer* server = Server();
    for (CrowInterception& interception : m_Interceptions) {
        // A surviving intruder ends the system's defence; if all of them were destroyed the system
        // stays defended.
        if (!interception.m_Intruders.empty())
            std::erase(m_DefendedIds, SystemIdOf(interception.m_pSystem));
        // Deleting a ship tells this script, which takes it off the list.
        while (server && !interception.m_Defenders.empty()) {
            // The ship is popped before it is detached, so the list no longer holds it when
            // OnShipDeleted runs. Reading back() afresh on each pass, with no iterator kept,
            // allows the list to change during the call.
            StarShip* ship = interception.m_Defenders.back();
            interception.m_Defenders.pop_back();
            server->DetachShip(ship, true, 0);
        }
    }
    m_Interceptions.clear();
}

// Also drops ids that no longer resolve to a system. std::erase_if keeps the remaining ids in
// order, and so the order of later draws.
void CrowDefendersScript::PruneDefended()
{
    std::erase_if(m_DefendedIds, [this](int32_t id) {
        const StarSystem* system = FindSystem(id);
        return !system || !IsWild(*system) || !InRange(*system);
    });
}
