// The join by address until the hosting code brings the real one: it cannot
// start a join yet. The hosting code's ApplicationHosting.cpp replaces this file.
#include "engine/core/Log.h"
#include "game/app/Application.h"

bool Application::JoinByAddress(const GameAddress& address, const std::string& password, bool fromCommandLine)
{
    LogWarningLevel(2, "Application::JoinByAddress: this build cannot join %s:%d yet.\n",
                    address.m_Host.c_str(), address.m_Port);
    return false;
}
