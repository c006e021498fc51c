#pragma once
// What a strategy player and its ships ask of the strategy simulation that owns
// them (the server's on every machine, or a client's view). The simulation
// classes implement it; tests use a small fake.
#include "engine/core/Math.h"
#include "game/strategy/model/GameTimers.h"

#include <cstdint>
#include <string>

class IClientNotifications;
class IDataStream;
class INodeGraph;
class RandomSource;
class IStarFleet;
class IStarSystem;
class NetworkIDMap;
class NetworkObject;
class NodePathStore;
struct PlayerColor;
class ShipDesign;
class StarMapNode;
class StarFleet;
class StarShip;
class StrategyEvent;
class StrategyPlayer;
class Tech;
class TradeSectorList;
struct DifficultyFactors;

// A player's special-drive values: how node paths decay and how many a system holds.
struct SpecialDriveRecord {
    int32_t m_DecayTurns = 0;
    int32_t m_DecayTraffic = 0;
    int32_t m_PathsPerSystem = 0;
};

// Which player's ships brought a plague into a system (network ids), one
// entry per system; brought by two players' ships, it names none (0).
struct PlagueSource {
    uint32_t m_SystemID = 0;
    uint32_t m_PlayerID = 0;
    int32_t m_Type = -1;

    template <class F> void Fields(F& f)
    {
        f.Int("PSrcSys", m_SystemID);
        f.Int("PSrcPly", m_PlayerID);
        f.Int("PSrcTyp", m_Type);
    }
};

// What the game summary copies from a running game: its name, map shape,
// options, scenario (empty for none) and time limits.
struct GameSummarySettings {
    std::string m_GameName;
    int32_t m_MapShape = 7;
    float m_IncomeModifier = 1.0f;
    float m_ResearchModifier = 1.0f;
    bool m_bAlliances = true;
    bool m_bTeams = false;
    bool m_bEncounters = true;
    std::string m_Scenario;
    GameTimers m_Timers;
};

class IStrategySim {
public:
    virtual ~IStrategySim() = default;
    virtual int32_t GetCurrentTurn() const = 0;
    // The row of the game's difficulty level.
    virtual const DifficultyFactors& GetDifficultyFactors() const = 0;
    // The game-wide research multiplier.
    virtual float GetResearchMultiplier() const = 0;
    // The node graph, or null when the game has none.
    virtual const INodeGraph* GetNodeGraph() const = 0;
    // The game's node path store (the server's node graph, a client's own
    // store), through which path use and the node limits are kept; null when
    // the game has none.
    virtual NodePathStore* GetNodePathStore() const { return nullptr; }

    // The game's fleets, every player's, in the game's order.
    virtual int32_t GetFleetCount() const { return 0; }
    virtual IStarFleet* GetFleetAt(int32_t index) const { return nullptr; }

    // The strategy server's random source, from which every rule step draws;
    // null where the game has none (a client's view, a test).
    virtual RandomSource* GetRandomSource() const { return nullptr; }

    // The player's special-drive values from its best drive tech; false when
    // it has none.
    virtual bool GetSpecialDriveValues(const StrategyPlayer* player, SpecialDriveRecord& out) const
    {
        return false;
    }

    // The game's star systems in creation order (a system's index is its place).
    virtual int32_t GetSystemCount() const { return 0; }
    virtual IStarSystem* GetSystemAt(int32_t index) const { return nullptr; }
    // The players; a player's index is its place.
    virtual int32_t GetPlayerCount() const { return 0; }
    virtual StrategyPlayer* GetPlayerAt(int32_t index) const { return nullptr; }
    // The map of every player, system, location, fleet, ship and design by
    // network id; null when the game keeps none.
    virtual NetworkIDMap* GetNetworkIDMap() const { return nullptr; }

    // Fleets that fly node lines without a path and open one as they go: a
    // fleet joins when it gains such a ship and leaves when it loses the last.
    virtual void AddNodeTransitFleet(StarFleet* fleet) {}
    virtual void RemoveNodeTransitFleet(StarFleet* fleet) {}

    // Creation and deletion of fleets and ships, registered under the given
    // network id. A new ship is in no fleet yet; a null name gives the owner's
    // next fleet name. Games that make none answer null.
    virtual StarFleet* CreateFleet(uint32_t id, StrategyPlayer* owner, const Vec3& position, const char* name)
    {
        return nullptr;
    }
    // The caller owns a new ship until it puts it into a fleet.
    virtual StarShip* CreateShip(uint32_t id, StrategyPlayer* owner, ShipDesign* design) { return nullptr; }
    virtual void DeleteFleet(StarFleet* fleet, bool deleteShips, int32_t reason) {}
    // A network id not yet handed out on this machine; 0 when there is none.
    virtual uint32_t NextObjectID() { return 0; }

    // The game's AI difficulty (0, 1, 2, or another value for none of them).
    virtual int32_t GetAIDifficultyID() const { return -1; }
    // Hands a numbered event and its record (alive for the call only) to the
    // host's strategy event sink; machines without one drop it.
    virtual void PostStrategyEvent(StrategyPlayer* player, int32_t eventId, const StrategyEvent* record) {}

    // Where the rules queue the players' client notifications; null where the
    // game keeps none (a client's view, a test).
    virtual IClientNotifications* GetClientNotifications() const { return nullptr; }

