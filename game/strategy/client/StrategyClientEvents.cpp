// The client's handling of the strategy server's events and of the messages
// the network client hands it: each handler brings the client's view of the
// game in line with the event's record and then passes the event on to the
// AI and the star map screen (PostEvent). A handler checks the ids it needs
// before it changes anything; a missing or duplicate object is logged and the
// event goes no further.
#include "game/strategy/client/StrategyClient.h"

#include "engine/core/Log.h"
#include "engine/ui/UIEventSounds.h"
#include "game/defs/GameDefinitions.h"
#include "game/strategy/client/ClientSpeechCues.h"
#include "game/strategy/client/ClientUI.h"
#include "game/strategy/client/StrategyAIContext.h"
#include "game/strategy/galaxy/ClientSystem.h"
#include "game/strategy/galaxy/NodeGraph.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/ChatEventMessages.h"
#include "game/strategy/model/ClientPlayer.h"
#include "game/strategy/model/CombatRecords.h"
#include "game/strategy/model/DiplomacyMessages.h"
#include "game/strategy/model/ScriptClientStack.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyEvents.h"
#include "game/strategy/model/TradeSector.h"
#include "game/strategy/model/TradeSectorList.h"

#include <algorithm>
#include <typeinfo>

namespace {

// The ids HandleEvent runs a handler for; the others are the client's own
// notifications (6, 9-11, 14, 17, 19, 29) or go straight to the AI (8).
bool IsAcceptedEvent(int32_t eventId)
{
    // Each id listed here has a case in DispatchEvent as well, and the two must stay in step. An
    // id added only to DispatchEvent is turned away in HandleEvent as unrecognized, unless a
    // handler is registered for it; an id added only here reaches the default case there and
    // returns false without a log line.
    switch (eventId) {
    case SEInitGame:
    case SEInitPlayer:
    case SESyncGame:
    case SESyncLocalPlayer:
    case SESyncOtherPlayer:
    case SESyncSystem:
    case SESyncDone:
    case SEUpdateFleet:
    case SEFleetNotice:
    case SEInitFleet:
    case SETermFleet:
    case SEUpdateShip:
    case SEInitShip:
    case SETermShip:
    case SEInitDesign:
    case SETermDesign:
    case SESystemNotice:
    case SEEncounterNotice:
    case SEAllianceNotify:
    case SEAllianceInviteProgress:
    case SEAllianceUpdate:
    case SEForceEndTurn:
    case SEEndTurnRequested:
    case SEEndTurnCancelled:
    case SEEndTurnSent:
    case SENewTurn:
    case SETurnReport:
    case SETurnStart:
    case SELastPlaying:
        return true;
    default:
        return false;
    }
}

// The record of the kind the event carries; null (logged) for a missing
// record or one of another kind, which only a fault of the sender gives.
template <typename T> const T* RecordOf(int32_t eventId, const StrategyEvent* record)
{
    // The record is nearly always of exactly that class: comparing the type
    // records spares the cast its search of the class graph.
    if (record && typeid(*record) == typeid(T))
        return static_cast<const T*>(record);
    // A record of a class derived from T fails the exact comparison above and is accepted here. A
    // null record also comes this way: dynamic_cast of a null pointer gives null, so a missing
    // record and one of the wrong kind share the warning below.
    const T* typed = dynamic_cast<const T*>(record);
    if (!typed)
        LogWarningLevel(2, "StrategyClient: Event %d came without its record.\n", eventId);
    return typed;
}

// Ids are unsigned, while the log formats print them with %d. An id above 0x7FFFFFFF therefore
// shows up negative in the log, for example 0xFFFFFFFF as -1. The result is for messages only;
// lookups use the unsigned id.
int32_t AsInt(uint32_t id)
{
    return static_cast<int32_t>(id);
}

// A fleet that has somewhere to go but cannot take its next leg from where it
// stands. A fleet in flight is still moving on.
bool IsFleetStranded(const StarFleet& fleet)
{
    // A fleet without a route has nowhere to go, and one without a location is in flight; neither
    // counts as stranded.
    if (fleet.IsPathEmpty() || !fleet.GetLocation())
        return false;
    // A missing first destination counts as stranded, just like a route kind of 0 between the
    // fleet and its next node.
    const StarMapNode* next = fleet.GetFirstDestination();
    return !next || fleet.GetRouteKind(&fleet, next) == 0;
}

// The combat ids the players' event logs refer to, ascending, once each.
std::vector<int32_t> ReferencedCombatIds(const StrategySim& sim)
{
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < sim.GetPlayerCount(); ++i) {
        const StrategyPlayer* player = sim.GetPlayerAt(i);
        if (!player)
            continue;
        // An event with combat id 0 refers to no battle and is left out. The logs of all players
        // are read, so a report is kept as long as one player's log still mentions it.
        for (const PlayerEventTurn& turn : player->m_Events.m_Turns)
            for (const PlayerEvent& event : turn.m_Events)
                if (event.m_CombatId != 0)
                    ids.push_back(event.m_CombatId);
    }
    // Sorting comes before unique, which removes only neighbouring duplicates: 7, 3, 7 becomes 3,
    // 7, 7 and then 3, 7. MergeCombatReports also relies on the ascending order for its binary
    // searches.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

} // namespace

// Entry point for the server's events. It picks a handler, makes this client the current script
// client while the handler runs and returns the handler's result. False means that the id was
// unknown or that the handler turned the event down.
bool StrategyClient::HandleEvent(int32_t eventId, const StrategyEvent* record)
{
    const auto registered = m_EventHandlers.find(eventId);
    // An entry that holds an empty function counts as not registered, so the event falls back to
    // the built-in handling.
    const bool hasRegistered = registered != m_EventHandlers.end() && registered->second;
    if (!hasRegistered && !IsAcceptedEvent(eventId)) {
        LogWarningLevel(2, "StrategyClient: Ignoring unrecognized event %d.\n", eventId);
        return false;
    }
    // Script functions that the AI or the screens call while the event is
    // handled act on this client. A full stack leaves the current client, and
    // the pop then takes nothing off.
    PushScriptClient(this);
    // The count goes up before the handler runs and stays up when the handler returns false. A
    // changed count therefore tells that an event was handled, not that the view really changed.
    ++m_ModCount;
    // A registered handler replaces the built-in one for its id; DispatchEvent is not called in
    // addition. It can also take ids that IsAcceptedEvent does not list. It gets the record as it
    // came, without the kind check of RecordOf.
    const bool result = hasRegistered ? registered->second(record) : DispatchEvent(eventId, record);
    PopScriptClient();
    return result;
}

