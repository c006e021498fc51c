#include "engine/core/CrashDumpHandler.h"

#include "engine/core/Log.h"
#include "platform/system/CrashSignals.h"

#include <cstring>

namespace {

// Fixed storage: the filter runs in a signal handler and must not allocate.
constexpr size_t kNameCapacity = 256;
char g_AppName[kNameCapacity] = "";

// The message boxes of other platforms become lines on stderr and in the session
// log, each headed by the application name as the box's caption would be.
void ShowMessage(const char* text)
{
    const int fds[] = {2, GetSessionLogFd()};
    for (int fd : fds) {
        platform::CrashWrite(fd, g_AppName);
        platform::CrashWrite(fd, ": ");
        platform::CrashWrite(fd, text);
        platform::CrashWrite(fd, "\n");
    }
}

} // namespace

CrashDumpHandler::CrashDumpHandler(const char* name)
{
    const char* source = name ? name : "Application";
    strncpy(g_AppName, source, kNameCapacity - 1);
    g_AppName[kNameCapacity - 1] = '\0';
    platform::InstallCrashSignals(CrashDumpFilter);
}

CrashDumpHandler::~CrashDumpHandler()
{
    platform::RemoveCrashSignals();
    g_AppName[0] = '\0';
}

const char* CrashDumpHandler::GetName()
{
    return g_AppName;
}

void CrashDumpFilter(int signalNumber)
{
    char path[kNameCapacity + 8];
    platform::CrashFormat(path, sizeof(path), "%s.dmp", g_AppName, 0);
    ShowMessage("Application error encountered.  A diagnostic file will be saved.");

    char result[2 * kNameCapacity];
    int error = 0;
    int fd = platform::CrashCreateFile(path, error);
    if (fd < 0) {
        platform::CrashFormat(result, sizeof(result), "Failed to create dump file '%s' (error %d)", path,
                              error);
    } else {
        if (platform::CrashWriteReport(fd, signalNumber, error))
            platform::CrashFormat(result, sizeof(result), "Saved dump file to '%s'", path, 0);
        else
            platform::CrashFormat(result, sizeof(result), "Failed to save dump file to '%s' (error %d)", path,
                                  error);
        platform::CrashCloseFile(fd);
    }
    ShowMessage(result);
}
