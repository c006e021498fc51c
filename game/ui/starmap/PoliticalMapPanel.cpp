/*
 * Puts the political map on screen with its controls: a row of player buttons, a column of view
 * toggles, a hover label and a status line while surfaces are generated. Button and toggle
 * notifications arrive in OnNotify, which passes them on to the map as view switches or a mask of
 * subdued players. Mouse input is tested against the core rectangles held in the map's locations,
 * so hovering and picking follow what those rectangles say. UpdatePlayerButtons decides which
 * buttons are visible and lays them out again, while RenderScene draws the map first and the texts
 * after it.
 */
#include "game/ui/starmap/PoliticalMapPanel.h"

#include "engine/core/LocalizedString.h"
#include "engine/render/DrawDevice.h"
#include "engine/ui/InputEvent.h"
#include "engine/ui/LayeredCheckbox.h"
#include "engine/ui/PanelManager.h"
#include "engine/ui/UIMetrics.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/ui/controls/GameSetupIconButton.h"
#include "game/ui/controls/StockUIStyles.h"
#include "game/ui/controls/TextLabel.h"
#include "game/ui/starmap/PoliticalMap.h"
#include "game/ui/starmap/StarMapSurfaceWorker.h"
#include "game/ui/starmap/StarMapView.h"

#include <algorithm>

namespace {

const char* g_strPolmapViewnameAlliance = "";
const char* g_strPolmapViewnameMilitary = "";
const char* g_strPolmapViewnameCombat = "";
const char* g_strPolmapGeneratingMaps = "";
LocalizedString s_PolmapViewnameAllianceEntry(&g_strPolmapViewnameAlliance, "POLMAP_VIEWNAME_ALLIANCE");
LocalizedString s_PolmapViewnameMilitaryEntry(&g_strPolmapViewnameMilitary, "POLMAP_VIEWNAME_MILITARY");
LocalizedString s_PolmapViewnameCombatEntry(&g_strPolmapViewnameCombat, "POLMAP_VIEWNAME_COMBAT");
LocalizedString s_PolmapGeneratingMapsEntry(&g_strPolmapGeneratingMaps, "POLMAP_GENERATING_MAPS");

constexpr uint8_t kPanelFontFlag = 0x10;
constexpr int32_t kPanelFontHeight = 24;
constexpr int32_t kToggleMargin = 10;
constexpr int32_t kLabelPadding = 20;
constexpr int32_t kLabelRise = 50;
// The stock political map styles are indexed alliance, combat, military.
constexpr int32_t kToggleStyle[PoliticalMapPanel::TOGGLE_COUNT] = {0, 2, 1};

// White stands in for a missing player, so the name of an unowned system is still readable.
void ColourOf(const StrategyPlayer* player, float out[4])
{
    out[0] = out[1] = out[2] = out[3] = 1.0f;
    if (!player)
        return;
    out[0] = player->m_Color.m_Red;
    out[1] = player->m_Color.m_Green;
    out[2] = player->m_Color.m_Blue;
    out[3] = player->m_Color.m_Alpha;
}

// The right and bottom edges are exclusive: a core at x 10 with width 8 covers 10 to 17. An empty
// rectangle, the default of a location, contains nothing.
bool ContainsCore(const int32_t core[4], int32_t x, int32_t y)
{
    return core[2] > 0 && core[3] > 0 && x >= core[0] && y >= core[1] && x < core[0] + core[2] &&
           y < core[1] + core[3];
}

} // namespace

