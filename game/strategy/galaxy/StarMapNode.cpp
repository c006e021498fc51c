#include "game/strategy/galaxy/StarMapNode.h"

#include "engine/core/FieldWalk.h"
#include "engine/net/NetworkCast.h"
#include "engine/net/NetworkIDMap.h"
#include "engine/net/SyncLog.h"
#include "engine/net/SyncLogState.h"

template <class F> void StarMapNode::Fields(F& f)
{
    f.Object("Pos", m_Position);
}
DEFINE_FIELD_SAVE_LOAD(StarMapNode)

uint32_t StarMapNode::NodeSyncLogState() const
{
    return SyncLog::LogChild([this] { return Vec3SyncLogState(m_Position); }, "m_Position");
}

StarMapNode* ResolveMapNode(const NetworkIDMap& ids, uint32_t id, int32_t expectedKind)
{
    if (id == INVALID_NETWORK_ID)
        return nullptr;
    StarMapNode* node = NetworkCast<StarMapNode>(ids.Find(id));
    return node && node->m_Kind == expectedKind ? node : nullptr;
}
