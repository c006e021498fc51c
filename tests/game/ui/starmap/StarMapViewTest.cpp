// The star map view on a launched game's client, held in a screen root under
// the panel manager of an offscreen window: what it draws, and what it does
// with input fed through the panel manager's input entry. The scene's rules
// of the object pass are checked on their own.
#include "game/ui/starmap/StarMapView.h"
#include "BackBuffer.h"
#include "HiddenWindow.h"
#include "StarMapServedGame.h"
#include "engine/core/Frame.h"
#include "engine/core/GlobalConsts.h"
#include "engine/core/RefCounted.h"
#include "engine/core/StringTable.h"
#include "engine/fx/CombatStarPainter.h"
#include "engine/fx/ParticleSystemManager.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawDeviceGL.h"
#include "engine/render/EffectLibrary.h"
#include "engine/render/Font.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshData.h"
#include "engine/render/SimplePainter.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/CommandRegistry.h"
#include "engine/ui/GUIResources.h"
#include "engine/ui/InputEvent.h"
#include "engine/ui/PanelManager.h"
#include "engine/ui/ScreenRootPanel.h"
#include "game/defs/SpeciesInfo.h"
#include "game/strategy/galaxy/GalaxyTunables.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StarShip.h"
#include "game/ui/controls/StockUIStyles.h"
#include "game/ui/starmap/HudTracker.h"
#include "game/ui/starmap/MiniMeshPainter.h"
#include "game/ui/starmap/PoliticalMap.h"
#include "game/ui/starmap/StarMapScene.h"
#include "game/ui/starmap/StarMapViewRules.h"
#include "game/ui/starmap/SystemHudPainter.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr int kViewWidth = 1280;
constexpr int kViewHeight = 720;

// Button events carry no modifier keys, so a test sets this mask before it sends a press and
// clears it afterwards. SetUp zeroes it, so no state leaks from one test to the next.
uint32_t s_ViewModifiers = 0;
uint32_t ViewTestModifiers()
{
    return s_ViewModifiers;
}

// The screen root records what the view tells its parents.
class ViewRecordingRoot : public ScreenRootPanel {
public:
    // The cast is unchecked, so only panels that send a StarMapViewNotification may sit under this
    // root. The targets are copied into m_Targets, which lets a test compare them after the
    // notifying call has returned. Later move orders replace them, while the codes pile up in
    // order.
    bool OnNotify(Panel* sender, const void* data) override
    {
        const auto* note = static_cast<const StarMapViewNotification*>(data);
        m_Codes.push_back(note->m_Code);
        if (note->m_Code == StarMapViewNotification::CODE_MOVE_ORDER)
            m_Targets = *static_cast<const std::vector<StarMapNode*>*>(note->m_pData);
        return true;
    }
    std::vector<int32_t> m_Codes;
    std::vector<StarMapNode*> m_Targets;
};

// A click takes two of these, one with up false and one with up true. Held modifiers are not part
// of the event; the view gets them from ViewTestModifiers.
InputEvent ViewButton(int32_t button, int32_t x, int32_t y, bool up)
{
    InputEvent event;
    event.type = InputEventType::MouseButton;
    event.mouseButton = MouseButtonEventData{x, y, up ? 1 : 0, button, 0};
    return event;
}

class StarMapViewTest : public starmaptest::ServedGame {
protected:
    // The device must exist before the texture, mesh, effect, font and particle systems that take
    // it, and the painter before the GUI resources. A failed ASSERT leaves SetUp at once; gtest
    // then skips the test body but still runs TearDown, which is why the pointers start out null.
    void SetUp() override
    {
        starmaptest::ServedGame::SetUp();
        m_Window = qvtest::CreateHiddenWindow("star map view", kViewWidth, kViewHeight);
        ASSERT_NE(m_Window, nullptr);
        // The cast keeps a null result null, so the assertion below still catches a failed
        // creation.
        m_Device = static_cast<DrawDeviceGL*>(
            DrawDevice::Create(m_Window.get(), kViewWidth, kViewHeight, 0, 0, true, true));
        ASSERT_NE(m_Device, nullptr);
        ASSERT_TRUE(InitTextureSystem(m_Device));
        ASSERT_TRUE(InitMeshSystem(m_Device));
        ASSERT_TRUE(InitEffectLibrary(m_Device));
        ASSERT_TRUE(InitFontSystem(m_Device));
        ASSERT_TRUE(ParticleSystemManager::StartUp(m_Device));
        m_pPainter = CreateSimplePainter(m_Device);
        ASSERT_NE(m_pPainter, nullptr);
        GlobalConsts::LoadAll();
        ASSERT_TRUE(StringTable::LoadStrings("Locale/English/Strings.csv"));
        ASSERT_TRUE(InitSprites(m_Device));
        ASSERT_TRUE(CreateGUIResources(m_pPainter));
        ASSERT_TRUE(StockUIStyles::Init());
        ASSERT_TRUE(Client(0).CreateUI());
        ASSERT_TRUE(CreatePanelManager(m_Window.get(), m_Device, &m_pManager));
        m_pRoot = new ViewRecordingRoot;
        // The chain is manager root, recording root, view. Input given to the manager travels down
        // it to the view, and the view's notifications come back up to m_pRoot, where tests read
        // them.
        m_pRoot->SetParent(m_pManager->GetRootPanel());
        m_pRoot->SetRect(Rect{0, 0, kViewWidth, kViewHeight});
        m_pView = new StarMapView(&Client(0), m_Device);
        m_pView->SetParent(m_pRoot);
        m_pView->SetRect(Rect{0, 0, kViewWidth, kViewHeight});
        // This registers the view globally, so TearDown has to clear it again before the view is
        // deleted.
        SetActiveStarMapView(m_pView);
        SetModifierStateSource(ViewTestModifiers);
        s_ViewModifiers = 0;
    }
    void TearDown() override
    {
        // Both globals are reset first: the active view pointer would otherwise dangle once the
        // root, and the view with it, is gone.
        SetModifierStateSource(nullptr);
        SetActiveStarMapView(nullptr);
        delete m_pRoot; // and the view with it
        // The manager is null when SetUp stopped before creating it. Deleting a null m_pRoot just
        // above is harmless for the same reason.
        if (m_pManager)
            m_pManager->Release();
        // From here the systems go down in the reverse of the SetUp order: each one is shut down
        // while the device it was given still exists, and the window outlives the device.
        StockUIStyles::Shutdown();
        DestroyGUIResources();
        ShutdownSprites();
        SafeRelease(m_pPainter);
        ParticleSystemManager::ShutDown();
        ShutdownFontSystem();
        ShutdownEffectLibrary();
        ShutdownMeshSystem();
        ShutdownTextureSystem();
        SafeRelease(m_Device);
        m_Window.reset();
        StringTable::ClearLoadedFlags();
        starmaptest::ServedGame::TearDown();
    }

