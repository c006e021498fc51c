/*
 * Works out what the tactical view lays over a battle, mostly as plain data and matrices that its
 * caller draws. The tuning values are read from the globals file into private storage and shown to
 * other units as const references. Calls depend on one another in places: BuildTargetMarkers
 * refills the list that MatchesTargetMarker searches, and CollectWaypointShips filters what
 * CollectAllies wrote. The placement and choice helpers are static and keep no state, while the
 * hover flash and the two overflow latches persist between calls. DrawFiringArcs is the one method
 * here that paints, using the caller's painter.
 */
#include "game/combat/view/BattleOverlays.h"

#include "engine/core/CachedCast.h"
#include "engine/core/GlobalConsts.h"
#include "engine/core/Log.h"
#include "engine/core/MathOps.h"
#include "engine/render/Camera.h"
#include "game/combat/entities/CombatViewConstants.h"
#include "game/combat/entities/Gun.h"
#include "game/combat/entities/Ship.h"
#include "game/combat/entities/ShipBase.h"
#include "game/combat/entities/ShipWeapons.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/combat/view/CombatSelection.h"
#include "game/defs/TurretArc.h"
#include "game/defs/Weapon.h"

#include <algorithm>
#include <cmath>

namespace {

const char kGlobalsFile[] = "Data/globals.txt";
// Storage comes before the entries that take its address. Until the globals file has been parsed
// the names are empty and the numbers 0, so the code below has to cope with zero periods and
// spans.
std::string s_ModelWaypoint;
std::string s_ModelWaypointSprint;
std::string s_ModelExplicitTarget;
std::string s_ModelMouseTargetPoint;
std::string s_ModelMouseNavPoint;
float s_ExplicitTargetBobHeight = 0;
float s_ExplicitTargetRotSpeed = 0;
float s_MouseTargetRotSpeed = 0;
float s_MouseTargetBobHeight = 0;
float s_MouseNavRotSpeed = 0;
float s_TargetFlashPeriod = 0;
float s_WaypointFlashOn = 0;
float s_WaypointFlashOff = 0;
GlobalConstEntry s_ModelWaypointEntry(&s_ModelWaypoint, "COMBATHUD_MODEL_WAYPOINT", ParseConstString,
                                      kGlobalsFile);
GlobalConstEntry s_ModelWaypointSprintEntry(&s_ModelWaypointSprint, "COMBATHUD_MODEL_WAYPOINTSPRINT",
                                            ParseConstString, kGlobalsFile);
GlobalConstEntry s_ModelExplicitTargetEntry(&s_ModelExplicitTarget, "COMBATHUD_MODEL_EXPLICITTARGET",
                                            ParseConstString, kGlobalsFile);
GlobalConstEntry s_ModelMouseTargetPointEntry(&s_ModelMouseTargetPoint, "COMBATHUD_MODEL_MOUSETARGETPOINT",
                                              ParseConstString, kGlobalsFile);
GlobalConstEntry s_ModelMouseNavPointEntry(&s_ModelMouseNavPoint, "COMBATHUD_MODEL_MOUSENAVPOINT",
                                           ParseConstString, kGlobalsFile);
// Heights and flash periods go through ParseConstFloat, while the rotation speeds below go through
// ParseConstDegrees; the view adds speed times seconds to an angle that it wraps at 2 pi.
GlobalConstEntry s_ExplicitTargetBobHeightEntry(&s_ExplicitTargetBobHeight,
                                                "COMBATHUD_MODEL_EXPLICITTARGET_BOBHEIGHT", ParseConstFloat,
                                                kGlobalsFile);
GlobalConstEntry s_ExplicitTargetRotSpeedEntry(&s_ExplicitTargetRotSpeed,
                                               "COMBATHUD_MODEL_EXPLICITTARGET_ROTSPEED", ParseConstDegrees,
                                               kGlobalsFile);
GlobalConstEntry s_MouseTargetRotSpeedEntry(&s_MouseTargetRotSpeed,
                                            "COMBATHUD_MODEL_MOUSETARGETPOINT_ROTSPEED", ParseConstDegrees,
                                            kGlobalsFile);
GlobalConstEntry s_MouseTargetBobHeightEntry(&s_MouseTargetBobHeight,
                                             "COMBATHUD_MODEL_MOUSETARGETPOINT_BOBHEIGHT", ParseConstFloat,
                                             kGlobalsFile);
GlobalConstEntry s_MouseNavRotSpeedEntry(&s_MouseNavRotSpeed, "COMBATHUD_MODEL_MOUSENAVPOINT_ROTSPEED",
                                         ParseConstDegrees, kGlobalsFile);
GlobalConstEntry s_TargetFlashPeriodEntry(&s_TargetFlashPeriod, "COMBATHUD_TARGET_FLASH_PERIOD",
                                          ParseConstFloat, kGlobalsFile);
GlobalConstEntry s_WaypointFlashOnEntry(&s_WaypointFlashOn, "COMBATHUD_WAYPOINT_FLASH_ON_PERIOD",
                                        ParseConstFloat, kGlobalsFile);
GlobalConstEntry s_WaypointFlashOffEntry(&s_WaypointFlashOff, "COMBATHUD_WAYPOINT_FLASH_OFF_PERIOD",
                                         ParseConstFloat, kGlobalsFile);

// Null until SetCombatMousePointerFn installs a function; ShowCombatMousePointer then does
// nothing, so the overlays can run without an application behind them.
CombatMousePointerFn s_ShowPointer = nullptr;

// Writes columns 0 to 2 and leaves the fourth alone, so replacing a basis row does not disturb the
// rest of the matrix.
void SetRow(Mat4& m, int row, const Vec3& v)
{
    m(row, 0) = v.x;
    m(row, 1) = v.y;
    m(row, 2) = v.z;
}

// Returns a copy, which lets a caller keep the old row while SetRow overwrites it.
Vec3 Row(const Mat4& m, int row)
{
    return Vec3(m(row, 0), m(row, 1), m(row, 2));
}

} // namespace

