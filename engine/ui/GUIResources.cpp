/*
 * Owns the look shared by the interface's controls: the default font, a few sprites and the
 * appearance sets of buttons, scroll bars, lists, sliders and checkboxes. One instance registers
 * itself on construction and is reached through Get. Each appearance getter builds its set on the
 * first request and returns the same pointer afterwards; the group getters join such sets, so a
 * list and a separate scroll bar share theirs. Destruction clears the sprites in these sets and in
 * the stock frames before it lets go of the painter.
 */
#include "engine/ui/GUIResources.h"

#include "engine/core/GlobalConsts.h"
#include "engine/core/Log.h"
#include "engine/render/SimplePainter.h"
#include "engine/render/SpriteTable.h"
#include "engine/ui/FrameStyle.h"

#include <cstring>

namespace {
// Set at the end of the constructor and reset by the destructor, so it is null while no instance
// is registered.
GUIResources* s_pGUIResources = nullptr;

void SetTextColour(AppearanceState& state, const float* colour)
{
    // The size comes from the destination, so colour must point to at least that much data.
    std::memcpy(state.m_TextColour, colour, sizeof(state.m_TextColour));
}

// One state's parts from element names (in part order) and its text colour.
void BuildState(AppearanceSet& set, int32_t state, std::initializer_list<const char*> elements,
                const float* textColour)
{
    AppearanceState* entry = set.GetOrCreateState(state);
    int32_t part = 0;
    // Parts are numbered from 0 in list order, so the order of the names in the getters below
    // matters. An empty list still leaves a state that can carry a text colour.
    for (const char* element : elements)
        set.SetElement(state, part++, element);
    if (textColour)
        SetTextColour(*entry, textColour);
}

// The four content colours by control state.
const float* ContentColour(int32_t state)
{
    switch (state) {
    case CONTROL_STATE_DISABLED:
        return g_BrimContentColorDisabled;
    case CONTROL_STATE_PRESSED:
        return g_BrimContentColorPressed;
    case CONTROL_STATE_MOUSEOVER:
        return g_BrimContentColorMouseOver;
    // Idle and any value not listed above share this colour.
    default:
        return g_BrimContentColorIdle;
    }
}
} // namespace

GUIResources::GUIResources(SimplePainter* painter) : m_pPainter(painter)
{
    // This reference is given back at the end of the destructor. A null painter is accepted;
    // outlines are then not drawn.
    if (m_pPainter)
        m_pPainter->AddRef();
    m_DefaultFontDesc.m_FaceName = "Arial";
    m_DefaultFontDesc.m_Height = 15;
    m_DefaultFontDesc.m_Style = FONT_STYLE_BOLD;
    // Without a font system (a headless run) only the description is kept.
    if (IsFontSystemReady())
        m_DefaultFont.Load(m_DefaultFontDesc);
    static const int32_t kWhiteRect[4] = {0, 0, 16, 16};
    m_WhiteBlock.Load("GUI/WhiteBlock.bmp", kWhiteRect, 1);
    m_Selection.LoadFromTable(SpriteTable::Get("BRIM_LIST_SELECTION"));
    // Registered last, so Get doesn't hand out this object before its font and sprites are set up.
    s_pGUIResources = this;
}

GUIResources::~GUIResources()
{
    // An instance that isn't the registered one leaves the pointer and the tooltip renderer alone.
    if (s_pGUIResources == this) {
        s_pGUIResources = nullptr;
        ::SetTooltipRenderer(nullptr);
    }
    // The loop goes over addresses because the owning pointers can't be copied. Sets that were
    // never requested are still null and are skipped.
    for (auto* set : {&m_pLCRButton, &m_pTextButton, &m_pScrollBarTrack, &m_pScrollBarUp, &m_pScrollBarDown,
                      &m_pListBackground, &m_pSliderTrack, &m_pSliderThumb, &m_pCheckbox})
        if (*set)
            (*set)->Clear();
    // The stock frames' sprites belong to the same texture system.
    ReleaseStockFrames();
    SafeRelease(m_pPainter);
}

GUIResources* GUIResources::Get()
{
    return s_pGUIResources;
}

void GUIResources::DrawWhiteBlock(const Rect& rect, const float* colour) const
{
    m_WhiteBlock.Draw(rect, colour, 0);
}

