/*
 * Runs a lockstep client session over a transport whose presence marks the session as started.
 * Incoming data enters through ReadMessage, which builds the typed message and passes it to
 * OnMessage; that acts on it, calls the derived game's hooks or offers it to the handlers.
 * Commands and checksum batches leave through SendToServer. NMLoad brings the check and log
 * settings that SyncFrame then works with, and Shutdown puts them back to their defaults.
 */
#include "engine/net/SyncClient.h"

#include "engine/core/IDataStream.h"
#include "engine/core/Log.h"
#include "engine/net/BitStream.h"
#include "engine/net/LocalTransport.h"
#include "engine/net/NetProxyImpl.h"
#include "engine/net/NetworkService.h"

SyncClient::SyncClient() = default;

SyncClient::~SyncClient()
{
    // The derived part is already destroyed here, so the OnShutdown that Shutdown reaches is this
    // class's empty one.
    if (m_pImpl)
        Shutdown();
}

// A second Start returns 2 and leaves the running session alone. Once the transport exists, a
// failed Connect or OnStart goes through Shutdown, so the client can be started again.
int32_t SyncClient::Start(int32_t mode, const StringTriple& host, const ConnectRequestPacket& request)
{
    if (m_pImpl) {
        LogWarningLevel(2, "SyncClient::Start(): already started.\n");
        return 2;
    }
    if (mode == 0) {
        m_pImpl = std::make_unique<LocalClientTransport>(this);
    } else if (mode == 1) {
        m_pImpl = std::make_unique<NetClientImpl>(this, m_pNetwork ? *m_pNetwork : Network::GetService());
    } else {
        LogWarningLevel(2, "SyncClient::Start(): unknown mode %d.\n", mode);
        return 2;
    }
    m_Mode = mode;
    int32_t code = m_pImpl->Connect(host, request);
    if (code != 0) {
        Shutdown();
        return code;
    }
    m_Address = m_pImpl->GetAddressText();
    m_pSyncLog = std::make_unique<SyncLog>();
    m_pCheckRecord = std::make_unique<SyncCheckRecord>();
    if (!OnStart()) {
        Shutdown();
        return 2;
    }
    return 0;
}

void SyncClient::Shutdown()
{
    m_bShuttingDown = true;
    if (m_pImpl) {
        m_pImpl->Stop();
        m_pImpl.reset();
    }
    // Must come before the resets below, which wipe the two values it tests. An error at frame 120
    // keeps the files; -1, meaning no error, lets them be deleted.
    if (m_pSyncLog && m_bDeleteLogs && m_SyncErrorFrame == -1)
        m_pSyncLog->DeleteFiles();
    m_bSyncChecks = true;
    m_bSyncLogging = false;
    m_bDeleteLogs = true;
    m_Frame = -1;
    m_SyncErrorFrame = -1;
    m_Mode = -1;
    m_Address.clear();
    m_pCheckRecord.reset();
    m_pSyncLog.reset();
    OnShutdown();
    m_bShuttingDown = false;
}

void SyncClient::Update()
{
    if (SyncClientImpl* impl = m_pImpl.get())
        impl->Update();
    OnUpdate();
}

void SyncClient::SendToServer(NetMessage& message)
{
    if (!m_pImpl) {
        LogWarningLevel(2, "SyncClient::m_pImpl == NULL in SendToServer().\n");
        return;
    }
    m_pImpl->SendToServer(message);
}

void SyncClient::SendCommand(NetMessage& command)
{
    NMCommand message;
    message.SetCommand(&command);
    SendToServer(message);
}

