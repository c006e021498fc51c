/*
 * Draws player slots as layered pictures and lays them out in grids and bars. SlotPortrait holds
 * the state of one slot: its setters store values and load the slot's own sprites, and Draw paints
 * the layers from back to front. Background, overlay, player colour, dead marker and team tab are
 * one set shared by all portraits and counted by their constructors and destructors.
 * PlayerSlotCard and PlayerBadgeBar only add a panel and rectangles around portraits.
 */
#include "game/ui/panels/PlayerSlotCard.h"

#include "engine/render/SpriteTable.h"
#include "engine/ui/FrameStyle.h"
#include "engine/ui/UIMetrics.h"
#include "game/defs/SpeciesInfo.h"
#include "game/ui/controls/StockUIStyles.h"
#include "game/ui/controls/TextLabel.h"
#include "game/ui/screens/StrategyScreenTexts.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

namespace {

// The pictures every portrait shares: loaded by the first portrait made and
// released with the last.
struct SharedSlotSprites {
    int32_t m_Users = 0;
    Sprite m_Background;
    bool m_bHaveBackground = false;
    Sprite m_Overlay;
    Sprite m_PlayerColor;
    Sprite m_Dead;
    Sprite m_TeamTab;
    Font m_Font;
};
SharedSlotSprites s_Shared;

// Clears first, so after a failed load the sprite does not keep the previous picture. An empty or
// unknown name gives false.
bool LoadNamed(Sprite& sprite, const std::string& name)
{
    sprite.Clear();
    const SpriteEntry* entry = name.empty() ? nullptr : SpriteTable::Find(name);
    return entry && sprite.LoadFromTable(*entry);
}

int32_t SpriteSize(const std::string& name, int32_t index)
{
    const SpriteEntry* entry = SpriteTable::Find(name);
    if (!entry)
        return 0;
    return index == 0 ? entry->m_Width : entry->m_Height;
}

bool IsWhite(const float c[4])
{
    return c[0] == 1.0f && c[1] == 1.0f && c[2] == 1.0f && c[3] == 1.0f;
}

// An exact comparison: a slot colour matches one of the named colours only when it was copied from
// it unchanged.
bool SameColour(const float a[4], const float b[4])
{
    return std::equal(a, a + 4, b);
}

void AcquireShared()
{
    // The count is raised even when the pictures are already there, so each call needs its own
    // ReleaseShared. Only the step from 0 to 1 loads.
    if (s_Shared.m_Users++ > 0)
        return;
    s_Shared.m_bHaveBackground = LoadNamed(s_Shared.m_Background, "SLOTPANEL_BACKGROUND");
    LoadNamed(s_Shared.m_Overlay, "SLOTPANEL_OVERLAY");
    LoadNamed(s_Shared.m_PlayerColor, "SLOTPANEL_PLAYERCOLOR");
    LoadNamed(s_Shared.m_Dead, "SLOTUSER_DEAD");
    LoadNamed(s_Shared.m_TeamTab, "SLOTPANEL_TEAMTAB");
    s_Shared.m_Font.Load(DefaultUIFontDesc(DefaultUIFontHeight(), FONT_STYLE_SHADOW));
}

void ReleaseShared()
{
    if (--s_Shared.m_Users > 0)
        return;
    s_Shared.m_Background.Clear();
    s_Shared.m_Overlay.Clear();
    s_Shared.m_PlayerColor.Clear();
    s_Shared.m_Dead.Clear();
    s_Shared.m_TeamTab.Clear();
    s_Shared.m_Font.Release();
}

} // namespace

SlotPortrait::SlotPortrait()
{
    // A new portrait starts as an open slot, and in that state DrawsSpeciesPicture shows a species
    // only if the open colour equals the local or player one.
    std::copy(g_SlotcolorOpen, g_SlotcolorOpen + 4, m_SlotColor);
    AcquireShared();
    m_Font.Load(DefaultUIFontDesc(DefaultUIFontHeight(), FONT_STYLE_SHADOW));
    RefreshSpeciesPicture();
}

SlotPortrait::~SlotPortrait()
{
    ReleaseShared();
}

void SlotPortrait::SetAvatar(const std::string& name)
{
    if (strcasecmp(name.c_str(), m_AvatarName.c_str()) == 0)
        return;
    m_AvatarName = name;
    m_bAvatarLoaded = LoadNamed(m_AvatarSprite, name);
    // Forgetting the name of a failed avatar brings the species picture back, and the same name is
    // tried again on the next call instead of being taken as already set.
    if (!m_bAvatarLoaded)
        m_AvatarName.clear();
    RefreshSpeciesPicture();
}

void SlotPortrait::SetBadge(const std::string& name)
{
    if (strcasecmp(name.c_str(), m_BadgeName.c_str()) == 0)
        return;
    m_BadgeName = name;
    LoadNamed(m_BadgeSprite, name);
}

void SlotPortrait::SetSpecies(int32_t species)
{
    if (species == m_Species)
        return;
    m_Species = IsValidSpecies(species) ? species : -1;
    RefreshSpeciesPicture();
}

