/*
 * Turns a design's blueprint into the data the game plays with and prices, checks it against the
 * rules, and names it. Prepare is the main path: it completes the blueprint with built-in options
 * and gun banks, sums it through ShipBlueprintSummarize and stores the section pointers, base
 * figures, weapon entries and masks in the design. Validate, the option tests and the cost getters
 * read those stored results, so they reflect a changed blueprint only after Prepare or Summarize
 * has run again. Base figures are kept without the owner's factors, which the getters apply on
 * request. The free functions at the end build names and number them against existing designs.
 */
#include "game/strategy/model/ShipDesign.h"

#include "engine/core/LockstepMath.h"
#include "engine/core/Log.h"
#include "engine/core/StringUtil.h"
#include "engine/net/SyncLog.h"
#include "game/defs/DefaultWeaponTable.h"
#include "game/defs/GameEnums.h"
#include "game/defs/SpeciesInfo.h"
#include "game/defs/Tech.h"
#include "game/defs/TechTree.h"
#include "game/defs/Weapon.h"
#include "game/defs/WeaponDictionary.h"
#include "game/strategy/model/CommandCost.h"
#include "game/strategy/model/DesignSavedForms.h"
#include "game/strategy/model/GameRunningFlag.h"
#include "game/strategy/model/StrategyPlayer.h"

#include <atomic>
#include <iterator>
#include <strings.h>

namespace {

// ValidationResultName uses the result code as the index, so the order is fixed and the empty
// entries hold places for the codes after them.
const char* const kValidationResultNames[] = {
    "VR_OK",
    "VR_NOPLAYER",
    "VR_NONAME",
    "VR_NOTSUMMARIZED",
    "VR_MISSINGSECTION",
    "VR_EXCLUDEDSECTION",
    "VR_MISMATCHEDSECTIONTYPE",
    "",
    "VR_SECTIONPREQSNOTMET",
    "VR_OPTIONPREQSNOTMET",
    "VR_MISMATCHEDGUNBANKS",
    "VR_MISSINGWEAPON",
    "VR_MISMATCHEDWEAPON",
    "VR_AIDISABLED",
    "",
};

// Options that, chosen in one used slot, must be chosen in every used slot.
const char* const kMustMatchOptions[] = {"IND_StlthArm"};

// Validate uses this to pick the options it then tests across the used slots.
bool IsMustMatchOption(const std::string& name)
{
    for (const char* option : kMustMatchOptions)
        if (strcasecmp(option, name.c_str()) == 0)
            return true;
    return false;
}

bool ListHasOption(const std::vector<std::string>& options, const char* name)
{
    for (const std::string& option : options)
        if (strcasecmp(option.c_str(), name) == 0)
            return true;
    return false;
}

// The option a section builds in with an option group of its own: the
// group's first tech; null for a group the player chooses from.
const Tech* BuiltInOption(const SectionDictionary::Section* section, size_t group)
{
    // Groups past the end of m_OptionIsDefault count as groups the player chooses from, so the two
    // lists may differ in length.
    if (group >= section->m_OptionIsDefault.size() || !section->m_OptionIsDefault[group])
        return nullptr;
    return section->m_Options.GetGroupTech(group, 0);
}

// The bank's own weapon when the dictionary has it, else the default weapon
// of the bank's turret class and size; null when neither is there.
const Weapon* WeaponForBank(const SectionBank& bank, const DesignDefinitions& defs)
{
    if (!defs.m_pWeapons)
        return nullptr;
    const Weapon* weapon = bank.m_Weapon.empty() ? nullptr : defs.m_pWeapons->FindWeapon(bank.m_Weapon);
    if (!weapon && defs.m_pDefaultWeapons) {
        // The table yields a path, not a weapon, so a default helps only when the weapon
        // dictionary has that path too.
        const std::string path =
            defs.m_pDefaultWeapons->FindDefaultWeapon(bank.m_TurretClass, bank.m_TurretSize);
        if (!path.empty())
            weapon = defs.m_pWeapons->FindWeapon(path);
    }
    return weapon;
}

bool InClassRange(int32_t shipClass)
{
    return shipClass >= 0 && shipClass < SHIPCLASS_COUNT;
}

// Applies the owner's class factor, then a tenth for a rebel AI, and drops the fraction: 20000
// with factor 0.75 is 15000, or 1500 for a rebel. Without an owner the amount comes back
// unchanged.
int32_t ScaledCost(int32_t amount, int32_t shipClass, const StrategyPlayer* owner)
{
    double cost = amount;
    if (owner) {
        cost *= owner->GetCostFactor(shipClass);
        if (owner->IsRebelAI())
            cost *= 0.1;
    }
    return static_cast<int32_t>(cost);
}

} // namespace

