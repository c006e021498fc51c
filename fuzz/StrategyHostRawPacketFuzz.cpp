// links: game_strategy_server
// Datagrams that reach the strategy host from the game socket (queries, NAT
// negotiation, anything else), asked about and then handled as the network
// service does, with and without a matchmaking room; and the browser's reading
// of an answer.
#include "fuzz/FuzzInput.h"
#include "game/strategy/server/StrategyHost.h"
#include "game/strategy/server/StrategyHostLinks.h"
#include "platform/system/LanMatchmaking.h"
#include "platform/system/MatchmakingQuery.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

class NoApplication : public IStrategyHostApplication {
public:
    bool HostStrategyGame(int32_t, bool, const HostSettings&) override { return true; }
    void SetAbortHosting(bool) override {}
};

// A room that takes what it is given.
class Room : public platform::IMatchmakingPeer {
public:
    void Think() override {}
    void HandleQuery(const uint8_t* bytes, size_t length, uint32_t, uint16_t) override
    {
        if (bytes[length] != 0)
            __builtin_trap();
    }
    void HandleNatPacket(const uint8_t*, size_t, uint32_t, uint16_t) override {}
    void ReleaseReporting() override {}
};

// The LAN service, with a room when asked.
class Service : public platform::LanMatchmaking {
public:
    platform::IMatchmakingPeer* GetPeer() override { return m_bRoom ? &m_Room : nullptr; }
    bool m_bRoom = false;
    Room m_Room;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QuietFuzzConsole();
    static Service s_Service;
    static NoApplication s_Application;
    static std::unique_ptr<StrategyHost> s_pHost;
    if (!s_pHost) {
        StrategyHost::Context context;
        context.m_pService = &s_Service;
        context.m_pApplication = &s_Application;
        HostSettings settings;
        settings.m_GameName = "Fuzz";
        s_pHost = std::make_unique<StrategyHost>(StrategyHost::MODE_LAN, false, settings, context);
        s_pHost->Start();
    }
    if (size == 0)
        return 0;
    // The first byte picks a room and whether the rest is made a query.
    s_Service.m_bRoom = (data[0] & 1) != 0;
    std::vector<uint8_t> packet;
    if (data[0] & 2)
        packet = {0xFE, 0xFD};
    packet.insert(packet.end(), data + 1, data + size);
    const uint8_t* bytes = packet.empty() ? data : packet.data();
    if (s_pHost->HandleRawPacket(bytes, packet.size(), 0x0100007Fu, 9999, true))
        if (!s_pHost->HandleRawPacket(bytes, packet.size(), 0x0100007Fu, 9999, false))
            __builtin_trap();
    platform::QueryAnswer answer;
    platform::MatchmakingQuery::ParseAnswer(data, size, answer);
    return 0;
}
