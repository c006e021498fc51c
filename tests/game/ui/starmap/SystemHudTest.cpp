// The system HUDs of the star map over a launched game of ten players: the
// location record's occupants, roles, actions and gate owners, the tracker's
// distance bands and sizes, the zones the painter fills for a selected
// system, the overflow of other players' rows and the input on the zones.
#include "FakeStarMapView.h"
#include "TestSupport.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/ui/InputEvent.h"
#include "game/defs/SectionDictionary.h"
#include "game/defs/SpeciesInfo.h"
#include "game/strategy/client/ServedClients.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/ShippedDefinitions.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/server/StrategyServer.h"
#include "game/ui/starmap/HudTracker.h"
#include "game/ui/starmap/StarMapHudCommands.h"
#include "game/ui/starmap/StarMapLocationList.h"
#include "game/ui/starmap/StarMapScene.h"
#include "game/ui/starmap/SystemHudPainter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Projects through a real camera onto a 1024 by 768 window and records the HUD's commands.
class HudView : public FakeStarMapView, public IStarMapHudCommands {
public:
    // The view keeps a reference to the camera and copies nothing, so the camera must outlive it.
    // The tests pass the fixture's m_Camera, which lives longer than the view in the test body.
    explicit HudView(const Camera& camera) : m_Camera(camera) {}
    bool ProjectToScreen(const Vec3& world, float& x, float& y) const override
    {
        // A point behind the camera is rejected before projecting, since a projection would still
        // yield plausible coordinates for it. On false, x and y are left untouched, so a caller
        // must look at the result first.
        if (!m_Camera.IsInFront(world))
            return false;
        Viewport viewport;
        viewport.width = 1024;
        viewport.height = 768;
        viewport.minZ = 0.0f;
        viewport.maxZ = 1.0f;
        Vec3 screen;
        // Project works on arrays; the count of 1 makes it read and write the single vectors whose
        // addresses are passed. The depth in screen.z is dropped.
        m_Camera.Project(viewport, &screen, &world, 1);
        x = screen.x;
        y = screen.y;
        return true;
    }
    // The getter is const in the interface but hands out a mutable command sink, hence the cast.
    // The tests create their HudView objects non-const, so writing through the pointer is well
    // defined.
    IStarMapHudCommands* GetHudCommands() const override { return const_cast<HudView*>(this); }
    // Keeps the arguments of the last call and overwrites earlier ones. The refuel, repair and
    // move commands below count instead, so a test can tell one run from none or from two.
    void ShowFleetList(StarMapNode* location, const StrategyPlayer* player) override
    {
        m_pListLocation = location;
        m_pListPlayer = player;
    }
    void SelectObject(StarMapNode* object) override { m_pSelectedObject = object; }
    void RunRefuelCommand() override { ++m_Refuels; }
    void RunRepairCommand() override { ++m_Repairs; }
    void RunMoveCommand() override { ++m_Moves; }
    void OpenNotes(StarSystem* system) override { m_pNotes = system; }

    const Camera& m_Camera;
    StarMapNode* m_pListLocation = nullptr;
    const StrategyPlayer* m_pListPlayer = nullptr;
    StarMapNode* m_pSelectedObject = nullptr;
    StarSystem* m_pNotes = nullptr;
    int32_t m_Refuels = 0, m_Repairs = 0, m_Moves = 0;
};

// Each test gets a freshly launched server with joined clients, but then works on the first
// client's model alone: fleets are added straight to that client and the server never hears of
// them. The camera keeps its default placement, and the distance under test comes from the
// position given to the record.
class SystemHudTest : public ::testing::Test {
protected:
    static constexpr int32_t kPlayers = 10;

