// The client's chat, diplomacy and communication-message senders: what each
// message carries, the checks that refuse one, and the order in which a
// communication message goes out with its chat lines.
#include "ClientWorld.h"
#include "StringTableSuite.h"
#include "TestSupport.h"
#include "engine/core/FileSystem.h"
#include "engine/core/StringTable.h"
#include "game/strategy/client/CommMessageSending.h"
#include "game/strategy/model/ChatEventMessages.h"
#include "game/strategy/model/CommMessage.h"
#include "game/strategy/model/DiplomacyMessages.h"
#include "game/strategy/model/TurnControlMessages.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using clienttest::ClientWorld;
using clienttest::PlayerId;

namespace {

// One line per message sent: its class and its payload in order.
std::string Describe(NetMessage& message)
{
    auto n = [](int32_t value) { return std::to_string(value); };
    // The casts are tried from top to bottom and the first match wins, so a message class derived
    // from one listed above it would print under its base's name. A new class has to go above its
    // base.
    if (auto* m = dynamic_cast<SNMChat*>(&message))
        return "Chat " + n(m->m_SenderId) + " " + n(m->m_ReceiverId) + " " + n(m->m_Channel) + " " +
               m->m_Text + " " + n(m->m_TargetId);
    if (auto* m = dynamic_cast<SNMAllianceInviteChat*>(&message))
        return "InviteChat " + n(m->m_SenderId) + " " + n(m->m_ReceiverId) + " " + m->m_Text + " " +
               n(m->m_InvitationId);
    if (auto* m = dynamic_cast<SNMAllianceInvite*>(&message))
        return "Invite " + n(m->m_InviterId) + " " + n(m->m_InviteeId) + " " + n(m->m_Kind);
    if (auto* m = dynamic_cast<SNMAllianceReply*>(&message))
        return "Reply " + n(m->m_ResponderId) + " " + n(m->m_InvitationId) + " " + n(m->m_Answer) + " " +
               n(m->m_bConfirmed);
    if (auto* m = dynamic_cast<SNMLeaveAlliance*>(&message))
        return "Leave " + n(m->m_PlayerId);
    if (auto* m = dynamic_cast<SNMLeaveNonAggression*>(&message))
        return "LeavePact " + n(m->m_PlayerId) + " " + n(m->m_OtherId);
    if (auto* m = dynamic_cast<SNMCancelAllianceInvite*>(&message))
        return "Cancel " + n(m->m_InviterId) + " " + n(m->m_InviteeId);
    if (auto* m = dynamic_cast<SNMSetAIPolicy*>(&message))
        return "Policy " + n(m->m_PlayerId) + " " + n(m->m_Policy);
    if (auto* m = dynamic_cast<SNMRemoveCommMessage*>(&message))
        return "RemoveComm " + n(m->m_PlayerId) + " " + n(m->m_CommId);
    // A carrier without a message prints -1 in place of the id, so a missing payload shows in the
    // comparison instead of being dereferenced.
    if (auto* m = dynamic_cast<SNMCommMessage*>(&message))
        return "Comm " + n(m->GetKind()) + " " + n(m->GetMessage() ? m->GetMessage()->GetId() : -1);
    // A class not listed above still leaves an entry, so an unexpected send changes the count and
    // the content of m_Sent and fails the comparison.
    return "other";
}

// Fixture that turns everything the client sends into text. The tests call the client, then
// compare m_Sent with the lines they expect, which checks payload, number and order of the
// messages at once.
class StrategyClientDiplomacyTest : public qvtest::StringTableSuite {
protected:
    // Four players; the local player 0 has met the others and may offer them pacts.
    StrategyClientDiplomacyTest() : m_World(4, 2, false)
    {
        // The text is made inside the callback, so no test keeps a reference to a message after
        // the send call has returned.
        m_World.m_Client.SetSendCallback(
            [this](NetMessage& message) { m_Sent.push_back(Describe(message)); });
        for (int32_t i = 1; i < 4; ++i)
            m_World.Player(0).MarkDiscovered(&m_World.Player(i));
    }

    StrategyClient& Client() { return m_World.m_Client; }
    // The id goes through int32_t just as it does in Describe, so both sides print the same digits
    // even for an id with its top bit set.
    static std::string Id(int32_t player) { return std::to_string(static_cast<int32_t>(PlayerId(player))); }

    // A message of the kind from the local player to the players of the indexes.
    std::unique_ptr<CommMessage> MakeComm(int32_t kind, uint8_t recipientClass, std::vector<int32_t> to)
    {
        std::unique_ptr<CommMessage> message = CreateCommMessage(kind);
        message->m_Sender = 0;
        message->m_RecipientClass = recipientClass;
        // Recipients are player indexes turned into bits: {1, 3} sets 0x2 and 0x8, giving 0xA. An
        // empty list leaves the mask as CreateCommMessage made it. The sender above is an index
        // too, not an object id.
        for (int32_t index : to)
            message->m_RecipientMask |= static_cast<uint16_t>(1u << index);
        return message;
    }

