// A computer player answers what players send it at its next Prepare Turn,
// not when the network brings it: a served game where the human asks the
// Varu AI for money and proposes a pact either before or after the AI's pass
// of the same turn plays on identically, answer, gift and checksums alike.
#include "AIRunnerRig.h"
#include "engine/net/NetMessage.h"
#include "game/ai/AIAttitude.h"
#include "game/ai/AIDiplomacy.h"
#include "game/ai/AIEventMedium.h"
#include "game/ai/AIInbox.h"
#include "game/ai/AIPlayerContext.h"
#include "game/strategy/client/ServedClients.h"
#include "game/strategy/model/ChatEventMessages.h"
#include "game/strategy/model/CommMessage.h"
#include "game/strategy/model/DiplomacyMessages.h"
#include "game/strategy/server/Alliances.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int32_t kMoneyRequest = 11;
constexpr int32_t kAskTurn = 3;

// What the AI sent and at which of its turns.
struct Sent {
    int32_t m_Turn = 0;
    std::string m_What;
    bool operator==(const Sent&) const = default;
};

// One run of the game: its sent log, checksums per turn and the AI's state.
struct GameRun {
    std::vector<Sent> m_Sent;
    std::vector<int32_t> m_Checksums;
    uint32_t m_AIState = 0;
    int32_t m_Savings = 0;
};

// An attitude factor that makes the AI like one player as much as it can.
class Liking : public AIFactorFunctor {
public:
    double Score(const AIPlayerContext&, const StrategyPlayer& player) const override
    {
        return player.GetID() == m_PlayerId ? 100.0 : 1.0;
    }
    uint32_t m_PlayerId = 0;
};

class AIInboxGame : public aitest::AIRunnerRig {
protected:
    Liking m_Liking;

    enum When { BEFORE_PASS, AFTER_PASS };

    // The human's requests: a money request and a pact proposal, delivered
    // to the AI's client as the network host delivers them.
    void Ask()
    {
        std::unique_ptr<CommMessage> message = CreateCommMessage(kMoneyRequest);
        const StrategyPlayer* human = Varu().GetPlayerAt(0);
        message->m_Sender = static_cast<uint8_t>(human->GetPlayerIndex());
        message->m_RecipientClass = 2;
        message->m_RecipientMask = static_cast<uint16_t>(1u << AI()->GetOwnPlayer()->GetPlayerIndex());
        message->m_CommId = (7 << 4) | human->GetPlayerIndex();
        message->SetSentTurn(kAskTurn);
        SNMCommMessage carrier(message.get());
        Varu().ReceiveCommMessage(carrier);

        SNMAllianceInviteProgress progress;
        auto invitation = std::make_unique<AllianceInvitation>();
        invitation->m_JoinCase = AllianceInvitation::ALJOIN_NONE;
        invitation->m_Kind = AllianceInvitation::ALINVITE_NONAGGRESSION;
        invitation->m_Id = 41;
        invitation->m_Inviter.m_PlayerId = static_cast<int32_t>(human->GetID());
        invitation->m_Inviter.m_Responses.push_back({static_cast<int32_t>(human->GetID()), 0, true});
        invitation->m_Invitee.m_PlayerId = static_cast<int32_t>(Varu().GetPlayerId());
        invitation->m_Invitee.m_Responses.push_back({static_cast<int32_t>(Varu().GetPlayerId()), 1, false});
        progress.m_ReceiverId = invitation->m_Invitee.m_PlayerId;
        progress.m_pInvitation = std::move(invitation);
        const AllianceNoticeEventRecord record(&progress);
        Varu().HandleEvent(SEAllianceInviteProgress, &record);
    }

    // PlayTurn of the rig with the human's requests in the asking turn.
    void PlayTurnAsking(When when, bool ask)
    {
        const std::function<void()> asking = [this] { Ask(); };
        PlayTurn(2000000, ask && when == BEFORE_PASS ? asking : nullptr,
                 ask && when == AFTER_PASS ? asking : nullptr);
    }

    GameRun Play(When when)
    {
        GameRun run;
        // Four players: the AI likes nobody in a game of two.
        GameSetupParams setup = clienttest::HumanAndVaruSetup(1);
        for (int32_t species : {SPECIES_RORU, SPECIES_REDEDO}) {
            PlayerSetupRecord entry;
            entry.m_Name = std::string("Player ") + SpeciesName(species);
            entry.m_Species = species;
            setup.m_PlayerSetups.push_back(entry);
        }
        StartServedGame(setup);
        // Everything the AI sends is logged; its end of turn still reaches the server.
        Varu().SetSendCallback([this, &run](NetMessage& message) {
            const int32_t turn = Varu().GetCurrentTurn();
            if (const auto* end = dynamic_cast<const SNMEndTurn*>(&message)) {
                if (end->m_pOrders) {
                    for (const auto& gift : end->m_pOrders->m_GiveSavings)
                        run.m_Sent.push_back({turn, "gift " + std::to_string(gift.m_Amount)});
                    m_pServer->SetPlayerTurnOrders(*end->m_pOrders);
                }
            } else if (const auto* chat = dynamic_cast<const SNMChat*>(&message)) {
                run.m_Sent.push_back({turn, "chat " + chat->m_Text});
            } else if (const auto* reply = dynamic_cast<const SNMAllianceReply*>(&message)) {
                run.m_Sent.push_back({turn, "reply " + std::to_string(reply->m_InvitationId) + " " +
                                                std::to_string(reply->m_Answer)});
            }
        });
        // The human is well liked, so the money request is granted.
        m_Liking.m_PlayerId = m_pServer->GetPlayerAt(0)->GetID();
        AI()->AddExtraFactor(&m_Liking);
        for (int32_t turn = 1; turn <= 6; ++turn) {
            if (float* regard = AI()->FindAttitude(m_Liking.m_PlayerId))
                *regard = 1000.0f;
            else
                AI()->EditAttitudes().emplace_back(m_Liking.m_PlayerId, 1000.0f);
            const bool ask = Varu().GetCurrentTurn() == kAskTurn - 1;
            PlayTurnAsking(when, ask);
            if (ask) {
                EXPECT_EQ(AI()->GetEventMedium().GetInbox().GetCount(), 2u) << "waits for the next turn";
            }
            run.m_Checksums.push_back(m_pServer->ComputeSyncChecksum());
        }
        run.m_AIState = AI()->SyncLogState();
        run.m_Savings = ServerVaru()->GetSavings();
        m_Clients.clear();
        m_pServer.reset();
        return run;
    }
};

