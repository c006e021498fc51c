// The turn driver: the order of everything that happens in a turn. Every
// machine runs these steps on the same state with the same orders and draws
// from the server's one random source, so each walks its lists in stored order.
#include "engine/core/Log.h"
#include "engine/core/ScriptState.h"
#include "game/defs/Tech.h"
#include "game/strategy/galaxy/ServerSystem.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/model/CombatResultRecord.h"
#include "game/strategy/model/EncounterLinks.h"
#include "game/strategy/model/FleetAction.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyEvents.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/TurnEncounter.h"
#include "game/strategy/server/StrategyServer.h"

#include <algorithm>
#include <string>
#include <string_view>

extern "C" {
#include <lua.h>
}

namespace {

// The numbered events the turn driver sends each player's client.
constexpr int32_t kEventNewTurn = 34;
constexpr int32_t kEventTurnStart = 36;
constexpr int32_t kEventLastPlaying = 37;

// Fleet flag words ("FtFlg").
constexpr uint32_t kFleetFlagTransitMark = 0x40;

// The player must choose its encounters in the encounter phase.
constexpr int32_t kStatusChoosingEncounters = 1;
constexpr int32_t kStatusPlaying = 0;

// True for names ending in "_Root". The length is tested first because a name shorter than five
// characters would make the unsigned subtraction wrap round, and compare throws on a start past
// the end.
bool IsRootTech(const Tech* tech)
{
    const std::string& name = tech->GetName();
    static constexpr std::string_view kRootSuffix = "_Root";
    return name.size() >= kRootSuffix.size() &&
           name.compare(name.size() - kRootSuffix.size(), kRootSuffix.size(), kRootSuffix) == 0;
}

// Folds the listed actions into one mask with a bit for each, so that RunShipActions can be given
// a whole set in one call. An empty list gives 0.
uint32_t ActionSet(std::initializer_list<int32_t> actions)
{
    uint32_t set = 0;
    for (int32_t action : actions)
        set |= StrategyServer::ActionBit(action);
    return set;
}

} // namespace

void StrategyServer::SendTurnEvent(uint32_t playerId, int32_t eventId, int32_t value)
{
    const ValueEventRecord record(value);
    SendEvent(playerId, eventId, record);
}

// Uses the scenario's script interface if there is one, else the script the server holds itself.
// The result is false both when there is no script and when the call fails, so a caller can't tell
// the two apart.
bool StrategyServer::RunScriptEntryPoint(const char* function)
{
    ScriptState* script = GetScenarioScriptInterface();
    if (!script && m_pScenarioScript)
        script = m_pScenarioScript.get();
    // A failing hook logs one line there; the turn goes on either way.
    return script && script->CallFunction(function);
}

void StrategyServer::RunScenarioHook(int32_t hook, TurnEncounter* encounter, const CombatResultRecord* result)
{
    if (m_pScenario)
        m_pScenario->OnServerHook(hook, encounter, result);
}

void StrategyServer::OnShipBuilt(StarShip*, const BuildCompletionRecord& record)
{
    m_BuildCompletions.push_back(record);
}

// Raises m_Frame before anything else, because the statistics, the views and the events of this
// turn are all stamped with it. The lists that gather records over a turn are emptied here, so
// last turn's entries can be read until the next call.
void StrategyServer::BeginTurn()
{
    ++m_Frame;
    m_bTurnInProgress = true;
    LogDebug("\n\nBegin processing turn %d.\n", m_Frame);
    ResetTurnStatistics();
    m_EncounterParticipations.clear();
    m_BuildCompletions.clear();
    m_NewNodePaths.clear();
    PruneMarkedSystems();
    PruneCombatReports();
    // Must run before ProcessTurn moves a fleet: a player whose last ship leaves a system is no
    // longer aware of it afterwards, and its view could not be taken then.
    SaveSystemViews();
    ClearSystemTurnMarks();
    UpdateDriveRecords();
    // No fleet has moved yet this turn: the movement step marks those it moves.
    for (const auto& fleet : m_Fleets)
        fleet->SetFlags(StarFleet::FLAG_MOVED, false);
    for (const auto& player : m_Players)
        SendTurnEvent(player->GetID(), kEventNewTurn, m_Frame);
    RunScenarioHook(SCENARIO_HOOK_TURN_START);
}

