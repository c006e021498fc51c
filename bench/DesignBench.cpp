// links: game_app
// Ship designs summarised and validated per second over the shipped sections:
// for every species, one design per mission section, joined with the first
// command and engine sections of its class, each bank carrying its own weapon.
// One iteration summarises and validates all of them.
//
// The data tree is found through QV_DATA_DIR, else beside the build folder
// (<build>/../data), else in the packed archives (<build>/run/*.gob).
#include "BenchData.h"
#include "engine/core/FileSystem.h"
#include "engine/core/GlobalConsts.h"
#include "engine/core/Log.h"
#include "engine/core/StringTable.h"
#include "game/app/DefinitionLabels.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/GameEnums.h"
#include "game/defs/ShipClass.h"
#include "game/defs/SpeciesInfo.h"
#include "game/defs/Weapon.h"
#include "game/strategy/model/DesignDefinitions.h"
#include "game/strategy/model/ShipDesign.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using Section = SectionDictionary::Section;

// Loads the definitions on the first call and returns the same object afterwards. The benchmark
// library may enter a benchmark function several times while it settles on an iteration count, and
// the static pointer keeps those later entries from mounting and parsing everything again. The
// object stays owned here until the program exits, so callers must not delete it.
const GameDefinitions* LoadDefinitions()
{
    static std::unique_ptr<GameDefinitions> s_pDefinitions;
    if (s_pDefinitions)
        return s_pDefinitions.get();
    SetConsoleVerbosity(0);
    // Every library's labels and constants, as the game registers them:
    // the constants file names them all.
    RegisterDefinitionLabels();
    FileSystem::Initialise(benchdata::DataMounts());
    SpeciesInfo::Init();
    ShipClassEdict::Init();
    StringTable::Load("Locale/English/Strings.csv");
    GlobalConsts::LoadAll();
    s_pDefinitions = std::make_unique<GameDefinitions>();
    s_pDefinitions->LoadGameDefinitions();
    return s_pDefinitions.get();
}

// Points a blueprint slot at a section and arms it with the weapons the section's banks name.
// Banks are appended, so the slot has to start out empty; filling it twice would double its guns.
void FillSlot(SectionBlueprint& slot, const Section* section, const WeaponDictionary& weapons)
{
    slot.m_Key = SectionKey(section->m_Species, section->m_Number);
    for (const SectionBank& bank : section->m_Banks) {
        GunBank gun;
        if (const Weapon* weapon = weapons.FindWeapon(bank.m_Weapon)) {
            gun.m_WeaponId = weapon->m_Number;
            gun.m_WeaponName = weapon->m_Name;
        }
        // A bank whose weapon is not in the dictionary is still added, with its default weapon
        // fields, so gun bank i always matches bank i of the section.
        slot.m_GunBanks.push_back(gun);
    }
}

// Builds the designs in species order, then dictionary order. Mission sections of the same species
// and class share their command and engine sections: three such missions give three designs that
// differ only in the mission slot and the name.
std::vector<std::unique_ptr<ShipDesign>> BuildDesigns(const GameDefinitions& definitions)
{
    std::vector<std::unique_ptr<ShipDesign>> designs;
    const SectionDictionary& sections = *definitions.GetSectionDictionary();
    for (int32_t species : kPlayableSpecies) {
        for (const auto& mission : sections.GetSections()) {
            if (mission->m_Species != species || mission->m_NoDesign ||
                mission->m_SectionType != SECTION_MISSION)
                continue;
            const Section* command = nullptr;
            const Section* engine = nullptr;
            for (const auto& other : sections.GetSections()) {
                if (other->m_Species != species || other->m_NoDesign ||
                    other->m_ShipClass != mission->m_ShipClass)
                    continue;
                // The null test keeps the first match in dictionary order, so the choice is the
                // same on every run over the same data.
                if (!command && other->m_SectionType == SECTION_COMMAND)
                    command = other.get();
                if (!engine && other->m_SectionType == SECTION_ENGINE)
                    engine = other.get();
            }
            auto design = std::make_unique<ShipDesign>();
            design->m_Blueprint.m_Name = mission->m_Name;
            FillSlot(design->m_Blueprint.m_Sections[SECTION_MISSION], mission.get(),
                     *definitions.GetWeaponDictionary());
            // A class without a command or engine section leaves that slot as constructed. The
            // design is still kept and timed, whether or not it validates.
            if (command)
                FillSlot(design->m_Blueprint.m_Sections[SECTION_COMMAND], command,
                         *definitions.GetWeaponDictionary());
            if (engine)
                FillSlot(design->m_Blueprint.m_Sections[SECTION_ENGINE], engine,
                         *definitions.GetWeaponDictionary());
            designs.push_back(std::move(design));
        }
    }
    return designs;
}

// Loading and building happen before the timed loop, so only the summaries and validations are
// measured. The designs are reused from one iteration to the next.
void BM_SummarizeAndValidate(benchmark::State& state)
{
    const GameDefinitions* definitions = LoadDefinitions();
    const DesignDefinitions defs = DesignDefinitions::From(definitions);
    std::vector<std::unique_ptr<ShipDesign>> designs = BuildDesigns(*definitions);
    if (designs.empty()) {
        state.SkipWithError("no shipped sections found (set QV_DATA_DIR)");
        return;
    }
    int64_t valid = 0;
    for (auto _ : state) {
        // Restarting at zero makes the reported count that of a single pass, not a sum over the
        // iterations.
        valid = 0;
        for (auto& design : designs) {
            design->Summarize(defs);
            if (design->Validate(defs) == VR_OK)
                ++valid;
        }
        benchmark::DoNotOptimize(valid);
    }
    state.counters["designs"] = static_cast<double>(designs.size());
    state.counters["valid"] = static_cast<double>(valid);
    // The rate flag multiplies the count by the iterations and divides by the elapsed time: 300
    // designs over 1000 iterations in 2 seconds would show as 150000 per second.
    state.counters["designs/s"] = benchmark::Counter(static_cast<double>(designs.size()),
                                                     benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_SummarizeAndValidate)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
