// The sides' battle lines: who stands in them, how the reserve fills them,
// the defence platforms' rotation and the bonus of the side with more ships.
#include "game/defs/Weapon.h"
#include "game/strategy/model/NumbersAdvantage.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/server/AutoResolver.h"

#include <algorithm>

// Fills each side's battle line from its living ships and keeps the rest waiting in a reserve.
// RebuildLine starts afresh and hands over to Deploy, which can also run alone to top up a
// standing line. Deploy admits ships against a budget of range and bonus, adds platforms, and ends
// in RecordEngagement, which passes newly engaged designs and weapons to the statistics. The
// superiority bonus feeds that budget, so it counts only for deployments made after it is
// computed.
void AutoResolver::RebuildLine(const ResolvePhase& phase, int32_t participant)
{
    ResolveParticipant& side = m_Participants[static_cast<size_t>(participant)];
    side.m_Line.Clear();
    side.m_Reserve.clear();
    // Line and reserve hold pointers into m_Ships, so growing that vector leaves them dangling
    // until the line is rebuilt.
    for (ResolveShip& ship : side.m_Ships)
        if (!ship.IsOut())
            side.m_Reserve.push_back(&ship);
    Deploy(phase, participant);
}

void AutoResolver::Deploy(const ResolvePhase& phase, int32_t participant)
{
    ResolveParticipant& side = m_Participants[static_cast<size_t>(participant)];
    if (side.m_Reserve.empty())
        return;
    // Machines that have met their harvest target send no one further, though ships already in the
    // line stay.
    if ((side.m_Flags & ResolveParticipant::FLAG_VON_NEUMANN) && side.m_Harvested >= side.m_HarvestTarget)
        return;
    ResolveLine& line = side.m_Line;
    std::vector<ResolveShip*> taken;
    auto take = [&](ResolveShip* entry) {
        line.Add(entry);
        taken.push_back(entry);
    };
    auto isTaken = [&](const ResolveShip* entry) {
        return std::find(taken.begin(), taken.end(), entry) != taken.end();
    };

    // 1. The candidate of the strictly highest range value.
    ResolveShip* best = nullptr;
    for (ResolveShip* entry : side.m_Reserve)
        if (!entry->IsPlatform() && (!best || ResolveLine::RangeValue(entry) > ResolveLine::RangeValue(best)))
            best = entry;
    // The longest-ranged ship must beat the line's present best and pay its own way. With bonus 2,
    // range 6, cost 3 and 4 already spent, 8 covers 7 and it joins.
    if (best && ResolveLine::RangeValue(best) > line.m_BestRange &&
        side.m_LineBonus + ResolveLine::RangeValue(best) >= ResolveLine::LineCost(best) + line.m_TotalCost)
        take(best);

    // 2. The others while the line's range value pays for them.
    std::vector<ResolveShip*> platforms;
    // A ship that is too dear is passed over, not a stopping point: with a budget of 8 and 5
    // spent, cost 4 is refused but a later cost 3 still fits. Taken ships leave the reserve only
    // after these loops, because erasing here would upset the iteration.
    for (ResolveShip* entry : side.m_Reserve) {
        if (isTaken(entry))
            continue;
        if (entry->IsPlatform())
            platforms.push_back(entry);
        else if (line.m_BestRange + side.m_LineBonus >= ResolveLine::LineCost(entry) + line.m_TotalCost)
            take(entry);
    }

    // 3. A line never stays empty of cost while ships wait.
    if (line.m_TotalCost == 0)
        for (ResolveShip* entry : side.m_Reserve)
            if (!isTaken(entry) && !entry->IsPlatform()) {
                take(entry);
                break;
            }

    // 4.
    std::erase_if(side.m_Reserve, isTaken);
    line.Reorder();

    // 5. Platforms a few at a time, their classes in rotation.
    const auto n = static_cast<int32_t>(platforms.size());
    // Four waiting platforms allow one round, five allow two and ten allow four, capped by the
    // phase's own count.
    const int32_t k = n < 5 ? 1 : n < 10 ? 2 : 4;
    const int32_t rounds = std::min(phase.m_PlatformCount, k);
    for (int32_t r = 0; r < rounds && !platforms.empty(); ++r) {
        const auto attempts = static_cast<int32_t>(3 * platforms.size());
        for (int32_t attempt = 0; attempt < attempts; ++attempt) {
            // The counter belongs to the side, so the rotation carries on across calls. From
            // counter 4 with only class 2 waiting, class 1 fails, class 2 is found, and the
            // counter stands at 6.
            const int32_t shipClass = side.m_PlatformCounter % 3;
            ++side.m_PlatformCounter;
            auto found = std::find_if(platforms.begin(), platforms.end(),
                                      [&](const ResolveShip* entry) { return entry->m_Class == shipClass; });
            if (found == platforms.end())
                continue;
            ResolveShip* platform = *found;
            line.Add(platform);
            std::erase(side.m_Reserve, platform);
            platforms.erase(found);
            break;
        }
    }

    // 6.
    RecordEngagement(participant);
}

void AutoResolver::RecordEngagement(int32_t participant)
{
    std::vector<ResolveShip*> entries;
    m_Participants[static_cast<size_t>(participant)].m_Line.Collect(entries);
    for (ResolveShip* entry : entries) {
        // Deploy runs repeatedly over the same line; the flag keeps a ship from being recorded
        // twice.
        if (entry->m_Flags & ResolveShip::FLAG_ENGAGED)
            continue;
        entry->m_Flags |= ResolveShip::FLAG_ENGAGED;
        if (entry->m_pShip && entry->m_pShip->m_pDesign)
            m_Statistics.AddDesign(static_cast<int32_t>(entry->m_pShip->m_pDesign->GetID()));
        for (ResolveWeapon& group : entry->m_Weapons)
            if (!(group.m_State & ResolveWeapon::STATE_RECORDED) && group.m_pDefinition) {
                group.m_State |= ResolveWeapon::STATE_RECORDED;
                m_Statistics.AddWeapon(group.m_pDefinition->m_Number);
            }
    }
}

void AutoResolver::ComputeSuperiorityBonus()
{
    std::vector<PlayerUnitCount> entries;
    for (size_t i = 0; i < m_Participants.size(); ++i)
        entries.push_back({static_cast<int32_t>(i), static_cast<int32_t>(m_Participants[i].m_Ships.size())});
    for (size_t c = 0; c < m_Participants.size(); ++c) {
        std::vector<PlayerUnitCount> enemies;
        for (size_t d = 0; d < m_Participants.size(); ++d)
            if (d != c && m_Participants[d].IsEnemyOf(m_Participants[c]))
                enemies.push_back(entries[d]);
        // The bonus is added to what is there, so a second call would count it twice. Strength is
        // the size of m_Ships, including ships already out.
        if (!enemies.empty())
            m_Participants[c].m_LineBonus += NumbersAdvantageBonus(entries[c], enemies);
    }
}
