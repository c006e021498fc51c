/*
 * Checks how the LAN address is chosen from a linked list of interfaces. FakeInterfaces builds
 * such a list by hand, PickFirstLanAddress walks it, and Text turns the result into dotted form
 * for comparison. A last check runs GetFirstLanAddress on the real machine, where only the absence
 * of a loopback address can be asserted.
 */
#include "platform/system/NetworkInterfaces.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <gtest/gtest.h>

#include <deque>
#include <string>

namespace {

// A hand-made interface list in getifaddrs's shape.
class FakeInterfaces {
public:
    // The name pointer is kept, not copied, so it must outlive the list. Without ipv4 the address
    // stays zero.
    void Add(const char* name, unsigned flags, int family, const char* ipv4 = nullptr)
    {
        sockaddr_in& address = m_Addresses.emplace_back();
        address.sin_family = static_cast<sa_family_t>(family);
        if (ipv4)
            inet_pton(AF_INET, ipv4, &address.sin_addr);
        ifaddrs& entry = m_Entries.emplace_back();
        entry.ifa_name = const_cast<char*>(name);
        entry.ifa_flags = flags;
        entry.ifa_addr = reinterpret_cast<sockaddr*>(&address);
        // Links the previous entry to the new one: on the third Add the size is 3, so entry 1 gets
        // its ifa_next. The newest entry's stays null and ends the list.
        if (m_Entries.size() > 1)
            m_Entries[m_Entries.size() - 2].ifa_next = &entry;
    }
    const ifaddrs* List() const { return m_Entries.empty() ? nullptr : &m_Entries.front(); }

private:
    // Entries point at addresses and at each other. A deque keeps those pointers valid as it grows
    // at the end, where a vector would move its elements.
    std::deque<sockaddr_in> m_Addresses;
    std::deque<ifaddrs> m_Entries;
};

std::string Text(uint32_t address)
{
    in_addr in{};
    in.s_addr = address;
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &in, text, sizeof(text));
    return text;
}

} // namespace

TEST(NetworkInterfacesTest, TheFirstUpNonLoopbackIPv4AddressIsTheLanAddress)
{
    FakeInterfaces interfaces;
    interfaces.Add("lo", IFF_UP | IFF_LOOPBACK, AF_INET, "127.0.0.1");
    interfaces.Add("eth0", 0, AF_INET, "10.0.0.5"); // down
    interfaces.Add("eth1", IFF_UP, AF_INET6);       // not IPv4
    interfaces.Add("eth1", IFF_UP, AF_PACKET);      // link layer
    interfaces.Add("wlan0", IFF_UP | IFF_RUNNING, AF_INET, "192.168.1.20");
    // Also eligible, but later in the list, so it shows that the first match wins.
    interfaces.Add("eth2", IFF_UP, AF_INET, "172.16.0.9");
    EXPECT_EQ(Text(platform::PickFirstLanAddress(interfaces.List())), "192.168.1.20");

    FakeInterfaces loopbackOnly;
    loopbackOnly.Add("lo", IFF_UP | IFF_LOOPBACK, AF_INET, "127.0.0.1");
    EXPECT_EQ(platform::PickFirstLanAddress(loopbackOnly.List()), 0u);
    EXPECT_EQ(platform::PickFirstLanAddress(nullptr), 0u);

    // The machine's own list gives a LAN address or none, never the loopback one.
    uint32_t own = platform::GetFirstLanAddress();
    EXPECT_NE(Text(own).rfind("127.", 0), 0u) << Text(own);
}
