// The star map's pieces over a launched game, drawn offscreen: a camera panel
// whose scene is the move line of an own fleet and the measuring line, read
// from real style files and textures, seen from above; and the sensor popup
// over foreign fleets of the real client with its ship rows; and the empire
// panel's research weight row sending its orders through that client.
#include "BackBuffer.h"
#include "HiddenWindow.h"
#include "StarMapServedGame.h"
#include "engine/core/CommonLabels.h"
#include "engine/core/GlobalConsts.h"
#include "engine/core/RefCounted.h"
#include "engine/core/StringTable.h"
#include "engine/core/StringUtil.h"
#include "engine/render/DrawDeviceGL.h"
#include "engine/render/EffectLibrary.h"
#include "engine/render/Font.h"
#include "engine/render/SimplePainter.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/GUIResources.h"
#include "engine/ui/ImageButton.h"
#include "engine/ui/TextBox.h"
#include "game/strategy/client/ClientUI.h"
#include "game/ui/controls/EmpirePanelPieces.h"
#include "game/ui/controls/ShipItem.h"
#include "game/ui/controls/ShipListControl.h"
#include "game/ui/controls/ShipRowItem.h"
#include "game/ui/controls/StockUIStyles.h"
#include "game/ui/starmap/DistanceLine.h"
#include "game/ui/starmap/FleetSensorPanel.h"
#include "game/ui/starmap/MoveLine.h"
#include "game/ui/starmap/StarMapPanel.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// The window, the device, the panel's rectangle and the viewport share these two numbers. They
// must agree, because projected points are used directly as pixel positions in the back buffer.
constexpr int kWidth = 1024;
constexpr int kHeight = 512;

// Five 16-pixel pieces, one colour each, so every piece shows where it lies.
constexpr uint32_t kPieceColours[5] = {
    0x00FF00, // green tail
    0x008000, // green body
    0xFFFF00, // transition
    0x800000, // red body
    0xFF0000, // red head
};

// Makes an 80 by 16 TGA by hand, with the five colours side by side. The source rectangles in the
// test's style script start at x 0, 16, 32, 48 and 64 and so cut out one plain colour each.
void WritePieceTexture(const char* path)
{
    // The TGA header is 18 bytes. Those left at zero mean no image id, no colour map and zero high
    // bytes for the width and height.
    std::string bytes(18, '\0');
    bytes[2] = 2; // uncompressed true colour
    // Low byte of the width: five pieces of 16 pixels.
    bytes[12] = 80;
    bytes[14] = 16;
    bytes[16] = 32;
    bytes[17] = 0x28; // top row first, 8 alpha bits
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 80; ++x) {
            // Integer division picks the piece: x 47 gives 2, the transition, and x 48 gives 3,
            // the red body.
            const uint32_t rgb = kPieceColours[x / 16];
            // TGA stores blue, green, red, alpha, so 0xFFFF00 goes out as 00 FF FF FF. Another
            // order would swap red and blue on screen.
            bytes += char(rgb & 0xFF);
            bytes += char((rgb >> 8) & 0xFF);
            bytes += char((rgb >> 16) & 0xFF);
            bytes += char(0xFF);
        }
    qvtest::WriteFile(path, bytes);
}

// The panel's scene: the move line, then the measuring line when asked.
class LinesPanel : public StarMapPanel {
public:
    // Runs as part of the panel's Render and hands the panel's own camera to the lines, so what a
    // test projects through GetCamera matches what was drawn. A null pointer leaves that line out.
    void RenderScene() override
    {
        if (m_pMove)
            m_pMove->Draw(GetCamera());
        if (m_pDistance)
            m_pDistance->Draw(GetCamera(), m_DistanceFrom, m_DistanceTo, "Kessa");
    }
    // Neither line is owned: the test that sets them keeps them alive while the panel renders.
    MoveLine* m_pMove = nullptr;
    DistanceLine* m_pDistance = nullptr;
    // World positions, not map positions; a caller starting from a node converts with MapToWorld
    // first.
    Vec3 m_DistanceFrom, m_DistanceTo;
};

