// The research step of the server's turn: each player's budget becomes savings
// and research, a boosted project may suffer a lab accident, and a project past
// half way rolls once for a research error. Every draw comes from the server's
// one random source in the order below, so every machine draws the same.
#include "game/strategy/server/StrategyServer.h"

#include "engine/core/LocalizedString.h"
#include "engine/core/Log.h"
#include "engine/core/StringUtil.h"
#include "game/defs/PlagueTypes.h"
#include "game/defs/Tech.h"
#include "game/strategy/galaxy/ServerSystem.h"
#include "game/strategy/model/EventText.h"
#include "game/strategy/model/PlayerBudget.h"
#include "game/strategy/model/ResearchRisk.h"
#include "game/strategy/model/ServerPlayer.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

namespace {

// These labels are registered by RegisterServerResearchLabels, which finds them by this file's
// name.
DECLARE_LOCALIZED_STRING(s_EventSumNoResearch, "EVENTSUM_NO_RESEARCH");
DECLARE_LOCALIZED_STRING(s_EventMsgNoResearch, "EVENTMSG_NO_RESEARCH");
DECLARE_LOCALIZED_STRING(s_EventSumLabAccident, "EVENTSUM_LABACCIDENT");
DECLARE_LOCALIZED_STRING(s_EventSumLabAccidentAtSystem, "EVENTSUM_LABACCIDENT_AT_SYSTEM");
DECLARE_LOCALIZED_STRING(s_EventMsgLabAccident, "EVENTMSG_LABACCIDENT");
DECLARE_LOCALIZED_STRING(s_EventMsgLabAccidentAtSystem, "EVENTMSG_LABACCIDENT_AT_SYSTEM");
DECLARE_LOCALIZED_STRING(s_EventMsgLabAccidentProgress, "EVENTMSG_LABACCIDENT_PROGRESS");
DECLARE_LOCALIZED_STRING(s_EventMsgLabAccidentInfra, "EVENTMSG_LABACCIDENT_INFRA");
DECLARE_LOCALIZED_STRING(s_EventMsgLabAccidentPopulation, "EVENTMSG_LABACCIDENT_POPULATION");
DECLARE_LOCALIZED_STRING(s_EventMsgLabAccidentColony, "EVENTMSG_LABACCIDENT_COLONY");
DECLARE_LOCALIZED_STRING(s_EventSumPlagueAccident, "EVENTSUM_PLAGUE_ACCIDENT");
DECLARE_LOCALIZED_STRING(s_EventMsgPlagueAccident, "EVENTMSG_PLAGUE_ACCIDENT");

// Smaller progress is float noise: a project at it has nothing to lose.
constexpr float kNoProgress = 1.1920929e-7f;
// Past this share of its cost a project rolls for its research error.
constexpr float kResearchErrorProgress = 0.5f;
// Event texts hold at most 255 characters; the plague accident's message 256.
constexpr size_t kPlagueTextCapacity = 257;
// Passed to EmitServerEvent when a lab accident leaves a colony with a population below 1.
constexpr int32_t kColonyLostEvent = 2;

// A share as the accident report shows it: whole percent, rounded up, at least 1.
std::string PercentText(float fraction)
{
    // A share of 0.123 shows as 13%, and 0.002 is first raised to 0.01 and shows as 1%.
    const float percent = std::ceil(std::max(0.01f, fraction) * 100.0f);
    return std::to_string(static_cast<int64_t>(percent)) + "%";
}

// A hazard of 1 and any value not listed read as a small accident.
const char* LabAccidentLabel(int32_t hazard)
{
    switch (hazard) {
    case 2:
        return "EVENT_LABACCIDENT_MEDIUM";
    case 3:
        return "EVENT_LABACCIDENT_LARGE";
    default:
        return "EVENT_LABACCIDENT_SMALL";
    }
}

} // namespace

