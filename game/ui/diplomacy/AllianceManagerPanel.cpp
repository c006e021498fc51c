/*
 * Fills, measures, places and draws a one-shot popup of another player's agreements. Popup builds
 * the panel and calls Open, which picks one of two forms: three lists of player buttons, or a
 * single notice. That choice is kept in m_bCommunicating, and measuring, layout and drawing all
 * branch on it, so Open has to run before any of them. The panel is then sized from its own
 * preferred measures, clamped to the root panel and handed to the panel manager, whose close
 * callback deletes it.
 */
#include "game/ui/diplomacy/AllianceManagerPanel.h"

#include "engine/core/LocalizedString.h"
#include "engine/core/Log.h"
#include "engine/ui/FrameStyle.h"
#include "engine/ui/PanelManager.h"
#include "engine/ui/UIMetrics.h"
#include "game/defs/MasterTechTree.h"
#include "game/defs/SpeciesInfo.h"
#include "game/defs/Tech.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/ui/controls/StockUIStyles.h"
#include "game/ui/screens/StrategyScreenTexts.h"

#include <algorithm>
#include <cstdio>

DECLARE_LOCALIZED_STRING(s_AlliesTitle, "ALLIANCEMAN_LISTITLE_ALLIANCE");
DECLARE_LOCALIZED_STRING(s_PactsTitle, "ALLIANCEMAN_LISTITLE_NONAGG");
DECLARE_LOCALIZED_STRING(s_EnemiesTitle, "ALLIANCEMAN_LISTITLE_ENEMY");
DECLARE_LOCALIZED_STRING(s_NoAllies, "ALLIANCEMAN_EMPTYLIST_ALLIANCE");
DECLARE_LOCALIZED_STRING(s_EmptyList, "ALLIANCEMAN_EMPTYLIST");
DECLARE_LOCALIZED_STRING(s_NeedTranslation, "DIPSCREEN_NEEDTRANS");
DECLARE_LOCALIZED_STRING(s_NoTranslation, "DIPSCREEN_NEEDTRANS_NOTRANS");

namespace {

constexpr int32_t kTitleHeight = 32;
constexpr int32_t kTextHeight = 20;
constexpr int32_t kGap = 10;
constexpr int32_t kListGap = 5;
constexpr int32_t kRootInset = 8;
// Longest notice in characters; the buffer in Open adds one for the terminator.
constexpr size_t kMaxText = 255;
const float kBlack[4] = {0, 0, 0, 1};

} // namespace

AllianceManagerPanel::AllianceManagerPanel()
    : m_Title(std::string(), kTitleHeight), m_Notice(std::string(), kTextHeight)
{
    m_Title.SetParent(this);
    // Both arrays are indexed like ListIndex (allies, non-aggression, enemies), so their order has
    // to follow that enum.
    const char* titles[3] = {s_AlliesTitle, s_PactsTitle, s_EnemiesTitle};
    const char* empties[3] = {s_NoAllies, s_EmptyList, s_EmptyList};
    for (int32_t i = 0; i < 3; ++i) {
        m_Lists[i].m_Title.GetTextBlock().SetFontHeight(kTextHeight);
        m_Lists[i].m_Title.SetText(titles[i]);
        m_Lists[i].m_Title.SetParent(this);
        // Everything but the panel title starts hidden, because Open and FillList reveal just the
        // parts that the chosen form needs.
        m_Lists[i].m_Title.SetHidden(true);
        m_Lists[i].m_Empty.GetTextBlock().SetFontHeight(kTextHeight);
        m_Lists[i].m_Empty.SetText(empties[i]);
        m_Lists[i].m_Empty.SetParent(this);
        m_Lists[i].m_Empty.SetHidden(true);
    }
    m_Notice.SetParent(this);
    m_Notice.SetHidden(true);
}

AllianceManagerPanel::~AllianceManagerPanel()
{
    // The manager may already be gone at shutdown, hence the test; otherwise it must drop its
    // pointer to this panel before the memory goes.
    if (PanelManager* manager = PanelManager::GetCurrent())
        manager->ForgetPanel(this);
}

