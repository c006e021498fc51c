// How a computer player answers the communication messages other players
// send it: stock texts with a system or player name, messages of its own, and
// sometimes a gift or a response task. Most requests cost the sender some of
// the AI's regard.
#include "engine/core/Log.h"
#include "game/ai/AIDiplomacy.h"
#include "game/ai/AIMeasures.h"
#include "game/ai/AIPlayerContext.h"
#include "game/ai/AITask.h"
#include "game/ai/AITaskGeneration.h"
#include "game/strategy/client/CommMessageSending.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/CommMessage.h"
#include "game/strategy/model/PlayerBudget.h"
#include "game/strategy/model/StrategyPlayer.h"

namespace {

// Message kinds the replies name.
enum : int32_t {
    COMMDEC_I_WANT = 0,
    COMMREQ_SYSTEM_STATS = 3,
    COMMDEC_SYSTEM_STATS = 4,
    COMMREQ_RALLY_AT = 6,
    COMMREQ_ATTACK_AT = 7,
    COMMREQ_DEFEND_AT = 8,
    COMMDEC_SEVERED_ALLIANCE = 9,
    COMMREQ_SEVER_ALLIANCE = 10,
    COMMREQ_MONEY = 11,
    COMMREQ_RESEARCH = 12,
    COMMREQ_STOP_HARASSING_ME = 15,
    COMMREQ_STOP_HARASSING_PLAYER = 16,
    COMMREQ_STOP_HARASSING_SYSTEM = 17,
    COMMDEC_CURSE = 18,
    COMMDEC_THANKS = 19,
    COMMDEC_I_HATE = 21,
    COMMDEC_I_LIKE = 22,
    COMMDEC_SYSTEM_NOTES = 23,
    COMMREQ_STOP_MINING = 24,
    COMMREQ_STOP_COLONIZING = 25,
};

// The stock texts the replies use.
enum : int32_t {
    TEXT_YOU_CAN_HAVE_SYSTEM = 13,
    TEXT_YOU_CANT_HAVE_SYSTEM = 14,
    TEXT_NO_SYSTEM_STATS = 15,
    TEXT_CONFIRM_RALLY = 16,
    TEXT_REJECT_RALLY_DISLIKE = 17,
    TEXT_REJECT_RALLY_CANT = 18,
    TEXT_CONFIRM_ATTACK = 19,
    TEXT_REJECT_ATTACK_DISLIKE = 20,
    TEXT_REJECT_ATTACK_CANT = 21,
    TEXT_CONFIRM_DEFEND = 22,
    TEXT_REJECT_DEFEND_DISLIKE = 23,
    TEXT_REJECT_DEFEND_CANT = 24,
    TEXT_CONFIRM_STOP_HARASSING_ME = 25,
    TEXT_REJECT_STOP_HARASSING_ME = 26,
    TEXT_DO_NOT_UNDERSTAND = 31,
    TEXT_CONFIRM_MONEY = 32,
    TEXT_REJECT_MONEY = 33,
    TEXT_REJECT_MONEY_DISLIKE = 34,
    TEXT_CONFIRM_RESEARCH = 35,
    TEXT_REJECT_RESEARCH = 36,
    TEXT_REJECT_RESEARCH_DISLIKE = 37,
    TEXT_SEVER_ALLIANCE = 39,
    TEXT_STOP_HARASSING_PLAYER = 43,
    TEXT_STOP_HARASSING_SYSTEM = 47,
};

// Savings needed before the AI gives anything. It is twice kMoneyGift, so a money gift takes at
// most half of them.
constexpr int32_t kRichSavings = 1000000;
constexpr int32_t kMoneyGift = 500000;
constexpr int32_t kResearchGift = 65;

// Answers one message and is then dropped. It holds references to the context and the message, so
// it must not outlive either.
class Reply {
public:
    // Dereferences the client and the own player at once; AIReplyToMessage checks both beforehand.
    Reply(AIPlayerContext& context, const CommMessage& message)
        : m_Context(context), m_Client(*context.GetClient()), m_Own(*context.GetOwnPlayer()),
          m_Message(message)
    {
        // The sender is looked up by player index. Sender, system and target player may each come
        // out null, which the name, attitude and task helpers below allow for.
        m_pSender = m_Client.GetPlayerAt(message.GetSender());
        m_pSystem = m_Client.LookupObject<StarSystem>(message.m_TargetSystem);
        m_pTargetPlayer = m_Client.FindPlayer(message.m_TargetPlayer);
    }

