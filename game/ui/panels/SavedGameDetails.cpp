/*
 * Builds and lays out the panel that opens under a selected saved game. The constructor prepares
 * the texts and the optional Delete button, then Fill turns each player slot of the row's game
 * info into a card and a matching line. OnResize gives these children their places and stores the
 * card area that Draw later paints a frame around. GetFramedHeight and OnResize share the same
 * row, gap and strip measures and must change together. A press on Delete goes through OnNotify to
 * the list, which asks before it deletes.
 */
#include "game/ui/panels/SavedGameDetails.h"

#include "engine/core/StringTable.h"
#include "engine/core/StringUtil.h"
#include "engine/ui/FrameStyle.h"
#include "engine/ui/GUIResources.h"
#include "engine/ui/UIMetrics.h"
#include "game/strategy/galaxy/StarMapShape.h"
#include "game/ui/controls/StockUIStyles.h"
#include "game/ui/controls/TextLabel.h"
#include "game/ui/panels/SaveGameTexts.h"
#include "game/ui/panels/SavedGameList.h"
#include "game/ui/screens/StrategyScreenTexts.h"

#include <algorithm>

namespace {

// Each bottom text holds at most this many characters.
constexpr size_t kBottomTextCapacity = 128;

std::string Capped(std::string text)
{
    if (text.size() > kBottomTextCapacity)
        text.resize(kBottomTextCapacity);
    return text;
}

// Starts from the whole rectangle, so without a frame the content simply fills it.
Rect InnerOf(const Rect& rect)
{
    Rect inner = rect;
    if (const FrameStyle* frame = GetVeryThinBorderFrame())
        frame->GetInnerRect(&inner, rect);
    return inner;
}

// With a height of 0 this gives what the frame adds at top and bottom together; callers halve that
// to get a gap.
int32_t FrameOuterHeight(int32_t height)
{
    const FrameStyle* frame = GetVeryThinBorderFrame();
    return frame ? frame->OuterHeight(height) : height;
}

// The card grid's frame.
const FrameStyle* CardFrame()
{
    return GetShadowBackgroundFrame();
}

const float kCardFrameColour[4] = {0.0f, 0.0f, 0.0f, 0.5f};

} // namespace

const float SavedGameDetails::kDeadStrikeColour[4] = {0.8f, 0.0f, 0.0f, 1.0f};

// --- Player row ---

SavedGamePlayerRow::SavedGamePlayerRow()
{
    SetMouseTransparent(true);
    m_Font.Load(DefaultUIFontDesc(DefaultUIFontHeight(), FONT_STYLE_SHADOW));
}

// The four colour floats are copied, so the caller may pass a local array, as Fill does.
void SavedGamePlayerRow::Set(const std::string& name, const float colour[4], int32_t number, bool dead)
{
    m_Name = name;
    std::copy(colour, colour + 4, m_Colour);
    m_Number = number;
    m_bDead = dead;
}

// Falls back to the default font height when the font reports none, so that rows don't collapse to
// zero height.
int32_t SavedGamePlayerRow::GetLineHeight() const
{
    const int32_t line = m_Font.GetLineHeight();
    return line > 0 ? line : DefaultUIFontHeight();
}

Rect SavedGamePlayerRow::GetStrikeRect() const
{
    if (!m_bDead)
        return Rect{0, 0, 0, 0};
    const Rect& r = GetRect();
    const int32_t numberWidth = FontTextWidth(m_Font, "W");
    // Must match the name position in Draw, or the strike would sit beside the name.
    const int32_t nameX = r.x + numberWidth + GetPanelSeparation();
    // Centred on the row: with y 100 and height 24 the strike starts at 100 + (24 - 3) / 2 = 110
    // and covers 110 to 112.
    return Rect{nameX, r.y + (r.height - kStrikeHeight) / 2, FontTextWidth(m_Font, m_Name), kStrikeHeight};
}

void SavedGamePlayerRow::Draw()
{
    const Rect& r = GetRect();
    const int32_t numberWidth = FontTextWidth(m_Font, "W");
    static const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // The number's column is one "W" wide and stays reserved even when no number is drawn, so the
    // names of all rows line up.
    if (m_Number > 0) {
        const TextAlign right(2, 1, 0);
        m_Font.DrawText(std::to_string(m_Number).c_str(), Rect{r.x, r.y, numberWidth, r.height}, &right,
                        kWhite, false);
    }
    const int32_t nameX = r.x + numberWidth + GetPanelSeparation();
    const TextAlign left(0, 1, 0);
    m_Font.DrawText(m_Name.c_str(), Rect{nameX, r.y, std::max(0, r.x + r.width - nameX), r.height}, &left,
                    m_Colour, false);
    if (m_bDead)
        if (const GUIResources* resources = GUIResources::Get())
            resources->DrawWhiteBlock(GetStrikeRect(), SavedGameDetails::kDeadStrikeColour);
}

// --- Details ---

