/*
 * Lays star systems out on a grid of cells, turns the cells into numbered sectors and checks what
 * the list then tells clients. The fixture holds a fake game and a list built on it: a test adds
 * systems to the game, calls Build with a size, then reads sectors back by index or through
 * SectorOf. Build takes its systems from the game, so they have to be added first. The last two
 * tests cover the records made for a client and a player, and the find-or-append helper for
 * freighter counts.
 */
#include "ModelTestSupport.h"
#include "TradeFakes.h"
#include "game/strategy/model/TradeSectorList.h"

#include <gtest/gtest.h>

namespace {

using modeltest::FakeTradeGame;

class TradeLayoutTest : public ::testing::Test {
protected:
    // The constructor body runs after the member initializers, so the nullptr default of m_pOwner
    // does not overwrite this player.
    TradeLayoutTest() : m_List(&m_Game) { m_pOwner = m_Game.AddPlayer(0); }

    void AddSystems(std::initializer_list<Vec3> positions)
    {
        for (const Vec3& at : positions)
            m_Game.AddSystem(m_pOwner, at);
    }
    // The index of the sector that holds the system of the table.
    int32_t SectorOf(int32_t systemIndex) const
    {
        // A system in no sector gives nullptr here, which matches no real sector and runs through
        // the loop to -1.
        const TradeSector* sector = m_List.GetSectorOfSystem(m_Game.GetSystemByIndex(systemIndex));
        for (int32_t i = 0; i < m_List.GetSectorCount(); ++i)
            if (m_List.GetSector(i) == sector)
                return i;
        return -1;
    }

