#pragma once
// The look of a node line (the "NodeLine" block of GUI/StarMap/Lines.script):
// one texture holding the ribbon and its end caps, the two rectangles as
// texture coordinates, the half width, the end cap length and how far the line
// stops short of a system. BuildNodeLineQuads lays the three quads of a line.
#include "engine/core/Math.h"

#include <cstdint>
#include <functional>

class Texture;
struct ScriptEntry;

// The star map's line style file.
constexpr const char* kStarMapLinesFile = "GUI/StarMap/Lines.script";

// Walks the top level of a line style file and hands every key-and-value
// entry of each block named blockName (compared without case) to onKey;
// every other block, and every block nested inside the named one, is skipped
// whole. False, silently, when the file does not open: the lines then keep
// their defaults.
bool ReadLineStyleBlock(const char* path, const char* blockName,
                        const std::function<void(const ScriptEntry& entry)>& onKey);
// A texture loaded at once from the file name of a style key; null without a
// texture system. The caller owns the reference.
Texture* LoadLineTexture(const char* name);

// A node line vertex: position, then one texture coordinate pair (20 bytes).
struct NodeLineVertex {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    float u = 0.0f, v = 0.0f;
};
static_assert(sizeof(NodeLineVertex) == 20);

constexpr int32_t kNodeLineVertexCount = 12;

class LineStyle {
public:
    LineStyle() = default;
    ~LineStyle();
    LineStyle(const LineStyle&) = delete;
    LineStyle& operator=(const LineStyle&) = delete;

    // Reads the "NodeLine" block of the file; false when the file did not open.
    // Without a loaded texture both rectangles stay in texels.
    bool Load(const char* path);
    // Sets one key of the block (the reader's handler calls this).
    void ApplyKey(const char* key, const char* value);
    // Turns both rectangles from texels into texture coordinates when a real
    // texture (not the placeholder, not size 0) is loaded.
    void ConvertRectangles();

    Texture* GetTexture() const { return m_pTexture; }
    unsigned GetGLTexture() const;

    // ua, va, ub, vb.
    float m_LineRect[4] = {};
    float m_EndRect[4] = {};
    float m_SystemRadiusMod = 0.0f;
    float m_LineWidth = 0.0f;
    float m_EndLength = 0.0f;

private:
    void ReleaseTexture();

    Texture* m_pTexture = nullptr;
};

// The 12 vertices of a node line from start to end, the ribbon turned to face
// the camera; radius is the systems' display radius.
void BuildNodeLineQuads(const Vec3& camera, const Vec3& start, const Vec3& end, float radius,
                        const LineStyle& style, NodeLineVertex out[kNodeLineVertexCount]);