    // Null when the player has no home or the home is not a StarSystem, so a test that needs it
    // should assert on the result before using it.
    StarSystem* Home() { return dynamic_cast<StarSystem*>(Client(0).GetPlayer()->m_pHomeSystem); }
    // The camera looks at the node from the distance, from above.
    void LookAt(const StarMapNode* node, float distance)
    {
        m_pView->SetTargetPoint(node->GetPosition());
        m_pView->GetOrbit().SetAngles(0.0f, OrbitCamera::kMaxPitch, 0.0f);
        m_pView->GetOrbit().SetZoom(distance);
        // One step of 10, which is 600 times the 1/60 that DrawFrame advances, is run on the orbit
        // here. The pose is thus set up before the first frame instead of depending on how many
        // frames a test draws.
        m_pView->GetOrbit().Update(10.0f);
    }
    // Updates the view first, then renders the whole panel tree and reads the pixels back after
    // the scene has ended. Call LookAt before it, and ScreenPoint after it so that the projection
    // matches the frame just drawn.
    qvtest::BackBufferPixels DrawFrame(const char* file = "frame.tga")
    {
        m_pView->Update(1.0f / 60.0f);
        // EXPECT and not ASSERT, because gtest's fatal assertions return without a value and so do
        // not compile in a function that returns one.
        EXPECT_TRUE(m_Device->BeginScene());
        const float black[4] = {0, 0, 0, 1};
        m_Device->Clear(black, CLEAR_TARGET | CLEAR_ZBUFFER);
        m_pManager->Render();
        m_Device->EndScene();
        return qvtest::ReadBackBuffer(m_Device, file);
    }
    // The results are out parameters because ASSERT_TRUE needs a void function. A node that cannot
    // be projected ends only this helper: the test goes on with x and y as they were, which is 0
    // at the callers.
    void ScreenPoint(const StarMapNode* node, int& x, int& y)
    {
        Vec3 at = node->GetPosition();
        // The scene shows nodes at twice their map position, so (3, 1, 0) on the map is projected
        // from (6, 2, 0). Without the doubling the point would miss the drawn system, except for
        // one at the origin.
        at = Vec3(at.x * 2, at.y * 2, at.z * 2);
        float sx = 0, sy = 0;
        ASSERT_TRUE(m_pView->ProjectToScreen(at, sx, sy));
        x = int(sx);
        y = int(sy);
    }

    std::unique_ptr<platform::Window> m_Window;
    DrawDeviceGL* m_Device = nullptr;
    SimplePainter* m_pPainter = nullptr;
    PanelManager* m_pManager = nullptr;
    ViewRecordingRoot* m_pRoot = nullptr;
    // Owned through the panel tree: deleting m_pRoot deletes the view, so it must not be deleted
    // on its own.
    StarMapView* m_pView = nullptr;
};

TEST_F(StarMapViewTest, TheHomeSystemShowsAsAGlowInItsOwnersColour)
{
    StarSystem* home = Home();
    ASSERT_NE(home, nullptr);
    // A red owner, so its colour shows against the white core and the grey of unowned systems.
    PlayerColor& colour = home->GetOwner()->m_Color;
    colour.m_Red = 1.0f;
    colour.m_Green = 0.15f;
    colour.m_Blue = 0.15f;
    LookAt(home, 40.0f);
    const qvtest::BackBufferPixels pixels = DrawFrame("starmap-view.tga");
    ASSERT_FALSE(pixels.IsEmpty());
    int x = 0, y = 0;
    ScreenPoint(home, x, y);
    // Keeps the sampled pixel inside the frame with a small border. A projection can succeed and
    // still land outside the window.
    ASSERT_TRUE(x > 2 && x < kViewWidth - 2 && y > 2 && y < kViewHeight - 2);
    float owner[4];
    m_pView->GetSystemDisplayColor(home->GetOwner(), owner);
    // The brightest channel of the glow's middle is the owner colour's.
    const uint32_t rgb = pixels.Rgb(x, y);
    const int channel[3] = {int((rgb >> 16) & 0xFF), int((rgb >> 8) & 0xFF), int(rgb & 0xFF)};
    int ownerTop = 0, pixelTop = 0;
    // Index 0 is the starting best, so the loop begins at 1. The strict comparison keeps the lower
    // channel on a tie: a grey of (200, 200, 200) would count as red.
    for (int i = 1; i < 3; ++i) {
        if (owner[i] > owner[ownerTop])
            ownerTop = i;
        if (channel[i] > channel[pixelTop])
            pixelTop = i;
    }
    EXPECT_GT(channel[pixelTop], 100) << std::hex << rgb;
    EXPECT_EQ(pixelTop, ownerTop) << std::hex << rgb;
    // A white or grey pixel would pass the channel check above because ties go to red. The gap of
    // 60 between red and green rules that out and shows that the owner's tint is really there.
    EXPECT_GT(channel[0] - channel[1], 60) << std::hex << rgb;
    // Every visible system at this distance is one glow quad.
    EXPECT_GT(m_pView->GetScene().GetGlowQuadCount(), 0);
    EXPECT_EQ(m_pView->GetScene().GetStarPainter().GetSkyspheres().GetCount(), 1u);
    EXPECT_NE(m_pView->GetScene().GetSensorRangeSprite(), nullptr);
}

