/*
 * Registers the three terrain bodies as children of Actor and adds their own state to the
 * synchronisation sum. Each SyncLogState override starts from Actor's sum, so the shared state
 * stays covered.
 */
#include "game/combat/entities/Terrain.h"

#include "engine/net/SyncLog.h"

#include <bit>

namespace {

const EntityFactoryOf<AsteroidField> s_AsteroidFieldFactory;
const EntityFactoryOf<Moon> s_MoonFactory;
const EntityFactoryOf<NodePoint> s_NodePointFactory;

} // namespace

ClassDesc AsteroidField::s_ClassDesc("AsteroidField", "Actor", &s_AsteroidFieldFactory);
ClassDesc Moon::s_ClassDesc("Moon", "Actor", &s_MoonFactory);
ClassDesc NodePoint::s_ClassDesc("NodePoint", "Actor", &s_NodePointFactory);

uint32_t AsteroidField::SyncLogState()
{
    uint32_t sum = Actor::SyncLogState();
    sum += SyncLog::LogPointer(std::bit_cast<uint32_t>(m_InnerRadius), "m_InnerRadius");
    sum += SyncLog::LogPointer(std::bit_cast<uint32_t>(m_OuterRadius), "m_OuterRadius");
    return sum;
}

uint32_t NodePoint::SyncLogState()
{
    // Of the fields NodePoint adds, the node id alone enters the sum.
    uint32_t sum = Actor::SyncLogState();
    sum += static_cast<uint32_t>(SyncLog::LogInt(m_NodeId, "m_NodeId"));
    return sum;
}
