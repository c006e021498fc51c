// Small upkeep of a player the turn runs: the current research, the expiry of
// communication messages and the lists of systems gained and lost.
#include "game/strategy/model/PlayerStats.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/StrategySimLink.h"

#include <vector>

// Recomputes the target from the tech tree. It is cleared first, so a player with no tree or with
// nothing being researched ends with null instead of a stale tech. The target's index goes into
// the sync checksum, so the choice has to come out alike on all machines.
void StrategyPlayer::UpdateCurrentResearch()
{
    m_pResearchTarget = nullptr;
    if (!m_pTechTree)
        return;
    std::vector<Tech*> researching;
    m_pTechTree->ListResearching(researching);
    // With several techs listed the first one wins, so the order ListResearching gives decides the
    // result.
    if (!researching.empty())
        m_pResearchTarget = researching.front();
}

void StrategyPlayer::RemoveExpiredCommMessages()
{
    // Without a simulation there is no current turn to test against, and the messages stay as they
    // are.
    IStrategySim* sim = GetOwnerClient();
    if (!sim)
        return;
    const int32_t turn = sim->GetCurrentTurn();
    // Collected first: a removal changes the list being walked.
    std::vector<int32_t> expired;
    for (int32_t i = 0; i < m_CommMessages.GetCount(); ++i) {
        const CommMessage* message = m_CommMessages.GetAt(i);
        if (message && message->IsExpired(turn))
            expired.push_back(message->GetId());
    }
    // Removal goes by message id because positions shift: if messages 1 and 2 of a list expire,
    // taking out the first moves the second to position 1.
    for (int32_t commId : expired)
        sim->RemoveCommMessage(this, commId);
}

namespace {

// Player ids in the records use 0 for nobody.
int32_t PlayerIdOf(const StrategyPlayer* player)
{
    return player ? static_cast<int32_t>(player->GetID()) : 0;
}

} // namespace

// Builds one record and files a copy with each side: under lost systems for the previous owner,
// under acquired systems for a new owner. A side that is null or has no turn statistics is passed
// over.
void RecordSystemOwnerLoss(uint32_t systemId, int32_t reason, StrategyPlayer* previousOwner,
                           const std::vector<StrategyPlayer*>& players)
{
    SystemChangeRecord record;
    record.m_Type = SystemChangeRecord::KindForReason(reason);
    record.m_System = static_cast<int32_t>(systemId);
    record.m_OldPlayer = PlayerIdOf(previousOwner);
    StrategyPlayer* newOwner = nullptr;
    // A new owner is named only when exactly one player took the system. With two players in the
    // list m_NewPlayer stays 0 and nobody gets an acquired record.
    if (reason == SystemChangeRecord::kReasonTaken && players.size() == 1)
        newOwner = players.front();
    record.m_NewPlayer = PlayerIdOf(newOwner);
    // Here the takers are listed as values instead, up to kMaxValues ids with null players
    // skipped; m_NewPlayer remains 0.
    if (reason == SystemChangeRecord::kReasonTakenByList) {
        for (const StrategyPlayer* player : players) {
            if (player && static_cast<int32_t>(record.m_Values.size()) < SystemChangeRecord::kMaxValues)
                record.m_Values.push_back(PlayerIdOf(player));
        }
    }
    if (PlayerStats* stats = previousOwner ? previousOwner->GetTurnStatistics() : nullptr)
        stats->m_SystemsLost.push_back(record);
    if (PlayerStats* stats = newOwner ? newOwner->GetTurnStatistics() : nullptr)
        stats->m_SystemsAcquired.push_back(record);
}

void RecordSystemColonized(uint32_t systemId, StrategyPlayer* colonizer)
{
    PlayerStats* stats = colonizer ? colonizer->GetTurnStatistics() : nullptr;
    if (!stats)
        return;
    SystemChangeRecord record;
    record.m_Type = SystemChangeRecord::kKindColonized;
    record.m_System = static_cast<int32_t>(systemId);
    record.m_NewPlayer = PlayerIdOf(colonizer);
    stats->m_SystemsAcquired.push_back(record);
}
