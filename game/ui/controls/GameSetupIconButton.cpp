/*
 * Implements checkable picture tiles for game setup: a framed icon with an optional caption, a
 * player tile with an avatar over a colour plate, and an option tile that draws on behalf of its
 * check box. Resizing works out the icon and caption rectangles; drawing then turns the control
 * state and checked flag into colours through GetLook or GetColours and paints from back to front.
 * Highlight pieces and the player plate exist once for the program and are counted by live tiles,
 * the last of which clears them.
 */
#include "game/ui/controls/GameSetupIconButton.h"

#include "engine/core/GlobalConsts.h"
#include "engine/core/Log.h"
#include "engine/render/SpriteTable.h"
#include "engine/ui/AppearanceSet.h"
#include "engine/ui/FrameStyle.h"
#include "engine/ui/UIEventSounds.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/ui/controls/PanelHelpers.h"
#include "game/ui/controls/StockUIStyles.h"
#include "game/ui/controls/TextLabel.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr const char* kGlobalsFile = "Data/globals.txt";

// Starting colours as red, green, blue, alpha. They are writable because the entries below take
// their addresses, and GetLook hands out pointers into them, so a changed value shows at the next
// draw.
float s_BorderPressed[4] = {1.0f, 0.85f, 0.5f, 1.0f};
float s_BorderOn[4] = {0.75f, 0.85f, 1.0f, 1.0f};
float s_BorderOff[4] = {0.35f, 0.4f, 0.5f, 1.0f};
float s_BorderOnHighlight[4] = {1.0f, 1.0f, 1.0f, 1.0f};
float s_BorderOffHighlight[4] = {0.6f, 0.7f, 0.85f, 1.0f};
float s_FillOn[4] = {0.2f, 0.3f, 0.45f, 0.9f};
float s_FillOff[4] = {0.1f, 0.12f, 0.16f, 0.8f};
float s_FillOnHighlight[4] = {0.26f, 0.38f, 0.55f, 0.9f};
float s_FillOffHighlight[4] = {0.14f, 0.18f, 0.24f, 0.85f};

// Each entry pairs one colour array with its constant name, the colour parser and the globals
// file. A new colour needs both an array and an entry.
GlobalConstEntry s_BorderPressedEntry(s_BorderPressed, "GAMESETUP_ICONBUTTON_BORDER_COLOR_PRESSED",
                                      ParseConstColor, kGlobalsFile);
GlobalConstEntry s_BorderOnEntry(s_BorderOn, "GAMESETUP_ICONBUTTON_BORDER_COLOR_ON", ParseConstColor,
                                 kGlobalsFile);
GlobalConstEntry s_BorderOffEntry(s_BorderOff, "GAMESETUP_ICONBUTTON_BORDER_COLOR_OFF", ParseConstColor,
                                  kGlobalsFile);
GlobalConstEntry s_BorderOnHighlightEntry(s_BorderOnHighlight, "GAMESETUP_ICONBUTTON_BORDER_COLOR_ONHL",
                                          ParseConstColor, kGlobalsFile);
GlobalConstEntry s_BorderOffHighlightEntry(s_BorderOffHighlight, "GAMESETUP_ICONBUTTON_BORDER_COLOR_OFFHL",
                                           ParseConstColor, kGlobalsFile);
GlobalConstEntry s_FillOnEntry(s_FillOn, "GAMESETUP_ICONBUTTON_FILL_COLOR_ON", ParseConstColor, kGlobalsFile);
GlobalConstEntry s_FillOffEntry(s_FillOff, "GAMESETUP_ICONBUTTON_FILL_COLOR_OFF", ParseConstColor,
                                kGlobalsFile);
GlobalConstEntry s_FillOnHighlightEntry(s_FillOnHighlight, "GAMESETUP_ICONBUTTON_FILL_COLOR_ONHL",
                                        ParseConstColor, kGlobalsFile);
GlobalConstEntry s_FillOffHighlightEntry(s_FillOffHighlight, "GAMESETUP_ICONBUTTON_FILL_COLOR_OFFHL",
                                         ParseConstColor, kGlobalsFile);

