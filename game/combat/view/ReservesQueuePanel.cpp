/*
 * Lists the local player's waiting ships and turns a drag inside the list into a reorder command.
 * BeginDrag packs the selected ids, the drop target passes pointer positions to DragOverAt, and
 * DropIds reads the drop index left there to build the command. Nothing is reordered locally: the
 * lines change when the queue calls OnReservesChanged, which rebuilds them and restores the
 * selection by id. The drop index lives only between DragOverAt and ClearMarker, so a drop has to
 * be sent before the marker is cleared.
 */
#include "game/combat/view/ReservesQueuePanel.h"

#include "engine/core/LocalizedString.h"
#include "engine/core/Log.h"
#include "engine/ui/DragObject.h"
#include "engine/ui/GUIResources.h"
#include "engine/ui/InputEvent.h"
#include "engine/ui/TextItem.h"
#include "game/combat/entities/ActorConstants.h"
#include "game/combat/entities/ShipBase.h"
#include "game/combat/session/CombatPlayerCommands.h"
#include "game/combat/session/CombatSessionLinks.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/defs/GameEnums.h"

#include <algorithm>
#include <cstdio>

namespace {

// What a drag of queue lines carries: the ships' strategy ids in list order.
class ReserveDragPayload : public DragObject {
public:
    int32_t GetKind() const override { return ReservesQueueList::kPayloadKind; }
    std::vector<int32_t> m_Ids;
};

// "x<count>" beside the pointer while queue lines are dragged.
class ReserveDragCursor : public DragVisual {
public:
    int32_t GetKind() const override { return 0; }
    int32_t Move(int32_t x, int32_t y, uint8_t first) override { return 1; }
    void Draw(DragObject* payload, int32_t x, int32_t y) override
    {
        auto* ids = dynamic_cast<ReserveDragPayload*>(payload);
        const GUIResources* resources = GUIResources::Get();
        // A null payload fails the cast as well, so testing ids first also protects the
        // payload->GetKind() call.
        if (!ids || !resources || payload->GetKind() != ReservesQueueList::kPayloadKind)
            return;
        char text[32];
        std::snprintf(text, sizeof(text), "x%d", static_cast<int>(ids->m_Ids.size()));
        const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        const Font& font = resources->GetDefaultFont();
        font.DrawText(text, Rect{x + 30, y, 60, font.GetLineHeight()}, nullptr, white, true);
    }
};

} // namespace

// Declared outside the unnamed namespace because the header forward-declares it for
// ReservesQueueList's member. It holds a plain back pointer and may outlive the list through other
// references, so each call tests the pointer that Forget clears.
class ReserveDropTarget : public DropTarget {
public:
    explicit ReserveDropTarget(ReservesQueueList* list) : m_pList(list) {}
    int32_t GetKind() const override { return ReservesQueueList::kDropTargetKind; }
    bool DragEnter(DragObject* payload, int32_t x, int32_t y) override
    {
        if (!m_pList || !payload || payload->GetKind() != ReservesQueueList::kPayloadKind)
            return false;
        m_pList->DragOverAt(x, y);
        return true;
    }
    void DragLeave() override
    {
        if (m_pList)
            m_pList->ClearMarker();
    }
    // Gets no payload to look at, so it relies on DragEnter having checked the kind.
    bool DragOver(int32_t x, int32_t y) override
    {
        if (m_pList)
            m_pList->DragOverAt(x, y);
        return m_pList != nullptr;
    }
    void Drop(DragObject* payload, int32_t x, int32_t y) override
    {
        if (!m_pList)
            return;
        // Noted before the payload is checked, so OnMouseButton swallows the closing release even
        // when nothing is sent. The drop point is not used either: the index comes from the last
        // DragOverAt.
        m_pList->NoteDrop();
        auto* ids = dynamic_cast<ReserveDragPayload*>(payload);
        if (ids && payload->GetKind() == ReservesQueueList::kPayloadKind)
            m_pList->DropIds(ids->m_Ids);
        // Must follow DropIds, since clearing sets the drop index to -1 and DropIds ignores a
        // negative index.
        m_pList->ClearMarker();
    }
    // The list goes before the target's last reference.
    void Forget() { m_pList = nullptr; }

private:
    ReservesQueueList* m_pList = nullptr;
};

