// The sky behind a scene: seeded star points with glows, the local star and its
// lens flare, and sky models, generated and drawn offscreen with the game's own
// effects and images from data/.
#include "engine/core/CameraGeometry.h"
#include "engine/core/FileSystem.h"
#include "engine/core/MathOps.h"
#include "engine/fx/CombatStarPainter.h"
#include "engine/fx/StarColorTable.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawDevice.h"
#include "engine/render/EffectLibrary.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshData.h"
#include "engine/render/ShaderEffect.h"
#include "engine/render/Texture.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

#include "BackBuffer.h"
#include "FlatEffect.h"
#include "HiddenWindow.h"
#include "TestSupport.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// The back buffer is square with its centre at pixel 64. The fixed pixel limits in the tests
// below, such as 40, 60 and 70, assume this size.
constexpr int kSize = 128;

// The seed whose next step gives the state wanted.
uint32_t SeedBefore(uint32_t state)
{
    // The square of an odd number is 1 modulo 8, so the multiplier is its own inverse in the
    // lowest 3 bits. Each turn doubles the correct bits: 6, 12, 24, then 48, which covers all 32.
    // Unsigned wraparound does the modulo.
    uint32_t inverse = 1664525u; // Newton's iteration for the inverse modulo 2^32
    for (int i = 0; i < 5; ++i)
        inverse *= 2u - 1664525u * inverse;
    // Undoes seed x 1664525 + 1013904223: the addend comes off first, then the multiplier is
    // divided out.
    return (state - 1013904223u) * inverse;
}

// Counts the occlusion queries and answers with a fixed verdict.
class FakeOcclusion : public IFlareOcclusion {
public:
    bool IsRayBlocked(const Vec3&, const Vec3&, float, uint32_t) const override
    {
        // The count tells a test whether a ray was cast at all, which the verdict alone cannot
        // show. It is mutable because the query is const.
        ++m_Calls;
        return m_bBlocked;
    }
    bool m_bBlocked = false;
    mutable int m_Calls = 0;
};

class StarPainterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Window = qvtest::CreateHiddenWindow("star painter test", kSize, kSize);
        ASSERT_NE(m_Window, nullptr);
        m_Device = DrawDevice::Create(m_Window.get(), kSize, kSize, 0, 0, true, true);
        ASSERT_NE(m_Device, nullptr);
        // Drops mounts left from elsewhere before the test's folder and the data tree are mounted.
        // This comes before the texture, effect and mesh systems start, and those in turn need the
        // device made above.
        FileSystem::Shutdown();
        FileSystem::Initialise({m_Dir.Path().string(), std::string(QV_SOURCE_DIR) + "/data"});
        ASSERT_TRUE(InitTextureSystem(m_Device));
        ASSERT_TRUE(InitEffectLibrary(m_Device));
        ASSERT_TRUE(InitMeshSystem(m_Device));
        // At the origin, looking along +y.
        m_Camera.SetProjection(1.2793264f, 1.0f, 1.0f, 1000.0f);
        // Tests that move the camera repeat this pair in the same order before they draw or
        // project.
        m_Camera.UpdateWorld();
        m_Camera.UpdateView();
    }
    void TearDown() override
    {
        // The painter goes first because it holds effects, textures and buffers of the systems
        // shut down next; device and window follow, in the reverse order of SetUp. Googletest also
        // calls TearDown after a failed assertion in SetUp, when some of these were never created.
        m_Painter.reset();
        ShutdownMeshSystem();
        ShutdownEffectLibrary();
        ShutdownTextureSystem();
        SafeRelease(m_Device);
        m_Window.reset();
        FileSystem::Shutdown();
    }

    CombatStarPainter& Painter()
    {
        // Created on first use and not as a plain member, because the fixture's members are built
        // before SetUp has made the device and started the systems.
        if (!m_Painter)
            m_Painter = std::make_unique<CombatStarPainter>();
        return *m_Painter;
    }

    // Clears to the colour, runs draw inside the scene and keeps the image.
    template <typename Draw> void Frame(const float* clear, const Draw& draw)
    {
        // A fatal assertion leaves only this function. The test that called it runs on and would
        // then look at the image of an earlier frame, if there was one.
        ASSERT_TRUE(m_Device->BeginScene());
        m_Device->Clear(clear, CLEAR_TARGET | CLEAR_ZBUFFER);
        draw();
        m_Device->EndScene();
        // Read after the scene has ended, so that everything draw submitted is in the image. With
        // a null clear colour the tests expect untouched pixels to be black.
        m_Image = qvtest::ReadBackBuffer(m_Device);
        ASSERT_EQ(m_Image.m_Argb.size(), size_t(kSize * kSize));
    }
    // 0xRRGGBB of a pixel from the top left.
    uint32_t Pixel(int x, int y) const { return m_Image.Rgb(x, y); }
    int Brightness(int x, int y) const
    {
        const uint32_t p = Pixel(x, y);
        // The sum of the three channels, 0 to 765, which is why the limits in the tests are
        // written as 3 x a channel value.
        return int(((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF));
    }
    // Where a world point shows in the window.
    Vec3 ScreenOf(const Vec3& point) const
    {
        Viewport viewport;
        m_Device->GetViewport(&viewport);
        Vec3 out;
        // Uses the camera as it stands now, so a moved camera must be updated before the call. The
        // result is in pixels from the top left, with y growing downwards.
        m_Camera.Project(viewport, &out, &point, 1);
        return out;
    }

    qvtest::ScopedTempDir m_Dir;
    std::unique_ptr<platform::Window> m_Window;
    DrawDevice* m_Device = nullptr;
    Camera m_Camera;
    std::unique_ptr<CombatStarPainter> m_Painter;
    qvtest::BackBufferPixels m_Image;
};

