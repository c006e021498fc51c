/*
 * Turns the payload block of a weapon file into a typed object. PayloadCreateFromKey picks the
 * class from a key, and the object's Parse loops over the block's entries, passing key lines to
 * the virtual ParseField and nested blocks to the virtual ParseSubBlock. Each ParseField override
 * tries its own keys first and then calls its base class, so a key travels from the most derived
 * level to Payload. The || chains stop at the first helper that takes the key; without the base
 * call, the keys of the levels beneath would be silently lost. The impact decal probability is
 * also kept and rolled against here.
 */
#include "game/defs/WeaponPayload.h"

#include "engine/core/GlobalConsts.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/ScriptReader.h"
#include "game/defs/WeaponKeyReader.h"

#include <strings.h>

namespace {

// Stays 0 until the constant is loaded through the entry below, which holds this variable's
// address.
float s_ImpactDecalProbability = 0.0f;
GlobalConstEntry s_ImpactDecalProbabilityEntry(&s_ImpactDecalProbability, "IMPACT_DECAL_PROBABILITY",
                                               ParseConstFloat, "Data/Weapons.txt");

// Any one of these keys stops Parse from copying the ship impact. A new planet key that Parse also
// copies must be listed here, or the copy would overwrite the value the block gave.
bool IsPlanetImpactKey(const char* key)
{
    return strcasecmp(key, "planet_impact_effect") == 0 || strcasecmp(key, "planet_impact_sound") == 0 ||
           strcasecmp(key, "planet_impact_sound_minrange") == 0 ||
           strcasecmp(key, "planet_impact_sound_maxrange") == 0;
}

} // namespace

int Payload::Parse(ScriptReader& reader)
{
    bool planetKeySeen = false;
    ScriptEntry entry;
    for (;;) {
        int status = reader.ReadEntry(entry);
        // The end of the data counts as a failure too, since only the closing brace leads to
        // success. Fields read so far keep their values, and the planet copy below is not made.
        if (status != SCRIPT_OK)
            return status;
        if (entry.m_Kind == SCRIPT_ENTRY_BLOCK_CLOSE)
            break;
        if (entry.m_Kind == SCRIPT_ENTRY_BLOCK_OPEN) {
            bool handled = false;
            // A level that sets handled must have read the sub-block to its brace; one that leaves
            // it false must not have moved the reader, because SkipBlock then takes over from the
            // start of the block.
            status = ParseSubBlock(entry.m_Key, reader, handled);
            if (!handled && status == SCRIPT_OK)
                status = reader.SkipBlock(1);
            if (status != SCRIPT_OK)
                return status;
            continue;
        }
        planetKeySeen = planetKeySeen || IsPlanetImpactKey(entry.m_Key);
        ParseField(WeaponKeyReader{entry.m_Key, entry.m_Value});
    }
    // Planets take the ship impact unless the block says otherwise.
    if (!planetKeySeen) {
        // Copied after the loop, so the ship keys may stand anywhere in the block. It is all or
        // nothing: with impact_sound_minrange 20 and no planet key, the planet minimum becomes 20
        // instead of its default 1500, while a block that gives only planet_impact_effect keeps
        // 1500 and an empty planet sound.
        m_PlanetImpactEffect = m_ImpactEffect;
        m_PlanetImpactSound = m_ImpactSound;
        m_PlanetImpactSoundMinRange = m_ImpactSoundMinRange;
        m_PlanetImpactSoundMaxRange = m_ImpactSoundMaxRange;
    }
    return SCRIPT_OK;
}

