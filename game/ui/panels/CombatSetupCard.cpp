/*
 * Builds the card for one encounter and the clickable action mark inside it. SetEncounter turns
 * the encounter record into a title, a system summary, two columns of badges and an owner flag,
 * then calls OnResize, which computes the rectangles that PlaceBadges and Draw use. The chosen
 * action is held by the chooser alone: a click on the mark steps it, a click on an action button
 * sets it, and both reach the parents as CARD_ACTION_CHANGED. Choosers share one set of sprites,
 * counted by their constructor and destructor.
 */
#include "game/ui/panels/CombatSetupCard.h"

#include "engine/core/Log.h"
#include "engine/render/SpriteTable.h"
#include "engine/ui/AppearanceSet.h"
#include "engine/ui/CommandRegistry.h"
#include "engine/ui/InputEvent.h"
#include "engine/ui/UIEventSounds.h"
#include "engine/ui/UIMetrics.h"
#include "game/strategy/client/ClientUI.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/EncounterKinds.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/TurnEncounter.h"
#include "game/ui/controls/TextLabel.h"
#include "game/ui/screens/StrategyScreenTexts.h"

#include <algorithm>

namespace {

// Indexed by EncounterAction, so the order must follow the enum. The names also become part of the
// sprite names built by ActionElement.
const char* const kActionNames[ENCACTION_COUNT] = {"OBSERVE", "IGNORE",    "FIGHT",
                                                   "FIGHTIF", "AUTOPEACE", "AUTO"};
// The order in which the shown action buttons stand in their row.
const int32_t kButtonOrder[ENCACTION_COUNT] = {ENCACTION_OBSERVE, ENCACTION_IGNORE,  ENCACTION_FIGHT,
                                               ENCACTION_AUTO,    ENCACTION_FIGHTIF, ENCACTION_AUTOPEACE};

// The choosers share their twelve marks: made with the first, dropped with the last.
struct ChooserSprites {
    // Number of living choosers; the step from 0 to 1 loads the marks and the step back to 0
    // clears them.
    int32_t m_Users = 0;
    Sprite m_Marks[2][ENCACTION_COUNT]; // [small][action], the lit marks
    // Largest idle piece over all six actions for each size, so a chooser keeps its preferred size
    // when its action changes.
    int32_t m_Width[2] = {0, 0};
    int32_t m_Height[2] = {0, 0};
};
ChooserSprites s_Chooser;

// Action 2 with "IDLE" and small gives "ENCACTION_FIGHT_IDLE_SM". The action is not checked here
// and must be within 0 to 5.
std::string ActionElement(int32_t action, const char* state, bool small)
{
    return std::string("ENCACTION_") + kActionNames[action] + "_" + state + (small ? "_SM" : "_LG");
}

const char* const* ActionCaption(int32_t action)
{
    // Holds the addresses of the label variables rather than their text, so a label assigned later
    // is still picked up. The order follows the enum.
    static const char* const* captions[ENCACTION_COUNT] = {
        &g_strCombatsetupObserveLabel, &g_strCombatsetupIgnoreLabel, &g_strCombatsetupFightLabel,
        &g_strCombatsetupFightifLabel, &g_strCombatsetupPeaceLabel,  &g_strCombatsetupAutoLabel};
    return captions[action];
}

int32_t PieceWidth(const Sprite& sprite)
{
    return sprite.GetRect()[2];
}

int32_t PieceHeight(const Sprite& sprite)
{
    return sprite.GetRect()[3];
}

// Kinds the card names only when the system shows them to the player.
bool IsAlwaysKnownKind(int32_t kind)
{
    // SetEncounter names these kinds in any case. The four exceptions and kinds outside the range
    // get a name only if IsStarMapEncounterKind accepts them; otherwise the badge says unknown
    // enemy.
    return kind >= ENCOUNTER_SYSTEMKILLER && kind <= ENCOUNTER_BERSERKER && kind != ENCOUNTER_SLAVERSREFUEL &&
           kind != ENCOUNTER_GASCLOUD && kind != ENCOUNTER_CROWSNEST && kind != ENCOUNTER_GRAVTRAP;
}

} // namespace

