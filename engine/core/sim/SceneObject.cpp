/*
 * Ties a scene object to its entity, the entity's rigid body and its partition node, and places
 * the model's bounds in the world. SetOwner keeps the owner list, the entity's array, the hull and
 * the node's copy of the entity pointer in step. UpdateBounds writes the sphere the partition
 * files by and the box the body holds as a hull, but does not refile the object.
 */
#include "engine/core/sim/SceneObject.h"

#include "engine/core/Frame.h"
#include "engine/core/sim/Entity.h"
#include "engine/core/sim/ScenePartition.h"

#include <algorithm>
#include <cstring>

namespace {

bool g_ObjectDetail = false;

} // namespace

int ModelPair::Select(const ISceneModel& model)
{
    return g_ObjectDetail && model.GetMeshCount() > 1 ? 1 : 0;
}

void ModelPair::SetObjectDetail(bool on)
{
    g_ObjectDetail = on;
}

void SceneLink::Append(SceneLink& head)
{
    Unlink();
    m_pNext = &head;
    m_pPrev = head.m_pPrev;
    head.m_pPrev->m_pNext = this;
    head.m_pPrev = this;
}

void SceneLink::Unlink()
{
    // On a link that is in no list these writes only touch the link itself, so unlinking twice
    // does no harm.
    m_pPrev->m_pNext = m_pNext;
    m_pNext->m_pPrev = m_pPrev;
    m_pNext = this;
    m_pPrev = this;
}

SceneObject::SceneObject() : m_TreeLink(this), m_OwnerLink(this)
{
}

SceneObject::~SceneObject()
{
    SetOwner(nullptr);
    if (m_pTreeNode)
        m_pTreeNode->Take(this);
    m_TreeLink.Unlink();
}

void SceneObject::SetOwner(PhysicalEntity* entity)
{
    m_OwnerLink.Unlink();
    if (m_pEntity) {
        std::vector<SceneObject*>& objects = m_pEntity->m_ObjectArray;
        const auto at = std::find(objects.begin(), objects.end(), this);
        // Erasing, rather than swapping with the last element, keeps the array in order of
        // attachment.
        if (at != objects.end())
            objects.erase(at);
    }
    if (m_pOwnerBody)
        m_pOwnerBody->RemoveHull(&m_Hull);
    m_pEntity = nullptr;
    m_pOwnerBody = nullptr;
    if (entity) {
        m_OwnerLink.Append(entity->GetObjectList());
        entity->m_ObjectArray.push_back(this);
        m_pEntity = entity;
        m_pOwnerBody = &entity->GetRigidBody();
        if (!(m_Flags & FLAG_NO_HULL))
            m_pOwnerBody->AddHull(&m_Hull);
    }
    // The node's entry holds its own entity pointer, which would otherwise still name the old
    // owner.
    if (m_pTreeNode)
        m_pTreeNode->RefreshEntity(*this);
}

void SceneObject::UpdateBounds()
{
    if (!m_Model.m_pModel) {
        m_bHasBoundsBox = false;
        // Forgets the remembered inputs, so the next model is placed afresh even if its bytes
        // match the old ones.
        m_bBoundsInputs = false;
        return;
    }
    Mat4 world;
    if (m_Model.m_pFrame)
        world = m_Model.m_pFrame->GetToRootMatrix();
    Sphere sphere;
    OrientedBox box;
    // Asked on every call, so a swapped model or changed local bounds are noticed even when the
    // frame stands still.
    const bool hasBox = m_Model.m_pModel->GetCollisionBounds(sphere, box);
    // Refreshed twice a frame for a ship (its own step, then the world's
    // update), mostly with nothing moved in between.
    if (m_bBoundsInputs && hasBox == m_bHasBoundsBox &&
        memcmp(world.m, m_BoundsWorld.m, sizeof(world.m)) == 0 &&
        memcmp(&sphere, &m_BoundsSphere, sizeof(sphere)) == 0 &&
        (!hasBox || memcmp(&box, &m_BoundsBox, sizeof(box)) == 0))
        return;
    m_bHasBoundsBox = false;
    TransformSphere(m_WorldSphere, world, sphere);
    if (hasBox) {
        BoxToWorld(m_Hull.m_Box, world, box);
        m_bHasBoundsBox = true;
    }
    m_bBoundsInputs = true;
    m_BoundsWorld = world;
    m_BoundsSphere = sphere;
    m_BoundsBox = box;
}