// The last level a key reaches, so false from here means that no level knows it. The deviation is
// converted on reading: volley_deviation 2 is stored as about 0.0349 radians.
bool Payload::ParseField(const WeaponKeyReader& k)
{
    return k.Text("planet_impact_effect", m_PlanetImpactEffect) ||
           k.Text("planet_impact_sound", m_PlanetImpactSound) ||
           k.Float("planet_impact_sound_minrange", m_PlanetImpactSoundMinRange) ||
           k.Float("planet_impact_sound_maxrange", m_PlanetImpactSoundMaxRange) ||
           k.Text("impact_effect", m_ImpactEffect) || k.Text("impact_sound", m_ImpactSound) ||
           k.Float("impact_sound_minrange", m_ImpactSoundMinRange) ||
           k.Float("impact_sound_maxrange", m_ImpactSoundMaxRange) ||
           k.Text("expire_effect", m_ExpireEffect) || k.Text("expire_sound", m_ExpireSound) ||
           k.Float("expire_sound_minrange", m_ExpireSoundMinRange) ||
           k.Float("expire_sound_maxrange", m_ExpireSoundMaxRange) || k.Text("impact_decal", m_ImpactDecal) ||
           k.Float("impact_decal_width", m_ImpactDecalWidth) ||
           k.Float("impact_decal_height", m_ImpactDecalHeight) ||
           k.Float("impact_decal_depth", m_ImpactDecalDepth) || k.Float("emptime", m_EmpTime) ||
           k.Float("empradius", m_EmpRadius) || k.Bool("round_muzzle", m_RoundMuzzle) ||
           k.Pair("muzzle_size", m_MuzzleSize) || k.Degrees("volley_deviation", m_VolleyDeviation) ||
           k.Float("dam_pop", m_DamagePopulation) || k.Float("dam_infra", m_DamageInfrastructure) ||
           k.Float("dam_terra", m_DamageTerraforming);
}

// Leaving handled false with SCRIPT_OK tells Parse to skip the block. Kinds without an override,
// such as beams, therefore pass over every nested block.
int Payload::ParseSubBlock(const char*, ScriptReader&, bool& handled)
{
    handled = false;
    return SCRIPT_OK;
}

bool BeamPayload::ParseField(const WeaponKeyReader& k)
{
    // Keys are compared whole, so "dam" does not catch dam_pop, dam_infra or dam_terra, which go
    // on to Payload.
    return k.Text("effect", m_Effect) || k.Float("dam", m_Damage) || k.Float("force", m_Force) ||
           k.Bool("grapple", m_Grapple) || Payload::ParseField(k);
}

bool ChainLightningPayload::ParseField(const WeaponKeyReader& k)
{
    return k.Text("effect", m_Effect) || k.Float("dam", m_Damage) || k.Int("branches", m_Branches) ||
           Payload::ParseField(k);
}

float BoltPayload::GetDeviationAt(float distanceSquared) const
{
    // The value goes to FindBand still squared, so no square root is taken here; a target 300 away
    // must be passed as 90000.
    return m_Ranges.FindBand(distanceSquared).m_Deviation;
}

bool BoltPayload::ParseField(const WeaponKeyReader& k)
{
    return k.Text("effect", m_Effect) || k.Float("ricochet_mod", m_RicochetModifier) ||
           k.Float("mass", m_Mass) || k.Float("beam_origin", m_BeamOrigin) ||
           k.Float("beam_length", m_BeamLength) || k.Text("ricochet_effect", m_RicochetEffect) ||
           k.Text("ricochet_sound", m_RicochetSound) ||
           k.Float("ricochet_sound_minrange", m_RicochetSoundMinRange) ||
           k.Float("ricochet_sound_maxrange", m_RicochetSoundMaxRange) ||
           k.Float("impact_backoff", m_ImpactBackoff) || k.Int("burster_shot_count", m_BursterShotCount) ||
           k.Float("gravforce", m_GravForce) || k.Float("gravradius", m_GravRadius) ||
           k.Float("gravtime", m_GravTime) || k.Float("dam_radius", m_DamageRadius) ||
           k.Text("area_impact_effect", m_AreaImpactEffect) ||
           k.Bool("warhead_dam_scale", m_WarheadDamageScale) || Payload::ParseField(k);
}

int BoltPayload::ParseSubBlock(const char* name, ScriptReader& reader, bool& handled)
{
    // The base class is not asked about other names, which loses nothing because Payload reads no
    // sub-blocks.
    handled = strcasecmp(name, "rangetable") == 0;
    return handled ? m_Ranges.Parse(reader) : SCRIPT_OK;
}

// "dam" is not read at this level: mines and missiles take it themselves, and in a torpedo block
// it is ignored.
bool GuidedPayload::ParseField(const WeaponKeyReader& k)
{
    return k.Bool("disruptor", m_Disruptor) || k.Bool("tracking", m_Tracking) ||
           k.Float("dumbfire_period", m_DumbfirePeriod) || k.Float("ttl", m_TimeToLive) ||
           k.Float("health", m_Health) || k.Float("mass", m_Mass) || k.Float("beam_origin", m_BeamOrigin) ||
           k.Float("beam_length", m_BeamLength) || k.Float("dam_radius", m_DamageRadius) ||
           k.Bool("sticky_impact", m_StickyImpact) || k.Text("area_impact_effect", m_AreaImpactEffect) ||
           k.Text("thrust_sound", m_ThrustSound) || k.Float("thrust_sound_minrange", m_ThrustSoundMinRange) ||
           k.Float("thrust_sound_maxrange", m_ThrustSoundMaxRange) || k.Float("dot_rate", m_DotRate) ||
           k.Float("dot_radius", m_DotRadius) || k.Float("dot_time", m_DotTime) ||
           k.Pair("trigger_range", m_TriggerRange) || Payload::ParseField(k);
}

