/*
 * Feeds a LobbyHost the messages of joining, chatting and password-entering clients through a fake
 * link that records what the host sends, then checks that record together with the slot list and
 * the log. Clients enter through Join, and the order of joins decides which slot they hold. Most
 * tests empty m_Link.m_Sent after their set-up joins, because positions and traces count from the
 * last clearing. Passwords are followed through three places: the host keeps a hash, the clients
 * receive a placeholder, and the log holds neither the attempt nor the new password.
 */
#include "game/strategy/model/LobbyHost.h"
#include "HostLinkFake.h"
#include "ModelTestSupport.h"
#include "game/strategy/model/ChatEventMessages.h"
#include "game/strategy/model/JoinMessages.h"
#include "game/strategy/model/PlayerSlotList.h"
#include "game/strategy/model/SlotDataMessages.h"
#include "game/strategy/model/SlotMessages.h"

#include <gtest/gtest.h>

using modeltest::HostLinkFake;
using modeltest::LogCapture;

namespace {

// A host with two open slots; client 1 is the host machine's own client.
class LobbyHostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Slots.SetHost(true);
        // Two slots against three named clients, so that a third join finds the list full.
        m_Slots.GetSlots().resize(2);
        m_Link.m_HostClient = 1;
        m_Link.m_Names = {{1, "Host"}, {2, "Vess"}, {3, "Oru"}};
    }

    // The profile id is 100 plus the client id, so a relayed 102 can be traced back to client 2.
    // The host flag follows the id and agrees with m_HostClient; a test that needs a false flag
    // has to build its own SNMJoin.
    void Join(int32_t clientId, const char* name, const std::string& setup = "", bool inProgress = false)
    {
        SNMJoin join;
        join.m_ProfileId = 100 + clientId;
        join.m_ProfileName = name;
        join.m_bHost = clientId == 1;
        m_Lobby.OnJoin(clientId, join, setup, inProgress);
    }

    PlayerSlotList m_Slots;
    HostLinkFake m_Link;
    // Built from the two members above. Members are constructed in declaration order and destroyed
    // in reverse, so m_Lobby has to stay last.
    LobbyHost m_Lobby{m_Link, m_Slots};
};

TEST_F(LobbyHostTest, AJoinIsAnsweredPlacedAndAnnouncedInOrder)
{
    // The host joins first and takes slot 0, which is why Vess is found in slot 1 further down.
    Join(1, "Host");
    EXPECT_TRUE(m_Slots.IsHostClient(1)) << "the host's own client becomes the list's local client";
    m_Link.m_Sent.clear();

    Join(2, "Vess", "Border War\nTwo players, small map", true);
    // An entry reads message type, then receiver. The reply comes first, then the three chat lines
    // that go with a set-up text and a game in progress. The new client gets its slot init before
    // everybody hears of the insertion. The user names go out once for each client, since each
    // copy carries its receiver's own index.
    const std::vector<std::string> expected = {"SNMJoinReply>2", "SNMLobbyChat>2", "SNMLobbyChat>2",
                                               "SNMLobbyChat>2", "SNMSlotInit>2",  "SNMSlotInsertClient>all",
                                               "SNMUserNames>1", "SNMUserNames>2"};
    EXPECT_EQ(m_Link.Trace(), expected);
    EXPECT_TRUE(m_Link.Get<SNMJoinReply>(0)->IsAccepted());
    EXPECT_EQ(m_Link.Get<SNMLobbyChat>(1)->m_Text, "Border War") << "only the set-up text's first line";
    // Get takes a position in the whole record, not a count among messages of one type: 4 is the
    // fifth entry of the trace above.
    auto init = m_Link.Get<SNMSlotInit>(4);
    EXPECT_FALSE(init->m_bHost);
    EXPECT_EQ(init->m_ClientId, 2);
    auto insert = m_Link.Get<SNMSlotInsertClient>(5);
    EXPECT_EQ(insert->m_ClientId, 2);
    EXPECT_EQ(insert->m_ProfileId, 102);
    EXPECT_EQ(m_Slots.FindSlotByOwner(2), 1);

    // Entry 7 is the copy sent to client 2, so the own index is 1, the second of the two users.
    auto names = m_Link.Get<SNMUserNames>(7);
    ASSERT_EQ(names->m_Users.size(), 2u);
    EXPECT_EQ(names->m_OwnIndex, 1);
    EXPECT_EQ(names->m_Users[0].m_Name, "Host");
    EXPECT_EQ(names->m_Users[1].m_Slot, 1);

    // No slot left: the third user stays in the lobby, listed without one.
    m_Link.m_Sent.clear();
    LogCapture log(4);
    Join(3, "Oru");
    EXPECT_EQ(m_Link.Count<SNMSlotInsertClient>(), 0);
    // The lists go out in join order, so the last one is Oru's own: index 2, after Host and Vess.
    auto full = m_Link.Get<SNMUserNames>(static_cast<size_t>(m_Link.FindLast<SNMUserNames>()));
    EXPECT_EQ(full->m_OwnIndex, 2);
    EXPECT_EQ(full->m_Users[2].m_Slot, UserNameEntry::kNoSlot);
}

