// Parameter blocks without an effect: custom entries and their indexes,
// copies, texture entries and their order, and the light entries.
#include "engine/render/EffectParams.h"
#include "engine/core/LightSet.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Checks parameter blocks held in memory, with no effect bound to them. A block is set up in a
// fixed order: Resize fixes the base entries, BeginCustomParams appends the custom ones, AddParam
// describes an entry, and then values or texture names are written to it. The tests read the
// result back through entry pointers, flags and raw value bytes. The provider class here supplies
// just a count, and the light test compares a hand-built short block with a complete SceneParams.
class TwoCustomParams : public ICustomParamProvider {
public:
    int GetCustomParamCount() const override { return 2; }
};

TEST(EffectParamsBlockTest, CustomEntriesFollowTheBase)
{
    EffectParams params;
    params.Resize(3);
    // Three base entries take slots 0 to 2, so the two custom ones take 3 and 4. Index 1000 + n
    // means slot base count + n: 1001 is 3 + 1 = 4, which is why both lookups below must give the
    // same entry.
    params.BeginCustomParams(TwoCustomParams());
    EXPECT_EQ(params.GetCount(), 5);
    EXPECT_EQ(params.GetBaseCount(), 3);
    EXPECT_EQ(params.GetFlags(), EffectParams::FLAG_CUSTOM);
    ASSERT_TRUE(params.AddParam(1001, "cloak", nullptr, EP_FLOAT, true));
    EXPECT_EQ(params.GetEntry(1001), params.GetEntry(4));
    EXPECT_EQ(params.GetEntry(4)->m_Name, "cloak");
    const float half = 0.5f;
    EXPECT_TRUE(params.SetValue(1001, &half));
    // 1002 maps to 3 + 2 = 5, equal to the count and so one past the last slot.
    EXPECT_FALSE(params.SetValue(1002, &half)) << "past the custom entries";
    EXPECT_FALSE(params.SetRaw(1002, &half));
    EXPECT_EQ(params.GetEntry(-1), nullptr);

    // Texture entries: 4 bytes each; the smallest index is the first texture.
    EXPECT_FALSE(params.AddParamSized(0, "Big", nullptr, 8, EP_TEXTURE, false));
    // The refused 8-byte texture must leave no trace, so there is still no first texture.
    EXPECT_EQ(params.GetFirstTextureIndex(), -1);
    EXPECT_TRUE(params.AddParam(1000, "Glow", nullptr, EP_TEXTURE, false));
    // Added after "Glow", which sits in slot 3, yet it becomes the first texture because slot 2 is
    // lower. The order of the AddParam calls does not matter.
    EXPECT_TRUE(params.AddParam(2, "Diffuse", nullptr, EP_TEXTURE, false));
    EXPECT_EQ(params.GetFirstTextureIndex(), 2);
    EXPECT_TRUE(params.SetTexture(2, nullptr));
    EXPECT_FALSE(params.SetTextureName(7, 12)) << "no entry 7: nothing written";
    EXPECT_FALSE(params.AddParamSized(0, "Negative", nullptr, -4, EP_FLOAT, true));
}

TEST(EffectParamsBlockTest, ACopyHasTheValuesAndFlagsButNoHandles)
{
    EffectParams source;
    source.Resize(2);
    source.AddParam(0, "Diffuse", nullptr, EP_VECTOR4, true);
    source.AddParam(1, nullptr, "WORLD", EP_MATRIX4, true);
    // This overload takes the count directly. With two base entries, index 1000 is slot 2.
    source.BeginCustomParams(1);
    source.AddParam(1000, "Map", nullptr, EP_TEXTURE, false);
    source.SetTextureName(1000, 42);
    const float colour[4] = {0.1f, 0.2f, 0.3f, 0.4f};
    source.SetValue(0, colour);
    // The current flags are ORed in so that FLAG_CUSTOM, set by BeginCustomParams, stays on. The
    // extra 0x2 is there to show that CopyFrom filters the flags.
    source.SetFlags(uint8_t(source.GetFlags() | EffectParams::FLAG_TRANSLUCENT |
                            EffectParams::FLAG_STANDARD_MATERIAL | 0x2));
    source.GetEntry(0)->m_Handle = 7; // as if bound

    EffectParams copy;
    // The target starts larger than the source, so the copy has to shrink it from 9 entries to 3.
    copy.Resize(9);
    copy.CopyFrom(source);
    ASSERT_EQ(copy.GetCount(), 3);
    EXPECT_EQ(copy.GetBaseCount(), 2);
    EXPECT_EQ(copy.GetFlags(), EffectParams::FLAG_TRANSLUCENT | EffectParams::FLAG_STANDARD_MATERIAL |
                                   EffectParams::FLAG_CUSTOM)
        << "bit 1 is not taken";
    EXPECT_EQ(copy.GetEntry(0)->m_Name, "Diffuse");
    EXPECT_EQ(copy.GetEntry(1)->m_Semantic, "WORLD");
    // A 4x4 matrix of 4-byte floats: 16 * 4 = 64.
    EXPECT_EQ(copy.GetEntry(1)->m_Size, 64);
    EXPECT_FALSE(copy.GetEntry(1000)->m_bIsValue);
    EXPECT_EQ(memcmp(copy.GetValueBytes(0), colour, sizeof(colour)), 0);
    EXPECT_EQ(copy.GetFirstTexture(), 42u);
    // Entry 0 of the source has handle 7, so a plain member-by-member copy would fail here.
    for (int i = 0; i < copy.GetCount(); ++i)
        EXPECT_EQ(copy.GetEntry(i)->m_Handle, 0) << i;
}

