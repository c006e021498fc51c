#pragma once
// A rock of the battle: a targetable, drifting and spinning actor of one kind
// from the battle's asteroid table. A large one blocks traffic (bounding
// radius 20 and up), a rock of size class 2 casts a sensor shadow while it
// lives and leaves a lingering one when it goes, unless it was removed
// quietly (cleared away to make room, or cut by a field's overlap pass). A
// destroyed rock breaks into fragments of its kind's fragment kind; those,
// like rocks made from creation keys, draw from the battle's seed A.
#include "engine/core/Math.h"
#include "game/combat/entities/Actor.h"
#include "game/combat/entities/WholeModelObjects.h"
#include "game/combat/session/BattleSensing.h"

#include <cstdint>
#include <memory>
#include <vector>

struct AsteroidKind;
class CombatSim;
class Model;
class SceneObject;
class TrafficAgent;

class Asteroid : public Actor {
public:
    // A rock at least this large (bounding radius) takes part in traffic.
    static constexpr float kTrafficRadius = 20.0f;
    static constexpr int32_t kTrafficKind = 1;
    static constexpr int32_t kMarkerKind = 2;
    static constexpr float kCollideSoundDistance = 30.0f;
    static constexpr const char* kCollideEffect = "effects/collide_asteroid.effect";

    Asteroid();
    // Frees the model instances, then the model.
    ~Asteroid() override;

    const ClassDesc& GetClassDesc() const override;
    // Creation keys "health", "model", "pos", "vel", "rot", "rotaxis" and
    // "rotspeed" (degrees per second); then a kind drawn from seed A replaces
    // the model and the health.
    bool ReadScriptBlock(ScriptReader& reader) override;
    void OnSpawn() override;
    void OnUnspawn() override;
    void Update() override;
    void OnCollision(const CollisionInfo& info) override;
    int32_t GetMarkerKind() const override { return kMarkerKind; }
    // Breaks up: effect and sound, a deferred destroy, and the fragments.
    void OnDeath() override;

    // Loads the kind's model and health and builds the body: mass of a
    // sphere of the picking radius (4/3 pi r^3), rotational masses 0.4 r^2
    // times the mass. False, with a log line, for no kind.
    bool SetKind(const AsteroidKind* kind);
    const AsteroidKind* GetKind() const { return m_pKind; }
    // The kind's shadow distance by its size class (1 small, 2 large), else 0.
    float GetSensorShadowDistance() const;

    // Set when the rock goes without leaving a shadow.
    void SetQuietRemoval(bool on) { m_bQuietRemoval = on; }
    bool IsQuietRemoval() const { return m_bQuietRemoval; }
    TrafficAgent* GetTrafficAgent() const { return m_pTrafficAgent.get(); }
    const SensorShadowCaster& GetShadowCaster() const { return m_ShadowCaster; }
    bool IsShadowCasting() const { return m_bShadowCasting; }
    Model* GetModel() const { return m_pModel.get(); }
    const std::vector<SceneObject*>& GetModelInstances() const { return m_ModelObjects.GetObjects(); }

    // The body's place; the model frame follows at once.
    void Place(const Vec3& position, const Quat& orientation);
    // The world inertia of the body times the angular velocity.
    Vec3 AngularMomentumFor(const Vec3& angularVelocity) const;
    // The picking sphere carried by the model frame as it stands now (the
    // cached world copy may lag within one battle time).
    Sphere GetBoundingSphere() const;

    static ClassDesc s_ClassDesc;

private:
    // Loads the model file (an empty name: no meshes) with its instances.
    void LoadModel(const char* name, float drawDistance);
    void BuildBody();
    void RefreshModelFrame();
    // Object spheres and their place in the world's partition, so queries
    // find the rock before the world's next update.
    void RefreshInWorld();

    WholeModelObjects m_ModelObjects;
    std::unique_ptr<Model> m_pModel;
    const AsteroidKind* m_pKind = nullptr;
    std::unique_ptr<TrafficAgent> m_pTrafficAgent;
    bool m_bQuietRemoval = false;
    SensorShadowCaster m_ShadowCaster;
    bool m_bShadowCasting = false;
};

// Marks the rock for quiet removal and destroys it at once (queued for the
// next update when the world is in the middle of one).
void RemoveAsteroidQuietly(CombatSim& world, Actor& rock);

// Every asteroid whose collision spheres reach into the sphere goes quietly;
// encounters clear room with it. Returns how many went.
int RemoveAsteroidsInSphere(CombatSim& world, const Vec3& centre, float radius);
