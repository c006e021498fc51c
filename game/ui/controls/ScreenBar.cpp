/*
 * Builds, lays out and draws a horizontal bar with a main button, an exit button, icon buttons, a
 * countdown, a status line and a middle area lent to another panel. The bar owns the icon buttons;
 * two masks decide which exist and which of them the popup borrows. The constructor measures the
 * widths, OnResize turns them into rectangles and Draw uses those. The bar draws its own children
 * in a fixed order with one common alpha, so they are told not to draw themselves. Clicks from the
 * bar and from the popup meet in ScreenBar::OnNotify.
 */
#include "game/ui/controls/ScreenBar.h"

#include "engine/core/GlobalConsts.h"
#include "engine/core/LocalizedString.h"
#include "engine/core/Log.h"
#include "engine/render/DrawDevice.h"
#include "engine/render/SpriteTable.h"
#include "engine/sound/SoundManager.h"
#include "engine/sound/SoundOnce.h"
#include "engine/ui/AppearanceSet.h"
#include "engine/ui/FrameStyle.h"
#include "engine/ui/ImageButton.h"
#include "engine/ui/LCRButton.h"
#include "engine/ui/LayeredCheckbox.h"
#include "engine/ui/PanelManager.h"
#include "engine/ui/UIMetrics.h"
#include "game/ui/controls/SpriteBars.h"
#include "game/ui/controls/StockUIStyles.h"
#include "game/ui/controls/TextLabel.h"

#include <algorithm>
#include <cfloat>
#include <chrono>
#include <cstdio>

namespace {

const char* const kGlobalsFile = "Data/globals.txt";

// Starting values; each entry below ties one of these variables, by its address, to a name and a
// parser for the globals file.
float s_TimerColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
int32_t s_StickerOverlap = 0;
float s_ChatNotifyColor[4] = {1.0f, 0.6f, 0.0f, 1.0f};
float s_ChatNotifyPeriod = 1.0f;
std::string s_CountdownSound;
std::string s_ZeroTimeSound;
GlobalConstEntry s_TimerColorEntry(s_TimerColor, "BARCOLOR_TIMER", ParseConstColor, kGlobalsFile);
GlobalConstEntry s_StickerOverlapEntry(&s_StickerOverlap, "EVENTSTICKER_OVERLAP", ParseConstInt,
                                       kGlobalsFile);
GlobalConstEntry s_ChatNotifyColorEntry(s_ChatNotifyColor, "ICONBUTTON_CHATNOTIFY_COLOR", ParseConstColor,
                                        kGlobalsFile);
GlobalConstEntry s_ChatNotifyPeriodEntry(&s_ChatNotifyPeriod, "ICONBUTTON_CHATNOTIFY_PERIOD", ParseConstFloat,
                                         kGlobalsFile);
GlobalConstEntry s_CountdownSoundEntry(&s_CountdownSound, "SOUND_COUNTDOWN_FILE", ParseConstString,
                                       kGlobalsFile);
GlobalConstEntry s_ZeroTimeSoundEntry(&s_ZeroTimeSound, "SOUND_ZEROTIME_FILE", ParseConstString,
                                      kGlobalsFile);

DECLARE_LOCALIZED_STRING(s_TipChat, "TOOLTIP_BARBUTTON_CHAT");
DECLARE_LOCALIZED_STRING(s_TipStars, "TOOLTIP_BARBUTTON_STARS");
DECLARE_LOCALIZED_STRING(s_TipFleetLines, "TOOLTIP_BARBUTTON_FLEETLINES");
DECLARE_LOCALIZED_STRING(s_TipSensorNet, "TOOLTIP_BARBUTTON_SENSORNET");
DECLARE_LOCALIZED_STRING(s_TipObjectives, "TOOLTIP_BARBUTTON_OBJECTIVES");
DECLARE_LOCALIZED_STRING(s_TipPolMap, "TOOLTIP_BARBUTTON_POLMAP");
DECLARE_LOCALIZED_STRING(s_TipTrade, "TOOLTIP_BARBUTTON_TRADE");
DECLARE_LOCALIZED_STRING(s_TipToggle, "TOOLTIP_BARBUTTON_TOGGLE");
DECLARE_LOCALIZED_STRING(s_TipEnemyNodes, "TOOLTIP_BARBUTTON_ENEMYNODES");

struct BarButtonInfo {
    const char* m_pIcon;
    // The address of the label variable and not its text, so the text is read when a button is
    // created and not when this table is initialised.
    const char* const* m_pTooltip; // null: each screen sets its own
};

// The position in this table is the button's slot index and its bit in the masks, so the order has
// to match the SCREENBAR_* indices.
const BarButtonInfo kBarButtons[SCREENBAR_BUTTON_SLOTS] = {
    {"BARBUTTON_CHAT", &s_TipChat},
    {"BARBUTTON_STARS", &s_TipStars},
    {"BARBUTTON_FLEETLINES", &s_TipFleetLines},
    {"BARBUTTON_SENSORNET", &s_TipSensorNet},
    {"BARBUTTON_INFO", nullptr},
    {"BARBUTTON_OBJECTIVES", &s_TipObjectives},
    {"BARBUTTON_POLMAP", &s_TipPolMap},
    {"BARBUTTON_TRADE", &s_TipTrade},
    {"BARBUTTON_TOGGLE", &s_TipToggle},
    {"BARBUTTON_ENEMYNODES", &s_TipEnemyNodes},
};

constexpr int32_t kTimerFontHeight = 30;
constexpr int32_t kMainButtonFontHeight = 34;
constexpr float kFloatEpsilon = 1.1920929e-7f;
const float kWarningColor[4] = {1.0f, 0.0f, 0.0f, 0.9f};
const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};

