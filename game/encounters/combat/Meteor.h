#pragma once
// A rock of a meteor shower: an actor of the non-player side, of one kind of
// the battle's asteroid table, flung at the planet by its MeteorEncounter.
// It spins and flies on its rigid body (mass from its volume and
// BLASTEROIDS_DENSITY), joins traffic when its bounding radius is 20 or more,
// and when shot down pays the planet's owner BLASTEROIDS_DESTROYED_PLANET_
// RESBONUS and breaks into fragments of its kind's fragment kind, which
// threaten the planet in their turn. Every draw comes from the battle's seed.
#include "engine/core/Math.h"
#include "game/combat/entities/Actor.h"
#include "game/combat/entities/WholeModelObjects.h"

#include <cstdint>
#include <memory>

struct AsteroidKind;
class Model;
class TrafficAgent;

class Meteor : public Actor {
public:
    static constexpr float kTrafficRadius = 20.0f;
    static constexpr float kCollideValue = 30.0f;
    static constexpr float kSoundMargin = 30.0f;
    static constexpr int32_t kBlipKind = 2;

    Meteor();
    // Leaves its encounter's threats (with a log line), then frees its model.
    ~Meteor() override;

    const ClassDesc& GetClassDesc() const override { return s_ClassDesc; }
    void OnSpawn() override;
    void OnUnspawn() override;
    void Update() override;
    void OnCollision(const CollisionInfo& info) override;
    int32_t GetMarkerKind() const override { return kBlipKind; }
    // Shot down: the death effect, a deferred destroy, the planet's bonus
    // and the fragments.
    void OnDeath() override;

    // Owner, kind, model and full health. False, with a log line, for no kind.
    bool Init(int32_t ownerIndex, const AsteroidKind* kind);
    // The explosion effect and sound of the kind where the rock is.
    void PlayDeathEffect();
    // The body's place; the model frame follows at once.
    void Place(const Vec3& position, const Quat& orientation);
    // The world inertia of the body applied to the angular velocity.
    Vec3 AngularMomentumFor(const Vec3& angularVelocity) const;
    Sphere GetBoundingSphere() const;

    const AsteroidKind* GetKind() const { return m_pKind; }
    float GetMaxHealth() const { return m_MaxHealth; }
    TrafficAgent* GetTrafficAgent() const { return m_pTrafficAgent.get(); }
    // The key under which its encounter counts it as a threat (its network
    // id when it became one; 0 for none).
    uint32_t GetThreatKey() const { return m_ThreatKey; }
    void SetThreatKey(uint32_t key) { m_ThreatKey = key; }

    static ClassDesc s_ClassDesc;

private:
    void BuildBody();
    void RefreshModelFrame();
    void Shatter();

    WholeModelObjects m_ModelObjects;
    std::unique_ptr<Model> m_pModel;
    float m_MaxHealth = 0.0f;
    const AsteroidKind* m_pKind = nullptr;
    std::unique_ptr<TrafficAgent> m_pTrafficAgent;
    uint32_t m_ThreatKey = 0;
};
