#pragma once
// The game-setup state the script API keeps while a game is launched or
// loaded: the server opens it before the set-up scripts run and closes it
// afterwards. A scenario script may hand it a map-generation record, which
// the galaxy's generation then uses in place of its own settings.
#include <memory>

class MapGenParams;
class StrategyServer;

// Opens the state when there is a server (false and nothing opened without
// one); a state still open is replaced.
bool sv_BeginGameSetupImpl(StrategyServer* server);
// Deletes the state and its record; nothing when none is open.
void sv_EndGameSetupImpl();
// Whether the state is open, and its server (null when closed).
bool IsScriptGameSetupOpen();
StrategyServer* GetScriptGameSetupServer();
// The record a script supplied; null while none was or no state is open.
MapGenParams* GetScriptGameSetup();
// A script's record for the open state; false (the record dropped) when no
// state is open.
bool SetScriptGameSetup(std::unique_ptr<MapGenParams> record);
