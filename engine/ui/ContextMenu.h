#pragma once
// The one context menu the panel manager shows at a time: a vertical list of
// text rows drawn above everything else, opened at a point, navigated with the
// mouse or the arrow keys, and closed by choosing a row, by Escape or by a
// click outside it. Drawing and measuring go through a replaceable MenuStyle.
#include "engine/core/Math.h"
#include "engine/ui/PanelManager.h"

#include <cstdint>

struct InputEvent;
struct MenuItem;
class MenuItemList;

struct MenuStyle {
    int32_t lineHeight = 0;
    int32_t cellMargin = 0; // around each row's content
    int32_t border = 0;     // between the menu's edge and the rows
    int32_t (*measureItem)(const MenuItem& item) = nullptr;
    void (*drawBackground)(const Rect& menuRect) = nullptr;
    void (*drawItem)(const MenuItem& item, uint8_t highlighted, const Rect& contentRect) = nullptr;

    // White text on black in the GUI default font (line height 0 without the
    // GUI resources), margins 2.
    static MenuStyle Default();
    // Blank items draw nothing; marked ones get a green block, the highlighted
    // one a blue block, then the text left and top on one line (dimmed when
    // disabled).
    static void DrawDefaultItem(const MenuItem& item, uint8_t highlighted, const Rect& rect);
};

struct ContextMenuRequest {
    ContextMenuRequest() = default;
    ~ContextMenuRequest();
    ContextMenuRequest(const ContextMenuRequest&) = delete;
    ContextMenuRequest& operator=(const ContextMenuRequest&) = delete;

    MenuItemList* items = nullptr; // counted
    ContextMenuCallback callback = nullptr;
    void* userData = nullptr;
    MenuStyle style;
    int32_t x = 0;
    int32_t y = 0;
    Rect bounds;
};

class ContextMenu {
public:
    ContextMenu() = default;
    ~ContextMenu();
    ContextMenu(const ContextMenu&) = delete;
    ContextMenu& operator=(const ContextMenu&) = delete;

    // Lays the menu out at the request's point, to the left of or above it
    // where it would pass the bounds' right or bottom edge, and inside the
    // bounds; false, leaving the menu empty, without items.
    bool Open(const ContextMenuRequest& request);
    // close is set when the menu asks to go. Keys are always handled; moves
    // never; a button only on a row.
    bool HandleEvent(const InputEvent& event, bool& close);
    // The callback with the highlighted row's id, or -1 with none.
    void Choose();
    // The selectable row at the point, or -1.
    int32_t RowAt(int32_t x, int32_t y) const;
    void Draw() const;

    const Rect& GetRect() const { return m_Rect; }
    int32_t GetHighlighted() const { return m_Highlighted; }
    void SetHighlighted(int32_t row) { m_Highlighted = row; }
    int32_t GetRowHeight() const { return m_RowHeight; }
    // Row i's content rectangle.
    Rect GetContentRect(int32_t row) const;

private:
    bool IsSelectable(int32_t row) const;
    // Up (step -1) or Down (step 1) to the next selectable row, cyclically.
    void MoveHighlight(int32_t step);

    MenuItemList* m_pItems = nullptr;
    Rect m_Rect;
    int32_t m_RowOriginY = 0;
    int32_t m_RowOriginX = 0;
    int32_t m_RowWidth = 0;
    int32_t m_RowHeight = 0;
    int32_t m_Highlighted = -1;
    ContextMenuCallback m_Callback = nullptr;
    MenuStyle m_Style;
    void* m_pUserData = nullptr;
};
