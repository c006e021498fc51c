/*
 * Exercises the rules by which player slots are filled, edited, moved, saved and kept alike on
 * host and client. Many tests start from HostList or ClientList, whose five slots and client ids 1
 * and 7 the expectations count on, then change the list directly or through a message's Apply with
 * a sender id. A slot has two halves, the settings that fix values and the runtime choices, and
 * the effective getters put the first before the second. The badge, avatar, colour and string
 * tables and the file system are shared by the whole process, so the tests that use them fill them
 * first and clear up afterwards.
 */
#include "game/strategy/model/PlayerSlotList.h"

#include "ModelTestSupport.h"

#include "engine/core/FileSystem.h"
#include "engine/core/StringTable.h"
#include "engine/net/NetClientRecord.h"
#include "game/defs/AvatarTable.h"
#include "game/defs/BadgeTable.h"
#include "game/strategy/model/GameSetupParams.h"
#include "game/strategy/model/ServerClientContext.h"
#include "game/strategy/model/SlotDataMessages.h"
#include "game/strategy/model/SlotMessages.h"
#include "game/strategy/model/SlotSenderResolver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using modeltest::LogCapture;

// The host's own client, which owns slot 0 in HostList. It is a different sender from
// PlayerSlotList::kFromServer: on the host both have authority, on a client's copy just the server
// does.
constexpr int32_t kHostClient = 1;

// Sets the code's first byte alone, which is enough for SameColor. The index has to stay below
// 255, because that value in the first byte marks a custom colour with three components after it.
PlayerColor Palette(uint8_t index)
{
    PlayerColor color;
    color.m_Code[0] = index;
    return color;
}

// Fills the runtime half directly instead of going through InsertClient, so no slot is chosen and
// no team, species or profile is assigned. The settings half keeps its defaults, so nothing is
// fixed. The name follows the owner: 12 gives "Player 12", which the save test compares.
PlayerSlotInfo Human(int32_t owner, int32_t state = PlayerSlotInfo::STATE_NOT_READY)
{
    PlayerSlotInfo slot;
    slot.m_Runtime.m_Occupant = PlayerSlotInfo::OCCUPANT_HUMAN;
    slot.m_Runtime.m_State = state;
    slot.m_Runtime.m_Owner = owner;
    slot.m_Runtime.m_Name = "Player " + std::to_string(owner);
    return slot;
}

// Occupant and state have to be set together, because AllowsChoice judges a state by the occupant.
// Owner and name stay at their defaults, unlike for a player made by the list, which gets the name
// "Computer".
PlayerSlotInfo Computer()
{
    PlayerSlotInfo slot;
    slot.m_Runtime.m_Occupant = PlayerSlotInfo::OCCUPANT_COMPUTER;
    slot.m_Runtime.m_State = PlayerSlotInfo::STATE_COMPUTER;
    return slot;
}

// The host's list: slot 0 the host's own human, 1 a client's human, 2 a
// computer player, 3 open, 4 open and required.
PlayerSlotList HostList()
{
    PlayerSlotList list;
    list.SetHost(true);
    // The host flag and the local id are separate facts. The flag lets this machine edit computer
    // players; the id decides which human slot is its own, and it may match no slot, as with the
    // dedicated list in the badge test.
    list.SetLocalClientId(kHostClient);
    list.GetSlots() = {Human(kHostClient), Human(7), Computer(), PlayerSlotInfo(), PlayerSlotInfo()};
    list.GetSlots()[4].m_Settings.m_bRequired = true;
    return list;
}

// A client's copy of the same list.
PlayerSlotList ClientList()
{
    // Copying the host's list keeps the slots identical, so differences in a test come from the
    // host flag and the local id alone. Client 7 owns slot 1, which makes that the local slot
    // here.
    PlayerSlotList list = HostList();
    list.SetHost(false);
    list.SetLocalClientId(7);
    return list;
}

// Small tables keyed by species: species 0 has two badges and two avatars, species 1 one badge and
// no avatar, species 2 one avatar and no badge. The gaps let the tests ask for values that belong
// to another species.
class BadgeTables : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both dictionaries are singletons, so entries left by an earlier test would change the
        // choice counts. Clearing comes before filling for that reason, and TearDown clears again
        // for the tests that follow.
        BadgeDictionary::Get().Clear();
        AvatarDictionary::Get().Clear();
        // The last field marks a badge as earned: Laurel needs a profile that lists it, Comet does
        // not.
        BadgeDictionary::Get().m_Entries[0] = {{0, "Comet", "c.tga", false}, {0, "Laurel", "l.tga", true}};
        BadgeDictionary::Get().m_Entries[1] = {{1, "Spiral", "s.tga", false}};
        AvatarDictionary::Get().m_Entries[0] = {{0, "Envoy", "e.tga"}, {0, "Pilot", "p.tga"}};
        AvatarDictionary::Get().m_Entries[2] = {{2, "Sage", "g.tga"}};
        // With no profile test installed, an earned badge is refused on the local slot. A function
        // left over from another test would let Laurel through.
        SetProfileBadgeTest(nullptr);
    }
    void TearDown() override
    {
        BadgeDictionary::Get().Clear();
        AvatarDictionary::Get().Clear();
        SetProfileBadgeTest(nullptr);
    }
};

TEST(PlayerSlotInfo, EffectiveValuesPreferWhatTheSettingsFix)
{
    PlayerSlotInfo slot = Human(3);
    slot.m_Runtime.m_Team = 1;
    slot.m_Runtime.m_Species = 4;
    slot.m_Runtime.m_Color = Palette(3);
    slot.m_Runtime.m_Badge = "Comet";
    slot.m_Runtime.m_Avatar = "Envoy";
    EXPECT_EQ(slot.GetTeam(), 1) << "a fixed team of -1 leaves the chosen one";
    EXPECT_EQ(slot.GetSpecies(), 4);
    EXPECT_EQ(slot.GetBadge(), "Comet");

    // The team has no flag of its own: the settings' value decides, and -1 means not fixed. Team 0
    // is a real team, so a plain test for non-zero would wrongly leave the chosen team 1 here.
    slot.m_Settings.m_Team = 0;
    EXPECT_EQ(slot.GetTeam(), 0) << "a fixed team of 0 or more wins";
    slot.m_Settings.m_Team = 2;
    EXPECT_EQ(slot.GetTeam(), 2);
    slot.m_Settings.m_bFixedSpecies = true;
    slot.m_Settings.m_FixedSpecies = 1;
    EXPECT_EQ(slot.GetSpecies(), 1);
    slot.m_Settings.m_bFixedBadge = true;
    slot.m_Settings.m_FixedBadge = "Spiral";
    EXPECT_EQ(slot.GetBadge(), "Spiral") << "the fixed badge whatever was chosen";
    slot.m_Settings.m_bFixedAvatar = true;
    slot.m_Settings.m_FixedAvatar = "Sage";
    EXPECT_EQ(slot.GetAvatar(), "Sage");
    slot.m_Settings.m_bFixedColor = true;
    slot.m_Settings.m_FixedColor = Palette(9);
    PlayerColor color;
    slot.GetColor(color);
    EXPECT_TRUE(SameColor(color, Palette(9)));
    // With no name fixed, both getters give the runtime name. They part once the settings fix one:
    // GetName then gives the fixed name.
    EXPECT_EQ(slot.GetSlotName(), "Player 3");
    EXPECT_EQ(slot.GetName(), "Player 3");
    slot.m_Settings.m_bFixedName = true;
    slot.m_Settings.m_FixedName = "Admiral Vess";
    EXPECT_EQ(slot.GetName(), "Admiral Vess");
}

