/*
 * Runs one player's side of a turn, from open orders to the end-of-turn message, and passes
 * simulation events on to the attached AI and UI. EndTurn closes the orders and freezes a
 * snapshot, which waits out a delay that PollEndTurn watches; CommitEndTurn then sends it, while
 * CancelEndTurn drops it and reopens the orders. SetLocalPlayerId clears all of this state, and
 * ResolveLocalPlayer must run afterwards to fill the cached player pointer, though several queries
 * fall back to a lookup by id.
 */
#include "game/strategy/client/StrategyClient.h"

#include "engine/core/Log.h"
#include "engine/core/Timer.h"
#include "game/defs/SpeechEvents.h"
#include "game/strategy/client/ClientUI.h"
#include "game/strategy/client/RouteFinder.h"
#include "game/strategy/client/StrategyAIContext.h"
#include "game/strategy/galaxy/ClientSystem.h"
#include "game/strategy/galaxy/NodeGraph.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/ClientPlayer.h"
#include "game/strategy/model/CombatRecords.h"
#include "game/strategy/model/ScriptClientStack.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyEvents.h"
#include "game/strategy/model/StrategyIdMap.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/TradeSector.h"
#include "game/strategy/model/TradeSectorList.h"
#include "game/strategy/model/TurnMessages.h"

#include <algorithm>
#include <limits>

namespace {

// Shared by all clients in the process and borrowed, not owned.
IClientAIRunner* s_pAIRunner = nullptr;

} // namespace

StrategyClient::StrategyClient(uint32_t seed)
    : m_Random(seed), m_pNodeGraph(std::make_unique<NodeGraph>(this)),
      m_pTradeSectors(std::make_unique<TradeSectorList>(this))
{
    // Made once every member is: the finder reads the local player.
    m_pRouteFinder = std::make_unique<RouteFinder>(this);
}

void StrategyClient::RebuildRouteFinder()
{
    // The finder over the current systems, paths and local player; kept, not
    // made anew, so that what it knows of unchanged systems stands.
    m_pRouteFinder->Rebuild();
}

StrategyClient::~StrategyClient()
{
    // The attachments go before the view they look at; the view itself goes
    // with the simulation base, after the order records.
    ReleaseAttachments();
    m_CombatReports.clear();
    m_AIRelationValues.clear();
}

// Null uninstalls the runner. ReleaseAI gives an AI back to whichever runner is installed at that
// moment, so clients should let go of their AIs before the runner is cleared or swapped.
void StrategyClient::SetAIRunner(IClientAIRunner* runner)
{
    s_pAIRunner = runner;
}

bool StrategyClient::HasAIRunner()
{
    return s_pAIRunner != nullptr;
}

// Leaves the client with closed orders, no AI and no cached player, so nothing gathered for the
// previous player can go out under the new id.
void StrategyClient::SetLocalPlayerId(uint32_t playerId)
{
    m_PlayerId = playerId;
    m_LocalPlayerIndex = -1;
    m_pLocalPlayer = nullptr;
    ReleaseAI();
    m_bOrdersClosed = true;
    m_TurnStartTime = kTimeUnset;
    m_Orders.Reset();
    m_LateOrders.Reset();
    m_SentOrders.Reset();
    m_bEndTurnPending = false;
    m_RemovedFleetIds.clear();
}

// On failure the pointer is null and the index -1, never a leftover from an earlier player.
bool StrategyClient::ResolveLocalPlayer()
{
    m_pLocalPlayer = FindPlayer(m_PlayerId);
    m_LocalPlayerIndex = -1;
    if (!m_pLocalPlayer)
        return false;
    for (int32_t i = 0; i < GetPlayerCount(); ++i)
        if (GetPlayerAt(i) == m_pLocalPlayer)
            m_LocalPlayerIndex = i;
    return true;
}

// The recorder runs first and even without a send callback, so it sees the message before the
// callback can change it.
void StrategyClient::SendMessage(NetMessage& message)
{
    if (m_SendRecorder)
        m_SendRecorder(message);
    if (m_SendCallback)
        m_SendCallback(message);
}

ClientListener* StrategyClient::GetListener() const
{
    return m_pAIContext;
}

