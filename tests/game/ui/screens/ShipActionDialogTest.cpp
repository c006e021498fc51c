// The ship action dialog on a running game with the strategy main screen: the
// colonize dialog lists exactly the local player's colony ships at a system,
// keeps ships that cannot act out of its selection, and its OK, clicked
// through the panel manager's input entry, orders the action for every
// selected ship; the plain dialog allows one ship only. The main screen's
// frame update also steps every fleet ship list it shows.
#include "game/ui/controls/ShipActionDialog.h"
#include "BackBuffer.h"
#include "HiddenWindow.h"
#include "engine/render/DrawDeviceGL.h"
#include "engine/render/EffectLibrary.h"
#include "engine/render/Font.h"
#include "engine/render/Mesh.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/DialogManager.h"
#include "engine/ui/GUIResources.h"
#include "engine/ui/InputEvent.h"
#include "engine/ui/PanelManager.h"
#include "game/strategy/model/FleetAction.h"
#include "game/ui/controls/FleetShipList.h"
#include "game/ui/controls/StockUIStyles.h"
#include "game/ui/screens/StarMapScreen.h"
#include "game/ui/screens/StrategyScreenHost.h"
#include "game/ui/starmap/StarMapServedGame.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Window, device and screen share one size, so a panel's rectangle can be used as the mouse
// position without scaling.
constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;

// Answers each question of the screen with a fixed value and drops each request, so that nothing
// but the dialog and the screen affects the outcome.
class QuietHost : public IStrategyScreenHost {
public:
    DrawDevice* GetDrawDevice() override { return nullptr; }
    void PlayStrategyMusic() override {}
    void RecordTurnPlayed(int32_t, int32_t) override {}
    std::string GetProfileFileName() override { return std::string(); }
    bool IsSyncErrorDetected() override { return false; }
    bool IsTutorialOn() override { return false; }
    void FlashWindow() override {}
    void RenderNow() override {}
    bool IsHostingGame() override { return true; }
    bool IsServerProcessingTurn() override { return false; }
    void RequestLeaveGame() override {}
};

// -1 means that no result has come yet; Cancel gives 0 and OK gives 1. It lives outside the
// fixture because the dialog takes a plain function for its result.
int32_t s_LastResult = -1;
void KeepResult(Dialog* /*dialog*/, int32_t result, void* /*user*/)
{
    s_LastResult = result;
}

