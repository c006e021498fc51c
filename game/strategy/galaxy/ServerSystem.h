#pragma once
// The strategy server's copy of a star system: the complete state that the
// turn rules act on and that saved games and game-state transfers carry. On top
// of the shared record it keeps the system's own fleets (the default fleet that
// collects new ships, the defence fleet, one station fleet per player), what
// each player last knew of the system (the owner it saw, the random encounter
// it knows of, the figures it saw), the battle terrain, the plagues and a few
// counters of the turn rules.
//
// Fleets are owned by the simulation; the system keeps plain pointers, and the
// simulation takes a fleet out of its system (RemoveFleet) before deleting it,
// which makes the system forget it. Every machine holds the same systems:
// WriteSyncLog is their lockstep check, and every per-player table is ordered
// by player index.
#include "game/defs/PlagueState.h"
#include "game/strategy/galaxy/StarSystem.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

class NetworkIDMap;
class StarShip;

class ServerSystem : public StarSystem {
public:
    ServerSystem* AsServerSystem() override { return this; }
    // Battle terrain (terrain flags).
    enum Terrain : int32_t { TERRAIN_ASTEROIDS = 1, TERRAIN_MOONS = 2 };

    // The owner a player last saw here: a network id, 0 for no owner.
    struct VisibleOwnerEntry {
        int16_t m_UpdateTurn = 0; // when the entry was stored
        int16_t m_TurnSeen = 0;   // "TShn"
        uint32_t m_OwnerID = 0;   // "OID"
    };
    // The random encounter a player knows of here.
    struct KnownEncounterEntry {
        int16_t m_UpdateTurn = 0;
        int16_t m_TurnSeen = 0;    // "ETS"
        int32_t m_EncounterID = 0; // "Eid"
    };

    ServerSystem() = default;
    ~ServerSystem() override = default;
    ServerSystem(const ServerSystem&) = delete;
    ServerSystem& operator=(const ServerSystem&) = delete;

    // The system stream. Load runs on a fresh system after the game made every
    // object the stream names; ids that resolve to nothing leave the reference
    // empty. A count out of range, or an "Idx" that is not the system's place in
    // the game's table, is logged and marks the stream failed.
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    // The fields after the map node's (which StarMapNode's own Save and Load carry).
    template <class F> void Fields(F& f);

    void OnFleetRemoved(StarFleet* fleet) override;
    void OnOwnerChanged(StrategyPlayer* oldOwner, StrategyPlayer* newOwner) override;

    // New ships. Each takes the ship and returns true; without a fleet to put
    // it in (the game made none) it logs, returns false and leaves the ship
    // with the caller.
    // Into the default fleet, made for the owner when there is none.
    bool AddToDefaultFleet(std::unique_ptr<StarShip>& ship);
    // Into the station fleet of the ship's owner (a permanent fleet named
    // after the stations), made when there is none.
    bool AddDeployedShip(std::unique_ptr<StarShip>& ship);
    // Into the defence fleet (permanent, named after the defences), made for
    // the ship's owner when there is none.
    bool AddToDefenceFleet(std::unique_ptr<StarShip>& ship);
    StarFleet* GetDefenceFleet() const override { return m_pDefenceFleet; }

    // The owner each player last saw. VisibleOwner gives the player's entry, or
    // null (also, logged, for an entry in which the player sees itself owning
    // a system it does not own).
    const VisibleOwnerEntry* VisibleOwner(const StrategyPlayer* player) const;
    // The owner id of the player's entry; 0 without one (VisibleOwner tells
    // "no entry" from "seen without owner").
    uint32_t GetVisibleOwner(const StrategyPlayer* player) const;
    // Stores the entry stamped with the current turn; an entry in which the
    // player sees itself owning a system it does not own is logged and refused.
    // True when stored.
    bool SetVisibleOwner(const StrategyPlayer* player, const VisibleOwnerEntry& entry);
    bool RecordVisibleOwner(const StrategyPlayer* player, uint32_t ownerID);
    // The sensors update's step: a player present here, or one with sensor
    // coverage here and advanced sensors, sees the real owner.
    void UpdateVisibleOwner(const StrategyPlayer* player);
    // The same with the player's advanced sensors (HasAdvancedSensors) looked
    // up once by a caller that walks every system.
    void UpdateVisibleOwner(const StrategyPlayer* player, bool advancedSensors);
    static bool HasAdvancedSensors(const StrategyPlayer* player);

