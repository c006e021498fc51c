// The Holy lands scenario in games launched from its shipped key file: the
// holy systems it chooses and prepares, the objectives, the alarm, victory
// alone and together, and the saved player states.
#include "ScenarioGameRig.h"

#include "engine/core/RefCounted.h"
#include "engine/core/TextFileStream.h"
#include "game/ai/AIAttitude.h"
#include "game/ai/AIPlayerContext.h"
#include "game/ai/StrategyAIRunner.h"
#include "game/encounters/scenarios/SVSOHolyLands.h"
#include "game/script/ScriptApi.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/ModelIdFields.h"
#include "game/strategy/model/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using scenariotest::EventsNamed;
using scenariotest::Objective;
using scenariotest::ScenarioGameRig;

// Launches one four-player game per test and then drives only the scenario. The tests change
// owners, turns and climates directly on the server's objects and send single events through the
// actor, so no full turn is processed. Player indexes follow the species list in SetUp: 0 Human, 1
// Rezid, 2 Rededo, 3 Roru. The scenario's state list is indexed the same way.
class HolyLands : public ScenarioGameRig {
protected:
    void SetUp() override
    {
        ScenarioGameRig::SetUp();
        // A fatal assertion here ends SetUp and keeps the test body from running, so the bodies
        // may use m_pScenario unchecked.
        ASSERT_TRUE(
            Launch(NewGame("HolyLands", {SPECIES_HUMAN, SPECIES_REZID, SPECIES_REDEDO, SPECIES_RORU})));
        m_pScenario = dynamic_cast<SVSOHolyLands*>(ScenarioObject());
        ASSERT_NE(m_pScenario, nullptr);
        ASSERT_EQ(m_pScenario->GetPlayerStates().size(), 4u);
    }

    StrategyPlayer* Player(int32_t index) const { return m_pServer->GetPlayerAt(index); }
    // The ring is a zero-based index here, while RingDistance counts from 1. The list is read on
    // each call without a bounds check, so a player whose list was cleared must not be passed in.
    StarSystem* Holy(int32_t player, int32_t ring) const
    {
        const int32_t id = m_pScenario->GetPlayerStates()[static_cast<size_t>(player)].m_HolySystems[ring];
        return m_pServer->LookupObject<StarSystem>(static_cast<uint32_t>(id));
    }
    // The turn is written after the owner, so the test's own turn stands whatever SetOwner does.
    // The holding time is counted from m_TurnAcquired.
    void Take(int32_t player, int32_t ring, int32_t turn)
    {
        Holy(player, ring)->SetOwner(Player(player));
        Holy(player, ring)->m_TurnAcquired = turn;
    }
    // Jumps straight to the turn and sends its end; the turns in between do not take place.
    // Results must therefore come from the stored acquisition turns and not from the number of
    // turn ends seen.
    void EndTurnAt(int32_t turn)
    {
        m_pServer->SetCurrentTurn(turn);
        ScriptEventArgs args;
        m_pActor->Dispatch(ScriptObject::CODE_TURN_ENDS, args);
    }

    SVSOHolyLands* m_pScenario = nullptr;
};

TEST(HolyRings, TheRingsLieAtFifteenThirtyFortyFiveSixtyFiveAndEightyFive)
{
    // Steps of 15 up to the third ring and of 20 beyond it. Rings are numbered from 1, hence the
    // ring - 1 in the lookup.
    const double expected[] = {15.0, 30.0, 45.0, 65.0, 85.0};
    for (int32_t ring = 1; ring <= 5; ++ring)
        EXPECT_DOUBLE_EQ(SVSOHolyLands::RingDistance(ring), expected[ring - 1]) << ring;
}

