#pragma once
// The script API's current client: the cl_ and ai_ script functions act on
// the client on top of this stack. A computer player's client is pushed while
// its scripts run and popped afterwards, so the one below comes back.
#include <cstdint>

class IStrategyClient;

class ScriptClientStack {
public:
    static constexpr int32_t kDepth = 8;

    // False, with a log line, when the stack is full; the current client
    // then stays as it was, and the matching Pop takes nothing off.
    static bool Push(IStrategyClient* client);
    // Restores the previous client; a pop of an empty stack is logged.
    static void Pop();
    // The client on top; null when the stack is empty.
    static IStrategyClient* Current();
    static int32_t GetDepth();
    // Empties the stack (a game's end).
    static void Clear();
};

// The script API's names for the two operations.
inline bool PushScriptClient(IStrategyClient* client)
{
    return ScriptClientStack::Push(client);
}
inline void PopScriptClient()
{
    ScriptClientStack::Pop();
}
