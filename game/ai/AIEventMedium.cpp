/*
 * Client events come in through Dispatch, which stacks a handler, translates the event by its kind
 * and posts the resulting AI events, first to the records concerned and then to the topmost
 * handler. Messages, proposals and notices go to the inbox and are answered at turn start, while
 * ownership changes wait for the next AI turn. The records live in one map ordered by record id,
 * with a hash by object id and a cached live list beside it that must change together with it.
 * Removal has two steps: a record is doomed first and destroyed once no dispatch is left that
 * could hold it. Battles from turn reports are kept apart, with counts by system and by combat id
 * that spare walks over them.
 */
#include "game/ai/AIEventMedium.h"
#include "game/ai/AIDiplomacy.h"
#include "game/ai/AIForce.h"
#include "game/ai/AIPlayerContext.h"

#include "engine/core/Log.h"
#include "engine/net/SyncLog.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/ClientSystem.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/ChatEventMessages.h"
#include "game/strategy/model/DiplomacyMessages.h"
#include "game/strategy/model/StrategyEvents.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/server/Alliances.h"

#include <algorithm>
#include <utility>
#include <vector>

AIEventMedium::~AIEventMedium() = default;

// Pushes a frame, translates the event, then pops the frame. The result is the depth that remains:
// 0 after an outermost dispatch, 1 after one made from inside its handler.
int32_t AIEventMedium::Dispatch(int32_t clientKind, const StrategyEvent* event, Handler handler,
                                void* context)
{
    // The depth is read back from this local copy after DispatchKind, because a nested Dispatch
    // can grow m_Handlers and move the frames stored in it.
    HandlerFrame frame;
    frame.m_Handler = handler;
    frame.m_pContext = context;
    frame.m_Depth = static_cast<int32_t>(m_Handlers.size()) + 1;
    m_Handlers.push_back(frame);
    DispatchKind(clientKind, event);
    // Only the outermost dispatch deletes: an inner one may run inside a
    // handler that still holds a record.
    if (frame.m_Depth == 1)
        FlushDoomed();
    m_Handlers.pop_back();
    return static_cast<int32_t>(m_Handlers.size());
}