TEST(StarColorTest, TheMagnitudeOfTheNewStatePicksTheColour)
{
    // The states cover both signs of one magnitude, a small value, and the most negative 32-bit
    // integer.
    for (uint32_t state : {8u, uint32_t(-8), 1u, 0x80000000u}) {
        uint32_t seed = SeedBefore(state);
        const uint32_t colour = StarColor(seed);
        EXPECT_EQ(seed, state);
        const int32_t s = int32_t(state);
        // Negated as unsigned because the magnitude of 0x80000000 does not fit a signed 32-bit
        // integer; it comes out as 2147483648, and the remainder by 7 is 2. Taking the remainder
        // of -8 as a plain unsigned number would give 3 and not the 1 that 8 gives.
        const uint32_t magnitude = s < 0 ? 0u - uint32_t(s) : uint32_t(s);
        EXPECT_EQ(colour, PackColour(StarColorTable[magnitude % 7])) << state;
    }
    uint32_t eight = SeedBefore(8), minusEight = SeedBefore(uint32_t(-8));
    // 8 % 7 is 1 for both signs, so the two seeds must end in the same colour.
    EXPECT_EQ(StarColor(eight), 0xFFAABFFFu) << "index 1";
    EXPECT_EQ(StarColor(minusEight), 0xFFAABFFFu) << "index 1";
}

TEST(StarDirectionTest, AttractorsPushPointsAwayFromThemselves)
{
    const SkyAngles ahead{0.0f, 0.0f};
    Vec3 forward;
    AnglesToAxes(&forward, nullptr, nullptr, 0.0f, 0.0f, 0.0f);
    // On the attractor: no push at all.
    const Vec3 same = PushFromAttractors(forward, &ahead, 1);
    EXPECT_NEAR(same.x, forward.x, 1e-6f);
    EXPECT_NEAR(same.y, forward.y, 1e-6f);
    EXPECT_NEAR(same.z, forward.z, 1e-6f);
    // At right angles: v + 0.3 (v - s) before normalising, away from the attractor.
    Vec3 right;
    AnglesToAxes(nullptr, &right, nullptr, 0.0f, 0.0f, 0.0f);
    const Vec3 pushed = PushFromAttractors(right, &ahead, 1);
    Vec3 expected(1.3f * right.x - 0.3f * forward.x, 1.3f * right.y - 0.3f * forward.y,
                  1.3f * right.z - 0.3f * forward.z);
    Vec3Normalize(expected, expected);
    EXPECT_NEAR(pushed.x, expected.x, 1e-6f);
    EXPECT_NEAR(pushed.y, expected.y, 1e-6f);
    EXPECT_NEAR(pushed.z, expected.z, 1e-6f);
    // The dot product was 0 before the push and is -0.3 / 1.334, about -0.225, after it. A pull
    // towards the attractor would make it positive.
    EXPECT_LT(pushed.x * forward.x + pushed.y * forward.y + pushed.z * forward.z, 0.0f);
    // Without attractors the direction is the random unit vector times 100.
    uint32_t seed = 77, copy = 77;
    const Vec3 d = GenerateStarDirection(seed, nullptr, 0);
    Quat q;
    RandomUnitQuaternion(q, copy);
    Mat3 m;
    Mat3FromQuat(m, q);
    // Both seeds must have advanced equally, so the direction uses up exactly the random numbers
    // of one quaternion.
    EXPECT_EQ(seed, copy);
    // The direction is the second row of the rotation matrix, scaled to the radius of 100 on which
    // the stars lie.
    EXPECT_FLOAT_EQ(d.x, m(1, 0) * 100.0f);
    EXPECT_FLOAT_EQ(d.y, m(1, 1) * 100.0f);
    EXPECT_FLOAT_EQ(d.z, m(1, 2) * 100.0f);
}

