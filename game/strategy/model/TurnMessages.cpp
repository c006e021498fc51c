#include "game/strategy/model/TurnMessages.h"

#include "engine/core/FieldWalk.h"
#include "engine/core/IDataStream.h"
#include "engine/core/Log.h"
#include "engine/core/StreamHelpers.h"
#include "game/strategy/model/PlayerOrders.h"
#include "game/strategy/model/RecordContainers.h"

DEFINE_NET_MESSAGE_TYPE(SNMEndTurn, SENDER_PLAYER_OWNER)
DEFINE_NET_MESSAGE_TYPE(SNMUpdate, SENDER_HOST)
DEFINE_NET_MESSAGE_TYPE(SNMEncounterQueryResults, SENDER_PLAYER_OWNER)
DEFINE_NET_MESSAGE_TYPE(SNMEncounterResults, SENDER_ANY_CLIENT)
DEFINE_NET_MESSAGE_TYPE(SNMAllCombatDone, SENDER_HOST)
DEFINE_NET_MESSAGE_TYPE(SNMEncounterProgress, SENDER_HOST)
DEFINE_NET_MESSAGE_TYPE(SNMUpdateComplete, SENDER_ANY_CLIENT)

SNMEndTurn::SNMEndTurn() : m_pOrders(std::make_unique<PlayerOrders>())
{
}

// The id map goes first, then the orders (members in reverse order).
SNMEndTurn::~SNMEndTurn() = default;

int32_t SNMEndTurn::GetActingPlayer() const
{
    return m_pOrders ? m_pOrders->m_PlayerId : -1;
}

void SNMEndTurn::Save(IDataStream& stream)
{
    if (!m_pOrders) {
        LogWarning("SNMEndTurn::Save: no orders to send\n");
        stream.MarkFailed();
        return;
    }
    stream.WriteObject(nullptr, m_pOrders.get());
    stream.WriteObject(nullptr, &m_IdMap);
}

void SNMEndTurn::Load(IDataStream& stream)
{
    // The record appends what it reads: start from an empty one.
    m_pOrders = std::make_unique<PlayerOrders>();
    stream.ReadObject(nullptr, m_pOrders.get());
    stream.ReadObject(nullptr, &m_IdMap);
}

void SNMUpdate::Save(IDataStream& stream)
{
    StreamWriteContainer(stream, nullptr, m_Alliances);
    StreamWriteContainer(stream, nullptr, m_ListA);
    StreamWriteContainer(stream, nullptr, m_ListB);
}

void SNMUpdate::Load(IDataStream& stream)
{
    StreamReadContainer(stream, nullptr, &m_Alliances);
    StreamReadContainer(stream, nullptr, &m_ListA);
    StreamReadContainer(stream, nullptr, &m_ListB);
}

template <class F> void SNMEncounterQueryResults::Fields(F& f)
{
    f.Int(nullptr, m_PlayerId);
    f.Object(nullptr, m_Decisions);
}

DEFINE_FIELD_SAVE_LOAD(SNMEncounterQueryResults)

template <class F> void SNMEncounterResults::Fields(F& f)
{
    f.Object(nullptr, m_Result);
    f.Int(nullptr, m_EncounterIndex);
}

DEFINE_FIELD_SAVE_LOAD(SNMEncounterResults)

void SNMAllCombatDone::Save(IDataStream& stream)
{
    StreamWriteContainer(stream, nullptr, m_Results);
}

void SNMAllCombatDone::Load(IDataStream& stream)
{
    // Bounded before anything is made: a result is a large record.
    RecordVectorSerializer<CombatResultRecord> results(m_Results, kMaxResults);
    stream.ReadObject(nullptr, &results);
}

void SNMEncounterProgress::Save(IDataStream& stream)
{
    StreamWriteContainer(stream, nullptr, m_Players);
}

void SNMEncounterProgress::Load(IDataStream& stream)
{
    RecordVectorSerializer<EncounterProgressEntry> players(m_Players, kMaxPlayers);
    stream.ReadObject(nullptr, &players);
}

template <class F> void SNMUpdateComplete::Fields(F& f)
{
    f.String(nullptr, m_AutosaveName);
}

DEFINE_FIELD_SAVE_LOAD(SNMUpdateComplete)
