#pragma once
// A siege mass ("SiegeMass"): the unguided, tumbling mass a siege weapon
// throws at a planet. It flies on its launch momentum, can be shot down or
// rammed, and once its centre is within the planet's bounding radius it
// damages the planet's population, infrastructure and terraforming, marks
// the surface and is gone.
#include "game/combat/entities/Actor.h"
#include "game/combat/entities/PayloadEdict.h"
#include "game/combat/entities/WholeModelObjects.h"

#include <memory>

class Model;
class Planet;
class SiegePayload;

class SiegeMass : public Actor {
public:
    SiegeMass();
    ~SiegeMass() override;

    const ClassDesc& GetClassDesc() const override { return s_ClassDesc; }
    // The model's meshes join the world; the body takes the payload's mass
    // and a solid sphere's inertia.
    void OnSpawn() override;
    void Update() override;
    void OnCollision(const CollisionInfo& info) override;
    // Shot down or rammed: the expiry effect and sound, then gone.
    void OnDeath() override;

    // Before spawning: the edict, the target classes, the owner, the model
    // and the health of the payload.
    void Init(const std::shared_ptr<PayloadEdict>& edict);
    void HitPlanet(Planet& planet);

    const SiegePayload* GetPayload() const { return m_pPayload; }
    PayloadEdict* GetEdict() const { return m_Edict.Get(); }
    Model* GetModel() const { return m_pModel.get(); }
    bool HasHitPlanet() const { return m_bHitPlanet; }

    static ClassDesc s_ClassDesc;

private:
    Mat4 BodyTransform() const;

    WholeModelObjects m_ModelObjects;
    std::unique_ptr<Model> m_pModel;
    EdictRef m_Edict;
    const SiegePayload* m_pPayload = nullptr;
    bool m_bHitPlanet = false;
};
