#pragma once
// The move line of the star map: the planned path of the selected fleet as
// camera-facing textured segments, green as far as the fleet's range reaches
// and red beyond, with a transition piece where one turns into the other, and
// a label at the destination naming it with the path's length and arrival.
// Its look is the "MoveLine" block of GUI/StarMap/Lines.script. The path is
// the route finder's records after the fleet's own place; the line keeps one
// point more, the fleet itself with its range.
#include "engine/core/Math.h"
#include "game/strategy/client/RouteFinder.h"
#include "game/ui/starmap/LineQuadBatch.h"
#include "game/ui/starmap/LineStyle.h"

#include <cstdint>
#include <string>
#include <vector>

class Camera;
class DrawDevice;
class Font;
class StarFleet;
class StarMapNode;
class StarMapViewAccess;
class Texture;

class MoveLine {
public:
    static constexpr float kReachableColour[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    static constexpr float kUnreachableColour[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    // The ends are pulled this share of the way towards the camera, so the
    // line lies over the markers it joins.
    static constexpr float kCameraPull = 0.02f;
    // The route flag of a hop that cannot be flown, and the ship ability that
    // lets a fleet fly any plain hop.
    static constexpr uint32_t kUnflyableFlag = 0x08;
    static constexpr uint32_t kFreeFlightAbility = 0x1000;

    // The view (may be null) places the nodes; without a device nothing is drawn.
    MoveLine(DrawDevice* device, const StarMapViewAccess* view, const char* styleFile = kStarMapLinesFile);
    ~MoveLine();
    MoveLine(const MoveLine&) = delete;
    MoveLine& operator=(const MoveLine&) = delete;

    bool LoadStyle(const char* path);
    void ApplyKey(const char* key, const char* value);

    void SetHidden(bool hidden) { m_bHidden = hidden; }
    void SetSystemRadius(float radius) { m_SystemRadius = radius; }
    // The fleet (null clears the line) and its path without its own place.
    void SetPath(StarFleet* fleet, const RouteRecord* path, int32_t count);
    // Every segment of the path, then the destination label.
    void Draw(const Camera& camera);

    // The five pieces of a segment of length D of which E is within reach.
    void LaySegment(float length, float reach, LinePiece out[5]) const;
    // The reach of the segment from point i to point i + 1 of that length.
    float SegmentReach(int32_t index, float length) const;
    // "name\nRange: 12.4\n3 turns" for a world length and the last arrival.
    static std::string FormatLabel(const char* name, float worldLength, float arrival);

    const std::vector<RouteRecord>& GetPoints() const { return m_Points; }
    StarFleet* GetFleet() const { return m_pFleet; }
    // After a draw: the path's world length and its part beyond reach.
    float GetTotalLength() const { return m_TotalLength; }
    float GetOverflow() const { return m_Overflow; }

    Texture* m_pTexture = nullptr;
    int32_t m_GreenTailRect[4] = {};
    int32_t m_GreenHeadRect[4] = {};
    int32_t m_GreenRect[4] = {};
    int32_t m_RedTailRect[4] = {};
    int32_t m_RedHeadRect[4] = {};
    int32_t m_RedRect[4] = {};
    int32_t m_TransitionRect[4] = {};
    float m_SystemRadiusMod = 0.0f;
    float m_LineWidth = 0.0f;
    float m_TailLength = 0.0f;
    float m_HeadLength = 0.0f;
    float m_TransitionLength = 0.0f;
    bool m_bUseSimpleLine = false;
    bool m_bLockDestination = false;
    bool m_bForceOutOfRange = false; // read, kept; nothing asks it
    bool m_bReloadOnFleetChange = false;
    bool m_bHidden = false;
    float m_SystemRadius = 0.5f;

private:
    void ReleaseTexture();
    Vec3 PointPosition(const StarMapNode* node) const;
    void DrawLabel(const Camera& camera);

    DrawDevice* m_pDevice = nullptr;
    const StarMapViewAccess* m_pView = nullptr;
    std::string m_StyleFile;
    LineQuadBatch m_Batch;
    Font* m_pFont = nullptr;
    StarFleet* m_pFleet = nullptr;
    std::vector<RouteRecord> m_Points;
    float m_TotalLength = 0.0f;
    float m_Overflow = 0.0f;
};
