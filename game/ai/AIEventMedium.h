#pragma once
// How a computer player's client events become AI events. The medium keeps
// the AI's records of systems, fleets, players and build orders in a set
// ordered by record id (creation order, the same on every machine), posts
// each AI event to every record and then to the handler of the dispatch in
// progress, holds back the events that wait for the next turn's analysis,
// and deletes removed records only when the outermost dispatch ends, so no
// handler ever sees a deleted record.
//
// Dispatch may be re-entered from a handler (an order that makes the client
// post an event). Main thread only.
#include "engine/core/WrittenForm.h"
#include "game/ai/AIInbox.h"
#include "game/ai/AIRecord.h"
#include "game/strategy/model/CombatRecords.h"
#include "game/strategy/model/CombatResultRecord.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

class AIPlayerContext;
class ShipDesign;
class StrategyClient;
class StrategyEvent;
class TurnReportEventRecord;

// A battle the AI was told of: its turn, the report's flag ("CRPce"), the
// system it took place at and a copy of the report.
struct AICombatRecord {
    int32_t m_Turn = 0;
    bool m_bMarked = false;
    uint32_t m_SystemId = 0;
    CombatDescriptor m_Report;
    // What the AI's own side reported of every participant (the weapon and
    // defence counters the counter-measure requirements sum), taken with the
    // report from the player's encounters of the turn; empty for a battle
    // the player was not in.
    std::vector<TacticalReport> m_Enemies;
    // The record as the last save wrote it: the host saves every turn, and
    // an AI keeps thousands of these late in a game. Stamped with the turn,
    // the flag and the system; the report and the reports of the enemies
    // never change once the record is kept (EditCombatRecords drops the
    // forms, a copy starts without one).
    mutable WrittenForm m_SavedForm;
};

// One ship the AI orders at one of its systems.
struct AIShipBuildRequest {
    int32_t* m_pResult = nullptr; // the SubmitShipBuild code, 3 before the attempt
    bool m_bRefit = false;
    ShipDesign* m_pDesign = nullptr;
    AIRecord* m_pSystemRecord = nullptr;
    int32_t m_Aux = 0;
};

class AIEventMedium {
public:
    // The handler of a dispatch: gets each posted event and its context.
    using Handler = int32_t (*)(const AIEvent& event, void* context);

    explicit AIEventMedium(StrategyClient* client = nullptr) : m_pClient(client) {}
    ~AIEventMedium();
    AIEventMedium(const AIEventMedium&) = delete;
    AIEventMedium& operator=(const AIEventMedium&) = delete;

    void SetClient(StrategyClient* client) { m_pClient = client; }
    StrategyClient* GetClient() const { return m_pClient; }

    // Turns one client event into AI events with the handler on the stack;
    // returns the handler depth left after it.
    int32_t Dispatch(int32_t clientKind, const StrategyEvent* event, Handler handler, void* context);
    // Delivers the event to the records it can change, in set order (every
    // live record hears it), then to the top handler (when one is on the
    // stack); the handler's result, else 0.
    int32_t Post(const AIEvent& event);
    // The posts made so far; each record hears those made while it is live.
    int32_t GetPostCount() const { return m_PostCount; }
    // The fleet entered a register of the record: the removal of the fleet's
    // record is delivered to that record.
    void NoteRegisteredFleet(uint32_t fleetId, const AIRecord& record);

    // The record refresh steps of the turn's analysis (client kind 8), in
    // this order; CreateRecords runs all four (the context's start-up).
    void AddBuildOrderRecords();
    void AddFleetRecords();
    void AddSystemRecords();
    void AddPlayerRecords();
    void CreateRecords();

    // Submits the request's ship through the context; on success a new
    // build-order record (the system and the new order id), else null.
    AIRecord* OrderShipBuild(AIPlayerContext& context, const AIShipBuildRequest& request);

    // Lookups: by network id (any kind); by player id (player records only).
    AIRecord* FindRecord(uint32_t id) const;
    AIRecord* FindPlayerRecord(uint32_t id) const;
    AIRecord* FindBuildOrderRecord(uint32_t systemId, int32_t orderId) const;
    // A new record under the next record id; kept by id unless it is a
    // build order.
    AIRecord* AddRecord(int32_t kind, uint32_t objectId, int32_t orderId = 0);
    // A fresh record id: the counter moves on past ids still in use and never
    // gives 0.
    uint32_t NewRecordId();
    // A record of the kind with a fresh id, in the record set; the caller
    // enters it under the object's id.
    AIFleetRecord* CreateFleetRecord(uint32_t fleetId);
    AISystem* CreateSystemRecord(uint32_t systemId);
    // Client event 35: drops the expired combat records, then keeps one per
    // report of the turn that names a system, with the player's own tactical
    // reports of that battle when it fought there.
    void TakeCombatReports(const TurnReportEventRecord* report);
    // The medium's sync-log entries under the AI player's id; their checksum.
    uint32_t SyncLogState(uint32_t playerId) const;
    // Tests set the counter to follow the id rule.
    void SetLastRecordId(uint32_t id) { m_LastAIObjectID = id; }
    uint32_t GetLastRecordId() const { return m_LastAIObjectID; }
    // Out of the id lookup at once; deleted when the outermost dispatch ends.
    void ScheduleDelete(AIRecord* record);

