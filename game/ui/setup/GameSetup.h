#pragma once
// The common frame of the full-screen game setup screens (custom and
// scenario): the background, the title bar, and create and cancel at the
// bottom right. Create asks for the game's name (in the tutorial it takes
// "Tutorial" at once); the screen then tells its parent with a notification:
// {0} when the player confirmed a named game, {1} when the player cancelled.
// The parent turns a confirmed screen into a game through Apply and keeps
// the choices with SaveSettings; the concrete screens implement all three.
#include "engine/ui/LCRButton.h"
#include "engine/ui/Panel.h"

#include <cstdint>
#include <memory>
#include <string>

class Dialog;
class FrameStyle;
class GameNameDialog;
class GameSetupParams;
class IMainMenuHost;
class TitleBar;

class GameSetup : public Panel {
public:
    static constexpr const char* kTutorialName = "Tutorial";
    enum Outcome : int32_t { OUTCOME_CONFIRMED = 0, OUTCOME_CANCELLED = 1 };
    // The button band: H + kBandPadding high, ending kBottomMargin above the bottom.
    static constexpr int32_t kBandPadding = 20;
    static constexpr int32_t kBottomMargin = 12;
    static constexpr int32_t kButtonGap = 20;

    // title null: an empty caption.
    GameSetup(IMainMenuHost& host, int32_t multiplayer, bool localNetwork, const char* title);
    ~GameSetup() override;

    void Draw() override;
    // True for the buttons' clicks; the derived screens run it first and
    // handle only what it leaves.
    bool OnNotify(Panel* sender, const void* data) override;
    void OnResize(const Rect& rect) override;

    // The parent's per-frame step while the screen is open.
    virtual void Update(float /*seconds*/) {}

    virtual bool Apply(GameSetupParams& params) = 0;
    virtual void LoadSettings() = 0;
    virtual void SaveSettings() = 0;

    // Plays "UI_GAMESETUP_CONFIRM", keeps the name and notifies {0}.
    void Confirm(const std::string& name);
    // Deletes a dialog still open, then shows a new one, modal and centred.
    void OpenNameDialog();
    static void GameNameDialogDone(Dialog* dialog, int32_t result, void* userData);

    const std::string& GetGameName() const { return m_GameName; }
    int32_t GetMultiplayer() const { return m_Multiplayer; }
    bool IsLocalNetwork() const { return m_bLocalNetwork; }
    GameNameDialog* GetNameDialog() const { return m_pNameDialog.get(); }
    LCRButton& GetCreateButton() { return m_CreateButton; }
    LCRButton& GetCancelButton() { return m_CancelButton; }
    TitleBar& GetTitleBar() { return *m_pTitleBar; }
    IMainMenuHost& GetHost() { return m_Host; }
    // The very thin border fill frame the screens draw their sections with.
    const FrameStyle* GetSectionFrame() const;

private:
    IMainMenuHost& m_Host;
    int32_t m_Multiplayer = 0;
    bool m_bLocalNetwork = false;
    std::unique_ptr<TitleBar> m_pTitleBar;
    LCRButton m_CreateButton;
    LCRButton m_CancelButton;
    std::string m_GameName;
    std::unique_ptr<GameNameDialog> m_pNameDialog;
};
