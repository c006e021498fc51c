#pragma once
// Strategy messages that carry the lobby's slot data: the whole slot list for
// one client, one slot's chosen settings, a joining client, slot passwords and
// the host's refresh of ranks and dead flags after a host migration. Bodies are
// positional; a field whose read fails keeps its default.
//
// Passwords never reach anyone but the host: what the host relays or sends to
// clients carries the placeholder (SlotPassword.h) in place of a password, and
// the host keeps only a hash.
#include "engine/net/NetMessage.h"
#include "game/defs/PlayerColor.h"
#include "game/strategy/model/PayloadRecords.h"
#include "game/strategy/model/PlayerSlotInfo.h"

#include <cstdint>
#include <string>
#include <vector>

class PlayerSlotList;

// The host to one client: the whole slot list, and whether the receiver is
// the host's own client and which client id it has.
class SNMSlotInit : public NetMessage {
    NET_MESSAGE_TYPE(SNMSlotInit)
public:
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);

    // Takes the list's slots and settings for the client, each password as
    // the placeholder.
    void FillFrom(const PlayerSlotList& slots, int32_t clientId, bool hostClient);
    // Replaces the receiver's whole list (PlayerSlotList::Assign); false for no
    // list or too many slots.
    bool Apply(PlayerSlotList* slots) const;

    bool m_bHost = false;
    int32_t m_ClientId = -1;
    std::vector<PlayerSlotInfo> m_Slots;
    uint32_t m_AllowedSpecies = 0xFFFFFFFFu;
    bool m_bPasswordsEnabled = false;
    int32_t m_TeamCount = 0;
    int32_t m_ForcedSpecies = -1;
};

// One slot's chosen settings, from the lobby of the client that holds it (or
// the host's, for computer players), relayed by the host to every lobby.
class SNMSlotSetData : public NetMessage {
    NET_MESSAGE_TYPE(SNMSlotSetData)
public:
    SNMSlotSetData();

    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);

    // The slot's current choices, as the host relays them after applying.
    void FillFrom(const PlayerSlotList& slots, int32_t slot);
    int32_t GetActingSlot() const override { return m_Slot; }
    // Applies the choices the sender may make: a client those of the slot it
    // holds (by the client id the host stamped, whatever the payload names),
    // the host's own client also those of computer players; a message naming
    // any other slot changes nothing. What the server relays is taken whole,
    // in the slot its client id holds when that client moved. Values the slot
    // cannot take are skipped. True when anything changed.
    bool Apply(PlayerSlotList* slots, int32_t sender) const;
    // The slot Apply acts on for that sender; -1 when none.
    int32_t FindTargetSlot(const PlayerSlotList& slots, int32_t sender) const;

    int32_t m_Slot = -1;
    int32_t m_ClientId = -1;
    std::string m_Name;
    int32_t m_Team = -1;
    int32_t m_Species = PlayerSlotRuntime::kRandomSpecies;
    PlayerColor m_Color;
    std::string m_Badge;
    std::string m_Avatar;
};

// The host to every lobby: a client joined, with its profile id and name.
class SNMSlotInsertClient : public NetMessage {
    NET_MESSAGE_TYPE(SNMSlotInsertClient)
public:
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);

    // Inserts the client as the host did (PlayerSlotList::InsertClient).
    bool Apply(PlayerSlotList* slots) const;

    int32_t m_ClientId = -1;
    int32_t m_ProfileId = -1;
    std::string m_Name;
};

// A slot's password set or cleared: from a client's password dialog to the
// host, and from the host to every lobby (with the placeholder).
class SNMSlotSetPW : public NetMessage {
    NET_MESSAGE_TYPE(SNMSlotSetPW)
public:
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);

    int32_t GetActingSlot() const override { return m_Slot; }
    // The copy the host sends to clients: the placeholder for a password.
    SNMSlotSetPW MakeClientCopy() const;
    // Sets or clears the holder's password (and the slot's own when fixed is
    // set) and marks the slot's password known. A client may set the password
    // of the slot it holds once it knows that slot's password; the host's own
    // client may set any slot's password that no client holds and clear any.
    // The host's list keeps a hash, a client's the placeholder.
    bool Apply(PlayerSlotList* slots, int32_t sender) const;

    int32_t m_Slot = -1;
    std::string m_Password;
    bool m_bAccepted = false; // the host accepted an attempt for the slot
    bool m_bFixed = false;    // the password becomes the slot's own
};

// The host to every lobby after a host migration: each entry a slot index, the
// slot's rank (the further integer) and its dead flag.
class SNMRefreshSlots : public NetMessage {
    NET_MESSAGE_TYPE(SNMRefreshSlots)
public:
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);

    // Entries for slots outside the list are skipped.
    bool Apply(PlayerSlotList* slots) const;
    // The new host's entries: one for every slot whose dead flag or rank
    // differs from the migrated game's player that matches it by fixed name,
    // badge and avatar, with that player's rank and dead flag.
    void FillFrom(const PlayerSlotList& slots, const std::vector<RankedSlot>& players);

    std::vector<IntPairFlagRecord> m_Entries;
};

// A player's rejoin password, from the client that runs the player to the host.
class SNMSetSlotPassword : public NetMessage {
    NET_MESSAGE_TYPE(SNMSetSlotPassword)
public:
    int32_t GetActingPlayer() const override { return m_PlayerId; }
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);

    // The copy the host relays: the placeholder for a password.
    SNMSetSlotPassword MakeClientCopy() const;
    // A client's copy of the player keeps only whether it has a rejoin
    // password: the placeholder, or nothing.
    void ApplyOnClient(std::string& passwordField) const;

    int32_t m_PlayerId = 0;
    std::string m_Password;
};
