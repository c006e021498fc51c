// The selection, the control groups and the focus over a real battle: ships
// of the local player fielded as the arrival does, the digit-key rules, the
// selection's snapshot limit and the weak focus reference.
#include "game/combat/view/CombatSelection.h"

#include "game/combat/view/CombatScreen.h"
#include "game/combat/view/FocusTracker.h"

#include "game/combat/session/BattleTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using battletest::LogCapture;

// One recorder takes both kinds of call, and the selection's flags and the focus's flags go to
// separate vectors. A test can therefore compare the exact sequence of notifications, including
// how many came, and clear one record without losing the other.
class RecordingListener : public SelectionListener, public FocusListener {
public:
    void OnSelectionChanged(int32_t flag) override { m_Flags.push_back(flag); }
    void OnTargetOrdered(Actor* target, int32_t shipCount) override
    {
        m_pTarget = target;
        m_ShipCount = shipCount;
    }
    void OnFocusChanged(int32_t flag) override { m_FocusFlags.push_back(flag); }

    std::vector<int32_t> m_Flags;
    std::vector<int32_t> m_FocusFlags;
    Actor* m_pTarget = nullptr;
    int32_t m_ShipCount = 0;
};

class CombatSelectionTest : public ::testing::Test {
protected:
    // Loaded once and shared by all tests of the suite, while each test gets its own battle from
    // SetUp.
    static void SetUpTestSuite() { s_pDefinitions = battletest::LoadShippedDefinitions(); }
    static void TearDownTestSuite() { s_pDefinitions.reset(); }

    void SetUp() override
    {
        // A failed assertion here also keeps the test body from running, so the tests use the
        // battle without checking it again. TearDown still runs then, and resetting an empty
        // pointer does nothing.
        ASSERT_NE(s_pDefinitions, nullptr);
        battletest::RegisterCommandsOnce();
        LogCapture quiet(0);
        m_pBattle = GameCombatSim::Create(battletest::MakeLaunchWithoutShips(), 0);
        ASSERT_NE(m_pBattle, nullptr);
        m_Selection.SetBattle(m_pBattle.get());
        // The listener's record starts empty in each test: AddAndRemoveNotifyByTheirOwnRules
        // compares it with {0} after its first Add without clearing it.
        m_Selection.AddListener(&m_Listener);
    }
    void TearDown() override
    {
        LogCapture quiet(0);
        m_pBattle.reset();
    }

    // Own ships (player 0, the local one) and, with player 2, an enemy's.
    std::vector<Actor*> Field(int count, int32_t player = 0)
    {
        LogCapture quiet(0);
        std::vector<Actor*> ships;
        for (int i = 0; i < count; ++i)
            ships.push_back(battletest::FieldShip(*m_pBattle, player, 0));
        // In the order of fielding, which is also the battle's order: the tests index this vector
        // to say which ship CollectSelectable or SelectNext must give.
        return ships;
    }

    static std::unique_ptr<GameDefinitions> s_pDefinitions;
    std::unique_ptr<GameCombatSim> m_pBattle;
    CombatSelection m_Selection;
    RecordingListener m_Listener;
};

// The static member is only declared in the class, so it needs this one definition to link.
std::unique_ptr<GameDefinitions> CombatSelectionTest::s_pDefinitions;

TEST_F(CombatSelectionTest, CollectSelectableStopsAtTheSnapshotSizeAndSaysSoOncePerOverflow)
{
    // The enemies are fielded before the own ships on purpose: were the owner not checked, they
    // would fill out[0] to out[2] and the comparison with own[0] would fail.
    Field(3, 2);
    const std::vector<Actor*> own = Field(300);
    Actor* out[MAX_SELECTION_SIZE];
    {
        // One capture spans both calls, so a message repeated by the second call would show up in
        // the same text.
        LogCapture log(2);
        EXPECT_EQ(m_Selection.CollectSelectable(out), MAX_SELECTION_SIZE);
        EXPECT_EQ(m_Selection.CollectSelectable(out), MAX_SELECTION_SIZE);
        const std::string text = log.Text();
        // This has to be fatal. If the name were missing, find would return npos, npos + 1 wraps
        // to 0, and the next search would find nothing either and pass without proving anything.
        ASSERT_NE(text.find("MAX_SELECTION_SIZE\n"), std::string::npos);
        // The search starts one character past the first match, so npos here means the name occurs
        // exactly once for two overflowing calls.
        EXPECT_EQ(text.find("MAX_SELECTION_SIZE", text.find("MAX_SELECTION_SIZE") + 1), std::string::npos)
            << "an overflow that lasts is not logged every frame:\n"
            << text;
    }
    // Only the local player's, in the battle's order.
    EXPECT_EQ(out[0], own[0]);
    // The place in the output matches the place among the own ships up to index 255, so none was
    // skipped or reordered on the way.
    EXPECT_EQ(out[255], own[255]);
    // Ships that boarders took are left out.
    static_cast<ShipBase*>(own[0])->SetActive(false);
    // 299 of the 300 ships are left, still more than fit, so the count stays the same and the list
    // moves up by one: own[1] now comes first.
    EXPECT_EQ(m_Selection.CollectSelectable(out), MAX_SELECTION_SIZE);
    EXPECT_EQ(out[0], own[1]);
}

