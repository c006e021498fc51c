#pragma once
// A fleet of the strategy layer: a map node (kind 1) that owns a list of ships,
// stands at a star system or another location (or between them in flight),
// carries a flight plan, a battle layout, a flag word and a few values derived
// from its ships (ability word, gate traffic, sensor range) that AddShip and
// RemoveShipAt keep up to date.
//
// The fleet owns its ships: destroying it destroys the ships left in it, last
// first. A loaded fleet takes over the ships its stream names, which the game's
// object table made before the fleet was read. Every machine holds the same
// fleets; SyncLogState is their lockstep check.
#include "game/strategy/galaxy/FlightPlan.h"
#include "game/strategy/model/FleetTemplate.h"
#include "game/strategy/model/GalaxyLinks.h"

#include "game/defs/SectionDictionary.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class NetworkIDMap;
class NodePathStore;
class StarShip;
class StrategyPlayer;

// The fleet's battle formation: one formation point per placed ship, and the
// ids of further ships the layout names. Streamed as an unlabelled child
// holding the formation points, then a count and that many ids.
class FleetLayout : public ISerializable {
public:
    bool IsPresent() const { return !m_FormationPoints.m_Positions.empty() || !m_ExtraShipIds.empty(); }
    void Clear();

    // The index of the first formation point of the ship; -1 for none or id 0.
    int32_t IndexOfShip(int32_t shipId) const;
    // Over the placed ships that the fleet's game still holds: the one of the
    // highest command rating above 12 (the first on ties; null for none), and
    // the sum of their command costs.
    StarShip* GetBestCommandShip(const StarFleet& fleet) const;
    int32_t GetTotalCommandCost(const StarFleet& fleet) const;

    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);

    FleetTemplate m_FormationPoints;
    std::vector<int32_t> m_ExtraShipIds;
};

// What CountShipsByClass gathers, nine 32-bit words in this order.
struct FleetShipCounts {
    int32_t m_Ships = 0;              // ships that are not deployed
    int32_t m_ByClass[3] = {0, 0, 0}; // of those: destroyers, cruisers, dreadnoughts
    int32_t m_Deployed = 0;
    // The largest design sensor range among ships that scan: their design lacks
    // the scanner ability or the ship's own flags have it.
    float m_SensorRange = 0.0f;
    int32_t m_AnyScanner = 0;       // 1 when some ship's own flags have the scanner ability
    uint32_t m_ShipFlags = 0;       // OR of the ships' own flag words
    uint32_t m_DesignAbilities = 0; // OR of the designs' ability words
};

class StarFleet : public IStarFleet {
public:
    StarFleet* AsGalaxyFleet() override { return this; }
    // Flag word bits. The fleet stores them; the turn rules set and read them.
    enum Flag : uint32_t {
        FLAG_MOVED = 0x1,            // moved this turn
        FLAG_COMMITTED = 0x2,        // bound to its leg (a retreat through a gate)
        FLAG_AUTO_REFUEL = 0x4,      // support kind 0
        FLAG_AUTO_REPAIR = 0x8,      // support kind 1
        FLAG_ENCOUNTER = 0x10,       // an encounter's fleet
        FLAG_DEFAULT = 0x20,         // a system's default fleet, which collects new ships
        FLAG_GUARD = 0x40,           // guards its system
        FLAG_MONITOR = 0x80,         // encounters; with guard and permanent the monitor fleet
        FLAG_ENCOUNTER_TURN = 0x100, // encounters; cleared after every move step
        FLAG_HELD = 0x200,           // held by a ship action check: no trade or battle pick takes it
        FLAG_REFUEL_UNSET = 0x400,   // new fleet whose owner has not chosen auto refuel yet
    };
    // Ability bits of the ability word (the ships' designs' sections).
    static constexpr uint32_t kRefuelAbility = SECTIONFLAG_TANKER;
    static constexpr uint32_t kRepairAbility = SECTIONFLAG_REPAIR;
    static constexpr uint32_t kScannerCapability = SECTIONFLAG_SCANRANGE;
    static constexpr uint32_t kPathOpeningAbility = SECTIONFLAG_NODEBORE;
    static constexpr uint32_t kFreighterAbility = SECTIONFLAG_FREIGHTER;
    // The encounter id of the monitor encounter's fleet.
    static constexpr int32_t kMonitorEncounter = 5;
    // Command ratings from this up lead the layout: losing such a ship clears it.
    static constexpr int32_t kCommandRating = 13;
    // Fleets at most this far apart stand at the same place.
    static constexpr float kSamePlaceDistance = 0.05f;

    StarFleet();
    ~StarFleet() override;
    StarFleet(const StarFleet&) = delete;
    StarFleet& operator=(const StarFleet&) = delete;

