/*
 * Checks the strategy game's encounter model: validity, stances and peace, opponents, fleet
 * choice, stored combat decisions, battle ship order, titles, copying and placing, and the links
 * from a battle to neighbouring systems. Most tests share a fixture with players A and B inside
 * encounter 7 and player C outside it, and each changes one field at a time before asking the same
 * question again. Steps within a test therefore build on the state left by earlier ones, and
 * reordering them changes the expected results. The battle link tests use a second fixture over a
 * small galaxy of systems joined by paths. The title tests read the game's real string table, so
 * they need its data directory.
 */
#include "game/strategy/model/TurnEncounter.h"
#include "ModelFakes.h"
#include "ModelTestSupport.h"
#include "engine/core/FileSystem.h"
#include "engine/core/RandomSource.h"
#include "engine/core/StringTable.h"
#include "engine/net/NetworkIDMap.h"
#include "game/strategy/galaxy/PathTestSupport.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/model/CombatParticipantList.h"
#include "game/strategy/model/EncounterLinks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using modeltest::FakeSystem;
using modeltest::TestPlayer;

// Answers with whatever kind number it was built with, which is all that the item search in these
// tests looks at.
class KindObject : public IEncounterObject {
public:
    explicit KindObject(int32_t kind) : m_Kind(kind) {}
    int32_t GetEncounterKind() const override { return m_Kind; }
    int32_t m_Kind;
};

// Lets a test swap the local player between two validity checks without building a real server.
class FakeServer : public IEncounterServer {
public:
    StrategyPlayer* GetLocalPlayer() const override { return m_pLocal; }
    StrategyPlayer* m_pLocal = nullptr;
};

// A fleet of ships of the given ranks (only ranks above 12 make a best ship).
class RankedFleet : public StarFleet {
public:
    explicit RankedFleet(std::initializer_list<int32_t> ranks)
    {
        for (int32_t rank : ranks) {
            auto ship = std::make_unique<StarShip>();
            ship->m_CommandQuota = rank;
            // Ownership of the ship passes to the fleet here; the tests later reach it through
            // GetShip as a plain pointer.
            AddShip(std::move(ship));
        }
    }
};

// Each test gets a fresh copy of this state. C is built like the others but left out of the
// participants, so it serves as the outsider in lookups that must find nothing.
class EncounterTest : public ::testing::Test {
protected:
    EncounterTest()
    {
        m_A.m_id = 11;
        m_B.m_id = 12;
        m_C.m_id = 13;
        // A and B have player indices equal to their positions in m_Participants, so the 0 and 1
        // in stance rows and decision entries fit either reading. A test that reorders the
        // participants loses that match.
        m_A.m_PlayerIndex = 0;
        m_B.m_PlayerIndex = 1;
        m_C.m_PlayerIndex = 2;
        // Stance rows and decision entries carry this number first; a row for another encounter,
        // such as 8, must not be found for this one.
        m_Encounter.m_ID = 7;
        // The second value is the participant's state: 0 is not passive, and tests that need a
        // passive participant overwrite it with kPassiveState.
        m_Encounter.m_Participants.push_back({&m_A, 0, {}});
        m_Encounter.m_Participants.push_back({&m_B, 0, {}});
    }

    TestPlayer m_A, m_B, m_C;
    TurnEncounter m_Encounter;
    StanceTable m_Table;
};

TEST_F(EncounterTest, ValidityNeedsTwoParticipantsAndTheLocalPlayer)
{
    EXPECT_FALSE(TurnEncounter::IsValid(nullptr));
    // No server is set yet, and two participants are enough in that case.
    EXPECT_TRUE(TurnEncounter::IsValid(&m_Encounter));
    FakeServer server;
    server.m_pLocal = &m_C;
    m_Encounter.m_pServer = &server;
    EXPECT_TRUE(TurnEncounter::IsValid(&m_Encounter)); // flag word 0
    // With flag word 1 the local player has to take part: C fails the check, and B, set two lines
    // below, passes it.
    m_Encounter.m_FlagWord = 1;
    EXPECT_FALSE(TurnEncounter::IsValid(&m_Encounter));
    server.m_pLocal = &m_B;
    EXPECT_TRUE(TurnEncounter::IsValid(&m_Encounter));

    // Flag word 1 is still set and B is the local player, so this removes both the second
    // participant and the local one.
    m_Encounter.m_Participants.pop_back();
    EXPECT_FALSE(TurnEncounter::IsValid(&m_Encounter));
    EXPECT_FALSE(TurnEncounter::IsPeaceful(&m_Encounter, m_Table));
    // False does not mean that A has an opponent here. IsPeaceful and HasNoOpponents both answer
    // false once the encounter is no longer valid.
    EXPECT_FALSE(TurnEncounter::HasNoOpponents(&m_A, &m_Encounter));
}

