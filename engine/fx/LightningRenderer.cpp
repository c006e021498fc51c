/*
 * Draws lightning particles as strips of quads along a jagged curve between two offsets on the
 * particle's axis. The coarse shape of the curve is kept in m_Bolts from one call to the next, so
 * a bolt drifts for a while and then takes a new random shape, while the fine sideways jitter is
 * drawn afresh in each call. The random numbers come from one shared state, so adding or
 * reordering a draw changes the bolts that follow.
 */
#include "engine/core/MathOps.h"
#include "engine/core/Random.h"
#include "engine/fx/ParticleRandom.h"
#include "engine/fx/ParticleRenderer.h"
#include "engine/fx/ParticleRendererLocal.h"

#include <algorithm>

using namespace particlemath;
using namespace particlerender;

namespace {

constexpr int kAlpha = 1, kNear = 2, kFar = 3, kSize = 4, kJag = 5;
constexpr uint32_t kBoltVertices = 4 * LightningRenderer::kBoltPoints;
constexpr uint32_t kBoltTriangles = 2 * LightningRenderer::kBoltPoints;

// The bolt's width at point i: growing over the first seven points, full in
// the middle, narrowing to nothing at the end.
float WidthFactor(int i)
{
    // The factor is 1/7 at i = 0, reaches 1 at 6, falls to 6/7 at 14 and is 0 at 20; a larger i
    // would make it negative.
    if (i <= 6)
        return float(i + 1) / 7.0f;
    if (i <= 13)
        return 1.0f;
    return 1.0f - float(i - 13) / 7.0f;
}

float NextUnit(uint32_t& state)
{
    return RandomFloat(state);
}

} // namespace

void LightningRenderer::Draw(ParticleQuadBuffer& buffer, ParticleTracker& tracker,
                             const ParticleSystemManager& manager)
{
    if (tracker.GetParticleCount() == 0)
        return;
    const DrawSetup setup(tracker, manager);
    GeometryWriter writer(buffer, true);
    if (!writer.IsReady())
        return;
    uint32_t& random = GetLightningRandomState();
    int bolt = 0;
    ForEachInDrawOrder(tracker, [&](const Particle& particle) {
        // The count is tested first because bolt indexes m_Bolts below. Room is asked for a whole
        // bolt, so the point loop needs no check of its own.
        if (bolt >= m_BoltCount || !writer.MakeRoom(kBoltVertices, kBoltTriangles))
            return false;
        // Sorted so that the length that scales the random shape below is not negative, whichever
        // value is larger.
        const float nearOffset = std::min(particle.Value(kNear), particle.Value(kFar));
        const float farOffset = std::max(particle.Value(kNear), particle.Value(kFar));
        Vec3 d = Row(setup.Frame(particle), 1);
        const Vec3 side = Unit(Cross(d, setup.m_Forward));
        if (setup.m_bWorldSpace)
            d = Unit(Transform(d, setup.m_SystemRotation));
        const Vec3 c = setup.Centre(particle);
        const Vec3 start = Add(c, Scale(d, nearOffset));
        const Vec3 end = Add(c, Scale(d, farOffset));

        // The state belongs to the place in the draw order, not to the particle.
        BoltState& state = m_Bolts[bolt];
        if (state.m_Elapsed >= state.m_Interval) {
            // The spread follows the bolt's length: for a length of 10, m is 0.5 or 0.2. A draw of
            // 0 then gives -m, 0.5 gives 0 and 1 gives m.
            const float m = (farOffset - nearOffset) * (RandomChance(random, 0.25f) ? 0.05f : 0.02f);
            for (int axis = 0; axis < 3; ++axis)
                for (Vec3* offset : {&state.m_A, &state.m_B, &state.m_C, &state.m_D}) {
                    float* component = axis == 0 ? &offset->x : axis == 1 ? &offset->y : &offset->z;
                    *component = -m + NextUnit(random) * 2.0f * m;
                }
            state.m_Scroll = 0.0f;
            state.m_Elapsed = 0.0f;
            state.m_Interval = 0.5f + NextUnit(random);
        } else {
            // A fixed step for each call: 60 calls move A by a whole C and B by a whole D.
            state.m_A = Add(state.m_A, Scale(state.m_C, 1.0f / 60.0f));
            state.m_B = Add(state.m_B, Scale(state.m_D, 1.0f / 60.0f));
            state.m_Scroll += 0.02f;
        }

        const float size = particle.Value(kSize);
        const float jag = particle.Value(kJag);
        const uint32_t colour = setup.Colour(particle.Value(kAlpha));
        Vec3 previous = start;
        float previousWidth = 0.0f;
        for (int i = 0; i < kBoltPoints; ++i) {
            const float t = 0.05f * float(i);
            Vec3 point;
            CubicBezier(t, start.x, state.m_A.x, end.x, state.m_B.x, &point.x, nullptr, nullptr);
            CubicBezier(t, start.y, state.m_A.y, end.y, state.m_B.y, &point.y, nullptr, nullptr);
            CubicBezier(t, start.z, state.m_A.z, end.z, state.m_B.z, &point.z, nullptr, nullptr);
            const float width = WidthFactor(i);
            // The jitter shrinks with the width, so a point of width 0 stays on the curve.
            point = Add(point, Scale(side, (-jag + NextUnit(random) * 2.0f * jag) * width));
            const Vec3 wp = Scale(side, previousWidth * size), w = Scale(side, width * size);
            // One quad's v1 is the next one's v0, so the texture runs on without a seam: with no
            // scroll, 0 to 0.35, then 0.35 to 0.7.
            const float v0 = (t + state.m_Scroll) * 7.0f, v1 = (t + 0.05f + state.m_Scroll) * 7.0f;
            ParticleVertex::SetPacked(writer.NextVertex(), Sub(previous, wp), setup.m_Normal, colour,
                                      0.5f - previousWidth / 2.0f, v0);
            ParticleVertex::SetPacked(writer.NextVertex(), Add(previous, wp), setup.m_Normal, colour,
                                      0.5f + previousWidth / 2.0f, v0);
            ParticleVertex::SetPacked(writer.NextVertex(), Add(point, w), setup.m_Normal, colour,
                                      0.5f + width / 2.0f, v1);
            ParticleVertex::SetPacked(writer.NextVertex(), Sub(point, w), setup.m_Normal, colour,
                                      0.5f - width / 2.0f, v1);
            writer.CountQuad();
            previous = point;
            previousWidth = width;
        }
        state.m_Elapsed += kDrawStep;
        ++bolt;
        if (!writer.Fits(kBoltVertices, kBoltTriangles))
            writer.FlushAndRestart();
        return true;
    });
}
