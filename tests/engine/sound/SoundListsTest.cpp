// The category lists: limits, ordering, fades and suspension of placed
// sounds, as UpdateSounds runs them at every battle update. The loopback
// device plays only when asked to, so a started source stays playing here.
#include "engine/core/GlobalConsts.h"
#include "engine/sound/Sound.h"
#include "engine/sound/SoundBuffer.h"
#include "engine/sound/SoundManager.h"
#include "engine/sound/SoundOnce.h"

#include "engine/sound/SoundTestSupport.h"

#include <gtest/gtest.h>

#include <AL/al.h>

namespace {

// Plays short sounds through the category lists and checks their state, order, gain and fades.
// Make creates a sound straight ahead of the listener and keeps it in m_Made, from which TearDown
// releases it. Time comes from a manual clock: Step moves it on and then runs UpdateSounds, so
// fades and suspensions advance by exact amounts. Several tests look at a sound before the next
// Step, to tell what Play or Stop does at once from what an update does.
class SoundListsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Sound.IsStarted());
        SetListenerMatrix(Mat4());
        // One second at 22050 Hz. The detune test relies on this rate.
        qvtest::WriteFile("hum.wav",
                          qvtest::MakeWavFile(qvtest::SineSamples16(300, 22050, 22050, 0.5), 1, 22050, 16));
    }
    void TearDown() override
    {
        // Releases the references Make obtained. This runs before m_Sound is destroyed, so the
        // sound system is still up.
        for (Sound3D* sound : m_Made)
            sound->Release();
    }
    // A sound of the category at the distance straight ahead.
    Sound3D* Make(int category, float distance, bool looping)
    {
        Sound3D* sound = CreateSound("hum.wav", category, looping, 0);
        if (sound) {
            // Row 3, column 2 is the z translation. With the listener at the origin it is also the
            // distance.
            sound->GetToParentMatrix()(3, 2) = distance;
            sound->SetMinDistance(0.1f); // 1 unit
            m_Made.push_back(sound);
        }
        return sound;
    }
    void Step(double seconds)
    {
        // The clock moves first, so that the update already sees the time that has passed.
        qvtest::ManualSoundClock::Now() += seconds;
        UpdateSounds();
    }

    qvtest::LoopbackSound m_Sound;
    std::vector<Sound3D*> m_Made;
};

TEST_F(SoundListsTest, OnlyTheNearestWithinTheLimitPlayAndOthersComeBack)
{
    // The limit is a global shared with other tests, so it is kept here and put back at the end.
    const int limit = g_SoundMaxActiveSoundsWeapon;
    g_SoundMaxActiveSoundsWeapon = 2;
    Sound3D* far = Make(SOUND_CATEGORY_WEAPON, 30.0f, true);
    Sound3D* near = Make(SOUND_CATEGORY_WEAPON, 10.0f, true);
    Sound3D* middle = Make(SOUND_CATEGORY_WEAPON, 20.0f, true);
    ASSERT_TRUE(far && near && middle);
    for (Sound3D* sound : m_Made)
        sound->Play(1.0f);
    Step(0.1);
    // Created as 30, 10, 20 and sorted by distance to 10, 20, 30; the third is over the limit of 2
    // and starts to fade.
    EXPECT_EQ(GetActiveSounds(SOUND_CATEGORY_WEAPON), (std::vector<Sound*>{near, middle, far}));
    EXPECT_EQ(near->GetState(), SOUND_PLAYING);
    EXPECT_EQ(middle->GetState(), SOUND_PLAYING);
    EXPECT_EQ(far->GetState(), SOUND_STOPPING);
    for (int i = 0; i < 5; ++i)
        Step(0.1);
    EXPECT_EQ(far->GetState(), SOUND_SUSPENDED);
    EXPECT_EQ(GetActiveSoundCount(), 3) << "a suspended sound stays listed";

    // The far one comes nearest: it resumes with gain 1.0 and the middle one fades.
    far->GetToParentMatrix()(3, 2) = 5.0f;
    // Carries the changed matrix into the sound's world position before the next update sorts the
    // list: now 5, 10, 20.
    far->UpdateWorld();
    far->SetGain(0.25f);
    Step(0.1);
    EXPECT_EQ(far->GetState(), SOUND_PLAYING);
    EXPECT_FLOAT_EQ(far->GetGain(), 1.0f);
    EXPECT_EQ(middle->GetState(), SOUND_STOPPING);
    // The middle sound is still fading, and a fading sound counts as playing, so the count would
    // pass 2 if it did not stop at the limit.
    EXPECT_EQ(CountPlayingSounds(SOUND_CATEGORY_WEAPON), 2) << "counted up to the limit";
    g_SoundMaxActiveSoundsWeapon = limit;
}

