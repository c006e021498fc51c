/*
 * Files scene objects in a binary tree over the x-y plane and draws those the camera can see. An
 * object sits in one node, the first on its way down whose split its sphere touches, or else a
 * leaf, so a query has to read inner nodes as well. Each node keeps its objects both in a linked
 * list and in an array of slots, and Add and Take change the two together. A moved object stays in
 * its old node until Insert is called again.
 */
#include "engine/core/sim/ScenePartition.h"

#include "engine/core/LockstepMath.h"
#include "engine/core/MathOps.h"
#include "engine/core/sim/Entity.h"

using lockstep::Dot;

namespace {

inline float Coord(const Vec3& v, int axis)
{
    return axis == 0 ? v.x : v.y;
}

} // namespace

// Expects an object that is in no node, since its old slot number is overwritten here; Insert
// calls Remove first.
void TreeNode::Add(SceneObject* object)
{
    object->m_TreeLink.Append(objects);
    object->m_pTreeNode = this;
    object->m_TreeSlot = static_cast<int32_t>(entries.size());
    entries.push_back({object, object->GetEntity()});
}

void TreeNode::Take(SceneObject* object)
{
    const int32_t slot = object->m_TreeSlot;
    if (slot >= 0 && static_cast<size_t>(slot) < entries.size() && entries[slot].m_pObject == object) {
        // Blanking the slot instead of erasing it keeps the slot numbers of the other objects
        // valid.
        entries[slot] = TreeEntry{};
        ++emptySlots;
    }
    object->m_TreeLink.Unlink();
    object->m_pTreeNode = nullptr;
    object->m_TreeSlot = -1;
    // Compacts only when more than half the slots are empty: 2 of 4 stay, 3 of 5 are closed up.
    // This can renumber the remaining objects, so a slot number must not be held across a call.
    if (emptySlots * 2 > static_cast<int32_t>(entries.size()))
        Compact();
}

void TreeNode::RefreshEntity(const SceneObject& object)
{
    const int32_t slot = object.m_TreeSlot;
    if (slot >= 0 && static_cast<size_t>(slot) < entries.size() && entries[slot].m_pObject == &object)
        entries[slot].m_pEntity = object.GetEntity();
}

std::vector<SceneObject*> TreeNode::NewestFirst() const
{
    std::vector<SceneObject*> out;
    for (size_t i = entries.size(); i-- > 0;)
        if (entries[i].m_pObject)
            out.push_back(entries[i].m_pObject);
    return out;
}

// Closes the empty slots, the order kept.
void TreeNode::Compact()
{
    size_t kept = 0;
    for (const TreeEntry& entry : entries) {
        if (!entry.m_pObject)
            continue;
        entry.m_pObject->m_TreeSlot = static_cast<int32_t>(kept);
        // Writing in place is possible because kept never passes the entry being read. From A,
        // empty, C the result is A, C, with C's slot changed from 2 to 1.
        entries[kept++] = entry;
    }
    entries.resize(kept);
    emptySlots = 0;
}

ScenePartition::ScenePartition()
{
    m_Visible.reserve(1024);
}

ScenePartition::~ScenePartition()
{
    Clear();
}

void ScenePartition::Clear()
{
    // Objects still filed are let go, so they never point into freed nodes.
    for (TreeNode* node : m_Nodes) {
        // Take unlinks the object even when its slot does not match, so the loop always ends.
        while (node->objects.IsLinked())
            node->Take(node->objects.m_pNext->m_pObject);
        delete node;
    }
    m_Nodes.clear();
    m_pRoot = nullptr;
}

void ScenePartition::Build(const FieldPoint& min, const FieldPoint& max)
{
    m_Min = min;
    m_Max = max;
    BuildTree(kDepth);
}

void ScenePartition::BuildTree(int depth)
{
    Clear();
    m_Nodes.reserve(static_cast<size_t>(GeometricSeriesSum(depth, 2)));
    m_pRoot = BuildNode(nullptr, depth, m_Min, m_Max);
}

