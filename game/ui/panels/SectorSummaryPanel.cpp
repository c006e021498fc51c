/*
 * Builds the trade page as a tree: the panel owns a list, the list holds an entry per sector, and
 * an entry owns a row per star system the local player has there. Refresh rebuilds the tree, while
 * UpdateTexts keeps it and reads the figures again. Widths are gathered from the rows through the
 * entries into the list, and LayoutRows must store the columns before it sets an entry's
 * rectangle, because entries and rows read their positions back from the list. Rows turn clicks
 * into client orders or a map selection, and the panel passes the list's selection on to the star
 * map.
 */
#include "game/ui/panels/SectorSummaryPanel.h"

#include "engine/core/GlobalConsts.h"
#include "engine/core/Log.h"
#include "engine/core/StringUtil.h"
#include "engine/net/NetworkIDMap.h"
#include "engine/ui/FrameStyle.h"
#include "engine/ui/UIMetrics.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/TradeSectorList.h"
#include "game/ui/controls/EmpireSummaryPanel.h"
#include "game/ui/controls/StockUIStyles.h"
#include "game/ui/panels/TradeScreen.h"
#include "game/ui/screens/StarMapScreen.h"
#include "game/ui/screens/StrategyScreenTexts.h"

#include <algorithm>

namespace {

constexpr float kBlack[4] = {0.0f, 0.0f, 0.0f, 1.0f};
constexpr int32_t kIconSize = 40;

// The text ignores the mouse, so a click on it can reach the control behind, such as a row's
// select button. A font height of 0 keeps the font the box already has.
void PrepareText(TextBox& box, Panel* parent, int32_t fontHeight)
{
    box.SetParent(parent);
    box.SetMouseTransparent(true);
    box.SetStyleFlags(TEXTBOX_SHOW_SCROLLBAR, false);
    if (fontHeight > 0)
        LoadTextBoxFont(box, DefaultUIFontDesc(fontHeight));
}

int32_t TextWidth(const TextBox& box)
{
    return FontTextWidth(box.GetBlock().GetFont(), box.GetText());
}

// Half of the frame's top and bottom edges together.
int32_t FrameEdge(const FrameStyle* frame)
{
    return frame ? (frame->OuterHeight(0)) / 2 : 0;
}

// The select button covers the row and draws nothing.
AppearanceSet& EmptyLook()
{
    // One static object serves all rows, so the pointer they hand to their select buttons stays
    // valid for as long as they live.
    static AppearanceSet s_Empty;
    return s_Empty;
}

// May be null, so callers test it before use.
StarMapScreen* Screen()
{
    return StarMapScreen::GetCurrent();
}

} // namespace

ShipDesign* FindNewestFreighterDesign(const StrategyPlayer* player)
{
    if (!player)
        return nullptr;
    ShipDesign* newest = nullptr;
    for (ShipDesign* design : player->m_Designs)
        if (design && (design->m_AbilityFlags & StarFleet::kFreighterAbility) &&
            (!newest || design->m_CreationTurn >= newest->m_CreationTurn))
            newest = design;
    return newest;
}

// --- System rows ---

SectorSystemRow::SectorSystemRow(SectorSummaryList* list, StarSystem* system)
    : m_pList(list), m_pSystem(system), m_Icon(false, list ? list->GetClient().GetLocalPlayer() : nullptr)
{
    PrepareText(m_Name, this, 18);
    m_Icon.SetParent(this);
    m_Icon.SetMouseTransparent(true);
    m_Income.SetParent(this);
    // Attached after the select button so that they stay clickable over it.
    m_Select.SetParent(this);
    m_Select.SetAppearance(&EmptyLook());
    m_Slider.SetParent(this);
    m_Slider.SetRange(0.0f, 1.0f, 100);
    m_Build.SetParent(this);
    m_Build.SetCaption(g_strSectorsummaryBuildFreightersButton);
    m_Name.SetText(system ? system->m_Name : std::string());
    m_Icon.SetSystem(system);
    Update();
}

