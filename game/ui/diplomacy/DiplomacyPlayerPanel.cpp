/*
 * Shows one player on the diplomacy screen: name, portrait and colour band, relation, and the
 * empire and fleet facts known from intelligence, with buttons for the actions open to the local
 * player. Refresh drives it: it decides which parts apply, brings alliance and surrender state up
 * to date, takes a new intelligence report, fills in the facts and ends with OnResize. OnResize
 * computes the rectangles that Draw uses and, through ApplyFactVisibility, hides facts that are
 * unknown or have no room. What is shown depends on three cases: the local player, another living
 * player, and an eliminated one. The button styles and band sprites are shared by the panels and
 * counted through DiplomacyPanelArt.
 */
#include "game/ui/diplomacy/DiplomacyPlayerPanel.h"

#include "engine/core/CommonLabels.h"
#include "engine/core/LocalizedString.h"
#include "engine/core/Log.h"
#include "engine/core/StringUtil.h"
#include "engine/render/SpriteTable.h"
#include "engine/ui/AppearanceSet.h"
#include "engine/ui/Control.h"
#include "engine/ui/InputEvent.h"
#include "engine/ui/PanelManager.h"
#include "engine/ui/RectHelpers.h"
#include "engine/ui/UIMetrics.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/GameEnums.h"
#include "game/defs/MasterTechTree.h"
#include "game/defs/Tech.h"
#include "game/defs/TechEra.h"
#include "game/strategy/client/ClientIconSet.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/ClientPlayer.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/ui/controls/StockUIStyles.h"
#include "game/ui/diplomacy/AllianceManagerPanel.h"
#include "game/ui/diplomacy/CommScreen.h"
#include "game/ui/diplomacy/RelationActionPanel.h"
#include "game/ui/screens/StarMapScreen.h"
#include "game/ui/screens/StrategyScreenTexts.h"

#include <algorithm>
#include <cfloat>
#include <cstdio>

namespace {

DECLARE_LOCALIZED_STRING(s_HomeSystem, "DIPSCREEN_EMPIRE_HOMESYSTEM");
DECLARE_LOCALIZED_STRING(s_Colonies, "DIPSCREEN_EMPIRE_NUMCOLONIES");
DECLARE_LOCALIZED_STRING(s_Savings, "DIPSCREEN_EMPIRE_SAVINGS");
DECLARE_LOCALIZED_STRING(s_Hazard, "DIPSCREEN_EMPIRE_HAZARD");
DECLARE_LOCALIZED_STRING(s_Ships, "DIPSCREEN_FLEETINFO_NUMSHIPS");
DECLARE_LOCALIZED_STRING(s_Satellites, "DIPSCREEN_FLEETINFO_NUMSATS");
DECLARE_LOCALIZED_STRING(s_MaxClass, "DIPSCREEN_FLEETINFO_MAXCLASS");
DECLARE_LOCALIZED_STRING(s_MaxPower, "DIPSCREEN_FLEETINFO_MAXPOWER");
DECLARE_LOCALIZED_STRING(s_TipIntel, "DIPSCREEN_TOOLTIP_PLAYERINFO");
DECLARE_LOCALIZED_STRING(s_TipAgreements, "DIPSCREEN_TOOLTIP_VIEWAGREEMENTS");
DECLARE_LOCALIZED_STRING(s_TipGive, "DIPSCREEN_TOOLTIP_GIVESAVINGS");
DECLARE_LOCALIZED_STRING(s_TipCompose, "DIPSCREEN_TOOLTIP_COMPOSEMSG");
DECLARE_LOCALIZED_STRING(s_Surrender, "ALLIANCEMAN_SURRENDER");
DECLARE_LOCALIZED_STRING(s_CancelSurrender, "ALLIANCEMAN_CANCELSURRENDER");
DECLARE_LOCALIZED_STRING(s_Leave, "ALLIANCEMAN_LEAVEBTN");
DECLARE_LOCALIZED_STRING(s_StatusAlliance, "DIPSCREEN_STATUS_ALLIANCE");
DECLARE_LOCALIZED_STRING(s_StatusPact, "DIPSCREEN_STATUS_NAP");
DECLARE_LOCALIZED_STRING(s_StatusWar, "DIPSCREEN_STATUS_WAR");
DECLARE_LOCALIZED_STRING(s_TipDeclined, "DIPSCREEN_TOOLTIP_RELATION_DECLINED");
DECLARE_LOCALIZED_STRING(s_TipImproved, "DIPSCREEN_TOOLTIP_RELATION_IMPROVED");

// Space between the square buttons at the bottom right.
constexpr int32_t kButtonGap = 10;
// Indexed by the report's missile level, 0 to 4; the clamp in ShowFleetFacts relies on there being
// five entries, in rising order of level.
const char* const kWarheadTechs[] = {"WEP_Nukes", "WEP_NukeWhd", "WEP_GmaWhd", "WEP_FusWhd", "WEP_AmWhd"};

// The one set of art shared by the panels; m_Users counts the panels holding it. m_Styles is
// indexed by the STYLE_ values.
struct PanelArt {
    int32_t m_Users = 0;
    AppearanceSet m_Styles[4];
    Sprite m_Corner;
    Sprite m_CornerFill;
    Sprite m_BottomFill;
    Sprite m_Strip;
    Sprite m_Arrow;
};

// Made at the first call and kept until the program ends, so references into it stay valid even
// after Release has emptied it.
PanelArt& Art()
{
    static PanelArt art;
    return art;
}

// The sprite is cleared first, so a name that is not found leaves it empty and not with an earlier
// picture.
void LoadEntry(Sprite& sprite, const char* name)
{
    sprite.Clear();
    if (const SpriteEntry* entry = SpriteTable::Find(name))
        sprite.LoadFromTable(*entry);
    else
        LogWarningLevel(2, "Sprite Table: Sprite %s not found.\n", name);
}

std::string Caption(const char* label)
{
    return std::string(label) + ":";
}

// One line of the default font plus 2 pixels; the height of a fact row in both layouts.
int32_t LabelHeight()
{
    return DefaultUIFontHeight() + 2;
}

int32_t SpriteWidth(const Sprite& sprite)
{
    return sprite.GetRect()[2];
}

int32_t SpriteHeight(const Sprite& sprite)
{
    return sprite.GetRect()[3];
}

// The state the client holds of the player's alliance: the pending record
// of the client's players, the game state's otherwise.
const AllianceState* ClientAllianceState(const StrategyPlayer* player)
{
    if (!player)
        return nullptr;
    if (const auto* client = dynamic_cast<const ClientPlayer*>(player))
        return &client->m_ClientTeam;
    return &player->m_Team;
}

} // namespace