    // The encounter id the player knows of here; -1 without one.
    int32_t GetKnownEncounter(const StrategyPlayer* player) const;
    void SetKnownEncounter(const StrategyPlayer* player, int32_t encounterID);
    // The player's whole entry (with the turn it was stored); null without one.
    const KnownEncounterEntry* FindKnownEncounter(const StrategyPlayer* player) const;

    // Present now: the live figures stamped with the current turn; otherwise
    // the stored view; without one the defaults, logged.
    void GetPlayerView(const StrategyPlayer* player, SystemPlayerView& out) const override;
    // Null removes the player's view. A view updates the turn and the current
    // figures of the stored one (made when needed) and stamps it with the
    // current turn; the stored previous-turn figures stay.
    void SetPlayerView(const StrategyPlayer* player, const SystemPlayerView* view);
    // The stored view of the player, or null.
    const SystemPlayerView* FindPlayerView(const StrategyPlayer* player) const;

    // What only the owner learns of the system.
    void FillOwnerView(const StrategyPlayer* player, SystemOwnerView& out) const;

    // Sharing what one player knows of the system with another: true when
    // anything changed; false for a missing player or the same player twice.
    bool ShareRecentBattle(const StrategyPlayer* from, const StrategyPlayer* to);
    bool ShareVisibleOwner(const StrategyPlayer* from, const StrategyPlayer* to);
    bool ShareKnownEncounter(const StrategyPlayer* from, const StrategyPlayer* to);
    bool ShareExploredView(const StrategyPlayer* from, StrategyPlayer* to);

    // Bit i is set while player i has a recent battle here.
    bool HasRecentBattleBit(const StrategyPlayer* player) const;
    void SetRecentBattleBit(const StrategyPlayer* player, bool on);
    uint32_t GetRecentBattleBits() const { return m_RecentBattleBits; }

    // The plagues present, at most one per type, in the order they broke out.
    int32_t GetPlagueCount() const { return static_cast<int32_t>(m_Plagues.size()); }
    // The system carries some plague: fleets arriving there are exposed to it.
    static bool HasPlagueList(const ServerSystem* system) { return system && !system->m_Plagues.empty(); }
    SystemPlague* GetPlague(int32_t index) const;
    SystemPlague* FindPlague(int32_t type) const;
    // Rebuilds the plague type mask from the plagues present.
    void UpdatePlagueTypes();
    // A plague of the type strengthens with the hits, or breaks out. False
    // (nothing changes) without an owner, for an owner immune to the type and
    // for a type no plague is made for.
    bool InfectPlague(int32_t type, StrategyPlayer* attacker, float hits);
    // Ends every plague whose type bit is in the mask.
    void CurePlagues(uint32_t typeMask);
    // Types 0 to 5; any other type does nothing.
    void CurePlagueType(int32_t type);
    bool HasActivePlague() const;
    // The plague step of the system's turn: losses and their event, plagues
    // that end, a colony taken over by the plague's source or wiped out.
    void UpdatePlagues();
    // Each ship of a fleet of the owner leaving the system may catch one of
    // its plagues, chosen at random.
    void SpreadPlagueToFleet(StarFleet* fleet);

    // Slaves. Unloading moves a ship hold's prisoners of the species the
    // owner's species may keep into the slave hold (what does not fit is lost,
    // the full count is recorded as added this turn); a Varu colony takes Varu
    // prisoners in as people; prisoners no one may keep are dropped (logged).
    void UnloadPrisoners(PrisonerHold* hold);
    // The slave step of the system's turn: slaves die off, except those added
    // this turn; the owner hears when the last one is gone.
    void UpdateSlaves();
    // Kind 1 refills the repair support to the colony's repair capacity; other
    // kinds change nothing.
    void ResetSupport(int32_t kind);

