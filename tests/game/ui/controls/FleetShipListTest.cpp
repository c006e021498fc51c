// The fleet ship list over a launched game's client: the order of its fleets,
// the place its ships share, its layout buttons, the slide of an entry opening
// and closing, clicks, Shift ranges and drags fed through the panel manager,
// the saved view state, ship and fleet removal, a ship that is gone, and the
// fleet detail block's lines; drawn offscreen with the shipped skin.
#include "game/ui/controls/FleetShipList.h"
#include "ControlsDrawRig.h"
#include "LoggedCall.h"
#include "WavFile.h"
#include "engine/core/AudioOptions.h"
#include "engine/core/CommonLabels.h"
#include "engine/net/NetworkIDMap.h"
#include "engine/sound/Sound.h"
#include "engine/sound/SoundManager.h"
#include "engine/ui/CommandRegistry.h"
#include "engine/ui/InputEvent.h"
#include "engine/ui/PanelManager.h"
#include "engine/ui/UIEventSounds.h"
#include "game/defs/GameEnums.h"
#include "game/strategy/client/ServedClients.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/ShippedDefinitions.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/server/StrategyServer.h"
#include "game/ui/controls/FleetDetailBlock.h"
#include "game/ui/controls/ShipDragPayload.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

uint32_t s_FleetListModifiers = 0;
uint32_t FleetListModifiers()
{
    return s_FleetListModifiers;
}

// The list's owner keeps what the list tells it.
class FleetListOwner : public Panel {
public:
    bool OnNotify(Panel* /*sender*/, const void* data) override
    {
        m_Kinds.push_back(static_cast<const FleetShipListNotification*>(data)->m_Kind);
        return true;
    }
    std::vector<int32_t> m_Kinds;
};

