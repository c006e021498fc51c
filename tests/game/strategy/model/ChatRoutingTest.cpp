/*
 * Checks how a chat line is turned into copies for its receivers and sent to their clients, along
 * with the smaller messages and lists that go with it. Routing picks the receiving players from a
 * player table, and sending then addresses and translates one copy for each of them. A fake link
 * records what is sent, so the tests can read back order, destination and content. The other tests
 * cover lobby names, invitation texts, computer players waiting for a client, transfer percentages
 * and the decisions of an encounter's participants.
 */
#include "game/strategy/model/ChatRouting.h"
#include "HostLinkFake.h"
#include "ModelTestSupport.h"
#include "game/strategy/model/AIStartList.h"
#include "game/strategy/model/ChatEventMessages.h"
#include "game/strategy/model/CombatParticipantList.h"
#include "game/strategy/model/JoinMessages.h"
#include "game/strategy/model/TurnEncounter.h"

#include <gtest/gtest.h>

using modeltest::HostLinkFake;
using modeltest::LogCapture;

namespace {

// Players 10, 20, 30 and 40 (indexes 0-3) on clients 1, 2, 1 and none.
const std::vector<ChatPlayer> kPlayers = {{10, 0, 1}, {20, 1, 2}, {30, 2, 1}, {40, 3, -1}};

// Keeps the order of the copies, so the expected lists also fix who comes first.
std::vector<int32_t> Receivers(const std::vector<ChatCopy>& copies)
{
    std::vector<int32_t> out;
    for (const ChatCopy& copy : copies)
        out.push_back(copy.m_PlayerId);
    return out;
}

TEST(ChatRouting, EachChannelReachesItsPlayers)
{
    struct Case {
        const char* m_Name;
        int32_t m_From;
        int32_t m_Sender;
        int32_t m_Channel;
        int32_t m_Target;
        uint32_t m_Alliance;
        std::vector<int32_t> m_Expected;
    };
    // Player 40 has client -1 and gets no copy even on the open channel. The alliance mask 0x6 has
    // bits 1 and 2 set, the indexes of players 20 and 30. A private line goes to its sender first
    // and then to the target, which makes two copies when they are the same player and none when
    // the target is unknown. Player 10 belongs to client 1, so a line in its name from client 2 is
    // dropped, while client 1 may speak for both 10 and 30.
    const Case cases[] = {
        {"all", 2, 20, SNMChat::CHANNEL_ALL, 0, 0, {10, 20, 30}},
        {"alliance", 2, 20, SNMChat::CHANNEL_ALLIANCE, 0, 0x6u, {20, 30}},
        {"private", 2, 20, SNMChat::CHANNEL_PRIVATE, 10, 0, {20, 10}},
        {"private to oneself", 2, 20, SNMChat::CHANNEL_PRIVATE, 20, 0, {20, 20}},
        {"private to nobody", 2, 20, SNMChat::CHANNEL_PRIVATE, 99, 0, {}},
        {"lobby", 2, 20, SNMChat::CHANNEL_LOBBY, 0, 0, {}},
        {"unknown channel", 2, 20, 9, 0, 0, {}},
        {"forged sender", 2, 10, SNMChat::CHANNEL_ALL, 0, 0, {}},
        {"computer player of the client", 1, 30, SNMChat::CHANNEL_PRIVATE, 20, 0, {30, 20}},
    };
    LogCapture log(4);
    for (const Case& c : cases) {
        SNMChat line;
        line.m_SenderId = c.m_Sender;
        line.m_Channel = c.m_Channel;
        line.m_TargetId = c.m_Target;
        EXPECT_EQ(Receivers(RouteChat(line, c.m_From, kPlayers, c.m_Alliance)), c.m_Expected) << c.m_Name;
    }
    EXPECT_NE(log.Err().find("CC_LOBBY is not a valid game channel.\n"), std::string::npos) << log.Err();
}

TEST(ChatRouting, EachCopyIsAddressedAndTranslatedForItsPlayer)
{
    HostLinkFake link;
    SNMChat line;
    line.m_SenderId = 10;
    line.m_ReceiverId = 30; // what the sender put there does not count
    line.m_Channel = SNMChat::CHANNEL_PRIVATE;
    line.m_TargetId = 20;
    line.m_Text = "hello";
    // The callback runs with the receiver's id, so each copy can carry a different text. The
    // return value is the number of copies sent.
    const int32_t sent =
        SendChatCopies(link, line, 1, kPlayers, 0, [](int32_t from, int32_t to, const std::string& text) {
            return text + "@" + std::to_string(to);
        });
    ASSERT_EQ(sent, 2);
    // Each trace entry is the message type and the client it went to: player 10 is on client 1,
    // player 20 on client 2.
    const std::vector<std::string> expected = {"SNMChat>1", "SNMChat>2"};
    EXPECT_EQ(link.Trace(), expected);
    auto own = link.Get<SNMChat>(0);
    auto target = link.Get<SNMChat>(1);
    EXPECT_EQ(own->m_ReceiverId, 10);
    EXPECT_EQ(target->m_ReceiverId, 20);
    EXPECT_EQ(target->m_Text, "hello@20");
    EXPECT_EQ(target->m_SenderId, 10);
}

TEST(ChatRouting, LobbySpeakerAndAllianceChatRules)
{
    EXPECT_EQ(MakeLobbySpeaker("Ann", ""), "Ann");
    // A second name that differs from the first just in letter case is not repeated in brackets.
    EXPECT_EQ(MakeLobbySpeaker("Ann", "aNN"), "Ann");
    EXPECT_EQ(MakeLobbySpeaker("Ann", "Warden"), "Ann (Warden)");

    SNMAllianceInviteChat chat;
    EXPECT_FALSE(MakeAllianceInviteChat(10, 3, "", chat)) << "an empty text is not sent";
    // The refused call leaves the message as it was constructed.
    EXPECT_EQ(chat.m_InvitationId, -1);
    EXPECT_TRUE(MakeAllianceInviteChat(10, 3, "Join us", chat));
    EXPECT_EQ(chat.m_InvitationId, 3);
    EXPECT_EQ(chat.m_SenderId, 10);
}

TEST(AIStartList, WaitingPlayersGoToTheFirstClientOnce)
{
    HostLinkFake link;
    AIStartList list;
    list.Add(5, "SavedGames/Old.sav", false);
    list.Add(6, "", true);
    list.Add(5, "Temp/Copy.sav", true); // the newer entry replaces the older
    ASSERT_EQ(list.GetEntries().size(), 2u);

    // With client -1 nothing is sent and the entries keep waiting for a later call.
    EXPECT_EQ(list.SendWaiting(link, -1, nullptr), 0) << "no client in the game yet";
    // The filter holds back player 6, whose entry stays in the list. A null filter, as used below,
    // lets it through.
    EXPECT_EQ(list.SendWaiting(link, 1, [](int32_t player) { return player == 5; }), 1);
    auto run = link.Get<SNMRunAI>(0);
    EXPECT_EQ(run->m_PlayerId, 5);
    EXPECT_EQ(run->m_SavedGameName, "Temp/Copy.sav");
    EXPECT_TRUE(run->m_bFlag);
    ASSERT_EQ(list.GetEntries().size(), 1u);
    EXPECT_EQ(list.SendWaiting(link, 1, nullptr), 1);
    EXPECT_EQ(list.SendWaiting(link, 1, nullptr), 0) << "each player is sent once";
}

TEST(SNMTransferProgress, PercentagesAreKeptWithinZeroToHundred)
{
    SNMTransferProgress progress;
    // Values are clamped before they are stored in an int8_t, which could not hold 250.
    progress.SetPercents({-5, 0, 42, 100, 250});
    const std::vector<int8_t> expected = {0, 0, 42, 100, 100};
    EXPECT_EQ(progress.m_Percent, expected);
    progress.SetPercents({});
    EXPECT_TRUE(progress.m_Percent.empty()) << "the last message of the transfers is empty";
}

TEST(CombatParticipants, AddingLooksUpThePlayersPlaceAndDefaultsFollowItsState)
{
    TurnEncounter encounter;
    encounter.m_ID = 9;
    StrategyPlayer* a = reinterpret_cast<StrategyPlayer*>(0x10); // only compared, never used
    StrategyPlayer* b = reinterpret_cast<StrategyPlayer*>(0x20);
    StrategyPlayer* stranger = reinterpret_cast<StrategyPlayer*>(0x30);
    encounter.m_Participants.resize(2);
    encounter.m_Participants[0].m_pPlayer = a;
    encounter.m_Participants[1].m_pPlayer = b;

    CombatParticipantList list;
    // A player who is not in the encounter gets null and leaves no entry behind.
    EXPECT_EQ(list.Add(encounter, stranger), nullptr);
    CombatParticipantList::Entry* entry = list.Add(encounter, b);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->m_Encounter, 9);
    // The entry stores the player's place among the participants, here 1 for the second one.
    EXPECT_EQ(entry->m_Participant, 1);
    EXPECT_EQ(entry->m_Decision, 6);
    entry->m_Decision = STANCE_FIGHT;
    EXPECT_EQ(list.Add(encounter, b)->m_Decision, STANCE_FIGHT) << "the existing entry";
    EXPECT_EQ(list.m_Entries.size(), 1u);

    EXPECT_EQ(list.GetDecision(9, 1, 0), STANCE_FIGHT);
    // Participant 0 has no entry, so the default depends on the state passed in: 1 for the passive
    // state, 5 for state 0. A stored decision, as above, takes precedence over both.
    EXPECT_EQ(list.GetDecision(9, 0, TurnEncounter::kPassiveState), 1);
    EXPECT_EQ(list.GetDecision(9, 0, 0), 5);
}

} // namespace
