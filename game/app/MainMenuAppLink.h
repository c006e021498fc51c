#pragma once
// The application's side of the main menu: the profile line, the menu's music,
// the options menu, quitting, the version text, the profile's settings file,
// the player profiles, the game list and starting the games the set-up
// screens compose.
#include "game/app/ProfileStoreAppLink.h"
#include "game/ui/setup/MainMenuHost.h"

class Application;

class MainMenuAppLink : public IMainMenuHost {
public:
    explicit MainMenuAppLink(Application& application) : m_Application(application) {}

    std::string GetProfileName() override;
    bool HasValidProfile() override;
    void PlayMenuMusic() override;
    void ShowOptionsMenu(bool show) override;
    void RequestQuit() override;
    void SetSetupScreenOpen(bool open) override;
    std::string GetVersionText() override;
    bool IsMinimised() override;
    bool IsIntroRunning() override;
    bool IsTutorialGame() override;
    void SetTutorialGame(bool tutorial) override;
    int32_t GetProfileNameMaxLength() override;
    std::string GetProfileSettingsFile() override;
    // Hosted through the matchmaking host, as every game this machine hosts.
    bool StartSetupGame(int32_t multiplayer, bool localNetwork, const GameSetupParams& setup) override;
    IProfileStore* GetProfileStore() override { return &m_Profiles; }
    void OpenGameBrowser(bool lanOnly) override;

private:
    Application& m_Application;
    ProfileStoreAppLink m_Profiles;
};