// SetUp serves its own game in place of the base's, because the extra fleet has to exist before
// the clients join. TearDown still ends with the base's.
class ShipActionDialogTest : public starmaptest::ServedGame {
protected:
    void SetUp() override
    {
        // First, because the client's interface and the main screen below are made from a joined
        // client.
        ServeGameWithSettlers();
        m_Window = qvtest::CreateHiddenWindow("ship action dialog", kScreenWidth, kScreenHeight);
        ASSERT_NE(m_Window, nullptr);
        m_Device = static_cast<DrawDeviceGL*>(
            DrawDevice::Create(m_Window.get(), kScreenWidth, kScreenHeight, 0, 0, true, true));
        ASSERT_NE(m_Device, nullptr);
        // These systems are built on the device, and the interface's resources and styles come
        // after them. TearDown takes them down in the reverse order, so a new system needs its
        // place in both lists.
        ASSERT_TRUE(InitEffectLibrary(m_Device));
        ASSERT_TRUE(InitTextureSystem(m_Device));
        ASSERT_TRUE(InitMeshSystem(m_Device));
        ASSERT_TRUE(InitSprites(m_Device));
        ASSERT_TRUE(InitFontSystem(m_Device));
        ASSERT_TRUE(CreateGUIResources());
        ASSERT_TRUE(StockUIStyles::Init());
        ASSERT_TRUE(Client(0).CreateUI());
        ASSERT_TRUE(CreatePanelManager(m_Window.get(), m_Device, &m_Manager));
        m_pScreen = std::make_unique<StarMapScreen>(Client(0), m_Host);
        // Hung below the manager's root panel so that the manager's input, drawing and dialogs
        // reach the screen.
        m_pScreen->SetParent(m_Manager->GetRootPanel());
        m_pScreen->SetRect(Rect{0, 0, kScreenWidth, kScreenHeight});
        // A static outlives a test, so an earlier test's result has to be wiped.
        s_LastResult = -1;
    }
    void TearDown() override
    {
        // The dialog was set up with a client, and so was the screen, so both go before the
        // clients are cleared.
        m_pDialog.reset();
        m_pScreen.reset();
        // The clients' icons and tech tree displays hold fonts and meshes:
        // they go before those systems.
        m_Clients.clear();
        DestroyPanelManager(m_Manager);
        StockUIStyles::Shutdown();
        DestroyGUIResources();
        ShutdownFontSystem();
        ShutdownSprites();
        ShutdownMeshSystem();
        ShutdownTextureSystem();
        ShutdownEffectLibrary();
        // The device goes after every system that was made with it and before the window it draws
        // to.
        SafeRelease(m_Device);
        m_Window.reset();
        starmaptest::ServedGame::TearDown();
    }
    // The served game of the star map tests, with one more fleet made before
    // the clients join (a design made later would not reach them): two colony
    // ships and a plain one at a free system the Human may settle.
    void ServeGameWithSettlers()
    {
        ASSERT_NE(modeltest::ShippedDefinitions(), nullptr);
        // The file system is started again on the data directory, whatever mounts were there
        // before.
        FileSystem::Shutdown();
        FileSystem::Initialise({qvtest::DataDir().string()});
        // The former verbosity is kept in the fixture before the console is silenced.
        m_Verbosity = GetConsoleVerbosity();
        SetConsoleVerbosity(0);
        ASSERT_TRUE(m_Server.InitGame(clienttest::HumanAndVaruSetup(1), nullptr));
        for (int32_t p = 0; p < 2; ++p) {
            StrategyPlayer* player = m_Server.GetPlayerAt(p);
            auto* home = dynamic_cast<StarSystem*>(player->m_pHomeSystem);
            ASSERT_NE(home, nullptr);
            ShipDesign* design = m_Server.CreatePlayerDesign(player, "DECommand", "DEArmor", "DEFission");
            ASSERT_NE(design, nullptr);
            // Two ships of one design for each player. The local player's pair is the one fleet
            // that the single-ship test finds at home.
            MakeFleet(player, home, "Home guard", {design, design});
        }
        StrategyPlayer* human = m_Server.GetPlayerAt(0);
        StarSystem* target = nullptr;
        // Stops at the first system that qualifies, since the loop condition also tests that none
        // has been found.
        for (int32_t i = 0; i < m_Server.GetSystemCount() && !target; ++i) {
            auto* system = dynamic_cast<StarSystem*>(m_Server.GetSystemAt(i));
            // A place where only the colony ships matter: nobody owns it, it has no encounter, the
            // player may use it and no other fleet stands there.
            if (system && !system->GetOwner() && system->GetEncounterIndex() == -1 &&
                human->CanUseSystem(system) && system->m_Fleets.empty())
                target = system;
        }
        ASSERT_NE(target, nullptr);
        // The id is kept and not the pointer, because the clients have systems of their own;
        // FreeSystem looks this id up on the client's side.
        m_FreeSystemId = target->GetID();
        ShipDesign* colony = m_Server.CreatePlayerDesign(human, "DECommand", "DEColonizer", "DEFission");
        ShipDesign* plain = m_Server.CreatePlayerDesign(human, "DECommand", "DEArmor", "DEFission");
        ASSERT_NE(colony, nullptr);
        // Two ships of one design and one of another: the test later tells them apart by how many
        // share a design.
        MakeFleet(human, target, "Settlers", {colony, colony, plain});
        m_Server.UpdateSensors();
        // The order matters: clients join, each is sent the state with the new fleet in it, the
        // game resumes, and only then are orders opened.
        clienttest::JoinClients(m_Server, m_Clients);
        for (auto& client : m_Clients)
            m_Server.SyncPlayer(client->GetPlayerId(), false, false, false);
        m_Server.ResumeGame();
        for (auto& client : m_Clients)
            client->SetOrdersClosed(false);
    }
    // Puts a new fleet of the given designs at a system. The position is given to the fleet, and
    // the fleet is also added to the system's own list.
    void MakeFleet(StrategyPlayer* player, StarSystem* at, const char* name, std::vector<ShipDesign*> designs)
    {
        StarFleet* fleet = m_Server.CreateFleet(m_Server.NextObjectID(), player, at->m_Position, nullptr);
        ASSERT_NE(fleet, nullptr);
        fleet->m_Name = name;
        at->AddFleet(fleet);
        // Each ship is wrapped in a unique_ptr at once, so the fleet takes it over. A design may
        // be repeated and then gives one more ship each time.
        for (ShipDesign* design : designs)
            fleet->AddShip(
                std::unique_ptr<StarShip>(m_Server.CreateShip(m_Server.NextObjectID(), player, design)));
    }
    // The client's own object for the system that the server chose, or null if the client does not
    // know the id.
    StarSystem* FreeSystem()
    {
        for (int32_t i = 0; i < Client(0).GetSystemCount(); ++i)
            if (StarSystem* system = Client(0).GetSystem(i); system && system->GetID() == m_FreeSystemId)
                return system;
        return nullptr;
    }
    // Searches the local player's fleets on the client and returns the first with this name, or
    // null.
    StarFleet* ClientFleet(const char* name)
    {
        for (StarFleet* fleet : OwnFleets(Client(0)))
            if (fleet->m_Name == name)
                return fleet;
        return nullptr;
    }
    // Replaces the dialog of an earlier call, so a reference from that call must not be used
    // afterwards. The callback is set before the dialog is shown, so no result can be missed.
    ShipActionDialog& Open(std::unique_ptr<ShipActionDialog> dialog, StarMapNode* location)
    {
        m_pDialog = std::move(dialog);
        m_pDialog->Setup(&Client(0), location);
        m_pDialog->SetResultCallback(KeepResult, nullptr);
        m_pDialog->ShowCentred(nullptr);
        return *m_pDialog;
    }
    // A full click in the middle of a panel: the pointer moves there first, then the button goes
    // down and up, as it would with a real mouse.
    void Click(const Panel& panel)
    {
        const Rect& r = panel.GetRect();
        const int32_t x = r.x + r.width / 2, y = r.y + r.height / 2;
        InputEvent event;
        event.type = InputEventType::MouseMove;
        event.mouseMove = PointEventData{x, y};
        m_Manager->HandleInput(event);
        event.type = InputEventType::MouseButton;
        event.mouseButton = MouseButtonEventData{x, y, 0, KEY_MOUSE_LEFT, 0};
        m_Manager->HandleInput(event);
        // The same event is sent again with only the up flag changed, so press and release are at
        // the same point.
        event.mouseButton.up = 1;
        m_Manager->HandleInput(event);
        // Dialog results are handed out here and not from within the input call, so without this
        // step the callback would not have run when Click returns.
        m_Manager->GetDialogManager()->DispatchResults();
    }
    // Draws the whole panel tree once over a black, cleared target and reads the pixels after the
    // scene has ended.
    qvtest::BackBufferPixels DrawFrame(const char* file)
    {
        EXPECT_TRUE(m_Device->BeginScene());
        const float black[4] = {0, 0, 0, 1};
        m_Device->Clear(black, CLEAR_TARGET | CLEAR_ZBUFFER);
        m_Manager->Render();
        m_Device->EndScene();
        return qvtest::ReadBackBuffer(m_Device, file);
    }

