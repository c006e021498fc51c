/*
 * Builds and refreshes a side panel that shows the local player's trade in one sector: summary
 * lines above a list with an entry for each system that starts a route of theirs.
 * TradeScreen::SetSector picks the systems and creates the entries, and each entry creates a
 * header with a trade slider and one row per route. The rows hold indices into the client's route
 * list, not routes, so Refresh checks them against that list before it updates texts and layout. A
 * slider change goes the other way, through the header's OnNotify and OrderTradeShare to the
 * client as a rates order. The text helpers at the top take the client as an argument and keep no
 * state of their own.
 */
#include "game/ui/panels/TradeScreen.h"

#include "engine/core/Log.h"
#include "engine/core/StringUtil.h"
#include "engine/render/SpriteTable.h"
#include "engine/ui/FrameStyle.h"
#include "engine/ui/UIMetrics.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/PlayerNames.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/TradeSectorList.h"
#include "game/ui/panels/SystemSummary.h"
#include "game/ui/screens/StarMapScreen.h"
#include "game/ui/screens/StrategyScreenTexts.h"
#include "game/ui/starmap/TradeLine.h"

#include <algorithm>
#include <cstdio>
#include <strings.h>

namespace {

constexpr float kEntryShade[4] = {0.0f, 0.0f, 0.0f, 0.2f};
constexpr float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};

// Makes a text box a plain line of a panel: without a scroll bar and transparent to the mouse. A
// fontHeight of 0 loads no font here, so the box keeps the one it has.
void PrepareLine(TextBox& box, Panel* parent, int32_t fontHeight)
{
    box.SetParent(parent);
    box.SetMouseTransparent(true);
    box.SetStyleFlags(TEXTBOX_SHOW_SCROLLBAR, false);
    if (fontHeight > 0)
        LoadTextBoxFont(box, DefaultUIFontDesc(fontHeight));
}

std::string LabelLine(const char* label, const std::string& value)
{
    return std::string(label) + ": " + value;
}

// A route counts for the sector its origin lies in, whatever sector its destination is in. Without
// a sector list or a known origin the answer is false.
bool IsLocalRouteFrom(const StrategyClient& client, const TradeRoute& route, const TradeSector* sector)
{
    const TradeSectorList* sectors = client.GetTradeSectors();
    const StarSystem* origin = client.GetSystem(route.m_FromIndex);
    return sectors && origin && route.m_OwnerId == static_cast<int32_t>(client.GetLocalPlayerId()) &&
           sectors->GetSectorOfSystem(origin) == sector;
}

// Orders by name without regard to case. A null system compares as an empty name and so comes
// before the named ones, which keeps the order consistent for std::stable_sort.
bool NameLess(const StarSystem* a, const StarSystem* b)
{
    return strcasecmp(a ? a->m_Name.c_str() : "", b ? b->m_Name.c_str() : "") < 0;
}

} // namespace

// --- Shared helpers ---

std::string FormatSectorRoutesLine(const StrategyClient& client, const TradeSector* sector)
{
    // Of the local player's routes that start in the sector, those in use stand before the slash:
    // 3 in use out of 5 gives "3 / 5".
    int32_t total = 0, established = 0;
    if (const TradeSectorList* sectors = client.GetTradeSectors())
        for (const TradeRoute& route : sectors->m_Routes)
            if (IsLocalRouteFrom(client, route, sector)) {
                ++total;
                established += route.m_bInUse ? 1 : 0;
            }
    return LabelLine(g_strTradesectorNumroutes,
                     FormatGroupedNumber(established) + " / " + FormatGroupedNumber(total));
}

