#pragma once
// A compact list of a group of ships: one row per kind of ship (design and
// row text) with the number of such ships, their class and design name and an
// icon of their average condition. TitledShipSummary puts a title line above
// it. The combat setup cards list each side's visible ships with it.
//
// Rows are records; the table's cells are rebuilt from them before the next
// draw or height query after a change.
#include "engine/ui/Panel.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TextBox.h"

#include <cstdint>
#include <string>
#include <vector>

class ClientIconSet;
class StarShip;

class ShipSummaryTable : public ScrollView {
public:
    static constexpr int32_t kFontHeight = 12;
    static constexpr size_t kMaxRowText = 127;
    // Designs with this ability are counted apart.
    static constexpr uint32_t kExcludedAbility = 1024;
    enum Column : int32_t { COLUMN_ICON = 0, COLUMN_COUNT = 1, COLUMN_NAME = 2 };

    struct Row {
        int32_t m_Key = 0; // the design id
        std::string m_Name;
        int32_t m_Count = 0;
        int32_t m_SizeClass = 0;
        bool m_bExcluded = false;
        int32_t m_ConditionSum = 0;
    };
    struct ClassCounts {
        int32_t m_ByClass[3] = {0, 0, 0};
        int32_t m_Total = 0;
        int32_t m_Excluded = 0;
    };

    ShipSummaryTable();
    ~ShipSummaryTable() override;

    // The condition icons while a game runs; null draws no icons.
    void SetIcons(const ClientIconSet* icons);

    // Ignored for null.
    void AddShip(const StarShip* ship);
    void AddEntry(int32_t key, const std::string& name, int32_t sizeClass, bool excluded, int32_t grade);
    void Clear();
    ClassCounts CountByClass() const;

    // The row text of a ship: class and design name, "(deployed)" for a deployed ship.
    static std::string MakeRowText(const StarShip& ship);

    const std::vector<Row>& GetRows() const { return m_Rows; }
    bool IsDirty() const { return m_bDirty; }
    // Rebuilds first when dirty.
    int32_t GetContentHeight();
    // The grade whose icon row i shows (sum / count).
    int32_t GetRowGrade(int32_t index) const;
    void Rebuild();

    void Draw() override;
    void OnResize(const Rect& rect) override;

private:
    std::vector<Row> m_Rows;
    const ClientIconSet* m_pIcons = nullptr;
    bool m_bDirty = false;
    int32_t m_LineHeight = kFontHeight;
};

class TitledShipSummary : public Panel {
public:
    static constexpr int32_t kTitleGap = 2;

    TitledShipSummary();
    ~TitledShipSummary() override;

    // Empties the title and the table.
    void Clear();
    void SetTitle(const std::string& title) { m_Title.SetText(title); }
    // Title height + 2 + the table's content height.
    int32_t GetHeight();
    void OnResize(const Rect& rect) override;

    TextBox& GetTitle() { return m_Title; }
    ShipSummaryTable& GetTable() { return m_Table; }

private:
    TextBox m_Title;
    int32_t m_TitleHeight = 0;
    ShipSummaryTable m_Table;
};
