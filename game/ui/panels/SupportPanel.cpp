/*
 * Lets the player hand out fuel or repair points from supply ships, and for repairs from the
 * player's own system, to the ships at one place. Populate builds a request row for each ship and
 * the list of sources; sliders, fill buttons and AutoAssign all end in AllocateShip, which moves
 * amounts between the shared pool and the requests. These are only plans until Commit turns them
 * into orders through the client. Ships are kept by id and looked up again at each use, since they
 * may vanish while the panel is open. The two variants at the end supply the mode, the texts, the
 * source indicator and the preview of the result in the lists.
 */
#include "game/ui/panels/SupportPanel.h"

#include "engine/core/CommonLabels.h"
#include "engine/core/GlobalConsts.h"
#include "engine/core/LocalizedString.h"
#include "engine/core/Log.h"
#include "engine/core/StringUtil.h"
#include "engine/core/app/Application.h"
#include "engine/net/NetworkIDMap.h"
#include "engine/ui/FrameStyle.h"
#include "engine/ui/PanelManager.h"
#include "engine/ui/UIEventSounds.h"
#include "engine/ui/UIMetrics.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/ShipSupply.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/ui/controls/CompactShipStats.h"
#include "game/ui/controls/ShipPreview.h"
#include "game/ui/controls/StockUIStyles.h"
#include "game/ui/controls/TextLabel.h"
#include "game/ui/screens/StrategyScreenTexts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

DECLARE_LOCALIZED_STRING(s_RefuelTitle, "SUPPORT_REFUEL_TITLE");
DECLARE_LOCALIZED_STRING(s_RefuelAvailable, "SUPPORT_REFUEL_BARTITLE_AVAIL");
DECLARE_LOCALIZED_STRING(s_RefuelRequired, "SUPPORT_REFUEL_BARTITLE_REQ");
DECLARE_LOCALIZED_STRING(s_RefuelAll, "SUPPORT_REFUEL_ALL");
DECLARE_LOCALIZED_STRING(s_RepairTitle, "SUPPORT_REPAIR_TITLE");
DECLARE_LOCALIZED_STRING(s_RepairAvailable, "SUPPORT_REPAIR_BARTITLE_AVAIL");
DECLARE_LOCALIZED_STRING(s_RepairRequired, "SUPPORT_REPAIR_BARTITLE_REQ");
DECLARE_LOCALIZED_STRING(s_RepairAll, "SUPPORT_REPAIR_ALL");
DECLARE_LOCALIZED_STRING(s_UndoAll, "SUPPORT_UNDO_ALL");
DECLARE_LOCALIZED_STRING(s_RequiredNone, "SUPPORT_REQUIRED_NONE");

constexpr float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
// Speech events 10 and 11: the player's voice confirms the supply.
constexpr int32_t kRefuelSpeech = 10;
constexpr int32_t kRepairSpeech = 11;

// Returns null when the sprite cannot be created. SpriteW and SpriteH take null as size 0, and the
// drawing code tests for it, so a missing image costs only its picture.
std::unique_ptr<Sprite> SupportSprite(const char* name)
{
    std::unique_ptr<Sprite> sprite;
    if (!CreateSpriteFromTable(name, sprite))
        LogWarningLevel(2, "SupportPanel: no sprite %s.\n", name);
    return sprite;
}

int32_t SpriteW(const Sprite* sprite)
{
    return sprite && !sprite->IsEmpty() ? sprite->GetRect()[2] : 0;
}

int32_t SpriteH(const Sprite* sprite)
{
    return sprite && !sprite->IsEmpty() ? sprite->GetRect()[3] : 0;
}

void PrepareTextBox(TextBox& box, Panel* parent, int32_t height)
{
    box.SetParent(parent);
    box.SetMouseTransparent(true);
    box.SetStyleFlags(TEXTBOX_SHOW_SCROLLBAR, false);
    box.GetTextBlock().SetAlignment(TextAlign(0, 1, 0));
    LoadTextBoxFont(box, DefaultUIFontDesc(height));
}

int32_t TextWidthOf(const TextBox& box)
{
    return FontTextWidth(box.GetBlock().GetFont(), box.GetText());
}

} // namespace

// --- Indicators ---

ShipAvailabilityBar::ShipAvailabilityBar()
{
    SetMouseTransparent(true);
    m_pFull = SupportSprite("SUPPORT_SHIPAVAILBAR_FULL");
    m_pEmpty = SupportSprite("SUPPORT_SHIPAVAILBAR_EMPTY");
}

int32_t ShipAvailabilityBar::GetPreferredWidth() const
{
    return SpriteW(m_pFull.get());
}

int32_t ShipAvailabilityBar::GetPreferredHeight() const
{
    return SpriteH(m_pFull.get());
}

// The early return avoids dividing by zero for a source without capacity. A value of 30 with a
// maximum of 20 counts as full, a negative one as empty.
float ShipAvailabilityBar::GetFilledShare() const
{
    if (m_Maximum <= 0.0f)
        return 0.0f;
    return std::clamp(std::min(m_Value, m_Maximum) / m_Maximum, 0.0f, 1.0f);
}

// Splits the bar at the filled share, taking the full picture from its left part and the empty
// picture from its right part. With a share of 0.25, a bar 100 wide and pictures 80 wide, 20
// source pixels fill the first 25 and 60 fill the last 75.
void ShipAvailabilityBar::Draw()
{
    const Rect& r = GetRect();
    const float f = GetFilledShare();
    const int32_t sw = SpriteW(m_pFull.get());
    const int32_t sh = SpriteH(m_pFull.get());
    const int32_t y = r.y + (r.height - sh) / 2;
    const int32_t fullWidth = static_cast<int32_t>(f * static_cast<float>(r.width));
    if (m_pFull && fullWidth > 0) {
        const int32_t* source = m_pFull->GetRect();
        // A tiny share can round the source part down to 0 while the target still has width; the
        // minimum of 1 below keeps the source rectangle from being empty.
        const int32_t part = static_cast<int32_t>(static_cast<float>(sw) * f);
        m_pFull->DrawScaled(Rect{source[0], source[1], std::max(1, part), source[3]},
                            Rect{r.x, y, fullWidth, sh}, kWhite, 0);
    }
    const int32_t emptyWidth = static_cast<int32_t>((1.0f - f) * static_cast<float>(r.width));
    if (m_pEmpty && !m_pEmpty->IsEmpty() && emptyWidth > 0) {
        const int32_t* source = m_pEmpty->GetRect();
        const int32_t part = static_cast<int32_t>((1.0f - f) * static_cast<float>(source[2]));
        m_pEmpty->DrawScaled(Rect{source[0] + source[2] - part, source[1], std::max(1, part), source[3]},
                             Rect{r.x + r.width - emptyWidth, y, emptyWidth, sh}, kWhite, 0);
    }
}