// Runs one player's research for the turn. Special projects, the boost accident, completion and
// the research error draw from the same random source in that order, so an added, removed or moved
// draw changes every result after it.
void StrategyServer::ResearchTurn(StrategyPlayer* player)
{
    if (!player)
        return;
    RandomSource& random = *m_pRNG;
    TechTree* tree = player->GetTechTree();

    // The points the research boost bought are the turn's research bonus.
    player->m_TurnResearchBonus = SaturatingAdd(player->m_TurnResearchBonus, player->m_BoostPoints);
    // The points are moved, not copied; left in place they would be added again on the next turn.
    player->m_BoostPoints = 0;

    // Computed once and used throughout: the balance goes to savings, the surplus to special
    // projects, and the research figures to the completion roll and its refund.
    PlayerBudget budget;
    player->ComputeBudget(budget, false);
    player->AddSavings(budget.GetBalance());
    if (auto* serverPlayer = dynamic_cast<ServerPlayer*>(player))
        serverPlayer->m_Statistics.m_TradeIncome = budget.m_TradeIncome;

    player->UpdateSpecialProjects(budget.m_Surplus, random);

    // ResearchBoost stands last in the condition because it draws and may do damage, which must
    // not happen without a project and a tree. When it returns true, an accident took the turn and
    // the project gets no research roll.
    if (player->m_pResearchTarget && tree && !ResearchBoost(player)) {
        int32_t overflow = 0;
        tree->RollResearchCompletion(random, budget.m_ResearchAllocation, overflow);
        // Points the project could not take give back their share of the
        // spending; with no points from spending nothing was bought to refund.
        const int32_t fromSpending = budget.m_ResearchPointsFromSpending;
        if (overflow > 0 && fromSpending > 0) {
            // With 100 points bought for 5000 and 25 left over, 1250 goes back to savings. The cap
            // matters when overflow also holds points that were not bought: 150 left over still
            // refunds no more than the full 5000.
            const double unused = std::min(overflow, fromSpending);
            const double refund = std::trunc(unused / fromSpending * budget.m_ResearchSpending);
            player->AddSavings(static_cast<int64_t>(refund));
        }
    }

    // These values last one turn. They are cleared after ResearchBoost has read the accident risk,
    // and clearing them earlier would mean no boost accident could happen.
    player->m_TempResearchModifier = 0.0f;
    player->m_TurnResearchAdjustment = 0;
    player->m_TurnResearchBonus = 0;
    player->m_BoostFunds = 0;
    player->m_BoostAccidentRisk = 0.0f;

    // A rebel's output bonus fades by 0.04 a turn, from 1.50 to 1.46 for example, and stops at 1.
    if (player->m_bRebelAI)
        player->m_RebelOutputModifier = std::clamp(player->m_RebelOutputModifier - 0.04f, 1.0f, 2.0f);

    player->AgeResearchBonuses();

    // Progress is read after this turn's research, and must be above one half: a project at
    // exactly 0.5 waits.
    if (player->m_pResearchTarget && tree && player->m_bResearchErrorRoll &&
        tree->GetResearchProgress(player->m_pResearchTarget) > kResearchErrorProgress) {
        RollResearchErrorAccident(player);
        // Cleared whether or not the draw led to an accident; otherwise the project would roll
        // again every turn past half way.
        player->ClearResearchErrorRoll();
    }

    if (!player->m_pResearchTarget && tree) {
        TechTree::ResearchedList acquired;
        // A player without a project is reminded only if the tree lists nothing researched from
        // this turn on and there is something left to research.
        tree->ListResearchedBetween(acquired, m_Frame, INT_MAX, false);
        if (acquired.empty() && tree->FindFirstResearchable())
            player->PostEvent("EVENT_NO_RESEARCH", s_EventSumNoResearch, s_EventMsgNoResearch, m_Frame);
    }
}

