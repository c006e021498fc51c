/*
 * Builds the special projects, sets their starting terms and walks their fields for saving and
 * loading. CreateSpecialProject picks the class from the kind; the new project then gets its terms
 * from an Init method or from Load. Each derived walk runs SpecialProject::Fields first, so the
 * kind and the common record lead the data, and reordering a walk changes the layout of positional
 * streams.
 */
#include "game/strategy/model/SpecialProjects.h"

#include "engine/core/FieldWalk.h"
#include "engine/core/GlobalConsts.h"
#include "engine/core/IDataStream.h"
#include "engine/core/LocalizedString.h"
#include "engine/core/MersenneTwister.h"
#include "engine/core/StreamHelpers.h"
#include "engine/core/StringUtil.h"
#include "engine/net/NetworkIDMap.h"
#include "game/defs/Tech.h"
#include "game/strategy/galaxy/StarMapNode.h"
#include "game/strategy/model/GalaxyLinks.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/StrategySimLink.h"

// Defaults for when no value is read for them; the entries below tie each variable to its name in
// the data file.
int32_t g_AsteroidMonitorResearchMin = 3000;
int32_t g_AsteroidMonitorResearchMax = 12000;

namespace {

// The entry holds the variable's address, so the variable must outlive it.
GlobalConstEntry s_MonitorMinEntry(&g_AsteroidMonitorResearchMin, "ASTEROIDMONITOR_SPECIALPRJ_RESEARCH_MIN",
                                   ParseConstInt, "Data/encounters.txt");
GlobalConstEntry s_MonitorMaxEntry(&g_AsteroidMonitorResearchMax, "ASTEROIDMONITOR_SPECIALPRJ_RESEARCH_MAX",
                                   ParseConstInt, "Data/encounters.txt");

DECLARE_LOCALIZED_STRING(s_MonitorProjectName, "SPRJ_MONITOR_PROJECTNAME");
DECLARE_LOCALIZED_STRING(s_JewelsProjectName, "SPRJ_CROWNJEWELS");

// The display name of a watched star system; "" for anything the game does
// not know or that has no name.
const char* WatchedObjectName(const StrategyPlayer* owner, uint32_t objectId)
{
    // Each step may yield null and the next one tests for it, so a project without an owner or
    // simulation still gets a name, with an empty system part.
    const IStrategySim* sim = owner ? owner->GetOwnerClient() : nullptr;
    const NetworkIDMap* ids = sim ? sim->GetNetworkIDMap() : nullptr;
    if (!ids || objectId == 0)
        return "";
    // An id can belong to another kind of object; the cast then gives null, as it does for an id
    // that is not found.
    const StarMapNode* node = dynamic_cast<const StarMapNode*>(ids->Find(objectId));
    const IStarSystem* system = node ? node->AsStarSystem() : nullptr;
    const char* name = system ? system->GetDisplayName() : nullptr;
    return name ? name : "";
}

} // namespace

template <class F> void SpecialProject::Fields(F& f)
{
    // The kind was fixed when the project was made for it: the one read is dropped.
    int32_t kind = m_Kind;
    f.Int("Stp", kind);
    f.Object("SPi", m_Info);
}
DEFINE_FIELD_SAVE_LOAD(SpecialProject)

template <class F> void ProjectOdds::Fields(F& f)
{
    SpecialProject::Fields(f);
    f.Float("AOdd", m_Odds);
    f.Float("AInc", m_OddsIncrement);
    f.String("Tch", m_TechName);
    f.Int("RCst", m_ResearchCost);
    f.Int("RDn", m_ResearchDone);
}
DEFINE_FIELD_SAVE_LOAD(ProjectOdds)