// The kind alone decides which record type the event is cast to, and the static_casts are
// unchecked, so kind and event must belong together. A null event is tolerated in each case.
void AIEventMedium::DispatchKind(int32_t clientKind, const StrategyEvent* event)
{
    switch (clientKind) {
    case SESyncSystem: {
        const auto* sync = static_cast<const SyncSystemEventRecord*>(event);
        AIRecord* record = sync ? FindRecord(sync->m_SystemID) : nullptr;
        const bool live = m_pClient && m_pClient->LookupObject<StarSystem>(sync ? sync->m_SystemID : 0);
        if (live && record && record->GetKind() == AIRecord::KIND_SYSTEM) {
            AIEvent posted;
            posted.m_Kind = AIEVENT_SYSTEM;
            posted.m_pRecord = record;
            posted.m_Words[0] = static_cast<int32_t>(sync->m_SystemID);
            // Goes straight to the one record instead of through Post, so the handler does not
            // hear it and m_PostCount stays as it is.
            record->OnAIEvent(posted);
        }
        break;
    }
    case SEOwnerChanged: {
        // Held back until the next turn's analysis.
        const auto* changed = static_cast<const OwnerChangedEventRecord*>(event);
        if (!changed)
            break;
        // Both owners are stored as plain ids, so the event needs nothing from the client event
        // once that is gone. It is posted at the next SEAITurn.
        AIEvent held;
        held.m_Kind = AIEVENT_SYSTEM_LOST;
        held.m_Words[0] = static_cast<int32_t>(changed->m_SystemID);
        held.m_Words[1] = static_cast<int32_t>(changed->m_OldOwnerID);
        held.m_Words[2] = static_cast<int32_t>(changed->m_NewOwnerID);
        m_Deferred.push_back(held);
        break;
    }
    case SEAITurn: {
        const StrategyPlayer* own = m_pClient ? m_pClient->GetLocalPlayer() : nullptr;
        if (own && own->IsEliminated()) {
            m_Inbox.Clear(); // a player out of the game answers nobody
            break;
        }
        // Taken out first: a handler may defer new events for the next turn.
        std::vector<AIEvent> deferred;
        deferred.swap(m_Deferred);
        for (const AIEvent& held : deferred)
            Post(held);
        // Records are made before the analysis start is posted, so new ones hear it too. The
        // deferred events went out earlier and met the record set without them. AddSystemRecords
        // also posts from in here, so the handler gets the stamped systems before the analysis
        // start.
        CreateRecords();
        AIEvent start;
        start.m_Kind = AIEVENT_ANALYSIS_START;
        Post(start);
        AIEvent prepare;
        prepare.m_Kind = AIEVENT_PREPARE_TURN;
        Post(prepare);
        break;
    }
    case SECommMessage: {
        const auto* posted = static_cast<const CommMessageEventRecord*>(event);
        auto* context = m_pClient ? dynamic_cast<AIPlayerContext*>(m_pClient->GetAIContext()) : nullptr;
        if (posted && posted->m_pMessage && context) {
            // An unknown sender is passed on as player id 0. The current turn goes with the
            // message so that TakeDue can later tell what is due.
            const StrategyPlayer* sender = m_pClient->GetPlayerAt(posted->m_pMessage->GetSender());
            m_Inbox.AddMessage(posted->m_pMessage, sender ? sender->GetID() : 0, m_pClient->GetCurrentTurn());
        }
        break;
    }
    case SEFleetCreated: {
        const auto* created = static_cast<const ObjectEventRecord*>(event);
        const uint32_t id = created && created->m_pObject ? created->m_pObject->GetID() : 0;
        // An id that already has a record keeps it, so a fleet met first by AddFleetRecords and
        // then announced here does not get a second one. CreateFleetRecord fills the record set
        // alone; the entry by object id is made here.
        if (id != 0 && !FindRecord(id))
            m_RecordsById[id] = CreateFleetRecord(id);
        break;
    }
    case SEFleetDeleted: {
        const auto* deleted = static_cast<const ObjectEventRecord*>(event);
        AIRecord* record = deleted && deleted->m_pObject ? FindRecord(deleted->m_pObject->GetID()) : nullptr;
        if (!record || record->GetKind() != AIRecord::KIND_FLEET)
            break;
        AIEvent removed;
        removed.m_Kind = AIEVENT_RECORD_REMOVED;
        removed.m_pRecord = record;
        // Posted before the record is doomed: delivery reads the record's kind and object id, and
        // a handler can still find it by id. ScheduleDelete then leaves the object alive until the
        // outermost dispatch ends, so a pointer the handler kept stays valid until then.
        Post(removed);
        ScheduleDelete(record);
        break;
    }
    case SEFleetNotice: {
        const auto* notice = static_cast<const FleetNoticeRecord*>(event);
        AIRecord* record = notice ? FindRecord(notice->m_FleetID) : nullptr;
        if (record && record->GetKind() == AIRecord::KIND_FLEET) {
            AIEvent posted;
            posted.m_Kind = AIEVENT_FLEET;
            posted.m_pRecord = record;
            posted.m_Words[0] = static_cast<int32_t>(notice->m_NodeID);
            Post(posted);
        }
        break;
    }
    case SEShipRemoved:
    case SETermShip:
        // The (task, fleet) pairs come with the AI task framework; the
        // context drops a fleet's pairs itself (AIPlayerContext::OnClientEvent).
        break;
    case SESystemNotice: {
        const auto* notice = static_cast<const SystemNoticeRecord*>(event);
        // The fifth word of the notice is matched against the order id. Together with the system
        // id it picks one build order; a notice that matches none is ignored.
        AIRecord* order = notice ? FindBuildOrderRecord(notice->m_SystemID, notice->m_Words[4]) : nullptr;
        if (!order)
            break;
        AIEvent split;
        split.m_Kind = AIEVENT_RECORD_SPLIT;
        split.m_pRecord = order;
        // The handler hears the split and then the removal, both with the order's record still
        // live.
        Post(split);
        AIEvent removed;
        removed.m_Kind = AIEVENT_RECORD_REMOVED;
        removed.m_pRecord = order;
        Post(removed);
        ScheduleDelete(order);
        break;
    }
    case SEEncounterNotice:
        // The build orders resolved against ships come with the AI's small records.
        break;
    case SEAllianceNotify: {
        const auto* notice = dynamic_cast<const AllianceNoticeEventRecord*>(event);
        const auto* message = notice ? dynamic_cast<const SNMAllianceNotify*>(notice->m_pMessage) : nullptr;
        if (message && m_pClient)
            m_Inbox.AddNotice(static_cast<uint32_t>(message->m_OtherId), message->m_Kind,
                              m_pClient->GetCurrentTurn());
        break;
    }
    case SEAllianceInviteProgress:
        TakeProposal(event);
        break;
    case SETurnReportItem: {
        const auto* item = static_cast<const ColonyItemEventRecord*>(event);
        // The lookup takes a record of whatever kind is entered under this id; the kind is not
        // tested here.
        AIRecord* record = item ? FindRecord(item->m_SystemID) : nullptr;
        if (!record)
            break;
        AIEvent posted;
        posted.m_Kind = AIEVENT_RECORD;
        posted.m_pRecord = record;
        posted.m_Words[0] = item->m_Reason;
        Post(posted);
        break;
    }
    case SETurnReport: {
        const auto* report = static_cast<const TurnReportEventRecord*>(event);
        if (!report)
            break;
        // Battles are taken in before the gifts are posted, so a handler that hears of aid already
        // sees the combat records of this report.
        TakeCombatReports(report);
        for (const TurnReportGift& gift : report->m_Gifts) {
            AIEvent aid;
            aid.m_Kind = AIEVENT_AID_RECEIVED;
            aid.m_Words[0] = static_cast<int32_t>(gift.m_FromPlayerID);
            aid.m_Words[1] = gift.m_Kind;
            aid.m_Words[2] = gift.m_Amount;
            Post(aid);
        }
        break;
    }
    case SETurnStart: {
        // Earlier turns' messages are answered first, now that the turn's
        // orders are open (a gift is an order).
        TakeInbox();
        AIEvent process;
        process.m_Kind = AIEVENT_PROCESS_TURN;
        Post(process);
        break;
    }
    default:
        break;
    }
}

