/*
 * Shows the local player's note on a star system in a movable popup with a title, a turn line, an
 * edit box and close and clear buttons. SetSystem fills the controls and keeps the note's text as
 * the baseline that IsChanged compares with. The buttons and the edit box report back through
 * OnNotify. The panels share one set of sprites and button colours, loaded by the first panel and
 * released by the last. Layout and drawing both take their measures from those sprites, so the
 * skin must be acquired before either runs.
 */
#include "game/ui/panels/NotePanel.h"

#include "engine/core/LocalizedString.h"
#include "engine/core/StringUtil.h"
#include "engine/render/SpriteTable.h"
#include "engine/ui/AppearanceSet.h"
#include "engine/ui/InputEvent.h"
#include "engine/ui/PanelManager.h"
#include "engine/ui/UIMetrics.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/PlayerRecords.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/ui/controls/StockUIStyles.h"
#include "game/ui/controls/TextLabel.h"
#include "game/ui/screens/StarMapScreen.h"

#include <array>
#include <memory>

DECLARE_LOCALIZED_STRING(s_CloseTooltip, "TOOLTIP_NOTES_CLOSE");
DECLARE_LOCALIZED_STRING(s_ClearCaption, "NOTEPAD_CLEAR");
DECLARE_LOCALIZED_STRING(s_TurnFormat, "NOTEPAD_TURN");

namespace {

constexpr int32_t kTitleFontHeight = 24;
constexpr int32_t kTurnFontHeight = 14;
// A note is a few lines; the order carries it whole.
constexpr int32_t kMaxTextLength = 1023;
constexpr float kBlack[4] = {0.0f, 0.0f, 0.0f, 1.0f};
constexpr float kGrey[4] = {0.5f, 0.5f, 0.5f, 1.0f};
constexpr float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};

// Indexes both kPieceNames and the skin's sprites, so a new piece needs its name at the same
// position in the table.
enum SkinPiece : size_t {
    TITLE_FILL,
    TITLE_EDGE_RIGHT,
    MAIN_FILL,
    MAIN_EDGE_RIGHT,
    BOTTOM_EDGE_LEFT,
    BOTTOM_EDGE_RIGHT,
    BOTTOM_FILL,
    PIECE_COUNT,
};
const char* const kPieceNames[PIECE_COUNT] = {"NOTE_TITLE_FILL", "NOTE_TITLE_EDGER",  "NOTE_MAIN_FILL",
                                              "NOTE_MAIN_EDGER", "NOTE_BOTTOM_EDGEL", "NOTE_BOTTOM_EDGER",
                                              "NOTE_BOTTOM_FILL"};

// The sprites and button colours are filled only while m_UseCount is above zero.
struct NoteSkin {
    int32_t m_UseCount = 0;
    std::array<Sprite, PIECE_COUNT> m_Pieces;
    std::unique_ptr<AppearanceSet> m_pButtons;
};

NoteSkin& Skin()
{
    static NoteSkin skin;
    return skin;
}

int32_t PieceWidth(size_t piece)
{
    // The sprite rectangle is x, y, width, height, so index 2 is the width and index 3 the height.
    return Skin().m_Pieces[piece].GetRect()[2];
}

int32_t PieceHeight(size_t piece)
{
    return Skin().m_Pieces[piece].GetRect()[3];
}

// Sizes of zero or less are skipped, which lets Draw subtract edge widths without checking for a
// panel smaller than its edges.
void DrawPiece(size_t piece, int32_t x, int32_t y, int32_t w, int32_t h)
{
    if (w > 0 && h > 0)
        DrawSpritePart(Skin().m_Pieces[piece], Rect{x, y, w, h}, kWhite, 0);
}

} // namespace

// Only the call that raises the count from 0 loads anything. Each call needs one matching
// ReleaseSkin.
void NotePanel::AcquireSkin()
{
    NoteSkin& skin = Skin();
    if (skin.m_UseCount++ > 0)
        return;
    for (size_t i = 0; i < PIECE_COUNT; ++i)
        skin.m_Pieces[i].LoadFromTable(SpriteTable::Get(kPieceNames[i]));
    skin.m_pButtons = std::make_unique<AppearanceSet>();
    const std::pair<int32_t, const float*> colours[] = {
        {CONTROL_STATE_IDLE, kBlack}, {CONTROL_STATE_MOUSEOVER, kGrey}, {CONTROL_STATE_PRESSED, kWhite}};
    for (const auto& [state, colour] : colours)
        if (AppearanceState* entry = skin.m_pButtons->GetOrCreateState(state))
            std::copy(colour, colour + 4, entry->m_TextColour);
}

// Frees the skin when the count falls to 0. An extra call at 0 returns before the decrement, so
// the count can't become negative.
void NotePanel::ReleaseSkin()
{
    NoteSkin& skin = Skin();
    if (skin.m_UseCount <= 0 || --skin.m_UseCount > 0)
        return;
    for (Sprite& piece : skin.m_Pieces)
        piece.Clear();
    skin.m_pButtons.reset();
}

