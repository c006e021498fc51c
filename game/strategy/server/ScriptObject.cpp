/*
 * Routes numbered game events to a script object's virtual operations and makes such objects
 * through installed function pointers. The three makers are file-wide and empty until
 * SetScriptObjectMakers runs, so creating an object before that gives null. A second file-wide
 * pointer names the server being dispatched for; scope objects set it and put the former value
 * back. Dispatch itself does not touch that pointer, so a caller whose handlers need it must open
 * the scope first.
 */
#include "game/strategy/server/ScriptObject.h"

namespace {

EncounterScriptMaker s_EncounterScriptMaker = nullptr;
ExtraScriptMaker s_ExtraScriptMaker = nullptr;
ScenarioScriptMaker s_ScenarioScriptMaker = nullptr;

} // namespace

void SetScriptObjectMakers(EncounterScriptMaker encounters, ExtraScriptMaker extras,
                           ScenarioScriptMaker scenarios)
{
    s_EncounterScriptMaker = encounters;
    s_ExtraScriptMaker = extras;
    s_ScenarioScriptMaker = scenarios;
}

std::unique_ptr<ScriptObject> CreateEncounterScriptObject(int32_t kind)
{
    return s_EncounterScriptMaker ? s_EncounterScriptMaker(kind) : nullptr;
}

std::unique_ptr<ScriptObject> CreateExtraScriptObject(const std::string& name)
{
    return s_ExtraScriptMaker ? s_ExtraScriptMaker(name) : nullptr;
}

std::unique_ptr<ScriptObject> CreateScenarioScriptObject(int32_t scenarioId)
{
    return s_ScenarioScriptMaker ? s_ScenarioScriptMaker(scenarioId) : nullptr;
}

namespace {

StrategyServer* s_pDispatchingServer = nullptr;

} // namespace

StrategyServer* GetDispatchingServer()
{
    return s_pDispatchingServer;
}

// Remembers the current server before changing it, so scopes must end in the reverse order of
// their start, as local variables do. With server A outside and B inside, the pointer goes A, B,
// then A again.
ScopedDispatchingServer::ScopedDispatchingServer(StrategyServer* server) : m_pPrevious(s_pDispatchingServer)
{
    // A null server leaves the enclosing scope's server in force instead of hiding it.
    if (server)
        s_pDispatchingServer = server;
}

ScopedDispatchingServer::~ScopedDispatchingServer()
{
    s_pDispatchingServer = m_pPrevious;
}

int32_t ScriptObject::Dispatch(int32_t code, ScriptEventArgs& args)
{
    // The generic handler runs first and gets the same argument block by reference, so what it
    // changes there is what the typed operation receives. Its result is kept and returned whatever
    // the typed operation does.
    const int32_t result = HandleEvent(code, args);
    switch (code) {
    case CODE_FLEET_DELETED:
        // The block carries untyped pointers and the casts check nothing. The sender must store
        // exactly the type that the code's case casts to, here a StarFleet.
        OnFleetDeleted(static_cast<StarFleet*>(args.m_pFirst));
        break;
    case CODE_SHIP_DELETED:
        OnShipDeleted(static_cast<StarShip*>(args.m_pFirst));
        break;
    case CODE_PLAY_RESUMES:
        OnPlayResumes();
        break;
    case CODE_NEW_GAME_BEGINS:
        OnNewGameBegins();
        break;
    case CODE_PLAYER_ADDED:
        OnPlayerAdded(static_cast<StrategyPlayer*>(args.m_pFirst));
        break;
    case CODE_PLAYERS_CREATED:
        OnPlayersCreated();
        break;
    case CODE_GALAXY_BUILT:
        OnGalaxyBuilt();
        break;
    case CODE_TURN_PROCESSED:
        OnTurnProcessed();
        break;
    case CODE_ENCOUNTER_RESULT:
        OnEncounterResult(static_cast<TurnEncounter*>(args.m_pFirst),
                          static_cast<CombatResultRecord*>(args.m_pSecond));
        break;
    case CODE_ENCOUNTER_RESULTS_DONE:
        OnEncounterResultsDone();
        break;
    case CODE_AI_ATTACHED:
        OnAIAttached(static_cast<IStrategyClient*>(args.m_pFirst));
        break;
    case CODE_PLAYER_SYNCHRONISED:
        OnPlayerSynchronised(static_cast<IStrategyClient*>(args.m_pFirst));
        break;
    case CODE_PROJECT_COMPLETED:
        OnProjectCompleted(static_cast<StrategyPlayer*>(args.m_pFirst),
                           static_cast<SpecialProject*>(args.m_pSecond));
        break;
    case CODE_FLEET_ARRIVES:
        OnFleetArrives(static_cast<StarSystem*>(args.m_pFirst), static_cast<StarFleet*>(args.m_pSecond));
        break;
    case CODE_FLEET_LEAVES:
        OnFleetLeaves(static_cast<StarSystem*>(args.m_pFirst), static_cast<StarFleet*>(args.m_pSecond));
        break;
    case CODE_SCRIPT_ENTRY:
        CallScriptEntry(args.m_Values[0], args.m_Values[1], args.m_Values[2]);
        break;
    case CODE_NEW_GAME_STARTED:
        OnNewGameStarted();
        break;
    case CODE_GAME_LOADED:
        OnGameLoaded();
        break;
    case CODE_PLAY_STARTS:
        OnPlayStarts();
        break;
    case CODE_TURN_BEGINS:
        OnTurnBegins();
        break;
    case CODE_TURN_ENDS:
        OnTurnEnds();
        break;
    case CODE_REFRESH:
        OnRefresh();
        break;
    case CODE_PLAYER_ELIMINATED:
        OnPlayerEliminated(static_cast<StrategyPlayer*>(args.m_pFirst), args.m_Byte, args.m_Third);
        break;
    case CODE_ASSEMBLE_BATTLE:
        // The generic handler may already have taken the battle.
        if (args.m_Byte == 0)
            args.m_Byte =
                OnAssembleBattle(static_cast<TurnEncounter*>(args.m_pFirst), args.m_pSecond) ? 1 : 0;
        break;
    default:
        break;
    }
    return result;
}
