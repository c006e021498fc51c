/*
 * Chooses the tech the AI player researches next and orders it through the script client calls.
 * DoResearch makes the client current, sets the research weight for the estimates, asks
 * SelectNextTech for a name and places the order. With nothing in research, a partly researched
 * tech is resumed first; then a fixed chain of priorities is tried; if that fails and research is
 * still idle, a category is chosen and its lowest-scored techs enter a random draw. Research
 * themes, drawn separately per area, scale those scores. Sort order and the number of random draws
 * must stay the same on all machines.
 */
#include "game/ai/AIResearch.h"

#include "engine/core/Log.h"
#include "game/ai/AIPlayerContext.h"
#include "game/ai/AIResearchTables.h"
#include "game/ai/AITask.h"
#include "game/defs/MasterTechTree.h"
#include "game/defs/SectionDictionary.h"
#include "game/defs/Tech.h"
#include "game/defs/TechTree.h"
#include "game/script/ScriptClientOrders.h"
#include "game/script/ScriptClientRead.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/galaxy/SystemCategoryTable.h"
#include "game/strategy/model/ScriptClientStack.h"
#include "game/strategy/model/StrategyPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <strings.h>
#include <utility>

namespace {

constexpr float kLargestFloat = 3.4028235e38f;
// A running research this close to done is left alone.
constexpr int32_t kResumeTurnsLeft = 5;
// A second-best tech joins the draw only when it needs at most this many turns.
constexpr int32_t kSecondTierTurns = 30;
// Combat records younger than this many turns tell of cloaked enemies.
constexpr int32_t kCloakRecordTurns = 10;
// The plague type without a cure tech.
constexpr int32_t kPlagueTypesWithCure = 5;
constexpr float kRivalMinimum = 500.0f;
constexpr float kRivalMaximum = 2000.0f;

// The turns the tech still needs at the current research weight, as the
// pushed client's player's budget gives them; -1 when it cannot be costed.
int32_t TurnsToResearch(const Tech& tech)
{
    return cl_GetTurnsToResearch(tech.GetName().c_str());
}

// Case does not matter; a null name matches nothing, not even another null.
bool SameName(const char* a, const char* b)
{
    return a && b && strcasecmp(a, b) == 0;
}

const char* const kCoreCommandTechs[] = {"CCC_BtlCmp",   "CCC_DatSyn",   "CCC_ArmCom",
                                         "IND_OrbFound", "IND_CruisCon", "IND_DreadCon"};

bool IsCoreCommandTech(const char* name)
{
    for (const char* entry : kCoreCommandTechs)
        if (SameName(entry, name))
            return true;
    return false;
}

// The group of AITechGroupTable holds the tech.
bool InGroup(const char* name, int32_t group)
{
    for (const AITechGroupEntry& entry : kAITechGroupTable)
        if (entry.m_Group == group && SameName(entry.m_Tech, name))
            return true;
    return false;
}

bool IsMilitary(const char* name)
{
    // Group 4 alone does not make a tech military, but a tech listed there and in another group
    // still counts through its other row.
    for (const AITechGroupEntry& entry : kAITechGroupTable)
        if (entry.m_Group != 4 && SameName(entry.m_Tech, name))
            return true;
    return SameName(name, "WEP_PDtech") || SameName(name, "WEP_VRFtech") ||
           strncasecmp(name, "SLD_", 4) == 0 || IsCoreCommandTech(name);
}

// The own player's tech of that name when it is researchable or being researched.
Tech* Available(const TechTree& tree, const char* name)
{
    const MasterTechTree* master = tree.GetMaster();
    Tech* tech = master && name ? master->FindTech(name) : nullptr;
    // An unknown or null name gives null, so callers can pass table entries straight in. A tech
    // already being researched also passes, which lets the priority chain name the running
    // research again.
    return tech && (tree.IsResearchable(tech) || tree.IsResearching(tech)) ? tech : nullptr;
}

bool Researched(const TechTree& tree, const char* name)
{
    const MasterTechTree* master = tree.GetMaster();
    const Tech* tech = master && name ? master->FindTech(name) : nullptr;
    return tech && tree.IsResearched(tech);
}

bool HasTaskOfType(const AIPlayerContext& context, std::initializer_list<int32_t> types)
{
    for (const std::unique_ptr<AITask>& task : context.GetTasks())
        if (task && std::find(types.begin(), types.end(), task->GetType()) != types.end())
            return true;
    return false;
}

Tech* PickCloakCounter(const AIPlayerContext& context, const TechTree& tree)
{
    // Looked up before the scan because no combat record can change the result while this tech is
    // unavailable.
    Tech* sensors = Available(tree, "CCC_AdvSens");
    const StrategyClient* client = context.GetClient();
    const StrategyPlayer* own = context.GetOwnPlayer();
    if (!sensors || !client || !own)
        return nullptr;
    const int32_t turn = client->GetCurrentTurn();
    // A record of turn 40 still counts on turn 50 and is skipped from turn 51. One cloaked design
    // of one player with a relation below 1 is enough.
    for (const AICombatRecord& record : context.GetEventMedium().GetCombatRecords()) {
        // A record with the report flag set does not count.
        if (record.m_bMarked || turn - record.m_Turn > kCloakRecordTurns)
            continue;
        for (const CombatPlayerStatus& status : record.m_Report.m_Players) {
            const StrategyPlayer* other = client->FindPlayer(static_cast<uint32_t>(status.m_PlayerId));
            if (!other || other == own || own->RelationTo(other) >= 1)
                continue;
            for (const CombatDesignStats& design : status.m_Designs)
                if ((static_cast<uint32_t>(design.m_Abilities) & SECTIONFLAG_CLOAK) != 0)
                    return sensors;
        }
    }
    return nullptr;
}

// The order of kAICoreTechs is the priority: the first available name wins. Players with the AI
// bonus, or with CCC_AISlv researched, skip this step.
Tech* PickCoreTech(const AIPlayerContext& context, const TechTree& tree)
{
    const StrategyPlayer* own = context.GetOwnPlayer();
    if (!own || own->m_bAIBonus || Researched(tree, "CCC_AISlv"))
        return nullptr;
    for (const char* name : kAICoreTechs)
        if (Tech* tech = Available(tree, name))
            return tech;
    return nullptr;
}

Tech* PickPlagueCure(const AIPlayerContext& context, const TechTree& tree)
{
    const StrategyClient* client = context.GetClient();
    if (!client)
        return nullptr;
    // Gathers the plague types of the systems in category 0 into one bit set, bit n for type n;
    // the range end is exclusive.
    uint32_t mask = 0;
    const SystemCategoryTable& categories = client->GetSystemCategories();
    int32_t begin = 0;
    int32_t end = 0;
    categories.GetRange(0, begin, end);
    for (int32_t at = begin; at < end; ++at)
        if (const StarSystem* colony = categories.GetSortedSystem(at))
            mask |= colony->GetPlagueTypes();
    if (mask == 0)
        return nullptr;
    // This tech goes ahead of the cures for single plague types, whichever types are present.
    if (Tech* tech = Available(tree, "BIO_UniAnti"))
        return tech;
    // With types 2 and 4 present (mask 0x14), the cures of type 2 are tried in list order and type
    // 4 waits, even if none of them is available. Types from 5 up have no cure list, so alone they
    // yield null.
    for (int32_t type = 0; type < kPlagueTypesWithCure; ++type) {
        if ((mask & (1u << type)) == 0)
            continue;
        // Only the lowest plague with a cure is tried.
        const AIPlagueCureList& cures = kAIPlagueCures[type];
        for (size_t i = 0; i < cures.m_Count; ++i)
            if (Tech* tech = Available(tree, cures.m_Techs[i]))
                return tech;
        return nullptr;
    }
    return nullptr;
}

Tech* PickRivalDriveTech(const AIPlayerContext& context, const TechTree& tree)
{
    const StrategyClient* client = context.GetClient();
    if (!client)
        return nullptr;
    std::vector<std::pair<float, uint32_t>> rivals;
    for (const auto& [playerId, attitude] : context.GetAttitudes()) {
        // The attitude factors and the context's extra factors come with AI
        // diplomacy; until then each is 1.
        const float value = std::clamp(attitude, 0.0f, kRivalMaximum);
        if (value >= kRivalMinimum)
            rivals.emplace_back(value, playerId);
    }
    if (rivals.empty())
        return nullptr;
    // Highest attitude first. Attitudes of 2500 and 3000 both clamp to 2000 and tie, and the
    // stable sort then keeps the order in which GetAttitudes gave them.
    std::stable_sort(rivals.begin(), rivals.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    // Just the top rival is considered; if its drive tech is unavailable, the next rival is not
    // tried.
    const StrategyPlayer* rival = client->FindPlayer(rivals.front().second);
    return rival ? Available(tree, AISpeciesDriveTech(rival->m_Species)) : nullptr;
}

// Applies to species 0 while it has neither an explore nor a colonize task, and ends once DRV_Fusn
// is researched.
Tech* PickRangeDrive(const AIPlayerContext& context, const TechTree& tree)
{
    const StrategyPlayer* own = context.GetOwnPlayer();
    if (!own || own->m_Species != 0 || HasTaskOfType(context, {AITASK_EXPLORE, AITASK_COLONIZE}) ||
        Researched(tree, "DRV_Fusn"))
        return nullptr;
    for (const char* name : {"DRV_PlsFiss", "DRV_RecFiss", "DRV_Fusn"})
        if (Tech* tech = Available(tree, name))
            return tech;
    return nullptr;
}

// The order of the steps is the priority, and the first tech found ends the chain. The own player
// must exist: SelectNextTech checks it before calling, and it is dereferenced here without a test.
// The result may be the tech already in research, which SelectNextTech turns into no order.
Tech* PriorityChain(const AIPlayerContext& context, TechTree& tree)
{
    const StrategyPlayer* own = context.GetOwnPlayer();
    if (own->m_pResearchTarget) {
        // A running research with 5 turns left blocks the whole chain; with 6 left it can still be
        // displaced.
        const int32_t turns = TurnsToResearch(*own->m_pResearchTarget);
        if (turns <= kResumeTurnsLeft)
            return nullptr;
    }
    if (Tech* tech = Available(tree, "IND_Waldo"))
        return tech;
    if (Tech* tech = PickCloakCounter(context, tree))
        return tech;
    if (Tech* tech = PickCoreTech(context, tree))
        return tech;
    if (Tech* tech = PickPlagueCure(context, tree))
        return tech;
    if (Tech* tech = PickRivalDriveTech(context, tree))
        return tech;
    if (Tech* tech = PickRangeDrive(context, tree))
        return tech;
    if (Tech* tech = Available(tree, "CCC_DatSyn"))
        return tech;
    return Available(tree, "CCC_ArmCom");
}

// Returns the candidate with the most progress. The comparison is strict and starts at 0, so an
// untouched tech is not resumed, the earlier of two equals wins, and the result is null when
// nothing has been started.
Tech* ResumeResearch(TechTree& tree)
{
    std::vector<Tech*> candidates;
    AIResearchCandidates(tree, candidates);
    Tech* best = nullptr;
    float bestProgress = 0.0f;
    for (Tech* tech : candidates) {
        const float progress = tree.GetResearchProgress(tech);
        if (progress > bestProgress) {
            best = tech;
            bestProgress = progress;
        }
    }
    return best;
}

// The tolerance scales with the larger score, so the test works for small and very large scores
// alike; two zeros compare as equal.
bool SameScore(double a, double b)
{
    return std::fabs(a - b) <= std::numeric_limits<double>::epsilon() * std::max(std::fabs(a), std::fabs(b));
}

Tech* PickTechInCategory(const AIPlayerContext& context, TechTree& tree, int32_t category)
{
    std::vector<Tech*> candidates;
    AIResearchCandidates(tree, candidates);
    std::vector<std::pair<double, Tech*>> scored;
    for (Tech* tech : candidates)
        if (AITechInCategory(tech->GetName().c_str(), category))
            scored.emplace_back(AITechScore(*context.GetOwnPlayer(), context.GetResearchThemes(), *tech),
                                tech);
    if (scored.empty())
        return nullptr;
    // A lower score is better. The stable sort keeps equal scores in candidate order, which fixes
    // the pool order that the random index refers to.
    std::stable_sort(scored.begin(), scored.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Tech*> pool;
    const double best = scored.front().first;
    // The pool takes all techs tied for best and at most one more. For scores 12, 12, 15 and 18 it
    // holds both 12s, plus the 15 if that passes the turn limit; the 18 is not looked at.
    for (const auto& [score, tech] : scored) {
        if (SameScore(score, best)) {
            pool.push_back(tech);
            continue;
        }
        if (TurnsToResearch(*tech) <= kSecondTierTurns)
            pool.push_back(tech);
        break;
    }
    // One draw even for a pool of one, so that every machine draws alike.
    const int32_t last = static_cast<int32_t>(pool.size()) - 1;
    const int32_t at = static_cast<int32_t>(cl_Random(0, last));
    // The first scored tech ties with itself, so the pool is not empty and last is at least 0. The
    // clamp keeps the index inside the pool.
    return pool[static_cast<size_t>(std::clamp(at, 0, last))];
}

Tech* PickResearchCategory(const AIPlayerContext& context, TechTree& tree)
{
    const bool invading = HasTaskOfType(context, {AITASK_ESCORT_GATE_INVADE, AITASK_ESCORT_GATE_INVADE_GOAL,
                                                  AITASK_INVADE, AITASK_INVADE_GATE, AITASK_INVADE_GOAL});
    TechTree::ResearchedList completed;
    tree.ListResearchedBetween(completed, 2, context.GetClient()->GetCurrentTurn(), false);
    // The number of completed techs steps through a seven-slot schedule, with a separate row while
    // an invasion task exists: 9 completed techs read slot 2.
    const int32_t first = kAIResearchCategoryOrder[invading ? 1 : 0][completed.size() % 7];
    // An empty category passes the turn to the next one, wrapping round: starting at 2, the order
    // is 2, 0, 1.
    for (int32_t step = 0; step < 3; ++step)
        if (Tech* tech = PickTechInCategory(context, tree, (first + step) % 3))
            return tech;
    return nullptr;
}

} // namespace

const char* AISpeciesDriveTech(int32_t species)
{
    static const char* const kDriveTechs[6] = {"DRV_Node",   "DRV_TpGate", "DRV_Hyper",
                                               "DRV_StrWrp", "",           "DRV_Rip"};
    return species >= 0 && species < 6 ? kDriveTechs[species] : "";
}

float AITechSpeciesWeight(int32_t species, const char* techName)
{
    // Varu (5) read the fifth column; the non-player species (4) has none.
    const bool playable = species >= 0 && species <= 5 && species != 4;
    // The column is used after the playable test alone, so a species out of range does not index
    // the weights. A listed weight of 15 becomes 1.5; a listed tech gives 0 for an unplayable
    // species, and -1 means the tech has no row.
    const int32_t column = species == 5 ? 4 : species;
    for (size_t i = 0; i < kAITechSpeciesWeightRowCount; ++i) {
        const AITechSpeciesWeightRow& row = kAITechSpeciesWeights[i];
        if (SameName(row.m_Tech, techName))
            return playable ? static_cast<float>(row.m_Weights[column]) / 10.0f : 0.0f;
    }
    return -1.0f;
}

// Multiplies the theme's factor once per matching pair, so a theme tied to two groups that both
// hold the tech applies twice: 0.5 becomes 0.25. As low scores win, factors below 1 favour a tech.
double AITechThemesFactor(const std::vector<int32_t>& themes, const char* techName)
{
    double factor = 1.0;
    for (int32_t theme : themes) {
        if (theme < 0 || theme >= kAIResearchThemeCount)
            continue;
        for (const AIThemeGroupPair& pair : kAIThemeGroupPairs)
            if (pair.m_Theme == theme && InGroup(techName, pair.m_Group))
                factor *= kAIResearchThemeTable[theme].m_Factor;
    }
    return factor;
}

double AITechScore(const StrategyPlayer& player, const std::vector<int32_t>& themes, const Tech& tech)
{
    const char* name = tech.GetName().c_str();
    const double t = AITechThemesFactor(themes, name);
    float w = AITechSpeciesWeight(player.m_Species, name);
    // Not positive: last. A tech without a row ranks last as well (its -1
    // would otherwise sort it before every listed tech).
    if (!(w > 0.0f))
        w = kLargestFloat;
    // A result of -1 is replaced by 1 to keep the product from turning negative. Otherwise a theme
    // factor of 0.5, a weight of 1.5 and 20 turns score 15. The product is formed in double, which
    // has room for the largest float times a turn count.
    const int32_t turns = player.GetTechTree() ? TurnsToResearch(tech) : -1;
    const double n = turns == -1 ? 1.0 : static_cast<double>(turns);
    return t * static_cast<double>(w) * n;
}

bool AITechInCategory(const char* techName, int32_t category)
{
    if (!techName)
        return false;
    const bool military = IsMilitary(techName);
    const bool drive = std::strstr(techName, "DRV_") != nullptr; // case matters here
    switch (category) {
    case kAIResearchMilitary:
        return military;
    case kAIResearchDrive:
        return drive;
    case kAIResearchOther:
        // The categories overlap: core command techs such as CCC_DatSyn answer true for both the
        // military and this one.
        return IsCoreCommandTech(techName) || (!military && !drive);
    default:
        return false;
    }
}

// A row with mode 0 applies as soon as the newer tech is available; other modes wait until it is
// researched. The scan goes on past rows that do not apply, since a later row may name the same
// older tech.
bool AITechSuperseded(const TechTree& tree, const char* techName)
{
    const MasterTechTree* master = tree.GetMaster();
    for (const AISupersededTech& row : kAISupersededTechs) {
        if (!SameName(row.m_Older, techName))
            continue;
        const Tech* newer = master ? master->FindTech(row.m_Newer) : nullptr;
        if (!newer)
            continue;
        if (tree.IsResearched(newer) || (row.m_Mode == 0 && tree.IsAvailable(newer)))
            return true;
    }
    return false;
}

void AIResearchCandidates(const TechTree& tree, std::vector<Tech*>& out)
{
    out.clear();
    std::vector<Tech*> researchable;
    tree.ListResearchable(researchable);
    for (Tech* tech : researchable)
        if (tech && !AITechSuperseded(tree, tech->GetName().c_str()))
            out.push_back(tech);
}

// Appends at most one theme for each of the three areas and does not clear the list first. A
// species outside 0 to 5 leaves it unchanged.
void AIChooseResearchThemes(int32_t species, std::vector<int32_t>& themes)
{
    if (species < 0 || species > 5)
        return;
    for (int32_t area = 1; area <= 3; ++area) {
        std::vector<const AIResearchTheme*> ordered;
        for (const AIResearchTheme& theme : kAIResearchThemeTable)
            if (theme.m_Area == area)
                ordered.push_back(&theme);
        // Ascending weight; of equal weights the lower theme first (the table order).
        std::stable_sort(ordered.begin(), ordered.end(), [species](const auto* a, const auto* b) {
            return a->m_SpeciesWeights[species] < b->m_SpeciesWeights[species];
        });
        // Each theme gets its own toss, with a weight of 40 passed as 0.4, until one succeeds. If
        // all fail, the area gets no theme. The number of tosses depends on the results, so the
        // sorted order must not vary between machines.
        for (const AIResearchTheme* theme : ordered)
            if (cl_CoinToss(static_cast<float>(theme->m_SpeciesWeights[species]) / 100.0f)) {
                themes.push_back(theme->m_Theme);
                break;
            }
    }
}

// --- The context's research step ---

std::string AIPlayerContext::SelectNextTech()
{
    TechTree* tree = m_pOwnPlayer ? m_pOwnPlayer->GetTechTree() : nullptr;
    if (!tree || !m_pClient)
        return std::string();
    const Tech* researching = m_pOwnPlayer->m_pResearchTarget;
    Tech* choice = nullptr;
    if (!researching)
        choice = ResumeResearch(*tree);
    if (!choice)
        choice = PriorityChain(*this, *tree);
    // A running research can be displaced by the priority chain, but not by a category pick.
    if (!choice && !researching)
        choice = PickResearchCategory(*this, *tree);
    if (!choice || choice == researching)
        return std::string();
    return choice->GetName();
}

void AIPlayerContext::DoResearch()
{
    if (m_pClient && m_pOwnPlayer) {
        // The cl_ calls below work on the pushed client, so the push must come before the weight
        // is read and the pop after it is restored.
        PushScriptClient(m_pClient);
        // Every turns-to-research estimate of the choice is taken at 0.8.
        const float weight = cl_GetResearchWeight();
        cl_SetResearchWeight(kResearchWeight);
        const std::string tech = SelectNextTech();
        if (!tech.empty())
            cl_Research(tech.c_str());
        cl_SetResearchWeight(weight);
        PopScriptClient();
    }
    // Runs even without a client or player, and after any order has been placed.
    CallAgent("ai_doResearch");
}
