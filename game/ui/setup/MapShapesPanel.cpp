/*
 * Lets the player pick a galaxy shape, a custom map file and five numbers, and passes changes up
 * to the parents as one code. The constructor reads the map files, fills both drop lists, then
 * builds the rows and selects the default shape. m_MapFiles is shared state: the file list stores
 * positions into it, and whether it is empty decides if Custom is offered. A change in a control
 * arrives in OnNotify, which brings the file list in line with the shape before it notifies; the
 * getters read the controls directly.
 */
#include "game/ui/setup/MapShapesPanel.h"

#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/ui/UIMetrics.h"
#include "game/strategy/galaxy/StarMapGenTunables.h"
#include "game/strategy/galaxy/StarMapShape.h"
#include "game/ui/controls/StockUIStyles.h"
#include "game/ui/controls/TextLabel.h"
#include "game/ui/setup/GameSetupLabels.h"

#include <algorithm>
#include <strings.h>

// The first entry is also the default shape, because FillShapeList copies kShapeOrder[0] into
// m_DefaultShape. Putting another shape in front changes what the panel starts with.
const int32_t MapShapesPanel::kShapeOrder[kShapeCount] = {
    StarMapShape::SHAPE_SPHERE,    StarMapShape::SHAPE_CLUSTERS,  StarMapShape::SHAPE_SPIRAL,
    StarMapShape::SHAPE_ARM,       StarMapShape::SHAPE_HOURGLASS, StarMapShape::SHAPE_RIFT,
    StarMapShape::SHAPE_2D,        StarMapShape::SHAPE_HOLLOW,    StarMapShape::SHAPE_GLOBULAR,
    StarMapShape::SHAPE_COLLISION, StarMapShape::SHAPE_TUBE,      StarMapShape::SHAPE_RING,
    StarMapShape::SHAPE_NURSERY,   StarMapShape::SHAPE_BARRED,    StarMapShape::SHAPE_DISK,
};