const char* ValidationResultName(int32_t result)
{
    if (result < 0 || result >= static_cast<int32_t>(std::size(kValidationResultNames)))
        return "";
    return kValidationResultNames[result];
}

namespace {

// Hands out 1, 2, 3 and so on across all designs. The atomic increment returns the new value
// itself, so two threads cannot receive the same number from one step.
uint32_t NextDesignRevision()
{
    // Servers and clients may prepare designs on threads of their own.
    static std::atomic<uint32_t> s_Revision{0};
    return ++s_Revision;
}

} // namespace

// Completes the blueprint and rebuilds everything derived from it; returns the command category.
// The order matters: the sections must be found before options and banks can be checked against
// them, and both of those edit m_Blueprint, so the sums come after them.
int32_t ShipDesign::Prepare(const DesignDefinitions& defs)
{
    m_Revision = NextDesignRevision();
    ClearDerived();
    ResolvedBlueprint resolved;
    ShipBlueprint::Resolve(m_Blueprint, resolved, defs);
    for (int32_t slot = 0; slot < kSlotCount; ++slot)
        m_pSections[slot] = resolved.m_Sections[slot].m_pSection;
    for (int32_t slot = 0; slot < kSlotCount; ++slot)
        AddBuiltInOptions(slot);
    for (int32_t slot = 0; slot < kSlotCount; ++slot)
        CheckGunBanks(slot, defs);
    // The options and banks may have changed: resolve them again.
    Summarize(defs);
    // Has to follow Summarize, which stores the command points that Classify may set to 0. Calling
    // Summarize alone later puts the summed value back.
    return Classify();
}

// Replaces the weapons of every slot, including those the player chose, with each section's own or
// default ones. Only the blueprint changes: the summary, weapon entries and masks stay as they
// were until Prepare or Summarize runs.
void ShipDesign::RebuildAllGunBanks(const DesignDefinitions& defs)
{
    m_Revision = NextDesignRevision();
    ResolvedBlueprint resolved;
    ShipBlueprint::Resolve(m_Blueprint, resolved, defs);
    for (int32_t slot = 0; slot < kSlotCount; ++slot)
        RebuildGunBanks(slot, resolved.m_Sections[slot].m_pSection, defs);
}

// Resets what Prepare computes and leaves the blueprint, the owner and the weapon groups alone.
void ShipDesign::ClearDerived()
{
    // The loop variable is a reference to the pointer, so the assignment clears the array entry
    // and not a copy.
    for (const SectionDictionary::Section*& section : m_pSections)
        section = nullptr;
    m_Summary.Reset();
    m_ShipClass = -1;
    m_BaseCost = 0;
    m_BaseCommandPoints = 0;
    m_BaseUpkeep = 0;
    m_AbilityFlags = 0;
    m_bDefencePlatform = false;
    m_MaxHealth = TripleSum();
    m_Weapons.clear();
    m_WeaponClassMask = 0;
    m_TurretClassMask = 0;
    m_TechMask = CombatTechMask();
}

