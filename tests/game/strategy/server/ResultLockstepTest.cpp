/*
 * Applies one combat result on separately built server worlds and compares the outcome, so a step
 * that depends on anything but its inputs shows up as a mismatch. Each machine sets up its own
 * world, battle and result in the constructor, then runs the four context steps in a fixed order.
 * Two machines with a savings bonus of 100 must agree on checksum, plague, hit totals and events,
 * while a third with 150 must end on another checksum.
 */
#include "ShipActionWorld.h"

#include "game/strategy/model/CombatResultRecord.h"
#include "game/strategy/server/EncounterResultContext.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using servertest::ShipActionWorld;

// One machine of a lockstep game: its own server world, and a battle at
// system 0 between player 0 and the colony owner, player 2, whose result the
// machine applies.
struct Machine {
    // The context ends up holding pointers to this object's own encounter, result and hit list, so
    // a Machine must stay at the address where it was built.
    explicit Machine(int32_t savingsBonus)
    {
        ServerSystem& colony = m_World.System(0);
        colony.m_Name = "Carrow";
        colony.SetOwner(&m_World.Player(2));
        colony.m_Size = 4;
        colony.m_Population = 5000;
        m_Encounter.InitAtLocation(&colony);
        Join(0, 4);
        Join(2, 3);
        m_Result.m_Descriptor.m_CombatId = 77;
        // Two stats entries go with the two Join calls. Entry 0 carries the bonus, which the test
        // later finds as player 0's savings.
        m_Result.m_ParticipantStats.resize(2);
        m_Result.m_ParticipantStats[0].m_SavingsBonus = savingsBonus;
        // The last numbers add up to 3 + 2 + 1 = 6, the hit total the test expects, so the entry
        // that starts with -1 counts as well.
        m_Hits = {{0, 1, 3}, {0, 4, 2}, {-1, 1, 1}};
        m_Context.m_pResult = &m_Result;
        m_Context.m_pSystem = &colony;
        m_Context.m_ColonyOwnerIndex = 2;
        m_Context.m_pBioWeaponHits = &m_Hits;
        m_Context.m_UnitsLost[0] = 1;
        m_Context.m_UnitsLost[2] = 2;
        m_Context.SetEncounter(&m_Encounter);
    }

    void Join(int32_t player, int32_t ships)
    {
        TurnEncounter::Participant entry;
        entry.m_pPlayer = &m_World.Player(player);
        entry.m_State = TurnEncounter::kFightingState;
        entry.m_InitialShipCount = ships;
        m_Encounter.m_Participants.push_back(entry);
    }

    // The steps of applying a result, in the order the result step runs them.
    void Apply()
    {
        m_Context.CaptureDescription();
        m_Context.ApplyBioWeaponHits();
        m_Context.PostCombatPlagueEvents();
        m_Context.EncounterResults();
    }

    // Must stay declared before m_Context, whose initialiser takes the address of the server
    // inside this world.
    ShipActionWorld m_World{4, 2};
    TurnEncounter m_Encounter;
    CombatResultRecord m_Result;
    std::vector<BioWeaponHit> m_Hits;
    EncounterResultContext m_Context{&m_World.m_Server};
};

void ExpectSameEvents(Machine& a, Machine& b)
{
    for (int32_t player = 0; player < 4; ++player) {
        const std::vector<PlayerEvent> left = a.m_World.Events(player);
        const std::vector<PlayerEvent> right = b.m_World.Events(player);
        // A size mismatch has to end the helper here, because the loop below indexes both lists by
        // the length of the left one.
        ASSERT_EQ(left.size(), right.size()) << "player " << player;
        for (size_t i = 0; i < left.size(); ++i) {
            EXPECT_EQ(left[i].m_Image, right[i].m_Image);
            EXPECT_EQ(left[i].m_Description, right[i].m_Description);
            EXPECT_EQ(left[i].m_Message, right[i].m_Message);
            EXPECT_EQ(left[i].m_Location, right[i].m_Location);
            EXPECT_EQ(left[i].m_CombatId, right[i].m_CombatId);
        }
    }
}

TEST(ResultLockstep, TwoMachinesApplyingEqualResultsKeepEqualSyncChecksums)
{
    auto first = std::make_unique<Machine>(100);
    auto second = std::make_unique<Machine>(100);
    const int32_t before = first->m_World.m_Server.ComputeSyncChecksum();
    // Unless both worlds start equal, equal checksums after the result would prove nothing about
    // the steps.
    ASSERT_EQ(before, second->m_World.m_Server.ComputeSyncChecksum());

    first->Apply();
    second->Apply();

    // The result changed the game, and both machines the same way.
    const int32_t after = first->m_World.m_Server.ComputeSyncChecksum();
    EXPECT_NE(after, before);
    EXPECT_EQ(after, second->m_World.m_Server.ComputeSyncChecksum());
    EXPECT_EQ(first->m_World.Player(0).GetSavings(), 100);
    EXPECT_EQ(first->m_World.System(0).GetPlagueTypes(), second->m_World.System(0).GetPlagueTypes());
    EXPECT_EQ(first->m_World.System(0).GetPlagueCount(), second->m_World.System(0).GetPlagueCount());
    EXPECT_EQ(first->m_Context.m_BioWeapons.m_TotalHits, 6);
    EXPECT_EQ(first->m_Context.m_BioWeapons.m_TotalHits, second->m_Context.m_BioWeapons.m_TotalHits);
    // Two empty lists would also compare as equal, so the colony owner must have at least one
    // event first.
    ASSERT_FALSE(first->m_World.Events(2).empty());
    ExpectSameEvents(*first, *second);

    // A machine that applied a different result falls out of step.
    auto third = std::make_unique<Machine>(150);
    third->Apply();
    EXPECT_NE(third->m_World.m_Server.ComputeSyncChecksum(), after);
}

} // namespace