    // IStarFleet.
    StrategyPlayer* GetNodeOwner() const override { return m_pOwner; }
    uint32_t GetFleetID() const override { return GetID(); }
    int32_t GetShipCount() const override { return static_cast<int32_t>(m_Ships.size()); }
    int32_t GetNumShips() const { return GetShipCount(); }
    StarShip* GetShip(int32_t index) const override;
    // A permanent fleet is held back from the owner's totals and pays no upkeep.
    bool IsReserve() const override { return m_bPermanent; }
    IStarSystem* GetCurrentSystem() const override { return GetLocationSystem(); }
    bool IsPathEmpty() const override { return m_FlightPlan.IsEmpty(); }
    // The plan's waypoints in flight order; null when the fleet has none.
    const std::vector<Waypoint>* GetWaypoints() const
    {
        return m_FlightPlan.IsEmpty() ? nullptr : &m_FlightPlan.m_Waypoints;
    }
    bool FirstLegPassesLegTest() const override { return IsFirstLegNode(); }
    const char* GetDisplayName() const override { return m_Name.c_str(); }
    // The node the fleet left for its current leg, and the leg's end.
    StarMapNode* GetPathOrigin() const override { return GetDepartureNode(); }
    StarMapNode* GetPathNext() const override { return GetFirstDestination(); }
    uint32_t GetAbilityFlags() const override { return m_ShipCapsByDesign; }
    TradeSector* GetLocationOther() const override;
    // A sector places the fleet in it; null takes the fleet out of the sector it stands in.
    void SetTradeSectorLink(TradeSector* sector) override;

    // Ships. AddShip takes the ship over; RemoveShip and RemoveShipAt hand it
    // back (null when it is not in the fleet).
    void AddShip(std::unique_ptr<StarShip> ship);
    std::unique_ptr<StarShip> RemoveShip(StarShip* ship);
    std::unique_ptr<StarShip> RemoveShipAt(int32_t index);
    void ReleaseGateTraffic();
    void ReserveGateTraffic();

    // Flags, alerts and ids.
    void SetFlags(uint32_t mask, bool on);
    bool HasFlags(uint32_t mask) const { return (m_Flags & mask) == mask; }
    // Every bit of the mask is in the ability word.
    bool HasAllFlags(uint32_t mask) const { return (m_ShipCapsByDesign & mask) == mask; }
    bool HasAutoSupport(int32_t kind) const;
    bool IsAlertedFor(const StrategyPlayer* player) const;
    void SetAlertedFor(const StrategyPlayer* player, bool on);
    bool WasAlertedFor(const StrategyPlayer* player) const;
    void SetEncounterId(int32_t id) { m_EncounterId = id; }
    int32_t GetEncounterId() const { return m_EncounterId; }
    void SetLocation(StarMapNode* node) { m_pLocation = node; }
    StarMapNode* GetLocation() const { return m_pLocation; }
    IStarSystem* GetLocationSystem() const;

    // Queries over the ships.
    bool IsAtSystemAndMobile() const;
    // The ship of the highest command rating above 12, the first on ties.
    StarShip* GetBestShip() const;
    bool HasShipWithAbility(uint32_t mask) const;
    float GetMinShipRange(float extra) const;
    float GetMinMaxRange() const;
    // Compared as squares; a negative range reaches nowhere.
    bool IsDestinationInRange(const StarMapNode* a, const StarMapNode* b) const;
    bool IsDestinationInRange(const StarMapNode* a, const StarMapNode* b, float limit) const;
    bool IsOutOfFuel() const;
    bool AnyShipEngineDestroyed() const;
    bool AnyShipDamaged() const;
    bool HasActiveShipAction() const;
    int32_t GetDriveType() const;
    float GetSpeedFor(int32_t driveType) const;
    void CountShipsByClass(FleetShipCounts& out) const;
    int32_t SumClassValue() const;
    float SumFuelStock(bool design) const;
    // How far the fleet flies together while its tankers keep sharing their
    // stock; full: as if every tank and every tanker's stock were full.
    float ComputeRange(bool full) const;
    float GetRange() const;
    float GetFullRange() const;
    static int32_t CountShipsOfClass(const std::vector<StarShip*>& ships, int32_t shipClass);
    static int32_t GetAverageShipValue(const std::vector<StarShip*>& ships);
    bool IsAtSamePlace(const StarFleet* other) const;
    bool IsCommitted() const;
    bool CanChangeCourse() const;
    // Whether an order to guard may be given: a fleet the players control that
    // stands at a star system.
    bool MayGuard() const;
    bool IsFirstLegNode() const;
    StarMapNode* GetFirstDestination() const;
    StarFleet* GetFirstDestinationFleet() const;
    StarMapNode* GetDepartureNode() const;
    bool IsWithinFarcastRange(const IStarSystem* from, const IStarSystem* to) const;
    // The node of a network id through the game's id map (any kind), or null.
    StarMapNode* FindNode(uint32_t id) const;
    // The star system of a network id, or null.
    IStarSystem* FindSystem(uint32_t id) const;
    // A ship of the fleet's game by network id, in whatever fleet; null when gone.
    StarShip* FindGameShip(uint32_t id) const;

