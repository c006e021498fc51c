#pragma once
// The encounters' rules that the automatic resolution shares with them: how
// many meteors, pirates and Von Neumann children an encounter brings, the
// pirates' bounty, the gas clouds' variety, the kinds whose monster side the
// resolution makes itself, and which ships a puppet master may take.
//
// The divisors come from Data/encounters.txt: one of 0 or less makes its term
// 0 with a log line, never a division by zero.
#include <cstdint>
#include <vector>

class AsteroidEdictDB;
class StarShip;
struct AsteroidKind;

// max(BLASTEROIDS_MIN, BLASTEROIDS_PER_SHIP x (ships + platforms)).
int32_t MeteorCount(int32_t ships, int32_t platforms);
// Picks count meteors from the table, one seed step each (an index |x| mod the
// kind count; the state -2147483648 picks index 0), into out (cleared first); a kind cheaper than what is
// left of the budget takes the drawn kind's place. Returns the number picked: 0 for a count of 0 or less or
// no table.
int32_t GenerateMeteors(std::vector<const AsteroidKind*>& out, int32_t count, uint32_t& seed,
                        const AsteroidEdictDB* table);
// max(1, platforms / PIRATE_NUM_SATS_PER_PIRATE + armed / PIRATE_NUM_SHIPS_PER_PIRATE).
int32_t PirateCount(int32_t platforms, int32_t armed);
// max(knocked out x PIRATE_SAVINGS_BONUS_PER_CRUISER, 0).
int32_t PirateBounty(int32_t ships, int32_t knockedOut);
// The Von Neumann children a battle wants: max(1, ships / VNEUMANN_NUM_SHIPS_
// PER_CHILD + platforms / VNEUMANN_NUM_SATS_PER_CHILD). The automatic
// resolution passes the armed ships; the mother in battle passes the ship
// list less its platforms.
int32_t DesiredChildrenFor(int32_t platforms, int32_t ships);
// The gas clouds' tier for a strategy turn: 2 from turn 90, 1 from 60, else 0
// (small clouds only). The battle and the automatic resolution share it.
int32_t GasCloudTier(int32_t value);
// The kinds whose monster side the automatic resolution makes itself: GasCloud,
// Meteor, VonNeumann and Pirate.
uint32_t SelfSpawningKindMask();
// False for a ship of a non-player player that is no rebel computer player,
// a design of sections of another species than its player's, a ship in a
// permanent fleet, a defence platform and a deployed ship.
bool PuppetMasterCanPossess(const StarShip* ship);
// The divisor's share, 0 with a log line naming the constant when the divisor
// is 0 or less.
int32_t EncounterShare(int32_t amount, int32_t divisor, const char* constant);