// References rather than copies: a value parsed after start-up shows through at once, and other
// units can read it but not assign it.
const std::string& COMBATHUD_MODEL_WAYPOINT = s_ModelWaypoint;
const std::string& COMBATHUD_MODEL_WAYPOINTSPRINT = s_ModelWaypointSprint;
const std::string& COMBATHUD_MODEL_EXPLICITTARGET = s_ModelExplicitTarget;
const std::string& COMBATHUD_MODEL_MOUSETARGETPOINT = s_ModelMouseTargetPoint;
const std::string& COMBATHUD_MODEL_MOUSENAVPOINT = s_ModelMouseNavPoint;
const float& COMBATHUD_MODEL_EXPLICITTARGET_BOBHEIGHT = s_ExplicitTargetBobHeight;
const float& COMBATHUD_MODEL_EXPLICITTARGET_ROTSPEED = s_ExplicitTargetRotSpeed;
const float& COMBATHUD_MODEL_MOUSETARGETPOINT_ROTSPEED = s_MouseTargetRotSpeed;
const float& COMBATHUD_MODEL_MOUSETARGETPOINT_BOBHEIGHT = s_MouseTargetBobHeight;
const float& COMBATHUD_MODEL_MOUSENAVPOINT_ROTSPEED = s_MouseNavRotSpeed;
const float& COMBATHUD_TARGET_FLASH_PERIOD = s_TargetFlashPeriod;
const float& COMBATHUD_WAYPOINT_FLASH_ON_PERIOD = s_WaypointFlashOn;
const float& COMBATHUD_WAYPOINT_FLASH_OFF_PERIOD = s_WaypointFlashOff;

