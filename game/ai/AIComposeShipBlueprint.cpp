/*
 * Composes a ship blueprint for an AI design request: sections, then options, then weapons, with a
 * failure code for the step that could not be met. Sections demanded by request flags claim their
 * slots first; role rules and random picks fill the mission and command slots, and the context
 * supplies the engine section. Weapons are picked bank by bank through fallbacks, and some small
 * banks are then re-armed for point defence. A wrapper repeats this for each allowed ship class
 * until one succeeds. Random picks use client script calls, so callers push the script client
 * first.
 */
#include "game/ai/AIComposeShipBlueprint.h"

#include "engine/core/Log.h"
#include "game/ai/AIPlayerContext.h"
#include "game/ai/AIShipRole.h"
#include "game/ai/AIShipRoleRules.h"
#include "game/defs/DefaultWeaponTable.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/GameEnums.h"
#include "game/defs/SpeciesInfo.h"
#include "game/defs/Tech.h"
#include "game/defs/TechTree.h"
#include "game/defs/Weapon.h"
#include "game/defs/WeaponDictionary.h"
#include "game/script/ScriptClientRead.h"
#include "game/strategy/model/ShipBlueprintSummary.h"
#include "game/strategy/model/StrategyPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <strings.h>

namespace {

// Weapon types a design takes at most once, and the one it never takes.
constexpr int32_t kShieldbreakerType = 21;
constexpr int32_t kTractorbeamType = 7;
constexpr int32_t kGrappleType = 25;

// The working record of one composition's weapon choice.
struct AIWeaponTypeTally {
    // Handed to the weapon picks as the types to leave out. It is a preference, not a hard limit:
    // the last try in AIPickBankWeapon drops the list, so a second weapon of a type can still turn
    // up when nothing else arms the bank.
    std::vector<int32_t> m_ExcludedTypes{kGrappleType};
    int32_t m_Shieldbreakers = 0;
    int32_t m_Tractorbeams = 0;