void SlotPortrait::SetComputer(bool computer)
{
    m_UserMarker = computer ? "SLOTUSER_AI" : "";
    LoadNamed(m_UserMarkerSprite, m_UserMarker);
}

void SlotPortrait::SetSlotColor(const float colour[4])
{
    std::copy(colour, colour + 4, m_SlotColor);
}

void SlotPortrait::SetPlayerColor(const float colour[4])
{
    std::copy(colour, colour + 4, m_PlayerColor);
}

void SlotPortrait::RefreshSpeciesPicture()
{
    m_SpeciesSprite.Clear();
    m_SpeciesPicture.clear();
    // An avatar takes the place of the species picture, so none is loaded while one is set.
    // SetAvatar calls this again when the avatar goes away.
    if (!m_AvatarName.empty())
        return;
    if (m_Species != -1) {
        const std::string name = std::string("SLOTSPECIES_") + SpeciesName(m_Species);
        if (LoadNamed(m_SpeciesSprite, name)) {
            m_SpeciesPicture = name;
            return;
        }
    }
    // Reached without a species and also when the species has no sprite of its own.
    m_SpeciesPicture = "SLOTSPECIES_RANDOM";
    LoadNamed(m_SpeciesSprite, m_SpeciesPicture);
}

bool SlotPortrait::DrawsSpeciesPicture() const
{
    return m_AvatarName.empty() &&
           (SameColour(m_SlotColor, g_SlotcolorLocal) || SameColour(m_SlotColor, g_SlotcolorPlayer));
}

float SlotPortrait::GetMarkerAlpha() const
{
    // Dead goes before the computer marker, in the same order as in Draw, which paints the dead
    // marker opaque and the other at half strength.
    if (m_bDead)
        return 1.0f;
    return m_UserMarker.empty() ? 0.0f : 0.5f;
}

std::string SlotPortrait::GetNumberText() const
{
    if (m_bDead || m_Number <= 0)
        return std::string();
    return std::to_string(m_Number);
}

std::string SlotPortrait::GetTeamTabText() const
{
    // Teams count from 0 but are shown from 1, so team 2 reads "3". Another value except -1 still
    // gets a tab in Draw, just without a number.
    if (m_Team >= 0 && m_Team <= 3)
        return std::to_string(m_Team + 1);
    return std::string();
}

void SlotPortrait::Draw(const Rect& r) const
{
    const int32_t base = std::max(1, g_SlotDefaultWidth);
    // Sizes are meant for a card of the default width and shrink or grow with the real one. If the
    // default were 200, a card 100 wide would draw a size of 120 at 60.
    auto scaled = [&](int32_t size) { return size * r.width / base; };
    if (s_Shared.m_bHaveBackground) {
        s_Shared.m_Background.Draw(r, m_SlotColor, 0);
    } else if (const FrameStyle* fill = GetVeryThinBorderFillFrame()) {
        // Without the card's picture the slot colour still marks the card.
        fill->Draw(r, m_SlotColor);
    }
    // White is the starting value and stands for no player colour, so the layer is left out.
    if (!IsWhite(m_PlayerColor))
        s_Shared.m_PlayerColor.Draw(r, m_PlayerColor, 0);
    if (!m_BadgeName.empty()) {
        const int32_t s = scaled(g_BadgeDefaultSize);
        // Centred in height, with half of the top margin as the right margin: for a card 100 high
        // and a badge of 60 these are 20 and 10.
        m_BadgeSprite.Draw(Rect{r.x + r.width - (r.height - s) / 4 - s, r.y + (r.height - s) / 2, s, s},
                           nullptr, 0);
    }
    if (!m_AvatarName.empty()) {
        const int32_t side = scaled(120);
        m_AvatarSprite.Draw(Rect{r.x + 6, r.y + r.height - side - 6, side, side}, nullptr, 0);
    } else if (DrawsSpeciesPicture()) {
        m_SpeciesSprite.Draw(r, nullptr, 0);
    }
    // Painted after the avatar and species picture so that it covers their edges, but before the
    // markers, number and team tab, which stay on top.
    s_Shared.m_Overlay.Draw(r, m_SlotColor, 0);
    if (!m_bDead) {
        const float half[4] = {1.0f, 1.0f, 1.0f, 0.5f};
        if (!m_UserMarker.empty())
            m_UserMarkerSprite.Draw(r, half, 0);
    } else {
        const int32_t w = scaled(SpriteSize("SLOTUSER_DEAD", 0));
        const int32_t h = scaled(SpriteSize("SLOTUSER_DEAD", 1));
        s_Shared.m_Dead.Draw(Rect{r.x + (r.width - w) / 2, r.y + (r.height - h) / 2, w, h}, nullptr, 0);
    }
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    if (const std::string number = GetNumberText(); !number.empty()) {
        const int32_t line = s_Shared.m_Font.GetLineHeight();
        const TextAlign right(2, 0, 0);
        s_Shared.m_Font.DrawText(number.c_str(), Rect{r.x + 5, r.y + r.height - 2 - line, r.width - 10, line},
                                 &right, white, false);
    }
    if (m_Team != -1) {
        const int32_t w = scaled(SpriteSize("SLOTPANEL_TEAMTAB", 0));
        const int32_t h = scaled(SpriteSize("SLOTPANEL_TEAMTAB", 1));
        s_Shared.m_TeamTab.Draw(Rect{r.x, r.y, w, h}, m_SlotColor, 0);
        const std::string text = GetTeamTabText();
        if (!text.empty())
            m_Font.DrawTextCentred(text.c_str(), static_cast<float>(r.x + w / 2),
                                   static_cast<float>(r.y + h / 2), white);
    }
}

