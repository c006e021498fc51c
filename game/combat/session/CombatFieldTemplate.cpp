/*
 * Turns a formation into points in the player's start frame and hands them to arriving ships.
 * Build or BuildFromGroups fills one template list per point type and ends in ComputeExtent, whose
 * rear line GeneratePoint needs, so a build comes before AssignPoint. AssignPoint looks for a
 * template point and otherwise falls back on PlaceGateByPlanet or GeneratePoint. Reserved and
 * generated points then block later ships through IsPointFree until ReleaseReservations. Points
 * stay in start coordinates; the start transform takes them into the world for battle queries. The
 * free functions choose an opening wave and keep the slot lists that BuildFromGroups reads.
 */
#include "game/combat/session/CombatFieldTemplate.h"

#include "engine/core/CameraGeometry.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/MathOps.h"
#include "engine/core/sim/Entity.h"
#include "engine/net/SyncLog.h"
#include "game/combat/entities/Asteroid.h"
#include "game/combat/entities/Planet.h"
#include "game/combat/entities/Ship.h"
#include "game/combat/entities/ShipBase.h"
#include "game/combat/entities/ShipConstants.h"
#include "game/combat/session/CombatReserve.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/strategy/model/EncounterBattleTunables.h"
#include "game/strategy/model/FleetTemplate.h"

#include <strings.h>

#include <algorithm>
#include <bit>
#include <cmath>

namespace {

// A ship with more command than this leads the others.
constexpr int32_t kCommandShipRating = 12;
// Command points of an opening wave that has no command ship.
constexpr int32_t kPointsWithoutCommandShip = 12;
// Results a radius query of the template looks at.
constexpr int kMaxQueried = 1024;
// A generated point is always found in theory; this bounds a runaway search.
constexpr int kMaxGeneratedTries = 100000;
// Depth between the rows of a wedge.
constexpr float kWedgeRowDepth = 100.0f;

// Logs the bit pattern instead of a rounded number, so two machines that differ in the last bit of
// a float already give different checksums.
uint32_t LogFloat(float value, const char* label)
{
    return SyncLog::LogPointer(std::bit_cast<uint32_t>(value), label);
}

// The differences and squares are formed in double and rounded to float once at the end, which
// keeps the comparison with a radius steady for points far from the start.
float DistanceBetween(const Vec3& a, const Vec3& b)
{
    const double dx = static_cast<double>(a.x) - b.x;
    const double dy = static_cast<double>(a.y) - b.y;
    const double dz = static_cast<double>(a.z) - b.z;
    return static_cast<float>(std::sqrt(dx * dx + dy * dy + dz * dz));
}

// Matrices here hold the translation in row 3 (row vectors). The rotation part is left as it was.
void SetTranslation(Mat4& m, const Vec3& v)
{
    m(3, 0) = v.x;
    m(3, 1) = v.y;
    m(3, 2) = v.z;
}

// The comparison is strict: a rating of exactly 12 does not make a command ship, 13 does. Null
// counts as no command ship.
bool IsCommandShip(const ShipBase* ship)
{
    return ship && ship->GetCommandRating() > kCommandShipRating;
}

// True for Ship and whatever derives from it; other ShipBase kinds and null give false.
// SelectFirstWave uses it to decide who enters the wave, not who pays command points.
bool IsShipClass(const ShipBase* ship)
{
    return dynamic_cast<const Ship*>(ship) != nullptr;
}

// Groups of kind 1 (wedges) first, then kinds outside 1..7, then kinds 2..7.
int GroupRank(int32_t kind)
{
    if (kind == 1)
        return 0;
    if (kind < 1 || kind > 7)
        return 1;
    return 2;
}

// A slot without a ship has radius 0, so it still widens its group's box as a bare point and keeps
// its place in the layout.
float SlotRadius(const GroupSlot& slot)
{
    return slot.m_pShip ? ClassRadius(FieldPointTypeOf(slot.m_pShip)) : 0.0f;
}

// The box around a group's slots, each widened by its ship's radius; false
// for a group without slots.
bool GroupBox(const TemplateGroup& group, AxisBox& out)
{
    if (group.m_Slots.empty())
        return false;
    for (size_t i = 0; i < group.m_Slots.size(); ++i) {
        const GroupSlot& slot = group.m_Slots[i];
        const float r = SlotRadius(slot);
        const Vec3 low(slot.m_Offset.x - r, slot.m_Offset.y - r, slot.m_Offset.z - r);
        const Vec3 high(slot.m_Offset.x + r, slot.m_Offset.y + r, slot.m_Offset.z + r);
        // The first slot seeds the box. Starting from a default box instead would pull the origin
        // into groups that lie away from it.
        if (i == 0) {
            out.min = low;
            out.max = high;
            continue;
        }
        out.min = Vec3(std::min(out.min.x, low.x), std::min(out.min.y, low.y), std::min(out.min.z, low.z));
        out.max = Vec3(std::max(out.max.x, high.x), std::max(out.max.y, high.y), std::max(out.max.z, high.z));
    }
    return true;
}

} // namespace