    // Called for each armed bank. The first shieldbreaker or tractor beam puts its type on the
    // excluded list, so that the banks after it look for something else.
    void Note(const Weapon* weapon)
    {
        if (weapon->IsDerivedFrom(kShieldbreakerType)) {
            if (m_Shieldbreakers++ == 0)
                Exclude(kShieldbreakerType);
        } else if (weapon->IsDerivedFrom(kTractorbeamType)) {
            if (m_Tractorbeams++ == 0)
                Exclude(kTractorbeamType);
        }
    }
    void Exclude(int32_t type)
    {
        if (std::find(m_ExcludedTypes.begin(), m_ExcludedTypes.end(), type) == m_ExcludedTypes.end())
            m_ExcludedTypes.push_back(type);
    }
};

bool NameIs(const SectionDictionary::Section* section, const char* name)
{
    return section && strcasecmp(section->m_Name.c_str(), name) == 0;
}

const SectionDictionary* Sections()
{
    const GameDefinitions* definitions = GameDefinitions::GetCurrent();
    return definitions ? definitions->GetSectionDictionary() : nullptr;
}

const SectionDictionary::Section* OwnSection(const AIPlayerContext* context, const char* name)
{
    const SectionDictionary* sections = Sections();
    const StrategyPlayer* player = context->GetOwnPlayer();
    return sections && player ? sections->FindSectionByName(name, player->m_Species) : nullptr;
}

// The best researched weapon of the species for the bank (family -1: any);
// a no-tracking pick that finds nothing tries again with tracking weapons.
const Weapon* BestAvailable(const AIPlayerContext* context, int32_t family, int32_t turretClass,
                            int32_t turretSize, const std::vector<int32_t>* excludedIds,
                            const std::vector<int32_t>* excludedTypes, bool tiny, bool noTracking)
{
    const GameDefinitions* definitions = GameDefinitions::GetCurrent();
    const DefaultWeaponTable* table = definitions ? definitions->GetDefaultWeaponTable() : nullptr;
    const StrategyPlayer* player = context ? context->GetOwnPlayer() : nullptr;
    if (!table || !player)
        return nullptr;
    const TechTree* tree = player->GetTechTree();
    // Only tiny weapons fit a tiny bank: there "not tiny" would leave every
    // engine's bank empty and fail the whole design.
    tiny = tiny || turretSize == TURRET_TINY;
    const Weapon* weapon = table->SelectBestWeapon(player->m_Species, tree, excludedIds, excludedTypes,
                                                   family, turretClass, turretSize, tiny, noTracking, true);
    if (!weapon && noTracking)
        weapon = table->SelectBestWeapon(player->m_Species, tree, excludedIds, excludedTypes, family,
                                         turretClass, turretSize, tiny, false, true);
    return weapon;
}

const std::vector<int32_t>* PlayerWeaponList(const AIPlayerContext* context)
{
    const StrategyPlayer* player = context ? context->GetOwnPlayer() : nullptr;
    return player ? &player->m_ExcludedWeapons : nullptr;
}

// Tests the role first, then the stealth flag, the research and last the sections themselves. The
// player is used without a check, which holds because AIComposeShipBlueprint returns early when
// there is none.
bool IsOptionAllowed(const AIPlayerContext* context, const AIDesignRequest& request,
                     const ResolvedBlueprint& blueprint, const SectionDictionary::Section* section,
                     const Tech* tech)
{
    const std::string& name = tech->GetName();
    // A cheap colony ship of the Rezid takes options other than range drives; one of another
    // species takes nothing but range drives and suspended animation.
    if (request.m_Role == AISHIPROLE_COLONIZE_CHEAP) {
        if (context->GetOwnPlayer()->m_Species == SPECIES_REZID) {
            if (IsRangeDriveOption(name.c_str()))
                return false;
        } else if (!IsRangeDriveOption(name.c_str()) && !IsSuspendedAnimationOption(name.c_str())) {
            return false;
        }
    }
    const bool stealth = IsStealthArmorOption(name.c_str());
    if (stealth && !(request.m_Flags & AIDESIGN_STEALTH_ARMOUR))
        return false;
    const TechTree* tree = context->GetOwnPlayer()->GetTechTree();
    if (!tree || !tree->IsResearched(tech))
        return false;
    if (stealth) {
        // A ship-wide option must be offered by every section present.
        for (const ResolvedSection& entry : blueprint.m_Sections)
            if (entry.m_pSection && !entry.m_pSection->OffersOption(name.c_str()))
                return false;
        return true;
    }
    return section->OffersOption(name.c_str());
}

// Takes at most one option from each group, from the highest index down: in a group of three, 2 is
// tried, then 1, then 0, and the first allowed one ends the search. The sections must be in place
// already, as a stealth option is checked against all of them.
void AddOptions(const AIPlayerContext* context, const AIDesignRequest& request, ResolvedBlueprint& blueprint)
{
    for (ResolvedSection& entry : blueprint.m_Sections) {
        const SectionDictionary::Section* section = entry.m_pSection;
        if (!section)
            continue;
        const TechSet& options = section->m_Options;
        for (size_t group = 0; group < options.GetGroupCount(); ++group) {
            if (entry.m_OptionCount >= ResolvedSection::kMaxOptions)
                break;
            for (int index = options.GetGroupSize(group) - 1; index >= 0; --index) {
                const Tech* tech = options.GetGroupTech(group, index);
                if (!tech || !IsOptionAllowed(context, request, blueprint, section, tech))
                    continue;
                entry.m_Options[entry.m_OptionCount++] = tech;
                break;
            }
        }
    }
}

// Flag 0x20000 asks for more point defence; a destroyer carries less.
float PointDefenceShare(const AIDesignRequest& request)
{
    if (request.m_Flags & AIDESIGN_MORE_POINT_DEFENCE)
        return 0.75f;
    if (request.m_ShipClass == 0)
        return 0.5f;
    return cl_CoinToss(0.3f) ? 1.0f : 0.75f;
}

bool IsPointDefenceBank(const SectionBank& bank)
{
    return bank.m_TurretClass == TURRET_STANDARD && bank.m_TurretSize == TURRET_SMALL;
}

// Overwrites part of the standard small banks, already armed by AddWeapons, with one tiny weapon.
// The share of the bank count gives the number wanted, and integer division turns that into a step
// between banks: 8 banks at 0.5 want 4, step 9 / 4 = 2, so banks 0, 2, 4 and 6 change.
void AddPointDefence(const AIPlayerContext* context, const AIDesignRequest& request, bool noTracking,
                     int32_t pointDefenceCount, ResolvedBlueprint& blueprint)
{
    const Weapon* weapon =
        AIPickBankWeapon(context, nullptr, TURRET_STANDARD, TURRET_SMALL, true, noTracking);
    const float share = PointDefenceShare(request);
    const int32_t wanted = static_cast<int32_t>(std::floor(share * static_cast<float>(pointDefenceCount)));
    // One bank at a share of 0.5 floors to 0: the bank keeps its weapon, and the division below is
    // spared a zero.
    if (!weapon || wanted < 1)
        return;
    const int32_t step = std::max(1, (pointDefenceCount + 1) / wanted);
    int32_t number = 0;
    for (ResolvedSection& entry : blueprint.m_Sections) {
        const SectionDictionary::Section* section = entry.m_pSection;
        if (!section)
            continue;
        const bool all = NameIs(section, "DEPointDefence") || NameIs(section, "CRPointDefence");
        for (uint32_t i = 0; i < entry.m_WeaponCount; ++i) {
            if (!IsPointDefenceBank(section->m_Banks[i]))
                continue;
            if (all || number % step == 0)
                entry.m_Weapons[i] = weapon;
            // Runs on across the sections, and counts banks that were skipped too, so the spacing
            // holds over the whole ship.
            ++number;
        }
    }
}

// Arms every empty bank; false (the message logged) when a bank finds no weapon.
bool AddWeapons(AIPlayerContext* context, const AIDesignRequest& request, bool noTracking,
                ResolvedBlueprint& blueprint, int32_t& pointDefenceCount)
{
    AIWeaponTypeTally tally;
    // Tossed once for the design, whatever its role, so the banks of the third section all follow
    // the same choice.
    const bool planetAttack = cl_CoinToss(0.8f);
    const bool planetRole =
        request.m_Role == AISHIPROLE_PLANET_ATTACK || request.m_Role == AISHIPROLE_PLANET_ATTACK_BIO;
    for (int32_t slot = 0; slot < 3; ++slot) {
        ResolvedSection& entry = blueprint.m_Sections[slot];
        const SectionDictionary::Section* section = entry.m_pSection;
        if (!section)
            continue;
        // The weapon index is the bank index from here on; AddPointDefence relies on that when it
        // reads m_Banks[i]. Banks beyond kMaxWeapons are left out.
        entry.m_WeaponCount =
            static_cast<uint32_t>(std::min<size_t>(section->m_Banks.size(), ResolvedSection::kMaxWeapons));
        for (uint32_t i = 0; i < entry.m_WeaponCount; ++i) {
            const SectionBank& bank = section->m_Banks[i];
            // A reference to the slot itself, so each pick below writes straight into the
            // blueprint. The picks form a chain: a later one is tried only while the slot is still
            // null.
            const Weapon*& weapon = entry.m_Weapons[i];
            // No pick can take a hidden weapon: a bank built for one (the
            // siege section's planet missiles) keeps it, or it fails always.
            if (!weapon)
                weapon = AIFixedBankWeapon(bank);
            if (!weapon && request.m_Role == AISHIPROLE_COLONIZE_CHEAP)
                weapon = AIPickColonizerWeapon(context, bank.m_TurretClass, bank.m_TurretSize,
                                               &tally.m_ExcludedTypes, noTracking);
            // On planet attack designs that won the toss, the third section's banks take the best
            // weapon of any family, ahead of the AI's favourite.
            if (!weapon && planetAttack && planetRole && slot == 2)
                weapon = AIPickBestWeapon(context, bank.m_TurretClass, &tally.m_ExcludedTypes,
                                          bank.m_TurretSize, noTracking);
            if (!weapon)
                weapon = AIPickBankWeapon(context, &tally.m_ExcludedTypes, bank.m_TurretClass,
                                          bank.m_TurretSize, false, noTracking);
            if (!weapon)
                weapon =
                    AIPickBestWeapon(context, bank.m_TurretClass, nullptr, bank.m_TurretSize, noTracking);
            if (!weapon) {
                // Until the player researches a weapon for this kind of bank
                // every request with it fails here: one line per cause and AI.
                const uint32_t cause = (static_cast<uint32_t>(bank.m_TurretClass) << 16) |
                                       (static_cast<uint32_t>(bank.m_TurretSize) << 1) |
                                       (noTracking ? 1u : 0u);
                // The cause packs class, size and the tracking bit: class 1, size 2, no tracking
                // gives 0x10000 | 4 | 1 = 0x10005. A false answer skips the message, but the
                // design fails all the same.
                if (!context->NoteDesignFailure(cause))
                    return false;
                // The player's name is an argument, never the format.
                char text[512];
                std::snprintf(
                    text, sizeof(text),
                    "While AI for %s was designing a ship:\nDid not find any weapon to match %s, %s, "
                    "bNoTrackingWeapons=%i.\n",
                    context->GetOwnPlayer()->m_Name.c_str(), TurretClassName(bank.m_TurretClass),
                    TurretSizeName(bank.m_TurretSize), noTracking ? 1 : 0);
                LogWarning("%s", text);
                return false;
            }
            tally.Note(weapon);
            if (IsPointDefenceBank(bank))
                ++pointDefenceCount;
        }
    }
    return true;
}

} // namespace