namespace {

// The mount seen from above: its right and forward rows laid flat and
// renormalised, up straight up, the place on the plane.
void FlattenOntoBattlePlane(Mat4& m)
{
    // Dropping z shortens a tilted row, so it is stretched back to unit length: a forward row of
    // (0.6, 0, 0.8) becomes (1, 0, 0).
    for (int row = 0; row < 2; ++row) {
        const float x = m(row, 0), y = m(row, 1);
        const float length = std::sqrt(x * x + y * y);
        // A row that stands vertical has no direction in plan. Instead of dividing by almost
        // nothing, row 0 falls back to +x and row 1 to +y.
        m(row, 0) = length > 1e-6f ? x / length : (row == 0 ? 1.0f : 0.0f);
        m(row, 1) = length > 1e-6f ? y / length : (row == 0 ? 0.0f : 1.0f);
        m(row, 2) = 0.0f;
    }
    // Row 3 keeps its x and y, so the mount stays where it is in plan and loses just its height.
    m(2, 0) = 0.0f;
    m(2, 1) = 0.0f;
    m(2, 2) = 1.0f;
    m(3, 2) = 0.0f;
}

} // namespace

void RegisterBattleOverlaysLabels()
{
    RegisterConstantsDeclaredIn(__FILE__);
}

void SetCombatMousePointerFn(CombatMousePointerFn fn)
{
    s_ShowPointer = fn;
}

void ShowCombatMousePointer(int32_t id)
{
    if (s_ShowPointer)
        s_ShowPointer(id);
}

void BattleOverlays::AppendTargetMarker(std::vector<TargetMarker>& markers, const Vec3& centre, float radius)
{
    // The distance is compared squared, 0.01 standing for 0.1 units: centres 0.05 apart give
    // 0.0025 and may merge, centres 0.2 apart give 0.04 and stay separate. The marker already in
    // the list wins and the newcomer is dropped.
    for (const TargetMarker& marker : markers) {
        Vec3 d;
        Vec3Subtract(d, marker.m_Centre, centre);
        if (Vec3LengthSquared(d) < 0.01f && std::fabs(marker.m_Radius - radius) < 0.1f)
            return;
    }
    markers.push_back(TargetMarker{centre, radius});
}

// Uses the same tolerances as AppendTargetMarker, and the two must change together or a merged
// target would no longer be found. Stored radii have been raised to kMinTargetRadius, so the
// caller must pass a radius raised the same way: a target of radius 12 is held as 20.
bool BattleOverlays::MatchesTargetMarker(const Vec3& centre, float radius) const
{
    for (const TargetMarker& marker : m_TargetMarkers) {
        Vec3 d;
        Vec3Subtract(d, marker.m_Centre, centre);
        if (Vec3LengthSquared(d) < 0.01f && std::fabs(marker.m_Radius - radius) < 0.1f)
            return true;
    }
    return false;
}

void BattleOverlays::BuildTargetMarkers(const CombatSelection& selection)
{
    m_TargetMarkers.clear();
    // Walks selected ships, their banks and each bank's queue. Selected actors that are not ships,
    // and ships without weapons, add nothing.
    for (Actor* actor : selection.GetSelection()) {
        ShipBase* ship = CachedCast<ShipBase>(actor);
        const ShipWeapons* weapons = ship ? ship->GetWeapons() : nullptr;
        if (!weapons)
            continue;
        for (const WeaponBank& bank : weapons->GetBanks()) {
            // The queue holds what the player ordered the bank at.
            for (const TargetRef& target : bank.m_TargetQueue) {
                if (!target.HasTarget())
                    continue;
                // The reference's own position and radius serve for a bare point. When it names an
                // actor, the actor's current picking sphere replaces both, so the marker follows a
                // moving target, and ships aiming at different spots on one hull still yield a
                // single marker.
                Vec3 centre = target.GetWorldPosition();
                float radius = target.m_Radius;
                if (Actor* aimed = target.GetActor()) {
                    const Sphere& sphere = aimed->GetWorldPickingSphere();
                    centre = sphere.center;
                    radius = sphere.radius;
                }
                // Raising the radius before the duplicate test matters: two small targets at one
                // place, of radius 5 and 12, both become 20 and merge.
                AppendTargetMarker(m_TargetMarkers, centre, std::max(radius, kMinTargetRadius));
            }
        }
    }
}

