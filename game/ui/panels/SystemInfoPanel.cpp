/*
 * Puts a system's summary card, its development controls and its abandon and slave buttons into
 * one side panel of fixed size. SetSystem hands the system to the card and the controls and then
 * calls UpdateButtons, which decides what is visible from the ownership and the abandoned state
 * and lays the panel out again. Refresh does the same after fetching the map's selection. The
 * panel orders nothing itself: OnNotify lets button clicks and rate changes pass on to its
 * parents.
 */
#include "game/ui/panels/SystemInfoPanel.h"

#include "engine/core/GlobalConsts.h"
#include "engine/core/LocalizedString.h"
#include "engine/ui/AppearanceSet.h"
#include "engine/ui/Button.h"
#include "engine/ui/UIMetrics.h"
#include "game/defs/SpeciesInfo.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/ui/controls/PanelHelpers.h"
#include "game/ui/controls/StockUIStyles.h"
#include "game/ui/screens/StarMapScreen.h"
#include "game/ui/screens/StrategyScreenTexts.h"

#include <algorithm>

namespace {

DECLARE_LOCALIZED_STRING(s_AbandonTip, "SYSINFO_BTNTTIP_ABANDON");
DECLARE_LOCALIZED_STRING(s_SlavesTip, "SYSINFO_BTNTTIP_SLAVES");
DECLARE_LOCALIZED_STRING(s_CancelAbandon, "SYSINFO_BTN_CANCELABANDON");

// The summary card's own height: its name line, seven value lines and its gauge.
int32_t CardHeight(const SystemSummary& card)
{
    // Used for both the panel's fixed height and the card's rectangle in OnResize; the two have to
    // agree or the card and the rows would overlap or drift apart.
    return card.GetNameLineHeight() + 7 * card.GetValueLineHeight() + card.GetThumbHeight();
}

} // namespace

void RegisterSystemInfoPanelLabels()
{
    RegisterLabelsDeclaredIn(__FILE__);
}

SystemInfoPanel::SystemInfoPanel(StrategyClient& client)
    : MainScreenSidePanel(kWidth, 0), m_Client(client),
      m_Summary(client.GetLocalPlayer(), SystemSummary::FLAG_NAME), m_Info(&client),
      m_pAbandonStyle(std::make_unique<AppearanceSet>()), m_pSlaveStyle(std::make_unique<AppearanceSet>()),
      m_CancelAbandon(s_CancelAbandon)
{
    // The panel takes the clicks its transparent card lets through.
    SetMouseTransparent(false);
    // Computed in the body because it needs the card and the rows already built. With a card of
    // 150, rows of 120 and margins of 8 it is 150 + 2 + 120 + 16 = 288; the 2 is the gap between
    // card and rows.
    m_Height = CardHeight(m_Summary) + 2 + m_Info.GetRowsHeight() + 2 * g_SysinfoSystemsumMargin;
    m_Summary.SetParent(this);
    m_Info.SetParent(this);
    // The button is handed a bare pointer to the style. The styles are declared before the buttons
    // in the class, so they are destroyed after them; keep that order.
    InitImageButtonStyle(m_pAbandonStyle.get(), "SYSINFO_ABANDON_BTN");
    m_Abandon.SetAppearance(m_pAbandonStyle.get());
    m_Abandon.SetStyle(BUTTON_STYLE_KEEP_ASPECT, true);
    m_Abandon.SetTooltip(s_AbandonTip);
    m_Abandon.SetParent(this);
    m_CancelAbandon.SetParent(this);
    m_CancelAbandon.SetHidden(true);
    InitImageButtonStyle(m_pSlaveStyle.get(), "SYSINFO_SLAVE_TOGGLE_BTN");
    m_SlaveToggle.SetAppearance(m_pSlaveStyle.get());
    m_SlaveToggle.SetStyle(BUTTON_STYLE_KEEP_ASPECT, true);
    m_SlaveToggle.SetTooltip(s_SlavesTip);
    m_SlaveToggle.SetParent(this);
    m_SlaveToggle.SetHidden(true);
    // Comes last because it also lays out the children, which needs m_Height and the finished
    // buttons.
    UpdateButtons();
}

SystemInfoPanel::~SystemInfoPanel()
{
    // The children are members, so they are detached and not deleted; the copy of the list keeps
    // the iteration valid while they leave.
    for (Panel* child : std::vector<Panel*>(GetChildren()))
        child->SetParent(nullptr);
}

void SystemInfoPanel::Refresh()
{
    // The selection is taken only from a star map that runs on the same client. Without one the
    // panel keeps its last system and still refreshes it.
    if (StarMapScreen* screen = StarMapScreen::GetCurrent(); screen && &screen->GetClient() == &m_Client)
        m_pSystem = screen->GetSelectedSystem();
    SetSystem(m_pSystem);
}

void SystemInfoPanel::SetSystem(StarSystem* system)
{
    m_pSystem = system;
    m_Summary.SetSystem(system);
    m_Info.SetSystem(system);
    // SystemInfo::SetSystem only stores the pointer, so the rows change no sooner than this call.
    // A null system is allowed and hides the rows and the buttons.
    m_Info.Refresh();
    UpdateButtons();
}

void SystemInfoPanel::Update()
{
    m_Summary.GetIcon().AdvanceSun(kSunStep);
}

