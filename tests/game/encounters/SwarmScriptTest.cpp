// The swarm's strategy scripts in a new game as the running game launches
// it: hives that hide in owned systems until a fleet reveals them, the fall
// back to a larva and its growing up, the battle's combat data and the saved
// records; the queens that hives send, their limits, their flight and what
// happens when they arrive or are lost.
#include "game/encounters/strategy/SwarmScript.h"
#include "TestSupport.h"
#include "engine/core/RandomSource.h"
#include "engine/core/TextFileStream.h"
#include "game/combat/session/CombatLaunchParams.h"
#include "game/combat/session/CombatLoadScreenInfo.h"
#include "game/encounters/strategy/SwarmQueenScript.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/CombatParticipantList.h"
#include "game/strategy/model/CombatResultRecord.h"
#include "game/strategy/model/EncounterCombatData.h"
#include "game/strategy/model/EncounterKinds.h"
#include "game/strategy/model/EncounterLinks.h"
#include "game/strategy/model/EncounterResult.h"
#include "game/strategy/model/ModelIdFields.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/TurnEncounter.h"
#include "game/strategy/server/CombatLaunch.h"
#include "game/strategy/server/EncounterLaunchParams.h"
#include "scenarios/ScenarioGameRig.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The swarm tunables a test changes, put back as the data gave them.
struct SwarmTunablesScope {
    int32_t m_LarvaMin = g_SwarmLarvaMinTurnsToMature;
    int32_t m_LarvaMax = g_SwarmLarvaMaxTurnsToMature;
    int32_t m_CycleMin = g_SwarmQueenMinTurnQueenCycle;
    int32_t m_CycleMax = g_SwarmQueenMaxTurnQueenCycle;
    int32_t m_Failed = g_SwarmQueenFailedDelay;
    int32_t m_MinTurn = g_SwarmQueenMinTurn;
    int32_t m_MaxQueens = g_SwarmQueenMaxQueens;
    int32_t m_PerSystems = g_SwarmQueenMaxQueensPerSystems;
    int32_t m_Memory = g_SwarmQueenSystemMemory;
    int32_t m_HiveAge = g_SwarmQueenMinHiveAge;
    ~SwarmTunablesScope()
    {
        g_SwarmLarvaMinTurnsToMature = m_LarvaMin;
        g_SwarmLarvaMaxTurnsToMature = m_LarvaMax;
        g_SwarmQueenMinTurnQueenCycle = m_CycleMin;
        g_SwarmQueenMaxTurnQueenCycle = m_CycleMax;
        g_SwarmQueenFailedDelay = m_Failed;
        g_SwarmQueenMinTurn = m_MinTurn;
        g_SwarmQueenMaxQueens = m_MaxQueens;
        g_SwarmQueenMaxQueensPerSystems = m_PerSystems;
        g_SwarmQueenSystemMemory = m_Memory;
        g_SwarmQueenMinHiveAge = m_HiveAge;
    }
};

class SwarmScriptTest : public scenariotest::ScenarioGameRig {
protected:
    void SetUp() override
    {
        ScenarioGameRig::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(Launch(NewGame("", {0, 1})));
        m_pNPC = m_pServer->GetNPCPlayer();
        m_pSwarm = dynamic_cast<SwarmScript*>(m_pActor->FindScriptObject(ENCOUNTER_SWARM));
        m_pQueens = dynamic_cast<SwarmQueenScript*>(m_pActor->FindScriptObject(ENCOUNTER_SWARMQUEEN));
        ASSERT_TRUE(m_pNPC && m_pSwarm && m_pQueens) << "a new game runs both swarm scripts";
    }

