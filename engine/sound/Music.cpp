#include "engine/sound/Music.h"

#include "engine/core/Log.h"
#include "engine/core/SignalEvent.h"

#include <atomic>

namespace {
std::atomic<unsigned> s_StreamUpdates{0};
}

void UpdateMusicStream()
{
    // No stream plays yet: the music player only counts the requests.
    ++s_StreamUpdates;
}

unsigned GetMusicStreamUpdateCount()
{
    return s_StreamUpdates.load();
}

void PlayMusic(const char* fileName, bool looping)
{
    LogDebug("PlayMusic: %s%s\n", fileName ? fileName : "", looping ? " (looping)" : "");
}

void FadeOutMusic(float seconds)
{
    LogDebug("FadeOutMusic: %.1f s\n", seconds < 0.0f ? 1.0 : static_cast<double>(seconds));
}

int StreamingThreadProc(SignalEvent* updateEvent, SignalEvent* quitEvent)
{
    SignalEvent* events[2] = {updateEvent, quitEvent};
    for (;;) {
        int which = WaitForAnyEvent(events, 2);
        if (which == 0)
            UpdateMusicStream();
        else
            return 0;
    }
}
