#pragma once
// A computer player's AI: one per AI client, made by the AI runner. It holds
// what the AI knows and plans about its game, hears its client's events
// (OnClientEvent pushes the client on the script client stack and hands the
// event to the event medium), and drives the AI's turn: Prepare Turn on the
// client's end-of-turn synchronisation, Process Turn with the task pass on
// the turn start, and the housekeeping that always closes a turn.
//
// Lockstep: the same client state, seed and events give the same decisions.
// Everything here walks vectors in order or maps keyed by network ids, draws
// only from the client's random source, and never reads a clock.
#include "game/ai/AIDesignNameGen.h"
#include "game/ai/AIEventMedium.h"
#include "game/ai/AIForce.h"
#include "game/ai/AIRecord.h"
#include "game/defs/SectionDictionary.h"
#include "game/script/ScriptHandles.h"
#include "game/strategy/client/StrategyAIContext.h"
#include "game/strategy/model/AttribMap.h"
#include "game/strategy/model/ShipBlueprintSummary.h"
#include "game/strategy/model/StrategyIdMap.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

class AINodeSubgraph;
class AIScoreFunctor;
class AIRulesDB;
class AITask;
class NetworkObject;
class ShipDesign;
class StarSystem;
class StrategyAIAgent;
class StrategyAIRunner;
class StrategyClient;
class StarSystem;
class StrategyPlayer;
class Weapon;

class AIPlayerContext : public StrategyAIContext {
public:
    // Entries kept of conquered systems, and a takeover AI's idle turns.
    static constexpr size_t kMaxConqueredSystems = 30;
    static constexpr int32_t kTakeoverIdleTurns = 3;
    // The answers to an encounter query.
    static constexpr int32_t kEncounterAccept = 4;
    static constexpr int32_t kEncounterDecline = 5;
    // The research weight of a normal turn and of one short of money.
    static constexpr float kResearchWeight = 0.8f;
    static constexpr float kResearchWeightOutOfMoney = 0.5f;

    struct ConqueredSystem {
        int32_t m_Turn = 0;
        uint32_t m_SystemId = 0;
        uint32_t m_ConquerorId = 0;
    };
    struct EncounterStreak {
        uint32_t m_SystemId = 0;
        int32_t m_FirstTurn = 0;
        int32_t m_LastTurn = 0;
    };
    struct EventNote {
        int32_t m_Turn = 0;
        uint32_t m_ObjectId = 0; // 0: no object
        int32_t m_Value = 0;
    };

    AIPlayerContext();
    ~AIPlayerContext() override;

    // Push the client, keep the runner and the client's player, give the
    // design names, make the event medium's records, choose the research
    // themes, pop. False for no client (nothing done) or no runner.
    bool Init(StrategyClient* client, bool takeover, StrategyAIRunner* runner);

    // --- StrategyAIContext ---
    void AttachClient(StrategyClient* client) override;
    void CreateCustomData(AICustomDataRequest& request) override;
    void UseCustomData(std::unique_ptr<ISerializable> data) override;
    ISerializable* GetCustomData() override;
    // OnEvent: the client on the script stack around the dispatch.
    void OnClientEvent(int32_t eventId, const StrategyEvent* record) override;
    // GetIdMap: the fleet assignments that go out with the orders.
    const StrategyIdMap* GetFleetAssignments() const override { return &m_IdMap; }
    // The answer to an encounter query, with the client on the script stack
    // like OnClientEvent: its tosses draw only from the AI's own client.
    int32_t ChooseEncounter(const TurnEncounter& encounter) override;
    void AddContextListener(AIContextListener* listener) override;

    // The event's dispatch; returns the handler depth left.
    int32_t OnEvent(int32_t kind, const StrategyEvent* event);
    // Companions: a new agent bound to this context; false for a null out.
    bool CreateCompanion(StrategyAIAgent** out);
    bool DestroyCompanion(StrategyAIAgent* agent);
    // The AI state's sync-log entries and their checksum (StrategyAIAgent.cpp):
    // only the host runs the AI, so nothing of it enters the checksum
    // machines compare.
    uint32_t SyncLogState() const override;
    StrategyIdMap& GetIdMap() { return m_IdMap; }

    // The context's handler of every AI event; always 0.
    int32_t HandleTurnEvent(const AIEvent& event);

