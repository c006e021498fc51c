// The AI's turn: how each AI event is handled, the order of Prepare Turn,
// Process Turn and the task pass, and the housekeeping that closes every
// turn. Steps that belong to later parts of the AI stand here as named
// empty hooks, in their place in the order.
#include "engine/core/Log.h"
#include "engine/net/BitStream.h"
#include "engine/net/NetMessage.h"
#include "game/ai/AIColonyMaintenance.h"
#include "game/ai/AIDiplomacy.h"
#include "game/ai/AIFleetLogistics.h"
#include "game/ai/AIFleetMaintenance.h"
#include "game/ai/AIForce.h"
#include "game/ai/AIPlayerContext.h"
#include "game/ai/AISectionSurvey.h"
#include "game/ai/AISituation.h"
#include "game/ai/AITaskGeneration.h"
#include "game/ai/StrategyAIRunner.h"
#include "game/script/ScriptClientRead.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/ScriptClientStack.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/TradeSectorList.h"

#include <algorithm>

namespace {

// --- Hooks of Prepare Turn ---
void AIBuildCandidateLists(AIPlayerContext& context)
{
    AICollectColoniseCandidates(context);
    AICollectExplorationCandidates(context);
    AICollectKnownVisibleSystems(context);
    AICollectInvasionCandidates(context);
}
void AIBuildFleetRegisters(AIPlayerContext& context)
{
    AIRegisterOwnFleets(context);
    AIRegisterHostileFleets(context);
}
// --- Hooks of the task pass ---
// Drops every (task, fleet) pair whose fleet has no waypoints left.
void AIDropIdleTaskFleets(AIPlayerContext& context)
{
    // An id that finds no object, or one that is not a StarFleet, gives null from the
    // dynamic_cast, so its pair is dropped as well. The null test has to stay ahead of the
    // waypoint test, which reads through the pointer.
    std::erase_if(context.EditTaskFleets(), [&context](const std::pair<int32_t, uint32_t>& pair) {
        const auto* fleet = dynamic_cast<const StarFleet*>(context.FindObject(pair.second));
        return !fleet || !fleet->GetWaypoints();
    });
}
void AIExecuteTasks(AIPlayerContext& context)
{
    context.ExecuteTasks();
}
void AISortAndEvaluateTasks(AIPlayerContext& context)
{
    context.SortAndEvaluateTasks();
}

} // namespace

// Dispatches one event to its handler and returns 0 for every kind. Kinds without a case fall to
// the default and change nothing but the trace.
int32_t AIPlayerContext::HandleTurnEvent(const AIEvent& event)
{
    // Traced before the switch, so ignored kinds appear too, and an event stands ahead of any that
    // its own handler might cause.
    if (m_pEventTrace)
        m_pEventTrace->push_back(event.m_Kind);
    switch (event.m_Kind) {
    case AIEVENT_PREPARE_TURN:
        PrepareTurn();
        break;
    case AIEVENT_PROCESS_TURN:
        ProcessTurn();
        break;
    case AIEVENT_RECORD_REMOVED:
        OnRecordRemoved(event);
        break;
    // Other values of the first word are ignored. The record is required because its object id
    // names the other player.
    case AIEVENT_PLAYER_VALUE:
        // 4: an alliance ended, 5: a non-aggression pact ended.
        if ((event.m_Words[0] == 4 || event.m_Words[0] == 5) && event.m_pRecord && m_pClient)
            AINotifyRelationEnded(*this, m_pClient->FindPlayer(event.m_pRecord->GetObjectId()),
                                  event.m_Words[0] == 4 ? 2 : 1);
        break;
    case AIEVENT_SYSTEM_LOST:
        OnSystemLost(event);
        break;
    case AIEVENT_AID_RECEIVED:
        AIAcknowledgeAid(*this, event);
        break;
    case AIEVENT_PROPOSAL_TREATY:
    case AIEVENT_PROPOSAL_ALLIANCE:
    case AIEVENT_PROPOSAL_NONAGGRESSION: {
        // Words: the proposal's id, the proposer's id, the proposer's side.
        const StrategyPlayer* proposer =
            m_pClient ? m_pClient->FindPlayer(static_cast<uint32_t>(event.m_Words[1])) : nullptr;
        // Only a treaty carries a mask. An alliance proposal ends up with mask 0 and last argument
        // 2, a non-aggression proposal with mask 0 and last argument 1, a treaty with its third
        // word and 2.
        const uint32_t mask =
            event.m_Kind == AIEVENT_PROPOSAL_TREATY ? static_cast<uint32_t>(event.m_Words[2]) : 0;
        AIAnswerProposal(*this, proposer, mask, event.m_Words[0],
                         event.m_Kind == AIEVENT_PROPOSAL_NONAGGRESSION ? 1 : 2);
        break;
    }
    default:
        break;
    }
    return 0;
}

