/*
 * Fills the side panel from m_pFleet and turns clicks, menu picks, drops and removal events into
 * calls on the client, the star map screen or the list. Refresh is the shared rebuild path: title
 * and list first, then button states, then layout. Steps that may regroup ships save the list's
 * view state before they act and restore it after the rebuild, because the rebuild empties the
 * list. The fleet is held as a plain pointer, so a removal event has to clear it before the next
 * rebuild. The drop target and the popup callback also point back at the panel without owning it.
 */
#include "game/ui/panels/FleetInfoPanel.h"

#include "engine/core/LocalizedString.h"
#include "engine/core/Log.h"
#include "engine/core/StringUtil.h"
#include "engine/core/app/Application.h"
#include "engine/net/NetworkIDMap.h"
#include "engine/ui/Button.h"
#include "engine/ui/CommandMenu.h"
#include "engine/ui/CommandRegistry.h"
#include "engine/ui/DragObject.h"
#include "engine/ui/MenuItemList.h"
#include "engine/ui/PanelManager.h"
#include "engine/ui/UIEventSounds.h"
#include "engine/ui/UIMetrics.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyEvents.h"
#include "game/strategy/model/TradeSector.h"
#include "game/ui/controls/PanelHelpers.h"
#include "game/ui/controls/ShipDragPayload.h"
#include "game/ui/controls/SpriteBars.h"
#include "game/ui/controls/StockUIStyles.h"
#include "game/ui/controls/TextLabel.h"
#include "game/ui/panels/FleetMenu.h"
#include "game/ui/screens/StarMapScreen.h"
#include "game/ui/screens/StrategyScreenTexts.h"

#include <algorithm>

namespace {

// Each pointer is paired with an entry that receives its address and a text key. The title
// pointers are read again at each rebuild, while the constructor reads the three captions once.
const char* s_TitleAtSystem = "";
LocalizedString s_TitleAtSystemEntry(&s_TitleAtSystem, "FLEETINFO_TITLE_AT_SYSTEM");
const char* s_TitleInSector = "";
LocalizedString s_TitleInSectorEntry(&s_TitleInSector, "FLEETINFO_TITLE_IN_SECTOR");
const char* s_TitleInDeepSpace = "";
LocalizedString s_TitleInDeepSpaceEntry(&s_TitleInDeepSpace, "FLEETINFO_TITLE_IN_DEEPSPACE");
const char* s_MoveCaption = "";
LocalizedString s_MoveCaptionEntry(&s_MoveCaption, "FLEETINFO_BTN_MOVE");
const char* s_ManageCaption = "";
LocalizedString s_ManageCaptionEntry(&s_ManageCaption, "FLEETINFO_BTN_MANAGEFLEETS");
const char* s_ActionCaption = "";
LocalizedString s_ActionCaptionEntry(&s_ActionCaption, "FLEETINFO_BTN_ACTION");

// The fleet commands of the Action menu, in id order (colonize ... guard).
constexpr int32_t kFirstFleetCommand = 34;
// Both ends belong to the range, so OpenCommandMenu asks about 46 - 34 + 1 = 13 ids.
constexpr int32_t kLastFleetCommand = 46;
constexpr uint32_t kCommandEnabled = 1;

// A plain function, because the popup takes a callback and an untyped pointer. OpenFleetMenu
// passes the panel as userData, and the cast here must name that same type.
void OnFleetMenuPicked(int32_t id, void* userData)
{
    if (auto* panel = static_cast<FleetInfoPanel*>(userData))
        panel->OnFleetMenuChosen(id);
}

// A missing sprite gives a warning and a null pointer, not a failure; Draw tests for null before
// it uses the bar.
std::unique_ptr<Sprite> BarSprite(const char* name)
{
    std::unique_ptr<Sprite> sprite;
    if (!CreateSpriteFromTable(name, sprite))
        LogWarningLevel(2, "FleetInfoPanel: no sprite %s.\n", name);
    return sprite;
}

} // namespace

