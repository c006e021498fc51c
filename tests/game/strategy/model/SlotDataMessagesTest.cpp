/*
 * Checks the messages that carry player slot choices and slot passwords between a host and its
 * clients. Most tests start from the same four-slot host list, fill or build a message, often pass
 * it through a BitStream, and apply it to a list. The sender given to Apply decides what happens:
 * on the host a client id is checked against the slot's holder, while a client's copy accepts what
 * comes marked as from the server. Passwords are hashed on the host and leave it for clients as a
 * fixed placeholder. Further tests cover the sender rules and the refresh that a new host sends.
 */
#include "game/strategy/model/SlotDataMessages.h"
#include "ModelTestSupport.h"
#include "engine/net/BitStream.h"
#include "engine/net/NetClientRecord.h"
#include "engine/net/SenderRule.h"
#include "game/strategy/model/PlayerSlotList.h"
#include "game/strategy/model/SlotPassword.h"
#include "game/strategy/model/SlotSenderResolver.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using modeltest::LogCapture;

// In HostList the first id holds slot 0 and the second holds slot 1. The tests use 12 for a client
// that holds no slot.
constexpr int32_t kHostClient = 1;
constexpr int32_t kClient = 7;

// Builds colours that differ only in their first code byte, so two of them match when their
// indices do.
PlayerColor Palette(uint8_t index)
{
    PlayerColor color;
    color.m_Code[0] = index;
    return color;
}

// The generated name, such as "Player 7" for owner 7, doubles as a marker: the tests look for it
// to show that a refused edit changed nothing.
PlayerSlotInfo Human(int32_t owner)
{
    PlayerSlotInfo slot;
    slot.m_Runtime.m_Occupant = PlayerSlotInfo::OCCUPANT_HUMAN;
    slot.m_Runtime.m_State = PlayerSlotInfo::STATE_NOT_READY;
    slot.m_Runtime.m_Owner = owner;
    slot.m_Runtime.m_Name = "Player " + std::to_string(owner);
    return slot;
}

// The owner is left at its default, so neither of the two client ids holds this slot.
PlayerSlotInfo Computer()
{
    PlayerSlotInfo slot;
    slot.m_Runtime.m_Occupant = PlayerSlotInfo::OCCUPANT_COMPUTER;
    slot.m_Runtime.m_State = PlayerSlotInfo::STATE_COMPUTER;
    slot.m_Runtime.m_Name = "Computer";
    return slot;
}

// The host's list: slot 0 the host's own human, 1 a client's human, 2 a
// computer player, 3 open.
PlayerSlotList HostList()
{
    PlayerSlotList list;
    list.SetHost(true);
    list.SetLocalClientId(kHostClient);
    list.SetTeamCount(2);
    // One bit per species: 0x3 allows species 0 and 1, which is why a request for species 4 is
    // turned down later.
    list.SetAllowedSpecies(0x3);
    list.GetSlots() = {Human(kHostClient), Human(kClient), Computer(), PlayerSlotInfo()};
    // Colour 0, which some messages below ask for, is not in this palette.
    list.GetPalette() = {Palette(1), Palette(2), Palette(3)};
    return list;
}

// Returns the serialized message as raw bytes to search in. The length is passed explicitly
// because the data may contain zero bytes, which would otherwise end the string early.
std::string Bytes(NetMessage& message)
{
    BitStream out;
    message.Save(out);
    return std::string(reinterpret_cast<const char*>(out.GetData()), static_cast<size_t>(out.GetSize()));
}

// Saves one message and loads it into another. Checking both for failure and for leftover data
// catches a Load that reads more or fewer fields than Save writes.
template <class Message> void BitRoundTrip(Message& from, Message& to)
{
    BitStream out;
    from.Save(out);
    BitStream in(static_cast<const void*>(out.GetData()), out.GetSize());
    to.Load(in);
    EXPECT_FALSE(in.HasFailed());
    EXPECT_EQ(in.GetRemaining(), 0);
}

