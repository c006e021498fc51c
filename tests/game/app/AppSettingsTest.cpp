// The application's settings from qvne.ini and qvne.cfg, the command-line
// join, the version texts, the message-of-the-day address, the level-of-detail
// rows and the network error texts.
#include "game/app/AppSettings.h"
#include "engine/core/CommonLabels.h"
#include "engine/core/FileSystem.h"
#include "engine/core/GlobalConsts.h"
#include "engine/core/Log.h"
#include "engine/core/StringTable.h"
#include "engine/fx/CameraTunables.h"
#include "engine/net/NetResult.h"
#include "game/app/AppServices.h"
#include "game/app/AppVersion.h"
#include "game/app/Application.h"
#include "game/app/Motd.h"

#include <gtest/gtest.h>

#include "TestSupport.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

TEST(AppSettingsTest, LocaleSettingsAndConfigKeys)
{
    qvtest::ScopedTempDir dir;
    {
        // With no application made, this shows the built-in values; the checks on qvne.cfg further
        // down rely on both flags starting out true.
        AppSettings defaults;
        EXPECT_EQ(defaults.m_Language, "English");
        EXPECT_EQ(defaults.m_MotdHost, "");
        EXPECT_TRUE(defaults.m_bMusic);
        EXPECT_TRUE(defaults.m_bSpeech);
    }
    // The file has to exist before the application is constructed, because its values are checked
    // straight afterwards with no start call in between.
    qvtest::WriteFile("qvne.ini", "[Locale]\nLanguage=DE\nMOTDURL=news.example/quorvane\n");
    Application application;
    AppSettings& settings = application.GetSettings();
    // The global accessor returns the application's own object, not a copy, so later edits through
    // settings also reach BuildMotdUrl.
    EXPECT_EQ(GetAppSettings(), &settings);
    EXPECT_EQ(settings.m_Language, "DE");
    EXPECT_EQ(settings.m_MotdHost, "news.example/quorvane");

    // qvne.cfg's keys as the engine hands them over (the file itself: MessageBoxQueueStartupTest).
    for (const auto& [key, value] :
         std::vector<std::pair<std::string, std::string>>{{"MUSIC", "false"},
                                                          {"combatlobbybg_reg", "10 20"},
                                                          {"combatloadingbg_reg", "1 2 3 4"},
                                                          {"Speech", "0"},
                                                          {"DemoCombat", "demo1"},
                                                          {"savedencounter", "enc.sav"},
                                                          {"combatlobbybg_tex", "lobby.dds"},
                                                          {"unknownkey", "5"}})
        application.OnConfigValue(key.c_str(), value.c_str());
    // "false" and "0" both switch a flag off. Since both flags default to true, a key that was
    // ignored would fail here.
    EXPECT_FALSE(settings.m_bMusic);
    EXPECT_FALSE(settings.m_bSpeech);
    // A region with too few numbers is filled from the front and the rest are zero: "10 20" gives
    // 10, 20, 0, 0.
    EXPECT_EQ(std::vector<int32_t>(settings.m_CombatLobbyBackgroundRegion,
                                   settings.m_CombatLobbyBackgroundRegion + 4),
              (std::vector<int32_t>{10, 20, 0, 0}));
    EXPECT_EQ(std::vector<int32_t>(settings.m_CombatLoadingBackgroundRegion,
                                   settings.m_CombatLoadingBackgroundRegion + 4),
              (std::vector<int32_t>{1, 2, 3, 4}));
    EXPECT_EQ(settings.m_DemoCombat, "demo1");
    EXPECT_EQ(settings.m_SavedEncounter, "enc.sav");
    EXPECT_EQ(settings.m_CombatLobbyBackgroundTexture, "lobby.dds");
    // Neither key nor value depends on case: "music" with "TRUE" sets the flag that "MUSIC" with
    // "false" cleared above.
    settings.ReadSettings("music", "TRUE");
    EXPECT_TRUE(settings.m_bMusic);
    settings.ReadSettings("language", "French");
    EXPECT_EQ(application.GetLanguage(), "French");

    // The message of the day's address: the language given, else the setting.
    settings.m_Language = "DE";
    // The host setting may carry a path and needs no scheme or closing slash. The language goes
    // into the file name as it stands, so DE gives motd_DE.txt.
    EXPECT_EQ(BuildMotdUrl(), "http://news.example/quorvane/motd_DE.txt");
    EXPECT_EQ(BuildMotdUrl(""), "http://news.example/quorvane/motd_DE.txt");
    EXPECT_EQ(BuildMotdUrl("English"), "http://news.example/quorvane/motd_English.txt");
    // Without a host the result is empty, not an address with a hole in it, so a caller can test
    // for an empty text.
    settings.m_MotdHost.clear();
    EXPECT_EQ(BuildMotdUrl(), "");
}

