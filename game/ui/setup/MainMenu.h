#pragma once
// The front end's root screen: an animated backdrop (a turning planet under a
// star field, a cross-fading nebula, the title), the current profile's name,
// a centred column of nine buttons and the program's version. The application
// shows it after start-up and whenever a game ends; the menu asks the
// application for what lies above it through its host.
#include "engine/render/Font.h"
#include "engine/render/Sprite.h"
#include "engine/ui/ScreenRootPanel.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class CreditsScreen;
class GameSetup;
class Dialog;
class GameTypeChooser;
class IMainMenuHost;
class LCRButton;
class LoadGamePanel;
class MainMenuBackdrop;
class MainMenuIntro;
class MainMenuScene;
class ProfileManager;

class MainMenu : public TopLevelScreen {
public:
    enum ButtonIndex : int32_t {
        BUTTON_PROFILES = 0,
        BUTTON_SINGLEPLAYER,
        BUTTON_HOSTMULTIPLAYER,
        BUTTON_JOINMULTIPLAYER,
        BUTTON_LOADGAME,
        BUTTON_TUTORIAL,
        BUTTON_OPTIONS,
        BUTTON_CREDITS,
        BUTTON_EXIT,
        BUTTON_COUNT
    };
    static constexpr const char* kTitle = "GUI/MainMenu/Title.tga";
    static constexpr int32_t kProfileFontHeight = 30;
    static constexpr int32_t kVersionInset = 4;

    explicit MainMenu(IMainMenuHost& host);
    ~MainMenu() override;

    void Draw() override;
    bool OnNotify(Panel* sender, const void* data) override;
    void OnResize(const Rect& rect) override;
    void OnParentResize(const Rect& parentRect) override { SetRect(parentRect); }
    bool OnChar(const CharacterEventData& data) override;

    // Shown: the profile line, the set-up flag cleared, the menu's music and
    // a new scene.
    void OnShow();
    // Hidden: the scene's planet goes.
    void OnHide();
    void RebuildScene();
    // Per frame (nothing while minimised): the intro overlay the first time in
    // the program's run, then the intro, the backdrop and the scene.
    void Update(float seconds) override;
    void OnActivated() override { OnShow(); }
    void OnDeactivated() override { OnHide(); }

    void EnableButtons(bool enable);
    void ShowButtons(bool show);
    // A set-up screen covers the menu until it is confirmed or cancelled;
    // closing it brings the buttons back and clears the tutorial flag.
    void CloseSetupScreen();
    // The custom game's set-up screen over the menu, its settings loaded
    // from the profile. A confirmation starts the game at the next update.
    void OpenCustomGameSetup(int32_t multiplayer, bool localNetwork);
    // The scenario game's set-up screen over the menu; in tutorial mode the
    // tutorial's scenarios only, and the application's tutorial flag is set.
    void OpenScenarioGameSetup(int32_t multiplayer, bool localNetwork, bool tutorial);
    GameSetup* GetSetupScreen() const { return m_pSetupScreen.get(); }
    // The saved games to continue, centred over the menu (created once).
    void OpenLoadGamePanel(int32_t networkGame, bool localNetwork);
    LoadGamePanel* GetLoadGamePanel() const { return m_pLoadPanel.get(); }
    // The credits over the menu (null while closed); Escape on them brings
    // the buttons back.
    CreditsScreen* GetCredits() const { return m_pCredits.get(); }
    // The profile dialog closed: the profile line is read again.
    void OnProfileDialogClosed(Panel* dialog);
    // The profile manager, 600 x 500 over the menu; without a valid profile
    // it asks for a new one at once.
    void OpenProfileManager();
    ProfileManager* GetProfileManager() const { return m_pProfileManager.get(); }
    // The game type question of a game button (GameTypeChooser's modes).
    void OpenGameTypeChooser(int32_t mode);
    GameTypeChooser* GetGameTypeChooser() const { return m_pChooser.get(); }
    void ShowIntro();

    LCRButton* GetButton(int32_t index) const { return m_Buttons[index].get(); }
    MainMenuBackdrop* GetBackdrop() const { return m_pBackdrop.get(); }
    MainMenuScene* GetScene() const { return m_pScene.get(); }
    MainMenuIntro* GetIntro() const { return m_pIntro.get(); }
    const std::string& GetProfileName() const { return m_ProfileName; }
    const Rect& GetTitleRect() const { return m_TitleRect; }
    const Rect& GetProfileRect() const { return m_ProfileRect; }
    bool IsMenuVisible() const { return m_bMenuVisible; }
    // The program's first menu shows the intro overlay; later ones do not.
    static void ResetFirstUpdate();

private:
    IMainMenuHost& m_Host;
    std::array<std::unique_ptr<LCRButton>, BUTTON_COUNT> m_Buttons;
    Sprite m_Title;
    Rect m_TitleRect;
    std::unique_ptr<MainMenuBackdrop> m_pBackdrop;
    std::unique_ptr<MainMenuScene> m_pScene;
    std::string m_ProfileName;
    Rect m_ProfileRect;
    Font m_ProfileFont;
    std::unique_ptr<GameSetup> m_pSetupScreen;
    // What the set-up screen reported, done at the next update: the screen is
    // still in its own handling when it notifies (-1: nothing).
    int32_t m_PendingSetupOutcome = -1;
    bool m_bMenuVisible = true;
    bool m_bShowIntro = false;
    std::unique_ptr<MainMenuIntro> m_pIntro;
    std::unique_ptr<CreditsScreen> m_pCredits;
    bool m_bCloseCredits = false; // the screen asked; deleted at the next update
    std::unique_ptr<ProfileManager> m_pProfileManager;
    std::unique_ptr<GameTypeChooser> m_pChooser;
    std::unique_ptr<LoadGamePanel> m_pLoadPanel;
    bool m_bCloseLoadPanel = false; // Cancel was clicked; deleted at the next update

    void DisableUnbuiltButtons();
    void FinishSetupScreen(int32_t outcome);
    void StartLoadedGame();
    void PlaceLoadPanel();
    // Without a valid profile the manager opens on top, asking for a new one.
    void CheckProfile();
    void PlaceCredits();
    // The chooser closed with OK: where its choices lead.
    void OnGameTypeChosen(const GameTypeChooser& chooser);
    static void OnChooserClosed(Dialog* dialog, int32_t result, void* menu);
};
