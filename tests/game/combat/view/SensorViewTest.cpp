// The sensor view over a real battle: the tactical information switch that
// the screen bar's info button flips and the profile keeps from one battle
// to the next, who may command from the plot, the contacts sorted by kind
// with their ring records and query shapes.
#include "game/combat/view/SensorHUD.h"

#include "engine/core/IniSettings.h"
#include "game/combat/entities/Planet.h"
#include "game/combat/entities/SensorMarker.h"
#include "game/combat/entities/ShipBase.h"
#include "game/combat/session/CombatSessionLinks.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/combat/view/CombatHUDBar.h"
#include "game/combat/view/CombatScreen.h"
#include "game/ui/controls/ScreenBar.h"

#include "game/combat/session/BattleTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Hands the view a profile file name chosen by the fixture, so the setting is read from and
// written to a file the test can inspect.
class ProfileLinks : public ICombatSessionLinks {
public:
    std::string GetProfileFileName() override { return m_Profile; }
    std::string m_Profile;
};

// The definitions are loaded once for the suite, while each test gets its own battle. Members are
// destroyed in reverse order, so the temporary folder, declared first, outlasts the links and the
// battle.
class SensorViewTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_pDefinitions = battletest::LoadShippedDefinitions(true); }
    static void TearDownTestSuite() { s_pDefinitions.reset(); }
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, so the tests can use the battle
        // without checking it again.
        ASSERT_NE(s_pDefinitions, nullptr);
        battletest::RegisterCommandsOnce();
        battletest::LogCapture quiet(0);
        m_pBattle = GameCombatSim::Create(battletest::MakeLaunchWithoutShips(), 0);
        ASSERT_NE(m_pBattle, nullptr);
        m_Links.m_Profile = "Profile_Tester.ini"; // in the test's own folder
        SetCombatSessionLinks(&m_Links);
    }
    void TearDown() override
    {
        battletest::LogCapture quiet(0);
        // The links object belongs to this fixture, so it is unregistered before the fixture goes
        // and the global setting cannot be left pointing at it.
        SetCombatSessionLinks(nullptr);
        m_pBattle.reset();
    }
    std::unique_ptr<CombatScreen> MakeScreen()
    {
        // The screen gets a plain pointer to the battle and does not own it. A screen must
        // therefore be gone before the battle is reset, which the tests ensure by keeping it in a
        // local variable.
        return std::make_unique<CombatScreen>(m_pBattle.get(), "Tessaly", true);
    }
    static SensorHUD* Sensors(CombatScreen& screen)
    {
        // Gives null if the view in the sensor slot is of another type; the first test checks for
        // that.
        return dynamic_cast<SensorHUD*>(screen.GetView(CombatView::VIEW_SENSOR));
    }
    // The screen bar's info button as its click reaches the screen.
    static void ClickInfo(CombatScreen& screen)
    {
        // The notification is built by hand and passed straight to the screen, so no mouse
        // position or button layout is involved.
        ScreenBar& bar = screen.GetHudBar()->GetScreenBar();
        ScreenBarNotification record;
        record.m_Index = SCREENBAR_INFO;
        record.m_pButton = bar.GetButton(SCREENBAR_INFO);
        screen.OnNotify(&bar, &record);
    }

    static std::unique_ptr<GameDefinitions> s_pDefinitions;
    qvtest::ScopedTempDir m_Dir;
    ProfileLinks m_Links;
    std::unique_ptr<GameCombatSim> m_pBattle;
};

std::unique_ptr<GameDefinitions> SensorViewTest::s_pDefinitions;

TEST_F(SensorViewTest, TheInfoButtonFlipsTacticalInformationAndTheNextBattleStartsWithIt)
{
    {
        // The inner scope is essential: the value is written when the screen is destroyed, so
        // reading the file inside it would be too early.
        auto screen = MakeScreen();
        ASSERT_NE(Sensors(*screen), nullptr);
        EXPECT_FALSE(Sensors(*screen)->IsTacticalInfoShown()) << "\"False\" without a profile value";
        ClickInfo(*screen);
        EXPECT_TRUE(Sensors(*screen)->IsTacticalInfoShown());
    }
    std::string written;
    ReadIniString(m_Links.m_Profile.c_str(), "GameOptions", "DefaultShowTacticalInfo", written, "");
    EXPECT_EQ(written, "True") << "written back when the view goes";
    {
        // The next battle is played by a new screen over the same battle object; what carries the
        // setting across is the profile file. The second click then turns it off, so the read
        // below shows that an existing value is overwritten.
        auto next = MakeScreen();
        EXPECT_TRUE(Sensors(*next)->IsTacticalInfoShown()) << "the next battle starts with it";
        ClickInfo(*next);
    }
    ReadIniString(m_Links.m_Profile.c_str(), "GameOptions", "DefaultShowTacticalInfo", written, "");
    EXPECT_EQ(written, "False");
}

