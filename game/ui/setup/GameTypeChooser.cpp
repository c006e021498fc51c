/*
 * Builds the dialog from five icon tiles, a title and two buttons, and shows the tiles that fit
 * the mode. The constructor measures the tiles first, because the preferred size and the layout
 * both depend on the common tile width and height. A click arrives through OnNotify, which settles
 * the tile's group and then recomputes whether OK is enabled. OnResize stores the group boxes that
 * Draw later paints, so a layout must come before the first drawing.
 */
#include "game/ui/setup/GameTypeChooser.h"

#include "engine/core/CommonLabels.h"
#include "engine/core/GlobalConsts.h"
#include "engine/core/LocalizedString.h"
#include "engine/render/SpriteTable.h"
#include "engine/ui/FrameStyle.h"
#include "engine/ui/UIMetrics.h"
#include "game/ui/controls/GameSetupIconButton.h"
#include "game/ui/controls/StockUIStyles.h"
#include "game/ui/controls/TextLabel.h"

#include <algorithm>

namespace {

constexpr const char* kGlobalsFile = "Data/globals.txt";

DECLARE_LOCALIZED_STRING(s_BtnCustom, "GAMESETUPFE_BTN_CUSTOM");
DECLARE_LOCALIZED_STRING(s_BtnScenario, "GAMESETUPFE_BTN_SCENARIO");
DECLARE_LOCALIZED_STRING(s_BtnSinglePlayer, "GAMESETUPFE_BTN_SINGLEPLAYER");
DECLARE_LOCALIZED_STRING(s_BtnInternet, "GAMESETUPFE_BTN_INTERNET");
DECLARE_LOCALIZED_STRING(s_BtnLan, "GAMESETUPFE_BTN_LAN");
DECLARE_LOCALIZED_STRING(s_TitleSinglePlayer, "GAMESETUPFE_TITLE_SINGLEPLAYER");
DECLARE_LOCALIZED_STRING(s_TitleHostMulti, "GAMESETUPFE_TITLE_HOSTMULTI");
DECLARE_LOCALIZED_STRING(s_TitleJoinMulti, "GAMESETUPFE_TITLE_JOINMULTI");
DECLARE_LOCALIZED_STRING(s_TitleLoadGame, "GAMESETUPFE_TITLE_LOADGAME");

// Each colour starts as four zeros, and the entry after it ties the array to its key in the
// globals file and to the colour parser.
float s_DlgBorder[4] = {};
GlobalConstEntry s_DlgBorderEntry(s_DlgBorder, "GAMESETUPOPTIONS_DLG_BORDER", ParseConstColor, kGlobalsFile);
float s_DlgFillHl[4] = {};
GlobalConstEntry s_DlgFillHlEntry(s_DlgFillHl, "GAMESETUPOPTIONS_DLG_FILLHL", ParseConstColor, kGlobalsFile);
float s_DlgFill[4] = {};
GlobalConstEntry s_DlgFillEntry(s_DlgFill, "GAMESETUPOPTIONS_DLG_FILL", ParseConstColor, kGlobalsFile);
float s_DlgGroupBg[4] = {};
GlobalConstEntry s_DlgGroupBgEntry(s_DlgGroupBg, "GAMESETUPOPTIONS_DLG_GROUPBG", ParseConstColor,
                                   kGlobalsFile);

// The caption is held as a pointer to the label variable, not as the text itself. The table is
// built before the string table is loaded, so the text must be fetched when a dialog is made.
struct TileInfo {
    const char* m_Icon;
    const char** m_pCaption;
    bool m_bConnection; // the connection group, else the game kind group
};

// Indexed by the Tile values, so the rows must stay in the order of that enum.
const TileInfo kTileInfo[GameTypeChooser::TILE_COUNT] = {
    {"GAMESETUPOPTIONS_ICON_CUSTOM", &s_BtnCustom, false},
    {"GAMESETUPOPTIONS_ICON_SCENARIO", &s_BtnScenario, false},
    {"GAMESETUPOPTIONS_ICON_SINGLEPLAYER", &s_BtnSinglePlayer, true},
    {"GAMESETUPOPTIONS_ICON_INTERNET", &s_BtnInternet, true},
    {"GAMESETUPOPTIONS_ICON_LAN", &s_BtnLan, true},
};

const char* ModeTitle(int32_t mode)
{
    switch (mode) {
    case GameTypeChooser::MODE_SINGLEPLAYER:
        return s_TitleSinglePlayer;
    case GameTypeChooser::MODE_HOSTMULTI:
        return s_TitleHostMulti;
    case GameTypeChooser::MODE_JOINMULTI:
        return s_TitleJoinMulti;
    default:
        return s_TitleLoadGame;
    }
}

// A sprite that is not found counts as 0, so it drops out of the maximum taken over the tile
// parts.
int32_t SpriteWidth(const char* name)
{
    const SpriteEntry* entry = SpriteTable::Find(name);
    return entry ? entry->m_Width : 0;
}

int32_t SpriteHeight(const char* name)
{
    const SpriteEntry* entry = SpriteTable::Find(name);
    return entry ? entry->m_Height : 0;
}

// Without a loaded font the height set in the text block stands in, so the layout still gets a
// usable line.
int32_t LineHeight(const TextBox& box)
{
    const Font& font = box.GetTextBlock().GetFont();
    return font.IsLoaded() ? font.GetLineHeight() : box.GetTextBlock().GetFontHeight();
}

int32_t TextWidth(const TextBox& box)
{
    const Font& font = box.GetTextBlock().GetFont();
    const std::string& text = box.GetTextBlock().GetText();
    if (font.IsLoaded())
        return font.GetTextWidth(text.c_str(), false);
    return MeasureTextWidth(text, box.GetTextBlock().GetFontHeight());
}

} // namespace

