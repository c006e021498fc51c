/*
 * Lists the weapons, chosen option techs and required techs of a ship design. Each query clears
 * the output, walks the design's section slots and gathers ids in a std::set, then looks the ids
 * up in the given definitions. The set removes duplicates and fixes the order, so the result runs
 * by ascending id, not by slot. The overloads without definitions use the currently loaded ones.
 */
#include "game/strategy/model/DesignQueries.h"

#include "game/defs/MasterTechTree.h"
#include "game/defs/Tech.h"
#include "game/defs/WeaponDictionary.h"
#include "game/strategy/model/ShipDesign.h"

#include <set>
#include <strings.h>

namespace {

bool ListHasName(const std::vector<std::string>& names, const std::string& name)
{
    // Names match without regard to case.
    for (const std::string& entry : names)
        if (strcasecmp(entry.c_str(), name.c_str()) == 0)
            return true;
    return false;
}

// The techs of the ids, in ascending id order; ids the tree lacks are left out.
void TechsOfIds(std::vector<Tech*>& out, const std::set<int32_t>& ids, const MasterTechTree* master)
{
    // Without a tech tree nothing is appended, so the caller's list stays as it cleared it.
    if (!master)
        return;
    for (int32_t id : ids)
        if (Tech* tech = master->GetTech(id))
            out.push_back(tech);
}

} // namespace

void GetDesignWeapons(std::vector<Weapon*>& out, const ShipDesign* design, const DesignDefinitions& defs)
{
    out.clear();
    if (!design || !defs.m_pWeapons)
        return;
    std::set<int32_t> ids;
    for (int32_t slot = 0; slot < ShipDesign::kSlotCount; ++slot) {
        // Gun banks the blueprint holds for a slot without a section are ignored.
        if (!design->GetSection(slot))
            continue;
        for (const GunBank& bank : design->m_Blueprint.m_Sections[slot].m_GunBanks)
            if (bank.HasWeaponId())
                ids.insert(bank.m_WeaponId);
    }
    // A weapon mounted in several banks is listed once: ids 7, 3, 7 give the weapons 3 and 7. An
    // id the dictionary lacks is dropped.
    for (int32_t id : ids)
        if (Weapon* weapon = defs.m_pWeapons->FindWeaponById(id))
            out.push_back(weapon);
}

void GetDesignWeapons(std::vector<Weapon*>& out, const ShipDesign* design)
{
    GetDesignWeapons(out, design, DesignDefinitions::Current());
}

void GetDesignOptionTechs(std::vector<Tech*>& out, const ShipDesign* design, const DesignDefinitions& defs)
{
    out.clear();
    if (!design)
        return;
    std::set<int32_t> ids;
    for (int32_t slot = 0; slot < ShipDesign::kSlotCount; ++slot) {
        const SectionDictionary::Section* section = design->GetSection(slot);
        if (!section)
            continue;
        const std::vector<std::string>& chosen = design->m_Blueprint.m_Sections[slot].m_Options;
        // Walks the options the section offers, not the names chosen in the blueprint, so a chosen
        // name that the section does not offer adds nothing.
        for (const TechSet::Entry& option : section->m_Options.GetEntries())
            if (option.m_pTech && ListHasName(chosen, option.m_pTech->GetName()))
                ids.insert(option.m_pTech->m_Index);
    }
    TechsOfIds(out, ids, defs.m_pTechTree);
}

void GetDesignOptionTechs(std::vector<Tech*>& out, const ShipDesign* design)
{
    GetDesignOptionTechs(out, design, DesignDefinitions::Current());
}

void GetDesignRequiredTechs(std::vector<Tech*>& out, const ShipDesign* design, const DesignDefinitions& defs)
{
    out.clear();
    if (!design)
        return;
    std::set<int32_t> ids;
    for (int32_t slot = 0; slot < ShipDesign::kSlotCount; ++slot) {
        const SectionDictionary::Section* section = design->GetSection(slot);
        if (!section)
            continue;
        const TechSet& required = section->m_Prerequisites;
        for (size_t group = 0; group < required.GetGroupCount(); ++group) {
            // Only a group of exactly one tech names a definite requirement; a larger group adds
            // none of its techs. Groups of sizes 1, 3 and 1 therefore yield at most two techs.
            if (required.GetGroupSize(group) != 1)
                continue;
            if (const Tech* tech = required.GetGroupTech(group, 0))
                ids.insert(tech->m_Index);
        }
    }
    TechsOfIds(out, ids, defs.m_pTechTree);
}

void GetDesignRequiredTechs(std::vector<Tech*>& out, const ShipDesign* design)
{
    GetDesignRequiredTechs(out, design, DesignDefinitions::Current());
}
