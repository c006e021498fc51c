// The strategy player's special projects, research boost, outbreak odds, debt
// handling and the smaller player operations beside them.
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
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"

#include <algorithm>
#include <cmath>

float g_BankruptcyProtectionLimitFactor = 3.3333333f;

namespace {

GlobalConstEntry s_BankruptcyFactorEntry(&g_BankruptcyProtectionLimitFactor,
                                         "BANKRUPTCY_PROTECTION_LIMIT_FACTOR", ParseConstFloat,
                                         "Data/Strategy/StrategyVars.txt");

int32_t ClampToSavings(int64_t value)
{
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, -StrategyPlayer::kMaxSavings, StrategyPlayer::kMaxSavings));
}

} // namespace

bool StrategyPlayer::CancelProject(int32_t projectId, bool force)
{
    SpecialProjectInfo* project = FindProject(projectId);
    if (!project) {
        LogWarning("Cannot cancel project %d, project not found for %s.\n", projectId, m_Name.c_str());
        return false;
    }
    switch (project->m_Status) {
    case SpecialProjectInfo::STATUS_INVESTIGATING:
        project->m_Status = SpecialProjectInfo::STATUS_CANCELLED_INVESTIGATING;
        return true;
    case SpecialProjectInfo::STATUS_DEVELOPING:
        project->m_Status = SpecialProjectInfo::STATUS_CANCELLED_DEVELOPING;
        return true;
    default:
        if (!force)
            return false;
        project->m_Status = SpecialProjectInfo::STATUS_CANCELLED_BY_FORCE;
        return true;
    }
}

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
        const int32_t wanted = static_cast<int32_t>(std::clamp(share, 0.0, 2147483647.0));
        total += std::min(project->m_MaxCost, wanted);
    }
    return ClampToSavings(total);
}

bool StrategyPlayer::BoostResarch(int32_t funds, float accidentRisk)
{
    if (m_Savings <= 0 || funds <= 0 || !m_pResearchTarget)
        return false;
    const int32_t amount = std::min(funds, m_Savings);
    if (amount < funds)
        LogWarning("BoostResarch: %s requested %d funds to boost research, only %d available.\n",
                   m_Name.c_str(), funds, amount);
    const float progress = m_pTechTree ? m_pTechTree->GetResearchProgress(m_pResearchTarget) : 0.0f;
    const float factor = progress > 1.0f ? 1.0f : 0.5f;
    const int32_t points = static_cast<int32_t>(ComputeResearchPoints(static_cast<float>(amount)));
    m_BoostPoints += static_cast<int32_t>(static_cast<float>(points) * (factor + 1.0f));
    m_BoostFunds += amount;
    m_BoostAccidentRisk = accidentRisk;
    m_Savings -= amount;
    return true;
}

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
    const int32_t plague = m_pResearchTarget ? PlagueTypeFromTech(m_pResearchTarget->GetName().c_str()) : -1;
    if (plague >= 0) {
        PlagueParams params;
        params.Preset(plague);
        const float base = params.m_ContainmentChance;
        float contained = 0.0f;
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
    if (m_bEliminated || m_pAIRecord || HasResearched("CCC_AISlv"))
        return 0.0f;
    return entry->m_Chance;
}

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

bool StrategyPlayer::EnsureAIRecord()
{
    if (m_pAIRecord)
        return false;
    m_pAIRecord = std::make_unique<AIRecord>();
    m_pAIRecord->BindPlayer(this);
    if (m_pResearchTarget && IsAIResearch(m_pResearchTarget)) {
        if (m_pTechTree)
            m_pTechTree->SetResearchFraction(m_pResearchTarget, 0.0f);
        ClearResearchTarget();
    }
    return true;
}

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
    const double first = std::trunc(static_cast<double>(total) * -6.666666401757145);
    m_FirstSavingsLimit = static_cast<int32_t>(std::max(first, -static_cast<double>(kMaxSavings)));
    const double second = -std::trunc(static_cast<double>(total) * g_BankruptcyProtectionLimitFactor);
    m_SecondSavingsLimit = static_cast<int32_t>(
        std::clamp(second, static_cast<double>(m_FirstSavingsLimit), static_cast<double>(kMaxSavings)));
}

void StrategyPlayer::CancelBuildsForDebt(int32_t& gained, int32_t debt, int32_t& cancelled)
{
    cancelled = 0;
    if (gained >= debt)
        return;
    for (IOwnedSystem* system : m_OwnedSystems) {
        if (!system || system->IsAbandoned())
            continue;
        while (system->GetBuildCount() > 0) {
            gained = SaturatingAdd(gained, system->CancelLastBuild());
            ++cancelled;
            if (gained >= debt)
                return;
        }
    }
}

bool StrategyPlayer::IsFriendlyOwner(const IStarSystem* system) const
{
    if (!system || !system->GetOwner())
        return false;
    const StrategyPlayer* owner = system->GetOwner();
    return owner == this || RelationTo(owner) > 0;
}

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

void StrategyPlayer::RemoveExcludedWeapon(int32_t weaponId)
{
    auto it = std::find(m_ExcludedWeapons.begin(), m_ExcludedWeapons.end(), weaponId);
    if (it != m_ExcludedWeapons.end())
        m_ExcludedWeapons.erase(it);
}

void StrategyPlayer::CountFleetShips(StarFleet* const* fleets, int32_t count, int32_t out[8]) const
{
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
            ++out[flagged ? 1 : 0];
            if (shipClass >= 0 && shipClass <= 2)
                ++out[(flagged ? 5 : 2) + shipClass];
        }
    }
}