int32_t AIEventMedium::Post(const AIEvent& event)
{
    // By record id; a record added while posting hears the next event, one
    // doomed while posting still hears this one. Every live record hears the
    // post; only those it can change are walked.
    ++m_PostCount;
    // Records react before the handler runs, so the handler sees them with the event already
    // applied.
    DeliverToRecords(event);
    if (m_Handlers.empty())
        return 0;
    // With nested dispatches the innermost handler gets the event, not the one that began the
    // outer dispatch. The reference must not be used after the call, since the handler may
    // dispatch again and make m_Handlers reallocate.
    const HandlerFrame& top = m_Handlers.back();
    return top.m_Handler ? top.m_Handler(event, top.m_pContext) : 0;
}

void AIEventMedium::NoteRegisteredFleet(uint32_t fleetId, const AIRecord& record)
{
    // Record ids are kept instead of pointers, so a holder deleted in the meantime is simply not
    // found at delivery. Each id is entered once, which makes a record hear the removal once
    // however often it registers the fleet.
    std::vector<uint32_t>& holders = m_RegisteredFleets[fleetId];
    if (std::find(holders.begin(), holders.end(), record.GetRecordId()) == holders.end())
        holders.push_back(record.GetRecordId());
}

void AIEventMedium::DeliverToRecords(const AIEvent& event)
{
    if (event.m_Kind == AIEVENT_ANALYSIS_START) {
        // Released before the handler, which adds and dooms records most.
        const std::shared_ptr<std::vector<AIRecord*>> records = LiveRecords();
        for (AIRecord* record : *records)
            record->OnAIEvent(event);
        // The analysis start empties the records' registers, so the holders noted up to now no
        // longer apply.
        m_RegisteredFleets.clear();
        return;
    }
    if (event.m_Kind != AIEVENT_RECORD_REMOVED || !event.m_pRecord ||
        event.m_pRecord->GetKind() != AIRecord::KIND_FLEET)
        return;
    const auto found = m_RegisteredFleets.find(event.m_pRecord->GetObjectId());
    if (found == m_RegisteredFleets.end())
        return;
    // The list is taken out of the map before delivery. A record that registers the fleet again
    // while reacting then starts a new entry instead of growing the vector being walked.
    std::vector<uint32_t> holders = std::move(found->second);
    m_RegisteredFleets.erase(found);
    // In record set order, as every record would hear it.
    std::sort(holders.begin(), holders.end());
    for (uint32_t id : holders) {
        // Looked up afresh for each id, because a holder may have been doomed or deleted since it
        // registered the fleet, even by a record that reacted just before it.
        const auto record = m_Records.find(id);
        if (record != m_Records.end() && !m_Doomed.contains(id))
            record->second->OnAIEvent(event);
    }
}

