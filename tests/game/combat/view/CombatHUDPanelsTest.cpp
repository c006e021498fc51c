// The HUD's reserves queue over a real battle's reserves, and the fleet
// command panel's planet bars: dropping lines reorders the queue with one
// command, a refresh keeps the selected lines, opening-wave lines stay grey,
// and the bars keep within the bounds a planet's value gives.
#include "game/combat/view/FleetCommandPanel.h"
#include "game/combat/view/ReservesQueuePanel.h"

#include "engine/core/FileSystem.h"
#include "engine/core/GlobalConsts.h"
#include "engine/net/NetMessage.h"
#include "engine/ui/DragObject.h"
#include "game/combat/entities/ShipBase.h"
#include "game/combat/session/CombatPlayerCommands.h"
#include "game/combat/session/CombatSessionLinks.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/combat/session/Reserves.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/SpeciesInfo.h"
#include "game/strategy/model/ShipLaunchParams.h"

#include "game/combat/session/BattleTestSupport.h"

#include <gtest/gtest.h>

#include "TestSupport.h"

#include <memory>
#include <vector>

namespace hudpanels {

using battletest::LogCapture;

// Drives the reserves queue panel over a real battle and keeps the reserve moves it submits. The
// fixture loads the definitions once, then gives each test a new battle with three reserve ships
// for player 0 and installs MoveLinks as the session's command sink. A drop on the list therefore
// ends as a recorded command; the test executes it on the battle, and the changed reserves come
// back to the panel through its listener role. The planet bar test uses none of this and steps a
// display directly.
class MoveLinks : public ICombatSessionLinks {
public:
    bool SubmitCombatCommand(NetMessage& command, bool force) override
    {
        // The command arrives as a borrowed reference, so a copy is kept for the test to execute
        // later. Other command types are accepted without a record.
        if (auto* move = dynamic_cast<CombatCommandMoveReserves*>(&command))
            m_Moves.push_back(*move);
        return true;
    }
    std::vector<CombatCommandMoveReserves> m_Moves;
};

// The ship id given here is the one that later appears in the move command's id list and in
// GetStrategyId.
ShipLaunchParams Scout(int32_t player, int32_t shipId)
{
    ShipLaunchParams record;
    record.m_DesignName = "Scout";
    record.m_CombatPlayerIndex = player;
    record.m_Species = 0;
    record.m_ShipId = shipId;
    ShipSectionEntry entry;
    entry.m_SectionPath = "Species/Human/sections/DEScout.shipsection";
    record.m_Sections.push_back(entry);
    return record;
}

class CombatHUDPanelsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Clears whatever file system an earlier suite in the same process left mounted; the data
        // directory must be in place before the loaders below run.
        FileSystem::Shutdown();
        FileSystem::Initialise({qvtest::DataDir().string()});
        SpeciesInfo::Init();
        LogCapture quiet(0);
        GlobalConsts::LoadAll();
        s_pDefinitions = std::make_unique<GameDefinitions>();
        // The result is stored and asserted in SetUp, so a failed load fails each test by name.
        s_bLoaded = s_pDefinitions->LoadGameDefinitions();
    }
    static void TearDownTestSuite() { s_pDefinitions.reset(); }
    void SetUp() override
    {
        ASSERT_TRUE(s_bLoaded);
        battletest::RegisterCommandsOnce();
        LogCapture quiet(0);
        m_pBattle = GameCombatSim::Create(battletest::MakeLaunch(), 0);
        ASSERT_NE(m_pBattle, nullptr);
        // The ids go in ascending order, so at the start line i of the queue holds ship i + 1.
        for (int32_t id : {1, 2, 3})
            m_pBattle->GetReserves()->AddReserveFromParams(Scout(0, id));
        SetCombatSessionLinks(&m_Links);
    }
    void TearDown() override
    {
        // The links point at a fixture member, so they are withdrawn before the battle goes and
        // before the member itself dies.
        SetCombatSessionLinks(nullptr);
        LogCapture quiet(0);
        m_pBattle.reset();
    }
    // The panel laid out with rows of 20 pixels from y = 0.
    std::unique_ptr<ReservesQueuePanel> MakePanel()
    {
        // The panel registers itself as the reserves' listener. Each test holds it in a local, so
        // it is destroyed before TearDown resets the battle.
        auto panel = std::make_unique<ReservesQueuePanel>(*m_pBattle->GetReserves(), 0);
        panel->GetList().SetRowHeight(20);
        panel->SetRect(Rect{0, -20, 200, 20 + 3 * 20});
        // Set after the panel's own rectangle so that these bounds are the ones Layout uses: the
        // three rows cover y 0 to 20, 20 to 40 and 40 to 60.
        panel->GetList().SetRect(Rect{0, 0, 200, 60});
        panel->GetList().Layout();
        return panel;
    }

    static std::unique_ptr<GameDefinitions> s_pDefinitions;
    static bool s_bLoaded;
    std::unique_ptr<GameCombatSim> m_pBattle;
    MoveLinks m_Links;
};

std::unique_ptr<GameDefinitions> CombatHUDPanelsTest::s_pDefinitions;
bool CombatHUDPanelsTest::s_bLoaded = false;

