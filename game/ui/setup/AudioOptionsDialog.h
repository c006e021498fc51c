#pragma once
// The options menu's audio page: the master volume and the volumes of sound
// effects, speech, interface sounds and music, heard at once while the page
// is open, and outside a game the output format (channels, sample rate, bit
// depth) and hardware audio. OK keeps the settings, stores them in the
// application and writes "audio.cfg"; Cancel puts the controls and the live
// volumes back. Created hidden by the options menu, which shows it.
#include "engine/core/AudioOptions.h"
#include "engine/ui/Dialog.h"
#include "engine/ui/DropList.h"
#include "engine/ui/LCRButton.h"
#include "engine/ui/LabeledCheckbox.h"
#include "engine/ui/TextBox.h"
#include "game/ui/setup/OptionsPage.h"

#include <array>
#include <cstdint>

class IOptionsMenuHost;

class AudioOptionsDialog : public Dialog {
public:
    static constexpr int32_t kWidth = 600;
    static constexpr int32_t kHeight = 500;
    // Rows in the order they are drawn from the top.
    enum VolumeRow : int32_t { ROW_MASTER = 0, ROW_SFX, ROW_SPEECH, ROW_GUI, ROW_MUSIC, VOLUME_ROW_COUNT };
    enum FormatRow : int32_t { ROW_CHANNELS = 0, ROW_FREQUENCY, ROW_BITRATE, FORMAT_LIST_COUNT };

    AudioOptionsDialog(bool inGame, IOptionsMenuHost& host);
    ~AudioOptionsDialog() override;

    void Draw() override { OptionsDialogDraw(GetRect()); }
    bool OnNotify(Panel* sender, const void* data) override;
    void OnResize(const Rect& rect) override;
    void OnParentResize(const Rect& parentRect) override;
    void OnShow() override;

    // The controls from the record; the sliders' notifications set the working
    // record and the live volumes.
    void LoadControls(const AudioOptions& record);
    void UpdateOkButton();
    void Apply();
    // Plays the category's test sound (2 effects, 4 interface, 5 speech) once.
    static void PlayTestSound(int32_t category);
    // True when the records differ in a volume, the format or hardware audio.
    static bool RecordsDiffer(const AudioOptions& a, const AudioOptions& b);

    bool IsInGame() const { return m_bInGame; }
    bool HasFormatRows() const { return !m_bInGame; }
    const AudioOptions& GetSavedRecord() const { return m_Saved; }
    const AudioOptions& GetWorkingRecord() const { return m_Working; }
    Slider& GetSlider(int32_t row) { return m_Volumes[row].m_Slider; }
    DropList& GetFormatList(int32_t row) { return m_FormatLists[row]; }
    LabeledCheckbox& GetHardwareBox() { return m_Hardware; }
    LCRButton& GetOKButton() { return m_OK; }
    LCRButton& GetCancelButton() { return m_Cancel; }

private:
    void ApplyCategoryVolumes();
    void UpdateHardwareCaption();
    float SpeechValue() const;

    bool m_bInGame = false;
    IOptionsMenuHost& m_Host;
    AudioOptions m_Saved;
    AudioOptions m_Working;
    TextBox m_Title;
    std::array<OptionsSliderRow, VOLUME_ROW_COUNT> m_Volumes;
    std::array<TextBox, FORMAT_LIST_COUNT + 1> m_FormatLabels; // the last: hardware audio
    std::array<DropList, FORMAT_LIST_COUNT> m_FormatLists;
    LabeledCheckbox m_Hardware;
    LCRButton m_Cancel;
    LCRButton m_OK;
    Font m_RowFont;
};