// Returns true if an accident took place, which costs the player the turn's research. A plague or
// AI project may have its own kind of accident; failing that, the plain one takes progress and,
// for some hazards, strikes a colony.
bool StrategyServer::ResearchBoost(StrategyPlayer* player)
{
    Tech* project = player ? player->m_pResearchTarget : nullptr;
    TechTree* tree = player ? player->GetTechTree() : nullptr;
    if (!project || !tree || project->m_Threat == 0)
        return false;
    // The risk is cut to whole percent, so 0.059 gives odds of 5. Anything below 0.01 gives 0 and
    // leaves without a draw.
    const int32_t odds = static_cast<int32_t>(player->m_BoostAccidentRisk * 100.0f);
    if (odds <= 0)
        return false;

    // 0 to 100 inclusive: odds of 5 are hit by 6 of the 101 rolls.
    const int32_t roll = static_cast<int32_t>(m_pRNG->GetGenerator().NextBelow(100));
    const bool accident = roll <= odds;
    LogDebug("ResearchBoost: Rolling for lab accident.  Rolled %d.  Odds %d. %s\n", roll, odds,
             accident ? "ACCIDENT!!" : "All okay.");
    if (!accident)
        return false;

    // A false answer means no special accident happened, and the plain one below follows.
    if (RollLabAccidentKind(player))
        return true;

    LabAccidentRow row;
    GetLabAccidentRow(project->m_Threat, row);
    const float oldProgress = tree->GetResearchProgress(project);
    // With no colony to strike and no progress to take, the accident is dropped and normal
    // research goes on, although the roll has been spent.
    if (!row.m_StrikesSystem && oldProgress < kNoProgress)
        return false;

    ServerSystem* system = nullptr;
    if (row.m_StrikesSystem) {
        std::vector<ServerSystem*> candidates;
        for (IOwnedSystem* owned : player->m_OwnedSystems) {
            auto* candidate = dynamic_cast<ServerSystem*>(owned);
            // Only fully developed colonies can be struck. If the player has none, the accident is
            // dropped as a whole, progress loss included.
            if (candidate && candidate->IsFullyDeveloped())
                candidates.push_back(candidate);
        }
        if (candidates.empty()) {
            LogDebug("ResearchBoost: Skipping lab accident.  No systems for it to occur on.\n");
            return false;
        }
        const int32_t pick = m_pRNG->IntInRange(0, static_cast<int32_t>(candidates.size()) - 1);
        system = candidates[static_cast<size_t>(pick)];
    }

    // Severity is drawn even when no colony is struck, which keeps the number of draws before the
    // progress loss the same. It scales the colony's losses, not the project's.
    const float severity = static_cast<float>(m_pRNG->IntInRange(1, 5));
    const float progressLoss = m_pRNG->FloatInRange(row.m_ProgressLostFrom, row.m_ProgressLostTo);
    // Progress stops at 0: a project at 0.10 that loses 0.25 is left with 0.
    const float newProgress = std::clamp(oldProgress - progressLoss, 0.0f, 1.0f);
    tree->SetResearchFraction(project, newProgress);

    float populationDrop = 0.0f;
    float infrastructureDrop = 0.0f;
    bool colonyLost = false;
    if (system) {
        CombatPlanetFigures figures = system->GetCombatPlanetFigures();
        const float oldPopulation = figures.m_Population;
        const float oldInfrastructure = figures.m_Infrastructure;
        // Severity widens and shifts the range: limits of 0.05 and 0.10 at severity 3 draw a share
        // between 0.15 and 0.30. A share of 0.20 leaves 800 of a population of 1000.
        const float populationShare =
            m_pRNG->FloatInRange(row.m_PopulationLostFrom * severity, row.m_PopulationLostTo * severity);
        const float infrastructureShare = m_pRNG->FloatInRange(row.m_InfrastructureLostFrom * severity,
                                                               row.m_InfrastructureLostTo * severity);
        // A severe accident can take everything, never more than that.
        figures.m_Population = std::max(0.0f, oldPopulation - oldPopulation * populationShare);
        figures.m_Infrastructure =
            std::max(0.0f, oldInfrastructure - oldInfrastructure * infrastructureShare);
        system->ApplyCombatPlanetFigures(figures);
        // The drop is measured from the capped figures, so a drawn share of 1.4 is reported as
        // 100%. The test avoids dividing by zero for an empty colony.
        if (oldPopulation > 0.0f)
            populationDrop = (oldPopulation - figures.m_Population) / oldPopulation;
        if (oldInfrastructure > 0.0f)
            infrastructureDrop = (oldInfrastructure - figures.m_Infrastructure) / oldInfrastructure;
        // Less than one inhabitant counts as a lost colony. The event goes out after the new
        // figures have been applied to the system.
        colonyLost = figures.m_Population < 1.0f;
        if (colonyLost)
            EmitServerEvent(system, kColonyLostEvent, 0);
    }

    const char* techName = project->GetDisplayName().c_str();
    std::string summary;
    std::string message;
    if (system) {
        summary = FormatEventText(s_EventSumLabAccidentAtSystem, system->m_Name.c_str());
        message = FormatEventText(s_EventMsgLabAccidentAtSystem, system->m_Name.c_str(), techName);
    } else {
        summary = s_EventSumLabAccident;
        message = FormatEventText(s_EventMsgLabAccident, techName);
    }
    message += "\n";
    // Only losses that really happened get a line, and a lost colony replaces the population line.
    if (newProgress < oldProgress)
        message +=
            FormatEventText(s_EventMsgLabAccidentProgress, PercentText(oldProgress - newProgress).c_str()) +
            "\n";
    if (infrastructureDrop > 0.0f)
        message +=
            FormatEventText(s_EventMsgLabAccidentInfra, PercentText(infrastructureDrop).c_str()) + "\n";
    if (colonyLost)
        message += std::string("\n\n") + s_EventMsgLabAccidentColony + "\n";
    else if (populationDrop > 0.0f)
        message +=
            FormatEventText(s_EventMsgLabAccidentPopulation, PercentText(populationDrop).c_str()) + "\n";

    // The system is null here when the accident struck the project alone.
    PostEventToPlayer(player, LabAccidentLabel(project->m_Threat), summary, message, system);
    return true;
}