ReservesQueueList::ReservesQueueList(int32_t localPlayer) : m_LocalPlayer(localPlayer)
{
    SetFlags(LIST_MULTISELECT | LIST_CTRL_MULTISELECT, true);
    if (const GUIResources* resources = GUIResources::Get())
        SetFont(resources->GetDefaultFont());
    m_pDropTarget = new ReserveDropTarget(this);
    SetAttachedObject(m_pDropTarget);
}

ReservesQueueList::~ReservesQueueList()
{
    // Forget comes before Release, which may destroy the target; afterwards the pointer could no
    // longer be used.
    m_pDropTarget->Forget();
    SetAttachedObject(nullptr);
    m_pDropTarget->Release();
}

int32_t ReservesQueueList::GetStrategyId(int32_t index) const
{
    const auto* item = dynamic_cast<const TextItem*>(GetItem(index));
    return item ? item->GetValue() : 0;
}

bool ReservesQueueList::BeginDrag(int32_t pressX, int32_t pressY, RefCounted** visual, RefCounted** payload)
{
    if (GetSelection().empty() || !visual || !payload)
        return false;
    auto* ids = new ReserveDragPayload;
    for (int32_t i = 0; i < GetItemCount(); ++i) {
        if (GetItem(i)->IsSelected())
            ids->m_Ids.push_back(GetStrategyId(i));
    }
    *payload = ids;
    *visual = new ReserveDragCursor;
    return true;
}

bool ReservesQueueList::OnMouseButton(const MouseButtonEventData& data)
{
    // The release that ends a drop only closes it.
    if (m_bDropHandled) {
        // Reset at once so that a single event is swallowed per drop; the next click reaches
        // TextList again.
        m_bDropHandled = false;
        return true;
    }
    return TextList::OnMouseButton(data);
}

void ReservesQueueList::DragOverAt(int32_t x, int32_t y)
{
    const int32_t index = ItemIndexAt(Point{x, y});
    if (index < 0) {
        ClearMarker();
        return;
    }
    const Rect item = GetItemRect(index);
    if (y >= item.y + item.height / 2) {
        m_Marker = Rect{item.x, item.y + item.height - 1, item.width, 2};
        m_DropIndex = index + 1;
    } else {
        m_Marker = Rect{item.x, item.y - 1, item.width, 2};
        m_DropIndex = index;
    }
}

void ReservesQueueList::ClearMarker()
{
    m_Marker = Rect{0, 0, 0, 0};
    m_DropIndex = -1;
}

bool ReservesQueueList::DropIds(const std::vector<int32_t>& ids)
{
    // An index of -1 means the pointer was last over no line, so a drop into empty space sends
    // nothing.
    if (!GameCombatSim::GetInstance() || m_DropIndex < 0 || ids.empty())
        return false;
    CombatCommandMoveReserves command;
    command.m_Player = m_LocalPlayer;
    // Past the last line: 0, the end of the queue.
    command.m_AnchorId = m_DropIndex < GetItemCount() ? GetStrategyId(m_DropIndex) : 0;
    command.m_ReserveIds = ids;
    return GetCombatSessionLinks().SubmitCombatCommand(command, false);
}

ReservesQueuePanel::ReservesQueuePanel(Reserves& reserves, int32_t localPlayer)
    : m_pReserves(&reserves), m_LocalPlayer(localPlayer), m_List(localPlayer)
{
    // The title and the first lines are set up before the panel registers as listener, hence the
    // direct call to OnReservesChanged for the initial fill.
    m_Title = std::string(GetReserveQueueTitle()) + ":";
    m_List.SetParent(this);
    OnReservesChanged();
    m_pReserves->SetListener(this);
}

ReservesQueuePanel::~ReservesQueuePanel()
{
    // Another listener may have replaced this one; only the panel's own registration is removed.
    // The reserves have to outlive the panel.
    if (m_pReserves && m_pReserves->GetListener() == this)
        m_pReserves->SetListener(nullptr);
}

