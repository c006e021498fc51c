#pragma once
// The script context: which game the script functions act on. Script
// functions carry no game object, so each finds its game here:
// - the client functions (cl_) and the AI functions (ai_) act on the strategy
//   client on top of the script client stack (ScriptClientStack, one stack
//   for the whole process: code that runs scripts for a client pushes it
//   first and pops it on every way out);
// - the server functions (sv_) act on the running strategy server;
// - requests too large for one call are assembled in builder states, at most
//   one pending of each kind, owned here until they are carried out, replaced
//   by the next Begin of their kind or cleared at shutdown.
// Main thread only; nothing here locks.
#include "game/strategy/model/ShipBlueprint.h"

#include <cstdint>
#include <string>
#include <vector>

class MapGenParams;
class StarFleet;
class StrategyClient;
class StrategyServer;

// The builder states other than the game setup (which is the strategy
// server's ScriptGameSetup). Objects of the game are held by network id and
// looked up when used: a script may run hooks between two builder calls.

// The pending alliance: the members' index bits and the number they share.
struct ScriptAllianceState {
    int32_t m_AllianceId = -1;
    uint32_t m_MemberMask = 0;
    uint32_t m_NonAggressionMask = 0; // no call sets it
};

// The pending design: the blueprint being built, whom it is for and the
// validation codes that are not to be reported.
struct ShipDesignState {
    ShipBlueprint m_Blueprint;
    uint32_t m_OwnerId = 0;
    bool m_bClientOwner = false; // the owner is in the top client's view
    std::vector<int32_t> m_IgnoredCodes;
};

// The pending ship transfer: ships moved from one system into one fleet.
struct ShipTransferState {
    uint32_t m_PlayerId = 0;
    uint32_t m_LocationId = 0;         // the first ship's system; 0 for none
    uint32_t m_DestinationFleetId = 0; // 0: a new fleet
    std::vector<int32_t> m_ShipIds;
};

// The pending fleet of new server ships.
struct BuildFleetState {
    uint32_t m_OwnerId = 0;
    uint32_t m_SystemId = 0; // 0: deep space
    float m_Position[3] = {0.0f, 0.0f, 0.0f};
    std::string m_Name;
    std::vector<uint32_t> m_ShipIds;
};

class APIContext {
public:
    // The client on top of the stack as a strategy client; null when nothing
    // (or a null client) is pushed.
    static StrategyClient* GetTopClient();
    // The entries in use, the null base entry included (1 with nothing pushed).
    static int32_t GetDepth();

    // Where GetScriptServer finds the running game's server: the application
    // installs a source at start-up (null: no server ever).
    using ServerSource = StrategyServer* (*)();
    static void SetServerSource(ServerSource source);

    // The builder states. Each Begin replaces a pending state of its kind,
    // with the warning "APIContext: Previous <kind> is lost."; the old one is
    // destroyed without being carried out.
    static void BeginGameSetupState();
    static void BeginAllianceState();
    static void BeginShipDesignState();
    static void BeginShipTransferState(StarFleet* destination);
    static void BeginBuildFleetState();
    // Destroys every pending state (the game setup with its map record).
    static void ClearStates();

    // The pending states; null when none of that kind is pending. The owner
    // that carries one out ends it with the matching End.
    static ScriptAllianceState* GetAllianceState();
    static ShipDesignState* GetShipDesignState();
    static ShipTransferState* GetShipTransferState();
    static BuildFleetState* GetBuildFleetState();
    static void EndAllianceState();
    static void EndShipDesignState();
    static void EndShipTransferState();
    static void EndBuildFleetState();
};

// The strategy server of the running game; null when no game runs.
StrategyServer* GetScriptServer();