// A message as a player would send it. The team is fixed at 1 and m_ClientId is left alone, so the
// tests that depend on the client id set it themselves.
SNMSlotSetData Choices(int32_t slot, const char* name, int32_t species, uint8_t colour)
{
    SNMSlotSetData data;
    data.m_Slot = slot;
    data.m_Name = name;
    data.m_Team = 1;
    data.m_Species = species;
    data.m_Color = Palette(colour);
    return data;
}

TEST(SlotDataMessages, SlotListTravelsWithThePlaceholderForPasswords)
{
    PlayerSlotList host = HostList();
    // Two places can hold a password: the slot's settings, used here for the open slot 3, and the
    // runtime part of a slot, used for the client's slot 1. Both must be masked.
    ASSERT_TRUE(host.GetSlots()[3].m_Settings.SetPassword("swordfish"));
    ASSERT_TRUE(host.SetPassword(1, "hunter2", false)) << "the holder's own password";
    // Makes sure that a real hash is in place before the message is filled; otherwise the checks
    // for its absence would prove nothing.
    ASSERT_TRUE(IsSlotPasswordHash(host.GetSlots()[1].m_Runtime.m_Password.GetStored()));
    host.SetupForcedSpecies(1);
    SNMSlotInit init;
    // The message is made for one particular client and carries that client's id, from which the
    // receiver later finds its own slot.
    init.FillFrom(host, kClient, false);
    for (const PlayerSlotInfo& slot : init.m_Slots) {
        EXPECT_FALSE(IsSlotPasswordHash(slot.m_Settings.GetStoredPassword())) << "not even in memory";
        EXPECT_FALSE(IsSlotPasswordHash(slot.m_Runtime.m_Password.GetStored()));
    }
    const std::string bytes = Bytes(init);
    EXPECT_EQ(bytes.find("swordfish"), std::string::npos);
    EXPECT_EQ(bytes.find("hunter2"), std::string::npos);
    EXPECT_EQ(bytes.find("$argon2"), std::string::npos);
    // Finding the placeholder also gives the three searches above their meaning: it shows that
    // text in the message appears as plain bytes and could have been found.
    EXPECT_NE(bytes.find(kSlotPasswordPlaceholder), std::string::npos);

    SNMSlotInit received;
    BitRoundTrip(init, received);
    PlayerSlotList copy;
    // Applied to an empty list, the message must supply everything: slots, team count, forced
    // species and the local client id. With id 7 the local slot is 1, the one that client 7 holds.
    ASSERT_TRUE(received.Apply(&copy));
    EXPECT_FALSE(copy.IsHost());
    EXPECT_EQ(copy.GetLocalClientId(), kClient);
    EXPECT_EQ(copy.FindLocalSlot(), 1);
    EXPECT_EQ(copy.GetSlotCount(), 4);
    EXPECT_EQ(copy.GetForcedSpecies(), 1);
    EXPECT_EQ(copy.GetTeamCount(), 2);
    EXPECT_EQ(copy.GetSlots()[3].m_Settings.GetStoredPassword(), kSlotPasswordPlaceholder);
    EXPECT_FALSE(copy.GetSlots()[3].IsPasswordFree()) << "a locked slot still reads as locked";
    EXPECT_EQ(copy.GetSlots()[1].m_Runtime.m_Password.GetStored(), kSlotPasswordPlaceholder);
    EXPECT_TRUE(copy.GetSlots()[0].IsPasswordFree());
    EXPECT_FALSE(copy.GetSlots()[0].m_Runtime.m_Password.IsSet()) << "no password stays none";
    EXPECT_FALSE(received.Apply(nullptr));

    // More slots than a game has: the list stays as it was, and a body that
    // claims a huge count fails before anything is made.
    SNMSlotInit huge;
    huge.m_Slots.resize(PlayerSlotList::kMaxSlots + 1);
    LogCapture log;
    EXPECT_FALSE(huge.Apply(&copy));
    EXPECT_EQ(copy.GetSlotCount(), 4);
    // The forged body has only a flag, a client id and a slot count of 900000, with no slots after
    // it. Load has to judge the count before resizing, mark the stream as failed and leave m_Slots
    // empty.
    BitStream forged;
    forged.WriteBool(nullptr, false);
    forged.WriteInt(nullptr, kClient);
    forged.WriteInt(nullptr, 900000);
    BitStream forgedIn(forged.GetData(), forged.GetSize());
    SNMSlotInit claimed;
    claimed.Load(forgedIn);
    EXPECT_TRUE(forgedIn.HasFailed());
    EXPECT_TRUE(claimed.m_Slots.empty());
    EXPECT_NE(log.Err().find("element count 900000 is out of range"), std::string::npos) << log.Err();
}

