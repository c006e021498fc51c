#pragma once
// The non-player side of a strategy game: it plays as the game's "_NPC"
// strategy player and owns the script objects that act for it: the scenario's
// object, the extra scripts by name ("traps", "crowdefs") and one script per
// encounter kind it runs. It is the server's one receiver of numbered script
// events, both as its NPC script object and as its scenario object (kind 6):
// every event, however the server raises it, ends in Dispatch, where the
// actor reacts first (a new game's scripts at event 3, the "_NPC" player at
// event 6) and then hands the event on, unchanged, to every object it owns.
//
// The objects are made by the makers the encounter code installs
// (SetScriptObjectMakers); the actor saves them with the game and makes them
// again on load.
#include "game/strategy/model/EncounterLinks.h"
#include "game/strategy/server/ScriptObject.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class IDataStream;
class StrategyPlayer;
class StrategyServer;

class NPCPlayer : public ScriptObject, public IScenarioObject {
public:
    // The saved names of the extra scripts.
    static constexpr const char* kTrapsName = "traps";
    static constexpr const char* kCrowDefendersName = "crowdefs";

    struct EncounterScript {
        int32_t m_Kind = 0;
        std::unique_ptr<ScriptObject> m_pScript;
    };

    // The server whose game the actor plays in (its random source, set-up and
    // players); null leaves events 3 and 6 without their own reaction.
    explicit NPCPlayer(StrategyServer* server = nullptr) : m_pServer(server) {}
    ~NPCPlayer() override;

    // The encounter script of the kind, or null; outIndex is its place in the
    // scripts, or their count when there is none.
    ScriptObject* FindScriptObject(int32_t kind, int32_t* outIndex = nullptr) const;
    // The kind's script, made by the encounter maker when there is none yet;
    // null for a kind without a script class.
    ScriptObject* GetOrCreateEncounterScript(int32_t kind);
    // Adds a script for a kind that has none (false, the script dropped, when
    // the kind has one or the script is null).
    bool AddEncounterScript(int32_t kind, std::unique_ptr<ScriptObject> script);
    // Replaces the extra script of the name with a fresh one ("traps" and
    // "crowdefs", case ignored); null, with a warning, for any other name.
    ScriptObject* CreateExtraScript(const std::string& name);
    ScriptObject* FindExtraScript(const std::string& name) const;
    ScriptObject* FindTrapScript() const { return FindExtraScript(kTrapsName); }
    void RemoveExtraScript(const std::string& name);

    StrategyPlayer* GetPlayer() const { return m_pPlayer; }
    int32_t GetScenarioId() const { return m_ScenarioId; }
    ScriptObject* GetScenarioObject() const { return m_pScenarioObject.get(); }
    const std::vector<EncounterScript>& GetEncounterScripts() const { return m_EncounterScripts; }
    const std::map<std::string, std::unique_ptr<ScriptObject>>& GetExtraScripts() const
    {
        return m_ExtraScripts;
    }
    // Every owned object in the order events reach them: the extra scripts in
    // name order, the scenario object, then the encounter scripts in their
    // order. New and loaded games keep one order, so they play on alike.
    const std::vector<ScriptObject*>& GetDispatchList() const { return m_DispatchList; }

    // "NPCPlr"; "ScnID" with "ScnObj" when there is a scenario object; "numx"
    // and per extra script, in name order, "xscn" and "xsc"; "NEncObjs" and
    // per encounter script, in order, "EncID" and "EncObj". Loading makes the
    // objects afresh (and takes the older "hastraps" with its "traps"); a
    // name, kind or count that no save holds fails the stream with a log line.
    void Save(IDataStream& stream) override;
    void Load(IDataStream& stream) override;

    // ScriptObject: the actor's own reaction, then the event to every owned
    // object in dispatch order. Returns 0.
    int32_t HandleEvent(int32_t code, ScriptEventArgs& args) override;
    // The server's action hook: each owned object in dispatch order.
    void HookShipAction(StarShip* ship, int32_t action, bool& ioHandled) override;
    // Both bases name the script entry; the actor's own does nothing.
    void CallScriptEntry(int32_t a, int32_t b, int32_t c) override {}

    // IScenarioObject: each of the server's notifications becomes the event
    // of its number.
    int32_t GetScenarioKind() const override { return kNPCPlayerKind; }
    void OnNotification(int32_t code, int32_t a, int32_t b, int32_t c) override;
    void OnServerHook(int32_t hook, TurnEncounter* encounter, const CombatResultRecord* result) override;
    void OnPlayerHook(int32_t hook, StrategyPlayer* player) override;
    void OnClientEvent(int32_t code, IStrategyClient* client) override;

private:
    void OnNewGameBegins();
    void CreateNPCStrategyPlayer();
    void RebuildDispatchList();
    bool LoadState(IDataStream& stream);

    StrategyServer* m_pServer = nullptr;
    StrategyPlayer* m_pPlayer = nullptr;
    int32_t m_ScenarioId = 0;
    std::unique_ptr<ScriptObject> m_pScenarioObject;
    std::vector<EncounterScript> m_EncounterScripts;
    std::vector<ScriptObject*> m_DispatchList;
    std::map<std::string, std::unique_ptr<ScriptObject>> m_ExtraScripts;
};