SavedGameDetails::SavedGameDetails(SavedGameRow& row, bool withDelete) : m_Row(row)
{
    SetMouseTransparent(true);
    for (TextBox* text : {&m_MapShape, &m_StarCount}) {
        LoadTextBoxFont(*text, DefaultUIFontDesc(kTextFontHeight, FONT_STYLE_SHADOW));
        text->GetTextBlock().SetAlignment(TextAlign(1, 1, 0));
        text->SetMouseTransparent(true);
        text->SetParent(this);
    }
    // Only saved games on disk can go; an archive's entry stays.
    if (withDelete && IsDeletableSavedGame(row.GetInfo().m_FileName)) {
        m_pDelete = std::make_unique<LCRButton>(g_strGamelistBtnDelete);
        m_pDelete->SetParent(this);
    }
    Fill();
}

SavedGameDetails::~SavedGameDetails()
{
    // The children belong to this class's members, which are destroyed before the Panel base. They
    // are detached first, while both sides still exist.
    for (std::unique_ptr<SavedGamePlayerRow>& player : m_Rows)
        player->SetParent(nullptr);
    for (std::unique_ptr<PlayerSlotCard>& card : m_Cards)
        card->SetParent(nullptr);
    if (m_pDelete)
        m_pDelete->SetParent(nullptr);
    m_StarCount.SetParent(nullptr);
    m_MapShape.SetParent(nullptr);
}

void SavedGameDetails::Fill()
{
    // Fill may run again, so the old children are detached before they are destroyed. Pointers to
    // earlier cards or rows are invalid afterwards, and the new ones have no place until OnResize
    // runs.
    for (std::unique_ptr<SavedGamePlayerRow>& player : m_Rows)
        player->SetParent(nullptr);
    m_Rows.clear();
    for (std::unique_ptr<PlayerSlotCard>& card : m_Cards)
        card->SetParent(nullptr);
    m_Cards.clear();
    const GameInfo& info = m_Row.GetInfo();
    for (size_t i = 0; i < info.m_Players.size(); ++i) {
        const PlayerSlotSettings& slot = info.m_Players[i].m_Slot;
        PlayerColor colour;
        // The components are read just below, so a fixed colour has to be resolved first. Without
        // one, the default PlayerColor is used.
        if (slot.m_bFixedColor) {
            colour = slot.m_FixedColor;
            colour.ResolveComponents();
        }
        const float rgba[4] = {colour.m_Red, colour.m_Green, colour.m_Blue, 1.0f};
        auto card = std::make_unique<PlayerSlotCard>();
        card->SetMouseTransparent(true);
        // Values the slot doesn't fix are passed as an empty string or the random species. The
        // number is the slot index plus one, so slot 0 shows as 1 both here and in its player row.
        card->SetPlayer(slot.m_bFixedAvatar ? slot.m_FixedAvatar : std::string(),
                        slot.m_bFixedBadge ? slot.m_FixedBadge : std::string(), 2,
                        slot.m_bFixedSpecies ? slot.m_FixedSpecies : kRandomSpecies, rgba, slot.m_bDead,
                        static_cast<int32_t>(i) + 1, slot.m_Team);
        // A saved game's slots were all taken: the card shows its species as
        // a player's slot does, not the empty look of an open one.
        card->GetPortrait().SetSlotColor(g_SlotcolorPlayer);
        card->SetParent(this);
        m_Cards.push_back(std::move(card));
        auto player = std::make_unique<SavedGamePlayerRow>();
        player->Set(slot.m_bFixedName ? Localize(slot.m_FixedName.c_str()) : std::string(), rgba,
                    static_cast<int32_t>(i) + 1, slot.m_bDead);
        player->SetParent(this);
        m_Rows.push_back(std::move(player));
    }
    m_MapShape.SetText(
        Capped(FormatToString(g_strGamecardMapshape, StarMapShape::GetLabel(info.m_MapShape))));
    // The temporary string from to_string lives until the end of this full expression, so its
    // c_str() stays valid during formatting.
    m_StarCount.SetText(
        Capped(FormatToString(g_strGamecardNumstars, std::to_string(info.m_NumSystems).c_str())));
}

int32_t SavedGameDetails::GetRowHeight() const
{
    // The probe supplies a line height when the game has no players, so the panel can still be
    // sized.
    SavedGamePlayerRow probe;
    return m_Rows.empty() ? probe.GetLineHeight() : m_Rows.front()->GetLineHeight();
}

int32_t SavedGameDetails::GetStripHeight() const
{
    int32_t height = std::max(m_MapShape.GetLineHeight(), m_StarCount.GetLineHeight());
    if (m_pDelete)
        height = std::max(height, m_pDelete->GetPreferredHeight());
    return height;
}

int32_t SavedGameDetails::GetFramedHeight() const
{
    // The same gap that OnResize leaves above the bottom strip. With a frame adding 4, rows of 20
    // and a strip of 24, the content is 8 * 20 + 2 + 24 = 186 and the panel 190. The number of
    // players doesn't change this height.
    const int32_t gap = FrameOuterHeight(0) / 2;
    return FrameOuterHeight(kListRows * GetRowHeight() + gap + GetStripHeight());
}

