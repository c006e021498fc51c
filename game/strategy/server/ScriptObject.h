#pragma once
// The base of the server's script-side game objects: the non-player actor
// (NPCPlayer), the scenario object, the encounter scripts and the extra
// scripts. The server tells them what happens through numbered notifications;
// each object sees first the generic handler, which may react to any code,
// and then the typed operation of that code. Every machine delivers the same
// notifications in the same order.
//
// The encounter and scenario code installs the makers of the objects it owns
// (SetScriptObjectMakers) at start-up; until it does, every maker gives null
// and the game runs without encounter scripts.
#include "engine/core/ISerializable.h"

#include <cstdint>
#include <memory>
#include <string>

class CombatResultRecord;
class SpecialProject;
class StarFleet;
class StarShip;
class StarSystem;
class IStrategyClient;
class StrategyPlayer;
class StrategyServer;
class TurnEncounter;

// The argument block of a notification. Which words a code uses is listed at
// ScriptObject::Dispatch.
struct ScriptEventArgs {
    void* m_pFirst = nullptr;
    void* m_pSecond = nullptr;
    // Code 22: the value after the byte.
    int32_t m_Third = 0;
    // Code 22: the byte passed on. Code 23: the handled byte, set to the answer.
    uint8_t m_Byte = 0;
    // Code 15: the three values for the script entry, in order.
    int32_t m_Values[3] = {0, 0, 0};
};

class ScriptObject : public ISerializable {
public:
    // The notification codes.
    enum Code : int32_t {
        CODE_FLEET_DELETED = 0,
        CODE_SHIP_DELETED = 1,
        CODE_PLAY_RESUMES = 2,
        CODE_NEW_GAME_BEGINS = 3,
        CODE_PLAYER_ADDED = 4,
        CODE_PLAYERS_CREATED = 5,
        CODE_GALAXY_BUILT = 6,
        CODE_TURN_PROCESSED = 7,
        CODE_ENCOUNTER_RESULT = 8,
        CODE_ENCOUNTER_RESULTS_DONE = 9,
        CODE_AI_ATTACHED = 10,
        CODE_PLAYER_SYNCHRONISED = 11,
        CODE_PROJECT_COMPLETED = 12,
        CODE_FLEET_ARRIVES = 13,
        CODE_FLEET_LEAVES = 14,
        CODE_SCRIPT_ENTRY = 15,
        CODE_NEW_GAME_STARTED = 16,
        CODE_GAME_LOADED = 17,
        CODE_PLAY_STARTS = 18,
        CODE_TURN_BEGINS = 19,
        CODE_TURN_ENDS = 20,
        CODE_REFRESH = 21,
        CODE_PLAYER_ELIMINATED = 22,
        CODE_ASSEMBLE_BATTLE = 23,
    };

    ~ScriptObject() override = default;
    void Load(IDataStream& stream) override {}
    void Save(IDataStream& stream) override {}

    // Calls the generic handler, then the typed operation of the code: codes 0,
    // 1, 4, 10 and 11 take the first pointer; 8, 12, 13 and 14 the first two;
    // 22 the first pointer, the byte and the third value; 15 calls the script
    // entry with the three values; 23 runs only while the handled byte is 0
    // and stores its answer there; the other codes up to 21 take nothing.
    // Codes outside 0 to 23 reach only the generic handler. Returns the
    // generic handler's result.
    int32_t Dispatch(int32_t code, ScriptEventArgs& args);

    // The generic handler: any code with its argument block; 0 by default.
    virtual int32_t HandleEvent(int32_t code, ScriptEventArgs& args) { return 0; }
    // The typed operations, in code order; each does nothing by default.
    virtual void OnFleetDeleted(StarFleet* fleet) {}
    virtual void OnShipDeleted(StarShip* ship) {}
    virtual void OnPlayResumes() {}
    virtual void OnNewGameBegins() {}
    virtual void OnPlayerAdded(StrategyPlayer* player) {}
    virtual void OnPlayersCreated() {}
    virtual void OnGalaxyBuilt() {}
    virtual void OnTurnProcessed() {}
    virtual void OnEncounterResult(TurnEncounter* encounter, CombatResultRecord* result) {}
    virtual void OnEncounterResultsDone() {}
    virtual void OnAIAttached(IStrategyClient* client) {}
    virtual void OnPlayerSynchronised(IStrategyClient* client) {}
    virtual void OnProjectCompleted(StrategyPlayer* player, SpecialProject* project) {}
    virtual void OnFleetArrives(StarSystem* system, StarFleet* fleet) {}
    virtual void OnFleetLeaves(StarSystem* system, StarFleet* fleet) {}
    // The object's script entry, called with the three values as script values.
    virtual void CallScriptEntry(int32_t a, int32_t b, int32_t c) {}
    virtual void OnNewGameStarted() {}
    virtual void OnGameLoaded() {}
    virtual void OnPlayStarts() {}
    virtual void OnTurnBegins() {}
    virtual void OnTurnEnds() {}
    virtual void OnRefresh() {}
    virtual void OnPlayerEliminated(StrategyPlayer* player, uint8_t flag, int32_t value) {}
    // A battle of the object's kind is being assembled; true when the object
    // filled the battle's data.
    virtual bool OnAssembleBattle(TurnEncounter* encounter, void* combatData) { return false; }

    // Offered every ship action before the server carries it out; sets
    // ioHandled when the object took the action over (the traps arm here).
    virtual void HookShipAction(StarShip* ship, int32_t action, bool& ioHandled) {}
    // The server of the game the object plays in, given by the actor that
    // made it (null leaves the object as it was).
    virtual void AttachServer(StrategyServer* server) {}
    // A colony was founded in the system; the traps script drops its trap there.
    virtual void RemoveTrap(StarSystem* system) {}
};

// The makers of the objects the non-player actor owns: an encounter kind's
// script, an extra script by name ("traps", "crowdefs") and a scenario's
// object by its id. Each gives null for what it does not know.
using EncounterScriptMaker = std::unique_ptr<ScriptObject> (*)(int32_t kind);
using ExtraScriptMaker = std::unique_ptr<ScriptObject> (*)(const std::string& name);
using ScenarioScriptMaker = std::unique_ptr<ScriptObject> (*)(int32_t scenarioId);
// Installs the makers; a null maker gives null objects.
void SetScriptObjectMakers(EncounterScriptMaker encounters, ExtraScriptMaker extras,
                           ScenarioScriptMaker scenarios);
std::unique_ptr<ScriptObject> CreateEncounterScriptObject(int32_t kind);
std::unique_ptr<ScriptObject> CreateExtraScriptObject(const std::string& name);
std::unique_ptr<ScriptObject> CreateScenarioScriptObject(int32_t scenarioId);

class StrategyServer;
// The server whose script objects are handling an event right now (its
// non-player actor's events, the battle's assembly); null outside. The
// script API acts on it first, so that the scripts of several games in one
// process (the networked test rigs) each act on their own game. Main thread
// only.
StrategyServer* GetScriptEventServer();
// Names the server for the scope's lifetime; scopes nest.
class ScopedScriptEventServer {
public:
    explicit ScopedScriptEventServer(StrategyServer* server);
    ~ScopedScriptEventServer();
    ScopedScriptEventServer(const ScopedScriptEventServer&) = delete;
    ScopedScriptEventServer& operator=(const ScopedScriptEventServer&) = delete;

private:
    StrategyServer* m_pPrevious;
};
