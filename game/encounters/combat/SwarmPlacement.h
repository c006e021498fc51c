#pragma once
// What the swarm's and the locusts' battle entities share: their spawn
// records, placing a monster at the arrival point or at a point, filling a
// carrier with craft and runways, and the savings bonus handed to the
// players who beat a monster.
#include "engine/core/Math.h"
#include "game/strategy/model/ShipLaunchParams.h"

#include <cstdint>
#include <string>
#include <vector>

class Carrier;
class ClassDesc;
class CombatPlayer;
class GameCombatSim;
class ShipBase;

// The sections of the non-player monsters, under Species/_NPC/sections/.
namespace swarmsections {
constexpr const char* kHive = "Species/_NPC/sections/_SwarmHive.shipsection";
constexpr const char* kLarva = "Species/_NPC/sections/_SilicoidMother.shipsection";
constexpr const char* kQueen = "Species/_NPC/sections/_SilicoidQueen.shipsection";
constexpr const char* kSwarmer = "Species/_NPC/sections/_Swarmer.shipsection";
constexpr const char* kDrone = "Species/_NPC/sections/_Drone.shipsection";
constexpr const char* kLocustNest = "Species/_NPC/sections/_LocustNest.shipsection";
constexpr const char* kLocust = "Species/_NPC/sections/_Locust.shipsection";
} // namespace swarmsections

// A record of one section for the player (its species, or the non-player
// species 4 without a player).
ShipLaunchParams MonsterSpawnRecord(const CombatPlayer* player, const char* sectionPath);
// The same for the player of that index in the battle.
ShipLaunchParams MonsterSpawnRecord(GameCombatSim& battle, int32_t playerIndex, const char* sectionPath);

// Stands the ship SWARM_HIVE_ARRIVE_AT_RANGE along the direction facing the
// battle's centre and orders it to stay there.
void PlaceAtArrival(ShipBase& ship, const Vec3& direction);
// Builds the ship from the record and stands it at the point facing away
// from the centre, ordered to stay; false, with a log line, when it does
// not build.
bool PlaceAt(ShipBase& ship, const ShipLaunchParams& record, const Vec3& point);
// Stands the ship at the position facing along forward (up +z) and orders
// it to stay there.
void StandShip(ShipBase& ship, const Vec3& position, const Vec3& forward);

// Count craft of the class, each built from the record, handed to the
// carrier as craft of the group; the number handed over.
int32_t CreateCarriedCraft(int32_t count, int32_t group, Carrier& carrier, const ShipLaunchParams& record,
                           const ClassDesc& craftClass);
// The names of the frames of the section's model whose names begin with the
// prefix (case ignored), in model order.
std::vector<std::string> FindFramesByPrefix(const ShipBase& ship, int32_t section, const char* prefix);
// A runway for the group on section 0 at each frame; the number added.
int32_t AddRunwaysAtFrames(Carrier& carrier, const std::vector<std::string>& frames, float launchRange,
                           int32_t group);

// Adds the bonus to the combat result of every player but the non-player
// one who is no observer and whose relation to it is 0 or less.
void AwardMonsterSavingsBonus(GameCombatSim& battle, const CombatPlayer* npc, int32_t bonus);

// An actor that is alive in the world (not killed, not dead).
bool IsLiveActor(const class Actor* actor);