// Puts together freighters in the sector, those in fleets at own systems, and those the active
// routes need. With 5, 2 and 8 the value reads "5 (2) / 8"; with no such fleet the brackets are
// dropped, "5 / 8". A null sector gives "0 / 0".
std::string FormatSectorFreightersLine(const StrategyClient& client, const TradeSector* sector)
{
    const StrategyPlayer* local = client.GetLocalPlayer();
    const TradeSectorList* sectors = client.GetTradeSectors();
    int32_t have = 0, docked = 0, need = 0;
    if (sector) {
        have = sector->CountFreighters(local);
        for (IStarSystem* member : sector->m_Systems) {
            // The sector lists its members by interface, but owner and fleets are read from
            // StarSystem, hence the cast. Members of another type, systems of other owners and,
            // without a local player, all systems are passed over.
            auto* system = dynamic_cast<StarSystem*>(member);
            if (!system || !local || system->GetOwner() != local)
                continue;
            // Counts fleets, not ships: a fleet adds one when HasAllFlags accepts it for the
            // freighter ability, however many ships it has.
            for (const StarFleet* fleet : system->m_Fleets)
                if (fleet && fleet->HasAllFlags(StarFleet::kFreighterAbility))
                    ++docked;
        }
        if (sectors)
            need = sectors->FreightersForActiveRoutes(sector, local);
    }
    std::string value = FormatGroupedNumber(have);
    if (docked > 0)
        value += " (" + FormatGroupedNumber(docked) + ")";
    value += " / " + FormatGroupedNumber(need);
    return LabelLine(g_strTradesectorFreighters, value);
}

std::string FormatSectorIncomeLine(const StrategyClient& client, const TradeSector* sector)
{
    // Summed in 64 bits, so that many large route incomes do not overflow the total.
    int64_t income = 0;
    if (const TradeSectorList* sectors = client.GetTradeSectors())
        for (const TradeRoute& route : sectors->m_Routes)
            if (IsLocalRouteFrom(client, route, sector))
                income += sectors->GetRouteIncome(&route);
    return LabelLine(g_strTradesectorIncome, FormatGroupedNumber(income));
}

// Shows a system's income and, if its owner can trade and it has routes, how many of them are in
// use. An income of 120 with total 3, active 1 and in use 2 gives "120 (2/3)" and a value sign of
// 1, as 2 is more than 1. With active 2 the text is the same and the sign 0.
void SetSystemIncomeLabel(TextLabel& label, const StrategyClient& client, const StarSystem* system)
{
    std::string caption = std::string(SystemSummary::GetAreaLabel(SystemSummary::AREA_INCOME)) + ": ";
    // The caption is held to 63 bytes, the closing ": " included, so a very long label loses its
    // end.
    if (caption.size() > 63)
        caption.resize(63);
    label.SetCaption(caption);
    // Clears value and sign as well, since the label may still show the system it was used for
    // before.
    if (!system) {
        label.SetValue(std::string());
        label.SetValueSign(0.0f);
        return;
    }
    std::string value = FormatGroupedNumber(system->GetIncome());
    float trend = 0.0f;
    const TradeSectorList* sectors = client.GetTradeSectors();
    const StrategyPlayer* owner = system->GetOwner();
    if (sectors && owner && owner->m_bCanTrade) {
        int32_t total = 0, active = 0, inUse = 0;
        sectors->CountSystemRoutes(total, active, inUse, system);
        if (total > 0) {
            value += " (" + FormatGroupedNumber(inUse) + "/" + FormatGroupedNumber(total) + ")";
            // In use but still proposed: new.
            trend = inUse > active ? 1.0f : 0.0f;
        }
    }
    label.SetValue(value);
    label.SetValueSign(trend);
}

// Gives the status name, except for a developing route, whose text tells the turns left and has
// its own wording for exactly one turn. An index outside the route list gives an empty string, so
// callers need not check a stale index first.
std::string TradeRouteStatusText(const StrategyClient& client, int32_t routeIndex)
{
    TradeSectorList* sectors = client.GetTradeSectors();
    if (!sectors || routeIndex < 0 || routeIndex >= sectors->GetRouteCount())
        return std::string();
    const TradeRoute* route = sectors->GetRoute(routeIndex);
    const int32_t status = sectors->GetRouteStatus(route);
    if (status != TradeRoute::STATUS_DEVELOPING)
        return TradeRouteStatusName(status);
    const int32_t turns = sectors->GetRouteTurnsToGo(route);
    std::string text = turns == 1
                           ? FormatToString(g_strTroutestatusDeveloping1turn)
                           : FormatToString(g_strTroutestatusDevelopingNturns, std::to_string(turns).c_str());
    if (text.size() > 63)
        text.resize(63);
    return text;
}

