#include "engine/net/FileTransferMessages.h"

#include "engine/net/MessageRegistration.h"

#include "engine/core/IDataStream.h"
#include "engine/core/Log.h"
#include "engine/core/StreamHelpers.h"

#include <cstring>

// Files go from the server to a client: the file's contents come only from the
// host, the replies from any client; either end may report an error.
DEFINE_NET_MESSAGE_TYPE(FNMSendNotify, SENDER_HOST)
DEFINE_NET_MESSAGE_TYPE(FNMSendReply, SENDER_ANY_CLIENT)
DEFINE_NET_MESSAGE_TYPE(FNMChunk, SENDER_HOST)
DEFINE_NET_MESSAGE_TYPE(FNMChunkReply, SENDER_ANY_CLIENT)
DEFINE_NET_MESSAGE_TYPE(FNMDone, SENDER_HOST)
DEFINE_NET_MESSAGE_TYPE(FNMDoneReply, SENDER_ANY_CLIENT)
DEFINE_NET_MESSAGE_TYPE(FNMError, SENDER_ANY_CLIENT)

void NetStringMessage::Load(IDataStream& stream)
{
    StreamReadStdString(stream, nullptr, m_Name);
    stream.ReadInt(nullptr, m_ID);
}

void NetStringMessage::Save(IDataStream& stream)
{
    if (m_Name.empty() || m_ID == -1)
        LogWarning("%s has not been properly initialized.\n", GetType().m_pName);
    stream.WriteString(nullptr, m_Name.c_str());
    stream.WriteInt(nullptr, m_ID);
}

void FNMSendNotify::Load(IDataStream& stream)
{
    NetStringMessage::Load(stream);
    stream.ReadInt(nullptr, m_FileSize);
}

void FNMSendNotify::Save(IDataStream& stream)
{
    NetStringMessage::Save(stream);
    stream.WriteInt(nullptr, m_FileSize);
}

FNMChunk::FNMChunk(const std::string& name, int32_t id, int32_t chunkIndex, const void* bytes,
                   int32_t byteCount)
    : NetStringMessage(name, id), m_ChunkIndex(chunkIndex), m_ByteCount(byteCount > 0 ? byteCount : 0)
{
    if (bytes && m_ByteCount > 0) {
        const uint8_t* begin = static_cast<const uint8_t*>(bytes);
        m_Bytes.assign(begin, begin + m_ByteCount);
    } else {
        m_ByteCount = 0;
    }
}

void FNMChunk::Load(IDataStream& stream)
{
    NetStringMessage::Load(stream);
    stream.ReadInt(nullptr, m_ChunkIndex);
    int32_t count = 0;
    stream.ReadInt(nullptr, count);
    m_Bytes.clear();
    if (count < 0 || count > kFileChunkSize) {
        // Never allocate what a peer merely claims; the receiver fails the transfer.
        LogWarning("FNMChunk: byte count %d of %s is out of range.\n", count, m_Name.c_str());
        m_ByteCount = -1;
        return;
    }
    m_ByteCount = count;
    m_Bytes.resize(static_cast<size_t>(count));
    if (count > 0)
        stream.ReadBytes(nullptr, m_Bytes.data(), m_Bytes.size());
}

void FNMChunk::Save(IDataStream& stream)
{
    NetStringMessage::Save(stream);
    int32_t count = static_cast<int32_t>(m_Bytes.size());
    stream.WriteInt(nullptr, m_ChunkIndex);
    stream.WriteInt(nullptr, count);
    if (count > 0)
        stream.WriteBytes(nullptr, m_Bytes.data(), m_Bytes.size());
}

void FNMDone::Load(IDataStream& stream)
{
    NetStringMessage::Load(stream);
    int32_t crc = 0;
    if (stream.ReadInt(nullptr, crc))
        m_FileCRC = static_cast<uint32_t>(crc);
    stream.ReadInt(nullptr, m_FileSize);
}

void FNMDone::Save(IDataStream& stream)
{
    NetStringMessage::Save(stream);
    stream.WriteInt(nullptr, static_cast<int32_t>(m_FileCRC));
    stream.WriteInt(nullptr, m_FileSize);
}

void FNMError::Load(IDataStream& stream)
{
    NetStringMessage::Load(stream);
    StreamReadStdString(stream, nullptr, m_Error);
}

void FNMError::Save(IDataStream& stream)
{
    NetStringMessage::Save(stream);
    stream.WriteString(nullptr, m_Error.c_str());
}

void OfferFileTransferMessages()
{
    for (NetMessageType* type :
         {&FNMSendNotify::s_Type, &FNMSendReply::s_Type, &FNMChunk::s_Type, &FNMChunkReply::s_Type,
          &FNMDone::s_Type, &FNMDoneReply::s_Type, &FNMError::s_Type})
        OfferMessageType(*type);
}
