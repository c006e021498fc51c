// The application's loading screen, which the strategy half shows while a
// strategy game starts.
#include "game/app/Application.h"
#include "game/app/LoadingScreen.h"

std::unique_ptr<ILoadingScreen> Application::CreateLoadingScreen()
{
    return LoadingScreen::Create(GetDrawDevice(), [this] { return GetClockSeconds(); });
}
