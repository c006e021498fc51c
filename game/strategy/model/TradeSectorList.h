#pragma once
// The game's trade network: the trade sectors, the sector size of their grid,
// the trade routes and the table from star system index to sector, with the
// computations the server's trade rules, the AI and the screens use: route
// status and income, how many routes a system may run, which routes are
// active, how freighters are dealt to them, and whether raiders succeed.
//
// Trade runs in lockstep: routes are kept in one order on every machine, loops
// walk vectors in order, and random draws come only from the game's random
// source, always in the same order.
//
// The sectors are map objects of the game (registered in its id map); the list
// refers to them and destroys them only through the game, in Clear.
#include "engine/core/ISerializable.h"
#include "engine/core/Math.h"
#include "game/strategy/model/TradeRoute.h"

#include <cstdint>
#include <vector>

class IStarFleet;
class IStarSystem;
class ITradeGame;
class StrategyPlayer;
class TradeSector;

// One cell of the sector grid: its key (TradeSectorList::CellOf) and the
// sector built for it.
struct TradeGridCell {
    Vec3 m_Key;
    TradeSector* m_pSector = nullptr;
};

class TradeSectorList : public ISerializable {
public:
    static constexpr int32_t kTradeRangeCount = 14;
    static constexpr int32_t kMaxSectors = 100000;
    static constexpr int32_t kMaxRoutes = 1000000;

    // The game may be null (no turn, no players, no systems, no draws).
    explicit TradeSectorList(ITradeGame* game = nullptr);
    ~TradeSectorList() override = default;
    TradeSectorList(const TradeSectorList&) = delete;
    TradeSectorList& operator=(const TradeSectorList&) = delete;

    ITradeGame* GetGame() const { return m_pGame; }

    // Route figures.
    int32_t GetRouteStatus(const TradeRoute* route) const;
    int32_t GetRouteTurnsToGo(const TradeRoute* route) const;
    int32_t GetRouteIncome(const TradeRoute* route) const;
    // Over the routes that start at the system; 0 for no system.
    int32_t GetSystemRouteIncome(const IStarSystem* system) const;
    void CountSystemRoutes(int32_t& outTotal, int32_t& outUnheldActive, int32_t& outActive,
                           const IStarSystem* system) const;
    int32_t GetRouteCount() const { return static_cast<int32_t>(m_Routes.size()); }
    TradeRoute* GetRoute(int32_t index);
    float GetTradeRange(const StrategyPlayer* player) const;
    void SetTradeRange(int32_t playerIndex, float range);

    // The sector grid: the step a size gives (0 for size 0, otherwise the size
    // within 0.5 to 100) and the key of the cell that holds a point (each
    // component to the nearest multiple of the step, halves down).
    static float GridStep(float size);
    static Vec3 CellOf(const Vec3& point, float size);
    // The cell whose key is the cell of the point; null when none is.
    TradeGridCell* FindGridCell(std::vector<TradeGridCell>& cells, const Vec3& point) const;
    // Starts each cell's sector at the cell's key and moves it off the star
    // systems closer than 2.0, staying in its cell; sets the sector centres.
    void PlaceSectorCentres(std::vector<TradeGridCell>& cells) const;

    // Sectors.
    int32_t GetSectorCount() const { return static_cast<int32_t>(m_Sectors.size()); }
    TradeSector* GetSector(int32_t index) const;
    void AddSector(TradeSector* sector);
    TradeSector* GetSectorOfSystem(const IStarSystem* system) const;
    TradeSector* GetSectorOfRoute(const TradeRoute* route) const;
    // Refills the table from star system index to sector from the sectors'
    // system lists (a system in two sectors gets the later one).
    void RebuildIndex();

    // Routes.
    IStarSystem* GetRouteFromSystem(const TradeRoute* route, const std::vector<IStarSystem*>& systems) const;
    // The first route from one system to the other; null when either is null
    // or there is none.
    TradeRoute* FindRoute(const IStarSystem* from, const IStarSystem* to);
    void AddRoute(const TradeRoute& route) { m_Routes.push_back(route); }
    void CountRoutes(const TradeSector* sector, const StrategyPlayer* player, int32_t& outTotal,
                     int32_t& outUnheldActive, int32_t& outActive) const;
    int32_t FreightersForRoutes(const TradeSector* sector, const StrategyPlayer* player) const;
    int32_t FreightersForActiveRoutes(const TradeSector* sector, const StrategyPlayer* player) const;
    int32_t GetSectorRouteIncome(const TradeSector* sector, const StrategyPlayer* player) const;
    void RemoveRoutesOfSystem(const IStarSystem* system);
    // Routes not held back first, then the older, then those whose systems lie
    // farther apart; equal routes keep their order.
    void SortRoutes();

    // How many routes the system may run: by population, by trade value and,
    // with limit, by the owner's freighters in the sector.
    int32_t RouteAllowance(const IStarSystem* system, float tradeValue, bool limitByFreighters) const;
    // In every sector, each system's first allowed routes become active and
    // the rest inactive, in route order.
    void ActivateRoutes();
    // Deals the player's freighters in the sector to its active routes there,
    // one at a time in route order.
    void AssignFreighters(const TradeSector* sector, const StrategyPlayer* player);
    void AssignAllFreighters(const StrategyPlayer* player);

    // Raids.
    bool CanTradeBetween(const IStarSystem* a, const IStarSystem* b) const;
    // A point on the route where a fleet meets it (may draw one random value).
    bool GetRoutePoint(Vec3& outPosition, const TradeRoute* route, const IStarFleet* fleet) const;
    bool GetRouteAttackPosition(IStarSystem*& outSystem, Vec3& outPosition, bool& outOnRoute,
                                const TradeRoute* route, const IStarFleet* fleet) const;
    // Whether the fleet's raid succeeds (may draw one random value). outFactor,
    // when given, receives the fleet's stealth factor (0.33 when every ship
    // has stealth armour, else 1.0).
    bool RaidSucceeds(const IStarFleet* fleet, float* outFactor, bool doubled) const;

    // Takes every sector out of the game and empties the lists.
    void Clear();

    // "NumTradeSectors", per sector "TradeID" and "Trade"; "SctSize"; one "rt"
    // per active route. A positional stream carries the route count first.
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;

    std::vector<TradeSector*> m_Sectors;
    float m_SectorSize = 0.0f;        // "SctSize"
    std::vector<TradeRoute> m_Routes; // "rt"
    std::vector<TradeSector*> m_SystemTable;
    float m_TradeRange[kTradeRangeCount] = {};

private:
    int32_t GetCurrentTurn() const;
    IStarSystem* SystemByIndex(int32_t index) const;
    bool IsRouteOf(const TradeRoute& route, const TradeSector* sector, const StrategyPlayer* player) const;
    // A uniform value in [0, 1) from the game's random source (one draw).
    double DrawUnit() const;

    ITradeGame* m_pGame = nullptr;
};
