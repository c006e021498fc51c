// The host's alliance negotiation over a small hand-made game: what each
// player is sent (progress, notices, table rows) and how the table and the
// turn's reports change.
#include "ServerWorld.h"
#include "TestSupport.h"
#include "engine/core/FileSystem.h"
#include "engine/net/NetMessage.h"
#include "game/defs/SpeciesInfo.h"
#include "game/strategy/model/ChatEventMessages.h"
#include "game/strategy/model/ChatTranslator.h"
#include "game/strategy/model/DiplomacyMessages.h"
#include "game/strategy/model/ModelTestSupport.h"
#include "game/strategy/model/TurnMessages.h"
#include "game/strategy/server/Alliances.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using servertest::ServerWorld;

// One message as a player received it.
struct Received {
    uint32_t m_To = 0;
    std::string m_Type;
    int32_t m_Code = -1; // notice code
    int32_t m_Other = 0; // notice's other player
    AllianceEntryRecord m_Row;
    bool m_bClosed = false;
    bool m_bAccepted = false;
    uint32_t m_InvitationId = 0;
    std::string m_Text; // invitation chat
};

class AllianceNegotiation : public ::testing::Test {
protected:
    AllianceNegotiation() : m_World(4, 4) {}

    void SetUp() override
    {
        modeltest::RegisterStrategyMessagesOnce();
        // Player 0 owns two colonies, player 3 one.
        m_World.System(0).SetOwner(&m_World.Player(0));
        m_World.System(1).SetOwner(&m_World.Player(0));
        m_World.System(2).SetOwner(&m_World.Player(3));
    }

    void Start()
    {
        m_pAlliances =
            std::make_unique<Alliances>(m_World.m_Server, [this](uint32_t to, NetMessage& message) {
                Received received;
                received.m_To = to;
                received.m_Type = message.GetType().m_pName;
                if (const auto* notice = NetMessageAs<SNMAllianceNotify>(&message)) {
                    received.m_Code = notice->m_Kind;
                    received.m_Other = notice->m_OtherId;
                } else if (const auto* chat = NetMessageAs<SNMAllianceInviteChat>(&message)) {
                    received.m_Text = chat->m_Text;
                    received.m_Other = chat->m_SenderId;
                    received.m_InvitationId = static_cast<uint32_t>(chat->m_InvitationId);
                    EXPECT_EQ(static_cast<uint32_t>(chat->m_ReceiverId), to);
                } else if (const auto* row = NetMessageAs<SNMUpdateAlliances>(&message)) {
                    received.m_Row = row->m_Entry;
                } else if (const auto* progress = NetMessageAs<SNMAllianceInviteProgress>(&message)) {
                    const auto* invitation =
                        dynamic_cast<const AllianceInvitation*>(progress->m_pInvitation.get());
                    EXPECT_NE(invitation, nullptr);
                    if (invitation) {
                        received.m_bClosed = invitation->m_bClosed;
                        received.m_bAccepted = invitation->m_bAccepted;
                        received.m_InvitationId = invitation->m_Id;
                    }
                }
                m_Received.push_back(received);
            });
    }

    int32_t Id(int32_t index) { return static_cast<int32_t>(m_World.Player(index).GetID()); }
    const AllianceState& Row(int32_t index)
    {
        return *m_pAlliances->GetState(static_cast<uint32_t>(Id(index)));
    }
    void Ally(int32_t id, uint32_t members)
    {
        for (int32_t i = 0; i < 4; ++i)
            if (members & (1u << i))
                m_World.Player(i).m_Team = AllianceState{id, members, 0};
    }

    // The messages of that type sent to the player, then forgotten.
    std::vector<Received> Take(int32_t index, const char* type)
    {
        std::vector<Received> taken;
        std::vector<Received> kept;
        for (const Received& each : m_Received)
            (each.m_To == static_cast<uint32_t>(Id(index)) && each.m_Type == type ? taken : kept)
                .push_back(each);
        m_Received = kept;
        return taken;
    }

    uint32_t OpenInvitationId() const
    {
        return m_pAlliances->GetInvitations().empty() ? 0 : m_pAlliances->GetInvitations().back().m_Id;
    }