// The list's drop target: ship payloads only; the panel does the moving.
class FleetInfoDropTarget : public DropTarget {
public:
    explicit FleetInfoDropTarget(FleetInfoPanel* panel) : m_pPanel(panel) {}
    int32_t GetKind() const override { return 0; }
    bool DragEnter(DragObject* payload, int32_t, int32_t) override
    {
        // The payload is judged by its kind here, before any cast. DragOver gets no payload and so
        // checks the panel alone.
        return m_pPanel && payload && payload->GetKind() == ShipDragPayload::kKind;
    }
    void DragLeave() override {}
    bool DragOver(int32_t, int32_t) override { return m_pPanel != nullptr; }
    void Drop(DragObject* payload, int32_t x, int32_t y) override
    {
        if (!m_pPanel || !StarMapScreen::GetCurrent())
            return;
        // Runs before the payload is checked, so it takes effect even for a drop that is refused
        // just below.
        m_pPanel->GetList().IgnoreNextClick();
        auto* ships = dynamic_cast<ShipDragPayload*>(payload);
        // A null or foreign payload leaves ships null, and the test stops there before payload is
        // dereferenced.
        if (!ships || payload->GetKind() != ShipDragPayload::kKind)
            return;
        m_pPanel->OnListDrop(ships->GetShipIds(), x, y);
        // Played for any ship payload that gets this far, even when OnListDrop decides that
        // nothing moves.
        PlayUIEvent("UI_DRAG_STOP");
    }
    // The panel goes before the list lets go of the target.
    void Forget() { m_pPanel = nullptr; }

private:
    // Not owned. Forget sets it to null, and the methods that use it test it first.
    FleetInfoPanel* m_pPanel = nullptr;
};

FleetInfoPanel::FleetInfoPanel(StrategyClient* client) : MainScreenSidePanel(kWidth, 200), m_pClient(client)
{
    SetMouseTransparent(false);
    m_pBarTop = BarSprite("FLEETINFO_BUTTONBAR_TOP");
    m_pBarFill = BarSprite("FLEETINFO_BUTTONBAR_FILL");
    m_pBarBottom = BarSprite("FLEETINFO_BUTTONBAR_BTM");
    m_Title.SetParent(this);
    m_Title.SetMouseTransparent(true);
    m_Title.SetStyleFlags(TEXTBOX_SHOW_SCROLLBAR, false);
    LoadTextBoxFont(m_Title, DefaultUIFontDesc(kTitleFontHeight));
    m_Move.SetCaption(s_MoveCaption);
    m_Manage.SetCaption(s_ManageCaption);
    m_Action.SetCaption(s_ActionCaption);
    for (LCRButton* button : {&m_Move, &m_Manage, &m_Action})
        button->SetParent(this);
    // The list must exist before the Refresh at the end of the constructor, which saves, clears
    // and lays it out.
    m_pList = std::make_unique<FleetShipList>(client);
    m_pList->SetParent(this);
    m_pList->SetListFlags(kListFlags);
    m_pDropTarget = new FleetInfoDropTarget(this);
    m_pList->SetAttachedObject(m_pDropTarget);
    m_pDropTarget->Release(); // the list holds the one reference
    // No fleet is set yet, so this first pass leaves the title and list hidden and the three
    // buttons disabled.
    Refresh();
}

FleetInfoPanel::~FleetInfoPanel()
{
    m_pCommandMenu.reset();
    // Must come before the list lets go: the list has the one counted reference, so m_pDropTarget
    // may dangle after the next line. Should something else still hold the target, it now refuses
    // drags.
    m_pDropTarget->Forget();
    m_pList->SetAttachedObject(nullptr);
    m_pList->SetParent(nullptr);
    m_pList.reset();
    // Walks a copy of the child list, so that detaching a child cannot upset the loop. The title
    // and buttons are members destroyed after this body, and by then they no longer have this
    // panel as parent.
    for (Panel* child : std::vector<Panel*>(GetChildren()))
        child->SetParent(nullptr);
}

void FleetInfoPanel::SetFleet(StarFleet* fleet)
{
    // The pointer is kept without ownership, and the rebuild runs even when the same fleet is set
    // again.
    m_pFleet = fleet;
    Refresh();
}

void FleetInfoPanel::Update()
{
    // A panel that is not the screen's own fleet panel keeps the fleet it was given. The
    // comparison limits the costly rebuild to a change of selection.
    if (StarMapScreen* screen = StarMapScreen::GetCurrent())
        if (screen->GetFleetInfoPanel() == this && screen->GetSelectedFleet() != m_pFleet)
            SetFleet(screen->GetSelectedFleet());
    // Runs on each update, because ending the turn or committing a fleet changes the buttons
    // without changing the selection.
    UpdateButtons();
}

void FleetInfoPanel::Refresh()
{
    RefreshContents();
    UpdateButtons();
    // Setting the unchanged rect is how the layout is run again after the contents changed.
    SetRect(GetRect());
}

