/*
 * Builds a player's tree and moves its techs from unreached to researched. Init empties the slots,
 * Grow fills them along the branches it keeps, and AcquireTech marks the starting techs.
 * AcquireTech is the hub: the other acquiring methods and RollResearchCompletion end in it, and it
 * makes branch targets known, lowers their costs and opens techs whose requirements are met. Techs
 * added later through AddTech have no branches until RefreshBranches runs. The methods share
 * m_TechList, whose slots may be empty, so a looked-up entry has to be checked for null.
 */
#include "game/defs/TechTree.h"

#include "engine/core/LocalizedString.h"
#include "engine/core/Log.h"
#include "engine/core/RandomSource.h"
#include "game/defs/MasterTechTree.h"
#include "game/defs/SpeciesInfo.h"
#include "game/defs/TechTreeDisplay.h"

#include <algorithm>
#include <cmath>
#include <string>

DECLARE_LOCALIZED_STRING(s_EventSumResearchOverBudget, "EVENTSUM_RESEARCH_OVERBUDGET");
DECLARE_LOCALIZED_STRING(s_EventMsgResearchOverBudget, "EVENTMSG_RESEARCH_OVERBUDGET");

void RegisterResearchLabels()
{
    RegisterLabelsDeclaredIn(__FILE__);
}

namespace {

constexpr int32_t kSpeciesCount = 6;
constexpr int32_t kVaruSpecies = 5;

// Indexed by threat, with the columns in the order of LabAccidentRow's fields. Threat 1, for
// example, costs 0.5 to 1.0 of the progress and strikes nothing else.
const LabAccidentRow kLabAccidents[4] = {
    {0, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
    {0, 0.5f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f},
    {1, 1.0f, 1.0f, 0.01f, 0.05f, 0.01f, 0.05f},
    {1, 1.0f, 1.0f, 0.05f, 0.2f, 0.05f, 0.25f},
};

int32_t ClampToInt32(int64_t value)
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// The event texts come from the language files: the tech's name replaces each
// "%s" and "%%" becomes "%", but the text is never used as a printf format.
std::string FormatWithName(const char* text, const std::string& name)
{
    std::string out;
    // Any other "%" is copied as it stands, and one at the very end is harmless because p[1] is
    // then the terminator. With the name "Laser", "%s: 50%% over" becomes "Laser: 50% over".
    for (const char* p = text ? text : ""; *p; ++p) {
        if (p[0] == '%' && p[1] == 's') {
            out += name;
            ++p;
        } else if (p[0] == '%' && p[1] == '%') {
            out += '%';
            ++p;
        } else {
            out += *p;
        }
    }
    return out;
}

// A 32-bit output as a fraction 0 to 1, rounded to a 32-bit float.
float DrawUnitFloat(RandomSource& random)
{
    return static_cast<float>(random.GetGenerator().NextUInt32() / 4294967295.0);
}

} // namespace

bool GetLabAccidentRow(int32_t threat, LabAccidentRow& row)
{
    if (threat < 0 || threat > 3) {
        row = kLabAccidents[0];
        return false;
    }
    row = kLabAccidents[threat];
    return true;
}

TechTree::TechTree(TechTreeOwner* owner, const MasterTechTree* master) : m_pMaster(master), m_pOwner(owner)
{
    Clear();
}

// Defined here because the header only forward declares TechTreeDisplay, and the unique_ptr member
// needs the complete type to delete it.
TechTree::~TechTree() = default;

void TechTree::Clear()
{
    m_TechList.clear();
    // Every slot exists from the start and begins empty, so a tech's m_Index stays valid as a
    // position whichever techs the tree ends up holding.
    m_TechList.resize(m_pMaster ? static_cast<size_t>(m_pMaster->GetTechCount()) : 0);
    m_Visiting.assign(m_TechList.size(), false);
    m_AcquisitionCounter = 0;
}

TechEx* TechTree::GetTechExByIndex(int32_t index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_TechList.size())
        return nullptr;
    return m_TechList[static_cast<size_t>(index)].get();
}

TechEx* TechTree::GetTechEx(const Tech* tech) const
{
    return tech ? GetTechExByIndex(tech->m_Index) : nullptr;
}

bool TechTree::HasState(const Tech* tech, int32_t state) const
{
    const TechEx* te = GetTechEx(tech);
    return te && te->m_State == state;
}

