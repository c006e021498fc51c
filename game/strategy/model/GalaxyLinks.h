#pragma once
// What the strategy model asks of star systems and fleets, and of the node
// graph. The galaxy's classes implement these; tests use small fakes.
//
// Map node kinds: 0 star system, 1 fleet, 2 another location (a trade sector).
// IStarSystem and IStarFleet are map nodes; the galaxy's StarSystem and
// StarFleet implement them.
#include "engine/core/Math.h"
#include "game/strategy/galaxy/StarMapNode.h"

#include <cstdint>

class ShipDesign;
class StarShip;
class StrategyPlayer;
class TradeSector;
class IStarFleet;
class IStarSystem;
class StarSystem;

enum MapNodeKind : int32_t {
    MAPNODE_STARSYSTEM = 0,
    MAPNODE_FLEET = 1,
    MAPNODE_LOCATION = 2,
};

class IStarSystem : public StarMapNode {
public:
    IStarSystem() : StarMapNode(KIND_STARSYSTEM) {}

    // Standing of a system toward a player that closes it to the player's fleets.
    static constexpr int32_t kStandingClosed = 3;

    IStarSystem* AsStarSystem() override { return this; }
    // The galaxy's system record behind the interface, null for any other
    // kind of system; cheaper than a dynamic cast in the per-path walks.
    virtual const StarSystem* AsGalaxySystem() const { return nullptr; }

    virtual bool IsDestroyed() const = 0;
    // The owner, or null for an unowned system.
    virtual StrategyPlayer* GetOwner() const = 0;
    // The system carries the flag that bars rebel computer players.
    virtual bool BarsRebelAI() const = 0;
    virtual int32_t GetStandingToward(const StrategyPlayer* player) const = 0;
    // Per-player masks: the third mask (players whose fleets may end their move
    // here) and the two masks of the system predicate.
    virtual uint32_t GetDestinationMask() const = 0;
    virtual uint32_t GetFirstTestMask() const = 0;
    virtual uint32_t GetSecondTestMask() const = 0;
    // The value word and the flag word that battles launched here carry.
    virtual int32_t GetValueWord() const = 0;
    virtual uint32_t GetFlagWord() const = 0;

    // What the fleet action checks read.
    virtual const char* GetDisplayName() const { return ""; }
    // The special encounter object's index; -1 when there is none.
    virtual int32_t GetEncounterIndex() const { return -1; }
    virtual int32_t GetPopulation() const { return 0; }
    virtual int32_t GetMaxPopulation(const StrategyPlayer* player) const { return 0; }
    virtual float GetInfrastructure() const { return 0.0f; }
    // The resources the player can take from the system.
    virtual int32_t GetAvailableResources(const StrategyPlayer* player) const { return 0; }
    // Any bit of the mask is set in the system's presence mask.
    virtual bool HasAnyPlayerBits(uint32_t mask) const { return false; }
    // The player's bit in the gate mask and in the fleet-presence mask.
    virtual bool HasGate(const StrategyPlayer* player) const { return false; }
    virtual bool HasFleetPresence(const StrategyPlayer* player) const { return false; }

    // What trade asks of a system. Its index in the game's system table is its
    // node index.
    virtual uint32_t GetSystemID() const { return 0; }
    virtual float GetTradeValue() const { return 0.0f; }
    // The first value of the system's defence rating.
    virtual float GetDefenseRatingValue() const { return 0.0f; }
    virtual bool IsVisibleTo(const StrategyPlayer* player) const { return false; }
    // The player's bit in the system's fifth per-player mask.
    virtual bool HasPlayerInFifthMask(const StrategyPlayer* player) const { return false; }

    // The support the system offers the ships there: kind 1 (repair) gives the
    // amount left and the most; every other kind gives 0 and 0.
    virtual void GetSupport(int32_t kind, float& outCurrent, float& outMaximum) const
    {
        outCurrent = 0.0f;
        outMaximum = 0.0f;
    }
};

class IStarFleet : public StarMapNode {
public:
    IStarFleet() : StarMapNode(KIND_FLEET) {}

    IStarFleet* AsFleet() override { return this; }

    virtual uint32_t GetFleetID() const = 0;
    virtual int32_t GetShipCount() const = 0;
    virtual StarShip* GetShip(int32_t index) const = 0;
    // The fleet is held in reserve.
    virtual bool IsReserve() const = 0;
    // The system the fleet is at; null while it travels.
    virtual IStarSystem* GetCurrentSystem() const = 0;

    virtual bool IsPathEmpty() const = 0;
    // The galaxy's test of the path's first leg.
    virtual bool FirstLegPassesLegTest() const = 0;
    virtual StarMapNode* GetPathOrigin() const = 0;
    // The next node of the path; null when there is none.
    virtual StarMapNode* GetPathNext() const = 0;

    // The abilities of the fleet's ships (section capability flags).
    virtual uint32_t GetAbilityFlags() const { return 0; }

    // The trade sector the fleet stands in (its other-location kind), or null.
    virtual TradeSector* GetLocationOther() const { return nullptr; }
    // The sector the fleet is filed in; null clears the link.
    virtual void SetTradeSectorLink(TradeSector* sector) {}
};

class INodeGraph {
public:
    virtual ~INodeGraph() = default;
    // The players (one bit each) that have a node line between two node indexes.
    virtual uint32_t GetLinkMask(int32_t fromIndex, int32_t toIndex) const = 0;
    // Whether the player's stardrive reaches one system from the other, with
    // the design's drive when one is given.
    virtual bool CanReachByDrive(const IStarSystem* from, const IStarSystem* to, const StrategyPlayer* player,
                                 const ShipDesign* design) const = 0;
};