// The labels are found by source file, so the DECLARE_LOCALIZED_STRING lines must stay in this
// file to be registered.
void RegisterDiplomacyPlayerPanelLabels()
{
    RegisterLabelsDeclaredIn(__FILE__);
}

// --- DiplomacyPanelArt ---

void DiplomacyPanelArt::Acquire()
{
    PanelArt& art = Art();
    // The count is raised even when the art is already there; just the step from 0 to 1 loads it.
    // Each Acquire needs its own Release.
    if (art.m_Users++ > 0)
        return;
    InitScreenBarButtonStyle(&art.m_Styles[STYLE_INTEL], "BARBUTTON_INTEL");
    InitScreenBarButtonStyle(&art.m_Styles[STYLE_GIVE_MONEY], "COMMICON_GIVE_MONEY");
    InitScreenBarButtonStyle(&art.m_Styles[STYLE_AGREEMENTS], "BARBUTTON_OLDALLIANCE");
    InitScreenBarButtonStyle(&art.m_Styles[STYLE_COMPOSE], "COMMICON_RECIPIENT_ALL");
    LoadEntry(art.m_Corner, "PLAYERCOLOR_CORNER");
    LoadEntry(art.m_CornerFill, "PLAYERCOLOR_CORNERFILL");
    LoadEntry(art.m_BottomFill, "PLAYERCOLOR_BOTTOMFILL");
    LoadEntry(art.m_Strip, "PLAYERCOLOR_STRIP");
    LoadEntry(art.m_Arrow, "DIPRELATION_ARROW");
}

void DiplomacyPanelArt::Release()
{
    PanelArt& art = Art();
    // A Release without users leaves the count at 0. Otherwise the count goes down, and the art is
    // cleared when the last user is gone.
    if (art.m_Users == 0 || --art.m_Users > 0)
        return;
    for (AppearanceSet& style : art.m_Styles)
        style.Clear();
    for (Sprite* sprite : {&art.m_Corner, &art.m_CornerFill, &art.m_BottomFill, &art.m_Strip, &art.m_Arrow})
        sprite->Clear();
}

int32_t DiplomacyPanelArt::GetUserCount()
{
    return Art().m_Users;
}

// Points into the shared art, so the style has content just while some panel holds it. Null for a
// number outside 0 to 3.
AppearanceSet* DiplomacyPanelArt::GetButtonStyle(int32_t style)
{
    return style >= 0 && style < 4 ? &Art().m_Styles[style] : nullptr;
}

const Sprite& DiplomacyPanelArt::GetCorner()
{
    return Art().m_Corner;
}
const Sprite& DiplomacyPanelArt::GetCornerFill()
{
    return Art().m_CornerFill;
}
const Sprite& DiplomacyPanelArt::GetBottomFill()
{
    return Art().m_BottomFill;
}
const Sprite& DiplomacyPanelArt::GetStrip()
{
    return Art().m_Strip;
}
const Sprite& DiplomacyPanelArt::GetArrow()
{
    return Art().m_Arrow;
}

// --- DiplomacyPlayerPanel ---