const SectionDictionary::Section* AIFindSectionWithOption(const AIPlayerContext* context, int32_t shipClass,
                                                          const char* optionName)
{
    if (!context || !optionName)
        return nullptr;
    for (const SectionDictionary::Section* section : context->GetAvailableSections())
        if (section->m_ShipClass == shipClass && section->OffersOption(optionName))
            return section;
    return nullptr;
}

const Weapon* AIPickBestWeapon(const AIPlayerContext* context, int32_t turretClass,
                               const std::vector<int32_t>* excludedTypes, int32_t turretSize, bool noTracking)
{
    return BestAvailable(context, -1, turretClass, turretSize, PlayerWeaponList(context), excludedTypes,
                         false, noTracking);
}

// Widens the search step by step: the AI's favourite family, then any family, then any family with
// both exclusion lists dropped, because a bank without a weapon fails the whole design. A
// replacement is asked for last and taken only if it fits the bank.
const Weapon* AIPickBankWeapon(const AIPlayerContext* context, const std::vector<int32_t>* excludedTypes,
                               int32_t turretClass, int32_t turretSize, bool tinyOnly, bool noTracking)
{
    if (!context)
        return nullptr;
    const std::vector<int32_t>* playerList = PlayerWeaponList(context);
    const int32_t family = context->GetFavouriteWeaponFamily();
    const Weapon* weapon = nullptr;
    // Large banks of a laser or gauss favourite take the best of any family.
    if (!(turretSize == TURRET_LARGE && (family == WEAPONFAMILY_LASER || family == WEAPONFAMILY_GAUSS)))
        weapon = BestAvailable(context, family, turretClass, turretSize, playerList, excludedTypes, tinyOnly,
                               noTracking);
    if (!weapon)
        weapon = BestAvailable(context, -1, turretClass, turretSize, playerList, excludedTypes, tinyOnly,
                               noTracking);
    if (!weapon)
        weapon = BestAvailable(context, -1, turretClass, turretSize, nullptr, nullptr, tinyOnly, noTracking);
    if (!weapon)
        return nullptr;
    // A replacement of another size would not sit on the bank: the design
    // would fail validation, so only one that fits is taken.
    const Weapon* replacement = context->PickWeaponReplacement(weapon, playerList);
    if (replacement && WeaponTurretFits(replacement, turretClass, turretSize))
        weapon = replacement;
    return weapon;
}

