// The battle as this machine draws it: nothing at all in a headless world;
// in a drawn one the view's camera (the combat screen's, else the caller's),
// ships shown as the local player sees them, the environment's ambient
// effects on bodies in view drawn from the visual seed only, the render list,
// and the screen's share of the input.
#include "game/combat/session/GameCombatSim.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/GlobalConsts.h"
#include "engine/core/sim/DrawQueue.h"
#include "engine/core/sim/SceneTestModel.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/fx/ParticleSystemManager.h"
#include "engine/fx/battle/BattleRenderServices.h"
#include "engine/render/Camera.h"
#include "engine/ui/InputEvent.h"
#include "game/combat/entities/ShipBase.h"
#include "game/combat/session/CombatEnv.h"
#include "game/combat/session/CombatSessionLinks.h"

#include "BattleTestSupport.h"
#include "StringTableSuite.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace battlerendertest {

// The camera stands high above the battle's plane, so the terrain of the
// launch stays out of its view; it looks along +y.
const Vec3 kCameraAt(0.0f, 0.0f, 6000.0f);
// 300 units ahead of the camera along +y. ListedLook distances are judged against this 300, so a
// visible distance of 1000 passes and 100 does not.
const Vec3 kInView(0.0f, 300.0f, 6000.0f);
// The mirror of kInView: just as near, but at the camera's back, so only the view direction can
// rule it out.
const Vec3 kBehind(0.0f, -300.0f, 6000.0f);
constexpr int32_t kLocal = 1;

// A ship with one box object that notes what it is told to show.
class LookShip : public ShipBase {
public:
    // The one triangle has its centre at ((-3+0+0)/3, (0+0+3)/3, 0) = (-1, 1, 0), the spot where
    // the ambient effect test expects effects to land. The object, model and frame are all
    // members, wired together by pointer.
    LookShip()
    {
        m_Model.m_Triangles = {Vec3(-3, 0, 0), Vec3(0, 0, 0), Vec3(0, 3, 0)};
        m_Object.m_Model.m_pModel = &m_Model;
        m_Object.m_Model.m_pFrame = &m_Frame;
        SetRootFrame(&m_Frame);
        PhysicalEntity::AttachObject(this, &m_Object);
    }
    // m_Object is a member, so it is detached here, while it still exists, before the members are
    // destroyed.
    ~LookShip() override { PhysicalEntity::AttachObject(nullptr, &m_Object); }
    const ClassDesc& GetClassDesc() const override { return s_ClassDesc; }
    // Notes the call and then passes it on, so the ship still behaves as a ShipBase would.
    void SetVisible(bool visible) override
    {
        m_Shown.push_back(visible);
        ShipBase::SetVisible(visible);
    }
    // Moves the body, the frame and the partition entry together. The world matrix is refreshed
    // before the bounds, and the object is removed and inserted again so that the partition files
    // it under its new place. The ship must already be in a world, since GetWorld() is used
    // unchecked.
    void PlaceAt(const Vec3& at)
    {
        GetRigidBody().m_ActiveConfig.m_Centroid = at;
        Mat4& m = m_Frame.GetToParentMatrix();
        m(3, 0) = at.x;
        m(3, 1) = at.y;
        m(3, 2) = at.z;
        m_Frame.UpdateWorld();
        m_Object.UpdateBounds();
        GetWorld()->GetPartition().Remove(&m_Object);
        GetWorld()->GetPartition().Insert(&m_Object);
    }

    qvtest::BoxModel m_Model{2.0f};
    Frame m_Frame;
    SceneObject m_Object;
    // One entry for each SetVisible call. Comparing it with a one-element vector therefore checks
    // both the value and that the call came exactly once.
    std::vector<bool> m_Shown;
    static ClassDesc s_ClassDesc;
};
const EntityFactoryOf<LookShip> s_LookShipFactory;
ClassDesc LookShip::s_ClassDesc("LookShip", "ShipBase", &s_LookShipFactory);