const char* EncounterActionName(int32_t action)
{
    // An action out of range gives an empty string, never null.
    return action >= 0 && action < ENCACTION_COUNT ? kActionNames[action] : "";
}

bool EncounterActionFights(int32_t action)
{
    return action == ENCACTION_OBSERVE || action == ENCACTION_FIGHT || action == ENCACTION_FIGHTIF;
}

int32_t NextEncounterAction(int32_t current, bool observer, bool ctrl)
{
    // Plain clicks swap AUTO and FIGHT, while Ctrl clicks starting at AUTO go to FIGHTIF,
    // AUTOPEACE and then FIGHT. The observer flag matters only in the default case, because
    // OBSERVE and IGNORE lead only to each other.
    switch (current) {
    case ENCACTION_OBSERVE:
        return ENCACTION_IGNORE;
    case ENCACTION_IGNORE:
        return ENCACTION_OBSERVE;
    case ENCACTION_FIGHT:
        return ENCACTION_AUTO;
    case ENCACTION_FIGHTIF:
        return ctrl ? ENCACTION_AUTOPEACE : ENCACTION_FIGHT;
    case ENCACTION_AUTOPEACE:
        return ENCACTION_FIGHT;
    case ENCACTION_AUTO:
        return ctrl ? ENCACTION_FIGHTIF : ENCACTION_FIGHT;
    default:
        // Reached only for a value outside the enum; the results match the fallbacks in SetAction.
        return observer ? ENCACTION_IGNORE : ENCACTION_AUTO;
    }
}

// --- EncounterActionChooser ---

EncounterActionChooser::EncounterActionChooser(bool small) : m_bSmall(small)
{
    // The post-increment makes only the first chooser load. It loads both sizes, whatever its own
    // size, because later choosers may need the other one.
    if (s_Chooser.m_Users++ == 0)
        for (int32_t size = 0; size < 2; ++size)
            for (int32_t action = 0; action < ENCACTION_COUNT; ++action) {
                Sprite& mark = s_Chooser.m_Marks[size][action];
                mark.LoadFromTable(SpriteTable::Get(ActionElement(action, "MOUSEOVER", size == 1)));
                // The idle sprite is loaded just to measure it; the shared marks keep the
                // MOUSEOVER pieces.
                Sprite idle;
                idle.LoadFromTable(SpriteTable::Get(ActionElement(action, "IDLE", size == 1)));
                s_Chooser.m_Width[size] = std::max(s_Chooser.m_Width[size], PieceWidth(idle));
                s_Chooser.m_Height[size] = std::max(s_Chooser.m_Height[size], PieceHeight(idle));
            }
}

EncounterActionChooser::~EncounterActionChooser()
{
    if (--s_Chooser.m_Users == 0)
        for (auto& size : s_Chooser.m_Marks)
            for (Sprite& mark : size)
                mark.Clear();
}

// The two modes share no action, so a change of mode always makes the earlier action invalid.
bool EncounterActionChooser::IsAllowed(int32_t action, bool observer)
{
    if (observer)
        return action == ENCACTION_OBSERVE || action == ENCACTION_IGNORE;
    return action == ENCACTION_FIGHT || action == ENCACTION_FIGHTIF || action == ENCACTION_AUTOPEACE ||
           action == ENCACTION_AUTO;
}

void EncounterActionChooser::SetAction(int32_t action)
{
    // FIGHT asked of an observer becomes IGNORE, and OBSERVE asked of anyone else becomes AUTO.
    // Nobody is notified from here, so callers that need it send the notice themselves.
    m_Action = IsAllowed(action, m_bObserver) ? action : (m_bObserver ? ENCACTION_IGNORE : ENCACTION_AUTO);
}

void EncounterActionChooser::SetObserver(bool observer)
{
    // Only the mode changes. The held action may not fit it until SetAction runs, which is why
    // SetEncounter calls the two in a row.
    m_bObserver = observer;
}

int32_t EncounterActionChooser::GetPreferredWidth() const
{
    return s_Chooser.m_Width[m_bSmall ? 1 : 0];
}