// Runs the turn from the stored orders up to the point where players choose their encounters. It
// leaves m_Encounters filled, and ApplyEncounterResults later takes its results in that same
// order.
void StrategyServer::ProcessTurn(float researchFraction)
{
    // The research step takes each player's own research rate; the fraction
    // the network client passes is always 1.
    (void)researchFraction;
    ++m_ModCount;
    SnapshotTurnStart();
    AbandonOrderedSystems();
    RunTradeSectorTurnUpdates();
    UpdateTeamMasks();

    // Gate deployment is left out of this pass, since it has a pass of its own right after
    // MoveFleets. The later pass with true as its last argument takes all seven actions together.
    RunShipActions(ActionSet({SHIP_ACTION_COLONIZE, SHIP_ACTION_REFINE, SHIP_ACTION_MINE, SHIP_ACTION_DUMPORE,
                              SHIP_ACTION_SCUTTLE, SHIP_ACTION_DUMPSLAVES}),
                   false);
    RunNodeSpaceHazards();
    MoveFleets();
    RunShipActions(ActionSet({SHIP_ACTION_DEPLOYGATE}), false);

    for (int32_t i = 0; i < GetSystemCount(); ++i)
        if (ServerSystem* system = GetServerSystem(i))
            system->UpdateTurn();
    for (int32_t i = 0; i < GetPlayerCount(); ++i)
        ResearchTurn(GetPlayerAt(i));
    RefuelAutoRefuelFleets();
    RunShipActions(
        ActionSet({SHIP_ACTION_COLONIZE, SHIP_ACTION_DEPLOYGATE, SHIP_ACTION_REFINE, SHIP_ACTION_MINE,
                   SHIP_ACTION_DUMPORE, SHIP_ACTION_SCUTTLE, SHIP_ACTION_DUMPSLAVES}),
        true);

    QueueRecurringAid();
    DeliverGifts();
    ApplySurrenders();
    AdvanceAIAgendas(0);
    UpdateAIRebellions(1);
    RunScenarioHook(SCENARIO_HOOK_AFTER_MOVEMENT);

    // Movement and the ship actions are over by now, so sensors and known paths are worked out
    // from the fleets' new places before the encounters are built.
    UpdateSensors();
    UpdateAllKnownPaths();
    UpdateDiscoveries();
    ShareTranslationTechWithTreatyPartners();
    RunAutomaticRepairAndRefuel();

    BuildEncounterList();
    for (const auto& encounter : m_Encounters)
        for (const TurnEncounter::Participant& participant : encounter->m_Participants) {
            // Human players and assisted AI players have to choose. An AI player without
            // assistance keeps its status, so nothing waits for a choice from it.
            StrategyPlayer* player = participant.m_pPlayer;
            if (player && (!player->m_bComputerControlled || player->m_bAIAssisted))
                player->m_Status = kStatusChoosingEncounters;
        }
}

void StrategyServer::EndTurnCleanup()
{
    MarkVisitedSystems();
    // Only fleets between systems lose the transit mark; a fleet standing in a system keeps
    // whatever it has.
    for (const auto& fleet : m_Fleets)
        if (!fleet->GetCurrentSystem())
            fleet->SetFlags(kFleetFlagTransitMark, false);
    RunPlayerEndOfTurnResets();
    const float unchanged[3] = {1.0f, 1.0f, 1.0f};
    for (const auto& player : m_Players)
        ApplyPerformanceMods(player->GetID(), unchanged);
    m_bTurnInProgress = false;
    RotateTurnRecords();
}

// Opens the next round of orders unless the game is over. The resume hook and on_game_resume run
// only on the first call, when m_ResumeCount goes from 0 to 1, while on_new_turn runs on each
// call.
void StrategyServer::ResumeGame()
{
    if (IsGameOver())
        return;
    ++m_ResumeCount;
    if (m_ResumeCount == 1) {
        RunScenarioHook(SCENARIO_HOOK_RESUME);
        RunScriptEntryPoint("on_game_resume");
    }
    RunScriptEntryPoint("on_new_turn");

    // Drops all orders held and leaves exactly one blank entry per player. SetPlayerAIControl
    // relies on this when it compares the two sizes.
    m_TurnOrders.assign(m_Players.size(), PlayerOrders());
    for (const auto& player : m_Players)
        if (!player->IsEliminated())
            player->m_Status = kStatusPlaying;
    // A second loop, so that every player's status is already set when the first client hears of
    // the turn's start. Eliminated players are not put back to playing above.
    for (const auto& player : m_Players)
        if (player->m_Status == kStatusPlaying)
            SendTurnEvent(player->GetID(), kEventTurnStart, m_Frame);
}

