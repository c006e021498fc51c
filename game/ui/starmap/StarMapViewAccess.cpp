#include "game/ui/starmap/StarMapViewAccess.h"

namespace {
// Set and read on the main thread only (the screens run there).
StarMapViewAccess* s_pActiveView = nullptr;
} // namespace

void SetActiveStarMapView(StarMapViewAccess* view)
{
    s_pActiveView = view;
}

StarMapViewAccess* GetActiveStarMapView()
{
    return s_pActiveView;
}

void GetSystemDisplayColor(const StrategyPlayer* owner, float out[4])
{
    if (!s_pActiveView) {
        out[0] = out[1] = out[2] = out[3] = 1.0f;
        return;
    }
    s_pActiveView->GetSystemDisplayColor(owner, out);
}
