// Gifts of savings and research between players. Every player's active aid
// settings turn into queued gifts once a turn; the queued gifts are then
// credited to their receivers, who hear of them through an event, a speech
// cue and their turn record. Players go in server order, gifts in queuing
// order; nothing is drawn at random.
#include "engine/core/LocalizedString.h"
#include "engine/core/Log.h"
#include "game/strategy/model/EventText.h"
#include "game/strategy/model/PlayerBudget.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/server/StrategyServer.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

// The summary text is filled with the giver's name, the money text with the amount and then the
// name, and the research text with the name alone, so it shows no number of points.
DECLARE_LOCALIZED_STRING(s_AidSummary, "EVENTSUM_AID");
DECLARE_LOCALIZED_STRING(s_AidMoney, "EVENTMSG_AID_MONEY");
DECLARE_LOCALIZED_STRING(s_AidResearch, "EVENTMSG_AID_RESEARCH");

constexpr int32_t kSpeechMoneyReceived = 38;
constexpr int32_t kSpeechResearchReceived = 39;
// The turn record's cue set for the turn's news.
constexpr int32_t kNewsCueSet = 1;

// Research moves between accounts within 32 bits.
int32_t AddClamped(int32_t value, int64_t amount)
{
    // The sum is formed in 64 bits before it is clamped, so 2147483647 plus 10 stays at 2147483647
    // instead of wrapping to a negative value.
    return static_cast<int32_t>(std::clamp<int64_t>(value + amount, INT32_MIN, INT32_MAX));
}

// One active setting of a giver for a receiver, as this turn uses it.
struct AidShare {
    // Both are positions in m_Players, not player ids; the ids are looked up only when the gift is
    // queued.
    size_t m_Giver = 0;
    size_t m_Receiver = 0;
    int64_t m_Savings = 0;
    double m_Share = 0.0;
};

} // namespace

// Works in passes: note what each player has, collect the active settings with totals per giver,
// scale down what exceeds the means, then debit the givers and queue the gifts. Savings and
// research are read before any debit, so the order of players does not change what a giver can
// afford. Receivers get nothing here; DeliverGifts credits them.
void StrategyServer::QueueRecurringAid()
{
    const size_t count = m_Players.size();
    std::vector<int64_t> available(count, 0);
    std::vector<int64_t> research(count, 0);
    for (size_t e = 0; e < count; ++e) {
        StrategyPlayer* player = m_Players[e].get();
        // A giver in debt counts as having nothing, which scales its savings gifts to zero further
        // down.
        available[e] = std::max<int64_t>(player->GetSavings(), 0);
        // Only a giver's research is handed on.
        if (player->m_Aid.empty())
            continue;
        PlayerBudget budget;
        player->ComputeBudget(budget, false);
        research[e] = budget.m_ResearchPoints;
    }

    std::vector<int64_t> savingsTotal(count, 0);
    std::vector<double> shareTotal(count, 0.0);
    std::vector<AidShare> shares;
    for (size_t e = 0; e < count; ++e) {
        StrategyPlayer* giver = m_Players[e].get();
        for (size_t g = 0; g < count; ++g) {
            StrategyPlayer* receiver = m_Players[g].get();
            if (g == e)
                continue;
            AidRecord setting;
            giver->GetAidRecord(receiver, setting);
            // A record that does not name this receiver means there is no setting for the pair.
            if (setting.m_RecipientId != static_cast<int32_t>(receiver->GetID()))
                continue;
            setting.Normalize();
            if (!setting.IsActive()) {
                giver->SetAid(setting);
                continue;
            }
            AidShare share{e, g, 0, 0.0};
            if (setting.m_Savings > 0 && setting.m_SavingsTurns > 0) {
                share.m_Savings = setting.m_Savings;
                savingsTotal[e] += share.m_Savings;
                // The turn is counted before the amounts are scaled, so it is used up even when
                // the giver turns out to have nothing to hand on.
                if (setting.m_SavingsTurns != AidRecord::kEndless)
                    --setting.m_SavingsTurns;
            }
            if (setting.m_ResearchShare > 0 && setting.m_ResearchTurns > 0) {
                // The setting holds a percentage: 25 becomes a share of 0.25.
                share.m_Share = setting.m_ResearchShare * 0.01;
                shareTotal[e] += share.m_Share;
                if (setting.m_ResearchTurns != AidRecord::kEndless)
                    --setting.m_ResearchTurns;
            }
            // SetAid drops a setting whose turns are used up.
            setting.Normalize();
            giver->SetAid(setting);
            shares.push_back(share);
        }
    }

    // A giver cannot hand on more than all of its research or its savings.
    for (AidShare& share : shares) {
        // Shares of 0.6 and 0.9 total 1.5 and become 0.4 and 0.6.
        if (shareTotal[share.m_Giver] > 1.0)
            share.m_Share /= shareTotal[share.m_Giver];
        // Multiplying before the integer division keeps the proportion: with 100 available, wishes
        // of 90 and 60 become 60 and 40. Division rounds down, so the parts never add up to more
        // than is available.
        if (savingsTotal[share.m_Giver] > available[share.m_Giver])
            share.m_Savings = available[share.m_Giver] * share.m_Savings / savingsTotal[share.m_Giver];
    }

    for (const AidShare& share : shares) {
        StrategyPlayer* giver = m_Players[share.m_Giver].get();
        // The clamped amount is both debited and queued, so giver and receiver see the same
        // figure.
        const auto savings = static_cast<int32_t>(std::clamp<int64_t>(share.m_Savings, 0, INT32_MAX));
        if (savings > 0)
            giver->AddSavings(-static_cast<int64_t>(savings));
        // Fractions of a point stay with the giver: 45 points at 0.25 give 11. Negative research
        // gives nothing.
        const auto points = static_cast<int32_t>(std::clamp(
            std::trunc(static_cast<double>(research[share.m_Giver]) * share.m_Share), 0.0, 2147483647.0));
        if (points > 0)
            giver->m_TurnResearchAdjustment =
                AddClamped(giver->m_TurnResearchAdjustment, -static_cast<int64_t>(points));
        if (savings > 0 || points > 0)
            m_PendingGifts.push_back({static_cast<int32_t>(giver->GetID()),
                                      static_cast<int32_t>(m_Players[share.m_Receiver]->GetID()), savings,
                                      points});
    }
}

