/*
 * Lists the encounters one player takes part in and keeps the choice record, the row choosers and
 * the card in step. Fill has to come first: it builds the rows, stores a starting action for each
 * and keeps plain pointers to the player, record and card, which must stay alive while the list is
 * used. Later changes go through SetEncounterAction, which writes to the record and shows what it
 * reads back. StoreCardAction brings the card's choice into that path, and ShowRowOnCard carries a
 * row's action to the card.
 */
#include "game/ui/panels/EncounterList.h"

#include "engine/core/GlobalConsts.h"
#include "engine/core/IniSettings.h"
#include "engine/ui/GUIResources.h"
#include "engine/ui/UIEventSounds.h"
#include "game/strategy/model/CombatParticipantList.h"
#include "game/strategy/model/TurnEncounter.h"
#include "game/ui/controls/TextLabel.h"

#include <algorithm>

namespace {

constexpr int32_t kRowFontHeight = 16;

int32_t DefaultActionFor(bool observer)
{
    return observer ? ENCACTION_IGNORE : ENCACTION_AUTO;
}

} // namespace

// --- EncounterListRow ---

EncounterListRow::EncounterListRow(List& list, const TurnEncounter* encounter, const StrategyPlayer* viewer,
                                   bool observer)
    : m_List(list), m_pEncounter(encounter), m_Description("", kRowFontHeight)
{
    SetMouseTransparent(false);
    LoadTextBoxFont(m_Description, DefaultUIFontDesc(kRowFontHeight));
    m_Description.GetTextBlock().SetAlignment(TextAlign(0, 1, 0));
    // The text lets the mouse through to the row, which takes it itself.
    m_Description.SetMouseTransparent(true);
    if (encounter) {
        // GetTitle fills three strings, of which the row shows only the title.
        std::string title, place, placeText;
        encounter->GetTitle(viewer, title, place, placeText);
        m_Description.SetText(title);
    }
    m_Chooser.SetObserver(observer);
    m_Description.SetParent(this);
    m_Chooser.SetParent(this);
}

EncounterListRow::~EncounterListRow()
{
    // Both children are members, so they are unlinked before they are destroyed.
    m_Chooser.SetParent(nullptr);
    m_Description.SetParent(nullptr);
}

void EncounterListRow::Draw()
{
    if (IsSelected())
        if (GUIResources* resources = GUIResources::Get())
            resources->DrawSelection(GetRect(), g_BrimDefaultColor[3]);
}

bool EncounterListRow::OnNotify(Panel* sender, const void* data)
{
    if (sender != &m_Chooser)
        return false;
    // Whatever the chooser reports becomes code 3 with the row's current index. The row stores
    // nothing itself; the action reaches the record when SetEncounterAction is called for that
    // index.
    const EncounterRowNotification note{3, GetIndex()};
    m_List.NotifyParents(&note);
    return true;
}

void EncounterListRow::OnResize(const Rect& rect)
{
    // The chooser is a square at the right end: a row of 200 by 24 gives it the last 24 pixels and
    // leaves 176 for the text.
    m_Chooser.SetRect(Rect{rect.x + rect.width - rect.height, rect.y, rect.height, rect.height});
    m_Description.SetRect(Rect{rect.x, rect.y, std::max(0, rect.width - rect.height), rect.height});
}

// --- EncounterList ---

int32_t EncounterList::LayoutRows(const Rect& rect)
{
    return LayoutItemsWithHeight(rect, std::max(kRowFontHeight, 24));
}

