// The music cues pick the track for the game's situation and change it with a
// fade; until the streaming music player arrives its requests show in the log.
#include "game/app/MusicCues.h"
#include "game/app/Application.h"
#include "game/defs/SpeciesInfo.h"

#include <gtest/gtest.h>

#include "LoggedCall.h"
#include "TestSupport.h"

#include <string>

namespace {

const char kFade[] = "FadeOutMusic: 1.0 s\n";

std::string Play(const char* track)
{
    return std::string("PlayMusic: ") + track + " (looping)\n";
}

class MusicCuesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qvtest::Logged([] { StopMusicCue(); });
    }
    void TearDown() override
    {
        qvtest::Logged([] { StopMusicCue(); });
    }

    qvtest::ScopedTempDir m_Dir;
};

TEST_F(MusicCuesTest, ACueStartsItsTrackOnceAndAPairWithoutACueKeepsTheMusic)
{
    Application application;
    EXPECT_EQ(qvtest::Logged([] { PlayMusicCue(MUSIC_STRATEGY, -1); }),
              kFade + Play("Music/strat_ambient_001.ogg"));
    EXPECT_EQ(GetMusicCues()[GetCurrentMusicCue()].m_Situation, MUSIC_STRATEGY);
    // Already the current cue: the track is not restarted.
    EXPECT_EQ(qvtest::Logged([] { PlayMusicCue(MUSIC_STRATEGY, -1); }), "");
    // The non-player species has no battle track: the strategy track goes on.
    const int32_t strategy = GetCurrentMusicCue();
    EXPECT_EQ(qvtest::Logged([] { PlayMusicCue(MUSIC_BATTLE, SPECIES_NPC); }), "");
    EXPECT_EQ(GetCurrentMusicCue(), strategy);
    // A battle picks its track by species, not by table position.
    EXPECT_EQ(qvtest::Logged([] { PlayMusicCue(MUSIC_BATTLE, SPECIES_REZID); }),
              kFade + Play("Music/combat_rezid_001.ogg"));
    EXPECT_EQ(qvtest::Logged([] { PlayMusicCue(MUSIC_BATTLE, SPECIES_REDEDO); }),
              kFade + Play("Music/combat_rededo_001.ogg"));
}

TEST_F(MusicCuesTest, AfterAStopThePreviousCueStartsAgain)
{
    Application application;
    qvtest::Logged([] { PlayMusicCue(MUSIC_FRONT_END, -1); });
    EXPECT_EQ(qvtest::Logged([] { StopMusicCue(); }), kFade);
    EXPECT_EQ(GetCurrentMusicCue(), -1);
    EXPECT_EQ(qvtest::Logged([] { PlayMusicCue(MUSIC_FRONT_END, -1); }),
              kFade + Play("Music/opening_frontend.ogg"));
}

TEST_F(MusicCuesTest, WithTheMusicSettingOffNoTrackStartsButStopStillFades)
{
    Application application;
    qvtest::Logged([] { PlayMusicCue(MUSIC_FRONT_END, -1); });
    const int32_t frontEnd = GetCurrentMusicCue();
    application.OnConfigValue("music", "False");
    ASSERT_FALSE(application.IsMusicOn());
    EXPECT_EQ(qvtest::Logged([] { PlayMusicCue(MUSIC_STRATEGY, -1); }), "");
    EXPECT_EQ(GetCurrentMusicCue(), frontEnd);
    EXPECT_EQ(qvtest::Logged([] { StopMusicCue(); }), kFade);
    EXPECT_EQ(GetCurrentMusicCue(), -1);
}

TEST_F(MusicCuesTest, WithoutAnApplicationNoTrackStarts)
{
    ASSERT_EQ(IApplication::Get(), nullptr);
    EXPECT_EQ(qvtest::Logged([] { PlayMusicCue(MUSIC_FRONT_END, -1); }), "");
    EXPECT_EQ(GetCurrentMusicCue(), -1);
}

} // namespace
