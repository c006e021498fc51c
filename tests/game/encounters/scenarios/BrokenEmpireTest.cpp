// The Broken empire scenario from its shipped key file: the galaxy in rings
// by role, how the players are equipped, the credits for factions and the
// Varu, the score, the end of the game by score and the saved credits.
#include "ScenarioGameRig.h"

#include "engine/core/RandomSource.h"
#include "engine/core/RefCounted.h"
#include "game/ai/AIPlayerContext.h"
#include "game/ai/StrategyAIRunner.h"
#include "game/defs/SpeciesAINames.h"
#include "game/encounters/scenarios/SVSOBrokenEmpire.h"
#include "game/script/ScriptApi.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/MapGenParams.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/galaxy/SystemTunables.h"
#include "game/strategy/model/PlayerSlotList.h"
#include "game/strategy/model/SaveGame.h"
#include "game/strategy/model/TurnEncounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

namespace {

using scenariotest::Objective;
using scenariotest::ScenarioGameRig;

// The shipped slots: three heirs, the Varu, four factions.
constexpr int32_t kHeirs[] = {0, 1, 2};
constexpr int32_t kVaru = 3;
constexpr int32_t kFactions[] = {4, 5, 6, 7};

class BrokenEmpire : public ScenarioGameRig {
protected:
    void SetUp() override
    {
        ScenarioGameRig::SetUp();
        GameSetupParams launch =
            NewGame("BrokenEmpire", {SPECIES_REDEDO, SPECIES_REDEDO, SPECIES_REDEDO, SPECIES_VARU,
                                     SPECIES_REDEDO, SPECIES_REDEDO, SPECIES_REDEDO, SPECIES_REDEDO});
        for (int32_t i = kVaru; i < 8; ++i)
            launch.m_PlayerSetups[static_cast<size_t>(i)].m_bPlayable = false;
        ASSERT_TRUE(Launch(launch));
        m_pScenario = dynamic_cast<SVSOBrokenEmpire*>(ScenarioObject());
        ASSERT_NE(m_pScenario, nullptr);
    }

    StrategyPlayer* At(int32_t index) const { return m_pServer->GetPlayerAt(index); }
    SVSOBrokenEmpire::PlayerCredit& Credit(int32_t index)
    {
        return m_pScenario->GetCredits()[At(index)->GetID()];
    }
    int32_t Score(int32_t index) const { return m_pScenario->Score(*m_pServer, At(index)); }
    void Ally(int32_t a, int32_t b)
    {
        At(a)->m_Team.m_AllianceMask |= At(b)->GetPlayerBit();
        At(b)->m_Team.m_AllianceMask |= At(a)->GetPlayerBit();
    }
    // A battle of these players at the first system, as event 8 reports it.
    void Battle(std::initializer_list<int32_t> players)
    {
        TurnEncounter battle;
        battle.m_pSystem = m_pServer->GetStarSystem(0);
        for (int32_t index : players) {
            TurnEncounter::Participant participant;
            participant.m_pPlayer = At(index);
            battle.m_Participants.push_back(participant);
        }
        ScriptEventArgs args;
        args.m_pFirst = &battle;
        m_pScenario->Dispatch(ScriptObject::CODE_ENCOUNTER_RESULT, args);
    }
    void Eliminate(int32_t index, bool byPlayer = false, int32_t killer = -1)
    {
        At(index)->m_bEliminated = true;
        ScriptEventArgs args;
        args.m_pFirst = At(index);
        args.m_Byte = byPlayer ? 1 : 0;
        args.m_Third = killer >= 0 ? static_cast<int32_t>(At(killer)->GetID()) : 0;
        m_pScenario->Dispatch(ScriptObject::CODE_PLAYER_ELIMINATED, args);
    }
    void Dispatch(int32_t code)
    {
        ScriptEventArgs args;
        m_pScenario->Dispatch(code, args);
    }
    std::vector<int32_t> Winners(std::initializer_list<int32_t> players) const
    {
        std::vector<int32_t> ids;
        for (int32_t index : players)
            ids.push_back(static_cast<int32_t>(At(index)->GetID()));
        return ids;
    }

