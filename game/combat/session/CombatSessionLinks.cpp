/*
 * Keeps one pointer to the installed links and answers with a static default object while it is
 * null.
 */
#include "game/combat/session/CombatSessionLinks.h"

namespace {

ICombatSessionLinks s_Headless;
ICombatSessionLinks* s_pLinks = nullptr;

} // namespace

void SetCombatSessionLinks(ICombatSessionLinks* links)
{
    s_pLinks = links;
}

ICombatSessionLinks& GetCombatSessionLinks()
{
    return s_pLinks ? *s_pLinks : s_Headless;
}
