#pragma once
// The AI's records of the game objects it follows (players, fleets, systems,
// build orders) and the AI events the event medium posts to them. Each record
// hears every posted event through its hook; the analysis Parts give the
// record kinds their data and reactions as they land.
#include <cstdint>

class AIObjectRecord;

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
    AIObjectRecord* m_pRecord = nullptr;
    int32_t m_Words[4] = {0, 0, 0, 0};
};

class AIObjectRecord {
public:
    enum Kind : int32_t {
        KIND_PLAYER = 1,
        KIND_FLEET = 2,
        KIND_SYSTEM = 3,
        KIND_BUILD_ORDER = 4,
    };

    // recordId orders the event medium's record set; objectId is the network
    // id of the player, fleet or system (the system's for a build order).
    AIObjectRecord(int32_t kind, uint32_t recordId, uint32_t objectId, int32_t orderId = 0)
        : m_Kind(kind), m_RecordId(recordId), m_ObjectId(objectId), m_OrderId(orderId)
    {
    }
    virtual ~AIObjectRecord() = default;
    AIObjectRecord(const AIObjectRecord&) = delete;
    AIObjectRecord& operator=(const AIObjectRecord&) = delete;

    // Every posted event; the record kinds' reactions come with the AI
    // situation analysis and the AI's small records.
    virtual void OnEvent(const AIEvent& event) { ++m_EventsHeard; }

    int32_t GetKind() const { return m_Kind; }
    uint32_t GetRecordId() const { return m_RecordId; }
    uint32_t GetObjectId() const { return m_ObjectId; }
    // A build order's id in its system's queue; 0 for the other kinds.
    int32_t GetOrderId() const { return m_OrderId; }
    int32_t GetEventsHeard() const { return m_EventsHeard; }

private:
    int32_t m_Kind;
    uint32_t m_RecordId;
    uint32_t m_ObjectId;
    int32_t m_OrderId;
    int32_t m_EventsHeard = 0;
};