    // An unowned system with no fleet and no kind, counted from the end.
    StarSystem* EmptySystem(int32_t skip = 0) const
    {
        for (int32_t i = m_pServer->GetSystemCount() - 1; i >= 0; --i) {
            StarSystem* system = m_pServer->GetStarSystem(i);
            if (system && !system->m_pOwner && system->m_Fleets.empty() && system->m_EasterEggID == -1 &&
                skip-- == 0)
                return system;
        }
        return nullptr;
    }
    StarSystem* OwnedSystem() const
    {
        for (int32_t i = 0; i < m_pServer->GetSystemCount(); ++i)
            if (StarSystem* system = m_pServer->GetStarSystem(i); system && system->m_pOwner)
                return system;
        return nullptr;
    }
    StarFleet* Guard(const StarSystem& system) const
    {
        StarFleet* guard = nullptr;
        for (StarFleet* fleet : system.m_Fleets)
            if (fleet && fleet->GetEncounterId() == ENCOUNTER_SWARM)
                guard = fleet;
        return guard;
    }
    // A fleet of player 1 standing in the system.
    StarFleet* Visitor(StarSystem& system)
    {
        StarFleet* fleet = m_pServer->CreateFleet(m_pServer->NextObjectID(), m_pServer->GetPlayerAt(1),
                                                  system.m_Position, "Visitor");
        system.AddFleet(fleet);
        return fleet;
    }
    void Raise(int32_t code, void* first = nullptr, void* second = nullptr)
    {
        ScriptEventArgs args;
        args.m_pFirst = first;
        args.m_pSecond = second;
        m_pActor->Dispatch(code, args);
    }
    // A battle at the system whose swarm result leaves the stage given.
    void Battle(StarSystem& system, int32_t stage, int32_t outcome, TurnEncounter& outEncounter,
                CombatResultRecord& outResult, float health = 0.0f)
    {
        outEncounter.InitAtLocation(&system);
        outEncounter.m_KindMask = 1u << ENCOUNTER_SWARM;
        outEncounter.m_Participants.resize(1);
        outEncounter.m_Participants[0].m_pPlayer = m_pServer->GetPlayerAt(0);
        EncounterResult* record = AddEncounterResult(outResult, ENCOUNTER_SWARM);
        record->m_Outcome = outcome;
        record->m_NotAHive = stage;
        for (int32_t i = 0; i < 3; ++i)
            record->m_Health.Set(i, health * static_cast<float>(i + 1));
    }
    std::string Save(ScriptObject& script)
    {
        const std::string path = (m_Dir.Path() / "Script.txt").string();
        TextFileStream out;
        EXPECT_TRUE(out.OpenWrite(path.c_str()));
        script.Save(out);
        EXPECT_TRUE(out.Close());
        return qvtest::ReadFile(path);
    }
    bool Load(ScriptObject& script, const std::string& text)
    {
        TextFileStream in;
        if (!in.OpenReadBuffer(text.data(), text.size()))
            return false;
        SetStrategyIDMap(m_pServer->GetNetworkIDMap());
        script.Load(in);
        SetStrategyIDMap(nullptr);
        return !in.HasFailed();
    }

    StrategyPlayer* m_pNPC = nullptr;
    SwarmScript* m_pSwarm = nullptr;
    SwarmQueenScript* m_pQueens = nullptr;
    SwarmTunablesScope m_Tunables;
};

} // namespace

// The galaxy's set-up gives the swarm its hive and larva designs and the
// queens theirs; an infested system gets one hive ship in a "Swarm Brood"
// fleet, and only an owned system's hive may hide.
TEST_F(SwarmScriptTest, InfestingASystemPutsAHiveThereThatHidesOnlyWhereSomeoneOwns)
{
    ASSERT_TRUE(m_pSwarm->GetHiveDesign() && m_pSwarm->GetLarvaDesign() && m_pQueens->GetQueenDesign());
    EXPECT_EQ(m_pSwarm->GetHiveDesign()->m_pOwner, m_pNPC);
    StarSystem* wild = EmptySystem();
    StarSystem* owned = OwnedSystem();
    ASSERT_TRUE(wild && owned);
    m_pServer->SetCurrentTurn(12);
    ASSERT_TRUE(m_pSwarm->InfestSystem(wild));
    ASSERT_TRUE(m_pSwarm->InfestSystem(owned));
    EXPECT_FALSE(m_pSwarm->InfestSystem(wild)) << "one hive a system";
    EXPECT_EQ(wild->m_EasterEggID, ENCOUNTER_SWARM);
    StarFleet* hive = Guard(*wild);
    ASSERT_NE(hive, nullptr);
    EXPECT_EQ(hive->m_pOwner, m_pNPC);
    EXPECT_EQ(hive->m_Name, "Swarm Brood");
    ASSERT_EQ(hive->GetShipCount(), 1);
    EXPECT_EQ(hive->GetShip(0)->m_pDesign, m_pSwarm->GetHiveDesign());
    EXPECT_EQ(hive->GetShip(0)->m_EncounterId, ENCOUNTER_SWARM);
    const SwarmInfestation* infestation = m_pSwarm->FindInfestation(static_cast<int32_t>(wild->GetID()));
    ASSERT_NE(infestation, nullptr);
    EXPECT_EQ(infestation->m_StartTurn, 12);
    EXPECT_EQ(infestation->m_MatureTurn, SwarmInfestation::kNeverMatures);
    EXPECT_EQ(m_pSwarm->InfestationStage(wild), 0);
    EXPECT_FALSE(m_pSwarm->IsHidden(wild));
    EXPECT_TRUE(m_pSwarm->IsHidden(owned));
    EXPECT_FALSE(m_pSwarm->IsHidden(EmptySystem())) << "no infestation";
    // The game's swarm question is answered by the script.
    EXPECT_TRUE(SwarmHasActivePresence(owned));
    EXPECT_FALSE(SwarmHasActivePresence(wild));

    // The guard going takes the infestation with it.
    m_pServer->DeleteFleet(hive, true, 1);
    EXPECT_EQ(m_pSwarm->InfestationStage(wild), -1);
    EXPECT_EQ(wild->m_EasterEggID, -1);
}