// Sends a new trade share for the system to the client as an order. The value is put into a local
// copy of the rates, and SetOutput is told that trade is the share that was set. Returns false for
// a null system or a refused order.
bool OrderTradeShare(StrategyClient& client, StarSystem* system, float value)
{
    if (!system)
        return false;
    PlayerRates rates = system->m_OutputRates;
    rates.m_Trade = value;
    StarSystem::SetOutput(rates, system, PlayerRates::SHARE_TRADE);
    if (!client.OrderSystemRates(system, rates)) {
        LogWarningLevel(2, "TradeScreen: the rates order for %s was refused\n", system->GetDisplayName());
        return false;
    }
    // Reached only once the client has accepted the order, so the star map is not told of rates
    // that were refused. There may be no current star map, in which case nobody is told.
    if (StarMapScreen* screen = StarMapScreen::GetCurrent())
        screen->OnSystemRatesChanged(system);
    return true;
}

// --- Route rows ---

TradeRouteRow::TradeRouteRow()
{
    SetMouseTransparent(true);
    PrepareLine(m_Destination, this, 20);
    for (TextBox* line : {&m_Status, &m_Income, &m_Freighters})
        PrepareLine(*line, this, 14);
}

// Stores which route to show and nothing more: the texts, colour and picture stay as they are
// until Update runs.
void TradeRouteRow::SetRoute(StrategyClient* client, int32_t routeIndex)
{
    m_pClient = client;
    m_RouteIndex = routeIndex;
}

// Reads the route afresh from the client by its index. With no client, no route list or an index
// past its end it returns early and leaves the row as it was.
void TradeRouteRow::Update()
{
    TradeSectorList* sectors = m_pClient ? m_pClient->GetTradeSectors() : nullptr;
    if (!sectors || m_RouteIndex < 0 || m_RouteIndex >= sectors->GetRouteCount())
        return;
    const TradeRoute* route = sectors->GetRoute(m_RouteIndex);
    const StarSystem* destination = m_pClient->GetSystem(route->m_ToIndex);
    m_Destination.SetText(destination ? destination->m_Name : std::string());
    const StrategyPlayer* owner = destination ? destination->GetOwner() : nullptr;
    // Emptied before the lookup, so a destination without an owner, or an owner without a findable
    // picture, does not keep the picture of an earlier one.
    m_Avatar.Clear();
    if (owner && !owner->m_Avatar.empty()) {
        if (const SpriteEntry* entry = SpriteTable::Find(owner->m_Avatar.c_str()))
            m_Avatar.LoadFromTable(*entry);
        else
            LogWarningLevel(2, "Sprite Table: Sprite %s not found.\n", owner->m_Avatar.c_str());
    }
    // The status colour is worked out once and given to the three detail lines below; the
    // destination name keeps its own colour.
    TradeRouteStatusColor(sectors->GetRouteStatus(route), m_Colour);
    m_Status.SetText(LabelLine(g_strTraderouteStatus, TradeRouteStatusText(*m_pClient, m_RouteIndex)));
    m_Income.SetText(LabelLine(g_strTraderouteIncome, FormatGroupedNumber(sectors->GetRouteIncome(route))));
    m_Freighters.SetText(LabelLine(g_strTraderouteFreighters, FormatGroupedNumber(route->m_Freighters)));
    for (TextBox* line : {&m_Status, &m_Income, &m_Freighters})
        line->SetTextColour(m_Colour);
}

// The destination line, a gap of 2, then the taller of the picture and the three detail lines.
// With a destination line of 24, detail lines of 16 and a picture no taller than 48 this is 24 + 2
// + 48 = 74. OnResize places the parts by the same sums, so both must change together.
int32_t TradeRouteRow::GetHeight() const
{
    const int32_t lines = m_Status.GetLineHeight() + m_Income.GetLineHeight() + m_Freighters.GetLineHeight();
    return m_Destination.GetLineHeight() + 2 + std::max(kAvatarSize, lines);
}

