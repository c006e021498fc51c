/*
 * Edits the audio settings through two records: the saved one and a working copy that the controls
 * change. Volume sliders are heard at once, while output format and hardware choices wait for OK.
 * Each handled control change compares the records again to enable or disable OK. Cancel reloads
 * the saved record, whose slider notifications also bring the audible volumes back; OK applies the
 * working record, hands it to the application and writes it to disk. In a running game the format
 * controls are left out.
 */
#include "game/ui/setup/AudioOptionsDialog.h"

#include "engine/core/CommonLabels.h"
#include "engine/core/Log.h"
#include "engine/core/app/Application.h"
#include "engine/sound/SoundManager.h"
#include "engine/sound/SoundOnce.h"
#include "engine/ui/RectHelpers.h"
#include "engine/ui/UIMetrics.h"
#include "game/ui/controls/StockUIStyles.h"
#include "game/ui/controls/TextLabel.h"
#include "game/ui/setup/GameSetupLabels.h"
#include "game/ui/setup/OptionsMenuHost.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// Row tops below the title, as the page lays them out.
constexpr int32_t kVolumeRowTops[AudioOptionsDialog::VOLUME_ROW_COUNT] = {0, 49, 82, 115, 148};
// Three format lists, then the hardware box; they continue the 33-pixel spacing of the volume
// rows, 148 + 33 = 181.
constexpr int32_t kFormatRowTops[4] = {181, 214, 247, 280};

AudioOptions CurrentAudioOptions()
{
    // Without an application the dialog starts from a default record.
    IApplication* application = IApplication::Get();
    return application ? application->GetAudioOptions() : AudioOptions{};
}

// At most 31 characters, as the list's entries hold them.
std::string EntryText(const char* text)
{
    std::string entry = text ? text : "";
    if (entry.size() > 31)
        entry.resize(31);
    return entry;
}

} // namespace

// The host is held by reference and must outlive the dialog.
AudioOptionsDialog::AudioOptionsDialog(bool inGame, IOptionsMenuHost& host)
    : m_bInGame(inGame), m_Host(host), m_Cancel(g_strOptionsCancel), m_OK(g_strOptionsOk)
{
    SetResizeNotify(true);
    SetUpOptionsText(m_Title, this, kOptionsTitleFontHeight, g_strOptionsAudiotitle);
    m_Title.GetTextBlock().SetAlignment(TextAlign(1, 0, 0));
    const char* const* labels[VOLUME_ROW_COUNT] = {&g_strOptionsMastervolume, &g_strOptionsSoundeffects,
                                                   &g_strOptionsSpeech, &g_strOptionsGui, &g_strOptionsMusic};
    // The master slider runs from 0 to 1 and the category sliders from 0 to 100, so their values
    // can't be swapped without scaling.
    for (int32_t row = 0; row < VOLUME_ROW_COUNT; ++row)
        m_Volumes[row].Attach(this, *labels[row], 0.0f, row == ROW_MASTER ? 1.0f : 100.0f, 100);
    // These controls get a parent only here, so other methods must check m_bInGame before filling
    // or placing them.
    if (!m_bInGame) {
        const char* const* formatLabels[FORMAT_LIST_COUNT + 1] = {
            &g_strOptionsChannels, &g_strOptionsFrequency, &g_strOptionsBitrate,
            &g_strOptionsUsehardwareaudio};
        for (int32_t row = 0; row <= FORMAT_LIST_COUNT; ++row)
            SetUpOptionsText(m_FormatLabels[row], this, kOptionsRowFontHeight, *formatLabels[row]);
        if (IsFontSystemReady())
            m_RowFont.Load(DefaultUIFontDesc(kOptionsRowFontHeight));
        for (DropList& list : m_FormatLists) {
            list.SetParent(this);
            list.SetStyle(GetStockListBoxStyle());
            if (m_RowFont.IsLoaded())
                list.SetFont(m_RowFont);
        }
        m_Hardware.SetParent(this);
        if (IsFontSystemReady())
            m_Hardware.GetFont().Load(DefaultUIFontDesc(kOptionsRowFontHeight));
    }
    m_Cancel.SetParent(this);
    m_OK.SetParent(this);
    m_Cancel.SetEnabled(true);
    m_OK.SetEnabled(false);
    // Both records start equal, which agrees with the disabled OK button.
    m_Saved = CurrentAudioOptions();
    m_Working = m_Saved;
}

