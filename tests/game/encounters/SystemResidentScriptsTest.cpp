// The scripts of the encounter kinds that live in a star system (Derelict,
// Monitor and SlaversRefuel) in a new game as the running game launches it:
// their designs and guard fleets, the battles that clear their systems, the
// monitor's special project, the slavers' reinforcements and their saved
// records.
#include "TestSupport.h"
#include "engine/core/TextFileStream.h"
#include "game/encounters/combat/EncounterCombatTunables.h"
#include "game/encounters/strategy/DerelictScript.h"
#include "game/encounters/strategy/MonitorScript.h"
#include "game/encounters/strategy/SlaversRefuelScript.h"
#include "game/strategy/galaxy/ServerSystem.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/CombatResultRecord.h"
#include "game/strategy/model/EncounterKinds.h"
#include "game/strategy/model/EncounterResult.h"
#include "game/strategy/model/ModelIdFields.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/SpecialProjects.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/TurnEncounter.h"
#include "scenarios/ScenarioGameRig.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class SystemResidentScriptsTest : public scenariotest::ScenarioGameRig {
protected:
    void SetUp() override
    {
        ScenarioGameRig::SetUp();
        if (HasFatalFailure())
            return;
        // No scenario: the actor makes the resident kinds' scripts.
        ASSERT_TRUE(Launch(NewGame("", {0, 1})));
        m_pNPC = m_pServer->GetNPCPlayer();
        ASSERT_NE(m_pNPC, nullptr);
    }

    template <class T> T* Script(int32_t kind) const
    {
        return dynamic_cast<T*>(m_pActor->FindScriptObject(kind));
    }
    // An unowned system with no fleet, counted from the end of the list.
    StarSystem* EmptySystem(int32_t skip = 0) const
    {
        for (int32_t i = m_pServer->GetSystemCount() - 1; i >= 0; --i) {
            auto* system = dynamic_cast<StarSystem*>(m_pServer->GetSystemAt(i));
            if (system && !system->m_pOwner && system->m_Fleets.empty() && system->m_EasterEggID == -1 &&
                skip-- == 0)
                return system;
        }
        return nullptr;
    }
    std::vector<StarFleet*> FleetsOfKind(const StarSystem& system, int32_t kind) const
    {
        std::vector<StarFleet*> found;
        for (StarFleet* fleet : system.m_Fleets)
            if (fleet && fleet->GetEncounterId() == kind)
                found.push_back(fleet);
        return found;
    }
    // A battle at the system with the kind, player 0 fighting and player 1
    // looking on; the result reports the kind with the outcome (none for -1).
    void Battle(StarSystem& system, int32_t kind, int32_t outcome, TurnEncounter& outEncounter,
                CombatResultRecord& outResult) const
    {
        outEncounter.InitAtLocation(&system);
        outEncounter.m_KindMask = 1u << kind;
        outEncounter.m_Participants.resize(2);
        outEncounter.m_Participants[0].m_pPlayer = m_pServer->GetPlayerAt(0);
        outEncounter.m_Participants[1].m_pPlayer = m_pServer->GetPlayerAt(1);
        outEncounter.m_Participants[1].m_State = StrategyServer::kObserverParticipant;
        if (outcome >= 0)
            AddEncounterResult(outResult, kind)->m_Outcome = outcome;
    }
    void Raise(int32_t code, void* first = nullptr, void* second = nullptr)
    {
        ScriptEventArgs args;
        args.m_pFirst = first;
        args.m_pSecond = second;
        m_pActor->Dispatch(code, args);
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
        // A saved game resolves its ids in the map of the game being loaded.
        SetStrategyIDMap(m_pServer->GetNetworkIDMap());
        script.Load(in);
        SetStrategyIDMap(nullptr);
        return !in.HasFailed();
    }

    StrategyPlayer* m_pNPC = nullptr;
};

} // namespace

