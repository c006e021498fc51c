#include "engine/sound/SoundManager.h"
#include "engine/sound/SoundOnce.h"

#include "engine/core/AudioOptions.h"
#include "engine/core/Log.h"
#include "platform/system/StderrCapture.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <cstdio>
#include <memory>

namespace {
std::unique_ptr<SoundManager> s_pSoundManager;
bool s_bInitialized = false;
float s_CategoryVolumes[kSoundCategoryCount] = {};
float s_MasterVolume = 0.0f;
} // namespace

SoundManager::~SoundManager()
{
    if (m_pContext) {
        if (alcGetCurrentContext() == m_pContext)
            alcMakeContextCurrent(nullptr);
        alcDestroyContext(m_pContext);
    }
    if (m_pDevice)
        alcCloseDevice(m_pDevice);
}

bool SoundManager::Initialize()
{
    if (m_pContext) {
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(m_pContext);
        m_pContext = nullptr;
    }
    if (m_pDevice) {
        alcCloseDevice(m_pDevice);
        m_pDevice = nullptr;
    }
    // Without a sound device the audio libraries print errors of their own;
    // the caller's one warning says it better, so they go to the debug log.
    platform::StderrCapture capture;
    m_pDevice = alcOpenDevice(nullptr);
    std::string probeOutput = capture.Finish();
    if (!m_pDevice) {
        LogDebug("SoundManager::Initialize: no sound device\n%s", probeOutput.c_str());
        return false;
    }
    fputs(probeOutput.c_str(), stderr);
    m_pContext = alcCreateContext(m_pDevice, nullptr);
    if (!m_pContext || !alcMakeContextCurrent(m_pContext)) {
        LogDebug("SoundManager::Initialize: no context on the sound device\n");
        return false;
    }
    return true;
}

const char* SoundManager::GetDeviceName() const
{
    const char* name = m_pDevice ? alcGetString(m_pDevice, ALC_DEVICE_SPECIFIER) : nullptr;
    return name ? name : "";
}

void SoundManager::SetListenerMatrix(const float* matrix)
{
    if (!matrix || !m_pContext)
        return;
    // Rows: 0 right, 1 forward, 2 up, 3 position.
    alListener3f(AL_POSITION, matrix[12], matrix[13], matrix[14]);
    float orientation[6] = {matrix[4], matrix[5], matrix[6], matrix[8], matrix[9], matrix[10]};
    alListenerfv(AL_ORIENTATION, orientation);
}

bool SoundManager::Init(AudioOptions& options)
{
    if (s_bInitialized)
        return true;
    s_pSoundManager = std::make_unique<SoundManager>();
    if (!s_pSoundManager->Initialize()) {
        LogWarning("Failed to initialize DirectSound manager.  Application will run silent.\n");
        s_pSoundManager.reset();
    } else {
        LogPrint(1, "Sound device: %s\n", s_pSoundManager->GetDeviceName());
        // Inverse distance, clamped, rolloff 1.
        alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    }

    options.ClearWithoutSound(s_pSoundManager != nullptr);

    SetCategoryVolume(1, options.m_SFXVolume);
    SetCategoryVolume(2, options.m_SFXVolume);
    SetCategoryVolume(3, options.m_SFXVolume);
    SetCategoryVolume(4, options.m_GUIVolume);
    SetCategoryVolume(5, options.m_SpeechVolume);
    SetCategoryVolume(6, options.m_MusicVolume);
    SetMasterVolume(options.m_MasterVolume);
    s_bInitialized = true;
    return true;
}

void SoundManager::Shutdown()
{
    if (!s_bInitialized)
        return;
    s_bInitialized = false;
    StopAllSounds();
    s_pSoundManager.reset();
}

SoundManager* SoundManager::Get()
{
    return s_pSoundManager.get();
}

bool SoundManager::IsInitialized()
{
    return s_bInitialized;
}

void SetCategoryVolume(int category, float volume)
{
    if (category >= 0 && category < kSoundCategoryCount)
        s_CategoryVolumes[category] = volume;
}

float GetCategoryVolume(int category)
{
    return category >= 0 && category < kSoundCategoryCount ? s_CategoryVolumes[category] : 0.0f;
}

void SetMasterVolume(float volume)
{
    s_MasterVolume = volume;
    if (s_pSoundManager)
        alListenerf(AL_GAIN, volume);
}

float GetMasterVolume()
{
    return s_MasterVolume;
}

void StopAllSounds()
{
    if (s_pSoundManager)
        StopOneShotSounds();
}
