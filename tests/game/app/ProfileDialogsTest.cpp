// The profile manager's dialogs over the application's real profile files in
// a fresh folder: deleting keeps the last profile and switches away from a
// deleted current one, switching names the profile current, and creating
// writes the key bindings and refuses an existing profile and a name that
// cannot be a file name, a mandatory prompt staying open until a profile is
// made.
#include "game/ui/setup/ProfileDialogs.h"
#include "LoggedCall.h"
#include "TestSupport.h"
#include "engine/core/FileSystem.h"
#include "engine/core/IniSettings.h"
#include "engine/core/StringTable.h"
#include "game/app/PlayerProfiles.h"
#include "game/app/ProfileStoreAppLink.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace profiledialogstest {

class ProfileDialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directory("Profiles");
        FileSystem::Shutdown();
        FileSystem::Initialise({".", qvtest::DataDir().string()});
        StringTable::Load("Locale/English/Strings.csv");
    }
    void TearDown() override { FileSystem::Shutdown(); }
    static bool Exists(const char* path) { return std::filesystem::exists(path); }

    qvtest::ScopedTempDir m_Dir;
    ProfileStoreAppLink m_Store;
};

TEST_F(ProfileDialogsTest, DeletingKeepsTheOnlyProfileAndSwitchesToAnother)
{
    const std::string alice = ProfilePathForName("Alice");
    const std::string bob = ProfilePathForName("Bob");
    ASSERT_TRUE(CreateProfileFile(alice.c_str(), "Alice"));
    ASSERT_TRUE(SwitchProfile(alice.c_str()));
    ProfileDeleteDialog only(m_Store, "Alice", alice);
    EXPECT_TRUE(only.OnAccept());
    EXPECT_TRUE(Exists(alice.c_str())) << "the only profile is never deleted";
    EXPECT_NE(only.GetTitle().GetText().find("Alice"), std::string::npos);
    EXPECT_TRUE(only.GetText().GetText().empty());

    ASSERT_TRUE(CreateProfileFile(bob.c_str(), "Bob"));
    ProfileDeleteDialog dialog(m_Store, "Alice", alice);
    EXPECT_TRUE(dialog.OnAccept());
    EXPECT_FALSE(Exists(alice.c_str()));
    EXPECT_EQ(GetCurrentProfile(), bob);

    ProfileSwitchDialog back(m_Store, "Bob", bob);
    EXPECT_TRUE(back.OnAccept());
    EXPECT_EQ(GetCurrentProfile(), bob);
}

TEST_F(ProfileDialogsTest, CreatingWritesTheBindingsAndAMandatoryPromptWaitsForSuccess)
{
    ProfileCreateDialog mandatory(m_Store, true);
    EXPECT_FALSE(mandatory.GetCancelButton().IsEnabled());
    EXPECT_FALSE(mandatory.GetOKButton().IsEnabled()) << "an empty name";
    mandatory.SetText("  Carol  ");
    mandatory.OnTextChanged();
    EXPECT_TRUE(mandatory.GetOKButton().IsEnabled());
    EXPECT_TRUE(mandatory.OnAccept());
    const std::string carol = ProfilePathForName("Carol");
    EXPECT_TRUE(Exists(carol.c_str()));
    EXPECT_EQ(GetCurrentProfile(), carol);
    IniSection bindings;
    ReadIniSection(carol.c_str(), "KeyBindings", bindings);
    EXPECT_FALSE(bindings.empty()) << "the new profile holds the key bindings";

    // The same name again: the field is cleared, a mandatory prompt stays open.
    ProfileCreateDialog again(m_Store, true);
    again.SetText("Carol");
    EXPECT_FALSE(again.OnAccept());
    EXPECT_TRUE(again.GetText().empty());
    ProfileCreateDialog optional(m_Store, false);
    EXPECT_TRUE(optional.GetCancelButton().IsEnabled());
    optional.SetText("Carol");
    EXPECT_TRUE(optional.OnAccept()) << "an optional prompt closes";
    EXPECT_TRUE(optional.GetText().empty());
}

TEST_F(ProfileDialogsTest, NamesThatCannotBeFileNamesAreRefusedWithALine)
{
    ProfileCreateDialog dialog(m_Store, true);
    EXPECT_EQ(dialog.GetEditBox().GetMaxLength(), 32);
    for (const char* character : {"\\", "/", ":", "*", "?", "\"", "<", ">", "|"}) {
        char insert = 0;
        EXPECT_FALSE(dialog.GetEditBox().IsCharAllowed(*character, &insert)) << character;
    }
    // Text a caller sets is not filtered as typed keys are.
    for (const char* name : {"../Escape", "a:b", ".", "..", "x|y"}) {
        dialog.SetText(name);
        dialog.OnTextChanged();
        bool accepted = true;
        const std::string logged = qvtest::Logged([&] { accepted = dialog.OnAccept(); });
        EXPECT_FALSE(accepted) << name;
        EXPECT_NE(logged.find("cannot name a profile file"), std::string::npos) << name << ": " << logged;
        EXPECT_TRUE(dialog.GetText().empty()) << name;
        EXPECT_FALSE(dialog.GetOKButton().IsEnabled()) << name;
    }
    std::vector<std::string> files;
    ListProfileFiles("Profiles/Profile_*.ini", files);
    EXPECT_TRUE(files.empty());
    EXPECT_FALSE(Exists("Escape.ini"));
    EXPECT_TRUE(GetCurrentProfile().empty());
    // A name merely holding dots is a name.
    dialog.SetText("a.b");
    EXPECT_TRUE(dialog.OnAccept());
    EXPECT_EQ(GetCurrentProfile(), ProfilePathForName("a.b"));
}

} // namespace profiledialogstest