// Five distinct holy systems each, none owned at set-up, none shared, each
// prepared for its player.
TEST_F(HolyLands, EveryPlayerGetsFiveFreeHolySystemsOfItsOwnMadePleasant)
{
    // One set for all four players, so a system used twice by one player fails the insert just
    // like one shared by two.
    std::set<int32_t> seen;
    for (int32_t p = 0; p < 4; ++p) {
        const HolyLandsPlayerState& state = m_pScenario->GetPlayerStates()[static_cast<size_t>(p)];
        // The state order must match the player order, because Holy and Take use one index for
        // both.
        EXPECT_EQ(state.m_PlayerId, static_cast<int32_t>(Player(p)->GetID()));
        // Fatal, because the loop below indexes five entries.
        ASSERT_EQ(state.m_HolySystems.size(), 5u) << p;
        const StrategyPlayer* player = Player(p);
        for (int32_t ring = 0; ring < 5; ++ring) {
            const StarSystem* system = Holy(p, ring);
            ASSERT_NE(system, nullptr);
            EXPECT_TRUE(seen.insert(state.m_HolySystems[ring]).second) << "shared: " << system->m_Name;
            EXPECT_EQ(system->GetOwner(), nullptr) << system->m_Name;
            EXPECT_GE(system->m_Size, 8);
            EXPECT_GE(system->m_Resources, 6000);
            EXPECT_LE(system->m_Resources, 9000);
            // Both ends of the range count as pleasant: an ideal of 50 with a tolerance of 10
            // would accept 40 to 60.
            EXPECT_GE(system->m_Suitability, player->m_IdealSuitability - player->m_SuitabilityTolerance);
            EXPECT_LE(system->m_Suitability, player->m_IdealSuitability + player->m_SuitabilityTolerance);
        }
    }
}

TEST_F(HolyLands, TheObjectivesShowTheHeldSystemsAndTheNextOneToTake)
{
    StrategyPlayer* player = Player(0);
    ASSERT_NE(Objective(player, 0), nullptr);
    // No turn end has been sent yet, so the objectives must already stand after the launch. With
    // nothing held, only the first ring is listed and slot 1 is empty.
    EXPECT_NE(Objective(player, 0)->m_Description.find("Take this holy system"), std::string::npos);
    EXPECT_EQ(Objective(player, 0)->m_NID, static_cast<int32_t>(Holy(0, 0)->GetID()));
    EXPECT_EQ(Objective(player, 1), nullptr);

    // The second ring is skipped on purpose. Held systems are listed in ring order with the first
    // unheld one among them, which gives three slots: ring 0 held, ring 1 to take, ring 2 held.
    // The fourth and fifth rings stay hidden.
    Take(0, 0, 10);
    Take(0, 2, 19);
    EndTurnAt(20);
    ASSERT_NE(Objective(player, 2), nullptr);
    EXPECT_EQ(Objective(player, 3), nullptr);
    EXPECT_EQ(Objective(player, 0)->m_NID, static_cast<int32_t>(Holy(0, 0)->GetID()));
    // Taken on turn 10 and held until turn 20, so its ten turns are complete.
    EXPECT_TRUE(Objective(player, 0)->m_bCompleted);
    EXPECT_NE(Objective(player, 1)->m_Description.find("Take this"), std::string::npos);
    EXPECT_EQ(Objective(player, 1)->m_NID, static_cast<int32_t>(Holy(0, 1)->GetID()));
    // Taken on turn 19, so one turn has been held by turn 20 and 10 - 1 = 9 remain.
    EXPECT_NE(Objective(player, 2)->m_Description.find("for 9 more turns"), std::string::npos)
        << Objective(player, 2)->m_Description;
    // rfind with position 0 can match only at the start, so this checks that the description
    // begins with the system's name on a line of its own.
    EXPECT_EQ(Objective(player, 2)->m_Description.rfind(Holy(0, 2)->m_Name + "\n", 0), 0u);
}

