/*
 * Walks the system's interface list and takes the first usable IPv4 address; the choice is
 * separate from fetching the list, so it also works on a list built by hand.
 */
#include "platform/system/NetworkInterfaces.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace platform {

uint32_t PickFirstLanAddress(const ifaddrs* list)
{
    for (const ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        // An interface may have no address at all, so the pointer is tested before its family is
        // read.
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET)
            continue;
        if (!(entry->ifa_flags & IFF_UP) || (entry->ifa_flags & IFF_LOOPBACK))
            continue;
        const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
        if (address->sin_addr.s_addr != 0)
            return address->sin_addr.s_addr;
    }
    return 0;
}

uint32_t GetFirstLanAddress()
{
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return 0;
    // The address is copied out as a number, so the list can be freed before returning.
    uint32_t address = PickFirstLanAddress(list);
    freeifaddrs(list);
    return address;
}

} // namespace platform
