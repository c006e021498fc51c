// The main screen's selection: a star system, a fleet and a trade sector kept
// in agreement, what each change tells the panels, objects that leave the
// game, the cycles through the local player's colonies, idle fleets and trade
// sectors, and the note pads of the systems.
#include "engine/ui/PanelManager.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/FleetAction.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/TradeSector.h"
#include "game/strategy/model/TradeSectorList.h"
#include "game/ui/controls/ShipActionDialog.h"
#include "game/ui/panels/BuildQueue.h"
#include "game/ui/panels/FleetInfoPanel.h"
#include "game/ui/panels/NotePanel.h"
#include "game/ui/panels/SlaveManagerPanel.h"
#include "game/ui/panels/SupportPanel.h"
#include "game/ui/panels/SysInfoButtonBar.h"
#include "game/ui/panels/SystemInfoPanel.h"
#include "game/ui/panels/TradeScreen.h"
#include "game/ui/screens/BuildScreen.h"
#include "game/ui/screens/MainScreenPanels.h"
#include "game/ui/screens/StarMapScreen.h"
#include "game/ui/starmap/StarMapView.h"

#include <algorithm>
#include <vector>

namespace {

bool IsAttached(const Panel* panel, const Panel* parent)
{
    return panel && panel->GetParent() == parent;
}

TradeSector* SectorOfSystem(const StrategyClient& client, const StarSystem* system)
{
    const TradeSectorList* sectors = client.GetTradeSectors();
    return sectors && system ? sectors->GetSectorOfSystem(system) : nullptr;
}

StarSystem* LocationSystemOf(const StarFleet* fleet)
{
    return fleet ? dynamic_cast<StarSystem*>(fleet->GetLocationSystem()) : nullptr;
}

// A fleet on its way (between places) is in transit.
bool IsInTransit(const StarFleet* fleet)
{
    return fleet->GetLocation() == nullptr;
}

// The member after (or before) from, wrapping round; the first (or last)
// member when from is none of them.
template <class T> T* NextInCycle(const std::vector<T*>& members, const T* from, bool forwards)
{
    if (members.empty())
        return nullptr;
    const auto at = std::find(members.begin(), members.end(), from);
    if (at == members.end())
        return forwards ? members.front() : members.back();
    const size_t index = static_cast<size_t>(at - members.begin());
    if (forwards)
        return members[(index + 1) % members.size()];
    return members[(index + members.size() - 1) % members.size()];
}

} // namespace

// --- Selecting ---

void StarMapScreen::SelectObject(StarMapNode* object)
{
    if (!object) {
        SelectSystem(nullptr);
        SelectFleet(nullptr);
        m_pSelectedTradeSector = nullptr;
        m_pStarMapView->SetSelectedSector(nullptr);
        // The empire panel's trade page hears of sectors with the empire panel.
        m_pTradeScreen->SetSector(nullptr);
        m_pSystemInfoPanel->SetHidden(false);
        m_pTradeScreen->SetHidden(true);
        LayoutLeftColumn();
        return;
    }
    if (StarSystem* system = object->AsGalaxySystem())
        SelectSystem(system);
    else if (StarFleet* fleet = object->AsGalaxyFleet())
        SelectFleet(fleet);
    else if (auto* sector = dynamic_cast<TradeSector*>(object))
        SelectTradeSector(sector, true);
}

void StarMapScreen::SelectSystem(StarSystem* system)
{
    // 1-2. The system info panel reads the selection when it refreshes.
    m_pSelectedSystem = system;
    m_pStarMapView->SetSelectedSystem(system);
    m_pSystemInfoPanel->Refresh();
    // 3. The empire panel's trade page follows the system with the trade panels.
    // 4.
    m_pSystemButtonBar->SetOwnedSystem(system && system->GetOwner() == m_Client.GetLocalPlayer());
    // 5.
    if (m_pSlaveManager)
        m_pSlaveManager->SetSystem(system);
    // 6-7.
    if (IsAttached(m_pBuildQueue.get(), this)) {
        m_pBuildQueue->SetSystem(system);
        m_pBuildQueue->Refresh();
    }
    if (IsAttached(m_pBuildScreen.get(), this)) {
        m_pBuildScreen->Close();
        m_pBuildScreen->SetSystem(system);
        m_pBuildScreen->Open();
    }
    // 8. A fleet elsewhere gives way to one at the system; without a system
    // any fleet may stay.
    if (!m_pSelectedFleet || (system && m_pSelectedFleet->GetLocation() != static_cast<StarMapNode*>(system)))
        SelectFleetAt(system);
    // 9.
    if (system)
        SelectTradeSector(SectorOfSystem(m_Client, system), false);
}