TEST(AppSettingsTest, NoApplicationNoSettings)
{
    qvtest::ScopedTempDir dir;
    {
        // Making and destroying an application first means the null below has to come from its
        // destruction, not from a pointer that was never set.
        Application application;
    }
    EXPECT_EQ(GetAppSettings(), nullptr);
    EXPECT_EQ(BuildMotdUrl("DE"), "");
}

// The version is process-wide state behind free functions, so the test ends by restoring it; a
// later test in the same process may expect 1.4.1.
TEST(AppSettingsTest, VersionTexts)
{
    qvtest::ScopedTempDir dir;
    Application application;
    EXPECT_EQ(GetVersionWord(), 0x01410008u);
    EXPECT_EQ(GetLongVersionText(), "ver.1.4.1");
    EXPECT_EQ(GetShortVersionText(), "vxh-1.4.1");
    // A text outside the word's ranges changes nothing.
    EXPECT_FALSE(BuildVersion("16.0.0"));
    EXPECT_FALSE(BuildVersion("1.4"));
    // Neither refusal, one for a part that is too large and one for a missing part, may leave the
    // word half changed.
    EXPECT_EQ(GetVersionWord(), 0x01410008u);
    ASSERT_TRUE(BuildVersion("2.0.17"));
    EXPECT_EQ(GetLongVersionText(), "ver.2.0.17");
    EXPECT_EQ(GetShortVersionText(), "vxh-2.0.17");
    ParseVersion();
    EXPECT_EQ(GetShortVersionText(), "vxh-1.4.1");
}

// One command line and the join expected from it. Host, port and password are compared only when
// m_bJoin is true, so their values in the refused rows are mere fillers.
struct JoinCase {
    std::vector<std::string> m_Arguments;
    bool m_bJoin;
    std::string m_Host;
    // -1 stands for an address given without a port.
    int m_Port;
    std::string m_Password;
};

// Without a started application no message box can show; the join itself is
// recorded or not all the same (the boxes are in MessageBoxQueueTest).
TEST(AppSettingsTest, CommandLineJoin)
{
    qvtest::ScopedTempDir dir;
    // The variable supplies the password when the command line has none, so a value inherited from
    // the shell would break the rows that expect an empty one.
    unsetenv("QUORVANE_JOIN_PASSWORD");
    const std::vector<JoinCase> cases = {
        {{"quorvane", "/join", "192.168.0.5"}, true, "192.168.0.5", -1, ""},
        {{"quorvane", "/join", "192.168.0.5:3369", "pw"}, true, "192.168.0.5", 3369, "pw"},
        {{"quorvane", "/JOIN", "10.0.0.1:80"}, true, "10.0.0.1", 80, ""},
        {{"quorvane", "/join", "myhost:3369"}, false, "", 0, ""},
        {{"quorvane", "/join", "1.2.3.4:3369x"}, false, "", 0, ""},
        {{"quorvane", "/join"}, false, "", 0, ""},
        {{"quorvane", "config.cfg"}, false, "", 0, ""},
        // A later join replaces the first.
        {{"quorvane", "/join", "1.1.1.1", "/join", "2.2.2.2:5"}, true, "2.2.2.2", 5, ""},
        // A bad later join stops the walk and keeps the first.
        {{"quorvane", "/join", "1.1.1.1:7", "/join", "x"}, true, "1.1.1.1", 7, "/join"},
    };
    for (const JoinCase& c : cases) {
        SCOPED_TRACE(c.m_Arguments.back());
        // Each row needs a fresh application, because one that has recorded a join refuses every
        // later walk.
        Application application;
        EXPECT_EQ(application.ParseCommandLine(c.m_Arguments), c.m_bJoin);
        EXPECT_EQ(application.IsJoinRequested(), c.m_bJoin);
        if (!c.m_bJoin)
            continue;
        EXPECT_EQ(application.GetJoinAddress().m_Host, c.m_Host);
        EXPECT_EQ(application.GetJoinAddress().m_Port, c.m_Port);
        EXPECT_EQ(application.GetJoinPassword(), c.m_Password);
        // A recorded join ends any later walk at once.
        EXPECT_FALSE(application.ParseCommandLine({"quorvane", "/join", "3.3.3.3"}));
        EXPECT_EQ(application.GetJoinAddress().m_Host, c.m_Host);
    }
}