// Indexed by the piece enumerators that DrawHighlight uses, so the order here must follow theirs.
// Together with a set name it forms the sprite name: set 0, piece 0 is
// GAMESETUP_ICONBUTTON_IDLE_TLC.
constexpr const char* kPieceNames[GameSetupIconButton::PIECE_COUNT] = {"TLC", "TRC", "BLC", "BRC",   "TE",
                                                                       "BE",  "LE",  "RE",  "Center"};
constexpr const char* kSetNames[2] = {"IDLE", "MOUSEOVER"};

// The tiles' shared pieces, loaded by the first tile and released by the last.
struct SharedHighlight {
    std::array<std::array<Sprite, GameSetupIconButton::PIECE_COUNT>, 2> m_Pieces;
    Sprite m_Background; // GAMESETUPOPTIONS_ICON_BG
    int32_t m_Count = 0;
    bool m_bLoaded = false;
};

// A function-local static is built on first use, so a tile created during static initialisation
// elsewhere still finds it ready.
SharedHighlight& Highlight()
{
    static SharedHighlight s_Shared;
    return s_Shared;
}

struct SharedPlate {
    Sprite m_Plate;
    int32_t m_Count = 0;
};

SharedPlate& Plate()
{
    static SharedPlate s_Shared;
    return s_Shared;
}

// An unknown name leaves the sprite untouched and reports nothing; callers that want a warning
// must look the name up themselves.
void LoadNamed(Sprite& sprite, const std::string& name)
{
    if (const SpriteEntry* entry = SpriteTable::Find(name))
        sprite.LoadFromTable(*entry);
}

} // namespace

bool LoadGameSetupIconButtonElements()
{
    SharedHighlight& shared = Highlight();
    if (shared.m_bLoaded)
        return true;
    // Set before loading, so missing sprites are logged once and not again for every further tile.
    // Until the last tile resets the flag, later calls return true at once, whatever the first
    // call found.
    shared.m_bLoaded = true;
    bool all = true;
    for (int32_t set = 0; set < 2; ++set)
        for (int32_t piece = 0; piece < GameSetupIconButton::PIECE_COUNT; ++piece) {
            const std::string name =
                std::string("GAMESETUP_ICONBUTTON_") + kSetNames[set] + "_" + kPieceNames[piece];
            if (!SpriteTable::Find(name)) {
                LogWarning("LoadGameSetupIconButtonElements: no sprite %s\n", name.c_str());
                all = false;
            }
            LoadNamed(shared.m_Pieces[set][piece], name);
        }
    LoadNamed(shared.m_Background, "GAMESETUPOPTIONS_ICON_BG");
    return all;
}

GameSetupIconButton::GameSetupIconButton(bool captioned) : m_bCaptioned(captioned)
{
    // PlayerButton runs this constructor too, so its instances count as users of the highlight
    // pieces.
    ++Highlight().m_Count;
    LoadGameSetupIconButtonElements();
}

GameSetupIconButton::~GameSetupIconButton()
{
    SharedHighlight& shared = Highlight();
    // Clearing the flag along with the sprites lets the next tile created after this load
    // everything afresh.
    if (--shared.m_Count == 0) {
        shared.m_bLoaded = false;
        for (auto& set : shared.m_Pieces)
            for (Sprite& piece : set)
                piece.Clear();
        shared.m_Background.Clear();
    }
}

int32_t GameSetupIconButton::GetInstanceCount()
{
    return Highlight().m_Count;
}

const Sprite* GameSetupIconButton::GetHighlightPiece(int32_t set, int32_t piece)
{
    // Out-of-range indices give null. A valid index gives a pointer even while no tile lives; the
    // sprite behind it is then cleared or not yet loaded.
    if (set < 0 || set > 1 || piece < 0 || piece >= PIECE_COUNT)
        return nullptr;
    return &Highlight().m_Pieces[set][piece];
}

void GameSetupIconButton::OnStateChanged()
{
    // Each time the state becomes mouse-over, not while it stays so.
    if (GetState() == CONTROL_STATE_MOUSEOVER && m_LastState != CONTROL_STATE_MOUSEOVER)
        PlayUIEvent("UI_GAMESETUP_ROLLOVER");
    // Recorded on every change, so leaving mouse-over and coming back plays the sound again, and
    // so does returning to it from pressed.
    m_LastState = GetState();
}