void GUIResources::DrawSelection(const Rect& rect, float alpha) const
{
    // The alpha scales only the fourth component, in a local copy, so the shared colour keeps its
    // value. A stored 0.8 with alpha 0.5 draws at 0.4.
    const float colour[4] = {g_BrimDefaultColor[0], g_BrimDefaultColor[1], g_BrimDefaultColor[2],
                             g_BrimDefaultColor[3] * alpha};
    m_Selection.Draw(rect, colour, 0);
}

const float* GUIResources::GetSelectionColour() const
{
    return g_BrimDefaultColor;
}

void GUIResources::DrawRectOutline(const Rect& rect, const float* colour, int32_t thickness) const
{
    // Begin2D is tested last so that the other early returns don't leave a 2D pass open; End2D
    // runs only after it succeeded.
    if (!m_pPainter || thickness <= 0 || !m_pPainter->Begin2D(nullptr))
        return;
    // Each outline runs along the pixels from (left, top) to (right, bottom)
    // inclusive. GL line strips leave a corner pixel out on some rasterisers,
    // so every outline is four one-pixel bars that meet without overlapping
    // (a translucent colour is not blended twice at the corners).
    for (int32_t i = 0; i < thickness; ++i) {
        // Ring i lies i pixels inside the rectangle on every side, so the outline thickens
        // inwards.
        const float left = float(rect.x + i);
        const float top = float(rect.y + i);
        const float right = float(rect.x + rect.width - 1 - i);
        const float bottom = float(rect.y + rect.height - 1 - i);
        // The rings have met in the middle and nothing is left to draw. A 10 by 6 rectangle with
        // thickness 5 stops at i = 3, where top is 3 and bottom is 2.
        if (right < left || bottom < top)
            break;
        // Each row holds a bar's top left and its exclusive bottom right. For a 10 by 6 rectangle
        // at (0, 0), the first ring has (0, 0)-(10, 1), (0, 5)-(10, 6), (0, 1)-(1, 5) and (9,
        // 1)-(10, 5); the side bars leave the corners to the top and bottom bars.
        const float bars[4][4] = {{left, top, right + 1, top + 1},
                                  {left, bottom, right + 1, bottom + 1},
                                  {left, top + 1, left + 1, bottom},
                                  {right, top + 1, right + 1, bottom}};
        for (int bar = 0; bar < 4; ++bar) {
            // A ring one pixel high or wide is its top bar alone.
            if (bar == 1 && bottom == top)
                continue;
            // In a ring two pixels high, the side bars would have no height, since top + 1 equals
            // bottom. In a ring one pixel wide, the right bar would cover the left one again.
            if (bar >= 2 && (bottom - top < 2 || (bar == 3 && right == left)))
                continue;
            m_pPainter->DrawRect2D(colour, &bars[bar][0], &bars[bar][2]);
        }
    }
    m_pPainter->End2D();
}

AppearanceSet* GUIResources::GetLCRButtonAppearance()
{
    // The set stays owned by this object, so callers must not delete the pointer or keep it longer
    // than the resources. The parts run centre, left, right.
    if (!m_pLCRButton) {
        m_pLCRButton = std::make_unique<AppearanceSet>();
        AppearanceSet& set = *m_pLCRButton;
        BuildState(set, CONTROL_STATE_IDLE,
                   {"BRIM_LCRBUTTON_IDLE_CENTER", "BRIM_LCRBUTTON_IDLE_LEFT", "BRIM_LCRBUTTON_IDLE_RIGHT"},
                   ContentColour(CONTROL_STATE_IDLE));
        BuildState(set, CONTROL_STATE_MOUSEOVER,
                   {"BRIM_LCRBUTTON_MOUSEOVER_CENTER", "BRIM_LCRBUTTON_MOUSEOVER_LEFT",
                    "BRIM_LCRBUTTON_MOUSEOVER_RIGHT"},
                   ContentColour(CONTROL_STATE_MOUSEOVER));
        BuildState(
            set, CONTROL_STATE_PRESSED,
            {"BRIM_LCRBUTTON_PRESSED_CENTER", "BRIM_LCRBUTTON_PRESSED_LEFT", "BRIM_LCRBUTTON_PRESSED_RIGHT"},
            ContentColour(CONTROL_STATE_PRESSED));
        BuildState(set, CONTROL_STATE_DISABLED,
                   {"BRIM_LCRBUTTON_DISABLED_CENTER", "BRIM_LCRBUTTON_DISABLED_LEFT",
                    "BRIM_LCRBUTTON_DISABLED_RIGHT"},
                   ContentColour(CONTROL_STATE_DISABLED));
    }
    return m_pLCRButton.get();
}