DiplomacyPlayerPanel::DiplomacyPlayerPanel(StrategyClient* client, StrategyPlayer* player)
    : m_pClient(client), m_pPlayer(player), m_SystemIcon(false, client ? client->GetLocalPlayer() : nullptr)
{
    // Must come before the buttons ask for their styles below, or the first panel would give them
    // empty ones.
    DiplomacyPanelArt::Acquire();
    // With nothing known in the earlier record, the first report shows no trends.
    m_Current.m_KnownMask = 0;
    m_Previous.m_KnownMask = 0;
    LoadTextBoxFont(m_Name, DefaultUIFontDesc(kNameFontHeight, 0x10));
    m_Name.SetStyleFlags(TEXTBOX_SHOW_SCROLLBAR, false);
    m_Name.SetText(player ? player->m_Name : std::string());
    m_Name.SetMouseTransparent(true);
    m_Name.SetParent(this);
    if (player) {
        if (!player->m_Avatar.empty())
            LoadEntry(m_Avatar, player->m_Avatar.c_str());
        if (!player->m_Badge.empty())
            LoadEntry(m_Badge, player->m_Badge.c_str());
    }
    m_SystemIcon.SetParent(this);
    const std::pair<TextLabel*, const char*> captions[] = {
        {&m_Home, s_HomeSystem}, {&m_Colonies, s_Colonies}, {&m_Savings, s_Savings},
        {&m_Hazard, s_Hazard},   {&m_Ships, s_Ships},       {&m_Satellites, s_Satellites},
        {&m_Class, s_MaxClass},  {&m_Power, s_MaxPower}};
    for (const auto& [label, text] : captions) {
        label->SetCaption(Caption(text));
        label->SetParent(this);
    }
    m_Warhead.SetCaption(std::string());
    m_Warhead.SetParent(this);
    m_HazardSlider.SetParent(this);
    LoadTextBoxFont(m_Status, DefaultUIFontDesc(kStatusFontHeight));
    m_Status.SetStyleFlags(TEXTBOX_SHOW_SCROLLBAR, false);
    m_Status.SetMouseTransparent(true);
    m_Status.SetParent(this);
    // Without a client there is no relation panel; GetRelation and GetPendingRelation then answer
    // war, and SetRelation does nothing.
    if (client) {
        m_pRelation = std::make_unique<RelationActionPanel>(*client);
        m_pRelation->SetPlayer(player);
        m_pRelation->SetParent(this);
    }

    const std::tuple<LayeredButton*, int32_t, const char*> buttons[] = {
        {&m_IntelButton, DiplomacyPanelArt::STYLE_INTEL, s_TipIntel},
        {&m_AgreementsButton, DiplomacyPanelArt::STYLE_AGREEMENTS, s_TipAgreements},
        {&m_GiveButton, DiplomacyPanelArt::STYLE_GIVE_MONEY, s_TipGive},
        {&m_ComposeButton, DiplomacyPanelArt::STYLE_COMPOSE, s_TipCompose}};
    for (const auto& [button, style, tip] : buttons) {
        button->SetAppearance(DiplomacyPanelArt::GetButtonStyle(style));
        button->SetTooltip(tip);
        button->SetParent(this);
    }
    m_SurrenderButton.SetCaption(s_Surrender);
    m_CancelSurrenderButton.SetCaption(s_CancelSurrender);
    m_LeaveButton.SetCaption(s_Leave);
    for (LCRButton* button : {&m_SurrenderButton, &m_CancelSurrenderButton, &m_LeaveButton})
        button->SetParent(this);
    // Until Refresh has looked at the player, just the plain surrender button is not hidden; the
    // cancel button shares its place.
    m_CancelSurrenderButton.SetHidden(true);
    m_LeaveButton.SetHidden(true);
    if (IsLocal())
        for (LayeredButton* button : {&m_AgreementsButton, &m_GiveButton, &m_ComposeButton})
            button->SetHidden(true);
}

DiplomacyPlayerPanel::~DiplomacyPlayerPanel()
{
    // Works on a copy of the child list, because SetParent(nullptr) takes the child out of the
    // list being walked.
    for (Panel* child : std::vector<Panel*>(GetChildren()))
        child->SetParent(nullptr);
    DiplomacyPanelArt::Release();
}

// False without a client or a player, so a true result also guarantees that both pointers may be
// used.
bool DiplomacyPlayerPanel::IsLocal() const
{
    return m_pClient && m_pPlayer && m_pPlayer == m_pClient->GetLocalPlayer();
}

// Another player still in the game. Facts, status and the three action buttons are shown for these
// players alone.
bool DiplomacyPlayerPanel::IsOther() const
{
    return m_pPlayer && !IsLocal() && !m_pPlayer->IsEliminated();
}

int32_t DiplomacyPlayerPanel::GetRelation() const
{
    return m_pRelation ? m_pRelation->GetCurrentRelation() : RELATION_WAR;
}

int32_t DiplomacyPlayerPanel::GetPendingRelation() const
{
    return m_pRelation ? m_pRelation->GetPendingRelation() : RELATION_WAR;
}

void DiplomacyPlayerPanel::SetRelation(int32_t relation, int32_t pending)
{
    if (m_pRelation)
        m_pRelation->SetRelation(relation, pending);
}

// Brings the whole panel up to date. The order matters: the facts must be filled before OnResize,
// which needs to know whether the hazard is known and hides facts accordingly, and the splash must
// be loaded before its rectangle is fitted.
void DiplomacyPlayerPanel::Refresh()
{
    if (!m_pPlayer)
        return;
    // 1, 2.
    const bool other = IsOther();
    m_bFactsShown = other;
    for (Panel* part :
         std::initializer_list<Panel*>{&m_Status, &m_AgreementsButton, &m_GiveButton, &m_ComposeButton})
        part->SetHidden(!other);
    // 3.
    const StrategyPlayer* local = m_pClient ? m_pClient->GetLocalPlayer() : nullptr;
    // The local player can always open the intelligence screen from their own panel; on others'
    // panels it takes m_bCnVItl.
    m_IntelButton.SetHidden(!(IsLocal() || (local && local->m_bCnVItl)));
    // 4.
    m_Trend = m_pClient ? m_pClient->GetAIAttitude(m_pPlayer) : TREND_UNCHANGED;
    // An unchanged attitude has no arrow, and so no tooltip either.
    m_bTrendShown = other && m_Trend != TREND_UNCHANGED;
    // 5.
    if (m_pPlayer->IsEliminated()) {
        // The picture depends on the eliminated player's species. Without a client UI the splash
        // is not loaded here.
        if (m_pClient && m_pClient->GetClientUI())
            LoadSpeciesSprite(&m_Splash, "ENDGAMESPLASH_LOSE", m_pPlayer->GetSpeciesIndex());
    } else {
        m_Splash.Clear();
    }
    // 6.
    UpdateAllianceState();
    UpdateSurrenderButtons();
    // 7.
    if (other) {
        // The records must be taken before either group of facts is written, since both read
        // m_Current and m_Previous.
        TakeIntelRecords();
        ShowEmpireFacts();
        ShowFleetFacts();
    }
    OnResize(GetRect());
}