void FleetInfoPanel::RefreshContents()
{
    // 1. Where the fleet is.
    std::string title;
    if (m_pFleet) {
        // Tried from the most specific place down. A location that is null or not a StarSystem
        // fails the cast, then a sector is tried, and with neither the fleet counts as in deep
        // space.
        if (auto* system = dynamic_cast<StarSystem*>(m_pFleet->GetLocationSystem()))
            title = FormatToString(s_TitleAtSystem, system->GetDisplayName());
        else if (const TradeSector* sector = m_pFleet->GetLocationOther())
            title = FormatToString(s_TitleInSector, sector->GetName().c_str());
        else
            title = s_TitleInDeepSpace;
    }
    m_Title.SetText(title);
    // 2. The list again, keeping the groups the player opened.
    FleetShipListState saved;
    // Has to precede Clear, which would leave no groups or selection to save.
    m_pList->SaveState(saved);
    m_pList->Clear();
    // With no fleet the list stays empty and the saved state is dropped, so folding is not carried
    // across a spell without a selection.
    if (!m_pFleet || !m_pClient)
        return;
    // 3-4. The local player's fleets at the place.
    const StrategyPlayer* local = m_pClient->GetLocalPlayer();
    std::vector<StarFleet*> fleets;
    m_pClient->CollectFleetsAt(fleets, m_pFleet);
    std::vector<uint32_t> ownShips;
    std::vector<StarFleet*> listed;
    for (StarFleet* fleet : fleets) {
        // A place may name a fleet twice while the view catches up: list it once.
        if (!fleet || fleet->m_pOwner != local ||
            std::find(listed.begin(), listed.end(), fleet) != listed.end())
            continue;
        // Serves twice: as the record of fleets already added, and as the set that step 6 walks.
        listed.push_back(fleet);
        for (int32_t i = 0; i < fleet->GetShipCount(); ++i)
            if (const StarShip* ship = fleet->GetShip(i)) {
                m_pList->AddShip(ship);
                if (fleet == m_pFleet)
                    ownShips.push_back(ship->GetID());
            }
    }
    // 5. The shown fleet starts selected.
    m_pList->RestoreState(saved);
    // Looks at the selection after the restore. If fleet 7 is shown and two of its five ships were
    // selected, that choice stays; if the restored selection lies only in fleet 9, it is replaced
    // by all listed ships of fleet 7.
    const std::vector<uint32_t>& selected = m_pList->GetSelectedFleets();
    if (std::find(selected.begin(), selected.end(), m_pFleet->GetID()) == selected.end())
        m_pList->SelectShips(ownShips);
    // 6. Fleets that take no orders or guard start folded, until the player opens them.
    for (const StarFleet* fleet : listed) {
        if (!fleet->m_bPermanent && !fleet->HasFlags(StarFleet::FLAG_GUARD))
            continue;
        // A fleet with a saved entry was in the list before this rebuild, so its restored state
        // wins. Without this test a group the player had opened would fold again at each refresh.
        const bool known =
            std::any_of(saved.m_Entries.begin(), saved.m_Entries.end(),
                        [fleet](const auto& entry) { return entry.m_FleetId == fleet->GetID(); });
        if (!known)
            m_pList->SetEntryExpanded(fleet->GetID(), false);
    }
}

void FleetInfoPanel::UpdateButtons()
{
    const bool fleet = m_pFleet != nullptr;
    m_Title.SetHidden(!fleet);
    m_pList->SetHidden(!fleet);
    const bool turnOpen = m_pClient && !m_pClient->HasEndedTurn();
    // Move needs just a fleet and stays enabled after the turn has ended, unlike the other two.
    SetButtonEnabled(m_Move, fleet);
    SetButtonEnabled(m_Action, fleet && turnOpen);
    // The fleet test comes first and guards the dereferences after it. A fleet without waypoints
    // passes whatever its committed state; one with waypoints must not be committed.
    SetButtonEnabled(m_Manage, fleet && turnOpen && !m_pFleet->m_bPermanent &&
                                   (m_pFleet->GetWaypoints() == nullptr || !m_pFleet->IsCommitted()));
}

