#pragma once
// The simulation that runs the turns of a strategy game. Every machine of a
// game holds one and processes the same turns from the same inputs, so each
// rule step draws only from the server's one RandomSource, in a fixed order.
//
// The turn driver itself, the events to the clients and the saved game-state
// stream come with their own steps; this class holds the state they share and
// the rule steps built so far.
#include "engine/core/RandomSource.h"
#include "game/strategy/galaxy/NodeGraph.h"
#include "game/strategy/model/TradeGameLink.h"
#include "game/strategy/model/TradeSectorList.h"
#include "game/strategy/server/NodeDecayResult.h"
#include "game/strategy/server/StrategySim.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class ServerPlayer;
class ServerSystem;

// A numbered event of the server about an object (code 1 a colony abandoned,
// 2 a colony lost), kept in the order the rules raised them.
struct ServerEventRecord {
    uint32_t m_ObjectID = 0;
    int32_t m_Code = 0;
    int32_t m_Data = 0;
};

class StrategyServer : public StrategySim, public ITradeGame {
public:
    explicit StrategyServer(uint32_t seed = 0);
    ~StrategyServer() override;

    // IStrategySim and ITradeGame.
    int32_t GetCurrentTurn() const override { return m_Frame; }
    int32_t GetSystemCount() const override { return StrategySim::GetSystemCount(); }
    NetworkIDMap* GetNetworkIDMap() const override { return StrategySim::GetNetworkIDMap(); }
    const INodeGraph* GetNodeGraph() const override;
    NodePathStore* GetNodePathStore() const override { return m_pNodeGraph.get(); }
    RandomSource* GetRandomSource() const override { return m_pRNG.get(); }
    IClientNotifications* GetClientNotifications() const override { return m_pNotifications; }
    TradeSectorList* GetTradeSectorList() const override { return m_pTradeSectors.get(); }
    void PostEventToPlayer(StrategyPlayer* player, const char* label, const std::string& summary,
                           const std::string& message, StarMapNode* location) override;
    void EmitServerEvent(NetworkObject* object, int32_t code, int32_t data) override;
    double GetIncomeFactor(const StrategyPlayer* player) const override;
    RandomSource& GetRandom() override { return *m_pRNG; }
    StrategyPlayer* FindPlayerById(int32_t playerId) const override;
    IStarSystem* GetSystemByIndex(int32_t index) const override { return GetSystemAt(index); }
    TradeSector* CreateTradeSector(uint32_t id) override { return StrategySim::CreateTradeSector(id); }
    void DestroyObject(TradeSector* sector) override;

    // Where the players' client notifications go; null drops them.
    void SetClientNotifications(IClientNotifications* notifications) { m_pNotifications = notifications; }
    ServerPlayer* GetServerPlayer(int32_t index) const;
    ServerSystem* GetServerSystem(int32_t index) const;

    // The server events raised so far, oldest first, for the clients' update.
    const std::vector<ServerEventRecord>& GetServerEvents() const { return m_ServerEvents; }
    void ClearServerEvents() { m_ServerEvents.clear(); }

    // --- Ships' standing actions and the events about fleets (ShipActions.cpp,
    // ResourceActions.cpp, ServerFleetEvents.cpp) ---
    // An action set holds bit n for action code n.
    static constexpr uint32_t ActionBit(int32_t action)
    {
        return action >= 0 && action < 32 ? 1u << action : 0u;
    }
    // Walks the ships whose action is in the set, fleets and ships in order.
    // The checking pass halts every action that no longer validates (with its
    // halted event); the executing pass offers each action to the scenario's
    // hook and otherwise runs its executor, whose refusal ends the action.
    void ExecuteShipActions(uint32_t actionSet, bool checkOnly);
    // The executors: true when the action was carried out (or goes on), false
    // when the ship cannot do it (the caller then ends the action).
    bool DeployGate(StarShip* ship, bool silent);
    bool DeployGateAction(StarShip* ship) { return DeployGate(ship, false); }
    bool DumpSlaves(StarShip* ship);
    bool ScuttleShip(StarShip* ship);
    bool RefineAction(StarShip* ship);
    bool MineAction(StarShip* ship);
    bool DumpOreAction(StarShip* ship);
    // Hook for the colonisation rules, which come with their own step; until
    // then a colonizer's action stands untouched.
    virtual bool ColonizeAction(StarShip* ship);
    // Mining or refining halted by the checking pass; other actions post nothing.
    void PostActionHaltedEvent(StarShip* ship, int32_t action);
    // Drops, per fleet, the first intercept target that is gone or no longer
    // seen by the fleet's owner.
    void CheckInterceptTargets(bool postEvents);
    // New explored bits for the players present, and each system's output modifier.
    void UpdateExploration();
    // The enemy-incoming alerts of every player for every fleet.
    void UpdateIncomingAlerts();
    // The fleets hit by the decay of the node path between the two systems.
    void PostNodeDecayEvents(StarSystem* secondEnd, StarSystem* firstEnd,
                             const std::vector<NodeDecayResult>& results);
    // Overharvested colonies, and fleets with a plan that cannot fly it.
    void PostFleetSupplyWarnings();
    // Hook for the per-player system views the server hands its clients: a
    // change of the system's resources refreshes them. The table comes with
    // the clients' update; until then there is nothing to refresh.
    virtual void RefreshSystemViewResources(StarSystem* system) {}

    // The numbered server events for every player: (player id, or 0 for an
    // empty entry; code; data).
    using EventCallback = std::function<void(uint32_t playerId, int32_t code, int32_t data)>;
    void SetEventCallback(EventCallback callback) { m_EventCallback = std::move(callback); }
    void OnEvent(int32_t code, int32_t data);
    // The scenario's hook, offered every action before its executor: true
    // when the scenario took the action over.
    using ShipActionHook = std::function<bool(StarShip* ship, int32_t action)>;
    void SetShipActionHook(ShipActionHook hook) { m_ShipActionHook = std::move(hook); }

protected:
    std::unique_ptr<StarSystem> NewSystem() override;
    std::unique_ptr<StrategyPlayer> NewPlayer() override;
    std::unique_ptr<TradeSector> NewTradeSector() override;

    std::unique_ptr<RandomSource> m_pRNG;
    std::unique_ptr<NodeGraph> m_pNodeGraph;
    std::unique_ptr<TradeSectorList> m_pTradeSectors;
    IClientNotifications* m_pNotifications = nullptr;
    std::vector<ServerEventRecord> m_ServerEvents;
    EventCallback m_EventCallback;
    ShipActionHook m_ShipActionHook;

private:
    // Queues the notification for the player's client, when there are clients.
    void NotifyClient(const StrategyPlayer* player, int32_t number);
};
