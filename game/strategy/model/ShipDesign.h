#pragma once
// A player's ship design: a blueprint, and once summarised the three section
// definitions, the summary figures, the weapons on its banks and the union of
// the sections' capability flags. Ships refer to their design by network id.
// This holds the design's cost, capability and engine queries, its validation
// and the design-name rules.
#include "engine/net/NetworkObject.h"
#include "game/defs/SectionDictionary.h"
#include "game/strategy/model/CombatTechVars.h"
#include "game/strategy/model/DesignDefinitions.h"
#include "game/strategy/model/DesignSavedForms.h"
#include "game/strategy/model/ShipBlueprint.h"
#include "game/strategy/model/ShipBlueprintSummary.h"
#include "game/strategy/model/TripleSum.h"
#include "game/strategy/model/WeaponGroupSet.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

class StrategyPlayer;
class Weapon;
class WeaponDictionary;

// Results of ShipDesign::Validate.
enum ValidationResult : int32_t {
    VR_OK = 0,
    VR_NOPLAYER = 1,
    VR_NONAME = 2,
    VR_NOTSUMMARIZED = 3,
    VR_MISSINGSECTION = 4,
    VR_EXCLUDEDSECTION = 5,
    VR_MISMATCHEDSECTIONTYPE = 6,
    VR_MISMATCHEDSECTIONCLASS = 7, // has no name
    VR_SECTIONPREQSNOTMET = 8,
    VR_OPTIONPREQSNOTMET = 9,
    VR_MISMATCHEDGUNBANKS = 10,
    VR_MISSINGWEAPON = 11,
    VR_MISMATCHEDWEAPON = 12,
    VR_AIDISABLED = 13,
    VR_MUSTMATCHOPTION = 14, // has no name
};

// The name of a result; "" for 7, 14 and any value outside the list.
const char* ValidationResultName(int32_t result);

// One weapon on a bank of the design.
struct DesignWeapon {
    int32_t m_Slot = 0;
    int32_t m_Bank = 0;
    const Weapon* m_pWeapon = nullptr;
};

class ShipDesign : public NetworkObject {
public:
    static constexpr int32_t kSlotCount = 3;

    ShipDesign() = default;

    // Makes the design ready for use, after every load and whenever a design is
    // made or changed: clears what was derived, resolves the sections, adds
    // each section's built-in options, rebuilds gun banks that do not match
    // their section (logging the mismatch when the slot had banks), summarises
    // and classifies. Returns the design's command category
    // (CommandCategoryValue); a design of COMMANDCATEGORY_OTHER takes no
    // command points.
    int32_t Prepare(const DesignDefinitions& defs);
    int32_t Prepare() { return Prepare(DesignDefinitions::Current()); }
    // Rebuilds the gun banks of all three slots from their sections, whether
    // they match or not; a slot without a section ends with none.
    void RebuildAllGunBanks(const DesignDefinitions& defs);
    void RebuildAllGunBanks() { RebuildAllGunBanks(DesignDefinitions::Current()); }

    // Resolves the blueprint, summarises it for the owner (without the
    // owner's per-class factors, which the cost queries apply) and rebuilds the
    // weapon list and masks. False when no section resolved.
    bool Summarize(const DesignDefinitions& defs);

    int32_t GetShipClass() const { return m_ShipClass; }
    const SectionDictionary::Section* GetSection(int32_t slot) const;
    // The slot names a section (its key is not (0, 0)): such a section can be lost.
    bool IsSlotMarked(int32_t slot) const;
    const TripleSum& GetMaxHealth() const { return m_MaxHealth; }

    // Costs: the base values with the owner's factors, truncated.
    int32_t GetBuildCost() const;
    int32_t GetSavingsCost() const;
    // What the design is worth when broken up or harvested: its command points
    // with the owner's factor of its class, as the savings cost counts them.
    int32_t GetSupplyFactor() const { return GetSavingsCost(); }
    int32_t GetRebelScaledValue() const;
    bool HasRefinerySection() const;
    bool AllSectionsHaveSpecies(int32_t species) const;
    bool AllSectionsMatchSpecies() const;
    // The engine era of the engine slot's section, else of the mission slot's.
    int32_t GetEngineValue() const;
    static int32_t GetEngineValue(const ShipDesign* design) { return design ? design->GetEngineValue() : 0; }

    // Over the used slots of a blueprint: any = some slot chose the option, all
    // = every used slot did; returns all and any together.
    static bool HasOptionInAllSections(const ShipBlueprint* blueprint, const char* optionName, bool* outAny,
                                       bool* outAll);
    bool HasOptionInAllSections(const char* optionName, bool* outAny, bool* outAll) const
    {
        return HasOptionInAllSections(&m_Blueprint, optionName, outAny, outAll);
    }
    // Whether the three sections offer the option (any and all); both false
    // for a null design.
    static bool SectionsOfferOption(const ShipDesign* design, const char* optionName, bool* outAny,
                                    bool* outAll);
    void SetWeaponGroups(const WeaponGroupSet& groups);