    // Routes: by which transport the fleet can go from one node to another, and
    // why it cannot. A fleet given as the start stands for its location. The
    // range limit caps the fleet's reach; without one the shortest ship range
    // does.
    enum RouteFailure : uint32_t {
        ROUTE_SHIP_BUSY = 0x1,                // a ship is busy with an action
        ROUTE_OUT_OF_RANGE = 0x2,             // the leg's end is out of range
        ROUTE_GATE_CAPACITY = 0x4,            // the owner's gate capacity would be exceeded
        ROUTE_TARGET_UNREACHABLE = 0x8,       // the target fleet is on a node leg and cannot be met
        ROUTE_ENGINE_DESTROYED = 0x10,        // a ship's Engine section is destroyed (not for gates)
        ROUTE_NO_PATH = 0x20,                 // no usable node path and no path-opening ships
        ROUTE_OPENING_OUT_OF_RANGE = 0x40,    // out of range while opening a new node path
        ROUTE_CANNOT_OPEN = 0x80,             // a new node path cannot be opened
        ROUTE_UNFRIENDLY_DESTINATION = 0x100, // from a location to a system that is not friendly
        ROUTE_UNFRIENDLY_ORIGIN = 0x200,      // from a system that is not friendly to a location
        ROUTE_UNKNOWN_LOCATION = 0x400,       // the destination location is unknown to the owner
    };
    // A drive type: 0 for no route. outBits gets the failure bits; outRoute the
    // node route of a node leg (the path id, -1 when the leg opens a new path).
    int32_t GetRouteKind(const StarMapNode* from, const StarMapNode* to,
                         std::optional<float> limit = std::nullopt, uint32_t* outBits = nullptr,
                         NodeRoute* outRoute = nullptr) const;
    // The fleet can meet a target flying a node leg: it stands at one end of the
    // leg and outSystem is the other end (null when that end is no system).
    bool GetInterceptSystem(const StarFleet* target, std::optional<float> limit,
                            const IStarSystem*& outSystem) const;
    bool CanFollowTarget(const StarFleet* target, std::optional<float> limit) const;
    // The first leg's node route, when the first leg is a node leg whose route
    // has both ends; otherwise the default route and false.
    bool GetNextWaypoint(NodeRoute& outRoute) const;
    // The fleet (of the player, when one is given) is about to open a new path:
    // it can open paths and its first leg is a node leg without a path between
    // two star systems.
    bool GetPathEndpoints(NodeRoute& outRoute, const StrategyPlayer* player = nullptr) const;
    // The two end systems of the first leg (from its node route, else the
    // departure node and the first destination); false unless both are systems.
    bool GetNodeLegSystems(const IStarSystem*& outFrom, const IStarSystem*& outTo) const;

    // Times in turns. A leg at a speed of 0 or below never ends: its time is
    // INT_MAX, and so is that of a plan holding it.
    float LegTurns(int32_t transport, float speed, const StarMapNode* from, const StarMapNode* to) const;
    float TravelTime(const StarMapNode* from, const StarMapNode* to, int32_t transport) const;
    int32_t TravelTurns(const StarMapNode* from, const StarMapNode* to, int32_t transport) const;
    // The legs from the fleet through the waypoints, summed and rounded up; the
    // sum ends at a waypoint whose node does not exist.
    int32_t TotalTurns(const Waypoint* waypoints, int32_t count) const;
    // Sets the plan's arrival time and speed from its waypoints.
    void UpdateETA();

    // Plan editing.
    // Replaces the plan; a null list or a count of 0 stops the fleet.
    void SetFlightPlan(const Waypoint* waypoints, int32_t count, uint32_t departureId);
    // The node is going away: a fleet on a node leg finishes that leg only;
    // any other plan ends.
    void RemovePathTarget(const StarMapNode* node);
    // The first node leg that does not end at a system of its route is sent to
    // its route's end system; the legs after it are dropped.
    void RetargetNodeLeg();
    // A fleet chasing another on a node leg gives up the chase unless the target
    // flies the same line and lies ahead of it.
    void RetargetNodeChase();
    // A client takes the plan the server sent.
    void SetFlightPlanFromServer(const FlightPlan& plan);
    // Checks a path through the nodes from the start, leg by leg, with the range
    // the fleet has left along the way (refuelled where it can be). A first node
    // that is the fleet or its system is skipped; outKinds and outRoutes (when
    // given) get one entry per node checked. outBits collects the failure bits,
    // outFailIndex the first failing node (-1 for none). False for a null start
    // or node list.
    bool EvaluatePath(const StarMapNode* start, const StarMapNode* const* nodes, int32_t count,
                      uint32_t& outBits, int32_t& outFailIndex, int32_t* outKinds = nullptr,
                      NodeRoute* outRoutes = nullptr) const;

