/*
 * Lists the players the local player may attack and turns a confirmed choice, or none, into a
 * surrender order sent through the strategy client. Each list row carries a player index, and the
 * selected row alone decides whom the confirmation names. The checkbox, the veil over the list and
 * the selection change together in SetCheckboxState. A click on OK opens a second dialog, whose
 * result comes back through a static callback, and a result of 1 sends the order. The list font is
 * shared through a use count, so every acquire needs one release.
 */
#include "game/ui/panels/SurrenderDialog.h"

#include "engine/core/CommonLabels.h"
#include "engine/core/Log.h"
#include "engine/core/StringUtil.h"
#include "engine/ui/FrameStyle.h"
#include "engine/ui/RectHelpers.h"
#include "engine/ui/UIMetrics.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/ui/controls/PanelHelpers.h"
#include "game/ui/controls/StockUIStyles.h"
#include "game/ui/controls/TextLabel.h"
#include "game/ui/controls/TextListItem.h"
#include "game/ui/screens/StrategyScreenTexts.h"

#include <algorithm>
#include <vector>

namespace {

// A null player gives an empty name. The finished text is cut at 255 chars, so one of 300 keeps
// its first 255.
std::string FormatWithPlayer(const char* format, const StrategyPlayer* player)
{
    std::string text = FormatToString(format, player ? player->m_Name.c_str() : "");
    if (text.size() > 255)
        text.resize(255);
    return text;
}

// Runs while the MessageDialog base is being constructed, before m_pPlayer is set, so it works
// from its argument alone. A null player selects the wording without a name.
MessageDialogDesc ConfirmDesc(const StrategyPlayer* player)
{
    MessageDialogDesc desc;
    std::copy(g_AlliancemanBorderColor, g_AlliancemanBorderColor + 4, desc.m_BorderColor);
    std::copy(g_AlliancemanFillColor, g_AlliancemanFillColor + 4, desc.m_FillColor);
    desc.m_bTwoButtons = true;
    if (player) {
        desc.m_Title = FormatWithPlayer(g_strSurrenderdlgConfirmTitleToplayer, player);
        desc.m_Text = FormatWithPlayer(g_strSurrenderdlgConfirmMsgToplayer, player);
    } else {
        desc.m_Title = g_strSurrenderdlgConfirmTitle;
        desc.m_Text = g_strSurrenderdlgConfirmMsg;
    }
    return desc;
}

// One font and its use count for the whole program; just the acquire and release functions below
// change them.
Font s_SurrenderFont;
int32_t s_SurrenderFontUsers = 0;

} // namespace

const Font& AcquireSurrenderFont()
{
    // The post-increment makes the test true for the first user alone. The use is counted even
    // when the font system is not ready, so each release still matches an acquire; the caller must
    // then expect a font that is not loaded.
    if (s_SurrenderFontUsers++ == 0 && IsFontSystemReady())
        s_SurrenderFont.Load(DefaultUIFontDesc(SurrenderDialog::kListFontHeight));
    return s_SurrenderFont;
}

void ReleaseSurrenderFont()
{
    // The first test keeps a surplus release from taking the count below zero. With two users, the
    // first release goes from 2 to 1 and keeps the font, the second reaches 0 and frees it.
    if (s_SurrenderFontUsers > 0 && --s_SurrenderFontUsers == 0)
        s_SurrenderFont.Release();
}

// --- SurrenderConfirmDialog ---

SurrenderConfirmDialog::SurrenderConfirmDialog(StrategyPlayer* player)
    : MessageDialog(ConfirmDesc(player)), m_pPlayer(player)
{
}

// --- SurrenderDialog ---

void SurrenderDialog::Veil::Draw()
{
    const float veil[4] = {0.0f, 0.0f, 0.0f, kVeilAlpha};
    GetEditBackgroundFrame().Draw(GetRect(), veil);
}

