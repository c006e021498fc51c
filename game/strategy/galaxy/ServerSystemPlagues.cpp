// The plagues of a server system: infection, cure, the plague step of the
// system's turn and the spread to departing fleets. Every draw comes from the
// simulation's random source, so every machine runs the same plagues.
#include "game/strategy/galaxy/ServerSystem.h"

#include "engine/core/Log.h"
#include "engine/core/RandomSource.h"
#include "engine/core/StringTable.h"
#include "engine/core/StringUtil.h"
#include "game/defs/PlagueTypes.h"
#include "game/strategy/galaxy/GalaxyTunables.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/model/EventText.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/StrategySimLink.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

// Event texts of ended and fatal plagues hold one character more than others.
constexpr size_t kLongEventTextCapacity = 257;
// Smaller infrastructure losses are rounding noise, not news.
constexpr double kInfrastructureLossEpsilon = 0.00000011920929;

// A text the star map registers; the plague step finds it by its label (an
// empty text until the string table is loaded, as for any registered text).
std::string StarMapText(const char* label)
{
    std::string text;
    StringTable::Find(text, label);
    return text;
}

} // namespace

bool ServerSystem::InfectPlague(int32_t type, StrategyPlayer* attacker, float hits)
{
    if (!m_pOwner)
        return false;
    if (m_pOwner->HasImmunity(type)) {
        LogDebug("PLAGUE: %s warded off outbreak of %s because of immunity.\n", m_Name.c_str(),
                 PlagueTypeName(type));
        return false;
    }
    // The list holds one plague per type, so a repeat outbreak adds its hits to the plague already
    // here. When CreateSystemPlague returns null, the function leaves before the list, the type
    // mask or the recorded source changes.
    SystemPlague* plague = FindPlague(type);
    if (!plague) {
        std::unique_ptr<SystemPlague> made = CreateSystemPlague(this, type);
        if (!made)
            return false;
        plague = made.get();
        m_Plagues.push_back(std::move(made));
        // The mask is derived from m_Plagues, so it is rebuilt with every change of the list;
        // UpdatePlagues reads it to pick its event texts.
        UpdatePlagueTypes();
    }
    plague->Infect(hits, attacker);
    // The game keeps which player's ships brought plague here.
    if (attacker && m_pGame)
        m_pGame->RecordPlagueSource(type, this, attacker);
    return true;
}

void ServerSystem::CurePlagues(uint32_t typeMask)
{
    auto cured = [&](const std::unique_ptr<SystemPlague>& plague) {
        const int32_t type = plague->GetType();
        // The range test comes first because shifting a 32-bit value by 32 or more, or by a
        // negative count, is undefined. A mask of 5 (bits 0 and 2) removes the plagues of types 0
        // and 2 and keeps the others in their order.
        if (type < 0 || type >= 32 || !(typeMask & (1u << type)))
            return false;
        LogDebug("PLAGUE: Outbreak of %s has been stopped on %s.\n", PlagueTypeName(type), m_Name.c_str());
        return true;
    };
    std::erase_if(m_Plagues, cured);
    UpdatePlagueTypes();
}

void ServerSystem::CurePlagueType(int32_t type)
{
    if (type >= 0 && type < PLAGUE_TYPE_COUNT)
        CurePlagues(1u << type);
}

bool ServerSystem::HasActivePlague() const
{
    return std::any_of(m_Plagues.begin(), m_Plagues.end(),
                       [](const std::unique_ptr<SystemPlague>& plague) { return plague->GetFlagB(); });
}

