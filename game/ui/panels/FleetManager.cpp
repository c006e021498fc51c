/*
 * Shows the local player's fleets at one map location, lets the layout of one of them be edited
 * and turns the edits into orders for the client. m_Layouts holds an edited layout per listed
 * fleet, keyed by fleet id, while the layout panel works on its own copy for the shown fleet,
 * which must be written back before another fleet replaces it. Refresh rebuilds the list and the
 * store from the client's fleets, and CommitLayouts sends the store out as orders. Fleets and
 * ships are passed around mostly as network ids and looked up again at use, so an id that no
 * longer resolves reads as null.
 */
#include "game/ui/panels/FleetManager.h"

#include "engine/core/LocalizedString.h"
#include "engine/core/Log.h"
#include "engine/core/StringUtil.h"
#include "engine/core/app/Application.h"
#include "engine/net/NetworkIDMap.h"
#include "engine/ui/Button.h"
#include "engine/ui/DialogManager.h"
#include "engine/ui/FrameStyle.h"
#include "engine/ui/GUIResources.h"
#include "engine/ui/LayeredCheckbox.h"
#include "engine/ui/MenuItemList.h"
#include "engine/ui/PanelManager.h"
#include "engine/ui/RectHelpers.h"
#include "engine/ui/TextInputDialog.h"
#include "engine/ui/UIMetrics.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/FleetGroup.h"
#include "game/strategy/model/CommandCost.h"
#include "game/strategy/model/FleetAction.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/ui/controls/FleetShipList.h"
#include "game/ui/controls/ScreenBar.h"
#include "game/ui/controls/ScreenLayout.h"
#include "game/ui/controls/StockUIStyles.h"
#include "game/ui/controls/TextLabel.h"
#include "game/ui/controls/TitleBar.h"
#include "game/ui/panels/FixLayout.h"
#include "game/ui/panels/FleetLayoutPanel.h"
#include "game/ui/panels/FleetManagerDrops.h"
#include "game/ui/panels/FleetMenu.h"
#include "game/ui/panels/SupportPanel.h"
#include "game/ui/screens/StarMapScreen.h"
#include "game/ui/screens/StrategyScreenTexts.h"
#include "game/ui/screens/TurnTimerSource.h"

#include <algorithm>
#include <string>

namespace {

DECLARE_LOCALIZED_STRING(s_InfoTooltip, "TOOLTIP_BARBUTTON_INFO_FLEETMAN");

// Fleet names hold as many characters as profile names.
constexpr int32_t kFleetNameLength = 32;

const float kBlack[4] = {0.0f, 0.0f, 0.0f, 1.0f};

// A mouse-transparent sprite over a round button.
class ButtonIcon : public Panel {
public:
    // A missing sprite is logged and otherwise tolerated: Draw tests the pointer, so the button
    // under it stays usable without its picture.
    explicit ButtonIcon(const char* element)
    {
        // The icon covers the middle of its button, so it has to let the mouse through for the
        // button to get the click.
        SetMouseTransparent(true);
        if (!CreateSpriteFromTable(element, m_pSprite))
            LogWarningLevel(2, "FleetManager: no sprite %s.\n", element);
    }
    void Draw() override
    {
        static const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        if (m_pSprite)
            m_pSprite->Draw(GetRect(), kWhite, 0);
    }

private:
    std::unique_ptr<Sprite> m_pSprite;
};

// The dimming behind an open support panel; it takes the clicks that miss the panel.
class SupportOverlay : public Panel {
public:
    void Draw() override
    {
        const float dim[4] = {0.0f, 0.0f, 0.0f, FleetManager::kOverlayAlpha};
        if (GUIResources* gui = GUIResources::Get())
            gui->DrawWhiteBlock(GetRect(), dim);
    }
};

PanelManager* Panels()
{
    IApplication* application = IApplication::Get();
    return application ? application->GetPanelManager() : nullptr;
}

// Reads the notification data as one integer; null gives -1, so a notification without data
// matches neither code 0 nor a click. The cast is unchecked, which is why OnNotify compares a code
// together with the sender it expects it from.
int32_t CodeOf(const void* data)
{
    return data ? *static_cast<const int32_t*>(data) : -1;
}

// userData is the manager that OpenFleetMenu passed to ShowContextMenu.
void OnFleetMenuPicked(int32_t id, void* userData)
{
    if (auto* manager = static_cast<FleetManager*>(userData))
        manager->OnFleetMenu(id);
}

} // namespace

void RegisterFleetManagerLabels()
{
    // The labels are found by source file name, so s_InfoTooltip must be declared in the same file
    // as this call.
    RegisterLabelsDeclaredIn(__FILE__);
}

