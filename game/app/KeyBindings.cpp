/*
 * Binds user commands to keys and moves those bindings to and from an INI section. One constant
 * table, indexed by command id, supplies both the names stored in the file and the default keys.
 * Loading clears the caller's table, overlays the lines it can match by name, then fills the gaps
 * from the defaults; saving fills the gaps in a copy and writes each command by name. Both
 * directions rely on the same test for a gap: a binding with no key that is also not marked valid.
 * The code keeps no mutable state of its own, so the caller's table holds all the results.
 */
#include "game/app/KeyBindings.h"

#include "engine/core/IniSettings.h"
#include "engine/core/Log.h"
#include "engine/ui/InputEvent.h"

#include <cstring>
#include <string>

namespace {

// Reading and writing share this name; if they used different ones, saved bindings would not be
// found again.
constexpr const char* kSectionName = "KeyBindings";

// The one command table: name and default binding by id. The keys are named
// as the key map names them, so the table reads like a profile.
struct CommandEntry {
    // Doubles as the entry name in the settings file, so renaming one makes lines saved under the
    // old name unrecognized.
    const char* name;
    const char* defaultKey;
    uint32_t defaultModifiers;
};

constexpr uint32_t kNone = 0;
constexpr uint32_t kCtrl = MODIFIER_CTRL;
constexpr uint32_t kShift = MODIFIER_SHIFT;
constexpr uint32_t kCtrlShift = MODIFIER_CTRL | MODIFIER_SHIFT;

// The position in this table is the command id, so inserting or reordering rows shifts ids, while
// settings files are unaffected because they store names. A row too few would leave a null name at
// the end, which the name search would pass to strcmp. Different commands may share a default: F6
// without modifiers belongs to both UIC_SAVE_GAME and UIC_TAC_PURSUE, so a key alone does not
// identify a command.
constexpr CommandEntry kCommands[kUICommandCount] = {
    {"UIC_OPTIONS", "O", kCtrl},
    {"UIC_TOGGLE_CHAT", "BACKSLASH", kNone},
    {"UIC_BEGIN_CHAT", "RETURN", kNone},
    {"UIC_SHOW_TOOLTIP", "BACKQUOTE", kNone},
    {"UIC_HOTKEYS", "NULL", kNone},
    {"UIC_HOME_COLONY", "HOME", kNone},
    {"UIC_PREV_COLONY", "TAB", kShift},
    {"UIC_NEXT_COLONY", "TAB", kNone},
    {"UIC_PREV_IDLE_FLEET", "I", kShift},
    {"UIC_NEXT_IDLE_FLEET", "I", kNone},
    {"UIC_PREV_TRADESECTOR", "TAB", kCtrlShift},
    {"UIC_NEXT_TRADESECTOR", "TAB", kCtrl},
    {"UIC_TOGGLE_BUILD", "B", kNone},
    {"UIC_TOGGLE_RESEARCH", "R", kNone},
    {"UIC_TOGGLE_DESIGN", "D", kNone},
    {"UIC_TOGGLE_EMPIRE", "E", kNone},
    {"UIC_TOGGLE_FLEETMAN", "F", kNone},
    {"UIC_TOGGLE_PLAYERS", "P", kNone},
    {"UIC_TOGGLE_STARS", "EQUALS", kNone},
    {"UIC_TOGGLE_FLEET_LINES", "MINUS", kNone},
    {"UIC_TOGGLE_ENEMY_NODEPATHS", "N", kCtrl},
    {"UIC_TOGGLE_OBJECTIVES", "O", kNone},
    {"UIC_TOGGLE_TRADE", "T", kNone},
    {"UIC_TOGGLE_ALLY", "Y", kNone},
    {"UIC_TOGGLE_RANKS", "K", kNone},
    {"UIC_TOGGLE_EVENTS", "U", kNone},
    {"UIC_TOGGLE_SLAVES", "S", kNone},
    {"UIC_TOGGLE_POLITICAL", "SPACE", kNone},
    {"UIC_TOGGLE_TRADEMAP", "SPACE", kCtrl},
    {"UIC_TOGGLE_SENSORNET", "SPACE", kCtrlShift},
    {"UIC_NOTES", "N", kNone},
    {"UIC_MOVE_FLEET", "M", kNone},
    {"UIC_FOCUS", "NULL", kNone},
    {"UIC_ZOOM", "V", kNone},
    {"UIC_COLONIZE", "C", kCtrl},
    {"UIC_DEPLOY", "G", kCtrl},
    {"UIC_REFUEL", "R", kCtrl},
    {"UIC_REPAIR", "R", kCtrlShift},
    {"UIC_REFINE", "E", kCtrl},
    {"UIC_MINE", "M", kCtrl},
    {"UIC_STOP", "S", kCtrl},
    {"UIC_DUMP_ORE", "D", kCtrl},
    {"UIC_SCUTTLE", "S", kCtrlShift},
    {"UIC_DUMP_SLAVES", "P", kCtrlShift},
    {"UIC_AUTO_REFUEL", "A", kCtrl},
    {"UIC_AUTO_REPAIR", "A", kCtrlShift},
    {"UIC_GUARD", "G", kCtrlShift},
    {"UIC_AI_POLICY", "P", kCtrl},
    {"UIC_SAVE_GAME", "F6", kNone},
    {"UIC_QUIT_GAME", "Q", kCtrl},
    {"UIC_SET_TIMERS", "NULL", kNone},
    {"UIC_END_TURN", "T", kCtrl},
    {"UIC_BEGIN_COMM", "RETURN", kCtrl},
    {"UIC_TAC_TIMECOMPRESS_INC", "PAGEUP", kCtrl},
    {"UIC_TAC_TIMECOMPRESS_DEC", "PAGEDOWN", kCtrl},
    {"UIC_TAC_PAUSE", "PAUSE", kNone},
    {"UIC_TAC_SINGLE_STEP", "SPACE", kShift},
    {"UIC_TAC_TOGGLE_SENSORS", "SPACE", kNone},
    {"UIC_TAC_ALL_STOP", "S", kNone},
    {"UIC_TAC_MANEUVER_ROLL_RIGHT", "RIGHTBRACKET", kNone},
    {"UIC_TAC_MANEUVER_ROLL_LEFT", "LEFTBRACKET", kNone},
    {"UIC_TAC_FOCUS", "F", kNone},
    {"UIC_TAC_FOCUS_REINFORCEMENTS", "HOME", kNone},
    {"UIC_TAC_ZOOM", "V", kNone},
    {"UIC_TAC_CLEAR_TARGETS", "DELETE", kNone},
    {"UIC_TAC_CLEAR_SELECTION", "ESCAPE", kNone},
    {"UIC_TAC_RELEASE_GRAPPLE", "G", kNone},
    {"UIC_TAC_TOGGLE_HUD", "H", kNone},
    {"UIC_TAC_TOGGLE_RESERVES", "R", kNone},
    {"UIC_TAC_TOGGLE_WEAPONS", "W", kNone},
    {"UIC_TAC_TOGGLE_CLOAK", "C", kNone},
    {"UIC_TAC_TOGGLE_AEAUTOFIRE", "A", kNone},
    {"UIC_TAC_NEXT_SHIP", "TAB", kNone},
    {"UIC_TAC_PREV_SHIP", "TAB", kShift},
    {"UIC_TAC_TOGGLE_OVERLAY", "O", kNone},
    {"UIC_TAC_TOGGLE_FRAMERATE", "F", kCtrl},
    {"UIC_TAC_NEXT_ENEMY", "E", kNone},
    {"UIC_TAC_PREV_ENEMY", "E", kShift},
    {"UIC_TAC_RETREAT", "F1", kNone},
    {"UIC_TAC_BREAK_OFF", "F2", kNone},
    {"UIC_TAC_NORMAL", "F3", kNone},
    {"UIC_TAC_STANDOFF", "F4", kNone},
    {"UIC_TAC_CLOSE_TO_ATTACK", "F5", kNone},
    {"UIC_TAC_PURSUE", "F6", kNone},
    {"UIC_TAC_FLEET_RETREAT", "F1", kCtrl},
    {"UIC_TAC_FLEET_NORMAL", "F3", kCtrl},
    {"UIC_TAC_FLEET_STANDOFF", "F4", kCtrl},
    {"UIC_TAC_FLEET_CLOSE_TO_ATTACK", "F5", kCtrl},
    {"UIC_TAC_FLEET_PURSUE", "F6", kCtrl},
    {"UIC_TAC_TOGGLE_FLEET_HOLD_FIRE", "DELETE", kCtrl},
};

// Does not check the id; callers must pass 0 to kUICommandCount - 1, as the loops below do.
KeyBinding DefaultBinding(int32_t id)
{
    KeyBinding binding;
    binding.key = KeyFromName(kCommands[id].defaultKey, nullptr);
    binding.modifiers = int32_t(kCommands[id].defaultModifiers);
    // Marking it valid keeps a default distinct from a cleared entry, even for rows whose key is
    // "NULL".
    binding.valid = 1;
    return binding;
}

} // namespace