// Toggles the phase each time half a period has built up. With a period of 0.5 and dt of 0.1 the
// clock reads 0.1, 0.2, 0.3, and the third call passes 0.25 and flips it. The surplus is dropped,
// so the real blink is rounded up to whole frames.
bool BattleOverlays::UpdateHoverFlash(bool hoveredIsTarget, float dt)
{
    if (!hoveredIsTarget) {
        m_bFlashing = false;
        return false;
    }
    // The first call on a target restarts the clock, so time left from an earlier hover does not
    // shorten the first interval. The phase itself is carried over.
    if (!m_bFlashing) {
        m_bFlashing = true;
        m_FlashClock = 0.0f;
    }
    m_FlashClock += dt;
    if (m_FlashClock >= 0.5f * COMBATHUD_TARGET_FLASH_PERIOD) {
        m_FlashClock = 0.0f;
        m_bFlashPhase = !m_bFlashPhase;
    }
    return m_bFlashPhase;
}

int32_t BattleOverlays::CollectAllies(const CombatSelection& selection, ShipBase** out)
{
    int32_t count = 0;
    bool overflow = false;
    for (Actor* actor : selection.GetSelection()) {
        ShipBase* ship = CachedCast<ShipBase>(actor);
        if (!ship)
            continue;
        // Tested before the write, so out is not overrun. Exactly MAX_SELECTION_SIZE ships are no
        // overflow; it takes one more ship to raise the flag.
        if (count >= MAX_SELECTION_SIZE) {
            overflow = true;
            break;
        }
        out[count++] = ship;
    }
    // Said when the overflow begins, not on every frame it lasts.
    if (overflow && !m_bAlliesOverflow)
        LogWarning("BattleView: allies MAX_SELECTION_SIZE\n");
    // Remembers this frame's state for the next call: the warning comes again only after a frame
    // without overflow has cleared it.
    m_bAlliesOverflow = overflow;
    return count;
}

// Keeps the order of allies and drops whatever is not a Ship or does not accept move orders. It
// has its own overflow latch, so its warning is independent of the one in CollectAllies.
int32_t BattleOverlays::CollectWaypointShips(ShipBase* const* allies, int32_t count, Ship** out)
{
    int32_t collected = 0;
    bool overflow = false;
    for (int32_t i = 0; i < count; ++i) {
        Ship* ship = CachedCast<Ship>(allies[i]);
        if (!ship || !ship->AcceptsMoveOrders())
            continue;
        if (collected >= MAX_SELECTION_SIZE) {
            overflow = true;
            break;
        }
        out[collected++] = ship;
    }
    if (overflow && !m_bWaypointsOverflow)
        LogWarning("BattleView: waypoints MAX_SELECTION_SIZE\n");
    m_bWaypointsOverflow = overflow;
    return collected;
}

bool BattleOverlays::SprintGhostVisible(double seconds, float onPeriod, float offPeriod)
{
    // Each cycle starts hidden and ends visible. With 0.75 on and 0.25 off, a time of 10.1 leaves
    // 0.1 and hides the ghost, while 10.5 leaves 0.5 and shows it. The sum is done in double
    // because the clock grows large over a long session.
    const double cycle = static_cast<double>(onPeriod) + static_cast<double>(offPeriod);
    // With both periods zero fmod would return NaN, the comparison would fail and the ghost would
    // stay hidden; a steady ghost is shown instead.
    if (cycle <= 0.0)
        return true;
    return std::fmod(seconds, cycle) > static_cast<double>(offPeriod);
}

int32_t BattleOverlays::ChooseMousePointer(bool overBattleArea, uint32_t modifiers, bool targetingPending,
                                           bool overBattlePlane)
{
    // Each mask covers two bits, and either of them is enough.
    constexpr uint32_t kShift = 0x003;
    constexpr uint32_t kCtrl = 0x0C0;
    constexpr uint32_t kAlt = 0x300;
    if (!overBattleArea)
        return 1;
    // The order of the tests is the priority: Alt with Shift gives 5, not 4, and an armed weapon
    // outranks both Shift and Ctrl.
    if ((modifiers & kAlt) || targetingPending)
        return 5;
    if (modifiers & kShift)
        return 4;
    if (modifiers & kCtrl)
        return 6;
    return overBattlePlane ? 3 : 1;
}

