#pragma once
// The AI's rule store: per playable species, which ship sections suit which
// AI ship role (section rules) and which weapon families (weapon rules, kept
// but read by no decision). Built from the two affinity files by
// LoadAIAffinities when the AI runner loads its agent script; read-only
// between loads and shared by every computer player.
#include "game/defs/SectionDictionary.h"

#include <cstdint>
#include <memory>

struct AISectionRule {
    int32_t m_Role = 0;
    const SectionDictionary::Section* m_pSection = nullptr;
};

struct AIWeaponRule {
    int32_t m_Role = 0;
    int32_t m_Family = 0;
};

struct AIRuleSet {
    std::vector<AISectionRule> m_SectionRules; // file order
    std::vector<AIWeaponRule> m_WeaponRules;
};

class AIRulesDB {
public:
    static constexpr int32_t kSlotCount = 6;
    // The playable species in the order their rule sets are built.
    static constexpr int32_t kPlayableSpecies[5] = {0, 1, 2, 3, 5};

    // The section rules of the species with that role, in list order; at
    // most capacity written to out (with a null out only counted). More
    // matches than fit: one "maxout" warning and capacity returned.
    int32_t SelectRules_T(int32_t species, int32_t role, const AISectionRule** out, int32_t capacity) const;

    // The rule set of the species, or null (slot 4 and bad indices).
    const AIRuleSet* GetRuleSet(int32_t species) const;
    AIRuleSet* EditRuleSet(int32_t species);
    // Makes the species' rule set when it has none.
    AIRuleSet& MakeRuleSet(int32_t species);

private:
    std::unique_ptr<AIRuleSet> m_Slots[kSlotCount];
};

// The affinity files under the data tree.
constexpr const char* kAIAffinitySectionFile = "Data/Strategy/AI/affinity_section.csv";
constexpr const char* kAIAffinityWeaponFile = "Data/Strategy/AI/affinity_weapon.csv";

// A new store from both files, against the section dictionary (the loaded
// game definitions' when none is given). Bad rows are logged and skipped:
// all section-file messages, then all weapon-file messages, then the
// sections a species lacks, species by species.
std::unique_ptr<AIRulesDB> LoadAIAffinities(const char* sectionFile = kAIAffinitySectionFile,
                                            const char* weaponFile = kAIAffinityWeaponFile,
                                            const SectionDictionary* sections = nullptr);