SupportCounter::SupportCounter()
{
    SetMouseTransparent(true);
    LoadDefaultUIFont(m_Font);
}

// A fixed sample with six digits on each side, so the indicator keeps its width while the figures
// change.
int32_t SupportCounter::GetPreferredWidth() const
{
    return FontTextWidth(m_Font, "999999/999999");
}

int32_t SupportCounter::GetPreferredHeight() const
{
    return m_Font.IsLoaded() ? m_Font.GetLineHeight() : 16;
}

// Both figures are cut to whole numbers, not rounded: 12.9 of 20 shows as "12/20". A value above
// the maximum shows as the maximum.
std::string SupportCounter::GetText() const
{
    char text[64];
    std::snprintf(text, sizeof(text), "%d/%d", static_cast<int32_t>(std::min(m_Value, m_Maximum)),
                  static_cast<int32_t>(m_Maximum));
    return text;
}

void SupportCounter::Draw()
{
    if (!m_Font.IsLoaded())
        return;
    const TextAlign align(0, 1, 0);
    m_Font.DrawText(GetText().c_str(), GetRect(), &align, kWhite, false);
}

// --- Request rows ---

SupportRow::SupportRow(SupportPanel* panel, int32_t index) : m_pPanel(panel), m_Index(index)
{
    m_Slider.SetParent(this);
    m_Fill.SetParent(this);
    m_Fill.SetAppearance(GetSupportButtonStyle());
    m_Fill.SetStyle(BUTTON_STYLE_CENTER_H | BUTTON_STYLE_CENTER_V, true);
}

// The slider gets the width of its track picture but at least 60, so it stays usable without a
// style; the fill button comes on top.
int32_t SupportRow::GetPreferredWidth() const
{
    const AppearanceSet* style = m_Slider.GetAppearanceSet();
    const int32_t track = style ? SpriteW(&style->GetState(CONTROL_STATE_IDLE).GetPart(0)) : 0;
    return std::max(track, 60) + m_Fill.GetPreferredWidth();
}

int32_t SupportRow::GetPreferredHeight(int32_t) const
{
    const AppearanceSet* style = m_Slider.GetAppearanceSet();
    const int32_t track = style ? SpriteH(&style->GetState(CONTROL_STATE_IDLE).GetPart(0)) : 0;
    return std::max(track, m_Fill.GetPreferredHeight());
}

// The button takes its preferred width at the right end and the slider gets what is left, down to
// 0. Both are centred vertically, and neither rises above the row's top when the row is too low.
void SupportRow::OnResize(const Rect& rect)
{
    const int32_t bw = m_Fill.GetPreferredWidth();
    const int32_t bh = m_Fill.GetPreferredHeight();
    m_Fill.SetRect(Rect{rect.x + rect.width - bw, rect.y + std::max(0, (rect.height - bh) / 2), bw, bh});
    const AppearanceSet* style = m_Slider.GetAppearanceSet();
    const int32_t sh = style ? SpriteH(&style->GetState(CONTROL_STATE_IDLE).GetPart(0)) : rect.height;
    m_Slider.SetRect(
        Rect{rect.x, rect.y + std::max(0, (rect.height - sh) / 2), std::max(0, rect.width - bw), sh});
}

// The index check guards against a row whose request is no longer in the panel. Focus goes back to
// the panel for any code, so that Enter and Escape keep reaching it; only code 0 changes an
// allocation.
bool SupportRow::OnNotify(Panel* sender, const void* data)
{
    if (!m_pPanel || !data || m_Index < 0 || m_Index >= m_pPanel->GetRequestCount())
        return true;
    m_pPanel->TakeFocus();
    const int32_t code = *static_cast<const int32_t*>(data);
    if (code != 0)
        return true;
    if (sender == &m_Slider)
        m_pPanel->OnRequestSlider(m_Index, m_Slider.GetValue());
    else if (sender == &m_Fill)
        m_pPanel->OnRequestFill(m_Index);
    return true;
}

// --- The panel ---

SupportPanel::SupportPanel(StrategyClient* client, int32_t mode, uint32_t supplierFlag, int32_t speech,
                           const Texts& texts)
    : m_pClient(client), m_Mode(mode), m_SupplierFlag(supplierFlag), m_Speech(speech), m_Texts(texts)
{
    SetMouseTransparent(false);
    m_pBackground = SupportSprite("SUPPORT_BACKGROUND");
    m_pTitleIcon = SupportSprite(texts.m_TitleIcon);
    m_pAvailableCap = SupportSprite("SUPPORT_BAR_AVAILABLE_CAP");
    m_pAvailableTrack = SupportSprite("SUPPORT_BAR_AVAILABLE_TRACK");
    m_pRequiredCap = SupportSprite("SUPPORT_BAR_REQUIRED_CAP");
    m_pRequiredTrack = SupportSprite("SUPPORT_BAR_REQUIRED_TRACK");
    LoadDefaultUIFont(m_BarFont);
    PrepareTextBox(m_Title, this, kTitleFontHeight);
    PrepareTextBox(m_AvailableTitle, this, 16);
    PrepareTextBox(m_RequiredTitle, this, 16);
    PrepareTextBox(m_Location, this, kLocationFontHeight);
    for (Button* button :
         {static_cast<Button*>(&m_All), static_cast<Button*>(&m_UndoAll), static_cast<Button*>(&m_Done)})
        button->SetParent(this);
    // The mode decides which shortage the ship lists warn about: range when refuelling, health
    // when repairing.
    const uint32_t listFlag = mode == StarShip::SUPPLY_FUEL ? FLEETLIST_WARN_RANGE : FLEETLIST_WARN_HEALTH;
    m_pSuppliers = std::make_unique<FleetShipList>(client);
    m_pReceivers = std::make_unique<FleetShipList>(client);
    for (FleetShipList* list : {m_pSuppliers.get(), m_pReceivers.get()}) {
        list->SetParent(this);
        list->SetListFlags(listFlag);
    }
    m_pShipInfo = std::make_unique<CompactShipStats>(true);
    m_pShipInfo->SetParent(this);
    m_pPreview = std::make_unique<ShipPreview>();
    m_pPreview->SetParent(this);
    // Comes last because the layout reads the lists, the ship figures and the preview, which all
    // have to exist by then.
    SetRect(Rect{0, 0, kWidth, kHeight});
}

