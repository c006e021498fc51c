/*
 * Shows what the local player has observed of one chosen player: ship designs in a table, weapons
 * and technologies as icons, with a column of player buttons to choose from. A click reaches a
 * button's invisible cover, goes on to the screen as code 0 and ends in SelectPlayer, which
 * refills both lists and lays the screen out again. The lists are rebuilt from the local player's
 * observation records, filtered by m_pChosen. In the ship list the column widths must be computed
 * before the rows are laid out, because the icons wrap within those widths and so decide the row
 * heights.
 */
#include "game/ui/diplomacy/IntelScreen.h"

#include "engine/core/LocalizedString.h"
#include "engine/core/StringUtil.h"
#include "engine/render/SpriteTable.h"
#include "engine/ui/AppearanceSet.h"
#include "engine/ui/Button.h"
#include "engine/ui/FrameStyle.h"
#include "engine/ui/GUIResources.h"
#include "engine/ui/RectHelpers.h"
#include "engine/ui/UIMetrics.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/GameEnums.h"
#include "game/defs/MasterTechTree.h"
#include "game/defs/Tech.h"
#include "game/defs/Weapon.h"
#include "game/defs/WeaponDictionary.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/model/CombatTechVars.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/ui/controls/ScreenBar.h"
#include "game/ui/controls/ScreenLayout.h"
#include "game/ui/controls/StockUIStyles.h"
#include "game/ui/controls/TechIconCell.h"
#include "game/ui/controls/TextLabel.h"
#include "game/ui/controls/TitleBar.h"
#include "game/ui/screens/StarMapScreen.h"
#include "game/ui/screens/StrategyScreenTexts.h"
#include "game/ui/screens/TurnTimerSource.h"

#include <strings.h>

#include <algorithm>
#include <cmath>

DECLARE_LOCALIZED_STRING(s_Title, "INTEL_TITLE");
DECLARE_LOCALIZED_STRING(s_TechAreaTitle, "INTEL_TECHAREA_TITLE");
DECLARE_LOCALIZED_STRING(s_NoIntel, "INTEL_NOINTEL");
DECLARE_LOCALIZED_STRING(s_HeaderName, "INTEL_SHIPHEADER_NAME");
DECLARE_LOCALIZED_STRING(s_HeaderWeapons, "INTEL_SHIPHEADER_WEAPONS");
DECLARE_LOCALIZED_STRING(s_HeaderTechs, "INTEL_SHIPHEADER_TECHS");
DECLARE_LOCALIZED_STRING(s_NoShips, "INTEL_SHIPAREA_TITLE_NOSHIPS");
DECLARE_LOCALIZED_STRING(s_OneShip, "INTEL_SHIPAREA_TITLE_1SHIP");
DECLARE_LOCALIZED_STRING(s_NShips, "INTEL_SHIPAREA_TITLE_NSHIPS");

