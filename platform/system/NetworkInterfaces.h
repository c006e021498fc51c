#pragma once
// The machine's own address on its local network, for a host that publishes
// where others can reach it.
#include <cstdint>

struct ifaddrs;

namespace platform {

// The first IPv4 address (network byte order) of an interface that is up and is
// not a loopback, in the system's interface order; 0 when there is none or the
// interfaces cannot be listed.
uint32_t GetFirstLanAddress();

// The same choice over a list as getifaddrs returns it (null for an empty list).
uint32_t PickFirstLanAddress(const ifaddrs* list);

} // namespace platform