int32_t GameSetupIconButton::CaptionHeight() const
{
    return m_bCaptioned ? LabeledCheckbox::GetPreferredHeight() : 0;
}

int32_t GameSetupIconButton::GetPreferredWidth() const
{
    const FrameStyle* border = GetVeryThinBorderFrame();
    // The border is added around the icon's natural size; with no border style the bare icon size
    // is used, and with no icon the inner size is 0. The caption can widen the tile but does not
    // add to the width, whereas in GetPreferredHeight it is stacked below and does add.
    int32_t width = border ? border->OuterWidth(GetIconWidth()) : GetIconWidth();
    if (m_bCaptioned)
        width = std::max(width, LabeledCheckbox::GetPreferredWidth());
    return width;
}

int32_t GameSetupIconButton::GetPreferredHeight() const
{
    const FrameStyle* border = GetVeryThinBorderFrame();
    const int32_t height = border ? border->OuterHeight(GetIconHeight()) : GetIconHeight();
    return height + CaptionHeight();
}

int32_t GameSetupIconButton::GetIconWidth() const
{
    // Elements 2 and 3 of a sprite's rectangle are its width and height.
    return m_pIcon ? m_pIcon->GetRect()[2] : 0;
}

int32_t GameSetupIconButton::GetIconHeight() const
{
    return m_pIcon ? m_pIcon->GetRect()[3] : 0;
}

bool GameSetupIconButton::SetIcon(const char* spriteName)
{
    // The old icon goes first, so a null name, an unknown name or a failed load all leave the tile
    // without an icon and return false. m_pIcon is set only once m_IconSprite has loaded, which is
    // why the other methods can test the pointer alone.
    m_IconSprite.Clear();
    m_pIcon = nullptr;
    const SpriteEntry* entry = spriteName ? SpriteTable::Find(spriteName) : nullptr;
    if (!entry || !m_IconSprite.LoadFromTable(*entry))
        return false;
    m_pIcon = &m_IconSprite;
    // The fitted icon rectangle depends on the sprite's proportions, so it is worked out again
    // although the tile itself has not changed size.
    OnResize(GetRect());
    return true;
}

void GameSetupIconButton::OnResize(const Rect& rect)
{
    // The caption strip is cut from the bottom and the tile gets the rest; without a caption d is
    // 0 and the tile fills the whole rectangle.
    const int32_t d = CaptionHeight();
    m_CaptionRect = Rect{rect.x, rect.y + rect.height - d, rect.width, d};
    m_TileRect = Rect{rect.x, rect.y, rect.width, rect.height - d};
    Rect inner = m_TileRect;
    if (const FrameStyle* border = GetVeryThinBorderFrame())
        border->GetInnerRect(&inner, m_TileRect);
    // The icon fitted to the inner rectangle with its aspect kept, centred.
    const int32_t iconWidth = GetIconWidth(), iconHeight = GetIconHeight();
    // Leaves an empty rectangle at the centre when there is nothing to fit, and keeps a zero icon
    // size out of the divisions below.
    if (iconWidth <= 0 || iconHeight <= 0 || inner.width <= 0 || inner.height <= 0) {
        m_IconRect = Rect{inner.x + inner.width / 2, inner.y + inner.height / 2, 0, 0};
        return;
    }
    // Tries the full width first and falls back to the full height if that is too tall. In a 50x40
    // space a 64x32 icon becomes 50x25, while a 32x64 icon would be 50x100 and so becomes 20x40,
    // set 15 in from the left. The products are 64-bit so that large sizes cannot overflow before
    // the division.
    int32_t width = inner.width;
    int32_t height = int32_t(int64_t(iconHeight) * width / iconWidth);
    if (height > inner.height) {
        height = inner.height;
        width = int32_t(int64_t(iconWidth) * height / iconHeight);
    }
    m_IconRect =
        Rect{inner.x + (inner.width - width) / 2, inner.y + (inner.height - height) / 2, width, height};
}