// Starts the caches empty and switches them on for the lifetime of the scope. The flag is a plain
// bool, not a depth count, so scopes of this kind must not be nested: the inner destructor would
// switch caching off and empty it for the outer one.
AIPathCacheScope::AIPathCacheScope(AIPlayerContext& context) : m_Context(context)
{
    m_Context.m_PathCache.clear();
    m_Context.m_PathCacheTraffic.clear();
    m_Context.m_ResolvedDesigns.clear();
    m_Context.m_DesignMatches.clear();
    m_Context.m_SystemObjects.clear();
    m_Context.m_bSystemObjectsMade = false;
    m_Context.m_bPathCacheOn = true;
}

// Runs on every way out of the enclosing block, early returns included, so nothing cached in one
// step is read in a later one.
AIPathCacheScope::~AIPathCacheScope()
{
    m_Context.m_PathCache.clear();
    m_Context.m_PathCacheTraffic.clear();
    m_Context.m_ResolvedDesigns.clear();
    m_Context.m_DesignMatches.clear();
    m_Context.m_SystemObjects.clear();
    m_Context.m_bSystemObjectsMade = false;
    m_Context.m_bPathCacheOn = false;
}

AIReachFactsScope::AIReachFactsScope(AIPlayerContext& context) : m_Context(context)
{
    m_Context.m_ReachFacts.clear();
    m_Context.m_bReachFactsOn = true;
}

AIReachFactsScope::~AIReachFactsScope()
{
    m_Context.m_ReachFacts.clear();
    m_Context.m_bReachFactsOn = false;
}

// Turn -1 marks the list as not yet built, so the first GetStepColonies call inside the scope
// fills it.
AIStepColoniesScope::AIStepColoniesScope(AIPlayerContext& context) : m_Context(context)
{
    m_Context.m_StepColonies.clear();
    m_Context.m_StepColoniesTurn = -1;
    m_Context.m_bStepColoniesOn = true;
}

AIStepColoniesScope::~AIStepColoniesScope()
{
    m_Context.m_StepColonies.clear();
    m_Context.m_StepColoniesTurn = -1;
    m_Context.m_bStepColoniesOn = false;
}

// Returns null outside an AIStepColoniesScope, so callers must handle that case. Inside one, the
// list is built on first use: on turn 7 the first call sees -1, fills the list and stores 7, and
// later calls return the same list. The contents last only until the scope ends, and colonies
// gained or lost meanwhile do not show up.
const std::vector<StarSystem*>* AIPlayerContext::GetStepColonies() const
{
    if (!m_bStepColoniesOn)
        return nullptr;
    const int32_t turn = CurrentTurn();
    if (m_StepColoniesTurn != turn) {
        AIDevelopedColonies(*this, m_StepColonies);
        m_StepColoniesTurn = turn;
    }
    return &m_StepColonies;
}

