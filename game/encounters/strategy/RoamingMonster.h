#pragma once
// What the roaming monsters' scripts (the system killer, the puppet master
// and the locusts) share: the straight crossing of the galaxy they follow,
// the design they are built from and their straight-line moves through
// space, a fixed distance per turn.
//
// Every machine runs these alike: the crossing's only draws are the
// server's (sv_Random), in a fixed order.
#include "engine/core/Math.h"

#include <cstdint>
#include <string>

class ShipDesign;
class StarFleet;
class StarShip;
class StarSystem;
class StrategyPlayer;
class StrategyServer;

struct CrossingPath {
    Vec3 m_Start;
    Vec3 m_End;
};

// The galaxy's extent below this counts as this much on an axis: a flat or
// empty galaxy would otherwise divide by zero.
constexpr double kMinCrossingExtent = 0.001;

// A straight line through the ellipsoid around the galaxy's systems: through
// a point near the centre (three draws), in a random direction (two draws),
// from where it enters the ellipsoid to where it leaves it.
CrossingPath GalaxyCrossingPath(const StrategyServer& server);
// The first hit of a ray from origin along direction with the ellipsoid of
// that centre and radii (no rotation); false on a miss.
bool RayHitsEllipsoid(const Vec3& origin, const Vec3& direction, const Vec3& centre, const Vec3& radii,
                      Vec3& outHit);

// A design of the player: the name, the "Mission" section and each of the
// ';'-separated options in the "Mission" slot. Null when none was made.
ShipDesign* BuildMonsterDesign(StrategyPlayer* player, const char* name, const char* section,
                               const char* options);
// A deep-space fleet of the player at the point with one ship of the design;
// the fleet and the ship take the kind. Null when none was made.
StarFleet* SpawnMonsterFleet(StrategyPlayer* player, const char* name, ShipDesign* design, const Vec3& point,
                             int32_t kind);

// The text of a string-table label (the label itself when the table lacks it).
std::string MonsterLabelText(const char* label);

// The slowest design speed of the fleet's ships; 0 for an empty fleet.
float MonsterFleetSpeed(const StarFleet& fleet);
// The fleet leaves its system and moves straight toward the point by at most
// its speed, landing exactly on it when it is no farther. True when the point
// is reached.
bool MoveFleetToward(StrategyServer& server, StarFleet& fleet, const Vec3& point);
// MoveFleetToward the system; on arrival the fleet joins it. True on arrival.
bool MoveFleetToSystem(StrategyServer& server, StarFleet& fleet, StarSystem& system);
// The ship's range held at most at the limit: the monsters never run dry.
void CapSupply(StarShip& ship, float limit);
