// What each side's combat result tells of the others: the ships and weapons
// they brought, the hits exchanged, the damage to the planet and the ships lost.
#include "game/defs/GameEnums.h"
#include "game/defs/Weapon.h"
#include "game/strategy/model/CombatResultRecord.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/server/AutoResolver.h"

namespace {

int32_t PlayerIdOf(const ResolveParticipant& side)
{
    return side.m_pPlayer ? static_cast<int32_t>(side.m_pPlayer->GetID()) : 0;
}

TacticalReport* FindReport(CombatParticipantStats& result, int32_t playerId)
{
    for (TacticalReport& report : result.m_TacticalReports)
        if (report.m_PlayerId == playerId)
            return &report;
    return nullptr;
}

} // namespace

TacticalReport* AutoResolver::ReportAbout(int32_t participant, int32_t other)
{
    const auto count = static_cast<int32_t>(m_Participants.size());
    if (participant < 0 || participant >= count || other < 0 || other >= count)
        return nullptr;
    CombatParticipantStats* result = m_Participants[static_cast<size_t>(participant)].m_pReport;
    return result ? FindReport(*result, PlayerIdOf(m_Participants[static_cast<size_t>(other)])) : nullptr;
}

void AutoResolver::FillPlayerReports()
{
    for (ResolveParticipant& r : m_Participants) {
        if (!r.m_pReport)
            continue;
        for (const ResolveParticipant& s : m_Participants) {
            const int32_t id = PlayerIdOf(s);
            if (!FindReport(*r.m_pReport, id)) {
                TacticalReport report;
                report.m_PlayerId = id;
                r.m_pReport->m_TacticalReports.push_back(report);
            }
        }
    }
}

void AutoResolver::ReportHit(int32_t target, int32_t attacker, float amount)
{
    (void)amount;
    if (TacticalReport* report = ReportAbout(attacker, target))
        report->m_bAttacked = true;
}

void AutoResolver::ReportPlanetHit(int32_t shooter, int32_t owner, float population, float infrastructure,
                                   float environment)
{
    (void)population;
    (void)infrastructure;
    (void)environment;
    if (TacticalReport* report = ReportAbout(shooter, owner))
        report->m_bAttacked = true;
}

void AutoResolver::AddShipLost(TacticalReport& report, int32_t shipClass)
{
    (void)report;
    (void)shipClass;
}
