/*
 * Plays an invasion in which the Rezid player arrives by fleet while the others start on a ring of
 * systems. HandleEvent drives it: the map is added once the players exist, the galaxy event equips
 * each player and launches the fleets, and every turn end refreshes the objectives and then tests
 * for the end. LaunchInvasion reads its techs, templates and fleets from tables, builds the ships
 * through a design cache shared by all fleets, and finally gives each fleet a target and a
 * position on the way to it. The Rezid player is looked up again by each step that needs it.
 */
#include "game/encounters/scenarios/SVSORezidInvasion.h"

#include "engine/core/LocalizedString.h"
#include "engine/core/Log.h"
#include "game/ai/AIPlayerContext.h"
#include "game/defs/DefaultWeaponTable.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/GameEnums.h"
#include "game/defs/SpeciesInfo.h"
#include "game/defs/Weapon.h"
#include "game/encounters/scenarios/ScenarioIds.h"
#include "game/encounters/scenarios/ScenarioSupport.h"
#include "game/script/ScriptBuilders.h"
#include "game/script/ScriptServerFunctions.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/MapGenParams.h"
#include "game/strategy/galaxy/MapGenSettings.h"
#include "game/strategy/galaxy/PointSearch.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarMapGen.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/ScenarioKeyFile.h"
#include "game/strategy/model/ServerPlayer.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/server/StrategyServer.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <strings.h>

DECLARE_LOCALIZED_STRING(s_RezidColonize, "REZIDINVOBJ_REZID_COLONIZE");
DECLARE_LOCALIZED_STRING(s_RezidKillAll, "REZIDINVOBJ_REZID_KILLALL");
DECLARE_LOCALIZED_STRING(s_OtherKillRezid, "REZIDINVOBJ_OTHER_KILLREZID");

void RegisterRezidInvasionLabels()
{
    RegisterLabelsDeclaredIn(__FILE__);
}

namespace {

sv_Player Handle(StrategyPlayer* player)
{
    return sv_Player(dynamic_cast<ServerPlayer*>(player));
}

// Ignores case, so section names written differently in the tables still find the same cached
// design.
bool SameName(const std::string& a, const std::string& b)
{
    return strcasecmp(a.c_str(), b.c_str()) == 0;
}

// Engines that need the plasma focus option to reach the galaxy.
bool IsLongRangeFusion(const std::string& engine)
{
    for (const char* name : {"DELongRangeFusion", "CRLongRangeFusion", "DNLongRangeFusion"})
        if (strcasecmp(engine.c_str(), name) == 0)
            return true;
    return false;
}

} // namespace

SVSORezidInvasion::SVSORezidInvasion() : SVScenarioObject(SCENARIO_REZIDINVASION)
{
}

int32_t SVSORezidInvasion::HandleEvent(int32_t code, ScriptEventArgs& args)
{
    // Handled before the server lookup, so the map is added even when there is no scenario server
    // to be had.
    if (code == CODE_PLAYERS_CREATED) {
        AddScenarioMap();
        return 0;
    }
    StrategyServer* server = GetScenarioServer();
    if (!server)
        return 0;
    switch (code) {
    case CODE_GALAXY_BUILT:
        for (int32_t p = 0; p < server->GetPlayerCount(); ++p)
            SetUpPlayer(*server, server->GetPlayerAt(p));
        break;
    case CODE_AI_ATTACHED:
        OnInvaderAI(*server, static_cast<IStrategyClient*>(args.m_pFirst));
        break;
    case CODE_NEW_GAME_STARTED:
        UpdateObjectives(*server);
        break;
    case CODE_TURN_ENDS:
        // The objectives come first, so they already show the final state when CheckGameEnd ends
        // the game.
        UpdateObjectives(*server);
        CheckGameEnd(*server);
        break;
    default:
        break;
    }
    return 0;
}

// Spreads count points evenly on a circle of half of r around the origin. For four points and r =
// 10 they are (5, 0), (0, -5), (-5, 0) and (0, 5). A count of 0 gives a step of 0 instead of a
// division by zero.
Vec3 SVSORezidInvasion::RingTarget(int32_t k, int32_t count, float r)
{
    const double step = count > 0 ? 2.0 * std::numbers::pi / count : 0.0;
    const double reach = 0.5 * r;
    return Vec3(static_cast<float>(std::cos(k * step) * reach),
                static_cast<float>(-std::sin(k * step) * reach), 0.0f);
}

