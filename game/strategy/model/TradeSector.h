#pragma once
// One trade sector: a region of the star map that groups star systems around a
// centre point. It is a star map location (node kind 2), so fleets can stand
// in it. The trade rules of the server keep its masks; a player's routes count
// only where the sector's security mask holds the player's bit.
//
// The sector refers to its systems and fleets; it owns neither. Saved forms
// write them as network ids, resolved through the strategy game's id map.
#include "engine/core/ISerializable.h"
#include "engine/core/Math.h"
#include "engine/net/NetworkObject.h"
#include "game/strategy/model/GalaxyLinks.h"

#include <cfloat>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class IStrategySim;
class NetworkIDMap;
class StarFleet;
class StarShip;

// How many turns in a row a sector has warned a player about its fleets. A
// sector keeps at most one entry per player.
class FleetWarning : public ISerializable {
public:
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);

    int32_t m_PlayerId = 0; // "pid": the player's network id
    int32_t m_Turns = 0;    // "ntrns"
};

// What the server tells a player about one sector each turn: the sensor
// words, the six masks and the network ids of the sector's systems.
struct TradeSectorSyncRecord {
    uint32_t m_SensorWordA = 0;
    uint32_t m_SensorWordB = 0;
    uint32_t m_SecurityMask = 0;
    uint32_t m_TradingMask = 0;
    uint32_t m_RaidingMask = 0;
    uint32_t m_PrevSecurityMask = 0;
    uint32_t m_PrevTradingMask = 0;
    uint32_t m_PrevRaidingMask = 0;
    std::vector<uint32_t> m_SystemIds;
};

class TradeSector : public StarMapNode {
public:
    static constexpr size_t kMaxNameLength = 127;
    // No sector lists more systems or fleets than this.
    static constexpr int32_t kMaxMembers = 100000;

    TradeSector() : StarMapNode(KIND_LOCATION) {}
    // Removes every fleet, last first.
    ~TradeSector() override;
    TradeSector(const TradeSector&) = delete;
    TradeSector& operator=(const TradeSector&) = delete;

    // Sets the grid id and builds the name from it.
    void SetGridId(int32_t gridId);
    int32_t GetGridId() const { return m_GridId; }
    const std::string& GetName() const { return m_Name; }
    // A raid's title names the sector when no system is near.
    const char* GetDisplayName() const override { return m_Name.c_str(); }
    // A name given by the server; cut to the longest name a sector holds.
    void SetName(const std::string& name);

    // The player's bit in the trading mask ("tsct") and in the raiding mask
    // ("tscr"); false for a null player.
    bool IsTradingFor(const StrategyPlayer* player) const;
    bool IsRaidingFor(const StrategyPlayer* player) const;
    // The player's bit in the security mask ("tssec").
    bool IsSecureFor(const StrategyPlayer* player) const;

    // Members by index; null for an index out of range.
    int32_t GetSystemCount() const { return static_cast<int32_t>(m_Systems.size()); }
    IStarSystem* GetSystem(int32_t index) const;
    bool HasSystem(const IStarSystem* system) const;
    int32_t GetFleetCount() const override { return static_cast<int32_t>(m_Fleets.size()); }
    IStarFleet* GetFleet(int32_t index) const;
    // The fleets as every map location lists them.
    IStarFleet* GetFleetAt(int32_t index) const override { return GetFleet(index); }
    void AddSystem(IStarSystem* system);
    void AddFleet(IStarFleet* fleet);
    // Clears the fleet's sector link and drops it, keeping the others' order.
    void RemoveFleet(IStarFleet* fleet);
    // Drops every entry of the system, keeping the others' order.
    void RemoveSystem(const IStarSystem* system);

    // With turns above 0 the player's entry takes them (a new entry when it
    // has none); with 0 or fewer its entry goes.
    void SetFleetWarning(int32_t playerId, int32_t turns);
    // The player's warning turns; 0 without an entry.
    int32_t GetFleetWarning(int32_t playerId) const;

    // The server's record of this sector for a player.
    TradeSectorSyncRecord MakeSyncRecord() const;
    // A client takes the server's record: sensor words, masks, and the
    // systems whose ids the map resolves.
    void ApplySyncRecord(const TradeSectorSyncRecord& record, const NetworkIDMap* ids);

    // Ships of the player's fleets here whose design is a freighter.
    int32_t CountFreighters(const StrategyPlayer* player) const;
    int32_t CountSystemsOwnedBy(const StrategyPlayer* player) const;
    // The system the player would rather deal with: closer relation first,
    // then one inside this sector, then the one nearer the centre.
    IStarSystem* PickPreferred(const StrategyPlayer* player, IStarSystem* a, IStarSystem* b) const;
    // The fleet stands in a trade sector away from its point, belongs to
    // someone neither the player nor related to it, and is foreign there or
    // near the player's systems.
    bool IsRaiderFor(const IStarFleet* fleet, const StrategyPlayer* player) const;