void LoadBarSprite(Sprite& sprite, const char* name)
{
    if (const SpriteEntry* entry = SpriteTable::Find(name))
        sprite.LoadFromTable(*entry);
    else
        LogWarning("ScreenBar: the sprite %s is missing\n", name);
}

// A negative size counts as 0, so it can't pull neighbouring pieces together in the layout sums.
int32_t SpriteWidth(const Sprite& sprite)
{
    return std::max(sprite.GetRect()[2], 0);
}

int32_t SpriteHeight(const Sprite& sprite)
{
    return std::max(sprite.GetRect()[3], 0);
}

// Scales the alpha alone: a colour with alpha 0.9 drawn at a fade of 0.5 comes out with 0.45.
void Faded(const float* colour, float alpha, float out[4])
{
    std::copy(colour, colour + 3, out);
    out[3] = colour[3] * alpha;
}

// Uses the monotonic clock, so a change of the system time can't make a frame seem long or
// negative.
double SteadySeconds()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// The clip holds a saved rectangle only if the caller read one, so hadClip must be the same
// condition under which it was saved.
void RestoreClip(DrawDevice* device, const Rect& clip, bool hadClip)
{
    if (device && hadClip)
        device->SetScissorRect(&clip);
}

} // namespace

// Both calls select by this file's own name, so they have to stay in the file that declares the
// labels and constants.
void RegisterScreenBarLabels()
{
    RegisterLabelsDeclaredIn(__FILE__);
    RegisterConstantsDeclaredIn(__FILE__);
}

// Copies the timer colour as it stands when the description is made; the caller can still replace
// it before building a bar.
ScreenBarDesc::ScreenBarDesc()
{
    std::copy(s_TimerColor, s_TimerColor + 4, m_TimerColor);
}

// ---------------------------------------------------------------------------
// ScreenBarPopup

ScreenBarPopup::ScreenBarPopup(ScreenBar* bar) : m_pBar(bar)
{
    LoadDefaultUIFont(m_CaptionFont);
    SetPopup(true);
}

// The buttons belong to the bar and can outlive the popup, so they must not keep it as their
// parent.
ScreenBarPopup::~ScreenBarPopup()
{
    Clear();
}

const FrameStyle* ScreenBarPopup::FillFrame() const
{
    return GetVeryThinBorderFillFrame();
}

const FrameStyle* ScreenBarPopup::BorderFrame() const
{
    return GetVeryThinBorderFrame();
}

// Stores a plain pointer without taking ownership. Whoever destroys the button has to call Clear
// first, or the list would keep a dangling entry.
void ScreenBarPopup::AddButton(LayeredCheckbox* button)
{
    if (!button)
        return;
    m_Buttons.push_back(button);
    button->SetParent(this);
}

void ScreenBarPopup::Clear()
{
    // A button that has already been given another parent keeps it.
    for (LayeredCheckbox* button : m_Buttons)
        if (button->GetParent() == this)
            button->SetParent(nullptr);
    m_Buttons.clear();
}

int32_t ScreenBarPopup::GetPreferredWidth() const
{
    int32_t width = 0;
    for (const LayeredCheckbox* button : m_Buttons)
        width = std::max(width, button->GetPreferredWidth());
    const FrameStyle* frame = FillFrame();
    return frame ? frame->OuterWidth(width) : width;
}

// Adds a gap between neighbours but none after the last: three buttons of height 20 need 60 plus
// two gaps, and the frame's borders come on top.
int32_t ScreenBarPopup::GetPreferredHeight() const
{
    int32_t height = 0;
    for (size_t i = 0; i < m_Buttons.size(); ++i)
        height += m_Buttons[i]->GetPreferredHeight() + (i + 1 < m_Buttons.size() ? kButtonGap : 0);
    const FrameStyle* frame = FillFrame();
    return frame ? frame->OuterHeight(height) : height;
}