void DiplomacyPlayerPanel::UpdateAllianceState()
{
    if (!m_pPlayer)
        return;
    const AllianceState* state = ClientAllianceState(m_pPlayer);
    // -1 means no alliance; an eliminated player counts as having none.
    m_AllianceNumber = m_pPlayer->IsEliminated() || !state ? -1 : state->m_AllianceId;
    UpdateRelation();
    const bool alliances = m_pClient && m_pClient->m_bEnAl;
    // Leaving is offered on the local player's panel alone, and then just while in an alliance
    // with alliances enabled in the game. On other panels the button stays hidden from the
    // constructor on.
    if (IsLocal())
        m_LeaveButton.SetHidden(!(m_AllianceNumber != -1 && !m_pPlayer->IsEliminated() && alliances));
    if (m_pRelation)
        m_pRelation->SetHidden(m_pPlayer->IsEliminated() || !alliances);
}

// Works out the relation from the local player's alliance state, not from the shown player's.
// Alliance is tested first, so it wins when both masks hold the player's bit, and it also needs
// the local player to have an alliance id. For the bit 4, an alliance mask of 6 means allied;
// without an alliance, a pact mask of 4 means a pact; neither means war.
void DiplomacyPlayerPanel::UpdateRelation()
{
    const AllianceState* own = m_pClient ? m_pClient->GetLocalPlayerAllianceState() : nullptr;
    int32_t relation = RELATION_WAR;
    if (own && m_pPlayer) {
        const uint32_t bit = m_pPlayer->GetPlayerBit();
        if (own->m_AllianceId != -1 && (own->m_AllianceMask & bit) != 0)
            relation = RELATION_ALLIANCE;
        else if ((own->m_NonAggressionMask & bit) != 0)
            relation = RELATION_PACT;
    }
    // The local player has no relation to themselves, so the line is left empty.
    if (IsLocal())
        m_Status.SetText(std::string());
    else
        m_Status.SetText(relation == RELATION_ALLIANCE ? s_StatusAlliance
                         : relation == RELATION_PACT   ? s_StatusPact
                                                       : s_StatusWar);
    // An invitation still unanswered stays pending.
    const int32_t pending = GetRelation() == GetPendingRelation() ? relation : GetPendingRelation();
    SetRelation(relation, pending);
}

// Surrender and cancel lie in the same rectangle, so exactly one may be visible on a living local
// player's panel and none elsewhere.
void DiplomacyPlayerPanel::UpdateSurrenderButtons()
{
    if (!IsLocal() || m_pPlayer->IsEliminated()) {
        m_SurrenderButton.SetHidden(true);
        m_CancelSurrenderButton.SetHidden(true);
        return;
    }
    const bool surrendering = m_pPlayer->m_bSurrendered;
    m_SurrenderButton.SetHidden(surrendering);
    m_CancelSurrenderButton.SetHidden(!surrendering);
    // Once orders are closed the button stays visible but cannot be pressed.
    const bool open = !m_pClient->AreOrdersClosed();
    m_SurrenderButton.SetEnabled(open);
    m_CancelSurrenderButton.SetEnabled(open);
}

void DiplomacyPlayerPanel::TakeIntelRecords()
{
    // The last report becomes the one to compare with. Trends therefore show the change since the
    // previous Refresh, and two in a row with the same report show none.
    m_Previous = m_Current;
    PlayerReport report;
    report.m_KnownMask = 0;
    const StrategyPlayer* local = m_pClient ? m_pClient->GetLocalPlayer() : nullptr;
    if (!local || !local->GetPlayerReport(&report, m_pPlayer))
        report = PlayerReport();
    // The mask is cleared by hand when there is no report, whatever a default PlayerReport holds,
    // so that IsKnown fails for the facts read later.
    if (!local || !local->GetPlayerReport(nullptr, m_pPlayer))
        report.m_KnownMask = 0;
    m_Current = report;
}

// Gives 1 for a rise, -1 for a fall and 0 for no change; also 0 when the fact was not known
// before, since there is nothing to compare with. Colonies going from 9 to 12 give 1.
int32_t DiplomacyPlayerPanel::FactTrend(int32_t bit, int32_t current, int32_t previous) const
{
    if (!m_Previous.IsKnown(bit))
        return 0;
    return current > previous ? 1 : current < previous ? -1 : 0;
}

