/*
 * Follows a game from its settings to the records sent at launch. Most tests build a lobby of
 * player slots, let the setup parameters turn the occupied slots into player records, and look at
 * the species, names, passwords and launch flags that result. Random choices come from a source
 * the caller passes in, so tests repeat them with an equal seed. The remaining tests cover the
 * settings stream, display names of new and saved games, the shipped name lists and the bit stream
 * that carries the parameters.
 */
#include "ModelTestSupport.h"
#include "engine/core/FileSystem.h"
#include "engine/core/RandomSource.h"
#include "game/defs/SpeciesAINames.h"
#include "game/defs/SpeciesInfo.h"
#include "game/strategy/model/GameInfo.h"
#include "game/strategy/model/GameSetupParams.h"
#include "game/strategy/model/PlayerSlotList.h"
#include "game/strategy/model/SaveGameFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

TEST(GameSetup, FreshSettingsStreamTwentyTwoValues)
{
    qvtest::ScopedTempDir dir;
    GameSettings settings;
    const std::string text = modeltest::SaveText(settings);
    // One line per value after the "TXT" line.
    std::vector<std::string> lines;
    // Starts behind the first newline, which ends the "TXT" line, and cuts at each further
    // newline. A last line without a newline would not be counted. The values carry no names, so
    // their position is what identifies them: lines[7] is the eighth value.
    size_t start = text.find('\n') + 1;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    ASSERT_EQ(lines.size(), 22u) << text;
    EXPECT_EQ(lines[7], " 200");
    EXPECT_EQ(lines[13], " 8");
    EXPECT_EQ(lines[17], " 50000");
    EXPECT_EQ(lines[18], " 1");
    EXPECT_NE(settings.m_SpeciesMask, 0u);
}

TEST(GameSetup, DisplayNameOfASavedGameComesFromItsSummary)
{
    qvtest::ScopedTempDir dir;
    // The file system is moved to the temporary directory, so the saved games written below do not
    // touch real data.
    FileSystem::Shutdown();
    FileSystem::Initialise({dir.Path().string()});
    std::filesystem::create_directory("SavedGames");
    for (bool compressed : {false, true}) {
        SCOPED_TRACE(compressed ? "gzip" : "text");
        std::unique_ptr<IDataStream> stream;
        ASSERT_TRUE(SaveGameFile::OpenForWrite("SavedGames/Empire.sav", stream, compressed));
        GameInfo summary;
        summary.m_GameName = "Grand Campaign";
        stream->WriteObject("Summary", &summary);
        // Close gets the same compressed flag as OpenForWrite. It has to succeed before the file
        // is read back, and the second pass writes over the first one's file under the same name.
        ASSERT_TRUE(SaveGameFile::Close(stream, compressed));

        GameSetupVariant description;
        description.m_Kind = GameSetupVariant::KIND_SAVED_GAME;
        // A name that differs from the one in the summary shows which of the two is used.
        description.m_Settings.m_GameName = "Settings Name";
        description.m_SavedGame.m_Text = "Empire.sav";
        EXPECT_EQ(description.GetDisplayName(), "Grand Campaign");
        description.m_SavedGame.m_Text = "Missing.sav";
        modeltest::LogCapture log(1);
        EXPECT_EQ(description.GetDisplayName(), "");
    }
    // For a new game the display name is built from the settings: "Empire" becomes
    // "SavedGames/Empire.sav", and no such lookup of a summary name takes place. A kind outside
    // the known ones, here 2, gives an empty name.
    GameSetupVariant fresh;
    fresh.m_Settings.m_GameName = "Empire";
    EXPECT_EQ(fresh.GetDisplayName(), "SavedGames/Empire.sav");
    fresh.m_Kind = 2;
    EXPECT_EQ(fresh.GetDisplayName(), "");
    FileSystem::Shutdown();
}