    // --- Accessors of the AI script functions ---
    void SetColonizationAllowed(bool allowed) { m_bColonizationAllowed = allowed; }
    bool GetColonizationAllowed() const { return m_bColonizationAllowed; }
    bool HaveWeapon(const char* name) const;
    void SetAttrib(const std::string& key, const std::string& value)
    {
        m_Attribs.Set(key.c_str(), value.c_str());
    }
    // A null key does nothing; a null value removes the key.
    void SetAttrib(const char* key, const char* value) { m_Attribs.Set(key, value); }
    std::string GetAttrib(const std::string& key) const;
    // The value, null when not set.
    const std::string* FindAttrib(const char* key) const { return m_Attribs.Get(key); }
    const AttribMap& GetAttribs() const { return m_Attribs; }
    int32_t GetCombatRecordCount() const { return m_pEventMedium->GetCombatRecordCount(); }
    // The object of the id in the client's id map, or null.
    NetworkObject* FindObject(uint32_t id) const;
    // The star system an object found by id is, without a cast, within a
    // step of the turn (the steps of the path cache: no system is made or
    // removed within one); null for another object or outside the steps.
    StarSystem* KnownSystemObject(const NetworkObject* object) const;
    void ClearSystemGoalFactor(uint32_t systemId) { m_SystemGoalFactors.erase(systemId); }
    // Ignored for no system, a destroyed one or a value below 0.
    void SetSystemGoalFactor(const StarSystem* system, float value);
    // The stored goal factor of the system; 1 when none is stored.
    float GetSystemGoalFactor(uint32_t systemId) const;
    // As above; 1 for no system or a removed one.
    float GetSystemGoalFactor(const StarSystem* system) const;
    // An extra attitude factor, appended once (scenario code's listeners).
    void AddExtraFactor(AIContextListener* factor);
    // A takeover AI before its first Prepare Turn and in the two turns after it.
    bool IsWaitingAfterTakeover() const;
    // The non-aggression latch: never the own player, each player once.
    void SetNonAggressionLatch(uint32_t playerId);
    void ClearNonAggressionLatch(uint32_t playerId);
    const std::vector<uint32_t>& GetNonAggressionLatch() const { return m_NonAggressionLatch; }

    // The first-column weapons of the rows whose second column is the
    // weapon, in file order, at most maxReplacements (more: one warning).
    void GetWeaponReplacement(const Weapon* weapon, int32_t maxReplacements,
                              std::vector<const Weapon*>& out) const;

    // The first replacement of the weapon (weapon_replacements.csv, file
    // order, at most 100 looked at) that is not among the excluded weapon ids
    // (when given) and whose techs the own player has researched; else null.
    const Weapon* PickWeaponReplacement(const Weapon* weapon, const std::vector<int32_t>* excludedIds) const;

    // --- Ship building (AIBuildDecisions.cpp) ---
    // The own species' section of that name is among the available sections.
    bool HaveSection(const char* name) const;
    // Some available section's capability flags hold every bit of the mask.
    bool HasSectionWithCapabilities(uint32_t mask) const;
    // The class's hull tech is researched and, unless ignored, the income
    // (the budget's colony and trade income) reaches 400000 (cruiser) or
    // 800000 (dreadnought). Class 0 and below always.
    bool CanBuildShipClass(int32_t shipClass, bool ignoreIncome) const;
    // The largest class of 2, 1, 0 that CanBuildShipClass allows; restricted
    // leaves out dreadnoughts, and for an AI rebel cruisers too.
    int32_t LargestBuildableClass(bool restricted) const;
    int32_t CanBuildGateShip() const;
    int32_t CanBuildBiomeColonizer() const;
    // 2 with "DNNodeBore", 1 with "CRNodeBore", else 0.
    int32_t GetNodeBoreClass() const;
    // The best engine's name for the class; null when the class has none.
    const char* GetBestEngineName(int32_t shipClass) const;
    // Orders one ship: 0 ordered, 1 cannot afford (the out-of-money flag is
    // set), 2 the yard's queue needs more than 2 turns, 3 order refused.
    int32_t SubmitShipBuild(bool refit, ShipDesign* design, StarSystem* system, int32_t* outOrderId,
                            int32_t* outDetail);
    // 14 turns since the last retirement, or a design tech completed this
    // turn while nothing is researched.
    bool IsDesignRefreshDue() const;
    // The closing building step: old idle AI designs removed when a refresh
    // is due; both design lists emptied.
    void RetireIdleDesigns();

    // The rule store of the runner (null without one).
    const AIRulesDB* GetRulesDB() const;
    // What the section survey keeps: the sections the AI may use this turn,
    // the best and the cheapest engine of each class, and the designs in use
    // and idle (the design upkeep fills them each Prepare Turn).
    std::vector<const SectionDictionary::Section*>& EditAvailableSections() { return m_AvailableSections; }
    const std::vector<const SectionDictionary::Section*>& GetAvailableSections() const
    {
        return m_AvailableSections;
    }
    bool IsSectionAvailable(const SectionDictionary::Section* section) const;
    const SectionDictionary::Section* m_BestEngineSections[3] = {nullptr, nullptr, nullptr};
    const SectionDictionary::Section* m_CheapestEngineSections[3] = {nullptr, nullptr, nullptr};
    std::vector<ShipDesign*>& EditDesignsInUse() { return m_DesignsInUse; }
    std::vector<ShipDesign*>& EditIdleDesigns() { return m_IdleDesigns; }
    int32_t GetLastIdleDesignRetirement() const { return m_LastIdleDesignRetirement; }
    void SetLastIdleDesignRetirement(int32_t turn) { m_LastIdleDesignRetirement = turn; }
    void SetFavouriteWeaponFamily(int32_t family) { m_FavouriteWeaponFamily = family; }