TEST(EffectParamsBlockTest, BatchesSortByTheirFirstTextureUnsigned)
{
    // Slot 0 holds a vector in every block, so the comparison has to look for the texture in slot
    // 1 and can't just take the first entry.
    auto block = [](bool hasTexture, uint32_t name) {
        EffectParams params;
        params.Resize(2);
        params.AddParam(0, "Colour", nullptr, EP_VECTOR4, true);
        if (hasTexture) {
            params.AddParam(1, "Map", nullptr, EP_TEXTURE, false);
            params.SetTextureName(1, name);
        }
        return params;
    };
    // The 0x80000000 rows fail if names are compared as signed numbers, since that name would then
    // be negative and sort before 1. A block without a texture sorts before one with a texture,
    // and equal blocks are not less in either direction, as a sort predicate requires.
    struct Case {
        EffectParams a, b;
        bool less;
    } cases[] = {
        {block(true, 1), block(true, 0x80000000u), true}, {block(true, 0x80000000u), block(true, 1), false},
        {block(true, 5), block(true, 5), false},          {block(false, 0), block(true, 5), true},
        {block(true, 1), block(false, 0), false},         {block(false, 0), block(false, 0), false},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(EffectParams::LessByFirstTexture(cases[i].a, cases[i].b), cases[i].less) << i;
}

TEST(EffectParamsBlockTest, LightsOfAShortBlockAndTheDefaultSet)
{
    const LightSet& lights = *GetDefaultLightSet();
    EXPECT_EQ(lights.m_NumLights, 0);
    EXPECT_EQ(lights.m_UseSpecular, 0);

    SceneParams full;
    EffectParams partial;
    partial.Resize(10);
    // Kinds are taken from the full block so that each of the ten entries gets the same size as
    // its counterpart.
    for (int i = 0; i < 10; ++i)
        partial.AddParam(i, nullptr, nullptr, full.GetEntry(i)->m_Kind, true);
    EXPECT_FALSE(partial.SetLights(lights)) << "entries 10, 16 and 17 are missing";
    EXPECT_TRUE(full.SetLights(lights));
    // SetLights returned false for the short block, yet entries 4 to 9 must hold the same bytes as
    // in the full one: a missing entry does not stop the others from being written.
    for (int i = 4; i <= 9; ++i) {
        ASSERT_EQ(partial.GetEntry(i)->m_Size, full.GetEntry(i)->m_Size) << i;
        EXPECT_EQ(memcmp(partial.GetValueBytes(i), full.GetValueBytes(i), size_t(full.GetEntry(i)->m_Size)),
                  0)
            << i;
    }
    const float* ambient = reinterpret_cast<const float*>(partial.GetValueBytes(SceneParams::LIGHT_AMBIENT));
    EXPECT_FLOAT_EQ(ambient[0], 0.1f);
    EXPECT_FLOAT_EQ(ambient[3], 1.0f);
    const float* diffuse2 =
        reinterpret_cast<const float*>(partial.GetValueBytes(SceneParams::LIGHT2_DIFFUSE));
    EXPECT_FLOAT_EQ(diffuse2[0], 0.7f);
    // Light 1 shines along the forward axis turned by a yaw of 90 radians.
    const Vec3 dir = LightDirection(90.0f, 0.0f);
    const float* light1 = reinterpret_cast<const float*>(partial.GetValueBytes(SceneParams::LIGHT1_DIR));
    EXPECT_FLOAT_EQ(light1[0], dir.x);
    EXPECT_FLOAT_EQ(light1[1], dir.y);
    EXPECT_FLOAT_EQ(light1[2], dir.z);
}

} // namespace