// The steps build on each other: names and colours set by an accepted edit are what later refusals
// are compared with.
TEST(SlotDataMessages, SlotDataFollowsWhoMayEditTheSlot)
{
    PlayerSlotList host = HostList();
    LogCapture log;
    // The holder edits its own slot.
    EXPECT_TRUE(Choices(1, "Bo", 1, 2).Apply(&host, kClient));
    // A reference into the host's own slots, so each later check through it sees the current
    // state. It stays valid only while the slot vector is not resized.
    const PlayerSlotInfo& bo = host.GetSlots()[1];
    EXPECT_EQ(bo.m_Runtime.m_Name, "Bo");
    EXPECT_EQ(bo.m_Runtime.m_Team, 1);
    EXPECT_EQ(bo.m_Runtime.m_Species, 1);
    EXPECT_TRUE(SameColor(bo.m_Runtime.m_Color, Palette(2)));
    // A client acts only on the slot it holds: naming another slot, whatever
    // client the payload names, changes no slot, its own neither.
    SNMSlotSetData forged = Choices(0, "Mallory", 0, 3);
    forged.m_ClientId = kHostClient;
    EXPECT_FALSE(forged.Apply(&host, kClient));
    // The log names client 7, the sender passed to Apply, and not client 1, which the payload
    // claims.
    EXPECT_NE(log.Err().find("SNMSlotSetData: client 7 may not edit slot 0.\n"), std::string::npos)
        << log.Err();
    EXPECT_FALSE(Choices(2, "Mallory", 0, 3).Apply(&host, kClient)) << "a computer player's slot";
    EXPECT_EQ(host.GetSlots()[0].m_Runtime.m_Name, "Player 1");
    EXPECT_EQ(host.GetSlots()[2].m_Runtime.m_Name, "Computer");
    EXPECT_EQ(bo.m_Runtime.m_Name, "Bo");
    EXPECT_FALSE(Choices(1, "x", 0, 0).Apply(&host, 12)) << "a client that holds no slot";
    EXPECT_NE(log.Err().find("SNMSlotSetData: client 12 may not edit slot 1.\n"), std::string::npos);

    // The host's own client edits a computer player, but not its name; a
    // colour another slot has is not taken, a species not allowed neither.
    EXPECT_TRUE(Choices(2, "Renamed", 0, 2).Apply(&host, kHostClient));
    // Apply returned true although the name and the colour were refused and only the rest was
    // taken. True therefore means that the sender may edit the slot, not that each choice was
    // accepted. Colour 2 was refused because slot 1 took it in the first step.
    const PlayerSlotInfo& computer = host.GetSlots()[2];
    EXPECT_EQ(computer.m_Runtime.m_Name, "Computer");
    EXPECT_EQ(computer.m_Runtime.m_Team, 1);
    EXPECT_FALSE(SameColor(computer.m_Runtime.m_Color, Palette(2)));
    // The return value is not looked at here; what counts is that species 4, outside the allowed
    // mask, does not end up in the slot.
    Choices(2, "Computer", 4, 0).Apply(&host, kHostClient);
    EXPECT_NE(host.GetSlots()[2].m_Runtime.m_Species, 4);
    // The host's own client edits its own slot; naming a client's slot it
    // changes neither.
    EXPECT_FALSE(Choices(1, "Hostname", 0, 3).Apply(&host, kHostClient));
    EXPECT_EQ(host.GetSlots()[0].m_Runtime.m_Name, "Player 1");
    EXPECT_EQ(bo.m_Runtime.m_Name, "Bo");
    EXPECT_TRUE(Choices(0, "Hostname", 0, 3).Apply(&host, kHostClient));
    EXPECT_EQ(host.GetSlots()[0].m_Runtime.m_Name, "Hostname");
    // A fixed name shows whatever is chosen.
    host.GetSlots()[1].m_Settings.m_bFixedName = true;
    host.GetSlots()[1].m_Settings.m_FixedName = "Admiral Vess";
    // The choice is still stored in m_Runtime.m_Name, and the relay below carries "Other". It is
    // GetName that answers with the fixed name while m_bFixedName is set.
    Choices(1, "Other", 1, 2).Apply(&host, kClient);
    EXPECT_EQ(host.GetSlots()[1].GetName(), "Admiral Vess");

    // The client's copy takes what the server relays whole.
    PlayerSlotList copy = HostList();
    copy.SetHost(false);
    copy.SetLocalClientId(kClient);
    SNMSlotSetData relay;
    // FillFrom reads slot 1 as it now stands on the host and records its holder, so the relayed
    // message names client 7 whoever made the edit.
    relay.FillFrom(host, 1);
    EXPECT_EQ(relay.m_ClientId, kClient);
    SNMSlotSetData received;
    BitRoundTrip(relay, received);
    EXPECT_TRUE(received.Apply(&copy, PlayerSlotList::kFromServer));
    EXPECT_EQ(copy.GetSlots()[1].m_Runtime.m_Name, "Other");
    EXPECT_TRUE(SameColor(copy.GetSlots()[1].m_Runtime.m_Color, Palette(2)));
    // A relayed client id that does not hold the named slot finds its own;
    // a slot outside the list is ignored.
    SNMSlotSetData moved = Choices(3, "Found", 1, 3);
    moved.m_ClientId = kClient;
    EXPECT_TRUE(moved.Apply(&copy, PlayerSlotList::kFromServer));
    EXPECT_EQ(copy.GetSlots()[1].m_Runtime.m_Name, "Found");
    // Even a message from the server is held to the list's bounds: index 9 is past the four slots.
    EXPECT_FALSE(Choices(9, "x", 0, 0).Apply(&copy, PlayerSlotList::kFromServer));
    EXPECT_FALSE(Choices(1, "x", 0, 0).Apply(nullptr, kClient));
}