TEST(PlayerSlotInfo, AllowedStatesDependOnTheOccupant)
{
    PlayerSlotInfo human = Human(3);
    PlayerSlotInfo required;
    required.m_Settings.m_bRequired = true;
    PlayerSlotInfo open;
    PlayerSlotInfo computer = Computer();
    // The loop runs past both ends of the valid states. If the answer came from a bit mask shifted
    // by the state, -1 and 32 would be shifts outside a 32-bit value, so the range has to be
    // checked before the shift.
    for (int32_t state = -1; state <= 32; ++state) {
        EXPECT_EQ(human.AllowsChoice(state), state >= 3 && state <= 5) << state;
        // A required slot without a player can take state 2, the computer player, and nothing
        // else, so it can be neither opened nor closed.
        EXPECT_EQ(required.AllowsChoice(state), state == 2) << state;
        EXPECT_EQ(open.AllowsChoice(state), state >= 0 && state <= 2) << state;
        EXPECT_EQ(computer.AllowsChoice(state), state >= 0 && state <= 2) << state;
    }
    EXPECT_TRUE(human.IsInUse());
    EXPECT_TRUE(computer.IsInUse());
    EXPECT_FALSE(open.IsInUse());
}

TEST(PlayerSlotInfo, SavedFormsKeepEveryField)
{
    qvtest::ScopedTempDir dir;
    RankedSlot ranked;
    // A fresh slot plays by default, so false is the value that shows the field was written and
    // read back.
    ranked.m_Slot.m_bPlay = false;
    ranked.m_Slot.m_bRequired = true;
    ranked.m_Slot.m_bFixedName = true;
    ranked.m_Slot.m_FixedName = "@LOBBY_AIPLAYERNAME";
    ranked.m_Slot.m_bFixedSpecies = true;
    ranked.m_Slot.m_FixedSpecies = 2;
    ranked.m_Slot.m_bFixedColor = true;
    ranked.m_Slot.m_FixedColor = ColorFromFloats(1.0f, 0.5f, 0.25f);
    ranked.m_Slot.m_FixedBadge = "Comet";
    ranked.m_Slot.m_Tag = 44;
    ranked.m_Slot.m_Team = 1;
    ranked.m_Rank = 3;
    for (modeltest::StreamKind kind : modeltest::kAllStreams) {
        // A new object for each stream kind, so a field that one stream loses cannot pass on a
        // value read from the stream before it.
        RankedSlot read;
        modeltest::RoundTrip(kind, ranked, read);
        EXPECT_FALSE(read.m_Slot.m_bPlay) << modeltest::StreamName(kind);
        EXPECT_TRUE(read.m_Slot.m_bRequired);
        EXPECT_EQ(read.m_Slot.m_FixedName, "@LOBBY_AIPLAYERNAME");
        EXPECT_EQ(read.m_Slot.m_FixedSpecies, 2);
        EXPECT_TRUE(SameColor(read.m_Slot.m_FixedColor, ranked.m_Slot.m_FixedColor));
        EXPECT_EQ(read.m_Slot.m_FixedBadge, "Comet");
        EXPECT_EQ(read.m_Slot.m_Tag, 44);
        EXPECT_EQ(read.m_Slot.m_Team, 1);
        EXPECT_EQ(read.m_Rank, 3);
    }
    const std::string text = modeltest::SaveText(ranked);
    const char* labels[] = {"IsPlay", "IsDead", "IsReq", "IsFxNm", "FxNm", "IsFxSp", "FxSp", "IsFxCr",
                            "FxCrID", "IsFxBd", "FxBd",  "IsFxAv", "FxAv", "Tag",    "Pwd",  "Team"};
    // The search for labels starts inside the slot's own block, so text ahead of it cannot match.
    size_t at = text.find("Slot");
    ASSERT_NE(at, std::string::npos);
    for (const char* label : labels) {
        // The leading tab ties the match to the start of a label. Without it "FxNm" would be found
        // inside "IsFxNm" and the order check would prove nothing.
        size_t next = text.find(std::string("\t") + label, at);
        ASSERT_NE(next, std::string::npos) << label << " in order\n" << text;
        // Moving past the match makes the next label count only when it comes later in the text,
        // which turns a series of searches into a check of the order.
        at = next + 1;
    }
    // A failed find returns npos, the largest size_t, so a missing label fails this comparison.
    EXPECT_LT(text.find("Rank"), text.size());

    // The colour object: the code alone, or 255 and the three components.
    for (const PlayerColor& color : {Palette(4), ColorFromFloats(1.0f, 0.0f, 0.5f)}) {
        PlayerSlotSettings settings;
        settings.m_FixedColor = color;
        BitStream plain;
        settings.Save(plain);
        PlayerSlotSettings other;
        BitStream shorter;
        other.Save(shorter);
        // The second object differs from the first in its fixed colour alone, so subtracting the
        // sizes leaves the cost of that colour. Palette(4) adds nothing over the default colour; a
        // custom colour adds three components of 4 bytes, 12 in all.
        EXPECT_EQ(plain.GetSize() - shorter.GetSize(), color.IsCustom() ? 3 * 4 : 0)
            << "each byte as a 32-bit int";
    }

    // The whole slot, positionally, as the slot messages carry it.
    PlayerSlotInfo slot = Human(12, PlayerSlotInfo::STATE_READY);
    // These settings fix a name, a species and a colour while the runtime half below holds other
    // values. Both halves have to arrive, whichever of them the effective getters would show.
    slot.m_Settings = ranked.m_Slot;
    slot.m_Runtime.m_ProfileId = 77;
    slot.m_Runtime.m_Team = 1;
    slot.m_Runtime.m_Species = 0;
    slot.m_Runtime.m_Color = ColorFromFloats(0.2f, 0.4f, 0.6f);
    slot.m_Runtime.m_Badge = "Comet";
    slot.m_Runtime.m_Avatar = "Pilot";
    slot.m_Runtime.m_bPasswordKnown = true;
    slot.m_Runtime.m_Password.MarkSet();
    slot.m_FurtherSetting = 2;
    PlayerSlotInfo read;
    modeltest::RoundTrip(modeltest::STREAM_BIT, slot, read);
    EXPECT_EQ(read.GetOwner(), 12);
    EXPECT_EQ(read.GetState(), PlayerSlotInfo::STATE_READY);
    EXPECT_EQ(read.GetFourth(), 77) << "the holder's profile id";
    // Read from the runtime half itself: the copied settings fix the colour, so GetColor would
    // return the fixed one and hide a lost runtime colour.
    EXPECT_TRUE(SameColor(read.m_Runtime.m_Color, slot.m_Runtime.m_Color));
    EXPECT_EQ(read.m_Runtime.m_Avatar, "Pilot");
    EXPECT_TRUE(read.m_Runtime.m_bPasswordKnown);
    // The message tells the reader that a password is set and gives it the placeholder to store.
    EXPECT_EQ(read.m_Runtime.m_Password.GetStored(), kSlotPasswordPlaceholder);
    // The copied settings fix a name, and GetSlotName still returns the runtime one.
    EXPECT_EQ(read.GetSlotName(), "Player 12");
    EXPECT_EQ(read.GetFurtherSetting(), 2);
    EXPECT_EQ(read.m_Settings.m_Tag, 44);

    // The current half's order: four ints, then the name.
    BitStream current;
    slot.m_Runtime.Save(current);
    BitStream head(current.GetData(), current.GetSize());
    // The values are picked out by hand because a round trip would still pass if Save and Load
    // changed their order together. The ints are the occupant kind, the state, the owner and the
    // profile id.
    int32_t words[4] = {};
    for (int32_t& word : words)
        head.ReadInt(nullptr, word);
    char name[32] = {};
    head.ReadString(nullptr, name, sizeof(name));
    EXPECT_EQ(words[0], PlayerSlotInfo::OCCUPANT_HUMAN);
    EXPECT_EQ(words[1], PlayerSlotInfo::STATE_READY);
    EXPECT_EQ(words[2], 12);
    EXPECT_EQ(words[3], 77);
    EXPECT_STREQ(name, "Player 12");
}

