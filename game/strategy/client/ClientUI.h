#pragma once
// The human player's screen attachment to its strategy client: the screens
// the client refreshes and tells of its events (the star map screen with its
// view, the communication screen and the chat log, attached by the screen
// layer through IClientScreens), the animation of the species display and
// the client icon set. Without attached screens every refresh does nothing,
// so the client runs the same with or without a display.
#include "game/strategy/client/ChatLog.h"
#include "game/strategy/client/ClientIconSet.h"

#include <cstdint>
#include <memory>
#include <string>

class CommMessage;
class StarFleet;
class StarSystem;
class StrategyClient;
class StrategyEvent;
class StrategyPlayer;

// The screens of a human player's game as the client sees them.
class IClientScreens {
public:
    virtual ~IClientScreens() = default;
    // The star map screen.
    virtual void OnClientEvent(int32_t eventId, const StrategyEvent* record) {}
    virtual void RefreshTurnStart() {}
    virtual void RefreshSystem(StarSystem* system) {}
    // Saves unsaved changes of the open fleet-layout panel as layout orders.
    virtual void CommitFleetLayout() {}
    // The star map view.
    virtual void RefreshFleet(StarFleet* fleet) {}
    // The rally, defend and attack request markers; the star map fills it.
    virtual void RefreshCommMarkers() {}
    // The communication screen's rows; the communication screen fills them.
    virtual void OnCommMessageAdded(const CommMessage& message) {}
    virtual void OnCommMessageRemoved(int32_t commId) {}
    // A chat line about an alliance invitation; the alliance dialog queue keeps it.
    virtual void OnInvitationChat(int32_t invitationId, int32_t playerId, const std::string& text) {}
};

class ClientUI {
public:
    // The animation phases' rates: 10 degrees a second, and a pulse of 0.01
    // a second, each wrapping round.
    static constexpr float kAngleRate = 0.17453293f;
    static constexpr float kFullTurn = 6.2831855f;
    static constexpr float kPulseRate = 0.01f;

    // Builds the icon set of the client's game and local player.
    explicit ClientUI(StrategyClient& client);
    ~ClientUI();
    ClientUI(const ClientUI&) = delete;
    ClientUI& operator=(const ClientUI&) = delete;

    // The screen layer's screens; null detaches them (deleting the old ones).
    void AttachScreens(std::unique_ptr<IClientScreens> screens);
    IClientScreens* GetScreens() const { return m_pScreens.get(); }

    // The colour (red, green, blue, alpha in 0..1) the player is drawn in
    // for the local player: own, enemy, non-aggression or alliance.
    const float* GetRelationColor(const StrategyPlayer* player) const;
    // The four relation colours by kind: 0 own, 1 enemy, 2 non-aggression, 3 alliance.
    enum RelationColourKind : int32_t {
        RELATION_OWN = 0,
        RELATION_ENEMY,
        RELATION_NONAGGRESSION,
        RELATION_ALLIANCE
    };
    static const float* GetRelationColorOfKind(int32_t kind);
    // Where the fleet is going and when it arrives ("Destination: Kessa, ETA
    // 3 turns"); empty for a fleet without waypoints.
    static std::string GetMovementDescription(const StarFleet* fleet);
    void AdvanceAnimation(float seconds);
    float GetAnimationAngle() const { return m_AnimationAngle; }
    float GetAnimationPulse() const { return m_AnimationPulse; }
    // The star map screen's turn-start refresh; nothing without screens.
    void RefreshScreen();

    // The refreshes and notices the client gives the screens; each does
    // nothing without them.
    void OnClientEvent(int32_t eventId, const StrategyEvent* record);
    void RefreshSystem(StarSystem* system);
    void RefreshFleet(StarFleet* fleet);
    void RefreshCommMarkers();
    void CommitFleetLayout();
    void OnCommMessageAdded(const CommMessage& message);
    void OnCommMessageRemoved(int32_t commId);

    const ClientIconSet& GetIcons() const { return *m_pIcons; }
    // The game's chat lines as this client's player reads them.
    ChatLog& GetChatLog() { return *m_pChatLog; }

private:
    StrategyClient& m_Client;
    std::unique_ptr<IClientScreens> m_pScreens;
    std::unique_ptr<ClientIconSet> m_pIcons;
    std::unique_ptr<ChatLog> m_pChatLog;
    float m_AnimationAngle = 0.0f;
    float m_AnimationPulse = 0.0f;
};

// The relation colours' values (Data/globals.txt); referenced from the
// application so that their registration is linked.
int32_t ClientRelationColorCount();