void PlayerSlotCard::SetPlayer(const std::string& avatar, const std::string& badge, int32_t userKind,
                               int32_t species, const float playerColour[4], bool dead, int32_t number,
                               int32_t team)
{
    // The avatar is set before the species, so a valid avatar keeps SetSpecies from loading a
    // picture that would not be shown. The slot colour is not touched here and has to be set
    // through the portrait.
    m_Portrait.SetAvatar(avatar);
    m_Portrait.SetBadge(badge);
    m_bComputer = userKind == 1;
    m_Portrait.SetComputer(m_bComputer);
    m_Portrait.SetSpecies(species);
    m_Portrait.SetPlayerColor(playerColour);
    m_Portrait.SetDead(dead);
    m_Portrait.SetNumber(number);
    m_Portrait.SetTeam(team);
}

void PlayerSlotCard::Draw()
{
    m_Portrait.Draw(GetRect());
}

std::vector<Rect> ArrangeSlotGrid(const Rect& area, int32_t n, int32_t a, int32_t b, int32_t c)
{
    static constexpr int32_t kColumns[9] = {1, 1, 2, 3, 4, 3, 3, 4, 4};
    // The clamp also keeps n inside kColumns, which has entries for 0 to 8 only.
    n = std::clamp(n, 0, 8);
    std::vector<Rect> cards;
    if (n == 0)
        return cards;
    const int32_t g = kColumns[n];
    const int32_t rows = n <= 4 ? 1 : 2;
    const int32_t W = std::max(area.width, 4 * a + 5 * c);
    const int32_t H = std::max(area.height, 2 * b + 3 * c);
    // For n = 5, cards of 100 x 50 and a gap of 10 in a small area, W is 450 and H is 130. Three
    // columns and two rows then start 65 and 10 in, and the last card (i = 4) lies at 175, 70. The
    // short second row is aligned left, not centred.
    const int32_t x0 = area.x + (W - (g - 1) * c - g * a) / 2;
    const int32_t y0 = area.y + (H - (rows - 1) * c - rows * b) / 2;
    for (int32_t i = 0; i < n; ++i)
        cards.push_back(Rect{x0 + (a + c) * (i % g), y0 + (b + c) * (i / g), a, b});
    return cards;
}

void PlayerBadgeBar::SetCount(int32_t count)
{
    // Draw runs over m_Count portraits, so the count must not exceed the array.
    m_Count = std::clamp(count, 0, kMaxBadges);
}

void PlayerBadgeBar::Draw()
{
    if (const FrameStyle* border = GetVeryThinBorderFrame())
        border->Draw(m_BarRect, nullptr);
    for (int32_t i = 0; i < m_Count; ++i)
        m_Portraits[i].Draw(m_BadgeRects[i]);
}

void PlayerBadgeBar::BadgeSize(int32_t innerHeight, int32_t separation, int32_t& outWidth, int32_t& outHeight)
{
    outHeight = (innerHeight - 3 * separation) / 2;
    // Divided as double, because an integer division would give 0 for a badge lower than the
    // default height.
    outWidth = static_cast<int32_t>(static_cast<double>(outHeight) / std::max(1, g_SlotDefaultHeight) *
                                    g_SlotDefaultWidth);
}

// Only the height of the given rectangle decides the bar's size; its width follows from four
// badges and five gaps and may differ from the panel's. The badge size uses the same formula as
// BadgeSize, so a change to one belongs in the other. With an inner height of 130 and a gap of 10,
// a badge is 50 high.
void PlayerBadgeBar::OnResize(const Rect& rect)
{
    const int32_t s = GetPanelSeparation();
    const FrameStyle* border = GetVeryThinBorderFrame();
    const int32_t g = border ? border->InnerHeight(rect.height) : rect.height;
    const int32_t b = (g - 3 * s) / 2;
    const int32_t a =
        static_cast<int32_t>(static_cast<double>(b) / std::max(1, g_SlotDefaultHeight) * g_SlotDefaultWidth);
    const int32_t innerWidth = 4 * a + 5 * s;
    m_BarRect = Rect{rect.x, rect.y, border ? border->OuterWidth(innerWidth) : innerWidth,
                     border ? border->OuterHeight(g) : g};
    Rect inner = m_BarRect;
    if (border)
        border->GetInnerRect(&inner, m_BarRect);
    // Two rows of four: cells a x b with the gap s around them.
    for (int32_t i = 0; i < kMaxBadges; ++i)
        m_BadgeRects[i] = Rect{inner.x + s + (a + s) * (i % 4), inner.y + s + (b + s) * (i / 4), a, b};
}
