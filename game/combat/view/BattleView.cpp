#include "game/combat/view/BattleView.h"

#include "engine/ui/InputEvent.h"
#include "game/combat/view/CombatScreen.h"

BattleView::BattleView(CombatScreen* screen) : CombatView(screen, VIEW_TACTICAL)
{
}

void BattleView::OnSelectionChanged(int32_t flag)
{
    CombatScreen* screen = GetScreen();
    if (!screen || flag == 0 || screen->GetSelection().IsEmpty())
        return;
    screen->GetFocusTracker().SetFocus(screen->GetSelection().GetSelection().front(), 1);
}

bool BattleView::OnInput(const InputEvent& event)
{
    CombatScreen* screen = GetScreen();
    if (!screen || event.type != InputEventType::MouseButton || event.mouseButton.button != KEY_MOUSE_RIGHT ||
        event.mouseButton.up == 0)
        return false;
    Vec3 point;
    if (!ScreenToBattlePlane(event.mouseButton.x, event.mouseButton.y, point))
        return false;
    // A double click sprints.
    screen->GetSelection().MoveTo(point, event.mouseButton.isDouble != 0);
    return true;
}

bool BattleView::ScreenToBattlePlane(int32_t x, int32_t y, Vec3& out)
{
    return PickBattlePlane(x, y, true, out);
}
