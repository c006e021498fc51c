/*
 * Shows a star system's build orders as rows that can be selected, dragged into another order and
 * removed. The system holds the orders themselves; each row keeps a copy, and SyncRows brings the
 * rows back in line with the system. Clicks, keys and drops become notices with a code that climb
 * from row to list to BuildQueue, whose OnNotify makes the StrategyClient call and then tells its
 * own parent. SetSystem only marks the panel as stale, so the rows change at the next Update. The
 * title and the estimates are derived from the rows and have to be updated after them.
 */
#include "game/ui/panels/BuildQueue.h"

#include "engine/core/Log.h"
#include "engine/core/StringUtil.h"
#include "engine/core/app/Application.h"
#include "engine/render/DrawDevice.h"
#include "engine/render/SpriteInterfaceProxy.h"
#include "engine/render/Texture.h"
#include "engine/render/VertexBatch2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/GUIResources.h"
#include "engine/ui/InputEvent.h"
#include "engine/ui/UIEventSounds.h"
#include "engine/ui/UIMetrics.h"
#include "game/defs/GameEnums.h"
#include "game/defs/SharedLabels.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/ui/controls/ShipIconGenerator.h"
#include "game/ui/controls/StockUIStyles.h"
#include "game/ui/controls/TextLabel.h"
#include "game/ui/screens/BuildScreen.h"
#include "game/ui/screens/StrategyScreenTexts.h"

#include <algorithm>
#include <climits>
#include <cstdio>

namespace {

const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};

// The whole texture stretched over the rectangle through the sprite batch.
void DrawTextureInRect(const Texture& texture, const Rect& rect, const float* colour)
{
    SpriteInterfaceProxy* proxy = SpriteInterfaceProxy::Get();
    VertexBatch2D* batch = proxy ? proxy->GetBatch() : nullptr;
    const unsigned gl = texture.GetGLTexture();
    if (!batch || !gl || rect.width <= 0 || rect.height <= 0)
        return;
    const float l = float(rect.x), t = float(rect.y);
    const float r = float(rect.x + rect.width), b = float(rect.y + rect.height);
    const float corners[8] = {l, t, r, t, r, b, l, b};
    const float texRect[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    // Packs the colour as alpha, red, green, blue from the top byte down. Adding 0.5 rounds to the
    // nearest step, so 0.5 becomes 128. Each component has to lie in 0 to 1, or it would spill
    // into the neighbouring byte.
    const uint32_t argb = (uint32_t(colour[3] * 255.0f + 0.5f) << 24) |
                          (uint32_t(colour[0] * 255.0f + 0.5f) << 16) |
                          (uint32_t(colour[1] * 255.0f + 0.5f) << 8) | uint32_t(colour[2] * 255.0f + 0.5f);
    // Begins and ends a batch only when the caller has none open.
    const bool own = !Sprite::IsBatchOpen();
    if (own)
        Sprite::BeginBatch();
    batch->AddQuad(corners, gl, texRect, argb);
    if (own)
        Sprite::EndBatch();
}

DrawDevice* ApplicationDrawDevice()
{
    IApplication* application = IApplication::Get();
    return application ? application->GetDrawDevice() : nullptr;
}

int32_t CodeOf(const void* data)
{
    // Reads the first int32_t of whatever was sent, so a notice struct has to begin with its code.
    // A notice without data counts as -1.
    return data ? *static_cast<const int32_t*>(data) : -1;
}

} // namespace

// --- Drag and drop ---

void BuildOrderDragVisual::Draw(DragObject* payload, int32_t x, int32_t y)
{
    const auto* orders = dynamic_cast<const BuildOrderDragPayload*>(payload);
    const GUIResources* resources = GUIResources::Get();
    if (!orders || !resources || !resources->GetDefaultFont().IsLoaded())
        return;
    char text[32];
    std::snprintf(text, sizeof(text), "x%d", static_cast<int>(orders->GetOrderIds().size()));
    const Font& font = resources->GetDefaultFont();
    const TextAlign align(0, 0, 0);
    font.DrawText(text, Rect{x + 30, y, font.GetTextWidth(text, false) + 2, font.GetLineHeight()}, &align,
                  kWhite, true);
}