TEST(AppSettingsTest, JoinPasswordFromTheEnvironmentIsNeverLogged)
{
    qvtest::ScopedTempDir dir;
    setenv("QUORVANE_JOIN_PASSWORD", "s3cret-env", 1);
    std::string log;
    // The console level outlives this test, so the old one is kept and put back after the capture.
    unsigned verbosity = GetConsoleVerbosity();
    SetConsoleVerbosity(4);
    {
        // Both standard output and standard error are captured, so the password cannot slip past
        // the check on the other stream.
        qvtest::CaptureFd out(1);
        qvtest::CaptureFd err(2);
        {
            Application fromEnvironment;
            EXPECT_TRUE(fromEnvironment.ParseCommandLine({"quorvane", "/join", "127.0.0.1:3369"}));
            EXPECT_EQ(fromEnvironment.GetJoinPassword(), "s3cret-env");
        }
        Application fromArgument;
        // The variable is still set here, so this also shows that a password on the command line
        // wins over the environment.
        EXPECT_TRUE(fromArgument.ParseCommandLine({"quorvane", "/join", "127.0.0.1", "s3cret-arg"}));
        EXPECT_EQ(fromArgument.GetJoinPassword(), "s3cret-arg");
        // The text is copied out while the captures still exist; they end with this scope.
        log = out.Text() + err.Text();
    }
    SetConsoleVerbosity(verbosity);
    unsetenv("QUORVANE_JOIN_PASSWORD");
    // This proves that the join's logging was captured at all; with an empty log the next check
    // would pass for nothing.
    EXPECT_NE(log.find("Direct join requested"), std::string::npos) << log;
    // Both passwords begin with the same text, so one search covers the two ways of giving them.
    EXPECT_EQ(log.find("s3cret"), std::string::npos) << log;
}

TEST(AppSettingsTest, ShippedLodDistancesAndNetworkErrorTexts)
{
    FileSystem::Shutdown();
    // The data folder must be mounted before the constants and the string table are loaded.
    FileSystem::Initialise({qvtest::DataDir().string()});
    GlobalConsts::LoadAll();
    ASSERT_TRUE(StringTable::Load("Locale/English/Strings.csv"));
    std::vector<float> lod;
    // Rows 1 to 3 have distances of their own, while 0, -1 and 7 all get the same default row. The
    // vector is reused across the calls, so each call must replace its contents, not append to
    // them.
    EXPECT_EQ(GetLodDistances(lod, 7), (std::vector<float>{600.0f, 1500.0f, 3500.0f, 8000.0f}));
    EXPECT_EQ(GetLodDistances(lod, 0), (std::vector<float>{600.0f, 1500.0f, 3500.0f, 8000.0f}));
    EXPECT_EQ(GetLodDistances(lod, -1), (std::vector<float>{600.0f, 1500.0f, 3500.0f, 8000.0f}));
    EXPECT_EQ(GetLodDistances(lod, 1), (std::vector<float>{500.0f, 1200.0f, 3000.0f, 7000.0f}));
    EXPECT_EQ(GetLodDistances(lod, 2), (std::vector<float>{800.0f, 2000.0f, 4500.0f, 10000.0f}));
    EXPECT_EQ(GetLodDistances(lod, 3), (std::vector<float>{1200.0f, 3000.0f, 6500.0f, 14000.0f}));
    EXPECT_FLOAT_EQ(g_CameraPathScale, 100.0f);
    // The limit is held in radians: 85 degrees comes to about 1.48.
    EXPECT_FLOAT_EQ(g_CameraMaxPitch, 85.0f * 3.14159265f / 180.0f);
    EXPECT_FLOAT_EQ(g_CameraAutoOrbitRotationSpeed, 60.0f);
    EXPECT_STREQ(g_strCommonEarth, "Earth");
    EXPECT_STREQ(g_strCommonCancel, "Cancel");
    // Colour parts are held as fractions of 255, so 200 becomes about 0.78.
    EXPECT_FLOAT_EQ(g_ChatMsgColorSystem[1], 200.0f / 255.0f);

    std::string text;
    // The expected texts come from the same string table, so rewording a message does not break
    // the test.
    ASSERT_TRUE(StringTable::Find(text, "NETERROR_GAMEFULL"));
    EXPECT_EQ(GetNetworkErrorText(NETERR_GAMEFULL), text);
    ASSERT_TRUE(StringTable::Find(text, "NETERROR_REJECTED"));
    EXPECT_EQ(GetNetworkErrorText(kNetStatusNoConnection), text);
    ASSERT_TRUE(StringTable::Find(text, "NETERROR_HOSTSHUTDOWN"));
    EXPECT_EQ(GetNetworkErrorText(kNetStatusRemoteClosed), text);
    ASSERT_TRUE(StringTable::Find(text, "NETERROR_GENERIC"));
    EXPECT_EQ(GetNetworkErrorText(1), text);
    EXPECT_EQ(GetNetworkErrorText(NETERR_GENERIC), text);
    // Success and a close from this side give an empty text, never null, so callers can print or
    // compare the result directly.
    EXPECT_STREQ(GetNetworkErrorText(NET_OK), "");
    EXPECT_STREQ(GetNetworkErrorText(kNetStatusLocalClosed), "");
    FileSystem::Shutdown();
}

} // namespace
