#pragma once
// One turret row of the ship statistics panel: a caption, the turret count
// and the weapons of one turret class as selectable icons, 1 pixel apart and
// as high as the row less 2; icons that do not fit get an empty rectangle and
// are hidden. Each icon is a WeaponIcon child control, checked while selected;
// a click on one tells the parent (0, the icon's weapon key). The row's frame
// is drawn only on a visible background colour.
#include "engine/ui/Panel.h"
#include "engine/ui/TextBox.h"
#include "game/ui/controls/WeaponIcon.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class FrameStyle;
class WeaponDictionary;

// What a row tells its parent: the kind (0, a weapon click) and the key.
struct TurretRowNotification {
    int32_t m_Kind = 0;
    int32_t m_Key = 0;
};

// One weapon of a row: the key the parent learns on a click, and the number
// of its weapon in the dictionary the row is given.
struct TurretWeaponItem {
    int32_t m_Key = 0;
    int32_t m_WeaponId = -1;
};

class ShipStatsTurretRow : public Panel {
public:
    struct Icon {
        int32_t m_Key = 0;
        // The row's child that draws the icon; checked while selected.
        std::unique_ptr<WeaponIcon> m_pControl;
        Rect m_Rect;
    };

    ShipStatsTurretRow();
    ~ShipStatsTurretRow() override;

    void Draw() override;
    bool OnNotify(Panel* sender, const void* data) override;
    void OnResize(const Rect& rect) override;

    void SetCaption(const std::string& text);
    void SetCount(int32_t count);
    void ClearIcons();
    // One icon per item, in order, showing the item's weapon from the
    // dictionary (null: every icon shows the unknown picture), then a new layout.
    void SetWeapons(const WeaponDictionary* weapons, const std::vector<TurretWeaponItem>& items);
    // Every icon of that key becomes selected; the others keep their state.
    void SelectKey(int32_t key);
    void ClearSelection();

    void SetCaptionWidth(int32_t width) { m_CaptionWidth = width; }
    void SetCountWidth(int32_t width) { m_CountWidth = width; }
    void SetBackgroundColor(const float* rgba);
    const float* GetBackgroundColor() const { return m_Background; }
    // Whether Draw draws the frame: the background's alpha is visible.
    bool DrawsFrame() const;

    TextBox& GetCaption() { return m_CaptionBox; }
    TextBox& GetCount() { return m_CountBox; }
    const std::vector<std::unique_ptr<Icon>>& GetIcons() const { return m_Icons; }
    const FrameStyle& GetFrame() const { return m_Frame; }
    int32_t GetCaptionWidth() const { return m_CaptionWidth; }
    int32_t GetCountWidth() const { return m_CountWidth; }

private:
    int32_t m_CaptionWidth = 100;
    int32_t m_CountWidth = 20;
    float m_Background[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    const FrameStyle& m_Frame;
    TextBox m_CaptionBox;
    TextBox m_CountBox;
    std::vector<std::unique_ptr<Icon>> m_Icons;
};
