#pragma once
// A torpedo ("Torpedo"): a homing charge whose damage comes from its range
// table by the distance it has flown, less every point of damage it has
// taken. A plain torpedo cannot be shot at; a plasma torpedo carries a
// collision mesh, can be shot down, and shoves what it hits.
#include "engine/core/Frame.h"
#include "game/combat/entities/WholeModelObjects.h"
#include "game/combat/munitions/MissileBase.h"

#include <memory>

class Model;
class ParticleSystemHandle;
class TorpedoPayload;

class Torpedo : public MissileBase {
public:
    static constexpr uint32_t kIgnoreMask = 0x80;
    // The collision category of a plasma torpedo's mesh.
    static constexpr uint32_t kCollisionCategory = 0x80;
    static constexpr const char* kCollisionModel = "Weapons/art/trp_collision.x";

    Torpedo();
    ~Torpedo() override;

    const ClassDesc& GetClassDesc() const override { return s_ClassDesc; }
    void Update() override;
    void Think() override;
    void Damage(const DamageInfo& info) override;
    void OnDeath() override;
    void Init(const std::shared_ptr<PayloadEdict>& edict) override;
    void GetDamage(MunitionDamage& out) const override;
    float GetDotDamage() const override;
    // The struck body takes the impulse j n of the contact, and the EMP.
    void OnImpact(const RayCastQuery& ray, const RayCastResult& hit) override;

    const TorpedoPayload* GetPayload() const { return m_pPayload; }
    float GetAbsorbedDamage() const { return m_AbsorbedDamage; }
    bool HasCollisionMesh() const { return m_pCollisionModel != nullptr; }
    // The impulse the last hit gave the struck body.
    const Vec3& GetLastImpulse() const { return m_LastImpulse; }
    Frame& GetFrame() { return m_Frame; }

    static ClassDesc s_ClassDesc;

private:
    Frame m_Frame;
    float m_AbsorbedDamage = 0.0f;
    std::unique_ptr<Model> m_pCollisionModel;
    WholeModelObjects m_CollisionObjects;
    ParticleSystemHandle* m_pEffect = nullptr;
    float m_NextRetargetTime = 3.4028235e38f;
    const TorpedoPayload* m_pPayload = nullptr;
    Vec3 m_LastImpulse;
};
