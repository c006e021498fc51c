// The player fights a running skirmish with the mouse through the
// application's event entry: a click selects an own ship and a second one
// lets it go, a rectangle takes three ships, a right click moves them with
// one order, Shift with a right drag turns their formation about half a
// turn, a click on an enemy with nothing selected orders nothing, and Alt
// with a click on an allied ship orders an explicit attack on it.
#include "engine/core/FileSystem.h"
#include "engine/core/MathOps.h"
#include "engine/core/app/Application.h"
#include "engine/fx/OrbitCamera.h"
#include "engine/net/NetMessage.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawDevice.h"
#include "engine/ui/CommandRegistry.h"
#include "engine/ui/InputEvent.h"
#include "game/app/Application.h"
#include "game/app/CombatSessionAppLinks.h"
#include "game/app/PlayerProfiles.h"
#include "game/combat/entities/Ship.h"
#include "game/combat/session/CombatLobbyScreen.h"
#include "game/combat/session/CombatShipCommands.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/combat/view/BattleView.h"
#include "game/combat/view/CombatHUDBar.h"
#include "game/combat/view/CombatScreen.h"
#include "game/combat/view/FleetCommandPanel.h"
#include "game/combat/view/SelectionCommandPanel.h"
#include "game/combat/view/StanceButton.h"
#include "game/ui/controls/ScreenBar.h"

#include <gtest/gtest.h>

#include "TestSupport.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace battlemouse {

// The modifier keys the application is to see as held. The test sets it before the first event of
// a gesture and puts it back to 0 after the last; left set, it would turn each later plain click
// into a Shift or Alt click.
uint32_t s_Modifiers = 0;
// Reads the variable on each call, so a change to s_Modifiers counts from the next query on,
// without installing the function again.
uint32_t HeldModifiers()
{
    return s_Modifiers;
}

// The application's own links, with every order the view submits kept.
class RecordingLinks : public CombatSessionAppLinks {
public:
    // Records first, then hands the order to the base class, whose answer it returns. The
    // forwarding matters: the ships take the turned facing later in the test only because the
    // recorded order also reaches the battle.
    bool SubmitCombatCommand(NetMessage& command, bool force) override
    {
        m_Names.push_back(command.GetType().m_pName);
        // The cast gives null for any other command, so only an attack overwrites the kept copy.
        // It is a copy because the command belongs to the caller.
        if (auto* attack = dynamic_cast<CombatCommandShipAttack*>(&command))
            m_LastAttack = *attack;
        return CombatSessionAppLinks::SubmitCombatCommand(command, force);
    }
    // In the order of submission. The test empties it before a gesture, so comparing it with a
    // list of one name proves that exactly one order went out.
    std::vector<std::string> m_Names;
    // Not reset when m_Names is cleared, so it means something only after m_Names shows that an
    // attack was submitted.
    CombatCommandShipAttack m_LastAttack;
};

// An up of 0 presses the button and 1 releases it. The event data takes up before button while the
// parameters here run the other way round; all are int32_t, so a swap would compile without a
// word.
void Press(Application& application, int32_t x, int32_t y, int32_t button, int32_t up, uint8_t twice = 0)
{
    InputEvent event;
    event.type = InputEventType::MouseButton;
    event.mouseButton = MouseButtonEventData{x, y, up, button, twice};
    application.HandleEvent(event);
}

// Runs no frame. The test checks the selection and the tools right after such events, so it relies
// on HandleEvent acting at once.
void Move(Application& application, int32_t x, int32_t y)
{
    InputEvent event;
    event.type = InputEventType::MouseMove;
    event.mouseMove = PointEventData{x, y};
    application.HandleEvent(event);
}

// Moves the pointer first so that the press lands where the pointer already is, and releases at
// the same point so that the gesture does not become a drag.
void Click(Application& application, int32_t x, int32_t y, int32_t button = KEY_MOUSE_LEFT)
{
    Move(application, x, y);
    Press(application, x, y, button, 0);
    Press(application, x, y, button, 1);
}