    ServerWorld m_World;
    std::unique_ptr<Alliances> m_pAlliances;
    std::vector<Received> m_Received;
};

TEST_F(AllianceNegotiation, TwoLonePlayersFoundTheLowestFreeAlliance)
{
    Ally(0, 0x4); // player 2 alone in alliance 0 (a stale row)
    m_World.Player(0).m_Team.m_NonAggressionMask = 0x2;
    m_World.Player(1).m_Team.m_NonAggressionMask = 0x1;
    Start();
    m_Received.clear();

    m_pAlliances->OnInvite(Id(0), Id(1), AllianceInvitation::ALINVITE_ALLIANCE);
    const uint32_t id = OpenInvitationId();
    ASSERT_NE(id, 0u);
    EXPECT_EQ(Take(1, "SNMAllianceInviteProgress").size(), 1u) << "the invitee is asked";
    EXPECT_TRUE(Take(0, "SNMAllianceInviteProgress").empty()) << "an unallied inviter has no vote";
    // The same invitation again changes nothing.
    m_pAlliances->OnInvite(Id(0), Id(1), AllianceInvitation::ALINVITE_ALLIANCE);
    EXPECT_TRUE(m_Received.empty());

    // An unconfirmed answer may change; the confirmed one concludes.
    m_pAlliances->OnInviteResponse(Id(1), static_cast<int32_t>(id), AllianceResponse::ALRESPONSE_REJECT,
                                   false);
    m_pAlliances->OnInviteResponse(Id(1), static_cast<int32_t>(id), AllianceResponse::ALRESPONSE_ACCEPT,
                                   true);
    EXPECT_EQ(Row(0).m_AllianceId, 1);
    EXPECT_EQ(Row(1).m_AllianceId, 1);
    EXPECT_EQ(Row(0).m_AllianceMask, 0x3u);
    EXPECT_EQ(Row(1).m_AllianceMask, 0x3u);
    EXPECT_EQ(Row(0).m_NonAggressionMask, 0u) << "allies hold no pact";
    EXPECT_EQ(Row(1).m_NonAggressionMask, 0u);
    const std::vector<Received> notices = Take(0, "SNMAllianceNotify");
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].m_Code, Alliances::ALNOTICE_ALLIANCE_ACCEPTED);
    EXPECT_EQ(notices[0].m_Other, Id(1));
    EXPECT_EQ(Take(0, "SNMUpdateAlliances").size(), 1u);
    EXPECT_EQ(Take(1, "SNMUpdateAlliances").size(), 1u);
    const std::vector<Received> progress = Take(1, "SNMAllianceInviteProgress");
    ASSERT_FALSE(progress.empty());
    EXPECT_TRUE(progress.back().m_bClosed && progress.back().m_bAccepted);
    EXPECT_TRUE(m_pAlliances->GetInvitations().empty());

    // The turn update carries the table; the game is unchanged until then.
    EXPECT_EQ(m_World.Player(0).m_Team.m_AllianceId, -1);
    SNMUpdate update;
    m_pAlliances->FillTurnUpdate(update);
    ASSERT_EQ(update.m_Alliances.size(), 4u);
    EXPECT_EQ(update.m_Alliances[1].m_AllianceId, 1);
    EXPECT_EQ(update.m_Alliances[1].m_AllianceWord, 0x3);

    // An answer to the concluded invitation is reported and ignored.
    modeltest::LogCapture log(2);
    m_pAlliances->OnInviteResponse(Id(1), static_cast<int32_t>(id), AllianceResponse::ALRESPONSE_ACCEPT,
                                   true);
    EXPECT_NE(log.Warnings().find("Alliances: Player 1 responding to invitation " + std::to_string(id) +
                                  ", but invitation not found."),
              std::string::npos);
}

