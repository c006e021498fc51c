#pragma once
// Ctrl+C (SIGINT) and SIGTERM as a request to quit: the handler only records
// the signal, and the frame loop asks for it once per frame and ends the way
// closing the window does, through the normal shutdown. A second such signal
// while the first is still pending ends the process at once, so a shutdown
// that hangs can still be interrupted.
namespace platform {

// Installs the handlers; false when the system refused one.
bool InstallQuitSignals();
// Puts back the default actions.
void RemoveQuitSignals();
// The signal that asked to quit, 0 while none has.
int GetQuitSignal();
// Forgets a recorded request (tests).
void ClearQuitSignal();

} // namespace platform
