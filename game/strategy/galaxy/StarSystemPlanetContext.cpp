// The planet description a star system gives a viewing player.
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/StrategyPlayer.h"

#include <algorithm>

void StarSystem::FillPlanetContext(const StrategyPlayer* viewer, PlanetClientContext& out) const
{
    if (m_pOwner) {
        out.m_ValueA = m_pOwner->m_IdealSuitability;
        // A colony smaller than its planet still shows a planet of full size.
        const int64_t sizePopulation = static_cast<int64_t>(m_Size) * kPopulationPerSize;
        const int64_t sized = std::clamp<int64_t>(sizePopulation, INT32_MIN, INT32_MAX);
        out.m_ValueB = static_cast<float>(std::max<int64_t>(GetPopulation(), sized));
        out.m_ValueC = 1.0f;
        out.m_SuitType = GetSuitabilityFor(m_pOwner);
        out.m_Species = m_pOwner->m_Species;
        return;
    }
    out.m_ValueA = 0.0f;
    out.m_ValueB = 0.0f;
    out.m_ValueC = 0.0f;
    out.m_SuitType = GetSuitabilityFor(viewer);
    out.m_Species = viewer ? viewer->m_Species : -1;
}
