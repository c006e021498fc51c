/*
 * Keeps the books of a battle: what each player did to each other player, which designs and
 * weapons took part, and the state each ship ends in. Events are written twice, once in each
 * side's report on the other, with FindReports supplying the pair. AddShipUsage gathers designs
 * and weapons into a descriptor, and GetTechnologyStatistics copies the battle's m_ShipUsage out
 * with the duration. FindShip looks a strategic ship up by its id and has DescribeBattleShip take
 * the snapshot.
 */
#include "game/combat/session/BattleResults.h"

#include "engine/core/Log.h"
#include "game/combat/entities/Ship.h"
#include "game/combat/entities/ShipBase.h"
#include "game/combat/entities/ShipSectionInstance.h"
#include "game/combat/entities/ShipWeapons.h"
#include "game/combat/session/CombatForceSummary.h"
#include "game/combat/session/CombatPlayer.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/defs/GameEnums.h"
#include "game/defs/Weapon.h"
#include "game/strategy/model/CombatRecords.h"
#include "game/strategy/model/CombatResultRecord.h"
#include "game/strategy/model/StarShip.h"

#include <algorithm>

namespace battle_results_detail {

// The two players' reports about each other: the first's about the second,
// the second's about the first; either may be null.
struct ReportPair {
    TacticalReport* m_pFirstAboutSecond = nullptr;
    TacticalReport* m_pSecondAboutFirst = nullptr;
};

// The order of the arguments decides which report comes back as which. If either player does not
// exist both pointers stay null, and one report can be missing without the other, so callers test
// each on its own.
ReportPair FindReports(GameCombatSim& battle, int32_t first, int32_t second)
{
    ReportPair pair;
    CombatPlayer* a = battle.GetPlayer(first);
    CombatPlayer* b = battle.GetPlayer(second);
    if (!a || !b)
        return pair;
    pair.m_pFirstAboutSecond = FindReport(a->m_Result, *b);
    pair.m_pSecondAboutFirst = FindReport(b->m_Result, *a);
    return pair;
}

// Lists the turret classes whose banks DescribeBattleShip marks as launching craft; any class not
// named here counts as an ordinary weapon.
bool LaunchesCraft(int32_t turretClass)
{
    switch (turretClass) {
    case TURRET_MISSILERIDER:
    case TURRET_NODEMISSILERIDER:
    case TURRET_ASSAULTSHUTTLERIDER:
    case TURRET_PRISONERSHUTTLERIDER:
    case TURRET_BOARDINGPOD:
    case TURRET_WRAITH:
        return true;
    default:
        return false;
    }
}

} // namespace battle_results_detail

// Overwrites the report's counts and flags with those of the summary; nothing is added to earlier
// values.
void FillReportFromForces(const CombatForceSummary& forces, TacticalReport& report)
{
    for (int32_t c = 0; c < TacticalReport::kClassCount; ++c) {
        // Ships and platforms share one counter array: class c is at index c for ships and at
        // kFirstPlatformCounter + c for satellites.
        report.m_Ships[c] = forces.m_Counters[c];
        report.m_Satellites[c] = forces.m_Counters[CombatForceSummary::kFirstPlatformCounter + c];
    }
    report.m_Ballistic = forces.m_Counters[CombatForceSummary::kBallisticCounter];
    report.m_Laser = forces.m_Counters[CombatForceSummary::kLaserCounter];
    report.m_Missile = forces.m_Counters[CombatForceSummary::kMissileCounter];
    report.m_Mine = forces.m_Counters[CombatForceSummary::kMineCounter];
    report.m_Energy = forces.m_Counters[CombatForceSummary::kEnergyCounter];
    // The rider counter is what fills m_Bio.
    report.m_Bio = forces.m_Counters[CombatForceSummary::kRiderCounter];
    report.m_Boarding = forces.m_Counters[CombatForceSummary::kBoardingCounter];
    report.m_bShields = forces.m_TechFlags[CombatForceSummary::kShieldFlag];
    report.m_bDeflector = forces.m_TechFlags[CombatForceSummary::kDeflectorFlag];
    report.m_bCloak = forces.m_TechFlags[CombatForceSummary::kCloakFlag];
    report.m_bIntangibility = forces.m_TechFlags[CombatForceSummary::kIntangibleFlag];
    report.m_bReflective = forces.m_TechFlags[CombatForceSummary::kReflectiveFlag];
}