// One event object serves for both halves; only the action changes between them.
void PressKey(Application& application, int32_t key)
{
    InputEvent event;
    event.type = InputEventType::Key;
    event.key = KeyEventData{KEY_ACTION_PRESSED, key, 1};
    application.HandleEvent(event);
    event.key.action = KEY_ACTION_RELEASED;
    application.HandleEvent(event);
}

// Asks before each frame, so a condition that already holds costs no frame, and once more after
// the last one to catch what that frame brought about. The limit counts frames, not time.
bool RunFramesUntil(Application& application, const std::function<bool()>& done, int frames = 600)
{
    for (int i = 0; i < frames; ++i) {
        if (done())
            return true;
        application.RunFrame();
        // Lets real time pass between frames: 600 frames take at least 1.2 seconds this way, where
        // without the sleep they could be used up almost at once.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
}

// Needs the lobby as the active panel root. On success the battle exists and a CombatScreen is the
// root; on a wrong root or a wait that runs out it returns false, and the caller finds out by null
// pointers what is there.
bool LaunchFromLobby(Application& application)
{
    auto* lobby = dynamic_cast<CombatLobbyScreen*>(application.GetActivePanelRoot());
    if (!lobby)
        return false;
    // Launch is clicked only once the ship selection is enabled, which serves as the sign that the
    // lobby is ready.
    if (!RunFramesUntil(application, [&] { return lobby->GetShipSelectButton().IsEnabled(); }))
        return false;
    // Neither rect nor lobby is used after the click, because the combat screen takes the lobby's
    // place; the wait below asks the application for its root afresh.
    const Rect& rect = lobby->GetLaunchButton().GetRect();
    Click(application, rect.x + rect.width / 2, rect.y + rect.height / 2);
    return RunFramesUntil(application, [&] {
        return GameCombatSim::GetInstance() &&
               dynamic_cast<CombatScreen*>(application.GetActivePanelRoot()) != nullptr;
    });
}

// Where the actor's middle shows on the screen.
bool ScreenPoint(CombatScreen& screen, Actor& actor, int32_t& outX, int32_t& outY)
{
    // The viewport starts at 0, 0, so the result counts from the screen's own corner. It can be
    // used as a mouse position as long as the screen itself sits at the origin.
    const Rect& rect = screen.GetRect();
    Viewport viewport;
    viewport.x = 0;
    viewport.y = 0;
    viewport.width = static_cast<uint32_t>(rect.width);
    viewport.height = static_cast<uint32_t>(rect.height);
    const Vec3 centre = actor.GetWorldPickingSphere().center;
    // A point behind a perspective camera can still project to a place inside the viewport, so it
    // is refused before projecting. The out values stay untouched on this path.
    if (!screen.GetCamera()->IsInFront(centre))
        return false;
    Vec3 at;
    screen.GetCamera()->Project(viewport, &at, &centre, 1);
    outX = static_cast<int32_t>(std::lround(at.x));
    outY = static_cast<int32_t>(std::lround(at.y));
    // The bounds are strict: pixel 0 is already outside, and in a width of 800 the x values 1 to
    // 799 pass. The out values are set even when the answer is false.
    return outX > 0 && outY > 0 && outX < rect.width && outY < rect.height;
}

// Takes the local y axis as the ship's forward direction. For unit quaternions the result has
// length 1, so the dot product of two results is the cosine of the angle between them.
Vec3 Forward(const Quat& q)
{
    Vec3 out;
    QuatRotateVec(out, Vec3(0.0f, 1.0f, 0.0f), q);
    return out;
}

} // namespace battlemouse

using namespace battlemouse;