// The opening wave's grey wins over any damage. Otherwise levels 0, 1 and 2 give red, yellow and
// green, and any other level, or an entry without a ship, gives white.
void ReservesQueuePanel::EntryColour(const CombatReserve& entry, float out[4])
{
    static const float kGrey[4] = {0.4f, 0.4f, 0.4f, 1.0f};
    static const float kLevels[4][4] = {{1.0f, 0.0f, 0.0f, 1.0f},
                                        {1.0f, 1.0f, 0.0f, 1.0f},
                                        {0.0f, 1.0f, 0.0f, 1.0f},
                                        {1.0f, 1.0f, 1.0f, 1.0f}};
    const ShipBase* ship = entry.GetShip();
    const int32_t level = ship ? ship->GetDamageLevel() : 3;
    const float* from = entry.m_bInFirstWave ? kGrey : kLevels[level >= 0 && level <= 2 ? level : 3];
    std::copy(from, from + 4, out);
}

void ReservesQueuePanel::OnReservesChanged()
{
    // Remembered by id because positions shift: if 8 is selected in 7, 8, 9 and the queue becomes
    // 8, 7, 9, the first line ends up selected. This has to be read before Clear.
    std::vector<int32_t> selected;
    for (int32_t i = 0; i < m_List.GetItemCount(); ++i) {
        if (m_List.GetItem(i)->IsSelected())
            selected.push_back(m_List.GetStrategyId(i));
    }
    m_List.Clear();
    for (const CombatReserve& entry : m_pReserves->GetQueue(m_LocalPlayer)) {
        const ShipBase* ship = entry.GetShip();
        float colour[4];
        EntryColour(entry, colour);
        const char* shipClass = ship ? ShipClassName(ship->GetShipClass()) : nullptr;
        const std::string text =
            std::string(shipClass ? shipClass : "") + " " + (ship ? ship->GetDesignName() : std::string());
        const int32_t id = ship ? ship->m_StrategyId : 0;
        AddTextItem(&m_List, text, id, colour);
        if (std::find(selected.begin(), selected.end(), id) != selected.end())
            m_List.SetSelectedAt(m_List.GetItemCount() - 1, true);
    }
    m_List.Layout();
    // The line count and the texts feed the preferred size, so the parents hear of every rebuild.
    NotifyParents(nullptr);
}

// Recolours in place, pairing line i with queue entry i, which holds because OnReservesChanged
// adds one line per entry. The double bound covers a list and a queue of different lengths.
void ReservesQueuePanel::RefreshColours()
{
    const std::vector<CombatReserve>& queue = m_pReserves->GetQueue(m_LocalPlayer);
    for (int32_t i = 0; i < m_List.GetItemCount() && i < static_cast<int32_t>(queue.size()); ++i) {
        float colour[4];
        EntryColour(queue[static_cast<size_t>(i)], colour);
        if (auto* item = dynamic_cast<TextItem*>(m_List.GetItem(i)))
            item->SetColour(colour);
    }
}

int32_t ReservesQueuePanel::GetPreferredWidth() const
{
    const GUIResources* resources = GUIResources::Get();
    const int32_t title = resources ? resources->GetDefaultFont().GetTextWidth(m_Title.c_str(), false) : 0;
    // The 5 pixels match the list's indent in OnResize.
    return std::max(m_List.GetPreferredWidth(), title) + 5;
}

// One row for the title plus the lines; an empty queue still takes the title row. The width has no
// influence.
int32_t ReservesQueuePanel::GetPreferredHeight(int32_t width) const
{
    const int32_t line = m_List.GetRowHeight();
    return line + (m_List.GetItemCount() > 0 ? m_List.GetContentHeight() : 0);
}

void ReservesQueuePanel::OnResize(const Rect& rect)
{
    const int32_t line = m_List.GetRowHeight();
    m_List.SetRect(
        Rect{rect.x + 5, rect.y + line, std::max(0, rect.width - 5), std::max(0, rect.height - line)});
}

void ReservesQueuePanel::Draw()
{
    const GUIResources* resources = GUIResources::Get();
    if (!resources)
        return;
    const Rect& r = GetRect();
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    resources->GetDefaultFont().DrawText(m_Title.c_str(), Rect{r.x, r.y, r.width, m_List.GetRowHeight()},
                                         nullptr, white, true);
    const Rect& marker = m_List.GetMarker();
    // ClearMarker leaves an empty rectangle, which means no marker.
    if (marker.width > 0 && marker.height > 0)
        resources->DrawWhiteBlock(marker, white);
}
