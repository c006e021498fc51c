// The strategy player's special projects (their turn step among them),
// research boost, outbreak odds, debt handling and the smaller player
// operations beside them.
#include "engine/core/GlobalConsts.h"
#include "engine/core/Log.h"
#include "game/defs/PlagueTypes.h"
#include "game/defs/ShipClass.h"
#include "game/defs/Tech.h"
#include "game/defs/TechTree.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/model/GalaxyLinks.h"
#include "game/strategy/model/PlayerHoldings.h"
#include "game/strategy/model/ResearchRisk.h"
#include "game/strategy/model/ShipBlueprint.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/SpecialProjectInfo.h"
#include "game/strategy/model/SpecialProjects.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/StrategySimLink.h"

#include <algorithm>
#include <cmath>
#include <vector>

// Carries a player's projects from their share of the turn's points to their removal:
// CancelProject only marks a status, while UpdateSpecialProjects advances the projects and erases
// the finished, unviable and cancelled ones. The research boost moves money from m_Savings into
// m_BoostFunds, and ClearResearchTarget hands it back before dropping the target. UpdateDebtLimits
// turns the income of the owned systems into two savings limits, and CancelBuildsForDebt raises
// money from their build queues. The remaining functions answer questions about ship classes,
// friendly systems, excluded weapons and fleets.
float g_BankruptcyProtectionLimitFactor = 3.3333333f;

namespace {

// Ties the factor to its key in the data file, read as a float; UpdateDebtLimits picks up whatever
// value the variable holds when it runs.
GlobalConstEntry s_BankruptcyFactorEntry(&g_BankruptcyProtectionLimitFactor,
                                         "BANKRUPTCY_PROTECTION_LIMIT_FACTOR", ParseConstFloat,
                                         "Data/Strategy/StrategyVars.txt");

// Takes 64 bits so that callers can add first and narrow afterwards; the cast relies on
// kMaxSavings fitting in int32_t.
int32_t ClampToSavings(int64_t value)
{
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, -StrategyPlayer::kMaxSavings, StrategyPlayer::kMaxSavings));
}

// A saved game may hold any count; it stops at the largest.
void CountTurn(SpecialProjectInfo& info)
{
    // Signed overflow is undefined, and a count that turned negative would drop below the turn
    // limit in UpdateSpecialProjects.
    if (info.m_Turns < 2147483647)
        ++info.m_Turns;
}

} // namespace

// Only changes the status; the project stays in m_SpecialProjects and can still be found by its id
// until a later step removes it. Returns false for an unknown id, or when force is needed and not
// given.
bool StrategyPlayer::CancelProject(int32_t projectId, bool force)
{
    SpecialProjectInfo* project = FindProject(projectId);
    if (!project) {
        LogWarning("Cannot cancel project %d, project not found for %s.\n", projectId, m_Name.c_str());
        return false;
    }
    // The two running phases get separate cancelled states, so the record still shows how far the
    // project had come.
    switch (project->m_Status) {
    case SpecialProjectInfo::STATUS_INVESTIGATING:
        project->m_Status = SpecialProjectInfo::STATUS_CANCELLED_INVESTIGATING;
        return true;
    case SpecialProjectInfo::STATUS_DEVELOPING:
        project->m_Status = SpecialProjectInfo::STATUS_CANCELLED_DEVELOPING;
        return true;
    default:
        // Reached when the project is in neither running phase, which includes one already
        // cancelled: without force its status stays, with force it is overwritten.
        if (!force)
            return false;
        project->m_Status = SpecialProjectInfo::STATUS_CANCELLED_BY_FORCE;
        return true;
    }
}