int GuidedPayload::ParseSubBlock(const char* name, ScriptReader& reader, bool& handled)
{
    // Mines and missiles do not override this method, so their force limits are read here, and a
    // rangetable in their blocks is skipped.
    handled = strcasecmp(name, "netforcelimits") == 0;
    return handled ? m_ForceLimits.Parse(reader) : SCRIPT_OK;
}

bool MinePayload::ParseField(const WeaponKeyReader& k)
{
    return k.Text("model", m_Model) || k.Float("coll_lookahead", m_CollisionLookahead) ||
           k.Float("affect_radius", m_AffectRadius) || k.Float("dam", m_Damage) || k.Bool("leap", m_Leap) ||
           k.Text("trigger_effect", m_TriggerEffect) || k.Text("trigger_sound", m_TriggerSound) ||
           k.Float("trigger_sound_minrange", m_TriggerSoundMinRange) ||
           k.Bool("warhead_dam_scale", m_WarheadDamageScale) || k.Bool("cloaking", m_Cloaking) ||
           GuidedPayload::ParseField(k);
}

bool MissilePayload::ParseField(const WeaponKeyReader& k)
{
    return k.Text("model", m_Model) || k.Text("thrust_effect", m_ThrustEffect) ||
           k.Text("thrust_node", m_ThrustNode) || k.Float("dam", m_Damage) ||
           k.Bool("warhead_dam_scale", m_WarheadDamageScale) || k.Float("retarget_delay", m_RetargetDelay) ||
           GuidedPayload::ParseField(k);
}

bool TorpedoPayload::ParseField(const WeaponKeyReader& k)
{
    return k.Bool("plasma", m_Plasma) || k.Text("effect", m_Effect) ||
           k.Float("retarget_delay", m_RetargetDelay) || GuidedPayload::ParseField(k);
}

int TorpedoPayload::ParseSubBlock(const char* name, ScriptReader& reader, bool& handled)
{
    if (strcasecmp(name, "rangetable") == 0) {
        handled = true;
        return m_Ranges.Parse(reader);
    }
    // Without this call a torpedo's netforcelimits block would be skipped as unknown. The range
    // table does not change GetDeviationAt, which torpedoes inherit from GuidedPayload and which
    // returns 0.
    return GuidedPayload::ParseSubBlock(name, reader, handled);
}

bool RiderPayload::ParseField(const WeaponKeyReader& k)
{
    // The strafe duration and the four rates go through Clamped, so dam_pop_rate -2 is stored as
    // 0; dam and dam_radius are plain floats and keep their sign.
    return k.Text("section_file", m_SectionFile) || k.Text("entity_type", m_EntityType) ||
           k.Text("prefire_effect", m_PrefireEffect) || k.Text("prefire_sound", m_PrefireSound) ||
           k.Float("prefire_sound_minrange", m_PrefireSoundMinRange) ||
           k.Float("prefire_sound_maxrange", m_PrefireSoundMaxRange) ||
           k.Text("detach_effect", m_DetachEffect) || k.Text("detach_sound", m_DetachSound) ||
           k.Float("detach_sound_minrange", m_DetachSoundMinRange) ||
           k.Float("detach_sound_maxrange", m_DetachSoundMaxRange) ||
           k.Text("boarding_effect", m_BoardingEffect) || k.Text("attach_effect", m_AttachEffect) ||
           k.Text("attach_sound", m_AttachSound) || k.Float("attach_sound_minrange", m_AttachSoundMinRange) ||
           k.Float("attach_sound_maxrange", m_AttachSoundMaxRange) || k.Float("dam", m_Damage) ||
           k.Float("dam_radius", m_DamageRadius) || k.Text("area_impact_effect", m_AreaImpactEffect) ||
           k.Clamped("strafe_duration", m_StrafeDuration) ||
           k.Clamped("capture_pop_rate", m_CapturePopulationRate) ||
           k.Clamped("dam_pop_rate", m_DamagePopulationRate) ||
           k.Clamped("dam_infra_rate", m_DamageInfrastructureRate) ||
           k.Clamped("dam_terra_rate", m_DamageTerraformingRate) || Payload::ParseField(k);
}