// Turns the untyped record into the one each handler expects. RecordOf gives null for a missing or
// foreign record, and the event then ends here with false before the view is touched.
bool StrategyClient::DispatchEvent(int32_t eventId, const StrategyEvent* record)
{
    switch (eventId) {
    case SEInitGame:
        if (const auto* typed = RecordOf<InitGameEventRecord>(eventId, record))
            return OnInitGame(*typed);
        return false;
    case SEInitPlayer:
        if (const auto* typed = RecordOf<InitPlayerEventRecord>(eventId, record))
            return OnInitPlayer(*typed);
        return false;
    case SESyncGame:
        if (const auto* typed = RecordOf<SyncGameEventRecord>(eventId, record))
            return OnSyncGame(*typed);
        return false;
    case SESyncLocalPlayer:
        if (const auto* typed = RecordOf<SyncLocalPlayerEventRecord>(eventId, record))
            return OnSyncLocalPlayer(*typed);
        return false;
    case SESyncOtherPlayer:
        if (const auto* typed = RecordOf<SyncOtherPlayerEventRecord>(eventId, record))
            return OnSyncOtherPlayer(*typed);
        return false;
    case SESyncSystem:
        if (const auto* typed = RecordOf<SyncSystemEventRecord>(eventId, record))
            return OnSyncSystem(*typed);
        return false;
    case SESyncDone:
        if (const auto* typed = RecordOf<SyncDoneEventRecord>(eventId, record))
            return OnSyncDone(*typed);
        return false;
    case SEUpdateFleet:
        if (const auto* typed = RecordOf<UpdateFleetEventRecord>(eventId, record)) {
            // UpdateFleet posts nothing itself, because OnInitFleet uses it too and reports the
            // fleet as new. Here the fleet was already known, so the change goes out with false as
            // its second value, and only if the update succeeded.
            if (!UpdateFleet(*typed))
                return false;
            const ObjectChangedEventRecord changed(typed->m_FleetID, false);
            PostEvent(SEFleetChanged, &changed);
            return true;
        }
        return false;
    case SEInitFleet:
        if (const auto* typed = RecordOf<InitFleetEventRecord>(eventId, record))
            return OnInitFleet(*typed);
        return false;
    case SETermFleet:
        if (const auto* typed = RecordOf<ValueEventRecord>(eventId, record))
            return OnTermFleet(*typed);
        return false;
    case SEUpdateShip:
        if (const auto* typed = RecordOf<UpdateShipEventRecord>(eventId, record)) {
            // As with fleets, UpdateShip leaves the announcement to its caller: this case posts
            // the change with false for a ship already held, and OnInitShip posts it with true for
            // a new one.
            if (!UpdateShip(*typed))
                return false;
            const ObjectChangedEventRecord changed(typed->m_ShipID, false);
            PostEvent(SEShipChanged, &changed);
            return true;
        }
        return false;
    case SEInitShip:
        if (const auto* typed = RecordOf<InitShipEventRecord>(eventId, record))
            return OnInitShip(*typed);
        return false;
    case SETermShip:
        if (const auto* typed = RecordOf<ValueEventRecord>(eventId, record))
            return OnTermShip(*typed);
        return false;
    case SEInitDesign:
        if (const auto* typed = RecordOf<InitDesignEventRecord>(eventId, record))
            return OnInitDesign(*typed);
        return false;
    case SETermDesign:
        if (const auto* typed = RecordOf<ValueEventRecord>(eventId, record))
            return OnTermDesign(*typed);
        return false;
    case SEAllianceUpdate:
        if (const auto* typed = RecordOf<AllianceUpdateEventRecord>(eventId, record))
            return OnAllianceUpdate(*typed);
        return false;
    case SEForceEndTurn:
        // The record is handed on unchecked, so ForceEndTurn may be given null. The same holds for
        // the SETurnStart and SELastPlaying cases.
        ForceEndTurn(record);
        return true;
    case SENewTurn:
        if (const auto* typed = RecordOf<ValueEventRecord>(eventId, record))
            return OnNewTurn(*typed);
        return false;
    case SETurnReport:
        if (const auto* typed = RecordOf<TurnReportEventRecord>(eventId, record))
            return OnTurnReport(*typed);
        return false;
    case SETurnStart:
        return OnTurnStart(record);
    case SELastPlaying:
        return OnLastPlaying(record);
    case SEFleetNotice:
    case SESystemNotice:
    case SEEncounterNotice:
    case SEAllianceNotify:
    case SEAllianceInviteProgress:
    case SEEndTurnRequested:
    case SEEndTurnCancelled:
    case SEEndTurnSent:
        // These events change nothing in the client's view. They are passed on with the record as
        // received, which may be null or of a kind nobody has checked, so a listener has to look
        // before it casts.
        PostEvent(eventId, record);
        return true;
    default:
        return false;
    }
}

// --- First synchronisation ---------------------------------------------------

bool StrategyClient::OnInitGame(const InitGameEventRecord& record)
{
    // The id map comes first: if it refuses the counts, the handler leaves before any field of the
    // game is set. The objects created below are then found through this map by their ids.
    if (!m_IDMap.Init(record.m_NodeCount, record.m_LocalNode, record.m_NodeCounter)) {
        LogWarningLevel(2, "StrategyClient: SEInitGame carries a bad id map (%d nodes, node %d).\n",
                        record.m_NodeCount, record.m_LocalNode);
        return false;
    }
    m_GameID = record.m_GameID;
    m_Frame = record.m_Frame;
    m_Map = record.m_Map;
    m_IncMod = record.m_IncMod;
    m_ResMod = record.m_ResMod;
    m_bEnAl = record.m_bEnAl;
    m_bEnTm = record.m_bEnTm;
    for (int32_t species = 0; species < kSpeciesSuitabilityCount; ++species)
        SetSpeciesSuitability(species, record.m_SpeciesSuitability[species]);
    SetAIDifficulty(record.m_AIDifficulty);

    // The index counts systems really created, not entries read, so it has no gaps. If the second
    // of three entries cannot be created, the first gets index 0 and the third gets 1.
    int32_t index = 0;
    for (const InitGameSystemEntry& entry : record.m_Systems) {
        StarSystem* system = CreateSystem(entry.m_SystemID);
        if (!system)
            continue;
        system->m_Name = entry.m_Name;
        system->m_Position = entry.m_Position;
        system->m_Index = index++;
        system->m_Size = entry.m_Size;
        system->m_Colour =
            StarColour{entry.m_Colour[0], entry.m_Colour[1], entry.m_Colour[2], entry.m_Colour[3]};
    }
    // Sized only now, when the loop above has settled how many systems there are.
    m_SystemCategories.Resize(GetSystemCount());

    // An entry for which AddPlayer gives no player is skipped, and the remaining players are still
    // set up.
    for (const InitGamePlayerEntry& entry : record.m_Players) {
        StrategyPlayer* player = AddPlayer(entry.m_PlayerID);
        if (!player)
            continue;
        player->m_Name = entry.m_Name;
        player->m_IdealSuitability = entry.m_IdealSuitability;
        player->m_Color = entry.m_Color;
        player->m_Species = entry.m_Species;
        player->m_Badge = entry.m_Badge;
        player->m_Avatar = entry.m_Avatar;
        player->m_bNPC = entry.m_bNPC;
        player->m_bRebelAI = entry.m_bRebelAI;
    }

    // The local player can be found only after the loop above has added the players. A client
    // without one is logged but keeps going: the game still gets its routes and the event is still
    // posted. Later handlers therefore check m_pLocalPlayer before they use it.
    if (ResolveLocalPlayer())
        m_pLocalPlayer->m_Status = 4;
    else
        LogWarningLevel(2, "StrategyClient: Client does not have a corresponding player in the game.\n");
    if (m_pTradeSectors)
        m_pTradeSectors->ApplySectorCreation(record.m_TradeSectors);
    // The route finder is rebuilt after the systems are in place, and before listeners hear of the
    // new game and may ask for routes.
    RebuildRouteFinder();
    PostEvent(SEInitGame, &record);
    return true;
}

