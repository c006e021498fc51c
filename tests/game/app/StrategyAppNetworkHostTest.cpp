// The strategy network client on a machine whose application is the real
// StrategyApp: NMLoad starts the game through StrategyApp's game start, and a
// turn without encounters runs on the started game's server.
#include "game/app/StrategyAppNetworkHost.h"
#include "TestSupport.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/core/StringTable.h"
#include "engine/net/LocalTransport.h"
#include "engine/net/MessageRegistration.h"
#include "engine/net/SyncServer.h"
#include "game/app/LocalStrategyServer.h"
#include "game/app/StrategyApp.h"
#include "game/defs/SpeciesInfo.h"
#include "game/strategy/client/StrategyNetworkClient.h"
#include "game/strategy/model/StrategyLoadObject.h"
#include "game/strategy/model/StrategyMessages.h"
#include "game/strategy/model/TurnControlMessages.h"
#include "game/strategy/model/TurnMessages.h"

#include "QuietAppHost.h"

#include "game/strategy/model/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The host's side by hand: it keeps what the client sends.
class HostStub : public SyncServer {
public:
    bool OnMessage(NetClientRecord* client, NetMessage* message) override
    {
        m_Names.push_back(message->GetType().m_pName);
        if (message->GetType().m_TypeID == SNMUpdateComplete::s_Type.m_TypeID)
            m_AutoSaves.push_back(static_cast<SNMUpdateComplete*>(message)->m_AutosaveName);
        return SyncServer::OnMessage(client, message);
    }
    std::vector<std::string> m_Names;
    std::vector<std::string> m_AutoSaves;
};

class ChatHost : public apptest::QuietAppHost {
public:
    void AddChatLine(const char* text) override { m_Lines.push_back(text); }
    std::vector<std::string> m_Lines;
};

class NetworkHostFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        modeltest::RegisterStrategyMessagesOnce();
        FileSystem::Shutdown();
        FileSystem::Initialise({".", qvtest::DataDir().string()});
        SpeciesInfo::Init();
        StringTable::Load("Locale/English/Strings.csv");
        m_Verbosity = GetConsoleVerbosity();
        SetConsoleVerbosity(1);
    }
    void TearDown() override
    {
        SetConsoleVerbosity(m_Verbosity);
        FileSystem::Shutdown();
    }

    qvtest::ScopedTempDir m_Dir;
    unsigned m_Verbosity = 2;
};

void Exchange(HostStub& host, StrategyNetworkClient& client)
{
    client.Update();
    host.Update();
}

} // namespace

TEST_F(NetworkHostFixture, NMLoadStartsTheGameThroughStrategyAppAndATurnRunsOnItsServer)
{
    ChatHost app;
    StrategyApp strategy(app);
    StrategyAppNetworkHost networkHost(strategy, app);
    StrategyNetworkClient client(&networkHost);
    HostStub host;
    ConnectRequestPacket request;
    request.SetPassword("");
    ASSERT_TRUE(host.Start(SyncServer::MODE_LOCAL, true, -1, 8, request));
    ASSERT_EQ(client.Start(0, host.GetImplStatus(), request), 0);
    host.Update();
    ASSERT_EQ(host.GetClients().size(), 1u);

    // A load object of another kind starts nothing.
    SyncLoadObject plain;
    EXPECT_EQ(networkHost.LoadStrategyGame(&plain, 0), nullptr);
    EXPECT_FALSE(strategy.IsRunning());

    StrategyLoadObject load;
    load.m_Setup.m_Game.m_Kind = GameSetupVariant::KIND_NEW_GAME;
    for (int32_t i = 0; i < 2; ++i) {
        PlayerSetupRecord player;
        player.m_Name = "Player " + std::to_string(i);
        load.m_Setup.m_PlayerSetups.push_back(player);
    }
    ASSERT_TRUE(host.SendLoad(&load, host.GetClients()[0], 1));
    Exchange(host, client);
    ASSERT_TRUE(strategy.IsRunning());
    ASSERT_NE(strategy.GetStrategyServer(), nullptr);
    EXPECT_EQ(client.GetServer(), strategy.GetStrategyServer());
    EXPECT_EQ(client.GetState(), StrategyNetworkClient::STATE_NEW_TURN);
    ASSERT_NE(strategy.GetClient(), nullptr);
    EXPECT_EQ(strategy.GetClient()->GetPlayerId(), strategy.GetStrategyServer()->GetPlayerAt(1)->GetID())
        << "NMLoad's value is the local player's index";

    SNMResumePlaying resume;
    host.SendToAll(resume);
    Exchange(host, client);
    EXPECT_EQ(client.GetState(), StrategyNetworkClient::STATE_PLAYING);
    ASSERT_FALSE(app.m_Lines.empty());
    EXPECT_EQ(app.m_Lines.back(), Localize("@SYSTEMMSG_ALL_PLAYERS_LOADED"));
    const size_t lines = app.m_Lines.size();
    host.SendToAll(resume);
    Exchange(host, client);
    EXPECT_EQ(app.m_Lines.size(), lines) << "only the first resume";

    SNMUpdate update;
    host.SendToAll(update);
    Exchange(host, client);
    EXPECT_EQ(client.GetState(), StrategyNetworkClient::STATE_PROCESSED);
    SNMAllCombatDone done;
    host.SendToAll(done);
    Exchange(host, client);
    EXPECT_EQ(client.GetState(), StrategyNetworkClient::STATE_NEW_TURN);
    EXPECT_EQ(host.m_AutoSaves, std::vector<std::string>{""}) << "a machine that does not host saves nothing";

    client.Shutdown();
    host.Shutdown();
    strategy.EndGame();
}
