// A gas cloud as a drawn battle shows it: its model's parts drawn with
// "Render/GasCloud.fx" in the cloud's colour over the black of space, on an
// offscreen Mesa context.
#include "engine/core/MathOps.h"
#include "engine/render/Camera.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/defs/GameDefinitions.h"
#include "game/encounters/EncounterFramework.h"
#include "game/encounters/combat/GasCloud.h"
#include "game/encounters/combat/GasCloudEncounter.h"
#include "game/strategy/model/EncounterKinds.h"

#include "BattleDisplay.h"
#include "TestSupport.h"
#include "game/combat/session/BattleTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace gascloudrendertest {

// Compares two pictures of the same sky from the same camera, one with a large cloud and one after
// it has been destroyed, so that whatever differs is the cloud's doing. The battle is stripped of
// planet, terrain and node points, and the cloud is held at one spot until the camera has been
// aimed at it. The display has to be open and the render services installed before the battle is
// created.
constexpr int kSize = 128;

TEST(GasCloudRender, ACloudIsDrawnInItsColourWithItsOwnShader)
{
    qvtest::ScopedTempDir scratch;
    std::unique_ptr<GameDefinitions> definitions = battletest::LoadShippedDefinitions(true);
    ASSERT_TRUE(definitions);
    InstallEncounterFramework();
    qvtest::BattleDisplay display(kSize);
    ASSERT_TRUE(display.Open("gascloud"));
    // Set before the battle is created, so that it is built with services that can draw.
    SetCombatSimServicesFactory(&CreateBattleRenderServices);
    CombatLaunchParams launch =
        battletest::MakeLaunchWithoutShips("CombatMissions/Encounter/DeepSpace.combat");
    // Terrain, node points and planet are taken out so that nothing but sky lies behind the cloud.
    launch.m_TerrainFlags = 0;
    launch.m_NodePoints.clear();
    launch.ClearPlanet();
    launch.m_bNodeSpace = true; // no clouds of its own: the test places one
    CombatEncounterRecord record;
    record.m_ActorIndex = 2;
    record.m_KindMask = 1 << ENCOUNTER_GASCLOUD;
    launch.SetEncounter(record);
    // Declared outside the block because the log capture should end with the block while the
    // battle lives on.
    std::unique_ptr<GameCombatSim> battle;
    {
        battletest::LogCapture quiet(0);
        battle = GameCombatSim::Create(launch, 0);
    }
    ASSERT_TRUE(battle);
    GasCloudEncounter* clouds = GetGasCloudEncounter(battle.get());
    ASSERT_NE(clouds, nullptr);
    const Vec3 spot(3000.0f, 3000.0f, 0.0f);
    GasCloud* cloud = clouds->MakeCloud(2, spot);
    ASSERT_NE(cloud, nullptr);
    // Marks the cloud as seen by player 0, the player this battle is created for.
    cloud->SetSeen(0, true);
    {
        battletest::LogCapture quiet(0);
        for (int i = 0; i < 3; ++i) {
            // Put back before each step, or the cloud could drift from the spot before it is
            // drawn.
            cloud->GetRigidBody().m_ActiveConfig.m_Centroid = spot;
            cloud->SetVelocity(Vec3());
            battle->Update(1.0f / 30.0f, true);
        }
    }
    // The camera is placed by the cloud's real size: 3 radii back and 1 up, about 3.16 radii from
    // the centre, so the framing holds if the model changes size.
    const Sphere sphere = cloud->GetWorldPickingSphere();
    ASSERT_GT(sphere.radius, 0.0f);

    Camera camera;
    camera.SetProjection(0.8f, 1.0f, 1.0f, 50000.0f);
    Mat4LookAt(camera.GetToParentMatrix(),
               Vec3(sphere.center.x, sphere.center.y - 3.0f * sphere.radius, sphere.center.z + sphere.radius),
               sphere.center, Vec3(0.0f, 0.0f, 1.0f));
    camera.UpdateWorld();
    camera.UpdateView();
    qvtest::BackBufferPixels shown;
    {
        battletest::LogCapture quiet(0);
        shown = display.Draw(*battle, camera, "gas_cloud.tga");
    }
    ASSERT_FALSE(shown.IsEmpty());
    // The background picture. The battle runs one more step after the cloud is destroyed and
    // before it is drawn.
    qvtest::BackBufferPixels gone;
    {
        battletest::LogCapture quiet(0);
        battle->DestroyEntity(cloud);
        battle->Update(1.0f / 30.0f, true);
        gone = display.Draw(*battle, camera, "gas_cloud_gone.tga");
    }
    ASSERT_FALSE(gone.IsEmpty());
    // The middle of the picture holds the cloud: the sky shows through it,
    // tinted the purple of a large cloud (more red and blue than green).
    int64_t added[3] = {0, 0, 0};
    int32_t changed = 0;
    for (int y = kSize / 4; y < 3 * kSize / 4; ++y)
        for (int x = kSize / 4; x < 3 * kSize / 4; ++x) {
            // Only the middle half in each direction is read, 64 x 64 = 4096 pixels.
            const uint32_t with = shown.Rgb(x, y);
            const uint32_t without = gone.Rgb(x, y);
            changed += with != without;
            // Shifts of 16, 8 and 0 pick red, green and blue in turn. The differences are signed
            // because a cloud may also darken the sky, and unsigned values would wrap around.
            for (int c = 0; c < 3; ++c)
                added[c] +=
                    int64_t((with >> (16 - 8 * c)) & 0xFF) - int64_t((without >> (16 - 8 * c)) & 0xFF);
        }
    // 128 x 128 / 8 = 2048, so more than half of the pixels read must have changed.
    EXPECT_GT(changed, kSize * kSize / 8) << "the cloud fills the middle";
    EXPECT_GT(added[0], added[1]);
    EXPECT_GT(added[2], added[1]);
    EXPECT_EQ(shown.Rgb(0, 0), gone.Rgb(0, 0)) << "the corner is the sky alone";
}

} // namespace gascloudrendertest
