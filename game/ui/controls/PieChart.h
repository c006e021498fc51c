#pragma once
// A panel that shows how a total divides into parts: a flat disc of coloured
// slices drawn in 3D and shaded by the radial gradient "gui/piegradient.tga"
// (its first column, from the rim at v 0 inward). Owners add their slices
// once and set the values whenever the figures change; the geometry is
// rebuilt at the next draw. Slices run clockwise from the top in list order.
// The chart saves and restores the viewport and the GL state it changes.
#include "engine/core/Math.h"
#include "engine/render/Texture.h"
#include "engine/ui/Panel.h"

#include <cstdint>
#include <string>
#include <vector>

class PieChart : public Panel {
public:
    static constexpr int32_t kRimPoints = 32;
    static constexpr float kFieldOfViewDegrees = 73.3f;

    struct Slice {
        float m_Value = 0.0f;
        float m_Colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        std::string m_Label;
        Vec3 m_Start;
        Vec3 m_End;
        int32_t m_FirstRim = -1;
        int32_t m_LastRim = -1;
    };

    PieChart();
    ~PieChart() override;

    void Draw() override;
    void OnResize(const Rect& rect) override;

    // Appends a slice of value 0; returns its index.
    int32_t AddSlice(const float colour[4], const char* label = nullptr);
    // A negative value is logged and taken as 0; an unknown index is logged.
    void SetSliceValue(int32_t index, float value);
    void BuildGeometry();

    int32_t GetSliceCount() const { return static_cast<int32_t>(m_Slices.size()); }
    const Slice& GetSlice(int32_t index) const { return m_Slices[static_cast<size_t>(index)]; }
    float GetTotal() const { return m_Total; }
    bool IsDirty() const { return m_bDirty; }
    float GetCentreTexCoord() const { return m_CentreTexCoord; }
    const Vec3& GetRimPoint(int32_t index) const { return m_RimPoints[static_cast<size_t>(index)]; }
    // Where a slice's label goes: a box around the middle of the slice,
    // halfway out on the drawn disc; empty for an unknown or empty slice.
    Rect GetSliceLabelRect(int32_t index, int32_t width, int32_t height);

private:
    Vec3 RimPosition(float angle) const;
    bool CreateProgram();

    std::vector<Slice> m_Slices;
    float m_Total = 0.0f;
    bool m_bDirty = true;
    bool m_bTextured = true;
    float m_Radius = 1.0f;
    Vec3 m_Centre;
    std::vector<Vec3> m_RimPoints;
    Texture m_Gradient;
    float m_CentreTexCoord = 1.0f;
    unsigned m_Program = 0;
    unsigned m_VertexArray = 0;
    unsigned m_Buffer = 0;
    unsigned m_Sampler = 0;
};
