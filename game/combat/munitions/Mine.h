#pragma once
// A mine ("Mine"): laid where the muzzle is, it brakes to a halt and arms
// after its arming time; then it may cloak, lights its trigger effect and
// sound, and once a second looks for the nearest enemy ship within its
// affect radius (dropping a target that left it). A plain mine chases its
// target, a leaping mine flies at the intercept point and stops there, a
// gravity mine pulls ships in and holds station. Anything not friendly that
// touches it becomes its target.
#include "game/combat/entities/WholeModelObjects.h"
#include "game/combat/munitions/MissileBase.h"

#include <memory>
#include <string>

class MinePayload;
class Model;
class ParticleSystemHandle;

class Mine : public MissileBase {
public:
    static constexpr uint32_t kIgnoreMask = 0x602;
    static constexpr float kGravityForce = 100000.0f;
    static constexpr int32_t kMaxCandidates = 512;
    // The gravity mine's weapon class.
    static constexpr int32_t kGravMineClass = 18;

    Mine();
    ~Mine() override;

    const ClassDesc& GetClassDesc() const override { return s_ClassDesc; }
    // Joins the battle's sightings as well.
    void OnSpawn() override;
    void OnUnspawn() override;
    // Its own steering: the base guidance never runs.
    void Update() override;
    // A touch by anything not friendly makes it the target.
    void OnCollision(const CollisionInfo& info) override;
    float GetCollisionDamageFactor(const EntityBase* other) const override { return 0.0f; }
    void OnDeath() override;
    void Init(const std::shared_ptr<PayloadEdict>& edict) override;
    float GetDamageScale() const override;
    void GetDamage(MunitionDamage& out) const override;
    float GetDotDamage() const override;
    void OnRetargetCheck() override;

    bool LoadModel(const std::string& path);
    // The nearest ship among the owner's candidates within the affect radius.
    Actor* FindNearestTarget();
    bool IsArmed() const;
    bool IsGravityMine() const;

    const MinePayload* GetPayload() const { return m_pPayload; }
    const Vec3& GetLeapPoint() const { return m_LeapPoint; }
    const Vec3& GetLeapDirection() const { return m_LeapDirection; }
    bool HaveTriggerEffectsStarted() const { return m_bTriggerEffectsStarted; }

    static ClassDesc s_ClassDesc;

private:
    void StartTriggerEffects();
    void ShowCloakLook();

    WholeModelObjects m_ModelObjects;
    std::unique_ptr<Model> m_pModel;
    Vec3 m_LeapPoint;
    Vec3 m_LeapDirection;
    ParticleSystemHandle* m_pTriggerEffect = nullptr;
    Sound3D* m_pTriggerSound = nullptr;
    bool m_bTriggerEffectsStarted = false;
    const MinePayload* m_pPayload = nullptr;
};
