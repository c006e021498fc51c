// The application's command line: "/join <a.b.c.d[:port]> [password]" asks
// for a direct join when the game has started.
#include "engine/core/LocalizedString.h"
#include "engine/core/Log.h"
#include "game/app/Application.h"

#include <strings.h>

#include <cstdlib>

namespace {

DECLARE_LOCALIZED_STRING(s_AutoJoinErrorTitle, "AUTOJOINERR_TITLE");
DECLARE_LOCALIZED_STRING(s_AutoJoinErrorNoAddress, "AUTOJOINERR_NOADDRESS");
DECLARE_LOCALIZED_STRING(s_AutoJoinErrorInvalidAddress, "AUTOJOINERR_INVALIDADDRESS");

// An argument as the join keeps it: at most 127 bytes.
std::string JoinArgument(const std::string& argument)
{
    return argument.substr(0, 127);
}

} // namespace

void RegisterAppCommandLineLabels()
{
    RegisterLabelsDeclaredIn(__FILE__);
}

bool Application::ParseCommandLine(const std::vector<std::string>& arguments)
{
    if (m_bJoinRequested)
        return false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        if (strcasecmp(arguments[i].c_str(), "/join") != 0)
            continue;
        if (i + 1 >= arguments.size()) {
            LogWarningLevel(2, "Application::ParseCommandLine: /join without an address.\n");
            ShowMessage(s_AutoJoinErrorTitle, s_AutoJoinErrorNoAddress);
            break;
        }
        std::string address = JoinArgument(arguments[i + 1]);
        std::string host;
        int port = -1;
        if (!ParseHostPort(&host, &port, address.c_str())) {
            LogWarningLevel(2, "Application::ParseCommandLine: /join needs an address a.b.c.d[:port].\n");
            ShowMessage(s_AutoJoinErrorTitle, s_AutoJoinErrorInvalidAddress);
            break;
        }
        // A password on the command line shows in every process list: the
        // environment is the private way to give one. Neither is ever logged.
        std::string password;
        if (i + 2 < arguments.size())
            password = JoinArgument(arguments[i + 2]);
        else if (const char* fromEnvironment = getenv("QUORVANE_JOIN_PASSWORD"))
            password = JoinArgument(fromEnvironment);
        m_bJoinRequested = true;
        m_JoinAddress = GameAddress();
        m_JoinAddress.m_Host = host;
        m_JoinAddress.m_Port = port;
        m_JoinPassword = password;
        LogPrint(2, "Direct join requested: %s:%d%s\n", host.c_str(), port,
                 password.empty() ? "" : " (with a password)");
    }
    return m_bJoinRequested;
}
