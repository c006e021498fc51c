#pragma once
// The script API: the functions, user types and constants Lua scripts use to
// read and act on the strategy game. RegisterScriptApi puts them on a state;
// every game script state (the scenario state of each strategy server, the AI
// runner's state) gets them as it is made, through InstallGameScriptApi.
// The application's own full state carries no API, so scenario and AI scripts
// share no globals with it or with each other.
//
// Rules for the scripts we ship (lockstep: every machine must run them
// alike): walk tables with ipairs or a numeric for, and use pairs only over
// string or number keys; never use a handle as a table key nor tostring() a
// handle (both expose addresses, which differ between machines); in server
// hooks use cl_ results only for display.
struct lua_State;

// Registers the 23 type names, the fourteen user types, the api_ and cl_
// functions and the table Game on the state. Always 1.
int RegisterScriptApi(lua_State* state);
// Makes every sandboxed state made from now on a game script state with the
// API (ScriptState::SetGameStateSetup); start-up calls it once.
void InstallGameScriptApi();

// math.random of a game state that draws from the client on top of the
// script client stack (the cl_Random source): (), (n) and (m, n) as Lua's
// own; an error without a client. math.randomseed does nothing.
void InstallClientRandom(lua_State* state);

// The application functions; the application installs what they do.
struct ScriptAppHooks {
    void (*m_Quit)() = nullptr;
    void (*m_CloseChat)() = nullptr;
};
void SetScriptAppHooks(const ScriptAppHooks& hooks);
// Ends the game's frame loop (the application's quit flag).
void api_Quit();
// Hides the running strategy game's chat window.
void api_CloseChat();

// Services without a script name.
class AIContextListener;
// Adds the listener to the AI context of the client on top of the stack.
void AddAIContextListener(AIContextListener* listener);

struct GalaxyBounds {
    float m_Min[3];
    float m_Max[3];
};
// The box around every star system of the running server; the empty box
// (minima at the largest float, maxima at its negative) without a server or
// systems.
GalaxyBounds GetGalaxyBounds();
