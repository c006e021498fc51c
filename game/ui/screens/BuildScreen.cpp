// The build screen's construction, layout, design list, error line and orders.
#include "game/ui/screens/BuildScreen.h"

#include "engine/core/LocalizedString.h"
#include "engine/core/Log.h"
#include "engine/core/StringUtil.h"
#include "engine/core/app/Application.h"
#include "engine/ui/Button.h"
#include "engine/ui/CommandRegistry.h"
#include "engine/ui/GUIResources.h"
#include "engine/ui/InputEvent.h"
#include "engine/ui/LayeredCheckbox.h"
#include "engine/ui/PanelManager.h"
#include "engine/ui/UIMetrics.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/GameEnums.h"
#include "game/defs/WeaponDictionary.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/server/StrategySim.h"
#include "game/ui/controls/DesignBankMask.h"
#include "game/ui/controls/DesignSectionView.h"
#include "game/ui/controls/GroupedDesignList.h"
#include "game/ui/controls/ScreenBar.h"
#include "game/ui/controls/ScreenLayout.h"
#include "game/ui/controls/ShipSizeSelector.h"
#include "game/ui/controls/ShipStatsPanel.h"
#include "game/ui/controls/StockUIStyles.h"
#include "game/ui/controls/TextLabel.h"
#include "game/ui/controls/TitleBar.h"
#include "game/ui/panels/BuildQueue.h"
#include "game/ui/panels/BuildScreenPanels.h"
#include "game/ui/panels/SysInfoButtonBar.h"
#include "game/ui/screens/StarMapScreen.h"
#include "game/ui/screens/StrategyScreenTexts.h"
#include "game/ui/screens/TurnTimerSource.h"

#include <algorithm>

namespace {

DECLARE_LOCALIZED_STRING(s_InfoTooltip, "TOOLTIP_BARBUTTON_INFO_BUILD");

const float kBlack[4] = {0.0f, 0.0f, 0.0f, 1.0f};
const float kRed[4] = {1.0f, 0.0f, 0.0f, 1.0f};
const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};

// A missing payload gives -1, because 0 is a real code here: the queue sends 0 for a change and
// the screen itself sends 0 to leave. The pointer is read as an int, so the result means something
// only for senders whose payload is an int.
int32_t CodeOf(const void* data)
{
    return data ? *static_cast<const int32_t*>(data) : -1;
}

// Null while there is no application, so callers test the result before using it.
PanelManager* GetPanels()
{
    IApplication* application = IApplication::Get();
    return application ? application->GetPanelManager() : nullptr;
}

CommandRegistry* GetCommands()
{
    IApplication* application = IApplication::Get();
    return application ? application->GetCommandRegistry() : nullptr;
}

// Shared by the info line and the error line, so that the two look alike when one replaces the
// other on the bar.
void SetUpLine(TextBox& box, int32_t height)
{
    box.GetTextBlock().SetAlignment(TextAlign(1, 1, 0));
    box.SetStyleFlags(TEXTBOX_SHOW_SCROLLBAR, false);
    LoadTextBoxFont(box, DefaultUIFontDesc(height));
}

} // namespace

// Has to stay in the same source file as the string declared above: __FILE__ expands to this
// file's path, and that path selects the labels to register.
void RegisterBuildScreenLabels()
{
    RegisterLabelsDeclaredIn(__FILE__);
}

