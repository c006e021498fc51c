/*
 * Owns the sound device, the wave dictionary and the per-category lists of active sounds, and
 * decides which of those sounds may be heard. Init opens the device and stores the volumes;
 * Shutdown stops and releases the listed sounds before the device goes. Between the two, each
 * UpdateSounds call prunes ended sounds, updates the rest, orders each list and admits sounds from
 * its front up to the category's limit. Lists and volumes are shared with the streaming thread and
 * guarded by one recursive lock. Without a device there is no manager, yet initialization still
 * counts as done.
 */
#include "engine/sound/SoundManager.h"

#include "engine/core/AudioOptions.h"
#include "engine/core/GlobalConsts.h"
#include "engine/core/Log.h"
#include "engine/sound/Music.h"
#include "engine/sound/Sound.h"
#include "engine/sound/SoundBuffer.h"
#include "engine/sound/SoundDictionary.h"
#include "platform/system/StderrCapture.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace {

std::unique_ptr<SoundManager> s_pSoundManager;
// Raised for each manager constructed; a SoundBuffer compares it with its own copy to tell whether
// its OpenAL names are still valid.
unsigned s_Generation = 0;
// Read by the streaming thread before it takes the sound lock.
std::atomic<bool> s_bInitialized{false};
bool s_bUseLoopback = false;
// Percentages, with 100 as full level. Init does not set entry 0, which stays 0 until
// SetCategoryVolume changes it.
float s_CategoryVolumes[kSoundCategoryCount] = {};
float s_MasterVolume = 1.0f;
// Each entry holds one reference, taken by RegisterActiveSound and returned by PruneSoundCategory.
std::vector<Sound*> s_ActiveSounds[kSoundCategoryCount];
int s_ActiveSoundCount = 0;
Mat4 s_ListenerMatrix;
uint32_t s_DetuneState = uint32_t(time(nullptr)) * 1664525u + 1013904223u;
double (*s_SoundClock)() = nullptr;

std::recursive_mutex& SoundLock()
{
    // Created on first use, so it is ready whichever thread or initializer asks first. It must be
    // recursive: UpdateSounds holds it while calling PruneSounds and the sounds' own methods,
    // which lock it again.
    static std::recursive_mutex s_Lock;
    return s_Lock;
}

bool ValidCategory(int category)
{
    return category >= 0 && category < kSoundCategoryCount;
}

} // namespace

bool Is3DCategory(int category)
{
    return category == SOUND_CATEGORY_WEAPON || category == SOUND_CATEGORY_ENGINE ||
           category == SOUND_CATEGORY_EXPLOSION;
}

bool HasRandomPitch(int category)
{
    // Engine sounds are placed too, but keep their pitch.
    return category == SOUND_CATEGORY_WEAPON || category == SOUND_CATEGORY_EXPLOSION;
}

int MaxActiveSounds(int category)
{
    switch (category) {
    case SOUND_CATEGORY_CACHE:
        return g_SoundMaxActiveSoundsCache;
    case SOUND_CATEGORY_WEAPON:
        return g_SoundMaxActiveSoundsWeapon;
    case SOUND_CATEGORY_ENGINE:
        return g_SoundMaxActiveSoundsEngine;
    case SOUND_CATEGORY_EXPLOSION:
        return g_SoundMaxActiveSoundsExplosion;
    case SOUND_CATEGORY_GUI:
        return g_SoundMaxActiveSoundsGui;
    case SOUND_CATEGORY_VOICE:
        return g_SoundMaxActiveSoundsVoice;
    case SOUND_CATEGORY_MUSIC:
        return g_SoundMaxActiveSoundsMusic;
    default:
        // A limit of 0 means that UpdateSounds admits nothing and CountPlayingSounds returns 0.
        return 0;
    }
}

SoundManager::SoundManager() : m_pDictionary(std::make_unique<SoundDictionary>())
{
    ++s_Generation;
}