void DiplomacyPlayerPanel::ShowEmpireFacts()
{
    // Home system.
    StarSystem* home = nullptr;
    // Known is not enough: the system must also be found among the client's objects, or the text
    // says unknown and the icon gets no system.
    if (m_Current.IsKnown(3) && m_pClient)
        home = m_pClient->LookupObject<StarSystem>(static_cast<uint32_t>(m_Current.m_HomeSystemId));
    m_SystemIcon.SetSystem(home);
    m_Home.SetValue(home ? home->m_Name : std::string(g_strCommonUnknown));
    m_Home.SetValueSign(0.0f);
    // Hazard: the gap between the local player's ideal and the player's.
    bool hazardKnown = m_Current.IsKnown(1) || m_Current.IsKnown(2);
    // The exact figure (bit 1) wins over the estimate (bit 2) when both are known.
    const float v = m_Current.IsKnown(1) ? m_Current.m_ExactFigure : m_Current.m_Estimate;
    // FLT_MAX marks a figure without a value; showing it would give a meaningless number.
    if (v == FLT_MAX)
        hazardKnown = false;
    // OnResize and ApplyFactVisibility read this: an unknown hazard is not written as unknown but
    // has its row and gauge hidden.
    m_bHazardKnown = hazardKnown;
    if (hazardKnown) {
        const StrategyPlayer* local = m_pClient->GetLocalPlayer();
        // The sign tells the direction. With a local ideal of 0.50 and a figure of 0.47 the text
        // reads 3.00, while the slider takes the unscaled 0.03.
        const float d = (local ? local->m_IdealSuitability : 0.0f) - v;
        char text[64];
        std::snprintf(text, sizeof(text), "%.2f", d * 100.0f);
        m_Hazard.SetValue(text);
        m_Hazard.SetValueSign(0.0f);
        m_HazardSlider.SetValue(d, false);
    }
    // Colonies and savings.
    if (m_Current.IsKnown(4)) {
        m_Colonies.SetValue(FormatGroupedNumber(m_Current.m_Colonies));
        m_Colonies.SetValueSign(
            static_cast<float>(FactTrend(4, m_Current.m_Colonies, m_Previous.m_Colonies)));
    } else {
        m_Colonies.SetValue(g_strCommonUnknown);
        m_Colonies.SetValueSign(0.0f);
    }
    if (m_Current.IsKnown(0)) {
        m_Savings.SetValue(FormatGroupedNumber(m_Current.m_Savings));
        // Debt is marked as negative whatever its direction: going from -900 to -500 still gives
        // -1.
        const int32_t trend =
            m_Current.m_Savings < 0 ? -1 : FactTrend(0, m_Current.m_Savings, m_Previous.m_Savings);
        m_Savings.SetValueSign(static_cast<float>(trend));
    } else {
        m_Savings.SetValue(g_strCommonUnknown);
        m_Savings.SetValueSign(0.0f);
    }
}

// Writes the fleet figures. Unlike colonies and savings, an unknown figure counts as 0 here, so
// the text shows 0 or the lowest level, with no trend.
void DiplomacyPlayerPanel::ShowFleetFacts()
{
    auto known = [&](int32_t bit, int32_t value) { return m_Current.IsKnown(bit) ? value : 0; };
    auto trend = [&](int32_t bit, int32_t current, int32_t previous) {
        return m_Current.IsKnown(bit) ? static_cast<float>(FactTrend(bit, current, previous)) : 0.0f;
    };
    m_Ships.SetValue(FormatGroupedNumber(known(5, m_Current.m_Ships)));
    m_Ships.SetValueSign(trend(5, m_Current.m_Ships, m_Previous.m_Ships));
    m_Satellites.SetValue(FormatGroupedNumber(known(6, m_Current.m_Satellites)));
    m_Satellites.SetValueSign(trend(6, m_Current.m_Satellites, m_Previous.m_Satellites));
    // The level is clamped before it is used to look up a name, while the trend compares the
    // levels as reported.
    const int32_t shipClass = std::clamp(known(8, m_Current.m_ShipClassLevel), 0, 2);
    m_Class.SetValue(ShipClassLocalizedAbbrev(shipClass));
    m_Class.SetValueSign(trend(8, m_Current.m_ShipClassLevel, m_Previous.m_ShipClassLevel));
    const int32_t era = std::clamp(known(7, m_Current.m_EngineLevel), 0, 2);
    m_Power.SetValue(TechEraDisplayName(era));
    m_Power.SetValueSign(trend(7, m_Current.m_EngineLevel, m_Previous.m_EngineLevel));
    const int32_t warhead = std::clamp(known(9, m_Current.m_MissileLevel), 0, 4);
    std::string warheadName;
    // The name comes from the technology itself; without definitions, a tech tree or the
    // technology the value stays empty.
    if (const GameDefinitions* defs = GameDefinitions::GetCurrent())
        if (const MasterTechTree* master = defs->GetMasterTechTree())
            if (const Tech* tech = master->FindTech(kWarheadTechs[warhead]))
                warheadName = tech->GetDisplayName();
    m_Warhead.SetValue(warheadName);
    m_Warhead.SetValueSign(trend(9, m_Current.m_MissileLevel, m_Previous.m_MissileLevel));
}

bool DiplomacyPlayerPanel::OnNotify(Panel* sender, const void* data)
{
    // Notifications other than clicks are answered with true as well, so they go no further than
    // this panel.
    if (!data || static_cast<const ControlNotification*>(data)->m_Code != CONTROL_NOTIFY_CLICKED)
        return true;
    StarMapScreen* screen = StarMapScreen::GetCurrent();
    if (sender == &m_IntelButton) {
        if (screen)
            screen->ShowIntelScreen(m_pPlayer);
    } else if (sender == &m_GiveButton) {
        // The same button opens and closes the dialog, depending on whether it is shown now.
        if (screen)
            screen->ToggleAidDialog(!screen->IsAidDialogShown(), m_pPlayer);
    } else if (sender == &m_AgreementsButton) {
        const Rect& r = m_AgreementsButton.GetRect();
        // Opens beside the button: one separation right of its edge, at half its height. A button
        // at (100, 300) of 24 x 24 gives x = 124 plus the separation and y = 312.
        OpenAgreements(r.x + r.width + GetPanelSeparation(), r.y + r.height / 2);
    } else if (sender == &m_ComposeButton) {
        ShowChatWindow(true, CommScreen::PAGE_COMPOSER);
    } else if (sender == &m_SurrenderButton) {
        // The main screen's dialog queue holds the surrender dialog.
        if (screen)
            screen->ShowSurrenderDialog();
    } else if (sender == &m_CancelSurrenderButton) {
        if (m_pClient)
            m_pClient->WithdrawSurrender();
        // Asks for the state again at once, so the button changes without waiting for the next
        // Refresh if the client has already dropped the surrender.
        UpdateSurrenderButtons();
    } else if (sender == &m_LeaveButton) {
        if (m_pRelation)
            m_pRelation->DoAction(RelationActionPanel::ACTION_LEAVE_ALLIANCE);
    }
    return true;
}