void StarMapScreen::SelectFleet(StarFleet* fleet)
{
    // 1.
    if (fleet != m_pSelectedFleet && m_pStarMapView->GetOrderMode() == StarMapView::ORDER_MOVE)
        m_pStarMapView->SetOrderMode(StarMapView::ORDER_NONE);
    // 2-3. The fleet info panel and the empire panel's fleets page read the selection.
    m_pSelectedFleet = fleet;
    m_pStarMapView->SetSelectedFleet(fleet);
    m_pFleetInfoPanel->SetHidden(fleet == nullptr);
    m_pFleetInfoPanel->Refresh();
    // 4-5.
    for (SupportPanel* panel :
         {static_cast<SupportPanel*>(m_pRefuelPanel.get()), static_cast<SupportPanel*>(m_pRepairPanel.get())})
        if (panel->IsActive()) {
            // Without a fleet the panel stays on the chosen system.
            if (fleet)
                panel->SetFleet(fleet);
            else
                panel->SetLocation(m_pSelectedSystem);
        }
    if (IsAttached(m_pFleetManager.get(), this))
        m_pFleetManager->SetFleet(fleet);
    // 6.
    if (!fleet)
        return;
    StarSystem* location = LocationSystemOf(fleet);
    if (location != m_pSelectedSystem)
        SelectSystem(location);
    TradeSector* sector = fleet->GetLocationOther();
    if (sector != m_pSelectedTradeSector)
        SelectTradeSector(sector, false);
    if (sector) {
        m_pSystemInfoPanel->SetHidden(true);
        m_pTradeScreen->SetHidden(false);
        LayoutLeftColumn();
    }
}

void StarMapScreen::SelectTradeSector(TradeSector* sector, bool showPanel)
{
    // 1. The trade screen and the empire panel's trade page take the sector
    // with the trade panels.
    m_pSelectedTradeSector = sector;
    m_pStarMapView->SetSelectedSector(sector);
    m_pTradeScreen->SetSector(sector);
    // 2.
    const bool showTrade = showPanel && sector;
    m_pTradeScreen->SetHidden(!showTrade);
    m_pSystemInfoPanel->SetHidden(showTrade);
    LayoutLeftColumn();
    // 3.
    if (showPanel && !(m_pSelectedFleet && m_pSelectedFleet->GetLocationOther() == sector))
        SelectFleetAt(sector);
}

void StarMapScreen::SelectFleetAt(StarMapNode* place)
{
    StarFleet* choice = nullptr;
    if (StarFleet* fleet = place ? place->AsGalaxyFleet() : nullptr) {
        choice = fleet;
    } else if (place) {
        const StrategyPlayer* local = m_Client.GetLocalPlayer();
        for (int32_t i = 0; i < place->GetFleetCount(); ++i) {
            auto* fleet = dynamic_cast<StarFleet*>(place->GetFleetAt(i));
            if (!fleet || fleet == m_pRemovingFleet || fleet->GetNodeOwner() != local)
                continue;
            if (!IsInTransit(fleet) && !fleet->HasFlags(StarFleet::FLAG_GUARD)) {
                choice = fleet;
                break;
            }
            if (!choice)
                choice = fleet;
        }
    }
    // Without a free fleet the fleet info panel's ship list drops its
    // selection: that list comes with the fleet info panel.
    SelectFleet(choice);
}

StarFleet* StarMapScreen::FindOwnFleetAt(StarSystem* system, const StrategyPlayer* player) const
{
    if (!system || !system->HasFleetPresence(player))
        return nullptr;
    for (int32_t i = 0; i < system->GetFleetCount(); ++i) {
        StarFleet* fleet = system->GetFleet(i);
        if (fleet && fleet != m_pRemovingFleet && fleet->GetNodeOwner() == player)
            return fleet;
    }
    return nullptr;
}

