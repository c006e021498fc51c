/*
 * Parses short payload bodies from text and checks the fields they produce, then checks how a
 * range table picks and blends its bands. Most cases go through ParseAs, which creates a payload
 * from its key, feeds it a body and hands back the concrete type. A body starts after the
 * payload's opening brace and so has to end with the closing one. The range table is tested once
 * from parsed text and once with bands filled by hand, which keeps parsing and interpolation
 * apart.
 */
#include "game/defs/WeaponPayload.h"

#include "DefsTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr float kPayloadPi = 3.14159265358979f;

// The kind is a run-time key and T a compile-time type, so a pair that does not match shows up as
// a failed cast. The cast is tested before ownership moves: on a mismatch the base pointer still
// owns the object and frees it, and the caller gets null.
template <typename T>
std::unique_ptr<T> ParseAs(const char* kind, const std::string& body, int expectedStatus = 0)
{
    std::unique_ptr<Payload> payload = PayloadCreateFromKey(kind);
    ScriptReader reader;
    defstest::OpenText(reader, body);
    EXPECT_EQ(payload->Parse(reader), expectedStatus) << kind;
    T* typed = dynamic_cast<T*>(payload.get());
    EXPECT_NE(typed, nullptr) << kind;
    if (!typed)
        return nullptr;
    // Both pointers name the same object here. The base pointer has to let go first, or the object
    // would be deleted twice.
    payload.release();
    return std::unique_ptr<T>(typed);
}

TEST(WeaponPayload, CreateFromKeyMakesEveryKindAndFallsBackToBolt)
{
    // PAYLOAD_NONE ends the range: the kinds run from 0 up to it, and each name has to lead back
    // to its own number.
    for (int32_t kind = 0; kind < PAYLOAD_NONE; ++kind) {
        std::unique_ptr<Payload> payload = PayloadCreateFromKey(PayloadKindName(kind));
        ASSERT_NE(payload, nullptr);
        EXPECT_EQ(payload->GetKind(), kind);
        EXPECT_EQ(PayloadKindFromKey(PayloadKindName(kind)), kind);
    }
    EXPECT_EQ(PayloadCreateFromKey("ChainLightning")->GetKind(), PAYLOAD_CHAINLIGHTNING);
    qvtest::CaptureFd err(2);
    std::unique_ptr<Payload> fallback = PayloadCreateFromKey("plasmaball");
    EXPECT_EQ(fallback->GetKind(), PAYLOAD_BOLT);
    EXPECT_NE(dynamic_cast<BoltPayload*>(fallback.get()), nullptr);
    EXPECT_NE(err.Text().find("PayloadCreateFromKey: bad payload key: plasmaball\n"), std::string::npos);
}

TEST(WeaponPayload, PlanetImpactFollowsShipImpactUnlessAnyPlanetKeyIsGiven)
{
    auto plain = ParseAs<BoltPayload>("bolt", "impact_sound hit.wav\nimpact_sound_minrange 20\n}\n");
    EXPECT_EQ(plain->m_PlanetImpactSound, "hit.wav");
    EXPECT_FLOAT_EQ(plain->m_PlanetImpactSoundMinRange, 20.0f);

    // One planet key is enough to cut the link. Only the maximum range is given, yet the planet
    // sound stays empty and the minimum range stays at 1500 instead of following the ship's
    // values.
    auto own = ParseAs<BoltPayload>("bolt", "impact_sound hit.wav\nplanet_impact_sound_maxrange 500\n}\n");
    EXPECT_EQ(own->m_PlanetImpactSound, "");
    EXPECT_FLOAT_EQ(own->m_PlanetImpactSoundMinRange, 1500.0f);
    EXPECT_FLOAT_EQ(own->m_PlanetImpactSoundMaxRange, 500.0f);
}

