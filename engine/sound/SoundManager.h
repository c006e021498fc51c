#pragma once
// The process-wide sound manager over OpenAL. SoundManager::Init makes it once
// the window exists and the audio settings are read; on a machine without a
// sound device the manager is dropped again and the game runs silent: every
// volume of the audio settings becomes 0 and sound requests do nothing.
#include <cstdint>

class AudioOptions;
struct ALCdevice_struct;
struct ALCcontext_struct;

constexpr int kSoundCategoryCount = 7;

class SoundManager {
public:
    SoundManager() = default;
    ~SoundManager();
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    // Creates the manager, opens the default device and applies the given audio
    // settings; on the silent path every volume of options becomes 0 (the caller
    // keeps them). False only when the manager cannot be made; a missing device
    // takes the silent path and still returns true.
    static bool Init(AudioOptions& options);
    static void Shutdown();
    // The manager, null while there is none (silent, or before Init).
    static SoundManager* Get();
    static bool IsInitialized();

    // Opens the default output device and makes its context current; false
    // (logged) when either fails.
    bool Initialize();
    // Listener placement: a 4x4 row-major matrix (position in row 3).
    void SetListenerMatrix(const float* matrix);
    const char* GetDeviceName() const;

private:
    ALCdevice_struct* m_pDevice = nullptr;
    ALCcontext_struct* m_pContext = nullptr;
};

void SetCategoryVolume(int category, float volume);
float GetCategoryVolume(int category);
void SetMasterVolume(float volume);
float GetMasterVolume();
// Stops and drops every active sound.
void StopAllSounds();