bool SVSORezidInvasion::BuildMap(MapGenParams& out)
{
    ScenarioKeyFile keyFile;
    ReadScenarioKeyFile(kKeyFile, keyFile);
    const MapGenSettings settings =
        ScenarioMapSettings("SVSORezidInvasion", keyFile.m_MapShape, keyFile, ScenarioMapSeed());
    StarMapGen(out, settings);
    const std::vector<Vec3>& positions = out.GetPositionList();
    // Without positions there is nothing to hand out, and the front() calls below need at least
    // one.
    if (positions.empty())
        return true;

    std::vector<int32_t> ring;
    for (int32_t i = 0; i < settings.m_NumPlayers; ++i) {
        // A player beyond the key file's slots has no fixed species and counts as a defender. Only
        // a slot fixed to Rezid stays off the ring and gets no start system here.
        const bool declared = static_cast<size_t>(i) < keyFile.m_Slots.size();
        const PlayerSlotSettings* slot = declared ? &keyFile.m_Slots[static_cast<size_t>(i)] : nullptr;
        if (!slot || !slot->m_bFixedSpecies || slot->m_FixedSpecies != SPECIES_REZID)
            ring.push_back(i);
    }
    Vec3 lowest = positions.front(), highest = positions.front();
    for (const Vec3& p : positions) {
        lowest = Vec3(std::min(lowest.x, p.x), std::min(lowest.y, p.y), std::min(lowest.z, p.z));
        highest = Vec3(std::max(highest.x, p.x), std::max(highest.y, p.y), std::max(highest.z, p.z));
    }
    const float dx = highest.x - lowest.x, dy = highest.y - lowest.y;
    // Half the diagonal of the map's bounding box seen from above. A box of 60 by 80 gives r = 50,
    // so the ring lies 25 from the origin.
    const float r = 0.5f * std::sqrt(dx * dx + dy * dy);

    std::vector<int32_t> free;
    for (int32_t i = 0; i < out.GetPositionCount(); ++i)
        free.push_back(i);
    const int32_t count = static_cast<int32_t>(ring.size());
    for (int32_t k = 0; k < count; ++k) {
        // A negative result means that no free system is left; the remaining players then get
        // none.
        const int32_t nearest = FindNearestPosition(RingTarget(k, count, r), positions, free);
        if (nearest < 0)
            break;
        out.AddToGroup(ring[static_cast<size_t>(k)], nearest);
        // Taken out of the list so that no later player can start in the same system.
        free.erase(std::find(free.begin(), free.end(), nearest));
    }

    std::vector<TerritoryRequest> requests;
    for (int32_t i = 0; i < settings.m_NumPlayers; ++i) {
        const int32_t have = out.GetRowValue(i);
        // Asks only for the systems still missing. A player without a start system is passed over,
        // because the growth needs its first system as the centre.
        if (have > 0 && have < kDefenderSystems)
            requests.push_back({out.GetPosition(out.GetCell(i, 0)), i, kDefenderSystems - have});
    }
    // All requests go in together after every start system has been given out, so no territory is
    // asked for while a player still waits for its start.
    out.GrowTerritories(requests);
    return true;
}

// Rebels are passed over, so a rebel Rezid never counts as the invader when objectives or the end
// of the game are decided.
StrategyPlayer* SVSORezidInvasion::FindRezid(const StrategyServer& server)
{
    for (int32_t p = 0; p < server.GetPlayerCount(); ++p) {
        StrategyPlayer* player = server.GetPlayerAt(p);
        if (IsScenarioPlayer(server, player) && !player->IsRebelAI() && player->m_Species == SPECIES_REZID)
            return player;
    }
    return nullptr;
}

void SVSORezidInvasion::OnInvaderAI(StrategyServer& server, IStrategyClient* client)
{
    auto* ai = client ? dynamic_cast<AIPlayerContext*>(client->GetAIContext()) : nullptr;
    const StrategyPlayer* player =
        client ? server.FindPlayerById(static_cast<int32_t>(client->GetPlayerId())) : nullptr;
    // The invaders arrive without a world: their AI would see no colonies
    // and give up at once.
    if (ai && player && player->m_Species == SPECIES_REZID)
        ai->SetNoSurrender(true);
}

// One player still in the game with a relation below 2 is enough. Allied players at 2 or more do
// not count, so the Rezid side can win without destroying them.
bool SVSORezidInvasion::HasRival(const StrategyServer& server, const StrategyPlayer* player)
{
    if (!player)
        return false;
    for (int32_t p = 0; p < server.GetPlayerCount(); ++p) {
        const StrategyPlayer* other = server.GetPlayerAt(p);
        // A rebel that holds nothing yet stands against nobody.
        if (IsScenarioPlayer(server, other) && server.IsStillPlaying(other) && player->RelationTo(other) < 2)
            return true;
    }
    return false;
}

