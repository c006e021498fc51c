/*
 * Runs the main menu: a column of buttons under a title, with a scene and a backdrop behind, and
 * the screens and dialogs opened from it. A button press arrives in OnNotify and calls the host,
 * opens a dialog or puts a child screen over the menu. The set-up and credits screens report back
 * through OnNotify too, but their notices are only recorded there, and Update acts on them later.
 * Dialogs return through callbacks that also dispose of them. While the set-up or credits screen
 * is open the buttons are hidden and m_bMenuVisible is false, and these two have to change
 * together.
 */
#include "game/ui/setup/MainMenu.h"

#include "game/ui/setup/CreditsScreen.h"
#include "game/ui/setup/GameTypeChooser.h"
#include "game/ui/setup/ProfileManager.h"

#include "engine/core/LocalizedString.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/app/Application.h"
#include "engine/render/DrawDevice.h"
#include "engine/render/Texture.h"
#include "engine/ui/GUIResources.h"
#include "engine/ui/InputEvent.h"
#include "engine/ui/LCRButton.h"
#include "engine/ui/PanelManager.h"
#include "engine/ui/RectHelpers.h"
#include "engine/ui/SmallPanels.h"
#include "engine/ui/UIMetrics.h"
#include "game/strategy/model/GameSetupParams.h"
#include "game/ui/controls/PlanetSphereView.h"
#include "game/ui/setup/CustomGameSetup.h"
#include "game/ui/setup/MainMenuBackdrop.h"
#include "game/ui/setup/MainMenuHost.h"
#include "game/ui/setup/MainMenuIntro.h"
#include "game/ui/setup/MainMenuScene.h"

#include <algorithm>
#include <utility>

const char* g_strMainMenuBtnProfiles = "";
const char* g_strMainMenuBtnSinglePlayer = "";
const char* g_strMainMenuBtnHostMultiplayer = "";
const char* g_strMainMenuBtnJoinMultiplayer = "";
const char* g_strMainMenuBtnLoadGame = "";
const char* g_strMainMenuBtnTutorial = "";
const char* g_strMainMenuBtnOptions = "";
const char* g_strMainMenuBtnCredits = "";
const char* g_strMainMenuBtnExit = "";

namespace {

// Each entry takes the address of its pointer, so the pointer can be given its text later under
// the key named here.
LocalizedString s_ProfilesEntry(&g_strMainMenuBtnProfiles, "MAINMENU_BTN_PROFILES");
LocalizedString s_SinglePlayerEntry(&g_strMainMenuBtnSinglePlayer, "MAINMENU_BTN_SINGLEPLAYER");
LocalizedString s_HostMultiplayerEntry(&g_strMainMenuBtnHostMultiplayer, "MAINMENU_BTN_HOSTMULTIPLAYER");
LocalizedString s_JoinMultiplayerEntry(&g_strMainMenuBtnJoinMultiplayer, "MAINMENU_BTN_JOINMULTIPLAYER");
LocalizedString s_LoadGameEntry(&g_strMainMenuBtnLoadGame, "MAINMENU_BTN_LOADGAME");
LocalizedString s_TutorialEntry(&g_strMainMenuBtnTutorial, "MAINMENU_BTN_TUTORIAL");
LocalizedString s_OptionsEntry(&g_strMainMenuBtnOptions, "MAINMENU_BTN_OPTIONS");
LocalizedString s_CreditsEntry(&g_strMainMenuBtnCredits, "MAINMENU_BTN_CREDITS");
LocalizedString s_ExitEntry(&g_strMainMenuBtnExit, "MAINMENU_BTN_EXIT");

// Indexed by button number, so the order must follow the button enum. The constructor reads
// through these addresses, which lets a menu pick up the captions current when it is built. A
// button added to the enum without an entry here would leave a null that the constructor
// dereferences.
const char* const* const kCaptions[MainMenu::BUTTON_COUNT] = {
    &g_strMainMenuBtnProfiles,        &g_strMainMenuBtnSinglePlayer, &g_strMainMenuBtnHostMultiplayer,
    &g_strMainMenuBtnJoinMultiplayer, &g_strMainMenuBtnLoadGame,     &g_strMainMenuBtnTutorial,
    &g_strMainMenuBtnOptions,         &g_strMainMenuBtnCredits,      &g_strMainMenuBtnExit};

// The intro overlay belongs to the program's first main menu only.
bool s_bFirstUpdateDone = false;

// Without an application the factor is 1, which leaves the star count unscaled.
float StarDensity()
{
    IApplication* application = IApplication::Get();
    return application ? application->GetDisplayOptions().m_NumBackgroundStarsModifier : 1.0f;
}

} // namespace

