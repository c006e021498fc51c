// Speech announcements: the table, the choice of recording, repeat limits,
// the queue and the shipped table.
#include "game/defs/SpeechEvents.h"

#include "engine/core/FileSystem.h"
#include "game/defs/SpeciesInfo.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Replaces the clock and the sound player with members of the fixture, so time moves only when a
// test changes m_Now, and each sound that would be heard is noted in m_Played. m_bPlaying stands
// for a recording still running.
class SpeechEventsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // SpeechEvents is global, so state left by an earlier test has to go before the hooks are
        // set.
        SpeechEvents::Reset();
        SpeechEvents::SetClock([this] { return m_Now; });
        SpeechEvents::SetPlayer([this](const std::string& file) { m_Played.push_back(file); },
                                [this] { return m_bPlaying; });
        FileSystem::Shutdown();
        FileSystem::Initialise({"."});
        std::filesystem::create_directories("Locale/Test");
    }
    void TearDown() override
    {
        // The hooks capture this, so speech is shut down and reset before the fixture is
        // destroyed.
        SpeechEvents::Shutdown();
        SpeechEvents::Reset();
        FileSystem::Shutdown();
    }
    // Writes the rows as the table of a language named Test and starts speech with it. A failed
    // ASSERT here leaves only this helper, not the calling test.
    void LoadTable(const std::string& rows)
    {
        qvtest::WriteFile("Locale/Test/SpeechEvents.csv", rows);
        ASSERT_TRUE(SpeechEvents::Init("Test"));
    }

    // Being a member, it is created before SetUp makes the locale folder and outlives TearDown.
    qvtest::ScopedTempDir m_Dir;
    // In seconds.
    double m_Now = 1000.0;
    bool m_bPlaying = false;
    std::vector<std::string> m_Played;
};

TEST_F(SpeechEventsTest, NamesAndEndDelay)
{
    EXPECT_STREQ(GetSpeechEventName(0), "SPEECH_MOVE_FLEET");
    EXPECT_STREQ(GetSpeechEventName(75), "SPEECH_TAC_ENEMY_CLOAK");
    EXPECT_STREQ(GetSpeechEventName(116), "SPEECH_TAC_CLOUD_KILLCREW");
    qvtest::CaptureFd err(2);
    // 116 is the last ID with a name. The next one gives an empty string and a log message.
    EXPECT_STREQ(GetSpeechEventName(117), "");
    EXPECT_NE(err.Text().find("SpeechEvents: No name found for ID 117.\n"), std::string::npos);
    // The delay depends on both species and event: event 94 gets 4 for Human and Varu but 1 for
    // the non-player species, and event 93 gets 1 even for Human.
    EXPECT_EQ(GetSpeechEndDelay(SPECIES_HUMAN, 94), 4.0);
    EXPECT_EQ(GetSpeechEndDelay(SPECIES_VARU, 94), 4.0);
    EXPECT_EQ(GetSpeechEndDelay(SPECIES_NPC, 94), 1.0);
    EXPECT_EQ(GetSpeechEndDelay(SPECIES_HUMAN, 93), 1.0);
}