bool BuildQueueDropTarget::DragEnter(DragObject* payload, int32_t x, int32_t y)
{
    // Refusing other kinds here keeps the insertion marker from appearing for a payload that Drop
    // would not use.
    if (!m_pList || !payload || payload->GetKind() != BuildOrderDragPayload::kKind)
        return false;
    m_pList->HoverAt(x, y);
    return true;
}

void BuildQueueDropTarget::DragLeave()
{
    if (m_pList)
        m_pList->ClearMarker();
}

bool BuildQueueDropTarget::DragOver(int32_t x, int32_t y)
{
    if (!m_pList)
        return false;
    m_pList->HoverAt(x, y);
    return true;
}

void BuildQueueDropTarget::Drop(DragObject* payload, int32_t x, int32_t y)
{
    if (!m_pList)
        return;
    m_pList->NoteDrop();
    const auto* orders = dynamic_cast<const BuildOrderDragPayload*>(payload);
    if (orders && payload->GetKind() == BuildOrderDragPayload::kKind) {
        // The place marked by the last hover wins; the drop point is used only when none is
        // marked. If it finds no row either, DropOrders leaves the queue as it is.
        if (m_pList->GetInsertionIndex() < 0)
            m_pList->HoverAt(x, y);
        m_pList->DropOrders(orders->GetOrderIds());
    }
    // DropOrders clears the marker only when it goes through with the drop, so this covers a
    // refused payload and an early return.
    m_pList->ClearMarker();
}

// --- BuildQueueRow ---

BuildQueueRow::BuildQueueRow()
{
    SetMouseTransparent(true);
    const FontDesc font =
        GUIResources::Get() ? GUIResources::Get()->GetDefaultFontDesc() : DefaultUIFontDesc(15);
    m_Name.GetTextBlock().SetAlignment(TextAlign(0, 0, 0));
    m_Name.SetStyleFlags(TEXTBOX_SHOW_SCROLLBAR, false);
    LoadTextBoxFont(m_Name, font);
    m_Name.SetParent(this);
    m_Estimate.GetTextBlock().SetAlignment(TextAlign(0, 2, TextAlign::FLAG_MULTILINE));
    m_Estimate.SetStyleFlags(TEXTBOX_SHOW_SCROLLBAR, false);
    LoadTextBoxFont(m_Estimate, font);
    m_Estimate.SetParent(this);
    if (AppearanceSet* style = GetTrashButtonStyle())
        m_Remove.SetAppearance(style);
    m_Remove.SetTooltip(g_strTooltipBuildpanelRemoveOrder);
    m_Remove.SetParent(this);
    if (DrawDevice* device = ApplicationDrawDevice())
        m_bRegistered = device->RegisterClient(this);
}

BuildQueueRow::~BuildQueueRow()
{
    // Undoes only a registration that succeeded, and only while the application still offers a
    // device.
    if (m_bRegistered)
        if (DrawDevice* device = ApplicationDrawDevice())
            device->UnregisterClient(this);
    ReleaseIcon();
    for (Panel* child : std::vector<Panel*>(GetChildren()))
        child->SetParent(nullptr);
}

void BuildQueueRow::ReleaseIcon()
{
    // The row owns one reference to its icon. Clearing the pointer along with it lets this be
    // called repeatedly, as OnLostDevice, SetDesign and the destructor may do in turn.
    if (m_pIcon) {
        m_pIcon->Release();
        m_pIcon = nullptr;
    }
}

void BuildQueueRow::SetDesign(const ShipDesign* design)
{
    // The icon is fetched again even for the same design, because OnResetDevice relies on that. A
    // caller that wants to save the work compares the designs first, as SetOrder does.
    m_pDesign = design;
    ReleaseIcon();
    if (ShipIconGenerator* icons = ShipIconGenerator::Get())
        m_pIcon = icons->GetIcon(design);
    std::string text;
    if (design) {
        const char* shipClass = ShipClassLocalizedName(design->GetShipClass());
        text = std::string(shipClass ? shipClass : "") + " " + design->m_Blueprint.m_Name;
    }
    m_Name.SetText(text);
}

void BuildQueueRow::OnLostDevice()
{
    // The design pointer stays, so that OnResetDevice can ask for the icon again.
    ReleaseIcon();
}

bool BuildQueueRow::OnResetDevice()
{
    // The generator drew its icons into textures the reset dropped.
    SetDesign(m_pDesign);
    return true;
}

