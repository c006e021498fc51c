/*
 * Settings are read from an ini file into a NetworkConfig, first the network section and then the
 * address book, with a default for each key. One shared instance is filled on first use and handed
 * out as a const reference. A reload assigns to that same instance, so references obtained earlier
 * stay valid and show the new values.
 */
#include "engine/net/NetworkConfig.h"

#include "engine/core/IniSettings.h"
#include "engine/core/Log.h"

#include <cstring>

NetworkConfig NetworkConfig::FromSettingsFile()
{
    NetworkConfig config;
    config.Read(GetSettingsFileName());
    return config;
}

void NetworkConfig::Read(const char* file)
{
    ReadNetworkSection(file);
    ReadAddressBook(file);
}

void NetworkConfig::ReadNetworkSection(const char* file)
{
    LogPrint(4, "Reading network configuration...\n");
    // The default is given as text and goes through the same conversion as a value from the file.
    auto readBool = [file](const char* key, const char* defaultValue) {
        std::string text;
        ReadIniString(file, "Network", key, text, defaultValue);
        return IniToBool(text);
    };
    auto readInt = [file](const char* key, const char* defaultValue) {
        std::string text;
        ReadIniString(file, "Network", key, text, defaultValue);
        return static_cast<int32_t>(IniToInt(text));
    };
    m_bSyncCheckStrategy = readBool("SyncCheckStrategy", "True");
    m_bSyncCheckCombat = readBool("SyncCheckCombat", "True");
    m_bSyncLogStrategy = readBool("SyncLogStrategy", "False");
    m_bSyncLogCombat = readBool("SyncLogCombat", "False");
    m_HostPort = readInt("HostPort", "3369");
    m_CombatHostPort = readInt("CombatHostPort", "3370");
    m_LanScanPort = readInt("LanScanPort", "3369");
    // Added to the first port to get the last one, so the defaults scan 3369 and 3370.
    m_LanScanPortRange = readInt("LanScanPortRange", "1");
    m_HeartbeatPeriod = readInt("HeartbeatPeriod", "15000");
    m_ConnectionTimeout = readInt("ConnectionTimeout", "45000");
    m_MaxTxMessageSize = readInt("MaxTxMessageSize", "512");
    m_CombatLatency = readInt("CombatLatency", "1000");
    ReadIniString(file, "Network", "MatchServer", m_MatchServer, "");
    ReadIniString(file, "Network", "LanScanAddress", m_LanScanAddress, "255.255.255.255");
    ReadIniString(file, "Network", "MatchmakingGame", m_MatchmakingGame, "qvnegame");
    ReadIniString(file, "Network", "MatchmakingKey", m_MatchmakingKey, "Kq7vM2");
    // A value outside the limits is replaced by the default, not moved to the nearest limit: 192
    // and 8128 pass, but 8129 becomes 512.
    if (m_MaxTxMessageSize < kMinTxMessageSize || m_MaxTxMessageSize > kMaxTxMessageSize) {
        LogWarning("MaxTxMessageSize %d out of range (%d-%d).  Using %d.\n", m_MaxTxMessageSize,
                   kMinTxMessageSize, kMaxTxMessageSize, kDefaultTxMessageSize);
        m_MaxTxMessageSize = kDefaultTxMessageSize;
    }
}

void NetworkConfig::ReadAddressBook(const char* file)
{
    LogPrint(4, "Reading IP Address book...\n");
    // Reading again replaces the list instead of adding to it.
    m_AddressBook.clear();
    IniSection entries;
    ReadIniSection(file, "IPAddressBook", entries);
    // Only the first seven characters of the key count, with case: "Address" and "Address12"
    // match, "address1" does not. Entries keep the order in which the section returns them.
    for (const auto& [key, value] : entries)
        if (key.compare(0, 7, "Address") == 0)
            m_AddressBook.push_back(value);
}

namespace {

NetworkConfig& ProgramConfig()
{
    // Initialised once, on the first call, even when several threads make it together.
    static NetworkConfig s_Config = NetworkConfig::FromSettingsFile();
    return s_Config;
}

} // namespace

const NetworkConfig& GetNetworkConfig()
{
    return ProgramConfig();
}

void ReloadNetworkConfig()
{
    // If this is the first use, the file is read twice: once to create the instance and once for
    // the new value.
    ProgramConfig() = NetworkConfig::FromSettingsFile();
}
