#pragma once
// A join by address as a direct connection: this machine's client socket
// connects to the host's address; once connected the application joins the
// strategy game over it, and a refused or failed connection is reported as
// its network error code. (The NAT negotiation comes with matchmaking.)
#include "engine/net/NetClientRecord.h"
#include "engine/net/NetPackets.h"

#include <cstdint>
#include <functional>
#include <string>

class NetworkService;

class DirectJoin {
public:
    using JoinFn = std::function<bool(const StringTriple& address, const std::string& password)>;
    using ErrorFn = std::function<void(int32_t code)>;

    // request: the connect request the application filled for the password.
    DirectJoin(NetworkService& network, const StringTriple& address, const std::string& password,
               const ConnectRequestPacket& request, JoinFn join, ErrorFn error);

    // Starts connecting; false (logged, the error reported) when the
    // connection cannot even begin.
    bool Start();
    // True once the join is finished, joined or failed.
    bool Update();
    bool HasJoined() const { return m_bJoined; }

private:
    void Fail(int32_t code);

    NetworkService& m_Network;
    StringTriple m_Address;
    std::string m_Password;
    ConnectRequestPacket m_Request;
    JoinFn m_Join;
    ErrorFn m_Error;
    bool m_bFinished = false;
    bool m_bJoined = false;
};