class FleetShipListTest : public qvtest::ControlsDrawRig {
protected:
    FleetShipListTest()
    {
        m_Width = 480;
        m_Height = 480;
    }
    void SetUp() override
    {
        ASSERT_NE(modeltest::ShippedDefinitions(), nullptr);
        ControlsDrawRig::SetUp();
        const unsigned verbosity = GetConsoleVerbosity();
        SetConsoleVerbosity(0);
        ASSERT_TRUE(m_Server.InitGame(clienttest::HumanAndVaruSetup(1), nullptr));
        StrategyPlayer* player = m_Server.GetPlayerAt(0);
        auto* home = dynamic_cast<StarSystem*>(player->m_pHomeSystem);
        ASSERT_NE(home, nullptr);
        StarSystem* far = nullptr;
        for (int32_t i = 0; i < m_Server.GetSystemCount() && !far; ++i)
            if (auto* system = dynamic_cast<StarSystem*>(m_Server.GetSystemAt(i)); system && system != home)
                far = system;
        ASSERT_NE(far, nullptr);
        ShipDesign* design = m_Server.CreatePlayerDesign(player, "DECommand", "DEArmor", "DEFission");
        ASSERT_NE(design, nullptr);
        // Fleets at the home system, and one elsewhere.
        struct Made {
            const char* m_Name;
            int32_t m_Ships;
            StarSystem* m_pAt;
            bool m_bPermanent;
            uint32_t m_Flags;
        };
        for (const Made& made :
             {Made{"Beta", 2, home, false, 0}, Made{"alpha", 1, home, false, 0},
              Made{"zeta", 1, home, true, 0}, Made{"Watch", 1, home, false, StarFleet::FLAG_GUARD},
              Made{"Home", 1, home, false, StarFleet::FLAG_DEFAULT}, Made{"Far", 1, far, false, 0},
              Made{"Armada", 18, home, false, 0}}) {
            StarFleet* fleet =
                m_Server.CreateFleet(m_Server.NextObjectID(), player, made.m_pAt->m_Position, nullptr);
            ASSERT_NE(fleet, nullptr);
            fleet->m_Name = made.m_Name;
            fleet->m_bPermanent = made.m_bPermanent;
            fleet->SetFlags(made.m_Flags, made.m_Flags != 0);
            made.m_pAt->AddFleet(fleet);
            for (int32_t s = 0; s < made.m_Ships; ++s)
                fleet->AddShip(
                    std::unique_ptr<StarShip>(m_Server.CreateShip(m_Server.NextObjectID(), player, design)));
        }
        m_Server.UpdateSensors();
        clienttest::JoinClients(m_Server, m_Clients);
        for (auto& client : m_Clients)
            m_Server.SyncPlayer(client->GetPlayerId(), false, false, false);
        m_Server.ResumeGame();
        SetConsoleVerbosity(verbosity);
        ASSERT_TRUE(Client().CreateUI());
        ASSERT_TRUE(CreatePanelManager(m_Window.get(), m_Device, &m_Manager));
        m_Owner.SetParent(m_Manager->GetRootPanel());
        m_Owner.SetRect(Rect{0, 0, m_Width, m_Height});
        SetModifierStateSource(FleetListModifiers);
        s_FleetListModifiers = 0;
    }
    void TearDown() override
    {
        SetModifierStateSource(nullptr);
        m_pList.reset();
        m_Owner.SetParent(nullptr);
        DestroyPanelManager(m_Manager);
        if (SoundManager::IsInitialized()) {
            SoundManager::Shutdown();
            SoundManager::UseLoopbackDevice(false);
            ClearUIEventSounds();
        }
        m_Clients.clear();
        ControlsDrawRig::TearDown();
    }
    StrategyClient& Client() { return *m_Clients[0]; }
    StarFleet* Fleet(const char* name)
    {
        for (int32_t i = 0; i < Client().GetFleetCount(); ++i)
            if (StarFleet* fleet = Client().GetStarFleet(i); fleet && fleet->m_Name == name)
                return fleet;
        ADD_FAILURE() << "no fleet " << name;
        return nullptr;
    }
    FleetShipList& MakeList(uint32_t flags)
    {
        m_pList = std::make_unique<FleetShipList>(&Client());
        m_pList->SetListFlags(flags);
        m_pList->SetParent(&m_Owner);
        m_pList->SetRect(Rect{10, 10, 400, 440});
        return *m_pList;
    }
    void AddFleet(const char* name)
    {
        StarFleet* fleet = Fleet(name);
        ASSERT_NE(fleet, nullptr);
        for (int32_t s = 0; s < fleet->GetShipCount(); ++s)
            m_pList->AddShip(fleet->GetShip(s));
    }
    // Steps the list as the main screen would until nothing moves; the frames taken.
    int Settle(float frameSeconds = 1.0f / 60.0f)
    {
        int frames = 0;
        std::vector<int32_t> before;
        for (; frames < 1000; ++frames) {
            std::vector<int32_t> heights;
            for (const auto& entry : m_pList->GetEntries())
                heights.push_back(entry->m_VisibleHeight);
            if (frames > 0 && heights == before)
                break;
            before = heights;
            m_pList->Update(frameSeconds);
        }
        return frames - 1;
    }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& entry : m_pList->GetEntries())
            names.push_back(entry->m_Name);
        return names;
    }
    void Button(int32_t x, int32_t y, int32_t button, bool up, bool isDouble = false)
    {
        InputEvent event;
        event.type = InputEventType::MouseMove;
        event.mouseMove = PointEventData{x, y};
        m_Manager->HandleInput(event);
        event.type = InputEventType::MouseButton;
        event.mouseButton = MouseButtonEventData{x, y, up ? 1 : 0, button, uint8_t(isDouble ? 1 : 0)};
        m_Manager->HandleInput(event);
    }
    void Click(const Rect& r, int32_t button = KEY_MOUSE_LEFT)
    {
        Button(r.x + r.width / 2, r.y + r.height / 2, button, false);
        Button(r.x + r.width / 2, r.y + r.height / 2, button, true);
    }
    // Pixels of the last frame inside the rectangle brighter than the row
    // background's grey: texts and icons.
    int CountBright(int x0, int y0, int x1, int y1) const
    {
        int count = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const uint32_t rgb = m_Pixels.Rgb(x, y);
                if (((rgb >> 16) & 0xFF) > 140 || ((rgb >> 8) & 0xFF) > 140 || (rgb & 0xFF) > 140)
                    ++count;
            }
        return count;
    }
    const FleetShipRow& RowOf(const char* fleet, size_t index)
    {
        return *m_pList->EntryOfFleet(Fleet(fleet)->GetID())->m_Rows[index];
    }

    StrategyServer m_Server{3};
    std::vector<std::unique_ptr<StrategyClient>> m_Clients;
    PanelManager* m_Manager = nullptr;
    FleetListOwner m_Owner;
    std::unique_ptr<FleetShipList> m_pList;
};