// Clear runs first so that the lists let go of rows and indicators before these are destroyed. The
// children are walked through a copy, since detaching one may change the original list.
SupportPanel::~SupportPanel()
{
    Clear();
    for (Panel* child : std::vector<Panel*>(GetChildren()))
        child->SetParent(nullptr);
}

// Gives null for id 0, which marks a removed ship, for a missing client or id map, and for an
// object that is not a ship. Every caller has to allow for null.
StarShip* SupportPanel::ResolveShip(uint32_t id) const
{
    if (id == 0 || !m_pClient || !m_pClient->GetNetworkIDMap())
        return nullptr;
    return dynamic_cast<StarShip*>(m_pClient->GetNetworkIDMap()->Find(id));
}

// Fleet and location exclude each other: setting one drops the other. While the panel is inactive
// the content is only cleared, and Activate fills it.
void SupportPanel::SetFleet(StarFleet* fleet)
{
    m_pFleet = fleet;
    m_pLocation = nullptr;
    Clear();
    if (m_bActive)
        Populate();
}

void SupportPanel::SetLocation(StarMapNode* location)
{
    m_pFleet = nullptr;
    m_pLocation = location;
    Clear();
    if (m_bActive)
        Populate();
}

// A fleet is asked for its place each time, so the answer follows the fleet; the stored location
// counts only when no fleet is set.
StarMapNode* SupportPanel::GetLocation() const
{
    return m_pFleet ? m_pFleet->GetLocation() : m_pLocation;
}

void SupportPanel::Activate()
{
    m_bActive = true;
    TakeFocus();
    Refresh();
}

void SupportPanel::TakeFocus()
{
    if (IApplication* application = IApplication::Get(); application && application->GetPanelManager())
        application->GetPanelManager()->SetFocus(this);
}

void SupportPanel::Deactivate()
{
    m_bActive = false;
    Clear();
}

void SupportPanel::Refresh()
{
    Clear();
    Populate();
}

// Drops all plans without ordering anything. The order matters: the lists were given plain
// pointers to the request rows and source widgets, so they are emptied before the vectors that own
// those objects.
void SupportPanel::Clear()
{
    m_Location.SetText(std::string());
    m_pSuppliers->Clear();
    m_pReceivers->Clear();
    m_Requests.clear();
    m_Suppliers.clear();
    m_pSystemWidget.reset();
    m_pSupplySystem = nullptr;
    m_TotalCapacity = m_Available = m_TotalNeed = m_TotalAssigned = 0.0;
    m_pShipInfo->SetDesign(nullptr);
    m_pPreview->SetDesign(nullptr);
}

// Expects a cleared panel, because it adds to the totals and vectors; Refresh, SetFleet and
// SetLocation call Clear first. Every way out runs OnResize, as the widths of the new texts and
// the system's indicator change the layout.
void SupportPanel::Populate()
{
    // The texts read again at each fill: the string table may have changed.
    m_Title.SetText(*m_Texts.m_pTitle);
    m_AvailableTitle.SetText(*m_Texts.m_pAvailableTitle);
    m_RequiredTitle.SetText(*m_Texts.m_pRequiredTitle);
    m_All.SetCaption(*m_Texts.m_pAllButton);
    m_UndoAll.SetCaption(s_UndoAll);
    m_Done.SetCaption(g_strCommonDone);
    StarMapNode* location = GetLocation();
    if ((!m_pFleet && !location) || !m_pClient) {
        OnResize(GetRect());
        return;
    }
    const StrategyPlayer* local = m_pClient->GetLocalPlayer();
    // 1. The local player's fleets at the place (a travelling fleet's place
    // is the fleet itself).
    auto* system = location ? location->AsGalaxySystem() : nullptr;
    // Without a star system at its place, a fleet is passed itself as the place to search.
    std::vector<StarFleet*> here;
    if (system)
        m_pClient->CollectFleetsAt(here, system);
    else if (m_pFleet)
        m_pClient->CollectFleetsAt(here, m_pFleet);
    // 2. The location, and the player's own system as the first source.
    if (system) {
        m_Location.SetText(system->GetDisplayName());
        // The second test rules out a system without an owner matching a missing local player,
        // since two null pointers would compare equal.
        if (system->GetOwner() == local && local) {
            float stock = 0.0f, capacity = 0.0f;
            if (m_Mode == StarShip::SUPPLY_REPAIR)
                system->GetSupport(StarSystem::kSupportRepair, stock, capacity);
            // The capacity stays 0 in fuel mode, so a system becomes a source for repairs only.
            if (capacity > kEpsilon) {
                m_pSupplySystem = system;
                m_TotalCapacity += capacity;
                m_Available += stock;
                m_pSystemWidget = CreateSupplierWidget();
                m_pSystemWidget->SetAmounts(stock, capacity);
                m_pSystemWidget->SetParent(this);
            }
        }
    }
    // 3. Every ship asks; supply ships also give.
    for (StarFleet* fleet : here) {
        // The fleets found at a place can include those of other players; only the local player's
        // ships may ask or give.
        if (!fleet || fleet->m_pOwner != local)
            continue;
        // A permanent fleet takes no orders: it is refuelled where it stands.
        if (m_Mode == StarShip::SUPPLY_FUEL && fleet->IsReserve())
            continue;
        for (const std::unique_ptr<StarShip>& ship : fleet->m_Ships) {
            if (!ship)
                continue;
            float need = 0.0f, current = 0.0f, maximum = 0.0f;
            ship->GetSupplyDelta(m_Mode, &need, &current, &maximum);
            Request request;
            request.m_ShipId = ship->GetID();
            // The row's number is the vector's size before the push, so the first row gets 0 and
            // matches its place in m_Requests.
            request.m_pRow = std::make_unique<SupportRow>(this, static_cast<int32_t>(m_Requests.size()));
            SupportSlider& slider = request.m_pRow->GetSlider();
            slider.SetRange(0.0f, std::max(maximum, 0.0f), 100);
            // The slider spans 0 to the ship's maximum but is limited from below by what the ship
            // already has: with 40 of 100 it can be moved between 40 and 100, and only the part
            // above 40 is a request.
            slider.SetLimits(current, maximum);
            slider.SetValue(current, false);
            request.m_pRow->SetRect(
                Rect{0, 0, request.m_pRow->GetPreferredWidth(), request.m_pRow->GetPreferredHeight()});
            m_pReceivers->AddShip(ship.get(), request.m_pRow.get());
            // Only positive needs count, so a ship that reports a negative need cannot hide the
            // shortage of another.
            m_TotalNeed += std::max(need, 0.0f);
            m_Requests.push_back(std::move(request));
            // All bits of the flag must be set, not just one of them. Such a ship is in both
            // lists, as a receiver and as a source.
            if (ship->m_pDesign && (ship->m_pDesign->m_AbilityFlags & m_SupplierFlag) == m_SupplierFlag) {
                float stock = 0.0f, capacity = 0.0f;
                ship->GetSupply(m_Mode, &stock, &capacity);
                m_TotalCapacity += capacity;
                m_Available += stock;
                Supplier supplier;
                supplier.m_ShipId = ship->GetID();
                supplier.m_pWidget = CreateSupplierWidget();
                supplier.m_pWidget->SetAmounts(stock, capacity);
                supplier.m_pWidget->SetRect(Rect{0, 0, supplier.m_pWidget->GetPreferredWidth(),
                                                 supplier.m_pWidget->GetPreferredHeight()});
                m_pSuppliers->AddShip(ship.get(), supplier.m_pWidget.get());
                m_Suppliers.push_back(std::move(supplier));
            }
        }
    }
    OnResize(GetRect());
}