// Completes a player that OnInitGame has already added: settings, tech tree, home system, event
// log and combat reports. An unknown player id ends the handler before anything is changed.
bool StrategyClient::OnInitPlayer(const InitPlayerEventRecord& record)
{
    StrategyPlayer* player = FindPlayer(record.m_PlayerID);
    if (!player) {
        LogWarningLevel(2, "StrategyClient: SEInitPlayer failed because player does not exist.\n");
        return false;
    }
    // A mismatch is only logged. The data still goes to the player the record names, not to the
    // local player.
    if (player != m_pLocalPlayer)
        LogWarningLevel(2, "StrategyClient: SEInitPlayer did not specify the local player.\n");

    player->m_ResearchRate = record.m_ResearchRate;
    player->m_IdealSuitability = record.m_IdealSuitability;
    player->m_bComputerControlled = record.m_bAIControlled;
    player->m_bLocalAI = record.m_bAIAssisted;
    player->m_Policy = record.m_Policy;
    player->m_Team = record.m_Alliance;
    // A ClientPlayer keeps a second copy of the team in m_ClientTeam, and both are set from the
    // same alliance value.
    if (auto* client = dynamic_cast<ClientPlayer*>(player))
        client->m_ClientTeam = record.m_Alliance;
    player->m_PasswordHash = record.m_Password;

    // Without loaded game definitions the master tree is null, and the player's tree is built with
    // that null.
    const MasterTechTree* master =
        GameDefinitions::GetCurrent() ? GameDefinitions::GetCurrent()->GetMasterTechTree() : nullptr;
    // The new tree is fully filled, first with the initial data and then with the tech states,
    // before the player takes ownership of it. The combat techs and the drive record are refreshed
    // only after that, so that they cannot be worked out from the player's former tree.
    auto tree = std::make_unique<TechTree>(player, master);
    tree->SetInit(record.m_TechInit);
    tree->OnEvent(record.m_TechStates);
    player->SetTechTree(std::move(tree));
    player->UpdateCombatTechs();
    player->UpdateDriveRecord();

    // If the home system's id finds nothing, ownership and the home pointer stay as they were, and
    // the rest of the setup goes on.
    if (StarSystem* home = LookupObject<StarSystem>(record.m_HomeSystemID)) {
        home->SetOwner(player);
        player->m_pHomeSystem = home;
    }
    // The event log must be in place before the reports are merged: MergeCombatReports keeps only
    // battles that some player's log refers to, so with the old log it would drop or skip the
    // reports that belong to this one.
    player->m_Events.m_Turns = record.m_Events.m_Turns;
    MergeCombatReports(record.m_pCombatReports);
    PostEvent(SEInitPlayer, &record);
    return true;
}

// --- Synchronisation ---------------------------------------------------------

bool StrategyClient::OnSyncGame(const SyncGameEventRecord& record)
{
    // The record holds the complete state of these settings, so each one replaces what the client
    // held.
    SetTurnTimeLimit(record.m_TurnTimeLimit);
    m_GOTurn = record.m_GameOverTurn;
    m_Winners = record.m_Winners;
    // Both kinds of exclusion are emptied before the record's pairs are added. Adding alone would
    // keep pairs that the server no longer lists.
    ClearExclusions(EXCLUSION_ALLIANCE);
    for (const auto& [first, second] : record.m_AllianceExclusions)
        AddExclusion(first, second, EXCLUSION_ALLIANCE);
    ClearExclusions(EXCLUSION_NONAGGRESSION);
    for (const auto& [first, second] : record.m_NonAggressionExclusions)
        AddExclusion(first, second, EXCLUSION_NONAGGRESSION);
    if (m_pNodeGraph)
        m_pNodeGraph->SetPaths(record.m_NodePaths);
    if (m_pTradeSectors)
        m_pTradeSectors->ApplySectorUpdate(record.m_TradeUpdate);
    // Comes after SetPaths, so that the route finder is not rebuilt over the node paths of the
    // previous sync.
    RebuildRouteFinder();
    PostEvent(SESyncGame, &record);
    return true;
}

// Overwrites the player's state with the server's values. The exceptions are the discovery mask,
// which gains bits only, and the parts sent through pointers, where null means that the client
// keeps what it has.
bool StrategyClient::OnSyncLocalPlayer(const SyncLocalPlayerEventRecord& record)
{
    StrategyPlayer* player = FindPlayer(record.m_PlayerID);
    if (!player) {
        LogWarningLevel(2, "StrategyClient: SESyncLocalPlayer failed because player %d does not exist.\n",
                        AsInt(record.m_PlayerID));
        return false;
    }
    player->m_PreviousSavings = record.m_PreviousSavings;
    player->m_bPvMA = record.m_bPvMA;
    player->m_bComputerControlled = record.m_bAIControlled;
    player->m_bLocalAI = record.m_bAIAssisted;
    player->m_bEliminated = record.m_bEliminated;
    player->m_SuitabilityTolerance = record.m_SuitabilityTolerance;
    player->m_MaxOverharvest = record.m_MaxOverharvest;
    std::copy(std::begin(record.m_ConstructionModifier), std::end(record.m_ConstructionModifier),
              player->m_ConstructionModifier);
    std::copy(std::begin(record.m_SavingsModifier), std::end(record.m_SavingsModifier),
              player->m_SavingsModifier);
    player->m_OutputModifier = record.m_OutputModifier;
    player->m_ScOutputModifier = record.m_ScOutputModifier;
    player->m_RebelOutputModifier = record.m_RebelOutputModifier;
    player->m_TerraformModifier = record.m_TerraformModifier;
    player->m_ResearchModifier = record.m_ResearchModifier;
    player->m_ResearchScale = record.m_ResearchScale;
    player->m_CostE = record.m_GateFarCastError;
    player->m_CostT = record.m_GateFarCastTolerance;
    player->m_TempResearchModifier = record.m_TempResearchModifier;
    player->m_TurnResearchAdjustment = record.m_TurnResearchAdjustment;
    player->m_TurnResearchBonus = record.m_TurnResearchBonus;
    player->m_BoostPoints = record.m_BoostPoints;
    player->m_BoostFunds = record.m_BoostFunds;
    player->m_bAsteroidMining = record.m_bAsteroidMining;
    player->m_bAIBonus = record.m_bAIBonus;
    player->m_bCanTrade = record.m_bCanTrade;
    player->m_bCanCommunicate = record.m_bCanCommunicate;
    player->m_NumGates = record.m_NumGates;
    player->m_TrafficPerGate = record.m_TrafficPerGate;
    player->m_GateTraffic = record.m_GateTraffic;
    player->m_CostR = record.m_CostR;
    player->m_Maintenance = record.m_Maintenance;
    player->m_Team = record.m_Alliance;
    player->m_MiningPurity = record.m_MiningPurity;
    player->m_MiningRate = record.m_MiningRate;
    player->m_Savings = record.m_Savings;
    // The discoveries of the player only grow.
    player->m_DiscoveredMask |= record.m_DiscoveredMask;
    // The player's last object id is brought up to what the server reports through this call and
    // is not assigned directly like the fields above.
    player->UpdateLastObjectId(record.m_LastObjectId);
    // Null leaves the ship records as they are; otherwise the whole set is copied, since the
    // record is only borrowed for the length of the call.
    if (record.m_pShipRecords)
        player->m_ShipRecords = *record.m_pShipRecords;
    player->m_DiplomacyStats = record.m_DiplomacyStats;
    player->m_Reports = record.m_Reports;
    player->m_Aid = record.m_Aid;
    player->m_Objectives = record.m_Objectives;
    player->m_ObservedDesigns = record.m_ObservedDesigns;
    player->m_ObservedWeapons = record.m_ObservedWeapons;
    player->m_ObservedTechs = record.m_ObservedTechs;
    player->m_ImmunityMask = record.m_ImmunityMask;
    player->m_VaccineMask = record.m_VaccineMask;

    // The tree is brought up to date first, then the values refreshed from it, and the checksum is
    // compared last. A difference from the server's checksum is only logged: the client goes on
    // with its own tree and the rest of the sync is still applied.
    if (TechTree* tree = player->GetTechTree()) {
        tree->OnEvent(record.m_TechStates);
        player->UpdateCombatTechs();
        player->UpdateDriveRecord();
        if (tree->ComputeChecksum() != record.m_TechChecksum)
            LogWarningLevel(2, "HandleEvent: Sync error with tech tree for %s.\n", player->m_Name.c_str());
    }

    // MergeCommMessages files into the local player's list whatever player the record names, so it
    // may run only when the two are the same.
    if (player == m_pLocalPlayer)
        MergeCommMessages(record.m_pCommMessages);

    // The research target is the tech the player's tree researches, as on
    // the host: a client that joined a loaded game learns it here.
    player->UpdateCurrentResearch();

    // The war mask, status and species mask are set before the communication masks are rebuilt
    // below. In the other order the rebuild would run on the values of the previous sync.
    player->m_ResearchMultiplier = record.m_ResearchMultiplier;
    player->m_WarMask = record.m_WarMask;
    player->m_Status = record.m_Status;
    player->m_SpeciesMask = record.m_SpeciesMask;
    // Whom the local player may talk to, from what this machine knows now.
    RebuildCommunicationMasks(*this);
    if (auto* client = dynamic_cast<ClientPlayer*>(player); client && record.m_pSpecialProjects) {
        // The views are a full replacement: the old ones go and each project present is copied
        // into a view of its own, so that none points into the record. Empty slots in the record's
        // list are skipped.
        client->m_ProjectViews.clear();
        for (const std::unique_ptr<SpecialProject>& project : *record.m_pSpecialProjects)
            if (project)
                client->m_ProjectViews.push_back(std::make_unique<SpecialProjectInfo>(project->m_Info));
    }
    PostEvent(SESyncLocalPlayer, &record);
    return true;
}