// Works in a fixed order: advance every plague and sum the losses, report them, apply them once,
// then settle the outcome. A surviving colony loses its ended plagues and may be taken over; one
// without population goes to the destroyed branch at the end.
void ServerSystem::UpdatePlagues()
{
    if (m_Plagues.empty())
        return;

    double populationLoss = 0.0;
    double infrastructureLoss = 0.0;
    std::vector<int32_t> endedTypes;
    for (const auto& plague : m_Plagues) {
        if (plague->HaltsGrowth())
            m_bGrowthHalted = true;
        int32_t deaths = 0;
        float drag = 0.0f;
        bool ended = false;
        plague->AdvanceTurn(&deaths, &drag, &ended);
        populationLoss += deaths;
        infrastructureLoss += drag;
        // Only noted here: curing erases from m_Plagues, which this loop is still walking.
        if (ended)
            endedTypes.push_back(plague->GetType());
    }

    const int32_t population = GetPopulation();
    const double infrastructure = GetInfrastructure();
    // Several plagues together can claim more than live here, so the sum is capped: 300 and 400
    // deaths on a population of 500 give 500 lost. The inner max keeps the upper bound from
    // falling below 0, which std::clamp requires.
    const int32_t lost = static_cast<int32_t>(
        std::clamp(std::trunc(populationLoss), 0.0, static_cast<double>(std::max(population, 0))));
    const double ruined = std::clamp(infrastructureLoss, 0.0, std::max(infrastructure, 0.0));
    // One Varu plague switches the texts of the combined losses to the Varu wording, even when
    // other plagues added to them. Taken before the cures below, which rebuild the mask.
    const bool varu = (m_PlagueTypes & (1u << PLAGUE_VARU)) != 0;

    if ((lost > 0 || ruined > kInfrastructureLossEpsilon) && m_pOwner && m_pGame) {
        const std::string losses = IntegerAsText(lost);
        // Infrastructure is a fraction shown as whole percent, cut and not rounded: 0.25 reads
        // "25", while 0.004 still posts the event but reads "0".
        const std::string percent = std::to_string(static_cast<int64_t>(std::trunc(ruined * 100.0)));
        const std::string summary =
            varu ? StarMapText("EVENTSUM_VARUINFEST_CONTINUES") : StarMapText("EVENTSUM_PLAGUE_CONTINUES");
        const std::string message =
            varu ? std::string(g_strEventMsgVaruInfestContinues) : StarMapText("EVENTMSG_PLAGUE_CONTINUES");
        m_pGame->PostEventToPlayer(m_pOwner, "EVENT_PLAGUE_OUTBREAK",
                                   FormatEventText(kEventTextCapacity, summary.c_str(), m_Name.c_str()),
                                   FormatEventText(kEventTextCapacity, message.c_str(), m_Name.c_str(),
                                                   losses.c_str(), percent.c_str()),
                                   this);
    }

    SetPopulation(population - lost);
    SetInfrastructure(static_cast<float>(infrastructure - ruined));
    // Must follow SetPopulation, so that each plague is fitted to the people left after the
    // losses.
    for (const auto& plague : m_Plagues)
        plague->ClampToPopulation();

    // Read again after the losses. A system that had no population to begin with also skips this
    // block, even when nothing was lost this turn.
    if (GetPopulation() != 0) {
        // Walks backwards, so the plague that broke out last is reported and cured first.
        for (auto type = endedTypes.rbegin(); type != endedTypes.rend(); ++type) {
            if (m_pOwner && m_pGame) {
                const bool varuEnded = *type == PLAGUE_VARU;
                const std::string summary = varuEnded ? std::string(g_strEventSumVaruInfestContained)
                                                      : StarMapText("EVENTSUM_PLAGUE_CONTAINED");
                const std::string message = varuEnded ? std::string(g_strEventMsgVaruInfestContained)
                                                      : StarMapText("EVENTMSG_PLAGUE_CONTAINED");
                const char* plagueName = PlagueTypeUIName(*type);
                m_pGame->PostEventToPlayer(
                    m_pOwner, "EVENT_PLAGUE_CURED",
                    FormatEventText(kLongEventTextCapacity, summary.c_str(), plagueName, m_Name.c_str()),
                    FormatEventText(kLongEventTextCapacity, message.c_str(), plagueName, m_Name.c_str()),
                    this);
            }
            CurePlagueType(*type);
        }
        // Ended plagues are already gone, so they can no longer take the colony. The first
        // remaining one, in outbreak order, with a player other than the owner as its source and
        // the takeover reached, wins.
        for (const auto& plague : m_Plagues) {
            auto* source = dynamic_cast<StrategyPlayer*>(plague->GetCausedBy());
            if (!source || source == m_pOwner || !plague->IsTakenOver())
                continue;
            // Copied first, because the cure destroys the plague this loop variable refers to.
            const int32_t type = plague->GetType();
            CurePlagueType(type);
            if (m_pGame)
                m_pGame->AssimilateSystem(this, source, type);
            LogDebug("PLAGUE: %s has been assimilated by player %s.\n", m_Name.c_str(),
                     source->m_Name.c_str());
            // Required: the cure has changed m_Plagues, so the loop must not advance. It also
            // limits a turn to one takeover.
            break;
        }
        return;
    }

    if (m_pOwner && m_pGame) {
        const std::string summary = varu ? std::string(g_strEventSumVaruInfestDestroyedBy)
                                         : StarMapText("EVENTSUM_PLAGUE_DESTROYEDBY");
        const std::string message = varu ? std::string(g_strEventMsgVaruInfestDestroyedBy)
                                         : StarMapText("EVENTMSG_PLAGUE_DESTROYEDBY");
        m_pGame->PostEventToPlayer(m_pOwner, "EVENT_COLONY_DESTROYEDBYPLAGUE",
                                   FormatEventText(kLongEventTextCapacity, summary.c_str(), m_Name.c_str()),
                                   FormatEventText(kLongEventTextCapacity, message.c_str(), m_Name.c_str()),
                                   this);
    }
    LogDebug("PLAGUE: %s has been destroyed by plague.\n", m_Name.c_str());
    // Emitted for a system without an owner too, unlike the event above.
    if (m_pGame)
        m_pGame->EmitServerEvent(this, 2, 0);
}

void ServerSystem::SpreadPlagueToFleet(StarFleet* fleet)
{
    if (m_Plagues.empty() || !fleet || !m_pOwner || fleet->m_pOwner != m_pOwner)
        return;
    RandomSource* random = m_pGame ? m_pGame->GetRandomSource() : nullptr;
    if (!random)
        return;
    // One draw picks the plague for the whole fleet, so its ships cannot catch different types on
    // the same departure. The empty check above keeps the upper bound from becoming -1.
    const SystemPlague* plague =
        m_Plagues[static_cast<size_t>(random->IntInRange(0, GetPlagueCount() - 1))].get();
    const int32_t needed =
        static_cast<int32_t>(std::trunc(static_cast<double>(plague->GetSpreadChance()) * 100.0));
    for (int32_t i = 0; i < fleet->GetShipCount(); ++i) {
        StarShip* ship = fleet->GetShip(i);
        // Rolled before the tests below, so the number of draws depends only on the ship count and
        // not on empty slots or the spread chance.
        const int32_t roll = random->IntInRange(0, 100);
        // A roll equal to needed still infects: a spread chance of 0.25 gives 25, so 25 infects
        // and 26 does not. The test for 0 matters because a roll of 0 would otherwise infect at no
        // chance at all.
        if (!ship || needed <= 0 || roll > needed)
            continue;
        ship->m_Plague = plague->GetType();
        LogDebug("PLAGUE: %s passed on to player %d's(%s) ship leaving %s. Rolled %d, needed >%d\n",
                 PlagueTypeName(plague->GetType()), m_pOwner->GetPlayerIndex(), m_pOwner->m_Name.c_str(),
                 m_Name.c_str(), roll, needed);
    }
}
