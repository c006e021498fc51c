// The player's bookkeeping of its own fleet and of the other players: excluded
// weapons, designs in use, notes, aid, diplomatic history, reports,
// objectives, the AI's fleet marks and the local player's sync record.
#include "game/strategy/model/GalaxyLinks.h"
#include "game/strategy/model/LocalPlayerSync.h"
#include "game/strategy/model/PlayerHoldings.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/StrategySimLink.h"

#include <algorithm>

namespace {

// A part of a gift is empty when its amount or its turns are not above 0.
bool IsEmptyPart(int32_t amount, int32_t turns)
{
    // Both are needed: 500 for 0 turns is as empty as 0 for 5 turns.
    return amount <= 0 || turns <= 0;
}

} // namespace

// Adding an id twice leaves one entry, and the id comes back either way.
int32_t StrategyPlayer::ExcludeWeapon(int32_t weaponId)
{
    if (std::find(m_ExcludedWeapons.begin(), m_ExcludedWeapons.end(), weaponId) == m_ExcludedWeapons.end())
        m_ExcludedWeapons.push_back(weaponId);
    return weaponId;
}

// Gathers designs from two places, the ships of the player's fleets and then the build queues of
// its systems. Each design appears once, in the order it was first met, and the previous contents
// of out are dropped.
void StrategyPlayer::CollectDesignsInUse(std::vector<ShipDesign*>& out) const
{
    out.clear();
    auto add = [&](ShipDesign* design) {
        if (!design || std::find(out.begin(), out.end(), design) != out.end())
            return;
        // A ship can carry a design that is not in this player's list; such designs are left out.
        if (std::find(m_Designs.begin(), m_Designs.end(), design) != m_Designs.end())
            out.push_back(design);
    };
    // Without a simulation there are no fleets to walk, but the build queues are still searched.
    const int32_t fleets = m_pSim ? m_pSim->GetFleetCount() : 0;
    for (int32_t i = 0; i < fleets; ++i) {
        const IStarFleet* fleet = m_pSim->GetFleetAt(i);
        if (!fleet || fleet->GetNodeOwner() != this)
            continue;
        const int32_t ships = fleet->GetShipCount();
        for (int32_t k = 0; k < ships; ++k) {
            const StarShip* ship = fleet->GetShip(k);
            if (ship)
                add(ship->m_pDesign);
        }
    }
    for (const IOwnedSystem* system : m_OwnedSystems) {
        if (!system)
            continue;
        const int32_t builds = system->GetBuildCount();
        for (int32_t k = 0; k < builds; ++k)
            add(system->GetBuildDesignAt(k));
    }
}

void StrategyPlayer::RemoveNote(const NetworkObject* object)
{
    // Notes are keyed by object id; a null object stands for key 0.
    m_Notes.erase(object ? static_cast<int32_t>(object->GetID()) : 0);
}

// Keeps at most one record per recipient when aid is set through here: a new gift replaces the old
// one, and an empty gift withdraws it.
void StrategyPlayer::SetAid(const AidRecord& aid)
{
    AidRecord entry = aid;
    // The giver is this player, whatever the caller filled in.
    entry.m_GiverId = static_cast<int32_t>(GetID());
    // One live part is enough to keep the record: savings of 500 for 3 turns with no research
    // share is stored, while 500 for 0 turns with no research share is empty and erases the entry.
    const bool empty = IsEmptyPart(entry.m_Savings, entry.m_SavingsTurns) &&
                       IsEmptyPart(entry.m_ResearchShare, entry.m_ResearchTurns);
    auto it = std::find_if(m_Aid.begin(), m_Aid.end(), [&](const AidRecord& record) {
        return record.m_RecipientId == entry.m_RecipientId;
    });
    if (it == m_Aid.end()) {
        if (!empty)
            m_Aid.push_back(entry);
    } else if (empty) {
        m_Aid.erase(it);
    } else {
        *it = entry;
    }
}

