// The start of a host migration. The transfer record comes with its own file;
// until that file is part of the build there is nothing here to test.
#include "ModelFakes.h"
#include "ModelTestSupport.h"
#include "engine/core/FileSystem.h"
#include "engine/net/NetClientRecord.h"
#include "engine/net/SyncServer.h"
#include "game/strategy/model/SavingDuringPlay.h"
#include "game/strategy/model/ServerMigrationProcessor.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// A running game with nothing in it but its turn.
class RunningGame : public ISavingGame {
public:
    IStrategySim* GetSimulation() const override { return const_cast<modeltest::FakeSim*>(&m_Sim); }
    bool IsActive() const override { return m_bActive; }
    int32_t GetLocalClientCount() const override { return 0; }
    IStrategyClient* GetLocalClient(int32_t) const override { return nullptr; }
    ISerializable* BorrowAIState(IStrategyClient&) override { return nullptr; }
    void ReturnAIState(IStrategyClient&, ISerializable*) override {}
    bool CopyPendingOrders(IStrategyClient&, PlayerOrders&) const override { return false; }
    int32_t GetHostingMode() const override { return 0; }
    std::string GetSavedGamePath() const override { return ""; }

    modeltest::FakeSim m_Sim;
    bool m_bActive = true;
};

TEST(ServerMigrationInit, NeedsClientsAndASave)
{
    qvtest::ScopedTempDir dir;
    FileSystem::Shutdown();
    FileSystem::Initialise({dir.Path().string()});
    RunningGame game;
    SetSavingGame(&game);
    SyncServer server;
    NetClientRecord client;
    ServerMigrationProcessor processor;

    EXPECT_FALSE(processor.Init(&server, {}));
    EXPECT_FALSE(processor.Init(nullptr, {&client}));
    EXPECT_FALSE(std::filesystem::exists("SavedGames"));

    // A failed save leaves no temporary file and starts nothing.
    game.m_bActive = false;
    {
        modeltest::LogCapture log(1);
        EXPECT_FALSE(processor.Init(&server, {&client}));
    }
    EXPECT_TRUE(std::filesystem::is_empty("SavedGames"));
    EXPECT_EQ(processor.GetState(), ServerMigrationProcessor::STATE_NEW);
    EXPECT_TRUE(processor.GetPendingClients().empty());

    SetSavingGame(nullptr);
    FileSystem::Shutdown();
}

} // namespace
