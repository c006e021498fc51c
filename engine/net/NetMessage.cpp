/*
 * Gives message classes their numeric ids and moves messages through a data stream as an id
 * followed by a body. Registration fills a table indexed by id. The read path takes the id from
 * the stream, has the registry build an empty message of that class, and lets that message read
 * its own body.
 */
#include "engine/net/NetMessage.h"

#include "engine/core/IDataStream.h"
#include "engine/core/Log.h"
#include "engine/net/BitStream.h"

int32_t NetMessageRegistry::RegisterType(NetMessageType& type)
{
    if (type.m_TypeID >= 0) {
        LogWarningLevel(2, "NetMessageRegistry: %s registered twice.\n", type.m_pName);
        return type.m_TypeID;
    }
    type.m_TypeID = m_NextTypeID++;
    // Ids and table slots advance together until the table is full, so a record's id is also its
    // index. The 257th record gets id 256 but no slot, and FindType then returns null for it.
    if (type.m_TypeID == m_Count && m_Count < kMaxTypes)
        m_Table[m_Count++] = &type;
    else
        LogWarningLevel(2, "NetMessageRegistry: no room for %s (id %d).\n", type.m_pName, type.m_TypeID);
    return type.m_TypeID;
}

const NetMessageType* NetMessageRegistry::FindType(int32_t typeID) const
{
    if (typeID < 0 || typeID >= m_Count)
        return nullptr;
    const NetMessageType* type = m_Table[typeID];
    if (!type || type->m_TypeID != typeID)
        return nullptr;
    return type;
}

NetMessage* NetMessageRegistry::CreateMessage(int32_t typeID) const
{
    const NetMessageType* type = FindType(typeID);
    if (!type || !type->m_Factory)
        return nullptr;
    return type->m_Factory();
}

NetMessageRegistry& NetMessageRegistry::Global()
{
    static NetMessageRegistry registry;
    return registry;
}

bool WriteNetMessage(IDataStream& stream, NetMessage& message)
{
    bool ok = stream.WriteInt(nullptr, message.GetType().m_TypeID, -1);
    // WriteObject stands before ok so that the body is written even when the id write failed; the
    // result still reports either failure.
    return stream.WriteObject(nullptr, &message) && ok;
}

NetMessagePtr ReadNetMessage(IDataStream& stream, const NetMessageRegistry& registry)
{
    int32_t typeID = -1;
    if (!stream.ReadInt(nullptr, typeID, -1))
        return nullptr;
    NetMessagePtr message(registry.CreateMessage(typeID));
    if (!message)
        return nullptr;
    bool ok = stream.ReadObject(nullptr, message.get());
    // A bit stream keeps its own failure state, so it is checked besides ReadObject's result.
    // Other stream types rely on that result alone.
    BitStream* bits = dynamic_cast<BitStream*>(&stream);
    if (!ok || (bits && bits->HasFailed())) {
        LogWarningLevel(2, "ReadNetMessage: %s is truncated, dropped.\n", message->GetType().m_pName);
        return nullptr;
    }
    return message;
}
