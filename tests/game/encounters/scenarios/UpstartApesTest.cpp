// The Upstart apes scenario in games launched from its shipped key file: the
// set-up, the empire standing from battles and savings, the victories, the
// empire's orders and their restrictions, the scenario tables and the saved
// state.
#include "ScenarioGameRig.h"

#include "engine/core/RandomSource.h"
#include "engine/core/RefCounted.h"
#include "engine/core/TextFileStream.h"
#include "game/ai/AIPlayerContext.h"
#include "game/ai/StrategyAIRunner.h"
#include "game/defs/SpeciesAINames.h"
#include "game/encounters/scenarios/EmpireOrder.h"
#include "game/encounters/scenarios/SVSOUpstartApes.h"
#include "game/encounters/scenarios/UpstartTables.h"
#include "game/script/ScriptApi.h"
#include "game/script/ScriptBuilders.h"
#include "game/script/ScriptServerFunctions.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/ServerSystem.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/CombatResultRecord.h"
#include "game/strategy/model/ModelTestSupport.h"
#include "game/strategy/model/PlayerSlotList.h"
#include "game/strategy/model/SaveGame.h"
#include "game/strategy/model/ServerPlayer.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/TurnEncounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using scenariotest::EventsNamed;
using scenariotest::ScenarioGameRig;

// Binary mode keeps the line ends as they were written, so the stream gets back the exact bytes. A
// file that cannot be opened gives an empty string.
std::string ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// Each test starts from a freshly launched game and then sets turns, owners and standing by hand.
// Events go through the non-player actor, as they do in the game, and helpers such as Earth and
// Rededo look their object up anew at each call.
class UpstartApes : public ScenarioGameRig {
protected:
    // WriteTables runs after the rig has set up the file system and before Launch makes the
    // scenario, so a derived fixture's tables are found in the working folder ahead of the shipped
    // ones.
    void SetUp() override
    {
        ScenarioGameRig::SetUp();
        WriteTables();
        // The Rededo are player 0 and the Humans player 1.
        ASSERT_TRUE(Launch(NewGame("UpstartApes", {SPECIES_REDEDO, SPECIES_HUMAN})));
        m_pScenario = dynamic_cast<SVSOUpstartApes*>(ScenarioObject());
        ASSERT_NE(m_pScenario, nullptr);
        ASSERT_NE(Rededo(), nullptr);
        ASSERT_NE(Human(), nullptr);
        // Both flags are set here because the rules for standing depend on who plays the Rededo.
        // Tests of a human-played Rededo clear theirs.
        Rededo()->m_bComputerControlled = true;
        Human()->m_bComputerControlled = true;
        // No order of the empire unless a test asks for one.
        m_pScenario->m_NextOrderTurn = 1000000;
    }
    // A test may put its own tables into the working folder.
    virtual void WriteTables() {}

    StrategyPlayer* Rededo() const { return SVSOUpstartApes::FindRededo(*m_pServer); }
    StrategyPlayer* Human() const { return SVSOUpstartApes::FindHuman(*m_pServer); }
    StarSystem* Earth() const { return m_pScenario->FindEarth(*m_pServer); }
    StarSystem* HomeOf(StrategyPlayer* player) const
    {
        // Null if the player has no home, or a home that is not a star system.
        return dynamic_cast<StarSystem*>(player->m_pHomeSystem);
    }
    // The script functions take handles in place of pointers, and the handle needs the server's
    // own player type.
    sv_Player Handle(StrategyPlayer* player) const { return sv_Player(dynamic_cast<ServerPlayer*>(player)); }

    // Unowned systems handed to the player, taken on that turn.
    void GiveSystems(StrategyPlayer* player, int32_t count, int32_t turn)
    {
        for (int32_t i = 0; i < m_pServer->GetSystemCount() && count > 0; ++i) {
            StarSystem* system = m_pServer->GetStarSystem(i);
            // Systems with an owner are passed over, so nobody loses one through this.
            if (system->GetOwner())
                continue;
            system->SetOwner(player);
            system->m_TurnAcquired = turn;
            --count;
        }
        // Fails when the galaxy has too few unowned systems, as the test would otherwise go on
        // with fewer than it counts on.
        ASSERT_EQ(count, 0);
    }
    // Takes one system and spares the home, which for the Humans is Earth, so a test can lower the
    // count without setting off the rules about Earth. Nothing happens if the home is all the
    // player has.
    void TakeSystemFrom(StrategyPlayer* player)
    {
        for (int32_t i = m_pServer->GetSystemCount() - 1; i >= 0; --i) {
            StarSystem* system = m_pServer->GetStarSystem(i);
            if (system->GetOwner() == player && system != HomeOf(player)) {
                system->SetOwner(nullptr);
                return;
            }
        }
    }
    // Jumps straight to the turn and sends its end. The turns between are not played, so rules
    // have to work from stored turn numbers and not from the number of calls.
    void EndTurnAt(int32_t turn)
    {
        m_pServer->SetCurrentTurn(turn);
        ScriptEventArgs args;
        m_pActor->Dispatch(ScriptObject::CODE_TURN_ENDS, args);
    }
    // A fleet of the player at the system with ships of those sections.
    StarFleet* MakeFleet(StrategyPlayer* player, StarSystem* at, const char* command, const char* mission,
                         const char* engine, int32_t ships)
    {
        const sv_Player handle = Handle(player);
        // The script functions build one design at a time: the section calls belong to the design
        // opened here until sv_EndDesign hands it back. The fleet calls below work the same way,
        // and the design must be finished before ships are made from it.
        sv_BeginDesign(&handle);
        sv_DesignSetSection("Command", command);
        sv_DesignSetSection("Mission", mission);
        sv_DesignSetSection("Engine", engine);
        sv_DesignIgnoreError(8);
        const sv_ShipDesign design = sv_EndDesign();
        const sv_System system(dynamic_cast<ServerSystem*>(at));
        sv_BeginFleet(&handle, &system, "test fleet");
        for (int32_t i = 0; i < ships; ++i)
            sv_FleetCreateShip(&design);
        return sv_EndFleet().Get();
    }
    // Goes by kind alone. An order that succeeded or failed has left the list, so this also tells
    // a test that an order is over.
    bool Stands(int32_t kind) const
    {
        for (const auto& order : m_pScenario->GetStandingOrders())
            if (order->GetKind() == kind)
                return true;
        return false;
    }
    std::vector<int32_t> Winners() const { return m_pServer->m_Winners; }

