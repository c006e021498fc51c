// The message of the day, fetched from a small HTTP responder that the test
// runs on 127.0.0.1, through the application's tick.
#include "game/app/Motd.h"
#include "engine/net/HttpClient.h"
#include "game/app/AppSettings.h"
#include "game/app/Application.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "BrokenInputs.h"
#include "TestSupport.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// Answers GET requests on 127.0.0.1 by the first folder of the path: "ok"
// with a short text, "big" with 100 KiB, "empty" with nothing, anything else
// with 404. Stops by itself after a minute at most.
class TinyHttpResponder {
public:
    // Binds, listens and learns its port before the thread starts, so Port() is final once
    // construction ends and an early client simply waits in the backlog.
    TinyHttpResponder()
    {
        m_Socket = socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        setsockopt(m_Socket, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system pick a free one, which getsockname reads back below; no fixed
        // port can clash with another process.
        address.sin_port = 0;
        bind(m_Socket, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        listen(m_Socket, 8);
        socklen_t length = sizeof(address);
        getsockname(m_Socket, reinterpret_cast<sockaddr*>(&address), &length);
        m_Port = ntohs(address.sin_port);
        // Started in the body rather than the initialisers, because Serve uses the mutex and the
        // path list, which are declared after the thread.
        m_Thread = std::thread([this] { Serve(); });
    }
    ~TinyHttpResponder()
    {
        // The order matters: flag, join, then close, so the thread never polls a closed
        // descriptor. An idle thread sees the flag within about 50 ms; one busy with a client
        // finishes that first.
        m_bStop = true;
        m_Thread.join();
        close(m_Socket);
    }
    int Port() const { return m_Port; }
    std::vector<std::string> Paths()
    {
        // The serving thread may be appending, so the caller gets a copy made under the lock.
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Paths;
    }
    // What the folder "given" answers.
    void SetGivenBody(const std::string& body)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_GivenBody = body;
    }

private:
    void Serve()
    {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!m_bStop && std::chrono::steady_clock::now() < end) {
            pollfd waiting{m_Socket, POLLIN, 0};
            // The short timeout brings the loop back to check the stop flag and the deadline even
            // when nobody connects.
            if (poll(&waiting, 1, 50) <= 0)
                continue;
            int client = accept(m_Socket, nullptr, nullptr);
            if (client < 0)
                continue;
            // Clients are answered one at a time on this thread; others wait in the backlog.
            Answer(client);
            close(client);
        }
    }
    void Answer(int client)
    {
        std::string request;
        char buffer[1024];
        // Reads up to the blank line that ends the request head. Searching the gathered text finds
        // that marker even when it is split between two reads, and the size limit ends a head that
        // never finishes.
        while (request.find("\r\n\r\n") == std::string::npos && request.size() < 16384) {
            pollfd readable{client, POLLIN, 0};
            // A client silent for two seconds gets no reply, and its path is not recorded.
            if (poll(&readable, 1, 2000) <= 0)
                return;
            ssize_t n = recv(client, buffer, sizeof(buffer), 0);
            if (n <= 0)
                return;
            request.append(buffer, size_t(n));
        }
        // The path lies between the first two spaces: in "GET /ok/motd_English.txt HTTP/1.1" it
        // starts at 4 and is 20 long.
        size_t start = request.find(' ') + 1;
        std::string path = request.substr(start, request.find(' ', start) - start);
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            // Recorded before the reply goes out, so a test that has seen the answer also finds
            // the path, even for a 404.
            m_Paths.push_back(path);
        }
        std::string status = "200 OK";
        std::string body;
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test.
        if (path.rfind("/ok/", 0) == 0)
            body = "Welcome\x01 to\r\nQuorvane!\x7f\n";
        else if (path.rfind("/big/", 0) == 0)
            body.assign(100 * 1024, 'q');
        else if (path.rfind("/given/", 0) == 0) {
            std::lock_guard<std::mutex> lock(m_Mutex);
            body = m_GivenBody;
        } else if (path.rfind("/empty/", 0) != 0) {
            status = "404 Not Found";
            body = "no such file";
        }
        std::string reply = "HTTP/1.1 " + status +
                            "\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(body.size()) +
                            "\r\nConnection: close\r\n\r\n" + body;
        size_t sent = 0;
        while (sent < reply.size()) {
            // One send may take only part of the reply, hence the loop. MSG_NOSIGNAL turns a
            // client that hung up into an error instead of a SIGPIPE that would end the test
            // process.
            ssize_t n = send(client, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                return;
            sent += size_t(n);
        }
    }

