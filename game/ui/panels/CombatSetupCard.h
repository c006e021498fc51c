#pragma once
// The combat setup dialog's encounter card: the system where an encounter
// happens, the sides that meet there as participant badges in two columns
// (the local player and its allies left, everyone else right, non-aggression
// partners last), the owner's flag, and the local player's chosen action with
// a chooser that steps through the actions and a row of action buttons.
//
// EncounterActionChooser is the action mark the card and each row of the
// dialog's encounter list show; a click steps to the next allowed action
// (with Ctrl to another one) and tells the parent.
#include "engine/render/Sprite.h"
#include "engine/ui/Control.h"
#include "engine/ui/ImageButton.h"
#include "engine/ui/Panel.h"
#include "engine/ui/TextBox.h"
#include "game/ui/panels/CombatParticipantBadge.h"
#include "game/ui/panels/SystemSummary.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class AppearanceSet;
class StrategyClient;
class StrategyPlayer;
class TurnEncounter;

// Encounter actions, as the stances and the choice record number them.
enum EncounterAction : int32_t {
    ENCACTION_OBSERVE = 0,
    ENCACTION_IGNORE = 1,
    ENCACTION_FIGHT = 2,
    ENCACTION_FIGHTIF = 3,
    ENCACTION_AUTOPEACE = 4,
    ENCACTION_AUTO = 5,
    ENCACTION_COUNT = 6,
};
const char* EncounterActionName(int32_t action);
// OBSERVE, FIGHT and FIGHTIF take part in combat.
bool EncounterActionFights(int32_t action);
// What a chooser click gives (Ctrl held or not), by the click table.
int32_t NextEncounterAction(int32_t current, bool observer, bool ctrl);

class EncounterActionChooser : public Control {
public:
    explicit EncounterActionChooser(bool small = false);
    ~EncounterActionChooser() override;

    // The action when the mode allows it; otherwise IGNORE for an observer, AUTO otherwise.
    void SetAction(int32_t action);
    int32_t GetAction() const { return m_Action; }
    void SetObserver(bool observer);
    bool IsObserver() const { return m_bObserver; }
    static bool IsAllowed(int32_t action, bool observer);

    int32_t GetPreferredWidth() const;
    int32_t GetPreferredHeight(int32_t width) const override;
    void Draw() override;
    // Plays the click, steps the action and tells the parent.
    void OnClick(int32_t x, int32_t y, bool isDouble) override;

private:
    int32_t m_Action = ENCACTION_AUTO;
    bool m_bObserver = false;
    bool m_bSmall = false;
};

// The card's rim: a mouse-transparent panel over every other child of the
// card that draws the border sprite across the card.
class CombatSetupCardOverlay : public Panel {
public:
    explicit CombatSetupCardOverlay(const Sprite& border) : m_Border(border) { SetMouseTransparent(true); }
    void Draw() override { m_Border.Draw(GetRect(), nullptr, 0); }

private:
    const Sprite& m_Border;
};

class CombatSetupCard : public Panel {
public:
    static constexpr int32_t kSlots = 14;
    static constexpr int32_t kSlotStep = 20;
    static constexpr int32_t kActionButtonSize = 32;
    static constexpr int32_t kTitleFontHeight = 28;
    // Notification codes to the dialog.
    enum Code : int32_t { CARD_BADGE_ACTIVATED = 0, CARD_ACTION_CHANGED = 1 };
    enum Column : int32_t { COLUMN_LEFT = 0, COLUMN_RIGHT = 1 };

    // The player whose choice the card shows, as the encounter records hold
    // it (the local strategy server's player); the client gives the icons.
    CombatSetupCard(StrategyClient& client, const StrategyPlayer* player);
    ~CombatSetupCard() override;

    // Fills the card for the encounter (null empties it).
    void SetEncounter(const TurnEncounter* encounter);
    const TurnEncounter* GetEncounter() const { return m_pEncounter; }

    void Draw() override;
    bool OnNotify(Panel* sender, const void* data) override;
    void OnResize(const Rect& rect) override;

    EncounterActionChooser& GetChooser() { return m_Chooser; }
    ImageButton& GetActionButton(int32_t action) { return *m_Buttons[static_cast<size_t>(action)]; }
    int32_t GetBadgeCount(int32_t column) const { return static_cast<int32_t>(m_Columns[column].size()); }
    CombatParticipantBadge* GetBadge(int32_t column, int32_t slot) const;
    const Rect& GetSlotRect(int32_t column, int32_t slot) const { return m_SlotRects[column][slot]; }
    TextBox& GetTitle() { return m_Title; }
    CombatSetupCardOverlay& GetOverlay() { return m_Overlay; }
    bool IsOwnerFlagShown() const { return m_bFlagShown; }
    bool IsOwnerFriendly() const { return m_bOwnerFriendly; }

private:
    void ClearBadges();
    CombatParticipantBadge* AddBadge(int32_t column, const StrategyPlayer* player, const std::string& name,
                                     const std::string& image, int32_t colourKind,
                                     const std::vector<StarFleet*>& fleets, bool ownSide);
    void PlaceBadges(int32_t column);

    StrategyClient& m_Client;
    const StrategyPlayer* m_pPlayer = nullptr;
    const TurnEncounter* m_pEncounter = nullptr;
    Sprite m_Background, m_BorderPatch, m_OwnerFlag;
    CombatSetupCardOverlay m_Overlay{m_BorderPatch};
    Rect m_FlagRects[2];
    bool m_bFlagShown = false;
    bool m_bOwnerFriendly = false;
    std::unique_ptr<SystemSummary> m_pSummary;
    EncounterActionChooser m_Chooser;
    TextBox m_Title;
    std::array<std::unique_ptr<ImageButton>, ENCACTION_COUNT> m_Buttons;
    std::array<std::unique_ptr<AppearanceSet>, ENCACTION_COUNT> m_ButtonLooks;
    std::vector<std::unique_ptr<CombatParticipantBadge>> m_Columns[2];
    Rect m_SlotRects[2][kSlots];
};