TEST_F(CombatSelectionTest, SecondPressOfAGroupKeyKeepsTheSelectionAndSaysSo)
{
    const std::vector<Actor*> ships = Field(4);
    // Add takes a pointer to the first actor and a count, so this selects ships[0] and ships[1]
    // from the vector's storage.
    m_Selection.Add(&ships[0], 2);
    ASSERT_TRUE(m_Selection.AssignGroup(4));
    m_Selection.Clear();
    // A different ship is selected before the group is recalled, so the recall must replace the
    // selection rather than add to it.
    m_Selection.Add(&ships[2], 1);
    m_Listener.m_Flags.clear();

    // The screen's digit key: SelectGroup(n, n == last group).
    ASSERT_TRUE(m_Selection.SelectGroup(4, 4 == m_Selection.GetLastGroup()));
    ASSERT_FALSE(m_Listener.m_Flags.empty());
    // Only the last flag is checked, as a recall may notify more than once while it replaces the
    // selection. The second press below must give exactly one call, with flag 1.
    EXPECT_EQ(m_Listener.m_Flags.back(), 0);
    EXPECT_EQ(m_Selection.GetSelection(), (std::vector<Actor*>{ships[0], ships[1]}));
    m_Listener.m_Flags.clear();
    ASSERT_TRUE(m_Selection.SelectGroup(4, 4 == m_Selection.GetLastGroup()));
    EXPECT_EQ(m_Listener.m_Flags, std::vector<int32_t>{1});
    EXPECT_EQ(m_Selection.GetSelection(), (std::vector<Actor*>{ships[0], ships[1]}));
    EXPECT_EQ(m_Selection.GetLastGroup(), 4);

    // Group numbers outside the range are refused by both calls, and the two ships selected before
    // stay selected.
    for (int32_t bad : {0, 11, -1}) {
        EXPECT_FALSE(m_Selection.SelectGroup(bad, false));
        EXPECT_FALSE(m_Selection.AssignGroup(bad));
    }
    EXPECT_EQ(m_Selection.GetCount(), 2);
}

TEST_F(CombatSelectionTest, AnActorBelongsToOneControlGroupAtATime)
{
    const std::vector<Actor*> ships = Field(3);
    // All three go into group 5, then ships[1] and ships[2] into group 3. Group 5 must be left
    // with ships[0] alone, without anyone removing the two from it.
    m_Selection.Add(ships.data(), 3);
    ASSERT_TRUE(m_Selection.AssignGroup(5));
    m_Selection.Clear();
    m_Selection.Add(&ships[1], 2);
    m_Listener.m_Flags.clear();
    ASSERT_TRUE(m_Selection.AssignGroup(3));
    EXPECT_TRUE(m_Listener.m_Flags.empty()) << "assigning tells no one";
    EXPECT_EQ(m_Selection.GetList(3), (std::vector<Actor*>{ships[1], ships[2]}));
    EXPECT_EQ(m_Selection.GetList(5), std::vector<Actor*>{ships[0]});
    // The index counts from 0 within the group's own list: group 3 holds ships[1], ships[2], so
    // ships[2] is at 1. A group number out of range gives -1, the same answer as for an actor that
    // is not in the group.
    EXPECT_EQ(m_Selection.GroupIndexOf(3, ships[2]), 1);
    EXPECT_EQ(m_Selection.GroupIndexOf(11, ships[2]), -1);

    // Leaving the battle takes it out of every list and tells the views.
    m_Selection.RemoveFromAllLists(ships[1]);
    // ships[1] was both selected and in group 3, yet the listener hears of it once.
    EXPECT_EQ(m_Listener.m_Flags, std::vector<int32_t>{0});
    EXPECT_EQ(m_Selection.GetSelection(), std::vector<Actor*>{ships[2]});
    EXPECT_EQ(m_Selection.GetList(3), std::vector<Actor*>{ships[2]});
}