int32_t EncounterActionChooser::GetPreferredHeight(int32_t /*width*/) const
{
    return s_Chooser.m_Height[m_bSmall ? 1 : 0];
}

void EncounterActionChooser::Draw()
{
    if (m_Action < 0 || m_Action >= ENCACTION_COUNT)
        return;
    const Sprite& mark = s_Chooser.m_Marks[m_bSmall ? 1 : 0][m_Action];
    const int32_t w = PieceWidth(mark), h = PieceHeight(mark);
    const Rect& r = GetRect();
    // Keeps the divisions below from a zero size, as with a mark that has no picture.
    if (w <= 0 || h <= 0 || r.width <= 0 || r.height <= 0)
        return;
    // Fitted into the rectangle with its proportions, centred.
    const float scale = std::min(static_cast<float>(r.width) / w, static_cast<float>(r.height) / h);
    // A 64 by 32 mark in a 48 by 48 rectangle gets scale 0.75, so it is drawn 48 by 24 and starts
    // 12 below the top.
    const int32_t dw = static_cast<int32_t>(w * scale), dh = static_cast<int32_t>(h * scale);
    mark.Draw(Rect{r.x + (r.width - dw) / 2, r.y + (r.height - dh) / 2, dw, dh}, nullptr, 0);
}

void EncounterActionChooser::OnClick(int32_t /*x*/, int32_t /*y*/, bool /*isDouble*/)
{
    PlayUIEvent("UI_BUTTON_CLICK");
    const bool ctrl = (GetModifierState() & MODIFIER_CTRL) != 0;
    // The action is stored before the parents hear of it, so they can read the new one with
    // GetAction. Going through SetAction also keeps the result within the current mode.
    SetAction(NextEncounterAction(m_Action, m_bObserver, ctrl));
    const int32_t code = 0;
    NotifyParents(&code);
}

// --- CombatSetupCard ---

CombatSetupCard::CombatSetupCard(StrategyClient& client, const StrategyPlayer* player)
    : m_Client(client), m_pPlayer(player), m_Title("", kTitleFontHeight)
{
    m_Background.LoadFromTable(SpriteTable::Get("COMBATSETUP_BACKGROUND"));
    m_BorderPatch.LoadFromTable(SpriteTable::Get("COMBATSETUP_BORDER_PATCH"));
    LoadTextBoxFont(m_Title, DefaultUIFontDesc(kTitleFontHeight));
    m_Title.SetMouseTransparent(true);
    m_pSummary =
        std::make_unique<SystemSummary>(const_cast<StrategyPlayer*>(player), SystemSummary::FLAG_NAME);
    m_Title.SetParent(this);
    m_pSummary->SetParent(this);
    m_Chooser.SetParent(this);
    for (int32_t action = 0; action < ENCACTION_COUNT; ++action) {
        // The button gets a plain pointer to its look, so ownership stays with the card, in
        // m_ButtonLooks under the same action index.
        auto look = std::make_unique<AppearanceSet>();
        look->SetElement(CONTROL_STATE_IDLE, 0, ActionElement(action, "IDLE", true).c_str());
        look->SetElement(CONTROL_STATE_MOUSEOVER, 0, ActionElement(action, "MOUSEOVER", true).c_str());
        auto button = std::make_unique<ImageButton>();
        button->SetAppearance(look.get());
        // The caption shows as the button's tooltip: the marks stand close together.
        button->SetTooltip(*ActionCaption(action));
        // Buttons stay hidden until SetEncounter shows the four that suit a player who is not an
        // observer.
        button->SetHidden(true);
        button->SetParent(this);
        m_Buttons[static_cast<size_t>(action)] = std::move(button);
        m_ButtonLooks[static_cast<size_t>(action)] = std::move(look);
    }
    // Attached last because later children draw on top, and the rim has to cover the rest.
    m_Overlay.SetParent(this);
}

CombatSetupCard::~CombatSetupCard()
{
    // Every child is detached here, while all members still exist; they are destroyed only after
    // this body ends.
    ClearBadges();
    m_Overlay.SetParent(nullptr);
    for (auto& button : m_Buttons)
        button->SetParent(nullptr);
    m_Chooser.SetParent(nullptr);
    m_pSummary->SetParent(nullptr);
    m_Title.SetParent(nullptr);
}