    SVSOBrokenEmpire* m_pScenario = nullptr;
};

TEST(BrokenEmpirePicks, TheGeneratorTakesTheMagnitudeOfTheSignedState)
{
    // Seed 0: the first state is 1013904223, the second 1196435762 (both
    // positive); a seed whose next state is negative is read by magnitude.
    SVSOBrokenEmpire::PickRandom random(0);
    EXPECT_EQ(random.Pick(1000), 1013904223 % 1000);
    EXPECT_EQ(random.Pick(1000), 1196435762 % 1000);
    SVSOBrokenEmpire::PickRandom negative(2000000000u);
    const uint32_t state = 2000000000u * 1664525u + 1013904223u;
    const int64_t magnitude = std::abs(static_cast<int64_t>(static_cast<int32_t>(state)));
    EXPECT_EQ(negative.Pick(977), static_cast<int32_t>(magnitude % 977));
}

TEST_F(BrokenEmpire, EachRoleGetsItsRingAndOnlyFactionHomesKeepTheirBonuses)
{
    const StrategyServer& server = *m_pServer;
    EXPECT_EQ(server.GetSystemCount(), 100);
    const int32_t counts[] = {5, 5, 5, 3, 8, 8, 8, 8};
    const int32_t savings[] = {500000, 500000, 500000, 1000000, 1000000, 1000000, 1000000, 1000000};
    std::set<const StarSystem*> homes;
    for (int32_t p = 0; p < 8; ++p) {
        const StrategyPlayer* player = At(p);
        int32_t owned = 0;
        for (int32_t i = 0; i < server.GetSystemCount(); ++i)
            owned += server.GetStarSystem(i)->GetOwner() == player ? 1 : 0;
        EXPECT_EQ(owned, counts[p]) << p;
        EXPECT_EQ(player->GetSavings(), savings[p]) << p;
        auto* home = dynamic_cast<StarSystem*>(player->m_pHomeSystem);
        ASSERT_NE(home, nullptr) << p;
        homes.insert(home);
        const bool faction = p > kVaru;
        EXPECT_EQ(SVSOBrokenEmpire::IsFaction(server, player), faction) << p;
        EXPECT_EQ(SVSOBrokenEmpire::IsPlayable(server, player), p < kVaru) << p;
        const float share = faction ? g_SystemBonusPopBonusHome : g_SystemBonusPopBonus;
        EXPECT_EQ(home->m_PopulationBonus, std::max(home->GetPopulationBonusFor(share), 0)) << p;
    }
    EXPECT_EQ(homes.size(), 8u);
    EXPECT_EQ(SVSOBrokenEmpire::FindVaru(server), At(kVaru));
    // The factions hold the core: each faction home lies nearer the centre
    // than every heir's.
    for (int32_t f : kFactions)
        for (int32_t h : kHeirs)
            EXPECT_LT(At(f)->m_pHomeSystem->m_Position.Length(), At(h)->m_pHomeSystem->m_Position.Length());
    // The heirs never ally with one another.
    Dispatch(ScriptObject::CODE_TURN_ENDS);
    EXPECT_TRUE(m_pServer->HasExclusion(At(0)->GetID(), At(1)->GetID(), StrategySim::EXCLUSION_ALLIANCE));
    EXPECT_FALSE(m_pServer->HasExclusion(At(0)->GetID(), At(4)->GetID(), StrategySim::EXCLUSION_ALLIANCE));
}

TEST_F(BrokenEmpire, TwoTeamMatesOneDestroyedFactionAndTheVaruScoreNine)
{
    Ally(0, 4);
    Ally(0, 5);
    Credit(0).m_FactionsDestroyed = 1;
    Credit(0).m_bVaruDefeated = true;
    EXPECT_EQ(Score(0), 9);
    // An eliminated team-mate no longer counts.
    At(5)->m_bEliminated = true;
    EXPECT_EQ(Score(0), 7);
    EXPECT_EQ(Score(1), 0);
}

TEST_F(BrokenEmpire, EliminationsCreditTheKillerOrThoseWhoFoughtThatTurn)
{
    Dispatch(ScriptObject::CODE_TURN_BEGINS);
    Battle({0, 4, 3});
    Battle({1, 4});
    // A direct kill credits only the killer, though two heirs fought it.
    Eliminate(4, true, 2);
    EXPECT_EQ(Credit(0).m_FactionsDestroyed, 0);
    EXPECT_EQ(Credit(1).m_FactionsDestroyed, 0);
    EXPECT_EQ(Credit(2).m_FactionsDestroyed, 1);
    // Without a killer: everyone who fought it this turn.
    Battle({1, 5});
    Eliminate(5);
    EXPECT_EQ(Credit(0).m_FactionsDestroyed, 0);
    EXPECT_EQ(Credit(1).m_FactionsDestroyed, 1);
    // The masks last one turn, and an ally in a battle is no enemy fought:
    // a faction nobody fought since credits nobody.
    Dispatch(ScriptObject::CODE_TURN_BEGINS);
    Ally(2, 6);
    Battle({2, 6});
    Eliminate(6);
    for (int32_t h : kHeirs)
        EXPECT_EQ(Credit(h).m_FactionsDestroyed, h == 0 ? 0 : 1) << h;
    // The Varu credit needs a battle against the Varu that turn.
    Battle({0, 3});
    Eliminate(kVaru);
    EXPECT_TRUE(Credit(0).m_bVaruDefeated);
    EXPECT_FALSE(Credit(1).m_bVaruDefeated);
}

TEST_F(BrokenEmpire, EqualTopScoresBothWinOnceEveryFactionIsAccountedFor)
{
    Ally(0, 4);
    Ally(0, 5);
    Credit(1).m_FactionsDestroyed = 1;
    At(6)->m_bEliminated = true;
    Dispatch(ScriptObject::CODE_TURN_ENDS);
    EXPECT_FALSE(m_pServer->IsGameOver()) << "three of four factions";
    ASSERT_NE(Objective(At(0), 1), nullptr);
    EXPECT_NE(Objective(At(0), 1)->m_Description.find("2 of 4"), std::string::npos)
        << Objective(At(0), 1)->m_Description;
    ASSERT_NE(Objective(At(0), 2), nullptr);
    EXPECT_FALSE(Objective(At(0), 0)->m_bCompleted);
    Credit(1).m_FactionsDestroyed = 2;
    At(7)->m_bEliminated = true;
    Dispatch(ScriptObject::CODE_TURN_ENDS);
    EXPECT_TRUE(m_pServer->IsGameOver());
    EXPECT_EQ(m_pServer->m_Winners, Winners({0, 1}));
    EXPECT_TRUE(Objective(At(0), 0)->m_bCompleted);
}

TEST_F(BrokenEmpire, TheHighestScoreAloneWinsAndTheVaruObjectiveGoesWithTheVaru)
{
    Credit(1).m_FactionsDestroyed = 2;
    Credit(1).m_bVaruDefeated = true;
    Credit(0).m_FactionsDestroyed = 1;
    Ally(2, 7);
    Eliminate(kVaru);
    Dispatch(ScriptObject::CODE_TURN_ENDS);
    EXPECT_TRUE(m_pServer->IsGameOver());
    EXPECT_EQ(m_pServer->m_Winners, Winners({1}));
    EXPECT_EQ(Objective(At(1), 2), nullptr);
}

// Loaded as the lobby loads it (its slots from the saved game's summary):
// the credits come back and the factions are still no one's to take.
TEST_F(BrokenEmpire, TheCreditsAndTheRolesComeBackWithASavedGame)
{
    Credit(0).m_FactionsDestroyed = 2;
    Credit(2).m_bVaruDefeated = true;
    std::filesystem::create_directories("SavedGames");
    ASSERT_TRUE(SaveGame::Write(m_pServer.get(), "SavedGames/broken.sav", false, {}));
    GameSetupParams load;
    load.m_Game.m_Kind = GameSetupVariant::KIND_SAVED_GAME;
    load.m_Game.m_SavedGame.m_Text = "broken";
    PlayerSlotList slots;
    slots.Setup(load);
    RandomSource random(3);
    load.FillPlayerSetups(slots, {}, random, SpeciesAINames());
    ASSERT_TRUE(Launch(load));
    auto* loaded = dynamic_cast<SVSOBrokenEmpire*>(ScenarioObject());
    ASSERT_NE(loaded, nullptr);
    const auto& credits = loaded->GetCredits();
    ASSERT_EQ(credits.size(), 3u);
    EXPECT_EQ(credits.at(At(0)->GetID()).m_FactionsDestroyed, 2);
    EXPECT_TRUE(credits.at(At(2)->GetID()).m_bVaruDefeated);
    EXPECT_FALSE(credits.at(At(1)->GetID()).m_bVaruDefeated);
    for (int32_t h : kHeirs)
        EXPECT_TRUE(SVSOBrokenEmpire::IsPlayable(*m_pServer, At(h))) << h;
    for (int32_t f : kFactions)
        EXPECT_TRUE(SVSOBrokenEmpire::IsFaction(*m_pServer, At(f))) << f;
}

// The computer players as they come (event 10): the Rededo ones focus on
// the player that took most of their systems; the Varu's does not.
TEST_F(BrokenEmpire, RededoComputerPlayersFocusTheirEnemyChoice)
{
    InstallGameScriptApi();
    StrategyAIRunner* runner = StrategyAIRunner::Create();
    ASSERT_NE(runner, nullptr);
    StrategyClient::SetAIRunner(runner);
    std::vector<std::unique_ptr<StrategyClient>> clients;
    m_pServer->SetEventCallback([&clients](uint32_t playerId, int32_t eventId, const StrategyEvent* record) {
        for (auto& client : clients)
            if (client->GetPlayerId() == playerId)
                client->HandleEvent(eventId, record);
    });
    std::vector<AIPlayerContext*> contexts;
    for (int32_t p : {kFactions[0], kVaru}) {
        auto client = std::make_unique<StrategyClient>(400u + static_cast<uint32_t>(clients.size()));
        client->SetLocalPlayerId(At(p)->GetID());
        clients.push_back(std::move(client));
        m_pServer->InitPlayer(At(p)->GetID(), false);
        m_pServer->SetPlayerAIControl(At(p)->GetID(), true, false);
        ASSERT_TRUE(clients.back()->CreateAI(false));
        ScriptEventArgs args;
        args.m_pFirst = static_cast<IStrategyClient*>(clients.back().get());
        m_pScenario->Dispatch(ScriptObject::CODE_AI_ATTACHED, args);
        contexts.push_back(dynamic_cast<AIPlayerContext*>(clients.back()->GetAIContext()));
        ASSERT_NE(contexts.back(), nullptr);
    }
    EXPECT_TRUE(contexts[0]->IsEnemyFocused());
    EXPECT_FALSE(contexts[1]->IsEnemyFocused());

    clients.clear();
    m_pServer->SetEventCallback(nullptr);
    StrategyClient::SetAIRunner(nullptr);
    SafeRelease(runner);
}

// One faction: the game ends once a heir has it on its team, and the map of
// a key file without a Varu gives the heirs and the faction their rows.
TEST_F(ScenarioGameRig, BrokenEmpireWithOneFactionAndNoVaruEndsWhenTheFactionJoinsAHeir)
{
    WriteKeyFile("BrokenEmpire.txt", "script_object SCENARIO_BROKENEMPIRE\nnumplayers 3\nnumsystems 50\n"
                                     "mapshape Sphere\nplayer\n{\nspecies Rededo\nplayable true\n}\n"
                                     "player\n{\nspecies Rededo\nplayable true\n}\n"
                                     "player\n{\nspecies Rededo\nplayable false\n}\n");
    GameSetupParams launch = NewGame("BrokenEmpire", {SPECIES_REDEDO, SPECIES_REDEDO, SPECIES_REDEDO});
    launch.m_PlayerSetups[2].m_bPlayable = false;
    ASSERT_TRUE(Launch(launch));
    auto* scenario = dynamic_cast<SVSOBrokenEmpire*>(ScenarioObject());
    ASSERT_NE(scenario, nullptr);
    StrategyServer& server = *m_pServer;
    EXPECT_EQ(server.GetSystemCount(), 50);
    EXPECT_EQ(Objective(server.GetPlayerAt(0), 2), nullptr) << "no Varu to defeat";
    ScriptEventArgs args;
    scenario->Dispatch(ScriptObject::CODE_TURN_ENDS, args);
    EXPECT_FALSE(server.IsGameOver());
    server.GetPlayerAt(1)->m_Team.m_AllianceMask |= server.GetPlayerAt(2)->GetPlayerBit();
    scenario->Dispatch(ScriptObject::CODE_TURN_ENDS, args);
    EXPECT_TRUE(server.IsGameOver());
    EXPECT_EQ(server.m_Winners, (std::vector<int32_t>{static_cast<int32_t>(server.GetPlayerAt(1)->GetID())}));
}

} // namespace
