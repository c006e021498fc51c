#pragma once
// What the tactical view draws over the battle each frame, as data and
// choices it can test apart from the drawing: the markers on the targets the
// selected ships were ordered at (near duplicates merged), the snapshots of
// the selected ships and of those that take waypoints, the blinking of
// sprint ghosts and of a hovered target, the mouse pointer a click would
// get, the fade of the own ships' overlay sprites, the placement of the
// marker meshes, and the firing arcs of a bank the player points at in the
// weapon panel.
//
// The marker meshes themselves are drawn by the tactical view, which holds
// one of these per view.
#include "engine/core/Math.h"

#include <cstdint>
#include <string>
#include <vector>

class Camera;
class CombatSelection;
class GameCombatSim;
class Ship;
class ShipBase;
class SimplePainter;

// Marker meshes and timings (Data/globals.txt).
extern const std::string& COMBATHUD_MODEL_WAYPOINT;
extern const std::string& COMBATHUD_MODEL_WAYPOINTSPRINT;
extern const std::string& COMBATHUD_MODEL_EXPLICITTARGET;
extern const std::string& COMBATHUD_MODEL_MOUSETARGETPOINT;
extern const std::string& COMBATHUD_MODEL_MOUSENAVPOINT;
extern const float& COMBATHUD_MODEL_EXPLICITTARGET_BOBHEIGHT;
extern const float& COMBATHUD_MODEL_EXPLICITTARGET_ROTSPEED;
extern const float& COMBATHUD_MODEL_MOUSETARGETPOINT_ROTSPEED;
extern const float& COMBATHUD_MODEL_MOUSETARGETPOINT_BOBHEIGHT;
extern const float& COMBATHUD_MODEL_MOUSENAVPOINT_ROTSPEED;
extern const float& COMBATHUD_TARGET_FLASH_PERIOD;
extern const float& COMBATHUD_WAYPOINT_FLASH_ON_PERIOD;
extern const float& COMBATHUD_WAYPOINT_FLASH_OFF_PERIOD;

// The battle view chooses the pointer; the application, which owns the
// pointers, installs the function that shows one (no upward include).
using CombatMousePointerFn = void (*)(int32_t id);
void SetCombatMousePointerFn(CombatMousePointerFn fn);
void ShowCombatMousePointer(int32_t id);

class BattleOverlays {
public:
    struct TargetMarker {
        Vec3 m_Centre;
        float m_Radius = 0.0f;
    };
    struct ShipOverlay {
        Vec3 m_Position;
        float m_Distance = 0.0f;
    };
    // Targets are marked at least this large.
    static constexpr float kMinTargetRadius = 20.0f;

    // Step A: one marker per distinct target the selected ships' banks were
    // ordered at, rebuilt from scratch.
    void BuildTargetMarkers(const CombatSelection& selection);
    // Appends unless a marker within 0.1 units with a radius less than 0.1
    // apart is there already.
    static void AppendTargetMarker(std::vector<TargetMarker>& markers, const Vec3& centre, float radius);
    bool MatchesTargetMarker(const Vec3& centre, float radius) const;
    const std::vector<TargetMarker>& GetTargetMarkers() const { return m_TargetMarkers; }

    // Step B: the selected ships, at most 256 (out holds that many), and of
    // those the mobile Ships. An overflow is logged when it begins, not on
    // every frame it lasts.
    int32_t CollectAllies(const CombatSelection& selection, ShipBase** out);
    int32_t CollectWaypointShips(ShipBase* const* allies, int32_t count, Ship** out);

    // A sprint ghost shows while fmod(t, on + off) > off.
    static bool SprintGhostVisible(double seconds, float onPeriod, float offPeriod);
    // Step F5: 1 off the open battle area; 5 with Alt or a weapon armed; 4
    // with Shift; 6 with Ctrl; 3 over the battle plane; else 1.
    static int32_t ChooseMousePointer(bool overBattleArea, uint32_t modifiers, bool targetingPending,
                                      bool overBattlePlane);
    // Step H: the overlay colour's alpha factor at that distance.
    static float ShipOverlayAlpha(float distance);
    // The local player's arrived actors far enough and ahead of the camera,
    // at most 256 (out holds that many; more are dropped).
    static int32_t CollectShipOverlays(const GameCombatSim& battle, const Camera& camera, ShipOverlay* out);

    // Marker placements: forward aligned, then scaled, then moved.
    static Mat4 FlatMarker(const Vec3& position, float radius, const Vec3& axis);
    static Mat4 FacingMarker(const Vec3& centre, float radius, const Vec3& cameraPosition);
    static Mat4 BobbingMarker(const Vec3& point, const Vec3& axis, float phase, float height);

    // Step G: the arcs of bank (group, bank) of every selected ship of the
    // design (the sensor plot's flattened onto the battle plane). The number
    // of arcs drawn.
    static int32_t DrawFiringArcs(SimplePainter* painter, const CombatSelection& selection,
                                  const std::string& design, int32_t group, int32_t bank,
                                  bool onBattlePlane = false);

    // Step A's flash of the hovered target: advances the clock, and true
    // while the extra marker shows.
    bool UpdateHoverFlash(bool hoveredIsTarget, float dt);

private:
    std::vector<TargetMarker> m_TargetMarkers;
    bool m_bFlashing = false;
    float m_FlashClock = 0.0f;
    bool m_bFlashPhase = false;
    bool m_bAlliesOverflow = false;
    bool m_bWaypointsOverflow = false;
};

void RegisterBattleOverlaysLabels();
