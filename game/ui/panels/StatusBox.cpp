/*
 * Draws a translucent bar over the star map and folds a player list out beneath it. The
 * constructor loads sprites and fonts and derives the fixed sizes from them; OnResize places the
 * parts from those sizes, and Draw paints into the stored rectangles. OnNotify turns arrow clicks
 * into SetExpanded, which changes the height and so the layout, and bar button clicks into changes
 * of the star map screen. The child controls do not draw themselves: Draw paints them with the
 * alpha that GetFadeAlpha gives for the current cursor position.
 */
#include "game/ui/panels/StatusBox.h"

#include "engine/core/CommonLabels.h"
#include "engine/core/GlobalConsts.h"
#include "engine/core/LocalizedString.h"
#include "engine/core/Log.h"
#include "engine/core/StringUtil.h"
#include "engine/render/SpriteTable.h"
#include "engine/ui/Button.h"
#include "engine/ui/GUIResources.h"
#include "engine/ui/PanelManager.h"
#include "engine/ui/TextBox.h"
#include "engine/ui/UIMetrics.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/ui/controls/StockUIStyles.h"
#include "game/ui/controls/TextLabel.h"
#include "game/ui/panels/PlayerStatusList.h"
#include "game/ui/screens/StarMapScreen.h"
#include "game/ui/screens/StrategyScreenTexts.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

DECLARE_LOCALIZED_STRING(s_TipRanks, "STATUS_BTN_RANKS");
DECLARE_LOCALIZED_STRING(s_TipDiplomacy, "STATUS_BTN_DIPLOMACY");
DECLARE_LOCALIZED_STRING(s_TipIntel, "STATUS_BTN_INTEL");

// The species whose players always see the gate group.
constexpr int32_t kRezidSpecies = 1;
const float kGrey[4] = {128.0f / 255.0f, 128.0f / 255.0f, 128.0f / 255.0f, 1.0f};
const float kOpaqueWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};

// A missing sprite is only logged and the target stays as it was, so the box is still built and
// laid out without it.
void LoadBoxSprite(Sprite& sprite, const char* name)
{
    if (const SpriteEntry* entry = SpriteTable::Find(name))
        sprite.LoadFromTable(*entry);
    else
        LogWarning("StatusBox: the sprite %s is missing\n", name);
}

int32_t BoxSpriteHeight(const Sprite& sprite)
{
    return std::max(sprite.GetRect()[3], 0);
}

// Without a loaded font the width is estimated from the font height, so the constructor can still
// work out a preferred width.
int32_t BoxTextWidth(const Font& font, int32_t fallbackHeight, const std::string& text)
{
    return font.IsLoaded() ? font.GetTextWidth(text.c_str(), false) : MeasureTextWidth(text, fallbackHeight);
}

int32_t BoxLineHeight(const Font& font, int32_t fallback)
{
    return font.IsLoaded() ? font.GetLineHeight() : fallback;
}

int32_t GateFontHeight()
{
    const GUIResources* resources = GUIResources::Get();
    return resources ? resources->GetDefaultFontDesc().m_Height : GetDefaultFontDesc().m_Height;
}

// Takes the three colour channels and replaces the source's own alpha, which is dropped rather
// than multiplied in.
void FadedColour(const float* colour, float alpha, float out[4])
{
    std::copy(colour, colour + 3, out);
    out[3] = alpha;
}

} // namespace

// The labels are found by the source file that declares them, so this call has to stay in the same
// file as the DECLARE_LOCALIZED_STRING lines above.
void RegisterStatusBoxLabels()
{
    RegisterLabelsDeclaredIn(__FILE__);
}

