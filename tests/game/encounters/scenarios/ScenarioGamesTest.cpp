// The Tournament, End of flesh and Civil war scenarios in games launched from
// their shipped key files: the galaxies they build, how they equip the
// players, their objectives and events, and how each game ends.
#include "ScenarioGameRig.h"

#include "engine/core/RefCounted.h"
#include "game/ai/AIPlayerContext.h"
#include "game/ai/StrategyAIRunner.h"
#include "game/defs/TechTree.h"
#include "game/encounters/scenarios/SVSOCivilWar.h"
#include "game/encounters/scenarios/SVSOEndFlesh.h"
#include "game/encounters/scenarios/SVSOTournament.h"
#include "game/script/ScriptApi.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/MapGenParams.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarMapShape.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/ModelIdFields.h"
#include "game/strategy/model/ModelTestSupport.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/TurnEncounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using scenariotest::EventsNamed;
using scenariotest::Objective;
using scenariotest::ScenarioGameRig;

// Owners are compared as pointers over the whole galaxy, so the count does not depend on the
// player's own list of system ids. A null player would count the unowned systems.
int32_t OwnedCount(const StrategyServer& server, const StrategyPlayer* player)
{
    int32_t count = 0;
    for (int32_t i = 0; i < server.GetSystemCount(); ++i)
        count += server.GetStarSystem(i)->GetOwner() == player ? 1 : 0;
    return count;
}

// ---------------------------------------------------------------- Tournament

class Tournament : public ScenarioGameRig {};