// Adds the options a section brings by itself to the slot's chosen ones. Names already present are
// skipped, so preparing a design repeatedly does not add them twice.
void ShipDesign::AddBuiltInOptions(int32_t slot)
{
    const SectionDictionary::Section* section = m_pSections[slot];
    if (!section)
        return;
    std::vector<std::string>& options = m_Blueprint.m_Sections[slot].m_Options;
    for (size_t group = 0; group < section->m_OptionIsDefault.size(); ++group) {
        const Tech* builtIn = BuiltInOption(section, group);
        if (!builtIn || ListHasOption(options, builtIn->GetName().c_str()))
            continue;
        // More options would make the design unreadable when it is loaded again.
        if (static_cast<int32_t>(options.size()) >= WeaponReference::kMaxOptions) {
            LogWarningLevel(2, "ShipDesign::Prepare: design '%s' has no room for option %s\n",
                            m_Blueprint.m_Name.c_str(), builtIn->GetName().c_str());
            // The option is left out, and Validate then reports VR_SECTIONPREQSNOTMET for an owned
            // design, because it expects each built-in option among the chosen ones.
            continue;
        }
        options.push_back(builtIn->GetName());
    }
}

void ShipDesign::CheckGunBanks(int32_t slot, const DesignDefinitions& defs)
{
    const SectionDictionary::Section* section = m_pSections[slot];
    const std::vector<GunBank>& banks = m_Blueprint.m_Sections[slot].m_GunBanks;
    // Only the number of banks is compared. Equal counts leave the banks alone even if a weapon is
    // unknown or does not fit; Validate looks for that. An empty slot is skipped as well, so banks
    // left in it remain.
    if (!section || section->m_Banks.size() == banks.size())
        return;
    // A slot without banks is a design that never chose weapons: no news.
    if (!banks.empty())
        LogWarningLevel(2, "Gun banks for ship design '%s' does not match for section %s.\n",
                        m_Blueprint.m_Name.c_str(), section->m_Name.c_str());
    // One difference in the count replaces the whole list: 3 saved banks on a section with 4
    // become 4 rebuilt banks, and the 3 chosen weapons are lost.
    RebuildGunBanks(slot, section, defs);
}

void ShipDesign::RebuildGunBanks(int32_t slot, const SectionDictionary::Section* section,
                                 const DesignDefinitions& defs)
{
    std::vector<GunBank>& banks = m_Blueprint.m_Sections[slot].m_GunBanks;
    // Cleared before the section test, so a slot without a section ends with no banks, which is
    // what Validate expects of it.
    banks.clear();
    if (!section)
        return;
    // The new list is built apart from the design and moved in only when complete. If one bank
    // finds no weapon, the slot stays empty instead of half filled, and Validate reports
    // VR_MISMATCHEDGUNBANKS.
    std::vector<GunBank> rebuilt;
    for (size_t k = 0; k < section->m_Banks.size(); ++k) {
        const Weapon* weapon = WeaponForBank(section->m_Banks[k], defs);
        if (!weapon) {
            LogWarningLevel(
                2, "ShipDesign::RebuildGunBanks: no weapon for bank %u of section %s in design '%s'\n",
                static_cast<unsigned>(k), section->m_Name.c_str(), m_Blueprint.m_Name.c_str());
            return;
        }
        GunBank bank;
        bank.m_WeaponName = weapon->m_FilePath;
        bank.m_WeaponId = weapon->m_Number;
        rebuilt.push_back(bank);
    }
    banks = std::move(rebuilt);
}

// Resolves the blueprint as it stands and refreshes all stored results, without adding options,
// repairing banks or taking a new revision. Returns false when no slot has a known section.
bool ShipDesign::Summarize(const DesignDefinitions& defs)
{
    ResolvedBlueprint resolved;
    ShipBlueprint::Resolve(m_Blueprint, resolved, defs);
    bool any = false;
    for (int32_t slot = 0; slot < kSlotCount; ++slot) {
        m_pSections[slot] = resolved.m_Sections[slot].m_pSection;
        any = any || m_pSections[slot];
    }
    StoreSummary(resolved);
    RebuildWeaponEntries(resolved);
    RebuildTechMasks();
    return any;
}

