// The glow of a Von Neumann transfer as a drawn battle shows it: while a
// child collects a ship, every part of the prey draws with
// "Render/VonNeumannGlow.fx" (its hull burns red), and when a beam ends the
// parts draw with their own materials again. On an offscreen Mesa context.
#include "engine/core/MathOps.h"
#include "engine/fx/battle/SceneEffectAdapter.h"
#include "engine/render/Camera.h"
#include "engine/render/ShaderEffect.h"
#include "game/combat/entities/Gun.h"
#include "game/combat/entities/ShipBase.h"
#include "game/combat/entities/ShipSectionInstance.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/defs/GameDefinitions.h"
#include "game/encounters/EncounterFramework.h"
#include "game/encounters/combat/VonNeumannBeam.h"
#include "game/encounters/combat/VonNeumannChild.h"
#include "game/encounters/combat/VonNeumannEncounter.h"
#include "game/encounters/combat/VonNeumannMom.h"
#include "game/encounters/combat/VonNeumannTunables.h"
#include "game/strategy/model/EncounterCombatData.h"
#include "game/strategy/model/EncounterKinds.h"

#include "BattleDisplay.h"
#include "TestSupport.h"
#include "game/combat/session/BattleTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace vonneumannglowrendertest {

// The buffer is square. The pixel loop further down reads its middle half, 32 to 95 on both axes,
// which makes 64 * 64 = 4096 samples.
constexpr int kSize = 128;
// Twenty of these steps cover about 0.67 seconds: longer than the 0.5 second integrate time set
// below, but well short of the 3 second collection.
constexpr float kFrame = 1.0f / 30.0f;

// The scene objects that draw the ship: its sections' and its turrets'.
std::vector<const SceneObject*> DrawnObjects(const ShipBase& ship)
{
    std::vector<const SceneObject*> objects;
    for (const ShipSectionInstance& section : ship.GetSections())
        objects.insert(objects.end(), section.GetModelInstances().begin(), section.GetModelInstances().end());
    for (const Gun* gun : ship.GetTurrets())
        if (gun)
            objects.insert(objects.end(), gun->GetMeshInstances().begin(), gun->GetMeshInstances().end());
    return objects;
}

// How many of the ship's drawn parts use the effect (null: all of them).
int PartsDrawnWith(const ShipBase& ship, const ShaderEffect* effect)
{
    // With a null effect the first test settles it, so a part counts whatever draws it. With an
    // effect given, a part whose effect is no SceneEffectAdapter counts as not matching. Null
    // objects and objects without a model add nothing.
    int count = 0;
    for (const SceneObject* object : DrawnObjects(ship)) {
        ISceneModel* model = object ? object->m_Model.m_pModel : nullptr;
        for (int i = 0; model && i < model->GetPartCount(); ++i) {
            auto* adapter = dynamic_cast<SceneEffectAdapter*>(model->GetPartEffect(i));
            count += !effect || (adapter && adapter->GetEffect() == effect);
        }
    }
    return count;
}

// The total that "every part glows" is measured against, walked by the same loop so that both
// counts cover the same parts.
int PartCount(const ShipBase& ship)
{
    return PartsDrawnWith(ship, nullptr);
}

// The members read the globals when the object is built, so it has to exist before the first
// tunable is changed. Restore is called by hand; there is no destructor that does it.
struct SavedTunables {
    float think = g_VNeumannThinkPeriod;
    int32_t rate = g_VNeumannRUTransferRate;
    float childTime = g_VNeumannChildIntegrateTime;
    void Restore() const
    {
        g_VNeumannThinkPeriod = think;
        g_VNeumannRUTransferRate = rate;
        g_VNeumannChildIntegrateTime = childTime;
    }
};