TEST_F(SoundListsTest, LoopingSoundsFadeInAndOutOverASecond)
{
    Sound3D* engine = Make(SOUND_CATEGORY_ENGINE, 3.0f, true);
    ASSERT_NE(engine, nullptr);
    EXPECT_FLOAT_EQ(engine->GetMinDistance(), 1.0f);
    engine->SetMinDistance(5.0f);
    // The setter works in tens of units: 5 becomes 50, and 0.1 becomes 1.
    EXPECT_FLOAT_EQ(engine->GetMinDistance(), 50.0f);
    engine->SetMinDistance(0.1f);
    engine->Play(1.0f);
    // The fade works on the minimum distance in the 3D parameters, which climbs from 0.0001 to the
    // set value of 1 in a second. GetMinDistance gives the set value.
    EXPECT_FLOAT_EQ(engine->Get3DParams().m_MinDistance, 0.0001f);
    EXPECT_FLOAT_EQ(engine->GetDistance(), 3.0f);
    Step(0.5);
    EXPECT_NEAR(engine->Get3DParams().m_MinDistance, 0.5f, 0.01f);
    Step(0.6);
    // 1.1 seconds have passed, and the fade stops at the set value instead of overshooting.
    EXPECT_FLOAT_EQ(engine->Get3DParams().m_MinDistance, 1.0f);

    engine->Stop(true);
    Step(0.5);
    EXPECT_NEAR(engine->Get3DParams().m_MinDistance, 0.5f, 0.01f);
    EXPECT_TRUE(engine->IsPlaying()) << "still fading";
    Step(0.6);
    Step(0.1);
    EXPECT_EQ(engine->GetState(), SOUND_STOPPED);
    EXPECT_FALSE(engine->IsPlaying());
    Step(0.1);
    EXPECT_TRUE(GetActiveSounds(SOUND_CATEGORY_ENGINE).empty()) << "pruned once stopped";
}

TEST_F(SoundListsTest, OutOfRangeOneShotsNeverStartAndSuspendedSoundsStartWhenAdmitted)
{
    Sound3D* distant = Make(SOUND_CATEGORY_EXPLOSION, 200.0f, false);
    ASSERT_NE(distant, nullptr);
    // Plain units here, unlike the minimum distance: 200 is beyond 100, so Play finishes the sound
    // at once.
    distant->SetMaxDistance(100.0f);
    distant->Play(1.0f);
    EXPECT_EQ(distant->GetState(), SOUND_FINISHED);
    EXPECT_FALSE(distant->IsPlaying());
    // Though it did not start, the sound is listed until the next prune.
    EXPECT_EQ(GetActiveSounds(SOUND_CATEGORY_EXPLOSION).size(), 1u);
    PruneSounds();
    EXPECT_TRUE(GetActiveSounds(SOUND_CATEGORY_EXPLOSION).empty());

    Sound3D* engine = Make(SOUND_CATEGORY_ENGINE, 4.0f, true);
    ASSERT_NE(engine, nullptr);
    engine->StartSuspended();
    EXPECT_EQ(engine->GetState(), SOUND_SUSPENDED);
    EXPECT_FALSE(engine->IsPlaying());
    EXPECT_EQ(engine->GetAttenuation(), -10000.0f) << "silent until admitted";
    Step(0.1);
    EXPECT_EQ(engine->GetState(), SOUND_PLAYING);
    EXPECT_TRUE(engine->IsPlaying());
    // The fade counts from the moment of admission, so the 0.1 seconds spent waiting do not
    // shorten it.
    EXPECT_FLOAT_EQ(engine->Get3DParams().m_MinDistance, 0.0001f) << "it fades in";
    EXPECT_EQ(GetActiveSounds(SOUND_CATEGORY_ENGINE).size(), 1u) << "not listed twice";
}