void ShipDesign::StoreSummary(const ResolvedBlueprint& resolved)
{
    // The last argument leaves out the owner's cost and command factors, since GetBuildCost,
    // GetSavingsCost and DesignCost::Set apply them later. The owner is still passed because
    // section flags and scan range are asked for with the player.
    ShipBlueprintSummarize(&m_Summary, &resolved, m_pOwner, true);
    m_ShipClass = m_Summary.m_ShipClass;
    m_BaseCost = m_Summary.m_Cost;
    m_BaseCommandPoints = m_Summary.m_CommandPoints;
    m_BaseUpkeep = m_Summary.m_Upkeep;
    m_AbilityFlags = m_Summary.m_Capabilities;
    m_bDefencePlatform = m_Summary.m_bDefencePlatform;
    m_MaxHealth =
        TripleSum(m_Summary.m_SectionHealth[0], m_Summary.m_SectionHealth[1], m_Summary.m_SectionHealth[2]);
}

void ShipDesign::RebuildWeaponEntries(const ResolvedBlueprint& resolved)
{
    m_Weapons.clear();
    m_WeaponClassMask = 0;
    m_TurretClassMask = 0;
    // The turret mask comes from the banks of the sections, armed or not, while the weapon entries
    // and the weapon class mask cover only banks whose weapon was found.
    for (int32_t slot = 0; slot < kSlotCount; ++slot) {
        const ResolvedSection& rs = resolved.m_Sections[slot];
        if (!rs.m_pSection)
            continue;
        // Classes outside 0 to 31 are left out, because a 32-bit value has no bit for them and the
        // shift would be undefined.
        for (const SectionBank& bank : rs.m_pSection->m_Banks)
            if (bank.m_TurretClass >= 0 && bank.m_TurretClass < 32)
                m_TurretClassMask |= 1u << bank.m_TurretClass;
        for (uint32_t k = 0; k < rs.m_WeaponCount; ++k) {
            const Weapon* weapon = rs.m_Weapons[k];
            if (!weapon)
                continue;
            // The entry records slot and bank position, so a bank without a weapon leaves a gap in
            // the numbers and the later entries still name their true bank.
            m_Weapons.push_back({slot, static_cast<int32_t>(k), weapon});
            // The remainder keeps the shift below 32; class 33 would share bit 1 with class 1.
            m_WeaponClassMask |= 1u << (static_cast<uint32_t>(weapon->m_WeaponClass) % 32u);
        }
    }
}

// Works from the option names in the blueprint, not from resolved techs, and combines the masks of
// all slots.
void ShipDesign::RebuildTechMasks()
{
    m_TechMask = CombatTechMask();
    for (const SectionBlueprint& slot : m_Blueprint.m_Sections)
        for (const std::string& option : slot.m_Options)
            m_TechMask |= CombatTechVars::FindByName(option.c_str());
}

int32_t ShipDesign::Classify()
{
    const int32_t category = CommandCategory(this);
    if (category == COMMANDCATEGORY_OTHER) {
        // Ships without a command section take no command of their own.
        m_BaseCommandPoints = 0;
        // The summary holds its own copy of the figure, so both are cleared to stay equal.
        m_Summary.m_CommandPoints = 0;
    }
    return category;
}

const SectionDictionary::Section* ShipDesign::GetSection(int32_t slot) const
{
    return slot >= 0 && slot < kSlotCount ? m_pSections[slot] : nullptr;
}

// Goes by the key in the blueprint, so a slot can be marked while GetSection returns null for it,
// namely when its key found no section.
bool ShipDesign::IsSlotMarked(int32_t slot) const
{
    return slot >= 0 && slot < kSlotCount && m_Blueprint.m_Sections[slot].IsUsed();
}

int32_t ShipDesign::GetBuildCost() const
{
    return ScaledCost(m_BaseCost, m_ShipClass, m_pOwner);
}

int32_t ShipDesign::GetSavingsCost() const
{
    return SavingsCostForClass(m_BaseCommandPoints, m_ShipClass, m_pOwner);
}

// A tenth of the base upkeep for a rebel AI's design, otherwise all of it: 5000 becomes 500. The
// class cost factor plays no part.
int32_t ShipDesign::GetRebelScaledValue() const
{
    const double scale = m_pOwner && m_pOwner->IsRebelAI() ? 0.1 : 1.0;
    return static_cast<int32_t>(m_BaseUpkeep * scale);
}

