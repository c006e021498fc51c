// The networking settings and address book read from qvne.ini.
#include "engine/net/NetworkConfig.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Writes the text as qvne.ini and reads it back. An empty text writes no file at all, which is how
// the defaults are tested. The name is relative, so each test sets up its ScopedTempDir before
// calling this.
NetworkConfig ReadConfig(const std::string& iniText, std::string* log = nullptr)
{
    if (!iniText.empty())
        qvtest::WriteFile("qvne.ini", iniText);
    // Descriptor 2 is stderr. The capture has to start before Read, or its warnings would be
    // missed.
    qvtest::CaptureFd err(2);
    NetworkConfig config;
    config.Read("qvne.ini");
    if (log)
        *log = err.Text();
    return config;
}

} // namespace

TEST(NetworkConfigTest, DefaultsWithoutASettingsFile)
{
    qvtest::ScopedTempDir dir;
    const NetworkConfig config = ReadConfig("");
    EXPECT_EQ(config.m_HostPort, 3369);
    EXPECT_EQ(config.m_CombatHostPort, 3370);
    EXPECT_EQ(config.GetLanScanFirstPort(), 3369);
    // The last port is the first plus the configured range, so the default range of 1 scans the
    // two ports 3369 and 3370.
    EXPECT_EQ(config.GetLanScanLastPort(), 3370);
    EXPECT_EQ(config.m_HeartbeatPeriod, 15000);
    EXPECT_EQ(config.m_ConnectionTimeout, 45000);
    EXPECT_EQ(config.m_MaxTxMessageSize, 512);
    EXPECT_EQ(config.m_CombatLatency, 1000);
    EXPECT_TRUE(config.GetSyncCheckStrategy());
    EXPECT_TRUE(config.GetSyncCheckCombat());
    EXPECT_FALSE(config.GetSyncLogStrategy());
    EXPECT_FALSE(config.GetSyncLogCombat());
    EXPECT_TRUE(config.m_AddressBook.empty());
    EXPECT_EQ(config.m_MatchServer, "");
    EXPECT_EQ(config.m_LanScanAddress, "255.255.255.255");
    EXPECT_EQ(config.m_MatchmakingGame, "qvnegame");
    EXPECT_EQ(config.m_MatchmakingKey, "Kq7vM2");
}

TEST(NetworkConfigTest, MessageSizeOutsideItsRangeFallsBack)
{
    qvtest::ScopedTempDir dir;
    struct Case {
        int value;
        int expected;
        bool warned;
    };
    // Both limits, 192 and 8128, are themselves allowed. A value outside isn't moved to the
    // nearest limit but replaced by 512, so 8129 gives 512 and not 8128.
    const Case cases[] = {{191, 512, true}, {8129, 512, true}, {192, 192, false}, {8128, 8128, false}};
    for (const Case& c : cases) {
        std::string log;
        const NetworkConfig config =
            ReadConfig("[Network]\nMaxTxMessageSize=" + std::to_string(c.value) + "\n", &log);
        EXPECT_EQ(config.m_MaxTxMessageSize, c.expected) << c.value;
        const std::string warning =
            "MaxTxMessageSize " + std::to_string(c.value) + " out of range (192-8128).  Using 512.\n";
        const size_t at = log.find(warning);
        EXPECT_EQ(at != std::string::npos, c.warned) << c.value;
        if (at != std::string::npos) {
            // Searching again from just after the first hit finds a repeated warning.
            EXPECT_EQ(log.find(warning, at + 1), std::string::npos) << "one warning";
        }
    }
}

TEST(NetworkConfigTest, SwitchesPortsAndAddressBook)
{
    qvtest::ScopedTempDir dir;
    // The entries mix accepted and unaccepted spellings, and the address book keys are
    // deliberately out of order.
    NetworkConfig config =
        ReadConfig("[Network]\nSyncLogCombat=TRUE\nSyncLogStrategy=1\nSyncCheckCombat=yes\n"
                   "HostPort=\nLanScanPortRange=0\n"
                   "[IPAddressBook]\nAddress2=b\nAddress1=a\nServer=c\naddress3=d\n"
                   "Address_home=host.lan:4000\n");
    EXPECT_TRUE(config.GetSyncLogCombat());
    EXPECT_TRUE(config.GetSyncLogStrategy());
    // This switch is on by default, so "yes" isn't ignored: a value that isn't recognised turns it
    // off.
    EXPECT_FALSE(config.GetSyncCheckCombat());
    // A key present without a value reads as 0; the default 3369 applies only when the key is
    // absent.
    EXPECT_EQ(config.m_HostPort, 0);
    EXPECT_EQ(config.GetLanScanFirstPort(), 3369);
    EXPECT_EQ(config.GetLanScanLastPort(), 3369);
    // Entries keep the order of the file, not of their numbers. Only keys starting with "Address",
    // in that exact case, count, which leaves out "Server" and "address3".
    EXPECT_EQ(config.m_AddressBook, (std::vector<std::string>{"b", "a", "host.lan:4000"}));

    config = ReadConfig("[Network]\nLanScanPortRange=1000\nMatchServer=127.0.0.1:27900\nLanScanAddress=127.0.0.1\n");
    EXPECT_EQ(config.m_MatchServer, "127.0.0.1:27900");
    EXPECT_EQ(config.m_LanScanAddress, "127.0.0.1");
    // Both ends are scanned, so a range of 1000 covers 1001 ports.
    EXPECT_EQ(config.GetLanScanLastPort() - config.GetLanScanFirstPort() + 1, 1001);
}