TEST_F(StarMapViewTest, ARightClickOpensTheForeignFleetListOnlyWhenQuickAndForeignFleetsAreThere)
{
    StarSystem* home = Home();
    LookAt(home, 40.0f);
    DrawFrame();
    int x = 0, y = 0;
    ScreenPoint(home, x, y);
    // Only the local player's fleet stands at home: nothing opens.
    m_pManager->HandleInput(ViewButton(KEY_MOUSE_RIGHT, x, y, false));
    m_pManager->HandleInput(ViewButton(KEY_MOUSE_RIGHT, x, y, true));
    EXPECT_EQ(m_pView->GetPopup(), nullptr);

    StrategyClient& client = Client(0);
    StrategyPlayer* other = client.GetPlayer(1);
    ASSERT_NE(other, nullptr);
    StarFleet* foreign = client.CreateFleet(client.NextObjectID(), other, home->m_Position, nullptr);
    // Being created at the home's position does not make the fleet part of the system. This call
    // puts it there, as the list of fleets present needs.
    home->AddFleet(foreign);
    // Held 0.6 s: no list.
    m_pManager->HandleInput(ViewButton(KEY_MOUSE_RIGHT, x, y, false));
    // No Update runs between the press and the release, so the hold is made by letting real time
    // pass. This case comes before the quick click, while the popup is still null; after a popup
    // had opened, the null check would prove nothing.
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    m_pManager->HandleInput(ViewButton(KEY_MOUSE_RIGHT, x, y, true));
    EXPECT_EQ(m_pView->GetPopup(), nullptr);
    // A quick click: the list of the foreign fleet.
    m_pManager->HandleInput(ViewButton(KEY_MOUSE_RIGHT, x, y, false));
    m_pManager->HandleInput(ViewButton(KEY_MOUSE_RIGHT, x, y, true));
    EXPECT_NE(m_pView->GetPopup(), nullptr);
}

TEST_F(StarMapViewTest, MoveModeNeedsAFleetPreviewsByDriveAndALeftPressOrdersTheMove)
{
    // Without a selected fleet the request is refused and the mode stays ORDER_NONE. The same call
    // succeeds below once a fleet is selected, so the selection has to come first.
    m_pView->SetOrderMode(StarMapView::ORDER_MOVE);
    EXPECT_EQ(m_pView->GetOrderMode(), StarMapView::ORDER_NONE);
    EXPECT_TRUE(m_pView->GetRoute().empty());

    StrategyClient& client = Client(0);
    StarFleet* fleet = OwnFleets(client).front();
    m_pView->SetSelectedFleet(fleet);
    EXPECT_EQ(m_pView->GetHighlighted(), fleet);
    m_pView->SetOrderMode(StarMapView::ORDER_MOVE);
    ASSERT_EQ(m_pView->GetOrderMode(), StarMapView::ORDER_MOVE);

    // A system other than home, on screen.
    StarSystem* home = Home();
    StarSystem* target = nullptr;
    // Takes the first system in the client's order that is not home, not the nearest one. The
    // camera is then moved there, so its distance from home does not matter for the mouse
    // position.
    for (int32_t i = 0; i < client.GetSystemCount() && !target; ++i)
        if (StarSystem* system = client.GetSystem(i); system && system != home)
            target = system;
    ASSERT_NE(target, nullptr);
    LookAt(target, 40.0f);
    DrawFrame();
    int x = 0, y = 0;
    ScreenPoint(target, x, y);
    InputEvent move;
    move.type = InputEventType::MouseMove;
    move.mouseMove = PointEventData{x, y};
    m_pManager->HandleInput(move);
    // The hovered object is read only after the move event and one more Update. The previews below
    // lead to this object, so the test stops here if it is not the target.
    m_pView->Update(1.0f / 60.0f);
    ASSERT_EQ(m_pView->GetHoveredObject(), target);

    const int32_t drive = SpeciesInfo::GetDriveType(client.GetPlayer()->m_Species);
    const auto& preview = m_pView->GetScene().GetLists().GetPreview();
    for (const uint32_t shift : {0u, uint32_t(MODIFIER_SHIFT)}) {
        // The modifiers go in as an argument, so s_ViewModifiers can stay 0. For drive 1 or 2 the
        // first pass gives the direct leg and the Shift pass the route finder; for other drives it
        // is the other way round.
        m_pView->RecomputeRoute(shift);
        EXPECT_EQ(preview.UsedRouteFinder(), PreviewUsesRouteFinder(false, shift != 0, drive)) << shift;
        // Only the direct leg has a known length of one record. A path from the route finder may
        // pass through several systems, so its size is not checked.
        if (!preview.UsedRouteFinder()) {
            EXPECT_EQ(m_pView->GetRoute().size(), 1u);
        }
    }
    // Ctrl gives the direct leg for every drive, so exactly one record is showing when the press
    // below fixes it. The committed count of 1 depends on that.
    m_pView->RecomputeRoute(MODIFIER_CTRL);
    EXPECT_EQ(m_pView->GetRoute().size(), 1u);

    // Ctrl with the left press fixes the records shown; the next preview follows them.
    s_ViewModifiers = MODIFIER_CTRL;
    m_pManager->HandleInput(ViewButton(KEY_MOUSE_LEFT, x, y, false));
    // Cleared at once, or the next left press would fix more records instead of ordering the move.
    s_ViewModifiers = 0;
    EXPECT_TRUE(m_pRoot->m_Codes.empty());
    EXPECT_EQ(m_pView->GetCommittedCount(), 1);
    m_pView->RecomputeRoute(MODIFIER_CTRL);
    // One committed record plus one new direct leg makes two. The committed part stays at the
    // front when the preview is computed again.
    EXPECT_EQ(m_pView->GetRoute().size(), 2u);

    // The left press orders the move to the previewed targets.
    m_pManager->HandleInput(ViewButton(KEY_MOUSE_LEFT, x, y, false));
    // Fatal, because calling back() on an empty vector is undefined behaviour.
    ASSERT_FALSE(m_pRoot->m_Codes.empty());
    EXPECT_EQ(m_pRoot->m_Codes.back(), StarMapViewNotification::CODE_MOVE_ORDER);
    // The order covers the whole route, the committed records as well as the live preview: two
    // targets here, ending at the hovered system.
    ASSERT_EQ(m_pRoot->m_Targets.size(), m_pView->GetRoute().size());
    EXPECT_EQ(m_pRoot->m_Targets.back(), target);

    // Deselecting the fleet leaves move mode.
    m_pView->SetSelectedFleet(nullptr);
    EXPECT_EQ(m_pView->GetOrderMode(), StarMapView::ORDER_NONE);
}