TEST_F(AllianceNegotiation, MajoritiesDecideAndMergesKeepTheLargerAlliancesNumber)
{
    // Players 0 and 2 allied (number 5); player 1 alone.
    Ally(5, 0x5);
    Start();
    m_pAlliances->OnInvite(Id(0), Id(1), AllianceInvitation::ALINVITE_ALLIANCE);
    const int32_t id = static_cast<int32_t>(OpenInvitationId());
    // The inviter's side ties 1 to 1 (the inviter accepts, its ally does not): it passes.
    m_pAlliances->OnInviteResponse(Id(0), id, AllianceResponse::ALRESPONSE_ACCEPT, true);
    m_pAlliances->OnInviteResponse(Id(2), id, AllianceResponse::ALRESPONSE_REJECT, true);
    m_pAlliances->OnInviteResponse(Id(1), id, AllianceResponse::ALRESPONSE_ACCEPT, true);
    EXPECT_EQ(Row(1).m_AllianceId, 5);
    EXPECT_EQ(Row(0).m_AllianceMask, 0x7u);

    // Player 3 (one colony, alliance 8 with nobody else) merges with alliance
    // 5 (two colonies): the larger keeps its number, whoever invites.
    m_World.Player(3).m_Team = AllianceState{8, 0x8, 0};
    Start();
    m_pAlliances->OnInvite(Id(3), Id(0), AllianceInvitation::ALINVITE_ALLIANCE);
    const int32_t merge = static_cast<int32_t>(OpenInvitationId());
    m_pAlliances->OnInviteResponse(Id(3), merge, AllianceResponse::ALRESPONSE_ACCEPT, true);
    m_pAlliances->OnInviteResponse(Id(0), merge, AllianceResponse::ALRESPONSE_ACCEPT, true);
    m_pAlliances->OnInviteResponse(Id(2), merge, AllianceResponse::ALRESPONSE_ACCEPT, true);
    EXPECT_EQ(Row(3).m_AllianceId, 5);
    EXPECT_EQ(Row(2).m_AllianceMask, 0xDu);

    // A responder who accepts only on leaving its own alliance leaves after the join.
    Ally(5, 0x5);
    m_World.Player(3).m_Team = AllianceState{8, 0x8, 0};
    Start();
    m_pAlliances->OnInvite(Id(3), Id(0), AllianceInvitation::ALINVITE_ALLIANCE);
    const int32_t quit = static_cast<int32_t>(OpenInvitationId());
    m_pAlliances->OnInviteResponse(Id(3), quit, AllianceResponse::ALRESPONSE_ACCEPT, true);
    m_pAlliances->OnInviteResponse(Id(0), quit, AllianceResponse::ALRESPONSE_ACCEPT, true);
    m_Received.clear();
    m_pAlliances->OnInviteResponse(Id(2), quit, AllianceResponse::ALRESPONSE_QUITIF, true);
    EXPECT_EQ(Row(2).m_AllianceId, -1);
    EXPECT_EQ(Row(0).m_AllianceMask, 0x9u);
    const std::vector<Received> left = Take(3, "SNMAllianceNotify");
    ASSERT_FALSE(left.empty());
    EXPECT_EQ(left[0].m_Code, Alliances::ALNOTICE_LEFT_ALLIANCE);
    EXPECT_EQ(left[0].m_Other, Id(2));
}