bool ShipDesign::HasRefinerySection() const
{
    for (const SectionDictionary::Section* section : m_pSections)
        if (section && (section->m_Flags & SECTIONFLAG_REFINERY))
            return true;
    return false;
}

// Empty slots are ignored, so a design without any section passes.
bool ShipDesign::AllSectionsHaveSpecies(int32_t species) const
{
    for (const SectionDictionary::Section* section : m_pSections)
        if (section && section->m_Species != species)
            return false;
    return true;
}

bool ShipDesign::AllSectionsMatchSpecies() const
{
    if (!m_pOwner) {
        LogWarningLevel(2, "Calling ShipDesign::AllSectionsMatchSpecies() for an unowned design.\n");
        return false;
    }
    return AllSectionsHaveSpecies(m_pOwner->m_Species);
}

int32_t ShipDesign::GetEngineValue() const
{
    // The engine slot comes first; the mission section is the fallback for ships without an
    // engine, such as autonomous ones. Both the key and the found section are needed, since a key
    // may find nothing.
    if (IsSlotMarked(SECTION_ENGINE) && m_pSections[SECTION_ENGINE])
        return m_pSections[SECTION_ENGINE]->m_EngineTechEra;
    if (IsSlotMarked(SECTION_MISSION) && m_pSections[SECTION_MISSION])
        return m_pSections[SECTION_MISSION]->m_EngineTechEra;
    return 0;
}

// Looks at the options chosen in the used slots of the blueprint. Unused slots do not count
// against the result, unlike in SectionsOfferOption, where an empty slot makes all false.
bool ShipDesign::HasOptionInAllSections(const ShipBlueprint* blueprint, const char* optionName, bool* outAny,
                                        bool* outAll)
{
    bool any = false;
    bool all = blueprint && optionName && *optionName;
    if (all) {
        for (const SectionBlueprint& slot : blueprint->m_Sections) {
            if (!slot.IsUsed())
                continue;
            const bool found = ListHasOption(slot.m_Options, optionName);
            any = any || found;
            all = all && found;
        }
        // With no used slot the loop tests nothing and would leave all true; requiring a find
        // makes it false.
        all = all && any;
    }
    if (outAny)
        *outAny = any;
    if (outAll)
        *outAll = all;
    return all && any;
}

bool ShipDesign::SectionsOfferOption(const ShipDesign* design, const char* optionName, bool* outAny,
                                     bool* outAll)
{
    if (!design) {
        // The outputs are written on this path too, so the caller can read them without testing
        // the design first.
        if (outAny)
            *outAny = false;
        if (outAll)
            *outAll = false;
        return false;
    }
    const TechSet* lists[kSlotCount];
    // Uses the options the sections offer, not those chosen. A slot without a section passes a
    // null list, which holds nothing.
    for (int32_t slot = 0; slot < kSlotCount; ++slot)
        lists[slot] = design->m_pSections[slot] ? &design->m_pSections[slot]->m_Options : nullptr;
    return HasOptionInSections(lists, kSlotCount, optionName, outAny, outAll);
}

void ShipDesign::SetWeaponGroups(const WeaponGroupSet& groups)
{
    m_bWeaponGroupsValid = true;
    for (int32_t group = 0; group < WeaponGroupSet::kGroupCount; ++group)
        m_WeaponGroups.m_Groups[group] = groups.m_Groups[group];
}