TEST(PlayerSlotInfo, OlderFilesHoldThePackedFixedColour)
{
    PlayerSlotSettings settings;
    LogCapture log(4);
    // The older label FxCr holds the whole colour in one signed int, where the current form writes
    // FxCrID. As 32 bits, -16711936 is 0xFF00FF00: the lower three bytes are 0, 255 and 0, and
    // loading puts them in places 1 to 3 of a custom code.
    modeltest::LoadText(settings, "TXT\nIsPlay 1\nIsFxCr 1\nFxCr -16711936\nTag 5\n");
    EXPECT_TRUE(settings.m_bFixedColor);
    EXPECT_TRUE(settings.m_FixedColor.IsCustom());
    EXPECT_EQ(settings.m_FixedColor.m_Code[1], 0);
    EXPECT_EQ(settings.m_FixedColor.m_Code[2], 255);
    EXPECT_EQ(settings.m_FixedColor.m_Code[3], 0);
    EXPECT_EQ(settings.m_Tag, 5);
}

TEST(PlayerSlotList, ListQueries)
{
    PlayerSlotList list = HostList();
    list.SetTeamCount(3);
    // Bit n of the mask admits species n, so 0x5 admits species 0 and 2 and refuses 1.
    list.SetAllowedSpecies(0x5);
    const PlayerSlotInfo& human = list.GetSlots()[1];
    const PlayerSlotInfo& open = list.GetSlots()[3];
    // For an occupied slot -1 is valid as well as the teams from 0 to one below the count. With
    // three teams that is -1 to 2, and 3 is the first refused.
    EXPECT_TRUE(list.IsTeamValid(human, -1));
    EXPECT_TRUE(list.IsTeamValid(human, 2));
    EXPECT_FALSE(list.IsTeamValid(human, 3));
    EXPECT_FALSE(list.IsTeamValid(open, -1)) << "a slot without occupant has no valid team";
    EXPECT_TRUE(list.HasTeams(human));
    EXPECT_FALSE(list.HasTeams(open));
    EXPECT_TRUE(list.IsSpeciesAllowed(human, 2));
    EXPECT_FALSE(list.IsSpeciesAllowed(human, 1));
    EXPECT_FALSE(list.IsSpeciesAllowed(human, 40));
    // The query takes the slot itself and not an index, so a copy outside the list can be tried
    // without changing the list.
    PlayerSlotInfo fixed = human;
    fixed.m_Settings.m_bFixedSpecies = true;
    fixed.m_Settings.m_FixedSpecies = 1;
    EXPECT_TRUE(list.IsSpeciesAllowed(fixed, 1)) << "a fixed species overrides the mask";
    EXPECT_FALSE(list.IsSpeciesAllowed(fixed, 0));
    EXPECT_EQ(list.FindSlotByOwner(7), 1);
    EXPECT_EQ(list.FindSlotByOwner(8), -1);
    EXPECT_EQ(list.FindLocalSlot(), 0);
}

TEST(PlayerSlotList, EditingRulesFollowTheMachineAndTheOccupant)
{
    PlayerSlotList host = HostList();
    PlayerSlotList client = ClientList();
    host.SetTeamCount(2);
    client.SetTeamCount(2);
    // These references point into the slot vectors and are used until the forced-species checks,
    // so the vectors must not be resized or reassigned in between.
    const PlayerSlotInfo& computerOnHost = host.GetSlots()[2];
    const PlayerSlotInfo& computerOnClient = client.GetSlots()[2];
    EXPECT_TRUE(host.CanEditColor(computerOnHost));
    EXPECT_TRUE(host.CanEditBadge(computerOnHost));
    EXPECT_TRUE(host.CanEditAvatar(computerOnHost));
    EXPECT_TRUE(host.CanEditSpecies(computerOnHost));
    EXPECT_FALSE(client.CanEditColor(computerOnClient));
    EXPECT_FALSE(client.CanEditBadge(computerOnClient));
    EXPECT_FALSE(client.CanEditAvatar(computerOnClient));
    EXPECT_FALSE(client.CanEditSpecies(computerOnClient));
    // Being the host is not enough here: a computer player's name cannot be edited, and SetName
    // refuses it as well.
    EXPECT_FALSE(host.CanEditName(computerOnHost));

    // Each machine edits its own human slot, not another's.
    EXPECT_TRUE(client.CanEditName(client.GetSlots()[1]));
    EXPECT_TRUE(client.CanEditColor(client.GetSlots()[1]));
    EXPECT_FALSE(client.CanEditName(client.GetSlots()[0]));
    EXPECT_FALSE(host.CanEditColor(host.GetSlots()[1]));

    // A forced species: no client edits it; the host only its own slot.
    host.SetupForcedSpecies(3);
    client.SetupForcedSpecies(3);
    EXPECT_FALSE(client.CanEditSpecies(client.GetSlots()[1]));
    EXPECT_TRUE(host.CanEditSpecies(host.GetSlots()[0]));
    EXPECT_FALSE(host.CanEditSpecies(computerOnHost));

    // A fixed value is never edited.
    PlayerSlotInfo& local = host.GetSlots()[0];
    local.m_Settings.m_bFixedColor = true;
    local.m_Settings.m_bFixedName = true;
    local.m_Settings.m_bFixedSpecies = true;
    EXPECT_FALSE(host.CanEditColor(local));
    EXPECT_FALSE(host.CanEditName(local));
    EXPECT_FALSE(host.CanEditSpecies(local));

    // Teams: a fixed team of 2 reports 2 and cannot be edited.
    PlayerSlotInfo& teamed = host.GetSlots()[1];
    // Slot 1 belongs to client 7, and the host may still change its team, though it may not change
    // its colour.
    EXPECT_TRUE(host.CanEditTeam(teamed));
    teamed.m_Runtime.m_Team = 0;
    teamed.m_Settings.m_Team = 2;
    EXPECT_EQ(teamed.GetTeam(), 2);
    EXPECT_FALSE(host.CanEditTeam(teamed));
    EXPECT_FALSE(host.CanEditTeam(host.GetSlots()[3])) << "no occupant";
    // This comes last because a count of 0 closes team editing for an occupied slot too, which
    // would hide the reasons tested above.
    host.SetTeamCount(0);
    EXPECT_FALSE(host.CanEditTeam(host.GetSlots()[2])) << "no teams";
}