// The struck player is passed first, so the first report is the victim's. If player 2 hits player
// 5, the report of 5 on 2 gains a hit under m_ByThem, and the report of 2 on 5 gains one under
// m_ToThem.
void RecordBoltHit(GameCombatSim& battle, int32_t shooter, int32_t struck)
{
    const battle_results_detail::ReportPair pair =
        battle_results_detail::FindReports(battle, struck, shooter);
    if (pair.m_pFirstAboutSecond)
        ++pair.m_pFirstAboutSecond->m_ByThem.m_Hits;
    if (pair.m_pSecondAboutFirst)
        ++pair.m_pSecondAboutFirst->m_ToThem.m_Hits;
}

// The owner is passed first, as the struck player is in RecordBoltHit. Amounts add up over the
// battle, so each call should carry only the new damage.
void RecordPlanetDamage(GameCombatSim& battle, int32_t owner, int32_t attacker, float population,
                        float infrastructure, float terraform)
{
    const battle_results_detail::ReportPair pair =
        battle_results_detail::FindReports(battle, owner, attacker);
    if (TacticalReportEntry* byThem =
            pair.m_pFirstAboutSecond ? &pair.m_pFirstAboutSecond->m_ByThem : nullptr) {
        byThem->m_PopulationDamage += population;
        byThem->m_InfrastructureDamage += infrastructure;
        byThem->m_TerraformDamage += terraform;
    }
    if (TacticalReportEntry* toThem =
            pair.m_pSecondAboutFirst ? &pair.m_pSecondAboutFirst->m_ToThem : nullptr) {
        toThem->m_PopulationDamage += population;
        toThem->m_InfrastructureDamage += infrastructure;
        toThem->m_TerraformDamage += terraform;
    }
}

// Here the acting player is passed first, the reverse of the hit and damage records, so the first
// report is marked under m_ToThem and the second under m_ByThem. Marks are only ever set, so
// repeated calls change nothing.
void RecordBetrayal(GameCombatSim& battle, int32_t betrayer, int32_t betrayed)
{
    const battle_results_detail::ReportPair pair =
        battle_results_detail::FindReports(battle, betrayer, betrayed);
    if (pair.m_pFirstAboutSecond)
        pair.m_pFirstAboutSecond->m_ToThem.m_bBetrayal = true;
    if (pair.m_pSecondAboutFirst)
        pair.m_pSecondAboutFirst->m_ByThem.m_bBetrayal = true;
    // The players' force summaries carry the same marks.
    CombatPlayer* a = battle.GetPlayer(betrayer);
    CombatPlayer* b = battle.GetPlayer(betrayed);
    if (!a || !b)
        return;
    // The loop does not stop at a match, so every summary about that player gets the mark.
    for (CombatForceSummary& summary : a->m_ForceSummaries) {
        if (summary.m_PlayerIndex == betrayed)
            summary.m_ToThem.m_bBetrayal = true;
    }
    for (CombatForceSummary& summary : b->m_ForceSummaries) {
        if (summary.m_PlayerIndex == betrayer)
            summary.m_ByThem.m_bBetrayal = true;
    }
}

// Adds one ship to the totals, so it should be called once per ship: a second call would count the
// ship again. Three ships of one design give one design entry with both counts at 3. Weapons are
// only listed, not counted.
void AddShipUsage(CombatDescriptor& usage, const ShipBase& ship, int32_t ownerPlayerId)
{
    // A ship with design id 0 is left out of the design counts, but its weapons are still listed
    // below.
    if (ship.m_DesignId != 0) {
        auto status =
            std::find_if(usage.m_Players.begin(), usage.m_Players.end(),
                         [&](const CombatPlayerStatus& s) { return s.m_PlayerId == ownerPlayerId; });
        if (status == usage.m_Players.end()) {
            usage.m_Players.emplace_back();
            usage.m_Players.back().m_PlayerId = ownerPlayerId;
            // Growing the vector invalidates iterators, so the position is taken again after the
            // entry is added; the same holds for the design below.
            status = usage.m_Players.end() - 1;
        }
        auto design =
            std::find_if(status->m_Designs.begin(), status->m_Designs.end(),
                         [&](const CombatDesignStats& d) { return d.m_DesignId == ship.m_DesignId; });
        if (design == status->m_Designs.end()) {
            status->m_Designs.emplace_back();
            design = status->m_Designs.end() - 1;
            design->m_Name = ship.GetDesignName();
            design->m_DesignId = ship.m_DesignId;
            design->m_ShipClass = ship.GetShipClass();
        }
        ++design->m_Ships;
        ++design->m_Fielded;
    }
    const ShipWeapons* weapons = ship.GetWeapons();
    if (!weapons)
        return;
    for (const WeaponBank& bank : weapons->GetBanks()) {
        const Weapon* weapon = bank.GetWeapon();
        if (!weapon)
            continue;
        // Weapons are matched by name over the whole battle, so one carried by several banks,
        // ships or players appears once.
        const bool known =
            std::any_of(usage.m_Weapons.begin(), usage.m_Weapons.end(),
                        [&](const CombatWeaponStats& w) { return w.m_Weapon == weapon->m_Name; });
        if (!known) {
            usage.m_Weapons.emplace_back();
            usage.m_Weapons.back().m_Weapon = weapon->m_Name;
        }
    }
}

