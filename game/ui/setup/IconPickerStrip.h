#pragma once
// A one-line strip of square icon buttons between a left and a right arrow:
// six rows of icons, one per species, of which only the current row shows,
// scrolled so that as many whole icons as fit are visible. The player setup
// panel has one for badges and one for avatars.
#include "engine/ui/AppearanceSet.h"
#include "engine/ui/ImageButton.h"
#include "engine/ui/Panel.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class IconPickerStrip : public Panel {
public:
    static constexpr int32_t kRows = 6;
    static constexpr int32_t kNoRow = 6;

    IconPickerStrip();
    ~IconPickerStrip() override;

    void SetIconWidth(int32_t width) { m_IconWidth = width; }
    // Makes count hidden icon buttons for the row (0 to 5; others ignored).
    void SetRowCount(int32_t row, int32_t count);
    int32_t GetRowCount(int32_t row) const;
    ImageButton* GetIcon(int32_t row, int32_t index) const;
    // The icon shows the sprite-table element.
    void SetIconSprite(int32_t row, int32_t index, const char* element);
    // The row shown; every icon of the one shown before hides. 6 or any
    // other index: none.
    void SetRow(int32_t row);
    int32_t GetRow() const { return m_Row; }
    // Only the row's enabled icons take places in the strip.
    void RebuildRow(int32_t row);
    int32_t GetSelected(int32_t row) const;
    void SetSelected(int32_t row, int32_t index);
    int32_t GetOffset(int32_t row) const;
    void Scroll(int32_t step);
    ImageButton& GetLeftArrow() { return m_Left; }
    ImageButton& GetRightArrow() { return m_Right; }

    bool OnNotify(Panel* sender, const void* data) override;
    void OnResize(const Rect& rect) override;

private:
    struct Row {
        std::vector<std::unique_ptr<ImageButton>> m_Icons;
        std::vector<std::unique_ptr<AppearanceSet>> m_Looks;
        std::vector<ImageButton*> m_Layout;
        int32_t m_Offset = 0;
        int32_t m_MaxOffset = 0;
        int32_t m_Selected = -1;
    };
    void LayoutRow(int32_t row, const Rect& content);

    Panel m_Content;
    ImageButton m_Left;
    ImageButton m_Right;
    int32_t m_IconWidth = 32;
    int32_t m_Row = kNoRow;
    std::array<Row, kRows> m_RowData;
};