    // Must stay declared before m_List: the list is constructed with the game's address and has to
    // be destroyed before the game.
    FakeTradeGame m_Game;
    TradeSectorList m_List;
    modeltest::TestPlayer* m_pOwner = nullptr;
};

TEST_F(TradeLayoutTest, SizeIsKeptWithinItsLimits)
{
    // The sign is dropped and the result held between 0.5 and 100, so -3 becomes 3, 0.1 rises to
    // 0.5 and 150 falls to 100.
    const struct {
        float size;
        float used;
    } cases[] = {{150.0f, 100.0f}, {0.1f, 0.5f}, {-3.0f, 3.0f}, {100.0f, 100.0f}, {7.0f, 7.0f}};
    AddSystems({Vec3(1, 0, 0), Vec3(2, 0, 0)});
    for (const auto& c : cases) {
        TradeSectorList list(&m_Game);
        list.Build(c.size);
        EXPECT_EQ(list.m_SectorSize, c.used) << c.size;
        // One sector each time, by two ways: at 100 and 7 both systems snap to the cell at 0; at
        // 0.5 they land in cells 1 and 2, and at 3 in cells 0 and 3, so two lone cells merge.
        EXPECT_EQ(list.GetSectorCount(), 1) << c.size;
    }
}

TEST_F(TradeLayoutTest, SizeZeroLaysOutNoSectors)
{
    AddSystems({Vec3(1, 0, 0), Vec3(40, 0, 0)});
    // A nonzero value beforehand shows that Build stores the zero instead of leaving the old size.
    m_List.m_SectorSize = 5.0f;
    m_List.Build(0.0f);
    EXPECT_EQ(m_List.m_SectorSize, 0.0f);
    EXPECT_EQ(m_List.GetSectorCount(), 0);
    EXPECT_EQ(m_List.GetSectorOfSystem(m_Game.GetSystemByIndex(0)), nullptr);
}

TEST_F(TradeLayoutTest, HalvesSnapDownToTheLowerCell)
{
    // x = 15 lies in the cell at 10, x = 15.1 in the cell at 20; each cell has
    // a partner so that no cell is lone.
    AddSystems({Vec3(15, 0, 0), Vec3(15.1f, 0, 0), Vec3(13, 0, 0), Vec3(17, 0, 0)});
    // 13 / 10 = 1.3 rounds to the cell at 10 and 17 / 10 = 1.7 to the one at 20.
    m_List.Build(10.0f);
    ASSERT_EQ(m_List.GetSectorCount(), 2);
    EXPECT_EQ(m_List.GetSector(0)->m_Centre.x, 10.0f);
    EXPECT_EQ(m_List.GetSector(1)->m_Centre.x, 20.0f);
    EXPECT_EQ(SectorOf(0), 0);
    EXPECT_EQ(SectorOf(1), 1);
    EXPECT_EQ(SectorOf(2), 0);
    EXPECT_EQ(SectorOf(3), 1);
}

TEST_F(TradeLayoutTest, MarkerKeepsOneUnitFromItsSystemsWithinItsCell)
{
    // A system on the cell point pushes the marker up by 1.0 (not 2.0); a
    // system of another cell close by does not move it.
    AddSystems({Vec3(10, 0, 0), Vec3(13, 0, 0), Vec3(20, 0, 0.5f), Vec3(23, 0, 0)});
    m_List.Build(10.0f);
    ASSERT_EQ(m_List.GetSectorCount(), 2);
    const TradeSector* first = m_List.GetSector(0);
    // Build leaves m_Centre on the cell point; the push shows in m_Position alone.
    EXPECT_FALSE(Vec3NotEqual(first->m_Centre, Vec3(10, 0, 0)));
    EXPECT_FALSE(Vec3NotEqual(first->m_Position, Vec3(10, 0, 1)));
    // Half a unit off: pushed on along the same line to 1.0 away.
    const TradeSector* second = m_List.GetSector(1);
    EXPECT_FLOAT_EQ(second->m_Position.x, 20.0f);
    // The system stands at z = 0.5, so one unit away through the cell point is 0.5 - 1.0 = -0.5.
    EXPECT_FLOAT_EQ(second->m_Position.z, -0.5f);
}

TEST_F(TradeLayoutTest, MarkerStaysWhereMovingItWouldLeaveTheCell)
{
    // The push along (0, 0, 1) would cross the cell's upper edge at z = 0.25.
    AddSystems({Vec3(0, 0, 0), Vec3(0.2f, 0, 0)});
    // 0.2 / 0.5 = 0.4 rounds to 0, so both systems share the cell at 0, which reaches 0.25 to each
    // side.
    m_List.Build(0.5f);
    ASSERT_EQ(m_List.GetSectorCount(), 1);
    const TradeSector* sector = m_List.GetSector(0);
    EXPECT_FALSE(Vec3NotEqual(sector->m_Position, Vec3(0, 0, 0)));
}

TEST_F(TradeLayoutTest, LoneSystemsJoinTheNearestCellAndSectorsAreNumberedInOrder)
{
    // Cells at 0 (two systems), 20 (one) and 40 (two): the lone system lies as
    // near to both others and goes to the first. Then a lone system at 90 goes
    // to the cell at 40.
    AddSystems(
        {Vec3(1, 0, 0), Vec3(-1, 0, 0), Vec3(20, 0, 0), Vec3(41, 0, 0), Vec3(39, 0, 0), Vec3(90, 0, 0)});
    // The system at 20 is 20 from either neighbour; the one at 90 is 50 from the cell at 40 and 90
    // from the cell at 0.
    m_List.Build(10.0f);
    ASSERT_EQ(m_List.GetSectorCount(), 2);
    EXPECT_EQ(SectorOf(2), 0);
    EXPECT_EQ(SectorOf(5), 1);
    EXPECT_EQ(m_List.GetSector(0)->GetSystemCount(), 3);
    EXPECT_EQ(m_List.GetSector(1)->GetSystemCount(), 3);
    // Grid ids count from 1, one above the list index.
    EXPECT_EQ(m_List.GetSector(0)->GetGridId(), 1);
    EXPECT_EQ(m_List.GetSector(1)->GetGridId(), 2);
    EXPECT_NE(m_List.GetSector(0)->GetID(), 0u);
    EXPECT_EQ(m_Game.m_Ids.Find(m_List.GetSector(1)->GetID()), m_List.GetSector(1));
}

TEST_F(TradeLayoutTest, OneSystemMakesOneSectorThatKeepsIt)
{
    AddSystems({Vec3(4, 4, 4)});
    m_List.Build(10.0f);
    ASSERT_EQ(m_List.GetSectorCount(), 1);
    // With no other cell to join, the lone system keeps its own.
    EXPECT_EQ(SectorOf(0), 0);
    EXPECT_EQ(m_List.GetSector(0)->GetGridId(), 1);
}

TEST_F(TradeLayoutTest, ViewsCarryTheSectorsAndThePlayersOwnPart)
{
    AddSystems({Vec3(1, 0, 0), Vec3(2, 0, 0)});
    m_List.Build(10.0f);
    TradeSector* sector = m_List.GetSector(0);
    sector->m_SecurityMask = 5;
    modeltest::TestPlayer* other = m_Game.AddPlayer(3);
    // Ranges are stored by player index, while routes name their owner by player id.
    m_List.SetTradeRange(0, 7.5f);
    m_List.SetTradeRange(3, 2.0f);
    TradeRoute own;
    own.m_OwnerId = static_cast<int32_t>(m_pOwner->GetID());
    own.m_FromIndex = 0;
    own.m_ToIndex = 1;
    TradeRoute foreign = own;
    foreign.m_OwnerId = static_cast<int32_t>(other->GetID());
    m_List.AddRoute(own);
    m_List.AddRoute(foreign);

    TradeSectorCreationRecord client;
    m_List.MakeClientView(client, m_pOwner);
    EXPECT_EQ(client.m_SectorSize, 10.0f);
    ASSERT_EQ(client.m_Sectors.size(), 1u);
    EXPECT_EQ(client.m_Sectors[0].m_SectorId, sector->GetID());
    EXPECT_EQ(client.m_Sectors[0].m_Name, sector->GetName());
    EXPECT_EQ(client.m_Sectors[0].m_GridId, 1);
    EXPECT_FALSE(Vec3NotEqual(client.m_Sectors[0].m_Position, sector->m_Position));
    EXPECT_FALSE(Vec3NotEqual(client.m_Sectors[0].m_Centre, sector->m_Centre));

    TradeSectorUpdateRecord view;
    m_List.MakePlayerView(view, other);
    EXPECT_EQ(view.m_TradeValue, 2.0f);
    ASSERT_EQ(view.m_Sectors.size(), 1u);
    EXPECT_EQ(view.m_Sectors[0].m_SectorId, sector->GetID());
    EXPECT_EQ(view.m_Sectors[0].m_Sync.m_SecurityMask, 5u);
    EXPECT_EQ(view.m_Sectors[0].m_Sync.m_SystemIds.size(), 2u);
    ASSERT_EQ(view.m_Routes.size(), 1u);
    EXPECT_EQ(view.m_Routes[0].m_OwnerId, foreign.m_OwnerId);

    // The record still holds a range and a route from the call above, so this also shows that both
    // are reset for a null player.
    m_List.MakePlayerView(view, nullptr);
    EXPECT_EQ(view.m_TradeValue, 0.0f);
    EXPECT_TRUE(view.m_Routes.empty());
}

TEST(FreighterCounts, EntryIsFoundOrAppendedWithCountZero)
{
    std::vector<FreighterCount> list;
    // The pair is ordered, (1, 2) and (2, 1) being separate entries. The entry lies inside the
    // vector, so use it at once: a later append may move it.
    FreighterCountEntry(list, 1, 2).m_Count = 4;
    FreighterCountEntry(list, 2, 1).m_Count = 6;
    EXPECT_EQ(FreighterCountEntry(list, 1, 2).m_Count, 4);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(FreighterCountEntry(list, 3, 3).m_Count, 0);
    EXPECT_EQ(list.size(), 3u);
    EXPECT_EQ(list[2].m_A, 3);
}

} // namespace