// Sums what the running projects would ask of this budget and changes nothing. With m_Cost 0.25, a
// budget of 1000 and m_MaxCost 200, a project wants 250 and counts as 200. The sum is not scaled
// down to the budget, as UpdateSpecialProjects does with its requests.
int32_t StrategyPlayer::GetProjectSpending(int32_t budget) const
{
    int64_t total = 0;
    const int32_t count = GetSpecialProjectCount();
    for (int32_t i = 0; i < count; ++i) {
        const SpecialProjectInfo* project = GetSpecialProjectAt(i);
        if (!project || (project->m_Status != SpecialProjectInfo::STATUS_INVESTIGATING &&
                         project->m_Status != SpecialProjectInfo::STATUS_DEVELOPING))
            continue;
        const double share = std::trunc(static_cast<double>(project->m_Cost) * budget);
        // Clamped while still a double, because converting a value outside the int32_t range is
        // undefined; a negative share becomes 0.
        const int32_t wanted = static_cast<int32_t>(std::clamp(share, 0.0, 2147483647.0));
        total += std::min(project->m_MaxCost, wanted);
    }
    return ClampToSavings(total);
}

// Takes ownership and overwrites any id the project came with. A null project is dropped without
// using up an id.
void StrategyPlayer::AddProject(std::unique_ptr<SpecialProject> project)
{
    if (!project)
        return;
    project->m_Info.m_ID = m_NextProjectId++;
    m_SpecialProjects.push_back(std::move(project));
}

// Turns after which UpdateSpecialProjects completes a computer player's project. Other values,
// including the -1 passed when there is no simulation, get the same 20 as difficulty 1.
int32_t StrategyPlayer::ComputerProjectTurnLimit(int32_t aiDifficulty)
{
    switch (aiDifficulty) {
    case 0:
        return 30;
    case 1:
        return 20;
    case 2:
        return 10;
    default:
        return 20;
    }
}

// Settles the funds of every project before advancing any, so a completion during the walk does
// not change what the others receive this turn.
void StrategyPlayer::UpdateSpecialProjects(int32_t points, RandomSource& random)
{
    // No points, no work: a negative amount must not turn a negative share
    // into a positive request.
    const int64_t available = std::max(points, 0);

    // Work on a copy: completion and removal change the list as it is walked.
    std::vector<SpecialProject*> projects;
    projects.reserve(m_SpecialProjects.size());
    for (const std::unique_ptr<SpecialProject>& project : m_SpecialProjects)
        if (project)
            projects.push_back(project.get());

    // What each project asks for, never below 0 (a saved cap may be negative).
    std::vector<int64_t> requests(projects.size(), 0);
    int64_t total = 0;
    for (size_t i = 0; i < projects.size(); ++i) {
        const SpecialProjectInfo& info = projects[i]->m_Info;
        if (info.m_Status != SpecialProjectInfo::STATUS_INVESTIGATING &&
            info.m_Status != SpecialProjectInfo::STATUS_DEVELOPING)
            continue;
        // m_Cost is a fraction of the points available, so each project's share is taken from the
        // full amount and not from what earlier projects left.
        const double share = std::trunc(static_cast<double>(info.m_Cost) * static_cast<double>(available));
        const int64_t wanted = static_cast<int64_t>(std::clamp(share, 0.0, 2147483647.0));
        requests[i] = std::max<int64_t>(0, std::min<int64_t>(info.m_MaxCost, wanted));
        total += requests[i];
    }
    // Shrinks requests in proportion when they exceed the points. With 1000 available and requests
    // of 800 and 600, the scale is 1000/1400 and they become 571 and 428; the point lost to
    // truncation goes to nobody. The total is above 0 here, so the division is defined.
    if (total > available) {
        const double scale = static_cast<double>(available) / static_cast<double>(total);
        for (int64_t& request : requests)
            request = static_cast<int64_t>(std::trunc(static_cast<double>(request) * scale));
    }

    // Compares addresses and never looks inside the project, since the pointer from the copied
    // list may belong to one already destroyed.
    auto findOwned = [this](const SpecialProject* project) {
        return std::find_if(
            m_SpecialProjects.begin(), m_SpecialProjects.end(),
            [project](const std::unique_ptr<SpecialProject>& entry) { return entry.get() == project; });
    };
    const int32_t turnLimit = ComputerProjectTurnLimit(m_pSim ? m_pSim->GetAIDifficultyID() : -1);
    for (size_t i = 0; i < projects.size(); ++i) {
        SpecialProject* project = projects[i];
        // Another project's completion may already have taken it away.
        if (findOwned(project) == m_SpecialProjects.end())
            continue;
        SpecialProjectInfo& info = project->m_Info;
        const int32_t funds = static_cast<int32_t>(requests[i]);
        bool remove = false;
        bool complete = false;
        // Tested before the status, so an unviable project goes whatever its phase and gets no
        // work or turn count this time.
        if (!project->CanProgress()) {
            LogPrint(4, "SpecialProject: Deleting %s. It is no longer viable.\n", info.m_Name.c_str());
            remove = true;
        } else if (info.m_Status == SpecialProjectInfo::STATUS_INVESTIGATING) {
            // The count runs on through both phases. At AI difficulty 2, a computer player's
            // project counted from 0 completes on its tenth counted turn, even if it is still
            // being investigated.
            CountTurn(info);
            if (project->Investigate(funds, random)) {
                LogPrint(4, "SpecialProject: %s completed investigation phase for player %s.\n",
                         info.m_Name.c_str(), m_Name.c_str());
                // Development starts on the next update, because the branches are exclusive and
                // this turn's funds went to Investigate.
                info.m_Status = SpecialProjectInfo::STATUS_DEVELOPING;
            }
        } else if (info.m_Status == SpecialProjectInfo::STATUS_DEVELOPING) {
            CountTurn(info);
            complete = project->Develop(funds, random);
        } else if (info.IsActiveState()) {
            LogPrint(4, "SpecialProject: %s cancelled for player %s.\n", info.m_Name.c_str(), m_Name.c_str());
            remove = true;
        }
        // Computer players finish their projects on a schedule set by the AI
        // difficulty, however the work went.
        if (!remove && m_bComputerControlled && info.m_Turns >= turnLimit)
            complete = true;
        if (complete) {
            // The log line and the event both use the project, so completion and posting have to
            // come before the entry is erased.
            project->OnComplete();
            LogPrint(4, "SpecialProject: %s has completed for player %s.\n", info.m_Name.c_str(),
                     m_Name.c_str());
            if (m_pSim) {
                const SpecialProjectEvent event(this, project);
                m_pSim->PostStrategyEvent(this, kSpecialProjectCompleteEvent, &event);
            }
            remove = true;
        }
        if (remove) {
            // Completion may have changed the list: look the entry up again.
            auto owned = findOwned(project);
            // Erasing destroys the project, after which project and info must not be used.
            if (owned != m_SpecialProjects.end())
                m_SpecialProjects.erase(owned);
        }
    }
}

