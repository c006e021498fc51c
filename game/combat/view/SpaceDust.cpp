#include "game/combat/view/SpaceDust.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"

#include <algorithm>
#include <cmath>
#include <ctime>

namespace {

// The position wrapped into [centre - extent, centre + extent).
float Wrap(float value, float centre, float extent)
{
    const float side = 2.0f * extent;
    const float low = centre - extent;
    float offset = std::fmod(value - low, side);
    if (offset < 0.0f)
        offset += side;
    return low + offset;
}

} // namespace

SpaceDust::SpaceDust(const SpaceDustSettings& settings) : m_Settings(settings)
{
    if (m_Settings.m_Count < 0 || m_Settings.m_Count > kMaxCount || !(m_Settings.m_Extent > 0.0f)) {
        LogWarning("SpaceDust: bad settings (count %d, extent %g); no dust\n", m_Settings.m_Count,
                   static_cast<double>(m_Settings.m_Extent));
        m_Settings.m_Count = 0;
        m_Settings.m_Extent = std::max(m_Settings.m_Extent, 1.0f);
    }
    // Seeded as the game's own sources are, from the clock.
    m_Twister.Seed(SeedMixHash(static_cast<uint32_t>(time(nullptr)), static_cast<uint32_t>(clock())));
    m_Twister.Reload();
    m_Twister.Seed(RandomSeedFromTime());
    m_Twister.Reload();
    const float extent = m_Settings.m_Extent;
    m_Particles.resize(static_cast<size_t>(m_Settings.m_Count));
    for (Particle& particle : m_Particles) {
        const float x = Uniform(-extent, extent);
        const float y = Uniform(-extent, extent);
        const float z = Uniform(-extent, extent);
        particle.m_Position = Vec3(x, y, z);
        particle.m_HalfWidth = Uniform(m_Settings.m_MinSize, m_Settings.m_MaxSize);
    }
    m_Vertices.resize(m_Particles.size() * 6);
}

float SpaceDust::Uniform(float lo, float hi)
{
    const double unit = static_cast<double>(m_Twister.NextUInt32()) / 4294967295.0;
    return lo + static_cast<float>(unit) * (hi - lo);
}

float SpaceDust::ComputeAlpha(float distanceSquared, const SpaceDustSettings& settings)
{
    if (distanceSquared < 0.0001f)
        return 0.0f;
    const float d = std::clamp(std::sqrt(distanceSquared) / settings.m_Extent, 0.0f, 1.0f);
    if (d > settings.m_FadeOutStart)
        return std::clamp((d - 1.0f) / (settings.m_FadeOutStart - 1.0f), 0.0f, 1.0f);
    if (d > settings.m_FadeInEnd)
        return 1.0f;
    return d / settings.m_FadeInEnd;
}

void SpaceDust::Update(const Vec3& camera, const Vec3& right, const Vec3& up)
{
    const float extent = m_Settings.m_Extent;
    size_t v = 0;
    for (Particle& particle : m_Particles) {
        Vec3& p = particle.m_Position;
        p = Vec3(Wrap(p.x, camera.x, extent), Wrap(p.y, camera.y, extent), Wrap(p.z, camera.z, extent));
        const float dx = p.x - camera.x, dy = p.y - camera.y, dz = p.z - camera.z;
        const float alpha = ComputeAlpha(dx * dx + dy * dy + dz * dz, m_Settings);
        const uint32_t colour = (static_cast<uint32_t>(alpha * 255.0f) << 24) | 0x00FFFFFFu;
        const float h = particle.m_HalfWidth;
        auto corner = [&](float sr, float su, float u, float tv) {
            return Vertex{p.x + h * (sr * right.x + su * up.x),
                          p.y + h * (sr * right.y + su * up.y),
                          p.z + h * (sr * right.z + su * up.z),
                          colour,
                          u,
                          tv};
        };
        const Vertex a = corner(-1.0f, 1.0f, 0.0f, 0.0f);
        const Vertex b = corner(1.0f, 1.0f, 1.0f, 0.0f);
        const Vertex c = corner(1.0f, -1.0f, 1.0f, 1.0f);
        const Vertex d = corner(-1.0f, -1.0f, 0.0f, 1.0f);
        m_Vertices[v++] = a;
        m_Vertices[v++] = b;
        m_Vertices[v++] = c;
        m_Vertices[v++] = a;
        m_Vertices[v++] = c;
        m_Vertices[v++] = d;
    }
}
