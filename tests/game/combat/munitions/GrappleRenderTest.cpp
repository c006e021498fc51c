// A grapple's rope as a drawn battle shows it: after the scene, a ribbon of
// the chain's texture between the launcher's muzzle and the hook, on an
// offscreen Mesa context; released, the rope is gone from the picture.
#include "game/combat/munitions/Grapple.h"
#include "game/combat/munitions/PayloadEdicts.h"

#include "engine/core/FileSystem.h"
#include "engine/core/MathOps.h"
#include "engine/core/RefCounted.h"
#include "engine/core/sim/DrawQueue.h"
#include "engine/fx/ParticleSystemManager.h"
#include "engine/fx/battle/BattleRenderServices.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawDevice.h"
#include "engine/render/EffectLibrary.h"
#include "engine/render/MeshData.h"
#include "engine/render/Texture.h"
#include "game/combat/entities/Gun.h"
#include "game/combat/entities/Ship.h"
#include "game/combat/entities/ShipWeapons.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/SectionDictionary.h"
#include "game/defs/Weapon.h"
#include "game/strategy/model/ShipLaunchParams.h"

#include "BackBuffer.h"
#include "HiddenWindow.h"
#include "TestSupport.h"
#include "game/combat/session/BattleTestSupport.h"
#include "game/combat/session/ProofBattleScript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

namespace grapplerendertest {

constexpr int kSize = 128;
const Vec3 kHome(6000.0f, 6000.0f, 0.0f);
// One name ties three steps together: the file written to the scratch folder, the dictionary entry
// made from it and the launcher's mission section.
const char* const kSection = "GRRope.shipsection";

// Owns the window, the device and the drawing systems for the test. It has to outlive the battle
// drawn with it, so the test declares it first.
struct RopeDisplay {
    bool Open()
    {
        m_pWindow = qvtest::CreateHiddenWindow("grapple", kSize, kSize);
        if (!m_pWindow)
            return false;
        m_pDevice = DrawDevice::Create(m_pWindow.get(), kSize, kSize, 0, 0, true, true);
        // The chain stops at the first system that fails, so m_bOpen is true only when all four
        // have started, and the destructor relies on that.
        m_bOpen = m_pDevice && InitTextureSystem(m_pDevice) && InitEffectLibrary(m_pDevice) &&
                  InitMeshSystem(m_pDevice) && ParticleSystemManager::StartUp(m_pDevice);
        return m_bOpen;
    }
    ~RopeDisplay()
    {
        if (m_bOpen) {
            // The systems go down in the reverse of their starting order, before the device they
            // were started with. The window is a member and goes last.
            ParticleSystemManager::ShutDown();
            ShutdownMeshSystem();
            ShutdownEffectLibrary();
            ShutdownTextureSystem();
        }
        SafeRelease(m_pDevice);
    }
    qvtest::BackBufferPixels Draw(GameCombatSim& battle, const Camera& camera, const char* file)
    {
        EXPECT_TRUE(m_pDevice->BeginScene());
        const float black[4] = {0, 0, 0, 1};
        // Each picture starts from the same black target and a fresh depth buffer, so two drawings
        // can be compared pixel by pixel.
        m_pDevice->Clear(black, CLEAR_TARGET | CLEAR_ZBUFFER);
        SceneRenderContext context;
        FillSceneRenderContext(context, camera, m_pDevice);
        battle.Render(context);
        m_pDevice->EndScene();
        return qvtest::ReadBackBuffer(m_pDevice, file);
    }

