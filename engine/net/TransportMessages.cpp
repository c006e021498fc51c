#include "engine/net/TransportMessages.h"

#include "engine/net/MessageRegistration.h"

#include "engine/core/FieldWalk.h"

// Every machine sends these; the network service checks each against the machine
// it came from (a machine speaks only for its own proxies).
DEFINE_NET_MESSAGE_TYPE(TNMHost, SENDER_ANY_CLIENT)
DEFINE_NET_MESSAGE_TYPE(TNMConnect, SENDER_ANY_CLIENT)
DEFINE_NET_MESSAGE_TYPE(TNMDisconnect, SENDER_ANY_CLIENT)
DEFINE_NET_MESSAGE_TYPE(TNMMessage, SENDER_ANY_CLIENT)

template <class F> void NetAddressRecord::Fields(F& f)
{
    f.Int(nullptr, m_Address.node);
    f.Int(nullptr, m_Address.proxy);
}

DEFINE_FIELD_SAVE_LOAD(NetAddressRecord)
DEFINE_FIELD_SAVE_LOAD(TNMHost)
DEFINE_FIELD_SAVE_LOAD(TNMConnect)
DEFINE_FIELD_SAVE_LOAD(TNMDisconnect)

template <class F> void TNMMessage::Fields(F& f)
{
    AddressFields(f, {&m_From, &m_To});
    f.Bool(nullptr, m_bToServer);
    // The inner message follows the header; the destination proxy reads it
    // from the same stream, so Load stops at the header.
    f.SaveOnly([this](IDataStream& stream) {
        if (m_pMessage)
            WriteNetMessage(stream, *m_pMessage);
    });
}

DEFINE_FIELD_SAVE_LOAD(TNMMessage)

void OfferTransportMessages()
{
    for (NetMessageType* type :
         {&TNMHost::s_Type, &TNMConnect::s_Type, &TNMDisconnect::s_Type, &TNMMessage::s_Type})
        OfferMessageType(*type);
}