    // The simulation's cancel-build step: removes the order with that id from
    // the system's queue, refunding its paid cost to the owner when refund is
    // set and the order was not started. False (refund 0) when nothing was
    // removed; games that build nothing remove nothing.
    virtual bool CancelBuild(IStarSystem* system, int32_t orderID, bool refund, int32_t& outRefund)
    {
        outRefund = 0;
        return false;
    }
    // The game's trade sectors; null where the game keeps none.
    virtual TradeSectorList* GetTradeSectorList() const { return nullptr; }
    // Gives the player every node path at the system its species may use, as
    // exploring the system would.
    virtual void RevealNodePaths(IStarSystem* system, StrategyPlayer* player) {}

    // Files an event of the current turn in the player's event log, located at
    // the node (null for none): the rule steps' one way to tell a player.
    virtual void PostEventToPlayer(StrategyPlayer* player, const char* label, const std::string& summary,
                                   const std::string& message, StarMapNode* location)
    {
    }
    // Notes the player as the source of the plague that took hold in the
    // system and answers the system's entry; games that keep no plague
    // sources answer an empty one.
    virtual PlagueSource RecordPlagueSource(int32_t type, IStarSystem* system, StrategyPlayer* player)
    {
        return {};
    }
    // Hands the system to the player whose plague of that type took it over.
    virtual void AssimilateSystem(IStarSystem* system, StrategyPlayer* player, int32_t plagueType) {}
    // Sends a numbered server event about the object to every player (code 1
    // a colony abandoned, 2 a colony lost).
    virtual void EmitServerEvent(NetworkObject* object, int32_t code, int32_t data) {}
    // The ideal suitability of a species; a player's starting ideal where the
    // game keeps no table.
    virtual float GetSpeciesIdealSuitability(int32_t species) const { return 10.0f; }

    // The game-wide income factor times the player's difficulty rate (the
    // game-wide one alone for no player); the player's own income modifier is
    // not part of it.
    virtual double GetIncomeFactor(const StrategyPlayer* player) const { return 1.0; }
    // The server marked the system for the Varu (their colonies grow faster there).
    virtual bool IsMarkedSystem(const IStarSystem* system) const { return false; }
    // Hands the ships to the player: they are made again for it where they
    // stood (the server's ReceiveShips tells how; options are its option
    // bits). outShips, when given, receives one new ship (or null) per ship.
    // Games that keep no fleets hand over nothing.
    virtual void TransferShipsToPlayer(StrategyPlayer* player, StarShip* const* ships, int32_t count,
                                       int32_t options, StarShip** outShips)
    {
    }
    // A ship left a system's yards: the simulation registers it with its
    // owner and files the build-completion record.
    virtual void OnShipBuilt(StarShip* ship, const struct BuildCompletionRecord& record) {}
    // Deletes the first communication message with that comm id from the
    // player's list; nothing when there is none. The game's simulation also
    // tells its listeners.
    virtual void RemoveCommMessage(StrategyPlayer* player, int32_t commId);

    // What a player's research completion asks of the server's rules: the
    // research-error roll still due for the player's current project, the cure
    // of the plague types in the mask (bit t for type t) from everything the
    // player holds, and the news that the player acquired the tech. Games
    // without those rules do nothing.
    virtual void RollResearchErrorAccident(StrategyPlayer* player) {}
    virtual void CurePlayer(StrategyPlayer* player, uint32_t typesMask) {}
    virtual void OnPlayerTechAcquired(StrategyPlayer* player, Tech* tech) {}
    // The game's name, options and limits as the game summary keeps them;
    // games that keep none leave the record as constructed.
    virtual void GetSummarySettings(GameSummarySettings& out) const {}
    // The synchronisation checksum of the whole game, written into the current
    // sync log; 0 where the game computes none.
    virtual int32_t ComputeSyncChecksum() const { return 0; }

    // Saved games. The simulation's own object ("Sim"): games that keep none
    // write an empty object and load nothing (false).
    virtual void SaveGameState(IDataStream& stream) {}
    // False, with a log line, when the object did not hold a whole game.
    virtual bool LoadGameState(IDataStream& stream) { return false; }
    // Set from the first object of a saved game's load to the last.
    virtual void SetLoadingSavedGame(bool loading) {}
    // The end of a saved game's load: the simulation's statistics log, its id
    // map refresh and the re-validation of its designs.
    virtual void OnSavedGameLoaded() {}
    // The colour every rebel computer player is drawn in; false while the game
    // knows none (a saved game's rebels then keep the colour they were saved with).
    virtual bool GetRebelColor(PlayerColor& out) const { return false; }
    // Sets a ship's standing action; the game's simulation also keeps its list
    // of busy ships in step. Model code that stops an action goes through here.
    virtual bool SetShipAction(StarShip* ship, int32_t action);
};

// What the simulation keeps of each ship built in the turn.
struct BuildCompletionRecord {
    uint32_t m_OwnerID = 0;
    uint32_t m_SystemID = 0;
    uint32_t m_DesignID = 0;
    int32_t m_InitialConCost = 0;
    int32_t m_InitialSavCost = 0;
    int32_t m_RemainingConCost = 0;
    int32_t m_OrderID = 0;
    uint32_t m_ShipID = 0;
};