SoundManager::~SoundManager()
{
    m_pDictionary.reset();
    if (m_pContext) {
        // A context must not be current when it is destroyed, and the device can be closed only
        // once its context is gone.
        if (alcGetCurrentContext() == m_pContext)
            alcMakeContextCurrent(nullptr);
        alcDestroyContext(m_pContext);
    }
    if (m_pDevice)
        alcCloseDevice(m_pDevice);
}

bool SoundManager::Initialize()
{
    // A repeated call starts afresh, closing what the earlier one opened in the same order as the
    // destructor.
    if (m_pContext) {
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(m_pContext);
        m_pContext = nullptr;
    }
    if (m_pDevice) {
        alcCloseDevice(m_pDevice);
        m_pDevice = nullptr;
    }
    if (s_bUseLoopback) {
        // The loopback functions are an extension, so they are looked up at run time and may be
        // absent.
        auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
            alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        m_pDevice = openLoopback ? openLoopback(nullptr) : nullptr;
        if (!m_pDevice) {
            LogDebug("SoundManager::Initialize: no loopback device\n");
            return false;
        }
        m_bLoopback = true;
        m_OutputRate = 44100;
        // Pairs of name and value, ended by 0. Stereo float is the layout that RenderSamples then
        // delivers.
        const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                     ALC_STEREO_SOFT,
                                     ALC_FORMAT_TYPE_SOFT,
                                     ALC_FLOAT_SOFT,
                                     ALC_FREQUENCY,
                                     m_OutputRate,
                                     0};
        m_pContext = alcCreateContext(m_pDevice, attributes);
    } else {
        // Without a sound device the audio libraries print errors of their own;
        // the caller's one warning says it better, so they go to the debug log.
        platform::StderrCapture capture;
        m_pDevice = alcOpenDevice(nullptr);
        // The capture covers just the opening of the device. When that succeeds, the text held
        // back is written to stderr after all.
        std::string probeOutput = capture.Finish();
        if (!m_pDevice) {
            LogDebug("SoundManager::Initialize: no sound device\n%s", probeOutput.c_str());
            return false;
        }
        fputs(probeOutput.c_str(), stderr);
        const ALCint attributes[] = {ALC_FREQUENCY, m_OutputRate, 0};
        m_pContext = alcCreateContext(m_pDevice, attributes);
    }
    // A device or context already made stays in the members on failure; Init then drops the
    // manager, whose destructor closes them.
    if (!m_pContext || !alcMakeContextCurrent(m_pContext)) {
        LogDebug("SoundManager::Initialize: no context on the sound device\n");
        return false;
    }
    return true;
}

bool SoundManager::SetPrimaryBufferFormat(int channels, int rate, int bits)
{
    m_Channels = channels;
    m_Bits = bits;
    // Channels and bits are only recorded; the rate is what can reach the device. A loopback
    // device keeps the format it was created with.
    if (!m_pDevice || m_bLoopback || rate == m_OutputRate)
        return m_pDevice != nullptr;
    m_OutputRate = rate;
    // A device that can be reset takes the new rate now; others at the next start.
    if (alcIsExtensionPresent(m_pDevice, "ALC_SOFT_HRTF")) {
        // alcResetDeviceSOFT comes with the HRTF extension, hence the check above. A refused reset
        // is only logged and the call still succeeds.
        auto reset =
            reinterpret_cast<LPALCRESETDEVICESOFT>(alcGetProcAddress(m_pDevice, "alcResetDeviceSOFT"));
        const ALCint attributes[] = {ALC_FREQUENCY, rate, 0};
        if (reset && !reset(m_pDevice, attributes))
            LogDebug(
                "SoundManager::SetPrimaryBufferFormat: the device keeps its rate until the next start\n");
    }
    return true;
}

