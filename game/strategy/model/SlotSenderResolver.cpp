#include "game/strategy/model/SlotSenderResolver.h"

#include "engine/net/NetClientRecord.h"
#include "game/strategy/model/PlayerSlotList.h"

bool SlotSenderResolver::RunsPlayer(const NetClientRecord& client, int32_t player) const
{
    return m_pSlots && m_pSlots->ClientHoldsPlayer(client.m_ID, player);
}

bool SlotSenderResolver::RunsSlot(const NetClientRecord& client, int32_t slot) const
{
    // The host's own client acts for every slot: its lobby opens, closes and
    // fills them.
    return m_pSlots && (m_pSlots->ClientHoldsSlot(client.m_ID, slot) || m_pSlots->IsHostClient(client.m_ID));
}

bool SlotSenderResolver::IsHostClient(const NetClientRecord& client) const
{
    return m_pSlots && m_pSlots->IsHostClient(client.m_ID);
}
