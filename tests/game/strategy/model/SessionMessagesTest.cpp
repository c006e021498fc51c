/*
 * Checks the strategy messages from their defaults through the wire format to the registry. Most
 * tests save a message into a bit stream, load a second object from the same bytes and compare
 * fields; others cut the stream short or claim too many elements and expect the load to fail. The
 * rest covers what is derived from a loaded message: the path of a saved game, the text shown for
 * an event and the wire id of each type. The invitation factory, the string table and the message
 * registry are shared by the whole program, so the tests that touch them set them up first, and
 * some tidy up after.
 */
#include "ModelTestSupport.h"
#include "engine/core/FileSystem.h"
#include "engine/core/StringTable.h"
#include "engine/net/MessageRegistration.h"
#include "game/strategy/model/ChatEventMessages.h"
#include "game/strategy/model/CombatHostMessages.h"
#include "game/strategy/model/JoinMessages.h"
#include "game/strategy/model/PlayerOrders.h"
#include "game/strategy/model/SlotDataMessages.h"
#include "game/strategy/model/StrategyMessages.h"
#include "game/strategy/model/TurnMessages.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Saves the message into a bit stream and loads a fresh one from it; the
// whole body must be read.
template <class Message> void RoundTrip(Message& from, Message& to)
{
    // Loading starts from a separate stream over the saved bytes, so the read position begins at
    // zero and no state of the writer can help the reader.
    BitStream out;
    from.Save(out);
    EXPECT_FALSE(out.HasFailed()) << from.GetType().m_pName;
    BitStream in(static_cast<const void*>(out.GetData()), out.GetSize());
    to.Load(in);
    EXPECT_FALSE(in.HasFailed()) << from.GetType().m_pName;
    // A Load that reads more than Save wrote fails the stream on the line above; one that reads
    // less leaves something over here. Together they catch a field present on one side alone, and
    // the type's name tells which message it was.
    EXPECT_EQ(in.GetRemaining(), 0) << from.GetType().m_pName;
}

// A record for the message tests: the player id and one value.
class TestOrders : public ISerializable {
public:
    // Fields are told apart by their order alone, as the names passed are null, so Save and Load
    // must list them in the same sequence.
    void Save(IDataStream& stream) override
    {
        stream.WriteInt(nullptr, m_PlayerId);
        stream.WriteInt(nullptr, m_Value);
    }
    void Load(IDataStream& stream) override
    {
        stream.ReadInt(nullptr, m_PlayerId);
        stream.ReadInt(nullptr, m_Value);
    }
    int32_t m_PlayerId = 0;
    int32_t m_Value = 0;
};

// Defaults matter beyond construction: a body that ends early leaves the fields it did not reach
// as they were, as the cut join below shows for the host flag.
TEST(StrategyMessages, DefaultsOfTheMessages)
{
    SNMJoin join;
    EXPECT_EQ(join.m_ProfileId, -1);
    EXPECT_FALSE(join.m_bHost);
    SNMHostCombat host;
    EXPECT_EQ(host.m_EncounterIndex, -1);
    EXPECT_EQ(host.m_Latency, 1.0f);
    EXPECT_TRUE(host.m_bSyncCheck);
    EXPECT_FALSE(host.m_bSyncLog);
    EXPECT_EQ(SNMJoinCombat().m_PlayerId, -1);
    EXPECT_EQ(SNMAllianceInviteChat().m_InvitationId, -1);
    EXPECT_EQ(SNMUserNames().m_OwnIndex, -1);
    // Unlike the other player ids here, this one starts at 0 and not at -1.
    EXPECT_EQ(SNMRunAI().m_PlayerId, 0);
    EXPECT_EQ(SNMEncounterResults().m_EncounterIndex, -1);
    EXPECT_EQ(SNMEncounterQueryResults().m_PlayerId, -1);
    EXPECT_EQ(SNMGenericEvent().m_EventKind, 0);
}