    void SetUp() override
    {
        ASSERT_NE(modeltest::ShippedDefinitions(), nullptr);
        FileSystem::Shutdown();
        FileSystem::Initialise({qvtest::DataDir().string()});
        // The old verbosity is saved before it is silenced for the launch, so that TearDown can
        // put it back for later tests in the same process.
        m_Verbosity = GetConsoleVerbosity();
        SetConsoleVerbosity(0);
        GameSetupParams setup = clienttest::HumanAndVaruSetup(1);
        setup.m_Game.m_Settings.m_SystemCount = 40;
        // Numbering starts at 2 because the base setup brings the first two players. The loop adds
        // eight records, 2 to 9, with even numbers human and odd ones Varu, which makes ten in
        // all.
        for (int32_t p = 2; p < kPlayers; ++p) {
            PlayerSetupRecord entry;
            entry.m_Name = "Player " + std::to_string(p);
            entry.m_Species = p % 2 ? SPECIES_VARU : SPECIES_HUMAN;
            setup.m_PlayerSetups.push_back(entry);
        }
        ASSERT_TRUE(m_Server.InitGame(setup, nullptr));
        ASSERT_GE(m_Server.GetPlayerCount(), kPlayers); // and the non-player actors
        // The clients must have joined before the sync, because the loop below addresses each one
        // by the player id it then holds.
        clienttest::JoinClients(m_Server, m_Clients);
        for (auto& client : m_Clients)
            m_Server.SyncPlayer(client->GetPlayerId(), false, false, false);
        // A borrowed pointer: m_Clients owns the client, and the player and home system taken from
        // it below belong to the game model. None of them may be used after the fixture is gone.
        m_pClient = m_Clients[0].get();
        m_pLocal = m_pClient->GetPlayer();
        m_pHome = dynamic_cast<StarSystem*>(m_pLocal->m_pHomeSystem);
        ASSERT_NE(m_pHome, nullptr);
        // The world matrix is brought up to date first and the view after it, since a view is
        // derived from where the camera stands. Without these calls the projections in the tests
        // would work on matrices that were not yet computed for this camera.
        m_Camera.UpdateWorld();
        m_Camera.UpdateView();
    }
    void TearDown() override
    {
        SetConsoleVerbosity(m_Verbosity);
        FileSystem::Shutdown();
    }

    // The design is owned by m_Designs while ships refer to it by plain pointer. Growing the
    // vector moves the unique_ptr objects and not the designs, so pointers returned earlier stay
    // valid.
    ShipDesign* DesignOf(StrategyPlayer* player, uint32_t abilities = 0)
    {
        auto design = std::make_unique<ShipDesign>();
        design->m_ShipClass = 0;
        design->m_AbilityFlags = abilities;
        design->m_pOwner = player;
        m_Designs.push_back(std::move(design));
        return m_Designs.back().get();
    }
    // A fleet of the client's at the home system.
    StarFleet* AddFleet(StrategyPlayer* owner, int32_t ships, uint32_t abilities = 0)
    {
        StarFleet* fleet =
            m_pClient->CreateFleet(m_pClient->NextObjectID(), owner, m_pHome->m_Position, nullptr);
        m_pHome->AddFleet(fleet);
        ShipDesign* design = DesignOf(owner, abilities);
        for (int32_t s = 0; s < ships; ++s)
            fleet->AddShip(
                std::unique_ptr<StarShip>(m_pClient->CreateShip(m_pClient->NextObjectID(), owner, design)));
        return fleet;
    }
    // The local player's fleets at the home system.
    std::vector<StarFleet*> OwnFleets() const
    {
        std::vector<StarFleet*> here, own;
        m_pClient->CollectFleetsAt(here, m_pHome);
        for (StarFleet* fleet : here)
            if (fleet->m_pOwner == m_pLocal)
                own.push_back(fleet);
        return own;
    }
    // The record of the home system placed straight ahead of the camera.
    void FillAt(StarMapLocationList& record, float distance)
    {
        record.SetClient(m_pClient, m_pLocal);
        record.Fill(m_pHome, Vec3(0.0f, distance, 0.0f));
    }
    // A screen point inside a zone: centred across, near its top (own rows
    // overlap, each one 28 design pixels below the one before).
    static void ZoneCentre(const HudTracker& tracker, int32_t zone, int32_t& x, int32_t& y)
    {
        const HudZone& z = tracker.GetZones()[zone];
        const HudProjection& p = tracker.GetProjection();
        x = int32_t(p.m_X + (float(z.m_X) + float(z.m_Width) / 2.0f) * p.m_PixelWidth);
        y = int32_t(p.m_Y + (float(z.m_Y) + std::min(8.0f, float(z.m_Height) / 2.0f)) * p.m_PixelHeight);
    }
    // Packs the active flags into one number with bit z for zone z, so a single comparison also
    // catches zones that should be off. Zones 0, 1 and 6 to 8 would give 0x1C3.
    static int32_t ActiveZones(const HudTracker& tracker)
    {
        int32_t mask = 0;
        for (int32_t z = 0; z < HudTracker::kZoneCount; ++z)
            mask |= tracker.GetZones()[z].m_bActive ? 1 << z : 0;
        return mask;
    }