bool AllianceManagerPanel::Open(StrategyClient* client, const StrategyPlayer* player)
{
    if (!client || !player) {
        LogWarningLevel(2, "AllianceManagerPanel::Open: no client or no player to show.\n");
        return false;
    }
    m_pClient = client;
    m_pPlayer = player;
    m_Title.SetText(player->m_Name);
    const StrategyPlayer* local = client->GetLocalPlayer();
    m_bCommunicating = local && local->CanCommunicateWith(player);
    if (m_bCommunicating) {
        // Without an alliance state both masks are 0, so the first two lists stay empty and the
        // third mask has every bit set.
        const AllianceState* state = client->GetPlayerAllianceState(player);
        const uint32_t allies = state ? state->m_AllianceMask : 0;
        const uint32_t pacts = state ? state->m_NonAggressionMask : 0;
        FillList(m_Lists[LIST_ALLIES], allies);
        FillList(m_Lists[LIST_NONAGGRESSION], pacts);
        // Enemies are whoever is in neither mask. With allies 0b0010 and pacts 0b0100 the
        // complement also holds the shown player's own bit and bits that belong to no player;
        // FillList drops these by walking real players and skipping the shown one.
        FillList(m_Lists[LIST_ENEMIES], ~(allies | pacts));
        for (AgreementList& list : m_Lists)
            list.m_Title.SetHidden(false);
        return true;
    }
    // The technology is looked up by the shown player's species but tested against the local
    // player's tree. A missing local player, tree or master tree, an empty name, an unknown
    // technology or one outside that tree all end in the notice that names none.
    const std::string& techName = SpeciesInfo::GetTranslationTechName(player->m_Species);
    const TechTree* tree = local ? local->GetTechTree() : nullptr;
    const Tech* tech =
        tree && tree->GetMaster() && !techName.empty() ? tree->GetMaster()->FindTech(techName) : nullptr;
    if (tech && tree->IsInTree(tech)) {
        char text[kMaxText + 1] = {};
        // The localized text is the format string and receives one string argument, so
        // translations must keep exactly that placeholder. Longer results are cut at 255
        // characters.
        snprintf(text, sizeof(text), s_NeedTranslation, tech->GetDisplayName().c_str());
        m_Notice.SetText(text);
    } else {
        m_Notice.SetText(s_NoTranslation);
    }
    m_Notice.SetHidden(false);
    return true;
}

void AllianceManagerPanel::FillList(AgreementList& list, uint32_t mask)
{
    list.m_Buttons.clear();
    const StrategyPlayer* local = m_pClient->GetLocalPlayer();
    for (int32_t i = 0; i < m_pClient->GetPlayerCount(); ++i) {
        const StrategyPlayer* player = m_pClient->GetPlayer(i);
        // Leaves out players that are eliminated, NPCs or not yet discovered by the local player,
        // so the popup does not reveal someone the local player has not met.
        if (!player || (mask & player->GetPlayerBit()) == 0 || player == m_pPlayer ||
            player->IsEliminated() || player->IsNPC() || !local || !local->HasDiscovered(player))
            continue;
        auto button = std::make_unique<PlayerButton>();
        button->SetPlayer(player);
        button->SetChecked(true);
        button->SetEnabled(false);
        button->SetParent(this);
        list.m_Buttons.push_back(std::move(button));
    }
    // The empty-list text shows exactly when no button passed the filter.
    list.m_Empty.SetHidden(!list.m_Buttons.empty());
}

int32_t AllianceManagerPanel::ListHeight(const AgreementList& list) const
{
    const int32_t count = static_cast<int32_t>(list.m_Buttons.size());
    // Rounds up to whole rows and keeps at least one, so an empty list has room for its text. Five
    // buttons give (5 + 3) / 4 = 2 rows, an inner height of 2 * 75 - 5 = 145: the last row needs
    // no gap below it.
    const int32_t rows = std::max(1, (count + kButtonsPerRow - 1) / kButtonsPerRow);
    return GetEditBackgroundFrame().OuterHeight(rows * kButtonPitch - kListGap) +
           list.m_Title.GetLineHeight();
}

int32_t AllianceManagerPanel::PreferredWidth() const
{
    int32_t width = std::max(0, MeasureTextWidth(m_Title.GetText(), kTitleHeight));
    if (m_bCommunicating) {
        for (const AgreementList& list : m_Lists)
            width = std::max({width, MeasureTextWidth(list.m_Title.GetText(), kTextHeight),
                              GetEditBackgroundFrame().OuterWidth(kListInnerWidth)});
    } else {
        // A long notice stops widening the popup at kNoticeMaxWidth; PreferredHeight then asks for
        // the text's height at the resulting width.
        width = std::max(width, std::min(MeasureTextWidth(m_Notice.GetText(), kTextHeight), kNoticeMaxWidth));
    }
    return GetThinBorderFrame().OuterWidth(width);
}

