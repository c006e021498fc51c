/*
 * Works out which ship sections an AI player can build with now and which of its designs nothing
 * uses. AISurveySections refills the context's list of available sections and hands over to
 * AIRateAvailableSections, which reduces that list to engines, capacities and travel ranges.
 * AIFindIdleDesigns separately splits the player's designs into used and idle, and
 * AIMarkDesignInUse then moves single designs across without a new scan. All results live in the
 * AIPlayerContext, so rating has to follow a change to the available list, and marking has to
 * follow the idle search, which clears both design lists.
 */
#include "game/ai/AISectionSurvey.h"

#include "game/ai/AIPlayerContext.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/Tech.h"
#include "game/defs/TechTree.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/galaxy/SystemCategoryTable.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"

#include <algorithm>
#include <strings.h>

namespace {

constexpr int32_t kSectionMission = 0;
constexpr int32_t kSectionCommand = 1;
constexpr int32_t kSectionEngine = 2;
// Each researched range option adds this much to an engine's range.
constexpr float kRangeOptionBonus = 3.0f;

bool IsRebelCommandSection(const SectionDictionary::Section& section)
{
    for (const char* name : {"DEAIC", "CRAIC", "DNAIC"})
        if (strcasecmp(section.m_Name.c_str(), name) == 0)
            return true;
    return false;
}

// A section builds in the first option of each of its default groups; a
// design with it is refused while the player lacks that option, so the AI
// cannot use the section before then.
bool BuiltInOptionsResearched(const SectionDictionary::Section& section, const TechTree& tree)
{
    const TechSet& options = section.m_Options;
    // Both counts bound the loop because the default flags and the option groups are separate
    // lists; a group beyond the shorter one is not tested.
    for (size_t group = 0; group < section.m_OptionIsDefault.size() && group < options.GetGroupCount();
         ++group) {
        // A group without a default, or with no options, asks nothing of the player. A null first
        // option is let through below in the same way.
        if (!section.m_OptionIsDefault[group] || options.GetGroupSize(group) < 1)
            continue;
        const Tech* builtIn = options.GetGroupTech(group, 0);
        if (builtIn && !tree.IsResearched(builtIn))
            return false;
    }
    return true;
}

} // namespace

bool AIMayUseSection(const StrategyPlayer& player, const SectionDictionary::Section& section)
{
    // Tested before the bonus, so a rebel AI that also has the bonus is still held to its own
    // command sections.
    if (player.IsRebelAI())
        return section.m_SectionType != kSectionCommand || IsRebelCommandSection(section);
    if (player.m_bAIBonus)
        return true;
    return (section.GetFlags(&player) & SECTIONFLAG_AICONTROL) == 0;
}

namespace {

bool Contains(const std::vector<ShipDesign*>& list, const ShipDesign* design)
{
    return std::find(list.begin(), list.end(), design) != list.end();
}

bool IsOwnDesign(const StrategyPlayer& player, const ShipDesign* design)
{
    return design && Contains(player.m_Designs, design);
}

// Adds a design once, and only if it is in the player's own list. Ships and build orders may
// therefore name null or unlisted designs without these reaching the in-use list.
void AddInUse(std::vector<ShipDesign*>& inUse, const StrategyPlayer& player, ShipDesign* design)
{
    if (IsOwnDesign(player, design) && !Contains(inUse, design))
        inUse.push_back(design);
}

} // namespace

// A null section gives 0, and without a player or tech tree the plain section range comes back.
// With a range of 8 and both range options researched the result is 8 + 3 + 3 = 14.
float AIEngineRange(const StrategyPlayer* player, const SectionDictionary::Section* section)
{
    if (!section)
        return 0.0f;
    float range = section->m_Range;
    const TechTree* tree = player ? player->GetTechTree() : nullptr;
    // The bonus is added per entry, so a range tech listed in two entries of the section would
    // count twice.
    for (const TechSet::Entry& entry : section->m_Options.GetEntries()) {
        const Tech* tech = entry.m_pTech;
        if (!tech || !tree)
            continue;
        const bool rangeTech = strcasecmp(tech->GetName().c_str(), "DRV_RecFiss") == 0 ||
                               strcasecmp(tech->GetName().c_str(), "DRV_PlsmFoc") == 0;
        if (rangeTech && tree->IsResearched(tech))
            range += kRangeOptionBonus;
    }
    return range;
}

