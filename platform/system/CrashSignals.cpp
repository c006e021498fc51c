/*
 * Hooks the fatal signals, runs one callback on the first crash and then lets the signal end the
 * process with its default action. The callback can build its report from the Crash functions
 * below: create the file, write to it, close it. They use stack buffers and direct system calls,
 * because the heap or stdio may be in a broken state, or locked, when the signal arrives. The
 * globals are set up by InstallCrashSignals before the handlers are registered, as the handler
 * reads them without locking.
 */
#include "platform/system/CrashSignals.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int kSignalCount = sizeof(kSignals) / sizeof(kSignals[0]);
constexpr int kMaxFrames = 128;

CrashCallback g_Callback = nullptr;
// Runs parallel to kSignals: slot i holds the action that kSignals[i] had before installation.
struct sigaction g_Previous[kSignalCount];
bool g_Installed = false;
volatile sig_atomic_t g_InHandler = 0;
// Stack overflows arrive as SIGSEGV with no stack left: the handler runs here.
alignas(16) char g_AltStack[64 * 1024];

const char* SignalName(int signalNumber)
{
    switch (signalNumber) {
    case SIGSEGV:
        return "SIGSEGV (invalid memory access)";
    case SIGBUS:
        return "SIGBUS (bus error)";
    case SIGFPE:
        return "SIGFPE (arithmetic error)";
    case SIGILL:
        return "SIGILL (illegal instruction)";
    case SIGABRT:
        return "SIGABRT (abort)";
    default:
        return "unknown signal";
    }
}

void RaiseWithDefault(int signalNumber)
{
    struct sigaction action;
    memset(&action, 0, sizeof(action));
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signalNumber, &action, nullptr);
    // A signal is blocked while its own handler runs, so without unblocking it the raise would
    // only leave it pending and the process would go on to _exit instead of dying by the signal.
    sigset_t unblock;
    sigemptyset(&unblock);
    sigaddset(&unblock, signalNumber);
    sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
    raise(signalNumber);
    // A fault signal raised by the hardware comes back on return and then ends
    // the process with the default action; reaching here means it was ignored.
    _exit(128 + signalNumber);
}

void OnCrashSignal(int signalNumber)
{
    // A second fault while reporting (or on another thread) takes the default path.
    if (g_InHandler == 0) {
        // Set before the callback runs, so that a fault inside the callback skips it instead of
        // recursing.
        g_InHandler = 1;
        if (g_Callback)
            g_Callback(signalNumber);
    }
    RaiseWithDefault(signalNumber);
}