    // Taken from the actor of the launch in SetUp. A second Launch makes a new actor, so a test
    // that launches again has to fetch the scenario object anew.
    SVSOUpstartApes* m_pScenario = nullptr;
};

// Player 0 with five systems, player 1 with three; Earth is the Human home,
// every Human system is guarded by ten platforms, and both sides start as
// the scenario equips them.
TEST_F(UpstartApes, SetUpNamesEarthGuardsTheHumansAndEquipsTheRededo)
{
    EXPECT_EQ(SVSOUpstartApes::CountSystems(m_pServer->GetPlayerAt(0)), 5);
    EXPECT_EQ(SVSOUpstartApes::CountSystems(m_pServer->GetPlayerAt(1)), 3);
    ASSERT_NE(Earth(), nullptr);
    EXPECT_EQ(Earth(), HomeOf(Human()));
    EXPECT_EQ(Earth()->m_Name, "Earth");
    EXPECT_EQ(m_pScenario->m_InitialHumanColonies, SVSOUpstartApes::CountSystems(Human()));
    EXPECT_EQ(Human()->GetSavings(), SVSOUpstartApes::kHumanSavings);
    // Goes through the Humans' own id list, so each of their systems is checked and not just
    // Earth.
    for (uint32_t id : Human()->m_OwnedSystemIds) {
        const auto* system = m_pServer->LookupObject<StarSystem>(id);
        int32_t platforms = 0;
        // Only fleets of the Humans count towards the ten.
        for (int32_t f = 0; f < system->GetFleetCount(); ++f)
            if (const StarFleet* fleet = system->GetFleet(f); fleet->GetNodeOwner() == Human())
                platforms += fleet->GetShipCount();
        EXPECT_EQ(platforms, 10) << system->m_Name;
    }
    EXPECT_TRUE(Human()->GetTechTree()->HasTechNamed("IND_CruisCon"));
    EXPECT_NEAR(Rededo()->m_ResearchScale, 0.04f, 1e-6f);
    // The expected techs come from the scenario's own table, so a change to the shipped table does
    // not break this test.
    for (const std::string& tech : m_pScenario->GetTables().GetEmpireTechs())
        EXPECT_TRUE(Rededo()->GetTechTree()->HasTechNamed(tech.c_str())) << tech;
    EXPECT_FALSE(sv_GetAlliancesEnabled());
}

// The upper limit turns 9 + 5 into 10. Downward, -6 - 5 = -11 is held at -7 for a computer player,
// while a human-played Rededo goes from -7 to -12. Without that difference the defeat below -10
// could not be reached through play.
TEST_F(UpstartApes, StandingStaysWithinItsLimits)
{
    m_pScenario->m_EmpireStanding = 9;
    m_pScenario->AdjustStanding(5);
    EXPECT_EQ(m_pScenario->m_EmpireStanding, 10);
    m_pScenario->m_EmpireStanding = -6;
    m_pScenario->AdjustStanding(-5);
    EXPECT_EQ(m_pScenario->m_EmpireStanding, -7) << "a computer Rededo stops at -7";
    Rededo()->m_bComputerControlled = false;
    m_pScenario->AdjustStanding(-5);
    EXPECT_EQ(m_pScenario->m_EmpireStanding, -12) << "a human-played Rededo does not";
}

// A battle at a Rededo colony that ends with no population, with the Rededo
// player's losses and kills in its statistics.
class UpstartBattle : public UpstartApes {
protected:
    // Builds by hand the encounter and the result that a battle would leave and sends them as one
    // event. The flag decides whether the result carries figures for the planet at all; without
    // them no colony can count as destroyed.
    void Fight(bool colonyDestroyed, int32_t ownCruisersLost, int32_t enemyDestroyersKilled)
    {
        TurnEncounter encounter;
        encounter.m_pSystem = HomeOf(Rededo());
        encounter.m_LocationOwnerId = Rededo()->GetID();
        TurnEncounter::Participant rededo;
        rededo.m_pPlayer = Rededo();
        TurnEncounter::Participant human;
        human.m_pPlayer = Human();
        encounter.m_Participants = {rededo, human};
        CombatResultRecord result;
        result.m_bHasPlanet = colonyDestroyed;
        // The slot is an integer that holds the bits of a float, so the value goes in by bit cast
        // and not by conversion.
        result.m_PlanetState[0] = std::bit_cast<int32_t>(0.0f);
        // There is one entry per participant, in the encounter's order. Only the Rededo's entry at
        // index 0 is filled, since that is the side whose losses and kills are counted.
        result.m_ParticipantStats.resize(2);
        CombatParticipantStats& stats = result.m_ParticipantStats[0];
        // Within one participant's statistics there is a report for each player. Losses in the
        // Rededo's own report are ships they lost; losses in the Humans' report are ships the
        // Rededo destroyed. Index 1 is cruisers and index 0 destroyers.
        TacticalReport& self = stats.FindOrAddReport(static_cast<int32_t>(Rededo()->GetID()));
        self.m_AllianceLevel = 2;
        self.m_ShipsLost[1] = ownCruisersLost;
        TacticalReport& enemy = stats.FindOrAddReport(static_cast<int32_t>(Human()->GetID()));
        enemy.m_AllianceLevel = 0;
        enemy.m_ShipsLost[0] = enemyDestroyersKilled;
        ScriptEventArgs args;
        args.m_pFirst = &encounter;
        args.m_pSecond = &result;
        m_pActor->Dispatch(ScriptObject::CODE_ENCOUNTER_RESULT, args);
    }
};

