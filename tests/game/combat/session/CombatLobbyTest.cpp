// The skirmish lobby in one process: the battle server hosting with ship
// selection, its lobby host, and real battle clients whose lobby screens
// hear who joined and left, open the species picker and send their choices;
// the launch record the host builds from the slots and the choices, or reads
// whole from the scenario file; and the picker's layout.
#include "game/combat/session/CombatLobbyHost.h"
#include "game/combat/session/CombatLobbyScreen.h"
#include "game/combat/session/CombatNetworkClient.h"
#include "game/combat/session/CombatNetworkMessages.h"
#include "game/combat/session/CombatNetworkServer.h"
#include "game/combat/session/CombatSessionLinks.h"
#include "game/combat/session/SpeciesPicker.h"

#include "engine/core/FileSystem.h"
#include "engine/core/GlobalConsts.h"
#include "engine/core/TextFileStream.h"
#include "engine/ui/DialogManager.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/SpeciesInfo.h"
#include "game/strategy/model/ShipDesign.h"

#include "BattleTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace lobbytest {

using battletest::LogCapture;

constexpr const char* kScenario = "CombatMissions/Lobby.combat";

// A design screen as the lobby sees one: an add-ship control and a design.
class FakeDesignScreen : public ILobbyDesignScreen {
public:
    Panel& GetPanel() override { return m_Panel; }
    const Panel* GetAddShipControl() const override { return &m_AddShip; }
    const ShipDesign* GetCurrentDesign() const override { return m_pDesign; }
    void Open() override { ++m_Opened; }
    void Update() override { ++m_Updates; }

    int32_t m_Opened = 0;
    int32_t m_Updates = 0;
    Panel m_Panel;
    Panel m_AddShip;
    const ShipDesign* m_pDesign = nullptr;
};

class LobbyLinks : public ICombatSessionLinks {
public:
    CombatNetworkServer* GetCombatServer() override { return m_bShowServer ? m_pServer : nullptr; }
    void RequestLeaveCombat() override { ++m_Leaves; }
    std::string GetLobbyBackground(int32_t region[4]) override
    {
        for (int i = 0; i < 4; ++i)
            region[i] = m_Region[i];
        return m_Texture;
    }
    std::unique_ptr<ILobbyDesignScreen> CreateLobbyDesignScreen(int32_t species, Panel& parent) override
    {
        m_DesignSpecies = species;
        if (!m_bDesignScreen)
            return nullptr;
        auto screen = std::make_unique<FakeDesignScreen>();
        screen->m_Panel.SetParent(&parent);
        m_pLastDesign = screen.get();
        return screen;
    }

    CombatNetworkServer* m_pServer = nullptr;
    bool m_bShowServer = false;
    int32_t m_Leaves = 0;
    std::string m_Texture;
    int32_t m_Region[4] = {0, 0, 0, 0};
    bool m_bDesignScreen = false;
    FakeDesignScreen* m_pLastDesign = nullptr;
    int32_t m_DesignSpecies = -1;
};

// A valid ship of the shipped Human destroyer sections.
ShipLaunchParams HumanShip(const char* name)
{
    ShipLaunchParams ship;
    ship.m_DesignName = name;
    for (const char* path :
         {"Species/Human/sections/DEScout.shipsection", "Species/Human/sections/DECommand.shipsection",
          "Species/Human/sections/DEFusion.shipsection"}) {
        ShipSectionEntry entry;
        entry.m_SectionPath = path;
        ship.m_Sections.push_back(entry);
    }
    // State a strategy game would carry, which a skirmish drops.
    ship.m_Health.Set(0, 40.0f);
    ship.m_EncounterId = 9;
    ship.m_Transport = 3;
    ship.m_bArriving = true;
    ship.m_SpawnRole = ShipLaunchParams::kRoleRaider;
    ship.m_CombatPlayerIndex = 11;
    ship.m_ShipId = 77;
    return ship;
}

class CombatLobbyTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        battletest::RegisterCommandsOnce();
        s_pDefinitions = battletest::LoadShippedDefinitions();
    }
    static void TearDownTestSuite() { s_pDefinitions.reset(); }

    void SetUp() override
    {
        FileSystem::Shutdown();
        FileSystem::Initialise({".", qvtest::DataDir().string()});
        std::filesystem::create_directories("CombatMissions");
        WriteScenario(kScenario, true);
        m_Links.m_pServer = &m_Server;
        SetCombatSessionLinks(&m_Links);
        DialogManager::SetCurrent(&m_Dialogs);
    }
    void TearDown() override
    {
        for (auto& client : m_Clients)
            if (client)
                client->Shutdown();
        m_Clients.clear();
        m_Server.Shutdown();
        DialogManager::SetCurrent(nullptr);
        SetCombatSessionLinks(nullptr);
        FileSystem::Shutdown();
        FileSystem::Initialise({qvtest::DataDir().string()});
    }

    static void WriteScenario(const char* path, bool userShips)
    {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << "summary\n{\n    user_ships_allowed " << (userShips ? 1 : 0)
            << "\n}\n\nCombatEnv\n{\n    local_star 0\n}\n";
    }

    bool Host(uint8_t flags = CombatNetworkServer::HOST_SHIP_SELECTION, const char* scenario = kScenario)
    {
        CombatNetworkServer::HostSettings settings;
        settings.m_Flags = flags;
        settings.m_Name = scenario;
        return m_Server.Host(SyncServer::MODE_LOCAL, settings, -1, CombatNetworkServer::kMaxClients,
                             battletest::MakeConnectRequest(), 1.0f);
    }
    CombatLobbyHost* LobbyHost() const { return dynamic_cast<CombatLobbyHost*>(m_Server.GetShipSelection()); }

    // A machine's battle client joins; the first one is the host's own.
    CombatNetworkClient& Join()
    {
        m_Links.m_bShowServer = m_Clients.empty();
        auto client = std::make_unique<CombatNetworkClient>(true);
        EXPECT_EQ(
            client->Start(SyncServer::MODE_LOCAL, m_Server.GetImplStatus(), battletest::MakeConnectRequest()),
            0);
        m_Links.m_bShowServer = false;
        m_Clients.push_back(std::move(client));
        Frame();
        return *m_Clients.back();
    }
    void Leave(size_t index)
    {
        m_Clients[index]->Shutdown();
        m_Clients[index].reset();
        Frame();
    }
    void Frame()
    {
        for (int i = 0; i < 3; ++i) {
            m_Server.Update();
            for (auto& client : m_Clients)
                if (client && client->IsStarted())
                    client->Update();
            m_Dialogs.DispatchResults();
        }
    }
    static CombatLobbyScreen* ScreenOf(CombatNetworkClient& client)
    {
        return dynamic_cast<CombatLobbyScreen*>(client.GetMessageHandler());
    }
    // The server lists the clients in the order they joined.
    CombatClientRecord* RecordOf(size_t index) const
    {
        int32_t live = 0;
        for (size_t i = 0; i < index; ++i)
            live += m_Clients[i] ? 1 : 0;
        return m_Server.GetClient(live);
    }
    int32_t SlotOf(size_t index) const
    {
        const CombatClientRecord* record = RecordOf(index);
        return record ? record->m_PlayerIndex : -2;
    }
    // Picks the species through the screen: Ship Select, then its button.
    void PickSpecies(CombatNetworkClient& client, int32_t buttonIndex)
    {
        CombatLobbyScreen* screen = ScreenOf(client);
        ASSERT_NE(screen, nullptr);
        screen->OnControl(&screen->GetShipSelectButton(), 0);
        ControlNotification click;
        SpeciesPicker& picker = screen->GetSpeciesPicker();
        if (buttonIndex < 0)
            picker.OnNotify(&picker.GetCancelButton(), &click);
        else
            picker.OnNotify(&picker.GetSpeciesButton(buttonIndex), &click);
        Frame();
    }
    void Send(CombatNetworkClient& client, const std::vector<ShipLaunchParams>& ships, int32_t species)
    {
        CNMUserShips message;
        message.m_Ships = ships;
        message.m_Species = species;
        client.SendToServer(message);
        Frame();
    }

    static std::unique_ptr<GameDefinitions> s_pDefinitions;
    qvtest::ScopedTempDir m_Dir;
    LobbyLinks m_Links;
    DialogManager m_Dialogs;
    CombatNetworkServer m_Server;
    std::vector<std::unique_ptr<CombatNetworkClient>> m_Clients;
};

std::unique_ptr<GameDefinitions> CombatLobbyTest::s_pDefinitions;

} // namespace lobbytest

using namespace lobbytest;