FleetManager::FleetManager(StrategyClient* client) : m_pClient(client)
{
    SetMouseTransparent(false);
    TitleBarDesc title;
    title.m_Caption = g_strFleetmanTitle;
    std::copy(g_FleetmanTitlebgColor, g_FleetmanTitlebgColor + 4, title.m_Color);
    m_pTitleBar = std::make_unique<TitleBar>(title);
    m_pTitleBar->SetParent(this);

    ScreenBarDesc bar;
    bar.m_pMainButtonStyle = GetEndTurnButtonStyle();
    bar.m_pExitButtonStyle = GetExitScreenButtonStyle();
    std::copy(g_BarcolorFleetman, g_BarcolorFleetman + 4, bar.m_OverlayColor);
    std::copy(g_BarcolorFleetmanbg, g_BarcolorFleetmanbg + 4, bar.m_BackgroundColor);
    // The caption reuses the rename prompt with an empty name; trimming removes the blank left at
    // the end where the name would stand. OpenRenameDialog fills the same pattern with the real
    // name.
    bar.m_MainCaption = TrimString(FormatToString(g_strFleetmanRenamefleet, ""));
    bar.m_TimerSource = [](float& secondsLeft, float& threshold) {
        TurnTimerSource(&secondsLeft, &threshold);
    };
    // One bit per bar button, so the info button is the single one asked for.
    bar.m_ButtonMask = 1u << SCREENBAR_INFO;
    m_pScreenBar = std::make_unique<ScreenBar>(bar);
    m_pScreenBar->SetParent(this);
    if (LayeredCheckbox* info = m_pScreenBar->GetButton(SCREENBAR_INFO))
        info->SetTooltip(s_InfoTooltip);
    m_LocationText.GetTextBlock().SetAlignment(TextAlign(1, 1, 0));
    m_LocationText.SetStyleFlags(TEXTBOX_SHOW_SCROLLBAR, false);
    m_LocationText.SetMouseTransparent(true);
    LoadTextBoxFont(m_LocationText, DefaultUIFontDesc(kLocationFontHeight));
    // The location text stays a member of this class and is merely lent to the bar, together with
    // a function that draws it at a given alpha. The destructor takes it back before the bar goes.
    m_pScreenBar->SetMiddlePanel(
        &m_LocationText, [](Panel* panel, float alpha) { static_cast<TextBox*>(panel)->DrawAlpha(alpha); },
        true);

    m_pFleetList = std::make_unique<FleetShipList>(client);
    m_pFleetList->SetListFlags(FLEETLIST_MULTISELECT | FLEETLIST_DRAG | FLEETLIST_LAYOUT_BUTTONS);
    m_pFleetList->SetParent(this);
    m_pLayoutPanel = std::make_unique<FleetLayoutPanel>();
    m_pLayoutPanel->SetParent(this);

    for (ImageButton* button : {&m_RefuelButton, &m_RepairButton}) {
        button->SetAppearance(GetRoundButtonStyle());
        button->SetParent(this);
    }
    m_pRefuelIcon = std::make_unique<ButtonIcon>("FLEETMAN_REFUEL_BTNOVERLAY");
    // The icon is a child of the button, not of this panel, so the destructor's loop over this
    // panel's children does not reach it and it is detached separately.
    m_pRefuelIcon->SetParent(&m_RefuelButton);
    m_pRepairIcon = std::make_unique<ButtonIcon>("FLEETMAN_REPAIR_BTNOVERLAY");
    m_pRepairIcon->SetParent(&m_RepairButton);

    // Each panel holds the one reference to its target.
    m_pListTarget = new FleetListDropTarget();
    m_pFleetList->SetAttachedObject(m_pListTarget);
    // Drops the reference that came with new, once the panel has its own. Releasing before
    // attaching would destroy the target. The raw member pointer stays valid only while the panel
    // keeps the attachment.
    m_pListTarget->Release();
    m_pWaveTarget = new FirstWaveDropTarget();
    m_pLayoutPanel->GetGrid().SetAttachedObject(m_pWaveTarget);
    m_pWaveTarget->Release();
    m_pReservesTarget = new ReservesDropTarget();
    m_pLayoutPanel->GetReserves().GetList().SetAttachedObject(m_pReservesTarget);
    m_pReservesTarget->Release();
}

FleetManager::~FleetManager()
{
    // The dialogs and the support panel first, then the owned children, then
    // the drop targets with the panels that hold them.
    m_pRenameDialog.reset();
    m_pSupportPanel.reset();
    m_pSupportOverlay.reset();
    // The location text is a member that outlives this body, while the bar is destroyed inside it,
    // so the link between them is cut first.
    m_pScreenBar->SetMiddlePanel(nullptr, nullptr, false);
    m_pRefuelIcon->SetParent(nullptr);
    m_pRepairIcon->SetParent(nullptr);
    // Works on a copy of the child list, because detaching a child changes the list being walked.
    for (Panel* child : std::vector<Panel*>(GetChildren()))
        child->SetParent(nullptr);
    // From here on the raw target pointers must not be used: the panels give up the references
    // that kept the targets alive.
    m_pFleetList->SetAttachedObject(nullptr);
    m_pLayoutPanel->GetGrid().SetAttachedObject(nullptr);
    m_pLayoutPanel->GetReserves().GetList().SetAttachedObject(nullptr);
    m_Layouts.clear();
    m_pRefuelIcon.reset();
    m_pRepairIcon.reset();
    m_pLayoutPanel.reset();
    m_pFleetList.reset();
    m_pScreenBar.reset();
    m_pTitleBar.reset();
}

FleetManager* FleetManager::GetCurrent()
{
    StarMapScreen* screen = StarMapScreen::GetCurrent();
    return screen ? screen->GetFleetManager() : nullptr;
}

// --- Entering, leaving and the place ---

void FleetManager::OnEnter()
{
    // SetLocation refreshes only while this flag is set, so a location given before entering first
    // appears through the refresh below. That refresh is a full reset and starts from the fleets'
    // own layouts.
    m_bActive = true;
    Refresh(true);
}

// Ends whatever is open before sending the layouts: a rename in progress is dropped without an
// order, and a drag is cancelled so that it cannot end in a drop after the orders have gone out.
void FleetManager::OnLeave()
{
    CloseSupportPanel();
    m_pRenameDialog.reset();
    m_RenameFleetId = 0;
    if (PanelManager* panels = Panels())
        if (panels->GetDragPayload())
            panels->CancelDrag();
    m_bActive = false;
    CommitLayouts();
}

void FleetManager::SetLocation(StarMapNode* location)
{
    // The commit below does not look at the location; it sends the layouts still stored for the
    // old place. The refresh then empties the store, so swapping the two would lose those edits.
    // While inactive only the pointer changes.
    m_pLocation = location;
    if (m_bActive) {
        CommitLayouts();
        Refresh(true);
    }
}

// False for null as well as for a fleet without a best ship. Refresh and the layout buttons put a
// fleet into the editor only when this holds.
bool FleetManager::HasFlagship(const StarFleet* fleet)
{
    return fleet && fleet->GetBestShip() != nullptr;
}