// Covers every field of Point; the sum wraps in 32 bits. A field added to Point has to be logged
// here too, or machines could disagree on it without the checksum showing it.
uint32_t CombatFieldTemplate::Point::SyncLogState() const
{
    uint32_t sum = SyncLog::LogChild([&] { return LogMatrixChecksum(m_TM); }, "m_TM");
    sum += SyncLog::LogUInt(m_OriginalStrategyShipID, "m_OriginalStrategyShipID");
    sum += SyncLog::LogUInt(m_StrategyDesignID, "m_StrategyDesignID");
    sum += static_cast<uint32_t>(SyncLog::LogInt(m_Reserved ? 1 : 0, "m_Reserved"));
    sum += static_cast<uint32_t>(SyncLog::LogInt(m_PointType, "m_PointType"));
    sum += static_cast<uint32_t>(SyncLog::LogInt(m_InitialSquad, "m_InitialSquad"));
    return sum;
}

void CombatFieldTemplate::Build(const std::vector<CombatReserve>& queue,
                                const std::vector<FleetTemplatePosition>& positions)
{
    // Only the template lists are replaced. Generated points stay until ReleaseReservations or
    // Clear drops them.
    for (std::vector<Point>& list : m_TemplatePoints)
        list.clear();
    for (const FleetTemplatePosition& position : positions) {
        const CombatReserve* owner = nullptr;
        // The first queue entry with the ship's id wins, and its point type decides which list the
        // position goes into.
        for (const CombatReserve& entry : queue) {
            const ShipBase* ship = entry.GetShip();
            if (ship && ship->m_StrategyId == position.m_ShipId) {
                owner = &entry;
                break;
            }
        }
        if (!owner) {
            LogWarning("CombatFieldTemplate: Template point specifies nonexistant ship (StratID=%i).\n",
                       position.m_ShipId);
            continue;
        }
        const int32_t type = owner->m_FieldPointType;
        // The type indexes the four lists, so anything outside 0..3, including the "none" value 4,
        // has to be turned away before the push.
        if (type < 0 || type >= kListCount) {
            LogWarning("CombatFieldTemplate: Template point ship has no point type (StratID=%i).\n",
                       position.m_ShipId);
            continue;
        }
        // The point's list gives its type; m_PointType stays "none" here, so
        // the opening wave clears only what stands right on such a point.
        Point point;
        // Rows of the grid run backwards from the start point, hence the minus. Cell (3, 2)
        // becomes (60, -40, 0) with the spacing of 20.
        SetTranslation(point.m_TM, Vec3(kGridSpacing * static_cast<float>(position.m_X),
                                        -kGridSpacing * static_cast<float>(position.m_Y), 0.0f));
        point.m_OriginalStrategyShipID = static_cast<uint32_t>(position.m_ShipId);
        point.m_StrategyDesignID = static_cast<uint32_t>(position.m_DesignId);
        point.m_InitialSquad = position.m_Squad;
        m_TemplatePoints[type].push_back(point);
    }
    ComputeExtent();
}