// Adds a hidden window, a GL device, textures and strings to the launched game, so that its
// objects can be drawn and the pixels read back.
class StarMapPiecesConnectedTest : public starmaptest::ServedGame {
protected:
    void SetUp() override
    {
        starmaptest::ServedGame::SetUp();
        // The base has to set up first, since this replaces the file system. The new search list
        // holds the current folder and the shipped data, so a bare name such as Lines.script finds
        // a file the test has just written, while Locale and GUI paths reach the game's own.
        FileSystem::Shutdown();
        FileSystem::Initialise({".", qvtest::DataDir().string()});
        m_Window = qvtest::CreateHiddenWindow("star map pieces", kWidth, kHeight);
        ASSERT_NE(m_Window, nullptr);
        // Create returns the general device type; the fixture keeps the GL type, which it passes
        // on when reading the back buffer.
        m_Device =
            static_cast<DrawDeviceGL*>(DrawDevice::Create(m_Window.get(), kWidth, kHeight, 0, 0, true, true));
        ASSERT_NE(m_Device, nullptr);
        ASSERT_TRUE(InitTextureSystem(m_Device));
        ASSERT_TRUE(StringTable::LoadStrings("Locale/English/Strings.csv"));
    }
    // Takes things down in the reverse order of their creation: textures before the device that
    // holds them, the device before its window, the served game last. Googletest runs this even
    // after a fatal failure in SetUp, so the device may still be null here.
    void TearDown() override
    {
        ShutdownTextureSystem();
        SafeRelease(m_Device);
        m_Window.reset();
        StringTable::ClearLoadedFlags();
        starmaptest::ServedGame::TearDown();
    }

    qvtest::ScopedTempDir m_Dir;
    std::unique_ptr<platform::Window> m_Window;
    DrawDeviceGL* m_Device = nullptr;
};

