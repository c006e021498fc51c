/*
 * Holds one process-wide slot, either empty or with a server pointer and the map record it owns.
 * Opening fills it, closing empties it, and the getters give null while it is empty. A pointer
 * from GetScriptGameSetup dies when the record is replaced or the slot closes.
 */
#include "game/strategy/server/ScriptGameSetup.h"

#include "engine/core/Log.h"
#include "game/strategy/galaxy/MapGenParams.h"

namespace {

struct GameSetupState {
    StrategyServer* m_pServer = nullptr;
    std::unique_ptr<MapGenParams> m_pRecord;
};

std::unique_ptr<GameSetupState>& State()
{
    // Built on first use, so the slot exists whichever function is called first.
    static std::unique_ptr<GameSetupState> s_State;
    return s_State;
}

} // namespace

bool sv_BeginGameSetupImpl(StrategyServer* server)
{
    if (!server)
        return false;
    auto state = std::make_unique<GameSetupState>();
    state->m_pServer = server;
    State() = std::move(state);
    return true;
}

void sv_EndGameSetupImpl()
{
    State().reset();
}

bool IsScriptGameSetupOpen()
{
    return State() != nullptr;
}

StrategyServer* GetScriptGameSetupServer()
{
    return State() ? State()->m_pServer : nullptr;
}

MapGenParams* GetScriptGameSetup()
{
    return State() ? State()->m_pRecord.get() : nullptr;
}

bool SetScriptGameSetup(std::unique_ptr<MapGenParams> record)
{
    if (!State()) {
        LogWarningLevel(2, "SetScriptGameSetup: no game set-up is open.\n");
        return false;
    }
    State()->m_pRecord = std::move(record);
    return true;
}