void AIPlayerContext::PrepareTurn()
{
    if (!m_pClient || !m_pOwnPlayer)
        return;
    const AIPathCacheScope paths(*this);
    const AIStepColoniesScope colonies(*this);
    const AIReachFactsScope reach(*this);
    LogDebug("====== AI Prepare Turn (%s) ======\n", m_pOwnPlayer->m_Name.c_str());
    const int32_t turn = CurrentTurn();
    // The list and its turn stamp are reset together, even on a turn that is only waited out.
    // SendPreparedAgain compares the stamp to decide whether the list still applies.
    m_PreparedSends.clear();
    m_PreparedSendsTurn = turn;
    // Serialises each recorded message at once, so the copy does not depend on the message object
    // living on. The type is kept by name, from which SendPreparedAgain looks up the numeric id
    // again.
    m_pClient->SetSendRecorder([this](NetMessage& message) {
        BitStream body;
        body.WriteObject(nullptr, &message);
        PreparedSend& sent = m_PreparedSends.emplace_back();
        sent.m_Type = message.GetType().m_pName;
        sent.m_Body.assign(body.GetData(), body.GetData() + body.GetSize());
    });
    // Takes the recorder off on every return, including the takeover one below. Left on, it would
    // add Process Turn's orders to m_PreparedSends, and a resumed game would send those again too.
    struct StopRecording {
        StrategyClient* m_pClient;
        ~StopRecording() { m_pClient->SetSendRecorder(nullptr); }
    } stopRecording{m_pClient};
    // Zero means not set yet, so the first turn prepared is kept from then on.
    if (m_FirstTurn == 0)
        m_FirstTurn = turn;
    if (turn == 1) {
        m_Attitudes.clear();
        for (int32_t i = 0; i < m_pClient->GetPlayerCount(); ++i) {
            const StrategyPlayer* other = m_pClient->GetPlayerAt(i);
            if (other && other != m_pOwnPlayer && other->GetControlKind() != 0)
                m_Attitudes.emplace_back(other->GetID(), AIAttitudeBase(*this, *other));
        }
    }
    m_TurnNotes.clear();
    m_IdMap.Clear();
    // A waiting player gets neither lists nor diplomacy. ProcessTurn makes the same test and goes
    // straight to CloseTurn.
    if (IsWaitingAfterTakeover())
        return;

    // Drawn here and not in MakeTurnLists, so rebuilding the lists of a loaded turn does not draw
    // a new value.
    m_FavouriteWeaponFamily = static_cast<int32_t>(cl_Random(0, 9));
    MakeTurnLists();
    AIDiplomacyStep(*this);
}

void AIPlayerContext::SendPreparedAgain()
{
    // Put back before any message goes out, and then zeroed so that it happens once. Zero means
    // there is nothing to restore. This step does not depend on the turn check below.
    if (StrategyPlayer* own = m_pClient->GetLocalPlayer(); own && m_LoadedLastObjectId != 0)
        own->UpdateLastObjectId(m_LoadedLastObjectId);
    m_LoadedLastObjectId = 0;
    // Messages prepared on turn 12 are not repeated when the current turn is 13.
    if (m_PreparedSendsTurn != CurrentTurn())
        return;
    const NetMessageRegistry& registry = NetMessageRegistry::Global();
    for (const PreparedSend& sent : m_PreparedSends) {
        NetMessagePtr message;
        // Walks the ids until a type of the saved name is found, passing over ids without a type.
        // An unknown name leaves the message empty, which the check below catches.
        for (int32_t id = 0; id < registry.GetNextTypeID() && !message; ++id)
            if (const NetMessageType* type = registry.FindType(id); type && sent.m_Type == type->m_pName)
                message.reset(registry.CreateMessage(id));
        BitStream body(sent.m_Body.data(), static_cast<int32_t>(sent.m_Body.size()));
        // The message is tested first because the read writes into it. One failure skips that
        // message only, and the rest are still sent.
        if (!message || !body.ReadObject(nullptr, message.get()) || body.HasFailed()) {
            LogWarning("AIPlayerContext::SendPreparedAgain: a saved %s message cannot be sent again\n",
                       sent.m_Type.c_str());
            continue;
        }
        // No recorder is set at this point. With one, each send would append to m_PreparedSends
        // while this loop is walking it.
        m_pClient->SendMessage(*message);
    }
}

void AIPlayerContext::MakeTurnLists()
{
    // Cleared here for both callers: after a normal Prepare Turn, ProcessTurn finds the flag off
    // and neither rebuilds the lists nor sends anything again.
    m_bResumeLoadedTurn = false;
    AISurveySections(*this);
    UpdateNodeSubgraph();
    AIFindIdleDesigns(*this);
    RebuildDevelopedColoniesInReach();
    // Emptied before the collectors run, so no candidate from an earlier turn is left over.
    m_ColoniseCandidates.clear();
    m_ExplorationCandidates.clear();
    m_KnownVisibleSystems.clear();
    m_InvasionCandidates.clear();
    AIBuildCandidateLists(*this);
    AIBuildFleetRegisters(*this);
}