TEST_F(StarMapViewTest, ALeftPressOnASystemOutsideMoveModeReportsTheClick)
{
    StarSystem* home = Home();
    LookAt(home, 40.0f);
    DrawFrame();
    int x = 0, y = 0;
    ScreenPoint(home, x, y);
    m_pManager->HandleInput(ViewButton(KEY_MOUSE_LEFT, x, y, false));
    m_pManager->HandleInput(ViewButton(KEY_MOUSE_LEFT, x, y, true));
    m_pManager->HandleInput(ViewButton(KEY_MOUSE_MIDDLE, x, y, false));
    // The three events leave just two codes, a click and then a double click. No second left press
    // is sent, so the double click does not depend on one. The fatal size check protects the two
    // index reads below.
    ASSERT_EQ(m_pRoot->m_Codes.size(), 2u);
    EXPECT_EQ(m_pRoot->m_Codes[0], StarMapViewNotification::CODE_CLICK);
    EXPECT_EQ(m_pRoot->m_Codes[1], StarMapViewNotification::CODE_DOUBLE_CLICK);
}

// The pass's rules, without a device.
TEST(StarMapSceneRulesTest, BandsFadesFlashingAndScale)
{
    // The band changes between 27.9 and 28.1. With the first flag false, a system at 10 is a plain
    // STAR instead of EFFECTS, and with the second flag true nothing is drawn even that close.
    EXPECT_EQ(StarMapScene::ChooseSystemDraw(27.9f, true, false), StarMapSystemDraw::EFFECTS);
    EXPECT_EQ(StarMapScene::ChooseSystemDraw(28.1f, true, false), StarMapSystemDraw::GLOW_QUAD);
    EXPECT_EQ(StarMapScene::ChooseSystemDraw(10.0f, false, false), StarMapSystemDraw::STAR);
    EXPECT_EQ(StarMapScene::ChooseSystemDraw(10.0f, true, true), StarMapSystemDraw::NONE);

    // The limit is a global shared with the other tests in the process, so it is put back after
    // the checks. Those are EXPECTs, which do not return early, so the restoring line is reached
    // even when one fails.
    const float saved = g_StarMapImageMaxNodeLineDistance;
    g_StarMapImageMaxNodeLineDistance = 400.0f;
    EXPECT_FLOAT_EQ(StarMapScene::NodeLineAlpha(400.0f, false), 0.0f);
    EXPECT_FLOAT_EQ(StarMapScene::NodeLineAlpha(0.0f, false), 1.0f);
    // With the flag true the distance is ignored: 1000 is far beyond the limit of 400, yet the
    // line stays fully opaque.
    EXPECT_FLOAT_EQ(StarMapScene::NodeLineAlpha(1000.0f, true), 1.0f);
    g_StarMapImageMaxNodeLineDistance = saved;

    // The period is 20 frames, shown in its first half: frames 0 to 9 show, 10 to 19 do not, and
    // 20 starts again. Forty frames cover two full periods.
    for (int32_t frame = 0; frame < 40; ++frame)
        EXPECT_EQ(StarMapScene::NewEnemyShows(frame, 20), frame % 20 < 10) << frame;

    EXPECT_FLOAT_EQ(StarMapScene::ScaleSystemEffect(0.0f), 1.0f);
    EXPECT_FLOAT_EQ(StarMapScene::ScaleSystemEffect(1000.0f), 0.35f);
    // The scale falls in a straight line beyond a distance of 20, so 100 counts as 80 and gives
    // about 0.789. At 1000 the same line would reach about -1.58, which is why the value is held
    // at 0.35.
    EXPECT_NEAR(StarMapScene::ScaleSystemEffect(100.0f), 1.0f - 80.0f * 0.002631579f, 1e-6f);

    const float colour[4] = {0.2f, 0.8f, 0.4f, 0.8f};
    float out[4];
    // With the flag true, red goes from 0.2 to 0.1 and alpha from 0.8 to 0.4, which is half. Blue
    // goes from 0.4 to 0.1 and not to 0.2, so the channels are not all scaled alike.
    StarMapScene::GlowQuadColour(colour, true, out);
    EXPECT_FLOAT_EQ(out[0], 0.1f);
    EXPECT_FLOAT_EQ(out[2], 0.1f);
    EXPECT_FLOAT_EQ(out[3], 0.4f);

    EXPECT_EQ(StarMapBackgroundStarCount(0.5f), 2000);
    EXPECT_EQ(StarMapBackgroundStarCount(0.0f), 0);
    const LightSet& rig = GetStarMapLightRig();
    EXPECT_FLOAT_EQ(rig.m_Light1Yaw, 330.0f);
    EXPECT_FLOAT_EQ(rig.m_Light2Yaw, 270.0f);
    EXPECT_FLOAT_EQ(rig.m_Light2Diffuse[0], 0.7f);
    EXPECT_FLOAT_EQ(rig.m_Ambient[0], 0.1f);
}

} // namespace

