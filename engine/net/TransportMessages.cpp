#include "engine/net/TransportMessages.h"

#include "engine/net/MessageRegistration.h"

#include "engine/core/IDataStream.h"

#include <initializer_list>

// Every machine sends these; the network service checks each against the machine
// it came from (a machine speaks only for its own proxies).
DEFINE_NET_MESSAGE_TYPE(TNMHost, SENDER_ANY_CLIENT)
DEFINE_NET_MESSAGE_TYPE(TNMConnect, SENDER_ANY_CLIENT)
DEFINE_NET_MESSAGE_TYPE(TNMDisconnect, SENDER_ANY_CLIENT)
DEFINE_NET_MESSAGE_TYPE(TNMMessage, SENDER_ANY_CLIENT)

namespace {

// Each address is an unlabelled child object, in the order given.
void ReadAddresses(IDataStream& stream, std::initializer_list<NetAddressRecord*> records)
{
    for (NetAddressRecord* record : records)
        stream.ReadObject(nullptr, record);
}

void WriteAddresses(IDataStream& stream, std::initializer_list<NetAddressRecord*> records)
{
    for (NetAddressRecord* record : records)
        stream.WriteObject(nullptr, record);
}

} // namespace

void NetAddressRecord::Load(IDataStream& stream)
{
    int32_t node = -1;
    int32_t proxy = -1;
    stream.ReadInt(nullptr, node, -1);
    stream.ReadInt(nullptr, proxy, -1);
    m_Address = NetAddress(static_cast<uint32_t>(node), static_cast<uint32_t>(proxy));
}

void NetAddressRecord::Save(IDataStream& stream)
{
    stream.WriteInt(nullptr, static_cast<int32_t>(m_Address.node), -1);
    stream.WriteInt(nullptr, static_cast<int32_t>(m_Address.proxy), -1);
}

void TNMHost::Load(IDataStream& stream)
{
    ReadAddresses(stream, {&m_From, &m_To, &m_Host});
}

void TNMHost::Save(IDataStream& stream)
{
    WriteAddresses(stream, {&m_From, &m_To, &m_Host});
}

void TNMConnect::Load(IDataStream& stream)
{
    ReadAddresses(stream, {&m_From, &m_To, &m_Client, &m_Host});
}

void TNMConnect::Save(IDataStream& stream)
{
    WriteAddresses(stream, {&m_From, &m_To, &m_Client, &m_Host});
}

void TNMDisconnect::Load(IDataStream& stream)
{
    ReadAddresses(stream, {&m_From, &m_To, &m_Subject});
}

void TNMDisconnect::Save(IDataStream& stream)
{
    WriteAddresses(stream, {&m_From, &m_To, &m_Subject});
}

void TNMMessage::Load(IDataStream& stream)
{
    ReadAddresses(stream, {&m_From, &m_To});
    stream.ReadBool(nullptr, m_bToServer);
}

void TNMMessage::Save(IDataStream& stream)
{
    WriteAddresses(stream, {&m_From, &m_To});
    stream.WriteBool(nullptr, m_bToServer);
    if (m_pMessage)
        WriteNetMessage(stream, *m_pMessage);
}

void OfferTransportMessages()
{
    for (NetMessageType* type :
         {&TNMHost::s_Type, &TNMConnect::s_Type, &TNMDisconnect::s_Type, &TNMMessage::s_Type})
        OfferMessageType(*type);
}