TEST_F(SoundListsTest, FlatListsKeepTheirOrderAndVolumesApplyToListedSounds)
{
    std::vector<Sound*> order;
    for (int i = 0; i < 3; ++i) {
        Sound3D* sound = Make(SOUND_CATEGORY_GUI, 0.0f, true);
        ASSERT_NE(sound, nullptr);
        sound->Play(0.5f);
        order.push_back(sound);
    }
    OrderSoundLists();
    // Sorted twice, because a sort that swaps equal entries could restore the order on one pass
    // and break it on the other.
    OrderSoundLists();
    EXPECT_EQ(GetActiveSounds(SOUND_CATEGORY_GUI), order) << "equal priorities keep their order";

    // Gain 0.5 of volume 100: 50 percent.
    Sound3D* first = m_Made[0];
    // 2000 * ln(0.5) is -1386.29, cut to -1386.
    EXPECT_EQ(first->GetAttenuation(), -1386.0f);
    SetMasterVolume(0.5f);
    EXPECT_EQ(first->GetAttenuation(), -1386.0f) << "the master volume alone changes nothing";
    RefreshSoundVolumes();
    // Gain 0.5 of volume 100 at master volume 0.5 is 25 percent.
    EXPECT_EQ(first->GetAttenuation(), VolumeToAttenuation(25.0f));
    SetMasterVolume(1.0f);
    // Setting a category volume reaches listed sounds at once and picks up the master volume of 1
    // set just before: 0.5 of 20 is 10 percent.
    SetCategoryVolume(SOUND_CATEGORY_GUI, 20.0f);
    EXPECT_EQ(first->GetAttenuation(), VolumeToAttenuation(10.0f));

    StopSoundCategory(SOUND_CATEGORY_GUI);
    EXPECT_EQ(CountPlayingSounds(SOUND_CATEGORY_GUI), 0);
    EXPECT_EQ(GetActiveSounds(SOUND_CATEGORY_GUI).size(), 3u) << "listed until pruned";
    // One past the last category: the call must do no harm.
    StopSoundCategory(kSoundCategoryCount);
    PruneSounds();
    EXPECT_TRUE(GetActiveSounds(SOUND_CATEGORY_GUI).empty());
}

TEST_F(SoundListsTest, DetuneIsTakenFromTheBuffersOwnRateAtEveryPlay)
{
    Sound3D* weapon = Make(SOUND_CATEGORY_WEAPON, 2.0f, false);
    ASSERT_NE(weapon, nullptr);
    SeedSoundDetune(7);
    const int first = NextSoundDetune();
    const int second = NextSoundDetune();
    // Seeding again makes the two plays below draw the same two detunes that were just read.
    SeedSoundDetune(7);
    auto pitch = [&] {
        ALfloat value = 0.0f;
        alGetSourcef(weapon->GetBuffer()->GetSource(), AL_PITCH, &value);
        return value;
    };
    weapon->Play(1.0f);
    EXPECT_FLOAT_EQ(pitch(), (22050.0f + float(first)) / 22050.0f);
    weapon->StopNow();
    weapon->Play(1.0f);
    // Had the second detune been added to the already detuned rate, the result would be 22050 +
    // first + second.
    EXPECT_FLOAT_EQ(pitch(), (22050.0f + float(second)) / 22050.0f) << "not added to the first detune";
}

// A device has a few hundred voices: sounds beyond them wait suspended and
// play when voices come free.
TEST_F(SoundListsTest, LoopingSoundsWithoutAFreeVoiceWaitSuspended)
{
    for (int i = 0; i < 300; ++i) {
        Sound3D* sound = Make(SOUND_CATEGORY_ENGINE, 2.0f + float(i), true);
        ASSERT_NE(sound, nullptr);
        sound->Play(1.0f);
    }
    // No update has run yet, so the category limit plays no part: Play itself suspends a looping
    // sound that gets no voice.
    int playing = 0;
    int waiting = 0;
    for (Sound3D* sound : m_Made) {
        playing += sound->IsPlaying() ? 1 : 0;
        waiting += sound->GetState() == SOUND_SUSPENDED ? 1 : 0;
    }
    EXPECT_GT(playing, 0);
    // How many voices there are depends on the device, so the sum is checked: no sound may be lost
    // or finished.
    EXPECT_EQ(playing + waiting, 300);
    EXPECT_EQ(GetActiveSoundCount(), 300);
    StopSoundCategory(SOUND_CATEGORY_ENGINE);
    Sound3D* last = m_Made.back();
    // Played with no update in between, so the stop must have freed the voices immediately.
    last->Play(1.0f);
    EXPECT_TRUE(last->IsPlaying()) << "the stopped sounds gave their voices back";
}

} // namespace
