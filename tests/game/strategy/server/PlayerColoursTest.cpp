#include "ServerWorld.h"
#include "engine/core/RandomSource.h"
#include "game/defs/AvatarTable.h"
#include "game/defs/BadgeTable.h"
#include "game/defs/PlayerColor.h"
#include "game/strategy/model/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using modeltest::LogCapture;
using servertest::ServerWorld;

PlayerColor Coded(uint8_t code)
{
    PlayerColor colour;
    colour.m_Code[0] = code;
    colour.m_Red = 1.0f;
    colour.m_Green = 0.5f;
    colour.m_Blue = 0.25f;
    return colour;
}

// A player colour table of the given codes, and two badges and two avatars
// for the Human and Varu species, for the life of the fixture.
class PlayerColoursTest : public ::testing::Test {
protected:
    void SetUp() override { UseColours({1, 2, 3, 4}); }
    void TearDown() override
    {
        GetPlayerColorTable().clear();
        BadgeDictionary::Get().Clear();
        AvatarDictionary::Get().Clear();
    }

    static void UseColours(const std::vector<uint8_t>& codes)
    {
        GetPlayerColorTable().clear();
        for (uint8_t code : codes) {
            PlayerColorEntry entry;
            entry.m_Color = Coded(code);
            GetPlayerColorTable().push_back(entry);
        }
        BadgeDictionary::Get().Clear();
        AvatarDictionary::Get().Clear();
        for (int32_t species : {SPECIES_HUMAN, SPECIES_VARU}) {
            const std::string prefix = species == SPECIES_HUMAN ? "hum_" : "var_";
            for (const char* name : {"a", "b"}) {
                BadgeEntry badge;
                badge.m_Species = species;
                badge.m_Name = prefix + name;
                BadgeDictionary::Get().m_Entries[species].push_back(badge);
                AvatarEntry avatar;
                avatar.m_Species = species;
                avatar.m_Name = prefix + name;
                AvatarDictionary::Get().m_Entries[species].push_back(avatar);
            }
            // An earned badge is never handed out.
            BadgeEntry earned;
            earned.m_Species = species;
            earned.m_Name = prefix + "earned";
            earned.m_Flag = true;
            BadgeDictionary::Get().m_Entries[species].push_back(earned);
        }
    }
};

// A preset taken by a later player is reserved before the earlier player
// draws, whatever the seed.
TEST_F(PlayerColoursTest, PresetsAreReservedBeforeAnyPick)
{
    UseColours({1, 2});
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        ServerWorld world(2, 0, seed);
        for (int32_t i = 0; i < 2; ++i)
            world.Player(i).m_Species = SPECIES_HUMAN;
        world.Player(1).m_Color = Coded(1);
        world.Player(1).m_Badge = "hum_a";
        world.Player(1).m_Avatar = "hum_b";
        LogCapture log;
        world.m_Server.AssignPlayerColours();
        EXPECT_EQ(log.Warnings(), "") << seed;
        EXPECT_EQ(world.Player(0).m_Color.m_Code[0], 2) << seed;
        EXPECT_EQ(world.Player(0).m_Badge, "hum_b") << seed;
        EXPECT_EQ(world.Player(0).m_Avatar, "hum_a") << seed;
        EXPECT_EQ(world.Player(1).m_Color.m_Code[0], 1) << seed;
    }
}

// Invalid presets (repeated, or of another species) are kept with a
// warning; the first holder of a colour keeps it silently.
TEST_F(PlayerColoursTest, InvalidPresetsAreKeptWithAWarning)
{
    ServerWorld world(3, 0);
    for (int32_t i = 0; i < 3; ++i) {
        world.Player(i).m_Species = SPECIES_HUMAN;
        world.Player(i).m_Color = Coded(3);
    }
    world.Player(0).m_Name = "First";
    world.Player(1).m_Name = "Second";
    world.Player(1).m_Badge = "var_a";
    world.Player(2).m_Name = "Third";
    world.Player(2).m_Color = Coded(9);
    world.Player(2).m_Avatar = "hum_earned";
    LogCapture log;
    world.m_Server.AssignPlayerColours();
    EXPECT_EQ(log.Warnings(), "PlayerColors: (255, 127, 63) for Second is not valid.\n"
                              "PlayerBadges: Badge var_a for Second is not valid.\n"
                              "PlayerColors: (255, 127, 63) for Third is not valid.\n"
                              "PlayerAvatars: Avatar hum_earned for Third is not valid.\n");
    EXPECT_EQ(world.Player(0).m_Color.m_Code[0], 3);
    EXPECT_EQ(world.Player(1).m_Color.m_Code[0], 3);
    EXPECT_EQ(world.Player(1).m_Badge, "var_a");
    EXPECT_EQ(world.Player(2).m_Avatar, "hum_earned");
    // Earned badges are not in the pool: three players share two badges.
    EXPECT_NE(world.Player(0).m_Badge, "hum_earned");
    EXPECT_NE(world.Player(2).m_Badge, "hum_earned");
}

// More players than colours, badges or avatars: the late ones get the
// default without a draw, with a log line; non-player players get nothing.
TEST_F(PlayerColoursTest, AnEmptyPoolGivesTheDefaultWithoutADraw)
{
    UseColours({1, 2});
    ServerWorld world(4, 0);
    for (int32_t i = 0; i < 4; ++i) {
        world.Player(i).m_Species = SPECIES_VARU;
        world.Player(i).m_Name = "V" + std::to_string(i);
    }
    world.Player(3).m_bNPC = true;
    // The draws of the first two players: colour, badge, avatar each.
    RandomSource replay = world.m_Server.GetRandom();
    for (int i = 0; i < 2; ++i)
        for (uint32_t free : {2u, 2u, 2u})
            replay.GetGenerator().NextBelow(free - 1 - static_cast<uint32_t>(i));
    LogCapture log;
    world.m_Server.AssignPlayerColours();
    EXPECT_EQ(world.m_Server.GetRandom().StateChecksum(), replay.StateChecksum());
    const std::string warnings = log.Warnings();
    for (const char* what : {"colour", "badge", "avatar"})
        EXPECT_NE(
            warnings.find(std::string("StrategyServer::AssignPlayerColours: no ") + what + " left for V2"),
            std::string::npos)
            << warnings;
    EXPECT_EQ(world.Player(2).m_Color.m_Code[0], GetDefaultPlayerColor().m_Code[0]);
    EXPECT_EQ(world.Player(2).m_Badge, "");
    EXPECT_EQ(world.Player(2).m_Avatar, "");
    EXPECT_NE(world.Player(0).m_Color.m_Code[0], world.Player(1).m_Color.m_Code[0]);
    EXPECT_NE(world.Player(0).m_Badge, world.Player(1).m_Badge);

    const std::string out = log.Out() + log.Err();
    EXPECT_NE(out.find("PlayerColor: Not set for NPC V3(3).\n"), std::string::npos) << out;
    EXPECT_NE(out.find("PlayerBadge: Not set for NPC V3(3).\n"), std::string::npos) << out;
    EXPECT_NE(out.find("PlayerAvatar: Not set for NPC V3(3).\n"), std::string::npos) << out;
    EXPECT_EQ(world.Player(3).m_Badge, "");
}

} // namespace
