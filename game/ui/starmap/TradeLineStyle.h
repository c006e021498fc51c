#pragma once
// The look of the star map's trade lines: the "TradeLine" block of
// GUI/StarMap/Lines.script in the star map line styles' format (keys without
// case, nested blocks skipped), and the band it draws between two nodes: a
// flat textured quad from one node's marker edge to the other's, turned
// towards the camera. The trade line painter (TradeLine) draws every route of
// the local player with it, each in its status colour.
#include "engine/core/Math.h"
#include "game/ui/starmap/LineStyle.h"

#include <cstdint>
#include <memory>
#include <string>

class Camera;
class DrawDevice;
class LineQuadBatch;
class StarMapNode;
class StarMapScene;
class Texture;

class TradeLineStyle {
public:
    // Reads the block; an empty file or block name reads nothing. Without a
    // device the style reads and measures but draws nothing.
    TradeLineStyle(const char* scriptFile = kStarMapLinesFile, const char* blockName = "TradeLine",
                   DrawDevice* device = nullptr);
    virtual ~TradeLineStyle();
    TradeLineStyle(const TradeLineStyle&) = delete;
    TradeLineStyle& operator=(const TradeLineStyle&) = delete;

    // Every top-level block of that name; a missing file leaves the defaults.
    bool Load(const char* scriptFile, const char* blockName);
    void ApplyKey(const char* key, const char* value);
    // Keys the block reader does not know; the trade line has none.
    virtual void OnUnknownKey(const char* key, const char* value) {}

    // The band between the nodes as the scene shows them, in the colour;
    // nothing when either node is missing or their markers overlap.
    void Draw(const StarMapScene& scene, const Camera& camera, const StarMapNode* a, const StarMapNode* b,
              const float colour[4]);
    // The band's corners (B' - h, B' + h, A' + h, A' - h) between world points
    // a and b whose markers have the world radii ra and rb, seen from the eye;
    // false when the markers overlap (ra + rb beyond the distance).
    // The band between world points a and b with marker radii ra and rb.
    void DrawBand(const Camera& camera, const Vec3& a, const Vec3& b, float ra, float rb, const float colour[4]);
    static bool BandCorners(const Vec3& a, const Vec3& b, float ra, float rb, const Vec3& eye,
                            float halfWidth, Vec3 out[4]);
    int32_t GetDrawnBands() const { return m_DrawnBands; }

    Texture* GetTexture() const { return m_pTexture; }
    const std::string& GetTextureName() const { return m_TextureName; }

    int32_t m_LineRect[4] = {};
    float m_GapLength = 0.0f;
    float m_LineWidth = 0.0f;
    float m_LoopTime = 1.0f;

private:
    void ReleaseTexture();

    Texture* m_pTexture = nullptr;
    std::string m_TextureName;
    std::unique_ptr<LineQuadBatch> m_pBatch;
    int32_t m_DrawnBands = 0;
};