// Lays a route that runs out of range on the way, then checks the colours of the drawn line at the
// places the layout itself reports. This ties the geometry, the texture rectangles and the camera
// together.
TEST_F(StarMapPiecesConnectedTest, MoveLineSeenFromAboveShowsItsPiecesWhereTheyLie)
{
    WritePieceTexture("Pieces.tga");
    // The green head and the red tail reuse the rectangles of the red head and the green tail. The
    // line under test starts in reach and ends out of it, so those two pieces are not among the
    // five it checks.
    qvtest::WriteFile("Lines.script", "MoveLine {\n SourceTexture \"Pieces.tga\"\n"
                                      " GreenTailRect \"0 0 16 16\"\n GreenRect \"16 0 16 16\"\n"
                                      " TransitionRect \"32 0 16 16\"\n RedRect \"48 0 16 16\"\n"
                                      " RedHeadRect \"64 0 16 16\"\n GreenHeadRect \"64 0 16 16\"\n"
                                      " RedTailRect \"0 0 16 16\"\n SystemRadiusMod 1\n LineWidth 1\n"
                                      " TailLength 2\n HeadLength 2\n TransitionLength 2\n}\n"
                                      "DistanceLine {\n LineWidth 0.5\n}\n");
    StrategyClient& client = Client(0);
    StarFleet* fleet = OwnFleets(client).front();
    StarMapNode* home = fleet->GetLocation();
    ASSERT_NE(home, nullptr);
    // The far end: a fleet 15 map units on, 30 in the world.
    StarFleet* far =
        client.CreateFleet(client.NextObjectID(), client.GetPlayer(),
                           Vec3(home->m_Position.x + 15.0f, home->m_Position.y, home->m_Position.z), nullptr);
    // The fleet's own place, then the far fleet; 5 map units of range left at home.
    RouteRecord path[2];
    path[0].m_pNode = home;
    path[0].m_RangeLeft = 5.0f;
    path[1].m_pNode = far;
    path[1].m_Time = 0.2f;
    MoveLine move(m_Device, nullptr, "Lines.script");
    move.SetPath(fleet, path, 2);
    // Two records give three points, because the fleet's own position comes first. The fleet
    // stands at home, so segment 0 has no length and segment 1 is the real one, from home to the
    // far fleet.
    ASSERT_EQ(move.GetPoints().size(), 3u);
    const float reach = move.SegmentReach(1, 30.0f);
    ASSERT_FLOAT_EQ(reach, 10.0f); // twice the range left where the segment starts
    LinePiece pieces[5];
    // The pieces are given as distances from the start of the segment, in world units.
    move.LaySegment(30.0f, reach, pieces);

    LinesPanel panel;
    panel.m_pMove = &move;
    panel.SetRect(Rect{0, 0, kWidth, kHeight});
    // Halfway in map units: 7.5 of 15, or 15 of 30 in the world. The line then reaches 15 units to
    // either side of the view's middle.
    const Vec3 middle(home->m_Position.x + 7.5f, home->m_Position.y, home->m_Position.z);
    panel.SetTargetPoint(middle);
    panel.GetOrbit().SetAngles(0.0f, OrbitCamera::kMaxPitch, 0.0f);
    // At distance 30, half of the 73.3 degree field covers about 22 world units, so both ends of
    // the line are in view with room beyond them.
    panel.GetOrbit().SetZoom(30.0f);
    // Target, angles and zoom are goals until an update; ten seconds end their glides before the
    // frame is drawn.
    panel.GetOrbit().Update(10.0f);

    ASSERT_TRUE(m_Device->BeginScene());
    const float black[4] = {0, 0, 0, 1};
    // Clearing to black makes an untouched pixel read as 0, which the check beyond the line's end
    // relies on.
    m_Device->Clear(black, CLEAR_TARGET | CLEAR_ZBUFFER);
    panel.Render(panel.GetRect());
    m_Device->EndScene();
    const qvtest::BackBufferPixels pixels = qvtest::ReadBackBuffer(m_Device);
    ASSERT_FALSE(pixels.IsEmpty());
    EXPECT_FLOAT_EQ(move.GetTotalLength(), 30.0f);
    // 30 units in all less the 10 in reach.
    EXPECT_FLOAT_EQ(move.GetOverflow(), 20.0f);

    // Each piece's middle, projected, shows that piece's colour.
    Viewport viewport;
    viewport.width = kWidth;
    viewport.height = kHeight;
    const Vec3 start = MapToWorld(home->m_Position);
    for (int i = 0; i < 5; ++i) {
        // The middle is sampled because it lies farthest from the borders, where neighbouring
        // pieces could blend.
        const float at = 0.5f * (pieces[i].m_From + pieces[i].m_To);
        const Vec3 world(start.x + at, start.y, start.z);
        Vec3 screen;
        panel.GetCamera().Project(viewport, &screen, &world, 1);
        const int x = int(screen.x), y = int(screen.y);
        // Fatal, unlike the colour check: a point projected off the screen must not be used to
        // index the pixels.
        ASSERT_TRUE(x >= 0 && x < kWidth && y >= 0 && y < kHeight) << i;
        EXPECT_EQ(pixels.Rgb(x, y), kPieceColours[i]) << "piece " << i << " at " << x << "," << y;
    }
    // Beyond the line's ends nothing is drawn.
    const Vec3 before(start.x - 2.0f, start.y, start.z);
    Vec3 screen;
    panel.GetCamera().Project(viewport, &screen, &before, 1);
    EXPECT_EQ(pixels.Rgb(int(screen.x), int(screen.y)), 0u);

    // The measuring line over the same stretch: plain white without a texture.
    DistanceLine distance(m_Device, "Lines.script");
    // The move line is switched off so that a white pixel can come from the measuring line alone.
    panel.m_pMove = nullptr;
    panel.m_pDistance = &distance;
    panel.m_DistanceFrom = start;
    panel.m_DistanceTo = Vec3(start.x + 30.0f, start.y, start.z);
    ASSERT_TRUE(m_Device->BeginScene());
    m_Device->Clear(black, CLEAR_TARGET | CLEAR_ZBUFFER);
    panel.Render(panel.GetRect());
    m_Device->EndScene();
    const qvtest::BackBufferPixels measured = qvtest::ReadBackBuffer(m_Device);
    // Taken well away from both ends, so the label has little chance of covering the sampled
    // pixel.
    const Vec3 half(start.x + 15.0f, start.y, start.z);
    panel.GetCamera().Project(viewport, &screen, &half, 1);
    EXPECT_EQ(measured.Rgb(int(screen.x), int(screen.y)), 0xFFFFFFu);
    // The label speaks in map units: 30 in the world is shown as 15.0.
    EXPECT_EQ(DistanceLine::FormatLabel("Kessa", 30.0f), "Kessa, 15.0");
}