TEST_F(EncounterTest, StancesAndPeace)
{
    // Without entries: AUTO, or IGNORE for a passive participant.
    EXPECT_EQ(TurnEncounter::GetStance(m_Table, &m_Encounter, &m_A), STANCE_AUTO);
    // AUTO does not count as peaceful, so two participants without stance rows are not at peace.
    EXPECT_FALSE(TurnEncounter::IsPeaceful(&m_Encounter, m_Table));
    m_Encounter.m_Participants[0].m_State = TurnEncounter::kPassiveState;
    EXPECT_EQ(TurnEncounter::GetStance(m_Table, &m_Encounter, &m_A), STANCE_IGNORE);
    EXPECT_TRUE(m_Encounter.IsPassiveParticipant(&m_A));

    // The row gives encounter, participant, stance and target. B is now at AUTOPEACE and A at
    // IGNORE through its passive state, and both must be peaceful for the whole encounter to be.
    m_Table.push_back({7, 1, STANCE_AUTOPEACE, 0});
    EXPECT_TRUE(TurnEncounter::IsPeaceful(&m_Encounter, m_Table));
    // A stored row beats the passive default: A is still passive, yet its stance becomes FIGHT and
    // the peace ends.
    m_Table.push_back({7, 0, STANCE_FIGHT, 99});
    EXPECT_EQ(TurnEncounter::GetStance(m_Table, &m_Encounter, &m_A), STANCE_FIGHT);
    EXPECT_EQ(TurnEncounter::GetStanceTarget(m_Table, &m_Encounter, &m_A), 99u);
    EXPECT_FALSE(TurnEncounter::IsPeaceful(&m_Encounter, m_Table));
    // Index 1 is A's row, because B's was pushed first.
    m_Table[1].m_Stance = STANCE_OBSERVE;
    EXPECT_TRUE(TurnEncounter::IsPeaceful(&m_Encounter, m_Table));
    // A row holding -1 still counts as a row. If it fell back to the passive default, A would be
    // at IGNORE and the encounter would be peaceful again.
    m_Table[1].m_Stance = -1;
    EXPECT_FALSE(TurnEncounter::IsPeaceful(&m_Encounter, m_Table));
    EXPECT_EQ(TurnEncounter::FindStanceEntry(m_Table, 8, 0), nullptr);
    // C has no row and is no participant, and its target reads as 0 rather than failing.
    EXPECT_EQ(TurnEncounter::GetStanceTarget(m_Table, &m_Encounter, &m_C), 0u);
}

TEST_F(EncounterTest, OpponentsAreEngagedPlayersAndActors)
{
    // B's presence alone does not make it an opponent of A; that takes an engaged bit or an NPC.
    EXPECT_TRUE(TurnEncounter::HasNoOpponents(&m_A, &m_Encounter));
    EXPECT_FALSE(TurnEncounter::HasNoOpponents(nullptr, &m_Encounter));
    // Bit 1 stands for player index 1, which is B: 1 << 1 is 0x2.
    m_A.m_EngagedMask = 0x2;
    EXPECT_FALSE(TurnEncounter::HasNoOpponents(&m_A, &m_Encounter));
    m_A.m_EngagedMask = 0;
    // An NPC in the encounter makes opponents on both sides, so the answer turns false for A and
    // for B itself, with both masks at 0.
    m_B.m_bNPC = true;
    EXPECT_FALSE(TurnEncounter::HasNoOpponents(&m_A, &m_Encounter));
    EXPECT_FALSE(TurnEncounter::HasNoOpponents(&m_B, &m_Encounter));
}

TEST_F(EncounterTest, ParticipantFleets)
{
    RankedFleet three({13, 1, 1}), fiveA({1, 1, 1, 1, 1}), fiveB({1, 1, 1, 1, 1});
    m_Encounter.m_Participants[0].m_Fleets = {&three, &fiveA, &fiveB};
    // Size counts here and rank does not: five ships beat the three that include a rank 13. The
    // two fleets of five tie, and the earlier one is taken.
    EXPECT_EQ(TurnEncounter::GetLargestParticipantFleet(0, &m_Encounter), &fiveA);
    // Participant 1 has no fleets yet, and index 2 is past the end of the list; both give null.
    EXPECT_EQ(TurnEncounter::GetLargestParticipantFleet(1, &m_Encounter), nullptr);
    EXPECT_EQ(TurnEncounter::GetLargestParticipantFleet(2, &m_Encounter), nullptr);

    // Highest rank first, then more ships, then the earlier fleet.
    RankedFleet veteran({1, 21}), crowd({21, 1, 1}), skipped({30}), empty({}), green({12, 12, 12, 12});
    // Its rank of 30 would win outright, so the result below shows that a held fleet is passed
    // over.
    skipped.SetFlags(StarFleet::FLAG_HELD, true);
    // The empty fleet has no ship to offer, and the four ships of rank 12 fall just short of the
    // limit. Veteran and crowd both reach 21, and crowd wins with three ships against two.
    m_Encounter.m_Participants[1].m_Fleets = {&empty, &green, &skipped, &veteran, &crowd};
    NetworkIDMap ids;
    ids.Init(2, 1, 1);
    EXPECT_EQ(TurnEncounter::PickParticipantFleet(&m_Encounter, 1, m_Table, &ids), &crowd);
    // The last ship has rank 1, so crowd keeps its 21 but drops to two ships. The tie with veteran
    // is then settled by list order.
    crowd.RemoveShipAt(crowd.GetShipCount() - 1);
    EXPECT_EQ(TurnEncounter::PickParticipantFleet(&m_Encounter, 1, m_Table, &ids), &veteran);

    // A named target fleet with ships wins.
    ids.Insert(&three, 0x51);
    // The target id is looked up in the map, not among the participant's own fleets: 0x51 is a
    // fleet of participant 0, and it is still picked for participant 1.
    m_Table.push_back({7, 1, STANCE_FIGHT, 0x51});
    EXPECT_EQ(TurnEncounter::GetParticipantTargetFleet(&m_Encounter, 1, m_Table, &ids), &three);
    EXPECT_EQ(TurnEncounter::PickParticipantFleet(&m_Encounter, 1, m_Table, &ids), &three);
    // Nothing is registered under 0x61, so the choice falls back to the ranking by best ship.
    m_Table.back().m_TargetId = 0x61;
    EXPECT_EQ(TurnEncounter::PickParticipantFleet(&m_Encounter, 1, m_Table, &ids), &veteran);
    ids.Remove(&three);
}

