// Build plans: what to build where for a requirement's missing points, the
// design for it (an existing design that matches, else a new one composed,
// named and submitted), and the ship orders that carry a plan out; plus the
// name generator's pick of a name for a new design.
#include "engine/core/Log.h"
#include "engine/core/RandomSource.h"
#include "game/ai/AIComposeShipBlueprint.h"
#include "game/ai/AIDesignNameGen.h"
#include "game/ai/AIForce.h"
#include "game/ai/AIPlayerContext.h"
#include "game/ai/AISectionSurvey.h"
#include "game/ai/AIShipRole.h"
#include "game/ai/AITask.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/DesignDefinitions.h"
#include "game/strategy/model/ScriptClientStack.h"
#include "game/strategy/model/ShipBlueprintSummary.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StrategyPlayer.h"

#include <algorithm>

namespace {

// A plan orders at most this many ships: the order loop ends even when every
// order succeeds but adds no points.
constexpr int32_t kMaxOrdersPerPlan = 64;
// The most ships (built and queued) the AI orders up to: a base and a share
// per colony. The tasks' forces alone have no bound: every waiting task asks
// for its whole force, and the yards are kept full while any of them waits.
constexpr int32_t kFleetCeilingBase = 40;
constexpr int32_t kFleetCeilingPerColony = 15;

// Colony ships are spent as they colonise: the ceiling leaves them out, so
// that a force of them is never held short by the warships.
bool UnderCeiling(AIPlayerContext& context, int32_t role)
{
    return role == AISHIPROLE_COLONIZE || role == AISHIPROLE_COLONIZE_CHEAP || !context.IsFleetAtCeiling();
}

StarSystem* SiteOf(const AIPlayerContext& context, uint32_t id)
{
    return id ? dynamic_cast<StarSystem*>(context.FindObject(id)) : nullptr;
}

// Sections, weapons and options are compared by pointer and in order: two designs with the same
// weapons on swapped banks do not match. With sectionsOnly just the three section pointers count.
bool ResolvedMatches(const ResolvedBlueprint& a, const ResolvedBlueprint& b, bool sectionsOnly)
{
    for (int32_t slot = 0; slot < 3; ++slot) {
        const ResolvedSection& x = a.m_Sections[slot];
        const ResolvedSection& y = b.m_Sections[slot];
        if (x.m_pSection != y.m_pSection)
            return false;
        if (sectionsOnly)
            continue;
        if (x.m_WeaponCount != y.m_WeaponCount || x.m_OptionCount != y.m_OptionCount)
            return false;
        for (uint32_t i = 0; i < x.m_WeaponCount && i < ResolvedSection::kMaxWeapons; ++i)
            if (x.m_Weapons[i] != y.m_Weapons[i])
                return false;
        for (uint32_t i = 0; i < x.m_OptionCount && i < ResolvedSection::kMaxOptions; ++i)
            if (x.m_Options[i] != y.m_Options[i])
                return false;
    }
    return true;
}

// Searches in two passes, so that a recent design wins over an older one that stands earlier in
// the player's list. With neither kAIMatchRecent nor kAIMatchAny in the flags no pass runs and the
// result is null.
ShipDesign* FindMatching(const AIPlayerContext& context, int32_t flags, const ResolvedBlueprint& wanted)
{
    const StrategyPlayer* own = context.GetOwnPlayer();
    if (!own)
        return nullptr;
    const bool sectionsOnly = (flags & kAIMatchSectionsOnly) != 0;
    auto matches = [&](const ShipDesign* design, bool recentOnly) {
        // A sections-only match says nothing about the weapons, so it is confined to designs
        // marked as computer designs, the mark SubmitDesign sets.
        if (!design || (sectionsOnly && !design->m_Blueprint.m_bComputerDesign))
            return false;
        if (recentOnly && design->m_CreationTurn < context.GetLastIdleDesignRetirement())
            return false;
        ResolvedBlueprint have;
        ResolvedBlueprint::FromDesign(*design, sectionsOnly, have);
        return ResolvedMatches(have, wanted, sectionsOnly);
    };
    if (flags & kAIMatchRecent)
        for (ShipDesign* design : own->m_Designs)
            if (matches(design, true))
                return design;
    if (flags & kAIMatchAny)
        for (ShipDesign* design : own->m_Designs)
            if (matches(design, false))
                return design;
    return nullptr;
}

// The design key of a new design: its mission and command sections.
AIDesignNameGen::DesignKey KeyOf(const ResolvedBlueprint& blueprint)
{
    // Packs species and section number into one word: species 2 with number 5 gives 0x20005. An
    // empty slot gives 0, and a key of two zeros gets no name from NameFor.
    auto word = [](const SectionDictionary::Section* section) {
        return section ? (section->m_Species << 16) | (section->m_Number & 0xFFFF) : 0;
    };
    // The third slot is left out, so designs that differ only there, or in weapons and options,
    // share a key and therefore a base name.
    return {word(blueprint.m_Sections[0].m_pSection), word(blueprint.m_Sections[1].m_pSection)};
}

// Returns the player's own design object, found by the id the client hands back. Null means there
// was no client or player, the client refused, or the id is not in the player's list.
ShipDesign* SubmitDesign(AIPlayerContext& context, const ResolvedBlueprint& resolved)
{
    StrategyClient* client = context.GetClient();
    StrategyPlayer* own = context.GetOwnPlayer();
    if (!client || !own)
        return nullptr;
    ShipBlueprint blueprint;
    resolved.ToDesignSpec(blueprint);
    blueprint.m_bComputerDesign = true;
    std::string name;
    const SectionDictionary::Section* first = resolved.m_Sections[0].m_pSection;
    // Bit 0x400 on the mission section skips the name generator; the name then stays empty and
    // MakeDesignName supplies it.
    if (!first || (first->m_Flags & 0x400) == 0)
        name = context.GetDesignName(KeyOf(resolved));
    if (name.empty())
        name = MakeDesignName(DesignDefinitions::Current().m_pSections, blueprint, false);
    blueprint.m_Name = own->MakeUniqueDesignName(name, blueprint.GetShipClass());
    uint32_t id = 0;
    if (!client->SubmitDesign(blueprint, &id)) {
        LogDebug("AISubmitDesign: the client refused design \"%s\"\n", blueprint.m_Name.c_str());
        return nullptr;
    }
    for (ShipDesign* design : own->m_Designs)
        if (design && design->GetID() == id) {
            AIMarkDesignInUse(context, design);
            return design;
        }
    return nullptr;
}

} // namespace