// The galaxy's end of set-up gives each script its designs: five wrecks, one
// monitor, a tanker and an assault ship, all the non-player side's.
TEST_F(SystemResidentScriptsTest, TheScriptsMakeTheirDesignsWhenTheGalaxyIsBuilt)
{
    auto* derelict = Script<DerelictScript>(ENCOUNTER_DERELICT);
    auto* monitor = Script<MonitorScript>(ENCOUNTER_MONITOR);
    auto* slavers = Script<SlaversRefuelScript>(ENCOUNTER_SLAVERSREFUEL);
    ASSERT_TRUE(derelict && monitor && slavers);
    ASSERT_EQ(derelict->GetDesigns().size(), 5u);
    ASSERT_EQ(monitor->GetDesigns().size(), 1u);
    ASSERT_EQ(slavers->GetDesigns().size(), 1u) << "the tanker";
    ASSERT_EQ(slavers->GetAssaultDesigns().size(), 1u);
    for (const ShipDesign* design : {derelict->GetDesigns()[0], monitor->GetDesigns()[0],
                                     slavers->GetDesigns()[0], slavers->GetAssaultDesigns()[0]})
        EXPECT_EQ(design->m_pOwner, m_pNPC);
    EXPECT_EQ(
        derelict->GetDesigns()[0]->m_Blueprint.m_Name.rfind(EncounterKindDisplayName(ENCOUNTER_DERELICT), 0),
        0u);
    EXPECT_EQ(slavers->GetLevel(), -1);
}

// A system of the kind gets one guard: flag 16, the kind on the fleet and
// its ships, the monitor's flag 128; a second placement adds none. A system
// without a kind takes the script's, and whoever has been there learns it.
TEST_F(SystemResidentScriptsTest, GuardsStandInTheSystemsOfTheirKind)
{
    auto* monitor = Script<MonitorScript>(ENCOUNTER_MONITOR);
    ASSERT_NE(monitor, nullptr);
    StarSystem* resident = EmptySystem(0);
    StarSystem* fresh = EmptySystem(1);
    ASSERT_TRUE(resident && fresh);
    resident->m_EasterEggID = ENCOUNTER_MONITOR;
    monitor->PlaceGuards(*m_pServer, m_pNPC);
    monitor->PlaceGuards(*m_pServer, m_pNPC);
    const std::vector<StarFleet*> guards = FleetsOfKind(*resident, ENCOUNTER_MONITOR);
    ASSERT_EQ(guards.size(), 1u);
    const StarFleet& guard = *guards[0];
    EXPECT_EQ(guard.m_pOwner, m_pNPC);
    EXPECT_TRUE(guard.HasFlags(StarFleet::FLAG_ENCOUNTER | StarFleet::FLAG_MONITOR));
    ASSERT_EQ(guard.GetShipCount(), 1);
    EXPECT_EQ(guard.GetShip(0)->m_EncounterId, ENCOUNTER_MONITOR);
    EXPECT_EQ(guard.m_Name, EncounterKindDisplayName(ENCOUNTER_MONITOR));

    StrategyPlayer* visitor = m_pServer->GetPlayerAt(1);
    fresh->m_PlayerHasAnything |= visitor->GetPlayerBit();
    ASSERT_NE(monitor->SpawnGuard(*m_pServer, m_pNPC, fresh), nullptr);
    EXPECT_EQ(fresh->m_EasterEggID, ENCOUNTER_MONITOR);
    EXPECT_EQ(fresh->AsServerSystem()->GetKnownEncounter(visitor), ENCOUNTER_MONITOR);
    EXPECT_EQ(fresh->AsServerSystem()->GetKnownEncounter(m_pServer->GetPlayerAt(0)), -1);
    EXPECT_EQ(monitor->SpawnGuard(*m_pServer, m_pNPC, fresh), nullptr) << "one guard per system";
    EXPECT_EQ(monitor->GetAssignments().size(), 2u);

    // A system of another kind takes no guard of this one.
    StarSystem* other = EmptySystem(0);
    ASSERT_NE(other, nullptr);
    other->m_EasterEggID = ENCOUNTER_DERELICT;
    EXPECT_EQ(monitor->SpawnGuard(*m_pServer, m_pNPC, other), nullptr);
}