TEST_F(AIInboxGame, TheAnswerAndTheGameAreTheSameWhetherARequestCameBeforeOrAfterTheAIsPass)
{
    const GameRun before = Play(BEFORE_PASS);
    const GameRun after = Play(AFTER_PASS);
    ASSERT_FALSE(before.m_Sent.empty());
    EXPECT_EQ(before.m_Sent, after.m_Sent);
    EXPECT_EQ(before.m_Checksums, after.m_Checksums);
    EXPECT_EQ(before.m_AIState, after.m_AIState);
    EXPECT_EQ(before.m_Savings, after.m_Savings);
    // Answered once, at the Prepare Turn after the asking turn: the stock
    // text of a granted request, the gift in that turn's orders, the pact answer.
    int32_t texts = 0, gifts = 0, replies = 0;
    for (const Sent& sent : before.m_Sent) {
        if (sent.m_What.starts_with("chat"))
            ++texts;
        if (sent.m_What == "gift 500000")
            ++gifts;
        if (sent.m_What.starts_with("reply 41 "))
            ++replies;
        if (sent.m_What.starts_with("reply 41 ") || sent.m_What == "gift 500000")
            EXPECT_EQ(sent.m_Turn, kAskTurn + 1) << sent.m_What;
    }
    EXPECT_GE(texts, 1);
    EXPECT_EQ(gifts, 1);
    EXPECT_EQ(replies, 1);
}

// The inbox's order does not depend on arrival: sender, turn, kind, then the
// sender's own sequence; a closed proposal leaves; later turns stay.
TEST(AIInbox, TakesEarlierTurnsInAFixedOrder)
{
    auto message = [](int32_t id) {
        std::unique_ptr<CommMessage> made = CreateCommMessage(kMoneyRequest);
        made->m_CommId = id;
        return made;
    };
    auto proposal = [](uint32_t id, int32_t inviter, bool closed) {
        AllianceInvitation invitation;
        invitation.m_Id = id;
        invitation.m_Inviter.m_PlayerId = inviter;
        invitation.m_bClosed = closed;
        return invitation;
    };
    AIInbox a;
    AIInbox b;
    // The same inputs, in two arrival orders.
    a.AddMessage(message(0x31).get(), 9, 4);
    a.AddProposal(proposal(5, 7, false), 4);
    a.AddMessage(message(0x21).get(), 9, 4);
    a.AddMessage(message(0x12).get(), 7, 4);
    a.AddNotice(7, 5, 4);
    a.AddMessage(message(0x41).get(), 9, 5);
    b.AddMessage(message(0x41).get(), 9, 5);
    b.AddNotice(7, 5, 4);
    b.AddMessage(message(0x12).get(), 7, 4);
    b.AddMessage(message(0x21).get(), 9, 4);
    b.AddProposal(proposal(5, 7, false), 4);
    b.AddProposal(proposal(6, 7, false), 4);
    b.AddMessage(message(0x31).get(), 9, 4);
    b.AddProposal(proposal(6, 7, true), 4);
    EXPECT_EQ(a.AddMessage(nullptr, 1, 1), false);

    auto keys = [](const std::vector<AIInboxEntry>& entries) {
        std::vector<std::string> out;
        for (const AIInboxEntry& entry : entries)
            out.push_back(std::to_string(entry.m_SenderId) + "/" + std::to_string(entry.m_Kind) + "/" +
                          std::to_string(entry.m_Kind == AIInboxEntry::KIND_NOTICE ? 0 : entry.m_Sequence));
        return out;
    };
    const std::vector<std::string> expected{"7/0/18", "7/1/5", "7/2/0", "9/0/33", "9/0/49"};
    EXPECT_EQ(keys(a.TakeDue(5)), expected);
    EXPECT_EQ(keys(b.TakeDue(5)), expected);
    EXPECT_EQ(a.GetCount(), 1u) << "the turn-5 message waits for turn 6";
    EXPECT_EQ(keys(a.TakeDue(6)), std::vector<std::string>{"9/0/65"});
    EXPECT_EQ(a.GetCount(), 0u);

    // A flooding sender fills the inbox; the newest are dropped, a known
    // proposal still updates and a closed one still leaves.
    for (int32_t i = 0; i < AIInbox::kMaxEntries - 1; ++i)
        EXPECT_TRUE(a.AddNotice(7, 5, 6));
    EXPECT_TRUE(a.AddProposal(proposal(8, 7, false), 6));
    EXPECT_FALSE(a.AddMessage(message(0x51).get(), 9, 6));
    EXPECT_FALSE(a.AddNotice(7, 5, 6));
    EXPECT_FALSE(a.AddProposal(proposal(9, 7, false), 6));
    EXPECT_TRUE(a.AddProposal(proposal(8, 7, true), 6));
    EXPECT_EQ(a.GetCount(), static_cast<size_t>(AIInbox::kMaxEntries - 1));
}

} // namespace
