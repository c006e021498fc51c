/*
 * Builds, owns and hands out the shared looks of the UI controls: frames, button and slider
 * styles, the popup menu and list box styles, and a few loose sprites with the functions that draw
 * them. Colour tables are tied to labels in the globals file during static initialisation, and the
 * style builders read them later. StockUIStyles::Init builds the common styles in an order where
 * later ones borrow earlier ones, while rarer ones are built by their getter on first use. All of
 * them sit in one Styles object; getters return borrowed pointers that stay good until
 * StockUIStyles::Shutdown frees the objects. The Init...Style functions fill a set or source
 * supplied by the caller, and the popup functions are installed as callbacks of the menu style.
 */
#include "game/ui/controls/StockUIStyles.h"

#include "engine/core/GlobalConsts.h"
#include "engine/render/Font.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteTable.h"
#include "engine/ui/MenuItemList.h"
#include "engine/ui/StockTooltip.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// The path is handed to each entry below, so moving the colours to another data file needs a
// change only here.
const char kGlobalsFile[] = "Data/globals.txt";

// The icon button colours, each group by control state (idle, disabled,
// pressed, mouse-over).
float s_IconColours[4][4] = {{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}};
// Rows are indexed directly by control state, so the CONTROL_STATE_ values must stay in step with
// the row order: 0 idle, 1 disabled, 2 pressed, 3 mouse-over. A fifth state would need a fifth row
// in each table, because the builders loop up to CONTROL_STATE_COUNT and read one row per pass.
float s_IconCheckedColours[4][4] = {{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}};
float s_BackgroundColours[4][4] = {{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}};
float s_BackgroundCheckedColours[4][4] = {{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}};
// InitListBoxStyle copies these rows into the style it fills. Init does that for the stock list
// box, so the labels must have been read before Init for their values to show there; a later
// change does not reach a style already filled.
float s_ListBlackColours[4][4] = {{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}};
float s_ListGreyColours[4][4] = {{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}};
// The page tables are copied too: element rows become image colours and content rows become text
// colours in InitEmpirePageButtonStyle. GetTabButtonStyle then replaces both for the disabled
// state.
float s_PageElementColours[4][4] = {{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}};
float s_PageContentColours[4][4] = {{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}};

// An entry binds one row, passed as a pointer to its four floats, to a label and a parser. The
// tables have constant initialisers, so they already hold opaque white when these constructors
// run, and a row that is never parsed simply stays white.
GlobalConstEntry s_IconColoursIdleEntry(s_IconColours[0], "ICONBUTTON_ICON_COLOR_IDLE", ParseConstColor,
                                        kGlobalsFile);
GlobalConstEntry s_IconColoursDisabledEntry(s_IconColours[1], "ICONBUTTON_ICON_COLOR_DISABLED",
                                            ParseConstColor, kGlobalsFile);
GlobalConstEntry s_IconColoursPressedEntry(s_IconColours[2], "ICONBUTTON_ICON_COLOR_PRESSED", ParseConstColor,
                                           kGlobalsFile);
GlobalConstEntry s_IconColoursMouseOverEntry(s_IconColours[3], "ICONBUTTON_ICON_COLOR_MOUSEOVER",
                                             ParseConstColor, kGlobalsFile);
GlobalConstEntry s_IconCheckedColoursIdleEntry(s_IconCheckedColours[0], "ICONBUTTON_ICON_COLOR_IDLE_CHECKED",
                                               ParseConstColor, kGlobalsFile);
GlobalConstEntry s_IconCheckedColoursDisabledEntry(s_IconCheckedColours[1],
                                                   "ICONBUTTON_ICON_COLOR_DISABLED_CHECKED", ParseConstColor,
                                                   kGlobalsFile);
GlobalConstEntry s_IconCheckedColoursPressedEntry(s_IconCheckedColours[2],
                                                  "ICONBUTTON_ICON_COLOR_PRESSED_CHECKED", ParseConstColor,
                                                  kGlobalsFile);
GlobalConstEntry s_IconCheckedColoursMouseOverEntry(s_IconCheckedColours[3],
                                                    "ICONBUTTON_ICON_COLOR_MOUSEOVER_CHECKED",
                                                    ParseConstColor, kGlobalsFile);
GlobalConstEntry s_BackgroundColoursIdleEntry(s_BackgroundColours[0], "ICONBUTTON_BG_COLOR_IDLE",
                                              ParseConstColor, kGlobalsFile);
GlobalConstEntry s_BackgroundColoursDisabledEntry(s_BackgroundColours[1], "ICONBUTTON_BG_COLOR_DISABLED",
                                                  ParseConstColor, kGlobalsFile);
GlobalConstEntry s_BackgroundColoursPressedEntry(s_BackgroundColours[2], "ICONBUTTON_BG_COLOR_PRESSED",
                                                 ParseConstColor, kGlobalsFile);
GlobalConstEntry s_BackgroundColoursMouseOverEntry(s_BackgroundColours[3], "ICONBUTTON_BG_COLOR_MOUSEOVER",
                                                   ParseConstColor, kGlobalsFile);
GlobalConstEntry s_BackgroundCheckedColoursIdleEntry(s_BackgroundCheckedColours[0],
                                                     "ICONBUTTON_BG_COLOR_IDLE_CHECKED", ParseConstColor,
                                                     kGlobalsFile);
GlobalConstEntry s_BackgroundCheckedColoursDisabledEntry(s_BackgroundCheckedColours[1],
                                                         "ICONBUTTON_BG_COLOR_DISABLED_CHECKED",
                                                         ParseConstColor, kGlobalsFile);
GlobalConstEntry s_BackgroundCheckedColoursPressedEntry(s_BackgroundCheckedColours[2],
                                                        "ICONBUTTON_BG_COLOR_PRESSED_CHECKED",
                                                        ParseConstColor, kGlobalsFile);
GlobalConstEntry s_BackgroundCheckedColoursMouseOverEntry(s_BackgroundCheckedColours[3],
                                                          "ICONBUTTON_BG_COLOR_MOUSEOVER_CHECKED",
                                                          ParseConstColor, kGlobalsFile);
GlobalConstEntry s_ListBlackColoursIdleEntry(s_ListBlackColours[0], "DDL_BLACKBG_IDLE", ParseConstColor,
                                             kGlobalsFile);
GlobalConstEntry s_ListBlackColoursDisabledEntry(s_ListBlackColours[1], "DDL_BLACKBG_DISABLED",
                                                 ParseConstColor, kGlobalsFile);
GlobalConstEntry s_ListBlackColoursPressedEntry(s_ListBlackColours[2], "DDL_BLACKBG_PRESSED", ParseConstColor,
                                                kGlobalsFile);
GlobalConstEntry s_ListBlackColoursMouseOverEntry(s_ListBlackColours[3], "DDL_BLACKBG_MOUSEOVER",
                                                  ParseConstColor, kGlobalsFile);
GlobalConstEntry s_ListGreyColoursIdleEntry(s_ListGreyColours[0], "DDL_GREYBG_IDLE", ParseConstColor,
                                            kGlobalsFile);
GlobalConstEntry s_ListGreyColoursDisabledEntry(s_ListGreyColours[1], "DDL_GREYBG_DISABLED", ParseConstColor,
                                                kGlobalsFile);
GlobalConstEntry s_ListGreyColoursPressedEntry(s_ListGreyColours[2], "DDL_GREYBG_PRESSED", ParseConstColor,
                                               kGlobalsFile);
GlobalConstEntry s_ListGreyColoursMouseOverEntry(s_ListGreyColours[3], "DDL_GREYBG_MOUSEOVER",
                                                 ParseConstColor, kGlobalsFile);
GlobalConstEntry s_PageElementColoursIdleEntry(s_PageElementColours[0], "PROPPAGEBTN_ELEMENTCLR_IDLE",
                                               ParseConstColor, kGlobalsFile);
GlobalConstEntry s_PageElementColoursDisabledEntry(s_PageElementColours[1], "PROPPAGEBTN_ELEMENTCLR_DISABLED",
                                                   ParseConstColor, kGlobalsFile);