// Revealed on turn R, a hive cannot be revealed on R + 1 whatever fleets come
// and go; from R + 2 each arrival or departure reveals it with chance 0.5
// until it is revealed that turn, and then every fleet there is stopped
// without a new roll. A system that loses its owner can hide no more.
TEST_F(SwarmScriptTest, AHiveRevealedOnOneTurnHidesTheNextAndMayBeFoundAgainAfter)
{
    StarSystem* owned = OwnedSystem();
    ASSERT_NE(owned, nullptr);
    m_pServer->SetCurrentTurn(5);
    ASSERT_TRUE(m_pSwarm->InfestSystem(owned));
    auto revealWithin = [&](int32_t tries, int32_t& outRolls) {
        outRolls = 0;
        for (int32_t i = 0; i < tries; ++i) {
            StarFleet* fleet = Visitor(*owned);
            ++outRolls;
            Raise(i % 2 == 0 ? ScriptObject::CODE_FLEET_ARRIVES : ScriptObject::CODE_FLEET_LEAVES, owned,
                  fleet);
            if (!m_pSwarm->IsHidden(owned)) {
                EXPECT_TRUE(fleet->HasFlags(SwarmScript::kRevealedFleetFlag));
                return true;
            }
            EXPECT_FALSE(fleet->HasFlags(SwarmScript::kRevealedFleetFlag));
        }
        return false;
    };
    int32_t rolls = 0;
    Raise(ScriptObject::CODE_TURN_BEGINS);
    ASSERT_TRUE(revealWithin(64, rolls)) << "turn R";
    const uint32_t before = m_pServer->GetRandom().StateChecksum();
    StarFleet* late = Visitor(*owned);
    Raise(ScriptObject::CODE_FLEET_ARRIVES, owned, late);
    EXPECT_TRUE(late->HasFlags(SwarmScript::kRevealedFleetFlag));
    EXPECT_EQ(m_pServer->GetRandom().StateChecksum(), before) << "no new roll once revealed";
    Raise(ScriptObject::CODE_TURN_PROCESSED);
    EXPECT_EQ(m_pSwarm->FindInfestation(static_cast<int32_t>(owned->GetID()))->m_RevealTurn, 5);

    m_pServer->SetCurrentTurn(6);
    Raise(ScriptObject::CODE_TURN_BEGINS);
    EXPECT_TRUE(m_pSwarm->IsHidden(owned)) << "a new turn hides it again";
    EXPECT_FALSE(revealWithin(64, rolls)) << "turn R + 1";

    m_pServer->SetCurrentTurn(7);
    Raise(ScriptObject::CODE_TURN_BEGINS);
    int32_t total = 0;
    for (int32_t round = 0; round < 40; ++round) {
        Raise(ScriptObject::CODE_TURN_BEGINS);
        ASSERT_TRUE(revealWithin(64, rolls)) << "turn R + 2";
        total += rolls;
    }
    // Forty geometric counts of chance 0.5 average 2.
    EXPECT_GT(total, 40 + 10);
    EXPECT_LT(total, 40 * 4);

    // Nobody owns it any more: it cannot hide, and a fleet passing finds it.
    owned->m_pOwner = nullptr;
    Raise(ScriptObject::CODE_TURN_PROCESSED);
    EXPECT_FALSE(m_pSwarm->FindInfestation(static_cast<int32_t>(owned->GetID()))->m_bCanHide);
    EXPECT_FALSE(m_pSwarm->IsHidden(owned));
}