bool BuildQueueRow::OnNotify(Panel* /*sender*/, const void* /*data*/)
{
    // Lets the trash button's click go on to the BuildQueueListRow, which knows the order it
    // belongs to.
    return false;
}

void BuildQueueRow::OnResize(const Rect& rect)
{
    m_FrameRect = Rect{rect.x + 1, rect.y + 1, std::max(0, rect.width - 2), std::max(0, rect.height - 2)};
    Rect inner = m_FrameRect;
    if (const FrameStyle* frame = GetVeryThinBorderFrame())
        frame->GetInnerRect(&inner, m_FrameRect);
    // The icon starts a third of the way in, at 70 for an inner width of 210, and keeps its fixed
    // size. The text boxes set below span the full width, so they share that area with it.
    m_IconRect = Rect{inner.x + inner.width / 3, inner.y, kIconWidth, kIconHeight};
    const int32_t nameHeight = 2 * m_Name.GetLineHeight();
    m_Name.SetRect(Rect{inner.x, inner.y, inner.width, nameHeight});
    m_Estimate.SetRect(
        Rect{inner.x, inner.y + nameHeight, inner.width, std::max(0, inner.height - nameHeight)});
    const int32_t w = m_Remove.GetPreferredWidth();
    const int32_t h = m_Remove.GetPreferredHeight();
    m_Remove.SetRect(Rect{m_FrameRect.x + m_FrameRect.width - 3 - w, m_FrameRect.y + 3, w, h});
}

void BuildQueueRow::Draw()
{
    if (m_pIcon)
        DrawTextureInRect(*m_pIcon, m_IconRect, kWhite);
    if (const FrameStyle* frame = GetVeryThinBorderFrame()) {
        const float* colour = g_BarcolorBuildbg;
        if (m_bHighlight && GUIResources::Get())
            colour = GUIResources::Get()->GetSelectionColour();
        frame->Draw(m_FrameRect, colour);
    }
}

// --- BuildQueueListRow ---

BuildQueueListRow::BuildQueueListRow(BuildQueueList* list, const BuildOrder& order)
    : m_pList(list), m_Order(order)
{
    m_Row.SetParent(this);
    m_Row.SetDesign(order.m_pDesign);
}

BuildQueueListRow::~BuildQueueListRow()
{
    // The row is a member and is detached before it is destroyed.
    m_Row.SetParent(nullptr);
}

void BuildQueueListRow::SetOrder(const BuildOrder& order)
{
    // Compared before m_Order is overwritten; afterwards the two would always be equal and the
    // icon and name would never change. An unchanged design keeps its icon, so a refresh does not
    // fetch every icon again.
    const bool sameDesign = order.m_pDesign == m_Order.m_pDesign;
    m_Order = order;
    if (!sameDesign)
        m_Row.SetDesign(order.m_pDesign);
}

void BuildQueueListRow::Draw()
{
    // Draws nothing itself: it passes the list's selection on to the inner row, whose Draw picks
    // the frame colour from it.
    m_Row.SetHighlight(IsSelected());
}

bool BuildQueueListRow::OnNotify(Panel* sender, const void* data)
{
    // The notice names this row's order, so the trash button removes its own order even when
    // another row is selected.
    if (sender == &m_Row.GetRemoveButton() && CodeOf(data) == CONTROL_NOTIFY_CLICKED && m_pList)
        m_pList->NotifyList(3, m_Order.m_OrderID);
    return true;
}

bool BuildQueueListRow::OnMouseWheel(const WheelEventData& data)
{
    return m_pList ? m_pList->OnMouseWheel(data) : false;
}

// --- BuildQueueList ---

BuildQueueList::BuildQueueList()
{
    SetFlags(LIST_MULTISELECT | LIST_CTRL_MULTISELECT, false);
    // The list keeps this pointer and gives up its reference with Release in the destructor.
    m_pDropTarget = new BuildQueueDropTarget(this);
    SetAttachedObject(m_pDropTarget);
}

BuildQueueList::~BuildQueueList()
{
    // The drop target is reference counted and may outlive the list, so it is told to forget the
    // list first; its methods test m_pList before they use it.
    m_pDropTarget->Forget();
    SetAttachedObject(nullptr);
    m_pDropTarget->Release();
}

