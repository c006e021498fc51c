#pragma once
// The messages of a file transfer between a lockstep server and one client.
// Every body starts with the file name and the transfer id; all fields are
// unlabelled. RegisterAllMessages registers the family in its wire order.
#include "engine/net/NetMessage.h"

#include <cstdint>
#include <string>
#include <vector>

// The largest chunk a transfer sends or accepts.
constexpr int32_t kFileChunkSize = 4096;

// The common head of the family: which file and which transfer.
class NetStringMessage : public NetMessage {
public:
    NetStringMessage() = default;
    NetStringMessage(const std::string& name, int32_t id) : m_Name(name), m_ID(id) {}

    void Load(IDataStream& stream) override;
    // Warns when the name is empty or the id is -1, and writes the message anyway.
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);

    std::string m_Name;
    int32_t m_ID = -1;
};

// Sender to receiver: a file of this size follows.
class FNMSendNotify : public NetStringMessage {
    NET_MESSAGE_TYPE(FNMSendNotify)
public:
    FNMSendNotify() = default;
    FNMSendNotify(const std::string& name, int32_t id, int32_t fileSize)
        : NetStringMessage(name, id), m_FileSize(fileSize)
    {
    }
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f)
    {
        NetStringMessage::Fields(f);
        f.Int(nullptr, m_FileSize);
    }

    int32_t m_FileSize = 0;
};

// Receiver to sender: ready for the first chunk.
class FNMSendReply : public NetStringMessage {
    NET_MESSAGE_TYPE(FNMSendReply)
public:
    using NetStringMessage::NetStringMessage;
};

// Sender to receiver: chunk index (from 1), byte count and the bytes.
class FNMChunk : public NetStringMessage {
    NET_MESSAGE_TYPE(FNMChunk)
public:
    FNMChunk() = default;
    FNMChunk(const std::string& name, int32_t id, int32_t chunkIndex, const void* bytes, int32_t byteCount);
    // A byte count outside 0..kFileChunkSize is not read: the message keeps a
    // count of -1 and no bytes, and the receiver refuses it.
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);
    bool IsValid() const { return m_ByteCount >= 0; }

    int32_t m_ChunkIndex = 0;
    int32_t m_ByteCount = 0;
    std::vector<uint8_t> m_Bytes;
};

// Receiver to sender: the chunk is on disk.
class FNMChunkReply : public NetStringMessage {
    NET_MESSAGE_TYPE(FNMChunkReply)
public:
    using NetStringMessage::NetStringMessage;
};

// Sender to receiver: all chunks sent; check the file against these.
class FNMDone : public NetStringMessage {
    NET_MESSAGE_TYPE(FNMDone)
public:
    FNMDone() = default;
    FNMDone(const std::string& name, int32_t id, uint32_t fileCRC, int32_t fileSize)
        : NetStringMessage(name, id), m_FileCRC(fileCRC), m_FileSize(fileSize)
    {
    }
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f)
    {
        NetStringMessage::Fields(f);
        f.Int(nullptr, m_FileCRC);
        f.Int(nullptr, m_FileSize);
    }

    uint32_t m_FileCRC = 0;
    int32_t m_FileSize = 0;
};

// Receiver to sender: the file is in place.
class FNMDoneReply : public NetStringMessage {
    NET_MESSAGE_TYPE(FNMDoneReply)
public:
    using NetStringMessage::NetStringMessage;
};

// Either way: the transfer failed, with the reason.
class FNMError : public NetStringMessage {
    NET_MESSAGE_TYPE(FNMError)
public:
    FNMError() = default;
    FNMError(const std::string& name, int32_t id, const std::string& error)
        : NetStringMessage(name, id), m_Error(error)
    {
    }
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f)
    {
        NetStringMessage::Fields(f);
        f.String(nullptr, m_Error);
    }

    std::string m_Error;
};

// Offers the seven classes for their places in the wire order.
// RegisterAllMessages calls it.
void OfferFileTransferMessages();