// Finds the entry for the other player by id, or creates it, and then overwrites its history with
// the given values.
void StrategyPlayer::SetDiplomaticStats(const StrategyPlayer* other, const DiplomacyStats& values)
{
    if (!other)
        return;
    const int32_t otherId = static_cast<int32_t>(other->GetID());
    auto it = std::find_if(m_DiplomacyStats.begin(), m_DiplomacyStats.end(),
                           [&](const DiplomacyStats& stats) { return stats.m_OtherId == otherId; });
    if (it == m_DiplomacyStats.end()) {
        m_DiplomacyStats.push_back(DiplomacyStats());
        // push_back may move the storage, so the iterator is taken anew from the end.
        it = m_DiplomacyStats.end() - 1;
        it->m_OtherId = otherId;
    }
    // Copied field by field so that m_OtherId keeps naming the other player; values may carry a
    // different id, and assigning the whole record would break the lookup above.
    DiplomacyStats& stats = *it;
    stats.m_LastNap = values.m_LastNap;
    stats.m_LastNapBty = values.m_LastNapBty;
    stats.m_BrokenNap = values.m_BrokenNap;
    stats.m_BtyNap = values.m_BtyNap;
    stats.m_LastAlly = values.m_LastAlly;
    stats.m_LastAllyBty = values.m_LastAllyBty;
    stats.m_BrokenAlly = values.m_BrokenAlly;
    stats.m_BtyAlly = values.m_BtyAlly;
    stats.m_DeadHome = values.m_DeadHome;
}

// Replaces the whole report on a player, where StoreIntelligence merges into it. Both keep one
// report per observed player.
void StrategyPlayer::SetPlayerReport(const PlayerReport& report)
{
    const int32_t ownId = static_cast<int32_t>(GetID());
    // A report made by another observer, or one about this player itself, is ignored without
    // notice.
    if (report.m_ObserverId != ownId || report.m_PlayerId == ownId)
        return;
    for (PlayerReport& existing : m_Reports) {
        if (existing.m_PlayerId == report.m_PlayerId) {
            existing = report;
            return;
        }
    }
    m_Reports.push_back(report);
}

void StrategyPlayer::StoreIntelligence(const PlayerReport& report)
{
    const int32_t ownId = static_cast<int32_t>(GetID());
    if (report.m_ObserverId != ownId || report.m_PlayerId == ownId)
        return;
    for (PlayerReport& existing : m_Reports) {
        if (existing.m_PlayerId == report.m_PlayerId) {
            // What is already known is combined with the new report; the first report on a player
            // is stored as it comes.
            existing.Merge(report);
            return;
        }
    }
    m_Reports.push_back(report);
}

bool StrategyPlayer::AddObjective(const ObjectiveRecord& objective)
{
    // The objective already held under this id wins: the new one is dropped and the caller gets
    // false.
    if (FindObjective(objective.m_ObjectiveId))
        return false;
    m_Objectives.push_back(objective);
    return true;
}

bool StrategyPlayer::EraseObjective(int32_t objectiveId)
{
    auto it = std::find_if(m_Objectives.begin(), m_Objectives.end(), [&](const ObjectiveRecord& objective) {
        return objective.m_ObjectiveId == objectiveId;
    });
    // False tells the caller that no objective had this id, and the list is unchanged.
    if (it == m_Objectives.end())
        return false;
    m_Objectives.erase(it);
    return true;
}

void StrategyPlayer::SetAIEnf(const StrategyIdMap& map)
{
    // The caller may pass the player's own map, which then needs no copy.
    if (&map != &m_AIEnforce)
        m_AIEnforce = map;
}

// Fills the record that ApplyLocalPlayerSync reads back. The two must name the same fields: one
// added here alone would be sent but never reach the player.
void StrategyPlayer::MakeLocalPlayerSync(LocalPlayerSync& out) const
{
    out.m_ObservedDesigns = m_ObservedDesigns;
    out.m_ObservedWeapons = m_ObservedWeapons;
    out.m_ObservedTechs = m_ObservedTechs;
    out.m_bCnVItl = m_bCnVItl;
    out.m_HasImmunity = m_ImmunityMask;
    out.m_HasVaccine = m_VaccineMask;
    out.m_SystemIncomeMod = m_IncomeModifier;
    out.m_Savings = m_Savings;
    out.m_Aid = m_Aid;
    out.m_SensorMod = m_SensorModifier;
}

// Overwrites the fields rather than merging them, so aid or observations missing from the record
// disappear from this player.
void StrategyPlayer::ApplyLocalPlayerSync(const LocalPlayerSync& record)
{
    m_ObservedDesigns = record.m_ObservedDesigns;
    m_ObservedWeapons = record.m_ObservedWeapons;
    m_ObservedTechs = record.m_ObservedTechs;
    m_bCnVItl = record.m_bCnVItl;
    m_ImmunityMask = record.m_HasImmunity;
    m_VaccineMask = record.m_HasVaccine;
    m_IncomeModifier = record.m_SystemIncomeMod;
    m_Savings = record.m_Savings;
    m_Aid = record.m_Aid;
    m_SensorModifier = record.m_SensorMod;
}
