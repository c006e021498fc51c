// The local star's lens flare in a battle world: it fades in over seven frames
// while nothing hides the star, fades out when a ray target covers it, and
// asking the world changes nothing of its lockstep state.
#include "engine/core/FileSystem.h"
#include "engine/core/sim/CombatSim.h"
#include "engine/core/sim/Entity.h"
#include "engine/fx/CombatStarPainter.h"
#include "engine/fx/battle/CombatSimFlareOcclusion.h"
#include "engine/fx/battle/SceneModelAdapter.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawDevice.h"
#include "engine/render/EffectLibrary.h"
#include "engine/render/MeshData.h"
#include "engine/render/Model.h"
#include "engine/render/ModelData.h"
#include "engine/render/Texture.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

#include "HiddenWindow.h"
#include "TestSupport.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// Renders a single flare into a small offscreen target and reads it back as an image, so that both
// the flare's alpha and its visible width can be checked frame by frame. The fixture brings up the
// window, device, file system and render subsystems. FlareFrame draws one frame and measures it,
// and FlareBlocker puts a loaded plate into a CombatSim as something rays can hit. The first test
// joins painter, occlusion query and world; the second puts rays to the occlusion query directly,
// without drawing.
constexpr int kSize = 256;

// A solid entity carrying one scene object.
class FlareBlocker : public PhysicalEntity {
public:
    FlareBlocker() { SetRootFrame(&m_Frame); }
    // Detaches the object in the destructor body because m_Object and m_Frame are destroyed right
    // after it, and the world must not keep a pointer to either.
    ~FlareBlocker() override { AttachObject(nullptr, &m_Object); }
    const ClassDesc& GetClassDesc() const override { return s_ClassDesc; }
    // Neither the model nor the frame is owned here, so both must outlive the attachment. The
    // frame's world matrix is refreshed before UpdateBounds, so that the bounds belong to the
    // plate's real place.
    void Hold(ISceneModel* model, Frame* frame)
    {
        m_Object.m_Model.m_pModel = model;
        m_Object.m_Model.m_pFrame = frame;
        AttachObject(this, &m_Object);
        frame->UpdateWorld();
        m_Object.UpdateBounds();
    }

    Frame m_Frame;
    SceneObject m_Object;
    static ClassDesc s_ClassDesc;
};
const EntityFactoryOf<FlareBlocker> s_BlockerFactory;
ClassDesc FlareBlocker::s_ClassDesc("FlareBlocker", "PhysicalEntity", &s_BlockerFactory);

// A 20 x 20 plate 50 ahead of the origin, across the forward axis.
const char kPlate[] = "xof 0303txt 0032\nFrame Plate {\n"
                      "  FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,50,0,1;; }\n"
                      "  Mesh { 4; -10;0;-10;, 10;0;-10;, 10;0;10;, -10;0;10;; 2; 3;0,1,2;, 3;0,2,3;; } }\n";

class FlareOcclusionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Window = qvtest::CreateHiddenWindow("flare occlusion test", kSize, kSize);
        ASSERT_NE(m_Window, nullptr);
        m_Device = DrawDevice::Create(m_Window.get(), kSize, kSize, 0, 0, true, true);
        ASSERT_NE(m_Device, nullptr);
        qvtest::WriteFile("plate.x", kPlate);
        // Drops any file system left from earlier before the temporary directory and the source
        // tree's data are set as the two roots.
        FileSystem::Shutdown();
        FileSystem::Initialise({m_Dir.Path().string(), std::string(QV_SOURCE_DIR) + "/data"});
        ASSERT_TRUE(InitTextureSystem(m_Device));
        ASSERT_TRUE(InitEffectLibrary(m_Device));
        ASSERT_TRUE(InitMeshSystem(m_Device));
        ASSERT_TRUE(InitModelSystem());
        m_Camera.SetProjection(1.2793264f, 1.0f, 1.0f, 1000.0f);
        m_Camera.UpdateWorld();
        m_Camera.UpdateView();
    }
    // Takes the systems down in the reverse of their start order, with the device released after
    // the systems that were given it and the window last.
    void TearDown() override
    {
        ShutdownModelSystem();
        ShutdownMeshSystem();
        ShutdownEffectLibrary();
        ShutdownTextureSystem();
        SafeRelease(m_Device);
        m_Window.reset();
        FileSystem::Shutdown();
    }

    // One frame of flares after an empty scene; the lit width of the middle row.
    int FlareFrame(CombatStarPainter& painter, const IFlareOcclusion* world)
    {
        EXPECT_TRUE(m_Device->BeginScene());
        m_Device->Clear(nullptr, CLEAR_TARGET | CLEAR_ZBUFFER);
        // Nothing else draws between Clear and EndScene, so the pixels counted below belong to the
        // flare.
        painter.UpdateFlares(m_Camera, world);
        m_Device->EndScene();
        EXPECT_TRUE(m_Device->SaveBackBufferToTGA(0, "flare.tga", false));
        const std::string image = qvtest::ReadFile("flare.tga");
        EXPECT_EQ(image.size(), size_t(18 + kSize * kSize * 4));
        // GoogleTest's ASSERT macros need a void function, so a wrong size is reported by EXPECT
        // and then leaves with -1, before the loop could read past the end of the image.
        if (image.size() != size_t(18 + kSize * kSize * 4))
            return -1;
        int lit = 0;
        const int y = kSize / 2;
        for (int x = 0; x < kSize; ++x) {
            // The image has an 18-byte header and four bytes per pixel, with its rows stored
            // bottom up. For y = 128 the stored row is 127, so the row starts at byte 18 + 127 *
            // 256 * 4 = 130066.
            const uint8_t* p =
                reinterpret_cast<const uint8_t*>(image.data()) + 18 + (size_t(kSize - 1 - y) * kSize + x) * 4;
            // The sum is taken as int, so it can't wrap. A pixel of 10, 10, 10 adds up to 30 and
            // still counts as dark.
            if (p[0] + p[1] + p[2] > 30)
                ++lit;
        }
        return lit;
    }

    qvtest::ScopedTempDir m_Dir;
    std::unique_ptr<platform::Window> m_Window;
    DrawDevice* m_Device = nullptr;
    Camera m_Camera;
};