// Walks one popup through three fleets at three sensor levels, so each step must swap the list for
// text or change the wording. The buttons are worked by calling OnNotify with the button as
// sender, as a click would.
TEST_F(StarMapPiecesConnectedTest, SensorPopupStepsThroughForeignFleetsAtTheLocalSensorLevel)
{
    StrategyClient& client = Client(0);
    const StrategyPlayer* local = client.GetPlayer();
    StrategyPlayer* other = nullptr;
    // Takes the first player in the four slots who isn't the local one; empty slots are passed
    // over.
    for (int32_t i = 0; i < 4 && !other; ++i)
        if (StrategyPlayer* player = client.GetPlayer(i); player && player != local)
            other = player;
    ASSERT_NE(other, nullptr);
    StarFleet* fleets[3];
    const uint32_t levels[3] = {FleetSensorPanel::SENSOR_SHIPS, FleetSensorPanel::SENSOR_COUNT,
                                FleetSensorPanel::SENSOR_JAMMED};
    StarFleet* own = OwnFleets(client).front();
    for (int i = 0; i < 3; ++i) {
        fleets[i] = client.CreateFleet(client.NextObjectID(), other, own->m_Position, nullptr);
        // The level is kept per viewing player, hence the local player's index on a fleet that
        // belongs to somebody else.
        fleets[i]->SetSensorLevelA(local->GetPlayerIndex(), levels[i]);
    }
    // The first fleet takes the own fleet's two ships.
    while (own->GetShipCount() > 0)
        fleets[0]->AddShip(own->RemoveShipAt(0));

    Panel parent;
    parent.SetRect(Rect{0, 0, 1024, 768});
    // Held by pointer so the test can end the popup itself, while the parent, client and fleets it
    // was given still exist.
    auto panel = std::make_unique<FleetSensorPanel>(&parent, &client, local, fleets, 3);
    // 1024 less the width of 400 and a margin of 10.
    EXPECT_EQ(panel->GetRect().x, 614);
    EXPECT_EQ(panel->GetRect().y, 10);
    EXPECT_EQ(panel->GetRect().width, 400);
    EXPECT_EQ(panel->GetCurrentFleet(), fleets[0]);
    EXPECT_EQ(panel->GetSensorLevel(), FleetSensorPanel::SENSOR_SHIPS);
    // The ship list and the sensor text exclude each other: here the list shows, and at the two
    // weaker levels the text takes its place.
    EXPECT_FALSE(panel->GetShipList().IsHidden());
    EXPECT_TRUE(panel->GetSensorText().IsHidden());
    EXPECT_EQ(panel->GetShipList().GetShipCount(), 2);
    EXPECT_LE(panel->GetShipList().GetRect().height, FleetSensorPanel::kMaxListHeight);
    EXPECT_FALSE(panel->GetCounterText().IsHidden());
    // The counter starts at one, so index 0 reads 1/3.
    EXPECT_EQ(panel->GetCounterText().GetText(), std::string(g_strCommonFleet) + " 1/3");
    EXPECT_EQ(panel->GetOwnerText().GetText(), other->m_Name);
    EXPECT_TRUE(panel->GetMovementText().IsHidden()); // no waypoints

    // Next: the count, one ship in its own words, 1200 grouped.
    fleets[1]->AddShip(std::make_unique<StarShip>());
    // The ship was added before this step, so the text built for the second fleet already counts
    // it.
    panel->OnNotify(&panel->GetNextButton(), nullptr);
    EXPECT_EQ(panel->GetSensorLevel(), FleetSensorPanel::SENSOR_COUNT);
    EXPECT_TRUE(panel->GetShipList().IsHidden());
    const std::string one = panel->GetSensorText().GetText();
    // A single ship has its own sentence without a digit, so finding a "1" would mean the plural
    // form was used.
    EXPECT_EQ(one.find("1"), std::string::npos) << one;
    while (fleets[1]->GetShipCount() < 1200)
        fleets[1]->AddShip(std::make_unique<StarShip>());
    // The ships went straight into the fleet, so the popup is told to build its text again; the
    // index stays where it is.
    panel->Refresh();
    // The expected number goes through the same formatter, so the test doesn't fix which separator
    // is used.
    EXPECT_NE(panel->GetSensorText().GetText().find(FormatGroupedNumber(1200)), std::string::npos)
        << panel->GetSensorText().GetText();
    EXPECT_NE(panel->GetSensorText().GetText(), one);
    // Next: jammed.
    panel->OnNotify(&panel->GetNextButton(), nullptr);
    EXPECT_EQ(panel->GetSensorLevel(), FleetSensorPanel::SENSOR_JAMMED);
    EXPECT_FALSE(panel->GetSensorText().IsHidden());
    EXPECT_FALSE(panel->GetSensorText().GetText().empty());
    // Kept to show, after wrapping round and back, that the third fleet gives the same text again.
    const std::string jammed = panel->GetSensorText().GetText();
    // Next on the third shows the first; previous on the first the third.
    panel->OnNotify(&panel->GetNextButton(), nullptr);
    // Stepping on from index 2 wraps to 0, and the previous button then wraps from 0 to 2.
    EXPECT_EQ(panel->GetIndex(), 0);
    EXPECT_EQ(panel->GetCounterText().GetText(), std::string(g_strCommonFleet) + " 1/3");
    panel->OnNotify(&panel->GetPreviousButton(), nullptr);
    EXPECT_EQ(panel->GetCurrentFleet(), fleets[2]);
    EXPECT_EQ(panel->GetSensorText().GetText(), jammed);

    // The parent grows: the popup keeps to its top right corner.
    parent.SetRect(Rect{0, 0, 1280, 1024});
    EXPECT_EQ(panel->GetRect().x, 1280 - 410);
    EXPECT_EQ(panel->GetRect().y, 10);
    parent.SetRect(Rect{0, 0, 1024, 768});
    // Back at the old size the popup is back at 614: its place follows from the parent's current
    // width and doesn't add up over resizes.
    EXPECT_EQ(panel->GetRect().x, 614);

    // The close button asks the parent, which deletes the popup.
    struct Owner : Panel {
        bool OnNotify(Panel* sender, const void* data) override
        {
            // The close request is the code 0 behind the data pointer. A null pointer or another
            // code leaves the flag false.
            m_bClosed = data && *static_cast<const int32_t*>(data) == 0;
            return true;
        }
        bool m_bClosed = false;
    } owner;
    owner.SetRect(Rect{0, 0, 800, 600});
    // With a single fleet there is nothing to step through, so the counter and both arrows are
    // hidden.
    FleetSensorPanel single(&owner, &client, local, fleets, 1);
    EXPECT_TRUE(single.GetCounterText().IsHidden());
    EXPECT_TRUE(single.GetNextButton().IsHidden());
    EXPECT_TRUE(single.GetPreviousButton().IsHidden());
    // This owner merely records the request and deletes nothing, which is what allows the popup to
    // live on the stack here.
    single.OnNotify(&single.GetCloseButton(), nullptr);
    EXPECT_TRUE(owner.m_bClosed);
    single.SetParent(nullptr);
    panel.reset();
}

} // namespace