void CombatFieldTemplate::BuildFromGroups(const std::vector<TemplateGroup>& groups)
{
    // Pointers into the caller's vector, so sorting copies no slots. They hold only while groups
    // is unchanged, which lasts for this call.
    std::vector<const TemplateGroup*> ordered;
    for (const TemplateGroup& group : groups)
        ordered.push_back(&group);
    // The sort must be stable so that groups of equal rank keep the caller's order on every
    // machine. Kinds 3, 1, 0, 1 come out as 1, 1, 0, 3, and the leading wedge gets the start
    // point.
    std::stable_sort(ordered.begin(), ordered.end(), [](const TemplateGroup* a, const TemplateGroup* b) {
        return GroupRank(a->m_Kind) < GroupRank(b->m_Kind);
    });

    // Each group starts at the start point and steps along the second axis
    // until it overlaps none of the groups placed before it.
    std::vector<Vec3> offsets(ordered.size());
    std::vector<AxisBox> placed;
    for (size_t i = 0; i < ordered.size(); ++i) {
        AxisBox box;
        // A group without slots takes no room and adds no points, but it still uses up an index,
        // so squad numbers may have gaps.
        if (!GroupBox(*ordered[i], box))
            continue;
        Vec3 offset;
        AxisBox moved = box;
        // The search ends because the box moves one way past a finite number of placed boxes. Each
        // try shifts the untouched box by the whole offset (130, 260, 390 ...), so moved is not
        // shifted twice.
        while (std::any_of(placed.begin(), placed.end(),
                           [&](const AxisBox& other) { return BoxesWithin(moved, other, 0.0f); })) {
            offset.y += kGroupStep;
            BoxTranslate(moved, box, offset);
        }
        offsets[i] = offset;
        placed.push_back(moved);
    }

    // Clear leaves m_TempPoint alone, yet SyncLogState logs it, so it is reset separately to keep
    // an old assignment out of the new template's checksum.
    Clear();
    m_TempPoint = Point();
    for (size_t i = 0; i < ordered.size(); ++i) {
        for (const GroupSlot& slot : ordered[i]->m_Slots) {
            Point point;
            const Vec3 at(offsets[i].x + slot.m_Offset.x, offsets[i].y + slot.m_Offset.y,
                          offsets[i].z + slot.m_Offset.z);
            SetTranslation(point.m_TM, at);
            const int32_t type = FieldPointTypeOf(slot.m_pShip);
            // The type check also protects the list index below. Points sent to the generated list
            // block their spot at once, without a reservation, and vanish with
            // ReleaseReservations.
            if (!slot.m_pShip || type < 0 || type >= kListCount) {
                // An empty slot keeps its place free without naming a ship.
                m_GeneratedPoints[0].push_back(point);
                continue;
            }
            point.m_OriginalStrategyShipID = static_cast<uint32_t>(slot.m_pShip->m_StrategyId);
            point.m_PointType = type;
            // The squad is the group's place in the sorted order, not its index in the caller's
            // vector.
            point.m_InitialSquad = static_cast<int32_t>(i);
            m_TemplatePoints[type].push_back(point);
        }
    }
    ComputeExtent();
}

// The pointer leads into a template list, so it is good only until the lists are rebuilt or
// cleared.
const CombatFieldTemplate::Point* CombatFieldTemplate::FindPoint(uint32_t strategyId) const
{
    for (const std::vector<Point>& list : m_TemplatePoints) {
        for (const Point& point : list) {
            if (point.m_OriginalStrategyShipID == strategyId)
                return &point;
        }
    }
    return nullptr;
}