TEST_F(FlareOcclusionTest, TheFlareFadesInOverSevenFramesAndOutBehindARayTarget)
{
    CombatSim sim(11);
    sim.CreateDynamics({-1024, -1024}, {1024, 1024});
    CombatSimFlareOcclusion world(sim);
    CombatStarPainter painter;
    uint32_t seed = 21;
    const SkyAngles ahead{0.0f, 0.0f};
    painter.SetStars(seed, 0, nullptr, 0, &ahead);
    // Kept as a reference so that m_Alpha can be read after each frame. SetStars isn't called
    // again while it is in use.
    const LensFlare& flare = painter.GetStarField().GetFlares()[0];

    // Nothing in the way: the glare grows frame by frame, full after seven.
    std::vector<int> widths;
    for (int frame = 1; frame <= 8; ++frame) {
        widths.push_back(FlareFrame(painter, &world));
        // Each frame adds 0.15: the sixth reaches 0.9, and the seventh would reach 1.05 and is
        // held at 1.
        EXPECT_NEAR(flare.m_Alpha, std::min(1.0f, 0.15f * float(frame)), 1e-5f) << frame;
    }
    for (int frame = 1; frame < 7; ++frame)
        EXPECT_GT(widths[size_t(frame)], widths[size_t(frame - 1)]) << frame;
    EXPECT_GT(widths[0], 0);
    EXPECT_EQ(widths[7], widths[6]) << "full from the seventh frame on";

    // A plate between the camera and the star fades it out again.
    Model model;
    ASSERT_TRUE(model.Load("plate.x", true));
    SceneModelAdapter adapter(&model);
    auto* blocker = static_cast<FlareBlocker*>(sim.CreateEntity(&FlareBlocker::s_ClassDesc, 0));
    ASSERT_NE(blocker, nullptr);
    blocker->Hold(&adapter, &model.GetRoot());
    sim.Update(0.0f, false);
    std::vector<int> fading;
    for (int frame = 1; frame <= 7; ++frame) {
        fading.push_back(FlareFrame(painter, &world));
        // The same step downwards: 0.1 is left after six frames, and the seventh is held at 0
        // instead of going to -0.05.
        EXPECT_NEAR(flare.m_Alpha, std::max(0.0f, 1.0f - 0.15f * float(frame)), 1e-5f) << frame;
    }
    // The comparison is strict up to the last pair, so the sixth frame, at alpha 0.1, must still
    // light some pixels.
    for (size_t i = 1; i < fading.size(); ++i)
        EXPECT_LT(fading[i], fading[i - 1]) << i;
    EXPECT_EQ(fading.back(), 0) << "gone after seven frames";

    // Without a world nothing changes and nothing is drawn.
    EXPECT_EQ(FlareFrame(painter, nullptr), 0);
    EXPECT_EQ(flare.m_Alpha, 0.0f);
    // The sim was declared before the model and adapter and so outlives them. Its entities are
    // destroyed here, while the blocker's pointers to both are still valid.
    sim.DestroyAllEntities();
}

TEST_F(FlareOcclusionTest, TheRayCastIsAPureQueryThatHonoursTheIgnoreMask)
{
    CombatSim sim(12);
    sim.CreateDynamics({-1024, -1024}, {1024, 1024});
    Model model;
    ASSERT_TRUE(model.Load("plate.x", true));
    SceneModelAdapter adapter(&model);
    auto* blocker = static_cast<FlareBlocker*>(sim.CreateEntity(&FlareBlocker::s_ClassDesc, 0));
    // Set before Hold attaches the object, so the world sees this mask from the start.
    blocker->m_Object.m_QueryMask = 0x4;
    blocker->Hold(&adapter, &model.GetRoot());
    sim.Update(0.0f, false);
    CombatSimFlareOcclusion world(sim);

    const uint32_t before = sim.SyncLogState();
    const Vec3 origin(0, 0, 0), ahead(0, 1, 0), aside(1, 0, 0);
    EXPECT_TRUE(world.IsRayBlocked(origin, ahead, 100000.0f, 0));
    EXPECT_FALSE(world.IsRayBlocked(origin, ahead, 100000.0f, 0x4)) << "its collision bits are ignored";
    // 0x3 shares no bit with the object's 0x4, so the plate still blocks the ray.
    EXPECT_TRUE(world.IsRayBlocked(origin, ahead, 100000.0f, 0x3));
    EXPECT_FALSE(world.IsRayBlocked(origin, aside, 100000.0f, 0));
    // The plate stands at a distance of 50, so a ray of length 40 ends before it.
    EXPECT_FALSE(world.IsRayBlocked(origin, ahead, 40.0f, 0)) << "short of the plate";
    EXPECT_EQ(sim.SyncLogState(), before) << "asking changed the lockstep state";
    sim.DestroyAllEntities();
}

} // namespace
