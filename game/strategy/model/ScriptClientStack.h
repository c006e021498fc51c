#pragma once
// The script API's current client: the cl_ and ai_ script functions act on
// the client on top of this stack. A computer player's client is pushed while
// its scripts run and popped afterwards, so the one below comes back.
//
// The stack has eight entries; the first is a base entry that stays null, so
// with nothing pushed the depth reads 1 and the top is no client. Seven
// clients fit at once.
#include <cstdint>

class IStrategyClient;

class ScriptClientStack {
public:
    static constexpr int32_t kDepth = 8;

    // Stores the client (null is allowed: the script functions then see no
    // client) and returns the depth before the push. A push on a full stack
    // is refused with a log line and returns 0; the top stays as it was,
    // and the matching Pop takes nothing off.
    static int32_t Push(IStrategyClient* client);
    // Restores the previous client; a pop at depth 1 is logged.
    static void Pop();
    // The client on top; null when nothing is pushed.
    static IStrategyClient* Current();
    // The entries in use, the base entry included: 1 with nothing pushed.
    static int32_t GetDepth();
    // Empties the stack (a game's end).
    static void Clear();
};

// The script API's names for the two operations.
inline int32_t PushScriptClient(IStrategyClient* client)
{
    return ScriptClientStack::Push(client);
}
inline void PopScriptClient()
{
    ScriptClientStack::Pop();
}
