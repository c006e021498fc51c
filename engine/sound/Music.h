#pragma once
// The music player and the streaming sound thread. One music stream plays at a
// time; a new request while it plays waits until the current one has faded
// out. The application owns the thread's update and quit events and starts
// the thread during start-up; the thread refills the stream when the update
// event is signalled and at least every 50 ms, and ends when the quit event is.
#include <string>

class SignalEvent;
class StreamingSound;

struct MusicRequest {
    std::string m_FileName;
    bool m_bLoop = true;
};

// The streaming thread's routine: update (or 50 ms without a signal) refills
// the stream, quit returns 0.
int StreamingThreadProc(SignalEvent* updateEvent, SignalEvent* quitEvent);
// The streaming thread's step: replaces a faded stream with the pending
// request, refills the current one, and re-applies the category volumes.
void UpdateMusicStream();
// How many times the thread has run its step (for diagnostics).
unsigned GetMusicStreamUpdateCount();

void MusicInit();
void MusicShutdown();
// Starts a streamed music file at once when nothing plays (or the current
// stream has faded out), else keeps it as the one pending request. Also logs
// the request at debug level: "PlayMusic: <file> (looping)".
void PlayMusic(const char* fileName, bool looping);
// Starts the request now; logs "[<file>] cannot open music file for playback"
// when it does not open.
void StartMusic(const MusicRequest& request);
// Fades the current music out over the given seconds (a negative value means
// 1 second); logs "FadeOutMusic: <seconds> s" at debug level.
void FadeOutMusic(float seconds);
void StopMusic();
// The current stream (under the music lock; tests and diagnostics).
StreamingSound* GetCurrentMusic();
bool HasPendingMusic();
