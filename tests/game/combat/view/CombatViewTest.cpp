// The views' contract with the combat screen: listeners registered once,
// view switching and fan-outs over empty slots, and the battle plane pick.
#include "game/combat/view/CombatView.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/MathOps.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawDevice.h"
#include "game/combat/view/CombatScreen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// A view with the tactical view's pick: only over the open battle area.
class RecordingView : public CombatView {
public:
    using CombatView::CombatView;
    // Encodes who came before in one number: 1 for no previous view, otherwise 10 plus its index.
    // Following view 0 records 10, and a deactivation records 2, so the vector gives the order of
    // the switches as well.
    void OnActivate(CombatView* previous) override
    {
        m_Calls.push_back(previous ? 10 + previous->GetViewIndex() : 1);
    }
    void OnDeactivate() override { m_Calls.push_back(2); }
    void OnSelectionChanged(int32_t flag) override { m_Selections.push_back(flag); }
    void OnFocusChanged(int32_t flag) override { m_Focus.push_back(flag); }
    void SetHudVisible(bool visible) override { m_bHud = visible; }
    bool ScreenToBattlePlane(int32_t x, int32_t y, Vec3& out) override
    {
        // The hover condition is off, so the pick depends on the camera and the rectangle alone
        // and the tests need no window or panel manager.
        return PickBattlePlane(x, y, false, out);
    }

    std::vector<int32_t> m_Calls;
    std::vector<int32_t> m_Selections;
    std::vector<int32_t> m_Focus;
    // Starts false, so a true value after the view is attached can only come from a call to
    // SetHudVisible.
    bool m_bHud = false;
};

TEST(CombatViewTest, ListenersJoinOnceWhateverTheParentChanges)
{
    // No battle is behind this screen. Selecting and focusing must work without one, and they
    // still notify.
    CombatScreen screen(nullptr);
    auto owned = std::make_unique<RecordingView>(&screen, CombatView::VIEW_TACTICAL);
    RecordingView* view = owned.get();
    screen.SetViewSlot(CombatView::VIEW_TACTICAL, std::move(owned));
    EXPECT_TRUE(view->AreListenersAdded());
    EXPECT_TRUE(view->m_bHud) << "attached, it shows the HUD as the screen does";
    // Detaching and attaching again would be the moment for a second registration, which would
    // show below as {1, 1} instead of {1}.
    view->SetParent(nullptr);
    view->SetParent(&screen);
    // There is no ship to select, yet the call notifies with flag 1, which is enough to count the
    // registrations.
    screen.GetSelection().SelectNext(false);
    EXPECT_EQ(view->m_Selections, std::vector<int32_t>{1}) << "one registration, one call";
    screen.GetFocusTracker().SetFocus(nullptr, 1);
    EXPECT_EQ(view->m_Focus, std::vector<int32_t>{1});
    screen.SetHudShown(false);
    EXPECT_FALSE(view->m_bHud);
}

TEST(CombatViewTest, SwitchingViewsSkipsEmptySlotsAndRefusesBadIndexes)
{
    CombatScreen screen(nullptr);
    auto cinematic = std::make_unique<RecordingView>(&screen, CombatView::VIEW_CINEMATIC);
    auto tactical = std::make_unique<RecordingView>(&screen, CombatView::VIEW_TACTICAL);
    RecordingView* first = cinematic.get();
    RecordingView* second = tactical.get();
    screen.SetViewSlot(0, std::move(cinematic));
    screen.SetViewSlot(1, std::move(tactical));
    ASSERT_TRUE(screen.SetView(0));
    // The first switch has no view to leave, so the view is told of no predecessor.
    EXPECT_EQ(first->m_Calls, std::vector<int32_t>{1});
    ASSERT_TRUE(screen.SetView(1));
    EXPECT_EQ(first->m_Calls, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(second->m_Calls, std::vector<int32_t>{10}) << "told which view it follows";
    EXPECT_TRUE(first->IsHidden());
    EXPECT_FALSE(second->IsHidden());
    // No sensor view in this battle.
    EXPECT_FALSE(screen.SetView(2));
    // A refused switch leaves the current view as it was.
    EXPECT_EQ(screen.GetViewIndex(), 1);
    // Index 3 lies past the three slots, unlike 2, which is a valid slot left empty.
    EXPECT_FALSE(screen.SetView(3));
    // Slot 2 is still empty here, so both calls must pass over it, and the second must also accept
    // a null actor.
    screen.SetHudShown(true);
    screen.OnActorRemoved(nullptr);
}

// The camera 1000 above the plane, looking along +y and down by the pitch.
void PlaceCamera(Camera& camera, float pitch)
{
    // Keeps the camera's field of view and sets the aspect to 1, matching the 200 by 200 rectangle
    // of the test that uses it.
    camera.SetProjection(camera.GetFov(), 1.0f, 1.0f, 100000.0f);
    // The direction (0, cos, -sin) has length 1 for any pitch. A pitch of 0 looks level along +y,
    // and a larger one looks further down.
    Mat4FromDirUpPos(camera.GetToParentMatrix(), Vec3(0, std::cos(pitch), -std::sin(pitch)), Vec3(0, 0, 1),
                     Vec3(0, 0, 1000));
    // The matrix was written directly, so the world and view matrices are brought up to date here,
    // the world first, before a pick uses them.
    camera.UpdateWorld();
    camera.UpdateView();
}

TEST(CombatViewTest, BattlePlanePickRefusesRaysAboveTheHorizonAndBehindTheCamera)
{
    CombatScreen screen(nullptr);
    screen.SetRect(Rect{0, 0, 200, 200});
    auto owned = std::make_unique<RecordingView>(&screen, CombatView::VIEW_CINEMATIC);
    RecordingView* view = owned.get();
    screen.SetViewSlot(0, std::move(owned));
    PlaceCamera(*screen.GetCamera(), 0.6f);

    Vec3 point;
    ASSERT_TRUE(view->ScreenToBattlePlane(100, 100, point));
    EXPECT_NEAR(point.z, 0.0f, 1e-3f);
    EXPECT_NEAR(point.x, 0.0f, 0.5f);
    // From a height of 1000 at a pitch of 0.6 the centre ray meets the plane 1000 / tan(0.6),
    // about 1462, ahead of the camera. The tolerance is wide because a small change of angle moves
    // the point by a lot at this distance.
    EXPECT_NEAR(point.y, 1000.0f / std::tan(0.6f), 2.0f);
    // The top rows look above the horizon: the line meets the plane behind.
    EXPECT_FALSE(view->ScreenToBattlePlane(100, 0, point));

    // Level: the centre ray runs parallel to the plane.
    PlaceCamera(*screen.GetCamera(), 0.0f);
    EXPECT_FALSE(view->ScreenToBattlePlane(100, 100, point));
    // With the same level camera the bottom row looks below the horizon, so its ray does reach the
    // plane in front. The refusal above is thus a matter of the ray and not of the camera's pose.
    EXPECT_TRUE(view->ScreenToBattlePlane(100, 199, point));
}

} // namespace

namespace {

TEST(CombatViewTest, TheOrbitClassIsKnownAtStartUpAsAnInfoEntity)
{
    // No battle or screen is created first, so the class must have entered the registry by itself
    // before the tests run.
    const ClassDesc* orbit = EntityClassRegistry::FindByName("Orbit");
    ASSERT_NE(orbit, nullptr);
    EXPECT_STREQ(orbit->SuperName(), "InfoEntity");
    EXPECT_NE(orbit->Factory(), nullptr) << "the battle can create orbits from its scripts";
}

} // namespace