// Carries far less than the local player's sync: control flags, tolerance, modifiers, alliance and
// the two plague masks. The player's other fields keep what the client already held.
bool StrategyClient::OnSyncOtherPlayer(const SyncOtherPlayerEventRecord& record)
{
    StrategyPlayer* player = FindPlayer(record.m_PlayerID);
    if (!player) {
        LogWarningLevel(2, "StrategyClient: SESyncOtherPlayer failed because player %d does not exist.\n",
                        AsInt(record.m_PlayerID));
        return false;
    }
    player->m_bComputerControlled = record.m_bAIControlled;
    player->m_bLocalAI = record.m_bAIAssisted;
    player->m_SuitabilityTolerance = record.m_SuitabilityTolerance;
    std::copy(std::begin(record.m_ConstructionModifier), std::end(record.m_ConstructionModifier),
              player->m_ConstructionModifier);
    std::copy(std::begin(record.m_SavingsModifier), std::end(record.m_SavingsModifier),
              player->m_SavingsModifier);
    player->m_Team = record.m_Alliance;
    PlayerSyncState plague;
    // The eliminated field is filled from the player's present value and not from the record, so
    // that handing over the whole state does not change it by leaving it at some default.
    plague.m_Eliminated = player->m_bEliminated ? 1 : 0;
    plague.m_ImmunityMask = static_cast<int32_t>(record.m_ImmunityMask);
    plague.m_VaccineMask = static_cast<int32_t>(record.m_VaccineMask);
    player->SetSyncState(&plague);
    PostEvent(SESyncOtherPlayer, &record);
    return true;
}

// Brings one system in line with what the local player may know of it. The flags say which parts
// of the record are filled; a part whose flag is not set leaves the client's last knowledge
// standing. The listeners are told at the end, when the system is consistent.
bool StrategyClient::OnSyncSystem(const SyncSystemEventRecord& record)
{
    StarSystem* system = LookupObject<StarSystem>(record.m_SystemID);
    if (!system) {
        LogWarningLevel(2, "StrategyClient: SESyncSystem failed because system %d does not exist.\n",
                        AsInt(record.m_SystemID));
        return false;
    }
    auto* clientSystem = dynamic_cast<ClientSystem*>(system);
    const int32_t local = m_LocalPlayerIndex;
    system->m_TurnAcquired = record.m_UpdateTurn;

    // The owner as the player last saw it.
    StrategyPlayer* oldOwner = system->GetOwner();
    // 0 stands for no owner, on both sides of the comparison. With no owner held and 12 sent the
    // system is taken; with 12 held and 0 sent it is given up. Equal ids leave the owner alone.
    const uint32_t oldOwnerId = oldOwner ? oldOwner->GetID() : 0;
    const bool ownerChanged = record.m_VisibleOwnerID != oldOwnerId;
    if (ownerChanged) {
        // When the local player loses the system, the details that only an owner sees are reset to
        // an empty view. Otherwise the last figures from its time as owner would stay on display.
        if (oldOwner && oldOwner == m_pLocalPlayer && clientSystem)
            clientSystem->SetOwnerView(SystemOwnerView());
        system->SetOwner(FindPlayer(record.m_VisibleOwnerID));
    }
    if (StrategyPlayer* owner = system->GetOwner()) {
        // The home link is kept in both directions of change. With the flag set, this system
        // becomes the owner's home. Without it the link is cleared only if it pointed to this very
        // system, so the sync of an ordinary colony does not wipe out a home elsewhere.
        if (record.m_Flags & SyncSystemEventRecord::FLAG_OWNER_HOME)
            owner->m_pHomeSystem = system;
        else if (owner->m_pHomeSystem == system)
            owner->m_pHomeSystem = nullptr;
    }
    system->SetSensorLevelA(local, record.m_SeenLevel);

    const uint8_t flags = record.m_Flags;
    if (flags & SyncSystemEventRecord::FLAG_SURFACE) {
        system->m_Size = record.m_Surface.m_Size;
        system->m_Suitability = record.m_Surface.m_Suitability;
        system->m_Resources = record.m_Surface.m_Resources;
        system->m_AsteroidResources = record.m_Surface.m_AsteroidResources;
        if (clientSystem)
            clientSystem->ApplySensorMasks(record.m_Surface.m_GateMask, record.m_Surface.m_MinedMask,
                                           record.m_Surface.m_RefinedMask, record.m_Surface.m_CloakedMask);
    }
    if ((flags & SyncSystemEventRecord::FLAG_VIEW) && clientSystem)
        clientSystem->ApplyPlayerView(record.m_View);
    // Comes after the reset at the change of owner above, so an owner view sent with the same
    // record is the one that stays.
    if ((flags & SyncSystemEventRecord::FLAG_OWNER_VIEW) && clientSystem)
        clientSystem->SetOwnerView(record.m_OwnerView);
    if (record.m_Flags2 & SyncSystemEventRecord::FLAG2_OUTPUT)
        system->m_OutputRates = record.m_OutputRates;
    // A client without a local player has a negative index and no slot for the battle mark.
    if (local >= 0)
        system->SetRecentBattle(local, (flags & SyncSystemEventRecord::FLAG_RECENT_BATTLE) ? 1 : 0);
    system->SetExplored(m_pLocalPlayer, (flags & SyncSystemEventRecord::FLAG_EXPLORED) != 0);
    system->SetVisited(m_pLocalPlayer, (flags & SyncSystemEventRecord::FLAG_VISIBLE) != 0);
    if (clientSystem)
        clientSystem->m_KnownEncounter = record.m_KnownEncounter;
    system->m_bDestroyed = (flags & SyncSystemEventRecord::FLAG_DESTROYED) != 0;
    // A destroyed system loses the local player's note about it as well.
    if (system->m_bDestroyed && m_pLocalPlayer)
        m_pLocalPlayer->RemoveNote(system);
    // For the local player's own systems the output is worked out again, after the received rates
    // have been stored and the owner settled.
    if (m_pLocalPlayer && system->GetOwner() == m_pLocalPlayer)
        StarSystem::SetOutput(system->m_OutputRates, system, PlayerRates::SHARE_NONE);

    PostEvent(SESyncSystem, &record);
    // The change of owner is announced after the sync itself. The event carries the old id that
    // was saved before SetOwner, because the system no longer knows it by now; either id may be 0
    // for no owner.
    if (ownerChanged) {
        OwnerChangedEventRecord changed;
        changed.m_SystemID = record.m_SystemID;
        changed.m_OldOwnerID = oldOwnerId;
        changed.m_NewOwnerID = record.m_VisibleOwnerID;
        PostEvent(SEOwnerChanged, &changed);
    }
    return true;
}