PoliticalMapPanel::PoliticalMapPanel(StrategyClient* client, DrawDevice* device)
    : m_pClient(client), m_pMap(std::make_unique<PoliticalMap>(client, device))
{
    m_Font.Load(DefaultUIFontDesc(kPanelFontHeight, kPanelFontFlag));
    // The array holds the addresses of the string pointers, not the texts. Each is read when its
    // tooltip is set below, so a toggle gets the text that is current at construction.
    const char* const* captions[TOGGLE_COUNT] = {&g_strPolmapViewnameAlliance, &g_strPolmapViewnameMilitary,
                                                 &g_strPolmapViewnameCombat};
    for (int32_t i = 0; i < TOGGLE_COUNT; ++i) {
        m_pToggles[i] = std::make_unique<LayeredCheckbox>();
        // Toggles and stock styles are ordered differently: toggle 1, military, takes style 2, and
        // toggle 2, combat, takes style 1. Without a style the toggle keeps the appearance it has.
        if (AppearanceSet* style = GetPoliticalMapButtonStyle(kToggleStyle[i]))
            m_pToggles[i]->SetAppearance(style);
        m_pToggles[i]->SetTooltip(*captions[i]);
        m_pToggles[i]->SetParent(this);
    }
    if (client) {
        const StrategyPlayer* local = client->GetLocalPlayer();
        for (int32_t i = 0; i < client->GetPlayerCount(); ++i) {
            const StrategyPlayer* player = client->GetPlayer(i);
            // Non-player actors get a button only when they are the local player or related to it.
            // All other players get one here, whatever their treaties, because IsShownPlayer
            // judges those later.
            if (!player || (player->IsNPC() && player != local && !IsSelfOrRelated(local, player)))
                continue;
            auto button = std::make_unique<PlayerButton>();
            button->SetPlayer(player);
            button->SetParent(this);
            // Hidden until UpdatePlayerButtons has checked the player, so a new panel doesn't show
            // players the local one has no treaty with.
            button->SetHidden(true);
            m_PlayerButtons.push_back(std::move(button));
        }
    }
    SelectPlayer(nullptr);
}

PoliticalMapPanel::~PoliticalMapPanel()
{
    // Buttons and toggles leave their parent while they are still alive and the panel is whole;
    // only then are they destroyed.
    for (auto& button : m_PlayerButtons)
        button->SetParent(nullptr);
    m_PlayerButtons.clear();
    for (auto& toggle : m_pToggles) {
        toggle->SetParent(nullptr);
        toggle.reset();
    }
    m_pMap.reset();
}

LayeredCheckbox* PoliticalMapPanel::GetToggle(int32_t index) const
{
    return index >= 0 && index < TOGGLE_COUNT ? m_pToggles[index].get() : nullptr;
}

bool PoliticalMapPanel::OnNotify(Panel* sender, const void* data)
{
    if (StarMapPanel::OnNotify(sender, data))
        return true;
    // The data is read as a leading 32-bit code and only code 0 is handled, so a sender must pass
    // at least an int32_t. The base panel has had its chance first.
    if (!sender || !data || *static_cast<const int32_t*>(data) != 0)
        return false;
    for (auto& button : m_PlayerButtons)
        if (sender == button.get()) {
            // The button's own checked state decides what happens, so a click that unchecks it
            // lifts the subduing again.
            SelectPlayer(button.get());
            return true;
        }
    for (int32_t i = 0; i < TOGGLE_COUNT; ++i)
        if (sender == m_pToggles[i].get()) {
            const bool on = m_pToggles[i]->IsChecked();
            if (i == TOGGLE_ALLIANCE)
                m_pMap->SetAllianceView(on);
            else if (i == TOGGLE_MILITARY)
                m_pMap->SetMilitaryView(on);
            else
                m_pMap->SetCombatView(on);
            return true;
        }
    return false;
}

bool PoliticalMapPanel::IsShownPlayer(const StrategyPlayer* player) const
{
    const StrategyPlayer* local = m_pClient ? m_pClient->GetLocalPlayer() : nullptr;
    if (!player)
        return false;
    if (player == local)
        return true;
    // The local player has already passed, even if eliminated. Everyone else must still be in the
    // game and have a treaty with it; without a local player nobody is shown.
    if (!local || player->IsEliminated() || !local->HasTreatyWith(player))
        return false;
    return !player->IsNPC() || IsSelfOrRelated(local, player);
}

void PoliticalMapPanel::UpdatePlayerButtons()
{
    for (auto& button : m_PlayerButtons)
        button->SetHidden(!IsShownPlayer(button->GetPlayer()));
    // Hidden buttons take no room in the row, so each change of visibility needs a new layout.
    LayoutButtons();
}