// Builds the child panels in dependency order: the queue before the budget panel that reads it,
// the design list before the size selector that points at its headers. No system is set yet and
// the list is empty until Refresh runs.
BuildScreen::BuildScreen(StrategyClient* client, StarMapScreen* mainScreen)
    : m_pClient(client), m_pMainScreen(mainScreen)
{
    SetMouseTransparent(false);
    const StrategyPlayer* player = client ? client->GetLocalPlayer() : nullptr;

    // Comes first because the budget panel below is given this raw pointer.
    m_pQueue = std::make_unique<BuildQueue>(client, this);
    m_pQueue->SetParent(this);
    // A translucent copy of the bar colour: only the fourth component, alpha, is scaled, so an
    // alpha of 1.0 becomes 0.3 while red, green and blue stay as they are.
    float band[4];
    std::copy(g_BarcolorBuild, g_BarcolorBuild + 4, band);
    band[3] *= 0.3f;
    m_pStatsPanel = std::make_unique<ShipStatsPanel>(g_BarcolorBuild, g_BarcolorBuildbg, band);
    m_pStatsPanel->SetParent(this);
    m_pStatsPanel->Clear(true);

    m_pDesignList = std::make_unique<GroupedDesignList>(g_strBuildDesignlistTitle);
    m_pDesignList->SetParent(this);
    // The selector keeps to the headers of groups 0 to 2 inside the design list, so the list must
    // outlive it; the destructor releases the selector first.
    m_pSizeSelector = std::make_unique<ShipSizeSelector>(
        &m_pDesignList->GetHeader(0), &m_pDesignList->GetHeader(1), &m_pDesignList->GetHeader(2));

    TitleBarDesc title;
    title.m_Caption = g_strBuildTitle;
    std::copy(g_BarcolorBuild, g_BarcolorBuild + 4, title.m_Color);
    m_pTitleBar = std::make_unique<TitleBar>(title);
    m_pTitleBar->SetParent(this);

    ScreenBarDesc bar;
    bar.m_pMainButtonStyle = GetEndTurnButtonStyle();
    bar.m_pExitButtonStyle = GetExitScreenButtonStyle();
    std::copy(g_BarcolorBuild, g_BarcolorBuild + 4, bar.m_OverlayColor);
    std::copy(g_BarcolorBuildbg, g_BarcolorBuildbg + 4, bar.m_BackgroundColor);
    bar.m_MainCaption = g_strBuildMainbuttonLabel;
    // Adapts the bar's reference parameters to the pointer parameters of TurnTimerSource.
    bar.m_TimerSource = [](float& secondsLeft, float& threshold) {
        TurnTimerSource(&secondsLeft, &threshold);
    };
    // A bit mask indexed by button: only the info button's bit is set, and OnNotify handles that
    // index alone.
    bar.m_ButtonMask = 1u << SCREENBAR_INFO;
    m_pScreenBar = std::make_unique<ScreenBar>(bar);
    m_pScreenBar->SetParent(this);
    if (LayeredCheckbox* info = m_pScreenBar->GetButton(SCREENBAR_INFO))
        info->SetTooltip(s_InfoTooltip);
    SetUpLine(m_InfoLine, kLineFontHeight);
    // The bar draws its middle panel itself: the info line only while shown.
    m_pScreenBar->SetMiddlePanel(
        &m_InfoLine,
        [](Panel* panel, float alpha) {
            if (!panel->IsHidden())
                static_cast<TextBox*>(panel)->DrawAlpha(alpha);
        },
        true);
    // Occupies the same middle rectangle as the info line. It starts hidden, and UpdateErrorLine
    // shows one of the two at a time.
    SetUpLine(m_ErrorLine, kLineFontHeight);
    m_ErrorLine.SetTextColour(kRed);
    m_ErrorLine.SetHidden(true);
    m_ErrorLine.SetParent(this);

    m_pDesignView = std::make_unique<BuildDesignView>(client);
    m_pDesignView->SetParent(this);
    m_pSystemPanel = std::make_unique<BuildSystemPanel>(client);
    m_pSystemPanel->SetParent(this);
    // Takes the queue as its source and becomes a child of the system panel, not of the screen,
    // which is why the destructor detaches it separately.
    m_pBudgetPanel = std::make_unique<BuildBudgetPanel>(client, m_pQueue.get());
    m_pBudgetPanel->SetParent(m_pSystemPanel.get());

    m_DesignName.GetTextBlock().SetAlignment(TextAlign(0, 1, 0));
    m_DesignName.SetStyleFlags(TEXTBOX_SHOW_SCROLLBAR, false);
    LoadTextBoxFont(m_DesignName, DefaultUIFontDesc(kNameFontHeight));
    m_DesignName.SetParent(this);

    InitEmpirePageButtonStyle(&m_DesignButtonStyle);
    m_DesignButton.SetAppearance(&m_DesignButtonStyle);
    m_DesignButton.SetCaption(GetSysInfoDesignCaption());
    m_DesignButton.SetParent(this);
    (void)player;
}