SectorSystemRow::~SectorSystemRow()
{
    // The loop walks a copy because detaching a child alters the parent's own child list. The
    // members are destroyed after this body and by then have no parent.
    for (Panel* child : std::vector<Panel*>(GetChildren()))
        child->SetParent(nullptr);
}

void SectorSystemRow::Update()
{
    if (!m_pList)
        return;
    StrategyClient& client = m_pList->GetClient();
    SetSystemIncomeLabel(m_Income, client, m_pSystem);
    if (m_pSystem) {
        m_Slider.SetValue(m_pSystem->m_OutputRates.m_Trade, false);
        // Of the three counts the slider's ticks need just the total, which stays 0 when the
        // client has no sector list.
        int32_t total = 0, active = 0, inUse = 0;
        if (const TradeSectorList* sectors = client.GetTradeSectors())
            sectors->CountSystemRoutes(total, active, inUse, m_pSystem);
        SystemOutputReport report;
        m_pSystem->ComputeOutputReport(report);
        m_Slider.SetTicks(report.m_TotalOutput, total);
    }
    // Draw reads this stored flag instead of searching the designs, so Update has to run after the
    // designs change or the orders close for the button to follow.
    m_bHasFreighterDesign =
        !client.AreOrdersClosed() && FindNewestFreighterDesign(client.GetLocalPlayer()) != nullptr;
}

// Checks the closed orders and looks the design up again rather than relying on the stored flag,
// which dates from the last Update. A refused order is logged and changes nothing in the row.
void SectorSystemRow::BuildFreighter()
{
    if (!m_pList || !m_pSystem)
        return;
    StrategyClient& client = m_pList->GetClient();
    if (client.AreOrdersClosed())
        return;
    ShipDesign* design = FindNewestFreighterDesign(client.GetLocalPlayer());
    if (design && !client.OrderBuild(m_pSystem, design, nullptr, nullptr))
        LogWarningLevel(2, "SectorSystemRow: the freighter build at %s was refused\n",
                        m_pSystem->m_Name.c_str());
}

// Column 0 belongs to the entry's own texts, so a row reports 0 for it. In column 4 the label and
// the button share the space: an income text of 120 and a button of 90 give 135.
int32_t SectorSystemRow::GetColumnWidth(int32_t column) const
{
    switch (column) {
    case 1:
        return 40;
    case 2:
        return TextWidth(m_Name) + 10;
    case 3:
        return 150;
    case 4:
        return std::max(m_Income.TextWidth(m_Income.GetCaption() + m_Income.GetValue()),
                        m_Build.GetPreferredWidth()) +
               15;
    default:
        return 0;
    }
}

int32_t SectorSystemRow::GetHeight() const
{
    // The 16 stands in for the line height while the label has no font; OnResize uses the same
    // fallback, and the two must agree.
    const int32_t label = m_Income.GetFont().IsLoaded() ? m_Income.GetFont().GetLineHeight() : 16;
    // The button's height counts even while it is hidden, so selecting a system on the map does
    // not change the row's height.
    const int32_t height = std::max({40, m_Name.GetLineHeight(), label + m_Build.GetPreferredHeight() + 4,
                                     m_Slider.GetPreferredHeight()});
    return GetEditBackgroundFrame().OuterHeight(height);
}

bool SectorSystemRow::IsSelectedOnMap() const
{
    return m_pSystem && Screen() && Screen()->GetSelectedSystem() == m_pSystem;
}

// Picks between the rectangles OnResize stored. Without the button the label is centred; with it
// the label moves to the top, and a hidden button gets an empty rectangle.
void SectorSystemRow::PlaceLabelAndButton()
{
    const bool shown = !m_Build.IsHidden();
    m_Income.SetRect(shown ? m_UpperLabel : m_LoneLabel);
    m_Build.SetRect(shown ? m_ButtonRect : Rect{0, 0, 0, 0});
}