bool SoundManager::Create(SoundBuffer** out, const char* name, uint32_t creationFlags, unsigned bufferCount)
{
    // Cleared before any check, so the caller may delete the result after every kind of failure.
    if (out)
        *out = nullptr;
    if (!m_pDevice)
        return false;
    if (!name || !out || bufferCount == 0)
        return false;
    const SoundKey key{name};
    // Takes one reference to the wave. Until a SoundBuffer exists to own it, each failing path
    // below must give it back.
    WaveFile* wave = m_pDictionary->Acquire(key, 0, nullptr);
    if (!wave)
        return false;
    const WaveFormat& format = wave->GetFormat();
    // The formats OpenAL plays as they stand: 8- or 16-bit PCM, mono or stereo.
    const bool playable =
        format.m_FormatTag == kWaveFormatPcm && (format.m_Channels == 1 || format.m_Channels == 2) &&
        (format.m_BitsPerSample == 8 || format.m_BitsPerSample == 16) && format.m_SamplesPerSec > 0 &&
        format.m_BlockAlign == format.m_Channels * format.m_BitsPerSample / 8;
    // Only whole frames are kept: 1003 bytes with 4-byte frames become 1000. The remainder waits
    // for the format check, because an unchecked m_BlockAlign may be 0. A wave whose file did not
    // open has size 0 and is refused below.
    uint32_t size = wave->GetDataSize();
    if (playable)
        size -= size % format.m_BlockAlign;
    if (!playable || size == 0) {
        m_pDictionary->Release(key);
        return false;
    }
    ALuint buffer = 0;
    alGetError();
    alGenBuffers(1, &buffer);
    if (alGetError() != AL_NO_ERROR) {
        m_pDictionary->Release(key);
        return false;
    }
    *out = new SoundBuffer(buffer, size, wave, creationFlags);
    if (!(*out)->Fill())
        return false; // the caller deletes the set, which returns the wave
    return true;
}

const char* SoundManager::GetDeviceName() const
{
    const char* name = m_pDevice ? alcGetString(m_pDevice, ALC_DEVICE_SPECIFIER) : nullptr;
    // Never null, so the result can be printed with %s as it is.
    return name ? name : "";
}

bool SoundManager::RenderSamples(float* out, int frames)
{
    if (!m_bLoopback || !m_pDevice || !out || frames <= 0)
        return false;
    auto render =
        reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(m_pDevice, "alcRenderSamplesSOFT"));
    if (!render)
        return false;
    // The loopback context is stereo float, so out needs room for two floats per frame: 512 frames
    // write 1024 floats.
    render(m_pDevice, out, frames);
    return true;
}

bool SoundManager::Init(AudioOptions& options)
{
    // A second call changes nothing, not even the volumes, until Shutdown has run.
    if (s_bInitialized)
        return true;
    s_pSoundManager = std::make_unique<SoundManager>();
    if (!s_pSoundManager->Initialize()) {
        LogWarning("Failed to initialize DirectSound manager.  Application will run silent.\n");
        // From here on a null manager means silence. The volumes are still stored and Init still
        // returns true, so callers run on without sound.
        s_pSoundManager.reset();
    } else {
        LogPrint(1, "Sound device: %s\n", s_pSoundManager->GetDeviceName());
        // Sounds are placed relative to a listener at the origin: inverse
        // distance, clamped, rolloff 1.
        alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
        alListener3f(AL_POSITION, 0.0f, 0.0f, 0.0f);
        alListenerf(AL_GAIN, 1.0f);
        MusicInit();
    }

    options.ClearWithoutSound(s_pSoundManager != nullptr);

    {
        // The first three entries share the effects volume. The lock keeps the streaming thread
        // from seeing a half-written set.
        std::lock_guard<std::recursive_mutex> lock(SoundLock());
        s_CategoryVolumes[1] = options.m_SFXVolume;
        s_CategoryVolumes[2] = options.m_SFXVolume;
        s_CategoryVolumes[3] = options.m_SFXVolume;
        s_CategoryVolumes[4] = options.m_GUIVolume;
        s_CategoryVolumes[5] = options.m_SpeechVolume;
        s_CategoryVolumes[6] = options.m_MusicVolume;
        s_MasterVolume = options.m_MasterVolume;
    }
    if (s_pSoundManager)
        s_pSoundManager->SetPrimaryBufferFormat(
            options.m_Channels ? 2 : 1, options.m_Frequency ? 44100 : 22050, options.m_BitRate == 1 ? 16 : 8);
    // Set last, because RefreshSoundVolumes tests this flag from the streaming thread before it
    // touches the lists.
    s_bInitialized = true;
    return true;
}

