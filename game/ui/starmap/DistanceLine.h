#pragma once
// The measuring line of the star map: a camera-facing textured strip from a
// start point to an end point (world points), an end cap at each end (the far
// one mirrored) and the distance written beside the end, in map units. Its
// look is the "DistanceLine" block of GUI/StarMap/Lines.script.
#include "engine/core/Math.h"
#include "game/ui/starmap/LineQuadBatch.h"
#include "game/ui/starmap/LineStyle.h"

#include <cstdint>
#include <string>

class Camera;
class DrawDevice;
class Font;
class Texture;

class DistanceLine {
public:
    static constexpr float kLabelColour[4] = {1.0f, 0.63f, 0.63f, 1.0f};
    static constexpr int32_t kLabelOffset = 10;

    // Reads the block from the file; without a device nothing is drawn.
    explicit DistanceLine(DrawDevice* device, const char* styleFile = kStarMapLinesFile);
    ~DistanceLine();
    DistanceLine(const DistanceLine&) = delete;
    DistanceLine& operator=(const DistanceLine&) = delete;

    // A file that does not open leaves the style as it is, silently.
    bool LoadStyle(const char* path);
    // One key of the block; keys are compared without case.
    void ApplyKey(const char* key, const char* value);

    void SetHidden(bool hidden) { m_bHidden = hidden; }
    void SetSystemRadius(float radius) { m_SystemRadius = radius; }
    // The line from start to end with the label; label may be empty or null.
    void Draw(const Camera& camera, const Vec3& start, const Vec3& end, const char* label);

    // The three pieces (start cap, body, end cap) of a line of that length;
    // too short a line drops its caps and offsets and is all body.
    void LayPieces(float length, LinePiece out[3]) const;
    // "label, 12.4" or "12.4" for a world length (shown as a map length).
    static std::string FormatLabel(const char* label, float worldLength);

    Texture* m_pTexture = nullptr;
    int32_t m_EndRect[4] = {};
    int32_t m_LineRect[4] = {};
    float m_SystemRadiusMod = 0.0f;
    float m_LineWidth = 0.0f;
    float m_EndLength = 0.0f;
    bool m_bUseSimpleLine = false;
    bool m_bHidden = false;
    float m_SystemRadius = 0.5f;

private:
    void ReleaseTexture();

    DrawDevice* m_pDevice = nullptr;
    LineQuadBatch m_Batch;
    Font* m_pFont = nullptr;
};
