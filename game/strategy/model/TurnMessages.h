#pragma once
// Strategy messages that carry a turn from the players' orders to the start of
// the next turn: the end of a player's turn, the host's turn update, the
// encounter query and its results, the results of every battle and the
// clients' acknowledgement. Payloads are positional; a field whose read fails
// keeps its default.
#include "engine/net/NetMessage.h"
#include "game/strategy/model/CombatParticipantList.h"
#include "game/strategy/model/CombatResultRecord.h"
#include "game/strategy/model/DiplomacyMessages.h"
#include "game/strategy/model/PayloadRecords.h"
#include "game/strategy/model/StrategyIdMap.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class PlayerOrders;

// A player's orders and id map at the end of its turn (client to host, host to all).
class SNMEndTurn : public NetMessage {
    NET_MESSAGE_TYPE(SNMEndTurn)
public:
    SNMEndTurn();
    ~SNMEndTurn() override;

    int32_t GetActingPlayer() const override;
    // A refused orders record fails the stream and leaves the record empty.
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);

    std::unique_ptr<PlayerOrders> m_pOrders;
    StrategyIdMap m_IdMap;
};

// Every player has ended the turn: the alliance state per player and two
// alliance id lists (host to all).
class SNMUpdate : public NetMessage {
    NET_MESSAGE_TYPE(SNMUpdate)
public:
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);

    std::vector<AllianceEntryRecord> m_Alliances;
    std::vector<int32_t> m_ListA;
    std::vector<int32_t> m_ListB;
};

// A client's choice of the encounters its player fights.
class SNMEncounterQueryResults : public NetMessage {
    NET_MESSAGE_TYPE(SNMEncounterQueryResults)
public:
    int32_t GetActingPlayer() const override { return m_PlayerId; }
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);

    int32_t m_PlayerId = -1;
    CombatParticipantList m_Decisions;
};

// The results of one battle, from the client that hosted it.
class SNMEncounterResults : public NetMessage {
    NET_MESSAGE_TYPE(SNMEncounterResults)
public:
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);

    CombatResultRecord m_Result;
    int32_t m_EncounterIndex = -1;
};

// Every battle of the turn is over: all results in encounter order (host to all).
class SNMAllCombatDone : public NetMessage {
    NET_MESSAGE_TYPE(SNMAllCombatDone)
public:
    // More results than a turn can have encounters: a list that claims more is broken.
    static constexpr int32_t kMaxResults = 4096;

    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);

    std::vector<CombatResultRecord> m_Results;
};

// Where each player stands in the encounter phase, by player (host to all).
class SNMEncounterProgress : public NetMessage {
    NET_MESSAGE_TYPE(SNMEncounterProgress)
public:
    static constexpr int32_t kMaxPlayers = 64;

    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);

    std::vector<EncounterProgressEntry> m_Players;
};

// A client has finished the turn; the name of its autosave (empty when none).
class SNMUpdateComplete : public NetMessage {
    NET_MESSAGE_TYPE(SNMUpdateComplete)
public:
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);

    std::string m_AutosaveName;
};