TEST_F(AllianceNegotiation, LeavingAndBreakingAreToldAndReportedForOneTurn)
{
    // Alliance of three: one leaves, the two others stay allied.
    Ally(0, 0x7);
    m_World.Player(3).m_Team.m_NonAggressionMask = 0x1;
    m_World.Player(0).m_Team.m_NonAggressionMask = 0x8;
    Start();
    m_Received.clear();
    m_pAlliances->OnLeaveAlliance(Id(2));
    EXPECT_EQ(Row(2).m_AllianceId, -1);
    EXPECT_EQ(Row(0).m_AllianceMask, 0x3u);
    EXPECT_EQ(Take(0, "SNMAllianceNotify").size(), 1u);
    EXPECT_EQ(Take(1, "SNMAllianceNotify").size(), 1u);
    // Then an alliance of two: it dissolves.
    m_pAlliances->OnLeaveAlliance(Id(1));
    EXPECT_EQ(Row(0).m_AllianceId, -1);
    EXPECT_EQ(Row(0).m_AllianceMask, 0u);
    const std::vector<Received> notice = Take(0, "SNMAllianceNotify");
    ASSERT_EQ(notice.size(), 1u);
    EXPECT_EQ(notice[0].m_Code, Alliances::ALNOTICE_LEFT_ALLIANCE);
    // Leaving no alliance does nothing.
    m_Received.clear();
    m_pAlliances->OnLeaveAlliance(Id(1));
    EXPECT_TRUE(m_Received.empty());

    m_pAlliances->OnLeaveNonAggression(Id(3), Id(0));
    EXPECT_EQ(Row(0).m_NonAggressionMask, 0u);
    EXPECT_EQ(Row(3).m_NonAggressionMask, 0u);
    const std::vector<Received> broken = Take(0, "SNMAllianceNotify");
    ASSERT_EQ(broken.size(), 1u);
    EXPECT_EQ(broken[0].m_Code, Alliances::ALNOTICE_NONAGGRESSION_BROKEN);

    SNMUpdate first;
    m_pAlliances->FillTurnUpdate(first);
    const std::vector<int32_t> left = {0, 0x1, 0x3, 0};
    const std::vector<int32_t> pacts = {0, 0, 0, 0x1};
    EXPECT_EQ(first.m_ListB, left);
    EXPECT_EQ(first.m_ListA, pacts);
    SNMUpdate second;
    m_pAlliances->FillTurnUpdate(second);
    EXPECT_EQ(second.m_ListA, std::vector<int32_t>(4, 0)) << "reports last one turn";
    EXPECT_EQ(second.m_ListB, std::vector<int32_t>(4, 0));
}

TEST_F(AllianceNegotiation, PactsBetweenAlliesChangeNothingAndWithdrawnInvitationsAreTold)
{
    Start();
    m_pAlliances->OnInvite(Id(0), Id(1), AllianceInvitation::ALINVITE_NONAGGRESSION);
    m_pAlliances->OnInviteResponse(Id(1), static_cast<int32_t>(OpenInvitationId()),
                                   AllianceResponse::ALRESPONSE_ACCEPT, true);
    EXPECT_EQ(Row(0).m_NonAggressionMask, 0x2u);
    EXPECT_EQ(Row(1).m_NonAggressionMask, 0x1u);

    // An invitation of the other kind replaces the open one, which is withdrawn.
    m_pAlliances->OnInvite(Id(2), Id(3), AllianceInvitation::ALINVITE_NONAGGRESSION);
    m_Received.clear();
    m_pAlliances->OnInvite(Id(2), Id(3), AllianceInvitation::ALINVITE_ALLIANCE);
    const std::vector<Received> withdrawn = Take(3, "SNMAllianceNotify");
    ASSERT_EQ(withdrawn.size(), 1u);
    EXPECT_EQ(withdrawn[0].m_Code, Alliances::ALNOTICE_INVITE_CANCELLED);
    EXPECT_EQ(withdrawn[0].m_Other, Id(2));
    ASSERT_EQ(m_pAlliances->GetInvitations().size(), 1u);
    EXPECT_EQ(m_pAlliances->GetInvitations()[0].m_Kind, AllianceInvitation::ALINVITE_ALLIANCE);
    // Only the inviter withdraws.
    m_pAlliances->OnCancelInvite(Id(3), Id(2));
    EXPECT_EQ(m_pAlliances->GetInvitations().size(), 1u);

    // A pact accepted after both joined one alliance changes nothing.
    Ally(3, 0x3);
    Start();
    m_pAlliances->OnInvite(Id(0), Id(1), AllianceInvitation::ALINVITE_NONAGGRESSION);
    m_Received.clear();
    m_pAlliances->OnInviteResponse(Id(1), static_cast<int32_t>(OpenInvitationId()),
                                   AllianceResponse::ALRESPONSE_ACCEPT, true);
    EXPECT_EQ(Row(0).m_NonAggressionMask, 0u);
    EXPECT_TRUE(Take(0, "SNMAllianceNotify").empty());
    EXPECT_TRUE(Take(0, "SNMUpdateAlliances").empty());
}