AudioOptionsDialog::~AudioOptionsDialog()
{
    for (OptionsSliderRow& row : m_Volumes)
        row.Detach();
    // Walks a copy of the child list, because clearing a child's parent would change the list
    // during the loop.
    for (Panel* child : std::vector<Panel*>(GetChildren()))
        child->SetParent(nullptr);
}

// Floats are compared exactly, so OK is disabled again only when a slider returns to precisely its
// saved value. A setting added to the record must be added here too, or changing it alone would
// leave OK disabled.
bool AudioOptionsDialog::RecordsDiffer(const AudioOptions& a, const AudioOptions& b)
{
    return a.m_SFXVolume != b.m_SFXVolume || a.m_GUIVolume != b.m_GUIVolume ||
           a.m_SpeechVolume != b.m_SpeechVolume || a.m_MusicVolume != b.m_MusicVolume ||
           a.m_MasterVolume != b.m_MasterVolume || a.m_Frequency != b.m_Frequency ||
           a.m_BitRate != b.m_BitRate || a.m_Channels != b.m_Channels ||
           a.m_HardwareAudio != b.m_HardwareAudio;
}

void AudioOptionsDialog::OnShow()
{
    // Sliders are filled from the working record, so their notifications write back the values it
    // already holds.
    LoadControls(m_Working);
    UpdateOkButton();
}

void AudioOptionsDialog::UpdateOkButton()
{
    m_OK.SetEnabled(RecordsDiffer(m_Working, m_Saved));
}

void AudioOptionsDialog::UpdateHardwareCaption()
{
    m_Hardware.SetCaption(m_Hardware.IsChecked() ? g_strCommonYes : g_strCommonNo);
}

void AudioOptionsDialog::LoadControls(const AudioOptions& record)
{
    // Copied first: each slider's notification changes the working record.
    const AudioOptions values = record;
    // The second argument asks for a notification, which carries the value on to the sound system
    // through OnNotify.
    m_Volumes[ROW_SFX].m_Slider.SetValue(values.m_SFXVolume, true);
    m_Volumes[ROW_GUI].m_Slider.SetValue(values.m_GUIVolume, true);
    m_Volumes[ROW_SPEECH].m_Slider.SetValue(values.m_SpeechVolume, true);
    m_Volumes[ROW_MUSIC].m_Slider.SetValue(values.m_MusicVolume, true);
    // Master goes last because its handler sends every category volume again from the sliders,
    // which must already hold the new values.
    m_Volumes[ROW_MASTER].m_Slider.SetValue(values.m_MasterVolume, true);
    if (m_bInGame)
        return;
    struct Choice {
        const char* m_pLow;
        const char* m_pHigh;
        bool m_bOffered;
        int m_Index;
    };
    // The row order matches the label and field arrays. The low choice is entry 0 and the high one
    // entry 1, so the list index is itself the stored setting: 0 for mono, 1 for stereo.
    const Choice choices[FORMAT_LIST_COUNT] = {
        {g_strOptionsMono, g_strOptionsStereo, SoundCapsStereo(), values.m_Channels},
        {g_strOptions22khz, g_strOptions44khz, SoundCapsHighRate(), values.m_Frequency},
        {g_strOptions8bits, g_strOptions16bits, SoundCaps16Bit(), values.m_BitRate}};
    for (int32_t row = 0; row < FORMAT_LIST_COUNT; ++row) {
        DropList& list = m_FormatLists[row];
        list.ClearEntries();
        list.AddEntry(EntryText(choices[row].m_pLow), 0);
        // The higher choice is listed only when the sound capabilities report it.
        if (choices[row].m_bOffered)
            list.AddEntry(EntryText(choices[row].m_pHigh), 0);
        list.Select(choices[row].m_Index, false);
    }
    m_Hardware.SetChecked(values.m_HardwareAudio);
    UpdateHardwareCaption();
}

// Turns the lowest part of the slider into silence: 0.8 and 1.0 both give 0, while 1.5 stays 1.5.
float AudioOptionsDialog::SpeechValue() const
{
    const float value = m_Volumes[ROW_SPEECH].m_Slider.GetValue();
    return value <= 1.0f ? 0.0f : value;
}