// One session carries all the steps, and they build on each other: the three ships taken by the
// rectangle are the ones the right click and the Shift drag give orders to. The battle is paused
// except while the turned facing is awaited, and screen points are worked out anew after it has
// run.
TEST(BattleMouseAppTest, ClicksRectanglesAndDragsCommandTheLocalShips)
{
    qvtest::ScopedTempDir dir;
    // Closed here and again at the end, so that the test neither starts with a file system left
    // open nor leaves its own behind.
    FileSystem::Shutdown();
    // Mount0 is the current directory, where the Profiles folder is created below; Mount1 is the
    // test data.
    qvtest::WriteFile("qvne.ini", "[Modules]\nMount0=.\nMount1=" + qvtest::DataDir().string() + "\n");
    qvtest::WriteFile("qvne.cfg", "democombat CombatMissions/Skirmish/OpenSpace.combat\n");
    SetModifierStateSource(HeldModifiers);
    // Declared outside the application's block so that it outlives the application, which is given
    // a pointer to it.
    RecordingLinks links;
    {
        Application application;
        StartupInfo info;
        info.m_ShowCommand = 0;
        ASSERT_TRUE(application.Startup(info));
        // No ASSERT from here on: the application must shut down.
        const char* profile = "Profiles/Profile_Tester.ini";
        std::filesystem::create_directories("Profiles");
        EXPECT_TRUE(CreateProfileFile(profile, "Tester"));
        EXPECT_TRUE(SwitchProfile(profile));
        // If the launch fails, some of the three pointers below come out null; the guarded block
        // is then skipped and control goes straight to Shutdown.
        EXPECT_TRUE(LaunchFromLobby(application));
        auto* screen = dynamic_cast<CombatScreen*>(application.GetActivePanelRoot());
        GameCombatSim* battle = GameCombatSim::GetInstance();
        auto* view = screen ? dynamic_cast<BattleView*>(screen->GetView(CombatView::VIEW_TACTICAL)) : nullptr;
        if (screen && battle && view) {
            // Waits for view 1, the one the main button comes back to at the end of the test, with
            // five times the usual limit of frames.
            EXPECT_TRUE(RunFramesUntil(
                application, [&] { return screen->GetViewIndex() == 1; }, 3000));
            // Put in only after the launch, so nothing submitted while the battle was starting is
            // recorded.
            SetCombatSessionLinks(&links);
            CombatSelection& selection = screen->GetSelection();
            // From far enough to see the whole squadron, and the battle held
            // still so that the ships stay under the points clicked.
            screen->GetCameraRig()->SetRange(1500.0f);
            // The new range gets 30 frames to settle while the battle still runs; screen points
            // are read only afterwards.
            for (int i = 0; i < 30; ++i)
                application.RunFrame();
            battle->SetPaused(true);
            application.RunFrame();
            const int32_t local = battle->GetLocalPlayerIndex();
            std::vector<Actor*> own;
            // The loop keeps the last hostile ship it finds in view. With none it stays null, and
            // the click on an enemy is left out.
            Actor* enemy = nullptr;
            for (ShipBase* ship : battle->GetFieldShips()) {
                int32_t x = 0, y = 0;
                // Ships that have not arrived or do not show on the screen cannot be clicked, so
                // neither list takes them.
                if (!ship->GetArrivalFlag() || !ScreenPoint(*screen, *ship, x, y))
                    continue;
                if (ship->GetPlayerIndex() == local)
                    own.push_back(ship);
                else if (battle->IsHostile(local, ship->GetPlayerIndex(), 0))
                    enemy = ship;
            }
            EXPECT_EQ(own.size(), 3u) << "the three own ships are in view";
            // The check above does not stop the test, so this guards the accesses to own[0] to
            // own[2].
            if (own.size() == 3) {
                // A click on an own ship selects it alone; a second one lets it go.
                int32_t x = 0, y = 0;
                ScreenPoint(*screen, *own[1], x, y);
                Click(application, x, y);
                EXPECT_EQ(selection.GetCount(), 1);
                EXPECT_EQ(selection.IndexOf(own[1]), 0);
                Click(application, x, y);
                EXPECT_TRUE(selection.IsEmpty());

                // A click on an enemy with nothing selected orders nothing.
                if (enemy) {
                    int32_t ex = 0, ey = 0;
                    ScreenPoint(*screen, *enemy, ex, ey);
                    Click(application, ex, ey);
                    // front() is evaluated only when the check fails, which means the list has an
                    // element; gtest does not build the message otherwise.
                    EXPECT_TRUE(links.m_Names.empty()) << links.m_Names.front();
                }

                // A rectangle around the three.
                int32_t left = 100000, top = 100000, right = -1, bottom = -1;
                for (Actor* ship : own) {
                    ScreenPoint(*screen, *ship, x, y);
                    left = std::min(left, x - 4);
                    top = std::min(top, y - 4);
                    right = std::max(right, x + 4);
                    bottom = std::max(bottom, y + 4);
                }
                Move(application, left, top);
                // The button stays down until the release at the far corner; the moves between
                // make it a drag.
                Press(application, left, top, KEY_MOUSE_LEFT, 0);
                Move(application, right, bottom);
                Move(application, right, bottom);
                EXPECT_TRUE(view->GetBandbox().IsActive());
                // A frame runs with the rectangle still open, so updating and drawing in that
                // state are gone through as well.
                application.RunFrame();
                Press(application, right, bottom, KEY_MOUSE_LEFT, 1);
                EXPECT_FALSE(view->GetBandbox().IsActive());
                EXPECT_EQ(selection.GetCount(), 3);
                // A missing bar is passed over here; the HUD section further down reports it.
                if (CombatHUDBar* bar = screen->GetHudBar()) {
                    EXPECT_FALSE(bar->GetSelectionPanel().IsHidden()) << "the selection's panel shows";
                    EXPECT_EQ(bar->GetSelectionPanel().GetDesignList().GetItemCount(), 1) << "one design";
                }

                // A right click moves the three with one order.
                const Rect& rect = screen->GetRect();
                const int32_t mx = rect.width / 2;
                const int32_t my = rect.height * 3 / 4;
                links.m_Names.clear();
                Click(application, mx, my, KEY_MOUSE_RIGHT);
                EXPECT_EQ(links.m_Names, std::vector<std::string>{"CombatCommandShipSetWaypoint"});

                // Shift and a right drag of 157 pixels: the formation turns by about pi.
                links.m_Names.clear();
                // Held from before the press until after the release, so that the whole drag is
                // seen with Shift down.
                s_Modifiers = MODIFIER_SHIFT;
                Move(application, mx, my);
                Press(application, mx, my, KEY_MOUSE_RIGHT, 0);
                // Five pixels are enough to start the drag, and the facing read next is the one
                // for this small offset.
                Move(application, mx + 5, my);
                EXPECT_TRUE(view->GetFormationTool().IsDragging());
                const Quat before = view->GetFormationTool().GetWaypoints().m_Facing;
                Move(application, mx + 157, my);
                // Read before the release, which ends the drag. Both facings are copies, so the
                // later move does not change the first.
                const Quat after = view->GetFormationTool().GetWaypoints().m_Facing;
                Press(application, mx + 157, my, KEY_MOUSE_RIGHT, 1);
                s_Modifiers = 0;
                EXPECT_FALSE(view->GetFormationTool().IsDragging());
                EXPECT_EQ(links.m_Names, std::vector<std::string>{"CombatCommandShipSetWaypoint"});
                const Vec3 a = Forward(before);
                const Vec3 b = Forward(after);
                // If the turn is counted from the press, the first 5 pixels have already used part
                // of it. The facings then differ by 152/157 of pi, about 3.04 radians, whose
                // cosine is about -0.995; the limit of -0.99 leaves room for that.
                EXPECT_LT(a.x * b.x + a.y * b.y + a.z * b.z, -0.99f) << "turned by about pi";
                battle->SetPaused(false);
                auto* ship = dynamic_cast<Ship*>(own[0]);
                EXPECT_TRUE(RunFramesUntil(application, [&] {
                    // A failed cast lets the wait run out and fail instead of reading through a
                    // null pointer.
                    if (!ship)
                        return false;
                    // Compares the facing of the ship's waypoint, not its present heading, so the
                    // ship need not have finished turning. Above 0.99 means within about 8
                    // degrees.
                    const Vec3 f = Forward(ship->GetWaypoint().Orientation);
                    return f.x * b.x + f.y * b.y + f.z * b.z > 0.99f;
                })) << "the ships take the turned facing";
                battle->SetPaused(true);
                application.RunFrame();

                // Alt and a click on an own ship orders an explicit attack on it.
                links.m_Names.clear();
                selection.Clear();
                Actor* first = own[0];
                // Fills the selection directly, without a click. The attacker is own[0] and the
                // target own[2], so a mix-up of the two would show in the target id.
                selection.Add(&first, 1);
                // Worked out again because the battle ran in the meantime and the ships may have
                // moved.
                ScreenPoint(*screen, *own[2], x, y);
                s_Modifiers = MODIFIER_ALT;
                Click(application, x, y);
                s_Modifiers = 0;
                EXPECT_EQ(links.m_Names, std::vector<std::string>{"CombatCommandShipAttack"});
                EXPECT_EQ(links.m_LastAttack.m_TargetId, static_cast<int32_t>(own[2]->GetID()));
                EXPECT_EQ(links.m_LastAttack.m_TargetFlags, 1) << "explicit";
                EXPECT_EQ(selection.GetCount(), 1) << "Alt does not change the selection";
            }
            // The HUD: the fleet command panel top left, the screen bar along
            // the bottom; H hides and shows both.
            CombatHUDBar* hud = screen->GetHudBar();
            EXPECT_NE(hud, nullptr);
            if (hud) {
                EXPECT_FALSE(hud->IsHidden());
                EXPECT_FALSE(hud->GetFleetPanel().IsHidden());
                EXPECT_EQ(hud->GetFleetPanel().GetRect().x, 1);
                EXPECT_GT(hud->GetScreenBar().GetRect().y, screen->GetRect().height / 2)
                    << "along the bottom";
                EXPECT_EQ(hud->GetFleetPanel().GetLocation(), "Deep Space");
                EXPECT_EQ(hud->GetScreenBar().GetMainButton()->GetCaption(), "SENSORS");
                EXPECT_NE(screen->GetFleetStances().GetButton(4).GetParent(), &hud->GetFleetPanel())
                    << "a fleet never breaks off";
                // Shows that the fleet panel does hold stance buttons; without this, the check on
                // button 4 would also pass if the panel had none.
                EXPECT_EQ(screen->GetFleetStances().GetButton(3).GetParent(), &hud->GetFleetPanel());
                // The fleet's hold-fire box, clicked.
                const Rect box = hud->GetFleetPanel().GetHoldFireBox().GetRect();
                links.m_Names.clear();
                Click(application, box.x + box.width / 2, box.y + box.height / 2);
                EXPECT_EQ(links.m_Names, std::vector<std::string>{"CombatCommandFleetSetHoldFire"});
                // No frame has run since the click, so the screen's own state has to change while
                // the event is handled.
                EXPECT_TRUE(screen->IsFleetHoldFire());
                // The rally box calls the fleet to the middle of the view.
                const Rect rally = hud->GetFleetPanel().GetRallyBox().GetRect();
                links.m_Names.clear();
                Click(application, rally.x + rally.width / 2, rally.y + rally.height / 2);
                EXPECT_EQ(links.m_Names, std::vector<std::string>{"CombatCommandFleetRally"});
                for (int i = 0; i < 5; ++i)
                    application.RunFrame();
                // Only when the variable is set is a picture written into the folder it names; the
                // result of the test does not depend on it.
                if (const char* shots = std::getenv("QV_TEST_SHOTS")) {
                    if (DrawDevice* device = application.GetDrawDevice())
                        device->SaveBackBufferToTGA(0, (std::string(shots) + "/battle_hud.tga").c_str(),
                                                    false);
                }
                // The main button leaves for the sensors and comes back.
                const Rect main = hud->GetScreenBar().GetMainButton()->GetRect();
                Click(application, main.x + main.width / 2, main.y + main.height / 2);
                EXPECT_EQ(screen->GetViewIndex(), 2);
                EXPECT_EQ(hud->GetScreenBar().GetMainButton()->GetCaption(), "BATTLE");
                Click(application, main.x + main.width / 2, main.y + main.height / 2);
                EXPECT_EQ(screen->GetViewIndex(), 1);
                PressKey(application, 'h');
                EXPECT_TRUE(hud->IsHidden());
                PressKey(application, 'h');
                EXPECT_FALSE(hud->IsHidden());
            }
            // The pointer to the local links must be gone before they are destroyed, so the
            // application's own links go back in ahead of Shutdown.
            SetCombatSessionLinks(&CombatSessionAppLinks::Get());
        }
        application.Shutdown();
    }
    // Takes the test's function out again, so later tests in the process do not read s_Modifiers.
    SetModifierStateSource(nullptr);
    FileSystem::Shutdown();
}