void PoliticalMapPanel::LayoutButtons()
{
    const Rect& r = GetRect();
    const int32_t s = GetPanelSeparation();
    int32_t shown = 0;
    for (auto& button : m_PlayerButtons)
        shown += button->IsHidden() ? 0 : 1;
    const int32_t size = PlayerButton::kSize;
    // Three shown buttons take three sizes and two gaps. The max keeps the width at 0, not minus
    // one gap, when none is shown.
    const int32_t rowWidth = shown * size + std::max(shown - 1, 0) * s;
    m_PlayerRowTop = r.y + r.height - s - size;
    int32_t x = r.x + (r.width - rowWidth) / 2;
    for (auto& button : m_PlayerButtons) {
        if (button->IsHidden())
            continue;
        button->SetRect(Rect{x, m_PlayerRowTop, size, size});
        x += size + s;
    }
    // The toggles stand in a column at the right, the last one just above the row.
    int32_t w = 0, h = 0;
    for (auto& toggle : m_pToggles) {
        w = std::max(w, toggle->GetPreferredWidth());
        h = std::max(h, toggle->GetPreferredHeight());
    }
    // Filled from the bottom upwards, so the last toggle sits lowest and the first ends on top.
    // All share the largest preferred width and height, which keeps the column even.
    int32_t y = m_PlayerRowTop - s - h;
    for (int32_t i = TOGGLE_COUNT - 1; i >= 0; --i) {
        m_pToggles[i]->SetRect(Rect{r.x + r.width - w - kToggleMargin, y, w, h});
        y -= h + s;
    }
    const int32_t line = m_Font.GetLineHeight();
    // One toggle width is left free on both sides, so the line stays centred and clear of the
    // column. In a narrow panel the width can fall to 0 or below, which RenderScene checks before
    // drawing.
    m_StatusRect = Rect{r.x + w, m_PlayerRowTop - line - 30, r.width - 2 * w, line};
}

void PoliticalMapPanel::OnResize(const Rect& rect)
{
    StarMapPanel::OnResize(rect);
    LayoutButtons();
}

uint32_t PoliticalMapPanel::SubduedMaskFor(const StrategyPlayer* player) const
{
    if (!player)
        return 0;
    // Player 2 keeps bit 2, so the result is 0xFFFFFFFB and all others are subdued. The & 31 keeps
    // the shift defined for larger indices, which then share a bit: 33 falls on bit 1.
    uint32_t keep = 1u << (player->GetPlayerIndex() & 31);
    // A non-player actor stands with every other non-player actor of the game.
    if (player->IsNPC() && m_pClient)
        for (int32_t i = 0; i < m_pClient->GetPlayerCount(); ++i)
            if (const StrategyPlayer* other = m_pClient->GetPlayer(i); other && other->IsNPC())
                keep |= 1u << (other->GetPlayerIndex() & 31);
    return ~keep;
}

void PoliticalMapPanel::SelectPlayer(PlayerButton* button)
{
    // The buttons act as a group in which at most one stays checked. With a null button all are
    // cleared and the mask becomes 0, so nobody is subdued.
    for (auto& other : m_PlayerButtons)
        if (other.get() != button)
            other->SetChecked(false);
    m_SubduedMask = button && button->IsChecked() ? SubduedMaskFor(button->GetPlayer()) : 0;
    m_pMap->SetSubduedMask(m_SubduedMask);
}

int32_t PoliticalMapPanel::LocationAt(int32_t x, int32_t y) const
{
    int32_t found = -1;
    // The loop doesn't stop at the first hit: where cores overlap, the location later in the list
    // wins. The result is -1 when no core lies under the point.
    for (const PoliticalMap::Location& location : m_pMap->GetLocations())
        if (ContainsCore(location.m_CoreRect, x, y))
            found = location.m_Id;
    return found;
}