// Assistance counts only together with AI control: a call with false and true clears both flags.
// Orders already held for the player are dropped, as they came from whoever was in control before.
void StrategyServer::SetPlayerAIControl(uint32_t playerId, bool aiControlled, bool aiAssisted)
{
    StrategyPlayer* player = FindPlayer(playerId);
    if (!player)
        return;
    player->m_bComputerControlled = aiControlled;
    player->m_bAIAssisted = aiControlled && aiAssisted;
    const int32_t index = player->GetPlayerIndex();
    // The sizes differ until ResumeGame has set up the order list for the present players, and
    // then there is nothing to reset.
    if (m_TurnOrders.size() == m_Players.size() && index >= 0 && index < GetTurnOrderCount())
        m_TurnOrders[static_cast<size_t>(index)] = PlayerOrders();
}

void StrategyServer::CleanupAfterClient(uint32_t playerId)
{
    StrategyPlayer* player = FindPlayer(playerId);
    if (!player) {
        LogDebug("StrategyServer: Can't cleanup after client, player %d not found.\n",
                 static_cast<int32_t>(playerId));
        return;
    }
    const int32_t index = player->GetPlayerIndex();
    if (index >= 0 && index < GetTurnOrderCount()) {
        PlayerOrders& held = m_TurnOrders[static_cast<size_t>(index)];
        // Clears the slot only if it is unfilled (id 0) or holds this player's own orders; orders
        // held there under another id stay.
        if (held.m_PlayerId == 0 || static_cast<uint32_t>(held.m_PlayerId) == playerId)
            held = PlayerOrders();
    }
    // Tested apart from the orders, because m_PlayerEntries is bounded by kMaxPlayers and the
    // order list by its current size.
    if (index >= 0 && index < kMaxPlayers)
        m_PlayerEntries[index] = PlayerClientEntry();
    // The player's client knows nothing any more: its seen and known marks go.
    ForgetPlayerKnowledge(index);
}

// Makes a new object for each encounter, so the caller's list outlives the clearing of
// m_Encounters in ApplyEncounterResults. Whatever was in out before is destroyed.
void StrategyServer::CopyEncounterList(std::vector<std::unique_ptr<TurnEncounter>>& out) const
{
    out.clear();
    for (const auto& encounter : m_Encounters)
        out.push_back(std::make_unique<TurnEncounter>(*encounter));
}

// Keeps one entry per tech name for the observer. The first turn is set once, the last turn moves
// on with each sighting, and m_With gathers the holders' bits. A tech seen on turn 12 with holder
// bit 2 and on turn 20 with holder bit 4 ends as first 12, last 20, with 6.
void StrategyServer::NoteObservedTech(StrategyPlayer* observer, const StrategyPlayer* holder,
                                      const Tech* tech)
{
    if (!observer || !holder || !tech)
        return;
    // Techs of NPC holders are not noted, except those of a rebel AI.
    if (holder->IsNPC() && !holder->IsRebelAI())
        return;
    if (IsRootTech(tech))
        return;
    const std::string& name = tech->GetName();
    auto it = std::find_if(observer->m_ObservedTechs.begin(), observer->m_ObservedTechs.end(),
                           [&name](const ObservedTech& entry) { return entry.m_Name == name; });
    if (it == observer->m_ObservedTechs.end()) {
        ObservedTech entry;
        entry.m_Name = name;
        entry.m_FirstTurn = static_cast<int16_t>(m_Frame);
        observer->m_ObservedTechs.push_back(entry);
        // The push_back may have moved the vector's storage, so the iterator is taken anew before
        // the lines below write through it.
        it = std::prev(observer->m_ObservedTechs.end());
    }
    it->m_LastTurn = static_cast<int16_t>(m_Frame);
    it->m_With |= static_cast<int32_t>(holder->GetPlayerBit());
}
