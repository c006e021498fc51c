#pragma once
// The process-wide sound manager over OpenAL and the sound system's global
// state: seven categories with volumes and limits on active sounds, the lists
// of active sounds, the listener matrix and the sound lock. SoundManager::Init
// makes the manager once the window exists and the audio settings are read;
// on a machine without a sound device the manager is dropped again and the
// game runs silent: every volume of the audio settings becomes 0 and sound
// requests do nothing.
#include "engine/core/Math.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class AudioOptions;
class Sound;
class SoundBuffer;
class SoundDictionary;
struct ALCdevice_struct;
struct ALCcontext_struct;

constexpr int kSoundCategoryCount = 7;
enum SoundCategory : int {
    SOUND_CATEGORY_CACHE = 0,
    SOUND_CATEGORY_WEAPON = 1,
    SOUND_CATEGORY_ENGINE = 2,
    SOUND_CATEGORY_EXPLOSION = 3,
    SOUND_CATEGORY_GUI = 4,
    SOUND_CATEGORY_VOICE = 5,
    SOUND_CATEGORY_MUSIC = 6,
};

bool Is3DCategory(int category);
bool HasRandomPitch(int category);
// The category's limit on active sounds (Data/globals.txt); 0 for a bad category.
int MaxActiveSounds(int category);

class SoundManager {
public:
    SoundManager();
    ~SoundManager();
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    // Creates the manager, opens the default device and applies the given audio
    // settings; on the silent path every volume of options becomes 0 (the caller
    // keeps them). False only when the manager cannot be made; a missing device
    // takes the silent path and still returns true.
    static bool Init(AudioOptions& options);
    static void Shutdown();
    // Output format choices (non-zero: stereo, 44100 Hz, 16-bit code 1). The
    // rate is applied at once where the device can be reset, else from the next
    // start. 0 without a manager.
    static int SetOutputFormat(int stereo, int highRate, int bitsCode);
    // The manager, null while there is none (silent, or before Init).
    static SoundManager* Get();
    static bool IsInitialized();
    // Counts the managers made; a buffer made by an earlier one is not released
    // through a later one.
    static unsigned GetGeneration();
    // Tests: the next Init opens a loopback device of 44100 Hz float stereo
    // that plays only when RenderSamples asks it to.
    static void UseLoopbackDevice(bool loopback);

    // Opens the default output device (or the loopback one) and makes its
    // context current; false (logged) when either fails.
    bool Initialize();
    // Records the output format; the rate is applied through a device reset.
    bool SetPrimaryBufferFormat(int channels, int rate, int bits);
    // Makes a sound buffer of the named file; false when there is no device, no
    // name or no buffer count, or the file or its format is refused.
    bool Create(SoundBuffer** out, const char* name, uint32_t creationFlags, unsigned bufferCount);
    SoundDictionary* GetDictionary() const { return m_pDictionary.get(); }
    const char* GetDeviceName() const;
    bool IsLoopback() const { return m_bLoopback; }
    int GetOutputRate() const { return m_OutputRate; }
    // Loopback only: mixes frames of interleaved float stereo into out.
    bool RenderSamples(float* out, int frames);

private:
    ALCdevice_struct* m_pDevice = nullptr;
    ALCcontext_struct* m_pContext = nullptr;
    std::unique_ptr<SoundDictionary> m_pDictionary;
    bool m_bLoopback = false;
    int m_OutputRate = 44100;
    int m_Channels = 2;
    int m_Bits = 16;
};

bool SoundCapsHighRate();
bool SoundCaps16Bit();
bool SoundCapsStereo();

void SetMasterVolume(float volume);
float GetMasterVolume();
// Master volume x the category's volume.
float GetCategoryVolume(int category);
// Stores the volume and applies volume x master to every listed sound of the category.
void SetCategoryVolume(int category, float volume);
void RefreshSoundVolumes();
void SetListenerMatrix(const Mat4& matrix);
const Mat4& GetListenerMatrix();
// Percent to hundredths of a decibel: 0 gives -10000, else
// floor(2000 ln(v / 100) + 0.5), unclamped.
float VolumeToAttenuation(float volume);

void UpdateSounds();
void OrderSoundLists();
void PruneSounds();
// PruneSounds for one category's list. The streaming thread prunes the music
// list only: dropping another list's entry may delete a sound the main thread
// has let go of, and a placed sound's frame with it.
void PruneSoundCategory(int category);
void RegisterActiveSound(Sound* sound);
void StopSoundCategory(int category);
void StopAllSounds();
// Playing sounds of the category, counted in list order up to its limit.
int CountPlayingSounds(int category);

// The sound lock (re-entrant); the music lock is always taken first.
std::recursive_mutex& GetSoundLock();
// The listed sounds of a category, in order (take the sound lock).
const std::vector<Sound*>& GetActiveSounds(int category);
int GetActiveSoundCount();
// Steps the detune generator and gives -1500..1500 Hz.
int NextSoundDetune();
void SeedSoundDetune(uint32_t seed);
// Seconds on the sound system's clock; tests may replace the clock (null
// restores the steady clock).
double GetSoundTime();
void SetSoundClock(double (*clock)());