void SectorSystemRow::OnResize(const Rect& rect)
{
    m_Select.SetRect(rect);
    Rect inner;
    GetEditBackgroundFrame().GetInnerRect(&inner, rect);
    if (!m_pList)
        return;
    // With an inner top of 10 and a height of 44, the 40 high icon starts at 12.
    const auto centred = [&inner](int32_t height) { return inner.y + (inner.height - height) / 2; };
    m_Icon.SetRect(Rect{m_pList->GetColumnX(1), centred(kIconSize), m_pList->GetColumnWidth(1), kIconSize});
    m_Name.SetRect(Rect{m_pList->GetColumnX(2), centred(m_Name.GetLineHeight()), m_pList->GetColumnWidth(2),
                        m_Name.GetLineHeight()});
    const int32_t sliderH = m_Slider.GetPreferredHeight();
    m_Slider.SetRect(Rect{m_pList->GetColumnX(3), centred(sliderH), m_pList->GetColumnWidth(3), sliderH});
    const int32_t label = m_Income.GetFont().IsLoaded() ? m_Income.GetFont().GetLineHeight() : 16;
    const int32_t x4 = m_pList->GetColumnX(4);
    const int32_t w4 = m_pList->GetColumnWidth(4);
    // Both label positions are prepared here because Draw switches between them when the map
    // selection changes, which involves no resize.
    m_LoneLabel = Rect{x4, centred(label), w4, label};
    m_UpperLabel = Rect{x4, inner.y, w4, label};
    const int32_t bw = m_Build.GetPreferredWidth();
    const int32_t bh = m_Build.GetPreferredHeight();
    // The button sits on the bottom edge: in an inner height of 44, a label of 16 and a button of
    // 24 leave the 4 between them that GetHeight adds.
    m_ButtonRect = Rect{x4, inner.y + inner.height - bh, bw, bh};
    PlaceLabelAndButton();
}

void SectorSystemRow::Draw()
{
    // 1-2. The build button only for the system selected on the map.
    const bool selected = IsSelectedOnMap();
    // The map's selection is read again at every draw, so the row needs no message when another
    // system is selected.
    m_Build.SetHidden(!(m_bHasFreighterDesign && selected));
    // Must follow SetHidden, since the placement depends on whether the button is hidden.
    PlaceLabelAndButton();
    // 3.
    if (selected) {
        // Half the highlight colour's brightness at full opacity.
        const float highlight[4] = {g_BrimDefaultColor[0] * 0.5f, g_BrimDefaultColor[1] * 0.5f,
                                    g_BrimDefaultColor[2] * 0.5f, 1.0f};
        GetEditBackgroundFrame().Draw(GetRect(), highlight);
    }
}

bool SectorSystemRow::OnNotify(Panel* sender, const void* data)
{
    // The data is read as an int32_t code, and codes other than 0 are left unhandled, as is a
    // notification without data.
    if (!data || *static_cast<const int32_t*>(data) != 0)
        return false;
    if (sender == &m_Select) {
        if (Screen())
            Screen()->SelectObject(m_pSystem);
        return true;
    }
    if (sender == &m_Slider) {
        if (m_pList && m_pSystem)
            OrderTradeShare(m_pList->GetClient(), m_pSystem, m_Slider.GetValue());
        return true;
    }
    if (sender == &m_Build) {
        // The system is selected first, so the map shows where the freighter is queued; without a
        // star map screen the order still goes out.
        if (Screen())
            Screen()->SelectObject(m_pSystem);
        BuildFreighter();
        return true;
    }
    return false;
}

// --- Sector entries ---

SectorSummaryEntry::SectorSummaryEntry(SectorSummaryList* list) : m_pList(list)
{
    PrepareText(m_Title, this, 24);
    for (TextBox* line : {&m_Routes, &m_Freighters, &m_Income})
        PrepareText(*line, this, 0);
}

SectorSummaryEntry::~SectorSummaryEntry()
{
    // This detaches the system rows as well as the texts, since SetSector makes the rows children
    // of the entry.
    for (Panel* child : std::vector<Panel*>(GetChildren()))
        child->SetParent(nullptr);
}