namespace {

// Gate traffic: only for a Rezid local player, half its gate systems, at most 10.
TEST_F(StarMapViewTest, ARezidPlayerRunsHalfItsGateSystemsAsGateLinesAtMostTen)
{
    StrategyClient& client = Client(0);
    StrategyPlayer* local = client.GetPlayer();
    EXPECT_EQ(m_pView->GetRunningGateTraffic(), 0);
    local->m_Species = StarMapView::kRezidSpecies;
    // Refresh is what recounts the traffic. Changing the species or the gate bits alone is not
    // enough, so each change in this test is followed by one.
    m_pView->Refresh();
    EXPECT_EQ(m_pView->GetRunningGateTraffic(), 0); // no gates yet
    const int32_t systems = client.GetSystemCount();
    // Twenty systems are the fewest whose half reaches the limit of 10, so a smaller galaxy could
    // not give the count expected at the end.
    ASSERT_GE(systems, 20);
    // The mask has one bit per player: index 2 would set the value 4. Using |= leaves the gates of
    // other players in place. Six systems with a gate give three lines.
    for (int32_t i = 0; i < 6; ++i)
        client.GetSystem(i)->m_PlayerHasGate |= 1u << local->GetPlayerIndex();
    m_pView->Refresh();
    EXPECT_EQ(m_pView->GetRunningGateTraffic(), 3);
    for (int32_t i = 0; i < systems; ++i)
        client.GetSystem(i)->m_PlayerHasGate |= 1u << local->GetPlayerIndex();
    m_pView->Refresh();
    EXPECT_EQ(m_pView->GetRunningGateTraffic(), 10);
    LookAt(Home(), 60.0f);
    // Drawing moves the traffic along over several frames, and the number of running lines must
    // still be 10 afterwards.
    for (int frame = 0; frame < 4; ++frame)
        DrawFrame();
    EXPECT_EQ(m_pView->GetRunningGateTraffic(), 10);
}

} // namespace

namespace {

// A client of one player built by hand, and a scene over it without a device.
class StarMapSceneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SpeciesInfo::Init();
        m_pClient = std::make_unique<StrategyClient>(7);
        // The player is added first and the same id is then named as local, so that
        // ResolveLocalPlayer has a player to find.
        m_pPlayer = m_pClient->AddPlayer(0x10000000u);
        m_pClient->SetLocalPlayerId(0x10000000u);
        m_pClient->ResolveLocalPlayer();
        // Uses the panel's own projection constants, so distances and angles in these tests match
        // those of the real map view.
        m_Camera.SetProjection(StarMapPanel::kFieldOfView, StarMapPanel::kAspect, StarMapPanel::kNearPlane,
                               StarMapPanel::kFarPlane);
    }
    StarSystem* AddSystem(const Vec3& at)
    {
        // Systems and fleets draw on one counter in steps of 0x10 over different bases. The first
        // object made gets 0x20000010 as a system or 0x30000010 as a fleet, so ids never collide
        // within a test.
        StarSystem* system = m_pClient->CreateSystem(0x20000000u + m_NextId++ * 0x10u);
        // The client already counts the new system, hence the minus one: the index equals the
        // system's place in the client's list.
        system->m_Index = m_pClient->GetSystemCount() - 1;
        system->m_Position = at;
        return system;
    }
    StarFleet* AddFleet(const Vec3& at)
    {
        // The fleet belongs to the local player and is in flight: it has a position but stands at
        // no system until a system's AddFleet takes it.
        return m_pClient->CreateFleet(0x30000000u + m_NextId++ * 0x10u, m_pPlayer, at, nullptr);
    }

    std::unique_ptr<StrategyClient> m_pClient;
    StrategyPlayer* m_pPlayer = nullptr;
    // Scenes receive this camera and the client as raw pointers. They are locals of the test
    // bodies, so they are destroyed before the fixture's members.
    Camera m_Camera;
    uint32_t m_NextId = 1;
};

TEST_F(StarMapSceneTest, ARebuildWithoutSystemsLeavesDeepSpaceFleetsWithoutADisplaySystem)
{
    StarFleet* fleet = AddFleet(Vec3(3, 4, 0));
    StarMapScene scene(m_pClient.get(), &m_Camera, nullptr, nullptr, 0.0f);
    scene.Rebuild();
    EXPECT_EQ(scene.GetFleetSystem(fleet), nullptr);
    ASSERT_EQ(scene.GetItems().size(), 1u); // the fleet's own item
    Vec3 position, direction;
    EXPECT_TRUE(scene.GetDisplayedPosition(fleet, position, direction));
    EXPECT_FLOAT_EQ(position.x, 3.0f);
    EXPECT_FALSE(scene.GetDisplayedPosition(nullptr, position, direction));

    // With a system 0.3 away the fleet in flight is shown half a unit from it.
    StarSystem* system = AddSystem(Vec3(3.3f, 4, 0));
    scene.Rebuild();
    EXPECT_EQ(scene.GetFleetSystem(fleet), system);
    scene.GetDisplayedPosition(fleet, position, direction);
    // The system at 3.3 is only 0.3 from the fleet at 3.0. The fleet is pushed away along the line
    // between them until the gap is 0.5: 3.3 - 0.5 = 2.8.
    EXPECT_NEAR(position.x, 2.8f, 1e-5f);
    // At rest at the system: the system's place, heading (0, 1, 0).
    system->AddFleet(fleet);
    // No Rebuild comes in between: the displayed position follows the fleet's present place
    // directly. It also drops the half unit gap, which is kept only for a fleet in flight.
    scene.GetDisplayedPosition(fleet, position, direction);
    EXPECT_FLOAT_EQ(position.x, 3.3f);
    EXPECT_FLOAT_EQ(direction.y, 1.0f);
}

