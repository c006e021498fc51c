/*
 * Defines the battle's message types with the side that sends each, the layout of their bodies and
 * the list that offers them for registration. One Fields walk per message serves both saving and
 * loading, so the order of its calls is the wire layout and must be the same on all machines.
 */
#include "game/combat/session/CombatNetworkMessages.h"

#include "engine/core/FieldWalk.h"
#include "engine/core/IDataStream.h"
#include "engine/net/MessageRegistration.h"

DEFINE_NET_MESSAGE_TYPE(CNMUpdate, SENDER_HOST)
DEFINE_NET_MESSAGE_TYPE(CNMUpdateComplete, SENDER_ANY_CLIENT)
DEFINE_NET_MESSAGE_TYPE(CNMLaunchAck, SENDER_ANY_CLIENT)
DEFINE_NET_MESSAGE_TYPE(CNMUserSelectsShips, SENDER_HOST)
DEFINE_NET_MESSAGE_TYPE(CNMUserShips, SENDER_ANY_CLIENT)
DEFINE_NET_MESSAGE_TYPE(CNMPlayerJoined, SENDER_HOST)
DEFINE_NET_MESSAGE_TYPE(CNMPlayerLeft, SENDER_HOST)
DEFINE_NET_MESSAGE_TYPE(CNMClientNotResponding, SENDER_HOST)

template <class F> void CNMUpdate::Fields(F& f)
{
    f.Int(nullptr, m_UpdateId);
    f.Float(nullptr, m_FrameStep);
    // Travels as a full integer; the client refuses a value outside 1 to 127 before narrowing it.
    f.Int(nullptr, m_FrameCount);
}

DEFINE_FIELD_SAVE_LOAD(CNMUpdate)

template <class F> void CNMUpdateComplete::Fields(F& f)
{
    f.Int(nullptr, m_UpdateId);
}

DEFINE_FIELD_SAVE_LOAD(CNMUpdateComplete)

template <class F> void CNMUserShips::Fields(F& f)
{
    // The walk gets kMaxShips as the list's limit, and each ship brings its own fields; the
    // species follows the last ship.
    f.List(nullptr, m_Ships, kMaxShips,
           [](auto& each, ShipLaunchParams& ship) { each.Object(nullptr, ship); });
    f.Int(nullptr, m_Species);
}

DEFINE_FIELD_SAVE_LOAD(CNMUserShips)

template <class F> void CNMPlayerJoined::Fields(F& f)
{
    f.Int(nullptr, m_PlayerIndex);
    f.String(nullptr, m_Name);
}

DEFINE_FIELD_SAVE_LOAD(CNMPlayerJoined)

template <class F> void CNMPlayerLeft::Fields(F& f)
{
    f.Int(nullptr, m_PlayerIndex);
}

DEFINE_FIELD_SAVE_LOAD(CNMPlayerLeft)

template <class F> void CNMClientNotResponding::Fields(F& f)
{
    f.Int(nullptr, m_PlayerIndex);
    f.Bool(nullptr, m_bResponding);
}

DEFINE_FIELD_SAVE_LOAD(CNMClientNotResponding)

void OfferCombatNetworkMessages()
{
    // A new message needs an entry here besides its type definition above, or it is never offered.
    static NetMessageType* const kTypes[] = {
        &CNMUpdate::s_Type,           &CNMUpdateComplete::s_Type,      &CNMLaunchAck::s_Type,
        &CNMUserSelectsShips::s_Type, &CNMUserShips::s_Type,           &CNMPlayerJoined::s_Type,
        &CNMPlayerLeft::s_Type,       &CNMClientNotResponding::s_Type,
    };
    for (NetMessageType* type : kTypes)
        OfferMessageType(*type);
}