// Returns the weapon named by the bank only when it is hidden and fits. For a visible one the
// answer is null, and the bank goes through the ordinary picks.
const Weapon* AIFixedBankWeapon(const SectionBank& bank)
{
    const GameDefinitions* definitions = GameDefinitions::GetCurrent();
    const WeaponDictionary* weapons = definitions ? definitions->GetWeaponDictionary() : nullptr;
    if (!weapons || bank.m_Weapon.empty())
        return nullptr;
    const Weapon* weapon = weapons->FindWeapon(bank.m_Weapon);
    return weapon && weapon->IsHidden() && WeaponTurretFits(weapon, bank.m_TurretClass, bank.m_TurretSize)
               ? weapon
               : nullptr;
}

const Weapon* AIPickColonizerWeapon(const AIPlayerContext* context, int32_t turretClass, int32_t turretSize,
                                    const std::vector<int32_t>* excludedTypes, bool noTracking)
{
    // Sizes are compared as numbers, so this depends on the enum running in order of size. Null
    // for other banks lets AddWeapons go on to its next pick.
    if (turretClass != TURRET_STANDARD || turretSize > TURRET_MEDIUM)
        return nullptr;
    return AIPickBestWeapon(context, TURRET_STANDARD, excludedTypes, turretSize, noTracking);
}