TEST_F(EncounterTest, DecisionCodesFollowTheParticipantsState)
{
    m_Encounter.m_Participants[1].m_State = TurnEncounter::kPassiveState;
    CombatParticipantList list;
    struct Case {
        int32_t code;
        int32_t fighting;  // stored for A (state 0)
        int32_t lookingOn; // stored for B (state 2)
    };
    // For A, code 0 is raised to 1 and the others are stored unchanged. For B, 0 and 1 are stored
    // unchanged and everything from 2 up becomes 5; code 3, for example, gives 3 for A and 5 for
    // B.
    const Case cases[] = {{0, 1, 0}, {1, 1, 1}, {2, 2, 5}, {3, 3, 5}, {5, 5, 5}, {6, 6, 5}};
    for (const Case& c : cases) {
        list.SetDecision(m_Encounter, &m_A, c.code);
        list.SetDecision(m_Encounter, &m_B, c.code);
        EXPECT_EQ(list.Find(7, 0)->m_Decision, c.fighting) << "code " << c.code;
        EXPECT_EQ(list.Find(7, 1)->m_Decision, c.lookingOn) << "code " << c.code;
    }
    // Twelve calls leave two entries, since a later decision overwrites the one for the same
    // encounter and participant.
    EXPECT_EQ(list.m_Entries.size(), 2u);

    // Choices: 5 or 2 for a fighting participant, 1 or 0 for one looking on.
    list.SetChoice(m_Encounter, &m_A, true);
    list.SetChoice(m_Encounter, &m_B, true);
    EXPECT_EQ(list.Find(7, 0)->m_Decision, 5);
    EXPECT_EQ(list.Find(7, 1)->m_Decision, 1);
    list.SetChoice(m_Encounter, &m_A, false);
    list.SetChoice(m_Encounter, &m_B, false);
    EXPECT_EQ(list.Find(7, 0)->m_Decision, 2);
    EXPECT_EQ(list.Find(7, 1)->m_Decision, 0);

    // A player not in the encounter gets no entry.
    list.SetChoice(m_Encounter, &m_C, true);
    list.SetDecision(m_Encounter, &m_C, 3);
    list.SetValue(m_Encounter, &m_C, 9);
    // None of the three setters may add an entry for C.
    EXPECT_EQ(list.m_Entries.size(), 2u);
    list.SetValue(m_Encounter, &m_A, 0x51);
    EXPECT_EQ(list.Find(7, 0)->m_Value, 0x51);

    // Copying one encounter's entries replaces the target's.
    list.m_Entries.push_back({8, 0, 5, 0});
    CombatParticipantList copy;
    // This entry belongs to a third encounter and must be gone after the copy, so the target is
    // emptied completely and not just of entries for encounter 7.
    copy.m_Entries.push_back({9, 0, 1, 0});
    list.CopyEncounter(copy, 7);
    ASSERT_EQ(copy.m_Entries.size(), 2u);
    EXPECT_EQ(copy.m_Entries[0].m_Participant, 0);
    EXPECT_EQ(copy.m_Entries[1].m_Participant, 1);
    // Source and target are the same list here. The entry for encounter 8 has to be gathered
    // before the list is emptied, or it would be lost with the rest.
    list.CopyEncounter(list, 8);
    ASSERT_EQ(list.m_Entries.size(), 1u);
    EXPECT_EQ(list.m_Entries[0].m_Encounter, 8);
}

// Ships named 1, 2, ... by their id, so an order reads as a list of ids.
std::vector<uint32_t> ShipIds(const std::vector<StarShip*>& ships)
{
    std::vector<uint32_t> ids;
    for (const StarShip* ship : ships)
        ids.push_back(ship->GetID());
    return ids;
}