TEST(WeaponPayload, DefaultsOfEachKind)
{
    auto bolt = ParseAs<BoltPayload>("bolt", "}\n");
    EXPECT_FALSE(bolt->m_WarheadDamageScale);
    EXPECT_EQ(bolt->m_RicochetEffect, "effects/ricochet.effect");
    EXPECT_FLOAT_EQ(bolt->m_RicochetModifier, -1.0f);
    EXPECT_EQ(bolt->m_ImpactDecal, "decals/WeaponHit.decal");
    auto mine = ParseAs<MinePayload>("mine", "}\n");
    EXPECT_TRUE(mine->m_WarheadDamageScale);
    EXPECT_TRUE(mine->m_StickyImpact);
    EXPECT_FLOAT_EQ(mine->m_TimeToLive, 20.0f);
    EXPECT_FLOAT_EQ(mine->m_ForceLimits.m_LinearErrorDynamics[0], 8.0f);
    auto missile = ParseAs<MissilePayload>("missile", "}\n");
    EXPECT_TRUE(missile->m_WarheadDamageScale);
    EXPECT_FLOAT_EQ(missile->m_Damage, 100.0f);
    auto grapple = ParseAs<GrapplePayload>("grapple", "}\n");
    EXPECT_FLOAT_EQ(grapple->m_BreakForce, 10000.0f);
    auto node = ParseAs<NodeCannonPayload>("nodecannon", "}\n");
    EXPECT_FLOAT_EQ(node->m_ImpactRadius, 300.0f);
}

TEST(WeaponPayload, KeysOfEveryLevelTakeEffect)
{
    // The single muzzle_size fills both components, and angles are given in degrees, so 90 becomes
    // pi/2 and a yaw torque of 180 becomes pi in z. The unknown mystery block has a dam key of its
    // own; if it were read as the missile's, the damage would be 1 and not 250.
    auto missile = ParseAs<MissilePayload>("missile", "dam 250\nmass 3\ntracking true\nwarhead_dam_scale 0\n"
                                                      "muzzle_size 2\nvolley_deviation 90\n"
                                                      "netforcelimits {\n speed 300\n torque_yaw 180\n}\n"
                                                      "mystery { dam 1 }\n"
                                                      "trigger_range \"10 20\"\n"
                                                      "}\n");
    EXPECT_FLOAT_EQ(missile->m_Damage, 250.0f);
    EXPECT_FLOAT_EQ(missile->m_Mass, 3.0f);
    EXPECT_TRUE(missile->m_Tracking);
    EXPECT_FALSE(missile->m_WarheadDamageScale);
    EXPECT_FLOAT_EQ(missile->m_MuzzleSize[0], 2.0f);
    EXPECT_FLOAT_EQ(missile->m_MuzzleSize[1], 2.0f);
    EXPECT_FLOAT_EQ(missile->m_VolleyDeviation, kPayloadPi / 2);
    EXPECT_FLOAT_EQ(missile->m_ForceLimits.m_MaxSpeed, 300.0f);
    EXPECT_FLOAT_EQ(missile->m_ForceLimits.m_Torques.z, kPayloadPi);
    EXPECT_FLOAT_EQ(missile->m_TriggerRange[0], 10.0f);
    EXPECT_FLOAT_EQ(missile->m_TriggerRange[1], 20.0f);

    // A negative duration is raised to 0, and a value that is not a number reads as 0.
    auto rider =
        ParseAs<RiderPayload>("rider", "strafe_duration -4\ncapture_pop_rate 0.5\ndam_terra_rate x\n}\n");
    EXPECT_EQ(rider->m_StrafeDuration, 0.0f);
    EXPECT_FLOAT_EQ(rider->m_CapturePopulationRate, 0.5f);
    EXPECT_EQ(rider->m_DamageTerraformingRate, 0.0f);

    auto siege = ParseAs<SiegePayload>("siege", "rotspeed 180\n}\n");
    EXPECT_FLOAT_EQ(siege->m_RotationSpeed, kPayloadPi);

    auto wraith = ParseAs<WraithPayload>("wraith", "emptime 4\ndam 99\n}\n");
    EXPECT_FLOAT_EQ(wraith->m_EmpTime, 4.0f);
}

TEST(WeaponPayload, UnfinishedBlocksReturnTheReaderStatus)
{
    // The text ends at a different depth in each body: after a key, inside the range table, inside
    // the force limits and before anything at all. An inner block that runs out must pass its
    // status up to the payload.
    for (const char* body : {"dam 10\n", "rangetable {\n eff_range 5\n", "netforcelimits {\n", ""}) {
        std::unique_ptr<Payload> payload = PayloadCreateFromKey("torpedo");
        ScriptReader reader;
        defstest::OpenText(reader, body);
        EXPECT_NE(payload->Parse(reader), 0) << body;
    }
}

