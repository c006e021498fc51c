/*
 * Passes the draw queue's calls on to a shader effect and remembers whether a pass really opened;
 * EndPass and ApplyParams do nothing unless it did.
 */
#include "engine/fx/battle/SceneEffectAdapter.h"

#include "engine/core/RefCounted.h"
#include "engine/render/ShaderEffect.h"

SceneEffectAdapter::SceneEffectAdapter(ShaderEffect* effect) : m_pEffect(effect)
{
    if (m_pEffect)
        m_pEffect->AddRef();
}

SceneEffectAdapter::~SceneEffectAdapter()
{
    SafeRelease(m_pEffect);
}

int SceneEffectAdapter::Begin()
{
    return m_pEffect ? int(m_pEffect->Begin()) : 0;
}

void SceneEffectAdapter::BeginPass(int pass)
{
    // A negative pass is refused before the cast, which would turn -1 into 4294967295.
    m_bPassActive = m_pEffect && pass >= 0 && m_pEffect->BeginPass(unsigned(pass));
}

void SceneEffectAdapter::EndPass()
{
    if (m_bPassActive)
        m_pEffect->EndPass();
    m_bPassActive = false;
}

void SceneEffectAdapter::End()
{
    if (m_pEffect)
        m_pEffect->End();
}

void SceneEffectAdapter::ApplyParams()
{
    if (m_bPassActive)
        m_pEffect->CommitChanges();
}