bool SyncClient::OnMessage(NetMessage* message)
{
    if (!message)
        return false;
    int32_t type = message->GetType().m_TypeID;
    if (type == NMCommand::s_Type.m_TypeID) {
        auto* command = static_cast<NMCommand*>(message);
        if (command->GetCommand())
            OnCommand(command->GetCommand());
        else
            LogWarningLevel(2, "SyncClient: NMCommand with unknown command type %d dropped.\n",
                            command->m_CommandType);
        return true;
    }
    if (type == NMLoad::s_Type.m_TypeID) {
        auto* load = static_cast<NMLoad*>(message);
        const SyncSettings& settings = load->m_Settings;
        m_bSyncChecks = settings.m_bSyncChecks;
        m_bSyncLogging = settings.m_bSyncLogging;
        m_bDeleteLogs = true;
        if (m_pSyncLog) {
            // The name comes from the server: Open keeps only its base name, so
            // the files stay inside "SyncLog/".
            m_pSyncLog->Open(settings.m_LogName.c_str());
            m_pSyncLog->SetSwapInterval(settings.m_SwapInterval);
        }
        if (m_pCheckRecord) {
            // Zero or a negative interval becomes 1, which sends a batch every frame. The
            // reservation is capped separately, so a huge interval does not allocate its full size
            // up front.
            int32_t interval = settings.m_CheckInterval > 0 ? settings.m_CheckInterval : 1;
            m_pCheckRecord->Clear();
            m_pCheckRecord->m_Interval = interval;
            m_pCheckRecord->m_Checksums.reserve(
                static_cast<size_t>(std::min(interval, SyncCheckRecord::kMaxChecksums)));
        }
        // Numbering restarts before OnLoad runs. The server hears NMLoadComplete only if OnLoad
        // returns true.
        m_Frame = 0;
        if (OnLoad(load->m_pLoadObject, load->m_Value)) {
            NMLoadComplete complete;
            SendToServer(complete);
        }
        return true;
    }
    if (type == NMSyncError::s_Type.m_TypeID) {
        // Any value but -1 makes SyncFrame return early and keeps Shutdown from deleting the logs.
        m_SyncErrorFrame = static_cast<NMSyncError*>(message)->m_Frame;
        LogDebug("SyncClient: Closing logs..\n");
        if (m_pSyncLog)
            m_pSyncLog->CloseFiles();
        return true;
    }
    // Handlers are asked in the order they were added, and the first to return true ends the
    // search.
    for (SyncMessageHandler* handler : m_Handlers)
        if (handler->HandleMessage(message))
            return true;
    return false;
}

void SyncClient::SyncFrame(int32_t frame)
{
    if (!m_pImpl || !m_bSyncChecks || m_SyncErrorFrame != -1 || !m_pSyncLog || !m_pCheckRecord)
        return;
    m_pSyncLog->BeginFrame(m_bSyncLogging);
    uint32_t checksum = ComputeChecksum();
    m_pSyncLog->EndFrame();
    // With -1 the client's own counter numbers the frame; an explicit number leaves that counter
    // unchanged.
    if (frame == -1)
        frame = m_Frame++;
    if (m_pCheckRecord->m_Checksums.empty())
        m_pCheckRecord->m_FirstFrame = frame;
    m_pCheckRecord->m_Checksums.push_back(checksum);
    // With an interval of 3, frames 0, 1 and 2 fill one batch, sent during frame 2 with
    // m_FirstFrame 0. The message points at the client's own record, so the record is cleared only
    // after the send.
    if (static_cast<int32_t>(m_pCheckRecord->m_Checksums.size()) >= m_pCheckRecord->m_Interval) {
        NMSyncCheck check;
        check.m_pRecord = m_pCheckRecord.get();
        SendToServer(check);
        m_pCheckRecord->Clear();
    }
}

void SyncClient::ReadMessage(IDataStream& stream)
{
    int32_t typeID = -1;
    if (!stream.ReadInt(nullptr, typeID, -1))
        return;
    NetMessagePtr message(NetMessageRegistry::Create(typeID));
    if (!message)
        return;
    // Attached before ReadObject, so the game's own load object is in place when the body is read.
    if (typeID == NMLoad::s_Type.m_TypeID)
        static_cast<NMLoad*>(message.get())->TakeLoadObject(CreateLoadObject());
    stream.ReadObject(nullptr, message.get());
    BitStream* bits = dynamic_cast<BitStream*>(&stream);
    if (bits && bits->HasFailed()) {
        LogWarningLevel(2, "SyncClient: %s is truncated, dropped.\n", message->GetType().m_pName);
        return;
    }
    OnMessage(message.get());
}
