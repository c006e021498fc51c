/*
 * Draws a monster's route across the map, builds its design and fleet, and moves that fleet, with
 * free functions that keep no state of their own. The route is a random line clipped by two ray
 * tests against an ellipsoid fitted to the systems' bounding box. The design goes into a one-ship
 * fleet, whose position each later move shifts by at most the slowest ship's speed. The random
 * draws and the script builders' begin, set and end calls depend on their order.
 */
#include "game/encounters/strategy/RoamingMonster.h"

#include "engine/core/Log.h"
#include "engine/core/StringTable.h"
#include "game/script/ScriptBuilders.h"
#include "game/script/ScriptHandles.h"
#include "game/script/ScriptServerFunctions.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/ServerPlayer.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/server/StrategyServer.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>

namespace {

struct Vec3d {
    double x = 0.0, y = 0.0, z = 0.0;
};

Vec3d ToDouble(const Vec3& v)
{
    return {v.x, v.y, v.z};
}

Vec3 ToFloat(const Vec3d& v)
{
    return Vec3(static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z));
}

// The cast gives null for a player that is not a ServerPlayer, so callers test Get() before they
// build anything.
sv_Player ScriptPlayer(StrategyPlayer* player)
{
    return sv_Player(dynamic_cast<ServerPlayer*>(player));
}

} // namespace

// Scaling is linear, so the t found for the unit sphere holds for the unscaled ray too, and the
// direction need not have length 1. From (-4,0,0) along (1,0,0) with radii (2,1,1) around the
// origin, a is 0.25, b is -2 and c is 3; t is then 2 and the hit (-2,0,0). outHit is written only
// on a hit.
bool RayHitsEllipsoid(const Vec3& origin, const Vec3& direction, const Vec3& centre, const Vec3& radii,
                      Vec3& outHit)
{
    // In the ellipsoid's own frame it is the unit sphere.
    const double r[3] = {std::max<double>(radii.x, FLT_MIN), std::max<double>(radii.y, FLT_MIN),
                         std::max<double>(radii.z, FLT_MIN)};
    const double o[3] = {(origin.x - centre.x) / r[0], (origin.y - centre.y) / r[1],
                         (origin.z - centre.z) / r[2]};
    const double d[3] = {direction.x / r[0], direction.y / r[1], direction.z / r[2]};
    const double a = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    const double b = 2.0 * (o[0] * d[0] + o[1] * d[1] + o[2] * d[2]);
    const double c = o[0] * o[0] + o[1] * o[1] + o[2] * o[2] - 1.0;
    const double disc = b * b - 4.0 * a * c;
    // A zero direction makes a zero and must be turned away before the divisions by 2a.
    if (a <= 0.0 || disc < 0.0)
        return false;
    const double root = std::sqrt(disc);
    double t = (-b - root) / (2.0 * a);
    // The near root lies behind the origin when the ray starts inside; the far root is then the
    // way out.
    if (t < 0.0)
        t = (-b + root) / (2.0 * a);
    if (t < 0.0)
        return false;
    outHit =
        Vec3(static_cast<float>(origin.x + t * direction.x), static_cast<float>(origin.y + t * direction.y),
             static_cast<float>(origin.z + t * direction.z));
    return true;
}

