/*
 * Builds and shows a one-ship popup from a design and a ready-made status text.
 * ShowShipStatusPopup turns a ship into that text through ShipStatusText and passes it to
 * ShowShipDetailsPopup, which creates the panel, fills it with SetDesign, sizes it from its
 * contents and hands it to the panel manager. The preferred-size methods and OnResize rely on the
 * same column widths, gaps and line heights, so a change to one needs the matching change in the
 * other. An empty section name stands for a missing section throughout and removes its column.
 */
#include "game/ui/controls/ShipDetailsPopup.h"

#include "engine/core/LocalizedString.h"
#include "engine/core/StringUtil.h"
#include "engine/ui/FrameStyle.h"
#include "engine/ui/PanelManager.h"
#include "engine/ui/RectHelpers.h"
#include "game/defs/GameEnums.h"
#include "game/defs/SharedLabels.h"
#include "game/defs/Weapon.h"
#include "game/strategy/model/FleetAction.h"
#include "game/strategy/model/ShipBlueprint.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StarShip.h"
#include "game/ui/controls/BarColours.h"
#include "game/ui/controls/TextLabel.h"

#include <algorithm>

namespace {

DECLARE_LOCALIZED_STRING(s_SectionDestroyed, "TOOLTIP_SECTION_DESTROYED");
DECLARE_LOCALIZED_STRING(s_RefuelCapacity, "TOOLTIP_REFUEL_CAPACITY");
DECLARE_LOCALIZED_STRING(s_MiningCapacity, "TOOLTIP_MINING_CAPACITY");
DECLARE_LOCALIZED_STRING(s_SlaveCapacity, "TOOLTIP_SLAVE_CAPACITY");
DECLARE_LOCALIZED_STRING(s_BiomissileCapacity, "TOOLTIP_BIOMISSILE_CAPACITY");
DECLARE_LOCALIZED_STRING(s_ShuttleCapacity, "TOOLTIP_SHUTTLE_CAPACITY");

constexpr uint32_t kTankerFlag = 0x2;
constexpr uint32_t kMinerFlag = 0x10;
// The columns' order on screen: command, mission, engine.
constexpr int32_t kColumnOrder[3] = {1, 0, 2};

// The result has to fit a 256-byte buffer, so this suits short label segments and not long text.
std::string Formatted(const char* format, const std::string& arg)
{
    char text[256];
    FormatStringArgs(text, sizeof(text), format, arg.c_str());
    return text;
}

// Loaded of total, in that order.
std::string LoadedOf(const char* format, int32_t loaded, int32_t total)
{
    char text[256];
    FormatStringArgs(text, sizeof(text), format, IntToString(loaded).c_str(), IntToString(total).c_str());
    return text;
}

// Cuts the fraction off instead of rounding: 2 of 3 gives 66. The capacity must be above zero,
// which both callers check first.
std::string Percent(float current, float capacity)
{
    const int32_t percent = static_cast<int32_t>(current / capacity * 100.0f);
    return Formatted(g_strCommonPercent, IntToString(percent));
}

int32_t TextWidth(const TextBox& box)
{
    // An empty box counts as zero width without asking the font.
    return box.GetText().empty() ? 0 : FontTextWidth(box.GetTextBlock().GetFont(), box.GetText());
}

void SetUpLine(TextBox& box, Panel* parent, int32_t height, bool centred)
{
    LoadTextBoxFont(box, DefaultUIFontDesc(height));
    box.SetStyleFlags(TEXTBOX_SHOW_SCROLLBAR, false);
    box.SetMouseTransparent(true);
    if (centred)
        box.GetTextBlock().SetAlignment(TextAlign(1, 0, 0));
    box.SetParent(parent);
}

// A sprite that loads but has no width counts as a failure too, so the caller gets no blank icon.
bool LoadWeaponIcon(Sprite& sprite, const Weapon& weapon)
{
    if (weapon.m_IconFile.empty())
        return false;
    return sprite.Load(weapon.m_IconFile, weapon.m_IconRect) && sprite.GetRect()[2] > 0;
}

} // namespace

void RegisterShipDetailsPopupLabels()
{
    RegisterLabelsDeclaredIn(__FILE__);
}

