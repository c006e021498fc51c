// A game saved in the turn research finished loads with every player's tree as
// it was saved: the techs a turn completed (a Varu player's cruisers bring
// boarding pods in the same turn), the research under way and the progress left
// aside, as text and compressed.
#include "TestSupport.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "game/defs/MasterTechTree.h"
#include "game/defs/SpeciesInfo.h"
#include "game/defs/Tech.h"
#include "game/defs/TechTree.h"
#include "game/strategy/model/GameSetupParams.h"
#include "game/strategy/model/SaveGame.h"
#include "game/strategy/model/ShippedDefinitions.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/server/StrategyServer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// The order of the species list fixes the seats: the human player becomes player 0 and the Varu
// player becomes player 1, and the test fetches them by those indices. The seed is fixed so that
// the setup does not vary between runs.
GameSetupParams HumanAndVaruGame()
{
    GameSetupParams setup;
    setup.m_Game.m_Kind = GameSetupVariant::KIND_NEW_GAME;
    setup.m_Seed = 9001;
    setup.m_Game.m_Settings.m_SystemCount = 24;
    setup.m_Game.m_Settings.m_MaxPlayers = 2;
    for (int32_t species : {SPECIES_HUMAN, SPECIES_VARU}) {
        PlayerSetupRecord entry;
        entry.m_Name = std::string("Player ") + SpeciesName(species);
        entry.m_Species = species;
        setup.m_PlayerSetups.push_back(entry);
    }
    return setup;
}

// The tech made the player's project with that much of its cost done; added
// to the tree when the tree left it out.
TechEx* Research(StrategyPlayer& player, Tech* tech, int32_t cost, int32_t done)
{
    TechTree& tree = *player.GetTechTree();
    if (!tree.IsInTree(tech) && !tree.AddTech(tech))
        return nullptr;
    TechEx* entry = tree.GetTechEx(tech);
    // The state is forced so that the tech can be made the project wherever it stands in the tree,
    // and the cost is replaced so that the progress passed in is a share of a known number.
    entry->m_State = TECHSTATE_RESEARCHABLE;
    entry->m_ResearchCost = cost;
    if (!player.SetResearchProject(tech->m_Index))
        return nullptr;
    // The progress is written last, after the project is set, so the figure the caller asked for
    // stands whatever SetResearchProject does to the entry.
    entry->m_ResearchDone = done;
    return entry;
}

std::string TargetName(const StrategyPlayer& player)
{
    // Projects are compared by name because each server has its own player objects. A player
    // without a project yields an empty name, so two idle players compare equal instead of
    // dereferencing null.
    return player.m_pResearchTarget ? player.m_pResearchTarget->GetName() : std::string();
}

