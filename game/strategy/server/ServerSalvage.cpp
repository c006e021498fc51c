// Salvage and back-engineering, the last step of a battle's result: a player
// that held the field rolls for the technologies of the ships its enemies lost
// there, and a success opens a back-engineering project. Participants, their
// candidates (keyed by technology index) and the draws go in a fixed order, so
// every machine salvages the same technologies with the same draws.
#include "engine/core/LocalizedString.h"
#include "engine/core/Log.h"
#include "game/defs/MasterTechTree.h"
#include "game/defs/Tech.h"
#include "game/defs/TechTree.h"
#include "game/strategy/model/EventText.h"
#include "game/strategy/model/SpecialProjects.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/TurnEncounter.h"
#include "game/strategy/server/EncounterResultContext.h"
#include "game/strategy/server/StrategyServer.h"

#include <algorithm>
#include <map>
#include <string>
#include <strings.h>
#include <vector>

namespace {

// Each participant with a chance to salvage gathers offers from its enemies, and each offer is
// then settled by one random draw. Offers are merged by technology index before any draw, so a
// technology lost by several enemies is rolled for once. Technologies the player has researched,
// or that its tree does not lead to, drop out without a draw. A successful roll still needs a free
// project name and no existing project for that technology before the player receives one.
DECLARE_LOCALIZED_STRING(s_BackEngUnlockedSummary, "EVENTSUM_SPRJBACKENG_UNLOCKED");
DECLARE_LOCALIZED_STRING(s_BackEngUnlockedMessage, "EVENTMSG_SPRJBACKENG_UNLOCKED");

// Players who may use the losing species' technologies salvage more easily.
constexpr float kSpeciesTechBonus = 0.05f;

bool IsRoot(const MasterTechTree& master, const Tech* tech)
{
    const std::vector<Tech*>& roots = master.GetRootTechs();
    return std::find(roots.begin(), roots.end(), tech) != roots.end();
}

// One technology a player may roll for, with the best odds found so far.
struct SalvageOffer {
    const Tech* m_pTech = nullptr;
    float m_Odds = 0.0f;
};

// Each technology once, at the best odds offered, within [0, 1].
void Offer(std::map<int32_t, SalvageOffer>& offers, const Tech* tech, float odds)
{
    if (!tech)
        return;
    odds = std::clamp(odds, 0.0f, 1.0f);
    // try_emplace leaves an existing entry alone, so a repeat only raises the odds: offers of 0.30
    // and 0.35 for one technology give 0.35, not 0.65.
    auto [entry, added] = offers.try_emplace(tech->m_Index, SalvageOffer{tech, odds});
    if (!added)
        entry->second.m_Odds = std::max(entry->second.m_Odds, odds);
}

// The player's tree allows the technology when one of its researched
// technologies leads to it with a positive weight for the player's species;
// the value of that link (the first found) sizes the project. -1: none.
int32_t BackEngineeringValue(const StrategyPlayer& player, const Tech* target)
{
    // Links are matched by the target's address, in technology index order. A cost of 0 is a valid
    // result, so callers must test for a negative value, not for zero.
    const TechTree* tree = player.GetTechTree();
    const MasterTechTree* master = tree ? tree->GetMaster() : nullptr;
    if (!master)
        return -1;
    for (int32_t i = 0; i < master->GetTechCount(); ++i) {
        const Tech* tech = master->GetTech(i);
        if (!tech || !tree->IsResearched(tech))
            continue;
        for (const TechBranch* link : tech->m_Allows)
            if (link && link->m_pTo == target && link->GetOdds(player.GetSpeciesIndex()) > 0.0f)
                return link->m_ResearchCost;
    }
    return -1;
}

bool HasBackEngineeringProject(const StrategyPlayer& player, const Tech* tech)
{
    for (const auto& project : player.m_SpecialProjects) {
        // Other kinds of project give null here and are passed over; names are compared without
        // regard to case.
        const auto* odds = dynamic_cast<const ProjectOdds*>(project.get());
        if (odds && strcasecmp(odds->m_TechName.c_str(), tech->GetName().c_str()) == 0)
            return true;
    }
    return false;
}

} // namespace