// Returns the first rule that fails, so the order of the tests decides which code a design with
// several problems gets. It changes nothing and relies on the section pointers, base figures and
// ability flags that Prepare or Summarize stored.
int32_t ShipDesign::Validate(const DesignDefinitions& defs) const
{
    // Outside a running game a design may have no owner; the tech and AI tests below are then
    // skipped.
    if (IsStrategyGameRunning() && !m_pOwner)
        return VR_NOPLAYER;
    if (m_Blueprint.m_Name.empty())
        return VR_NONAME;
    // A figure of -1 marks a design that was not summed. ClearDerived resets these fields to 0,
    // which passes.
    if (m_BaseCost == -1 || m_BaseCommandPoints == -1 || m_BaseUpkeep == -1)
        return VR_NOTSUMMARIZED;

    const SectionDictionary::Section* mission = m_pSections[SECTION_MISSION];
    // An autonomous mission section is a ship by itself; any other needs command and engine too.
    // Past this point mission is not null, which the class comparison below depends on.
    if (!mission ||
        (!mission->IsAutonomous() && (!m_pSections[SECTION_COMMAND] || !m_pSections[SECTION_ENGINE])))
        return VR_MISSINGSECTION;

    // Each section's exclusion list is held against all slots, so it is enough that one of two
    // sections names the other.
    for (const SectionDictionary::Section* section : m_pSections) {
        if (!section)
            continue;
        for (const std::string& excluded : section->m_Excludes)
            for (const SectionDictionary::Section* other : m_pSections)
                if (other && strcasecmp(excluded.c_str(), other->m_Name.c_str()) == 0)
                    return VR_EXCLUDEDSECTION;
    }
    // Slot numbers and section type numbers are the same, so the slot index can be compared
    // directly.
    for (int32_t slot = 0; slot < kSlotCount; ++slot)
        if (m_pSections[slot] && m_pSections[slot]->m_SectionType != slot)
            return VR_MISMATCHEDSECTIONTYPE;
    for (const SectionDictionary::Section* section : m_pSections)
        if (section && section->m_ShipClass != mission->m_ShipClass)
            return VR_MISMATCHEDSECTIONCLASS;

    if (m_pOwner) {
        const TechTree* tree = m_pOwner->GetTechTree();
        for (int32_t slot = 0; slot < kSlotCount; ++slot) {
            const SectionDictionary::Section* section = m_pSections[slot];
            if (!section)
                continue;
            // An owner without a tech tree passes the research tests here and for the options
            // below.
            if (tree && !tree->AreRequirementsMet(section->m_Prerequisites))
                return VR_SECTIONPREQSNOTMET;
            // Built-in options must be among the slot's chosen ones.
            const std::vector<std::string>& chosen = m_Blueprint.m_Sections[slot].m_Options;
            for (size_t group = 0; group < section->m_OptionIsDefault.size(); ++group) {
                const Tech* builtIn = BuiltInOption(section, group);
                if (builtIn && !ListHasOption(chosen, builtIn->GetName().c_str()))
                    return VR_SECTIONPREQSNOTMET;
            }
        }
        for (const SectionBlueprint& slot : m_Blueprint.m_Sections)
            for (const std::string& option : slot.m_Options)
                if (tree && !tree->HasTechNamed(option.c_str()))
                    return VR_OPTIONPREQSNOTMET;
        if ((m_AbilityFlags & SECTIONFLAG_AICONTROL) && !m_pOwner->m_bAIBonus)
            return VR_AIDISABLED;
    }

    // A must-match option found in one used slot has to be in all of them: with three used slots
    // and the armour chosen in two, the design fails, while unused slots are not asked.
    for (const SectionBlueprint& slot : m_Blueprint.m_Sections) {
        for (const std::string& option : slot.m_Options) {
            if (option.empty() || !IsMustMatchOption(option))
                continue;
            bool all = false;
            HasOptionInAllSections(option.c_str(), nullptr, &all);
            if (!all)
                return VR_MUSTMATCHOPTION;
        }
    }

    for (int32_t slot = 0; slot < kSlotCount; ++slot) {
        const SectionDictionary::Section* section = m_pSections[slot];
        const std::vector<GunBank>& banks = m_Blueprint.m_Sections[slot].m_GunBanks;
        if (!section) {
            // Banks left behind in a slot without a section are an error, because they have
            // nothing to be mounted on.
            if (!banks.empty())
                return VR_MISMATCHEDGUNBANKS;
            continue;
        }
        if (banks.size() != section->m_Banks.size())
            return VR_MISMATCHEDGUNBANKS;
        for (size_t k = 0; k < banks.size(); ++k) {
            // Weapons are looked up by id, not by name. Without a weapon dictionary the first bank
            // already yields VR_MISSINGWEAPON.
            const Weapon* weapon =
                defs.m_pWeapons ? defs.m_pWeapons->FindWeaponById(banks[k].m_WeaponId) : nullptr;
            if (!weapon)
                return VR_MISSINGWEAPON;
            const SectionBank& bank = section->m_Banks[k];
            if (!WeaponTurretFits(weapon, bank.m_TurretClass, bank.m_TurretSize))
                return VR_MISMATCHEDWEAPON;
        }
    }
    return VR_OK;
}