    // The stream after the map node's part; references resolve through the
    // game's id map (the one set for the load when the fleet has no game).
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);
    // The lockstep checksum of the fleet, written to the current sync log.
    uint32_t SyncLogState() const;

    Vec3 m_PreviousPosition;                        // "PrvPos": behind the fleet, for its heading
    StrategyPlayer* m_pOwner = nullptr;             // "PID"
    std::string m_Name;                             // "FtName"
    bool m_bPermanent = false;                      // "Perm": never leaves its place
    FleetLayout m_Layout;                           // "HLay", "Lay"
    StarMapNode* m_pLocation = nullptr;             // "LocID": a system, another location, or null in flight
    std::vector<std::unique_ptr<StarShip>> m_Ships; // "NShips", "ShipID", "Ship"
    uint32_t m_ShipCapsByDesign = 0;                // "Caps": OR of the designs' ability words
    int16_t m_GateTraffic = 0;                      // "GtTrf": sum of the ship classes' gate traffic
    FlightPlan m_FlightPlan;                        // "HFPlan", "FPlan"
    int32_t m_LastTransport = 0;                    // "FtTrans": drive type of the current or last leg
    Vec3 m_LastOrigin;                              // "FtOrig": where that leg started
    float m_SensorRange = 0.0f;                     // "FtSens": the designs' largest sensor range
    uint32_t m_Flags = 0;                           // "FtFlg"
    uint32_t m_AlertMask = 0;                       // "Ftae": enemy-approaching alert per player
    uint32_t m_PreviousAlertMask = 0;               // "Ftpae": the alert mask before its last update
    int32_t m_EncounterId = 0;                      // "FtEnc": the random encounter the fleet stands for

private:
    const NetworkIDMap* GetIDMap() const;
    // The path store of the owner's game (else the fleet's game).
    NodePathStore* GetPathStore() const;
    // The game's star systems, for the stutter drive's wells.
    void CollectSystems(std::vector<const IStarSystem*>& out) const;
    void RecomputeFromShips();
    void RemoveFromLayout(const StarShip& ship);
    // The ship the id map holds for a loaded ship id, appended to the fleet;
    // null (logged) when there is none or it cannot join this fleet.
    StarShip* AdoptLoadedShip(const NetworkIDMap* ids, int32_t shipId);
};

// Switches a fleet's auto refuel (type 0, which also records that the owner has
// chosen) or auto repair (type 1); any other type is logged and refused.
bool SetFleetAutoSupport(StarFleet* fleet, int32_t type, bool on);

// Supply at a node: some fleet standing there, of the player (any player for
// null), has a ship that can refuel others.
bool NodeHasSupplyFleet(const StrategyPlayer* player, const StarMapNode* node);
// ... or the node's owner is the player or its ally.
bool NodeOffersRefuel(const StarMapNode* node, const StrategyPlayer* player);
// The same for the owner of other (a system or a fleet); false for null.
bool FleetCanRefuelAt(const StarMapNode* node, const StarMapNode* other);

// Any of the three components differs (defined beside the trade sectors).
bool Vec3NotEqual(const Vec3& a, const Vec3& b);
// The fleet stands at a location of kind 2.
bool FleetAtOtherLocation(const IStarFleet* fleet);
// ... and not exactly at the location's position.
bool FleetAwayFromLocationPoint(const IStarFleet* fleet);
// Moves a fleet at a kind-2 location onto the location's position.
void SnapFleetToLocation(StarFleet* fleet);
// Some fleet in the sector is at a foreign location and carries a scanner.
bool LocationHasForeignScanner(const TradeSector* location);
// The player's first fleet in the sector that is a freighter (ability 0x80000).
IStarFleet* FindFreighterFleet(const TradeSector* location, const StrategyPlayer* player);

// Totals over the owner's fleets that are not permanent (and, with a player,
// whose sensor level A for that player is 2 or 3): [0] ships, [1..3] ships not
// deployed by class, [4] deployed ships.
void SumFleetShipCounts(StarFleet* const* fleets, int32_t count, const StrategyPlayer* owner,
                        const StrategyPlayer* player, int32_t totals[9]);
// The word with index's two bits replaced by value.
uint32_t SetTwoBitState(uint32_t word, int32_t index, uint32_t value);
// Bit n for every ship action n (modulo 32) among the player's fleets.
void CollectShipActions(StarFleet* const* fleets, int32_t count, const StrategyPlayer* player,
                        uint32_t& mask);