void AIPlayerContext::ProcessTurn()
{
    if (!m_pClient || !m_pOwnPlayer)
        return;
    if (m_bResumeLoadedTurn && !IsWaitingAfterTakeover()) {
        // A game loaded after this turn's Prepare Turn: its lists, in scopes
        // of their own as Prepare Turn has them, and what it sent.
        {
            const AIPathCacheScope paths(*this);
            const AIStepColoniesScope colonies(*this);
            const AIReachFactsScope reach(*this);
            MakeTurnLists();
        }
        SendPreparedAgain();
    }
    const AIPathCacheScope paths(*this);
    LogDebug("====== AI Process Turn (%s) ======\n", m_pOwnPlayer->m_Name.c_str());
    if (!IsWaitingAfterTakeover()) {
        // Dropped before CloseTurn: ending the turn may let the host play it.
        const AIStepColoniesScope colonies(*this);
        const AIReachFactsScope reach(*this);
        // Counts only turns actually played, not those spent waiting after a takeover.
        ++m_ActiveTurns;
        AIHolyWarStep(*this);
        ApplyColonyOutputPolicy();
        // The outlook report stands first so that it runs even when surrender is ruled out.
        // Swapping the operands would skip it.
        if (AIReportSurvivalOutlook(*this) && !m_bNoSurrender)
            AISurrenderStep(*this);
        // The normal rate goes out first because RunTaskPass may replace it with the out-of-money
        // rate later in the same turn.
        m_pClient->OrderResearchRate(kResearchWeight);
        AIManageRefineries(*this);
        DoFleetMaintenance();
        DoResearch();
        // Colony maintenance brackets the task pass, with 1 before it and 0 after it.
        DoColonyMaintenance(1);
        RunTaskPass();
        DoColonyMaintenance(0);
        AIOrderFleetShips(*this);
        AIRunDeferredBuildPlans(*this);
        RetireIdleDesigns();
    }
    CloseTurn();
}

// Executes tasks three times: those carried over, then again once new ones are generated, and last
// after sorting and evaluation. Pairs with idle fleets go first, so the first execution no longer
// sees them.
void AIPlayerContext::RunTaskPass()
{
    AIDropIdleTaskFleets(*this);
    AIUpdateShipIdleMap(*this, m_ShipIdleTurns);
    AIExecuteTasks(*this);
    ::AIGenerateTasks(*this);
    AIVaruAndRetirementStep(*this);
    AIExecuteTasks(*this);
    AISortAndEvaluateTasks(*this);
    AIExecuteTasks(*this);
    if (m_pOwnPlayer->m_Policy != 0)
        AIColonyDefenceReviews(*this);
    AIStartProjects(*this);
    // The flag is used up here, so one shortage lowers to a single extra rate order instead of
    // repeating every turn.
    if (m_bOutOfMoney) {
        m_pClient->OrderResearchRate(kResearchWeightOutOfMoney);
        m_bOutOfMoney = false;
    }
}

void AIPlayerContext::CloseTurn()
{
    // Always, whatever the steps before did: the turn must end.
    EndTurn();
    if (m_pRunner)
        m_pRunner->RunScriptText("collectgarbage()");
    const int32_t turn = CurrentTurn();
    // Keeps the current turn and the two before it: on turn 10, notes from turns 8 to 10 stay and
    // one from turn 7 goes. Notes without an object go at any age.
    std::erase_if(m_EventNotes,
                  [turn](const EventNote& note) { return note.m_ObjectId == 0 || note.m_Turn < turn - 2; });
    // OnSystemLost appends, so the oldest entries are at the front. With three too many, the first
    // three are erased and the newest stay.
    if (m_ConqueredSystems.size() > kMaxConqueredSystems)
        m_ConqueredSystems.erase(m_ConqueredSystems.begin(),
                                 m_ConqueredSystems.end() -
                                     static_cast<std::ptrdiff_t>(kMaxConqueredSystems));
    // A streak survives if it was last extended this turn or the one before: on turn 10, turn 9
    // stays and turn 8 goes.
    std::erase_if(m_EncounterStreaks,
                  [turn](const EncounterStreak& streak) { return streak.m_LastTurn < turn - 1; });
    m_TurnList.clear();
}

