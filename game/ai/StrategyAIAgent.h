#pragma once
// The saved form of a computer player's AI: the companion the context makes
// for saving and loading. It holds a counted reference to its context.
#include "engine/core/ISerializable.h"

class AIPlayerContext;

class StrategyAIAgent : public ISerializable {
public:
    explicit StrategyAIAgent(AIPlayerContext* context);
    ~StrategyAIAgent() override;
    StrategyAIAgent(const StrategyAIAgent&) = delete;
    StrategyAIAgent& operator=(const StrategyAIAgent&) = delete;

    // ReadFromStream and WriteToStream.
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;

    AIPlayerContext* GetContext() const { return m_pContext; }

private:
    AIPlayerContext* m_pContext;
};