// Picks the colours for the current state. m_Highlight is 0 for none, otherwise the piece set plus
// one: 1 is IDLE and 2 is MOUSEOVER. Unchecked tiles get no highlight in any state and, unless
// pressed, a fainter icon. States other than pressed and mouse-over, disabled included, share the
// default case.
GameSetupIconButton::Look GameSetupIconButton::GetLook() const
{
    Look look;
    const bool checked = IsChecked();
    switch (GetState()) {
    case CONTROL_STATE_PRESSED:
        look.m_pBorder = s_BorderPressed;
        look.m_pFill = checked ? s_FillOn : s_FillOff;
        look.m_Highlight = checked ? 1 : 0;
        break;
    case CONTROL_STATE_MOUSEOVER:
        look.m_pBorder = checked ? s_BorderOnHighlight : s_BorderOffHighlight;
        look.m_pFill = checked ? s_FillOnHighlight : s_FillOffHighlight;
        look.m_Highlight = checked ? 2 : 0;
        look.m_IconTint[3] = checked ? 1.0f : 0.8f;
        break;
    default:
        look.m_pBorder = checked ? s_BorderOn : s_BorderOff;
        look.m_pFill = checked ? s_FillOn : s_FillOff;
        look.m_Highlight = checked ? 1 : 0;
        look.m_IconTint[3] = checked ? 1.0f : 0.6f;
        break;
    }
    return look;
}

// Draws a nine-piece frame: fixed corners, edges stretched between them and a stretched centre.
// The top left corner's size is used for all four corners and for the edge thickness, so the
// pieces of a set must match it. With 16x16 corners a 100x80 tile gets edges 68 long across and 48
// down. Where the corners leave no room between them, the edges and centre are left out.
void GameSetupIconButton::DrawHighlight(int32_t set, const Rect& r) const
{
    const auto& pieces = Highlight().m_Pieces[set];
    const int32_t cw = pieces[TLC].GetRect()[2], ch = pieces[TLC].GetRect()[3];
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    DrawSpritePart(pieces[TLC], Rect{r.x, r.y, cw, ch}, white, 0);
    DrawSpritePart(pieces[TRC], Rect{r.x + r.width - cw, r.y, cw, ch}, white, 0);
    DrawSpritePart(pieces[BLC], Rect{r.x, r.y + r.height - ch, cw, ch}, white, 0);
    DrawSpritePart(pieces[BRC], Rect{r.x + r.width - cw, r.y + r.height - ch, cw, ch}, white, 0);
    const int32_t innerWidth = r.width - 2 * cw, innerHeight = r.height - 2 * ch;
    if (innerWidth > 0) {
        DrawSpritePart(pieces[TE], Rect{r.x + cw, r.y, innerWidth, ch}, white, 0);
        DrawSpritePart(pieces[BE], Rect{r.x + cw, r.y + r.height - ch, innerWidth, ch}, white, 0);
    }
    if (innerHeight > 0) {
        DrawSpritePart(pieces[LE], Rect{r.x, r.y + ch, cw, innerHeight}, white, 0);
        DrawSpritePart(pieces[RE], Rect{r.x + r.width - cw, r.y + ch, cw, innerHeight}, white, 0);
    }
    if (innerWidth > 0 && innerHeight > 0)
        DrawSpritePart(pieces[CENTER], Rect{r.x + cw, r.y + ch, innerWidth, innerHeight}, white, 0);
}

void GameSetupIconButton::Draw()
{
    const Look look = GetLook();
    // The order matters, since each step paints over the one before: fill, border, highlight,
    // icon, then caption. The highlight covers the same rectangle as the border, and m_Highlight -
    // 1 turns its value back into a set index.
    if (const FrameStyle* fill = GetVeryThinBorderFillFrame())
        fill->Draw(m_TileRect, look.m_pFill);
    if (const FrameStyle* border = GetVeryThinBorderFrame())
        border->Draw(m_TileRect, look.m_pBorder);
    if (look.m_Highlight > 0)
        DrawHighlight(look.m_Highlight - 1, m_TileRect);
    DrawIcon(m_IconRect, look.m_IconTint);
    if (m_bCaptioned && !GetCaption().empty() && m_CaptionRect.height > 0) {
        const AppearanceState& entry = GetAppearance(GetState());
        const TextAlign centred(1, 1);
        GetFont().DrawText(GetCaption().c_str(), m_CaptionRect, &centred, entry.m_TextColour, true);
    }
}