// Three slots in use (a human with a password, two computer players) and an
// open one between them.
PlayerSlotList MakeLobby()
{
    PlayerSlotList slots;
    slots.GetSlots().resize(4);
    slots.SetHost(true);
    PlayerSlotInfo& human = *slots.GetSlot(0);
    human.m_Runtime.m_Occupant = PlayerSlotInfo::OCCUPANT_HUMAN;
    human.m_Runtime.m_ProfileId = 31;
    human.m_Runtime.m_Name = "Ada";
    human.m_Runtime.m_Species = 2;
    human.m_Runtime.m_Badge = "Comet";
    EXPECT_TRUE(human.m_Runtime.m_Password.SetClearText("swordfish"));
    // Slot 1 is left untouched and stays open, so records made from this lobby are numbered
    // differently from its slots: slots 0, 2 and 3 become records 0, 1 and 2.
    for (int32_t i : {2, 3}) {
        PlayerSlotInfo& computer = *slots.GetSlot(i);
        computer.m_Runtime.m_Occupant = PlayerSlotInfo::OCCUPANT_COMPUTER;
        computer.m_Runtime.m_Species = PlayerSlotRuntime::kRandomSpecies;
        computer.m_Runtime.m_Team = i;
    }
    return slots;
}

TEST(GameSetup, PlayerSetupsDrawMissingSpeciesFromTheHostsSource)
{
    SpeciesInfo::Init();
    PlayerSlotList slots = MakeLobby();
    slots.SetAllowedSpecies(0x12); // species 1 and 4
    RandomSource random(7);
    GameSetupParams params;
    // The launch flags go with slots, not records. The second true belongs to the open slot 1 and
    // must not reach record 1, which comes from slot 2; slot 3 lies past the end of the list and
    // counts as false.
    params.FillPlayerSetups(slots, {true, true, false}, random, SpeciesAINames());
    ASSERT_EQ(params.m_PlayerSetups.size(), 3u);
    const PlayerSetupRecord& human = params.m_PlayerSetups[0];
    EXPECT_EQ(human.m_ProfileId, 31);
    EXPECT_EQ(human.m_Name, "Ada");
    // The human chose species 2, which the mask 0x12 does not allow. A species already chosen is
    // kept; the mask limits the draws for the slots set to random.
    EXPECT_EQ(human.m_Species, 2);
    EXPECT_EQ(human.m_Badge, "Comet");
    EXPECT_TRUE(human.m_Password.Check("swordfish"));
    EXPECT_TRUE(human.m_bLaunch);
    EXPECT_FALSE(params.m_PlayerSetups[1].m_bLaunch);
    EXPECT_FALSE(params.m_PlayerSetups[2].m_bLaunch);
    // Team 3 was given to slot 3, which confirms that the open slot was skipped and left no gap in
    // the records.
    EXPECT_EQ(params.m_PlayerSetups[2].m_Team, 3);
    for (int32_t i : {1, 2}) {
        const int32_t species = params.m_PlayerSetups[i].m_Species;
        EXPECT_TRUE(species == 1 || species == 4) << species;
    }

    // The same seed draws the same species; a forced random species is drawn
    // once and given to every slot.
    RandomSource again(7);
    GameSetupParams repeat;
    // The flags are empty this time, yet the species must match, so launch flags have no influence
    // on the draws.
    repeat.FillPlayerSetups(slots, {}, again, SpeciesAINames());
    EXPECT_EQ(repeat.m_PlayerSetups[1].m_Species, params.m_PlayerSetups[1].m_Species);
    EXPECT_EQ(repeat.m_PlayerSetups[2].m_Species, params.m_PlayerSetups[2].m_Species);
    slots.SetupForcedSpecies(PlayerSlotRuntime::kRandomSpecies);
    RandomSource forced(11);
    repeat.FillPlayerSetups(slots, {}, forced, SpeciesAINames());
    const int32_t chosen = repeat.m_PlayerSetups[0].m_Species;
    EXPECT_TRUE(chosen == 1 || chosen == 4) << chosen;
    for (const PlayerSetupRecord& record : repeat.m_PlayerSetups)
        EXPECT_EQ(record.m_Species, chosen);

    // A lobby that allows no species still gives playable ones, never the
    // non-player actors'.
    slots.SetupForcedSpecies(-1);
    slots.SetAllowedSpecies(0);
    // One seed could hit a playable species by chance, so forty are tried.
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        RandomSource draws(seed);
        repeat.FillPlayerSetups(slots, {}, draws, SpeciesAINames());
        for (const PlayerSetupRecord& record : repeat.m_PlayerSetups)
            EXPECT_TRUE(IsPlayableSpecies(record.m_Species)) << record.m_Species << " with seed " << seed;
    }
}