// The result points either into a template list or at m_TempPoint, which the next generated or
// planet-side assignment overwrites. Callers should use or copy it before asking for another
// point.
const CombatFieldTemplate::Point* CombatFieldTemplate::AssignPoint(GameCombatSim& battle, bool firstPass,
                                                                   const ShipBase* ship, const Mat4& start,
                                                                   int32_t pointType, bool defender)
{
    if (!ship) {
        LogWarning("CombatFieldTemplate::AssignPoint: no ship\n");
        return nullptr;
    }
    Point* found = nullptr;
    // An id of 0 matches nothing in the first pass, because the loop condition rules it out; such
    // a ship goes on to the fallbacks below.
    const uint32_t strategyId = static_cast<uint32_t>(ship->m_StrategyId);
    if (firstPass) {
        // The opening wave stands where the formation puts each ship.
        for (int32_t type = 0; type < kListCount && strategyId != 0 && !found; ++type) {
            // The match is by id alone: neither an earlier reservation nor something standing
            // there turns the ship away from its own point.
            for (Point& point : m_TemplatePoints[type]) {
                if (point.m_OriginalStrategyShipID == strategyId) {
                    found = &point;
                    break;
                }
            }
        }
    } else if (!ship->m_bDeployedGate && pointType >= 0 && pointType < kListCount) {
        // Later ships take any free point of their type, whoever it was made for. A point already
        // reserved lies at distance 0 from itself, so IsPointFree rejects it without a separate
        // test. Deployed gates skip this search.
        for (Point& point : m_TemplatePoints[pointType]) {
            if (IsPointFree(battle, start, point, pointType)) {
                found = &point;
                break;
            }
        }
    }

    const Point* result = found;
    if (found)
        found->m_Reserved = true;
    else if (ship->m_bDeployedGate && defender && battle.GetCombatPlanet())
        result = PlaceGateByPlanet(battle, *ship, start);
    else
        result = GeneratePoint(battle, *ship, start, pointType);

    // Ships of the opening wave must not arrive inside an asteroid.
    if (firstPass && result) {
        Vec3 world;
        // Points are relative to the start, while asteroids are cleared in world space.
        Mat4TransformPoint(world, start, result->GetPosition());
        ClearAsteroids(battle, world, ClassRadius(result->m_PointType));
    }
    return result;
}

// Needs a combat planet, which AssignPoint checks first. The gate is neither reserved nor stored
// in a list; it lives in m_TempPoint only.
const CombatFieldTemplate::Point*
CombatFieldTemplate::PlaceGateByPlanet(const GameCombatSim& battle, const ShipBase& ship, const Mat4& start)
{
    const Sphere& planet = battle.GetCombatPlanet()->GetBoundingSphere();
    // The direction from planet to start is flattened to the battle plane, so the gate sits level
    // with the planet's centre on the side of the defender's start.
    Vec3 direction(start(3, 0) - planet.center.x, start(3, 1) - planet.center.y, 0.0f);
    if (Vec3Normalize(direction, direction) <= 0.0f)
        direction = Vec3(0.0f, 1.0f, 0.0f); // the start sits on the planet's axis
    const float distance = planet.radius + SHIP_DEFENDING_GATE_ORBIT_DISTANCE;
    const Vec3 at(planet.center.x + direction.x * distance, planet.center.y + direction.y * distance,
                  planet.center.z);
    const Vec3 ahead(at.x + direction.x, at.y + direction.y, at.z);
    Mat4 world;
    Mat4LookAt(world, at, ahead, Vec3(0.0f, 0.0f, 1.0f));
    Mat4 toStart;
    // This inverse holds only for a start transform of rotation and translation, without scale.
    Mat4InverseOrthonormal(toStart, start);

    m_TempPoint = Point();
    // Callers multiply points by the start transform, so the world placement is taken back into
    // start coordinates here. Applying start again gives the gate's world transform.
    Mat4Multiply(m_TempPoint.m_TM, toStart, world); // world x start^-1
    m_TempPoint.m_OriginalStrategyShipID = static_cast<uint32_t>(ship.m_StrategyId);
    m_TempPoint.m_PointType = CombatReserve::kPointGate;
    return &m_TempPoint;
}

