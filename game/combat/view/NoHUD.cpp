#include "game/combat/view/NoHUD.h"

#include "engine/ui/InputEvent.h"
#include "game/combat/session/ArrivalManager.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/combat/view/CombatScreen.h"

NoHUD::NoHUD(CombatScreen* screen) : CombatView(screen, VIEW_CINEMATIC)
{
}

void NoHUD::OnSimulationTick()
{
    // The camera path's end joins this test with the combat camera paths.
    CombatScreen* screen = GetScreen();
    GameCombatSim* battle = screen ? screen->GetBattle() : nullptr;
    if (!battle)
        return;
    const ArrivalManager* arrivals = battle->GetArrivalManager();
    if (!arrivals || arrivals->IsFirstWaveArrived())
        EndIntro();
}

bool NoHUD::OnInput(const InputEvent& event)
{
    if (event.type == InputEventType::Key && event.key.action == KEY_ACTION_PRESSED &&
        event.key.key == KEY_ESCAPE) {
        EndIntro();
        return true;
    }
    return false;
}

bool NoHUD::ScreenToBattlePlane(int32_t x, int32_t y, Vec3& out)
{
    return PickBattlePlane(x, y, false, out);
}

void NoHUD::EndIntro()
{
    CombatScreen* screen = GetScreen();
    if (!screen || screen->GetViewIndex() == VIEW_TACTICAL)
        return;
    // The tactical view selects the first own ship as it takes over.
    screen->SetView(VIEW_TACTICAL);
}

void NoHUD::Draw()
{
    if (CombatScreen* screen = GetScreen())
        screen->DrawOverlays();
}