    // The encounter streak update for the system on the turn.
    void UpdateEncounterStreak(uint32_t systemId, int32_t turn);

    // The AI agent script's three functions, each a step of Process Turn.
    void DoFleetMaintenance();
    void DoResearch();
    void DoColonyMaintenance(int32_t pass);
    // ai_EndTurn: ends the client's turn now, unless it is ended already.
    void EndTurn();

    // --- The situation analysis (AISituation.cpp) and the tasks (AITaskPass.cpp) ---
    std::vector<uint32_t>& EditExplorationCandidates() { return m_ExplorationCandidates; }
    const std::vector<uint32_t>& GetExplorationCandidates() const { return m_ExplorationCandidates; }
    std::vector<uint32_t>& EditKnownVisibleSystems() { return m_KnownVisibleSystems; }
    const std::vector<uint32_t>& GetKnownVisibleSystems() const { return m_KnownVisibleSystems; }
    // The building analysis of Prepare Turn: the developed colonies (owned,
    // infrastructure complete, the ideal climate) in the node subgraph, in
    // the client's system order.
    void RebuildDevelopedColoniesInReach();
    const std::vector<uint32_t>& GetDevelopedColoniesInReach() const { return m_DevelopedColoniesInReach; }
    // The AI's travel range: the smaller of the general engine range and the
    // node-bore travel range (design upkeep sets both).
    float GetTravelRange() const;
    float GetExtendedRange() const { return m_ExtendedRange; }
    void SetEngineRanges(float general, float nodeBore, float extended);
    // The smallest normal and node speeds of the best engine sections per
    // hull class (design upkeep sets them; 0 when none is set).
    void SetBestEngineSpeeds(int32_t hullClass, float speed, float nodeSpeed);
    float GetBestEngineSpeed(bool node) const;
    // The tasks in list order, highest priority first after the sort.
    const std::vector<std::unique_ptr<AITask>>& GetTasks() const { return m_Tasks; }
    // Appends the task (front: before every other task); the list owns it.
    AITask* AddTask(std::unique_ptr<AITask> task, bool front = false);
    // The task being evaluated; null outside an evaluation.
    AITask* GetCurrentTask() const { return m_CurrentTasks.empty() ? nullptr : m_CurrentTasks.back(); }
    // Execute pass: drops every task whose Execute says it is finished.
    void ExecuteTasks();
    // Stable sort by priority, then evaluation passes 0 and 1.
    void SortAndEvaluateTasks();
    // Every task forgets the node.
    void TasksForgetObject(uint32_t objectId);
    // The (task, fleet) pairs: fleets bound to tasks.
    std::vector<std::pair<int32_t, uint32_t>>& EditTaskFleets() { return m_TaskFleets; }
    const std::vector<std::pair<int32_t, uint32_t>>& GetTaskFleets() const { return m_TaskFleets; }
    // Fleets kept out of every task (busy list).
    std::vector<uint32_t>& EditBusyFleets() { return m_BusyFleets; }
    const std::vector<uint32_t>& GetBusyFleets() const { return m_BusyFleets; }
    // A blockade report: a node and the task that ran into it (none for 0).
    struct BlockadeReport {
        int32_t m_Turn = 0;
        int32_t m_TaskSerial = 0;
        uint32_t m_NodeId = 0;
    };
    std::vector<BlockadeReport>& EditBlockadeReports() { return m_BlockadeReports; }
    const std::vector<BlockadeReport>& GetBlockadeReports() const { return m_BlockadeReports; }
    // While the blockade generator runs, new reports collect in a side list
    // (so the list it walks stays as it is) and are merged when it ends.
    void SetCollectingBlockades(bool on) { m_bCollectingBlockades = on; }
    bool IsCollectingBlockades() const { return m_bCollectingBlockades; }
    std::vector<BlockadeReport>& EditCollectedBlockadeReports() { return m_CollectedBlockadeReports; }
    // The task of a serial number, or null.
    AITask* FindTask(int32_t serial) const;

    // --- Task generation (AITaskGeneration.cpp) ---
    // Takes the task out of the list as a finished one leaves it (its
    // assignments and blockade reports go); false when it is not listed.
    bool RemoveTask(AITask* task);
    // The colonise and invasion (attack) candidates of Prepare Turn (system ids).
    std::vector<uint32_t>& EditColoniseCandidates() { return m_ColoniseCandidates; }
    const std::vector<uint32_t>& GetColoniseCandidates() const { return m_ColoniseCandidates; }
    std::vector<uint32_t>& EditInvasionCandidates() { return m_InvasionCandidates; }
    const std::vector<uint32_t>& GetInvasionCandidates() const { return m_InvasionCandidates; }
    // The turn the colonise generator first ran ("fct"; 0 until then).
    int32_t GetFirstColoniseTurn() const { return m_FirstColoniseTurn; }
    void SetFirstColoniseTurn(int32_t turn) { m_FirstColoniseTurn = turn; }
    // The goal systems: the system goal factors, by system id.
    const std::map<uint32_t, float>& GetSystemGoalFactors() const { return m_SystemGoalFactors; }
    // The panic systems the agent script names (ids, each once).
    void SetPanicSystem(uint32_t systemId);
    void ClearPanicSystem(uint32_t systemId) { std::erase(m_PanicSystems, systemId); }
    bool IsPanicSystem(uint32_t systemId) const;

