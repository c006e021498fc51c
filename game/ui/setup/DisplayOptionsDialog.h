#pragma once
// The options menu's display page: adapter, resolution, full screen or window,
// object, shader and texture detail, texture filtering, background star
// density, brightness and particle detail. Brightness takes effect at once
// (the gamma ramp); the rest when OK applies the settings to the window and
// device and writes "display.cfg". While a game runs, a change of detail is
// announced first by InGameWarningDialog; closing it applies and marks the
// shaders for reloading at the next main menu. Recommend fills in settings
// chosen from the hardware. Created hidden by the options menu.
#include "engine/core/app/DisplayOptions.h"
#include "engine/ui/Dialog.h"
#include "engine/ui/DropList.h"
#include "engine/ui/LCRButton.h"
#include "engine/ui/LabeledCheckbox.h"
#include "engine/ui/MessageDialog.h"
#include "engine/ui/TextBox.h"
#include "game/ui/setup/OptionsPage.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class IOptionsMenuHost;

// The notice shown before detail changes apply in a running game: one OK.
class InGameWarningDialog : public MessageDialog {
public:
    explicit InGameWarningDialog(const std::string& text);
    ~InGameWarningDialog() override = default;
};

class DisplayOptionsDialog : public Dialog {
public:
    static constexpr int32_t kWidth = 600;
    static constexpr int32_t kHeight = 550;
    enum SliderRow : int32_t {
        ROW_OBJECTDETAIL = 0,
        ROW_SHADERDETAIL,
        ROW_TEXTUREQUALITY,
        ROW_STARS,
        ROW_BRIGHTNESS,
        ROW_PARTICLES,
        SLIDER_ROW_COUNT
    };
    // The particle slider's step that stands for "always" (past its end).
    static constexpr float kParticleAlwaysValue = 40.0f;

    DisplayOptionsDialog(bool inGame, IOptionsMenuHost& host);
    ~DisplayOptionsDialog() override;

    void Draw() override { OptionsDialogDraw(GetRect()); }
    bool OnNotify(Panel* sender, const void* data) override;
    void OnResize(const Rect& rect) override;
    void OnParentResize(const Rect& parentRect) override;
    void OnShow() override;

    void LoadControls(const DisplayOptions& record);
    // The resolution list for the record: the window size alone while
    // windowed, else the adapter's modes with their refresh rates.
    void FillResolutions(const DisplayOptions& record);
    void UpdateOkButton();
    void OnOk();
    void OnCancel();
    void Apply();
    static void OnWarningClosed(Dialog* warning, int32_t result, void* page);

    bool IsInGame() const { return m_bInGame; }
    const DisplayOptions& GetSavedRecord() const { return m_Saved; }
    const DisplayOptions& GetWorkingRecord() const { return m_Working; }
    DropList& GetAdapterList() { return m_Adapter; }
    DropList& GetResolutionList() { return m_Resolution; }
    DropList& GetFilteringList() { return m_Filtering; }
    LabeledCheckbox& GetFullscreenBox() { return m_Fullscreen; }
    Slider& GetSlider(int32_t row) { return m_Sliders[row].m_Slider; }
    const std::string& GetParticleValueText() const { return m_ParticleValue.GetText(); }
    const std::string& GetParticleEndText() const { return m_ParticleMore.GetText(); }
    const std::vector<DisplayMode>& GetModes() const { return m_Modes; }
    InGameWarningDialog* GetWarning() const { return m_pWarning.get(); }
    LCRButton& GetOKButton() { return m_OK; }
    LCRButton& GetCancelButton() { return m_Cancel; }
    LCRButton& GetRecommendButton() { return m_Recommend; }
    // Test seam: the modes the full-screen list offers (none: the display's).
    void SetModeSourceForTest(const std::vector<DisplayMode>* modes) { m_pTestModes = modes; }

private:
    void UpdateFullscreenCaption();
    void UpdateParticleCaptions(float shown);
    void ReloadFromApplication();

    bool m_bInGame = false;
    IOptionsMenuHost& m_Host;
    DisplayOptions m_Saved;
    DisplayOptions m_Working;
    std::vector<DisplayMode> m_Modes;
    const std::vector<DisplayMode>* m_pTestModes = nullptr;
    std::unique_ptr<InGameWarningDialog> m_pWarning;
    TextBox m_Title;
    TextBox m_AdapterLabel;
    TextBox m_ResolutionLabel;
    TextBox m_FullscreenLabel;
    TextBox m_FilteringLabel;
    DropList m_Adapter;
    DropList m_Resolution;
    LabeledCheckbox m_Fullscreen;
    DropList m_Filtering;
    std::array<OptionsSliderRow, SLIDER_ROW_COUNT> m_Sliders;
    TextBox m_ParticleValue;
    TextBox m_ParticleLess;
    TextBox m_ParticleMore;
    LCRButton m_Recommend;
    LCRButton m_Cancel;
    LCRButton m_OK;
    Font m_RowFont;
};
