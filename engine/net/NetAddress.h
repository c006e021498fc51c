#pragma once
// The virtual address of a logical endpoint: {node, proxy}. node is a machine's
// node id handed out by the host (1 and up); proxy a process-wide proxy number.
#include <cstdint>
#include <string>

struct NetAddress {
    uint32_t node = 0xFFFFFFFFu;
    uint32_t proxy = 0xFFFFFFFFu;

    constexpr NetAddress() = default;
    constexpr NetAddress(uint32_t n, uint32_t p) : node(n), proxy(p) {}

    static constexpr NetAddress Broadcast() { return NetAddress(0, 0xFFFFFFFFu); }
    static constexpr NetAddress Invalid() { return NetAddress(0xFFFFFFFFu, 0xFFFFFFFFu); }

    bool IsBroadcast() const { return *this == Broadcast(); }
    bool IsValid() const { return !(*this == Invalid()); }
    // "%X:%d": the node in hexadecimal, the proxy in decimal.
    std::string ToString() const;
    // Reads "%X:%d" back; text that does not yield both numbers is the invalid
    // address.
    static NetAddress FromString(const char* text);

    friend constexpr bool operator==(const NetAddress& a, const NetAddress& b)
    {
        return a.node == b.node && a.proxy == b.proxy;
    }
    // Ordered by node, then proxy, for maps with explicit keys.
    friend constexpr bool operator<(const NetAddress& a, const NetAddress& b)
    {
        return a.node != b.node ? a.node < b.node : a.proxy < b.proxy;
    }
};
