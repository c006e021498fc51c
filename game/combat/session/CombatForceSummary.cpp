/*
 * Counts the guns, defensive technologies and hulls in each player's reserve queue and gives every
 * player in the battle a list of these summaries. BuildForceSummaries first fills one summary per
 * player through AddShip, then copies it for each holder and sets the relation as that holder sees
 * it. The reserves must therefore be filled before it runs.
 */
#include "game/combat/session/CombatForceSummary.h"

#include "engine/core/Log.h"
#include "game/combat/entities/ShipBase.h"
#include "game/combat/entities/ShipSectionInstance.h"
#include "game/combat/entities/ShipWeapons.h"
#include "game/combat/session/CombatPlayer.h"
#include "game/combat/session/CombatReserve.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/combat/session/Reserves.h"
#include "game/defs/GameEnums.h"
#include "game/defs/SectionDictionary.h"
#include "game/defs/Weapon.h"
#include "game/strategy/model/CombatTechVars.h"

#include <algorithm>
#include <vector>

namespace {

// Reflective armour coatings of the low word.
constexpr uint32_t kReflectiveBits = 0x3;
// "mine" in the weapon class tree: nuclear and gravitic mines derive from it.
constexpr int32_t kMineClass = 16;

// The tests are independent, so one bank can raise several counters: three live guns whose weapon
// derives from two of these classes add 3 to both.
void AddWeapons(CombatForceSummary& summary, const Weapon& weapon, int32_t count)
{
    int32_t* counters = summary.m_Counters;
    if (weapon.IsDerivedFrom(WEAPONCLASS_BALLISTIC))
        counters[CombatForceSummary::kBallisticCounter] += count;
    if (weapon.IsDerivedFrom(WEAPONCLASS_LASER))
        counters[CombatForceSummary::kLaserCounter] += count;
    if (weapon.IsDerivedFrom(WEAPONCLASS_MISSILE))
        counters[CombatForceSummary::kMissileCounter] += count;
    if (weapon.IsDerivedFrom(kMineClass))
        counters[CombatForceSummary::kMineCounter] += count;
    if (weapon.IsDerivedFrom(WEAPONCLASS_ENERGY))
        counters[CombatForceSummary::kEnergyCounter] += count;
    if (weapon.m_TurretClass == TURRET_MISSILERIDER)
        counters[CombatForceSummary::kRiderCounter] += count;
    if (WeaponClassIsBoardingCraft(weapon.m_TurretClass))
        counters[CombatForceSummary::kBoardingCounter] += count;
}

} // namespace

// Adds to what the summary already holds, so a count starts from a fresh one. Flags are only ever
// set: one ship with a technology is enough for the whole force.
void CombatForceSummary::AddShip(const ShipBase& ship)
{
    if (const ShipWeapons* weapons = ship.GetWeapons()) {
        for (const WeaponBank& bank : weapons->GetBanks()) {
            if (const Weapon* weapon = bank.GetWeapon())
                AddWeapons(*this, *weapon, bank.m_LiveGuns);
        }
    }

    const uint32_t low = ship.m_AllCTFOptions.ctf;
    const uint32_t high = ship.m_AllCTFOptions.ctf2;
    // A ship sets either the deflector or the shield flag, not both; a summary can still carry
    // both from different ships.
    if (CombatTechVars::HasShieldTech(low, high))
        m_TechFlags[CombatTechVars::HasDeflectorTech(low) ? kDeflectorFlag : kShieldFlag] = true;
    if (CombatTechVars::HasCloakTech(low) || CombatTechVars::HasImprovedCloakTech(low))
        m_TechFlags[kCloakFlag] = true;
    if (CombatTechVars::HasIntangTech(low))
        m_TechFlags[kIntangibleFlag] = true;
    if ((low & kReflectiveBits) != 0)
        m_TechFlags[kReflectiveFlag] = true;

    // A ship without a class (its first section unknown) would land in a
    // platform counter: it counts in none.
    const int32_t shipClass = ship.GetShipClass();
    // The check comes after weapons and technologies, so a ship without a class still adds those
    // and is missing only from the hull counts.
    if (shipClass < ShipBase::kClassDestroyer || shipClass > ShipBase::kClassDreadnought)
        return;
    const ShipSectionInstance* first = ship.GetSection(0);
    const bool platform = first && first->GetDefinition() && first->GetDefinition()->IsDefencePlatform();
    // A platform of class c is counted at kFirstPlatformCounter + c and not among the ships at c.
    // Without a known first section the ship counts as no platform.
    ++m_Counters[platform ? kFirstPlatformCounter + shipClass : shipClass];
}

void BuildForceSummaries(GameCombatSim& battle, const Reserves& reserves)
{
    const int32_t count = std::min(battle.GetPlayerCount(), Reserves::kMaxPlayers);
    if (battle.GetPlayerCount() > count)
        LogWarning("BuildForceSummaries: only the first %d players have reserves\n", count);

    std::vector<CombatForceSummary> own(static_cast<size_t>(count));
    for (int32_t j = 0; j < count; ++j) {
        CombatForceSummary& summary = own[static_cast<size_t>(j)];
        summary.m_PlayerIndex = j;
        if (const CombatPlayer* player = battle.GetPlayer(j))
            summary.m_PlayerId = player->m_Options.m_PlayerId;
        for (const CombatReserve& entry : reserves.GetQueue(j)) {
            if (const ShipBase* ship = entry.GetShip())
                summary.AddShip(*ship);
        }
    }

    // Runs over all players, even those beyond the reserve limit: they receive the list but do not
    // appear in it. Observers are treated the same way.
    for (int32_t p = 0; p < battle.GetPlayerCount(); ++p) {
        CombatPlayer* holder = battle.GetPlayer(p);
        if (!holder)
            continue;
        // Clearing first lets a repeated call replace the list instead of doubling it.
        holder->m_ForceSummaries.clear();
        for (int32_t k = 0; k < count; ++k) {
            const CombatPlayer* observed = battle.GetPlayer(k);
            // Skipped players leave no gap, so list position is not player index. If player 1 of
            // 0..2 observes, the second entry is player 2; m_PlayerIndex tells which.
            if (!observed || observed->m_Options.m_Role == PlayerLaunchParams::kRoleObserver)
                continue;
            CombatForceSummary copy = own[static_cast<size_t>(k)];
            // The relation depends on the holder, so it is set on the copy. A holder's own force
            // is in its list as well.
            copy.m_Relation = battle.GetRelation(p, k);
            holder->m_ForceSummaries.push_back(copy);
        }
    }
}