// Runs for each player when the galaxy has been built. A defender gets savings and free techs and
// is done; everything after the early return is for the invader alone.
void SVSORezidInvasion::SetUpPlayer(StrategyServer& server, StrategyPlayer* player)
{
    // The rebels keep the server's own set-up: a rebel Rezid is no invader.
    if (!IsScenarioPlayer(server, player) || player->IsRebelAI())
        return;
    const sv_Player handle = Handle(player);
    if (player->m_Species != SPECIES_REZID) {
        sv_SetPlayerSavings(&handle, kDefenderSavings);
        server.GiveFreeTechs(player, kDefenderFreeTechs);
        return;
    }
    sv_SetPlayerSavings(&handle, kRezidSavings);
    // The raise is added to the tolerance the player has now, so a second run for the same player
    // would add it twice.
    sv_SetClimateTolerance(&handle,
                           static_cast<float>(sv_GetClimateTolerance(&handle) + kRezidToleranceRaise));
    RezidInvasionTables tables;
    tables.Read();
    LaunchInvasion(server, player, tables);
    // The invaders treat with nobody.
    for (int32_t p = 0; p < server.GetPlayerCount(); ++p) {
        StrategyPlayer* other = server.GetPlayerAt(p);
        if (!other || other == player)
            continue;
        const sv_Player them = Handle(other);
        sv_AddAllianceExclusion(&handle, &them);
        sv_AddNonAggressionExclusion(&handle, &them);
    }
}

// Works in a fixed order: techs, ships, removal of the designs, then targets and positions. The
// returned list also holds fleets that found no target.
std::vector<SVSORezidInvasion::InvasionFleet>
SVSORezidInvasion::LaunchInvasion(StrategyServer& server, StrategyPlayer* rezid,
                                  const RezidInvasionTables& tables)
{
    std::vector<InvasionFleet> fleets;
    const sv_Player handle = Handle(rezid);
    // The techs must come before the fleets, because GetInvasionDesign picks weapons with the help
    // of the player's tech tree.
    for (const std::string& tech : tables.m_Techs)
        sv_AcquirePlayerTech(&handle, tech.c_str(), true, true);

    // Lives for the whole launch, so fleets of different templates share designs with the same
    // three sections.
    std::vector<CachedDesign> cache;
    // Goes template by template, so the rows of each are collected once. This also sets the order
    // of the fleets, and with it which one chooses its target first.
    for (const std::string& name : tables.TemplateNames()) {
        const std::vector<const RezidInvasionTables::FleetTemplateRow*> rows = tables.RowsOf(name);
        for (const RezidInvasionTables::InvasionFleetRow& row : tables.m_Fleets) {
            if (row.m_Template != name)
                continue;
            if (StarFleet* fleet = CreateInvasionFleet(rezid, row.m_Fleet, rows, cache))
                fleets.push_back({fleet, fleet->HasAllFlags(kRoamingFlag)});
        }
    }
    // The ships keep their designs; the invaders' design list does not.
    for (const CachedDesign& cached : cache)
        sv_RemoveDesign(&handle, &cached.m_Design);

    // The first system seeds the bounding box. With no systems the fleets are returned without
    // target, position or orders.
    const StarSystem* first = server.GetSystemCount() > 0 ? server.GetStarSystem(0) : nullptr;
    if (!first)
        return fleets;
    // An even chance of coming from above or below the galaxy; all fleets of the invasion share
    // the side.
    const float side = sv_Random() >= 0.5 ? 1.0f : -1.0f;
    Vec3 lowest = first->m_Position, highest = lowest;
    for (int32_t i = 0; i < server.GetSystemCount(); ++i) {
        const StarSystem* system = server.GetStarSystem(i);
        if (!system)
            continue;
        const Vec3& p = system->m_Position;
        lowest = Vec3(std::min(lowest.x, p.x), std::min(lowest.y, p.y), std::min(lowest.z, p.z));
        highest = Vec3(std::max(highest.x, p.x), std::max(highest.y, p.y), std::max(highest.z, p.z));
    }
    // The z of the outermost system on the chosen side. With systems from z = -3 to z = 5 it is 5
    // from above and -3 from below, and the entry point lies beyond it over the middle of the map.
    const float h = side > 0.0f ? highest.z : lowest.z;
    const Vec3 entry((lowest.x + highest.x) / 2.0f, (lowest.y + highest.y) / 2.0f, h + kEntryDistance * side);
    const float plane = h + kArrivalDistance * side;

    // Keeps the targets distinct. With more fleets than systems, the last ones find nothing left
    // and are skipped.
    std::vector<const StarSystem*> taken;
    for (const InvasionFleet& invasion : fleets) {
        StarSystem* target = ChooseInvasionTarget(server, invasion.m_bRoaming, entry, taken);
        if (!target)
            continue;
        taken.push_back(target);
        const Vec3 to = target->m_Position;
        if (to.z == entry.z)
            continue; // the line never meets the arrival plane
        // The share of the way from entry to target at which the line crosses the arrival plane.
        // With entry z = 20, target z = 0 and plane 15, t is 0.25, so an x going from 100 to 60 is
        // 90 there. Equal z values would divide by zero, hence the test above.
        const float t = (plane - entry.z) / (to.z - entry.z);
        StarFleet* fleet = invasion.m_pFleet;
        // Shifts the fleet a little off the plane, along z only: a random value of 0.75 gives 0.5.
        const float jitter = static_cast<float>(2.0 * sv_Random() - 1.0);
        fleet->m_Position =
            Vec3(entry.x + t * (to.x - entry.x), entry.y + t * (to.y - entry.y), plane + jitter);
        const sv_Fleet fleetHandle(fleet);
        sv_SetFleetAutoRefuel(&fleetHandle, true);
        sv_SetFleetAutoRepair(&fleetHandle, true);
        // The order consists of the target's id alone.
        const uint32_t words[] = {target->GetID()};
        sv_IssueCommandImpl(fleet, words);
    }
    return fleets;
}

