#pragma once
// The game's user commands by integer id: a name, a key binding and a state
// word the game supplies (bit 0 enabled, bit 1 checked). The application owns
// the one registry; its callbacks forward to the application's hot-key hooks.
// A key press runs every enabled command bound to that key whose modifiers
// equal the held ones exactly, and the frame loop refreshes all states twice a
// second.
//
// Also here: the keyboard-state queries that read the keyboard now rather than
// the event stream.
#include "engine/ui/InputEvent.h"

#include <cstdint>
#include <map>
#include <string>

// Whether the key (engine key code) is held now.
bool IsKeyDown(int32_t key);
bool IsKeyUp(int32_t key);
// The union of the modifier masks of the held modifier keys.
uint32_t GetModifierState();
// Where GetModifierState reads the keyboard; null restores the real keyboard.
// Tests and tools that feed synthetic input set their own.
using ModifierStateSource = uint32_t (*)();
void SetModifierStateSource(ModifierStateSource source);
// Any bit of a modifier's mask sets the whole mask (Alt becomes 0x700: it shares
// 0x200 with the fourth modifier).
uint32_t NormalizeModifiers(uint32_t mask);

struct Command {
    int32_t m_Id = 0;
    uint32_t m_State = 0; // bit 0 enabled, bit 1 checked
    std::string m_Name;
    int32_t m_Key = 0;
    uint32_t m_Modifiers = 0;
    int32_t m_Value1 = 0;
    int32_t m_Value2 = 0;
};

class CommandRegistry {
public:
    using StateCallback = void (*)(int32_t id, uint32_t* state);
    using ExecuteCallback = bool (*)(int32_t id);

    void SetCallbacks(StateCallback stateCallback, ExecuteCallback executeCallback);
    // False without a name or for an id already registered.
    bool RegisterCommand(int32_t id, const char* name, int32_t key, uint32_t modifiers, int32_t value1,
                         int32_t value2);
    bool Rebind(int32_t id, int32_t key, uint32_t modifiers);
    void Clear();
    Command* Find(int32_t id);
    // Asks the state callback for every command, in id order.
    void PollStates();
    // Runs the command; with checkEnabled only when its state has bit 0 set.
    bool Execute(int32_t id, bool checkEnabled);
    // The last stop of the input chain: every key event is handled, nothing else.
    bool HandleKey(const InputEvent& event);
    // The state callback's answer for the command (0 without a callback).
    uint32_t QueryState(int32_t id) const;
    ExecuteCallback GetExecuteCallback() const { return m_ExecuteCallback; }

private:
    std::map<int32_t, Command> m_Commands;
    std::multimap<int32_t, int32_t> m_KeyMap; // key code -> command id
    StateCallback m_StateCallback = nullptr;
    ExecuteCallback m_ExecuteCallback = nullptr;
};
