/*
 * Owns the AI's script state and the tables beside it. LoadAgentScript reads the affinities and
 * stock names, creates the script state if there is none, runs the agent script and then fills the
 * weapon replacements that GetWeaponReplacement searches. CreateContext makes the counted
 * contexts, and CreateAIContext and ReleaseAIContext offer them to the clients. The two script
 * calls at the end return false until the state exists.
 */
#include "game/ai/StrategyAIRunner.h"

#include "engine/core/CsvReader.h"
#include "engine/core/Log.h"
#include "game/ai/AIPlayerContext.h"
#include "game/ai/AIRulesDB.h"
#include "game/ai/AIScriptFunctions.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/WeaponDictionary.h"
#include "game/script/ScriptApi.h"

#include <cstring>

namespace {

// Looks both cells of a row up by name in the current definitions' weapons. With no definitions
// nothing resolves: every row then logs two warnings and adds no pair.
class WeaponReplacementRows : public CsvRowHandler {
public:
    explicit WeaponReplacementRows(std::vector<StrategyAIRunner::WeaponPair>& out) : m_Out(out)
    {
        const GameDefinitions* definitions = GameDefinitions::GetCurrent();
        m_pWeapons = definitions ? definitions->GetWeaponDictionary() : nullptr;
    }
    int GetColumnCount() override { return 2; }
    bool ParseRow(char** cells, const char* path, int line) override
    {
        const Weapon* found[2] = {nullptr, nullptr};
        for (int column = 0; column < 2; ++column) {
            found[column] =
                m_pWeapons ? WeaponList::FindByName(m_pWeapons->GetWeapons(), cells[column]) : nullptr;
            if (!found[column])
                LogWarning("%s line %i: Bad weapon '%s'\n", path, line, cells[column]);
        }
        // Half a pair is never stored, so readers of the table need no null check on either
        // pointer.
        if (found[0] && found[1])
            m_Out.emplace_back(found[0], found[1]);
        return true;
    }

private:
    std::vector<StrategyAIRunner::WeaponPair>& m_Out;
    const WeaponDictionary* m_pWeapons = nullptr;
};

} // namespace

StrategyAIRunner::StrategyAIRunner() = default;

// Defined here because the header only forward-declares AIRulesDB, and unique_ptr needs the
// complete type to delete it.
StrategyAIRunner::~StrategyAIRunner() = default;

StrategyAIRunner* StrategyAIRunner::Create(const char* agentScript)
{
    auto* runner = new StrategyAIRunner();
    if (!runner->LoadAgentScript(agentScript)) {
        runner->Release();
        return nullptr;
    }
    return runner;
}

bool StrategyAIRunner::LoadAgentScript(const char* agentScript)
{
    // Each call replaces both stores, so pointers taken earlier from GetRulesDB or GetStockNames
    // must be fetched again after a reload.
    LoadAffinities();
    m_pStockNames = std::make_unique<AIStockNames>();
    m_pStockNames->Load();
    if (!m_Script.Get()) {
        if (!m_Script.CreateSandboxed(kAgentMemoryCap)) {
            LogWarning("StrategyAIRunner: the AI script state did not start\n");
            return false;
        }
        InstallClientRandom(m_Script.Get());
        // The AI family joins the script API the state was made with.
        RegisterAIScriptFunctions(m_Script.Get());
        // Set before RunFile below, so the budget is already in place for the script's first run.
        m_Script.SetInstructionBudget(kAgentInstructionBudget);
    }
    if (!agentScript || !m_Script.RunFile(agentScript)) {
        LogWarning("StrategyAIRunner: the AI agent script %s did not run\n",
                   agentScript ? agentScript : "(null)");
        // The weapon replacements are not read on this path: they stay as they were, empty in a
        // new runner.
        return false;
    }
    LoadWeaponReplacements();
    return true;
}

void StrategyAIRunner::LoadAffinities(const char* sectionFile, const char* weaponFile)
{
    // The previous store goes first: one store at a time.
    m_pRulesDB.reset();
    m_pRulesDB = LoadAIAffinities(sectionFile, weaponFile);
}

void StrategyAIRunner::LoadWeaponReplacements(const char* path)
{
    m_WeaponReplacements.clear();
    WeaponReplacementRows rows(m_WeaponReplacements);
    ParseCSVFile(path, rows);
}

void StrategyAIRunner::GetWeaponReplacement(const Weapon* weapon, int32_t maxReplacements,
                                            std::vector<const Weapon*>& out) const
{
    out.clear();
    if (!weapon)
        return;
    for (const WeaponPair& pair : m_WeaponReplacements) {
        if (pair.second != weapon)
            continue;
        // Tested only once a further match turns up: with a maximum of 2, two matching rows give
        // no warning, while a third logs it and leaves the first two in out.
        if (static_cast<int32_t>(out.size()) >= maxReplacements) {
            LogWarning("StrategyAIContext::GetWeaponReplacement: maxReplacements (%i)\n", maxReplacements);
            return;
        }
        out.push_back(pair.first);
    }
}

bool StrategyAIRunner::CreateContext(StrategyClient* client, bool takeover, AIPlayerContext** out)
{
    if (!out)
        return false;
    *out = nullptr;
    auto* context = new AIPlayerContext();
    if (!context->Init(client, takeover, this)) {
        context->Release();
        return false;
    }
    *out = context;
    return true;
}

StrategyAIContext* StrategyAIRunner::CreateAIContext(StrategyClient& client, bool flag)
{
    AIPlayerContext* context = nullptr;
    // The result can be ignored because a failed CreateContext leaves context null, which is what
    // the client then gets.
    CreateContext(&client, flag, &context);
    return context;
}

void StrategyAIRunner::ReleaseAIContext(StrategyAIContext* context)
{
    if (context)
        context->Release();
}

bool StrategyAIRunner::CallAgentFunction(const char* name)
{
    if (!m_Script.Get() || !name)
        return false;
    return m_Script.CallFunction(name);
}

bool StrategyAIRunner::RunScriptText(const char* text)
{
    if (!m_Script.Get() || !text)
        return false;
    return m_Script.RunText(text, std::strlen(text), "StrategyAIRunner");
}
