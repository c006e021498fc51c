#pragma once
// Key bindings in the player's language: every key name has a string-table
// label, "@KEYID_" followed by the name ("@KEYID_F1"), except "NULL", whose
// label is "@KEYID_UNKNOWN"; the modifier names have "@KEYMOD_CTRL",
// "@KEYMOD_SHIFT" and "@KEYMOD_CTRL_SHIFT". The profile's text form is
// KeyBindingText (KeyMap.h).
#include "engine/ui/KeyMap.h"

#include <cstdint>
#include <string>
#include <vector>

// The label of a key code ("@KEYID_F1"), or an empty text for a code without a name.
std::string KeyLabel(int32_t key);
// The localized text of the modifier entry whose mask equals mask & (CTRL |
// SHIFT), or null when none does.
const char* ModifierLabel(uint32_t mask);
// The display form: the localized modifier label and "+", then the localized
// key label ("Ctrl+Shift+F1"). False with an empty text for a key without a
// name; false with the key label alone for non-zero modifiers that match no
// modifier entry.
bool KeyBindingLabel(std::string& text, const KeyBinding& binding);
// The labels of every key and modifier name without the "@" ("KEYID_F1"), as
// start-up registers them: made from the key name table, not written out.
std::vector<std::string> GetKeyLabelNames();
