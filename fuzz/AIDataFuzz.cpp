// links: game_ai
// Feeds arbitrary bytes to the AI's data files as the AI runner reads them:
// the two affinity files (section and weapon rules by species and ship role),
// the weapon replacements and the three stock tables, against the shipped
// game definitions. Every rule kept must name a section and a known role.
#include "engine/core/GlobalConsts.h"
#include "engine/core/StringTable.h"
#include "fuzz/FuzzInput.h"
#include "game/ai/AIRulesDB.h"
#include "game/ai/AIShipRole.h"
#include "game/ai/AIStockNames.h"
#include "game/ai/StrategyAIRunner.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/ShipClass.h"
#include "game/defs/SpeciesInfo.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr const char* kFile = "Fuzz.csv";

// Kept for the whole run.
GameDefinitions* s_pDefinitions = nullptr;

// The shipped data tree beside this source's folder.
std::string DataFolder()
{
    return (std::filesystem::path(__FILE__).parent_path().parent_path() / "data").string();
}

StrategyAIRunner* Setup()
{
    if (!EnterFuzzFolder())
        return nullptr;
    FileSystem::Initialise({".", DataFolder()});
    SpeciesInfo::Init();
    ShipClassEdict::Init();
    StringTable::Load("Locale/English/Strings.csv");
    GlobalConsts::LoadAll();
    s_pDefinitions = new GameDefinitions();
    if (!s_pDefinitions->LoadGameDefinitions())
        return nullptr;
    return new StrategyAIRunner();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QuietFuzzConsole();
    static StrategyAIRunner* runner = Setup();
    if (!runner || size > (1u << 20))
        return 0;
    std::ofstream(kFile, std::ios::binary).write(reinterpret_cast<const char*>(data), std::streamsize(size));

    runner->LoadAffinities(kFile, kFile);
    const AIRulesDB* rules = runner->GetRulesDB();
    if (!rules)
        __builtin_trap();
    for (int32_t species : AIRulesDB::kPlayableSpecies) {
        const AIRuleSet* set = rules->GetRuleSet(species);
        if (!set)
            continue;
        for (const AISectionRule& rule : set->m_SectionRules)
            if (!rule.m_pSection || rule.m_Role < 0 || rule.m_Role >= AISHIPROLE_COUNT)
                __builtin_trap();
        for (int32_t role = 0; role < AISHIPROLE_COUNT; ++role)
            rules->SelectRules_T(species, role, nullptr, 50);
    }
    runner->LoadWeaponReplacements(kFile);
    AIStockNames names;
    names.Load(kFile, kFile, kFile);
    std::vector<std::string> texts;
    for (int32_t species = 0; species < 6; ++species) {
        names.ListPlayerNames(species, texts);
        names.ListDesignNames(species, texts);
        names.ListDiplomacyTexts(species, 1, texts);
    }
    return 0;
}