// Null when there is no client or id map, when the id is 0 or unknown, and when it belongs to an
// object of another type, which the dynamic_cast filters out.
StarFleet* FleetManager::FindFleet(uint32_t id) const
{
    const NetworkIDMap* ids = m_pClient ? m_pClient->GetNetworkIDMap() : nullptr;
    return ids && id != 0 ? dynamic_cast<StarFleet*>(ids->Find(id)) : nullptr;
}

StarShip* FleetManager::FindShip(uint32_t id) const
{
    const NetworkIDMap* ids = m_pClient ? m_pClient->GetNetworkIDMap() : nullptr;
    return ids && id != 0 ? dynamic_cast<StarShip*>(ids->Find(id)) : nullptr;
}

// Rebuilds the whole screen for the current location. With reset it forgets the earlier state;
// without it the list's state, the shown fleet, the ship selection, the reserves' scroll position
// and the stored layouts are saved first and put back at the end. The earlier layouts are taken
// from m_Layouts, not from the panel's copy.
void FleetManager::Refresh(bool reset)
{
    FleetLayoutPanel& panel = *m_pLayoutPanel;
    ShipList& reserves = panel.GetReserves().GetList();
    // 1.
    FleetShipListState groups;
    std::map<uint32_t, FleetLayout> previous;
    uint32_t shownId = 0;
    std::vector<uint32_t> shownSelection;
    int32_t reservesScroll = 0;
    if (!reset) {
        m_pFleetList->SaveState(groups);
        previous = std::move(m_Layouts);
        shownId = panel.GetFleet() ? panel.GetFleet()->GetID() : 0;
        // Copied by value, since emptying the panel further down changes the selection it returns.
        shownSelection = panel.GetSelectedShips();
        reservesScroll = reserves.GetScrollPosition();
    }
    // 2-3.
    m_pFleetList->Clear();
    m_LocationText.SetText("");
    m_Layouts.clear();
    ShowFleet(nullptr);
    // 4.
    if (!m_pLocation || !m_pClient)
        return;
    // 5.
    m_LocationText.SetText(m_pLocation->GetDisplayName());
    // 6.
    StarMapScreen* screen = StarMapScreen::GetCurrent();
    StarFleet* mapFleet = screen ? screen->GetSelectedFleet() : nullptr;
    // The fleet selected on the map is preferred, but only if it has a best ship and stands at
    // this location. Otherwise the loop below takes the first listed fleet that has a best ship.
    StarFleet* defaultFleet =
        HasFlagship(mapFleet) && mapFleet->GetLocation() == m_pLocation ? mapFleet : nullptr;
    // 7.
    FleetGroup here;
    m_pClient->GetFleetsAt(here, m_pLocation);
    std::vector<const StarShip*> listed;
    const StrategyPlayer* local = m_pClient->GetLocalPlayer();
    for (StarFleet* fleet : here.GetFleets()) {
        // Foreign and permanent fleets are left out. The store doubles as the record of fleets
        // already handled, so a fleet that turns up twice is listed once.
        if (!fleet || fleet->m_pOwner != local || fleet->m_bPermanent || m_Layouts.count(fleet->GetID()))
            continue;
        if (!defaultFleet && HasFlagship(fleet))
            defaultFleet = fleet;
        const auto old = previous.find(fleet->GetID());
        // A layout the player has already edited wins over the one the fleet carries. Either way
        // it goes through FixLayout, as the fleet's ships may have changed since. The reference
        // points into previous, so adding to m_Layouts does not disturb it.
        const FleetLayout& source = old != previous.end() ? old->second : fleet->m_Layout;
        FleetLayout& layout = m_Layouts[fleet->GetID()];
        FixLayout(&layout, source, fleet);
        for (const auto& ship : fleet->m_Ships)
            if (ship)
                listed.push_back(ship.get());
    }
    m_pFleetList->AddShips(listed);
    // 8.
    if (reset) {
        if (defaultFleet)
            ShowFleet(defaultFleet);
    } else {
        // Comes after AddShips, because the saved state belongs to rows that Clear removed and
        // that have only now been added again.
        m_pFleetList->RestoreState(groups);
        StarFleet* shown = FindFleet(shownId);
        // The store has just been refilled with the fleets listed here, so the count fails for a
        // fleet that has left this place or changed owner, and the default fleet is shown instead.
        if (shown && HasFlagship(shown) && m_Layouts.count(shownId))
            ShowFleet(shown);
        else if (defaultFleet)
            ShowFleet(defaultFleet);
        std::vector<uint32_t> kept;
        // Ships that no longer exist are dropped here. SelectShips then keeps those of the shown
        // fleet, which is why the fleet must be shown before the selection is restored.
        for (uint32_t id : shownSelection)
            if (FindShip(id))
                kept.push_back(id);
        panel.SelectShips(kept);
        reserves.SetScrollPosition(reservesScroll);
    }
    // 9.
    StrategyPlayer* player = m_pClient->GetLocalPlayer();
    FleetActionRefuel refuel;
    // The action objects serve only to ask whether the order would be valid here; no order is
    // given from them.
    refuel.SetInteractive(true);
    m_RefuelButton.SetEnabled(refuel.ValidateLocation(player, m_pLocation));
    FleetActionRepair repair;
    repair.SetInteractive(true);
    m_RepairButton.SetEnabled(repair.ValidateLocation(player, m_pLocation));
    // 10.
    if (m_pFleetList->GetSelectedShips().empty()) {
        uint32_t chosen = 0;
        if (mapFleet && m_pFleetList->EntryOfFleet(mapFleet->GetID()))
            chosen = mapFleet->GetID();
        else if (panel.GetFleet())
            chosen = panel.GetFleet()->GetID();
        else if (!m_pFleetList->GetEntries().empty())
            chosen = m_pFleetList->GetEntries().front()->m_FleetId;
        if (chosen != 0) {
            m_pFleetList->SelectAll(false);
            m_pFleetList->SetFleetRowsSelected(chosen, true);
            // The selection was made by code, so the panel is brought into step directly instead
            // of waiting for a selection notification.
            panel.SelectShips(m_pFleetList->GetSelectedShips());
        }
    }
    UpdateCommandTexts();
}