bool TechTree::IsAvailable(const Tech* tech) const
{
    const TechEx* te = GetTechEx(tech);
    // Relies on the numeric order of TechState: researchable, researching and researched must stay
    // next to each other.
    return te && te->m_State >= TECHSTATE_RESEARCHABLE && te->m_State <= TECHSTATE_RESEARCHED;
}

bool TechTree::HasTechNamed(const char* name) const
{
    if (!m_pMaster || !name)
        return false;
    return IsResearched(m_pMaster->FindTech(name));
}

// Each group is a list of alternatives, and every group needs at least one researched tech. With
// the groups (A or B) and (C), holding B and C is enough, while A and B are not. No groups at all
// counts as met, but a group without techs can never be met.
bool TechTree::AreRequirementsMet(const TechSet& requirements) const
{
    for (size_t group = 0; group < requirements.GetGroupCount(); ++group) {
        bool met = false;
        for (int i = 0; i < requirements.GetGroupSize(group) && !met; ++i)
            met = IsResearched(requirements.GetGroupTech(group, i));
        if (!met)
            return false;
    }
    return true;
}

int32_t TechTree::CountResearched() const
{
    int32_t count = 0;
    for (const auto& te : m_TechList)
        count += (te && te->m_State == TECHSTATE_RESEARCHED) ? 1 : 0;
    return count;
}

float TechTree::GetResearchProgress(const Tech* tech) const
{
    const TechEx* te = GetTechEx(tech);
    if (!te)
        return 0.0f;
    // A free tech counts as complete, which also avoids a division by zero. The result is not
    // capped: 1200 points done on a cost of 1000 give 1.2.
    if (te->m_ResearchCost <= 0)
        return 1.0f;
    return static_cast<float>(static_cast<double>(te->m_ResearchDone) / te->m_ResearchCost);
}

int32_t TechTree::GetResearchCost(const Tech* tech) const
{
    const TechEx* te = GetTechEx(tech);
    // A tech outside the tree gives the same value as one in the tree that no acquired branch has
    // priced yet.
    return te ? te->m_ResearchCost : TechEx::kNoCost;
}

Tech* TechTree::FindFirstResearchable() const
{
    for (const auto& te : m_TechList) {
        if (te && te->m_State == TECHSTATE_RESEARCHABLE)
            return te->m_pTech;
    }
    return nullptr;
}

// Appends to out without clearing it, as the other List methods do.
void TechTree::ListResearching(std::vector<Tech*>& out) const
{
    for (const auto& te : m_TechList) {
        if (te && te->m_State == TECHSTATE_RESEARCHING)
            out.push_back(te->m_pTech);
    }
}

void TechTree::ListResearchable(std::vector<Tech*>& out) const
{
    for (const auto& te : m_TechList) {
        if (te && te->m_State == TECHSTATE_RESEARCHABLE)
            out.push_back(te->m_pTech);
    }
}

void TechTree::ListResearchedBetween(ResearchedList& out, int32_t firstTurn, int32_t lastTurn,
                                     bool sort) const
{
    const std::vector<Tech*>& roots = m_pMaster ? m_pMaster->GetRootTechs() : std::vector<Tech*>();
    std::vector<std::pair<Tech*, int32_t>> found; // (tech, acquisition order)
    for (const auto& te : m_TechList) {
        if (!te || te->m_State != TECHSTATE_RESEARCHED)
            continue;
        // Both ends of the range are included.
        if (te->m_AcquiredTurn < firstTurn || te->m_AcquiredTurn > lastTurn)
            continue;
        if (std::find(roots.begin(), roots.end(), te->m_pTech) != roots.end())
            continue;
        found.emplace_back(te->m_pTech, te->m_AcquisitionOrder);
    }
    if (sort)
        std::stable_sort(found.begin(), found.end(),
                         [](const auto& a, const auto& b) { return a.second < b.second; });
    // The sort key was the acquisition order, so the turn is read again here from the entry.
    for (const auto& entry : found)
        out.emplace_back(entry.first, GetTechEx(entry.first)->m_AcquiredTurn);
}

