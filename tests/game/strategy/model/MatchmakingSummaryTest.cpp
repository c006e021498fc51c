/*
 * Checks the dotted texts that carry slot, settings and rank summaries by encoding known values,
 * comparing the exact text and decoding it again. A field counts only when its '.' follows, except
 * the slot name, which comes last and takes the rest of the text. The slot and settings readers
 * reset their target first, so the tests reuse one object to show that nothing is left over.
 */
#include "game/strategy/model/MatchmakingSummary.h"

#include "platform/system/Matchmaking.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>

TEST(MatchmakingSummary, RegistersTheGameKeysByName)
{
    platform::MatchmakingKeyNames names;
    RegisterMatchmakingKeys(names);
    EXPECT_EQ(names.GetKeyName(50), "slot0");
    EXPECT_EQ(names.GetKeyName(57), "slot7");
    EXPECT_EQ(names.GetKeyName(61), "turn");
    EXPECT_EQ(names.GetKeyName(62), "scenario");
    EXPECT_EQ(names.GetKeyName(63), "settings");
    EXPECT_EQ(names.GetKeyName(64), "slot_");
    EXPECT_EQ(names.GetKeyName(65), "ranks");
}

TEST(MatchmakingSummary, SlotTextKeepsDotsInTheNameAndTheColour)
{
    SlotSummary slot;
    slot.m_Species = 1;
    slot.m_Name = "J.R.";
    slot.m_Color[0] = 1.0f;
    slot.m_Color[1] = 0.0f;
    slot.m_Color[2] = 0.0f;
    slot.m_Color[3] = 1.0f;
    slot.m_Avatar = "av3";
    slot.m_bOpen = false;
    slot.m_bDead = true;
    std::string text;
    EncodeSlotSummary(text, slot);
    // The colour is one signed 32-bit number with alpha on top, then red, green and blue: opaque
    // red is 0xFF000000 + 0xFF0000, read as -65536. The empty field after "av3" is the badge.
    EXPECT_EQ(text, "Rezid.-65536.av3..0.0.1.0.J.R.");

    SlotSummary back;
    back.m_Rank = 9; // reset by the reader
    DecodeSlotSummary(back, text);
    EXPECT_EQ(back.m_Species, 1);
    EXPECT_EQ(back.m_Name, "J.R.");
    EXPECT_FLOAT_EQ(back.m_Color[0], 1.0f);
    EXPECT_FLOAT_EQ(back.m_Color[1], 0.0f);
    EXPECT_FLOAT_EQ(back.m_Color[3], 1.0f);
    EXPECT_EQ(back.m_Avatar, "av3");
    EXPECT_EQ(back.m_Rank, -1);
    EXPECT_FALSE(back.m_bOpen);
    EXPECT_TRUE(back.m_bDead);
}

TEST(MatchmakingSummary, SlotTextEdgeCases)
{
    SlotSummary black;
    black.m_Color[0] = black.m_Color[1] = black.m_Color[2] = black.m_Color[3] = 0.0f;
    black.m_Species = 9; // no species: written empty
    std::string text;
    EncodeSlotSummary(text, black);
    // Species, avatar and badge are empty, the colour is 0, and the 1 is the open switch.
    EXPECT_EQ(text, ".0...0.1.0.0.");
    SlotSummary back;
    DecodeSlotSummary(back, text);
    EXPECT_EQ(back.m_Species, -1);
    EXPECT_FLOAT_EQ(back.m_Color[0], 1.0f); // 0 keeps the default white
    EXPECT_FLOAT_EQ(back.m_Color[3], 1.0f);

    // Fields without their '.' keep the defaults; species names ignore case.
    DecodeSlotSummary(back, "varu.16711680.av");
    EXPECT_EQ(back.m_Species, 5);
    EXPECT_FLOAT_EQ(back.m_Color[0], 1.0f);
    // 16711680 is 0xFF0000: red is full and the alpha byte is 0. As the number is not 0 as a
    // whole, it replaces the default white.
    EXPECT_FLOAT_EQ(back.m_Color[3], 0.0f);
    EXPECT_EQ(back.m_Avatar, "");
    EXPECT_TRUE(back.m_bOpen);
    DecodeSlotSummary(back, "Nobody.0..badge.true.FALSE.7.0.");
    EXPECT_EQ(back.m_Species, -1);
    EXPECT_EQ(back.m_Badge, "badge");
    // Switches are read as words in either case or as numbers; the 7 for dead counts as true.
    EXPECT_TRUE(back.m_bReserved);
    EXPECT_FALSE(back.m_bOpen);
    EXPECT_TRUE(back.m_bDead);
    EXPECT_EQ(back.m_Name, "");
}

TEST(MatchmakingSummary, SettingsTextRoundTrip)
{
    GameSettingsSummary settings;
    settings.m_IncomeModifier = 1.5f;
    settings.m_ResearchModifier = 1.0f;
    settings.m_TurnTimeLimit = FLT_MAX;
    settings.m_BattleTimeLimit = 600.0f;
    settings.m_bAlliances = settings.m_bTeams = settings.m_bRandomEncounters = true;
    std::string text;
    EncodeGameSettings(text, settings);
    // The modifiers are written as percentages, 1.5 as 150. A turn limit of FLT_MAX is written as
    // 0 and 0 is read back as FLT_MAX, so the text cannot express a limit of zero.
    EXPECT_EQ(text, "1.150.100.0.600.1.1.1.");

    GameSettingsSummary back;
    DecodeGameSettings(back, text);
    EXPECT_FLOAT_EQ(back.m_IncomeModifier, 1.5f);
    EXPECT_FLOAT_EQ(back.m_ResearchModifier, 1.0f);
    EXPECT_EQ(back.m_TurnTimeLimit, FLT_MAX);
    EXPECT_FLOAT_EQ(back.m_BattleTimeLimit, 600.0f);
    EXPECT_TRUE(back.m_bAlliances && back.m_bTeams && back.m_bRandomEncounters);

    // Without its final '.' the last switch is lost and keeps 0.
    DecodeGameSettings(back, "1.150.100.90.600.1.1.1");
    EXPECT_FLOAT_EQ(back.m_TurnTimeLimit, 90.0f);
    EXPECT_TRUE(back.m_bTeams);
    // It was true after the round trip above, so the reader has cleared it before parsing.
    EXPECT_FALSE(back.m_bRandomEncounters);
}

TEST(MatchmakingSummary, RanksTextIgnoresExtraAndNonNumberFields)
{
    SlotSummary slots[3];
    slots[0].m_Rank = 4;
    slots[1].m_Rank = -1;
    slots[2].m_Rank = 12;
    std::string text;
    // The count limits the writer: the third slot's 12 does not appear.
    EncodeRanks(text, slots, 2);
    EXPECT_EQ(text, "4.-1.");

    SlotSummary back[3];
    // A field that is no number still uses up its place, so the 9 belongs to index 2 and does not
    // move up to index 1.
    DecodeRanks(back, 2, "7.x.9.");
    EXPECT_EQ(back[0].m_Rank, 7);
    EXPECT_EQ(back[1].m_Rank, -1); // not a number
    EXPECT_EQ(back[2].m_Rank, -1); // beyond the count
}