// At the lower limit the number cannot fall, but the player must still be told of the decrease.
TEST_F(UpstartBattle, AComputerRededoAtMinusSevenLosingAColonyStaysAndIsTold)
{
    m_pScenario->m_EmpireStanding = -7;
    Fight(true, 0, 0);
    EXPECT_EQ(m_pScenario->m_EmpireStanding, -7);
    EXPECT_EQ(EventsNamed(Rededo(), "EVENT_UPSTART_STANDING_DECREASE").size(), 1u);
    // A result without the colony's figures destroys nothing.
    Fight(false, 0, 0);
    // Still one event in all, so the second battle added none.
    EXPECT_EQ(EventsNamed(Rededo(), "EVENT_UPSTART_STANDING_DECREASE").size(), 1u);
}

// 45 + 60 = 105 leaves 5 and 99 + 1 = 100 leaves 0, as a step of 100 gives. The lost cruisers cost
// 5 and the destroyed enemies bring 1, and each change has an event of its own.
TEST_F(UpstartBattle, CountersCrossingTheirStepGiveOneChangeAndKeepTheRemainder)
{
    m_pScenario->m_OwnShipsDestroyed[1] = 45;
    m_pScenario->m_EnemyShipsDestroyed[0] = 99;
    Fight(false, 60, 1);
    EXPECT_EQ(m_pScenario->m_OwnShipsDestroyed[1], 5);
    EXPECT_EQ(m_pScenario->m_EnemyShipsDestroyed[0], 0);
    EXPECT_EQ(m_pScenario->m_EmpireStanding, -5 + 1);
    EXPECT_EQ(EventsNamed(Rededo(), "EVENT_UPSTART_STANDING_DECREASE").size(), 1u);
    EXPECT_EQ(EventsNamed(Rededo(), "EVENT_UPSTART_STANDING_INCREASE").size(), 1u);
}

TEST_F(UpstartApes, SavingsWarnAtTheirThresholdsAndRewardEachLevelOnce)
{
    const sv_Player rededo = Handle(Rededo());
    const struct {
        int32_t m_Savings;
        int32_t m_Change;
    } poor[] = {{-99999, 0}, {-100000, -1}, {-500000, -2}, {-2000000, -5}};
    for (const auto& c : poor) {
        // The standing is put back to 0 for each case, so each expected change stands alone: one
        // coin above the first threshold changes nothing, and the deeper debts cost 1, 2 and 5 in
        // all, not one on top of the other.
        m_pScenario->m_EmpireStanding = 0;
        sv_SetPlayerSavings(&rededo, c.m_Savings);
        m_pScenario->CheckEconomy(*m_pServer);
        EXPECT_EQ(m_pScenario->m_EmpireStanding, c.m_Change) << c.m_Savings;
    }
    // Three events for four cases, since -99,999 gives none.
    EXPECT_EQ(EventsNamed(Rededo(), "EVENT_UPSTART_STANDING_DECREASE").size(), 3u);

    m_pScenario->m_EmpireStanding = 0;
    sv_SetPlayerSavings(&rededo, 999999);
    m_pScenario->CheckEconomy(*m_pServer);
    EXPECT_EQ(m_pScenario->m_EmpireStanding, 0);
    // One jump passes the levels at one, two and three million together. Each gives its own event,
    // and the three rewards add up to 5.
    sv_SetPlayerSavings(&rededo, 3500000);
    m_pScenario->CheckEconomy(*m_pServer);
    EXPECT_EQ(m_pScenario->m_EmpireStanding, 5);
    const auto rewards = EventsNamed(Rededo(), "EVENT_UPSTART_STANDING_INCREASE");
    ASSERT_EQ(rewards.size(), 3u);
    EXPECT_NE(rewards[0].m_Message.find("1,000,000"), std::string::npos) << rewards[0].m_Message;
    EXPECT_NE(rewards[2].m_Message.find("3,000,000"), std::string::npos) << rewards[2].m_Message;
    // The savings are unchanged, so only the memory of rewards already given keeps the standing at
    // 5.
    m_pScenario->CheckEconomy(*m_pServer);
    EXPECT_EQ(m_pScenario->m_EmpireStanding, 5) << "each reward once";
}

// An unowned Earth is made a world both peoples can live on where their
// climates meet, else one the Rededo can.
TEST_F(UpstartApes, AnUnownedEarthTakesAClimateInsideTheRededoRange)
{
    // Earth has to be unowned, or FitEarthClimate leaves it alone, as the last part of the test
    // shows.
    Earth()->SetOwner(nullptr);
    const sv_Player rededo = Handle(Rededo()), human = Handle(Human());
    // Each people can live at its ideal climate plus or minus its tolerance.
    const double rLow = sv_GetIdealClimate(&rededo) - sv_GetClimateTolerance(&rededo);
    const double rHigh = sv_GetIdealClimate(&rededo) + sv_GetClimateTolerance(&rededo);
    const double hLow = sv_GetIdealClimate(&human) - sv_GetClimateTolerance(&human);
    const double hHigh = sv_GetIdealClimate(&human) + sv_GetClimateTolerance(&human);
    // Two ranges fail to meet only if one ends before the other begins. The expected limits below
    // follow from this: the shared part if there is one, else the Rededo range alone.
    const bool overlap = !(rHigh < hLow || hHigh < rLow);
    const sv_System earth(dynamic_cast<ServerSystem*>(Earth()));
    // One start lies far below both ranges and one far above, so the climate has to be brought in
    // from either side.
    for (float start : {-1000.0f, 1000.0f}) {
        sv_SetSystemClimate(&earth, start);
        m_pScenario->FitEarthClimate(*m_pServer);
        const double climate = sv_GetSystemClimate(&earth);
        // The margin of 0.001 allows for rounding between the float that is stored and the doubles
        // compared here.
        EXPECT_GT(climate, overlap ? std::max(rLow, hLow) - 1e-3 : rLow - 1e-3) << start;
        EXPECT_LT(climate, overlap ? std::min(rHigh, hHigh) + 1e-3 : rHigh + 1e-3) << start;
    }
    // An owned Earth keeps its climate.
    Earth()->SetOwner(Human());
    sv_SetSystemClimate(&earth, 1000.0f);
    m_pScenario->FitEarthClimate(*m_pServer);
    EXPECT_DOUBLE_EQ(sv_GetSystemClimate(&earth), 1000.0);
}