int32_t NotePanel::GetSkinUseCount()
{
    return Skin().m_UseCount;
}

NotePanel::NotePanel() : m_Edit(EDIT_MULTILINE)
{
    // Must come before the clear button takes its appearance below, since the button set does not
    // exist until the skin is loaded.
    AcquireSkin();
    SetPopup(true);
    for (Panel* child : std::initializer_list<Panel*>{&m_Title, &m_Edit, &m_TurnLine, &m_Close, &m_Clear})
        child->SetParent(this);
    m_Title.SetMouseTransparent(true);
    m_Title.SetStyleFlags(TEXTBOX_SHOW_SCROLLBAR, false);
    LoadTextBoxFont(m_Title, DefaultUIFontDesc(kTitleFontHeight));
    m_Title.SetTextColour(kBlack);
    m_TurnLine.SetMouseTransparent(true);
    m_TurnLine.SetStyleFlags(TEXTBOX_SHOW_SCROLLBAR, false);
    m_TurnLine.GetTextBlock().SetAlignment(TextAlign(2, 0, 0));
    LoadTextBoxFont(m_TurnLine, DefaultUIFontDesc(kTurnFontHeight));
    m_TurnLine.SetTextColour(kBlack);
    m_Edit.GetEditText().SetColour(kBlack);
    m_Edit.SetMaxLength(kMaxTextLength);
    m_Close.SetAppearance(GetPanelCloseButtonStyle());
    m_Close.SetTooltip(s_CloseTooltip);
    m_Clear.SetAppearance(Skin().m_pButtons.get());
    m_Clear.SetCaption(s_ClearCaption);
    if (IsFontSystemReady())
        m_Clear.GetFont().Load(DefaultUIFontDesc(GetDefaultFontDesc().m_Height));
    // Stays hidden until SetSystem finds a note or the player types some text.
    m_Clear.SetHidden(true);
    m_Mover.SetPanel(this);
}

NotePanel::~NotePanel()
{
    // Walks a copy of the child list, because detaching a child changes the list itself.
    for (Panel* child : std::vector<Panel*>(GetChildren()))
        child->SetParent(nullptr);
    ReleaseSkin();
}

void NotePanel::FocusText()
{
    if (PanelManager* panels = PanelManager::GetCurrent())
        panels->SetFocus(&m_Edit);
}

// Points the panel at a system and reloads all its texts; a null system leaves the panel as it
// was. Without a local player or a note the stored text and turn line become empty and the clear
// button is hidden.
void NotePanel::SetSystem(StrategyClient& client, StarSystem* system)
{
    if (!system)
        return;
    m_pSystem = system;
    m_Title.SetText(system->GetDisplayName());
    FocusText();
    const StrategyPlayer* local = client.GetLocalPlayer();
    const PlayerNote* note = local ? local->FindNote(static_cast<int32_t>(system->GetID())) : nullptr;
    if (note) {
        m_StoredText = note->m_Text;
        char turn[kTurnTextCapacity + 1];
        FormatStringArgs(turn, sizeof(turn), s_TurnFormat, std::to_string(note->m_Turn).c_str());
        m_TurnLine.SetText(turn);
    } else {
        m_StoredText.clear();
        m_TurnLine.SetText("");
    }
    m_Edit.SetTextAndValue(m_StoredText, false);
    m_Clear.SetHidden(note == nullptr);
}

// Compares texts and keeps no edit flag, so typing something and removing it again counts as
// unchanged.
bool NotePanel::IsChanged() const
{
    return m_Edit.GetText() != m_StoredText;
}

// Acts only on code 0; missing data counts as -1. Each notification is reported as handled, so
// none is left for others.
bool NotePanel::OnNotify(Panel* sender, const void* data)
{
    const int32_t code = data ? *static_cast<const int32_t*>(data) : -1;
    if (code != 0)
        return true;
    if (sender == &m_Close) {
        // The panel hands itself to the screen here, and no member is used after the call.
        if (StarMapScreen* screen = StarMapScreen::GetCurrent())
            screen->CloseNotePanel(this);
    } else if (sender == &m_Edit) {
        // The clear button is there only while there is text to clear.
        m_Clear.SetHidden(m_Edit.GetText().empty());
    } else if (sender == &m_Clear) {
        m_Edit.SetTextAndValue("", true);
    }
    return true;
}

bool NotePanel::OnEvent(const InputEvent& event)
{
    // The pad moves by its body; the mover hears the events first.
    return m_Mover.HandleEvent(event);
}

// A press anywhere on the pad's body puts the focus back in the text. Releases are consumed as
// well.
bool NotePanel::OnMouseButton(const MouseButtonEventData& data)
{
    if (!data.up) {
        FocusText();
        SetEnabled(true);
    }
    return true;
}

