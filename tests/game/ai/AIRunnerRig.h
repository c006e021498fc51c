#pragma once
// The base of the tests that run the real AI: the shipped definitions, the
// game's script functions and the AI runner installed for every client, with
// the console quiet. Derived fixtures make the server and the clients; the
// tear-down takes them down before the runner.
#include "engine/core/Log.h"
#include "game/ai/AIPlayerContext.h"
#include "game/ai/StrategyAIRunner.h"
#include "game/script/ScriptApi.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/model/ScriptClientStack.h"
#include "game/strategy/model/ShippedDefinitions.h"
#include "game/strategy/server/StrategyServer.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace aitest {

class AIRunnerRig : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(modeltest::ShippedDefinitions(), nullptr);
        ScriptClientStack::Clear();
        InstallGameScriptApi();
        m_Verbosity = GetConsoleVerbosity();
        SetConsoleVerbosity(0);
        m_pRunner = StrategyAIRunner::Create();
        ASSERT_NE(m_pRunner, nullptr);
        StrategyClient::SetAIRunner(m_pRunner);
    }
    void TearDown() override
    {
        m_Clients.clear();
        m_pServer.reset();
        StrategyClient::SetAIRunner(nullptr);
        SafeRelease(m_pRunner);
        ScriptState::SetGameStateSetup(nullptr);
        ScriptClientStack::Clear();
        SetConsoleVerbosity(m_Verbosity);
    }

    // The second player of the Human-and-Varu games is the computer player.
    StrategyClient& Varu() { return *m_Clients[1]; }
    AIPlayerContext* AI() { return static_cast<AIPlayerContext*>(Varu().GetAIContext()); }

    StrategyAIRunner* m_pRunner = nullptr;
    std::unique_ptr<StrategyServer> m_pServer;
    std::vector<std::unique_ptr<StrategyClient>> m_Clients;
    unsigned m_Verbosity = 2;
};

} // namespace aitest
