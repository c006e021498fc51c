/*
 * Edits display settings as two records: m_Saved, the settings taken from the application on show
 * or last applied, and m_Working, which the controls change through OnNotify. LoadControls carries
 * a record into the controls, and the OK button is enabled while the two records differ. OnOk
 * leads to Apply, directly or by way of the in-game warning's callback; Apply makes the working
 * record the saved one, while OnCancel loads the saved one back. A layout pass also reloads the
 * controls from the application, so edits not yet applied do not survive a resize.
 */
#include "game/ui/setup/DisplayOptionsDialog.h"

#include "engine/core/CommonLabels.h"
#include "engine/core/GlobalConsts.h"
#include "engine/core/Log.h"
#include "engine/core/app/Application.h"
#include "engine/ui/RectHelpers.h"
#include "engine/ui/UIMetrics.h"
#include "game/ui/controls/StockUIStyles.h"
#include "game/ui/controls/TextLabel.h"
#include "game/ui/screens/StrategyScreenTexts.h"
#include "game/ui/setup/GameSetupLabels.h"
#include "game/ui/setup/OptionsMenuHost.h"

#include <algorithm>
#include <cstdio>

namespace {

// Row tops below the title, as the page lays them out.
constexpr int32_t kAdapterTop = 0;
constexpr int32_t kResolutionTop = 22;
constexpr int32_t kFullscreenTop = 44;
constexpr int32_t kFilteringTop = 88;
// Indexed by SliderRow, like kRanges below; a new row needs an entry in both, at the same
// position.
constexpr int32_t kSliderTops[DisplayOptionsDialog::SLIDER_ROW_COUNT] = {132, 154, 176, 220, 242, 264};
constexpr int32_t kParticleEndsTop = 286;

// Range divided by steps gives the spacing: 2 / 2 = 1 for the three detail rows, whose values are
// stored as integers, and 3.5 / 35 = 0.1 for the particle row, which matches the one decimal of
// its caption.
struct SliderRange {
    float m_Min, m_Max;
    int32_t m_Steps;
};
constexpr SliderRange kRanges[DisplayOptionsDialog::SLIDER_ROW_COUNT] = {{0.0f, 2.0f, 2},  {0.0f, 2.0f, 2},
                                                                         {0.0f, 2.0f, 2},  {0.25f, 1.0f, 100},
                                                                         {0.0f, 2.0f, 50}, {0.5f, 4.0f, 35}};

IApplication* App()
{
    return IApplication::Get();
}

// Without an application the page works on a default-constructed record, so callers need no null
// check.
DisplayOptions CurrentDisplayOptions()
{
    IApplication* application = App();
    return application ? application->GetDisplayOptions() : DisplayOptions{};
}

// A free function, so that the description is complete before the MessageDialog base is
// constructed from it. Both colours are arrays of four floats.
MessageDialogDesc WarningDesc(const std::string& text)
{
    MessageDialogDesc desc;
    std::copy(g_BrimDefaultColor, g_BrimDefaultColor + 4, desc.m_BorderColor);
    std::copy(g_EndgameFillColor, g_EndgameFillColor + 4, desc.m_FillColor);
    desc.m_Text = text;
    desc.m_bTwoButtons = false;
    return desc;
}

} // namespace

InGameWarningDialog::InGameWarningDialog(const std::string& text) : MessageDialog(WarningDesc(text))
{
}