TEST_F(StarMapSceneTest, ALineIsDrawnAfterTheSystemAtItsFarEndAndItemsGoFarToNear)
{
    StarSystem* nearSystem = AddSystem(Vec3(0, 0, 0));
    StarSystem* farSystem = AddSystem(Vec3(0, 10, 0));
    Frame frame;
    // Row 3 of the matrix holds the translation, so this puts the camera at y = -10, nearer to the
    // system at y 0 than to the one at y 10. The world matrix is updated before the camera takes
    // its pose from the frame.
    frame.GetToParentMatrix()(3, 1) = -10.0f; // the camera on the y axis, looking along +y
    frame.UpdateWorld();
    m_Camera.SetFromFrame(frame);
    StarMapScene scene(m_pClient.get(), &m_Camera, nullptr, nullptr, 0.0f);
    StarMapLineObject line;
    line.m_pFrom = nearSystem;
    line.m_pTo = farSystem;
    StarMapDrawItem lineItem, farItem, nearItem;
    lineItem.m_pLine = &line;
    farItem.m_Nodes.push_back(farSystem);
    nearItem.m_Nodes.push_back(nearSystem);
    // The line is as far as its far end: the system there goes first.
    EXPECT_TRUE(scene.CompareItems(farItem, lineItem));
    // The line and its far system are equally far away, yet the answer is true one way round and
    // false the other. A sort needs such a strict order, and it keeps the line from being covered
    // by the system.
    EXPECT_FALSE(scene.CompareItems(lineItem, farItem));
    EXPECT_TRUE(scene.CompareItems(lineItem, nearItem));
    EXPECT_TRUE(scene.CompareItems(farItem, nearItem));
    EXPECT_FALSE(scene.CompareItems(nearItem, farItem));
}

TEST_F(StarMapSceneTest, UpdatesRunTheClockAndTheLightRigIsTheScenes)
{
    StarMapScene scene(m_pClient.get(), &m_Camera, nullptr, nullptr, 0.5f);
    for (int i = 0; i < 100; ++i)
        scene.Update(StarMapScene::kFixedStep);
    // A hundred fixed steps add up to 1.6667 seconds, so one step is about a sixtieth. The
    // tolerance of 0.001 allows for the rounding that builds up over the additions.
    EXPECT_NEAR(scene.GetTime(), 1.6667f, 1e-3f);
    EXPECT_FLOAT_EQ(scene.GetLights().m_Light1Yaw, 330.0f);
    EXPECT_EQ(scene.GetStarPainter().GetSkyspheres().GetCount(), 1u);
    EXPECT_EQ(scene.GetParticleManager(3), nullptr);
}

} // namespace

namespace {

using StarMapHudViewTest = StarMapViewTest;

TEST_F(StarMapHudViewTest, ASelectedOwnSystemShowsItsCapRingsAndNameAboveLeft)
{
    StarSystem* home = Home();
    ASSERT_NE(home, nullptr);
    PlayerColor& colour = home->GetOwner()->m_Color;
    colour.m_Red = 1.0f;
    colour.m_Green = 0.1f;
    colour.m_Blue = 0.1f;
    // One defence platform of each class.
    StrategyClient& client = Client(0);
    StrategyPlayer* local = client.GetPlayer();
    StarFleet* platforms = client.CreateFleet(client.NextObjectID(), local, home->m_Position, nullptr);
    home->AddFleet(platforms);
    // Each ship keeps a raw pointer to its design. Holding the designs through unique_ptr keeps
    // their addresses fixed while the vector grows; a vector of plain designs could move them.
    std::vector<std::unique_ptr<ShipDesign>> designs;
    for (int32_t shipClass = 0; shipClass < 3; ++shipClass) {
        designs.push_back(std::make_unique<ShipDesign>());
        designs.back()->m_ShipClass = shipClass;
        designs.back()->m_Summary.m_bDefencePlatform = true;
        platforms->AddShip(
            std::unique_ptr<StarShip>(client.CreateShip(client.NextObjectID(), local, designs.back().get())));
    }
    m_pView->SetSelectedSystem(home);
    // The platforms were added straight to the model after the view was built, so the view is
    // refreshed before drawing. The three ship classes should then give the three rings counted
    // below.
    m_pView->Refresh();
    LookAt(home, 10.0f);
    DrawFrame();
    const qvtest::BackBufferPixels pixels = DrawFrame("starmap-hud.tga");
    ASSERT_FALSE(pixels.IsEmpty());
    HudTracker* hud = m_pView->GetScene().FindSystemHud(home);
    ASSERT_NE(hud, nullptr);
    ASSERT_EQ(hud->GetBand(), 0);
    EXPECT_EQ(m_pView->GetScene().GetHudPainter()->GetLastCounts().m_Rings, 3);
    const HudProjection& p = hud->GetProjection();
    // Turns an offset in the HUD's design units into a pixel, with y growing downwards, so -125 is
    // above the system. The clamp keeps the read inside the frame: a point off the screen yields
    // the nearest edge pixel.
    auto at = [&](float dx, float dy) {
        const int x = int(p.m_X + dx * p.m_PixelWidth);
        const int y = int(p.m_Y + dy * p.m_PixelHeight);
        return pixels.Rgb(std::clamp(x, 0, kViewWidth - 1), std::clamp(y, 0, kViewHeight - 1));
    };
    auto red = [](uint32_t rgb) { return int((rgb >> 16) & 0xFF); };
    auto green = [](uint32_t rgb) { return int((rgb >> 8) & 0xFF); };
    // The cap's plate above left of the system (right of the name), in the owner's red.
    const uint32_t cap = at(40.0f, -125.0f);
    EXPECT_GT(red(cap) - green(cap), 40) << std::hex << cap;
    // Three rings right of the system, each in the owner's colour.
    const float sizeFactor = HudTracker::kDesignSize / (0.0053f + (0.014575f - 0.0053f) * 0.3f);
    for (const float size : {370.0f, 320.0f, 260.0f}) {
        // Half the size is the distance to the edge of the ring's quad, and 112/128 of that lands
        // on the ring itself. For size 320 this is 160 * 0.875 = 140 times the factor.
        const float radius = size * sizeFactor / 2.0f * (112.0f / 128.0f);
        const uint32_t ring = at(radius, 0.0f);
        EXPECT_GT(red(ring) - green(ring), 20) << size << " " << std::hex << ring;
    }
    // The name in the large font, white, in the box that ends at (-297, -105).
    int white = 0;
    // Samples the box in steps of one design unit, 35 rows by 147 columns. Counting white samples
    // instead of testing fixed points leaves the check independent of the name's letters.
    for (float dy = -140.0f; dy < -105.0f; dy += 1.0f)
        for (float dx = -297.0f; dx < -150.0f; dx += 1.0f) {
            const uint32_t rgb = at(dx, dy);
            white += red(rgb) > 200 && green(rgb) > 200 && (rgb & 0xFF) > 200 ? 1 : 0;
        }
    EXPECT_GT(white, 20);
}

} // namespace