void TechTree::ListAcquiredInTurns(ResearchedList& out, int32_t firstTurn, int32_t lastTurn, bool sorted) const
{
    ResearchedList found;
    ListResearchedBetween(found, firstTurn, lastTurn, false);
    if (sorted)
        std::stable_sort(found.begin(), found.end(), [this](const auto& a, const auto& b) {
            // The turn decides first; the acquisition counter only breaks ties between techs of
            // the same turn.
            if (a.second != b.second)
                return a.second < b.second;
            return GetTechEx(a.first)->m_AcquisitionOrder < GetTechEx(b.first)->m_AcquisitionOrder;
        });
    out.insert(out.end(), found.begin(), found.end());
}

bool TechTree::Init(int32_t species, RandomSource& random, int32_t mode)
{
    Clear();
    if (species < 0 || species >= kSpeciesCount) {
        LogWarning("TechTree::Init: species index %d is out of range; tree left empty.\n", species);
        return false;
    }
    if (!m_pMaster)
        return false;
    // IsBuilding reports true while the starting techs are acquired, so an owner told through
    // OnTechAcquired can tell them from techs gained in play.
    m_bBuilding = true;
    for (Tech* root : m_pMaster->GetRootTechs()) {
        Grow(root, species, random, mode);
        // Acquired quietly and before the next root grows. This makes the targets of the root's
        // kept branches known and gives them their first costs.
        AcquireTech(root, true, false);
    }
    PruneUnobtainable();
    // The tech that the species' entry names: its players hold it from the start,
    // unless the growing left it out.
    const std::string& startTech = SpeciesInfo::GetTranslationTechName(species);
    if (Tech* tech = startTech.empty() ? nullptr : m_pMaster->FindTech(startTech))
        AcquireTech(tech, true, false);
    m_bBuilding = false;
    return true;
}

// Depth first along the branches kept for this player, so the draws follow the
// traversal order exactly.
void TechTree::Grow(Tech* tech, int32_t species, RandomSource& random, int32_t mode)
{
    if (!tech || GetTechExByIndex(tech->m_Index) || tech->m_Index < 0 ||
        static_cast<size_t>(tech->m_Index) >= m_TechList.size())
        return;
    auto te = std::make_unique<TechEx>();
    te->m_pTech = tech;
    TechEx* entry = te.get();
    // The slot is filled before the branches are followed, so a tech reached again, even through a
    // loop, returns at the top and draws its branches only once. The entry pointer stays valid
    // because the slot owns the same heap object.
    m_TechList[static_cast<size_t>(tech->m_Index)] = std::move(te);

    for (TechBranch* branch : tech->m_Allows) {
        bool keep = true;
        // Only odds strictly between 0 and 1 use up a draw, and only in BUILD_BY_CHANCE. Odds of
        // 0.25 keep the branch when the draw is at most 0.25; odds of 1 keep it without drawing.
        // Drawing in more or fewer cases would shift every later result from the same source and
        // break lockstep.
        if (mode != BUILD_EVERYTHING) {
            float odds = branch->GetOdds(species);
            if (odds <= 0.0f)
                keep = false;
            else if (mode == BUILD_BY_CHANCE && odds < 1.0f)
                keep = random.FloatInRange(0.0f, 1.0f) <= odds;
        }
        if (!keep)
            continue;
        // Recorded even when the target is already in the tree, so a tech can be reached, and
        // priced, by several branches.
        entry->m_Allows.push_back(branch);
        Grow(branch->m_pTo, species, random, mode);
    }
}

// memo: 0 unknown, 1 being judged, 2 obtainable, 3 not. A tech met again while
// it is being judged counts as not obtainable, so loops end.
bool TechTree::IsObtainable(const Tech* tech, std::vector<int8_t>& memo) const
{
    if (!tech || tech->m_Index < 0 || static_cast<size_t>(tech->m_Index) >= memo.size())
        return false;
    int8_t& mark = memo[static_cast<size_t>(tech->m_Index)];
    if (mark != 0)
        return mark == 2;
    mark = 1;
    bool obtainable = true;
    const TechSet& needs = tech->m_Requires;
    for (size_t group = 0; group < needs.GetGroupCount() && obtainable; ++group) {
        bool any = false;
        for (int i = 0; i < needs.GetGroupSize(group) && !any; ++i)
            any = IsObtainable(needs.GetGroupTech(group, i), memo);
        obtainable = any;
    }
    memo[static_cast<size_t>(tech->m_Index)] = obtainable ? 2 : 3;
    return obtainable;
}