TEST(VonNeumannGlowRender, TheTargetsPartsGlowWhileTheBeamRunsAndGetTheirOwnLookBack)
{
    qvtest::ScopedTempDir scratch;
    std::unique_ptr<GameDefinitions> definitions = battletest::LoadShippedDefinitions(true);
    ASSERT_TRUE(definitions);
    InstallEncounterFramework();
    qvtest::BattleDisplay display(kSize);
    ASSERT_TRUE(display.Open("vonneumann glow"));
    SetCombatSimServicesFactory(&CreateBattleRenderServices);
    const SavedTunables saved;
    // Thinks run only when the test calls them.
    g_VNeumannThinkPeriod = 10000.0f;
    g_VNeumannChildIntegrateTime = 0.5f;

    CombatLaunchParams launch = battletest::MakeLaunchWithoutShips();
    launch.m_Players[2].m_Species = 4;
    CombatEncounterRecord record;
    // The actor index names the player whose species was set above. The mask holds the kind as a
    // bit, while the combat data entry carries the kind itself.
    record.m_ActorIndex = 2;
    record.m_KindMask = 1 << ENCOUNTER_VONNEUMANN;
    record.m_CombatData.push_back(EncounterCombatData(ENCOUNTER_VONNEUMANN));
    launch.SetEncounter(record);
    std::unique_ptr<GameCombatSim> battle;
    {
        battletest::LogCapture quiet(0);
        battle = GameCombatSim::Create(launch, 0);
    }
    ASSERT_TRUE(battle);
    VonNeumannEncounter* encounter = FindVonNeumannEncounter(battle.get());
    ASSERT_NE(encounter, nullptr);
    VonNeumannMom* mom = encounter->GetMother();
    ASSERT_NE(mom, nullptr);
    VonNeumannChild* child = mom->GetChildren().front();
    ShaderEffect* glow = nullptr;
    // PartsDrawnWith compares effects by pointer, so this has to be the very object the beam draws
    // with. The reference obtained here is given back by the Release at the end.
    ASSERT_TRUE(GetEffectLibrary()->GetEffect(VonNeumannBeam::kGlowShader, &glow));
    ASSERT_NE(glow, nullptr);

    // A ship of player 0 away from the machines, seen from close by.
    const Vec3 spot(3000.0f, 3000.0f, 0.0f);
    Quat facing;
    ShipLaunchParams ship = battletest::MakeShip("Warden", 0, 0);
    ship.m_Sections.front().m_SectionPath = "Species/Human/sections/DEArmor.shipsection";
    ship.m_Sections.front().m_BankWeaponIds.clear();
    ShipBase* prey = battle->SpawnShip(ship, spot, facing);
    ASSERT_NE(prey, nullptr);
    prey->SetSeen(0, true);
    int32_t cpoints = 0;
    for (const ShipSectionInstance& section : prey->GetSections())
        cpoints += section.GetDefinition() ? section.GetDefinition()->m_CommandPoints : 0;
    // The rate below is a whole number of points per second: 10 points give 10 / 3 = 3. A total of
    // 1 or 2 would divide to 0, which the max lifts to 1.
    ASSERT_GT(cpoints, 0);
    // The collection lasts about 3 seconds.
    g_VNeumannRUTransferRate = std::max(1, cpoints / 3);
    // Without a drawn part the later comparison of glowing parts with all parts would hold as 0 ==
    // 0 and prove nothing.
    ASSERT_GT(PartCount(*prey), 0);
    EXPECT_EQ(PartsDrawnWith(*prey, glow), 0) << "a ship draws with its own materials";

    {
        battletest::LogCapture quiet(0);
        // The target must be set before the state, because the single Think acts on both and opens
        // the beam. No further Think follows, so the beam is still running when the frames are
        // done.
        child->SetTarget(prey);
        child->SetState(VonNeumannChild::CHILD_STARTCOLLECT);
        child->Think();
        for (int i = 0; i < 20; ++i)
            battle->Update(kFrame, true);
    }
    ASSERT_NE(child->GetBeam(), nullptr);
    EXPECT_TRUE(child->GetBeam()->IsGlowShown());
    EXPECT_EQ(PartsDrawnWith(*prey, glow), PartCount(*prey)) << "every part of the prey glows";

    const Sphere sphere = prey->GetWorldPickingSphere();
    ASSERT_GT(sphere.radius, 0.0f);
    Camera camera;
    camera.SetProjection(0.8f, 1.0f, 1.0f, 50000.0f);
    // The eye sits three radii back along y and one radius up, about 3.2 radii from the centre, so
    // the whole picking sphere lies in front of it.
    Mat4LookAt(camera.GetToParentMatrix(),
               Vec3(sphere.center.x, sphere.center.y - 3.0f * sphere.radius, sphere.center.z + sphere.radius),
               sphere.center, Vec3(0.0f, 0.0f, 1.0f));
    // The parent matrix was written directly, so the world matrix and then the view must be
    // rebuilt before anything is drawn.
    camera.UpdateWorld();
    camera.UpdateView();
    qvtest::BackBufferPixels glowing;
    qvtest::BackBufferPixels plain;
    {
        battletest::LogCapture quiet(0);
        glowing = display.Draw(*battle, camera, "vonneumann_glow.tga");
        // The same frame without the glow (the beam and its particles stay).
        prey->SetOverrideShader(nullptr, nullptr);
        EXPECT_EQ(PartsDrawnWith(*prey, glow), 0);
        plain = display.Draw(*battle, camera, "vonneumann_glow_off.tga");
        // The beam is still running, so its override is put back with the beam's own first
        // parameter block, leaving the prey as the beam had set it.
        prey->SetOverrideShader(glow,
                                const_cast<EffectParams*>(child->GetBeam()->GetGlowBlocks().front().get()));
    }
    ASSERT_FALSE(glowing.IsEmpty());
    ASSERT_FALSE(plain.IsEmpty());
    // The hull burns in the glow's red: more red than green or blue added.
    int64_t added[3] = {0, 0, 0};
    int32_t changed = 0;
    for (int y = kSize / 4; y < 3 * kSize / 4; ++y)
        for (int x = kSize / 4; x < 3 * kSize / 4; ++x) {
            const uint32_t with = glowing.Rgb(x, y);
            const uint32_t without = plain.Rgb(x, y);
            changed += with != without;
            // The shift runs 16, 8, 0 and picks red, green, blue. A pixel of 0x804020 with the
            // glow and 0x404020 without adds 64 to red and 0 to the others. The sums are signed,
            // since a channel may also get darker.
            for (int c = 0; c < 3; ++c)
                added[c] +=
                    int64_t((with >> (16 - 8 * c)) & 0xFF) - int64_t((without >> (16 - 8 * c)) & 0xFF);
        }
    // 128 * 128 / 32 = 512, an eighth of the 4096 pixels compared.
    EXPECT_GT(changed, kSize * kSize / 32) << "the prey fills the middle";
    EXPECT_GT(added[0], added[1]);
    EXPECT_GT(added[0], added[2]);
    // An equal corner shows that the two pictures differ by the glow and not by a change of the
    // whole scene between the draws.
    EXPECT_EQ(glowing.Rgb(0, 0), plain.Rgb(0, 0)) << "the corner is the sky alone";

    // A child materialising glows too, and once it has the beam is gone and
    // its parts draw with their own materials again.
    {
        battletest::LogCapture quiet(0);
        // She gets exactly the price of one child, so the emission can be paid for.
        mom->SetRUs(g_VNeumannChildRUCost);
        mom->SetState(VonNeumannMom::THINK_EMITCHILD);
        mom->Think();
    }
    ASSERT_NE(mom->GetBeam(), nullptr);
    auto* born = dynamic_cast<VonNeumannChild*>(mom->GetBeam()->GetTarget());
    ASSERT_NE(born, nullptr);
    ASSERT_GT(PartCount(*born), 0);
    EXPECT_EQ(PartsDrawnWith(*born, glow), PartCount(*born));
    {
        battletest::LogCapture quiet(0);
        // The 0.67 seconds outlast the integrate time, yet the beam is closed by the mother's next
        // Think, not by the updates.
        for (int i = 0; i < 20; ++i)
            battle->Update(kFrame, true);
        mom->Think();
    }
    EXPECT_EQ(mom->GetBeam(), nullptr);
    EXPECT_EQ(PartsDrawnWith(*born, glow), 0) << "the materialised child shows its own look";
    for (const ShipSectionInstance& section : born->GetSections())
        EXPECT_FALSE(section.HasOverrideShader());

    // The battle goes before the services factory is taken out, the reverse of the order in which
    // they were set up.
    glow->Release();
    battle.reset();
    saved.Restore();
    SetCombatSimServicesFactory(nullptr);
}

} // namespace vonneumannglowrendertest
