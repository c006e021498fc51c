/*
 * Gives each new particle its position and orientation, derives the emitter's velocity from its
 * system's motion, and decides from the camera whether the emitter is visible. Update turns the
 * change in position into a velocity before it runs the trackers; Emit reads the curves at the
 * given time and adds a random spread. UpdateVisibility keeps its results in the flag byte between
 * tests and passes changes on to the trackers. Fields describes the data once for both loading and
 * saving.
 */
#include "engine/fx/ParticleEmitter.h"

#include "engine/core/CameraGeometry.h"
#include "engine/core/FieldWalk.h"
#include "engine/core/MathOps.h"
#include "engine/core/Random.h"
#include "engine/fx/ParticleKinds.h"
#include "engine/fx/ParticleMath.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/fx/ParticleSystemManager.h"
#include "engine/fx/ParticleTracker.h"
#include "engine/render/RenderSettings.h"

#include <cmath>
#include <cstdlib>

namespace {

Mat3 RotationOf(const Mat4& m)
{
    Mat3 out;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            out(row, col) = m(row, col);
    return out;
}

Vec3 TranslationOf(const Mat4& m)
{
    return Vec3(m(3, 0), m(3, 1), m(3, 2));
}

} // namespace

ParticleEmitter::ParticleEmitter(ParticleSystem* system) : m_pSystem(system)
{
}

// Of the flags only the two options come from the source, so a copy of a dead or hidden emitter
// starts alive, shown and visible. Velocity and previous position are not copied either;
// FLAG_FIRST_UPDATE makes the first Update set the position.
ParticleEmitter::ParticleEmitter(ParticleSystem* system, const ParticleEmitter& source, bool registerTrackers)
    : m_Name(source.m_Name), m_pSystem(system), m_Shape(source.m_Shape), m_Size(source.m_Size),
      m_CrossRange(source.m_CrossRange.GetType(), source.m_CrossRange),
      m_UpRange(source.m_UpRange.GetType(), source.m_UpRange), m_Yaw(source.m_Yaw.GetType(), source.m_Yaw),
      m_Pitch(source.m_Pitch.GetType(), source.m_Pitch), m_Roll(source.m_Roll.GetType(), source.m_Roll),
      m_SphereSize(source.m_SphereSize), m_Distance(source.m_Distance),
      m_Flags(uint8_t((source.m_Flags & (FLAG_DIE_WHEN_NOT_VISIBLE | FLAG_UPDATE_WHEN_NOT_VISIBLE)) |
                      FLAG_VISIBLE | FLAG_SHOWN | FLAG_FIRST_UPDATE))
{
    m_Trackers.reserve(source.m_Trackers.size());
    for (const auto& tracker : source.m_Trackers)
        m_Trackers.push_back(std::make_unique<ParticleTracker>(this, *tracker, registerTrackers));
}

ParticleEmitter::~ParticleEmitter() = default;

template <class F> void ParticleEmitter::Fields(F& f)
{
    f.String("NAME", m_Name);
    f.Int("SIZE", m_Shape);
    f.Float("TYPE", m_Size);
    f.Object("RANGECROSS", m_CrossRange);
    f.Object("RANGEUP", m_UpRange);
    f.Object("SPINYAW", m_Yaw);
    f.Object("SPINPITCH", m_Pitch);
    f.Object("SPINROLL", m_Roll);
    f.Float("VISIBLITYSPHERESIZE", m_SphereSize);
    f.Float("VISIBLITYDISTANCE", m_Distance);
    // The two options are bits of one byte, so they pass through local bools and go back into
    // m_Flags only on loading.
    bool die = (m_Flags & FLAG_DIE_WHEN_NOT_VISIBLE) != 0;
    bool updateHidden = (m_Flags & FLAG_UPDATE_WHEN_NOT_VISIBLE) != 0;
    // Both are false in a file that lacks them, whatever a new emitter holds.
    f.LoadOnly([&] { die = updateHidden = false; });
    f.Bool("DIEIFNOTVISIBLE", die);
    f.Bool("UPDATEIFNOTVISIBLE", updateHidden);
    f.LoadOnly([&] {
        SetFlag(FLAG_DIE_WHEN_NOT_VISIBLE, die);
        SetFlag(FLAG_UPDATE_WHEN_NOT_VISIBLE, updateHidden);
    });
    // Older files hold it here; it is stored with the trackers.
    bool pennant = false;
    f.Legacy().Bool("PENNANTTRAIL", pennant);

    int32_t kind = -1; // a tracker without a kind takes the previous tracker's
    const bool counted =
        f.List("NUM_PARTICLETRACKERS", m_Trackers, kMaxTrackers,
               [&](auto& w, std::unique_ptr<ParticleTracker>& tracker) {
                   // The kind is settled before the tracker's own data, because loading must first
                   // construct the tracker from it. Kinds stored as 2, none, 5 load as 2, 2, 5; if
                   // the first is missing, kind is still -1 and the stream fails.
                   w.SaveOnly([&] { kind = tracker->GetKind(); });
                   w.Int("PARTICLETRACKERTYPE", kind);
                   w.LoadOnly([&](IDataStream& stream) {
                       if (!GetParticleKindInfo(kind)) {
                           LogWarning("ParticleEmitter::Load: bad particle tracker kind %d\n", kind);
                           stream.MarkFailed();
                           return;
                       }
                       tracker = std::make_unique<ParticleTracker>(this, kind);
                   });
                   if (tracker)
                       w.Object("PARTICLETRACKER", *tracker);
               });
    f.LoadOnly([&](IDataStream& stream) {
        if (!counted && !stream.HasFailed()) {
            LogWarning("ParticleEmitter::Load: no NUM_PARTICLETRACKERS\n");
            stream.MarkFailed();
        }
    });
}