TEST_F(LobbyHostTest, AJoinWithoutSetupTextOrGameSendsNoLobbyLines)
{
    Join(2, "Vess");
    EXPECT_EQ(m_Link.Count<SNMLobbyChat>(), 0);
    EXPECT_FALSE(m_Slots.IsHostClient(2));
    SNMJoin forged;
    forged.m_bHost = true;
    m_Lobby.OnJoin(3, forged, "", false);
    EXPECT_FALSE(m_Slots.IsHostClient(3)) << "the host flag counts only from the host's own client";
}

TEST_F(LobbyHostTest, ThirdWrongPasswordAnswersZeroAndKicksAClient)
{
    Join(1, "Host");
    Join(2, "Vess");
    ASSERT_TRUE(m_Slots.GetSlot(1)->m_Settings.SetPassword("amber"));
    m_Link.m_Sent.clear();
    LogCapture log(4);

    SNMSlotPWAttempt attempt;
    // This is the right password for slot 1, yet without a RequestPassword before it the attempt
    // gets no answer at all.
    attempt.m_Password = "amber";
    m_Lobby.OnPasswordAttempt(2, attempt);
    EXPECT_TRUE(m_Link.m_Sent.empty()) << "an attempt nobody asked for is ignored";

    // One request serves all three attempts below. Each wrong one is answered with a rejection,
    // and the third carries 0 attempts left and also gets client 2 kicked.
    m_Lobby.RequestPassword(2, 1, 10.0);
    ASSERT_EQ(m_Link.Count<SNMSlotReqPW>(), 1);
    attempt.m_Password = "granite";
    for (int i = 0; i < 3; ++i)
        m_Lobby.OnPasswordAttempt(2, attempt);
    ASSERT_EQ(m_Link.Count<SNMSlotPWRejected>(), 3);
    EXPECT_EQ(m_Link.Get<SNMSlotPWRejected>(static_cast<size_t>(m_Link.FindLast<SNMSlotPWRejected>()))
                  ->m_AttemptsLeft,
              0);
    EXPECT_EQ(m_Link.m_Kicked, std::vector<int32_t>{2});
    EXPECT_NE(log.Out().find("StrategyNetworkServer: Received password attempt from Vess.\n"),
              std::string::npos);
    EXPECT_EQ(log.Out().find("granite"), std::string::npos) << "attempts are never logged";

    // The host's own client is never kicked.
    m_Lobby.RequestPassword(1, 1, 10.0);
    // Four attempts go past the three that got Vess kicked; the list of kicked clients must still
    // hold only 2.
    for (int i = 0; i < 4; ++i)
        m_Lobby.OnPasswordAttempt(1, attempt);
    EXPECT_EQ(m_Link.m_Kicked, std::vector<int32_t>{2});
}

