/*
 * Holds the key name table, which starts with the shared names and takes a game's own, and the
 * test that picks negotiation datagrams out by their leading bytes.
 */
#include "platform/system/Matchmaking.h"

#include "platform/system/MatchServerProtocol.h"

#include <cstring>

namespace platform {

MatchmakingKeyNames::MatchmakingKeyNames()
{
    m_Names = {{KEY_HOSTNAME, "hostname"},     {KEY_GAMEVER, "gamever"},   {KEY_NUMPLAYERS, "numplayers"},
               {KEY_MAXPLAYERS, "maxplayers"}, {KEY_GAMEMODE, "gamemode"}, {KEY_PASSWORD, "password"},
               {KEY_PLAYER, "player_"},        {KEY_PING, "ping_"}};
}

bool MatchmakingKeyNames::RegisterKey(int32_t key, const std::string& name)
{
    if (key < 0 || key > kMaxMatchmakingKey || name.empty())
        return false;
    // A key that already has a name, built-in ones included, gets the new one.
    m_Names[key] = name;
    return true;
}

const std::string& MatchmakingKeyNames::GetKeyName(int32_t key) const
{
    // Static, so the reference returned for an unnamed key outlives the call.
    static const std::string s_None;
    auto found = m_Names.find(key);
    return found == m_Names.end() ? s_None : found->second;
}

// The wire forms build the same prefix.
static_assert(MatchProtocol::kNatPunchBytes == sizeof(INatNegotiation::kNatMagic) + 6);

bool INatNegotiation::IsNatPacket(const uint8_t* bytes, size_t length)
{
    // The length test comes before memcmp so that no short datagram is read past its end: 5 bytes
    // fail, 6 pass.
    return bytes && length > sizeof(kNatMagic) - 1 && std::memcmp(bytes, kNatMagic, sizeof(kNatMagic)) == 0;
}

} // namespace platform