void TechTree::PruneUnobtainable()
{
    std::vector<int8_t> memo(m_TechList.size(), 0);
    for (auto& te : m_TechList) {
        if (te && !IsObtainable(te->m_pTech, memo)) {
            LogDebug("TechTree: Pruning %s, it is unobtainable.\n", te->m_pTech->m_Name.c_str());
            // Empties the slot without removing it, so other indices do not shift. Branches that
            // lead here stay in their sources' m_Allows, which is why AcquireTech skips targets it
            // cannot find.
            te.reset();
        }
    }
}

void TechTree::AcquireTech(Tech* tech, bool quiet, bool addIfMissing)
{
    TechEx* te = GetTechEx(tech);
    if (te && te->m_State == TECHSTATE_RESEARCHED)
        return;
    if (!te) {
        if (!addIfMissing || !AddTech(tech))
            return;
        te = GetTechEx(tech);
        if (!te)
            return;
    }
    // The state is set before the branches are followed, so free branches that form a loop end at
    // the check above instead of recursing for ever.
    te->m_State = TECHSTATE_RESEARCHED;
    te->m_AcquiredTurn = m_pOwner ? m_pOwner->GetCurrentTurn() : 0;
    te->m_AcquisitionOrder = m_AcquisitionCounter++;
    if (m_pOwner)
        m_pOwner->OnTechAcquired(tech, quiet);

    // Counts by index because a nested acquisition calls the owner, and m_Allows could grow if
    // that leads to RefreshBranches; an iterator would then be invalid.
    for (size_t i = 0; i < te->m_Allows.size(); ++i) {
        TechBranch* branch = te->m_Allows[i];
        TechEx* target = GetTechEx(branch->m_pTo);
        if (!target)
            continue;
        if (target->m_State == TECHSTATE_UNREACHED)
            target->m_State = TECHSTATE_KNOWN;
        // Costs start at kNoCost, so the first acquired source sets the price and later ones can
        // only lower it. Branches of 500 and then 300 leave 300; a later 400 changes nothing.
        target->m_ResearchCost = std::min(target->m_ResearchCost, branch->m_ResearchCost);
        // A free branch hands its target over at once when nothing else is needed.
        if (branch->m_ResearchCost == 0 && target->m_State == TECHSTATE_KNOWN &&
            AreRequirementsMet(branch->m_pTo->m_Requires)) {
            target->m_State = TECHSTATE_RESEARCHABLE;
            AcquireTech(branch->m_pTo, quiet, false);
        }
    }

    // Looks at the whole tree, not just the targets above, because the new tech may be the last
    // requirement of a tech that became known long ago. Techs marked m_bUnlockExplicitly stay
    // known here and wait for UnlockTech.
    for (const auto& other : m_TechList) {
        if (other && other->m_State == TECHSTATE_KNOWN && !other->m_pTech->m_bUnlockExplicitly &&
            AreRequirementsMet(other->m_pTech->m_Requires))
            other->m_State = TECHSTATE_RESEARCHABLE;
    }
}

void TechTree::AcquireTechAndRefresh(Tech* tech, bool quiet, bool addAndRefresh)
{
    AcquireTech(tech, quiet, addAndRefresh);
    if (addAndRefresh)
        RefreshBranches();
}

void TechTree::AcquireWithPrerequisites(Tech* tech, bool quiet, bool add)
{
    AcquireWithPrerequisitesGuarded(tech, quiet, add);
}

