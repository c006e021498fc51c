#pragma once
// What a trip asks of a fleet, as the AI estimates it before sending the
// fleet: the fleet's movement and supply profile, hop estimates, travel
// times along paths and waypoints, the supply deficit of a path and the
// reach test of a fleet; and the two field-logistics steps that refuel a
// fleet from its own tankers and repair it from its own repair ships.
// Everything is computed on demand from the AI's client view.
#include "game/script/ScriptHandles.h"

#include <cstdint>
#include <functional>
#include <vector>

class AIPlayerContext;
class StarFleet;
class StarMapNode;
class StarShip;
class StarSystem;
class StrategyClient;
class StrategyPlayer;

// The largest float: the start of every minimum.
constexpr float kAIFloatMax = 3.4028235e38f;
// Values closer than this count as equal.
constexpr float kAIEpsilon = 1.1920929e-7f;
// Ability bits the logistics look for.
constexpr uint32_t kAIAbilityRefuel = 0x2;
constexpr uint32_t kAIAbilityRepair = 0x4;
constexpr uint32_t kAIAbilityNodeBore = 0x20000;

// What a path asks of a fleet; -1 before measuring, 0 for a path without hops.
struct AIPathNeeds {
    float m_Total = -1.0f;
    float m_ToFirstSupply = -1.0f;
    float m_LongestStretch = -1.0f;
    float m_LongestHop = -1.0f;
};

// A fleet's (or the AI's default) movement and supply profile.
struct AIFleetProfile {
    const StarMapNode* m_pLocation = nullptr;
    float m_Position[3] = {0.0f, 0.0f, 0.0f};
    int32_t m_DriveType = 4;
    float m_RemainingRange = 0.0f;
    float m_FullRange = 0.0f;
    float m_TankerStock = 0.0f;
    float m_TankerCapacity = 0.0f;
    float m_SupplyUnitsHeld = 0.0f;
    float m_SupplyUnitsFull = 0.0f;
    float m_Speed = 0.0f;
    float m_NodeSpeed = 0.0f;
    float m_BoreRange = 0.0f;
};

// One hop from node A to node B.
struct AIHopEstimate {
    int32_t m_HopKind = 6;
    double m_SupplyAfter = 0.0;
    double m_Distance = -1.0;
    double m_Time = -1.0;
};

// One entry of the legs along a fleet's waypoints.
struct AIFleetLeg {
    const StarMapNode* m_pNode = nullptr;
    float m_Turns = 0.0f;
    float m_Distance = 0.0f;
    float m_SupplyAfter = 0.0f;
    int32_t m_HopKind = 0;
};

// The outcome of a reach test.
struct AIReachCheck {
    const StarMapNode* m_pDestination = nullptr;
    bool m_bReady = false;
    float m_Shortfall = -1.0f;
    int32_t m_Turns = -1;
};

// A ship's class factor: 1 destroyer, 3 cruiser, 6 dreadnought, else 0.
float AIShipClassFactor(int32_t shipClass);
// The ship's supply units: factor × remaining ÷ full range.
float AIShipSupplyUnits(const StarShip& ship);

void AIShipListProfile(const StrategyPlayer* player, const std::vector<StarShip*>& ships,
                       AIFleetProfile& out);
void AIFleetProfileOf(const StrategyPlayer* player, const StarFleet* fleet, AIFleetProfile& out);

void AIEstimateHop(const AIPlayerContext& context, int32_t driveType, double supplyBefore, float fullRange,
                   float speed, float nodeSpeed, const StarMapNode* from, const StarMapNode* to, int32_t mode,
                   AIHopEstimate& out);
double AISupplyAfterHop(const StarMapNode* to, const StrategyPlayer* player, double supplyBefore,
                        float fullRange, double distance);
// Turns, not rounded; 0 for no nodes.
double AIPathTravelTime(const AIPlayerContext& context, const AIFleetProfile& profile, int32_t mode,
                        const StarMapNode* start, const StarMapNode* const* nodes, int32_t count);
// One leg per waypoint; an unknown waypoint node ends the legs.
void AIFleetLegs(const AIPlayerContext& context, const StarFleet* fleet, const AIFleetProfile& profile,
                 int32_t mode, std::vector<AIFleetLeg>& out);
// The legs as path entries, for the path measure.
std::vector<PathWaypoint> AILegsAsPath(const StarFleet* fleet, const std::vector<AIFleetLeg>& legs);

double AISupplyDeficitOf(float remaining, float fullRange, float supplyUnitsFull, float toFirstSupply,
                         float longestStretch);
double AISupplyDeficit(const AIFleetProfile& profile, const AIPathNeeds& needs);
bool AIFleetCanMakeTrip(const AIFleetProfile& profile, const AIPathNeeds& needs);

void AIReachTest(AIPlayerContext& context, const StarFleet* fleet, StarMapNode* from,
                 StarMapNode* destination, AIReachCheck& out);

// The fleet's ships, in order, whose design has any bit of the mask (every ship for 0).
void AIFleetShipsWithAbility(const StarFleet* fleet, uint32_t mask, std::vector<StarShip*>& out);
// The fleet is busy: held by a ship action check or a ship of it is at work.
bool AIFleetIsBusy(const StarFleet* fleet);
// The fleet waits for orders: no waypoints and not busy.
bool AIFleetIsIdle(const StarFleet* fleet);

void AIRefuelFleet(AIPlayerContext& context, StarFleet* fleet);
void AIRepairFleet(AIPlayerContext& context, StarFleet* fleet);

// The star map's hop classification: 4 between two systems with the
// player's gate, 0 from such a system to one without; else by drive type
// (1 warp, 2 stutter, the node-line kind for 3, 0 otherwise).
int32_t StarMapHopKind(int32_t driveType, float fullRange, const StrategyClient* client,
                       const StarMapNode* from, const StarMapNode* to, float limit, int32_t mode);
// The straight distance between two nodes (a fleet stands for its position).
double StarMapDistance(const StarMapNode* from, const StarMapNode* to);
// The system of the client's list nearest to the node by straight distance
// among those the test accepts, the first on a tie; null when none.
StarSystem* AINearestSystem(const AIPlayerContext& context, const StarMapNode* node,
                            const std::function<bool(const StarSystem&)>& accept);
// The hop's travel time in turns (a fraction).
double StarMapHopTime(int32_t hopKind, float speed, const StarMapNode* from, const StarMapNode* to);