// Detaches every child before destroying any, then releases the panels by hand. The implicit order
// would be the reverse of the declarations and would destroy the queue before the budget panel
// that was given a pointer to it.
BuildScreen::~BuildScreen()
{
    // The info line is a member the bar holds: it goes before the bar.
    m_pScreenBar->SetMiddlePanel(nullptr, nullptr, false);
    // The budget panel hangs under the system panel, so the loop over the screen's own children
    // does not reach it.
    m_pBudgetPanel->SetParent(nullptr);
    // Walks a copy of the child list, so that detaching a child cannot disturb the iteration. The
    // text boxes and the button are members, and they are detached here as well.
    for (Panel* child : std::vector<Panel*>(GetChildren()))
        child->SetParent(nullptr);
    m_pSystemPanel.reset();
    m_pDesignView.reset();
    m_pScreenBar.reset();
    m_pTitleBar.reset();
    // Goes before the design list, whose headers it was given.
    m_pSizeSelector.reset();
    m_pDesignList.reset();
    m_pBudgetPanel.reset();
    m_pStatsPanel.reset();
    m_pQueue.reset();
}

// --- What the main screen calls ---

void BuildScreen::SetSystem(StarSystem* system)
{
    // Passes the system to the queue and the system panel only. The red and white rows of the
    // design list depend on it too, but they are recomputed by Refresh, so a new system needs a
    // Refresh (Open does one) to show there.
    m_pSystem = system;
    m_pQueue->SetSystem(system);
    m_pSystemPanel->SetSystem(system);
}

void BuildScreen::Open()
{
    // From here on OnSystemChanged reacts; while the flag is false it returns at once.
    m_bActive = true;
    Refresh();
    // Each visit starts with an empty set, so Close acts only on orders added with AddPlacedOrder
    // since this opening.
    m_PlacedOrders.clear();
    // The screen's keys (Escape) come to it while it is shown.
    if (PanelManager* panels = GetPanels())
        panels->SetFocus(this);
}

void BuildScreen::Close()
{
    m_bActive = false;
    if (!m_PlacedOrders.empty()) {
        // The confirmation speech of the orders placed here.
        if (m_pMainScreen)
            m_pMainScreen->ClearPendingEvents();
        m_PlacedOrders.clear();
    }
}

void BuildScreen::SelectDesignPage(int32_t page)
{
    // A page outside 0 to kGroupCount - 1 is ignored and the open group stays as it was.
    if (page < 0 || page >= GroupedDesignList::kGroupCount)
        return;
    m_pDesignList->SetOpenGroup(page);
    m_pDesignList->Layout();
}

int32_t BuildScreen::GetDesignPage() const
{
    return m_pDesignList->GetOpenGroup();
}

void BuildScreen::OnSystemChanged(Panel* /*sender*/)
{
    if (!m_bActive)
        return;
    m_pQueue->UpdateEstimates();
    UpdateBudget();
    m_pSystemPanel->RefreshSummary();
}

// Brings every part up to date with the player and the system. The list is rebuilt before the last
// step, because ShowDesign takes the selection the rebuilt list ends up with, which may be null.
void BuildScreen::Refresh()
{
    // Hidden unless proven usable: the button appears only if the design command is registered and
    // bit 0 of its state is set.
    m_DesignButton.SetHidden(true);
    if (CommandRegistry* commands = GetCommands())
        if (commands->Find(kDesignCommand) && (commands->QueryState(kDesignCommand) & 1u))
            m_DesignButton.SetHidden(false);
    const StrategyPlayer* player = m_pClient ? m_pClient->GetLocalPlayer() : nullptr;
    m_pSizeSelector->UpdateForPlayer(player ? player->GetTechTree() : nullptr);
    RebuildDesignList();
    m_pQueue->Refresh();
    UpdateBudget();
    ShowDesign(m_pDesignList->GetSelectedDesign());
}

