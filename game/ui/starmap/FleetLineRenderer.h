#pragma once
// Fleet movement lines: one line per leg of a fleet's flight plan, with a train
// of arrows moving from the first node to the second whose texture tells the
// transport. The style is the "FleetLine" block of GUI/StarMap/Lines.script;
// LayFleetLine fits the arrows to a leg, DrawLine draws them through a
// VertexBatch2D after the view projects the corners to the screen.
#include "engine/core/Math.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class DrawDevice;
class StarMapNode;
class StarMapViewAccess;
class Texture;
class VertexBatch2D;

constexpr int32_t kFleetTransportCount = 6;

// One piece of a fleet line along its direction, measured from the line's start.
struct FleetLinePiece {
    float m_Start = 0.0f;
    float m_Length = 0.0f;
    float m_Alpha = 1.0f;
};

// A leg fitted between two node positions; empty when nothing is drawn.
struct FleetLineLayout {
    bool m_bDrawn = false;
    Vec3 m_Start; // from + d * r(from)
    Vec3 m_End;   // to - d * r(to)
    Vec3 m_Dir;   // unit direction
    Vec3 m_Side;  // unit side vector facing the camera
    float m_Length = 0.0f;
    std::vector<FleetLinePiece> m_Arrows; // thirds of arrows, back to front
};

class FleetLineRenderer {
public:
    static const char* const kTransportNames[kFleetTransportCount];
    static constexpr const char* kDefaultArrowTexture = "GUI/StarMap/arrow/Move_1.tga";
    static constexpr const char* kEffectFile = "render/gatelines.fx";
    // Whole arrows one leg's train holds at most: a style of tiny arrows would
    // otherwise lay millions along a long leg.
    static constexpr int32_t kMaxArrowsPerLine = 1024;

    // Reads the style from the file; the batch is made when a device is given.
    FleetLineRenderer(DrawDevice* device, const char* scriptPath);
    ~FleetLineRenderer();
    FleetLineRenderer(const FleetLineRenderer&) = delete;
    FleetLineRenderer& operator=(const FleetLineRenderer&) = delete;

    // Reads every top-level "FleetLine" block; every arrow texture still
    // missing afterwards gets the default one, with a warning. An arrow or
    // gap length that is not a finite number of at least 0 is logged and
    // becomes 0, the arrow length with it (no arrow train).
    bool LoadStyle(const char* path);
    void ApplyKey(const char* key, const char* value);

    // The display radius of a node before the doubling: a star system 0.5; a
    // fleet 0.5 at a star system, else 0.4; a location 0.4; anything else 0.
    static float MarkerRadius(const StarMapNode* node);
    // Fits the line and its arrow train between the two positions (already
    // doubled, as are the radii).
    FleetLineLayout LayFleetLine(const Vec3& camera, const Vec3& from, float fromRadius, const Vec3& to,
                                 float toRadius, float phase) const;
    // Draws one leg: the body in the colour, then the arrows with the
    // transport's texture. Does nothing without a batch.
    void DrawLine(const StarMapViewAccess& view, const StarMapNode* from, const StarMapNode* to,
                  int32_t transport, const float colour[4], float phase);

    const std::string& GetArrowTextureName(int32_t transport) const;

    std::string m_LineTextureName;
    std::string m_ArrowTextureNames[kFleetTransportCount];
    int32_t m_LineRect[4] = {};
    float m_ArrowLength = 0.0f;
    float m_GapLength = 0.0f;
    float m_LineWidth = 0.0f;
    float m_ArrowWidth = 0.0f;
    float m_LoopTime = 1.0f; // kept; the animation runs at FleetLineSet's fixed rate

private:
    void LoadTexture(Texture*& slot, const std::string& name);
    bool DrawQuad(const StarMapViewAccess& view, const FleetLineLayout& layout, float from, float to,
                  float halfWidth, const Texture* texture, const float colour[4], float alpha);

    DrawDevice* m_pDevice = nullptr;
    std::unique_ptr<VertexBatch2D> m_pBatch;
    Texture* m_pLineTexture = nullptr;
    Texture* m_pArrowTextures[kFleetTransportCount] = {};
};