// Shared by the button and the double click; without a client or for an eliminated player nothing
// opens.
void DiplomacyPlayerPanel::OpenAgreements(int32_t x, int32_t y)
{
    if (!m_pPlayer || m_pPlayer->IsEliminated() || !m_pClient)
        return;
    AllianceManagerPanel::Popup(*m_pClient, m_pPlayer, x, y);
}

// A left double click, on the press, opens the agreements at the mouse. It counts as handled for
// an eliminated player too, though OpenAgreements then does nothing.
bool DiplomacyPlayerPanel::OnMouseButton(const MouseButtonEventData& data)
{
    if (data.button == KEY_MOUSE_LEFT && data.isDouble && data.up == 0 && m_pPlayer && !IsLocal()) {
        OpenAgreements(data.x, data.y);
        return true;
    }
    return false;
}

// Answers tooltip requests over the trend arrow. The request is reported as not handled even when
// a tip was shown.
bool DiplomacyPlayerPanel::OnEvent(const InputEvent& event)
{
    if (event.type != InputEventType::TooltipRequest || !m_bTrendShown)
        return false;
    const int32_t dx = event.tooltip.x - m_ArrowRect.x;
    const int32_t dy = event.tooltip.y - m_ArrowRect.y;
    // The borders are left out: an arrow 20 wide at x = 100 answers from 101 to 119.
    if (dx > 0 && dx < m_ArrowRect.width && dy > 0 && dy < m_ArrowRect.height) {
        const char* tip = m_Trend == TREND_DECLINED   ? s_TipDeclined
                          : m_Trend == TREND_IMPROVED ? s_TipImproved
                                                      : nullptr;
        if (tip)
            if (PanelManager* manager = PanelManager::GetCurrent())
                manager->ShowTooltip(tip, event.tooltip.x, event.tooltip.y);
    }
    return false;
}

// Scales the sprite, up or down, to the largest size that fits the box without distortion, and
// centres it. A 64 x 32 sprite in a 100 x 100 box at the origin has scales 1.5625 and 3.125; the
// smaller gives 100 x 50 at (0, 25). An empty sprite or box gives an empty rectangle at the
// centre.
Rect DiplomacyPlayerPanel::FitInto(const Sprite& sprite, const Rect& box)
{
    const int32_t w = SpriteWidth(sprite);
    const int32_t h = SpriteHeight(sprite);
    if (w <= 0 || h <= 0 || box.width <= 0 || box.height <= 0)
        return Rect{box.x + box.width / 2, box.y + box.height / 2, 0, 0};
    const float scale = std::min(static_cast<float>(box.width) / w, static_cast<float>(box.height) / h);
    const int32_t fw = static_cast<int32_t>(w * scale);
    const int32_t fh = static_cast<int32_t>(h * scale);
    return Rect{box.x + (box.width - fw) / 2, box.y + (box.height - fh) / 2, fw, fh};
}

