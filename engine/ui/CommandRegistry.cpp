#include "engine/ui/CommandRegistry.h"

#include "engine/ui/KeyMap.h"
#include "platform/KeyState.h"

namespace {

ModifierStateSource s_ModifierSource = nullptr;

uint32_t ReadModifierState()
{
    uint32_t mask = 0;
    if (IsKeyDown(KEY_LCTRL) || IsKeyDown(KEY_RCTRL))
        mask |= MODIFIER_CTRL;
    if (IsKeyDown(KEY_LSHIFT) || IsKeyDown(KEY_RSHIFT))
        mask |= MODIFIER_SHIFT;
    if (IsKeyDown(KEY_LALT) || IsKeyDown(KEY_RALT))
        mask |= MODIFIER_ALT;
    if (IsKeyDown(KEY_LMETA) || IsKeyDown(KEY_RMETA))
        mask |= MODIFIER_META;
    return mask;
}

} // namespace

bool IsKeyDown(int32_t key)
{
    int32_t virtualKey = KeyMap::VirtualKeyFromEngineKey(key);
    if (virtualKey <= 0)
        return false;
    return platform::IsVirtualKeyDown(virtualKey);
}

bool IsKeyUp(int32_t key)
{
    return !IsKeyDown(key);
}

uint32_t GetModifierState()
{
    return s_ModifierSource ? s_ModifierSource() : ReadModifierState();
}

void SetModifierStateSource(ModifierStateSource source)
{
    s_ModifierSource = source;
}

uint32_t NormalizeModifiers(uint32_t mask)
{
    for (uint32_t modifier : {MODIFIER_CTRL, MODIFIER_SHIFT, MODIFIER_ALT, MODIFIER_META}) {
        if (mask & modifier)
            mask |= modifier;
    }
    return mask;
}

void CommandRegistry::SetCallbacks(StateCallback stateCallback, ExecuteCallback executeCallback)
{
    m_StateCallback = stateCallback;
    m_ExecuteCallback = executeCallback;
}

bool CommandRegistry::RegisterCommand(int32_t id, const char* name, int32_t key, uint32_t modifiers,
                                      int32_t value1, int32_t value2)
{
    if (!name || m_Commands.count(id))
        return false;
    Command& command = m_Commands[id];
    command.m_Id = id;
    command.m_Name = name;
    command.m_Key = key;
    command.m_Modifiers = NormalizeModifiers(modifiers);
    command.m_Value1 = value1;
    command.m_Value2 = value2;
    if (key != 0)
        m_KeyMap.emplace(key, id);
    return true;
}

bool CommandRegistry::Rebind(int32_t id, int32_t key, uint32_t modifiers)
{
    Command* command = Find(id);
    if (!command)
        return false;
    for (auto it = m_KeyMap.begin(); it != m_KeyMap.end(); ++it) {
        if (it->second == id) {
            m_KeyMap.erase(it);
            break;
        }
    }
    if (key != 0)
        m_KeyMap.emplace(key, id);
    command->m_Key = key;
    command->m_Modifiers = modifiers;
    return true;
}

void CommandRegistry::Clear()
{
    m_Commands.clear();
    m_KeyMap.clear();
}

Command* CommandRegistry::Find(int32_t id)
{
    auto it = m_Commands.find(id);
    return it == m_Commands.end() ? nullptr : &it->second;
}

uint32_t CommandRegistry::QueryState(int32_t id) const
{
    uint32_t state = 0;
    if (m_StateCallback)
        m_StateCallback(id, &state);
    return state;
}

void CommandRegistry::PollStates()
{
    for (auto& [id, command] : m_Commands)
        command.m_State = QueryState(id);
}

bool CommandRegistry::Execute(int32_t id, bool checkEnabled)
{
    if (checkEnabled && !(QueryState(id) & 1))
        return false;
    if (!m_ExecuteCallback)
        return false;
    m_ExecuteCallback(id);
    return true;
}

bool CommandRegistry::HandleKey(const InputEvent& event)
{
    if (event.type != InputEventType::Key)
        return false;
    if (event.key.action != KEY_ACTION_PRESSED || event.key.key == 0)
        return true;
    auto range = m_KeyMap.equal_range(event.key.key);
    if (range.first == range.second)
        return true;
    // Bindings keep their modifiers widened, so the held ones are widened the
    // same way before they are compared: Alt (0x300) alone is not 0x700.
    const uint32_t modifiers = NormalizeModifiers(GetModifierState());
    for (auto it = range.first; it != range.second; ++it) {
        if (Command* command = Find(it->second))
            command->m_State = QueryState(command->m_Id);
    }
    for (auto it = range.first; it != range.second; ++it) {
        Command* command = Find(it->second);
        if (command && NormalizeModifiers(command->m_Modifiers) == modifiers && (command->m_State & 1) &&
            m_ExecuteCallback)
            m_ExecuteCallback(command->m_Id);
    }
    return true;
}
