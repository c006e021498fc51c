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
#include "game/strategy/model/TradeSector.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class IStarFleet;
class IStarSystem;
class ITradeGame;
class NetworkIDMap;
class SectionDictionary;
class StarFleet;
class TurnEncounter;
class StrategyPlayer;

// What a client learns of the sectors once: the grid's size and, per sector,
// its id, name, grid id, map position and centre.
struct TradeSectorCreationEntry {
    uint32_t m_SectorId = 0;
    std::string m_Name;
    int32_t m_GridId = -1;
    Vec3 m_Position;
    Vec3 m_Centre;
};
struct TradeSectorCreationRecord {
    float m_SectorSize = 0.0f;
    std::vector<TradeSectorCreationEntry> m_Sectors;
};

// What a client learns of the sectors each turn: per sector its id and sync
// record, the player's own trade value and the routes.
struct TradeSectorUpdateEntry {
    uint32_t m_SectorId = 0;
    TradeSectorSyncRecord m_Sync;
};
struct TradeSectorUpdateRecord {
    int32_t m_PlayerIndex = -1;
    float m_TradeValue = 0.0f;
    std::vector<TradeSectorUpdateEntry> m_Sectors;
    std::vector<TradeRoute> m_Routes;
};

// One cell of the sector grid: its key (TradeSectorList::CellOf) and the
// sector built for it.
struct TradeGridCell {
    Vec3 m_Key;
    TradeSector* m_pSector = nullptr;
};

// A raid on a player's trade: the route names the raided player (its owner)
// and the star system whose sector is raided (its start); wanted is the most
// freighters the raiders are after.
struct TradeRaidRequest {
    TradeRoute m_Route;
    int32_t m_WantedCount = 0;
};

// What a raid is made of once its pieces are found: where it happens (a star
// system, or a point with the raided sector as the place), whether it meets
// the route away from its start, and the fleets that take part.
struct TradeRaidSetup {
    IStarSystem* m_pSystem = nullptr;
    Vec3 m_Position;
    bool m_bOnRoute = false;
    TradeSector* m_pRaidedSector = nullptr;
    StrategyPlayer* m_pRaidedPlayer = nullptr;
    StarFleet* m_pRaider = nullptr;
    StarFleet* m_pConvoy = nullptr;
    StarFleet* m_pEscort = nullptr; // may be null
};