bool PoliticalMapPanel::OnMouseMove(const PointEventData& data, int32_t /*hoverCode*/)
{
    m_pMap->SetCursor(data.x, data.y);
    m_pMap->SetHoveredLocation(LocationAt(data.x, data.y));
    // The move is reported as unhandled even over a core; only the cursor and the hovered id are
    // updated.
    return false;
}

StarMapNode* PoliticalMapPanel::Pick(int32_t x, int32_t y, uint32_t /*flags*/)
{
    const int32_t id = LocationAt(x, y);
    // A deep-space point has no system, so it can be hovered but never picked. The cast is needed
    // because locations hold const systems while the caller expects a mutable node.
    for (const PoliticalMap::Location& location : m_pMap->GetLocations())
        if (location.m_Id == id && location.m_pSystem)
            return const_cast<StarSystem*>(location.m_pSystem);
    return nullptr;
}

bool PoliticalMapPanel::OnMouseButton(const MouseButtonEventData& data)
{
    // Only the release of the left or middle button counts. A middle click is sent as a double
    // click, and a release over empty space stays unhandled.
    if (!data.up || (data.button != KEY_MOUSE_LEFT && data.button != KEY_MOUSE_MIDDLE))
        return false;
    StarMapNode* picked = Pick(data.x, data.y, 0);
    if (!picked)
        return false;
    StarMapViewNotification notification;
    notification.m_Code = data.isDouble || data.button == KEY_MOUSE_MIDDLE
                              ? StarMapViewNotification::CODE_DOUBLE_CLICK
                              : StarMapViewNotification::CODE_CLICK;
    notification.m_pData = picked;
    // The notification lives on this stack frame, so a receiver must not keep its address.
    NotifyParents(&notification);
    return true;
}

void PoliticalMapPanel::Update(float frameSeconds, bool battleExists)
{
    GetOrbit().Update(frameSeconds);
    m_pMap->Update(frameSeconds, battleExists);
}

void PoliticalMapPanel::RebuildAll()
{
    m_pMap->RebuildAll();
    m_bBuilt = true;
}

bool PoliticalMapPanel::IsGenerating() const
{
    // From a surface's submission until the map takes its mesh, not only while
    // the worker runs one.
    if (m_pMap->GetWorker().IsBusy())
        return true;
    for (const auto* surfaces : {&m_pMap->GetPlayerSurfaces(), &m_pMap->GetAllianceSurfaces()})
        for (const auto& [key, surface] : *surfaces)
            if (surface.m_bPending)
                return true;
    return false;
}

void PoliticalMapPanel::RenderScene()
{
    const Rect& r = GetRect();
    Viewport viewport;
    // Clamped before the cast: a negative value such as -5 would turn into 4294967291 as unsigned.
    viewport.x = uint32_t(std::max(r.x, 0));
    viewport.y = uint32_t(std::max(r.y, 0));
    viewport.width = uint32_t(std::max(r.width, 0));
    viewport.height = uint32_t(std::max(r.height, 0));
    viewport.minZ = 0.0f;
    viewport.maxZ = 1.0f;
    // The world matrix comes first and the view second, and both must be current before the map
    // draws with this camera.
    GetCamera().UpdateWorld();
    GetCamera().UpdateView();
    m_pMap->Draw(GetCamera(), viewport);
    DrawHoverLabel();
    DrawButtonCaptions();
    if (IsGenerating() && m_StatusRect.width > 0) {
        const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        const float black[4] = {0.0f, 0.0f, 0.0f, 0.85f};
        const int32_t width = m_Font.GetTextWidth(g_strPolmapGeneratingMaps, false) + 2 * kLabelPadding;
        // The box is centred on the status line and fits the text: with a line at x 100, 400 wide,
        // and a text of 160, it is 200 wide and starts at x 200.
        const Rect box{m_StatusRect.x + (m_StatusRect.width - width) / 2, m_StatusRect.y, width,
                       m_StatusRect.height};
        if (const FrameStyle* fill = GetVeryThinBorderFillFrame())
            fill->Draw(box, black);
        const TextAlign centred(1, 1);
        m_Font.DrawText(g_strPolmapGeneratingMaps, m_StatusRect, &centred, white, true);
    }
}