void StarMapScreen::ReconcileSelection()
{
    const StrategyPlayer* local = m_Client.GetLocalPlayer();
    if (!m_pSelectedFleet && !m_pSelectedSystem)
        return;
    if (!m_pSelectedSystem) {
        StarSystem* location = LocationSystemOf(m_pSelectedFleet);
        if (location && !location->IsDestroyed())
            SelectSystem(location);
        return;
    }
    if (m_pSelectedSystem->IsDestroyed()) {
        SelectSystem(nullptr);
        return;
    }
    if (m_pSelectedFleet) {
        if (m_pSelectedFleet->GetLocation() != static_cast<StarMapNode*>(m_pSelectedSystem))
            SelectFleet(FindOwnFleetAt(m_pSelectedSystem, local));
        return;
    }
    if (StarFleet* fleet = FindOwnFleetAt(m_pSelectedSystem, local))
        SelectFleet(fleet);
}

// --- Objects that leave the game ---

void StarMapScreen::OnFleetRemoved(StarFleet* fleet)
{
    if (!fleet)
        return;
    // The panels that may show it let it go; the political map view and the
    // empire panel's fleets page hear of it with their own code.
    m_pFleetInfoPanel->Refresh();
    if (m_pFleetManager->GetFleet() == fleet)
        m_pFleetManager->SetFleet(nullptr);
    if (m_pActionDialog)
        for (const std::unique_ptr<StarShip>& ship : fleet->m_Ships)
            if (ship)
                m_pActionDialog->OnShipRemoved(ship->GetID());
    for (SupportPanel* panel : {static_cast<SupportPanel*>(m_pRefuelPanel.get()),
                                static_cast<SupportPanel*>(m_pRepairPanel.get())}) {
        panel->OnFleetRemoved(fleet);
        if (panel->GetFleet() == fleet)
            panel->SetFleet(nullptr);
    }
    m_pStarMapView->OnObjectRemoved(fleet);
    if (fleet != m_pSelectedFleet)
        return;
    // Another own fleet at the same place takes its place.
    m_pRemovingFleet = fleet;
    if (StarSystem* system = m_pSelectedSystem) {
        SelectFleet(nullptr);
        SelectSystem(system);
    } else {
        std::vector<StarFleet*> here;
        m_Client.CollectFleetsAt(here, fleet);
        StarFleet* next = nullptr;
        for (StarFleet* other : here)
            if (other && other != fleet && other->GetNodeOwner() == m_Client.GetLocalPlayer()) {
                next = other;
                break;
            }
        SelectFleet(next);
    }
    m_pRemovingFleet = nullptr;
}

void StarMapScreen::OnShipRemoved(StarShip* ship)
{
    if (!ship)
        return;
    // The fleet manager, the support panels and the empire panel's fleets
    // page drop the ship with their own lists (the fleet panels).
    m_pFleetInfoPanel->Refresh();
    if (m_pActionDialog)
        m_pActionDialog->OnShipRemoved(ship->GetID());
    m_pRefuelPanel->OnShipRemoved(ship->GetID());
    m_pRepairPanel->OnShipRemoved(ship->GetID());
}

void StarMapScreen::OnSystemRatesChanged(StarSystem* system)
{
    // The empire panel's colonies row and the build screen's totals follow
    // with the empire and build panels.
    if (IsAttached(m_pBuildQueue.get(), this))
        m_pBuildQueue->Refresh();
    if (IsAttached(m_pBuildScreen.get(), this))
        m_pBuildScreen->OnSystemChanged(nullptr);
    m_pTradeScreen->Refresh();
}

// --- Cycling ---

bool StarMapScreen::IsIdleFleet(const StarFleet* fleet) const
{
    if (!fleet || fleet->GetNodeOwner() != m_Client.GetLocalPlayer() ||
        fleet->HasFlags(StarFleet::FLAG_GUARD) || IsInTransit(fleet))
        return false;
    if (!fleet->IsPathEmpty()) {
        // A fleet with a route is idle only when it cannot go on.
        const StarMapNode* next = fleet->GetFirstDestination();
        return !next || fleet->GetRouteKind(fleet, next) == 0;
    }
    for (const std::unique_ptr<StarShip>& ship : fleet->m_Ships)
        if (ship && ship->m_Action != SHIP_ACTION_IDLE && ship->m_Action != SHIP_ACTION_SCUTTLE)
            return false;
    return fleet->GetLocationOther() == nullptr;
}