void SoundManager::Shutdown()
{
    if (!s_bInitialized)
        return;
    // Cleared first, so that new calls to RefreshSoundVolumes return at once during the teardown.
    s_bInitialized = false;
    MusicShutdown();
    // Stopping leaves no sound playing or suspended, so the prune releases every entry. Both must
    // happen while the manager exists: a buffer destroyed later skips its OpenAL and dictionary
    // cleanup.
    StopAllSounds();
    PruneSounds();
    s_pSoundManager.reset();
}

int SoundManager::SetOutputFormat(int stereo, int highRate, int bitsCode)
{
    // Having no device is not an error here: the result is 0, as for success, and -1 is kept for a
    // manager that could not take the format.
    if (!s_pSoundManager)
        return 0;
    return s_pSoundManager->SetPrimaryBufferFormat(stereo ? 2 : 1, highRate ? 44100 : 22050,
                                                   bitsCode == 1 ? 16 : 8)
               ? 0
               : -1;
}

SoundManager* SoundManager::Get()
{
    return s_pSoundManager.get();
}

bool SoundManager::IsInitialized()
{
    return s_bInitialized;
}

unsigned SoundManager::GetGeneration()
{
    return s_Generation;
}

void SoundManager::UseLoopbackDevice(bool loopback)
{
    s_bUseLoopback = loopback;
}

// OpenAL Soft mixes every format the game offers.
bool SoundCapsHighRate()
{
    return s_pSoundManager != nullptr;
}

bool SoundCaps16Bit()
{
    return s_pSoundManager != nullptr;
}

bool SoundCapsStereo()
{
    return s_pSoundManager != nullptr;
}

// The volumes are re-applied by the streaming thread: they are read and
// written under the sound lock.
void SetMasterVolume(float volume)
{
    std::lock_guard<std::recursive_mutex> lock(SoundLock());
    // Sounds that are already playing change only when RefreshSoundVolumes or SetCategoryVolume
    // next runs for them.
    s_MasterVolume = volume;
}

float GetMasterVolume()
{
    std::lock_guard<std::recursive_mutex> lock(SoundLock());
    return s_MasterVolume;
}

float GetCategoryVolume(int category)
{
    if (!ValidCategory(category))
        return 0.0f;
    std::lock_guard<std::recursive_mutex> lock(SoundLock());
    // The master volume is a factor and the category volume a percentage: 0.5 and 80 give 40. An
    // unknown category gives 0, which VolumeToAttenuation turns into silence.
    return s_MasterVolume * s_CategoryVolumes[category];
}

void SetCategoryVolume(int category, float volume)
{
    if (!ValidCategory(category))
        return;
    std::lock_guard<std::recursive_mutex> lock(SoundLock());
    s_CategoryVolumes[category] = volume;
    // Each sound also applies its own gain in SetVolume. A sound that is not listed picks the new
    // volume up when it is played.
    for (Sound* sound : s_ActiveSounds[category])
        sound->SetVolume(volume * s_MasterVolume);
}

void RefreshSoundVolumes()
{
    if (!s_bInitialized)
        return;
    // Held across the whole loop, so all categories are scaled by the same master volume;
    // SetCategoryVolume takes it again.
    std::lock_guard<std::recursive_mutex> lock(SoundLock());
    for (int category = 0; category < kSoundCategoryCount; ++category)
        SetCategoryVolume(category, s_CategoryVolumes[category]);
}

void SetListenerMatrix(const Mat4& matrix)
{
    // Listed sounds follow at the next UpdateSounds, while Play3D and StartSuspended read the
    // matrix directly when they place a sound.
    s_ListenerMatrix = matrix;
}

const Mat4& GetListenerMatrix()
{
    return s_ListenerMatrix;
}

// Turns a percentage into the hundredths of a decibel that AttenuationToGain expects, rounded to a
// whole number.
float VolumeToAttenuation(float volume)
{
    // Not above 0 is silence (a negative volume has no logarithm).
    if (!(volume > 0.0f))
        return -10000.0f;
    // The logarithm is the natural one: 100 gives 0, and 50 gives 2000 x -0.693, rounded to -1386.
    // Above 100 the result is positive, and AttenuationToGain holds it to 0.
    return std::floor(2000.0f * std::log(volume * 0.01f) + 0.5f);
}