// An entry for the battle's render list: a sphere of radius 5 at a fixed place that counts how
// often it is drawn and can take itself off the list in the middle of a draw.
class ListedLook : public IBattleRenderable {
public:
    ListedLook(const Vec3& at, float visibleDistance) : m_At(at), m_VisibleDistance(visibleDistance) {}
    Sphere GetRenderBounds() const override { return Sphere{m_At, 5.0f}; }
    float GetVisibleDistance() const override { return m_VisibleDistance; }
    void Render(SceneRenderContext&) override
    {
        ++m_Drawn;
        if (m_pLeaveFrom)
            m_pLeaveFrom->RemoveRenderable(this);
    }
    Vec3 m_At;
    float m_VisibleDistance;
    int m_Drawn = 0;
    // When set, the entry removes itself during its first draw, so the list changes while the
    // battle is going through it.
    GameCombatSim* m_pLeaveFrom = nullptr;
};

// A combat screen that records every event type it is given but accepts only keys. Its camera
// stays null until a test sets one, which lets a test try a screen without a view.
class CameraScreen : public ICombatScreen {
public:
    Camera* GetCamera() override { return m_pCamera; }
    bool DispatchEvent(const InputEvent& event) override
    {
        m_Events.push_back(event.type);
        return event.type == InputEventType::Key;
    }
    Camera* m_pCamera = nullptr;
    std::vector<InputEventType> m_Events;
};

// Hands ownership of the new screen to the caller and keeps a bare pointer to it, so m_pScreen may
// be used only while the battle's screen is alive.
class ScreenLinks : public ICombatSessionLinks {
public:
    std::unique_ptr<ICombatScreen> CreateCombatScreen(const std::string&) override
    {
        auto screen = std::make_unique<CameraScreen>();
        m_pScreen = screen.get();
        return screen;
    }
    CameraScreen* m_pScreen = nullptr;
};

// Sets only the translation, held in row 3 of the matrix, and leaves the rotation as the camera
// had it. The world matrix is updated first, then the view.
void PlaceCamera(Camera& camera)
{
    camera.SetProjection(1.2f, 1.3333334f, 1.0f, 2000.0f);
    Mat4& m = camera.GetToParentMatrix();
    m(3, 0) = kCameraAt.x;
    m(3, 1) = kCameraAt.y;
    m(3, 2) = kCameraAt.z;
    camera.UpdateWorld();
    camera.UpdateView();
}

class BattleRenderTest : public qvtest::StringTableSuite {
protected:
    // A battle of a drawn or a headless world, its local player kLocal.
    void Build(bool drawn, bool withScreen = false)
    {
        // The factory is chosen before the battle is created; a null one gives the headless world.
        SetCombatSimServicesFactory(drawn ? &CreateBattleRenderServices : nullptr);
        if (withScreen)
            SetCombatSessionLinks(&m_Links);
        battletest::LogCapture quiet;
        EntityClassRegistry::RelinkHierarchy();
        GlobalConsts::LoadAll();
        CombatLaunchParams launch = battletest::MakeLaunch("CombatMissions/Encounter/DeepSpace.combat");
        // The launch's own ships are dropped, so the ships on the field are those a test adds
        // through Ship().
        launch.m_Ships.clear();
        m_pBattle = GameCombatSim::Create(launch, kLocal);
        ASSERT_TRUE(m_pBattle);
        m_pEnv = CombatEnv::GetCurrent();
        // Uses the environment the battle already has, if there is one, and otherwise creates it,
        // so that every test has one to set up.
        if (!m_pEnv)
            m_pEnv = static_cast<CombatEnv*>(m_pBattle->CreateEntityByName("CombatEnv", 0));
        ASSERT_NE(m_pEnv, nullptr);
        // Each test starts with no effect named and has to name one to get any.
        m_pEnv->m_NodeSmoke.clear();
        // The next effect time is static and outlives a battle, so it is put back to zero before
        // each test and again after it.
        GameCombatSim::SetNextAmbientEffectTime(0.0f);
        PlaceCamera(m_Camera);
    }
    // The battle goes first, while the links and the services factory it was built with are still
    // in place. The global settings are cleared afterwards so that nothing carries over into the
    // next test.
    void TearDown() override
    {
        {
            battletest::LogCapture quiet;
            m_pBattle.reset();
        }
        SetCombatSessionLinks(nullptr);
        SetCombatSimServicesFactory(nullptr);
        GameCombatSim::SetNextAmbientEffectTime(0.0f);
    }

