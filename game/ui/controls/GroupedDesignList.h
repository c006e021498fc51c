#pragma once
// A player's ship designs in an accordion of the three size classes
// (destroyer, cruiser, dreadnought): a title, then three group headers one
// above the other, and under the open one its scrolling list of designs; the
// other two lists are closed. A disabled header hides its whole group. The
// design and build screens own one each and hear, by notification: 0 the open
// group changed (always followed by 1), 1 the selection changed, 2 a row was
// activated (double click).
#include "engine/ui/AppearanceSet.h"
#include "engine/ui/LCRButton.h"
#include "engine/ui/List.h"
#include "engine/ui/Panel.h"
#include "engine/ui/StaticControl.h"
#include "engine/ui/TextBox.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class ShipDesign;

// One design as a row: its name in a caption (empty without a design).
class DesignRow : public StaticControl {
public:
    explicit DesignRow(const ShipDesign* design);
    ~DesignRow() override;

    void Draw() override;
    void OnResize(const Rect& rect) override { m_Caption.SetRect(rect); }
    // The caption turns black on the white block of a selected row.
    void OnSelectionChanged() override;

    const ShipDesign* GetDesign() const { return m_pDesign; }
    // The caption's colour while the row is not selected (the build list's tint).
    void SetColour(const float colour[4]);
    const float* GetColour() const { return m_Colour; }
    TextBox& GetCaption() { return m_Caption; }
    const TextBox& GetCaption() const { return m_Caption; }
    int32_t GetCaptionLineHeight() const;

private:
    const ShipDesign* m_pDesign = nullptr;
    TextBox m_Caption;
    float m_Colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
};

// The rows of one size class, stacked without gaps inside the list's margins.
class DesignGroupList : public List {
public:
    DesignGroupList();
    ~DesignGroupList() override = default;

    void Draw() override;
    int32_t LayoutRows(const Rect& rect) override;
    // The full design name when it is wider than its row.
    bool GetItemTooltip(std::string& text, const Point& point) override;

    int32_t GetRowHeight() const { return m_RowHeight; }
    DesignRow* GetRow(int32_t index) const { return dynamic_cast<DesignRow*>(GetItem(index)); }

private:
    int32_t m_RowHeight = 0;
};

class GroupedDesignList : public Panel {
public:
    static constexpr int32_t kGroupCount = 3;
    static constexpr int32_t kTitleFontHeight = 24;

    explicit GroupedDesignList(const std::string& title);
    ~GroupedDesignList() override;

    void OnResize(const Rect& rect) override { Layout(); }
    // Always handled: a header opens its group, list codes go on as 1 and 2.
    bool OnNotify(Panel* sender, const void* data) override;

    // A null design is ignored; a design goes to the group of its size class.
    void AddDesign(const ShipDesign* design);
    // Opens the design's group and selects its row; false when the row is not
    // there. A null design only clears the open group's selection (true).
    bool SelectDesign(const ShipDesign* design);
    const ShipDesign* GetSelectedDesign() const;
    void SetOpenGroup(int32_t index);
    int32_t GetOpenGroup() const { return m_OpenGroup; }
    void Clear();
    int32_t GetSelectedId() const;
    int32_t GetRowCount() const;
    const ShipDesign* GetDesignAt(int32_t index) const;
    void SetDesignColour(const ShipDesign* design, const float colour[4]);
    void Layout();

    LCRButton& GetHeader(int32_t group) { return m_Headers[static_cast<size_t>(group)]; }
    DesignGroupList& GetGroup(int32_t group) { return m_Groups[static_cast<size_t>(group)]; }
    TextBox& GetTitle() { return m_Title; }

private:
    DesignRow* FindRow(const ShipDesign* design) const;
    void NotifyCode(int32_t code);

    TextBox m_Title;
    AppearanceSet m_HeaderAppearance;
    std::array<LCRButton, kGroupCount> m_Headers;
    std::array<DesignGroupList, kGroupCount> m_Groups;
    int32_t m_OpenGroup = 0;
};