void PoliticalMapPanel::DrawHoverLabel()
{
    const int32_t id = m_pMap->GetHoveredLocation();
    const PoliticalMap::Location* hovered = nullptr;
    // Looked up by id on each draw instead of keeping a pointer, which would dangle once the map
    // rebuilds its locations.
    for (const PoliticalMap::Location& location : m_pMap->GetLocations())
        if (location.m_Id == id)
            hovered = &location;
    if (!hovered || !hovered->m_pSystem)
        return;
    const Rect& r = GetRect();
    const Rect inset{r.x + kLabelInset, r.y + kLabelInset, r.width - 2 * kLabelInset,
                     r.height - 2 * kLabelInset};
    const char* name = hovered->m_pSystem->GetDisplayName();
    const int32_t line = m_Font.GetLineHeight();
    const int32_t width = m_Font.GetTextWidth(name, false) + kLabelPadding;
    const int32_t* core = hovered->m_CoreRect;
    const int32_t centreX = core[0] + core[2] / 2, centreY = core[1] + core[3] / 2;
    // The label rises with the core's size up to a limit: a line of 24 and a core 20 high give 34,
    // while a core 80 high would give 64 and is held at 50.
    Rect label{centreX - width / 2, centreY - std::min(line + core[3] / 2, kLabelRise), width, line};
    // std::clamp is undefined when its upper bound is below the lower one. The inner max prevents
    // that for a label wider than the inset area, which then starts at the left edge.
    label.x = std::clamp(label.x, inset.x, std::max(inset.x, inset.x + inset.width - label.width));
    label.y = std::clamp(label.y, inset.y, std::max(inset.y, inset.y + inset.height - label.height));
    float colour[4];
    ColourOf(hovered->m_pSystem->GetOwner(), colour);
    const TextAlign centred(1, 1);
    m_Font.DrawText(name, label, &centred, colour, true);
}

void PoliticalMapPanel::DrawButtonCaptions()
{
    const int32_t s = GetPanelSeparation();
    const int32_t line = m_Font.GetLineHeight();
    for (auto& button : m_PlayerButtons) {
        const int32_t state = button->GetState();
        // A player's name shows only while its button is hovered or pressed; a checked button
        // alone doesn't keep it, unlike the toggles below.
        if (button->IsHidden() || (state != CONTROL_STATE_MOUSEOVER && state != CONTROL_STATE_PRESSED) ||
            !button->GetPlayer())
            continue;
        const Rect& b = button->GetRect();
        const std::string& name = button->GetPlayer()->m_Name;
        const int32_t width = m_Font.GetTextWidth(name.c_str(), false);
        float colour[4];
        ColourOf(button->GetPlayer(), colour);
        const TextAlign centred(1, 1);
        m_Font.DrawText(name.c_str(), Rect{b.x + (b.width - width) / 2, b.y - s - line, width, line},
                        &centred, colour, true);
    }
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    for (auto& toggle : m_pToggles) {
        const int32_t state = toggle->GetState();
        if (!toggle->IsChecked() && state != CONTROL_STATE_MOUSEOVER && state != CONTROL_STATE_PRESSED)
            continue;
        const std::string& caption = toggle->GetTooltip();
        if (caption.empty())
            continue;
        const Rect& b = toggle->GetRect();
        const int32_t width = m_Font.GetTextWidth(caption.c_str(), false);
        const TextAlign rightCentred(2, 1);
        // The caption ends one separation left of its toggle and is centred on the toggle's
        // height.
        m_Font.DrawText(caption.c_str(), Rect{b.x - s - width, b.y + (b.height - line) / 2, width, line},
                        &rightCentred, white, true);
    }
}

void RegisterPoliticalMapPanelLabels()
{
    // __FILE__ names the source file this line stands in, so the call has to stay in the same file
    // as the LocalizedString entries above.
    RegisterLabelsDeclaredIn(__FILE__);
}