// Closes a round of syncs. The list of known systems and the categories are rebuilt only after a
// full round, from the marks that OnSyncSystem left on each system, so it has to come after those
// events. A partial round refreshes the alliance views alone.
bool StrategyClient::OnSyncDone(const SyncDoneEventRecord& record)
{
    if (!record.m_bPartial) {
        if (auto* local = dynamic_cast<ClientPlayer*>(m_pLocalPlayer)) {
            local->m_KnownSystems.clear();
            for (int32_t i = 0; i < GetSystemCount(); ++i) {
                StarSystem* system = GetStarSystem(i);
                if (system && IsSystemKnown(*system))
                    local->m_KnownSystems.push_back(system);
            }
        }
        RefreshSystemCategories();
    }
    RefreshAllianceViews();
    PostEvent(SESyncDone, &record);
    return true;
}

// One sign is enough: visited, explored, owned or seen by sensors at this moment. Without a local
// player no system is known.
bool StrategyClient::IsSystemKnown(const StarSystem& system) const
{
    if (!m_pLocalPlayer)
        return false;
    return system.HasVisited(m_pLocalPlayer) || system.HasExplored(m_pLocalPlayer) ||
           system.GetOwner() == m_pLocalPlayer || system.GetSensorLevelA(m_LocalPlayerIndex) != 0;
}

// --- Fleets ------------------------------------------------------------------

bool StrategyClient::UpdateFleet(const UpdateFleetEventRecord& record)
{
    // Serves both the update of a known fleet and the last step of OnInitFleet. An unknown id is
    // logged and nothing changes.
    StarFleet* fleet = LookupObject<StarFleet>(record.m_FleetID);
    if (!fleet) {
        LogWarningLevel(2, "UpdateFleet: Cannot sync fleet %d(id).  Fleet not found.\n",
                        AsInt(record.m_FleetID));
        return false;
    }
    fleet->m_Name = record.m_Name;
    fleet->m_Position = record.m_Position;
    fleet->m_PreviousPosition = record.m_PreviousPosition;

    // The system id wins over the general location id, and 0 in both means that the fleet is in
    // flight. For example, system 0 with location 57 places the fleet at node 57, while system 31
    // places it at 31 whatever the location says.
    const uint32_t locationId = record.m_SystemID != 0 ? record.m_SystemID : record.m_LocationID;
    StarMapNode* current = fleet->GetLocation();
    // A fleet that stays where it is skips the move, so it is not taken out of its node's list and
    // added again with every update.
    if (locationId != (current ? current->GetID() : 0)) {
        if (current) {
            if (auto* system = dynamic_cast<StarSystem*>(current))
                system->RemoveFleet(fleet);
            else if (auto* sector = dynamic_cast<TradeSector*>(current))
                sector->RemoveFleet(fleet);
            // The link is cleared even if the node is neither a system nor a trade sector. If the
            // new place is then not found, or is none, the fleet is left without a location
            // instead of pointing to the old one.
            fleet->SetLocation(nullptr);
        }
        if (locationId != 0) {
            StarMapNode* node = dynamic_cast<StarMapNode*>(m_IDMap.Lookup(locationId));
            // The node kind decides which list takes the fleet, and the cast then confirms the
            // class. A node of another kind, or an id that finds nothing, adds the fleet nowhere.
            if (node && node->GetNodeKind() == StarMapNode::KIND_STARSYSTEM) {
                if (auto* system = dynamic_cast<StarSystem*>(node))
                    system->AddFleet(fleet);
            } else if (node && node->GetNodeKind() == StarMapNode::KIND_LOCATION) {
                if (auto* sector = dynamic_cast<TradeSector*>(node)) {
                    sector->AddFleet(fleet);
                    fleet->SetTradeSectorLink(sector);
                }
            }
        }
        // Standing at a place moves the fleet there; the position sent wins.
        fleet->m_Position = record.m_Position;
    }

    fleet->SetFlightPlanFromServer(record.m_Route);
    fleet->m_Flags = record.m_Flags;
    fleet->m_AlertMask = record.m_AlertMask;
    fleet->m_PreviousAlertMask = record.m_PreviousAlertMask;
    fleet->m_EncounterId = record.m_HomeRecord;
    // Sensor levels are stored per player index, so there is nothing to store without a local
    // player.
    if (m_LocalPlayerIndex >= 0)
        fleet->SetSensorLevelA(m_LocalPlayerIndex, record.m_SeenLevel);
    return true;
}

// Creates a fleet the server tells of for the first time. The id must be free and the owner known;
// otherwise the event is logged and dropped before anything is created.
bool StrategyClient::OnInitFleet(const InitFleetEventRecord& record)
{
    if (m_IDMap.Lookup(record.m_FleetID)) {
        LogWarningLevel(2, "HandleEvent: Cannot init fleet.  Object with ID %d already exists.\n",
                        AsInt(record.m_FleetID));
        return false;
    }
    StrategyPlayer* owner = FindPlayer(record.m_OwnerID);
    if (!owner) {
        LogWarningLevel(2, "HandleEvent: Cannot init fleet.  Player %d(id) not found.\n",
                        AsInt(record.m_OwnerID));
        return false;
    }
    StarFleet* fleet = CreateFleet(record.m_FleetID, owner, record.m_Position, record.m_Name.c_str());
    if (!fleet)
        return false;
    fleet->m_bPermanent = (record.m_Flags & InitFleetEventRecord::FLAG_PERMANENT) != 0;
    fleet->SetFlightPlanFromServer(record.m_FlightPlan);
    // Ships of the fleet that the view already holds join it.
    for (uint32_t shipId : record.m_ShipIDs) {
        StarShip* ship = LookupObject<StarShip>(shipId);
        // Only a ship without a fleet may be taken up here. One that is in a fleet is owned by
        // that fleet, and wrapping it in a second unique_ptr would have it deleted twice.
        if (ship && !ship->m_pFleet)
            fleet->AddShip(std::unique_ptr<StarShip>(ship));
    }
    // The regular update fills in place, flags and sensor level, so that new and known fleets go
    // through the same code.
    UpdateFleet(record.m_Update);

    const ObjectChangedEventRecord changed(record.m_FleetID, true);
    PostEvent(SEFleetChanged, &changed);
    // The fleet is noted once for OnTurnStart, which gives new fleets their default orders and
    // then empties the list. The check keeps an id from being entered twice.
    const bool known = std::any_of(m_NewFleets.begin(), m_NewFleets.end(),
                                   [&record](const auto& entry) { return entry.first == record.m_FleetID; });
    if (!known)
        m_NewFleets.emplace_back(record.m_FleetID, (record.m_Flags & InitFleetEventRecord::FLAG_CALLER) != 0);
    return true;
}