void GameSetupIconButton::DrawIcon(const Rect& rect, const float colour[4])
{
    if (m_pIcon)
        DrawSpritePart(*m_pIcon, rect, colour, 0);
}

// Passing false reserves no caption strip and keeps the base Draw from writing the caption,
// although SetPlayer still sets it. The plate has its own count, apart from the highlight's, as
// plain icon tiles do not use it.
PlayerButton::PlayerButton() : GameSetupIconButton(false)
{
    SharedPlate& shared = Plate();
    if (shared.m_Count++ == 0)
        LoadNamed(shared.m_Plate, "POLMAP_PLAYERBUTTON_PLAYERCOLOR");
}

PlayerButton::~PlayerButton()
{
    SharedPlate& shared = Plate();
    if (--shared.m_Count == 0)
        shared.m_Plate.Clear();
}

int32_t PlayerButton::GetInstanceCount()
{
    return Plate().m_Count;
}

const Sprite* PlayerButton::GetPlateSprite()
{
    return &Plate().m_Plate;
}

void PlayerButton::SetPlayer(const StrategyPlayer* player)
{
    // Everything of the previous player is dropped before the null test, so null empties the
    // button and a failed avatar load cannot leave the old face showing.
    m_AvatarSprite.Clear();
    m_pAvatar = nullptr;
    SetCaption(std::string());
    // The player is not owned and is read again at each draw for the plate colour, so it must
    // outlive the button or be replaced by null first. The avatar is loaded only here; a changed
    // one needs another call.
    m_pPlayer = player;
    if (!player)
        return;
    if (LoadAvatarPicture(m_AvatarSprite, player->m_Avatar))
        m_pAvatar = &m_AvatarSprite;
    SetCaption(player->m_Name);
}

bool PlayerButton::GetPlateColour(float out[4]) const
{
    if (!m_pPlayer)
        return false;
    const PlayerColor& colour = m_pPlayer->m_Color;
    out[0] = colour.m_Red;
    out[1] = colour.m_Green;
    out[2] = colour.m_Blue;
    out[3] = colour.m_Alpha;
    // A checked button shows the player's full alpha; an unchecked one fades to half under the
    // mouse and to 0.3 otherwise, so an alpha of 0.8 becomes 0.4 or 0.24. Without a player, out is
    // left unwritten and the result is false.
    if (!IsChecked())
        out[3] *= GetState() == CONTROL_STATE_MOUSEOVER ? 0.5f : 0.3f;
    return true;
}

// Ignores the fitted icon rectangle, which follows an icon this class does not set, and works from
// the whole button. The plate goes first to lie behind the avatar, which is a square as high as
// the inset area, placed at its left. The look's tint reaches the avatar only; the plate carries
// its own alpha.
void PlayerButton::DrawIcon(const Rect& /*rect*/, const float colour[4])
{
    const Rect& r = GetRect();
    const Rect inner{r.x + kAvatarInset, r.y + kAvatarInset, r.width - 2 * kAvatarInset,
                     r.height - 2 * kAvatarInset};
    float plate[4];
    if (GetPlateColour(plate))
        DrawSpritePart(Plate().m_Plate, r, plate, 0);
    if (m_pAvatar && inner.height > 0)
        DrawSpritePart(*m_pAvatar, Rect{inner.x, inner.y, inner.height, inner.height}, colour, 0);
}

