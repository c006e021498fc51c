#pragma once
// The screen on which the players of a networked strategy game gather before
// the host launches it. It shows the slots the host announced as a grid of
// slot panels, lets the players move between slots by dragging, collects the
// ready state and lets the host open, close, fill with computer players, kick
// and launch. It changes nothing itself: every change is a slot message to
// the host, whose sender rules decide, and the lobby redraws from the slot
// messages that come back. A slot password is never shown, only whether a
// slot has one.
#include "engine/net/SyncClient.h"
#include "engine/ui/LCRButton.h"
#include "engine/ui/LabeledCheckbox.h"
#include "engine/ui/ScreenRootPanel.h"
#include "engine/ui/TextBox.h"
#include "game/strategy/model/PlayerSlotList.h"
#include "game/ui/diplomacy/ChatInputLine.h"
#include "game/ui/diplomacy/ChatLogPanel.h"
#include "game/ui/setup/MotdDialog.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class LobbySlotPanel;
class NetMessage;
class PlayerSetupPanel;
class SlotPasswordDialog;
class SlotPasswordRequestDialog;
class SNMSlotReqPW;
class StrategyNetworkClient;
class TurnPhaseInfo;

// What the lobby needs of the application.
class ILobbyScreenHost {
public:
    virtual ~ILobbyScreenHost() = default;
    // The host's strategy network server has every client ready to launch.
    virtual bool AreAllClientsReady() const = 0;
    virtual void LaunchGame() = 0;
    // The application tears the network game down at its next update.
    virtual void LeaveGame() = 0;
    // The host's server disconnects that client.
    virtual void DropClient(int32_t clientId) = 0;
    virtual void ShowMessage(const std::string& title, const std::string& text) = 0;
    virtual double GetSeconds() const = 0;
    // The colour of the system's chat lines (CHAT_MSGCOLOR_SYSTEM).
    virtual const float* GetSystemChatColour() const = 0;
};

class LobbyScreen : public TopLevelScreen, public SyncMessageHandler {
public:
    static constexpr int32_t kMaxPanels = 8;
    static constexpr int32_t kPanelGap = 15;
    static constexpr double kAutoReadyInterval = 1.0;

    // Registers with the client; a null client gives a lobby that can only
    // show its error line.
    LobbyScreen(bool host, StrategyNetworkClient* client, ILobbyScreenHost& app);
    ~LobbyScreen() override;

    // The one lobby that exists, null when none.
    static LobbyScreen* GetCurrent();

    // TopLevelScreen.
    void Update(float seconds) override;
    void OnDeactivated() override;
    void Draw() override;
    bool OnNotify(Panel* sender, const void* data) override;
    void OnResize(const Rect& rect) override;
    bool OnMouseButton(const MouseButtonEventData& data) override;
    bool OnMouseMove(const PointEventData& data, int32_t hoverCode) override;
    // SyncMessageHandler.
    bool HandleMessage(NetMessage* message) override;

    void SetMOTD(const std::string& text);
    const std::string& GetMOTD() const { return m_Motd; }
    std::string GetLocalPlayerName() const;
    bool HasChat() const { return true; }
    void FocusChat();
    bool CanLaunch() const;
    // Sends the local slot's ready (4) or not ready (3) while it is 3 or 4.
    void SetReady(bool ready);
    void OpenPlayerSetup(int32_t slot);
    // The change-password dialog (the host, or a slot without a password or
    // with its password given), else the attempt dialog; one at a time.
    void OpenPasswordDialog(int32_t slot);
    SlotPasswordDialog* GetPasswordDialog() const { return m_pPasswordDialog.get(); }
    // The panel asking for the local slot's password (the host's SNMSlotReqPW),
    // null when none is open.
    SlotPasswordRequestDialog* GetPasswordRequest() const { return m_pPasswordRequest.get(); }
    int32_t GetPasswordRequestSlot() const { return m_RequestSlot; }
    // The client stops serving the lobby (its network game is going).
    void DetachClient();

    // Chat: a non-empty line goes to the host; without a connection the
    // error line is shown instead.
    void SendChat(const std::string& text);
    // A line that is not empty: to the host, or the error line without a connection.
    void SendChatToHost(const std::string& text);
    void AddChatLine(const std::string& text, const float colour[4]);
    const std::vector<std::string>& GetChatLines() const { return m_ChatLines; }
    ChatInputLine& GetChatInput() { return m_ChatInput; }
    ChatLogPanel& GetChatLog() { return m_ChatLog; }
    LCRButton& GetSendButton() { return m_Send; }