namespace {

constexpr float kGrey[4] = {0.3f, 0.3f, 0.3f, 1.0f};
constexpr float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
// Black at 30 percent opacity, so the shade darkens what lies behind a row without hiding it.
constexpr float kOddRowShade[4] = {0.0f, 0.0f, 0.0f, 0.3f};
// The section types of the command, mission and engine columns.
constexpr int32_t kSectionTypes[3] = {1, 0, 2};

// A button that only takes clicks: no pieces to draw.
AppearanceSet& EmptyAppearance()
{
    // One set serves all the covers, which hold its address; being static, it outlives them.
    static AppearanceSet set;
    return set;
}

// Makes a text box a plain label of its parent: no scroll bar, and transparent to the mouse, so
// that it does not take the clicks meant for the controls around it.
void SetUpText(TextBox& box, Panel* parent, int32_t height, uint8_t style, const TextAlign& align)
{
    box.SetParent(parent);
    box.SetMouseTransparent(true);
    box.SetStyleFlags(TEXTBOX_SHOW_SCROLLBAR, false);
    box.GetTextBlock().SetAlignment(align);
    LoadTextBoxFont(box, DefaultUIFontDesc(height, style));
}

const TextAlign kCentred(1, 1, 0);
const TextAlign kLeftTopWrapped(0, 0, TextAlign::FLAG_MULTILINE | TextAlign::FLAG_WORDWRAP);

// Scales the three colour channels but keeps the result opaque: a red of 0.8 at scale 0.5 becomes
// 0.4 with alpha 1.
void PlayerColour(const StrategyPlayer& player, float scale, float out[4])
{
    out[0] = player.m_Color.m_Red * scale;
    out[1] = player.m_Color.m_Green * scale;
    out[2] = player.m_Color.m_Blue * scale;
    out[3] = 1.0f;
}

// Returns false for a weapon without an icon file, for a failed load and for a sprite whose
// rectangle has no positive third value. The callers then leave the icon out instead of showing an
// empty cell.
bool LoadWeaponSprite(Sprite& sprite, const Weapon& weapon)
{
    if (weapon.m_IconFile.empty())
        return false;
    return sprite.Load(weapon.m_IconFile, weapon.m_IconRect) && sprite.GetRect()[2] > 0;
}

bool LoadTechSprite(Sprite& sprite, const Tech& tech)
{
    const SpriteEntry* entry = SpriteTable::Find(MakeTechIconName(&tech));
    return entry && sprite.LoadFromTable(*entry);
}

// Whole lines of the box's font that fit the height, at least one.
int32_t WholeLines(const TextBox& box, int32_t height)
{
    // The lower bound of 1 keeps a font without a line height from causing a division by zero.
    // With lines of 14, a height of 50 gives 42, so no line is cut in half; a height of 10 still
    // gives 14, more than was asked for.
    const int32_t line = std::max(1, box.GetLineHeight());
    return std::max(1, height / line) * line;
}

int32_t TextWidthOf(const TextBox& box)
{
    return FontTextWidth(box.GetBlock().GetFont(), box.GetText());
}

// The design's technologies: the combat technologies whose bits it carries.
std::vector<const Tech*> DesignTechs(const ShipDesign& design)
{
    // The result follows the order of the two tables, low word first, and not the order in which
    // the design got its technologies. The pointers belong to the tech tree, and without loaded
    // definitions the list is empty.
    std::vector<const Tech*> techs;
    const GameDefinitions* defs = GameDefinitions::GetCurrent();
    const MasterTechTree* tree = defs ? defs->GetMasterTechTree() : nullptr;
    if (!tree)
        return techs;
    // An entry counts when its bit is set in the word of its own table, so the low and high tables
    // must be paired with the matching half of the mask. A name the tree does not know is skipped.
    auto add = [&](const CombatTechVars::Entry& entry, uint32_t word) {
        if ((word & entry.m_Bit) != 0)
            if (const Tech* tech = tree->FindTechByName(entry.m_Name))
                techs.push_back(tech);
    };
    for (const CombatTechVars::Entry& entry : CombatTechVars::kLowTechs)
        add(entry, design.m_TechMask.m_Low);
    for (const CombatTechVars::Entry& entry : CombatTechVars::kHighTechs)
        add(entry, design.m_TechMask.m_High);
    return techs;
}

} // namespace

// --- IntelPlayerButton ---

IntelPlayerButton::IntelPlayerButton()
{
    SetResizeNotify(true);
    SetUpText(m_Name, this, kNameFontHeight, FONT_STYLE_SHADOW, kLeftTopWrapped);
    if (const SpriteEntry* entry = SpriteTable::Find("SLOTUSER_DEAD"))
        m_Dead.LoadFromTable(*entry);
    // The cover spans the whole button and draws nothing, so the pictures stay visible while it
    // collects the clicks.
    m_Cover.SetAppearance(&EmptyAppearance());
    m_Cover.SetParent(this);
}

IntelPlayerButton::~IntelPlayerButton()
{
    // The children are members of this object, so they are detached before they are destroyed. The
    // loop uses a copy because detaching can change the list.
    for (Panel* child : std::vector<Panel*>(GetChildren()))
        child->SetParent(nullptr);
}

// Keeps the pointer, so the player must outlive the button. A null player is refused and leaves
// the previous one in place; the screen relies on this to keep only buttons that have a player.
bool IntelPlayerButton::SetPlayer(const StrategyPlayer* player)
{
    if (!player)
        return false;
    m_pPlayer = player;
    m_Name.SetText(player->m_Name);
    // Both sprites are emptied first, or a player whose picture is not in the table would keep
    // showing the previous player's.
    m_Avatar.Clear();
    m_Badge.Clear();
    if (const SpriteEntry* entry = SpriteTable::Find(player->m_Avatar))
        m_Avatar.LoadFromTable(*entry);
    if (const SpriteEntry* entry = SpriteTable::Find(player->m_Badge))
        m_Badge.LoadFromTable(*entry);
    return true;
}

void IntelPlayerButton::OnResize(const Rect& rect)
{
    m_Cover.SetRect(rect);
    Rect inner = rect;
    if (const FrameStyle* border = GetVeryThinBorderFrame())
        border->GetInnerRect(&inner, rect);
    const int32_t e = inner.height;
    m_AvatarRect = Rect{inner.x, inner.y, e, e};
    // The badge starts two thirds of the way across the avatar. With a height of 60 it begins at
    // 40 and shares 20 pixels with the avatar, which Draw paints later and so on top.
    m_BadgeRect = Rect{inner.x + e - e / 3, inner.y, e, e};
    m_DeadRect = Rect{inner.x + (inner.width - e) / 2, inner.y, e, e};
    m_Name.SetRect(Rect{inner.x, inner.y, inner.width, WholeLines(m_Name, inner.height)});
}