// Builds and parents the controls but gives them no values; OnShow and OnResize do that. Fonts are
// loaded only when the font system is ready, so the page can also be built without one.
DisplayOptionsDialog::DisplayOptionsDialog(bool inGame, IOptionsMenuHost& host)
    : m_bInGame(inGame), m_Host(host), m_Recommend(g_strOptionsRecommend), m_Cancel(g_strOptionsCancel),
      m_OK(g_strOptionsOk)
{
    SetResizeNotify(true);
    SetUpOptionsText(m_Title, this, kOptionsTitleFontHeight, g_strOptionsDisplaytitle);
    m_Title.GetTextBlock().SetAlignment(TextAlign(1, 0, 0));
    SetUpOptionsText(m_AdapterLabel, this, kOptionsRowFontHeight, g_strOptionsAdapter);
    SetUpOptionsText(m_ResolutionLabel, this, kOptionsRowFontHeight, g_strOptionsResolution);
    SetUpOptionsText(m_FullscreenLabel, this, kOptionsRowFontHeight, g_strOptionsFullscreen);
    SetUpOptionsText(m_FilteringLabel, this, kOptionsRowFontHeight, g_strOptionsFiltering);
    if (IsFontSystemReady())
        m_RowFont.Load(DefaultUIFontDesc(kOptionsRowFontHeight));
    for (DropList* list : {&m_Adapter, &m_Resolution, &m_Filtering}) {
        list->SetParent(this);
        list->SetStyle(GetStockListBoxStyle());
        if (m_RowFont.IsLoaded())
            list->SetFont(m_RowFont);
    }
    m_Fullscreen.SetParent(this);
    if (IsFontSystemReady())
        m_Fullscreen.GetFont().Load(DefaultUIFontDesc(kOptionsRowFontHeight));
    // Holds the addresses of the label variables, in SliderRow order; the loop below reads the
    // texts through them.
    const char* const* labels[SLIDER_ROW_COUNT] = {
        &g_strOptionsObjectdetail,  &g_strOptionsShaderdetail, &g_strOptionsTexturequality,
        &g_strOptionsNumberofstars, &g_strOptionsBrightness,   &g_strOptionsParticlelodscale};
    for (int32_t row = 0; row < SLIDER_ROW_COUNT; ++row)
        m_Sliders[row].Attach(this, *labels[row], kRanges[row].m_Min, kRanges[row].m_Max,
                              kRanges[row].m_Steps);
    SetUpOptionsText(m_ParticleValue, this, kOptionsRowFontHeight, "");
    SetUpOptionsText(m_ParticleLess, this, kOptionsRowFontHeight, g_strOptionsLess);
    SetUpOptionsText(m_ParticleMore, this, kOptionsRowFontHeight, g_strOptionsMore);
    m_ParticleMore.GetTextBlock().SetAlignment(TextAlign(2, 1, 0));
    for (LCRButton* button : {&m_Recommend, &m_Cancel, &m_OK})
        button->SetParent(this);
    m_Cancel.SetEnabled(true);
    m_OK.SetEnabled(false);
}

// The child controls are members and outlive this body, so they are detached from the panel here,
// before their own destructors run. The warning goes first because it was shown with this page as
// its parent. The last loop walks a copy of the child list, so that detaching a child cannot
// disturb the iteration.
DisplayOptionsDialog::~DisplayOptionsDialog()
{
    m_pWarning.reset();
    for (OptionsSliderRow& row : m_Sliders)
        row.Detach();
    for (Panel* child : std::vector<Panel*>(GetChildren()))
        child->SetParent(nullptr);
}

// Both records start equal, so OK stays disabled until something changes.
void DisplayOptionsDialog::OnShow()
{
    m_Saved = CurrentDisplayOptions();
    m_Working = m_Saved;
    LoadControls(m_Working);
    UpdateOkButton();
}

void DisplayOptionsDialog::UpdateOkButton()
{
    m_OK.SetEnabled(!m_Working.Equals(m_Saved));
}

void DisplayOptionsDialog::UpdateFullscreenCaption()
{
    m_Fullscreen.SetCaption(m_Fullscreen.IsChecked() ? g_strCommonYes : g_strCommonNo);
}

