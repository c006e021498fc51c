#pragma once
// A two-dimensional k-d tree over the battle field's x and y extent. Each scene
// object sits in the deepest node whose split it does not straddle. The world's
// radius, hull and ray queries walk it, and drawing collects the objects inside
// the camera's frustum from it. Every walk visits a node's objects from the most
// recently inserted to the oldest, then its children.
#include "engine/core/sim/DrawQueue.h"
#include "engine/core/sim/SceneObject.h"

#include <vector>

struct FieldPoint {
    float x = 0.0f;
    float y = 0.0f;
};

// One filed object of a node, with its entity beside it: a query that
// already found the entity passes its other objects without reading them.
struct TreeEntry {
    SceneObject* m_pObject = nullptr; // null: a removed object's slot
    PhysicalEntity* m_pEntity = nullptr;
};

struct TreeNode {
    int axis = -1; // 0 x, 1 y, -1 leaf
    float split = 0.0f;
    TreeNode* above = nullptr; // values greater than the split
    TreeNode* below = nullptr;
    TreeNode* parent = nullptr;
    SceneLink objects;
    // The same objects oldest first, kept in step with the list on every
    // filing and removal: the queries walk this array backwards, whose reads
    // of far-apart objects overlap where following the list's links would
    // wait for each in turn. A removal leaves an empty slot until half are.
    std::vector<TreeEntry> entries;
    int32_t emptySlots = 0;

    TreeNode() = default;
    TreeNode(const TreeNode&) = delete;
    TreeNode& operator=(const TreeNode&) = delete;

    bool IsLeaf() const { return axis < 0; }
    // From the most recently inserted: for (o = LastObject(); o; o = PrevObject(o)).
    SceneObject* LastObject() const { return objects.IsLinked() ? objects.m_pPrev->m_pObject : nullptr; }
    SceneObject* PrevObject(const SceneObject* o) const
    {
        const SceneLink* prev = o->m_TreeLink.m_pPrev;
        return prev == &objects ? nullptr : prev->m_pObject;
    }
    // Files the object last (the newest), or takes it out of this node.
    void Add(SceneObject* object);
    void Take(SceneObject* object);
    // The object's entity changed while it is filed here.
    void RefreshEntity(const SceneObject& object);
    // The objects newest first, as the queries meet them.
    std::vector<SceneObject*> NewestFirst() const;

private:
    void Compact();
};

class ScenePartition {
public:
    static constexpr int kDepth = 7;

    ScenePartition();
    ~ScenePartition();
    ScenePartition(const ScenePartition&) = delete;
    ScenePartition& operator=(const ScenePartition&) = delete;

    void Build(const FieldPoint& min, const FieldPoint& max);
    void Insert(SceneObject* object);
    void Remove(SceneObject* object);
    // Bit 0: some point lies on or above the node's split; bit 1: on or below.
    static int ClassifyPoints(const Vec3* points, int count, const TreeNode& node);
    void CollectVisible(std::vector<SceneObject*>& out, const Vec3& cameraPos, const Frustum& frustum,
                        const TreeNode* node) const;
    void Draw(const SceneRenderContext& context, EffectParams* params);

    const TreeNode* GetRoot() const { return m_pRoot; }
    const FieldPoint& GetMin() const { return m_Min; }
    const FieldPoint& GetMax() const { return m_Max; }
    const std::vector<SceneObject*>& GetVisible() const { return m_Visible; }
    DrawQueue& GetDrawQueue() { return m_DrawQueue; }
    size_t GetNodeCount() const { return m_Nodes.size(); }

private:
    void BuildTree(int depth);
    TreeNode* BuildNode(TreeNode* parent, int depth, FieldPoint min, FieldPoint max);
    void Clear();

    FieldPoint m_Min;
    FieldPoint m_Max;
    // Reserved to the full tree size once, so nodes never move.
    std::vector<TreeNode*> m_Nodes;
    TreeNode* m_pRoot = nullptr;
    std::vector<SceneObject*> m_Visible;
    DrawQueue m_DrawQueue;
};