TEST(FlareQuadTest, TheSquareShrinksWithAlphaAndTurnsWithTheCamera)
{
    struct Case {
        float alpha, rotation;
    };
    for (const Case& c : {Case{0.5f, 0.8f}, Case{1.0f, 0.0f}, Case{0.25f, -2.0f}}) {
        FlareVertex v[4];
        FlarePainter::BuildFlareQuad(v, 200.0f, 100.0f, 0xFFFFF1BAu, c.alpha, 128.0f, c.rotation);
        // Alpha scales both the half width and the angle. Alpha 0.5 with rotation 0.8 gives h = 64
        // and a turn of 0.4, so the square is 128 wide; at alpha 1 it is 256 wide and, with
        // rotation 0, upright.
        const float h = c.alpha * 128.0f, theta = c.alpha * c.rotation;
        // Opposite corners lie 2h apart along each side: a square 2h wide.
        EXPECT_NEAR(std::hypot(v[1].x - v[0].x, v[1].y - v[0].y), 2.0f * h, 1e-3f);
        EXPECT_NEAR(std::hypot(v[2].x - v[1].x, v[2].y - v[1].y), 2.0f * h, 1e-3f);
        // Corner (-h, -h) turned: (x cos + y sin, -x sin + y cos), then moved.
        EXPECT_NEAR(v[0].x, 200.0f - h * std::cos(theta) - h * std::sin(theta), 1e-3f);
        EXPECT_NEAR(v[0].y, 100.0f + h * std::sin(theta) - h * std::cos(theta), 1e-3f);
        EXPECT_EQ(v[2].u, 1.0f);
        EXPECT_EQ(v[3].v, 1.0f);
        // The colour passes through unchanged at each of the three alphas; fading shows only in
        // the size and the turn.
        EXPECT_EQ(v[0].colour, 0xFFFFF1BAu);
        // The corners are already in window pixels, so there is no perspective left to divide by.
        EXPECT_EQ(v[0].rhw, 1.0f);
    }
}

TEST_F(StarPainterTest, TheContentLoads)
{
    for (const char* path :
         {FlarePainter::kEffectPath, StarField::kEffectPath, SkysphereList::kDefaultEffectPath}) {
        ShaderEffect* effect = nullptr;
        // GetEffect still hands out an effect when it falls back, so the return value is what
        // tells the real one apart.
        EXPECT_TRUE(GetEffectLibrary()->GetEffect(path, &effect)) << path << " is the fallback";
        SafeRelease(effect);
    }
    StarField& field = Painter().GetStarField();
    // A texture that failed to load is replaced by a placeholder, so having a texture proves
    // nothing by itself.
    EXPECT_FALSE(field.GetFlarePainter().GetTexture()->IsPlaceholder());
    for (const char* path :
         {StarField::kGlowPath, StarField::kBigGlowPath, "Models/Skysphere/Skysphere.tga"}) {
        TextureKey key;
        key.m_Name = path;
        Texture texture;
        EXPECT_TRUE(texture.Load(key, false)) << path;
    }
    Mesh sphere;
    ASSERT_TRUE(sphere.Load("Models/Skysphere/Skysphere.x", false));
    EXPECT_EQ(sphere.GetMaterialCount(), 1);
    EXPECT_GT(sphere.GetTriangleCount(), 100u);
}

