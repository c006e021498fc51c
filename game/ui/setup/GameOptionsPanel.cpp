/*
 * Keeps a list of items, some of them controls and some plain gaps, that SetShownItems builds from
 * a mask and OnResize stacks from top to bottom. Clicks arrive through OnNotify, which keeps
 * alliances and teams exclusive and lets the lobby box govern the change button. That button opens
 * a password dialog owned by the panel, whose result comes back through a static callback and
 * lands in m_LobbyPasswordText.
 */
#include "game/ui/setup/GameOptionsPanel.h"

#include "engine/ui/PanelManager.h"
#include "engine/ui/TextInputDialog.h"
#include "engine/ui/UIMetrics.h"
#include "game/ui/controls/TextLabel.h"
#include "game/ui/setup/GameSetupLabels.h"

#include <algorithm>
#include <string>

namespace {

constexpr int32_t kCaptionFontHeight = 16;

// The font is loaded only once the font system is ready; before that the box keeps the font it
// has.
void SetUpBox(LabeledCheckbox& box, const char* caption, bool checked, Panel* parent)
{
    box.SetCaption(caption);
    if (IsFontSystemReady())
        box.GetFont().Load(DefaultUIFontDesc(kCaptionFontHeight));
    box.SetChecked(checked);
    box.SetParent(parent);
}

SliderRowDesc EncountersRow()
{
    SliderRowDesc desc;
    desc.m_Label = g_strGamesetupOptionsRandomenc;
    desc.m_UnitSuffix = g_strGamesetupOptionsRandomencUnits;
    desc.m_Minimum = 0;
    desc.m_Maximum = 200;
    desc.m_Step = 1;
    return desc;
}

// Without a manager or root panel the result is an empty rectangle at the origin, so a centred
// dialog 400 wide would start at x = -200.
Rect RootRect()
{
    PanelManager* panels = PanelManager::GetCurrent();
    Panel* root = panels ? panels->GetRootPanel() : nullptr;
    return root ? root->GetRect() : Rect{};
}

} // namespace

GameOptionsPanel::GameOptionsPanel(int32_t mask)
    : IconPanel("GAMESETUP_ICON_OPTIONS"), m_RandomEncounters(EncountersRow()),
      m_ChangePassword(g_strGamesetupOptionsChangepass)
{
    SetUpBox(m_Teams, g_strGamesetupOptionsTeams, false, this);
    SetUpBox(m_Alliances, g_strGamesetupOptionsAlliances, true, this);
    m_RandomEncounters.SetValue(100);
    m_RandomEncounters.SetParent(this);
    SetUpBox(m_LobbyPassword, g_strGamesetupOptionsLobbypass, false, this);
    m_ChangePassword.SetParent(this);
    // Matches the lobby box, which starts unchecked; from here on only a click on that box, seen
    // in OnNotify, changes the button's state.
    m_ChangePassword.SetEnabled(false);
    SetUpBox(m_PlayerPassword, g_strGamesetupOptionsPlayerpass, false, this);
    // -1 sets every mask bit, so this pass measures the height with all items shown. m_FullHeight
    // must be taken before the second call, which overwrites m_TotalHeight and hides what the real
    // mask leaves out.
    SetShownItems(-1);
    m_FullHeight = m_TotalHeight;
    SetShownItems(mask);
}

GameOptionsPanel::~GameOptionsPanel()
{
    // The dialog's callback holds a raw pointer to this panel, so the dialog goes while the
    // panel's other members still exist.
    m_pPasswordDialog.reset();
}

void GameOptionsPanel::SetShownItems(int32_t mask)
{
    // Only controls in the previous list are hidden, so this must run before the list is cleared.
    for (const Item& item : m_Items)
        if (item.m_pControl)
            item.m_pControl->SetHidden(true);
    m_Items.clear();
    m_Mask = mask;
    const int32_t r = m_Alliances.GetPreferredHeight();
    const int32_t separation = GetPanelSeparation();
    if (mask & ITEM_ALLIANCES)
        m_Items.push_back({&m_Alliances, r, 0, 0});
    if (mask & ITEM_TEAMS)
        m_Items.push_back({&m_Teams, r, 0, 0});
    if (mask & ITEM_RANDOM_ENCOUNTERS)
        m_Items.push_back({&m_RandomEncounters, m_RandomEncounters.GetPreferredHeight(), 0,
                           m_RandomEncounters.GetLabelWidth() + m_RandomEncounters.GetValueWidth() + 150});
    // The whole group hangs on one bit. With r = 20 and a separation of 4 it adds 10 + 20 + 4 +
    // the button's height + 4, and the button is indented by 20.
    if (mask & ITEM_LOBBY_PASSWORD) {
        m_Items.push_back({nullptr, r / 2, 0, 0});
        m_Items.push_back({&m_LobbyPassword, r, 0, 0});
        m_Items.push_back({nullptr, separation, 0, 0});
        m_Items.push_back({&m_ChangePassword, m_ChangePassword.GetPreferredHeight(), r,
                           m_ChangePassword.GetPreferredWidth()});
        m_Items.push_back({nullptr, separation, 0, 0});
    }
    if (mask & ITEM_PLAYER_PASSWORD)
        m_Items.push_back({&m_PlayerPassword, r, 0, 0});
    m_TotalHeight = 0;
    for (const Item& item : m_Items) {
        m_TotalHeight += item.m_Height;
        if (item.m_pControl)
            item.m_pControl->SetHidden(false);
    }
    // Positions are worked out in OnResize, so the same rectangle is set again once the list and
    // its total height are final.
    SetRect(GetRect());
}