TEST(PlayerSlotList, ColourRule)
{
    PlayerSlotList list = HostList();
    // A palette set by hand keeps the test independent of the colour table the list was built
    // from. The choice count is one more than the palette, since the default colour is offered
    // after the last entry: three colours give 4.
    list.GetPalette() = {Palette(1), Palette(2), Palette(3)};
    EXPECT_EQ(list.GetColorChoiceCount(), 4);
    EXPECT_TRUE(SameColor(list.GetPaletteColor(1), Palette(2)));
    EXPECT_TRUE(SameColor(list.GetPaletteColor(3), list.GetDefaultColor()))
        << "past the palette: the default";
    EXPECT_TRUE(SameColor(list.GetPaletteColor(-1), list.GetDefaultColor()));

    EXPECT_TRUE(list.SetSlotColor(0, Palette(2)));
    EXPECT_FALSE(list.SetSlotColor(1, Palette(2))) << "another slot's colour";
    EXPECT_TRUE(SameColor(list.GetSlots()[1].m_Runtime.m_Color, list.GetDefaultColor())) << "unchanged";
    // The default colour may be shared: slots 1 and 2 both take it, while a palette colour belongs
    // to one slot at a time.
    EXPECT_TRUE(list.SetSlotColor(1, list.GetDefaultColor()));
    EXPECT_TRUE(list.SetSlotColor(2, list.GetDefaultColor())) << "the default never fails";
    EXPECT_TRUE(list.SetSlotColor(0, Palette(2))) << "its own colour again";
    EXPECT_FALSE(list.SetSlotColor(9, Palette(3)));

    PlayerSlotInfo& fixed = list.GetSlots()[2];
    fixed.m_Settings.m_bFixedColor = true;
    fixed.m_Settings.m_FixedColor = Palette(3);
    // Palette(1) is free at this point, so the refusal comes from the fixed colour and not from
    // another slot.
    EXPECT_FALSE(list.SetSlotColor(2, Palette(1))) << "a fixed colour accepts only itself";
    EXPECT_TRUE(list.SetSlotColor(2, Palette(3)));
    EXPECT_FALSE(list.SetSlotColor(1, Palette(3))) << "another slot's fixed colour is taken";
    EXPECT_TRUE(SameColor(ColorFromFloats(0.5f, 0.5f, 0.5f, &list), ColorFromFloats(0.5f, 0.5f, 0.5f)))
        << "colours compare by their codes only";
}

TEST_F(BadgeTables, BadgeAndAvatarRules)
{
    // Badges and avatars are looked up by the slot's species, so the slots are first given species
    // 0, the one with entries in both tables.
    PlayerSlotList list = HostList();
    for (PlayerSlotInfo& slot : list.GetSlots())
        slot.m_Runtime.m_Species = 0;
    PlayerSlotInfo& host = list.GetSlots()[0];
    PlayerSlotInfo& other = list.GetSlots()[1];

    // The counts include one extra choice for having none, which comes last and has an empty name.
    // Species 0 has two badges and so three choices, with index 2 the empty one; species 7 has no
    // entries and offers just the empty choice.
    EXPECT_EQ(PlayerSlotList::GetBadgeChoiceCount(0), 3);
    EXPECT_EQ(PlayerSlotList::GetBadgeChoiceCount(7), 1);
    EXPECT_EQ(PlayerSlotList::GetBadgeName(0, 1), "Laurel");
    EXPECT_EQ(PlayerSlotList::GetBadgeName(0, 2), "");
    EXPECT_EQ(PlayerSlotList::GetAvatarChoiceCount(2), 2);
    EXPECT_EQ(PlayerSlotList::GetAvatarName(2, 0), "Sage");
    EXPECT_EQ(PlayerSlotList::GetAvatarName(-1, 0), "");

    EXPECT_TRUE(list.IsBadgeAvailable(other, ""));
    EXPECT_TRUE(list.IsBadgeAvailable(other, "comet")) << "table names ignore case";
    EXPECT_FALSE(list.IsBadgeAvailable(other, "Nowhere"));
    EXPECT_FALSE(list.IsBadgeAvailable(other, "Spiral")) << "another species' badge, though nobody has it";
    host.m_Runtime.m_Badge = "Comet";
    EXPECT_FALSE(list.IsBadgeAvailable(other, "Comet")) << "taken";
    EXPECT_TRUE(list.IsBadgeAvailable(host, "Comet")) << "its own";

    // A fixed badge: exactly that one.
    other.m_Settings.m_bFixedBadge = true;
    other.m_Settings.m_FixedBadge = "Comet";
    // The host's slot still holds Comet, which was reason enough for a refusal a few lines above.
    // A fixed badge is decided before the check for badges already taken.
    EXPECT_TRUE(list.IsBadgeAvailable(other, "Comet"));
    other.m_Settings.m_bFixedBadge = false;

    // An earned badge: the local slot only, and only when its profile lists it.
    host.m_Runtime.m_Badge.clear();
    EXPECT_FALSE(list.IsBadgeAvailable(host, "Laurel")) << "no profile lists it";
    SetProfileBadgeTest([](const char* name) { return std::string(name) == "Laurel"; });
    EXPECT_TRUE(list.IsBadgeAvailable(host, "Laurel"));
    EXPECT_FALSE(list.IsBadgeAvailable(other, "Laurel")) << "not the local player's slot";
    PlayerSlotList dedicated = list;
    // Client 99 owns no slot, so the list has no local slot whose profile could be asked. The
    // earned badge that slot 1 was refused just above is then accepted.
    dedicated.SetLocalClientId(99);
    EXPECT_TRUE(dedicated.IsBadgeAvailable(dedicated.GetSlots()[1], "Laurel"))
        << "a list without a local slot";

    // Avatars follow the same rule, without profiles.
    EXPECT_TRUE(list.IsAvatarAvailable(other, "Envoy"));
    EXPECT_FALSE(list.IsAvatarAvailable(other, "Sage"));
    // The different case shows that the check for a taken avatar ignores case, like the table
    // lookup for badges.
    host.m_Runtime.m_Avatar = "ENVOY";
    EXPECT_FALSE(list.IsAvatarAvailable(other, "Envoy"));
    other.m_Settings.m_bFixedAvatar = true;
    other.m_Settings.m_FixedAvatar = "Pilot";
    EXPECT_FALSE(list.IsAvatarAvailable(other, "Envoy"));
    EXPECT_TRUE(list.IsAvatarAvailable(other, "Pilot"));
}

