#pragma once
// One player's strategy client on this machine: the human player's, or one
// per computer player run here. It holds the player's view of the game (its
// players, star systems, the node lines and trade items it knows, and the
// systems sorted by their relation to its player), applies the events the
// strategy server sends it, and passes every order and message of its player
// to the send callback. A computer player's client also holds the AI that
// drives it, made by the application's AI runner.
//
// The view is filled by the client's event handlers; each one is registered
// under its event id, and HandleEvent dispatches to it.
#include "engine/core/RandomSource.h"
#include "game/strategy/galaxy/SystemCategoryTable.h"
#include "game/strategy/model/StrategyAppLinks.h"
#include "game/strategy/model/TradeRoute.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class NetMessage;
class NodePath;
class PlayerOrders;
class StarSystem;
class StrategyAIContext;
class StrategyClient;
class StrategyPlayer;

// The application's AI runner as the clients see it: it makes a computer
// player's AI for a client and frees it again. The AI's type belongs to the
// layers above, so the client never deletes one itself.
class IClientAIRunner {
public:
    virtual ~IClientAIRunner() = default;
    // The new AI, or null when none could be made.
    virtual StrategyAIContext* CreateAIContext(StrategyClient& client, bool flag) = 0;
    virtual void ReleaseAIContext(StrategyAIContext* context) = 0;
};

class StrategyClient : public IStrategyClient {
public:
    using SendCallback = std::function<void(NetMessage&)>;
    using EventHandler = std::function<bool(const StrategyEvent*)>;

    // The client's own random source starts from the seed.
    explicit StrategyClient(uint32_t seed);
    ~StrategyClient() override;
    StrategyClient(const StrategyClient&) = delete;
    StrategyClient& operator=(const StrategyClient&) = delete;

    // The AI runner every client asks; the application installs it at start-up
    // and removes it (null) before it goes.
    static void SetAIRunner(IClientAIRunner* runner);

    // The network id of the player this client plays.
    void SetPlayerId(uint32_t playerId) { m_PlayerId = playerId; }
    uint32_t GetPlayerId() const override { return m_PlayerId; }
    void SetSendCallback(SendCallback callback) { m_SendCallback = std::move(callback); }
    // Hands the message to the send callback; without one it is dropped.
    void SendMessage(NetMessage& message);

    // Frees the client's AI, then asks the AI runner for a new one and
    // attaches itself to it; whether the client now has an AI.
    bool CreateAI(bool flag);
    StrategyAIContext* GetAIContext() const override { return m_pAIContext; }

    // The players and systems of the client's view, by index; null outside them.
    void AddPlayer(std::unique_ptr<StrategyPlayer> player);
    int32_t GetPlayerCount() const { return static_cast<int32_t>(m_Players.size()); }
    StrategyPlayer* GetPlayer(int32_t index) const;
    // The client's own player; null until the view holds it.
    StrategyPlayer* GetPlayer() const override;
    void AddSystem(std::unique_ptr<StarSystem> system);
    int32_t GetSystemCount() const { return static_cast<int32_t>(m_Systems.size()); }
    StarSystem* GetSystem(int32_t index) const;

    // The systems by their relation to the client's player; RefreshSystemCategories
    // sorts the view's systems again.
    const SystemCategoryTable& GetSystemCategories() const { return m_SystemCategories; }
    void RefreshSystemCategories();
    // The node lines the client knows; its path store owns them.
    const std::vector<NodePath*>& GetNodeLines() const { return m_NodeLines; }
    // The trade items of the view: owner and the two end systems of each.
    const std::vector<TradeRoute>& GetTradeItems() const { return m_TradeItems; }
    std::vector<TradeRoute>& GetTradeItems() { return m_TradeItems; }
    RandomSource& GetRandomSource() { return m_Random; }

    // The single-player order path: the orders a saved game kept for the
    // player, applied when the game is loaded.
    void ApplyTurnOrders(const PlayerOrders& orders);
    // A fought battle has closed: its combat result record goes to the host.
    void HandleEndCombat();
    // Runs the handler registered for the event id; an id without one is
    // logged and ignored (false).
    bool HandleEvent(int32_t eventId, const StrategyEvent* record) override;

    // The rest of the application's view of a client.
    void Update() override {}
    bool HasEndedTurn() const override { return false; }
    float GetTurnTimeLeft() const override { return 0.0f; }
    float GetEncounterTimeLimit() const override;
    float GetEncounterTimeLeft() const override { return 0.0f; }
    ClientUI* GetClientUI() const override { return nullptr; }

protected:
    // Registers the handler of an event id, replacing one registered before.
    void SetEventHandler(int32_t eventId, EventHandler handler);

private:
    void ReleaseAI();

    uint32_t m_PlayerId = 0;
    SendCallback m_SendCallback;
    StrategyAIContext* m_pAIContext = nullptr;
    RandomSource m_Random;
    std::vector<std::unique_ptr<StrategyPlayer>> m_Players;
    std::vector<std::unique_ptr<StarSystem>> m_Systems;
    SystemCategoryTable m_SystemCategories;
    std::vector<NodePath*> m_NodeLines;
    std::vector<TradeRoute> m_TradeItems;
    std::map<int32_t, EventHandler> m_EventHandlers;
};
