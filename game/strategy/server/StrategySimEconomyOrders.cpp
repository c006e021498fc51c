// The player-level orders of a turn: notes, abandoning a system, special
// projects, gifts, system output rates, the research settings, performance
// modifiers, surrender and the end of a player's turn. The client runs them on
// its own simulation as the player gives each order; every machine runs them
// again over all records at the start of turn processing.
#include "engine/core/Log.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/CommMessage.h"
#include "game/strategy/model/PlayerOrders.h"
#include "game/strategy/model/PlayerRelationRecords.h"
#include "game/strategy/model/SpecialProjectInfo.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/TradeSectorList.h"
#include "game/strategy/server/StrategySim.h"

#include <algorithm>
#include <string>

namespace {

// A gift of savings or research: the part of the player's gift record to the
// recipient that the order sets.
bool ApplyGift(StrategySim& sim, uint32_t playerId, const GiftOrder& gift, bool research)
{
    // Names the gift in each of the log lines below, so that both kinds of gift can share the same
    // checks.
    const char* what = research ? "research" : "savings";
    StrategyPlayer* player = sim.FindPlayer(playerId);
    if (!player) {
        LogWarningLevel(2, "OnCommand: Cannot give %s, player %d(id) not found.\n", what,
                        static_cast<int32_t>(playerId));
        return false;
    }
    StrategyPlayer* recipient = sim.FindPlayer(static_cast<uint32_t>(gift.m_PlayerId));
    if (!recipient) {
        LogWarningLevel(2, "OnCommand: Cannot give %s, recip %d(id) not found.\n", what, gift.m_PlayerId);
        return false;
    }
    // This test comes before the amount is looked at, so even an order that ends a gift with
    // amount 0 must carry at least 1 turn.
    if (gift.m_Turns < 1) {
        LogWarningLevel(2, "OnCommand: Cannot give %s, invalid number of turns (%d)\n", what, gift.m_Turns);
        return false;
    }
    if (gift.m_Amount < 0) {
        LogWarningLevel(2, "OnCommand: Cannot give %s, invalid amount (%d)\n", what, gift.m_Amount);
        return false;
    }
    // Savings and research to one recipient share a record. It is read first and written back
    // whole, so that changing one half leaves the other as it was.
    AidRecord record;
    player->GetAidRecord(recipient, record);
    // An amount of 0 ends this part of the gift.
    const int32_t amount = gift.m_Amount;
    // Amount 0 with 5 turns is stored as 0 and 0, so no turns remain counted for a gift that gives
    // nothing.
    const int32_t turns = amount == 0 ? 0 : gift.m_Turns;
    if (research) {
        record.m_ResearchShare = amount;
        record.m_ResearchTurns = turns;
    } else {
        record.m_Savings = amount;
        record.m_SavingsTurns = turns;
    }
    player->SetAid(record);
    return true;
}

// A message as the duplicate report shows it: its display text, or its kind
// and sender where the string table has no text for it.
std::string DescribeMessage(const CommMessage& message, const IStrategySim& game)
{
    std::string text;
    if (message.Describe(text, game))
        return text;
    // The fallback reads, for example, "kind 3 from player 1, sent on turn 12", which still tells
    // two messages apart in the log.
    return "kind " + std::to_string(message.GetKind()) + " from player " +
           std::to_string(message.GetSender()) + ", sent on turn " + std::to_string(message.m_SentTurn);
}

} // namespace

bool StrategySim::ApplyNote(uint32_t playerId, const PlayerNote& note)
{
    // Counted before the checks, so a refused order raises the count as well.
    ++m_ModCount;
    StrategyPlayer* player = FindPlayer(playerId);
    if (!player) {
        LogWarningLevel(2, "OnCommand: Unable to set notes for player %d(id).  Player not found.\n",
                        static_cast<int32_t>(playerId));
        return false;
    }
    // The lookup asks for a plain NetworkObject, so a note can hang on an object of another kind
    // than a system, despite the name of the id field.
    if (!LookupObject<NetworkObject>(static_cast<uint32_t>(note.m_SystemId))) {
        LogWarningLevel(2, "OnCommand: Unable to set notes for %d(id).  Object not found.\n",
                        note.m_SystemId);
        return false;
    }
    // An empty text deletes the note instead of storing a blank one. Where there was no note, the
    // erase does nothing and the order still succeeds.
    if (note.m_Text.empty())
        player->m_Notes.erase(note.m_SystemId);
    else
        player->SetNote(note);
    return true;
}

