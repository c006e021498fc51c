#pragma once
// What the trade network asks of the strategy game that owns it. The server's
// and the clients' games implement it; tests use a small fake.
#include <cstdint>

class IStarSystem;
class IStrategySim;
class NetworkIDMap;
class RandomSource;
class StrategyPlayer;
class TradeSector;

class ITradeGame {
public:
    virtual ~ITradeGame() = default;
    virtual int32_t GetCurrentTurn() const = 0;
    // The simulation's random source: every machine draws the same values.
    virtual RandomSource& GetRandom() = 0;
    // The player with that id, or null.
    virtual StrategyPlayer* FindPlayerById(int32_t playerId) const = 0;
    // The game-wide income factor times the owner's difficulty rate; the
    // game-wide factor alone for a null owner.
    virtual double GetIncomeFactor(const StrategyPlayer* owner) const = 0;
    // The game's system table.
    virtual int32_t GetSystemCount() const = 0;
    virtual IStarSystem* GetSystemByIndex(int32_t index) const = 0;
    // A sector for a saved id that the game does not know yet, registered under
    // that id; null when it cannot make one.
    virtual TradeSector* CreateTradeSector(uint32_t id) = 0;
    // Takes the sector out of the id map and destroys it.
    virtual void DestroyObject(TradeSector* sector) = 0;

    // The game's id map; null sends lookups to the map the game set for
    // loading (GetStrategyIDMap).
    virtual NetworkIDMap* GetNetworkIDMap() const { return nullptr; }
    // Called before each sector of a saved game is read, so a loading screen
    // may redraw; nothing else happens here.
    virtual void RedrawLoadingScreen() {}
    // A network id not handed out yet, for a sector laid out at launch; 0 when
    // the game hands out none.
    virtual uint32_t NextObjectID() { return 0; }
    // The simulation that lists the players and makes, fills and deletes
    // fleets; null where the game keeps none (no fleet is then touched).
    virtual IStrategySim* GetSim() const { return nullptr; }
};
