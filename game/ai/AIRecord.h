#pragma once
// The AI's records of the game objects it follows (players, fleets, systems,
// build orders) and the AI events the event medium posts to them. Each record
// hears every posted event through OnAIEvent. A fleet record keeps the
// register of the AI's own fleets heading for that fleet; a system record
// (AISystem) keeps the registers of own and hostile fleets heading for or
// standing at the system. Registers hold fleet network ids, never pointers,
// so a fleet that leaves the game can never be read through one.
#include "engine/core/ISerializable.h"

#include <cstdint>
#include <vector>

class AIEventMedium;
class AIRecord;
class NetworkObject;

// AI event kinds.
enum AIEventKind : int32_t {
    AIEVENT_ANALYSIS_START = 1,
    AIEVENT_PREPARE_TURN = 2,
    AIEVENT_PROCESS_TURN = 3,
    AIEVENT_SYSTEM = 4,
    AIEVENT_RECORD_REMOVED = 5,
    AIEVENT_RECORD_RESOLVED = 6,
    AIEVENT_RECORD_SPLIT = 7,
    AIEVENT_FLEET = 8,
    AIEVENT_PLAYER_VALUE = 9,
    AIEVENT_SYSTEM_STAMPED = 10,
    AIEVENT_RECORD = 11,
    AIEVENT_SYSTEM_LOST = 12,
    AIEVENT_AID_RECEIVED = 13,
    AIEVENT_PROPOSAL_TREATY = 14,
    AIEVENT_PROPOSAL_ALLIANCE = 15,
    AIEVENT_PROPOSAL_NONAGGRESSION = 16,
};

// A kind word and up to four words; the record, when the event concerns one.
struct AIEvent {
    int32_t m_Kind = 0;
    AIRecord* m_pRecord = nullptr;
    int32_t m_Words[4] = {0, 0, 0, 0};
};

// One register entry: a fleet and its flags.
struct AIRegisterEntry {
    // Flag 1: the fleet cannot arrive (its path needs more than its supply and range allow).
    static constexpr int32_t kCannotArrive = 1;

    uint32_t m_FleetId = 0;
    int32_t m_Flags = 0;

    bool operator==(const AIRegisterEntry&) const = default;
};
using AIRegister = std::vector<AIRegisterEntry>;

// Removes every entry of the fleet.
void AIRegisterRemoveFleet(AIRegister& reg, uint32_t fleetId);
// The register's entries into the current sync log; their checksum.
uint32_t AIRegisterSyncLog(const AIRegister& reg);

class AIRecord {
public:
    enum Kind : int32_t {
        KIND_PLAYER = 1,
        KIND_FLEET = 2,
        KIND_SYSTEM = 3,
        KIND_BUILD_ORDER = 4,
    };

    // recordId orders the event medium's record set; objectId is the network
    // id of the player, fleet or system (the system's for a build order).
    AIRecord(int32_t kind, uint32_t recordId, uint32_t objectId, int32_t orderId = 0)
        : m_Kind(kind), m_RecordId(recordId), m_ObjectId(objectId), m_OrderId(orderId)
    {
    }
    virtual ~AIRecord() = default;
    AIRecord(const AIRecord&) = delete;
    AIRecord& operator=(const AIRecord&) = delete;

    // The saved form; a record of a kind without one reads and writes nothing.
    virtual void Load(IDataStream& stream) {}
    virtual void Save(IDataStream& stream) {}
    // The posted events a record reacts to (the medium's DeliverToRecords
    // says which reach it); the kinds react as they need.
    virtual void OnAIEvent(const AIEvent& event) {}
    // The record's own sync-log entries; their checksum.
    // Player records: the player's id; build-order records: the system's id
    // and the order id, the checksum the sum of both.
    virtual uint32_t SyncLog() const;
    // The register of own fleets heading here; null for kinds without one.
    virtual AIRegister* GetOwnRegister() { return nullptr; }
    // The register of hostile fleets; only system records have one.
    virtual AIRegister* GetHostileRegister() { return nullptr; }

    void SetOwner(AIEventMedium* medium) { m_pMedium = medium; }
    AIEventMedium* GetOwner() const { return m_pMedium; }
    // The object of the record through the medium's client; null when gone.
    NetworkObject* GetObject() const;
    // The object's network id when it exists, else 0.
    uint32_t GetNetworkId() const;

    int32_t GetKind() const { return m_Kind; }
    uint32_t GetRecordId() const { return m_RecordId; }
    uint32_t GetID() const { return m_RecordId; }
    uint32_t GetObjectId() const { return m_ObjectId; }
    // A build order's id in its system's queue; 0 for the other kinds.
    int32_t GetOrderId() const { return m_OrderId; }
    // The posts made while the record was in its medium's record set: from
    // its addition to its doom (the post it was doomed in counts).
    int32_t GetEventsHeard() const;
    // The medium's post count when the record joined and when it was doomed.
    void MarkJoined(int32_t postCount) { m_JoinedAtPost = postCount; }
    void MarkDoomed(int32_t postCount) { m_DoomedAtPost = postCount; }

private:
    AIEventMedium* m_pMedium = nullptr;
    int32_t m_Kind;
    uint32_t m_RecordId;
    uint32_t m_ObjectId;
    int32_t m_OrderId;
    int32_t m_JoinedAtPost = 0;
    int32_t m_DoomedAtPost = -1; // -1 while live
};

// The record of a fleet: the register of the AI's own fleets heading for it.
// Registers are filled by the situation's registration, which tells the
// medium of every fleet entered: a fleet record's removal reaches the
// registers only when the medium knows its fleet is in one.
class AIFleetRecord : public AIRecord {
public:
    AIFleetRecord(uint32_t recordId, uint32_t fleetId) : AIRecord(KIND_FLEET, recordId, fleetId) {}

    void OnAIEvent(const AIEvent& event) override;
    uint32_t SyncLog() const override;
    AIRegister* GetOwnRegister() override { return &m_Locale; }

    AIRegister m_Locale;
};

// A system's situation: per section a figure, per weapon family a figure.
// The AI keeps it empty; its stream form is part of the saved AI state.
class AISysSit : public ISerializable {
public:
    struct SectionEntry {
        int32_t m_SectionId = 0;
        float m_Value = 0.0f;
    };
    struct FamilyEntry {
        int32_t m_Family = 0;
        float m_Value = 0.0f;
    };

    // Children "AISitSecs" and "AISitWeapFams"; a count out of range fails the stream.
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    uint32_t SyncLog() const;

    std::vector<SectionEntry> m_Sections;
    std::vector<FamilyEntry> m_Families;
};

// The record of a star system.
class AISystem : public AIRecord {
public:
    AISystem(uint32_t recordId, uint32_t systemId) : AIRecord(KIND_SYSTEM, recordId, systemId) {}

    // Reads an "AISysSit" child into a scratch record and drops it.
    void Load(IDataStream& stream) override;
    // Writes an "AISysSit" child with empty lists.
    void Save(IDataStream& stream) override;
    void OnAIEvent(const AIEvent& event) override;
    uint32_t SyncLog() const override;
    AIRegister* GetOwnRegister() override { return &m_Locale; }
    AIRegister* GetHostileRegister() override { return &m_EnemyLocale; }

    AISysSit m_Situation;
    AIRegister m_Locale;
    AIRegister m_EnemyLocale;
};