GlobalConstEntry s_PageElementColoursPressedEntry(s_PageElementColours[2], "PROPPAGEBTN_ELEMENTCLR_PRESSED",
                                                  ParseConstColor, kGlobalsFile);
GlobalConstEntry s_PageElementColoursMouseOverEntry(s_PageElementColours[3],
                                                    "PROPPAGEBTN_ELEMENTCLR_MOUSEOVER", ParseConstColor,
                                                    kGlobalsFile);
GlobalConstEntry s_PageContentColoursIdleEntry(s_PageContentColours[0], "PROPPAGEBTN_CONTENTCLR_IDLE",
                                               ParseConstColor, kGlobalsFile);
GlobalConstEntry s_PageContentColoursDisabledEntry(s_PageContentColours[1], "PROPPAGEBTN_CONTENTCLR_DISABLED",
                                                   ParseConstColor, kGlobalsFile);
GlobalConstEntry s_PageContentColoursPressedEntry(s_PageContentColours[2], "PROPPAGEBTN_CONTENTCLR_PRESSED",
                                                  ParseConstColor, kGlobalsFile);
GlobalConstEntry s_PageContentColoursMouseOverEntry(s_PageContentColours[3],
                                                    "PROPPAGEBTN_CONTENTCLR_MOUSEOVER", ParseConstColor,
                                                    kGlobalsFile);

// Maps a state to the shared brim content colour. Idle and any value outside the three named cases
// fall to the idle colour, so the result is never null. The pointer refers to the global itself;
// callers here copy the four floats out when they build a style, which fixes the colour at that
// moment.
const float* ContentColour(int32_t state)
{
    switch (state) {
    case CONTROL_STATE_DISABLED:
        return g_BrimContentColorDisabled;
    case CONTROL_STATE_PRESSED:
        return g_BrimContentColorPressed;
    case CONTROL_STATE_MOUSEOVER:
        return g_BrimContentColorMouseOver;
    default:
        return g_BrimContentColorIdle;
    }
}

// Copies exactly four floats, so both pointers must refer to at least four. The ranges must not
// overlap in a way that puts the target inside the source.
void CopyColour(float* to, const float* from)
{
    std::copy(from, from + 4, to);
}

// The frames built by Init, in their building order.
enum FrameSlot {
    // The values index Styles::m_Frames, and FRAME_COUNT sizes that array. A new slot needs both
    // an assignment in Init and a getter, otherwise it stays null.
    FRAME_STANDARD_BACKGROUND,
    FRAME_SHADOW_BACKGROUND,
    FRAME_TITLE_BACKGROUND,
    FRAME_TECH_BENEFIT,
    FRAME_VERYTHIN_BORDER,
    FRAME_VERYTHIN_BORDER_FILL,
    FRAME_POPUP_BORDER,
    FRAME_POPUP_ITEM_HIGHLIGHT,
    FRAME_MAINMENU_DIALOG,
    FRAME_SELECTION_STANCES,
    FRAME_COUNT
};

// Stand-alone sprites, in loading order.
enum SpriteSlot {
    SPRITE_GRADIENT_EDGE,
    SPRITE_GRADIENT_FILL,
    SPRITE_GROUPHEADER_CAPL,
    SPRITE_GROUPHEADER_CAPR,
    SPRITE_GROUPHEADER_FILL,
    SPRITE_SHIPBG_CORNER,
    SPRITE_SHIPBG_FILL,
    SPRITE_PLAYERCOLOR_CORNER,
    SPRITE_PLAYERCOLOR_FILL,
    SPRITE_CURSOR,
    SPRITE_COUNT
};

// Runs parallel to SpriteSlot: Init loads name i into sprite i. Inserting a slot without inserting
// its name at the same place would shift the later sprites to the wrong art.
const char* const kSpriteNames[SPRITE_COUNT] = {"FLEETMAN_BACKGROUND_GRADIENT_EDGE",
                                                "FLEETMAN_BACKGROUND_GRADIENT_FILL",
                                                "LIST_GROUPHEADER_CAPL",
                                                "LIST_GROUPHEADER_CAPR",
                                                "LIST_GROUPHEADER_FILL",
                                                "FLEETLIST_SHIPBG_CORNER",
                                                "FLEETLIST_SHIPBG_FILL",
                                                "THINBORDERFILL_PLAYERCOLOR_CORNER",
                                                "THINBORDERFILL_PLAYERCOLOR_FILL",
                                                "ICON_CURSOR"};

// The position is the button index used by GetScreenBarButtonStyle, and the name is the key used
// by GetScreenBarButtonStyleByIcon. BARBUTTON_TRADE, for example, is index 6. No entry may be
// null, since the lookup passes each one to strcmp.
const char* const kScreenBarIcons[SCREENBAR_BUTTON_COUNT] = {
    "BARBUTTON_CHAT",       "BARBUTTON_INFO",     "BARBUTTON_FLEETLINES", "BARBUTTON_STARS",
    "BARBUTTON_OBJECTIVES", "BARBUTTON_POLMAP",   "BARBUTTON_TRADE",      "BARBUTTON_TOGGLE",
    "BARBUTTON_ENEMYNODES", "BARBUTTON_SENSORNET"};
const char* const kPoliticalMapIcons[POLMAP_BUTTON_COUNT] = {"POLMAP_BUTTON_ALLIANCE", "POLMAP_BUTTON_COMBAT",
                                                             "POLMAP_BUTTON_MILITARY"};

// The lazily built styles.
enum LazySlot {
    // These slots stay null until a getter asks for them. Three slots hold slider tracks and one a
    // thumb; they own the sets that the SliderStyle objects in m_Sliders only point at.
    LAZY_END_TURN,
    LAZY_EXIT_SCREEN,
    LAZY_CLIMATE_THUMB,
    LAZY_OVERHARVEST_TRACK,
    LAZY_CLIMATE_TRACK,
    LAZY_SYSTEM_BUDGET_TRACK,
    LAZY_EMPIRE_BUDGET_TRACK,
    LAZY_SUPPORT_SLIDER,
    LAZY_SUPPORT_BUTTON,
    LAZY_SLOT_KICK,
    LAZY_SLOT_OPEN,
    LAZY_SLOT_AI,
    LAZY_SLOT_PASSWORD,
    LAZY_THIN_EDIT,
    LAZY_TAB,
    LAZY_COUNT
};

// Numbered apart from LazySlot because a slider is a separate object from its track: each slider
// here has a matching track slot there.
enum SliderSlot {
    SLIDER_OVERHARVEST,
    SLIDER_CLIMATE_HAZARD,
    SLIDER_SYSTEM_BUDGET,
    SLIDER_EMPIRE_BUDGET,
    SLIDER_COUNT
};

// The single owner of everything built here. Several members borrow from others: sliders point at
// sets in m_Lazy or at m_pEmpireThumb, and the list box points at the title frame and the arrow
// sets. Replacing one owner on its own would leave such a pointer dangling.
struct Styles {
    std::array<std::unique_ptr<FrameStyle>, FRAME_COUNT> m_Frames;
    std::unique_ptr<AppearanceSet> m_pEmpireThumb;
    std::array<std::unique_ptr<AppearanceSet>, SCREENBAR_BUTTON_COUNT> m_ScreenBar;
    std::array<std::unique_ptr<AppearanceSet>, POLMAP_BUTTON_COUNT> m_PoliticalMap;
    std::unique_ptr<PopupMenuStyle> m_pPopupMenu;
    // The arrow sets serve both as button styles in their own right and as the parts
    // InitListBoxStyle borrows, so a change to one shows in both places.
    std::unique_ptr<AppearanceSet> m_pLeftArrow, m_pRightArrow, m_pUpArrow, m_pDownArrow;
    std::unique_ptr<AppearanceSet> m_pPanelClose, m_pTrash, m_pEventsNext, m_pEventsPrevious;
    std::unique_ptr<AppearanceSet> m_pListExpand, m_pListCollapse;
    std::unique_ptr<AppearanceSet> m_pRound, m_pRoundToggle, m_pNote;
    std::unique_ptr<DropListSource> m_pListBox;
    std::array<Sprite, SPRITE_COUNT> m_Sprites;
    std::array<std::unique_ptr<AppearanceSet>, LAZY_COUNT> m_Lazy;
    std::array<std::unique_ptr<SliderStyle>, SLIDER_COUNT> m_Sliders;
};