    // --- Force gathering, build plans and ally requests (AIForce.h) ---
    // Every ship of the fleet joins the busy list once (by network id).
    void MarkFleetShipsBusy(const StarFleet* fleet);
    // The ship idle map: a ship's or fleet's network id and the turn it last moved.
    std::map<uint32_t, int32_t>& EditShipIdleTurns() { return m_ShipIdleTurns; }
    const std::map<uint32_t, int32_t>& GetShipIdleTurns() const { return m_ShipIdleTurns; }
    // Ships under construction that tasks have reserved.
    std::vector<AIBuildRef>& EditReservedBuilds() { return m_ReservedBuilds; }
    const std::vector<AIBuildRef>& GetReservedBuilds() const { return m_ReservedBuilds; }
    // Build plans that wait for the end of Process Turn.
    std::vector<AIBuildPlan>& EditDeferredPlans() { return m_DeferredPlans; }
    // While set, gatherings order no construction.
    void SetConstructionSuspended(bool on) { m_bConstructionSuspended = on; }
    bool IsConstructionSuspended() const { return m_bConstructionSuspended; }
    // The smallest refuelling capacity of the available tanker sections of a
    // class (the section survey sets it; 0 while none is known).
    float GetTankerCapacity(int32_t shipClass) const;
    // (player id, turn of the last request for help).
    std::vector<std::pair<uint32_t, int32_t>>& EditAllyRequestTurns() { return m_AllyRequestTurns; }
    // A name for a new design from the name generator; "" without one.
    std::string GetDesignName(const AIDesignNameGen::DesignKey& key);
    AIDesignNameGen& EditDesignNameGen() { return *m_pDesignNameGen; }

    // --- Design upkeep, node subgraph, research choice (AISectionSurvey.cpp,
    // AINodeSubgraph.cpp, AIResearch.cpp) ---
    // Per class: the node-bore mission section with the greatest range, its
    // range, and the smallest refuelling capacity of a mission section (0: none).
    const SectionDictionary::Section* m_BestNodeBoreSections[3] = {nullptr, nullptr, nullptr};
    float m_NodeBoreRanges[3] = {0.0f, 0.0f, 0.0f};
    float m_SmallestRefuelCapacities[3] = {0.0f, 0.0f, 0.0f};
    float GetMaxEngineRange(int32_t shipClass) const
    {
        return shipClass >= 0 && shipClass < 3 ? m_MaxEngineRanges[shipClass] : 0.0f;
    }
    void SetMaxEngineRange(int32_t shipClass, float range)
    {
        if (shipClass >= 0 && shipClass < 3)
            m_MaxEngineRanges[shipClass] = range;
    }
    float GetGeneralMaxEngineRange() const { return m_GeneralMaxEngineRange; }
    float GetNodeBoreTravelRange() const { return m_NodeBoreRange; }
    // The node subgraph of a node-line AI (species trait bit 0 without bit 1);
    // null for every other AI.
    const AINodeSubgraph* GetNodeSubgraph() const { return m_pNodeSubgraph.get(); }
    // Rebuilds it with the travel range less 0.001 (0 without a best
    // destroyer engine); nothing for an AI without one.
    void UpdateNodeSubgraph();
    // The research themes (chosen at Init when there are none).
    std::vector<int32_t>& EditResearchThemes() { return m_ResearchThemes; }
    const std::vector<int32_t>& GetResearchThemes() const { return m_ResearchThemes; }
    // The tech to research next; empty when the current research stands or
    // nothing is wanted.
    std::string SelectNextTech();
    std::unique_ptr<AINodeSubgraph> m_pNodeSubgraph;