    // The owner is marked as seeing the ship last, so for a ship of kLocal the second call wins
    // and seenByLocal has no effect.
    LookShip* Ship(const Vec3& at, int32_t player, bool seenByLocal)
    {
        auto* ship = static_cast<LookShip*>(m_pBattle->CreateEntity(&LookShip::s_ClassDesc, 0));
        ship->SetPlayerIndex(player);
        ship->PlaceAt(at);
        ship->SetSeen(kLocal, seenByLocal);
        ship->SetSeen(player, true);
        return ship;
    }
    SceneRenderContext ViewContext()
    {
        SceneRenderContext context;
        FillSceneRenderContext(context, m_Camera, nullptr);
        return context;
    }
    // Builds a fresh context from m_Camera for every frame, so nothing written into one frame's
    // context reaches the next.
    void Render()
    {
        SceneRenderContext context = ViewContext();
        m_pBattle->Render(context);
    }
    // A battle without a particle manager counts as having no effects.
    int Effects() const
    {
        ParticleSystemManager* particles = m_pBattle->GetParticleSystems();
        return particles ? particles->GetTotalInstanceCount() : 0;
    }

    ScreenLinks m_Links;
    std::unique_ptr<GameCombatSim> m_pBattle;
    CombatEnv* m_pEnv = nullptr;
    Camera m_Camera;
};

TEST_F(BattleRenderTest, AHeadlessBattleDrawsNothing)
{
    Build(false);
    LookShip* ship = Ship(kInView, 0, true);
    // A ship in view, a named effect and a listed entry are all present, so the headless world is
    // the only reason for nothing to happen.
    m_pEnv->m_NodeSmoke = ParticleSystemManager::kFallbackEffect;
    ListedLook look(kInView, 1000.0f);
    m_pBattle->AddRenderable(&look);
    const uint32_t localSeed = m_pBattle->GetLocalSeed();
    Render();
    EXPECT_TRUE(ship->m_Shown.empty());
    EXPECT_EQ(look.m_Drawn, 0);
    EXPECT_EQ(GameCombatSim::GetNextAmbientEffectTime(), 0.0f);
    EXPECT_EQ(m_pBattle->GetLocalSeed(), localSeed);
    // The list holds a pointer to a local that dies before TearDown destroys the battle, so the
    // entry has to leave first.
    m_pBattle->RemoveRenderable(&look);
}

TEST_F(BattleRenderTest, ShipsShowAsTheLocalPlayerSeesThemAndNothingSummedChanges)
{
    Build(true);
    LookShip* own = Ship(kInView, kLocal, true);
    LookShip* seenEnemy = Ship(Vec3(50, 300, 6000), 2, true);
    LookShip* unseenEnemy = Ship(Vec3(-50, 300, 6000), 2, false);
    LookShip* outOfView = Ship(kBehind, 2, false);
    m_pEnv->m_NodeSmoke = ParticleSystemManager::kFallbackEffect;
    // Size of one batch, which the effect count after a single frame must equal.
    m_pEnv->m_NodeSmokeAddCount = 4;
    const uint32_t worldSeed = m_pBattle->GetSeedState();
    const uint32_t secondSeed = m_pBattle->GetSecondSeed();
    const uint32_t localSeed = m_pBattle->GetLocalSeed();
    uint32_t before = 0;
    uint32_t after = 0;
    {
        battletest::LogCapture quiet;
        // No Update runs between the two sums, so only the drawing could make them differ.
        before = m_pBattle->SyncLogState();
        Render();
        after = m_pBattle->SyncLogState();
    }
    EXPECT_EQ(own->m_Shown, std::vector<bool>{true});
    EXPECT_EQ(seenEnemy->m_Shown, std::vector<bool>{true});
    EXPECT_EQ(unseenEnemy->m_Shown, std::vector<bool>{false});
    EXPECT_EQ(outOfView->m_Shown, std::vector<bool>{false}) << "every ship on the field, in view or not";
    EXPECT_EQ(Effects(), 4);
    EXPECT_NE(m_pBattle->GetLocalSeed(), localSeed) << "the effects drew from the visual seed";
    EXPECT_EQ(m_pBattle->GetSeedState(), worldSeed) << "and never from the world's";
    EXPECT_EQ(m_pBattle->GetSecondSeed(), secondSeed);
    EXPECT_EQ(after, before) << "the sync sums do not see the frame drawn";
}