TEST_F(AllianceNegotiation, TheServerTakesTheAllianceMessages)
{
    Start();
    SNMAllianceInvite invite;
    invite.m_InviterId = Id(0);
    invite.m_InviteeId = Id(1);
    invite.m_Kind = 1;
    EXPECT_TRUE(m_pAlliances->HandleMessage(invite));
    SNMAllianceReply reply;
    reply.m_ResponderId = Id(1);
    reply.m_InvitationId = static_cast<int32_t>(OpenInvitationId());
    reply.m_Answer = 0;
    reply.m_bConfirmed = true;
    EXPECT_TRUE(m_pAlliances->HandleMessage(reply));
    EXPECT_EQ(Row(1).m_NonAggressionMask, 0x1u);
    SNMLeaveNonAggression leave;
    leave.m_PlayerId = Id(1);
    leave.m_OtherId = Id(0);
    EXPECT_TRUE(m_pAlliances->HandleMessage(leave));
    EXPECT_EQ(Row(1).m_NonAggressionMask, 0u);
    // Players it does not have and unknown kinds are ignored.
    invite.m_InviteeId = 12345;
    EXPECT_TRUE(m_pAlliances->HandleMessage(invite));
    invite.m_InviteeId = Id(1);
    invite.m_Kind = 0;
    EXPECT_TRUE(m_pAlliances->HandleMessage(invite));
    EXPECT_TRUE(m_pAlliances->GetInvitations().empty());
    SNMChat chat;
    EXPECT_FALSE(m_pAlliances->HandleMessage(chat));

    // The progress record survives the wire.
    m_pAlliances->OnInvite(Id(0), Id(1), AllianceInvitation::ALINVITE_ALLIANCE);
    AllianceInvitation sent = m_pAlliances->GetInvitations().back();
    AllianceInvitation read;
    modeltest::RoundTrip(modeltest::STREAM_BIT, sent, read);
    EXPECT_EQ(read.m_Id, sent.m_Id);
    EXPECT_EQ(read.m_JoinCase, AllianceInvitation::ALJOIN_NEW);
    ASSERT_EQ(read.m_Invitee.m_Responses.size(), 1u);
    EXPECT_EQ(read.m_Invitee.m_Responses[0].m_PlayerId, Id(1));
}

// Invitation chat stays on the speaker's side of the invitation and with
// those still deciding: A (allied with C) invites B; C's line reaches A, read
// through C's tongue, and C's own copy, never B; once A has confirmed its
// answer it hears no more. A line about no open invitation goes nowhere.
TEST_F(AllianceNegotiation, InvitationChatReachesOnlyTheSpeakersUndecidedSide)
{
    FileSystem::Shutdown();
    FileSystem::Initialise({qvtest::DataDir().string()});
    SpeciesInfo::Init();
    ChatTranslator::Destroy();
    ASSERT_TRUE(ChatTranslator::Create("English"));
    m_World.Player(0).m_Species = SPECIES_HUMAN;
    m_World.Player(1).m_Species = SPECIES_HUMAN;
    m_World.Player(2).m_Species = SPECIES_VARU;
    Ally(5, 0x5);
    Start();
    m_pAlliances->OnInvite(Id(0), Id(1), AllianceInvitation::ALINVITE_ALLIANCE);
    const uint32_t id = OpenInvitationId();
    m_Received.clear();

    const std::string line = "we should take them in";
    SNMAllianceInviteChat chat;
    chat.m_SenderId = Id(2);
    chat.m_Text = line;
    chat.m_InvitationId = static_cast<int32_t>(id);
    EXPECT_TRUE(m_pAlliances->HandleMessage(chat));
    const std::vector<Received> own = Take(2, "SNMAllianceInviteChat");
    ASSERT_EQ(own.size(), 1u);
    EXPECT_EQ(own[0].m_Text, line) << "the speaker's copy is unchanged";
    EXPECT_EQ(own[0].m_InvitationId, id);
    const std::vector<Received> ally = Take(0, "SNMAllianceInviteChat");
    ASSERT_EQ(ally.size(), 1u);
    std::string expected;
    ChatTranslator::Get()->Translate(expected, line, SPECIES_VARU);
    EXPECT_NE(expected, line);
    EXPECT_EQ(ally[0].m_Text, expected) << "a Human reads the Varu through its tongue";
    EXPECT_EQ(ally[0].m_Other, Id(2));
    EXPECT_TRUE(Take(1, "SNMAllianceInviteChat").empty()) << "the other side never hears it";

    m_pAlliances->OnInviteResponse(Id(0), static_cast<int32_t>(id), AllianceResponse::ALRESPONSE_ACCEPT,
                                   true);
    m_Received.clear();
    m_pAlliances->OnInviteChat(id, Id(2), line);
    EXPECT_EQ(Take(2, "SNMAllianceInviteChat").size(), 1u);
    EXPECT_TRUE(m_Received.empty()) << "a confirmed answer hears no more";

    m_pAlliances->OnInviteChat(id + 7, Id(2), line);
    m_pAlliances->OnInviteChat(id, Id(3), line);
    EXPECT_TRUE(Take(2, "SNMAllianceInviteChat").empty());
    EXPECT_EQ(Take(3, "SNMAllianceInviteChat").size(), 1u) << "a bystander gets only its echo";
    EXPECT_TRUE(m_Received.empty());
    ChatTranslator::Destroy();
}

