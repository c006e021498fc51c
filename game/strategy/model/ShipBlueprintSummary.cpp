/*
 * Adds a resolved design up into one ShipBlueprintSummary and answers option and naming questions
 * about sections. A ShipBlueprint goes through ShipBlueprint::Resolve into a ResolvedBlueprint,
 * whose pointers refer to loaded definitions, and ShipBlueprintSummarize reads that; ToDesignSpec
 * goes the opposite way, back to keys and names. Sections, weapons and options may be null in a
 * resolved design, so the loops test each pointer before they read it. Nothing is kept between
 * calls, and the option and range helpers near the end are shared by the summing code and the
 * ResolvedBlueprint methods.
 */
#include "game/strategy/model/ShipBlueprintSummary.h"

#include "engine/core/Log.h"
#include "game/defs/GameEnums.h"
#include "game/defs/Tech.h"
#include "game/defs/Weapon.h"
#include "game/strategy/model/CombatTechVars.h"
#include "game/strategy/model/DesignDefinitions.h"
#include "game/strategy/model/ShipBlueprint.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StrategyPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

// Options that, chosen in one section, count for the whole ship.
const char* const kShipWideOptions[] = {"IND_StlthArm"};

bool IsShipWideOption(const char* name)
{
    for (const char* option : kShipWideOptions)
        if (strcasecmp(option, name) == 0)
            return true;
    return false;
}

// Searches the options chosen for the slot, while SetHasOption below searches a TechSet such as
// the options a section offers. Null entries are passed over.
bool ResolvedHasOption(const ResolvedSection& section, const char* name)
{
    for (uint32_t i = 0; i < section.m_OptionCount; ++i)
        if (section.m_Options[i] && strcasecmp(section.m_Options[i]->GetName().c_str(), name) == 0)
            return true;
    return false;
}

bool SetHasOption(const TechSet* options, const char* name)
{
    if (!options)
        return false;
    for (const TechSet::Entry& entry : options->GetEntries())
        if (entry.m_pTech && strcasecmp(entry.m_pTech->GetName().c_str(), name) == 0)
            return true;
    return false;
}

// Cost multiplier of a weapon on a bank: smaller weapons take more of them.
int32_t MountMultiplier(int32_t weaponSize, int32_t bankSize)
{
    // A tiny weapon counts once per mount whatever the bank's size. Otherwise a weapon one size
    // below the bank counts twice and two sizes below three times, so one costing 100 on a bank
    // with 3 mounts, one size up, adds 100 * 2 * 3 = 600.
    if (weaponSize == TURRET_TINY || weaponSize == bankSize)
        return 1;
    if (bankSize == weaponSize + 1)
        return 2;
    if (bankSize == weaponSize + 2)
        return 3;
    // A weapon larger than the bank, or more than two sizes smaller, adds no cost and no command
    // points.
    return 0;
}

struct UpkeepRow {
    int32_t m_Warship;
    int32_t m_DefencePlatform;
};
// The row is the ship class and the column depends on the defence platform flag: class 1 costs
// 5000 as a warship and 500 as a platform.
const UpkeepRow kUpkeep[SHIPCLASS_COUNT] = {{500, 100}, {5000, 500}, {20000, 1000}};

} // namespace

int32_t ResolvedBlueprint::GetSections(const SectionDictionary::Section* out[3]) const
{
    for (int32_t slot = 0; slot < 3; ++slot)
        out[slot] = m_Sections[slot].m_pSection;
    return 3;
}

float ResolvedBlueprint::GetRange() const
{
    float range = 0.0f;
    for (const ResolvedSection& section : m_Sections) {
        if (!section.m_pSection)
            continue;
        range += section.m_pSection->m_Range;
        for (uint32_t i = 0; i < section.m_OptionCount; ++i)
            range += DriveRangeBonus(section.m_Options[i]);
    }
    return range;
}

uint32_t ResolvedBlueprint::GetCapabilities(const SectionPlayer* player) const
{
    uint32_t capabilities = 0;
    for (const ResolvedSection& entry : m_Sections) {
        const SectionDictionary::Section* section = entry.m_pSection;
        if (!section)
            continue;
        // Tests what the section offers, not what the design chose. Both names are tested on the
        // same section, so an intangible option offered by another slot does not take the bit
        // away.
        if (section->OffersOption("SLD_Clk") && !section->OffersOption("SLD_Intang"))
            capabilities |= 0x4;
        if (section->OffersOption("SLD_Def"))
            capabilities |= 0x8;
        if (section->GetScanRange(player) > 0.0f)
            capabilities |= 0x10;
    }
    return capabilities;
}

