// Virtual keys to engine key codes and back, and the text form of key bindings.
#include "engine/ui/KeyMap.h"
#include "engine/core/Log.h"
#include "engine/ui/InputEvent.h"
#include "platform/WindowMessages.h"

#include <gtest/gtest.h>

#include "TestSupport.h"

#include <string>

namespace {

TEST(KeyMapTest, ForwardTableMapsVirtualKeysAndLeavesTheRestAtZero)
{
    // The table is left uninitialised on purpose of the check below: the zeros expected for
    // unmapped keys must be written by BuildForwardMap itself. It refuses a null table and one
    // shorter than 256 entries.
    int32_t table[256];
    EXPECT_FALSE(KeyMap::BuildForwardMap(nullptr, 256));
    EXPECT_FALSE(KeyMap::BuildForwardMap(table, 255));
    ASSERT_TRUE(KeyMap::BuildForwardMap(table, 256));

    struct Case {
        int virtualKey;
        int32_t key;
    };
    // Several virtual keys may share one code: 0x10 and 0xA0 both give 304, and 0x2A and 0x2C both
    // give 316. The forward map is therefore not invertible, and the reverse map needs a rule for
    // choosing. Letters map to lower case, 0x41 to 97.
    const Case cases[] = {
        {0x01, 323}, {0x02, 324}, {0x04, 325}, {0x08, 8},   {0x0D, 13},  {0x10, 304}, {0x11, 306},
        {0x12, 319}, {0x14, 0},   {0x21, 280}, {0x25, 276}, {0x2A, 316}, {0x2C, 316}, {0x2E, 127},
        {0x30, 48},  {0x39, 57},  {0x41, 97},  {0x5A, 122}, {0x5B, 310}, {0x5C, 309}, {0x5D, 0},
        {0x60, 256}, {0x69, 265}, {0x6A, 268}, {0x6B, 270}, {0x6C, 0},   {0x6D, 269}, {0x6E, 266},
        {0x6F, 267}, {0x70, 282}, {0x7E, 296}, {0x7F, 0},   {0x87, 0},   {0x90, 300}, {0x91, 302},
        {0xA0, 304}, {0xA1, 303}, {0xA2, 306}, {0xA3, 305}, {0xA4, 308}, {0xA5, 307}, {0xBA, 59},
        {0xBB, 61},  {0xBC, 44},  {0xBD, 45},  {0xBE, 46},  {0xBF, 47},  {0xC0, 96},  {0xDB, 91},
        {0xDC, 92},  {0xDD, 93},  {0xDE, 39},  {0xFF, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(table[c.virtualKey], c.key) << std::hex << c.virtualKey;
    // No virtual key may yield 271 or 272. Code 271 still has a name, KP_ENTER, so it can be bound
    // by text although the table can't produce it.
    for (int key : table) {
        EXPECT_NE(key, 271);
        EXPECT_NE(key, 272);
    }
}

TEST(KeyMapTest, ReverseTableMapsEachCodeToItsLowestVirtualKey)
{
    ASSERT_TRUE(KeyMap::BuildReverseMap());
    struct Case {
        int32_t key;
        int32_t virtualKey;
    };
    // Where virtual keys share a code the lowest wins: 304 gives 0x10 rather than 0xA0, and 306
    // gives 0x11 rather than 0xA2. Codes that no virtual key produces, and codes out of range,
    // give -1. Code 0 gives 0, so 0 and -1 are different answers.
    const Case cases[] = {{323, 0x01}, {310, 0x5B}, {301, -1},  {304, 0x10}, {303, 0xA1}, {306, 0x11},
                          {316, 0x2A}, {0, 0},      {97, 0x41}, {271, -1},   {-1, -1},    {326, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(KeyMap::VirtualKeyFromEngineKey(c.key), c.virtualKey) << c.key;
    EXPECT_EQ(KeyMap::EngineKeyFromVirtualKey(0x5B), 310);
    EXPECT_EQ(KeyMap::EngineKeyFromVirtualKey(0x14), 0);
    // The low byte of this value is 0x41. Cutting the index to a byte would wrongly return 97
    // instead of 0.
    EXPECT_EQ(KeyMap::EngineKeyFromVirtualKey(0x1000041), 0); // beyond the table
}

TEST(KeyMapTest, KeyNamesCoverTheNamedCodesOnly)
{
    int named = 0;
    for (int32_t key = 0; key < KEY_CODE_COUNT; ++key) {
        const char* name = KeyName(key);
        if (!name)
            continue;
        ++named;
        // Starts at true so that a successful lookup has to clear it.
        bool notFound = true;
        EXPECT_EQ(KeyFromName(name, &notFound), key) << name;
        EXPECT_FALSE(notFound);
    }
    // Pins the number of named codes, so adding or removing a name means changing this count too.
    EXPECT_EQ(named, 113);
    EXPECT_STREQ(KeyName(0), "NULL");
    EXPECT_STREQ(KeyName(43), "PLUS");
    EXPECT_STREQ(KeyName(265), "KP9");
    EXPECT_STREQ(KeyName(296), "F15");
    EXPECT_EQ(KeyName(300), nullptr);
    EXPECT_EQ(KeyName(37), nullptr);
    EXPECT_EQ(KeyName(326), nullptr);

    bool notFound = false;
    EXPECT_EQ(KeyFromName("kp_enter", &notFound), 271);
    EXPECT_EQ(KeyFromName("pageDown", &notFound), 281);
    // An unknown name and "NULL" both return 0, and only notFound tells them apart.
    EXPECT_EQ(KeyFromName("FOO", &notFound), 0);
    EXPECT_TRUE(notFound);
    EXPECT_EQ(KeyFromName("null", &notFound), 0);
    EXPECT_FALSE(notFound);
    // The masks are combined: 0x0C0 for Ctrl with 0x003 for Shift gives 0x0C3. An unknown modifier
    // such as ALT contributes 0.
    EXPECT_EQ(ModifierFromName("ctrl+shift"), 0x0C3u);
    EXPECT_EQ(ModifierFromName("ALT"), 0u);
    // The extra 0x300 bits don't hide the Ctrl bits within 0x3C0, but on their own they have no
    // name.
    EXPECT_STREQ(ModifierName(0x3C0), "CTRL");
    EXPECT_EQ(ModifierName(0x300), nullptr);
}

TEST(KeyBindingTest, ParsingFollowsTheTokenRules)
{
    struct Case {
        const char* text;
        bool result;
        int32_t key;
        int32_t modifiers;
        uint8_t valid;
        const char* logged; // expected in the warnings, or null for none
    };
    // The result and valid answer different questions. The result is false when some token is
    // unknown, while valid says whether a key was given. So " CTRL+A" fails but still yields a
    // valid key 97, and "" succeeds with valid 0. Modifiers read before an unknown token are kept,
    // as in "CTRL+FOO". Empty tokens between plus signs are skipped, but spaces are not trimmed.
    const Case cases[] = {
        {"ctrl+s", true, 115, 0x0C0, 1, nullptr},
        {"SHIFT+CTRL+F2", true, 283, 0x0C3, 1, nullptr},
        {"A+B", true, 97, 0, 1, "Warning: Ignoring secondary key 'B' in 'A+B'.\n"},
        {"CTRL+CTRL+X", true, 120, 0x0C0, 1,
         "Warning: Ignoring secondary key modifier 'CTRL' in 'CTRL+CTRL+X'.\n"},
        {"CTRL+FOO", false, 0, 0x0C0, 0, "Warning: 'FOO' in 'CTRL+FOO' is not a known key or modifier.\n"},
        {"", true, 0, 0, 0, nullptr},
        {"NULL", true, 0, 0, 1, nullptr},
        // "NULL" clears the key wherever it stands; a key after it is ignored.
        {"A+NULL", true, 0, 0, 1, nullptr},
        {"F2+NULL", true, 0, 0, 1, nullptr},
        {"CTRL+F2+NULL", true, 0, 0x0C0, 1, nullptr},
        {"NULL+A", true, 0, 0, 1, "Warning: Ignoring secondary key 'A' in 'NULL+A'.\n"},
        {"A+NULL+B", true, 0, 0, 1, "Ignoring secondary key 'B'"},
        {"++TAB+++SHIFT+", true, 9, 0x003, 1, nullptr},
        {"PLUS+CTRL", true, 43, 0x0C0, 1, nullptr},
        {" CTRL+A", false, 97, 0, 1, "' CTRL' in ' CTRL+A' is not a known key"},
        {"ALT+F4", false, 285, 0, 1, "'ALT' in 'ALT+F4'"},
    };
    qvtest::ScopedTempDir dir;
    for (const Case& c : cases) {
        // A new capture for each case ties the logged text to that one parse, which the check for
        // an empty log depends on.
        qvtest::CaptureFd err(2);
        KeyBinding binding;
        // A leftover key shows that the parser resets the binding, even for empty text.
        binding.key = 77;
        EXPECT_EQ(ParseKeyBinding(c.text, &binding), c.result) << c.text;
        EXPECT_EQ(binding.key, c.key) << c.text;
        EXPECT_EQ(binding.modifiers, c.modifiers) << c.text;
        EXPECT_EQ(binding.valid, c.valid) << c.text;
        std::string logged = err.Text();
        if (c.logged)
            EXPECT_NE(logged.find(c.logged), std::string::npos) << c.text << ": " << logged;
        else
            EXPECT_EQ(logged, "") << c.text;
    }
    KeyBinding binding;
    // Null text behaves like empty text: it succeeds but gives no valid binding. A null output is
    // an error.
    EXPECT_TRUE(ParseKeyBinding(nullptr, &binding));
    EXPECT_EQ(binding.valid, 0);
    EXPECT_FALSE(ParseKeyBinding("A", nullptr));
}

TEST(KeyBindingTest, TextFormRoundTripsForEveryNamedKeyAndModifier)
{
    for (int32_t key = 0; key < KEY_CODE_COUNT; ++key) {
        if (!KeyName(key))
            continue;
        // Ctrl and Shift in their four combinations. Key 43 is the '+' character, which also
        // separates tokens, so it survives the trip only because it is written as PLUS.
        for (int32_t modifiers : {0, 0x003, 0x0C0, 0x0C3}) {
            KeyBinding binding;
            binding.key = key;
            binding.modifiers = modifiers;
            std::string text;
            ASSERT_TRUE(KeyBindingText(text, binding)) << key;
            KeyBinding back;
            ASSERT_TRUE(ParseKeyBinding(text.c_str(), &back)) << text;
            EXPECT_EQ(back.key, key) << text;
            EXPECT_EQ(back.modifiers, modifiers) << text;
            EXPECT_EQ(back.valid, 1) << text;
        }
    }

    struct Case {
        int32_t key;
        int32_t modifiers;
        const char* text;
        bool result;
    };
    // The key comes first, then CTRL, then SHIFT. Modifier bits without a name make the call fail
    // but leave the key's text, so 0x300 gives "F1" and false. A key without a name leaves the
    // text empty.
    const Case cases[] = {
        {282, 0x0C3, "F1+CTRL+SHIFT", true}, {282, 0x300, "F1", false}, {0, 0, "NULL", true},
        {115, 0x3C0, "S+CTRL", true},        {300, 0, "", false},       {-4, 0, "", false},
    };
    for (const Case& c : cases) {
        KeyBinding binding;
        binding.key = c.key;
        binding.modifiers = c.modifiers;
        // Old text must be replaced on failure as well, since two of the cases expect an empty
        // string.
        std::string text = "left over";
        EXPECT_EQ(KeyBindingText(text, binding), c.result) << c.text;
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(KeyBindingToText(text, binding), c.result) << c.text;
    }
}

} // namespace
