/*
 * Maps Windows virtual keys to engine key codes and back, and converts key bindings to and from
 * text. The two code tables are filled together on the first lookup in either direction, and the
 * names live in a separate table built on first use. ParseKeyBinding splits its text at '+' and
 * tries each token as a key name, then as a modifier; KeyBindingText writes the same names back.
 */
#include "engine/ui/KeyMap.h"

#include "engine/core/Log.h"
#include "engine/ui/InputEvent.h"
#include "platform/WindowMessages.h"

#include <strings.h>

#include <array>
#include <vector>

using namespace platform;

namespace {

// Indexed by virtual key; 0 (KEY_NONE) marks one without an engine key.
int32_t s_Forward[KeyMap::kVirtualKeyCount];
// Indexed by engine key; -1 marks a code that no virtual key gives.
int32_t s_Reverse[KEY_CODE_COUNT];
// Set only after both tables are complete; the lookups build them while it is false.
bool s_Built = false;

// Names by engine key code; codes without a name stay empty.
const std::array<std::string, KEY_CODE_COUNT>& KeyNames()
{
    // Built once and kept until the program ends, so the pointers KeyName returns stay valid.
    static const std::array<std::string, KEY_CODE_COUNT> names = [] {
        std::array<std::string, KEY_CODE_COUNT> n;
        const std::pair<int, const char*> single[] = {
            {0, "NULL"},        {8, "BACKSPACE"},    {9, "TAB"},           {12, "CLEAR"},
            {13, "RETURN"},     {19, "PAUSE"},       {27, "ESCAPE"},       {32, "SPACE"},
            {33, "EXCLAIM"},    {34, "QUOTEDBL"},    {35, "HASH"},         {36, "DOLLAR"},
            {38, "AMPERSAND"},  {39, "QUOTE"},       {40, "LEFTPAREN"},    {41, "RIGHTPAREN"},
            {42, "ASTERISK"},   {43, "PLUS"},        {44, "COMMA"},        {45, "MINUS"},
            {46, "PERIOD"},     {47, "SLASH"},       {58, "COLON"},        {59, "SEMICOLON"},
            {60, "LESS"},       {61, "EQUALS"},      {62, "GREATER"},      {63, "QUESTION"},
            {64, "AT"},         {91, "LEFTBRACKET"}, {92, "BACKSLASH"},    {93, "RIGHTBRACKET"},
            {94, "CARET"},      {95, "UNDERSCORE"},  {96, "BACKQUOTE"},    {127, "DELETE"},
            {266, "KP_PERIOD"}, {267, "KP_DIVIDE"},  {268, "KP_MULTIPLY"}, {269, "KP_MINUS"},
            {270, "KP_PLUS"},   {271, "KP_ENTER"},   {272, "KP_EQUALS"},   {273, "UP"},
            {274, "DOWN"},      {275, "RIGHT"},      {276, "LEFT"},        {277, "INSERT"},
            {278, "HOME"},      {279, "END"},        {280, "PAGEUP"},      {281, "PAGEDOWN"},
        };
        for (const auto& [code, name] : single)
            n[code] = name;
        for (int i = 0; i < 10; ++i) {
            n[KEY_0 + i] = std::string(1, char('0' + i));
            n[KEY_KP0 + i] = "KP" + std::to_string(i);
        }
        for (int i = 0; i < 26; ++i)
            n[KEY_A + i] = std::string(1, char('A' + i));
        for (int i = 0; i < 15; ++i)
            n[KEY_F1 + i] = "F" + std::to_string(i + 1);
        return n;
    }();
    return names;
}

struct ModifierEntry {
    uint32_t mask;
    const char* name;
};
// The combined entry is needed because ModifierName compares the whole mask: 0x0C0 | 0x003 = 0x0C3
// equals neither single entry. ParseKeyBinding does not reach it by name, since its tokens hold no
// '+'; it adds up the single masks.
constexpr ModifierEntry kModifiers[] = {
    {MODIFIER_CTRL, "CTRL"},
    {MODIFIER_SHIFT, "SHIFT"},
    {MODIFIER_CTRL | MODIFIER_SHIFT, "CTRL+SHIFT"},
};

// Runs of one or more separators divide tokens, so no token is empty.
std::vector<std::string> SplitAtPlus(const std::string& text)
{
    std::vector<std::string> tokens;
    std::string current;
    for (char c : text) {
        if (c == '+') {
            if (!current.empty())
                tokens.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty())
        tokens.push_back(current);
    return tokens;
}

} // namespace

bool KeyMap::BuildForwardMap(int32_t* table, int entryCount)
{
    // The size must match exactly because the assignments below index the table unchecked.
    if (!table || entryCount != kVirtualKeyCount)
        return false;
    // Clears the whole table first, so virtual keys not named below read as KEY_NONE.
    for (int i = 0; i < kVirtualKeyCount; ++i)
        table[i] = 0;
    auto set = [table](int virtualKey, int32_t key) { table[virtualKey] = key; };

    set(VK_LBUTTON, KEY_MOUSE_LEFT);
    set(VK_RBUTTON, KEY_MOUSE_RIGHT);
    set(VK_MBUTTON, KEY_MOUSE_MIDDLE);
    set(VK_BACK, KEY_BACKSPACE);
    set(VK_TAB, KEY_TAB);
    set(VK_CLEAR, KEY_CLEAR);
    set(VK_RETURN, KEY_RETURN);
    set(VK_PAUSE, KEY_PAUSE);
    set(VK_ESCAPE, KEY_ESCAPE);
    set(VK_SPACE, KEY_SPACE);
    set(VK_SHIFT, KEY_LSHIFT);
    set(VK_CONTROL, KEY_LCTRL);
    set(VK_MENU, KEY_MENU); // the Menu code, not left Alt
    set(VK_PRIOR, KEY_PAGEUP);
    set(VK_NEXT, KEY_PAGEDOWN);
    set(VK_END, KEY_END);
    set(VK_HOME, KEY_HOME);
    set(VK_LEFT, KEY_LEFT);
    set(VK_UP, KEY_UP);
    set(VK_RIGHT, KEY_RIGHT);
    set(VK_DOWN, KEY_DOWN);
    set(VK_PRINT, KEY_PRINT);
    set(VK_SNAPSHOT, KEY_PRINT);
    set(VK_INSERT, KEY_INSERT);
    set(VK_DELETE, KEY_DELETE);
    set(VK_HELP, KEY_HELP);
    for (int i = 0; i < 10; ++i) {
        set(VK_0 + i, KEY_0 + i);
        set(VK_NUMPAD0 + i, KEY_KP0 + i);
    }
    for (int i = 0; i < 26; ++i)
        set(VK_A + i, KEY_A + i);
    set(VK_LWIN, KEY_LMETA);
    set(VK_RWIN, KEY_RMETA);
    set(VK_MULTIPLY, KEY_KP_MULTIPLY);
    set(VK_ADD, KEY_KP_PLUS);
    set(VK_SUBTRACT, KEY_KP_MINUS);
    set(VK_DECIMAL, KEY_KP_PERIOD);
    set(VK_DIVIDE, KEY_KP_DIVIDE);
    for (int i = 0; i < 15; ++i)
        set(VK_F1 + i, KEY_F1 + i);
    set(VK_NUMLOCK, KEY_NUMLOCK);
    set(VK_SCROLL, KEY_SCROLLLOCK);
    set(VK_LSHIFT, KEY_LSHIFT);
    set(VK_RSHIFT, KEY_RSHIFT);
    set(VK_LCONTROL, KEY_LCTRL);
    set(VK_RCONTROL, KEY_RCTRL);
    set(VK_LMENU, KEY_LALT);
    set(VK_RMENU, KEY_RALT);
    set(VK_OEM_1, ';');
    set(VK_OEM_PLUS, '=');
    set(VK_OEM_COMMA, ',');
    set(VK_OEM_MINUS, '-');
    set(VK_OEM_PERIOD, '.');
    set(VK_OEM_2, '/');
    set(VK_OEM_3, '`');
    set(VK_OEM_4, '[');
    set(VK_OEM_5, '\\');
    set(VK_OEM_6, ']');
    set(VK_OEM_7, '\'');
    return true;
}

bool KeyMap::BuildReverseMap()
{
    s_Built = false;
    BuildForwardMap(s_Forward, kVirtualKeyCount);
    for (int32_t& entry : s_Reverse)
        entry = -1;
    // Lower virtual keys are stored last, so they win.
    for (int virtualKey = kVirtualKeyCount - 1; virtualKey >= 0; --virtualKey) {
        // VK_SHIFT (0x10) and VK_LSHIFT (0xA0) both give KEY_LSHIFT, whose reverse ends as
        // VK_SHIFT. Every unmapped virtual key writes slot 0, and virtual key 0 comes last, so
        // KEY_NONE reverses to 0 and not -1.
        int32_t key = s_Forward[virtualKey];
        // Guards the index into s_Reverse; leaving here keeps s_Built false, so the next lookup
        // builds again.
        if (key < 0 || key >= KEY_CODE_COUNT) {
            LogWarning("KeyMap.BuildReverseMap: Forward mapping out of range!\n");
            return false;
        }
        s_Reverse[key] = virtualKey;
    }
    s_Built = true;
    return true;
}

int32_t KeyMap::EngineKeyFromVirtualKey(uint64_t virtualKey)
{
    if (!s_Built)
        BuildReverseMap();
    if (virtualKey >= uint64_t(kVirtualKeyCount))
        return 0;
    return s_Forward[virtualKey];
}

int32_t KeyMap::VirtualKeyFromEngineKey(int32_t key)
{
    if (!s_Built)
        BuildReverseMap();
    if (key < 0 || key >= KEY_CODE_COUNT)
        return -1;
    // The result is also -1 for a valid code without a virtual key, such as KEY_KP_ENTER.
    return s_Reverse[key];
}

const char* KeyName(int32_t key)
{
    if (key < 0 || key >= KEY_CODE_COUNT)
        return nullptr;
    const std::string& name = KeyNames()[key];
    return name.empty() ? nullptr : name.c_str();
}

int32_t KeyFromName(const char* name, bool* notFound)
{
    if (name) {
        const auto& names = KeyNames();
        for (int32_t key = 0; key < KEY_CODE_COUNT; ++key) {
            // Skipping empty names keeps an empty text from matching the first unnamed code. Case
            // is ignored, so "f1" gives 282.
            if (!names[key].empty() && strcasecmp(names[key].c_str(), name) == 0) {
                if (notFound)
                    *notFound = false;
                return key;
            }
        }
    }
    // The return value 0 is also the code of "NULL", so only notFound tells the two apart.
    if (notFound)
        *notFound = true;
    return 0;
}

uint32_t ModifierFromName(const char* name)
{
    if (!name)
        return 0;
    for (const ModifierEntry& entry : kModifiers)
        if (strcasecmp(entry.name, name) == 0)
            return entry.mask;
    return 0;
}

const char* ModifierName(uint32_t mask)
{
    // Drops the Alt and Meta bits, then needs an exact match: 0x3C0 becomes 0x0C0, "CTRL", while
    // 0x040 alone matches nothing.
    uint32_t wanted = mask & (MODIFIER_CTRL | MODIFIER_SHIFT);
    for (const ModifierEntry& entry : kModifiers)
        if (entry.mask == wanted)
            return entry.name;
    return nullptr;
}

// Starts from a default binding and fills it token by token: "CTRL+SHIFT+F1" gives key 282 and
// modifiers 0x0C3, in any token order. An unknown token makes the result false but the other
// tokens still count, and null or empty text leaves the default binding and returns true.
bool ParseKeyBinding(const char* text, KeyBinding* binding)
{
    if (!binding)
        return false;
    *binding = KeyBinding();
    std::string whole = text ? text : "";
    bool result = true;
    bool keySeen = false;
    for (const std::string& token : SplitAtPlus(whole)) {
        bool notFound = false;
        int32_t key = KeyFromName(token.c_str(), &notFound);
        if (!notFound && key == 0) {
            // "NULL" is how a player unbinds a command: wherever it stands it
            // clears the key, one given before it too.
            binding->key = 0;
            binding->valid = 1;
            // Counts as the key, so F1 in "NULL+F1" is ignored with a warning.
            keySeen = true;
            continue;
        }
        if (!notFound) {
            if (keySeen) {
                LogWarningLevel(1, "Ignoring secondary key '%s' in '%s'.\n", token.c_str(), whole.c_str());
            } else {
                binding->key = key;
                binding->valid = 1;
                keySeen = true;
            }
            continue;
        }
        uint32_t mask = ModifierFromName(token.c_str());
        if (mask != 0) {
            if ((uint32_t(binding->modifiers) & mask) == mask)
                LogWarningLevel(1, "Ignoring secondary key modifier '%s' in '%s'.\n", token.c_str(),
                                whole.c_str());
            else
                binding->modifiers |= int32_t(mask);
            continue;
        }
        LogWarning("'%s' in '%s' is not a known key or modifier.\n", token.c_str(), whole.c_str());
        result = false;
    }
    return result;
}

bool KeyBindingText(std::string& text, const KeyBinding& binding)
{
    text.clear();
    const char* keyName = KeyName(binding.key);
    if (!keyName)
        return false;
    // The key comes first, as in "F1+CTRL+SHIFT"; ParseKeyBinding accepts either order. Code 0 is
    // written as "NULL", which parses back to an unbound key.
    text = keyName;
    const char* modifierName = ModifierName(uint32_t(binding.modifiers));
    if (modifierName) {
        text += "+";
        text += modifierName;
        return true;
    }
    // Without a modifier name the text is the key alone, which is complete only if no modifier bit
    // was set: 0x200 gives false.
    return binding.modifiers == 0;
}
