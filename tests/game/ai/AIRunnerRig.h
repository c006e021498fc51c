#pragma once
// The base of the tests that run the real AI: the shipped definitions, the
// game's script functions and the AI runner installed for every client, with
// the console quiet. Derived fixtures make the server and the clients; the
// tear-down takes them down before the runner. StartServedGame makes a served
// game whose turns PlayTurn plays as a host's machine does.
#include "engine/core/Log.h"
#include "engine/core/RandomSource.h"
#include "game/ai/AIFleetLogistics.h"
#include "game/ai/AIForce.h"
#include "game/ai/AIPlayerContext.h"
#include "game/ai/AITask.h"
#include "game/ai/StrategyAIRunner.h"
#include "game/defs/GameEnums.h"
#include "game/defs/SpeciesInfo.h"
#include "game/defs/TechTree.h"
#include "game/script/ScriptApi.h"
#include "game/strategy/client/ServedClients.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/CombatParticipantList.h"
#include "game/strategy/model/CombatResultRecord.h"
#include "game/strategy/model/GameSetupParams.h"
#include "game/strategy/model/PlayerOrders.h"
#include "game/strategy/model/ScriptClientStack.h"
#include "game/strategy/model/ShippedDefinitions.h"
#include "game/strategy/model/StrategyEvents.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/TurnEncounter.h"
#include "game/strategy/model/TurnMessages.h"
#include "game/strategy/server/AutoResolveCombat.h"
#include "game/strategy/server/StrategyServer.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace aitest {

