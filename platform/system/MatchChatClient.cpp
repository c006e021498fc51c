/*
 * Runs a line-based chat over one non-blocking TCP socket. Requests are queued as lines in m_Out;
 * Think sends them, gathers the server's bytes in m_In and hands each complete line to HandleLine,
 * which calls the handlers. Two flags order the conversation: WELCOME must come before a room can
 * be joined, and ROOM before messages pass in either direction. Close resets the socket, buffers
 * and flags together.
 */
#include "platform/system/MatchChatClient.h"

#include "platform/system/InternetMatchmaking.h"
#include "platform/system/MatchServerProtocol.h"
#include "platform/system/MatchSocket.h"
#include "platform/system/PlatformLog.h"

#include <unistd.h>

#include <cstdlib>

namespace platform {

namespace MP = MatchProtocol;

namespace {

constexpr size_t kMaxChatLine = 16 * 1024;

} // namespace

MatchChatClient::MatchChatClient(const std::string& server) : m_Server(server)
{
}

MatchChatClient::~MatchChatClient()
{
    Close();
}

bool MatchChatClient::Connect(const std::string& nick, Handlers handlers)
{
    // Drops an earlier connection without calling a handler, so the new one starts with empty
    // buffers and cleared flags.
    Close();
    m_Handlers = std::move(handlers);
    uint32_t ip = 0;
    uint16_t port = 0;
    if (m_Server.empty() || !ResolveServerAddress(m_Server, ip, port) ||
        (m_Socket = MatchSocket::ConnectTo(ip, port)) < 0) {
        LogWarning("MatchChatClient: Cannot reach the matchmaking server.\n");
        m_Socket = -1;
        if (m_Handlers.m_Connected)
            m_Handlers.m_Connected(false, CONNECT_DISCONNECTED);
        return false;
    }
    m_Nick = nick;
    // Only queued, because the TCP connection may still be in progress; Think sends it, and
    // IsConnected turns true only with the server's WELCOME.
    m_Out = MP::JoinLine({"NICK", nick}) + "\n";
    return true;
}

void MatchChatClient::RetryWithNick(const std::string& nick)
{
    if (m_Socket < 0 || m_bWelcomed)
        return;
    if (nick.empty()) {
        Close();
        if (m_Handlers.m_Connected)
            m_Handlers.m_Connected(false, CONNECT_NICK_ERROR);
        return;
    }
    m_Nick = nick;
    m_Out += MP::JoinLine({"NICK", nick}) + "\n";
}

void MatchChatClient::JoinTitleRoom()
{
    if (IsConnected() && !m_bInRoom)
        m_Out += "JOIN\n";
}

bool MatchChatClient::SendRoomMessage(const std::string& text, int32_t kind)
{
    // The limit applies to the text before JoinLine escapes it: 255 tabs are accepted and take 510
    // bytes on the wire.
    if (!IsConnected() || !m_bInRoom || text.empty() || text.size() > MP::kMaxChatBytes)
        return false;
    m_Out += MP::JoinLine({"SAY", std::to_string(kind), text}) + "\n";
    return true;
}

void MatchChatClient::LeaveRoom()
{
    if (IsConnected() && m_bInRoom)
        m_Out += "PART\n";
    // Cleared without waiting for the server, so JOINED, LEFT and MSG lines still on their way are
    // ignored.
    m_bInRoom = false;
}

void MatchChatClient::Disconnect()
{
    // A last try to send queued lines such as PART; whatever the socket does not take now is
    // dropped by Close. No handler is called.
    if (m_Socket >= 0)
        MatchSocket::SendSome(m_Socket, m_Out);
    Close();
}

void MatchChatClient::Close()
{
    if (m_Socket >= 0)
        close(m_Socket);
    m_Socket = -1;
    m_In.clear();
    m_Out.clear();
    m_bWelcomed = false;
    m_bInRoom = false;
}

void MatchChatClient::Lost(const std::string& reason)
{
    // Read before Close clears it: it decides whether the loss is reported as a broken connection
    // or as a failed attempt.
    const bool welcomed = m_bWelcomed;
    Close();
    if (welcomed) {
        if (m_Handlers.m_Disconnected)
            m_Handlers.m_Disconnected(reason);
    } else if (m_Handlers.m_Connected) {
        m_Handlers.m_Connected(false, CONNECT_DISCONNECTED);
    }
}

void MatchChatClient::Think()
{
    if (m_Socket < 0)
        return;
    if (!MatchSocket::SendSome(m_Socket, m_Out) || !MatchSocket::ReceiveSome(m_Socket, m_In)) {
        LogWarning("MatchChatClient: The matchmaking server closed the chat.\n");
        Lost("The connection to the server was lost.");
        return;
    }
    size_t start = 0;
    // A handler called from HandleLine may close the connection and empty m_In, so the socket is
    // tested before each search and the line is passed as a copy.
    for (size_t end; m_Socket >= 0 && (end = m_In.find('\n', start)) != std::string::npos; start = end + 1)
        HandleLine(m_In.substr(start, end - start));
    if (m_Socket < 0)
        return;
    m_In.erase(0, start);
    // Complete lines are already erased here, so only an unfinished one counts towards the limit.
    if (m_In.size() > kMaxChatLine) {
        LogWarning("MatchChatClient: A line of the chat is too long.\n");
        Lost("The server sent a line that is too long.");
    }
}

void MatchChatClient::HandleLine(const std::string& line)
{
    const std::vector<std::string> fields = MP::SplitLine(line);
    // SplitLine returns at least one field, so this is valid for an empty line too.
    const std::string& kind = fields[0];
    if (kind == "WELCOME" && fields.size() == 2 && !m_bWelcomed) {
        m_bWelcomed = true;
        m_Nick = fields[1];
        if (m_Handlers.m_Connected)
            m_Handlers.m_Connected(true, 0);
    } else if (kind == "NICKERR" && fields.size() >= 3 && !m_bWelcomed) {
        const int32_t type = static_cast<int32_t>(std::strtol(fields[1].c_str(), nullptr, 10));
        std::vector<std::string> suggestions;
        // Fields 0 to 2 are the keyword, the type and the refused nickname, so suggestions start
        // at 3; any beyond the maximum are ignored.
        for (size_t i = 3; i < fields.size() && suggestions.size() < MP::kMaxNickSuggestions; ++i)
            suggestions.push_back(fields[i]);
        // With nobody to choose another nickname, the empty retry closes the socket and reports
        // CONNECT_NICK_ERROR.
        if (m_Handlers.m_NickError)
            m_Handlers.m_NickError(type, fields[2], suggestions);
        else
            RetryWithNick(std::string());
    } else if (kind == "ROOM" && fields.size() >= 2 && m_bWelcomed) {
        m_bInRoom = true;
        if (m_Handlers.m_EnteredRoom)
            m_Handlers.m_EnteredRoom(true, fields[1],
                                     std::vector<std::string>(fields.begin() + 2, fields.end()));
    } else if (kind == "JOINED" && fields.size() == 2 && m_bInRoom) {
        if (m_Handlers.m_PlayerJoined)
            m_Handlers.m_PlayerJoined(fields[1]);
    } else if (kind == "LEFT" && fields.size() == 2 && m_bInRoom) {
        if (m_Handlers.m_PlayerLeft)
            m_Handlers.m_PlayerLeft(fields[1]);
    } else if (kind == "MSG" && fields.size() == 4 && m_bInRoom) {
        const int32_t messageKind = static_cast<int32_t>(std::strtol(fields[1].c_str(), nullptr, 10));
        if (m_Handlers.m_RoomMessage)
            m_Handlers.m_RoomMessage(fields[2], fields[3], messageKind);
    } else if (kind == "ERR") {
        LogWarning("MatchChatClient: The server refused a request: %s.\n",
                   fields.size() > 1 ? fields[1].c_str() : "");
    }
}

} // namespace platform
