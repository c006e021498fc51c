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
#include "game/strategy/model/GameTimers.h"
#include "game/strategy/model/TradeGameLink.h"
#include "game/strategy/model/TradeSectorList.h"
#include "game/strategy/server/StrategySim.h"

#include <cstdint>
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

    // Bankruptcy protection and ship hand-overs (Bankruptcy.cpp, ShipTransfer.cpp).
    // Recovers money for a player short of it: cancels builds, abandons the
    // colonies that cost most and scuttles ships, in that order, until the
    // money target and the income target are met, and tells the player. A
    // target below 1 does nothing.
    void BankruptcyProtection(StrategyPlayer* player, int32_t moneyTarget, int32_t incomeTarget);
    StarFleet* TransferShips(StrategyPlayer* player, StarShip* const* ships, int32_t count,
                             int32_t mode) override;

    // The game's session timers; the battles take the turn time limit from them.
    void SetTimers(const GameTimers& timers) { m_Timers = timers; }
    const GameTimers& GetTimers() const { return m_Timers; }

protected:
    std::unique_ptr<StarSystem> NewSystem() override;
    std::unique_ptr<StrategyPlayer> NewPlayer() override;
    std::unique_ptr<TradeSector> NewTradeSector() override;

    std::unique_ptr<RandomSource> m_pRNG;
    std::unique_ptr<NodeGraph> m_pNodeGraph;
    std::unique_ptr<TradeSectorList> m_pTradeSectors;
    IClientNotifications* m_pNotifications = nullptr;
    std::vector<ServerEventRecord> m_ServerEvents;
    GameTimers m_Timers;
};