void ResolvedBlueprint::FromDesign(const ShipDesign& design, bool sectionsOnly, ResolvedBlueprint& out)
{
    ShipBlueprint::Resolve(design.m_Blueprint, out, DesignDefinitions::Current());
    if (!sectionsOnly)
        return;
    // Only the section pointers survive: each slot is reset to an empty ResolvedSection, which
    // also zeroes its weapon and option counts, and then gets its pointer back.
    for (ResolvedSection& section : out.m_Sections) {
        const SectionDictionary::Section* kept = section.m_pSection;
        section = ResolvedSection();
        section.m_pSection = kept;
    }
}

void ResolvedBlueprint::ToDesignSpec(ShipBlueprint& out) const
{
    for (int32_t slot = 0; slot < ShipBlueprint::kSlotCount; ++slot) {
        const ResolvedSection& from = m_Sections[slot];
        SectionBlueprint& to = out.m_Sections[slot];
        // The slot is emptied first, so a slot without a section ends with a cleared key and no
        // banks or options from the earlier content of out.
        to = SectionBlueprint();
        if (!from.m_pSection)
            continue;
        to.m_Key = SectionKey(from.m_pSection->m_Species, from.m_pSection->m_Number);
        // The bank count comes from the section definition, not from m_WeaponCount, so the record
        // has the number of banks that ShipDesign::Validate compares. With 3 banks and 1 resolved
        // weapon, banks 1 and 2 are still written, without a weapon. The cap keeps k inside
        // m_Weapons.
        const size_t banks = std::min<size_t>(from.m_pSection->m_Banks.size(), ResolvedSection::kMaxWeapons);
        for (size_t k = 0; k < banks; ++k) {
            GunBank bank;
            const Weapon* weapon = k < from.m_WeaponCount ? from.m_Weapons[k] : nullptr;
            if (weapon) {
                bank.m_WeaponName = weapon->m_FilePath;
                bank.m_WeaponId = weapon->m_Number;
            } else {
                // Must be set explicitly: a new GunBank has id 0, which HasWeaponId accepts as an
                // id.
                bank.m_WeaponId = GunBank::kNoWeaponId;
            }
            to.m_GunBanks.push_back(bank);
        }
        for (uint32_t i = 0; i < from.m_OptionCount; ++i)
            if (from.m_Options[i])
                to.m_Options.push_back(from.m_Options[i]->GetName());
    }
}

bool ResolvedBlueprint::HasOption(int32_t sectionType, const char* optionName) const
{
    if (!optionName || !*optionName)
        return false;
    const bool shipWide = IsShipWideOption(optionName);
    int32_t tested = 0;
    for (const ResolvedSection& section : m_Sections) {
        if (!section.m_pSection)
            continue;
        if (!shipWide && section.m_pSection->m_SectionType != sectionType)
            continue;
        ++tested;
        if (!ResolvedHasOption(section, optionName))
            return false;
    }
    // A design with no section to test would otherwise pass, because no section failed.
    return tested > 0;
}

