#pragma once
// The collision and picking proxy of one mesh list of a model: the battle
// world keeps instances in its spatial structures and ray-tests them against
// the mesh. Instances live by value in arrays of their owners and sit in two
// intrusive lists: the owner's list, and (through their box node) a
// ModelInstanceList of boxes. Bounds come from the mesh list's collision
// slot, the same on every machine whatever the display settings.
#include "engine/core/Geometry.h"
#include "engine/core/OrientedBox.h"

#include <cfloat>
#include <cstdint>

class ModelInstance;
class ModelMeshList;

// A link of an intrusive circular list; a head links to itself, a free link to nothing.
struct ModelInstanceLink {
    ModelInstanceLink* m_pNext = nullptr;
    ModelInstanceLink* m_pPrev = nullptr;
    void* m_pItem = nullptr;

    bool IsLinked() const { return m_pNext != nullptr; }
    void Unlink();
    // Links this at the tail of the list whose head is given.
    void AppendTo(ModelInstanceLink& head);
};

// A list head; the instances' owners keep one.
struct ModelInstanceLinkList {
    ModelInstanceLink m_Head;
    ModelInstanceLinkList() { m_Head.m_pNext = m_Head.m_pPrev = &m_Head; }
    ModelInstanceLinkList(const ModelInstanceLinkList&) = delete;
    ModelInstanceLinkList& operator=(const ModelInstanceLinkList&) = delete;
    bool IsEmpty() const { return m_Head.m_pNext == &m_Head; }
};

// While it answers busy, boxes are neither added nor removed.
class IModelInstanceGuard {
public:
    virtual ~IModelInstanceGuard() = default;
    virtual bool IsBusy() const = 0;
};

class ModelInstanceList {
public:
    ModelInstanceLinkList m_Boxes;
    IModelInstanceGuard* m_pGuard = nullptr;

    void Add(ModelInstanceLink& box);
    void Remove(ModelInstanceLink& box);
};

class IModelInstanceListener {
public:
    IModelInstanceListener() { m_Link.m_pItem = this; }
    virtual ~IModelInstanceListener() { m_Link.Unlink(); }
    virtual void OnDetach(ModelInstance& instance) = 0;
    ModelInstanceLink m_Link;
};

class ModelInstance {
public:
    enum : uint32_t { FLAG_OUT_OF_LIST = 0x3 };

    ModelInstance();
    ~ModelInstance();
    ModelInstance(const ModelInstance&) = delete;
    ModelInstance& operator=(const ModelInstance&) = delete;

    void SetLists(ModelInstanceLinkList* ownerList, ModelInstanceList* instanceList);
    void SetFlags(uint32_t flags);
    void AddListener(IModelInstanceListener& listener);
    // World sphere and box from the collision mesh and its frame.
    void UpdateBounds();
    // Tells the listeners, then leaves every list.
    void Detach();

    ModelInstanceLink m_SpatialLink;
    ModelInstanceLink m_OwnerLink;
    ModelInstanceLinkList* m_pOwnerList = nullptr;
    ModelInstanceList* m_pInstanceList = nullptr;
    ModelMeshList* m_pMeshList = nullptr;
    Sphere m_Sphere;
    float m_Range = FLT_MAX;
    uint32_t m_Words[2] = {0, 0}; // the second is a collision group mask
    uint32_t m_Flags = 0;
    ModelInstanceLinkList m_Listeners;
    ModelInstanceLink m_BoxLink;
    OrientedBox m_Box;
    float m_Scale = 1.0f;
};

// Unlinks every instance from an owner's list (each owner link cleared).
void ListClear(ModelInstanceLinkList& ownerList);