// Lays the panel out from both ends: the button strip, status line and fleet facts upwards from
// the bottom, the portrait and empire facts downwards from the top. Rectangles for the local,
// other and eliminated cases are all computed; Draw and the hidden flags choose between them.
void DiplomacyPlayerPanel::OnResize(const Rect& rect)
{
    Rect inner = rect;
    if (const FrameStyle* frame = GetVeryThinBorderFrame())
        frame->GetInnerRect(&inner, rect);
    const int32_t s = GetPanelSeparation();
    const int32_t w = inner.width;
    const int32_t bottom = inner.y + inner.height;
    // 1, 2. The bottom strip.
    const int32_t t = m_IntelButton.GetPreferredHeight();
    const int32_t stripTop = bottom - t;
    m_IntelButton.SetRect(Rect{inner.x, stripTop, m_IntelButton.GetPreferredWidth(), t});
    int32_t right = inner.x + inner.width;
    // Goes from right to left. With the right edge at 300 and t = 24 the buttons start at 276, 242
    // and 208.
    for (LayeredButton* button : {&m_ComposeButton, &m_GiveButton, &m_AgreementsButton}) {
        button->SetRect(Rect{right - t, stripTop, t, t});
        right -= t + kButtonGap;
    }
    // 3. The status strip.
    const int32_t lineL = m_Status.GetLineHeight();
    // The strip is one and a half lines high with the text centred in it: a line of 16 gives a
    // strip of 24 and an offset of 4.
    const int32_t statusTop = stripTop - lineL * 3 / 2;
    m_Status.SetRect(Rect{inner.x, statusTop + (lineL * 3 / 2 - lineL) / 2, w, lineL});
    // The relation panel lies exactly over the status text.
    if (m_pRelation)
        m_pRelation->SetRect(m_Status.GetRect());
    // 4. Fleet facts stacked upwards.
    const int32_t lh = LabelHeight();
    const int32_t sliderHeight = m_HazardSlider.GetThumbWidth();
    const int32_t factsBottom = statusTop - s;
    // Five rows, one for each fleet label. The count must follow the list of labels placed below,
    // as must the four rows of empireHeight.
    const int32_t fleetTop = factsBottom - 5 * lh;
    const int32_t empireHeight = 4 * lh + sliderHeight;
    // 5. The portrait takes the room left above both stacks. A cell too
    // short for both stacks under a name line (a grid of more than eight
    // panels on a small screen) keeps the name line and, under it, as many
    // facts as fit, one above the other at the full width, the most telling
    // first; the others are left out, so that no two facts overlap.
    const int32_t nameLine = std::max(1, m_Name.GetLineHeight());
    // May be negative, which also leads to the compact layout. With inner.y = 0, s = 4, lh = 16, a
    // thumb of 12 and factsBottom = 300, fleetTop is 220, empireHeight 76 and the room 140.
    const int32_t stackedRoom = fleetTop - s - empireHeight - inner.y;
    m_bCompact = stackedRoom < nameLine;
    m_DroppedFacts = 0;
    // The portrait is square: at most half the width, 128 pixels and the room found above. A width
    // of 200 and a room of 140 give 100.
    int32_t R = std::max(0, std::min({w / 2, 128, stackedRoom}));
    int32_t y = 0;
    if (m_bCompact) {
        R = std::max(0, std::min(nameLine, factsBottom - inner.y));
        TextLabel* const order[] = {&m_Colonies, &m_Savings, &m_Ships,   &m_Satellites, &m_Home,
                                    &m_Class,    &m_Power,   &m_Warhead, &m_Hazard};
        // With factsBottom = 120, a name line of 20, s = 4 and lh = 16 there are (120 - 24) / 16 =
        // 6 rows: colonies to class are shown and the last three dropped, which makes
        // m_DroppedFacts 0x1C0.
        int32_t rows = std::max(0, (factsBottom - (inner.y + R + s)) / std::max(1, lh));
        y = inner.y + R + s;
        for (int32_t i = 0; i < static_cast<int32_t>(std::size(order)); ++i) {
            TextLabel* label = order[i];
            // An unknown hazard must not use up a row, since it will be hidden anyway.
            const bool shown = label != &m_Hazard || m_bHazardKnown;
            if (shown && rows > 0) {
                label->SetRect(Rect{inner.x, y, w, lh});
                y += lh;
                --rows;
            } else {
                // Bit i stands for the place in this array; ApplyFactVisibility decodes it with
                // its own copy, so the two must be changed together.
                m_DroppedFacts |= 1u << i;
                label->SetRect(Rect{inner.x, y, w, 0});
            }
        }
    } else {
        int32_t fy = fleetTop;
        for (TextLabel* label : {&m_Ships, &m_Satellites, &m_Class, &m_Power, &m_Warhead}) {
            label->SetRect(Rect{inner.x, fy, w, lh});
            fy += lh;
        }
    }
    // 6, 7.
    m_BandRect = Rect{rect.x, rect.y, rect.width, R + inner.y - rect.y + 1};
    // Cut to whole lines, so no half line of a long name shows: with R = 110 and lines of 20 the
    // box is 100 high.
    m_Name.SetRect(Rect{inner.x, inner.y, w, nameLine * (R / nameLine)});
    // 8.
    m_OtherAvatarRect = Rect{inner.x, inner.y, R, R};
    // The badge is as large as the avatar and starts at two thirds of it, so the avatar covers its
    // left third.
    m_OtherBadgeRect = Rect{inner.x + R - R / 3, inner.y, R, R};
    // 9.
    const int32_t side = std::max(0, R - s);
    m_ArrowRect =
        FitInto(DiplomacyPanelArt::GetArrow(), Rect{inner.x + w - s / 2 - side, inner.y + s / 2, side, side});
    // 10.
    m_SplashRect = FitInto(m_Splash, Rect{inner.x, inner.y + R, w, inner.height - R});
    // 11. The local player's portrait.
    const int32_t m = inner.y + R / 2;
    const int32_t Z = bottom - m;
    const int32_t S = std::max(0, std::min(Z * 3 / 5, w * 3 / 5));
    // Width of avatar and badge together, the badge being shifted by two thirds both ways. S is
    // three fifths of the room, so the pair just fits: 200 x 200 gives S = 120, a shift of 80 and
    // G = 200.
    const int32_t G = 2 * S - S / 3;
    m_OwnAvatarRect = Rect{inner.x + (w - G) / 2, m + (Z - G) / 2, S, S};
    m_OwnBadgeRect = Rect{m_OwnAvatarRect.x + S - S / 3, m_OwnAvatarRect.y + S - S / 3, S, S};
    // 12. Surrender, cancel and leave.
    const int32_t bw =
        std::max({m_SurrenderButton.GetPreferredWidth(), m_CancelSurrenderButton.GetPreferredWidth(),
                  m_LeaveButton.GetPreferredWidth()});
    const int32_t bh = m_SurrenderButton.GetPreferredHeight();
    const Rect surrender{inner.x + w - bw, bottom - bh, bw, bh};
    m_SurrenderButton.SetRect(surrender);
    m_CancelSurrenderButton.SetRect(surrender);
    m_LeaveButton.SetRect(Rect{surrender.x, surrender.y - s - bh, bw, bh});
    // 13. Empire facts downwards; 14. the system icon behind them.
    if (!m_bCompact) {
        y = inner.y + R + s;
        for (TextLabel* label : {&m_Home, &m_Colonies, &m_Savings, &m_Hazard}) {
            label->SetRect(Rect{inner.x, y, w, lh});
            y += lh;
        }
        m_HazardSlider.SetRect(Rect{inner.x, y, w, sliderHeight});
        // A square as wide as the panel, starting level with the empire facts.
        m_SystemIcon.SetRect(Rect{inner.x, inner.y + R + s, w, w});
    }
    // Must come last, as it uses m_bCompact and m_DroppedFacts from this layout.
    ApplyFactVisibility();
}