TEST_F(CombatSelectionTest, AddAndRemoveNotifyByTheirOwnRules)
{
    const std::vector<Actor*> ships = Field(3);
    m_Selection.Add(ships.data(), 2);
    m_Selection.AssignGroup(2);
    // Two ships added in one call give one notification, and the assignment that follows adds
    // none.
    EXPECT_EQ(m_Listener.m_Flags, std::vector<int32_t>{0});
    m_Listener.m_Flags.clear();
    m_Selection.Add(ships.data(), 2);
    EXPECT_TRUE(m_Listener.m_Flags.empty()) << "nothing new was selected";
    EXPECT_EQ(m_Selection.GetLastGroup(), -1);
    // ships[2] was never selected, so this removes nothing and still notifies.
    m_Selection.Remove(&ships[2], 1);
    EXPECT_EQ(m_Listener.m_Flags, std::vector<int32_t>{0}) << "a removal is told even when nothing left";
    m_Selection.Remove(&ships[0], 1);
    EXPECT_EQ(m_Selection.GetSelection(), std::vector<Actor*>{ships[1]});
    m_Listener.m_Flags.clear();
    m_Selection.Clear();
    m_Selection.Clear();
    EXPECT_EQ(m_Listener.m_Flags, std::vector<int32_t>{0}) << "clearing an empty selection says nothing";

    // The target and the ship count reach the listener unchanged. The target here is one of the
    // player's own ships, so its side is not checked on the way.
    m_Selection.NotifyTargetOrdered(ships[1], 2);
    EXPECT_EQ(m_Listener.m_pTarget, ships[1]);
    EXPECT_EQ(m_Listener.m_ShipCount, 2);
}

TEST_F(CombatSelectionTest, SelectNextCyclesAndRestartsPastAGoneActor)
{
    const std::vector<Actor*> ships = Field(3);
    // With nothing selected, stepping forward begins at the first ship.
    m_Selection.SelectNext(false);
    EXPECT_EQ(m_Selection.GetSelection(), std::vector<Actor*>{ships[0]});
    EXPECT_EQ(m_Listener.m_Flags.back(), 1);
    m_Selection.SelectNext(false);
    EXPECT_EQ(m_Selection.GetSelection(), std::vector<Actor*>{ships[1]});
    // From ships[1] the first step back reaches ships[0], and the second wraps around to the last,
    // ships[2].
    m_Selection.SelectNext(true);
    m_Selection.SelectNext(true);
    EXPECT_EQ(m_Selection.GetSelection(), std::vector<Actor*>{ships[2]});

    // The first selected one dies: forward takes index 1, backward the last.
    m_Selection.Clear();
    m_Selection.Add(&ships[0], 1);
    {
        LogCapture quiet(0);
        ships[0]->Damage(DamageInfo::kKill);
        m_pBattle->Update(1.0f / 30.0f, true);
    }
    Actor* out[MAX_SELECTION_SIZE];
    // The dead ship is no longer selectable, which leaves ships[1] at index 0 and ships[2] at
    // index 1. Forward from the missing ship takes index 1 and backward takes the last, so with
    // two left both end on ships[2].
    ASSERT_EQ(m_Selection.CollectSelectable(out), 2);
    m_Selection.SelectNext(false);
    EXPECT_EQ(m_Selection.GetSelection(), std::vector<Actor*>{ships[2]});
    m_Selection.Clear();
    m_Selection.Add(&ships[0], 1);
    m_Selection.SelectNext(true);
    EXPECT_EQ(m_Selection.GetSelection(), std::vector<Actor*>{ships[2]});
}

