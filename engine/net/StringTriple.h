#pragma once
// The record that names a host to connect to: the "/join" option builds one
// from an address and a port, a server's GetStatus fills one, and the strategy
// messages that tell a client where a battle is hosted carry one as an
// embedded object of four unlabelled values.
#include <cstdint>
#include <string>

class IDataStream;

struct StringTriple {
    StringTriple() = default;
    // The address text and port (-1: none given); both further strings empty.
    explicit StringTriple(const char* address, int32_t port = -1);

    // Both directions walk this list: the address, the port (all 32 bits), the
    // local address, the proxy address, without labels.
    template <class F> void Fields(F& f)
    {
        f.String(nullptr, m_HostName);
        f.Int(nullptr, m_Port);
        f.String(nullptr, m_LocalAddress);
        f.String(nullptr, m_ProxyAddress);
    }
    void Write(IDataStream& stream) const;
    // False when the stream failed; a value the stream lacks keeps its value.
    bool Read(IDataStream& stream);

    std::string m_HostName; // the host's address in dotted text
    int32_t m_Port = 0;
    std::string m_LocalAddress; // identifies an in-process host
    std::string m_ProxyAddress; // the host proxy's "%X:%d" address
};