std::vector<Panel*> GameOptionsPanel::GetShownControls() const
{
    std::vector<Panel*> controls;
    for (const Item& item : m_Items)
        if (item.m_pControl)
            controls.push_back(item.m_pControl);
    return controls;
}

std::string GameOptionsPanel::GetLobbyPassword() const
{
    // The stored text outlives an unchecked box, so checking it again brings the earlier password
    // back.
    return m_LobbyPassword.IsChecked() ? m_LobbyPasswordText : std::string();
}

void GameOptionsPanel::OnResize(const Rect& rect)
{
    const int32_t iconWidth = GetIconWidth();
    LayoutIconItems(rect, {}, 0, 0, 0);
    const int32_t separation = GetPanelSeparation();
    // Centres the stack: 200 of items in a height of 300 start 50 down. A stack taller than the
    // panel gives a negative offset and sticks out equally at both ends.
    int32_t y = rect.y + (rect.height - m_TotalHeight) / 2;
    for (const Item& item : m_Items) {
        if (item.m_pControl) {
            const int32_t x = rect.x + iconWidth + separation + item.m_XOffset;
            int32_t width = rect.width - (iconWidth + separation + item.m_XOffset);
            if (item.m_MaxWidth > 0)
                width = std::min(width, item.m_MaxWidth);
            item.m_pControl->SetRect(Rect{x, y, width, item.m_Height});
        }
        y += item.m_Height;
    }
    m_RandomEncounters.SetColumnWidths(m_RandomEncounters.GetLabelWidth(),
                                       m_RandomEncounters.GetValueWidth());
    m_RandomEncounters.SetRect(m_RandomEncounters.GetRect());
    CentrePasswordDialog();
}

void GameOptionsPanel::CentrePasswordDialog()
{
    if (!m_pPasswordDialog)
        return;
    const Rect root = RootRect();
    const Rect& own = m_pPasswordDialog->GetRect();
    m_pPasswordDialog->SetRect(Rect{root.x + (root.width - own.width) / 2,
                                    root.y + (root.height - own.height) / 2, own.width, own.height});
}

// Switching one off leaves the other alone, so both may be off but not both on after a call that
// switches one on.
void GameOptionsPanel::SetTeams(bool on)
{
    m_Teams.SetChecked(on);
    if (on)
        m_Alliances.SetChecked(false);
}

void GameOptionsPanel::SetAlliances(bool on)
{
    m_Alliances.SetChecked(on);
    if (on)
        m_Teams.SetChecked(false);
}

bool GameOptionsPanel::OnNotify(Panel* sender, const void* data)
{
    // Code 0 is the only one acted on, and the answer is true for any sender or code.
    if (!data || *static_cast<const int32_t*>(data) != 0)
        return true;
    if (sender == &m_Teams) {
        if (m_Teams.IsChecked() && m_Alliances.IsChecked())
            m_Alliances.SetChecked(false);
    } else if (sender == &m_Alliances) {
        if (m_Alliances.IsChecked() && m_Teams.IsChecked())
            m_Teams.SetChecked(false);
    } else if (sender == &m_LobbyPassword) {
        m_ChangePassword.SetEnabled(m_LobbyPassword.IsChecked());
    } else if (sender == &m_ChangePassword) {
        OpenPasswordDialog();
    }
    return true;
}

void GameOptionsPanel::OpenPasswordDialog()
{
    m_pPasswordDialog.reset();
    TextInputDialogDesc desc;
    std::copy(g_GameSetupBorderColor, g_GameSetupBorderColor + 4, desc.m_BorderColor);
    std::copy(g_GameSetupFillColor, g_GameSetupFillColor + 4, desc.m_FillColor);
    desc.m_Prompt = g_strGamesetupOptionsEnterpasswordtext;
    // Adds the password flag to the default edit style instead of replacing it.
    desc.m_EditStyle = TextInputDialogDesc().m_EditStyle | EDIT_PASSWORD;
    desc.m_MaxLength = kPasswordMaxLength;
    m_pPasswordDialog = std::make_unique<TextInputDialog>(desc);
    m_pPasswordDialog->SetText(m_LobbyPasswordText.c_str());
    m_pPasswordDialog->SetResultCallback(&GameOptionsPanel::PasswordDialogDone, this);
    const Rect root = RootRect();
    const int32_t height = m_pPasswordDialog->ComputeHeight();
    m_pPasswordDialog->Show(Rect{root.x + (root.width - kPasswordDialogWidth) / 2,
                                 root.y + (root.height - height) / 2, kPasswordDialogWidth, height},
                            true);
}

// Ownership depends on the dialog: one the panel doesn't hold is deleted directly, while the held
// one goes through its unique_ptr, which avoids a double delete.
void GameOptionsPanel::PasswordDialogDone(Dialog* dialog, int32_t result, void* userData)
{
    auto* panel = static_cast<GameOptionsPanel*>(userData);
    if (!panel || dialog != panel->m_pPasswordDialog.get()) {
        delete dialog;
        return;
    }
    // The raw text: blanks may belong to a password.
    if (result == 1)
        panel->m_LobbyPasswordText = panel->m_pPasswordDialog->GetEditBox().GetText();
    // Any result closes the held dialog, but only 1 stores its text, which has to be read before
    // this line frees it.
    panel->m_pPasswordDialog.reset();
}
