// The command table, its default bindings, and the "KeyBindings" section of a
// settings file read and written through real files.
#include "game/app/KeyBindings.h"

#include "engine/core/IniSettings.h"
#include "engine/ui/InputEvent.h"

#include <gtest/gtest.h>

#include "TestSupport.h"

#include <string>

namespace {

constexpr int32_t kOptions = 0;
constexpr int32_t kHotKeys = 4;
constexpr int32_t kBindingsEndTurn = 51;

void WriteSection(const std::string& lines)
{
    qvtest::WriteFile("p.ini", "[KeyBindings]\n" + lines);
}

std::string ReadLine(const char* command)
{
    std::string value;
    ReadIniString("p.ini", "KeyBindings", command, value, "<missing>");
    return value;
}

TEST(KeyBindingsTest, CommandNamesAreExactAndCoverAllIds)
{
    int32_t id = -1;
    EXPECT_TRUE(FindCommandByName("UIC_OPTIONS", id));
    EXPECT_EQ(id, 0);
    EXPECT_TRUE(FindCommandByName("UIC_TAC_TOGGLE_FLEET_HOLD_FIRE", id));
    EXPECT_EQ(id, 89);
    EXPECT_TRUE(FindCommandByName("UIC_END_TURN", id));
    EXPECT_EQ(id, kBindingsEndTurn);
    EXPECT_FALSE(FindCommandByName("uic_options", id));
    EXPECT_FALSE(FindCommandByName("", id));
    EXPECT_FALSE(FindCommandByName(nullptr, id));
    EXPECT_EQ(GetCommandName(-1), nullptr);
    EXPECT_EQ(GetCommandName(kUICommandCount), nullptr);
    for (int32_t i = 0; i < kUICommandCount; ++i) {
        ASSERT_NE(GetCommandName(i), nullptr) << i;
        ASSERT_TRUE(FindCommandByName(GetCommandName(i), id)) << i;
        EXPECT_EQ(id, i);
    }
}

TEST(KeyBindingsTest, DefaultsAreAllSetAndFillOnlyWhatIsMissing)
{
    KeyBindingTable table;
    GetDefaultKeyBindings(table);
    for (const KeyBinding& binding : table.m_Bindings)
        EXPECT_EQ(binding.valid, 1);
    EXPECT_EQ(table.m_Bindings[kOptions].key, KEY_A + ('o' - 'a'));
    EXPECT_EQ(uint32_t(table.m_Bindings[kOptions].modifiers), MODIFIER_CTRL);
    EXPECT_EQ(table.m_Bindings[kHotKeys].key, 0);
    EXPECT_EQ(table.m_Bindings[10].key, KEY_TAB);
    EXPECT_EQ(uint32_t(table.m_Bindings[10].modifiers), MODIFIER_CTRL | MODIFIER_SHIFT);
    EXPECT_EQ(table.m_Bindings[88].key, KEY_F1 + 5);

    table.Clear();
    for (const KeyBinding& binding : table.m_Bindings) {
        EXPECT_EQ(binding.key, 0);
        EXPECT_EQ(binding.modifiers, 0);
        EXPECT_EQ(binding.valid, 0);
    }
    table.m_Bindings[kOptions] = KeyBinding{0, 0, 1};              // explicit NULL stays
    table.m_Bindings[kBindingsEndTurn] = KeyBinding{KEY_F1, 0, 0}; // a key stays
    FillMissingKeyBindings(table);
    EXPECT_EQ(table.m_Bindings[kOptions].key, 0);
    EXPECT_EQ(table.m_Bindings[kBindingsEndTurn].key, KEY_F1);
    EXPECT_EQ(table.m_Bindings[kBindingsEndTurn].valid, 0);
    EXPECT_EQ(table.m_Bindings[1].key, 92);
    EXPECT_EQ(table.m_Bindings[1].valid, 1);
}

TEST(KeyBindingsTest, EmptyOrMissingSectionGivesTheDefaults)
{
    qvtest::ScopedTempDir dir;
    KeyBindingTable defaults;
    GetDefaultKeyBindings(defaults);
    for (bool withSection : {false, true}) {
        if (withSection)
            WriteSection("");
        KeyBindingTable table;
        table.m_Bindings[3] = KeyBinding{KEY_F1, 0, 1};
        KeyBindings("p.ini", table);
        for (int32_t i = 0; i < kUICommandCount; ++i) {
            EXPECT_EQ(table.m_Bindings[i].key, defaults.m_Bindings[i].key) << i;
            EXPECT_EQ(table.m_Bindings[i].modifiers, defaults.m_Bindings[i].modifiers) << i;
            EXPECT_EQ(table.m_Bindings[i].valid, 1) << i;
        }
    }
}

TEST(KeyBindingsTest, ReadsLinesAndWritesThemBackInTheirTextForm)
{
    qvtest::ScopedTempDir dir;
    struct Case {
        const char* line;
        int32_t id;
        int32_t key;
        uint32_t modifiers;
        const char* written;
        const char* logged; // expected in the warnings, or null for none
    };
    const Case cases[] = {
        {"UIC_OPTIONS=NULL", kOptions, 0, 0, "NULL", nullptr},
        {"UIC_OPTIONS=F2", kOptions, KEY_F1 + 1, 0, "F2", nullptr},
        // A player unbinds a command with "NULL", also after a key.
        {"UIC_OPTIONS=F2+NULL", kOptions, 0, 0, "NULL", nullptr},
        {"UIC_END_TURN=t+ctrl", kBindingsEndTurn, KEY_A + ('t' - 'a'), MODIFIER_CTRL, "T+CTRL", nullptr},
        {"UIC_END_TURN=shift+F3+ctrl", kBindingsEndTurn, KEY_F1 + 2, MODIFIER_CTRL | MODIFIER_SHIFT,
         "F3+CTRL+SHIFT", nullptr},
        {"UIC_END_TURN=T+FOO", kBindingsEndTurn, KEY_A + ('t' - 'a'), MODIFIER_CTRL, "T+CTRL",
         "'FOO' in 'T+FOO' is not a known key or modifier.\n"},
        {"UIC_END_TURN=Q+FOO", kBindingsEndTurn, KEY_A + ('t' - 'a'), MODIFIER_CTRL, "T+CTRL",
         "'FOO' in 'Q+FOO'"},
        {"uic_end_turn=Q", kBindingsEndTurn, KEY_A + ('t' - 'a'), MODIFIER_CTRL, "T+CTRL",
         "KeyBindings: Unrecognized command in: uic_end_turn=Q\n"},
        {"UIC_END_TURN=CTRL", kBindingsEndTurn, KEY_A + ('t' - 'a'), MODIFIER_CTRL, "T+CTRL", nullptr},
        {"UIC_END_TURN=", kBindingsEndTurn, KEY_A + ('t' - 'a'), MODIFIER_CTRL, "T+CTRL", nullptr},
        {"UIC_END_TURN=F1\nUIC_END_TURN=F2", kBindingsEndTurn, KEY_F1 + 1, 0, "F2", nullptr},
        {"UIC_HOTKEYS=H+SHIFT", kHotKeys, KEY_A + ('h' - 'a'), MODIFIER_SHIFT, "H+SHIFT", nullptr},
    };
    for (const Case& c : cases) {
        WriteSection(std::string(c.line) + "\n");
        KeyBindingTable table;
        std::string logged;
        {
            qvtest::CaptureFd err(2);
            KeyBindings("p.ini", table);
            logged = err.Text();
        }
        const KeyBinding& binding = table.m_Bindings[c.id];
        EXPECT_EQ(binding.key, c.key) << c.line;
        EXPECT_EQ(uint32_t(binding.modifiers), c.modifiers) << c.line;
        EXPECT_EQ(binding.valid, 1) << c.line;
        if (c.logged)
            EXPECT_NE(logged.find(c.logged), std::string::npos) << c.line << ": " << logged;
        else
            EXPECT_EQ(logged, "") << c.line;

        std::remove("p.ini");
        ASSERT_TRUE(WriteKeyBindings("p.ini", table)) << c.line;
        EXPECT_EQ(ReadLine(GetCommandName(c.id)), c.written) << c.line;
    }
}

TEST(KeyBindingsTest, WritesAllNinetyLinesInIdOrderAndReadsThemBack)
{
    qvtest::ScopedTempDir dir;
    KeyBindingTable cleared;
    cleared.Clear();
    ASSERT_TRUE(WriteKeyBindings("p.ini", cleared));

    IniSection section;
    ReadIniSection("p.ini", "KeyBindings", section);
    ASSERT_EQ(section.size(), size_t(kUICommandCount));
    for (int32_t i = 0; i < kUICommandCount; ++i)
        EXPECT_EQ(section[i].first, GetCommandName(i));
    EXPECT_EQ(section[0].second, "O+CTRL");
    EXPECT_EQ(section[4].second, "NULL");
    EXPECT_EQ(section[10].second, "TAB+CTRL+SHIFT");
    EXPECT_EQ(section[18].second, "EQUALS");
    EXPECT_EQ(section[89].second, "DELETE+CTRL");

    KeyBindingTable read;
    KeyBindings("p.ini", read);
    KeyBindingTable defaults;
    GetDefaultKeyBindings(defaults);
    for (int32_t i = 0; i < kUICommandCount; ++i) {
        EXPECT_EQ(read.m_Bindings[i].key, defaults.m_Bindings[i].key) << i;
        EXPECT_EQ(read.m_Bindings[i].modifiers, defaults.m_Bindings[i].modifiers) << i;
    }
}

TEST(KeyBindingsTest, KeysAndMasksWithoutNamesWriteWhatTheyCan)
{
    qvtest::ScopedTempDir dir;
    KeyBindingTable table;
    GetDefaultKeyBindings(table);
    table.m_Bindings[kOptions] = KeyBinding{KEY_CODE_COUNT - 1, 0, 1}; // a code without a name
    table.m_Bindings[kBindingsEndTurn] = KeyBinding{KEY_F1, int32_t(MODIFIER_ALT), 1};
    ASSERT_TRUE(WriteKeyBindings("p.ini", table));
    EXPECT_EQ(ReadLine("UIC_OPTIONS"), "");
    EXPECT_EQ(ReadLine("UIC_END_TURN"), "F1");
    KeyBindingTable read;
    KeyBindings("p.ini", read);
    EXPECT_EQ(read.m_Bindings[kOptions].key, KEY_A + ('o' - 'a')); // the empty value reads as the default
    EXPECT_EQ(read.m_Bindings[kBindingsEndTurn].key, KEY_F1);
    EXPECT_EQ(read.m_Bindings[kBindingsEndTurn].modifiers, 0);
}

TEST(KeyBindingsTest, WriteFailsWhenTheFileCannotBeWritten)
{
    qvtest::ScopedTempDir dir;
    std::filesystem::create_directory("p.ini"); // a folder where the file should be
    KeyBindingTable table;
    GetDefaultKeyBindings(table);
    EXPECT_FALSE(WriteKeyBindings("p.ini", table));
}

} // namespace
