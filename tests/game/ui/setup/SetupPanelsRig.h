#pragma once
// The set-up of the game setup panels' tests: the controls' drawing rig (the
// shipped data, sprites, fonts, the GUI resources and the stock skin) with a
// panel manager over the window, so focus, modal dialogs and their results
// work as in the game; a host that answers for the main menu's application;
// and a parent that records the codes its child notifies.
#include "engine/ui/DialogManager.h"
#include "engine/ui/InputEvent.h"
#include "engine/ui/Panel.h"
#include "engine/ui/PanelManager.h"
#include "game/ui/controls/ControlsDrawRig.h"
#include "game/ui/setup/MainMenuHost.h"

#include <cstdint>
#include <string>
#include <vector>

namespace setuptest {

class FakeMenuHost : public IMainMenuHost {
public:
    std::string GetProfileName() override { return m_ProfileName; }
    bool HasValidProfile() override { return true; }
    void PlayMenuMusic() override {}
    void ShowOptionsMenu(bool) override {}
    void RequestQuit() override {}
    void SetSetupScreenOpen(bool) override {}
    std::string GetVersionText() override { return "test"; }
    bool IsMinimised() override { return false; }
    bool IsIntroRunning() override { return false; }
    bool IsTutorialGame() override { return m_bTutorial; }
    void SetTutorialGame(bool tutorial) override { m_bTutorial = tutorial; }
    int32_t GetProfileNameMaxLength() override { return 32; }
    std::string GetProfileSettingsFile() override { return m_SettingsFile; }
    bool StartSetupGame(int32_t multiplayer, bool, const GameSetupParams&) override
    {
        m_StartedGames.push_back(multiplayer);
        return true;
    }

    std::string m_ProfileName = "Tessaly";
    bool m_bTutorial = false;
    std::string m_SettingsFile = "Profile_Tessaly.ini";
    std::vector<int32_t> m_StartedGames;
};

// Keeps the first word of every notification that reaches it.
class NoteRecorder : public Panel {
public:
    bool OnNotify(Panel* sender, const void* data) override
    {
        m_Codes.push_back(data ? *static_cast<const int32_t*>(data) : -1);
        m_Senders.push_back(sender);
        return true;
    }
    std::vector<int32_t> m_Codes;
    std::vector<Panel*> m_Senders;
};

inline InputEvent KeyDown(int32_t key)
{
    InputEvent event;
    event.type = InputEventType::Key;
    event.key = KeyEventData{KEY_ACTION_PRESSED, key, 1};
    return event;
}

inline InputEvent Character(char c)
{
    InputEvent event;
    event.type = InputEventType::Character;
    event.character = CharacterEventData{uint8_t(c), 1};
    return event;
}

// Types the text into the panel, one character event each.
inline void TypeInto(Panel& panel, const std::string& text)
{
    for (char c : text)
        Panel::DispatchEvent(&panel, Character(c));
}

inline void PressEnter(Panel& panel)
{
    Panel::DispatchEvent(&panel, KeyDown(KEY_RETURN));
}

class SetupPanelsRig : public qvtest::ControlsDrawRig {
protected:
    SetupPanelsRig()
    {
        m_Width = 1024;
        m_Height = 768;
    }
    void SetUp() override
    {
        ControlsDrawRig::SetUp();
        ASSERT_TRUE(CreatePanelManager(m_Window.get(), m_Device, &m_Panels));
        m_Recorder.SetParent(m_Panels->GetRootPanel());
        m_Recorder.SetRect(Rect{0, 0, m_Width, m_Height});
    }
    void TearDown() override
    {
        m_Recorder.SetParent(nullptr);
        DestroyPanelManager(m_Panels);
        ControlsDrawRig::TearDown();
    }
    void DeliverDialogResults() { m_Panels->GetDialogManager()->DispatchResults(); }

    PanelManager* m_Panels = nullptr;
    NoteRecorder m_Recorder;
    FakeMenuHost m_Host;
};

} // namespace setuptest