void RegisterMainMenuLabels()
{
    RegisterLabelsDeclaredIn(__FILE__);
}

// Creates the buttons and picture objects only. The profile name, the music and the scene's first
// Rebuild come from OnShow.
MainMenu::MainMenu(IMainMenuHost& host) : m_Host(host)
{
    SetResizeNotify(true);
    for (int32_t i = 0; i < BUTTON_COUNT; ++i) {
        m_Buttons[i] = std::make_unique<LCRButton>(*kCaptions[i]);
        m_Buttons[i]->SetParent(this);
    }
    // Must follow the loop, since it reaches into m_Buttons.
    DisableUnbuiltButtons();
    m_Title.Load(kTitle, nullptr);
    m_pBackdrop = std::make_unique<MainMenuBackdrop>(MainMenuBackdrop::NebulaFiles(), RandomSeedFromTime());
    m_pScene = std::make_unique<MainMenuScene>();
    // Without the resources the font stays unloaded, and Draw then leaves out the profile name.
    if (GUIResources* resources = GUIResources::Get()) {
        FontDesc desc = resources->GetDefaultFontDesc();
        desc.m_Height = kProfileFontHeight;
        m_ProfileFont.Load(desc);
    }
    // The focus is what brings typed characters to OnChar.
    if (IApplication* application = IApplication::Get())
        if (PanelManager* panels = application->GetPanelManager())
            panels->SetFocus(this);
}

// Only disables, never enables again, so it has to run after every EnableButtons(true), which
// would otherwise wake these buttons too.
void MainMenu::DisableUnbuiltButtons()
{
    // The tutorial opens a scenario screen that comes with game set-up:
    // until then it stays disabled.
    m_Buttons[BUTTON_TUTORIAL]->SetEnabled(false);
    if (!m_Host.GetProfileStore())
        m_Buttons[BUTTON_PROFILES]->SetEnabled(false);
}

// Released by hand so that dialogs and child screens go before the buttons, the scene and the
// backdrop, whatever the order in which the members are declared.
MainMenu::~MainMenu()
{
    m_pChooser.reset();
    m_pProfileManager.reset();
    m_pCredits.reset();
    m_pIntro.reset();
    m_pSetupScreen.reset();
    for (auto& button : m_Buttons)
        button.reset();
    m_pScene.reset();
    m_pBackdrop.reset();
}

// The flag is shared by all menus, so the next Update of whichever menu runs first, unless
// minimised, shows the intro again.
void MainMenu::ResetFirstUpdate()
{
    s_bFirstUpdateDone = false;
}

// The profile name is a cached copy that Draw uses; it is refreshed here and when a profile dialog
// closes, not in between.
void MainMenu::OnShow()
{
    m_ProfileName = m_Host.GetProfileName();
    m_Host.SetSetupScreenOpen(false);
    m_Host.PlayMenuMusic();
    RebuildScene();
}

// The scene object itself stays; RebuildScene fills it again at the next OnShow.
void MainMenu::OnHide()
{
    if (m_pScene)
        m_pScene->Release();
}

// The seed comes from the time and the star option is read afresh, so a changed option takes
// effect at the next rebuild.
void MainMenu::RebuildScene()
{
    if (m_pScene)
        m_pScene->Rebuild(RandomSeedFromTime(), StarDensity());
}

// The rectangle is set here because OnResize reaches the overlay only on a later resize.
void MainMenu::ShowIntro()
{
    m_pIntro = std::make_unique<MainMenuIntro>(this);
    m_pIntro->SetParent(this);
    m_pIntro->SetRect(GetRect());
}

