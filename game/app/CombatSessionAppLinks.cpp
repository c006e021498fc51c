/*
 * Connects the combat session to the application, so that battle and lobby code can reach its
 * music, settings, screens and network objects through one shared object. Nearly every method
 * looks the application up again through IApplication::Get and casts it, so nothing here holds a
 * pointer that could go stale between calls. Without an application, requests do nothing and most
 * queries answer false, null or an empty string. Screens are made by one call and put up by
 * another.
 */
#include "game/app/CombatSessionAppLinks.h"

#include "game/app/AppSettings.h"
#include "game/app/Application.h"
#include "game/app/LoadProgressBar.h"
#include "game/app/LoadingScreen.h"
#include "game/app/LobbyDesignScreen.h"
#include "game/app/MusicCues.h"
#include "game/app/PlayerProfiles.h"
#include "game/app/StrategyApp.h"

#include "engine/core/Log.h"
#include "game/combat/session/CombatNetworkClient.h"
#include "game/combat/session/CombatNetworkServer.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/combat/view/CombatLoadingScreen.h"
#include "game/combat/view/CombatScreen.h"

void CombatSessionAppLinks::PlayBattleCue(int32_t species)
{
    PlayMusicCue(MUSIC_BATTLE, species);
}

bool CombatSessionAppLinks::SubmitCombatCommand(NetMessage& command, bool force)
{
    auto* application = dynamic_cast<Application*>(IApplication::Get());
    // False means either that there is no application or that the application did not accept the
    // command.
    return application && application->SubmitCombatCommand(command, force);
}

CombatSessionAppLinks& CombatSessionAppLinks::Get()
{
    // Built on the first call and kept until the program ends; callers share it and must not
    // delete it.
    static CombatSessionAppLinks s_Links;
    return s_Links;
}

bool CombatSessionAppLinks::LoadCombatGame(SyncLoadObject& launch, int32_t localPlayer)
{
    auto* application = dynamic_cast<Application*>(IApplication::Get());
    if (!application) {
        LogWarningLevel(2, "CombatSessionAppLinks::LoadCombatGame: no application to load the battle.\n");
        return false;
    }
    return application->LoadCombatGame(launch, localPlayer);
}

void CombatSessionAppLinks::RequestLeaveCombat()
{
    if (auto* application = dynamic_cast<Application*>(IApplication::Get()))
        application->RequestEndCombat();
}

CombatNetworkClient* CombatSessionAppLinks::GetCombatClient()
{
    auto* application = dynamic_cast<Application*>(IApplication::Get());
    // The cast also gives null when the application has no combat client or one of another type,
    // so callers need just one null check.
    return application ? dynamic_cast<CombatNetworkClient*>(application->GetCombatClient()) : nullptr;
}

CombatNetworkServer* CombatSessionAppLinks::GetCombatServer()
{
    auto* application = dynamic_cast<Application*>(IApplication::Get());
    return application ? dynamic_cast<CombatNetworkServer*>(application->GetCombatServer()) : nullptr;
}

void CombatSessionAppLinks::ToggleHUD()
{
    if (auto* application = dynamic_cast<Application*>(IApplication::Get()))
        application->SetUIVisible(!application->IsUIVisible());
}

std::unique_ptr<ILobbyDesignScreen> CombatSessionAppLinks::CreateLobbyDesignScreen(int32_t species,
                                                                                   Panel& /*parent*/)
{
    return std::make_unique<LobbyDesignScreen>(species);
}

void CombatSessionAppLinks::OpenLobbyScreen(Panel& screen)
{
    if (auto* application = dynamic_cast<Application*>(IApplication::Get()))
        application->SetActivePanelRoot(&screen);
}

void CombatSessionAppLinks::CloseLobbyScreen(Panel& screen)
{
    auto* application = dynamic_cast<Application*>(IApplication::Get());
    // Takes the root down only while this screen is still the active one; a screen opened over it
    // in the meantime stays up.
    if (application && application->GetActivePanelRoot() == &screen)
        application->RemoveActivePanelRoot();
}