CrossingPath GalaxyCrossingPath(const StrategyServer& server)
{
    // The box starts empty on every axis, whatever side of the origin the
    // galaxy lies on.
    Vec3d lo{FLT_MAX, FLT_MAX, FLT_MAX};
    Vec3d hi{-FLT_MAX, -FLT_MAX, -FLT_MAX};
    for (int32_t i = 0; i < server.GetSystemCount(); ++i) {
        const StarSystem* system = server.GetStarSystem(i);
        if (!system)
            continue;
        const Vec3d p = ToDouble(system->GetPosition());
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    if (lo.x > hi.x) // no systems: a point crossing at the origin
        lo = hi = Vec3d{};
    const Vec3d centre{(lo.x + hi.x) * 0.5, (lo.y + hi.y) * 0.5, (lo.z + hi.z) * 0.5};
    const Vec3d half{std::max((hi.x - lo.x) * 0.5, kMinCrossingExtent),
                     std::max((hi.y - lo.y) * 0.5, kMinCrossingExtent),
                     std::max((hi.z - lo.z) * 0.5, kMinCrossingExtent)};
    const double t = half.z / half.x;
    const double u = half.y / half.x;
    // The minimum corner relative to the centre: the same for a centred
    // galaxy, and still the galaxy's size for one off the origin.
    const Vec3d m{lo.x - centre.x, lo.y - centre.y, lo.z - centre.z};
    // Half extents 10, 20 and 5 give u = 2 and t = 0.5, so a is sqrt(100 + 400/4 + 25/0.25) = 17.3
    // and the radii are 17.3, 34.6 and 8.7. The ellipsoid keeps the box's proportions and passes
    // through its corners, so the systems lie within it.
    const double a = std::sqrt(m.x * m.x + m.y * m.y / (u * u) + m.z * m.z / (t * t));
    const Vec3 radii(static_cast<float>(a), static_cast<float>(u * a), static_cast<float>(t * a));

    Vec3d point;
    // For draws of 0 to 1 the offset is at most half the half extent, -5 to 5 for a half extent of
    // 10, which keeps the point well inside the ellipsoid.
    point.x = centre.x + (sv_Random() - 0.5) * (hi.x - centre.x);
    point.y = centre.y + (sv_Random() - 0.5) * (hi.y - centre.y);
    point.z = centre.z + (sv_Random() - 0.5) * (hi.z - centre.z);
    const double r1 = sv_Random();
    const double r2 = sv_Random();
    const double pitch = (M_PI / 2.0) * r1 - M_PI / 4.0;
    const double yaw = 4.0 * M_PI * r2 - 2.0 * M_PI;
    // The vector has length 1, so reach below is a true distance. Pitch stays within 45 degrees of
    // the xy plane for draws of 0 to 1.
    const Vec3d dir{std::cos(pitch) * std::sin(yaw), std::cos(pitch) * std::cos(yaw), -std::sin(pitch)};

    // Twice the longest radius puts both ends outside the ellipsoid of a galaxy with some extent.
    // Started inside, a ray would report the far side instead of the near one.
    const double reach = 2.0 * std::max({static_cast<double>(radii.x), static_cast<double>(radii.y),
                                         static_cast<double>(radii.z)});
    const Vec3 centref = ToFloat(centre);
    CrossingPath path;
    path.m_Start = ToFloat({point.x - reach * dir.x, point.y - reach * dir.y, point.z - reach * dir.z});
    path.m_End = ToFloat({point.x + reach * dir.x, point.y + reach * dir.y, point.z + reach * dir.z});
    Vec3 hit;
    if (RayHitsEllipsoid(path.m_Start, ToFloat(dir), centref, radii, hit))
        path.m_Start = hit;
    // Cast backwards from the end, the ray's first hit is where the crossing leaves. On a miss the
    // unclipped end stays.
    if (RayHitsEllipsoid(path.m_End, ToFloat({-dir.x, -dir.y, -dir.z}), centref, radii, hit))
        path.m_End = hit;
    return path;
}

ShipDesign* BuildMonsterDesign(StrategyPlayer* player, const char* name, const char* section,
                               const char* options)
{
    const sv_Player owner = ScriptPlayer(player);
    if (!owner.Get()) {
        LogWarning("BuildMonsterDesign: no server player for design '%s'\n", name ? name : "");
        return nullptr;
    }
    sv_BeginDesign(&owner);
    sv_DesignSetName(name);
    sv_DesignSetSection("Mission", section);
    const std::string list = options ? options : "";
    size_t from = 0;
    // For "IND_AdmAly;IND_ImpRfCt" the first pass takes characters 0 to 9 and goes on at 11, the
    // second runs to the end at 22, and from = 23 stops the loop. Empty pieces, as from a trailing
    // ';', are skipped.
    while (from <= list.size()) {
        const size_t to = std::min(list.find(';', from), list.size());
        const std::string option = list.substr(from, to - from);
        if (!option.empty())
            sv_DesignAddOption("Mission", option.c_str());
        from = to + 1;
    }
    ShipDesign* design = sv_EndDesign().Get();
    if (!design)
        LogWarning("BuildMonsterDesign: design '%s' of section '%s' could not be made\n", name ? name : "",
                   section ? section : "");
    return design;
}

StarFleet* SpawnMonsterFleet(StrategyPlayer* player, const char* name, ShipDesign* design, const Vec3& point,
                             int32_t kind)
{
    const sv_Player owner = ScriptPlayer(player);
    if (!owner.Get() || !design)
        return nullptr;
    sv_BeginFleetDeepSpace(&owner, name, point.x, point.y, point.z);
    const sv_ShipDesign made(design);
    sv_FleetCreateShip(&made);
    StarFleet* fleet = sv_EndFleet().Get();
    if (!fleet) {
        LogWarning("SpawnMonsterFleet: no fleet '%s' was made\n", name ? name : "");
        return nullptr;
    }
    fleet->m_EncounterId = kind;
    for (int32_t i = 0; i < fleet->GetNumShips(); ++i)
        if (StarShip* ship = fleet->GetShip(i))
            ship->m_EncounterId = kind;
    return fleet;
}

std::string MonsterLabelText(const char* label)
{
    std::string text;
    if (!label || !StringTable::Find(text, label))
        text = label ? label : "";
    return text;
}

// A null ship or one without a design counts as speed 0 and so holds back the whole fleet; speeds
// 5 and 3 give 3.
float MonsterFleetSpeed(const StarFleet& fleet)
{
    if (fleet.GetNumShips() == 0)
        return 0.0f;
    float least = FLT_MAX;
    for (int32_t i = 0; i < fleet.GetNumShips(); ++i) {
        const StarShip* ship = fleet.GetShip(i);
        least = std::min(least, ship && ship->m_pDesign ? ship->m_pDesign->m_Summary.m_FtlSpeed : 0.0f);
    }
    return least;
}

bool MoveFleetToward(StrategyServer& server, StarFleet& fleet, const Vec3& point)
{
    if (StarSystem* system = dynamic_cast<StarSystem*>(fleet.GetLocationSystem()))
        system->RemoveFleet(&fleet);
    const Vec3 from = fleet.GetPosition();
    fleet.m_PreviousPosition = from;
    const double dx = static_cast<double>(point.x) - from.x;
    const double dy = static_cast<double>(point.y) - from.y;
    const double dz = static_cast<double>(point.z) - from.z;
    const double distance = std::sqrt(dx * dx + dy * dy + dz * dz);
    const double speed = MonsterFleetSpeed(fleet);
    // Tested before the speed check, so a fleet already on the point has arrived even at speed 0.
    // Past this test the distance is above 0 and can be divided by. At speed 4 a target at (6,8,0)
    // is 10 away: the fleet stands at (2.4,3.2,0) after one move and lands on the third.
    if (distance <= speed) {
        fleet.m_Position = point;
        return true;
    }
    if (speed <= 0.0)
        return false;
    const double step = speed / distance;
    fleet.m_Position = Vec3(static_cast<float>(from.x + dx * step), static_cast<float>(from.y + dy * step),
                            static_cast<float>(from.z + dz * step));
    return false;
}

bool MoveFleetToSystem(StrategyServer& server, StarFleet& fleet, StarSystem& system)
{
    if (!MoveFleetToward(server, fleet, system.GetPosition()))
        return false;
    // At a node of another kind the fleet arrives, and true is returned, without joining it.
    if (system.GetNodeKind() == StarMapNode::KIND_STARSYSTEM)
        system.AddFleet(&fleet);
    return true;
}

void CapSupply(StarShip& ship, float limit)
{
    ship.m_Range = std::min(ship.m_Range, limit);
}