TEST_F(EncounterTest, BattleShipOrderFollowsTheLeadFleetLayoutsAndFlags)
{
    // Fleet 1 (ships 1, 2) has no commander; fleet 2 (ships 3, 4) has one in ship 3.
    RankedFleet plain({1, 2}), led({14, 3});
    // Ids run on across the fleets in list order, so plain holds 1 and 2 and led holds 3 and 4.
    uint32_t id = 1;
    for (StarFleet* fleet : {static_cast<StarFleet*>(&plain), static_cast<StarFleet*>(&led)})
        for (int32_t i = 0; i < fleet->GetShipCount(); ++i)
            fleet->GetShip(i)->m_id = id++;
    m_Encounter.m_Participants[0].m_Fleets = {&plain, &led};
    CombatParticipantList decisions;
    std::vector<StarShip*> ships;
    StarFleet* lead = nullptr;

    // Rank 14 makes led the lead fleet although it is listed second, so its ships come first. With
    // a lead fleet the order is fixed, which is why the null random source does no harm.
    m_Encounter.BuildShipOrder(decisions, &m_A, nullptr, &ships, &lead, false);
    EXPECT_EQ(lead, &led);
    EXPECT_EQ(ShipIds(ships), (std::vector<uint32_t>{3, 4, 1, 2}));

    // Commanders go last unless their fleet's layout places them.
    m_Encounter.BuildShipOrder(decisions, &m_A, nullptr, &ships, nullptr, true);
    // The last argument asks for commanders at the back: 3, 4, 1, 2 becomes 4, 1, 2, 3.
    EXPECT_EQ(ShipIds(ships), (std::vector<uint32_t>{4, 1, 2, 3}));
    // The first number is the id of the placed ship. With led as the sole fleet, ship 3 now keeps
    // its place in front.
    led.m_Layout.m_FormationPoints.m_Positions.push_back({3, 0, 0, 0, 0});
    m_Encounter.m_Participants[0].m_Fleets = {&led};
    m_Encounter.BuildShipOrder(decisions, &m_A, nullptr, &ships, nullptr, true);
    EXPECT_EQ(ShipIds(ships), (std::vector<uint32_t>{3, 4}));
    // Placed in its own fleet only: the next fleet's turn moves it.
    m_Encounter.m_Participants[0].m_Fleets = {&plain, &led};
    m_Encounter.BuildShipOrder(decisions, &m_A, nullptr, &ships, nullptr, true);
    EXPECT_EQ(ShipIds(ships), (std::vector<uint32_t>{4, 1, 2, 3}));
    // Clears the placement so that the flag cases below start from the plain order 3, 4, 1, 2
    // again.
    led.m_Layout = FleetLayout();

    // Flag 0x2000: mining ships behind the others, refining ships behind them.
    plain.GetShip(0)->m_Flags = 0x10;
    led.GetShip(1)->m_Flags = 0x8;
    // Ship 1 is mining and ship 4 refining. The others keep their order as 3, 2, then ship 1
    // follows, then ship 4.
    m_Encounter.m_FlagWord = 0x2000;
    m_Encounter.BuildShipOrder(decisions, &m_A, nullptr, &ships, nullptr, false);
    EXPECT_EQ(ShipIds(ships), (std::vector<uint32_t>{3, 2, 1, 4}));
    // Flag 0x1000: ships with flag 0x1 last.
    led.GetShip(0)->m_Flags = 0x1;
    // The mining and refining flags are still set on ships 1 and 4, but without 0x2000 they no
    // longer move anything; just ship 3 goes to the back.
    m_Encounter.m_FlagWord = 0x1000;
    m_Encounter.BuildShipOrder(decisions, &m_A, nullptr, &ships, nullptr, false);
    EXPECT_EQ(ShipIds(ships), (std::vector<uint32_t>{4, 1, 2, 3}));
    m_Encounter.m_FlagWord = 0;

    // A player outside the encounter gets nothing; the outputs may be null.
    m_Encounter.BuildShipOrder(decisions, &m_C, nullptr, &ships, &lead, false);
    // Both outputs still hold results from earlier calls, so this shows that they are reset and
    // not left untouched.
    EXPECT_TRUE(ships.empty());
    EXPECT_EQ(lead, nullptr);
    // Nothing to compare: the call just has to return with both outputs null.
    m_Encounter.BuildShipOrder(decisions, &m_A, nullptr, nullptr, nullptr, true);
}

TEST_F(EncounterTest, WithoutALeadFleetTheOrderIsDrawnFromTheGivenSource)
{
    // No rank is above 12, so neither fleet has a commander and there is no lead fleet.
    RankedFleet first({1, 2, 3, 4}), second({5, 6, 7, 8});
    uint32_t id = 1;
    for (StarFleet* fleet : {static_cast<StarFleet*>(&first), static_cast<StarFleet*>(&second)})
        for (int32_t i = 0; i < fleet->GetShipCount(); ++i)
            fleet->GetShip(i)->m_id = id++;
    m_Encounter.m_Participants[0].m_Fleets = {&first, &second};
    CombatParticipantList decisions;
    std::vector<StarShip*> ships;
    // Starts as a real fleet so that the null expected below must have been written by the call.
    StarFleet* lead = &first;

    // Two sources with the same seed: equal orders from them show that the draw depends on the
    // given source and on no shared random state.
    RandomSource a(77), b(77);
    m_Encounter.BuildShipOrder(decisions, &m_A, &a, &ships, &lead, false);
    EXPECT_EQ(lead, nullptr);
    const std::vector<uint32_t> drawn = ShipIds(ships);
    m_Encounter.BuildShipOrder(decisions, &m_A, &b, &ships, nullptr, false);
    EXPECT_EQ(ShipIds(ships), drawn);
    std::vector<uint32_t> sorted = drawn;
    std::sort(sorted.begin(), sorted.end());
    // Sorting the drawn ids must give back 1 to 8, so no ship is lost or listed twice.
    EXPECT_EQ(sorted, (std::vector<uint32_t>{1, 2, 3, 4, 5, 6, 7, 8}));
    // Depends on what seed 77 draws. An order equal to the sorted one would look as if no draw had
    // taken place.
    EXPECT_NE(drawn, sorted);

    // No source: the fleets' order stays, with a log line.
    modeltest::LogCapture log;
    m_Encounter.BuildShipOrder(decisions, &m_A, nullptr, &ships, nullptr, false);
    // Ids were given out in fleet order, so the sorted list is also the fleets' own order.
    EXPECT_EQ(ShipIds(ships), sorted);
    EXPECT_NE(log.Err().find("TurnEncounter::BuildShipOrder: no random source"), std::string::npos);
}

