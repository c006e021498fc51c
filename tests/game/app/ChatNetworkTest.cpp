// The chat of a strategy game over ENet: two processes of the game on
// 127.0.0.1, each at its main screen; the host's player talks through the
// chat entry of its communication screen's chat page, the game's chat
// window. Its tell to the joining player shows the addressee in the prefix;
// broadcast lines are light grey and alliance lines green on the host's
// overlay (pixels read back), which draws a 4-second-old line opaque and a
// 16-second-old one not at all. A line of the local player, or a notice that
// arrives with the chat window open, lights no chat button; a notice with
// the window closed does. A "/tell" to nobody sends nothing and says so in a
// system line. The chat page's rows show the joining player's avatar and
// wrap a long line. Lines cross machines: the host's log takes the joining
// player's line, and the joining machine's log (written to a file) shows the
// host's broadcast and the tell as its addressee reads it, but not the
// alliance line of a player it is not allied with. The host translates each
// copy for its reader, so lines are told apart by speaker and prefix, not by
// their words.
#include "AppProcessRig.h"
#include "BackBuffer.h"
#include "ChildProcess.h"
#include "IntroSkip.h"
#include "NetworkGameRig.h"
#include "TestSupport.h"
#include "engine/core/StringTable.h"
#include "engine/core/Timer.h"
#include "engine/core/app/Application.h"
#include "engine/net/NetworkService.h"
#include "game/app/Application.h"
#include "game/strategy/client/ChatLog.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/ui/controls/ChatOverlay.h"
#include "game/ui/diplomacy/ChatWindow.h"
#include "game/ui/diplomacy/CommScreen.h"
#include "game/ui/screens/StarMapScreen.h"
#include "game/ui/starmap/PoliticalMapPanel.h"
#include "game/ui/starmap/StarMapView.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

