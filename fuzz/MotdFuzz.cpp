// links: game_app
// Feeds arbitrary bytes (up to past the cap) as the body of the message of
// the day: a small responder on 127.0.0.1 serves the input, the HTTP client
// fetches it and hands it to the application's message of the day, which must
// keep only printable text within the cap.
#include "fuzz/FuzzInput.h"
#include "game/app/AppSettings.h"
#include "game/app/Motd.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>

namespace {

// Guards s_Body, which the fuzzing thread writes and the responder thread reads.
std::mutex s_BodyMutex;
std::string s_Body;

// Reads until the blank line that ends the request headers, 16384 bytes or two seconds of silence,
// then sends the current body. The caller closes the socket, whichever way this returns.
void Answer(int client)
{
    std::string request;
    char buffer[1024];
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 16384) {
        pollfd readable{client, POLLIN, 0};
        if (poll(&readable, 1, 2000) <= 0)
            return;
        ssize_t n = recv(client, buffer, sizeof(buffer), 0);
        if (n <= 0)
            return;
        request.append(buffer, size_t(n));
    }
    std::string body;
    {
        // The body is copied so that the lock isn't held while sending, and so that Content-Length
        // and the bytes sent come from the same copy.
        std::lock_guard<std::mutex> lock(s_BodyMutex);
        body = s_Body;
    }
    std::string reply =
        "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(body.size()) +
        "\r\nConnection: close\r\n\r\n" + body;
    size_t sent = 0;
    while (sent < reply.size()) {
        // One call may send only part of the reply, hence the loop. MSG_NOSIGNAL turns a
        // connection closed by the client into an error return instead of a SIGPIPE that would end
        // the process.
        ssize_t n = send(client, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return;
        sent += size_t(n);
    }
}

// Serves every request on the loopback port until the process ends.
int StartResponder()
{
    int listener = socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        listen(listener, 8) != 0)
        return -1;
    // The port was left at zero in the bind, so the system chose a free one; it has to be read
    // back here.
    socklen_t length = sizeof(address);
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    std::thread([listener] {
        for (;;) {
            int client = accept(listener, nullptr, nullptr);
            if (client < 0)
                continue;
            Answer(client);
            close(client);
        }
    }).detach();
    return ntohs(address.sin_port);
}

class Listener : public MotdListener {
public:
    void OnMotdReceived() override { m_bHeard = true; }
    bool m_bHeard = false;
};

AppSettings* Setup()
{
    const int port = StartResponder();
    if (port <= 0)
        return nullptr;
    auto* settings = new AppSettings();
    settings->m_Language = "English";
    settings->m_MotdHost = "127.0.0.1:" + std::to_string(port) + "/fuzz";
    SetAppSettings(settings);
    return settings;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QuietFuzzConsole();
    static AppSettings* settings = Setup();
    // Sizes up to twice the cap are let through, so bodies that are too long get tested as well.
    if (!settings || size > 2 * kMotdMaxBytes)
        return 0;
    {
        std::lock_guard<std::mutex> lock(s_BodyMutex);
        // The body must be in place before RequestMotd, or the responder could serve the previous
        // input.
        s_Body.assign(reinterpret_cast<const char*>(data), size);
    }
    ResetMotd();
    Listener listener;
    RequestMotd(&listener);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // UpdateMotd is called over and over on this thread until the listener is told, with short
    // sleeps between, for five seconds at most.
    while (!listener.m_bHeard && std::chrono::steady_clock::now() < end) {
        UpdateMotd();
        if (!listener.m_bHeard)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    if (!listener.m_bHeard)
        __builtin_trap(); // the responder always answers
    const std::string& text = GetMotdText();
    // The arrived flag must be set exactly when there is text: a set flag with empty text traps,
    // and so does text without the flag.
    if (text.size() > kMotdMaxBytes || HasMotdArrived() == text.empty())
        __builtin_trap();
    // The cast matters where char is signed: a byte such as 0xC3 would be negative and count as a
    // control character.
    for (char c : text)
        if ((static_cast<unsigned char>(c) < 0x20 && c != '\n' && c != '\t') || c == 0x7F)
            __builtin_trap();
    ResetMotd();
    return 0;
}