// A hive battle the larva escaped from: the hive ship the battle destroyed
// stays for the swarm, which swaps it for a larva that keeps the health it
// escaped with and matures after four to eight turns; at that turn's end the
// fleet holds a hive again. A battle without a change leaves the ships be,
// and a resolved larva battle clears the system.
TEST_F(SwarmScriptTest, AHiveFallsBackToItsLarvaWhichGrowsIntoAHiveAgain)
{
    StarSystem* system = EmptySystem();
    ASSERT_NE(system, nullptr);
    m_pServer->SetCurrentTurn(20);
    ASSERT_TRUE(m_pSwarm->InfestSystem(system));
    StarFleet* guard = Guard(*system);
    StarShip* hiveShip = guard->GetShip(0);

    TurnEncounter held;
    CombatResultRecord unchanged;
    Battle(*system, 0, ENCOUNTER_OUTCOME_UNRESOLVED, held, unchanged);
    Raise(ScriptObject::CODE_ENCOUNTER_RESULT, &held, &unchanged);
    EXPECT_EQ(guard->GetShip(0), hiveShip) << "the hive held";

    TurnEncounter encounter;
    CombatResultRecord result;
    Battle(*system, 1, ENCOUNTER_OUTCOME_UNRESOLVED, encounter, result, 100.0f);
    EXPECT_TRUE(m_pSwarm->HiveBecameLarva(hiveShip, &encounter, &result))
        << "the battle's losses leave the hive ship to the swarm";
    CombatResultRecord destroyed;
    Battle(*system, -1, ENCOUNTER_OUTCOME_ENTITYDEFEAT, encounter, destroyed);
    EXPECT_FALSE(m_pSwarm->HiveBecameLarva(hiveShip, &encounter, &destroyed));
    Raise(ScriptObject::CODE_ENCOUNTER_RESULT, &encounter, &result);

    ASSERT_EQ(Guard(*system), guard);
    ASSERT_EQ(guard->GetShipCount(), 1);
    const StarShip* larva = guard->GetShip(0);
    EXPECT_EQ(larva->m_pDesign, m_pSwarm->GetLarvaDesign());
    EXPECT_EQ(larva->m_EncounterId, ENCOUNTER_SWARM);
    EXPECT_FLOAT_EQ(larva->m_Health.Get(2), 300.0f);
    EXPECT_FLOAT_EQ(larva->m_Health.GetTotal(), 600.0f);
    EXPECT_TRUE(m_pSwarm->IsLarvaSystem(static_cast<int32_t>(system->GetID())));
    const int32_t mature = m_pSwarm->FindInfestation(static_cast<int32_t>(system->GetID()))->m_MatureTurn;
    EXPECT_GE(mature, 20 + g_SwarmLarvaMinTurnsToMature);
    EXPECT_LE(mature, 20 + g_SwarmLarvaMaxTurnsToMature);

    // Its battles now field the larva.
    EncounterCombatData data(ENCOUNTER_SWARM);
    data.m_Value = -1;
    ScriptEventArgs args;
    args.m_pFirst = &encounter;
    args.m_pSecond = &data;
    args.m_Third = ENCOUNTER_SWARM;
    m_pSwarm->Dispatch(ScriptObject::CODE_ASSEMBLE_BATTLE, args);
    EXPECT_EQ(args.m_Byte, 1);
    EXPECT_EQ(data.m_Value, 1);
    // ... and load with the queen-larva background.
    CombatLauncher launcher(m_pServer.get(), nullptr);
    EncounterLaunchParams params;
    BuildEncounterLaunchParams(launcher, EncounterLaunchSource::FromStrategyEncounter(encounter),
                               CombatParticipantList(), params);
    EXPECT_EQ(params.m_Planet.m_EncounterVariant, 1);
    // The variant travels with the planet (an owned system's battle has one).
    params.m_bHasPlanet = true;
    params.m_bNoPlanet = false;
    CombatLaunchParams launch;
    CombatLaunchParams::FromEncounterLaunch(params, launch);
    EXPECT_EQ(launch.m_PlanetValue2, CombatLoadScreenInfo::kLarvaVariant);

    m_pServer->SetCurrentTurn(mature - 1);
    Raise(ScriptObject::CODE_TURN_ENDS);
    EXPECT_EQ(guard->GetShip(0)->m_pDesign, m_pSwarm->GetLarvaDesign()) << "not yet";
    m_pServer->SetCurrentTurn(mature);
    Raise(ScriptObject::CODE_TURN_ENDS);
    ASSERT_EQ(guard->GetShipCount(), 1);
    EXPECT_EQ(guard->GetShip(0)->m_pDesign, m_pSwarm->GetHiveDesign());
    EXPECT_EQ(m_pSwarm->InfestationStage(system), 0);
    EXPECT_EQ(m_pSwarm->FindInfestation(static_cast<int32_t>(system->GetID()))->m_MatureTurn,
              SwarmInfestation::kNeverMatures);

    // Beaten for good: guards and kind go.
    TurnEncounter last;
    CombatResultRecord beaten;
    Battle(*system, -1, ENCOUNTER_OUTCOME_ENTITYDEFEAT, last, beaten);
    Raise(ScriptObject::CODE_ENCOUNTER_RESULT, &last, &beaten);
    EXPECT_EQ(system->m_EasterEggID, -1);
    EXPECT_EQ(Guard(*system), nullptr);
    EXPECT_EQ(m_pSwarm->InfestationStage(system), -1);
}

