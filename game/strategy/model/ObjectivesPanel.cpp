/*
 * Keeps the panel's rows in step with the player's objectives and places everything inside the
 * panel's rectangle. RefreshObjectives compares the new records with the rows on show, rebuilds
 * the rows and calls Layout, which works downward from the title and anchors the button
 * separately. Layout has to be called again after the panel is moved or resized. The title label
 * and the colours are declared at file scope and registered by the function at the end.
 */
#include "game/strategy/model/ObjectivesPanel.h"

#include "engine/core/CommonLabels.h"
#include "engine/core/GlobalConsts.h"
#include "engine/core/LocalizedString.h"
#include "engine/ui/UIMetrics.h"
#include "game/strategy/model/StrategyPanelPlacement.h"

#include <algorithm>

DECLARE_LOCALIZED_STRING(s_ObjectivesTitle, "OBJECTIVES_TITLE");

namespace {

// The panel's frame and row colours.
float s_ObjectivesBorderColor[4] = {};
float s_ObjectivesFillColor[4] = {};
float s_ObjectivesFillhlColor[4] = {};
GlobalConstEntry s_ObjectivesBorderColorEntry(s_ObjectivesBorderColor, "OBJECTIVES_BORDER_COLOR",
                                              ParseConstColor, "Data/globals.txt");
GlobalConstEntry s_ObjectivesFillColorEntry(s_ObjectivesFillColor, "OBJECTIVES_FILL_COLOR", ParseConstColor,
                                            "Data/globals.txt");
GlobalConstEntry s_ObjectivesFillhlColorEntry(s_ObjectivesFillhlColor, "OBJECTIVES_FILLHL_COLOR",
                                              ParseConstColor, "Data/globals.txt");

} // namespace

ObjectivesPanel::ObjectivesPanel(const std::string& bodyText)
    : m_Title(s_ObjectivesTitle, kTitleFontHeight), m_Body(bodyText, kBodyFontHeight),
      m_CloseButton(g_strCommonClose)
{
}

void ObjectivesPanel::RefreshObjectives(const std::vector<ObjectiveRecord>& records)
{
    // The comparison needs the old rows, so it comes before they are cleared. Descriptions are
    // compared by position, so a new order counts as a change. Once the sizes differ the loop is
    // skipped, which keeps the index inside m_Rows.
    bool changed = records.size() != m_Rows.size();
    for (size_t i = 0; !changed && i < records.size(); ++i)
        changed = m_Rows[i]->GetRecord().m_Description != records[i].m_Description;

    // Old rows go before new ones are made; if no other row is alive, the shared sprites are
    // released here and looked up again by the first new row.
    m_Rows.clear();
    for (size_t i = 0; i < records.size(); ++i)
        m_Rows.push_back(std::make_unique<ObjectiveRow>(records[i], static_cast<int32_t>(i)));
    m_bChanged = changed;
    Layout();
}

void ObjectivesPanel::Layout()
{
    const Rect& rect = GetRect();
    const int32_t innerX = rect.x + kUIMargin;
    const int32_t innerWidth = std::max(0, rect.width - 2 * kUIMargin);
    int32_t y = rect.y + kUIMargin;

    m_Title.SetRect(Rect{innerX, y, innerWidth, m_Title.GetLineHeight()});
    m_Title.UpdateLayout();
    y += m_Title.GetLineHeight() + kUIMargin;
    int32_t bodyHeight = m_Body.GetPreferredHeight(innerWidth);
    m_Body.SetRect(Rect{innerX, y, innerWidth, bodyHeight});
    m_Body.UpdateLayout();
    y += bodyHeight + kUIMargin;

    std::vector<Panel*> rows;
    for (const auto& row : m_Rows)
        rows.push_back(row.get());
    // The rows' rectangles are set first, since each row's own Layout derives its parts from them.
    StackObjectiveRows(rows, Rect{innerX, y, innerWidth, 0});
    for (const auto& row : m_Rows)
        row->Layout();

    int32_t buttonWidth = m_CloseButton.GetPreferredWidth();
    int32_t buttonHeight = m_CloseButton.GetPreferredHeight();
    // Measured from the bottom right corner, so the height of the rows above does not move the
    // button.
    m_CloseButton.SetRect(Rect{rect.x + rect.width - kUIMargin - buttonWidth,
                               rect.y + rect.height - kUIMargin - buttonHeight, buttonWidth, buttonHeight});
}

void RegisterObjectivesPanelLabels()
{
    // __FILE__ names this source file, so these calls must stay in the file that declares the
    // label and the colours.
    RegisterLabelsDeclaredIn(__FILE__);
    RegisterConstantsDeclaredIn(__FILE__);
}
