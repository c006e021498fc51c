#pragma once
// Fleet maintenance: what keeps a computer player's ships supplied and in
// order without a task asking for it. Refineries at unowned systems refine
// until full, repair capacity is shared out once per place where the AI has
// a repair ship, the ship idle map keeps the last turn each ship moved, the
// ships of each fleet are put in order, and the AI answers encounter queries.
// Every effect is an order of the AI's client; no state is kept between turns.
#include <cstdint>
#include <map>

class AIPlayerContext;
class TurnEncounter;

// Supply modes and the ability bits that mark a supplier and a refinery.
constexpr int32_t kAISupplyFuel = 0;
constexpr int32_t kAISupplyRepair = 1;
constexpr uint32_t kAIAbilityRefinery = 0x8;
// Colonise, refuel, repair, refine, mine and gate: a ship with none of them is a warship.
constexpr uint32_t kAIAbilitySupportMask = 0x5f;
// Turns a combat record at a system keeps the AI out of encounters there.
constexpr int32_t kAICombatMemoryTurns = 40;

// Refinery ships of the AI's fleets at unowned systems refine until full.
void AIManageRefineries(AIPlayerContext& context);
// Plans and orders the supply transfers of the mode (0 fuel, 1 repair) at
// every place where an AI fleet holds a supplier, once per place.
void AIShareSupply(AIPlayerContext& context, int32_t mode);
// Whether the AI wants to fight the encounter.
bool AIWantsEncounter(AIPlayerContext& context, const TurnEncounter& encounter);
// Keeps the last turn each ship of the AI's fleets moved (or was first seen).
void AIUpdateShipIdleMap(AIPlayerContext& context, std::map<uint32_t, int32_t>& idleMap);
// Turns without moving after which the retirement scuttles a ship.
constexpr int32_t kAIRetireIdleTurns = 30;
// The last step of task generation: a Varu AI's boring fleets with a sub-light
// leg go to the nearest system instead; then, at policy 2 or more, ships idle
// for kAIRetireIdleTurns, out of range or spent tankers are scuttled.
void AIVaruAndRetirementStep(AIPlayerContext& context);
// Submits the ship order of each AI fleet with a rated ship.
void AIOrderFleetShips(AIPlayerContext& context);
// True when the first ship goes before the second (ships by network id).
bool AIShipOrderLess(const AIPlayerContext& context, uint32_t a, uint32_t b);