// Each block gives the fields it checks a value other than the default, because a field forgotten
// by both Save and Load would otherwise compare equal. The blocks are scopes of their own, so
// every pair of messages starts fresh.
TEST(StrategyMessages, EveryMessageRoundTripsABitStream)
{
    {
        SNMJoin from, to;
        from.m_ProfileId = 12;
        from.m_ProfileName = "Ann";
        from.m_bHost = true;
        RoundTrip(from, to);
        EXPECT_EQ(to.m_ProfileName, "Ann");
        EXPECT_TRUE(to.m_bHost);
    }
    {
        SNMSlotPWAttempt from, to;
        from.m_Password = "open sesame";
        RoundTrip(from, to);
        EXPECT_EQ(to.m_Password, "open sesame");
    }
    {
        SNMUserNames from, to;
        // Entry 0 is left as constructed and entry 1 is filled. The checks below thus see both
        // that the default kNoSlot survives the wire and that the second entry is not read into
        // the first.
        from.m_Users.resize(2);
        from.m_Users[1].m_Name = "Bo";
        from.m_Users[1].m_Slot = 4;
        from.m_OwnIndex = 1;
        RoundTrip(from, to);
        ASSERT_EQ(to.m_Users.size(), 2u);
        EXPECT_EQ(to.m_Users[0].m_Slot, UserNameEntry::kNoSlot);
        EXPECT_EQ(to.m_Users[1].m_Name, "Bo");
        EXPECT_EQ(to.m_OwnIndex, 1);
    }
    {
        SNMUpdate from, to;
        from.m_Alliances.resize(1);
        from.m_Alliances[0].m_AllianceId = 3;
        from.m_Alliances[0].m_NonAggressionMask = 2;
        // One list is filled and its neighbour left empty, so a swap of the two, or a missing
        // count for the empty one, would show in the checks.
        from.m_ListB = {9, 8};
        RoundTrip(from, to);
        ASSERT_EQ(to.m_Alliances.size(), 1u);
        EXPECT_EQ(to.m_Alliances[0].m_NonAggressionMask, 2);
        EXPECT_TRUE(to.m_ListA.empty());
        EXPECT_EQ(to.m_ListB, from.m_ListB);
    }
    {
        SNMHostCombat from, to;
        from.m_EncounterIndex = 2;
        from.m_SessionKey = "0A1B2C3D";
        // 0.25 has an exact binary form, so the loaded value can be compared for equality without
        // a tolerance.
        from.m_Latency = 0.25f;
        from.m_bSyncLog = true;
        RoundTrip(from, to);
        EXPECT_EQ(to.m_SessionKey, "0A1B2C3D");
        EXPECT_EQ(to.m_Latency, 0.25f);
        EXPECT_TRUE(to.m_bSyncLog);
    }
    {
        SNMHostCombatReply from, to;
        from.m_bSuccess = true;
        from.m_Connection.m_HostName = "192.168.1.5";
        from.m_Connection.m_Port = 6500;
        from.m_LocalAddress = "combat-1";
        RoundTrip(from, to);
        EXPECT_EQ(to.m_Connection.m_Port, 6500);
        EXPECT_EQ(to.m_LocalAddress, "combat-1");
    }
    {
        SNMLaunchCombat from, to;
        from.m_EncounterIndex = 1;
        // The entry's fields are given in order of declaration; the last of them, 5, comes back
        // below as m_Value.
        from.m_Decisions.m_Entries = {{1, 0, 2, 5}};
        from.m_Clients = {{"combat-1", 33}, {"combat-2", 49}};
        RoundTrip(from, to);
        ASSERT_EQ(to.m_Clients.size(), 2u);
        EXPECT_EQ(to.m_Clients[1].m_PlayerId, 49);
        EXPECT_EQ(to.m_Decisions.m_Entries[0].m_Value, 5);
    }
    {
        SNMJoinCombat from, to;
        from.m_Connection.m_ProxyAddress = "1:2";
        from.m_HostName = "Ann";
        from.m_SessionKey = "FFFF0000";
        from.m_EncounterIndex = 3;
        from.m_PlayerId = 17;
        RoundTrip(from, to);
        EXPECT_EQ(to.m_Connection.m_ProxyAddress, "1:2");
        EXPECT_EQ(to.m_SessionKey, "FFFF0000");
        EXPECT_EQ(to.m_PlayerId, 17);
    }
    {
        SNMJoinCombatReply from, to;
        from.m_bSuccess = true;
        from.m_LocalAddress = "combat-3";
        RoundTrip(from, to);
        EXPECT_TRUE(to.m_bSuccess);
    }
    {
        SNMAllCombatDone from, to;
        // The figure is put in the second result and the first stays default, so reading the
        // elements in the wrong order or skipping one is noticed.
        from.m_Results.resize(2);
        from.m_Results[1].m_Figure2 = 8;
        RoundTrip(from, to);
        ASSERT_EQ(to.m_Results.size(), 2u);
        EXPECT_EQ(to.m_Results[1].m_Figure2, 8);
    }
    {
        SNMEncounterResults from, to;
        from.m_Result.m_bFlagA = true;
        from.m_EncounterIndex = 4;
        RoundTrip(from, to);
        EXPECT_TRUE(to.m_Result.m_bFlagA);
        EXPECT_EQ(to.m_EncounterIndex, 4);
    }
    {
        SNMEncounterQueryResults from, to;
        from.m_PlayerId = 65;
        from.m_Decisions.m_Entries = {{2, 1, 4, 0}};
        RoundTrip(from, to);
        // The acting player is not sent as a field of its own: the getter answers from m_PlayerId
        // here, and from m_SenderId in the chat messages below.
        EXPECT_EQ(to.GetActingPlayer(), 65);
        EXPECT_EQ(to.m_Decisions.m_Entries.size(), 1u);
    }
    {
        SNMEncounterProgress from, to;
        from.m_Players.resize(3);
        from.m_Players[2].m_bInBattle = true;
        RoundTrip(from, to);
        ASSERT_EQ(to.m_Players.size(), 3u);
        EXPECT_TRUE(to.m_Players[2].m_bInBattle);
    }
    {
        SNMAIRelationValues from, to;
        from.m_Values.resize(1);
        from.m_Values[0].m_E = 0.75f;
        RoundTrip(from, to);
        EXPECT_EQ(to.m_Values[0].m_E, 0.75f);
    }
    {
        SNMChat from, to;
        from.m_SenderId = 17;
        from.m_Channel = SNMChat::CHANNEL_PRIVATE;
        from.m_Text = "hello";
        from.m_TargetId = 33;
        RoundTrip(from, to);
        EXPECT_EQ(to.GetActingPlayer(), 17);
        EXPECT_EQ(to.m_TargetId, 33);
        EXPECT_EQ(to.m_Text, "hello");
    }
    {
        SNMLobbyChat from, to;
        from.m_Speaker = "Ann (Empress)";
        from.m_Text = "ready";
        RoundTrip(from, to);
        EXPECT_EQ(to.m_Speaker, "Ann (Empress)");
    }
    {
        SNMAllianceInviteChat from, to;
        from.m_SenderId = 5;
        from.m_Text = "join us";
        from.m_InvitationId = 2;
        RoundTrip(from, to);
        EXPECT_EQ(to.GetActingPlayer(), 5);
        EXPECT_EQ(to.m_InvitationId, 2);
    }
    {
        SNMRunAI from, to;
        from.m_PlayerId = 49;
        from.m_SavedGameName = "Autosave";
        from.m_bFlag = true;
        RoundTrip(from, to);
        EXPECT_EQ(to.m_SavedGameName, "Autosave");
        EXPECT_TRUE(to.m_bFlag);
    }
    {
        SNMUpdateComplete from, to;
        // The target starts with a text and the source with none. Load must therefore write the
        // empty string over the old one instead of leaving the field alone.
        to.m_AutosaveName = "stale";
        RoundTrip(from, to);
        EXPECT_EQ(to.m_AutosaveName, "");
    }
    {
        SNMGenericEvent from, to;
        from.m_EventKind = 5;
        from.m_Text = "Migrated";
        RoundTrip(from, to);
        EXPECT_EQ(to.m_EventKind, 5);
        EXPECT_EQ(to.m_Text, "Migrated");
    }
}