// --- The layout store ---

void FleetManager::EditFleet(StarFleet* fleet)
{
    // 1-2.
    const uint32_t id = fleet ? fleet->GetID() : 0;
    // The panel takes a copy of the layout, so what is edited there has to be written back to the
    // store, as CommitLayouts, StoreReserveOrder and the layout button handler do.
    m_pLayoutPanel->SetFleet(fleet, fleet ? &LayoutOf(id) : nullptr);
    // 3.
    for (const auto& entry : m_pFleetList->GetEntries()) {
        // Testing the fleet first keeps every row unchecked and inactive when the editor is
        // emptied, whatever id a row carries.
        m_pFleetList->SetLayoutButtonChecked(entry->m_FleetId, fleet && entry->m_FleetId == id);
        m_pFleetList->SetEntryActive(entry->m_FleetId, fleet && entry->m_FleetId == id);
    }
    m_pFleetList->RefreshColours();
    // 4.
    m_pLayoutPanel->SelectShips(m_pFleetList->GetSelectedShips());
    ShowFleetName();
    // Reads the rows of the first-wave list, so it must follow SetFleet, which loads the new
    // fleet.
    UpdateCommandTexts();
}

// Puts a ship into the first wave of its fleet's layout, or moves it there. False means that an id
// did not resolve, that the ship belongs to another fleet or that the command quota is too small.
// True does not mean that the ship moved: a place that overlaps is refused silently. A null
// position keeps the coordinates and changes just the squad.
bool FleetManager::PlaceShip(uint32_t fleetId, uint32_t shipId, int32_t tag, const Point* position)
{
    // 1.
    StarFleet* fleet = FindFleet(fleetId);
    StarShip* ship = FindShip(shipId);
    if (!fleet || !ship || ship->m_pFleet != static_cast<IStarFleet*>(fleet))
        return false;
    // 2.
    FleetLayout& layout = LayoutOf(fleetId);
    std::vector<FleetTemplatePosition>& entries = layout.m_FormationPoints.m_Positions;
    int32_t index = layout.IndexOfShip(static_cast<int32_t>(shipId));
    // 3. A ship joining the first wave needs room in the command quota.
    if (index < 0) {
        const StarShip* best = layout.GetBestCommandShip(*fleet);
        // The quota is the highest single rating, the newcomer's included, not a sum. With a
        // rating of 10 and a cost of 3 joining a wave whose best rating is 8, the capacity is 10:
        // a wave costing 7 accepts the ship (10 is not below 10), one costing 8 refuses it (10 is
        // below 11).
        const int32_t capacity = std::max(ShipCommandRating(ship), best ? ShipCommandRating(best) : 0);
        if (capacity < ShipCommandCost(ship) + layout.GetTotalCommandCost(*fleet))
            return false;
        // The ship joins before the overlap test, so if the wanted place is taken it still stays
        // in the wave, with the entry MakeLayoutEntry gave it.
        entries.push_back(MakeLayoutEntry(*ship));
        index = static_cast<int32_t>(entries.size()) - 1;
    }
    // 4. The move is written only where it overlaps nothing.
    FleetTemplatePosition moved = entries[static_cast<size_t>(index)];
    if (position) {
        moved.m_X = position->x;
        moved.m_Y = position->y;
    }
    moved.m_Squad = tag;
    // Place and squad are written together, so an overlap also leaves the old squad in force.
    if (!LayoutOverlapsAny(moved, entries, true, *fleet))
        entries[static_cast<size_t>(index)] = moved;
    return true;
}

// True means that the ship exists, even if it was not in the wave. The ship is not added to the
// reserves here; MoveToReserves does both steps.
bool FleetManager::RemoveShipFromWave(uint32_t fleetId, uint32_t shipId)
{
    if (!FindShip(shipId))
        return false;
    FleetLayout& layout = LayoutOf(fleetId);
    const int32_t index = layout.IndexOfShip(static_cast<int32_t>(shipId));
    if (index >= 0)
        layout.m_FormationPoints.m_Positions.erase(layout.m_FormationPoints.m_Positions.begin() + index);
    return true;
}

// Moves ships from the wave or from elsewhere in the reserves to just before beforeId, keeping the
// order of shipIds. Taking everything out first lets the same code reorder the reserves: with 5,
// 6, 7, 8, moving 8 before 6 leaves 5, 6, 7 and then gives 5, 8, 6, 7. A beforeId of 0, or one not
// found after the removal, appends at the end.
bool FleetManager::MoveToReserves(uint32_t fleetId, const std::vector<uint32_t>& shipIds, uint32_t beforeId)
{
    // 1.
    if (!FindFleet(fleetId))
        return false;
    FleetLayout& layout = LayoutOf(fleetId);
    std::vector<int32_t>& reserves = layout.m_ExtraShipIds;
    // 2.
    for (uint32_t id : shipIds) {
        const int32_t index = layout.IndexOfShip(static_cast<int32_t>(id));
        if (index >= 0) {
            layout.m_FormationPoints.m_Positions.erase(layout.m_FormationPoints.m_Positions.begin() + index);
        } else {
            const auto last = std::find(reserves.rbegin(), reserves.rend(), static_cast<int32_t>(id));
            // The search runs from the back, and the base of a reverse iterator lies one past its
            // element, so it is advanced once before conversion. In 4, 9, 4 a search for 4 erases
            // the third entry.
            if (last != reserves.rend())
                reserves.erase(std::next(last).base());
        }
    }
    // 3.
    std::vector<int32_t> moved;
    // Ids were taken out above without checking their fleet, but only ships that still belong to
    // this fleet are put back. A ship that has left therefore disappears from the layout.
    for (uint32_t id : shipIds) {
        const StarShip* ship = FindShip(id);
        const auto* fleet = ship ? dynamic_cast<const StarFleet*>(ship->m_pFleet) : nullptr;
        if (fleet && fleet->GetID() == fleetId)
            moved.push_back(static_cast<int32_t>(id));
    }
    // 4.
    auto at = std::find(reserves.begin(), reserves.end(), static_cast<int32_t>(beforeId));
    // 0 stands for no ship. The position is looked up only now because the erasures above would
    // have invalidated an earlier iterator.
    if (beforeId == 0)
        at = reserves.end();
    reserves.insert(at, moved.begin(), moved.end());
    return true;
}