// The order of the steps matters: the bar height gives the button size, the fonts give the text
// widths, and the list must exist before SetExpanded, which hides it and resizes the box. The
// preferred width needs all of these.
StatusBox::StatusBox(StrategyClient& client) : MainScreenSidePanel(0, 0), m_Client(client)
{
    SetMouseTransparent(false);
    // 1. The bar and the body under it.
    LoadBoxSprite(m_Bar1Left, "STATUSBOX_BG1_CAPL");
    LoadBoxSprite(m_Bar1Right, "STATUSBOX_BG1_CAPR");
    LoadBoxSprite(m_Bar1Fill, "STATUSBOX_BG1_FILL");
    LoadBoxSprite(m_Bar2Left, "STATUSBOX_BG2_CAPL");
    LoadBoxSprite(m_Bar2Right, "STATUSBOX_BG2_CAPR");
    LoadBoxSprite(m_Bar2Fill, "STATUSBOX_BG2_FILL");
    m_BarHeight = BoxSpriteHeight(m_Bar1Fill);
    FadedBox::AcquireSkin();
    m_Faded.m_Flags = FadedBox::FLAG_BATCH | FadedBox::FLAG_BOTTOM_EDGE;
    m_EdgeHeight = FadedBox::GetEdgeHeight();
    // 2. Fonts, the gate icon and the widths they give.
    if (IsFontSystemReady()) {
        m_TurnFont.Load(DefaultUIFontDesc(kTurnFontHeight));
        LoadDefaultUIFont(m_GateFont);
    }
    // Measured once with four digits as a sample, so the layout does not shift as the turn number
    // grows.
    m_TurnWidth = BoxTextWidth(m_TurnFont, kTurnFontHeight, std::string(g_strCommonTurn) + " 9999");
    LoadBoxSprite(m_GateIcon, "SYSINFO_ICON_GATE");
    m_NumberWidth = BoxTextWidth(m_GateFont, GateFontHeight(), "9999");
    // 3. Arrows and the bar buttons, diplomacy, intel, rankings from the left.
    m_Expand.SetAppearance(GetDownArrowButtonStyle());
    m_Collapse.SetAppearance(GetUpArrowButtonStyle());
    for (ImageButton* arrow : {&m_Expand, &m_Collapse}) {
        arrow->SetParent(this);
        arrow->SetHidden(true);
        arrow->SetDrawSelf(false);
    }
    const char* icons[BUTTON_COUNT] = {"BARBUTTON_DIPLOMACY", "BARBUTTON_INTEL", "BARBUTTON_RANKINGS"};
    const char* tips[BUTTON_COUNT] = {s_TipDiplomacy, s_TipIntel, s_TipRanks};
    for (int32_t i = 0; i < BUTTON_COUNT; ++i) {
        InitScreenBarButtonStyle(&m_Appearances[size_t(i)], icons[i]);
        LayeredButton& button = m_Buttons[size_t(i)];
        button.SetAppearance(&m_Appearances[size_t(i)]);
        button.SetTooltip(tips[i]);
        button.SetDrawSelf(false);
        button.SetParent(this);
    }
    // Leaves two pixels above and below a button: a bar 40 high gives buttons of 36. A bar without
    // height gives 0, not a negative size.
    m_ButtonSize = std::max(0, m_BarHeight - 4);
    // 4. The list draws with the box's alpha, never by itself.
    m_pList = std::make_unique<PlayerStatusList>(client);
    m_pList->SetParent(this);
    m_pList->SetMouseTransparent(true);
    m_pList->SetDrawSelf(false);
    m_pList->Refresh();
    // 5.
    SetExpanded(false);
    // 6. The preferred width, and the list's width at it.
    const int32_t s = GetPanelSeparation();
    // Adds up what OnResize places in a row: turn text, gate group, buttons and the half bar
    // height at the right end. The four separations are the two between the three buttons and the
    // two before them.
    m_PreferredWidth =
        std::max(g_StatuspanelMinWidth, m_TurnWidth + kTurnMargin + kGateIconSlot + 2 * m_NumberWidth +
                                            4 * s + 3 * m_ButtonSize + m_BarHeight / 2);
    // A trial layout at the preferred size shows how wide the list becomes there.
    // GetPreferredWidth compares later needs with that width; afterwards the box gets its former
    // rectangle back.
    const Rect before = GetRect();
    SetRect(Rect{0, 0, m_PreferredWidth, GetPreferredHeight()});
    m_ListWidthAtPreferred = m_pList->GetRect().width;
    SetRect(before);
}

// The children are detached while the whole box still exists, and the list is destroyed before the
// member controls. ReleaseSkin pairs with the AcquireSkin of the constructor.
StatusBox::~StatusBox()
{
    m_pList->SetParent(nullptr);
    m_pList.reset();
    for (LayeredButton& button : m_Buttons)
        button.SetParent(nullptr);
    m_Expand.SetParent(nullptr);
    m_Collapse.SetParent(nullptr);
    FadedBox::ReleaseSkin();
}

// Grows by the list's shortfall and never shrinks below the base: with a base of 400 that gives
// the list 360, a list needing 390 makes it 430.
int32_t StatusBox::GetPreferredWidth() const
{
    return m_PreferredWidth + std::max(0, m_pList->GetNeededWidth() - m_ListWidthAtPreferred);
}

int32_t StatusBox::GetPreferredHeight() const
{
    return m_BarHeight + m_EdgeHeight + (m_bExpanded ? m_pList->GetListHeight() : 0);
}

