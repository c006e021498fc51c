// The tactical and sensor views pick the battle plane only while the cursor
// is over the open battle area: the panel manager's hovered panel must be the
// combat screen itself (the views are mouse-transparent), not a HUD panel.
#include "game/combat/view/CombatScreen.h"
#include "game/combat/view/CombatView.h"

#include "engine/core/MathOps.h"
#include "engine/render/DrawDevice.h"
#include "engine/ui/InputEvent.h"
#include "engine/ui/PanelManager.h"
#include "platform/Window.h"

#include "HiddenWindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// The window, the screen's rectangle and the device share this size. Being square, it goes with
// the aspect of 1.0 given to the camera below.
constexpr int kSize = 200;

// Reduces a view to its pick, with the hover condition chosen at construction, so two views that
// differ in nothing else can be asked about the same pixel.
class PlaneView : public CombatView {
public:
    PlaneView(CombatScreen* screen, int32_t index, bool needsHover)
        : CombatView(screen, index), m_bNeedsHover(needsHover)
    {
    }
    bool ScreenToBattlePlane(int32_t x, int32_t y, Vec3& out) override
    {
        return PickBattlePlane(x, y, m_bNeedsHover, out);
    }

private:
    bool m_bNeedsHover;
};

TEST(CombatViewHoverTest, HudPanelsUnderTheCursorStopThePickExceptInTheCinematicView)
{
    std::unique_ptr<platform::Window> window =
        qvtest::CreateHiddenWindow("combat view hover test", kSize, kSize);
    ASSERT_NE(window, nullptr);
    DrawDevice* device = DrawDevice::Create(window.get(), kSize, kSize, 0, 0, true, true);
    ASSERT_NE(device, nullptr);
    PanelManager* manager = nullptr;
    // The manager is created on the device, so it is destroyed before the device is released at
    // the end.
    ASSERT_TRUE(CreatePanelManager(window.get(), device, &manager));
    {
        // The inner scope makes the screen, its views and the HUD panel end before the manager and
        // the device do.
        CombatScreen screen(nullptr);
        screen.SetRect(Rect{0, 0, kSize, kSize});
        screen.SetParent(manager->GetRootPanel());
        auto tactical = std::make_unique<PlaneView>(&screen, CombatView::VIEW_TACTICAL, true);
        auto cinematic = std::make_unique<PlaneView>(&screen, CombatView::VIEW_CINEMATIC, false);
        // Plain pointers are taken before the moves below, since the screen's slots own the views
        // afterwards.
        CombatView* tacticalView = tactical.get();
        CombatView* cinematicView = cinematic.get();
        screen.SetViewSlot(CombatView::VIEW_TACTICAL, std::move(tactical));
        screen.SetViewSlot(CombatView::VIEW_CINEMATIC, std::move(cinematic));
        ASSERT_TRUE(screen.SetView(CombatView::VIEW_TACTICAL));
        // A HUD bar over the bottom quarter of the screen.
        Panel hud;
        // Covers rows 150 to 199: the cursor at (100, 170) is over it and at (100, 100) is not.
        hud.SetRect(Rect{0, 150, kSize, 50});
        hud.SetParent(&screen);
        hud.BringToFront();

        Camera& camera = *screen.GetCamera();
        camera.SetProjection(camera.GetFov(), 1.0f, 1.0f, 100000.0f);
        // The camera looks 0.8 rad down from a height of 1000, so the centre ray meets the plane
        // at about y = 1000 / tan(0.8) = 971. Row 170 looks down more steeply still, so only the
        // hover condition can make a pick fail there.
        Mat4FromDirUpPos(camera.GetToParentMatrix(), Vec3(0, std::cos(0.8f), -std::sin(0.8f)), Vec3(0, 0, 1),
                         Vec3(0, 0, 1000));
        camera.UpdateWorld();
        camera.UpdateView();

        // The pick's own coordinates do not move the hover. It changes when a mouse event passes
        // through the manager, so each pick is preceded by a move to the same pixel.
        auto move = [&](int x, int y) {
            InputEvent event;
            event.type = InputEventType::MouseMove;
            event.mouseMove = PointEventData{x, y};
            manager->HandleInput(event);
        };
        Vec3 point;
        move(100, 100);
        EXPECT_EQ(manager->GetHover(), &screen) << "the view lets the open area through to the screen";
        EXPECT_TRUE(tacticalView->ScreenToBattlePlane(100, 100, point));
        move(100, 170);
        EXPECT_EQ(manager->GetHover(), &hud);
        EXPECT_FALSE(tacticalView->ScreenToBattlePlane(100, 170, point));
        EXPECT_TRUE(cinematicView->ScreenToBattlePlane(100, 170, point));
        hud.SetParent(nullptr);
        screen.SetParent(nullptr);
    }
    DestroyPanelManager(manager);
    SafeRelease(device);
}

} // namespace