void AudioOptionsDialog::ApplyCategoryVolumes()
{
    const float sfx = m_Volumes[ROW_SFX].m_Slider.GetValue();
    // One effects slider drives three sound categories, which therefore share a volume.
    for (int category : {SOUND_CATEGORY_ENGINE, SOUND_CATEGORY_WEAPON, SOUND_CATEGORY_EXPLOSION})
        SetCategoryVolume(category, sfx);
    SetCategoryVolume(SOUND_CATEGORY_GUI, m_Volumes[ROW_GUI].m_Slider.GetValue());
    SetCategoryVolume(SOUND_CATEGORY_VOICE, SpeechValue());
    SetCategoryVolume(SOUND_CATEGORY_MUSIC, m_Volumes[ROW_MUSIC].m_Slider.GetValue());
}

void AudioOptionsDialog::PlayTestSound(int32_t category)
{
    // The engine category stands for the whole effects row. A category without a test sound, or
    // one whose name is empty, plays nothing.
    const std::string* name = category == SOUND_CATEGORY_ENGINE  ? &g_TestSfxSound
                              : category == SOUND_CATEGORY_GUI   ? &g_TestGuiSound
                              : category == SOUND_CATEGORY_VOICE ? &g_TestVoiceSound
                                                                 : nullptr;
    if (name && !name->empty())
        PlaySoundOnce(name->c_str(), category, 0, 1.0f);
}

void AudioOptionsDialog::Apply()
{
    // The output format is set only when one of its three settings changed; a volume change alone
    // leaves it untouched. In a running game these fields can't change here, so this step is
    // skipped.
    if (m_Working.m_BitRate != m_Saved.m_BitRate || m_Working.m_Frequency != m_Saved.m_Frequency ||
        m_Working.m_Channels != m_Saved.m_Channels)
        SoundManager::SetOutputFormat(m_Working.m_Channels != 0, m_Working.m_Frequency != 0,
                                      m_Working.m_BitRate == 1 ? 1 : 0);
    // Must be taken before m_Saved is overwritten below, since afterwards the records are equal
    // and the change would be lost.
    const bool hardwareChanged = m_Working.m_HardwareAudio != m_Saved.m_HardwareAudio;
    m_Saved = m_Working;
    if (IApplication* application = IApplication::Get())
        application->SetAudioOptions(m_Working);
    if (!m_Working.Save()) {
        // The settings stay applied; the player learns they were not kept.
        LogWarning("AudioOptionsDialog: could not write %s\n", m_Working.GetFileName().c_str());
        const std::string text = "Could not save the audio settings to " + m_Working.GetFileName() + ".";
        m_Host.ShowMessage(text.c_str());
    }
    if (hardwareChanged)
        m_Host.RestartFrontEndMusic();
    // Closes with 1 even when saving failed; Cancel closes with 0.
    Close(1);
}

bool AudioOptionsDialog::OnNotify(Panel* sender, const void* data)
{
    if (!data)
        return false;
    // Every notification is read as starting with an int32 code. For sliders, 0 is a value change
    // and 1 a thumb event; the buttons, lists and hardware box act on 0.
    const int32_t code = *static_cast<const int32_t*>(data);
    if (code == 0 && sender == &m_Cancel) {
        m_Working = m_Saved;
        // Reloading moves the sliders back, and their notifications undo the volume changes
        // already being heard.
        LoadControls(m_Working);
        Close(0);
        return true;
    }
    if (code == 0 && sender == &m_OK) {
        Apply();
        return true;
    }
    bool handled = false;
    for (int32_t row = 0; row < VOLUME_ROW_COUNT && !handled; ++row) {
        Slider& slider = m_Volumes[row].m_Slider;
        if (sender != &slider)
            continue;
        handled = true;
        if (code == 1) {
            const auto* thumb = static_cast<const SliderThumbNotification*>(data);
            // The test sound waits for the thumb's release, so pressing it plays nothing. Master
            // and music have no test sound.
            if (!thumb->m_Released)
                break;
            if (row == ROW_SFX)
                PlayTestSound(SOUND_CATEGORY_ENGINE);
            else if (row == ROW_GUI)
                PlayTestSound(SOUND_CATEGORY_GUI);
            else if (row == ROW_SPEECH)
                PlayTestSound(SOUND_CATEGORY_VOICE);
            break;
        }
        if (code != 0)
            break;
        const float value = slider.GetValue();
        switch (row) {
        case ROW_MASTER:
            SetMasterVolume(value);
            // The category volumes are sent again after the master changes, so this call must
            // follow SetMasterVolume.
            ApplyCategoryVolumes();
            m_Working.m_MasterVolume = value;
            break;
        case ROW_SFX:
            for (int category : {SOUND_CATEGORY_ENGINE, SOUND_CATEGORY_WEAPON, SOUND_CATEGORY_EXPLOSION})
                SetCategoryVolume(category, value);
            m_Working.m_SFXVolume = value;
            break;
        case ROW_GUI:
            SetCategoryVolume(SOUND_CATEGORY_GUI, value);
            m_Working.m_GUIVolume = value;
            break;
        case ROW_SPEECH:
            SetCategoryVolume(SOUND_CATEGORY_VOICE, SpeechValue());
            // Stores the adjusted value, so the record holds 0 when the slider stands at 1 or
            // below.
            m_Working.m_SpeechVolume = SpeechValue();
            break;
        // Only the music row is left for this case.
        default:
            SetCategoryVolume(SOUND_CATEGORY_MUSIC, value);
            m_Working.m_MusicVolume = value;
            break;
        }
    }
    if (!handled && !m_bInGame && code == 0) {
        // Must keep the order of m_FormatLists: channels, frequency, bit rate. The choice goes
        // into the working record alone and reaches the sound system in Apply.
        int* fields[FORMAT_LIST_COUNT] = {&m_Working.m_Channels, &m_Working.m_Frequency,
                                          &m_Working.m_BitRate};
        for (int32_t row = 0; row < FORMAT_LIST_COUNT; ++row)
            if (sender == &m_FormatLists[row]) {
                *fields[row] = m_FormatLists[row].GetSelectedIndex();
                handled = true;
            }
        if (sender == &m_Hardware) {
            m_Working.m_HardwareAudio = m_Hardware.IsChecked();
            UpdateHardwareCaption();
            handled = true;
        }
    }
    if (!handled)
        return false;
    // Runs for thumb events too, which change no setting and so leave the button as it was.
    UpdateOkButton();
    return true;
}