// Writes the panel's copy back to the store, then sends an order for each stored layout whose
// fleet still exists, changed or not. The write-back also happens without a client, so the store
// is current after this call in either case.
void FleetManager::CommitLayouts()
{
    // 1.
    if (StarFleet* shown = m_pLayoutPanel->GetFleet())
        m_Layouts[shown->GetID()] = m_pLayoutPanel->GetLayout();
    if (!m_pClient)
        return;
    // 2-3. The store keeps what the player made; the orders get repaired copies.
    for (const auto& [id, layout] : m_Layouts) {
        StarFleet* fleet = FindFleet(id);
        if (!fleet)
            continue;
        FleetLayout repaired;
        FixLayout(&repaired, layout, fleet);
        FleetLayout order;
        for (const FleetTemplatePosition& entry : repaired.m_FormationPoints.m_Positions) {
            FleetTemplatePosition record = entry;
            const StarShip* ship = FindShip(static_cast<uint32_t>(entry.m_ShipId));
            // The design is read from the ship itself when it can be found, so the order does not
            // depend on a design id stored earlier in the layout.
            record.m_DesignId =
                ship && ship->m_pDesign ? static_cast<int32_t>(ship->m_pDesign->GetID()) : entry.m_DesignId;
            order.m_FormationPoints.m_Positions.push_back(record);
        }
        // Positions and reserves are what the order carries over; anything else in it stays at its
        // default.
        order.m_ExtraShipIds = repaired.m_ExtraShipIds;
        m_pClient->OrderFleetLayout(fleet, order);
    }
}

// Must run while the fleet object still exists, since its id is read from it.
void FleetManager::OnFleetRemoved(StarFleet* fleet)
{
    if (!fleet)
        return;
    const uint32_t id = fleet->GetID();
    m_pFleetList->RemoveFleet(id);
    // The panel has to let go of the fleet as well as the store: otherwise the next CommitLayouts
    // would write the panel's copy back under the removed id.
    if (m_pLayoutPanel->GetFleet() == fleet)
        m_pLayoutPanel->SetFleet(nullptr, nullptr);
    m_Layouts.erase(id);
    if (m_RenameFleetId == id) {
        m_pRenameDialog.reset();
        m_RenameFleetId = 0;
    }
}

// --- Transfers and the fleet menu ---

bool FleetManager::SubmitTransfer(uint32_t sourceFleetId, uint32_t targetFleetId,
                                  const std::vector<uint32_t>& shipIds)
{
    // Unlike TransferToNewFleet this does not refresh the screen; the result says whether the
    // client created an order. A target id of 0 resolves to null, the same argument
    // TransferToNewFleet passes.
    StarFleet* source = FindFleet(sourceFleetId);
    if (!source || !m_pClient)
        return false;
    const std::vector<int32_t> ids(shipIds.begin(), shipIds.end());
    return m_pClient->OrderTransfer(source->GetLocation(), ids, FindFleet(targetFleetId)) != nullptr;
}

// The refresh at the end runs even if the location was not found. It rebuilds the fleet list, so
// shipIds must not refer to the list's own selection; OnFleetMenu passes a copy for that reason.
void FleetManager::TransferToNewFleet(uint32_t locationId, const std::vector<uint32_t>& shipIds)
{
    const NetworkIDMap* ids = m_pClient ? m_pClient->GetNetworkIDMap() : nullptr;
    auto* location = ids ? dynamic_cast<StarMapNode*>(ids->Find(locationId)) : nullptr;
    if (location) {
        const std::vector<int32_t> moved(shipIds.begin(), shipIds.end());
        m_pClient->OrderTransfer(location, moved, nullptr);
    }
    Refresh(false);
}

void FleetManager::OpenFleetMenu()
{
    const std::vector<uint32_t>& ships = m_pFleetList->GetSelectedShips();
    // No menu appears without a selection, without a location or once orders are closed.
    if (ships.empty() || !m_pClient || m_pClient->AreOrdersClosed() || !m_pLocation)
        return;
    PanelManager* manager = Panels();
    MenuItemList* items = nullptr;
    if (!manager || !manager->CreateMenuItemList(&items) || !items)
        return;
    MenuItem create;
    create.id = FLEETMENUITEM_CREATE_FLEET;
    create.text = g_strFleetmenuitemCreateFleet;
    // An unavailable item is greyed rather than left out, so the menu keeps the same two lines.
    create.flags = IsWholeFleet(*m_pClient, ships) ? MENU_ITEM_DISABLED : 0;
    items->InsertItem(create, items->GetCount());
    MenuItem split;
    split.id = FLEETMENUITEM_SPLIT_FLEET;
    split.text = g_strFleetmenuitemSplitFleet;
    split.flags = AllShipsAlone(*m_pClient, ships) ? MENU_ITEM_DISABLED : 0;
    items->InsertItem(split, items->GetCount());
    manager->ShowContextMenu(items, OnFleetMenuPicked, this, GetPopupMenuStyle(), nullptr, nullptr);
    // Gives back the reference obtained from CreateMenuItemList, and only after the menu has been
    // shown with the list.
    items->Release();
}