TEST_F(LobbyHostTest, TheRightPasswordIsAcceptedAndOnlyThePlaceholderTravels)
{
    Join(1, "Host");
    Join(2, "Vess");
    ASSERT_TRUE(m_Slots.GetSlot(1)->m_Settings.SetPassword("amber"));
    m_Lobby.RequestPassword(2, 1, 10.0);
    m_Link.m_Sent.clear();

    SNMSlotPWAttempt attempt;
    attempt.m_Password = "amber";
    m_Lobby.OnPasswordAttempt(2, attempt);
    // The slot change reaches everybody before the acceptance reaches the client that sent the
    // attempt.
    const std::vector<std::string> expected = {"SNMSlotSetPW>all", "SNMSlotPWAccepted>2"};
    EXPECT_EQ(m_Link.Trace(), expected);
    auto relayed = m_Link.Get<SNMSlotSetPW>(0);
    EXPECT_EQ(relayed->m_Slot, 1);
    EXPECT_TRUE(relayed->m_bAccepted);
    EXPECT_EQ(relayed->m_Password, kSlotPasswordPlaceholder);
    EXPECT_TRUE(m_Slots.GetSlot(1)->m_Runtime.m_bPasswordKnown);
    // The request ends with the right answer, so a further attempt would again be one that nobody
    // asked for.
    EXPECT_FALSE(m_Lobby.FindClient(2)->m_PasswordRequest.IsPending());
}

TEST_F(LobbyHostTest, PasswordChangesFollowWhoSendsThem)
{
    Join(1, "Host");
    Join(2, "Vess");
    LogCapture log(4);

    struct Case {
        int32_t m_Client;
        int32_t m_Slot;
        const char* m_Password;
        bool m_bAccepted;
    };
    // After the joins client 1 holds slot 0 and client 2 holds slot 1, while client 3 has never
    // joined. A refused row must also relay nothing, which the count in the loop checks.
    const Case cases[] = {
        {1, -1, "", false},    // no such slot
        {1, 2, "", false},     // beyond the list
        {1, 1, "onyx", false}, // the host may not set a held slot's password
        {3, 1, "onyx", false}, // a client that holds no slot
        {3, 0, "onyx", false}, // nor the host's slot
        {2, 1, "", true},      // the holder clears its own
    };
    for (const Case& c : cases) {
        // Emptied for each row, so the count below belongs to that row alone.
        m_Link.m_Sent.clear();
        SNMSlotSetPW change;
        change.m_Slot = c.m_Slot;
        change.m_Password = c.m_Password;
        EXPECT_EQ(m_Lobby.OnSlotSetPW(c.m_Client, change), c.m_bAccepted) << c.m_Client << " " << c.m_Slot;
        EXPECT_EQ(m_Link.Count<SNMSlotSetPW>(), c.m_bAccepted ? 1 : 0);
    }
    EXPECT_NE(log.Out().find("StrategyNetworkServer: Received password change from Vess.\n"),
              std::string::npos);

    // The host clears the held slot's password; the holder's pending request goes.
    m_Lobby.RequestPassword(2, 1, 10.0);
    m_Link.m_Sent.clear();
    // The host may clear the password of a held slot, although its attempt to set one on the same
    // slot was refused in the table.
    SNMSlotSetPW clear;
    clear.m_Slot = 1;
    EXPECT_TRUE(m_Lobby.OnSlotSetPW(1, clear));
    const std::vector<std::string> expected = {"SNMSlotSetPW>all", "SNMSlotCancelPWReq>2"};
    EXPECT_EQ(m_Link.Trace(), expected);
    auto relayed = m_Link.Get<SNMSlotSetPW>(0);
    EXPECT_FALSE(relayed->m_bAccepted);
    EXPECT_TRUE(relayed->m_bFixed);
    EXPECT_NE(log.Out().find("StrategyNetworkServer: Host clearing password for slot 1.\n"),
              std::string::npos);

    // A slot no client holds takes the host's password, kept as a hash.
    m_Slots.GetSlots().resize(3);
    m_Link.m_Sent.clear();
    SNMSlotSetPW set;
    set.m_Slot = 2;
    set.m_Password = "onyx";
    EXPECT_TRUE(m_Lobby.OnSlotSetPW(1, set));
    EXPECT_TRUE(IsSlotPasswordHash(m_Slots.GetSlot(2)->m_Settings.GetStoredPassword()));
    EXPECT_EQ(m_Link.Get<SNMSlotSetPW>(0)->m_Password, kSlotPasswordPlaceholder);
    EXPECT_NE(log.Out().find("StrategyNetworkServer: Accepting password change from Host.\n"),
              std::string::npos);
    // The capture has been running since before the table, so this covers the refused changes as
    // well as the accepted one.
    EXPECT_EQ(log.Out().find("onyx"), std::string::npos);
}