TEST_F(BattleRenderTest, AmbientEffectsKeepTheirPeriodAndLandOnBodiesInView)
{
    Build(true);
    LookShip* inView = Ship(kInView, 0, true);
    Ship(kBehind, 0, true);
    m_pEnv->m_NodeSmokeAddPeriod = 1.0f;
    // Count 3 with a period of 1: each batch adds three effects and moves the next time to one
    // second past the clock.
    m_pEnv->m_NodeSmokeAddCount = 3;

    Render();
    EXPECT_EQ(Effects(), 0) << "no effect named";
    // With no effect named the time stays put, so naming one later gives a batch on the very next
    // frame.
    EXPECT_EQ(GameCombatSim::GetNextAmbientEffectTime(), 0.0f);

    m_pEnv->m_NodeSmoke = ParticleSystemManager::kFallbackEffect;
    Render();
    ASSERT_EQ(Effects(), 3);
    EXPECT_EQ(GameCombatSim::GetNextAmbientEffectTime(), 1.0f) << "battle time 0 + the period";
    // Only the body in view has them, in its mesh's frame at the picked
    // triangle's centre.
    int attached = 0;
    // The effects hang as child frames under the ship's mesh frame, so their matrices are relative
    // to the ship and not to the world.
    for (Frame* child = inView->m_Frame.GetFirstChild(); child; child = child->GetNextSibling()) {
        ASSERT_NE(dynamic_cast<ParticleSystem*>(child), nullptr);
        const Mat4& place = child->GetToParentMatrix();
        EXPECT_FLOAT_EQ(place(3, 0), -1.0f);
        EXPECT_FLOAT_EQ(place(3, 1), 1.0f);
        EXPECT_FLOAT_EQ(place(3, 2), 0.0f);
        ++attached;
    }
    // All three of the effects counted above are on this ship, so none went to the one behind the
    // camera.
    EXPECT_EQ(attached, 3);
    Render();
    EXPECT_EQ(Effects(), 3) << "the period has not passed";

    // The time left by an earlier battle: waited for when it is within two
    // periods of the clock, forgotten when further ahead.
    struct Case {
        float next;
        int added;
        float nextAfter;
    };
    // The clock is still 0 and the period 1, so the limit is 2. A time of 1.5 is waited for, and
    // so is 2.0, exactly on the limit. 2.5 lies beyond it, so a batch of 3 is added at once and
    // the next time becomes 0 + 1 = 1.
    for (const Case& c : {Case{1.5f, 0, 1.5f}, Case{2.0f, 0, 2.0f}, Case{2.5f, 3, 1.0f}}) {
        SCOPED_TRACE(c.next);
        const int effects = Effects();
        GameCombatSim::SetNextAmbientEffectTime(c.next);
        Render();
        EXPECT_EQ(Effects(), effects + c.added);
        EXPECT_EQ(GameCombatSim::GetNextAmbientEffectTime(), c.nextAfter);
    }

    // Once its time comes round on the battle clock, the next batch.
    while (m_pBattle->GetTime() < 1.0f)
        m_pBattle->Update(1.0f / 30.0f, true);
    // Counted again after the updates, so whatever they did to the number of live effects stays
    // out of the comparison. The last case left the next time at 1.0, which the clock has now
    // reached.
    const int effects = Effects();
    Render();
    EXPECT_EQ(Effects(), effects + 3);
}

