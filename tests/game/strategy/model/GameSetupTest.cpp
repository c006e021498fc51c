#include "ModelTestSupport.h"
#include "engine/core/FileSystem.h"
#include "engine/core/RandomSource.h"
#include "game/defs/SpeciesInfo.h"
#include "game/strategy/model/GameInfo.h"
#include "game/strategy/model/GameSetupParams.h"
#include "game/strategy/model/PlayerSlotList.h"
#include "game/strategy/model/SaveGameFile.h"

#include <gtest/gtest.h>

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
        ASSERT_TRUE(SaveGameFile::Close(stream, compressed));

        GameSetupVariant description;
        description.m_Kind = GameSetupVariant::KIND_SAVED_GAME;
        description.m_Settings.m_GameName = "Settings Name";
        description.m_SavedGame.m_Text = "Empire.sav";
        EXPECT_EQ(description.GetDisplayName(), "Grand Campaign");
        description.m_SavedGame.m_Text = "Missing.sav";
        modeltest::LogCapture log(1);
        EXPECT_EQ(description.GetDisplayName(), "");
    }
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
    params.FillPlayerSetups(slots, {true, true, false}, random);
    ASSERT_EQ(params.m_PlayerSetups.size(), 3u);
    const PlayerSetupRecord& human = params.m_PlayerSetups[0];
    EXPECT_EQ(human.m_ProfileId, 31);
    EXPECT_EQ(human.m_Name, "Ada");
    EXPECT_EQ(human.m_Species, 2);
    EXPECT_EQ(human.m_Badge, "Comet");
    EXPECT_TRUE(human.m_Password.Check("swordfish"));
    EXPECT_TRUE(human.m_bLaunch);
    EXPECT_FALSE(params.m_PlayerSetups[1].m_bLaunch);
    EXPECT_FALSE(params.m_PlayerSetups[2].m_bLaunch);
    EXPECT_EQ(params.m_PlayerSetups[2].m_Team, 3);
    for (int32_t i : {1, 2}) {
        const int32_t species = params.m_PlayerSetups[i].m_Species;
        EXPECT_TRUE(species == 1 || species == 4) << species;
    }

    // The same seed draws the same species; a forced random species is drawn
    // once and given to every slot.
    RandomSource again(7);
    GameSetupParams repeat;
    repeat.FillPlayerSetups(slots, {}, again);
    EXPECT_EQ(repeat.m_PlayerSetups[1].m_Species, params.m_PlayerSetups[1].m_Species);
    EXPECT_EQ(repeat.m_PlayerSetups[2].m_Species, params.m_PlayerSetups[2].m_Species);
    slots.SetupForcedSpecies(PlayerSlotRuntime::kRandomSpecies);
    RandomSource forced(11);
    repeat.FillPlayerSetups(slots, {}, forced);
    const int32_t chosen = repeat.m_PlayerSetups[0].m_Species;
    EXPECT_TRUE(chosen == 1 || chosen == 4) << chosen;
    for (const PlayerSetupRecord& record : repeat.m_PlayerSetups)
        EXPECT_EQ(record.m_Species, chosen);
}

TEST(GameSetup, LaunchSettingsTravelWithoutPasswordText)
{
    SpeciesInfo::Init();
    PlayerSlotList slots = MakeLobby();
    RandomSource random(3);
    GameSetupParams params;
    params.m_Game.m_Kind = GameSetupVariant::KIND_SAVED_GAME;
    params.m_Game.m_SavedGame.m_Text = "Empire.sav";
    params.FillPlayerSetups(slots, {true}, random);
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
    EXPECT_EQ(in.GetRemaining(), 0);
    ASSERT_EQ(loaded.m_PlayerSetups.size(), 3u);
    EXPECT_EQ(loaded.m_PlayerSetups[0].m_Password.GetStored(), kSlotPasswordPlaceholder);
    EXPECT_EQ(loaded.m_PlayerSetups[0].m_Name, "Ada");
    EXPECT_TRUE(loaded.m_PlayerSetups[0].m_bLaunch);
    EXPECT_EQ(loaded.m_PlayerSetups[2].m_Species, params.m_PlayerSetups[2].m_Species);
    EXPECT_EQ(loaded.m_Game.m_SavedGame.m_Text, "Empire.sav");

    // A list longer than any lobby fails the load and keeps the old records.
    GameSetupParams empty;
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
    EXPECT_EQ(loaded.m_PlayerSetups.size(), 3u);
    EXPECT_NE(log.Err().find("GameSetupParams::Load"), std::string::npos);
}

} // namespace