TEST_F(StarPainterTest, BrightnessDecidesPointAlphaAndGlow)
{
    struct Case {
        float brightness;
        uint32_t pointAlpha;
        bool glow;
        float glowSize;
        uint32_t glowAlpha;
    };
    // A point's alpha is brightness / 900, capped at 1. Above 900, with t = (brightness - 900) /
    // 100, a glow is 8 + 120 t wide with alpha 0.05 + 0.25 t. At 950, t is 0.5, so the width is 68
    // and the alpha 0.175 x 255 + 0.5, cut to 45. At 30 the point gets 8.5 + 0.5 = 9.
    const Case cases[] = {
        {900.0f, 0xFF, false, 0, 0},     // exactly 900: full point, no glow
        {950.0f, 0xFF, true, 68.0f, 45}, // alpha 0.175
        {450.0f, 128, false, 0, 0},      // half of 900: 0.5 x 255 + 0.5
        {30.0f, 9, false, 0, 0},         // the faintest
        {999.0f, 0xFF, true, 126.8f, 76} // 0.05 + 0.25 x 0.99
    };
    StarField& field = Painter().GetStarField();
    for (const Case& c : cases) {
        uint32_t seed = 1;
        // A count of 0 clears the lists, so each case sees only the one star it adds.
        field.Generate(seed, 0, nullptr, 0, nullptr);
        field.AddStar(Vec3(0, 100, 0), 0xFFAABBCCu, c.brightness);
        ASSERT_EQ(field.GetPoints().size(), 1u);
        EXPECT_EQ(field.GetPoints()[0].size, 1.0f);
        EXPECT_EQ(field.GetPoints()[0].colour >> 24, c.pointAlpha) << c.brightness;
        // Only the alpha byte is replaced; the star's own colour stays as given.
        EXPECT_EQ(field.GetPoints()[0].colour & 0xFFFFFF, 0xAABBCCu);
        ASSERT_EQ(field.GetGlows().size(), c.glow ? 1u : 0u) << c.brightness;
        if (c.glow) {
            EXPECT_NEAR(field.GetGlows()[0].size, c.glowSize, 1e-3f);
            EXPECT_EQ(field.GetGlows()[0].colour >> 24, c.glowAlpha) << c.brightness;
            EXPECT_EQ(field.GetGlows()[0].colour & 0xFFFFFF, 0xAABBCCu);
        }
    }
}

TEST_F(StarPainterTest, TheSameSeedGivesTheSameSkyAndSevenStepsAStar)
{
    const SkyAngles attractors[2] = {{0.3f, -0.2f}, {2.0f, 0.5f}};
    const SkyAngles local{1.0f, -0.4f};
    StarField& field = Painter().GetStarField();
    uint32_t seed = 4242;
    field.Generate(seed, 3000, attractors, 2, &local);
    // Copies, not references, because the second Generate below refills the same lists.
    const std::vector<StarVertex> points = field.GetPoints(), glows = field.GetGlows();
    uint32_t expectedSeed = 4242;
    // 3000 stars at seven steps each make 21000 steps. The count holds with two attractors and a
    // local star present, so neither of these draws from the seed.
    for (int i = 0; i < 3000 * 7; ++i)
        expectedSeed = expectedSeed * 1664525u + 1013904223u;
    EXPECT_EQ(seed, expectedSeed);
    ASSERT_EQ(points.size(), 3000u);
    // About two stars in a hundred are bright.
    EXPECT_GT(glows.size(), 20u);
    EXPECT_LT(glows.size(), 120u);
    for (const StarVertex& p : points)
        EXPECT_NEAR(std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z), 100.0f, 1e-3f);
    ASSERT_EQ(field.GetLocalStar().size(), 1u);
    EXPECT_EQ(field.GetLocalStar()[0].size, 512.0f);
    EXPECT_EQ(field.GetLocalStar()[0].colour, 0xFFFFF1BAu);
    ASSERT_EQ(field.GetFlares().size(), 1u);
    // A new flare starts invisible and gains alpha only through UpdateFlares.
    EXPECT_EQ(field.GetFlares()[0].m_Alpha, 0.0f);
    EXPECT_EQ(field.GetFlares()[0].m_Size, 128.0f);
    EXPECT_NE(field.GetPointBuffer(), 0u);
    EXPECT_NE(field.GetGlowBuffer(), 0u);
    EXPECT_NE(field.GetLocalStarBuffer(), 0u);

    // A fresh copy of the start value is needed because Generate advances the seed it is given.
    uint32_t again = 4242;
    field.Generate(again, 3000, attractors, 2, &local);
    ASSERT_EQ(field.GetPoints().size(), points.size());
    ASSERT_EQ(field.GetGlows().size(), glows.size());
    for (size_t i = 0; i < points.size(); ++i) {
        // Exact comparison is meant: the same seed must repeat the same arithmetic bit for bit.
        EXPECT_EQ(field.GetPoints()[i].x, points[i].x);
        EXPECT_EQ(field.GetPoints()[i].colour, points[i].colour);
    }

    // Count 0 without a local star empties everything and frees the buffers.
    field.Generate(again, 0, nullptr, 0, nullptr);
    EXPECT_TRUE(field.GetPoints().empty());
    EXPECT_TRUE(field.GetGlows().empty());
    EXPECT_TRUE(field.GetLocalStar().empty());
    EXPECT_TRUE(field.GetFlares().empty());
    EXPECT_EQ(field.GetPointBuffer(), 0u);
    EXPECT_EQ(field.GetGlowBuffer(), 0u);
    EXPECT_EQ(field.GetLocalStarBuffer(), 0u);
}