// Makes a point for a ship that found none in the template, and records it so that later searches
// keep clear of it.
const CombatFieldTemplate::Point* CombatFieldTemplate::GeneratePoint(GameCombatSim& battle,
                                                                     const ShipBase& ship, const Mat4& start,
                                                                     int32_t pointType)
{
    if (pointType < 0 || pointType >= kListCount) {
        LogPrint(4, "CombatFieldTemplate::AssignPoint: ship has no point type (StratID=%i, type %i).\n",
                 ship.m_StrategyId, pointType);
        return nullptr;
    }
    // One radius behind the rear line makes the ship's front edge touch that line: with r = 30 and
    // a rear line of -70 the point lies at y = -100.
    const float r = ClassRadius(pointType);
    Point candidate;
    candidate.m_OriginalStrategyShipID = static_cast<uint32_t>(ship.m_StrategyId);
    candidate.m_PointType = pointType;
    // Behind the rear line, trying +r, -2r, +3r, -4r ... sideways.
    float lateral = 0.0f;
    float sign = 1.0f;
    for (int tries = 1;; ++tries) {
        lateral = (std::fabs(lateral) + r) * sign;
        sign = -sign;
        SetTranslation(candidate.m_TM, Vec3(lateral, m_BackLine - r, 0.0f));
        if (IsPointFree(battle, start, candidate, pointType))
            break;
        // After the last try the candidate is used although it is not free: the ship gets an
        // overlapping place instead of none.
        if (tries >= kMaxGeneratedTries) {
            LogWarning("CombatFieldTemplate::AssignPoint: no free point behind the formation; ships will "
                       "overlap.\n");
            break;
        }
    }
    candidate.m_Reserved = true;
    // The list keeps the point for later checks, while the caller gets the copy in m_TempPoint,
    // because a later push_back may move the list's elements.
    m_GeneratedPoints[pointType].push_back(candidate);
    m_TempPoint = candidate;
    return &m_TempPoint;
}

// Two checks are needed: the battle query finds what already stands there, and the lists find
// places given to ships that may not have spawned yet. The first works in world space, the second
// in start coordinates.
bool CombatFieldTemplate::IsPointFree(GameCombatSim& battle, const Mat4& start, const Point& point,
                                      int32_t pointType) const
{
    const float r = ClassRadius(pointType);
    const Vec3 local = point.GetPosition();
    Vec3 world;
    Mat4TransformPoint(world, start, local);
    PhysicalEntity* found[kMaxQueried];
    if (battle.RadiusQuery(world, r, 0, 0, found, kMaxQueried) > 0)
        return false;
    return !IsReservedOrGeneratedWithin(local, r);
}

// Compares centre distances with the asking ship's radius alone, not with the sum of both radii. A
// distance equal to the radius counts as taken.
bool CombatFieldTemplate::IsReservedOrGeneratedWithin(const Vec3& position, float radius) const
{
    for (const std::vector<Point>& list : m_TemplatePoints) {
        for (const Point& point : list) {
            if (point.m_Reserved && DistanceBetween(point.GetPosition(), position) <= radius)
                return true;
        }
    }
    for (const std::vector<Point>& list : m_GeneratedPoints) {
        for (const Point& point : list) {
            if (DistanceBetween(point.GetPosition(), position) <= radius)
                return true;
        }
    }
    return false;
}

// Generated points are dropped, not freed, since they exist only for the ships they were made for.
// m_Radius and m_BackLine stay valid because they depend on template points alone.
void CombatFieldTemplate::ReleaseReservations()
{
    for (std::vector<Point>& list : m_GeneratedPoints)
        list.clear();
    for (std::vector<Point>& list : m_TemplatePoints) {
        for (Point& point : list)
            point.m_Reserved = false;
    }
}

Sphere CombatFieldTemplate::GetBoundingSphere() const
{
    std::vector<Sphere> spheres;
    for (int32_t type = 0; type < kListCount; ++type) {
        for (const Point& point : m_TemplatePoints[type]) {
            // Unreserved template points are left out, so the sphere covers the places handed out
            // and not the whole formation. The list index supplies the type, as Build leaves
            // m_PointType unset.
            if (point.m_Reserved)
                spheres.push_back(Sphere{point.GetPosition(), ClassRadius(type)});
        }
    }
    for (int32_t type = 0; type < kListCount; ++type) {
        for (const Point& point : m_GeneratedPoints[type])
            spheres.push_back(Sphere{point.GetPosition(), ClassRadius(type)});
    }
    Sphere out;
    BoundingSphereOfSpheres(out, spheres.data(), static_cast<int>(spheres.size()));
    return out;
}