// Segments come in a fixed order: action, lost section, fuel, ore, prisoners, launchers, shuttle
// bays. A null ship gives an empty text.
std::string ShipStatusText(const StarShip* ship)
{
    std::string text;
    if (!ship)
        return text;
    // The separator goes in front of each segment, the first included, because the text is drawn
    // directly after the title.
    auto add = [&text](const std::string& segment) { text += ", " + segment; };
    if (ship->m_Action != 0)
        add(ActionNameOrUnknown(ship->m_Action));
    // Stops at the first lost section, so a ship that lost types 0 and 2 is reported with type 0
    // alone.
    for (int32_t type = 0; type < 3; ++type)
        if (ship->IsSectionLost(type)) {
            add(Formatted(s_SectionDestroyed, SectionTypeLocalizedName(type)));
            break;
        }
    if (ship->HasFlags(kTankerFlag)) {
        // Both start at zero, and the capacity test below also keeps Percent from dividing by
        // zero.
        float current = 0.0f, capacity = 0.0f;
        ship->GetSupply(StarShip::SUPPLY_FUEL, &current, &capacity);
        if (capacity > 0.0f)
            add(Formatted(s_RefuelCapacity, Percent(current, capacity)));
    }
    // The full amount comes from the design and the current one from the ship: 30 on the ship
    // against 120 in the design shows 25 percent. A ship without a design counts as having no
    // capacity.
    const int32_t oreCapacity = ship->m_pDesign ? ship->m_pDesign->m_Summary.m_MiningCapacity : 0;
    if (ship->HasFlags(kMinerFlag) && oreCapacity > 0)
        add(Formatted(s_MiningCapacity,
                      Percent(static_cast<float>(ship->m_MiningCapacity), static_cast<float>(oreCapacity))));
    // Shown as a plain count with grouped digits, not as a share of the hold.
    if (const int32_t prisoners = ship->m_PrisonerHold.GetTotal(); prisoners > 0)
        add(Formatted(s_SlaveCapacity, FormatGroupedNumber(prisoners)));
    // Biomissile launchers and shuttle bays: the working mounts of all.
    int32_t loaded = 0;
    int32_t total = 0;
    ship->CountMounts(loaded, total, TURRET_MISSILERIDER);
    // The total decides whether the segment appears, so a ship with 0 of 4 still shows it.
    if (total > 0)
        add(LoadedOf(s_BiomissileCapacity, loaded, total));
    ship->CountBoardingCraftMounts(loaded, total);
    if (total > 0)
        add(LoadedOf(s_ShuttleCapacity, loaded, total));
    return text;
}

void ShowShipStatusPopup(const StarShip* ship, const Point& position)
{
    if (!ship)
        return;
    ShowShipDetailsPopup(position, ship->m_pDesign, ShipStatusText(ship));
}

// The manager must exist and have a root panel. Once handed over, the popup deletes itself on
// closing, so callers must not delete the returned pointer or keep it past that moment.
ShipDetailsPopup* ShowShipDetailsPopup(const Point& position, const ShipDesign* design,
                                       const std::string& status)
{
    PanelManager* manager = PanelManager::GetCurrent();
    Panel* root = manager ? manager->GetRootPanel() : nullptr;
    if (!design || !root)
        return nullptr;
    auto* popup = new ShipDetailsPopup();
    if (!popup->SetDesign(design, status)) {
        // The manager does not know the popup yet, so it has to be freed here.
        delete popup;
        return nullptr;
    }
    // The preferred size is measured from the texts and icons, so SetDesign has to come first. In
    // an 800 x 600 root, a 200 x 80 popup wanted at 700, 50 is moved to 600, 50.
    const Rect wanted{position.x, position.y, popup->GetPreferredWidth(), popup->GetPreferredHeight()};
    popup->SetRect(ClampRectInside(wanted, root->GetRect()));
    popup->SetParent(root);
    manager->SetPopup(popup, nullptr);
    return popup;
}

// Sets up what does not depend on a design. The headers get their section type names here once;
// SetDesign later changes the values, not the headers.
ShipDetailsPopup::ShipDetailsPopup() : m_pBorder(&GetThinBorderFrame()), m_pFill(&GetThinBorderFillFrame(0))
{
    SetResizeNotify(true);
    SetMouseTransparent(true);
    SetPopup(true);
    SetUpLine(m_Title, this, kTitleFontHeight, false);
    SetUpLine(m_Status, this, DefaultUIFontHeight(), false);
    for (int32_t i = 0; i < 3; ++i) {
        SetUpLine(m_Headers[size_t(i)], this, kHeaderFontHeight, true);
        m_Headers[size_t(i)].SetText(SectionTypeLocalizedName(i));
        SetUpLine(m_Values[size_t(i)], this, DefaultUIFontHeight(), true);
    }
}

ShipDetailsPopup::~ShipDetailsPopup()
{
    // The children are owned by this object's members, so they are detached and not deleted. The
    // loop needs a copy because detaching changes the child list.
    for (Panel* child : std::vector<Panel*>(GetChildren()))
        child->SetParent(nullptr);
    // Leaves the root panel as well, so that it keeps no pointer to a deleted child.
    SetParent(nullptr);
}