void BuildScreen::RebuildDesignList()
{
    // Read before Clear, which empties the list, so that the selection can be put back once the
    // rows exist again.
    const ShipDesign* remembered = m_pDesignList->GetSelectedDesign();
    m_pDesignList->Clear();
    const StrategyPlayer* player = m_pClient ? m_pClient->GetLocalPlayer() : nullptr;
    if (player)
        for (const ShipDesign* design : player->m_Designs)
            m_pDesignList->AddDesign(design);
    if (remembered)
        m_pDesignList->SelectDesign(remembered);
    m_pDesignList->Layout();
    // Comes after the rows are added, since colours are set per design on existing rows.
    ColourByBuildability();
}

// Asks the client about each design at the current system. The reason bits are dropped here;
// UpdateErrorLine asks again for the one design under the mouse and turns them into text.
void BuildScreen::ColourByBuildability()
{
    const StrategyPlayer* player = m_pClient ? m_pClient->GetLocalPlayer() : nullptr;
    if (!player)
        return;
    for (ShipDesign* design : player->m_Designs) {
        int32_t flags = 0;
        const bool buildable = m_pClient->CanBuild(m_pSystem, design, &flags);
        m_pDesignList->SetDesignColour(design, buildable ? kWhite : kRed);
    }
}

// Places separate orders, one DoAddOrder call each: with Shift held the loop runs five times,
// otherwise once. A null design, as when nothing is selected, places none. Callers refresh the
// budget afterwards.
void BuildScreen::AddOrders(const ShipDesign* design)
{
    if (!design)
        return;
    const int32_t passes = (GetModifierState() & MODIFIER_SHIFT) ? kShiftOrders : 1;
    for (int32_t i = 0; i < passes; ++i)
        m_pQueue->DoAddOrder(design);
}

void BuildScreen::UpdateBudget()
{
    m_pBudgetPanel->Update();
}

void BuildScreen::UpdateDesignName()
{
    m_DesignName.SetText(m_pShownDesign ? m_pShownDesign->m_Blueprint.m_Name : std::string());
}

// Writes the shown design's name and its three counts to the info line, or empties the line when
// no design is shown. Without a player or a record for the design the counts stay 0.
void BuildScreen::UpdateDesignStatus()
{
    if (!m_pShownDesign) {
        m_InfoLine.SetText(std::string());
        return;
    }
    int32_t inService = 0, built = 0, destroyed = 0;
    if (StrategyPlayer* player = m_pClient ? m_pClient->GetLocalPlayer() : nullptr)
        if (const ShipRecords::DesignCounts* counts =
                player->m_ShipRecords.FindDesign(static_cast<int32_t>(m_pShownDesign->GetID()))) {
            inService = counts->m_InService;
            built = counts->m_Built;
            destroyed = counts->m_Lost;
        }
    // The numbers become text first because the localized formats are given string arguments. A
    // design with 3 in service, 5 built and 2 lost yields its name followed by those three
    // phrases, joined by " - ".
    const std::string a = std::to_string(inService), b = std::to_string(built), c = std::to_string(destroyed);
    m_InfoLine.SetText(m_pShownDesign->m_Blueprint.m_Name + " - " +
                       FormatToString(g_strBuildInservice, a.c_str()) + " - " +
                       FormatToString(g_strBuildNumbuilt, b.c_str()) + " - " +
                       FormatToString(g_strBuildNumdestroyed, c.c_str()));
}