TEST(PlayerSlotList, SetStateFindsTheSlotAndKeepsItsRules)
{
    // The English strings are loaded for the computer player's name, which is checked further
    // down. The file system is needed just for that load: it is restarted on the test data folder,
    // in case an earlier test left it running, and shut down again.
    FileSystem::Shutdown();
    FileSystem::Initialise({qvtest::DataDir().string()});
    ASSERT_TRUE(StringTable::LoadStrings("Locale/English/Strings.csv"));
    FileSystem::Shutdown();
    const int32_t server = PlayerSlotList::kFromServer;

    PlayerSlotList list = HostList();
    SNMSlotSetState message;
    message.m_Slot = 3;
    // No slot is owned by client 55. Falling back on the index would close slot 3 although the
    // message means a client that is not there, so the state is checked to be still open.
    message.m_Occupant = 55;
    message.m_State = PlayerSlotInfo::STATE_CLOSED;
    EXPECT_FALSE(message.Apply(&list, server)) << "an occupant that holds no slot";
    EXPECT_EQ(list.GetSlots()[3].GetState(), PlayerSlotInfo::STATE_OPEN);
    message.m_Occupant = -1;
    EXPECT_TRUE(message.Apply(&list, server)) << "occupant -1: the index itself";
    EXPECT_EQ(list.GetSlots()[3].GetState(), PlayerSlotInfo::STATE_CLOSED);
    // False covers a change that was refused and one that changes nothing, so a caller cannot take
    // it for an error.
    EXPECT_FALSE(message.Apply(&list, server)) << "its current state changes nothing";
    EXPECT_FALSE(message.Apply(nullptr, server));

    // The occupant, when it holds another slot, names the slot.
    message.m_Slot = 0;
    message.m_Occupant = 7;
    message.m_State = PlayerSlotInfo::STATE_READY;
    EXPECT_TRUE(message.Apply(&list, server));
    EXPECT_EQ(list.GetSlots()[1].GetState(), PlayerSlotInfo::STATE_READY);
    EXPECT_EQ(list.GetSlots()[0].GetState(), PlayerSlotInfo::STATE_NOT_READY);

    // States the slot does not allow.
    message.m_Occupant = -1;
    message.m_Slot = 1;
    message.m_State = PlayerSlotInfo::STATE_COMPUTER;
    EXPECT_FALSE(message.Apply(&list, server)) << "2 on a human slot";
    message.m_Slot = 4;
    message.m_State = PlayerSlotInfo::STATE_OPEN;
    EXPECT_FALSE(message.Apply(&list, server)) << "0 on a required slot";

    // Entering 2 makes a computer player, leaving it removes the player.
    list.SetTeamCount(3);
    message.m_State = PlayerSlotInfo::STATE_COMPUTER;
    EXPECT_TRUE(message.Apply(&list, server));
    const PlayerSlotInfo& made = list.GetSlots()[4];
    EXPECT_TRUE(made.IsComputer());
    EXPECT_EQ(made.GetSlotName(), "Computer");
    EXPECT_EQ(made.GetTeam(), 1) << "slot 4 of three teams";
    message.m_Slot = 2;
    message.m_State = PlayerSlotInfo::STATE_OPEN;
    EXPECT_TRUE(message.Apply(&list, server));
    EXPECT_FALSE(list.GetSlots()[2].IsInUse());
    EXPECT_EQ(list.GetSlots()[2].GetSlotName(), "");
    // The loaded flags are shared state, so they are not left set for the tests that follow.
    StringTable::ClearLoadedFlags();
}

TEST(PlayerSlotList, ClientsMayOnlyToggleTheirOwnReadyState)
{
    PlayerSlotList list = HostList();
    SNMSlotSetState message;
    message.m_Slot = 1;
    message.m_State = PlayerSlotInfo::STATE_READY;
    // A refused client change is logged, and the capture lets the test read the text. State 4 in
    // the expected line is STATE_READY.
    LogCapture log;
    EXPECT_FALSE(message.Apply(&list, 8)) << "a client's change to another's slot";
    EXPECT_NE(log.Err().find("SNMSlotSetState: client 8 may not set slot 1 to state 4.\n"),
              std::string::npos);
    message.m_Slot = 0;
    EXPECT_FALSE(message.Apply(&list, 7)) << "the host's slot is not taken for the sender's own";
    // Client 7 owns slot 1 but the message names slot 0. The sender's id must not redirect the
    // message the way an occupant does, so both slots are checked to be unchanged.
    EXPECT_EQ(list.GetSlots()[0].GetState(), PlayerSlotInfo::STATE_NOT_READY);
    EXPECT_EQ(list.GetSlots()[1].GetState(), PlayerSlotInfo::STATE_NOT_READY);
    message.m_Slot = 1;
    EXPECT_TRUE(message.Apply(&list, 7)) << "its own slot to ready";
    message.m_State = PlayerSlotInfo::STATE_NOT_READY;
    EXPECT_TRUE(message.Apply(&list, 7));
    // A human slot allows this state and the slot is not in it yet, so the refusal comes from the
    // sender alone.
    message.m_State = PlayerSlotInfo::STATE_PLAYING;
    EXPECT_FALSE(message.Apply(&list, 7)) << "only the server starts a client playing";
    message.m_Slot = 3;
    message.m_State = PlayerSlotInfo::STATE_CLOSED;
    EXPECT_FALSE(message.Apply(&list, 7)) << "open and close are the host's";
    // The same message that client 7 was refused. Slot 3 is still open, so closing it is a real
    // change and returns true.
    EXPECT_TRUE(message.Apply(&list, kHostClient)) << "the host's own client";

    // On a client's copy, the host client's id carries no authority: only what
    // the server relays does.
    PlayerSlotList copy = ClientList();
    message.m_Slot = 3;
    EXPECT_FALSE(message.Apply(&copy, kHostClient));
    EXPECT_TRUE(message.Apply(&copy, PlayerSlotList::kFromServer));
}