    // --- Diplomacy: attitudes, treaties, survival, replies (AIAttitude.cpp,
    // AIDiplomacy.cpp, AISurvivalOutlook.cpp, AIMessageReplies.cpp) ---
    // An aid record: the turn, the giving player, the gift's kind (0 savings,
    // 1 research) and amount.
    struct AidRecord {
        int32_t m_Turn = 0;
        uint32_t m_PlayerId = 0;
        int32_t m_Words[2] = {0, 0};
    };
    // Aid records are kept while the current turn is at most this many past them.
    static constexpr int32_t kAidRecordTurns = 5;
    std::vector<std::pair<uint32_t, float>>& EditAttitudes() { return m_Attitudes; }
    // The player's attitude entry, or null.
    float* FindAttitude(uint32_t playerId);
    const float* FindAttitude(uint32_t playerId) const;
    // The turn the AI last changed or asked to change its relation, by player id.
    std::map<uint32_t, int32_t>& EditRelationChanges() { return m_RelationChanges; }
    const std::map<uint32_t, int32_t>& GetRelationChanges() const { return m_RelationChanges; }
    std::vector<AidRecord>& EditAidRecords() { return m_AidRecords; }
    const std::vector<AidRecord>& GetAidRecords() const { return m_AidRecords; }
    // Further additive attitude terms (once each; the caller keeps them alive)
    // and the extra factors (AddExtraFactor).
    void AddExtraTerm(const AIScoreFunctor* term);
    const std::vector<const AIScoreFunctor*>& GetExtraTerms() const { return m_ExtraTerms; }
    const std::vector<AIContextListener*>& GetExtraFactors() const { return m_Listeners; }
    uint32_t GetHolyWarTarget() const { return m_RezidJihadVsPlayerID; }
    void SetHolyWarTarget(uint32_t playerId) { m_RezidJihadVsPlayerID = playerId; }
    // Scenario biases of the choice of an enemy (AIHolyWarStep): a focused
    // AI takes the player most often among its lost systems' conquerors; a
    // suppressed one never picks an enemy by itself.
    void SetFocusedEnemy(bool focused) { m_bFocusedEnemy = focused; }
    bool IsEnemyFocused() const { return m_bFocusedEnemy; }
    void SetEnemyChoiceSuppressed(bool suppressed) { m_bEnemyChoiceSuppressed = suppressed; }
    bool IsEnemyChoiceSuppressed() const { return m_bEnemyChoiceSuppressed; }
    bool IsNoSurrender() const { return m_bNoSurrender; }
    void SetSurrenderToMostFrequentConqueror(bool flag) { m_bSurrenderToMostFrequentConqueror = flag; }
    bool GetSurrenderToMostFrequentConqueror() const { return m_bSurrenderToMostFrequentConqueror; }
    std::vector<ConqueredSystem>& EditConqueredSystems() { return m_ConqueredSystems; }

