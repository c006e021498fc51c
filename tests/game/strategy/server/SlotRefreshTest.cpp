// The lobby's slot list rebuilt from a running game.
#include "ServerWorld.h"
#include "game/strategy/model/PlayerSlotList.h"

#include <gtest/gtest.h>

using namespace servertest;

namespace {

TEST(SlotRefresh, OneSlotPerPlayerKeepingTheSlotsInUseInOrder)
{
    ServerWorld world(2, 1);
    world.Player(0).m_Name = "Ada";
    world.Player(1).m_Name = "Brann";
    world.Player(1).m_Species = 1;

    PlayerSlotList list;
    list.GetSlots().resize(4);
    // Slots 0 and 2 get an occupant, while 1 and 3 stay as constructed, so the list has a gap
    // between the two slots in use.
    PlayerSlotInfo& human = *list.GetSlot(0);
    human.m_Runtime.m_Occupant = PlayerSlotInfo::OCCUPANT_HUMAN;
    human.m_Runtime.m_Owner = 12;
    human.m_Runtime.m_Name = "Ada's holder";
    PlayerSlotInfo& computer = *list.GetSlot(2);
    computer.m_Runtime.m_Occupant = PlayerSlotInfo::OCCUPANT_COMPUTER;
    computer.m_Runtime.m_Name = "Computer";
    // A name without an occupant does not keep a slot: the count of 2 below shows that this one is
    // dropped.
    list.GetSlot(3)->m_Runtime.m_Name = "open, not carried";

    list.RefreshFromGame(world.m_Server);
    ASSERT_EQ(list.GetSlotCount(), 2);
    // The fixed name and species come from the game's players, the runtime part from the old slot,
    // so slot 0 pairs Ada with owner 12.
    EXPECT_EQ(list.GetSlot(0)->m_Settings.m_FixedName, "Ada");
    EXPECT_EQ(list.GetSlot(1)->m_Settings.m_FixedName, "Brann");
    EXPECT_EQ(list.GetSlot(1)->m_Settings.m_FixedSpecies, 1);
    EXPECT_EQ(list.GetSlot(0)->m_Runtime.m_Owner, 12);
    EXPECT_EQ(list.GetSlot(0)->m_Runtime.m_Name, "Ada's holder");
    // Old slot 2 has moved up to index 1, since the slots in use close the gap and are matched to
    // players in order.
    EXPECT_EQ(list.GetSlot(1)->GetOccupant(), PlayerSlotInfo::OCCUPANT_COMPUTER);
    EXPECT_EQ(list.GetSlot(1)->m_Runtime.m_Name, "Computer");

    // More players than slots in use: the rest start open.
    ServerWorld bigger(3, 1);
    PlayerSlotList few;
    few.GetSlots().resize(1);
    few.GetSlot(0)->m_Runtime.m_Occupant = PlayerSlotInfo::OCCUPANT_HUMAN;
    few.RefreshFromGame(bigger.m_Server);
    ASSERT_EQ(few.GetSlotCount(), 3);
    EXPECT_TRUE(few.GetSlot(0)->IsHuman());
    EXPECT_EQ(few.GetSlot(1)->GetOccupant(), PlayerSlotInfo::OCCUPANT_NONE);
    EXPECT_EQ(few.GetSlot(2)->GetOccupant(), PlayerSlotInfo::OCCUPANT_NONE);
}

} // namespace
