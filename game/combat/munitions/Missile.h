#pragma once
// A missile ("Missile"): a homing warhead with its own model and a thrust
// effect shown while it homes. The owner's micro-fusion drives raise its
// speed and turn limits, its warhead technology its damage; after losing its
// target it waits its retarget delay and takes the nearest candidate.
#include "game/combat/entities/WholeModelObjects.h"
#include "game/combat/munitions/MissileBase.h"

#include <memory>
#include <string>

class Frame;
class MissilePayload;
class Model;
class ParticleSystemHandle;

class Missile : public MissileBase {
public:
    static constexpr uint32_t kIgnoreMask = 0x200;

    Missile();
    ~Missile() override;

    const ClassDesc& GetClassDesc() const override { return s_ClassDesc; }
    void Update() override;
    void Think() override;
    void OnDeath() override;
    void Init(const std::shared_ptr<PayloadEdict>& edict) override;
    float GetDamageScale() const override;
    void GetDamage(MunitionDamage& out) const override;
    float GetDotDamage() const override;

    // The shared model of the path, its meshes in the world, the body's
    // mass and a solid sphere's inertia of the model's radius.
    bool LoadModel(const std::string& path);
    void UpdateThrustEffect();
    // The emitted particles live out where the missile left them.
    void StopThrustEffect();

    const MissilePayload* GetPayload() const { return m_pPayload; }
    Model* GetModel() const { return m_pModel.get(); }
    Frame* GetThrustNode() const { return m_pThrustNode; }
    bool IsThrustEffectRunning() const { return m_pThrustEffect != nullptr; }
    float GetNextRetargetTime() const { return m_NextRetargetTime; }

    static ClassDesc s_ClassDesc;

private:
    WholeModelObjects m_ModelObjects;
    std::unique_ptr<Model> m_pModel;
    ParticleSystemHandle* m_pThrustEffect = nullptr;
    Frame* m_pThrustNode = nullptr;
    float m_NextRetargetTime = 3.4028235e38f;
    const MissilePayload* m_pPayload = nullptr;
};

// The eight speed and turn limits scaled by 1 + modifier; the six steering
// gains stay.
void ApplySpeedModifier(ShipDynamics& dynamics, float modifier);