// The server applying a hive battle's result: the hive ship the battle
// destroyed is not removed when its larva escaped, so the swarm swaps it and
// the guard fleet stands on with the larva; without the escape the fleet and
// the system's kind go.
TEST_F(SwarmScriptTest, TheServerLeavesAnEscapedHiveToTheSwarmAsItAppliesTheBattle)
{
    const struct {
        const char* m_Name;
        int32_t m_Stage;
        int32_t m_Outcome;
        bool m_Stays;
    } cases[] = {
        {"the larva escaped", 1, ENCOUNTER_OUTCOME_UNRESOLVED, true},
        {"nothing escaped", -1, ENCOUNTER_OUTCOME_ENTITYDEFEAT, false},
    };
    int32_t skip = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_Name);
        StarSystem* system = EmptySystem(skip++);
        ASSERT_NE(system, nullptr);
        m_pServer->SetCurrentTurn(30);
        ASSERT_TRUE(m_pSwarm->InfestSystem(system));
        StarFleet* guard = Guard(*system);
        StarFleet* attackers = Visitor(*system);
        StarShip* attacker = m_pServer->CreateShip(m_pServer->NextObjectID(), m_pServer->GetPlayerAt(1),
                                                   m_pServer->GetPlayerAt(1)->m_Designs.front());
        attackers->AddShip(std::unique_ptr<StarShip>(attacker));
        auto encounter = std::make_unique<TurnEncounter>();
        encounter->InitAtLocation(system);
        encounter->m_KindMask = 1u << ENCOUNTER_SWARM;
        encounter->m_Participants.resize(2);
        encounter->m_Participants[0].m_pPlayer = m_pServer->GetPlayerAt(1);
        encounter->m_Participants[0].AddFleet(attackers);
        encounter->m_Participants[1].m_pPlayer = m_pNPC;
        encounter->m_Participants[1].AddFleet(guard);
        m_pServer->m_Encounters.clear();
        m_pServer->m_Encounters.push_back(std::move(encounter));
        std::vector<CombatResultRecord> results(1);
        results[0].m_ParticipantStats.resize(2);
        results[0].m_IdList1 = {static_cast<int32_t>(guard->GetShip(0)->GetID())};
        EncounterResult* record = AddEncounterResult(results[0], ENCOUNTER_SWARM);
        record->m_Outcome = c.m_Outcome;
        record->m_NotAHive = c.m_Stage;
        record->m_Health.Set(0, 40.0f);
        m_pServer->ApplyEncounterResults(results);
        m_pServer->m_Encounters.clear();
        if (!c.m_Stays) {
            EXPECT_EQ(Guard(*system), nullptr);
            EXPECT_EQ(system->m_EasterEggID, -1);
            EXPECT_EQ(m_pSwarm->InfestationStage(system), -1);
            continue;
        }
        ASSERT_EQ(Guard(*system), guard);
        ASSERT_EQ(guard->GetShipCount(), 1);
        EXPECT_EQ(guard->GetShip(0)->m_pDesign, m_pSwarm->GetLarvaDesign());
        EXPECT_FLOAT_EQ(guard->GetShip(0)->m_Health.Get(0), 40.0f);
        EXPECT_EQ(m_pSwarm->InfestationStage(system), 1);
        EXPECT_EQ(system->m_EasterEggID, ENCOUNTER_SWARM);
    }
}

// A battle at a system without an infestation keeps the combat data's
// starting -1 (the battle fields no swarm); a system whose kind went is
// pruned after the turn's results.
TEST_F(SwarmScriptTest, OnlyAnInfestedSystemsBattleTakesTheStage)
{
    StarSystem* system = EmptySystem();
    ASSERT_NE(system, nullptr);
    TurnEncounter encounter;
    encounter.InitAtLocation(system);
    EncounterCombatData data(ENCOUNTER_SWARM);
    data.m_Value = -1;
    ScriptEventArgs args;
    args.m_pFirst = &encounter;
    args.m_pSecond = &data;
    m_pSwarm->Dispatch(ScriptObject::CODE_ASSEMBLE_BATTLE, args);
    EXPECT_EQ(args.m_Byte, 0);
    EXPECT_EQ(data.m_Value, -1);

    ASSERT_TRUE(m_pSwarm->InfestSystem(system));
    system->m_EasterEggID = ENCOUNTER_DERELICT;
    Raise(ScriptObject::CODE_ENCOUNTER_RESULTS_DONE);
    EXPECT_EQ(m_pSwarm->FindInfestation(static_cast<int32_t>(system->GetID())), nullptr);
}

