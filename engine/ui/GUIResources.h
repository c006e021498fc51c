#pragma once
// The framework's shared drawing resources: the default font, a white block
// for solid fills, the list selection image, the stock appearance sets of the
// framework's controls (built on first request, with the content colours of
// Data/globals.txt as they are then) and the tooltip hook. One instance,
// made by the game's start-up before any screen and destroyed at shutdown.
#include "engine/core/Math.h"
#include "engine/render/Font.h"
#include "engine/render/Sprite.h"
#include "engine/ui/AppearanceSet.h"
#include "engine/ui/PanelManager.h"

#include <cstdint>
#include <memory>

class SimplePainter;

// The scroll bar's three sets: up button, down button, track.
struct ScrollBarAppearance {
    AppearanceSet* m_pUpButton = nullptr;
    AppearanceSet* m_pDownButton = nullptr;
    AppearanceSet* m_pTrack = nullptr;
};

// A list's background set and the scroll bar it holds (the shared scroll-bar group).
struct ListAppearance {
    AppearanceSet* m_pBackground = nullptr;
    const ScrollBarAppearance* m_pScrollBar = nullptr;
};

// A slider's track and thumb sets.
struct SliderAppearance {
    AppearanceSet* m_pTrack = nullptr;
    AppearanceSet* m_pThumb = nullptr;
};

class GUIResources {
public:
    // painter: the simple painter that DrawRectOutline uses (may be null:
    // no outlines); kept with a reference.
    explicit GUIResources(SimplePainter* painter = nullptr);
    virtual ~GUIResources();
    GUIResources(const GUIResources&) = delete;
    GUIResources& operator=(const GUIResources&) = delete;

    // The one instance, or null outside its lifetime.
    static GUIResources* Get();

    const Font& GetDefaultFont() const { return m_DefaultFont; }
    // "Arial" 15 bold, also when no font system runs (headless).
    const FontDesc& GetDefaultFontDesc() const { return m_DefaultFontDesc; }
    const Sprite& GetWhiteBlock() const { return m_WhiteBlock; }
    const Sprite& GetSelection() const { return m_Selection; }

    // The white block stretched over the rectangle in the colour.
    void DrawWhiteBlock(const Rect& rect, const float* colour) const;
    // The selection image over the rectangle in BRIM_DEFAULT_COLOR, its alpha
    // multiplied by alpha.
    void DrawSelection(const Rect& rect, float alpha) const;
    // The colour selected rows are filled with (BRIM_DEFAULT_COLOR).
    const float* GetSelectionColour() const;
    // thickness nested one-pixel outlines, the first on the rectangle's outer
    // pixels, each next one a pixel further in.
    void DrawRectOutline(const Rect& rect, const float* colour, int32_t thickness) const;

    AppearanceSet* GetLCRButtonAppearance();
    AppearanceSet* GetTextButtonAppearance();
    const ScrollBarAppearance* GetScrollBarAppearance();
    const ListAppearance* GetListAppearance();
    AppearanceSet* GetSliderTrackAppearance();
    AppearanceSet* GetSliderThumbAppearance();
    const SliderAppearance* GetSliderAppearance();
    AppearanceSet* GetCheckboxAppearance();

    // The hook PanelManager::ShowTooltip draws tooltips with; null until the
    // game installs one, and cleared with the resources.
    void SetTooltipRenderer(TooltipRenderer renderer);
    TooltipRenderer GetTooltipRenderer() const;

private:
    AppearanceSet* GetScrollBarTrackAppearance();
    AppearanceSet* GetScrollBarUpAppearance();
    AppearanceSet* GetScrollBarDownAppearance();
    AppearanceSet* GetListBackgroundAppearance();

    Font m_DefaultFont;
    Sprite m_WhiteBlock;
    Sprite m_Selection;
    std::unique_ptr<AppearanceSet> m_pLCRButton;
    std::unique_ptr<AppearanceSet> m_pTextButton;
    std::unique_ptr<AppearanceSet> m_pScrollBarTrack;
    std::unique_ptr<AppearanceSet> m_pScrollBarUp;
    std::unique_ptr<AppearanceSet> m_pScrollBarDown;
    std::unique_ptr<AppearanceSet> m_pListBackground;
    std::unique_ptr<AppearanceSet> m_pSliderTrack;
    std::unique_ptr<AppearanceSet> m_pSliderThumb;
    std::unique_ptr<AppearanceSet> m_pCheckbox;
    std::unique_ptr<ScrollBarAppearance> m_pScrollBarGroup;
    std::unique_ptr<ListAppearance> m_pListGroup;
    std::unique_ptr<SliderAppearance> m_pSliderGroup;
    FontDesc m_DefaultFontDesc;
    SimplePainter* m_pPainter = nullptr;
};

// Makes the one GUIResources; true when the instance exists afterwards.
bool CreateGUIResources(SimplePainter* painter = nullptr);
void DestroyGUIResources();
