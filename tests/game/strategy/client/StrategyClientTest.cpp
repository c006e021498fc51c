#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/client/StrategyAIContext.h"

#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/ChatEventMessages.h"
#include "game/strategy/model/ModelFakes.h"
#include "game/strategy/model/ModelTestSupport.h"
#include "game/strategy/model/StrategyEvents.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using modeltest::LogCapture;
using modeltest::TestPlayer;

// A stand-in AI that records what its client does to it.
class FakeAI : public StrategyAIContext {
public:
    FakeAI(int32_t number, std::vector<std::string>& log) : m_Number(number), m_Log(log) {}
    void AttachClient(StrategyClient* client) override
    {
        m_Log.push_back((client ? "attach " : "detach ") + std::to_string(m_Number));
    }
    void CreateCustomData(AICustomDataRequest&) override {}
    void UseCustomData(std::unique_ptr<ISerializable>) override {}
    ISerializable* GetCustomData() override { return nullptr; }

    int32_t m_Number;
    std::vector<std::string>& m_Log;
};

// Hands out numbered stand-ins for AIs and records what happens to them.
class FakeAIRunner : public IClientAIRunner {
public:
    FakeAIRunner() { StrategyClient::SetAIRunner(this); }
    ~FakeAIRunner() override { StrategyClient::SetAIRunner(nullptr); }

    StrategyAIContext* CreateAIContext(StrategyClient& client, bool flag) override
    {
        m_Log.push_back("create " + std::to_string(client.GetPlayerId()) + (flag ? " flag" : ""));
        if (m_bFail)
            return nullptr;
        m_AIs.push_back(std::make_unique<FakeAI>(static_cast<int32_t>(m_AIs.size()), m_Log));
        return m_AIs.back().get();
    }
    void ReleaseAIContext(StrategyAIContext* context) override
    {
        m_Log.push_back("release " + std::to_string(static_cast<FakeAI*>(context)->m_Number));
    }

    std::vector<std::unique_ptr<FakeAI>> m_AIs;
    bool m_bFail = false;
    std::vector<std::string> m_Log;
};

// A client with one event handler of its own.
class HandlingClient : public StrategyClient {
public:
    explicit HandlingClient(uint32_t seed) : StrategyClient(seed)
    {
        SetEventHandler(SETurnStart, [this](const StrategyEvent* record) {
            m_Handled.push_back(record);
            return true;
        });
    }
    std::vector<const StrategyEvent*> m_Handled;
};

// Clients made with the same seed draw the same numbers.
TEST(StrategyClient, OwnRandomSourceFollowsTheSeed)
{
    StrategyClient first(1234);
    StrategyClient second(1234);
    StrategyClient other(99);
    EXPECT_EQ(first.GetClientRandom().StateChecksum(), second.GetClientRandom().StateChecksum());
    EXPECT_NE(first.GetClientRandom().StateChecksum(), other.GetClientRandom().StateChecksum());
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(first.GetClientRandom().IntInRange(0, 1000), second.GetClientRandom().IntInRange(0, 1000));
}

// Every message goes to the send callback; without one it is dropped.
TEST(StrategyClient, MessagesGoToTheSendCallback)
{
    StrategyClient client(1);
    SNMRunAI message;
    client.SendMessage(message);

    std::vector<NetMessage*> sent;
    client.SetSendCallback([&sent](NetMessage& m) { sent.push_back(&m); });
    client.SendMessage(message);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], &message);
}

// CreateAI frees the AI the client had before asking for a new one, the
// client attaches itself to each AI and lets go before freeing it, and it
// frees its AI when it goes.
TEST(StrategyClient, CreateAIReplacesTheAIThroughTheRunner)
{
    FakeAIRunner runner;
    {
        StrategyClient client(1);
        client.SetPlayerId(7);
        EXPECT_EQ(client.GetAIContext(), nullptr);
        EXPECT_TRUE(client.CreateAI(true));
        EXPECT_EQ(client.GetAIContext(), runner.m_AIs[0].get());
        EXPECT_TRUE(client.CreateAI(false));
        EXPECT_EQ(client.GetAIContext(), runner.m_AIs[1].get());

        runner.m_bFail = true;
        EXPECT_FALSE(client.CreateAI(false));
        EXPECT_EQ(client.GetAIContext(), nullptr);
        runner.m_bFail = false;
        EXPECT_TRUE(client.CreateAI(false));
    }
    EXPECT_EQ(runner.m_Log,
              (std::vector<std::string>{"create 7 flag", "attach 0", "detach 0", "release 0", "create 7",
                                        "attach 1", "detach 1", "release 1", "create 7", "create 7",
                                        "attach 2", "detach 2", "release 2"}));
}