void IntelPlayerButton::Draw()
{
    const Rect& rect = GetRect();
    if (const FrameStyle* fill = GetVeryThinBorderFillFrame())
        fill->Draw(rect, kGrey);
    if (m_pPlayer) {
        float colour[4];
        // Elimination is read at drawing time, so the bar dims to half brightness and the splash
        // appears without a new SetPlayer call.
        PlayerColour(*m_pPlayer, m_pPlayer->IsEliminated() ? 0.5f : 1.0f, colour);
        DrawVerticalBar(rect, colour);
    }
    if (const FrameStyle* border = GetVeryThinBorderFrame())
        border->Draw(rect, kGrey);
    DrawSpritePart(m_Badge, m_BadgeRect, kWhite, 0);
    DrawSpritePart(m_Avatar, m_AvatarRect, kWhite, 0);
    if (m_pPlayer && m_pPlayer->IsEliminated())
        DrawSpritePart(m_Dead, m_DeadRect, kWhite, 0);
}

bool IntelPlayerButton::OnNotify(Panel* sender, const void* data)
{
    // The sender is tested before the data is read as a number. The screen receives code 0 with
    // this button as the sender and looks the player up from that.
    if (sender != &m_Cover || !data || *static_cast<const int32_t*>(data) != CONTROL_NOTIFY_CLICKED)
        return false;
    const int32_t code = 0;
    NotifyParents(&code);
    return true;
}

// --- IntelShipRow ---

IntelShipRow::IntelShipRow(IntelShipList* list, const ShipDesign* design) : m_pList(list)
{
    SetResizeNotify(true);
    for (TextBox& text : m_Texts)
        SetUpText(text, this, DefaultUIFontHeight(), 0, kLeftTopWrapped);
    // A row without a design keeps blank texts and no icons, but still takes its place in the
    // list.
    if (!design)
        return;
    m_DesignName = design->m_Blueprint.m_Name;
    m_Texts[0].SetText(std::string(ShipClassLocalizedName(design->GetShipClass())) + " " + m_DesignName);
    // Text 0 holds the class and name, so section i goes to text i + 1 in the order of
    // kSectionTypes. A section the design lacks leaves its column blank.
    for (int32_t i = 0; i < 3; ++i)
        if (const SectionDictionary::Section* section = design->GetSection(kSectionTypes[i]))
            m_Texts[size_t(i + 1)].SetText(section->m_DisplayName);
    // Several mounts may carry the same weapon, which should show one icon. The weapon is noted
    // before its sprite is loaded, so one without a usable icon is not tried again for its next
    // mount.
    std::vector<const Weapon*> seen;
    for (const DesignWeapon& entry : design->m_Weapons) {
        const Weapon* weapon = entry.m_pWeapon;
        if (!weapon || std::find(seen.begin(), seen.end(), weapon) != seen.end())
            continue;
        seen.push_back(weapon);
        auto icon = std::make_unique<TooltipIcon>();
        if (!LoadWeaponSprite(icon->GetSprite(), *weapon))
            continue;
        icon->SetTooltip(weapon->m_DisplayName);
        // The icon is parented after its sprite has loaded; one that failed has already been
        // dropped by the continue and never becomes a child.
        icon->SetParent(this);
        m_WeaponIcons.push_back(std::move(icon));
    }
    for (const Tech* tech : DesignTechs(*design)) {
        auto icon = std::make_unique<TooltipIcon>();
        if (!LoadTechSprite(icon->GetSprite(), *tech))
            continue;
        icon->SetTooltip(tech->GetDisplayName());
        icon->SetParent(this);
        m_TechIcons.push_back(std::move(icon));
    }
}

IntelShipRow::~IntelShipRow()
{
    for (Panel* child : std::vector<Panel*>(GetChildren()))
        child->SetParent(nullptr);
}

int32_t IntelShipRow::FlowIcons(std::vector<std::unique_ptr<TooltipIcon>>& icons, int32_t x, int32_t y,
                                int32_t width, bool place)
{
    // Returns the height the icons take and moves them only when place is true, so the same
    // wrapping rule serves for measuring and for placing. If the icons were 32 wide, with a
    // separation of 4 and a width of 70, two would fit on a line and five would need three lines:
    // 3 * 32 + 2 * 4 = 104.
    if (icons.empty())
        return 0;
    int32_t cx = x;
    int32_t cy = y;
    for (auto& icon : icons) {
        // The first icon of a line is placed even if the column is narrower than the icon; without
        // the first test such a column would add an empty line.
        if (cx != x && cx + kIconSize > x + width) {
            cx = x;
            cy += kIconSize + GetPanelSeparation();
        }
        if (place)
            icon->SetRect(Rect{cx, cy, kIconSize, kIconSize});
        cx += kIconSize;
    }
    return cy + kIconSize - y;
}

