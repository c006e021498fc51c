#pragma once
// The spiral-galaxy builder shared by the Spiral and Collision shapes: arms of
// systems in narrow cones turned about the centre, a core ball for larger maps,
// a twist, node lines along each arm and one root system per arm that a player
// may start at. Placements draw from the record's state; the player-to-arm
// deal and the arm-root draws use a copy of it, taken on entry.
#include "engine/core/Math.h"
#include "game/strategy/galaxy/MapNodeLine.h"

#include <cstdint>
#include <vector>

// Passed as the twist radius or angle to ask for the default.
constexpr float kSpiralDefault = 1.1754944e-38f;

struct ArmOwner {
    int32_t m_Player = -1;
    int32_t m_System = -1;
};

// Fills points[0..count); node line and owner indices count from points.
// Returns the placement draws.
int64_t BuildSpiralArms(uint32_t& state, Vec3* points, int32_t count, float minSep, float maxSep,
                        std::vector<MapNodeLine>& links, std::vector<ArmOwner>& armOwners, int32_t players,
                        float armRatio, float armLength, int32_t arms, float twistRadius, float twistAngle);

// Players 0 .. min(players, arms) - 1 each receive a random arm not yet dealt
// (one step each); armPlayers holds one entry per arm, -1 for none.
void DealArmsToPlayers(std::vector<int32_t>& armPlayers, uint32_t& state, int32_t players);

// Node lines along points[first..last), walking inwards from the system
// farthest from the origin: each line reaches the last of the following
// systems that all lie within reach, at least the next one.
void LinkArmChain(int32_t first, int32_t last, const Vec3* points, float reach,
                  std::vector<MapNodeLine>& links);
// LinkArmChain, then one draw of the copy and a line from the second-farthest
// system to the farthest. Returns the second-farthest (the arm's root), the
// only system of a one-system arm, or -1 for an empty arm.
int32_t LinkArmRoot(int32_t first, int32_t last, const Vec3* points, float reach,
                    std::vector<MapNodeLine>& links, uint32_t& copyState);