TEST(PlayerSlotList, ForcedSpeciesRemovalAndMoves)
{
    PlayerSlotList list = HostList();
    for (PlayerSlotInfo& slot : list.GetSlots())
        slot.m_Runtime.m_Species = 0;
    list.GetSlots()[1].m_Settings.m_bFixedSpecies = true;
    list.GetSlots()[1].m_Settings.m_FixedSpecies = 5;

    SNMSlotSetForcedSpecies forced;
    forced.m_ForcedSpecies = 3;
    EXPECT_FALSE(forced.Apply(&list, kHostClient)) << "no species is forced in this game";
    // Setup turns forcing on, so the refusals below come from the values 7 and -1. Without it they
    // would fail like the call above and prove nothing about the range.
    list.SetupForcedSpecies(6);
    for (int32_t bad : {7, -1}) {
        forced.m_ForcedSpecies = bad;
        EXPECT_FALSE(forced.Apply(&list, kHostClient)) << bad;
        EXPECT_EQ(list.GetForcedSpecies(), 6);
    }
    forced.m_ForcedSpecies = 3;
    {
        // The inner block limits the capture to the one refusal that is expected to log something,
        // so messages from later steps are not swallowed.
        LogCapture quiet;
        EXPECT_FALSE(forced.Apply(&list, 7)) << "only the host forces a species";
    }
    EXPECT_TRUE(forced.Apply(&list, kHostClient));
    EXPECT_EQ(list.GetForcedSpecies(), 3);
    EXPECT_EQ(list.GetSlots()[0].GetSpecies(), 3);
    EXPECT_EQ(list.GetSlots()[1].GetSpecies(), 5) << "a fixed species stays";
    EXPECT_EQ(list.GetSlots()[2].GetSpecies(), 3) << "computer players too";
    EXPECT_EQ(list.GetSlots()[3].m_Runtime.m_Species, 0) << "open slots are not in use";

    // Moving a client onto a computer player: the computer player goes.
    list.GetSlots()[1].m_Runtime.m_bPasswordKnown = true;
    SNMSlotMoveClient move;
    move.m_ClientId = 7;
    move.m_From = 1;
    move.m_To = 2;
    {
        LogCapture quiet;
        EXPECT_FALSE(move.Apply(&list, 8)) << "a client does not move another";
        move.m_To = 0;
        EXPECT_FALSE(move.Apply(&list, 7)) << "nor itself onto another client's slot";
        move.m_To = 2;
    }
    move.m_ClientId = 8;
    // The sender has authority here, but slot 1 belongs to client 7, so even the host cannot move
    // client 8 from it.
    EXPECT_FALSE(move.Apply(&list, kHostClient)) << "the source must be the client's";
    move.m_ClientId = 7;
    EXPECT_TRUE(move.Apply(&list, 7)) << "a client moves itself onto a computer player";
    EXPECT_EQ(list.GetSlots()[2].GetOwner(), 7);
    EXPECT_TRUE(list.GetSlots()[2].IsHuman());
    EXPECT_FALSE(list.GetSlots()[2].m_Runtime.m_bPasswordKnown) << "a password entered for slot 1";
    // Slot 1 is not required, so it is left open. The required slot 4 in the next move gets a
    // computer player instead.
    EXPECT_FALSE(list.GetSlots()[1].IsInUse());

    // Moving into an open slot leaves the required source with a computer player.
    list.GetSlots()[4] = Human(9);
    // Human() brings default settings, which replace the slot's own, so the required flag has to
    // be set again.
    list.GetSlots()[4].m_Settings.m_bRequired = true;
    move.m_ClientId = 9;
    move.m_From = 4;
    move.m_To = 3;
    EXPECT_TRUE(move.Apply(&list, PlayerSlotList::kFromServer));
    EXPECT_EQ(list.GetSlots()[3].GetOwner(), 9);
    EXPECT_TRUE(list.GetSlots()[4].IsComputer());

    // A client that leaves frees its slot.
    SNMSlotRemoveClient removal;
    removal.m_ClientId = 9;
    {
        LogCapture quiet;
        // Client 9 is refused although it names itself: a client cannot take itself out of the
        // list with this message.
        EXPECT_FALSE(removal.Apply(&list, 9)) << "only the server removes clients";
    }
    EXPECT_TRUE(removal.Apply(&list, PlayerSlotList::kFromServer));
    EXPECT_FALSE(list.GetSlots()[3].IsInUse());
    EXPECT_FALSE(removal.Apply(&list, PlayerSlotList::kFromServer)) << "gone already";
}

TEST(PlayerSlotList, OneTestForWhoActsForAPlayer)
{
    PlayerSlotList list = HostList();
    list.AssignPlayer(0, 0x11);
    list.AssignPlayer(1, 0x21);
    list.AssignPlayer(2, 0x31);
    // A computer player has no owning client. The runner recorded here is what lets client 1 hold
    // player 0x31.
    list.SetAIRunner(2, kHostClient);
    EXPECT_TRUE(list.ClientHoldsPlayer(7, 0x21));
    EXPECT_FALSE(list.ClientHoldsPlayer(7, 0x11)) << "another client's player";
    EXPECT_TRUE(list.ClientHoldsPlayer(kHostClient, 0x31)) << "the client that runs its computer player";
    EXPECT_FALSE(list.ClientHoldsPlayer(7, 0x31));
    EXPECT_FALSE(list.ClientHoldsPlayer(7, 0x99));
    // Slots 3 and 4 have neither an owner nor an assigned player. A pair of -1 ids must not match
    // them, or a client without an id would hold a player.
    EXPECT_FALSE(list.ClientHoldsPlayer(-1, -1));

    SlotSenderResolver resolver(&list);
    NetClientRecord client, host;
    client.m_ID = 7;
    host.m_ID = kHostClient;
    EXPECT_TRUE(resolver.RunsPlayer(client, 0x21));
    EXPECT_FALSE(resolver.RunsPlayer(client, 0x11));
    EXPECT_TRUE(resolver.RunsSlot(client, 1));
    EXPECT_FALSE(resolver.RunsSlot(client, 0));
    // Slot 1 is client 7's, and the host's client still acts for it. Client 7 has no such right
    // over slot 0.
    EXPECT_TRUE(resolver.RunsSlot(host, 1)) << "the host's own client acts for every slot";
    EXPECT_TRUE(resolver.IsHostClient(host));
    EXPECT_FALSE(resolver.IsHostClient(client));
    // A resolver made without a list has to answer false for slots instead of reaching through a
    // null pointer.
    SlotSenderResolver empty;
    EXPECT_FALSE(empty.RunsPlayer(client, 0x21));

    // A player without a slot (a rebel) belongs to the client whose record
    // runs it, and to no other.
    ServerClientContext runner, other;
    runner.m_ID = kHostClient;
    runner.m_PlayerIds = {0x41};
    other.m_ID = 7;
    EXPECT_TRUE(resolver.RunsPlayer(runner, 0x41));
    EXPECT_FALSE(resolver.RunsPlayer(other, 0x41));
    // This record has the same id, 1, as the runner that was accepted. The player ids held in the
    // context decide, not the client id.
    EXPECT_FALSE(resolver.RunsPlayer(host, 0x41)) << "a plain record runs no slotless player";
    EXPECT_TRUE(empty.RunsPlayer(runner, 0x41)) << "without a slot list too";
}

TEST(PlayerSlotList, ThePaletteLeavesOutReservedColours)
{
    // A reference to the shared table, which has to be filled before the list is constructed,
    // because the list takes its palette at that moment.
    std::vector<PlayerColorEntry>& table = GetPlayerColorTable();
    table.resize(3);
    table[0].m_Color = Palette(1);
    table[1].m_Color = Palette(2);
    table[1].m_bExcluded = true;
    table[2].m_Color = Palette(3);
    PlayerSlotList list;
    // Clearing the table right after construction leaves it empty for other tests and also shows
    // that the list keeps its own copy of the colours.
    table.clear();
    ASSERT_EQ(list.GetColorChoiceCount(), 3) << "two colours and the default";
    EXPECT_TRUE(SameColor(list.GetPaletteColor(0), Palette(1)));
    // The excluded entry leaves no gap: table entry 2 becomes palette entry 1, followed by the
    // default at 2.
    EXPECT_TRUE(SameColor(list.GetPaletteColor(1), Palette(3)));
    EXPECT_TRUE(SameColor(list.GetPaletteColor(2), list.GetDefaultColor()));
    EXPECT_EQ(list.GetDefaultColor().m_Code[0], 0) << "the default is index 0, white";
    EXPECT_EQ(list.GetDefaultColor().m_Red, 1.0f);
}