// Both calls select by this file's own name, so they have to stay in the same file as the
// declarations above.
void RegisterGameTypeChooserLabels()
{
    RegisterLabelsDeclaredIn(__FILE__);
    RegisterConstantsDeclaredIn(__FILE__);
}

// The mode is clamped to the four known ones: 7 becomes 3, the load game question. All five tiles
// are created in every mode and the unused ones stay hidden, so other methods can index the array
// without testing for null.
GameTypeChooser::GameTypeChooser(int32_t mode)
    : m_Mode(std::clamp(mode, 0, 3)), m_OK(g_strCommonOk), m_Cancel(g_strCommonCancel)
{
    m_Title.SetParent(this);
    LoadTextBoxFont(m_Title, DefaultUIFontDesc(kTitleFontHeight));
    m_Title.SetStyleFlags(TEXTBOX_SHOW_SCROLLBAR, false);
    m_Title.GetTextBlock().SetAlignment(TextAlign(1, 0, 0));
    m_Title.SetMouseTransparent(true);
    m_Title.SetText(ModeTitle(m_Mode));

    for (int32_t i = 0; i < TILE_COUNT; ++i) {
        m_Tiles[i] = std::make_unique<GameSetupOptionIcon>(kTileInfo[i].m_Icon, *kTileInfo[i].m_pCaption);
        m_Tiles[i]->SetParent(this);
        m_Tiles[i]->SetHidden(true);
        const TextBox& caption = m_Tiles[i]->GetCaption();
        // The widest icon, background or caption of all five tiles wins, hidden ones included, so
        // tiles are equally wide in every mode. With icons of 64, a background of 72 and a longest
        // caption of 90, the width is 90.
        m_TileWidth = std::max({m_TileWidth, SpriteWidth(kTileInfo[i].m_Icon),
                                SpriteWidth("GAMESETUPOPTIONS_ICON_BG"), TextWidth(caption)});
    }
    // Only the custom tile is measured, and its height serves for all. An icon of 64 on a
    // background of 72, with a margin of 4 and a caption line of 14, gives 90.
    m_TileHeight =
        std::max(SpriteHeight(kTileInfo[TILE_CUSTOM].m_Icon), SpriteHeight("GAMESETUPOPTIONS_ICON_BG")) +
        g_BrimTextMargin + LineHeight(m_Tiles[TILE_CUSTOM]->GetCaption());
    switch (m_Mode) {
    case MODE_SINGLEPLAYER:
        m_Tiles[TILE_CUSTOM]->SetHidden(false);
        m_Tiles[TILE_SCENARIO]->SetHidden(false);
        break;
    case MODE_HOSTMULTI:
        for (int32_t tile : {TILE_CUSTOM, TILE_SCENARIO, TILE_INTERNET, TILE_LAN})
            m_Tiles[tile]->SetHidden(false);
        break;
    case MODE_JOINMULTI:
        m_Tiles[TILE_INTERNET]->SetHidden(false);
        m_Tiles[TILE_LAN]->SetHidden(false);
        break;
    default:
        for (int32_t tile : {TILE_SINGLEPLAYER, TILE_INTERNET, TILE_LAN})
            m_Tiles[tile]->SetHidden(false);
        break;
    }
    m_OK.SetParent(this);
    m_Cancel.SetParent(this);
    UpdateOkButton();
}