// The last one taken on turn 30: the others hear the one-turn alarm at the
// end of turn 39, and the player wins at the end of turn 40.
TEST_F(HolyLands, HoldingAllFiveForTenTurnsWinsAfterTheOneTurnAlarm)
{
    // Four systems have been held since turn 5, long past ten turns, but the count runs from the
    // latest acquisition: 30 + 10 = 40.
    for (int32_t ring = 0; ring < 5; ++ring)
        Take(0, ring, ring == 4 ? 30 : 5);
    // Five of the ten turns have been held since turn 30, so the alarm names the 5 that remain.
    EndTurnAt(35);
    EXPECT_NE(EventsNamed(Player(1), "EVENT_HOLYLANDS_VICTORY_ALARM").back().m_Message.find("5 turns"),
              std::string::npos);
    EndTurnAt(39);
    EXPECT_FALSE(m_pServer->IsGameOver());
    for (int32_t p = 1; p < 4; ++p) {
        const std::vector<PlayerEvent> alarms = EventsNamed(Player(p), "EVENT_HOLYLANDS_VICTORY_ALARM");
        ASSERT_FALSE(alarms.empty()) << p;
        // The newest alarm is read because the one from turn 35 comes before it in the list. Nine
        // turns are held now, and the last one is worded differently from a plain count.
        EXPECT_NE(alarms.back().m_Message.find("next turn"), std::string::npos) << alarms.back().m_Message;
    }
    // The holder is not warned about its own victory.
    EXPECT_TRUE(EventsNamed(Player(0), "EVENT_HOLYLANDS_VICTORY_ALARM").empty());
    EndTurnAt(40);
    EXPECT_TRUE(m_pServer->IsGameOver());
    // The winners are player ids, not indexes.
    EXPECT_EQ(m_pServer->m_Winners, (std::vector<int32_t>{static_cast<int32_t>(Player(0)->GetID())}));
}

TEST_F(HolyLands, TwoPlayersWinTogether)
{
    // Each player's latest acquisition is on turn 4, in a different ring, while the earlier ones
    // differ (3 and 1). Both therefore reach ten turns together at the end of turn 14; turn 13
    // makes only nine.
    for (int32_t ring = 0; ring < 5; ++ring) {
        Take(0, ring, ring == 1 ? 4 : 3);
        Take(2, ring, ring == 2 ? 4 : 1);
    }
    EndTurnAt(13);
    EXPECT_FALSE(m_pServer->IsGameOver());
    EndTurnAt(14);
    EXPECT_TRUE(m_pServer->IsGameOver());
    // The vectors are compared in order, so the winners must also be listed in player order.
    EXPECT_EQ(m_pServer->m_Winners, (std::vector<int32_t>{static_cast<int32_t>(Player(0)->GetID()),
                                                          static_cast<int32_t>(Player(2)->GetID())}));
}

TEST_F(HolyLands, ALostAndRetakenSystemRestartsItsCount)
{
    for (int32_t ring = 0; ring < 5; ++ring)
        Take(0, ring, 0);
    // Only the owner changes here. The other four systems reach ten turns on turn 10, so the loss
    // alone holds the victory back.
    Holy(0, 3)->SetOwner(Player(1));
    EndTurnAt(10);
    EXPECT_FALSE(m_pServer->IsGameOver());
    Take(0, 3, 12);
    const NetworkIDMap& ids = *m_pServer->GetNetworkIDMap();
    // Retaken on turn 12, the system has been held for 0 turns and all 10 remain. The win moves to
    // turn 22, and turn 21 is still one short.
    EXPECT_EQ(m_pScenario->GetPlayerStates()[0].TurnsToVictory(ids, 12), 10);
    EndTurnAt(21);
    EXPECT_FALSE(m_pServer->IsGameOver());
    EndTurnAt(22);
    EXPECT_TRUE(m_pServer->IsGameOver());
}

// A refresh pulls the climate of an unclaimed holy system back into its
// player's range; a claimed one is its owner's business.
TEST_F(HolyLands, ARefreshKeepsUnclaimedHolySystemsPleasant)
{
    const StrategyPlayer* player = Player(0);
    const float high = player->m_IdealSuitability + player->m_SuitabilityTolerance;
    // Both systems are put 3 above the limit. Ring 0 has no owner and must be corrected; ring 1 is
    // claimed and must keep its value.
    Holy(0, 0)->m_Suitability = high + 3.0f;
    Take(0, 1, 0);
    Holy(0, 1)->m_Suitability = high + 3.0f;
    ScriptEventArgs args;
    m_pActor->Dispatch(ScriptObject::CODE_REFRESH, args);
    EXPECT_LE(Holy(0, 0)->m_Suitability, high);
    // The climate is moved to the nearest edge of the range and not to the ideal value, hence the
    // narrow window just below the limit.
    EXPECT_GT(Holy(0, 0)->m_Suitability, high - 0.01f);
    EXPECT_FLOAT_EQ(Holy(0, 1)->m_Suitability, high + 3.0f);
}