float BattleOverlays::ShipOverlayAlpha(float distance)
{
    // A linear ramp between the two distances: with a minimum of 1000 and a maximum of 3000, a
    // ship at 1500 gets 500 / 2000 = 0.25.
    const float span = COMBATHUD_SHIPOVERLAY_FADE_MAX_DIST - COMBATHUD_SHIPOVERLAY_FADE_MIN_DIST;
    // When the maximum is not above the minimum there is no ramp to divide by, so the sprite
    // switches from absent to full at the minimum distance.
    if (span <= 0.0f)
        return distance >= COMBATHUD_SHIPOVERLAY_FADE_MIN_DIST ? 1.0f : 0.0f;
    return ClampFloat((distance - COMBATHUD_SHIPOVERLAY_FADE_MIN_DIST) / span, 0.0f, 1.0f);
}

int32_t BattleOverlays::CollectShipOverlays(const GameCombatSim& battle, const Camera& camera,
                                            ShipOverlay* out)
{
    const int32_t local = battle.GetLocalPlayerIndex();
    const Vec3 eye = camera.GetPosition();
    int32_t count = 0;
    for (EntityBase* entity : battle.GetSpawned()) {
        const Actor* actor = CachedCast<const Actor>(entity);
        // A negative local index means there is no local player; without that test, actors
        // carrying the same negative index would count as the player's own.
        if (!actor || local < 0 || actor->GetPlayerIndex() != local || !actor->GetArrivalFlag())
            continue;
        Vec3 d;
        Vec3Subtract(d, actor->GetPosition(), eye);
        const float distance = Vec3Length(d);
        // Closer than the minimum the alpha would be 0 anyway, so such ships take no slot. Points
        // behind the camera are dropped because projecting them gives no usable screen position.
        if (distance < COMBATHUD_SHIPOVERLAY_FADE_MIN_DIST || !camera.IsInFront(actor->GetPosition()))
            continue;
        if (count >= MAX_SELECTION_SIZE)
            break; // the rest are dropped without a word
        out[count++] = ShipOverlay{actor->GetPosition(), distance};
    }
    return count;
}

Mat4 BattleOverlays::FlatMarker(const Vec3& position, float radius, const Vec3& axis)
{
    // Height is dropped from the axis, so a pitched ship still gets a marker lying level and
    // pointing along its heading.
    Vec3 forward(axis.x, axis.y, 0.0f);
    // A vertical axis has no heading: the marker keeps the battle's forward.
    if (Vec3Normalize(forward, forward) <= 0.0f)
        forward = Vec3(0.0f, 1.0f, 0.0f);
    Mat4 m;
    Mat4FromDirUpPos(m, forward, Vec3(0.0f, 0.0f, 1.0f), position);
    // The scale is a fifth of the radius, so a radius of 50 enlarges the mesh 10 times. It is
    // applied to the rotation after placing, which leaves the position as given.
    Mat4ScaleRotation(m, 0.2f * radius);
    return m;
}

Mat4 BattleOverlays::FacingMarker(const Vec3& centre, float radius, const Vec3& cameraPosition)
{
    Vec3 forward;
    // Points from the marker towards the camera. If the two coincide the length is 0 and a fixed
    // direction stands in.
    Vec3Subtract(forward, cameraPosition, centre);
    if (Vec3Normalize(forward, forward) <= 0.0f)
        forward = Vec3(0.0f, 1.0f, 0.0f);
    Mat4 m;
    Mat4FromDirUpPos(m, forward, Vec3(0.0f, 0.0f, 1.0f), centre);
    // A quarter turn about the third basis vector.
    const Vec3 x = Row(m, 0);
    const Vec3 y = Row(m, 1);
    // The forward row moves to row 0 and the old row 0, negated, to row 1. The minus sign keeps
    // this a rotation; a plain swap would mirror the mesh. Both rows were copied first, since the
    // first write destroys one of them.
    SetRow(m, 0, y);
    SetRow(m, 1, Vec3(-x.x, -x.y, -x.z));
    Mat4ScaleRotation(m, 0.2f * radius);
    return m;
}