TEST_F(EncounterTest, ItemsSystemsAndNodeTravel)
{
    KindObject first(4), second(9);
    m_Encounter.m_EncounterObjects = {&first, &second};
    int32_t position = -1;
    // The position comes back through the reference: the index of the match, or the number of
    // objects when nothing matches, which is 2 for kind 5.
    EXPECT_EQ(m_Encounter.FindItem(9, position), &second);
    EXPECT_EQ(position, 1);
    EXPECT_EQ(m_Encounter.FindItem(5, position), nullptr);
    EXPECT_EQ(position, 2);

    FakeSystem here, there;
    TurnEncounter other;
    other.m_pSystem = &here;
    std::vector<TurnEncounter*> list = {&m_Encounter, &other};
    EXPECT_EQ(FindEncounterInSystem(list, &here), &other);
    EXPECT_EQ(FindEncounterInSystem(list, &there), nullptr);
    // m_Encounter was given no system, yet searching for null must not match it.
    EXPECT_EQ(FindEncounterInSystem(list, nullptr), nullptr);

    RankedFleet moving({1});
    m_Encounter.m_Participants[1].m_Fleets = {&moving};
    EXPECT_FALSE(TurnEncounter::HasNodeTraveller(&m_Encounter));
    // A waypoint alone does not make a node traveller; the answer changes once the front
    // waypoint's m_Transport is 3.
    moving.m_FlightPlan.m_Waypoints.push_back({0x71, 1, {}});
    EXPECT_FALSE(TurnEncounter::HasNodeTraveller(&m_Encounter));
    moving.m_FlightPlan.m_Waypoints.front().m_Transport = 3;
    EXPECT_TRUE(TurnEncounter::HasNodeTraveller(&m_Encounter));
    // This encounter has no participants, so there is no fleet to look at.
    EXPECT_FALSE(TurnEncounter::HasNodeTraveller(&other));

    EXPECT_EQ(TurnEncounter::FindParticipantById(&m_Encounter, &m_B), 1);
    EXPECT_EQ(TurnEncounter::FindParticipantById(&m_Encounter, &m_C), -1);
    EXPECT_EQ(TurnEncounter::FindParticipantById(nullptr, &m_B), -1);
}

// Loads the game's string table for one test.
class StringTableScope {
public:
    StringTableScope()
    {
        // The file system is needed just while the table is read. It is shut down again at once,
        // and the loaded strings stay available for lookups.
        FileSystem::Initialise({qvtest::DataDir().string()});
        m_bLoaded = StringTable::LoadStrings("Locale/English/Strings.csv");
        FileSystem::Shutdown();
    }
    // Runs even when a failed ASSERT leaves the test early, so the loaded state does not carry
    // over into the next test.
    ~StringTableScope() { StringTable::ClearLoadedFlags(); }
    // ASSERT macros cannot be used in a constructor, so the result is kept for the test to assert
    // before it reads any label.
    bool m_bLoaded = false;
};

// A missing label marks the test as failed and names the label, but the test carries on with
// whatever text is there.
std::string Text(const char* label)
{
    std::string text;
    EXPECT_TRUE(StringTable::Find(text, label)) << label;
    return text;
}

// The format with its one "%s" filled.
std::string Filled(const char* label, const std::string& name)
{
    std::string format = Text(label);
    const size_t mark = format.find("%s");
    EXPECT_NE(mark, std::string::npos) << label;
    // Without a mark the format comes back unchanged, because replace at npos would throw. The 2
    // is the length of "%s".
    return mark == std::string::npos ? format : format.replace(mark, 2, name);
}

// The returned pointer points into m_Name, so a test may rename the system between calls, but a
// pointer fetched earlier does not survive the change.
class NamedSystem : public FakeSystem {
public:
    const char* GetDisplayName() const override { return m_Name.c_str(); }
    std::string m_Name;
};

// A map location that is not a system, so its name can be told apart from a system's name in the
// raid titles.
class NamedPlace : public StarMapNode {
public:
    NamedPlace() : StarMapNode(KIND_LOCATION) {}
    const char* GetDisplayName() const override { return "Sector 4"; }
};

