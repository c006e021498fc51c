// The strip renderers: trails, and ropes with their spring step.
#include "engine/fx/ParticleRenderer.h"
#include "engine/fx/ParticleRendererLocal.h"
#include "engine/fx/ParticleSystem.h"

#include <algorithm>
#include <cmath>

using namespace particlemath;
using namespace particlerender;

namespace {

constexpr int kTrailAlpha = 2, kTrailSize = 4;
constexpr int kRopeAlpha = 2, kRopeNear = 3, kRopeFar = 4, kRopeSize = 5, kRopeDamping = 7,
              kRopeRestLength = 8, kRopeMass = 9, kRopeStiffness = 10;

// The rows of a strip: the particle's centre and w = unit(d x F) x size.
StripRow RowOf(const DrawSetup& setup, const Particle& particle, int sizePosition)
{
    const Vec3 d = Row(setup.Frame(particle), 1);
    return StripRow{setup.Centre(particle),
                    Scale(Unit(Cross(d, setup.m_Forward)), particle.Value(sizePosition))};
}

// Force g along e on one end of a spring.
void Push(Particle& particle, const Vec3& e, float g)
{
    const float mass = std::max(particle.Value(kRopeMass), 0.01f);
    const Vec3 acceleration = Scale(e, g / mass);
    const float damping = particle.Value(kRopeDamping);
    particle.m_AttractorVelocity =
        Scale(Add(particle.m_AttractorVelocity, Scale(acceleration, RopeRenderer::kStep)), damping);
    particle.m_Position = Add(particle.m_Position, Scale(particle.m_AttractorVelocity, RopeRenderer::kStep));
}

// The spring between a and b, with a's stiffness and rest length.
void Spring(Particle& a, Particle& b, bool moveA, bool moveB)
{
    const Vec3 d = Sub(b.m_Position, a.m_Position);
    const float length = std::sqrt(Dot(d, d));
    const Vec3 e = length > 0.00001f ? Scale(d, 1.0f / length) : Vec3(0.0f, 1.0f, 0.0f);
    const float f = (length - a.Value(kRopeRestLength)) * a.Value(kRopeStiffness);
    if (moveA)
        Push(a, e, f);
    if (moveB)
        Push(b, e, -f);
}

} // namespace

void TrailRenderer::Draw(ParticleQuadBuffer& buffer, ParticleTracker& tracker,
                         const ParticleSystemManager& manager)
{
    if (tracker.GetParticleCount() == 0)
        return;
    const DrawSetup setup(tracker, manager);
    GeometryWriter writer(buffer, false);
    if (!writer.IsReady())
        return;
    StripWriter strip(writer, setup);
    uint32_t colour = 0;
    bool drawn = true;
    ForEachInDrawOrder(tracker, [&](const Particle& particle) {
        colour = setup.Colour(particle.Value(kTrailAlpha));
        drawn = strip.AddParticle(RowOf(setup, particle, kTrailSize), colour);
        return drawn;
    });
    // While the trail is still being laid it runs on to the emitter.
    if (drawn && tracker.CurrentCreationRate() != 0.0f)
        strip.AddEndRow(StripRow{setup.m_SystemPosition, Vec3()}, colour);
}

void RopeRenderer::StepChain(ParticleTracker& tracker)
{
    const std::vector<Particle*>& chain = tracker.GetParticles();
    const size_t n = chain.size();
    const ParticleSystem* system = tracker.GetSystem();
    if (n < 2 || !system)
        return;
    Particle& oldest = *chain.front();
    Particle& newest = *chain.back();
    const float a = oldest.Value(kRopeNear), b = oldest.Value(kRopeFar);
    if (tracker.IsWorldSpace()) {
        const Mat4& s = system->GetToRootMatrix();
        const Vec3 position = Row(s, 3), forward = Row(s, 1);
        oldest.m_Position = Sub(position, Scale(forward, std::max(a, b)));
        newest.m_Position = Sub(position, Scale(forward, std::min(a, b)));
    } else {
        // The same places in the system's own space, where drawing takes them from.
        oldest.m_Position = Vec3(0.0f, -std::max(a, b), 0.0f);
        newest.m_Position = Vec3(0.0f, -std::min(a, b), 0.0f);
    }
    oldest.m_AttractorVelocity = Vec3();
    newest.m_AttractorVelocity = Vec3();
    for (size_t i = 0; i + 1 < n; ++i) {
        const bool first = i == 0, last = i + 2 == n;
        if (first && last) {
            // Two particles: the one pair acts twice, the newest moving first.
            Spring(*chain[0], *chain[1], false, true);
            Spring(*chain[0], *chain[1], true, false);
        } else {
            Spring(*chain[i], *chain[i + 1], !first, !last);
        }
    }
}

void RopeRenderer::Draw(ParticleQuadBuffer& buffer, ParticleTracker& tracker,
                        const ParticleSystemManager& manager)
{
    if (tracker.GetParticleCount() < 2)
        return;
    StepChain(tracker);
    const DrawSetup setup(tracker, manager);
    GeometryWriter writer(buffer, false);
    if (!writer.IsReady())
        return;
    StripWriter strip(writer, setup);
    ForEachInDrawOrder(tracker, [&](const Particle& particle) {
        return strip.AddParticle(RowOf(setup, particle, kRopeSize), setup.Colour(particle.Value(kRopeAlpha)));
    });
}