void KeyBindingTable::Clear()
{
    for (KeyBinding& binding : m_Bindings)
        binding = KeyBinding();
}

void GetDefaultKeyBindings(KeyBindingTable& table)
{
    for (int32_t id = 0; id < kUICommandCount; ++id)
        table.m_Bindings[id] = DefaultBinding(id);
}

void FillMissingKeyBindings(KeyBindingTable& table)
{
    for (int32_t id = 0; id < kUICommandCount; ++id) {
        KeyBinding& binding = table.m_Bindings[id];
        // Both conditions matter: a binding with key 0 but valid set is a deliberate "no key" and
        // must not get its default back.
        if (binding.key == 0 && !binding.valid)
            binding = DefaultBinding(id);
    }
}

void KeyBindings(const char* file, KeyBindingTable& table)
{
    // Without this, commands absent from the file would keep the caller's earlier bindings instead
    // of getting defaults.
    table.Clear();
    IniSection entries;
    ReadIniSection(file, kSectionName, entries);
    for (const auto& [name, value] : entries) {
        int32_t id = 0;
        // An unknown name costs only its own line; the remaining entries are still applied.
        if (!FindCommandByName(name.c_str(), id)) {
            LogWarningLevel(1, "KeyBindings: Unrecognized command in: %s=%s\n", name.c_str(), value.c_str());
            continue;
        }
        // A later line for the same command replaces an earlier one; a value
        // that does not parse leaves the command to its default.
        KeyBinding binding;
        // Given two UIC_NOTES entries, a readable one and then an unreadable one, the second
        // clears the first, and the fill below restores plain N.
        if (ParseKeyBinding(value.c_str(), &binding))
            table.m_Bindings[id] = binding;
        else
            table.m_Bindings[id] = KeyBinding();
    }
    // Must follow the loop, since only then is it known which commands are still unset. With no
    // entries at all, this yields the full default set.
    FillMissingKeyBindings(table);
}