bool SupportPanel::IsSupplier(uint32_t shipId) const
{
    return std::any_of(m_Suppliers.begin(), m_Suppliers.end(),
                       [shipId](const Supplier& each) { return each.m_ShipId == shipId; });
}

void SupportPanel::GetSystemSupply(float& outStock, float& outCapacity) const
{
    outStock = outCapacity = 0.0f;
    if (m_pSupplySystem)
        m_pSupplySystem->GetSupport(StarSystem::kSupportRepair, outStock, outCapacity);
}

// Replaces a request's amount instead of adding to it. The available pool plus all assigned
// amounts stays equal to the stock of the sources. For a ship that no longer resolves, the old
// amount is returned and nothing new is taken.
void SupportPanel::AllocateShip(int32_t index, double amount)
{
    if (index < 0 || index >= GetRequestCount())
        return;
    Request& request = m_Requests[index];
    // 1. The old amount goes back to the pool.
    m_Available += request.m_Assigned;
    m_TotalAssigned -= request.m_Assigned;
    request.m_Assigned = 0.0;
    StarShip* ship = ResolveShip(request.m_ShipId);
    if (ship) {
        // 2-3.
        float need = 0.0f, current = 0.0f;
        ship->GetSupplyDelta(m_Mode, &need, &current, nullptr);
        // The smallest of wish, need and pool wins: asking for 50 with a need of 30 and 20
        // available gives 20. The outer limit turns a negative need or an overdrawn pool into 0.
        const double taken = std::max(0.0, std::min({amount, static_cast<double>(need), m_Available}));
        m_Available -= taken;
        m_TotalAssigned += taken;
        request.m_Assigned = taken;
        // 4-5.
        request.m_pRow->GetSlider().SetValue(static_cast<float>(current + taken), false);
        UpdateListRow(*m_pReceivers, *ship, taken);
        // A supply ship has a row in both lists, and both must show the same expected state.
        if (IsSupplier(request.m_ShipId))
            UpdateListRow(*m_pSuppliers, *ship, taken);
    }
    // 6.
    UpdateSources();
}

// A slider at 70 on a ship that has 40 asks for 30; at 40 or less the request becomes 0.
void SupportPanel::OnRequestSlider(int32_t index, float value)
{
    const StarShip* ship = ResolveShip(GetRequestShip(index));
    if (!ship)
        return;
    // What lies above the ship's own level is asked for; below it, nothing.
    float current = 0.0f;
    ship->GetSupplyDelta(m_Mode, nullptr, &current, nullptr);
    AllocateShip(index, std::max(0.0, static_cast<double>(value) - current));
}

// Asks for the whole need; AllocateShip cuts it down to what the pool still holds.
void SupportPanel::OnRequestFill(int32_t index)
{
    const StarShip* ship = ResolveShip(GetRequestShip(index));
    if (!ship)
        return;
    float need = 0.0f;
    ship->GetSupplyDelta(m_Mode, &need, nullptr, nullptr);
    AllocateShip(index, need);
}

void SupportPanel::ClearAllocations()
{
    for (int32_t i = 0; i < GetRequestCount(); ++i)
        AllocateShip(i, 0.0);
}