    StrategyServer m_Server{5};
    std::vector<std::unique_ptr<StrategyClient>> m_Clients;
    std::vector<std::unique_ptr<ShipDesign>> m_Designs;
    StrategyClient* m_pClient = nullptr;
    StrategyPlayer* m_pLocal = nullptr;
    StarSystem* m_pHome = nullptr;
    Camera m_Camera;
    unsigned m_Verbosity = 0;
};

TEST(HudTrackerTables, BandsSizesAndAlphasFollowTheDistance)
{
    struct Case {
        float m_Distance;
        int32_t m_Band;
        float m_Size;
        float m_Alpha;
    };
    // The rows sit on both sides of each limit. Up to 17 the sizes fit a ramp of (distance - 7) /
    // 10, clamped at 0: 12 gives 0.5 and 14 gives 0.7. At 30 the size is halfway between 0.014575
    // and 0.0106. Both 14 and 80 still belong to the nearer band.
    const Case cases[] = {
        {5.0f, 0, 0.0053f, 1.0f},
        {12.0f, 0, 0.0053f + (0.014575f - 0.0053f) * 0.5f, 1.0f},
        {14.0f, 0, 0.0053f + (0.014575f - 0.0053f) * 0.7f, 1.0f},
        {14.01f, 1, 0.0053f + (0.014575f - 0.0053f) * 0.701f, 1.0f},
        {30.0f, 1, 0.0125875f, 0.5f},
        {80.0f, 1, 0.0106f, 0.0f},
        {80.01f, -1, 0.0106f, 0.0f},
    };
    for (const Case& c : cases) {
        // BandFor takes the squared distance, so 14 goes in as 196 and 80 as 6400. Passing the
        // plain distance would put far objects into the near band.
        EXPECT_EQ(HudTracker::BandFor(c.m_Distance * c.m_Distance), c.m_Band) << c.m_Distance;
        float size = 0.0f, alpha = 0.0f;
        HudTracker::SizeAndAlpha(true, c.m_Distance, size, alpha);
        EXPECT_NEAR(size, c.m_Size, 1e-6f) << c.m_Distance;
        EXPECT_NEAR(alpha, c.m_Alpha, 1e-6f) << c.m_Distance;
    }
    // The near band allows all fifteen low bits. The far one keeps eight of them: 0x658B has bits
    // 0, 1, 3, 7, 8, 10, 13 and 14 set.
    EXPECT_EQ(HudTracker::BandMask(0), 0x7FFF);
    EXPECT_EQ(HudTracker::BandMask(1), 0x658B);
    float size = 0.0f, alpha = 0.0f;
    // With the first argument false the size stays at the small end of the ramp even at 30, while
    // the alpha fades just as it does with true.
    HudTracker::SizeAndAlpha(false, 30.0f, size, alpha);
    EXPECT_FLOAT_EQ(size, 0.0053f);
    EXPECT_FLOAT_EQ(alpha, 0.5f);
}