    void Run();

private:
    void LowerRegard(int32_t amount)
    {
        // A computer player's own regard list is left as it stands.
        if (!m_pSender || m_Own.GetControlKind() == 2)
            return;
        // Without an attitude entry for the sender nothing is charged, and the reply still goes
        // out.
        if (float* entry = m_Context.FindAttitude(m_pSender->GetID()))
            *entry -= static_cast<float>(amount);
    }
    double AttitudeTo(const StrategyPlayer* player) const
    {
        // A missing player rates 0.0, which is below the limits that requests for gifts or stats
        // have to pass.
        return player ? AIEffectiveAttitude(m_Context, *player) : 0.0;
    }
    double SenderAttitude() const { return AttitudeTo(m_pSender); }
    const char* SystemName() const { return m_pSystem ? m_pSystem->m_Name.c_str() : ""; }
    const char* SenderName() const { return m_pSender ? m_pSender->m_Name.c_str() : ""; }
    void Text(int32_t id, const char* argument)
    {
        AISendDiplomacyMessageFormatted(m_Context, id, m_pSender, argument);
    }
    // A message of the AI's own to the sender, never lapsing before the
    // usual ten turns: about a system (or nothing), or about a player.
    void SendToSender(int32_t kind, const StarSystem* system)
    {
        SendCommMessageToPlayer(&m_Client, m_pSender, kind, system, -1);
    }
    void SendAboutPlayer(int32_t kind, const StrategyPlayer* player)
    {
        SendCommMessageAboutPlayer(&m_Client, m_pSender, kind, player, -1);
    }
    bool TaskTargets(const StarSystem* system) const
    {
        if (!system)
            return false;
        for (const auto& task : m_Context.GetTasks())
            if (task && task->GetTarget() == system->GetID())
                return true;
        return false;
    }
    int32_t Savings() const
    {
        PlayerBudget budget;
        m_Own.ComputeBudget(budget, false);
        return budget.m_Savings;
    }
    void Attack();
    void Defend();
    void StopActivity(int32_t threshold, int32_t confirm, int32_t reject);

