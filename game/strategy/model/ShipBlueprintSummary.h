#pragma once
// A design resolved into the loaded definitions and summed into one record:
// command points, cost, upkeep, capabilities, capacities, speeds, health and
// ship class. The design screen, design validation, the AI's designer and the
// server all read it. Beside it: option tests, the mark suffix of design names
// and the title-design rule.
#include <cstdint>
#include <string>
#include <vector>

#include "game/defs/SectionDictionary.h"

class ShipBlueprint;
class ShipDesign;
class StrategyPlayer;
class Tech;
class Weapon;

// Capability bit set when every present section carries stealth armour.
constexpr uint32_t kCapabilityStealthArmour = 0x100000;

struct ResolvedSection {
    static constexpr uint32_t kMaxWeapons = 50;
    static constexpr uint32_t kMaxOptions = 20;

    const SectionDictionary::Section* m_pSection = nullptr;
    uint32_t m_WeaponCount = 0;
    uint32_t m_OptionCount = 0;
    const Weapon* m_Weapons[kMaxWeapons] = {};
    const Tech* m_Options[kMaxOptions] = {};
};

struct ResolvedBlueprint {
    ResolvedSection m_Sections[3];

    void Clear() { *this = ResolvedBlueprint(); }
    // The three section definitions in slot order (null for empty slots); returns 3.
    int32_t GetSections(const SectionDictionary::Section* out[3]) const;
    // Whether the option is in every section tested: all present sections for
    // a ship-wide option, else only the section of the given type.
    bool HasOption(int32_t sectionType, const char* optionName) const;

    // The sections' ranges, plus 3 for each range drive option.
    float GetRange() const;
    // The design capability bits the sections give the player: 0x4 cloaking
    // ("SLD_Clk" offered, "SLD_Intang" not), 0x8 deflector ("SLD_Def"), 0x10
    // sensors (a scan range, the rebel one for a rebel player).
    uint32_t GetCapabilities(const SectionPlayer* player) const;
    // The design's sections and, unless sectionsOnly, its banks (weapons by
    // id) and options (techs by name), against the loaded definitions.
    static void FromDesign(const ShipDesign& design, bool sectionsOnly, ResolvedBlueprint& out);
    // The design record of the blueprint: each section's key, its banks'
    // weapons and its option names; name and flags are left alone.
    void ToDesignSpec(ShipBlueprint& out) const;
};

struct ShipBlueprintSummary {
    int32_t m_CommandPoints = 0;
    int32_t m_Cost = 0;
    int32_t m_Upkeep = 0;
    uint32_t m_Capabilities = 0;
    int32_t m_Colonists = 0;
    float m_Infrastructure = 0.0f;
    float m_Terraforming = 0.0f;
    bool m_bDefencePlatform = false;
    float m_RefuelingCapacity = 0.0f;
    float m_RepairCapacity = 0.0f;
    int32_t m_MiningCapacity = 0;
    int32_t m_MiningRate = 0;
    float m_Range = 0.0f;
    float m_Health = 0.0f;
    float m_SectionHealth[3] = {0.0f, 0.0f, 0.0f};
    float m_Mass = 0.0f;
    float m_FtlSpeed = 0.0f;
    float m_NodeSpeed = 0.0f;
    float m_MaxSpeed = 0.0f;
    float m_MaxTurnRate = 0.0f;
    float m_ScanRange = 0.0f;
    int32_t m_Mounts = 0;
    int32_t m_ShipClass = -1;

    void Reset() { *this = ShipBlueprintSummary(); }
};

// Fills the summary from the resolved design for the player (which may be
// null). With skipPlayerFactors the player's per-class cost and command
// factors are left out. Without a resolved design the summary is only reset.
void ShipBlueprintSummarize(ShipBlueprintSummary* summary, const ResolvedBlueprint* resolved,
                            const StrategyPlayer* player, bool skipPlayerFactors);

// Option tests. Names compare without regard to case.
bool IsRangeDriveOption(const char* name);
bool IsSuspendedAnimationOption(const char* name);
bool IsStealthArmorOption(const char* name);
// 3.0 for a range drive option, 0 otherwise and for none.
float DriveRangeBonus(const Tech* tech);
// The section's Range plus the bonus of each range drive option it offers
// that the player has researched.
float SectionRangeWithDrives(const StrategyPlayer* player, const SectionDictionary::Section* section);
// Over count option lists (a null list holds nothing): whether the option is
// in some list (any) and in every list (all); returns all, false for no lists.
bool HasOptionInSections(const TechSet* const* lists, int32_t count, const char* optionName, bool* outAny,
                         bool* outAll);

// The section of a title design in its slot: the mission "DNBarrage", the
// command "DNAssault", an engine that offers "DRV_AntiMat".
bool IsSpecialSection(const SectionDictionary::Section* section);
// A dreadnought without a custom name whose three slots hold special sections.
bool IsTitleDesign(const SectionDictionary::Section* const sections[3], const char* customName,
                   int32_t shipClass);

// The position of the name's mark suffix ("Mk 3", "MK2") and its number, or
// -1 and 1 when it has none.
int32_t FindMarkSuffix(const std::string& name, int32_t& outNumber);