// The object is created on the first call, so it does not depend on the order of static
// initialisation between source files. Before Init its pointers are all null, which is why the
// plain getters then return null.
Styles& GetStyles()
{
    static Styles s_Styles;
    return s_Styles;
}

// The argument order is corner, centre, horizontal edge, vertical edge. Init passes a null centre
// for the very thin border, which has only an outline.
std::unique_ptr<FrameStyle> MakeFrame(const char* corner, const char* centre, const char* horizontalEdge,
                                      const char* verticalEdge)
{
    return std::make_unique<FrameStyle>(corner, centre, horizontalEdge, verticalEdge);
}

// A one-part set from its elements by state (null: the state has no element).
std::unique_ptr<AppearanceSet> MakeStateSet(const char* idle, const char* mouseOver, const char* disabled,
                                            const char* pressed)
{
    auto set = std::make_unique<AppearanceSet>();
    const std::pair<int32_t, const char*> states[] = {{CONTROL_STATE_IDLE, idle},
                                                      {CONTROL_STATE_MOUSEOVER, mouseOver},
                                                      {CONTROL_STATE_DISABLED, disabled},
                                                      {CONTROL_STATE_PRESSED, pressed}};
    for (const auto& [state, element] : states)
        if (element)
            set->SetElement(state, 0, element);
    return set;
}

// Gives Init a heap-owned set around the public builder, which itself only fills a set that
// already exists.
std::unique_ptr<AppearanceSet> MakeScreenBarCheckSet(const char* icon)
{
    auto set = std::make_unique<AppearanceSet>();
    InitScreenBarCheckButtonStyle(set.get(), icon);
    return set;
}

// Dims the disabled state when its art is the idle art or needs further fading. Grey goes to all
// three colour channels: 0.7 with alpha 0.5 gives {0.7, 0.7, 0.7, 0.5}. The state is created if it
// does not exist yet.
void SetDisabledElementColour(AppearanceSet& set, float grey, float alpha)
{
    const float colour[4] = {grey, grey, grey, alpha};
    CopyColour(set.GetOrCreateState(CONTROL_STATE_DISABLED)->m_ImageColour, colour);
}

// A three-piece button (part 0 centre, 1 left, 2 right) of "<prefix>_<STATE>_<PIECE>".
void BuildThreePiece(AppearanceSet& set, const char* prefix, bool withDisabled)
{
    static const std::pair<int32_t, const char*> kStates[] = {{CONTROL_STATE_IDLE, "IDLE"},
                                                              {CONTROL_STATE_DISABLED, "DISABLED"},
                                                              {CONTROL_STATE_MOUSEOVER, "MOUSEOVER"},
                                                              {CONTROL_STATE_PRESSED, "PRESSED"}};
    static const char* const kPieces[3] = {"CENTER", "LEFT", "RIGHT"};
    for (const auto& [state, name] : kStates) {
        // Skipping the whole pass leaves out the disabled text colour as well as the three pieces,
        // so the state is not created here at all.
        if (state == CONTROL_STATE_DISABLED && !withDisabled)
            continue;
        for (int32_t part = 0; part < 3; ++part) {
            // The buffer is reused for each part, so the name is valid only during the SetElement
            // call. snprintf would cut a name longer than 95 characters, and a cut name would no
            // longer match its element; prefixes must stay short.
            char element[96];
            std::snprintf(element, sizeof(element), "%s_%s_%s", prefix, name, kPieces[part]);
            set.SetElement(state, part, element);
        }
        CopyColour(set.GetOrCreateState(state)->m_TextColour, ContentColour(state));
    }
}

// Both pointers are borrowed: the sets stay owned by Styles and must outlive the slider.
std::unique_ptr<SliderStyle> MakeSlider(AppearanceSet* track, AppearanceSet* thumb)
{
    auto slider = std::make_unique<SliderStyle>();
    slider->m_pTrack = track;
    slider->m_pThumb = thumb;
    return slider;
}

// A lazy slider: its track set (three parts of the idle state) and the thumb.
const SliderStyle* LazySlider(SliderSlot slot, LazySlot trackSlot, const char* prefix, AppearanceSet* thumb)
{
    Styles& styles = GetStyles();
    if (!styles.m_Sliders[slot]) {
        auto& track = styles.m_Lazy[trackSlot];
        track = std::make_unique<AppearanceSet>();
        // Here part 0 is the left cap and part 1 the centre, unlike BuildThreePiece, where part 0
        // is the centre. OVERHARVEST gives OVERHARVEST_IDLE_TRACK_CAPL for part 0.
        static const char* const kPieces[3] = {"CAPL", "CENTER", "CAPR"};
        for (int32_t part = 0; part < 3; ++part) {
            char element[96];
            std::snprintf(element, sizeof(element), "%s_IDLE_TRACK_%s", prefix, kPieces[part]);
            track->SetElement(CONTROL_STATE_IDLE, part, element);
        }
        styles.m_Sliders[slot] = MakeSlider(track.get(), thumb);
    }
    return styles.m_Sliders[slot].get();
}

// A lazy image button without a disabled look: "<prefix>_IDLE", "_MOUSEOVER", "_PRESSED".
AppearanceSet* LazySlotButton(LazySlot slot, const char* prefix)
{
    auto& set = GetStyles().m_Lazy[slot];
    if (!set) {
        const std::string base(prefix);
        // The joined strings are temporaries that live until the end of this whole statement, so
        // their c_str pointers hold for the length of the MakeStateSet call.
        set = MakeStateSet((base + "_IDLE").c_str(), (base + "_MOUSEOVER").c_str(), nullptr,
                           (base + "_PRESSED").c_str());
    }
    return set.get();
}

// Returns null until Init has filled the slot and again after Shutdown. The drawing code below
// tests for that before it uses a frame.
const FrameStyle* Frame(FrameSlot slot)
{
    return GetStyles().m_Frames[slot].get();
}

// A reference is always available, since the sprites are array members; before Init it refers to a
// sprite that has not been loaded.
const Sprite& StockSprite(SpriteSlot slot)
{
    return GetStyles().m_Sprites[slot];
}

// Entries 2 and 3 of the sprite's rectangle are read as width and height.
int32_t SpriteWidth(const Sprite& sprite)
{
    return sprite.GetRect()[2];
}

int32_t SpriteHeight(const Sprite& sprite)
{
    return sprite.GetRect()[3];
}

// The font is looked up on each call rather than kept, so measuring and drawing follow the current
// resources. Null means there are no GUI resources, and each user of this helper has a fallback
// for it.
const Font* DefaultFont()
{
    const GUIResources* resources = GUIResources::Get();
    return resources ? &resources->GetDefaultFont() : nullptr;
}

} // namespace

// __FILE__ expands to the path of the source it is written in, so this call has to stay in the
// same file as the colour entries; moved elsewhere it would name another file.
void RegisterStockUIStylesLabels()
{
    RegisterConstantsDeclaredIn(__FILE__);
}