void TradeRouteRow::OnResize(const Rect& rect)
{
    const int32_t top = m_Destination.GetLineHeight();
    m_Destination.SetRect(Rect{rect.x, rect.y, rect.width, top});
    m_AvatarRect = Rect{rect.x, rect.y + top + 2, kAvatarSize, kAvatarSize};
    int32_t y = rect.y + top + 2;
    for (TextBox* line : {&m_Status, &m_Income, &m_Freighters}) {
        // The text column starts at a fixed 34 from the left while the picture is kAvatarSize
        // wide, so a picture wider than 34 would run under the text. The status line's height
        // serves for all three, which works because the constructor gives them the same font.
        line->SetRect(Rect{rect.x + 34, y, std::max(0, rect.width - 34), m_Status.GetLineHeight()});
        y += m_Status.GetLineHeight();
    }
}

void TradeRouteRow::Draw()
{
    // Draws just the picture; the texts are child panels of their own.
    if (!m_Avatar.IsEmpty())
        m_Avatar.Draw(m_AvatarRect, kWhite, 0);
}

// --- System headers ---

TradeSystemHeader::TradeSystemHeader(StrategyClient* client)
    : m_pClient(client), m_Icon(false, client ? client->GetLocalPlayer() : nullptr)
{
    m_Icon.SetParent(this);
    m_Income.SetParent(this);
    m_Slider.SetParent(this);
    // The range is 0 to 1 because the slider's value is used directly as the system's m_Trade
    // share, in both directions.
    m_Slider.SetRange(0.0f, 1.0f, 100);
}

// Income and slider are shown for the local player's own systems only, as other players' rates are
// not theirs to order. A null system hides both as well.
void TradeSystemHeader::SetSystem(StarSystem* system)
{
    m_pSystem = system;
    m_Icon.SetSystem(system);
    const bool own = system && m_pClient && system->GetOwner() == m_pClient->GetLocalPlayer();
    m_Income.SetHidden(!own);
    m_Slider.SetHidden(!own);
    Update();
}

// Takes income, trade share and ticks from the system again. Needs a client; without a system it
// blanks the income label and removes the slider's ticks.
void TradeSystemHeader::Update()
{
    if (!m_pClient)
        return;
    SetSystemIncomeLabel(m_Income, *m_pClient, m_pSystem);
    if (!m_pSystem) {
        m_Slider.SetTicks(0, 0);
        return;
    }
    m_Slider.SetValue(m_pSystem->m_OutputRates.m_Trade, false);
    // One tick per route of the system.
    int32_t total = 0, active = 0, inUse = 0;
    // Without a route list the counts stay 0 and the slider gets no route ticks.
    if (const TradeSectorList* sectors = m_pClient->GetTradeSectors())
        sectors->CountSystemRoutes(total, active, inUse, m_pSystem);
    SystemOutputReport report;
    m_pSystem->ComputeOutputReport(report);
    m_Slider.SetTicks(report.m_TotalOutput, total);
}

// One text line plus the slider, with 16 standing in for the line height while the label's font is
// not loaded.
int32_t TradeSystemHeader::GetHeight() const
{
    return m_Income.GetFont().IsLoaded() ? m_Income.GetFont().GetLineHeight() + m_Slider.GetPreferredHeight()
                                         : 16 + m_Slider.GetPreferredHeight();
}

void TradeSystemHeader::OnResize(const Rect& rect)
{
    // The icon is a square as tall as the whole header, and label and slider share the space to
    // its right. With a line of 16 and a slider of 20, the side is 36: the label starts at x + 36
    // with height 16, the slider below it at y + 16 with height 20.
    const int32_t side = GetHeight();
    m_Icon.SetRect(Rect{rect.x, rect.y, side, side});
    const int32_t line = side - m_Slider.GetPreferredHeight();
    m_Income.SetRect(Rect{rect.x + side, rect.y, std::max(0, rect.width - side), line});
    m_Slider.SetRect(
        Rect{rect.x + side, rect.y + line, std::max(0, rect.width - side), m_Slider.GetPreferredHeight()});
}