    // The system's turn (ServerSystemTurn.cpp), the same on every machine:
    // bonuses, plagues, output and ship building, growth, resources, resupply,
    // recent battles and slaves, in that order.
    void UpdateTurn();
    // The steps of the turn.
    void ApplyInfrastructureBonus();
    void ApplyPopulationBonus();
    void IncreaseSystemBonus();
    // Income, building, terraforming and infrastructure from the output
    // report, which it returns (all zero without an owner).
    SystemOutputReport ApplyOutput();
    void GrowPopulation();
    // Pays the amount into the build queue from the front; finished ships
    // join their fleets and the owner hears of them.
    void ProgressBuildQueue(int32_t amount);
    void ResupplyFriendlyFleets();

    // The lockstep checksum of the system, written to the current sync log.
    uint32_t WriteSyncLog() const;

    StarFleet* m_pDefaultFleet = nullptr;                 // "DefF": carries the default flag
    StarFleet* m_pDefenceFleet = nullptr;                 // "DefSF"
    std::vector<StarFleet*> m_StationFleets;              // "NumGFs", "GF": one per player at most
    uint32_t m_RecentBattleBits = 0;                      // rebuilt from "Bats" when loaded
    int32_t m_TerrainFlags = 0;                           // "TerrFl"
    std::vector<std::unique_ptr<SystemPlague>> m_Plagues; // "NumPlgs2": one per type at most
    int32_t m_NumTurnsOverHarvesting = 0;                 // "TnsOH"
    int32_t m_TurnDestroyed = 0;                          // "TDst"
    // Slaves unloaded this turn per species, which do not die in the same
    // turn; null outside that stretch of the turn.
    std::unique_ptr<std::array<int32_t, PrisonerHold::kSpeciesCount>> m_pSlavesAddedThisTurn;
    int32_t m_BonusTurnCount = 0; // "ntdev": fully developed turns in a row

private:
    // Each per-player entry keeps the player's network id, which saves it.
    template <typename Entry> struct PlayerEntry {
        uint32_t m_PlayerID = 0;
        Entry m_Value;
    };

    const NetworkIDMap* GetIDMap() const;
    int16_t CurrentTurn16() const;
    // The system is its owner's home system.
    bool IsOwnersHome() const;
    // A new fleet of the owner at the system's position, not yet added to the
    // system; null (logged) when the game makes none.
    StarFleet* MakeFleet(StrategyPlayer* owner, const char* name, const char* caller);
    // The home-system rule of an owner change: a player left without a home
    // system that still owns systems makes its first one home.
    static void EnsureHomeSystem(StrategyPlayer* player);
    bool SeesItselfAsFalseOwner(const StrategyPlayer* player, uint32_t ownerID) const;
    template <class F> void BuildQueueFields(F& f);
    template <class F> void PlagueFields(F& f);
    template <class F> void FleetListFields(F& f, const char* countLabel, const char* idLabel,
                                            int32_t maxCount, std::vector<StarFleet*>& fleets);
    // A per-player table as a list of entries, each naming its player by
    // network id; loading keys them by player index through store.
    template <class F, class Table, class Each, class Store>
    void PlayerTableFields(F& f, const char* countLabel, Table& table, Each&& each, Store&& store);
    template <class F> void KnowledgeFields(F& f);
    bool CheckLoadedIndex(int32_t index) const;

    // The player's visible owner entry, or null; the entry, made when missing.
    PlayerEntry<VisibleOwnerEntry>* FindVisibleOwnerEntry(int32_t playerIndex);
    const PlayerEntry<VisibleOwnerEntry>* FindVisibleOwnerEntry(int32_t playerIndex) const;
    PlayerEntry<VisibleOwnerEntry>& VisibleOwnerEntryOf(int32_t playerIndex);

    // "NVO", ascending by player index: a short flat list, as the sensors
    // update and the clients' sync read it for every system and player.
    std::vector<std::pair<int32_t, PlayerEntry<VisibleOwnerEntry>>> m_VisibleOwners;
    std::map<int32_t, PlayerEntry<KnownEncounterEntry>> m_KnownEncounters; // "NVE", by player index
    std::map<int32_t, PlayerEntry<SystemPlayerView>> m_PlayerViews;        // "NVs", by player index
};
