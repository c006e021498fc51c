/*
 * Keeps the script clients in one process-wide array, with the depth always one past the top. Push
 * and Pop work as pairs: refused pushes are counted, and Pop uses up that count before it touches
 * the array, so outer clients stay matched to their own pops.
 */
#include "game/strategy/model/ScriptClientStack.h"

#include "engine/core/Log.h"

namespace {

struct Stack {
    // Entry 0 is the null base entry.
    IStrategyClient* m_Clients[ScriptClientStack::kDepth] = {};
    int32_t m_Depth = 1;
    // Pushes refused for a full stack; their pops take nothing off.
    int32_t m_Refused = 0;
};

Stack& GetStack()
{
    static Stack s_Stack;
    return s_Stack;
}

} // namespace

int32_t ScriptClientStack::Push(IStrategyClient* client)
{
    Stack& stack = GetStack();
    // The base entry takes index 0, so the seventh push fills index 7 and the eighth is refused.
    if (stack.m_Depth >= kDepth) {
        ++stack.m_Refused;
        LogWarningLevel(2, "ScriptClientStack::Push: more than %d script clients.\n", kDepth - 1);
        return 0;
    }
    stack.m_Clients[stack.m_Depth] = client;
    return stack.m_Depth++;
}

void ScriptClientStack::Pop()
{
    Stack& stack = GetStack();
    if (stack.m_Refused > 0) {
        --stack.m_Refused;
        return;
    }
    if (stack.m_Depth <= 1) {
        LogWarningLevel(2, "ScriptClientStack::Pop: no script client to restore.\n");
        return;
    }
    stack.m_Clients[--stack.m_Depth] = nullptr;
}

IStrategyClient* ScriptClientStack::Current()
{
    const Stack& stack = GetStack();
    return stack.m_Clients[stack.m_Depth - 1];
}

int32_t ScriptClientStack::GetDepth()
{
    return GetStack().m_Depth;
}

void ScriptClientStack::Clear()
{
    GetStack() = Stack();
}