bool StrategySim::ApplyAbandonSystem(uint32_t playerId, const AbandonOrder& entry)
{
    ++m_ModCount;
    StrategyPlayer* player = FindPlayer(playerId);
    if (!player) {
        LogWarningLevel(2, "OnCommand: Cannot abandon system.  Player %d(id) not found.\n",
                        static_cast<int32_t>(playerId));
        return false;
    }
    auto* system = LookupObject<StarSystem>(static_cast<uint32_t>(entry.m_SystemId));
    if (!system) {
        LogWarningLevel(2, "OnCommand: Cannot abandon system.  System %d(id) not found.\n", entry.m_SystemId);
        return false;
    }
    // Compares with the player found above, so a system without an owner is refused too.
    if (system->GetOwner() != player) {
        LogWarningLevel(2, "OnCommand: Cannot abandon system.  %s is not owned by %s.\n",
                        system->m_Name.c_str(), player->m_Name.c_str());
        return false;
    }
    // Only the flag changes here; the system keeps its owner. The same order with m_bAbandon false
    // takes the decision back.
    system->m_bAbandoned = entry.m_bAbandon;
    return true;
}

// Moves a project to its next running state, depending on the status it has now. False means that
// nothing changed, either because a lookup failed or because the status does not allow a start.
bool StrategySim::ApplyStartProject(uint32_t playerId, int32_t projectId)
{
    StrategyPlayer* player = FindPlayer(playerId);
    if (!player) {
        LogWarningLevel(2, "OnCommand: Cannot start project %d, player %d(id) not found.\n", projectId,
                        static_cast<int32_t>(playerId));
        return false;
    }
    SpecialProjectInfo* project = player->FindProject(projectId);
    if (!project) {
        LogWarningLevel(2, "OnCommand: Cannot start project %d, project not found for %s.\n", projectId,
                        player->m_Name.c_str());
        return false;
    }
    // The two ways of being cancelled by choice restart differently: a cancelled development goes
    // back to developing, while a cancelled investigation falls to the default and investigates
    // again.
    switch (project->m_Status) {
    case SpecialProjectInfo::STATUS_INVESTIGATING:
    case SpecialProjectInfo::STATUS_DEVELOPING:
    case SpecialProjectInfo::STATUS_CANCELLED_BY_FORCE:
        // Running, or gone for good: nothing to start.
        return false;
    case SpecialProjectInfo::STATUS_CANCELLED_DEVELOPING:
        // A cancelled development picks up where it stopped.
        project->m_Status = SpecialProjectInfo::STATUS_DEVELOPING;
        return true;
    // Negative statuses are turned away. A status that has no case of its own above and is not
    // negative starts an investigation, so a newly added status would do so too unless it gets its
    // own case.
    default:
        // New, cancelled while investigating, or a state of no meaning.
        if (project->m_Status < 0)
            return false;
        project->m_Status = SpecialProjectInfo::STATUS_INVESTIGATING;
        return true;
    }
}

bool StrategySim::ApplyCancelProject(uint32_t playerId, int32_t projectId)
{
    StrategyPlayer* player = FindPlayer(playerId);
    if (!player) {
        LogWarningLevel(2, "OnCommand: Cannot cancel project %d, player %d(id) not found.\n", projectId,
                        static_cast<int32_t>(playerId));
        return false;
    }
    // The player object does the cancelling, and its answer is passed on as the result of the
    // order.
    return player->CancelProject(projectId, false);
}