TEST_F(StarPainterTest, ListsAreDrawnInBatchesOfTenThousand)
{
    uint32_t seed = 9;
    Painter().SetStars(seed, 25000, nullptr, 0, nullptr);
    const size_t glows = Painter().GetStarField().GetGlows().size();
    ASSERT_GT(glows, 0u);
    // The glows must fit into one batch, or the total of four draws below would not hold. At about
    // two in a hundred, 25000 stars give around 500.
    ASSERT_LT(glows, 10000u);
    uint64_t before = 0;
    Frame(nullptr, [&] {
        before = m_Device->GetDrawCallCount();
        // No local star was passed, so its glow adds no draw to the count.
        Painter().Render(m_Camera);
        // Points in 10000, 10000 and 5000; one draw of glows.
        EXPECT_EQ(m_Device->GetDrawCallCount() - before, 4u);
    });
    // An empty painter draws nothing.
    seed = 9;
    Painter().SetStars(seed, 0, nullptr, 0, nullptr);
    Frame(nullptr, [&] {
        before = m_Device->GetDrawCallCount();
        Painter().Render(m_Camera);
        EXPECT_EQ(m_Device->GetDrawCallCount(), before);
    });
}

TEST_F(StarPainterTest, ABrightStarShowsAGlowAroundItsPixel)
{
    StarField& field = Painter().GetStarField();
    uint32_t seed = 1;
    field.Generate(seed, 0, nullptr, 0, nullptr);
    const Vec3 position(20.0f, 100.0f, 10.0f);
    field.AddStar(position, 0xFFFFFFFFu, 950.0f);
    // AddStar only extends the lists. Generate ran with no stars and left no buffers, so without
    // this call the added star would not be drawn.
    field.BuildBuffers();
    // The camera stands elsewhere: the sky is drawn around it all the same.
    m_Camera.GetToParentMatrix()(3, 0) = 500.0f;
    m_Camera.GetToParentMatrix()(3, 2) = -70.0f;
    m_Camera.UpdateWorld();
    m_Camera.UpdateView();
    Frame(nullptr, [&] { Painter().Render(m_Camera); });
    Vec3 star = position;
    // The sky moves with the camera, so a star's place in the world is its offset plus the
    // camera's position. Projecting the bare offset from the moved camera would look at the wrong
    // pixel.
    Vec3AddInPlace(star, m_Camera.GetPosition());
    const Vec3 at = ScreenOf(star);
    const int x = int(at.x), y = int(at.y);
    // Keeps the pixels probed to the left and above the star inside the image.
    ASSERT_GT(x, 40);
    ASSERT_LT(y, 60);
    // A brightness of 950 is above 900, so the point has full alpha and white stays white.
    EXPECT_GE(Brightness(x, y), 3 * 250) << "the point itself at full white";
    // The 68-pixel glow lights its neighbours, fainter further out, and ends.
    for (int d : {4, 8}) {
        EXPECT_GT(Brightness(x + d, y), 0) << d;
        EXPECT_GT(Brightness(x - d, y), 0) << d;
        EXPECT_GT(Brightness(x, y + d), 0) << d;
    }
    EXPECT_GT(Brightness(x + 4, y), Brightness(x + 16, y));
    // The glow is 68 pixels wide and so reaches 34 from its centre; 40 is past its edge.
    EXPECT_EQ(Brightness(x + 40, y), 0);
    EXPECT_EQ(Brightness(5, kSize - 5), 0);
}