void RegisterActiveSound(Sound* sound)
{
    if (!sound || !ValidCategory(sound->GetCategory()))
        return;
    std::lock_guard<std::recursive_mutex> lock(SoundLock());
    // There is no check for duplicates: a sound registered twice has two entries and two
    // references, and pruning gives back one for each.
    sound->AddRef();
    s_ActiveSounds[sound->GetCategory()].push_back(sound);
    ++s_ActiveSoundCount;
    LogPrint(3, "[%i active sounds] Sound playback started.\n", s_ActiveSoundCount);
}

void PruneSounds()
{
    std::lock_guard<std::recursive_mutex> lock(SoundLock());
    for (int category = 0; category < kSoundCategoryCount; ++category)
        PruneSoundCategory(category);
}

void PruneSoundCategory(int category)
{
    if (!ValidCategory(category))
        return;
    std::lock_guard<std::recursive_mutex> lock(SoundLock());
    std::vector<Sound*>& list = s_ActiveSounds[category];
    // Compacts the list in place: if B has ended in A, B, C, then C moves to index 1 and the list
    // is cut to two. The order of the survivors does not change.
    size_t kept = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        Sound* sound = list[i];
        // IsPlaying also hands back the voice of an ended sound. Suspended sounds are kept even
        // without a voice, since they wait here to be started again.
        if (sound->IsPlaying() || sound->IsSuspended()) {
            list[kept++] = sound;
            continue;
        }
        // This may destroy the sound if the list held the last reference, so the pointer is not
        // used afterwards.
        sound->Release();
        --s_ActiveSoundCount;
        LogPrint(3, "[%i active sounds] Sound playback stopped.\n", s_ActiveSoundCount);
    }
    list.resize(kept);
}

// The order decides who is heard, because UpdateSounds admits from the front. Each entry is
// inserted into the part before it: flat priorities 2, 5, 3 become 2, 3, 5.
void OrderSoundLists()
{
    std::lock_guard<std::recursive_mutex> lock(SoundLock());
    for (int category = 0; category < kSoundCategoryCount; ++category) {
        std::vector<Sound*>& list = s_ActiveSounds[category];
        const bool placed = Is3DCategory(category);
        for (size_t j = 0; j < list.size(); ++j) {
            for (size_t i = 0; i < j; ++i) {
                bool swap = false;
                if (placed)
                    swap = list[i]->GetPriority() <= list[j]->GetPriority() &&
                           list[i]->GetDistance() > list[j]->GetDistance();
                else // only a strictly higher priority moves, so equal ones keep their order
                    swap = list[i]->GetPriority() > list[j]->GetPriority();
                if (swap)
                    std::swap(list[i], list[j]);
            }
        }
    }
}