// Clearing the pointer at the end makes a repeated call return at once, which matters because
// CreateAI, SetLocalPlayerId and ReleaseAttachments all come through here.
void StrategyClient::ReleaseAI()
{
    if (!m_pAIContext)
        return;
    m_pAIContext->AttachClient(nullptr);
    if (s_pAIRunner)
        s_pAIRunner->ReleaseAIContext(m_pAIContext);
    else
        LogWarningLevel(2, "StrategyClient::ReleaseAI: no AI runner to free the AI of player %u\n",
                        m_PlayerId);
    m_pAIContext = nullptr;
}

// The old AI goes before the runner is asked for a new one, so a false result means the client has
// no AI at all.
bool StrategyClient::CreateAI(bool flag)
{
    ReleaseAI();
    if (!s_pAIRunner)
        return false; // the Strategy AI subsystem installs the runner
    m_pAIContext = s_pAIRunner->CreateAIContext(*this, flag);
    if (!m_pAIContext)
        return false;
    m_pAIContext->AttachClient(this);
    return true;
}

bool StrategyClient::CreateUI()
{
    // Destroys the old UI before the new one is built; the assignment alone would construct the
    // new one first and have both alive at once.
    m_pUI.reset();
    m_pUI = std::make_unique<ClientUI>(*this);
    return m_pUI != nullptr;
}

void StrategyClient::ReleaseAttachments()
{
    m_pUI.reset();
    ReleaseAI();
}

// One handler per event id: setting another replaces the first.
void StrategyClient::SetEventHandler(int32_t eventId, EventHandler handler)
{
    m_EventHandlers[eventId] = std::move(handler);
}

// The AI hears the event before the UI. Callers such as OnFleetCreated pass a record on their own
// stack, so a listener must copy whatever it wants to keep beyond the call.
void StrategyClient::PostEvent(int32_t eventId, const StrategyEvent* record)
{
    if (m_pAIContext)
        m_pAIContext->OnClientEvent(eventId, record);
    if (m_pUI)
        m_pUI->OnClientEvent(eventId, record);
}

// Silent for a client without a UI. The species picks the voice, with -1 when there is no local
// player.
void StrategyClient::PlaySpeech(StrategyClient* client, int32_t speechId)
{
    if (!client || !client->m_pUI)
        return;
    const StrategyPlayer* local = client->GetLocalPlayer();
    PlaySpeechEvent(local ? local->m_Species : -1, speechId);
}

// --- The end of the turn ---

bool StrategyClient::EndTurn(bool now)
{
    // A turn already waiting out its delay is sent at once when now is set; otherwise the call
    // falls through to the closed-orders test.
    if (m_bEndTurnPending && now)
        return CommitEndTurn();
    if (m_bOrdersClosed)
        return false;
    // The simulation may refuse; nothing here has changed by then, so the player can go on giving
    // orders.
    if (!StrategySim::EndTurn(m_PlayerId))
        return false;
    m_bOrdersClosed = true;
    m_bEndTurnPending = true;
    m_EndTurnRequestTime = static_cast<int64_t>(GetTimerTicks());
    if (m_pUI) {
        m_EndTurnDelay = m_pHost ? m_pHost->GetEndTurnDelay() : 0.0f;
        // Unsaved layout changes reach the orders before the snapshot.
        m_pUI->CommitFleetLayout();
    }
    // From here on the snapshot is what will be sent, so later changes to m_Orders no longer
    // affect this turn.
    TakeOrderSnapshot(m_SentOrders);
    const ValueEventRecord empty;
    HandleEvent(SEEndTurnRequested, &empty);
    // The result is not passed on: true from EndTurn means the turn was ended, not that it was
    // sent. Without a send callback it stays pending.
    if (now)
        CommitEndTurn();
    return true;
}

// Stamps the player id and takes the research rate from the player itself, not from the order
// records. If no player is found, the rate and its flag stay as they were in m_Orders.
void StrategyClient::TakeOrderSnapshot(PlayerOrders& target) const
{
    target.Reset();
    target = m_Orders;
    target.m_PlayerId = static_cast<int32_t>(m_PlayerId);
    const StrategyPlayer* local = m_pLocalPlayer ? m_pLocalPlayer : FindPlayer(m_PlayerId);
    if (local) {
        target.m_ResearchRate = local->m_ResearchRate;
        target.m_bResearchRateSet = true;
    }
}

