#include "game/strategy/model/SensorMap.h"

#include "game/strategy/model/StrategyPlayer.h"

#include <cfloat>
#include <cmath>

std::vector<SensorSource>& SensorMap::GetSources(int32_t playerIndex)
{
    return m_Sources[static_cast<uint32_t>(playerIndex) % kMaxPlayers];
}

const std::vector<SensorSource>* SensorMap::FindSources(int32_t playerIndex) const
{
    return playerIndex >= 0 && playerIndex < kMaxPlayers ? &m_Sources[playerIndex] : nullptr;
}

std::vector<SensorSource>::const_iterator SensorMap::FindSourceAt(const std::vector<SensorSource>& sources,
                                                                  const Vec3& position)
{
    for (auto it = sources.begin(); it != sources.end(); ++it) {
        if (it->m_Position.x == position.x && it->m_Position.y == position.y &&
            it->m_Position.z == position.z)
            return it;
    }
    return sources.end();
}

void SensorMap::FindCoveringSource(const SensorSource** source, float* distance, const StrategyPlayer* player,
                                   const Vec3& position, float reachFactor) const
{
    const SensorSource* best = nullptr;
    float bestDistance = FLT_MAX;
    const std::vector<SensorSource>* sources = player ? FindSources(player->GetPlayerIndex()) : nullptr;
    if (sources) {
        for (const SensorSource& candidate : *sources) {
            const float dx = candidate.m_Position.x - position.x;
            const float dy = candidate.m_Position.y - position.y;
            const float dz = candidate.m_Position.z - position.z;
            const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
            const float reach = reachFactor * candidate.m_Range;
            if (!(d < reach))
                continue;
            bool replace = false;
            if (!best) {
                replace = true;
            } else if ((candidate.m_bPriority != 0) == (best->m_bPriority != 0)) {
                replace = d <= bestDistance;
            } else if (best->m_bPriority && bestDistance < reachFactor * best->m_Range * 0.5f) {
                replace = false;
            } else if (candidate.m_bPriority && d < reach * 0.5f) {
                replace = true;
            } else {
                replace = d <= bestDistance;
            }
            if (replace) {
                best = &candidate;
                bestDistance = d;
            }
        }
    }
    if (source)
        *source = best;
    if (distance)
        *distance = bestDistance;
}
