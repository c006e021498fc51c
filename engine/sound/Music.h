#pragma once
// Streamed music and the streaming sound thread. The application owns the
// thread's update and quit events and starts the thread during start-up; the
// thread refills the streamed buffers whenever the update event is signalled
// and ends when the quit event is.
class SignalEvent;

// The streaming thread's routine: waits on either event; update refills the
// stream, quit returns 0.
int StreamingThreadProc(SignalEvent* updateEvent, SignalEvent* quitEvent);
// Refills the current music stream's buffers.
void UpdateMusicStream();
// How many times the thread has refilled the stream (for diagnostics).
unsigned GetMusicStreamUpdateCount();

// Starts a streamed music file, or queues it while the current track fades out.
// Until the streaming music player arrives (sound system) this only logs the
// request at debug level: "PlayMusic: <file> (looping)".
void PlayMusic(const char* fileName, bool looping);
// Fades the current music out over the given seconds (a negative value means
// 1 second). Until the streaming music player arrives (sound system) this only
// logs "FadeOutMusic: <seconds> s" at debug level.
void FadeOutMusic(float seconds);
