#pragma once
// Conversion between virtual-key codes (what keyboard messages carry) and the
// engine key codes of InputEvent.h, and the text form of key bindings kept in
// player profiles ("CTRL+S", "F1+CTRL+SHIFT", "NULL").
#include <cstdint>
#include <string>

struct KeyBinding {
    int32_t key = 0;       // engine key code, 0 for none
    int32_t modifiers = 0; // modifier mask
    uint8_t valid = 0;     // 1 when a key name (including "NULL") was found
};

class KeyMap {
public:
    static constexpr int kVirtualKeyCount = 256;

    // Fills a table of 256 engine key codes indexed by virtual key; false for a
    // null table or another entry count.
    static bool BuildForwardMap(int32_t* table, int entryCount);
    // Builds the process-wide forward and reverse tables. A code with several
    // virtual keys maps back to the lowest of them.
    static bool BuildReverseMap();

    // The engine key code of a virtual key, 0 when it has none.
    static int32_t EngineKeyFromVirtualKey(uint64_t virtualKey);
    // The virtual key of an engine key code, -1 when it has none.
    static int32_t VirtualKeyFromEngineKey(int32_t key);
};

// The key name of a code ("BACKSPACE", "A", "KP_ENTER", "F15", "NULL" for 0),
// or null for codes without a name.
const char* KeyName(int32_t key);
// The code of a key name, matched without regard to case. An unknown name gives
// 0 with notFound set; "NULL" gives 0 with it clear.
int32_t KeyFromName(const char* name, bool* notFound);
// The mask of "CTRL", "SHIFT" or "CTRL+SHIFT" (any case), else 0.
uint32_t ModifierFromName(const char* name);
// The name whose mask equals mask & (CTRL | SHIFT), or null.
const char* ModifierName(uint32_t mask);

// Reads a binding text: tokens split at runs of "+", each a key name or a
// modifier name. The first key name sets the key; a later one is ignored with
// a warning. "NULL" anywhere leaves the binding without a key (a key named
// before it is cleared) yet valid: that is how a command is unbound. False when
// some token is neither; the binding still holds what the other tokens gave.
bool ParseKeyBinding(const char* text, KeyBinding* binding);
// The text form of a binding: the key's name, then "+" and the modifier name
// when the modifiers have one. False (empty text) for a key without a name, and
// false (the key name alone) when non-zero modifiers have no name.
bool KeyBindingText(std::string& text, const KeyBinding& binding);
inline bool KeyBindingToText(std::string& text, const KeyBinding& binding)
{
    return KeyBindingText(text, binding);
}
