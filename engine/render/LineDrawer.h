#pragma once
// Screen-space polylines of a given width, with an optional on/off pattern and
// soft (antialiased) edges: the line drawing that graphs and overlays use.
// Coordinates are render-target pixels from the top-left corner, pixel centres
// on whole numbers. Each Draw is one connected strip; Begin and End bracket a
// run of strips and put the blend and depth state back afterwards.
//
// Needs the draw device's GL context to be current while it exists.
#include "engine/render/FloatVertexArray.h"
#include "engine/render/OverlayGLState.h"

#include <cstdint>

class DrawDevice;

class LineDrawer {
public:
    // The device must outlive the drawer; it is not counted.
    explicit LineDrawer(DrawDevice* drawDevice);
    ~LineDrawer();
    LineDrawer(const LineDrawer&) = delete;
    LineDrawer& operator=(const LineDrawer&) = delete;

    // False when the shaders did not build; nothing is drawn then.
    bool IsReady() const { return m_Program != 0; }

    void SetWidth(float width) { m_Width = width; }
    // Bit i of the pattern says whether the i-th step of pattern-scale pixels
    // along the line is drawn; all ones is a solid line.
    void SetPattern(uint32_t pattern) { m_Pattern = pattern; }
    void SetPatternScale(float scale) { m_PatternScale = scale; }
    void SetAntialias(bool antialias) { m_bAntialias = antialias; }
    float GetWidth() const { return m_Width; }
    uint32_t GetPattern() const { return m_Pattern; }
    float GetPatternScale() const { return m_PatternScale; }
    bool GetAntialias() const { return m_bAntialias; }

    bool Begin();
    // count points of two floats each, joined in order, in 0xAARRGGBB. Fewer
    // than two points draw nothing.
    bool Draw(const float* points, int count, uint32_t argb);
    void End();

    // The GL objects survive the device's resets; these only say so.
    void OnLostDevice() {}
    bool OnResetDevice() { return IsReady(); }

private:
    DrawDevice* m_pDrawDevice = nullptr;
    unsigned m_Program = 0;
    FloatVertexArray m_VertexArray;
    int m_ViewportSizeLocation = -1;
    int m_ColourLocation = -1;
    int m_HalfWidthLocation = -1;
    int m_PatternLocation = -1;
    int m_PatternScaleLocation = -1;
    int m_AntialiasLocation = -1;
    float m_Width = 1.0f;
    uint32_t m_Pattern = 0xFFFFFFFFu;
    float m_PatternScale = 1.0f;
    bool m_bAntialias = false;
    bool m_bInside = false;
    // The state Begin found, put back by End.
    OverlayGLState m_SavedState;
};