// Shows what each source would have left by spreading the assigned total anew, the system first
// and then the ships in list order, as Commit does. With 70 assigned, a system stock of 50 and a
// ship stock of 30, the system shows 0 and the ship 10. The stocks themselves are not touched.
void SupportPanel::UpdateSources()
{
    double remaining = m_TotalAssigned;
    if (m_pSupplySystem && m_pSystemWidget) {
        float stock = 0.0f, capacity = 0.0f;
        GetSystemSupply(stock, capacity);
        const double taken = std::min(static_cast<double>(stock), remaining);
        m_pSystemWidget->SetAmounts(static_cast<float>(stock - taken), capacity);
        remaining -= taken;
    }
    for (Supplier& supplier : m_Suppliers) {
        // A supplier that no longer resolves keeps these zeros, so it shows as empty and takes
        // nothing off the remainder.
        float stock = 0.0f, capacity = 0.0f;
        if (const StarShip* ship = ResolveShip(supplier.m_ShipId))
            ship->GetSupply(m_Mode, &stock, &capacity);
        const double taken = std::max(0.0, std::min(static_cast<double>(stock), remaining));
        supplier.m_pWidget->SetAmounts(static_cast<float>(stock - taken), capacity);
        remaining -= taken;
    }
}

// Looks at the ships' current stock, not at what the plans would leave. Returns a position in the
// supplier list, or -1 when every ship is empty.
int32_t SupportPanel::FindFirstSupplyShip() const
{
    for (int32_t i = 0; i < GetSupplierCount(); ++i) {
        float stock = 0.0f;
        if (const StarShip* ship = ResolveShip(m_Suppliers[i].m_ShipId))
            ship->GetSupply(m_Mode, &stock, nullptr);
        if (stock > kEpsilon)
            return i;
    }
    return -1;
}

// Starts from a full pool and leaves the sharing out to DistributeShipSupply. Only the amounts per
// receiver are kept from its plan; which source gives what is decided again in Commit.
void SupportPanel::AutoAssign()
{
    ClearAllocations();
    std::vector<StarShip*> givers;
    for (const Supplier& supplier : m_Suppliers)
        if (StarShip* ship = ResolveShip(supplier.m_ShipId))
            givers.push_back(ship);
    std::vector<StarShip*> takers;
    for (const Request& request : m_Requests)
        if (StarShip* ship = ResolveShip(request.m_ShipId))
            takers.push_back(ship);
    std::vector<SupplyTransfer> transfers;
    DistributeShipSupply(m_pSupplySystem, givers, takers, m_Mode, transfers);
    for (int32_t i = 0; i < GetRequestCount(); ++i) {
        const StarShip* ship = ResolveShip(m_Requests[i].m_ShipId);
        if (!ship)
            continue;
        // A ship may be served by several sources: transfers of 10 and 15 to it become one request
        // of 25. A ship without transfers gets 0.
        double sum = 0.0;
        for (const SupplyTransfer& transfer : transfers)
            if (transfer.m_pReceiver == ship)
                sum += transfer.m_Amount;
        AllocateShip(i, sum);
    }
}

// Turns each assigned amount into one or more orders, and does nothing once orders are closed.
// Ships that have vanished and amounts up to kEpsilon are passed over.
void SupportPanel::Commit()
{
    if (!m_pClient || m_pClient->AreOrdersClosed())
        return;
    double shipped = 0.0;
    for (Request& request : m_Requests) {
        StarShip* ship = ResolveShip(request.m_ShipId);
        double amount = request.m_Assigned;
        if (!ship || amount <= kEpsilon)
            continue;
        // 1. The system gives first.
        float stock = 0.0f, capacity = 0.0f;
        // Read anew for each request, because orders accepted for earlier ships may have lowered
        // the system's stock.
        GetSystemSupply(stock, capacity);
        if (m_pSupplySystem && stock > kEpsilon) {
            // With 50 asked for and a system stock of 30, the system is ordered to give 30 and 20
            // go on to the supply ships. If that order is refused, all 50 go on.
            const double given = std::min(static_cast<double>(stock), amount);
            if (m_pClient->OrderSupportFromSystem(m_pSupplySystem, m_Mode, ship, static_cast<float>(given)))
                amount -= given;
        }
        // 2. Then the supply ships in list order; the client applies each
        // accepted order at once, so a ship's stock falls before the next
        // one is asked. A refused order leaves its amount for the next ship.
        for (const Supplier& supplier : m_Suppliers) {
            if (amount <= kEpsilon)
                break;
            StarShip* giver = ResolveShip(supplier.m_ShipId);
            float left = 0.0f;
            if (giver)
                giver->GetSupply(m_Mode, &left, nullptr);
            if (left <= kEpsilon)
                continue;
            const double given = std::min(static_cast<double>(left), amount);
            if (!m_pClient->OrderSupportFromShip(giver, m_Mode, ship, static_cast<float>(given)))
                continue;
            amount -= given;
            shipped += given;
        }
    }
    // Only amounts given by ships are counted, so a repair done by the system alone brings no
    // speech. One speech covers all the orders.
    if (shipped > kEpsilon)
        StrategyClient::PlaySpeech(m_pClient, m_Speech);
}

// The lists drop the fleet as a whole, then each ship goes through OnShipRemoved so that its plan
// and stock leave the totals too.
void SupportPanel::OnFleetRemoved(const StarFleet* fleet)
{
    if (!fleet)
        return;
    m_pSuppliers->RemoveFleet(fleet->GetID());
    m_pReceivers->RemoveFleet(fleet->GetID());
    for (const std::unique_ptr<StarShip>& ship : fleet->m_Ships)
        if (ship)
            OnShipRemoved(ship->GetID());
}

