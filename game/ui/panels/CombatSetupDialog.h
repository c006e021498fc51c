#pragma once
// The combat setup dialog of mode 9: while the host waits for this client's
// answers to the turn's encounter query, the player picks an action for each
// encounter in which the local player takes part, on the encounter list or
// the encounter card, and may name the fleet that commands in a battle.
// Done sends the choice record (never what the selectors show) once, through
// the sender the screen layer gives, and tells the frame the player is done.
// With a time limit the remaining time counts down on the card, and when it
// runs out the dialog answers as Done would.
#include "engine/render/Font.h"
#include "engine/ui/Dialog.h"
#include "engine/ui/LCRButton.h"
#include "engine/ui/TextBox.h"
#include "game/strategy/model/CombatParticipantList.h"
#include "game/ui/controls/FleetShipList.h"
#include "game/ui/panels/CombatSetupCard.h"
#include "game/ui/panels/EncounterList.h"
#include "game/ui/screens/CombatSetupFrame.h"

#include <cfloat>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class StrategyClient;
class StrategyPlayer;
class TurnEncounter;

// The countdown of the combat setup: the time left of its limit, from a
// stopwatch started with the dialog, as "m:ss" (0:00 once it has passed).
class CombatSetupTimer : public Panel {
public:
    static constexpr int32_t kFontHeight = 30;

    CombatSetupTimer();
    // Switches the countdown on with the limit in seconds, from now.
    void Start(float limit);
    bool IsOn() const { return m_bOn; }
    float GetLimit() const { return m_Limit; }
    // Seconds left, never below 0; the largest float while the timer is off.
    float GetRemaining() const;
    void Draw() override;

private:
    bool m_bOn = false;
    float m_Limit = FLT_MAX;
    uint64_t m_StartTicks = 0;
    Font m_Font;
};

// The dialog that picks the fleet commanding the player's side of an
// encounter. The fleet list itself is the fleet pages' list.
class CommandFleetDialog : public Dialog {
public:
    static constexpr int32_t kHeight = 500;
    static constexpr int32_t kTitleFontHeight = 24;

    // client: the local player's client, through whose id map the list's
    // rows find their ships.
    explicit CommandFleetDialog(StrategyClient* client);
    ~CommandFleetDialog() override;

    void Draw() override;
    bool OnNotify(Panel* sender, const void* data) override;
    void OnResize(const Rect& rect) override;
    int32_t GetPreferredWidth() const;

    // Every ship of the fleets, in order, with the list's selection cleared.
    void FillFleets(const std::vector<StarFleet*>& fleets);
    // Selects the fleet's group with its ships (the answers' earlier choice).
    void SelectFleet(int32_t fleetId);
    // The network id of the first fleet selected in the list; 0 for none.
    int32_t GetSelectedFleetId() const;
    FleetShipList& GetFleetList() { return m_List; }
    LCRButton& GetOkButton() { return m_Ok; }
    LCRButton& GetCancelButton() { return m_Cancel; }

private:
    TextBox m_Title;
    LCRButton m_Ok;
    LCRButton m_Cancel;
    FleetShipList m_List;
};

class CombatSetupDialog : public CombatSetup {
public:
    static constexpr float kNoTimeLimit = FLT_MAX;
    static constexpr int32_t kListWidth = 320;
    // Notification codes to the frame.
    enum Code : int32_t { CODE_REFOCUS = 0, CODE_DONE = 1 };

    using Sender = std::function<void(const CombatParticipantList&)>;

    // The query's encounters (those the player is not in are not listed),
    // its time base and time per extra encounter (the base the largest float:
    // no limit), the profile's settings file for the default actions, and
    // what sends the answers to the host.
    CombatSetupDialog(StrategyClient& client, const StrategyPlayer* player,
                      const std::vector<TurnEncounter*>& encounters, float timeBase, float timePerExtra,
                      const std::string& settingsFile, Sender sender);
    ~CombatSetupDialog() override;

    int32_t GetPreferredWidth() const override;
    int32_t GetPreferredHeight(int32_t width) const override;
    int32_t GetEncounterSystemId() const override;
    void Update() override;
    void Draw() override;
    bool OnNotify(Panel* sender, const void* data) override;
    void OnResize(const Rect& rect) override;

    // The row's selector; null outside the list.
    EncounterActionChooser* GetRowSelector(int32_t row) const;
    // The row's current action; AUTO outside the list.
    int32_t GetRowAction(int32_t row) const;
    // The row showing the encounter; -1 for none.
    int32_t IndexOfEncounter(const TurnEncounter* encounter) const;
    // Through the record's rules; the row (and the card showing the same
    // encounter) show what the record then holds.
    void SetEncounterAction(int32_t row, int32_t action, bool playSound);
    // Logs and sends the record once; false when it was sent already.
    bool SendChoices();
    // Opens the command-fleet dialog for the encounter the card shows.
    bool OpenCommandFleetDialog();
    // Its result: 1 stores the picked fleet as the command choice.
    void OnCommandFleetResult(int32_t result);

    float GetTimeLimit() const { return m_TimeLimit; }
    bool HasTimeLimit() const { return m_bHasTimeLimit; }
    bool IsSent() const { return m_bSent; }
    const CombatParticipantList& GetChoices() const { return m_Choices; }
    EncounterList& GetEncounterList() { return m_List; }
    CombatSetupCard& GetCard() { return *m_pCard; }
    CombatSetupTimer& GetTimer() { return m_Timer; }
    LCRButton& GetDoneButton() { return m_Done; }
    CommandFleetDialog* GetCommandFleetDialog() const { return m_pCommandDialog.get(); }

private:
    const TurnEncounter* GetRowEncounter(int32_t row) const;
    int32_t LocalState(const TurnEncounter* encounter) const;
    void ShowSelectedRow();

    StrategyClient& m_Client;
    const StrategyPlayer* m_pPlayer = nullptr;
    std::vector<TurnEncounter*> m_Encounters;
    Sender m_Sender;
    LCRButton m_Done;
    CombatParticipantList m_Choices;
    float m_TimeLimit = kNoTimeLimit;
    bool m_bSent = false;
    bool m_bHasTimeLimit = false;
    EncounterList m_List;
    std::unique_ptr<CombatSetupCard> m_pCard;
    CombatSetupTimer m_Timer;
    std::unique_ptr<CommandFleetDialog> m_pCommandDialog;
    Rect m_FrameRect{0, 0, 0, 0};
    Rect m_ShadeRect{0, 0, 0, 0};
};