// A count kept under a pair of keys.
struct FreighterCount {
    int32_t m_A = 0;
    int32_t m_B = 0;
    int32_t m_Count = 0;
};
// The entry of the pair; a new entry with count 0 is appended when there is none.
FreighterCount& FreighterCountEntry(std::vector<FreighterCount>& list, int32_t a, int32_t b);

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
    // Over the routes that start at the system: all, the active ones (in use
    // and not proposed) and those in use.
    void CountSystemRoutes(int32_t& outTotal, int32_t& outActive, int32_t& outInUse,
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
    // The system leaves the game: its routes, both ways, and its place in the
    // sectors go, and the index is rebuilt.
    void RemoveSystem(const IStarSystem* system);

    // Routes.
    IStarSystem* GetRouteFromSystem(const TradeRoute* route, const std::vector<IStarSystem*>& systems) const;
    // The first route from one system to the other; null when either is null
    // or there is none.
    TradeRoute* FindRoute(const IStarSystem* from, const IStarSystem* to);
    void AddRoute(const TradeRoute& route) { m_Routes.push_back(route); }
    // Over the player's routes that start in the sector: all, the active ones
    // (in use and not proposed) and those in use.
    void CountRoutes(const TradeSector* sector, const StrategyPlayer* player, int32_t& outTotal,
                     int32_t& outActive, int32_t& outInUse) const;
    int32_t FreightersForRoutes(const TradeSector* sector, const StrategyPlayer* player) const;
    int32_t FreightersForActiveRoutes(const TradeSector* sector, const StrategyPlayer* player) const;
    int32_t GetSectorRouteIncome(const TradeSector* sector, const StrategyPlayer* player) const;
    void RemoveRoutesOfSystem(const IStarSystem* system);
    // The route order: routes no longer proposed first, then the earlier
    // activated, then those whose systems lie closer together.
    bool RouteLess(const TradeRoute& a, const TradeRoute& b) const;
    // Sorts the routes in route order; equal routes keep their order.
    void SortRoutes();
    // Keeps the active routes each system may still run, then proposes, for
    // each system with free room, its nearest new partners it may trade with.
    void UpdateRoutes();

    // The system-rates step of a turn's orders changes nothing but colonies'
    // output rates, and a colony's rates reach only its own route allowances.
    // Between BeginRatesBatch and EndRatesBatch the route updates read the
    // rest of the game once, at the first one, and afterwards only the
    // figures of the system each names; nothing else may change in between.
    void BeginRatesBatch();
    void EndRatesBatch();
    // UpdateRoutes then ActivateRoutes, after the system's output rates changed.
    void UpdateAfterRatesChange(const IStarSystem* system);

    // How many routes the system may run: by population, by trade value and,
    // with limit, by the owner's freighters in the sector.
    int32_t RouteAllowance(const IStarSystem* system, float tradeValue, bool limitByFreighters) const;
    // In every sector, each system's first allowed routes are put in use and
    // the rest taken out of use, in route order.
    void ActivateRoutes();
    // Deals the player's freighters in the sector to its routes in use there,
    // one at a time in route order.
    // With activeOnly, only routes no longer proposed take freighters.
    void AssignFreighters(const TradeSector* sector, const StrategyPlayer* player, bool activeOnly = false);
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

    // Lays the sector grid over the game's systems at launch: one sector per
    // occupied grid cell, lone systems joined to the nearest other cell, each
    // sector's marker kept 1.0 away from its systems within its cell. A size
    // of 0 leaves the game without sectors.
    void Build(float size);
    // What the server tells a client once (the sectors) and each turn (the
    // player's trade value, the sectors' records and the player's routes).
    void MakeClientView(TradeSectorCreationRecord& out, const StrategyPlayer* player) const;
    void MakePlayerView(TradeSectorUpdateRecord& out, const StrategyPlayer* player) const;

    // Fleets in the sectors (ships move only through the game's simulation).
    // The system joins the sector and the index follows.
    void AddSystemToSector(TradeSector* sector, IStarSystem* system);
    // In every sector, each player's freighters get a fleet of their own, and
    // so do its patrol ships where the player trades, unless they already are.
    void SplitFreightersAndPatrols();
    // Fleets that may raid the request's player in its sector: false for no
    // request or an unknown system, sector or player. Without a list, true at
    // the first one; with one, every candidate is listed.
    bool FindRaidCandidates(const TradeRaidRequest* request, std::vector<StarFleet*>* out) const;
    // The raided player's ships in the sector that defend its convoy, or the
    // freighters the raiders catch, moved into a new fleet of the player (the
    // random source picks them); null when there is none to move.
    StarFleet* FormEscort(const TradeRaidRequest& request);
    StarFleet* FormConvoy(const TradeRaidRequest& request);
    // Each player's trade range: twice the longest range of the sections of
    // type 2 it can build; 0 for players without one.
    void UpdatePlayerRanges(const SectionDictionary* dictionary = nullptr);
    // For every player and sector, its freighters there are dealt to its
    // active routes there.
    void AssignFreightersToRoutes();
    // Finds the raider (one random pick among the candidates), the place, the
    // convoy and the escort, in that order; false at the first missing piece
    // (no ship has moved by then).
    bool PrepareRaid(const TradeRaidRequest& request, TradeRaidSetup& out);
    // A raid as a turn encounter: at its system, with the raided player's
    // convoy and escort and the raider in the entry's participants.
    bool BuildRaidEncounter(TurnEncounter& entry, const TradeRaidRequest& request);

    // The trade rules of a turn (TradeSectorRules.cpp), run by the server in
    // this order after the battles; every draw comes from the game's random
    // source. The players' trade ranges, then every sector's security.
    void UpdateSecurity(bool report);
    // Idle freighters at a system of a sector where their owner has just
    // gained trading join the owner's freighter fleet there.
    void ReassignIdleFreighters();
    // Puts routes in use, deals the freighters, activates the routes that
    // came into use, and warns players whose routes in a sector have lacked
    // freighters for too long.
    void CheckFreighterNeeds();
    // Raider fleets standing at a sector's point may be seen; a seen one is
    // moved onto a route there and reported.
    void DetectRaiders();
    void PostRaidersDetected(StarFleet* fleet);
    // The raid roll of each player: may append trade-raid encounters to the
    // turn's list (nothing without a list). A player takes part in at most
    // one raid made here.
    void RollRaidEncounters(std::vector<std::unique_ptr<TurnEncounter>>* encounters);

    // Takes every sector out of the game and empties the lists.
    void Clear();

    // A client's copy of the sectors, from the server's records. Sectors the
    // client does not know yet are made by the game.
    void ApplySectorCreation(const TradeSectorCreationRecord& record);
    void ApplySectorUpdate(const TradeSectorUpdateRecord& record);

    // "NumTradeSectors", per sector "TradeID" and "Trade"; "SctSize"; one "rt"
    // per route in use. A positional stream carries the route count first.
    // Loading also takes the older "routes" object before the "rt" objects;
    // sectors whose id names something else and routes whose systems lie
    // outside the game's table are left out with a log line.
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);

    std::vector<TradeSector*> m_Sectors;
    float m_SectorSize = 0.0f;        // "SctSize"
    std::vector<TradeRoute> m_Routes; // "rt"
    std::vector<TradeSector*> m_SystemTable;
    float m_TradeRange[kTradeRangeCount] = {};

