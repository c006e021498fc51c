#pragma once
// The section columns of the design and build screens: a turning 3D view of
// the design (ShipPreview) behind three columns, one per section, in the
// order fore (1), middle (0), aft (2) from left to right, each a section
// description over a tab strip; a column whose section the design lacks is
// hidden. Optional separators in DESIGN_BORDER_COLOR between the columns.
#include "engine/core/Math.h"
#include "engine/ui/Panel.h"
#include "game/defs/SectionDictionary.h"
#include "game/ui/controls/SectionDescription.h"
#include "game/ui/controls/ShipPreview.h"

#include <cstdint>
#include <memory>

class FrameStyle;
class ShipDesign;
class TechTree;

struct SectionColumnsDesc {
    int32_t m_Value = 0;
    float m_BorderColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float m_FillColor[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    uint8_t m_bSeparators = 0;
};

class DesignSectionView : public Panel {
public:
    // The columns from left to right hold these sections.
    static constexpr int32_t kColumnOrder[3] = {1, 0, 2};

    explicit DesignSectionView(const SectionColumnsDesc& desc, const TechTree* techTree = nullptr);
    ~DesignSectionView() override;

    void Draw() override;
    void OnResize(const Rect& rect) override;

    // The preview shows the design; a description per section it has.
    void SetDesign(const ShipDesign* design);
    // The tab rectangle of section 0-2; out is left alone for any other index.
    void GetTabRect(int32_t section, Rect& out) const;
    // The view's section definition, null outside 0-2.
    const SectionDictionary::Section* GetSectionDef(int32_t section) const;
    // Negative heights count as 0; the panel is laid out again.
    void SetTabStripHeight(int32_t height);
    void ShowSectionDetails(bool show);

    ShipPreview& GetPreview() { return *m_pPreview; }
    SectionDescription& GetDescription(int32_t section) { return *m_pDescriptions[section]; }
    int32_t GetTabStripHeight() const { return m_TabStripHeight; }
    int32_t GetColumnBoundary(int32_t column) const { return m_Boundaries[column]; }

private:
    const FrameStyle& m_Border;
    const FrameStyle& m_Fill;
    const TechTree* m_pTechTree = nullptr;
    SectionColumnsDesc m_Desc;
    std::unique_ptr<ShipPreview> m_pPreview;
    std::unique_ptr<SectionDescription> m_pDescriptions[3];
    Rect m_TabRects[3];
    int32_t m_Boundaries[3] = {0, 0, 0};
    int32_t m_TabStripHeight = 0;
};

// DESIGN_BORDER_COLOR (Data/globals.txt): the design screens' frame colour.
const float* GetDesignBorderColour();

// The section columns of the build and design screens go by both names.
using SectionColumns = DesignSectionView;