// Several bits may be set at once, but only one text is returned: the tests run in a fixed order
// and the first match wins. With both BUILD_TURN_ENDED and BUILD_NO_COLONISTS set, the text is the
// one about the ended turn. Bits that match no test get the generic text.
std::string BuildScreen::ErrorText(int32_t flags, const ShipDesign* design, const StarSystem* system)
{
    const int32_t shipClass = design ? design->GetShipClass() : -1;
    const char* className = ShipClassLocalizedName(shipClass);
    // A null design gives class -1, and a class without a name falls back to an empty string, so
    // the formats below never receive a null pointer.
    className = className ? className : "";
    const char* systemName = system ? system->GetDisplayName() : "";
    char text[256];
    if (flags & StrategySim::BUILD_TURN_ENDED)
        return g_strBuilderrorTurnended;
    if (flags & StrategySim::BUILD_CLASS_RESTRICTED)
        return FormatStringArgs(text, sizeof(text), g_strBuilderrorClassrestricted, className);
    if (flags & StrategySim::BUILD_BUDGET_RESTRICTED)
        return g_strBuilderrorBudgetrestricted;
    if (flags & StrategySim::BUILD_NO_AI_TECH)
        return g_strBuilderrorNoaitechs;
    if (flags & StrategySim::BUILD_NO_COLONISTS)
        return g_strBuilderrorNocolonists;
    if (flags & StrategySim::BUILD_MAX_DEFENCE_SATELLITES) {
        // The limit picks the wording: 0 or less, or no system, says that the system takes none of
        // this class, while a limit of 2 gives the text that includes the number 2.
        const int32_t limit = system ? system->GetResourceTier(shipClass) : 0;
        if (limit <= 0)
            return FormatStringArgs(text, sizeof(text), g_strBuilderrorNodefsats, systemName, className);
        const std::string number = std::to_string(limit);
        return FormatStringArgs(text, sizeof(text), g_strBuilderrorMaxdefsats, className, number.c_str(),
                                systemName);
    }
    return g_strBuilderrorGeneric;
}

// Starts by restoring the info line, so every early return below leaves the normal state and an
// old error cannot linger after the mouse moves away.
void BuildScreen::UpdateErrorLine()
{
    m_InfoLine.SetHidden(false);
    m_ErrorLine.SetHidden(true);
    PanelManager* panels = GetPanels();
    if (!panels || !m_pClient)
        return;
    Point mouse;
    panels->GetMousePosition(mouse.x, mouse.y);
    const int32_t open = m_pDesignList->GetOpenGroup();
    // The index may lie outside the groups, so it is checked before GetGroup.
    if (open < 0 || open >= GroupedDesignList::kGroupCount)
        return;
    DesignGroupList& group = m_pDesignList->GetGroup(open);
    if (group.IsHidden() || m_pDesignList->IsHidden() || !GetParent())
        return;
    // A negative index means that the mouse is over no row, and the row is then not looked up.
    const int32_t index = group.ItemIndexAt(mouse);
    const DesignRow* row = index >= 0 ? group.GetRow(index) : nullptr;
    const ShipDesign* design = row ? row->GetDesign() : nullptr;
    if (!design)
        return;
    int32_t flags = 0;
    // CanBuild takes a non-const design, hence the cast. A buildable design keeps the info line; a
    // refusal leaves its reason bits in flags for ErrorText.
    if (m_pClient->CanBuild(m_pSystem, const_cast<ShipDesign*>(design), &flags))
        return;
    m_ErrorLine.SetText(ErrorText(flags, design, m_pSystem));
    m_InfoLine.SetHidden(true);
    m_ErrorLine.SetHidden(false);
}

// The member is set first because UpdateDesignName and UpdateDesignStatus read it rather than a
// parameter. Null is allowed and empties the name and the status.
void BuildScreen::ShowDesign(const ShipDesign* design)
{
    m_pShownDesign = design;
    m_pStatsPanel->ShowDesign(design);
    m_pDesignView->SetDesign(design);
    UpdateDesignName();
    UpdateDesignStatus();
}

// --- Layout and drawing ---