void FleetManager::OnFleetMenu(int32_t item)
{
    if (!m_pClient || !m_pLocation)
        return;
    // A copy, because TransferToNewFleet refreshes the screen and changes the list's selection
    // while the loop below is still running.
    const std::vector<uint32_t> ships = m_pFleetList->GetSelectedShips();
    if (item == FLEETMENUITEM_CREATE_FLEET) {
        TransferToNewFleet(m_pLocation->GetID(), ships);
    } else if (item == FLEETMENUITEM_SPLIT_FLEET) {
        for (uint32_t id : ships) {
            const StarShip* ship = FindShip(id);
            const auto* fleet = ship ? dynamic_cast<const StarFleet*>(ship->m_pFleet) : nullptr;
            // The count is read afresh for each ship, so once transfers have cut a fleet down to
            // one ship, that ship stays. Of a selected fleet of three, two then leave into fleets
            // of their own.
            if (fleet && fleet->GetShipCount() > 1)
                TransferToNewFleet(m_pLocation->GetID(), {id});
        }
    }
}

// --- Formations, reserves and texts ---

void FleetManager::SelectFormationButton(int32_t index)
{
    m_pLayoutPanel->SelectSquad(index);
}

// A negative index from the panel counts as squad 0, so the result can be stored in a layout entry
// as it is.
int32_t FleetManager::GetSelectedFormation() const
{
    return std::max(0, m_pLayoutPanel->GetSelectedSquad());
}

// Makes the order of the rows on screen the stored order of the reserves. The sort field and
// direction are read first and set again at the end, because the refresh in between rebuilds the
// list.
void FleetManager::StoreReserveOrder()
{
    ShipList& reserves = m_pLayoutPanel->GetReserves().GetList();
    const int32_t field = reserves.GetSortField();
    const bool ascending = reserves.IsAscending();
    if (StarFleet* shown = m_pLayoutPanel->GetFleet()) {
        // The panel's own edits (squads) go with the new order.
        FleetLayout& layout = m_Layouts[shown->GetID()];
        layout = m_pLayoutPanel->GetLayout();
        // The ids are collected anew from the rows, top to bottom, in place of the old order.
        layout.m_ExtraShipIds.clear();
        for (int32_t i = 0; i < reserves.GetItemCount(); ++i)
            if (const StarShip* ship = reserves.GetShip(i))
                layout.m_ExtraShipIds.push_back(static_cast<int32_t>(ship->GetID()));
    }
    Refresh(false);
    ShipList& after = m_pLayoutPanel->GetReserves().GetList();
    // With no sort field the rows already stand in the order just stored, so sorting is skipped.
    after.SetSortOrder(field, ascending);
    if (field != ShipList::SORT_NONE)
        after.Sort();
}

// Gives a first-wave ship the squad chosen in the toggles. The change is made in the panel's copy;
// CommitLayouts then stores and orders it. A ship without a wave entry, such as one in the
// reserves, is left alone.
void FleetManager::SetEntrySquad(uint32_t shipId)
{
    FleetLayout& layout = m_pLayoutPanel->GetLayout();
    const int32_t index = layout.IndexOfShip(static_cast<int32_t>(shipId));
    if (index < 0)
        return;
    layout.m_FormationPoints.m_Positions[static_cast<size_t>(index)].m_Squad = GetSelectedFormation();
    CommitLayouts();
}

// Both figures come from the first-wave rows, though the quota is written under the reserves.
// Costs add up while the quota is the highest single rating, as in PlaceShip: costs 2, 3, 4 with
// ratings 5, 12, 0 show 9 and 12. An empty wave shows 0 for both.
void FleetManager::UpdateCommandTexts()
{
    int32_t cost = 0;
    int32_t quota = 0;
    ShipList& wave = m_pLayoutPanel->GetFirstWave().GetList();
    for (int32_t i = 0; i < wave.GetItemCount(); ++i)
        if (const StarShip* ship = wave.GetShip(i)) {
            cost += ShipCommandCost(ship);
            quota = std::max(quota, ShipCommandRating(ship));
        }
    m_pLayoutPanel->GetFirstWave().GetQuotaText().SetText(std::string(g_strFleetmanCommandcost) + ": " +
                                                          std::to_string(cost));
    m_pLayoutPanel->GetReserves().GetQuotaText().SetText(std::string(g_strFleetmanCommandquota) + ": " +
                                                         std::to_string(quota));
}

void FleetManager::ShowFleetName()
{
    const StarFleet* fleet = m_pLayoutPanel->GetFleet();
    TextBox& title = m_pLayoutPanel->GetTitle();
    title.SetText(fleet ? fleet->m_Name : "");
    title.SetHidden(fleet == nullptr);
}

std::vector<int32_t> FleetManager::GetSelectedFleetIds() const
{
    std::vector<int32_t> ids;
    for (uint32_t id : m_pFleetList->GetSelectedFleets())
        ids.push_back(static_cast<int32_t>(id));
    return ids;
}

// --- Support panels and renaming ---

void FleetManager::OpenSupportPanel(bool repair)
{
    // Closes an earlier panel first, so at most one support panel with its overlay exists.
    CloseSupportPanel();
    m_pSupportOverlay = std::make_unique<SupportOverlay>();
    // The overlay becomes a child before the panel does, since it belongs behind it.
    m_pSupportOverlay->SetParent(this);
    m_pSupportOverlay->SetRect(GetRect());
    if (repair)
        m_pSupportPanel = std::make_unique<RepairPanel>(m_pClient);
    else
        m_pSupportPanel = std::make_unique<RefuelPanel>(m_pClient);
    m_pSupportPanel->SetParent(this);
    m_pSupportPanel->SetRect(
        CenterRectIn(Rect{0, 0, SupportPanel::kWidth, SupportPanel::kHeight}, GetRect()));
    m_pSupportPanel->SetLocation(m_pLocation);
    m_pSupportPanel->ClearAllocations();
    m_pSupportPanel->Activate();
    m_pSupportPanel->Refresh();
    m_pSupportPanel->TakeFocus();
}