// A player whose rings could not be filled has nothing to hold and does not
// win on the first turn's end.
TEST_F(HolyLands, APlayerWithoutHolySystemsNeverWinsThisWay)
{
    // Edits the scenario's live state: the player keeps its entry but has an empty list.
    m_pScenario->EditPlayerStates()[1].m_HolySystems.clear();
    // With an empty list, "every system is held" would be true of nothing, so the empty case has
    // to be answered with false. Turn 100 rules out a refusal for lack of time.
    EXPECT_FALSE(m_pScenario->GetPlayerStates()[1].HasHeldAll(*m_pServer->GetNetworkIDMap(), 100));
    EndTurnAt(100);
    EXPECT_FALSE(m_pServer->IsGameOver());
}

// A computer player that comes (event 10) gets the rival factor, which
// marks a player close to victory; synchronised (event 11) it goes for its
// own holy systems and defends against an unrelated player close to victory
// wherever its client knows that player's systems.
TEST_F(HolyLands, TheComputerPlayersGoForTheirHolySystemsAndAgainstANearWinner)
{
    InstallGameScriptApi();
    StrategyAIRunner* runner = StrategyAIRunner::Create();
    ASSERT_NE(runner, nullptr);
    // The runner is static and so shared by all clients. It is set before CreateAI and cleared
    // again before the last release, so that no later test finds a released runner.
    StrategyClient::SetAIRunner(runner);
    auto client = std::make_unique<StrategyClient>(400u);
    // The callback holds the local client by reference. It passes on only the events of that
    // client's player, and its null check covers the time between client.reset() and the removal
    // of the callback at the end.
    m_pServer->SetEventCallback([&client](uint32_t playerId, int32_t eventId, const StrategyEvent* record) {
        if (client && client->GetPlayerId() == playerId)
            client->HandleEvent(eventId, record);
    });
    StrategyPlayer* rezid = Player(1);
    // Set before InitPlayer, because the callback compares the player id of each event with the
    // client's.
    client->SetLocalPlayerId(rezid->GetID());
    m_pServer->InitPlayer(rezid->GetID(), false);
    m_pServer->SetPlayerAIControl(rezid->GetID(), true, false);
    ASSERT_TRUE(client->CreateAI(false));
    auto* ai = dynamic_cast<AIPlayerContext*>(client->GetAIContext());
    ASSERT_NE(ai, nullptr);
    ScriptEventArgs args;
    args.m_pFirst = static_cast<IStrategyClient*>(client.get());
    m_pActor->Dispatch(ScriptObject::CODE_AI_ATTACHED, args);
    ASSERT_EQ(ai->GetExtraFactors().size(), 1u);
    const auto* factor = dynamic_cast<const AIFactorFunctor*>(ai->GetExtraFactors()[0]);
    ASSERT_NE(factor, nullptr);
    // A score of 1.0 leaves a player unmarked; below, the near winner scores 0.0.
    EXPECT_DOUBLE_EQ(factor->Score(*ai, *Player(0)), 1.0);

    m_pActor->Dispatch(ScriptObject::CODE_PLAYER_SYNCHRONISED, args);
    for (int32_t ring = 0; ring < 5; ++ring)
        EXPECT_FLOAT_EQ(ai->GetSystemGoalFactor(Holy(1, ring)->GetID()), SVSOHolyLands::kHolyGoalFactor);
    // Another player's holy system keeps the neutral factor.
    EXPECT_FLOAT_EQ(ai->GetSystemGoalFactor(Holy(0, 0)->GetID()), 1.0f);
    const StarSystem* home = dynamic_cast<const StarSystem*>(Player(0)->m_pHomeSystem);
    EXPECT_FALSE(ai->IsPanicSystem(home->GetID()));

    // Player 0 holds all five, the last for two turns.
    for (int32_t ring = 0; ring < 5; ++ring)
        Take(0, ring, 18);
    // Held since turn 18, all five have two turns behind them and eight to go, which already
    // counts as close to victory. No event is sent before scoring: the factor reads the present
    // state of the game.
    m_pServer->SetCurrentTurn(20);
    EXPECT_DOUBLE_EQ(factor->Score(*ai, *Player(0)), 0.0);
    EXPECT_DOUBLE_EQ(factor->Score(*ai, *Player(2)), 1.0);
    // What the Rezid client knows of player 0's systems is what counts.
    auto* seen =
        dynamic_cast<StrategyPlayer*>(LookupNetworkObjectByID(client->GetNetworkIDMap(), Player(0)->GetID()));
    ASSERT_NE(seen, nullptr);
    for (int32_t i = 0; i < client->GetSystemCount(); ++i)
        if (client->GetStarSystem(i)->GetID() == home->GetID())
            client->GetStarSystem(i)->SetOwner(seen);
    // The panic mark is set during synchronisation, so the event is sent again now that the client
    // knows who owns the home.
    m_pActor->Dispatch(ScriptObject::CODE_PLAYER_SYNCHRONISED, args);
    EXPECT_TRUE(ai->IsPanicSystem(home->GetID()));

    client.reset();
    m_pServer->SetEventCallback(nullptr);
    StrategyClient::SetAIRunner(nullptr);
    SafeRelease(runner);
}