// Only a result of the kind valued 1 deletes the wrecks and clears the
// system; a system that has the kind and no wreck is cleared by any battle.
TEST_F(SystemResidentScriptsTest, ADerelictBattleClearsItsSystemOnlyWhenResolved)
{
    auto* derelict = Script<DerelictScript>(ENCOUNTER_DERELICT);
    ASSERT_NE(derelict, nullptr);
    const struct {
        const char* m_Name;
        bool m_Guard;
        int32_t m_Outcome;
        bool m_Cleared;
    } cases[] = {
        {"no report of the kind", true, -1, false},
        {"unresolved", true, ENCOUNTER_OUTCOME_UNRESOLVED, false},
        {"an outcome of its own", true, ENCOUNTER_OUTCOME_ENTITYVICTORY, false},
        {"resolved", true, ENCOUNTER_OUTCOME_ENTITYDEFEAT, true},
        {"no wreck left", false, -1, true},
    };
    int32_t skip = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_Name);
        StarSystem* system = EmptySystem(skip++);
        ASSERT_NE(system, nullptr);
        system->m_EasterEggID = ENCOUNTER_DERELICT;
        if (c.m_Guard)
            ASSERT_NE(derelict->SpawnGuard(*m_pServer, m_pNPC, system), nullptr);
        const size_t assigned = derelict->GetAssignments().size();
        TurnEncounter encounter;
        CombatResultRecord result;
        Battle(*system, ENCOUNTER_DERELICT, c.m_Outcome, encounter, result);
        Raise(ScriptObject::CODE_ENCOUNTER_RESULT, &encounter, &result);
        EXPECT_EQ(system->m_EasterEggID, c.m_Cleared ? -1 : ENCOUNTER_DERELICT);
        EXPECT_EQ(FleetsOfKind(*system, ENCOUNTER_DERELICT).size(), c.m_Cleared ? 0u : 1u);
        EXPECT_EQ(derelict->GetAssignments().size(), c.m_Cleared && c.m_Guard ? assigned - 1 : assigned)
            << "a deleted guard leaves the assignments";
        EXPECT_EQ(system->AsServerSystem()->GetKnownEncounter(m_pServer->GetPlayerAt(1)),
                  system->m_EasterEggID)
            << "every participant learns what is left";
        if (!c.m_Cleared)
            system->m_EasterEggID = -2; // out of the next cases' way
    }
}

// A fleet of another kind going changes nothing; a guard's fleet going frees
// its system.
TEST_F(SystemResidentScriptsTest, OnlyTheKindsOwnDeletedFleetFreesASystem)
{
    auto* derelict = Script<DerelictScript>(ENCOUNTER_DERELICT);
    auto* monitor = Script<MonitorScript>(ENCOUNTER_MONITOR);
    ASSERT_TRUE(derelict && monitor);
    StarSystem* wrecks = EmptySystem(0);
    StarSystem* station = EmptySystem(1);
    ASSERT_TRUE(wrecks && station);
    StarFleet* wreck = derelict->SpawnGuard(*m_pServer, m_pNPC, wrecks);
    ASSERT_NE(monitor->SpawnGuard(*m_pServer, m_pNPC, station), nullptr);
    ASSERT_NE(wreck, nullptr);
    m_pServer->DeleteFleet(FleetsOfKind(*station, ENCOUNTER_MONITOR)[0], true, 1);
    EXPECT_EQ(derelict->GetAssignments().size(), 1u);
    EXPECT_TRUE(monitor->GetAssignments().empty());
    EXPECT_EQ(station->m_EasterEggID, -1);
    m_pServer->DeleteFleet(wreck, true, 1);
    EXPECT_TRUE(derelict->GetAssignments().empty());
    EXPECT_EQ(wrecks->m_EasterEggID, -1);
}