bool TradeSystemHeader::OnNotify(Panel* sender, const void* data)
{
    // An order goes out only when the slider is the sender and its data points to the number 0.
    // Null data and other numbers are ignored, and the function returns true in every case.
    if (sender == &m_Slider && data && *static_cast<const int32_t*>(data) == 0 && m_pSystem && m_pClient)
        OrderTradeShare(*m_pClient, m_pSystem, m_Slider.GetValue());
    return true;
}

// --- System entries ---

TradeSystemEntry::TradeSystemEntry(TradeSystemList* list)
    : m_pList(list), m_Header(list ? list->GetClient() : nullptr)
{
    PrepareLine(m_Name, this, 20);
    m_Header.SetParent(this);
}

TradeSystemEntry::~TradeSystemEntry()
{
    // Walks a copy of the child list, because detaching a child may change the list being walked.
    for (Panel* child : std::vector<Panel*>(GetChildren()))
        child->SetParent(nullptr);
}

// Rebuilds the entry for a system: old content goes first, then one row per route is made in name
// order. With a null system, or without a client, the entry is left empty.
void TradeSystemEntry::SetSystem(StarSystem* system)
{
    // 1.
    m_Name.SetText(std::string());
    m_Header.SetSystem(nullptr);
    // Rows are taken off the entry before clear() destroys them, so that it does not keep pointers
    // to deleted children.
    for (auto& row : m_Rows)
        row->SetParent(nullptr);
    m_Rows.clear();
    // 2-3.
    m_pSystem = system;
    StrategyClient* client = m_pList ? m_pList->GetClient() : nullptr;
    if (!system || !client)
        return;
    m_Name.SetText(system->m_Name);
    m_Header.SetSystem(system);
    // 4. Every route from the system, whoever owns it, by destination name.
    std::vector<int32_t> routes;
    if (TradeSectorList* sectors = client->GetTradeSectors())
        for (int32_t i = 0; i < sectors->GetRouteCount(); ++i)
            if (sectors->GetRoute(i)->m_FromIndex == system->GetNodeIndex())
                routes.push_back(i);
    // Sorts the indices, not the routes, since the list belongs to the client and the rows refer
    // to it by position. Routes to destinations of equal name keep their list order.
    std::stable_sort(routes.begin(), routes.end(), [client](int32_t a, int32_t b) {
        TradeSectorList* sectors = client->GetTradeSectors();
        return NameLess(client->GetSystem(sectors->GetRoute(a)->m_ToIndex),
                        client->GetSystem(sectors->GetRoute(b)->m_ToIndex));
    });
    // 5-6.
    for (int32_t index : routes) {
        auto row = std::make_unique<TradeRouteRow>();
        row->SetRoute(client, index);
        row->SetParent(this);
        m_Rows.push_back(std::move(row));
    }
    Update();
}

// Refreshes the header and the existing rows but adds and removes none; a changed set of routes
// needs SetSystem again.
void TradeSystemEntry::Update()
{
    m_Header.Update();
    for (auto& row : m_Rows)
        row->Update();
}

// Must add up the same parts as OnResize, as the list gives the entry exactly this height. A name
// of 24, a header of 36 and two rows of 74 with a separation of 4 make 24 + 36 + 2 * 78 = 216, to
// which the frame adds its border.
int32_t TradeSystemEntry::GetHeight() const
{
    const FrameStyle& frame = GetEditBackgroundFrame();
    int32_t height = m_Name.GetLineHeight() + m_Header.GetHeight();
    for (const auto& row : m_Rows)
        height += GetPanelSeparation() + row->GetHeight();
    return frame.OuterHeight(height);
}