// The flag has to be set before SetRect, since both GetPreferredHeight and OnResize read it.
// Position and width are kept, so the box grows and shrinks at its bottom edge.
void StatusBox::SetExpanded(bool expanded)
{
    m_bExpanded = expanded;
    m_Expand.SetHidden(expanded);
    m_Collapse.SetHidden(!expanded);
    m_pList->SetHidden(!expanded);
    const Rect& rect = GetRect();
    SetRect(Rect{rect.x, rect.y, rect.width, GetPreferredHeight()});
}

void StatusBox::Refresh()
{
    // The height is taken before the list is read again, as the old value is gone afterwards.
    // While folded, the list does not count towards the box's height and nothing has to be done.
    const int32_t height = m_pList->GetListHeight();
    m_pList->Refresh();
    // A changed player count changes the box's height while it is unfolded.
    if (m_bExpanded && m_pList->GetListHeight() != height)
        SetExpanded(true);
}

void StatusBox::Update()
{
    using namespace std::chrono;
    m_pList->UpdateRounds(duration<double>(steady_clock::now().time_since_epoch()).count());
}

// Works from the right end inwards, because the gate group is placed from the leftmost button. The
// list's height comes from m_bExpanded, not from the rectangle's height.
void StatusBox::OnResize(const Rect& rect)
{
    const int32_t s = GetPanelSeparation();
    const int32_t h = m_BarHeight;
    const int32_t b = m_ButtonSize;
    // 1. The bar buttons from the right.
    int32_t edge = rect.x + rect.width - h / 2;
    const int32_t top = rect.y + (h - b) / 2;
    for (int32_t i = BUTTON_COUNT - 1; i >= 0; --i) {
        // With x 0, width 400, bar height 40, buttons of 36 and a separation of 4, the edge starts
        // at 380 and the buttons land at 344, 304 and 264.
        m_Buttons[size_t(i)].SetRect(Rect{edge - b, top, b, b});
        edge = edge - b - s;
    }
    const int32_t leftmost = m_Buttons[BUTTON_DIPLOMACY].GetRect().x;
    // 2.
    const int32_t turnLine = BoxLineHeight(m_TurnFont, kTurnFontHeight);
    m_TurnRect = Rect{rect.x + kTurnMargin, rect.y + (h - turnLine) / 2, rect.width - kTurnMargin, turnLine};
    // 3. The gate group ends two separations before the buttons.
    const int32_t n = m_NumberWidth;
    // Continuing with the leftmost button at 264 and numbers 30 wide, the group starts at 264 - 8
    // - 20 - 60 = 176 and ends at 256, two separations before the button.
    const int32_t g = leftmost - 2 * s - kGateIconSlot - 2 * n;
    const int32_t numberLine = BoxLineHeight(m_GateFont, GateFontHeight());
    m_TrafficRect = Rect{g, top + 2, n, numberLine};
    m_CapacityRect = Rect{g + kGateIconSlot + n, top + 2, n, numberLine};
    const int32_t icon = std::max(0, b - 4);
    m_IconRect = Rect{g + (kGateIconSlot + 2 * n - icon) / 2, top + 2, icon, icon};
    // 4.
    const int32_t listHeight = m_bExpanded ? m_pList->GetListHeight() : 0;
    // Halving first and doubling after keeps both sides equal for odd heights: a bar of 41 insets
    // the body by 20 on each side.
    m_FadedRect = Rect{rect.x + h / 2, rect.y + h, rect.width - 2 * (h / 2), m_EdgeHeight + listHeight};
    // 5. Both arrows share the middle of the bottom soft edge.
    const int32_t arrowWidth = m_Expand.GetPreferredWidth();
    const int32_t arrowHeight = m_Expand.GetPreferredHeight() / 2;
    const Rect arrow{m_FadedRect.x + (m_FadedRect.width - arrowWidth) / 2,
                     m_FadedRect.y + m_FadedRect.height - m_EdgeHeight + (m_EdgeHeight - arrowHeight) / 2,
                     arrowWidth, arrowHeight};
    m_Expand.SetRect(arrow);
    m_Collapse.SetRect(arrow);
    // 6.
    m_pList->SetRect(Rect{rect.x + 2 * (h / 2), rect.y + h, std::max(0, rect.width - 3 * (h / 2) - s),
                          m_bExpanded ? m_FadedRect.height - m_EdgeHeight : 0});
}

// The cursor stays at -1, -1 when there is no panel manager. The last pixel inside is x + width -
// 1: a box at 10 with width 5 covers 10 to 14.
float StatusBox::GetFadeAlpha() const
{
    int32_t cx = -1, cy = -1;
    if (PanelManager* manager = PanelManager::GetCurrent())
        manager->GetMousePosition(cx, cy);
    const Rect& r = GetRect();
    const bool inside = cx >= r.x && cx <= r.x + r.width - 1 && cy >= r.y && cy <= r.y + r.height - 1;
    return inside ? kOverAlpha : kAwayAlpha;
}