void MainMenu::Update(float seconds)
{
    // Nothing below runs while minimised: a recorded set-up outcome or credits close waits, and a
    // program started minimised still gets its intro once restored.
    if (m_Host.IsMinimised())
        return;
    if (!s_bFirstUpdateDone) {
        s_bFirstUpdateDone = true;
        m_bShowIntro = true;
    }
    if (m_bShowIntro) {
        m_bShowIntro = false;
        ShowIntro();
    }
    // An intro ended by a key press in OnChar is also deleted here, outside its own calls.
    if (m_pIntro) {
        m_pIntro->Update(seconds);
        if (m_pIntro->HasEnded())
            m_pIntro.reset();
    }
    if (m_pBackdrop)
        m_pBackdrop->Update(seconds);
    if (m_pScene)
        m_pScene->Update(seconds);
    if (m_pSetupScreen)
        m_pSetupScreen->Update(seconds);
    // Comes after the set-up screen's own Update, so an outcome reported during it is handled in
    // the same pass. The value is cleared first because FinishSetupScreen may leave the screen
    // open to report again; -1 means nothing is pending.
    if (m_PendingSetupOutcome >= 0) {
        const int32_t outcome = m_PendingSetupOutcome;
        m_PendingSetupOutcome = -1;
        FinishSetupScreen(outcome);
    }
    if (m_bCloseCredits) {
        m_bCloseCredits = false;
        m_pCredits.reset();
        // Opening the credits gave them the focus, so the menu takes it back once they are gone.
        if (IApplication* application = IApplication::Get())
            if (PanelManager* panels = application->GetPanelManager())
                panels->SetFocus(this);
        EnableButtons(true);
        DisableUnbuiltButtons();
        ShowButtons(true);
        m_bMenuVisible = true;
    }
}

void MainMenu::PlaceCredits()
{
    if (!m_pCredits)
        return;
    // Centred in the space between the title picture and the bottom.
    const Rect& r = GetRect();
    // Relies on m_TitleRect, which OnResize sets. In a menu 768 high at y 0 the title ends at 330,
    // so a screen 400 high would start at 330 + (438 - 400) / 2 = 349.
    const int32_t top = m_TitleRect.y + m_TitleRect.height;
    m_pCredits->SetRect(Rect{r.x + (r.width - CreditsScreen::kWidth) / 2,
                             top + (r.y + r.height - top - CreditsScreen::kHeight) / 2, CreditsScreen::kWidth,
                             CreditsScreen::kHeight});
}

bool MainMenu::OnChar(const CharacterEventData& data)
{
    // The menu holds the focus: a typed character ends the intro overlay.
    if (m_pIntro && !m_pIntro->HasEnded()) {
        // Only the character that ends the intro is swallowed. The overlay object stays until
        // Update finds it ended.
        m_pIntro->End();
        return true;
    }
    return false;
}

void MainMenu::EnableButtons(bool enable)
{
    for (auto& button : m_Buttons)
        button->SetEnabled(enable);
}

void MainMenu::ShowButtons(bool show)
{
    for (auto& button : m_Buttons)
        button->SetHidden(!show);
}

// Does nothing at all without a screen, so callers need not check, and buttons hidden for the
// credits stay hidden. It deletes the screen, so it must not run inside one of the screen's own
// calls; that is why OnNotify only records the outcome.
void MainMenu::CloseSetupScreen()
{
    if (!m_pSetupScreen)
        return;
    ShowButtons(true);
    m_bMenuVisible = true;
    m_Host.SetSetupScreenOpen(false);
    m_pSetupScreen.reset();
}

