/*
 * Shows one weapon as a tab: an icon square, a caption with the name and mounts, and, when
 * expanded, four rating bars. ShowWeapon and SetMount store their data and both end in
 * UpdateMountText, which rebuilds the caption and resizes the tab to its preferred size. Layout
 * then places icon, caption and bars inside the current rectangle, and Draw uses those stored
 * rectangles. The points-down flag mirrors the arrangement vertically, so Layout and
 * DrawTabOutline must agree on which end holds the square.
 */
#include "game/ui/controls/WeaponListTab.h"

#include "engine/core/LocalizedString.h"
#include "engine/core/StringUtil.h"
#include "engine/render/SpriteTable.h"
#include "engine/ui/GUIResources.h"
#include "engine/ui/InputEvent.h"
#include "engine/ui/UIMetrics.h"
#include "game/defs/GameEnums.h"
#include "game/defs/Weapon.h"
#include "game/ui/controls/ShipStatsPanel.h"
#include "game/ui/controls/TextLabel.h"

#include <algorithm>
#include <string>

namespace {

DECLARE_LOCALIZED_STRING(s_OneMount, "WEAPONLIST_MOUNTINFO_1MOUNT");
DECLARE_LOCALIZED_STRING(s_Mounts, "WEAPONLIST_MOUNTINFO_NMOUNTS");
DECLARE_LOCALIZED_STRING(s_MountsNoDesc, "WEAPONLIST_MOUNTINFO_NMOUNTS_NODESC");

const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
const float kRatingBack[4] = {0.0f, 0.0f, 0.0f, 0.6f};
const float kRatingBar[4] = {0.035f, 1.0f, 0.941f, 0.9f};
// The tab's fill: the design screens' fill colour as shipped.
const float kTabFill[4] = {14.0f / 255.0f, 12.0f / 255.0f, 8.0f / 255.0f, 220.0f / 255.0f};

} // namespace

// Works by this source file's name, so it belongs in the file that declares the strings.
void RegisterWeaponListTabLabels()
{
    RegisterLabelsDeclaredIn(__FILE__);
}

// ShowWeapon uses the answer to open or fold the rating bars. A class not listed here counts as
// having ratings.
bool WeaponListTab::ClassHasRatings(int32_t turretClass)
{
    switch (turretClass) {
    case TURRET_MISSILERIDER:
    case TURRET_NODEMISSILERIDER:
    case TURRET_ASSAULTSHUTTLERIDER:
    case TURRET_PRISONERSHUTTLERIDER:
    case TURRET_BOARDINGPOD:
    case TURRET_WRAITH:
    case TURRET_NODECANNON:
        return false;
    default:
        return true;
    }
}

// Gives an empty string for one mount without a size label, as there is nothing to add to the
// name. Three mounts without a label use the count alone; with a label they use both.
std::string WeaponListTab::MountPhrase(int32_t mountCount, const std::string& sizeLabel)
{
    const std::string count = std::to_string(mountCount);
    if (!sizeLabel.empty())
        return mountCount == 1 ? FormatToString(s_OneMount, sizeLabel.c_str())
                               : FormatToString(s_Mounts, count.c_str(), sizeLabel.c_str());
    return mountCount == 1 ? std::string() : FormatToString(s_MountsNoDesc, count.c_str());
}

// The sprites and the caption font come before Layout, because the preferred size is computed from
// the corner widths and the line height.
WeaponListTab::WeaponListTab()
{
    m_Margin = GetPanelSeparation();
    m_OuterCorner.LoadFromTable(SpriteTable::Get("WEAPONLIST_TAB_OUTERCORNERTL"));
    m_Fill.LoadFromTable(SpriteTable::Get("WEAPONLIST_TAB_FILL"));
    m_InnerCorner.LoadFromTable(SpriteTable::Get("WEAPONLIST_TAB_INNERCORNERTL"));
    m_Caption.SetParent(this);
    m_Caption.GetTextBlock().SetAlignment(TextAlign(0, 1, 0));
    m_Caption.SetStyleFlags(TEXTBOX_SHOW_SCROLLBAR, false);
    LoadTextBoxFont(m_Caption, DefaultUIFontDesc(kCaptionHeight));
    Layout();
}

WeaponListTab::~WeaponListTab()
{
    // Members are destroyed after this body, so the caption is detached while both it and the tab
    // are still whole.
    m_Caption.SetParent(nullptr);
}

