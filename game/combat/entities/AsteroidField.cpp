#include "game/combat/entities/AsteroidField.h"

#include "engine/net/SyncLog.h"

#include <bit>

namespace {

const EntityFactoryOf<AsteroidField> s_AsteroidFieldFactory;

} // namespace

ClassDesc AsteroidField::s_ClassDesc("AsteroidField", "Actor", &s_AsteroidFieldFactory);

uint32_t AsteroidField::SyncLogState()
{
    uint32_t sum = Actor::SyncLogState();
    sum += SyncLog::LogPointer(std::bit_cast<uint32_t>(m_InnerRadius), "m_InnerRadius");
    sum += SyncLog::LogPointer(std::bit_cast<uint32_t>(m_OuterRadius), "m_OuterRadius");
    return sum;
}
