#include "engine/net/SyncMessages.h"

#include "engine/net/MessageRegistration.h"

#include "engine/core/IDataStream.h"
#include "engine/core/Log.h"
#include "engine/net/BitStream.h"

// The server starts games and reports sync errors; clients answer, report their
// checksums and send commands (whose own rule is checked as well).
DEFINE_NET_MESSAGE_TYPE(NMLoad, SENDER_HOST)
DEFINE_NET_MESSAGE_TYPE(NMLoadComplete, SENDER_ANY_CLIENT)
DEFINE_NET_MESSAGE_TYPE(NMCommand, SENDER_ANY_CLIENT)
DEFINE_NET_MESSAGE_TYPE(NMSyncCheck, SENDER_ANY_CLIENT)
DEFINE_NET_MESSAGE_TYPE(NMSyncError, SENDER_HOST)

namespace {

constexpr size_t kTextCapacity = 1024;

std::string ReadText(IDataStream& stream, const char* label)
{
    char buffer[kTextCapacity] = {};
    stream.ReadString(label, buffer, sizeof(buffer));
    return buffer;
}

} // namespace

void SyncSettings::Load(IDataStream& stream)
{
    stream.ReadBool(nullptr, m_bSyncChecks);
    stream.ReadBool(nullptr, m_bSyncLogging);
    stream.ReadInt(nullptr, m_CheckInterval, -1);
    stream.ReadInt(nullptr, m_HistorySize, -1);
    stream.ReadInt(nullptr, m_SwapInterval, -1);
    m_LogName = ReadText(stream, nullptr);
}

void SyncSettings::Save(IDataStream& stream)
{
    stream.WriteBool(nullptr, m_bSyncChecks);
    stream.WriteBool(nullptr, m_bSyncLogging);
    stream.WriteInt(nullptr, m_CheckInterval, -1);
    stream.WriteInt(nullptr, m_HistorySize, -1);
    stream.WriteInt(nullptr, m_SwapInterval, -1);
    stream.WriteString(nullptr, m_LogName.c_str());
}

void SyncCheckRecord::Load(IDataStream& stream)
{
    stream.ReadInt(nullptr, m_FirstFrame, -1);
    stream.ReadInt(nullptr, m_Interval, -1);
    int32_t count = 0;
    stream.ReadInt(nullptr, count, -1);
    m_Checksums.clear();
    // The count comes from a peer: bound it by the cap and by what the stream holds.
    BitStream* bits = dynamic_cast<BitStream*>(&stream);
    if (count < 0 || count > kMaxChecksums || (bits && count > bits->GetRemaining() / 4)) {
        LogWarningLevel(2, "SyncCheckRecord: bad checksum count %d.\n", count);
        m_FirstFrame = -1;
        return;
    }
    m_Checksums.resize(static_cast<size_t>(count));
    for (uint32_t& checksum : m_Checksums) {
        int32_t value = 0;
        stream.ReadInt(nullptr, value, -1);
        checksum = static_cast<uint32_t>(value);
    }
}

void SyncCheckRecord::Save(IDataStream& stream)
{
    stream.WriteInt(nullptr, m_FirstFrame, -1);
    stream.WriteInt(nullptr, m_Interval, -1);
    stream.WriteInt(nullptr, static_cast<int32_t>(m_Checksums.size()), -1);
    for (uint32_t checksum : m_Checksums)
        stream.WriteInt(nullptr, static_cast<int32_t>(checksum), -1);
}

void SyncCheckRecord::Clear()
{
    m_FirstFrame = -1;
    m_Checksums.clear();
}

void SyncLoadObject::Load(IDataStream& stream)
{
    m_Name = ReadText(stream, nullptr);
}

void SyncLoadObject::Save(IDataStream& stream)
{
    stream.WriteString(nullptr, m_Name.c_str());
}

void NMLoad::TakeLoadObject(SyncLoadObject* object)
{
    m_pOwnedLoadObject.reset(object);
    m_pLoadObject = object;
}

void NMLoad::Load(IDataStream& stream)
{
    stream.ReadObject(nullptr, &m_Settings);
    if (!m_pLoadObject)
        TakeLoadObject(new SyncLoadObject);
    stream.ReadObject(nullptr, m_pLoadObject);
    stream.ReadInt(nullptr, m_Value, -1);
}

void NMLoad::Save(IDataStream& stream)
{
    stream.WriteObject(nullptr, &m_Settings);
    SyncLoadObject empty;
    stream.WriteObject(nullptr, m_pLoadObject ? m_pLoadObject : &empty);
    stream.WriteInt(nullptr, m_Value, -1);
}

void NMCommand::SetCommand(NetMessage* command)
{
    m_pOwnedCommand.reset();
    m_pCommand = command;
    m_CommandType = command ? command->GetType().m_TypeID : -1;
}

void NMCommand::Load(IDataStream& stream)
{
    m_pOwnedCommand.reset();
    m_pCommand = nullptr;
    m_CommandType = -1;
    stream.ReadInt(nullptr, m_CommandType, -1);
    // A command inside a command would let a peer nest reads as deep as its
    // message is long.
    if (m_CommandType == NMCommand::s_Type.m_TypeID) {
        LogWarningLevel(2, "NMCommand: a command wraps another NMCommand, dropped.\n");
        return;
    }
    // Without its class the body cannot be read: the command stays null and the
    // receiver drops the message.
    m_pOwnedCommand.reset(NetMessageRegistry::Create(m_CommandType));
    if (!m_pOwnedCommand)
        return;
    stream.ReadObject(nullptr, m_pOwnedCommand.get());
    m_pCommand = m_pOwnedCommand.get();
}

void NMCommand::Save(IDataStream& stream)
{
    if (!m_pCommand) {
        stream.WriteInt(nullptr, -1, -1);
        return;
    }
    WriteNetMessage(stream, *m_pCommand);
}

void NMSyncCheck::Load(IDataStream& stream)
{
    m_pOwnedRecord = std::make_unique<SyncCheckRecord>();
    m_pRecord = m_pOwnedRecord.get();
    stream.ReadObject(nullptr, m_pRecord);
}

void NMSyncCheck::Save(IDataStream& stream)
{
    SyncCheckRecord empty;
    stream.WriteObject(nullptr, m_pRecord ? m_pRecord : &empty);
}

void NMSyncError::Load(IDataStream& stream)
{
    stream.ReadInt(nullptr, m_Frame, -1);
}

void NMSyncError::Save(IDataStream& stream)
{
    stream.WriteInt(nullptr, m_Frame, -1);
}

void OfferSyncMessages()
{
    for (NetMessageType* type : {&NMLoad::s_Type, &NMLoadComplete::s_Type, &NMCommand::s_Type,
                                 &NMSyncCheck::s_Type, &NMSyncError::s_Type})
        OfferMessageType(*type);
}