    AIPlayerContext& m_Context;
    StrategyClient& m_Client;
    StrategyPlayer& m_Own;
    const CommMessage& m_Message;
    StrategyPlayer* m_pSender = nullptr;
    StarSystem* m_pSystem = nullptr;
    StrategyPlayer* m_pTargetPlayer = nullptr;
};

void Reply::Run()
{
    switch (m_Message.GetKind()) {
    case COMMDEC_I_WANT:
        // Only a visible system without an owner is open to discussion and costs regard. The AI
        // lets it go if it cannot use it or would get no resources from it.
        if (m_pSystem && !m_pSystem->GetOwner() && m_pSystem->IsVisibleTo(&m_Own)) {
            LowerRegard(25);
            const bool useless = !m_Own.CanUseSystem(m_pSystem) || AIResourcesFor(m_Context, *m_pSystem) <= 0;
            Text(useless ? TEXT_YOU_CAN_HAVE_SYSTEM : TEXT_YOU_CANT_HAVE_SYSTEM, SystemName());
        } else {
            Text(TEXT_YOU_CANT_HAVE_SYSTEM, SystemName());
        }
        break;
    case COMMREQ_SYSTEM_STATS:
        // Regard is charged before the attitude is read for the answer, the other way round from
        // COMMREQ_MONEY; swapping the two could change the answer for a sender close to the limit.
        LowerRegard(25);
        if (SenderAttitude() > 1000.0)
            SendToSender(COMMDEC_SYSTEM_STATS, m_pSystem);
        else
            Text(TEXT_NO_SYSTEM_STATS, SystemName());
        break;
    case COMMDEC_SYSTEM_STATS:
        SendToSender(COMMDEC_THANKS, nullptr);
        break;
    case COMMREQ_RALLY_AT:
        LowerRegard(25);
        // Agrees only when one of its tasks already targets the system; the request creates no new
        // task. Otherwise the attitude merely picks the wording of the refusal.
        if (TaskTargets(m_pSystem))
            Text(TEXT_CONFIRM_RALLY, SystemName());
        else
            Text(SenderAttitude() < 700.0 ? TEXT_REJECT_RALLY_DISLIKE : TEXT_REJECT_RALLY_CANT, SystemName());
        break;
    case COMMREQ_ATTACK_AT:
        Attack();
        break;
    case COMMREQ_DEFEND_AT:
        Defend();
        break;
    case COMMDEC_SEVERED_ALLIANCE:
        // If the AI itself was dropped, it curses to everyone. If it was another player the AI
        // rates below 100, the sender gets thanks.
        if (m_pTargetPlayer == &m_Own)
            SendCommMessageToAll(&m_Client, COMMDEC_CURSE, nullptr, -1);
        else if (m_pTargetPlayer && AttitudeTo(m_pTargetPlayer) < 100.0)
            SendToSender(COMMDEC_THANKS, nullptr);
        break;
    case COMMREQ_SEVER_ALLIANCE:
        // Other recipient classes get silence, as with the two harassing requests below that use
        // the same test.
        if (m_Message.m_RecipientClass == 2)
            Text(TEXT_SEVER_ALLIANCE, m_pTargetPlayer ? m_pTargetPlayer->m_Name.c_str() : "");
        break;
    case COMMREQ_MONEY:
        if (SenderAttitude() > 1100.0) {
            // A sender in favour pays 50 even when the savings turn out too low, and one out of
            // favour pays 100.
            LowerRegard(50);
            if (Savings() >= kRichSavings) {
                Text(TEXT_CONFIRM_MONEY, SenderName());
                m_Client.OrderGiveSavings(m_pSender, kMoneyGift, 1);
            } else {
                Text(TEXT_REJECT_MONEY, SenderName());
            }
        } else {
            LowerRegard(100);
            Text(TEXT_REJECT_MONEY_DISLIKE, SenderName());
        }
        break;
    case COMMREQ_RESEARCH:
        // Attitude is tested first, so a disliked sender learns nothing about savings. Only a gift
        // that is really made costs 50.
        if (SenderAttitude() <= 1000.0) {
            LowerRegard(25);
            Text(TEXT_REJECT_RESEARCH_DISLIKE, SenderName());
        } else if (Savings() >= kRichSavings) {
            LowerRegard(50);
            Text(TEXT_CONFIRM_RESEARCH, SenderName());
            m_Client.OrderGiveResearch(m_pSender, kResearchGift, 1);
        } else {
            LowerRegard(25);
            Text(TEXT_REJECT_RESEARCH, SenderName());
        }
        break;
    case COMMREQ_STOP_HARASSING_ME:
        LowerRegard(25);
        Text(SenderAttitude() > 700.0 ? TEXT_CONFIRM_STOP_HARASSING_ME : TEXT_REJECT_STOP_HARASSING_ME,
             SenderName());
        break;
    case COMMREQ_STOP_HARASSING_PLAYER:
        if (m_Message.m_RecipientClass == 2)
            Text(TEXT_STOP_HARASSING_PLAYER, m_pTargetPlayer ? m_pTargetPlayer->m_Name.c_str() : "");
        break;
    case COMMREQ_STOP_HARASSING_SYSTEM:
        if (m_Message.m_RecipientClass == 2)
            Text(TEXT_STOP_HARASSING_SYSTEM, SystemName());
        break;
    case COMMDEC_I_HATE:
    case COMMDEC_I_LIKE:
        // The answer is itself a like or hate message about its receiver, so two computer players
        // would keep answering each other without this test.
        if (m_pTargetPlayer == &m_Own && m_pSender && m_pSender != &m_Own &&
            !m_pSender->IsComputerControlled() && m_pSender->GetControlKind() != 0) {
            // Tells the AI's own feeling, whichever of the two kinds came in.
            const int32_t kind = SenderAttitude() >= 1000.0 ? COMMDEC_I_LIKE : COMMDEC_I_HATE;
            SendAboutPlayer(kind, m_pSender);
        }
        break;
    case COMMDEC_SYSTEM_NOTES:
        Text(TEXT_DO_NOT_UNDERSTAND, SenderName());
        break;
    case COMMREQ_STOP_MINING:
        // 27 and 28, like 29 and 30 below, are the confirm and reject texts of this request; they
        // have no names in the list above.
        StopActivity(650, 27, 28);
        break;
    case COMMREQ_STOP_COLONIZING:
        StopActivity(800, 29, 30);
        break;
    default:
        // Kinds 1, 2, 5, 13, 14, 18, 19 and 20 get no answer.
        break;
    }
}

void Reply::StopActivity(int32_t threshold, int32_t confirm, int32_t reject)
{
    // A system that has an owner is refused at once and costs no regard.
    if (m_pSystem && m_pSystem->GetOwner()) {
        Text(reject, SystemName());
        return;
    }
    LowerRegard(25);
    Text(SenderAttitude() > threshold ? confirm : reject, SystemName());
}

void Reply::Attack()
{
    const StrategyPlayer* owner = m_pSystem ? m_pSystem->GetOwner() : nullptr;
    // An attack already planned on an enemy's system is confirmed free of charge and without a
    // second task.
    if (owner && m_Own.RelationTo(owner) == 0 && TaskTargets(m_pSystem)) {
        Text(TEXT_CONFIRM_ATTACK, SystemName());
        return;
    }
    if (!owner) {
        Text(TEXT_DO_NOT_UNDERSTAND, SystemName());
        return;
    }
    LowerRegard(25);
    const double a = SenderAttitude();
    const double b = AttitudeTo(owner);
    // The 3 given here must match the one in confirm, so that the task created is the one that was
    // tested.
    const bool canRespond = AICanRespondAt(m_Context, m_pSystem, 3);
    auto confirm = [this] {
        Text(TEXT_CONFIRM_ATTACK, SystemName());
        AICreateRespondAttackTask(m_Context, m_pSystem, 3);
    };
    // The better the sender is liked, the more the owner may be liked too: above 1200 the owner
    // must rate below 700, above 300 below 100, otherwise 0 or less. With a sender at 800, an
    // owner at 50 is attacked and one at 150 is not.
    if (a > 1200.0) {
        if (b >= 700.0)
            Text(TEXT_REJECT_ATTACK_CANT, SystemName());
        else if (canRespond)
            confirm();
        else
            Text(TEXT_REJECT_ATTACK_CANT, SystemName());
    } else if (a <= 300.0) {
        // For a little-liked sender, being unable to respond is also worded as dislike.
        if (b <= 0.0 && canRespond)
            confirm();
        else
            Text(TEXT_REJECT_ATTACK_DISLIKE, SystemName());
    } else if (b >= 100.0) {
        Text(TEXT_REJECT_ATTACK_DISLIKE, SystemName());
    } else if (canRespond) {
        confirm();
    } else {
        Text(TEXT_REJECT_ATTACK_CANT, SystemName());
    }
}

void Reply::Defend()
{
    const StrategyPlayer* owner = m_pSystem ? m_pSystem->GetOwner() : nullptr;
    // Read before the charge below, unlike in Attack, so this request does not weigh on its own
    // answer.
    const double a = SenderAttitude();
    const bool canRespond = AICanRespondAt(m_Context, m_pSystem, 3);
    LowerRegard(25);
    // The AI's own system, or one a task already targets, is confirmed without creating a task.
    if (TaskTargets(m_pSystem) || owner == &m_Own) {
        Text(TEXT_CONFIRM_DEFEND, SystemName());
        return;
    }
    bool weak = false;
    bool respond = false;
    if (owner && m_Own.RelationTo(owner) != 0) {
        weak = AttitudeTo(owner) <= 500.0;
        // With a sender at 800, an owner at 600 is helped and one at 400 is refused. A sender
        // above 1200 passes in both cases.
        respond = a > 1200.0 || (a > 500.0 && !weak);
        if (!respond) {
            Text(TEXT_REJECT_DEFEND_DISLIKE, SystemName());
            return;
        }
    } else if (owner) {
        Text(a > 400.0 ? TEXT_DO_NOT_UNDERSTAND : TEXT_REJECT_DEFEND_DISLIKE, SystemName());
        return;
    } else if (a <= 900.0) {
        Text(TEXT_REJECT_DEFEND_DISLIKE, SystemName());
        return;
    }
    // A weak owner gets this far only through a sender above 1200, who is told that the AI cannot
    // help instead of that it will not.
    if ((owner && weak) || !canRespond) {
        Text(TEXT_REJECT_DEFEND_CANT, SystemName());
        return;
    }
    Text(TEXT_CONFIRM_DEFEND, SystemName());
    AICreateRespondDefendTask(m_Context, m_pSystem, 3);
}

} // namespace

void AIReplyToMessage(AIPlayerContext& context, const CommMessage& message)
{
    // Reply's constructor turns both pointers into references, so this test has to come first;
    // without either there is no answer at all.
    if (!context.GetClient() || !context.GetOwnPlayer())
        return;
    Reply reply(context, message);
    reply.Run();
}