    size_t GetRecordCount() const { return m_Records.size(); }
    size_t GetDoomedCount() const { return m_Doomed.size(); }
    int32_t GetCombatRecordCount() const { return static_cast<int32_t>(m_CombatRecords.size()); }
    const std::vector<AICombatRecord>& GetCombatRecords() const { return m_CombatRecords; }
    // Whoever edits the records may change what they name: the index beside
    // them is built again at the next intake.
    std::vector<AICombatRecord>& EditCombatRecords()
    {
        m_bCombatIndexValid = false;
        for (AICombatRecord& record : m_CombatRecords)
            record.m_SavedForm.Clear();
        return m_CombatRecords;
    }
    const std::vector<AIEvent>& GetDeferredEvents() const { return m_Deferred; }
    // The messages, proposals and notices waiting for the next Prepare Turn.
    const AIInbox& GetInbox() const { return m_Inbox; }
    AIInbox& EditInbox() { return m_Inbox; }
    int32_t GetDepth() const { return static_cast<int32_t>(m_Handlers.size()); }

private:
    struct HandlerFrame {
        Handler m_Handler = nullptr;
        void* m_pContext = nullptr;
        int32_t m_Depth = 0;
    };

    void DispatchKind(int32_t clientKind, const StrategyEvent* event);
    // Client event 27: the AI's own proposal is confirmed at once; one it has
    // to answer waits in the inbox.
    void TakeProposal(const StrategyEvent* event);
    // At client kind 36, before Process Turn: answers what came in earlier
    // turns, in the inbox's order (a waiting proposal becomes AI event 14,
    // 15 or 16).
    void TakeInbox();
    void AnswerProposal(const AllianceInvitation& invitation);
    void FlushDoomed();
    // The records a post delivers to: the record set in id order without the
    // doomed ones. A post holds its own reference while it delivers, so a
    // change then marks the list for a rebuild into a new one at the next
    // post and leaves the post's list intact; otherwise changes edit it.
    std::shared_ptr<std::vector<AIRecord*>> LiveRecords();
    // Where the record of that id goes in the kept live list; marks the list
    // stale (and the slot is of no use) when it may not be edited in place.
    std::vector<AIRecord*>::iterator EditableLiveSlot(uint32_t id);
    void RecordAdded(AIRecord* record);
    void RecordDoomed(AIRecord* record);
    // Records react to two kinds of posts alone: the analysis start clears
    // the registers, and a fleet record's removal takes its fleet out of
    // them. The first goes to every live record, the second to the live
    // records that registered the fleet; the rest are only heard.
    void DeliverToRecords(const AIEvent& event);
    void IndexCombatRecords();
    void IndexCombatRecord(const AICombatRecord& record, int32_t change);

    StrategyClient* m_pClient = nullptr;
    uint32_t m_LastAIObjectID = 0;
    // The record set, by record id.
    std::map<uint32_t, std::unique_ptr<AIRecord>> m_Records;
    // By object id; looked up at every client event, so hashed (the state log
    // walks it in id order).
    std::unordered_map<uint32_t, AIRecord*> m_RecordsById;
    std::vector<AICombatRecord> m_CombatRecords;
    // How many combat records name each system and each combat id: an intake
    // whose named systems have not expired drops nothing and need not walk
    // the records, which are many by late game.
    std::unordered_map<uint32_t, int32_t> m_CombatSystems;
    std::unordered_map<int32_t, int32_t> m_CombatIds;
    bool m_bCombatIndexValid = false;
    std::set<uint32_t> m_Doomed; // record ids
    std::shared_ptr<std::vector<AIRecord*>> m_pLive;
    bool m_bLiveStale = true;
    std::vector<AIEvent> m_Deferred;
    AIInbox m_Inbox;
    std::vector<HandlerFrame> m_Handlers;
    int32_t m_PostCount = 0;
    // By fleet id, the ids of the records that put it in a register since
    // the last analysis start.
    std::unordered_map<uint32_t, std::vector<uint32_t>> m_RegisteredFleets;
};