void StarMapScreen::CycleColony(StarSystem* from, bool switchToMap, bool forwards)
{
    std::vector<StarSystem*> colonies;
    if (const StrategyPlayer* local = m_Client.GetLocalPlayer())
        for (IOwnedSystem* owned : local->m_OwnedSystems)
            if (auto* system = dynamic_cast<StarSystem*>(owned))
                colonies.push_back(system);
    StarSystem* next = NextInCycle(colonies, from ? from : m_pSelectedSystem, forwards);
    if (next && next != m_pSelectedSystem)
        SelectObject(next);
    if (m_pSelectedSystem) {
        CenterViewOnObject(m_pSelectedSystem, false);
        if (switchToMap)
            SwitchMode(MODE_STAR_MAP);
    }
}

void StarMapScreen::CycleIdleFleet(StarFleet* from, bool switchToMap, bool forwards)
{
    std::vector<StarFleet*> idle;
    for (int32_t i = 0; i < m_Client.GetFleetCount(); ++i)
        if (auto* fleet = dynamic_cast<StarFleet*>(m_Client.GetFleetAt(i)); IsIdleFleet(fleet))
            idle.push_back(fleet);
    // With no idle fleet nothing changes: an empty cycle clears no selection.
    StarFleet* next = NextInCycle(idle, from ? from : m_pSelectedFleet, forwards);
    if (!next)
        return;
    if (next != m_pSelectedFleet)
        SelectObject(next);
    if (m_pSelectedFleet) {
        CenterViewOnObject(m_pSelectedFleet, false);
        if (switchToMap)
            SwitchMode(MODE_STAR_MAP);
    }
}

void StarMapScreen::CycleTradeSector(TradeSector* from, bool forwards)
{
    std::vector<TradeSector*> sectors;
    const StrategyPlayer* local = m_Client.GetLocalPlayer();
    if (const TradeSectorList* list = m_Client.GetTradeSectors())
        for (int32_t i = 0; i < list->GetSectorCount(); ++i)
            if (TradeSector* sector = list->GetSector(i); sector && sector->IsSecureFor(local))
                sectors.push_back(sector);
    TradeSector* next = NextInCycle(sectors, from ? from : m_pSelectedTradeSector, forwards);
    if (!next)
        return;
    if (next != m_pSelectedTradeSector)
        SelectObject(next);
    if (m_pSelectedTradeSector) {
        CenterViewOnObject(m_pSelectedTradeSector, false);
        SwitchMode(MODE_STAR_MAP);
    }
}

// --- Note pads ---

NotePanel* StarMapScreen::FindNotePanel(const StarSystem* system) const
{
    for (NotePanel* panel : m_NotePanels)
        if (panel->GetSystem() == system)
            return panel;
    return nullptr;
}

void StarMapScreen::OpenNotes(StarSystem* system)
{
    if (!system)
        return;
    if (NotePanel* open = FindNotePanel(system)) {
        // Attached again: in front of the others.
        open->SetParent(nullptr);
        open->SetParent(this);
        return;
    }
    auto* panel = new NotePanel();
    panel->SetParent(this);
    panel->SetSystem(m_Client, system);
    const Rect& view = m_pStarMapView->GetRect();
    panel->SetRect(
        Rect{view.x, view.y + view.height - NotePanel::kHeight, NotePanel::kWidth, NotePanel::kHeight});
    m_NotePanels.push_back(panel);
}

void StarMapScreen::CloseNotePanel(NotePanel* panel)
{
    const auto at = std::find(m_NotePanels.begin(), m_NotePanels.end(), panel);
    if (!panel || at == m_NotePanels.end())
        return;
    m_NotePanels.erase(at);
    if (panel->IsChanged() && panel->GetSystem()) {
        m_Client.AddNote(panel->GetSystem(), panel->GetNoteText());
        // The political layer marks noted systems with the political map.
    }
    panel->SetParent(nullptr);
    // The pad may be closing from its own button: it goes next frame.
    m_Graveyard.push_back(panel);
    if (PanelManager* panels = PanelManager::GetCurrent())
        panels->SetFocus(this);
}