void TradeSystemEntry::OnResize(const Rect& rect)
{
    Rect inner;
    GetEditBackgroundFrame().GetInnerRect(&inner, rect);
    m_Name.SetRect(Rect{inner.x, inner.y, inner.width, m_Name.GetLineHeight()});
    const int32_t headerHeight = m_Header.GetHeight();
    m_Header.SetRect(Rect{inner.x, inner.y + m_Name.GetLineHeight(), inner.width, headerHeight});
    int32_t y = inner.y + m_Name.GetLineHeight() + headerHeight;
    for (auto& row : m_Rows) {
        y += GetPanelSeparation();
        // Rows are indented by the header's height, which is also the width of its square icon, so
        // they line up with the income label above.
        row->SetRect(
            Rect{inner.x + headerHeight, y, std::max(0, inner.width - headerHeight), row->GetHeight()});
        y += row->GetHeight();
    }
}

void TradeSystemEntry::Draw()
{
    GetEditBackgroundFrame().Draw(GetRect(), kEntryShade);
}

TradeSystemList::TradeSystemList(StrategyClient* client) : m_pClient(client)
{
    // A row without a route is built just to measure it: its height comes from fonts loaded in its
    // constructor, so one scroll step equals one route row.
    TradeRouteRow measure;
    SetScrollStep(measure.GetHeight());
}

int32_t TradeSystemList::LayoutRows(const Rect& rect)
{
    int32_t y = rect.y;
    for (int32_t i = 0; i < GetItemCount(); ++i) {
        // The cast relies on the list holding nothing but TradeSystemEntry items, which is what
        // TradeScreen::SetSector adds. Heights differ with the number of routes, so each entry is
        // placed below the sum of those before it.
        auto* entry = static_cast<TradeSystemEntry*>(GetItem(i));
        const int32_t height = entry->GetHeight();
        entry->SetRect(Rect{rect.x, y, rect.width, height});
        y += height + kEntryGap;
    }
    return -1;
}

// --- The panel ---

TradeScreen::TradeScreen(StrategyClient& client) : MainScreenSidePanel(300, 260), m_Client(client)
{
    SetMouseTransparent(false);
    PrepareLine(m_Title, this, kTitleFontHeight);
    for (TextBox& line : m_Lines)
        PrepareLine(line, this, 0);
    m_pList = std::make_unique<TradeSystemList>(&client);
    m_pList->SetParent(this);
}

TradeScreen::~TradeScreen()
{
    // The entries go first, while the list and the client they refer to still exist; then the
    // remaining children are detached before the members are destroyed.
    m_pList->Clear();
    for (Panel* child : std::vector<Panel*>(GetChildren()))
        child->SetParent(nullptr);
}

TradeSystemEntry* TradeScreen::GetEntry(int32_t index) const
{
    return index >= 0 && index < m_pList->GetItemCount()
               ? static_cast<TradeSystemEntry*>(m_pList->GetItem(index))
               : nullptr;
}

// Switches the panel to a sector and builds its entries anew. Null is allowed and leaves a blank,
// laid out panel. Pointers got from GetEntry before this call must not be used after it.
void TradeScreen::SetSector(TradeSector* sector)
{
    // 1-3.
    m_Title.SetText(std::string());
    for (TextBox& line : m_Lines)
        line.SetText(std::string());
    m_pList->Clear();
    m_pSector = sector;
    if (!sector) {
        OnResize(GetRect());
        return;
    }
    // 4.
    m_Title.SetText(sector->GetName());
    // 5-6. The player's systems in the sector that start one of its routes.
    std::vector<StarSystem*> systems;
    const StrategyPlayer* local = m_Client.GetLocalPlayer();
    if (const TradeSectorList* sectors = m_Client.GetTradeSectors())
        for (const TradeRoute& route : sectors->m_Routes) {
            if (route.m_OwnerId != static_cast<int32_t>(m_Client.GetLocalPlayerId()))
                continue;
            StarSystem* origin = m_Client.GetSystem(route.m_FromIndex);
            // A system that starts several routes is taken once. It must also still belong to the
            // local player, since owning the route alone is not enough to be listed.
            if (origin && local && origin->GetOwner() == local &&
                sectors->GetSectorOfSystem(origin) == sector &&
                std::find(systems.begin(), systems.end(), origin) == systems.end())
                systems.push_back(origin);
        }
    std::stable_sort(systems.begin(), systems.end(), NameLess);
    // 7.
    for (StarSystem* system : systems) {
        auto* entry = new TradeSystemEntry(m_pList.get());
        entry->SetSystem(system);
        m_pList->AddItem(entry);
    }
    // 8.
    Refresh();
}