// Makes no draw to choose the kind: the project decides it. ResearchBoost turns a false result
// into a plain accident, while RollResearchErrorAccident ignores the result, so there nothing more
// happens.
bool StrategyServer::RollLabAccidentKind(StrategyPlayer* player)
{
    if (!player || player->m_OwnedSystems.empty() || !player->m_pResearchTarget)
        return false;
    if (IsPlagueResearch(player->m_pResearchTarget))
        return PlagueOutbreakAccident(player);
    if (IsAIResearch(player->m_pResearchTarget)) {
        // One rebellion at a time: a player that has one suffers the plain accident.
        if (player->GetAIRecord())
            return false;
        player->StartAIRebellion();
        return true;
    }
    return false;
}

bool StrategyServer::PlagueOutbreakAccident(StrategyPlayer* player)
{
    if (!player || player->m_OwnedSystems.empty() || !player->m_pResearchTarget)
        return false;
    // The plague type comes from the tech's name; a negative type means the name matches none, and
    // no outbreak follows.
    const int32_t type = PlagueTypeFromTech(player->m_pResearchTarget->GetName().c_str());
    if (type < 0)
        return false;
    // The generator's bound is inclusive: count - 1 picks among all the colonies.
    const uint32_t count = static_cast<uint32_t>(player->m_OwnedSystems.size());
    // Four colonies give a bound of 3 and picks 0 to 3. The test for an empty list above is needed
    // here, since a count of 0 would wrap to 4294967295.
    const uint32_t pick = m_pRNG->GetGenerator().NextBelow(count - 1);
    // If the picked colony is no server system, the method gives up without picking again, and the
    // draw is spent.
    auto* system = dynamic_cast<ServerSystem*>(player->m_OwnedSystems[pick]);
    if (!system)
        return false;
    // An owner immune to the type wards the outbreak off; the accident still happened.
    system->InfectPlague(type, nullptr, 1.0f);
    PostEventToPlayer(player, "EVENT_PLAGUE_OUTBREAK", s_EventSumPlagueAccident,
                      FormatEventText(kPlagueTextCapacity, s_EventMsgPlagueAccident, PlagueTypeUIName(type),
                                      system->m_Name.c_str()),
                      system);
    return true;
}

void StrategyServer::RollResearchErrorAccident(StrategyPlayer* player)
{
    Tech* project = player ? player->m_pResearchTarget : nullptr;
    if (!project)
        return;
    const double chance = player->GetOutbreakOdds(project);
    // Scales the 32-bit draw to at least 0 and below 1, so 2147483648 becomes 0.5. As the test is
    // strictly greater, a chance of 0 cannot hit and a chance of 1 always does.
    const double draw = static_cast<double>(m_pRNG->GetGenerator().NextUInt32()) * (1.0 / 4294967296.0);
    // The draw is made for any project, but only plague and AI research can suffer from it.
    if (chance > draw)
        RollLabAccidentKind(player);
}

void RegisterServerResearchLabels()
{
    RegisterLabelsDeclaredIn(__FILE__);
}
