#pragma once
// What the main menu asks of the application: the profile line, the menu's
// music, the options menu, quitting, the set-up screen flag and the version
// text. The application implements it; the menu never reaches up to it.
#include <cstdint>
#include <string>

class GameSetupParams;
class IProfileStore;

class IMainMenuHost {
public:
    virtual ~IMainMenuHost() = default;
    // The current profile's player name; empty without one.
    virtual std::string GetProfileName() = 0;
    // A profile whose name is not empty and whose file exists.
    virtual bool HasValidProfile() = 0;
    // The front end's music cue.
    virtual void PlayMenuMusic() = 0;
    virtual void ShowOptionsMenu(bool show) = 0;
    virtual void RequestQuit() = 0;
    // The application's flag that a set-up screen covers the menu.
    virtual void SetSetupScreenOpen(bool open) = 0;
    virtual std::string GetVersionText() = 0;
    // The window is minimised: the menu neither moves nor draws.
    virtual bool IsMinimised() = 0;
    // The intro sequence still draws the frame.
    virtual bool IsIntroRunning() = 0;
    // The application's tutorial flag, beside its scenario flag: the menu sets
    // it when it opens the tutorial's scenario screen, and the set-up screen's
    // create then takes the tutorial's name without asking.
    virtual bool IsTutorialGame() = 0;
    virtual void SetTutorialGame(bool tutorial) = 0;
    // The longest profile (and game) name a player may type.
    virtual int32_t GetProfileNameMaxLength() = 0;
    // The current profile's settings file, where the set-up screens remember
    // their choices; empty without a profile.
    virtual std::string GetProfileSettingsFile() = 0;
    // Starts hosting the game a set-up screen composed: in process for a
    // single-player game (multiplayer 0), else over the network, listed on
    // the local network only when localNetwork. False when it did not start.
    virtual bool StartSetupGame(int32_t multiplayer, bool localNetwork, const GameSetupParams& setup) = 0;
    // The player profiles the profile manager drives; null: no manager opens.
    virtual IProfileStore* GetProfileStore() { return nullptr; }
    // The game list as the top-level screen, of the local network or the internet.
    virtual void OpenGameBrowser(bool lanOnly) {}
};