AppearanceSet* GUIResources::GetTextButtonAppearance()
{
    if (!m_pTextButton) {
        m_pTextButton = std::make_unique<AppearanceSet>();
        // This button has no sprites: its states differ only in text colour.
        for (int32_t state = 0; state < CONTROL_STATE_COUNT; ++state)
            BuildState(*m_pTextButton, state, {}, ContentColour(state));
    }
    return m_pTextButton.get();
}

AppearanceSet* GUIResources::GetScrollBarUpAppearance()
{
    if (!m_pScrollBarUp) {
        m_pScrollBarUp = std::make_unique<AppearanceSet>();
        // Only the idle state is built here, with one part and no text colour of its own.
        BuildState(*m_pScrollBarUp, CONTROL_STATE_IDLE, {"BRIM_SCROLLBAR_IDLE_BUTTONUP"}, nullptr);
    }
    return m_pScrollBarUp.get();
}

AppearanceSet* GUIResources::GetScrollBarDownAppearance()
{
    if (!m_pScrollBarDown) {
        m_pScrollBarDown = std::make_unique<AppearanceSet>();
        BuildState(*m_pScrollBarDown, CONTROL_STATE_IDLE, {"BRIM_SCROLLBAR_IDLE_BUTTONDN"}, nullptr);
    }
    return m_pScrollBarDown.get();
}

AppearanceSet* GUIResources::GetScrollBarTrackAppearance()
{
    if (!m_pScrollBarTrack) {
        m_pScrollBarTrack = std::make_unique<AppearanceSet>();
        // One state holds both pieces of the control: parts 0 and 1 are the track's cap and
        // centre, parts 2 and 3 the thumb's.
        BuildState(*m_pScrollBarTrack, CONTROL_STATE_IDLE,
                   {"BRIM_SCROLLBAR_IDLE_TRACK_CAP", "BRIM_SCROLLBAR_IDLE_TRACK_CTR",
                    "BRIM_SCROLLBAR_IDLE_THUMB_CAP", "BRIM_SCROLLBAR_IDLE_THUMB_CTR"},
                   nullptr);
    }
    return m_pScrollBarTrack.get();
}

const ScrollBarAppearance* GUIResources::GetScrollBarAppearance()
{
    // The group only refers to the three sets, which the getters create when needed, so it doesn't
    // matter which was asked for first.
    if (!m_pScrollBarGroup) {
        m_pScrollBarGroup = std::make_unique<ScrollBarAppearance>();
        m_pScrollBarGroup->m_pUpButton = GetScrollBarUpAppearance();
        m_pScrollBarGroup->m_pDownButton = GetScrollBarDownAppearance();
        m_pScrollBarGroup->m_pTrack = GetScrollBarTrackAppearance();
    }
    return m_pScrollBarGroup.get();
}

AppearanceSet* GUIResources::GetListBackgroundAppearance()
{
    if (!m_pListBackground) {
        m_pListBackground = std::make_unique<AppearanceSet>();
        // The vertical edge is part 2 and the horizontal edge part 3, the reverse of the order
        // FrameStyle::SetElements takes.
        BuildState(*m_pListBackground, CONTROL_STATE_IDLE,
                   {"BRIM_LIST_IDLE_BACKGROUND_CORNER", "BRIM_LIST_IDLE_BACKGROUND_CENTER",
                    "BRIM_LIST_IDLE_BACKGROUND_VEDGE", "BRIM_LIST_IDLE_BACKGROUND_HEDGE"},
                   nullptr);
    }
    return m_pListBackground.get();
}

const ListAppearance* GUIResources::GetListAppearance()
{
    if (!m_pListGroup) {
        m_pListGroup = std::make_unique<ListAppearance>();
        m_pListGroup->m_pBackground = GetListBackgroundAppearance();
        // This is the same group that GetScrollBarAppearance returns to other callers, so a change
        // to it shows in both.
        m_pListGroup->m_pScrollBar = GetScrollBarAppearance();
    }
    return m_pListGroup.get();
}

