#pragma once
// Small panels and shared handlers that many screens use: a grouping panel,
// an icon drawn over a button in the button's own state colour, the icon cell
// of list rows, the Escape key that closes a panel, the centring that keeps a
// dialog in the middle of its parent, and the owned-pointer reset.
#include "engine/render/Sprite.h"
#include "engine/ui/Panel.h"

#include <cstdint>

class Control;
class ScrollView;
struct KeyEventData;

// Groups children; draws nothing and starts with no panel flags.
class BlankPanel : public Panel {
public:
    BlankPanel() = default;
};

// An icon over a button: the sprite at its own size, centred, tinted with the
// caption colour of the button's current state, so it dims and lights as the
// caption would.
class ButtonOverlayIcon : public Panel {
public:
    ButtonOverlayIcon(Control* control, const Sprite& sprite);
    void Draw() override;

    // The colour the icon is drawn in now (white without a control).
    void GetTint(float out[4]) const;

private:
    Control* m_pControl = nullptr; // not owned
    Sprite m_Sprite;
};

// The icon cell of a list row: an optional sprite stretched to an odd square
// centred in the cell, 2 pixels in from each side at least.
class IconCell : public Panel {
public:
    IconCell() = default;
    // Not owned; null draws nothing.
    void SetSprite(const Sprite* sprite) { m_pSprite = sprite; }
    void Draw() override;
    void OnResize(const Rect& rect) override;
    const Rect& GetIconRect() const { return m_IconRect; }

private:
    const Sprite* m_pSprite = nullptr;
    Rect m_IconRect;
};

// The square IconCell keeps inside a rectangle.
Rect IconCellSquare(const Rect& rect);

// Appends a row to a three-column table: two empty text boxes at the table's
// font height in the first two columns, an empty IconCell in the third. The
// row's index; -1 (logged) for a table of fewer than three columns.
int32_t AddIconTableRow(ScrollView& table, int32_t fontHeight);

// For a key handler: Escape pressed notifies the parents with {code} and is
// handled, a repeat or release of Escape is handled without a notification,
// every other key is left to the caller (false). The empire panel uses code 8.
bool EscapeClosesPanel(Panel& panel, const KeyEventData& data, int32_t code = 0);
// For a parent-resized handler: keeps the panel's size, centred in the parent.
void CenterInParent(Panel& panel, const Rect& parentRect);

// Deletes the owned object, when there is one, and empties the slot.
template <typename T> void ResetOwned(T*& slot)
{
    T* owned = slot;
    slot = nullptr;
    delete owned;
}