    // --- Read access for the script functions and tests ---
    StrategyClient* GetClient() const { return m_pClient; }
    StrategyPlayer* GetOwnPlayer() const { return m_pOwnPlayer; }
    StrategyAIRunner* GetRunner() const { return m_pRunner; }
    AIEventMedium& GetEventMedium() { return *m_pEventMedium; }
    const AIEventMedium& GetEventMedium() const { return *m_pEventMedium; }
    const AIDesignNameGen& GetDesignNameGen() const { return *m_pDesignNameGen; }
    int32_t GetFirstTurn() const { return m_FirstTurn; }
    int32_t GetFavouriteWeaponFamily() const { return m_FavouriteWeaponFamily; }
    const std::vector<ConqueredSystem>& GetConqueredSystems() const { return m_ConqueredSystems; }
    const std::vector<EncounterStreak>& GetEncounterStreaks() const { return m_EncounterStreaks; }
    std::vector<EncounterStreak>& EditEncounterStreaks() { return m_EncounterStreaks; }
    std::vector<EventNote>& EditEventNotes() { return m_EventNotes; }
    const std::vector<std::pair<uint32_t, float>>& GetAttitudes() const { return m_Attitudes; }
    // The AI's ships and queued builds, counted at the first build plan of a
    // turn and kept up by its own orders, against the ceiling for its colonies.
    bool IsFleetAtCeiling();
    void CountOrderedShip() { ++m_FleetSize; }
    int32_t GetFleetSize() const { return m_FleetSize; }
    int32_t GetFleetCeiling() const { return m_FleetCeiling; }
    void SetOutOfMoney(bool flag) { m_bOutOfMoney = flag; }
    bool IsOutOfMoney() const { return m_bOutOfMoney; }
    void SetNoSurrender(bool flag) { m_bNoSurrender = flag; }
    // Every AI event kind the handler saw, in order, while a trace is set
    // (tests follow the turn with it); null stops tracing.
    void SetEventTrace(std::vector<int32_t>* trace) { m_pEventTrace = trace; }
    size_t GetContextListenerCount() const { return m_Listeners.size(); }
    // Prepare Turns and Process Turns that did their analysis and decisions.
    int32_t GetActiveTurnCount() const { return m_ActiveTurns; }
    // The paths found in one Prepare Turn or Process Turn (AIFindPath): the
    // galaxy does not change while the AI decides; null outside those steps.
    struct PathCacheKey {
        uint32_t m_From = 0;
        uint32_t m_To = 0;
        float m_Range = 0.0f; // 0 but for the node drive
        bool operator==(const PathCacheKey&) const = default;
    };
    struct PathCacheKeyHash {
        size_t operator()(const PathCacheKey& key) const
        {
            // Equal ranges hash alike: a negative zero counts as zero.
            const float range = key.m_Range + 0.0f;
            uint32_t bits = 0;
            std::memcpy(&bits, &range, sizeof(bits));
            const uint64_t ends = static_cast<uint64_t>(key.m_From) << 32 | key.m_To;
            return static_cast<size_t>((ends ^ bits) * 0x9E3779B97F4A7C15ull);
        }
    };
    // Looked up tens of thousands of times a turn, never walked.
    using PathCache = std::unordered_map<PathCacheKey, std::vector<PathWaypoint>, PathCacheKeyHash>;
    PathCache* GetPathCache() { return m_bPathCacheOn ? &m_PathCache : nullptr; }
    // The route finder's transit counts the kept paths were found with: other
    // counts (after a move order) empty the cache.
    void MatchPathCacheTraffic(const std::vector<uint8_t>& traffic)
    {
        if (traffic == m_PathCacheTraffic)
            return;
        m_PathCache.clear();
        m_PathCacheTraffic = traffic;
    }
    // What AIFindShipsInReach works out of each fleet toward a target in one
    // step of the turn, whatever the limits asked: fleet by fleet, the path
    // (whose blocking node is tested again at each asking, as the test
    // reports the blockade to the asking task) and each ship's range, trip
    // tests and travel turns. Tasks ask about the same targets over and over.
    // The facts stand while the client records no order that changes a
    // fleet, a ship or a treaty (its fleet order count) and the search range
    // is the same; null outside the steps.
    struct ReachShip {
        StarShip* m_pShip = nullptr;
        float m_DesignRange = 0.0f;
        bool m_bWithinRange = false; // the longest hop within the profile's range
        bool m_bMakesTrip = false;   // the trip's supply within the profile's tankers
        double m_Turns = 0.0;
    };
    struct ReachFleet {
        AIPath m_Path; // kept only when it has a node between its ends
        bool m_bAtTarget = false;
        bool m_bAtSystem = false; // each ship on its own, else the fleet's profile for all
        std::vector<ReachShip> m_Ships;
    };
    struct ReachKey {
        uint32_t m_Target = 0;
        float m_SearchRange = 0.0f;
        bool operator==(const ReachKey&) const = default;
    };
    struct ReachKeyHash {
        size_t operator()(const ReachKey& key) const
        {
            uint32_t bits = 0;
            std::memcpy(&bits, &key.m_SearchRange, sizeof(bits));
            return static_cast<size_t>((static_cast<uint64_t>(key.m_Target) << 32 | bits) *
                                       0x9E3779B97F4A7C15ull);
        }
    };
    using ReachFacts = std::unordered_map<ReachKey, std::vector<ReachFleet>, ReachKeyHash>;
    // The facts while the client's fleet order count is orderCount.
    ReachFacts* GetReachFacts(uint64_t orderCount)
    {
        if (!m_bReachFactsOn)
            return nullptr;
        if (orderCount != m_ReachFactsOrders) {
            m_ReachFacts.clear();
            m_ReachFactsOrders = orderCount;
        }
        return &m_ReachFacts;
    }
    // The design's sections, weapons and options against the loaded
    // definitions, kept for the same steps as the paths (a design's blueprint
    // does not change once made); null outside those steps.
    const ResolvedBlueprint* GetResolvedDesign(const ShipDesign& design) const;
    // Whether a design passes a request's tests (AIShipDesignMatches), kept
    // for the same steps as the resolved designs: the tests read the design's
    // blueprint, the rules and the player's sections, none of which changes
    // within a step; null outside the steps.
    struct DesignMatchKey {
        const ShipDesign* m_pDesign = nullptr;
        uint32_t m_DesignId = 0;
        int32_t m_ShipClass = 0;
        float m_MinRange = 0.0f;
        int32_t m_Role = 0;
        uint32_t m_Flags = 0;
        bool operator==(const DesignMatchKey&) const = default;
    };
    struct DesignMatchKeyHash {
        size_t operator()(const DesignMatchKey& key) const
        {
            uint32_t range = 0;
            std::memcpy(&range, &key.m_MinRange, sizeof(range));
            uint64_t mixed = reinterpret_cast<uintptr_t>(key.m_pDesign) ^ key.m_DesignId;
            mixed = mixed * 0x9E3779B97F4A7C15ull ^
                    (static_cast<uint64_t>(static_cast<uint32_t>(key.m_ShipClass)) << 32 |
                     static_cast<uint32_t>(key.m_Role));
            mixed = mixed * 0x9E3779B97F4A7C15ull ^ (static_cast<uint64_t>(range) << 32 | key.m_Flags);
            return static_cast<size_t>(mixed * 0x9E3779B97F4A7C15ull);
        }
    };
    using DesignMatches = std::unordered_map<DesignMatchKey, bool, DesignMatchKeyHash>;
    DesignMatches* GetDesignMatches() const { return m_bPathCacheOn ? &m_DesignMatches : nullptr; }
    // The developed colonies of one Prepare Turn or of Process Turn's decisions
    // (AINearestBase), built once per turn: in those steps no event reaches the
    // client and the AI's orders change no system's owner, infrastructure,
    // suitability or destroyed state; null outside them.
    const std::vector<StarSystem*>* GetStepColonies() const;
    // The causes of failed ship designs already logged (AIComposeShipBlueprint):
    // true the first time a cause is noted, so each is logged once per AI.
    bool NoteDesignFailure(uint32_t cause)
    {
        for (uint32_t noted : m_DesignFailuresLogged)
            if (noted == cause)
                return false;
        m_DesignFailuresLogged.push_back(cause);
        return true;
    }

private:
    // The saved state reads and writes the members directly.
    friend class StrategyAIAgent;

