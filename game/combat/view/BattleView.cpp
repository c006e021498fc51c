#include "game/combat/view/BattleView.h"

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

bool BattleView::ScreenToBattlePlane(int32_t x, int32_t y, Vec3& out)
{
    return PickBattlePlane(x, y, true, out);
}