Mat4 BattleOverlays::BobbingMarker(const Vec3& point, const Vec3& axis, float phase, float height)
{
    // The up vector must not run along the axis or the basis collapses, so an axis within 0.01 of
    // vertical takes y instead of z.
    const Vec3 up = std::fabs(axis.z) > 0.99f ? Vec3(0.0f, 1.0f, 0.0f) : Vec3(0.0f, 0.0f, 1.0f);
    // Swings between 0 and height, so the marker touches the point but does not sink below it:
    // phase pi/4 gives the full height, 3 pi/4 gives 0. It bobs twice per turn, so a phase wrapped
    // at 2 pi continues without a jump.
    const float lift = (std::sin(2.0f * phase) + 1.0f) * height * 0.5f;
    const Vec3 position(point.x + axis.x * lift, point.y + axis.y * lift, point.z + axis.z * lift);
    Mat4 m;
    Mat4FromDirUpPos(m, axis, up, position);
    // Turned by the phase about the axis (the forward row).
    const Vec3 a = Row(m, 1);
    // This is the usual rotation about an axis without its third term, which vanishes because rows
    // 0 and 2 are perpendicular to the axis. It relies on the axis having unit length.
    const float c = std::cos(phase);
    const float s = std::sin(phase);
    for (int row : {0, 2}) {
        const Vec3 v = Row(m, row);
        Vec3 cross;
        Vec3Cross(cross, a, v);
        SetRow(m, row, Vec3(v.x * c + cross.x * s, v.y * c + cross.y * s, v.z * c + cross.z * s));
    }
    return m;
}

// Expects a painter whose 3D pass the caller has opened. Ships of other designs are skipped, since
// the group and bank numbers are looked up within the named design.
int32_t BattleOverlays::DrawFiringArcs(SimplePainter* painter, const CombatSelection& selection,
                                       const std::string& design, int32_t group, int32_t bank,
                                       bool onBattlePlane)
{
    const float colour[4] = {70.0f / 255.0f, 100.0f / 255.0f, 130.0f / 255.0f, 1.0f};
    const TurretArcStyle style = MakeFiringArcStyle(colour);
    int32_t drawn = 0;
    for (Actor* actor : selection.GetSelection()) {
        const ShipBase* ship = CachedCast<ShipBase>(actor);
        const ShipWeapons* weapons = ship ? ship->GetWeapons() : nullptr;
        if (!weapons || ship->GetDesignName() != design)
            continue;
        for (const WeaponBank& weaponBank : weapons->GetBanks()) {
            if (weaponBank.m_SectionIndex != group || weaponBank.m_BankIndex != bank)
                continue;
            const Weapon* weapon = weaponBank.GetWeapon();
            // Hidden weapons (point defence) show no arc.
            if (!weapon || weapon->IsHidden())
                continue;
            for (int32_t slot = 0; slot < weaponBank.m_GunCount; ++slot) {
                const Gun* gun = weaponBank.GetGun(slot);
                const MountRecord* mount = gun ? gun->GetMount() : nullptr;
                const Frame* frame = gun ? gun->GetTurretFrame() : nullptr;
                if (!mount || !frame)
                    continue;
                // A copy, so flattening it for the battle plane leaves the turret's own frame
                // untouched.
                Mat4 placed = frame->GetToRootMatrix();
                if (onBattlePlane)
                    FlattenOntoBattlePlane(placed);
                // The reach comes from the weapon and the limits of the swing from the mount, so
                // guns of one bank can show different arcs.
                DrawTurretArc(painter, style, placed, weapon->m_Range, mount->m_MinAzimuth,
                              mount->m_MaxAzimuth);
                ++drawn;
            }
        }
    }
    return drawn;
}