    ClientWorld m_World;
    std::vector<std::string> m_Sent;
};

TEST_F(StrategyClientDiplomacyTest, EachSenderCarriesItsPayload)
{
    const std::string me = Id(0);
    EXPECT_TRUE(Client().SendChat("hello"));
    EXPECT_TRUE(Client().SendChatAlliance("allies"));
    EXPECT_TRUE(Client().SendChatTo(&m_World.Player(2), "psst"));
    EXPECT_TRUE(Client().SendAllianceInviteChat(5, "join us"));
    EXPECT_TRUE(Client().SendAllianceInvite(&m_World.Player(1), 2));
    EXPECT_TRUE(Client().SendAllianceReply(9, 2, true));
    EXPECT_TRUE(Client().LeaveAlliance());
    EXPECT_TRUE(Client().BreakNonAggression(&m_World.Player(3)));
    EXPECT_TRUE(Client().CancelAllianceInvite(&m_World.Player(1)));
    EXPECT_TRUE(Client().SetAIPolicy(1));

    // The lines stand in call order. The third number of a chat line is the channel: 0 for
    // everybody, 1 for the alliance, 2 for a single player. Only the last of these fills the
    // receiver and the target, both with that player's id.
    const std::vector<std::string> expected = {
        "Chat " + me + " 0 0 hello 0",
        "Chat " + me + " 0 1 allies 0",
        "Chat " + me + " " + Id(2) + " 2 psst " + Id(2),
        "InviteChat " + me + " 0 join us 5",
        "Invite " + me + " " + Id(1) + " 2",
        "Reply " + me + " 9 2 1",
        "Leave " + me,
        "LeavePact " + me + " " + Id(3),
        "Cancel " + me + " " + Id(1),
        "Policy " + me + " 1",
    };
    EXPECT_EQ(m_Sent, expected);
    // SetAIPolicy changes the client's own view as well as sending the message, so the local
    // player already has the new policy here.
    EXPECT_EQ(m_World.Player(0).m_Policy, 1);
}

TEST_F(StrategyClientDiplomacyTest, RefusedMessagesAreNotSent)
{
    StrategyClient& client = Client();
    // The local player itself, an excluded pair, a kind below 1.
    EXPECT_FALSE(client.SendAllianceInvite(&m_World.Player(0), 2));
    // The exclusion covers the pair of players 0 and 2 for alliances. Kind 2 is refused for that
    // pair while kind 1 still goes out, so the check depends on the kind of invitation and not on
    // the pair alone.
    client.AddExclusion(PlayerId(0), PlayerId(2), StrategySim::EXCLUSION_ALLIANCE);
    EXPECT_FALSE(client.SendAllianceInvite(&m_World.Player(2), 2));
    EXPECT_TRUE(client.SendAllianceInvite(&m_World.Player(2), 1));
    // Player 3 is discovered and stands outside the exclusion, which leaves the kind 0 as the
    // reason for the refusal.
    EXPECT_FALSE(client.SendAllianceInvite(&m_World.Player(3), 0));
    EXPECT_FALSE(client.SendAllianceInviteChat(1, ""));
    EXPECT_FALSE(client.SendAllianceInviteChat(1, nullptr));
    // One line for all the calls above: the refused ones returned false and also left nothing in
    // m_Sent.
    EXPECT_EQ(m_Sent, std::vector<std::string>{"Invite " + Id(0) + " " + Id(2) + " 1"});

    m_Sent.clear();
    // Player 3 is in no exclusion and kind 2 is accepted elsewhere, so the cleared flag is what
    // turns this invitation down.
    client.m_bEnAl = false;
    EXPECT_FALSE(client.SendAllianceInvite(&m_World.Player(3), 2));
    // A player that may not take part in diplomacy leaves nothing.
    m_World.Player(0).m_bNPC = true;
    EXPECT_FALSE(client.LeaveAlliance());
    EXPECT_FALSE(client.BreakNonAggression(&m_World.Player(1)));
    EXPECT_TRUE(m_Sent.empty());
}

TEST_F(StrategyClientDiplomacyTest, LocalChangesStayWithoutASendCallback)
{
    // This world is built apart from the fixture's, whose constructor installs a send callback.
    // Here none is set, and SetAIPolicy must still report success and change the local player.
    ClientWorld world(2, 1, false);
    EXPECT_TRUE(world.m_Client.SetAIPolicy(2));
    EXPECT_EQ(world.Player(0).m_Policy, 2);
    // The policy is put back directly on the player. A client that skipped a repeated value of 2
    // would leave 0 here, so the second call shows that the policy is written each time.
    world.Player(0).m_Policy = 0;
    EXPECT_TRUE(world.m_Client.SetAIPolicy(2));
    EXPECT_EQ(world.Player(0).m_Policy, 2);
}

TEST_F(StrategyClientDiplomacyTest, CommMessageGoesAfterItsChatLines)
{
    const int32_t thanks = 19;
    std::unique_ptr<CommMessage> message = MakeComm(thanks, 2, {1, 3});
    ASSERT_TRUE(Client().SendCommMessage(*message));

    // Counter 2 of the local player's series (index 0).
    const int32_t commId = 2 << 4;
    // The id is 32: the counter 2 moved up four bits, with the player index 0 in the low bits.
    // SendCommMessage writes the id and the sending turn into the caller's message, which is why
    // both can be read from it afterwards.
    EXPECT_EQ(message->GetId(), commId);
    EXPECT_EQ(message->m_SentTurn, Client().GetCurrentTurn());
    std::string text;
    StringTable::Find(text, "COMMDEC_THANKS_FORMAT");
    // Without this check an empty text on both sides would let the comparison below match although
    // the format was never found.
    ASSERT_FALSE(text.empty());
    const std::vector<std::string> expected = {
        "Chat " + Id(0) + " " + Id(1) + " 2 " + text + " " + Id(1),
        "Chat " + Id(0) + " " + Id(3) + " 2 " + text + " " + Id(3),
        "Comm 19 " + std::to_string(commId),
    };
    // Recipient class 2 gives one private chat line per bit of the mask, lowest index first, and a
    // single communication message after them. The recipients 1 and 3 therefore make three sends.
    EXPECT_EQ(m_Sent, expected);
    const CommMessageList& filed = m_World.Player(0).m_CommMessages;
    // The sender files its own copy while sending; it does not wait for the message to come back
    // from the server.
    ASSERT_EQ(filed.GetCount(), 1);
    EXPECT_EQ(filed.GetAt(0)->GetId(), commId);

    // To everybody: one chat line, urgent, then the message.
    m_Sent.clear();
    std::unique_ptr<CommMessage> toAll = MakeComm(thanks, 0, {1, 2, 3});
    // An expiry of 0 marks the message as urgent, which adds two spaces and the urgent text to the
    // chat line.
    toAll->m_Expiry = 0;
    ASSERT_TRUE(Client().SendCommMessage(*toAll));
    std::string urgent;
    StringTable::Find(urgent, "COMMEXP_MSGTEXT_URGENT");
    ASSERT_EQ(m_Sent.size(), 2u);
    EXPECT_EQ(m_Sent[0], "Chat " + Id(0) + " 0 0 " + text + "  " + urgent + " 0");
    // The counter moved from 2 to 3 with the second message, so the id is 48.
    EXPECT_EQ(m_Sent[1], "Comm 19 " + std::to_string(3 << 4));
}

TEST_F(StrategyClientDiplomacyTest, InvalidCommMessageIsNeitherFiledNorSent)
{
    const int32_t rallyAt = 6;
    // No recipient, a target system the game does not know.
    std::unique_ptr<CommMessage> nobody = MakeComm(rallyAt, 2, {});
    // The target is a real system, so the empty recipient mask is the one thing wrong with this
    // message.
    nobody->m_TargetSystem = m_World.System(0).GetID();
    EXPECT_FALSE(Client().SendCommMessage(*nobody));
    std::unique_ptr<CommMessage> nowhere = MakeComm(rallyAt, 2, {1});
    nowhere->m_TargetSystem = 0x7ffffff0u;
    EXPECT_FALSE(Client().SendCommMessage(*nowhere));
    // A sender that is not the local player: the id is not of its series.
    std::unique_ptr<CommMessage> forged = MakeComm(19, 2, {2});
    forged->m_Sender = 1;
    EXPECT_FALSE(Client().SendCommMessage(*forged));
    EXPECT_TRUE(m_Sent.empty());
    // Refusal comes before filing: had the client filed first and checked later, the player's list
    // would hold messages nobody received.
    EXPECT_EQ(m_World.Player(0).m_CommMessages.GetCount(), 0);

    // With a known target the text names it.
    std::unique_ptr<CommMessage> rally = MakeComm(rallyAt, 2, {1});
    rally->m_TargetSystem = m_World.System(1).GetID();
    ASSERT_TRUE(Client().SendCommMessage(*rally));
    ASSERT_EQ(m_Sent.size(), 2u);
    // With one recipient the chat line is entry 0 and the communication message entry 1, so the
    // system's name is looked for in the chat line.
    EXPECT_NE(m_Sent[0].find("System 1"), std::string::npos);
}

TEST_F(StrategyClientDiplomacyTest, RemovedCommMessageLeavesTheViewFirst)
{
    std::unique_ptr<CommMessage> message = MakeComm(19, 2, {1});
    ASSERT_TRUE(Client().SendCommMessage(*message));
    // The chat line and the message of the send are dropped here, so the comparison below sees the
    // removal alone.
    m_Sent.clear();
    EXPECT_TRUE(Client().DeleteCommMessage(message->GetId()));
    EXPECT_EQ(m_World.Player(0).m_CommMessages.GetCount(), 0);
    EXPECT_EQ(m_Sent,
              std::vector<std::string>{"RemoveComm " + Id(0) + " " + std::to_string(message->GetId())});
}

// The send functions name the recipients by class and the target by object:
// what each files, what it refuses, and that handing the message over counts
// as sent even when the client refuses it.
TEST_F(StrategyClientDiplomacyTest, SendFunctionsFillRecipientsTargetsAndExpiry)
{
    // The send functions take a lifetime in turns and store a turn. From turn 20 a lifetime of 3
    // becomes expiry 23, while -1 becomes kNeverExpires and 0 stays 0 for urgent.
    Client().SetCurrentTurn(20);
    const StrategyPlayer* one = &m_World.Player(1);
    const StarSystem* system = &m_World.System(1);
    const int32_t rallyAt = 6, thanks = 19, iHate = 21;
    const CommMessageList& filed = m_World.Player(0).m_CommMessages;
    // Reads the list anew at each call and relies on new messages being appended. The list must
    // not be empty, so each use follows a check of the count.
    const auto last = [&]() -> const CommMessage* { return filed.GetAt(filed.GetCount() - 1); };

    ASSERT_TRUE(SendCommMessageToAll(&Client(), thanks, nullptr, -1));
    ASSERT_EQ(filed.GetCount(), 1);
    EXPECT_EQ(last()->m_Expiry, CommMessage::kNeverExpires);
    // Bits 1, 2 and 3 are set, which is 0xE; bit 0 of the sending player stays clear.
    EXPECT_EQ(last()->GetRecipientMask(), 0xEu) << "every other player";
    EXPECT_EQ(last()->m_RecipientClass, 0);

    ASSERT_TRUE(SendCommMessageToPlayer(&Client(), one, rallyAt, system, 3));
    ASSERT_EQ(filed.GetCount(), 2);
    EXPECT_EQ(last()->m_Expiry, 23);
    EXPECT_EQ(last()->m_TargetSystem, system->GetID());
    EXPECT_EQ(last()->GetRecipientMask(), 0x2u);

    ASSERT_TRUE(SendCommMessageAboutPlayer(&Client(), one, iHate, &m_World.Player(2), 0));
    ASSERT_EQ(filed.GetCount(), 3);
    EXPECT_EQ(last()->m_Expiry, 0) << "urgent";
    EXPECT_EQ(last()->m_TargetPlayer, m_World.Player(2).GetID());
    EXPECT_EQ(last()->m_TargetSystem, 0u);

    // Both a system and a player are passed, and the kind decides which one is kept: iHate takes
    // player 3 and the system field stays 0.
    ASSERT_TRUE(SendNewCommMessage(&Client(), 2, one, iHate, system, &m_World.Player(3), -1));
    ASSERT_EQ(filed.GetCount(), 4);
    EXPECT_EQ(last()->m_TargetPlayer, m_World.Player(3).GetID()) << "a player kind takes the player";
    EXPECT_EQ(last()->m_TargetSystem, 0u);

    // Handed over but refused by validity: a kind whose target the function
    // does not take, an alliance message outside any alliance.
    m_Sent.clear();
    EXPECT_TRUE(SendCommMessageToAll(&Client(), iHate, system, -1));
    EXPECT_TRUE(SendCommMessageAboutPlayer(&Client(), one, rallyAt, one, -1));
    EXPECT_TRUE(SendNewCommMessage(&Client(), 1, nullptr, thanks, nullptr, nullptr, -1));
    // The three calls above returned true, yet the count is still 4. The return value tells that a
    // message was built and handed over, not that it was filed or sent.
    EXPECT_EQ(filed.GetCount(), 4);
    EXPECT_TRUE(m_Sent.empty()) << "neither chat line nor message";

    // Nothing to build.
    EXPECT_FALSE(SendCommMessageToAll(nullptr, thanks, nullptr, -1));
    // False is the answer where no message is made at all: for a null client, for kind 26 and for
    // recipient class 3.
    EXPECT_FALSE(SendCommMessageToPlayer(&Client(), one, 26, system, -1));
    EXPECT_FALSE(SendNewCommMessage(&Client(), 3, one, thanks, nullptr, nullptr, -1));
    EXPECT_EQ(filed.GetCount(), 4);
}

} // namespace
