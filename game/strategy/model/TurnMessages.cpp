/*
 * Defines how the turn messages travel in a stream. Each payload has one Fields walk, from which
 * DEFINE_FIELD_SAVE_LOAD makes both Load and Save, so the order of the calls in a walk is the wire
 * format. SNMEndTurn also has its constructor and destructor here, because its unique_ptr needs
 * the complete PlayerOrders type that the header only forward-declares.
 */
#include "game/strategy/model/TurnMessages.h"

#include "engine/core/FieldWalk.h"
#include "engine/core/IDataStream.h"
#include "engine/core/Log.h"
#include "game/strategy/model/PlayerOrders.h"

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

// The pointer is public and can be empty, for instance after its orders were moved out; -1 then
// stands for no player.
int32_t SNMEndTurn::GetActingPlayer() const
{
    return m_pOrders ? m_pOrders->m_PlayerId : -1;
}

template <class F> void SNMEndTurn::Fields(F& f)
{
    // The record appends what it reads: start from an empty one.
    f.LoadOnly([this] { m_pOrders = std::make_unique<PlayerOrders>(); });
    // A message without orders cannot be sent: the stream is marked failed here, and the check
    // below returns before the pointer is dereferenced.
    f.SaveOnly([this](IDataStream& stream) {
        if (!m_pOrders) {
            LogWarning("SNMEndTurn::Save: no orders to send\n");
            stream.MarkFailed();
        }
    });
    if (!m_pOrders)
        return;
    f.Object(nullptr, *m_pOrders);
    f.Object(nullptr, m_IdMap);
}

DEFINE_FIELD_SAVE_LOAD(SNMEndTurn)

template <class F> void SNMUpdate::Fields(F& f)
{
    // The payload carries no labels, and the two id lists have the same type, so swapping them
    // would still load but with their contents exchanged.
    f.Vector(nullptr, m_Alliances);
    f.Vector(nullptr, m_ListA);
    f.Vector(nullptr, m_ListB);
}

DEFINE_FIELD_SAVE_LOAD(SNMUpdate)

template <class F> void SNMEncounterQueryResults::Fields(F& f)
{
    // When this read fails the id stays -1, which is what GetActingPlayer then reports.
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

template <class F> void SNMAllCombatDone::Fields(F& f)
{
    // Bounded before anything is made: a result is a large record.
    f.Vector(nullptr, m_Results, kMaxResults);
}

DEFINE_FIELD_SAVE_LOAD(SNMAllCombatDone)

template <class F> void SNMEncounterProgress::Fields(F& f)
{
    f.Vector(nullptr, m_Players, kMaxPlayers);
}

DEFINE_FIELD_SAVE_LOAD(SNMEncounterProgress)

template <class F> void SNMUpdateComplete::Fields(F& f)
{
    f.String(nullptr, m_AutosaveName);
}

DEFINE_FIELD_SAVE_LOAD(SNMUpdateComplete)
