#include "game/ai/StrategyAIAgent.h"

#include "game/ai/AIPlayerContext.h"

StrategyAIAgent::StrategyAIAgent(AIPlayerContext* context) : m_pContext(context)
{
    if (m_pContext)
        m_pContext->AddRef();
}

StrategyAIAgent::~StrategyAIAgent()
{
    if (m_pContext)
        m_pContext->Release();
}

void StrategyAIAgent::Load(IDataStream& stream)
{
    // The AI saved state fills the stream format.
}

void StrategyAIAgent::Save(IDataStream& stream)
{
    // The AI saved state fills the stream format.
}