// The title and buttons are members, so they are detached from the dialog rather than deleted,
// while the tiles are owned through pointers and destroyed here.
GameTypeChooser::~GameTypeChooser()
{
    m_OK.SetParent(nullptr);
    m_Cancel.SetParent(nullptr);
    for (auto& tile : m_Tiles)
        tile.reset();
    m_Title.SetParent(nullptr);
}

// A box of 300 with two tiles of 90 leaves 120, shared by three gaps of 40, so the tiles start at
// 40 and 170. If the tiles are wider than the box the gap is 0 and the row runs past the right
// edge.
int32_t GameTypeChooser::TileGap(int32_t boxWidth, int32_t count, int32_t tileWidth)
{
    if (count <= 0)
        return 0;
    return std::max(0, boxWidth - count * tileWidth) / (count + 1);
}

bool GameTypeChooser::IsChosen(int32_t tile) const
{
    return tile >= 0 && tile < TILE_COUNT && m_Tiles[tile]->GetCheckBox().IsChecked();
}

GameSetupOptionIcon* GameTypeChooser::GetTile(int32_t tile) const
{
    return tile >= 0 && tile < TILE_COUNT ? m_Tiles[tile].get() : nullptr;
}

int32_t GameTypeChooser::GroupBoxHeight() const
{
    return GetEditBackgroundFrame().OuterHeight(m_TileHeight);
}

// Must add up the same parts that OnResize lays out. Every group brings a gap, and the one after
// the last group is taken off again: two boxes of 100 need 2 x 105 - 5 = 205.
int32_t GameTypeChooser::GetPreferredHeight() const
{
    const int32_t groups = HasTwoGroups(m_Mode) ? 2 : 1;
    const int32_t inner = LineHeight(m_Title) + GetPanelSeparation() +
                          groups * (GroupBoxHeight() + kGroupGap) + GetPanelSeparation() +
                          m_OK.GetPreferredHeight() - kGroupGap;
    return GetThinBorderFrame().OuterHeight(inner);
}

int32_t GameTypeChooser::GetPreferredWidth() const
{
    // Sized for two tiles, the most that one row holds. The extra 30 alone gives each of the three
    // gaps 10 pixels.
    const int32_t inner = GetPanelSeparation() +
                          GetEditBackgroundFrame().OuterWidth(2 * m_TileWidth + kTileRowExtra) +
                          GetPanelSeparation();
    return GetThinBorderFrame().OuterWidth(inner);
}

// Joining and loading both need just a connection, as neither shows the custom and scenario tiles.
// Hosting needs one choice from each group.
void GameTypeChooser::UpdateOkButton()
{
    const bool kind = IsChosen(TILE_CUSTOM) || IsChosen(TILE_SCENARIO);
    const bool connection = IsChosen(TILE_SINGLEPLAYER) || IsChosen(TILE_INTERNET) || IsChosen(TILE_LAN);
    bool ok = false;
    switch (m_Mode) {
    case MODE_SINGLEPLAYER:
        ok = kind;
        break;
    case MODE_HOSTMULTI:
        ok = kind && connection;
        break;
    default:
        ok = connection;
        break;
    }
    m_OK.SetEnabled(ok);
}