void MainMenu::OpenCustomGameSetup(int32_t multiplayer, bool localNetwork)
{
    // Closing first shows the buttons again and tells the host that no screen is open, so the
    // opposite settings have to come at the end. An outcome still pending belonged to the former
    // screen and is dropped.
    CloseSetupScreen();
    m_PendingSetupOutcome = -1;
    m_pSetupScreen = std::make_unique<CustomGameSetup>(m_Host, multiplayer, localNetwork, GetTextureDevice());
    m_pSetupScreen->SetParent(this);
    m_pSetupScreen->SetRect(GetRect());
    m_pSetupScreen->LoadSettings();
    ShowButtons(false);
    m_bMenuVisible = false;
    m_Host.SetSetupScreenOpen(true);
}

// Any outcome other than confirmed just closes the screen. A confirmed one closes it only if Apply
// could fill the parameters, and the settings are saved only in that case.
void MainMenu::FinishSetupScreen(int32_t outcome)
{
    if (!m_pSetupScreen)
        return;
    if (outcome == GameSetup::OUTCOME_CONFIRMED) {
        GameSetupParams setup;
        if (!m_pSetupScreen->Apply(setup))
            return; // nothing to start: the screen stays
        m_pSetupScreen->SaveSettings();
        // Both values are read before CloseSetupScreen destroys the screen they come from. The
        // parameters are a local and outlive it.
        const int32_t multiplayer = m_pSetupScreen->GetMultiplayer();
        const bool localNetwork = m_pSetupScreen->IsLocalNetwork();
        CloseSetupScreen();
        // The lobby, once the front end has one, opens from the hosted game.
        if (!m_Host.StartSetupGame(multiplayer, localNetwork, setup))
            LogWarning("MainMenu: the set-up game did not start.\n");
        return;
    }
    CloseSetupScreen();
}

// The dialog is destroyed here, so the caller must not touch it after the callback. A set-up
// screen is not kept open without a valid profile.
void MainMenu::OnProfileDialogClosed(Panel* dialog)
{
    if (!m_Host.HasValidProfile())
        CloseSetupScreen();
    m_ProfileName = m_Host.GetProfileName();
    // The manager belongs to m_pProfileManager, so it is released through that; deleting it
    // directly would free it twice. Any other dialog is deleted by pointer.
    if (dialog == m_pProfileManager.get())
        m_pProfileManager.reset();
    else
        delete dialog;
}

// Does nothing without a profile store or while the manager is already open.
void MainMenu::OpenProfileManager()
{
    IProfileStore* store = m_Host.GetProfileStore();
    if (!store || m_pProfileManager)
        return;
    m_pProfileManager = std::make_unique<ProfileManager>(*store);
    m_pProfileManager->SetCallback(
        [](Dialog* dialog, int32_t, void* menu) {
            static_cast<MainMenu*>(menu)->OnProfileDialogClosed(dialog);
        },
        this);
    m_pProfileManager->Show(
        CenterRectIn(Rect{0, 0, ProfileManager::kWidth, ProfileManager::kHeight}, GetRect()), true);
    // With no valid profile to go on with, the create dialog opens at once, on top of the manager
    // just shown.
    if (!m_Host.HasValidProfile())
        m_pProfileManager->OpenCreateDialog(true);
}

// The menu travels as the callback's data pointer because OnChooserClosed is static. A chooser
// still held from before is destroyed by the assignment.
void MainMenu::OpenGameTypeChooser(int32_t mode)
{
    m_pChooser = std::make_unique<GameTypeChooser>(mode);
    m_pChooser->SetCallback(&MainMenu::OnChooserClosed, this);
    m_pChooser->Show(
        CenterRectIn(Rect{0, 0, m_pChooser->GetPreferredWidth(), m_pChooser->GetPreferredHeight()},
                     GetRect()),
        true);
}

void MainMenu::OnChooserClosed(Dialog* dialog, int32_t result, void* data)
{
    auto* menu = static_cast<MainMenu*>(data);
    // A dialog that is no longer the current chooser has no owner here, so it is deleted and its
    // result ignored.
    if (dialog != menu->m_pChooser.get()) {
        delete dialog;
        return;
    }
    // Taking ownership into a local keeps the chooser alive while its choices are read and leaves
    // m_pChooser empty meanwhile. It is destroyed on return, whatever the result.
    std::unique_ptr<GameTypeChooser> chooser = std::move(menu->m_pChooser);
    if (result == 1)
        menu->OnGameTypeChosen(*chooser);
}