// Does nothing when no panel is open, so OnLeave and OpenSupportPanel call it without asking. The
// panel is deactivated while it still has its parent.
void FleetManager::CloseSupportPanel()
{
    if (m_pSupportPanel) {
        m_pSupportPanel->Deactivate();
        m_pSupportPanel->SetParent(nullptr);
    }
    m_pSupportPanel.reset();
    if (m_pSupportOverlay)
        m_pSupportOverlay->SetParent(nullptr);
    m_pSupportOverlay.reset();
}

void FleetManager::OpenRenameDialog()
{
    // Renaming applies to the fleet selected in the list, which need not be the one in the layout
    // editor, and only when exactly one is selected.
    const std::vector<uint32_t>& fleets = m_pFleetList->GetSelectedFleets();
    if (fleets.size() != 1)
        return;
    StarFleet* fleet = FindFleet(fleets.front());
    if (!fleet) {
        LogWarningLevel(2, "FleetManager: Trying to rename a fleet that does not exist.\n");
        return;
    }
    m_pRenameDialog.reset();
    TextInputDialogDesc desc;
    desc.m_Prompt = FormatToString(g_strFleetmanRenamefleet, fleet->m_Name.c_str());
    desc.m_MaxLength = kFleetNameLength;
    desc.m_DefaultText = fleet->m_Name;
    std::copy(g_BarcolorFleetman, g_BarcolorFleetman + 4, desc.m_BorderColor);
    std::copy(g_BarcolorFleetmanbg, g_BarcolorFleetmanbg + 4, desc.m_FillColor);
    m_pRenameDialog = std::make_unique<TextInputDialog>(desc);
    // The id is kept rather than the pointer, because the fleet may be gone by the time the dialog
    // is answered; OnFleetRemoved compares against this id to close the dialog.
    m_RenameFleetId = fleet->GetID();
    m_pRenameDialog->SetResultCallback(&FleetManager::OnRenameDone, this);
    const Rect size{0, 0, kRenameDialogWidth, m_pRenameDialog->ComputeHeight()};
    m_pRenameDialog->Show(CenterRectIn(size, GetRect()), true);
}

void FleetManager::OnRenameDone(Dialog* dialog, int32_t result, void* userData)
{
    auto* manager = static_cast<FleetManager*>(userData);
    // A result from a dialog other than the current one is ignored. The comparison must come
    // first, as the end of this function destroys the current dialog.
    if (!manager || !dialog || dialog != manager->m_pRenameDialog.get())
        return;
    StarFleet* fleet = manager->FindFleet(manager->m_RenameFleetId);
    // Only result 1 leads to an order, and only if the fleet can still be found; in the other
    // cases the dialog just closes.
    if (result == 1 && fleet && manager->m_pClient) {
        manager->m_pClient->OrderFleetName(fleet, manager->m_pRenameDialog->GetText());
        if (manager->m_pLayoutPanel->GetFleet() == fleet)
            manager->ShowFleetName();
        manager->Refresh(false);
    }
    // The dialog manager is done with the dialog once its result is delivered.
    manager->m_RenameFleetId = 0;
    manager->m_pRenameDialog.reset();
}

// --- Panel ---

void FleetManager::Update()
{
    // While the rename dialog is open the focus is left alone, so that typing is not interrupted.
    if (!GetParent() || m_pRenameDialog)
        return;
    // An open support panel is updated in place of the focus handling below, so it keeps the focus
    // it took when it opened.
    if (m_pSupportPanel) {
        m_pSupportPanel->Update();
        return;
    }
    PanelManager* panels = Panels();
    Panel* focus = panels ? panels->GetFocus() : nullptr;
    // Focus comes back to this panel when nobody has it, or when a child has it that does not want
    // text input; that keeps Escape and the keys 1 to 5 arriving in OnKey. Focus held outside this
    // panel is not touched.
    bool inside = false;
    for (Panel* panel = focus; panel && !inside; panel = panel->GetParent())
        inside = panel == this;
    // Also when a closed dialog took the focus with it.
    if (panels && (!focus || (inside && focus != this && !focus->WantsTextInput())))
        panels->SetFocus(this);
}

void FleetManager::Draw()
{
    if (GUIResources* gui = GUIResources::Get())
        gui->DrawWhiteBlock(GetRect(), kBlack);
    GetThinBorderFrame().Draw(m_ListFrame, g_FleetmanListBorderColor);
}

