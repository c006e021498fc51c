#include "engine/ui/CommandMenu.h"

#include "engine/core/Log.h"
#include "engine/ui/CommandRegistry.h"
#include "engine/ui/MenuItemList.h"
#include "engine/ui/PanelManager.h"

namespace {

// The context menu's callback: the user data is the registry.
void OnCommandChosen(int32_t id, void* userData)
{
    CommandMenuCallback(id, static_cast<CommandRegistry*>(userData));
}

} // namespace

CommandMenu::CommandMenu(CommandRegistry* registry, PanelManager* manager)
    : m_pRegistry(registry), m_pManager(manager)
{
    if (m_pManager)
        m_pManager->CreateMenuItemList(&m_pItems);
}

CommandMenu::~CommandMenu()
{
    SafeRelease(m_pItems);
}

void CommandMenu::AddCommand(int32_t id)
{
    const Command* command = m_pRegistry ? m_pRegistry->Find(id) : nullptr;
    if (!command || !m_pItems) {
        LogWarning("CommandMenu::AddCommand: no command %i\n", id);
        return;
    }
    MenuItem item;
    item.id = id;
    item.text = command->m_Name;
    m_pItems->InsertItem(item, m_pItems->GetCount());
    UpdateItem(m_pItems->GetCount() - 1);
}

void CommandMenu::UpdateItem(int32_t row)
{
    const MenuItem* item = m_pItems ? m_pItems->GetItem(row) : nullptr;
    if (!item || item->id == -1 || !m_pRegistry)
        return;
    const Command* command = m_pRegistry->Find(item->id);
    if (!command)
        return;
    int32_t flags = 0;
    if (!(command->m_State & 1))
        flags |= MENU_ITEM_DISABLED;
    if (command->m_State & 2)
        flags |= MENU_ITEM_MARKED;
    m_pItems->SetFlags(row, flags);
}

void CommandMenu::Show(const MenuStyle* style, const Point* position, const Rect* bounds)
{
    if (m_pManager)
        m_pManager->ShowContextMenu(m_pItems, OnCommandChosen, m_pRegistry, style, position, bounds);
}

bool CommandMenuCallback(int32_t id, CommandRegistry* registry)
{
    if (!registry)
        return false;
    const uint32_t state = registry->QueryState(id);
    CommandRegistry::ExecuteCallback execute = registry->GetExecuteCallback();
    if ((state & 1) && execute)
        return execute(id);
    return false;
}