CombatParticipantBadge* CombatSetupCard::GetBadge(int32_t column, int32_t slot) const
{
    // The column is checked first because GetBadgeCount uses it as an array index.
    if (column < 0 || column > 1 || slot < 0 || slot >= GetBadgeCount(column))
        return nullptr;
    return m_Columns[column][static_cast<size_t>(slot)].get();
}

void CombatSetupCard::ClearBadges()
{
    for (auto& column : m_Columns) {
        // Detaching comes before clear(), which destroys the badges.
        for (auto& badge : column)
            badge->SetParent(nullptr);
        column.clear();
    }
}

// Appends a badge to a column, so the order of calls decides the slots. m_pEncounter must be set,
// since it is dereferenced below. The badge gets no rectangle here; that comes from PlaceBadges.
CombatParticipantBadge* CombatSetupCard::AddBadge(int32_t column, const StrategyPlayer* player,
                                                  const std::string& name, const std::string& image,
                                                  int32_t colourKind, const std::vector<StarFleet*>& fleets,
                                                  bool ownSide)
{
    // m_SlotRects has kSlots entries per column and PlaceBadges indexes it by badge, so one more
    // badge would read past the end.
    if (GetBadgeCount(column) >= kSlots) {
        LogWarningLevel(2, "CombatSetupCard: No slot left for %s.\n", name.c_str());
        return nullptr;
    }
    std::unique_ptr<CombatParticipantBadge> badge = CombatParticipantBadge::Create(m_pPlayer, *m_pEncounter);
    badge->SetPlayer(player);
    badge->SetName(name);
    // Encounter kinds have no player and get an empty avatar name.
    badge->SetAvatar(player ? player->m_Avatar : std::string());
    badge->SetImage(image);
    badge->SetColour(ClientUI::GetRelationColorOfKind(colourKind));
    if (const ClientUI* ui = m_Client.GetClientUI())
        badge->SetIcons(&ui->GetIcons());
    badge->SetFleets(fleets, ownSide);
    badge->SetParent(this);
    m_Columns[column].push_back(std::move(badge));
    return m_Columns[column].back().get();
}