// An alliance invitation concluded after the inviter changed alliances joins
// nobody: the inviter hears it declined and the final progress says so.
TEST_F(AllianceNegotiation, AnInvitationOutrunByAnotherAllianceIsDeclined)
{
    Start();
    m_pAlliances->OnInvite(Id(0), Id(1), AllianceInvitation::ALINVITE_ALLIANCE);
    const int32_t stale = static_cast<int32_t>(OpenInvitationId());
    m_pAlliances->OnInvite(Id(0), Id(2), AllianceInvitation::ALINVITE_ALLIANCE);
    m_pAlliances->OnInviteResponse(Id(2), static_cast<int32_t>(OpenInvitationId()),
                                   AllianceResponse::ALRESPONSE_ACCEPT, true);
    ASSERT_NE(Row(0).m_AllianceId, -1);
    const AllianceState before[3] = {Row(0), Row(1), Row(2)};
    m_Received.clear();
    modeltest::LogCapture log(2);
    m_pAlliances->OnInviteResponse(Id(1), stale, AllianceResponse::ALRESPONSE_ACCEPT, true);
    EXPECT_NE(log.Warnings().find("Alliances have changed since invitation was sent.  Ignorning invitation."),
              std::string::npos);
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(Row(i).m_AllianceId, before[i].m_AllianceId) << i;
        EXPECT_EQ(Row(i).m_AllianceMask, before[i].m_AllianceMask) << i;
    }
    const std::vector<Received> notice = Take(0, "SNMAllianceNotify");
    ASSERT_EQ(notice.size(), 1u);
    EXPECT_EQ(notice[0].m_Code, Alliances::ALNOTICE_ALLIANCE_DECLINED);
    const std::vector<Received> last = Take(1, "SNMAllianceInviteProgress");
    ASSERT_EQ(last.size(), 1u);
    EXPECT_TRUE(last[0].m_bClosed);
    EXPECT_FALSE(last[0].m_bAccepted);
    EXPECT_TRUE(m_pAlliances->GetInvitations().empty());
}

// Breaking a pact that does not exist changes nothing, reports nothing for
// the turn and tells nobody.
TEST_F(AllianceNegotiation, BreakingAPactThatIsNotThereDoesNothing)
{
    Start();
    m_Received.clear();
    modeltest::LogCapture log(2);
    m_pAlliances->OnLeaveNonAggression(Id(1), Id(2));
    EXPECT_NE(log.Warnings().find("Alliances: Player 1 has no non-aggression pact with player 2 to break."),
              std::string::npos);
    EXPECT_TRUE(m_Received.empty());
    SNMUpdate update;
    m_pAlliances->FillTurnUpdate(update);
    EXPECT_EQ(update.m_ListA, std::vector<int32_t>(4, 0)) << "no broken pact recorded";
}

} // namespace