// Whether "always" applies is read from m_Working, not from the argument, so the scale must be
// stored there before this call. A negative scale stands for "always" and blanks the number;
// otherwise a shown value of 1.5 gives "1.5".
void DisplayOptionsDialog::UpdateParticleCaptions(float shown)
{
    if (m_Working.m_ParticleLODScale < 0.0f) {
        m_ParticleMore.SetText(g_strOptionsAlways);
        m_ParticleValue.SetText("");
        return;
    }
    m_ParticleMore.SetText(g_strOptionsMore);
    char text[32];
    snprintf(text, sizeof(text), "%.1f", shown);
    m_ParticleValue.SetText(text);
}

// Keeps m_Modes parallel to the list's entries: entry i describes m_Modes[i], and OnNotify relies
// on that to turn a selection back into a mode. When no mode matches the stored one, the first
// entry is selected; an empty list selects nothing.
void DisplayOptionsDialog::FillResolutions(const DisplayOptions& record)
{
    m_Resolution.ClearEntries();
    m_Modes.clear();
    int32_t selection = 0;
    char text[64];
    if (record.m_Windowed) {
        snprintf(text, 32, "%dx%d", record.m_Width, record.m_Height);
        // The entry's value packs the width into the high 16 bits: 1920x1080 becomes 1920 * 65536
        // + 1080 = 125830200. The refresh rate is not in it, so modes that differ only in rate
        // share a value and must be told apart by index.
        m_Resolution.AddEntry(text, (record.m_Width << 16) | record.m_Height);
        DisplayMode mode;
        mode.m_Width = record.m_Width;
        mode.m_Height = record.m_Height;
        // A window has no rate of its own; the windowed branch of OnNotify does not read this
        // field.
        mode.m_Refresh = 0;
        m_Modes.push_back(mode);
    } else {
        const std::vector<DisplayMode> modes = m_pTestModes ? *m_pTestModes : EnumerateDisplayModes();
        for (const DisplayMode& mode : modes) {
            snprintf(text, sizeof(text), "%dx%d @ %dHz", mode.m_Width, mode.m_Height, mode.m_Refresh);
            m_Resolution.AddEntry(text, (mode.m_Width << 16) | mode.m_Height);
            // The last mode of the stored size not above the stored rate.
            if (mode.m_Width == record.m_FullscreenWidth && mode.m_Height == record.m_FullscreenHeight &&
                mode.m_Refresh <= record.m_Refresh)
                selection = static_cast<int32_t>(m_Modes.size());
            // Added after the test above, which needs m_Modes.size() to be this mode's index
            // still. With a stored rate of 75 and a list of just 60, 75 and 144 Hz at the stored
            // size, the selection ends at 1.
            m_Modes.push_back(mode);
        }
    }
    if (m_Resolution.GetEntryCount() > 0)
        m_Resolution.Select(selection, false);
}

