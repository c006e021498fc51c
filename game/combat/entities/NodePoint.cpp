#include "game/combat/entities/NodePoint.h"

#include "engine/net/SyncLog.h"

namespace {

const EntityFactoryOf<NodePoint> s_NodePointFactory;

} // namespace

ClassDesc NodePoint::s_ClassDesc("NodePoint", "Actor", &s_NodePointFactory);

uint32_t NodePoint::SyncLogState()
{
    uint32_t sum = Actor::SyncLogState();
    sum += static_cast<uint32_t>(SyncLog::LogInt(m_NodeId, "m_NodeId"));
    return sum;
}
