/*
 * Draws sixteen session keys and puts them in a set, where a repeated key would leave fewer than
 * sixteen, after checking the length and the digits of each one.
 */
#include "game/strategy/model/BattleSessionKey.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>

// Keys are eight upper-case hexadecimal digits and do not repeat.
TEST(BattleSessionKey, EightHexDigitsThatDoNotRepeat)
{
    std::set<std::string> keys;
    for (int i = 0; i < 16; ++i) {
        const std::string key = MakeBattleSessionKey();
        ASSERT_EQ(key.size(), 8u) << key;
        for (char c : key)
            EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(c)) || (c >= 'A' && c <= 'F')) << key;
        keys.insert(key);
    }
    EXPECT_EQ(keys.size(), 16u);
}
