// The Von Neumann machines' strategy script on a running server: the bank of
// resource units the mothers carry away, the defeats it remembers, the
// missions it hands the battles, the Berserker it sends and what a
// Berserker's battle does to the revenge, its saved state and its status.
#include "TestSupport.h"
#include "game/encounters/scenarios/ScenarioGameRig.h"

#include "engine/net/BitStream.h"
#include "game/encounters/combat/VonNeumannTunables.h"
#include "game/encounters/strategy/VonNeumannScript.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/CombatParticipantList.h"
#include "game/strategy/model/CombatResultRecord.h"
#include "game/strategy/model/EncounterCombatData.h"
#include "game/strategy/model/EncounterKinds.h"
#include "game/strategy/model/EncounterLinks.h"
#include "game/strategy/model/EncounterResult.h"
#include "game/strategy/model/TurnEncounter.h"
#include "game/strategy/server/AutoResolveCombat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

class VonNeumannScriptTest : public scenariotest::ScenarioGameRig {
protected:
    void SetUp() override
    {
        ScenarioGameRig::SetUp();
        m_SavedCost = g_VNeumannBerserkerRUCost;
        m_SavedTurn = g_VNeumannBerserkerMinTurn;
        g_VNeumannBerserkerRUCost = 600;
        g_VNeumannBerserkerMinTurn = 0;
        ASSERT_TRUE(Launch(NewGame("", {0, 1})));
        for (int32_t i = 0; i < m_pServer->GetSystemCount() && (!m_pOwned || !m_pFree); ++i) {
            StarSystem* system = m_pServer->GetStarSystem(i);
            if (system && system->GetOwner() && !m_pOwned)
                m_pOwned = system;
            else if (system && !system->GetOwner() && !m_pFree)
                m_pFree = system;
        }
        ASSERT_NE(m_pOwned, nullptr);
        ASSERT_NE(m_pFree, nullptr);
        m_pNpc = m_pActor->GetPlayer();
        ASSERT_NE(m_pNpc, nullptr);
        m_pScript = std::make_unique<VonNeumannScript>(m_pServer.get());
    }
    void TearDown() override
    {
        g_VNeumannBerserkerRUCost = m_SavedCost;
        g_VNeumannBerserkerMinTurn = m_SavedTurn;
        m_pScript.reset();
        ScenarioGameRig::TearDown();
    }

    // A battle of the kinds at the system with the machines' side in it.
    TurnEncounter Battle(uint32_t kinds, StarSystem* system) const
    {
        TurnEncounter encounter;
        encounter.m_KindMask = kinds;
        encounter.m_pSystem = system;
        TurnEncounter::Participant machines;
        machines.m_pPlayer = m_pNpc;
        encounter.m_Participants.push_back(machines);
        return encounter;
    }
    static CombatResultRecord Result(int32_t kind, int32_t outcome, int32_t rus = 0)
    {
        CombatResultRecord result;
        EncounterResult* record = AddEncounterResult(result, kind);
        record->m_Outcome = outcome;
        record->m_Harvested = rus;
        return result;
    }
    void Report(uint32_t kinds, StarSystem* system, const CombatResultRecord& result)
    {
        TurnEncounter encounter = Battle(kinds, system);
        CombatResultRecord copy = result;
        m_pScript->OnEncounterResult(&encounter, &copy);
    }
    int32_t Assemble()
    {
        EncounterCombatData data(ENCOUNTER_VONNEUMANN);
        TurnEncounter encounter = Battle(1u << ENCOUNTER_VONNEUMANN, m_pOwned);
        EXPECT_TRUE(m_pScript->OnAssembleBattle(&encounter, &data));
        return data.m_Value;
    }

    std::unique_ptr<VonNeumannScript> m_pScript;
    StarSystem* m_pOwned = nullptr;
    StarSystem* m_pFree = nullptr;
    StrategyPlayer* m_pNpc = nullptr;
    int32_t m_SavedCost = 0, m_SavedTurn = 0;
};

constexpr uint32_t kVonNeumann = 1u << ENCOUNTER_VONNEUMANN;
constexpr uint32_t kBerserker = 1u << ENCOUNTER_BERSERKER;