TEST_F(LobbyHostTest, LobbyLinesAreRelayedUnderTheSendersOwnName)
{
    Join(2, "Vess");
    m_Link.m_Sent.clear();
    SNMLobbyChat line;
    // A speaker made of the sender's own name and an addition in brackets is kept as it is; the
    // foreign name "System" is replaced by plain "Vess".
    line.m_Speaker = "Vess (Warden)";
    line.m_Text = "ready";
    m_Lobby.OnLobbyChat(2, line);
    line.m_Speaker = "System";
    m_Lobby.OnLobbyChat(2, line);
    m_Lobby.OnLobbyChat(3, line); // not joined
    // Exactly two entries: the line from client 3 is dropped, not relayed under some other name.
    ASSERT_EQ(m_Link.Trace(), (std::vector<std::string>{"SNMLobbyChat>all", "SNMLobbyChat>all"}));
    EXPECT_EQ(m_Link.Get<SNMLobbyChat>(0)->m_Speaker, "Vess (Warden)");
    EXPECT_EQ(m_Link.Get<SNMLobbyChat>(1)->m_Speaker, "Vess");
    EXPECT_EQ(m_Link.Get<SNMLobbyChat>(1)->m_Text, "ready");
}

TEST_F(LobbyHostTest, SlotDataActsOnlyOnTheSendersOwnSlot)
{
    Join(1, "Host");
    Join(2, "Vess");
    m_Link.m_Sent.clear();
    SNMSlotSetData data;
    data.m_Slot = 0; // the host's slot, named by another client
    data.m_ClientId = 1;
    data.m_Name = "Usurper";
    {
        LogCapture log(4);
        EXPECT_FALSE(m_Lobby.OnSlotSetData(2, data));
        EXPECT_NE(log.Err().find("LobbyHost::OnSlotSetData: "), std::string::npos) << log.Err();
    }
    EXPECT_EQ(m_Slots.GetSlot(0)->m_Runtime.m_Name, "Host");
    EXPECT_EQ(m_Slots.GetSlot(1)->m_Runtime.m_Name, "Vess");
    EXPECT_TRUE(m_Link.m_Sent.empty()) << "nothing relayed";

    // m_ClientId is still 1 here, yet the change is accepted and relayed with 2. The slot decides
    // whether the sender may edit, and the id in the message is overwritten with the sender's.
    data.m_Slot = 1;
    EXPECT_TRUE(m_Lobby.OnSlotSetData(2, data));
    EXPECT_EQ(m_Slots.GetSlot(1)->m_Runtime.m_Name, "Usurper");
    auto relayed = m_Link.Get<SNMSlotSetData>(0);
    EXPECT_EQ(relayed->m_Slot, 1);
    EXPECT_EQ(relayed->m_ClientId, 2);

    LogCapture log(4);
    EXPECT_FALSE(m_Lobby.OnSlotSetData(3, data)) << "a client without a slot edits none";
}

TEST_F(LobbyHostTest, ARejoinPasswordIsHashedOnTheHostAndAPlaceholderElsewhere)
{
    Join(1, "Host");
    Join(2, "Vess");
    // Ties player 42 to slot 1, which client 2 holds; that makes client 2 the only one here whose
    // message for player 42 counts.
    m_Slots.AssignPlayer(1, 42);
    m_Link.m_Sent.clear();
    SNMSetSlotPassword message;
    message.m_PlayerId = 42;
    message.m_Password = "basalt";
    std::string hash;
    LogCapture log(4);
    EXPECT_FALSE(m_Lobby.OnSetSlotPassword(1, message, hash)) << "only the player's own client";
    EXPECT_TRUE(hash.empty());
    EXPECT_TRUE(m_Lobby.OnSetSlotPassword(2, message, hash));
    EXPECT_TRUE(IsSlotPasswordHash(hash));
    // The check above looks only at the form of the text; this one ties the hash to the password
    // that was sent.
    EXPECT_TRUE(VerifySlotPassword(hash, "basalt"));
    auto relayed = m_Link.Get<SNMSetSlotPassword>(0);
    EXPECT_EQ(relayed->m_Password, kSlotPasswordPlaceholder);
    std::string copy;
    // What a client stores is the placeholder, so neither the password nor its hash leaves the
    // host by this message.
    relayed->ApplyOnClient(copy);
    EXPECT_EQ(copy, kSlotPasswordPlaceholder);
    EXPECT_EQ(log.Out().find("basalt"), std::string::npos);
}

} // namespace
