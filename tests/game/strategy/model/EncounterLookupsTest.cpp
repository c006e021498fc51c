/*
 * Exercises the lookups and judgements of StrategyEncounter on one small encounter: whether it is
 * valid or peaceful, who opposes whom, which fleet stands for a participant, and what sits in
 * which system. The fixture builds that encounter afresh for each test, with two participants and
 * an empty stance table, and the tests then change players, fleets and table rows step by step.
 * Later expectations build on earlier changes, so the order of lines within a test matters. A
 * stance row ties an encounter ID and a player index to a stance and a target ID.
 */
#include "ModelFakes.h"
#include "engine/net/NetworkIDMap.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/model/StrategyEncounter.h"

#include <gtest/gtest.h>

namespace {

using modeltest::FakeSystem;
using modeltest::TestPlayer;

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
            ship->m_Rank = rank;
            AddShip(std::move(ship));
        }
    }
};

// m_A and m_B take part. m_C has an ID and an index of its own but is left out, so it serves as
// the outsider for lookups that must miss.
class EncounterTest : public ::testing::Test {
protected:
    EncounterTest()
    {
        m_A.m_id = 11;
        m_B.m_id = 12;
        m_C.m_id = 13;
        m_A.m_PlayerIndex = 0;
        m_B.m_PlayerIndex = 1;
        m_C.m_PlayerIndex = 2;
        m_Encounter.m_ID = 7;
        m_Encounter.m_Participants.push_back({&m_A, 0, {}});
        m_Encounter.m_Participants.push_back({&m_B, 0, {}});
    }

    // Participants hold plain pointers to the players. m_Encounter is declared after them and is
    // therefore destroyed first.
    TestPlayer m_A, m_B, m_C;
    StrategyEncounter m_Encounter;
    StanceTable m_Table;
};

TEST_F(EncounterTest, ValidityNeedsTwoParticipantsAndTheLocalPlayer)
{
    EXPECT_FALSE(StrategyEncounter::IsValid(nullptr));
    EXPECT_TRUE(StrategyEncounter::IsValid(&m_Encounter));
    FakeServer server;
    server.m_pLocal = &m_C;
    m_Encounter.m_pServer = &server;
    EXPECT_TRUE(StrategyEncounter::IsValid(&m_Encounter)); // flag word 0
    // With flag word 0 the outsider m_C may be the local player. With 1 the local player must be
    // among the participants, so m_C fails and m_B passes.
    m_Encounter.m_FlagWord = 1;
    EXPECT_FALSE(StrategyEncounter::IsValid(&m_Encounter));
    server.m_pLocal = &m_B;
    EXPECT_TRUE(StrategyEncounter::IsValid(&m_Encounter));

    m_Encounter.m_Participants.pop_back();
    EXPECT_FALSE(StrategyEncounter::IsValid(&m_Encounter));
    // With one participant left these answer false as well, so a false from HasNoOpponents does
    // not by itself mean that an opponent was found.
    EXPECT_FALSE(StrategyEncounter::IsPeaceful(&m_Encounter, m_Table));
    EXPECT_FALSE(StrategyEncounter::HasNoOpponents(&m_A, &m_Encounter));
}

TEST_F(EncounterTest, StancesAndPeace)
{
    // Without entries: AUTO, or IGNORE for a passive participant.
    EXPECT_EQ(StrategyEncounter::GetStance(m_Table, &m_Encounter, &m_A), STANCE_AUTO);
    EXPECT_FALSE(StrategyEncounter::IsPeaceful(&m_Encounter, m_Table));
    m_Encounter.m_Participants[0].m_State = StrategyEncounter::kPassiveState;
    EXPECT_EQ(StrategyEncounter::GetStance(m_Table, &m_Encounter, &m_A), STANCE_IGNORE);
    EXPECT_TRUE(m_Encounter.IsPassiveParticipant(&m_A));

    // Peace needs both sides: m_A already ignores through its passive state, and this row for
    // index 1 moves m_B from AUTO to AUTOPEACE.
    m_Table.push_back({7, 1, STANCE_AUTOPEACE, 0});
    EXPECT_TRUE(StrategyEncounter::IsPeaceful(&m_Encounter, m_Table));
    // A row outranks the participant's state: m_A is still passive, yet now its stance is FIGHT.
    m_Table.push_back({7, 0, STANCE_FIGHT, 99});
    EXPECT_EQ(StrategyEncounter::GetStance(m_Table, &m_Encounter, &m_A), STANCE_FIGHT);
    EXPECT_EQ(StrategyEncounter::GetStanceTarget(m_Table, &m_Encounter, &m_A), 99u);
    EXPECT_FALSE(StrategyEncounter::IsPeaceful(&m_Encounter, m_Table));
    m_Table[1].m_Stance = STANCE_OBSERVE;
    EXPECT_TRUE(StrategyEncounter::IsPeaceful(&m_Encounter, m_Table));
    m_Table[1].m_Stance = -1;
    EXPECT_FALSE(StrategyEncounter::IsPeaceful(&m_Encounter, m_Table));
    EXPECT_EQ(StrategyEncounter::FindStanceEntry(m_Table, 8, 0), nullptr);
    EXPECT_EQ(StrategyEncounter::GetStanceTarget(m_Table, &m_Encounter, &m_C), 0u);
}