// The species test comes first, so that species sees the group even with a capacity of 0. Without
// a local player it is not shown.
bool StatusBox::ShowsGateGroup() const
{
    const StrategyPlayer* local = m_Client.GetLocalPlayer();
    return local && (local->GetSpeciesIndex() == kRezidSpecies || local->GetGateCapacity() > 0);
}

std::string StatusBox::GetTrafficText() const
{
    const StrategyPlayer* local = m_Client.GetLocalPlayer();
    return local && local->m_GateTraffic > 0 ? std::to_string(local->m_GateTraffic) : std::string();
}

// Unlike the traffic text this is never empty: no local player or no capacity gives "0".
std::string StatusBox::GetCapacityText() const
{
    const StrategyPlayer* local = m_Client.GetLocalPlayer();
    return std::to_string(local ? local->GetGateCapacity() : 0);
}

std::string StatusBox::GetTurnText() const
{
    char text[128];
    std::snprintf(text, sizeof(text), "%s %d", g_strCommonTurn, m_Client.GetCurrentTurn());
    return text;
}

// The alpha is taken once, so bars, body, buttons, arrow and list fade together within a frame.
// The traffic is aligned right and the capacity left, so both figures sit against the gate icon.
void StatusBox::Draw()
{
    // 1.
    const float alpha = GetFadeAlpha();
    const Rect& r = GetRect();
    // 2-3. The bars and the body, faded.
    float brim[4], grey[4];
    FadedColour(g_BrimDefaultColor, alpha, brim);
    FadedColour(kGrey, alpha, grey);
    const Rect bar{r.x, r.y, r.width, m_BarHeight};
    DrawThreePieceStrip(m_Bar1Left, m_Bar1Fill, m_Bar1Right, bar, brim, 0);
    DrawThreePieceStrip(m_Bar2Left, m_Bar2Fill, m_Bar2Right, bar, grey, 0);
    m_Faded.Draw(m_FadedRect, brim);
    // 4. The turn, always opaque.
    const TextAlign topLeft(0, 0, 0);
    if (m_TurnFont.IsLoaded())
        m_TurnFont.DrawText(GetTurnText().c_str(), m_TurnRect, &topLeft, kOpaqueWhite, false);
    // 5. The gate group, opaque too.
    if (ShowsGateGroup()) {
        m_GateIcon.Draw(m_IconRect, kOpaqueWhite, 0);
        if (m_GateFont.IsLoaded()) {
            const TextAlign right(2, 0, 0);
            const std::string traffic = GetTrafficText();
            if (!traffic.empty())
                m_GateFont.DrawText(traffic.c_str(), m_TrafficRect, &right, kOpaqueWhite, false);
            m_GateFont.DrawText(GetCapacityText().c_str(), m_CapacityRect, &topLeft, kOpaqueWhite, false);
        }
    }
    // 6. Buttons, the visible arrow and the list, all faded.
    for (LayeredButton& button : m_Buttons)
        button.DrawAlpha(alpha);
    for (ImageButton* arrow : {&m_Expand, &m_Collapse})
        if (!arrow->IsHidden())
            arrow->DrawAlpha(alpha);
    if (!m_pList->IsHidden())
        m_pList->DrawAlpha(alpha);
}

// The data is read as a 32-bit code, so senders must pass a pointer to one. The sender is told by
// its address. The arrows work without a star map screen; the bar buttons do nothing until there
// is one.
bool StatusBox::OnNotify(Panel* sender, const void* data)
{
    if (!data || *static_cast<const int32_t*>(data) != CONTROL_NOTIFY_CLICKED)
        return true;
    if (sender == &m_Expand) {
        SetExpanded(true);
        return true;
    }
    if (sender == &m_Collapse) {
        SetExpanded(false);
        return true;
    }
    StarMapScreen* screen = StarMapScreen::GetCurrent();
    if (!screen)
        return true;
    if (sender == &m_Buttons[BUTTON_RANKINGS]) {
        screen->ToggleRankings(!screen->IsRankingsShown());
    } else if (sender == &m_Buttons[BUTTON_DIPLOMACY]) {
        const bool inDiplomacy = screen->GetMode() == StarMapScreen::MODE_DIPLOMACY;
        screen->SwitchMode(inDiplomacy ? StarMapScreen::MODE_STAR_MAP : StarMapScreen::MODE_DIPLOMACY);
    } else if (sender == &m_Buttons[BUTTON_INTEL]) {
        if (screen->IsIntelShown())
            screen->HideIntelScreen();
        else
            screen->ShowIntelScreen(nullptr);
    }
    return true;
}