void TechTree::AcquireWithPrerequisitesGuarded(Tech* tech, bool quiet, bool add)
{
    if (!tech || IsResearched(tech))
        return;
    const size_t index = static_cast<size_t>(tech->m_Index);
    // A tech already being handled further up the call chain is left to that outer call, which
    // acquires it once its own prerequisites are done.
    if (tech->m_Index < 0 || index >= m_Visiting.size() || m_Visiting[index])
        return;
    m_Visiting[index] = true;

    const TechSet& needs = tech->m_Requires;
    for (size_t group = 0; group < needs.GetGroupCount(); ++group) {
        // Goes through all the alternatives of a group, not just the one that would satisfy it.
        for (int i = 0; i < needs.GetGroupSize(group); ++i) {
            AcquireWithPrerequisitesGuarded(needs.GetGroupTech(group, i), quiet, add);
            if (add)
                RefreshBranches();
        }
    }

    // Requirements alone do not make a tech reachable, so the source of one branch into it is
    // acquired too. The first branch in index order is taken: from the whole master when techs may
    // be added, otherwise only from branches kept in this tree.
    TechBranch* leadingBranch = nullptr;
    if (add) {
        for (int32_t i = 0; i < m_pMaster->GetTechCount() && !leadingBranch; ++i) {
            for (TechBranch* branch : m_pMaster->GetTech(i)->m_Allows) {
                if (branch->m_pTo == tech) {
                    leadingBranch = branch;
                    break;
                }
            }
        }
    } else {
        for (size_t i = 0; i < m_TechList.size() && !leadingBranch; ++i) {
            if (!m_TechList[i])
                continue;
            for (TechBranch* branch : m_TechList[i]->m_Allows) {
                if (branch->m_pTo == tech) {
                    leadingBranch = branch;
                    break;
                }
            }
        }
    }
    // Checked again because acquiring the prerequisites may already have handed over this tech
    // through a free branch.
    if (leadingBranch && !IsResearched(tech)) {
        AcquireWithPrerequisitesGuarded(leadingBranch->m_pFrom, quiet, add);
        if (add)
            RefreshBranches();
    }

    AcquireTech(tech, quiet, add);
    if (add)
        RefreshBranches();
    // Cleared so that a later call can handle the tech again; a mark left set would make it skip
    // the tech until Clear.
    m_Visiting[index] = false;
}

void TechTree::AcquireWithPrerequisitesAndRefresh(Tech* tech, bool quiet, bool addAndRefresh)
{
    AcquireWithPrerequisites(tech, quiet, addAndRefresh);
    if (addAndRefresh)
        RefreshBranches();
}

bool TechTree::AcquireByName(const char* name, bool quiet, bool addAndRefresh)
{
    Tech* tech = (m_pMaster && name) ? m_pMaster->FindTech(name) : nullptr;
    if (!tech)
        return false;
    AcquireWithPrerequisites(tech, quiet, addAndRefresh);
    if (addAndRefresh)
        RefreshBranches();
    // True means only that the master knows the name. Without addAndRefresh, a tech missing from
    // the tree is still not acquired.
    return true;
}

void TechTree::AcquireAll()
{
    // Walks the slots in index order and passes over the empty ones, so techs that are not in this
    // tree stay out.
    for (size_t i = 0; i < m_TechList.size(); ++i) {
        if (m_TechList[i])
            AcquireTech(m_TechList[i]->m_pTech, true, true);
    }
    RefreshBranches();
}

// Fills an empty slot and leaves the tech unreached, with no branches of its own yet. True also
// when the tech was already there, in which case nothing changes.
bool TechTree::AddTech(Tech* tech)
{
    if (!tech || tech->m_Index < 0 || static_cast<size_t>(tech->m_Index) >= m_TechList.size())
        return false;
    if (GetTechEx(tech))
        return true;
    auto te = std::make_unique<TechEx>();
    te->m_pTech = tech;
    te->m_bAdded = true;
    int64_t cost = -1;
    for (const auto& source : m_TechList) {
        if (!source)
            continue;
        // Reads the master's branches rather than the kept ones, since those into a missing tech
        // may have been left out by the draws. The cheapest from a tech in the tree wins: 400 and
        // 250 give 250. With no such branch the cost is 1.
        for (TechBranch* branch : source->m_pTech->m_Allows) {
            if (branch->m_pTo == tech && (cost < 0 || branch->m_ResearchCost < cost))
                cost = branch->m_ResearchCost;
        }
    }
    te->m_ResearchCost = cost < 0 ? 1 : static_cast<int32_t>(cost);
    m_TechList[static_cast<size_t>(tech->m_Index)] = std::move(te);
    return true;
}