void BuildQueueList::Draw()
{
    List::Draw();
    // Drawn after the rows so that the line lies over them. ClearMarker leaves an empty rectangle,
    // which draws nothing.
    if (m_Marker.width > 0 && m_Marker.height > 0)
        if (const GUIResources* gui = GUIResources::Get())
            gui->DrawWhiteBlock(m_Marker, kWhite);
}

bool BuildQueueList::OnMouseButton(const MouseButtonEventData& data)
{
    // The release that ended a drop changes no selection.
    if (m_bIgnoreNextClick) {
        // Cleared at once, so exactly one button event is swallowed.
        m_bIgnoreNextClick = false;
        return true;
    }
    return List::OnMouseButton(data);
}

bool BuildQueueList::OnKey(const KeyEventData& data)
{
    // The notice carries no order id: for code 1 BuildQueue looks up the selected order itself.
    // Without a selection the key is left for others.
    if (data.action == KEY_ACTION_PRESSED && data.key == KEY_DELETE && !GetSelection().empty()) {
        NotifyList(1, -1);
        return true;
    }
    return false;
}

bool BuildQueueList::GetItemTooltip(std::string& text, const Point& point)
{
    const int32_t index = ItemIndexAt(point);
    BuildQueueListRow* row = index >= 0 ? GetRow(index) : nullptr;
    const ShipDesign* design = row ? row->GetOrder().m_pDesign : nullptr;
    const GUIResources* gui = GUIResources::Get();
    if (!design || !gui)
        return false;
    const std::string& name = design->m_Blueprint.m_Name;
    // Only a name wider than the row gets a tooltip; one that fits is readable already.
    if (FontTextWidth(gui->GetDefaultFont(), name) <= row->GetRect().width)
        return false;
    text = name;
    return true;
}

bool BuildQueueList::BeginDrag(int32_t /*pressX*/, int32_t /*pressY*/, RefCounted** visual,
                               RefCounted** payload)
{
    if (!visual || !payload)
        return false;
    std::vector<int32_t> ids;
    // Orders already under construction stay where they are, so they are left out of the payload.
    // If nothing else is selected, no drag starts and the output pointers are not touched.
    for (StaticControl* entry : GetSelection())
        if (auto* row = dynamic_cast<BuildQueueListRow*>(entry); row && row->IsUnstarted())
            ids.push_back(row->GetOrderId());
    if (ids.empty())
        return false;
    *payload = new BuildOrderDragPayload(std::move(ids));
    *visual = new BuildOrderDragVisual;
    return true;
}

void BuildQueueList::SetRowText(int32_t index, int32_t turns)
{
    BuildQueueListRow* row = GetRow(index);
    if (!row)
        return;
    row->GetRow().GetEstimateBox().SetText(BuildQueue::EstimateText(turns, row->GetOrder().m_InitialConCost,
                                                                    row->GetOrder().m_RemainingConCost));
}

int32_t BuildQueueList::DropRowAt(const Point& point)
{
    const int32_t hit = ItemIndexAt(point);
    // An empty list has no first or last row to fall back on, so it returns the miss as it is.
    if (hit >= 0 || GetItemCount() == 0)
        return hit;
    const Rect first = GetItemRect(0);
    const Rect last = GetItemRect(GetItemCount() - 1);
    // Points above the rows count as the first row and points below as the last, so a drop in the
    // empty part of the list still finds a place. Only a gap between rows gives -1.
    if (point.y < first.y)
        return 0;
    if (point.y >= last.y + last.height)
        return GetItemCount() - 1;
    return -1;
}

void BuildQueueList::HoverAt(int32_t x, int32_t y)
{
    const int32_t index = DropRowAt(Point{x, y});
    BuildQueueListRow* row = index >= 0 ? GetRow(index) : nullptr;
    if (!row) {
        ClearMarker();
        return;
    }
    const Rect item = GetItemRect(index);
    // Nothing goes ahead of an order under construction.
    if (row->IsUnstarted() && y < item.y + item.height / 2) {
        // The line straddles the row's upper edge. For an unstarted row at y 40 and 20 high, a
        // pointer at 45 puts the line at 39 and inserts before the row; at 55 the line is at 59
        // and the orders go after it.
        m_Marker = Rect{item.x, item.y - 1, item.width, 2};
        m_InsertionIndex = index;
    } else {
        m_Marker = Rect{item.x, item.y + item.height - 1, item.width, 2};
        m_InsertionIndex = index + 1;
    }
}