std::string CombatSessionAppLinks::GetLobbyBackground(int32_t region[4])
{
    auto* application = dynamic_cast<Application*>(IApplication::Get());
    // The region is left unwritten here, so callers should look at the returned name before using
    // the four values.
    if (!application)
        return std::string();
    const AppSettings& settings = application->GetSettings();
    for (int i = 0; i < 4; ++i)
        region[i] = settings.m_CombatLobbyBackgroundRegion[i];
    return settings.m_CombatLobbyBackgroundTexture;
}

void CombatSessionAppLinks::RequestLeaveGame()
{
    if (auto* application = dynamic_cast<Application*>(IApplication::Get()))
        application->RequestLeaveStrategyGame();
}

bool CombatSessionAppLinks::IsStrategyGameRunning()
{
    auto* application = dynamic_cast<Application*>(IApplication::Get());
    // The strategy part may be absent even when the application exists, so it is checked before
    // being asked.
    return application && application->GetStrategyApp() && application->GetStrategyApp()->IsRunning();
}

std::string CombatSessionAppLinks::GetProfileFileName()
{
    return GetCurrentProfile();
}

bool CombatSessionAppLinks::IsHudShown()
{
    auto* application = dynamic_cast<Application*>(IApplication::Get());
    // Unlike the other queries this answers true without an application, so the HUD counts as
    // shown by default.
    return !application || application->IsHudShown();
}

std::unique_ptr<ICombatScreen> CombatSessionAppLinks::CreateCombatScreen(const std::string& battleName)
{
    // The battle makes its screen at the end of its construction, when it is the running one.
    return std::make_unique<CombatScreen>(GameCombatSim::GetInstance(), battleName, true);
}

namespace {

// The application's loading bar lent to the battle's loading screen.
class AppCombatLoadBar : public ICombatLoadBar {
public:
    void Place(int32_t x, int32_t y, int32_t width) override
    {
        m_Bar.SetPosition(x, y);
        m_Bar.SetWidth(width);
    }
    void SetProgress(float progress) override { m_Bar.SetProgress(progress); }
    void Draw() override { m_Bar.Draw(); }

private:
    LoadProgressBar m_Bar;
};

} // namespace

std::unique_ptr<ICombatLoadingScreen>
CombatSessionAppLinks::CreateCombatLoadingScreen(const CombatLoadScreenInfo& info)
{
    auto* application = dynamic_cast<Application*>(IApplication::Get());
    // Null tells the caller that there is no loading screen, which happens without a draw device
    // as well as without an application.
    if (!application || !application->GetDrawDevice())
        return nullptr;
    CombatLoadingSplash splash;
    if (StrategyApp* strategy = application->GetStrategyApp()) {
        // Carries over the background of the strategy game's loading screen, so the picture stays
        // the same from one screen to the next. If there is none, or it is of another type, the
        // splash keeps its default file.
        if (const auto* shown = dynamic_cast<const LoadingScreen*>(strategy->GetLoadingScreen()))
            splash.m_File = shown->GetBackground();
    }
    // The rectangle is passed as a function, so it is read when asked for and follows a change of
    // size. The function keeps a plain pointer, so the application must outlive the loading
    // screen.
    return std::make_unique<CombatLoadingScreen>(MakeCombatLoadingDesc(info), application->GetDrawDevice(),
                                                 std::make_unique<AppCombatLoadBar>(), splash,
                                                 [application] { return application->GetRootPanelRect(); });
}

void CombatSessionAppLinks::OpenCombatScreen(ICombatScreen& screen)
{
    auto* application = dynamic_cast<Application*>(IApplication::Get());
    // The application needs a panel as its root, which the interface alone does not offer; any
    // other kind of combat screen is logged and not opened.
    auto* panel = dynamic_cast<CombatScreen*>(&screen);
    if (!application || !panel) {
        LogWarningLevel(2, "CombatSessionAppLinks::OpenCombatScreen: no application or no combat screen.\n");
        return;
    }
    application->SetActivePanelRoot(panel);
}