TEST(StrategyMessages, JoinCutAfterTheNameKeepsHostFalse)
{
    BitStream out;
    // The body is written by hand in the order Load reads it, id and then name, and stops where
    // the host flag would follow.
    out.WriteInt(nullptr, 7);
    out.WriteString(nullptr, "Ann");
    BitStream in(static_cast<const void*>(out.GetData()), out.GetSize());
    SNMJoin join;
    join.Load(in);
    EXPECT_EQ(join.m_ProfileId, 7);
    EXPECT_EQ(join.m_ProfileName, "Ann");
    // The read of the flag runs past the end, which marks the stream as failed and leaves the flag
    // false, so a cut message cannot turn a guest into a host.
    EXPECT_FALSE(join.m_bHost);
    EXPECT_TRUE(in.HasFailed());

    join.m_bHost = true;
    // The message's flag is not enough by itself: with the same m_bHost of true, the argument
    // decides between true and false.
    EXPECT_TRUE(join.IsHostJoin(true));
    EXPECT_FALSE(join.IsHostJoin(false));
}

TEST(StrategyMessages, EndTurnCarriesThePlayersOrdersAndInvitationNeedsItsRecordType)
{
    modeltest::LogCapture log;
    SNMEndTurn from;
    // The orders exist from construction, so they can be filled without being made first; the
    // acting player is read out of them.
    from.m_pOrders->m_PlayerId = 65;
    from.m_pOrders->m_Builds.push_back({0x31, 0x41, 0x51});
    from.m_IdMap.SetById(0x21, 4);
    EXPECT_EQ(from.GetActingPlayer(), 65);
    BitStream out;
    from.Save(out);
    {
        // Cut inside the orders: the record is refused whole.
        BitStream in(static_cast<const void*>(out.GetData()), 12);
        SNMEndTurn cut;
        cut.Load(in);
        EXPECT_TRUE(in.HasFailed());
        // No build from the readable part may remain, or a player's turn would run on half of the
        // orders.
        EXPECT_TRUE(cut.m_pOrders->m_Builds.empty());
    }
    SNMEndTurn to;
    // The target already holds a build. After loading, the list must have one element with the
    // design id 0x41 and not two, so Load replaces the old orders instead of adding to them.
    to.m_pOrders->m_Builds.push_back({1, 2, 3});
    RoundTrip(from, to);
    EXPECT_EQ(to.GetActingPlayer(), 65);
    ASSERT_EQ(to.m_pOrders->m_Builds.size(), 1u);
    EXPECT_EQ(to.m_pOrders->m_Builds.front().m_DesignId, 0x41);
    EXPECT_EQ(to.m_IdMap.GetById(0x21), 4);

    SNMAllianceInviteProgress progress;
    progress.m_ReceiverId = 3;
    progress.m_pInvitation = std::make_unique<TestOrders>();
    // The message holds its invitation as a bare ISerializable and cannot know which class to
    // make, so the factory has to be set before the load. It is static and serves all messages of
    // this type.
    SNMAllianceInviteProgress::SetInvitationFactory(
        []() -> std::unique_ptr<ISerializable> { return std::make_unique<TestOrders>(); });
    SNMAllianceInviteProgress loaded;
    RoundTrip(progress, loaded);
    EXPECT_EQ(loaded.m_ReceiverId, 3);
    EXPECT_NE(loaded.m_pInvitation, nullptr);
    // The factory is taken out again so that later tests do not load invitations as this test's
    // own record class.
    SNMAllianceInviteProgress::SetInvitationFactory(nullptr);
}