DEFINE_FIELD_SAVE_LOAD(ParticleEmitter)

ParticleTracker* ParticleEmitter::AddTracker(int kind)
{
    if (!GetParticleKindInfo(kind))
        return nullptr;
    // The emitter owns the tracker; the returned pointer survives growth of the vector, which
    // moves only the unique_ptrs.
    m_Trackers.push_back(std::make_unique<ParticleTracker>(this, kind));
    return m_Trackers.back().get();
}

ParticleTracker* ParticleEmitter::GetTracker(int index) const
{
    return index >= 0 && index < int(m_Trackers.size()) ? m_Trackers[size_t(index)].get() : nullptr;
}

void ParticleEmitter::Update(float dt)
{
    const Vec3 position = TranslationOf(m_pSystem->GetToRootMatrix());
    // Without this the first velocity would be measured from the default position. A system first
    // seen at x = 100 gets velocity 0; moving to 101 with dt 0.05 then gives (101 - 100) * 20 =
    // 20.
    if (m_Flags & FLAG_FIRST_UPDATE) {
        m_PreviousPosition = position;
        m_Flags &= uint8_t(~FLAG_FIRST_UPDATE);
    }
    // A step of no time keeps the last velocity rather than dividing by zero.
    if (dt != 0.0f) {
        const float inverse = 1.0f / dt;
        m_Velocity =
            Vec3((position.x - m_PreviousPosition.x) * inverse, (position.y - m_PreviousPosition.y) * inverse,
                 (position.z - m_PreviousPosition.z) * inverse);
    }
    m_PreviousPosition = position;
    for (auto& tracker : m_Trackers)
        tracker->Update(dt);
}

