/*
 * Sorts what stands at one place of the map by owner, so that a rule can ask which mark bits a
 * player faces there. Gather empties the record, works out the place and hands its objects to
 * AddObject, which files each one's marks under its owner and under everybody else.
 * IsRevealedByOthers gathers afresh and reads the result, so a call can replace whatever an
 * earlier Gather left in the same record.
 */
#include "game/strategy/model/LocationPresence.h"

#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/model/GalaxyLinks.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/StrategySimLink.h"

#include <algorithm>

uint32_t GetNodeMarks(const StarMapNode* node)
{
    const auto* fleet = dynamic_cast<const StarFleet*>(node);
    if (!fleet)
        return 0;
    FleetShipCounts counts;
    fleet->CountShipsByClass(counts);
    return counts.m_ShipFlags;
}

StrategyPlayer* GetPresenceOwner(const StarMapNode* node)
{
    if (!node)
        return nullptr;
    if (const IStarSystem* system = node->AsStarSystem())
        return system->GetOwner();
    if (node->AsFleet())
        return node->GetNodeOwner();
    return nullptr;
}

void LocationPresence::Reset()
{
    m_Objects.clear();
    m_Owners = 0;
    std::fill(std::begin(m_OwnMarks), std::end(m_OwnMarks), 0u);
    std::fill(std::begin(m_SeenMarks), std::end(m_SeenMarks), 0u);
}

void LocationPresence::AddObject(const StarMapNode* node)
{
    if (!node)
        return;
    m_Objects.push_back(node);
    const uint32_t marks = GetNodeMarks(node);
    const StrategyPlayer* owner = GetPresenceOwner(node);
    // An object without an owner gets index -1: it sets no owner bit, and its marks count as seen
    // by all players.
    const int32_t ownerIndex = owner ? owner->GetPlayerIndex() : -1;
    if (ownerIndex >= 0 && ownerIndex < kMaxPlayers) {
        m_Owners |= 1u << ownerIndex;
        m_OwnMarks[ownerIndex] |= marks;
    }
    // The marks go to everyone but the owner. A fleet of player 2 with mark 0x100 sets it in
    // m_OwnMarks[2] and in m_SeenMarks of the 13 others.
    for (int32_t i = 0; i < kMaxPlayers; ++i)
        if (i != ownerIndex)
            m_SeenMarks[i] |= marks;
}

void LocationPresence::Gather(const StarMapNode* node)
{
    Reset();
    if (!node)
        return;
    const StarMapNode* place = node;
    if (const auto* fleet = dynamic_cast<const StarFleet*>(node)) {
        place = fleet->GetLocation();
        if (!place) {
            // In flight: the fleets of the game at the same point.
            const IStrategySim* game = node->m_pGame;
            // Without a game there is no fleet list to search, so the node stands alone.
            if (!game) {
                AddObject(node);
                return;
            }
            for (int32_t i = 0; i < game->GetFleetCount(); ++i) {
                const auto* other = dynamic_cast<const StarFleet*>(game->GetFleetAt(i));
                if (other && !other->GetLocation() && fleet->IsAtSamePlace(other))
                    AddObject(other);
            }
            return;
        }
    }
    // A location that is not a system is not added itself; only its fleets are.
    if (place->AsStarSystem())
        AddObject(place);
    for (int32_t i = 0; i < place->GetFleetCount(); ++i)
        AddObject(place->GetFleetAt(i));
}

bool LocationPresence::IsRevealedByOthers(const StarMapNode* node, const StrategyPlayer* player)
{
    // Tested before gathering, so this answer holds for a null player too and leaves the record's
    // fields as they were.
    if (const auto* fleet = dynamic_cast<const StarFleet*>(node))
        if (fleet->HasShipWithAbility(kRevealingMark))
            return true;
    Gather(node);
    const int32_t index = player ? player->GetPlayerIndex() : -1;
    if (index < 0 || index >= kMaxPlayers)
        return false;
    return (m_SeenMarks[index] & kRevealingMark) != 0;
}
