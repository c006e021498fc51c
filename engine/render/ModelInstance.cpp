/*
 * Keeps model instances in intrusive circular lists and refreshes their world bounds from the
 * collision mesh. SetLists, SetFlags and Detach move an instance's owner and box links between
 * lists, while additions to and removals from a ModelInstanceList pass through its guard. The
 * lists own nothing: links live inside the instances and listeners.
 */
#include "engine/render/ModelInstance.h"

#include "engine/render/Mesh.h"
#include "engine/render/MeshData.h"
#include "engine/render/Model.h"

void ModelInstanceLink::Unlink()
{
    // A free link is left alone, so unlinking twice is harmless. Never call this on a head, which
    // would cut it off from its nodes.
    if (!m_pNext)
        return;
    m_pPrev->m_pNext = m_pNext;
    m_pNext->m_pPrev = m_pPrev;
    m_pNext = nullptr;
    m_pPrev = nullptr;
}

void ModelInstanceLink::AppendTo(ModelInstanceLink& head)
{
    // Must come before head.m_pPrev is read: if this link were already the tail, it would end up
    // pointing at itself.
    Unlink();
    m_pNext = &head;
    m_pPrev = head.m_pPrev;
    head.m_pPrev->m_pNext = this;
    head.m_pPrev = this;
}

void ModelInstanceList::Add(ModelInstanceLink& box)
{
    // A refused box is dropped without notice; a later SetFlags call tries again.
    if ((m_pGuard && m_pGuard->IsBusy()) || box.IsLinked())
        return;
    box.AppendTo(m_Boxes.m_Head);
}

void ModelInstanceList::Remove(ModelInstanceLink& box)
{
    if ((m_pGuard && m_pGuard->IsBusy()) || !box.IsLinked())
        return;
    box.Unlink();
}

ModelInstance::ModelInstance()
{
    m_SpatialLink.m_pItem = this;
    m_OwnerLink.m_pItem = this;
    m_BoxLink.m_pItem = this;
    m_Box.axis[0] = Vec3(1, 0, 0);
    m_Box.axis[1] = Vec3(0, 1, 0);
    m_Box.axis[2] = Vec3(0, 0, 1);
}

ModelInstance::~ModelInstance()
{
    // Owners detach first; whatever is still linked is unlinked so no list
    // keeps a dangling node.
    m_SpatialLink.Unlink();
    m_OwnerLink.Unlink();
    m_BoxLink.Unlink();
    // Each Unlink brings the next listener to the front until the head points at itself. OnDetach
    // is not called here.
    while (!m_Listeners.IsEmpty())
        m_Listeners.m_Head.m_pNext->Unlink();
}

void ModelInstance::SetLists(ModelInstanceLinkList* ownerList, ModelInstanceList* instanceList)
{
    if (ownerList == m_pOwnerList && instanceList == m_pInstanceList)
        return;
    if (m_pOwnerList) {
        m_OwnerLink.Unlink();
        m_SpatialLink.Unlink();
    }
    if (m_pInstanceList && m_BoxLink.IsLinked())
        m_pInstanceList->Remove(m_BoxLink);
    if (ownerList)
        m_OwnerLink.AppendTo(ownerList->m_Head);
    if (instanceList && !(m_Flags & FLAG_OUT_OF_LIST))
        instanceList->Add(m_BoxLink);
    m_pOwnerList = ownerList;
    m_pInstanceList = instanceList;
}

void ModelInstance::SetFlags(uint32_t flags)
{
    m_Flags = flags;
    // Either bit of the mask keeps the box out: flags 0x2 removes it, 0x4 does not.
    if (m_BoxLink.IsLinked() && (flags & FLAG_OUT_OF_LIST)) {
        if (m_pInstanceList)
            m_pInstanceList->Remove(m_BoxLink);
    } else if (!m_BoxLink.IsLinked() && m_pInstanceList && !(flags & FLAG_OUT_OF_LIST)) {
        m_pInstanceList->Add(m_BoxLink);
    }
}

void ModelInstance::AddListener(IModelInstanceListener& listener)
{
    // A listener has a single link, so adding it here takes it off any instance it watched before.
    listener.m_Link.AppendTo(m_Listeners.m_Head);
}

void ModelInstance::UpdateBounds()
{
    if (!m_pMeshList)
        return;
    const Mesh* mesh = m_pMeshList->GetCollisionMesh();
    if (!mesh)
        return;
    Mat4 world = mesh->GetFrame() ? mesh->GetFrame()->GetToRootMatrix() : Mat4();
    TransformSphere(m_Sphere, world, m_pMeshList->GetCollisionSphere());
    const MeshData* data = mesh->GetData();
    // Without a collision tree the box keeps its former value while the sphere still follows the
    // frame.
    if (data && !data->GetCollisionTree().IsEmpty())
        BoxToWorld(m_Box, world, data->GetCollisionTree().GetNodes()[0].m_Box);
}

void ModelInstance::Detach()
{
    ModelInstanceLink* link = m_Listeners.m_Head.m_pNext;
    while (link != &m_Listeners.m_Head) {
        // A callback may unlink its own listener but not the following one, whose address is
        // already held here.
        ModelInstanceLink* next = link->m_pNext; // the listener may unlink itself
        static_cast<IModelInstanceListener*>(link->m_pItem)->OnDetach(*this);
        link = next;
    }
    m_OwnerLink.Unlink();
    m_SpatialLink.Unlink();
    if (m_pInstanceList)
        m_pInstanceList->Remove(m_BoxLink);
    m_pOwnerList = nullptr;
    m_pInstanceList = nullptr;
}

void ListClear(ModelInstanceLinkList& ownerList)
{
    ModelInstanceLink& head = ownerList.m_Head;
    ModelInstanceLink* link = head.m_pNext;
    while (link != &head) {
        ModelInstanceLink* next = link->m_pNext;
        // Links are cleared directly, since the whole list goes; each instance's m_pOwnerList
        // stays as it was.
        link->m_pNext = nullptr;
        link->m_pPrev = nullptr;
        link = next;
    }
    head.m_pNext = head.m_pPrev = &head;
}