TEST_F(BattleRenderTest, WithNoBodyInViewTheTimeMovesOnAndNothingIsPlaced)
{
    Build(true);
    Ship(kBehind, 0, true);
    m_pEnv->m_NodeSmoke = ParticleSystemManager::kFallbackEffect;
    m_pEnv->m_NodeSmokeAddPeriod = 4.0f;
    const uint32_t localSeed = m_pBattle->GetLocalSeed();
    Render();
    EXPECT_EQ(Effects(), 0);
    // The clock is at 0, so the next time is 0 + 4, although no effect was placed.
    EXPECT_EQ(GameCombatSim::GetNextAmbientEffectTime(), 4.0f);
    // With no body to choose from, nothing is drawn from the visual seed either.
    EXPECT_EQ(m_pBattle->GetLocalSeed(), localSeed);
}

TEST_F(BattleRenderTest, TheRenderListDrawsEntriesInViewAndNearEnough)
{
    Build(true);
    ListedLook near(kInView, 1000.0f);
    ListedLook tooFar(kInView, 100.0f);
    ListedLook behind(kBehind, 1000.0f);
    ListedLook leaving(Vec3(20, 300, 6000), 1000.0f);
    leaving.m_pLeaveFrom = m_pBattle.get();
    ListedLook removed(kInView, 1000.0f);
    // near is added twice on purpose; a list that kept duplicates would draw it four times in the
    // two frames below.
    for (ListedLook* look : {&near, &tooFar, &behind, &leaving, &removed, &near})
        m_pBattle->AddRenderable(look);
    m_pBattle->RemoveRenderable(&removed);
    // Two frames, so that an entry that stays (near, 2) can be told from one that left during the
    // first (leaving, 1).
    Render();
    Render();
    EXPECT_EQ(near.m_Drawn, 2) << "listed once, drawn once a frame";
    EXPECT_EQ(tooFar.m_Drawn, 0) << "300 away, visible to 100";
    EXPECT_EQ(behind.m_Drawn, 0);
    EXPECT_EQ(leaving.m_Drawn, 1) << "it left the list while it drew";
    EXPECT_EQ(removed.m_Drawn, 0);
    // leaving and removed are off the list already; the others must go before these locals are
    // destroyed.
    for (ListedLook* look : {&near, &tooFar, &behind})
        m_pBattle->RemoveRenderable(look);
}

TEST_F(BattleRenderTest, TheCombatScreensCameraIsTheViewAndTakesTheKeys)
{
    Build(true, true);
    ASSERT_NE(m_Links.m_pScreen, nullptr);
    LookShip* ship = Ship(kInView, 0, true);
    ListedLook look(kInView, 1000.0f);
    m_pBattle->AddRenderable(&look);

    // Neither the screen nor the caller has a camera: no view to draw.
    SceneRenderContext context;
    m_pBattle->Render(context);
    EXPECT_TRUE(ship->m_Shown.empty());
    EXPECT_EQ(look.m_Drawn, 0);

    // The same context is used again. The battle itself writes the screen's camera and position
    // into it, as the next checks show.
    m_Links.m_pScreen->m_pCamera = &m_Camera;
    m_pBattle->Render(context);
    EXPECT_EQ(context.m_pCamera, &m_Camera);
    EXPECT_EQ(context.m_CameraPos.z, kCameraAt.z) << "the context took the screen camera's matrices";
    // A single entry also shows that the earlier render without a camera told the ship nothing.
    EXPECT_EQ(ship->m_Shown, std::vector<bool>{true});
    EXPECT_EQ(look.m_Drawn, 1);
    m_pBattle->RemoveRenderable(&look);

    InputEvent key;
    key.type = InputEventType::Key;
    InputEvent character;
    character.type = InputEventType::Character;
    EXPECT_TRUE(m_pBattle->DispatchScreenEvent(key));
    EXPECT_FALSE(m_pBattle->DispatchScreenEvent(character)) << "the screen's own answer";
    // The refused character event reached the screen as well, in the order sent.
    EXPECT_EQ(m_Links.m_pScreen->m_Events,
              (std::vector<InputEventType>{InputEventType::Key, InputEventType::Character}));
}

TEST_F(BattleRenderTest, WithoutACombatScreenNoEventIsTaken)
{
    // No session links are set here, so there is no screen to pass the key to.
    Build(false);
    InputEvent key;
    key.type = InputEventType::Key;
    EXPECT_FALSE(m_pBattle->DispatchScreenEvent(key));
}

} // namespace battlerendertest