void EncounterList::Fill(const std::vector<TurnEncounter*>& encounters, const StrategyPlayer* player,
                         const std::string& settingsFile, CombatParticipantList& choices,
                         CombatSetupCard* card)
{
    m_pPlayer = player;
    m_pChoices = &choices;
    m_pCard = card;
    std::string option;
    if (!settingsFile.empty()) {
        ReadIniString(settingsFile.c_str(), kOptionsSection, kAutoResolveKey, option, "");
        // Written back as read, so that the key is there for the player to find.
        WriteIniString(settingsFile.c_str(), kOptionsSection, kAutoResolveKey, option);
    }
    const bool autoResolve = IniToBool(option);
    // Rows and m_Listed are emptied together because row r and m_Listed[r] must describe the same
    // encounter.
    Clear();
    m_Listed.clear();
    for (size_t i = 0; i < encounters.size(); ++i) {
        const TurnEncounter* encounter = encounters[i];
        // Null encounters and those without the player give -1 and get no row.
        const int32_t entryIndex = encounter ? PlayerRelationIndex(encounter->m_Participants, player) : -1;
        if (entryIndex < 0)
            continue;
        const TurnEncounter::Participant& entry = encounter->m_Participants[static_cast<size_t>(entryIndex)];
        const bool observer = entry.m_State == TurnEncounter::kPassiveState;
        // A unit the player has not left to the rules.
        bool unmarked = false;
        // Stops at the first unmarked fleet. An entry with no fleets leaves this false and so gets
        // the automatic action.
        for (size_t f = 0; f < entry.m_Fleets.size() && !unmarked; ++f)
            unmarked = !entry.IsFleetMarked(f);
        auto* row = new EncounterListRow(*this, encounter, player, observer);
        // GetRow casts items to EncounterListRow unchecked, so no other kind of item may be added.
        AddItem(row);
        // Positions in the input, not row numbers: if encounters 0 and 2 are listed, row 1 holds
        // 2.
        m_Listed.push_back(static_cast<int32_t>(i));
        int32_t action = 0;
        // With autoResolve off and one fleet of three unmarked, an observer starts at OBSERVE and
        // a participant at FIGHT. With all three marked, or autoResolve on, they start at IGNORE
        // and AUTO.
        if (observer)
            action = autoResolve || !unmarked ? ENCACTION_IGNORE : ENCACTION_OBSERVE;
        else
            action = autoResolve || !unmarked ? ENCACTION_AUTO : ENCACTION_FIGHT;
        choices.SetDecision(*encounter, player, action);
        row->GetChooser().SetAction(action);
    }
    if (GetItemCount() == 0) {
        // Keeps the card from showing an encounter of an earlier fill.
        if (card)
            card->SetEncounter(nullptr);
        return;
    }
    SelectOnly(0);
    ShowRowOnCard(0);
}

void EncounterList::SetEncounterAction(int32_t row, int32_t action, bool playSound)
{
    // m_pChoices is null until Fill has run, so earlier calls do nothing.
    if (row < 0 || row >= GetItemCount() || !m_pChoices)
        return;
    EncounterListRow* item = GetRow(row);
    const TurnEncounter* encounter = item->GetEncounter();
    m_pChoices->SetDecision(*encounter, m_pPlayer, action);
    const int32_t participant = PlayerRelationIndex(encounter->m_Participants, m_pPlayer);
    const int32_t state =
        participant >= 0 ? encounter->m_Participants[static_cast<size_t>(participant)].m_State : 0;
    // The record may hold something other than what was asked, so the choosers and the cue follow
    // the stored action, not the argument.
    const int32_t stored = m_pChoices->GetDecision(encounter->m_ID, participant, state);
    item->GetChooser().SetAction(stored);
    // The card may be showing another encounter, whose action must not be overwritten.
    if (m_pCard && m_pCard->GetEncounter() == encounter)
        m_pCard->GetChooser().SetAction(stored);
    if (playSound) {
        m_pLastCue = EncounterActionFights(stored) ? "UI_COMBAT_WILL_FIGHT" : "UI_COMBAT_WONT_FIGHT";
        PlayUIEvent(m_pLastCue);
    }
}

EncounterActionChooser* EncounterList::GetRowChooser(int32_t row) const
{
    EncounterListRow* item = GetRow(row);
    return item ? &item->GetChooser() : nullptr;
}

int32_t EncounterList::GetRowAction(int32_t row) const
{
    const EncounterActionChooser* chooser = GetRowChooser(row);
    // AUTO is also a real action, so a caller that must tell a missing row apart should use
    // GetRowChooser.
    return chooser ? chooser->GetAction() : ENCACTION_AUTO;
}

int32_t EncounterList::IndexOfEncounter(const TurnEncounter* encounter) const
{
    if (!encounter)
        return -1;
    for (int32_t i = 0; i < GetItemCount(); ++i)
        if (GetRow(i)->GetEncounter() == encounter)
            return i;
    return -1;
}

bool EncounterList::ShowRowOnCard(int32_t row)
{
    EncounterListRow* item = GetRow(row);
    if (!item || !m_pCard)
        return false;
    m_pCard->SetEncounter(item->GetEncounter());
    m_pCard->GetChooser().SetAction(item->GetChooser().GetAction());
    return true;
}

bool EncounterList::StoreCardAction(bool playSound)
{
    if (!m_pCard)
        return false;
    // The row is found by the encounter's address, so the card need not show the selected row. A
    // card without an encounter gives -1.
    const int32_t row = IndexOfEncounter(m_pCard->GetEncounter());
    if (row < 0)
        return false;
    // This also sets the card's own chooser to the stored action.
    SetEncounterAction(row, m_pCard->GetChooser().GetAction(), playSound);
    return true;
}