SurrenderDialog::SurrenderDialog(StrategyClient& client)
    : m_Client(client), m_Ok(g_strCommonOk), m_Cancel(g_strCommonCancel)
{
    m_Title.SetParent(this);
    m_Title.SetMouseTransparent(true);
    m_Title.SetStyleFlags(TEXTBOX_SHOW_SCROLLBAR, false);
    LoadTextBoxFont(m_Title, DefaultUIFontDesc(kTitleFontHeight, FONT_STYLE_BOLD));
    m_Title.SetText(g_strSurrenderdlgTitle);
    m_Checkbox.SetCaption(g_strSurrenderdlgSurrenderto);
    if (AppearanceSet* look = GetStockCheckboxAppearance())
        m_Checkbox.SetAppearance(look);
    LoadDefaultUIFont(m_Checkbox.GetFont());
    m_Checkbox.SetParent(this);
    m_List.SetParent(this);
    // This use is given back at the end of the destructor.
    const Font& font = AcquireSurrenderFont();
    m_List.SetFont(font);
    // Without a loaded font the row height is set by hand, to 10.
    if (!font.IsLoaded())
        m_List.SetRowHeight(kListFontHeight);
    m_Veil.SetParent(this);
    m_NoPlayers.SetParent(this);
    m_NoPlayers.SetMouseTransparent(true);
    m_NoPlayers.SetStyleFlags(TEXTBOX_SHOW_SCROLLBAR, false);
    m_NoPlayers.GetTextBlock().SetAlignment(
        TextAlign(1, 1, TextAlign::FLAG_MULTILINE | TextAlign::FLAG_WORDWRAP));
    LoadTextBoxFont(m_NoPlayers, DefaultUIFontDesc(DefaultUIFontHeight()));
    m_NoPlayers.SetText(g_strSurrenderdlgNoplayers);
    m_Ok.SetParent(this);
    m_Cancel.SetParent(this);
    // Every player the local player could attack, in player order.
    const StrategyPlayer* local = client.GetLocalPlayer();
    // The loop index goes into the row as its value, because skipped players make row numbers and
    // player indices differ. If only players 0 and 3 can be attacked, rows 0 and 1 hold the values
    // 0 and 3. Without a local player the list stays empty.
    for (int32_t i = 0; i < client.GetPlayerCount(); ++i) {
        StrategyPlayer* player = client.GetPlayer(i);
        if (!local || !player || !local->CanAttack(player))
            continue;
        const float colour[4] = {player->m_Color.m_Red, player->m_Color.m_Green, player->m_Color.m_Blue,
                                 1.0f};
        AddTextListItem(m_List, player->m_Name, i, colour);
    }
    // With no one to choose, the explanatory text shows and the checkbox is disabled, which leaves
    // only the surrender to nobody.
    const bool none = m_List.GetItemCount() == 0;
    m_NoPlayers.SetHidden(!none);
    m_Checkbox.SetEnabled(!none);
    // Comes after the rows are added, so the dialog starts with the veil shown and no row
    // selected.
    SetCheckboxState(false);
}

SurrenderDialog::~SurrenderDialog()
{
    // The confirmation holds a raw pointer to this dialog as its callback data, so it goes first.
    m_pConfirmation.reset();
    // The loop walks a copy of the child list, so detaching a child cannot disturb it. The
    // children are members and must be detached before their own destructors run.
    for (Panel* child : std::vector<Panel*>(GetChildren()))
        child->SetParent(nullptr);
    ReleaseSurrenderFont();
}

StrategyPlayer* SurrenderDialog::GetSelectedPlayer() const
{
    // The cast gives null for a missing selection as well as for an item of another type, so one
    // test covers both.
    const auto* item = dynamic_cast<const TextListItem*>(m_List.GetLastSelected());
    return item ? m_Client.GetPlayer(item->GetValue()) : nullptr;
}

// Keeps three things in step: checked means no veil and a selected row if there is one, unchecked
// means a veil and no selection. GetSelectedPlayer relies on this, since it never looks at the
// checkbox.
void SurrenderDialog::SetCheckboxState(bool checked)
{
    m_Checkbox.SetChecked(checked);
    m_Veil.SetHidden(checked);
    if (checked) {
        // A row that is already selected stays; otherwise the first one is taken, so a checked box
        // names a player whenever the list has rows.
        if (!m_List.GetLastSelected() && m_List.GetItemCount() > 0)
            m_List.SelectOnly(0);
    } else {
        // Clearing the selection is what turns the order into a surrender to nobody.
        m_List.SetAllSelected(false);
    }
}

int32_t SurrenderDialog::GetPreferredWidth() const
{
    return GetThinBorderFrame().OuterWidth(360);
}

int32_t SurrenderDialog::GetPreferredHeight() const
{
    return GetThinBorderFrame().OuterHeight(300);
}