void AISurveySections(AIPlayerContext& context)
{
    std::vector<const SectionDictionary::Section*>& available = context.EditAvailableSections();
    // Cleared before anything is checked: without a player, dictionary or tech tree the list stays
    // empty, and the rating at the end still runs and resets the old results.
    available.clear();
    const StrategyPlayer* player = context.GetOwnPlayer();
    const GameDefinitions* definitions = GameDefinitions::GetCurrent();
    const SectionDictionary* dictionary = definitions ? definitions->GetSectionDictionary() : nullptr;
    const TechTree* tree = player ? player->GetTechTree() : nullptr;
    if (player && dictionary && tree) {
        for (const std::unique_ptr<SectionDictionary::Section>& section : dictionary->GetSections()) {
            if (section->m_Species != player->m_Species || section->m_NoDesign ||
                !tree->AreRequirementsMet(section->m_Prerequisites) ||
                !BuiltInOptionsResearched(*section, *tree))
                continue;
            if (AIMayUseSection(*player, *section))
                available.push_back(section.get());
        }
    }
    AIRateAvailableSections(context);
}

// Needs the available sections filled first. It makes one pass over them to find the winners of
// each class, then a second over the three classes to combine these into ranges for the whole
// player.
void AIRateAvailableSections(AIPlayerContext& context)
{
    const StrategyPlayer* player = context.GetOwnPlayer();

    float maxEngineRanges[3] = {0.0f, 0.0f, 0.0f};
    float bestFtlSpeed[3] = {0.0f, 0.0f, 0.0f};
    float bestMissionRange[3] = {0.0f, 0.0f, 0.0f};
    const SectionDictionary::Section* bestMission[3] = {nullptr, nullptr, nullptr};
    for (int32_t c = 0; c < 3; ++c) {
        context.m_BestEngineSections[c] = nullptr;
        context.m_CheapestEngineSections[c] = nullptr;
        context.m_BestNodeBoreSections[c] = nullptr;
        context.m_NodeBoreRanges[c] = 0.0f;
        // The largest float serves as "none found yet" while the minimum is searched; it is turned
        // into 0 after the pass.
        context.m_SmallestRefuelCapacities[c] = kAINoRangeLimit;
    }
    float extendedRange = kAINoRangeLimit;

    for (const SectionDictionary::Section* s : context.EditAvailableSections()) {
        const int32_t c = s->m_ShipClass;
        // The class indexes arrays of three, so any other value has to be dropped here.
        if (c < 0 || c > 2)
            continue;
        if (s->m_SectionType == kSectionEngine) {
            const float range = AIEngineRange(player, s);
            // The longer range wins and a tie goes to the faster engine. Ranges 6, 8, 8 with
            // speeds 5, 3, 4 pick the third. As both records start at 0, an engine with neither
            // range nor speed is never chosen as best.
            if (range > maxEngineRanges[c] ||
                (range == maxEngineRanges[c] && s->m_FtlSpeed > bestFtlSpeed[c])) {
                maxEngineRanges[c] = range;
                bestFtlSpeed[c] = s->m_FtlSpeed;
                context.m_BestEngineSections[c] = s;
            }
            // Of equal costs the first stays.
            if (!context.m_CheapestEngineSections[c] ||
                s->m_Cost < context.m_CheapestEngineSections[c]->m_Cost)
                context.m_CheapestEngineSections[c] = s;
        } else if (s->m_SectionType == kSectionMission) {
            // The strict comparison keeps the first of equal ranges and passes over a node bore
            // section whose range is 0.
            if ((s->m_Flags & SECTIONFLAG_NODEBORE) != 0 && s->m_Range > context.m_NodeBoreRanges[c]) {
                context.m_BestNodeBoreSections[c] = s;
                context.m_NodeBoreRanges[c] = s->m_Range;
            }
            if (s->m_Range > bestMissionRange[c]) {
                bestMission[c] = s;
                bestMissionRange[c] = s->m_Range;
            }
            // A capacity of 0 is skipped, as it would otherwise win every minimum.
            if (s->m_RefuelingCapacity > 0.0f &&
                s->m_RefuelingCapacity < context.m_SmallestRefuelCapacities[c])
                context.m_SmallestRefuelCapacities[c] = s->m_RefuelingCapacity;
        }
    }

    // The general range is the smallest of the classes' best ranges, so each class with a best
    // engine can cover it. Best ranges of 10 and 8 with no engine in the third class give 8;
    // counting the empty class would give 0. With no engine at all it stays at the largest float.
    float general = kAINoRangeLimit;
    float nodeBoreTravel = 0.0f;
    for (int32_t c = 0; c < 3; ++c) {
        if (context.m_SmallestRefuelCapacities[c] == kAINoRangeLimit)
            context.m_SmallestRefuelCapacities[c] = 0.0f;
        const SectionDictionary::Section* engine = context.m_BestEngineSections[c];
        if (engine)
            general = std::min(general, maxEngineRanges[c]);
        // Here the largest range over the classes counts, unlike the two minimums around it.
        if (context.m_BestNodeBoreSections[c])
            nodeBoreTravel = std::max(nodeBoreTravel, context.m_NodeBoreRanges[c]);
        if (bestMission[c])
            extendedRange = std::min(extendedRange, bestMissionRange[c]);
        context.SetMaxEngineRange(c, maxEngineRanges[c]);
        // Fleet movement estimates take their speeds from the best engines.
        context.SetBestEngineSpeeds(c, engine ? engine->m_FtlSpeed : 0.0f,
                                    engine ? engine->m_NodeSpeed : 0.0f);
    }
    // Without a node bore section the general range is stored in its place, so that
    // GetTravelRange, which takes the smaller of the two, is not pulled down to 0.
    if (nodeBoreTravel == 0.0f)
        nodeBoreTravel = general;
    context.SetEngineRanges(general, nodeBoreTravel, extendedRange);
}

