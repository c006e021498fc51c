#pragma once
// Where the host sends the chat lines of a running game, and the small rules
// of lobby and alliance-invitation chat. The host checks that the sending
// client runs the player a line names as its sender, so a line with a forged
// sender reaches nobody, and sets the receiving player on each copy itself.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class IStrategyHostLink;
class SNMAllianceInviteChat;
class SNMChat;

// A player of the running game as the chat routing sees it.
struct ChatPlayer {
    int32_t m_PlayerId = 0;
    int32_t m_Index = 0;     // its bit in alliance masks is (index & 31)
    int32_t m_ClientId = -1; // the client that runs it; -1 none
};

// One copy of a line: the player it is for and the client that runs it.
struct ChatCopy {
    int32_t m_PlayerId = 0;
    int32_t m_ClientId = -1;
};

// The copies of a line from a client, in the order of the players: channel 0
// every player, 1 every player whose bit is set in the sender's alliance mask,
// 2 the sender and then the target (twice the same player for a line to
// oneself). Nothing (logged) for a lobby line (channel 3),
// an unknown channel, a sender the client does not run or a private target
// that is not in the game. Players that no client runs get no copy.
std::vector<ChatCopy> RouteChat(const SNMChat& line, int32_t fromClientId,
                                const std::vector<ChatPlayer>& players, uint32_t senderAllianceMask);

// The host's chat translation between two players (the diplomacy layer's);
// without one the text goes unchanged.
using ChatTranslateFunction =
    std::function<std::string(int32_t fromPlayer, int32_t toPlayer, const std::string& text)>;

// Routes the line and sends each copy, its receiver set and its text
// translated, to the client that runs its player. Returns the copies sent.
int32_t SendChatCopies(IStrategyHostLink& link, const SNMChat& line, int32_t fromClientId,
                       const std::vector<ChatPlayer>& players, uint32_t senderAllianceMask,
                       const ChatTranslateFunction& translate = nullptr);

// The lobby's speaker label: the user name, followed by " (" player name ")"
// when the player name is not empty and differs from it ignoring case.
std::string MakeLobbySpeaker(const std::string& userName, const std::string& playerName);

// Fills an alliance-invitation chat line; false, sending nothing, for an
// empty text.
bool MakeAllianceInviteChat(int32_t senderId, int32_t invitationId, const std::string& text,
                            SNMAllianceInviteChat& out);
