#pragma once
// A combat player's start formation: points relative to the player's start
// transform, each naming the strategy ship that stands there, its point type
// (0 destroyer, 1 cruiser, 2 dreadnought, 3 deployed gate) and its squad at
// battle start. Built from the formation the player arranged (fleet template
// positions) or from a computer player's ship groups; the arrival code asks
// it for a point for every ship it spawns and, when none is free, it makes
// further points behind its rear line. Also here: the slot lists of ship
// groups and their layouts, and the asteroid clearing of opening-wave points.
//
// Everything here runs in lockstep: lists keep insertion order and every
// choice depends only on the battle state.
#include "engine/core/Geometry.h"
#include "engine/core/Math.h"

#include <cstdint>
#include <vector>

class GameCombatSim;
class ShipBase;
struct CombatReserve;
struct FleetTemplatePosition;

// One slot of a ship group: its offset in the group, the ship's class and
// the ship (null once it left).
struct GroupSlot {
    Vec3 m_Offset;
    int32_t m_ShipClass = 0;
    ShipBase* m_pShip = nullptr;
};

// A ship group as a computer player's group set made it: its layout kind and
// its slots.
struct TemplateGroup {
    int32_t m_Kind = 0;
    std::vector<GroupSlot> m_Slots;
};

class CombatFieldTemplate {
public:
    static constexpr int32_t kListCount = 4;
    // A fleet template grid cell is this wide in battle units.
    static constexpr float kGridSpacing = 20.0f;
    // A later ship group steps along the second axis by this until it clears
    // the earlier ones.
    static constexpr float kGroupStep = 130.0f;

    struct Point {
        Mat4 m_TM;
        uint32_t m_OriginalStrategyShipID = 0;
        uint32_t m_StrategyDesignID = 0;
        bool m_Reserved = false;
        int32_t m_PointType = 4;
        int32_t m_InitialSquad = 0;

        Vec3 GetPosition() const { return Vec3(m_TM(3, 0), m_TM(3, 1), m_TM(3, 2)); }
        uint32_t SyncLogState() const;
    };

    // Replaces the template points by the fleet template positions of the
    // ships found in the queue; positions naming no queued ship are skipped.
    void Build(const std::vector<CombatReserve>& queue, const std::vector<FleetTemplatePosition>& positions);
    // Replaces the whole template by the ship groups, placed one after the
    // other along the second axis (the first at the start point).
    void BuildFromGroups(const std::vector<TemplateGroup>& groups);

    // The first template point (types 0 to 3) of the strategy ship; null when none.
    const Point* FindPoint(uint32_t strategyId) const;
    // A point for the ship about to spawn, reserved for it; the opening wave
    // (first pass) takes the ship's own point and clears asteroids there.
    // Null when the ship has none to take (no ship, or no point type).
    const Point* AssignPoint(GameCombatSim& battle, bool firstPass, const ShipBase* ship, const Mat4& start,
                             int32_t pointType, bool defender);
    // Nothing stands within the type's radius of the point, in the battle or
    // among the reserved and generated points.
    bool IsPointFree(GameCombatSim& battle, const Mat4& start, const Point& point, int32_t pointType) const;
    // Drops the generated points and frees every template point.
    void ReleaseReservations();
    // Around the reserved template points and the generated points, in
    // template coordinates.
    Sphere GetBoundingSphere() const;
    // Empties all eight lists.
    void Clear();
    uint32_t SyncLogState() const;

    std::vector<Point> m_TemplatePoints[kListCount];
    std::vector<Point> m_GeneratedPoints[kListCount];
    float m_Radius = 0.0f;
    float m_BackLine = 0.0f;
    Point m_TempPoint;

private:
    // m_Radius and m_BackLine from the template points.
    void ComputeExtent();
    // The first point of a free generated spot behind the formation.
    const Point* GeneratePoint(GameCombatSim& battle, const ShipBase& ship, const Mat4& start,
                               int32_t pointType);
    // The deployed gate of a defender stands by the planet, facing away from it.
    const Point* PlaceGateByPlanet(const GameCombatSim& battle, const ShipBase& ship, const Mat4& start);
    bool IsReservedOrGeneratedWithin(const Vec3& position, float radius) const;
};

// The ships of a computer player's opening wave, front of the queue first:
// the first command ship and what its command points (12 without one) pay for.
std::vector<ShipBase*> SelectFirstWave(const std::vector<CombatReserve>& queue);

// Slot lists of ship groups and combat players.
GroupSlot* FindGroupSlot(std::vector<GroupSlot>& slots, const ShipBase* ship);
bool AnyGroupSlotHasShip(const std::vector<GroupSlot>& slots);
int32_t CountGroupSlotShips(const std::vector<GroupSlot>& slots);
GroupSlot* FirstGroupSlotWithShip(std::vector<GroupSlot>& slots);
// For ship events 4, 5 and 6 (the ship left play, was deleted or went to
// another player) the ship leaves every slot; true when it held one.
bool ClearShipFromGroupSlots(std::vector<GroupSlot>& slots, const ShipBase* ship, int32_t event);

// Lays out a ship group: kind 1 a wedge, 2 keeps the ships where they are
// (relative to the first), any other a line. Largest classes first.
void LayoutGroupSlots(std::vector<GroupSlot>& slots, std::vector<ShipBase*> ships, int32_t kind);

// Removes the asteroids within the sphere quietly (RemoveAsteroidsInSphere)
// and logs the cut; returns how many.
int ClearAsteroids(GameCombatSim& battle, const Vec3& centre, float radius);
