#pragma once
// The combat setup dialog's list of the turn's encounters in which the local
// player takes part: one row per encounter with its description and a small
// action chooser. Filling the list picks each encounter's default action
// (the player option DefaultAutoResolveCombat, or AUTO / IGNORE where every
// unit of the player is left to the rules) and stores it through the choice
// record's rules; the first row is shown on the encounter card.
#include "engine/ui/List.h"
#include "engine/ui/StaticControl.h"
#include "engine/ui/TextBox.h"
#include "game/ui/panels/CombatSetupCard.h"

#include <cstdint>
#include <string>
#include <vector>

class CombatParticipantList;
class StrategyPlayer;
class TurnEncounter;

class EncounterListRow : public StaticControl {
public:
    EncounterListRow(List& list, const TurnEncounter* encounter, const StrategyPlayer* viewer, bool observer);
    ~EncounterListRow() override;

    void Draw() override;
    bool OnNotify(Panel* sender, const void* data) override;
    void OnResize(const Rect& rect) override;

    const TurnEncounter* GetEncounter() const { return m_pEncounter; }
    EncounterActionChooser& GetChooser() { return m_Chooser; }
    TextBox& GetDescription() { return m_Description; }

private:
    List& m_List;
    const TurnEncounter* m_pEncounter = nullptr;
    TextBox m_Description;
    EncounterActionChooser m_Chooser{true};
};

// What a row tells the list's parents when its chooser was clicked.
struct EncounterRowNotification {
    int32_t m_Code = 3;
    int32_t m_Row = 0;
};

class EncounterList : public List {
public:
    static constexpr const char* kOptionsSection = "GameOptions";
    static constexpr const char* kAutoResolveKey = "DefaultAutoResolveCombat";

    EncounterList() = default;
    ~EncounterList() override = default;

    // Lists the encounters the player takes part in, in order, with their
    // default actions stored in the choice record; the card shows the first.
    // The settings file gains the option key (empty) when it lacks it. The
    // player is the local player as the records hold it: the turn's
    // encounters (StrategyNetworkClient::GetEncounters) name the local
    // strategy server's players and fleets, not the strategy client's.
    void Fill(const std::vector<TurnEncounter*>& encounters, const StrategyPlayer* player,
              const std::string& settingsFile, CombatParticipantList& choices, CombatSetupCard* card);
    // Stores the action through the record's rules, shows what the record
    // then holds on the row (and the card when it shows the encounter), and
    // plays the matching cue when asked. Nothing for a row outside the list.
    void SetEncounterAction(int32_t row, int32_t action, bool playSound);

    // The combat setup dialog's handles on its rows: the row's chooser (null
    // outside the list), the row's action (AUTO outside the list) and the row
    // that shows an encounter (-1 for none or null).
    EncounterActionChooser* GetRowChooser(int32_t row) const;
    int32_t GetRowAction(int32_t row) const;
    int32_t IndexOfEncounter(const TurnEncounter* encounter) const;
    // The row's encounter on the card, with the row's action (the dialog
    // calls it when the list's selection moves). False outside the list.
    bool ShowRowOnCard(int32_t row);
    // The card's action stored for the encounter the card shows, through
    // SetEncounterAction (the dialog calls it when the card tells it its
    // action changed). False when no row shows the card's encounter.
    bool StoreCardAction(bool playSound);

    EncounterListRow* GetRow(int32_t index) const
    {
        return index >= 0 && index < GetItemCount() ? static_cast<EncounterListRow*>(GetItem(index))
                                                    : nullptr;
    }
    // The encounters' indices in row order.
    const std::vector<int32_t>& GetListedIndices() const { return m_Listed; }
    int32_t LayoutRows(const Rect& rect) override;
    // The last cue SetEncounterAction played (for the screens' tests).
    const char* GetLastCue() const { return m_pLastCue; }

private:
    std::vector<int32_t> m_Listed;
    const StrategyPlayer* m_pPlayer = nullptr;
    CombatParticipantList* m_pChoices = nullptr;
    CombatSetupCard* m_pCard = nullptr;
    const char* m_pLastCue = "";
};