// The hold starts on turn 30, when the tenth extra system is there. Turn 49 is 19 turns on and not
// yet enough; turn 50 makes 20.
TEST_F(UpstartApes, TheHumansWinTwentyTurnsAfterTheirExpansionUnlessTheyLoseASystem)
{
    EndTurnAt(29);
    const ObjectiveRecord* expand = Human()->FindObjective(0);
    ASSERT_NE(expand, nullptr);
    EXPECT_NE(expand->m_Description.find("10 more systems"), std::string::npos) << expand->m_Description;
    // Ten systems on top of the three from the set-up are what the objective asks for.
    GiveSystems(Human(), 10, 30);
    EndTurnAt(30);
    EXPECT_EQ(m_pScenario->m_HumanColoniesAcquiredTurn, 30);
    EXPECT_TRUE(Human()->FindObjective(0)->m_bCompleted);
    EXPECT_FALSE(EventsNamed(Rededo(), "EVENT_UPSTART_REDEDO_VICTORY_ALARM").empty());
    EndTurnAt(49);
    EXPECT_FALSE(m_pServer->IsGameOver());
    EndTurnAt(50);
    ASSERT_TRUE(m_pServer->IsGameOver());
    EXPECT_EQ(Winners(), std::vector<int32_t>{static_cast<int32_t>(Human()->GetID())});
}

// One loss drops the Humans to nine extra systems. The start of the hold goes back to 0, and turn
// 50, which would have won, passes without an end.
TEST_F(UpstartApes, ALostSystemResetsTheHumanHold)
{
    GiveSystems(Human(), 10, 30);
    EndTurnAt(30);
    TakeSystemFrom(Human());
    EndTurnAt(35);
    EXPECT_EQ(m_pScenario->m_HumanColoniesAcquiredTurn, 0);
    EndTurnAt(50);
    EXPECT_FALSE(m_pServer->IsGameOver());
}

// Earth counts from the turn it was acquired, 40, so nine turns later the game goes on and ten
// turns later it is over. The alarm in between goes to the Humans, who can still take Earth back.
TEST_F(UpstartApes, TheRededoWinTenTurnsAfterTakingEarthAndBothOnOneTurnMeansNoWinner)
{
    Earth()->SetOwner(Rededo());
    Earth()->m_TurnAcquired = 40;
    EndTurnAt(49);
    EXPECT_FALSE(m_pServer->IsGameOver());
    EXPECT_FALSE(EventsNamed(Human(), "EVENT_UPSTART_HUMAN_VICTORY_ALARM").empty());
    EndTurnAt(50);
    ASSERT_TRUE(m_pServer->IsGameOver());
    EXPECT_EQ(Winners(), std::vector<int32_t>{static_cast<int32_t>(Rededo()->GetID())});
}

TEST_F(UpstartApes, BothVictoriesOnOneTurnEndTheGameWithNoWinner)
{
    // Eleven and not ten, because the Humans lose Earth below: 3 + 11 - 1 = 13 keeps them ten
    // above their start, and the hold from turn 30 goes on.
    GiveSystems(Human(), 11, 30);
    EndTurnAt(30);
    Earth()->SetOwner(Rededo());
    Earth()->m_TurnAcquired = 40;
    // Both counts end here: 30 + 20 for the Humans and 40 + 10 for the Rededo.
    EndTurnAt(50);
    ASSERT_TRUE(m_pServer->IsGameOver());
    EXPECT_TRUE(Winners().empty());
}

TEST_F(UpstartApes, AHumanPlayedRededoBelowMinusTenHandsTheHumansTheWin)
{
    // Written straight to the field, because AdjustStanding would stop a computer Rededo at -7.
    m_pScenario->m_EmpireStanding = -11;
    EndTurnAt(5);
    EXPECT_FALSE(m_pServer->IsGameOver()) << "a computer Rededo is never defeated this way";
    Rededo()->m_bComputerControlled = false;
    // Set again, so that the second check does not depend on what the end of turn 5 did to it.
    m_pScenario->m_EmpireStanding = -11;
    EndTurnAt(6);
    ASSERT_TRUE(m_pServer->IsGameOver());
    EXPECT_EQ(Winners(), std::vector<int32_t>{static_cast<int32_t>(Human()->GetID())});
}

// The Human computer player looks to Earth, and defends it once the Rededo
// hold it.
TEST_F(UpstartApes, TheHumanComputerPlayerValuesEarthAndPanicsWhenItIsHeld)
{
    InstallGameScriptApi();
    StrategyAIRunner* runner = StrategyAIRunner::Create();
    ASSERT_NE(runner, nullptr);
    StrategyClient::SetAIRunner(runner);
    auto client = std::make_unique<StrategyClient>(400u);
    // The callback refers to the local pointer itself, so it tests it for null: the client is
    // destroyed at the end while the callback is still installed.
    m_pServer->SetEventCallback([&client](uint32_t playerId, int32_t eventId, const StrategyEvent* record) {
        if (client && client->GetPlayerId() == playerId)
            client->HandleEvent(eventId, record);
    });
    // The callback matches events by player id, so the id has to be set before InitPlayer raises
    // the first ones.
    client->SetLocalPlayerId(Human()->GetID());
    m_pServer->InitPlayer(Human()->GetID(), false);
    m_pServer->SetPlayerAIControl(Human()->GetID(), true, false);
    ASSERT_TRUE(client->CreateAI(false));
    auto* ai = dynamic_cast<AIPlayerContext*>(client->GetAIContext());
    ASSERT_NE(ai, nullptr);
    ScriptEventArgs args;
    args.m_pFirst = static_cast<IStrategyClient*>(client.get());
    m_pActor->Dispatch(ScriptObject::CODE_AI_ATTACHED, args);
    EXPECT_FLOAT_EQ(ai->GetSystemGoalFactor(static_cast<uint32_t>(m_pScenario->m_EarthId)), 10.0f);
    // While the Humans hold Earth a synchronisation adds no panic. The same event is sent again
    // below, with just Earth's owner and acquisition turn changed.
    m_pActor->Dispatch(ScriptObject::CODE_PLAYER_SYNCHRONISED, args);
    EXPECT_FALSE(ai->IsPanicSystem(static_cast<uint32_t>(m_pScenario->m_EarthId)));
    Earth()->SetOwner(Rededo());
    Earth()->m_TurnAcquired = m_pServer->GetCurrentTurn();
    m_pActor->Dispatch(ScriptObject::CODE_PLAYER_SYNCHRONISED, args);
    EXPECT_TRUE(ai->IsPanicSystem(static_cast<uint32_t>(m_pScenario->m_EarthId)));

    // The client goes before the runner that its AI was made with, and the runner is unset before
    // it is released.
    client.reset();
    m_pServer->SetEventCallback(nullptr);
    StrategyClient::SetAIRunner(nullptr);
    SafeRelease(runner);
}