void IntelShipRow::OnResize(const Rect& rect)
{
    if (!m_pList)
        return;
    Rect inner = rect;
    GetEditBackgroundFrame().GetInnerRect(&inner, rect);
    for (int32_t i = 0; i < 4; ++i) {
        TextBox& text = m_Texts[size_t(i)];
        // The horizontal places come from the list and not from this row's rectangle, which keeps
        // the cells under their headers. The list must therefore have its column positions ready
        // before it sets a row's rectangle.
        const int32_t left = m_pList->GetColumnLeft(i);
        text.SetRect(Rect{left, inner.y, m_pList->GetColumnWidth(i), WholeLines(text, inner.height)});
    }
    FlowIcons(m_WeaponIcons, m_pList->GetColumnLeft(IntelShipList::COLUMN_WEAPONS), inner.y,
              m_pList->GetColumnWidth(IntelShipList::COLUMN_WEAPONS), true);
    FlowIcons(m_TechIcons, m_pList->GetColumnLeft(IntelShipList::COLUMN_TECHS), inner.y,
              m_pList->GetColumnWidth(IntelShipList::COLUMN_TECHS), true);
}

void IntelShipRow::Draw()
{
    if (GetIndex() % 2 == 1)
        GetEditBackgroundFrame().Draw(GetRect(), kOddRowShade);
}

// --- IntelShipList ---

IntelShipList::IntelShipList()
{
    SetScrollStep(32);
    SetFlags(LIST_KEEP_BAR_SPACE, true);
}

// Starts over from the texts on each call, so repeated calls do not add up. A text column is as
// wide as its widest text or its header, an icon column at least kMinIconColumn; the result is
// then fitted to the room available. The list's rectangle must be current, since the room comes
// from its width.
void IntelShipList::ComputeColumns()
{
    const int32_t available = GetRect().width - (GetScrollBarSpace() + 3) - 90;
    for (int32_t c = 0; c < COLUMN_COUNT; ++c)
        m_Widths[size_t(c)] = m_Headers[size_t(c)] ? TextWidthOf(*m_Headers[size_t(c)]) : 0;
    for (int32_t i = 0; i < GetItemCount(); ++i) {
        auto* row = dynamic_cast<IntelShipRow*>(GetItem(i));
        if (!row)
            continue;
        for (int32_t c = 0; c < 4; ++c) {
            TextBox& text = row->GetTexts()[size_t(c)];
            // The alignment and layout are brought up to date before the text is measured.
            text.GetTextBlock().SetAlignment(kLeftTopWrapped);
            text.UpdateLayout();
            m_Widths[size_t(c)] = std::max(m_Widths[size_t(c)], TextWidthOf(text));
        }
    }
    m_Widths[COLUMN_WEAPONS] = std::max(m_Widths[COLUMN_WEAPONS], kMinIconColumn);
    m_Widths[COLUMN_TECHS] = std::max(m_Widths[COLUMN_TECHS], kMinIconColumn);
    int32_t total = 0;
    for (int32_t width : m_Widths)
        total += width;
    const int32_t command = m_Widths[COLUMN_COMMAND];
    if (available < total) {
        // A narrow list shrinks every column but the command column in proportion.
        if (total > command)
            for (int32_t c = 0; c < COLUMN_COUNT; ++c)
                if (c != COLUMN_COMMAND)
                    m_Widths[size_t(c)] = static_cast<int32_t>(std::floor(
                        double(m_Widths[size_t(c)]) * double(available - command) / double(total - command)));
    } else {
        // A wide one gives its spare room to the icon columns in 32-pixel steps.
        const int32_t spare = available - total;
        if (spare > 64) {
            // Both icon columns grow by the same amount and together stay below the spare room. A
            // spare of 65 gives 32 to each, and 200 gives 32 * (135 / 64 + 1) = 96 to each, 192 in
            // all.
            const int32_t extra = 32 * ((spare - 65) / 64 + 1);
            m_Widths[COLUMN_WEAPONS] += extra;
            m_Widths[COLUMN_TECHS] += extra;
        }
    }
}

// Sets the column positions and headers first, then stacks the rows and returns their total
// height. It uses the widths left by ComputeColumns, so that must have run for the current content
// and size.
int32_t IntelShipList::LayoutRows(const Rect& rect)
{
    const FrameStyle& frame = GetEditBackgroundFrame();
    const int32_t margin = frame.OuterWidth(0) / 2;
    int32_t left = rect.x + margin;
    for (int32_t c = 0; c < COLUMN_COUNT; ++c) {
        m_Lefts[size_t(c)] = left;
        if (TextBox* header = m_Headers[size_t(c)])
            header->SetRect(Rect{left, m_HeaderTop, m_Widths[size_t(c)], m_HeaderHeight});
        left += m_Widths[size_t(c)] + kColumnGap;
    }
    int32_t y = rect.y;
    for (int32_t i = 0; i < GetItemCount(); ++i) {
        auto* row = dynamic_cast<IntelShipRow*>(GetItem(i));
        if (!row)
            continue;
        // Only measures: the origin does not matter and no icon moves. The icons are placed when
        // the row gets its rectangle below.
        const int32_t weapons =
            IntelShipRow::FlowIcons(row->GetWeaponIcons(), 0, 0, m_Widths[COLUMN_WEAPONS], false);
        const int32_t techs =
            IntelShipRow::FlowIcons(row->GetTechIcons(), 0, 0, m_Widths[COLUMN_TECHS], false);
        // The taller of the two icon blocks decides the height, with 32 as the least for a row
        // without icons, and the frame is added outside. Blocks of 68 and 32 give the outer height
        // of 68.
        const int32_t height = frame.OuterHeight(std::max({32, weapons, techs}));
        row->SetRect(Rect{rect.x, y, rect.width, height});
        y += height;
    }
    return y - rect.y;
}

