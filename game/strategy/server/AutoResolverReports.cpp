// What each side's combat result tells of the others: the ships and weapons
// they brought, the hits exchanged, the damage to the planet and the ships lost.
#include "game/defs/GameEnums.h"
#include "game/defs/Weapon.h"
#include "game/strategy/model/CombatResultRecord.h"
#include "game/strategy/model/CombatTechVars.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/server/AutoResolver.h"

#include <algorithm>
#include <vector>

namespace {

// Weapon classes for IsDerivedFrom. They are tested one by one, so a weapon derived from several
// of them counts under each.
constexpr int32_t kClassBallistic = 2;
constexpr int32_t kClassLaser = 3;
constexpr int32_t kClassMissile = 13;
constexpr int32_t kClassMine = 16;

// Sides without a player all get id 0, so they share one report and their counts add up in it.
int32_t PlayerIdOf(const ResolveParticipant& side)
{
    return side.m_pPlayer ? static_cast<int32_t>(side.m_pPlayer->GetID()) : 0;
}

} // namespace

// Looks up what one side's result says about another. It gives null for an index out of range,
// such as a negative owner, and for a side without a result, so callers test only the pointer. It
// adds no report itself; FillPlayerReports does that.
TacticalReport* AutoResolver::ReportAbout(int32_t participant, int32_t other)
{
    const auto count = static_cast<int32_t>(m_Participants.size());
    if (participant < 0 || participant >= count || other < 0 || other >= count)
        return nullptr;
    PlayerCombatResult* result = m_Participants[static_cast<size_t>(participant)].m_pReport;
    return result ? result->FindReport(PlayerIdOf(m_Participants[static_cast<size_t>(other)])) : nullptr;
}

// Every side with a result gets a report about every side. The counts are added to what a report
// already holds, so a second run on the same results would double them.
void AutoResolver::FillPlayerReports()
{
    // What a side brought reads the same in every report about it: worked
    // out once per side, then added to each report.
    struct SideSummary {
        int32_t m_Ships[TacticalReport::kClassCount] = {0, 0, 0};
        int32_t m_Satellites[TacticalReport::kClassCount] = {0, 0, 0};
        bool m_bShields = false;
        bool m_bDeflector = false;
        bool m_bCloak = false;
        bool m_bIntangibility = false;
        int32_t m_Ballistic = 0;
        int32_t m_Laser = 0;
        int32_t m_Missile = 0;
        int32_t m_Mine = 0;
        int32_t m_Bio = 0;
        int32_t m_Boarding = 0;
    };
    std::vector<SideSummary> summaries(m_Participants.size());
    for (size_t i = 0; i < m_Participants.size(); ++i) {
        SideSummary& summary = summaries[i];
        for (const ResolveShip& ship : m_Participants[i].m_Ships) {
            // 3.
            const ShipDesign* design = ship.m_pShip ? ship.m_pShip->m_pDesign : nullptr;
            // A class outside the array is moved to the nearer end, so -1 counts as class 0.
            const auto c = static_cast<size_t>(std::clamp(ship.m_Class, 0, TacticalReport::kClassCount - 1));
            // A ship without a design counts as a ship, not as a satellite, and leaves the
            // technology flags alone.
            if (design && (design->m_AbilityFlags & 1024))
                ++summary.m_Satellites[c];
            else
                ++summary.m_Ships[c];
            if (design) {
                const CombatTechMask& techs = design->m_TechMask;
                // One ship with the technology is enough to set the flag for its whole side.
                summary.m_bShields =
                    summary.m_bShields || CombatTechVars::HasShieldTech(techs.m_Low, techs.m_High);
                summary.m_bDeflector = summary.m_bDeflector || CombatTechVars::HasDeflectorTech(techs.m_Low);
                summary.m_bCloak = summary.m_bCloak || (design->m_AbilityFlags & 128);
                summary.m_bIntangibility = summary.m_bIntangibility || (design->m_AbilityFlags & 0x4000);
            }
            // 4. One per group, not per weapon.
            for (const ResolveWeapon& group : ship.m_Weapons) {
                const Weapon* weapon = group.m_pDefinition;
                if (!weapon)
                    continue;
                if (weapon->IsDerivedFrom(kClassBallistic))
                    ++summary.m_Ballistic;
                if (weapon->IsDerivedFrom(kClassLaser))
                    ++summary.m_Laser;
                if (weapon->IsDerivedFrom(kClassMissile))
                    ++summary.m_Missile;
                if (weapon->IsDerivedFrom(kClassMine))
                    ++summary.m_Mine;
                // This test and the next go by turret class instead of weapon class, so they can
                // count a group that was already counted above.
                if (weapon->m_TurretClass == TURRET_MISSILERIDER)
                    ++summary.m_Bio;
                if (WeaponClassIsBoardingCraft(weapon->m_TurretClass))
                    ++summary.m_Boarding;
            }
        }
    }
    for (const ResolveParticipant& r : m_Participants) {
        if (!r.m_pReport)
            continue;
        // The side itself is not skipped, so a result also holds a report about its own forces.
        for (size_t i = 0; i < m_Participants.size(); ++i) {
            const ResolveParticipant& s = m_Participants[i];
            TacticalReport& report = r.m_pReport->FindOrAddReport(PlayerIdOf(s));
            // 2.
            report.m_AllianceLevel = r.m_pPlayer && s.m_pPlayer ? r.m_pPlayer->RelationTo(s.m_pPlayer) : 0;
            // Sides can be friends in this battle without a relation between their players:
            // relation 0 with the friend bit set is reported as 1, and any other relation is kept.
            if (report.m_AllianceLevel == 0 && (r.m_FriendMask & s.m_OwnBit))
                report.m_AllianceLevel = 1;
            const SideSummary& summary = summaries[i];
            for (int32_t c = 0; c < TacticalReport::kClassCount; ++c) {
                report.m_Ships[c] += summary.m_Ships[c];
                report.m_Satellites[c] += summary.m_Satellites[c];
            }
            report.m_bShields = report.m_bShields || summary.m_bShields;
            report.m_bDeflector = report.m_bDeflector || summary.m_bDeflector;
            report.m_bCloak = report.m_bCloak || summary.m_bCloak;
            report.m_bIntangibility = report.m_bIntangibility || summary.m_bIntangibility;
            report.m_Ballistic += summary.m_Ballistic;
            report.m_Laser += summary.m_Laser;
            report.m_Missile += summary.m_Missile;
            report.m_Mine += summary.m_Mine;
            report.m_Bio += summary.m_Bio;
            report.m_Boarding += summary.m_Boarding;
        }
    }
}

