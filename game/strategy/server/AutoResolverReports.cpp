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

namespace {

constexpr int32_t kClassBallistic = 2;
constexpr int32_t kClassLaser = 3;
constexpr int32_t kClassMissile = 13;
constexpr int32_t kClassMine = 16;

int32_t PlayerIdOf(const ResolveParticipant& side)
{
    return side.m_pPlayer ? static_cast<int32_t>(side.m_pPlayer->GetID()) : 0;
}

} // namespace

TacticalReport* AutoResolver::ReportAbout(int32_t participant, int32_t other)
{
    const auto count = static_cast<int32_t>(m_Participants.size());
    if (participant < 0 || participant >= count || other < 0 || other >= count)
        return nullptr;
    PlayerCombatResult* result = m_Participants[static_cast<size_t>(participant)].m_pReport;
    return result ? result->FindReport(PlayerIdOf(m_Participants[static_cast<size_t>(other)])) : nullptr;
}

void AutoResolver::FillPlayerReports()
{
    for (const ResolveParticipant& r : m_Participants) {
        if (!r.m_pReport)
            continue;
        for (const ResolveParticipant& s : m_Participants) {
            TacticalReport& report = r.m_pReport->FindOrAddReport(PlayerIdOf(s));
            // 2.
            report.m_AllianceLevel = r.m_pPlayer && s.m_pPlayer ? r.m_pPlayer->RelationTo(s.m_pPlayer) : 0;
            if (report.m_AllianceLevel == 0 && (r.m_FriendMask & s.m_OwnBit))
                report.m_AllianceLevel = 1;
            for (const ResolveShip& ship : s.m_Ships) {
                // 3.
                const ShipDesign* design = ship.m_pShip ? ship.m_pShip->m_pDesign : nullptr;
                const auto c =
                    static_cast<size_t>(std::clamp(ship.m_Class, 0, TacticalReport::kClassCount - 1));
                if (design && (design->m_AbilityFlags & 1024))
                    ++report.m_Satellites[c];
                else
                    ++report.m_Ships[c];
                if (design) {
                    const CombatTechMask& techs = design->m_TechMask;
                    report.m_bShields =
                        report.m_bShields || CombatTechVars::HasShieldTech(techs.m_Low, techs.m_High);
                    report.m_bDeflector =
                        report.m_bDeflector || CombatTechVars::HasDeflectorTech(techs.m_Low);
                    report.m_bCloak = report.m_bCloak || (design->m_AbilityFlags & 128);
                    report.m_bIntangibility = report.m_bIntangibility || (design->m_AbilityFlags & 0x4000);
                }
                // 4. One per group, not per weapon.
                for (const ResolveWeapon& group : ship.m_Weapons) {
                    const Weapon* weapon = group.m_pDefinition;
                    if (!weapon)
                        continue;
                    if (weapon->IsDerivedFrom(kClassBallistic))
                        ++report.m_Ballistic;
                    if (weapon->IsDerivedFrom(kClassLaser))
                        ++report.m_Laser;
                    if (weapon->IsDerivedFrom(kClassMissile))
                        ++report.m_Missile;
                    if (weapon->IsDerivedFrom(kClassMine))
                        ++report.m_Mine;
                    if (weapon->m_TurretClass == TURRET_MISSILERIDER)
                        ++report.m_Bio;
                    if (WeaponClassIsBoardingCraft(weapon->m_TurretClass))
                        ++report.m_Boarding;
                }
            }
        }
    }
}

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

void AutoResolver::AddShipLost(TacticalReport& report, int32_t shipClass)
{
    ++report.m_ShipsLost[shipClass];
}