// A battle that leaves the station standing gives the player who fought it
// (not the onlooker) the project of studying it, once, with its event; the
// station's fleet going cancels the project with the other event.
TEST_F(SystemResidentScriptsTest, AMonitorMetUnlocksItsProjectAndItsLossCancelsIt)
{
    auto* monitor = Script<MonitorScript>(ENCOUNTER_MONITOR);
    ASSERT_NE(monitor, nullptr);
    StarSystem* system = EmptySystem(0);
    ASSERT_NE(system, nullptr);
    ASSERT_NE(monitor->SpawnGuard(*m_pServer, m_pNPC, system), nullptr);
    StrategyPlayer* fighter = m_pServer->GetPlayerAt(0);
    StrategyPlayer* onlooker = m_pServer->GetPlayerAt(1);
    for (int32_t battle = 0; battle < 2; ++battle) {
        TurnEncounter encounter;
        CombatResultRecord result;
        Battle(*system, ENCOUNTER_MONITOR, ENCOUNTER_OUTCOME_UNRESOLVED, encounter, result);
        Raise(ScriptObject::CODE_ENCOUNTER_RESULT, &encounter, &result);
    }
    const SpecialProject* project = fighter->FindProjectByTarget(system->GetID());
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(project->GetKind(), SpecialProject::KIND_SYSTEM);
    EXPECT_EQ(fighter->m_SpecialProjects.size(), 1u) << "one project for two battles";
    EXPECT_EQ(onlooker->FindProjectByTarget(system->GetID()), nullptr);
    const auto unlocked = scenariotest::EventsNamed(fighter, "EVENT_SPRJMONITOR_UNLOCKED");
    ASSERT_EQ(unlocked.size(), 1u);
    EXPECT_NE(unlocked[0].m_Message.find(system->m_Name), std::string::npos) << unlocked[0].m_Message;
    EXPECT_NE(unlocked[0].m_Message.find("EVENTMSG"), 0u) << "a text of the table, not its label";

    m_pServer->DeleteFleet(FleetsOfKind(*system, ENCOUNTER_MONITOR)[0], true, 1);
    EXPECT_EQ(project->m_Info.m_Status, SpecialProjectInfo::STATUS_CANCELLED_BY_FORCE);
    EXPECT_EQ(scenariotest::EventsNamed(fighter, "EVENT_SPRJMONITOR_DESTROYED").size(), 1u);
    EXPECT_TRUE(scenariotest::EventsNamed(onlooker, "EVENT_SPRJMONITOR_DESTROYED").empty());

    // A station destroyed in battle unlocks nothing.
    StarSystem* second = EmptySystem(1);
    ASSERT_TRUE(second && second != system);
    ASSERT_NE(monitor->SpawnGuard(*m_pServer, m_pNPC, second), nullptr);
    TurnEncounter encounter;
    CombatResultRecord result;
    Battle(*second, ENCOUNTER_MONITOR, ENCOUNTER_OUTCOME_ENTITYDEFEAT, encounter, result);
    Raise(ScriptObject::CODE_ENCOUNTER_RESULT, &encounter, &result);
    EXPECT_EQ(fighter->FindProjectByTarget(second->GetID()), nullptr);
    EXPECT_EQ(second->m_EasterEggID, -1);
}