TEST_F(SystemHudTest, TheRecordGroupsOccupantsAndKeepsRolesActionsAndGates)
{
    StrategyPlayer* ally = m_pClient->GetPlayer(1);
    StrategyPlayer* stranger = m_pClient->GetPlayer(2);
    // The alliance is entered on the local player's side alone, which is enough here because the
    // relation is judged from that player's mask.
    m_pLocal->m_Team.m_AllianceMask |= ally->GetPlayerBit();
    AddFleet(m_pLocal, 2, SECTIONFLAG_COLONIZER);
    AddFleet(stranger, 1);
    // Gates of the ally and the local player; the local one wins.
    for (StrategyPlayer* owner : {ally, m_pLocal}) {
        // The ally's gate is made before the local player's, so the local owner cannot win merely
        // by coming first. Both get sensor level 2 for the local player, the level at which this
        // test expects a gate's owner to be known.
        StarFleet* gate = AddFleet(owner, 1, SECTIONFLAG_GATESHIP);
        gate->m_bPermanent = true;
        gate->SetSensorLevelA(m_pLocal->GetPlayerIndex(), 2);
    }
    // A gate the local player's sensors barely see marks no owner.
    StarFleet* faint = AddFleet(stranger, 1, SECTIONFLAG_GATESHIP);
    faint->m_bPermanent = true;
    faint->SetSensorLevelA(m_pLocal->GetPlayerIndex(), 1);

    StarMapLocationList record;
    FillAt(record, 10.0f);
    EXPECT_EQ(record.GetSystem(), m_pHome);
    EXPECT_EQ(record.GetName(), m_pHome->GetDisplayName());
    // The & binds tighter than the &&, so the condition reads as permanent and, separately, having
    // the gate ability. Both must hold for a fleet to count as a gate; a plain fleet passes with
    // either one missing.
    for (const StarFleet* fleet : record.GetFleets())
        EXPECT_FALSE(fleet->m_bPermanent &&
                     fleet->GetShip(0)->m_pDesign->m_AbilityFlags & SECTIONFLAG_GATESHIP)
            << "gate fleets are no occupants";
    // The ally has only a gate fleet added here and so is absent from the list, while the stranger
    // is in it through the ordinary fleet. The stranger's count of 1 below shows that the ship of
    // the faint gate is not added in.
    ASSERT_EQ(record.GetOtherPlayers(), std::vector<int32_t>{stranger->GetPlayerIndex()});
    EXPECT_EQ(record.GetPlayerCounts(stranger->GetPlayerIndex()).m_Ships, 1);
    EXPECT_TRUE(record.GetRoleMask() & (1 << 1)) << "the colony ships' role";
    EXPECT_FALSE(record.GetRoleMask() & 1) << "ships without a role show no icon";
    EXPECT_TRUE(record.HasGate());
    EXPECT_EQ(record.GetGateOwner(), m_pLocal->GetPlayerIndex());
    EXPECT_EQ(record.GetAlliedGateOwners(), std::vector<int32_t>{ally->GetPlayerIndex()});
    // The faint gate must not slip in here either: at sensor level 1 its owner is neither the main
    // owner nor listed among the others.
    EXPECT_TRUE(record.GetOtherGateOwners().empty());

    // Without the local player's gate the ally's counts before a stranger's.
    int32_t owner = -1;
    std::vector<int32_t> allied, others;
    // The stranger is put first in the input, so the ally's win comes from the relation and not
    // from the order. The outcome goes into the three last arguments, and an empty list makes the
    // call return false.
    ASSERT_TRUE(StarMapLocationList::RankGateOwners(
        *m_pClient, m_pLocal, {stranger->GetPlayerIndex(), ally->GetPlayerIndex()}, owner, allied, others));
    EXPECT_EQ(owner, ally->GetPlayerIndex());
    EXPECT_EQ(others, std::vector<int32_t>{stranger->GetPlayerIndex()});
    EXPECT_FALSE(StarMapLocationList::RankGateOwners(*m_pClient, m_pLocal, {}, owner, allied, others));
}