// The popup drawn with the game's own skin: its frame in the owner's relation
// colour in the parent's top right corner, the texts inside.
class SensorPopupPixelsTest : public StarMapPiecesConnectedTest {
protected:
    // The order matters: effects and fonts need the device the base has just made, and the GUI
    // resources are built from the painter. The client's UI comes last; the tests take relation
    // colours and ship icons from it.
    void SetUp() override
    {
        StarMapPiecesConnectedTest::SetUp();
        ASSERT_TRUE(InitEffectLibrary(m_Device));
        ASSERT_TRUE(InitFontSystem(m_Device));
        m_pPainter = CreateSimplePainter(m_Device);
        ASSERT_NE(m_pPainter, nullptr);
        GlobalConsts::LoadAll();
        ASSERT_TRUE(InitSprites(m_Device));
        ASSERT_TRUE(CreateGUIResources(m_pPainter));
        ASSERT_TRUE(StockUIStyles::Init());
        ASSERT_TRUE(Client(0).CreateUI());
    }
    // Undoes SetUp backwards. The painter is released after the GUI resources made with it, and
    // the base, which releases the device, comes at the end.
    void TearDown() override
    {
        StockUIStyles::Shutdown();
        DestroyGUIResources();
        ShutdownSprites();
        SafeRelease(m_pPainter);
        ShutdownFontSystem();
        ShutdownEffectLibrary();
        StarMapPiecesConnectedTest::TearDown();
    }
    SimplePainter* m_pPainter = nullptr;
};