// Rows are added to those already present, so call it once on a new entry, as Refresh does. A null
// sector gives an empty title and no rows.
bool SectorSummaryEntry::SetSector(TradeSector* sector)
{
    m_pSector = sector;
    m_Title.SetText(sector ? sector->GetName() : std::string());
    const StrategyPlayer* local = m_pList ? m_pList->GetClient().GetLocalPlayer() : nullptr;
    if (sector && local)
        for (IStarSystem* member : sector->m_Systems)
            if (auto* system = dynamic_cast<StarSystem*>(member); system && system->GetOwner() == local) {
                auto row = std::make_unique<SectorSystemRow>(m_pList, system);
                row->SetParent(this);
                // The parent link does not own the row; this vector does.
                m_Rows.push_back(std::move(row));
            }
    Update();
    return true;
}

void SectorSummaryEntry::Update()
{
    if (!m_pList)
        return;
    const StrategyClient& client = m_pList->GetClient();
    m_Routes.SetText(FormatSectorRoutesLine(client, m_pSector));
    m_Freighters.SetText(FormatSectorFreightersLine(client, m_pSector));
    m_Income.SetText(FormatSectorIncomeLine(client, m_pSector));
    for (auto& row : m_Rows)
        row->Update();
}

// Column 0 is sized by the entry's four texts, the others by the widest row. Names 80 and 110 wide
// ask for 90 and 120 in column 2, so the entry reports 120.
int32_t SectorSummaryEntry::GetColumnWidth(int32_t column) const
{
    if (column == 0)
        return std::max(
                   {TextWidth(m_Title), TextWidth(m_Routes), TextWidth(m_Freighters), TextWidth(m_Income)}) +
               15;
    int32_t widest = 0;
    for (const auto& row : m_Rows)
        widest = std::max(widest, row->GetColumnWidth(column));
    return widest;
}

int32_t SectorSummaryEntry::GetHeight() const
{
    const int32_t texts = m_Title.GetLineHeight() + m_Routes.GetLineHeight() + m_Freighters.GetLineHeight() +
                          m_Income.GetLineHeight();
    // The first row's height stands for all of them, and OnResize places the rows by the same
    // rule. Texts of 66 beside two rows of 46 make the entry 92 high before the border and the gap
    // of 4 are added.
    const int32_t rows =
        m_Rows.empty() ? 0 : m_Rows.front()->GetHeight() * static_cast<int32_t>(m_Rows.size());
    const FrameStyle* border = GetVeryThinBorderFrame();
    return (border ? border->OuterHeight(std::max(texts, rows)) : std::max(texts, rows)) + 4;
}

void SectorSummaryEntry::OnResize(const Rect& rect)
{
    // Takes off the 4 that GetHeight added, which leaves a gap below the frame before the next
    // entry.
    m_FrameRect = Rect{rect.x, rect.y, rect.width, std::max(0, rect.height - 4)};
    Rect inner = m_FrameRect;
    if (const FrameStyle* border = GetVeryThinBorderFrame())
        border->GetInnerRect(&inner, m_FrameRect);
    if (!m_pList)
        return;
    int32_t y = inner.y;
    for (TextBox* line : {&m_Title, &m_Routes, &m_Freighters, &m_Income}) {
        line->SetRect(Rect{m_pList->GetColumnX(0), y, m_pList->GetColumnWidth(0), line->GetLineHeight()});
        y += line->GetLineHeight();
    }
    y = inner.y;
    // The rows start where column 0 ends. Column 1 begins one panel separation further right, so
    // that gap lies inside the row and its highlight covers it.
    const int32_t left = m_pList->GetColumnX(0) + m_pList->GetColumnWidth(0);
    for (auto& row : m_Rows) {
        const int32_t height = m_Rows.front()->GetHeight();
        row->SetRect(Rect{left, y, std::max(0, inner.x + inner.width - left), height});
        y += height;
    }
}

