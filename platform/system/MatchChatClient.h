#pragma once
// The game's chat in the title room of our matchmaking server (wire forms in
// MatchServerProtocol.h): connects with a nickname, hears of a refused one
// with the server's suggestions, enters the room, sends and receives its
// messages. Non-blocking: everything is reported from Think, on the caller's
// thread.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {

class MatchChatClient {
public:
    // Why a connection attempt failed.
    enum ConnectFailure : int32_t {
        CONNECT_DISCONNECTED = 0,
        CONNECT_NICK_ERROR = 1,
        CONNECT_LOGIN_FAILED = 2
    };

    struct Handlers {
        // success, else the failure (ConnectFailure).
        std::function<void(bool success, int32_t failure)> m_Connected;
        // type 1 in use, 2 invalid; the server's suggestions (at most 3).
        std::function<void(int32_t type, const std::string& nick,
                           const std::vector<std::string>& suggestions)>
            m_NickError;
        std::function<void(bool success, const std::string& room, const std::vector<std::string>& players)>
            m_EnteredRoom;
        std::function<void(const std::string& nick)> m_PlayerJoined;
        std::function<void(const std::string& nick)> m_PlayerLeft;
        // kind: 0 normal, 1 action, 2 notice.
        std::function<void(const std::string& nick, const std::string& text, int32_t kind)> m_RoomMessage;
        // The connection was lost after it was made.
        std::function<void(const std::string& reason)> m_Disconnected;
    };

    // server: "host:port" of the matchmaking server.
    explicit MatchChatClient(const std::string& server);
    ~MatchChatClient();
    MatchChatClient(const MatchChatClient&) = delete;
    MatchChatClient& operator=(const MatchChatClient&) = delete;

    // Starts connecting; false (logged, Connected reported false) when the
    // server cannot be reached.
    bool Connect(const std::string& nick, Handlers handlers);
    // After a nickname error: tries again with nick; an empty one ends the attempt.
    void RetryWithNick(const std::string& nick);
    void JoinTitleRoom();
    // False (nothing sent) when not connected or the text is empty or longer
    // than the server takes.
    bool SendRoomMessage(const std::string& text, int32_t kind);
    void LeaveRoom();
    void Disconnect();
    void Think();

    bool IsConnected() const { return m_bWelcomed && m_Socket >= 0; }
    bool IsConnecting() const { return !m_bWelcomed && m_Socket >= 0; }
    bool IsInRoom() const { return m_bInRoom; }
    const std::string& GetNick() const { return m_Nick; }

private:
    void HandleLine(const std::string& line);
    void Close();
    void Lost(const std::string& reason);

    std::string m_Server;
    int m_Socket = -1;
    std::string m_In;
    std::string m_Out;
    std::string m_Nick;
    bool m_bWelcomed = false;
    bool m_bInRoom = false;
    Handlers m_Handlers;
};

} // namespace platform