bool TechTree::UnlockTech(Tech* tech, bool addAndRefresh)
{
    if (!tech)
        return false;
    bool unlocked = false;
    if (TechEx* te = GetTechEx(tech)) {
        // A tech in the tree must be known and have its requirements met. One that is added below
        // becomes researchable without either check.
        if (te->m_State == TECHSTATE_KNOWN && AreRequirementsMet(tech->m_Requires)) {
            te->m_State = TECHSTATE_RESEARCHABLE;
            unlocked = true;
        }
    } else if (addAndRefresh && AddTech(tech)) {
        GetTechEx(tech)->m_State = TECHSTATE_RESEARCHABLE;
        unlocked = true;
    }
    if (addAndRefresh)
        RefreshBranches();
    return unlocked;
}

void TechTree::RefreshBranches()
{
    for (const auto& source : m_TechList) {
        if (!source)
            continue;
        for (TechBranch* branch : source->m_pTech->m_Allows) {
            const TechEx* target = GetTechEx(branch->m_pTo);
            // Limited to branches that touch an added tech; otherwise branches that Grow rejected
            // between two grown techs would come back.
            if (!target || !(source->m_bAdded || target->m_bAdded))
                continue;
            // Skips branches already present, so repeated calls add no duplicates.
            if (std::find(source->m_Allows.begin(), source->m_Allows.end(), branch) == source->m_Allows.end())
                source->m_Allows.push_back(branch);
        }
    }
    if (m_pDisplay)
        m_pDisplay->Sync();
}

TechTreeDisplay* TechTree::CreateDisplay()
{
    // The old display is destroyed before the new one is built, so pointers from an earlier call
    // or from GetDisplay become invalid. The tree owns the result.
    m_pDisplay.reset();
    m_pDisplay = std::make_unique<TechTreeDisplay>(this);
    return m_pDisplay.get();
}

bool TechTree::StartResearch(int32_t techIndex)
{
    if (techIndex < 0 || !m_pMaster || techIndex >= m_pMaster->GetTechCount()) {
        LogWarningLevel(2, "TechTree: Can't start research.  %d is not a valid tech ID.\n", techIndex);
        return false;
    }
    TechEx* te = GetTechExByIndex(techIndex);
    if (!te) {
        LogWarningLevel(2, "TechTree: Can't research %s.  Tech is unobtainable.\n",
                        m_pMaster->GetTech(techIndex)->m_Name.c_str());
        return false;
    }
    if (te->m_State != TECHSTATE_RESEARCHABLE) {
        LogWarningLevel(2, "TechTree: Ignoring start research command because %s isn't researchable.\n",
                        te->m_pTech->m_Name.c_str());
        return false;
    }
    te->m_State = TECHSTATE_RESEARCHING;
    return true;
}

void TechTree::StopResearch(int32_t techIndex)
{
    TechEx* te = GetTechExByIndex(techIndex);
    // Points already spent stay, but as a researchable tech it now loses some of them at each
    // RollResearchCompletion.
    if (te && te->m_State == TECHSTATE_RESEARCHING)
        te->m_State = TECHSTATE_RESEARCHABLE;
}

void TechTree::SetResearchFraction(Tech* tech, float fraction)
{
    TechEx* te = GetTechEx(tech);
    if (!te || (te->m_State != TECHSTATE_RESEARCHABLE && te->m_State != TECHSTATE_RESEARCHING))
        return;
    double done = static_cast<double>(te->m_ResearchCost) * fraction;
    // Written as a negation so that a NaN becomes 0 along with negative values. The limit below
    // matters because converting a double too large for int32_t is undefined.
    if (!(done > 0.0))
        done = 0.0;
    te->m_ResearchDone = done >= 2147483647.0 ? INT32_MAX : static_cast<int32_t>(done);
}

// The tech must not be null; the caller passes one it has already found in the tree.
void TechTree::PostOverBudget(const Tech* tech)
{
    if (!m_pOwner)
        return;
    const std::string& name = tech->GetDisplayName();
    std::string summary = FormatWithName(s_EventSumResearchOverBudget, name);
    std::string message = FormatWithName(s_EventMsgResearchOverBudget, name);
    m_pOwner->PostEvent("EVENT_RESEARCH_OVERBUDGET", summary.c_str(), message.c_str(),
                        m_pOwner->GetCurrentTurn());
}

