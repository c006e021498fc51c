#include "game/strategy/model/SpecialProjects.h"

#include "engine/core/GlobalConsts.h"
#include "engine/core/IDataStream.h"
#include "engine/core/StreamHelpers.h"
#include "game/strategy/model/RecordFields.h"

int32_t g_AsteroidMonitorResearchMin = 3000;
int32_t g_AsteroidMonitorResearchMax = 12000;

namespace {

GlobalConstEntry s_MonitorMinEntry(&g_AsteroidMonitorResearchMin, "ASTEROIDMONITOR_SPECIALPRJ_RESEARCH_MIN",
                                   ParseConstInt, "Data/encounters.txt");
GlobalConstEntry s_MonitorMaxEntry(&g_AsteroidMonitorResearchMax, "ASTEROIDMONITOR_SPECIALPRJ_RESEARCH_MAX",
                                   ParseConstInt, "Data/encounters.txt");

constexpr RecordField<ProjectOdds> kOddsFields[] = {
    {"AOdd", &ProjectOdds::m_Odds},        {"AInc", &ProjectOdds::m_OddsIncrement},
    {"Tch", &ProjectOdds::m_TechName},     {"RCst", &ProjectOdds::m_ResearchCost},
    {"RDn", &ProjectOdds::m_ResearchDone},
};

constexpr RecordField<SystemProject> kSystemFields[] = {
    {"Sys", &SystemProject::m_SystemId},
    {"RMn", &SystemProject::m_ResearchMin},
    {"RMx", &SystemProject::m_ResearchMax},
    {"RDn", &SystemProject::m_ResearchDone},
};

} // namespace

void SpecialProject::Save(IDataStream& stream)
{
    stream.WriteInt("Stp", m_Kind);
    stream.WriteObject("SPi", &m_Info);
}

void SpecialProject::Load(IDataStream& stream)
{
    // The kind was fixed when the project was made for it.
    StreamReadInt32(stream, "Stp", nullptr);
    stream.ReadObject("SPi", &m_Info);
}

void ProjectOdds::Save(IDataStream& stream)
{
    SpecialProject::Save(stream);
    WriteFields(stream, *this, kOddsFields);
}

void ProjectOdds::Load(IDataStream& stream)
{
    SpecialProject::Load(stream);
    ReadFields(stream, *this, kOddsFields);
}

SystemProject::SystemProject(StrategyPlayer* owner)
    : SpecialProject(owner, KIND_SYSTEM), m_ResearchMin(g_AsteroidMonitorResearchMin),
      m_ResearchMax(g_AsteroidMonitorResearchMax)
{
}

void SystemProject::Save(IDataStream& stream)
{
    SpecialProject::Save(stream);
    WriteFields(stream, *this, kSystemFields);
}

void SystemProject::Load(IDataStream& stream)
{
    SpecialProject::Load(stream);
    ReadFields(stream, *this, kSystemFields);
}

std::unique_ptr<SpecialProject> CreateSpecialProject(int32_t kind, StrategyPlayer* owner)
{
    switch (kind) {
    case SpecialProject::KIND_RESEARCH:
        return std::make_unique<ProjectOdds>(owner);
    case SpecialProject::KIND_SYSTEM:
        return std::make_unique<SystemProject>(owner);
    default:
        return nullptr;
    }
}
