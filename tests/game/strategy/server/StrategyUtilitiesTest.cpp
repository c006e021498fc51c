// The small helpers the battle results use: a ship's destroyed sections, the
// distance order around a point and the look-up in a battle's result entries.
#include "ServerWorld.h"

#include "game/defs/GameEnums.h"
#include "game/strategy/galaxy/CloserToPoint.h"
#include "game/strategy/model/CombatResultRecord.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/server/EncounterResultContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using servertest::ServerWorld;

TEST(StrategyUtilities, DestroyedSectionMaskNamesTheLostSectionsOfSmallShips)
{
    // Lies just under FLT_EPSILON, the value of kBarely. A section counts as lost below that limit
    // and not only at exactly zero.
    constexpr float kGone = 1.0e-7f;
    constexpr float kBarely = 1.1920929e-7f; // the smallest health that still stands
    struct Case {
        const char* m_What;
        int32_t m_ShipClass;
        bool m_bSections;
        TripleSum m_Health;
        uint32_t m_Mask;
    };
    // Each health component has its own bit: the first two give 1 and 2, together 3, and the third
    // gives 4. A dreadnought reports 0 even with no health left, and so does a design whose
    // sections have no key.
    const Case cases[] = {
        {"whole destroyer", SHIPCLASS_DESTROYER, true, TripleSum(5.0f, 5.0f, 5.0f), 0u},
        {"engine lost", SHIPCLASS_DESTROYER, true, TripleSum(5.0f, 5.0f, 0.0f), 4u},
        {"mission and command lost", SHIPCLASS_CRUISER, true, TripleSum(kGone, 0.0f, 5.0f), 3u},
        {"barely standing", SHIPCLASS_CRUISER, true, TripleSum(kBarely, kBarely, kBarely), 0u},
        {"dreadnought", SHIPCLASS_DREADNOUGHT, true, TripleSum(0.0f, 0.0f, 0.0f), 0u},
        {"no section entries", SHIPCLASS_DESTROYER, false, TripleSum(0.0f, 0.0f, 0.0f), 0u},
    };
    for (const Case& c : cases) {
        ShipDesign design;
        design.m_ShipClass = c.m_ShipClass;
        if (c.m_bSections)
            for (SectionBlueprint& section : design.m_Blueprint.m_Sections)
                section.m_Key = SectionKey(SPECIES_HUMAN, 1);
        StarShip ship(&design);
        ship.m_Health = c.m_Health;
        EXPECT_EQ(ship.DestroyedSectionMask(), c.m_Mask) << c.m_What;
    }
    // A ship without a design has no class or sections to go by, so the mask is 0.
    StarShip designless;
    EXPECT_EQ(designless.DestroyedSectionMask(), 0u);
}

TEST(StrategyUtilities, DistanceCompareOrdersNearestOrFarthestFirst)
{
    ServerWorld world(0, 4);
    // The distances from the origin are 2, 1, 1 and 5, with the equal pair lying on different
    // axes.
    world.System(0).m_Position = Vec3(2.0f, 0.0f, 0.0f);
    world.System(1).m_Position = Vec3(1.0f, 0.0f, 0.0f);
    world.System(2).m_Position = Vec3(0.0f, -1.0f, 0.0f); // as far as system 1
    world.System(3).m_Position = Vec3(0.0f, 0.0f, 5.0f);
    const StarMapNode* two = &world.System(0);
    const StarMapNode* one = &world.System(1);
    const StarMapNode* alsoOne = &world.System(2);

    const CloserToPoint nearest(Vec3(0.0f, 0.0f, 0.0f), true);
    const CloserToPoint farthest(Vec3(0.0f, 0.0f, 0.0f), false);
    EXPECT_TRUE(DistanceCompare(nearest, one, two));
    EXPECT_FALSE(DistanceCompare(nearest, two, one));
    EXPECT_TRUE(DistanceCompare(farthest, two, one));
    EXPECT_FALSE(DistanceCompare(farthest, one, two));
    // Equal distances must compare false both ways in either direction; std::stable_sort needs
    // such a strict order to work correctly.
    for (const CloserToPoint* centre : {&nearest, &farthest}) {
        EXPECT_FALSE(DistanceCompare(*centre, one, alsoOne));
        EXPECT_FALSE(DistanceCompare(*centre, alsoOne, one));
    }

    // Sorting keeps equal distances in their order.
    std::vector<const StarMapNode*> nodes = {&world.System(3), two, one, alsoOne};
    // The list already runs 5, 2, 1, 1, so sorting farthest first must leave it alone, the equal
    // pair included. Nearest first then gives 1, 1, 2, 5, again with system 1 before system 2.
    std::stable_sort(nodes.begin(), nodes.end(), farthest);
    EXPECT_EQ(nodes, (std::vector<const StarMapNode*>{&world.System(3), two, one, alsoOne}));
    std::stable_sort(nodes.begin(), nodes.end(), nearest);
    EXPECT_EQ(nodes, (std::vector<const StarMapNode*>{one, alsoOne, two, &world.System(3)}));
}

TEST(StrategyUtilities, LookupValueGivesTheFirstEntryOfTheKey)
{
    ServerWorld world(0, 0);
    // The context starts without a result, and a look-up then gives 0 instead of following a null
    // pointer.
    EncounterResultContext context(&world.m_Server);
    EXPECT_EQ(context.LookupValue(7), 0) << "no result";
    CombatResultRecord result;
    context.m_pResult = &result;
    EXPECT_EQ(context.LookupValue(7), 0) << "an empty list";
    // Key 7 is entered twice, with 70 and later 71, and the earlier entry wins. A missing key such
    // as 9 gives 0, which a caller cannot tell from a stored 0.
    for (const auto& [key, value] : {std::pair{7, 70}, std::pair{8, 80}, std::pair{7, 71}}) {
        IntPairRecord entry;
        entry.m_A = key;
        entry.m_B = value;
        result.m_Pairs.push_back(entry);
    }
    EXPECT_EQ(context.LookupValue(7), 70);
    EXPECT_EQ(context.LookupValue(8), 80);
    EXPECT_EQ(context.LookupValue(9), 0);
}

} // namespace