void CombatFieldTemplate::Clear()
{
    for (std::vector<Point>& list : m_TemplatePoints)
        list.clear();
    for (std::vector<Point>& list : m_GeneratedPoints)
        list.clear();
    // With the lists empty this resets the rear line to 0 and the radius to its floor.
    ComputeExtent();
}

// Has to run after every change to the template points. Half the start separation is the floor of
// the radius; a point reaching further out raises it.
void CombatFieldTemplate::ComputeExtent()
{
    m_Radius = g_EncounterStartPointSeparation * 0.5f;
    bool any = false;
    float backLine = 0.0f;
    for (int32_t type = 0; type < kListCount; ++type) {
        const float r = ClassRadius(type);
        for (const Point& point : m_TemplatePoints[type]) {
            const Vec3 at = point.GetPosition();
            m_Radius = std::max(m_Radius, r + Vec3Length(at));
            const float back = at.y - r;
            // The rear line is the lowest y minus radius. Points at y = 0 with r = 50 and y = -40
            // with r = 30 give -50 and -70, so it becomes -70. The first point replaces the
            // initial 0, which would otherwise win over a formation lying wholly at positive y.
            backLine = any ? std::min(backLine, back) : back;
            any = true;
        }
    }
    m_BackLine = backLine;
}

uint32_t CombatFieldTemplate::SyncLogState() const
{
    uint32_t sum = 0;
    for (const std::vector<Point>& list : m_TemplatePoints) {
        for (const Point& point : list)
            sum += SyncLog::LogChild([&] { return point.SyncLogState(); }, "fieldPoint");
    }
    for (const std::vector<Point>& list : m_GeneratedPoints) {
        for (const Point& point : list)
            sum += SyncLog::LogChild([&] { return point.SyncLogState(); }, "fieldPoint");
    }
    sum += LogFloat(m_Radius, "m_Radius");
    sum += LogFloat(m_BackLine, "m_BackLine");
    sum += SyncLog::LogChild([&] { return m_TempPoint.SyncLogState(); }, "m_TempPoint");
    return sum;
}

std::vector<ShipBase*> SelectFirstWave(const std::vector<CombatReserve>& queue)
{
    std::vector<ShipBase*> wave;
    const CombatReserve* command = nullptr;
    for (const CombatReserve& entry : queue) {
        if (IsCommandShip(entry.GetShip())) {
            command = &entry;
            break;
        }
    }
    int32_t points = kPointsWithoutCommandShip;
    if (command) {
        ShipBase* ship = command->GetShip();
        // The command ship pays its own cost first. If nothing is left, the loop below stops at
        // once and the wave holds at most that ship.
        points = ship->GetCommandRating() - ship->GetCommandCost();
        if (IsShipClass(ship))
            wave.push_back(ship);
    }
    for (const CombatReserve& entry : queue) {
        if (points <= 0)
            break;
        ShipBase* ship = entry.GetShip();
        if (&entry == command || !ship)
            continue;
        const int32_t cost = ship->GetCommandCost();
        if (cost == 0)
            continue;
        // Stops instead of skipping, so a cheaper ship never overtakes a dearer one ahead of it.
        // With 12 points and costs 5, 6, 2, 1 the first two are taken; 1 point remains, 2 is too
        // dear, and the last ship waits too.
        if (cost > points)
            break;
        // Points are spent even when the entry is no Ship and so stays out of the wave.
        points -= cost;
        if (IsShipClass(ship))
            wave.push_back(ship);
    }
    return wave;
}

GroupSlot* FindGroupSlot(std::vector<GroupSlot>& slots, const ShipBase* ship)
{
    // Emptied slots hold null, so a search for null would otherwise return one of them.
    if (!ship)
        return nullptr;
    for (GroupSlot& slot : slots) {
        if (slot.m_pShip == ship)
            return &slot;
    }
    return nullptr;
}