// --- IntelIconCell and IntelIconList ---

IntelIconCell::IntelIconCell()
{
    SetResizeNotify(true);
    m_Icon.SetParent(this);
}

IntelIconCell::~IntelIconCell()
{
    // The icon is a member, so it leaves its parent before both are destroyed.
    m_Icon.SetParent(nullptr);
}

IntelIconList::IntelIconList()
{
    SetScrollStep(kIconSize);
}

// Fills the width from left to right and wraps like the icons of a ship row, but with kIconGap
// between icons and between lines. The test against rect.x lets a line hold one icon however
// narrow the list is.
int32_t IntelIconList::LayoutRows(const Rect& rect)
{
    int32_t x = rect.x;
    int32_t y = rect.y;
    for (int32_t i = 0; i < GetItemCount(); ++i) {
        if (x != rect.x && x + kIconSize > rect.x + rect.width) {
            x = rect.x;
            y += kIconSize + kIconGap;
        }
        if (StaticControl* item = GetItem(i))
            item->SetRect(Rect{x, y, kIconSize, kIconSize});
        x += kIconSize + kIconGap;
    }
    // An empty list needs its own case, because the formula would report one line of icons.
    return GetItemCount() == 0 ? 0 : y + kIconSize - rect.y;
}

bool IntelIconList::AddWeaponIcon(const Weapon& weapon)
{
    // The cell stays in the unique_ptr until its sprite has loaded, so a failure destroys it and
    // leaves the list unchanged. After that, release hands it to AddItem.
    auto cell = std::make_unique<IntelIconCell>();
    if (!LoadWeaponSprite(cell->GetIcon().GetSprite(), weapon))
        return false;
    cell->GetIcon().SetTooltip(weapon.m_DisplayName);
    AddItem(cell.release());
    return true;
}

bool IntelIconList::AddTechIcon(const Tech& tech)
{
    auto cell = std::make_unique<IntelIconCell>();
    if (!LoadTechSprite(cell->GetIcon().GetSprite(), tech))
        return false;
    cell->GetIcon().SetTooltip(tech.GetDisplayName());
    AddItem(cell.release());
    return true;
}

// --- IntelScreen ---

IntelScreen::IntelScreen(StrategyClient& client) : m_Client(client), m_pChosen(client.GetLocalPlayer())
{
    SetResizeNotify(true);
    TitleBarDesc title;
    title.m_Caption = s_Title;
    std::copy(g_BarcolorIntel, g_BarcolorIntel + 4, title.m_Color);
    m_pTitleBar = std::make_unique<TitleBar>(title);
    m_pTitleBar->SetParent(this);
    ScreenBarDesc bar;
    bar.m_pMainButtonStyle = GetEndTurnButtonStyle();
    bar.m_pExitButtonStyle = GetExitScreenButtonStyle();
    std::copy(g_BarcolorIntel, g_BarcolorIntel + 4, bar.m_OverlayColor);
    std::copy(g_BarcolorIntelbg, g_BarcolorIntelbg + 4, bar.m_BackgroundColor);
    // The source captures nothing and fills both the time left and the threshold.
    bar.m_TimerSource = [](float& secondsLeft, float& threshold) {
        TurnTimerSource(&secondsLeft, &threshold);
    };
    m_pScreenBar = std::make_unique<ScreenBar>(bar);
    m_pScreenBar->SetParent(this);
    if (LCRButton* main = m_pScreenBar->GetMainButton())
        main->SetEnabled(false);
    SetUpText(m_TechTitle, this, kAreaFontHeight, 0, TextAlign(0, 0, 0));
    m_TechTitle.SetText(s_TechAreaTitle);
    m_TechList.SetParent(this);
    SetUpText(m_TechNoIntel, this, kAreaFontHeight, 0, kCentred);
    m_TechNoIntel.SetText(s_NoIntel);
    SetUpText(m_ShipTitle, this, kAreaFontHeight, 0, TextAlign(0, 0, 0));
    // The order must match the list's column numbers and the section order in kSectionTypes, or
    // the headers would stand over the wrong texts.
    const std::string headers[IntelShipList::COLUMN_COUNT] = {s_HeaderName,
                                                              SectionTypeLocalizedName(1),
                                                              SectionTypeLocalizedName(0),
                                                              SectionTypeLocalizedName(2),
                                                              s_HeaderWeapons,
                                                              s_HeaderTechs};
    std::array<TextBox*, IntelShipList::COLUMN_COUNT> pointers{};
    for (int32_t c = 0; c < IntelShipList::COLUMN_COUNT; ++c) {
        SetUpText(m_Headers[size_t(c)], this, kHeaderFontHeight, 0, TextAlign(0, 0, 0));
        m_Headers[size_t(c)].SetText(headers[c]);
        pointers[size_t(c)] = &m_Headers[size_t(c)];
    }
    // The list gets pointers to headers that belong to the screen. It measures and places them,
    // while the screen shows and hides them.
    m_ShipList.SetHeaders(pointers);
    m_ShipList.SetParent(this);
    SetUpText(m_ShipNoIntel, this, kAreaFontHeight, 0, kCentred);
    m_ShipNoIntel.SetText(s_NoIntel);
    // The lists are filled for the local player, the first choice. No player buttons exist until
    // Refresh runs.
    UpdateShips();
    UpdateTechs();
}

