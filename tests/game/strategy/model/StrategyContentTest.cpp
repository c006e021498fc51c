#include "ModelTestSupport.h"
#include "engine/core/FileSystem.h"
#include "engine/core/GlobalConsts.h"
#include "engine/core/StringTable.h"
#include "game/strategy/galaxy/SystemTunables.h"
#include "game/strategy/model/BattlePrizeTunables.h"
#include "game/strategy/model/ShipActionTunables.h"
#include "game/strategy/model/SpecialProjects.h"
#include "game/strategy/model/StrategyServerTunables.h"
#include "game/strategy/model/TradeRoute.h"
#include "game/strategy/model/TradeSector.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The strategy data files give every constant the model registers for them,
// and nothing else.
TEST(StrategyContent, DataFilesHoldTheModelsConstants)
{
    FileSystem::Shutdown();
    FileSystem::Initialise({qvtest::DataDir().string()});
    const int32_t savedPopulation = g_TradeRouteReqPopulation;
    // The battle prizes' constants are registered by a file nothing here calls.
    EXPECT_EQ(BattlePrizeTunableCount(), 2);
    // So are the server's own trade, galaxy and bankruptcy constants.
    EXPECT_EQ(StrategyServerTunableCount(), 5);
    const float savedSectorSize = g_TradeSectorSize;
    const float savedTradeRate = g_TradeRouteReqTradeRate;
    const int32_t savedEliminationTurns = g_BankruptcyEliminationTurns;
    for (const char* file : {"Data/Strategy/StrategyVars.txt", "Data/encounters.txt"}) {
        GlobalConstTable table;
        for (const auto& [key, entry] : GlobalConsts::GetEntries())
            if (entry->m_DataFile == file)
                table.emplace(key, entry);
        EXPECT_FALSE(table.empty()) << file;
        qvtest::CaptureFd err(2);
        EXPECT_TRUE(GlobalConsts::LoadFile(file, table));
        // The battle's encounter entities register the rest of
        // encounters.txt; their tests hold that file to every key.
        if (std::string(file) != "Data/encounters.txt")
            EXPECT_EQ(err.Text(), "") << file;
        EXPECT_TRUE(table.empty()) << file;
    }
    EXPECT_EQ(g_TradeRouteMaxIncome, 25000);
    EXPECT_EQ(g_TradeRouteMinIncome, 2000);
    EXPECT_EQ(g_TradeRouteReqFreighters, 5);
    EXPECT_EQ(g_TradeRouteStartupTurns, 3);
    EXPECT_EQ(g_TradeRouteStartupIncome, 0);
    EXPECT_GT(g_TradeRouteReqPopulation, 0);
    EXPECT_LT(g_AsteroidMonitorResearchMin, g_AsteroidMonitorResearchMax);
    // The system rules keep their slave and bonus constants in the same file.
    EXPECT_EQ(g_SystemBonusMinTurns, 20);
    EXPECT_GT(g_SlavesMaxPerSystem, 0);
    // Scuttling pays more for the bigger classes; unknown classes count as destroyers.
    EXPECT_LT(g_ShipScuttleDEOutputBoostFactor, g_ShipScuttleCROutputBoostFactor);
    EXPECT_LT(g_ShipScuttleCROutputBoostFactor, g_ShipScuttleDNOutputBoostFactor);
    EXPECT_EQ(ShipScuttleOutputBoostFactor(7), g_ShipScuttleDEOutputBoostFactor);
    EXPECT_EQ(g_TradeSectorSize, 7.0f);
    EXPECT_EQ(g_TradeRouteReqTradeRate, 0.1f);
    EXPECT_GT(g_BankruptcyEliminationTurns, 0);
    g_TradeSectorSize = savedSectorSize;
    g_TradeRouteReqTradeRate = savedTradeRate;
    g_BankruptcyEliminationTurns = savedEliminationTurns;
    g_TradeRouteReqPopulation = savedPopulation;
    FileSystem::Shutdown();
}

// The galaxy's moon and belt odds sit in the star map file, as percentages.
TEST(StrategyContent, StarMapFileHoldsTheMoonAndBeltOdds)
{
    FileSystem::Shutdown();
    FileSystem::Initialise({qvtest::DataDir().string()});
    const int32_t saved[2] = {g_StarmapMoonOdds, g_StarmapAsteroidBeltOdds};
    GlobalConstTable table;
    for (int32_t i = 0; i < StrategyServerTunableCount(); ++i) {
        auto found = GlobalConsts::GetEntries().find(StrategyServerTunableKey(i));
        ASSERT_NE(found, GlobalConsts::GetEntries().end()) << StrategyServerTunableKey(i);
        if (found->second->m_DataFile == "Data/Strategy/starmap.txt")
            table.emplace(found->first, found->second);
    }
    ASSERT_EQ(table.size(), 2u);
    {
        qvtest::CaptureFd err(2);
        EXPECT_TRUE(GlobalConsts::LoadFile("Data/Strategy/starmap.txt", table));
    }
    EXPECT_TRUE(table.empty());
    for (int32_t odds : {g_StarmapMoonOdds, g_StarmapAsteroidBeltOdds}) {
        EXPECT_GT(odds, 0);
        EXPECT_LE(odds, 100);
    }
    g_StarmapMoonOdds = saved[0];
    g_StarmapAsteroidBeltOdds = saved[1];
    FileSystem::Shutdown();
}

TEST(StrategyContent, SectorNamesComeFromTheStringTable)
{
    FileSystem::Shutdown();
    FileSystem::Initialise({qvtest::DataDir().string()});
    RegisterTradeLabels();
    ASSERT_TRUE(StringTable::LoadStrings("Locale/English/Strings.csv"));
    FileSystem::Shutdown();
    TradeSector sector;
    sector.SetGridId(12);
    EXPECT_EQ(sector.GetName(), "Trade Sector 12");
    StringTable::ClearLoadedFlags();
}

} // namespace