bool SystemInfoPanel::CanToggleSlaves() const
{
    const StrategyPlayer* local = m_Client.GetLocalPlayer();
    if (!local || !m_pSystem || m_pSystem->GetOwner() != local)
        return false;
    return SpeciesInfo::Get(local->GetSpeciesIndex()).HasTraits2() && m_pSystem->m_Slaves.GetTotal() > 0;
}

// With no local player, no system or another player's system, the buttons and the development rows
// are hidden and just the card remains.
void SystemInfoPanel::UpdateButtons()
{
    const StrategyPlayer* local = m_Client.GetLocalPlayer();
    const bool own = local && m_pSystem && m_pSystem->GetOwner() == local;
    const bool abandoning = own && m_pSystem->IsAbandoned();
    // The home system itself cannot be abandoned, and without a known home system the button stays
    // disabled as well.
    SetButtonEnabled(m_Abandon, own && local->m_pHomeSystem && local->m_pHomeSystem != m_pSystem);
    m_Abandon.SetHidden(!own || abandoning);
    m_CancelAbandon.SetHidden(!abandoning);
    m_SlaveToggle.SetHidden(!CanToggleSlaves());
    // The rows and the cancel button are never visible together, which lets OnResize centre the
    // button in the rows' area.
    m_Info.SetHidden(!own || abandoning);
    m_Summary.SetAlpha(abandoning ? 0.5f : 1.0f);
    // The abandon button's place depends on whether the slave toggle is hidden, so a change of
    // visibility needs a new layout.
    OnResize(GetRect());
}

void SystemInfoPanel::Draw()
{
    m_Frame.Draw(GetRect());
}

bool SystemInfoPanel::OnNotify(Panel* sender, const void* data)
{
    // Clicks of the buttons and the rates' changes are the main screen's.
    const bool forwarded =
        sender == &m_Abandon || sender == &m_SlaveToggle || sender == &m_CancelAbandon || sender == &m_Info;
    // The sender is checked before the data is read as a code, since other senders may attach
    // something else. False lets the notification go on; other notifications, and those without
    // data, stop here.
    if (forwarded && data && *static_cast<const int32_t*>(data) == 0)
        return false;
    return true;
}

void SystemInfoPanel::OnResize(const Rect& rect)
{
    // 1. The panel keeps its own size.
    const Rect own{rect.x, rect.y, kWidth, m_Height};
    // A foreign size or a new position is first turned into the panel's own rectangle. The nested
    // call then finds that rectangle in place, fails this test and does the layout, so it goes one
    // level deep.
    if (own.x != GetRect().x || own.y != GetRect().y || GetRect().width != kWidth ||
        GetRect().height != m_Height) {
        SetRect(own); // calls back here with the panel's own size
        return;
    }
    const int32_t s = g_SysinfoSystemsumMargin;
    const Rect inner{own.x + s, own.y + s, std::max(0, own.width - 2 * s), std::max(0, own.height - 2 * s)};
    // 2.
    const Rect card{inner.x, inner.y, inner.width, CardHeight(m_Summary)};
    m_Summary.SetRect(card);
    // 3-4. The slave toggle at the corner; the abandon button left of it, or
    // at the corner itself when the toggle is hidden.
    const int32_t right = card.x + card.width;
    int32_t abandonRight = right;
    if (!m_SlaveToggle.IsHidden()) {
        // With the right edge at 292 and a separation of 4, the toggle starts at 264 and the
        // abandon button at 232; with the toggle hidden the abandon button starts at 264.
        m_SlaveToggle.SetRect(Rect{right - kButtonSize, card.y, kButtonSize, kButtonSize});
        abandonRight = right - kButtonSize - GetPanelSeparation();
    } else {
        m_SlaveToggle.SetRect(Rect{right, card.y, 0, 0});
    }
    m_Abandon.SetRect(Rect{abandonRight - kButtonSize, card.y, kButtonSize, kButtonSize});
    // 5.
    const int32_t infoHeight = m_Info.GetRowsHeight();
    // Aligned to the bottom, so the 2 pixels added to the height in the constructor stay free
    // below the card.
    const Rect info{inner.x, inner.y + inner.height - infoHeight, inner.width, infoHeight};
    m_Info.SetRect(info);
    // 6.
    const int32_t w = m_CancelAbandon.GetPreferredWidth();
    const int32_t h = m_CancelAbandon.GetPreferredHeight();
    m_CancelAbandon.SetRect(Rect{info.x + (info.width - w) / 2, info.y + (info.height - h) / 2, w, h});
}

bool SystemInfoPanel::OnMouseButton(const MouseButtonEventData& data)
{
    // A single press does nothing: only a left double-click on the card asks
    // the main screen to centre the map on the system.
    const Rect& card = m_Summary.GetRect();
    const bool inside =
        data.x >= card.x && data.x < card.x + card.width && data.y >= card.y && data.y < card.y + card.height;
    // Acts when the second click goes down, not on its release. Every mouse button event is
    // consumed, inside the card or not, so none passes through the panel.
    if (inside && data.button == KEY_MOUSE_LEFT && data.isDouble && !data.up) {
        const int32_t code = 0;
        NotifyParents(&code);
    }
    return true;
}