void AudioOptionsDialog::OnParentResize(const Rect& parentRect)
{
    SetRect(CenterRectIn(Rect{0, 0, kWidth, kHeight}, parentRect));
}

void AudioOptionsDialog::OnResize(const Rect& rect)
{
    const Rect area = OptionsPageArea(rect);
    const int32_t sep = GetPanelSeparation();
    const int32_t third = area.width / 3;
    const int32_t titleHeight = OptionsTextHeight(m_Title);
    m_Title.SetRect(Rect{area.x, area.y + 20, area.width, titleHeight});

    // Both buttons take the width of the wider one, so they match whatever the language.
    const int32_t w = std::max({0, m_OK.GetPreferredWidth(), m_Cancel.GetPreferredWidth()});
    const int32_t h = m_Cancel.GetPreferredHeight();
    // With an area 500 high at y 0, a button height of 30 and a separation of 4, the buttons start
    // at 446.
    const int32_t buttonTop = area.y + area.height - h - sep - 20;
    m_Cancel.SetRect(Rect{area.x + 24, buttonTop, w, h});
    m_OK.SetRect(Rect{area.x + area.width - 24 - w, buttonTop, w, h});

    // The title starts 20 pixels down, so the first row begins 17 pixels below its bottom edge.
    const int32_t top = area.y + titleHeight + 37;
    const int32_t labelX = area.x + 5 * sep + 16;
    const int32_t sliderX = area.x + third + 2 * sep;
    // For an area 600 wide, a third is 200, so the sliders are 340 wide and start 200 pixels plus
    // two separations from the left edge.
    const int32_t sliderWidth = 2 * third - 60;
    for (int32_t row = 0; row < VOLUME_ROW_COUNT; ++row)
        m_Volumes[row].Place(top + kVolumeRowTops[row], labelX, sliderX - labelX, area.x + third, sliderX,
                             sliderWidth, 3);
    if (m_bInGame)
        return;
    for (int32_t row = 0; row < FORMAT_LIST_COUNT; ++row) {
        const int32_t rowTop = top + kFormatRowTops[row];
        m_FormatLabels[row].SetRect(Rect{labelX, rowTop, std::max(0, sliderX - labelX), 16});
        m_FormatLists[row].SetRect(Rect{sliderX, rowTop, sliderWidth, 16});
    }
    // The hardware row uses the last label and the last row top, 280, after the three lists.
    const int32_t hardwareTop = top + kFormatRowTops[FORMAT_LIST_COUNT];
    m_FormatLabels[FORMAT_LIST_COUNT].SetRect(
        Rect{labelX, hardwareTop, std::max(0, 2 * (third - 4 * sep)), OptionsTextHeight(m_FormatLabels[0])});
    m_Hardware.SetRect(Rect{sliderX, hardwareTop, 2 * third - 40, m_Hardware.GetPreferredHeight()});
}