// Stacks the buttons downwards in list order inside the frame, each centred on its own width: a
// button 30 wide in an inner width of 40 starts 5 in from the left.
void ScreenBarPopup::OnResize(const Rect& rect)
{
    Rect inner = rect;
    if (const FrameStyle* frame = FillFrame())
        frame->GetInnerRect(&inner, rect);
    int32_t y = inner.y;
    for (LayeredCheckbox* button : m_Buttons) {
        const int32_t w = button->GetPreferredWidth(), h = button->GetPreferredHeight();
        button->SetRect(Rect{inner.x + (inner.width - w) / 2, y, w, h});
        y += h + kButtonGap;
    }
}

// Two passes, so that a pressed button wins over one merely under the mouse, whatever their order
// in the list. Null means that no caption is shown.
LayeredCheckbox* ScreenBarPopup::GetCaptionButton() const
{
    for (LayeredCheckbox* button : m_Buttons)
        if (button->GetState() == CONTROL_STATE_PRESSED)
            return button;
    for (LayeredCheckbox* button : m_Buttons)
        if (button->GetState() == CONTROL_STATE_MOUSEOVER)
            return button;
    return nullptr;
}

void ScreenBarPopup::Draw()
{
    const Rect& r = GetRect();
    if (const FrameStyle* fill = FillFrame())
        fill->Draw(r, m_pBar->GetBackgroundColor());
    if (const FrameStyle* border = BorderFrame())
        border->Draw(r, m_pBar->GetOverlayColor());
    // Cleared up front so that no old caption rectangle remains when there is no button to name.
    m_CaptionRect = Rect{};
    LayeredCheckbox* button = GetCaptionButton();
    if (!button)
        return;
    PanelManager* manager = PanelManager::GetCurrent();
    Panel* root = manager ? manager->GetRootPanel() : nullptr;
    // The caption may run as far as the root panel's right edge, or the popup's own edge without a
    // root. In the latter case the width below comes out as 0.
    const int32_t right = root ? root->GetRect().x + root->GetRect().width : r.x + r.width;
    const int32_t lineHeight = m_CaptionFont.GetLineHeight();
    const Rect& b = button->GetRect();
    const int32_t x = r.x + r.width + GetPanelSeparation();
    m_CaptionRect = Rect{x, b.y + (b.height - lineHeight) / 2, std::max(right - x, 0), lineHeight};
    // The caption lies outside the popup: widen the clip to the root panel for it.
    DrawDevice* device = manager ? manager->GetDrawDevice() : nullptr;
    Rect clip;
    if (device && root) {
        device->GetScissorRect(&clip);
        device->SetScissorRect(&root->GetRect());
    }
    const TextAlign left(0, 0);
    m_CaptionFont.DrawText(button->GetUserString().c_str(), m_CaptionRect, &left, kWhite, false);
    RestoreClip(device, clip, device && root);
}

// Buttons in the popup have it as their parent, so their clicks arrive here. The bar finds them by
// slot, just like those it holds itself.
bool ScreenBarPopup::OnNotify(Panel* sender, const void* data)
{
    return m_pBar->OnNotify(sender, data);
}

// Goes through the bar so that the toggle button is unchecked along with the popup.
void ScreenBarPopup::OnPopupClosed()
{
    m_pBar->ClosePopup();
}

// ---------------------------------------------------------------------------
// ScreenBar