void CombatSetupCard::SetEncounter(const TurnEncounter* encounter)
{
    // Stored before any badge is made, because AddBadge reads it.
    m_pEncounter = encounter;
    ClearBadges();
    for (auto& button : m_Buttons)
        button->SetHidden(true);
    m_bFlagShown = m_bOwnerFriendly = false;
    m_OwnerFlag.Clear();
    // Without an encounter the card keeps its layout and the chooser its action; only the contents
    // go.
    if (!encounter) {
        m_Title.SetText("");
        m_pSummary->SetSystem(nullptr);
        return;
    }
    // A negative index means the local player is not among the participants. The player then
    // counts as no observer and the own badge gets no fleets.
    const int32_t own = PlayerRelationIndex(encounter->m_Participants, m_pPlayer);
    const bool observer = own >= 0 && encounter->m_Participants[static_cast<size_t>(own)].m_State ==
                                          TurnEncounter::kPassiveState;
    if (!observer)
        for (int32_t action : {ENCACTION_FIGHT, ENCACTION_FIGHTIF, ENCACTION_AUTOPEACE, ENCACTION_AUTO})
            m_Buttons[static_cast<size_t>(action)]->SetHidden(false);
    m_Chooser.SetObserver(observer);
    // Passing the action back in checks it against the new mode: a held FIGHT turns into IGNORE
    // for an observer, and a held IGNORE into AUTO for others.
    m_Chooser.SetAction(m_Chooser.GetAction());

    std::string title, place, placeText;
    encounter->GetTitle(m_pPlayer, title, place, placeText);
    m_Title.SetText(title);
    // Gives null when the place is not a StarSystem; the flag is then left out as well.
    auto* system = dynamic_cast<StarSystem*>(encounter->m_pSystem);
    m_pSummary->SetSystem(system);

    // The local player first, on the left.
    static const std::vector<StarFleet*> kNoFleets;
    AddBadge(COLUMN_LEFT, m_pPlayer, m_pPlayer ? m_pPlayer->m_Name : std::string(), std::string(),
             ClientUI::RELATION_OWN,
             own >= 0 ? encounter->m_Participants[static_cast<size_t>(own)].m_Fleets : kNoFleets, true);
    // The encounter kinds, on the right.
    for (int32_t kind = 1; kind <= 16; ++kind) {
        // Bit n of the mask stands for kind n. A mask of 0x0A has bits 1 and 3 set and adds the
        // badges for kinds 1 and 3; bit 0 is never looked at.
        if (!(encounter->m_KindMask & (1u << kind)))
            continue;
        const bool known = IsAlwaysKnownKind(kind) || IsStarMapEncounterKind(kind);
        AddBadge(COLUMN_RIGHT, nullptr,
                 known ? EncounterKindDisplayName(kind) : g_strCombatsetupCardUnknownEnemy,
                 known ? std::string("COMBATSETUP_CARD_SCENARIO_") + EncounterKindName(kind)
                       : std::string("COMBATSETUP_CARD_SCENARIO_UNKNOWN"),
                 ClientUI::RELATION_ENEMY, kNoFleets, false);
    }
    // One badge for the rebel computer players (one that is no teammate if there is one).
    const TurnEncounter::Participant* rebel = nullptr;
    // The first candidate is taken and then replaced for as long as the current pick has relation
    // 2 or more. With relations 2, 0, 2 the second one stays.
    for (const TurnEncounter::Participant& entry : encounter->m_Participants)
        if (entry.m_pPlayer && entry.m_pPlayer != m_pPlayer && entry.m_pPlayer->IsRebelAI() &&
            (!rebel || (m_pPlayer && m_pPlayer->RelationTo(rebel->m_pPlayer) >= 2)))
            rebel = &entry;
    if (rebel) {
        // The side depends on whether the local player is a rebel computer player too, not on the
        // relation.
        const bool friendly = m_pPlayer && m_pPlayer->IsRebelAI();
        AddBadge(friendly ? COLUMN_LEFT : COLUMN_RIGHT, rebel->m_pPlayer, rebel->m_pPlayer->m_Name,
                 "COMBATSETUP_CARD_SCENARIO_REBELAI",
                 friendly ? ClientUI::RELATION_ALLIANCE : ClientUI::RELATION_ENEMY, rebel->m_Fleets, false);
    }
    // Everyone else by relation; non-aggression partners after all others on the right.
    std::vector<const TurnEncounter::Participant*> partners;
    for (const TurnEncounter::Participant& entry : encounter->m_Participants) {
        const StrategyPlayer* player = entry.m_pPlayer;
        // Leaves out entries without a player, the local player and rebels, which were dealt with
        // above, and passive participants.
        if (!player || player == m_pPlayer || player->IsRebelAI() ||
            entry.m_State == TurnEncounter::kPassiveState)
            continue;
        // Tested before the relation, so an attacker stands on the right under the raider caption
        // even with relation 2.
        if (entry.m_bAttacker) {
            AddBadge(COLUMN_RIGHT, player, g_strCombatsetupCardRaiderEnemy,
                     "COMBATSETUP_CARD_SCENARIO_TRADERAIDER", ClientUI::RELATION_ENEMY, entry.m_Fleets,
                     false);
            continue;
        }
        // Relation 2 or more goes left, 1 waits in partners, and anything else goes right as an
        // enemy. Without a local player everyone counts as 0.
        const int32_t relation = m_pPlayer ? m_pPlayer->RelationTo(player) : 0;
        if (relation >= 2)
            AddBadge(COLUMN_LEFT, player, player->m_Name, std::string(), ClientUI::RELATION_ALLIANCE,
                     entry.m_Fleets, false);
        else if (relation == 1)
            partners.push_back(&entry);
        else
            AddBadge(COLUMN_RIGHT, player, player->m_Name, std::string(), ClientUI::RELATION_ENEMY,
                     entry.m_Fleets, false);
    }
    for (const TurnEncounter::Participant* entry : partners)
        AddBadge(COLUMN_RIGHT, entry->m_pPlayer, entry->m_pPlayer->m_Name, std::string(),
                 ClientUI::RELATION_NONAGGRESSION, entry->m_Fleets, false);

    // The owner's flag, at the left end for a friend, mirrored at the right otherwise.
    if (system && system->GetOwner() && SpriteTable::HasSprite(system->GetOwner()->m_Badge)) {
        m_OwnerFlag.LoadFromTable(SpriteTable::Get(system->GetOwner()->m_Badge));
        m_bFlagShown = true;
        m_bOwnerFriendly = m_pPlayer && m_pPlayer->RelationTo(system->GetOwner()) > 1;
    }
    // The new badges have no rectangles yet and the set of shown buttons may have changed, so the
    // whole card is laid out again.
    OnResize(GetRect());
}