// The swarm's record reads back whole; older records' extra keys (a design
// list, two flags per infestation) are passed over, a record that ends
// before its infestations keeps none, and a system infested twice is refused.
TEST_F(SwarmScriptTest, TheSwarmsRecordReadsBackAndTakesOlderRecords)
{
    StarSystem* first = EmptySystem(0);
    StarSystem* owned = OwnedSystem();
    ASSERT_TRUE(first && owned);
    m_pServer->SetCurrentTurn(9);
    ASSERT_TRUE(m_pSwarm->InfestSystem(first));
    ASSERT_TRUE(m_pSwarm->InfestSystem(owned));
    m_pSwarm->GetInfestations()[1].m_RevealTurn = 7;
    const std::string text = Save(*m_pSwarm);

    SwarmScript loaded;
    ASSERT_TRUE(Load(loaded, text));
    ASSERT_EQ(loaded.GetInfestations().size(), 2u);
    EXPECT_EQ(loaded.GetAssignments().size(), 2u);
    EXPECT_EQ(loaded.GetHiveDesign(), m_pSwarm->GetHiveDesign());
    EXPECT_EQ(loaded.GetLarvaDesign(), m_pSwarm->GetLarvaDesign());
    EXPECT_EQ(loaded.GetInfestations()[1].m_RevealTurn, 7);
    EXPECT_TRUE(loaded.GetInfestations()[1].m_bCanHide);
    EXPECT_EQ(Save(loaded), text);

    // An older record: designs listed first, two flags more per infestation.
    std::string older = text;
    const size_t at = older.find("canh");
    ASSERT_NE(at, std::string::npos);
    const size_t lineEnd = older.find('\n', at);
    older.insert(lineEnd + 1, "ishid 1\nrollh 0\n");
    older.insert(older.find("NAsg"), "NDsn 2\nDsnID 5\nDsnID 6\n");
    SwarmScript legacy;
    ASSERT_TRUE(Load(legacy, older)) << older;
    EXPECT_EQ(legacy.GetInfestations().size(), 2u);

    const std::string assignmentsOnly = text.substr(0, text.find("infest\n"));
    SwarmScript bare;
    ASSERT_TRUE(Load(bare, assignmentsOnly)) << assignmentsOnly;
    EXPECT_TRUE(bare.GetInfestations().empty());
    EXPECT_EQ(bare.GetAssignments().size(), 2u);

    // A game saved before the swarm kept a record.
    SwarmScript empty;
    EXPECT_TRUE(Load(empty, text.substr(0, text.find("NAsg"))));
    EXPECT_TRUE(empty.GetInfestations().empty());

    m_pSwarm->GetInfestations()[1].m_SystemId = m_pSwarm->GetInfestations()[0].m_SystemId;
    SwarmScript twice;
    EXPECT_FALSE(Load(twice, Save(*m_pSwarm)));
    EXPECT_TRUE(twice.GetInfestations().empty()) << "a broken record changes nothing";
}

namespace {

// The queens in a galaxy of 25 systems, every tunable that holds them back
// set aside unless a test sets it.
class SwarmQueenScriptTest : public SwarmScriptTest {
protected:
    void SetUp() override
    {
        scenariotest::ScenarioGameRig::SetUp();
        if (HasFatalFailure())
            return;
        GameSetupParams launch = NewGame("", {0, 1});
        launch.m_Game.m_Settings.m_SystemCount = 25;
        ASSERT_TRUE(Launch(launch));
        m_pNPC = m_pServer->GetNPCPlayer();
        m_pSwarm = dynamic_cast<SwarmScript*>(m_pActor->FindScriptObject(ENCOUNTER_SWARM));
        m_pQueens = dynamic_cast<SwarmQueenScript*>(m_pActor->FindScriptObject(ENCOUNTER_SWARMQUEEN));
        ASSERT_TRUE(m_pNPC && m_pSwarm && m_pQueens);
        g_SwarmQueenMinTurn = 0;
        g_SwarmQueenMinHiveAge = 0;
        g_SwarmQueenMinTurnQueenCycle = 0;
        g_SwarmQueenMaxTurnQueenCycle = 0;
        g_SwarmQueenMaxQueens = 0;
        g_SwarmQueenMaxQueensPerSystems = 0;
        g_SwarmQueenFailedDelay = 0;
        g_SwarmQueenSystemMemory = 3;
        m_pServer->SetCurrentTurn(10);
    }