TEST_F(StarPainterTest, TheLocalStarsGlowSitsOppositeTheLightDirection)
{
    // The light shines along L; its star is seen at -L.
    Vec3 light(-0.25f, -1.0f, 0.1f);
    Vec3Normalize(light, light);
    const Vec3 towardsStar(-light.x, -light.y, -light.z);
    SkyAngles angles;
    DirectionToAngles(&angles.yaw, &angles.pitch, towardsStar);
    uint32_t seed = 5;
    // The direction goes in as yaw and pitch and must come back as the same vector times 100, so
    // this also checks that the angle conversions undo each other.
    Painter().SetStars(seed, 0, nullptr, 0, &angles);
    // Refers into the field's list, so it holds only until the stars are set again; Render leaves
    // the list alone.
    const StarVertex& local = Painter().GetStarField().GetLocalStar()[0];
    EXPECT_NEAR(local.x, towardsStar.x * 100.0f, 1e-3f);
    EXPECT_NEAR(local.y, towardsStar.y * 100.0f, 1e-3f);
    EXPECT_NEAR(local.z, towardsStar.z * 100.0f, 1e-3f);
    Frame(nullptr, [&] { Painter().Render(m_Camera); });
    const Vec3 at = ScreenOf(Vec3(local.x, local.y, local.z));
    // The same point mirrored through the view axis in x and z. It shows as far from the centre on
    // the other side, where the glow would appear if the sign of the light direction were mixed
    // up.
    const Vec3 mirror = ScreenOf(Vec3(-local.x, local.y, -local.z));
    ASSERT_GT(at.x, 70.0f);
    ASSERT_LT(mirror.x, 58.0f);
    EXPECT_GE(Brightness(int(at.x), int(at.y)), 3 * 200) << "the core of the big glow";
    // Checked against the mirror point because the glow is wide and may still light it a little.
    EXPECT_GT(Brightness(int(at.x), int(at.y)), Brightness(int(mirror.x), int(mirror.y)) + 200);
}

TEST_F(StarPainterTest, ASkyModelCoversTheBackgroundBehindANearerMesh)
{
    qvtest::WriteFile("flat.fx", std::string(qvtest::kFlatEffectText) +
                                     "technique T { pass P { vertex VS fragment PS cull none } }\n");
    // A 10 x 10 plate 20 ahead, facing the camera.
    qvtest::WriteFile("plate.x", "xof 0303txt 0032\nMesh { 4; -5;20;-5;, 5;20;-5;, 5;20;5;, -5;20;5;; "
                                 "2; 3;0,1,2;, 3;0,2,3;; }\n");
    Painter().AddSkyModel("Models/Skysphere/Skysphere.x", "Models/Skysphere/Skysphere.tga", "", 0.0f, 0.0f,
                          0.0f);
    ASSERT_EQ(Painter().GetSkyspheres().GetCount(), 1u);
    EXPECT_EQ(Painter().GetSkyspheres().GetModel(0).m_pEffect->GetName(),
              std::string(SkysphereList::kDefaultEffectPath))
        << "an empty effect path takes the default effect";
    Mesh plate;
    ASSERT_TRUE(plate.Load("plate.x", false));
    ShaderEffect* flat = nullptr;
    ASSERT_TRUE(GetEffectLibrary()->GetEffect("flat.fx", &flat));
    const float red[4] = {1, 0, 0, 1};
    // Red is the clear colour so that a pixel the sky fails to cover stands out.
    Frame(red, [&] {
        // The sky is drawn before the plate, so the check at the centre also shows that the sky
        // leaves no depth behind that would hide a mesh 20 units away.
        Painter().Render(m_Camera);
        Mat4 viewProjection;
        Mat4Multiply(viewProjection, m_Camera.GetProjection(), m_Camera.GetView());
        const float blue[4] = {0, 0, 1, 1};
        // The plate's vertices are already in world coordinates, so view and projection alone make
        // up the whole transform.
        flat->SetValue(flat->FindParameter("WORLDVIEWPROJECTION"), viewProjection.m,
                       sizeof(viewProjection.m));
        flat->SetValue(flat->FindParameter("Diffuse"), blue, sizeof(blue));
        flat->Begin();
        ASSERT_TRUE(flat->BeginPass(0));
        plate.Draw();
        flat->EndPass();
        flat->End();
    });
    SafeRelease(flat);
    EXPECT_EQ(Pixel(kSize / 2, kSize / 2), 0x0000FFu) << "the nearer mesh stays in front";
    // The corners lie outside the plate, so they show the sky alone: neither the red clear colour
    // nor the plate's pure blue.
    for (int corner : {2, kSize - 3}) {
        const uint32_t p = Pixel(corner, corner);
        EXPECT_NE(p, 0xFF0000u) << "the sky covers the cleared background";
        EXPECT_NE(p, 0x0000FFu);
        EXPECT_GT(p & 0xFF, 10u) << "the nebula's blue";
    }

    // An empty texture path shows the placeholder; a missing mesh stays and draws nothing.
    Painter().AddSkyModel("Models/Skysphere/NoSuchSky.x", "", "Models/Skysphere/Skysphere.fx", 0.5f, 0.0f,
                          0.0f);
    ASSERT_EQ(Painter().GetSkyspheres().GetCount(), 2u);
    EXPECT_TRUE(Painter().GetSkyspheres().GetModel(1).m_pTexture->IsPlaceholder());
    // The failed load leaves a mesh object without materials in the list, not a null pointer, and
    // the entry still counts.
    EXPECT_EQ(Painter().GetSkyspheres().GetModel(1).m_pMesh->GetMaterialCount(), 0);
    Frame(red, [&] { Painter().Render(m_Camera); });
    // No plate is drawn this time, so the centre must come from the first sky model, which still
    // draws with the empty one beside it.
    EXPECT_NE(Pixel(kSize / 2, kSize / 2), 0xFF0000u);
}