// Everything between the begin and end calls goes into one fleet, in row order. A row of zero
// ships adds nothing, and the caller must expect a null fleet.
StarFleet*
SVSORezidInvasion::CreateInvasionFleet(StrategyPlayer* rezid, const std::string& name,
                                       const std::vector<const RezidInvasionTables::FleetTemplateRow*>& rows,
                                       std::vector<CachedDesign>& cache)
{
    const sv_Player handle = Handle(rezid);
    sv_BeginFleet(&handle, nullptr, name.c_str());
    for (const RezidInvasionTables::FleetTemplateRow* row : rows)
        for (int32_t n = 0; n < row->m_Ships; ++n) {
            // Asked for again with each ship: in a row of five the first call builds the design
            // and the other four find it in the cache.
            const sv_ShipDesign design =
                GetInvasionDesign(rezid, row->m_Command, row->m_Mission, row->m_Engine, cache);
            sv_FleetCreateShip(&design);
        }
    return sv_EndFleet().Get();
}

// Weapons are drawn at random, so the cache does more than save work: it gives all ships with the
// same three sections the same weapons within one invasion.
sv_ShipDesign SVSORezidInvasion::GetInvasionDesign(StrategyPlayer* rezid, const std::string& command,
                                                   const std::string& mission, const std::string& engine,
                                                   std::vector<CachedDesign>& cache)
{
    for (const CachedDesign& cached : cache)
        if (SameName(cached.m_Command, command) && SameName(cached.m_Mission, mission) &&
            SameName(cached.m_Engine, engine))
            return cached.m_Design;

    const sv_Player handle = Handle(rezid);
    sv_BeginDesign(&handle);
    sv_DesignSetSection("Command", command.c_str());
    sv_DesignSetSection("Mission", mission.c_str());
    sv_DesignSetSection("Engine", engine.c_str());

    const GameDefinitions* definitions = GameDefinitions::GetCurrent();
    const DefaultWeaponTable* table = definitions ? definitions->GetDefaultWeaponTable() : nullptr;
    const WeaponDictionary* weapons = definitions ? definitions->GetWeaponDictionary() : nullptr;
    const TechTree* tree = rezid ? rezid->GetTechTree() : nullptr;
    const int32_t species = rezid ? rezid->m_Species : SPECIES_REZID;
    for (int32_t mountClass = 0; mountClass < kMountClasses; ++mountClass)
        for (int32_t size = 0; size < kTurretSizes; ++size) {
            // Starts at a random variant and moves on by one, back to 0 at kWeaponAttempts, until
            // a variant yields a weapon. The random start varies the designs; the walk keeps one
            // empty variant from leaving the mount without a choice.
            int32_t variant = static_cast<int32_t>(sv_Random(0, 9));
            const Weapon* weapon = nullptr;
            for (int32_t attempt = 0; attempt < kWeaponAttempts && !weapon; ++attempt) {
                weapon = PickWeaponVariant(table, species, tree, mountClass, size, variant);
                variant = (variant + 1) % kWeaponAttempts;
            }
            // Falls back to the computed best weapon when no variant fits. If that finds nothing
            // either, this combination is skipped and no weapons are replaced for it.
            if (!weapon)
                weapon = ComputeBestWeapon(weapons, table, species, tree, mountClass, size, false);
            if (!weapon)
                continue;
            for (const char* type : {"Command", "Mission", "Engine"})
                sv_DesignReplaceWeapons(type, TurretSizeName(size), weapon->m_Name.c_str());
        }
    if (IsLongRangeFusion(engine))
        sv_DesignAddOption("Engine", kPlasmaFocusTech);
    sv_DesignIgnoreError(8);
    const sv_ShipDesign design = sv_EndDesign();
    // Only a finished design is cached. A failed one would otherwise be handed to every later ship
    // and to the removal at the end of the launch; this way the next ship tries again.
    if (design.Get())
        cache.push_back({command, mission, engine, design});
    return design;
}