TEST_F(SystemHudTest, ASelectedNearSystemShowsItsRowsAndTheFarBandOnlyTheOutline)
{
    // Five own fleets: four rows and both arrows.
    while (int32_t(OwnFleets().size()) < 5)
        AddFleet(m_pLocal, 1);
    // Two ships of one owner make a single row, so this adds exactly one row for other players.
    AddFleet(m_pClient->GetPlayer(3), 2);
    HudView view(m_Camera);
    SystemHudPainter painter;
    StarMapLocationList record;
    FillAt(record, 10.0f);
    // The tracker keeps pointers to the camera, painter, record and view, which is why all of them
    // are declared before it. Later FillAt calls on the same record therefore show up at the next
    // Draw without a new tracker.
    HudTracker tracker(&m_Camera, &painter, &record, &view);
    tracker.Draw(m_pHome);
    ASSERT_EQ(tracker.GetBand(), 0);
    EXPECT_TRUE(tracker.IsSelected());
    // Bits 0 and 1 are the two arrows, 6 to 9 the four own rows and 10 the first row of another
    // player, together 0x7C3. The fifth own fleet gets no row and is reached through the arrows.
    EXPECT_EQ(ActiveZones(tracker), (1 << 0) | (1 << 1) | (0xF << 6) | (1 << 10));
    EXPECT_EQ(painter.GetLastCounts().m_OwnRows, 4);
    EXPECT_EQ(painter.GetLastCounts().m_OtherRows, 1);
    EXPECT_TRUE(painter.GetLastCounts().m_bCap);
    EXPECT_EQ(painter.GetLastCounts().m_Buttons, 0) << "a system has no action buttons";

    // Not selected: no lists.
    tracker.Draw(nullptr);
    // Every zone that the previous Draw had switched on must be off again, or clicks would still
    // land on rows that are no longer drawn.
    EXPECT_EQ(ActiveZones(tracker), 0);
    // Far: the outline only, never the lists.
    FillAt(record, 30.0f);
    tracker.Draw(m_pHome);
    EXPECT_EQ(tracker.GetBand(), 1);
    EXPECT_EQ(ActiveZones(tracker), 0);
    EXPECT_TRUE(painter.GetLastCounts().m_bName);
    EXPECT_EQ(painter.GetLastCounts().m_OwnRows, 0);
    FillAt(record, 81.0f);
    tracker.Draw(m_pHome);
    // At 81 the record lies beyond the limit of 80. A point straight ahead projects to the middle
    // of the window, 512 by 384, so the hit test aims at the very spot where the HUD would have
    // been.
    EXPECT_EQ(tracker.GetBand(), -1);
    EXPECT_EQ(tracker.HitTest(512, 384), HudTracker::kNoZone);
}

TEST_F(SystemHudTest, NineOtherPlayersShowEightRowsAndOneWarningWhileTheOverflowLasts)
{
    for (int32_t p = 1; p < kPlayers; ++p)
        AddFleet(m_pClient->GetPlayer(p), 1);
    HudView view(m_Camera);
    SystemHudPainter painter;
    StarMapLocationList record;
    FillAt(record, 10.0f);
    ASSERT_EQ(record.GetOtherPlayers().size(), 9u);
    HudTracker tracker(&m_Camera, &painter, &record, &view);
    std::string log;
    {
        // The capture covers just the draws. The text is copied to a string declared outside the
        // block, so it can still be checked once the capture has ended.
        qvtest::LogCapture capture(2);
        for (int i = 0; i < 3; ++i)
            tracker.Draw(m_pHome);
        log = capture.Text();
    }
    EXPECT_EQ(painter.GetLastCounts().m_OtherRows, 8);
    const std::string warning = "Not all occupants could be displayed at a star map location! (max 8)";
    const size_t first = log.find(warning);
    ASSERT_NE(first, std::string::npos) << log;
    // The search resumes one character after the first match and must find nothing, although the
    // overflow was present in all three draws.
    EXPECT_EQ(log.find(warning, first + 1), std::string::npos) << "once, not every frame";
    // The shift drops zones 0 to 9, leaving 10 as bit 0. A result of 0xFF means zones 10 to 17 are
    // active, one for each of the eight rows, and none above them.
    EXPECT_EQ(ActiveZones(tracker) >> 10, 0xFF);
}