TEST(SlotDataMessages, SlotPasswordsReachClientsOnlyAsThePlaceholder)
{
    PlayerSlotList host = HostList();
    LogCapture log;
    // The same message is applied again and again with only m_Slot changed, so each result depends
    // on the sender, the slot and what the earlier steps left there.
    SNMSlotSetPW set;
    set.m_Slot = 1;
    set.m_Password = "hunter2";
    set.m_bFixed = true;
    EXPECT_TRUE(set.Apply(&host, kClient)) << "the holder, its slot free of a password";
    const PlayerSlotSettings& settings = host.GetSlots()[1].m_Settings;
    EXPECT_TRUE(IsSlotPasswordHash(settings.GetStoredPassword()));
    EXPECT_TRUE(settings.CheckPassword("hunter2"));
    // Setting the password also marks it as known to the holder and stores it with the holder's
    // runtime data, so whoever set it does not count as locked out by it.
    EXPECT_TRUE(host.GetSlots()[1].m_Runtime.m_bPasswordKnown);
    EXPECT_TRUE(host.GetSlots()[1].m_Runtime.m_Password.Check("hunter2")) << "the holder's password too";

    // The masked version is a separate message. The original has to keep its clear text, because
    // the host applies it again below and checks the result against "hunter2".
    SNMSlotSetPW copy = set.MakeClientCopy();
    EXPECT_EQ(Bytes(copy).find("hunter2"), std::string::npos);
    EXPECT_EQ(copy.m_Password, kSlotPasswordPlaceholder);
    PlayerSlotList client = HostList();
    client.SetHost(false);
    EXPECT_TRUE(copy.Apply(&client, PlayerSlotList::kFromServer));
    // The placeholder is stored as it came and not hashed, so the client's copy can still be
    // recognised as locked.
    EXPECT_EQ(client.GetSlots()[1].m_Settings.GetStoredPassword(), kSlotPasswordPlaceholder);

    // Another client may not; the host's own client may not set a client's
    // password, only clear it, and may set one for a slot no client holds.
    set.m_Slot = 0;
    EXPECT_FALSE(set.Apply(&host, kClient));
    set.m_Slot = 1;
    // Stands for a password that the holder has not entered. With the flag off, the same client
    // and slot that were accepted above are now refused.
    host.GetSlots()[1].m_Runtime.m_bPasswordKnown = false;
    EXPECT_FALSE(set.Apply(&host, kClient)) << "a password the holder does not know";
    EXPECT_FALSE(set.Apply(&host, kHostClient));
    // A message whose m_Password is not filled in removes the slot's password. This is the one
    // change to a client's slot that the host's own client may make here.
    SNMSlotSetPW clear;
    clear.m_Slot = 1;
    clear.m_bFixed = true;
    EXPECT_TRUE(clear.Apply(&host, kHostClient));
    EXPECT_FALSE(host.GetSlots()[1].m_Settings.HasPassword());
    // Slot 3 is open, so no client's password is at stake and the host may set one.
    set.m_Slot = 3;
    EXPECT_TRUE(set.Apply(&host, kHostClient));
    EXPECT_TRUE(host.GetSlots()[3].m_Settings.CheckPassword("hunter2"));
    set.m_Slot = 9;
    EXPECT_FALSE(set.Apply(&host, kHostClient));

    // This message names a player id instead of a slot. GetActingPlayer hands that id to the
    // sender check, which the next test exercises.
    SNMSetSlotPassword rejoin;
    rejoin.m_PlayerId = 0x41;
    rejoin.m_Password = "secret";
    EXPECT_EQ(rejoin.GetActingPlayer(), 0x41);
    SNMSetSlotPassword relayed = rejoin.MakeClientCopy();
    EXPECT_EQ(Bytes(relayed).find("secret"), std::string::npos);
    SNMSetSlotPassword loaded;
    // The message itself keeps the clear text through a round trip, since the receiver needs it;
    // the copy made for other clients is what drops it.
    BitRoundTrip(rejoin, loaded);
    EXPECT_EQ(loaded.m_Password, "secret");
}

