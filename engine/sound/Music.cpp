/*
 * Plays one streamed music track at a time and keeps at most one request waiting behind it.
 * Callers start, fade or stop the current stream, while StreamingThreadProc wakes on an event or a
 * timeout and runs UpdateMusicStream, which refills the stream or, once it has faded to silence,
 * releases it and starts the waiting request. Changes to the current stream and the queue are made
 * under one recursive lock; releasing a stream takes the sound lock as well, after the music lock.
 */
#include "engine/sound/Music.h"

#include "engine/core/Log.h"
#include "engine/core/SignalEvent.h"
#include "engine/sound/SoundManager.h"
#include "engine/sound/StreamingSound.h"

#include <atomic>
#include <chrono>
#include <deque>
#include <mutex>
#include <thread>

namespace {

// The stream is refilled at least this often, so played buffers are seen in time.
constexpr unsigned kStreamPollMs = 50;

std::atomic<unsigned> s_StreamUpdates{0};
bool s_bMusicInitialized = false;
StreamingSound* s_pCurrentMusic = nullptr;
std::deque<MusicRequest> s_PendingMusic;

// Recursive because StartMusic calls StopMusic with the lock already held. The local static is
// built on first use, so the order of static initialization does not matter.
std::recursive_mutex& MusicLock()
{
    static std::recursive_mutex s_Lock;
    return s_Lock;
}

// The reference goes under the sound lock too, as the category list's does.
void ReleaseCurrentMusic()
{
    // Needs a non-null stream and a caller that holds the music lock.
    std::lock_guard<std::recursive_mutex> soundLock(GetSoundLock());
    s_pCurrentMusic->Release();
    s_pCurrentMusic = nullptr;
}

} // namespace

void MusicInit()
{
    std::lock_guard<std::recursive_mutex> lock(MusicLock());
    s_bMusicInitialized = true;
}

void MusicShutdown()
{
    std::lock_guard<std::recursive_mutex> lock(MusicLock());
    if (!s_bMusicInitialized)
        return;
    StopMusic();
    // StopMusic leaves the queue alone, so a request left here would start on the next
    // UpdateMusicStream.
    s_PendingMusic.clear();
    s_bMusicInitialized = false;
}

void StartMusic(const MusicRequest& request)
{
    if (!SoundManager::Get())
        return;
    std::lock_guard<std::recursive_mutex> lock(MusicLock());
    if (s_pCurrentMusic)
        StopMusic();
    s_pCurrentMusic = LoadOggSound(request.m_FileName.c_str(), SOUND_CATEGORY_MUSIC, request.m_bLoop, 0);
    if (!s_pCurrentMusic) {
        LogWarning("[%s] cannot open music file for playback\n", request.m_FileName.c_str());
        return;
    }
    s_pCurrentMusic->Rewind();
    s_pCurrentMusic->Play(1.0f);
}

void PlayMusic(const char* fileName, bool looping)
{
    LogDebug("PlayMusic: %s%s\n", fileName ? fileName : "", looping ? " (looping)" : "");
    if (!SoundManager::Get() || !fileName)
        return;
    std::lock_guard<std::recursive_mutex> lock(MusicLock());
    const MusicRequest request{fileName, looping};
    if (!s_pCurrentMusic || s_pCurrentMusic->GetFadeGain() <= 0.0f) {
        StopMusic();
        StartMusic(request);
        return;
    }
    // The latest request wins: with A playing, asking for B and then C leaves only C. Nothing here
    // fades A; the request waits until A's gain reaches zero or A is stopped.
    s_PendingMusic.clear();
    s_PendingMusic.push_back(request);
}

void FadeOutMusic(float seconds)
{
    LogDebug("FadeOutMusic: %.1f s\n", seconds < 0.0f ? 1.0 : static_cast<double>(seconds));
    std::lock_guard<std::recursive_mutex> lock(MusicLock());
    if (s_pCurrentMusic)
        s_pCurrentMusic->StartFade(seconds);
}

void StopMusic()
{
    std::lock_guard<std::recursive_mutex> lock(MusicLock());
    if (!s_pCurrentMusic)
        return;
    s_pCurrentMusic->Stop(true);
    ReleaseCurrentMusic();
}

void UpdateMusicStream()
{
    ++s_StreamUpdates;
    {
        std::lock_guard<std::recursive_mutex> lock(MusicLock());
        if (!s_pCurrentMusic || s_pCurrentMusic->GetFadeGain() <= 0.0f) {
            if (s_pCurrentMusic) {
                s_pCurrentMusic->Stop(true);
                ReleaseCurrentMusic();
            }
            if (!s_PendingMusic.empty()) {
                // Copied, because pop_front destroys the element.
                const MusicRequest request = s_PendingMusic.front();
                s_PendingMusic.pop_front();
                StartMusic(request);
            }
        } else {
            s_pCurrentMusic->Refill();
        }
    }
    RefreshSoundVolumes();
}

unsigned GetMusicStreamUpdateCount()
{
    return s_StreamUpdates.load();
}

StreamingSound* GetCurrentMusic()
{
    return s_pCurrentMusic;
}

bool HasPendingMusic()
{
    std::lock_guard<std::recursive_mutex> lock(MusicLock());
    return !s_PendingMusic.empty();
}

int StreamingThreadProc(SignalEvent* updateEvent, SignalEvent* quitEvent)
{
    // The order fixes the results tested below: 0 is update, 1 is quit.
    SignalEvent* events[2] = {updateEvent, quitEvent};
    for (;;) {
        // A result that is neither an event nor a timeout leads to the 100 ms sleep, which keeps
        // the loop from spinning.
        const int which = WaitForAnyEventFor(events, 2, kStreamPollMs);
        if (which == 0 || which == kWaitTimeout)
            UpdateMusicStream();
        else if (which == 1)
            return 0;
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}