// Meant to be called while the id still resolves, because the ship's need and stock are read from
// the ship before they are taken off the totals. Setting the ids to 0 makes later lookups skip the
// entries.
void SupportPanel::OnShipRemoved(uint32_t shipId)
{
    if (shipId == 0)
        return;
    m_pSuppliers->RemoveShip(shipId);
    m_pReceivers->RemoveShip(shipId);
    // Its amount returns to the pool and its stock leaves the sources; the
    // entries stay (rows are numbered) but resolve to nothing.
    for (Request& request : m_Requests)
        if (request.m_ShipId == shipId) {
            m_Available += request.m_Assigned;
            m_TotalAssigned -= request.m_Assigned;
            request.m_Assigned = 0.0;
            if (const StarShip* ship = ResolveShip(shipId)) {
                float need = 0.0f;
                ship->GetSupplyDelta(m_Mode, &need, nullptr, nullptr);
                m_TotalNeed = std::max(0.0, m_TotalNeed - std::max(need, 0.0f));
            }
            request.m_ShipId = 0;
            request.m_pRow->SetParent(nullptr);
        }
    for (Supplier& supplier : m_Suppliers)
        if (supplier.m_ShipId == shipId) {
            if (const StarShip* ship = ResolveShip(shipId)) {
                float stock = 0.0f, capacity = 0.0f;
                ship->GetSupply(m_Mode, &stock, &capacity);
                m_TotalCapacity = std::max(0.0, m_TotalCapacity - capacity);
                // Takes the full stock although part of it may be promised already, so the pool
                // can fall below 0; the redistribution below deals with that.
                m_Available -= stock;
            }
            supplier.m_ShipId = 0;
            supplier.m_pWidget->SetParent(nullptr);
        }
    // What was handed out may now exceed the pool: hand it out again.
    if (m_Available < 0.0) {
        // Requests are returned and asked for again from the first on, so the earlier ones lose
        // first. With a pool of -40 and requests of 40 and 30, the first return only brings the
        // pool to 0 and that ship gets nothing; the second returns 30 and gets its 30 back.
        for (int32_t i = 0; i < GetRequestCount(); ++i) {
            const double asked = m_Requests[i].m_Assigned;
            AllocateShip(i, 0.0);
            AllocateShip(i, asked);
        }
    }
    UpdateSources();
}

uint32_t SupportPanel::GetRequestShip(int32_t index) const
{
    return index >= 0 && index < GetRequestCount() ? m_Requests[index].m_ShipId : 0;
}

double SupportPanel::GetAllocation(int32_t index) const
{
    return index >= 0 && index < GetRequestCount() ? m_Requests[index].m_Assigned : 0.0;
}

SupportRow* SupportPanel::GetRequestRow(int32_t index) const
{
    return index >= 0 && index < GetRequestCount() ? m_Requests[index].m_pRow.get() : nullptr;
}

uint32_t SupportPanel::GetSupplierShip(int32_t index) const
{
    return index >= 0 && index < GetSupplierCount() ? m_Suppliers[index].m_ShipId : 0;
}

SupportIndicator* SupportPanel::GetSupplierWidget(int32_t index) const
{
    return index >= 0 && index < GetSupplierCount() ? m_Suppliers[index].m_pWidget.get() : nullptr;
}

// Selects the ship in both lists, so a choice made in one shows in the other. An id that does not
// resolve clears both selections, the preview and the figures.
void SupportPanel::ShowShip(uint32_t shipId)
{
    const StarShip* ship = ResolveShip(shipId);
    const std::vector<uint32_t> ids = ship ? std::vector<uint32_t>{shipId} : std::vector<uint32_t>{};
    m_pSuppliers->SelectShips(ids);
    m_pReceivers->SelectShips(ids);
    const ShipDesign* design = ship ? ship->m_pDesign : nullptr;
    m_pPreview->SetDesign(design);
    m_pShipInfo->SetDesign(design);
}

// The indicator takes its preferred size at the right end and the caption the rest. Without an
// indicator the caption gets the whole row.
void SupportPanel::PlaceIndicatorRow(const Rect& row, TextBox& caption, SupportIndicator* indicator)
{
    int32_t width = 0;
    if (indicator) {
        width = indicator->GetPreferredWidth();
        const int32_t height = indicator->GetPreferredHeight();
        indicator->SetRect(Rect{row.x + row.width - width, row.y + (row.height - height) / 2, width, height});
    }
    caption.SetRect(Rect{row.x, row.y, std::max(0, row.width - width), row.height});
}

// The orders go out before the parents are told, because a parent may answer by deactivating the
// panel, which clears the requests. The same code is sent either way, so it does not tell a commit
// from a cancel.
void SupportPanel::LeaveWithCommit(bool commit)
{
    if (commit)
        Commit();
    const int32_t code = 0;
    NotifyParents(&code);
}

// The data must start with a 32-bit code, which the ship lists also use for their kind of
// notification. The request rows do not pass through here by name: they call the panel directly
// from their own OnNotify.
bool SupportPanel::OnNotify(Panel* sender, const void* data)
{
    if (!sender || !data)
        return true;
    const int32_t code = *static_cast<const int32_t*>(data);
    // A click gave the focus to a child: the keys come back to the panel.
    if (m_bActive)
        TakeFocus();
    if (sender == &m_Done) {
        if (code == CONTROL_NOTIFY_CLICKED)
            LeaveWithCommit(true);
    } else if (sender == &m_UndoAll) {
        if (code == CONTROL_NOTIFY_CLICKED)
            ClearAllocations();
    } else if (sender == &m_All) {
        if (code == CONTROL_NOTIFY_CLICKED) {
            PlayUIEvent(m_Mode == StarShip::SUPPLY_FUEL ? "UI_AUTO_REFUEL" : "UI_AUTO_REPAIR");
            AutoAssign();
        }
    } else if (sender == m_pSuppliers.get() || sender == m_pReceivers.get()) {
        if (code == FleetShipListNotification::KIND_SELECTION) {
            const auto* list = static_cast<FleetShipList*>(sender);
            const std::vector<uint32_t>& selected = list->GetSelectedShips();
            // Only the first ship of a selection is shown; an empty selection passes 0, which
            // clears the details.
            ShowShip(selected.empty() ? 0 : selected.front());
        }
    }
    return true;
}

// Enter leaves with the orders, Escape without them. Repeats of a held key count like a press,
// while a release is passed on.
bool SupportPanel::OnKey(const KeyEventData& data)
{
    if (data.action != KEY_ACTION_PRESSED && data.action != KEY_ACTION_REPEAT)
        return false;
    // Handled, so that the key does not go on to the hot keys behind the mode.
    if (data.key == KEY_RETURN || data.key == KEY_KP_ENTER) {
        LeaveWithCommit(true);
        return true;
    }
    if (data.key == KEY_ESCAPE) {
        LeaveWithCommit(false);
        return true;
    }
    return false;
}