TEST(StrategyMessages, RunAIOpensOnlySavedGamesAndTheHostsCopy)
{
    struct Case {
        const char* name;
        const char* path; // null: refused
    };
    // The last part of the name is kept and put under SavedGames, with slash and backslash both as
    // separators: ../../etc/passwd becomes SavedGames/passwd. A last part that is empty, is .. or
    // holds a drive colon is refused. Temp is kept when it is the folder directly before the file,
    // in either case of letters, and a longer word such as Temporary does not count as Temp.
    const Case cases[] = {
        {"Autosave", "SavedGames/Autosave"},
        {"../../etc/passwd", "SavedGames/passwd"},
        {"C:\\Games\\SavedGames\\Turn 12.sav", "SavedGames/Turn 12.sav"},
        {"SavedGames/..", nullptr},
        {"", nullptr},
        {"dir/", nullptr},
        {"C:evil", nullptr},
        // The host's copy of a loaded game.
        {"Temp/Copy.sav", "Temp/Copy.sav"},
        {"temp\\Copy.sav", "Temp/Copy.sav"},
        {"/tmp/Temp/Copy.sav", "Temp/Copy.sav"},
        {"Temporary/Copy.sav", "SavedGames/Copy.sav"},
    };
    for (const Case& c : cases) {
        SNMRunAI message;
        message.m_SavedGameName = c.name;
        std::string path = "unchanged";
        EXPECT_EQ(message.GetSavedGamePath(path), c.path != nullptr) << c.name;
        // For a refused name the return value alone is judged; what the path holds then is not
        // part of the check.
        if (c.path) {
            EXPECT_EQ(path, c.path) << c.name;
        }
    }
}