bool StrategyClient::CommitEndTurn()
{
    if (!m_bEndTurnPending)
        return false;
    if (!m_SendCallback) {
        // Without a way out the orders would be lost while the turn counted
        // as sent: keep them pending.
        LogWarningLevel(2,
                        "StrategyClient::CommitEndTurn: no send callback; the end of turn of player %u stays "
                        "pending.\n",
                        m_PlayerId);
        return false;
    }
    // Saves before anything is sent or cleared, so the save is made while the end of turn is still
    // pending.
    if (m_pHost && m_pHost->IsCurrentClient(*this) && m_pHost->IsSinglePlayerGame())
        m_pHost->AutoSave();

    SNMEndTurn message;
    // The message owns its own copy, so the snapshot can be reset below.
    message.m_pOrders = std::make_unique<PlayerOrders>(m_SentOrders);
    if (m_pAIContext)
        if (const StrategyIdMap* ids = m_pAIContext->GetFleetAssignments())
            message.m_IdMap = *ids;
    m_SendCallback(message);

    m_bEndTurnPending = false;
    m_SentOrders.Reset();
    // The late orders become the new working set, replacing the ones just sent.
    m_Orders = m_LateOrders;
    m_LateOrders.Reset();
    const ValueEventRecord empty;
    // Raised last, so handlers find the turn no longer pending and the order sets already swapped.
    HandleEvent(SEEndTurnSent, &empty);
    return true;
}

// m_Orders is left untouched, so the player continues with the orders given before ending the
// turn; the snapshot and the late orders are discarded.
bool StrategyClient::CancelEndTurn()
{
    if (!m_bEndTurnPending)
        return false;
    if (StrategyPlayer* local = FindPlayer(m_PlayerId))
        local->m_Status = 0;
    m_bOrdersClosed = false;
    m_bEndTurnPending = false;
    m_SentOrders.Reset();
    m_LateOrders.Reset();
    // Listeners hear the cancellation with this client on top of the script stack. Push and pop
    // must stay paired, so add no return between them.
    PushScriptClient(this);
    ++m_ModCount;
    const ValueEventRecord empty;
    PostEvent(SEEndTurnCancelled, &empty);
    PopScriptClient();
    return true;
}

// With a delay of 5 seconds, 4 elapsed leave 1 and the turn waits; at 5 nothing is left and it is
// sent. A commit that fails keeps the turn pending, so the next poll tries again.
void StrategyClient::PollEndTurn()
{
    if (m_bEndTurnPending && m_EndTurnDelay - SecondsSince(m_EndTurnRequestTime) <= 0.0f)
        CommitEndTurn();
}

// Works for both cases: an open turn is ended and sent, and one waiting out its delay is sent now.
void StrategyClient::ForceEndTurn(const StrategyEvent* record)
{
    PostEvent(SEForceEndTurn, record);
    EndTurn(true);
}

// Gives the working orders, not the snapshot waiting to be sent; the result is always true.
bool StrategyClient::CopyPendingOrders(PlayerOrders& out) const
{
    out = m_Orders;
    return true;
}

bool StrategyClient::HasEndedTurn() const
{
    const StrategyPlayer* local = FindPlayer(m_PlayerId);
    return local && local->m_Status == 4;
}

// OnCommand gets a copy it may change. The untouched original is stored last, so it replaces
// whatever applying the orders left in m_Orders.
void StrategyClient::ApplyTurnOrders(const PlayerOrders& orders)
{
    PlayerOrders copy = orders;
    OnCommand(&copy, 1);
    UpdateIDCounters();
    m_Orders = orders;
}

// --- The timers ---

float StrategyClient::SecondsSince(int64_t ticks)
{
    const double frequency = GetTimerFrequencyDouble();
    if (frequency <= 0.0)
        return 0.0f;
    // Subtracts as 64-bit integers and divides as double, because a large tick count would lose
    // precision in a float. At 10,000,000 ticks a second, a difference of 25,000,000 gives 2.5
    // seconds.
    return static_cast<float>(static_cast<double>(static_cast<int64_t>(GetTimerTicks()) - ticks) / frequency);
}

float StrategyClient::GetEndTurnDelayLeft() const
{
    if (!m_bEndTurnPending)
        return 0.0f;
    return std::max(0.0f, m_EndTurnDelay - SecondsSince(m_EndTurnRequestTime));
}

