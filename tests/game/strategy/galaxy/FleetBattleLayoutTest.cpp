/*
 * Checks how Split sorts a fleet's ships into three groups: those with a formation point, those
 * listed as extras, and the rest. LayoutWorld registers ships under known ids and writes formation
 * points straight into the fleet's own layout, which the test then hands to Split together with
 * the fleet. One result object serves for all the calls, so the later checks also show that each
 * call replaces the groups of the one before.
 */
#include "game/strategy/galaxy/FleetBattleLayout.h"

#include "engine/net/NetworkIDMap.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/model/StarShip.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

class LayoutWorld {
public:
    explicit LayoutWorld(int32_t ships)
    {
        m_Ids.Init(1, 0, 1);
        m_Ids.Insert(&m_Fleet, 0x100);
        m_Ids.Insert(&m_Other, 0x200);
        for (int32_t i = 0; i < ships; ++i) {
            auto ship = std::make_unique<StarShip>();
            m_Ids.Insert(ship.get(), ShipId(i));
            m_Fleet.AddShip(std::move(ship));
        }
        auto stranger = std::make_unique<StarShip>();
        m_Ids.Insert(stranger.get(), 0x9990);
        m_Other.AddShip(std::move(stranger));
    }
    // Ids step by 0x10 from 0x1000, so ship 3 is 0x1030. With five ships the last is 0x1040, well
    // clear of the stranger's 0x9990.
    static int32_t ShipId(int32_t i) { return 0x1000 + i * 0x10; }
    StarShip* Ship(int32_t i) const { return m_Fleet.GetShip(i); }
    void Place(int32_t shipId)
    {
        FleetTemplatePosition point;
        point.m_ShipId = shipId;
        m_Fleet.m_Layout.m_FormationPoints.m_Positions.push_back(point);
    }

    NetworkIDMap m_Ids;
    StarFleet m_Fleet;
    StarFleet m_Other;
};

} // namespace

TEST(FleetBattleLayoutTest, PlacedThenReservesThenTheRest)
{
    LayoutWorld world(5);
    world.Place(LayoutWorld::ShipId(3));
    world.Place(0x9990); // another fleet's ship
    world.Place(LayoutWorld::ShipId(1));
    // 0x7777 was never registered, so it must add no entry, not even a null one, to the second
    // group.
    world.m_Fleet.m_Layout.m_ExtraShipIds = {LayoutWorld::ShipId(4), 0x7777};

    FleetBattleLayout split;
    split.Split(&world.m_Fleet, world.m_Fleet.m_Layout);
    // The first group follows the order of the formation points, 3 before 1, not the order in the
    // fleet.
    EXPECT_EQ(split.m_First, (std::vector<StarShip*>{world.Ship(3), world.Ship(1)}));
    EXPECT_EQ(split.m_Second, (std::vector<StarShip*>{world.Ship(4)}));
    EXPECT_EQ(split.m_Third, (std::vector<StarShip*>{world.Ship(0), world.Ship(2)}));

    // A layout naming every ship leaves no third group; no fleet gives nothing.
    world.m_Fleet.m_Layout.m_ExtraShipIds = {LayoutWorld::ShipId(0), LayoutWorld::ShipId(2),
                                             LayoutWorld::ShipId(4)};
    split.Split(&world.m_Fleet, world.m_Fleet.m_Layout);
    // Two placed ships and three extras make 5; groups kept from the first call would raise the
    // sum.
    EXPECT_EQ(split.m_First.size() + split.m_Second.size(), 5u);
    EXPECT_TRUE(split.m_Third.empty());
    split.Split(nullptr, world.m_Fleet.m_Layout);
    EXPECT_TRUE(split.m_First.empty() && split.m_Second.empty() && split.m_Third.empty());

    // Without a layout every ship is in the third group, in the fleet's order.
    FleetLayout empty;
    split.Split(&world.m_Fleet, empty);
    EXPECT_EQ(split.m_Third.size(), 5u);
    EXPECT_EQ(split.m_Third[0], world.Ship(0));
}