    static int32_t HandleEventThunk(const AIEvent& event, void* context);

    // The turn (AIPlayerTurn.cpp).
    void PrepareTurn();
    // The lists Prepare Turn makes from the game as it stands (sections,
    // designs, colonies in reach, candidates, fleet registers): no draws.
    void MakeTurnLists();
    void ProcessTurn();
    void RunTaskPass();
    void CloseTurn();
    void OnSystemLost(const AIEvent& event);
    void OnRecordRemoved(const AIEvent& event);
    void ApplyColonyOutputPolicy();
    // Calls a function of the AI agent script with the client on the stack.
    void CallAgent(const char* function);
    void MakeDesignNames();
    int32_t CurrentTurn() const;

    StrategyAIRunner* m_pRunner = nullptr; // counted
    StrategyClient* m_pClient = nullptr;
    StrategyPlayer* m_pOwnPlayer = nullptr;
    std::vector<uint32_t> m_NonAggressionLatch;
    AttribMap m_Attribs;
    std::vector<std::pair<uint32_t, float>> m_PlayerValues;
    std::vector<std::pair<uint32_t, int32_t>> m_Backstabs;
    int32_t m_LastNeedForNonAggroTurn = 0;
    int32_t m_LastNeedForAllyTurn = 0;
    std::vector<std::pair<int32_t, float>> m_TurnPriorities;
    AISysSit m_Situation; // "AISit": kept empty, carried in the saved state
    std::unique_ptr<AIEventMedium> m_pEventMedium;
    uint32_t m_NumShipBuildsStartedThisTurn = 0;
    uint32_t m_NumShipBuildsRejectedThisTurn = 0;
    uint32_t m_NumShipBuildsRejectedForCostThisTurn = 0;
    uint32_t m_NumShipBuildsSubmittedThisTurn = 0;
    float m_MaxEngineRanges[3] = {0.0f, 0.0f, 0.0f};
    float m_ExtendedRange = 0.0f;
    float m_GeneralMaxEngineRange = 0.0f;
    uint32_t m_RezidJihadVsPlayerID = 0;
    bool m_bFocusedEnemy = false;
    bool m_bEnemyChoiceSuppressed = false;
    int32_t m_DesignVariety = 10;
    bool m_bColonizationAllowed = true;
    bool m_bTakeover = false;
    int32_t m_FirstTurn = 0;
    bool m_bOutOfMoney = false;
    int32_t m_FleetSizeTurn = -1;
    int32_t m_FleetSize = 0;
    int32_t m_FleetCeiling = 0;
    std::vector<int32_t> m_ResearchThemes;
    std::map<uint32_t, float> m_SystemGoalFactors;
    std::vector<uint32_t> m_PanicSystems;
    std::vector<ConqueredSystem> m_ConqueredSystems;
    std::vector<EventNote> m_EventNotes;
    std::vector<std::pair<uint32_t, int32_t>> m_AllyRequestTurns;
    int32_t m_FirstColoniseTurn = 0; // "fct"
    std::vector<EncounterStreak> m_EncounterStreaks;
    // Candidate lists, rebuilt at every Prepare Turn (system ids).
    std::vector<uint32_t> m_ColoniseCandidates;
    std::vector<uint32_t> m_ExplorationCandidates;
    std::vector<uint32_t> m_KnownVisibleSystems;
    std::vector<uint32_t> m_DevelopedColoniesInReach;
    std::vector<uint32_t> m_InvasionCandidates;
    std::map<uint32_t, int32_t> m_FleetMap;
    // (task id, fleet id): fleets bound to tasks.
    std::vector<std::pair<int32_t, uint32_t>> m_TaskFleets;
    std::map<uint32_t, int32_t> m_ShipIdleTurns;
    StrategyIdMap m_IdMap;
    int32_t m_FavouriteWeaponFamily = 10;
    std::vector<std::pair<uint32_t, float>> m_Attitudes;
    bool m_bNoSurrender = false;
    std::unique_ptr<AIDesignNameGen> m_pDesignNameGen;
    int32_t m_LastIdleDesignRetirement = 0; // "SDFlT"
    std::vector<const SectionDictionary::Section*> m_AvailableSections;
    std::vector<ShipDesign*> m_DesignsInUse;
    std::vector<ShipDesign*> m_IdleDesigns;
    // The per-turn note list and the second per-turn list.
    std::vector<uint32_t> m_TurnNotes;
    std::vector<uint32_t> m_TurnList;
    std::vector<AIContextListener*> m_Listeners;
    float m_NodeBoreRange = 0.0f;
    float m_BestEngineSpeeds[3] = {0.0f, 0.0f, 0.0f};
    float m_BestEngineNodeSpeeds[3] = {0.0f, 0.0f, 0.0f};
    std::vector<std::unique_ptr<AITask>> m_Tasks;
    std::vector<AITask*> m_CurrentTasks;
    int32_t m_LastTaskSerial = 0;
    std::vector<uint32_t> m_BusyFleets;
    std::vector<BlockadeReport> m_BlockadeReports;
    std::vector<BlockadeReport> m_CollectedBlockadeReports;
    bool m_bCollectingBlockades = false;
    // Force gathering and build plans.
    std::vector<AIBuildRef> m_ReservedBuilds;
    std::vector<AIBuildPlan> m_DeferredPlans;
    bool m_bConstructionSuspended = false;
    // The agent lent for one save (GetCustomData).
    std::unique_ptr<StrategyAIAgent> m_pLentAgent;
    // Diplomacy.
    std::map<uint32_t, int32_t> m_RelationChanges;
    std::vector<AidRecord> m_AidRecords;
    std::vector<const AIScoreFunctor*> m_ExtraTerms;
    bool m_bSurrenderToMostFrequentConqueror = false;
    std::vector<int32_t>* m_pEventTrace = nullptr;
    int32_t m_ActiveTurns = 0;
    PathCache m_PathCache;
    std::vector<uint8_t> m_PathCacheTraffic;
    bool m_bPathCacheOn = false;
    ReachFacts m_ReachFacts;
    uint64_t m_ReachFactsOrders = 0;
    bool m_bReachFactsOn = false;
    // By design, with the design's id against an address used again.
    struct ResolvedDesign {
        uint32_t m_DesignId = 0;
        std::unique_ptr<ResolvedBlueprint> m_pBlueprint;
    };
    mutable std::unordered_map<const ShipDesign*, ResolvedDesign> m_ResolvedDesigns;
    mutable DesignMatches m_DesignMatches;
    mutable std::unordered_map<const NetworkObject*, StarSystem*> m_SystemObjects;
    mutable bool m_bSystemObjectsMade = false;
    std::vector<uint32_t> m_DesignFailuresLogged;
    mutable std::vector<StarSystem*> m_StepColonies;
    mutable int32_t m_StepColoniesTurn = -1; // the turn m_StepColonies was built in; -1 none
    bool m_bStepColoniesOn = false;
    // Set by a loaded state: the lists of the turn's preparation, which the
    // save does not hold, are made again before the next Process Turn.
    bool m_bResumeLoadedTurn = false;
    // The messages this turn's Prepare Turn sent (a proposal, a note to
    // another player), by type name and body. The end-of-turn save is made
    // before the host takes them in, and nothing of them reaches the saved
    // game by the turn's end: a game loaded in that turn sends them again.
    struct PreparedSend {
        std::string m_Type;
        std::vector<uint8_t> m_Body;
    };
    std::vector<PreparedSend> m_PreparedSends;
    int32_t m_PreparedSendsTurn = -1;
    // The client's player's object id counter as saved, those messages'
    // ids included; the client's copy moves on to it when they go again.
    uint32_t m_LoadedLastObjectId = 0;
    void SendPreparedAgain();
    friend class AIPathCacheScope;
    friend class AIReachFactsScope;
    friend class AIStepColoniesScope;
};