// Slots go to the lowest free number; every screen lists the players in slot
// order; after a leave no connected human becomes a computer player.
TEST_F(CombatLobbyTest, SlotsGoLowestFirstEveryScreenListsThePlayersAndTheComputerTakesOnlyFreeSlots)
{
    ASSERT_TRUE(Host());
    CombatLobbyHost* host = LobbyHost();
    ASSERT_NE(host, nullptr) << "hosting with ship selection makes the lobby host";
    EXPECT_TRUE(host->AreUserShipsAllowed());
    for (int i = 0; i < 3; ++i)
        Join();
    EXPECT_EQ(SlotOf(0), 0);
    EXPECT_EQ(SlotOf(1), 1);
    EXPECT_EQ(SlotOf(2), 2);
    CombatLobbyScreen* own = ScreenOf(*m_Clients[0]);
    CombatLobbyScreen* other = ScreenOf(*m_Clients[2]);
    ASSERT_NE(own, nullptr);
    ASSERT_NE(other, nullptr);
    EXPECT_TRUE(own->IsHost());
    EXPECT_FALSE(other->IsHost());
    EXPECT_FALSE(own->GetLaunchButton().IsHidden());
    EXPECT_TRUE(own->GetLeaveButton().IsHidden());
    EXPECT_TRUE(other->GetLaunchButton().IsHidden());
    EXPECT_FALSE(other->GetLeaveButton().IsHidden());
    EXPECT_TRUE(other->GetShipSelectButton().IsEnabled()) << "the scenario allows the players' own ships";
    EXPECT_EQ(other->GetPlayerList().GetText(), "Player 1\nPlayer 2\nPlayer 3\n")
        << "the last to join hears of the earlier ones too";
    EXPECT_EQ(own->GetPlayerList().GetText(), "Player 1\nPlayer 2\nPlayer 3\n");

    Leave(1);
    EXPECT_EQ(other->GetPlayerList().GetText(), "Player 1\nPlayer 3\n");
    CombatLaunchParams launch;
    host->BuildLaunchParams(launch);
    ASSERT_EQ(launch.m_Players.size(), 14u);
    EXPECT_FALSE(launch.m_Players[0].m_bAI);
    EXPECT_TRUE(launch.m_Players[1].m_bAI) << "nobody holds slot 1";
    EXPECT_FALSE(launch.m_Players[2].m_bAI) << "the human in slot 2 stays human";
    for (int32_t i = 3; i < 14; ++i)
        EXPECT_TRUE(launch.m_Players[static_cast<size_t>(i)].m_bAI) << i;

    Join();
    Join();
    EXPECT_EQ(SlotOf(3), 1) << "the gap is filled first";
    EXPECT_EQ(SlotOf(4), 3);
    EXPECT_EQ(other->GetPlayerList().GetText(), "Player 1\nPlayer 2\nPlayer 3\nPlayer 4\n");
    host->BuildLaunchParams(launch);
    for (int32_t i = 0; i < 14; ++i) {
        EXPECT_EQ(launch.m_Players[static_cast<size_t>(i)].m_bAI, i >= 4) << i;
        EXPECT_EQ(launch.m_Players[static_cast<size_t>(i)].m_PlayerId, i);
        EXPECT_EQ(launch.m_Players[static_cast<size_t>(i)].m_Species, 0) << "nobody chose a species";
    }
    EXPECT_EQ(launch.m_Name, "Combat");
    EXPECT_EQ(launch.m_StrategyTurn, 1);
    EXPECT_EQ(launch.m_EnvironmentName, kScenario);
    EXPECT_NE(launch.m_WorldSeed, launch.m_SecondSeed) << "the seeds come from the system's random source";
    EXPECT_FALSE(launch.m_bNodeSpace);
}

