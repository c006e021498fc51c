/*
 * Builds, lays out and draws one lobby slot's card and turns its button presses into requests. A
 * press reaches OnNotify, is matched by sender address to an action, and goes up through
 * NotifyParents as slot number plus action; the slot list is not altered here. Mouse events that
 * reach the card itself are handed to the parent's handler. The download percentage set by
 * SetProgress is what Draw turns into the bar along the bottom.
 */
#include "game/ui/setup/LobbySlotPanel.h"

#include "engine/core/GlobalConsts.h"
#include "engine/core/LocalizedString.h"
#include "engine/ui/FrameStyle.h"
#include "engine/ui/UIMetrics.h"
#include "game/strategy/model/PlayerSlotList.h"
#include "game/ui/controls/StockUIStyles.h"
#include "game/ui/controls/TextLabel.h"

#include <algorithm>

namespace {
DECLARE_LOCALIZED_STRING(s_PlayerSetup, "LOBBY_PLAYERSETUP");
constexpr int32_t kStatusFontHeight = 24;
constexpr int32_t kSetupFontHeight = 10;
constexpr const char* kGlobalsFile = "Data/globals.txt";
float s_ProgressFill[4] = {};
GlobalConstEntry s_ProgressFillEntry(s_ProgressFill, "LOBBY_PROGRESS_FILL_COLOR", ParseConstColor,
                                     kGlobalsFile);
float s_ProgressBorder[4] = {};
GlobalConstEntry s_ProgressBorderEntry(s_ProgressBorder, "LOBBY_PROGRESS_BORDER_COLOR", ParseConstColor,
                                       kGlobalsFile);
} // namespace

// Has to stay in this source file: __FILE__ names the file holding the call, and that name selects
// the labels and constants to register.
void RegisterLobbySlotPanelLabels()
{
    RegisterLabelsDeclaredIn(__FILE__);
    RegisterConstantsDeclaredIn(__FILE__);
}

LobbySlotPanel::LobbySlotPanel(const PlayerSlotList& slots, int32_t slot)
    : m_Slots(slots), m_Slot(slot), m_Setup(s_PlayerSetup)
{
    m_Status.SetParent(this);
    LoadTextBoxFont(m_Status, DefaultUIFontDesc(kStatusFontHeight, FONT_STYLE_SHADOW));
    m_Status.SetStyleFlags(TEXTBOX_SHOW_SCROLLBAR, false);
    m_Status.GetTextBlock().SetAlignment(
        TextAlign(1, 1, TextAlign::FLAG_MULTILINE | TextAlign::FLAG_WORDWRAP));
    // The text box spans the upper half of the card, so it has to let the mouse through for
    // presses there to reach OnMouseButton.
    m_Status.SetMouseTransparent(true);
    m_Setup.SetAppearance(GetThinEditButtonStyle());
    m_Setup.GetFont().Load(DefaultUIFontDesc(kSetupFontHeight));
    m_Setup.SetParent(this);
    m_AI.SetAppearance(GetSlotAIButtonStyle());
    m_Kick.SetAppearance(GetSlotKickButtonStyle());
    m_Open.SetAppearance(GetSlotOpenButtonStyle());
    m_Close.SetAppearance(GetPanelCloseButtonStyle());
    m_Password.SetAppearance(GetSlotPasswordButtonStyle());
    m_AI.SetParent(this);
    // HasKickButton tests this parent link. Off the host the button still gets its style and
    // rectangle but belongs to no panel.
    if (slots.IsHost())
        m_Kick.SetParent(this);
    m_Open.SetParent(this);
    m_Close.SetParent(this);
    m_Password.SetParent(this);
}

// The children are members, not heap objects, so they are unlinked in the reverse of the order
// they were attached, before their own destructors run.
LobbySlotPanel::~LobbySlotPanel()
{
    for (Panel* child :
         {static_cast<Panel*>(&m_Password), static_cast<Panel*>(&m_Close), static_cast<Panel*>(&m_Open),
          static_cast<Panel*>(&m_Kick), static_cast<Panel*>(&m_AI), static_cast<Panel*>(&m_Setup),
          static_cast<Panel*>(&m_Status)})
        child->SetParent(nullptr);
}