void BuildQueueList::ClearMarker()
{
    // An insertion index of -1 also makes DropOrders do nothing, so a drop needs a fresh hover.
    m_Marker = Rect{0, 0, 0, 0};
    m_InsertionIndex = -1;
}

std::vector<int32_t> BuildQueueList::Reorder(const std::vector<int32_t>& current,
                                             const std::vector<int32_t>& dropped, int32_t insertionIndex)
{
    // The insertion index counts places in the queue as it was before the dropped orders were
    // taken out. Dropping 11 at index 3 of 10, 11, 12, 13 keeps 10, skips 11, keeps 12, then puts
    // 11 ahead of 13: 10, 12, 11, 13.
    std::vector<int32_t> result;
    bool inserted = false;
    for (size_t i = 0; i < current.size(); ++i) {
        if (std::find(dropped.begin(), dropped.end(), current[i]) != dropped.end())
            continue;
        // A test for equality would miss the place when the order standing there is itself being
        // dropped and skipped. Dropping 11 at index 1 inserts it at the next kept order, which
        // leaves the queue unchanged.
        if (!inserted && static_cast<int32_t>(i) >= insertionIndex) {
            result.insert(result.end(), dropped.begin(), dropped.end());
            inserted = true;
        }
        result.push_back(current[i]);
    }
    // An index past the last kept order is never met in the loop, so those orders go to the end.
    if (!inserted)
        result.insert(result.end(), dropped.begin(), dropped.end());
    return result;
}

void BuildQueueList::DropOrders(const std::vector<int32_t>& ids)
{
    if (m_InsertionIndex < 0 || ids.empty())
        return;
    std::vector<int32_t> current;
    for (int32_t i = 0; i < GetItemCount(); ++i)
        if (BuildQueueListRow* row = GetRow(i))
            current.push_back(row->GetOrderId());
    BuildQueueNotification note;
    note.m_Code = 4;
    // Has to read the insertion index before ClearMarker resets it. The rows are not moved here;
    // BuildQueue sends the new order to the client and rebuilds them from the system.
    note.m_OrderIds = Reorder(current, ids, m_InsertionIndex);
    ClearMarker();
    NotifyParents(&note);
    PlayUIEvent("UI_DRAG_STOP");
}

void BuildQueueList::NotifyList(int32_t code, int32_t orderId)
{
    BuildQueueNotification note;
    note.m_Code = code;
    note.m_OrderId = orderId;
    NotifyParents(&note);
}

// --- BuildQueue ---

BuildQueue::BuildQueue(StrategyClient* client, BuildScreen* owner)
    : MainScreenSidePanel(kWidth, kHeight), m_pClient(client), m_pOwner(owner)
{
    SetMouseTransparent(false);
    LoadTextBoxFont(m_Title, DefaultUIFontDesc(kTitleFontHeight));
    m_Title.GetTextBlock().SetAlignment(TextAlign(0, 1, 0));
    m_Title.SetStyleFlags(TEXTBOX_SHOW_SCROLLBAR, false);
    m_Title.SetParent(this);
    m_TitleButton.SetParent(this);
    // Exactly one of the two titles is visible: the plain text inside a build screen, the
    // clickable button without one.
    m_Title.SetHidden(m_pOwner == nullptr);
    m_TitleButton.SetHidden(m_pOwner != nullptr);
    m_List.SetParent(this);
    UpdateTitle();
}

BuildQueue::~BuildQueue()
{
    // The rows point back to the list, so they are removed while it is still whole.
    m_List.Clear();
    for (Panel* child : std::vector<Panel*>(GetChildren()))
        child->SetParent(nullptr);
}

void BuildQueue::SetSystem(StarSystem* system)
{
    m_pSystem = system;
    m_bNeedsRefresh = true;
}

void BuildQueue::Update()
{
    if (m_bNeedsRefresh)
        Refresh();
}

void BuildQueue::UpdateTitle()
{
    char text[128];
    const int32_t count = m_List.GetItemCount();
    if (count > 0)
        std::snprintf(text, sizeof(text), "%s (%d)", g_strBuildQueueTitle, static_cast<int>(count));
    else
        std::snprintf(text, sizeof(text), "%s", g_strBuildQueueTitle);
    m_Title.SetText(text);
    m_TitleButton.SetCaption(text);
}