void DesignCost::Set(const StrategyPlayer* owner, const ShipDesign* design)
{
    if (!design) {
        *this = DesignCost();
        return;
    }
    m_DesignId = static_cast<int32_t>(design->GetID());
    const int32_t shipClass = design->GetShipClass();
    // Without an owner the factor is 1, so the base command points are taken as they are. Both
    // command point fields start out with the same scaled value.
    const double commandFactor = owner ? owner->GetCommandFactor(shipClass) : 1.0;
    m_CommandPoints = static_cast<int32_t>(design->m_BaseCommandPoints * commandFactor);
    m_CommandPointsB = m_CommandPoints;
    m_Cost = ScaledCost(design->m_BaseCost, shipClass, owner);
}

int32_t CostForClass(int32_t amount, int32_t shipClass, const StrategyPlayer* owner)
{
    return ScaledCost(amount, shipClass, owner);
}

int32_t SavingsCostForClass(int32_t amount, int32_t shipClass, const StrategyPlayer* owner)
{
    // A class outside the known range, such as the -1 of a design without sections, uses factor 1
    // instead of asking the owner.
    const double factor = owner && InClassRange(shipClass) ? owner->GetCommandFactor(shipClass) : 1.0;
    return static_cast<int32_t>(amount * factor);
}

std::string MakeDesignName(const SectionDictionary* sections, const ShipBlueprint& blueprint, bool shortForm)
{
    if (!sections)
        return std::string();
    auto find = [&](int32_t slot) {
        const SectionKey& key = blueprint.m_Sections[slot].m_Key;
        return sections->FindSectionByKey(key.m_Species, key.m_Number);
    };
    const SectionDictionary::Section* mission = find(SECTION_MISSION);
    if (!mission)
        return std::string();
    // The fixed title needs a human dreadnought with a special section in all three slots. The
    // lookups for command and engine may return null, which IsSpecialSection answers with false.
    if (mission->m_Species == SPECIES_HUMAN && mission->m_ShipClass == SHIPCLASS_DREADNOUGHT &&
        IsSpecialSection(mission) && IsSpecialSection(find(SECTION_COMMAND)) &&
        IsSpecialSection(find(SECTION_ENGINE)))
        return "Quorvane";
    // A section without an abbreviation falls through to its full display name, even when the
    // short form is asked for.
    if (shortForm && !mission->m_Abbreviation.empty())
        return TrimString(mission->m_Abbreviation);
    return TrimString(mission->m_DisplayName);
}

// Splits "Raider Mk 3" into "Raider" and 3, trimming the space before the mark. A name without a
// mark comes back trimmed, with the number 1.
std::string StripMarkSuffix(const std::string& name, int32_t& outNumber)
{
    const int32_t at = FindMarkSuffix(name, outNumber);
    return TrimString(at < 0 ? name : name.substr(0, static_cast<size_t>(at)));
}

// Picks the next mark number among designs of the same class whose names match without mark and
// case. "Raider" stays as it is when none exists; if "Raider" and "Raider Mk 4" exist, the result
// is "Raider Mk 5". Null lists and null designs are skipped.
std::string MakeUniqueDesignName(const std::string& baseName, int32_t shipClass,
                                 std::initializer_list<const std::vector<ShipDesign*>*> designLists)
{
    int32_t number = 1;
    std::string stem = StripMarkSuffix(baseName, number);
    // Starting one below the name's own number lets a free name keep its number: "Raider Mk 3"
    // with no match gives highest 2 and so "Raider Mk 3" again.
    int32_t highest = number - 1;
    for (const std::vector<ShipDesign*>* list : designLists) {
        if (!list)
            continue;
        for (const ShipDesign* design : *list) {
            if (!design || design->GetShipClass() != shipClass)
                continue;
            int32_t other = 1;
            const std::string otherStem = StripMarkSuffix(design->m_Blueprint.m_Name, other);
            if (strcasecmp(otherStem.c_str(), stem.c_str()) == 0 && other > highest)
                highest = other;
        }
    }
    // Number 1 is written without a mark, so the first design of a name has the bare stem.
    if (highest + 1 > 1)
        stem += " Mk " + std::to_string(highest + 1);
    return stem;
}