    // The first failing check (ValidationResult); changes nothing.
    int32_t Validate(const DesignDefinitions& defs) const;
    int32_t Validate() const { return Validate(DesignDefinitions::Current()); }

    // The blueprint's fields, "Dtc", "Dwgv" and, when set, "Dwg". Load is
    // false for a damaged design, which then stays as it was; it skips the
    // "DRefCnt" of older files and completes the weapon references from the
    // dictionary (the loaded game definitions' when none is given).
    void Save(IDataStream& stream);
    bool Load(IDataStream& stream);
    bool Load(IDataStream& stream, const WeaponDictionary* weapons);

    // The id, the three blueprint sections and the summary figures, into the
    // current sync log; returns their wrapping sum.
    uint32_t SyncLogState() const;
    // The same sum without writing the sync log: the check value a client
    // compares with the server's.
    uint32_t ComputeChecksum() const;

    ShipBlueprint m_Blueprint;
    StrategyPlayer* m_pOwner = nullptr;
    int32_t m_CreationTurn = 0; // "Dtc"
    bool m_bWeaponGroupsValid = false;
    WeaponGroupSet m_WeaponGroups;

    // Filled by Summarize.
    const SectionDictionary::Section* m_pSections[kSlotCount] = {nullptr, nullptr, nullptr};
    ShipBlueprintSummary m_Summary;
    // A fresh number at every preparation and gun bank rebuild, never the
    // same for two: what a ship took from the design stands while it does.
    uint32_t m_Revision = 0;
    int32_t m_ShipClass = -1;
    int32_t m_SlotCount = kSlotCount;
    // The three base values: cost, command points and upkeep.
    int32_t m_BaseCost = 0;
    int32_t m_BaseCommandPoints = 0;
    int32_t m_BaseUpkeep = 0;
    uint32_t m_AbilityFlags = 0;
    // A defence platform: no command cost and no ship upkeep.
    bool m_bDefencePlatform = false;
    TripleSum m_MaxHealth;
    std::vector<DesignWeapon> m_Weapons;
    uint32_t m_WeaponClassMask = 0;
    uint32_t m_TurretClassMask = 0;
    CombatTechMask m_TechMask;
    // What the last save wrote of the design, for the next save.
    mutable DesignWrittenForm m_SavedForm;

private:
    // The steps of Prepare and Summarize.
    void ClearDerived();
    void AddBuiltInOptions(int32_t slot);
    void CheckGunBanks(int32_t slot, const DesignDefinitions& defs);
    void RebuildGunBanks(int32_t slot, const SectionDictionary::Section* section,
                         const DesignDefinitions& defs);
    void StoreSummary(const ResolvedBlueprint& resolved);
    void RebuildWeaponEntries(const ResolvedBlueprint& resolved);
    void RebuildTechMasks();
    int32_t Classify();
};

// A design's id, its command points and its cost with the owner's factors.
struct DesignCost {
    void Set(const StrategyPlayer* owner, const ShipDesign* design);

    int32_t m_DesignId = 0;
    int32_t m_CommandPoints = 0;
    int32_t m_CommandPointsB = 0;
    int32_t m_Cost = 0;
};

// The owner's per-class factors applied to an amount, as the design's own
// cost queries apply them (for blueprints that are not designs yet).
int32_t CostForClass(int32_t amount, int32_t shipClass, const StrategyPlayer* owner);
int32_t SavingsCostForClass(int32_t amount, int32_t shipClass, const StrategyPlayer* owner);

// The default display name of a blueprint: the title name for the title
// design, else the mission section's name (its abbreviation in the short form).
std::string MakeDesignName(const SectionDictionary* sections, const ShipBlueprint& blueprint, bool shortForm);
// The name without its mark suffix, trimmed, and the mark's number.
std::string StripMarkSuffix(const std::string& name, int32_t& outNumber);
// The base name with " Mk n", n above the number of every same-named design of
// the class on the lists; the plain stem when none is there.
std::string MakeUniqueDesignName(const std::string& baseName, int32_t shipClass,
                                 std::initializer_list<const std::vector<ShipDesign*>*> designLists);
// The design's own name made unique against the lists (MakeUniqueDesignName
// for the design's name and ship class).
std::string UniqueDesignName(const ShipDesign& design,
                             std::initializer_list<const std::vector<ShipDesign*>*> designLists);