int32_t WeaponListTab::GetCornerHeight() const
{
    return m_OuterCorner.GetRect()[3];
}

// A negative side counts as 0. Layout returns the current position with the preferred size, and
// applying that resizes the tab for the new box.
void WeaponListTab::SetIconBox(int32_t side)
{
    m_IconBox = std::max(0, side);
    SetRect(Layout());
}

void WeaponListTab::SetPointsDown(bool down)
{
    m_bPointsDown = down;
    Layout();
}

// Holds only until the next ShowWeapon, which sets the flag again from the weapon's class.
void WeaponListTab::SetExpanded(bool expanded)
{
    m_bExpanded = expanded;
    Layout();
}

void WeaponListTab::ShowWeapon(const Weapon* weapon)
{
    // Only the pointer is kept, and UpdateMountText and Draw read through it later, so the weapon
    // must outlive its display here. Null empties the tab.
    m_pWeapon = weapon;
    m_Icon.Clear();
    if (weapon) {
        // The weapon's own ratings; the player's technology does not change them here.
        m_Ratings[0] = weapon->m_RatingDamage;
        m_Ratings[1] = weapon->m_RatingRange;
        m_Ratings[2] = weapon->m_RatingAccuracy;
        m_Ratings[3] = weapon->m_RatingFireRate;
        if (weapon->m_IconFile.empty() || !m_Icon.Load(weapon->m_IconFile, weapon->m_IconRect))
            m_Icon.LoadFromTable(SpriteTable::Get("WEAPONICON_UNKNOWN"));
        m_bExpanded = ClassHasRatings(weapon->m_TurretClass);
    } else {
        std::fill(m_Ratings, m_Ratings + 4, 0.0f);
        m_bExpanded = false;
    }
    // Comes last because the preferred height it applies depends on m_bExpanded.
    UpdateMountText();
}

void WeaponListTab::SetMount(int32_t mountClass, int32_t mountSize, int32_t mountCount)
{
    m_MountClass = mountClass;
    m_MountSize = mountSize;
    m_MountCount = mountCount;
    UpdateMountText();
}

void WeaponListTab::UpdateMountText()
{
    std::string text = m_pWeapon ? m_pWeapon->m_DisplayName : std::string();
    if (m_MountCount > 0) {
        std::string label;
        // Only standard turrets with a known size get a size label; for others the phrase falls
        // back to the bare count.
        if (m_MountClass == TURRET_STANDARD && m_MountSize != kNoMountSize)
            label = TurretSizeText(false, m_MountSize);
        const std::string phrase = MountPhrase(m_MountCount, label);
        // The comma goes in only between a name and a phrase. An empty phrase is skipped, so a
        // single unlabelled mount leaves just the name.
        if (!phrase.empty())
            text += text.empty() ? phrase : ", " + phrase;
    }
    m_Caption.SetText(text);
    const Rect& r = GetRect();
    const Point size = GetPreferredSize();
    SetRect(Rect{r.x, r.y, size.x, size.y});
}

// With corner widths of 8 and 8, a caption of 100 and a tab side of 40, the width is 156, unless
// kMinWidth is larger. The height is the larger of the text line and the tab side, plus
// kExpandedExtra when expanded.
Point WeaponListTab::GetPreferredSize() const
{
    const int32_t b = GetTabSide();
    const int32_t captionWidth = FontTextWidth(m_Caption.GetBlock().GetFont(), m_Caption.GetText());
    const int32_t width =
        std::max(kMinWidth, m_OuterCorner.GetRect()[2] + m_InnerCorner.GetRect()[2] + captionWidth + b);
    const int32_t height = std::max(m_Caption.GetLineHeight(), b) + (m_bExpanded ? kExpandedExtra : 0);
    return Point{width, height};
}