bool StrategySim::ApplyGiveSavings(uint32_t playerId, const GiftOrder& gift)
{
    return ApplyGift(*this, playerId, gift, false);
}

bool StrategySim::ApplyGiveResearch(uint32_t playerId, const GiftOrder& gift)
{
    return ApplyGift(*this, playerId, gift, true);
}

bool StrategySim::ApplySystemRates(uint32_t playerId, const SystemRatesOrder& entry)
{
    ++m_ModCount;
    // The system is looked up first and the player only compared by id through the owner, so an
    // unknown player id fails the ownership test below and needs no lookup of its own.
    auto* system = LookupObject<StarSystem>(static_cast<uint32_t>(entry.m_SystemId));
    if (!system) {
        LogWarningLevel(2, "OnCommand: Unable to set system rates for %d(id).  System not found.\n",
                        entry.m_SystemId);
        return false;
    }
    // Only the owner sets a colony's output: an order for another player's
    // system could only come from a forged record.
    StrategyPlayer* owner = system->GetOwner();
    if (!owner || owner->GetID() != playerId) {
        LogWarningLevel(2, "OnCommand: Player setting system rates for system he does not own.\n");
        return false;
    }
    // The rates are copied in whole and then corrected in place, so the ownership test has to come
    // before this line: from here on the system's own values are overwritten.
    system->m_OutputRates = entry.m_Rates;
    StarSystem::SetOutput(system->m_OutputRates, system, PlayerRates::SHARE_NONE);
    // Slave labour is a fraction from 0 to 1. An order with 1.3 is stored as 1.0 without a log
    // line, and the order still succeeds.
    system->m_OutputRates.m_SlaveLabor = std::clamp(system->m_OutputRates.m_SlaveLabor, 0.0f, 1.0f);
    // The colony's trade share decides its routes.
    if (TradeSectorList* sectors = GetTradeSectorList())
        sectors->UpdateAfterRatesChange(system);
    return true;
}

bool StrategySim::ApplyResearchRate(uint32_t playerId, float rate)
{
    ++m_ModCount;
    StrategyPlayer* player = FindPlayer(playerId);
    if (!player) {
        LogWarningLevel(2, "OnCommand: Cannot set research rate for player %d(id). Player not found.\n",
                        static_cast<int32_t>(playerId));
        return false;
    }
    // A rate out of range is corrected, not refused: 1.4 is stored as 1.0 and -0.2 as 0.0, with a
    // log line naming both values, and the order returns true.
    const float stored = std::clamp(rate, 0.0f, 1.0f);
    player->m_ResearchRate = stored;
    if (stored != rate)
        LogWarningLevel(2, "OnCommand: Research rate %f constrained to %f for %s.\n",
                        static_cast<double>(rate), static_cast<double>(stored), player->m_Name.c_str());
    return true;
}

bool StrategySim::ApplyResearchProject(uint32_t playerId, int32_t project)
{
    ++m_ModCount;
    StrategyPlayer* player = FindPlayer(playerId);
    if (!player) {
        LogWarningLevel(2, "OnCommand: Cannot set research project for player %d(id).  Player not found.\n",
                        static_cast<int32_t>(playerId));
        return false;
    }
    // The value -1 stands for "no project" and clears the target, which always succeeds once the
    // player is found. Other values go to SetResearchProject, whose answer decides the result.
    if (project == -1) {
        player->ClearResearchTarget();
        return true;
    }
    return player->SetResearchProject(project);
}

bool StrategySim::ApplyBoostResearch(uint32_t playerId, int32_t amount, float factor)
{
    ++m_ModCount;
    StrategyPlayer* player = FindPlayer(playerId);
    if (!player) {
        LogWarningLevel(2, "OnCommand: Cannot boost research for player %d(id).  Player not found.\n",
                        static_cast<int32_t>(playerId));
        return false;
    }
    // Amount and factor are passed on unchecked by this method; whether the boost takes effect is
    // the player object's answer.
    return player->BoostResarch(amount, factor);
}