TEST_F(SystemHudTest, ClicksOnZonesCycleFleetsRunCommandsAndOpenTheSensorPopup)
{
    while (int32_t(OwnFleets().size()) < 3)
        AddFleet(m_pLocal, 1);
    StrategyPlayer* visitor = m_pClient->GetPlayer(4);
    AddFleet(visitor, 2);
    HudView view(m_Camera);
    SystemHudPainter painter;
    StarMapLocationList record;
    FillAt(record, 10.0f);
    // The order of this list is the order the cursor counts in, so own[2] is cursor 2. It is a
    // copy, and the fleets can be compared against it however the record changes later.
    const std::vector<StarFleet*> own = record.GetOwnFleets();
    ASSERT_EQ(own.size(), 3u);
    HudTracker tracker(&m_Camera, &painter, &record, &view);
    tracker.Draw(m_pHome);
    // Three fleets use zones 7 to 9 and no arrows.
    EXPECT_EQ(ActiveZones(tracker) & 0x3FF, 0x7 << 7);

    auto click = [&](int32_t zone) {
        int32_t x = 0, y = 0;
        ZoneCentre(tracker, zone, x, y);
        InputEvent event;
        event.type = InputEventType::MouseButton;
        event.mouseButton = MouseButtonEventData{x, y, 0, KEY_MOUSE_LEFT, 0};
        bool consumed = tracker.OnInput(event);
        event.mouseButton.up = 1;
        // The release is sent on the left of the &&, so it reaches the tracker even if the press
        // was not consumed; the other way round it would be skipped. The Draw after it lays out
        // the zones for the new cursor, which the next click reads.
        consumed = tracker.OnInput(event) && consumed;
        tracker.Draw(m_pHome);
        return consumed;
    };
    // Starting from cursor 2 gives the offset of -2 room to land on 0 without wrapping.
    ASSERT_TRUE(tracker.SelectFleet(own[2]));
    EXPECT_TRUE(click(7)) << "row 7 moves the cursor by -2";
    EXPECT_EQ(tracker.GetCursor(), 0);
    EXPECT_EQ(view.m_pSelectedObject, own[0]);
    // From 0 the step back goes to the last index, 2, and the step forward wraps from there to 0.
    tracker.CycleFleet(-1);
    tracker.CycleFleet(+1);
    EXPECT_EQ(tracker.GetCursor(), 0) << "cycling wraps round";
    ASSERT_TRUE(tracker.SelectFleet(own[2]));
    tracker.CycleFleet(+1);
    EXPECT_EQ(tracker.GetCursor(), 0) << "from the last back to the first";

    // Zone 10 is the first row of another player. Clicking it hands the view the location together
    // with that row's player and leaves the fleet cursor out of it.
    EXPECT_TRUE(click(10));
    EXPECT_EQ(view.m_pListLocation, m_pHome);
    EXPECT_EQ(view.m_pListPlayer, visitor);

    // A move over a zone is consumed, a point outside every zone is not.
    InputEvent move;
    move.type = InputEventType::MouseMove;
    move.mouseMove = PointEventData{1, 1};
    EXPECT_FALSE(tracker.OnInput(move));
    EXPECT_EQ(tracker.GetHoveredZone(), HudTracker::kNoZone);
}

