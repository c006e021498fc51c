/*
 * Sorts a design, a strategy ship or a ship in battle into a command category, prices that
 * category, and works out how much command a ship offers. The three category functions test their
 * conditions in order and return at the first match, so the order of the tests decides a ship that
 * fits several. Cost depends on the category and, for two of them, on the ship class. The quota
 * side takes the largest section quota and adds the technology bonus only above the default of 12.
 * Nothing is stored between calls.
 */
#include "game/strategy/model/CommandCost.h"

#include "game/defs/GameEnums.h"
#include "game/defs/SectionDictionary.h"
#include "game/defs/ShipClass.h"
#include "game/strategy/model/CombatTechVars.h"
#include "game/strategy/model/GalaxyLinks.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"

#include <algorithm>

namespace {

bool HasNodeMissileSection(const ShipDesign* design)
{
    for (int32_t slot = 0; slot < ShipDesign::kSlotCount; ++slot) {
        const SectionDictionary::Section* section = design->GetSection(slot);
        if (section && (section->m_Behaviour & SECTIONBEHAVIOUR_NODEMISSILE))
            return true;
    }
    return false;
}

} // namespace

int32_t CommandCategory(const ShipDesign* design)
{
    if (!design)
        return COMMANDCATEGORY_WARSHIP;
    if (design->m_bDefencePlatform)
        return COMMANDCATEGORY_FREE;
    if (HasNodeMissileSection(design))
        return COMMANDCATEGORY_NODEMISSILE;
    // Without a mission section, or with a command section, the design counts at full warship
    // cost; the remaining designs fall to a category that costs 0.
    if (!design->GetSection(SECTION_MISSION) || design->GetSection(SECTION_COMMAND))
        return COMMANDCATEGORY_WARSHIP;
    return COMMANDCATEGORY_OTHER;
}

int32_t CommandCategory(const StarShip* ship)
{
    if (!ship)
        return COMMANDCATEGORY_WARSHIP;
    const ShipDesign* design = ship->m_pDesign;
    if (design && design->m_bDefencePlatform)
        return COMMANDCATEGORY_FREE;
    // Tested before the node missile sections, so a deployed ship that carries one costs 0 instead
    // of 1.
    if (ship->m_bDeployed)
        return COMMANDCATEGORY_DEPLOYED;
    if (design && HasNodeMissileSection(design))
        return COMMANDCATEGORY_NODEMISSILE;
    // Unlike the design overload, this one ignores mission and command sections: bit 0 of the
    // system's flag word alone separates cost 0 from warship cost.
    const IStarSystem* system = ship->GetSystem();
    if (system && (system->GetFlagWord() & 1u))
        return COMMANDCATEGORY_OTHER;
    return COMMANDCATEGORY_WARSHIP;
}

int32_t CommandCategory(const ICombatCommandShip* ship)
{
    if (!ship)
        return COMMANDCATEGORY_WARSHIP;
    if (ship->IsFirstSectionDefencePlatform())
        return COMMANDCATEGORY_FREE;
    const uint32_t state = ship->GetStateBits();
    if (state & 0x8)
        return COMMANDCATEGORY_DEPLOYED;
    if (ship->IsRider())
        return COMMANDCATEGORY_RIDER;
    if (state & 0x10)
        return COMMANDCATEGORY_NODEMISSILE;
    if (!ship->IsShip())
        return COMMANDCATEGORY_OTHER;
    // Modes 1 and 2 cost 0 in CommandCost, while mode 3 is priced like a warship.
    switch (ship->GetMode()) {
    case 1:
        return COMMANDCATEGORY_MODE1;
    case 2:
        return COMMANDCATEGORY_MODE2;
    case 3:
        return COMMANDCATEGORY_MODE3;
    default:
        return COMMANDCATEGORY_WARSHIP;
    }
}

int32_t CommandCost(int32_t shipClass, int32_t category)
{
    switch (category) {
    case COMMANDCATEGORY_NODEMISSILE:
        return 1;
    case COMMANDCATEGORY_WARSHIP:
    case COMMANDCATEGORY_MODE3:
        // Doubled because costs are in half-destroyer units: a class worth 3 destroyers costs 6.
        return 2 * ShipClass::Get(shipClass).m_DEEquivalent;
    default:
        return 0;
    }
}

int32_t CommandQuotaWithBonus(int32_t quota, const CombatTechMask& playerTechs)
{
    if (quota <= kDefaultCommandQuota)
        return quota;
    return quota + CombatTechVars::GetCommandMod(playerTechs.m_Low);
}

int32_t CombatShipCommandQuota(const ICombatCommandShip* ship, const CombatTechMask& playerTechs)
{
    if (!ship)
        return 0;
    int32_t quota = 0;
    const int32_t count = ship->GetSectionCount();
    for (int32_t i = 0; i < count; ++i) {
        int32_t sectionQuota = ship->GetSectionCommandQuota(i);
        // A destroyed section still counts 12, so losing a section of quota 30 drops the ship to
        // 12 if no other section exceeds that, and the bonus goes with it. A dreadnought keeps the
        // section's full quota.
        if (ship->GetSectionHealth(i) <= 0.0f && ship->GetShipClass() != SHIPCLASS_DREADNOUGHT)
            sectionQuota = kDefaultCommandQuota;
        quota = std::max(quota, sectionQuota);
    }
    return CommandQuotaWithBonus(quota, playerTechs);
}

int32_t ShipCommandRating(const StarShip* ship)
{
    if (!ship)
        return 0;
    const ShipDesign* design = ship->m_pDesign;
    int32_t rating = kDefaultCommandQuota;
    if (design && design->GetSection(SECTION_COMMAND)) {
        // Starts from 0 so that only surviving sections count; with every section lost the rating
        // is 0, below the default.
        rating = 0;
        for (int32_t slot = 0; slot < ShipDesign::kSlotCount; ++slot)
            if (const SectionDictionary::Section* section = design->GetSection(slot))
                if (!ship->IsSectionLost(slot))
                    rating = std::max(rating, section->m_CommandQuota);
    }
    // Tested once, before either addition: a quota of 20 with both technologies gives 24, while 12
    // stays 12. A ship without an owner gets no bonus.
    if (rating > kDefaultCommandQuota && ship->m_pOwner) {
        const uint32_t techs = ship->m_pOwner->m_CombatTechs.m_Low;
        if (techs & CTLOW_COMBAT_ALGORITHMS)
            rating += 2;
        if (techs & CTLOW_HOLO_TACTICAL)
            rating += 2;
    }
    return rating;
}

int32_t ShipCommandCost(const StarShip* ship)
{
    if (!ship)
        return 0;
    // A ship without a design is priced as a destroyer.
    const int32_t shipClass = ship->m_pDesign ? ship->m_pDesign->GetShipClass() : SHIPCLASS_DESTROYER;
    return CommandCost(shipClass, CommandCategory(ship));
}