void BuildScreen::OnResize(const Rect& rect)
{
    const int32_t sep = GetPanelSeparation();
    const int32_t psep = g_DesignPanelsep;
    const int32_t side = g_DesignSidebarWidth;
    // 1.
    TitleBarMetrics metrics;
    metrics.m_pBackground = &m_pTitleBar->GetBackground();
    metrics.m_LineHeight = m_pTitleBar->GetCaption().GetLineHeight();
    Rect strip;
    Rect barRect;
    ComputeTitleAndBodyRects(&strip, &barRect, &metrics, m_pScreenBar->GetBarHeight(), rect);
    m_pTitleBar->SetRect(strip);
    // Must precede the reads below: the middle and background rectangles are asked of the bar once
    // it has its place.
    m_pScreenBar->SetRect(barRect);
    m_ErrorLine.SetRect(m_pScreenBar->GetMiddleRect());
    const int32_t barTop =
        m_pScreenBar->GetBackgroundRect().height > 0 ? m_pScreenBar->GetBackgroundRect().y : barRect.y;
    // 2.
    const int32_t listWidth = g_DesignDesignlistWidth;
    // Centres the list in the sidebar: with a sidebar of 300 and a list of 280 it starts 10 to the
    // right of the strip's edge.
    const Rect list{strip.x + (side - listWidth) / 2, strip.y + strip.height + sep, listWidth,
                    kDesignListHeight};
    m_pDesignList->SetRect(list);
    // 3.
    const int32_t queueTop = list.y + list.height + sep;
    // Starts at the list's left edge but runs to the sidebar's right edge, so in that example it
    // is 290 wide. On a small window the sizes stop at 0 instead of turning negative.
    m_pQueue->SetRect(
        Rect{list.x, queueTop, std::max(0, strip.x + side - list.x), std::max(0, barTop - psep - queueTop)});
    // 4.
    const int32_t left = strip.x + side + psep;
    const int32_t right = barRect.x + barRect.width - psep;
    const int32_t width = std::max(0, right - left);
    // 5.
    const Rect stats{left, list.y, width, m_pStatsPanel->GetPreferredHeight(width)};
    m_pStatsPanel->SetRect(stats);
    // 6.
    const Rect system{left, barTop - psep - kSystemPanelHeight, width, kSystemPanelHeight};
    m_pSystemPanel->SetRect(system);
    // Asked of the system panel only after that panel has its own rectangle.
    m_pBudgetPanel->SetRect(m_pSystemPanel->GetBudgetRect());
    // 7.
    const int32_t viewTop = stats.y + stats.height + psep;
    // Fills the gap between the figures and the system panel. If the figures end at 400, the
    // system panel starts at 700 and the separation is 10, the view starts at 410 and is 280 high;
    // with no room left the height is 0.
    m_pDesignView->SetRect(Rect{left, viewTop, width, std::max(0, system.y - psep - viewTop)});
    // 8.
    m_DesignName.SetRect(Rect{left, strip.y, width, strip.height});
    // 9.
    PlaceDesignBuildButton(&m_DesignButton, rect);
}

void BuildScreen::Draw()
{
    // Checked on every draw, so the error follows the mouse without any hover notification.
    UpdateErrorLine();
    if (GUIResources* gui = GUIResources::Get())
        gui->DrawWhiteBlock(GetRect(), kBlack);
}

void BuildScreen::Update()
{
    // Without a parent the screen is not on display, so it neither claims the keyboard nor updates
    // the queue and the preview.
    if (!GetParent())
        return;
    // A click on a child takes the keyboard; the screen takes it back so that
    // Escape works after any click.
    if (PanelManager* panels = GetPanels()) {
        Panel* focus = panels->GetFocus();
        // Climbs from the focused panel through its parents to learn whether the focus lies within
        // this screen; focus held elsewhere is left alone.
        bool inside = false;
        for (Panel* panel = focus; panel && !inside; panel = panel->GetParent())
            inside = panel == this;
        // A panel that wants text input keeps the focus, otherwise typing into it would be cut off
        // at the next update.
        if (inside && focus != this && !focus->WantsTextInput())
            panels->SetFocus(this);
    }
    m_pQueue->Update();
    m_pDesignView->GetSectionView().GetPreview().Update();
}

