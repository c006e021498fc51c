#pragma once
// The rigid body every physical entity embeds: mass properties, the force and
// torque applied each step, the active configuration (position, momentum,
// orientation, angular momentum) and the box hulls its scene objects contribute.
// The dynamics world integrates bodies and resolves their contacts; entities
// read the configuration to place themselves and write forces, impulses and mass.
#include "engine/core/Math.h"
#include "engine/core/sim/BoxCollision.h"

#include <cstdint>

class Dynamics;

constexpr float MASS_EPSILON = 1.1920929e-7f;

class RigidBody {
public:
    // Bit 0 of m_Flags: the body takes part in collisions (both bodies of a pair need it).
    static constexpr uint32_t FLAG_COLLIDES = 1;

    struct Config {
        Vec3 m_Centroid;
        Vec3 m_Momentum;
        Quat m_Orientation;
        Vec3 m_RotMomentum;
    };

    RigidBody() = default;
    // Leaves its world and unlinks its hulls, so neither keeps a dangling pointer.
    ~RigidBody();
    RigidBody(const RigidBody&) = delete;
    RigidBody& operator=(const RigidBody&) = delete;

    void SetMass(float m);
    void SetRotMass(const Vec3& v);

    // out = R^T x diag(invRotMass) x R with R the configuration's rotation.
    static void GetWorldInvInertia(Mat3& out, const Config& config, const Vec3& invRotMass);
    void GetWorldInvInertia(Mat3& out) const { GetWorldInvInertia(out, m_ActiveConfig, m_InvRotMass); }
    // m_RotMomentum x world inverse inertia.
    void GetAngularVelocity(Vec3& out) const;

    // j n at offset r from the centroid.
    void ApplyImpulse(float j, const Vec3& r, const Vec3& n);
    void AddImpulseAtPoint(const Vec3& impulse, const Vec3& offset, float scale);

    // Explicit Euler step: position and orientation move with the momenta from
    // before the step, then the momenta take the whole step's force and torque.
    // from and to may be the same configuration.
    static void Integrate(const Config& from, Config& to, float invMass, const Vec3& invRotMass,
                          const Vec3& force, const Vec3& torque, float dt);

    void UpdateRadius();
    // Both refused while the body's world is in its collision pass.
    void AddHull(BoxHull* hull);
    void RemoveHull(BoxHull* hull);
    // Hulls from the most recently added: for (h = FirstHull(); h; h = NextHull(h)).
    BoxHull* FirstHull() const;
    BoxHull* NextHull(const BoxHull* hull) const;
    bool HasHulls() const { return m_Hulls.IsLinked(); }

    uint32_t GetAmalgamID() const { return m_AmalgamID; }
    void SetAmalgamID(uint32_t id) { m_AmalgamID = id; }
    Dynamics* GetWorld() const { return m_pWorld; }

    uint32_t SyncLogState();

    uint32_t m_Flags = FLAG_COLLIDES;
    HullLink m_Hulls;
    Dynamics* m_pWorld = nullptr;
    int32_t m_Slot = 0;
    Vec3 m_SweptMin;
    Vec3 m_SweptMax;
    int32_t m_GridLevel = 0;
    uint32_t m_AmalgamID = 0;
    float m_Radius = 0.0f;
    float m_Mass = 1.0f;
    float m_InvMass = 1.0f;
    Vec3 m_RotMass{1.0f, 1.0f, 1.0f};
    Vec3 m_InvRotMass{1.0f, 1.0f, 1.0f};
    Vec3 m_NetForce;
    Vec3 m_NetTorque;
    Config m_ActiveConfig;
    // Whoever embeds the body (the physical entity), for contact reports.
    void* m_pOwner = nullptr;
};