// An unknown fleet gives false. It is logged unless the id is in m_RemovedFleetIds, which holds
// the removals of the current turn and is emptied in OnTurnStart.
bool StrategyClient::OnTermFleet(const ValueEventRecord& record)
{
    const uint32_t fleetId = static_cast<uint32_t>(record.m_Value);
    StarFleet* fleet = LookupObject<StarFleet>(fleetId);
    if (!fleet) {
        // The player's own orders may have merged the fleet away this turn.
        if (std::find(m_RemovedFleetIds.begin(), m_RemovedFleetIds.end(), fleetId) == m_RemovedFleetIds.end())
            LogWarningLevel(2, "HandleEvent: Cannot term fleet %d(id).  Fleet not found.\n", record.m_Value);
        return false;
    }
    // Listeners hear of it while the fleet and its ships are still in place, so they can look the
    // id up one last time.
    PostEvent(SETermFleet, &record);
    // The ships stay in the view; the server tells of each on its own.
    while (fleet->GetShipCount() > 0)
        KeepLooseShip(fleet->RemoveShipAt(fleet->GetShipCount() - 1));
    // By now the ships have been moved out, so deleting the fleet does not take them with it.
    DeleteFleet(fleet, false, 0);
    return true;
}

// --- Ships -------------------------------------------------------------------

void StrategyClient::KeepLooseShip(std::unique_ptr<StarShip> ship)
{
    // An empty pointer is accepted and ignored, so callers can pass on the result of a removal
    // without a check.
    if (!ship)
        return;
    // The ship is released from its unique_ptr and stays alive as an object of the view, entered
    // in m_UnadoptedShips. It must get an owner again later, as in UpdateShip, which wraps a ship
    // without a fleet in a new unique_ptr.
    StarShip* loose = ship.release();
    // The list is searched first, since a ship can be let go more than once and must not appear
    // twice.
    const bool listed = std::any_of(m_UnadoptedShips.begin(), m_UnadoptedShips.end(),
                                    [loose](const NetworkObjectRef& ref) { return ref.Get() == loose; });
    if (!listed)
        m_UnadoptedShips.emplace_back(loose);
}

// Moves the ship to the fleet the record names and then takes over its state. Both ids are
// resolved before anything moves, so an unknown ship or fleet leaves the view untouched.
bool StrategyClient::UpdateShip(const UpdateShipEventRecord& record)
{
    StarShip* ship = LookupObject<StarShip>(record.m_ShipID);
    if (!ship) {
        LogWarningLevel(2, "UpdateShip: Cannot sync ship %d(id).  Ship not found.\n", AsInt(record.m_ShipID));
        return false;
    }
    StarFleet* current = GalaxyFleetOf(ship->m_pFleet);
    StarFleet* fleet = nullptr;
    // Most ships stay in the fleet they were in: that one needs no lookup.
    if (current && record.m_FleetID != 0 && current->GetID() == record.m_FleetID) {
        fleet = current;
    } else if (record.m_FleetID != 0) {
        fleet = LookupObject<StarFleet>(record.m_FleetID);
        if (!fleet) {
            LogWarningLevel(2, "UpdateShip: Cannot sync ship, %d(id).  Fleet %d(id) not found.\n",
                            AsInt(record.m_ShipID), AsInt(record.m_FleetID));
            return false;
        }
    }
    // Three cases for a ship in fleet 12: a record with 12 moves nothing, one with 15 moves the
    // ship there, and one with 0 makes it loose. A loose ship with 0 in the record stays loose, as
    // both sides are null.
    if (current != fleet) {
        std::unique_ptr<StarShip> owned;
        // Taking the ship out of its fleet yields the owning pointer, which the new fleet then
        // receives. At each moment there is just one owner.
        if (current)
            owned = current->RemoveShip(ship);
        else
            owned.reset(ship); // a loose ship is the view's own
        // If the old fleet does not give the ship up, it stays there and only its state is updated
        // below.
        if (owned) {
            if (fleet)
                fleet->AddShip(std::move(owned));
            else
                KeepLooseShip(std::move(owned));
        }
    }

    ship->ImportState(record.m_State);
    return true;
}

// Creates a ship from the record. The id must be free, and owner and design must already be known,
// so a design's own event has to come before the ships built from it.
bool StrategyClient::OnInitShip(const InitShipEventRecord& record)
{
    const int32_t shipId = AsInt(record.m_ShipID);
    if (m_IDMap.Lookup(record.m_ShipID)) {
        LogWarningLevel(2, "HandleEvent: Cannot init ship %d(id).  Object with that ID already exists.\n",
                        shipId);
        return false;
    }
    StrategyPlayer* owner = FindPlayer(record.m_OwnerID);
    if (!owner) {
        LogWarningLevel(2, "HandleEvent: Cannot init ship %d(id).  Player %d(id) not found.\n", shipId,
                        AsInt(record.m_OwnerID));
        return false;
    }
    ShipDesign* design = LookupObject<ShipDesign>(record.m_DesignID);
    if (!design) {
        LogWarningLevel(2, "HandleEvent: Cannot init ship %d(id).  Design %d(id) not found.\n", shipId,
                        AsInt(record.m_DesignID));
        return false;
    }
    StarShip* ship = CreateShip(record.m_ShipID, owner, design);
    if (!ship)
        return false;
    // The new ship starts out loose, which gives it a defined place in the view before UpdateShip
    // moves it to its fleet. If that fleet is not found, the ship simply remains loose and the
    // events below are still posted.
    KeepLooseShip(std::unique_ptr<StarShip>(ship));
    UpdateShip(record.m_Update);
    PostEvent(SEInitShip, &record);
    const ObjectChangedEventRecord changed(record.m_ShipID, true);
    PostEvent(SEShipChanged, &changed);
    return true;
}

// The event is passed on before the ship is detached, so that listeners can still find it by its
// id.
bool StrategyClient::OnTermShip(const ValueEventRecord& record)
{
    StarShip* ship = LookupObject<StarShip>(static_cast<uint32_t>(record.m_Value));
    if (!ship) {
        LogWarningLevel(2, "HandleEvent: Cannot term ship %d(id).  Ship not found.\n", record.m_Value);
        return false;
    }
    PostEvent(SETermShip, &record);
    DetachShip(ship, false, 0);
    return true;
}

// --- Designs -----------------------------------------------------------------

bool StrategyClient::OnInitDesign(const InitDesignEventRecord& record)
{
    if (m_IDMap.Lookup(record.m_DesignID)) {
        LogWarningLevel(2, "HandleEvent: Cannot init design %d(id).  Object with that ID already exists.\n",
                        AsInt(record.m_DesignID));
        return false;
    }
    StrategyPlayer* owner = FindPlayer(record.m_OwnerID);
    if (!owner) {
        LogWarningLevel(2, "HandleEvent: Cannot init design %s for player %d(id).  Player not found.\n",
                        record.m_Blueprint.m_Name.c_str(), AsInt(record.m_OwnerID));
        return false;
    }
    // The design is created only after the id and the owner have been checked, so a rejected event
    // leaves no half-filled design behind.
    ShipDesign* design = CreateDesign(record.m_DesignID);
    if (!design)
        return false;
    design->m_Blueprint = record.m_Blueprint;
    design->m_pOwner = owner;
    design->m_CreationTurn = record.m_CreationTurn;
    // Prepare runs once blueprint, owner and creation turn are set. Weapon groups sent by the
    // server are applied after it, so that they have the last word.
    design->Prepare();
    if (record.m_bHasWeaponGroups)
        design->SetWeaponGroups(record.m_WeaponGroups);

    // A design goes into just one of the owner's lists, the current or the legacy one, and no more
    // than once.
    std::vector<ShipDesign*>& list = record.m_bCurrent ? owner->m_Designs : owner->m_LegacyDesigns;
    if (std::find(list.begin(), list.end(), design) == list.end())
        list.push_back(design);
    // Compared last, when the design is complete. A difference is only logged and the design stays
    // in use.
    if (design->ComputeChecksum() != record.m_Checksum)
        LogWarningLevel(2, "HandleEvent: Checksum for new design %s does not match server's.\n",
                        design->m_Blueprint.m_Name.c_str());
    PostEvent(SEInitDesign, &record);
    return true;
}