private:
    int32_t GetCurrentTurn() const;
    IStarSystem* SystemByIndex(int32_t index) const;
    bool IsRouteOf(const TradeRoute& route, const TradeSector* sector, const StrategyPlayer* player) const;
    // The squared distance between the route's systems; 0 when one is missing.
    double RouteLengthSquared(const TradeRoute& route) const;
    // The stable RouteLess order of a list, each route's length worked out once.
    void StableSortByRouteLess(std::vector<TradeRoute>& routes) const;
    // The game's id map, or the one set for loading.
    NetworkIDMap* GetIDMap() const;
    // The sector of the id; a new one from the game when nothing has the id
    // yet; null when the id names something else.
    TradeSector* FindOrCreateSector(uint32_t id) const;
    // Drops (with a log line naming the caller) routes whose ends lie outside
    // the game's system table.
    void DropRoutesOutsideSystemTable(std::vector<TradeRoute>& routes, const char* caller) const;
    // A uniform value in [0, 1) from the game's random source (one draw).
    double DrawUnit() const;
    // Moves the point, in up to 50 passes, off every system closer than the
    // clearance, as long as it stays in the cell. A system nearer than
    // minLength pushes along (0, 0, 1).
    Vec3 RelaxPoint(Vec3 point, const Vec3& cell, const std::vector<const IStarSystem*>& systems,
                    double clearance, double minLength) const;
    // The request's sector and raided player; false (both null) when either
    // is unknown.
    bool ResolveRaid(const TradeRaidRequest* request, TradeSector*& outSector,
                     StrategyPlayer*& outPlayer) const;
    // The player's ships in its fleets in the sector that are free to move:
    // freighters or the others.
    std::vector<StarShip*> GatherShips(const TradeSector* sector, const StrategyPlayer* player,
                                       bool freighters) const;
    // Draws count of the ships one at a time without repetition and moves
    // them into a new fleet of the player in the sector.
    StarFleet* MoveRandomShips(TradeSector* sector, StrategyPlayer* player, std::vector<StarShip*> ships,
                               int32_t count);

    // What CanTradeBetween reads of the game, per system and per owner of a
    // system (owners numbered in order of their first system): the route
    // update keeps the partner lists it found while these stay the same.
    struct TradeOwnerInputs {
        uint32_t m_PlayerId = 0;
        bool m_bCanTrade = false;
        float m_Range = 0.0f;
        uint64_t m_RelatedMask = 0; // bit k: IsSelfOrRelated with owner k
        bool operator==(const TradeOwnerInputs&) const = default;
    };
    struct TradeSystemInputs {
        bool m_bPresent = false;
        uint32_t m_SystemId = 0;
        int32_t m_NodeIndex = -1;
        int32_t m_Owner = -1; // owner number, -1 for none
        bool m_bHasSector = false;
        float m_X = 0.0f, m_Y = 0.0f, m_Z = 0.0f;
        uint64_t m_VisibleMask = 0; // bit k: visible to owner k
        uint64_t m_GateMask = 0;    // bit k: owner k in the fifth mask
        uint64_t m_SecureMask = 0;  // bit k: its sector is secure for owner k
        bool operator==(const TradeSystemInputs&) const = default;
    };
    struct TradeInputs {
        std::vector<TradeOwnerInputs> m_Owners;
        std::vector<TradeSystemInputs> m_Systems;
        bool operator==(const TradeInputs&) const = default;
    };
    // A system a start system may trade with: its index and node index.
    struct TradePartner {
        int32_t m_Index = 0;
        int32_t m_NodeIndex = 0;
    };
    // False when there are more owners than the masks hold (nothing is kept then).
    bool GatherTradeInputs(TradeInputs& out) const;
    // Each system's room for routes by game index: its allowance at full
    // trade value, not limited by freighters.
    void ComputeRouteCapacities(std::vector<int32_t>& out) const;
    // UpdateRoutes with the capacities given; with inputsHeld the kept
    // partner lists serve without checking the game.
    void UpdateRoutesWith(const std::vector<int32_t>& capacity, bool inputsHeld);
    // What ActivateRoutes allows each system in the order it walks the
    // sectors' systems (every sector, every system, nulls skipped).
    void ComputeActivationAllowances(std::vector<int32_t>& out) const;
    // ActivateRoutes, taking the allowances from the list when one is given.
    void ActivateRoutesWith(const std::vector<int32_t>* allowed);
    // The activation of the routes starting at one system index alone.
    void ActivateRoutesOf(int32_t index, int32_t allowed);
    // The systems the start system may trade with, nearest first (equal
    // lengths by index): the order the route update proposes them in.
    void FindPartners(int32_t index, std::vector<TradePartner>& out) const;
    // CanTradeBetween for two systems by game index, from the inputs last
    // gathered (m_PartnerInputs, which must be valid).
    bool CanTradeByInputs(int32_t a, int32_t b) const;

    ITradeGame* m_pGame = nullptr;
    // The route update's partner lists by start system, valid for the inputs
    // gathered with them; not saved, they are found again after loading.
    TradeInputs m_PartnerInputs;
    bool m_bPartnerInputsValid = false;
    std::vector<std::vector<TradePartner>> m_Partners;
    std::vector<uint8_t> m_PartnersFound;
    // A rates batch, and what its first update read: the capacities and the
    // activation allowances, refreshed for each system named since.
    bool m_bRatesBatch = false;
    bool m_bRatesBatchRead = false;
    std::vector<int32_t> m_BatchCapacity;
    std::vector<int32_t> m_BatchAllowed;
};