void FleetInfoPanel::OnResize(const Rect& rect)
{
    const int32_t margin = g_FleetinfoButtonbarMargin;
    const int32_t s = GetPanelSeparation();
    // 1. The button bar across the top.
    const int32_t buttonHeight = m_Move.GetPreferredHeight();
    m_BarRect = Rect{rect.x, rect.y, GetPreferredWidth(), buttonHeight + 2 * margin};
    LayoutButtonBar(m_BarRect, margin, buttonHeight, m_Move, m_Manage, m_Action);
    // 2. The title line under it.
    const int32_t line = m_Title.GetTextBlock().GetFont().GetLineHeight();
    const int32_t titleTop = m_BarRect.y + m_BarRect.height + s;
    m_Title.SetRect(Rect{rect.x + margin, titleTop, rect.width - 2 * margin, line});
    // 3. The list down to the bottom (the screen keeps its bottom strip free).
    const int32_t listTop = titleTop + line + s;
    m_pList->SetRect(
        Rect{rect.x + margin, listTop, rect.width - 2 * margin, std::max(0, rect.y + rect.height - listTop)});
}

void FleetInfoPanel::Draw()
{
    // The bar is drawn with all three pieces or not at all.
    if (m_pBarTop && m_pBarFill && m_pBarBottom)
        DrawThreePieceBarV(*m_pBarTop, *m_pBarFill, *m_pBarBottom, m_BarRect);
}

bool FleetInfoPanel::OnNotify(Panel* sender, const void* data)
{
    // The data is read as a leading 32-bit code, and null counts as code 0. The list is handled
    // first because its codes are its own numbering, separate from the button click code.
    const int32_t code = data ? *static_cast<const int32_t*>(data) : 0;
    if (sender == m_pList.get()) {
        if (code != FleetShipListNotification::KIND_CONTEXT_MENU)
            return false;
        OpenFleetMenu();
        return true;
    }
    if (code != CONTROL_NOTIFY_CLICKED)
        return false;
    StarMapScreen* screen = StarMapScreen::GetCurrent();
    if (sender == &m_Move) {
        if (screen && m_Move.IsEnabled())
            screen->ToggleFleetMoveMode();
        // A click on one of the three buttons is reported as handled even if it had no effect.
        return true;
    }
    if (sender == &m_Manage) {
        if (screen && m_Manage.IsEnabled())
            screen->SwitchMode(StarMapScreen::MODE_FLEET_MANAGER);
        return true;
    }
    if (sender == &m_Action) {
        if (m_Action.IsEnabled())
            OpenCommandMenu();
        return true;
    }
    return false;
}

void FleetInfoPanel::TransferShips(uint32_t sourceFleetId, uint32_t targetFleetId,
                                   const std::vector<uint32_t>& shipIds)
{
    const NetworkIDMap* ids = m_pClient ? m_pClient->GetNetworkIDMap() : nullptr;
    auto* source = ids ? dynamic_cast<StarFleet*>(ids->Find(sourceFleetId)) : nullptr;
    // Also covers a missing client or id map, since source is null then. Past this point both
    // m_pClient and ids can be used without another test.
    if (!source)
        return;
    auto* target = targetFleetId != 0 ? dynamic_cast<StarFleet*>(ids->Find(targetFleetId)) : nullptr;
    FleetShipListState saved;
    m_pList->SaveState(saved);
    const std::vector<int32_t> moved(shipIds.begin(), shipIds.end());
    StarFleet* result = m_pClient->OrderTransfer(source->GetLocation(), moved, target);
    if (result) {
        // The screen's selection changes along with the panel's. Otherwise the next Update would
        // see a difference and switch back to the fleet selected before.
        if (StarMapScreen* screen = StarMapScreen::GetCurrent())
            screen->SelectFleet(result);
        SetFleet(result);
    } else {
        Refresh();
    }
    // Refresh has saved and restored a state of its own by now, and may have selected the result's
    // ships; this brings back the view from before the order.
    m_pList->RestoreState(saved);
}

void FleetInfoPanel::OnListDrop(const std::vector<uint32_t>& shipIds, int32_t x, int32_t y)
{
    if (!m_pFleet || !m_pClient || shipIds.empty())
        return;
    const FleetShipEntry* entry = m_pList->EntryAt(Point{x, y}, 1);
    const uint32_t target = entry ? entry->m_FleetId : 0;
    // A whole fleet dropped on empty space stays as it is.
    if (target == 0 && IsWholeFleet(*m_pClient, shipIds))
        return;
    // TransferShips uses the source only for its location. The shown fleet therefore serves for
    // ships dragged out of any fleet in the list, as they are all at the same place.
    TransferShips(m_pFleet->GetID(), target, shipIds);
}