bool AIDesignSummaryMatches(const ShipDesign& a, const ShipDesign& b, bool sectionsOnly)
{
    ResolvedBlueprint x;
    ResolvedBlueprint y;
    ResolvedBlueprint::FromDesign(a, sectionsOnly, x);
    ResolvedBlueprint::FromDesign(b, sectionsOnly, y);
    return ResolvedMatches(x, y, sectionsOnly);
}

ShipDesign* AIFindMatchingDesign(const AIPlayerContext& context, int32_t flags, const ShipDesign& summary)
{
    ResolvedBlueprint wanted;
    ResolvedBlueprint::FromDesign(summary, (flags & kAIMatchSectionsOnly) != 0, wanted);
    return FindMatching(context, flags, wanted);
}

// Works in two stages. First the sections alone are composed and looked for among the recent
// computer designs, which spares a new design when just weapons or options would differ. Failing
// that, a full blueprint is composed, looked for among the player's designs with weapons and
// options compared, and submitted if none matches.
ShipDesign* AIDesignForRequest(AIPlayerContext& context, StarSystem* site, int32_t shipClass, int32_t role,
                               int32_t designFlags, int32_t extra, float minRange)
{
    (void)site;
    (void)extra;
    StrategyClient* client = context.GetClient();
    if (!client)
        return nullptr;
    AIDesignRequest request;
    request.m_ShipClass = shipClass;
    request.m_Role = role;
    request.m_Flags = static_cast<uint32_t>(designFlags);
    request.m_MinRange = minRange;
    ShipDesign* found = nullptr;
    // The composing draws on cl_Random and cl_CoinToss, so the client is pushed around it; no path
    // may return before the pop below.
    PushScriptClient(client);
    ResolvedBlueprint blueprint;
    if (AIComposeShipBlueprintForClasses(&context, request, true, blueprint) == AICOMPOSE_DONE) {
        found = FindMatching(context, kAIMatchSectionsOnly | kAIMatchRecent, blueprint);
        if (!found) {
            // This is a fresh composition with its own random picks, so its sections can differ
            // from those of the first one.
            ResolvedBlueprint full;
            if (AIComposeShipBlueprintForClasses(&context, request, false, full) == AICOMPOSE_DONE) {
                found = FindMatching(context, kAIMatchAny, full);
                if (!found)
                    found = SubmitDesign(context, full);
            }
        }
    }
    PopScriptClient();
    return found;
}

