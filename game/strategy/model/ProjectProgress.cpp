// How special projects move on each turn: investigation by odds, development
// by research points, each test taking one draw from the simulation's source;
// a monitor's phases end at the turns its encounter fixed, without a draw.
#include "engine/core/RandomSource.h"
#include "engine/net/NetworkIDMap.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/model/SpecialProjects.h"
#include "game/strategy/model/StrategyPlayer.h"

#include <algorithm>
#include <cmath>

namespace {

double UniformDraw(RandomSource& random)
{
    return static_cast<double>(random.GetGenerator().NextUInt32()) * (1.0 / 4294967296.0);
}

// Research points of the funds, as development counts them: doubled, a quarter
// more, and two and a half times for the Varu.
int32_t DevelopmentProgress(const StrategyPlayer* owner, int32_t funds)
{
    if (!owner)
        return 0;
    const float points = std::trunc(owner->ComputeResearchPoints(static_cast<float>(funds)));
    const float factor = owner->GetSpeciesIndex() == 5 ? 2.5f : 1.0f;
    return static_cast<int32_t>(std::max(0.0f, points * 2.0f * factor * 1.25f));
}

} // namespace

bool SystemProject::Investigate(int32_t funds, RandomSource& random)
{
    if (UniformDraw(random) >= 0.2)
        return false;
    m_Info.m_MaxCost = kDevelopmentSpendingCap;
    return true;
}

bool SystemProject::Develop(int32_t funds, RandomSource& random)
{
    if (funds == 0)
        return false;
    m_ResearchDone += DevelopmentProgress(GetOwner(), funds);
    if (m_ResearchMax < m_ResearchDone)
        return true;
    // A ceiling of 0 or less leaves no odds to draw against.
    if (m_ResearchMax <= 0)
        return false;
    const double odds = static_cast<double>(m_ResearchDone - m_ResearchMin) / m_ResearchMax;
    return UniformDraw(random) < odds;
}

StarFleet* SystemProject::FindMonitoredFleet(const NetworkIDMap* ids) const
{
    if (!GetOwner() || !ids)
        return nullptr;
    const StarMapNode* system =
        ResolveMapNode(*ids, static_cast<uint32_t>(m_SystemId), StarMapNode::KIND_STARSYSTEM);
    if (!system)
        return nullptr;
    const int32_t count = system->GetFleetCount();
    for (int32_t i = 0; i < count; ++i) {
        StarFleet* fleet = dynamic_cast<StarFleet*>(system->GetFleetAt(i));
        if (fleet && fleet->GetEncounterId() == StarFleet::kMonitorEncounter)
            return fleet;
    }
    return nullptr;
}

bool ProjectOdds::Investigate(int32_t funds, RandomSource& random)
{
    if (UniformDraw(random) < m_Odds)
        return true;
    m_Odds = std::clamp(m_Odds + m_OddsIncrement, 0.0f, 1.0f);
    if (GetOwner())
        m_ResearchDone += static_cast<int32_t>(GetOwner()->ComputeResearchPoints(static_cast<float>(funds)));
    return false;
}

bool ProjectOdds::Develop(int32_t funds, RandomSource& random)
{
    m_ResearchDone += DevelopmentProgress(GetOwner(), funds);
    return m_ResearchDone >= m_ResearchCost;
}

bool MonitorProject::Investigate(int32_t funds, RandomSource& random)
{
    return GetOwner() && GetOwner()->GetCurrentTurn() >= m_InvestigationEndTurn;
}

bool MonitorProject::Develop(int32_t funds, RandomSource& random)
{
    return GetOwner() && GetOwner()->GetCurrentTurn() >= m_ApproachEndTurn;
}