TEST_F(VonNeumannScriptTest, TheBankTakesWhatTheMothersCarryAwayAndADefeatIsRemembered)
{
    Report(kVonNeumann, m_pOwned, Result(ENCOUNTER_VONNEUMANN, ENCOUNTER_OUTCOME_ENTITYVICTORY, 300));
    EXPECT_EQ(m_pScript->GetBank(), 300);
    Report(kVonNeumann, m_pOwned, Result(ENCOUNTER_VONNEUMANN, ENCOUNTER_OUTCOME_UNRESOLVED, -50));
    EXPECT_EQ(m_pScript->GetBank(), 300) << "a negative amount adds nothing";
    // Without the machines' kind nothing is recorded; a random meeting has
    // no participant of theirs: the battle brings them.
    Report(1u << ENCOUNTER_METEOR, m_pOwned,
           Result(ENCOUNTER_VONNEUMANN, ENCOUNTER_OUTCOME_ENTITYVICTORY, 99));
    EXPECT_EQ(m_pScript->GetBank(), 300);
    TurnEncounter random = Battle(kVonNeumann, m_pOwned);
    random.m_Participants.front().m_pPlayer = m_pOwned->GetOwner();
    CombatResultRecord result = Result(ENCOUNTER_VONNEUMANN, ENCOUNTER_OUTCOME_ENTITYVICTORY, 99);
    m_pScript->OnEncounterResult(&random, &result);
    EXPECT_EQ(m_pScript->GetBank(), 399);

    Report(kVonNeumann, m_pOwned, Result(ENCOUNTER_VONNEUMANN, ENCOUNTER_OUTCOME_ENTITYDEFEAT));
    Report(kVonNeumann, m_pOwned, Result(ENCOUNTER_VONNEUMANN, ENCOUNTER_OUTCOME_ENTITYDEFEAT));
    ASSERT_EQ(m_pScript->GetDefeats().size(), 1u);
    EXPECT_EQ(m_pScript->GetDefeats()[0].m_SystemId, static_cast<int32_t>(m_pOwned->GetID()));
    EXPECT_EQ(m_pScript->GetDefeats()[0].m_Times, 2);
    EXPECT_EQ(m_pScript->GetDefeats()[0].m_LastTurn, m_pServer->GetCurrentTurn());
    EXPECT_EQ(m_pScript->GetBank(), 399);
}

TEST_F(VonNeumannScriptTest, MissionsAlternateOnlyOnceThereIsADefeatToAvenge)
{
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(Assemble(), VonNeumannScript::kMissionReproduce) << "no defeat record, battle " << i;
    EXPECT_EQ(m_pScript->GetEncounterCount(), 4);

    auto fresh = std::make_unique<VonNeumannScript>(m_pServer.get());
    fresh.swap(m_pScript);
    Report(kVonNeumann, m_pOwned, Result(ENCOUNTER_VONNEUMANN, ENCOUNTER_OUTCOME_ENTITYDEFEAT));
    EXPECT_EQ(Assemble(), VonNeumannScript::kMissionReproduce) << "count 1";
    EXPECT_EQ(Assemble(), VonNeumannScript::kMissionCollect) << "count 2";
    EXPECT_EQ(Assemble(), VonNeumannScript::kMissionReproduce) << "count 3";
}

TEST_F(VonNeumannScriptTest, ABerserkerBattleEndsOrFeedsTheRevenge)
{
    struct Case {
        const char* what;
        bool owned;
        int32_t outcome;
        size_t defeatsLeft;
        int32_t times;
    } cases[] = {
        {"a win at an owned system ends the revenge there", true, ENCOUNTER_OUTCOME_ENTITYVICTORY, 0, 0},
        {"a loss at an owned system is one more defeat", true, ENCOUNTER_OUTCOME_ENTITYDEFEAT, 1, 2},
        {"nothing decided changes nothing", true, ENCOUNTER_OUTCOME_UNRESOLVED, 1, 1},
        {"a system nobody owns is let go whatever the result", false, ENCOUNTER_OUTCOME_ENTITYDEFEAT, 0, 0},
    };
    for (const Case& c : cases) {
        m_pScript = std::make_unique<VonNeumannScript>(m_pServer.get());
        StarSystem* system = c.owned ? m_pOwned : m_pFree;
        Report(kVonNeumann, system, Result(ENCOUNTER_VONNEUMANN, ENCOUNTER_OUTCOME_ENTITYDEFEAT));
        Report(kVonNeumann, m_pOwned == system ? m_pFree : m_pOwned,
               Result(ENCOUNTER_VONNEUMANN, ENCOUNTER_OUTCOME_ENTITYDEFEAT));
        Report(kBerserker, system, Result(ENCOUNTER_BERSERKER, c.outcome));
        size_t left = 0;
        int32_t times = 0;
        for (const VonNeumannDefeat& defeat : m_pScript->GetDefeats())
            if (defeat.m_SystemId == static_cast<int32_t>(system->GetID())) {
                ++left;
                times = defeat.m_Times;
            }
        EXPECT_EQ(left, c.defeatsLeft) << c.what;
        EXPECT_EQ(times, c.times) << c.what;
        EXPECT_EQ(m_pScript->GetDefeats().size(), c.defeatsLeft + 1) << c.what << ": the other system stays";
    }
}

