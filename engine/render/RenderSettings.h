#pragma once
// The display settings the renderer reads. The renderer sits below the
// application and cannot read its display options, so the application copies
// them here at start-up and on every display change; until then the values are
// those of a run without an application.
struct RenderSettings {
    // The display option feature bits the renderer's users read.
    static constexpr unsigned kFeatureSpecular = 0x1;
    static constexpr unsigned kFeatureBadges = 0x2;
    static constexpr unsigned kFeatureDecals = 0x4;

    int m_ShaderLevel = 2;
    int m_TextureQuality = 2; // 0 quarters, 1 halves, 2 keeps large images
    int m_ObjectDetail = 2;
    float m_ParticleLODScale = 1.0f;
    float m_NumBackgroundStarsModifier = 1.0f;
    unsigned m_Features = kFeatureSpecular | kFeatureBadges | kFeatureDecals;
};

const RenderSettings& GetRenderSettings();
void SetRenderSettings(const RenderSettings& settings);