// Consumes only the press of Escape; its release and all other keys return false.
bool BuildScreen::OnKey(const KeyEventData& data)
{
    if (data.action == KEY_ACTION_PRESSED && data.key == KEY_ESCAPE) {
        const int32_t leave = 0;
        NotifyParents(&leave);
        return true;
    }
    return false;
}

// --- Notifications ---

bool BuildScreen::OnNotify(Panel* sender, const void* data)
{
    const int32_t code = CodeOf(data);
    // 1.
    if (sender == m_pScreenBar.get() && data) {
        const auto* note = static_cast<const ScreenBarNotification*>(data);
        // The section details follow the button's checked state, and a missing button counts as
        // unchecked.
        if (note->m_Index == SCREENBAR_INFO)
            m_pDesignView->GetSectionView().ShowSectionDetails(note->m_pButton &&
                                                               note->m_pButton->IsChecked());
        return true;
    }
    // 2.
    if (sender == &m_DesignButton && code == CONTROL_NOTIFY_CLICKED) {
        if (CommandRegistry* commands = GetCommands())
            commands->Execute(kDesignCommand, true);
        return true;
    }
    // 3.
    if (sender == m_pStatsPanel.get() && data) {
        const auto* note = static_cast<const ShipStatsNotification*>(data);
        const GameDefinitions* definitions = GameDefinitions::GetCurrent();
        const WeaponDictionary* weapons = definitions ? definitions->GetWeaponDictionary() : nullptr;
        // Needs a notification of kind 0, a weapon dictionary and a shown design; otherwise the
        // highlight stays as it was.
        if (note->m_Kind == 0 && weapons && m_pShownDesign) {
            const DesignBankMasks masks =
                DesignBankMask(m_pShownDesign, weapons->FindWeaponById(note->m_Key), note->m_Row);
            ShipPreview& preview = m_pDesignView->GetSectionView().GetPreview();
            // Old markers go first, so that only the banks of the latest weapon are marked.
            preview.ClearMountMarkers();
            preview.HighlightBanks(masks.m_Masks);
        }
        return true;
    }
    // 4. and 5.
    if (sender == m_pDesignList.get()) {
        // Code 1 is a selection and code 2 an activation. Both show the design and make it the
        // queue's current one; only 2 places orders, and only 1 clears the selected rows of the
        // queue.
        if (code == 1 || code == 2) {
            const ShipDesign* design = m_pDesignList->GetSelectedDesign();
            ShowDesign(design);
            m_pQueue->SetCurrentDesign(design);
            if (code == 1)
                m_pQueue->GetList().SetAllSelected(false);
            UpdateBudget();
            if (code == 2) {
                AddOrders(design);
                // The budget was already updated for the new selection; the orders just added
                // change it again.
                UpdateBudget();
                m_pSystemPanel->RefreshSummary();
                UpdateDesignName();
                UpdateDesignStatus();
            }
        }
        return true;
    }
    // 6.
    if (sender == m_pScreenBar->GetMainButton() && code == CONTROL_NOTIFY_CLICKED) {
        AddOrders(m_pDesignList->GetSelectedDesign());
        UpdateBudget();
        m_pSystemPanel->RefreshSummary();
        return true;
    }
    // 7.
    if (sender == m_pQueue.get()) {
        if (code == 0) {
            const ShipDesign* design = m_pQueue->GetSelectedDesign();
            if (design) {
                // Keeps the list in step with the queue's selection. If the list has no such
                // design, the queue's current design is cleared, yet the ordered design is still
                // shown.
                if (!m_pDesignList->SelectDesign(design))
                    m_pQueue->SetCurrentDesign(nullptr);
                ShowDesign(design);
            }
            UpdateBudget();
        }
        return true;
    }
    // 8.
    if (sender == m_pScreenBar->GetExitButton() && code == CONTROL_NOTIFY_CLICKED) {
        const int32_t leave = 0;
        NotifyParents(&leave);
        return true;
    }
    // 9.
    if (sender == &m_pSystemPanel->GetSummary()) {
        // Has no effect while the screen is closed, but the notification counts as handled either
        // way.
        OnSystemChanged(sender);
        return true;
    }
    return false;
}