void StrategyServer::ApplySalvage(EncounterResultContext& context)
{
    const TurnEncounter* encounter = context.m_pEncounter;
    // Without a random source there is no salvage at all.
    if (!encounter || !m_pRNG)
        return;
    const int32_t homeSide = m_LastDefenderIndex;
    for (const TurnEncounter::Participant& participant : encounter->m_Participants) {
        StrategyPlayer* player = participant.m_pPlayer;
        const TechTree* tree = player ? player->GetTechTree() : nullptr;
        const int32_t playerIndex = player ? player->GetPlayerIndex() : -1;
        // The index is used below as a shift count and the loser's index as an array index, so
        // both are checked against the player limit first.
        if (!tree || playerIndex < 0 || playerIndex >= EncounterResultContext::kMaxPlayers)
            continue;
        SalvageChances odds;
        context.GetSalvageChances(player, odds, context.MaySalvage(player));
        // A player without any positive chance stops here, so the species bonus alone never earns
        // a roll.
        if (odds.m_SpecialChance <= 0.0f && odds.m_BaseChance <= 0.0f && odds.m_VaruChance <= 0.0f)
            continue;

        std::map<int32_t, SalvageOffer> offers;
        // The player's bit in a candidate's capturer mask: index 3 gives the value 8.
        const uint32_t playerBit = 1u << playerIndex;
        for (const TurnEncounter::Participant& other : encounter->m_Participants) {
            const StrategyPlayer* loser = other.m_pPlayer;
            const int32_t index = loser ? loser->GetPlayerIndex() : -1;
            // Only players at a relation below 1 count as enemies. NPC losers are left out, except
            // the rebel AI.
            if (!loser || loser == player || player->RelationTo(loser) >= 1 ||
                (loser->IsNPC() && !loser->IsRebelAI()) || index < 0 ||
                index >= EncounterResultContext::kMaxPlayers)
                continue;
            const float bonus =
                player->CanUseSpeciesTech(loser->GetSpeciesIndex()) ? kSpeciesTechBonus : 0.0f;
            for (const auto& [key, candidate] : context.m_SalvageCandidates[static_cast<size_t>(index)]) {
                // A technology this player captured uses the special chance, even if it was also
                // lost uncaptured. One captured only by others brings no offer here.
                if (candidate.m_CapturerMask & playerBit)
                    Offer(offers, candidate.m_pTech, odds.m_SpecialChance + bonus);
                else if (candidate.m_bLostUncaptured)
                    Offer(offers, candidate.m_pTech, odds.m_BaseChance + bonus);
            }
            // The home side's own salvageable technologies lie about its system.
            const TechTree* loserTree = loser->GetTechTree();
            const MasterTechTree* master = loserTree ? loserTree->GetMaster() : nullptr;
            // Applies only when this loser is the last defender. Root technologies are left out,
            // as are those the loser has not researched.
            if (odds.m_VaruChance > 0.0f && index == homeSide && master)
                for (int32_t i = 0; i < master->GetTechCount(); ++i) {
                    const Tech* tech = master->GetTech(i);
                    if (tech && tech->m_bSalvageable && loserTree->IsResearched(tech) &&
                        !IsRoot(*master, tech))
                        Offer(offers, tech, odds.m_VaruChance + bonus);
                }
        }

        // The map walks in ascending technology index, which fixes which draw belongs to which
        // technology.
        for (const auto& [key, offer] : offers) {
            const Tech* tech = offer.m_pTech;
            // Both this test and the value test come before the draw, so a technology that fails
            // either uses up no random number.
            if (offer.m_Odds <= 0.0f || tree->IsResearched(tech))
                continue;
            const int32_t value = BackEngineeringValue(*player, tech);
            if (value < 0)
                continue;
            const uint32_t draw = m_pRNG->GetGenerator().NextUInt32();
            const bool success = EncounterResultContext::SalvageRollSucceeds(draw, offer.m_Odds);
            LogDebug("Salvage: %s rolling to salvage %s. (Roll: %d, Odds %d) %s\n", player->m_Name.c_str(),
                     tech->GetName().c_str(),
                     static_cast<int>(static_cast<double>(draw) / 4294967296.0 * 100.0),
                     static_cast<int>(offer.m_Odds * 100.0f), success ? "SUCCESS" : "FAILED");
            // The project check comes after the draw on purpose of order: a technology already
            // under way still uses up its random number, and moving the check ahead would shift
            // all later draws.
            if (!success || HasBackEngineeringProject(*player, tech))
                continue;
            const std::string name = PickName(("SPRJ_BACKENG_" + tech->GetName()).c_str(), player);
            if (name.empty()) {
                LogWarningLevel(
                    2, "SpecialProject: No creating project because no name for the project is available.\n");
                // The roll is spent by now, so a success without a name is lost.
                continue;
            }
            auto project = std::make_unique<ProjectOdds>(player);
            project->InitBackEngineering(name.c_str(), tech, value);
            // The player owns the project from here on and the local pointer is empty, so the
            // event below uses the separate name string.
            player->AddProject(std::move(project));
            context.PostEventToPlayer(
                player->GetPlayerIndex(), FormatEventText(kEventTextCapacity, s_BackEngUnlockedSummary),
                FormatEventText(kEventTextCapacity, s_BackEngUnlockedMessage, name.c_str()),
                "EVENT_SPRJBACKENG_UNLOCKED", false);
        }
    }
}

void RegisterServerSalvageLabels()
{
    // Registers the strings declared at the top; __FILE__ ties the call to this file.
    RegisterLabelsDeclaredIn(__FILE__);
}