// May be called again: the texts are overwritten and the icons rebuilt. It does not resize the
// popup, so the caller has to apply the preferred size afterwards.
bool ShipDetailsPopup::SetDesign(const ShipDesign* design, const std::string& status)
{
    if (!design)
        return false;
    m_Title.SetText(std::string(ShipClassLocalizedName(design->GetShipClass())) + " " +
                    design->m_Blueprint.m_Name);
    m_Status.SetText(status);
    for (int32_t i = 0; i < 3; ++i) {
        const auto* section = design->GetSection(i);
        // An empty value is what makes GetColumnWidth return 0 for a section the design lacks.
        m_Values[size_t(i)].SetText(section ? section->m_DisplayName : std::string());
    }
    m_WeaponIcons.clear();
    std::vector<const Weapon*> seen;
    for (const DesignWeapon& entry : design->m_Weapons) {
        const Weapon* weapon = entry.m_pWeapon;
        // One icon per weapon, however many mounts carry it: two mounts of one weapon and one of
        // another give two icons.
        if (!weapon || std::find(seen.begin(), seen.end(), weapon) != seen.end())
            continue;
        // Noted before the icon is loaded, so a weapon whose icon fails is not tried again for its
        // next mount.
        seen.push_back(weapon);
        auto icon = std::make_unique<TooltipIcon>();
        if (!LoadWeaponIcon(icon->GetSprite(), *weapon))
            continue;
        icon->SetTooltip(weapon->m_DisplayName);
        icon->SetParent(this);
        m_WeaponIcons.push_back(std::move(icon));
    }
    return true;
}

// The wider of header and value, so neither is cut. A header alone does not open a column.
int32_t ShipDetailsPopup::GetColumnWidth(int32_t type) const
{
    const TextBox& value = m_Values[size_t(type)];
    if (value.GetText().empty())
        return 0;
    return std::max(TextWidth(m_Headers[size_t(type)]), TextWidth(value));
}

// Title and status use different fonts, so the taller one sets the line; an empty status has no
// say.
int32_t ShipDetailsPopup::FirstLineHeight() const
{
    const int32_t title = m_Title.GetLineHeight();
    return m_Status.GetText().empty() ? title : std::max(title, m_Status.GetLineHeight());
}

// The wider of the first line and the row below it. Columns of 80 and 60 with two icons need 80 +
// 10 + 60 + 10 + 64 = 224; the gap after the last column keeps the icons apart from it and is
// counted even without icons.
int32_t ShipDetailsPopup::GetPreferredWidth() const
{
    int32_t columns = 0;
    for (int32_t i = 0; i < 3; ++i)
        if (const int32_t width = GetColumnWidth(i); width > 0)
            columns += width + kColumnGap;
    columns += kIconSize * static_cast<int32_t>(m_WeaponIcons.size());
    return m_pBorder->OuterWidth(std::max(TextWidth(m_Title) + TextWidth(m_Status), columns));
}

// Type 0 can stand for all three columns, because the headers share one font and the values
// another.
int32_t ShipDetailsPopup::GetPreferredHeight() const
{
    return m_pBorder->OuterHeight(FirstLineHeight() + m_Headers[0].GetLineHeight() +
                                  m_Values[0].GetLineHeight() + kLineGap);
}

void ShipDetailsPopup::OnResize(const Rect& rect)
{
    Rect inner = rect;
    m_pBorder->GetInnerRect(&inner, rect);
    const int32_t L = FirstLineHeight();
    const int32_t titleWidth = TextWidth(m_Title);
    // Title and status are both set on the bottom of the first line: with a line of 24 and a
    // status height of 18, the status starts 6 lower.
    m_Title.SetRect(
        Rect{inner.x, inner.y + L - m_Title.GetLineHeight(), titleWidth, m_Title.GetLineHeight()});
    m_Status.SetRect(Rect{inner.x + titleWidth, inner.y + L - m_Status.GetLineHeight(), TextWidth(m_Status),
                          m_Status.GetLineHeight()});
    const int32_t top = inner.y + L + kLineGap;
    const int32_t bottom = inner.y + inner.height;
    int32_t x = inner.x;
    for (const int32_t type : kColumnOrder) {
        const int32_t width = GetColumnWidth(type);
        TextBox& header = m_Headers[size_t(type)];
        TextBox& value = m_Values[size_t(type)];
        // Set in both directions, so a column hidden for one design comes back for the next. A
        // hidden column takes no room, and the following ones move left.
        header.SetHidden(width == 0);
        value.SetHidden(width == 0);
        if (width == 0)
            continue;
        header.SetRect(Rect{x, top, width, header.GetLineHeight()});
        // Measured up from the bottom edge. At the preferred height this puts the value directly
        // under its header.
        value.SetRect(Rect{x, bottom - value.GetLineHeight(), width, value.GetLineHeight()});
        x += width + kColumnGap;
    }
    // Centres the icons on the header and value block: a block of 40 leaves 4 above and below. In
    // a block lower than 32 they stick out evenly on both sides.
    const int32_t iconY = top + (bottom - top - kIconSize) / 2;
    for (const auto& icon : m_WeaponIcons) {
        icon->SetRect(Rect{x, iconY, kIconSize, kIconSize});
        x += kIconSize;
    }
}

// The border is painted after the fill, which covers the same rectangle and would otherwise hide
// it.
void ShipDetailsPopup::Draw()
{
    m_pFill->Draw(GetRect(), g_BarcolorIntelbg);
    m_pBorder->Draw(GetRect(), g_BarcolorIntel);
}
