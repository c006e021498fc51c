#pragma once
// The shared skin of the strategy screens and the front end: the stock frame
// styles, appearance sets, slider and popup menu looks, the stock list-box
// look and the stand-alone sprites that the bar and background helpers draw.
// StockUIStyles::Init builds the always-present styles once at start-up, after
// the GUI resources exist, and installs the stock tooltip last; the lazy
// accessors build their set on the first call and keep it. Every style is
// shared and read-only once built: widgets keep a pointer and never free it.
// StockUIStyles::Shutdown frees everything (before the GUI resources go); an
// accessor called afterwards returns null or builds afresh.
//
// The thin border, its filled variants and the edit background are the
// engine's stock frames (engine/ui/FrameStyle.h), which Init loads: there is
// one copy of each, shared with the engine's dialogs and the tooltip.
#include "engine/core/Math.h"
#include "engine/ui/AppearanceSet.h"
#include "engine/ui/ContextMenu.h"
#include "engine/ui/DropListStyle.h"
#include "engine/ui/FrameStyle.h"
#include "engine/ui/GUIResources.h"

#include <cstdint>

class Font;
struct MenuItem;

// Track (state 0: part 0 left cap, 1 stretched centre, 2 right cap) then thumb.
using SliderStyle = SliderAppearance;
// The stock popup menu's look: item height, then 0 and 6, and the measure,
// background and item callbacks.
using PopupMenuStyle = MenuStyle;

// Item flag bits of the stock popup menu.
constexpr int32_t POPUP_ITEM_CHECKED = 0x1;
constexpr int32_t POPUP_ITEM_HIDDEN = 0x2;
constexpr int32_t POPUP_ITEM_DISABLED = 0x4;

// InitListBoxStyle flag bits.
constexpr int32_t LISTBOX_STYLE_GREY = 0x1;
constexpr int32_t LISTBOX_STYLE_SIDE_ARROWS = 0x2;
constexpr int32_t LISTBOX_STYLE_DOWN_ARROW = 0x4;

namespace StockUIStyles {
// Builds the frames, appearance sets, popup menu style, list-box style and
// stand-alone sprites, then installs DrawStockTooltip as the GUI resources'
// tooltip callback. Always true: a missing element draws nothing.
bool Init();
// Releases the sprites' textures and deletes every style built here or by a
// lazy accessor, clearing each slot.
void Shutdown();
} // namespace StockUIStyles

// Frames built by Init (null before it and after Shutdown).
const FrameStyle* GetStandardBackgroundFrame();
const FrameStyle* GetShadowBackgroundFrame();
const FrameStyle* GetTitleBackgroundFrame();
const FrameStyle* GetTechBenefitFrame();
const FrameStyle* GetVeryThinBorderFrame();
const FrameStyle* GetVeryThinBorderFillFrame();
const FrameStyle* GetPopupBorderFrame();
const FrameStyle* GetPopupItemHighlightFrame();
const FrameStyle* GetMainMenuDialogFrame();
const FrameStyle* GetSelectionStancesFrame();
const PopupMenuStyle* GetPopupMenuStyle();

// Appearance sets built by Init (null before it and after Shutdown).
constexpr int32_t SCREENBAR_BUTTON_COUNT = 10;
constexpr int32_t POLMAP_BUTTON_COUNT = 3;
AppearanceSet* GetEmpireSliderThumbStyle();
// index 0 chat ... 9 sensor net; null outside the range.
AppearanceSet* GetScreenBarButtonStyle(int32_t index);
// The screen-bar button style of the icon element ("BARBUTTON_CHAT", ...), or null.
AppearanceSet* GetScreenBarButtonStyleByIcon(const char* icon);
// The icon buttons' background colour of a control state (ICONBUTTON_BG_COLOR_*);
// the idle one outside the range.
const float* GetIconButtonBackgroundColour(int32_t state);
// The icon colour of a control state (ICONBUTTON_ICON_COLOR_*, the _CHECKED
// ones when checked); the idle one outside the range.
const float* GetIconButtonIconColour(int32_t state, bool checked);
// index 0 alliance, 1 combat, 2 military; null outside the range.
AppearanceSet* GetPoliticalMapButtonStyle(int32_t index);
AppearanceSet* GetLeftArrowButtonStyle();
AppearanceSet* GetRightArrowButtonStyle();
AppearanceSet* GetUpArrowButtonStyle();
AppearanceSet* GetDownArrowButtonStyle();
AppearanceSet* GetPanelCloseButtonStyle();
AppearanceSet* GetTrashButtonStyle();
AppearanceSet* GetEventsNextButtonStyle();
AppearanceSet* GetEventsPreviousButtonStyle();
AppearanceSet* GetListExpandButtonStyle();
AppearanceSet* GetListCollapseButtonStyle();
AppearanceSet* GetRoundButtonStyle();
AppearanceSet* GetRoundToggleButtonStyle();
AppearanceSet* GetNoteButtonStyle();
const DropListSource* GetStockListBoxStyle();

// Built on the first call, then returned unchanged.
AppearanceSet* GetEndTurnButtonStyle();
AppearanceSet* GetExitScreenButtonStyle();
const SliderStyle* GetOverharvestSliderStyle();
const SliderStyle* GetClimateHazardSliderStyle();
const SliderStyle* GetSystemBudgetSliderStyle();
const SliderStyle* GetEmpireBudgetSliderStyle();
AppearanceSet* GetSupportSliderStyle();
AppearanceSet* GetSupportButtonStyle();
AppearanceSet* GetSlotKickButtonStyle();
AppearanceSet* GetSlotOpenButtonStyle();
AppearanceSet* GetSlotAIButtonStyle();
AppearanceSet* GetSlotPasswordButtonStyle();
AppearanceSet* GetThinEditButtonStyle();
AppearanceSet* GetTabButtonStyle();

// Builders of sets and styles their callers own; each returns its argument,
// or null (changing nothing) for a null set or name.
AppearanceSet* InitScreenBarCheckButtonStyle(AppearanceSet* set, const char* icon);
AppearanceSet* InitScreenBarButtonStyle(AppearanceSet* set, const char* icon);
AppearanceSet* InitStatisticsToggleStyle(AppearanceSet* set, const char* icon);
AppearanceSet* InitImageButtonStyle(AppearanceSet* set, const char* element);
AppearanceSet* InitEmpirePageButtonStyle(AppearanceSet* set);
DropListSource* InitListBoxStyle(DropListSource* style, int32_t flags);

// Drawing helpers over the stand-alone sprites; colour null takes each
// helper's default.
void DrawHorizontalBar(const Rect& rect, const float* colour = nullptr);
void DrawVerticalBar(const Rect& rect, const float* colour);
void DrawGroupHeaderBar(const Rect& rect, const float* colour = nullptr);
void DrawShipRowBackground(const Rect& rect, const float* colour = nullptr);
// True when it drew: mouse-over, pressed, or selected.
bool DrawListCursor(const Rect& rect, int32_t state, bool selected);
// "m:ss" of the whole seconds, centred on one line.
void DrawMinutesSeconds(float seconds, const Font& font, const float* colour, const Rect& rect);
// The text DrawMinutesSeconds draws.
void FormatMinutesSeconds(float seconds, char* buffer, size_t size);

// The stock popup menu's callbacks.
int32_t MeasurePopupItem(const MenuItem& item);
void DrawPopupBackground(const Rect& rect);
void DrawPopupItem(const MenuItem& item, uint8_t hovered, const Rect& rect);
