/*
 * Turns the two affinity files into one rule set per playable species and answers lookups by
 * species and ship role. The row handlers only check and convert text, collecting rows in local
 * vectors; LoadAIAffinities then goes through those rows once for each species, because a section
 * name resolves to a section only together with a species. Rules hold raw pointers into the
 * section dictionary, so that dictionary must outlive the store.
 */
#include "game/ai/AIRulesDB.h"

#include "engine/core/CsvReader.h"
#include "engine/core/Log.h"
#include "game/ai/AIShipRole.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/GameEnums.h"
#include "game/defs/SpeciesInfo.h"

#include <string>
#include <strings.h>
#include <vector>

namespace {

// The species column's wildcard value.
constexpr int32_t kAnySpecies = 6;

// Keeps the section as a name: a wildcard row can lead to a different section for each species, so
// the lookup waits for LoadAIAffinities.
struct SectionRow {
    int32_t m_Role = 0;
    int32_t m_Species = kAnySpecies;
    std::string m_SectionName;
};

struct WeaponRow {
    int32_t m_Role = 0;
    int32_t m_Species = kAnySpecies;
    int32_t m_Family = 0;
};

class SectionRows : public CsvRowHandler {
public:
    explicit SectionRows(std::vector<SectionRow>& out) : m_Out(out) {}
    int GetColumnCount() override { return 3; }
    bool ParseRow(char** cells, const char* path, int line) override
    {
        SectionRow row;
        // "any" in whatever case skips the species lookup and leaves the default kAnySpecies in
        // the row.
        if (strcasecmp(cells[1], "any") != 0 && !SpeciesFromName(cells[1], &row.m_Species)) {
            LogWarning("%s line %i: Bad species '%s'\n", path, line, cells[1]);
            // True here too: a bad row is dropped and the rows after it still count.
            return true;
        }
        if (!AIShipRoleFromName(cells[2], row.m_Role)) {
            LogWarning("%s line %i: Bad purpose '%s'\n", path, line, cells[2]);
            return true;
        }
        row.m_SectionName = cells[0];
        m_Out.push_back(std::move(row));
        return true;
    }

private:
    std::vector<SectionRow>& m_Out;
};

class WeaponRows : public CsvRowHandler {
public:
    explicit WeaponRows(std::vector<WeaponRow>& out) : m_Out(out) {}
    int GetColumnCount() override { return 2; }
    bool ParseRow(char** cells, const char* path, int line) override
    {
        WeaponRow row;
        if (!WeaponFamilyFromName(cells[0], row.m_Family)) {
            LogWarning("%s line %i: Bad family '%s'\n", path, line, cells[0]);
            return true;
        }
        if (!AIShipRoleFromName(cells[1], row.m_Role)) {
            LogWarning("%s line %i: Bad purpose '%s'\n", path, line, cells[1]);
            return true;
        }
        m_Out.push_back(row);
        return true;
    }

private:
    std::vector<WeaponRow>& m_Out;
};

} // namespace

// The pointers written to out point into the set's rule vector, so they hold only while that
// vector is not changed. With capacity 2 and three matching rules, out gets the first two, the
// third logs the warning and 2 is returned; exactly two matches give 2 with no warning. The limit
// also applies when out is null.
int32_t AIRulesDB::SelectRules_T(int32_t species, int32_t role, const AISectionRule** out,
                                 int32_t capacity) const
{
    const AIRuleSet* set = GetRuleSet(species);
    if (!set)
        return 0;
    int32_t count = 0;
    for (const AISectionRule& rule : set->m_SectionRules) {
        if (rule.m_Role != role)
            continue;
        if (count >= capacity) {
            LogWarning("AIRulesDB::SelectRules_T: maxout\n");
            return capacity;
        }
        if (out)
            out[count] = &rule;
        ++count;
    }
    return count;
}

const AIRuleSet* AIRulesDB::GetRuleSet(int32_t species) const
{
    return species >= 0 && species < kSlotCount ? m_Slots[species].get() : nullptr;
}

AIRuleSet* AIRulesDB::EditRuleSet(int32_t species)
{
    return species >= 0 && species < kSlotCount ? m_Slots[species].get() : nullptr;
}

// The species must lie in 0 to 5, as it indexes the slots directly.
AIRuleSet& AIRulesDB::MakeRuleSet(int32_t species)
{
    if (!m_Slots[species])
        m_Slots[species] = std::make_unique<AIRuleSet>();
    return *m_Slots[species];
}

std::unique_ptr<AIRulesDB> LoadAIAffinities(const char* sectionFile, const char* weaponFile,
                                            const SectionDictionary* sections)
{
    // With no dictionary from either source the load still completes: every section lookup below
    // gives null and is logged, while the weapon rules are kept.
    if (!sections) {
        const GameDefinitions* definitions = GameDefinitions::GetCurrent();
        sections = definitions ? definitions->GetSectionDictionary() : nullptr;
    }
    std::vector<SectionRow> sectionRows;
    std::vector<WeaponRow> weaponRows;
    SectionRows sectionHandler(sectionRows);
    ParseCSVFile(sectionFile, sectionHandler);
    WeaponRows weaponHandler(weaponRows);
    ParseCSVFile(weaponFile, weaponHandler);

    auto store = std::make_unique<AIRulesDB>();
    for (int32_t species : AIRulesDB::kPlayableSpecies) {
        AIRuleSet& set = store->MakeRuleSet(species);
        for (const SectionRow& row : sectionRows) {
            // A wildcard row passes for all five species, a row for species 3 only once.
            if (row.m_Species != kAnySpecies && row.m_Species != species)
                continue;
            const SectionDictionary::Section* section =
                sections ? sections->FindSectionByName(row.m_SectionName.c_str(), species) : nullptr;
            if (!section) {
                LogWarning("ToAISectionRule: %s ship section not found: %s\n", SpeciesName(species),
                           row.m_SectionName.c_str());
                continue;
            }
            set.m_SectionRules.push_back({row.m_Role, section});
        }
        // The weapon file has no species column, so each set gets the full list in file order.
        for (const WeaponRow& row : weaponRows)
            set.m_WeaponRules.push_back({row.m_Role, row.m_Family});
    }
    return store;
}