    std::unique_ptr<platform::Window> m_pWindow;
    DrawDevice* m_pDevice = nullptr;
    bool m_bOpen = false;
};

uint32_t Brightness(uint32_t rgb)
{
    // The sum of the three colour bytes, from 0 to 765: 0xFF8000 gives 255 + 128 + 0 = 383.
    return ((rgb >> 16) & 0xFF) + ((rgb >> 8) & 0xFF) + (rgb & 0xFF);
}

ShipLaunchParams RopeShip(int32_t player, const char* mission)
{
    ShipLaunchParams record;
    record.m_DesignName = "Hull";
    record.m_CombatPlayerIndex = player;
    record.m_Species = 0;
    for (std::string name : {std::string(mission), std::string(proofbattle::kCommandSection),
                             std::string(proofbattle::kEngineSection)}) {
        ShipSectionEntry entry;
        entry.m_SectionPath = name;
        record.m_Sections.push_back(entry);
    }
    return record;
}

TEST(GrappleRender, AHookedGrappleDrawsItsChainAsATexturedRibbonBetweenLauncherAndHook)
{
    qvtest::ScopedTempDir scratch;
    std::unique_ptr<GameDefinitions> definitions = battletest::LoadShippedDefinitions(true);
    ASSERT_TRUE(definitions);
    ASSERT_TRUE(
        proofbattle::WriteProofFile(kSection, proofbattle::ProofSectionText({"", {"grp_hook", "grp_hook"}})));
    {
        battletest::LogCapture quiet(0);
        ASSERT_NE(definitions->GetSectionDictionary()->CreateRequestedSection(kSection, 0), nullptr);
    }
    battletest::RegisterCommandsOnce();
    RopeDisplay display;
    ASSERT_TRUE(display.Open());
    // Set before the battle is created, because the battle gets its drawing services while it is
    // being built.
    SetCombatSimServicesFactory(&CreateBattleRenderServices);
    CombatLaunchParams launch =
        battletest::MakeLaunchWithoutShips("CombatMissions/Encounter/DeepSpace.combat");
    launch.m_TerrainFlags = 0;
    launch.m_NodePoints.clear();
    launch.ClearPlanet();
    std::unique_ptr<GameCombatSim> battle;
    {
        battletest::LogCapture quiet(0);
        battle = GameCombatSim::Create(launch, 0);
    }
    ASSERT_TRUE(battle);
    Ship* launcher = nullptr;
    Ship* target = nullptr;
    {
        battletest::LogCapture quiet(0);
        launcher = static_cast<Ship*>(battle->SpawnShip(RopeShip(0, kSection), kHome, Quat()));
        // The target stands 300 units along y from the launcher and belongs to another player, so
        // the hook has a hostile ship straight ahead.
        target =
            static_cast<Ship*>(battle->SpawnShip(RopeShip(2, "Species/Human/sections/DEScout.shipsection"),
                                                 Vec3(kHome.x, kHome.y + 300.0f, kHome.z), Quat()));
    }
    ASSERT_TRUE(launcher && target);
    launcher->ClearArriving();
    target->ClearArriving();
    GrappleEdict* edict = nullptr;
    for (WeaponBank& bank : launcher->GetWeapons()->GetBanks()) {
        // Other kinds of launcher give null from the cast and are passed over; the first grapple
        // found is kept, though the section carries two.
        if (!edict && bank.GetGun(0))
            edict = dynamic_cast<GrappleEdict*>(bank.GetGun(0)->GetLauncher());
    }
    ASSERT_NE(edict, nullptr);
    Frame muzzle;
    // The muzzle hangs on the ship's frame, 20 units ahead on y, so the rope's near end follows
    // the launcher when the ship moves.
    muzzle.SetParent(&launcher->GetShipFrame());
    muzzle.GetToParentMatrix()(3, 1) = 20.0f;
    muzzle.UpdateWorld();
    FireRecord record;
    record.m_pMuzzle = &muzzle;
    Grapple* grapple = nullptr;
    {
        battletest::LogCapture quiet(0);
        edict->Fire(record);
        grapple = edict->m_LiveGrapple.GetAs<Grapple>();
        ASSERT_NE(grapple, nullptr);
        // Up to 2 s for the hook to land, leaving early when it does; the ten frames after that
        // let the hooked rope settle before it is drawn.
        for (int i = 0; i < 60 && grapple->IsLaunching(); ++i)
            battle->Update(1.0f / 30.0f, true);
        for (int i = 0; i < 10; ++i)
            battle->Update(1.0f / 30.0f, true);
    }
    ASSERT_FALSE(grapple->IsLaunching());
    ASSERT_EQ(grapple->GetHooked(), target);

    // The camera looks at the rope's middle from the side, close enough that
    // neither ship is in view: the rope crosses the picture left to right.
    const Vec3 from = grapple->GetLauncherPoint();
    const Vec3 to = grapple->GetPos();
    const Vec3 middle((from.x + to.x) * 0.5f, (from.y + to.y) * 0.5f, (from.z + to.z) * 0.5f);
    Camera camera;
    camera.SetProjection(0.8f, 1.0f, 1.0f, 5000.0f);
    // Seen from 16 units along x with z up, the y axis on which the rope lies runs across the
    // picture, so each pixel column cuts the rope once.
    Mat4LookAt(camera.GetToParentMatrix(), Vec3(middle.x + 16.0f, middle.y, middle.z), middle,
               Vec3(0.0f, 0.0f, 1.0f));
    camera.UpdateWorld();
    camera.UpdateView();
    qvtest::BackBufferPixels shown;
    {
        battletest::LogCapture quiet(0);
        shown = display.Draw(*battle, camera, "grapple_rope.tga");
    }
    ASSERT_FALSE(shown.IsEmpty());

    // Released, the rope is gone; the sky behind stays as it was.
    qvtest::BackBufferPixels gone;
    {
        battletest::LogCapture quiet(0);
        edict->ReleaseGrapple();
        // One frame lets the release take effect. The camera stays put, so the rope should be what
        // differs between the two pictures in the middle band.
        battle->Update(1.0f / 30.0f, true);
        gone = display.Draw(*battle, camera, "grapple_gone.tga");
    }
    ASSERT_FALSE(gone.IsEmpty());
    EXPECT_TRUE(edict->IsReady());
    // The band across the middle holds the chain's links where the rope was:
    // brighter than the sky along the whole width, with darker gaps between
    // the links; rows far above and below are the sky alone.
    uint32_t lit = 0;
    int32_t brightest = 0;
    // Starts above any possible column value, which is at most 765, so the first column always
    // replaces it.
    int32_t darkest = 1 << 20;
    for (int x = 0; x < kSize; ++x) {
        // Starting from 0 means a column where the rope made nothing brighter counts as 0 and
        // never as negative.
        int32_t column = 0;
        // Rows 52 to 76 of 128. The brightest gain in the column counts, so the rope need not lie
        // exactly on the middle row.
        for (int y = kSize / 2 - 12; y <= kSize / 2 + 12; ++y)
            column = std::max(column, static_cast<int32_t>(Brightness(shown.Rgb(x, y))) -
                                          static_cast<int32_t>(Brightness(gone.Rgb(x, y))));
        lit += column > 90 ? 1u : 0u;
        brightest = std::max(brightest, column);
        darkest = std::min(darkest, column);
    }
    // More than 64 of the 128 columns must gain over 90; the gaps between links may fall below
    // that.
    EXPECT_GT(lit, static_cast<uint32_t>(kSize / 2)) << "the ribbon crosses the view";
    EXPECT_GT(brightest, darkest + 60) << "links and gaps, not a flat band";
    for (int x = 0; x < kSize; x += 8) {
        EXPECT_EQ(shown.Rgb(x, 4), gone.Rgb(x, 4)) << x;
        EXPECT_EQ(shown.Rgb(x, kSize - 5), gone.Rgb(x, kSize - 5)) << x;
    }
    {
        battletest::LogCapture quiet(0);
        // The battle ends while its drawing services, the display and the file system are all
        // still up; the ship and grapple pointers are dead from here on.
        battle.reset();
    }
    SetCombatSimServicesFactory(nullptr);
    FileSystem::Shutdown();
}

} // namespace grapplerendertest