namespace chatnetwork {

namespace fs = std::filesystem;
using appprocess::StartApplication;
using appprocess::TickUntil;

constexpr const char* kEnvironment = "QV_APP_CHAT_JOIN";
constexpr const char* kPassword = "chat";
constexpr double kStepSeconds = 30.0;

std::string Text(const char* label)
{
    std::string text;
    StringTable::Find(text, label);
    return text;
}

StrategyClient* GameOf(Application& application)
{
    return dynamic_cast<StrategyClient*>(application.GetStrategyApp()->GetClient());
}

// Every line the log hands its views, kept for the test to look through.
class LineRecorder : public IChatLogView {
public:
    void AddLine(const ChatLine& line) override { m_Lines.push_back(line); }
    const ChatLine* Find(const std::string& part) const
    {
        for (const ChatLine& line : m_Lines)
            if (line.m_Text.find(part) != std::string::npos)
                return &line;
        return nullptr;
    }
    std::vector<ChatLine> m_Lines;
};

void Say(Application& application, int32_t channel, const std::string& text)
{
    // In a strategy game the chat entry is the communication screen's chat page's.
    ChatEntryPanel& entry = *application.GetChatEntry();
    entry.SelectChannel(channel);
    entry.GetInput().SetTextAndValue(text, true);
    entry.SendTypedText();
}

std::string OtherName(StrategyClient& client)
{
    for (int32_t i = 0; i < client.GetPlayerCount(); ++i)
        if (const StrategyPlayer* player = client.GetPlayerAt(i);
            player && player != client.GetLocalPlayer() && !player->IsNPC())
            return player->m_Name;
    return std::string();
}

// The joining machine: the tell's addressee. It says one line and, once
// the host is done, writes every line its log took.
int RunJoining(int controlFd, const fs::path& dir, const fs::path& resultPath)
{
    alarm(200);
    uint16_t port = 0;
    if (!qvtest::ReadWithin(controlFd, &port, sizeof(port), 60.0) || port == 0)
        return 10;
    fs::create_directories(dir);
    fs::current_path(dir);
    appprocess::WriteSettings();
    int result = 0;
    {
        Application application;
        if (!StartApplication(application))
            return 11;
        if (!qvtest::RunIntroToItsEnd(application))
            result = 12;
        GameAddress address;
        address.m_Host = "127.0.0.1";
        address.m_Port = port;
        if (result == 0 && !application.JoinByAddress(address, kPassword, nullptr, true))
            result = 13;
        StrategyClient* client = nullptr;
        if (result == 0 && !TickUntil(
                               application,
                               [&] {
                                   client = GameOf(application);
                                   return StarMapScreen::GetCurrent() && client &&
                                          !client->AreOrdersClosed() && application.GetChatLog();
                               },
                               60.0))
            result = 14;
        LineRecorder lines;
        if (result == 0) {
            lines.SetChatLog(application.GetChatLog());
            Say(application, CHAT_CHANNEL_BROADCAST, "bob ready");
        }
        // The host talks now; this machine keeps what reaches it.
        TickUntil(
            application, [&] { return qvtest::Readable(controlFd); }, 120.0);
        if (FILE* file = fopen(resultPath.c_str(), "w")) {
            for (const ChatLine& line : lines.m_Lines)
                fprintf(file, "%s\n", line.m_Text.c_str());
            fprintf(file, "client %d log %d\n", GameOf(application) ? 1 : 0,
                    application.GetChatLog() ? 1 : 0);
            fclose(file);
        } else if (result == 0) {
            result = 30;
        }
        lines.SetChatLog(nullptr);
        application.Shutdown();
    }
    return result;
}

// The brightest pixel of the rectangle.
uint32_t Brightest(const qvtest::BackBufferPixels& pixels, const Rect& rect)
{
    uint32_t best = 0;
    int bestSum = -1;
    for (int y = std::max(rect.y, 0); y < std::min(rect.y + rect.height, pixels.m_Height); ++y)
        for (int x = std::max(rect.x, 0); x < std::min(rect.x + rect.width, pixels.m_Width); ++x) {
            const uint32_t rgb = pixels.Rgb(x, y);
            const int sum = int((rgb >> 16) & 0xFF) + int((rgb >> 8) & 0xFF) + int(rgb & 0xFF);
            if (sum > bestSum) {
                bestSum = sum;
                best = rgb;
            }
        }
    return best;
}

// Whole frames, drawn: the ticks alone draw nothing.
void DrawFrames(Application& application)
{
    for (int i = 0; i < 3; ++i)
        application.RunFrame();
}

int Red(uint32_t rgb)
{
    return int((rgb >> 16) & 0xFF);
}
int Green(uint32_t rgb)
{
    return int((rgb >> 8) & 0xFF);
}
int Blue(uint32_t rgb)
{
    return int(rgb & 0xFF);
}

// The host's half: every check of the chat on this machine.
void TalkAsHost(Application& application, StrategyClient& client)
{
    ASSERT_NE(application.GetChatLog(), nullptr);
    ASSERT_NE(application.GetChatEntry(), nullptr);
    ASSERT_NE(GetCommScreen(), nullptr);
    EXPECT_EQ(application.GetChatEntry(), &GetCommScreen()->GetChatPage().GetEntry());
    LineRecorder lines;
    lines.SetChatLog(application.GetChatLog());
    // The joining player's line may have come before the recorder.
    const std::deque<ChatLine>& recent = application.GetChatLog()->GetRecentLines();
    lines.m_Lines.assign(recent.begin(), recent.end());
    const std::string bob = OtherName(client);
    const std::string ann = client.GetLocalPlayer()->m_Name;
    ASSERT_FALSE(bob.empty());
    const std::string tellLabel = Text("CHATCHANNEL_TELL");

    // 1. The host's own line lights nothing.
    TickUntil(
        application, [] { return false; }, 1.5);
    application.ClearNewChatPending();
    Say(application, CHAT_CHANNEL_BROADCAST, "hello all");
    EXPECT_TRUE(TickUntil(
        application, [&] { return lines.Find("hello all") != nullptr; }, kStepSeconds));
    TickUntil(
        application, [] { return false; }, 1.5);
    EXPECT_FALSE(application.IsNewChatPending()) << "the local player's own line";

    // 2. A line that arrives while the chat window is open lights nothing
    // either (a notice of the game: another speaker than the player).
    application.SetChatWindowOpen(true);
    EXPECT_TRUE(application.IsChatWindowOpen());
    EXPECT_EQ(GetCommScreen()->GetCurrentPage(), CommScreen::PAGE_CHAT)
        << "the chat page is the game's chat window";
    application.AddChatLine("a notice");
    ASSERT_NE(lines.Find("a notice"), nullptr);
    TickUntil(
        application, [] { return false; }, 1.5);
    EXPECT_FALSE(application.IsNewChatPending()) << "the chat window was open";
    application.SetChatWindowOpen(false);
    EXPECT_FALSE(application.IsChatWindowOpen());

    // The joining player's broadcast reached this machine.
    EXPECT_TRUE(TickUntil(
        application, [&] { return lines.Find(bob + ": ") != nullptr; }, kStepSeconds))
        << "the joining player's line never reached the host";

    // 3. The tell as its sender reads it; 4. an alliance line.
    Say(application, CHAT_CHANNEL_BROADCAST, "  /TELL  " + bob + "   hi Bob");
    EXPECT_TRUE(TickUntil(
        application, [&] { return lines.Find("hi Bob") != nullptr; }, kStepSeconds));
    if (const ChatLine* tell = lines.Find("hi Bob")) {
        EXPECT_EQ(tell->m_Text, ann + ": [" + tellLabel + " " + bob + "] hi Bob");
    }
    Say(application, CHAT_CHANNEL_ALLIANCE, "allies only");
    EXPECT_TRUE(TickUntil(
        application, [&] { return lines.Find("allies only") != nullptr; }, kStepSeconds));

    // 5. The overlay: grey broadcast rows, a green alliance row at the bottom.
    StarMapScreen* screen = StarMapScreen::GetCurrent();
    ASSERT_NE(screen, nullptr);
    ChatOverlay* overlay = screen->GetChatOverlay();
    ASSERT_NE(overlay, nullptr);
    screen->GetStarMapView()->SetHidden(true);
    screen->GetPoliticalMapView()->SetHidden(true);
    const double frequency = GetTimerFrequencyDouble();
    const uint64_t newest = application.GetChatLog()->GetRecentLines().back().m_Time;
    overlay->SetTickSource([&] { return newest + static_cast<uint64_t>(4.0 * frequency); });
    DrawFrames(application);
    EXPECT_GE(overlay->GetDrawnCount(), 1) << "the newest line is 4 seconds old";
    DrawDevice* device = application.GetDrawDevice();
    ASSERT_NE(device, nullptr);
    const Rect& area = overlay->GetRect();
    const int32_t lh = overlay->GetLineHeight();
    const Rect bottomRow{area.x, area.y + area.height - lh, area.width, lh};
    qvtest::BackBufferPixels pixels = qvtest::ReadBackBuffer(device);
    ASSERT_FALSE(pixels.IsEmpty());
    const uint32_t green = Brightest(pixels, bottomRow);
    EXPECT_GT(Green(green), 150) << std::hex << green;
    EXPECT_LT(Red(green), Green(green) * 2 / 3) << std::hex << green << " is an opaque green";
    EXPECT_LT(Blue(green), Green(green) * 2 / 3) << std::hex << green;

    // The clock at the first line: it and every later line are young; its
    // row (the top one of four) is grey.
    const uint64_t first = lines.Find("hello all") ? lines.Find("hello all")->m_Time : newest;
    overlay->SetTickSource([&] { return first; });
    DrawFrames(application);
    EXPECT_EQ(overlay->GetDrawnCount(), 4);
    pixels = qvtest::ReadBackBuffer(device);
    if (const char* shots = std::getenv("QV_TEST_SHOTS"))
        device->SaveBackBufferToTGA(0, (std::string(shots) + "/chatoverlay.tga").c_str(), false);
    const uint32_t grey = Brightest(pixels, Rect{area.x, area.y + area.height - 4 * lh, area.width, lh});
    EXPECT_GT(Red(grey), 150) << std::hex << grey;
    EXPECT_LE(std::abs(Red(grey) - Green(grey)), 12) << std::hex << grey;
    EXPECT_LE(std::abs(Green(grey) - Blue(grey)), 12) << std::hex << grey;

    overlay->SetTickSource([&] { return newest + static_cast<uint64_t>(16.0 * frequency); });
    DrawFrames(application);
    EXPECT_EQ(overlay->GetDrawnCount(), 0) << "a 16-second-old line ends the drawing";
    pixels = qvtest::ReadBackBuffer(device);
    EXPECT_LT(Green(Brightest(pixels, bottomRow)), 40) << "nothing drawn";
    overlay->SetTickSource(nullptr);
    screen->GetStarMapView()->SetHidden(false);

    // 6. A line of another speaker with the window closed lights the button.
    application.ClearNewChatPending();
    application.AddChatLine("another notice");
    EXPECT_TRUE(TickUntil(
        application, [&] { return application.IsNewChatPending(); }, 3.0));

    // 7. A tell to nobody sends nothing and says why.
    const size_t before = lines.m_Lines.size();
    Say(application, CHAT_CHANNEL_BROADCAST, "/tell Nobody hi");
    ASSERT_EQ(lines.m_Lines.size(), before + 1);
    EXPECT_EQ(lines.m_Lines.back().m_Sender, 0);
    EXPECT_NE(lines.m_Lines.back().m_Text.find("/tell Nobody hi"), std::string::npos);
    TickUntil(
        application, [] { return false; }, 1.0);
    EXPECT_EQ(lines.m_Lines.size(), before + 1) << "nothing came back from the host";

    // 8. The chat page's rows took the game's lines, the other speaker's with
    // its avatar; a long line wraps to the page's width.
    application.SetChatWindowOpen(true);
    DrawFrames(application);
    ChatLineList& rows = GetCommScreen()->GetChatPage().GetLog().GetList();
    EXPECT_GE(rows.GetItemCount(), 5) << "the page's log took the game's lines";
    bool bobsFace = false;
    for (int32_t i = 0; i < rows.GetItemCount(); ++i)
        if (rows.GetRow(i)->GetLine().m_Text.rfind(bob + ": ", 0) == 0)
            bobsFace = rows.GetRow(i)->HasAvatar();
    EXPECT_TRUE(bobsFace) << "the joining player's line shows its avatar";
    application.AddChatLine((std::string(40, 'x') +
                             " and then a good many more words to wrap past the width of the "
                             "communication window's chat page, which is not so very wide")
                                .c_str());
    DrawFrames(application);
    const ChatLineRow& wrapped = *rows.GetRow(rows.GetItemCount() - 1);
    EXPECT_GT(wrapped.GetRect().height, overlay->GetLineHeight()) << "one long line, several text lines";
    application.SetChatWindowOpen(false);
    lines.SetChatLog(nullptr);
}

// The joining machine's log, read from its file: the host's broadcast (no
// prefix) and its tell with the addressee's prefix; no alliance line, the
// two players are not allied.
void CheckWhatTheJoiningMachineRead(const std::string& hostName, const fs::path& resultPath)
{
    std::vector<std::string> read;
    if (FILE* file = fopen(resultPath.c_str(), "r")) {
        char buffer[2048];
        while (fgets(buffer, sizeof(buffer), file)) {
            std::string line = buffer;
            if (!line.empty() && line.back() == '\n')
                line.pop_back();
            read.push_back(line);
        }
        fclose(file);
    }
    const std::string ann = hostName + ": ";
    const std::string tell = ann + "[" + Text("CHATCHANNEL_TELL") + "] ";
    const std::string alliance = ann + "[" + Text("CHATCHANNEL_ALLIANCE") + "] ";
    int broadcasts = 0, tells = 0, allianceLines = 0;
    for (const std::string& line : read) {
        if (line.rfind(tell, 0) == 0)
            ++tells;
        else if (line.rfind(alliance, 0) == 0)
            ++allianceLines;
        else if (line.rfind(ann, 0) == 0 && line.size() > ann.size() && line[ann.size()] != '[')
            ++broadcasts;
    }
    std::string all;
    for (const std::string& line : read)
        all += line + "\n";
    EXPECT_EQ(broadcasts, 1) << "the host's broadcast on the joining machine:\n" << all;
    EXPECT_EQ(tells, 1) << "the host's tell as its addressee reads it:\n" << all;
    EXPECT_EQ(allianceLines, 0) << "an alliance line reached a player outside the alliance:\n" << all;
}

TEST(ChatNetworkTest, JoiningProcessOfTheChatGame)
{
    const char* role = getenv(kEnvironment);
    if (!role)
        GTEST_SKIP() << "runs only as the joining process of the chat game";
    int controlFd = -1;
    char dir[4096] = {};
    char result[4096] = {};
    if (sscanf(role, "%d %4095s %4095s", &controlFd, dir, result) != 3)
        _exit(9);
    const int code = RunJoining(controlFd, dir, result);
    fflush(nullptr);
    _exit(code);
}

TEST(ChatNetworkTest, TheSendersTellBroadcastAndAllianceLinesShowInTheirColours)
{
    qvtest::ScopedTempDir dir;
    int controlFd = -1;
    const pid_t pid = appprocess::StartJoiningTest(
        kEnvironment, (dir.Path() / "joining").string() + " " + (dir.Path() / "joining.txt").string(),
        "ChatNetworkTest.JoiningProcessOfTheChatGame", controlFd);
    ASSERT_GE(pid, 0);
    void (*previousSigpipe)(int) = signal(SIGPIPE, SIG_IGN);
    const fs::path hostDir = dir.Path() / "hosting";
    fs::create_directories(hostDir);
    fs::current_path(hostDir);
    appprocess::WriteSettings("HostPort=-1\n");
    int status = -1;
    std::string hostName;
    {
        Application application;
        if (StartApplication(application)) {
            EXPECT_TRUE(qvtest::RunIntroToItsEnd(application));
            GameSetupParams setup = netgame::HeadlessGameSetup(2, 40);
            setup.m_bFlag = true;
            setup.m_Text = kPassword;
            EXPECT_TRUE(application.HostStrategyGame(SyncServer::MODE_NETWORK, true, setup));
            StrategyNetworkServer* server = application.GetStrategyServer();
            const bool hosted =
                server && TickUntil(
                              application, [&] { return appprocess::Joined(*server, 1); }, kStepSeconds);
            EXPECT_TRUE(hosted);
            const uint16_t port = Network::GetService().GetHostPort();
            EXPECT_EQ(write(controlFd, &port, sizeof(port)), static_cast<ssize_t>(sizeof(port)));
            const bool joined =
                hosted && TickUntil(
                              application, [&] { return appprocess::Joined(*server, 2); }, kStepSeconds);
            EXPECT_TRUE(joined) << "the joining process did not reach the lobby";
            if (joined &&
                TickUntil(
                    application, [&] { return application.IsStrategyServerReadyToLaunch(); }, kStepSeconds)) {
                application.LaunchStrategyGame();
                StrategyClient* client = nullptr;
                EXPECT_TRUE(TickUntil(
                    application,
                    [&] {
                        client = GameOf(application);
                        return StarMapScreen::GetCurrent() && client && !client->AreOrdersClosed();
                    },
                    kStepSeconds));
                // The joining player reaches its screen too before the first line.
                TickUntil(
                    application, [] { return false; }, 2.0);
                if (client) {
                    hostName = client->GetLocalPlayer()->m_Name;
                    TalkAsHost(application, *client);
                }
            }
            const char done = 'd';
            EXPECT_EQ(write(controlFd, &done, 1), 1);
            const fs::path resultPath = dir.Path() / "joining.txt";
            EXPECT_TRUE(TickUntil(
                application, [&] { return fs::exists(resultPath); }, 60.0));
            TickUntil(
                application, [&] { return waitpid(pid, &status, WNOHANG) == pid; }, 30.0);
            if (!hostName.empty())
                CheckWhatTheJoiningMachineRead(hostName, resultPath);
        } else {
            ADD_FAILURE() << "the host's application did not start";
        }
        application.Shutdown();
    }
    status = appprocess::EndJoiningProcess(pid, controlFd, status);
    signal(SIGPIPE, previousSigpipe);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the joining process's step that failed";
}

} // namespace chatnetwork
