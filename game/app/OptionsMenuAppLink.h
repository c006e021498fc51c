#pragma once
// The application's side of the options menu: the maker the hot keys and the
// main menu open it through (HotKeyScreens::m_pOptionsMenu), and what the menu
// and its pages ask of the application (the key binding screen, the main
// menu's scene, the shader refresh flag, the front end's music, notices).
#include "game/app/HotKeyCommands.h"
#include "game/ui/setup/OptionsMenuHost.h"

class Application;

class OptionsMenuAppLink : public IHotKeyDialogFactory, public IOptionsMenuHost {
public:
    explicit OptionsMenuAppLink(Application& application) : m_Application(application) {}

    std::unique_ptr<Dialog> Create(bool inGame) override;

    void ShowHotkeysScreen() override;
    void RebuildMainMenuScene() override;
    void SetEffectReloadFlag() override;
    void RestartFrontEndMusic() override;
    void ShowMessage(const char* text) override;

private:
    Application& m_Application;
};