std::shared_ptr<std::vector<AIRecord*>> AIEventMedium::LiveRecords()
{
    // The flag starts out true, so the first call builds the list. Whenever the flag is false
    // m_pLive is set, and EditableLiveSlot relies on that.
    if (!m_bLiveStale && m_pLive)
        return m_pLive;
    // A post still walking the old list keeps it; otherwise its buffer is reused.
    if (!m_pLive || m_pLive.use_count() > 1)
        m_pLive = std::make_shared<std::vector<AIRecord*>>();
    m_pLive->clear();
    m_pLive->reserve(m_Records.size());
    // The map yields ascending record ids, which gives the list the order that the binary search
    // in EditableLiveSlot needs.
    for (const auto& [id, record] : m_Records)
        if (!m_Doomed.contains(id))
            m_pLive->push_back(record.get());
    m_bLiveStale = false;
    return m_pLive;
}

// The returned iterator means something only while m_bLiveStale is still false after the call, so
// callers test the flag before they use it. With live ids 3, 5 and 9, id 7 gives the slot of 9,
// where an insert keeps the order, and id 5 gives its own slot.
std::vector<AIRecord*>::iterator AIEventMedium::EditableLiveSlot(uint32_t id)
{
    if (m_bLiveStale)
        return {};
    // A post walking the list keeps it as it is: the list is made anew at the next post.
    if (m_pLive.use_count() > 1) {
        m_bLiveStale = true;
        return {};
    }
    return std::lower_bound(m_pLive->begin(), m_pLive->end(), id,
                            [](const AIRecord* live, uint32_t key) { return live->GetRecordId() < key; });
}

void AIEventMedium::RecordAdded(AIRecord* record)
{
    // Post counts before it delivers, so a record added during post 8 is stamped 8 and hears from
    // post 9 on.
    record->MarkJoined(m_PostCount);
    // Fresh ids mostly come last, but the counter may have wrapped.
    const auto at = EditableLiveSlot(record->GetRecordId());
    if (!m_bLiveStale)
        m_pLive->insert(at, record);
}

void AIEventMedium::RecordDoomed(AIRecord* record)
{
    // ScheduleDelete has already put the id into m_Doomed, so the record stays out of the list
    // even when the list is stale and gets rebuilt later.
    record->MarkDoomed(m_PostCount);
    const auto at = EditableLiveSlot(record->GetRecordId());
    // lower_bound gives the next higher id when this one is missing, so the pointer is compared
    // before erasing; otherwise a different record could drop out of the list.
    if (!m_bLiveStale && at != m_pLive->end() && *at == record)
        m_pLive->erase(at);
}

// Sorts an invitation three ways: a closed one is passed to the inbox, the AI's own is accepted at
// once, and one that still needs this player's answer waits for TakeInbox. Events of another type
// fail the dynamic_casts and end here.
void AIEventMedium::TakeProposal(const StrategyEvent* event)
{
    const auto* notice = dynamic_cast<const AllianceNoticeEventRecord*>(event);
    const auto* progress =
        notice ? dynamic_cast<const SNMAllianceInviteProgress*>(notice->m_pMessage) : nullptr;
    const auto* received =
        progress ? dynamic_cast<const AllianceInvitation*>(progress->m_pInvitation.get()) : nullptr;
    const StrategyPlayer* own = m_pClient ? m_pClient->GetLocalPlayer() : nullptr;
    if (!received || !own)
        return;
    if (received->m_bClosed) {
        m_Inbox.AddProposal(*received, m_pClient->GetCurrentTurn()); // no longer waits
        return;
    }
    AllianceInvitation invitation = *received;
    const int32_t ownId = static_cast<int32_t>(own->GetID());
    const AllianceResponse* response = invitation.FindResponse(ownId);
    // Not the AI's to answer, or answered already.
    if (!response || response->m_bConfirmed)
        return;
    // The inviter has a response of its own to confirm. Returning here keeps the AI from later
    // being asked to judge its own proposal.
    if (invitation.m_Inviter.m_PlayerId == ownId) {
        m_pClient->SendAllianceReply(static_cast<int32_t>(invitation.m_Id),
                                     AllianceResponse::ALRESPONSE_ACCEPT, true);
        return;
    }
    m_Inbox.AddProposal(invitation, m_pClient->GetCurrentTurn());
}