TEST_F(SensorPopupPixelsTest, FrameStandsInTheTopRightCornerInTheOwnersRelationColour)
{
    StrategyClient& client = Client(0);
    const StrategyPlayer* local = client.GetPlayer();
    StrategyPlayer* other = nullptr;
    for (int32_t i = 0; i < 4 && !other; ++i)
        if (StrategyPlayer* player = client.GetPlayer(i); player && player != local)
            other = player;
    ASSERT_NE(other, nullptr);
    StarFleet* fleets[2];
    // Loops by reference to the pointer, so the array itself is filled.
    for (StarFleet*& fleet : fleets) {
        fleet = client.CreateFleet(client.NextObjectID(), other, Vec3(), nullptr);
        fleet->SetSensorLevelA(local->GetPlayerIndex(), FleetSensorPanel::SENSOR_JAMMED);
    }
    Panel parent;
    parent.SetRect(Rect{0, 0, 1024, 768});
    FleetSensorPanel panel(&parent, &client, local, fleets, 2);
    // Four components, as the local client sees the other player. Taking them from the UI keeps
    // the test right if the relation colours change.
    const float* enemy = client.GetClientUI()->GetRelationColor(other);
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(panel.GetBorderColour()[i], enemy[i]);

    ASSERT_TRUE(m_Device->BeginScene());
    const float black[4] = {0, 0, 0, 1};
    m_Device->Clear(black, CLEAR_TARGET | CLEAR_ZBUFFER);
    // A popup is shown over the screen's root, not inside its parent.
    panel.Render(parent.GetRect());
    m_Device->EndScene();
    const qvtest::BackBufferPixels pixels = qvtest::ReadBackBuffer(m_Device);
    ASSERT_FALSE(pixels.IsEmpty());
    // Lets a developer keep the frame by naming a target path in this variable; an existing file
    // there is replaced. The checks below don't depend on it.
    if (const char* keep = std::getenv("QV_KEEP_SENSOR_FRAME"))
        std::filesystem::copy_file("frame.tga", keep, std::filesystem::copy_options::overwrite_existing);
    // Inside the popup something is drawn; left of it nothing.
    const Rect& r = panel.GetRect();
    int drawn = 0;
    // The parent is 768 high but the back buffer only 512, so the rows are cut at the image's edge
    // before any pixel is read.
    for (int y = r.y; y < std::min(r.y + r.height, pixels.m_Height); ++y)
        for (int x = r.x; x < std::min(r.x + r.width, pixels.m_Width); ++x)
            drawn += pixels.Rgb(x, y) != 0;
    // With a width of 400 this asks for more than 1600 lit pixels, which a thin line or two could
    // not supply.
    EXPECT_GT(drawn, r.width * 4);
    int outside = 0;
    // Stops 4 pixels short of the popup, at x 609 for a left edge of 614, so a soft frame edge
    // doesn't count as drawing outside.
    for (int y = 0; y < std::min(r.height, pixels.m_Height); ++y)
        for (int x = 0; x < r.x - 4; ++x)
            outside += pixels.Rgb(x, y) != 0;
    EXPECT_EQ(outside, 0);
}