IntelScreen::~IntelScreen()
{
    // The list items and the buttons go first. What is then left among the children is made of
    // members, which are detached before they are destroyed.
    m_ShipList.Clear();
    m_TechList.Clear();
    m_Buttons.clear();
    for (Panel* child : std::vector<Panel*>(GetChildren()))
        child->SetParent(nullptr);
}

IntelPlayerButton* IntelScreen::FindButton(const StrategyPlayer* player) const
{
    // Kept buttons have a player, so searching for null finds nothing; Draw relies on this when
    // nobody is chosen.
    for (const auto& button : m_Buttons)
        if (button->GetPlayer() == player)
            return button.get();
    return nullptr;
}

// Brings the buttons in line with what the local player may see, keeping those that are still
// right. The local player's button goes to the front and new ones to the end, so a player
// discovered later stands below the earlier ones whatever his index.
void IntelScreen::UpdatePlayerButtons()
{
    const StrategyPlayer* local = m_Client.GetLocalPlayer();
    if (local && !FindButton(local)) {
        auto button = std::make_unique<IntelPlayerButton>();
        if (button->SetPlayer(local)) {
            button->SetParent(this);
            m_Buttons.insert(m_Buttons.begin(), std::move(button));
        }
    }
    for (int32_t i = 0; i < m_Client.GetPlayerCount(); ++i) {
        const StrategyPlayer* player = m_Client.GetPlayer(i);
        if (!player || player == local)
            continue;
        // All four conditions must hold on each call, so a button disappears again when one of
        // them stops being true.
        const bool wanted = local && local->m_bCnVItl && !player->IsNPC() && local->HasDiscovered(player);
        IntelPlayerButton* existing = FindButton(player);
        if (wanted && !existing) {
            auto button = std::make_unique<IntelPlayerButton>();
            if (!button->SetPlayer(player))
                continue;
            button->SetParent(this);
            m_Buttons.push_back(std::move(button));
        } else if (!wanted && existing) {
            // The button is detached while it still exists; the erase destroys it, and existing
            // must not be used afterwards.
            existing->SetParent(nullptr);
            m_Buttons.erase(std::find_if(m_Buttons.begin(), m_Buttons.end(), [existing](const auto& button) {
                return button.get() == existing;
            }));
        }
    }
}

void IntelScreen::UpdateShips()
{
    // The screen is first put into its state without ships, so every early return below leaves a
    // complete display. Only the end of the method turns the table on.
    m_ShipList.Clear();
    m_ShipTitle.SetText(s_NoShips);
    m_ShipTitle.SetHidden(false);
    m_ShipNoIntel.SetHidden(false);
    for (TextBox& header : m_Headers)
        header.SetHidden(true);
    m_ShipList.SetHidden(true);
    const StrategyPlayer* local = m_Client.GetLocalPlayer();
    if (!m_pChosen || !local)
        return;
    std::vector<const ShipDesign*> designs;
    const NetworkIDMap* ids = m_Client.GetNetworkIDMap();
    for (const ObservedDesign& seen : local->m_ObservedDesigns) {
        // Records about other players' designs are passed over, and without an id map nothing can
        // be resolved.
        if (seen.m_OwnerId != static_cast<int32_t>(m_pChosen->GetID()) || !ids)
            continue;
        // An id that leads to nothing or to another kind of object is skipped, so the title counts
        // designs that were really found.
        if (const auto* design = dynamic_cast<const ShipDesign*>(ids->Find(uint32_t(seen.m_DesignId))))
            designs.push_back(design);
    }
    // Ignores case, so "alpha" comes before "Beta"; designs with equal names keep the order in
    // which they were observed.
    std::stable_sort(designs.begin(), designs.end(), [](const ShipDesign* a, const ShipDesign* b) {
        return strcasecmp(a->m_Blueprint.m_Name.c_str(), b->m_Blueprint.m_Name.c_str()) < 0;
    });
    for (const ShipDesign* design : designs)
        m_ShipList.AddItem(new IntelShipRow(&m_ShipList, design));
    const int32_t rows = m_ShipList.GetItemCount();
    if (rows < 1)
        return;
    if (rows == 1) {
        m_ShipTitle.SetText(s_OneShip);
    } else {
        char buffer[256];
        FormatStringArgs(buffer, sizeof(buffer), s_NShips, std::to_string(rows).c_str());
        m_ShipTitle.SetText(buffer);
    }
    // This measures the new texts but does not place the rows. Refresh and SelectPlayer follow
    // with OnResize, which does.
    m_ShipList.ComputeColumns();
    for (TextBox& header : m_Headers)
        header.SetHidden(false);
    m_ShipList.SetHidden(false);
    m_ShipNoIntel.SetHidden(true);
}