void AIEventMedium::TakeInbox()
{
    if (!m_pClient)
        return;
    const StrategyPlayer* own = m_pClient->GetLocalPlayer();
    if (own && own->IsEliminated()) {
        m_Inbox.Clear();
        return;
    }
    auto* context = dynamic_cast<AIPlayerContext*>(m_pClient->GetAIContext());
    for (const AIInboxEntry& entry : m_Inbox.TakeDue(m_pClient->GetCurrentTurn())) {
        switch (entry.m_Kind) {
        case AIInboxEntry::KIND_MESSAGE:
            if (context && entry.m_pMessage)
                AIReplyToMessage(*context, *entry.m_pMessage);
            break;
        case AIInboxEntry::KIND_PROPOSAL:
            AnswerProposal(entry.m_Invitation);
            break;
        case AIInboxEntry::KIND_NOTICE: {
            // A notice about a player without a player record is dropped, since the event would
            // have nothing to act on.
            AIRecord* record = FindPlayerRecord(entry.m_SenderId);
            if (!record)
                break;
            AIEvent posted;
            posted.m_Kind = AIEVENT_PLAYER_VALUE;
            posted.m_pRecord = record;
            posted.m_Words[0] = entry.m_NoticeKind;
            Post(posted);
            break;
        }
        default:
            break;
        }
    }
}

// Repeats the closed and confirmed tests of TakeProposal on the entry that waited, then turns the
// join case into an event kind. The words carry the invitation id and the inviter's id; m_pRecord
// is null when the inviter has no player record.
void AIEventMedium::AnswerProposal(const AllianceInvitation& received)
{
    const StrategyPlayer* own = m_pClient ? m_pClient->GetLocalPlayer() : nullptr;
    if (!own || received.m_bClosed)
        return;
    AllianceInvitation invitation = received;
    const int32_t ownId = static_cast<int32_t>(own->GetID());
    const AllianceResponse* response = invitation.FindResponse(ownId);
    if (!response || response->m_bConfirmed)
        return;
    AIEvent posted;
    posted.m_pRecord = FindPlayerRecord(static_cast<uint32_t>(invitation.m_Inviter.m_PlayerId));
    posted.m_Words[0] = static_cast<int32_t>(invitation.m_Id);
    posted.m_Words[1] = invitation.m_Inviter.m_PlayerId;
    switch (invitation.m_JoinCase) {
    case AllianceInvitation::ALJOIN_NONE:
        posted.m_Kind = AIEVENT_PROPOSAL_NONAGGRESSION;
        break;
    case AllianceInvitation::ALJOIN_NEW:
        posted.m_Kind = AIEVENT_PROPOSAL_ALLIANCE;
        break;
    case AllianceInvitation::ALJOIN_INVITEE_JOINS:
    case AllianceInvitation::ALJOIN_MERGE:
        // A member's vote on someone else's merger is not the AI's proposal.
        if (invitation.m_Invitee.m_PlayerId != ownId)
            return;
        // Reached only when this player is the invitee. If player 7 offers player 3 a merger and
        // player 4 has a vote in it, 3 gets the treaty event and 4 gets none. When the inviter
        // joins, that test does not apply.
        [[fallthrough]];
    case AllianceInvitation::ALJOIN_INVITER_JOINS:
        posted.m_Kind = AIEVENT_PROPOSAL_TREATY;
        posted.m_Words[2] = static_cast<int32_t>(invitation.m_Inviter.m_Members);
        break;
    default:
        return;
    }
    Post(posted);
}

void AIEventMedium::AddBuildOrderRecords()
{
    if (!m_pClient)
        return;
    for (int32_t i = 0; i < m_pClient->GetSystemCount(); ++i) {
        const StarSystem* system = m_pClient->GetStarSystem(i);
        if (!system || system->IsDestroyed())
            continue;
        // An order is known by system and order id together, so the same order id at two systems
        // gives two records.
        for (const BuildOrder& order : system->m_BuildQueue)
            if (!FindBuildOrderRecord(system->GetID(), order.m_OrderID))
                AddRecord(AIRecord::KIND_BUILD_ORDER, system->GetID(), order.m_OrderID);
    }
}

