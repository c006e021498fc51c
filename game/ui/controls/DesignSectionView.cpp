/*
 * Lays out a ship design as three section columns over one shared 3D preview. SetDesign hands the
 * design to the preview and each section's definition to its description panel; OnResize works out
 * the column, tab and separator positions that Draw and GetTabRect later read. Tab rectangles and
 * descriptions are indexed by section, but the boundaries go by column from left to right.
 */
#include "game/ui/controls/DesignSectionView.h"

#include "engine/core/GlobalConsts.h"
#include "engine/ui/FrameStyle.h"
#include "engine/ui/GUIResources.h"
#include "engine/ui/UIMetrics.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/ui/controls/StockUIStyles.h"

#include <algorithm>

namespace {

float g_DesignBorderColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
// Ties the colour to its name in the globals file; the initial value is opaque white.
GlobalConstEntry s_DesignBorderColor(g_DesignBorderColor, "DESIGN_BORDER_COLOR", ParseConstColor,
                                     "Data/globals.txt");

} // namespace

const float* GetDesignBorderColour()
{
    return g_DesignBorderColor;
}

void RegisterDesignSectionViewLabels()
{
    RegisterConstantsDeclaredIn(__FILE__);
}

DesignSectionView::DesignSectionView(const SectionColumnsDesc& desc, const TechTree* techTree)
    : m_Border(GetThinBorderFrame()), m_Fill(GetThinBorderFillFrame(0)), m_pTechTree(techTree), m_Desc(desc)
{
    // The 3D view first: the columns are drawn over it.
    m_pPreview = std::make_unique<ShipPreview>();
    m_pPreview->SetParent(this);
    for (int32_t section = 0; section < 3; ++section) {
        m_pDescriptions[section] = std::make_unique<SectionDescription>(desc.m_Value, section);
        m_pDescriptions[section]->SetParent(this);
        m_pDescriptions[section]->SetHidden(true);
    }
    // One label line by default.
    const GUIResources* resources = GUIResources::Get();
    m_TabStripHeight = resources ? resources->GetDefaultFontDesc().m_Height : GetDefaultFontDesc().m_Height;
}

DesignSectionView::~DesignSectionView()
{
    // The children go while the panel they have as parent is still whole.
    for (auto& description : m_pDescriptions)
        description.reset();
    m_pPreview.reset();
}

void DesignSectionView::SetDesign(const ShipDesign* design)
{
    m_pPreview->SetDesign(design);
    for (int32_t section = 0; section < 3; ++section) {
        const SectionDictionary::Section* def = design ? design->GetSection(section) : nullptr;
        // For a missing section the description is only hidden; SetSection never gets null from
        // here.
        m_pDescriptions[section]->SetHidden(def == nullptr);
        if (def)
            m_pDescriptions[section]->SetSection(def);
    }
}

void DesignSectionView::GetTabRect(int32_t section, Rect& out) const
{
    if (section >= 0 && section < 3)
        out = m_TabRects[section];
}

const SectionDictionary::Section* DesignSectionView::GetSectionDef(int32_t section) const
{
    return m_pPreview->GetSection(section);
}

void DesignSectionView::SetTabStripHeight(int32_t height)
{
    m_TabStripHeight = std::max(height, 0);
    // Setting the same rectangle again brings the tab rectangles in line with the new height.
    SetRect(GetRect());
}

void DesignSectionView::ShowSectionDetails(bool show)
{
    for (auto& description : m_pDescriptions)
        description->ShowDetails(show);
}

void DesignSectionView::OnResize(const Rect& rect)
{
    Rect inner;
    m_Border.GetInnerRect(&inner, rect);
    // Three columns and two gaps fill the inner width: 3a + 2(b + g) = 3a + 4b + 4. With a border
    // of 4 and an inner width of 320, a is (320 - 16 - 4) / 3 = 100, so the columns start 110
    // apart, at 0, 110 and 220.
    const int32_t b = (rect.width - inner.width) / 2;
    const int32_t g = b + 2;
    const int32_t a = (inner.width - 4 * b - 4) / 3;
    const int32_t d = m_TabStripHeight;
    int32_t x = inner.x;
    for (int32_t column = 0; column < 3; ++column) {
        const int32_t section = kColumnOrder[column];
        m_TabRects[section] = Rect{x, inner.y + inner.height - d, a, d};
        m_pDescriptions[section]->SetRect(Rect{x, inner.y, a, inner.height - d});
        // The separator, 2 wide, starts b after the column and leaves b before the next one. The
        // third boundary lies past the last column, and Draw does not use it.
        m_Boundaries[column] = x + b + a;
        x += b + a + g;
    }
    m_pPreview->SetRect(Rect{inner.x, inner.y, inner.width, inner.height - d});
}

void DesignSectionView::Draw()
{
    const Rect& r = GetRect();
    m_Fill.Draw(r, m_Desc.m_FillColor);
    if (m_Desc.m_bSeparators) {
        const int32_t s = GetPanelSeparation();
        if (const GUIResources* resources = GUIResources::Get())
            for (int32_t column = 0; column < 2; ++column)
                resources->DrawWhiteBlock(Rect{m_Boundaries[column], r.y + 2 * s, 2, r.height - 4 * s},
                                          g_DesignBorderColor);
    }
    DrawHorizontalBar(r, nullptr);
    m_Border.Draw(r, m_Desc.m_BorderColor);
}