TEST_F(FleetShipListTest, FleetsSortByNameOrByGroupAndTheListKnowsTheirSharedPlace)
{
    // By name without case; "*" marks the system's default fleet.
    FleetShipList& list = MakeList(0);
    for (const char* name : {"Beta", "alpha", "Watch", "zeta", "Home"})
        AddFleet(name);
    EXPECT_EQ(Names(), (std::vector<std::string>{"alpha", "Beta", "Home*", "Watch", "zeta"}));
    ASSERT_NE(list.GetLocation(), nullptr);
    EXPECT_EQ(list.GetLocation(), Fleet("alpha")->GetLocation());
    EXPECT_EQ(list.GetEntries()[1]->m_Rows.size(), 2u) << "ships added one by one share one entry";

    // Grouped: the fleet that takes no orders first, then the guard, then by name.
    list.Clear();
    list.SetListFlags(FLEETLIST_GROUPED);
    for (const char* name : {"Beta", "alpha", "Watch", "zeta"})
        AddFleet(name);
    EXPECT_EQ(Names(), (std::vector<std::string>{"zeta", "Watch", "alpha", "Beta"}));

    // A ship from elsewhere leaves no shared place; the list forgets it at once.
    AddFleet("Far");
    EXPECT_EQ(list.GetLocation(), nullptr);
    AddFleet("Home");
    EXPECT_EQ(list.GetLocation(), nullptr);

    // Emptied without clearing, the list still names a place: the next ship
    // reports it once and the list takes the new ship's place.
    list.Clear();
    AddFleet("alpha");
    list.RemoveFleet(Fleet("alpha")->GetID());
    ASSERT_TRUE(list.GetEntries().empty());
    const std::string logged = qvtest::Logged([&] { AddFleet("Beta"); });
    EXPECT_EQ(logged, "Warning: FleetList: List is empty, but still is referring to a location.\n");
    EXPECT_EQ(list.GetLocation(), Fleet("Beta")->GetLocation());
    list.RemoveFleet(12345678); // no such fleet: nothing changes
    EXPECT_EQ(list.GetEntries().size(), 1u);
}

TEST_F(FleetShipListTest, ALayoutButtonComesWithTheFirstShipAboveTwelveCommandPoints)
{
    StarFleet* beta = Fleet("Beta");
    beta->GetShip(0)->m_CommandQuota = 12;
    beta->GetShip(1)->m_CommandQuota = 13;
    Fleet("alpha")->GetShip(0)->m_CommandQuota = 12;
    for (const bool enabled : {false, true}) {
        FleetShipList& list = MakeList(enabled ? FLEETLIST_LAYOUT_BUTTONS : 0);
        list.AddShip(beta->GetShip(0));
        const FleetShipEntry& entry = *list.EntryOfFleet(beta->GetID());
        EXPECT_EQ(entry.m_pLayoutButton, nullptr) << "12 command points lead no layout";
        list.AddShip(beta->GetShip(1));
        ASSERT_NE(entry.m_pLayoutButton, nullptr);
        const LabeledCheckbox* button = entry.m_pLayoutButton.get();
        EXPECT_EQ(button->IsEnabled(), enabled);
        EXPECT_EQ(button->GetTooltip().empty(), !enabled);
        if (enabled)
            EXPECT_EQ(button->GetTooltip(), "Edit this fleet's battle layout");
        AddFleet("alpha");
        EXPECT_EQ(list.EntryOfFleet(Fleet("alpha")->GetID())->m_pLayoutButton, nullptr);
        list.SetLayoutButtonChecked(beta->GetID(), true);
        EXPECT_TRUE(button->IsChecked());
        if (enabled) {
            // A click on it tells the owner which fleet's layout to open.
            m_Owner.m_Kinds.clear();
            Click(button->GetRect());
            EXPECT_EQ(m_Owner.m_Kinds, (std::vector<int32_t>{FleetShipListNotification::KIND_LAYOUT_BUTTON}));
            EXPECT_FALSE(button->IsChecked());
        }
    }
}