// A species picked on the screen reaches the host (without a design screen,
// with no ships); ships sent later replace the earlier choice, and what a
// client may not send is refused with a log line and changes nothing.
TEST_F(CombatLobbyTest, ChoicesReachTheHostTheLaterReplacesTheEarlierAndForgedOnesAreRefused)
{
    ASSERT_TRUE(Host());
    Join();
    CombatNetworkClient& client = Join();
    CombatLobbyScreen* screen = ScreenOf(client);
    ASSERT_NE(screen, nullptr);

    PickSpecies(client, -1);
    EXPECT_TRUE(screen->GetShipSelectButton().IsEnabled()) << "a cancelled choice enables Ship Select again";
    PickSpecies(client, 2);
    EXPECT_EQ(m_Links.m_DesignSpecies, SPECIES_REDEDO);
    EXPECT_EQ(screen->GetChosenSpecies(), SPECIES_REDEDO);
    // Without a design screen the species alone goes to the host and the
    // player may pick again.
    EXPECT_TRUE(screen->GetShipSelectButton().IsEnabled());
    const CombatLobbyHost::ClientSelection* selection = LobbyHost()->FindSelection(*RecordOf(1));
    ASSERT_NE(selection, nullptr);
    EXPECT_EQ(selection->m_Slot, 1);
    EXPECT_EQ(selection->m_Species, SPECIES_REDEDO);
    EXPECT_TRUE(selection->m_Ships.empty());

    Send(client, {HumanShip("First")}, SPECIES_HUMAN);
    Send(client, {HumanShip("Second"), HumanShip("Third")}, SPECIES_VARU);
    ASSERT_EQ(selection->m_Ships.size(), 2u);
    EXPECT_EQ(selection->m_Species, SPECIES_VARU);
    for (size_t i = 0; i < 2; ++i) {
        const ShipLaunchParams& ship = selection->m_Ships[i];
        EXPECT_EQ(ship.m_CombatPlayerIndex, 1);
        EXPECT_EQ(ship.m_Species, SPECIES_VARU);
        EXPECT_EQ(ship.m_ShipId, static_cast<int32_t>(i + 1));
        EXPECT_EQ(ship.m_Health.GetTotal(), 0.0f);
        EXPECT_EQ(ship.m_EncounterId, 0);
        EXPECT_EQ(ship.m_Transport, 0);
        EXPECT_FALSE(ship.m_bArriving);
        EXPECT_EQ(ship.m_SpawnRole, 0);
    }

    ShipLaunchParams unknownSection = HumanShip("Unknown");
    unknownSection.m_Sections[0].m_SectionPath = "Species/Human/sections/DENowhere.shipsection";
    ShipLaunchParams unknownWeapon = HumanShip("Unarmed");
    unknownWeapon.m_Sections[0].m_BankWeaponIds = {987654};
    struct Case {
        const char* m_What;
        std::vector<ShipLaunchParams> m_Ships;
        int32_t m_Species;
        const char* m_Line;
    };
    const Case cases[] = {
        {"an unknown section", {unknownSection}, SPECIES_HUMAN, "unknown section"},
        {"an unknown weapon", {unknownWeapon}, SPECIES_HUMAN, "unknown weapon"},
        {"65 ships", std::vector<ShipLaunchParams>(65, HumanShip("Many")), SPECIES_HUMAN, "65 ships"},
        {"species 4", {HumanShip("Monster")}, SPECIES_NPC, "species 4"},
        {"species 6", {HumanShip("Nobody")}, 6, "species 6"},
    };
    for (const Case& each : cases) {
        LogCapture log(2);
        Send(client, each.m_Ships, each.m_Species);
        EXPECT_NE(log.Text().find(each.m_Line), std::string::npos) << each.m_What << ": " << log.Text();
        EXPECT_NE(log.Text().find("refused"), std::string::npos) << each.m_What;
        ASSERT_EQ(selection->m_Ships.size(), 2u) << each.m_What;
        EXPECT_EQ(selection->m_Ships[0].m_DesignName, "Second") << each.m_What;
        EXPECT_EQ(selection->m_Species, SPECIES_VARU) << each.m_What;
    }

    CombatLaunchParams launch;
    LobbyHost()->BuildLaunchParams(launch);
    EXPECT_EQ(launch.m_Players[1].m_Species, SPECIES_VARU);
    ASSERT_EQ(launch.m_Ships.size(), 2u);
    EXPECT_EQ(launch.m_Ships[0].m_DesignName, "Second");
    EXPECT_EQ(launch.m_Ships[1].m_DesignName, "Third");

    // Once launched the lobby is closed: a late choice is refused.
    CombatLobbyScreen* own = ScreenOf(*m_Clients[0]);
    ASSERT_NE(own, nullptr);
    own->OnControl(&own->GetLaunchButton(), 0);
    EXPECT_FALSE(own->GetLaunchButton().IsEnabled());
    EXPECT_EQ(m_Server.GetShipSelection(), nullptr) << "the launch ends the lobby";
    EXPECT_EQ(m_Server.GetState(), CombatNetworkServer::STATE_LAUNCHING);
    EXPECT_EQ(m_Server.GetLaunchParams().m_Ships.size(), 2u);
    LogCapture log(2);
    CNMUserShips late;
    late.m_Species = SPECIES_HUMAN;
    client.SendToServer(late);
    m_Server.Update();
    EXPECT_NE(log.Text().find("after the lobby closed; refused"), std::string::npos) << log.Text();
}