    // --- The trade turn rules (TradeSectorSecurity.cpp) ---
    // The sector's standing for the player: 1 no player, 5 the player may not
    // trade, 4 the sector has no systems or one the player has not explored,
    // 2 no system is held by the player or a player related to it, 3 such a
    // colony shares the sector with one of an unrelated player, 0 secure.
    int32_t GetSecurityState(const StrategyPlayer* player) const;
    // Where the player's fleets would rather go when they must leave: closer
    // relation first, then a system inside this sector, then the one strictly
    // nearer the sector's map position; a on a full tie.
    IStarSystem* BetterEvacuationTarget(const StrategyPlayer* player, IStarSystem* a, IStarSystem* b) const;
    // Some non-freighter fleet with a scanner, of an owner that is not raiding
    // here, stands in the sector.
    bool HasPatrol() const;
    // Moves this turn's masks into the previous ones and computes the new
    // security, trading and raiding masks; with report the players hear of a
    // change. Players that stop trading here have their fleets evacuated.
    void UpdateSecurity(bool report);
    // The player's fleets in the sector leave for the best system it can go
    // to (its own first); nothing moves when there is none.
    void EvacuateFleets(StrategyPlayer* player);

    // Puts the ship into its owner's freighter fleet here, which the simulation
    // makes (named for freighters, standing in this sector) when the owner has
    // none. The ship leaves the fleet it was in, and that fleet goes when it is
    // left empty. Returns the sector fleet; null (the ship stays where it was)
    // when the ship has no owner or no fleet could be made.
    StarFleet* AddShipToSectorFleet(IStrategySim* sim, StarShip* ship);
    // The same for a ship in no fleet yet: the fleet takes it over, and the
    // pointer is left empty. On failure the caller keeps the ship.
    StarFleet* AddShipToSectorFleet(IStrategySim* sim, std::unique_ptr<StarShip>& ship);

    // "Pos", "tsgridID", "tsctr", the six masks, "fwarn", "tsnumsys"/"tssys",
    // "tsnumflt"/"tsflt". Loading also takes older streams: "tnemy" after the
    // centre is skipped, and streams without the masks or "fwarn" keep what the
    // sector holds. Ids that resolve to no system or fleet are skipped.
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);

    Vec3 m_Centre{FLT_MAX, FLT_MAX, FLT_MAX};  // "tsctr"
    uint32_t m_SecurityMask = 0;               // "tssec"
    uint32_t m_TradingMask = 0;                // "tsct"
    uint32_t m_RaidingMask = 0;                // "tscr"
    uint32_t m_PrevSecurityMask = 0;           // "ptssec"
    uint32_t m_PrevTradingMask = 0;            // "ptsct"
    uint32_t m_PrevRaidingMask = 0;            // "ptscr"
    std::vector<FleetWarning> m_FleetWarnings; // "fwarn"
    std::vector<IStarSystem*> m_Systems;       // "tssys"
    std::vector<IStarFleet*> m_Fleets;         // "tsflt"

private:
    // PickPreferred and BetterEvacuationTarget: the distance rule measures
    // from the given point.
    IStarSystem* PreferSystem(const StrategyPlayer* player, IStarSystem* a, IStarSystem* b,
                              const Vec3& reference) const;

    int32_t m_GridId = -1; // "tsgridID"
    std::string m_Name;
};

// The fleet is at a trade sector, is no freighter fleet, and its owner is
// missing or lacks its bit in the location's mask C; false for a null fleet.
bool FleetAtForeignLocation(const IStarFleet* fleet);
// The same, with an owner whose bit is set there.
bool FleetAtOwnLocation(const IStarFleet* fleet);
// The OR of the fleet's ships' capability flags.
uint32_t FleetAbilityFlags(const IStarFleet* fleet);
// The squared distance, in double so both trade files measure alike.
double DistanceSquared(const Vec3& a, const Vec3& b);
// Any of the three components differs.
bool Vec3NotEqual(const Vec3& a, const Vec3& b);
// Star system i of a list; null out of range.
IStarSystem* SystemAt(const std::vector<IStarSystem*>& systems, int32_t index);

// Moves the ship from its fleet into the target; the old fleet leaves the
// sector and the game when the move empties it. False when the ship is not
// in a fleet of the game's kind.
bool MoveShipToFleet(IStrategySim* sim, TradeSector* sector, StarShip* ship, StarFleet* target);
// A new fleet of the owner standing in the sector (a null name gives the
// owner's next fleet name), holding the ships; null when no fleet could be
// made or there are no ships.
StarFleet* MoveShipsToNewSectorFleet(IStrategySim* sim, TradeSector* sector, StrategyPlayer* owner,
                                     const std::vector<StarShip*>& ships, const char* name);
// The ship's design carries the freighter flag.
bool IsFreighterShip(const StarShip* ship);

// Registers the trade labels with the string table at start-up.
void RegisterTradeLabels();