void ShipBlueprintSummarize(ShipBlueprintSummary* summary, const ResolvedBlueprint* resolved,
                            const StrategyPlayer* player, bool skipPlayerFactors)
{
    if (!summary)
        return;
    ShipBlueprintSummary& s = *summary;
    s.Reset();
    if (!resolved)
        return;

    // Sections present, compared after the loop with stealthSlots, the sections that carry stealth
    // armour.
    int32_t present = 0;
    int32_t stealthSlots = 0;
    bool suspendedAnimation = false;
    bool intangible = false;
    for (int32_t slot = 0; slot < 3; ++slot) {
        const ResolvedSection& rs = resolved->m_Sections[slot];
        const SectionDictionary::Section* section = rs.m_pSection;
        if (!section)
            continue;
        ++present;
        s.m_CommandPoints += section->m_CommandPoints;
        s.m_Cost += section->m_Cost;
        s.m_Capabilities |= section->GetFlags(player);
        s.m_Colonists += section->m_ColonizerPopulation;
        s.m_Infrastructure += section->m_ColonizerInfrastructure;
        s.m_Terraforming += section->m_ColonizerTerraforming;
        s.m_RefuelingCapacity += section->m_RefuelingCapacity;
        s.m_RepairCapacity += section->m_RepairCapacity;
        s.m_MiningCapacity += section->m_MiningCapacity;
        s.m_MiningRate += section->m_MiningRate;
        s.m_Range += section->m_Range;
        s.m_Mass += section->m_Mass;
        if (section->IsDefencePlatform())
            s.m_bDefencePlatform = true;
        // The strategic speeds and the scan range take the best section, while the tactical speed
        // and turn rate below are sums, so a section with a negative limit can slow the ship.
        s.m_FtlSpeed = std::max(s.m_FtlSpeed, section->m_FtlSpeed);
        s.m_NodeSpeed = std::max(s.m_NodeSpeed, section->m_NodeSpeed);
        s.m_MaxSpeed += section->m_ForceLimits.m_MaxSpeed;
        s.m_MaxTurnRate += section->m_ForceLimits.m_MaxAngularSpeed;
        s.m_ScanRange = std::max(s.m_ScanRange, section->GetScanRange(player));
        s.m_Mounts += section->m_TotalMounts;
        // The last present slot decides the class here. ShipDesign::Validate is what rejects
        // sections of different classes.
        s.m_ShipClass = section->m_ShipClass;

        float health = section->m_Health;
        // Both limits are needed: k indexes the resolved weapons and the section's banks, and
        // either list may be the shorter one.
        const size_t banks = std::min<size_t>(rs.m_WeaponCount, section->m_Banks.size());
        for (size_t k = 0; k < banks; ++k) {
            const Weapon* weapon = rs.m_Weapons[k];
            if (!weapon)
                continue;
            const SectionBank& bank = section->m_Banks[k];
            const int32_t multiplier = MountMultiplier(weapon->m_TurretSize, bank.m_TurretSize);
            const int32_t mounts = bank.m_MountCount;
            s.m_CommandPoints += weapon->m_CommandPoints * multiplier * mounts;
            s.m_Cost += weapon->m_Cost * multiplier * mounts;
            // The health bonus counts plain mounts, without the size multiplier that cost and
            // command points use.
            health += static_cast<float>(mounts) * weapon->m_HpBonus;
        }

        bool stealth = false;
        for (uint32_t i = 0; i < rs.m_OptionCount; ++i) {
            const Tech* option = rs.m_Options[i];
            if (!option)
                continue;
            const char* name = option->GetName().c_str();
            // An option's cost is a factor on the section's own cost, and only the part above 1 is
            // added: 1.25 on a section costing 10000 adds 2500. Two such options add 5000, since
            // neither builds on the other or on the weapons. Each share is cut to a whole number
            // before it is added.
            s.m_Cost +=
                static_cast<int32_t>((static_cast<double>(option->m_OptionCost) - 1.0) * section->m_Cost);
            s.m_Range += DriveRangeBonus(option);
            // The armour bonus is a share of the section's base health, so weapon bonuses already
            // in health do not raise it.
            health += CombatTechVars::GetArmourBonus(name) * section->m_Health;
            if (IsSuspendedAnimationOption(name))
                suspendedAnimation = true;
            if (strcasecmp(name, "SLD_Intang") == 0)
                intangible = true;
            if (IsStealthArmorOption(name))
                stealth = true;
        }
        // Counted once per section, however many matching options it has, so that the count can be
        // compared with present.
        if (stealth)
            ++stealthSlots;
        s.m_SectionHealth[slot] = health;
    }
    s.m_Health = s.m_SectionHealth[0] + s.m_SectionHealth[1] + s.m_SectionHealth[2];

    // Written as a negated test so that a NaN becomes 0 as well as a negative sum.
    if (!(s.m_MaxSpeed > 0.0f))
        s.m_MaxSpeed = 0.0f;
    if (!(s.m_MaxTurnRate > 0.0f))
        s.m_MaxTurnRate = 0.0f;
    // Applied after the loop, so one section with the option multiplies the colonists of the whole
    // ship, and a second one does not multiply them again.
    if (suspendedAnimation)
        s.m_Colonists *= 5;
    // The cloak bit is removed once all flags are gathered; inside the loop a later section could
    // set it again.
    if (intangible)
        s.m_Capabilities &= ~static_cast<uint32_t>(SECTIONFLAG_CLOAK);
    // Without the test of present, an empty design would match with 0 == 0 and get the bit.
    if (present > 0 && stealthSlots == present)
        s.m_Capabilities |= kCapabilityStealthArmour;

    // A design without sections still has class -1, so it takes the warning branch and an upkeep
    // of 0.
    if (s.m_ShipClass >= 0 && s.m_ShipClass < SHIPCLASS_COUNT) {
        const UpkeepRow& row = kUpkeep[s.m_ShipClass];
        s.m_Upkeep = s.m_bDefencePlatform ? row.m_DefencePlatform : row.m_Warship;
    } else {
        s.m_Upkeep = 0;
        const char* name = ShipClassName(s.m_ShipClass);
        // The temporary string lives until the end of this whole call, so its c_str() stays valid
        // while the message is formatted.
        LogWarningLevel(2, "ShipBlueprintSummarize(): No maintenance cost defined for %s.\n",
                        *name ? name : std::to_string(s.m_ShipClass).c_str());
    }

    // ShipDesign stores its base figures through this early exit and applies the owner's factors
    // when a price is asked for. Summing with factors there would apply them twice.
    if (skipPlayerFactors || !player)
        return;
    // Worked in double and cut to a whole number once at the end: a cost of 20000 with factor 0.5
    // for a rebel AI gives 1000. Upkeep is not scaled here.
    double cost = static_cast<double>(s.m_Cost) * player->GetCostFactor(s.m_ShipClass);
    if (player->IsRebelAI())
        cost *= 0.1;
    s.m_Cost = static_cast<int32_t>(cost);
    s.m_CommandPoints = static_cast<int32_t>(static_cast<double>(s.m_CommandPoints) *
                                             player->GetCommandFactor(s.m_ShipClass));
}