// Joining needs only the LAN choice. Hosting a custom game on the LAN calls OpenCustomGameSetup(1,
// true); a custom single player game passes 0 as the first value.
void MainMenu::OnGameTypeChosen(const GameTypeChooser& chooser)
{
    const bool lan = chooser.IsChosen(GameTypeChooser::TILE_LAN);
    if (chooser.GetMode() == GameTypeChooser::MODE_JOINMULTI) {
        m_Host.OpenGameBrowser(lan);
        return;
    }
    const int32_t multiplayer = chooser.GetMode() == GameTypeChooser::MODE_HOSTMULTI ? 1 : 0;
    if (chooser.GetMode() != GameTypeChooser::MODE_LOADGAME &&
        chooser.IsChosen(GameTypeChooser::TILE_CUSTOM)) {
        OpenCustomGameSetup(multiplayer, lan);
        return;
    }
    // The scenario set-up screen and the load panel open here (the scenario
    // and saved-game screens of the front end fill this).
}

bool MainMenu::OnNotify(Panel* sender, const void* data)
{
    // Missing data becomes -1, so it never passes for a button press, which is code 0.
    const int32_t code = data ? *static_cast<const int32_t*>(data) : -1;
    // Tested before the code check because this screen sends outcomes, not press codes. A code of
    // -1 leaves nothing pending.
    if (m_pSetupScreen && sender == m_pSetupScreen.get()) {
        m_PendingSetupOutcome = code;
        return true;
    }
    if (code != 0)
        return false;
    if (sender == m_Buttons[BUTTON_PROFILES].get()) {
        OpenProfileManager();
        return true;
    }
    // Pairs each button with the chooser mode it opens, so these four differ only in their table
    // row.
    static constexpr std::pair<int32_t, int32_t> kChooserButtons[] = {
        {BUTTON_SINGLEPLAYER, GameTypeChooser::MODE_SINGLEPLAYER},
        {BUTTON_HOSTMULTIPLAYER, GameTypeChooser::MODE_HOSTMULTI},
        {BUTTON_JOINMULTIPLAYER, GameTypeChooser::MODE_JOINMULTI},
        {BUTTON_LOADGAME, GameTypeChooser::MODE_LOADGAME}};
    for (const auto& [button, mode] : kChooserButtons)
        if (sender == m_Buttons[button].get()) {
            OpenGameTypeChooser(mode);
            return true;
        }
    if (sender == m_Buttons[BUTTON_OPTIONS].get()) {
        m_Host.ShowOptionsMenu(true);
        return true;
    }
    if (sender == m_Buttons[BUTTON_CREDITS].get()) {
        EnableButtons(false);
        ShowButtons(false);
        m_bMenuVisible = false;
        // An existing credits screen is reused; it is placed and focused again below either way.
        if (!m_pCredits) {
            m_pCredits = std::make_unique<CreditsScreen>();
            m_pCredits->SetResizeNotify(false); // the menu places it under its title
            m_pCredits->SetParent(this);
        }
        PlaceCredits();
        if (IApplication* application = IApplication::Get())
            if (PanelManager* panels = application->GetPanelManager())
                panels->SetFocus(m_pCredits.get());
        return true;
    }
    // Reached only with code 0, as other codes were turned away above.
    if (m_pCredits && sender == m_pCredits.get()) {
        // Deleted at the next update: the screen is still in its own key handling.
        m_bCloseCredits = true;
        return true;
    }
    if (sender == m_Buttons[BUTTON_EXIT].get()) {
        // Disabled first, so no button can be pressed again while the quit is under way.
        EnableButtons(false);
        m_Host.RequestQuit();
        return true;
    }
    // The other buttons, the credits and the set-up screens report here once
    // their screens exist (game set-up and the front end's dialogs).
    return false;
}

