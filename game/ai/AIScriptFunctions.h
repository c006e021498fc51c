#pragma once
// The AI family of the script API (ai_): what the AI agent script reads and
// sets of the AI of the computer player whose client is on top of the script
// client stack. Each function forwards to one operation of that client's AI;
// with no client on top, or a client without an AI (a human player's), every
// function gives its default (0, false, nil, a handle to no object; 1 for
// ai_GetSystemGoalFactor) and changes nothing.
struct lua_State;
class AIPlayerContext;
class cl_CombatStats;

// Registers the 31 functions, in the order of the family's table, as globals
// of the state; the state must carry the script API (RegisterScriptApi) first.
void RegisterAIScriptFunctions(lua_State* state);

// The fourteen counters of a combat record as the AI's player saw the battle;
// all zeros for an index (1 = first) out of range.
cl_CombatStats AIGetCombatStats(AIPlayerContext& context, int index);