AppearanceSet* GUIResources::GetSliderTrackAppearance()
{
    if (!m_pSliderTrack) {
        m_pSliderTrack = std::make_unique<AppearanceSet>();
        // The parts run left, centre, right here, unlike the button above, whose centre comes
        // first.
        BuildState(
            *m_pSliderTrack, CONTROL_STATE_IDLE,
            {"BRIM_SLIDER_TRACK_IDLE_CAPL", "BRIM_SLIDER_TRACK_IDLE_CENTER", "BRIM_SLIDER_TRACK_IDLE_CAPR"},
            nullptr);
    }
    return m_pSliderTrack.get();
}

AppearanceSet* GUIResources::GetSliderThumbAppearance()
{
    if (!m_pSliderThumb) {
        m_pSliderThumb = std::make_unique<AppearanceSet>();
        // The thumb is a single part, with a different sprite for each of the four states.
        AppearanceSet& set = *m_pSliderThumb;
        BuildState(set, CONTROL_STATE_IDLE, {"BRIM_SLIDER_THUMB_IDLE"}, nullptr);
        BuildState(set, CONTROL_STATE_MOUSEOVER, {"BRIM_SLIDER_THUMB_MOUSEOVER"}, nullptr);
        BuildState(set, CONTROL_STATE_PRESSED, {"BRIM_SLIDER_THUMB_PRESSED"}, nullptr);
        BuildState(set, CONTROL_STATE_DISABLED, {"BRIM_SLIDER_THUMB_DISABLED"}, nullptr);
    }
    return m_pSliderThumb.get();
}

const SliderAppearance* GUIResources::GetSliderAppearance()
{
    if (!m_pSliderGroup) {
        m_pSliderGroup = std::make_unique<SliderAppearance>();
        m_pSliderGroup->m_pTrack = GetSliderTrackAppearance();
        m_pSliderGroup->m_pThumb = GetSliderThumbAppearance();
    }
    return m_pSliderGroup.get();
}

AppearanceSet* GUIResources::GetCheckboxAppearance()
{
    if (!m_pCheckbox) {
        m_pCheckbox = std::make_unique<AppearanceSet>();
        AppearanceSet& set = *m_pCheckbox;
        // In each state, part 0 is the checked box and part 1 the unchecked one.
        BuildState(set, CONTROL_STATE_IDLE, {"BRIM_CHECKBOX_IDLE_CHECKED", "BRIM_CHECKBOX_IDLE_UNCHECKED"},
                   ContentColour(CONTROL_STATE_IDLE));
        BuildState(set, CONTROL_STATE_DISABLED,
                   {"BRIM_CHECKBOX_DISABLED_CHECKED", "BRIM_CHECKBOX_DISABLED_UNCHECKED"},
                   ContentColour(CONTROL_STATE_DISABLED));
        BuildState(set, CONTROL_STATE_MOUSEOVER,
                   {"BRIM_CHECKBOX_MOUSEOVER_CHECKED", "BRIM_CHECKBOX_MOUSEOVER_UNCHECKED"},
                   ContentColour(CONTROL_STATE_MOUSEOVER));
        BuildState(set, CONTROL_STATE_PRESSED,
                   {"BRIM_CHECKBOX_PRESSED_CHECKED", "BRIM_CHECKBOX_PRESSED_UNCHECKED"},
                   ContentColour(CONTROL_STATE_PRESSED));
    }
    return m_pCheckbox.get();
}

// The renderer is kept outside this object. The leading :: picks the free function; without it the
// method would call itself.
void GUIResources::SetTooltipRenderer(TooltipRenderer renderer)
{
    ::SetTooltipRenderer(renderer);
}

TooltipRenderer GUIResources::GetTooltipRenderer() const
{
    return ::GetTooltipRenderer();
}

bool CreateGUIResources(SimplePainter* painter)
{
    // A second call counts as success but ignores its painter; the existing resources keep the one
    // they were built with.
    if (s_pGUIResources) {
        LogWarning("CreateGUIResources: the GUI resources exist already\n");
        return true;
    }
    // The result isn't stored here because the constructor registers the object;
    // DestroyGUIResources deletes it through that pointer.
    new GUIResources(painter);
    return s_pGUIResources != nullptr;
}

void DestroyGUIResources()
{
    // The destructor resets the pointer, and deleting null does nothing, so a repeated call has no
    // effect.
    delete s_pGUIResources;
}