// A Human and one other species on forty systems from a fixed seed, each
// with one colony and the given number of starting techs.
inline GameSetupParams HumanAndSpeciesSetup(int32_t species, int32_t initialTechs)
{
    GameSetupParams setup;
    setup.m_Game.m_Kind = GameSetupVariant::KIND_NEW_GAME;
    setup.m_Seed = 6161;
    setup.m_Game.m_Settings.m_SystemCount = 40;
    setup.m_Game.m_Settings.m_InitialColonies = 1;
    setup.m_Game.m_Settings.m_InitialTechs = initialTechs;
    for (int32_t s : {static_cast<int32_t>(SPECIES_HUMAN), species}) {
        PlayerSetupRecord entry;
        entry.m_Name = std::string("Player ") + SpeciesName(s) + std::to_string(setup.m_PlayerSetups.size());
        entry.m_Species = s;
        setup.m_PlayerSetups.push_back(entry);
    }
    return setup;
}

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

    // A server of the setup with a client per player: the orders of each
    // end-turn message go to the server (onOrders sees them first, with the
    // player's index), every event but the turn start goes to its client, and
    // the second player is run by the AI. beforeAI runs once the players are
    // made, before the AI is.
    void StartServedGame(const GameSetupParams& setup,
                         const std::function<void(int32_t, const PlayerOrders&)>& onOrders = {},
                         const std::function<void()>& beforeAI = {})
    {
        m_pServer = std::make_unique<StrategyServer>(3);
        ASSERT_TRUE(m_pServer->InitGame(setup, nullptr));
        for (int32_t p = 0; p < m_pServer->GetPlayerCount(); ++p) {
            auto client = std::make_unique<StrategyClient>(100u + static_cast<uint32_t>(p));
            client->SetLocalPlayerId(m_pServer->GetPlayerAt(p)->GetID());
            client->SetSendCallback([this, p, onOrders](NetMessage& message) {
                // No message types are registered here: tell them apart by class.
                const auto* end = dynamic_cast<const SNMEndTurn*>(&message);
                if (!end || !end->m_pOrders)
                    return;
                if (onOrders)
                    onOrders(p, *end->m_pOrders);
                m_pServer->SetPlayerTurnOrders(*end->m_pOrders);
            });
            m_Clients.push_back(std::move(client));
        }
        m_pServer->SetEventCallback([this](uint32_t playerId, int32_t eventId, const StrategyEvent* record) {
            // The turn start goes to the AI after its Prepare Turn, as the host holds it back.
            if (eventId == SETurnStart)
                return;
            for (auto& client : m_Clients)
                if (client->GetPlayerId() == playerId)
                    client->HandleEvent(eventId, record);
        });
        for (auto& client : m_Clients)
            m_pServer->InitPlayer(client->GetPlayerId(), false);
        if (beforeAI)
            beforeAI();
        m_pServer->SetPlayerAIControl(Varu().GetPlayerId(), true, false);
        ASSERT_TRUE(Varu().CreateAI(false));
        m_pServer->ResumeGame();
    }

    // One whole turn on the server with the clients' orders, battles settled
    // by m_SettleBattle (empty results without it), then the AI's turn and
    // the passive player's. savings, when not negative, is set on the AI's
    // player first. Between the AI's pass and the turn start runs
    // beforeTurnStart, after the passive player's end of turn afterTurnEnd.
    void PlayTurn(int32_t savings = -1, const std::function<void()>& beforeTurnStart = {},
                  const std::function<void()>& afterTurnEnd = {})
    {
        const ValueEventRecord none;
        m_pServer->BeginTurn();
        m_pServer->ApplyAllTurnOrders();
        m_pServer->ProcessTurn(1.0f);
        std::vector<CombatResultRecord> results(m_pServer->GetEncounters().size());
        if (m_SettleBattle)
            for (size_t i = 0; i < results.size(); ++i)
                m_SettleBattle(*m_pServer->GetEncounters()[i], results[i]);
        m_pServer->ApplyEncounterResults(results);
        m_pServer->CheckDefeats();
        m_pServer->EndTurnCleanup();
        for (auto& client : m_Clients)
            m_pServer->SyncPlayer(client->GetPlayerId(), false, false, false);
        m_pServer->ResumeGame();
        if (savings >= 0)
            ServerVaru()->SetSavings(savings);
        AI()->OnClientEvent(SEAITurn, &none);
        if (beforeTurnStart)
            beforeTurnStart();
        Varu().HandleEvent(SETurnStart, &none);
        m_Clients[0]->HandleEvent(SETurnStart, &none);
        m_Clients[0]->EndTurn(true);
        if (afterTurnEnd)
            afterTurnEnd();
    }

    // The host's way with an encounter nobody fights: the automatic
    // resolution, drawing from the rig's own battle source.
    void SettleAutomatically(const TurnEncounter& encounter, CombatResultRecord& result)
    {
        const CombatParticipantList decisions;
        AutoResolverHandle(m_BattleRandom, encounter, decisions, result).Run(m_pServer->GetCurrentTurn());
    }

    // Everything researched on both sides, every section of the species
    // available (as the section survey would make them), money to spend.
    void EquipAI(int32_t savings)
    {
        for (StrategyPlayer* player : {ServerVaru(), AI()->GetOwnPlayer()})
            if (player->GetTechTree())
                player->GetTechTree()->AcquireAll();
        ServerVaru()->SetSavings(savings);
        const SectionDictionary* sections = modeltest::ShippedDefinitions()->GetSectionDictionary();
        auto& available = AI()->EditAvailableSections();
        available.clear();
        for (const auto& section : sections->GetSections())
            if (section->m_Species == AI()->GetOwnPlayer()->m_Species && section->m_Number > 0)
                available.push_back(section.get());
        const char* best[3] = {"DEAntimatter", "CRAntimatter", "DNAntimatter"};
        const char* cheapest[3] = {"DEFission", "CRFission", "DNFission"};
        const int32_t species = AI()->GetOwnPlayer()->m_Species;
        for (int32_t c = 0; c < 3; ++c) {
            AI()->m_BestEngineSections[c] = sections->FindSectionByName(best[c], species);
            AI()->m_CheapestEngineSections[c] = sections->FindSectionByName(cheapest[c], species);
        }
    }

    // The AI's first system in the client's list, and the system nobody owns
    // nearest to a system (the first of equal ones); null when there is none.
    StarSystem* AIHome()
    {
        for (int32_t i = 0; i < Varu().GetSystemCount(); ++i)
            if (Varu().GetStarSystem(i)->GetOwner() == AI()->GetOwnPlayer())
                return Varu().GetStarSystem(i);
        return nullptr;
    }
    StarSystem* NearestFreeSystem(const StarSystem* from)
    {
        StarSystem* found = nullptr;
        double nearest = 0.0;
        for (int32_t i = 0; i < Varu().GetSystemCount(); ++i) {
            StarSystem* system = Varu().GetStarSystem(i);
            const double d = StarMapDistance(system, from);
            if (!system->GetOwner() && (!found || d < nearest)) {
                found = system;
                nearest = d;
            }
        }
        return found;
    }

    // The second player of the served games is the computer player.
    StrategyClient& Varu() { return *m_Clients[1]; }
    StrategyPlayer* ServerVaru() { return m_pServer->GetPlayerAt(1); }
    AIPlayerContext* AI() { return static_cast<AIPlayerContext*>(Varu().GetAIContext()); }

    StrategyAIRunner* m_pRunner = nullptr;
    std::unique_ptr<StrategyServer> m_pServer;
    std::vector<std::unique_ptr<StrategyClient>> m_Clients;
    // How PlayTurn settles each encounter of the turn; unset: an empty result.
    std::function<void(const TurnEncounter&, CombatResultRecord&)> m_SettleBattle;
    RandomSource m_BattleRandom{2718};
    unsigned m_Verbosity = 2;
};

// A served game of a passive Human player and a Varu AI, one colony each.
class HumanAndVaruGame : public AIRunnerRig {
protected:
    void SetUp() override
    {
        AIRunnerRig::SetUp();
        if (HasFatalFailure())
            return;
        StartServedGame(clienttest::HumanAndVaruSetup(1));
    }
};

// A task that asks for its force at every evaluation, staged at its source,
// and keeps what pass 1 found.
class GatherTask : public AITSourceTargetTask {
public:
    GatherTask(uint32_t staging, uint32_t target, AIRequirementList requirements)
        : AITSourceTargetTask(staging, target), m_Requirements(std::move(requirements))
    {
    }
    int32_t GetType() const override { return AITASK_INVADE; }
    void Evaluate(AIPlayerContext& context, int32_t pass) override
    {
        auto* staging = dynamic_cast<StarMapNode*>(context.FindObject(m_Source));
        auto* target = dynamic_cast<StarMapNode*>(context.FindObject(m_Target));
        AIGatherResult result;
        AITaskGatherForce(context, this, 8.0, 0.0, staging, target, m_Requirements, pass, 1, result);
        if (pass == 1)
            m_Last = result;
    }
    bool Execute(AIPlayerContext&) override { return false; }

    AIRequirementList m_Requirements;
    AIGatherResult m_Last;
};

} // namespace aitest