    // The status text for a game in progress, built from its turn phase.
    static std::string BuildStatusText(const TurnPhaseInfo& info);
    const std::string& GetStatusText() const { return m_StatusText; }

    bool IsHost() const { return m_bHost; }
    PlayerSlotList& GetSlots() { return m_Slots; }
    const PlayerSlotList& GetSlots() const { return m_Slots; }
    LobbySlotPanel* GetSlotPanel(int32_t slot) const;
    PlayerSetupPanel* GetPlayerSetup() const { return m_pSetup.get(); }
    bool IsPlayerSetupOpen() const;
    LCRButton& GetLaunchButton() { return m_Launch; }
    LCRButton& GetCancelButton() { return m_Cancel; }
    LCRButton& GetLeaveButton() { return m_Leave; }
    LabeledCheckbox& GetReadyBox() { return m_Ready; }
    LCRButton& GetMotdButton() { return m_MotdButton; }
    bool IsMotdOpen() const { return m_pMotd && m_pMotd->GetParent(); }
    MotdDialog* GetMotdDialog() const { return IsMotdOpen() ? m_pMotd.get() : nullptr; }
    void ShowMotd(bool show);
    const Rect& GetSlotArea() const { return m_SlotArea; }

    // Drag state, for the draw and for tests.
    int32_t GetDraggedSlot() const { return m_DragSlot; }
    int32_t GetDropTarget() const { return m_DropTarget; }
    int32_t GetPendingDropSlot() const { return m_PendingSlot; }
    // The move requests this lobby has sent.
    int32_t GetMoveRequestCount() const { return m_MoveRequests; }
    // The tint of a slot panel this frame.
    const float* GetPanelColour(int32_t slot) const;
    // The panel whose rectangle overlaps the dragged one's by the largest
    // area (the first on equal areas); -1 when none overlaps.
    int32_t FindDropTarget() const;

private:
    void RebuildPanels();
    void RefreshPanels();
    void RefreshSlotPanel(LobbySlotPanel& panel, const PlayerSlotInfo& slot);
    void RefreshSetupIfShowing(int32_t slot);
    void CloseSetupIfShowing(int32_t a, int32_t b = -1);
    void RefreshSpecies();
    void OnSlotRequest(int32_t slot, int32_t action);
    void SendSlotState(int32_t slot, int32_t state);
    void EndDrag(bool drop);
    // A panel left at its drop place goes back to its layout rectangle.
    void RestoreDropped();
    void OpenPasswordRequest(const SNMSlotReqPW& request);
    void ClosePasswordRequest();
    Rect MotdRect() const;
    void LayoutPanels();
    bool IsSlotMessage(const NetMessage& message) const;

    bool m_bHost = false;
    StrategyNetworkClient* m_pClient = nullptr;
    ILobbyScreenHost& m_App;
    PlayerSlotList m_Slots;
    std::array<std::unique_ptr<LobbySlotPanel>, kMaxPanels> m_Panels;
    std::array<Rect, kMaxPanels> m_PanelRects{};
    std::unique_ptr<PlayerSetupPanel> m_pSetup;
    std::unique_ptr<SlotPasswordDialog> m_pPasswordDialog;
    std::unique_ptr<SlotPasswordRequestDialog> m_pPasswordRequest;
    // The request's slot and client and when it came (the lobby's clock).
    int32_t m_RequestSlot = -1;
    int32_t m_RequestClient = -1;
    double m_RequestTime = 0.0;
    LCRButton m_Launch;
    LCRButton m_Cancel;
    LCRButton m_Leave;
    LabeledCheckbox m_Ready;
    LCRButton m_MotdButton;
    TextBox m_SpeciesLabel;
    int32_t m_ShownSpecies = -2;
    std::string m_SpeciesImage;
    TextBox m_Status;
    std::string m_StatusText;
    std::string m_Motd;
    std::unique_ptr<MotdDialog> m_pMotd;
    // The chat box: the lines shown (also kept as text), the log and the input line.
    std::vector<std::string> m_ChatLines;
    ChatLogPanel m_ChatLog;
    ChatInputLine m_ChatInput;
    LCRButton m_Send;
    Rect m_SlotArea;

    int32_t m_DragSlot = -1;
    Rect m_DragStartRect;
    int32_t m_DragStartX = 0;
    int32_t m_DragStartY = 0;
    int32_t m_DropTarget = -1;
    int32_t m_PendingSlot = -1;
    Rect m_PendingRect;
    double m_LastAutoReady = -1.0e9;
    int32_t m_MoveRequests = 0;
};

// The lobby's chat callback: nothing for an empty text.
void LobbySendChat(const std::string& text, LobbyScreen& lobby);