ScreenBar::ScreenBar(const ScreenBarDesc& desc)
    : m_pMainButton(std::make_unique<LCRButton>(desc.m_MainCaption)),
      m_pExitButton(std::make_unique<ImageButton>()), m_pPopup(std::make_unique<ScreenBarPopup>(this)),
      m_TimerSource(desc.m_TimerSource), m_Clock(SteadySeconds)
{
    std::copy(desc.m_OverlayColor, desc.m_OverlayColor + 4, m_OverlayColor);
    std::copy(desc.m_BackgroundColor, desc.m_BackgroundColor + 4, m_BackgroundColor);
    std::copy(desc.m_TimerColor, desc.m_TimerColor + 4, m_TimerColor);

    LoadBarSprite(m_BackgroundLeft, "SCREENBAR_BACKGROUND_LEFT");
    LoadBarSprite(m_BackgroundCenter, "SCREENBAR_BACKGROUND_CENTER");
    LoadBarSprite(m_BackgroundRight, "SCREENBAR_BACKGROUND_RIGHT");
    LoadBarSprite(m_OverlayLeftL, "SCREENBAR_OVERLAY_LEFT_L");
    LoadBarSprite(m_OverlayLeftC, "SCREENBAR_OVERLAY_LEFT_C");
    LoadBarSprite(m_OverlayLeftR, "SCREENBAR_OVERLAY_LEFT_R");
    LoadBarSprite(m_OverlayRightL, "SCREENBAR_OVERLAY_RIGHT_L");
    LoadBarSprite(m_OverlayRightC, "SCREENBAR_OVERLAY_RIGHT_C");
    LoadBarSprite(m_OverlayRightR, "SCREENBAR_OVERLAY_RIGHT_R");
    LoadBarSprite(m_OverlayCenter, "SCREENBAR_OVERLAY_CENTER");
    LoadBarSprite(m_ExitBackground, "SCREENBAR_EXIT_BACKGROUND");

    // Icon-button base colour to the chat notice colour, both opaque.
    float from[4], to[4];
    std::copy(GetIconButtonBackgroundColour(CONTROL_STATE_IDLE),
              GetIconButtonBackgroundColour(CONTROL_STATE_IDLE) + 4, from);
    std::copy(s_ChatNotifyColor, s_ChatNotifyColor + 4, to);
    from[3] = to[3] = 1.0f;
    m_ChatPulse.Set(from, to, s_ChatNotifyPeriod);
    // Runs from the bar's own timer colour to the warning red; it advances only in frames that
    // show the warning.
    m_TimerPulse.Set(m_TimerColor, kWarningColor, 0.3f);

    // The fonts have to be loaded before the caption and status widths are measured further down.
    if (IsFontSystemReady()) {
        m_TimerFont.Load(DefaultUIFontDesc(kTimerFontHeight));
        m_pMainButton->GetFont().Load(DefaultUIFontDesc(kMainButtonFontHeight));
    }
    LoadDefaultUIFont(m_StatusFont);

    m_pMainButton->SetAppearance(desc.m_pMainButtonStyle);
    m_pMainButton->SetDrawSelf(false);
    m_pMainButton->SetParent(this);
    m_pExitButton->SetAppearance(desc.m_pExitButtonStyle);
    m_pExitButton->SetDrawSelf(false);
    m_pExitButton->SetParent(this);

    // The height is fixed here by the tallest piece: a centre of 40, an exit background of 44 and
    // a main button of 38 give 44. OnResize uses this value and ignores the height of the
    // rectangle it receives.
    m_BarHeight = std::max({0, SpriteHeight(m_OverlayCenter), SpriteHeight(m_ExitBackground),
                            m_pMainButton->GetPreferredHeight()});
    m_MainButtonWidth = m_pMainButton->GetPreferredWidth();
    // Each alternative caption is tried on the real button, so its font and style are counted.
    // Reserving the widest keeps the layout still when the caption changes later; the proper
    // caption is put back afterwards.
    for (const std::string& caption : desc.m_AltMainCaptions) {
        m_pMainButton->SetCaption(caption);
        m_MainButtonWidth = std::max(m_MainButtonWidth, m_pMainButton->GetPreferredWidth());
    }
    m_pMainButton->SetCaption(desc.m_MainCaption);
    for (const std::string& text : desc.m_StatusTexts)
        m_StatusWidth = std::max(m_StatusWidth, FontTextWidth(m_StatusFont, text));
    // A bar without status texts reserves no gap either, so the countdown moves up to the right
    // end piece.
    m_StatusGap = m_StatusWidth > 0 ? GetPanelSeparation() : 0;

    // Comes last because it ends in OnResize, which needs all the sizes measured above. The first
    // call always lays out, since the chat button is always created.
    ScreenBarButton(desc.m_ButtonMask, desc.m_PopupMask);
}

ScreenBar::~ScreenBar()
{
    // The popup is closed while the toggle button still exists, and destroyed before the buttons
    // it borrows, because its destructor still touches them.
    ShowPopup(false);
    m_pPopup.reset();
    for (auto& button : m_Buttons)
        button.reset();
    // Hands the middle panel back to its owner. This runs OnResize once more, so the main and exit
    // buttons must still exist here; the empty slots and the missing popup are allowed for there.
    SetDrawHook(nullptr, nullptr, false);
    m_pMainButton->SetParent(nullptr);
    m_pExitButton->SetParent(nullptr);
}

void ScreenBar::SetStatusColor(const float colour[4])
{
    std::copy(colour, colour + 4, m_StatusColor);
}

// An empty function brings back the steady clock. The negative last time makes the next frame
// count as 0 seconds, as the old and new clocks need not share a starting point.
void ScreenBar::SetClock(std::function<double()> clock)
{
    m_Clock = clock ? std::move(clock) : std::function<double()>(SteadySeconds);
    m_LastTime = -1.0;
}

// Gives null both for an index out of range and for an empty slot, so callers need a single test.
LayeredCheckbox* ScreenBar::GetButton(int32_t index) const
{
    return index >= 0 && index < SCREENBAR_BUTTON_SLOTS ? m_Buttons[size_t(index)].get() : nullptr;
}

void ScreenBar::CreateButton(int32_t index)
{
    const BarButtonInfo& info = kBarButtons[index];
    auto button = std::make_unique<LayeredCheckbox>();
    button->SetAppearance(GetScreenBarButtonStyleByIcon(info.m_pIcon));
    const char* text = info.m_pTooltip ? *info.m_pTooltip : "";
    button->SetTooltip(text ? text : "");
    // Keeps the name apart from the tooltip, which is emptied while the button sits in the popup.
    // The popup's caption and the restored tooltip are both taken from here.
    button->GetUserString() = text ? text : "";
    button->SetDrawSelf(false);
    button->SetParent(this);
    m_Buttons[size_t(index)] = std::move(button);
}