TEST_F(HolyLands, TheStatesSaveAndLoadAndOversizedListsFailTheLoad)
{
    const std::string path = "holy.txt";
    {
        // The inner block ends the writing stream before the file is read back.
        TextFileStream out;
        ASSERT_TRUE(out.OpenWrite(path.c_str()));
        m_pScenario->Save(out);
        ASSERT_TRUE(out.Close());
    }
    std::ifstream file(path, std::ios::binary);
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration.
    const std::string saved((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    SVSOHolyLands loaded;
    {
        TextFileStream in;
        ASSERT_TRUE(in.OpenReadBuffer(saved.data(), saved.size()));
        loaded.Load(in);
        EXPECT_FALSE(in.HasFailed());
    }
    ASSERT_EQ(loaded.GetPlayerStates().size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(loaded.GetPlayerStates()[i].m_PlayerId, m_pScenario->GetPlayerStates()[i].m_PlayerId);
        EXPECT_EQ(loaded.GetPlayerStates()[i].m_HolySystems, m_pScenario->GetPlayerStates()[i].m_HolySystems);
    }

    // The first text announces 15 states. The second holds one state for player 5 that announces
    // six systems, 100 to 105, one more than there are rings. The id, the count and the entries
    // share one tag, so only their order tells them apart.
    const std::string tooManyStates = "TXT\nPlSt 15\n";
    std::string tooManySystems = "TXT\nPlSt 1\nPlSt\nBEGIN\n\tPlStPlID 5\n\tPlStPlID 6\n";
    for (int32_t i = 0; i < 6; ++i)
        tooManySystems += "\tPlStPlID " + std::to_string(100 + i) + "\n";
    tooManySystems += "END\n";
    for (const std::string& text : {tooManyStates, tooManySystems}) {
        // A new capture for each text, so the message checked below belongs to this load.
        modeltest::LogCapture log(2);
        TextFileStream in;
        ASSERT_TRUE(in.OpenReadBuffer(text.data(), text.size()));
        // Loads into the object that already holds the four good states, which shows that a
        // refused load does not replace them.
        loaded.Load(in);
        EXPECT_TRUE(in.HasFailed()) << text;
        EXPECT_NE(log.Err().find("Load: "), std::string::npos) << log.Err();
        EXPECT_EQ(loaded.GetPlayerStates().size(), 4u) << "a failed load keeps the states";
    }
}

} // namespace