// The slavers grow at the end of turn 1, 50 and 100 only, within each
// level's range, never in a system an outsider has reached, and a fleet
// already at the level's size gets none.
TEST_F(SystemResidentScriptsTest, SlaversAreReinforcedAtTurnsOneFiftyAndAHundred)
{
    auto* slavers = Script<SlaversRefuelScript>(ENCOUNTER_SLAVERSREFUEL);
    ASSERT_NE(slavers, nullptr);
    StarSystem* quiet = EmptySystem(0);
    StarSystem* visited = EmptySystem(1);
    ASSERT_TRUE(quiet && visited);
    StarFleet* fleet = slavers->SpawnGuard(*m_pServer, m_pNPC, quiet);
    StarFleet* seen = slavers->SpawnGuard(*m_pServer, m_pNPC, visited);
    ASSERT_TRUE(fleet && seen);
    visited->m_PlayerHasAnything |= m_pServer->GetPlayerAt(0)->GetPlayerBit();
    ASSERT_EQ(fleet->GetShipCount(), 1) << "the tanker";
    EXPECT_EQ(fleet->GetShip(0)->m_pDesign, slavers->GetDesigns()[0]);

    const ShipDesign* assault = slavers->GetAssaultDesigns()[0];
    auto assaultShips = [assault](const StarFleet& f) {
        int32_t count = 0;
        for (int32_t s = 0; s < f.GetShipCount(); ++s)
            count += f.GetShip(s)->m_pDesign == assault ? 1 : 0;
        return count;
    };
    const struct {
        int32_t m_Turn;
        int32_t m_Level;
        int32_t m_Min;
        int32_t m_Max;
    } turns[] = {{0, -1, 0, 0}, {1, 0, 1, 1},  {2, 0, 1, 1},   {49, 0, 1, 1},
                 {50, 1, 2, 3}, {51, 1, 2, 3}, {100, 2, 2, 5}, {140, 2, 2, 5}};
    int32_t before = 0;
    for (const auto& t : turns) {
        SCOPED_TRACE(t.m_Turn);
        m_pServer->SetCurrentTurn(t.m_Turn);
        Raise(ScriptObject::CODE_TURN_ENDS);
        EXPECT_EQ(slavers->GetLevel(), t.m_Level);
        const int32_t now = assaultShips(*fleet);
        EXPECT_GE(now, std::max(before, t.m_Min));
        EXPECT_LE(now, std::max(before, t.m_Max));
        if (t.m_Turn != 1 && t.m_Turn != 50 && t.m_Turn != 100)
            EXPECT_EQ(now, before) << "the turns in between change nothing";
        for (int32_t s = 0; s < fleet->GetShipCount(); ++s)
            EXPECT_EQ(fleet->GetShip(s)->m_EncounterId, ENCOUNTER_SLAVERSREFUEL);
        before = now;
    }
    EXPECT_EQ(assaultShips(*seen), 0) << "an outsider was there";
}