TEST_F(VonNeumannScriptTest, ABerserkerIsSentWhenTheBankPaysAndTheBankNeverGoesNegative)
{
    m_pScript->SetBank(599);
    m_pScript->SendBerserker();
    EXPECT_EQ(m_pScript->GetBank(), 599) << "no defeat to avenge";
    Report(kVonNeumann, m_pOwned, Result(ENCOUNTER_VONNEUMANN, ENCOUNTER_OUTCOME_ENTITYDEFEAT));
    m_pScript->SendBerserker();
    EXPECT_EQ(m_pScript->GetBank(), 599) << "too few RUs";
    g_VNeumannBerserkerMinTurn = m_pServer->GetCurrentTurn() + 1;
    m_pScript->SetBank(700);
    m_pScript->SendBerserker();
    EXPECT_EQ(m_pScript->GetBank(), 700) << "too early";
    g_VNeumannBerserkerMinTurn = 0;
    const size_t queued = m_pServer->m_PendingScriptedEncounters.size();
    m_pScript->SendBerserker();
    EXPECT_EQ(m_pScript->GetBank(), 100);
    ASSERT_EQ(m_pServer->m_PendingScriptedEncounters.size(), queued + 1);
    EXPECT_EQ(m_pServer->m_PendingScriptedEncounters.back().m_pSystem, m_pOwned);
    EXPECT_EQ(m_pServer->m_PendingScriptedEncounters.back().m_Kind, ENCOUNTER_BERSERKER);
    // A cost of nothing leaves the bank as it is, never below 0.
    g_VNeumannBerserkerRUCost = 0;
    m_pScript->SetBank(0);
    m_pScript->SendBerserker();
    EXPECT_EQ(m_pScript->GetBank(), 0);
}

TEST_F(VonNeumannScriptTest, TheStateTravelsWholeAndABrokenSaveLeavesItAlone)
{
    Report(kVonNeumann, m_pOwned, Result(ENCOUNTER_VONNEUMANN, ENCOUNTER_OUTCOME_ENTITYDEFEAT));
    Report(kVonNeumann, m_pFree, Result(ENCOUNTER_VONNEUMANN, ENCOUNTER_OUTCOME_ENTITYVICTORY, 250));
    Assemble();
    BitStream out;
    m_pScript->Save(out);
    BitStream in(static_cast<const void*>(out.GetData()), static_cast<int32_t>(out.GetSize()));
    VonNeumannScript loaded(m_pServer.get());
    loaded.Load(in);
    ASSERT_EQ(loaded.GetDefeats().size(), 1u);
    EXPECT_EQ(loaded.GetDefeats()[0].m_SystemId, m_pScript->GetDefeats()[0].m_SystemId);
    EXPECT_EQ(loaded.GetDefeats()[0].m_Times, 1);
    EXPECT_EQ(loaded.GetBank(), 250);
    EXPECT_EQ(loaded.GetEncounterCount(), 1);

    BitStream shortened(static_cast<const void*>(out.GetData()), static_cast<int32_t>(out.GetSize()) - 2);
    VonNeumannScript kept(m_pServer.get());
    kept.SetBank(42);
    qvtest::LogCapture quiet(0);
    kept.Load(shortened);
    EXPECT_EQ(kept.GetBank(), 42);
    EXPECT_TRUE(kept.GetDefeats().empty());
}

