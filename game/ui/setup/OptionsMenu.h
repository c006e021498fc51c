#pragma once
// The small modal menu of the program's settings: display, audio, the key
// binding screen and done. It is opened and closed only by the application
// (Application::ShowOptionsMenu), which tells it once whether a game is
// running; both pages get that flag and then restrict what may be changed.
// The pages live as long as the menu and are only shown and hidden.
#include "engine/ui/Dialog.h"
#include "engine/ui/LCRButton.h"
#include "game/ui/setup/AudioOptionsDialog.h"
#include "game/ui/setup/DisplayOptionsDialog.h"

#include <cstdint>
#include <memory>

class IOptionsMenuHost;

class OptionsMenu : public Dialog {
public:
    static constexpr int32_t kWidth = 180;
    static constexpr int32_t kHeight = 210;

    OptionsMenu(bool inGame, IOptionsMenuHost& host);
    ~OptionsMenu() override;

    void Draw() override;
    bool OnNotify(Panel* sender, const void* data) override;
    void OnResize(const Rect& rect) override;
    void OnParentResize(const Rect& parentRect) override;

    bool IsInGame() const { return m_bInGame; }
    LCRButton& GetDisplayButton() { return m_Display; }
    LCRButton& GetAudioButton() { return m_Audio; }
    LCRButton& GetInputButton() { return m_Input; }
    LCRButton& GetDoneButton() { return m_Done; }
    DisplayOptionsDialog& GetDisplayPage() { return *m_pDisplayPage; }
    AudioOptionsDialog& GetAudioPage() { return *m_pAudioPage; }

private:
    bool m_bInGame = false;
    IOptionsMenuHost& m_Host;
    LCRButton m_Display;
    LCRButton m_Audio;
    LCRButton m_Input;
    LCRButton m_Done;
    std::unique_ptr<DisplayOptionsDialog> m_pDisplayPage;
    std::unique_ptr<AudioOptionsDialog> m_pAudioPage;
};
