#pragma once
// The game's title room on our matchmaking server: players connect with a
// nickname (unique without regard to case, at most 32 bytes, no control
// characters or spaces), enter the room, and see who is there, who comes and
// goes and what is said. Every message goes out with the nickname of the
// connection it came from, whatever its text claims. Each connection may say
// chatRate lines a second (chatBurst at once); more are dropped and counted.
// A line longer than 255 bytes closes its connection.
//
// Connections are named by an id the server gives (its socket); what is to be
// sent goes to the send function, in order.
#include "matchserver/MatchCounters.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace matchserver {

class MatchChatRoom {
public:
    using SendFn = std::function<void(int32_t connection, const std::string& line)>;

    MatchChatRoom(const std::string& roomName, double chatRate, double chatBurst, MatchCounters& counters,
                  SendFn send);

    // True for the commands of the chat ("NICK", "JOIN", "SAY", "PART").
    static bool IsChatCommand(const std::string& command);
    // One line's fields from a connection; false when the connection is to be closed.
    bool HandleLine(int32_t connection, const std::vector<std::string>& fields, double now);
    // The connection closed: it leaves the room.
    void Remove(int32_t connection);
    // Nicknames that are free, for a refused one (at most 3).
    std::vector<std::string> Suggest(const std::string& nick) const;

    // Has a nickname: its lines count against its own allowance.
    bool IsMember(int32_t connection) const { return m_Members.count(connection) > 0; }
    const std::string& GetRoomName() const { return m_RoomName; }
    size_t GetMemberCount() const { return m_Members.size(); }
    size_t GetRoomCount() const { return m_Room.size(); }

private:
    struct Member {
        std::string m_Nick;
        bool m_bInRoom = false;
        TokenBucket m_Bucket;
    };

    static std::string Folded(const std::string& nick);
    bool IsFree(const std::string& nick) const;
    void SendToRoom(const std::string& line);
    void LeaveRoom(int32_t connection, Member& member);

    std::string m_RoomName;
    double m_ChatRate = 0.0;
    double m_ChatBurst = 0.0;
    MatchCounters& m_Counters;
    SendFn m_Send;
    std::map<int32_t, Member> m_Members;
    std::map<std::string, int32_t> m_Nicks; // folded nickname to connection
    std::vector<int32_t> m_Room;            // connections in the room, in the order they came
};

} // namespace matchserver