// The one place that decides whether facts are visible: a fact is hidden when facts are not shown
// at all, when it was dropped for lack of room, or, for the hazard, when it is unknown.
void DiplomacyPlayerPanel::ApplyFactVisibility()
{
    // The compact layout's order, as in OnResize.
    TextLabel* const order[] = {&m_Colonies, &m_Savings, &m_Ships,   &m_Satellites, &m_Home,
                                &m_Class,    &m_Power,   &m_Warhead, &m_Hazard};
    for (int32_t i = 0; i < static_cast<int32_t>(std::size(order)); ++i) {
        const bool hazard = order[i] == &m_Hazard;
        order[i]->SetHidden(!m_bFactsShown || (hazard && !m_bHazardKnown) ||
                            (m_DroppedFacts & (1u << i)) != 0);
    }
    // The compact cell has no room for the gauge and the picture.
    m_HazardSlider.SetHidden(!m_bFactsShown || !m_bHazardKnown || m_bCompact);
    m_SystemIcon.SetHidden(!m_bFactsShown || m_bCompact);
}

// Tints the band's pieces with the player's colour: a corner at the left, the same one mirrored at
// the right, the fill between them and the lower fill down to the band's end. A band 200 wide with
// corners of 16 leaves 168 for the fill.
void DiplomacyPlayerPanel::DrawColourBand(const Rect& band, const float* colour) const
{
    const Sprite& corner = DiplomacyPanelArt::GetCorner();
    const int32_t cw = SpriteWidth(corner);
    const int32_t ch = SpriteHeight(corner);
    DrawSpritePart(corner, Rect{band.x, band.y, cw, ch}, colour, 0);
    DrawSpritePart(corner, Rect{band.x + band.width - cw, band.y, cw, ch}, colour, SPRITE_MIRROR_X);
    const Sprite& fill = DiplomacyPanelArt::GetCornerFill();
    DrawSpritePart(fill, Rect{band.x + cw, band.y, band.width - 2 * cw, SpriteHeight(fill)}, colour, 0);
    const int32_t below = band.height - ch;
    // A band lower than the corners, as in the compact layout, has nothing below them; the height
    // is held at 0.
    DrawSpritePart(DiplomacyPanelArt::GetBottomFill(),
                   Rect{band.x, band.y + ch, band.width, below < 1 ? 0 : below}, colour, 0);
    const Sprite& strip = DiplomacyPanelArt::GetStrip();
    const int32_t sh = SpriteHeight(strip);
    const float dark[4] = {0.0f, 0.0f, 0.0f, 0.7f};
    // The dark line ends one strip height above the band's lower edge: with a band 101 high and a
    // strip of 4 it covers 93 to 97.
    DrawSpritePart(strip, Rect{band.x, band.y + band.height - 2 * sh, band.width, sh}, dark, 0);
}

// Draws what is not a child panel. An eliminated player gets the splash on black in place of band,
// badge, portrait and arrow.
void DiplomacyPlayerPanel::Draw()
{
    const Rect& rect = GetRect();
    const bool eliminated = m_pPlayer && m_pPlayer->IsEliminated();
    const float grey[4] = {0.3f, 0.3f, 0.3f, 1.0f};
    const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    if (const FrameStyle* fill = GetVeryThinBorderFillFrame())
        fill->Draw(rect, eliminated ? black : grey);
    if (eliminated) {
        DrawSpritePart(m_Splash, m_SplashRect, white, 0);
    } else if (m_pPlayer) {
        // The player's own alpha is not used; the band is drawn opaque.
        const float colour[4] = {m_pPlayer->m_Color.m_Red, m_pPlayer->m_Color.m_Green,
                                 m_pPlayer->m_Color.m_Blue, 1.0f};
        DrawColourBand(m_BandRect, colour);
        const bool own = IsLocal();
        const float badgeTint[4] = {0.85f, 0.85f, 0.85f, 1.0f};
        // The badge goes before the avatar, because their rectangles overlap and the avatar
        // belongs in front.
        DrawSpritePart(m_Badge, own ? m_OwnBadgeRect : m_OtherBadgeRect, badgeTint, 0);
        DrawSpritePart(m_Avatar, own ? m_OwnAvatarRect : m_OtherAvatarRect, white, 0);
        if (m_bTrendShown) {
            const float tint[4] = {1.0f, 1.0f, 1.0f, 0.9f};
            DrawSpritePart(DiplomacyPanelArt::GetArrow(), m_ArrowRect, tint,
                           m_Trend == TREND_DECLINED ? SPRITE_MIRROR_Y : 0);
        }
    }
    // Drawn last, so the frame covers the edge of the band, which reaches the outer rectangle.
    if (const FrameStyle* frame = GetVeryThinBorderFrame())
        frame->Draw(rect, black);
}
