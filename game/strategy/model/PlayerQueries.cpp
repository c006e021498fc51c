// Lookups over the player's records: ship counters, aid,
// reports, diplomacy statistics, objectives and special projects.
#include "engine/core/Log.h"
#include "game/strategy/model/NamePool.h"
#include "game/strategy/model/PlayerEvents.h"
#include "game/strategy/model/ShipRecords.h"
#include "game/strategy/model/SpecialProjects.h"
#include "game/strategy/model/StrategyPlayer.h"

#include <algorithm>

// Searches the player's lists from the front and takes the first match, with a null other player
// looked up as id 0. Lookups that copy a record fill in defaults when there is no match, while
// those that return a pointer give null and keep ownership here. Counts outside the known classes
// and counters, or below 1, read as 0. CancelStartedProjects is the exception that changes the
// player, destroying projects on the spot.
int32_t ShipRecords::GetClassCount(int32_t counter, int32_t shipClass) const
{
    if (shipClass < 0 || shipClass >= kClassCount)
        return 0;
    const ClassCounts& counts = m_Classes[shipClass];
    int32_t value = 0;
    switch (counter) {
    case COUNTER_BUILT:
        value = counts.m_Built;
        break;
    case COUNTER_LOST:
        value = counts.m_Lost;
        break;
    case COUNTER_KILLED:
        value = counts.m_Killed;
        break;
    case COUNTER_IN_SERVICE:
        value = counts.m_InService;
        break;
    default:
        return 0;
    }
    return value < 1 ? 0 : value;
}

// The id is written first and serves as the search key, so a miss leaves a default record that
// still names the recipient.
void StrategyPlayer::GetAidRecord(const StrategyPlayer* other, AidRecord& out) const
{
    out = AidRecord();
    out.m_RecipientId = other ? static_cast<int32_t>(other->GetID()) : 0;
    for (const AidRecord& record : m_Aid) {
        if (record.m_RecipientId == out.m_RecipientId) {
            out = record;
            return;
        }
    }
}

// Treats the shares as parts of 100: shares of 30 and 25 leave 45, while 70 and 50 leave 0 rather
// than -20.
int32_t StrategyPlayer::GetResearchShareLeft() const
{
    int64_t given = 0;
    for (const AidRecord& record : m_Aid)
        given += record.m_ResearchShare;
    return static_cast<int32_t>(std::clamp<int64_t>(100 - given, 0, 100));
}

// With no savings the aid is not looked at and the result is 0. Otherwise it can go negative: 100
// saved with 150 in aid gives -50.
int32_t StrategyPlayer::GetSavingsLeft() const
{
    if (m_Savings < 1)
        return 0;
    int64_t left = m_Savings;
    for (const AidRecord& record : m_Aid)
        left -= record.m_Savings;
    return static_cast<int32_t>(std::clamp<int64_t>(left, -kMaxSavings, kMaxSavings));
}

// The return value tells whether a report exists; out may be null when that is all the caller
// wants to know.
bool StrategyPlayer::GetPlayerReport(PlayerReport* out, const StrategyPlayer* other) const
{
    const int32_t otherId = other ? static_cast<int32_t>(other->GetID()) : 0;
    for (const PlayerReport& report : m_Reports) {
        if (report.m_PlayerId == otherId) {
            if (out)
                *out = report;
            return true;
        }
    }
    if (out) {
        *out = PlayerReport();
        out->m_ExactFigure = 10.0f;
        out->m_Estimate = 10.0f;
    }
    return false;
}

void StrategyPlayer::GetDipStats(DiplomacyStats& out, const StrategyPlayer* other) const
{
    out = DiplomacyStats();
    out.m_OtherId = other ? static_cast<int32_t>(other->GetID()) : 0;
    for (const DiplomacyStats& stats : m_DiplomacyStats) {
        if (stats.m_OtherId == out.m_OtherId) {
            out = stats;
            return;
        }
    }
}

// Points into m_Objectives, so the result should not be kept across changes to that list.
ObjectiveRecord* StrategyPlayer::FindObjective(int32_t objectiveId)
{
    for (ObjectiveRecord& objective : m_Objectives) {
        if (objective.m_ObjectiveId == objectiveId)
            return &objective;
    }
    return nullptr;
}

// Takes a position in the list, not a project id; positions shift when projects are removed.
SpecialProject* StrategyPlayer::GetProject(int32_t index) const
{
    if (index < 0 || index >= static_cast<int32_t>(m_SpecialProjects.size()))
        return nullptr;
    return m_SpecialProjects[static_cast<size_t>(index)].get();
}

SpecialProject* StrategyPlayer::FindProjectByTarget(uint32_t targetId) const
{
    for (const std::unique_ptr<SpecialProject>& project : m_SpecialProjects) {
        // The kind is checked first because static_cast does no check of its own, and m_SystemId
        // exists only on system projects.
        const SystemProject* system = project && project->GetKind() == SpecialProject::KIND_SYSTEM
                                          ? static_cast<const SystemProject*>(project.get())
                                          : nullptr;
        if (system && static_cast<uint32_t>(system->m_SystemId) == targetId)
            return project.get();
    }
    return nullptr;
}

// Unlike CancelProject, this leaves no cancelled record behind and sends no event.
void StrategyPlayer::CancelStartedProjects()
{
    for (std::unique_ptr<SpecialProject>& project : m_SpecialProjects) {
        if (project && project->m_Info.IsActiveState()) {
            LogPrint(4, "SpecialProject: %s cancelled for player %s.\n", project->m_Info.m_Name.c_str(),
                     m_Name.c_str());
            // Empties the slot instead of erasing it, which would invalidate the running loop; the
            // erase after the loop drops the empty slots together.
            project.reset();
        }
    }
    m_SpecialProjects.erase(std::remove(m_SpecialProjects.begin(), m_SpecialProjects.end(), nullptr),
                            m_SpecialProjects.end());
}