// With a single cruiser, a demand for ships and a ban on cruisers may not stand together. Each
// standing order removes its own kind from the candidates and, below two cruisers, the other one
// too.
TEST_F(UpstartApes, FewCruisersKeepShipDemandsAndNoCruiserOrdersApart)
{
    const StarFleet* cruisers = MakeFleet(Rededo(), HomeOf(Rededo()), "CRCommand", "CRArmor", "CRFission", 1);
    ASSERT_NE(cruisers, nullptr);
    ASSERT_EQ(SVSOUpstartApes::CountCruisers(*m_pServer, Rededo()), 1);
    auto demand = CreateScenarioObjective(ORDER_SHIP_DEMAND);
    demand->m_pOwner = m_pScenario;
    m_pScenario->m_StandingOrders.push_back(std::move(demand));
    const std::vector<int32_t> withDemand = m_pScenario->CandidateKinds(1);
    EXPECT_EQ(withDemand, (std::vector<int32_t>{2, 3, 4, 5, 6, 7}));
    // With two cruisers the ban, kind 1, comes back. Kind 0 stays out because the demand itself
    // still stands.
    EXPECT_EQ(m_pScenario->CandidateKinds(2), (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7}));

    m_pScenario->m_StandingOrders.clear();
    auto noCruisers = CreateScenarioObjective(ORDER_NO_CRUISERS);
    m_pScenario->m_StandingOrders.push_back(std::move(noCruisers));
    EXPECT_EQ(m_pScenario->CandidateKinds(1), (std::vector<int32_t>{2, 3, 4, 5, 6, 7}));

    // Every kind standing: nothing is issued, and the order turn moves on.
    m_pScenario->m_StandingOrders.clear();
    // With one order of each kind on the list there is nothing left to choose, however many
    // cruisers there are.
    for (int32_t kind = 0; kind < kEmpireOrderKinds; ++kind)
        m_pScenario->m_StandingOrders.push_back(CreateScenarioObjective(kind));
    EXPECT_TRUE(m_pScenario->CandidateKinds(5).empty());
}

// Orders that have not ended pile up over the 19 rounds, so the later rounds test the choice with
// several kinds already standing.
TEST_F(UpstartApes, TheOrderTurnIssuesOneOrderOfAKindNotStandingAndSchedulesTheNext)
{
    for (int32_t turn = 10; turn < 200; turn += 10) {
        m_pServer->SetCurrentTurn(turn);
        // Puts the next order on the current turn, whatever date the round before has drawn.
        m_pScenario->m_NextOrderTurn = turn;
        m_pScenario->UpdateOrders(*m_pServer);
        // The next order comes 5 to 10 turns later, both ends included.
        EXPECT_GE(m_pScenario->m_NextOrderTurn, turn + 5);
        EXPECT_LE(m_pScenario->m_NextOrderTurn, turn + 10);
        int32_t counts[kEmpireOrderKinds] = {};
        // The count is raised before it is compared, so the second order of a kind is the one that
        // fails.
        for (const auto& order : m_pScenario->GetStandingOrders())
            EXPECT_EQ(++counts[order->GetKind()], 1) << "kind " << order->GetKind() << " twice";
    }
}

// The target is fixed when the order is issued: 7 systems then and 10 more make 17. The order runs
// for ten turns, from 20 to 30.
TEST_F(UpstartApes, AMustExpandOrderIssuedAtSevenSystemsNeedsSeventeen)
{
    GiveSystems(Rededo(), 2, 1);
    ASSERT_EQ(SVSOUpstartApes::CountSystems(Rededo()), 7);
    m_pServer->SetCurrentTurn(20);
    ASSERT_TRUE(m_pScenario->IssueOrder(ORDER_MUST_EXPAND));
    ASSERT_TRUE(Stands(ORDER_MUST_EXPAND));
    const auto* order = dynamic_cast<const MustExpandOrder*>(m_pScenario->GetStandingOrders().front().get());
    EXPECT_EQ(order->SystemsNeeded(), 10);
    EXPECT_EQ(order->m_LastTurn, 30);
    GiveSystems(Rededo(), 10, 25);
    m_pServer->SetCurrentTurn(29);
    // Turn 29 is before the last turn, so the order is met as soon as the count is reached and
    // does not wait for its end.
    m_pScenario->UpdateOrders(*m_pServer);
    EXPECT_FALSE(Stands(ORDER_MUST_EXPAND));
    EXPECT_EQ(m_pScenario->m_EmpireStanding, 1);
}

// An order is checked as it is issued. IssueOrder returns true even though nothing stands
// afterwards, since the order has already succeeded and brought its 1 point.
TEST_F(UpstartApes, ANeedVictoryOrderOnAColonyKillTurnSucceedsAtOnce)
{
    m_pServer->SetCurrentTurn(12);
    m_pScenario->m_LastColonyDestroyedTurn = 12;
    ASSERT_TRUE(m_pScenario->IssueOrder(ORDER_NEED_VICTORY));
    EXPECT_FALSE(Stands(ORDER_NEED_VICTORY));
    EXPECT_EQ(m_pScenario->m_EmpireStanding, 1);
}

