#pragma once
// Tells the host's sender check which client runs which strategy player and
// slot, from the host's slot list. The strategy network server installs one on
// its SyncServer (SetSenderResolver) and keeps the list alive while it runs.
#include "engine/net/SenderRule.h"

class PlayerSlotList;

class SlotSenderResolver : public IMessageSenderResolver {
public:
    explicit SlotSenderResolver(const PlayerSlotList* slots = nullptr) : m_pSlots(slots) {}
    void SetSlotList(const PlayerSlotList* slots) { m_pSlots = slots; }

    // Player ids are the strategy players' ids (PlayerSlotList::ClientHoldsPlayer);
    // a player without a slot belongs to the client whose record runs it
    // (ServerClientContext::RunsPlayer).
    bool RunsPlayer(const NetClientRecord& client, int32_t player) const override;
    // The slot's holder, and the host's own client for any slot.
    bool RunsSlot(const NetClientRecord& client, int32_t slot) const override;
    bool IsHostClient(const NetClientRecord& client) const override;

private:
    const PlayerSlotList* m_pSlots = nullptr;
};