// Callers may pass m_Working itself, hence the copy before any control is touched. The brightness
// slider's notification also sends the gamma to the application, which is how OnCancel takes back
// a previewed brightness. Callers refresh the OK button afterwards.
void DisplayOptionsDialog::LoadControls(const DisplayOptions& record)
{
    const DisplayOptions values = record; // the sliders' notifications change the working record
    const DisplayCaps& caps = GetDisplayCaps();
    m_Adapter.ClearEntries();
    char name[512];
    for (int adapter = 0; adapter < GetAdapterCount(caps); ++adapter) {
        GetAdapterName(caps, adapter, name, sizeof(name));
        m_Adapter.AddEntry(name, 0);
    }
    if (m_Adapter.GetEntryCount() > 0)
        m_Adapter.Select(values.m_Adapter, false);
    FillResolutions(values);
    m_Fullscreen.SetChecked(!values.m_Windowed);
    m_Filtering.ClearEntries();
    // The entry's index is the filtering level, and OnNotify stores it as such. The maximum is
    // exclusive: 3 would give levels 0, 1 and 2.
    for (int level = 0; level < GetMaxFilteringLevel(caps); ++level)
        m_Filtering.AddEntry(GetFilteringName(level), 0);
    if (m_Filtering.GetEntryCount() > 0)
        m_Filtering.Select(values.m_Filtering, false);
    m_Sliders[ROW_OBJECTDETAIL].m_Slider.SetValue(static_cast<float>(values.m_ObjectDetail), true);
    m_Sliders[ROW_SHADERDETAIL].m_Slider.SetValue(static_cast<float>(values.m_ShaderLevel), true);
    m_Sliders[ROW_TEXTUREQUALITY].m_Slider.SetValue(static_cast<float>(values.m_TextureQuality), true);
    m_Sliders[ROW_STARS].m_Slider.SetValue(values.m_NumBackgroundStarsModifier, true);
    m_Sliders[ROW_BRIGHTNESS].m_Slider.SetValue(values.m_Brightness, true);
    // Discards what the slider notifications above wrote into m_Working. It has to come before the
    // particle captions, which read the scale from that record. It also makes the loaded record
    // the working one, so OnCancel leaves no edits behind.
    m_Working = values;
    UpdateFullscreenCaption();
    Slider& particles = m_Sliders[ROW_PARTICLES].m_Slider;
    if (values.m_ParticleLODScale < 0.0f)
        particles.SetValue(kParticleAlwaysValue, true);
    else
        particles.SetValue(values.m_ParticleLODScale, true);
    UpdateParticleCaptions(values.m_ParticleLODScale < 0.0f ? 0.0f : particles.GetValue());
}

// Leaves m_Saved alone, so the OK button then compares the application's current settings with
// those of the last show or apply.
void DisplayOptionsDialog::ReloadFromApplication()
{
    m_Working = CurrentDisplayOptions();
    LoadControls(m_Working);
    UpdateOkButton();
}

void DisplayOptionsDialog::OnCancel()
{
    LoadControls(m_Saved);
    UpdateOkButton();
    Close(0);
}

// When the warning is needed, nothing is applied here: the method returns with the page still
// open, and OnWarningClosed continues with Apply.
void DisplayOptionsDialog::OnOk()
{
    if (m_bInGame && m_Working.DeviceSettingsDiffer(m_Saved)) {
        if (!m_pWarning)
            m_pWarning = std::make_unique<InGameWarningDialog>(g_strOptionsIngamewarning);
        m_pWarning->SetCallback(&DisplayOptionsDialog::OnWarningClosed, this);
        const Rect& own = m_pWarning->GetRect();
        m_pWarning->Show(CenterRectIn(Rect{0, 0, own.width, own.height}, GetRect()), true, this,
                         GetDialogManager());
        return;
    }
    Apply();
}

// The result is ignored, so closing the notice in whatever way applies the settings. The callback
// also ends the dialog's life: the page's own warning is released through its unique_ptr, another
// one is deleted directly, so neither is freed twice.
void DisplayOptionsDialog::OnWarningClosed(Dialog* warning, int32_t /*result*/, void* data)
{
    auto* page = static_cast<DisplayOptionsDialog*>(data);
    if (warning == page->m_pWarning.get())
        page->m_pWarning.reset();
    else
        delete warning;
    // Raised on this path only; an OK that needs no warning goes to Apply without it.
    page->m_Host.SetEffectReloadFlag();
    page->Apply();
}

// Validation comes first, so that the application, the settings file and m_Saved all receive the
// same corrected values. A failed save is reported but does not stop the rest.
void DisplayOptionsDialog::Apply()
{
    m_Working.Validate();
    if (IApplication* application = App())
        application->SetDisplayOptions(m_Working);
    if (!m_Working.Save()) {
        // The settings stay applied; the player learns they were not kept.
        LogWarning("DisplayOptionsDialog: could not write display.cfg\n");
        m_Host.ShowMessage("Could not save the display settings to display.cfg.");
    }
    if (IApplication* application = App())
        application->SetGamma(m_Working.m_Brightness);
    // From here on a cancel returns to the settings just applied.
    m_Saved = m_Working;
    m_Host.RebuildMainMenuScene();
    Close(1);
}