TEST_F(SpeechEventsTest, BadRowsAreReportedAndSkipped)
{
    qvtest::CaptureFd err(2);
    LoadTable("# comment\n"
              "a,Human,SPEECH_MOVE_FLEET,one.wav\n"
              "b,Human,SPEECH_MOVE_FLET,two.wav\n"
              "c,Nobody,SPEECH_MOVE_FLEET,three.wav\n"
              "d,roru,speech_colonize,four.wav\n"
              "e,Human,SPEECH_COLONIZE,\n");
    const std::string log = err.Text();
    EXPECT_NE(log.find("SpeechTable: Error in Locale/Test/SpeechEvents.csv line 3 "
                       "(b,Human,SPEECH_MOVE_FLET,two.wav).\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("line 4 "), std::string::npos);
    EXPECT_NE(log.find("line 6 "), std::string::npos);
    ASSERT_EQ(SpeechEvents::GetTable()->GetRecords().size(), 2u);
    // Rows a and d survive, so record 1 is row d, whose lower-case species and event names were
    // accepted.
    EXPECT_EQ(SpeechEvents::GetTable()->GetRecords()[1].m_Species, SPECIES_RORU);
    EXPECT_EQ(SpeechEvents::GetTable()->GetRecords()[1].m_Event, 2);
    qvtest::CaptureFd again(2);
    // A second Init without Shutdown in between is refused.
    EXPECT_FALSE(SpeechEvents::Init("Test"));
    EXPECT_NE(again.Text().find("SpeechEvents: Not shut down before re-initializing.\n"), std::string::npos);
}

TEST_F(SpeechEventsTest, MissingTableFailsTheStart)
{
    qvtest::CaptureFd err(2);
    EXPECT_FALSE(SpeechEvents::Init("Nowhere"));
    EXPECT_NE(err.Text().find("SpeechTable: Failed to load Locale/Nowhere/SpeechEvents.csv.\n"),
              std::string::npos);
    // After a failed start there is no table, and Play has to cope with that.
    EXPECT_EQ(SpeechEvents::GetTable(), nullptr);
    SpeechEvents::Play(SPECIES_HUMAN, 0); // nothing to play, no harm
    EXPECT_TRUE(m_Played.empty());
}

TEST_F(SpeechEventsTest, RecordingsRotateAndRepeatsAreLimited)
{
    // The COLONIZE row sits between the fleet recordings to show that the choice skips rows of
    // other events.
    LoadTable("a,Human,SPEECH_MOVE_FLEET,one.wav\nb,Human,SPEECH_MOVE_FLEET,two.wav\n"
              "x,Human,SPEECH_COLONIZE,other.wav\nc,Human,SPEECH_MOVE_FLEET,three.wav\n"
              "d,Human,SPEECH_TAC_ENEMY_CLOAK,cloak.wav\n");
    // Steps of 8 seconds are long enough for event 0 to be heard each time.
    for (int i = 0; i < 4; ++i) {
        SpeechEvents::Play(SPECIES_HUMAN, 0);
        m_Now += 8.0;
    }
    ASSERT_EQ(m_Played.size(), 4u);
    // The test does not fix which recording comes first, only that three calls give three
    // different ones and the fourth starts the round again.
    EXPECT_NE(m_Played[0], m_Played[1]);
    EXPECT_NE(m_Played[1], m_Played[2]);
    EXPECT_NE(m_Played[0], m_Played[2]);
    EXPECT_EQ(m_Played[3], m_Played[0]);
    EXPECT_EQ(m_Played[0].find("other"), std::string::npos);

    m_Played.clear();
    SpeechEvents::Play(SPECIES_HUMAN, 75);
    m_Now += 149.0;
    // Refused at 149 seconds. The refusal does not restart the limit, or the next call, 153
    // seconds after the first but only 4 after this one, would be refused too.
    SpeechEvents::Play(SPECIES_HUMAN, 75);
    EXPECT_EQ(m_Played.size(), 1u);
    m_Now += 4.0; // past 150 s plus the random extra
    SpeechEvents::Play(SPECIES_HUMAN, 75);
    EXPECT_EQ(m_Played.size(), 2u);

    // While another announcement plays, an event that is not queued is lost.
    m_Now += 200.0;
    // The 200 seconds just added clear the repeat limit, so the running announcement is the only
    // reason for silence.
    m_bPlaying = true;
    SpeechEvents::Play(SPECIES_HUMAN, 75);
    m_bPlaying = false;
    EXPECT_EQ(m_Played.size(), 2u);

    // With speech off nothing plays, but the repeat limit still advances.
    SpeechEvents::SetSpeechEnabled(false);
    // Event 0 was last heard at 1024 and the clock now stands at 1385, so the refusal one second
    // later can only come from this silent call.
    SpeechEvents::Play(SPECIES_HUMAN, 0);
    SpeechEvents::SetSpeechEnabled(true);
    m_Now += 1.0;
    SpeechEvents::Play(SPECIES_HUMAN, 0);
    EXPECT_EQ(m_Played.size(), 2u);
}

TEST_F(SpeechEventsTest, QueuedEventsWaitTheirTurn)
{
    LoadTable("a,Human,SPEECH_COLONY_LOST,lost.wav\nb,Human,SPEECH_RESEARCH_DONE,done.wav\n"
              "c,Roru,SPEECH_COLONY_LOST,rlost.wav\nd,Roru,SPEECH_RESEARCH_DONE,rdone.wav\n");
    // Events 22 (colony lost) and 18 (research done) are queued kinds: Play only adds them, and
    // Update does the playing. The second 22 merges with the first.
    SpeechEvents::Play(SPECIES_HUMAN, 22);
    SpeechEvents::Play(SPECIES_HUMAN, 22);
    SpeechEvents::Play(SPECIES_HUMAN, 18);
    EXPECT_EQ(SpeechEvents::GetQueueLength(), 2u) << "one entry per event";
    EXPECT_TRUE(m_Played.empty());

    SpeechEvents::Update();
    ASSERT_EQ(m_Played.size(), 1u);
    EXPECT_EQ(m_Played[0], "lost.wav");
    // The human gap lies between these steps: 2.9 seconds after the first announcement is too
    // soon, 3.1 is enough.
    m_Now += 2.9;
    SpeechEvents::Update();
    EXPECT_EQ(m_Played.size(), 1u);
    m_Now += 0.2;
    // The gap has now passed, yet the entry stays queued until the player is free. It is delayed,
    // not dropped.
    m_bPlaying = true;
    SpeechEvents::Update();
    EXPECT_EQ(m_Played.size(), 1u) << "waits while speech plays";
    m_bPlaying = false;
    SpeechEvents::Update();
    ASSERT_EQ(m_Played.size(), 2u);
    EXPECT_EQ(m_Played[1], "done.wav");

    // A Roru player's second announcement waits 5 seconds.
    m_Now += 100.0;
    SpeechEvents::Play(SPECIES_RORU, 22);
    SpeechEvents::Play(SPECIES_RORU, 18);
    // The first Roru entry plays at once, as 100 seconds have passed since the last announcement.
    SpeechEvents::Update();
    m_Now += 4.0;
    SpeechEvents::Update();
    EXPECT_EQ(m_Played.size(), 3u);
    // Exactly 5 seconds is enough, so the limit itself counts as passed.
    m_Now += 1.0;
    SpeechEvents::Update();
    EXPECT_EQ(m_Played.size(), 4u);
    EXPECT_EQ(SpeechEvents::GetQueueLength(), 0u);
}

TEST_F(SpeechEventsTest, OnlyTwoHundredRecordingsAreToldApart)
{
    std::string rows;
    // One matching row more than the 200 that are told apart, named f0.wav to f200.wav.
    for (int i = 0; i < 201; ++i)
        rows += "r,Varu,SPEECH_MINE,f" + std::to_string(i) + ".wav\n";
    LoadTable(rows);
    qvtest::CaptureFd err(2);
    // The first argument selects the recording and wraps at the number of matches. With 200
    // counted, 200 % 200 = 0 gives f0.wav; if all 201 counted, it would be f200.wav.
    const SpeechRecord* record = FindSpeechRecords(200, SPECIES_VARU, 6);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->m_Sound, "f0.wav");
    EXPECT_NE(err.Text().find("FindSpeechRecords: maxRecords (200)\n"), std::string::npos);
    // No row exists for Human, so the result is null.
    EXPECT_EQ(FindSpeechRecords(0, SPECIES_HUMAN, 6), nullptr);
}

// Does its own setup and cleanup instead of using the fixture, since it needs the real data folder
// and plays nothing.
TEST(ShippedSpeechTableTest, EveryEventOfEverySpeciesHasARecordingThatExists)
{
    FileSystem::Shutdown();
    FileSystem::Initialise({qvtest::DataDir().string()});
    SpeechEvents::Reset();
    qvtest::CaptureFd err(2);
    ASSERT_TRUE(SpeechEvents::Init("English"));
    // Only messages from the table loader count; other text on the error stream is tolerated.
    EXPECT_EQ(err.Text().find("SpeechTable"), std::string::npos) << err.Text();
    // Goes through kPlayableSpecies because the playable indexes have a gap at the non-player
    // species.
    for (int32_t i = 0; i < kPlayableSpeciesCount; ++i) {
        for (int32_t event = 0; event < kSpeechEventCount; ++event) {
            const SpeechRecord* record = FindSpeechRecords(0, kPlayableSpecies[i], event);
            // Stops here on null because the next line reads the record.
            ASSERT_NE(record, nullptr) << SpeciesName(kPlayableSpecies[i]) << " " << event;
            EXPECT_TRUE(std::filesystem::exists(qvtest::DataDir() / record->m_Sound)) << record->m_Sound;
        }
    }
    SpeechEvents::Shutdown();
    SpeechEvents::Reset();
    FileSystem::Shutdown();
}

} // namespace