TEST(TurnEncounterTitles, LabelsHaveTheirPlaceholders)
{
    StringTableScope strings;
    ASSERT_TRUE(strings.m_bLoaded);
    struct Case {
        const char* label;
        size_t placeholders;
    };
    for (const Case& c :
         {Case{"COMBATSETUP_TITLE_AT_SYSTEM", 1}, Case{"COMBATSETUP_TITLE_IN_DEEPSPACE", 0},
          Case{"COMBATSETUP_TITLE_IN_NODESPACE", 0}, Case{"COMBATSETUP_TITLE_TRADE_RAIDING_SYSTEM", 1},
          Case{"COMBATSETUP_TITLE_TRADE_RAIDERS_SYSTEM", 1},
          Case{"COMBATSETUP_TITLE_TRADE_RAIDING_SECTOR", 1},
          Case{"COMBATSETUP_TITLE_TRADE_RAIDERS_SECTOR", 1}, Case{"COMMON_NODESPACE", 0},
          Case{"COMMON_DEEPSPACE", 0}, Case{"LOCATION_AT", 0}, Case{"LOCATION_IN", 0}}) {
        const std::string text = Text(c.label);
        EXPECT_FALSE(text.empty()) << c.label;
        size_t count = 0;
        // Stepping by 2 skips the conversion letter. A text with "%s" and "%d" counts 101, which
        // can match neither 0 nor 1. A "%" at the very end is handled too, since find with a start
        // past the end returns npos.
        for (size_t at = text.find('%'); at != std::string::npos; at = text.find('%', at + 2))
            count += text.compare(at, 2, "%s") == 0 ? 1 : 100; // any other conversion is a fault
        EXPECT_EQ(count, c.placeholders) << c.label;
    }
}

TEST_F(EncounterTest, TitleFollowsThePlaceAndTheRaid)
{
    StringTableScope strings;
    ASSERT_TRUE(strings.m_bLoaded);
    const std::string at = Text("LOCATION_AT");
    const std::string in = Text("LOCATION_IN");
    std::string title, name, text;

    // Away from a system: deep space, or node space with the second flag.
    m_Encounter.GetTitle(&m_A, title, name, text);
    EXPECT_EQ(title, Text("COMBATSETUP_TITLE_IN_DEEPSPACE"));
    EXPECT_EQ(name, Text("COMMON_DEEPSPACE"));
    // The third output is the location word, a space and the name: "in" for space and sectors,
    // "at" for systems.
    EXPECT_EQ(text, in + " " + name);
    m_Encounter.m_bNodeSpace = true;
    m_Encounter.GetTitle(&m_A, title, name, text);
    EXPECT_EQ(title, Text("COMBATSETUP_TITLE_IN_NODESPACE"));
    EXPECT_EQ(text, in + " " + Text("COMMON_NODESPACE"));

    NamedSystem carrow;
    carrow.m_Name = "Carrow";
    m_Encounter.m_pSystem = &carrow;
    // A null viewer is accepted; outside a raid the title does not depend on who reads it.
    m_Encounter.GetTitle(nullptr, title, name, text);
    EXPECT_EQ(title, Filled("COMBATSETUP_TITLE_AT_SYSTEM", "Carrow"));
    EXPECT_EQ(name, "Carrow");
    EXPECT_EQ(text, at + " Carrow");

    // A trade raid: the raider reads the raiding title, everyone else the
    // raiders title; at the system when there is one, else in the sector.
    NamedPlace sector;
    // The raided party turns the encounter into a trade raid, and the attacker mark on B decides
    // which side of it a viewer reads. The system is still set, so titles name Carrow and not the
    // sector.
    m_Encounter.m_pRaidedParty = &sector;
    m_Encounter.m_Participants[1].m_bAttacker = true;
    m_Encounter.GetTitle(&m_B, title, name, text);
    EXPECT_EQ(title, Filled("COMBATSETUP_TITLE_TRADE_RAIDING_SYSTEM", "Carrow"));
    EXPECT_EQ(text, at + " Carrow");
    // A takes part without attacking and C does not take part at all; both read the same title.
    for (const TestPlayer* viewer : {&m_A, &m_C}) {
        m_Encounter.GetTitle(viewer, title, name, text);
        EXPECT_EQ(title, Filled("COMBATSETUP_TITLE_TRADE_RAIDERS_SYSTEM", "Carrow"));
    }
    // With the system gone, the name is taken from the raided party instead.
    m_Encounter.m_pSystem = nullptr;
    m_Encounter.GetTitle(&m_B, title, name, text);
    EXPECT_EQ(title, Filled("COMBATSETUP_TITLE_TRADE_RAIDING_SECTOR", "Sector 4"));
    EXPECT_EQ(name, "Sector 4");
    EXPECT_EQ(text, in + " Sector 4");
    m_Encounter.GetTitle(&m_A, title, name, text);
    EXPECT_EQ(title, Filled("COMBATSETUP_TITLE_TRADE_RAIDERS_SECTOR", "Sector 4"));

    // Titles stop at 127 characters; the place's name is whole.
    m_Encounter.m_pRaidedParty = nullptr;
    m_Encounter.m_pSystem = &carrow;
    // 200 characters pass the limit whatever the length of the label's own words, so the cut is
    // sure to happen.
    carrow.m_Name = std::string(200, 'x');
    m_Encounter.GetTitle(&m_A, title, name, text);
    EXPECT_EQ(title, Filled("COMBATSETUP_TITLE_AT_SYSTEM", carrow.m_Name).substr(0, 127));
    EXPECT_EQ(name.size(), 200u);
}