// Each part is placed from those before it, so the order has to be kept: the title gives the left
// end of the bars, the buttons their right end, the Done button the top of the figures, and that
// top the lower end of the lists.
void SupportPanel::OnResize(const Rect& rect)
{
    const int32_t margin = g_SupportMargin;
    const int32_t sep = GetPanelSeparation();
    // 1. The title bar: icon, title, then the two bars and the two buttons.
    const Rect bar{rect.x + margin, rect.y + g_SupportTitlebarTop, rect.width - 2 * margin,
                   g_SupportTitlebarHeight};
    const int32_t iconW = SpriteW(m_pTitleIcon.get());
    const int32_t iconH = SpriteH(m_pTitleIcon.get());
    m_TitleIconRect = Rect{bar.x, bar.y + (bar.height - iconH) / 2, iconW, iconH};
    const int32_t titleW = TextWidthOf(m_Title);
    const int32_t titleH = m_Title.GetLineHeight();
    m_Title.SetRect(Rect{bar.x + iconW + sep, bar.y + (bar.height - titleH) / 2, titleW, titleH});
    // 2.
    const int32_t bw = std::max(m_All.GetPreferredWidth(), m_UndoAll.GetPreferredWidth());
    const int32_t bh = std::max(m_All.GetPreferredHeight(), m_UndoAll.GetPreferredHeight());
    // Spreads the spare height above, between and below the two buttons. A title bar of 80 with
    // buttons of 30 gives a gap of 6, so they start 6 and 42 below its top.
    const int32_t gap = (bar.height - 2 * bh) / 3;
    const int32_t buttonX = bar.x + bar.width - margin - bw;
    m_All.SetRect(Rect{buttonX, bar.y + gap, bw, bh});
    m_UndoAll.SetRect(Rect{buttonX, bar.y + 2 * gap + bh, bw, bh});
    // 3. The bar block.
    const int32_t blockX = m_Title.GetRect().x + titleW + margin;
    const int32_t blockRight = buttonX - margin;
    const int32_t capH = std::max(SpriteH(m_pAvailableCap.get()), SpriteH(m_pAvailableTrack.get()));
    const int32_t rowH = std::max(capH, m_AvailableTitle.GetLineHeight());
    const int32_t blockH = 2 * rowH + g_BrimTextMargin;
    const int32_t blockY = bar.y + (bar.height - blockH) / 2;
    // Both bars start after the wider of the two captions, so that they line up and their lengths
    // can be compared.
    const int32_t labelW = std::max(TextWidthOf(m_AvailableTitle), TextWidthOf(m_RequiredTitle));
    m_AvailableTitle.SetRect(Rect{blockX, blockY, labelW, rowH});
    m_RequiredTitle.SetRect(Rect{blockX, blockY + rowH + g_BrimTextMargin, labelW, rowH});
    const int32_t barX = blockX + labelW + margin;
    const int32_t barW = std::max(0, blockRight - barX);
    m_AvailableBar = Rect{barX, blockY, barW, rowH};
    m_RequiredBar = Rect{barX, blockY + rowH + g_BrimTextMargin, barW, rowH};
    m_BarBlock = Rect{blockX, blockY, std::max(0, blockRight - blockX), blockH};
    const FrameStyle& frame = GetEditBackgroundFrame();
    frame.GetOuterRect(m_Backing[0], m_BarBlock);
    // 4.
    const int32_t dw = m_Done.GetPreferredWidth();
    const int32_t dh = m_Done.GetPreferredHeight();
    m_Done.SetRect(Rect{rect.x + rect.width - dw - margin, rect.y + rect.height - dh - margin, dw, dh});
    // 5. The ship's figures (five lines) and its preview line up against
    // the figures' height above the Done button.
    const int32_t statsW = m_pShipInfo->GetNaturalWidth();
    const int32_t statsH = CompactShipStats::kRows * m_pShipInfo->GetLineHeight();
    const int32_t previewH = g_SupportPreviewHeight;
    // Takes the higher of two positions so that both the preview and the figures fit. With a panel
    // 700 high, a margin of 10 and a preview of 200, the first is 490; with Done at 660 and
    // figures of 120, the second is 530, and 490 is used.
    const int32_t top =
        std::min(rect.y + rect.height - previewH - margin, m_Done.GetRect().y - statsH - margin);
    m_pShipInfo->SetRect(Rect{rect.x + rect.width - statsW - margin, top, statsW, statsH});
    m_pPreview->SetRect(Rect{rect.x + margin, top, std::max(0, rect.width - statsW - 3 * margin), previewH});
    // 6. The location row with the system's indicator at its right end.
    const int32_t column = (rect.width - 3 * margin) / 2;
    m_LocationRow = Rect{rect.x + margin, bar.y + bar.height + margin, column, m_Location.GetLineHeight()};
    PlaceIndicatorRow(m_LocationRow, m_Location, m_pSystemWidget.get());
    frame.GetOuterRect(m_Backing[1], m_LocationRow);
    // 7. The two lists.
    const int32_t listTop = m_LocationRow.y + m_LocationRow.height + 2 * sep;
    const int32_t listBottom = top - margin;
    m_pSuppliers->SetRect(Rect{rect.x + margin, listTop, column, std::max(0, listBottom - listTop)});
    // The receivers have no location row above them, so their list starts level with it and is
    // taller than the suppliers' list.
    m_pReceivers->SetRect(Rect{rect.x + rect.width - margin - column, m_LocationRow.y, column,
                               std::max(0, listBottom - m_LocationRow.y)});
    frame.GetOuterRect(m_Backing[2], m_pSuppliers->GetRect());
    frame.GetOuterRect(m_Backing[3], m_pReceivers->GetRect());
}