// No runner is installed until the computer players' AI exists: nothing is
// made, and nothing is logged.
TEST(StrategyClient, CreateAIWithoutARunnerMakesNone)
{
    StrategyClient client(1);
    LogCapture log;
    EXPECT_FALSE(StrategyClient::HasAIRunner());
    EXPECT_FALSE(client.CreateAI(true));
    EXPECT_EQ(client.GetAIContext(), nullptr);
    EXPECT_EQ(log.Err(), "");
    EXPECT_EQ(log.Out(), "");
}

// Players and systems by index, null outside them; the client's own player
// by its network id. The view is the simulation's one store.
TEST(StrategyClient, FindsPlayersAndSystemsOfItsView)
{
    const uint32_t kPlayerIds[3] = {0x10000000u, 0x10000010u, 0x10000020u};
    StrategyClient client(1);
    client.SetPlayerId(kPlayerIds[1]);
    for (int32_t i = 0; i < 3; ++i) {
        ASSERT_NE(client.AddPlayer(kPlayerIds[i]), nullptr);
        ASSERT_NE(client.CreateSystem(0x20000000u + static_cast<uint32_t>(i) * 0x10u), nullptr);
    }
    EXPECT_EQ(client.GetPlayerCount(), 3);
    EXPECT_EQ(client.GetPlayerAt(2), client.GetPlayer(2));
    EXPECT_EQ(client.GetPlayer(2)->GetID(), kPlayerIds[2]);
    EXPECT_EQ(client.GetPlayer(), client.GetPlayer(1));
    EXPECT_EQ(client.GetSystem(1)->m_Index, 1);
    EXPECT_EQ(client.GetSystem(1), client.GetSystemAt(1));
    for (int32_t index : {-1, 3}) {
        EXPECT_EQ(client.GetPlayer(index), nullptr) << index;
        EXPECT_EQ(client.GetSystem(index), nullptr) << index;
    }
    client.SetPlayerId(0x99);
    EXPECT_EQ(client.GetPlayer(), nullptr);

    // The categories follow the client's own player.
    client.SetPlayerId(kPlayerIds[1]);
    client.GetSystem(2)->m_pOwner = client.GetPlayer(1);
    client.RefreshSystemCategories();
    EXPECT_EQ(client.GetSystemCategories().GetCategory(client.GetSystem(2)), 0);
    EXPECT_EQ(client.GetSystemCategories().GetCategory(client.GetSystem(0)), 4);
    EXPECT_NE(client.GetNodeGraph(), nullptr);
    EXPECT_NE(client.GetTradeSectorList(), nullptr);
}

// An event reaches the handler of its id; one without a handler is logged and
// ignored.
TEST(StrategyClient, HandleEventDispatchesById)
{
    HandlingClient client(1);
    StrategyEvent record;
    EXPECT_TRUE(client.HandleEvent(SETurnStart, &record));
    ASSERT_EQ(client.m_Handled.size(), 1u);
    EXPECT_EQ(client.m_Handled[0], &record);

    LogCapture log;
    EXPECT_FALSE(client.HandleEvent(99, &record));
    EXPECT_NE(log.Err().find("StrategyClient: Ignoring unrecognized event 99.\n"), std::string::npos);
    EXPECT_EQ(client.m_Handled.size(), 1u);
}

// Before any turn or encounter the client reports no timers running.
TEST(StrategyClient, StartsWithoutTimersOrScreens)
{
    StrategyClient client(1);
    EXPECT_FALSE(client.HasEndedTurn());
    EXPECT_EQ(client.GetTurnTimeLeft(), 3.4028235e38f);
    EXPECT_EQ(client.GetEncounterTimeLimit(), 3.4028235e38f);
    EXPECT_EQ(client.GetEncounterTimeLeft(), 0.0f);
    EXPECT_EQ(client.GetClientUI(), nullptr);
}

} // namespace