TEST_F(FleetShipListTest, AnEntrySlidesShutInAboutAThirdOfASecondAndItsToggleSounds)
{
    qvtest::WriteFile((m_Dir.Path() / "ping.wav").string(), qvtest::TinyWav());
    qvtest::WriteFile((m_Dir.Path() / "ui.csv").string(),
                      "UI_TREE_EXPAND,ping.wav,50\nUI_TREE_COLLAPSE,ping.wav,25\n");
    ASSERT_TRUE(LoadUIEventSounds("ui.csv"));
    SoundManager::UseLoopbackDevice(true);
    AudioOptions options;
    ASSERT_TRUE(SoundManager::Init(options));

    // Eighteen rows: each frame at 60 per second moves a little over a
    // seventeenth of them.
    FleetShipList& list = MakeList(0);
    AddFleet("Armada");
    AddFleet("alpha");
    FleetShipEntry& beta = *list.EntryOfFleet(Fleet("Armada")->GetID());
    const int32_t full = 18 * list.GetRowHeight();
    const int32_t step = std::max(1, int32_t(float(full) * 3.3333333f / 60.0f));
    list.Update(1.0f / 60.0f);
    EXPECT_EQ(beta.m_VisibleHeight, step);
    const int opening = Settle() + 1;
    EXPECT_NEAR(opening / 60.0f, 0.3f, 0.034f);
    EXPECT_EQ(beta.m_VisibleHeight, full);
    const int32_t open = list.GetContentHeight();
    EXPECT_EQ(list.GetScrollBar().GetRange().second, open);

    // The toggle shuts it: the rows slide up behind the header and the range shrinks.
    Click(beta.m_pExpandButton->GetRect());
    EXPECT_FALSE(beta.m_bExpanded);
    ASSERT_EQ(GetActiveSounds(SOUND_CATEGORY_GUI).size(), 1u);
    EXPECT_FLOAT_EQ(GetActiveSounds(SOUND_CATEGORY_GUI)[0]->GetGain(), 0.25f) << "UI_TREE_COLLAPSE";
    list.Update(1.0f / 60.0f);
    EXPECT_EQ(beta.m_VisibleHeight, full - step);
    EXPECT_EQ(list.GetContentHeight(), open - step);
    const int closing = Settle() + 1;
    EXPECT_NEAR(closing / 60.0f, 0.3f, 0.034f);
    EXPECT_EQ(beta.m_VisibleHeight, 0);
    EXPECT_EQ(list.GetContentHeight(), open - full);

    // Opened again from half way, it grows from where it stands.
    Click(beta.m_pExpandButton->GetRect());
    ASSERT_EQ(GetActiveSounds(SOUND_CATEGORY_GUI).size(), 2u);
    EXPECT_FLOAT_EQ(GetActiveSounds(SOUND_CATEGORY_GUI)[1]->GetGain(), 0.5f) << "UI_TREE_EXPAND";
    list.Update(0.15f);
    const int32_t half = beta.m_VisibleHeight;
    EXPECT_GT(half, 0);
    EXPECT_LT(half, full);
    Click(beta.m_pExpandButton->GetRect());
    list.Update(1.0f / 60.0f);
    EXPECT_LT(beta.m_VisibleHeight, half);
    EXPECT_GT(beta.m_VisibleHeight, 0);

    // A step of no time still moves a pixel.
    const int32_t before = beta.m_VisibleHeight;
    list.Update(0.0f);
    EXPECT_EQ(beta.m_VisibleHeight, before - 1);
}