TEST_F(UpstartApes, TimedRestrictionsHoldUntilTheirLastTurnAndAreLifted)
{
    m_pServer->SetCurrentTurn(10);
    const sv_Player rededo = Handle(Rededo());
    ASSERT_TRUE(m_pScenario->IssueOrder(ORDER_NO_CRUISERS));
    ASSERT_TRUE(m_pScenario->IssueOrder(ORDER_TRADE_DEMAND));
    EXPECT_TRUE(sv_GetPlayerShipClassRestricted(&rededo, "Cruiser"));
    EXPECT_DOUBLE_EQ(sv_GetScriptedOutputMod(&rededo), 0.5);
    EXPECT_FALSE(EventsNamed(Rededo(), "EVENT_UPSTART_EMPIREORDER").empty());
    m_pServer->SetCurrentTurn(40);
    // By turn 40 both orders have run out. The list must be empty afterwards, which holds because
    // SetUp moved the next new order far into the future.
    m_pScenario->UpdateOrders(*m_pServer);
    EXPECT_TRUE(m_pScenario->GetStandingOrders().empty());
    EXPECT_FALSE(sv_GetPlayerShipClassRestricted(&rededo, "Cruiser"));
    EXPECT_DOUBLE_EQ(sv_GetScriptedOutputMod(&rededo), 1.0);
}

// The mend: the player's own expense list comes back when the empire's share
// ends, also across a save.
TEST_F(UpstartApes, ASendCashOrderGivesThePlayerItsOwnExpenseListBack)
{
    // This entry has values unlike those of the empire's share, so a list that came back wrong or
    // not at all would show at the end.
    StrategyPlayer::ExperienceEntry own;
    own.m_Id = 3;
    own.m_Min = 10;
    own.m_Max = 20;
    own.m_Fraction = 0.5f;
    Rededo()->m_Experience = {own};
    m_pServer->SetCurrentTurn(10);
    ASSERT_TRUE(m_pScenario->IssueOrder(ORDER_SEND_CASH));
    // For as long as the order stands, the empire's single entry with a share of 0.2 replaces the
    // player's list.
    ASSERT_EQ(Rededo()->m_Experience.size(), 1u);
    EXPECT_EQ(Rededo()->m_Experience[0].m_Id, 0);
    EXPECT_FLOAT_EQ(Rededo()->m_Experience[0].m_Fraction, 0.2f);

    const std::string path = "upstart.txt";
    {
        TextFileStream out;
        ASSERT_TRUE(out.OpenWrite(path.c_str()));
        m_pScenario->Save(out);
        ASSERT_TRUE(out.Close());
    }
    // Drops the order that held the player's list in memory. The list can now come back only from
    // what was saved.
    m_pScenario->m_StandingOrders.clear();
    {
        TextFileStream in;
        const std::string saved = ReadFile(path);
        ASSERT_TRUE(in.OpenReadBuffer(saved.data(), saved.size()));
        m_pScenario->Load(in);
        EXPECT_FALSE(in.HasFailed());
    }
    ASSERT_TRUE(Stands(ORDER_SEND_CASH));
    // On turn 20 the loaded order ends, and ending it is what gives the list back.
    m_pServer->SetCurrentTurn(20);
    m_pScenario->UpdateOrders(*m_pServer);
    EXPECT_FALSE(Stands(ORDER_SEND_CASH));
    ASSERT_EQ(Rededo()->m_Experience.size(), 1u);
    EXPECT_EQ(Rededo()->m_Experience[0].m_Id, 3);
    EXPECT_EQ(Rededo()->m_Experience[0].m_Max, 20);
    EXPECT_FLOAT_EQ(Rededo()->m_Experience[0].m_Fraction, 0.5f);
}

TEST_F(UpstartApes, SavedStateRoundTripsAndBadOrderListsFailTheLoad)
{
    m_pScenario->m_EmpireStanding = -3;
    m_pScenario->m_EnemyShipsDestroyed[1] = 17;
    m_pScenario->m_OwnShipsDestroyed[0] = 4;
    m_pServer->SetCurrentTurn(10);
    ASSERT_TRUE(m_pScenario->IssueOrder(ORDER_NO_ENERGY_WEAPONS));
    ASSERT_TRUE(m_pScenario->IssueOrder(ORDER_MUST_EXPAND));
    const std::string path = "upstart.txt";
    {
        TextFileStream out;
        ASSERT_TRUE(out.OpenWrite(path.c_str()));
        m_pScenario->Save(out);
        ASSERT_TRUE(out.Close());
    }
    // A scenario apart from any game, with no table files read, so the values checked below can
    // come only from the stream.
    SVSOUpstartApes loaded(std::make_unique<UpstartTables>(UpstartTables::NoFiles{}));
    {
        TextFileStream in;
        const std::string saved = ReadFile(path);
        ASSERT_TRUE(in.OpenReadBuffer(saved.data(), saved.size()));
        loaded.Load(in);
        EXPECT_FALSE(in.HasFailed());
    }
    EXPECT_EQ(loaded.m_EmpireStanding, -3);
    EXPECT_EQ(loaded.m_EnemyShipsDestroyed[1], 17);
    EXPECT_EQ(loaded.m_OwnShipsDestroyed[0], 4);
    EXPECT_EQ(loaded.m_EarthId, m_pScenario->m_EarthId);
    ASSERT_EQ(loaded.GetStandingOrders().size(), 2u);
    EXPECT_EQ(loaded.GetStandingOrders()[0]->GetKind(), ORDER_NO_ENERGY_WEAPONS);
    EXPECT_EQ(loaded.GetStandingOrders()[0]->m_LastTurn, m_pScenario->GetStandingOrders()[0]->m_LastTurn);
    EXPECT_EQ(loaded.GetStandingOrders()[1]->m_ObjectiveId, 1004);
    // A pointer cannot be saved. Loading must set the owner to the scenario that reads the orders,
    // not the one that wrote them.
    EXPECT_EQ(loaded.GetStandingOrders()[1]->m_pOwner, &loaded);

    // A valid beginning shared by both bad texts, so the order list is the one thing that can make
    // them fail. Its standing of 2 differs from the -3 already loaded.
    const std::string head = "TXT\nEMPIREFLAGS 0\nEMPIRESTANDING 2\nNUMSHIPCLASSES 0\n"
                             "EMPIRELASTCOLONYDESTROYEDTURN 0\nNEXTORDERTURN 5\n";
    const std::string tooMany = head + "NUMSTANDINGORDERS 9\n";
    // Kinds run from 0 to 7, so 8 is the first unknown one. In the other text, nine orders are
    // more than there are kinds.
    const std::string unknownKind = head + "NUMSTANDINGORDERS 1\nEMPIREORDERID 8\nEMPIREORDER\nBEGIN\nEND\n";
    for (const std::string& text : {tooMany, unknownKind}) {
        modeltest::LogCapture log(2);
        TextFileStream in;
        ASSERT_TRUE(in.OpenReadBuffer(text.data(), text.size()));
        loaded.Load(in);
        EXPECT_TRUE(in.HasFailed()) << text;
        EXPECT_NE(log.Err().find("SVSOUpstartApes::Load: "), std::string::npos) << log.Err();
        // The standing comes before the order list in the text. That it is still -3 shows values
        // are taken over only once the whole load has succeeded.
        EXPECT_EQ(loaded.m_EmpireStanding, -3) << "a failed load keeps the state";
        EXPECT_EQ(loaded.GetStandingOrders().size(), 2u);
    }
}