// Writes one hit from both points of view: 30 damage goes under m_ByThem in the target's report
// about the attacker, and under m_ToThem in the attacker's report about the target. If one report
// is missing the other is still written. A hit with an amount of 0 also counts as a hit.
void AutoResolver::ReportHit(int32_t target, int32_t attacker, float amount)
{
    if (TacticalReport* report = ReportAbout(target, attacker)) {
        ++report->m_ByThem.m_FlaggedHits;
        report->m_ByThem.m_Damage += amount;
    }
    if (TacticalReport* report = ReportAbout(attacker, target)) {
        ++report->m_ToThem.m_FlaggedHits;
        report->m_ToThem.m_Damage += amount;
    }
}

// The shooter comes first here, the reverse of ReportHit. HitPlanet passes the amounts after the
// species factor and without a cap at what the planet has left.
void AutoResolver::ReportPlanetHit(int32_t shooter, int32_t owner, float population, float infrastructure,
                                   float environment)
{
    if (TacticalReport* report = ReportAbout(shooter, owner)) {
        report->m_ToThem.m_PopulationDamage += population;
        report->m_ToThem.m_InfrastructureDamage += infrastructure;
        report->m_ToThem.m_TerraformDamage += environment;
    }
    if (TacticalReport* report = ReportAbout(owner, shooter)) {
        report->m_ByThem.m_PopulationDamage += population;
        report->m_ByThem.m_InfrastructureDamage += infrastructure;
        report->m_ByThem.m_TerraformDamage += environment;
    }
}

// shipClass is used as an index without the clamp that FillPlayerReports applies, so the caller
// must pass one inside the array.
void AutoResolver::AddShipLost(TacticalReport& report, int32_t shipClass)
{
    ++report.m_ShipsLost[shipClass];
}