bool AnyGroupSlotHasShip(const std::vector<GroupSlot>& slots)
{
    return std::any_of(slots.begin(), slots.end(), [](const GroupSlot& slot) { return slot.m_pShip; });
}

int32_t CountGroupSlotShips(const std::vector<GroupSlot>& slots)
{
    return static_cast<int32_t>(
        std::count_if(slots.begin(), slots.end(), [](const GroupSlot& slot) { return slot.m_pShip; }));
}

GroupSlot* FirstGroupSlotWithShip(std::vector<GroupSlot>& slots)
{
    for (GroupSlot& slot : slots) {
        if (slot.m_pShip)
            return &slot;
    }
    return nullptr;
}

// The slot itself stays with its offset and class, so the rest of the layout does not shift. The
// loop runs on after a match in case the ship holds several slots.
bool ClearShipFromGroupSlots(std::vector<GroupSlot>& slots, const ShipBase* ship, int32_t event)
{
    if (!ship ||
        (event != SHIP_EVENT_UNSPAWNED && event != SHIP_EVENT_REMOVED && event != SHIP_EVENT_LOST_TO_OTHER))
        return false;
    bool cleared = false;
    for (GroupSlot& slot : slots) {
        if (slot.m_pShip == ship) {
            slot.m_pShip = nullptr;
            cleared = true;
        }
    }
    return cleared;
}

void LayoutGroupSlots(std::vector<GroupSlot>& slots, std::vector<ShipBase*> ships, int32_t kind)
{
    ships.erase(std::remove(ships.begin(), ships.end(), nullptr), ships.end());
    // Stable: ships of one class keep the order they came in, on every machine.
    std::stable_sort(ships.begin(), ships.end(), [](const ShipBase* a, const ShipBase* b) {
        return a->GetShipClass() > b->GetShipClass();
    });
    slots.clear();
    if (ships.empty())
        return;

    const Vec3 first = ships[0]->GetPosition();
    const float firstRadius = ClassRadius(FieldPointTypeOf(ships[0]));
    // Running position and last radius of the +x and -x sides.
    float sidePosition[2] = {0.0f, 0.0f};
    // Both sides start from the first ship's radius, as it stands in the middle and borders on
    // each of them.
    float sideRadius[2] = {firstRadius, firstRadius};
    float depth = 0.0f;
    for (size_t i = 0; i < ships.size(); ++i) {
        ShipBase* ship = ships[i];
        Vec3 offset;
        if (i > 0 && kind == 2) {
            const Vec3& at = ship->GetPosition();
            offset = Vec3(at.x - first.x, at.y - first.y, 0.0f);
        } else if (i > 0) {
            const float r = ClassRadius(FieldPointTypeOf(ship));
            const int side = (i % 2 == 1) ? 0 : 1;
            const float direction = side == 0 ? 1.0f : -1.0f;
            // Neighbours on a side stand a sum of their radii apart. With radii 50, 30, 30, 20 the
            // ships land at x = 0, +80, -80 and +130 (80 + 30 + 20).
            sidePosition[side] += (sideRadius[side] + r) * direction;
            sideRadius[side] = r;
            offset = Vec3(sidePosition[side], kind == 1 ? -depth : 0.0f, 0.0f);
        }
        // Depth grows after each even index, so a wedge goes back in pairs: ship 0 at y = 0, ships
        // 1 and 2 at -100, ships 3 and 4 at -200.
        if (i % 2 == 0)
            depth += kWedgeRowDepth;
        slots.push_back(GroupSlot{offset, ship->GetShipClass(), ship});
    }
}

int ClearAsteroids(GameCombatSim& battle, const Vec3& centre, float radius)
{
    const int cut = RemoveAsteroidsInSphere(battle, centre, radius);
    if (cut > 0)
        LogDebug("Cut %i asteroids @(%.1f,%.1f,%.1f).\n", cut, centre.x, centre.y, centre.z);
    return cut;
}