    int m_Socket = -1;
    int m_Port = 0;
    // Set by the destructor's thread and read by the serving thread without the mutex.
    std::atomic<bool> m_bStop{false};
    std::thread m_Thread;
    // Guards m_Paths and m_GivenBody, which both threads touch.
    std::mutex m_Mutex;
    std::vector<std::string> m_Paths;
    std::string m_GivenBody;
};

// Copies the text inside the callback, which shows whether it is already in place when listeners
// are told.
class CountingListener : public MotdListener {
public:
    void OnMotdReceived() override
    {
        ++m_Count;
        m_Text = GetMotdText();
    }
    int m_Count = 0;
    std::string m_Text;
};

class MotdTest : public ::testing::Test {
protected:
    // The message's state lives outside the fixture, so it is reset on both sides of a test to
    // keep one result from reaching the next.
    void SetUp() override { ResetMotd(); }
    void TearDown() override { ResetMotd(); }

    void UseFolder(const std::string& folder)
    {
        // Call this before constructing the Application, as the tests do. The file name is not
        // given here: folder "ok" ends up requested as /ok/motd_English.txt.
        qvtest::WriteFile("qvne.ini", "[Locale]\nMOTDURL=127.0.0.1:" + std::to_string(m_Responder.Port()) +
                                          "/" + folder + "\n");
    }
    // Ticks the application until the listener heard or ten seconds passed.
    void TickUntilHeard(Application& application, const CountingListener& listener)
    {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // The deadline keeps a lost answer from hanging the test; m_Count may still be 0 on
        // return, so callers check it.
        while (listener.m_Count == 0 && std::chrono::steady_clock::now() < end) {
            application.Tick();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    qvtest::ScopedTempDir m_Dir;
    TinyHttpResponder m_Responder;
};

TEST_F(MotdTest, ArrivalReachesEveryListenerOnce)
{
    UseFolder("ok");
    Application application;
    CountingListener first, second;
    RequestMotd(&first);
    RequestMotd(&second);
    RequestMotd(&first);
    // Three requests share a single download, and asking twice does not make the first listener
    // hear twice.
    EXPECT_EQ(HttpClient::GetPendingCount(), 1u);
    TickUntilHeard(application, first);
    EXPECT_EQ(first.m_Count, 1);
    // The wait watched only the first listener, so this also shows that both are told within the
    // same tick.
    EXPECT_EQ(second.m_Count, 1);
    ASSERT_TRUE(HasMotdArrived());
    // Control characters are dropped and line ends become "\n".
    EXPECT_EQ(GetMotdText(), "Welcome to\nQuorvane!\n");
    EXPECT_EQ(second.m_Text, GetMotdText());
    EXPECT_EQ(m_Responder.Paths(), (std::vector<std::string>{"/ok/motd_English.txt"}));

    // A listener that comes after the arrival hears on the next tick, without
    // a second download; the others hear nothing more.
    CountingListener late;
    RequestMotd(&late);
    // The call itself never notifies, even with the text at hand; that is left to the tick.
    EXPECT_EQ(late.m_Count, 0);
    application.Tick();
    EXPECT_EQ(late.m_Count, 1);
    EXPECT_EQ(late.m_Text, "Welcome to\nQuorvane!\n");
    application.Tick();
    EXPECT_EQ(late.m_Count, 1);
    EXPECT_EQ(first.m_Count, 1);
    EXPECT_EQ(m_Responder.Paths().size(), 1u);
}

TEST_F(MotdTest, NotFoundOrEmptyDoesNotCountAsArrived)
{
    // "missing" gets a 404 with a body, "empty" a 200 without one; both must end the same way.
    for (const char* folder : {"missing", "empty"}) {
        SCOPED_TRACE(folder);
        ResetMotd();
        UseFolder(folder);
        Application application;
        CountingListener listener;
        RequestMotd(&listener);
        TickUntilHeard(application, listener);
        EXPECT_EQ(listener.m_Count, 1);
        EXPECT_FALSE(HasMotdArrived());
        // The 404's own body, "no such file", must not pass for a message.
        EXPECT_EQ(GetMotdText(), "");
        // A later request downloads again.
        size_t before = m_Responder.Paths().size();
        CountingListener again;
        RequestMotd(&again);
        TickUntilHeard(application, again);
        EXPECT_EQ(m_Responder.Paths().size(), before + 1);
        EXPECT_FALSE(HasMotdArrived());
    }
}

TEST_F(MotdTest, LongBodyIsCutToTheCap)
{
    UseFolder("big");
    Application application;
    CountingListener listener;
    RequestMotd(&listener);
    TickUntilHeard(application, listener);
    ASSERT_TRUE(HasMotdArrived());
    // Of the 102400 bytes sent only the first kMotdMaxBytes are kept, and the cut text still
    // counts as arrived.
    EXPECT_EQ(GetMotdText(), std::string(kMotdMaxBytes, 'q'));
}

TEST_F(MotdTest, EmptyHostMakesNoRequest)
{
    qvtest::WriteFile("qvne.ini", "[Locale]\nLanguage=English\n");
    Application application;
    CountingListener listener;
    RequestMotd(&listener);
    EXPECT_EQ(HttpClient::GetPendingCount(), 0u);
    for (int i = 0; i < 5; ++i)
        application.Tick();
    // Unlike after a failed download, the listener is not told anything.
    EXPECT_EQ(listener.m_Count, 0);
    EXPECT_TRUE(m_Responder.Paths().empty());
}

TEST_F(MotdTest, LastListenerLeavingCancelsTheDownload)
{
    UseFolder("ok");
    Application application;
    {
        // The inner block destroys the listener while its download is pending; that alone
        // withdraws the request, with no explicit call.
        CountingListener listener;
        RequestMotd(&listener);
        EXPECT_EQ(HttpClient::GetPendingCount(), 1u);
    }
    EXPECT_EQ(HttpClient::GetPendingCount(), 0u);
    EXPECT_FALSE(HttpClient::IsRunning());
    // Only http:// is fetched.
    HttpClient::AddRef();
    // The reference taken above rules out a stopped client as the reason for the -1.
    EXPECT_EQ(HttpClient::Get("file:///etc/passwd", 16, nullptr), -1);
    HttpClient::Release();
}

// The bodies of broken_motd/: what arrives is printable text within the cap
// (line ends as "\n"), whatever bytes were sent.
TEST_F(MotdTest, BrokenBodiesArriveAsPrintableTextWithinTheCap)
{
    UseFolder("given");
    Application application;
    for (const auto& [name, bytes] : qvtest::ReadCorpus("game/app/broken_motd")) {
        SCOPED_TRACE(name);
        // Without the reset the next request would be served from the text already held, and the
        // new body never fetched.
        ResetMotd();
        m_Responder.SetGivenBody(bytes);
        CountingListener listener;
        RequestMotd(&listener);
        TickUntilHeard(application, listener);
        ASSERT_EQ(listener.m_Count, 1);
        const std::string& text = GetMotdText();
        EXPECT_LE(text.size(), kMotdMaxBytes);
        // A body with nothing printable left counts as not arrived, just like an empty one.
        EXPECT_EQ(HasMotdArrived(), !text.empty());
        for (char c : text) {
            // Plain char may be signed, which would make bytes from 0x80 up negative and fail the
            // range check; as unsigned, 0xE9 is 233 and passes.
            const unsigned char u = static_cast<unsigned char>(c);
            EXPECT_TRUE((u >= 0x20 && u != 0x7F) || c == '\n' || c == '\t') << int(u);
        }
    }
}

} // namespace
