// The planet context, texture key and battle figures as they travel in
// messages, and the small planet helpers.
#include "TestSupport.h"
#include "engine/core/Log.h"
#include "engine/core/MathOps.h"
#include "engine/net/BitStream.h"
#include "engine/render/EffectParams.h"
#include "game/defs/PlanetClientContext.h"
#include "game/defs/PlanetHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// Writes a record into a bit stream and returns a reader over the bytes.
struct Wire {
    BitStream out;
    std::unique_ptr<BitStream> in;
    // Takes the size at the time of the call, so everything must be written first. Each call
    // replaces the reader, and a reference from an earlier call is then dead.
    BitStream& Reader()
    {
        in = std::make_unique<BitStream>(static_cast<const void*>(out.GetData()), out.GetSize());
        return *in;
    }
};

// Counts occurrences of the text, not whole lines, so a message printed twice shows up as 2 where
// a plain find would miss it.
int CountLines(const std::string& text, const std::string& part)
{
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

TEST(PlanetClientContextTest, RoundTripsAndReplacesBadClassesAndSpecies)
{
    PlanetClientContext context;
    context.m_ValueA = 1.5f;
    context.m_ValueB = -2.0f;
    context.m_ValueC = 7.25f;
    context.m_SuitType = 2;
    context.m_Species = 5;
    Wire wire;
    context.WriteToStream(wire.out);
    PlanetClientContext back;
    EXPECT_TRUE(back.ReadFromStream(wire.Reader()));
    EXPECT_EQ(back.m_ValueA, 1.5f);
    EXPECT_EQ(back.m_ValueB, -2.0f);
    EXPECT_EQ(back.m_ValueC, 7.25f);
    EXPECT_EQ(back.m_SuitType, 2);
    EXPECT_EQ(back.m_Species, 5);

    const unsigned verbosity = GetConsoleVerbosity();
    // The level is shared by the process, so it is saved first and restored after the cases.
    SetConsoleVerbosity(2);
    struct Case {
        int32_t suit, species, suitRead, speciesRead;
        const char* warning;
    };
    // A bad suit type becomes 3 and a bad species -1, each leaving the other field as sent.
    // Species 5, read back unchanged above, is still valid and 6 is the first one refused.
    const Case cases[] = {
        {7, 1, 3, 1, "PlanetClientContext::ReadFromStream: bad suit type 7\n"},
        {-1, 1, 3, 1, "PlanetClientContext::ReadFromStream: bad suit type -1\n"},
        {0, 6, 0, -1, "PlanetClientContext::ReadFromStream: bad species type 6\n"},
    };
    for (const Case& c : cases) {
        PlanetClientContext bad = context;
        bad.m_SuitType = c.suit;
        bad.m_Species = c.species;
        Wire w;
        bad.Save(w.out);
        PlanetClientContext read;
        qvtest::CaptureFd capture(2);
        read.Load(w.Reader());
        std::string log = capture.Text();
        capture.Restore();
        EXPECT_EQ(read.m_SuitType, c.suitRead);
        EXPECT_EQ(read.m_Species, c.speciesRead);
        // Counting all warnings as well as the expected one shows that the good field next to the
        // bad one raises none.
        EXPECT_EQ(CountLines(log, "Warning:"), 1) << log;
        EXPECT_EQ(CountLines(log, c.warning), 1) << log;
    }
    SetConsoleVerbosity(verbosity);

    // A record cut short changes nothing.
    Wire shortWire;
    // Only the first value is sent. Had the read stored fields as they arrived, m_ValueA would be
    // 9 afterwards, so the record must be complete before anything is taken over.
    shortWire.out.WriteFloat(nullptr, 9.0f);
    PlanetClientContext kept = context;
    qvtest::CaptureFd quiet(2);
    EXPECT_FALSE(kept.ReadFromStream(shortWire.Reader()));
    EXPECT_EQ(kept.m_ValueA, 1.5f);
}

TEST(PlanetRecordsTest, TextureKeysAndBattleFigures)
{
    PlanetTextureKey key(4, -2, 9);
    Wire wire;
    key.Save(wire.out);
    PlanetTextureKey back;
    back.Load(wire.Reader());
    EXPECT_TRUE(back == key);
    // Keys compare value by value from the front: the first values tie, 2 < 3 decides, and the
    // last pair, 3 against 0, isn't looked at.
    EXPECT_TRUE(PlanetTextureKey(1, 2, 3) < PlanetTextureKey(1, 3, 0));
    // A key cut short takes the values it holds and keeps the rest.
    for (int32_t held = 0; held < 3; ++held) {
        SCOPED_TRACE(held);
        Wire cut;
        for (int32_t i = 0; i < held; ++i)
            cut.out.WriteInt(nullptr, 40 + i);
        PlanetTextureKey kept(1, 2, 3);
        qvtest::CaptureFd quiet(2);
        BitStream& reader = cut.Reader();
        kept.Load(reader);
        EXPECT_TRUE(reader.HasFailed());
        const int32_t before[3] = {1, 2, 3};
        // Unlike the planet context, a short key is stored as it arrives: with two values held,
        // {1, 2, 3} becomes {40, 41, 3}. Callers must check the stream before relying on the key.
        for (int32_t i = 0; i < 3; ++i)
            EXPECT_EQ(kept.m_Values[i], i < held ? 40 + i : before[i]) << i;
    }

    PlanetTextureKey run[3];
    FillPlanetTextureKeys(run, 3, key);
    for (const PlanetTextureKey& k : run)
        EXPECT_TRUE(k == key);

    // One value above the range, one below and one inside it: after the trip 25 is 20, -3 is 0 and
    // 12.5 is unchanged.
    for (float suitability : {25.0f, -3.0f, 12.5f}) {
        CombatPlanetFigures figures;
        figures.m_Population = 2.5e6f;
        figures.m_Infrastructure = 1234.0f;
        figures.m_Suitability = suitability;
        figures.m_Resources = 4000;
        Wire w;
        figures.Save(w.out);
        CombatPlanetFigures read;
        read.Load(w.Reader());
        EXPECT_EQ(read.m_Population, 2.5e6f);
        EXPECT_EQ(read.m_Infrastructure, 1234.0f);
        EXPECT_EQ(read.m_Suitability, std::clamp(suitability, 0.0f, 20.0f));
        EXPECT_EQ(read.m_Resources, 4000);
    }
}

TEST(PlanetHelpersTest, PopulationLevelsKindsBitsAndTheVisibleCircle)
{
    struct Level {
        double population;
        int32_t level;
    };
    // Each limit is tried at its exact value and one below, because reaching 100,000, 5,000,000 or
    // 100,000,000 already counts as the higher level.
    for (const Level& c : {Level{99999, 0}, Level{100000, 1}, Level{4999999, 1}, Level{5000000, 2},
                           Level{99999999, 2}, Level{100000000, 3}})
        EXPECT_EQ(PopulationLevel(c.population), c.level) << c.population;
    EXPECT_EQ(PlanetKindIndex(1), 2);
    EXPECT_EQ(PlanetKindIndex(2), 3);
    EXPECT_EQ(PlanetKindIndex(3), 4);
    // Kinds 1 to 3 move up by one, and values outside them fall back to 1.
    EXPECT_EQ(PlanetKindIndex(0), 1);
    EXPECT_EQ(PlanetKindIndex(9), 1);
    EXPECT_TRUE(IsBitSet(0x8, 3));
    EXPECT_FALSE(IsBitSet(0x8, 2));
    // Shifting a 32-bit value by 32 or by a negative amount is undefined in C++, so such indices
    // must be turned away before the shift.
    EXPECT_FALSE(IsBitSet(0xFFFFFFFFu, 32));
    EXPECT_FALSE(IsBitSet(0xFFFFFFFFu, -1));

    Vec3 centre;
    // The eye is at the origin and the sphere, of radius 6, is 10 away. The circle where sight
    // lines touch it lies 6 * 6 / 10 = 3.6 before the sphere's centre, so at x = 6.4, with radius
    // 6 * sqrt(1 - 0.36) = 4.8.
    float radius = SphereVisibleCircle(Vec3(0, 0, 0), Vec3(10, 0, 0), 6.0f, centre);
    EXPECT_FLOAT_EQ(radius, 4.8f);
    EXPECT_FLOAT_EQ(centre.x, 6.4f);
    EXPECT_FLOAT_EQ(centre.y, 0.0f);
    // From inside the sphere there is no circle to see.
    radius = SphereVisibleCircle(Vec3(1, 0, 0), Vec3(0, 0, 0), 6.0f, centre);
    EXPECT_EQ(radius, 0.0f);
    // The centre still held 6.4 from the call above, so this shows it is written even when there
    // is no circle.
    EXPECT_EQ(centre.x, 0.0f);
}

TEST(PlanetHelpersTest, PlanetMatricesAreTheWorldItsInverseAndTheirTransposes)
{
    EffectParams params;
    params.Resize(4);
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(params.AddParam(i, nullptr, "M", EP_MATRIX4, true));
    Mat4 world;
    Mat4RotateEuler(world, 0.3f, 0.2f, -0.4f);
    Mat4ScaleRotation(world, 2.0f);
    // Scale and translation matter here: for a pure rotation the inverse equals the transpose, and
    // mixing up the two would go unnoticed.
    world(3, 0) = 5.0f;
    world(3, 1) = -1.0f;
    world(3, 2) = 3.0f;
    // Fills slots 0 to 3 with the world, its transpose, its inverse and the inverse's transpose.
    // The four matrix parameters must have been added before this call.
    SetPlanetMatrices(params, world);
    auto at = [&](int index, int row, int col) {
        return reinterpret_cast<const float*>(params.GetValueBytes(index))[row * 4 + col];
    };
    const Mat4* inverse = reinterpret_cast<const Mat4*>(params.GetValueBytes(2));
    Mat4 product;
    Mat4Multiply(product, *inverse, world);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            EXPECT_EQ(at(0, r, c), world(r, c));
            EXPECT_EQ(at(1, r, c), world(c, r));
            EXPECT_EQ(at(3, r, c), at(2, c, r));
            // The inverse is checked by multiplying back to the identity, with a tolerance for
            // rounding. The other slots are mere copies or transposes and must match exactly.
            EXPECT_NEAR(product(r, c), r == c ? 1.0f : 0.0f, 1e-5f) << r << "," << c;
        }
}

} // namespace
