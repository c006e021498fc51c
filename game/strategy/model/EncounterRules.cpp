/*
 * Turns ship and platform counts and the loaded constants into encounter numbers: how many
 * meteors, pirates and children come, what a bounty pays and which ships a puppet master may take.
 * PirateCount and DesiredChildrenFor each add two shares from EncounterShare and raise the sum to
 * at least 1. GenerateMeteors also advances the caller's seed and refills the caller's list.
 */
#include "game/strategy/model/EncounterRules.h"

#include "engine/core/Log.h"
#include "game/defs/AsteroidEdictDB.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/model/EncounterKinds.h"
#include "game/strategy/model/EncounterRewardTunables.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

int32_t EncounterShare(int32_t amount, int32_t divisor, const char* constant)
{
    if (divisor <= 0) {
        LogWarningLevel(2, "EncounterShare: %s is %d; its share counts as 0.\n", constant, divisor);
        return 0;
    }
    return amount / divisor;
}

int32_t MeteorCount(int32_t ships, int32_t platforms)
{
    return std::max(g_BlasteroidsMin, g_BlasteroidsPerShip * (ships + platforms));
}

int32_t GenerateMeteors(std::vector<const AsteroidKind*>& out, int32_t count, uint32_t& seed,
                        const AsteroidEdictDB* table)
{
    out.clear();
    if (count <= 0 || !table || table->GetCount() <= 0)
        return 0;
    const int32_t kinds = table->GetCount();
    // The budget starts from the cost of the last kind taken as drawn. With 5 left and a kind of
    // cost 2 offered by FindFrom, that one is taken and 3 remains; when FindFrom finds nothing,
    // the drawn kind is taken and its cost becomes the new budget.
    int32_t budget = 0;
    for (int32_t i = 0; i < count; ++i) {
        // Unsigned arithmetic makes the overflow wrap. The step is written to the caller's seed,
        // so the same seed and table repeat the same meteors.
        seed = seed * 1664525u + 1013904223u;
        // The one state whose magnitude has no positive value picks the first kind.
        const auto value = static_cast<int32_t>(seed);
        const int32_t index = value == INT32_MIN ? 0 : std::abs(value) % kinds;
        const AsteroidKind* kind = table->GetAt(index);
        const AsteroidKind* cheaper = nullptr;
        if (table->FindFrom(index, budget, cheaper)) {
            kind = cheaper;
            budget -= cheaper->m_Cost;
        } else {
            budget = kind->m_Cost;
        }
        out.push_back(kind);
    }
    return count;
}

int32_t PirateCount(int32_t platforms, int32_t armed)
{
    // Each share is rounded down by itself: with divisors 3 and 4, 5 platforms and 7 armed ships
    // give 1 + 1 = 2.
    return std::max(1, EncounterShare(platforms, g_PirateNumSatsPerPirate, "PIRATE_NUM_SATS_PER_PIRATE") +
                           EncounterShare(armed, g_PirateNumShipsPerPirate, "PIRATE_NUM_SHIPS_PER_PIRATE"));
}

int32_t PirateBounty(int32_t ships, int32_t knockedOut)
{
    (void)ships; // the bounty is paid per ship knocked out, whatever the fleet's size
    return std::max(knockedOut * g_PirateSavingsBonusPerCruiser, 0);
}

int32_t DesiredChildrenFor(int32_t platforms, int32_t ships)
{
    return std::max(1,
                    EncounterShare(ships, g_VNeumannNumShipsPerChild, "VNEUMANN_NUM_SHIPS_PER_CHILD") +
                        EncounterShare(platforms, g_VNeumannNumSatsPerChild, "VNEUMANN_NUM_SATS_PER_CHILD"));
}

int32_t GasCloudTier(int32_t value)
{
    return value >= 90 ? 2 : value < 60 ? 0 : 1;
}

uint32_t SelfSpawningKindMask()
{
    static const uint32_t s_Mask = (1u << ENCOUNTER_GASCLOUD) | (1u << ENCOUNTER_METEOR) |
                                   (1u << ENCOUNTER_VONNEUMANN) | (1u << ENCOUNTER_PIRATE);
    return s_Mask;
}

bool PuppetMasterCanPossess(const StarShip* ship)
{
    // Only a missing ship is refused outright; a missing player, design or fleet just skips the
    // tests that need it.
    if (!ship)
        return false;
    const StrategyPlayer* player = ship->m_pOwner;
    if (player && player->IsNPC() && !player->IsRebelAI())
        return false;
    const ShipDesign* design = ship->m_pDesign;
    if (design && player && !design->AllSectionsHaveSpecies(player->m_Species))
        return false;
    const auto* fleet = dynamic_cast<const StarFleet*>(ship->m_pFleet);
    if (fleet && fleet->m_bPermanent)
        return false;
    if (design && design->m_bDefencePlatform)
        return false;
    return !ship->m_bDeployed;
}