// A client that names no slot cannot choose: its message is refused.
TEST_F(CombatLobbyTest, AClientWithoutASlotIsRefused)
{
    ASSERT_TRUE(Host());
    Join();
    CombatLobbyHost host(m_Server);
    CombatClientRecord stranger;
    stranger.m_Address = "stranger";
    CNMUserShips ships;
    ships.m_Species = SPECIES_HUMAN;
    LogCapture log(2);
    EXPECT_TRUE(host.OnMessage(stranger, ships));
    EXPECT_NE(log.Text().find("holds no slot; refused"), std::string::npos) << log.Text();
    CNMLaunchAck other;
    EXPECT_FALSE(host.OnMessage(stranger, other)) << "only the ship choice is the lobby's";
}

// Ships added on the design screen are numbered from 1 and go to the host
// when it closes (which checks them); the screen's buttons leave the lobby.
TEST_F(CombatLobbyTest, ShipsAddedOnTheDesignScreenGoToTheHostWhenItClosesAndTheLobbyCanBeLeft)
{
    ASSERT_TRUE(Host());
    Join();
    CombatNetworkClient& client = Join();
    m_Links.m_bDesignScreen = true;
    PickSpecies(client, 4);
    CombatLobbyScreen* screen = ScreenOf(client);
    ASSERT_NE(screen->GetDesignScreen(), nullptr) << "the chosen species opens the design screen";
    EXPECT_EQ(m_Links.m_DesignSpecies, SPECIES_VARU);
    FakeDesignScreen* designScreen = m_Links.m_pLastDesign;
    // No design yet: adding takes nothing.
    screen->OnControl(&designScreen->m_AddShip, 0);
    EXPECT_TRUE(screen->GetSelection().empty());
    ShipDesign design;
    design.m_Blueprint.m_Name = "Lancer";
    designScreen->m_pDesign = &design;
    screen->OnControl(&designScreen->m_AddShip, 0);
    screen->OnControl(&designScreen->m_AddShip, 0);
    ASSERT_EQ(screen->GetSelection().size(), 2u);
    EXPECT_EQ(screen->GetSelection()[0].m_DesignName, "Lancer");
    EXPECT_EQ(screen->GetSelection()[0].m_ShipId, 1);
    EXPECT_EQ(screen->GetSelection()[1].m_ShipId, 2);
    // The design has no sections: the host takes nothing of it.
    LogCapture log(2);
    screen->OnControl(&designScreen->m_Panel, 0);
    EXPECT_EQ(screen->GetDesignScreen(), nullptr) << "closing sends and closes";
    EXPECT_TRUE(screen->GetSelection().empty());
    Frame();
    EXPECT_NE(log.Text().find("ship \"Lancer\" has no sections; refused"), std::string::npos) << log.Text();
    const CombatLobbyHost::ClientSelection* selection = LobbyHost()->FindSelection(*RecordOf(1));
    ASSERT_NE(selection, nullptr);
    EXPECT_TRUE(selection->m_Ships.empty());

    screen->OnControl(&screen->GetLeaveButton(), 0);
    EXPECT_EQ(m_Links.m_Leaves, 1);
    EXPECT_FALSE(screen->GetLeaveButton().IsEnabled());
    CombatLobbyScreen* own = ScreenOf(*m_Clients[0]);
    own->OnControl(&own->GetCancelButton(), 0);
    EXPECT_EQ(m_Links.m_Leaves, 2);
}