int32_t BuildQueue::TurnsFor(int64_t remaining, int64_t output)
{
    // Without output the order never finishes, and INT32_MAX is the mark that EstimateText shows
    // as stalled. Real results are capped one below it, so that a very long build is not mistaken
    // for a stalled one.
    if (output <= 0)
        return INT32_MAX;
    // Rounds up, since a partly used turn still has to pass: 250 left at 100 a turn is (250 + 99)
    // / 100 = 3. Nothing left gives 0.
    const int64_t turns = remaining <= 0 ? 0 : (remaining + output - 1) / output;
    return static_cast<int32_t>(std::min<int64_t>(turns, INT32_MAX - 1));
}

std::string BuildQueue::EstimateText(int32_t turns, int32_t total, int32_t remaining)
{
    char text[64];
    if (turns == INT32_MAX) {
        std::snprintf(text, sizeof(text), "%s", g_strCommonEtaStalled);
    } else if (turns == 1) {
        std::snprintf(text, sizeof(text), "%s", g_strCommonEtaOneTurn);
    } else {
        const std::string number = std::to_string(turns);
        std::snprintf(text, sizeof(text), "%s", FormatToString(g_strCommonEtaNTurns, number.c_str()).c_str());
    }
    std::string result = text;
    // The percentage appears once some of the cost is paid: 200 left of 300 gives 100 * 100 / 300
    // = 33. The 64-bit product keeps large costs from overflowing.
    if (remaining < total && total > 0) {
        const int64_t done = (static_cast<int64_t>(total) - remaining) * 100 / total;
        std::snprintf(text, sizeof(text), "      %d%%", static_cast<int>(done));
        result += text;
    }
    return result;
}

void BuildQueue::UpdateEstimates()
{
    // Stays 0 without a system, which makes the estimates read as stalled.
    int64_t output = 0;
    if (m_pSystem) {
        SystemOutputReport report;
        m_pSystem->ComputeOutputReport(report);
        output = report.m_ShipConstructionOutput;
    }
    int64_t sum = 0;
    for (int32_t i = 0; i < m_List.GetItemCount(); ++i) {
        BuildQueueListRow* row = m_List.GetRow(i);
        if (!row)
            continue;
        // The orders share one output and are finished in turn, so each waits for the cost of
        // those ahead of it as well. Costs of 100, 50 and 200 at an output of 100 add up to 100,
        // 150 and 350, giving 1, 2 and 4 turns. A negative remainder counts as 0 and cannot
        // shorten the later ones.
        sum += std::max(0, row->GetOrder().m_RemainingConCost);
        m_List.SetRowText(i, TurnsFor(sum, output));
    }
}

void BuildQueue::SyncRows()
{
    if (!m_pSystem || m_pSystem->GetBuildOrderCount() == 0) {
        m_List.Clear();
        return;
    }
    BuildQueueListRow* first = nullptr;
    for (StaticControl* entry : m_List.GetSelection())
        if ((first = dynamic_cast<BuildQueueListRow*>(entry)))
            break;
    // The id is kept instead of the row, because the loop below may remove that row.
    const int32_t keep = first ? first->GetOrderId() : -1;
    int32_t select = -1;
    const int32_t count = m_pSystem->GetBuildOrderCount();
    for (int32_t i = 0; i < count; ++i) {
        const BuildOrder* order = m_pSystem->GetBuildOrderAt(i);
        if (!order)
            continue;
        // Drops rows until the one at this place matches, so rows that stay in sequence are
        // reused. If rows 1, 2, 3 meet orders 1, 3, only row 2 goes. If they meet 3, 1, 2, rows 1
        // and 2 go and new ones are added behind row 3.
        while (i < m_List.GetItemCount() && m_List.GetRow(i)->GetOrderId() != order->m_OrderID)
            m_List.RemoveItem(i);
        if (i < m_List.GetItemCount())
            m_List.GetRow(i)->SetOrder(*order);
        else
            m_List.AddItem(new BuildQueueListRow(&m_List, *order));
        if (order->m_OrderID == keep)
            select = i;
    }
    // The selection follows the order by its id to wherever it now stands; an order that is gone
    // leaves nothing selected.
    m_List.SetAllSelected(false);
    if (select >= 0)
        m_List.SetSelectedAt(select, true);
    // Rows whose orders vanished from the end are never reached by the loop above, so they are
    // trimmed here.
    while (m_List.GetItemCount() > count)
        m_List.RemoveItem(m_List.GetItemCount() - 1);
}