namespace {

// [ON, OFF][idle, mouse-over, pressed, disabled] of the option tiles.
float s_OptionBackground[2][4][4] = {{{0.55f, 0.7f, 0.9f, 1.0f},
                                      {0.7f, 0.85f, 1.0f, 1.0f},
                                      {1.0f, 0.85f, 0.55f, 1.0f},
                                      {0.4f, 0.45f, 0.5f, 0.7f}},
                                     {{0.3f, 0.34f, 0.4f, 0.9f},
                                      {0.45f, 0.52f, 0.62f, 1.0f},
                                      {0.8f, 0.7f, 0.5f, 1.0f},
                                      {0.2f, 0.22f, 0.25f, 0.6f}}};
// Same indexing as s_OptionBackground. The caption text takes these colours as well.
float s_OptionIcon[2][4][4] = {
    {{1.0f, 1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 0.85f, 1.0f}, {1.0f, 0.9f, 0.6f, 1.0f}, {0.6f, 0.6f, 0.6f, 0.7f}},
    {{0.65f, 0.7f, 0.75f, 0.9f},
     {0.85f, 0.9f, 0.95f, 1.0f},
     {1.0f, 0.9f, 0.6f, 1.0f},
     {0.4f, 0.4f, 0.4f, 0.6f}}};

// Sixteen entries, one for each row of the two tables. The indices must agree with the name: the
// first is 0 for ON and 1 for OFF, the second is the value OptionStateIndex returns for the state.
GlobalConstEntry s_OptionBgOnIdleEntry(s_OptionBackground[0][0], "GAMESETUPOPTION_BG_ON_IDLE",
                                       ParseConstColor, kGlobalsFile);
GlobalConstEntry s_OptionIconOnIdleEntry(s_OptionIcon[0][0], "GAMESETUPOPTION_ICON_ON_IDLE", ParseConstColor,
                                         kGlobalsFile);
GlobalConstEntry s_OptionBgOnMouseoverEntry(s_OptionBackground[0][1], "GAMESETUPOPTION_BG_ON_MOUSEOVER",
                                            ParseConstColor, kGlobalsFile);
GlobalConstEntry s_OptionIconOnMouseoverEntry(s_OptionIcon[0][1], "GAMESETUPOPTION_ICON_ON_MOUSEOVER",
                                              ParseConstColor, kGlobalsFile);
GlobalConstEntry s_OptionBgOnPressedEntry(s_OptionBackground[0][2], "GAMESETUPOPTION_BG_ON_PRESSED",
                                          ParseConstColor, kGlobalsFile);
GlobalConstEntry s_OptionIconOnPressedEntry(s_OptionIcon[0][2], "GAMESETUPOPTION_ICON_ON_PRESSED",
                                            ParseConstColor, kGlobalsFile);
GlobalConstEntry s_OptionBgOnDisabledEntry(s_OptionBackground[0][3], "GAMESETUPOPTION_BG_ON_DISABLED",
                                           ParseConstColor, kGlobalsFile);
GlobalConstEntry s_OptionIconOnDisabledEntry(s_OptionIcon[0][3], "GAMESETUPOPTION_ICON_ON_DISABLED",
                                             ParseConstColor, kGlobalsFile);
GlobalConstEntry s_OptionBgOffIdleEntry(s_OptionBackground[1][0], "GAMESETUPOPTION_BG_OFF_IDLE",
                                        ParseConstColor, kGlobalsFile);
GlobalConstEntry s_OptionIconOffIdleEntry(s_OptionIcon[1][0], "GAMESETUPOPTION_ICON_OFF_IDLE",
                                          ParseConstColor, kGlobalsFile);
GlobalConstEntry s_OptionBgOffMouseoverEntry(s_OptionBackground[1][1], "GAMESETUPOPTION_BG_OFF_MOUSEOVER",
                                             ParseConstColor, kGlobalsFile);
GlobalConstEntry s_OptionIconOffMouseoverEntry(s_OptionIcon[1][1], "GAMESETUPOPTION_ICON_OFF_MOUSEOVER",
                                               ParseConstColor, kGlobalsFile);
GlobalConstEntry s_OptionBgOffPressedEntry(s_OptionBackground[1][2], "GAMESETUPOPTION_BG_OFF_PRESSED",
                                           ParseConstColor, kGlobalsFile);
GlobalConstEntry s_OptionIconOffPressedEntry(s_OptionIcon[1][2], "GAMESETUPOPTION_ICON_OFF_PRESSED",
                                             ParseConstColor, kGlobalsFile);
GlobalConstEntry s_OptionBgOffDisabledEntry(s_OptionBackground[1][3], "GAMESETUPOPTION_BG_OFF_DISABLED",
                                            ParseConstColor, kGlobalsFile);
GlobalConstEntry s_OptionIconOffDisabledEntry(s_OptionIcon[1][3], "GAMESETUPOPTION_ICON_OFF_DISABLED",
                                              ParseConstColor, kGlobalsFile);

int32_t OptionStateIndex(int32_t state)
{
    switch (state) {
    case CONTROL_STATE_DISABLED:
        return 3;
    case CONTROL_STATE_PRESSED:
        return 2;
    case CONTROL_STATE_MOUSEOVER:
        return 1;
    // Any state not listed is coloured as idle.
    default:
        return 0;
    }
}

} // namespace