// Keeps the developed colonies for one step of the turn and drops them after.
class AIStepColoniesScope {
public:
    explicit AIStepColoniesScope(AIPlayerContext& context);
    ~AIStepColoniesScope();
    AIStepColoniesScope(const AIStepColoniesScope&) = delete;
    AIStepColoniesScope& operator=(const AIStepColoniesScope&) = delete;

private:
    AIPlayerContext& m_Context;
};

// Keeps the facts of AIFindShipsInReach for one step of the turn (the
// steps of AIStepColoniesScope: no event reaches the client in them).
class AIReachFactsScope {
public:
    explicit AIReachFactsScope(AIPlayerContext& context);
    ~AIReachFactsScope();
    AIReachFactsScope(const AIReachFactsScope&) = delete;
    AIReachFactsScope& operator=(const AIReachFactsScope&) = delete;

private:
    AIPlayerContext& m_Context;
};

// Turns the path cache on for one step of the turn and empties it after.
class AIPathCacheScope {
public:
    explicit AIPathCacheScope(AIPlayerContext& context);
    ~AIPathCacheScope();
    AIPathCacheScope(const AIPathCacheScope&) = delete;
    AIPathCacheScope& operator=(const AIPathCacheScope&) = delete;

private:
    AIPlayerContext& m_Context;
};