void IntelScreen::UpdateTechs()
{
    // As with the ships, the state without intelligence is set first and stays if a return is
    // taken or no icon can be added.
    m_TechList.Clear();
    m_TechTitle.SetHidden(false);
    m_TechNoIntel.SetHidden(false);
    m_TechList.SetHidden(true);
    const StrategyPlayer* local = m_Client.GetLocalPlayer();
    if (!m_pChosen || !local)
        return;
    // The player's bit is tested against the mask in m_With, so one record can count for several
    // players.
    const uint32_t bit = m_pChosen->GetPlayerBit();
    const GameDefinitions* defs = GameDefinitions::GetCurrent();
    const WeaponDictionary* weapons = defs ? defs->GetWeaponDictionary() : nullptr;
    const MasterTechTree* tree = defs ? defs->GetMasterTechTree() : nullptr;
    if (weapons)
        for (const ObservedWeapon& seen : local->m_ObservedWeapons) {
            if ((uint32_t(seen.m_With) & bit) == 0)
                continue;
            // A weapon that needs a technology shows as that technology.
            const Weapon* weapon = WeaponList::FindByName(weapons->GetWeapons(), seen.m_Name.c_str());
            if (weapon && !weapon->GetRequiredTech())
                m_TechList.AddWeaponIcon(*weapon);
        }
    if (tree)
        for (const ObservedTech& seen : local->m_ObservedTechs)
            if ((uint32_t(seen.m_With) & bit) != 0)
                if (const Tech* tech = tree->FindTechByName(seen.m_Name))
                    m_TechList.AddTechIcon(*tech);
    // The items are counted instead of the matching records, because a match whose sprite fails to
    // load adds nothing.
    if (m_TechList.GetItemCount() > 0) {
        m_TechList.SetHidden(false);
        m_TechNoIntel.SetHidden(true);
    }
}

void IntelScreen::Refresh()
{
    // The buttons come before the layout, since their number decides their height and the left
    // edge of the main area.
    UpdatePlayerButtons();
    UpdateShips();
    UpdateTechs();
    // Called directly because the content has changed while the rectangle has not.
    OnResize(GetRect());
}

// Keeps the pointer and leaves the buttons alone, which lets OnNotify call it while going through
// them. A null player gives the empty displays.
void IntelScreen::SelectPlayer(const StrategyPlayer* player)
{
    m_pChosen = player;
    UpdateShips();
    UpdateTechs();
    OnResize(GetRect());
}