// The node-space flag follows the environment's name in any letter case;
// a lobby hosted without ship selection makes no lobby host; a scenario that
// does not allow the players' ships, or cannot be read, sends no selection.
TEST_F(CombatLobbyTest, TheNodeSpaceFlagAndTheScenariosSummary)
{
    struct Case {
        const char* m_Path;
        bool m_bNodeSpace;
    };
    const Case cases[] = {
        {"CombatMissions/NodeSpace.combat", true},  {"CombatMissions/deep/NODESPACEX.combat", true},
        {"CombatMissions/nodEspacE.combat", true},  {"CombatMissions/Node_Space.combat", false},
        {"CombatMissions/DeepSpace.combat", false},
    };
    for (const Case& each : cases) {
        WriteScenario(each.m_Path, true);
        m_Server.Shutdown();
        ASSERT_TRUE(Host(CombatNetworkServer::HOST_SHIP_SELECTION, each.m_Path)) << each.m_Path;
        CombatLaunchParams launch;
        LobbyHost()->BuildLaunchParams(launch);
        EXPECT_EQ(launch.m_bNodeSpace, each.m_bNodeSpace) << each.m_Path;
        EXPECT_EQ(launch.m_EnvironmentName, each.m_Path);
    }
    WriteScenario("CombatMissions/Closed.combat", false);
    EXPECT_FALSE(CombatLobbyHost::ReadUserShipsAllowed("CombatMissions/Closed.combat"));
    EXPECT_TRUE(CombatLobbyHost::ReadUserShipsAllowed(kScenario));
    {
        LogCapture quiet(0);
        EXPECT_FALSE(CombatLobbyHost::ReadUserShipsAllowed("CombatMissions/Missing.combat"));
        EXPECT_FALSE(CombatLobbyHost::ReadUserShipsAllowed("../CombatMissions/Lobby.combat"));
        EXPECT_FALSE(CombatLobbyHost::ReadUserShipsAllowed("/etc/passwd"));
        EXPECT_FALSE(CombatLobbyHost::ReadUserShipsAllowed("Lobby.combat"));
    }
    m_Server.Shutdown();
    ASSERT_TRUE(
        Host(CombatNetworkServer::HOST_SHIP_SELECTION | CombatNetworkServer::HOST_OWN_CLIENT_NO_SELECTION));
    EXPECT_FALSE(LobbyHost()->AreUserShipsAllowed()) << "the host's own client chooses nothing";
    m_Server.Shutdown();
    ASSERT_TRUE(Host(CombatNetworkServer::HOST_SHIP_SELECTION, "CombatMissions/Closed.combat"));
    CombatNetworkClient& client = Join();
    EXPECT_FALSE(ScreenOf(client)->GetShipSelectButton().IsEnabled());
    m_Server.Shutdown();
    ASSERT_TRUE(Host(CombatNetworkServer::HOST_SYNC_CHECKS));
    EXPECT_EQ(m_Server.GetShipSelection(), nullptr);
}

// With the file-launch bit the whole record comes from the scenario file;
// no slot, species or ship of the lobby enters it. A file that cannot be read
// leaves the defaults.
TEST_F(CombatLobbyTest, TheFileLaunchReadsTheWholeRecordFromTheScenarioFile)
{
    CombatLaunchParams saved = battletest::MakeLaunch();
    saved.m_WorldSeed = 4242;
    {
        std::unique_ptr<TextFileStream> out(CreateTextFileStream("CombatMissions/Saved.launch", "w"));
        ASSERT_NE(out, nullptr);
        ASSERT_TRUE(out->WriteObject("CombatLaunchParams", &saved));
        ASSERT_TRUE(out->Close());
    }
    ASSERT_TRUE(Host(CombatNetworkServer::HOST_SHIP_SELECTION | CombatLobbyHost::kLaunchFromFile,
                     "CombatMissions/Saved.launch"));
    Join();
    CombatNetworkClient& client = Join();
    EXPECT_FALSE(LobbyHost()->AreUserShipsAllowed());
    Send(client, {HumanShip("Lobby ship")}, SPECIES_RORU);
    CombatLaunchParams launch;
    LobbyHost()->BuildLaunchParams(launch);
    EXPECT_EQ(launch.m_WorldSeed, 4242);
    EXPECT_EQ(launch.m_Players.size(), saved.m_Players.size());
    EXPECT_EQ(launch.m_Ships.size(), saved.m_Ships.size());
    EXPECT_EQ(launch.m_EnvironmentName, saved.m_EnvironmentName);
    for (const ShipLaunchParams& ship : launch.m_Ships)
        EXPECT_NE(ship.m_DesignName, "Lobby ship");

    m_Server.Shutdown();
    m_Clients.clear();
    ASSERT_TRUE(Host(CombatNetworkServer::HOST_SHIP_SELECTION | CombatLobbyHost::kLaunchFromFile,
                     "CombatMissions/NotThere.launch"));
    LogCapture quiet(0);
    LobbyHost()->BuildLaunchParams(launch);
    EXPECT_TRUE(launch.m_Players.empty());
    EXPECT_TRUE(launch.m_EnvironmentName.empty());
    {
        std::ofstream cut("CombatMissions/Cut.launch", std::ios::binary);
        cut << "TXT\nCombatLaunchParams\nBEGIN\n";
    }
    m_Server.Shutdown();
    ASSERT_TRUE(Host(CombatNetworkServer::HOST_SHIP_SELECTION | CombatLobbyHost::kLaunchFromFile,
                     "CombatMissions/Cut.launch"));
    LobbyHost()->BuildLaunchParams(launch);
    EXPECT_TRUE(launch.m_Players.empty()) << "a cut record leaves the defaults";
}