namespace {

TEST_F(StarMapHudViewTest, MiniShipsFallBackFromTheEncounterToTheSpeciesToTheDefaultMesh)
{
    MiniMeshPainter* painter = m_pView->GetScene().GetMiniMeshPainter();
    ASSERT_NE(painter, nullptr);
    // Slots 7, 8, 10 and 14 have a model of their own; every other slot must be empty. ChooseMesh
    // relies on the null in an empty slot to move on to the species mesh.
    for (int32_t kind = 0; kind < MiniMeshPainter::kEncounterSlots; ++kind)
        EXPECT_EQ(painter->GetEncounterMesh(kind) != nullptr,
                  kind == 7 || kind == 8 || kind == 10 || kind == 14)
            << kind;
    ASSERT_NE(painter->GetSpeciesMesh(SPECIES_VARU), nullptr);
    ASSERT_NE(painter->GetDefaultMesh(), nullptr);
    EXPECT_EQ(painter->ChooseMesh(10, SPECIES_VARU), painter->GetEncounterMesh(10));
    EXPECT_EQ(painter->ChooseMesh(6, SPECIES_VARU), painter->GetSpeciesMesh(SPECIES_VARU))
        << "a pirate has no model of its own";
    // Slot 0 has no encounter mesh and -1 is no species, so both earlier choices fall away and the
    // default mesh is what remains.
    EXPECT_EQ(painter->ChooseMesh(0, -1), painter->GetDefaultMesh());
    EXPECT_NE(painter->GetSectorMesh(true), nullptr);
    EXPECT_NE(painter->GetSectorMesh(false), nullptr);

    // The slot starts with a mesh in it, so the null check further down shows that a failed load
    // empties the slot and does not leave the old model there.
    std::unique_ptr<Mesh> slot = std::make_unique<Mesh>();
    std::string log;
    {
        // The capture lives only in this block, and its text is copied to log before it ends, so
        // later messages do not mix with the one checked.
        qvtest::LogCapture capture(2);
        MiniMeshPainter::LoadMesh(slot, "Models/MiniShip/NoSuchMiniShip.x");
        log = capture.Text();
    }
    EXPECT_EQ(slot, nullptr);
    EXPECT_NE(log.find("MiniMeshPainter: Failed to load miniship Models/MiniShip/NoSuchMiniShip.x."),
              std::string::npos)
        << log;

    // The fleets at the selected home system draw as a row of mini ships.
    StarSystem* home = Home();
    m_pView->SetSelectedSystem(home);
    LookAt(home, 10.0f);
    // The draw count runs on over the painter's life, so only its rise across this one frame is
    // meaningful.
    const int32_t before = painter->GetDrawCount();
    DrawFrame();
    EXPECT_GT(painter->GetDrawCount(), before);
}

} // namespace

