// Switching player profiles in the running game: the game's Application
// converts and switches at start-up, and every switch rebinds the commands of
// its command registry from the profile's key bindings.
#include "engine/core/FileSystem.h"
#include "engine/core/IniSettings.h"
#include "engine/core/app/Application.h"
#include "engine/ui/CommandRegistry.h"
#include "engine/ui/KeyMap.h"
#include "game/app/Application.h"
#include "game/app/PlayerProfiles.h"

#include <gtest/gtest.h>

#include "LoggedCall.h"
#include "TestSupport.h"

#include <filesystem>
#include <string>

namespace {

// The first test only constructs an Application and switches between two ready profiles; the
// second runs a whole start-up over profiles in the old format. SwitchProfile is not handed the
// application, yet the registry of the running one must change with each switch. Bindings flow
// both ways: the profile's lines set the commands, and the commands the profile does not name are
// written back to it. The tests therefore compare both the registry and the file.
const char* const kSwitchAlice = "Profiles/Profile_Alice.ini";
const char* const kBob = "Profiles/Profile_Bob.ini";
constexpr int32_t kEndTurn = 51;
constexpr int32_t kOptions = 0;
constexpr uint32_t kCtrl = 192;

std::string ProfileLine(const char* path, const char* key)
{
    std::string value;
    ReadIniString(path, "KeyBindings", key, value, "<none>");
    return value;
}

TEST(ProfileSwitchAppTest, SwitchingProfilesRebindsTheRunningApplicationsCommands)
{
    qvtest::ScopedTempDir dir;
    std::filesystem::create_directory("Profiles");
    qvtest::WriteFile(kSwitchAlice,
                      "[Identity]\nProfileName=Alice\nProfileID=17\n[KeyBindings]\nUIC_END_TURN=F2\n"
                      "UIC_OPTIONS=NULL\n");
    qvtest::WriteFile(kBob, "[Identity]\nProfileName=Bob\nProfileID=18\n");
    // Constructing the application is enough for its command registry to exist and take bindings;
    // Startup is not called here.
    Application application;
    CommandRegistry* registry = application.GetCommandRegistry();
    ASSERT_NE(registry, nullptr);

    ASSERT_TRUE(SwitchProfile(kSwitchAlice));
    ASSERT_NE(registry->Find(kEndTurn), nullptr);
    EXPECT_EQ(registry->Find(kEndTurn)->m_Key, KeyFromName("F2", nullptr));
    EXPECT_EQ(registry->Find(kEndTurn)->m_Modifiers, 0u);
    // "NULL" in the profile unbinds the command, which the registry shows as key 0.
    EXPECT_EQ(registry->Find(kOptions)->m_Key, 0);
    // The profile now names every command.
    EXPECT_EQ(ProfileLine(kSwitchAlice, "UIC_END_TURN"), "F2");
    EXPECT_EQ(ProfileLine(kSwitchAlice, "UIC_OPTIONS"), "NULL");
    EXPECT_EQ(ProfileLine(kSwitchAlice, "UIC_TAC_TOGGLE_FLEET_HOLD_FIRE"), "DELETE+CTRL");

    // Bob's file has no key bindings, so the defaults must come back: T with CTRL, not the F2 that
    // Alice's profile had just set.
    ASSERT_TRUE(SwitchProfile(kBob));
    EXPECT_EQ(registry->Find(kEndTurn)->m_Key, KeyFromName("T", nullptr));
    EXPECT_EQ(registry->Find(kEndTurn)->m_Modifiers, kCtrl);
    EXPECT_EQ(registry->Find(kOptions)->m_Key, KeyFromName("O", nullptr));
    EXPECT_EQ(ProfileLine(kBob, "UIC_END_TURN"), "T+CTRL");

    // A switch that fails leaves the bindings as they are.
    EXPECT_FALSE(SwitchProfile("Profiles/Profile_Nobody.ini"));
    EXPECT_EQ(registry->Find(kEndTurn)->m_Key, KeyFromName("T", nullptr));
}

TEST(ProfileSwitchAppTest, StartUpConvertsOldProfilesAndSwitchesToTheCurrentOne)
{
    qvtest::ScopedTempDir dir;
    // The file system is shared by the whole process, so it is shut down before and after this
    // test to keep mounts from passing between tests.
    FileSystem::Shutdown();
    std::filesystem::create_directory("Profiles");
    // The old profile holds no bindings, so the F3+SHIFT given here is what the converted profile
    // must end up with.
    qvtest::WriteFile("qvne.ini", "[Modules]\nMount0=.\nMount1=" + qvtest::DataDir().string() +
                                      "\n[KeyBindings]\nUIC_END_TURN=F3+SHIFT\n");
    qvtest::WriteFile("Profiles/Alice.profile", "id \"41\"\nname \"Alice\"\n");
    qvtest::WriteFile("Profiles/lastprofile.dat", "lastprofile \"Profiles/Alice.profile\"\n");
    {
        Application application;
        StartupInfo info;
        info.m_ShowCommand = 0;
        bool started = false;
        // Startup runs inside the log capture because the checks below read its messages to count
        // the switches.
        const std::string logged = qvtest::Logged([&] { started = application.Startup(info); });
        ASSERT_TRUE(started);
        // The converted profile is switched to once the command names can be
        // localised: once, and without a missing text.
        EXPECT_EQ(logged.find("No localized string"), std::string::npos) << logged;
        const size_t switched = logged.find("Switching player profile to Profiles/Profile_Alice.ini");
        EXPECT_NE(switched, std::string::npos) << logged;
        // Searching again from just behind the first hit proves that there was only one switch.
        EXPECT_EQ(logged.find("Switching player profile", switched + 1), std::string::npos) << logged;
        EXPECT_TRUE(std::filesystem::is_directory("Profiles"));
        EXPECT_FALSE(std::filesystem::exists("Profiles/Alice.profile"));
        EXPECT_FALSE(std::filesystem::exists("Profiles/lastprofile.dat"));
        // The current profile must be the converted file, since the old one is gone by now.
        EXPECT_EQ(GetCurrentProfile(), kSwitchAlice);
        EXPECT_EQ(ReadProfileID(kSwitchAlice), 41u);
        // No ASSERT from here on: the application must shut down.
        const Command* endTurn = application.GetCommandRegistry()->Find(kEndTurn);
        EXPECT_NE(endTurn, nullptr);
        // A failed EXPECT does not leave the test, so the pointer is checked again before it is
        // used.
        if (endTurn) {
            EXPECT_EQ(endTurn->m_Key, KeyFromName("F3", nullptr));
            EXPECT_EQ(endTurn->m_Modifiers, 3u);
        }
        EXPECT_EQ(ProfileLine(kSwitchAlice, "UIC_END_TURN"), "F3+SHIFT");
        application.Shutdown();
    }
    FileSystem::Shutdown();
}

} // namespace
