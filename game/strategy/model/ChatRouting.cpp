/*
 * Turns one incoming chat line into addressed copies and sends them. SendChatCopies calls
 * RouteChat, which checks the channel, the sender and a private target before it adds a copy, so a
 * refused line yields an empty vector and nothing goes out. The caller passes the player list in
 * on each call, and nothing is remembered between calls. The last two functions stand apart from
 * routing: one builds a label, the other fills an invitation message.
 */
#include "game/strategy/model/ChatRouting.h"

#include "engine/core/Log.h"
#include "game/strategy/model/ChatEventMessages.h"
#include "game/strategy/model/StrategyHostLink.h"

#include <strings.h>

namespace {

// The result points into the caller's vector, so it holds only while that vector is unchanged.
// With a duplicate id the first entry wins.
const ChatPlayer* FindPlayer(const std::vector<ChatPlayer>& players, int32_t playerId)
{
    for (const ChatPlayer& player : players)
        if (player.m_PlayerId == playerId)
            return &player;
    return nullptr;
}

} // namespace

std::vector<ChatCopy> RouteChat(const SNMChat& line, int32_t fromClientId,
                                const std::vector<ChatPlayer>& players, uint32_t senderAllianceMask)
{
    std::vector<ChatCopy> copies;
    if (line.m_Channel == SNMChat::CHANNEL_LOBBY) {
        LogWarningLevel(2, "CC_LOBBY is not a valid game channel.\n");
        return copies;
    }
    const ChatPlayer* sender = FindPlayer(players, line.m_SenderId);
    // The null test must come first, since the next one reads the sender. The test for a negative
    // client is needed because a player that no client runs holds -1: a fromClientId of -1 would
    // match it and pass.
    if (!sender || sender->m_ClientId != fromClientId || fromClientId < 0) {
        LogWarningLevel(2, "RouteChat: client %d does not run player %d\n", fromClientId, line.m_SenderId);
        return copies;
    }
    const ChatPlayer* target = nullptr;
    if (line.m_Channel == SNMChat::CHANNEL_PRIVATE) {
        target = FindPlayer(players, line.m_TargetId);
        if (!target) {
            LogWarningLevel(2, "RouteChat: player %d is not in the game\n", line.m_TargetId);
            return copies;
        }
    } else if (line.m_Channel != SNMChat::CHANNEL_ALL && line.m_Channel != SNMChat::CHANNEL_ALLIANCE) {
        LogWarningLevel(2, "RouteChat: unknown channel %d\n", line.m_Channel);
        return copies;
    }

    // A private line goes to its sender, then to its target: twice to a
    // sender who tells itself, so the line shows as sent and as received.
    if (line.m_Channel == SNMChat::CHANNEL_PRIVATE) {
        for (const ChatPlayer* player : {sender, target})
            if (player->m_ClientId >= 0)
                copies.push_back({player->m_PlayerId, player->m_ClientId});
        return copies;
    }

    for (const ChatPlayer& player : players) {
        bool reached = false;
        switch (line.m_Channel) {
        case SNMChat::CHANNEL_ALL:
            reached = true;
            break;
        case SNMChat::CHANNEL_ALLIANCE:
            // The & 31 keeps the shift below 32, as a wider shift of a 32-bit value is undefined.
            // With a mask of 5 (binary 101), indexes 0 and 2 are reached and 1 is not; index 34
            // shares bit 2. The sender sees its own line only if its own bit is set.
            reached = (senderAllianceMask >> (static_cast<uint32_t>(player.m_Index) & 31u)) & 1u;
            break;
        default:
            break;
        }
        if (reached && player.m_ClientId >= 0)
            copies.push_back({player.m_PlayerId, player.m_ClientId});
    }
    return copies;
}

int32_t SendChatCopies(IStrategyHostLink& link, const SNMChat& line, int32_t fromClientId,
                       const std::vector<ChatPlayer>& players, uint32_t senderAllianceMask,
                       const ChatTranslateFunction& translate)
{
    const std::vector<ChatCopy> copies = RouteChat(line, fromClientId, players, senderAllianceMask);
    for (const ChatCopy& copy : copies) {
        SNMChat out;
        out.m_SenderId = line.m_SenderId;
        out.m_ReceiverId = copy.m_PlayerId;
        out.m_Channel = line.m_Channel;
        // An empty function tests false, so the default nullptr sends the text as it came. The
        // call is made per copy because the result may differ by receiver.
        out.m_Text = translate ? translate(line.m_SenderId, copy.m_PlayerId, line.m_Text) : line.m_Text;
        out.m_TargetId = line.m_Channel == SNMChat::CHANNEL_PRIVATE ? line.m_TargetId : 0;
        link.SendTo(copy.m_ClientId, out);
    }
    return static_cast<int32_t>(copies.size());
}

std::string MakeLobbySpeaker(const std::string& userName, const std::string& playerName)
{
    if (playerName.empty() || strcasecmp(playerName.c_str(), userName.c_str()) == 0)
        return userName;
    return userName + " (" + playerName + ")";
}

bool MakeAllianceInviteChat(int32_t senderId, int32_t invitationId, const std::string& text,
                            SNMAllianceInviteChat& out)
{
    // Tested before any write, so out keeps its old contents when this returns false.
    if (text.empty())
        return false;
    out.m_SenderId = senderId;
    out.m_ReceiverId = 0;
    out.m_Text = text;
    out.m_InvitationId = invitationId;
    return true;
}
