#pragma once
// The AI runner: one per program, made by the application once the game
// definitions are loaded. It runs the AI agent script in the AI's own game
// script state, keeps the AI data tables for every AI player, and makes one
// AI context for each computer player's client (the runner the clients ask,
// IClientAIRunner). Reference counted: every context holds a reference.
#include "engine/core/RefCounted.h"
#include "engine/core/ScriptState.h"
#include "game/ai/AIStockNames.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/model/StrategyPlayer.h" // StrategyClient.h looks players up inline

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class AIPlayerContext;
class AIRulesDB;
class Weapon;

class StrategyAIRunner : public IClientAIRunner, public RefCounted {
public:
    static constexpr const char* kAgentScript = "Data/Strategy/AI/lua/ai_agent.lua";
    static constexpr const char* kWeaponReplacementsFile = "Data/Strategy/AI/weapon_replacements.csv";
    // The fatal line of a runner that cannot start.
    static constexpr const char* kCreateFailed = "Failed to create StrategyAIContext.\n";
    // What one call of the agent script may take: a runaway hook stops with
    // a log line at the same instruction on every machine.
    static constexpr int64_t kAgentInstructionBudget = 5'000'000;
    static constexpr size_t kAgentMemoryCap = size_t{32} << 20;

    using WeaponPair = std::pair<const Weapon*, const Weapon*>;

    StrategyAIRunner();
    ~StrategyAIRunner() override;

    // A new runner (reference count 1) with its script and tables loaded;
    // null, the runner released, when the agent script does not run.
    static StrategyAIRunner* Create(const char* agentScript = kAgentScript);

    // The affinity tables, the stock tables, the agent script, the weapon
    // replacements; false when the script does not load or raises.
    bool LoadAgentScript(const char* agentScript = kAgentScript);
    // Replaces the rule store with one read from the affinity files.
    void LoadAffinities(const char* sectionFile = "Data/Strategy/AI/affinity_section.csv",
                        const char* weaponFile = "Data/Strategy/AI/affinity_weapon.csv");
    // Empties the weapon replacements and reads the file.
    void LoadWeaponReplacements(const char* path = kWeaponReplacementsFile);

    const AIStockNames* GetStockNames() const { return m_pStockNames.get(); }
    // Tests read texts of their own into the tables.
    AIStockNames* EditStockNames() { return m_pStockNames.get(); }
    // The AI's section and weapon rules (null before the first load).
    const AIRulesDB* GetRulesDB() const { return m_pRulesDB.get(); }
    const std::vector<WeaponPair>& GetWeaponReplacements() const { return m_WeaponReplacements; }
    // The first-column weapons of the rows whose second column is the
    // weapon, in file order, at most maxReplacements (more: one warning).
    void GetWeaponReplacement(const Weapon* weapon, int32_t maxReplacements,
                              std::vector<const Weapon*>& out) const;

    // A new initialised context in out (count 1); false, out null, when the
    // out is null or Init fails.
    bool CreateContext(StrategyClient* client, bool takeover, AIPlayerContext** out);

    // --- IClientAIRunner ---
    StrategyAIContext* CreateAIContext(StrategyClient& client, bool flag) override;
    void ReleaseAIContext(StrategyAIContext* context) override;

    // The AI's script state, and calls into it under the instruction budget;
    // a failure logs one line and is false.
    ScriptState& GetScriptState() { return m_Script; }
    bool CallAgentFunction(const char* name);
    bool RunScriptText(const char* text);

private:
    std::unique_ptr<AIRulesDB> m_pRulesDB;
    std::unique_ptr<AIStockNames> m_pStockNames;
    std::vector<WeaponPair> m_WeaponReplacements;
    ScriptState m_Script;
};