TEST_F(FleetShipListTest, ClicksSelectShipsAndFleetsAndOnlySelectedShipsAreDragged)
{
    FleetShipList& list = MakeList(FLEETLIST_MULTISELECT | FLEETLIST_DRAG);
    for (const char* name : {"Beta", "alpha", "Watch"})
        AddFleet(name);
    Settle();
    const FleetShipRow& beta0 = RowOf("Beta", 0);
    const FleetShipRow& beta1 = RowOf("Beta", 1);
    const FleetShipRow& alpha0 = RowOf("alpha", 0);
    const FleetShipRow& watch0 = RowOf("Watch", 0);

    // Nothing is dragged while nothing is selected, nor from an unselected row.
    RefCounted* visual = nullptr;
    RefCounted* payload = nullptr;
    EXPECT_FALSE(list.BeginDrag(beta1.m_Rect.x + 5, beta1.m_Rect.y + 2, &visual, &payload));

    // Shift with no current ship: from the first row on screen to the clicked one.
    s_FleetListModifiers = MODIFIER_SHIFT;
    Click(beta0.m_Rect);
    s_FleetListModifiers = 0;
    EXPECT_EQ(list.GetSelectedShips(), (std::vector<uint32_t>{alpha0.m_ShipId, beta0.m_ShipId}));
    EXPECT_EQ(list.GetSelectedFleets().size(), 2u);
    EXPECT_EQ(m_Owner.m_Kinds, (std::vector<int32_t>{FleetShipListNotification::KIND_SELECTION}));
    EXPECT_EQ(list.GetCurrentShip(), 0u) << "a range leaves the anchor";

    EXPECT_FALSE(list.BeginDrag(beta1.m_Rect.x + 5, beta1.m_Rect.y + 2, &visual, &payload));
    ASSERT_TRUE(list.BeginDrag(beta0.m_Rect.x + 5, beta0.m_Rect.y + 2, &visual, &payload));
    ASSERT_NE(payload, nullptr);
    EXPECT_EQ(static_cast<DragObject*>(payload)->GetKind(), ShipDragPayload::kKind);
    EXPECT_EQ(static_cast<ShipDragPayload*>(payload)->GetShipIds(), list.GetSelectedShips());
    SafeRelease(payload);
    SafeRelease(visual);

    // A plain click selects one row and makes it current; Ctrl adds another.
    Click(watch0.m_Rect);
    EXPECT_EQ(list.GetSelectedShips(), (std::vector<uint32_t>{watch0.m_ShipId}));
    EXPECT_EQ(list.GetCurrentShip(), watch0.m_ShipId);
    s_FleetListModifiers = MODIFIER_CTRL;
    Click(beta1.m_Rect);
    s_FleetListModifiers = 0;
    EXPECT_EQ(list.GetSelectedShips(), (std::vector<uint32_t>{watch0.m_ShipId, beta1.m_ShipId}));

    // A header click takes the whole fleet; a right press on an unselected row
    // selects it alone and its release asks for the menu.
    Click(list.EntryOfFleet(Fleet("Beta")->GetID())->m_HeaderRect);
    EXPECT_EQ(list.GetSelectedShips(), (std::vector<uint32_t>{beta0.m_ShipId, beta1.m_ShipId}));
    m_Owner.m_Kinds.clear();
    Click(alpha0.m_Rect, KEY_MOUSE_RIGHT);
    EXPECT_EQ(list.GetSelectedShips(), (std::vector<uint32_t>{alpha0.m_ShipId}));
    EXPECT_EQ(m_Owner.m_Kinds, (std::vector<int32_t>{FleetShipListNotification::KIND_SELECTION,
                                                     FleetShipListNotification::KIND_CONTEXT_MENU}));

    // A release over no row clears the selection.
    m_Owner.m_Kinds.clear();
    Button(200, 430, KEY_MOUSE_LEFT, false);
    Button(200, 430, KEY_MOUSE_LEFT, true);
    EXPECT_TRUE(list.GetSelectedShips().empty());
    EXPECT_TRUE(list.GetSelectedFleets().empty());
    EXPECT_EQ(m_Owner.m_Kinds, (std::vector<int32_t>{FleetShipListNotification::KIND_SELECTION}));
}