// The order of the passes matters: pruning keeps ended sounds from using up a place, and Update
// refreshes the distances by which the lists are sorted before the limits are applied.
void UpdateSounds()
{
    std::lock_guard<std::recursive_mutex> lock(SoundLock());
    PruneSounds();
    // One copy serves the whole pass, so all sounds are placed against the same listener.
    const Mat4 listener = s_ListenerMatrix;
    for (std::vector<Sound*>& list : s_ActiveSounds) {
        const size_t count = list.size();
        for (size_t i = 0; i < count; ++i)
            list[i]->Update(listener);
    }
    OrderSoundLists();
    for (int category = 0; category < kSoundCategoryCount; ++category) {
        std::vector<Sound*>& list = s_ActiveSounds[category];
        const int limit = MaxActiveSounds(category);
        const bool placed = Is3DCategory(category);
        int admitted = 0;
        // A play may list a sound again: only the entries there at the start are walked.
        const size_t count = list.size();
        for (size_t i = 0; i < count; ++i) {
            // Indexed rather than iterated, because a Play may append to this list and move its
            // storage.
            Sound* sound = list[i];
            // Inaudible and suspended sounds use up a place too, but stopping ones do not. With a
            // limit of 2 and five engine loops, the first two are admitted and the other three
            // fade out.
            if (admitted < limit && (sound->IsActive() || sound->IsSuspended())) {
                ++admitted;
                if (sound->IsAudible()) {
                    // A suspended loop may still have a running voice, so IsPlaying alone would
                    // not show that it has to be resumed.
                    if (!sound->IsPlaying() || sound->IsSuspended())
                        sound->Play(1.0f);
                } else if (sound->IsPlaying()) {
                    if (placed) {
                        // Without release the fade ends in suspension, so the loop stays listed
                        // and can return when it is in range again.
                        sound->SetReleaseOnFade(false);
                        sound->FadeOut();
                    } else {
                        sound->Stop(true);
                    }
                }
            } else if (sound->IsPlaying() && !sound->IsSuspended()) {
                // A suspended sound has faded out already: fading it again
                // would make it stopping and let it fade back in.
                if (placed) {
                    // A sound already stopping keeps the release choice it was given; overriding
                    // it would suspend a loop that was meant to end.
                    if (!sound->IsStopping())
                        sound->SetReleaseOnFade(false);
                    sound->FadeOut();
                } else {
                    sound->Stop(true);
                }
            }
        }
    }
}

void StopSoundCategory(int category)
{
    if (!ValidCategory(category))
        return;
    std::lock_guard<std::recursive_mutex> lock(SoundLock());
    // The entries remain listed, and their references held, until the next prune.
    for (Sound* sound : s_ActiveSounds[category])
        sound->StopNow();
}

void StopAllSounds()
{
    std::lock_guard<std::recursive_mutex> lock(SoundLock());
    for (std::vector<Sound*>& list : s_ActiveSounds)
        for (Sound* sound : list)
            sound->StopNow();
}

int CountPlayingSounds(int category)
{
    if (!ValidCategory(category))
        return 0;
    std::lock_guard<std::recursive_mutex> lock(SoundLock());
    const int limit = MaxActiveSounds(category);
    int count = 0;
    for (Sound* sound : s_ActiveSounds[category]) {
        // The result never exceeds the limit: six playing sounds with a limit of 4 count as 4.
        // Fading and suspended sounds count while their voice still runs.
        if (count >= limit)
            break;
        if (sound->IsPlaying())
            ++count;
    }
    return count;
}

std::recursive_mutex& GetSoundLock()
{
    return SoundLock();
}

const std::vector<Sound*>& GetActiveSounds(int category)
{
    static const std::vector<Sound*> s_None;
    // This is the live list, not a copy, so the sound lock should be held while walking it. An
    // unknown category gets a shared empty list.
    return ValidCategory(category) ? s_ActiveSounds[category] : s_None;
}

int GetActiveSoundCount()
{
    std::lock_guard<std::recursive_mutex> lock(SoundLock());
    return s_ActiveSoundCount;
}

int NextSoundDetune()
{
    // A linear congruential step; the unsigned arithmetic wraps at 32 bits by design.
    s_DetuneState = s_DetuneState * 1664525u + 1013904223u;
    // Widened to 64 bits so that the most negative 32-bit value can be negated without overflow.
    const int64_t value = int32_t(s_DetuneState);
    // The remainder is 0 to 3000, so the result lies in -1500 to 1500. After SeedSoundDetune(0)
    // the state becomes 1013904223, whose remainder is 1368, giving -132.
    return int((value < 0 ? -value : value) % 3001) - 1500;
}

void SeedSoundDetune(uint32_t seed)
{
    s_DetuneState = seed;
}

double GetSoundTime()
{
    if (s_SoundClock)
        return s_SoundClock();
    // Only differences between readings are used by the sounds, so the starting point is
    // irrelevant; a steady clock never runs backwards, which keeps those differences from being
    // negative.
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void SetSoundClock(double (*clock)())
{
    // Null restores the steady clock. Switching while sounds are active makes their next time step
    // the gap between the two clocks.
    s_SoundClock = clock;
}