// The summary block: only the first one counts, and only its own key.
TEST_F(CombatLobbyTest, OnlyTheFirstSummaryBlocksKeyAllowsTheUsersShips)
{
    struct Case {
        const char* m_Text;
        bool m_Allowed;
    };
    const Case cases[] = {
        {"CombatEnv\n{\n  local_star 0\n}\n", false},
        {"summary\n{\n  other 1\n}\n", false},
        {"user_ships_allowed 1\nsummary\n{\n}\n", false},
        {"CombatEnv\n{\n  user_ships_allowed 1\n}\nsummary\n{\n  user_ships_allowed 0\n}\n", false},
        {"summary\n{\n  USER_SHIPS_ALLOWED 1\n}\n", true},
        {"SUMMARY\n{\n  user_ships_allowed 0\n}\nsummary\n{\n  user_ships_allowed 1\n}\n", false},
        {"summary\n{\n  user_ships_allowed 1\n}\nsummary\n{\n  user_ships_allowed 0\n}\n", true},
        {"summary\n{\n  nested\n  {\n    user_ships_allowed 1\n  }\n}\n", false},
    };
    for (const Case& c : cases) {
        {
            std::ofstream out("CombatMissions/Summary.combat", std::ios::binary | std::ios::trunc);
            out << c.m_Text;
        }
        EXPECT_EQ(CombatLobbyHost::ReadUserShipsAllowed("CombatMissions/Summary.combat"), c.m_Allowed)
            << c.m_Text;
    }
}

// The picker hands a species to the design screen when the game has one;
// its cancel, and any other control, open nothing.
TEST_F(CombatLobbyTest, ThePickersSpeciesOpensTheDesignScreenOverTheScreenAndNothingElseDoes)
{
    ASSERT_TRUE(Host());
    Join();
    CombatNetworkClient& client = Join();
    CombatLobbyScreen* screen = ScreenOf(client);
    LCRButton& shipSelect = screen->GetShipSelectButton();
    ASSERT_TRUE(shipSelect.IsEnabled());

    // Cancel: "Ship Select" again, no design screen asked for.
    PickSpecies(client, -1);
    EXPECT_TRUE(shipSelect.IsEnabled());
    EXPECT_EQ(screen->GetDesignScreen(), nullptr);
    EXPECT_EQ(m_Links.m_DesignSpecies, -1);
    // Other senders change nothing.
    screen->OnControl(&shipSelect, 0);
    EXPECT_FALSE(shipSelect.IsEnabled());
    EXPECT_FALSE(screen->OnPickerEvent(&screen->GetLeaveButton(), 1));
    EXPECT_FALSE(screen->OnPickerEvent(&shipSelect, 0));
    EXPECT_FALSE(shipSelect.IsEnabled());
    EXPECT_EQ(screen->GetDesignScreen(), nullptr);
    EXPECT_EQ(m_Links.m_DesignSpecies, -1);
    EXPECT_FALSE(screen->OnPickerEvent(&screen->GetSpeciesPicker(), 2));
    EXPECT_EQ(screen->GetDesignScreen(), nullptr);

    // A factory that answers none: "Ship Select" stays usable, nothing opens.
    ControlNotification click;
    SpeciesPicker& picker = screen->GetSpeciesPicker();
    picker.OnNotify(&picker.GetSpeciesButton(1), &click);
    Frame();
    EXPECT_EQ(m_Links.m_DesignSpecies, SPECIES_REZID);
    EXPECT_EQ(screen->GetDesignScreen(), nullptr);
    EXPECT_TRUE(shipSelect.IsEnabled());

    // A factory with a design screen: a child laid over the whole screen,
    // opened, and stepped with the screen.
    m_Links.m_bDesignScreen = true;
    PickSpecies(client, 2);
    ASSERT_NE(screen->GetDesignScreen(), nullptr);
    FakeDesignScreen* design = m_Links.m_pLastDesign;
    EXPECT_EQ(design->m_Panel.GetParent(), screen);
    EXPECT_EQ(design->m_Opened, 1);
    const Rect& whole = screen->GetRect();
    const Rect& over = design->m_Panel.GetRect();
    EXPECT_EQ(over.x, whole.x);
    EXPECT_EQ(over.y, whole.y);
    EXPECT_EQ(over.width, whole.width);
    EXPECT_EQ(over.height, whole.height);
    const int32_t updates = design->m_Updates;
    Frame();
    EXPECT_GT(design->m_Updates, updates) << "the battle client steps the screen each frame";
}

