// The Master voice scenario: the four homes recorded at set-up, the Varu's
// eight objectives (a home's only once its language is known or it was
// held), the win at a turn end with all eight, the saved homes and the
// restraint of every computer player but the Varu's.
#include "ScenarioGameRig.h"

#include "engine/core/RefCounted.h"
#include "game/ai/AIPlayerContext.h"
#include "game/ai/StrategyAIRunner.h"
#include "game/defs/TechTree.h"
#include "game/encounters/scenarios/SVSOMasterVoice.h"
#include "game/script/ScriptApi.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/ModelTestSupport.h"
#include "game/strategy/model/SaveGame.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

using scenariotest::Objective;
using scenariotest::ScenarioGameRig;

// The fixture puts the Varu at player 0, Human at 1, Rezid at 2, Roru at 3 and Rededo at 4. The
// tests count by slot, not by player: slot s has its language objective at number s and its home
// objective at s + 4, so slot 1 is the Rezid, with objectives 1 and 5. Tests change owners and
// technologies by hand, then call EndTurn() to make the scenario judge the new state.
class MasterVoice : public ScenarioGameRig {
protected:
    void SetUp() override
    {
        // The rig has to be set up before Launch() is called. A failed ASSERT in here makes gtest
        // skip the test body, so the tests may use both member pointers without checking them.
        ScenarioGameRig::SetUp();
        ASSERT_TRUE(Launch(NewGame(
            "MasterVoice", {SPECIES_VARU, SPECIES_HUMAN, SPECIES_REZID, SPECIES_RORU, SPECIES_REDEDO})));
        m_pScenario = dynamic_cast<SVSOMasterVoice*>(ScenarioObject());
        ASSERT_NE(m_pScenario, nullptr);
        m_pVaru = m_pServer->GetPlayerAt(0);
        ASSERT_EQ(SVSOMasterVoice::FindVaru(*m_pServer), m_pVaru);
    }

    // Gives the Varu the translation technology of the slot's species and checks at once that the
    // scenario counts it as knowing the language. A failed ASSERT leaves only this helper; the
    // calling test runs on with the failure recorded.
    void Learn(int32_t slot)
    {
        const SpeciesInfo* info = SpeciesInfo::Find(SVSOMasterVoice::kSlotSpecies[slot]);
        ASSERT_NE(info, nullptr);
        ASSERT_TRUE(m_pVaru->GetTechTree()->AcquireByName(info->m_TranslationTech.c_str(), true, true));
        ASSERT_TRUE(SVSOMasterVoice::KnowsLanguage(m_pVaru, slot));
    }
    // The scenario stores homes as object ids, and an id of 0 stands for a species without a
    // player, so the id has to be looked up on the server to reach the system.
    StarSystem* Home(int32_t slot) const
    {
        return m_pServer->LookupObject<StarSystem>(static_cast<uint32_t>(m_pScenario->GetHomes()[slot]));
    }
    // Hands the turn-end event straight to the scenario object. The server plays no turn, so
    // owners set by hand stay as the test left them.
    void EndTurn()
    {
        ScriptEventArgs args;
        m_pScenario->Dispatch(ScriptObject::CODE_TURN_ENDS, args);
    }

    SVSOMasterVoice* m_pScenario = nullptr;
    StrategyPlayer* m_pVaru = nullptr;
};

TEST_F(MasterVoice, TheHomesAreRecordedAndAHomeObjectiveWaitsForItsLanguageOrAHold)
{
    for (int32_t slot = 0; slot < 4; ++slot) {
        ASSERT_NE(Home(slot), nullptr) << slot;
        EXPECT_EQ(Home(slot)->GetOwner()->m_Species, SVSOMasterVoice::kSlotSpecies[slot]) << slot;
        // ASSERT rather than EXPECT, because the next line reads through the pointer.
        ASSERT_NE(Objective(m_pVaru, slot), nullptr) << slot;
        EXPECT_FALSE(Objective(m_pVaru, slot)->m_bCompleted);
        EXPECT_EQ(Objective(m_pVaru, slot + 4), nullptr) << slot;
    }
    EXPECT_NE(Objective(m_pVaru, 1)->m_Description.find("Rezid"), std::string::npos);
    // Nobody else has objectives.
    EXPECT_EQ(Objective(m_pServer->GetPlayerAt(1), 0), nullptr);

    // Slot 0 gets the language without the home, slot 1 the home without the language, and slots 2
    // and 3 neither. One turn end then shows both ways in which a home objective can appear, and
    // that objective 6 (slot 2) stays away.
    Learn(0);
    Home(1)->SetOwner(m_pVaru);
    EndTurn();
    ASSERT_NE(Objective(m_pVaru, 4), nullptr);
    EXPECT_FALSE(Objective(m_pVaru, 4)->m_bCompleted);
    EXPECT_NE(Objective(m_pVaru, 4)->m_Description.find(Home(0)->m_Name), std::string::npos);
    // The objective carries the id of the system it is about; it is stored signed, hence the cast
    // before the comparison.
    EXPECT_EQ(static_cast<uint32_t>(Objective(m_pVaru, 4)->m_NID), Home(0)->GetID());
    EXPECT_TRUE(Objective(m_pVaru, 0)->m_bCompleted);
    // Held without the language: shown, complete.
    ASSERT_NE(Objective(m_pVaru, 5), nullptr);
    EXPECT_TRUE(Objective(m_pVaru, 5)->m_bCompleted);
    EXPECT_EQ(Objective(m_pVaru, 6), nullptr);
    // Lost again: the objective stays, no longer complete.
    Home(1)->SetOwner(m_pServer->GetPlayerAt(2));
    // The held flags are worked out at the turn end, so the change of owner shows in GetHeld() and
    // in the objective only after this second call.
    EndTurn();
    EXPECT_EQ(m_pScenario->GetHeld()[1], 0);
    EXPECT_FALSE(Objective(m_pVaru, 5)->m_bCompleted);
}