void SectorSummaryEntry::Draw()
{
    // The fill goes first so that the border stays visible on top of it. Either frame may be null
    // and is then skipped.
    if (const FrameStyle* fill = GetVeryThinBorderFillFrame())
        fill->Draw(m_FrameRect, kBlack);
    if (const FrameStyle* border = GetVeryThinBorderFrame())
        border->Draw(m_FrameRect, IsSelected() ? g_BrimDefaultColor : GetEmpireSummaryBorderColour());
}

// --- The list ---

SectorSummaryList::SectorSummaryList(StrategyClient& client) : m_Client(client)
{
}

int32_t SectorSummaryList::LayoutRows(const Rect& rect)
{
    // 1-2. Columns shared by every entry and row.
    for (int32_t column = 0; column < kColumns; ++column) {
        // Starting from 0 lets a column shrink again when its widest text is gone.
        m_ColumnWidth[column] = 0;
        for (int32_t i = 0; i < GetItemCount(); ++i)
            m_ColumnWidth[column] = std::max(
                m_ColumnWidth[column], static_cast<SectorSummaryEntry*>(GetItem(i))->GetColumnWidth(column));
    }
    m_ColumnX[0] = rect.x + FrameEdge(GetVeryThinBorderFrame());
    // With column 0 at 10, widths of 100 and 40 and a separation of 5, columns 1 and 2 start at
    // 115 and 160.
    for (int32_t column = 0; column + 1 < kColumns; ++column)
        m_ColumnX[column + 1] = m_ColumnX[column] + m_ColumnWidth[column] + GetPanelSeparation();
    // 3.
    int32_t y = rect.y;
    for (int32_t i = 0; i < GetItemCount(); ++i) {
        auto* entry = static_cast<SectorSummaryEntry*>(GetItem(i));
        const int32_t height = entry->GetHeight();
        entry->SetRect(Rect{rect.x, y, rect.width, height});
        y += height;
    }
    return -1;
}

// --- The page ---

SectorSummaryPanel::SectorSummaryPanel(StrategyClient& client) : m_Client(client)
{
    PrepareText(m_Title, this, kTitleFontHeight);
    m_pList = std::make_unique<SectorSummaryList>(client);
    m_pList->SetParent(this);
}

SectorSummaryPanel::~SectorSummaryPanel()
{
    // The entries and their rows keep raw pointers to the list, so they are cleared while it still
    // exists.
    m_pList->Clear();
    for (Panel* child : std::vector<Panel*>(GetChildren()))
        child->SetParent(nullptr);
}

// An index out of range gives null. The cast relies on Refresh adding nothing but
// SectorSummaryEntry objects to the list.
SectorSummaryEntry* SectorSummaryPanel::GetEntry(int32_t index) const
{
    return index >= 0 && index < m_pList->GetItemCount()
               ? static_cast<SectorSummaryEntry*>(m_pList->GetItem(index))
               : nullptr;
}

void SectorSummaryPanel::Refresh()
{
    // 1.
    const int32_t scroll = m_pList->GetScrollPosition();
    // The selection is remembered by id because the entry holding it is about to be cleared, and
    // the sector itself may be gone from the game. An id of 0 means there is nothing to restore.
    uint32_t selectedId = 0;
    if (const auto* last = static_cast<const SectorSummaryEntry*>(m_pList->GetLastSelected()))
        selectedId = last->GetSector() ? last->GetSector()->GetID() : 0;
    // 2-3.
    m_pList->Clear();
    const StrategyPlayer* local = m_Client.GetLocalPlayer();
    if (const TradeSectorList* sectors = m_Client.GetTradeSectors())
        for (TradeSector* sector : sectors->m_Sectors) {
            // Sectors without a system of the local player are left out, even if the trading mask
            // names them.
            if (!sector || !sector->IsTradingFor(local) || sector->CountSystemsOwnedBy(local) <= 0)
                continue;
            auto* entry = new SectorSummaryEntry(m_pList.get());
            if (entry->SetSector(sector))
                m_pList->AddItem(entry);
            else
                delete entry;
        }
    // 4. The remembered sector, when it still exists.
    if (selectedId != 0 && m_Client.GetNetworkIDMap() && m_Client.GetNetworkIDMap()->Find(selectedId))
        for (int32_t i = 0; i < m_pList->GetItemCount(); ++i) {
            const TradeSector* sector = GetEntry(i)->GetSector();
            // Sets every entry's state, so the ones that do not match are deselected in the same
            // pass.
            m_pList->SetSelectedAt(i, sector && sector->GetID() == selectedId);
        }
    // 5-7.
    m_pList->SetScrollPosition(scroll);
    // The title ends with the number of listed sectors, such as "(3)".
    m_Title.SetText(std::string(g_strSectorsummaryTitle) + " (" +
                    FormatGroupedNumber(m_pList->GetItemCount()) + ")");
    UpdateTexts();
}