// One centred column 200 wide over a 1024 x 768 screen, from the bottom line
// 50 above the edge: the host's "Cancel Game" and "Launch Game" 8 apart, or
// a client's "Leave Game"; the text box 16 above them, "Ship Select" 16
// above that; the picker centred.
TEST_F(CombatLobbyTest, TheColumnHoldsTheHostsTwoButtonsOrTheClientsOne)
{
    ASSERT_TRUE(Host());
    CombatNetworkClient& own = Join();
    CombatNetworkClient& other = Join();
    for (CombatLobbyScreen* screen : {ScreenOf(own), ScreenOf(other)}) {
        screen->SetRect(Rect{0, 0, 1024, 768});
        const bool host = screen->IsHost();
        const int32_t x0 = (1024 - 200) / 2;
        int32_t top = 768 - 50;
        auto expectRect = [&](const Panel& panel, int32_t y, int32_t h, const char* name) {
            const Rect& r = panel.GetRect();
            EXPECT_EQ(r.x, x0) << name;
            EXPECT_EQ(r.y, y) << name;
            EXPECT_EQ(r.width, 200) << name;
            EXPECT_EQ(r.height, h) << name;
        };
        if (host) {
            const int32_t hc = screen->GetCancelButton().GetPreferredHeight();
            const int32_t hl = screen->GetLaunchButton().GetPreferredHeight();
            expectRect(screen->GetCancelButton(), top - hc, hc, "Cancel Game");
            top = top - hc - 8 - hl;
            expectRect(screen->GetLaunchButton(), top, hl, "Launch Game");
            EXPECT_TRUE(screen->GetLeaveButton().IsHidden());
        } else {
            const int32_t hl = screen->GetLeaveButton().GetPreferredHeight();
            top -= hl;
            expectRect(screen->GetLeaveButton(), top, hl, "Leave Game");
            EXPECT_TRUE(screen->GetLaunchButton().IsHidden());
            EXPECT_TRUE(screen->GetCancelButton().IsHidden());
        }
        expectRect(screen->GetPlayerList(), top - 116, 100, "text box");
        const int32_t hs = screen->GetShipSelectButton().GetPreferredHeight();
        expectRect(screen->GetShipSelectButton(), top - 116 - 16 - hs, hs, "Ship Select");
        const Rect& picker = screen->GetSpeciesPicker().GetRect();
        EXPECT_EQ(picker.x, (1024 - picker.width) / 2);
        EXPECT_EQ(picker.y, (768 - picker.height) / 2);
    }
}

// The lobby's background comes from the settings' texture and region.
TEST_F(CombatLobbyTest, TheBackgroundTakesTheSettingsTextureAndRegion)
{
    m_Links.m_Texture = "GUI/CombatLobby.tga";
    m_Links.m_Region[2] = 256;
    m_Links.m_Region[3] = 128;
    ASSERT_TRUE(Host());
    CombatNetworkClient& client = Join();
    const CombatLobbyScreen::Background& background = ScreenOf(client)->GetBackground();
    EXPECT_FALSE(background.IsHidden());
    EXPECT_EQ(background.GetSprite().GetTextureName(), "GUI/CombatLobby.tga");
    EXPECT_EQ(background.GetSprite().GetRect()[2], 256);
    EXPECT_EQ(background.GetSprite().GetRect()[3], 128);
}

// The picker: five species buttons 200 wide from 8 inside its corner, 8
// apart; the cancel button 16 below the last, 8 inside the right edge; the
// picker 216 wide and 8 below the cancel button.
TEST(SpeciesPickerTest, TheButtonsAreLaidOutInOneColumnAndNameTheFivePlayableSpecies)
{
    SpeciesPicker picker(nullptr);
    picker.SetRect(Rect{100, 50, 10, 10});
    const Rect& rect = picker.GetRect();
    EXPECT_EQ(rect.width, 216);
    const char* names[] = {"Human", "Rezid", "Rededo", "Roru", "Varu"};
    int32_t bottom = rect.y;
    for (int32_t i = 0; i < SpeciesPicker::kSpeciesCount; ++i) {
        const Rect& button = picker.GetSpeciesButton(i).GetRect();
        EXPECT_EQ(button.x, rect.x + 8);
        EXPECT_EQ(button.width, 200);
        EXPECT_EQ(button.y, i == 0 ? rect.y + 8 : bottom + 8) << i;
        bottom = button.y + button.height;
        EXPECT_EQ(picker.GetSpeciesButton(i).GetCaption(), names[i]);
    }
    EXPECT_EQ(SpeciesPicker::GetSpecies(4), SPECIES_VARU);
    const Rect& cancel = picker.GetCancelButton().GetRect();
    EXPECT_EQ(cancel.y, bottom + 16);
    EXPECT_EQ(cancel.x + cancel.width, rect.x + 216 - 8);
    EXPECT_EQ(rect.y + rect.height, cancel.y + cancel.height + 8);
}
