/*
 * Shows three command buttons on a vertical bar and keeps the build button in step with the owner
 * of the selected system. Drawing the bar first calls Refresh, which asks the current star map
 * screen for its selection, so no selection event is needed. Layout uses the heights measured in
 * the constructor, and clicks are deliberately left unhandled so that they pass on. A separate
 * helper uses the same captions to size a button that shows either design or build.
 */
#include "game/ui/panels/SysInfoButtonBar.h"

#include "engine/core/GlobalConsts.h"
#include "engine/core/LocalizedString.h"
#include "engine/render/SpriteTable.h"
#include "engine/ui/AppearanceSet.h"
#include "engine/ui/Button.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/ui/controls/PanelHelpers.h"
#include "game/ui/controls/SpriteBars.h"
#include "game/ui/controls/StockUIStyles.h"
#include "game/ui/screens/StarMapScreen.h"
#include "game/ui/screens/StrategyScreenTexts.h"

#include <algorithm>

namespace {

DECLARE_LOCALIZED_STRING(s_Research, "SYSINFO_BTN_RESEARCH");
DECLARE_LOCALIZED_STRING(s_Design, "SYSINFO_BTN_DESIGN");
DECLARE_LOCALIZED_STRING(s_Build, "SYSINFO_BTN_BUILD");

} // namespace

void RegisterSysInfoButtonBarLabels()
{
    // The labels are picked by this source file's name, so the bar's strings have to be declared
    // in this file to be registered here.
    RegisterLabelsDeclaredIn(__FILE__);
}

SysInfoButtonBar::SysInfoButtonBar() : MainScreenSidePanel(kWidth, 0)
{
    SetMouseTransparent(true);
    m_Top.LoadFromTable(SpriteTable::Get("SYSINFO_BUTTONBAR_TOP"));
    m_Fill.LoadFromTable(SpriteTable::Get("SYSINFO_BUTTONBAR_FILL"));
    m_Bottom.LoadFromTable(SpriteTable::Get("SYSINFO_BUTTONBAR_BTM"));
    // The order must match ButtonIndex, since the loop pairs captions and buttons by index.
    const char* captions[BUTTON_COUNT] = {s_Research, s_Design, s_Build};
    for (int32_t i = 0; i < BUTTON_COUNT; ++i) {
        m_Buttons[i].SetCaption(captions[i]);
        m_Buttons[i].SetParent(this);
    }
    // Measured after the captions are set. A height of 24 with a margin of 5 gives a bar of 34.
    m_ButtonHeight = m_Buttons[BUTTON_RESEARCH].GetPreferredHeight();
    m_BarHeight = m_ButtonHeight + 2 * g_SysinfoButtonbarMargin;
    // Matches the initial m_bOwned of false until a refresh finds an owned system.
    m_Buttons[BUTTON_BUILD].SetEnabled(false);
}

SysInfoButtonBar::~SysInfoButtonBar()
{
    // The buttons are members, so they leave the panel tree before they are destroyed.
    for (LCRButton& button : m_Buttons)
        button.SetParent(nullptr);
}

void SysInfoButtonBar::SetOwnedSystem(bool owned)
{
    m_bOwned = owned;
    SetButtonEnabled(m_Buttons[BUTTON_BUILD], owned);
}

// Without a current star map screen the last known state stays.
void SysInfoButtonBar::Refresh()
{
    StarMapScreen* screen = StarMapScreen::GetCurrent();
    if (!screen)
        return;
    StarSystem* system = screen->GetSelectedSystem();
    // The owner is tested for null first; otherwise a system without an owner would equal a
    // missing local player and enable the button.
    SetOwnedSystem(system && system->GetOwner() &&
                   system->GetOwner() == screen->GetClient().GetLocalPlayer());
}

int32_t SysInfoButtonBar::IndexOf(const Panel* panel) const
{
    for (int32_t i = 0; i < BUTTON_COUNT; ++i)
        if (panel == &m_Buttons[i])
            return i;
    return -1;
}

void SysInfoButtonBar::Draw()
{
    // The selection may change without telling the bar; the build button follows it here.
    Refresh();
    DrawThreePieceBarV(m_Top, m_Fill, m_Bottom, m_BarRect);
}

void SysInfoButtonBar::OnResize(const Rect& rect)
{
    const int32_t m = g_SysinfoButtonbarMargin;
    // The top sprite sets the bar's width; the given width serves only when the sprite has none.
    // The given height is not used.
    const int32_t width = m_Top.GetRect()[2] > 0 ? m_Top.GetRect()[2] : rect.width;
    m_BarRect = Rect{rect.x, rect.y, width, m_ButtonHeight + 2 * m};
    // The fleet info panel's three-button bar.
    LayoutButtonBar(m_BarRect, m, m_ButtonHeight, m_Buttons[BUTTON_RESEARCH], m_Buttons[BUTTON_DESIGN],
                    m_Buttons[BUTTON_BUILD]);
}

bool SysInfoButtonBar::OnNotify(Panel* sender, const void* data)
{
    // A click of one of the buttons is the main screen's to run.
    if (IndexOf(sender) >= 0 && data &&
        static_cast<const ControlNotification*>(data)->m_Code == CONTROL_NOTIFY_CLICKED)
        return false;
    return true;
}

const char* GetSysInfoDesignCaption()
{
    return s_Design;
}

const char* GetSysInfoBuildCaption()
{
    return s_Build;
}

void PlaceDesignBuildButton(LCRButton* button, const Rect& rect)
{
    if (!button)
        return;
    // A temporary button is measured in both captions, so the real button's caption and style stay
    // untouched.
    LCRButton probe;
    AppearanceSet* style = GetTabButtonStyle();
    if (style)
        probe.SetAppearance(style);
    probe.SetCaption(s_Design);
    int32_t width = probe.GetPreferredWidth();
    probe.SetCaption(s_Build);
    width = std::max({width, probe.GetPreferredWidth(), 0});
    const int32_t height = probe.GetPreferredHeight();
    const int32_t rightPiece = style ? style->GetState(CONTROL_STATE_IDLE).GetPart(2).GetRect()[2] : 0;
    // The wider caption ends at the rectangle's right edge and the style's right piece reaches
    // past it. With x 100, width 200, captions of 80 and 70 and a right piece of 12, the button
    // starts at 220, is 92 wide and ends at 312.
    button->SetRect(Rect{rect.x + rect.width - width, rect.y, width + rightPiece, height});
}
