#include "engine/net/SyncMessages.h"

#include "engine/net/MessageRegistration.h"

#include "engine/core/FieldWalk.h"
#include "engine/core/Log.h"

// The server starts games and reports sync errors; clients answer, report their
// checksums and send commands (whose own rule is checked as well).
DEFINE_NET_MESSAGE_TYPE(NMLoad, SENDER_HOST)
DEFINE_NET_MESSAGE_TYPE(NMLoadComplete, SENDER_ANY_CLIENT)
DEFINE_NET_MESSAGE_TYPE(NMCommand, SENDER_ANY_CLIENT)
DEFINE_NET_MESSAGE_TYPE(NMSyncCheck, SENDER_ANY_CLIENT)
DEFINE_NET_MESSAGE_TYPE(NMSyncError, SENDER_HOST)

template <class F> void SyncSettings::Fields(F& f)
{
    f.Bool(nullptr, m_bSyncChecks);
    f.Bool(nullptr, m_bSyncLogging);
    f.Int(nullptr, m_CheckInterval);
    f.Int(nullptr, m_HistorySize);
    f.Int(nullptr, m_SwapInterval);
    f.String(nullptr, m_LogName);
}

DEFINE_FIELD_SAVE_LOAD(SyncSettings)

template <class F> void SyncCheckRecord::Fields(F& f)
{
    f.Int(nullptr, m_FirstFrame);
    f.Int(nullptr, m_Interval);
    // The count comes from a peer: a bad one fails the stream and the message is dropped.
    f.List(nullptr, m_Checksums, kMaxChecksums,
           [](auto& each, uint32_t& checksum) { each.Int(nullptr, checksum); });
}

DEFINE_FIELD_SAVE_LOAD(SyncCheckRecord)

void SyncCheckRecord::Clear()
{
    m_FirstFrame = -1;
    m_Checksums.clear();
}

template <class F> void SyncLoadObject::Fields(F& f)
{
    f.String(nullptr, m_Name);
}

DEFINE_FIELD_SAVE_LOAD(SyncLoadObject)

void NMLoad::TakeLoadObject(SyncLoadObject* object)
{
    m_pOwnedLoadObject.reset(object);
    m_pLoadObject = object;
}

template <class F> void NMLoad::Fields(F& f)
{
    f.Object(nullptr, m_Settings);
    // Without a load object set beforehand the message reads into one of its own.
    f.LoadOnly([this] {
        if (!m_pLoadObject)
            TakeLoadObject(new SyncLoadObject);
    });
    SyncLoadObject empty;
    f.Object(nullptr, m_pLoadObject ? *m_pLoadObject : empty);
    f.Int(nullptr, m_Value);
}

DEFINE_FIELD_SAVE_LOAD(NMLoad)

void NMCommand::SetCommand(NetMessage* command)
{
    m_pOwnedCommand.reset();
    m_pCommand = command;
    m_CommandType = command ? command->GetType().m_TypeID : -1;
}

void NMCommand::MakeCommand(int32_t type)
{
    m_pOwnedCommand.reset();
    m_pCommand = nullptr;
    m_CommandType = type;
    // A command inside a command would let a peer nest reads as deep as its
    // message is long.
    if (type == NMCommand::s_Type.m_TypeID) {
        LogWarningLevel(2, "NMCommand: a command wraps another NMCommand, dropped.\n");
        return;
    }
    // Without its class the body cannot be read: the command stays null and the
    // receiver drops the message.
    m_pOwnedCommand.reset(NetMessageRegistry::Create(type));
    m_pCommand = m_pOwnedCommand.get();
}

template <class F> void NMCommand::Fields(F& f)
{
    // The command's type id, then its body (as WriteNetMessage frames it).
    int32_t type = m_pCommand ? m_pCommand->GetType().m_TypeID : -1;
    f.Int(nullptr, type);
    f.LoadOnly([&] { MakeCommand(type); });
    if (m_pCommand)
        f.Object(nullptr, *m_pCommand);
}

DEFINE_FIELD_SAVE_LOAD(NMCommand)

template <class F> void NMSyncCheck::Fields(F& f)
{
    f.LoadOnly([this] {
        m_pOwnedRecord = std::make_unique<SyncCheckRecord>();
        m_pRecord = m_pOwnedRecord.get();
    });
    SyncCheckRecord empty;
    f.Object(nullptr, m_pRecord ? *m_pRecord : empty);
}

DEFINE_FIELD_SAVE_LOAD(NMSyncCheck)

template <class F> void NMSyncError::Fields(F& f)
{
    f.Int(nullptr, m_Frame);
}

DEFINE_FIELD_SAVE_LOAD(NMSyncError)

void OfferSyncMessages()
{
    for (NetMessageType* type : {&NMLoad::s_Type, &NMLoadComplete::s_Type, &NMCommand::s_Type,
                                 &NMSyncCheck::s_Type, &NMSyncError::s_Type})
        OfferMessageType(*type);
}