TEST_F(SensorPopupPixelsTest, ForeignFleetShowsOneShipRowEachWithClassDesignAndRange)
{
    StrategyClient& client = Client(0);
    const StrategyPlayer* local = client.GetPlayer();
    StrategyPlayer* other = nullptr;
    for (int32_t i = 0; i < 4 && !other; ++i)
        if (StrategyPlayer* player = client.GetPlayer(i); player && player != local)
            other = player;
    ASSERT_NE(other, nullptr);
    StarFleet* own = OwnFleets(client).front();
    StarFleet* foreign = client.CreateFleet(client.NextObjectID(), other, own->m_Position, nullptr);
    // Set before the popup is built, because its constructor already decides between list and text
    // by this level.
    foreign->SetSensorLevelA(local->GetPlayerIndex(), FleetSensorPanel::SENSOR_SHIPS);
    while (own->GetShipCount() > 0)
        foreign->AddShip(own->RemoveShipAt(0));
    ASSERT_EQ(foreign->GetShipCount(), 2);

    Panel parent;
    // The parent is as high as the back buffer here, so the pixel loops over the rows below need
    // no clamping.
    parent.SetRect(Rect{0, 0, 1024, 512});
    // The address of the one pointer serves as an array of length 1.
    FleetSensorPanel panel(&parent, &client, local, &foreign, 1);
    ShipListControl& list = panel.GetShipList();
    ASSERT_FALSE(list.IsHidden());
    ASSERT_EQ(list.GetShipCount(), 2);
    for (int32_t i = 0; i < 2; ++i) {
        const ShipRowItem* row = list.GetRow(i);
        ASSERT_NE(row, nullptr);
        // Rows keep the order of the fleet's ships.
        EXPECT_EQ(row->GetShip(), foreign->GetShip(i));
        // The row's columns as it draws them: class, design name and range.
        const Rect& r = row->GetRect();
        ShipItemParams params;
        params.m_pShip = row->GetShip();
        params.m_pIcons = &client.GetClientUI()->GetIcons();
        params.m_X = r.x;
        params.m_Y = r.y;
        params.m_Width = r.width;
        params.m_Height = r.height;
        // With drawing off, DrawShipItem still fills the layout, so the columns can be measured
        // outside a scene.
        params.m_bDraw = false;
        ShipItemLayout layout;
        DrawShipItem(params, &layout);
        EXPECT_GT(layout.m_Rects[ShipItemLayout::COLUMN_CLASS].width, 0);
        EXPECT_GT(layout.m_Rects[ShipItemLayout::COLUMN_DESIGN].width, 0);
        EXPECT_GT(layout.m_Rects[ShipItemLayout::COLUMN_RANGE].width, 0);
        EXPECT_GT(layout.m_Rects[ShipItemLayout::COLUMN_HEALTH].width, 0);
        // FormatShipRange writes into the caller's buffer and takes its size; the text is expected
        // to hold two parts divided by a slash.
        char range[32];
        FormatShipRange(row->GetShip(), row->GetShip()->m_Range, range, sizeof(range), nullptr);
        EXPECT_NE(std::strchr(range, '/'), nullptr) << range;
    }

    ASSERT_TRUE(m_Device->BeginScene());
    const float black[4] = {0, 0, 0, 1};
    m_Device->Clear(black, CLEAR_TARGET | CLEAR_ZBUFFER);
    panel.Render(parent.GetRect());
    m_Device->EndScene();
    const qvtest::BackBufferPixels pixels = qvtest::ReadBackBuffer(m_Device);
    ASSERT_FALSE(pixels.IsEmpty());
    if (const char* keep = std::getenv("QV_KEEP_SENSOR_ROWS"))
        std::filesystem::copy_file("frame.tga", keep, std::filesystem::copy_options::overwrite_existing);
    // Text in the class column and in the design column of each row.
    for (int32_t i = 0; i < 2; ++i) {
        const Rect& r = list.GetRow(i)->GetRect();
        const int32_t classWidth = GetShipListClassWidth();
        // A pixel counts as lit text when the top two bits of all three channels are set: 0xC8C8C8
        // passes, 0xC8C870 doesn't. That leaves out dark backgrounds and strongly coloured pixels.
        int classLit = 0, nameLit = 0;
        for (int y = r.y; y < r.y + r.height; ++y) {
            for (int x = r.x; x < r.x + classWidth; ++x)
                classLit += (pixels.Rgb(x, y) & 0xC0C0C0) == 0xC0C0C0;
            // The design name is looked for in 76 pixels, beginning 4 past the class column so
            // that text from there isn't counted twice.
            for (int x = r.x + classWidth + 4; x < r.x + classWidth + 80; ++x)
                nameLit += (pixels.Rgb(x, y) & 0xC0C0C0) == 0xC0C0C0;
        }
        EXPECT_GT(classLit, 10) << "row " << i;
        EXPECT_GT(nameLit, 10) << "row " << i;
    }
}

// Draws the same route as the test with the hand-made style, but in the game's own style and with
// fonts loaded, so the label can be checked too.
TEST_F(SensorPopupPixelsTest, MoveLineWithTheShippedStyleLabelsItsDestinationInRedBeyondReach)
{
    StrategyClient& client = Client(0);
    StarFleet* fleet = OwnFleets(client).front();
    StarMapNode* home = fleet->GetLocation();
    ASSERT_NE(home, nullptr);
    StarFleet* far =
        client.CreateFleet(client.NextObjectID(), client.GetPlayer(),
                           Vec3(home->m_Position.x + 15.0f, home->m_Position.y, home->m_Position.z), nullptr);
    RouteRecord path[2];
    path[0].m_pNode = home;
    // 5 map units of range cover 10 of the 30 world units, so the destination lies out of reach.
    path[0].m_RangeLeft = 5.0f;
    path[1].m_pNode = far;
    path[1].m_Time = 2.5f;
    MoveLine move(m_Device, nullptr); // GUI/StarMap/Lines.script as shipped
    // Stops here if the style gave no width, instead of failing later on an empty picture.
    ASSERT_GT(move.m_LineWidth, 0.0f);
    move.SetPath(fleet, path, 2);
    LinesPanel panel;
    panel.m_pMove = &move;
    panel.SetRect(Rect{0, 0, kWidth, kHeight});
    panel.SetTargetPoint(Vec3(home->m_Position.x + 7.5f, home->m_Position.y, home->m_Position.z));
    panel.GetOrbit().SetAngles(0.0f, OrbitCamera::kMaxPitch, 0.0f);
    panel.GetOrbit().SetZoom(30.0f);
    panel.GetOrbit().Update(10.0f);
    ASSERT_TRUE(m_Device->BeginScene());
    const float black[4] = {0, 0, 0, 1};
    m_Device->Clear(black, CLEAR_TARGET | CLEAR_ZBUFFER);
    panel.Render(panel.GetRect());
    m_Device->EndScene();
    const qvtest::BackBufferPixels pixels = qvtest::ReadBackBuffer(m_Device);
    ASSERT_FALSE(pixels.IsEmpty());
    if (const char* keep = std::getenv("QV_KEEP_MOVE_FRAME"))
        std::filesystem::copy_file("frame.tga", keep, std::filesystem::copy_options::overwrite_existing);
    EXPECT_GT(move.GetOverflow(), 0.0f);

    // The label stands right of and above the destination: red text, no green.
    Viewport viewport;
    viewport.width = kWidth;
    viewport.height = kHeight;
    const Vec3 end = MapToWorld(far->m_Position);
    Vec3 screen;
    panel.GetCamera().Project(viewport, &screen, &end, 1);
    int red = 0, green = 0;
    // Searches a box from 80 pixels above the destination down to it, and from 10 to 300 pixels
    // right of it, cut to the image. With the destination at y 50, for example, rows 0 to 49 are
    // read.
    for (int y = std::max(0, int(screen.y) - 80); y < int(screen.y); ++y)
        for (int x = int(screen.x) + 10; x < std::min(kWidth, int(screen.x) + 300); ++x) {
            // Exact matches count just the fully covered text pixels; blended edges of the letters
            // fall out, so the threshold is low.
            red += pixels.Rgb(x, y) == 0xFF0000u;
            green += pixels.Rgb(x, y) == 0x00FF00u;
        }
    EXPECT_GT(red, 20);
    EXPECT_EQ(green, 0);
}