void FleetInfoPanel::OpenFleetMenu()
{
    const std::vector<uint32_t> ships = m_pList->GetSelectedShips();
    if (ships.empty() || !m_pClient || m_pClient->AreOrdersClosed())
        return;
    IApplication* application = IApplication::Get();
    PanelManager* manager = application ? application->GetPanelManager() : nullptr;
    MenuItemList* items = nullptr;
    if (!manager || !manager->CreateMenuItemList(&items) || !items)
        return;
    MenuItem create;
    create.id = FLEETMENUITEM_CREATE_FLEET;
    create.text = g_strFleetmenuitemCreateFleet;
    // Ships that already make up a whole fleet would gain nothing from a new one, so the entry is
    // shown disabled. Split is disabled likewise when the selected ships are already alone.
    create.flags = IsWholeFleet(*m_pClient, ships) ? MENU_ITEM_DISABLED : 0;
    items->InsertItem(create, items->GetCount());
    MenuItem split;
    split.id = FLEETMENUITEM_SPLIT_FLEET;
    split.text = g_strFleetmenuitemSplitFleet;
    split.flags = AllShipsAlone(*m_pClient, ships) ? MENU_ITEM_DISABLED : 0;
    items->InsertItem(split, items->GetCount());
    manager->ShowContextMenu(items, OnFleetMenuPicked, this, GetPopupMenuStyle(), nullptr, nullptr);
    // Gives back the reference obtained from CreateMenuItemList, once the menu has been handed the
    // list.
    items->Release();
}

void FleetInfoPanel::OnFleetMenuChosen(int32_t item)
{
    if (!m_pClient)
        return;
    // Read when the item is picked, not when the menu was opened, and copied before OnFleetMenu
    // can change any fleet.
    const std::vector<uint32_t> ships = m_pList->GetSelectedShips();
    FleetShipListState saved;
    m_pList->SaveState(saved);
    OnFleetMenu(*m_pClient, item, ships);
    Refresh();
    m_pList->RestoreState(saved);
}

void FleetInfoPanel::OpenCommandMenu()
{
    IApplication* application = IApplication::Get();
    CommandRegistry* registry = application ? application->GetCommandRegistry() : nullptr;
    if (!registry) {
        LogWarningLevel(2, "FleetInfoPanel::OpenCommandMenu: no command registry.\n");
        return;
    }
    // A new item list each time: the panel manager holds the shown one.
    m_pCommandMenu = std::make_unique<CommandMenu>(registry, application->GetPanelManager());
    // Brings the states up to date before the loop reads them, so the menu reflects what can run
    // now.
    registry->PollStates();
    for (int32_t id = kFirstFleetCommand; id <= kLastFleetCommand; ++id)
        if (registry->QueryState(id) & kCommandEnabled)
            m_pCommandMenu->AddCommand(id);
    m_pCommandMenu->Show(GetPopupMenuStyle(), nullptr, nullptr);
}

void FleetInfoPanel::OnFleetRemoved(uint32_t fleetId)
{
    m_pList->RemoveFleet(fleetId);
    // Reads the id through m_pFleet, so the event must arrive while the fleet object still exists.
    // The pointer is cleared before Refresh, which would otherwise ask the removed fleet for its
    // place.
    if (m_pFleet && m_pFleet->GetID() == fleetId) {
        m_pFleet = nullptr;
        Refresh();
    }
}

void FleetInfoPanel::OnShipRemoved(uint32_t shipId)
{
    m_pList->RemoveShip(shipId);
}

void FleetInfoPanel::OnClientEvent(int32_t kind, const StrategyEvent* data)
{
    uint32_t id = 0;
    // The id comes in one of two event shapes: a plain value or an object. A value event of 57
    // with SEFleetDeleted calls OnFleetRemoved(57). Null data fails both casts and leaves 0, which
    // is ignored.
    if (const auto* value = dynamic_cast<const ValueEventRecord*>(data))
        id = static_cast<uint32_t>(value->m_Value);
    else if (const auto* object = dynamic_cast<const ObjectEventRecord*>(data))
        id = object->m_pObject ? object->m_pObject->GetID() : 0;
    if (id == 0)
        return;
    if (kind == SEFleetDeleted)
        OnFleetRemoved(id);
    else if (kind == SEShipRemoved)
        OnShipRemoved(id);
}

uint32_t FleetInfoPanel::GetShownRowObjectId() const
{
    const FleetShipRow* row = m_pList->RowOfShip(m_pList->GetCurrentShip());
    return row ? row->m_ShipId : 0;
}

void RegisterFleetInfoPanelLabels()
{
    // __FILE__ expands to the path of this source, so the call has to stay in the same file as the
    // label entries above.
    RegisterLabelsDeclaredIn(__FILE__);
}