// Pays for a boost out of savings, spending at most what is there: a request for 500 with 300
// saved spends 300 and logs a warning. Without savings, funds or a research target it returns
// false and changes nothing.
bool StrategyPlayer::BoostResarch(int32_t funds, float accidentRisk)
{
    if (m_Savings <= 0 || funds <= 0 || !m_pResearchTarget)
        return false;
    const int32_t amount = std::min(funds, m_Savings);
    if (amount < funds)
        LogWarning("BoostResarch: %s requested %d funds to boost research, only %d available.\n",
                   m_Name.c_str(), funds, amount);
    const float progress = m_pTechTree ? m_pTechTree->GetResearchProgress(m_pResearchTarget) : 0.0f;
    // The multiplier is factor + 1, so 100 points count as 150 while progress is at most 1.0 and
    // as 200 beyond it. Without a tech tree progress is 0, which gives 150.
    const float factor = progress > 1.0f ? 1.0f : 0.5f;
    const int32_t points = static_cast<int32_t>(ComputeResearchPoints(static_cast<float>(amount)));
    // Points and funds add up over repeated boosts, while the accident risk is replaced by that of
    // the latest call.
    m_BoostPoints += static_cast<int32_t>(static_cast<float>(points) * (factor + 1.0f));
    m_BoostFunds += amount;
    m_BoostAccidentRisk = accidentRisk;
    m_Savings -= amount;
    return true;
}

