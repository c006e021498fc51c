#pragma once
// One player slot of the lobby: the slot's card with its status line, the
// player setup button and the host's slot buttons (computer player, kick,
// open, close) and the password button. Which of them show is the lobby's
// rule (LobbyScreen::RefreshSlotPanel); a button press goes to the lobby as a
// request to the host, never a change here.
#include "engine/ui/ImageButton.h"
#include "engine/ui/LCRButton.h"
#include "engine/ui/TextBox.h"
#include "game/ui/panels/PlayerSlotCard.h"

#include <cstdint>

class PlayerSlotList;

class LobbySlotPanel : public PlayerSlotCard {
public:
    // What a button press asks of the lobby (the panel's notification data).
    enum Action : int32_t {
        ACTION_SETUP = 0,
        ACTION_AI,
        ACTION_KICK,
        ACTION_OPEN,
        ACTION_CLOSE,
        ACTION_PASSWORD,
    };
    struct Request {
        int32_t m_Slot;
        int32_t m_Action;
    };

    // The kick button exists only on the host's list.
    LobbySlotPanel(const PlayerSlotList& slots, int32_t slot);
    ~LobbySlotPanel() override;

    void Draw() override;
    bool OnNotify(Panel* sender, const void* data) override;
    void OnResize(const Rect& rect) override;
    // A press on the card itself (no button) goes to the lobby: drag start.
    bool OnMouseButton(const MouseButtonEventData& data) override;

    int32_t GetSlot() const { return m_Slot; }
    TextBox& GetStatusBox() { return m_Status; }
    LCRButton& GetSetupButton() { return m_Setup; }
    ImageButton& GetAIButton() { return m_AI; }
    ImageButton& GetKickButton() { return m_Kick; }
    ImageButton& GetOpenButton() { return m_Open; }
    ImageButton& GetCloseButton() { return m_Close; }
    ImageButton& GetPasswordButton() { return m_Password; }
    bool HasKickButton() const { return m_Kick.GetParent() == this; }
    // The download of the game's files, 0 to 100 (clamped).
    void SetProgress(int32_t percent);
    int32_t GetProgress() const { return m_Progress; }

private:
    const PlayerSlotList& m_Slots;
    int32_t m_Slot = -1;
    TextBox m_Status;
    LCRButton m_Setup;
    ImageButton m_AI;
    ImageButton m_Kick;
    ImageButton m_Open;
    ImageButton m_Close;
    ImageButton m_Password;
    int32_t m_Progress = 0;
};