void AIEventMedium::AddFleetRecords()
{
    if (!m_pClient)
        return;
    for (int32_t i = 0; i < m_pClient->GetFleetCount(); ++i)
        if (const StarFleet* fleet = m_pClient->GetStarFleet(i))
            if (!FindRecord(fleet->GetID()))
                m_RecordsById[fleet->GetID()] = CreateFleetRecord(fleet->GetID());
}

void AIEventMedium::AddSystemRecords()
{
    if (!m_pClient)
        return;
    for (int32_t i = 0; i < m_pClient->GetSystemCount(); ++i) {
        const StarSystem* system = m_pClient->GetStarSystem(i);
        if (system && !system->IsDestroyed() && !FindRecord(system->GetID()))
            m_RecordsById[system->GetID()] = CreateSystemRecord(system->GetID());
    }
    // The systems whose view was stamped this turn.
    const int32_t turn = m_pClient->GetCurrentTurn();
    // A second pass, so that all system records exist before the first stamped event goes out and
    // a handler can look up the other systems too.
    for (int32_t i = 0; i < m_pClient->GetSystemCount(); ++i) {
        const auto* system = dynamic_cast<const ClientSystem*>(m_pClient->GetStarSystem(i));
        if (!system || system->m_ViewTurnStamp != turn)
            continue;
        AIRecord* record = FindRecord(system->GetID());
        if (!record || record->GetKind() != AIRecord::KIND_SYSTEM)
            continue;
        AIEvent stamped;
        stamped.m_Kind = AIEVENT_SYSTEM_STAMPED;
        stamped.m_pRecord = record;
        Post(stamped);
    }
}

void AIEventMedium::AddPlayerRecords()
{
    if (!m_pClient)
        return;
    for (int32_t i = 0; i < m_pClient->GetPlayerCount(); ++i)
        if (const StrategyPlayer* player = m_pClient->GetPlayerAt(i))
            if (!FindRecord(player->GetID()))
                AddRecord(AIRecord::KIND_PLAYER, player->GetID());
}

// The order of the steps decides the record ids. From a counter of 0, two build orders, one fleet,
// three systems and two players get 1-2, 3, 4-6 and 7-8. Ids set the delivery order and go into
// the sync log, so reordering the steps changes both.
void AIEventMedium::CreateRecords()
{
    AddBuildOrderRecords();
    AddFleetRecords();
    AddSystemRecords();
    AddPlayerRecords();
}

// Doomed records are not found, because ScheduleDelete takes them out of this map at once.
AIRecord* AIEventMedium::FindRecord(uint32_t id) const
{
    auto it = m_RecordsById.find(id);
    return it == m_RecordsById.end() ? nullptr : it->second;
}

AIRecord* AIEventMedium::FindPlayerRecord(uint32_t id) const
{
    AIRecord* record = FindRecord(id);
    return record && record->GetKind() == AIRecord::KIND_PLAYER ? record : nullptr;
}

// Build orders have no entry in m_RecordsById, since their object id is that of their system, so
// this walks the whole record set. Doomed orders remain in the set until the flush and have to be
// skipped.
AIRecord* AIEventMedium::FindBuildOrderRecord(uint32_t systemId, int32_t orderId) const
{
    for (const auto& [id, record] : m_Records)
        if (record->GetKind() == AIRecord::KIND_BUILD_ORDER && record->GetObjectId() == systemId &&
            record->GetOrderId() == orderId && !m_Doomed.contains(id))
            return record.get();
    return nullptr;
}

AIRecord* AIEventMedium::AddRecord(int32_t kind, uint32_t objectId, int32_t orderId)
{
    AIRecord* added = nullptr;
    if (kind == AIRecord::KIND_FLEET)
        added = CreateFleetRecord(objectId);
    else if (kind == AIRecord::KIND_SYSTEM)
        added = CreateSystemRecord(objectId);
    else {
        const uint32_t recordId = NewRecordId();
        auto record = std::make_unique<AIRecord>(kind, recordId, objectId, orderId);
        record->SetOwner(this);
        added = record.get();
        m_Records.emplace(recordId, std::move(record));
        RecordAdded(added);
    }
    // A build order entered here would replace the record of its system. For the other kinds an
    // existing entry is overwritten without dooming the old record, so check FindRecord before
    // calling.
    if (kind != AIRecord::KIND_BUILD_ORDER)
        m_RecordsById[objectId] = added;
    return added;
}