// Open, computer and locked slots in the order a joining client takes them.
TEST(PlayerSlotList, JoiningClientsTakeFreeSlotsBeforeLockedOnes)
{
    PlayerSlotList list;
    list.SetHost(true);
    // After the steps below, slot 0 is open with a password, 1 a computer player with a password,
    // 2 a computer player without one, 3 open without one, and 4 does not play. The expected order
    // is therefore 3, 2, 1, 0 and then -1.
    list.GetSlots().resize(5);
    ASSERT_TRUE(list.GetSlots()[0].m_Settings.SetPassword("a"));
    list.GetSlots()[1].m_Settings.CopyPassword(list.GetSlots()[0].m_Settings.GetPassword());
    list.GetSlots()[4].m_Settings.m_bPlay = false;
    ASSERT_TRUE(list.MakeComputer(1));
    ASSERT_TRUE(list.MakeComputer(2));
    EXPECT_FALSE(list.MakeComputer(2)) << "a computer player already";

    // Each insertion takes the best slot still free, so these lines depend on their order. A
    // missing password counts first. Among unlocked slots an open one goes before a computer
    // player; among locked ones the computer player makes way first.
    EXPECT_EQ(list.InsertClient(11, 101, "Ann"), 3) << "open without password";
    EXPECT_EQ(list.InsertClient(12, 102, ""), 2) << "computer without password";
    EXPECT_EQ(list.InsertClient(13, 103, "Cy"), 1) << "computer with password";
    EXPECT_EQ(list.InsertClient(14, 104, "Di"), 0) << "open with password";
    EXPECT_EQ(list.InsertClient(15, 105, "Ed"), -1) << "every active slot is held";

    const PlayerSlotInfo& ann = list.GetSlots()[3];
    EXPECT_TRUE(ann.IsHuman());
    EXPECT_EQ(ann.GetState(), PlayerSlotInfo::STATE_NOT_READY);
    EXPECT_EQ(ann.GetOwner(), 11);
    EXPECT_EQ(ann.GetFourth(), 101);
    EXPECT_EQ(ann.GetSlotName(), "Ann");
    // With no species forced or fixed, a client that joins starts with the random species.
    EXPECT_EQ(ann.GetSpecies(), PlayerSlotRuntime::kRandomSpecies);
    EXPECT_EQ(list.GetSlots()[2].GetSlotName(), "Player") << "a client without a name";
    EXPECT_EQ(list.GetSlots()[2].GetOwner(), 12) << "the computer player made way";
    EXPECT_FALSE(list.GetSlots()[4].IsInUse()) << "a slot that does not play";

    // A slot that leaves opens again, and the next client takes it.
    EXPECT_TRUE(list.RemoveClient(12));
    EXPECT_FALSE(list.RemoveClient(12));
    {
        LogCapture log;
        EXPECT_EQ(list.InsertClient(11, 101, "Ann"), -1) << "one slot per client";
        // A full list gives -1 as well. Slot 2 is open at this point, so the logged text shows
        // that the refusal is about the slot the client already holds.
        EXPECT_NE(log.Err().find("PlayerSlotList::InsertClient: client 11 already holds slot 3\n"),
                  std::string::npos);
    }
    EXPECT_EQ(list.InsertClient(16, 106, "Fay"), 2);
}

TEST(PlayerSlotList, ASlotKeptForAProfileGoesToThatProfile)
{
    PlayerSlotList list;
    list.GetSlots().resize(4);
    // The tag holds the id of the profile the slot is kept for. InsertClient compares it with its
    // second argument before it looks for a free slot, so profile 42 gets slot 2 although slots 0
    // and 1 are open.
    list.GetSlots()[2].m_Settings.m_Tag = 42;
    list.SetupForcedSpecies(3);
    EXPECT_EQ(list.InsertClient(5, 42, "Owner"), 2) << "even with earlier open slots";
    EXPECT_EQ(list.GetSlots()[2].GetSpecies(), 3) << "the forced species";

    // Someone else sits in the kept slot: it moves on and the owner takes it.
    PlayerSlotList taken;
    taken.SetTeamCount(2);
    taken.GetSlots().resize(4);
    taken.GetSlots()[1].m_Settings.m_Tag = 42;
    ASSERT_EQ(taken.InsertClient(3, 9, "Early"), 0);
    // Profile 9 does not match the tag, so client 3 was put in slot 0. It has to be moved to sit
    // in the kept slot before the owner arrives.
    ASSERT_TRUE(taken.MoveClient(3, 0, 1));
    EXPECT_EQ(taken.InsertClient(5, 42, "Owner"), 1);
    EXPECT_EQ(taken.GetSlots()[1].GetOwner(), 5);
    // The index modulo the team count again: slot 1 of two teams gives 1.
    EXPECT_EQ(taken.GetSlots()[1].GetTeam(), 1) << "a team by slot index";
    EXPECT_EQ(taken.GetSlots()[0].GetOwner(), 3) << "the first open slot";
    EXPECT_EQ(taken.GetSlots()[0].GetSlotName(), "Early");
    EXPECT_EQ(taken.GetSlots()[0].GetTeam(), 0) << "its team went with it";

    // A holder that set its own password keeps the slot.
    PlayerSlotList locked;
    locked.SetHost(true);
    locked.GetSlots().resize(3);
    locked.GetSlots()[1].m_Settings.m_Tag = 42;
    ASSERT_EQ(locked.InsertClient(3, 9, "Early"), 0);
    ASSERT_TRUE(locked.MoveClient(3, 0, 1));
    // This is the holder's runtime password, not one from the slot's settings. It stops the owner
    // from pushing the holder out, and the owner falls back to the first open slot, 0.
    locked.GetSlots()[1].m_Runtime.m_Password.MarkSet();
    EXPECT_EQ(locked.InsertClient(5, 42, "Owner"), 0);
    EXPECT_EQ(locked.GetSlots()[1].GetOwner(), 3);

    // A slot kept for nobody is no one's: a client without profile takes the
    // first open slot, not a held one.
    PlayerSlotList plain;
    plain.GetSlots().resize(2);
    ASSERT_EQ(plain.InsertClient(3, 9, "A"), 0);
    // Client 4 has no profile, given as -1. That must not match the unset tag of slot 0, or B
    // would push A out of it.
    EXPECT_EQ(plain.InsertClient(4, -1, "B"), 1);
    EXPECT_EQ(plain.GetSlots()[0].GetOwner(), 3);
}

// The host inserts a client and relays it; every copy ends with the same list.
TEST(PlayerSlotList, CopiesInsertClientsAlike)
{
    PlayerSlotList host = HostList();
    host.GetSlots()[3].m_Settings.m_Tag = 77;
    PlayerSlotList client = ClientList();
    // The tag is set by hand in both copies, because the join message is given just the client,
    // the profile and the name. Without it the copies would choose by different settings.
    client.GetSlots()[3].m_Settings.m_Tag = 77;
    SNMSlotInsertClient join;
    join.m_ClientId = 9;
    join.m_ProfileId = 77;
    join.m_Name = "Vess";
    // The host inserts directly and the client through the message. No slot index is handed over,
    // so both copies have to reach slot 3 by the same rules.
    const int32_t slot = host.InsertClient(join.m_ClientId, join.m_ProfileId, join.m_Name);
    EXPECT_EQ(slot, 3);
    EXPECT_TRUE(join.Apply(&client));
    EXPECT_FALSE(join.Apply(nullptr));
    for (int32_t i = 0; i < host.GetSlotCount(); ++i) {
        BitStream a, b;
        host.GetSlots()[static_cast<size_t>(i)].Save(a);
        client.GetSlots()[static_cast<size_t>(i)].Save(b);
        // The saved bytes cover the whole slot, so a difference in a saved field shows without
        // naming each one. The strings are built with a length because the data can contain zero
        // bytes.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(a.GetData()), static_cast<size_t>(a.GetSize())),
                  std::string(reinterpret_cast<const char*>(b.GetData()), static_cast<size_t>(b.GetSize())))
            << "slot " << i;
    }
}