void AIPlayerContext::EndTurn()
{
    // Does nothing once orders are closed, so a repeated call does not end the turn twice.
    if (!m_pClient || m_pClient->AreOrdersClosed())
        return;
    m_pClient->EndTurn(true);
}

void AIPlayerContext::ApplyColonyOutputPolicy()
{
    if (m_pOwnPlayer->m_Policy == 0)
        return;
    // Rates orders alone: their route updates read the rest of the game once.
    TradeSectorList* trade = m_pClient->GetTradeSectorList();
    // Begin and End must stay paired, so the loop between them must not return early.
    if (trade)
        trade->BeginRatesBatch();
    for (int32_t i = 0; i < m_pClient->GetSystemCount(); ++i) {
        StarSystem* system = m_pClient->GetStarSystem(i);
        if (!system || system->GetOwner() != m_pOwnPlayer)
            continue;
        // cl_SetOutput with 0, 1, 0, 0: everything into ship construction.
        PlayerRates rates = system->m_OutputRates;
        // Works on a copy, so rates not named here keep their values, and the change reaches the
        // system through the client's order.
        rates.m_Trade = 0.0f;
        rates.m_ShipConstruction = 1.0f;
        rates.m_Infrastructure = 0.0f;
        rates.m_Terraforming = 0.0f;
        m_pClient->OrderSystemRates(system, rates);
    }
    if (trade)
        trade->EndRatesBatch();
}

void AIPlayerContext::OnSystemLost(const AIEvent& event)
{
    const uint32_t systemId = static_cast<uint32_t>(event.m_Words[0]);
    const uint32_t loserId = static_cast<uint32_t>(event.m_Words[1]);
    const uint32_t conquerorId = static_cast<uint32_t>(event.m_Words[2]);
    // Losses of other players, and systems the client cannot find, are ignored.
    if (!m_pClient || !m_pOwnPlayer || !m_pClient->LookupObject<StarSystem>(systemId) ||
        loserId != m_pOwnPlayer->GetID())
        return;
    // A colony wiped out leaves the system to no one: the taker is then the
    // hostile side of the newest battle there.
    const uint32_t conqueror = conquerorId != 0 ? conquerorId : AIConquerorFromCombat(*this, systemId);
    if (conqueror == 0)
        return;
    // Must be added at the end, since CloseTurn trims from the front as the oldest.
    m_ConqueredSystems.push_back({CurrentTurn(), systemId, conqueror});
}

void AIPlayerContext::OnRecordRemoved(const AIEvent& event)
{
    if (!event.m_pRecord || event.m_pRecord->GetKind() != AIRecord::KIND_FLEET)
        return;
    // Tasks and the fleet map both refer to fleets by id, so the removed one is taken out of both.
    TasksForgetObject(event.m_pRecord->GetObjectId());
    m_FleetMap.erase(event.m_pRecord->GetObjectId());
}

void AIPlayerContext::CallAgent(const char* function)
{
    if (!m_pRunner || !m_pClient)
        return;
    // Makes this client the current one while the agent function runs. Push and pop must balance,
    // which is why the null checks return before the push.
    PushScriptClient(m_pClient);
    m_pRunner->CallAgentFunction(function);
    PopScriptClient();
}

void AIPlayerContext::DoFleetMaintenance()
{
    if (!m_pClient || !m_pOwnPlayer)
        return;
    for (int32_t i = 0; i < m_pClient->GetFleetCount(); ++i) {
        StarFleet* fleet = m_pClient->GetStarFleet(i);
        if (fleet && fleet->m_pOwner == m_pOwnPlayer)
            AIRefuelFleet(*this, fleet);
    }
    // Follows the refuelling of all own fleets, and the script's fleet maintenance comes last,
    // after both.
    AIShareSupply(*this, kAISupplyRepair);
    CallAgent("ai_doFleetMaintenance");
}