// Returns all the boost money and drops the points bought with it. The funds are read before they
// are zeroed, so a second call adds nothing.
void StrategyPlayer::RefundResearchBoost()
{
    m_Savings = ClampToSavings(static_cast<int64_t>(m_Savings) + m_BoostFunds);
    m_BoostPoints = 0;
    m_BoostFunds = 0;
    m_BoostAccidentRisk = 0.0f;
}

float StrategyPlayer::GetOutbreakOdds(const Tech* tech) const
{
    if (!tech)
        return 0.0f;
    // A negative type, also used when nothing is being researched, means no plague and leads on to
    // the AI tech table.
    const int32_t plague = m_pResearchTarget ? PlagueTypeFromTech(m_pResearchTarget->GetName().c_str()) : -1;
    if (plague >= 0) {
        PlagueParams params;
        params.Preset(plague);
        const float base = params.m_ContainmentChance;
        float contained = 0.0f;
        // Returns the odds and also fills contained, which is needed only for the log lines below.
        const float odds = PlagueOutbreakOdds(base, m_Aggression, &contained);
        LogDebug("Calculating odds for plague outbreak:\n");
        LogDebug("   Plague:            %s\n", tech->GetName().c_str());
        LogDebug("   Base containment:  %.3f%%\n", base * 100.0);
        LogDebug("   Resch containment: %.3f%%\n", contained * 100.0);
        LogDebug("   Base outbreak:     %.3f%%\n", (1.0f - contained) * 100.0);
        LogDebug("   Aggression:        %.3f%%\n", m_Aggression * 100.0);
        LogDebug("   Odds:              %.3f\n", odds * 100.0);
        return odds;
    }
    const AITechEntry* entry = FindAITech(tech->GetName().c_str());
    if (!entry)
        return 0.0f;
    // An AI tech carries no risk for a player who is eliminated, is an NPC, already has a
    // rebellion record or has researched this tech.
    if (m_bEliminated || m_bNPC || m_pAIRecord || HasResearched("CCC_AISlv"))
        return 0.0f;
    return entry->m_Chance;
}

// The target's index is needed to stop the research, so the pointer is cleared after that;
// OnResearchChanged comes last and sees the finished state. With no target nothing happens, not
// even the notification.
void StrategyPlayer::ClearResearchTarget()
{
    if (!m_pResearchTarget)
        return;
    RefundResearchBoost();
    if (m_pTechTree)
        m_pTechTree->StopResearch(m_pResearchTarget->m_Index);
    m_pResearchTarget = nullptr;
    OnResearchChanged();
}

// Can succeed only while m_pAIRecord is empty. The record is stored before Start runs, so code
// called from there already finds it set.
bool StrategyPlayer::StartAIRebellion()
{
    if (m_pAIRecord)
        return false;
    m_pAIRecord = std::make_unique<AIRebellionRecord>();
    m_pAIRecord->Start(this);
    if (m_pResearchTarget && IsAIResearch(m_pResearchTarget)) {
        // The fraction is reset first because ClearResearchTarget nulls the target; that call also
        // refunds any boost.
        if (m_pTechTree)
            m_pTechTree->SetResearchFraction(m_pResearchTarget, 0.0f);
        ClearResearchTarget();
    }
    return true;
}

// Tries the classes from 2 downwards and returns the first whose tech is held or that needs none.
// Class 0 is the answer even if its own tech is missing.
int32_t StrategyPlayer::GetMaxShipClass() const
{
    for (int32_t shipClass = 2; shipClass >= 0; --shipClass) {
        const std::string& required = ShipClass::Get(shipClass).m_RequiredTech;
        if (required.empty() || (m_pTechTree && m_pTechTree->HasTechNamed(required.c_str())))
            return shipClass;
    }
    return 0;
}

