// The program's entry point: one running copy per user, then the application's
// start-up chain and its frame loop.
#include "game/app/Application.h"
#include "platform/system/QuitSignals.h"
#include "platform/system/SingleInstance.h"

#include <strings.h>

#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    // From here on Ctrl+C and SIGTERM end the game through its shutdown.
    platform::InstallQuitSignals();
    const char* windowClass = "Tellwyn_Quorvane_WndCls";
    platform::SingleInstance instance;
    if (!instance.Acquire("Tellwyn_Quorvane_Mutex")) {
        // Another copy runs: bring its window to the front instead.
        platform::SingleInstance::RequestRaise(windowClass);
        return -2;
    }

    auto* application = new Application();
    SetExitApplication(application);
    atexit(ExitHandler);

    // The command line up to a "/join" names the start-up configuration; the
    // application walks all of it for the join during start-up.
    application->SetCommandLine(argc, argv);
    std::string commandLine;
    for (int i = 1; i < argc && strcasecmp(argv[i], "/join") != 0; ++i) {
        if (i > 1)
            commandLine += ' ';
        commandLine += argv[i];
    }
    StartupInfo info;
    info.m_pConfigPath = commandLine.c_str();
    info.m_ShowCommand = 1;
    info.m_pClassName = windowClass;
    info.m_IconId = 102;
    if (!application->Startup(info)) {
        ExitHandler();
        return -1;
    }
    if (instance.ListenForRaise(windowClass))
        application->SetSingleInstance(&instance);
    application->Run();
    // A failed automated run says so in its exit code.
    const int code = application->GetExitCode();
    ExitHandler();
    return code;
}
