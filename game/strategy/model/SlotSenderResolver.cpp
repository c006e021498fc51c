#include "game/strategy/model/SlotSenderResolver.h"

#include "engine/net/NetClientRecord.h"
#include "game/strategy/model/PlayerSlotList.h"
#include "game/strategy/model/ServerClientContext.h"

bool SlotSenderResolver::RunsPlayer(const NetClientRecord& client, int32_t player) const
{
    if (m_pSlots && m_pSlots->ClientHoldsPlayer(client.m_ID, player))
        return true;
    // Players without a lobby slot (the rebels) are run by the client the
    // server's own record names: the host's machine runs computer players.
    const ServerClientContext* context = ServerClientContext::From(&client);
    return context && player != -1 && player != 0 && context->RunsPlayer(static_cast<uint32_t>(player));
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