TEST_F(MasterVoice, OnlyAllFourLanguagesAndAllFourHomesAtATurnEndWin)
{
    // All four homes and three of the four languages make seven of the eight objectives, the
    // nearest state that must not win.
    for (int32_t slot = 0; slot < 4; ++slot)
        Home(slot)->SetOwner(m_pVaru);
    for (int32_t slot = 0; slot < 3; ++slot)
        Learn(slot);
    EndTurn();
    EXPECT_FALSE(m_pServer->IsGameOver()) << "one language missing";

    // The eighth objective is met here, but slot 2's home goes back to the Roru before the event.
    // No win may be remembered from the moment when all eight held.
    Learn(3);
    // A home lost during the turn counts at the turn's end.
    Home(2)->SetOwner(m_pServer->GetPlayerAt(3));
    EndTurn();
    EXPECT_FALSE(m_pServer->IsGameOver()) << "one home lost";

    Home(2)->SetOwner(m_pVaru);
    EndTurn();
    EXPECT_TRUE(m_pServer->IsGameOver());
    // The winners are listed by player id, not by player index, and the Varu must stand there
    // alone.
    EXPECT_EQ(m_pServer->m_Winners, (std::vector<int32_t>{static_cast<int32_t>(m_pVaru->GetID())}));
    for (int32_t number = 0; number < 8; ++number)
        EXPECT_TRUE(Objective(m_pVaru, number)->m_bCompleted) << number;
}

TEST_F(MasterVoice, TheHomesAndHoldsComeBackWithASavedGame)
{
    Home(3)->SetOwner(m_pVaru);
    // The turn end has to come before the save: it turns the new owner of slot 3's home into the
    // held list 0, 0, 0, 1 that is expected after loading.
    EndTurn();
    // Taken by value, so the comparison after the second Launch() does not lean on the first
    // game's scenario object. For the same reason the loaded object is fetched afresh instead of
    // using m_pScenario.
    const std::vector<int32_t> homes = m_pScenario->GetHomes();
    std::filesystem::create_directories("SavedGames");
    ASSERT_TRUE(SaveGame::Write(m_pServer.get(), "SavedGames/voice.sav", false, {}));
    GameSetupParams load;
    load.m_Game.m_Kind = GameSetupVariant::KIND_SAVED_GAME;
    // The saved game is named without its folder and extension: "voice" stands for
    // SavedGames/voice.sav.
    load.m_Game.m_SavedGame.m_Text = "voice";
    ASSERT_TRUE(Launch(load));
    auto* loaded = dynamic_cast<SVSOMasterVoice*>(ScenarioObject());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetHomes(), homes);
    EXPECT_EQ(loaded->GetHeld(), (std::vector<int32_t>{0, 0, 0, 1}));
}

