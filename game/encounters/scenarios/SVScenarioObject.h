#pragma once
// The common head of the built-in scenario objects. A scenario object is a
// server-side script object owned by the non-player actor (NPCPlayer): it is
// made at event 3 of a new game from the key file's "script_object" id, or
// from the saved id when a game is loaded, lives in the strategy server of
// every machine and learns what happens through the server's events.
//
// Scenario code reads the game through the running server and acts on it
// through the script API's sv_ and ai_ operations, as a script would. It
// draws random numbers only from the server's generator, so every machine
// plays the same game; the one exception is the seed of a map previewed
// while no server runs.
#include "game/strategy/server/ScriptObject.h"

#include <cstdint>
#include <memory>

class MapGenParams;
class StrategyPlayer;
class StrategyServer;

class SVScenarioObject : public ScriptObject {
public:
    explicit SVScenarioObject(int32_t id) : m_Id(id) {}

    int32_t GetScenarioId() const { return m_Id; }

    // Fills the cleared record with the scenario's own galaxy, as event 5
    // does; false for a scenario whose galaxy is the game set-up's.
    virtual bool BuildMap(MapGenParams& out) { return false; }

protected:
    // Event 5 of a scenario that builds its galaxy: BuildMap into a fresh
    // record, handed to the pending game set-up (sv_AddMapGenImpl).
    void AddScenarioMap();

    // Objective number of the player: added, its description and completion
    // set and its star-map node cleared (sv_ objective operations).
    static void SetObjective(StrategyPlayer* player, int32_t number, const char* description, bool complete);

private:
    const int32_t m_Id;
};

// The server a scenario object acts on: the one whose game set-up is open
// while a game is launched, else the running game's (GetScriptServer); null
// when none runs.
StrategyServer* GetScenarioServer();
// A map's seed: the next output of the server's generator while a server
// runs, else RandomSeedFromTime (a preview only: no game is played on it).
uint32_t ScenarioMapSeed();

// The scenario object of an id with its id set (CreateScenarioScriptObject's
// maker, installed by the encounter framework); null for SCENARIO_NONE
// and for ids above 9.
std::unique_ptr<ScriptObject> MakeScenarioObject(int32_t id);

// The scenario objects' texts.
void RegisterScenarioLabels();