TEST_F(EncounterTest, CopiesAreWholeAndTheEncounterTellsWhereItIs)
{
    FakeSystem here;
    KindObject swarm(3);
    m_Encounter.m_pSystem = &here;
    m_Encounter.m_SecondList = {1, 2};
    m_Encounter.m_EncounterObjects = {&swarm};
    TurnEncounter copy;
    copy = m_Encounter;
    // Changing the source after the assignment shows that the copy has lists of its own.
    m_Encounter.m_SecondList.push_back(3);
    m_Encounter.m_Participants[0].m_bAttacker = true;
    EXPECT_EQ(copy.m_SecondList, (std::vector<int32_t>{1, 2}));
    EXPECT_FALSE(copy.m_Participants[0].m_bAttacker);
    EXPECT_EQ(copy.GetParticipantCount(), 2);
    // Reads through the interface, so the check covers what callers see that know nothing of
    // TurnEncounter.
    const IStrategyEncounter& place = copy;
    EXPECT_EQ(place.GetEncounterSystem(), &here);
    EXPECT_FALSE(place.IsInNodeSpace());

    // Fresh entries: location id -1, first flag set, no ids.
    const TurnEncounter fresh;
    EXPECT_EQ(fresh.m_LocationId, -1);
    EXPECT_TRUE(fresh.m_bFirstFlag);
    EXPECT_EQ(fresh.m_FirstId, -1);
    EXPECT_EQ(fresh.m_SecondId, -1);

    // Placed at a map object: its id and position, and its system when it is one.
    NetworkIDMap ids;
    ids.Init(2, 1, 1);
    // Gives the system the id that InitAtLocation is expected to store, so it has to come before
    // that call.
    ids.Insert(&here, 0x41);
    here.m_Position = Vec3(1.0f, 2.0f, 3.0f);
    TurnEncounter placed;
    placed.InitAtLocation(&here);
    EXPECT_EQ(placed.m_pSystem, &here);
    EXPECT_EQ(placed.m_LocationId, 0x41);
    EXPECT_EQ(placed.m_Position.z, 3.0f);
    RankedFleet fleet({1});
    fleet.m_Position = Vec3(5.0f, 0.0f, 0.0f);
    // The same encounter is placed a second time. A fleet is not a system, so the system from the
    // first placement must be cleared.
    placed.InitAtLocation(&fleet);
    EXPECT_EQ(placed.m_pSystem, nullptr);
    EXPECT_EQ(placed.m_Position.x, 5.0f);
    ids.Remove(&here);

    // Without the encounter code no map object brings an encounter object.
    copy.AddEncounterObject(&here);
    copy.AddEncounterObject(nullptr);
    // The one object is the swarm that came with the copy; neither the system nor null added
    // another.
    EXPECT_EQ(copy.m_EncounterObjects.size(), 1u);
}

// Battle links over the path galaxy: systems on the x axis, 10 apart. The
// human species may use laid-out paths (type 0), the Varu opened ones (type 1).
class BattleLinkTest : public ::testing::Test {
protected:
    BattleLinkTest()
    {
        // This species can use neither laid-out nor opened paths, so m_Rezid takes part in battles
        // without showing up in a link.
        m_Rezid.m_Species = SPECIES_REZID;
        m_Galaxy.m_Ids.Insert(&m_Rezid, 0x30);
        m_Encounter.m_pSystem = &m_Galaxy.System(2);
        // System 2 lies at x = 20, and the battle is set 3 off it along z so that distance and
        // heading can be told apart.
        m_Encounter.m_Position = Vec3(20.0f, 0.0f, 3.0f);
    }
    // m_Rezid is declared after the galaxy and destroyed before it, so without this the galaxy's
    // id map would outlive a player it still points to.
    ~BattleLinkTest() override { m_Galaxy.m_Ids.Remove(&m_Rezid); }

    void AddParticipants(std::initializer_list<TestPlayer*> players)
    {
        for (TestPlayer* player : players)
            m_Encounter.m_Participants.push_back({player, 0, {}});
    }

    pathtest::Galaxy m_Galaxy;
    // Built with a pointer into m_Galaxy, which must therefore stay declared above it.
    TestPlayer m_Rezid{&m_Galaxy.m_Sim, 2};
    TurnEncounter m_Encounter;
    // Starts with one leftover link, so each test also shows that BuildBattleLinks replaces the
    // list instead of adding to it.
    std::vector<BattleLink> m_Links{BattleLink{}};
};