// Tells whether each row's index still names a route that starts at its entry's system. If route 4
// of system 7 is dropped and a route from system 9 moves up to index 4, the answer is false. If
// the new route 4 also starts at system 7 it is true, and Update then shows the new destination.
bool TradeScreen::RowsMatchRoutes() const
{
    const TradeSectorList* sectors = m_Client.GetTradeSectors();
    for (int32_t i = 0; i < m_pList->GetItemCount(); ++i) {
        const TradeSystemEntry* entry = GetEntry(i);
        for (const auto& row : entry->GetRows()) {
            const int32_t index = row->GetRouteIndex();
            if (!sectors || index < 0 || index >= sectors->GetRouteCount() || !entry->GetSystem() ||
                sectors->m_Routes[index].m_FromIndex != entry->GetSystem()->GetNodeIndex())
                return false;
        }
    }
    return true;
}

void TradeScreen::Refresh()
{
    if (!m_pSector)
        return;
    // A rates order reruns the client's route update, which may drop or
    // reorder routes: rows that no longer name their system's routes are
    // built again rather than showing another route.
    if (!RowsMatchRoutes()) {
        // SetSector ends by calling Refresh again, but by then the rows come from the current list
        // and pass the check, so this goes one level deep. The return keeps the outer call from
        // repeating the work.
        SetSector(m_pSector);
        return;
    }
    const StrategyPlayer* local = m_Client.GetLocalPlayer();
    if (m_pSector->IsSecureFor(local)) {
        GetRoutesLine().SetText(FormatSectorRoutesLine(m_Client, m_pSector));
        GetFreightersLine().SetText(FormatSectorFreightersLine(m_Client, m_pSector));
        GetStatusLine().SetText(LabelLine(g_strTradesectorStatus, g_strTradesectorSecure));
        GetIncomeLine().SetText(FormatSectorIncomeLine(m_Client, m_pSector));
        char distance[32];
        const TradeSectorList* sectors = m_Client.GetTradeSectors();
        std::snprintf(distance, sizeof(distance), "%.1f", sectors ? sectors->GetTradeRange(local) : 0.0f);
        GetDistanceLine().SetText(LabelLine(g_strTradesectorMaxDistance, distance));
        for (int32_t i = 0; i < m_pList->GetItemCount(); ++i)
            GetEntry(i)->Update();
    } else {
        GetStatusLine().SetText(LabelLine(g_strTradesectorStatus, g_strTradesectorUnsecure));
    }
    // Entries may have been rebuilt since the last layout, so it is redone within the panel's
    // present rectangle.
    OnResize(GetRect());
}

void TradeScreen::OnResize(const Rect& rect)
{
    const int32_t margin = g_SysinfoSystemsumMargin;
    const Rect inner{rect.x + margin, rect.y + margin, std::max(0, rect.width - 2 * margin),
                     std::max(0, rect.height - 2 * margin)};
    const int32_t sep = GetPanelSeparation();
    m_Title.SetRect(Rect{inner.x, inner.y, inner.width, m_Title.GetLineHeight()});
    int32_t y = inner.y + m_Title.GetLineHeight() + sep;
    for (TextBox& line : m_Lines) {
        line.SetRect(Rect{inner.x + sep, y, inner.width, line.GetLineHeight()});
        y += line.GetLineHeight();
    }
    // The list takes what is left under the lines, after a gap of 10. With the panel at y 0, a
    // height of 260 and a margin of 8, the inside ends at 252; lines ending at 130 leave a list
    // area from 140 with height 112. Too little room gives height 0, not a negative one.
    m_ListArea = Rect{inner.x, y + 10, inner.width, std::max(0, inner.y + inner.height - (y + 10))};
    Rect listRect;
    GetEditBackgroundFrame().GetInnerRect(&listRect, m_ListArea);
    m_pList->SetRect(listRect);
}

void TradeScreen::Draw()
{
    m_Frame.Draw(GetRect());
}