// Computer players of a new game take names of their species: from a drawn
// place on, skipping names earlier entries have, the drawn one when all are
// taken; a slot that fixes its name, a seated human and a loaded game keep theirs.
TEST(GameSetup, ComputerPlayersOfANewGameTakeUnusedNamesOfTheirSpecies)
{
    SpeciesInfo::Init();
    SpeciesAINames names;
    // Names are grouped by species name, with Roru read as species 3 and Rezid as 1. The line for
    // "Nobody" does not make the load fail.
    ASSERT_TRUE(
        names.LoadText("Roru,Alpha\nRoru,Beta\nRoru,Gamma\nNobody,Delta\nRezid,Epsilon\n", "names.csv"));
    EXPECT_EQ(names.GetNames(3), (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
    EXPECT_EQ(names.GetNames(1), (std::vector<std::string>{"Epsilon"}));
    EXPECT_TRUE(names.GetNames(7).empty());

    // Slot 0 a seated human, slots 1-5 computer players of species 3, slot 4
    // with a fixed name.
    PlayerSlotList slots;
    slots.GetSlots().resize(6);
    slots.SetHost(true);
    for (int32_t i = 0; i < 6; ++i) {
        PlayerSlotInfo& slot = *slots.GetSlot(i);
        slot.m_Runtime.m_Occupant =
            i == 0 ? PlayerSlotInfo::OCCUPANT_HUMAN : PlayerSlotInfo::OCCUPANT_COMPUTER;
        slot.m_Runtime.m_Species = 3;
        slot.m_Runtime.m_Name = i == 0 ? "Beta" : "Computer";
    }
    // Slot 4 is a computer player like its neighbours, so its fixed name alone decides that it is
    // passed over when names are drawn.
    slots.GetSlot(4)->m_Settings.m_bFixedName = true;
    slots.GetSlot(4)->m_Settings.m_FixedName = "Warden";

    for (uint32_t seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE(seed);
        RandomSource random(seed);
        GameSetupParams params;
        params.FillPlayerSetups(slots, {true}, random, names);
        ASSERT_EQ(params.m_PlayerSetups.size(), 6u);
        const auto& setups = params.m_PlayerSetups;
        EXPECT_FALSE(setups[0].m_bAI);
        EXPECT_EQ(setups[0].m_Name, "Beta") << "a seated human keeps the name";
        EXPECT_TRUE(setups[1].m_bAI);
        EXPECT_EQ(setups[4].m_Name, "Warden") << "a fixed name stays";
        // Two names left over by the human: slots 1 and 2 take them, in some order.
        EXPECT_NE(setups[1].m_Name, setups[2].m_Name);
        for (int32_t i : {1, 2})
            EXPECT_TRUE(setups[i].m_Name == "Alpha" || setups[i].m_Name == "Gamma") << setups[i].m_Name;

        // The draws come from the source passed in, in entry order: one per
        // named computer player, each the start of its search.
        RandomSource replay(seed);
        std::vector<std::string> taken = {"Beta"};
        const std::vector<std::string>& list = names.GetNames(3);
        // Entry 4 is missing because a fixed name uses up no draw; including it would shift the
        // draw for entry 5.
        for (int32_t i : {1, 2, 3, 5}) {
            const int32_t start = replay.IntInRange(0, 2);
            std::string expected = list[static_cast<size_t>(start)];
            // The search wraps around the three names. If entries 1, 2 and 3 all draw 1 (Beta,
            // taken by the human), entry 1 moves on to Gamma, entry 2 passes Beta and Gamma and
            // wraps to Alpha, and entry 3 finds nothing free and keeps the drawn Beta.
            for (int32_t step = 0; step < 3; ++step) {
                const std::string& name = list[static_cast<size_t>((start + step) % 3)];
                if (std::find(taken.begin(), taken.end(), name) == taken.end()) {
                    expected = name;
                    break;
                }
            }
            EXPECT_EQ(setups[i].m_Name, expected) << "entry " << i;
            taken.push_back(setups[i].m_Name);
        }
        // Every name taken: slots 3 and 5 got the drawn name.
        EXPECT_EQ(replay.IntInRange(0, 1000), random.IntInRange(0, 1000)) << "no draw more, no draw less";
    }

    // A loaded game keeps the names its slots carry.
    RandomSource random(5);
    GameSetupParams loaded;
    // The kind is what changes here: the slots are the same as above, but "Computer" is now kept
    // where a new game replaced it.
    loaded.m_Game.m_Kind = GameSetupVariant::KIND_SAVED_GAME;
    loaded.FillPlayerSetups(slots, {true}, random, names);
    EXPECT_EQ(loaded.m_PlayerSetups[1].m_Name, "Computer");
}

TEST(GameSetup, TheShippedNameListsNameEveryPlayableSpecies)
{
    qvtest::ScopedTempDir dir;
    FileSystem::Shutdown();
    FileSystem::Initialise({qvtest::DataDir().string()});
    SpeciesAINames names;
    EXPECT_TRUE(names.Load());
    for (int32_t species : kPlayableSpecies) {
        const std::vector<std::string>& list = names.GetNames(species);
        EXPECT_GE(list.size(), 8u) << SpeciesName(species);
        // Sorting puts equal names side by side, where adjacent_find can see them. It works on a
        // copy because the list is held by const reference.
        std::vector<std::string> sorted = list;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "names are unique";
    }
    FileSystem::Shutdown();
}

TEST(GameSetup, LaunchSettingsTravelWithoutPasswordText)
{
    SpeciesInfo::Init();
    PlayerSlotList slots = MakeLobby();
    RandomSource random(3);
    GameSetupParams params;
    params.m_Game.m_Kind = GameSetupVariant::KIND_SAVED_GAME;
    params.m_Game.m_SavedGame.m_Text = "Empire.sav";
    params.FillPlayerSetups(slots, {true}, random, SpeciesAINames());
    // The stored form is searched for below along with the clear text, since neither may appear in
    // the bytes that are sent.
    const std::string hash = params.m_PlayerSetups[0].m_Password.GetStored();
    ASSERT_FALSE(hash.empty());

    BitStream out;
    params.Save(out);
    const std::string bytes(reinterpret_cast<const char*>(out.GetData()), out.GetSize());
    EXPECT_EQ(bytes.find("swordfish"), std::string::npos);
    EXPECT_EQ(bytes.find(hash), std::string::npos);
    BitStream in(static_cast<const void*>(out.GetData()), out.GetSize());
    GameSetupParams loaded;
    loaded.Load(in);
    EXPECT_FALSE(in.HasFailed());
    // Nothing may be left over: Load has to consume exactly what Save wrote, or the two have
    // drifted apart.
    EXPECT_EQ(in.GetRemaining(), 0);
    ASSERT_EQ(loaded.m_PlayerSetups.size(), 3u);
    // The receiver gets a fixed placeholder in place of the stored password.
    EXPECT_EQ(loaded.m_PlayerSetups[0].m_Password.GetStored(), kSlotPasswordPlaceholder);
    EXPECT_EQ(loaded.m_PlayerSetups[0].m_Name, "Ada");
    EXPECT_TRUE(loaded.m_PlayerSetups[0].m_bLaunch);
    // This species was drawn at random, so the result of the draw travels with the record and the
    // receiver need not repeat it.
    EXPECT_EQ(loaded.m_PlayerSetups[2].m_Species, params.m_PlayerSetups[2].m_Species);
    EXPECT_EQ(loaded.m_Game.m_SavedGame.m_Text, "Empire.sav");

    // A list longer than any lobby fails the load and keeps the old records.
    GameSetupParams empty;
    // Written by hand in the order Load expects: two flags, a string, the game and the timers,
    // then the player count. A field added to Save before the count has to be added here as well,
    // or the 5000 would be read as something else.
    BitStream bad;
    bad.WriteBool(nullptr, false);
    bad.WriteBool(nullptr, false);
    bad.WriteString(nullptr, "");
    bad.WriteObject(nullptr, &empty.m_Game);
    bad.WriteObject(nullptr, &empty.m_Timers);
    bad.WriteInt(nullptr, 5000);
    BitStream badIn(static_cast<const void*>(bad.GetData()), bad.GetSize());
    modeltest::LogCapture log;
    loaded.Load(badIn);
    EXPECT_TRUE(badIn.HasFailed());
    // The three records from the good load are still there, so a refused list does not clear the
    // old one.
    EXPECT_EQ(loaded.m_PlayerSetups.size(), 3u);
    EXPECT_NE(log.Err().find("GameSetupParams::Load"), std::string::npos);
}

} // namespace