GameSetupOptionIcon::GameSetupOptionIcon(const char* iconElement, const std::string& caption)
{
    // A null element is allowed and leaves the tile with its background and caption only.
    if (iconElement)
        LoadNamed(m_Icon, iconElement);
    LoadNamed(m_Background, "GAMESETUPOPTIONS_ICON_BG");
    m_Caption.SetParent(this);
    // The check box spans the whole tile, caption included, so the caption must let the mouse
    // through for clicks on the text to count.
    m_Caption.SetMouseTransparent(true);
    LoadTextBoxFont(m_Caption, DefaultUIFontDesc(16));
    m_Caption.GetTextBlock().SetAlignment(TextAlign(1, 0, 0));
    m_Caption.SetStyleFlags(TEXTBOX_SHOW_SCROLLBAR, false);
    m_Caption.SetText(caption);
    m_Caption.UpdateLayout();
    // The box holds the state and takes the clicks; the tile draws for it.
    m_CheckBox.SetParent(this);
    m_CheckBox.SetDrawSelf(false);
}

GameSetupOptionIcon::~GameSetupOptionIcon()
{
    // Both children are members and are destroyed only after this body, so they are detached while
    // the tile they point to is still whole.
    m_CheckBox.SetParent(nullptr);
    m_Caption.SetParent(nullptr);
}

void GameSetupOptionIcon::OnResize(const Rect& rect)
{
    m_CheckBox.SetRect(rect);
    // The background keeps its natural size, centred across the top: 64 wide in a tile of 120
    // starts 28 in. The caption is one line high and sits below it by the text margin. The tile's
    // height affects only the check box, so a tile that is too short does not shrink the picture
    // or the text.
    const int32_t bw = m_Background.GetRect()[2], bh = m_Background.GetRect()[3];
    m_IconRect = Rect{rect.x + (rect.width - bw) / 2, rect.y, bw, bh};
    const int32_t line = m_Caption.GetTextBlock().GetFont().GetLineHeight();
    m_Caption.SetRect(Rect{rect.x, rect.y + bh + g_BrimTextMargin, rect.width, line});
}

void GameSetupOptionIcon::GetColours(const float** background, const float** icon) const
{
    // The ON colours are row 0, so checked maps to 0 and not to 1. The results point into the
    // shared tables; the caller must not free them.
    const int32_t on = m_CheckBox.IsChecked() ? 0 : 1;
    const int32_t state = OptionStateIndex(m_CheckBox.GetState());
    *background = s_OptionBackground[on][state];
    *icon = s_OptionIcon[on][state];
}

void GameSetupOptionIcon::Draw()
{
    const float* background = nullptr;
    const float* icon = nullptr;
    GetColours(&background, &icon);
    DrawSpritePart(m_Background, m_IconRect, background, 0);
    // The icon uses the background's rectangle, not its own size, and is drawn second to lie on
    // top.
    DrawSpritePart(m_Icon, m_IconRect, icon, 0);
    m_Caption.SetTextColour(icon);
}

bool GameSetupOptionIcon::OnNotify(Panel* sender, const void* data)
{
    // False is returned only when the tile's own check box sends a value of 0; null data or
    // another sender gives true. For the check box, non-null data must point to an int32_t.
    if (sender == &m_CheckBox && data && *static_cast<const int32_t*>(data) == 0)
        return false;
    return true;
}

void RegisterGameSetupIconButtonLabels()
{
    // __FILE__ names the source it is written in, so this call has to stay in the same file as the
    // colour entries it is meant to cover.
    RegisterConstantsDeclaredIn(__FILE__);
}
