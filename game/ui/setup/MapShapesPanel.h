#pragma once
// The galaxy choices of the custom game setup screen: a drop list of map
// shapes, a list of the custom map files ("Maps/*.map", shown only for the
// Custom shape) and five number rows (systems, distance, system size,
// resources, suitability). The panel only holds the choices; the screen reads
// them and refills its preview when the panel reports a change: code 0 for
// the map list, the shape and the other rows, 1 for the systems row, 2 for
// the distance row.
#include "engine/ui/DropList.h"
#include "engine/ui/DropListStyle.h"
#include "engine/ui/Panel.h"
#include "engine/ui/TextBox.h"
#include "game/ui/controls/NumberSlider.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class MapShapesPanel : public Panel {
public:
    enum RowRole : int32_t {
        ROW_SYSTEMS = 0,
        ROW_DISTANCE,
        ROW_SIZE,
        ROW_RESOURCES,
        ROW_SUITABILITY,
        ROW_COUNT
    };
    enum ChangeCode : int32_t { CHANGED_MAP = 0, CHANGED_SYSTEMS = 1, CHANGED_DISTANCE = 2 };
    // The generated shapes offered, in this order; Custom (only with a map
    // file) and Random follow. Tournament is never offered.
    static constexpr int32_t kShapeCount = 15;
    static const int32_t kShapeOrder[kShapeCount];
    static constexpr int32_t kTitleFontHeight = 30;

    MapShapesPanel();
    ~MapShapesPanel() override;

    // The "Maps/*.map" files over every mount, each as "Maps/<name>".
    void RefreshMapFiles();
    // Selects the shape's entry without a notification and shows the map
    // list only for Custom; an id not offered changes nothing.
    void SelectShape(int32_t shape);
    // The default shape (logged) when none is selected.
    int32_t GetSelectedShape() const;
    // The chosen "Maps/" path under Custom; empty otherwise.
    std::string GetSelectedMapFile() const;
    // Selects, with a notification, every map file whose base name matches
    // without regard to case (the last match stays).
    void SelectMapFileByName(const std::string& path);
    bool HasCustomMaps() const { return m_bCustomMaps; }
    int32_t GetDefaultShape() const { return m_DefaultShape; }
    const std::vector<std::string>& GetMapFiles() const { return m_MapFiles; }

    SliderRow& GetRow(RowRole role) { return *m_Rows[size_t(role)]; }
    DropList& GetShapeList() { return m_ShapeList; }
    DropList& GetMapFileList() { return m_MapFileList; }

    int32_t GetPreferredHeight(int32_t /*width*/) const override { return GetPreferredHeight(); }
    int32_t GetPreferredHeight() const;
    int32_t GetPreferredWidth() const;
    bool OnNotify(Panel* sender, const void* data) override;
    void OnResize(const Rect& rect) override;

private:
    void FillShapeList();

    TextBox m_Title;
    TextBox m_Caption;
    DropListStyle m_ShapeListStyle;
    DropList m_ShapeList;
    DropListStyle m_MapFileListStyle;
    DropList m_MapFileList;
    std::vector<std::string> m_MapFiles;
    bool m_bCustomMaps = false;
    int32_t m_DefaultShape = 0;
    std::array<std::unique_ptr<SliderRow>, ROW_COUNT> m_Rows;
};