void CombatSetupCard::PlaceBadges(int32_t column)
{
    // Slot 0 draws on top: attach from the last to the first.
    auto& badges = m_Columns[column];
    // Badge i takes slot rectangle i, which OnResize must have computed before.
    for (size_t i = 0; i < badges.size(); ++i)
        badges[i]->SetRect(m_SlotRects[column][i]);
    // The test comes before the decrement, so the unsigned index runs from the last badge down to
    // 0 and an empty column is skipped.
    for (size_t i = badges.size(); i-- > 0;) {
        badges[i]->SetParent(nullptr);
        badges[i]->SetParent(this);
    }
    // The rim stays over the badges.
    m_Overlay.BringToFront();
}

void CombatSetupCard::Draw()
{
    const Rect& r = GetRect();
    // Only the background and flag are drawn here; everything else on the card is a child panel.
    m_Background.Draw(r, nullptr, 0);
    if (m_bFlagShown)
        m_OwnerFlag.Draw(m_bOwnerFriendly ? m_FlagRects[0] : m_FlagRects[1], nullptr,
                         m_bOwnerFriendly ? 0u : 1u);
}

bool CombatSetupCard::OnNotify(Panel* sender, const void* data)
{
    // The chooser has already changed its action. It must be handled before the cast below,
    // because its data is a bare int32_t and not a ControlNotification.
    if (sender == &m_Chooser) {
        const int32_t code = CARD_ACTION_CHANGED;
        NotifyParents(&code);
        return false;
    }
    for (int32_t action = 0; action < ENCACTION_COUNT; ++action)
        if (sender == m_Buttons[static_cast<size_t>(action)].get()) {
            // SetAction sends no notice of its own, so the parents hear of a button click once.
            m_Chooser.SetAction(action);
            const int32_t code = CARD_ACTION_CHANGED;
            NotifyParents(&code);
            return true;
        }
    // Null data becomes -1.
    const int32_t kind = data ? static_cast<const ControlNotification*>(data)->m_Code : -1;
    for (int32_t column = 0; column < 2; ++column) {
        auto& badges = m_Columns[column];
        for (size_t i = 0; i < badges.size(); ++i) {
            if (sender != badges[i].get())
                continue;
            if (kind == CONTROL_NOTIFY_CLICKED) {
                // The clicked badge comes to the front; those before it move back one slot.
                std::rotate(badges.begin(), badges.begin() + static_cast<std::ptrdiff_t>(i),
                            badges.begin() + static_cast<std::ptrdiff_t>(i) + 1);
                // The vector order has changed, so rectangles and drawing order must be renewed.
                // For A, B, C, D a click on C gives C, A, B, D.
                PlaceBadges(column);
            } else if (kind == 1 && column == COLUMN_LEFT) {
                // Only the left column reports activation; the same code from a right badge is
                // consumed without effect.
                const int32_t code = CARD_BADGE_ACTIVATED;
                NotifyParents(&code);
            }
            return true;
        }
    }
    return false;
}