bool GameTypeChooser::OnNotify(Panel* sender, const void* data)
{
    // The data points to a notification code, and only code 0 is acted on. Null and other codes
    // are still reported as handled.
    if (!data || *static_cast<const int32_t*>(data) != 0)
        return true;
    if (sender == &m_OK) {
        Close(1);
        return true;
    }
    if (sender == &m_Cancel) {
        Close(0);
        return true;
    }
    // The sender is the check box inside a tile, not the tile. Choosing the internet tile clears
    // single player and LAN but leaves custom and scenario alone, since they belong to the other
    // group.
    for (int32_t i = 0; i < TILE_COUNT; ++i) {
        if (sender != &m_Tiles[i]->GetCheckBox())
            continue;
        // A radio group: the click chose this tile (a chosen one stays chosen).
        for (int32_t j = 0; j < TILE_COUNT; ++j)
            if (kTileInfo[j].m_bConnection == kTileInfo[i].m_bConnection)
                m_Tiles[j]->GetCheckBox().SetChecked(j == i);
        // Runs after the whole group is settled, because it reads the check boxes and not the
        // click.
        UpdateOkButton();
        break;
    }
    return true;
}

void GameTypeChooser::PlaceTiles(const Rect& box, std::initializer_list<int32_t> tiles)
{
    const int32_t count = static_cast<int32_t>(tiles.size());
    const int32_t gap = TileGap(box.width, count, m_TileWidth);
    int32_t x = box.x + gap;
    for (int32_t tile : tiles) {
        // Centres the row vertically: a tile of 90 in a box of 110 starts 10 below the box's top.
        m_Tiles[tile]->SetRect(Rect{x, box.y + (box.height - m_TileHeight) / 2, m_TileWidth, m_TileHeight});
        x += gap + m_TileWidth;
    }
}

void GameTypeChooser::OnResize(const Rect& rect)
{
    Rect inner = rect;
    GetThinBorderFrame().GetInnerRect(&inner, rect);
    const int32_t sep = GetPanelSeparation();
    const int32_t e = std::max(m_OK.GetPreferredWidth(), m_Cancel.GetPreferredWidth());
    const int32_t b = m_OK.GetPreferredHeight();
    // The buttons are placed from the bottom right corner, both as wide as the wider one. With a
    // right edge at 400, a width of 80 and a separation of 10, Cancel starts at 320 and OK at 230.
    const Rect cancel{inner.x + inner.width - e, inner.y + inner.height - b, e, b};
    m_Cancel.SetRect(cancel);
    m_OK.SetRect(Rect{cancel.x - e - sep, cancel.y, e, b});
    const int32_t titleHeight = LineHeight(m_Title);
    m_Title.SetRect(Rect{inner.x, inner.y, inner.width, titleHeight});
    m_GroupBox1 = Rect{inner.x, inner.y + titleHeight + sep, inner.width, GroupBoxHeight()};
    // A mode with one group gets an empty rectangle, whose zero width tells Draw to leave the
    // second box out.
    m_GroupBox2 = HasTwoGroups(m_Mode) ? Rect{inner.x, m_GroupBox1.y + m_GroupBox1.height + kGroupGap,
                                              inner.width, GroupBoxHeight()}
                                       : Rect{};
    switch (m_Mode) {
    case MODE_SINGLEPLAYER:
        PlaceTiles(m_GroupBox1, {TILE_CUSTOM, TILE_SCENARIO});
        break;
    case MODE_HOSTMULTI:
        PlaceTiles(m_GroupBox1, {TILE_CUSTOM, TILE_SCENARIO});
        PlaceTiles(m_GroupBox2, {TILE_LAN, TILE_INTERNET});
        break;
    case MODE_JOINMULTI:
        PlaceTiles(m_GroupBox1, {TILE_LAN, TILE_INTERNET});
        break;
    default:
        // A lone tile gets equal gaps on both sides and so sits in the middle of its box.
        PlaceTiles(m_GroupBox1, {TILE_SINGLEPLAYER});
        PlaceTiles(m_GroupBox2, {TILE_LAN, TILE_INTERNET});
        break;
    }
}

void GameTypeChooser::Draw()
{
    const Rect& r = GetRect();
    // The fill goes first, since the highlight bar, the border and the group boxes are painted
    // over it.
    GetThinBorderFillFrame(1).Draw(r, s_DlgFill);
    DrawHorizontalBar(r, s_DlgFillHl);
    GetThinBorderFrame().Draw(r, s_DlgBorder);
    GetEditBackgroundFrame().Draw(m_GroupBox1, s_DlgGroupBg);
    if (m_GroupBox2.width > 0)
        GetEditBackgroundFrame().Draw(m_GroupBox2, s_DlgGroupBg);
}
