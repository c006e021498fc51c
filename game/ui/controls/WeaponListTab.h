#pragma once
// The weapon information tab of the design screen's weapon selector: a
// tab-shaped box whose lip (a square holding the weapon's picture) points
// down, at the box's bottom left, or up, at its top left; the weapon's name
// and mount text beside the lip; and, while expanded, the weapon's four
// ratings in a 256 x 82 area above (lip down) or below (lip up) the text.
// The ratings are left out for riders, shuttles, boarding pods, wraiths and
// node cannons, which then collapse the tab by 88 pixels. Any button release
// over the tab tells the parents 0.
#include "engine/core/Math.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Panel.h"
#include "engine/ui/TextBox.h"

#include <cstdint>
#include <string>

class Weapon;

class WeaponListTab : public Panel {
public:
    static constexpr int32_t kMinWidth = 262;
    static constexpr int32_t kContentWidth = 256;
    static constexpr int32_t kContentHeight = 82;
    // What the expanded ratings add to the height.
    static constexpr int32_t kExpandedExtra = 88;
    static constexpr int32_t kCaptionHeight = 20;
    // No mount: the class and size values the selector starts with.
    static constexpr int32_t kNoMountClass = 18;
    static constexpr int32_t kNoMountSize = 4;

    WeaponListTab();
    ~WeaponListTab() override;

    void Draw() override;
    void OnResize(const Rect& rect) override;
    bool OnMouseButton(const MouseButtonEventData& data) override;

    // Shows the weapon (null: none): its picture, its ratings unless its class
    // has none, then the mount text and a new layout at the preferred size.
    void ShowWeapon(const Weapon* weapon);
    const Weapon* GetWeapon() const { return m_pWeapon; }
    // The bank's mount class, size and count; rebuilds the text.
    void SetMount(int32_t mountClass, int32_t mountSize, int32_t mountCount);
    void UpdateMountText();
    // The side of the lip's icon square; the lip is that plus two margins.
    void SetIconBox(int32_t side);
    int32_t GetIconBox() const { return m_IconBox; }
    int32_t GetMargin() const { return m_Margin; }
    int32_t GetTabSide() const { return m_IconBox + 2 * m_Margin; }
    void SetPointsDown(bool down);
    bool PointsDown() const { return m_bPointsDown; }
    void SetExpanded(bool expanded);
    bool IsExpanded() const { return m_bExpanded; }
    // Lays the parts out at the panel's position and returns the preferred
    // size there.
    Rect Layout();
    Point GetPreferredSize() const;
    // The tab's outline in the rectangle, in the colour (shadows too).
    void DrawTabOutline(const Rect& rect, const float* colour) const;

    const Rect& GetIconRect() const { return m_IconRect; }
    const Rect& GetContentRect() const { return m_ContentRect; }
    int32_t GetCornerHeight() const;
    int32_t GetRatingsHeight() const { return m_bExpanded ? kContentHeight : 0; }
    const TextBox& GetCaption() const { return m_Caption; }
    const float* GetRatings() const { return m_Ratings; }

    // The mount text of a count and a size label (empty: none).
    static std::string MountPhrase(int32_t mountCount, const std::string& sizeLabel);
    // Ratings are shown for every class but the riders, shuttles, pods,
    // wraiths and node cannons.
    static bool ClassHasRatings(int32_t turretClass);

private:
    Sprite m_Icon;
    Rect m_IconRect;
    Rect m_ContentRect;
    TextBox m_Caption;
    Sprite m_OuterCorner;
    Sprite m_Fill;
    Sprite m_InnerCorner;
    const Weapon* m_pWeapon = nullptr;
    float m_Ratings[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    int32_t m_MountClass = kNoMountClass;
    int32_t m_MountSize = kNoMountSize;
    int32_t m_MountCount = 0;
    int32_t m_Margin = 0;
    int32_t m_IconBox = 48;
    bool m_bPointsDown = true;
    bool m_bExpanded = true;
};

// The design screen's weapon information box goes by both names.
using WeaponInfoBox = WeaponListTab;

void RegisterWeaponListTabLabels();
