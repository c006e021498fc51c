/*
 * Runs one chat room for the match server's connections. A connection first claims a nickname with
 * NICK, then enters with JOIN, talks with SAY and leaves with PART; HandleLine checks that order
 * and answers through the send function. Three containers must agree: members by connection,
 * connections by folded nickname, and the room list in order of joining. Remove clears a
 * connection from all of them.
 */
#include "matchserver/MatchChatRoom.h"

#include "platform/system/MatchServerProtocol.h"

#include <algorithm>
#include <cstdlib>

namespace matchserver {

namespace MP = platform::MatchProtocol;

MatchChatRoom::MatchChatRoom(const std::string& roomName, double chatRate, double chatBurst,
                             MatchCounters& counters, SendFn send)
    : m_RoomName(roomName), m_ChatRate(chatRate), m_ChatBurst(chatBurst), m_Counters(counters),
      m_Send(std::move(send))
{
}

bool MatchChatRoom::IsChatCommand(const std::string& command)
{
    return command == "NICK" || command == "JOIN" || command == "SAY" || command == "PART";
}

std::string MatchChatRoom::Folded(const std::string& nick)
{
    // Only A to Z change, whatever the locale, so "Bob" and "BOB" collide while other bytes
    // compare exactly. Every access to m_Nicks has to use the folded form.
    std::string out = nick;
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool MatchChatRoom::IsFree(const std::string& nick) const
{
    return m_Nicks.count(Folded(nick)) == 0;
}

std::vector<std::string> MatchChatRoom::Suggest(const std::string& nick) const
{
    // The valid part of the nickname, or a plain one when nothing is left.
    std::string base;
    // Read as unsigned, bytes above 0x7F pass the first test; as signed chars they could be
    // negative and be dropped with the spaces and control characters.
    for (unsigned char c : nick)
        if (c > 0x20 && c != 0x7F && base.size() < MP::kMaxNickBytes)
            base += static_cast<char>(c);
    if (base.empty())
        base = "Player";
    std::vector<std::string> out;
    // An unchanged base is not offered, since it is the very nickname that was just refused.
    if (base != nick && IsFree(base))
        out.push_back(base);
    for (int32_t n = 1; n < 1000 && out.size() < MP::kMaxNickSuggestions; ++n) {
        const std::string suffix = std::to_string(n);
        // The base is shortened to fit the number: at n = 12 a base of full length loses its last
        // two bytes, so the result stays within the limit.
        const std::string candidate = base.substr(0, MP::kMaxNickBytes - suffix.size()) + suffix;
        if (IsFree(candidate))
            out.push_back(candidate);
    }
    return out;
}

void MatchChatRoom::SendToRoom(const std::string& line)
{
    // The send function must not join or remove connections while this loop runs, as that would
    // change the vector being walked.
    for (int32_t connection : m_Room)
        m_Send(connection, line);
}

bool MatchChatRoom::HandleLine(int32_t connection, const std::vector<std::string>& fields, double now)
{
    // The caller must pass at least one field. The result is false only for an over-long SAY;
    // other refusals return true.
    const std::string& command = fields[0];
    auto found = m_Members.find(connection);
    Member* member = found == m_Members.end() ? nullptr : &found->second;
    if (command == "NICK" && fields.size() == 2) {
        if (member) {
            m_Send(connection, "ERR\tnickname already set\n");
            return true;
        }
        const std::string& nick = fields[1];
        const bool valid = MP::IsValidNick(nick);
        if (!valid || !IsFree(nick)) {
            std::vector<std::string> line = {"NICKERR",
                                             std::to_string(valid ? MP::NICK_IN_USE : MP::NICK_INVALID),
                                             nick.substr(0, MP::kMaxNickBytes * 2)};
            for (const std::string& suggestion : Suggest(nick))
                line.push_back(suggestion);
            m_Send(connection, MP::JoinLine(line) + "\n");
            return true;
        }
        // Both maps are written together, and a nickname then stays until Remove, as a second NICK
        // is refused.
        Member& added = m_Members[connection];
        added.m_Nick = nick;
        m_Nicks[Folded(nick)] = connection;
        m_Send(connection, MP::JoinLine({"WELCOME", nick}) + "\n");
        return true;
    }
    if (!member) {
        m_Send(connection, "ERR\tno nickname\n");
        return true;
    }
    if (command == "JOIN" && fields.size() == 1) {
        if (member->m_bInRoom)
            return true;
        member->m_bInRoom = true;
        // Announced before the newcomer is added, so it gets no JOINED about itself, yet its ROOM
        // list includes its own name.
        SendToRoom(MP::JoinLine({"JOINED", member->m_Nick}) + "\n");
        m_Room.push_back(connection);
        std::vector<std::string> line = {"ROOM", m_RoomName};
        for (int32_t other : m_Room)
            line.push_back(m_Members[other].m_Nick);
        m_Send(connection, MP::JoinLine(line) + "\n");
        return true;
    }
    if (command == "SAY" && fields.size() == 3) {
        if (fields[2].size() > MP::kMaxChatBytes) {
            m_Counters.Refuse(REFUSED_CHAT_LONG, now);
            return false;
        }
        const char* kind = fields[1].c_str();
        char* end = nullptr;
        const long value = std::strtol(kind, &end, 10);
        // This refuses an empty kind, trailing characters as in "1x", and numbers out of range,
        // including those strtol clamps.
        if (!member->m_bInRoom || end == kind || *end != 0 || value < MP::CHAT_NORMAL ||
            value > MP::CHAT_NOTICE) {
            m_Send(connection, "ERR\tbad message\n");
            return true;
        }
        // The allowance is charged last, so malformed messages cost nothing. A message over the
        // rate is counted and dropped without a reply.
        if (!member->m_Bucket.Take(now, m_ChatRate, m_ChatBurst)) {
            m_Counters.Refuse(REFUSED_CHAT_RATE, now);
            return true;
        }
        SendToRoom(MP::JoinLine({"MSG", std::to_string(value), member->m_Nick, fields[2]}) + "\n");
        return true;
    }
    if (command == "PART" && fields.size() == 1) {
        LeaveRoom(connection, *member);
        return true;
    }
    m_Send(connection, "ERR\tbad request\n");
    return true;
}

void MatchChatRoom::LeaveRoom(int32_t connection, Member& member)
{
    if (!member.m_bInRoom)
        return;
    member.m_bInRoom = false;
    // Taken off the list before the announcement, so the leaver is not sent its own LEFT.
    m_Room.erase(std::remove(m_Room.begin(), m_Room.end(), connection), m_Room.end());
    SendToRoom(MP::JoinLine({"LEFT", member.m_Nick}) + "\n");
}

void MatchChatRoom::Remove(int32_t connection)
{
    auto found = m_Members.find(connection);
    if (found == m_Members.end())
        return;
    // The member entry must go last: the two steps before it still read its nickname.
    LeaveRoom(connection, found->second);
    m_Nicks.erase(Folded(found->second.m_Nick));
    m_Members.erase(found);
}

} // namespace matchserver
