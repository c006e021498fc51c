#pragma once
// The saved form of a computer player's AI: the companion the context makes
// for saving and loading (the custom data "Player.%08i.AIAgent" of a saved
// game). It holds a counted reference to its context.
//
// Save writes the AI state from the context. Load reads a state into the
// agent only: every count is bounded before anything is read, and a count out
// of range or a state cut short fails the stream. The context takes the state
// when it is handed the agent (UseCustomData), which the saved-game reader
// does only for data read whole; a damaged state leaves the AI as it started.
#include "engine/core/ISerializable.h"

#include <memory>

class AIPlayerContext;

class StrategyAIAgent : public ISerializable {
public:
    // Upper bounds of the counts of a saved state: more cannot belong to a
    // state written whole.
    static constexpr int32_t kMaxSystems = 65536;
    static constexpr int32_t kMaxCombatRecords = 10000;
    static constexpr int32_t kMaxConqueredSystems = 1000;
    static constexpr int32_t kMaxAttitudes = 256;
    static constexpr int32_t kMaxResearchThemes = 1024;
    static constexpr int32_t kMaxBackstabs = 1024;
    static constexpr int32_t kMaxDesignNames = 100000;
    static constexpr int32_t kMaxChildEntries = 10000;
    // What a research theme without a value reads as.
    static constexpr int32_t kMissingTheme = 6;

    explicit StrategyAIAgent(AIPlayerContext* context);
    ~StrategyAIAgent() override;
    StrategyAIAgent(const StrategyAIAgent&) = delete;
    StrategyAIAgent& operator=(const StrategyAIAgent&) = delete;

    // ReadFromStream and WriteToStream.
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;

    // Gives the state that Load read whole to the context; false when there
    // is none (nothing read, or the read failed).
    bool ApplyToContext();
    bool HasState() const { return m_pState != nullptr; }

    AIPlayerContext* GetContext() const { return m_pContext; }

private:
    struct State;
    struct WorkingMemory;
    bool ReadState(IDataStream& stream, State& state);
    void ApplyWorkingMemory(WorkingMemory& work);

    AIPlayerContext* m_pContext;
    std::unique_ptr<State> m_pState;
};