void DescribeBattleShip(const GameCombatSim& battle, const ShipBase& ship, BattleShipState& out)
{
    // Clears whatever the caller's object held, so fields that are not filled below keep their
    // defaults.
    out = BattleShipState();
    // At most three sections are stored; a ship with fewer leaves the remaining entries at their
    // default.
    for (int32_t i = 0; i < 3 && i < ship.GetSectionCount(); ++i)
        out.m_SectionHealth[i] = ship.GetSection(i)->GetHealth();
    if (const ShipWeapons* weapons = ship.GetWeapons()) {
        for (const WeaponBank& bank : weapons->GetBanks()) {
            // A bank without a weapon is still added with its gun counts, which keeps the indices
            // of m_Banks equal to those of the ship's banks. A bank with 2 of 6 guns left gives
            // current 2 and full 6.
            BattleWeaponBank entry;
            entry.m_Current = static_cast<float>(bank.m_LiveGuns);
            entry.m_Full = static_cast<float>(bank.m_GunCount);
            if (const Weapon* weapon = bank.GetWeapon()) {
                entry.m_WeaponClass = weapon->m_TurretClass;
                entry.m_bLaunchesCraft = battle_results_detail::LaunchesCraft(weapon->m_TurretClass);
            }
            out.m_Banks.push_back(entry);
        }
    }
    out.m_Prisoners = ship.m_PrisonerHold;
    const auto* ordinary = dynamic_cast<const Ship*>(&ship);
    out.m_bIsShip = ordinary != nullptr;
    // GetDepartInfo writes the retreat details straight into the output, and only its success
    // marks the ship as retreated. Entities that are not a Ship never get that mark.
    if (ordinary && ordinary->GetDepartInfo(&out.m_RetreatMode, &out.m_RetreatNodeId, &out.m_RetreatGroupKey))
        out.m_bRetreated = true;
    out.m_ShipFlags = ship.GetShipFlags();
    out.m_bRemovedMark = ship.m_bNodeEscaped;
    // Results use the lasting player id, not the player's index in this battle. If the index
    // matches no player the default id remains.
    if (const CombatPlayer* owner = battle.GetPlayer(ship.GetPlayerIndex()))
        out.m_OwnerPlayerId = owner->m_Options.m_PlayerId;
}

// ---- The battle's side of the result source ----

bool GameCombatSim::FindShip(const StarShip& ship, bool removed, BattleShipState& out) const
{
    // Every living ship is present, on the field or off it (reserves,
    // departed ships); no battle effect keeps ships apart as removed.
    if (removed)
        return false;
    const auto id = static_cast<int32_t>(ship.GetID());
    // Ships on the field are searched before waiting ones, and the first match is returned. Dead
    // ships and those queued to be killed are passed over, so a destroyed ship gives false and
    // leaves out untouched.
    for (const std::vector<ShipBase*>* list : {&m_FieldShips, &m_WaitingShips}) {
        for (const ShipBase* candidate : *list) {
            if (candidate->m_StrategyId != id || candidate->HasDied() || candidate->IsKillQueued())
                continue;
            DescribeBattleShip(*this, *candidate, out);
            return true;
        }
    }
    return false;
}

// The lists are copied, so the battle can go on counting afterwards. Other fields of out are left
// as the caller set them.
void GameCombatSim::GetTechnologyStatistics(CombatDescriptor& out) const
{
    out.m_Duration = GetTime();
    out.m_Players = m_ShipUsage.m_Players;
    out.m_Weapons = m_ShipUsage.m_Weapons;
}