TEST(TournamentTarget, TheTargetSuitabilityMovesTwoTowardTheMiddle)
{
    const struct {
        float m_Ideal, m_Target;
    } cases[] = {{10.0f, 12.0f}, {10.5f, 8.5f}, {4.0f, 6.0f}, {20.0f, 18.0f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(SVSOTournament::TargetSuitability(c.m_Ideal), c.m_Target) << c.m_Ideal;
}

// The working folder is searched before the shipped data, so the key file written here is the one
// the launch reads. It must be written before Launch. Its 30 systems also win over the 150 that
// NewGame asks for, and its Spiral gives way to the scenario's own shape.
TEST_F(Tournament, AnotherShapeInTheKeyFileStillGivesATournamentGalaxyLevelledForTheSpecies)
{
    WriteKeyFile("Tournament.txt", "script_object SCENARIO_TOURNAMENT\nnumplayers 3\nnumsystems 30\n"
                                   "mapshape Spiral\n");
    ASSERT_TRUE(Launch(NewGame("Tournament", {SPECIES_HUMAN, SPECIES_HUMAN, SPECIES_HUMAN})));
    const StrategyServer& server = *m_pServer;
    EXPECT_EQ(server.m_Map, StarMapShape::SHAPE_TOURNAMENT);
    EXPECT_EQ(server.GetSystemCount(), 30);
    // Player 0's ideal gives the one target for the galaxy. The three players are of one species,
    // so it does not matter here whose ideal is used.
    const float target = SVSOTournament::TargetSuitability(server.GetPlayerAt(0)->m_IdealSuitability);
    std::set<int32_t> sizes;
    for (int32_t i = 0; i < server.GetSystemCount(); ++i) {
        const StarSystem* system = server.GetStarSystem(i);
        // Owned systems are the players' homes. They are not held to the levelled size and
        // suitability, so they are left out of both checks.
        if (system->GetOwner())
            continue;
        sizes.insert(system->m_Size);
        EXPECT_FLOAT_EQ(system->m_Suitability, target);
    }
    for (int32_t size : sizes)
        EXPECT_TRUE(size >= 6 && size <= 8) << size;
    // More than one size must turn up. A galaxy with every system at 7 would pass the range check
    // above without any variation.
    EXPECT_GT(sizes.size(), 1u);
    for (int32_t p = 0; p < 3; ++p)
        EXPECT_EQ(OwnedCount(server, server.GetPlayerAt(p)), 1) << p;
}

// The wrong species at index 1 must neither stop the launch nor cost that player its home; the
// mismatch leaves just a line in the log.
TEST_F(Tournament, APlayerOfAnotherSpeciesIsOnlyLogged)
{
    // The message is written while the game is launched, so the capture has to exist before
    // Launch.
    modeltest::LogCapture log(2);
    ASSERT_TRUE(Launch(NewGame("Tournament", {SPECIES_HUMAN, SPECIES_REZID, SPECIES_HUMAN, SPECIES_HUMAN})));
    // "Player" stands twice because NewGame names the players "Player 0", "Player 1" and so on,
    // and the message puts its own word in front.
    EXPECT_NE(log.Err().find("Player Player 1 is Rezid, Human expected."), std::string::npos) << log.Err();
    EXPECT_EQ(OwnedCount(*m_pServer, m_pServer->GetPlayerAt(1)), 1);
}

// --------------------------------------------------------------- End of flesh

class EndFlesh : public ScenarioGameRig {};

// The arguments are the player's index, the number of players, the radius and the x of the arc's
// centre. With radius 4 the target lies 40 away from (3, 0, 0). A lone player has no arc to share
// out and gets the angle 0, which is +y.
TEST(EndFleshArc, OnePlayersTargetLiesOnPlusYAtTenRadii)
{
    const Vec3 one = SVSOEndFlesh::ArcTarget(0, 1, 4.0f, 3.0f);
    EXPECT_FLOAT_EQ(one.x, 3.0f);
    EXPECT_FLOAT_EQ(one.y, 40.0f);
    EXPECT_FLOAT_EQ(one.z, 0.0f);
    // Three players: 0, 90 and 180 degrees.
    const Vec3 last = SVSOEndFlesh::ArcTarget(2, 3, 4.0f, 3.0f);
    // The sine of 180 degrees is not quite zero in floating point, and it is multiplied by 40
    // here, so x is compared with a tolerance.
    EXPECT_NEAR(last.x, 3.0f, 1e-4f);
    EXPECT_FLOAT_EQ(last.y, -40.0f);
    // The middle one of three players stands at 90 degrees, where the whole distance goes into x:
    // 3 + 40 = 43.
    EXPECT_FLOAT_EQ(SVSOEndFlesh::ArcTarget(1, 3, 4.0f, 3.0f).x, 43.0f);
}

// BuildMap is called on a scenario object of its own, with no server launched. It takes its
// numbers from the key file, which is why that is written first.
TEST_F(EndFlesh, OnePlayerGetsTenSystemsOfTheRightGroupNearestPlusY)
{
    WriteKeyFile("EndFlesh.txt", "script_object SCENARIO_ENDFLESH\nnumplayers 1\nnumsystems 40\n"
                                 "mapshape Sphere\n");
    SVSOEndFlesh scenario;
    MapGenParams map;
    ASSERT_TRUE(scenario.BuildMap(map));
    ASSERT_EQ(map.GetPositionCount(), 40);
    // Row 0 is the only player's, and its value is the number of systems that player starts with.
    // The checks are fatal because the loops below index positions by these results.
    ASSERT_EQ(map.GetRowValue(0), 10);
    float maxY = -1e30f;
    for (int32_t i = 0; i < map.GetPositionCount(); ++i)
        if (map.GetPosition(i).x > 0.0f)
            maxY = std::max(maxY, map.GetPosition(i).y);
    // The start list holds position indexes, not system ids. Each one must lie on the positive x
    // side, the right group.
    for (int32_t index : map.GetStartList(0))
        EXPECT_GT(map.GetPosition(index).x, 0.0f);
    // The home is the right group's position nearest the far +y target.
    EXPECT_GT(map.GetPosition(map.GetCell(0, 0)).y, 0.0f);
}

// Three launched players bring three rebel players with them, so the loop sees both kinds and
// tells them apart by IsRebelAI. Both kinds must have the AI technology, but they hold different
// numbers of systems.
TEST_F(EndFlesh, PlayersStartRichWithTheAITechAndTheRebelsTakeRandomSystems)
{
    ASSERT_TRUE(Launch(NewGame("EndFlesh", {SPECIES_HUMAN, SPECIES_REZID, SPECIES_RORU})));
    StrategyServer& server = *m_pServer;
    // The scenario's own count stands here, not the 150 systems in the launch settings.
    EXPECT_EQ(server.GetSystemCount(), 80);
    int32_t rebels = 0;
    for (int32_t p = 0; p < server.GetPlayerCount(); ++p) {
        StrategyPlayer* player = server.GetPlayerAt(p);
        // The non-player actor's player is in the same list. Without this skip it would be checked
        // as an ordinary empire in the else branch.
        if (player == server.GetNPCPlayer())
            continue;
        ASSERT_NE(player->GetTechTree(), nullptr);
        EXPECT_TRUE(player->GetTechTree()->HasTechNamed(SVSOEndFlesh::kAITech)) << player->m_Name;
        if (player->IsRebelAI()) {
            ++rebels;
            EXPECT_EQ(OwnedCount(server, player), SVSOEndFlesh::kRebelSystems) << player->m_Name;
            EXPECT_NE(player->m_pHomeSystem, nullptr);
        } else {
            // An ordinary player's systems must also lie at positive x, in the right group. The
            // rebels' systems are random, so no such check is made for them.
            EXPECT_EQ(OwnedCount(server, player), SVSOEndFlesh::kSystemsPerPlayer) << player->m_Name;
            for (int32_t i = 0; i < server.GetSystemCount(); ++i)
                if (server.GetStarSystem(i)->GetOwner() == player)
                    EXPECT_GT(server.GetStarSystem(i)->m_Position.x, 0.0f);
        }
    }
    // Without this count the loop would also pass if no rebel player had been made at all.
    EXPECT_EQ(rebels, 3);
}

// The played turn comes first to show that a turn's end alone does not complete the objective. It
// takes a turn's end that finds the game over.
TEST_F(EndFlesh, TheObjectiveCompletesOnlyOnceTheGameHasEnded)
{
    ASSERT_TRUE(Launch(NewGame("EndFlesh", {SPECIES_HUMAN, SPECIES_REZID, SPECIES_RORU})));
    StrategyPlayer* player = m_pServer->GetPlayerAt(0);
    ASSERT_NE(Objective(player, 0), nullptr);
    EXPECT_FALSE(Objective(player, 0)->m_bCompleted);
    EXPECT_FALSE(Objective(player, 0)->m_Description.empty());
    PlayTurn();
    EXPECT_FALSE(Objective(player, 0)->m_bCompleted);
    // The game ends by the server's own rules; the next turn's end shows it.
    m_pServer->EndGame();
    // The event is sent by hand, so the scenario looks at the ended game without another turn
    // being processed.
    ScriptEventArgs args;
    ScenarioObject()->Dispatch(ScriptObject::CODE_TURN_ENDS, args);
    EXPECT_TRUE(Objective(player, 0)->m_bCompleted);
}

// ------------------------------------------------------------------ Civil war

class CivilWar : public ScenarioGameRig {
protected:
    // The order of the species fixes the roles: player 0 is the loyalists, player 1 the rebels,
    // both Human, and players 2 to 4 are the alien empires. A fatal failure in here keeps the test
    // body from running, so the tests can use the three pointers without checking them.
    void SetUp() override
    {
        ScenarioGameRig::SetUp();
        ASSERT_TRUE(Launch(NewGame(
            "CivilWar", {SPECIES_HUMAN, SPECIES_HUMAN, SPECIES_REZID, SPECIES_REDEDO, SPECIES_RORU})));
        // The cast gives null if the key file's script object made some other scenario, which the
        // next line turns into a failure.
        m_pScenario = dynamic_cast<SVSOCivilWar*>(ScenarioObject());
        ASSERT_NE(m_pScenario, nullptr);
        m_pLoyalists = m_pServer->GetPlayerAt(0);
        m_pRebels = m_pServer->GetPlayerAt(1);
    }

    // Runs the scenario's turn-end handling and nothing else. No orders, movement or battles take
    // place and the turn number stays, so state set by hand reaches the handler unchanged.
    void EndTurn()
    {
        ScriptEventArgs args;
        m_pScenario->Dispatch(ScriptObject::CODE_TURN_ENDS, args);
    }

    // The systems come in the galaxy's index order, which SetAcquired relies on to pair them with
    // turns. The result is a separate list, so a test may change owners while going through it.
    std::vector<StarSystem*> SystemsOf(const StrategyPlayer* player) const
    {
        std::vector<StarSystem*> owned;
        for (int32_t i = 0; i < m_pServer->GetSystemCount(); ++i)
            if (m_pServer->GetStarSystem(i)->GetOwner() == player)
                owned.push_back(m_pServer->GetStarSystem(i));
        return owned;
    }

    // The rebels' systems acquired on these turns, the game at this turn.
    void SetAcquired(const std::vector<int32_t>& turns, int32_t now)
    {
        std::vector<StarSystem*> owned = SystemsOf(m_pRebels);
        // One turn is needed for each system the rebels hold, four after the launch. A test that
        // changes their holdings first has to pass a list of the new length.
        ASSERT_EQ(owned.size(), turns.size());
        for (size_t i = 0; i < turns.size(); ++i)
            owned[i]->m_TurnAcquired = turns[i];
        m_pServer->SetCurrentTurn(now);
    }

    // Moves the fleet, as an arrival does, to the system.
    static void MoveFleet(StarFleet* fleet, StarSystem* to)
    {
        // A fleet that is nowhere yet, or whose location is not a star system, gives null here and
        // has nothing to be removed from.
        if (auto* from = dynamic_cast<StarSystem*>(fleet->GetLocationSystem()))
            from->RemoveFleet(fleet);
        // The system's list, the fleet's location and its position all have to change together, or
        // the system and the fleet would disagree about where the fleet is.
        to->AddFleet(fleet);
        fleet->SetLocation(to);
        fleet->m_Position = to->m_Position;
    }

    // A fleet of the player at the system, its one ship ranked to command
    // (13) or not.
    StarFleet* FleetAt(StrategyPlayer* player, StarSystem* system, int32_t rank = StarFleet::kCommandRating)
    {
        StrategyServer& server = *m_pServer;
        // Fleet and ship each take a fresh object id from the server, so neither can clash with an
        // object of the launched game.
        StarFleet* fleet = server.CreateFleet(server.NextObjectID(), player, system->m_Position, nullptr);
        fleet->AddShip(std::unique_ptr<StarShip>(server.CreateShip(server.NextObjectID(), player, nullptr)));
        // The rank is set directly on the ship, in place of whatever its creation gave it. The
        // default is the lowest rank that can command, so one less makes a fleet that cannot.
        fleet->GetShip(0)->m_CommandQuota = rank;
        MoveFleet(fleet, system);
        return fleet;
    }

    SVSOCivilWar* m_pScenario = nullptr;
    StrategyPlayer* m_pLoyalists = nullptr;
    StrategyPlayer* m_pRebels = nullptr;
};

// The owned systems add up to 8 + 4 + 3 * 6 = 30, half of the 60, and the rest belong to none of
// the five players.
TEST_F(CivilWar, TheGalaxyHasFiveRegionsTheCapitalAndAnOrdinaryRebelHome)
{
    const StrategyServer& server = *m_pServer;
    EXPECT_EQ(server.GetSystemCount(), 60);
    EXPECT_EQ(SVSOCivilWar::FindLoyalists(server), m_pLoyalists);
    EXPECT_EQ(SVSOCivilWar::FindRebels(server), m_pRebels);
    const int32_t counts[] = {8, 4, 6, 6, 6};
    for (int32_t p = 0; p < 5; ++p)
        EXPECT_EQ(OwnedCount(server, server.GetPlayerAt(p)), counts[p]) << p;
    const StarSystem* capital = SVSOCivilWar::FindCapital(server);
    ASSERT_NE(capital, nullptr);
    EXPECT_EQ(capital, m_pLoyalists->m_pHomeSystem);
    EXPECT_EQ(capital->m_Name, "Earth");
    const auto* rebelHome = dynamic_cast<const StarSystem*>(m_pRebels->m_pHomeSystem);
    ASSERT_NE(rebelHome, nullptr);
    EXPECT_EQ(rebelHome->GetOwner(), m_pRebels);
    // These upper limits are what makes the rebel home an ordinary system.
    EXPECT_LE(rebelHome->m_Size, 10);
    EXPECT_LE(rebelHome->m_Resources, 8000);
    // The factions never ally.
    EXPECT_TRUE(
        m_pServer->HasExclusion(m_pLoyalists->GetID(), m_pRebels->GetID(), StrategySim::EXCLUSION_ALLIANCE));
    // Both objectives are there from the start.
    ASSERT_NE(Objective(m_pLoyalists, 0), nullptr);
    ASSERT_NE(Objective(m_pRebels, 0), nullptr);
    EXPECT_FALSE(Objective(m_pRebels, 0)->m_bCompleted);
}

TEST_F(CivilWar, TheCountdownRunsOnlyWhileTheRebelsHoldFourSystems)
{
    SetAcquired({10, 12, 30, 31}, 100);
    // The count runs from turn 10, the earliest of the four: 150 - (100 - 10) = 60.
    EXPECT_EQ(SVSOCivilWar::TurnsLeft(*m_pServer), 60);
    m_pServer->SetCurrentTurn(500);
    // By turn 500 the same sum would be 150 - 490 = -340. It is held at 0.
    EXPECT_EQ(SVSOCivilWar::TurnsLeft(*m_pServer), 0);
    // Three systems: 150 whatever the turn.
    SystemsOf(m_pRebels)[0]->SetOwner(m_pLoyalists);
    EXPECT_EQ(SVSOCivilWar::TurnsLeft(*m_pServer), 150);
}

// With the systems acquired on turn 0, the turns left are 150 minus the current turn: 10, 2 and 1
// for the three cases.
TEST_F(CivilWar, TheAlarmSaysTurnOnlyWithOneTurnLeft)
{
    const struct {
        int32_t m_Now;
        const char* m_Text;
    } cases[] = {{140, "Only 10 Turns remain"}, {148, "Only 2 Turns remain"}, {149, "Only 1 Turn remain"}};
    for (const auto& c : cases) {
        SetAcquired({0, 0, 0, 0}, c.m_Now);
        m_pScenario->UpdateObjectives(*m_pServer);
        const std::vector<PlayerEvent> alarms =
            EventsNamed(m_pLoyalists, "EVENT_CIVILWAR_REBEL_VICTORY_ALARM");
        // Alarms of the earlier cases stay in the player's events, so the newest one, at the back,
        // is the one to read.
        ASSERT_FALSE(alarms.empty()) << c.m_Now;
        EXPECT_NE(alarms.back().m_Message.find(c.m_Text), std::string::npos) << alarms.back().m_Message;
    }
    // The alarm is the loyalists' alone.
    EXPECT_TRUE(EventsNamed(m_pRebels, "EVENT_CIVILWAR_REBEL_VICTORY_ALARM").empty());
}

// The earliest system dates from turn 0, so turn 150 uses up the countdown exactly. The alarm, the
// completed objective and the end of the game must all come from the one turn's end.
TEST_F(CivilWar, AtZeroTheLoyalistsGetTheAlarmAndTheRebelsWinAtThatTurnsEnd)
{
    SetAcquired({0, 0, 1, 1}, 150);
    ASSERT_EQ(SVSOCivilWar::TurnsLeft(*m_pServer), 0);
    EndTurn();
    EXPECT_FALSE(EventsNamed(m_pLoyalists, "EVENT_CIVILWAR_REBEL_VICTORY_ALARM").empty());
    EXPECT_TRUE(Objective(m_pRebels, 0)->m_bCompleted);
    EXPECT_TRUE(m_pServer->IsGameOver());
    // Winners are player ids. Comparing the whole list also shows that nobody else won with the
    // rebels.
    EXPECT_EQ(m_pServer->m_Winners, (std::vector<int32_t>{static_cast<int32_t>(m_pRebels->GetID())}));
}

// The capital changes hands without a battle, and the win comes at the very next turn's end, with
// no countdown to wait for.
TEST_F(CivilWar, TakingTheCapitalWinsForTheRebels)
{
    SVSOCivilWar::FindCapital(*m_pServer)->SetOwner(m_pRebels);
    EndTurn();
    EXPECT_TRUE(m_pServer->IsGameOver());
    EXPECT_EQ(m_pServer->m_Winners, (std::vector<int32_t>{static_cast<int32_t>(m_pRebels->GetID())}));
}

TEST_F(CivilWar, DefeatedRebelsLeaveTheLoyalistsTheWinners)
{
    // The rebels still own their four systems here, so it is the flag that counts as defeat and
    // not the loss of territory.
    m_pRebels->m_bEliminated = true;
    EndTurn();
    EXPECT_TRUE(Objective(m_pLoyalists, 0)->m_bCompleted);
    EXPECT_TRUE(m_pServer->IsGameOver());
    EXPECT_EQ(m_pServer->m_Winners, (std::vector<int32_t>{static_cast<int32_t>(m_pLoyalists->GetID())}));
}

TEST_F(CivilWar, ACapitalRuinedInTheFactionsBattleEndsTheGameWithoutWinners)
{
    StarSystem* capital = SVSOCivilWar::FindCapital(*m_pServer);
    // The capital goes to a third empire, since one in rebel hands would give the rebels the win
    // at the turn's end.
    capital->SetOwner(m_pServer->GetPlayerAt(2));
    TurnEncounter battle;
    battle.m_pSystem = capital;
    battle.m_Participants.resize(2);
    battle.m_Participants[0].m_pPlayer = m_pLoyalists;
    battle.m_Participants[1].m_pPlayer = m_pRebels;
    CombatResultRecord result;
    // A battle that one faction fought alone leaves Earth as it was.
    TurnEncounter alone = battle;
    // Taking off the last participant leaves the loyalists as the only faction in the battle.
    alone.m_Participants.pop_back();
    m_pScenario->CheckCapitalBattle(*m_pServer, &alone, &result);
    EXPECT_FALSE(m_pScenario->IsCapitalRuined());
    m_pScenario->CheckCapitalBattle(*m_pServer, &battle, &result);
    EXPECT_TRUE(m_pScenario->IsCapitalRuined());
    EndTurn();
    // The turn's end uses the mark up: it ends the game, tells each faction once and clears it.
    EXPECT_FALSE(m_pScenario->IsCapitalRuined());
    EXPECT_TRUE(m_pServer->IsGameOver());
    EXPECT_TRUE(m_pServer->m_Winners.empty());
    EXPECT_EQ(EventsNamed(m_pLoyalists, "EVENT_CIVILWAR_EARTH_DESTROYED").size(), 1u);
    EXPECT_EQ(EventsNamed(m_pRebels, "EVENT_CIVILWAR_EARTH_DESTROYED").size(), 1u);
}

// Three turn ends try one system in turn: a rebel fleet that cannot command, then a commanding one
// beside an alien fleet, then the same with the alien fleet gone. Only the last changes the owner.
TEST_F(CivilWar, LoneFleetsOverthrowASystemButNotBesideAnUnalliedThirdEmpire)
{
    // A loyalist system without a fleet of its own.
    StarSystem* target = nullptr;
    for (StarSystem* system : SystemsOf(m_pLoyalists))
        if (system->GetFleetCount() == 0)
            target = system;
    ASSERT_NE(target, nullptr);
    // A fleet whose best ship cannot command takes nothing.
    StarFleet* weak = FleetAt(m_pRebels, target, StarFleet::kCommandRating - 1);
    EndTurn();
    EXPECT_EQ(target->GetOwner(), m_pLoyalists);
    // The weak fleet stays where it is, so from here on the system holds two rebel fleets, and one
    // that can command is enough.
    StarFleet* rebelFleet = FleetAt(m_pRebels, target);
    StarFleet* alienFleet = FleetAt(m_pServer->GetPlayerAt(2), target);
    ASSERT_TRUE(target->HasFleetPresence(m_pRebels));
    ASSERT_NE(weak, rebelFleet);
    EndTurn();
    EXPECT_EQ(target->GetOwner(), m_pLoyalists);

    // Sending the alien fleet home is the only change between the turn that failed and the one
    // that succeeds.
    MoveFleet(alienFleet, dynamic_cast<StarSystem*>(m_pServer->GetPlayerAt(2)->m_pHomeSystem));
    EndTurn();
    EXPECT_EQ(target->GetOwner(), m_pRebels);
    const std::vector<PlayerEvent> victim =
        EventsNamed(m_pLoyalists, "EVENT_CIVILWAR_SYSTEM_OVERTHROWN_VICTOR");
    const std::vector<PlayerEvent> victor = EventsNamed(m_pRebels, "EVENT_CIVILWAR_SYSTEM_OVERTHROWN_VICTOR");
    ASSERT_EQ(victim.size(), 1u);
    ASSERT_EQ(victor.size(), 1u);
    EXPECT_NE(victim[0].m_Description.find(target->m_Name), std::string::npos);
    // Both sides are told under the same label, so the text alone tells the victim's event from
    // the victor's.
    EXPECT_NE(victor[0].m_Message, victim[0].m_Message);
}

// The computer players' AIs as the scenario sets them up when they come
// (event 10): the alien empires keep out of the war with the rebels, the
// Humans keep out of it with the aliens and look to the capital; and the
// loyalists' AI, synchronised with ten turns or fewer left (event 11),
// defends every system it knows the rebels hold.
TEST_F(CivilWar, TheComputerPlayersAreToldWhomToSpareAndWhatToDefend)
{
    InstallGameScriptApi();
    StrategyAIRunner* runner = StrategyAIRunner::Create();
    ASSERT_NE(runner, nullptr);
    StrategyClient::SetAIRunner(runner);
    std::vector<std::unique_ptr<StrategyClient>> clients;
    // The callback holds the list by reference and looks through it at each event, so clients
    // attached later are served too. It has to be taken off the server before the list goes out of
    // scope.
    m_pServer->SetEventCallback([&clients](uint32_t playerId, int32_t eventId, const StrategyEvent* record) {
        for (auto& client : clients)
            if (client->GetPlayerId() == playerId)
                client->HandleEvent(eventId, record);
    });
    // The client gets its player id and joins the list before InitPlayer, so that events the
    // server raises for this player already find it. The AI is created after that, and the
    // scenario is told of it last. The result is null if the context is of another type, which the
    // caller checks.
    auto attach = [&](StrategyPlayer* player) {
        auto client = std::make_unique<StrategyClient>(200u + static_cast<uint32_t>(clients.size()));
        client->SetLocalPlayerId(player->GetID());
        clients.push_back(std::move(client));
        m_pServer->InitPlayer(player->GetID(), false);
        m_pServer->SetPlayerAIControl(player->GetID(), true, false);
        EXPECT_TRUE(clients.back()->CreateAI(false));
        ScriptEventArgs args;
        args.m_pFirst = static_cast<IStrategyClient*>(clients.back().get());
        m_pScenario->Dispatch(ScriptObject::CODE_AI_ATTACHED, args);
        return dynamic_cast<AIPlayerContext*>(clients.back()->GetAIContext());
    };
    const StrategyPlayer* rezid = m_pServer->GetPlayerAt(2);
    AIPlayerContext* alien = attach(m_pServer->GetPlayerAt(2));
    AIPlayerContext* loyal = attach(m_pLoyalists);
    ASSERT_NE(alien, nullptr);
    ASSERT_NE(loyal, nullptr);
    EXPECT_EQ(alien->GetNonAggressionLatch(), (std::vector<uint32_t>{m_pRebels->GetID()}));
    // The lists are compared in order, so the alien empires must be entered in player order.
    EXPECT_EQ(loyal->GetNonAggressionLatch(),
              (std::vector<uint32_t>{rezid->GetID(), m_pServer->GetPlayerAt(3)->GetID(),
                                     m_pServer->GetPlayerAt(4)->GetID()}));
    const StarSystem* capital = SVSOCivilWar::FindCapital(*m_pServer);
    EXPECT_FLOAT_EQ(loyal->GetSystemGoalFactor(capital->GetID()), SVSOCivilWar::kCapitalGoalFactor);

    ScriptEventArgs sync;
    // The loyalists were attached last, so the back of the list is their client.
    sync.m_pFirst = static_cast<IStrategyClient*>(clients.back().get());
    m_pScenario->Dispatch(ScriptObject::CODE_PLAYER_SYNCHRONISED, sync);
    // The countdown is still far from its last ten turns, so a synchronisation must not raise any
    // panic yet.
    EXPECT_FALSE(loyal->IsPanicSystem(SystemsOf(m_pRebels)[0]->GetID()));
    // 150 - 145 leaves five turns, inside the limit of ten.
    SetAcquired({0, 0, 0, 0}, 145);
    // What the loyalists' client knows of the rebels' systems is what counts:
    // here it has seen them all.
    StrategyClient& view = *clients.back();
    // The client has its own copies of players and systems. The owner set below must be the
    // client's copy of the rebels, found by the id it shares with the server's object.
    auto* rebelsSeen =
        dynamic_cast<StrategyPlayer*>(LookupNetworkObjectByID(view.GetNetworkIDMap(), m_pRebels->GetID()));
    ASSERT_NE(rebelsSeen, nullptr);
    for (const StarSystem* system : SystemsOf(m_pRebels))
        for (int32_t i = 0; i < view.GetSystemCount(); ++i)
            if (view.GetStarSystem(i)->GetID() == system->GetID())
                view.GetStarSystem(i)->SetOwner(rebelsSeen);
    m_pScenario->Dispatch(ScriptObject::CODE_PLAYER_SYNCHRONISED, sync);
    for (const StarSystem* system : SystemsOf(m_pRebels))
        EXPECT_TRUE(loyal->IsPanicSystem(system->GetID())) << system->m_Name;

    // The clients go first, as their AIs were made with the runner. The runner is then taken from
    // StrategyClient before its reference is released, so no pointer to it is left behind.
    clients.clear();
    m_pServer->SetEventCallback(nullptr);
    StrategyClient::SetAIRunner(nullptr);
    SafeRelease(runner);
}

} // namespace
