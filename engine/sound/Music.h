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