bool WriteKeyBindings(const char* file, const KeyBindingTable& table)
{
    // Completing a copy leaves the caller's table unchanged, gaps included.
    KeyBindingTable complete = table;
    FillMissingKeyBindings(complete);
    for (int32_t id = 0; id < kUICommandCount; ++id) {
        // A key without a name writes an empty value, which reads back as the
        // default; a modifier mask without a name writes the key alone.
        std::string text;
        KeyBindingToText(text, complete.m_Bindings[id]);
        // Stopping here does not undo the lines already written, so a failure can leave the
        // section partly updated.
        if (!WriteIniString(file, kSectionName, kCommands[id].name, text))
            return false;
    }
    return true;
}

// Leaves outId untouched when it returns false, so callers must check the result before using the
// id.
bool FindCommandByName(const char* name, int32_t& outId)
{
    if (!name)
        return false;
    for (int32_t id = 0; id < kUICommandCount; ++id) {
        if (std::strcmp(kCommands[id].name, name) == 0) {
            outId = id;
            return true;
        }
    }
    return false;
}

const char* GetCommandName(int32_t id)
{
    if (id < 0 || id >= kUICommandCount)
        return nullptr;
    // Points at a string literal that lasts for the whole program; the caller must not free it.
    return kCommands[id].name;
}