// Returns null once every system is taken. A roaming fleet may be sent anywhere, any other goes to
// the system closest to where the invasion enters.
StarSystem* SVSORezidInvasion::ChooseInvasionTarget(const StrategyServer& server, bool roaming,
                                                    const Vec3& entry,
                                                    const std::vector<const StarSystem*>& taken)
{
    std::vector<StarSystem*> candidates;
    for (int32_t i = 0; i < server.GetSystemCount(); ++i) {
        StarSystem* system = server.GetStarSystem(i);
        if (system && std::find(taken.begin(), taken.end(), system) == taken.end())
            candidates.push_back(system);
    }
    if (candidates.empty())
        return nullptr;
    // The upper bound is the last index: five candidates draw from 0 to 4.
    if (roaming)
        return candidates[static_cast<size_t>(sv_Random(0, static_cast<int>(candidates.size()) - 1))];
    // Nearest to the entry point; of equal distances the first in system order.
    StarSystem* nearest = candidates.front();
    // Squared distances order the systems just as real ones do, without a square root.
    double best = PointDistanceSquared(nearest->m_Position, entry);
    for (StarSystem* system : candidates) {
        const double distance = PointDistanceSquared(system->m_Position, entry);
        if (distance < best) {
            best = distance;
            nearest = system;
        }
    }
    return nearest;
}

// Objectives are worked out from the current state each time, so a completed one can become open
// again, for instance when the Rezid player loses its last system.
void SVSORezidInvasion::UpdateObjectives(StrategyServer& server)
{
    StrategyPlayer* rezid = FindRezid(server);
    for (int32_t p = 0; p < server.GetPlayerCount(); ++p) {
        StrategyPlayer* player = server.GetPlayerAt(p);
        if (!IsScenarioPlayer(server, player) || player->IsRebelAI())
            continue;
        if (player->m_Species == SPECIES_REZID) {
            bool owns = false;
            // Stops at the first system found, since one is enough.
            for (int32_t i = 0; i < server.GetSystemCount() && !owns; ++i)
                owns = server.GetStarSystem(i)->GetOwner() == player;
            SetObjective(player, 0, s_RezidColonize, owns);
            SetObjective(player, 1, s_RezidKillAll, !HasRival(server, player));
        } else {
            // Without invaders there is nobody to defeat: never complete.
            SetObjective(player, 0, s_OtherKillRezid, rezid && server.IsDefeated(rezid));
        }
    }
}

// Ends the game in one of two ways, and never without a Rezid player. Defeat is tested first, so a
// beaten invader cannot win merely because no rival is left.
bool SVSORezidInvasion::CheckGameEnd(StrategyServer& server)
{
    StrategyPlayer* rezid = FindRezid(server);
    if (!rezid || server.IsGameOver())
        return false;
    if (server.IsDefeated(rezid)) {
        for (int32_t p = 0; p < server.GetPlayerCount(); ++p) {
            StrategyPlayer* player = server.GetPlayerAt(p);
            // The other scenario players win together, whatever their relations to each other.
            if (IsScenarioPlayer(server, player) && player != rezid) {
                const sv_Player winner = Handle(player);
                sv_AddWinningPlayer(&winner);
            }
        }
        server.EndGame();
        return true;
    }
    if (HasRival(server, rezid))
        return false;
    const sv_Player winner = Handle(rezid);
    sv_AddWinningPlayer(&winner);
    server.EndGame();
    return true;
}