TreeNode* ScenePartition::BuildNode(TreeNode* parent, int depth, FieldPoint min, FieldPoint max)
{
    TreeNode* node = new TreeNode();
    m_Nodes.push_back(node);
    node->parent = parent;
    // Depth counts levels, this node included: 1 gives a single leaf, 3 gives 7 nodes.
    if (depth <= 1)
        return node;
    const double ex = static_cast<double>(max.x) - min.x;
    const double ey = static_cast<double>(max.y) - min.y;
    // Halves the longer side, y on a tie. A 400 by 100 field starting at 0 splits at x = 200, and
    // its halves split again at x = 100 and 300.
    node->axis = ex > ey ? 0 : 1;
    const float lo = node->axis == 0 ? min.x : min.y;
    const float hi = node->axis == 0 ? max.x : max.y;
    node->split = static_cast<float>((static_cast<double>(lo) + hi) * 0.5);
    FieldPoint aboveMin = min, belowMax = max;
    (node->axis == 0 ? aboveMin.x : aboveMin.y) = node->split;
    (node->axis == 0 ? belowMax.x : belowMax.y) = node->split;
    node->above = BuildNode(node, depth - 1, aboveMin, max);
    node->below = BuildNode(node, depth - 1, min, belowMax);
    return node;
}

void ScenePartition::Insert(SceneObject* object)
{
    if (!object || !m_pRoot)
        return;
    Remove(object);
    TreeNode* node = m_pRoot;
    const Sphere& s = object->m_WorldSphere;
    while (!node->IsLeaf()) {
        const double c = Coord(s.center, node->axis);
        const double r = s.radius;
        // The sphere must clear the split entirely to go down. With split 100 and radius 10, a
        // center at 111 goes above, 89 goes below, and 105 or even 110 stays here.
        if (c - r > node->split)
            node = node->above;
        else if (c + r < node->split)
            node = node->below;
        else
            break;
    }
    node->Add(object);
}

void ScenePartition::Remove(SceneObject* object)
{
    if (!object)
        return;
    if (object->m_pTreeNode)
        object->m_pTreeNode->Take(object);
    else
        object->m_TreeLink.Unlink();
}

// Bit 0 means some point is at or above the split, bit 1 at or below; a point on it sets both.
// With split 100, points at 80 and 120 give 3, and points all at 120 give 1.
int ScenePartition::ClassifyPoints(const Vec3* points, int count, const TreeNode& node)
{
    int flags = 0;
    for (int i = 0; i < count && i < 8 && flags != 3; ++i) {
        const float c = Coord(points[i], node.axis);
        if (c >= node.split)
            flags |= 1;
        if (c <= node.split)
            flags |= 2;
    }
    return flags;
}

void ScenePartition::CollectVisible(std::vector<SceneObject*>& out, const Vec3& cameraPos,
                                    const Frustum& frustum, const TreeNode* node) const
{
    if (!node)
        return;
    for (SceneObject* o = node->LastObject(); o; o = node->PrevObject(o)) {
        const PhysicalEntity* e = o->GetEntity();
        // Skipped only when both flags are off. An object without an entity passes here and is
        // dropped in Draw.
        if (e && !e->IsEnabled() && !e->IsDrawn())
            continue;
        const Sphere& s = o->m_WorldSphere;
        bool outside = false;
        for (const Plane& p : frustum.planes) {
            const double dist = Dot(p.normal, s.center) - p.d;
            // Outside means wholly behind one plane: with radius 5, a distance of -4 is kept and
            // -6 is dropped. A sphere near a frustum corner can pass without being in view, which
            // costs only a needless draw.
            if (dist < -static_cast<double>(s.radius)) {
                outside = true;
                break;
            }
        }
        if (outside || SphereSignedDistance(cameraPos, s) > o->m_DrawDistance)
            continue;
        out.push_back(o);
    }
    if (node->IsLeaf())
        return;
    // The frustum is convex, so when all its corners lie on one side of the split, the other
    // subtree can be skipped.
    const int flags = ClassifyPoints(frustum.corners, 8, *node);
    if (flags & 1)
        CollectVisible(out, cameraPos, frustum, node->above);
    if (flags & 2)
        CollectVisible(out, cameraPos, frustum, node->below);
}

void ScenePartition::Draw(const SceneRenderContext& context, EffectParams* params)
{
    // The list and the queue are reused from draw to draw, so both are emptied before filling.
    // Before Build the root is null and nothing is collected.
    m_Visible.clear();
    CollectVisible(m_Visible, context.m_CameraPos, context.m_Frustum, m_pRoot);
    m_DrawQueue.Clear();
    for (SceneObject* o : m_Visible)
        if (!(o->m_Flags & SceneObject::FLAG_NO_QUEUE) && o->GetEntity())
            m_DrawQueue.Add(o);
    m_DrawQueue.Prepare(context);
    m_DrawQueue.Draw(context, params);
}