TEST(ResearchSavedGame, TechsOfTheSavedTurnAndResearchUnderWayLoadWithTheGame)
{
    const GameDefinitions* definitions = modeltest::ShippedDefinitions();
    ASSERT_NE(definitions, nullptr);
    const MasterTechTree& master = *definitions->GetMasterTechTree();
    qvtest::ScopedTempDir dir;
    FileSystem::Initialise({dir.Path().string()});
    std::filesystem::create_directory("SavedGames");
    const unsigned verbosity = GetConsoleVerbosity();
    SetConsoleVerbosity(0);

    StrategyServer game(1);
    ASSERT_TRUE(game.InitGame(HumanAndVaruGame(), nullptr));
    game.ResumeGame();
    StrategyPlayer& human = *game.GetPlayerAt(0);
    StrategyPlayer& varu = *game.GetPlayerAt(1);
    ASSERT_EQ(varu.m_Species, SPECIES_VARU);
    Tech* cruisers = master.FindTech("IND_CruisCon");
    Tech* pods = master.FindTech("IND_BrdPod");
    ASSERT_TRUE(cruisers && pods);
    // The pods must be missing beforehand, otherwise finding them researched after the turn would
    // not show that the cruisers brought them.
    ASSERT_FALSE(varu.GetTechTree()->IsResearched(pods));
    // Past the top of its window: the cruisers complete whatever the roll.
    ASSERT_NE(Research(varu, cruisers, 1000, 1600), nullptr);
    // The human player's first researchable tech is left aside with progress
    // (which fades) and the second is the project, far from done.
    std::vector<Tech*> open;
    // The list is taken before either tech is touched. Research is then called for open[0] and
    // after that for open[1]; the second call replaces the project, and this is what leaves the
    // first tech aside with its 900 points.
    human.GetTechTree()->ListResearchable(open);
    ASSERT_GE(open.size(), 2u);
    ASSERT_NE(Research(human, open[0], 5000, 900), nullptr);
    ASSERT_NE(Research(human, open[1], 5000, 100), nullptr);

    game.BeginTurn();
    for (StrategyPlayer* player : {&human, &varu})
        game.ResearchTurn(player);
    const int32_t turn = game.GetCurrentTurn();
    const TechTree& varuTree = *varu.GetTechTree();
    ASSERT_TRUE(varuTree.IsResearched(cruisers));
    ASSERT_TRUE(varuTree.IsResearched(pods));
    EXPECT_EQ(varuTree.GetTechEx(cruisers)->m_AcquiredTurn, turn);
    EXPECT_EQ(varuTree.GetTechEx(pods)->m_AcquiredTurn, turn);
    ASSERT_EQ(human.m_pResearchTarget, open[1]);
    ASSERT_GT(human.GetTechTree()->GetTechEx(open[1])->m_ResearchDone, 100);
    // The turn has moved both figures away from what the test set: the tech left aside fell from
    // 900 to 650 and the project rose above 100. A load that rebuilt the tree from starting values
    // could not match them.
    ASSERT_EQ(human.GetTechTree()->GetTechEx(open[0])->m_ResearchDone, 900 - 250);

    ASSERT_TRUE(SaveGame::Write(&game, "SavedGames/Text.sav", false, {}));
    ASSERT_TRUE(SaveGame::Write(&game, "SavedGames/Packed.sav", true, {}));
    // The first name comes without its extension and must still find Text.sav; the second gives
    // the full file name. Both files were written from the same server state, so one set of
    // expectations serves both.
    for (const char* name : {"Text", "Packed.sav"}) {
        SCOPED_TRACE(name);
        GameSetupParams launch;
        launch.m_Game.m_Kind = GameSetupVariant::KIND_SAVED_GAME;
        launch.m_Game.m_SavedGame.m_Text = name;
        // The loading server is built with 7 where the saved one was built with 1, so matching
        // results cannot come from equal construction.
        StrategyServer loaded(7);
        ASSERT_TRUE(SaveGame::LoadOnServer(&loaded, launch));
        ASSERT_EQ(loaded.GetPlayerCount(), game.GetPlayerCount());
        EXPECT_EQ(loaded.GetCurrentTurn(), turn);
        for (int32_t p = 0; p < game.GetPlayerCount(); ++p) {
            SCOPED_TRACE(p);
            const StrategyPlayer& before = *game.GetPlayerAt(p);
            const StrategyPlayer& after = *loaded.GetPlayerAt(p);
            ASSERT_NE(after.GetTechTree(), nullptr);
            const TechTree& saved = *before.GetTechTree();
            const TechTree& read = *after.GetTechTree();
            EXPECT_EQ(read.CountResearched(), saved.CountResearched());
            EXPECT_EQ(read.GetAcquisitionCounter(), saved.GetAcquisitionCounter());
            EXPECT_EQ(TargetName(after), TargetName(before));
            EXPECT_EQ(after.m_bResearchErrorRoll, before.m_bResearchErrorRoll);
            std::vector<TechSyncRecord> savedStates;
            std::vector<TechSyncRecord> readStates;
            saved.GetSync(savedStates);
            read.GetSync(readStates);
            // The sizes must agree before the loop indexes both lists. Records are then compared
            // position by position, so a tree with the right techs in a different order fails as
            // well.
            ASSERT_EQ(readStates.size(), savedStates.size());
            for (size_t i = 0; i < savedStates.size(); ++i) {
                const TechSyncRecord& a = savedStates[i];
                const TechSyncRecord& b = readStates[i];
                SCOPED_TRACE(master.GetTech(a.m_TechIndex)->GetName());
                EXPECT_EQ(b.m_TechIndex, a.m_TechIndex);
                EXPECT_EQ(b.m_State, a.m_State);
                EXPECT_EQ(b.m_ResearchCost, a.m_ResearchCost);
                EXPECT_EQ(b.m_ResearchDone, a.m_ResearchDone);
                EXPECT_EQ(b.m_AcquiredTurn, a.m_AcquiredTurn);
                EXPECT_EQ(b.m_AcquisitionOrder, a.m_AcquisitionOrder);
            }
            EXPECT_EQ(read.ComputeChecksum(), saved.ComputeChecksum());
        }
    }
    SetConsoleVerbosity(verbosity);
    FileSystem::Shutdown();
}

} // namespace