// Brings the slots in line with the masks: missing buttons are created, unwanted ones destroyed,
// and the others kept with their state. A button mask of 0x6 with a popup mask of 0x40 gives 0x47
// plus the toggle bit, as the chat button is always there and a popup needs its toggle.
void ScreenBar::ScreenBarButton(uint32_t buttonMask, uint32_t popupMask)
{
    uint32_t present = buttonMask | 1u;
    if (popupMask != 0)
        present |= popupMask | SCREENBAR_TOGGLE_BIT;
    bool changed = false;
    // The toggle itself can't move into the popup that it opens.
    const uint32_t stored = popupMask & ~SCREENBAR_TOGGLE_BIT;
    if (stored != m_PopupMask) {
        m_PopupMask = stored;
        changed = true;
    }
    for (int32_t i = 0; i < SCREENBAR_BUTTON_SLOTS; ++i) {
        const bool wanted = (present & (1u << i)) != 0;
        auto& slot = m_Buttons[size_t(i)];
        if (!wanted && slot) {
            // Must come before the slot is emptied, because closing also unchecks the toggle.
            if (i == SCREENBAR_TOGGLE)
                ShowPopup(false);
            m_pPopup->Clear(); // the list may hold the button about to go
            slot.reset();
            changed = true;
        } else if (wanted && !slot) {
            CreateButton(i);
            changed = true;
        }
    }
    // With nothing to change, an open popup and its buttons are left as they are.
    if (!changed)
        return;
    // The popup is refilled from scratch in index order. A button that was in it has no parent
    // after this, which is how the last loop recognises one that has to return to the bar.
    m_pPopup->Clear();
    for (int32_t i = 0; i < SCREENBAR_BUTTON_SLOTS; ++i) {
        LayeredCheckbox* button = m_Buttons[size_t(i)].get();
        if (!button || !(m_PopupMask & (1u << i)))
            continue;
        button->SetParent(nullptr);
        // ScreenBarPopup::Draw doesn't draw its buttons, so here they have to draw themselves.
        button->SetDrawSelf(true);
        // The popup shows the button's name beside it in place of a tooltip.
        button->SetTooltip("");
        m_pPopup->AddButton(button);
    }
    // A button that left the popup goes back to the bar, drawn by it.
    for (int32_t i = 0; i < SCREENBAR_BUTTON_SLOTS; ++i) {
        LayeredCheckbox* button = m_Buttons[size_t(i)].get();
        if (button && !(m_PopupMask & (1u << i)) && button->GetParent() != this) {
            button->SetDrawSelf(false);
            button->SetTooltip(button->GetUserString());
            button->SetParent(this);
        }
    }
    OnResize(GetRect());
}

// Lends the middle area to a panel that the bar doesn't own; the previous one gets its
// self-drawing back and loses its parent. The owner has to pass null before destroying the panel.
// An empty draw function makes the bar call the panel's own Draw.
void ScreenBar::SetDrawHook(Panel* panel, ScreenBarDrawHook draw, bool afterOverlay)
{
    if (m_pMiddlePanel) {
        m_pMiddlePanel->SetParent(nullptr);
        m_pMiddlePanel->SetDrawSelf(true);
    }
    m_pMiddlePanel = panel;
    m_MiddleDraw = std::move(draw);
    m_bMiddleAfterOverlay = afterOverlay;
    if (panel) {
        panel->SetParent(this);
        panel->SetDrawSelf(false);
    }
    OnResize(GetRect());
}

