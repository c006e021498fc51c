/*
 * Turns the keys, ids and names stored in a blueprint into pointers to the game's definitions.
 * DesignDefinitions gathers the dictionaries, Resolve looks up each slot's section, weapons and
 * options in them, and GetShipClass needs only the mission section. GetBankWeapon reads the
 * blueprint alone, so it works without definitions.
 */
#include "game/strategy/model/ShipBlueprint.h"

#include "game/defs/GameDefinitions.h"
#include "game/defs/GameEnums.h"
#include "game/defs/MasterTechTree.h"
#include "game/defs/SectionDictionary.h"
#include "game/defs/WeaponDictionary.h"
#include "game/strategy/model/DesignDefinitions.h"
#include "game/strategy/model/ShipBlueprintSummary.h"

#include <algorithm>

DesignDefinitions DesignDefinitions::From(const GameDefinitions* definitions)
{
    DesignDefinitions defs;
    if (definitions) {
        defs.m_pSections = definitions->GetSectionDictionary();
        defs.m_pWeapons = definitions->GetWeaponDictionary();
        defs.m_pTechTree = definitions->GetMasterTechTree();
        defs.m_pDefaultWeapons = definitions->GetDefaultWeaponTable();
    }
    return defs;
}

DesignDefinitions DesignDefinitions::Current()
{
    return From(GameDefinitions::GetCurrent());
}

int32_t ShipBlueprint::GetShipClass(const SectionDictionary* sections) const
{
    // The mission section alone decides the class; -1 means it is unset, unknown or there is no
    // dictionary to ask.
    const SectionKey& key = m_Sections[SECTION_MISSION].m_Key;
    if (!sections || !key.IsSet())
        return -1;
    const SectionDictionary::Section* section = sections->FindSectionByKey(key.m_Species, key.m_Number);
    return section ? section->m_ShipClass : -1;
}

int32_t ShipBlueprint::GetShipClass() const
{
    return GetShipClass(DesignDefinitions::Current().m_pSections);
}

void ShipBlueprint::Resolve(const ShipBlueprint& blueprint, ResolvedBlueprint& out,
                            const DesignDefinitions& defs)
{
    // The option count is only incremented below, so a reused result depends on this clearing. It
    // also leaves the result empty when there is no section dictionary.
    out.Clear();
    if (!defs.m_pSections)
        return;
    for (int32_t slot = 0; slot < kSlotCount; ++slot) {
        const SectionBlueprint& entry = blueprint.m_Sections[slot];
        const SectionDictionary::Section* section =
            defs.m_pSections->FindSectionByKey(entry.m_Key.m_Species, entry.m_Key.m_Number);
        if (!section)
            continue;
        ResolvedSection& resolved = out.m_Sections[slot];
        resolved.m_pSection = section;
        const size_t banks = std::min<size_t>(section->m_Banks.size(), ResolvedSection::kMaxWeapons);
        // The smallest of three limits wins: a section with 5 banks and a blueprint with 3 entries
        // give 3 weapons, provided kMaxWeapons is not lower.
        resolved.m_WeaponCount = static_cast<uint32_t>(std::min(banks, entry.m_GunBanks.size()));
        // An unknown weapon leaves null at its own index, so weapon k still belongs to bank k.
        for (uint32_t k = 0; k < resolved.m_WeaponCount; ++k)
            resolved.m_Weapons[k] =
                defs.m_pWeapons ? defs.m_pWeapons->FindWeaponById(entry.m_GunBanks[k].m_WeaponId) : nullptr;
        if (!defs.m_pTechTree)
            continue;
        // Unknown names leave no gap, unlike weapons: of three names with the second unknown, the
        // third lands at index 1 and the count is 2.
        for (const std::string& name : entry.m_Options) {
            if (resolved.m_OptionCount >= ResolvedSection::kMaxOptions)
                break;
            if (const Tech* tech = defs.m_pTechTree->FindTech(name))
                resolved.m_Options[resolved.m_OptionCount++] = tech;
        }
    }
}

int32_t ShipBlueprint::GetBankWeapon(const ShipBlueprint& blueprint, int32_t slot, int32_t bank)
{
    if (slot < 0 || slot >= kSlotCount)
        return 0;
    const SectionBlueprint& entry = blueprint.m_Sections[slot];
    // With 3 banks the valid indexes are 0 to 2; anything else gives 0, as an unused slot does.
    if (!entry.IsUsed() || bank < 0 || static_cast<size_t>(bank) >= entry.m_GunBanks.size())
        return 0;
    return entry.m_GunBanks[static_cast<size_t>(bank)].m_WeaponId;
}