void SectorSummaryPanel::UpdateTexts()
{
    for (int32_t i = 0; i < m_pList->GetItemCount(); ++i)
        GetEntry(i)->Update();
    // Setting the rectangle the list already has makes it lay out again, because new texts can
    // change the column widths shared by all entries.
    m_pList->SetRect(m_pList->GetRect());
}

// Null deselects every entry, as does a sector that is not in the list.
void SectorSummaryPanel::SelectSector(TradeSector* sector)
{
    for (int32_t i = 0; i < m_pList->GetItemCount(); ++i)
        m_pList->SetSelectedAt(i, sector && GetEntry(i)->GetSector() == sector);
}

void SectorSummaryPanel::SelectBySystem(StarSystem* system)
{
    const TradeSectorList* sectors = m_Client.GetTradeSectors();
    // A null system, or a client without a sector list, clears the selection.
    SelectSector(system && sectors ? sectors->GetSectorOfSystem(system) : nullptr);
}

bool SectorSummaryPanel::OnNotify(Panel* sender, const void* data)
{
    if (sender != m_pList.get() || !data)
        return false;
    const int32_t code = *static_cast<const int32_t*>(data);
    // A double click passes this test too, so it selects the sector before centring the map on it.
    if (code != LIST_NOTIFY_SELECTION && code != LIST_NOTIFY_DOUBLE_CLICK)
        return false;
    const auto* last = static_cast<const SectorSummaryEntry*>(m_pList->GetLastSelected());
    TradeSector* sector = last ? last->GetSector() : nullptr;
    if (StarMapScreen* screen = Screen()) {
        // With nothing selected in the list, null is passed on to the map.
        screen->SelectObject(sector);
        if (code == LIST_NOTIFY_DOUBLE_CLICK && sector)
            screen->CenterViewOnObject(sector, true);
    }
    return true;
}

void SectorSummaryPanel::OnResize(const Rect& rect)
{
    const int32_t sep = GetPanelSeparation();
    const Rect inner{rect.x + sep, rect.y + sep, std::max(0, rect.width - 2 * sep),
                     std::max(0, rect.height - 2 * sep)};
    m_Title.SetRect(Rect{inner.x, inner.y, inner.width, m_Title.GetLineHeight()});
    const int32_t top = inner.y + m_Title.GetLineHeight() + sep;
    // The width is fixed and does not follow the panel; just the height adapts. In a panel 600
    // high at y 0, with a separation of 5 and a title line of 40, the border starts at 50 and is
    // 545 high.
    m_BorderRect = Rect{inner.x, top, kBorderWidth, std::max(0, inner.y + inner.height - top)};
    Rect listRect;
    GetThinBorderFrame().GetInnerRect(&listRect, m_BorderRect);
    m_pList->SetRect(listRect);
}

void SectorSummaryPanel::Draw()
{
    // Uses the rectangle OnResize stored, the same one the list was fitted into.
    GetThinBorderFrame().Draw(m_BorderRect, GetEmpireSummaryBorderColour());
}
