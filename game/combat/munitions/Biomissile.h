#pragma once
// A biomissile: a one-way rider that flies into the battle's planet and
// infects it with its weapon's plague. Shot down, it explodes 2 s later; on
// the planet, or after a hard knock, at once.
#include "game/combat/munitions/RiderBase.h"

class Biomissile : public RiderBase {
public:
    // A knock faster than this sets it off.
    static constexpr float kContactSpeed = 200.0f;
    static constexpr float kShotDownDelay = 2.0f;

    Biomissile();

    const ClassDesc& GetClassDesc() const override { return s_ClassDesc; }
    void OnSpawn() override;
    void Update() override;
    // A lethal hit in flight leaves it drifting, no longer a target, for
    // the explosion delay; then it bursts.
    void Damage(const DamageInfo& info) override;
    void Think() override;
    void OnCollision(const CollisionInfo& info) override;
    void OnDeath() override;
    void OnCarrierLost() override;
    bool OnEdictInit(const RiderLaunchInfo& info) override;
    bool TryLaunch() override;
    bool OnUndocked() override;
    bool PrepareFire() override { return PlayPrefire(); }
    bool CanLaunch() const override;

    void Explode();
    int32_t GetPlagueType() const { return m_PlagueType; }
    float GetExplosionDelay() const { return m_ExplosionDelay; }
    bool HasHitPlanet() const { return m_pPlanetHit != nullptr; }
    bool IsShotDown() const { return m_bShotDown; }

    static ClassDesc s_ClassDesc;

private:
    PursuitNavigator m_Pursuit;
    float m_ExplosionDelay = kShotDownDelay;
    Planet* m_pPlanetHit = nullptr;
    int32_t m_PlagueType = -1;
    bool m_bShotDown = false;
};
