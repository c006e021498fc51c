#pragma once
// A scenario game as the running game launches it: a strategy server with
// its non-player actor (which makes the scenario object from the key file's
// "script_object"), the shipped data and definitions, the encounter
// framework installed and the script API acting on this server.
#include "TestSupport.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/core/StringTable.h"
#include "game/defs/SpeciesInfo.h"
#include "game/encounters/EncounterFramework.h"
#include "game/script/APIContext.h"
#include "game/strategy/model/GameSetupParams.h"
#include "game/strategy/model/PlayerOrders.h"
#include "game/strategy/model/ShippedDefinitions.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/server/NPCPlayer.h"
#include "game/strategy/server/StrategyServer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace scenariotest {

inline StrategyServer*& RigServer()
{
    static StrategyServer* s_pServer = nullptr;
    return s_pServer;
}

inline StrategyServer* RigServerSource()
{
    return RigServer();
}

class ScenarioGameRig : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(modeltest::ShippedDefinitions(), nullptr);
        // The working folder first: a test may put its own key file there.
        FileSystem::Shutdown();
        FileSystem::Initialise({".", qvtest::DataDir().string()});
        SpeciesInfo::Init();
        StringTable::Load("Locale/English/Strings.csv");
        InstallEncounterFramework();
        APIContext::SetServerSource(RigServerSource);
        m_Verbosity = GetConsoleVerbosity();
        SetConsoleVerbosity(0);
    }
    void TearDown() override
    {
        SetConsoleVerbosity(m_Verbosity);
        APIContext::SetServerSource(nullptr);
        RigServer() = nullptr;
        m_pActor.reset();
        m_pServer.reset();
        FileSystem::Shutdown();
    }

    // A key file of the working folder that takes the shipped one's place.
    static void WriteKeyFile(const char* name, const std::string& text)
    {
        std::filesystem::create_directories("Scenarios");
        std::ofstream(std::string("Scenarios/") + name) << text;
    }

    // A new game of the scenario with players of those species; the set-up's
    // own galaxy settings ask for something else on purpose.
    static GameSetupParams NewGame(const char* scenario, const std::vector<int32_t>& species,
                                   uint32_t seed = 7)
    {
        GameSetupParams launch;
        launch.m_Game.m_Kind = GameSetupVariant::KIND_NEW_GAME;
        launch.m_Seed = seed;
        GameSettings& settings = launch.m_Game.m_Settings;
        settings.m_ScenarioName = scenario;
        settings.m_EncounterRate = 0.0f;
        settings.m_SystemCount = 150;
        settings.m_Setting6 = 2; // a spiral
        settings.m_MaxPlayers = static_cast<int32_t>(species.size());
        settings.m_InitialColonies = 3;
        for (size_t i = 0; i < species.size(); ++i) {
            PlayerSetupRecord setup;
            setup.m_Name = "Player " + std::to_string(i);
            setup.m_Species = species[i];
            launch.m_PlayerSetups.push_back(setup);
        }
        return launch;
    }

    bool Launch(const GameSetupParams& launch)
    {
        m_pServer = std::make_unique<StrategyServer>(launch.m_Seed);
        m_pActor = std::make_unique<NPCPlayer>(m_pServer.get());
        m_pServer->SetNPCScriptObject(m_pActor.get());
        RigServer() = m_pServer.get();
        return m_pServer->InitGame(launch, m_pActor.get());
    }

    // One turn with no orders, its battles unfought.
    void PlayTurn()
    {
        StrategyServer& server = *m_pServer;
        for (int32_t i = 0; i < server.GetPlayerCount(); ++i) {
            PlayerOrders orders;
            orders.m_PlayerId = static_cast<int32_t>(server.GetPlayerAt(i)->GetID());
            server.SetPlayerTurnOrders(orders);
        }
        server.BeginTurn();
        server.ApplyAllTurnOrders();
        server.ProcessTurn(1.0f);
        std::vector<CombatResultRecord> results(server.GetEncounters().size());
        server.ApplyEncounterResults(results);
        server.CheckDefeats();
        server.EndTurnCleanup();
        server.ResumeGame();
    }

    ScriptObject* ScenarioObject() const { return m_pActor ? m_pActor->GetScenarioObject() : nullptr; }

    std::unique_ptr<StrategyServer> m_pServer;
    std::unique_ptr<NPCPlayer> m_pActor;
    qvtest::ScopedTempDir m_Dir;
    unsigned m_Verbosity = 2;
};

// The objective of the player, or null.
inline const ObjectiveRecord* Objective(StrategyPlayer* player, int32_t number)
{
    return player ? player->FindObjective(number) : nullptr;
}

// Every event the player was told under the label, oldest first.
inline std::vector<PlayerEvent> EventsNamed(const StrategyPlayer* player, const char* label)
{
    std::vector<PlayerEvent> found;
    for (const PlayerEventTurn& turn : player->m_Events.m_Turns)
        for (const PlayerEvent& event : turn.m_Events)
            if (event.m_Image == label)
                found.push_back(event);
    return found;
}

} // namespace scenariotest