// Places the parts in the present rectangle but only returns the preferred one. OnResize calls
// this, so setting the rectangle is left to the callers that want it.
Rect WeaponListTab::Layout()
{
    const Rect& r = GetRect();
    const Point size = GetPreferredSize();
    const int32_t b = GetTabSide();
    const int32_t inset = (b - m_IconBox) / 2;
    // The icon square sits at the bottom when pointing down, otherwise at the top: with y 100,
    // height 90 and side 40 it starts at 150 or 100.
    const int32_t squareY = m_bPointsDown ? r.y + r.height - b : r.y;
    m_IconRect = Rect{r.x + inset, squareY + inset, m_IconBox, m_IconBox};
    const int32_t contentHeight = m_bExpanded ? kContentHeight : 0;
    // The content keeps 3 pixels from the edge opposite the square, and the caption lies on its
    // inner side. Folded, the content height is 0 and the caption moves to that 3 pixel margin.
    const int32_t contentY = m_bPointsDown ? r.y + 3 : r.y + r.height - 3 - contentHeight;
    m_ContentRect = Rect{r.x + 3, contentY, kContentWidth, contentHeight};
    const int32_t line = m_Caption.GetLineHeight();
    const int32_t captionWidth = std::max(0, r.width - b - m_Margin);
    const int32_t captionY = m_bPointsDown ? contentY + contentHeight : contentY - line;
    m_Caption.SetRect(Rect{r.x + b + m_Margin, captionY, captionWidth, line});
    return Rect{r.x, r.y, size.x, size.y};
}

void WeaponListTab::OnResize(const Rect& rect)
{
    Layout();
}

void WeaponListTab::DrawTabOutline(const Rect& rect, const float* colour) const
{
    // The body over the width and the lip's square below (lip down) or
    // above it; the corner pieces mirrored into each corner of the body.
    const int32_t b = GetTabSide();
    // A rectangle shorter than the tab side gives an empty body rather than a negative height.
    const int32_t bodyHeight = std::max(0, rect.height - b);
    const Rect body{rect.x, m_bPointsDown ? rect.y : rect.y + b, rect.width, bodyHeight};
    const Rect lip{rect.x, m_bPointsDown ? rect.y + bodyHeight : rect.y, b, b};
    GUIResources* gui = GUIResources::Get();
    // Without the fill sprite, plain white blocks in the same colour stand in for it.
    if (!m_Fill.IsEmpty()) {
        DrawSpritePart(m_Fill, body, colour, 0);
        DrawSpritePart(m_Fill, lip, colour, 0);
    } else if (gui) {
        gui->DrawWhiteBlock(body, colour);
        gui->DrawWhiteBlock(lip, colour);
    }
    if (m_OuterCorner.IsEmpty())
        return;
    const int32_t cw = m_OuterCorner.GetRect()[2];
    const int32_t ch = m_OuterCorner.GetRect()[3];
    // The flips run in the same order as the corners below: top left, top right, bottom left,
    // bottom right. Reordering one array means reordering the other.
    const uint32_t flips[4] = {0, SPRITE_MIRROR_X, SPRITE_MIRROR_Y, SPRITE_MIRROR_X | SPRITE_MIRROR_Y};
    const Point corners[4] = {{body.x, body.y},
                              {body.x + body.width - cw, body.y},
                              {body.x, body.y + body.height - ch},
                              {body.x + body.width - cw, body.y + body.height - ch}};
    for (int i = 0; i < 4; ++i)
        DrawSpritePart(m_OuterCorner, Rect{corners[i].x, corners[i].y, cw, ch}, colour, flips[i]);
}

void WeaponListTab::Draw()
{
    DrawTabOutline(GetRect(), kTabFill);
    GUIResources* gui = GUIResources::Get();
    if (m_bExpanded && m_pWeapon && gui) {
        gui->DrawWhiteBlock(m_ContentRect, kRatingBack);
        // Four bars of a tenth of the width per rating point.
        const int32_t rowHeight = m_ContentRect.height / 4;
        for (int i = 0; i < 4; ++i) {
            // The clamp keeps a bar inside its background: with a content width of 108, a rating
            // of 7 gives 70 pixels and a rating of 12 gives the full 100.
            const float rating = std::clamp(m_Ratings[i], 0.0f, 10.0f);
            const int32_t width = static_cast<int32_t>((m_ContentRect.width - 8) * rating / 10.0f);
            gui->DrawWhiteBlock(Rect{m_ContentRect.x + 4, m_ContentRect.y + i * rowHeight + 4, width,
                                     std::max(1, rowHeight - 8)},
                                kRatingBar);
        }
    }
    if (!m_Icon.IsEmpty())
        DrawSpritePart(m_Icon, m_IconRect, kWhite, 0);
}

// Parents are notified on release only, with code 0, but the press is reported as handled too.
bool WeaponListTab::OnMouseButton(const MouseButtonEventData& data)
{
    if (data.up) {
        const int32_t code = 0;
        NotifyParents(&code);
    }
    return true;
}