bool SiegePayload::ParseField(const WeaponKeyReader& k)
{
    // rotspeed is written in degrees and stored in radians: 90 becomes about 1.571.
    return k.Text("model", m_Model) || k.Float("visdist", m_VisibleDistance) ||
           k.Text("coll_effect", m_CollisionEffect) || k.Text("coll_sound", m_CollisionSound) ||
           k.Float("mass", m_Mass) || k.Float("health", m_Health) || k.Degrees("rotspeed", m_RotationSpeed) ||
           Payload::ParseField(k);
}

bool GrapplePayload::ParseField(const WeaponKeyReader& k)
{
    return k.Float("break_force", m_BreakForce) || k.Text("break_sound", m_BreakSound) ||
           k.Float("break_sound_minrange", m_BreakSoundMinRange) ||
           k.Float("break_sound_maxrange", m_BreakSoundMaxRange) || k.Float("dam", m_Damage) ||
           k.Text("hook_effect", m_HookEffect) || k.Text("chain_fx", m_ChainEffect) ||
           k.Text("chain_tex", m_ChainTexture) || k.Float("chain_visdist", m_ChainVisibleDistance) ||
           Payload::ParseField(k);
}

bool NodeCannonPayload::ParseField(const WeaponKeyReader& k)
{
    return k.Text("beam_effect", m_BeamEffect) || k.Float("impact_radius", m_ImpactRadius) ||
           k.Float("impact_duration", m_ImpactDuration) || Payload::ParseField(k);
}

int32_t PayloadKindFromKey(const char* key)
{
    // The loop relies on the real kinds being numbered from 0 without gaps and PAYLOAD_NONE coming
    // right after them. A kind's key is its PayloadKindName, so renaming a kind there changes what
    // weapon files must say.
    if (key)
        for (int32_t kind = 0; kind < PAYLOAD_NONE; ++kind)
            if (strcasecmp(PayloadKindName(kind), key) == 0)
                return kind;
    return PAYLOAD_NONE;
}

std::unique_ptr<Payload> PayloadCreateFromKey(const char* key)
{
    // A kind that has a name but no case here would also end in the default branch, be reported as
    // a bad key and become a bolt. The result is never null, so callers need no check, but its
    // GetKind can differ from what the key asked for.
    switch (PayloadKindFromKey(key)) {
    case PAYLOAD_BEAM:
        return std::make_unique<BeamPayload>();
    case PAYLOAD_CHAINLIGHTNING:
        return std::make_unique<ChainLightningPayload>();
    case PAYLOAD_BOLT:
        return std::make_unique<BoltPayload>();
    case PAYLOAD_MINE:
        return std::make_unique<MinePayload>();
    case PAYLOAD_MISSILE:
        return std::make_unique<MissilePayload>();
    case PAYLOAD_TORPEDO:
        return std::make_unique<TorpedoPayload>();
    case PAYLOAD_RIDER:
        return std::make_unique<RiderPayload>();
    case PAYLOAD_SIEGE:
        return std::make_unique<SiegePayload>();
    case PAYLOAD_GRAPPLE:
        return std::make_unique<GrapplePayload>();
    case PAYLOAD_WRAITH:
        return std::make_unique<WraithPayload>();
    case PAYLOAD_NODECANNON:
        return std::make_unique<NodeCannonPayload>();
    default:
        LogWarning("PayloadCreateFromKey: bad payload key: %s\n", key ? key : "");
        return std::make_unique<BoltPayload>();
    }
}

bool RollImpactDecal()
{
    // The seed lives only for this call, so nothing carries over from one roll to the next.
    uint32_t seed = RandomSeedFromTime();
    return RandomFloat(seed) <= s_ImpactDecalProbability;
}

void RegisterWeaponPayloadLabels()
{
    // __FILE__ names the source file it is written in, so this call has to stay in the same file
    // as s_ImpactDecalProbabilityEntry; moved elsewhere, it would ask for another file's
    // constants.
    RegisterConstantsDeclaredIn(__FILE__);
}