void BuildQueue::Refresh()
{
    // Lowered before the work, so a SetSystem that arrives during it still leads to another
    // refresh.
    m_bNeedsRefresh = false;
    // The rows come first: the title counts them and the estimates are written into them.
    SyncRows();
    m_List.Layout();
    UpdateTitle();
    UpdateEstimates();
    if (m_pOwner)
        m_pOwner->ColourByBuildability();
}

const ShipDesign* BuildQueue::GetSelectedDesign() const
{
    for (StaticControl* entry : m_List.GetSelection())
        if (auto* row = dynamic_cast<BuildQueueListRow*>(entry))
            return row->GetOrder().m_pDesign;
    return nullptr;
}

int32_t BuildQueue::SelectionAfterRemoval(int32_t selected, int32_t removed, int32_t count)
{
    // The count is the one after the removal. Removing the selected row 2 of three leaves a count
    // of 2 and selects row 1, the new last one. A selection below the removed row is not carried
    // over: selected 3 with removed 1 gives -1.
    if (selected < 0 || selected > removed || count <= 0)
        return -1;
    return std::min(selected, count - 1);
}

bool BuildQueue::RemoveOrder(int32_t orderId)
{
    // Both places are looked up before the cancel, while the rows still stand as the player saw
    // them.
    int32_t selected = -1;
    int32_t index = -1;
    for (int32_t i = 0; i < m_List.GetItemCount(); ++i) {
        BuildQueueListRow* row = m_List.GetRow(i);
        if (!row)
            continue;
        if (selected < 0 && !m_List.GetSelection().empty() && row == m_List.GetSelection().front())
            selected = i;
        if (row->GetOrderId() == orderId)
            index = i;
    }
    if (index < 0)
        return false;
    // The client has to accept the cancel before any row is touched; if it refuses, the list still
    // shows the order.
    if (!m_pClient || !m_pClient->OrderCancelBuild(m_pSystem, orderId)) {
        LogWarningLevel(2, "BuildQueue::RemoveOrder: the order %d was not removed.\n", orderId);
        return false;
    }
    // Cleared before SyncRows runs, so that it finds no selected id to restore and the next
    // selection can be chosen by place.
    m_List.SetAllSelected(false);
    m_List.RemoveItem(index);
    SyncRows();
    m_List.SetAllSelected(false);
    const int32_t next = SelectionAfterRemoval(selected, index, m_List.GetItemCount());
    if (next >= 0)
        m_List.SetSelectedAt(next, true);
    m_List.Layout();
    UpdateTitle();
    UpdateEstimates();
    if (m_pOwner) {
        m_pOwner->ForgetPlacedOrder(orderId);
        m_pOwner->ColourByBuildability();
        m_pOwner->UpdateBudget();
    }
    return true;
}

bool BuildQueue::RemoveSelectedOrder()
{
    // Only the first selected row is removed. Returning at once matters, because RemoveOrder
    // changes the selection that this loop is walking.
    for (StaticControl* entry : m_List.GetSelection())
        if (auto* row = dynamic_cast<BuildQueueListRow*>(entry))
            return RemoveOrder(row->GetOrderId());
    return false;
}