// Scans the fleets and colonies on the first call of a turn and reuses the figures for the rest of
// it. Ships ordered later that turn are not seen by the scan; AIRunBuildPlan reports them through
// CountOrderedShip.
bool AIPlayerContext::IsFleetAtCeiling()
{
    const int32_t turn = CurrentTurn();
    if (m_FleetSizeTurn != turn && m_pClient && m_pOwnPlayer) {
        m_FleetSizeTurn = turn;
        m_FleetSize = 0;
        int32_t colonies = 0;
        for (int32_t i = 0; i < m_pClient->GetFleetCount(); ++i)
            if (const StarFleet* fleet = m_pClient->GetStarFleet(i); fleet && fleet->m_pOwner == m_pOwnPlayer)
                m_FleetSize += static_cast<int32_t>(fleet->m_Ships.size());
        for (int32_t i = 0; i < m_pClient->GetSystemCount(); ++i) {
            const StarSystem* system = m_pClient->GetStarSystem(i);
            if (!system || system->IsDestroyed() || system->GetOwner() != m_pOwnPlayer)
                continue;
            ++colonies;
            m_FleetSize += system->GetBuildOrderCount();
        }
        // With 4 colonies the ceiling is 40 + 15 * 4 = 100, and 90 ships with 10 build orders
        // already reach it.
        m_FleetCeiling = kFleetCeilingBase + kFleetCeilingPerColony * colonies;
    }
    return m_FleetSize >= m_FleetCeiling;
}

// The plan holds the site as an id, and the site and its owner are checked here because a deferred
// plan runs later, when the system may be lost or destroyed. A failed check drops the plan
// silently.
void AIRunBuildPlan(AIPlayerContext& context, const AIBuildPlan& plan, AIForceGathered* out)
{
    StarSystem* site = SiteOf(context, plan.m_SiteId);
    if (!UnderCeiling(context, plan.m_Role) || !site || site->IsDestroyed() || !context.GetOwnPlayer() ||
        site->GetOwner() != context.GetOwnPlayer())
        return;
    ShipDesign* design = AIDesignForRequest(context, site, plan.m_ShipClass, plan.m_Role, plan.m_DesignFlags,
                                            plan.m_Extra, plan.m_MinRange);
    if (!design)
        return;
    AIRecord* systemRecord = context.GetEventMedium().FindRecord(site->GetID());
    if (!systemRecord)
        return;
    const int32_t each = AIForcePoints(design->m_ShipClass);
    int32_t built = 0;
    // Orders whole ships until the points are covered, so the last may overshoot: 6 points with a
    // design worth 4 take two orders and give 8.
    for (int32_t orders = 0; built < plan.m_Points && orders < kMaxOrdersPerPlan; ++orders) {
        if (!UnderCeiling(context, plan.m_Role))
            break;
        int32_t result = 3;
        AIShipBuildRequest request;
        request.m_pResult = &result;
        request.m_pDesign = design;
        request.m_pSystemRecord = systemRecord;
        request.m_Aux = plan.m_Flag;
        AIRecord* order = context.GetEventMedium().OrderShipBuild(context, request);
        if (!order)
            break;
        context.CountOrderedShip();
        const AIBuildRef build{site->GetID(), order->GetOrderId(), design->m_ShipClass};
        AIReserveBuildFor(context, plan.m_TaskSerial, build);
        if (out)
            out->m_Builds.push_back(build);
        built += each;
    }
}

