#pragma once
// What a weapon delivers: one of eleven payload kinds, read from the sub-block
// of the weapon block that names the kind. Every kind shares the impact,
// expiry, decal, EMP and planet-damage keys of Payload and adds its own; mines,
// missiles and torpedoes also share the GuidedPayload keys. A key that a level
// does not know is ignored by it, so a key never fails a block.
#include "game/defs/GameEnums.h"
#include "game/defs/RangeTable.h"
#include "game/defs/ShipDynamics.h"

#include <cstdint>
#include <memory>
#include <string>

class ScriptReader;
struct WeaponKeyReader;

class Payload {
public:
    explicit Payload(int32_t kind) : m_Kind(kind) {}
    virtual ~Payload() = default;
    Payload(const Payload&) = delete;
    Payload& operator=(const Payload&) = delete;

    // Reads the block up to its closing brace: 0 on success, otherwise the
    // reader's status. Without any of the four planet impact keys the planet
    // impact effect and sound are those of a ship impact.
    virtual int Parse(ScriptReader& reader);
    virtual float GetDeviationAt(float distanceSquared) const = 0;

    int32_t GetKind() const { return m_Kind; }

    std::string m_PlanetImpactEffect;
    std::string m_PlanetImpactSound;
    float m_PlanetImpactSoundMinRange = 1500.0f;
    float m_PlanetImpactSoundMaxRange = 1e9f;
    std::string m_ImpactEffect;
    std::string m_ImpactSound;
    float m_ImpactSoundMinRange = 5.0f;
    float m_ImpactSoundMaxRange = 1e9f;
    std::string m_ExpireEffect;
    std::string m_ExpireSound;
    float m_ExpireSoundMinRange = 5.0f;
    float m_ExpireSoundMaxRange = 1e9f;
    std::string m_ImpactDecal = "decals/WeaponHit.decal";
    float m_ImpactDecalWidth = 0.1f;
    float m_ImpactDecalHeight = 0.1f;
    float m_ImpactDecalDepth = 0.1f;
    float m_EmpTime = 0.0f;
    float m_EmpRadius = 0.0f;
    bool m_RoundMuzzle = false;
    float m_MuzzleSize[2] = {0.0f, 0.0f};
    float m_VolleyDeviation = 0.0f; // radians
    float m_DamagePopulation = 0.0f;
    float m_DamageInfrastructure = 0.0f;
    float m_DamageTerraforming = 0.0f;

protected:
    // A key line of the block: true when one of this level's fields took it.
    virtual bool ParseField(const WeaponKeyReader& key);
    // A sub-block: *handled is set when this level read it (up to its brace).
    virtual int ParseSubBlock(const char* name, ScriptReader& reader, bool& handled);

private:
    const int32_t m_Kind;
};

class BeamPayload : public Payload {
public:
    BeamPayload() : Payload(PAYLOAD_BEAM) {}
    float GetDeviationAt(float) const override { return 0.0f; }

    std::string m_Effect;
    float m_Damage = 1.0f;
    float m_Force = 0.0f;
    bool m_Grapple = false;

protected:
    bool ParseField(const WeaponKeyReader& key) override;
};

class ChainLightningPayload : public Payload {
public:
    ChainLightningPayload() : Payload(PAYLOAD_CHAINLIGHTNING) {}
    float GetDeviationAt(float) const override { return 0.0f; }

    std::string m_Effect;
    float m_Damage = 1.0f;
    int32_t m_Branches = 0;

protected:
    bool ParseField(const WeaponKeyReader& key) override;
};

class BoltPayload : public Payload {
public:
    BoltPayload() : Payload(PAYLOAD_BOLT) {}
    // The deviation of the range band that holds the distance.
    float GetDeviationAt(float distanceSquared) const override;

    RangeTable m_Ranges;
    std::string m_Effect;
    float m_RicochetModifier = -1.0f;
    float m_Mass = 0.0f;
    float m_BeamOrigin = 0.0f;
    float m_BeamLength = 0.0f;
    std::string m_RicochetEffect = "effects/ricochet.effect";
    std::string m_RicochetSound;
    float m_RicochetSoundMinRange = 1.0f;
    float m_RicochetSoundMaxRange = 1e9f;
    float m_ImpactBackoff = 0.0f;
    int32_t m_BursterShotCount = 0;
    float m_GravForce = 0.0f;
    float m_GravRadius = 0.0f;
    float m_GravTime = 0.0f;
    float m_DamageRadius = 0.0f;
    std::string m_AreaImpactEffect;
    bool m_WarheadDamageScale = false;

protected:
    bool ParseField(const WeaponKeyReader& key) override;
    int ParseSubBlock(const char* name, ScriptReader& reader, bool& handled) override;
};

class GuidedPayload : public Payload {
public:
    float GetDeviationAt(float) const override { return 0.0f; }

    bool m_Disruptor = false;
    bool m_Tracking = false;
    ShipDynamics m_ForceLimits;
    float m_DumbfirePeriod = 0.0f;
    float m_TimeToLive = 20.0f;
    float m_Health = 10.0f;
    float m_Mass = 10.0f;
    float m_BeamOrigin = 0.0f;
    float m_BeamLength = 0.0f;
    float m_DamageRadius = 0.0f;
    bool m_StickyImpact = true;
    std::string m_AreaImpactEffect;
    std::string m_ThrustSound;
    float m_ThrustSoundMinRange = 5.0f;
    float m_ThrustSoundMaxRange = 1e9f;
    float m_DotRate = 0.0f;
    float m_DotRadius = 0.0f;
    float m_DotTime = 0.0f;
    float m_TriggerRange[2] = {0.0f, 0.0f};

protected:
    explicit GuidedPayload(int32_t kind) : Payload(kind) {}
    bool ParseField(const WeaponKeyReader& key) override;
    int ParseSubBlock(const char* name, ScriptReader& reader, bool& handled) override;
};