TEST(SlotDataMessages, SendersAreCheckedAgainstTheSlotList)
{
    PlayerSlotList host = HostList();
    // Ties player 0x41 to slot 1, which client 7 holds. Through this link the resolver can tell
    // that client 7 may act for that player and client 12 may not.
    host.AssignPlayer(1, 0x41);
    SlotSenderResolver resolver(&host);
    NetClientRecord client;
    client.m_ID = kClient;
    NetClientRecord stranger;
    stranger.m_ID = 12;
    // MaySend fills this in when it refuses a message; it then points to the message type whose
    // rule was not met.
    const NetMessageType* broken = nullptr;
    SNMSetSlotPassword rejoin;
    rejoin.m_PlayerId = 0x41;
    EXPECT_TRUE(MaySend(&client, rejoin, &resolver, broken));
    EXPECT_FALSE(MaySend(&stranger, rejoin, &resolver, broken));
    EXPECT_EQ(broken, &SNMSetSlotPassword::s_Type);
    SNMSlotInsertClient insert;
    EXPECT_FALSE(MaySend(&client, insert, &resolver, broken)) << "only the host inserts clients";
    SNMSlotInit init;
    EXPECT_FALSE(MaySend(&client, init, &resolver, broken));
}

TEST(SlotDataMessages, RefreshSkipsSlotsOutsideTheList)
{
    PlayerSlotList list = HostList();
    SNMRefreshSlots refresh;
    // One entry points at slot 12 of a four-slot list, the other at slot 2. The bad one has to be
    // skipped without stopping the loop, so slot 2 still becomes dead and gets the further setting
    // 4, and Apply still reports success.
    refresh.m_Entries.resize(2);
    refresh.m_Entries[0].m_A = 12;
    refresh.m_Entries[0].m_B = 3;
    refresh.m_Entries[0].m_bFlag = true;
    refresh.m_Entries[1].m_A = 2;
    refresh.m_Entries[1].m_B = 4;
    refresh.m_Entries[1].m_bFlag = true;
    SNMRefreshSlots received;
    BitRoundTrip(refresh, received);
    EXPECT_TRUE(received.Apply(&list));
    EXPECT_TRUE(list.GetSlots()[2].IsDead());
    EXPECT_EQ(list.GetSlots()[2].GetFurtherSetting(), 4);
    // The neighbouring slot must be untouched by either entry.
    EXPECT_FALSE(list.GetSlots()[3].IsDead());
    EXPECT_FALSE(received.Apply(nullptr));

    SNMSlotInsertClient join;
    join.m_ClientId = 9;
    join.m_ProfileId = 5;
    join.m_Name = "Cy";
    SNMSlotInsertClient joined;
    BitRoundTrip(join, joined);
    EXPECT_EQ(joined.m_ProfileId, 5);
    EXPECT_EQ(joined.m_Name, "Cy");
    EXPECT_EQ(SNMSlotInsertClient().m_ClientId, -1);
}