// The data must point to an int32_t code; null or a code other than 0 is left unhandled. Handled
// changes fall through to the OK button's update at the end, except for Cancel and OK, which run
// their own handlers, and brightness, which updates the button itself.
bool DisplayOptionsDialog::OnNotify(Panel* sender, const void* data)
{
    if (!data || *static_cast<const int32_t*>(data) != 0)
        return false;
    if (sender == &m_Cancel) {
        OnCancel();
        return true;
    }
    if (sender == &m_OK) {
        OnOk();
        return true;
    }
    if (sender == &m_Recommend) {
        m_Working.DetectDefaults();
        LoadControls(m_Working);
    } else if (sender == &m_Fullscreen) {
        UpdateFullscreenCaption();
        m_Working.m_Windowed = !m_Fullscreen.IsChecked();
        // The list's content depends on the windowed flag, so it is refilled after the flag has
        // changed.
        FillResolutions(m_Working);
    } else if (sender == &m_Sliders[ROW_OBJECTDETAIL].m_Slider) {
        m_Working.m_ObjectDetail = static_cast<int>(m_Sliders[ROW_OBJECTDETAIL].m_Slider.GetValue());
    } else if (sender == &m_Sliders[ROW_SHADERDETAIL].m_Slider) {
        m_Working.m_ShaderLevel = static_cast<int>(m_Sliders[ROW_SHADERDETAIL].m_Slider.GetValue());
    } else if (sender == &m_Sliders[ROW_TEXTUREQUALITY].m_Slider) {
        m_Working.m_TextureQuality = static_cast<int>(m_Sliders[ROW_TEXTUREQUALITY].m_Slider.GetValue());
    } else if (sender == &m_Sliders[ROW_STARS].m_Slider) {
        m_Working.m_NumBackgroundStarsModifier = m_Sliders[ROW_STARS].m_Slider.GetValue();
    } else if (sender == &m_Sliders[ROW_BRIGHTNESS].m_Slider) {
        m_Working.m_Brightness = m_Sliders[ROW_BRIGHTNESS].m_Slider.GetValue();
        UpdateOkButton();
        // Previews the brightness at once, before OK; the other settings wait for Apply.
        if (IApplication* application = App())
            application->SetGamma(m_Working.m_Brightness);
        return true;
    } else if (sender == &m_Sliders[ROW_PARTICLES].m_Slider) {
        const float value = m_Sliders[ROW_PARTICLES].m_Slider.GetValue();
        // Stored before the captions are updated, since they take the "always" state from the
        // record.
        m_Working.SetParticleLODScale(value);
        UpdateParticleCaptions(value);
    } else if (sender == &m_Filtering) {
        m_Working.m_Filtering = m_Filtering.GetSelectedIndex();
    } else if (sender == &m_Adapter) {
        m_Working.m_Adapter = m_Adapter.GetSelectedIndex();
        FillResolutions(m_Working);
    } else if (sender == &m_Resolution) {
        const int32_t index = m_Resolution.GetSelectedIndex();
        // Guards against an empty selection or an index beyond the modes last filled in.
        if (index >= 0 && index < static_cast<int32_t>(m_Modes.size())) {
            const DisplayMode& mode = m_Modes[index];
            // Window size and full-screen mode live in separate fields, so choosing one keeps the
            // other for when the box is switched back.
            if (m_Working.m_Windowed) {
                m_Working.m_Width = mode.m_Width;
                m_Working.m_Height = mode.m_Height;
            } else {
                m_Working.m_FullscreenWidth = mode.m_Width;
                m_Working.m_FullscreenHeight = mode.m_Height;
                m_Working.m_Refresh = mode.m_Refresh;
            }
        }
    } else {
        return false;
    }
    UpdateOkButton();
    return true;
}

void DisplayOptionsDialog::OnParentResize(const Rect& parentRect)
{
    SetRect(CenterRectIn(Rect{0, 0, kWidth, kHeight}, parentRect));
}