void IntelScreen::OnResize(const Rect& rect)
{
    const int32_t s = GetPanelSeparation();
    // 1.
    m_ShipList.ComputeColumns();
    TitleBarMetrics metrics;
    metrics.m_pBackground = &m_pTitleBar->GetBackground();
    metrics.m_LineHeight = m_pTitleBar->GetCaption().GetLineHeight();
    Rect title;
    Rect barRect;
    ComputeTitleAndBodyRects(&title, &barRect, &metrics, m_pScreenBar->GetBarHeight(), rect);
    m_pTitleBar->SetRect(title);
    m_pScreenBar->SetRect(barRect);
    // 2. The player buttons down the left, shrinking to fit.
    const int32_t top = title.y + title.height + 15;
    // Leaves 15 pixels below the title and 15 above the bar.
    const int32_t avail = barRect.y - (title.y + title.height) - 30;
    const int32_t n = std::max<int32_t>(1, int32_t(m_Buttons.size()));
    // Takes off the n - 1 gaps of 2 before dividing. With 400 available and six buttons the height
    // is (400 - 12 + 2) / 6 = 65, and 6 * 65 + 5 * 2 fills the 400 exactly. Counting at least one
    // button avoids a division by zero.
    const int32_t f = std::min(kMaxButtonHeight, (avail - 2 * n + 2) / n);
    const int32_t w = std::max(kMinButtonWidth, 2 * f);
    const FrameStyle& frame = GetEditBackgroundFrame();
    for (size_t i = 0; i < m_Buttons.size(); ++i) {
        const Rect cell{rect.x + 15, top + int32_t(i) * (f + 2), w, f};
        Rect inner = cell;
        frame.GetInnerRect(&inner, cell);
        // The button gets the inside of its cell, so there is room for the tab frame that Draw
        // puts round the chosen one.
        m_Buttons[i]->SetRect(inner);
    }
    // 3.
    const int32_t mainLeft = rect.x + 15 + w + 10;
    const Rect main{mainLeft, top, rect.x + rect.width - 15 - mainLeft, avail};
    InsetRect(&m_MainArea, main, 3, 3);
    // 4. The tech area at the bottom.
    m_TechArea = Rect{m_MainArea.x, m_MainArea.y + m_MainArea.height - kTechAreaHeight, m_MainArea.width,
                      kTechAreaHeight};
    Rect techInner = m_TechArea;
    frame.GetInnerRect(&techInner, m_TechArea);
    m_TechTitle.SetRect(Rect{techInner.x, techInner.y, techInner.width, m_TechTitle.GetLineHeight()});
    const int32_t techTop = techInner.y + m_TechTitle.GetLineHeight() + s;
    const Rect techBody{techInner.x, techTop, techInner.width,
                        std::max(0, techInner.y + techInner.height - techTop)};
    // The list and its replacement text share one rectangle, as UpdateTechs shows just one of them
    // at a time.
    m_TechList.SetRect(techBody);
    m_TechNoIntel.SetRect(techBody);
    // 5. The ship area above it.
    m_ShipArea =
        Rect{m_MainArea.x, m_MainArea.y, m_MainArea.width, std::max(0, m_TechArea.y - 20 - m_MainArea.y)};
    Rect shipInner = m_ShipArea;
    frame.GetInnerRect(&shipInner, m_ShipArea);
    m_ShipTitle.SetRect(Rect{shipInner.x, shipInner.y, shipInner.width, m_ShipTitle.GetLineHeight()});
    const int32_t headerTop = shipInner.y + m_ShipTitle.GetLineHeight() + 10;
    const int32_t headerHeight = m_Headers[0].GetLineHeight();
    // The header row must be set before Layout below, because the list places the headers together
    // with its rows.
    m_ShipList.SetHeaderRow(headerTop, headerHeight);
    // The line is 2 thick with 2 pixels free above and below it, hence the list starts 4 below its
    // top.
    m_Separator = Rect{shipInner.x, headerTop + headerHeight + 2, shipInner.width, 2};
    const int32_t listTop = m_Separator.y + 4;
    const Rect listRect{shipInner.x, listTop, shipInner.width,
                        std::max(0, shipInner.y + shipInner.height - listTop)};
    m_ShipList.SetRect(listRect);
    // The widths depend on the list's rectangle, so they are computed again now that it is set,
    // and before Layout uses them.
    m_ShipList.ComputeColumns();
    m_ShipList.Layout();
    m_ShipNoIntel.SetRect(listRect);
}

void IntelScreen::Draw()
{
    const GUIResources* resources = GUIResources::Get();
    const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    if (resources)
        resources->DrawWhiteBlock(GetRect(), black);
    float colour[4] = {kGrey[0], kGrey[1], kGrey[2], kGrey[3]};
    if (m_pChosen)
        PlayerColour(*m_pChosen, 0.7f, colour);
    const FrameStyle& frame = GetEditBackgroundFrame();
    if (IntelPlayerButton* button = FindButton(m_pChosen)) {
        // The chosen tab joins the main area.
        const Rect& inner = button->GetRect();
        // Grows the button's rectangle by the frame again, undoing the inset made in OnResize.
        Rect tab{inner.x - frame.OuterWidth(0) / 2, inner.y - frame.OuterHeight(0) / 2,
                 frame.OuterWidth(inner.width), frame.OuterHeight(inner.height)};
        // Stretches the tab past the left edge of the main area by three half frames. With a half
        // frame of 6, the area at 200 and the tab at 15, the width is 200 + 18 - 15 = 203, so it
        // ends at 218. The main area is drawn afterwards, over that overlap.
        tab.width = m_MainArea.x + 3 * (frame.OuterWidth(0) / 2) - tab.x;
        frame.Draw(tab, colour);
    }
    frame.Draw(m_MainArea, colour);
    frame.Draw(m_TechArea, kGrey);
    frame.Draw(m_ShipArea, kGrey);
    // The line belongs to the table header and disappears with the table.
    if (!m_ShipList.IsHidden() && resources)
        resources->DrawWhiteBlock(m_Separator, colour);
}

bool IntelScreen::OnNotify(Panel* sender, const void* data)
{
    // Missing data becomes -1, which is not a click. The exit button and the player buttons both
    // report a click as 0.
    const int32_t code = data ? *static_cast<const int32_t*>(data) : -1;
    if (code != 0)
        return false;
    if (sender == m_pScreenBar->GetExitButton()) {
        if (StarMapScreen* screen = StarMapScreen::GetCurrent())
            screen->HideIntelScreen();
        // The click counts as handled even when there is no star map screen to hide this one.
        return true;
    }
    for (const auto& button : m_Buttons)
        if (sender == button.get()) {
            // Returns at once after the choice, so the loop does not go on after the screen has
            // been rebuilt.
            SelectPlayer(button->GetPlayer());
            return true;
        }
    return false;
}

void RegisterIntelScreenLabels()
{
    RegisterLabelsDeclaredIn(__FILE__);
}