// Slots and saved players are paired by their settings, and an entry is written only for a pair
// whose rank or dead flag differs from the slot.
TEST(SlotDataMessages, ANewHostRefreshesOnlySlotsThatDifferFromTheSavedPlayers)
{
    PlayerSlotList list;
    list.GetSlots().resize(3);
    const char* names[] = {"@Ana", "@Bel", "@Cor"};
    std::vector<RankedSlot> players(3);
    for (int i = 0; i < 3; ++i) {
        list.GetSlots()[i].m_Settings.m_FixedName = names[i];
        // The slots' further setting and the players' rank both start at 1, so without the changes
        // below no slot would need a refresh.
        list.GetSlots()[i].m_FurtherSetting = 1;
        // The players are stored in reverse: "@Cor" is at 0, "@Bel" at 1 and "@Ana" at 2.
        players[2 - i].m_Slot.m_FixedName = names[i]; // matched by name, not by place
        players[2 - i].m_Rank = 1;
    }
    players[0].m_Slot.m_bDead = true; // "@Cor" died
    players[0].m_Rank = 0;
    players[1].m_Slot.m_FixedBadge = "Other"; // "@Bel" matches no player

    SNMRefreshSlots refresh;
    // "@Ana" agrees with its slot and "@Bel" no longer matches because of its badge, so neither
    // produces an entry. Only "@Cor" is left, reported under its slot index 2, not its place 0
    // among the players, with rank 0 and the dead flag set.
    refresh.FillFrom(list, players);
    ASSERT_EQ(refresh.m_Entries.size(), 1u);
    EXPECT_EQ(refresh.m_Entries[0].m_A, 2);
    EXPECT_EQ(refresh.m_Entries[0].m_B, 0);
    EXPECT_TRUE(refresh.m_Entries[0].m_bFlag);
}

} // namespace