void ProjectOdds::InitBackEngineering(const char* name, const Tech* tech, int32_t researchCost)
{
    m_Info.m_Cost = kBackEngineeringShare;
    m_Info.m_MaxCost = kBackEngineeringCap;
    m_Info.m_Name = name ? name : "";
    m_Odds = kBackEngineeringOdds;
    // Species index 5 has its own increment; without an owner the ordinary one applies.
    const bool varu = GetOwner() && GetOwner()->GetSpeciesIndex() == 5;
    m_OddsIncrement = varu ? kVaruBackEngineeringIncrement : kBackEngineeringIncrement;
    // The project keeps the tech's name, not the pointer, so the name can be saved and the Tech is
    // not needed later.
    m_TechName = tech ? tech->GetName() : std::string();
    m_ResearchCost = researchCost;
    m_ResearchDone = 0;
}

// Copies the limits as they stand now. A later change to the globals does not reach this project,
// and loading replaces the copies with the saved limits.
SystemProject::SystemProject(StrategyPlayer* owner)
    : SpecialProject(owner, KIND_SYSTEM), m_ResearchMin(g_AsteroidMonitorResearchMin),
      m_ResearchMax(g_AsteroidMonitorResearchMax)
{
}

template <class F> void SystemProject::Fields(F& f)
{
    SpecialProject::Fields(f);
    f.Int("Sys", m_SystemId);
    f.Int("RMn", m_ResearchMin);
    f.Int("RMx", m_ResearchMax);
    f.Int("RDn", m_ResearchDone);
}
DEFINE_FIELD_SAVE_LOAD(SystemProject)

void MonitorProject::InitMonitor(uint32_t objectId)
{
    m_WatchedId = objectId;
    m_Info.m_Cost = kMonitorShare;
    m_Info.m_MaxCost = kMonitorCap;
    char name[kMaxNameLength + 1];
    // The finished text goes into the saved record, so a loaded project shows its name without
    // looking the system up again.
    FormatStringArgs(name, sizeof(name), s_MonitorProjectName, WatchedObjectName(GetOwner(), objectId));
    m_Info.m_Name = name;
}

void MonitorProject::InitJewels(int32_t currentTurn, MersenneTwister& generator)
{
    m_Info.m_Cost = kJewelsShare;
    m_Info.m_MaxCost = kJewelsCap;
    m_Info.m_Name = s_JewelsProjectName;
    // On turn 20, draws of 3 and 7 end the investigation on turn 28 and the approach on turn 40.
    // The second date builds on the first, so the approach ends at least five turns after the
    // investigation. Adding, dropping or swapping draws changes what the same generator seed
    // produces.
    m_InvestigationEndTurn = currentTurn + 5 + static_cast<int32_t>(generator.NextBelow(5));
    m_ApproachEndTurn = m_InvestigationEndTurn + 5 + static_cast<int32_t>(generator.NextBelow(10));
}

template <class F> void MonitorProject::Fields(F& f)
{
    SpecialProject::Fields(f);
    f.Int("einv", m_InvestigationEndTurn);
    f.Int("eapp", m_ApproachEndTurn);
}
DEFINE_FIELD_SAVE_LOAD(MonitorProject)

std::unique_ptr<SpecialProject> CreateSpecialProject(int32_t kind, StrategyPlayer* owner)
{
    switch (kind) {
    case SpecialProject::KIND_RESEARCH:
        return std::make_unique<ProjectOdds>(owner);
    case SpecialProject::KIND_SYSTEM:
        return std::make_unique<SystemProject>(owner);
    case SpecialProject::KIND_MONITOR:
        return std::make_unique<MonitorProject>(owner);
    // An unknown kind, such as one read from a damaged save, gives null, so callers must test the
    // result before loading into it.
    default:
        return nullptr;
    }
}

void RegisterSpecialProjectsLabels()
{
    // __FILE__ has to be expanded in the file that declares the labels and constants; moved
    // elsewhere, these calls would name the wrong file.
    RegisterLabelsDeclaredIn(__FILE__);
    RegisterConstantsDeclaredIn(__FILE__);
}