uint32_t AIEventMedium::NewRecordId()
{
    // -1 before the step would wrap to 0; ids still in use are skipped.
    uint32_t before = 0;
    // From UINT32_MAX the first step gives 0 and the loop goes on; the next gives 1, or 2 if 1 is
    // still in use. Doomed records count as in use until they are flushed.
    do {
        before = m_LastAIObjectID++;
    } while (m_Records.contains(m_LastAIObjectID) || before == UINT32_MAX);
    return m_LastAIObjectID;
}

// The record set owns the new record. The pointer stays valid while other records come and go,
// until FlushDoomed erases this one.
AIFleetRecord* AIEventMedium::CreateFleetRecord(uint32_t fleetId)
{
    const uint32_t recordId = NewRecordId();
    auto record = std::make_unique<AIFleetRecord>(recordId, fleetId);
    record->SetOwner(this);
    AIFleetRecord* added = record.get();
    m_Records.emplace(recordId, std::move(record));
    RecordAdded(added);
    return added;
}

AISystem* AIEventMedium::CreateSystemRecord(uint32_t systemId)
{
    const uint32_t recordId = NewRecordId();
    auto record = std::make_unique<AISystem>(recordId, systemId);
    record->SetOwner(this);
    AISystem* added = record.get();
    m_Records.emplace(recordId, std::move(record));
    RecordAdded(added);
    return added;
}

void AIEventMedium::TakeCombatReports(const TurnReportEventRecord* report)
{
    const int32_t turn = m_pClient ? m_pClient->GetCurrentTurn() : 0;
    // Every turn report carries the whole list of reports the server still
    // keeps, so a battle comes again turn after turn. Only battles not held
    // before this intake and fought in the turn just ended (or this one) are
    // new: a record taken earlier and dropped since must not come back
    // stamped as a fresh battle.
    // The server appends reports as battles end, so turns never fall along
    // the list: the recent ones are its tail, and the walk from the back stops
    // at the first older report instead of visiting the whole long list.
    std::vector<const CombatDescriptor*> recent;
    if (report && report->m_pCombatReports) {
        const CombatList& list = *report->m_pCombatReports;
        // In turn 12, with reports of turns 9, 11, 11 and 12, the walk takes 12, 11 and 11 and
        // stops at 9. Reports without a system are passed over but do not end the walk.
        for (auto it = list.rbegin(); it != list.rend() && it->m_Turn >= turn - 1; ++it)
            if (it->m_SystemId != 0)
                recent.push_back(&*it);
        // Puts the reports back into list order, so records are appended in the order the battles
        // were listed.
        std::reverse(recent.begin(), recent.end());
    }
    if (!m_bCombatIndexValid)
        IndexCombatRecords();
    // A recent battle is held when some record already names its id; one
    // dropped by this intake still counts.
    std::vector<std::pair<int32_t, bool>> recentIds;
    recentIds.reserve(recent.size());
    // The held flags must be read before the pruning below, which lowers the counts in
    // m_CombatIds. Read afterwards, a battle whose record was just dropped would look new and be
    // added again.
    for (const CombatDescriptor* entry : recent)
        recentIds.emplace_back(entry->m_CombatId, m_CombatIds.contains(entry->m_CombatId));
    std::sort(recentIds.begin(), recentIds.end());
    recentIds.erase(std::unique(recentIds.begin(), recentIds.end()), recentIds.end());
    auto recentSlot = [&recentIds](int32_t id) {
        return std::lower_bound(
            recentIds.begin(), recentIds.end(), id,
            [](const std::pair<int32_t, bool>& known, int32_t wanted) { return known.first < wanted; });
    };
    // Most intakes drop nothing: the walk over the records comes only when a
    // record has no system or a system they name has expired (the order the
    // systems are tested in changes no answer).
    const auto* context =
        m_pClient ? dynamic_cast<const AIPlayerContext*>(m_pClient->GetAIContext()) : nullptr;
    // System 0 stands for a record without a system. Without an AI context this is the only test
    // that can start a prune.
    bool drop = m_CombatSystems.contains(0);
    if (!drop && context)
        for (const auto& [systemId, count] : m_CombatSystems)
            if (AICombatRecordExpired(systemId, *context)) {
                drop = true;
                break;
            }
    // Runs after the loop over m_CombatSystems has ended, because the callback can erase keys from
    // that map.
    if (drop)
        AIPruneCombatRecords(context, m_CombatRecords,
                             [this](const AICombatRecord& record) { IndexCombatRecord(record, -1); });
    // A null report leaves the recent list empty, so the loop body can rely on report being set.
    for (const CombatDescriptor* entry : recent) {
        // Every recent id has its slot.
        if (recentSlot(entry->m_CombatId)->second)
            continue;
        AICombatRecord record;
        // This is the turn of the intake, not of the battle: one fought in turn 11 and reported in
        // turn 12 is stamped 12, while the copied report keeps its own turn.
        record.m_Turn = turn;
        // The report's automatic-resolution flag is the flag it carries.
        record.m_bMarked = entry->m_bAutomatic;
        record.m_SystemId = static_cast<uint32_t>(entry->m_SystemId);
        record.m_Report = *entry;
        // The own side's reports of the participants come with the player's
        // encounters of the turn; a battle it was not in has none.
        for (const TurnReportEncounter& fought : report->m_Encounters)
            if (fought.m_CombatId == entry->m_CombatId) {
                record.m_Enemies = fought.m_TacticalReports;
                break;
            }
        // Must come before the move, since it reads the system and combat id from the record.
        IndexCombatRecord(record, 1);
        m_CombatRecords.push_back(std::move(record));
    }
}

