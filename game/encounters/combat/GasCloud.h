#pragma once
// A living gas cloud of the non-player side, small, medium or large like a
// ship's class. It drifts onto a ship of its class or smaller that still has
// a crew (a large one goes for a populated planet first), suffocates the crew
// of every such ship inside it after 10, 20 or 30 seconds, destroys the dead
// hulk 2, 3 or 4 seconds later, and depopulates the planet it touches. Ships
// pass through it; only energy weapons and torpedoes hurt it, and each hit
// makes it glow for a moment. With no victim left it flies off and is gone.
//
// The glow and the shader values are looks; the hunt, the timers and the
// damage are lockstep simulation.
#include "engine/net/NetworkObject.h"
#include "engine/render/EffectParams.h"
#include "game/combat/entities/ShipBase.h"
#include "game/combat/entities/ShipMovement.h"

#include <array>
#include <cstdint>
#include <vector>

class GameCombatSim;
class GasCloud;
class ShaderEffect;
class Texture;

// Steers straight to the movement order's point and velocity and turns to
// its orientation, without a traffic detour.
class GasCloudNavigator final : public SteeringCallback {
public:
    explicit GasCloudNavigator(ShipBase& cloud) : m_pCloud(&cloud) {}
    void Compute(ShipMovement& nav, CombatWaypoint& target, ShipDynamics& limits, float dt) override;

private:
    ShipBase* m_pCloud = nullptr;
};

class GasCloud : public ShipBase {
public:
    static constexpr const char* kEffect = "Render/GasCloud.fx";
    static constexpr const char* kTexture = "Effects/trail1.tga";
    static constexpr float kGlowTime = 0.2f;
    static constexpr float kReachFactor = 0.75f;
    static constexpr float kLeaveDistance = 4500.0f;
    static constexpr float kGoneDistance = 50.0f;
    static constexpr float kForgetAfter = 2.0f;
    static constexpr int kMaxQuery = 1024;

    struct Inside {
        NetworkObjectRef m_Ship;
        float m_Entered = 0.0f;
        bool m_bPresent = false;
    };
    struct Suffocated {
        NetworkObjectRef m_Ship;
        float m_Died = 0.0f;
    };

    GasCloud();
    ~GasCloud() override;

    const ClassDesc& GetClassDesc() const override { return s_ClassDesc; }
    void OnSpawn() override;
    void Update() override;
    // Only hits carrying a turret-size code (energy and torpedo weapons) land.
    void Damage(const DamageInfo& info) override;
    int32_t GetGhostCount() const override { return 10; }
    int32_t GetMarkerKind() const override { return 5; }
    // No explosion: it just goes.
    void OnDeath() override;
    int32_t GetMaxHitEffects() const override { return 0; }

    // Seconds inside before the crew dies, and after that before the hulk goes.
    static float SuffocationTime(int32_t cloudClass);
    static float HulkTime(int32_t cloudClass);
    // Population it takes from the planet a second.
    static float PlanetRate(int32_t cloudClass);

    Actor* GetVictim() const;
    const std::vector<Inside>& GetInside() const { return m_Inside; }
    const std::vector<Suffocated>& GetSuffocated() const { return m_Suffocated; }
    bool HasInside(const Actor& ship) const;
    float GetGlowStart() const { return m_GlowStart; }
    float GetGlowEnd() const { return m_GlowEnd; }
    const EffectParams& GetLookParams() const { return m_Params; }
    // The look's colour for its glow g in [0, 1].
    std::array<float, 4> LookColour(float g) const;

    static ClassDesc s_ClassDesc;

private:
    void Suffocate(GameCombatSim& battle);
    void Hunt(GameCombatSim& battle);
    void UpdateLooks(GameCombatSim& battle);
    void Order(const Vec3& point);
    Sphere Bounds();

    GasCloudNavigator m_Navigator{*this};
    EffectParams m_Params;
    ShaderEffect* m_pEffect = nullptr;
    Texture* m_pTexture = nullptr;
    bool m_bLooksBound = false;
    float m_GlowStart = 0.0f;
    float m_GlowEnd = 0.0f;
    std::vector<Inside> m_Inside;
    std::vector<Suffocated> m_Suffocated;
    NetworkObjectRef m_Victim;
};

// A ship of class c or smaller with crew aboard, or a populated planet.
bool IsGasCloudVictim(const EntityBase* entity, int32_t cloudClass);
// The nearest ship of exactly class n that is a victim for n, neither hunted
// by nor inside another cloud of the battle's encounter; null without one.
Actor* NearestGasCloudVictim(GameCombatSim& battle, const GasCloud& cloud, int32_t n);
// A large cloud takes a populated planet first; then the nearest ship from
// the cloud's class down; then the planet; else null.
Actor* PickGasCloudVictim(GameCombatSim& battle, const GasCloud& cloud);
// The cloud's colour for its class and glow g in [0, 1].
std::array<float, 4> GasCloudColour(int32_t cloudClass, float g);