std::string UniqueDesignName(const ShipDesign& design,
                             std::initializer_list<const std::vector<ShipDesign*>*> designLists)
{
    int32_t shipClass = design.GetShipClass();
    // A design that was not prepared yet has class -1, which would match none of the prepared
    // designs; the class is then read from the blueprint's mission section.
    if (shipClass < 0)
        shipClass = design.m_Blueprint.GetShipClass();
    return MakeUniqueDesignName(design.m_Blueprint.m_Name, shipClass, designLists);
}

uint32_t ShipDesign::SyncLogState() const
{
    using lockstep::Bits;
    auto logInt = [](int32_t value, const char* label) {
        return static_cast<uint32_t>(SyncLog::LogInt(value, label));
    };
    // Floats enter the sum as their raw bits, so a difference in the last bit shows, which
    // rounding to a whole number would hide.
    auto logRaw = [](float value, const char* label) { return SyncLog::LogPointer(Bits(value), label); };

    // Adds up the logged values in unsigned arithmetic, which wraps on overflow without harm.
    // Machines whose sums or logs are compared need the same fields, labels and order, so a change
    // here has to reach all of them together.
    uint32_t sum = logInt(static_cast<int32_t>(GetID()), "designID");
    for (const SectionBlueprint& section : m_Blueprint.m_Sections)
        sum += SyncLog::LogChild([&section] { return section.SyncLogState(); }, "m_Sections[i]");
    // These are the stored base figures, without the owner's factors.
    sum += logInt(m_BaseCost, "m_ConstructionCost");
    sum += logInt(m_BaseCommandPoints, "m_SavingsCost");
    sum += SyncLog::LogUInt(m_AbilityFlags, "m_ShipCaps");
    sum += logInt(m_Summary.m_Colonists, "m_ColonyPop");
    sum += logRaw(m_Summary.m_Infrastructure, "m_ColonyInfra");
    sum += logRaw(m_Summary.m_Terraforming, "m_ColonyTerra");
    sum += logInt(m_bDefencePlatform ? 1 : 0, "m_bDefencePlatform");
    sum += logRaw(m_Summary.m_RefuelingCapacity, "m_RefuelCapacity");
    sum += logRaw(m_Summary.m_RepairCapacity, "m_RepairCapacity");
    sum += logInt(m_Summary.m_MiningCapacity, "m_MiningCapacity");
    sum += logInt(m_Summary.m_MiningRate, "m_MiningRate");
    sum += logRaw(m_Summary.m_Range, "m_Range");
    sum += SyncLog::LogChild([this] { return m_MaxHealth.SyncLog(); }, "m_Health");
    sum += logRaw(m_Summary.m_FtlSpeed, "m_FTLSpeed");
    sum += logRaw(m_Summary.m_NodeSpeed, "m_NodeSpeed");
    sum += logRaw(m_Summary.m_ScanRange, "m_SensorRange");
    sum += logInt(m_Summary.m_Mounts, "m_NumTurrets");
    sum += logInt(m_ShipClass, "m_Class");
    return sum;
}

uint32_t ShipDesign::ComputeChecksum() const
{
    // Only the machine that syncs its clients computes it: keep it out of the log.
    SyncLog* log = SyncLog::GetCurrent();
    // The earlier setting is remembered and put back afterwards, so a log that was already off
    // stays off. Without a current log there is nothing to switch.
    const bool enabled = log && log->IsEnabled();
    if (log)
        log->SetEnabled(false);
    const uint32_t sum = SyncLogState();
    if (log)
        log->SetEnabled(enabled);
    return sum;
}
