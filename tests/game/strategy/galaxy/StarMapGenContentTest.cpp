// The star map data file gives every generation constant a value.
#include "engine/core/FileSystem.h"
#include "engine/core/GlobalConsts.h"
#include "game/strategy/galaxy/GalaxyTunables.h"
#include "game/strategy/galaxy/MapNodeLine.h"
#include "game/strategy/galaxy/StarMapGenTunables.h"
#include "game/strategy/model/ModelTestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(StarMapGenContent, StarmapFileGivesEveryGenerationConstant)
{
    FileSystem::Shutdown();
    FileSystem::Initialise({qvtest::DataDir().string()});
    GlobalConstTable table;
    for (int i = 0; i < StarMapGenTunableCount(); ++i) {
        auto it = GlobalConsts::GetEntries().find(StarMapGenTunableKey(i));
        ASSERT_NE(it, GlobalConsts::GetEntries().end()) << StarMapGenTunableKey(i);
        EXPECT_EQ(it->second->m_DataFile, kStarMapGenDataFile);
        table.emplace(it->first, it->second);
    }
    EXPECT_EQ(table.size(), 10u); // the collision offsets and arms are the galaxy tunables'
    {
        // Keys of other galaxy constants in the same file are not ours to check.
        modeltest::LogCapture log;
        EXPECT_TRUE(GlobalConsts::LoadFile(kStarMapGenDataFile, table));
    }
    EXPECT_TRUE(table.empty()) << table.begin()->first;
    EXPECT_LT(g_StarmapRiftMinSep, g_StarmapRiftMaxSep);
    EXPECT_GT(g_StarmapRiftWidth, 0.0f);
    EXPECT_GE(g_StarmapMaxSystemsPerCluster, 1);
    EXPECT_EQ(g_StarmapMaxClusterSeparation, 15.0f);
    EXPECT_EQ(g_StarmapMaxClusterNodepathLength, 30.0f);
    EXPECT_NEAR(g_StarmapCollisionAngle, -1.0471976f, 1e-6f);
    EXPECT_EQ(g_StarMapCollisionMinSep, 3.0f);
    EXPECT_EQ(g_StarMapCollisionArmLength, 60.0f);
    EXPECT_EQ(g_StarmapNumSystemsDefault, 200);
    EXPECT_LT(g_StarmapNumSystemsMin, g_StarmapNumSystemsDefault);
    EXPECT_LT(g_StarmapNumSystemsDefault, g_StarmapNumSystemsMax);
    EXPECT_LE(g_StarmapNumSystemsMax, MapNodeLine::kMaxSystems);
    FileSystem::Shutdown();
}

} // namespace