// The length covers the middle piece alone; the caps are added on both sides, the right one being
// the left one mirrored. A length of 0 draws the text for nothing instead of two caps touching
// each other.
void SupportPanel::DrawBar(const Rect& rect, const Sprite* cap, const Sprite* track, int32_t length) const
{
    if (length <= 0) {
        if (m_BarFont.IsLoaded()) {
            const TextAlign align(0, 1, 0);
            m_BarFont.DrawText(s_RequiredNone, rect, &align, kWhite, false);
        }
        return;
    }
    const int32_t capW = SpriteW(cap);
    const int32_t h = std::max(SpriteH(cap), SpriteH(track));
    const int32_t y = rect.y + (rect.height - h) / 2;
    if (cap && capW > 0) {
        cap->Draw(Rect{rect.x, y, capW, h}, kWhite, 0);
        cap->Draw(Rect{rect.x + capW + length, y, capW, h}, kWhite, SPRITE_MIRROR_X);
    }
    if (track && !track->IsEmpty())
        track->Draw(Rect{rect.x + capW, y, length, h}, kWhite, 0);
}

void SupportPanel::Draw()
{
    // 1.
    if (m_pBackground && !m_pBackground->IsEmpty())
        m_pBackground->Draw(GetRect(), kWhite, 0);
    if (m_pTitleIcon && !m_pTitleIcon->IsEmpty())
        m_pTitleIcon->Draw(m_TitleIconRect, kWhite, 0);
    // 2. The backing areas: bars and receivers lighter, location and suppliers darker.
    const FrameStyle& frame = GetEditBackgroundFrame();
    // The order follows the indices that OnResize fills in m_Backing: bar block, location row,
    // suppliers, receivers.
    const float alphas[4] = {0.5f, 0.65f, 0.65f, 0.5f};
    for (int32_t i = 0; i < 4; ++i) {
        const float black[4] = {0.0f, 0.0f, 0.0f, alphas[i]};
        frame.Draw(m_Backing[i], black);
    }
    // 3. The two bars on one scale.
    const double scale = std::max(m_TotalCapacity, m_TotalNeed);
    const int32_t capW = SpriteW(m_pAvailableCap.get());
    // The two caps are taken off first, since DrawBar adds them to the length; without this a full
    // bar would run past its rectangle.
    const double usable = std::max(0, m_AvailableBar.width - 2 * capW);
    m_AvailableLength = 0;
    m_RequiredLength = 0;
    if (scale > 0.0) {
        m_AvailableLength = static_cast<int32_t>(std::max(0.0, m_Available) * usable / scale);
        m_RequiredLength =
            static_cast<int32_t>(std::max(m_TotalNeed - m_TotalAssigned, 0.0) * usable / scale);
    }
    DrawBar(m_AvailableBar, m_pAvailableCap.get(), m_pAvailableTrack.get(), m_AvailableLength);
    DrawBar(m_RequiredBar, m_pRequiredCap.get(), m_pRequiredTrack.get(), m_RequiredLength);
    // The preview loads the chosen design and turns only when updated; the
    // panel draws every frame while it is shown, before its children.
    m_pPreview->Update();
}

// --- The two variants ---

namespace {

// Holds pointers to the strings instead of copies of their text, so that Populate picks up the
// current wording each time it fills the panel.
const SupportPanel::Texts kRefuelTexts{&s_RefuelTitle, &s_RefuelAvailable, &s_RefuelRequired, &s_RefuelAll,
                                       "SUPPORT_REFUEL_TITLEICON"};
const SupportPanel::Texts kRepairTexts{&s_RepairTitle, &s_RepairAvailable, &s_RepairRequired, &s_RepairAll,
                                       "SUPPORT_REPAIR_TITLEICON"};

} // namespace

RefuelPanel::RefuelPanel(StrategyClient* client)
    : SupportPanel(client, StarShip::SUPPLY_FUEL, StarFleet::kRefuelAbility, kRefuelSpeech, kRefuelTexts)
{
}

std::unique_ptr<SupportIndicator> RefuelPanel::CreateSupplierWidget() const
{
    return std::make_unique<ShipAvailabilityBar>();
}

// The list shows the range the ship would have with the planned fuel; an amount of 0 puts the
// current range back within its limits.
void RefuelPanel::UpdateListRow(FleetShipList& list, const StarShip& ship, double amount)
{
    list.SetRowRangeOverride(ship.GetID(), RangeAfterFuel(ship, amount));
}

RepairPanel::RepairPanel(StrategyClient* client)
    : SupportPanel(client, StarShip::SUPPLY_REPAIR, StarFleet::kRepairAbility, kRepairSpeech, kRepairTexts)
{
}

std::unique_ptr<SupportIndicator> RepairPanel::CreateSupplierWidget() const
{
    return std::make_unique<SupportCounter>();
}

void RepairPanel::UpdateListRow(FleetShipList& list, const StarShip& ship, double amount)
{
    float health[4];
    HealthAfterRepair(ship, amount, health);
    list.SetRowHealthOverride(ship.GetID(), health);
}

// Turns the fuel into range through the ship itself and limits the result: at range 6 of 10, fuel
// worth 7 more shows 10, not 13.
float RangeAfterFuel(const StarShip& ship, double amount)
{
    const float added = ship.GetRangeShare(static_cast<float>(amount));
    return std::clamp(ship.m_Range + added, 0.0f, std::max(0.0f, ship.GetRange()));
}

// Previews a repair in which damaged mounts use up points before the ship's own health. With 50
// points and mounts missing 10 and 15, 25 are left to move the health towards the design's
// maximum. The ship is not changed, as the work is done on a copy.
void HealthAfterRepair(const StarShip& ship, double amount, float out[4])
{
    float left = static_cast<float>(amount);
    // A mount takes no more than it lacks and no more than is left, so the remainder cannot fall
    // below 0.
    for (const MountHealth& mount : ship.m_MountHealth)
        left -= std::min(left, std::max(0.0f, mount.m_Maximum - mount.m_Current));
    TripleSum health = ship.m_Health;
    if (ship.m_pDesign && left > 0.0f)
        health.MoveToward(ship.m_pDesign->GetMaxHealth(), left);
    // The total goes first and the three parts after it, the layout that SetRowHealthOverride
    // receives. What the mounts used up does not appear in these figures.
    out[0] = health.GetTotal();
    for (int32_t i = 0; i < 3; ++i)
        out[i + 1] = health.Get(i);
}

// Like the labels, this call is tied to the file: it registers the strings declared at the top of
// this source.
void RegisterSupportPanelLabels()
{
    RegisterLabelsDeclaredIn(__FILE__);
}
