#pragma once
// The battle's moon: one large rock, invulnerable, a fixed obstacle of the
// main traffic that never gives way, spinning slowly about its axis, and a
// collision partner for everything that hits it. Its body is a solid sphere
// of density 1.3 around the model's picking sphere. The first moon made in a
// battle is that battle's current moon (GetMoon) until it goes; a second one
// in the same battle only warns.
#include "engine/render/Model.h"
#include "game/combat/entities/Actor.h"
#include "game/combat/entities/TrafficManager.h"
#include "game/combat/entities/WholeModelObjects.h"

#include <cstdint>
#include <memory>
#include <vector>

class CombatSim;
class SceneObject;

// What the view may hang on the moon; the moon deletes each one.
class MoonViewObject {
public:
    virtual ~MoonViewObject() = default;
};

class Moon : public Actor {
public:
    static constexpr const char* kDefaultModel = "models/planets/spacepotato.X";
    static constexpr const char* kCollideEffect = "effects/collide_asteroid.effect";
    static constexpr float kDrawDistance = 50000.0f;
    static constexpr float kDensity = 1.3f;
    static constexpr float kTrafficMargin = 90.0f;
    static constexpr float kCollideSoundDistance = 30.0f;

    Moon();
    // Leaves the traffic and deletes the model instances last first (the
    // battle forgets its moon as the moon is destroyed).
    ~Moon() override;

    // Becomes its battle's current moon, or warns when the battle has one.
    void OnCreate() override;

    // Out of line so that the moon's type lives with its factory.
    const ClassDesc& GetClassDesc() const override;
    // Creation keys "model", "pos", "vel", "rot", "rotaxis" and "rotspeed";
    // others and nested blocks are skipped. The model is loaded after the
    // block, then the body is placed and set moving.
    bool ReadScriptBlock(ScriptReader& reader) override;
    // Places the model on the body.
    void Update() override;
    void OnCollision(const CollisionInfo& info) override;
    int32_t GetMarkerKind() const override { return SensorMarker::KIND_MOON; }

    // The running battle's current moon; the one of a given world.
    static Moon* GetMoon();
    static Moon* GetMoon(const CombatSim& world);
    // Creates an unspawned moon in the world when it has no current moon;
    // the current moon either way (null when the class could not be made or
    // the world is no battle).
    static Moon* EnsureMoon(CombatSim& world);

    // Loads the model file (a warning when it does not load; the moon then
    // has no meshes and the body's least mass), attaches its instance, sizes
    // the body and joins the battle's main traffic.
    void LoadModel(const char* name);
    // Puts the body (and the model on it) at the position.
    void Place(const Vec3& position, const Quat& orientation);

    // Deletes every view object and frees the list.
    void ClearViewObjects();
    std::vector<std::unique_ptr<MoonViewObject>>& GetViewObjects() { return m_ViewObjects; }

    const Vec3& GetRotationAxis() const { return m_RotationAxis; }
    float GetRotationSpeed() const { return m_RotationSpeed; }
    Model& GetModel() { return m_Model; }
    const std::vector<SceneObject*>& GetModelInstances() const { return m_ModelObjects.GetObjects(); }
    const TrafficAgent& GetTrafficAgent() const { return m_TrafficAgent; }

    static ClassDesc s_ClassDesc;

private:
    // The traffic sphere around the bounding sphere where the moon is now.
    void RefreshTrafficSphere();

    Vec3 m_RotationAxis = Vec3(0.0f, 0.0f, 1.0f);
    float m_RotationSpeed = 1.0f;
    Model m_Model;
    WholeModelObjects m_ModelObjects;
    TrafficAgent m_TrafficAgent;
    std::vector<std::unique_ptr<MoonViewObject>> m_ViewObjects;
};
