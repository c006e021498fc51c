#pragma once
// The non-player actor of a strategy game: it plays as the game's "_NPC"
// strategy player and keeps the script-side objects that act for it: the
// scenario's object, extra scripts by name ("traps", "crowdefs", ...) and one
// object per encounter it runs. The server tells it what happens through the
// script object notifications (a fleet leaving a system, a fleet or a ship
// removed) and saves it with the game.
//
// First form: the objects are made by the encounter and scenario code and
// handed over here; a saved actor is read back into the objects it already
// holds.
#include "game/strategy/server/ScriptObject.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class IDataStream;
class StrategyPlayer;

class NPCPlayer : public ScriptObject {
public:
    // Saves hold at most this many extra scripts and encounter objects.
    static constexpr int32_t kMaxObjects = 1000;

    struct EncounterObject {
        int32_t m_EncounterId = 0;
        std::unique_ptr<ScriptObject> m_pObject;
    };

    // The object of the encounter kind, or null.
    ScriptObject* FindScriptObject(int32_t kind) const;
    // Adds or replaces the extra script of the name.
    void SetExtraScript(const std::string& name, std::unique_ptr<ScriptObject> script);
    ScriptObject* FindExtraScript(const std::string& name) const;

    // "NPCPlr"; "ScnID" with "ScnObj" when there is a scenario object (else
    // "ScnID" 0); "numx" and per extra script, in name order, "xscn" and
    // "xsc"; "NEncObjs" and per encounter object, in order, "EncID" and
    // "EncObj". Loading also takes the older "hastraps" and "traps" (an extra
    // script named "traps"); an object the actor does not hold is passed over
    // with a log line. A count out of range fails the stream.
    void Save(IDataStream& stream) override;
    void Load(IDataStream& stream) override;
    template <class F> void Fields(F& f);

    StrategyPlayer* m_pPlayer = nullptr;
    int32_t m_ScenarioId = 0;
    std::unique_ptr<ScriptObject> m_pScenarioObject;
    std::map<std::string, std::unique_ptr<ScriptObject>> m_ExtraScripts;
    std::vector<EncounterObject> m_EncounterObjects;
};