    QuietHost m_Host;
    std::unique_ptr<platform::Window> m_Window;
    DrawDeviceGL* m_Device = nullptr;
    PanelManager* m_Manager = nullptr;
    std::unique_ptr<StarMapScreen> m_pScreen;
    std::unique_ptr<ShipActionDialog> m_pDialog;
    uint32_t m_FreeSystemId = 0;
};

TEST_F(ShipActionDialogTest, ColonyShipsAtASystemAreOrderedToColonizeThroughTheDialog)
{
    // At home no ship can settle: an empty list and no OK.
    StarMapNode* home = m_pScreen->GetSelectedSystem();
    ASSERT_NE(home, nullptr);
    {
        // The reference is kept to this block because the next Open destroys the dialog behind it.
        ShipActionDialog& dialog = Open(std::make_unique<ColonizeDialog>(), home);
        EXPECT_TRUE(dialog.GetList().GetEntries().empty());
        EXPECT_FALSE(dialog.GetOkButton().IsEnabled());
        EXPECT_EQ(dialog.GetRect().width, ShipActionDialog::kWidth);
        EXPECT_EQ(dialog.GetRect().height, ShipActionDialog::kHeight);
        Click(dialog.GetCancelButton());
        EXPECT_EQ(s_LastResult, 0);
        // Back to no result, so that the disabled OK further down can be shown to give none.
        s_LastResult = -1;
    }

    StarSystem* free = FreeSystem();
    ASSERT_NE(free, nullptr);
    StarFleet* settlers = ClientFleet("Settlers");
    ASSERT_NE(settlers, nullptr);
    // The two colony ships share their design; the third ship is the plain one.
    ASSERT_EQ(settlers->GetShipCount(), 3);
    // The ships are sorted by counting how many of the three share a design. The ship itself is
    // counted too, so a colony ship gets 2 and the plain one 1.
    std::vector<StarShip*> colonyShips;
    StarShip* plain = nullptr;
    for (int32_t s = 0; s < 3; ++s) {
        StarShip* ship = settlers->GetShip(s);
        int32_t same = 0;
        for (int32_t o = 0; o < 3; ++o)
            same += settlers->GetShip(o)->m_pDesign == ship->m_pDesign ? 1 : 0;
        if (same == 2)
            colonyShips.push_back(ship);
        else
            plain = ship;
    }
    ASSERT_EQ(colonyShips.size(), 2u);
    ASSERT_NE(plain, nullptr);

    ShipActionDialog& dialog = Open(std::make_unique<ColonizeDialog>(), free);
    // One entry for the fleet, with rows for only two of its three ships.
    ASSERT_EQ(dialog.GetList().GetEntries().size(), 1u);
    EXPECT_EQ(dialog.GetList().GetEntries()[0]->m_Rows.size(), 2u) << "only the colony ships";
    EXPECT_TRUE(dialog.GetSelectAllButton().IsEnabled());
    // With this flag a click switches one row and leaves the others, which choosing several ships
    // depends on.
    EXPECT_TRUE(dialog.GetList().HasListFlags(FLEETLIST_TOGGLE));
    EXPECT_NE(dialog.GetHeadline().GetText().find(free->GetDisplayName()), std::string::npos);

    // The side panel's selection carried over: the plain ship cannot act and stays out.
    dialog.SelectShips({plain->GetID(), colonyShips[0]->GetID()});
    // Two ids went in and one comes out: the plain ship is dropped without upsetting the other
    // choice.
    EXPECT_EQ(dialog.GetList().GetSelectedShips(), (std::vector<uint32_t>{colonyShips[0]->GetID()}));
    EXPECT_TRUE(dialog.GetOkButton().IsEnabled());

    // Select all, then Clear all takes OK away again; Select all once more.
    Click(dialog.GetSelectAllButton());
    EXPECT_EQ(dialog.GetList().GetSelectedShips().size(), 2u);
    Click(dialog.GetClearButton());
    EXPECT_TRUE(dialog.GetList().GetSelectedShips().empty());
    EXPECT_FALSE(dialog.GetOkButton().IsEnabled());
    Click(dialog.GetOkButton());
    EXPECT_EQ(s_LastResult, -1) << "a disabled OK gives no order";
    // A click on a row toggles it: the second colony ship alone.
    const FleetShipRow& second = *dialog.GetList().RowOfShip(colonyShips[1]->GetID());
    m_pScreen->Update(1.0f); // the dialog's list slides open with the main screen's frames
    // Copied after the update, because the rows take their places as the list slides open.
    const Rect row = second.m_Rect;
    InputEvent event;
    event.type = InputEventType::MouseButton;
    // The click is aimed by the row's own rectangle, 10 pixels in from its left edge and halfway
    // down, so it is sent by hand and not through Click.
    event.mouseButton = MouseButtonEventData{row.x + 10, row.y + row.height / 2, 0, KEY_MOUSE_LEFT, 0};
    m_Manager->HandleInput(event);
    event.mouseButton.up = 1;
    m_Manager->HandleInput(event);
    // The selection was empty after Clear, so one click leaves exactly this ship; the button's up
    // event must not switch it off again.
    EXPECT_EQ(dialog.GetList().GetSelectedShips(), (std::vector<uint32_t>{colonyShips[1]->GetID()}));
    EXPECT_TRUE(dialog.GetOkButton().IsEnabled());
    const qvtest::BackBufferPixels pixels = DrawFrame("ship_action_dialog.tga");
    EXPECT_FALSE(pixels.IsEmpty());

    Click(dialog.GetOkButton());
    EXPECT_EQ(s_LastResult, 1);
    // One ship was selected, so one order was given. The action shows on the client's ship at
    // once, with no turn played, and the ship that was not chosen stays idle.
    EXPECT_EQ(dialog.GetOrderedCount(), 1);
    EXPECT_EQ(colonyShips[1]->m_Action, SHIP_ACTION_COLONIZE);
    EXPECT_EQ(colonyShips[0]->m_Action, SHIP_ACTION_IDLE);
}

