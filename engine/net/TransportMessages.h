#pragma once
// The network layer's own messages. They travel directly in framed packets; every
// other message travels inside a TNMMessage. Bodies are unlabelled; each address
// is a child object of two 32-bit integers, node then proxy.
#include "engine/net/NetAddress.h"
#include "engine/net/NetMessage.h"

#include <initializer_list>
#include <string>

class IDataStream;

// An address as a child object.
class NetAddressRecord : public ISerializable {
public:
    NetAddressRecord() = default;
    explicit NetAddressRecord(const NetAddress& address) : m_Address(address) {}
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);

    NetAddress m_Address;
};

// Addresses as unlabelled child objects, in the order given.
template <class F> void AddressFields(F& f, std::initializer_list<NetAddressRecord*> records)
{
    for (NetAddressRecord* record : records)
        f.Object(nullptr, *record);
}

// A host proxy started; to = the machine's host address.
class TNMHost : public NetMessage {
    NET_MESSAGE_TYPE(TNMHost)
public:
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f) { AddressFields(f, {&m_From, &m_To, &m_Host}); }

    NetAddressRecord m_From, m_To, m_Host;
};

// A client proxy connects to a host proxy, with the key the host proxy may
// ask of its connections (the connect request's password).
class TNMConnect : public NetMessage {
    NET_MESSAGE_TYPE(TNMConnect)
public:
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f)
    {
        AddressFields(f, {&m_From, &m_To, &m_Client, &m_Host});
        f.String(nullptr, m_Key);
    }

    NetAddressRecord m_From, m_To, m_Client, m_Host;
    std::string m_Key;
};

// A proxy went away.
class TNMDisconnect : public NetMessage {
    NET_MESSAGE_TYPE(TNMDisconnect)
public:
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f) { AddressFields(f, {&m_From, &m_To, &m_Subject}); }

    NetAddressRecord m_From, m_To, m_Subject;
};

// A message between proxies. Load reads only the header; the destination proxy
// reads the inner message from the same stream. Save writes the header, then the
// inner message's type id and body (the wrapper does not own it).
class TNMMessage : public NetMessage {
    NET_MESSAGE_TYPE(TNMMessage)
public:
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);

    NetAddressRecord m_From, m_To;
    bool m_bToServer = false;
    NetMessage* m_pMessage = nullptr;
};

// Offers TNMHost, TNMConnect, TNMDisconnect and TNMMessage for their places in
// the wire order. RegisterAllMessages calls it.
void OfferTransportMessages();