class MinePayload : public GuidedPayload {
public:
    MinePayload() : GuidedPayload(PAYLOAD_MINE) {}

    std::string m_Model;
    float m_CollisionLookahead = 15.0f;
    float m_AffectRadius = 0.0f;
    float m_Damage = 100.0f;
    bool m_Leap = false;
    std::string m_TriggerEffect;
    std::string m_TriggerSound;
    float m_TriggerSoundMinRange = 5.0f;
    bool m_WarheadDamageScale = true;
    bool m_Cloaking = false;

protected:
    bool ParseField(const WeaponKeyReader& key) override;
};

class MissilePayload : public GuidedPayload {
public:
    MissilePayload() : GuidedPayload(PAYLOAD_MISSILE) {}

    std::string m_Model;
    std::string m_ThrustEffect;
    std::string m_ThrustNode;
    float m_Damage = 100.0f;
    bool m_WarheadDamageScale = true;
    float m_RetargetDelay = 0.0f;

protected:
    bool ParseField(const WeaponKeyReader& key) override;
};

class TorpedoPayload : public GuidedPayload {
public:
    TorpedoPayload() : GuidedPayload(PAYLOAD_TORPEDO) {}

    bool m_Plasma = false;
    RangeTable m_Ranges;
    std::string m_Effect;
    float m_RetargetDelay = 0.0f;

protected:
    bool ParseField(const WeaponKeyReader& key) override;
    int ParseSubBlock(const char* name, ScriptReader& reader, bool& handled) override;
};

class RiderPayload : public Payload {
public:
    RiderPayload() : Payload(PAYLOAD_RIDER) {}
    float GetDeviationAt(float) const override { return 0.0f; }

    std::string m_SectionFile;
    std::string m_EntityType;
    std::string m_PrefireEffect;
    std::string m_PrefireSound;
    float m_PrefireSoundMinRange = 5.0f;
    float m_PrefireSoundMaxRange = 1e9f;
    std::string m_DetachEffect;
    std::string m_DetachSound;
    float m_DetachSoundMinRange = 5.0f;
    float m_DetachSoundMaxRange = 1e9f;
    std::string m_BoardingEffect;
    std::string m_AttachEffect;
    std::string m_AttachSound;
    float m_AttachSoundMinRange = 5.0f;
    float m_AttachSoundMaxRange = 1e9f;
    float m_Damage = 0.0f;
    float m_DamageRadius = 0.0f;
    std::string m_AreaImpactEffect;
    float m_StrafeDuration = 0.0f;
    float m_CapturePopulationRate = 0.0f;
    float m_DamagePopulationRate = 0.0f;
    float m_DamageInfrastructureRate = 0.0f;
    float m_DamageTerraformingRate = 0.0f;

protected:
    bool ParseField(const WeaponKeyReader& key) override;
};

class SiegePayload : public Payload {
public:
    SiegePayload() : Payload(PAYLOAD_SIEGE) {}
    float GetDeviationAt(float) const override { return 0.0f; }

    std::string m_Model;
    float m_VisibleDistance = 1000.0f;
    std::string m_CollisionEffect;
    std::string m_CollisionSound;
    float m_Mass = 100.0f;
    float m_Health = 100.0f;
    float m_RotationSpeed = 0.0f; // radians per second

protected:
    bool ParseField(const WeaponKeyReader& key) override;
};

class GrapplePayload : public Payload {
public:
    GrapplePayload() : Payload(PAYLOAD_GRAPPLE) {}
    float GetDeviationAt(float) const override { return 0.0f; }

    float m_BreakForce = 10000.0f;
    std::string m_BreakSound;
    float m_BreakSoundMinRange = 0.0f;
    float m_BreakSoundMaxRange = 1e9f;
    float m_Damage = 50.0f;
    std::string m_HookEffect;
    std::string m_ChainEffect;
    std::string m_ChainTexture;
    float m_ChainVisibleDistance = 1000.0f;

protected:
    bool ParseField(const WeaponKeyReader& key) override;
};

class WraithPayload : public Payload {
public:
    WraithPayload() : Payload(PAYLOAD_WRAITH) {}
    float GetDeviationAt(float) const override { return 0.0f; }
};

class NodeCannonPayload : public Payload {
public:
    NodeCannonPayload() : Payload(PAYLOAD_NODECANNON) {}
    float GetDeviationAt(float) const override { return 0.0f; }

    std::string m_BeamEffect;
    float m_ImpactRadius = 300.0f;
    float m_ImpactDuration = 3.0f;

protected:
    bool ParseField(const WeaponKeyReader& key) override;
};

// A new payload of the kind the key names (without regard to case); an unknown
// key is warned about and gives a bolt.
std::unique_ptr<Payload> PayloadCreateFromKey(const char* key);
// The payload kind a key names, or PAYLOAD_NONE.
int32_t PayloadKindFromKey(const char* key);

// Whether an impact leaves its decal: one draw of a time-seeded generator
// against IMPACT_DECAL_PROBABILITY (Data/Weapons.txt). Visual only, never part of the simulation.
bool RollImpactDecal();
