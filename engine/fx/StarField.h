#pragma once
// The field of background stars behind a 3-D scene: points generated from a
// seed (single pixels, faint ones fading with their brightness), soft glow
// squares around the brightest, and optionally the big glow of the local star
// with its lens flare. Everything sits 100 units around the camera and is
// drawn with the camera's position as origin, so the sky never comes closer.
//
// GL caps point sizes (llvmpipe at 255), so only the single-pixel stars are GL
// points; every glow and the 512-pixel local star is a camera-facing square of
// its point size in pixels. Each list is uploaded once per Generate into a
// static GL buffer and drawn in batches of at most 10000.
// Main thread only, with the draw device's GL context current.
#include "engine/core/Math.h"
#include "engine/fx/FlarePainter.h"

#include <cstdint>
#include <vector>

class Camera;
class DrawDevice;
class ShaderEffect;
class Texture;

// One star point, glow or local star: position relative to the camera, point
// size in pixels and the packed 0xAARRGGBB colour (20 bytes).
struct StarVertex {
    float x, y, z;
    float size;
    uint32_t colour;
};

// A direction on the sky by yaw and pitch, radians.
struct SkyAngles {
    float yaw = 0.0f;
    float pitch = 0.0f;
};

// Steps the seed once and packs the star colour it picks: the magnitude of the
// new state, as a signed number, modulo 7.
uint32_t StarColor(uint32_t& seed);
// A random unit direction (four steps), pushed away from each attractor by
// 0.3 x its distance and normalised when there are attractors, times 100.
Vec3 GenerateStarDirection(uint32_t& seed, const SkyAngles* attractors, int attractorCount);
// The push of GenerateStarDirection applied to a unit vector v (no scaling).
Vec3 PushFromAttractors(const Vec3& v, const SkyAngles* attractors, int attractorCount);

class StarField {
public:
    static constexpr const char* kEffectPath = "Render/CombatStarPainter.fx";
    static constexpr const char* kGlowPath = "Render/flares/starglow.tga";
    static constexpr const char* kBigGlowPath = "Render/flares/bigstarglow.tga";
    static constexpr uint32_t kBatchSize = 10000;
    static constexpr uint32_t kLocalStarColour = 0xFFFFF1BA;

    // Builds the flare painter, takes the effect and loads the glow textures.
    StarField();
    ~StarField();
    StarField(const StarField&) = delete;
    StarField& operator=(const StarField&) = delete;

    // Replaces every star, glow, local star and flare: count stars of seven
    // seed steps each, then the local star when one is given; uploads the lists.
    void Generate(uint32_t& seed, int count, const SkyAngles* attractors, int attractorCount,
                  const SkyAngles* localStar);
    void GenerateStar(uint32_t& seed, const SkyAngles* attractors, int attractorCount);
    // Appends a star of that brightness (30 to 1000): above 900 a full point
    // and a glow, else a point whose alpha is brightness / 900.
    void AddStar(const Vec3& position, uint32_t colour, float brightness);
    // The local star's glow at direction x 100 and its lens flare.
    void AddLocalStar(const Vec3& direction);
    void BuildBuffers();
    // Glows, then points, then the local star.
    void Render(const Camera& camera);
    // Nothing without a world; else each flare in order.
    void UpdateFlares(const Camera& camera, const IFlareOcclusion* world, uint32_t ignoreMask);

    const std::vector<StarVertex>& GetPoints() const { return m_Points; }
    const std::vector<StarVertex>& GetGlows() const { return m_Glows; }
    const std::vector<StarVertex>& GetLocalStar() const { return m_LocalStar; }
    std::vector<LensFlare>& GetFlares() { return m_Flares; }
    // The GL buffers; 0 while a list is empty.
    unsigned GetPointBuffer() const { return m_PointBuffer.m_Buffer; }
    unsigned GetGlowBuffer() const { return m_GlowBuffer.m_Buffer; }
    unsigned GetLocalStarBuffer() const { return m_LocalStarBuffer.m_Buffer; }
    FlarePainter& GetFlarePainter() { return m_FlarePainter; }

private:
    // One uploaded list: its buffer and the vertex layout reading it.
    struct StarBuffer {
        unsigned m_Buffer = 0;
        unsigned m_VertexArray = 0;
        uint32_t m_Count = 0;
    };
    void ReleaseBuffer(StarBuffer& buffer);
    void UploadBuffer(StarBuffer& buffer, const std::vector<StarVertex>& list, bool squares);
    // Draws the list in batches of at most kBatchSize: squares or points.
    void DrawList(const StarBuffer& buffer, bool squares, const Texture* texture);

    FlarePainter m_FlarePainter;
    ShaderEffect* m_pEffect = nullptr;
    Texture* m_pGlowTexture = nullptr;
    Texture* m_pBigGlowTexture = nullptr;
    DrawDevice* m_pDevice = nullptr;
    std::vector<StarVertex> m_Points;
    std::vector<StarVertex> m_Glows;
    std::vector<StarVertex> m_LocalStar;
    std::vector<LensFlare> m_Flares;
    StarBuffer m_PointBuffer;
    StarBuffer m_GlowBuffer;
    StarBuffer m_LocalStarBuffer;
};