TEST(StrategyMessages, GenericEventsShowTheirTexts)
{
    // The file system is shut down first because an earlier test may have left it running on
    // another folder.
    FileSystem::Shutdown();
    FileSystem::Initialise({qvtest::DataDir().string()});
    RegisterGenericEventLabels();
    ASSERT_TRUE(StringTable::LoadStrings("Locale/English/Strings.csv"));
    // The table stays in memory, so the descriptions below need no file and the file system can go
    // already.
    FileSystem::Shutdown();

    struct Case {
        int32_t kind;
        GenericEventDisplay::Kind display;
        const char* title;
        const char* text;
    };
    // Kinds 1 to 3 put the name into a chat line without a title, 4 passes the text on as it is, 5
    // quotes it inside a longer message, and 6 and 7 show a fixed text that ignores it. Kinds 9
    // and 0 show nothing and leave both strings empty.
    const Case cases[] = {
        {1, GenericEventDisplay::DISPLAY_CHAT_LINE, "", "Bo has rejoined the game."},
        {2, GenericEventDisplay::DISPLAY_CHAT_LINE, "", "Bo has dropped out of the game."},
        {3, GenericEventDisplay::DISPLAY_CHAT_LINE, "", "Bo is catching up with the game..."},
        {4, GenericEventDisplay::DISPLAY_MIGRATION, "", "Bo"},
        {5, GenericEventDisplay::DISPLAY_MESSAGE, "New Host Ready",
         "The game has moved to a new host. Continue by loading the saved game \"Bo\"."},
        {6, GenericEventDisplay::DISPLAY_MESSAGE, "Host Change Failed",
         "The game could not be moved to a new host."},
        {7, GenericEventDisplay::DISPLAY_MESSAGE, "Host Change Cancelled",
         "The move of the game to a new host was cancelled."},
        {9, GenericEventDisplay::DISPLAY_NONE, "", ""},
        {0, GenericEventDisplay::DISPLAY_NONE, "", ""},
    };
    for (const Case& c : cases) {
        SNMGenericEvent event;
        event.m_EventKind = c.kind;
        event.m_Text = "Bo";
        // A fresh display for each case, so that a kind which sets nothing is seen with empty
        // strings and not with those of the case before.
        GenericEventDisplay display;
        event.Describe(display);
        EXPECT_EQ(display.m_Kind, c.display) << c.kind;
        EXPECT_EQ(display.m_Title, c.title) << c.kind;
        EXPECT_EQ(display.m_Text, c.text) << c.kind;
    }
    SNMGenericEvent longEvent;
    longEvent.m_EventKind = 1;
    // A name far over the limit: the finished line, name and sentence together, is cut to exactly
    // kMaxText characters.
    longEvent.m_Text = std::string(2000, 'x');
    GenericEventDisplay display;
    longEvent.Describe(display);
    EXPECT_EQ(display.m_Text.size(), SNMGenericEvent::kMaxText);
    // The table is shared by the program, so its loaded marks are cleared for the tests that
    // follow.
    StringTable::ClearLoadedFlags();
}

