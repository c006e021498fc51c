#pragma once
// The user commands the application registers with the engine's command
// registry (label, context, group), and how their key bindings are applied.
#include "game/app/KeyBindings.h"

class CommandRegistry;

// Rebuilds the registry's 90 commands, their labels localised now, and binds
// each from the table, or from the defaults when there is none. A command the
// defaults bind but the table leaves without a key logs "%s unbound.\n".
void ApplyKeyBindings(CommandRegistry& registry, const KeyBindingTable* table);