TEST_F(EncounterTest, OpponentsAreEngagedPlayersAndActors)
{
    EXPECT_TRUE(StrategyEncounter::HasNoOpponents(&m_A, &m_Encounter));
    EXPECT_FALSE(StrategyEncounter::HasNoOpponents(nullptr, &m_Encounter));
    // Bit 1 stands for player index 1, which is m_B.
    m_A.m_EngagedMask = 0x2;
    EXPECT_FALSE(StrategyEncounter::HasNoOpponents(&m_A, &m_Encounter));
    m_A.m_EngagedMask = 0;
    m_B.m_bNPC = true;
    EXPECT_FALSE(StrategyEncounter::HasNoOpponents(&m_A, &m_Encounter));
    // One NPC among the participants is enough for both sides, so m_B has an opponent although m_A
    // is neither an NPC nor engaged.
    EXPECT_FALSE(StrategyEncounter::HasNoOpponents(&m_B, &m_Encounter));
}

TEST_F(EncounterTest, ParticipantFleets)
{
    RankedFleet three({13, 1, 1}), fiveA({1, 1, 1, 1, 1}), fiveB({1, 1, 1, 1, 1});
    m_Encounter.m_Participants[0].m_Fleets = {&three, &fiveA, &fiveB};
    // Size counts here and rank does not: five ships beat the three with a rank 13 among them, and
    // of two equal fleets the earlier wins.
    EXPECT_EQ(StrategyEncounter::GetLargestParticipantFleet(0, &m_Encounter), &fiveA);
    EXPECT_EQ(StrategyEncounter::GetLargestParticipantFleet(1, &m_Encounter), nullptr);
    EXPECT_EQ(StrategyEncounter::GetLargestParticipantFleet(2, &m_Encounter), nullptr);

    // Highest rank first, then more ships, then the earlier fleet.
    RankedFleet veteran({1, 21}), crowd({21, 1, 1}), skipped({30}), empty({}), green({12, 12, 12, 12});
    skipped.SetFlags(StarFleet::FLAG_HELD, true);
    m_Encounter.m_Participants[1].m_Fleets = {&empty, &green, &skipped, &veteran, &crowd};
    NetworkIDMap ids;
    ids.Init(2, 1, 1);
    // veteran and crowd tie at rank 21, so 3 ships beat 2. The held fleet is passed over despite
    // its rank 30, and green's four ships of rank 12 count for less than one ranked ship.
    EXPECT_EQ(StrategyEncounter::PickParticipantFleet(&m_Encounter, 1, m_Table, &ids), &crowd);
    // This drops a rank 1 ship and leaves both at rank 21 with 2 ships, so list order decides for
    // veteran.
    crowd.RemoveShipAt(crowd.GetShipCount() - 1);
    EXPECT_EQ(StrategyEncounter::PickParticipantFleet(&m_Encounter, 1, m_Table, &ids), &veteran);

    // A named target fleet with ships wins.
    ids.Insert(&three, 0x51);
    m_Table.push_back({7, 1, STANCE_FIGHT, 0x51});
    EXPECT_EQ(StrategyEncounter::GetParticipantTargetFleet(&m_Encounter, 1, m_Table, &ids), &three);
    EXPECT_EQ(StrategyEncounter::PickParticipantFleet(&m_Encounter, 1, m_Table, &ids), &three);
    // No fleet is registered under 0x61, so the pick falls back to the ranking.
    m_Table.back().m_TargetId = 0x61;
    EXPECT_EQ(StrategyEncounter::PickParticipantFleet(&m_Encounter, 1, m_Table, &ids), &veteran);
    ids.Remove(&three);
}

TEST_F(EncounterTest, ItemsSystemsAndNodeTravel)
{
    KeyedItem first, second;
    first.m_Key = 4;
    second.m_Key = 9;
    m_Encounter.m_Items = {&first, &second};
    int32_t position = -1;
    EXPECT_EQ(m_Encounter.FindItem(9, position), &second);
    EXPECT_EQ(position, 1);
    EXPECT_EQ(m_Encounter.FindItem(5, position), nullptr);
    // A miss leaves the item count in position, not the place between 4 and 9 where key 5 would
    // sort.
    EXPECT_EQ(position, 2);

    FakeSystem here, there;
    StrategyEncounter other;
    other.m_pSystem = &here;
    std::vector<StrategyEncounter*> list = {&m_Encounter, &other};
    EXPECT_EQ(FindEncounterInSystem(list, &here), &other);
    EXPECT_EQ(FindEncounterInSystem(list, &there), nullptr);
    EXPECT_EQ(FindEncounterInSystem(list, nullptr), nullptr);

    RankedFleet moving({1});
    m_Encounter.m_Participants[1].m_Fleets = {&moving};
    EXPECT_FALSE(StrategyEncounter::HasNodeTraveller(&m_Encounter));
    moving.m_FlightPlan.m_Waypoints.push_back({0x71, 1, {}});
    EXPECT_FALSE(StrategyEncounter::HasNodeTraveller(&m_Encounter));
    // Having a waypoint is not enough; transport 3 on the first one is what makes the fleet a node
    // traveller.
    moving.m_FlightPlan.m_Waypoints.front().m_Transport = 3;
    EXPECT_TRUE(StrategyEncounter::HasNodeTraveller(&m_Encounter));
    EXPECT_FALSE(StrategyEncounter::HasNodeTraveller(&other));

    EXPECT_EQ(StrategyEncounter::FindParticipantById(&m_Encounter, &m_B), 1);
    EXPECT_EQ(StrategyEncounter::FindParticipantById(&m_Encounter, &m_C), -1);
    EXPECT_EQ(StrategyEncounter::FindParticipantById(nullptr, &m_B), -1);
}

} // namespace