// The messages take their places in the wire order and read back through the
// registry as their own classes.
TEST(StrategyMessages, SessionMessagesHaveTheirWireIds)
{
    // The strategy messages are offered before RegisterAllMessages, which is the step after which
    // the ids are read below. Keep this order, since the ids belong to the finished registration.
    EXPECT_TRUE(OfferStrategyMessages());
    RegisterAllMessages();
    // Both ends choose a class by these numbers, so a message that moves to another place would be
    // read as a different one by a program with the old order. Numbers missing from the list are
    // not checked here.
    const struct {
        const NetMessageType* type;
        int32_t id;
    } expected[] = {
        {&SNMSlotInit::s_Type, 30},
        {&SNMSlotSetData::s_Type, 32},
        {&SNMSlotInsertClient::s_Type, 34},
        {&SNMSlotSetPW::s_Type, 37},
        {&SNMSlotPWAttempt::s_Type, 42},
        {&SNMRefreshSlots::s_Type, 43},
        {&SNMJoin::s_Type, 44},
        {&SNMUpdate::s_Type, 46},
        {&SNMHostCombat::s_Type, 47},
        {&SNMHostCombatReply::s_Type, 48},
        {&SNMLaunchCombat::s_Type, 49},
        {&SNMJoinCombat::s_Type, 50},
        {&SNMJoinCombatReply::s_Type, 51},
        {&SNMAllCombatDone::s_Type, 52},
        {&SNMEncounterQueryResults::s_Type, 53},
        {&SNMEncounterResults::s_Type, 54},
        {&SNMAIRelationValues::s_Type, 59},
        {&SNMAllianceInviteChat::s_Type, 60},
        {&SNMChat::s_Type, 61},
        {&SNMLobbyChat::s_Type, 62},
        {&SNMEncounterProgress::s_Type, 64},
        {&SNMRunAI::s_Type, 66},
        {&SNMEndTurn::s_Type, 68},
        {&SNMUpdateComplete::s_Type, 69},
        {&SNMUserNames::s_Type, 70},
        {&SNMTransferProgress::s_Type, 71},
        {&SNMAllianceInviteProgress::s_Type, 75},
        {&SNMSetSlotPassword::s_Type, 84},
        {&SNMGenericEvent::s_Type, 87},
    };
    for (const auto& e : expected) {
        EXPECT_EQ(e.type->m_TypeID, e.id) << e.type->m_pName;
        EXPECT_FALSE(IsPlaceholderMessage(e.id)) << e.type->m_pName;
        // The lookup is compared by address: the registry must return the very type object of the
        // class, not one that merely has the same id.
        EXPECT_EQ(NetMessageRegistry::Global().FindType(e.id), e.type) << e.type->m_pName;
    }

    SNMChat chat;
    chat.m_Text = "through the registry";
    BitStream out;
    ASSERT_TRUE(WriteNetMessage(out, chat));
    BitStream in(out.GetData(), out.GetSize());
    // The reader is told no class, so it has to find it from what WriteNetMessage put in front of
    // the body.
    NetMessagePtr read = ReadNetMessage(in);
    ASSERT_NE(read, nullptr);
    // The type is asserted before the cast, since static_cast does not check it and a wrong class
    // would be read as a chat.
    ASSERT_EQ(&read->GetType(), &SNMChat::s_Type);
    EXPECT_EQ(static_cast<SNMChat*>(read.get())->m_Text, "through the registry");
}

} // namespace

namespace {

// A body that claims a list of that many elements and holds none of them.
template <class Message> bool RefusesCount(int32_t count)
{
    BitStream out;
    // The count is the whole body, so this suits messages that begin with their list's count.
    out.WriteInt(nullptr, count);
    BitStream in(static_cast<const void*>(out.GetData()), out.GetSize());
    Message message;
    message.Load(in);
    return in.HasFailed();
}

TEST(StrategyMessages, ListCountsAreBoundedBeforeAnythingIsMade)
{
    modeltest::LogCapture log(0);
    // One above the limit is the smallest count that has to be refused, which pins the bound
    // itself and not just some large number.
    EXPECT_TRUE(RefusesCount<SNMAllCombatDone>(SNMAllCombatDone::kMaxResults + 1));
    EXPECT_TRUE(RefusesCount<SNMEncounterProgress>(SNMEncounterProgress::kMaxPlayers + 1));
    EXPECT_TRUE(RefusesCount<SNMUserNames>(SNMUserNames::kMaxUsers + 1));
    EXPECT_TRUE(RefusesCount<SNMAIRelationValues>(SNMAIRelationValues::kMaxValues + 1));
    // The count is given as a plain number here; 65 has to be over the limit for the slots.
    EXPECT_TRUE(RefusesCount<SNMRefreshSlots>(65));
    // The count is signed. A negative one must be stopped before it is used as a size, where -1
    // would turn into a huge unsigned value.
    EXPECT_TRUE(RefusesCount<SNMAllCombatDone>(-1));
    // A stream without elements fails on reading the first one too, so the logged text is what
    // shows that the count itself was turned down.
    EXPECT_NE(log.Err().find("element count"), std::string::npos) << log.Err();
}

} // namespace
