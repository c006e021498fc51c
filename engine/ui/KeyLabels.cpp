/*
 * Turns key codes and modifier masks into string-table labels and localized text. One entry per
 * label is built on first use, in a function-local static, by walking the key codes through
 * KeyLabel; RegisterKeyLabels hands those entries to StringTable and GetKeyLabelNames lists them.
 * KeyBindingLabel joins the two localized parts for display.
 */
#include "engine/ui/KeyLabels.h"

#include "engine/core/LocalizedString.h"
#include "engine/core/StringTable.h"
#include "engine/ui/InputEvent.h"

#include <memory>
#include <vector>

namespace {

constexpr const char* kModifierLabels[] = {"KEYMOD_CTRL", "KEYMOD_SHIFT", "KEYMOD_CTRL_SHIFT"};

// One entry per key name and modifier, made from the key name table so the two
// never drift; registered with the engine's other texts.
struct KeyLabelEntries {
    // Each text pointer has its own heap slot because its entry is given the slot's address, which
    // must stay put when the vector grows. Declared before m_Entries, so the slots outlive the
    // entries.
    std::vector<std::unique_ptr<const char*>> m_Texts;
    std::vector<std::unique_ptr<LocalizedString>> m_Entries;

    KeyLabelEntries()
    {
        for (int32_t key = 0; key < KEY_CODE_COUNT; ++key) {
            const std::string label = KeyLabel(key);
            // Skips the '@': "@KEYID_F1" is added as "KEYID_F1".
            if (!label.empty())
                Add(label.c_str() + 1);
        }
        for (const char* label : kModifierLabels)
            Add(label);
    }
    void Add(const char* label)
    {
        m_Texts.push_back(std::make_unique<const char*>(""));
        m_Entries.push_back(std::make_unique<LocalizedString>(m_Texts.back().get(), label));
    }
};

KeyLabelEntries& Entries()
{
    static KeyLabelEntries entries;
    return entries;
}

} // namespace

std::string KeyLabel(int32_t key)
{
    const char* name = KeyName(key);
    if (!name)
        return std::string();
    return key == KEY_NONE ? std::string("@KEYID_UNKNOWN") : std::string("@KEYID_") + name;
}

const char* ModifierLabel(uint32_t mask)
{
    const char* name = ModifierName(mask);
    if (!name)
        return nullptr;
    std::string label = std::string("@KEYMOD_") + name;
    // Turns "@KEYMOD_CTRL+SHIFT" into "@KEYMOD_CTRL_SHIFT", which after the '@' matches the last
    // of kModifierLabels.
    for (char& c : label)
        if (c == '+')
            c = '_';
    return Localize(label.c_str());
}

bool KeyBindingLabel(std::string& text, const KeyBinding& binding)
{
    text.clear();
    const std::string keyLabel = KeyLabel(binding.key);
    if (keyLabel.empty())
        return false;
    const std::string key = Localize(keyLabel.c_str());
    if (binding.modifiers == 0) {
        text = key;
        return true;
    }
    const char* modifier = ModifierLabel(uint32_t(binding.modifiers));
    if (!modifier) {
        text = key;
        return false;
    }
    text = std::string(modifier) + "+" + key;
    return true;
}

std::vector<std::string> GetKeyLabelNames()
{
    std::vector<std::string> names;
    for (const std::unique_ptr<LocalizedString>& entry : Entries().m_Entries)
        names.push_back(entry->GetLabel());
    return names;
}

int32_t RegisterKeyLabels()
{
    // StringTable gets raw pointers; the entries stay owned by the static in Entries.
    for (const std::unique_ptr<LocalizedString>& entry : Entries().m_Entries)
        StringTable::Register(entry.get());
    return int32_t(Entries().m_Entries.size());
}