void TechTree::RollResearchCompletion(RandomSource& random, const ResearchList& research, int32_t& leftover)
{
    for (const auto& [tech, points] : research) {
        TechEx* te = GetTechEx(tech);
        if (!te) {
            LogWarningLevel(2, "TechTree: Research points for %s, which is not in the tree.\n",
                            tech ? tech->m_Name.c_str() : "(none)");
            continue;
        }
        // 64-bit arithmetic: a cost may be the 2147483647 of an unreached tech.
        const int64_t cost = te->m_ResearchCost;
        // Completion is possible between half and one and a half times the cost: 500 to 1500 for a
        // cost of 1000. Integer division rounds down, so a cost of 5 gives 2 and 7.
        const int64_t low = std::max<int64_t>(cost * 50 / 100, 0);
        const int64_t high = std::max<int64_t>(cost * 150 / 100, low);
        int64_t done = te->m_ResearchDone;
        // Points beyond the top of the window go back through leftover. With cost 1000, 900 done
        // and 800 points, 600 are applied, 200 are returned and the tech completes without a draw.
        const int64_t applied = std::min<int64_t>(points, high - done);
        leftover = ClampToInt32(static_cast<int64_t>(leftover) + points - applied);
        const bool wasOverCost = done >= cost;
        done += applied;
        te->m_ResearchDone = ClampToInt32(done);
        const bool isOverCost = done >= cost;

        bool completes = false;
        float odds = 0.0f;
        float roll = 0.0f;
        if (done >= high) {
            completes = true;
            odds = 1.0f;
        } else if (applied != 0) {
            // Divided by the top of the window, not by its width.
            odds = high > 0 ? static_cast<float>(static_cast<double>(done - low) / high) : 0.0f;
            roll = DrawUnitFloat(random);
            // This species draws twice and keeps the lower roll, which raises a 0.4 chance to 1 -
            // 0.6 * 0.6 = 0.64. It also uses one more number from the shared source.
            if (m_pOwner && m_pOwner->GetSpeciesIndex() == kVaruSpecies)
                roll = std::min(roll, DrawUnitFloat(random));
            completes = roll <= odds;
        }

        if (!completes) {
            // Posted only when this call's points carry the tech to its cost or past it without
            // completing it, so later calls do not repeat the event.
            if (!wasOverCost && isOverCost)
                PostOverBudget(tech);
            continue;
        }
        LogDebug("Research completed at %d of %d (%.1f%%). (Odds: %.2f, Roll: %.2f)\n", te->m_ResearchDone,
                 te->m_ResearchCost, cost > 0 ? static_cast<double>(done) / cost * 100.0 : 100.0,
                 odds * 100.0, roll * 100.0);
        AcquireTech(tech, false, false);
    }

    // Research left aside fades; research in progress keeps.
    for (const auto& te : m_TechList) {
        if (!te || te->m_State != TECHSTATE_RESEARCHABLE || te->m_ResearchDone == 0)
            continue;
        // The loss is 5% of the full cost, not of the points done. At cost 1000, 120 points fall
        // to 70, then 20, then 0. A cost below 20 rounds down to no loss.
        int64_t decay = static_cast<int64_t>(static_cast<double>(te->m_ResearchCost) * 0.05);
        int64_t done = static_cast<int64_t>(te->m_ResearchDone) - decay;
        te->m_ResearchDone = done <= 0 ? 0 : ClampToInt32(done);
    }
}

// Estimates the turns until the full cost is paid, ignoring the chance of finishing earlier or
// later; -1 means there is no estimate.
int32_t TechTree::GetTurnsToResearch(Tech* tech)
{
    const TechEx* te = GetTechEx(tech);
    if (!te || !m_pOwner)
        return -1;
    if (te->m_State != TECHSTATE_RESEARCHABLE && te->m_State != TECHSTATE_RESEARCHING)
        return -1;
    if (te->m_ResearchDone >= te->m_ResearchCost)
        return -1;
    float points = 0.0f;
    float extra = 0.0f;
    m_pOwner->GetResearchBudget(points, extra);
    if (!(points > 0.0f))
        return -1;
    // The extra points are counted once, not per turn. Cost 1000 with 300 done, 50 extra and 200
    // points a turn leaves 650, or 3.25 turns, rounded up to 4.
    double remainder = static_cast<double>(te->m_ResearchCost) - te->m_ResearchDone - extra;
    if (!(remainder > 0.0))
        return -1;
    double turns = std::ceil(remainder / points);
    return turns >= 2147483647.0 ? INT32_MAX : static_cast<int32_t>(turns);
}
