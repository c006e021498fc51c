#pragma once
// A transport connection that records what is sent, with free space, state and
// refusals set by the test.
#include "engine/net/NetTransport.h"

#include <cstdint>
#include <string>
#include <vector>

namespace nettest {

class FakeTransport : public ITransportConnection {
public:
    bool Send(const void* bytes, uint32_t length) override
    {
        if (refuse)
            return false;
        const char* begin = static_cast<const char*>(bytes);
        sent.emplace_back(begin, begin + length);
        return true;
    }
    int32_t GetFreeSpace() const override { return freeSpace; }
    void Ping() override { ++pings; }
    TransportState GetState() const override { return state; }
    uint32_t GetRemoteIP() const override { return ip; }
    uint16_t GetRemotePort() const override { return port; }

    std::vector<std::string> sent;
    int32_t freeSpace = 1 << 20;
    bool refuse = false;
    int pings = 0;
    TransportState state = TransportState::Connected;
    uint32_t ip = 0x0100007F; // 127.0.0.1 in network byte order
    uint16_t port = 2300;
};

} // namespace nettest
