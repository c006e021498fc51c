#include "game/combat/entities/TargetRef.h"

#include "game/combat/entities/Actor.h"

Actor* TargetRef::GetActor() const
{
    return m_Link.GetAs<Actor>();
}

bool TargetRef::operator==(const TargetRef& other) const
{
    constexpr uint8_t kCompared = FLAG_FIXED_SPACE | FLAG_HAS_TARGET;
    return m_Link.Get() == other.m_Link.Get() && m_HitPosition.x == other.m_HitPosition.x &&
           m_HitPosition.y == other.m_HitPosition.y && m_HitPosition.z == other.m_HitPosition.z &&
           m_HitRadius == other.m_HitRadius && (m_Flags & kCompared) == (other.m_Flags & kCompared);
}