    // Hives in that many empty systems, then that many more empty systems
    // that a swarm can take.
    void Prepare(int32_t hives, int32_t destinations)
    {
        for (int32_t i = 0; i < hives; ++i) {
            StarSystem* system = EmptySystem();
            ASSERT_NE(system, nullptr);
            ASSERT_TRUE(m_pSwarm->InfestSystem(system));
            m_Hives.push_back(system);
        }
        for (int32_t i = 0; i < destinations; ++i) {
            StarSystem* system = EmptySystem(i);
            ASSERT_NE(system, nullptr);
            system->m_EncounterFlags |= SwarmQueenScript::kSwarmableFlag;
            m_Destinations.push_back(system);
        }
    }
    SwarmHiveRecord* HiveRecord(const StarSystem* system)
    {
        for (SwarmHiveRecord& hive : m_pQueens->GetHives())
            if (hive.m_HiveId == static_cast<int32_t>(system->GetID()))
                return &hive;
        return nullptr;
    }
    StarFleet* QueenFleet(const SwarmQueenRecord& record) const
    {
        return m_pServer->LookupObject<StarFleet>(static_cast<uint32_t>(record.m_QueenId));
    }

    std::vector<StarSystem*> m_Hives;
    std::vector<StarSystem*> m_Destinations;
};

} // namespace

// With no cap of its own and one queen per ten systems, 25 systems let three
// queens fly however many hives are ready; each leaves her hive's system as
// a "Queen's Flight" of the non-player side, for a different system.
TEST_F(SwarmQueenScriptTest, OneQueenPerTenSystemsFliesAtMostRoundedUp)
{
    ASSERT_EQ(m_pServer->GetSystemCount(), 25);
    g_SwarmQueenMaxQueensPerSystems = 10;
    EXPECT_EQ(m_pQueens->MaxQueens(), 3);
    g_SwarmQueenMaxQueens = 2;
    EXPECT_EQ(m_pQueens->MaxQueens(), 2) << "the smaller limit";
    g_SwarmQueenMaxQueens = 0;
    Prepare(5, 6);
    Raise(ScriptObject::CODE_TURN_BEGINS);
    ASSERT_EQ(m_pQueens->GetHives().size(), 5u);
    ASSERT_EQ(m_pQueens->GetQueens().size(), 3u);
    std::vector<int32_t> destinations;
    for (const SwarmQueenRecord& record : m_pQueens->GetQueens()) {
        StarFleet* queen = QueenFleet(record);
        ASSERT_NE(queen, nullptr);
        EXPECT_EQ(queen->m_pOwner, m_pNPC);
        EXPECT_EQ(queen->m_Name, "Queen's Flight");
        EXPECT_EQ(queen->GetEncounterId(), ENCOUNTER_SWARMQUEEN);
        ASSERT_EQ(queen->GetShipCount(), 1);
        EXPECT_EQ(queen->GetShip(0)->m_pDesign, m_pQueens->GetQueenDesign());
        EXPECT_EQ(queen->GetShip(0)->m_EncounterId, ENCOUNTER_SWARMQUEEN);
        EXPECT_EQ(std::count(destinations.begin(), destinations.end(), record.m_DestinationId), 0);
        destinations.push_back(record.m_DestinationId);
    }
    EXPECT_EQ(m_pQueens->GetSystemMemory().size(), 3u);
    Raise(ScriptObject::CODE_TURN_BEGINS);
    EXPECT_EQ(m_pQueens->GetQueens().size(), 3u) << "no fourth";
}

// A hive whose system a player took sends no queen, and its next queen turn
// slips one turn per turn; too young a hive waits the same way.
TEST_F(SwarmQueenScriptTest, AHiveInAnOwnedSystemSlipsATurnPerTurn)
{
    Prepare(1, 1);
    Raise(ScriptObject::CODE_TURN_BEGINS);
    ASSERT_EQ(m_pQueens->GetQueens().size(), 1u);
    m_pServer->DeleteFleet(QueenFleet(m_pQueens->GetQueens()[0]), true, 1);
    m_Hives[0]->m_pOwner = m_pServer->GetPlayerAt(0);
    const int32_t next = HiveRecord(m_Hives[0])->m_NextQueen;
    for (int32_t turn = 1; turn <= 3; ++turn) {
        m_pServer->SetCurrentTurn(10 + turn);
        Raise(ScriptObject::CODE_TURN_BEGINS);
        EXPECT_EQ(HiveRecord(m_Hives[0])->m_NextQueen, next + turn);
        EXPECT_TRUE(m_pQueens->GetQueens().empty());
    }
}

// Without a free system the launch finds nothing: no queen, and each such
// turn the oldest remembered destination is forgotten, so it may be chosen
// again.
TEST_F(SwarmQueenScriptTest, WithNoFreeSystemEachTryForgetsOneDestination)
{
    Prepare(1, 0);
    m_pQueens->GetSystemMemory() = {101, 102, 103};
    for (size_t left = 2;; --left) {
        Raise(ScriptObject::CODE_TURN_BEGINS);
        EXPECT_TRUE(m_pQueens->GetQueens().empty());
        EXPECT_EQ(m_pQueens->GetSystemMemory().size(), left);
        if (left == 0)
            break;
    }
    EXPECT_EQ(HiveRecord(m_Hives[0])->m_NextQueen, 10) << "a failed try keeps the hive's turn";
}