bool BuildQueue::DoAddOrder(const ShipDesign* design)
{
    auto* buildable = const_cast<ShipDesign*>(design);
    int32_t flags = 0;
    // Asked before ordering, so a design that cannot be built here leaves both the queue and the
    // rows untouched.
    if (!m_pClient || !m_pClient->CanBuild(m_pSystem, buildable, &flags)) {
        LogDebug("Build Screen: Cannot build %s.\n", design ? design->m_Blueprint.m_Name.c_str() : "");
        return false;
    }
    const StrategyPlayer* player = m_pClient->GetLocalPlayer();
    // A design missing from the player's list is only logged; the order still goes ahead.
    if (player &&
        std::find(player->m_Designs.begin(), player->m_Designs.end(), design) == player->m_Designs.end())
        LogWarningLevel(
            2, "BuildQueue::DoAddOrder(): Requested design %s was not found in the %s's design list.\n",
            design->m_Blueprint.m_Name.c_str(), player->m_Name.c_str());
    uint32_t orderId = 0;
    if (!m_pClient->OrderBuild(m_pSystem, buildable, &orderId, &flags))
        return false;
    const BuildOrder* order = m_pSystem->FindBuildOrder(static_cast<int32_t>(orderId));
    if (!order)
        order = m_pSystem->GetBuildOrderAt(-1);
    // A new order gets its own row at the end instead of a full sync. The code below selects the
    // last row and scrolls to it, so the player sees what was added.
    if (order)
        m_List.AddItem(new BuildQueueListRow(&m_List, *order));
    m_List.SetAllSelected(false);
    if (m_List.GetItemCount() > 0)
        m_List.SetSelectedAt(m_List.GetItemCount() - 1, true);
    m_List.Layout();
    m_List.ScrollToEnd();
    if (m_pOwner)
        m_pOwner->AddPlacedOrder(static_cast<int32_t>(orderId));
    // Has to follow the new row, which changes both the count in the title and the sum behind the
    // estimates.
    UpdateTitle();
    UpdateEstimates();
    if (m_pOwner)
        m_pOwner->ColourByBuildability();
    return true;
}

void BuildQueue::Notify(int32_t code)
{
    BuildQueueNotification note;
    note.m_Code = code;
    NotifyParents(&note);
}

bool BuildQueue::OnNotify(Panel* sender, const void* data)
{
    const int32_t code = CodeOf(data);
    if (sender == &m_TitleButton && code == CONTROL_NOTIFY_CLICKED) {
        Notify(1);
        return true;
    }
    if (sender != &m_List)
        return false;
    // The list sends 0 for a changed selection, 1 for the Delete key, 3 for a trash button and 4
    // for a finished drop. The last three are handled here and end in a code 0 to the parent; a
    // changed selection also sends that 0 but returns false, so the list's own notice travels on.
    switch (code) {
    case 4: {
        // The cast relies on codes 3 and 4 being sent with a BuildQueueNotification, as NotifyList
        // and DropOrders do.
        const auto* note = static_cast<const BuildQueueNotification*>(data);
        if (m_pClient && m_pSystem && !note->m_OrderIds.empty())
            m_pClient->OrderBuildQueue(m_pSystem, note->m_OrderIds);
        // Runs even when nothing was sent, so the rows end up showing the system's order and not
        // the one that was dropped.
        Refresh();
        break;
    }
    case 1:
        RemoveSelectedOrder();
        break;
    case 0: {
        // The selection is the owner's to read too.
        m_pSelectedDesign = GetSelectedDesign();
        Notify(0);
        return false;
    }
    case 3:
        RemoveOrder(static_cast<const BuildQueueNotification*>(data)->m_OrderId);
        break;
    default:
        return false;
    }
    Notify(0);
    return true;
}

void BuildQueue::OnResize(const Rect& rect)
{
    // Both titles get the same rectangle since only one is ever shown. Its height fits the taller
    // of the two, and the list takes what is left, down to 0.
    const int32_t sep = GetPanelSeparation();
    const int32_t rowHeight = std::max({0, m_Title.GetLineHeight(), m_TitleButton.GetPreferredHeight()});
    const Rect row{rect.x, rect.y + sep + 2, rect.width, rowHeight};
    m_Title.SetRect(row);
    m_TitleButton.SetRect(row);
    const int32_t top = row.y + row.height + sep;
    m_List.SetRect(Rect{rect.x, top, rect.width, std::max(0, rect.y + rect.height - top)});
}

void BuildQueue::Draw()
{
    const GUIResources* gui = GUIResources::Get();
    if (!gui)
        return;
    if (m_bHighlight)
        gui->DrawWhiteBlock(Rect{GetRect().x, GetRect().y, GetRect().width, 2}, g_BarcolorBuild);
    // A selected row is marked twice: by this block and by the frame colour the row takes from
    // SetHighlight.
    for (int32_t i = 0; i < m_List.GetItemCount(); ++i)
        if (BuildQueueListRow* row = m_List.GetRow(i); row && row->IsSelected())
            gui->DrawWhiteBlock(row->GetRect(), g_BarcolorBuild);
}