void ScreenBar::OnResize(const Rect& rect)
{
    // The main button and icon buttons are placed from the left, the exit button, status line and
    // countdown from the right, and the middle area takes what remains.
    const int32_t x = rect.x, y = rect.y, w = rect.width;
    const int32_t h = m_BarHeight;
    // 1. The main button.
    m_pMainButton->SetRect(Rect{x, y, m_MainButtonWidth, h});
    // 2. The exit background and the exit button centred in its height.
    const int32_t e = SpriteWidth(m_ExitBackground);
    m_ExitBackgroundRect = Rect{x + w - e, y, e, h};
    const int32_t ew = m_pExitButton->GetPreferredWidth(), eh = m_pExitButton->GetPreferredHeight();
    // The margin above and below the exit button is used at its right as well: a bar of 44 and a
    // button of 32 give 6 on each of these sides.
    const int32_t g = (h - eh) / 2;
    m_pExitButton->SetRect(Rect{m_ExitBackgroundRect.x + e - ew - g, y + g, ew, eh});
    // 3. The background slides under both end pieces by the overlap.
    const int32_t left = x + m_MainButtonWidth - s_StickerOverlap;
    // With a bar from 0 to 1000, a main button of 200, an exit background of 50 and an overlap of
    // 8, the background runs from 192 to 958.
    const int32_t backgroundRight = m_ExitBackgroundRect.x + s_StickerOverlap;
    m_BackgroundRect = Rect{left, y, backgroundRight - left, h};
    // 4. The icon buttons on the bar, in index order, at the chat style's size.
    int32_t bw = 0, bh = 0;
    if (AppearanceSet* chat = GetScreenBarButtonStyleByIcon(kBarButtons[0].m_pIcon)) {
        const AppearanceState& entry = chat->GetState(CONTROL_STATE_IDLE);
        // The larger of the two parts counts in each direction. Without the chat style the size
        // stays 0 for every icon button.
        for (int32_t part = 0; part < 2; ++part) {
            bw = std::max(bw, entry.GetPart(part).GetRect()[2]);
            bh = std::max(bh, entry.GetPart(part).GetRect()[3]);
        }
    }
    // The vertical margin is also the spacing between buttons, so cx ends one margin after the
    // last button, where the middle area begins.
    const int32_t m = (h - bh) / 2;
    int32_t cx = left + SpriteWidth(m_OverlayLeftL);
    for (int32_t i = 0; i < SCREENBAR_BUTTON_SLOTS; ++i) {
        LayeredCheckbox* button = m_Buttons[size_t(i)].get();
        // Buttons in the popup take no room on the bar; ScreenBarPopup::OnResize places them.
        if (!button || (m_PopupMask & (1u << i)))
            continue;
        button->SetRect(Rect{cx, y + m, bw, bh});
        cx += bw + m;
    }
    // 5. The countdown, kept wide enough for "19.99".
    const int32_t t = m_TimerSource ? FontTextWidth(m_TimerFont, "19.99") : 0;
    const int32_t v = m_TimerFont.GetLineHeight();
    // Works leftwards from the background's end: 958 less an end piece of 20, a status line of
    // 100, a gap of 5 and a countdown of 60 gives 773. Without a timer source t is 0 and the
    // status line keeps its place.
    const int32_t timerX = backgroundRight - SpriteWidth(m_OverlayRightR) - m_StatusWidth - m_StatusGap - t;
    m_TimerRect = Rect{timerX, y + (h - v) / 2, t, v};
    // 6. The status line, bottom-aligned with the countdown.
    m_StatusRect = Rect{timerX + t + m_StatusGap, m_TimerRect.y + v - m_StatusFont.GetLineHeight(),
                        m_StatusWidth, m_StatusFont.GetLineHeight()};
    // 7. The middle area between the buttons and the countdown.
    m_MiddleRect = Rect{cx, y, std::max(timerX - cx, 0), h};
    if (m_pMiddlePanel)
        m_pMiddlePanel->SetRect(m_MiddleRect);
    // 8. The overlay strips meet over the middle area.
    const int32_t leftEnd = m_MiddleRect.x + SpriteWidth(m_OverlayLeftR);
    // Each strip reaches into the middle area by the width of its inner end piece. Draw fills the
    // space left between the two with the centre overlay.
    m_LeftOverlayRect = Rect{left, y, leftEnd - left, h};
    const int32_t rightStart = m_MiddleRect.x + m_MiddleRect.width - SpriteWidth(m_OverlayRightL);
    m_RightOverlayRect = Rect{rightStart, y, backgroundRight - rightStart, h};
    // 9. An open popup follows the bar.
    if (IsPopupShown())
        LayoutPopup();
}

bool ScreenBar::OnNotify(Panel* sender, const void* data)
{
    // Only our icon buttons' clicks are ours; the data is read only then, as
    // the middle panel's children send records of their own.
    int32_t index = -1;
    // The test of sender matters: a null sender would otherwise match an empty slot.
    for (int32_t i = 0; i < SCREENBAR_BUTTON_SLOTS && sender; ++i)
        if (sender == m_Buttons[size_t(i)].get())
            index = i;
    const auto* notification = static_cast<const ControlNotification*>(data);
    if (index < 0 || !notification || notification->m_Code != CONTROL_NOTIFY_CLICKED)
        return false;
    // Without a chat object the click isn't handled here and goes to the parents like that of an
    // ordinary button.
    if (index == SCREENBAR_CHAT && m_pChat) {
        m_pChat->ShowChatWindow(!m_pChat->IsChatWindowOpen());
        return true;
    }
    if (index == SCREENBAR_TOGGLE) {
        PanelManager* manager = PanelManager::GetCurrent();
        // Opens the popup unless the manager already has it as the current one. Without a manager
        // this also asks to open, and ShowPopup then logs a warning and closes.
        ShowPopup(!manager || manager->GetPopup() != m_pPopup.get());
        return true;
    }
    // The record lives on the stack, so a receiver may use its address only during the call.
    ScreenBarNotification record;
    record.m_Index = index;
    record.m_pButton = m_Buttons[size_t(index)].get();
    NotifyParents(&record);
    return true;
}

