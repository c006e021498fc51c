// Alien speech: how the word table's lines are read, how keys are matched in
// a text, who reads a line unchanged, and the shipped English table.
#include "game/strategy/model/ChatTranslator.h"
#include "TestSupport.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "game/defs/SpeciesInfo.h"
#include "game/strategy/model/StrategyPlayer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Speak(const ChatTranslator& table, const std::string& text, int32_t species)
{
    std::string out;
    table.Translate(out, text, species);
    return out;
}

TEST(ChatTranslatorTest, ALineAddsItsKeyToTheSpeciesItNamesAndAStrayLineAddsNothing)
{
    ChatTranslator table;
    // The list index is the species number: Human fills list 0 and rezid list 1. Leading blanks, a
    // blank before the colon and a carriage return at the end are accepted.
    EXPECT_TRUE(table.ParseLine("  \"hello\" Human: \"hullo\"  rezid :\"hss\"\r\n"));
    EXPECT_EQ(table.GetList(0).size(), 1u);
    EXPECT_EQ(table.GetList(1).size(), 1u);
    for (int32_t species : {2, 3, 4, 5})
        EXPECT_TRUE(table.GetList(species).empty()) << species;
    // The Human pair is well formed, but the line is rejected as a whole: list 0 still has one key
    // afterwards.
    EXPECT_FALSE(table.ParseLine("\"war\" Human: \"warr\" Varu \"kt\"")) << "the second pair lacks its colon";
    EXPECT_FALSE(table.ParseLine("// a comment"));
    EXPECT_FALSE(table.ParseLine(""));
    EXPECT_EQ(table.GetList(0).size(), 1u) << "nothing of the stray line entered";
    EXPECT_TRUE(table.GetList(5).empty());
    // A species named twice: both texts joined.
    EXPECT_TRUE(table.ParseLine("\"yes\" Roru: \"lee\" Roru: \"oo\""));
    // The two texts are joined without a blank between them, "lee" and "oo" giving "leeoo".
    EXPECT_EQ(Speak(table, "yes", 3), "leeoo");
    // The first definition of a key wins; another letter case stands beside it.
    EXPECT_TRUE(table.ParseLine("\"hello\" Human: \"again\""));
    // ParseLine returns true for a repeated key although it adds nothing, so its result does not
    // tell whether the list grew.
    EXPECT_EQ(table.GetList(0).size(), 1u);
    EXPECT_EQ(Speak(table, "hello", 0), "hullo");
    EXPECT_TRUE(table.ParseLine("\"Hello\" Human: \"other\""));
    EXPECT_EQ(table.GetList(0).size(), 2u);
}

TEST(ChatTranslatorTest, KeysMatchInsideWordsAndTheLongestKeyThatBeginsTheTextWins)
{
    ChatTranslator table;
    table.LoadText("\"war\" Varu: \"KT\"\n\"warp\" Varu: \"QQ\"\n\"zzz\" Varu: \"Z\"\n");
    // "war" is found at the fourth character and the rest is copied as it stands: "a s", "KT",
    // "m".
    EXPECT_EQ(Speak(table, "a swarm", 5), "a sKTm") << "inside a longer word";
    // Taking the shorter key "war" here would give "KTp drive".
    EXPECT_EQ(Speak(table, "warp drive", 5), "QQ drive") << "the longer key where the text begins with it";
    EXPECT_EQ(Speak(table, "WAR", 5), "KT") << "without regard to case";
    // No key sorts after the rest of the text: the walk back starts at the last key.
    ChatTranslator tail;
    tail.LoadText("\"ab\" Human: \"X\"\n");
    EXPECT_EQ(Speak(tail, "abzz", 0), "Xzz");
    EXPECT_EQ(Speak(tail, "text", 4), "text") << "the non-player actors have no table";
}

TEST(ChatTranslatorTest, ReadersOfTheSendersSpeciesOrWithItsTranslationReadTheLineUnchanged)
{
    FileSystem::Shutdown();
    FileSystem::Initialise({qvtest::DataDir().string()});
    SpeciesInfo::Init();
    // Create refuses while an instance exists, so one left by earlier code has to go first.
    ChatTranslator::Destroy();
    {
        qvtest::CaptureFd err(2);
        const unsigned verbosity = GetConsoleVerbosity();
        // The verbosity is set for this one call so that the expected message reaches the captured
        // output, and is put back straight after.
        SetConsoleVerbosity(2);
        // A missing word file is not a failure: the instance is created with an empty table and
        // logs the path it tried.
        ASSERT_TRUE(ChatTranslator::Create("NoSuchLanguage"));
        SetConsoleVerbosity(verbosity);
        EXPECT_NE(err.Text().find("Unable to open Locale/NoSuchLanguage/ChatTrans.txt."), std::string::npos);
    }
    EXPECT_FALSE(ChatTranslator::Create()) << "one instance";
    StrategyPlayer human, varu, npc;
    human.m_Species = SPECIES_HUMAN;
    varu.m_Species = SPECIES_VARU;
    npc.m_Species = 4;
    std::string out;
    // The sender comes before the reader in the arguments.
    TranslateChatForReader(out, "hello", &human, &varu);
    EXPECT_EQ(out, "hello") << "a missing table passes every text";
    ChatTranslator::Destroy();

    // The empty table had to be destroyed above before the shipped one could take its place.
    ASSERT_TRUE(ChatTranslator::Create("English"));
    TranslateChatForReader(out, "hello", &human, &varu);
    // The test asks just that the text changes, so it does not depend on the wording of the
    // shipped table.
    EXPECT_NE(out, "hello") << "a Varu reads a Human as alien speech";
    TranslateChatForReader(out, "hello", &human, &human);
    EXPECT_EQ(out, "hello");
    TranslateChatForReader(out, "hello", &npc, &varu);
    EXPECT_EQ(out, "hello") << "the non-player actors are never changed";
    // Without a sender there is no species to translate from, and the line passes unchanged.
    TranslateChatForReader(out, "hello", nullptr, &varu);
    EXPECT_EQ(out, "hello");
    for (int32_t species : {int32_t(SPECIES_HUMAN), 1, 2, 3, int32_t(SPECIES_VARU)})
        EXPECT_FALSE(ChatTranslator::Get()->GetList(species).empty()) << species;
    ChatTranslator::Destroy();
    FileSystem::Shutdown();
}

} // namespace