TEST(PlayerSlotList, MovingOntoAnotherClientSwapsTheTwo)
{
    PlayerSlotList list = HostList();
    list.GetSlots()[0].m_Runtime.m_bPasswordKnown = true;
    list.GetSlots()[1].m_Runtime.m_Name = "Bo";
    EXPECT_FALSE(list.MoveClient(7, 0, 1)) << "slot 0 is not client 7's";
    EXPECT_FALSE(list.MoveClient(7, 1, 9)) << "no such slot";
    EXPECT_TRUE(list.MoveClient(kHostClient, 0, 1));
    EXPECT_EQ(list.GetSlots()[1].GetOwner(), kHostClient);
    EXPECT_EQ(list.GetSlots()[0].GetOwner(), 7);
    EXPECT_EQ(list.GetSlots()[0].GetSlotName(), "Bo");
    // A password entered for slot 0 says nothing about slot 1, so the mark is dropped in a swap
    // just as in a move onto a computer player.
    EXPECT_FALSE(list.GetSlots()[1].m_Runtime.m_bPasswordKnown);
    // The local slot is found by its owner, so it follows the host from slot 0 to slot 1. An index
    // kept from before the move would now point at client 7.
    EXPECT_EQ(list.FindLocalSlot(), 1);
}

TEST(PlayerSlotList, SetupRules)
{
    FileSystem::Shutdown();
    FileSystem::Initialise({qvtest::DataDir().string()});
    ASSERT_TRUE(StringTable::LoadStrings("Locale/English/Strings.csv"));
    FileSystem::Shutdown();

    GameSetupParams params;
    PlayerSlotList list;
    list.GetSlots().resize(3);
    list.GetSlots()[2].m_Settings.m_bRequired = true;
    // The call is made for each slot and does nothing for those that are not required, as slot 0
    // shows.
    for (int32_t i = 0; i < list.GetSlotCount(); ++i)
        list.FillRequiredSlot(i);
    EXPECT_FALSE(list.GetSlots()[0].IsInUse());
    EXPECT_TRUE(list.GetSlots()[2].IsComputer()) << "a required slot gets a computer player";
    EXPECT_EQ(list.GetSlots()[2].GetSlotName(), "Computer");

    // Both copies are taken before FinishSetup adds the opponent, so the three cases start from
    // the same slots.
    PlayerSlotList scenario = list;
    PlayerSlotList loaded = list;
    list.FinishSetup(params);
    EXPECT_TRUE(list.GetSlots()[1].IsComputer()) << "a new game gets an opponent in slot 1";
    EXPECT_FALSE(list.GetSlots()[0].IsInUse()) << "no other slot is touched";

    params.m_Game.m_Settings.m_ScenarioName = "Scenarios/First.txt";
    scenario.FinishSetup(params);
    EXPECT_FALSE(scenario.GetSlots()[1].IsInUse());
    // The scenario name is cleared so that the saved-game kind alone can be what keeps the
    // opponent out.
    params.m_Game.m_Settings.m_ScenarioName.clear();
    params.m_Game.m_Kind = GameSetupVariant::KIND_SAVED_GAME;
    loaded.FinishSetup(params);
    EXPECT_FALSE(loaded.GetSlots()[1].IsInUse());
    StringTable::ClearLoadedFlags();
}

TEST_F(BadgeTables, SpeciesBadgeAndAvatarOperations)
{
    PlayerSlotList list = HostList();
    EXPECT_FALSE(list.SetSpecies(3, 0)) << "an open slot";
    EXPECT_FALSE(list.SetSpecies(9, 0));
    EXPECT_FALSE(list.SetName(2, "Hal")) << "a computer player keeps its name";
    EXPECT_TRUE(list.SetName(1, "Bo"));
    // The species has to be set before the badge and the avatar, because both are checked against
    // the tables of the slot's current species.
    ASSERT_TRUE(list.SetSpecies(1, 0));
    EXPECT_TRUE(list.SetBadge(1, "Comet"));
    EXPECT_TRUE(list.SetAvatar(1, "Envoy"));
    ASSERT_TRUE(list.SetSpecies(0, 0));
    EXPECT_FALSE(list.SetBadge(0, "Comet")) << "slot 1 has it";
    EXPECT_FALSE(list.SetAvatar(0, "Envoy"));
    EXPECT_FALSE(list.SetBadge(0, "Spiral")) << "another species' badge";

    // A species change drops what no longer fits.
    ASSERT_TRUE(list.SetSpecies(1, 2));
    EXPECT_EQ(list.GetSlots()[1].m_Runtime.m_Badge, "");
    EXPECT_EQ(list.GetSlots()[1].m_Runtime.m_Avatar, "");
    EXPECT_TRUE(list.SetBadge(0, "Comet")) << "free again";
    list.SetAllowedSpecies(0x1);
    // The mask 0x1 admits species 0 alone. Slot 1 already has species 2 and is still refused it:
    // narrowing the mask leaves the slot as it is, but a new request is checked.
    EXPECT_FALSE(list.SetSpecies(1, 2)) << "not in the allowed species";
    list.GetSlots()[1].m_Settings.m_bFixedSpecies = true;
    list.GetSlots()[1].m_Settings.m_FixedSpecies = 2;
    EXPECT_FALSE(list.SetSpecies(1, 0)) << "a fixed species takes only itself";
    // The mask still leaves out species 2. A fixed species is decided before the mask, here as in
    // IsSpeciesAllowed.
    EXPECT_TRUE(list.SetSpecies(1, 2));

    // Settings that arrive with a species the slot does not allow take the
    // slot's own.
    PlayerSlotRuntime arriving = list.GetSlots()[0].m_Runtime;
    arriving.m_Species = 0;
    arriving.m_Badge = "Comet";
    arriving.m_Password.MarkSet();
    arriving.m_bPasswordKnown = true;
    // Slot 1 is fixed to species 2, so the arriving species 0 is replaced by 2. The badge has to
    // be checked after that: Comet fits species 0 but not 2, so it ends up empty. Both password
    // fields are dropped as well.
    list.PlaceSettings(1, arriving);
    const PlayerSlotInfo& placed = list.GetSlots()[1];
    EXPECT_EQ(placed.m_Runtime.m_Species, 2);
    EXPECT_EQ(placed.m_Runtime.m_Badge, "");
    EXPECT_FALSE(placed.m_Runtime.m_Password.IsSet()) << "a password stays with its slot";
    EXPECT_FALSE(placed.m_Runtime.m_bPasswordKnown);
}

} // namespace