void FleetManager::OnResize(const Rect& rect)
{
    const int32_t s = GetPanelSeparation();
    // 1.
    TitleBarMetrics metrics;
    metrics.m_pBackground = &m_pTitleBar->GetBackground();
    metrics.m_LineHeight = m_pTitleBar->GetCaption().GetLineHeight();
    Rect title;
    Rect barRect;
    ComputeTitleAndBodyRects(&title, &barRect, &metrics, m_pScreenBar->GetBarHeight(), rect);
    m_pTitleBar->SetRect(title);
    m_pScreenBar->SetRect(barRect);
    // Follows the bar's own SetRect, because the middle area is derived from the bar's placement.
    m_LocationText.SetRect(m_pScreenBar->GetMiddleRect());
    // The body ends at the top of the bar's background when it has one, otherwise at the top of
    // the bar itself.
    const int32_t bodyTop =
        m_pScreenBar->GetBackgroundRect().height > 0 ? m_pScreenBar->GetBackgroundRect().y : barRect.y;
    // 4.
    const int32_t frameTop = title.y + title.height + s;
    // With a title 40 high at y 0, a separation of 4 and the body ending at 700, the frame starts
    // at 44 and is 652 high. The clamp keeps the height from going negative in a very low window.
    m_ListFrame = Rect{title.x + s, frameTop, g_FleetmanFleetlistWidth, std::max(0, bodyTop - s - frameTop)};
    Rect inner;
    GetThinBorderFrame().GetInnerRect(&inner, m_ListFrame);
    m_pFleetList->SetRect(inner);
    // 5. The support buttons at the main area's top right, the layout panel below them.
    const int32_t left = m_ListFrame.x + m_ListFrame.width + s;
    const int32_t right = rect.x + rect.width - s;
    // Follows the caption's line height but never drops below 20: a line height of 40 gives 28,
    // one of 20 gives 18 and is raised to 20.
    const int32_t buttonSize = std::max(20, m_pTitleBar->GetCaption().GetLineHeight() / 2 + 8);
    const int32_t buttonsTop = frameTop;
    m_RepairButton.SetRect(Rect{right - buttonSize, buttonsTop, buttonSize, buttonSize});
    // Sits left of the repair button with one separation between them. With the right edge at
    // 1000, size 28 and separation 4, repair starts at 972 and refuel runs from 940 to 968.
    m_RefuelButton.SetRect(Rect{right - 2 * buttonSize - s, buttonsTop, buttonSize, buttonSize});
    for (ImageButton* button : {&m_RefuelButton, &m_RepairButton}) {
        const Rect& r = button->GetRect();
        Panel* icon = button == &m_RefuelButton ? m_pRefuelIcon.get() : m_pRepairIcon.get();
        // The icon is inset by 3 on each side, so a button of 28 holds an icon of 22.
        icon->SetRect(Rect{r.x + 3, r.y + 3, std::max(0, r.width - 6), std::max(0, r.height - 6)});
    }
    const int32_t mainTop = std::max(frameTop, buttonsTop + buttonSize + s);
    m_MainArea = Rect{left, mainTop, std::max(0, right - left), std::max(0, bodyTop - s - mainTop)};
    m_pLayoutPanel->SetRect(m_MainArea);
    // 6.
    if (m_pSupportOverlay)
        m_pSupportOverlay->SetRect(rect);
    // An open support panel or rename dialog is centred again from its present rectangle, not
    // built anew.
    if (m_pSupportPanel)
        m_pSupportPanel->SetRect(CenterRectIn(m_pSupportPanel->GetRect(), rect));
    if (m_pRenameDialog)
        m_pRenameDialog->SetRect(CenterRectIn(m_pRenameDialog->GetRect(), rect));
}

bool FleetManager::OnKey(const KeyEventData& data)
{
    if (data.action != KEY_ACTION_PRESSED)
        return false;
    if (data.key == KEY_ESCAPE) {
        // Sends code 0 upward, just as the exit button does in OnNotify. The parents get the
        // address of a local variable, so the value must be read during the call.
        const int32_t leave = 0;
        NotifyParents(&leave);
        return true;
    }
    // Maps the characters to toggle indices 0 to 4, so '3' gives 2. The range has to agree with
    // FleetLayoutPanel::kSquadCount.
    if (data.key >= '1' && data.key <= '5') {
        SelectFormationButton(data.key - '1');
        return true;
    }
    return false;
}

// Sorts notifications by sender first, because the sender decides what data points to. True ends
// the notification here and false lets it go on to the parents; what no branch recognises also
// ends here.
bool FleetManager::OnNotify(Panel* sender, const void* data)
{
    const int32_t code = CodeOf(data);
    // 1.
    if (sender == m_pScreenBar->GetExitButton() && code == CONTROL_NOTIFY_CLICKED) {
        const int32_t leave = 0;
        NotifyParents(&leave);
        return true;
    }
    if (sender == m_pFleetList.get() && data) {
        const auto* note = static_cast<const FleetShipListNotification*>(data);
        // 2.
        if (note->m_Kind == FleetShipListNotification::KIND_SELECTION) {
            // One direction of the selection link: the list's choice goes to the editor, which
            // keeps the ships of the fleet it shows.
            m_pLayoutPanel->SelectShips(m_pFleetList->GetSelectedShips());
            return true;
        }
        // 4.
        if (note->m_Kind == FleetShipListNotification::KIND_CONTEXT_MENU) {
            OpenFleetMenu();
            return false;
        }
        // 5.
        if (note->m_Kind == FleetShipListNotification::KIND_LAYOUT_BUTTON) {
            // The panel's edits are saved before ShowFleet replaces them with another fleet's
            // layout.
            if (StarFleet* shown = m_pLayoutPanel->GetFleet())
                m_Layouts[shown->GetID()] = m_pLayoutPanel->GetLayout();
            StarFleet* fleet = FindFleet(note->m_FleetId);
            // A fleet that cannot be found or has no best ship empties the editor instead.
            ShowFleet(HasFlagship(fleet) ? fleet : nullptr);
            return true;
        }
    }
    // 3. The layout panel's selection goes on to the parents.
    if (sender == m_pLayoutPanel.get() && code == 0)
        return false;
    // 6.
    if ((sender == &m_RefuelButton || sender == &m_RepairButton) && code == CONTROL_NOTIFY_CLICKED) {
        OpenSupportPanel(sender == &m_RepairButton);
        return true;
    }
    // 7.
    if (m_pSupportPanel && sender == m_pSupportPanel.get() && code == 0) {
        CloseSupportPanel();
        // Keeps the selection and the stored layouts while bringing the list and the two support
        // buttons up to date.
        Refresh(false);
        return true;
    }
    // 8.
    if (sender == m_pScreenBar->GetMainButton() && code == CONTROL_NOTIFY_CLICKED) {
        OpenRenameDialog();
        return true;
    }
    // 9.
    if (sender == m_pScreenBar.get() && data) {
        const auto* note = static_cast<const ScreenBarNotification*>(data);
        if (note->m_Index == SCREENBAR_INFO) {
            LayoutGrid& grid = m_pLayoutPanel->GetGrid();
            // Flips the ship name flag and leaves the other grid flags as they are, so the info
            // button works as a switch.
            grid.SetGridFlags(grid.GetGridFlags() ^ LayoutGrid::kShowNames);
        }
        return true;
    }
    return true;
}