namespace {

using StarMapPickTest = StarMapViewTest;

TEST_F(StarMapPickTest, TheMarkerSquareHasAThreePixelMarginAndTheNearestPassHasNoLimit)
{
    StarSystem* home = Home();
    LookAt(home, 40.0f);
    DrawFrame();
    // The home system's square: half size twice its marker radius (0.5), across the camera.
    const Camera& camera = m_pView->GetCamera();
    const Mat4& world = camera.GetViewInverse();
    // The first row of the inverse view matrix is the camera's right axis in world space. One unit
    // along it from the marker's centre is the square's right edge, as the half size is 2 * 0.5 =
    // 1.
    const Vec3 right(world(0, 0), world(0, 1), world(0, 2));
    const Vec3 at(home->GetPosition().x * 2, home->GetPosition().y * 2, home->GetPosition().z * 2);
    float cx = 0, cy = 0, ex = 0, ey = 0;
    ASSERT_TRUE(m_pView->ProjectToScreen(at, cx, cy));
    ASSERT_TRUE(m_pView->ProjectToScreen(Vec3(at.x + right.x, at.y + right.y, at.z + right.z), ex, ey));
    const int32_t y = int32_t(cy);
    const uint32_t flags =
        StarMapView::PICK_SYSTEMS | StarMapView::PICK_FLEETS | StarMapView::PICK_FLEET_OPTION;
    // The projected edge is rarely a whole pixel. Rounding down and adding 2 stays within the
    // margin of three, while rounding up and adding 4 on the next line is certain to be past it.
    EXPECT_EQ(m_pView->PickWithFlags(int32_t(std::floor(ex)) + 2, y, flags, nullptr), home);
    EXPECT_EQ(m_pView->PickWithFlags(int32_t(std::ceil(ex)) + 4, y, flags, nullptr), nullptr);
    EXPECT_EQ(m_pView->PickWithFlags(int32_t(cx), y, flags, home), nullptr) << "the excluded node";

    // Far from every marker: nothing, unless the nearest pass is asked for.
    const int32_t farX = int32_t(cx) + 300 < kViewWidth ? int32_t(cx) + 300 : int32_t(cx) - 300;
    StarMapNode* nothing = m_pView->PickWithFlags(farX, 5, flags, nullptr);
    // The added flag turns on a nearest pass that has no distance limit, so a system comes back
    // from the same point where the plain pick found nothing.
    StarMapNode* nearest = m_pView->PickWithFlags(farX, 5, flags | StarMapView::PICK_WIDE_SYSTEMS, nullptr);
    EXPECT_EQ(nothing, nullptr);
    ASSERT_NE(nearest, nullptr);
    EXPECT_EQ(nearest->GetNodeKind(), StarMapNode::KIND_STARSYSTEM);
    EXPECT_EQ(m_pView->PickAll(farX, 5), nearest) << "PickAll adds the nearest passes";

    // The fleet standing at home is never picked by itself: the system is.
    const std::vector<StarFleet*> own = OwnFleets(Client(0));
    // Makes the null result below meaningful: there are own fleets that could have been picked.
    // Even the nearest pass for fleets skips one that stands at a system.
    ASSERT_FALSE(own.empty());
    EXPECT_EQ(m_pView->PickWithFlags(int32_t(cx), y, StarMapView::PICK_FLEETS | StarMapView::PICK_WIDE_FLEETS,
                                     nullptr),
              nullptr);
}

} // namespace

namespace {

using PoliticalMapDrawTest = StarMapViewTest;

TEST_F(PoliticalMapDrawTest, TheRegionsCoresAndThreatsDrawOverTheSky)
{
    PoliticalMap map(&Client(0), m_Device);
    map.RebuildAll();
    // The surfaces are finished over time, so the test polls for them. The deadline on the steady
    // clock, which is unaffected by clock changes, turns a build that never ends into a failure
    // after 60 seconds instead of a hang.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    auto finished = [&] {
        for (const auto& [player, surface] : map.GetPlayerSurfaces())
            if (surface.m_bPending)
                return false;
        // An empty collection has nothing pending, but it also means that no surface has been made
        // yet, so it does not count as finished.
        return !map.GetPlayerSurfaces().empty();
    };
    while (!finished() && std::chrono::steady_clock::now() < deadline) {
        // Update has to be called in the loop, because the pending flags are cleared as it runs.
        // The short sleep below keeps the loop from spinning at full speed.
        map.Update(1.0f / 60.0f, false);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(finished());
    LookAt(Home(), 60.0f);
    // This test draws the map itself and never calls DrawFrame, so the view is updated by hand to
    // bring its camera to the place LookAt set.
    m_pView->Update(1.0f / 60.0f);
    Viewport viewport;
    viewport.width = kViewWidth;
    viewport.height = kViewHeight;
    viewport.maxZ = 1.0f;
    // Both modes draw from the same finished build. The regions appear only in the normal mode and
    // the threats are checked only in the military one, while the cores must be drawn in both.
    for (const bool military : {false, true}) {
        map.SetMilitaryView(military);
        ASSERT_TRUE(m_Device->BeginScene());
        const float black[4] = {0, 0, 0, 1};
        m_Device->Clear(black, CLEAR_TARGET | CLEAR_ZBUFFER);
        map.Draw(m_pView->GetCamera(), viewport);
        m_Device->EndScene();
        const qvtest::BackBufferPixels pixels =
            qvtest::ReadBackBuffer(m_Device, military ? "polmap-military.tga" : "polmap.tga");
        ASSERT_FALSE(pixels.IsEmpty());
        EXPECT_GT(map.GetDrawnCores(), 0);
        if (military) {
            EXPECT_EQ(map.GetDrawnSurfaces(), 0);
            EXPECT_GT(map.GetDrawnThreats(), 0);
        } else {
            EXPECT_GT(map.GetDrawnSurfaces(), 0);
        }
        // The home system's core stands where the home system is, in its owner's colour.
        for (const PoliticalMap::Location& location : map.GetLocations())
            if (location.m_pSystem == Home()) {
                // The rectangle is x, y, width and height in pixels, and is read after Draw. A
                // width of 0 would mean that no core was placed, and the sample below would then
                // say nothing.
                ASSERT_GT(location.m_CoreRect[2], 0);
                const uint32_t rgb = pixels.Rgb(location.m_CoreRect[0] + location.m_CoreRect[2] / 2,
                                                location.m_CoreRect[1] + location.m_CoreRect[3] / 2);
                // The sum of the three channels is tested, so any hue passes if it is bright
                // enough: (60, 60, 60) gives 180. The black clear alone would give 0.
                EXPECT_GT(int((rgb >> 16) & 0xFF) + int((rgb >> 8) & 0xFF) + int(rgb & 0xFF), 150)
                    << std::hex << rgb;
            }
    }
}

} // namespace