void ParticleEmitter::Emit(Vec3& position, Mat3& frame, float time, bool worldSpace, uint32_t& random)
{
    const float cross = m_CrossRange.Evaluate(time);
    const float up = m_UpRange.Evaluate(time);
    float yaw = m_Yaw.Evaluate(time);
    float pitch = m_Pitch.Evaluate(time);
    const float roll = m_Roll.Evaluate(time);
    // Centres the spread on the curve's angle, in radians: with cross 0.4 and a draw of 0.75, yaw
    // changes by -0.2 + 0.3 = 0.1. The draws advance random in a fixed order, yaw, pitch, then
    // shape, so reordering them changes the particles made from a given state.
    yaw += -cross / 2.0f + RandomFloat(random) * cross;
    pitch += -up / 2.0f + RandomFloat(random) * up;

    const Mat4& world = m_pSystem->GetToRootMatrix();
    // If neither branch below is taken, base stays the identity and origin zero, which is the
    // system's own space.
    Mat3 base;
    Vec3 origin;
    if (worldSpace) {
        base = RotationOf(world);
        origin = TranslationOf(world);
    } else if (m_pSystem->HasOverrideMatrix()) {
        base = RotationOf(m_pSystem->GetOverrideMatrix());
        origin = TranslationOf(m_pSystem->GetOverrideMatrix());
    }
    using particlemath::Multiply;
    // The leftmost factor acts first: pitch, yaw, roll, then the base rotation.
    frame = Multiply(Multiply(Multiply(particlemath::RotationX(pitch), particlemath::RotationZ(yaw)),
                              particlemath::RotationY(roll)),
                     base);

    switch (m_Shape) {
    case SHAPE_BALL: {
        Vec3 point;
        RandomPointInBall(point, random);
        position =
            Vec3(origin.x + m_Size * point.x, origin.y + m_Size * point.y, origin.z + m_Size * point.z);
        break;
    }
    case SHAPE_LINE:
    case SHAPE_CROSS: {
        int axisRow = 0;
        if (m_Shape == SHAPE_CROSS) {
            random = random * 1664525u + 1013904223u;
            const int32_t signedState = int32_t(random);
            // Negates in unsigned arithmetic, so even the lowest int32 has a magnitude. Remainders
            // 0 to 49 choose row 0 and 50 to 100 row 2: a magnitude of 151 leaves 50 and takes row
            // 2.
            const uint32_t magnitude = signedState < 0 ? 0u - uint32_t(signedState) : uint32_t(signedState);
            axisRow = magnitude % 101u < 50u ? 0 : 2;
        }
        Vec3 axis(world(axisRow, 0), world(axisRow, 1), world(axisRow, 2));
        axis = particlemath::Transform(axis, frame);
        const float r = RandomFloatInRange(random, -m_Size, m_Size);
        position = Vec3(origin.x + axis.x * r, origin.y + axis.y * r, origin.z + axis.z * r);
        break;
    }
    default:
        // Shapes outside 0 to 3 emit from the origin as a point does.
        position = origin;
        break;
    }
}

void ParticleEmitter::UpdateVisibility()
{
    const Vec3 position = TranslationOf(m_pSystem->GetToRootMatrix());
    const ParticleSystemManager* manager = m_pSystem->GetManager();
    bool inView = true;
    bool near = true;
    if (manager) {
        if (m_SphereSize > 0.0f) {
            for (const Plane& plane : manager->GetFrustum().planes) {
                const float side = plane.normal.x * position.x + plane.normal.y * position.y +
                                   plane.normal.z * position.z - plane.d;
                // Only a sphere wholly behind a plane is out: with size 2, a side of -1.5 still
                // counts as in view and -3 does not. A size of zero or below, as by default, skips
                // the test.
                if (side < -m_SphereSize) {
                    inView = false;
                    break;
                }
            }
        }
        const float scale = GetRenderSettings().m_ParticleLODScale;
        // A negative scale switches off the distance limit, and so does a product of zero or
        // below. An m_Distance of 200 at scale 0.5 culls beyond 100; exactly 100 is still near.
        const float distance = scale < 0.0f ? -1.0f : m_Distance * scale;
        if (distance > 0.0f) {
            const Vec3 eye = TranslationOf(manager->GetCameraMatrix());
            const Vec3 offset(position.x - eye.x, position.y - eye.y, position.z - eye.z);
            near = Vec3Length(offset) <= distance;
        }
    }
    // Records a switch before FLAG_SHOWN is applied. For a hidden emitter in view, each later test
    // sets FLAG_VISIBLE, marks the change and clears the bit again, so the trackers are told
    // false.
    bool changed = false;
    const bool visible = (m_Flags & FLAG_VISIBLE) != 0;
    if (visible && !(inView && near)) {
        m_Flags &= uint8_t(~FLAG_VISIBLE);
        changed = true;
    } else if (!visible && inView && near) {
        m_Flags |= FLAG_VISIBLE;
        changed = true;
    }
    // A hidden emitter turns invisible now and tells its trackers at the next test.
    if ((m_Flags & FLAG_VISIBLE) && !(m_Flags & FLAG_SHOWN))
        m_Flags &= uint8_t(~FLAG_VISIBLE);
    if (changed) {
        const bool nowVisible = (m_Flags & FLAG_VISIBLE) != 0;
        for (auto& tracker : m_Trackers) {
            tracker->SetVisible(nowVisible);
            if (!(m_Flags & FLAG_UPDATE_WHEN_NOT_VISIBLE))
                tracker->SetUpdateRequested(nowVisible);
        }
    }
    // Also reached by a hidden emitter, whose visible bit was cleared above. Nothing here takes
    // FLAG_DEAD back when the emitter comes into view again.
    if (!(m_Flags & FLAG_VISIBLE) && (m_Flags & FLAG_DIE_WHEN_NOT_VISIBLE))
        m_Flags |= FLAG_DEAD;
}
