#pragma once
// Strategy messages of the lobby's slots, joining and slot passwords, and the
// turn information sent to clients that wait to join a game in progress.
// Bodies are positional; a field whose read fails keeps its default.
//
// The slot messages apply to a PlayerSlotList with the sender the host stamped
// on them (a client id, or PlayerSlotList::kFromServer for what the server
// relays); they do nothing without a list.
#include "engine/net/NetMessage.h"
#include "game/strategy/model/TurnPhaseInfo.h"

#include <cfloat>
#include <climits>
#include <cstdint>

class PlayerSlotList;

// The host's lobby sets the species forced on every slot: 0-5 a species, 6 the
// random choice.
class SNMSlotSetForcedSpecies : public NetMessage {
    NET_MESSAGE_TYPE(SNMSlotSetForcedSpecies)
public:
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);
    bool Apply(PlayerSlotList* slots, int32_t sender) const;

    int32_t m_ForcedSpecies = 6;
};

// A slot's new state: the host's slot buttons, a client's ready toggle, and the
// server at launch and rejoin. Occupant -1: the slot index alone counts. A
// client sends it only for the slot it holds (the sender check refuses any
// other); the host's own client for any slot.
class SNMSlotSetState : public NetMessage {
    NET_MESSAGE_TYPE(SNMSlotSetState)
public:
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);
    bool Apply(PlayerSlotList* slots, int32_t sender) const;
    int32_t GetActingSlot() const override { return m_Slot; }

    int32_t m_Slot = -1;
    int32_t m_Occupant = -1;
    int32_t m_State = -1;
};

// The server tells every lobby that a client left.
class SNMSlotRemoveClient : public NetMessage {
    NET_MESSAGE_TYPE(SNMSlotRemoveClient)
public:
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);
    bool Apply(PlayerSlotList* slots, int32_t sender) const;

    int32_t m_ClientId = -1;
};

// A lobby drags a client from one slot to another: the host anyone, a
// client itself (into an open slot or onto a computer player's).
class SNMSlotMoveClient : public NetMessage {
    NET_MESSAGE_TYPE(SNMSlotMoveClient)
public:
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);
    bool Apply(PlayerSlotList* slots, int32_t sender) const;
    // The sender must hold the slot it moves from (the host's own client any).
    int32_t GetActingSlot() const override { return m_From; }

    int32_t m_ClientId = -1;
    int32_t m_From = -1;
    int32_t m_To = -1;
};

// The server asks a client for its slot's password.
class SNMSlotReqPW : public NetMessage {
    NET_MESSAGE_TYPE(SNMSlotReqPW)
public:
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);

    float m_TimeLimit = FLT_MAX; // seconds; the largest float: no limit
    int32_t m_Attempts = INT_MAX;
};

// The server withdraws its password request.
class SNMSlotCancelPWReq : public NetMessage {
    NET_MESSAGE_TYPE(SNMSlotCancelPWReq)
public:
    void Load(IDataStream& stream) override {}
    void Save(IDataStream& stream) override {}
};

class SNMSlotPWAccepted : public NetMessage {
    NET_MESSAGE_TYPE(SNMSlotPWAccepted)
public:
    void Load(IDataStream& stream) override {}
    void Save(IDataStream& stream) override {}
};

class SNMSlotPWRejected : public NetMessage {
    NET_MESSAGE_TYPE(SNMSlotPWRejected)
public:
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);

    int32_t m_AttemptsLeft = 0;
};

// The server's answer to a join request: 0 for a join it took, anything else
// for one it refused.
class SNMJoinReply : public NetMessage {
    NET_MESSAGE_TYPE(SNMJoinReply)
public:
    static constexpr int32_t kAccepted = 0;
    static constexpr int32_t kRefused = 1;

    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);
    bool IsAccepted() const { return m_Result == kAccepted; }

    int32_t m_Result = -1;
};

// What a client waiting to join a game in progress shows.
class SNMTurnInfo : public NetMessage {
    NET_MESSAGE_TYPE(SNMTurnInfo)
public:
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);

    TurnPhaseInfo m_Info;
};