// Passes the new size to the child screens and recomputes the fixed layout. The title comes before
// the profile line and the credits because both hang from its lower edge.
void MainMenu::OnResize(const Rect& rect)
{
    const int32_t h = rect.height;
    if (m_pScene)
        m_pScene->SetViewport(rect);
    if (m_pSetupScreen)
        m_pSetupScreen->SetRect(rect);
    if (m_pIntro)
        m_pIntro->SetRect(rect);

    // Fills the height and keeps the picture's proportions, so the width may fall short of the
    // window or run past it on both sides. Multiplying before dividing keeps the integer result
    // close.
    const int32_t backdropWidth = h * MainMenuBackdrop::kPictureWidth / MainMenuBackdrop::kPictureHeight;
    if (m_pBackdrop)
        m_pBackdrop->SetRect(Rect{rect.x + (rect.width - backdropWidth) / 2, rect.y, backdropWidth, h});

    // The title is sized for 768 lines and scales with the height: at 1080 it is 859 by 419 and
    // starts 45 down, which puts the profile line at 45 + 419 + 50 = 514.
    const int32_t titleWidth = h * 611 / 768;
    const int32_t titleHeight = h * 298 / 768;
    m_TitleRect = Rect{rect.x + (rect.width - titleWidth) / 2, rect.y + h / 24, titleWidth, titleHeight};
    m_ProfileRect =
        Rect{rect.x, m_TitleRect.y + m_TitleRect.height + 50, rect.width, m_ProfileFont.GetLineHeight()};

    int32_t width = 0;
    for (auto& button : m_Buttons)
        width = std::max(width, button->GetPreferredWidth());
    // All buttons take the exit button's height and the widest button's width, so the column is
    // even.
    const int32_t v = m_Buttons[BUTTON_EXIT]->GetPreferredHeight();
    const int32_t gap = GetPanelSeparation();
    // Centres the column in the lower half. With height 768, buttons 30 high and a gap of 6, nine
    // buttons take 324 of 384 lines, so the first starts at 384 + 30 = 414. A column taller than
    // the half gives a negative offset and begins above the middle.
    int32_t y = rect.y + h / 2 + (h - h / 2 - BUTTON_COUNT * (v + gap)) / 2;
    for (auto& button : m_Buttons) {
        button->SetRect(Rect{rect.x + (rect.width - width) / 2, y, width, v});
        y += v + gap;
    }
    PlaceCredits();
}

void MainMenu::Draw()
{
    if (m_Host.IsMinimised() || m_Host.IsIntroRunning())
        return;
    DrawDevice* device = GetTextureDevice();
    if (!device)
        return;
    const float black[4] = {0, 0, 0, 1};
    device->Clear(black, CLEAR_TARGET | CLEAR_ZBUFFER | CLEAR_STENCIL);
    // With a set-up screen open only the clear is done, so neither scene nor title shows behind
    // it.
    if (m_pSetupScreen)
        return;
    // Drawn from back to front: scene, backdrop, title, then the texts.
    if (m_pScene)
        m_pScene->Render();
    if (m_pBackdrop)
        m_pBackdrop->Draw();
    const float white[4] = {1, 1, 1, 1};
    if (!m_Title.IsEmpty())
        m_Title.Draw(m_TitleRect, white, 0);
    // The name goes away together with the buttons, so it does not show through the credits.
    if (m_bMenuVisible && !m_ProfileName.empty() && m_ProfileFont.IsLoaded()) {
        const TextAlign centred(1, 0);
        m_ProfileFont.DrawText(m_ProfileName.c_str(), m_ProfileRect, &centred, white, false);
    }
    if (GUIResources* resources = GUIResources::Get()) {
        const Rect& rect = GetRect();
        // Shrunk on all four sides, so the text keeps its distance from the edge in whichever
        // corner the alignment puts it.
        const Rect inside{rect.x + kVersionInset, rect.y + kVersionInset, rect.width - 2 * kVersionInset,
                          rect.height - 2 * kVersionInset};
        const TextAlign corner(2, 2);
        const float faded[4] = {1, 1, 1, 0.8f};
        const std::string version = m_Host.GetVersionText();
        resources->GetDefaultFont().DrawText(version.c_str(), inside, &corner, faded, false);
    }
}
