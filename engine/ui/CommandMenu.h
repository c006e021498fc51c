#pragma once
// A context menu of registered commands: each row shows a command's name and
// is dimmed while the command is disabled and marked while it is checked;
// choosing a row runs the command when it is enabled.
#include "engine/core/Math.h"

#include <cstdint>

class CommandRegistry;
class MenuItemList;
class PanelManager;
struct MenuStyle;

class CommandMenu {
public:
    // Asks the manager for a new item list (none without a manager).
    explicit CommandMenu(CommandRegistry* registry, PanelManager* manager);
    ~CommandMenu();
    CommandMenu(const CommandMenu&) = delete;
    CommandMenu& operator=(const CommandMenu&) = delete;

    // Appends a row for the registered command and updates it; an unknown id
    // adds nothing (logged).
    void AddCommand(int32_t id);
    // The row's flags from its command's state: disabled (4) while bit 0 is
    // clear, plus marked (1) while bit 1 is set.
    void UpdateItem(int32_t row);
    // Opens the context menu with CommandMenuCallback; the placement is
    // PanelManager::ShowContextMenu's.
    void Show(const MenuStyle* style, const Point* position, const Rect* bounds);
    MenuItemList* GetItems() const { return m_pItems; }

private:
    CommandRegistry* m_pRegistry = nullptr;
    PanelManager* m_pManager = nullptr;
    MenuItemList* m_pItems = nullptr;
};

// Runs the chosen command when the state callback says it is enabled and there
// is an execute callback: the execute callback's result, else false.
bool CommandMenuCallback(int32_t id, CommandRegistry* registry);