// Writes the decimal text of value into buffer (at least 12 bytes).
void FormatInt(char* buffer, int value)
{
    char digits[12];
    int count = 0;
    // Negating as unsigned also works for the smallest int, whose magnitude does not fit in an
    // int. Its text, "-2147483648", is 11 characters and fills the 12 bytes with the terminator.
    unsigned magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
    do {
        digits[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    int out = 0;
    if (value < 0)
        buffer[out++] = '-';
    // Digits were collected lowest first, so they are copied backwards: -120 is stored as "021"
    // and comes out as "-120".
    while (count > 0)
        buffer[out++] = digits[--count];
    buffer[out] = '\0';
}

bool WriteAll(int fd, const char* text, size_t length, int& error)
{
    while (length > 0) {
        ssize_t written = write(fd, text, length);
        if (written < 0) {
            // A call interrupted before writing anything is repeated. After a short write, say 3
            // of 10 bytes, the loop goes on with the remaining 7.
            if (errno == EINTR)
                continue;
            error = errno;
            return false;
        }
        text += written;
        length -= static_cast<size_t>(written);
    }
    return true;
}

} // namespace

bool InstallCrashSignals(CrashCallback callback)
{
    // Without this, a second installation would save OnCrashSignal itself as the previous action,
    // and the original ones would be lost.
    if (g_Installed)
        RemoveCrashSignals();
    g_Callback = callback;
    g_InHandler = 0;

    // The first backtrace() call loads the unwinder, which allocates: do it now,
    // not inside the handler.
    void* frames[2];
    backtrace(frames, 2);

    stack_t stack;
    memset(&stack, 0, sizeof(stack));
    stack.ss_sp = g_AltStack;
    stack.ss_size = sizeof(g_AltStack);
    sigaltstack(&stack, nullptr);

    struct sigaction action;
    memset(&action, 0, sizeof(action));
    action.sa_handler = OnCrashSignal;
    action.sa_flags = SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    bool ok = true;
    for (int i = 0; i < kSignalCount; ++i) {
        if (sigaction(kSignals[i], &action, &g_Previous[i]) != 0) {
            ok = false;
            sigemptyset(&g_Previous[i].sa_mask);
            g_Previous[i].sa_handler = SIG_DFL;
        }
    }
    // Set even when a signal could not be hooked, so that RemoveCrashSignals still undoes the ones
    // that were. The false result reports the partial installation.
    g_Installed = true;
    return ok;
}

void RemoveCrashSignals()
{
    if (!g_Installed)
        return;
    for (int i = 0; i < kSignalCount; ++i)
        sigaction(kSignals[i], &g_Previous[i], nullptr);
    g_Installed = false;
    g_Callback = nullptr;
}

void CrashFormat(char* buffer, size_t capacity, const char* format, const char* text, int number)
{
    if (!buffer || capacity == 0)
        return;
    size_t out = 0;
    // Stops one byte short of capacity to leave room for the terminator: with capacity 4, "abcdef"
    // becomes "abc". A null piece adds nothing.
    auto append = [&](const char* piece) {
        for (; piece && *piece && out + 1 < capacity; ++piece)
            buffer[out++] = *piece;
    };
    for (const char* p = format; p && *p; ++p) {
        if (p[0] == '%' && p[1] == 's') {
            append(text);
            ++p;
        } else if (p[0] == '%' && p[1] == 'd') {
            char digits[12];
            FormatInt(digits, number);
            append(digits);
            ++p;
        } else if (p[0] == '%' && p[1] == '%') {
            append("%");
            ++p;
        } else {
            // Also takes a "%" that starts no known sequence, including one at the end of the
            // format, and copies it unchanged.
            char one[2] = {*p, '\0'};
            append(one);
        }
    }
    buffer[out] = '\0';
}

void CrashWrite(int fd, const char* text)
{
    if (fd < 0 || !text)
        return;
    int error = 0;
    WriteAll(fd, text, strlen(text), error);
}

int CrashCreateFile(const char* path, int& error)
{
    int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    error = fd < 0 ? errno : 0;
    return fd;
}

bool CrashWriteReport(int fd, int signalNumber, int& error)
{
    char line[128];
    // For signal 11 on Linux the report begins "Signal 11: SIGSEGV (invalid memory access)".
    CrashFormat(line, sizeof(line), "Signal %d: ", nullptr, signalNumber);
    const char* parts[] = {line, SignalName(signalNumber), "\n", "Backtrace:\n"};
    for (const char* part : parts) {
        if (!WriteAll(fd, part, strlen(part), error))
            return false;
    }
    void* frames[kMaxFrames];
    int count = backtrace(frames, kMaxFrames);
    // Writes straight to the descriptor, unlike backtrace_symbols, which returns memory from
    // malloc. Stacks deeper than kMaxFrames are cut off.
    backtrace_symbols_fd(frames, count, fd);
    // backtrace_symbols_fd reports nothing; a sync failure shows a full disk.
    if (fsync(fd) != 0 && errno != EINVAL && errno != EROFS) {
        // EINVAL and EROFS are not counted as failures, since fsync gives them for descriptors
        // that do not support syncing, such as a pipe.
        error = errno;
        return false;
    }
    return true;
}

void CrashCloseFile(int fd)
{
    if (fd >= 0)
        close(fd);
}

} // namespace platform