// Labels take the left third and controls the rest: an area 600 wide gives a third of 200 and
// sliders of 2 * 200 - 60 = 340. The buttons are placed up from the bottom edge, the rows down
// from the title.
void DisplayOptionsDialog::OnResize(const Rect& rect)
{
    const Rect area = OptionsPageArea(rect);
    const int32_t sep = GetPanelSeparation();
    const int32_t third = area.width / 3;
    const int32_t sliderWidth = 2 * third - 60;
    const int32_t x = area.x + third + 2 * sep;
    const int32_t titleHeight = OptionsTextHeight(m_Title);
    m_Title.SetRect(Rect{area.x, area.y + 20, area.width, titleHeight});

    // The three buttons share the width of the widest, so that translated captions fit and the
    // buttons line up.
    const int32_t w = std::max(
        {0, m_Cancel.GetPreferredWidth(), m_Recommend.GetPreferredWidth(), m_OK.GetPreferredWidth()});
    const int32_t h = m_Recommend.GetPreferredHeight();
    const int32_t cancelTop = area.y + area.height - h - sep - 20;
    m_Cancel.SetRect(Rect{area.x + 24, cancelTop, w, h});
    m_Recommend.SetRect(Rect{area.x + 24, cancelTop - h - 2 * sep, w, h});
    m_OK.SetRect(Rect{area.x + area.width - 24 - w, cancelTop, w, h});

    const int32_t top = area.y + titleHeight + 26;
    const int32_t labelX = area.x + 5 * sep + 16;
    // Clamped because a very narrow area could otherwise give a negative width.
    const int32_t labelWidth = std::max(0, x - labelX);
    const int32_t line = OptionsTextHeight(m_AdapterLabel);
    m_AdapterLabel.SetRect(Rect{labelX, top + kAdapterTop, labelWidth, line});
    m_Adapter.SetRect(Rect{x, top + kAdapterTop, sliderWidth, 16});
    m_ResolutionLabel.SetRect(Rect{labelX, top + kResolutionTop, labelWidth, line});
    m_Resolution.SetRect(Rect{x, top + kResolutionTop, sliderWidth, 16});
    m_FullscreenLabel.SetRect(Rect{labelX, top + kFullscreenTop, std::max(0, 2 * (third - 4 * sep)), line});
    m_Fullscreen.SetRect(Rect{x, top + kFullscreenTop, 2 * third - 40, m_Fullscreen.GetPreferredHeight()});
    m_FilteringLabel.SetRect(Rect{labelX, top + kFilteringTop, labelWidth, line});
    m_Filtering.SetRect(Rect{x, top + kFilteringTop, sliderWidth, 16});
    for (int32_t row = 0; row < SLIDER_ROW_COUNT; ++row) {
        // The particle slider is a tenth shorter, 306 instead of 340, to leave room for the number
        // to the right of its plus button.
        const int32_t width = row == ROW_PARTICLES ? sliderWidth * 9 / 10 : sliderWidth;
        m_Sliders[row].Place(top + kSliderTops[row], labelX, labelWidth, area.x + third, x, width, 4);
    }
    // Read after the loop has placed the rows, because the particle captions are positioned from
    // the plus button's and slider's final rectangles.
    const Rect& plus = m_Sliders[ROW_PARTICLES].m_Plus.GetRect();
    m_ParticleValue.SetRect(Rect{plus.x + plus.width + 2 * sep, plus.y, 60, plus.height});
    const Rect& particles = m_Sliders[ROW_PARTICLES].m_Slider.GetRect();
    m_ParticleLess.SetRect(Rect{x, top + kParticleEndsTop, 60, line});
    m_ParticleMore.SetRect(Rect{particles.x + particles.width - 60, top + kParticleEndsTop, 60, line});
    // Every layout starts again from the application's settings.
    ReloadFromApplication();
}