TEST_F(StarPainterTest, FlaresFadeByStepsAndNeedAWorld)
{
    uint32_t seed = 3;
    const SkyAngles ahead{0.0f, 0.0f};
    Painter().SetStars(seed, 0, nullptr, 0, &ahead);
    // A reference into the painter's own list, through which each case sets the starting alpha
    // directly. Calling SetStars again would invalidate it.
    LensFlare& flare = Painter().GetStarField().GetFlares()[0];
    FakeOcclusion world;

    // No world: nothing changes and nothing is drawn.
    flare.m_Alpha = 0.5f;
    // Only UpdateFlares is called, not Render, so the star's own glow cannot light the pixel
    // tested below.
    Frame(nullptr, [&] {
        const uint64_t before = m_Device->GetDrawCallCount();
        Painter().UpdateFlares(m_Camera, nullptr);
        EXPECT_EQ(m_Device->GetDrawCallCount(), before);
    });
    EXPECT_EQ(flare.m_Alpha, 0.5f);
    EXPECT_EQ(Brightness(kSize / 2, kSize / 2), 0);

    // Visible at 0.9: 1.0, and it stays there.
    flare.m_Alpha = 0.9f;
    Frame(nullptr, [&] {
        Painter().UpdateFlares(m_Camera, &world);
        // The second call shows that the alpha is held at 1 and does not climb past it.
        Painter().UpdateFlares(m_Camera, &world);
    });
    EXPECT_EQ(flare.m_Alpha, 1.0f);
    // Each update of a flare in view casts one ray.
    EXPECT_EQ(world.m_Calls, 2);
    EXPECT_GT(Brightness(kSize / 2, kSize / 2), 3 * 150) << "the glare over the source";

    // Hidden at 0.1: 0, and not drawn.
    world.m_bBlocked = true;
    flare.m_Alpha = 0.1f;
    Frame(nullptr, [&] {
        const uint64_t before = m_Device->GetDrawCallCount();
        Painter().UpdateFlares(m_Camera, &world);
        EXPECT_EQ(m_Device->GetDrawCallCount(), before);
    });
    // A full step down from 0.1 would give -0.05, so the alpha is held at 0.
    EXPECT_EQ(flare.m_Alpha, 0.0f);
    EXPECT_EQ(Brightness(kSize / 2, kSize / 2), 0);

    // A source behind the camera fades out with no ray cast made.
    world.m_bBlocked = false;
    world.m_Calls = 0;
    flare.m_Alpha = 0.5f;
    // The camera looks along +y, so this puts the source directly behind it.
    flare.m_Direction = Vec3(0, -1, 0);
    Frame(nullptr, [&] { Painter().UpdateFlares(m_Camera, &world); });
    // One step down is 0.15, from 0.5 to 0.35. UpdateFlares takes no elapsed time, so a fade is
    // counted in calls and not in seconds.
    EXPECT_FLOAT_EQ(flare.m_Alpha, 0.35f);
    EXPECT_EQ(world.m_Calls, 0);
}

} // namespace