// One fleet request of three DEArmor ships, and one gift.
class UpstartOwnTables : public UpstartApes {
protected:
    void WriteTables() override
    {
        std::filesystem::create_directories("Scenarios");
        // Request 7 brings 2 points when it is met and costs 3 when it fails.
        std::ofstream("Scenarios/UpstartApes_FleetRequests.csv") << "7,2,-3\n";
        // Rows belong to a fleet request by their id, so the second one, with id 9, must not be
        // asked for. Minimum and maximum are both 3, which leaves no chance in the number.
        std::ofstream("Scenarios/UpstartApes_ShipRequests.csv") << "7,DEArmor,3,3\n9,DETorpedo,1,1\n";
        std::ofstream("Scenarios/UpstartApes_GiftFleets.csv") << "Pair,Gift Fleet\n";
        // Keys match without regard to case: "pair" and "PAIR" both belong to the gift "Pair" and
        // give 2 + 1 = 3 ships. The nine of "other" would show if rows of another key were used.
        std::ofstream("Scenarios/UpstartApes_GiftFleetTemplates.csv")
            << "pair,DECommand,DEArmor,DEFission,2\nPAIR,DECommand,DEArmor,DEFission,1\nother,DECommand,"
               "DEArmor,"
               "DEFission,9\n";
    }
};

TEST_F(UpstartOwnTables, ShipsWaitingAtHomeMeetADemandAtOnceAndAreTakenAway)
{
    StarSystem* home = HomeOf(Rededo());
    // Four armoured destroyers wait at home, one of them the Human player's.
    MakeFleet(Rededo(), home, "DECommand", "DEArmor", "DEFission", 2);
    // Two ships from each player make four. The demand takes three, so one of the Humans' ships at
    // the Rededo home counts towards it as well.
    MakeFleet(Human(), home, "DECommand", "DEArmor", "DEFission", 2);
    auto shipsAtHome = [&] {
        int32_t ships = 0;
        // Permanent fleets are left out, so that only the ships made here are counted.
        for (int32_t f = 0; f < home->GetFleetCount(); ++f)
            if (!home->GetFleet(f)->m_bPermanent)
                ships += home->GetFleet(f)->GetShipCount();
        return ships;
    };
    ASSERT_EQ(shipsAtHome(), 4);
    m_pServer->SetCurrentTurn(10);
    ASSERT_TRUE(m_pScenario->IssueOrder(ORDER_SHIP_DEMAND));
    // The demand is met while it is being issued and never stands. The 2 points are those of the
    // table row, and 4 - 3 = 1 ship stays behind.
    EXPECT_FALSE(Stands(ORDER_SHIP_DEMAND));
    EXPECT_EQ(m_pScenario->m_EmpireStanding, 2);
    EXPECT_EQ(shipsAtHome(), 1);
    EXPECT_EQ(EventsNamed(Rededo(), "EVENT_UPSTART_STANDING_INCREASE").size(), 1u);
}

// No armoured destroyers wait at home this time, so the order stands and shows the player an
// objective.
TEST_F(UpstartOwnTables, AnUnmetDemandStandsUntilItFails)
{
    m_pServer->SetCurrentTurn(10);
    ASSERT_TRUE(m_pScenario->IssueOrder(ORDER_SHIP_DEMAND));
    ASSERT_TRUE(Stands(ORDER_SHIP_DEMAND));
    const auto* order = dynamic_cast<const ShipDemandOrder*>(m_pScenario->GetStandingOrders().front().get());
    ASSERT_EQ(order->m_Requests.size(), 1u);
    EXPECT_EQ(order->m_Requests[0].m_NumRequired, 3);
    const ObjectiveRecord* objective = Rededo()->FindObjective(1000);
    ASSERT_NE(objective, nullptr);
    EXPECT_NE(objective->m_Description.find("3x Destroyer"), std::string::npos) << objective->m_Description;
    // Five turns after it was issued the demand runs out. It takes the row's 3 points and removes
    // its objective as well.
    m_pServer->SetCurrentTurn(15);
    m_pScenario->UpdateOrders(*m_pServer);
    EXPECT_FALSE(Stands(ORDER_SHIP_DEMAND));
    EXPECT_EQ(m_pScenario->m_EmpireStanding, -3);
    EXPECT_EQ(Rededo()->FindObjective(1000), nullptr);
}