void StrategyPlayer::UpdateDebtLimits()
{
    int64_t total = 0;
    for (const IOwnedSystem* system : m_OwnedSystems) {
        if (system)
            total += system->GetIncome();
    }
    // An income of 3000 gives a first limit of -19999 and, with the factor at its initial value, a
    // second of -9999. Both multipliers lie slightly under the round fraction, hence the truncated
    // last digit.
    const double first = std::trunc(static_cast<double>(total) * -6.666666401757145);
    m_FirstSavingsLimit = static_cast<int32_t>(std::max(first, -static_cast<double>(kMaxSavings)));
    const double second = -std::trunc(static_cast<double>(total) * g_BankruptcyProtectionLimitFactor);
    // Keeps the second limit from going below the first, whatever factor the data file sets.
    m_SecondSavingsLimit = static_cast<int32_t>(
        std::clamp(second, static_cast<double>(m_FirstSavingsLimit), static_cast<double>(kMaxSavings)));
}

// Adds to what the caller has already gained and stops once the debt is covered. With 100 gained,
// a debt of 500 and builds returning 250 each, two are cancelled and gained ends at 600.
void StrategyPlayer::CancelBuildsForDebt(int32_t& gained, int32_t debt, int32_t& cancelled)
{
    cancelled = 0;
    if (gained >= debt)
        return;
    for (IOwnedSystem* system : m_OwnedSystems) {
        if (!system || system->IsAbandoned())
            continue;
        // Works from the back of each system's queue, and ends only because each cancellation is
        // expected to lower the build count.
        while (system->GetBuildCount() > 0) {
            gained = SaturatingAdd(gained, system->CancelLastBuild());
            ++cancelled;
            if (gained >= debt)
                return;
        }
    }
}

// The player's own systems count as friendly; another owner needs a relation above 0, so a
// relation of exactly 0 is not enough.
bool StrategyPlayer::IsFriendlyOwner(const IStarSystem* system) const
{
    if (!system || !system->GetOwner())
        return false;
    const StrategyPlayer* owner = system->GetOwner();
    return owner == this || RelationTo(owner) > 0;
}

// One excluded weapon in any bank rejects the whole blueprint; a blueprint without gun banks
// passes.
bool StrategyPlayer::AllowsBlueprintWeapons(const ShipBlueprint* blueprint) const
{
    if (!blueprint)
        return false;
    for (const SectionBlueprint& section : blueprint->m_Sections) {
        for (const GunBank& bank : section.m_GunBanks) {
            if (std::find(m_ExcludedWeapons.begin(), m_ExcludedWeapons.end(), bank.m_WeaponId) !=
                m_ExcludedWeapons.end())
                return false;
        }
    }
    return true;
}

// Erases a single entry, so a weapon listed twice stays excluded until a second call. An unlisted
// weapon changes nothing.
void StrategyPlayer::RemoveExcludedWeapon(int32_t weaponId)
{
    auto it = std::find(m_ExcludedWeapons.begin(), m_ExcludedWeapons.end(), weaponId);
    if (it != m_ExcludedWeapons.end())
        m_ExcludedWeapons.erase(it);
}

void StrategyPlayer::CountFleetShips(StarFleet* const* fleets, int32_t count, int32_t out[8]) const
{
    // Cleared before the null check, so the caller gets zeros even without fleets.
    for (int32_t i = 0; i < 8; ++i)
        out[i] = 0;
    if (!fleets)
        return;
    for (int32_t f = 0; f < count; ++f) {
        const StarFleet* fleet = fleets[f];
        if (!fleet || fleet->m_pOwner != this)
            continue;
        for (const auto& ship : fleet->m_Ships) {
            const ShipDesign* design = ship->m_pDesign;
            const bool flagged = design && (design->m_AbilityFlags & 0x400u) != 0;
            const int32_t shipClass = design ? design->GetShipClass() : -1;
            // A flagged ship of class 2 raises out[1] and out[7]; an unflagged one of class 0
            // raises out[0] and out[2]. A ship without a design counts in out[0] only, so the
            // class slots can add up to less than the totals.
            ++out[flagged ? 1 : 0];
            if (shipClass >= 0 && shipClass <= 2)
                ++out[(flagged ? 5 : 2) + shipClass];
        }
    }
}

void RegisterPlayerProjectsLabels()
{
    // __FILE__ names this source file, so the call has to stay in the same file as the constant
    // entry it is meant to cover.
    RegisterConstantsDeclaredIn(__FILE__);
}