// The empire panel's research weight row over the same launched game: every
// move its slider reports becomes the player's research weight order in the
// real client, and the next turn carries it to the server.
namespace {

// Stands in for the empire panel and keeps the codes the row reports, in order. It reads the data
// without a null test, so a notification sent to it must carry an int32.
class WeightRowOwner : public Panel {
public:
    bool OnNotify(Panel* sender, const void* data) override
    {
        m_Codes.push_back(*static_cast<const int32_t*>(data));
        return true;
    }
    std::vector<int32_t> m_Codes;
};

using ResearchWeightRowConnectedTest = starmaptest::ServedGame;

// Follows a weight from the slider into the client's pending orders and the client's own player,
// and after a turn into the server's player.
TEST_F(ResearchWeightRowConnectedTest, EachReportedMoveSendsOneResearchWeightOrder)
{
    StrategyClient& client = Client(0);
    WeightRowOwner owner;
    owner.SetRect(Rect{0, 0, 400, 100});
    ResearchWeightRowDesc desc;
    desc.m_Caption = "Research";
    ResearchWeightRow row(desc, &client);
    row.SetParent(&owner);
    row.SetRect(Rect{0, 0, 300, 60});
    Slider& slider = row.GetSlider();
    // A hundred steps from 0 to 1, so step 30 stands for 0.3 and step 80 for 0.8.
    slider.SetRange(0.0f, 1.0f, 100);
    // Setting up the row and the range may already have reported something; the counts below start
    // from here.
    owner.m_Codes.clear();

    const int32_t steps[3] = {30, 55, 80};
    for (int32_t i = 0; i < 3; ++i) {
        slider.SetStep(steps[i], true);
        PlayerOrders orders;
        // The order waits in the client until the turn is played, so it can be inspected after
        // each move.
        ASSERT_TRUE(client.CopyPendingOrders(orders));
        EXPECT_TRUE(orders.m_bResearchRateSet);
        EXPECT_FLOAT_EQ(orders.m_ResearchRate, slider.GetValue()) << "move " << i;
        // The client's own player shows the new weight at once, before the server knows of it.
        EXPECT_FLOAT_EQ(client.GetPlayer()->m_ResearchRate, slider.GetValue());
        EXPECT_EQ(owner.m_Codes.size(), size_t(i + 1)) << "one notification per move";
    }
    // A step that does not change reports no move and sends nothing.
    slider.SetStep(80, true);
    EXPECT_EQ(owner.m_Codes.size(), 3u);
    // Other notifications take the default way.
    const int32_t thumb = 1;
    // The row returns false for code 1, so it does not claim the notification as handled.
    EXPECT_FALSE(row.OnNotify(&slider, &thumb));

    PlayTurn();
    // Of the three moves the last one stands: step 80 of 100.
    EXPECT_FLOAT_EQ(m_Server.GetPlayerAt(0)->m_ResearchRate, 0.8f);
    row.SetParent(nullptr);
}

} // namespace