TEST(RangeTable, TorpedoBandsSquaredRangesAndDeviation)
{
    // The range is also kept squared, 200 * 200 = 40000. The skip block has its own closing brace,
    // so the next one closes the table and the last one the payload.
    auto torpedo = ParseAs<TorpedoPayload>(
        "torpedo", "rangetable {\n eff_range 200\n eff_range_dev 90\n skip { x 1 }\n}\n}\n");
    EXPECT_FLOAT_EQ(torpedo->m_Ranges.m_Bands[RangeTable::EFFECTIVE].m_RangeSquared, 40000.0f);
    EXPECT_FLOAT_EQ(torpedo->m_Ranges.m_Bands[RangeTable::EFFECTIVE].m_Deviation, kPayloadPi / 2);

    auto bolt = ParseAs<BoltPayload>("bolt", "rangetable {\n pb_range 100\n pb_range_dev 1\n eff_range 300\n"
                                             " eff_range_dev 2\n max_range 600\n max_range_dev 3\n}\n}\n");
    const float rad = kPayloadPi / 180.0f;
    // The argument is a squared distance. A band ends just short of its range: 50 gives the first
    // band's 1 degree, but exactly 100 already gives the second band's 2. Past the last range the
    // maximum band still applies.
    EXPECT_FLOAT_EQ(bolt->GetDeviationAt(50.0f * 50.0f), 1.0f * rad);
    EXPECT_FLOAT_EQ(bolt->GetDeviationAt(100.0f * 100.0f), 2.0f * rad);
    EXPECT_FLOAT_EQ(bolt->GetDeviationAt(400.0f * 400.0f), 3.0f * rad);
    EXPECT_FLOAT_EQ(bolt->GetDeviationAt(700.0f * 700.0f), 3.0f * rad);
}

TEST(RangeTable, InterpolateBetweenBands)
{
    RangeTable table;
    const float ranges[] = {100.0f, 300.0f, 600.0f};
    const float damage[] = {10.0f, 6.0f, 3.0f};
    // Nothing is parsed here, so the squared ranges have to be filled in along with the plain
    // ones.
    for (int i = 0; i < 3; ++i) {
        table.m_Bands[i].m_Range = ranges[i];
        table.m_Bands[i].m_RangeSquared = ranges[i] * ranges[i];
        table.m_Bands[i].m_Damage = damage[i];
        table.m_Bands[i].m_Deviation = 0.01f * (i + 1);
    }
    struct Case {
        float distance;
        float damage;
        float deviation;
    };
    // The fraction t runs from the chosen band's range to the next one's and is negative short of
    // the band's own range. At 50, t = (50 - 100) / (300 - 100) = -0.25 and the damage is 10 + (6
    // - 10) * -0.25 = 11. At 200, t = (200 - 300) / (600 - 300) = -1/3 and the damage is 6 + (3 -
    // 6) * -1/3 = 7.
    const Case cases[] = {
        {50.0f, 11.0f, 0.0075f},           // point-blank band toward effective, t = -0.25
        {200.0f, 7.0f, 0.02f - 0.01f / 3}, // effective band toward maximum, t = -1/3
        {450.0f, 3.0f, 0.03f},             // maximum band has no successor
        {1000.0f, 3.0f, 0.03f},
    };
    for (const Case& c : cases) {
        RangeBand r = table.Interpolate(c.distance);
        EXPECT_FLOAT_EQ(r.m_Range, c.distance);
        // The result carries the distance asked for, but its squared range is left at 0.
        EXPECT_EQ(r.m_RangeSquared, 0.0f);
        EXPECT_NEAR(r.m_Damage, c.damage, 1e-4f) << c.distance;
        EXPECT_NEAR(r.m_Deviation, c.deviation, 1e-6f) << c.distance;
    }
    RangeTable flat; // all bands at 0: no division by zero
    RangeBand r = flat.Interpolate(10.0f);
    EXPECT_TRUE(std::isfinite(r.m_Damage));
}

} // namespace