// Must run before the getters of the styles it builds are used. Run Shutdown before calling it a
// second time: assigning a slot frees its old object, while lazily built sliders would keep
// pointing at the previous empire thumb. The result is true on every path.
bool StockUIStyles::Init()
{
    Styles& styles = GetStyles();
    auto& frames = styles.m_Frames;
    frames[FRAME_STANDARD_BACKGROUND] = MakeFrame("STANDARD_BACKGROUND_CORNER", "STANDARD_BACKGROUND_CENTER",
                                                  "STANDARD_BACKGROUND_HEDGE", "STANDARD_BACKGROUND_VEDGE");
    frames[FRAME_SHADOW_BACKGROUND] = MakeFrame("SHADOW_BACKGROUND_CORNER", "SHADOW_BACKGROUND_CENTER",
                                                "SHADOW_BACKGROUND_HEDGE", "SHADOW_BACKGROUND_VEDGE");
    // The edit background, the thin border and its fills are the engine's
    // stock frames: loaded here, in the skin's order, and shared.
    LoadStockFrames();
    frames[FRAME_TITLE_BACKGROUND] =
        MakeFrame("TITLEBG_CORNER", "TITLEBG_CENTER", "TITLEBG_HEDGE", "TITLEBG_VEDGE");
    frames[FRAME_TECH_BENEFIT] = MakeFrame("TECHINFO_BENEFITBG_CORNER", "TECHINFO_BENEFITBG_CENTER",
                                           "TECHINFO_BENEFITBG_HEDGE", "TECHINFO_BENEFITBG_VEDGE");
    // The null centre is what separates this frame from the fill variant below it, which has the
    // same outline pieces plus a centre.
    frames[FRAME_VERYTHIN_BORDER] =
        MakeFrame("VERYTHIN_BORDER_CORNER", nullptr, "VERYTHIN_BORDER_HEDGE", "VERYTHIN_BORDER_VEDGE");
    frames[FRAME_VERYTHIN_BORDER_FILL] =
        MakeFrame("VERYTHIN_BORDER_FILL_CORNER", "VERYTHIN_BORDER_FILL_CENTER", "VERYTHIN_BORDER_FILL_HEDGE",
                  "VERYTHIN_BORDER_FILL_VEDGE");
    frames[FRAME_POPUP_BORDER] =
        MakeFrame("POPUP_BORDER_CORNER", "POPUP_BORDER_CENTER", "POPUP_BORDER_HEDGE", "POPUP_BORDER_VEDGE");
    frames[FRAME_POPUP_ITEM_HIGHLIGHT] =
        MakeFrame("POPUP_ITEMHL_CORNER", "POPUP_ITEMHL_CENTER", "POPUP_ITEMHL_HEDGE", "POPUP_ITEMHL_VEDGE");
    frames[FRAME_MAINMENU_DIALOG] = MakeFrame("MAINMENU_DIALOGBG_CORNER", "MAINMENU_DIALOGBG_CENTER",
                                              "MAINMENU_DIALOGBG_HEDGE", "MAINMENU_DIALOGBG_VEDGE");
    frames[FRAME_SELECTION_STANCES] =
        MakeFrame("COMBATHUD_SELECTIONSTANCES_BG_CORNER", "COMBATHUD_SELECTIONSTANCES_BG_CENTER",
                  "COMBATHUD_SELECTIONSTANCES_BG_HEDGE", "COMBATHUD_SELECTIONSTANCES_BG_VEDGE");

    styles.m_pEmpireThumb = MakeStateSet("EMPIRE_SLIDER_THUMB_IDLE", "EMPIRE_SLIDER_THUMB_MOUSEOVER",
                                         "EMPIRE_SLIDER_THUMB_DISABLED", "EMPIRE_SLIDER_THUMB_PRESSED");
    // The loop index selects both the icon and the slot, which keeps GetScreenBarButtonStyle(i) in
    // line with kScreenBarIcons[i].
    for (int32_t i = 0; i < SCREENBAR_BUTTON_COUNT; ++i)
        styles.m_ScreenBar[size_t(i)] = MakeScreenBarCheckSet(kScreenBarIcons[i]);
    for (int32_t i = 0; i < POLMAP_BUTTON_COUNT; ++i)
        styles.m_PoliticalMap[size_t(i)] = MakeScreenBarCheckSet(kPoliticalMapIcons[i]);

    styles.m_pPopupMenu = std::make_unique<PopupMenuStyle>();
    const Font* font = DefaultFont();
    // The 4 is added to the font's line height, so a 14 unit font gives rows of 18, and a missing
    // font gives 4. The value is worked out once, so a font that changes after Init does not alter
    // the row height.
    styles.m_pPopupMenu->lineHeight = (font ? font->GetLineHeight() : 0) + 4;
    styles.m_pPopupMenu->cellMargin = 0;
    styles.m_pPopupMenu->border = 6;
    // These three callbacks belong together: measuring reserves room for the same highlight frame
    // and font that drawing uses. Changing one without the others makes the text and its highlight
    // disagree.
    styles.m_pPopupMenu->measureItem = &MeasurePopupItem;
    styles.m_pPopupMenu->drawBackground = &DrawPopupBackground;
    styles.m_pPopupMenu->drawItem = &DrawPopupItem;

    styles.m_pLeftArrow = MakeStateSet("BRIM_ARROW_BUTTON_LEFT_IDLE", "BRIM_ARROW_BUTTON_LEFT_MOUSEOVER",
                                       "BRIM_ARROW_BUTTON_LEFT_DISABLED", "BRIM_ARROW_BUTTON_LEFT_PRESSED");
    styles.m_pRightArrow =
        MakeStateSet("BRIM_ARROW_BUTTON_RIGHT_IDLE", "BRIM_ARROW_BUTTON_RIGHT_MOUSEOVER",
                     "BRIM_ARROW_BUTTON_RIGHT_DISABLED", "BRIM_ARROW_BUTTON_RIGHT_PRESSED");
    styles.m_pUpArrow = MakeStateSet("BRIM_ARROW_BUTTON_UP_IDLE", "BRIM_ARROW_BUTTON_UP_MOUSEOVER",
                                     "BRIM_ARROW_BUTTON_UP_DISABLED", "BRIM_ARROW_BUTTON_UP_PRESSED");
    styles.m_pDownArrow = MakeStateSet("BRIM_ARROW_BUTTON_DOWN_IDLE", "BRIM_ARROW_BUTTON_DOWN_MOUSEOVER",
                                       "BRIM_ARROW_BUTTON_DOWN_DISABLED", "BRIM_ARROW_BUTTON_DOWN_PRESSED");
    // The idle element is passed again in the third place, so a disabled close button looks the
    // same as an idle one.
    styles.m_pPanelClose = MakeStateSet("PANEL_CLOSE_BUTTON_IDLE", "PANEL_CLOSE_BUTTON_MOUSEOVER",
                                        "PANEL_CLOSE_BUTTON_IDLE", "PANEL_CLOSE_BUTTON_PRESSED");
    styles.m_pTrash = std::make_unique<AppearanceSet>();
    // One element serves all states of the trash button; the states differ only in the image
    // colour that InitImageButtonStyle copies in.
    InitImageButtonStyle(styles.m_pTrash.get(), "TRASH_BUTTON");
    styles.m_pEventsNext =
        MakeStateSet("EVENTS_NEXT_IDLE", "EVENTS_NEXT_MOUSEOVER", "EVENTS_NEXT_IDLE", "EVENTS_NEXT_PRESSED");
    // The disabled state uses the idle art, so this colour is the only thing that tells the two
    // apart.
    SetDisabledElementColour(*styles.m_pEventsNext, 0.7f, 0.5f);
    styles.m_pEventsPrevious =
        MakeStateSet("EVENTS_PREV_IDLE", "EVENTS_PREV_MOUSEOVER", "EVENTS_PREV_IDLE", "EVENTS_PREV_PRESSED");
    SetDisabledElementColour(*styles.m_pEventsPrevious, 0.7f, 0.5f);
    styles.m_pListExpand = MakeStateSet("BRIM_LIST_EXPAND_IDLE", "BRIM_LIST_EXPAND_MOUSEOVER", nullptr,
                                        "BRIM_LIST_EXPAND_PRESSED");
    // The disabled state exists without elements: a disabled expander shows nothing.
    styles.m_pListExpand->GetOrCreateState(CONTROL_STATE_DISABLED);
    styles.m_pListCollapse = MakeStateSet("BRIM_LIST_COLLAPSE_IDLE", "BRIM_LIST_COLLAPSE_MOUSEOVER", nullptr,
                                          "BRIM_LIST_COLLAPSE_PRESSED");
    static const float kBlack[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    styles.m_pRound = MakeStateSet("ROUNDBUTTON_IDLE", "ROUNDBUTTON_MOUSEOVER", "ROUNDBUTTON_DISABLED",
                                   "ROUNDBUTTON_PRESSED");
    SetDisabledElementColour(*styles.m_pRound, 0.5f, 1.0f);
    // Only the pressed text is changed to black; the text colour of the other states is left as
    // the set creates it.
    CopyColour(styles.m_pRound->GetOrCreateState(CONTROL_STATE_PRESSED)->m_TextColour, kBlack);
    // The toggle: part 0 the pressed look in every state under the round button's part 1.
    styles.m_pRoundToggle = std::make_unique<AppearanceSet>();
    {
        AppearanceSet& toggle = *styles.m_pRoundToggle;
        const std::pair<int32_t, const char*> states[] = {{CONTROL_STATE_IDLE, "ROUNDBUTTON_IDLE"},
                                                          {CONTROL_STATE_MOUSEOVER, "ROUNDBUTTON_MOUSEOVER"},
                                                          {CONTROL_STATE_DISABLED, "ROUNDBUTTON_DISABLED"},
                                                          {CONTROL_STATE_PRESSED, "ROUNDBUTTON_PRESSED"}};
        for (const auto& [state, element] : states) {
            // Part 0 is the same in all four states and only part 1 varies, so the part numbers
            // mean the same whatever the state.
            toggle.SetElement(state, 0, "ROUNDBUTTON_PRESSED");
            toggle.SetElement(state, 1, element);
        }
        // The dimming is set on the state's image colour and not on one part, matching the plain
        // round button above.
        SetDisabledElementColour(toggle, 0.5f, 1.0f);
        CopyColour(toggle.GetOrCreateState(CONTROL_STATE_PRESSED)->m_TextColour, kBlack);
    }
    styles.m_pNote =
        MakeStateSet("NOTEBUTTON_IDLE", "NOTEBUTTON_MOUSEOVER", "NOTEBUTTON_IDLE", "NOTEBUTTON_PRESSED");
    SetDisabledElementColour(*styles.m_pNote, 0.5f, 1.0f);

    styles.m_pListBox = std::make_unique<DropListSource>();
    // InitListBoxStyle takes the title frame and arrow pointers at the time of the call, so this
    // must come after they are built; earlier, it would store nulls for good. With only the down
    // arrow flag, the previous and next buttons are null and the black colour table is used.
    InitListBoxStyle(styles.m_pListBox.get(), LISTBOX_STYLE_DOWN_ARROW);

    for (int32_t i = 0; i < SPRITE_COUNT; ++i)
        styles.m_Sprites[size_t(i)].LoadFromTable(SpriteTable::Get(kSpriteNames[i]));

    // Without GUI resources the tooltip renderer is not installed, yet Init still succeeds.
    if (GUIResources* resources = GUIResources::Get())
        resources->SetTooltipRenderer(&DrawStockTooltip);
    return true;
}

// Frees the objects behind pointers that the getters have handed out, so controls must have
// stopped using them by now. The slots are left null, which lets a later Init or lazy getter build
// them afresh.
void StockUIStyles::Shutdown()
{
    Styles& styles = GetStyles();
    for (Sprite& sprite : styles.m_Sprites)
        sprite.Clear();
    for (auto& frame : styles.m_Frames)
        frame.reset();
    // Sliders go before the lazy sets and the empire thumb, because they point into both and must
    // not be left behind with dead pointers.
    for (auto& slider : styles.m_Sliders)
        slider.reset();
    for (auto& set : styles.m_Lazy)
        set.reset();
    styles.m_pEmpireThumb.reset();
    for (auto& set : styles.m_ScreenBar)
        set.reset();
    for (auto& set : styles.m_PoliticalMap)
        set.reset();
    styles.m_pPopupMenu.reset();
    // The list holds addresses of the owning pointers, since a unique_ptr cannot be copied into
    // it. A new named set in Styles has to be added here to be freed by Shutdown.
    for (auto* set : {&styles.m_pLeftArrow, &styles.m_pRightArrow, &styles.m_pUpArrow, &styles.m_pDownArrow,
                      &styles.m_pPanelClose, &styles.m_pTrash, &styles.m_pEventsNext,
                      &styles.m_pEventsPrevious, &styles.m_pListExpand, &styles.m_pListCollapse,
                      &styles.m_pRound, &styles.m_pRoundToggle, &styles.m_pNote})
        set->reset();
    styles.m_pListBox.reset();
    // Pairs with LoadStockFrames in Init; those frames are not held in Styles, so the resets above
    // do not touch them.
    ReleaseStockFrames();
}

const FrameStyle* GetStandardBackgroundFrame()
{
    return Frame(FRAME_STANDARD_BACKGROUND);
}
const FrameStyle* GetShadowBackgroundFrame()
{
    return Frame(FRAME_SHADOW_BACKGROUND);
}
const FrameStyle* GetTitleBackgroundFrame()
{
    return Frame(FRAME_TITLE_BACKGROUND);
}
const FrameStyle* GetTechBenefitFrame()
{
    return Frame(FRAME_TECH_BENEFIT);
}
const FrameStyle* GetVeryThinBorderFrame()
{
    return Frame(FRAME_VERYTHIN_BORDER);
}
const FrameStyle* GetVeryThinBorderFillFrame()
{
    return Frame(FRAME_VERYTHIN_BORDER_FILL);
}
const FrameStyle* GetPopupBorderFrame()
{
    return Frame(FRAME_POPUP_BORDER);
}
const FrameStyle* GetPopupItemHighlightFrame()
{
    return Frame(FRAME_POPUP_ITEM_HIGHLIGHT);
}
const FrameStyle* GetMainMenuDialogFrame()
{
    return Frame(FRAME_MAINMENU_DIALOG);
}
const FrameStyle* GetSelectionStancesFrame()
{
    return Frame(FRAME_SELECTION_STANCES);
}
const PopupMenuStyle* GetPopupMenuStyle()
{
    return GetStyles().m_pPopupMenu.get();
}

// One set is shared by the overharvest, system budget and empire budget sliders, so changing it
// through this pointer changes all three. It is built by Init, not on demand.
AppearanceSet* GetEmpireSliderThumbStyle()
{
    return GetStyles().m_pEmpireThumb.get();
}
// Compares whole names with case taken into account and returns the set at the matching index.
// "BARBUTTON_STARS" leads to index 3; an unknown or null name gives null, as does a known one
// before Init.
AppearanceSet* GetScreenBarButtonStyleByIcon(const char* icon)
{
    if (!icon)
        return nullptr;
    for (int32_t i = 0; i < SCREENBAR_BUTTON_COUNT; ++i)
        if (strcmp(kScreenBarIcons[i], icon) == 0)
            return GetScreenBarButtonStyle(i);
    return nullptr;
}

// Returns a pointer into the live table, so a caller that reads through it sees later changes to
// the constants. A state outside the valid range uses the idle row, so the result is never null.
const float* GetIconButtonIconColour(int32_t state, bool checked)
{
    const int32_t at = state >= 0 && state < CONTROL_STATE_COUNT ? state : CONTROL_STATE_IDLE;
    return checked ? s_IconCheckedColours[at] : s_IconColours[at];
}

// Uses the same fallback to idle, but has no checked variant: the checked background rows are
// reached only through the style builders.
const float* GetIconButtonBackgroundColour(int32_t state)
{
    return s_BackgroundColours[state >= 0 && state < CONTROL_STATE_COUNT ? state : CONTROL_STATE_IDLE];
}

// An index outside 0 to SCREENBAR_BUTTON_COUNT - 1 gives null instead of falling back to a default
// button.
AppearanceSet* GetScreenBarButtonStyle(int32_t index)
{
    return index >= 0 && index < SCREENBAR_BUTTON_COUNT ? GetStyles().m_ScreenBar[size_t(index)].get()
                                                        : nullptr;
}
AppearanceSet* GetPoliticalMapButtonStyle(int32_t index)
{
    return index >= 0 && index < POLMAP_BUTTON_COUNT ? GetStyles().m_PoliticalMap[size_t(index)].get()
                                                     : nullptr;
}
AppearanceSet* GetLeftArrowButtonStyle()
{
    return GetStyles().m_pLeftArrow.get();
}
AppearanceSet* GetRightArrowButtonStyle()
{
    return GetStyles().m_pRightArrow.get();
}
AppearanceSet* GetUpArrowButtonStyle()
{
    return GetStyles().m_pUpArrow.get();
}
AppearanceSet* GetDownArrowButtonStyle()
{
    return GetStyles().m_pDownArrow.get();
}
AppearanceSet* GetPanelCloseButtonStyle()
{
    return GetStyles().m_pPanelClose.get();
}
AppearanceSet* GetTrashButtonStyle()
{
    return GetStyles().m_pTrash.get();
}
AppearanceSet* GetEventsNextButtonStyle()
{
    return GetStyles().m_pEventsNext.get();
}
AppearanceSet* GetEventsPreviousButtonStyle()
{
    return GetStyles().m_pEventsPrevious.get();
}
AppearanceSet* GetListExpandButtonStyle()
{
    return GetStyles().m_pListExpand.get();
}
AppearanceSet* GetListCollapseButtonStyle()
{
    return GetStyles().m_pListCollapse.get();
}
AppearanceSet* GetRoundButtonStyle()
{
    return GetStyles().m_pRound.get();
}
AppearanceSet* GetRoundToggleButtonStyle()
{
    return GetStyles().m_pRoundToggle.get();
}
AppearanceSet* GetNoteButtonStyle()
{
    return GetStyles().m_pNote.get();
}
const DropListSource* GetStockListBoxStyle()
{
    return GetStyles().m_pListBox.get();
}

// Asks BuildThreePiece for the disabled pieces as well, so the art must include
// ENDTURN_DISABLED_CENTER, _LEFT and _RIGHT. The reference is to the cache slot, so the set is
// built once and kept until Shutdown.
AppearanceSet* GetEndTurnButtonStyle()
{
    auto& set = GetStyles().m_Lazy[LAZY_END_TURN];
    if (!set) {
        set = std::make_unique<AppearanceSet>();
        BuildThreePiece(*set, "ENDTURN", true);
    }
    return set.get();
}

AppearanceSet* GetExitScreenButtonStyle()
{
    auto& set = GetStyles().m_Lazy[LAZY_EXIT_SCREEN];
    if (!set)
        set = MakeStateSet("EXITSCREEN_IDLE", "EXITSCREEN_MOUSEOVER", "EXITSCREEN_DISABLED",
                           "EXITSCREEN_PRESSED");
    return set.get();
}

// Needs Init first: the thumb pointer is stored when the slider is first built, and a null one
// would be cached with it.
const SliderStyle* GetOverharvestSliderStyle()
{
    return LazySlider(SLIDER_OVERHARVEST, LAZY_OVERHARVEST_TRACK, "OVERHARVEST", GetEmpireSliderThumbStyle());
}

// The thumb is built before LazySlider is called because the slider stores its address. Unlike the
// shared empire thumb it has an idle element only, and it does not depend on Init.
const SliderStyle* GetClimateHazardSliderStyle()
{
    auto& thumb = GetStyles().m_Lazy[LAZY_CLIMATE_THUMB];
    if (!thumb)
        thumb = MakeStateSet("CLIMATEHAZARD_IDLE_THUMB", nullptr, nullptr, nullptr);
    return LazySlider(SLIDER_CLIMATE_HAZARD, LAZY_CLIMATE_TRACK, "CLIMATEHAZARD", thumb.get());
}

const SliderStyle* GetSystemBudgetSliderStyle()
{
    return LazySlider(SLIDER_SYSTEM_BUDGET, LAZY_SYSTEM_BUDGET_TRACK, "SYSTEMBUDGET",
                      GetEmpireSliderThumbStyle());
}

const SliderStyle* GetEmpireBudgetSliderStyle()
{
    return LazySlider(SLIDER_EMPIRE_BUDGET, LAZY_EMPIRE_BUDGET_TRACK, "EMPIREBUDGET",
                      GetEmpireSliderThumbStyle());
}

// A single idle state with three parts: 0 full, 1 requested, 2 empty. The part numbers carry the
// meaning here, so their order must not be changed on its own.
AppearanceSet* GetSupportSliderStyle()
{
    auto& set = GetStyles().m_Lazy[LAZY_SUPPORT_SLIDER];
    if (!set) {
        set = std::make_unique<AppearanceSet>();
        set->SetElement(CONTROL_STATE_IDLE, 0, "SUPPORT_SLIDER_IDLE_FULL");
        set->SetElement(CONTROL_STATE_IDLE, 1, "SUPPORT_SLIDER_IDLE_REQUESTED");
        set->SetElement(CONTROL_STATE_IDLE, 2, "SUPPORT_SLIDER_IDLE_EMPTY");
    }
    return set.get();
}

AppearanceSet* GetSupportButtonStyle()
{
    auto& set = GetStyles().m_Lazy[LAZY_SUPPORT_BUTTON];
    if (!set)
        set = MakeStateSet("SUPPORT_BUTTON_IDLE", "SUPPORT_BUTTON_MOUSEOVER", "SUPPORT_BUTTON_DISABLED",
                           "SUPPORT_BUTTON_PRESSED");
    return set.get();
}

AppearanceSet* GetSlotKickButtonStyle()
{
    return LazySlotButton(LAZY_SLOT_KICK, "SLOT_BUTTON_KICK");
}
AppearanceSet* GetSlotOpenButtonStyle()
{
    return LazySlotButton(LAZY_SLOT_OPEN, "SLOT_BUTTON_OPEN");
}
AppearanceSet* GetSlotAIButtonStyle()
{
    return LazySlotButton(LAZY_SLOT_AI, "SLOT_BUTTON_AI");
}
AppearanceSet* GetSlotPasswordButtonStyle()
{
    return LazySlotButton(LAZY_SLOT_PASSWORD, "SLOT_BUTTON_PASSWORD");
}

// Passing false leaves the disabled state out, so no THIN_EDIT_BUTTON_DISABLED_ names are asked
// for.
AppearanceSet* GetThinEditButtonStyle()
{
    auto& set = GetStyles().m_Lazy[LAZY_THIN_EDIT];
    if (!set) {
        set = std::make_unique<AppearanceSet>();
        BuildThreePiece(*set, "THIN_EDIT_BUTTON", false);
    }
    return set.get();
}

AppearanceSet* GetTabButtonStyle()
{
    auto& set = GetStyles().m_Lazy[LAZY_TAB];
    if (!set) {
        set = std::make_unique<AppearanceSet>();
        InitEmpirePageButtonStyle(set.get());
        // A disabled tab is the selected one: it shows at full strength.
        static const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        // This must follow InitEmpirePageButtonStyle, which writes the disabled row of the page
        // tables into the same two colours and would undo the white.
        AppearanceState* disabled = set->GetOrCreateState(CONTROL_STATE_DISABLED);
        CopyColour(disabled->m_ImageColour, kWhite);
        CopyColour(disabled->m_TextColour, kWhite);
    }
    return set.get();
}

// Builds four parts per state: 0 background and 1 icon for the unchecked look, 2 background and 3
// icon for the checked look. Each part takes its tint from the table that fits its role. Returns
// the set passed in, or null without touching it when either argument is null.
AppearanceSet* InitScreenBarCheckButtonStyle(AppearanceSet* set, const char* icon)
{
    if (!set || !icon)
        return nullptr;
    // Clearing first drops parts and states from an earlier use, so the same set can be given a
    // new icon.
    set->Clear();
    for (int32_t state = 0; state < CONTROL_STATE_COUNT; ++state) {
        set->SetElement(state, 0, "SCREENBAR_BUTTONBG");
        set->SetElement(state, 1, icon);
        set->SetElement(state, 2, "SCREENBAR_BUTTONBG_CHECK");
        set->SetElement(state, 3, icon);
        AppearanceState* entry = set->GetOrCreateState(state);
        entry->SetPartTint(0, s_BackgroundColours[state]);
        entry->SetPartTint(1, s_IconColours[state]);
        entry->SetPartTint(2, s_BackgroundCheckedColours[state]);
        entry->SetPartTint(3, s_IconCheckedColours[state]);
    }
    return set;
}

// The two-part form for a button that cannot be checked. Its part numbers match parts 0 and 1 of
// the check button, and clearing first removes parts 2 and 3 if the set held them before.
AppearanceSet* InitScreenBarButtonStyle(AppearanceSet* set, const char* icon)
{
    if (!set || !icon)
        return nullptr;
    set->Clear();
    for (int32_t state = 0; state < CONTROL_STATE_COUNT; ++state) {
        set->SetElement(state, 0, "SCREENBAR_BUTTONBG");
        set->SetElement(state, 1, icon);
        AppearanceState* entry = set->GetOrCreateState(state);
        entry->SetPartTint(0, s_BackgroundColours[state]);
        entry->SetPartTint(1, s_IconColours[state]);
    }
    return set;
}

// Keeps the part numbering of the screen bar check button, but the icons take fixed colours: grey
// when unchecked, orange or white when checked. The backgrounds use the idle tint in all states,
// so only the icon reacts to the pointer.
AppearanceSet* InitStatisticsToggleStyle(AppearanceSet* set, const char* icon)
{
    if (!set || !icon)
        return nullptr;
    set->Clear();
    static const float kCheckedIdle[4] = {0.9f, 0.58f, 0.0f, 1.0f};
    static const float kUncheckedIdle[4] = {0.4f, 0.4f, 0.4f, 1.0f};
    for (int32_t state = 0; state < CONTROL_STATE_COUNT; ++state) {
        AppearanceState* entry = set->GetOrCreateState(state);
        // Parts 0 and 2 get no element, but they are created so that the tints set below have a
        // part to go to and the icons keep numbers 1 and 3.
        set->GetOrCreatePart(*entry, 0);
        set->SetElement(state, 1, icon);
        set->GetOrCreatePart(*entry, 2);
        set->SetElement(state, 3, icon);
        entry->SetPartTint(0, s_BackgroundColours[CONTROL_STATE_IDLE]);
        entry->SetPartTint(2, s_BackgroundCheckedColours[CONTROL_STATE_IDLE]);
        // The idle tints go to all states first; the table below then overrides the other three.
        // The disabled row repeats the idle values, so a disabled toggle keeps its idle look.
        entry->SetPartTint(3, kCheckedIdle);
        entry->SetPartTint(1, kUncheckedIdle);
    }
    struct Tints {
        int32_t m_State;
        float m_Checked[4];
        float m_Unchecked[4];
    };
    // The arrays are static, so the pointers given to SetPartTint remain valid after this function
    // returns. On mouse-over a checked icon goes from {0.9, 0.58, 0, 1} to {1, 0.65, 0, 1}, and an
    // unchecked one from 0.4 to 0.6 grey.
    static const Tints kTints[] = {
        {CONTROL_STATE_MOUSEOVER, {1.0f, 0.65f, 0.0f, 1.0f}, {0.6f, 0.6f, 0.6f, 1.0f}},
        {CONTROL_STATE_PRESSED, {1.0f, 1.0f, 1.0f, 1.0f}, {0.7f, 0.7f, 0.7f, 1.0f}},
        {CONTROL_STATE_DISABLED, {0.9f, 0.58f, 0.0f, 1.0f}, {0.4f, 0.4f, 0.4f, 1.0f}}};
    for (const Tints& tints : kTints) {
        AppearanceState* entry = set->GetOrCreateState(tints.m_State);
        entry->SetPartTint(3, tints.m_Checked);
        entry->SetPartTint(1, tints.m_Unchecked);
    }
    return set;
}

// Uses one element for all states and lets the brim content colours tell them apart. The set is
// not cleared, so parts other than 0 that it already holds remain. A null set, or a null or empty
// name, gives null and changes nothing.
AppearanceSet* InitImageButtonStyle(AppearanceSet* set, const char* element)
{
    if (!set || !element || !*element)
        return nullptr;
    for (int32_t state = 0; state < CONTROL_STATE_COUNT; ++state) {
        set->SetElement(state, 0, element);
        CopyColour(set->GetOrCreateState(state)->m_ImageColour, ContentColour(state));
    }
    return set;
}

// The art is the same in all states, with part 0 the centre, 1 the left and 2 the right; only the
// image and text colours vary. It does not clear the set first, and the colours are copies, so the
// page tables must be loaded by then.
AppearanceSet* InitEmpirePageButtonStyle(AppearanceSet* set)
{
    if (!set)
        return nullptr;
    for (int32_t state = 0; state < CONTROL_STATE_COUNT; ++state) {
        set->SetElement(state, 0, "EMPIRE_PAGEBTN_CENTER");
        set->SetElement(state, 1, "EMPIRE_PAGEBTN_LEFT");
        set->SetElement(state, 2, "EMPIRE_PAGEBTN_RIGHT");
        AppearanceState* entry = set->GetOrCreateState(state);
        CopyColour(entry->m_ImageColour, s_PageElementColours[state]);
        CopyColour(entry->m_TextColour, s_PageContentColours[state]);
    }
    return set;
}

// The frames and buttons stored here are borrowed from Styles, so Init must have built them before
// the call and the style must not be used after Shutdown. The flags are tested one by one and can
// be combined, for example side arrows together with the grey table.
DropListSource* InitListBoxStyle(DropListSource* style, int32_t flags)
{
    if (!style)
        return nullptr;
    style->m_pHeadFrame = GetTitleBackgroundFrame();
    style->m_pPopupFrame = GetTitleBackgroundFrame();
    const bool sideArrows = (flags & LISTBOX_STYLE_SIDE_ARROWS) != 0;
    style->m_pPreviousButton = sideArrows ? GetLeftArrowButtonStyle() : nullptr;
    style->m_pNextButton = sideArrows ? GetRightArrowButtonStyle() : nullptr;
    style->m_pOpenButton = (flags & LISTBOX_STYLE_DOWN_ARROW) ? GetDownArrowButtonStyle() : nullptr;
    // A pointer to rows of four floats, so colours[state] is one whole colour from whichever table
    // was chosen.
    const float(*colours)[4] = (flags & LISTBOX_STYLE_GREY) ? s_ListGreyColours : s_ListBlackColours;
    for (int32_t state = 0; state < CONTROL_STATE_COUNT; ++state) {
        CopyColour(style->m_HeadColours[state], colours[state]);
        // The popup takes the idle colour in each of its states, so only the head changes with the
        // pointer.
        CopyColour(style->m_PopupColours[state], colours[CONTROL_STATE_IDLE]);
    }
    return style;
}

// Draws two edges and a stretched fill along the top of the rectangle. The heights come from the
// sprites, so rect.height has no effect. With an edge 16 wide and a rectangle 200 wide, the fill
// starts at x + 16 and is 168 wide; the width should be at least twice the edge.
void DrawHorizontalBar(const Rect& rect, const float* colour)
{
    static const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    if (!colour)
        colour = kWhite;
    const Sprite& edge = StockSprite(SPRITE_GRADIENT_EDGE);
    const Sprite& fill = StockSprite(SPRITE_GRADIENT_FILL);
    const int32_t cw = SpriteWidth(edge), ch = SpriteHeight(edge);
    DrawSpritePart(edge, Rect{rect.x, rect.y, cw, ch}, colour, 0);
    // There is art for one edge only, so the right end is the same sprite mirrored.
    DrawSpritePart(edge, Rect{rect.x + rect.width - cw, rect.y, cw, ch}, colour, SPRITE_MIRROR_X);
    DrawSpritePart(fill, Rect{rect.x + cw, rect.y, rect.width - 2 * cw, SpriteHeight(fill)}, colour, 0);
}

// Draws a column against the right side of the rectangle. With x 10, width 100 and a corner 8 wide
// and 8 high, the corners sit at x 102; a height of 60 leaves 44 for the fill between them. The
// colour is passed on as given, without the default that the other bars have.
void DrawVerticalBar(const Rect& rect, const float* colour)
{
    const Sprite& corner = StockSprite(SPRITE_PLAYERCOLOR_CORNER);
    const Sprite& fill = StockSprite(SPRITE_PLAYERCOLOR_FILL);
    const int32_t cw = SpriteWidth(corner), ch = SpriteHeight(corner);
    const int32_t right = rect.x + rect.width;
    DrawSpritePart(corner, Rect{right - cw, rect.y, cw, ch}, colour, 0);
    DrawSpritePart(corner, Rect{right - cw, rect.y + rect.height - ch, cw, ch}, colour, SPRITE_MIRROR_Y);
    // The fill is placed by its own width, so it lines up with the right side even when it is
    // narrower or wider than the corner.
    const int32_t fw = SpriteWidth(fill);
    DrawSpritePart(fill, Rect{right - fw, rect.y + ch, fw, rect.height - 2 * ch}, colour, 0);
}

void DrawGroupHeaderBar(const Rect& rect, const float* colour)
{
    static const float kGrey[4] = {50.0f / 255.0f, 50.0f / 255.0f, 50.0f / 255.0f, 1.0f};
    if (!colour)
        colour = kGrey;
    const Sprite& left = StockSprite(SPRITE_GROUPHEADER_CAPL);
    const Sprite& right = StockSprite(SPRITE_GROUPHEADER_CAPR);
    const Sprite& fill = StockSprite(SPRITE_GROUPHEADER_FILL);
    // Both caps scale with the left cap's height, so a pair drawn from
    // differently cut pieces keeps its proportions.
    const int32_t capHeight = SpriteHeight(left);
    // A height of zero would make the divisions below fail, so nothing is drawn in that case, not
    // even the fill.
    if (capHeight <= 0)
        return;
    // Multiplying before dividing keeps the fraction for as long as possible. With a row 24 high
    // and a left cap 12 by 16, the width is 24 * 12 / 16 = 18; dividing first would give 12. A
    // right cap 10 wide becomes 15.
    const int32_t leftWidth = rect.height * SpriteWidth(left) / capHeight;
    const int32_t rightWidth = rect.height * SpriteWidth(right) / capHeight;
    DrawSpritePart(left, Rect{rect.x, rect.y, leftWidth, rect.height}, colour, 0);
    DrawSpritePart(right, Rect{rect.x + rect.width - rightWidth, rect.y, rightWidth, rect.height}, colour, 0);
    // The fill is measured from the rounded cap widths, so the three pieces meet exactly: a 200
    // wide bar with caps of 18 and 15 leaves 167.
    DrawSpritePart(fill, Rect{rect.x + leftWidth, rect.y, rect.width - leftWidth - rightWidth, rect.height},
                   colour, 0);
}

// Covers the row in two bands: a bottom one as high as the corner sprite, with a corner at each
// end, and a plain one above it. The same fill sprite is stretched for both. In a row 40 high with
// corners 8 high, the upper band is 32 high and the bands meet without overlap.
void DrawShipRowBackground(const Rect& rect, const float* colour)
{
    static const float kGrey[4] = {50.0f / 255.0f, 50.0f / 255.0f, 50.0f / 255.0f, 1.0f};
    if (!colour)
        colour = kGrey;
    const Sprite& corner = StockSprite(SPRITE_SHIPBG_CORNER);
    const Sprite& fill = StockSprite(SPRITE_SHIPBG_FILL);
    const int32_t cw = SpriteWidth(corner), ch = SpriteHeight(corner);
    const int32_t bottom = rect.y + rect.height - ch;
    DrawSpritePart(corner, Rect{rect.x, bottom, cw, ch}, colour, 0);
    DrawSpritePart(corner, Rect{rect.x + rect.width - cw, bottom, cw, ch}, colour, SPRITE_MIRROR_X);
    DrawSpritePart(fill, Rect{rect.x + cw, bottom, rect.width - 2 * cw, ch}, colour, 0);
    DrawSpritePart(fill, Rect{rect.x, rect.y, rect.width, rect.height - ch}, colour, 0);
}

// The pointer state is tested before the selection, so a selected row under the mouse gets the
// mouse-over grey of 128/255, not the 196/255 of a resting selection. The result tells the caller
// whether a cursor was drawn; an unselected row that is idle or disabled draws nothing and gives
// false.
bool DrawListCursor(const Rect& rect, int32_t state, bool selected)
{
    float grey = 0.0f;
    if (state == CONTROL_STATE_MOUSEOVER)
        grey = 128.0f / 255.0f;
    else if (state == CONTROL_STATE_PRESSED)
        grey = 1.0f;
    else if (selected)
        grey = 196.0f / 255.0f;
    else
        return false;
    const float colour[4] = {grey, grey, grey, 1.0f};
    DrawSpritePart(StockSprite(SPRITE_CURSOR), rect, colour, 0);
    return true;
}

// The fraction is dropped, not rounded: 125.9 becomes 125 and prints as 2:05. Minutes are not
// split into hours, so 3600 prints as 60:00. The time should be non-negative and fit in an
// int32_t. The text is cut to the buffer size if it does not fit.
void FormatMinutesSeconds(float seconds, char* buffer, size_t size)
{
    const int32_t whole = int32_t(seconds);
    std::snprintf(buffer, size, "%d:%02d", whole / 60, whole % 60);
}

void DrawMinutesSeconds(float seconds, const Font& font, const float* colour, const Rect& rect)
{
    // Large enough for any int32_t count of seconds: the largest, 2147483647, prints as
    // 35791394:07, which takes 12 bytes with the terminator.
    char text[16];
    FormatMinutesSeconds(seconds, text, sizeof(text));
    const TextAlign centred(1, 1, 0);
    font.DrawText(text, rect, &centred, colour, false);
}

// Starts from the text width and widens it by the highlight frame, because DrawPopupItem draws
// that frame around the text. Without a font the text counts as 0 wide, and without the frame the
// bare text width is returned.
int32_t MeasurePopupItem(const MenuItem& item)
{
    const Font* font = DefaultFont();
    const int32_t textWidth = font ? font->GetTextWidth(item.text.c_str(), false) : 0;
    const FrameStyle* highlight = GetPopupItemHighlightFrame();
    return highlight ? highlight->OuterWidth(textWidth) : textWidth;
}

// Draws nothing when the popup frame has not been built, and passes no colour of its own.
void DrawPopupBackground(const Rect& rect)
{
    if (const FrameStyle* border = GetPopupBorderFrame())
        border->Draw(rect, nullptr);
}

// Draws from back to front: the checked mark, then the hover highlight, then the text, so the text
// is never covered. The colours start afresh for each item, so one item's flags do not affect the
// next.
void DrawPopupItem(const MenuItem& item, uint8_t hovered, const Rect& rect)
{
    if (item.flags & POPUP_ITEM_HIDDEN)
        return;
    float text[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float highlight[4];
    CopyColour(highlight, g_BrimDefaultColor);
    // Only the alpha is lowered here, and the hover step changes only the other three channels. A
    // disabled item under the pointer therefore gets {0, 0, 0, 0.4} and still looks faded.
    if (item.flags & POPUP_ITEM_DISABLED)
        text[3] = 0.4f;
    const FrameStyle* frame = GetPopupItemHighlightFrame();
    const bool checked = (item.flags & POPUP_ITEM_CHECKED) != 0;
    if (checked) {
        const float half[4] = {highlight[0], highlight[1], highlight[2], 0.5f};
        if (frame)
            frame->Draw(rect, half);
    }
    if (hovered) {
        float colour[4];
        CopyColour(colour, highlight);
        // A checked item already has a half-strength highlight beneath, so hovering adds a second
        // half layer and not a full one. An unchecked item keeps the alpha of g_BrimDefaultColor.
        if (checked)
            colour[3] = 0.5f;
        if (frame)
            frame->Draw(rect, colour);
        // The text turns black to stand out on the highlight, and it does so even if the frame is
        // missing.
        text[0] = text[1] = text[2] = 0.0f;
    }
    if (const Font* font = DefaultFont()) {
        const TextAlign centred(1, 1, 0);
        font->DrawText(item.text.c_str(), rect, &centred, text, false);
    }
}