TEST_F(VonNeumannScriptTest, TheStatusListsTheMissionTheBankAndTheDefeatsInOrder)
{
    Report(kVonNeumann, m_pOwned, Result(ENCOUNTER_VONNEUMANN, ENCOUNTER_OUTCOME_ENTITYDEFEAT));
    Report(kVonNeumann, m_pFree, Result(ENCOUNTER_VONNEUMANN, ENCOUNTER_OUTCOME_ENTITYVICTORY, 120));
    Assemble(); // count 1: the next (count 2) would collect, the status shows the present count's
    std::string text;
    {
        qvtest::LogCapture log(4);
        m_pScript->LogStatus();
        text = log.Text();
    }
    const std::string expected =
        std::string("\n\nVonNeumann status:\n   Seeking Revenge\n   Next Mission: Reproduce\n") +
        "   RUs: 120 of 600\n   Defeated at:\n      " + m_pOwned->GetDisplayName() +
        ", 1 times, last time was turn " + std::to_string(m_pServer->GetCurrentTurn()) + "\n\n\n";
    EXPECT_NE(text.find(expected), std::string::npos) << text;
}

// A battle nobody fights is resolved by the server itself; its result
// reaches the script the same way, with the same effect.
TEST_F(VonNeumannScriptTest, AnAutomaticallyResolvedBattleTeachesTheScriptAlike)
{
    TurnEncounter encounter;
    encounter.m_KindMask = kVonNeumann;
    encounter.InitAtLocation(m_pOwned);
    TurnEncounter::Participant owner;
    owner.m_pPlayer = m_pOwned->GetOwner();
    for (StarFleet* fleet : m_pOwned->m_Fleets)
        if (fleet && fleet->m_pOwner == owner.m_pPlayer)
            owner.AddFleet(fleet);
    ASSERT_FALSE(owner.m_Fleets.empty());
    encounter.m_Participants.push_back(owner);
    CombatParticipantList decisions;
    CombatResultRecord result;
    RandomSource random(11);
    ASSERT_TRUE(AutoResolverHandle(random, encounter, decisions, result).Run(m_pServer->GetCurrentTurn()));
    const EncounterResult* record = FindEncounterResult(result, ENCOUNTER_VONNEUMANN);
    ASSERT_NE(record, nullptr) << "the machines came for the owned planet";
    m_pScript->OnEncounterResult(&encounter, &result);
    if (record->m_Outcome == ENCOUNTER_OUTCOME_ENTITYDEFEAT) {
        EXPECT_EQ(m_pScript->GetDefeats().size(), 1u);
        EXPECT_EQ(m_pScript->GetBank(), 0);
    } else {
        EXPECT_TRUE(m_pScript->GetDefeats().empty());
        EXPECT_EQ(m_pScript->GetBank(), std::max(record->m_Harvested, 0));
    }
}

// A Berserker battle of computer players alone is resolved automatically;
// its result feeds or ends the revenge as a fought one does.
TEST_F(VonNeumannScriptTest, AnAutomaticallyResolvedBerserkerBattleFeedsOrEndsTheRevengeAlike)
{
    Report(kVonNeumann, m_pOwned, Result(ENCOUNTER_VONNEUMANN, ENCOUNTER_OUTCOME_ENTITYDEFEAT));
    TurnEncounter encounter;
    encounter.m_KindMask = kBerserker;
    encounter.InitAtLocation(m_pOwned);
    TurnEncounter::Participant owner;
    owner.m_pPlayer = m_pOwned->GetOwner();
    for (StarFleet* fleet : m_pOwned->m_Fleets)
        if (fleet && fleet->m_pOwner == owner.m_pPlayer)
            owner.AddFleet(fleet);
    ASSERT_FALSE(owner.m_Fleets.empty());
    encounter.m_Participants.push_back(owner);
    CombatParticipantList decisions;
    CombatResultRecord result;
    RandomSource random(17);
    ASSERT_TRUE(AutoResolverHandle(random, encounter, decisions, result).Run(m_pServer->GetCurrentTurn()));
    const EncounterResult* record = FindEncounterResult(result, ENCOUNTER_BERSERKER);
    ASSERT_NE(record, nullptr) << "the Berserker came for the owned planet";
    m_pScript->OnEncounterResult(&encounter, &result);
    const std::vector<VonNeumannDefeat>& defeats = m_pScript->GetDefeats();
    if (record->m_Outcome == ENCOUNTER_OUTCOME_ENTITYVICTORY || !m_pOwned->GetOwner()) {
        EXPECT_TRUE(defeats.empty()) << "the revenge is over there";
    } else {
        ASSERT_EQ(defeats.size(), 1u);
        EXPECT_EQ(defeats[0].m_Times, record->m_Outcome == ENCOUNTER_OUTCOME_ENTITYDEFEAT ? 2 : 1);
    }
}

} // namespace