TEST_F(SystemHudTest, TheSelectedFleetAwayFromSystemsShowsItsActionButtonsOnlyCloseUp)
{
    StarFleet* fleet = AddFleet(m_pLocal, 2);
    HudView view(m_Camera);
    SystemHudPainter painter;
    StarMapLocationList record;
    // The record is filled from a fleet here and not from a system, so the client is set by hand
    // and FillAt is not used.
    record.SetClient(m_pClient, m_pLocal);
    HudTracker tracker(&m_Camera, &painter, &record, &view);
    tracker.SetFleetRecord(true);
    // The limit itself is included: 9.0 still shows the three buttons and 9.5 shows none. Draw is
    // given no selected object in either case, so the buttons of a fleet record do not depend on
    // that argument.
    for (const float distance : {9.0f, 9.5f}) {
        record.Fill(fleet, Vec3(0.0f, distance, 0.0f));
        ASSERT_EQ(record.GetOwnFleets().size(), 1u);
        tracker.Draw(nullptr);
        const bool buttons = distance <= 9.0f;
        EXPECT_EQ(painter.GetLastCounts().m_Buttons, buttons ? 3 : 0) << distance;
        EXPECT_EQ(tracker.GetZones()[HudTracker::ZONE_MOVE].m_bActive, buttons) << distance;
    }
    // The loop ended at 9.5 with the buttons off, so the record is filled and drawn at 9.0 again
    // before a button can be clicked.
    record.Fill(fleet, Vec3(0.0f, 9.0f, 0.0f));
    tracker.Draw(nullptr);
    int32_t x = 0, y = 0;
    ZoneCentre(tracker, HudTracker::ZONE_MOVE, x, y);
    InputEvent event;
    event.type = InputEventType::MouseButton;
    event.mouseButton = MouseButtonEventData{x, y, 0, KEY_MOUSE_LEFT, 0};
    EXPECT_TRUE(tracker.OnInput(event));
    EXPECT_EQ(view.m_Moves, 0) << "the press alone runs nothing";
    // The same event is sent again as a release at the same point. The command runs on this second
    // half, exactly once, and the zone remains active afterwards.
    event.mouseButton.up = 1;
    EXPECT_TRUE(tracker.OnInput(event));
    EXPECT_EQ(view.m_Moves, 1);
    EXPECT_EQ(tracker.HitTest(x, y), HudTracker::ZONE_MOVE);
}

} // namespace