TEST_F(CombatSelectionTest, SelectionCollectShipsHonoursItsLimitAndTheDrive)
{
    const std::vector<Actor*> ships = Field(3);
    m_Selection.Add(ships.data(), 3);
    ShipBase* out[4] = {};
    {
        LogCapture log(4);
        // Three are selected and two fit: the call fills both places, returns 2 and logs the limit
        // it was given.
        EXPECT_EQ(m_Selection.SelectionCollectShips(out, 2, false), 2);
        EXPECT_NE(log.Text().find("SelectionCollectShips: maxShips (2)\n"), std::string::npos);
    }
    m_Selection.Remove(&ships[2], 1);
    {
        LogCapture log(4);
        // Exactly as many ships as the limit is not an overflow, so nothing is logged.
        EXPECT_EQ(m_Selection.SelectionCollectShips(out, 2, false), 2);
        EXPECT_EQ(log.Text().find("maxShips"), std::string::npos);
    }
    static_cast<ShipBase*>(ships[0])->SetAcceptsMoveOrders(false);
    // With the last argument true, ships that take no move orders are left out. Both ships are
    // still selected, but only ships[1] is collected, and it moves up to out[0].
    EXPECT_EQ(m_Selection.SelectionCollectShips(out, 4, true), 1);
    EXPECT_EQ(out[0], ships[1]);
    EXPECT_FALSE(m_Selection.AnyCloaked());
    ships[1]->SetCloaked(true);
    EXPECT_TRUE(m_Selection.AnyCloaked());
}

TEST_F(CombatSelectionTest, FocusReadsEmptyOnceTheActorIsGone)
{
    FocusTracker focus;
    focus.AddListener(&m_Listener);
    const std::vector<Actor*> ships = Field(2);
    focus.SetFocus(ships[1], 1);
    EXPECT_EQ(focus.GetFocusActor(), ships[1]);
    EXPECT_EQ(m_Listener.m_FocusFlags, std::vector<int32_t>{1});
    {
        LogCapture quiet(0);
        // From here on ships[1] points to a destroyed actor, so the test must not use it again.
        ASSERT_TRUE(m_pBattle->DestroyEntity(ships[1]));
    }
    EXPECT_EQ(focus.GetFocusActor(), nullptr);
    EXPECT_FALSE(focus.GetFocus().IsNull()) << "the reference outlives the actor";
    focus.SetFocus(nullptr, 0);
    EXPECT_TRUE(focus.GetFocus().IsNull());
    // The flags are those of the two SetFocus calls. The destruction in between notified nobody,
    // so a focus listener cannot count on being told when the actor goes.
    EXPECT_EQ(m_Listener.m_FocusFlags, (std::vector<int32_t>{1, 0}));
}

TEST_F(CombatSelectionTest, TheScreenTakesLeavingActorsOutAndHandsTheFocusOver)
{
    // The screen has a selection and a focus tracker of its own, so the fixture's m_Selection
    // plays no part here. As a local it is also gone before TearDown destroys the battle.
    CombatScreen screen(m_pBattle.get());
    const std::vector<Actor*> ships = Field(3);
    screen.GetSelection().Add(ships.data(), 3);
    screen.GetSelection().AssignGroup(1);
    screen.GetFocusTracker().SetFocus(ships[0], 0);
    // Called directly, without removing the ship from the battle. That is why CollectSelectable
    // still finds three ships at the end.
    screen.OnActorRemoved(ships[0]);
    EXPECT_EQ(screen.GetSelection().IndexOf(ships[0]), -1);
    EXPECT_EQ(screen.GetSelection().GroupIndexOf(1, ships[0]), -1);
    EXPECT_EQ(screen.GetFocusTracker().GetFocusActor(), nullptr);
    screen.GetFocusTracker().SetFocus(ships[1], 0);
    // The focus is on ships[1], so a hand-over from ships[2] must change nothing.
    screen.OnFocusHandOver(ships[2], ships[0], 1);
    EXPECT_EQ(screen.GetFocusTracker().GetFocusActor(), ships[1]) << "only the focused craft hands over";
    screen.OnFocusHandOver(ships[1], ships[2], 1);
    EXPECT_EQ(screen.GetFocusTracker().GetFocusActor(), ships[2]);
    Actor* out[MAX_SELECTION_SIZE];
    EXPECT_EQ(screen.GetSelection().CollectSelectable(out), 3) << "the screen's selection walks its battle";
}

} // namespace