void AIEventMedium::IndexCombatRecords()
{
    m_CombatSystems.clear();
    m_CombatIds.clear();
    for (const AICombatRecord& record : m_CombatRecords)
        IndexCombatRecord(record, 1);
    m_bCombatIndexValid = true;
}

void AIEventMedium::IndexCombatRecord(const AICombatRecord& record, int32_t change)
{
    // A key is erased when its count reaches 0, so contains means that at least one record names
    // it. Two battles at system 5 count 2; dropping one leaves 1, and dropping the other removes
    // the key.
    auto count = [change](auto& map, auto key) {
        if ((map[key] += change) <= 0)
            map.erase(key);
    };
    count(m_CombatSystems, record.m_SystemId);
    count(m_CombatIds, record.m_Report.m_CombatId);
}

// Writes the entries in a fixed order and adds up what each log call returns; the unsigned sum may
// wrap. Machines have to log the same sequence, so a change of order or label changes the log.
uint32_t AIEventMedium::SyncLogState(uint32_t playerId) const
{
    uint32_t sum = SyncLog::LogUInt(playerId, "GetNetworkID( m_pAgent->GetClient()->GetThisPlayer() )");
    sum += SyncLog::LogUInt(m_LastAIObjectID, "m_LastAIObjectID");
    // Doomed records still in the set are logged as well, so the result depends on whether the
    // flush has run.
    for (const auto& [id, record] : m_Records) {
        sum += SyncLog::LogUInt(id, "i->first");
        const AIRecord* child = record.get();
        sum += SyncLog::LogChild([child] { return child->SyncLog(); }, "*i->second");
    }
    std::vector<std::pair<uint32_t, const AIRecord*>> byId(m_RecordsById.begin(), m_RecordsById.end());
    std::sort(byId.begin(), byId.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [id, record] : byId) {
        sum += SyncLog::LogUInt(id, "i->first");
        sum += SyncLog::LogUInt(record->GetID(), "i->second->GetID()");
    }
    return sum;
}

void AIEventMedium::ScheduleDelete(AIRecord* record)
{
    if (!record)
        return;
    auto it = m_RecordsById.find(record->GetObjectId());
    // The entry goes only if it points to this very record. For a build order the lookup finds its
    // system's record, which has to stay.
    if (it != m_RecordsById.end() && it->second == record)
        m_RecordsById.erase(it);
    // insert reports whether the id was new, so scheduling a record twice dooms and stamps it
    // once.
    if (m_Doomed.insert(record->GetRecordId()).second)
        RecordDoomed(record);
    // Outside any dispatch nothing can still hold it.
    if (m_Handlers.empty())
        FlushDoomed();
}

void AIEventMedium::FlushDoomed()
{
    if (m_Doomed.empty())
        return;
    // Erasing destroys the record, and pointers to it dangle from here on. Its id may remain in
    // m_RegisteredFleets, where delivery skips ids it cannot find.
    for (uint32_t id : m_Doomed)
        m_Records.erase(id);
    // The live list left them out when they were doomed.
    m_Doomed.clear();
}