TEST_F(CombatHUDPanelsTest, DroppingLinesOnTheLastLinesLowerHalfSendsThemToTheEnd)
{
    std::unique_ptr<ReservesQueuePanel> panel = MakePanel();
    ReservesQueueList& list = panel->GetList();
    ASSERT_EQ(list.GetItemCount(), 3);
    list.SetSelectedAt(0, true);
    list.SetSelectedAt(1, true);
    RefCounted* visual = nullptr;
    RefCounted* payload = nullptr;
    ASSERT_TRUE(list.BeginDrag(5, 5, &visual, &payload));
    auto* target = dynamic_cast<DropTarget*>(list.GetAttachedObject());
    ASSERT_NE(target, nullptr);
    const Rect last = list.GetItemRect(2);
    // The last row starts at y 40, so the pointer is at 58, below the row's middle at 50. That
    // selects index 3, one past the last line, and puts the marker at 59.
    EXPECT_TRUE(target->DragEnter(dynamic_cast<DragObject*>(payload), 5, last.y + last.height - 2));
    EXPECT_EQ(list.GetDropIndex(), 3);
    EXPECT_EQ(list.GetMarker().y, last.y + last.height - 1);
    target->Drop(dynamic_cast<DragObject*>(payload), 5, last.y + last.height - 2);
    visual->Release();
    payload->Release();
    ASSERT_EQ(m_Links.m_Moves.size(), 1u);
    EXPECT_EQ(m_Links.m_Moves[0].m_AnchorId, 0) << "past the last line";
    EXPECT_EQ(m_Links.m_Moves[0].m_ReserveIds, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(list.GetMarker().width, 0) << "the marker goes with the drop";

    // The command executes (as another machine's would): the lines follow,
    // and the two moved ones are still the selected ones.
    m_pBattle->ExecuteCommand(m_Links.m_Moves[0]);
    // Ships 1 and 2 moved behind 3 turn the order 1, 2, 3 into 3, 1, 2.
    ASSERT_EQ(list.GetItemCount(), 3);
    EXPECT_EQ(list.GetStrategyId(0), 3);
    EXPECT_EQ(list.GetStrategyId(1), 1);
    EXPECT_EQ(list.GetStrategyId(2), 2);
    EXPECT_FALSE(list.GetItem(0)->IsSelected());
    EXPECT_TRUE(list.GetItem(1)->IsSelected());
    EXPECT_TRUE(list.GetItem(2)->IsSelected());
}

TEST_F(CombatHUDPanelsTest, OpeningWaveLinesStayGreyAndAPanelGoneIsNoLongerTold)
{
    // The single template position carries 2, the id of the ship at queue entry 1, so that entry
    // is grey while entry 0 keeps its condition colour.
    m_pBattle->GetReserves()->BuildTemplate(0, {FleetTemplatePosition{2, 0, 1, 1, 0}});
    std::unique_ptr<ReservesQueuePanel> panel = MakePanel();
    float colour[4];
    ReservesQueuePanel::EntryColour(m_pBattle->GetReserves()->GetQueue(0)[1], colour);
    EXPECT_FLOAT_EQ(colour[0], 0.4f);
    EXPECT_FLOAT_EQ(colour[1], 0.4f);
    ReservesQueuePanel::EntryColour(m_pBattle->GetReserves()->GetQueue(0)[0], colour);
    EXPECT_FLOAT_EQ(colour[1], 1.0f) << "an undamaged ship by its condition, not grey";
    EXPECT_EQ(m_pBattle->GetReserves()->GetListener(), panel.get());
    panel.reset();
    EXPECT_EQ(m_pBattle->GetReserves()->GetListener(), nullptr);
    // Changes the queue with no listener left. There is no expectation here; the call has to get
    // through without reaching the destroyed panel.
    m_pBattle->GetReserves()->MoveReserves(0, 0, {1});
}

TEST(PlanetBarDisplayTest, TheBarsKeepWithinTheBoundsOfThePlanetsValue)
{
    struct Case {
        bool owned;
        float value;
        int32_t lower;
        int32_t upper;
    };
    // An unowned planet and one of value 0 both collapse to the band 5 to 5, and a small value
    // raises just the upper bound, to 13.
    for (const Case& c : {Case{true, 1.0f, 90, 100}, Case{true, 0.03f, 5, 13}, Case{false, 1.0f, 5, 5},
                          Case{true, 0.0f, 5, 5}}) {
        PlanetBarDisplay bars(12345u);
        bars.SetBounds(c.owned, c.value, 1.0f);
        EXPECT_EQ(bars.GetLower(), c.lower);
        EXPECT_EQ(bars.GetUpper(), c.upper);
        // Long enough for every bar to reach the band; steps are capped.
        for (int i = 0; i < 5000; ++i)
            bars.Step(1.0);
        // Checks each bar against both bounds; in the 5 to 5 cases this forces a height of exactly
        // 5.
        for (int32_t i = 0; i < PlanetBarDisplay::kBarCount; ++i) {
            EXPECT_GE(bars.GetHeight(i), c.lower) << c.value;
            EXPECT_LE(bars.GetHeight(i), c.upper) << c.value;
        }
    }
}

} // namespace hudpanels