TEST_F(SensorViewTest, AFightingPlayerMayCommandFromThePlotAnObserverOnlyWatches)
{
    auto screen = MakeScreen();
    ASSERT_TRUE(screen->SetView(CombatView::VIEW_SENSOR));
    EXPECT_TRUE(Sensors(*screen)->CanSelect());
    EXPECT_TRUE(Sensors(*screen)->CanCommand());
    // The screen still points at the old battle, so it has to go before that battle is replaced.
    screen.reset();

    // Player 3 of the launch only watches.
    {
        battletest::LogCapture quiet(0);
        m_pBattle.reset();
        // The second argument picks the local player: 0 in the fixture's battle, 3 here.
        m_pBattle = GameCombatSim::Create(battletest::MakeLaunchWithoutShips(), 3);
    }
    ASSERT_NE(m_pBattle, nullptr);
    // Confirms the observer state first, so that the two refusals below can be put down to it.
    ASSERT_TRUE(m_pBattle->IsLocalPlayerObserver());
    auto watching = MakeScreen();
    ASSERT_TRUE(watching->SetView(CombatView::VIEW_SENSOR));
    EXPECT_FALSE(Sensors(*watching)->CanSelect());
    EXPECT_FALSE(Sensors(*watching)->CanCommand());
}

TEST_F(SensorViewTest, ContactsSortByKindFriendlyPlanetsAndShipsCoverAndHostileJammersJamTheirRange)
{
    // The second argument is the player, 0 for the local side and 2 for a hostile one. Both ships
    // are fielded before the screen exists, so the view has to pick up actors that were already
    // there.
    ShipBase* own = battletest::FieldShip(*m_pBattle, 0, 0);
    ShipBase* enemy = battletest::FieldShip(*m_pBattle, 2, 0);
    ASSERT_NE(own, nullptr);
    ASSERT_NE(enemy, nullptr);
    auto screen = MakeScreen();
    ASSERT_TRUE(screen->SetView(CombatView::VIEW_SENSOR));
    SensorHUD* sensors = Sensors(*screen);
    // Fetches the list again on each call and compares by address, so it can be used both before
    // and after a contact is removed.
    const auto holds = [&](int32_t kind, const Actor* actor) {
        for (const SensorContact& contact : sensors->GetContactsOfKind(kind)) {
            if (contact.m_pActor == actor)
                return true;
        }
        return false;
    };
    EXPECT_EQ(sensors->GetContactsOfKind(SensorMarker::KIND_PLANET).size(), 1u) << "the colony";
    EXPECT_FALSE(sensors->GetContactsOfKind(SensorMarker::KIND_ASTEROID).empty()) << "the belt";
    EXPECT_TRUE(sensors->GetContactsOfKind(SensorMarker::KIND_NODE_POINT).empty())
        << "the local player knows neither node point";
    EXPECT_TRUE(holds(SensorMarker::KIND_FRIENDLY_SHIP, own));
    EXPECT_TRUE(holds(SensorMarker::KIND_HOSTILE_SHIP, enemy));
    // Kinds -1 and 8 are answered with an empty list, so a caller need not check the number first.
    EXPECT_TRUE(sensors->GetContactsOfKind(-1).empty());
    EXPECT_TRUE(sensors->GetContactsOfKind(8).empty());
    for (const SensorContact& contact : sensors->GetContacts())
        EXPECT_EQ(contact.m_pActor->GetBattle(), m_pBattle.get()) << "only this battle's actors";

    // The local player's colony and its own ship cover their ranges; the enemy does not.
    const std::vector<SensorRingRecord>& rings = sensors->GetRingRecords();
    // The order matters below: the colony's record is first and the own ship's second. The list is
    // held by reference, so it shows the new contents after each rebuild.
    ASSERT_EQ(rings.size(), 2u);
    EXPECT_EQ(rings[0].m_pSource, static_cast<Actor*>(m_pBattle->GetCombatPlanet()));
    EXPECT_EQ(rings[1].m_pSource, own);
    sensors->RebuildRingRecords();
    for (const SensorRingRecord& ring : rings)
        for (const std::unique_ptr<SensorQueryShape>& shape : ring.m_Shapes)
            EXPECT_NE(shape->GetKind(), SensorQueryShape::KIND_JAMMER) << "nothing jams yet";

    // A hostile jammer at the colony jams the colony's range.
    m_pBattle->AddJammerTechShip(enemy);
    // Registering the jammer changes the battle only; the query shapes show it once the records
    // are rebuilt.
    sensors->RebuildRingRecords();
    int32_t jammers = 0;
    for (const std::unique_ptr<SensorQueryShape>& shape : rings[0].m_Shapes)
        jammers += shape->GetKind() == SensorQueryShape::KIND_JAMMER ? 1 : 0;
    EXPECT_EQ(jammers, 1);
    m_pBattle->ForgetJammerTechShip(enemy);

    // A contact that leaves the battle leaves the lists.
    screen->OnActorGone(enemy);
    EXPECT_FALSE(holds(SensorMarker::KIND_HOSTILE_SHIP, enemy));
}

TEST_F(SensorViewTest, AWatchingPlayersRectangleSelectsNothing)
{
    {
        battletest::LogCapture quiet(0);
        m_pBattle.reset();
        m_pBattle = GameCombatSim::Create(battletest::MakeLaunchWithoutShips(), 3);
    }
    ASSERT_NE(m_pBattle, nullptr);
    // The ship belongs to player 3, the watching player, so an empty selection cannot be explained
    // by the ship being someone else's.
    battletest::FieldShip(*m_pBattle, 3, 0);
    auto screen = MakeScreen();
    ASSERT_TRUE(screen->SetView(CombatView::VIEW_SENSOR));
    // Starts from an empty selection, so anything found in it afterwards would have come from the
    // rectangle.
    screen->GetSelection().Clear();
    Sensors(*screen)->OnBandboxDone(Rect{0, 0, 4000, 4000});
    EXPECT_TRUE(screen->GetSelection().IsEmpty());
}

} // namespace