void CombatSetupCard::OnResize(const Rect& rect)
{
    const int32_t sep = GetPanelSeparation();
    m_Overlay.SetRect(rect);
    m_Title.SetRect(
        Rect{rect.x + sep, rect.y + sep, std::max(0, rect.width - 2 * sep), m_Title.GetLineHeight()});
    // The present width is one of the bounds, so a new layout never makes the summary narrower.
    const int32_t summaryWidth =
        std::max(m_pSummary->GetLongestLineWidth() + 6 * m_pSummary->GetValueLineHeight(),
                 m_pSummary->GetRect().width);
    m_pSummary->SetRect(Rect{rect.x + (rect.width - summaryWidth) / 2, rect.y + g_CombatsetupSystemsummaryTop,
                             summaryWidth, g_CombatsetupSystemsummaryHeight});

    const int32_t cw = m_Chooser.GetPreferredWidth();
    const int32_t ch = m_Chooser.GetPreferredHeight(cw);
    const int32_t cx = rect.x + g_CombatsetupVersusHcenter;
    // Raised by half a button and one separation to leave room for the button row beneath the
    // chooser.
    const int32_t cy = rect.y + g_CombatsetupVersusVcenter - kActionButtonSize / 2 - sep;
    m_Chooser.SetRect(Rect{cx - cw / 2, cy - ch / 2, cw, ch});
    // The shown action buttons share one row below the chooser, evenly spaced.
    std::vector<ImageButton*> shown;
    for (int32_t action : kButtonOrder)
        if (!m_Buttons[static_cast<size_t>(action)]->IsHidden())
            shown.push_back(m_Buttons[static_cast<size_t>(action)].get());
    const int32_t rowWidth = std::max(cw, g_CombatsetupVersusWidth);
    const int32_t n = static_cast<int32_t>(shown.size());
    // n buttons have n + 1 gaps. A row of 200 with four buttons of 32 leaves 72, so each gap is 14
    // and the buttons start at cx - 86, cx - 40, cx + 6 and cx + 52. In a row too narrow the gap
    // is 0 and the buttons touch.
    const int32_t gap = n > 0 ? std::max(0, (rowWidth - n * kActionButtonSize) / (n + 1)) : 0;
    int32_t bx = cx - rowWidth / 2 + gap;
    for (ImageButton* button : shown) {
        button->SetRect(Rect{bx, cy + ch / 2, kActionButtonSize, kActionButtonSize});
        bx += kActionButtonSize + gap;
    }

    // Loaded only to measure the card piece, which sets the size of every slot.
    Sprite card;
    card.LoadFromTable(SpriteTable::Get("COMBATSETUP_CARD_BACKGROUND"));
    const int32_t bw = PieceWidth(card), bh = PieceHeight(card);
    for (int32_t slot = 0; slot < kSlots; ++slot) {
        // Each further slot lies kSlotStep further out and higher, so the stack climbs away from
        // the centre. For the mirrored side, a card at x 100 and 1000 wide with bw 200 turns a
        // left x of 150 into 850: both badges end 50 from their edge.
        const int32_t x = cx - g_CombatsetupVersusWidth / 2 - bw - slot * kSlotStep;
        const int32_t y = rect.y + rect.height - sep - bh - slot * kSlotStep;
        m_SlotRects[COLUMN_LEFT][slot] = Rect{x, y, bw, bh};
        // The right column mirrors the left about the card's centre.
        m_SlotRects[COLUMN_RIGHT][slot] = Rect{2 * rect.x + rect.width - bw - x, y, bw, bh};
    }
    // Must follow the loop above, since it copies the new slot rectangles to the badges.
    PlaceBadges(COLUMN_LEFT);
    PlaceBadges(COLUMN_RIGHT);

    Sprite owners;
    owners.LoadFromTable(SpriteTable::Get("COMBATSETUP_BACKGROUND_OWNERS"));
    // The owners strip sits centred under the title; the flag takes a square at one end.
    const int32_t stripWidth = PieceWidth(owners), side = PieceHeight(owners);
    const int32_t stripX = rect.x + (rect.width - stripWidth) / 2;
    const int32_t stripY = rect.y + sep + m_Title.GetLineHeight();
    m_FlagRects[0] = Rect{stripX, stripY, side, side};
    m_FlagRects[1] = Rect{stripX + stripWidth - side, stripY, side, side};
}