// kNoTimeLimit stands both for a game without a limit and for a timer not yet started, while 0
// means time has run out. A limit of 120 with 90 seconds elapsed gives 30.
float StrategyClient::GetTurnTimeLeft() const
{
    if (m_TurnTimeLimit == kNoTimeLimit || m_TurnStartTime == kTimeUnset)
        return kNoTimeLimit;
    return std::max(0.0f, m_TurnTimeLimit - SecondsSince(m_TurnStartTime));
}

void StrategyClient::StartTurnTimer()
{
    m_TurnStartTime = static_cast<int64_t>(GetTimerTicks());
}

void StrategyClient::ResetTurnTimer()
{
    m_TurnStartTime = kTimeUnset;
}

float StrategyClient::GetEncounterTimeLimit() const
{
    // No encounter-selection timer runs.
    return std::numeric_limits<float>::max();
}

// --- Queries ---

StrategyPlayer* StrategyClient::GetPlayer(int32_t index) const
{
    return GetPlayerAt(index);
}

StrategyPlayer* StrategyClient::GetPlayer() const
{
    return m_pLocalPlayer ? m_pLocalPlayer : FindPlayer(m_PlayerId);
}

StarSystem* StrategyClient::GetSystem(int32_t index) const
{
    return GetStarSystem(index);
}

void StrategyClient::RefreshSystemCategories()
{
    std::vector<StarSystem*> systems;
    systems.reserve(m_Systems.size());
    for (const std::unique_ptr<StarSystem>& system : m_Systems)
        systems.push_back(system.get());
    m_SystemCategories.Rebuild(GetPlayer(), systems);
}

// Takes ownership; a null report is dropped, so the list holds no empty entries.
void StrategyClient::AddCombatReport(std::unique_ptr<CombatDescriptor> report)
{
    if (report)
        m_CombatReports.push_back(std::move(report));
}

// --- The simulation's view and notifications ---

const INodeGraph* StrategyClient::GetNodeGraph() const
{
    return m_pNodeGraph.get();
}

NodePathStore* StrategyClient::GetNodePathStore() const
{
    // The same object as GetNodeGraph returns, here as the store of the paths.
    return m_pNodeGraph.get();
}

std::unique_ptr<StarSystem> StrategyClient::NewSystem()
{
    return std::make_unique<ClientSystem>();
}

std::unique_ptr<StrategyPlayer> StrategyClient::NewPlayer()
{
    return std::make_unique<ClientPlayer>(this);
}

std::unique_ptr<TradeSector> StrategyClient::NewTradeSector()
{
    return std::make_unique<TradeSector>();
}

void StrategyClient::OnFleetCreated(StarFleet* fleet)
{
    const ObjectEventRecord record(fleet);
    PostEvent(SEFleetCreated, &record);
}

void StrategyClient::OnFleetDeleted(StarFleet* fleet)
{
    const ObjectEventRecord record(fleet);
    // Posted before the null test, so listeners can receive a record without a fleet. The id is
    // read after they have run, so they must not free the fleet.
    PostEvent(SEFleetDeleted, &record);
    if (!fleet)
        return;
    const uint32_t id = fleet->GetID();
    if (!m_bOrdersClosed) {
        // The player's own orders removed it: no order about it may reach the server.
        m_RemovedFleetIds.push_back(id);
        m_Orders.RemoveFleetOrders(static_cast<int32_t>(id));
        if (m_bEndTurnPending)
            m_LateOrders.RemoveFleetOrders(static_cast<int32_t>(id));
    }
    std::erase_if(m_NewFleets, [id](const std::pair<uint32_t, bool>& entry) { return entry.first == id; });
}

void StrategyClient::OnShipRemoved(StarShip* ship, int32_t reason)
{
    const ObjectEventRecord record(ship);
    PostEvent(SEShipRemoved, &record);
}

// Only messages of this client's own player reach its UI; the AI is not told here.
void StrategyClient::OnCommMessageAdded(StrategyPlayer* player, const CommMessage& message)
{
    if (!m_pUI || !player || player->GetID() != m_PlayerId)
        return;
    m_pUI->OnCommMessageAdded(message);
    m_pUI->RefreshCommMarkers();
}

void StrategyClient::OnCommMessageRemoved(StrategyPlayer* player, int32_t commId)
{
    if (!m_pUI || !player || player->GetID() != m_PlayerId)
        return;
    m_pUI->OnCommMessageRemoved(commId);
    m_pUI->RefreshCommMarkers();
}
