#pragma once
// What the options menu and its pages ask of the application above them: the
// key binding screen, the main menu's scene, the shader reload at the next
// menu, the front end's music and a notice for the player. The application
// implements it; the pages never reach up to it.

class IOptionsMenuHost {
public:
    virtual ~IOptionsMenuHost() = default;
    // The key binding screen, modal above the menu.
    virtual void ShowHotkeysScreen() = 0;
    // The main menu's background scene is built again when the menu exists.
    virtual void RebuildMainMenuScene() = 0;
    // The next opening of the main menu reloads the shader effects.
    virtual void SetEffectReloadFlag() = 0;
    // The present music stops and the front end's music starts again.
    virtual void RestartFrontEndMusic() = 0;
    // A message box for the player (a settings file that was not written).
    virtual void ShowMessage(const char* text) = 0;
};