namespace {

TEST_F(SystemHudTest, FleetRowsAtASystemGroupOwnersByRelationAndEncountersByKind)
{
    StrategyPlayer* ally = m_pClient->GetPlayer(1);
    StrategyPlayer* foe = m_pClient->GetPlayer(2);
    StrategyPlayer* other = m_pClient->GetPlayer(3);
    m_pLocal->m_Team.m_AllianceMask |= ally->GetPlayerBit();
    // Each call starts from a new rows object, so counts do not carry over between the cases.
    // BuildMarkerRows is static and needs no scene.
    auto rowsOf = [&](const std::vector<StarFleet*>& fleets) {
        StarMapMarkerRows rows;
        StarMapScene::BuildMarkerRows(m_pHome, fleets, m_pLocal, rows);
        return rows;
    };
    // Three fleets of the local player: one friendly marker.
    const std::vector<StarFleet*> own = {AddFleet(m_pLocal, 1), AddFleet(m_pLocal, 1), AddFleet(m_pLocal, 1)};
    StarMapMarkerRows rows = rowsOf(own);
    EXPECT_EQ(rows.m_FriendlyCount, 1);
    EXPECT_EQ(rows.m_OtherCount, 0);
    // Two hostile players: two markers in the other row, centred 0.4 apart.
    rows = rowsOf({AddFleet(foe, 1), AddFleet(other, 1), AddFleet(foe, 2)});
    // The foe has two of the three fleets, and they share a marker, so the count follows the
    // owners and not the fleets. Offsets are measured from the row's middle: with two markers, (0
    // - 0.5) * 0.4 gives -0.2.
    EXPECT_EQ(rows.m_FriendlyCount, 0);
    EXPECT_EQ(rows.m_OtherCount, 2);
    EXPECT_FLOAT_EQ(StarMapScene::MarkerRowOffset(0, 2), -0.2f);
    EXPECT_FLOAT_EQ(StarMapScene::MarkerRowOffset(1, 2), 0.2f);
    // Two swarm queens, one of an ally and one of a foe: one marker, in the first one's row.
    StarFleet* alliedQueen = AddFleet(ally, 1);
    StarFleet* hostileQueen = AddFleet(foe, 1);
    alliedQueen->SetEncounterId(10);
    hostileQueen->SetEncounterId(10);
    rows = rowsOf({alliedQueen, hostileQueen});
    // The shared encounter id outweighs the owners, who would otherwise get a marker each. The
    // allied queen is first in the list, so the one marker lands in the friendly row and keeps the
    // kind, 10.
    EXPECT_EQ(rows.m_FriendlyCount, 1);
    EXPECT_EQ(rows.m_OtherCount, 0);
    EXPECT_EQ(rows.m_Friendly[0].m_EncounterKind, 10);
    // Permanent fleets, encounter-flagged fleets and fleets elsewhere show no marker.
    StarFleet* permanent = AddFleet(foe, 1);
    permanent->m_bPermanent = true;
    StarFleet* flagged = AddFleet(foe, 1);
    flagged->SetFlags(StarFleet::FLAG_ENCOUNTER, true);
    // A fleet in flight: made at the system's position but standing nowhere.
    StarFleet* away = m_pClient->CreateFleet(m_pClient->NextObjectID(), foe, m_pHome->m_Position, nullptr);
    // Each of the three is left out for a different reason, so a sum of 0 proves all three rules
    // at once.
    rows = rowsOf({permanent, flagged, away});
    EXPECT_EQ(rows.m_FriendlyCount + rows.m_OtherCount, 0);
    // A row holds at most 31 entries.
    std::vector<StarFleet*> many;
    for (int32_t k = 0; k < 40; ++k) {
        StarFleet* fleet = AddFleet(foe, 1);
        fleet->SetEncounterId(k % 2 ? 1 : 2);
        many.push_back(fleet);
    }
    EXPECT_LE(rowsOf(many).m_OtherCount, StarMapMarkerRows::kMaxEntries);
}

TEST(StarMapTradeSectorMarker, AlphaFadesWithTheCursorAndColoursFollowTheState)
{
    struct Case {
        bool m_Secure, m_Selected, m_HoldsFleet;
        float m_Distance;
        float m_Alpha;
    };
    // Any one of the three flags gives full alpha whatever the distance. Without them the distance
    // decides: 90 is still full, 120 gives 0.6 and 160 nothing. A distance of -1 counts as no
    // cursor at all and not as a very near one, so it gives 0.
    const Case cases[] = {
        {true, false, false, -1.0f, 1.0f},   {false, true, false, -1.0f, 1.0f},
        {false, false, true, -1.0f, 1.0f},   {false, false, false, 120.0f, 0.6f},
        {false, false, false, 160.0f, 0.0f}, {false, false, false, 90.0f, 1.0f},
        {false, false, false, -1.0f, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(StarMapScene::TradeSectorAlpha(c.m_Secure, c.m_Selected, c.m_HoldsFleet, c.m_Distance),
                    c.m_Alpha, 1e-6f)
            << c.m_Distance;
    float colour[4];
    StarMapScene::TradeSectorColour(false, false, false, 0.0f, colour);
    EXPECT_FLOAT_EQ(colour[0], 0.4f);
    EXPECT_FLOAT_EQ(colour[1], 0.0f);
    StarMapScene::TradeSectorColour(true, false, true, 0.0f, colour);
    EXPECT_FLOAT_EQ(colour[1], 0.7f);
    EXPECT_FLOAT_EQ(colour[2], 0.07f);
    // Selected: blended towards white by the pulse (at 0.05 s the sine's peak).
    StarMapScene::TradeSectorColour(true, true, false, 0.05f, colour);
    // At the peak of the pulse the first channel is fully white. The tolerance allows for rounding
    // in the sine and the blend.
    EXPECT_NEAR(colour[0], 1.0f, 1e-5f);
}

} // namespace