void AIFindIdleDesigns(AIPlayerContext& context)
{
    std::vector<ShipDesign*>& inUse = context.EditDesignsInUse();
    std::vector<ShipDesign*>& idle = context.EditIdleDesigns();
    // Emptied before the early return, so a context without a client or player is left with no
    // stale designs.
    inUse.clear();
    idle.clear();
    const StrategyClient* client = context.GetClient();
    const StrategyPlayer* player = context.GetOwnPlayer();
    if (!client || !player)
        return;
    for (int32_t i = 0; i < client->GetFleetCount(); ++i) {
        const StarFleet* fleet = client->GetStarFleet(i);
        if (!fleet || fleet->m_pOwner != player)
            continue;
        for (int32_t n = 0; n < fleet->GetShipCount(); ++n)
            if (const StarShip* ship = fleet->GetShip(n))
                AddInUse(inUse, *player, ship->m_pDesign);
    }
    const SystemCategoryTable& categories = client->GetSystemCategories();
    int32_t begin = 0;
    int32_t end = 0;
    categories.GetRange(0, begin, end);
    // The range is half-open: end itself is not read, and begin equal to end means no systems.
    for (int32_t at = begin; at < end; ++at) {
        const StarSystem* colony = categories.GetSortedSystem(at);
        for (int32_t n = 0; colony && n < colony->GetBuildOrderCount(); ++n)
            AddInUse(inUse, *player, colony->GetBuildDesignAt(n));
    }
    // Runs last because idle is whatever the two scans above did not find.
    for (ShipDesign* design : player->m_Designs)
        if (design && !Contains(inUse, design))
            idle.push_back(design);
}

// Unlike the scan, this does not test that the design is the player's. Repeated calls change
// nothing more, and a design absent from the idle list is accepted too.
void AIMarkDesignInUse(AIPlayerContext& context, ShipDesign* design)
{
    if (!design)
        return;
    if (!Contains(context.EditDesignsInUse(), design))
        context.EditDesignsInUse().push_back(design);
    std::erase(context.EditIdleDesigns(), design);
}