// A result of 0 also hides the bar, so -5 and 0 look the same; 130 ends as a full bar.
void LobbySlotPanel::SetProgress(int32_t percent)
{
    m_Progress = std::clamp(percent, 0, 100);
}

void LobbySlotPanel::Draw()
{
    PlayerSlotCard::Draw();
    if (m_Progress <= 0)
        return;
    // The download bar along the bottom, inside a one-pixel border.
    const Rect& r = GetRect();
    // Five pixels high, starting 12 above the lower edge: a card at y 100 with height 200 has its
    // bar from 288 to 293.
    const Rect bar{r.x + GetPanelSeparation(), r.y + r.height - 12, r.width - 2 * GetPanelSeparation(), 5};
    const FrameStyle* frame = GetVeryThinBorderFillFrame();
    if (!frame)
        return;
    frame->Draw(bar, s_ProgressBorder);
    // Integer division rounds the fill down: a bar 102 wide has 100 inside, so 37 percent fills 37
    // pixels. The max also keeps the clamp's upper bound from falling below its lower one on a
    // very narrow card.
    const int32_t inner = std::max(0, bar.width - 2);
    frame->Draw(Rect{bar.x + 1, bar.y + 1, std::clamp(inner * m_Progress / 100, 0, inner), bar.height - 2},
                s_ProgressFill);
}

bool LobbySlotPanel::OnNotify(Panel* sender, const void* data)
{
    // Missing data counts as a press, like code 0. Other codes are reported as handled and go no
    // further.
    if (data && *static_cast<const int32_t*>(data) != 0)
        return true;
    int32_t action = -1;
    if (sender == &m_Setup)
        action = ACTION_SETUP;
    else if (sender == &m_AI)
        action = ACTION_AI;
    else if (sender == &m_Kick)
        action = ACTION_KICK;
    else if (sender == &m_Open)
        action = ACTION_OPEN;
    else if (sender == &m_Close)
        action = ACTION_CLOSE;
    else if (sender == &m_Password)
        action = ACTION_PASSWORD;
    if (action == -1)
        return true;
    // The request is a local, so a receiver must copy what it wants to keep. Its first integer is
    // the slot number, not a notification code.
    const Request request{m_Slot, action};
    NotifyParents(&request);
    return true;
}

void LobbySlotPanel::OnResize(const Rect& rect)
{
    const int32_t p = GetPanelSeparation();
    m_Status.SetRect(Rect{rect.x + p, rect.y + p, rect.width - 2 * p, rect.height / 2});
    const int32_t setupWidth = m_Setup.GetPreferredWidth();
    const int32_t setupHeight = m_Setup.GetPreferredHeight();
    m_Setup.SetRect(Rect{rect.x + (rect.width - setupWidth) / 2, rect.y + rect.height - setupHeight - 2 * p,
                         setupWidth, setupHeight});
    // The state buttons share the top right cell; one of them shows at a time.
    int32_t cell = 16;
    // The shared cell is a square with the largest side any of the three needs, at least 16, so
    // swapping the visible button moves nothing.
    for (ImageButton* button : {&m_Kick, &m_Open, &m_Close})
        cell = std::max({cell, button->GetPreferredWidth(), button->GetPreferredHeight()});
    const Rect top{rect.x + rect.width - cell - p, rect.y + p, cell, cell};
    for (ImageButton* button : {&m_Kick, &m_Open, &m_Close})
        button->SetRect(top);
    // With a card at x 100, width 200, cell 16 and separation 4, the state cell starts at 280 and
    // this button at 260.
    m_AI.SetRect(Rect{top.x - cell - p, top.y, cell, cell});
    m_Password.SetRect(Rect{rect.x + p, rect.y + rect.height - cell - 2 * p, cell, cell});
}

// The event goes up unchanged and the call does not name this card, so the parent must find the
// card from the event. Without a parent it counts as not handled.
bool LobbySlotPanel::OnMouseButton(const MouseButtonEventData& data)
{
    Panel* parent = GetParent();
    return parent ? parent->OnMouseButton(data) : false;
}
