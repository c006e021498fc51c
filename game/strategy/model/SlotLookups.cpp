// The lobby's counting and moving rules over the slot list.
#include "game/strategy/model/SlotLookups.h"
#include "game/strategy/model/GalaxyLinks.h"
#include "game/strategy/model/PlayerSlotList.h"

// Counts by occupant alone, so a human's slot counts whatever its state or play setting.
int32_t PlayerSlotList::CountHumanSlots() const
{
    int32_t count = 0;
    for (const PlayerSlotInfo& slot : m_Slots) {
        if (slot.GetOccupant() == PlayerSlotInfo::OCCUPANT_HUMAN)
            ++count;
    }
    return count;
}

// Open slots in play count too, whether or not anyone sits in them.
int32_t PlayerSlotList::CountActiveNonState1() const
{
    int32_t count = 0;
    for (const PlayerSlotInfo& slot : m_Slots) {
        if (slot.m_Settings.m_bPlay && slot.GetState() != PlayerSlotInfo::STATE_CLOSED)
            ++count;
    }
    return count;
}

bool PlayerSlotList::CanMoveClient(int32_t from, int32_t to) const
{
    return CanMoveClientFor(m_LocalClientId, m_bHost, from, to);
}

// The first three tests bind the host as well: two different existing slots, a target in play that
// is not already playing, and a human in the source. Only then does the mover's right matter.
// SNMSlotMoveClient::Apply passes host as false to learn whether a sender may move itself.
bool PlayerSlotList::CanMoveClientFor(int32_t mover, bool host, int32_t from, int32_t to) const
{
    const PlayerSlotInfo* source = GetSlot(from);
    const PlayerSlotInfo* target = GetSlot(to);
    if (from == to || !source || !target)
        return false;
    if (!target->m_Settings.m_bPlay || source->GetOccupant() != PlayerSlotInfo::OCCUPANT_HUMAN)
        return false;
    if (target->GetState() == PlayerSlotInfo::STATE_PLAYING)
        return false;
    if (mover >= 0 && source->GetOwner() == mover &&
        (target->GetState() == PlayerSlotInfo::STATE_OPEN ||
         target->GetOccupant() == PlayerSlotInfo::OCCUPANT_COMPUTER))
        return true;
    return host;
}

bool CanEditSlot(const PlayerSlotList* list, int32_t index)
{
    if (!list || index == -1)
        return false;
    const PlayerSlotInfo* slot = list->GetSlot(index);
    if (!slot)
        return false;
    // Being host gives no right to the name; only the human who holds the slot may change it.
    const bool nameEditable = !slot->m_Settings.m_bFixedName &&
                              slot->GetOccupant() == PlayerSlotInfo::OCCUPANT_HUMAN &&
                              slot->GetOwner() == list->GetLocalClientId();
    return nameEditable || list->CanEditSpecies(*slot) || list->CanEditColor(*slot) ||
           list->CanEditBadge(*slot);
}

float SystemRouteLoadFor(float defenseValue, int32_t routeCount)
{
    if (routeCount <= 0)
        return 0.0f;
    // The negated comparison sends NaN here along with zero and negative ratings, so the division
    // below has a positive divisor.
    if (!(defenseValue > 0.0f))
        return 1.0f;
    // Two routes against 6000 give 3000 / 6000 = 0.5; five give 1.25, cut to 1.
    const float load = static_cast<float>(routeCount) * 1500.0f / defenseValue;
    return load < 0.0f ? 0.0f : (load > 1.0f ? 1.0f : load);
}

float SystemRouteLoad(const IStarSystem* system, int32_t routeCount)
{
    if (!system || routeCount <= 0)
        return 0.0f;
    return SystemRouteLoadFor(system->GetDefenseRatingValue(), routeCount);
}