// Places the buttons from the bottom up and the title and checkbox from the top down; the list
// gets the height left between them.
void SurrenderDialog::OnResize(const Rect& rect)
{
    Rect inner = rect;
    const FrameStyle& border = GetThinBorderFrame();
    border.GetInnerRect(&inner, rect);
    const int32_t s = GetPanelSeparation();
    // Both buttons take the wider of the two widths. With an inner left of 10, an inner width of
    // 360, buttons of 100 and a separation of 8, Cancel starts at 270 and OK at 162.
    const int32_t buttonWidth = std::max(m_Ok.GetPreferredWidth(), m_Cancel.GetPreferredWidth());
    const int32_t buttonHeight = m_Ok.GetPreferredHeight();
    const int32_t buttonTop = inner.y + inner.height - buttonHeight;
    m_Cancel.SetRect(Rect{inner.x + inner.width - buttonWidth, buttonTop, buttonWidth, buttonHeight});
    m_Ok.SetRect(Rect{m_Cancel.GetRect().x - s - buttonWidth, buttonTop, buttonWidth, buttonHeight});
    m_Title.SetRect(Rect{inner.x, inner.y, inner.width, m_Title.GetLineHeight()});
    const int32_t checkTop = inner.y + m_Title.GetLineHeight() + s;
    m_Checkbox.SetRect(Rect{inner.x, checkTop, inner.width, m_Checkbox.GetPreferredHeight()});
    const int32_t listTop = checkTop + m_Checkbox.GetPreferredHeight() + s;
    // OuterWidth(0) is the width of the frame around nothing, and a quarter of it is the gap above
    // the buttons: 16 would give 4.
    const int32_t listBottom = buttonTop - border.OuterWidth(0) / 4;
    // The sizes stop at zero when the dialog is too small. Draw uses the same rectangle for the
    // black background, so it must be kept here and not only passed on.
    m_ListArea = Rect{inner.x + kListInset, listTop, std::max(0, inner.width - 2 * kListInset),
                      std::max(0, listBottom - listTop)};
    for (Panel* panel :
         {static_cast<Panel*>(&m_List), static_cast<Panel*>(&m_Veil), static_cast<Panel*>(&m_NoPlayers)})
        panel->SetRect(m_ListArea);
}

// Only the position changes; the dialog keeps its current width and height.
void SurrenderDialog::OnParentResize(const Rect& parentRect)
{
    SetRect(CenterRectIn(Rect{0, 0, GetRect().width, GetRect().height}, parentRect));
}

void SurrenderDialog::Draw()
{
    const Rect& rect = GetRect();
    // Painted from back to front: the fill, the bar, the border over both, then the list's
    // background.
    GetThinBorderFillFrame(0).Draw(rect, g_AlliancemanFillColor);
    DrawHorizontalBar(rect, g_AlliancemanFillhlColor);
    GetThinBorderFrame().Draw(rect, g_AlliancemanBorderColor);
    const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    GetEditBackgroundFrame().Draw(m_ListArea, black);
}

void SurrenderDialog::OpenConfirmation()
{
    // The selected player is read now and kept by the confirmation, so a later change in the list
    // does not alter what is being confirmed.
    m_pConfirmation = std::make_unique<SurrenderConfirmDialog>(GetSelectedPlayer());
    SurrenderConfirmDialog* confirmation = m_pConfirmation.get();
    confirmation->SetResultCallback(ConfirmationClosed, this);
    const Rect size{0, 0, confirmation->ComputeWidth(), confirmation->ComputeHeight()};
    confirmation->Show(CenterRectIn(size, GetRect()), true, GetParent());
}

void SurrenderDialog::ConfirmationClosed(Dialog* dialog, int32_t result, void* data)
{
    // The callback is static, so the dialog travels as the data pointer set in OpenConfirmation. A
    // dialog of another type becomes null and is ignored by the handler.
    auto* self = static_cast<SurrenderDialog*>(data);
    if (self)
        self->OnConfirmationClosed(dynamic_cast<SurrenderConfirmDialog*>(dialog), result);
}

void SurrenderDialog::OnConfirmationClosed(SurrenderConfirmDialog* confirmation, int32_t result)
{
    // Only the confirmation held at present counts; a call from any other dialog must not order
    // anything.
    if (!confirmation || confirmation != m_pConfirmation.get())
        return;
    // Read before the reset, which destroys the confirmation and leaves the argument dangling.
    // Null is a valid value here and means nobody.
    StrategyPlayer* player = confirmation->GetPlayer();
    // The closed confirmation goes in every case.
    m_pConfirmation.reset();
    if (result != 1)
        return;
    // A refused order leaves this dialog open, so the player can choose again or cancel.
    if (!m_Client.OrderSurrender(player)) {
        LogWarningLevel(2, "SurrenderDialog: the surrender to %s was refused.\n",
                        player ? player->m_Name.c_str() : "nobody");
        return;
    }
    Close(1);
}

bool SurrenderDialog::OnNotify(Panel* sender, const void* data)
{
    // The data is read as the notification code itself, with -1 standing in when there is none.
    const int32_t code = data ? *static_cast<const int32_t*>(data) : -1;
    if (sender == &m_Checkbox && code == CONTROL_NOTIFY_CLICKED)
        SetCheckboxState(m_Checkbox.IsChecked());
    else if (sender == &m_Ok && code == CONTROL_NOTIFY_CLICKED)
        OpenConfirmation();
    else if (sender == &m_Cancel && code == CONTROL_NOTIFY_CLICKED)
        Close(0);
    return true;
}