int32_t AllianceManagerPanel::PreferredHeight() const
{
    int32_t height = m_Title.GetLineHeight();
    if (m_bCommunicating) {
        // One kGap lies below the title; the other covers the two kListGap spaces between the
        // three lists. OnResize spends the same amounts, so change both together.
        height += kGap + kGap;
        for (const AgreementList& list : m_Lists)
            height += ListHeight(list);
    } else {
        height += m_Notice.GetPreferredHeight(GetThinBorderFrame().InnerWidth(PreferredWidth())) + kGap;
    }
    return GetThinBorderFrame().OuterHeight(height);
}

AllianceManagerPanel* AllianceManagerPanel::Popup(StrategyClient& client, const StrategyPlayer* player,
                                                  int32_t x, int32_t y)
{
    PanelManager* manager = PanelManager::GetCurrent();
    Panel* root = manager ? manager->GetRootPanel() : nullptr;
    auto popup = std::make_unique<AllianceManagerPanel>();
    // On failure the unique_ptr still owns the panel and frees it here.
    if (!root || !popup->Open(&client, player))
        return nullptr;
    const Rect& r = root->GetRect();
    const Rect bounds{r.x + kRootInset, r.y + kRootInset, r.width - 2 * kRootInset,
                      r.height - 2 * kRootInset};
    Rect rect{x, y, popup->PreferredWidth(), popup->PreferredHeight()};
    // The outer max wins, so a popup larger than the bounds keeps its left and top edges visible.
    // With bounds from 8 and 784 wide, a 300 wide popup asked for at 600 moves to 8 + 784 - 300 =
    // 492.
    rect.x = std::max(bounds.x, std::min(rect.x, bounds.x + bounds.width - rect.width));
    rect.y = std::max(bounds.y, std::min(rect.y, bounds.y + bounds.height - rect.height));
    AllianceManagerPanel* shown = popup.release(); // deletes itself when the popup closes
    shown->SetParent(root);
    shown->SetPopup(true);
    shown->SetRect(rect);
    manager->SetPopup(shown, nullptr);
    return shown;
}

void AllianceManagerPanel::OnResize(const Rect& rect)
{
    Rect inner;
    GetThinBorderFrame().GetInnerRect(&inner, rect);
    m_Title.SetRect(Rect{inner.x, inner.y, inner.width, m_Title.GetLineHeight()});
    const int32_t titleBottom = inner.y + m_Title.GetLineHeight();
    if (!m_bCommunicating) {
        const int32_t top = titleBottom + GetPanelSeparation();
        m_Notice.SetRect(Rect{inner.x, top, inner.width, std::max(0, inner.y + inner.height - top)});
        return;
    }
    int32_t y = titleBottom + kGap;
    for (AgreementList& list : m_Lists) {
        const int32_t titleHeight = list.m_Title.GetLineHeight();
        // Uses the same ListHeight as PreferredHeight, which keeps the frames within the measured
        // size.
        const int32_t height = ListHeight(list);
        list.m_Title.SetRect(Rect{inner.x, y, inner.width, titleHeight});
        list.m_Frame = Rect{inner.x, y + titleHeight, inner.width, height - titleHeight};
        Rect frameInner;
        GetEditBackgroundFrame().GetInnerRect(&frameInner, list.m_Frame);
        list.m_Empty.SetRect(frameInner);
        for (size_t i = 0; i < list.m_Buttons.size(); ++i) {
            const int32_t column = static_cast<int32_t>(i) % kButtonsPerRow;
            const int32_t row = static_cast<int32_t>(i) / kButtonsPerRow;
            list.m_Buttons[i]->SetRect(Rect{frameInner.x + column * kButtonPitch,
                                            frameInner.y + row * kButtonPitch, kButtonSize, kButtonSize});
        }
        y += height + kListGap;
    }
}

void AllianceManagerPanel::Draw()
{
    const Rect& rect = GetRect();
    GetThinBorderFillFrame(0).Draw(rect, g_AlliancemanFillColor);
    DrawHorizontalBar(rect, g_AlliancemanBorderColor);
    GetThinBorderFrame().Draw(rect, g_AlliancemanBorderColor);
    // The list frames are plain rectangles set by OnResize, not child panels, so they have to be
    // drawn here.
    if (m_bCommunicating)
        for (const AgreementList& list : m_Lists)
            GetEditBackgroundFrame().Draw(list.m_Frame, kBlack);
}

void AllianceManagerPanel::OnPopupClosed()
{
    // Ends the ownership released in Popup, so the panel must be heap-allocated and no member may
    // be touched afterwards.
    delete this;
}

void RegisterAllianceManagerPanelLabels()
{
    RegisterLabelsDeclaredIn(__FILE__);
}
