/*
 * Carries one join by address from the first socket call to either the join callback or the error
 * callback. Start begins the connection, then Update is polled until it returns true; m_bFinished
 * makes the outcome final for later polls.
 */
#include "game/app/DirectJoin.h"

#include "engine/net/NetResult.h"
#include "engine/net/NetworkService.h"

#include "engine/core/Log.h"

#include <utility>

DirectJoin::DirectJoin(NetworkService& network, const StringTriple& address, const std::string& password,
                       const ConnectRequestPacket& request, JoinFn join, ErrorFn error)
    : m_Network(network), m_Address(address), m_Password(password), m_Request(request),
      m_Join(std::move(join)), m_Error(std::move(error))
{
}

bool DirectJoin::Start()
{
    if (!m_Network.IsStarted()) {
        LogWarningLevel(2, "DirectJoin::Start: the network layer is not started.\n");
        Fail(NETERR_GENERIC);
        return false;
    }
    // A client socket that is already there is used again.
    if (!m_Network.GetClientSocket() && !m_Network.CreateClientSocket()) {
        LogWarningLevel(2, "DirectJoin::Start: no client socket.\n");
        Fail(NETERR_GENERIC);
        return false;
    }
    LogPrint(4, "Joining %s:%d...\n", m_Address.m_HostName.c_str(), m_Address.m_Port);
    if (const int32_t code = m_Network.Connect(m_Address, m_Request); code != 0) {
        Fail(code);
        return false;
    }
    return true;
}

bool DirectJoin::Update()
{
    if (m_bFinished)
        return true;
    // State 0 keeps the caller polling. Only state 1 with status 0 goes on to join; state 1 with
    // status 5 fails with code 5.
    const int32_t state = m_Network.GetConnectionState();
    if (state == 0)
        return false;
    const int32_t status = m_Network.GetStatus();
    if (state != 1 || status != 0) {
        // A refused connection is the joining side's to report.
        Fail(status != 0 ? status : NETERR_NOCONNECTION);
        return true;
    }
    // Set before the callback, so another Update cannot join twice. Without a callback m_bJoined
    // stays false.
    m_bFinished = true;
    m_bJoined = m_Join && m_Join(m_Address, m_Password);
    return true;
}

void DirectJoin::Fail(int32_t code)
{
    m_bFinished = true;
    LogWarningLevel(2, "DirectJoin: could not connect to %s:%d: %s.\n", m_Address.m_HostName.c_str(),
                    m_Address.m_Port, NetErrorName(code));
    // Closed before the error is reported, so the callback runs with the attempt already torn
    // down.
    m_Network.CloseClientSocket();
    if (m_Error)
        m_Error(code);
}