// Each script's record comes back whole; a slavers' record without "CDiff"
// holds its assignments only; a count no galaxy holds fails the stream and
// leaves the script as it was.
TEST_F(SystemResidentScriptsTest, SavedRecordsComeBackAndBrokenOnesChangeNothing)
{
    auto* derelict = Script<DerelictScript>(ENCOUNTER_DERELICT);
    auto* slavers = Script<SlaversRefuelScript>(ENCOUNTER_SLAVERSREFUEL);
    ASSERT_TRUE(derelict && slavers);
    StarSystem* wrecks = EmptySystem(0);
    StarSystem* tanker = EmptySystem(1);
    StarFleet* wreck = derelict->SpawnGuard(*m_pServer, m_pNPC, wrecks);
    StarFleet* guard = slavers->SpawnGuard(*m_pServer, m_pNPC, tanker);
    ASSERT_TRUE(wreck && guard);
    m_pServer->SetCurrentTurn(60);
    slavers->Reinforce(*m_pServer);

    DerelictScript derelictCopy;
    ASSERT_TRUE(Load(derelictCopy, Save(*derelict)));
    EXPECT_EQ(derelictCopy.GetDesigns(), derelict->GetDesigns());
    ASSERT_EQ(derelictCopy.GetAssignments().size(), 1u);
    EXPECT_EQ(derelictCopy.GetAssignments()[0].m_pFleet, wreck);
    EXPECT_EQ(derelictCopy.GetAssignments()[0].m_pSystem, wrecks);

    const std::string saved = Save(*slavers);
    for (const char* label : {"NAsg", "Eflt", "Esys", "CDiff", "NTD", "TDID", "NAD", "ADID"})
        EXPECT_NE(saved.find(label), std::string::npos) << label;
    SlaversRefuelScript slaversCopy;
    ASSERT_TRUE(Load(slaversCopy, saved));
    EXPECT_EQ(slaversCopy.GetLevel(), 1);
    EXPECT_EQ(slaversCopy.GetDesigns(), slavers->GetDesigns());
    EXPECT_EQ(slaversCopy.GetAssaultDesigns(), slavers->GetAssaultDesigns());
    ASSERT_EQ(slaversCopy.GetAssignments().size(), 1u);
    EXPECT_EQ(slaversCopy.GetAssignments()[0].m_pFleet, guard);

    const std::string older = saved.substr(0, saved.find("CDiff"));
    SlaversRefuelScript olderCopy;
    ASSERT_TRUE(Load(olderCopy, older));
    EXPECT_EQ(olderCopy.GetAssignments().size(), 1u);
    EXPECT_TRUE(olderCopy.GetDesigns().empty());
    EXPECT_TRUE(olderCopy.GetAssaultDesigns().empty());
    EXPECT_EQ(olderCopy.GetLevel(), -1);

    // A game saved before the kind kept a record holds an empty one.
    DerelictScript fromOlderGame;
    std::string empty = Save(*derelict);
    empty = empty.substr(0, empty.find("NDsn"));
    ASSERT_TRUE(Load(fromOlderGame, empty)) << empty;
    EXPECT_TRUE(fromOlderGame.GetDesigns().empty());
    EXPECT_TRUE(fromOlderGame.GetAssignments().empty());

    std::string broken = Save(*derelict);
    const size_t count = broken.find("NAsg");
    ASSERT_NE(count, std::string::npos);
    broken.replace(broken.find('1', count), 1, "999999");
    EXPECT_FALSE(Load(derelictCopy, broken));
    EXPECT_EQ(derelictCopy.GetAssignments().size(), 1u) << "the script keeps what it had";
}

// Guards stand through the turns: nothing of the turn rules (upkeep,
// supply, empty fleets) takes the non-player side's fleets away.
TEST_F(SystemResidentScriptsTest, GuardsStandThroughTheTurns)
{
    StarSystem* wrecks = EmptySystem(0);
    StarSystem* station = EmptySystem(1);
    StarSystem* tanker = EmptySystem(2);
    ASSERT_TRUE(wrecks && station && tanker);
    ASSERT_NE(Script<DerelictScript>(ENCOUNTER_DERELICT)->SpawnGuard(*m_pServer, m_pNPC, wrecks), nullptr);
    ASSERT_NE(Script<MonitorScript>(ENCOUNTER_MONITOR)->SpawnGuard(*m_pServer, m_pNPC, station), nullptr);
    ASSERT_NE(Script<SlaversRefuelScript>(ENCOUNTER_SLAVERSREFUEL)->SpawnGuard(*m_pServer, m_pNPC, tanker),
              nullptr);
    for (int32_t turn = 0; turn < 3; ++turn)
        PlayTurn();
    EXPECT_EQ(FleetsOfKind(*wrecks, ENCOUNTER_DERELICT).size(), 1u);
    EXPECT_EQ(FleetsOfKind(*station, ENCOUNTER_MONITOR).size(), 1u);
    EXPECT_EQ(FleetsOfKind(*tanker, ENCOUNTER_SLAVERSREFUEL).size(), 1u);
    EXPECT_EQ(wrecks->m_EasterEggID, ENCOUNTER_DERELICT);
    EXPECT_GE(FleetsOfKind(*tanker, ENCOUNTER_SLAVERSREFUEL)[0]->GetShipCount(), 2) << "reinforced at turn 1";
}