TEST_F(BattleLinkTest, EachPathListsThePlayersWhoMayUseIt)
{
    using pathtest::Galaxy;
    // Of the four paths, the one from 4 to 6 does not touch system 2 and the one of type 5 has no
    // user. That leaves the opened path to 3 and the laid-out path to 0.
    m_Galaxy.m_Graph.AddPath(Galaxy::MakePath(2, 3, NodePath::TYPE_OPENED));
    m_Galaxy.m_Graph.AddPath(Galaxy::MakePath(4, 6));
    m_Galaxy.m_Graph.AddPath(Galaxy::MakePath(0, 2));
    m_Galaxy.m_Graph.AddPath(Galaxy::MakePath(2, 7, 5)); // a type nobody's species has
    m_Galaxy.System(0).m_Name = "Ost";
    m_Galaxy.System(3).m_Name = "Drei";
    AddParticipants({&m_Galaxy.m_Human, &m_Rezid, &m_Galaxy.m_Varu});

    BuildBattleLinks(&m_Galaxy.m_Sim, &m_Encounter, m_Links);
    ASSERT_EQ(m_Links.size(), 2u);
    // The graph's order at the system: by path position.
    const BattleLink& opened = m_Links[0];
    EXPECT_EQ(opened.m_FarSystemId, Galaxy::SystemId(3));
    EXPECT_EQ(opened.m_FarSystemName, "Drei");
    EXPECT_EQ(opened.m_LinkType, NodePath::TYPE_OPENED);
    // 0x20 is the Varu player, the one participant whose species may use opened paths.
    EXPECT_EQ(opened.m_PlayerIds, (std::vector<uint32_t>{0x20}));
    // The offset runs from the far system to the battle: (20, 0, 3) minus (30, 0, 0). Its squares
    // add up to 100 + 0 + 9.
    EXPECT_FLOAT_EQ(opened.m_Distance, std::sqrt(109.0f)); // (-10, 0, 3)
    // The heading is measured from the y axis towards x, and z has no part in it: x = -10 and y =
    // 0 give minus a quarter turn. From system 0 the offset has x = 20, which gives plus a quarter
    // turn.
    EXPECT_FLOAT_EQ(opened.m_Heading, static_cast<float>(-M_PI / 2));
    const BattleLink& laidOut = m_Links[1];
    EXPECT_EQ(laidOut.m_FarSystemName, "Ost");
    EXPECT_EQ(laidOut.m_LinkType, NodePath::TYPE_LAID_OUT);
    EXPECT_EQ(laidOut.m_PlayerIds, (std::vector<uint32_t>{0x10}));
    EXPECT_FLOAT_EQ(laidOut.m_Heading, static_cast<float>(M_PI / 2));

    // A battle right on the far system heads along (0, 1, 0).
    m_Encounter.m_Position = m_Galaxy.System(0).m_Position;
    BuildBattleLinks(&m_Galaxy.m_Sim, &m_Encounter, m_Links);
    ASSERT_EQ(m_Links.size(), 2u);
    // A zero offset has no direction of its own; the fallback along y gives heading 0 instead of
    // an undefined value.
    EXPECT_EQ(m_Links[1].m_Distance, 0.0f);
    EXPECT_EQ(m_Links[1].m_Heading, 0.0f);
}

TEST_F(BattleLinkTest, NoLinksWithoutUsablePaths)
{
    // This laid-out path would suit a human player, but none takes part yet, and the path from 4
    // to 5 does not touch system 2.
    m_Galaxy.m_Graph.AddPath(pathtest::Galaxy::MakePath(2, 3));
    m_Galaxy.m_Graph.AddPath(pathtest::Galaxy::MakePath(4, 5));
    AddParticipants({&m_Rezid, &m_Galaxy.m_Varu});
    BuildBattleLinks(&m_Galaxy.m_Sim, &m_Encounter, m_Links);
    EXPECT_TRUE(m_Links.empty());

    // A system without paths, no system, no encounter, no game.
    AddParticipants({&m_Galaxy.m_Human});
    m_Encounter.m_pSystem = &m_Galaxy.System(6);
    // The list is empty by now, so a link is put back to show that the call clears it. The same is
    // done before the null encounter and null game cases.
    m_Links.resize(1);
    BuildBattleLinks(&m_Galaxy.m_Sim, &m_Encounter, m_Links);
    EXPECT_TRUE(m_Links.empty());
    m_Encounter.m_pSystem = &m_Galaxy.System(2);
    // With the human added, system 2 does give a link, so the empty result at system 6 came from
    // its lack of paths. The link found here is also the leftover that the next case has to clear.
    BuildBattleLinks(&m_Galaxy.m_Sim, &m_Encounter, m_Links);
    EXPECT_EQ(m_Links.size(), 1u);
    m_Encounter.m_pSystem = nullptr;
    BuildBattleLinks(&m_Galaxy.m_Sim, &m_Encounter, m_Links);
    EXPECT_TRUE(m_Links.empty());
    m_Links.resize(1);
    BuildBattleLinks(&m_Galaxy.m_Sim, nullptr, m_Links);
    EXPECT_TRUE(m_Links.empty());
    m_Links.resize(1);
    BuildBattleLinks(nullptr, &m_Encounter, m_Links);
    EXPECT_TRUE(m_Links.empty());
}

} // namespace
