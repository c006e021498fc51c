/*
 * Describes each message body once, in a Fields template that serves both saving and loading, so
 * the two directions cannot drift apart in field order. A derived walk runs
 * NetStringMessage::Fields first and then adds its own fields. OfferFileTransferMessages hands the
 * types to the registration.
 */
#include "engine/net/FileTransferMessages.h"

#include "engine/net/MessageRegistration.h"

#include "engine/core/FieldWalk.h"
#include "engine/core/Log.h"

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

template <class F> void NetStringMessage::Fields(F& f)
{
    // Checked only while saving: a message about to be loaded still has an empty name and an id of
    // -1.
    f.SaveOnly([this] {
        if (m_Name.empty() || m_ID == -1)
            LogWarning("%s has not been properly initialized.\n", GetType().m_pName);
    });
    f.String(nullptr, m_Name);
    f.Int(nullptr, m_ID);
}

DEFINE_FIELD_SAVE_LOAD(NetStringMessage)
DEFINE_FIELD_SAVE_LOAD(FNMSendNotify)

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

template <class F> void FNMChunk::Fields(F& f)
{
    NetStringMessage::Fields(f);
    f.Int(nullptr, m_ChunkIndex);
    // When saving, the count is taken from the vector, so it matches the bytes that follow; when
    // loading, the next line overwrites it.
    int32_t count = static_cast<int32_t>(m_Bytes.size());
    f.Int(nullptr, count);
    f.LoadOnly([&] {
        m_Bytes.clear();
        if (count < 0 || count > kFileChunkSize) {
            // Never allocate what a peer merely claims; the receiver fails the transfer.
            LogWarning("FNMChunk: byte count %d of %s is out of range.\n", count, m_Name.c_str());
            // IsValid is now false, and the emptied vector makes the Bytes step below read
            // nothing.
            m_ByteCount = -1;
            return;
        }
        m_ByteCount = count;
        // Sized before the shared Bytes step, which fills the vector on loading; a count of 0 is
        // valid and skips that step.
        m_Bytes.resize(static_cast<size_t>(count));
    });
    if (!m_Bytes.empty())
        f.Bytes(nullptr, m_Bytes.data(), m_Bytes.size());
}

DEFINE_FIELD_SAVE_LOAD(FNMChunk)
DEFINE_FIELD_SAVE_LOAD(FNMDone)
DEFINE_FIELD_SAVE_LOAD(FNMError)

void OfferFileTransferMessages()
{
    for (NetMessageType* type :
         {&FNMSendNotify::s_Type, &FNMSendReply::s_Type, &FNMChunk::s_Type, &FNMChunkReply::s_Type,
          &FNMDone::s_Type, &FNMDoneReply::s_Type, &FNMError::s_Type})
        OfferMessageType(*type);
}