void AIMakeBuildPlans(AIPlayerContext& context, AITask* task, StarSystem* site, AIGatheredList& records,
                      const AIRequirementList& requirements, bool flag, float minRange)
{
    if (!site)
        return;
    // Record i holds what was gathered for requirement i. The list only grows here, so that the
    // index below is valid.
    if (records.size() < requirements.size())
        records.resize(requirements.size());
    for (size_t i = 0; i < requirements.size(); ++i) {
        // Lack of money ends the whole pass, while the ceiling skips one requirement: a later one
        // for colony ships may still go ahead.
        if (context.IsOutOfMoney())
            return;
        const AIForceRequirement& r = requirements[i];
        if (!UnderCeiling(context, r.m_Role))
            continue;
        const int32_t have = AIGatheredPoints(records[i]);
        if (have >= r.m_BuildPoints)
            continue;
        AIBuildPlan plan;
        plan.m_TaskSerial = task ? task->GetSerial() : 0;
        plan.m_SiteId = site->GetID();
        plan.m_Flag = flag ? 1 : 0;
        plan.m_ShipClass = r.m_ShipClass;
        plan.m_Role = r.m_Role;
        plan.m_DesignFlags = r.m_DesignFlags;
        plan.m_MinRange = minRange;
        // With 10 points wanted, 4 gathered and a cap of 3, the plan asks for min(3, 6) = 3.
        plan.m_Points = std::min(r.m_BuildCap, r.m_BuildPoints - have);
        if (r.m_Flags & AIForceRequirement::kDeferBuild) {
            context.EditDeferredPlans().push_back(plan);
            // Counted as ordered, so that another yard does not plan it again.
            records[i].m_OrderedPoints += plan.m_Points;
        } else {
            AIRunBuildPlan(context, plan, &records[i]);
        }
    }
}

void AIRunDeferredBuildPlans(AIPlayerContext& context)
{
    std::vector<AIBuildPlan> plans;
    // Swapping empties the context's list before the first plan runs, so a plan is not run twice.
    plans.swap(context.EditDeferredPlans());
    // No record is passed, as AIMakeBuildPlans already counted the points when it deferred the
    // plan.
    for (const AIBuildPlan& plan : plans)
        AIRunBuildPlan(context, plan, nullptr);
}

// --- Design names ---

std::string AIDesignNameGen::NameFor(const DesignKey& key, RandomSource* random)
{
    // Gives a key one lasting name. A new key draws a random name, which moves from m_Available to
    // m_Used; when the last one goes, the lists swap. With three names, the third new key refills
    // the pool, and a fourth can get a name that an earlier key still holds.
    if ((key.first == 0 && key.second == 0) || !random)
        return "";
    // Looked up before the draw, so asking again for a known key uses no random number.
    for (const auto& [design, name] : m_Assigned)
        if (design == key)
            return name;
    if (m_Available.empty())
        return "";
    const int32_t i = random->IntInRange(0, static_cast<int32_t>(m_Available.size()) - 1);
    // Copied, since the erase below would leave a reference dangling or on another name.
    const std::string name = m_Available[static_cast<size_t>(i)];
    m_Assigned.emplace_back(key, name);
    m_Available.erase(m_Available.begin() + i);
    if (std::find(m_Used.begin(), m_Used.end(), name) == m_Used.end())
        m_Used.push_back(name);
    // Every name given: they all become available again.
    if (m_Available.empty())
        std::swap(m_Available, m_Used);
    return name;
}

std::string AIPlayerContext::GetDesignName(const AIDesignNameGen::DesignKey& key)
{
    if (!m_pDesignNameGen || !m_pClient)
        return "";
    return m_pDesignNameGen->NameFor(key, &m_pClient->GetClientRandom());
}