TEST_F(UpstartOwnTables, AGiftDeliversOneFleetFromTheTemplatesOfItsKey)
{
    const int32_t fleetsBefore = m_pServer->GetFleetCount();
    m_pServer->SetCurrentTurn(10);
    ASSERT_TRUE(m_pScenario->IssueOrder(ORDER_GIFT_OF_SHIPS));
    // A gift is done once it is delivered, so it leaves no standing order.
    EXPECT_TRUE(m_pScenario->GetStandingOrders().empty());
    ASSERT_EQ(m_pServer->GetFleetCount(), fleetsBefore + 1);
    // New fleets join the end of the server's list, so the old count is the index of the gift.
    const auto* gift = dynamic_cast<const StarFleet*>(m_pServer->GetFleetAt(fleetsBefore));
    ASSERT_NE(gift, nullptr);
    EXPECT_EQ(gift->GetNodeOwner(), Rededo());
    EXPECT_EQ(gift->m_Name, "Gift Fleet");
    EXPECT_EQ(gift->GetShipCount(), 3);
    EXPECT_EQ(EventsNamed(Rededo(), "EVENT_UPSTART_NEW_SHIPS").size(), 1u);
}

TEST(UpstartTablesRead, UntrustedRowsAreHeldToTheirLimits)
{
    modeltest::LogCapture log(2);
    UpstartTables tables{UpstartTables::NoFiles{}};
    // The line beginning with # is skipped. In the first row -4 is raised to 0 and 250 cut to 100;
    // in the second, "x" and "two" read as 0 and the row is still kept.
    const std::string ships = "# id, section, min, max\n1,DEArmor,-4,250\nx,DETorpedo,two,3\n";
    tables.ReadShipRequests("ships.csv", ships.data(), ships.size());
    ASSERT_EQ(tables.m_ShipRequests.size(), 2u);
    EXPECT_EQ(tables.m_ShipRequests[0].m_Minimum, 0);
    EXPECT_EQ(tables.m_ShipRequests[0].m_Maximum, 100);
    EXPECT_EQ(tables.m_ShipRequests[1].m_RequestId, 0) << "a non-number reads as 0";
    EXPECT_EQ(tables.m_ShipRequests[1].m_Minimum, 0);
    EXPECT_EQ(tables.GetShipRequests(1).size(), 1u);

    // A name that is too long is cut to the limit, and its row is not dropped.
    const std::string longName(300, 'n');
    const std::string fleets = "key," + longName + "\n";
    tables.ReadGiftFleets("fleets.csv", fleets.data(), fleets.size());
    ASSERT_EQ(tables.m_GiftFleets.size(), 1u);
    EXPECT_EQ(tables.m_GiftFleets[0].m_FleetName.size(), UpstartTables::kMaxNameLength);

    std::string many;
    // A few rows more than the limit: the table stops at kMaxRows, and the log says so.
    for (int i = 0; i < 10005; ++i)
        many += "T" + std::to_string(i) + "\n";
    tables.ReadEmpireTechs("techs.csv", many.data(), many.size());
    EXPECT_EQ(tables.m_EmpireTechs.size(), UpstartTables::kMaxRows);
    EXPECT_NE(log.Err().find("UpstartTables: "), std::string::npos);

    // Each read empties its table first.
    tables.ReadGiftFleets("fleets.csv", "", 0);
    EXPECT_TRUE(tables.m_GiftFleets.empty());
}

// Ten turns played, saved as a game with standing orders and restrictions,
// and loaded again.
TEST_F(UpstartApes, ASavedGameKeepsTheStandingOrdersAndTheirRestrictions)
{
    // No order of the empire comes up in these turns, because SetUp moved the order turn far
    // ahead. The two issued next are therefore the only ones in the save.
    for (int32_t i = 0; i < 10; ++i)
        PlayTurn();
    ASSERT_TRUE(m_pScenario->IssueOrder(ORDER_NO_CRUISERS));
    ASSERT_TRUE(m_pScenario->IssueOrder(ORDER_NO_ENERGY_WEAPONS));
    // The turn and the id are copied now, because the Launch below replaces the server and the
    // actor, and pointers into the old game would no longer hold.
    const int32_t lastTurn = m_pScenario->GetStandingOrders()[0]->m_LastTurn;
    const uint32_t rededoId = Rededo()->GetID();
    std::filesystem::create_directories("SavedGames");
    ASSERT_TRUE(SaveGame::Write(m_pServer.get(), "SavedGames/upstart.sav", false, {}));
    GameSetupParams load;
    load.m_Game.m_Kind = GameSetupVariant::KIND_SAVED_GAME;
    // The saved game is named without its folder or extension.
    load.m_Game.m_SavedGame.m_Text = "upstart";
    PlayerSlotList slots;
    // The slots are set up from the saved game first, and the player set-ups for the launch are
    // then filled from them.
    slots.Setup(load);
    RandomSource random(3);
    load.FillPlayerSetups(slots, {}, random, SpeciesAINames());
    ASSERT_TRUE(Launch(load));
    // The scenario object of the new launch; m_pScenario still refers to the one before it.
    auto* loaded = dynamic_cast<SVSOUpstartApes*>(ScenarioObject());
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(loaded->GetStandingOrders().size(), 2u);
    EXPECT_EQ(loaded->GetStandingOrders()[0]->GetKind(), ORDER_NO_CRUISERS);
    EXPECT_EQ(loaded->GetStandingOrders()[0]->m_LastTurn, lastTurn);
    StrategyPlayer* rededo = m_pServer->FindPlayerById(static_cast<int32_t>(rededoId));
    ASSERT_NE(rededo, nullptr);
    const sv_Player handle(dynamic_cast<ServerPlayer*>(rededo));
    // The loaded order alone is not enough: the ban must also be in force on the new game's
    // player.
    EXPECT_TRUE(sv_GetPlayerShipClassRestricted(&handle, "Cruiser"));
    EXPECT_FALSE(loaded->GetTables().GetFleetRequests().empty()) << "the tables are read again";
}

} // namespace