// A queen destroyed on the way delays her hive by the failed delay; one that
// arrives infests her destination, is gone, and her hive's turn comes round
// without the delay.
TEST_F(SwarmQueenScriptTest, ALostQueenDelaysHerHiveAndAnArrivedOneInfests)
{
    g_SwarmQueenFailedDelay = 7;
    g_SwarmQueenMinTurnQueenCycle = 3;
    g_SwarmQueenMaxTurnQueenCycle = 3;
    Prepare(1, 2);
    Raise(ScriptObject::CODE_TURN_BEGINS);
    // Tracked this turn with its first queen turn three ahead.
    EXPECT_TRUE(m_pQueens->GetQueens().empty());
    m_pServer->SetCurrentTurn(13);
    Raise(ScriptObject::CODE_TURN_BEGINS);
    ASSERT_EQ(m_pQueens->GetQueens().size(), 1u);
    m_pServer->DeleteFleet(QueenFleet(m_pQueens->GetQueens()[0]), true, 1);
    EXPECT_TRUE(m_pQueens->GetQueens().empty());
    EXPECT_EQ(HiveRecord(m_Hives[0])->m_NextQueen, 13 + 3 + 7);
    EXPECT_EQ(HiveRecord(m_Hives[0])->m_QueenId, 0);

    // The next one flies to the destination in the game's turns.
    m_pServer->SetCurrentTurn(23);
    Raise(ScriptObject::CODE_TURN_BEGINS);
    ASSERT_EQ(m_pQueens->GetQueens().size(), 1u);
    const SwarmQueenRecord record = m_pQueens->GetQueens()[0];
    auto* destination = m_pServer->LookupObject<StarSystem>(static_cast<uint32_t>(record.m_DestinationId));
    ASSERT_NE(destination, nullptr);
    for (int32_t turn = 0; turn < 40 && !m_pQueens->GetQueens().empty(); ++turn)
        PlayTurn();
    ASSERT_TRUE(m_pQueens->GetQueens().empty()) << "the queen never arrived";
    EXPECT_EQ(m_pServer->LookupObject<StarFleet>(static_cast<uint32_t>(record.m_QueenId)), nullptr);
    EXPECT_EQ(destination->m_EasterEggID, ENCOUNTER_SWARM);
    EXPECT_EQ(m_pSwarm->InfestationStage(destination), 0);
    ASSERT_NE(Guard(*destination), nullptr);
    Raise(ScriptObject::CODE_TURN_BEGINS);
    EXPECT_NE(HiveRecord(destination), nullptr) << "the new hive is tracked from the next turn";
}

// The queens' record reads back whole; one saved before the system memory
// was kept reads without it, and a short one changes nothing.
TEST_F(SwarmQueenScriptTest, TheQueensRecordReadsBackWithOrWithoutItsMemory)
{
    Prepare(2, 2);
    Raise(ScriptObject::CODE_TURN_BEGINS);
    ASSERT_EQ(m_pQueens->GetQueens().size(), 2u);
    const std::string text = Save(*m_pQueens);
    SwarmQueenScript loaded;
    ASSERT_TRUE(Load(loaded, text));
    EXPECT_EQ(loaded.GetQueenDesign(), m_pQueens->GetQueenDesign());
    ASSERT_EQ(loaded.GetHives().size(), 2u);
    EXPECT_EQ(loaded.GetHives()[1].m_QueenId, m_pQueens->GetHives()[1].m_QueenId);
    ASSERT_EQ(loaded.GetQueens().size(), 2u);
    EXPECT_EQ(loaded.GetQueens()[0].m_DestinationId, m_pQueens->GetQueens()[0].m_DestinationId);
    EXPECT_EQ(loaded.GetSystemMemory(), m_pQueens->GetSystemMemory());
    EXPECT_EQ(Save(loaded), text);

    SwarmQueenScript older;
    ASSERT_TRUE(Load(older, text.substr(0, text.find("SysMem"))));
    EXPECT_EQ(older.GetQueens().size(), 2u);
    EXPECT_TRUE(older.GetSystemMemory().empty());

    SwarmQueenScript cut;
    EXPECT_FALSE(Load(cut, text.substr(0, text.find("Queens"))));
    EXPECT_TRUE(cut.GetHives().empty()) << "a broken record changes nothing";

    // A game saved before the queens kept a record.
    SwarmQueenScript empty;
    EXPECT_TRUE(Load(empty, text.substr(0, text.find("QDesignID"))));
    EXPECT_TRUE(empty.GetHives().empty());
}
