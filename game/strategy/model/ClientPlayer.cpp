/*
 * Answers special project queries from m_ProjectViews, which owns the records, so a returned
 * pointer lasts only as long as its record stays there.
 */
#include "game/strategy/model/ClientPlayer.h"

ClientPlayer::ClientPlayer(IStrategySim* sim) : StrategyPlayer(sim)
{
}

ClientPlayer::~ClientPlayer() = default;

int32_t ClientPlayer::GetSpecialProjectCount() const
{
    return static_cast<int32_t>(m_ProjectViews.size());
}

SpecialProjectInfo* ClientPlayer::GetSpecialProjectAt(int32_t index) const
{
    if (index < 0 || index >= GetSpecialProjectCount())
        return nullptr;
    return m_ProjectViews[static_cast<size_t>(index)].get();
}