TEST_F(FleetShipListTest, TheSavedViewComesBackAndRemovedShipsLeaveTheSelection)
{
    FleetShipList& list = MakeList(FLEETLIST_TOGGLE);
    for (const char* name : {"Beta", "alpha", "Watch"})
        AddFleet(name);
    Settle();
    const uint32_t alphaId = Fleet("alpha")->GetID();
    const uint32_t beta0 = RowOf("Beta", 0).m_ShipId, beta1 = RowOf("Beta", 1).m_ShipId;
    const uint32_t watch0 = RowOf("Watch", 0).m_ShipId;
    list.SelectShips({beta1, watch0, 999999}); // an id no list shows is skipped
    EXPECT_EQ(list.GetSelectedShips(), (std::vector<uint32_t>{beta1, watch0}));
    Click(list.EntryOfFleet(alphaId)->m_pExpandButton->GetRect());
    Settle();
    FleetShipListState state;
    list.SaveState(state);

    // The list is built again, as an owner's refresh does, then restored.
    list.Clear();
    EXPECT_TRUE(list.GetSelectedShips().empty());
    for (const char* name : {"Beta", "alpha", "Watch"})
        AddFleet(name);
    list.RestoreState(state);
    EXPECT_FALSE(list.EntryOfFleet(alphaId)->m_bExpanded);
    EXPECT_EQ(list.EntryOfFleet(alphaId)->m_VisibleHeight, 0);
    EXPECT_TRUE(list.EntryOfFleet(Fleet("Beta")->GetID())->m_bExpanded);
    EXPECT_EQ(list.GetSelectedShips(), (std::vector<uint32_t>{beta1, watch0}));
    EXPECT_EQ(Settle(), 0) << "a restored view does not slide again";

    // A larger saved height than the entry now has is lowered to its full height.
    state.m_Entries[0].m_VisibleHeight = 10000;
    list.RestoreState(state);
    EXPECT_EQ(list.GetEntries()[0]->m_VisibleHeight, list.GetEntries()[0]->m_FullHeight);

    // Removing a selected ship leaves the others selected; the fleet keeps its entry.
    list.RemoveShip(beta1);
    EXPECT_EQ(list.GetSelectedShips(), (std::vector<uint32_t>{watch0}));
    EXPECT_EQ(list.RowOfShip(beta1), nullptr);
    EXPECT_EQ(list.EntryOfFleet(Fleet("Beta")->GetID())->m_Rows.size(), 1u);
    list.RemoveShip(beta1); // not listed any more: nothing changes
    EXPECT_NE(list.RowOfShip(beta0), nullptr);

    // A restored state whose ship has gone selects the others only.
    list.RestoreState(state);
    EXPECT_EQ(list.GetSelectedShips(), (std::vector<uint32_t>{watch0}));
    // A removed fleet takes its selected ships with it.
    list.RemoveFleet(Fleet("Watch")->GetID());
    EXPECT_TRUE(list.GetSelectedShips().empty());
    EXPECT_TRUE(list.GetSelectedFleets().empty());

    std::vector<uint32_t> ids;
    list.GetFleetIds(ids);
    EXPECT_EQ(ids, (std::vector<uint32_t>{alphaId, Fleet("Beta")->GetID()}));
    list.SelectAll(true);
    EXPECT_EQ(list.GetSelectedShips().size(), 2u);
    EXPECT_EQ(list.GetSelectedFleets(), ids);
}

