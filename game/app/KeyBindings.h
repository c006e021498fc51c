#pragma once
// The 90 bindable user commands by id, their default keys, and the
// "KeyBindings" section of a player profile (or of qvne.ini, where older
// versions kept one set) that binds them. One line per command: the command's
// name, then the binding's text form ("O+CTRL", "F6", "NULL"). Command names
// are compared exactly, letter case included.
#include "engine/ui/KeyMap.h"

#include <cstdint>

// The number of bindable commands; ids run from 0 to kUICommandCount - 1.
constexpr int32_t kUICommandCount = 90;

// One binding per command, indexed by command id.
struct KeyBindingTable {
    KeyBinding m_Bindings[kUICommandCount];

    // Sets every binding to the cleared state (no key, no modifiers, not set).
    void Clear();
};

// Fills every binding with its default, each set.
void GetDefaultKeyBindings(KeyBindingTable& table);
// Every binding without a key and not set takes its default; bindings with a
// key and explicit "NULL" bindings stay.
void FillMissingKeyBindings(KeyBindingTable& table);
// Reads the "KeyBindings" section of the settings file (a path as the INI
// helpers take it) into the table: cleared first, completed from the defaults
// after. Unknown command names and unreadable values are logged and skipped.
void KeyBindings(const char* file, KeyBindingTable& table);
// Writes the 90 lines of a copy completed from the defaults, in id order;
// false at the first write that fails.
bool WriteKeyBindings(const char* file, const KeyBindingTable& table);

// The id of a command name (exact match); false when no command has it.
bool FindCommandByName(const char* name, int32_t& outId);
// The name of a command id ("UIC_OPTIONS"); null for an id out of range.
const char* GetCommandName(int32_t id);
