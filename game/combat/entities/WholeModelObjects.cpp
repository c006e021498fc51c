/*
 * Gives a physical entity one visible scene object per attached model and deletes those objects
 * again on Release or destruction. Two parallel lists hold the raw objects and the adapters they
 * point to.
 */
#include "game/combat/entities/WholeModelObjects.h"

#include "engine/core/sim/Entity.h"
#include "engine/core/sim/SceneObject.h"
#include "engine/fx/battle/SceneModelAdapter.h"
#include "engine/render/Model.h"

WholeModelObjects::WholeModelObjects() = default;

WholeModelObjects::~WholeModelObjects()
{
    Release();
}

void WholeModelObjects::Attach(PhysicalEntity* owner, Model& model, float drawDistance)
{
    if (!model.IsLoaded() || model.GetMeshLists().empty())
        return;
    auto adapter = std::make_unique<SceneModelAdapter>(&model);
    auto* object = new SceneObject();
    object->m_Model.m_pModel = adapter.get();
    object->m_Model.m_pFrame = &model.GetRoot();
    object->m_DrawDistance = drawDistance;
    PhysicalEntity::AttachObject(owner, object);
    m_Adapters.push_back(std::move(adapter));
    m_Objects.push_back(object);
}

void WholeModelObjects::Release()
{
    // The objects go before the adapters, because each still holds a raw pointer to its adapter in
    // m_pModel.
    for (SceneObject* object : m_Objects)
        delete object;
    m_Objects.clear();
    m_Adapters.clear();
}