void SavedGameDetails::OnResize(const Rect& rect)
{
    const Rect inner = InnerOf(rect);
    const int32_t separation = GetPanelSeparation();
    const int32_t rowHeight = GetRowHeight();
    // Cards two rows high beside the player list, four wide.
    const FrameStyle* frame = CardFrame();
    const int32_t listHeight = kListRows * rowHeight;
    // Two cards and three separations must fit the frame's inner height. An inner height of 150
    // with a separation of 4 gives (150 - 12) / 2 = 69 per card.
    const int32_t cardHeight =
        std::max(0, ((frame ? frame->InnerHeight(listHeight) : listHeight) - 3 * separation) / 2);
    // Keeps the default card's proportions. Multiplying before the integer division saves
    // precision, and the max prevents a division by zero.
    const int32_t cardWidth = g_SlotDefaultWidth * cardHeight / std::max(1, g_SlotDefaultHeight);
    const int32_t areaWidth = 4 * cardWidth + 5 * separation;
    const int32_t areaHeight = 2 * cardHeight + 3 * separation;
    m_CardArea = Rect{inner.x, inner.y, frame ? frame->OuterWidth(areaWidth) : areaWidth,
                      frame ? frame->OuterHeight(areaHeight) : areaHeight};
    Rect cardsInner = m_CardArea;
    if (frame)
        frame->GetInnerRect(&cardsInner, m_CardArea);
    const std::vector<Rect> places =
        ArrangeSlotGrid(cardsInner, static_cast<int32_t>(m_Cards.size()), cardWidth, cardHeight, separation);
    // A card without a place in the grid gets an empty rectangle instead of keeping an old one.
    for (size_t i = 0; i < m_Cards.size(); ++i)
        m_Cards[i]->SetRect(i < places.size() ? places[i] : Rect{0, 0, 0, 0});
    const int32_t rowsX = m_CardArea.x + m_CardArea.width + (frame ? frame->OuterWidth(0) / 2 : 0);
    const int32_t rowsWidth = std::max(0, inner.x + inner.width - rowsX);
    int32_t y = m_CardArea.y;
    for (std::unique_ptr<SavedGamePlayerRow>& player : m_Rows) {
        player->SetRect(Rect{rowsX, y, rowsWidth, rowHeight});
        y += rowHeight;
    }
    const int32_t stripTop = m_CardArea.y + m_CardArea.height + FrameOuterHeight(0) / 2;
    const int32_t stripHeight = GetStripHeight();
    int32_t textWidth = inner.width;
    if (m_pDelete) {
        const int32_t width = m_pDelete->GetPreferredWidth();
        const int32_t height = m_pDelete->GetPreferredHeight();
        m_pDelete->SetRect(
            Rect{inner.x + inner.width - width, stripTop + (stripHeight - height) / 2, width, height});
        textWidth -= width + separation;
    }
    // Both texts share the room: halves when both or neither fit; otherwise
    // the wider keeps its width and the other gets the rest.
    const int32_t room = textWidth - separation;
    const int32_t half = room / 2;
    const int32_t mapWidth = FontTextWidth(m_MapShape.GetTextBlock().GetFont(), m_MapShape.GetText());
    const int32_t starWidth = FontTextWidth(m_StarCount.GetTextBlock().GetFont(), m_StarCount.GetText());
    int32_t mapRoom = half;
    int32_t starRoom = half;
    // Exactly one text fits its half. With a room of 200, a map text of 130 and a star text of 60,
    // the map gets 130 and the stars 70; a text wider than the room leaves the other 0.
    if ((mapWidth <= half) != (starWidth <= half)) {
        if (mapWidth > starWidth) {
            mapRoom = mapWidth;
            starRoom = std::max(0, room - mapWidth);
        } else {
            starRoom = starWidth;
            mapRoom = std::max(0, room - starWidth);
        }
    }
    m_MapShape.SetRect(Rect{inner.x, stripTop, std::max(0, mapRoom), stripHeight});
    // Placed from the right end of the text room, so it stops before the Delete button when there
    // is one.
    m_StarCount.SetRect(Rect{inner.x + textWidth - starRoom, stripTop, std::max(0, starRoom), stripHeight});
}

void SavedGameDetails::Draw()
{
    GetThinBorderFillFrame(0).Draw(GetRect(), g_GameinfoFillColor);
    DrawHorizontalBar(GetRect(), g_GameinfoGradientColor);
    if (const FrameStyle* frame = CardFrame())
        frame->Draw(m_CardArea, kCardFrameColour);
}

bool SavedGameDetails::OnNotify(Panel* sender, const void* data)
{
    // The data is read as an int only once the sender is known to be the Delete button, since
    // other senders may pass something else.
    if (m_pDelete && sender == m_pDelete.get() && data && *static_cast<const int32_t*>(data) == 0) {
        m_Row.GetList().ConfirmDelete(m_Row.GetInfo().m_FileName);
        return true;
    }
    return false;
}