// The listeners are told first, while the design can still be looked up.
bool StrategyClient::OnTermDesign(const ValueEventRecord& record)
{
    ShipDesign* design = LookupObject<ShipDesign>(static_cast<uint32_t>(record.m_Value));
    if (!design) {
        LogWarningLevel(2, "HandleEvent: Cannot term design %d(id).  Design not found.\n", record.m_Value);
        return false;
    }
    PostEvent(SETermDesign, &record);
    if (StrategyPlayer* owner = design->m_pOwner) {
        // The design does not say which list it is in, so both are cleared of it. This must happen
        // before RemoveDesign, or the owner would keep a pointer to a design that is gone.
        std::erase(owner->m_Designs, design);
        std::erase(owner->m_LegacyDesigns, design);
    }
    RemoveDesign(design);
    return true;
}

// --- Alliances and the turn --------------------------------------------------

bool StrategyClient::OnAllianceUpdate(const AllianceUpdateEventRecord& record)
{
    // The local player may have no alliance state; then nothing is copied, but the views are still
    // refreshed and the event posted.
    if (AllianceState* pending = GetLocalPlayerAllianceState())
        *pending = record.m_Alliance;
    RefreshAllianceViews();
    PostEvent(SEAllianceUpdate, &record);
    return true;
}

// Sets the turn number that the later steps of the turn build on: OnTurnReport files events under
// m_Frame, and OnTurnStart asks the tech tree for what was researched in it.
bool StrategyClient::OnNewTurn(const ValueEventRecord& record)
{
    m_Frame = record.m_Value;
    ResetTurnTimer();
    // The loop ends at the first index that gives no system and so needs no count.
    for (int32_t i = 0; StarSystem* system = GetSystem(i); ++i)
        system->ClearTurnMarks();
    PostEvent(SENewTurn, &record);
    return true;
}

// Updates the routes before activating them, so that none is activated from an outdated set. It
// runs with the turn report and again at the end of OnTurnStart.
void StrategyClient::RecomputeTradeSectors()
{
    if (!m_pTradeSectors)
        return;
    m_pTradeSectors->UpdateRoutes();
    m_pTradeSectors->ActivateRoutes();
}

// Takes in the results of the past turn: speech cues, events, combat reports and colony items. The
// cues gathered here are not spoken yet; OnTurnStart plays them.
bool StrategyClient::OnTurnReport(const TurnReportEventRecord& record)
{
    if (auto* local = dynamic_cast<ClientPlayer*>(m_pLocalPlayer))
        local->m_TurnReportWord = 0;
    MergeSpeechCues(m_SpeechCues, record.m_SpeechCues);
    if (record.m_bHasEvents && m_pLocalPlayer)
        for (const PlayerEvent& event : record.m_Events)
            m_pLocalPlayer->m_Events.AddEvent(m_Frame, event);
    // Must follow the loop above. A new report is accepted only if some event in a player's log
    // names its combat id, and those events have just been added.
    MergeCombatReports(record.m_pCombatReports);

    // Every colony item is posted, but only those with a reason other than 0 count as lost.
    // Reasons 0, 2 and 5 give a count of 2 and thus the plural cue; 0 and 2 give the singular one.
    // The player hears one line, however many colonies were lost.
    int32_t lostColonies = 0;
    for (const ColonyItemEventRecord& item : record.m_ColonyItems) {
        PostEvent(SETurnReportItem, &item);
        if (item.m_Reason != 0)
            ++lostColonies;
    }
    if (lostColonies == 1)
        m_SpeechCues[0].insert(CLIENT_SPEECH_COLONY_LOST);
    else if (lostColonies > 1)
        m_SpeechCues[0].insert(CLIENT_SPEECH_COLONIES_LOST);

    RecomputeTradeSectors();
    PostEvent(SETurnReport, &record);
    return true;
}

// Sums up all noticed fleets into two flags and the greatest strength, from which a single cue is
// chosen. -1 means that there is nothing to say, and OnTurnStart plays only values from 0 up.
int32_t StrategyClient::GetFleetSightingCue() const
{
    if (!m_pLocalPlayer)
        return -1;
    bool unknown = false;
    bool partial = false;
    int32_t strength = 0;
    for (const std::unique_ptr<StarFleet>& fleet : m_Fleets) {
        if (!IsFleetNoticed(*fleet))
            continue;
        const uint32_t level = fleet->GetSensorLevelA(m_LocalPlayerIndex);
        // One fleet with an encounter id, or one seen at level 1, is enough to set its flag for
        // the whole turn. Strength takes the maximum and not the sum, so many weak fleets do not
        // add up to a strong one.
        if (fleet->m_EncounterId != 0)
            unknown = true;
        if (level == 1)
            partial = true;
        strength = std::max(strength, GetFleetSightingStrength(*fleet));
    }
    return ChooseFleetSightingCue(unknown, partial, strength);
}

// Checks the local index before it is used for the sensor lookup; with no local player no fleet is
// noticed.
bool StrategyClient::IsFleetNoticed(const StarFleet& fleet) const
{
    // Another player's fleet that the player sees now; its own and its
    // partners' fleets are no sighting.
    if (!m_pLocalPlayer || m_LocalPlayerIndex < 0 || IsSelfOrRelated(m_pLocalPlayer, fleet.m_pOwner))
        return false;
    return fleet.GetSensorLevelA(m_LocalPlayerIndex) != 0;
}

// Opens the turn for the player: orders and timer first, then the screen and the listeners, then
// the spoken cues, and last the default orders for new fleets. The record is only passed on and
// may be null.
bool StrategyClient::OnTurnStart(const StrategyEvent* record)
{
    // The ids kept OnTermFleet quiet about fleets that the player's own orders had removed last
    // turn. From here on an unknown fleet is worth a warning again.
    m_RemovedFleetIds.clear();
    if (m_pLocalPlayer)
        m_pLocalPlayer->m_Status = 0;
    SetOrdersClosed(false);
    StartTurnTimer();

    // The screen refresh and the cues about stranded fleets and research are for the client that
    // the host currently shows. The sighting cue and the queued cues do not depend on it.
    const bool current = GetHost() && GetHost()->IsCurrentClient(*this);
    if (current && m_pUI)
        m_pUI->RefreshScreen();
    PostEvent(SETurnStart, record);

    const int32_t sighting = GetFleetSightingCue();
    if (sighting >= 0)
        PlaySpeech(this, sighting);

    if (current && m_pLocalPlayer) {
        for (const std::unique_ptr<StarFleet>& fleet : m_Fleets)
            if (fleet->m_pOwner == m_pLocalPlayer && IsFleetStranded(*fleet))
                PlaySpeech(this, CLIENT_SPEECH_FLEET_STRANDED);
        TechTree* tree = m_pLocalPlayer->GetTechTree();
        // No research is announced in the frames before 2. Passing m_Frame as both ends of the
        // range limits the list to techs finished in this very turn.
        if (m_Frame >= 2 && tree) {
            TechTree::ResearchedList researched;
            tree->ListResearchedBetween(researched, m_Frame, m_Frame, false);
            // The first tech listed decides which line is spoken, even if several were finished. A
            // progress of 0.75 gives the early line, 0.8 and above the ordinary one.
            if (!researched.empty())
                PlaySpeech(this, tree->GetResearchProgress(researched.front().first) < 0.8f
                                     ? CLIENT_SPEECH_RESEARCH_DONE_EARLY
                                     : CLIENT_SPEECH_RESEARCH_DONE);
        }
    }

    // New fleets of a human player get its default automatic refuelling.
    for (const auto& [fleetId, flag] : m_NewFleets) {
        // Only the id was kept, so the fleet is looked up afresh: it may have been removed since
        // it was announced.
        StarFleet* fleet = LookupObject<StarFleet>(fleetId);
        if (fleet && m_pLocalPlayer && fleet->m_pOwner == m_pLocalPlayer &&
            m_pLocalPlayer->GetControlKind() == StrategyPlayer::CONTROL_HUMAN &&
            fleet->HasFlags(StarFleet::FLAG_REFUEL_UNSET))
            OrderDefaultAutoRefuel(fleet);
    }
    // Emptied after the loop, so that each new fleet gets its default order just once. A later
    // choice of the player is not overwritten at the next turn.
    m_NewFleets.clear();

    PlayQueuedSpeechCues(m_SpeechCues, [this](int32_t cue) { PlaySpeech(this, cue); });
    RecomputeTradeSectors();
    return true;
}