// The parent serves as the shown flag: ShowPopup sets it and ClosePopup clears it.
bool ScreenBar::IsPopupShown() const
{
    return m_pPopup && m_pPopup->GetParent() != nullptr;
}

void ScreenBar::ShowPopup(bool show)
{
    LayeredCheckbox* toggle = GetButton(SCREENBAR_TOGGLE);
    PanelManager* manager = PanelManager::GetCurrent();
    // A popup that can't be opened takes the same path as a closing one, so the toggle ends up
    // unchecked and the popup without a parent.
    if (!show || !toggle || !manager || !manager->GetRootPanel()) {
        if (show)
            LogWarning("ScreenBar::ShowPopup: no toggle button or panel manager to open the popup under\n");
        ClosePopup();
        return;
    }
    toggle->SetChecked(true);
    m_pPopup->SetParent(manager->GetRootPanel());
    manager->SetPopup(m_pPopup.get(), toggle);
    LayoutPopup();
}

void ScreenBar::ClosePopup()
{
    if (LayeredCheckbox* toggle = GetButton(SCREENBAR_TOGGLE))
        toggle->SetChecked(false);
    if (!m_pPopup)
        return;
    m_pPopup->SetParent(nullptr);
    PanelManager* manager = PanelManager::GetCurrent();
    // Another popup may be the current one by now, and that one must stay open.
    if (manager && manager->GetPopup() == m_pPopup.get())
        manager->SetPopup(nullptr, nullptr);
}

// Centres the popup on the toggle and puts it above the bar: a toggle at 300 with width 30 and a
// popup 50 wide give 300 + (30 - 50) / 2 = 290, an overhang of 10 on both sides.
void ScreenBar::LayoutPopup()
{
    LayeredCheckbox* toggle = GetButton(SCREENBAR_TOGGLE);
    if (!toggle) {
        m_pPopup->SetRect(Rect{});
        return;
    }
    const int32_t width = m_pPopup->GetPreferredWidth(), height = m_pPopup->GetPreferredHeight();
    const Rect& t = toggle->GetRect();
    m_pPopup->SetRect(
        Rect{t.x + (t.width - width) / 2, GetRect().y - height - GetPanelSeparation(), width, height});
}

// Measures the frame time and advances the chat pulse, whose colour serves both the chat and the
// objectives button, so the two glow in step. DrawTimer uses the same frame time.
void ScreenBar::UpdateGlow()
{
    const double now = m_Clock();
    // The first call has no earlier time and counts as 0 seconds; a clock that steps back also
    // gives 0 instead of a negative step.
    m_FrameSeconds = m_LastTime < 0.0 ? 0.0f : float(std::max(now - m_LastTime, 0.0));
    m_LastTime = now;
    m_ChatPulse.Update(m_FrameSeconds);
    const float* colour = m_ChatPulse.GetColour();
    if (LayeredCheckbox* chat = GetButton(SCREENBAR_CHAT)) {
        const bool unread = m_pChat && m_pChat->HasUnreadChat();
        // A hidden button keeps its glow until it shows again.
        if (unread && !chat->IsHidden())
            chat->SetOverrideColour(colour, true);
        else if (!unread)
            chat->SetOverrideColour(colour, false);
    }
    // Unlike the chat button, this one loses its glow while hidden.
    if (LayeredCheckbox* objectives = GetButton(SCREENBAR_OBJECTIVES))
        objectives->SetOverrideColour(colour, !objectives->IsHidden() && m_bObjectivesAttention);
}

int32_t ScreenBar::CountdownSeconds(float secondsLeft)
{
    // Written as a negated comparison so that NaN also ends up as 0.
    if (!(secondsLeft > kFloatEpsilon))
        return 0;
    // Whole seconds rounded up; far beyond any turn limit the count stops.
    const float up = secondsLeft + 0.99f;
    // 4.2 becomes 5.19 and gives 5, while 4.0 becomes 4.99 and stays 4. The limit keeps the cast
    // within int32_t, which ends at 2147483647.
    return up >= 2.0e9f ? 2000000000 : int32_t(up);
}

std::string ScreenBar::FormatCountdown(float secondsLeft)
{
    const int32_t s = CountdownSeconds(secondsLeft);
    // The largest count, 2000000000, prints as "33333333:20", which fits with its terminator. An
    // input of 75.3 gives 76 seconds and prints as "1:16".
    char text[16];
    std::snprintf(text, sizeof(text), "%d:%02d", s / 60, s % 60);
    return text;
}