// Credits the receivers only, since the givers paid when the gifts were queued.
void StrategyServer::DeliverGifts()
{
    for (const PendingGift& gift : m_PendingGifts) {
        StrategyPlayer* receiver = FindPlayerById(gift.m_ReceiverId);
        if (!receiver) {
            LogWarningLevel(2, "DeliverGifts: Receiving player %d(id) not found.\n", gift.m_ReceiverId);
            continue;
        }
        StrategyPlayer* giver = FindPlayerById(gift.m_GiverId);
        // A gift whose giver is not found is still credited, under an empty name.
        const std::string giverName = giver ? giver->m_Name : std::string();
        receiver->AddSavings(gift.m_Savings);
        receiver->m_TurnResearchAdjustment = AddClamped(receiver->m_TurnResearchAdjustment, gift.m_Research);

        const std::string summary = FormatEventText(s_AidSummary, giverName.c_str());
        std::string message;
        if (gift.m_Savings > 0)
            message +=
                FormatEventText(s_AidMoney, std::to_string(gift.m_Savings).c_str(), giverName.c_str()) + "\n";
        if (gift.m_Research > 0) {
            // Together with the line end already added, this leaves a blank line between the two
            // parts.
            if (gift.m_Savings > 0)
                message += "\n";
            message += FormatEventText(s_AidResearch, giverName.c_str()) + "\n";
        }
        // A gift of both kinds is posted once, under the research label.
        const char* label = gift.m_Research > 0 ? "EVENT_GIVE_RESEARCH" : "EVENT_GIVE_SAVINGS";
        PostEventToPlayer(receiver, label, summary, message, nullptr);

        TurnReportEventRecord* record = GetTurnRecord(receiver->GetPlayerIndex());
        if (!record)
            continue;
        const auto giverId = static_cast<uint32_t>(gift.m_GiverId);
        if (gift.m_Savings > 0) {
            record->m_SpeechCues[kNewsCueSet].insert(kSpeechMoneyReceived);
            // The middle value tells the kinds apart: 0 for savings, 1 for research.
            record->m_Gifts.push_back({giverId, 0, gift.m_Savings});
        }
        if (gift.m_Research > 0) {
            record->m_SpeechCues[kNewsCueSet].insert(kSpeechResearchReceived);
            record->m_Gifts.push_back({giverId, 1, gift.m_Research});
        }
    }
    // Emptied so that the next call does not credit the same gifts again.
    m_PendingGifts.clear();
}

void RegisterServerGiftsLabels()
{
    RegisterLabelsDeclaredIn(__FILE__);
}