bool IsRangeDriveOption(const char* name)
{
    return name && (strcasecmp(name, "DRV_RecFiss") == 0 || strcasecmp(name, "DRV_PlsmFoc") == 0);
}

bool IsSuspendedAnimationOption(const char* name)
{
    return name && strcasecmp(name, "BIO_SpndAni") == 0;
}

bool IsStealthArmorOption(const char* name)
{
    return name && strcasecmp(name, "IND_StlthArm") == 0;
}

float DriveRangeBonus(const Tech* tech)
{
    return tech && IsRangeDriveOption(tech->GetName().c_str()) ? 3.0f : 0.0f;
}

float SectionRangeWithDrives(const StrategyPlayer* player, const SectionDictionary::Section* section)
{
    if (!section)
        return 0.0f;
    float range = section->m_Range;
    for (const TechSet::Entry& entry : section->m_Options.GetEntries()) {
        const Tech* tech = entry.m_pTech;
        // Without a player or a tech tree nothing counts as researched, and the result is the
        // section's plain range.
        if (tech && player && player->GetTechTree() && player->GetTechTree()->IsResearched(tech))
            range += DriveRangeBonus(tech);
    }
    return range;
}

bool HasOptionInSections(const TechSet* const* lists, int32_t count, const char* optionName, bool* outAny,
                         bool* outAll)
{
    const bool valid = lists && count > 0 && optionName && *optionName;
    bool any = false;
    // Invalid arguments start all at false and skip the loop, yet both outputs are still written.
    bool all = valid;
    for (int32_t i = 0; valid && i < count; ++i) {
        // The loop does not stop at the first miss, because a later list can still set any. A null
        // list counts as a miss and makes all false.
        const bool found = SetHasOption(lists[i], optionName);
        any = any || found;
        all = all && found;
    }
    if (outAny)
        *outAny = any;
    if (outAll)
        *outAll = all;
    return all;
}

bool IsSpecialSection(const SectionDictionary::Section* section)
{
    if (!section)
        return false;
    switch (section->m_SectionType) {
    case SECTION_MISSION:
        return section->m_Name == "DNBarrage";
    case SECTION_COMMAND:
        return section->m_Name == "DNAssault";
    case SECTION_ENGINE:
        // Compares the first 11 characters, so any tech whose name begins this way matches. Unlike
        // the option tests above, case matters here.
        for (const TechSet::Entry& entry : section->m_Options.GetEntries())
            if (entry.m_pTech && strncmp(entry.m_pTech->GetName().c_str(), "DRV_AntiMat", 11) == 0)
                return true;
        return false;
    default:
        return false;
    }
}

bool IsTitleDesign(const SectionDictionary::Section* const sections[3], const char* customName,
                   int32_t shipClass)
{
    // A custom name rules the title out before the sections are looked at.
    if ((customName && *customName) || shipClass != SHIPCLASS_DREADNOUGHT || !sections)
        return false;
    for (int32_t slot = 0; slot < 3; ++slot)
        if (!IsSpecialSection(sections[slot]))
            return false;
    return true;
}

int32_t FindMarkSuffix(const std::string& name, int32_t& outNumber)
{
    outNumber = 1;
    // Only the last M of the name is examined: in "Raider Mk 3" it starts the mark, but in "Raider
    // Mk 3 Gamma" it is inside the last word and the name counts as unmarked.
    const size_t at = name.find_last_of("Mm");
    if (at == std::string::npos)
        return -1;
    const size_t following = name.size() - at - 1;
    // Two characters must follow the M, which also keeps the read of name[at + 2] below inside the
    // string.
    if (following < 2)
        return -1;
    const char next = name[at + 1];
    // A lower-case k needs a space after it, so a word that merely contains "mk" is not taken for
    // a mark. A capital K is enough by itself.
    if (!(next == 'K' || (next == 'k' && name[at + 2] == ' ')))
        return -1;
    if (following >= 3) {
        // For "Raider Mk 3" the M is at 7 and the digits are read from 10, giving 3. Text without
        // digits gives 0, and the clamp turns negative numbers into 0 and keeps large ones within
        // int32_t.
        const long number = strtol(name.c_str() + at + 3, nullptr, 10);
        outNumber = static_cast<int32_t>(std::clamp<long>(number, 0, INT32_MAX));
    }
    return static_cast<int32_t>(at);
}