TEST_F(FleetShipListTest, AShipThatIsGoneIsReportedAtEachLayoutAndNotDrawn)
{
    FleetShipList& list = MakeList(0);
    AddFleet("alpha");
    AddFleet("Beta");
    Settle();
    m_pList->SetRect(Rect{10, 10, 400, 200});
    Frame([&] { m_Manager->Render(); });
    Save("fleet_ship_list.tga");
    const FleetShipRow& gone = RowOf("alpha", 0);
    const Rect row = gone.m_Rect;
    EXPECT_GT(CountBright(row.x, row.y, row.x + row.width, row.y + row.height), 40)
        << "the ship's row is drawn";

    // The client drops the ship: the row stays until its owner removes it.
    const std::string name = gone.m_Name;
    const uint32_t id = gone.m_ShipId;
    Client().DeleteFleet(Fleet("alpha"), true, 0);
    ASSERT_EQ(Client().GetNetworkIDMap()->Find(id), nullptr);
    const std::string expected = "Warning: FleetShipList Bug: Ship " + name + " " + std::to_string(id) +
                                 "(id) has been deleted, but is still in the list.\n";
    EXPECT_EQ(qvtest::Logged([&] { list.Layout(); }), expected);
    EXPECT_EQ(qvtest::Logged([&] { list.Layout(); }), expected) << "on every layout";
    Frame([&] { m_Manager->Render(); });
    EXPECT_EQ(CountBright(row.x, row.y, row.x + row.width, row.y + row.height), 0) << "its row stays empty";
    list.RemoveShip(id);
    EXPECT_EQ(qvtest::Logged([&] { list.Layout(); }), "");
}

TEST_F(FleetShipListTest, TheDetailBlockListsClassesGateTrafficAndRange)
{
    // Classes with ships only, three blanks apart.
    ShipDesign cruiser, dreadnought;
    cruiser.m_ShipClass = 1;
    dreadnought.m_ShipClass = 2;
    StarFleet fleet;
    for (ShipDesign* design : {&cruiser, &cruiser, &dreadnought})
        fleet.AddShip(std::make_unique<StarShip>(design));
    EXPECT_EQ(FleetDetailBlock::FormatClassLine(&fleet),
              std::string(ShipClassLocalizedName(1)) + ": 2   " + ShipClassLocalizedName(2) + ": 1");
    EXPECT_EQ(FleetDetailBlock::FormatClassLine(nullptr), "");
    EXPECT_EQ(FleetDetailBlock::FormatRangeLine(4.27f, 6.0f), std::string(g_strCommonRange) + ": 4.2 (6.0)");
    EXPECT_EQ(FleetDetailBlock::FormatRangeLine(0.99f, 12.349f),
              std::string(g_strCommonRange) + ": 0.9 (12.3)");

    // Gate traffic: a Rezid viewer, another player's fleet at rest with traffic.
    StrategyPlayer viewer, other;
    fleet.m_GateTraffic = 3;
    fleet.m_pOwner = &other;
    struct Case {
        int32_t m_Species;
        const StrategyPlayer* m_pViewer;
        int16_t m_Traffic;
        bool m_bShown;
    };
    for (const Case& c : {Case{SPECIES_REZID, &viewer, 3, true}, Case{SPECIES_HUMAN, &viewer, 3, false},
                          Case{SPECIES_REZID, &other, 3, false}, Case{SPECIES_REZID, &viewer, 0, false}}) {
        fleet.m_GateTraffic = c.m_Traffic;
        EXPECT_EQ(FleetDetailBlock::ShowsGateTraffic(&fleet, c.m_Species, c.m_pViewer), c.m_bShown)
            << c.m_Species << " " << c.m_Traffic;
    }
    EXPECT_FALSE(FleetDetailBlock::ShowsGateTraffic(nullptr, SPECIES_REZID, &viewer));
    fleet.m_pOwner = nullptr;

    // In a list with detail blocks, each entry shows its fleet at rest.
    FleetShipList& list = MakeList(FLEETLIST_DETAILS);
    AddFleet("Beta");
    const FleetShipEntry& entry = *list.EntryOfFleet(Fleet("Beta")->GetID());
    ASSERT_NE(entry.m_pDetail, nullptr);
    EXPECT_EQ(entry.m_pDetail->GetClassText(), std::string(ShipClassLocalizedName(0)) + ": 2");
    EXPECT_TRUE(entry.m_pDetail->IsRangeShown());
    EXPECT_FALSE(entry.m_pDetail->IsGateTrafficShown()) << "a Human viewer";
    EXPECT_GT(entry.m_pDetail->GetHeight(), 0);
    // The header or the block selects the fleet.
    Settle();
    const Rect& block = entry.m_pDetail->GetRect();
    EXPECT_EQ(list.EntryAt(Point{block.x + 5, block.y + 2}, 1), &entry);
}

} // namespace
