/*
 * Keeps one progress object behind static access. Get returns null before Create and after
 * Destroy, and a repeated Create keeps the existing object with its progress.
 */
#include "engine/render/RenderRegistry.h"

#include <new>

namespace {
std::unique_ptr<RenderRegistry> s_pRenderRegistry;
}

bool RenderRegistry::Create()
{
    if (!s_pRenderRegistry)
        s_pRenderRegistry.reset(new (std::nothrow) RenderRegistry());
    return s_pRenderRegistry != nullptr;
}

void RenderRegistry::Destroy()
{
    s_pRenderRegistry.reset();
}

RenderRegistry* RenderRegistry::Get()
{
    return s_pRenderRegistry.get();
}

void RenderRegistry::AddFraction(float amount)
{
    m_Fraction += amount;
    if (m_Fraction > 1.0f)
        m_Fraction = 1.0f;
}

void RenderRegistry::SetSteps(int total)
{
    m_StepTotal = total;
    if (m_Step > total)
        m_Step = total;
}

void RenderRegistry::AddSteps(int count)
{
    // The total has to be set first: while it is still 0, adding 3 steps leaves the count at 0.
    m_Step += count;
    if (m_Step > m_StepTotal)
        m_Step = m_StepTotal;
}