// Fills the blueprint in a fixed order: sections for special flags, mission section in slot 0,
// command in slot 1, engine in slot 2, options, range test, weapons. Later steps rely on earlier
// ones, and a step that fails returns its own code with the blueprint left partly filled.
int32_t AIComposeShipBlueprint(AIPlayerContext* context, ResolvedBlueprint& blueprint,
                               const AIDesignRequest& request, bool sectionsOnly)
{
    blueprint.Clear();
    if (!context || !context->GetOwnPlayer())
        return AICOMPOSE_NO_MISSION;

    struct Special {
        uint32_t m_Flag;
        const char* m_Option;
        int32_t m_Failure;
    };
    const Special specials[] = {
        {AIDESIGN_CLOAKING, "SLD_Clk", AICOMPOSE_NO_CLOAK},
        {AIDESIGN_DEFLECTOR, "SLD_Def", AICOMPOSE_NO_DEFLECTOR},
        {AIDESIGN_SENSORS, "CCC_AdvSens", AICOMPOSE_NO_SENSORS},
    };
    // These go first to claim their slot before the rules fill it. Only the first section offering
    // the option is considered, and it must belong in slot 0 or 1. If cloaking and deflector both
    // lead to slot 1, the request fails with AICOMPOSE_NO_DEFLECTOR.
    for (const Special& special : specials) {
        if (!(request.m_Flags & special.m_Flag))
            continue;
        const SectionDictionary::Section* section =
            AIFindSectionWithOption(context, request.m_ShipClass, special.m_Option);
        if (!section || section->m_SectionType < 0 || section->m_SectionType >= 2 ||
            blueprint.m_Sections[section->m_SectionType].m_pSection)
            return special.m_Failure;
        blueprint.m_Sections[section->m_SectionType].m_pSection = section;
    }

    // Follows the mission section once the rules pick one, so that command and engine are chosen
    // for its class and not for the requested one.
    int32_t hullClass = request.m_ShipClass;
    const AISectionRule* rules[kAIMaxRules];
    ResolvedSection& missionEntry = blueprint.m_Sections[0];
    if (!missionEntry.m_pSection) {
        const int32_t count = AISelectSectionClassRulesForClasses(
            context, true, request.m_Role, request.m_ShipClass, request.m_Flags, 0, rules, kAIMaxRules);
        if (count <= 0)
            return AICOMPOSE_NO_MISSION;
        missionEntry.m_pSection = rules[static_cast<int32_t>(cl_Random(0, count - 1))]->m_pSection;
        // For a class 0 request without tracking weapons a torpedo section gives way to armour; if
        // no DEArmor is found for the species, the torpedo section stays.
        if (request.m_ShipClass == 0 && (request.m_Flags & AIDESIGN_NO_TRACKING) &&
            NameIs(missionEntry.m_pSection, "DETorpedo"))
            if (const SectionDictionary::Section* armour = OwnSection(context, "DEArmor"))
                missionEntry.m_pSection = armour;
        hullClass = missionEntry.m_pSection->m_ShipClass;
    }

    if (!missionEntry.m_pSection->IsAutonomous()) {
        ResolvedSection& commandEntry = blueprint.m_Sections[1];
        if (!commandEntry.m_pSection) {
            // Rules for the role come first, then those of the default role, so a role without
            // command rules of its own can still get a section.
            int32_t count = AISelectSectionClassRulesFirst(request.m_Role, context, true, hullClass, 1, rules,
                                                           kAIMaxRules);
            if (count <= 0)
                count = AISelectSectionClassRulesFirst(AISHIPROLE_DEFAULT, context, true, hullClass, 1, rules,
                                                       kAIMaxRules);
            if (count <= 0)
                return AICOMPOSE_NO_COMMAND;
            const SectionDictionary::Section* command =
                rules[static_cast<int32_t>(cl_Random(0, count - 1))]->m_pSection;
            if (request.m_ShipClass == 0 || request.m_ShipClass == 1) {
                if (NameIs(command, "DECommand") && context->HaveSection("DEHammerhead"))
                    command = OwnSection(context, "DEHammerhead");
                else if (NameIs(command, "CRCommand") && context->HaveSection("CRHammerhead"))
                    command = OwnSection(context, "CRHammerhead");
            } else if (request.m_ShipClass == 2 && NameIs(command, "DNCommand")) {
                // The order is the preference: the first of these sections that the AI has
                // replaces the plain command section.
                for (const char* name :
                     {"DNAssault", "DNBattleBridge", "DNAIC", "DNAbsorber", "DNDeflector"}) {
                    if (context->HaveSection(name)) {
                        command = OwnSection(context, name);
                        break;
                    }
                }
            }
            commandEntry.m_pSection = command;
        }
        const bool cheap = request.m_Role == AISHIPROLE_COLONIZE_CHEAP &&
                           context->GetOwnPlayer()->m_Species == SPECIES_REZID;
        // The hull class is an index into arrays, so a value outside 0 to 2 gives no engine and
        // fails below. The cheapest engine is for the Rezid's cheap colony ships.
        const SectionDictionary::Section* engine = hullClass >= 0 && hullClass <= 2
                                                       ? (cheap ? context->m_CheapestEngineSections[hullClass]
                                                                : context->m_BestEngineSections[hullClass])
                                                       : nullptr;
        if (!engine)
            return AICOMPOSE_NO_ENGINE;
        blueprint.m_Sections[2].m_pSection = engine;
    }

    // Comes after the sections, which decide what can be offered, and before the range is read.
    AddOptions(context, request, blueprint);
    // A minimum of 0 switches the test off. It applies to a sections-only composition too, so a
    // design that falls short is dropped before the weapons are picked.
    if (request.m_MinRange > 0.0f && blueprint.GetRange() < request.m_MinRange)
        return AICOMPOSE_RANGE;
    if (sectionsOnly)
        return AICOMPOSE_DONE;

    const bool noTracking = (request.m_Flags & AIDESIGN_NO_TRACKING) != 0;
    int32_t pointDefenceCount = 0;
    const bool armed = AddWeapons(context, request, noTracking, blueprint, pointDefenceCount);
    // Needs the weapon counts and the bank count that AddWeapons leaves behind. It also runs when
    // arming failed, but the result still follows armed.
    AddPointDefence(context, request, noTracking, pointDefenceCount, blueprint);
    return armed ? AICOMPOSE_DONE : AICOMPOSE_NO_WEAPON;
}

// The first class that composes wins. If none does, the caller gets the failure of the first class
// tried: with the range failing on the first and no engine on the second, the answer is
// AICOMPOSE_RANGE. An empty class list gives AICOMPOSE_NO_CLASS.
int32_t AIComposeShipBlueprintForClasses(AIPlayerContext* context, const AIDesignRequest& request,
                                         bool sectionsOnly, ResolvedBlueprint& out)
{
    int32_t classes[3];
    const int32_t classCount = AIRequestClassList(request.m_ShipClass, request.m_Flags, classes);
    AIDesignRequest composed = request;
    // The two class flags have done their work in the class list, so they are taken out and each
    // try is for a single class.
    composed.m_Flags &= ~uint32_t{AIDESIGN_SMALLER_CLASS | AIDESIGN_LARGER_CLASS};
    int32_t first = AICOMPOSE_NO_CLASS;
    for (int32_t i = 0; i < classCount; ++i) {
        composed.m_ShipClass = classes[i];
        out.Clear();
        const int32_t result = AIComposeShipBlueprint(context, out, composed, sectionsOnly);
        if (result == AICOMPOSE_DONE)
            return AICOMPOSE_DONE;
        if (i == 0)
            first = result;
    }
    return first;
}