void ScreenBar::DrawTimer(float alpha)
{
    // Reset before the early returns, so that neither an old text nor an old warning outlasts the
    // countdown.
    m_TimerText.clear();
    m_bTimerWarning = false;
    if (!m_TimerSource)
        return;
    // FLT_MAX stands for a value the source didn't set: without a time nothing is drawn, and
    // without a threshold there is no warning.
    float secondsLeft = FLT_MAX, threshold = FLT_MAX;
    m_TimerSource(secondsLeft, threshold);
    if (secondsLeft == FLT_MAX)
        return;
    const int32_t s = CountdownSeconds(secondsLeft);
    m_TimerText = FormatCountdown(secondsLeft);
    float colour[4];
    // The upper bound keeps the cast in range. The threshold is cut to whole seconds and compared
    // with the displayed count, so 10.9 starts the warning when the display reaches 10.
    if (threshold != FLT_MAX && threshold < 2.0e9f && int32_t(threshold) >= s) {
        m_bTimerWarning = true;
        m_TimerPulse.Update(m_FrameSeconds);
        Faded(m_TimerPulse.GetColour(), alpha, colour);
    } else {
        Faded(m_TimerColor, alpha, colour);
    }
    // Draw runs many times per second, so m_LastSecond limits the sound to once per count. The
    // counts 19 to 16 and 14 to 11 are silent but are still recorded.
    if (s <= 20 && s != m_LastSecond) {
        const char* sound = nullptr;
        if (s == 0)
            sound = s_ZeroTimeSound.c_str();
        else if (s == 20 || s == 15 || s <= 10)
            sound = s_CountdownSound.c_str();
        // An empty sound name plays nothing.
        if (sound && *sound)
            PlaySoundOnce(sound, SOUND_CATEGORY_GUI, 0, 1.0f);
        m_LastSecond = s;
    }
    const TextAlign right(2, 0);
    m_TimerFont.DrawText(m_TimerText.c_str(), m_TimerRect, &right, colour, false);
}

void ScreenBar::Draw(float a)
{
    // 1. The chat button shows whether the chat window is open.
    if (LayeredCheckbox* chat = GetButton(SCREENBAR_CHAT))
        chat->SetChecked(m_pChat && m_pChat->IsChatWindowOpen());

    auto drawMiddle = [&] {
        if (!m_pMiddlePanel)
            return;
        // Both calls of this lambda stand inside the bar's open batch. It is closed so that the
        // panel or hook can draw by its own means, then reopened for the pieces that follow.
        Sprite::EndBatch();
        if (m_MiddleDraw)
            m_MiddleDraw(m_pMiddlePanel, a);
        else
            m_pMiddlePanel->Draw();
        Sprite::BeginBatch();
    };

    // 2. Everything but the main button in one sprite batch.
    Sprite::BeginBatch();
    float colour[4];
    Faded(m_BackgroundColor, a, colour);
    DrawThreePieceBarH(m_BackgroundLeft, m_BackgroundRight, m_BackgroundRect, colour, m_BackgroundCenter);
    const float exitColour[4] = {1.0f, 1.0f, 1.0f, a};
    DrawSpritePart(m_ExitBackground, m_ExitBackgroundRect, exitColour, 0);
    // The flag decides whether the middle panel lies under the overlay strips or on top of them;
    // one of the two calls runs per frame.
    if (!m_bMiddleAfterOverlay)
        drawMiddle();
    Faded(m_OverlayColor, a, colour);
    DrawThreePieceBarH(m_OverlayLeftL, m_OverlayLeftR, m_LeftOverlayRect, colour, m_OverlayLeftC);
    DrawThreePieceBarH(m_OverlayRightL, m_OverlayRightR, m_RightOverlayRect, colour, m_OverlayRightC);
    // The centre piece spans the space between the strips: a left strip ending at 400 and a right
    // one starting at 700 give a width of 300. Strips that touch or overlap give 0.
    const int32_t centreX = m_LeftOverlayRect.x + m_LeftOverlayRect.width;
    DrawSpritePart(m_OverlayCenter,
                   Rect{centreX, GetRect().y, std::max(m_RightOverlayRect.x - centreX, 0), m_BarHeight},
                   colour, 0);
    if (m_bMiddleAfterOverlay)
        drawMiddle();
    for (int32_t i = 0; i < SCREENBAR_BUTTON_SLOTS; ++i) {
        LayeredCheckbox* button = m_Buttons[size_t(i)].get();
        // The parent test leaves out the buttons in the popup, which would otherwise be drawn here
        // as well.
        if (button && button->GetParent() == this && !button->IsHidden())
            button->DrawAlpha(a);
    }
    if (!m_pExitButton->IsHidden())
        m_pExitButton->DrawAlpha(a);
    Sprite::EndBatch();
    if (!m_pMainButton->IsHidden())
        m_pMainButton->DrawAlpha(a);

    // 3. The pulses, then 4. the countdown and 5. the status line.
    UpdateGlow();
    // Has to follow UpdateGlow, because the warning pulse advances by the frame time measured
    // there.
    DrawTimer(a);
    if (!m_StatusText.empty()) {
        Faded(m_StatusColor, a, colour);
        const TextAlign left(0, 0);
        m_StatusFont.DrawText(m_StatusText.c_str(), m_StatusRect, &left, colour, false);
    }
}
