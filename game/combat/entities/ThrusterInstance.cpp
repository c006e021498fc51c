/*
 * Runs a thruster's particle effects on a model node and switches between a thrust and an idle
 * effect. AttachToModel finds the node, Update then starts and stops effects and does nothing
 * without a node and a definition, and Detach stops both effects and forgets the node.
 * SyncLogState feeds the node's matrix and the thrust into the sync log.
 */
#include "engine/core/Frame.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/fx/ParticleSystemManager.h"
#include "engine/net/SyncLog.h"
#include "engine/render/Model.h"
#include "game/combat/entities/ShipSectionInstance.h"

#include <bit>

namespace thruster_instance {

// A new effect faces back along the node: half a turn about its vertical axis.
void Place(ParticleSystemHandle* handle, Frame* node)
{
    ParticleSystem* system = handle->GetSystem();
    Mat4& m = system->GetToParentMatrix();
    for (int c = 0; c < 4; ++c) {
        // Two negated rows together are a rotation; negating just one would mirror the effect.
        m(0, c) = -m(0, c);
        m(1, c) = -m(1, c);
    }
    system->SetParent(node);
    system->UpdateWorld();
}

ParticleSystemHandle* Spawn(const std::string& name, Frame* node, ParticleSystemManager* particles)
{
    if (name.empty() || !particles)
        return nullptr;
    ParticleSystemHandle* handle = particles->Spawn(name.c_str());
    if (handle)
        Place(handle, node);
    return handle;
}

} // namespace thruster_instance

void ThrusterInstance::AttachToModel(Model* model)
{
    // Running effects are parented to the old node, so they stop before the node is replaced.
    if (m_pNode)
        StopEffects();
    m_pNode = nullptr;
    if (model && model->IsLoaded() && m_pDefinition)
        m_pNode = model->FindFrame(m_pDefinition->m_Node.c_str(), 5);
}

void ThrusterInstance::Detach()
{
    StopEffects();
    m_pNode = nullptr;
}

void ThrusterInstance::StopEffects()
{
    ParticleSystemHandle::Stop(&m_pThrustEffect);
    ParticleSystemHandle::Stop(&m_pIdleEffect);
}

void ThrusterInstance::Update(bool thrusting, bool on, ParticleSystemManager* particles)
{
    if (!m_pNode || !m_pDefinition)
        return;
    if (!on) {
        StopEffects();
        return;
    }
    if (thrusting) {
        ParticleSystemHandle::Stop(&m_pIdleEffect);
        // An effect that is already running is left alone; a failed spawn leaves null, so the next
        // update tries again.
        if (!m_pThrustEffect)
            m_pThrustEffect = thruster_instance::Spawn(m_pDefinition->m_Effect, m_pNode, particles);
    } else {
        ParticleSystemHandle::Stop(&m_pThrustEffect);
        if (!m_pIdleEffect)
            m_pIdleEffect = thruster_instance::Spawn(m_pDefinition->m_IdleEffect, m_pNode, particles);
    }
}

uint32_t ThrusterInstance::SyncLogState() const
{
    uint32_t sum = 0;
    if (m_pNode) {
        // Raw bits are logged rather than rounded values, so the smallest float difference counts.
        const Mat4& m = m_pNode->GetToRootMatrix();
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 4; ++c)
                sum += SyncLog::LogPointer(std::bit_cast<uint32_t>(m(r, c)), "m_pFrame->GetToRootMatrix()");
        }
    }
    const float thrust = m_pDefinition ? m_pDefinition->m_Thrust : 0.0f;
    sum += SyncLog::LogPointer(std::bit_cast<uint32_t>(thrust), "GetThrust()");
    return sum;
}