// A saved game whose home list has the wrong length is refused whole.
TEST_F(MasterVoice, ASavedGameWithABrokenHomeListDoesNotLoad)
{
    std::filesystem::create_directories("SavedGames");
    ASSERT_TRUE(SaveGame::Write(m_pServer.get(), "SavedGames/voice.sav", false, {}));
    std::ifstream in("SavedGames/voice.sav", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The same path is written again below, so the reading stream is closed first.
    in.close();
    // "hom", "BEGIN", then the count.
    const size_t hom = text.find("hom\n");
    ASSERT_NE(hom, std::string::npos);
    // If "BEGIN" is not found, the inner find returns npos, the outer search starting there
    // returns npos too, and the ASSERT stops the test before the replace.
    const size_t count = text.find("4\n", text.find("BEGIN", hom));
    ASSERT_NE(count, std::string::npos);
    // One digit takes the place of another, so the file keeps its length and only the count
    // disagrees with the four values behind it.
    text.replace(count, 1, "9");
    // The stream is a temporary that is flushed and closed at the end of this statement, so the
    // whole text is on disk before Launch() reads it.
    std::ofstream("SavedGames/voice.sav", std::ios::binary) << text;

    modeltest::LogCapture log(2);
    GameSetupParams load;
    load.m_Game.m_Kind = GameSetupVariant::KIND_SAVED_GAME;
    load.m_Game.m_SavedGame.m_Text = "voice";
    EXPECT_FALSE(Launch(load));
    EXPECT_NE(log.Err().find("SVSOMasterVoice::Load: \"hom\" holds 9 values, 4 expected"), std::string::npos)
        << log.Err();
}

TEST_F(ScenarioGameRig, MasterVoiceWithoutVaruKeepsNoObjectivesAndNeverEnds)
{
    // Uses the plain rig, since the MasterVoice fixture insists on a Varu player. Human and Rezid
    // fill slots 0 and 1; the home of slot 2 stays 0.
    ASSERT_TRUE(Launch(NewGame("MasterVoice", {SPECIES_HUMAN, SPECIES_REZID})));
    auto* scenario = dynamic_cast<SVSOMasterVoice*>(ScenarioObject());
    ASSERT_NE(scenario, nullptr);
    EXPECT_NE(scenario->GetHomes()[0], 0);
    EXPECT_EQ(scenario->GetHomes()[2], 0) << "no Roru player";
    ScriptEventArgs args;
    scenario->Dispatch(ScriptObject::CODE_TURN_ENDS, args);
    EXPECT_FALSE(m_pServer->IsGameOver());
    EXPECT_EQ(Objective(m_pServer->GetPlayerAt(0), 0), nullptr);
}

// Synchronised computer players (event 11): the Varu's AI goes on choosing
// enemies; every other AI stops.
TEST_F(MasterVoice, OnlyTheVarusAIKeepsChoosingEnemies)
{
    InstallGameScriptApi();
    StrategyAIRunner* runner = StrategyAIRunner::Create();
    ASSERT_NE(runner, nullptr);
    StrategyClient::SetAIRunner(runner);
    std::vector<std::unique_ptr<StrategyClient>> clients;
    // The callback passes an event to the client whose player id matches. It captures the local
    // vector by reference, so clients added later are reached as well, and it must be removed
    // before the vector goes out of scope.
    m_pServer->SetEventCallback([&clients](uint32_t playerId, int32_t eventId, const StrategyEvent* record) {
        for (auto& client : clients)
            if (client->GetPlayerId() == playerId)
                client->HandleEvent(eventId, record);
    });
    std::vector<AIPlayerContext*> contexts;
    // Player 0 is the Varu and player 2 the Rezid, so contexts[0] and contexts[1] below belong to
    // them in that order.
    for (int32_t p : {0, 2}) {
        StrategyPlayer* player = m_pServer->GetPlayerAt(p);
        auto client = std::make_unique<StrategyClient>(300u + static_cast<uint32_t>(clients.size()));
        client->SetLocalPlayerId(player->GetID());
        // The client joins the list before InitPlayer(), so that events raised for this player
        // from here on can reach it. After the move the local pointer is empty and clients.back()
        // is used instead.
        clients.push_back(std::move(client));
        m_pServer->InitPlayer(player->GetID(), false);
        m_pServer->SetPlayerAIControl(player->GetID(), true, false);
        ASSERT_TRUE(clients.back()->CreateAI(false));
        ScriptEventArgs args;
        args.m_pFirst = static_cast<IStrategyClient*>(clients.back().get());
        m_pScenario->Dispatch(ScriptObject::CODE_PLAYER_SYNCHRONISED, args);
        contexts.push_back(dynamic_cast<AIPlayerContext*>(clients.back()->GetAIContext()));
        ASSERT_NE(contexts.back(), nullptr);
    }
    EXPECT_FALSE(contexts[0]->IsEnemyChoiceSuppressed());
    EXPECT_TRUE(contexts[1]->IsEnemyChoiceSuppressed());

    // The contexts are plain pointers obtained from the clients, so they are checked above, before
    // the clients are destroyed. The callback and the shared runner pointer are cleared next, and
    // the runner is released last.
    clients.clear();
    m_pServer->SetEventCallback(nullptr);
    StrategyClient::SetAIRunner(nullptr);
    SafeRelease(runner);
}

} // namespace
