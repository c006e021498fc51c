#pragma once
// The networking settings a user may change by hand in qvne.ini (section
// "Network") and the address book offered when joining by address (section
// "IPAddressBook"). Read once at program start by the one global object; the
// program never writes these sections.
#include <cstdint>
#include <string>
#include <vector>

class NetworkConfig {
public:
    static constexpr int32_t kMinTxMessageSize = 192;
    static constexpr int32_t kMaxTxMessageSize = 8128;
    static constexpr int32_t kDefaultTxMessageSize = 512;

    // An empty configuration: every number 0, every switch off.
    NetworkConfig() = default;
    // Reads the main settings file of the current directory.
    static NetworkConfig FromSettingsFile();

    // Reads the "Network" section of the file, then its address book. A
    // missing file, section or key gives the defaults.
    void Read(const char* file);

    bool GetSyncCheckStrategy() const { return m_bSyncCheckStrategy; }
    bool GetSyncLogStrategy() const { return m_bSyncLogStrategy; }
    bool GetSyncCheckCombat() const { return m_bSyncCheckCombat; }
    bool GetSyncLogCombat() const { return m_bSyncLogCombat; }
    // The ports the LAN game list probes, first to last inclusive.
    uint16_t GetLanScanFirstPort() const { return static_cast<uint16_t>(m_LanScanPort); }
    int32_t GetLanScanLastPort() const { return m_LanScanPort + m_LanScanPortRange; }

    int32_t m_HostPort = 0;
    int32_t m_CombatHostPort = 0;
    int32_t m_LanScanPort = 0;
    int32_t m_LanScanPortRange = 0;
    int32_t m_HeartbeatPeriod = 0;   // milliseconds
    int32_t m_ConnectionTimeout = 0; // milliseconds
    int32_t m_MaxTxMessageSize = 0;  // bytes
    int32_t m_CombatLatency = 0;     // milliseconds
    std::vector<std::string> m_AddressBook;
    // Our matchmaking server, "host:port"; empty for none (internet lists
    // are then unsupported).
    std::string m_MatchServer;
    // Where LAN scans go; development and test machines set 127.0.0.1.
    std::string m_LanScanAddress;
    // What names the game to the matchmaking server (no secret).
    std::string m_MatchmakingGame;
    std::string m_MatchmakingKey;
    bool m_bSyncCheckStrategy = false;
    bool m_bSyncLogStrategy = false;
    bool m_bSyncCheckCombat = false;
    bool m_bSyncLogCombat = false;

private:
    void ReadNetworkSection(const char* file);
    void ReadAddressBook(const char* file);
};

// The program's one configuration, read when first asked for and again by
// ReloadNetworkConfig (each application object made reads the file as it
// stands then, not as an earlier one found it).
const NetworkConfig& GetNetworkConfig();
void ReloadNetworkConfig();