namespace {

// Players 1-5 at indexes 0-4; alliance 7 holds players 1 and 2, alliance 8
// players 4 and 5; player 3 is in none.
AllianceInvitationParty Party(int32_t player, int32_t alliance, uint32_t members, std::vector<int32_t> voters)
{
    AllianceInvitationParty party;
    party.m_PlayerId = player;
    party.m_AllianceId = alliance;
    party.m_Members = members;
    for (const int32_t voter : voters) {
        AllianceResponse response;
        response.m_PlayerId = voter;
        party.m_Responses.push_back(response);
    }
    return party;
}

uint32_t BitOf(int32_t player)
{
    return 1u << (player - 1);
}

} // namespace

TEST(AllianceInvitationRoles, EachJoinCaseReadsForItsPartiesAndNobodyElse)
{
    struct Case {
        int32_t joinCase;
        int32_t kind;
        AllianceInvitationParty inviter;
        AllianceInvitationParty invitee;
        int32_t player;
        int32_t role;
        int32_t counterpart;
        uint32_t otherSide;
        bool groupVote;
    };
    const AllianceInvitationParty lone1 = Party(1, -1, 0, {});
    const AllianceInvitationParty lone3 = Party(3, -1, 0, {3});
    const AllianceInvitationParty allied1 = Party(1, 7, BitOf(1) | BitOf(2), {1, 2});
    const AllianceInvitationParty allied4 = Party(4, 8, BitOf(4) | BitOf(5), {4, 5});
    const AllianceInvitationParty lone3Inviter = Party(3, -1, 0, {});
    const Case cases[] = {
        // A pact between two: both read case 0; a fellow member of the
        // inviter has no text case, though the other side is named.
        {0, 1, Party(1, -1, 0, {}), Party(3, -1, 0, {}), 1, 0, 3, 0, false},
        {0, 1, Party(1, -1, 0, {}), Party(3, -1, 0, {}), 3, 0, 1, 0, false},
        {0, 1, Party(1, 7, BitOf(1) | BitOf(2), {}), Party(3, -1, 0, {}), 2, -1, 3, 0, false},
        // A new alliance: case 1, alone.
        {1, 2, lone1, lone3, 3, 1, 1, 0, false},
        // An allied player invites a lone one: the fellow member is asked to
        // allow it (case 4) and votes with the inviter; the invitee joins (2).
        {3, 2, allied1, lone3, 2, 4, 3, 0, true},
        {3, 2, allied1, lone3, 3, 2, 1, BitOf(1) | BitOf(2), false},
        // A lone player asks to join an alliance: its members allow it (4).
        {2, 2, lone3Inviter, allied4, 5, 4, 3, 0, true},
        {2, 2, lone3Inviter, allied4, 3, 2, 4, BitOf(4) | BitOf(5), false},
        // Two alliances merge: every member reads case 3 and sees the other side.
        {4, 2, allied1, allied4, 2, 3, 4, BitOf(4) | BitOf(5), true},
        {4, 2, allied1, allied4, 5, 3, 1, BitOf(1) | BitOf(2), true},
        // Unknown join case and no player.
        {9, 2, allied1, allied4, 1, -1, 4, BitOf(4) | BitOf(5), true},
        {1, 2, lone1, lone3, 0, -1, 0, 0, false},
    };
    for (const Case& c : cases) {
        AllianceInvitation invitation;
        invitation.m_JoinCase = c.joinCase;
        invitation.m_Kind = c.kind;
        invitation.m_Inviter = c.inviter;
        invitation.m_Invitee = c.invitee;
        int32_t counterpart = -5;
        uint32_t otherSide = 0xFFFFFFFFu;
        const uint32_t bit = c.player > 0 ? BitOf(c.player) : 0;
        EXPECT_EQ(invitation.RoleFor(c.player, bit, &counterpart, &otherSide), c.role)
            << "join case " << c.joinCase << ", player " << c.player;
        EXPECT_EQ(counterpart, c.counterpart) << "join case " << c.joinCase << ", player " << c.player;
        EXPECT_EQ(otherSide, c.otherSide) << "join case " << c.joinCase << ", player " << c.player;
        EXPECT_EQ(invitation.UsesGroupVote(c.player), c.groupVote)
            << "join case " << c.joinCase << ", player " << c.player;
    }
}