// The sound is played only on a client without an AI, and only if more than 2.0 of the turn time
// is left: 1.5 stays silent, 30 plays it. A turn without a limit is tested on its own, because
// kNoTimeLimit is a marker and not an amount of time.
bool StrategyClient::OnLastPlaying(const StrategyEvent* record)
{
    const float left = GetTurnTimeLeft();
    if (!m_pAIContext && (left == kNoTimeLimit || left > 2.0f))
        PlayUIEvent("UI_LAST_PLAYING");
    PostEvent(SELastPlaying, record);
    return true;
}

// --- Combat reports ----------------------------------------------------------

void StrategyClient::MergeCombatReports(const CombatList* list)
{
    // Read once for the whole merge. The result depends on the event logs as they are now, so
    // callers bring those up to date first.
    const std::vector<int32_t> referenced = ReferencedCombatIds(*this);
    const auto isReferenced = [&referenced](int32_t id) {
        return std::binary_search(referenced.begin(), referenced.end(), id);
    };
    // Without a list nothing is added, but the clean-up at the end still runs and drops reports
    // that no event names any more.
    if (list) {
        // The ids held, ascending: each turn's list holds every report the
        // server keeps, so a walk of the held reports per entry adds up.
        std::vector<int32_t> held;
        held.reserve(m_CombatReports.size());
        for (const std::unique_ptr<CombatDescriptor>& report : m_CombatReports)
            if (report)
                held.push_back(report->m_CombatId);
        std::sort(held.begin(), held.end());
        // Only a referenced report not held yet is taken. The list is this
        // machine's server's, which appends each battle once as it ends: the
        // missing reports are nearly always the newest, so the walk goes from
        // the back, stops once none is left to find (the rest of the list is
        // long and slow to walk), and the finds are added in list order.
        std::vector<int32_t> missing;
        for (int32_t id : referenced)
            if (!std::binary_search(held.begin(), held.end(), id))
                missing.push_back(id);
        std::vector<const CombatDescriptor*> found;
        for (auto it = list->rbegin(); !missing.empty() && it != list->rend(); ++it) {
            // Example: events name 3, 7 and 9 and 3 is held, so 7 and 9 are missing. With a list
            // of 1 to 9 the walk takes 9, passes over 8, takes 7 and stops there. Found holds 9,
            // 7, and the reversed loop below appends 7, then 9.
            const auto at = std::lower_bound(missing.begin(), missing.end(), it->m_CombatId);
            if (at == missing.end() || *at != it->m_CombatId)
                continue;
            // An id is struck off as soon as it is found. That ends the walk early and keeps a
            // second entry with the same id from being taken.
            missing.erase(at);
            found.push_back(&*it);
        }
        for (auto it = found.rbegin(); it != found.rend(); ++it)
            m_CombatReports.push_back(std::make_unique<CombatDescriptor>(**it));
    }
    // Removes empty entries and reports whose last mention has gone from the logs, so the store
    // does not grow beyond what the events can show.
    std::erase_if(m_CombatReports, [&isReferenced](const std::unique_ptr<CombatDescriptor>& held) {
        return !held || !isReferenced(held->m_CombatId);
    });
}

// --- Messages the network client hands the client ------------------------------

void StrategyClient::ReceiveChat(const SNMChat& message)
{
    // A human player's chat log shows the line; the AI hears it either way.
    if (m_pUI)
        m_pUI->GetChatLog().ReceiveChatMessage(message);
    if (m_pAIContext)
        m_pAIContext->OnChat(message);
}

void StrategyClient::ReceiveAllianceInviteChat(const SNMAllianceInviteChat& message)
{
    // Only the star map screen keeps the queued invitations whose chat this
    // line continues; a client without it has nothing to add the line to.
    if (IClientScreens* screens = m_pUI ? m_pUI->GetScreens() : nullptr)
        screens->OnInvitationChat(message.m_InvitationId, message.m_SenderId, message.m_Text);
}

// A message object without content is dropped without a log line. Whether DeliverCommMessage
// accepted the message is not passed back to the network client.
void StrategyClient::ReceiveCommMessage(const SNMCommMessage& message)
{
    if (CommMessage* received = message.GetMessage())
        DeliverCommMessage(*received);
}

// Hands a message to the local player, files it in the player's list and tells the AI. It returns
// false if there is no local player, the message is meant for someone else or it could not be
// filed.
bool StrategyClient::DeliverCommMessage(CommMessage& message)
{
    if (!m_pLocalPlayer || !message.IsAddressedTo(m_pLocalPlayer))
        return false;
    // IndexOfId gives the count of the list when it finds nothing, so equality with GetCount means
    // that the message is new. The check has to come before filing, after which the id would be
    // found.
    CommMessageList& list = m_pLocalPlayer->m_CommMessages;
    // A copy received again hands nothing over twice; filing logs it.
    if (list.IndexOfId(message.GetId()) == list.GetCount())
        message.DeliverToLocalPlayer(*this, m_pLocalPlayer);
    if (!AddCommMessage(m_pLocalPlayer, &message))
        return false;
    if (m_pAIContext) {
        CommMessageEventRecord posted;
        // The AI is given the copy just filed at the end of the list and not the message received.
        // The record lives on the stack, so it can be used only during the call.
        posted.m_pMessage = list.GetAt(list.GetCount() - 1);
        m_pAIContext->OnClientEvent(SECommMessage, &posted);
    }
    return true;
}

// Adds the messages of a sync that the player does not hold yet. Unlike DeliverCommMessage it only
// files them: their effects are not carried out and the AI is not told, so a resync does not
// replay old messages.
void StrategyClient::MergeCommMessages(const CommMessageList* messages)
{
    if (!m_pLocalPlayer || !messages)
        return;
    CommMessageList& held = m_pLocalPlayer->m_CommMessages;
    for (int32_t i = 0; i < messages->GetCount(); ++i) {
        const CommMessage* message = messages->GetAt(i);
        // A sync can bring messages that are already held. They are passed over here, before
        // AddCommMessage would log them as repeats.
        if (message && held.IndexOfId(message->GetId()) == held.GetCount())
            AddCommMessage(m_pLocalPlayer, message);
    }
    // Comes after the merge, so that expired messages which the sync has just brought back are
    // removed as well.
    m_pLocalPlayer->RemoveExpiredCommMessages();
}
