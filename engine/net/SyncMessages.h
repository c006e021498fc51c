#pragma once
// The lockstep messages and the records they carry. Bodies are unlabelled.
#include "engine/net/NetMessage.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class IDataStream;

// What the server tells each client about checking and logging.
class SyncSettings : public ISerializable {
public:
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);

    bool m_bSyncChecks = false;
    bool m_bSyncLogging = false;
    std::string m_LogName = "SyncLog";
    int32_t m_SwapInterval = 75;  // frames per sync-log file
    int32_t m_CheckInterval = 30; // frames per NMSyncCheck
    int32_t m_HistorySize = 150;  // frames the server remembers
};

// A batch of per-frame checksums from one client.
class SyncCheckRecord : public ISerializable {
public:
    // A batch never holds more than this many checksums.
    static constexpr int32_t kMaxChecksums = 1 << 16;

    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);
    void Clear();

    int32_t m_FirstFrame = -1;
    int32_t m_Interval = 0;
    std::vector<uint32_t> m_Checksums;
};

// The game to load. Games derive their launch or game description from it and
// save the name first.
class SyncLoadObject : public ISerializable {
public:
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);

    std::string m_Name;
};

class NMLoad : public NetMessage {
    NET_MESSAGE_TYPE(NMLoad)
public:
    // Reads into the load object set beforehand; without one, into a base load
    // object of its own.
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);
    // The message owns the object from here on.
    void TakeLoadObject(SyncLoadObject* object);

    SyncSettings m_Settings;
    SyncLoadObject* m_pLoadObject = nullptr; // not owned unless taken
    int32_t m_Value = 0;

private:
    std::unique_ptr<SyncLoadObject> m_pOwnedLoadObject;
};

class NMLoadComplete : public NetMessage {
    NET_MESSAGE_TYPE(NMLoadComplete)
public:
    void Load(IDataStream& stream) override {}
    void Save(IDataStream& stream) override {}
};

// A client's command, relayed by the server to every client. A command whose
// type is not registered, or that is itself an NMCommand, reads as null and the
// message is dropped.
class NMCommand : public NetMessage {
    NET_MESSAGE_TYPE(NMCommand)
public:
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);
    const NetMessage* GetWrappedMessage() const override { return m_pCommand; }

    NetMessage* GetCommand() const { return m_pCommand; }
    // Wraps a command without owning it.
    void SetCommand(NetMessage* command);

    int32_t m_CommandType = -1; // the inner type id as read

private:
    // Makes the command of a type read (null for an unknown type or an NMCommand).
    void MakeCommand(int32_t type);

    NetMessage* m_pCommand = nullptr;
    NetMessagePtr m_pOwnedCommand;
};

class NMSyncCheck : public NetMessage {
    NET_MESSAGE_TYPE(NMSyncCheck)
public:
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);

    SyncCheckRecord* m_pRecord = nullptr; // owned only when read

private:
    std::unique_ptr<SyncCheckRecord> m_pOwnedRecord;
};

class NMSyncError : public NetMessage {
    NET_MESSAGE_TYPE(NMSyncError)
public:
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);

    int32_t m_Frame = -1; // the first mismatching frame
};

// Offers NMLoad, NMLoadComplete, NMCommand, NMSyncCheck and NMSyncError for
// their places in the wire order. RegisterAllMessages calls it.
void OfferSyncMessages();