TEST_F(ShipActionDialogTest, AnActionForOneShipOffersNoSelectAll)
{
    // The screen opens with the home system selected, where only the home guard stands.
    StarMapNode* home = m_pScreen->GetSelectedSystem();
    ShipActionDialog& dialog = Open(std::make_unique<ShipActionDialog>(), home);
    ASSERT_EQ(dialog.GetList().GetEntries().size(), 1u) << "the home guard's two ships";
    EXPECT_FALSE(dialog.GetSelectAllButton().IsEnabled());
    EXPECT_TRUE(dialog.GetSelectAllButton().IsHidden());
    EXPECT_FALSE(dialog.GetList().HasListFlags(FLEETLIST_TOGGLE));
    // Clear all sits alone at the bottom left.
    EXPECT_EQ(dialog.GetClearButton().GetRect().y + dialog.GetClearButton().GetRect().height,
              dialog.GetOkButton().GetRect().y + dialog.GetOkButton().GetRect().height);
    // Of several ships given, only the first is taken.
    const FleetShipEntry& entry = *dialog.GetList().GetEntries()[0];
    // The second row's ship is named first on purpose: the one kept is the first given and not the
    // first in the list.
    dialog.SelectShips({entry.m_Rows[1]->m_ShipId, entry.m_Rows[0]->m_ShipId});
    EXPECT_EQ(dialog.GetList().GetSelectedShips(), (std::vector<uint32_t>{entry.m_Rows[1]->m_ShipId}));
    // A ship that left the game leaves the dialog's list and selection.
    dialog.OnShipRemoved(entry.m_Rows[1]->m_ShipId);
    // The removed ship was the only one selected, so OK goes off with it; the ship still listed is
    // not selected in its place.
    EXPECT_TRUE(dialog.GetList().GetSelectedShips().empty());
    EXPECT_FALSE(dialog.GetOkButton().IsEnabled());
}

TEST_F(ShipActionDialogTest, TheMainScreensFrameUpdateStepsEveryShownFleetList)
{
    // Both lists get the same ships and differ only in their parent, so any difference after the
    // update comes from being part of the screen.
    FleetShipList shown(&Client(0)), detached(&Client(0));
    shown.SetParent(m_pScreen.get());
    shown.SetRect(Rect{10, 10, 300, 300});
    for (FleetShipList* list : {&shown, &detached})
        for (StarFleet* fleet : OwnFleets(Client(0)))
            for (int32_t s = 0; s < fleet->GetShipCount(); ++s)
                list->AddShip(fleet->GetShip(s));
    ASSERT_FALSE(shown.GetEntries().empty());
    // One second is long enough for the entry to slide open completely, so its visible height has
    // to reach the full height exactly.
    m_pScreen->Update(1.0f);
    EXPECT_EQ(shown.GetEntries()[0]->m_VisibleHeight, shown.GetEntries()[0]->m_FullHeight);
    EXPECT_EQ(detached.GetEntries()[0]->m_VisibleHeight, 0) << "a list nobody shows does not move";
    shown.SetHidden(true);
    // The list is a local, so it leaves the screen's children before it is destroyed.
    shown.SetParent(nullptr);
}

} // namespace
