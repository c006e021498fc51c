#pragma once
// The gate line of the star map: the line an animation draws between two
// gate systems of the local player, growing from the source, standing whole,
// then leaving towards the destination, faded in and out at its ends. It is
// one quad from centre to centre, or, tiled, a start piece, repeated tiles of
// the body texture and a mirrored end piece. Its look is the "GateLine" block
// of GUI/StarMap/Lines.script; positions are world points (map points doubled).
#include "engine/core/Math.h"
#include "game/ui/starmap/LineQuadBatch.h"
#include "game/ui/starmap/LineStyle.h"

#include <cstdint>
#include <vector>

class Camera;
class DrawDevice;
class StarMapNode;
class Texture;

class GateLine {
public:
    // Piece flags: the second byte marks the end piece, drawn mirrored.
    static constexpr uint8_t kEndPiece = 1;

    explicit GateLine(DrawDevice* device, const char* styleFile = kStarMapLinesFile);
    ~GateLine();
    GateLine(const GateLine&) = delete;
    GateLine& operator=(const GateLine&) = delete;

    bool LoadStyle(const char* path);
    void ApplyKey(const char* key, const char* value);

    void SetHidden(bool hidden) { m_bHidden = hidden; }
    void SetSystemRadius(float radius) { m_SystemRadius = radius; }
    void SetSystems(const StarMapNode* source, const StarMapNode* destination)
    {
        m_pSource = source;
        m_pDestination = destination;
    }
    // Lays the pieces for the progress (0 to 1) of the animation's phase
    // (1 growing, 2 whole, 3 leaving) seen from the camera position.
    void Build(const Vec3& camera, float progress, int32_t phase);
    // Draws the pieces built last.
    void Draw(const Camera& camera);

    // The line's alpha in a phase at a progress.
    static float FadeAlpha(int32_t phase, float progress, float beginningFade, float endFade);

    int32_t GetPieceCount() const { return static_cast<int32_t>(m_Rects.size()); }
    // Four corners per piece: from + w, to + w, from - w, to - w.
    const std::vector<Vec3>& GetCorners() const { return m_Corners; }
    const std::vector<const int32_t*>& GetRects() const { return m_Rects; }
    const std::vector<uint8_t>& GetFlags() const { return m_Flags; }
    // The alpha of the colour of the last build.
    float GetAlpha() const { return m_Colour[3]; }

    Texture* m_pTexture = nullptr;
    int32_t m_EndRect[4] = {};
    int32_t m_LineRect[4] = {};
    float m_LineColour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float m_SystemRadiusMod = 0.0f;
    float m_LineWidth = 0.0f;
    float m_EndLength = 0.0f;
    float m_BeginningFade = 0.0f;
    float m_EndFade = 1.0f;
    float m_LoopTime = 1.0f; // read, kept; the animation runs on GATELINE_TIME
    bool m_bUseSimpleLine = false;
    bool m_bTiled = false;
    float m_TileLength = 1.0f;
    float m_StartLineLength = 0.0f;
    float m_EndLineLength = 0.0f;
    bool m_bHidden = false;
    float m_SystemRadius = 0.5f;

private:
    void ReleaseTexture();
    void AddPiece(const Vec3& a, const Vec3& dir, const Vec3& w, float from, float to, const int32_t* rect,
                  bool end);

    LineQuadBatch m_Batch;
    const StarMapNode* m_pSource = nullptr;
    const StarMapNode* m_pDestination = nullptr;
    std::vector<Vec3> m_Corners;
    std::vector<const int32_t*> m_Rects;
    std::vector<uint8_t> m_Flags;
    float m_Colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // The simple form's ends.
    bool m_bSimple = false;
    Vec3 m_SimpleA, m_SimpleB, m_SimpleSide;
};