namespace {

// The list style of both drop lists: the stock list look with side arrows
// and the open button.
constexpr int32_t kListStyleFlags = LISTBOX_STYLE_SIDE_ARROWS | LISTBOX_STYLE_DOWN_ARROW;

// The file name without folder and extension.
std::string BaseName(const std::string& path)
{
    // The folder goes first, so that a dot in a folder name can't be taken for the start of an
    // extension. Just the last extension is cut: "Maps/big.ring.map" becomes "big.ring", and a
    // name without a dot stays whole.
    const size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

SliderRowDesc Row(const char* label, const std::string& suffix, int32_t minimum, int32_t maximum)
{
    SliderRowDesc desc;
    desc.m_Label = label;
    desc.m_UnitSuffix = suffix;
    desc.m_Minimum = minimum;
    desc.m_Maximum = maximum;
    desc.m_Step = 1;
    return desc;
}

int32_t LineHeight(const TextBox& box)
{
    // A font that reports no height falls back to the text box's own line height, so that the
    // title and caption still take up room in the layout.
    const int32_t height = box.GetBlock().GetFont().GetLineHeight();
    return height > 0 ? height : box.GetLineHeight();
}

int32_t TextWidth(const TextBox& box)
{
    const Font& font = box.GetBlock().GetFont();
    return font.IsLoaded() ? font.GetTextWidth(box.GetText().c_str(), false)
                           : MeasureTextWidth(box.GetText(), box.GetFontHeight());
}

} // namespace

MapShapesPanel::MapShapesPanel()
    : m_Title(g_strGamesetupMapshapesTitle, kTitleFontHeight),
      m_Caption(std::string(g_strGamesetupShapesTitle) + ":", NumberSlider::kFontHeight)
{
    for (TextBox* box : {&m_Title, &m_Caption}) {
        LoadTextBoxFont(*box, DefaultUIFontDesc(box->GetFontHeight()));
        box->SetStyleFlags(TEXTBOX_SHOW_SCROLLBAR, false);
        box->SetMouseTransparent(true);
        box->SetParent(this);
    }
    InitListBoxStyle(&m_ShapeListStyle, kListStyleFlags);
    InitListBoxStyle(&m_MapFileListStyle, kListStyleFlags);
    m_ShapeList.SetStyle(&m_ShapeListStyle);
    m_ShapeList.SetParent(this);
    m_MapFileList.SetStyle(&m_MapFileListStyle);
    m_MapFileList.SetParent(this);

    // The files must be read before FillShapeList runs, since it offers Custom only if m_MapFiles
    // has entries. Each file entry carries its position in that vector as its value, which
    // GetSelectedMapFile turns back into a path.
    RefreshMapFiles();
    for (size_t i = 0; i < m_MapFiles.size(); ++i)
        m_MapFileList.AddEntry(BaseName(m_MapFiles[i]), int32_t(i));
    FillShapeList();

    // The blank belongs to the unit, so an empty unit text leaves no trailing blank behind the
    // number.
    const std::string distanceUnits = *g_strGamesetupSystemDistanceUnits
                                          ? std::string(" ") + g_strGamesetupSystemDistanceUnits
                                          : std::string();
    // Every element of m_Rows has to be filled here, since the size and layout methods dereference
    // them all without a null check.
    m_Rows[ROW_SYSTEMS] = std::make_unique<SliderRow>(
        Row(g_strGamesetupSystemCount, "", g_StarmapNumSystemsMin, g_StarmapNumSystemsMax));
    m_Rows[ROW_DISTANCE] =
        std::make_unique<SliderRow>(Row(g_strGamesetupSystemDistance, distanceUnits, 5, 9));
    m_Rows[ROW_SIZE] =
        std::make_unique<SliderRow>(Row(g_strGamesetupSystemSize, g_strGamesetupSystemSizeUnits, -35, 35));
    m_Rows[ROW_RESOURCES] = std::make_unique<SliderRow>(
        Row(g_strGamesetupSystemResources, g_strGamesetupSystemResourcesUnits, -20, 20));
    m_Rows[ROW_SUITABILITY] = std::make_unique<SliderRow>(
        Row(g_strGamesetupSystemSuitability, g_strGamesetupSystemSuitabilityUnits, -20, 20));
    const int32_t initial[ROW_COUNT] = {g_StarmapNumSystemsDefault, 7, 0, 0, 0};
    for (int32_t i = 0; i < ROW_COUNT; ++i) {
        // SetValue clamps: a default outside the range shows as the nearer bound.
        m_Rows[size_t(i)]->SetValue(initial[i]);
        m_Rows[size_t(i)]->SetParent(this);
    }
    // Runs after the shape list is filled, because it looks the shape up among the entries. The
    // default is not Custom, so the file list starts hidden.
    SelectShape(m_DefaultShape);
}

MapShapesPanel::~MapShapesPanel() = default;

void MapShapesPanel::RefreshMapFiles()
{
    // Cleared before the file system is asked for, so that without one the result is an empty list
    // and not the previous files.
    m_MapFiles.clear();
    FileSystem* files = FileSystem::Get();
    if (!files)
        return;
    std::vector<std::string> names;
    files->ListFiles("Maps/*.map", names);
    for (const std::string& name : names)
        m_MapFiles.push_back("Maps/" + name);
}

void MapShapesPanel::FillShapeList()
{
    m_ShapeList.ClearEntries();
    for (int32_t shape : kShapeOrder)
        m_ShapeList.AddEntry(StarMapShape::GetLabel(shape), shape);
    if (!m_MapFiles.empty())
        m_ShapeList.AddEntry(StarMapShape::GetLabel(StarMapShape::SHAPE_CUSTOM), StarMapShape::SHAPE_CUSTOM);
    m_ShapeList.AddEntry(StarMapShape::GetLabel(StarMapShape::SHAPE_RANDOM), StarMapShape::SHAPE_RANDOM);
    m_DefaultShape = kShapeOrder[0];
    // Read back from the entries just added, so the flag tells what the list really offers.
    m_bCustomMaps = m_ShapeList.FindEntry(StarMapShape::SHAPE_CUSTOM) >= 0;
}

void MapShapesPanel::SelectShape(int32_t shape)
{
    // An id without an entry returns before SetHidden, so the file list keeps matching the shape
    // that is still selected. Select must not notify here: OnNotify calls this method, and a
    // notification would lead back into it.
    const int32_t index = m_ShapeList.FindEntry(shape);
    if (index < 0)
        return;
    m_ShapeList.Select(index, false);
    m_MapFileList.SetHidden(shape != StarMapShape::SHAPE_CUSTOM);
}

int32_t MapShapesPanel::GetSelectedShape() const
{
    const int32_t index = m_ShapeList.GetSelectedIndex();
    if (index < 0 || index >= m_ShapeList.GetEntryCount()) {
        LogWarning("GameSetup: No starmap shape selected, using default.\n");
        return m_DefaultShape;
    }
    return m_ShapeList.GetEntryValue(index);
}

std::string MapShapesPanel::GetSelectedMapFile() const
{
    if (GetSelectedShape() != StarMapShape::SHAPE_CUSTOM)
        return std::string();
    const int32_t index = m_MapFileList.GetSelectedIndex();
    if (index < 0 || index >= m_MapFileList.GetEntryCount())
        return std::string();
    // The value is checked against m_MapFiles as well, because RefreshMapFiles can replace the
    // vector without touching the list entries.
    const int32_t file = m_MapFileList.GetEntryValue(index);
    if (file < 0 || size_t(file) >= m_MapFiles.size())
        return std::string();
    return m_MapFiles[size_t(file)];
}

void MapShapesPanel::SelectMapFileByName(const std::string& path)
{
    // Both sides are cut to the base name, so "Maps/Foo.map" and "foo" pick the same entry.
    const std::string wanted = BaseName(path);
    for (size_t i = 0; i < m_MapFiles.size(); ++i) {
        if (strcasecmp(BaseName(m_MapFiles[i]).c_str(), wanted.c_str()) != 0)
            continue;
        const int32_t entry = m_MapFileList.FindEntry(int32_t(i));
        if (entry >= 0)
            m_MapFileList.Select(entry, true);
    }
}

int32_t MapShapesPanel::GetPreferredHeight() const
{
    // Adds up the same blocks that OnResize places. The map file list counts even while hidden, so
    // the height doesn't jump when the shape changes. OnResize works from the top for the lists
    // and from the bottom for the rows, so at exactly this height the extra 20 is the space
    // between them.
    const int32_t separation = GetPanelSeparation();
    int32_t height = LineHeight(m_Title) + separation + LineHeight(m_Caption) + separation +
                     m_ShapeList.GetPreferredHeight() + separation + m_MapFileList.GetPreferredHeight();
    height += 20;
    for (const auto& row : m_Rows)
        height += row->GetPreferredHeight();
    return height;
}

int32_t MapShapesPanel::GetPreferredWidth() const
{
    int32_t width = std::max({TextWidth(m_Title), TextWidth(m_Caption), m_ShapeList.GetPreferredWidth(),
                              m_MapFileList.GetPreferredWidth()});
    // A row asks for its label, its value, one separation and 150 for the rest. With a label of
    // 120, a value of 40 and a separation of 8 that is 318.
    for (const auto& row : m_Rows)
        width = std::max(width, row->GetLabelWidth() + row->GetValueWidth() + GetPanelSeparation() + 150);
    return width;
}

bool MapShapesPanel::OnNotify(Panel* sender, const void* data)
{
    if (!data || *static_cast<const int32_t*>(data) != 0)
        return true;
    // The size, resources and suitability rows also reach the last branch and keep this code. For
    // them SelectShape picks the current shape again, which leaves the file list as it was.
    int32_t code = CHANGED_MAP;
    if (sender == &m_MapFileList)
        code = CHANGED_MAP;
    else if (sender == m_Rows[ROW_DISTANCE].get())
        code = CHANGED_DISTANCE;
    else if (sender == m_Rows[ROW_SYSTEMS].get())
        code = CHANGED_SYSTEMS;
    else
        SelectShape(GetSelectedShape()); // the shape list: shows or hides the map file list
    NotifyParents(&code);
    return true;
}

void MapShapesPanel::OnResize(const Rect& rect)
{
    const int32_t separation = GetPanelSeparation();
    int32_t y = rect.y;
    m_Title.SetRect(Rect{rect.x, y, rect.width, LineHeight(m_Title)});
    y += LineHeight(m_Title) + separation;
    m_Caption.SetRect(Rect{rect.x, y, rect.width, LineHeight(m_Caption)});
    y += LineHeight(m_Caption) + separation;
    m_ShapeList.SetRect(Rect{rect.x, y, rect.width, m_ShapeList.GetPreferredHeight()});
    y += m_ShapeList.GetPreferredHeight() + separation;
    m_MapFileList.SetRect(Rect{rect.x, y, rect.width, m_MapFileList.GetPreferredHeight()});

    // All rows share the widest label and the widest value column, so that their sliders line up.
    int32_t labelColumn = 0;
    int32_t valueColumn = 0;
    for (const auto& row : m_Rows) {
        labelColumn = std::max(labelColumn, row->GetLabelWidth());
        valueColumn = std::max(valueColumn, row->GetValueWidth());
    }
    // The rows are stacked upwards from the bottom edge, last one first, which leaves ROW_SYSTEMS
    // on top. With a bottom of 600 and rows 30 high, they start at 570, 540, 510, 480 and 450.
    int32_t bottom = rect.y + rect.height;
    for (auto it = m_Rows.rbegin(); it != m_Rows.rend(); ++it) {
        SliderRow& row = **it;
        bottom -= row.GetPreferredHeight();
        row.SetColumnWidths(labelColumn, valueColumn);
        row.SetRect(Rect{rect.x, bottom, rect.width, row.GetPreferredHeight()});
    }
}
