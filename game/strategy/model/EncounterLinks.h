#pragma once
// What the strategy game asks of its encounters and of the scenario it plays:
// the encounter object bound to a map object or to a battle object, the
// outcome of an encounter kind in a battle, the report object a battle result
// carries for a kind, the scenario object (the non-player actor is the
// scenario object of kind 6), the swarm's presence at a system, scenario ids
// by name and the scenario's hook on ship actions.
//
// The encounter and scenario code installs its answers (SetEncounterLinks,
// RegisterEncounterReport) at start-up; until it does, every question is
// answered with none, so the strategy game runs without encounters.
#include <cstdint>
#include <memory>

class CombatResultRecord;
class ISerializable;
class IStrategyClient;
class IStarSystem;
class NetworkObject;
class ScriptState;
class StarMapNode;
class StarShip;
class StrategyPlayer;
class TurnEncounter;

// An encounter object: the object of one encounter kind that takes part in
// the game for the non-player actor.
class IEncounterObject {
public:
    virtual ~IEncounterObject() = default;
    virtual int32_t GetEncounterKind() const = 0;
    // The report a battle result carries for this object; by default a new
    // report of its kind (EncounterReportFactory), null for a kind without one.
    virtual std::unique_ptr<ISerializable> MakeReport() const;
};

// The scenario's script-side object: the one object the encounter code and
// the strategy server both know the scenario by. Every operation does nothing
// by default.
class IScenarioObject {
public:
    // The kind of the non-player actor's object, which makes the "_NPC"
    // player and owns the encounter objects.
    static constexpr int32_t kNPCPlayerKind = 6;
    // The code the server passes with its scenario notifications.
    static constexpr int32_t kServerNotification = 15;

    virtual ~IScenarioObject() = default;
    virtual int32_t GetScenarioKind() const { return 0; }
    // Offered every ship action before the server carries it out; sets
    // ioHandled when the scenario took the action over.
    virtual void HookShipAction(StarShip* ship, int32_t action, bool& ioHandled) {}
    // The object's script interface; null when it has none.
    virtual ScriptState* GetScriptInterface() const { return nullptr; }
    // A numbered notification with three values.
    virtual void OnNotification(int32_t code, int32_t a, int32_t b, int32_t c) {}
    // Calls the object's script entry with the three values as script values,
    // in the order given.
    virtual void CallScriptEntry(int32_t a, int32_t b, int32_t c) {}
    // The server's numbered turn hooks (ScenarioHook): the hook is signalled
    // and the object's operation for it runs. The encounter and its result
    // are given to the hooks about one encounter, null otherwise.
    virtual void OnServerHook(int32_t hook, TurnEncounter* encounter, const CombatResultRecord* result) {}
    // A hook about one player (a player added at launch); by default the
    // plain hook.
    virtual void OnPlayerHook(int32_t hook, StrategyPlayer* player) { OnServerHook(hook, nullptr, nullptr); }
    // A computer player's client on this machine was brought up to date: the
    // object's event operation with the code, then its client operation.
    virtual void OnClientEvent(int32_t code, IStrategyClient* client) {}
    virtual void OnClient(IStrategyClient* client) {}
};

// The numbers of the server's scenario hooks.
enum ScenarioHook : int32_t {
    SCENARIO_HOOK_RESUME = 2,
    SCENARIO_HOOK_AFTER_MOVEMENT = 7,
    SCENARIO_HOOK_AFTER_ENCOUNTER = 8,
    SCENARIO_HOOK_AFTER_COMBAT = 9,
    SCENARIO_HOOK_NEW_GAME = 16,
    SCENARIO_HOOK_LOADED_GAME = 17,
    SCENARIO_HOOK_GAME_READY = 18,
    SCENARIO_HOOK_TURN_START = 19,
    SCENARIO_HOOK_END_OF_TURN = 20,
    SCENARIO_HOOK_STATE_REFRESH = 21,
};

// The non-player actor's swarm (encounter kind 3).
class ISwarmEncounter {
public:
    virtual ~ISwarmEncounter() = default;
    virtual bool HasActivePresence(const IStarSystem* system) const = 0;
    // A hive ship the battle destroyed whose larva escaped: the swarm swaps
    // the ship for its larva itself, so the battle's losses leave it be.
    virtual bool HiveBecameLarva(const StarShip* ship, const TurnEncounter* encounter,
                                 const CombatResultRecord* result) const
    {
        return false;
    }
    // The system's swarm is a larva (a battle there loads with the
    // queen-larva background).
    virtual bool IsLarvaSystem(int32_t systemId) const { return false; }
};

// How an encounter kind fared in a battle.
enum EncounterOutcomeKind : int32_t {
    ENCOUNTER_OUTCOME_UNRESOLVED = 0,
    ENCOUNTER_OUTCOME_ENTITYDEFEAT = 1,
    ENCOUNTER_OUTCOME_ENTITYVICTORY = 2,
};

// The encounter code's answers; every default is none.
class IEncounterLinks {
public:
    virtual ~IEncounterLinks() = default;
    // A battle's objects are network objects of the battle's id map.
    virtual IEncounterObject* GetObjectOfCombatObject(const NetworkObject* combatObject) const
    {
        return nullptr;
    }
    virtual IEncounterObject* GetObjectOfNode(const StarMapNode* node) const { return nullptr; }
    virtual int32_t GetOutcome(const CombatResultRecord& result, int32_t kind) const
    {
        return ENCOUNTER_OUTCOME_UNRESOLVED;
    }
    virtual IScenarioObject* GetScenarioObject() const { return nullptr; }
    virtual ISwarmEncounter* GetSwarm() const { return nullptr; }
    virtual bool ParseScenarioId(const char* name, int32_t& outId) const { return false; }
};

// Installs the encounter code's answers; null goes back to answering none.
// The links must outlive their use.
void SetEncounterLinks(IEncounterLinks* links);
IEncounterLinks& GetEncounterLinks();

// The questions by the names the turn rules use.
IEncounterObject* EncounterObjectOfCombatObject(const NetworkObject* combatObject);
IEncounterObject* EncounterObjectOfNode(const StarMapNode* node);
int32_t EncounterOutcome(const CombatResultRecord& result, int32_t kind);
// The scenario object when it is the non-player actor's (kind 6), else null.
IScenarioObject* GetNPCScenarioObject();
// False for a name that is no scenario's; outId is then left alone.
bool ParseScenarioId(const char* name, int32_t& outId);
bool SwarmHasActivePresence(const IStarSystem* system);
// True when the scenario took the ship's action over.
bool ScenarioActionHook(StarShip* ship, int32_t action);

// Report objects of battle results, one maker per encounter kind. Registering
// a kind again replaces its maker; a null maker removes it. False for a kind
// outside 0 to 16.
using EncounterReportMaker = std::unique_ptr<ISerializable> (*)();
bool RegisterEncounterReport(int32_t kind, EncounterReportMaker maker);
// A new report object for the kind, or null for a kind without a maker (the
// combat result record's report factory).
std::unique_ptr<ISerializable> EncounterReportFactory(int32_t kind);