// The array parameter is really a pointer, so the compiler does not check its length: the caller
// must supply three readable values, in the order SetPerformanceModifiers takes them.
bool StrategySim::ApplyPerformanceMods(uint32_t playerId, const float mods[3])
{
    StrategyPlayer* player = FindPlayer(playerId);
    if (!player) {
        LogWarningLevel(2, "OnCommand: Cannot set performance mods, player %d(id) not found.\n",
                        static_cast<int32_t>(playerId));
        return false;
    }
    player->SetPerformanceModifiers(mods[0], mods[1], mods[2]);
    return true;
}

// Covers three requests: toPlayer false withdraws a surrender, toPlayer with a target id
// surrenders to that player, and toPlayer with id 0 surrenders without naming one.
bool StrategySim::ApplySurrender(uint32_t playerId, bool toPlayer, int32_t targetId)
{
    ++m_ModCount;
    StrategyPlayer* player = FindPlayer(playerId);
    if (!player) {
        LogWarningLevel(2, "OnCommand: Cannot surrender for player %d(id).  Player not found.\n",
                        static_cast<int32_t>(playerId));
        return false;
    }
    if (!toPlayer) {
        player->ClearSurrender();
        return true;
    }
    // Stays null for target id 0, and SetSurrender then receives null on purpose. A nonzero id
    // that finds nobody must therefore be refused below, or it would pass for a surrender to no
    // one in particular.
    StrategyPlayer* target = nullptr;
    if (targetId != 0) {
        target = FindPlayer(static_cast<uint32_t>(targetId));
        if (!target) {
            LogWarningLevel(2, "OnCommand: Cannot surrender to player %d(id).  Player not found.\n",
                            targetId);
            return false;
        }
    }
    player->SetSurrender(target);
    return true;
}

bool StrategySim::EndTurn(uint32_t playerId)
{
    StrategyPlayer* player = FindPlayer(playerId);
    if (!player) {
        LogWarningLevel(2, "OnCommand: Unable to end turn for player %d(id).  Player not found.\n",
                        static_cast<int32_t>(playerId));
        return false;
    }
    // Ending the turn only sets this status; no turn processing is started from here.
    player->m_Status = 4;
    return true;
}

// Files a copy of the message with one player, provided that player sent it or is among its
// recipients. A false result covers missing arguments, a player who is not concerned, a duplicate
// id and a failed copy; only the duplicate is logged here.
bool StrategySim::AddCommMessage(StrategyPlayer* player, const CommMessage* message)
{
    if (!player || !message)
        return false;
    const int32_t index = player->GetPlayerIndex();
    const bool sender = message->GetSender() == index;
    // Bit n of the mask stands for player index n: for index 3 the bit is 8, so a mask of 10 (bits
    // 1 and 3) includes that player. The range test comes first because shifting by a negative
    // index is undefined.
    const bool recipient = index >= 0 && index < 16 && (message->GetRecipientMask() & (1u << index)) != 0;
    if (!sender && !recipient)
        return false;
    CommMessageList& list = player->m_CommMessages;
    // IndexOfId reports a missing id with an index at or past the end, so a result below the count
    // means that the id is already filed. The older message wins.
    const int32_t found = list.IndexOfId(message->GetId());
    if (found < list.GetCount()) {
        LogWarningLevel(2, "Duplicate Comm ID %u:\n", static_cast<uint32_t>(message->GetId()));
        LogWarningLevel(2, "   Old msg: %s\n", DescribeMessage(*list.GetAt(found), *this).c_str());
        LogWarningLevel(2, "   New msg: %s\n", DescribeMessage(*message, *this).c_str());
        LogWarningLevel(2, "   Ignoring new message.\n");
        return false;
    }
    if (!list.AddCopy(*message))
        return false;
    // The hook gets the copy held by the player's list, not the caller's message, whose lifetime
    // ends with the caller. This relies on AddCopy placing the new entry last.
    OnCommMessageAdded(player, *list.GetAt(list.GetCount() - 1));
    return true;
}