void NotePanel::OnResize(const Rect& rect)
{
    const int32_t s = GetPanelSeparation();
    // The title across the title strip, the close button at its right end.
    const int32_t titleWidth = std::max(0, rect.width - s - PieceWidth(TITLE_EDGE_RIGHT));
    // Placed before the close button, whose position is read from the title's rectangle. With a
    // width of 200, a separation of 4 and a 20 pixel edge, the title is 176 wide and the close
    // button ends where it ends.
    m_Title.SetRect(Rect{rect.x + s, rect.y + s, titleWidth, m_Title.GetLineHeight()});
    const int32_t closeWidth = m_Close.GetPreferredWidth();
    m_Close.SetRect(Rect{m_Title.GetRect().x + titleWidth - closeWidth, m_Title.GetRect().y, closeWidth,
                         m_Close.GetPreferredHeight()});
    // The turn line under the strip, the text below it down to the bottom strip.
    const int32_t bodyWidth = std::max(0, rect.width - s - PieceWidth(MAIN_EDGE_RIGHT));
    const int32_t turnTop = rect.y + PieceHeight(TITLE_FILL) + s;
    m_TurnLine.SetRect(Rect{rect.x + s, turnTop, bodyWidth, m_TurnLine.GetLineHeight()});
    const int32_t editTop = turnTop + m_TurnLine.GetLineHeight();
    const int32_t bottomTop = rect.y + rect.height - PieceHeight(BOTTOM_EDGE_RIGHT);
    // The text takes what is left between the turn line and the bottom strip: from 60 to 270 it is
    // 210 high, and on a panel too low for it the height stops at 0.
    m_Edit.SetRect(Rect{rect.x + s, editTop, bodyWidth, std::max(0, bottomTop - editTop)});
    // The clear button at the body's bottom left.
    const int32_t clearHeight = m_Clear.GetPreferredHeight();
    m_Clear.SetRect(Rect{rect.x + s, rect.y + rect.height - PieceHeight(BOTTOM_EDGE_LEFT) - clearHeight,
                         std::max(0, rect.width - s - PieceWidth(BOTTOM_EDGE_RIGHT)), clearHeight});
}

// Places the edge pieces at their own size and lets the fills take the space between them, so the
// panel can have any size.
void NotePanel::Draw()
{
    const Rect& r = GetRect();
    const int32_t ter = PieceWidth(TITLE_EDGE_RIGHT), terH = PieceHeight(TITLE_EDGE_RIGHT);
    const int32_t bel = PieceWidth(BOTTOM_EDGE_LEFT), belH = PieceHeight(BOTTOM_EDGE_LEFT);
    const int32_t ber = PieceWidth(BOTTOM_EDGE_RIGHT), berH = PieceHeight(BOTTOM_EDGE_RIGHT);
    const int32_t mer = PieceWidth(MAIN_EDGE_RIGHT);
    // 1. The title strip.
    DrawPiece(TITLE_EDGE_RIGHT, r.x + r.width - ter, r.y, ter, terH);
    // Uses the edge piece's height, not its own, so that the strip has one lower border.
    DrawPiece(TITLE_FILL, r.x, r.y, r.width - ter, terH);
    // 2. The bottom strip.
    DrawPiece(BOTTOM_EDGE_LEFT, r.x, r.y + r.height - belH, bel, belH);
    DrawPiece(BOTTOM_EDGE_RIGHT, r.x + r.width - ber, r.y + r.height - berH, ber, berH);
    DrawPiece(BOTTOM_FILL, r.x + bel, r.y + r.height - belH, r.width - ber - bel, belH);
    // 3. The body left of the bottom right corner, between the corners' tops.
    const int32_t cornerGap = (r.y + r.height - belH) - (r.y + r.height - berH);
    // The right corner may be taller than the left one. With heights 30 and 10, this fills the 20
    // rows above the bottom strip, left of the corner; with equal heights the gap is 0 and nothing
    // is drawn.
    DrawPiece(MAIN_FILL, r.x, r.y + r.height - berH, r.width - ber, cornerGap);
    // 4. The body with its right edge.
    const int32_t bodyHeight = (r.y + r.height - berH) - (r.y + terH);
    // Runs from under the title strip to the top of the right corner: 300 high with a 40 title and
    // a 30 corner leaves 230.
    DrawPiece(MAIN_EDGE_RIGHT, r.x + r.width - mer, r.y + terH, mer, bodyHeight);
    DrawPiece(MAIN_FILL, r.x, r.y + terH, r.width - mer, bodyHeight);
}

void RegisterNotePanelLabels()
{
    // __FILE__ names the file it is written in, so this call has to stay in the same file as the
    // string declarations at the top.
    RegisterLabelsDeclaredIn(__FILE__);
}
