#include "game/combat/entities/Actor.h"

#include "engine/net/SyncLog.h"

#include <bit>

namespace {

const EntityFactoryOf<Actor> s_ActorFactory;

} // namespace

ClassDesc Actor::s_ClassDesc("Actor", "PhysicalEntity", &s_ActorFactory);

uint32_t Actor::SyncLogState()
{
    uint32_t sum = PhysicalEntity::SyncLogState();
    sum += static_cast<uint32_t>(SyncLog::LogInt(m_PlayerIndex, "m_PlayerIndex"));
    sum += SyncLog::LogPointer(std::bit_cast<uint32_t>(m_Health), "m_Health");
    sum += SyncLog::LogPointer(std::bit_cast<uint32_t>(m_Position.x), "m_Position.x");
    sum += SyncLog::LogPointer(std::bit_cast<uint32_t>(m_Position.y), "m_Position.y");
    sum += SyncLog::LogPointer(std::bit_cast<uint32_t>(m_Position.z), "m_Position.z");
    return sum;
}
