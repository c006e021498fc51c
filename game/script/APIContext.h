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
#include <cstdint>

class MapGenParams;
class StarFleet;
class StrategyClient;
class StrategyServer;

// The builder states other than the game setup (which is the strategy
// server's ScriptGameSetup). The design, alliance, fleet and transfer
// builders fill them with their contents; for now they only hold their place
// in the context's lifecycle.
struct ScriptAllianceState {};
struct ShipDesignState {};
struct ShipTransferState {
    uint32_t m_DestinationFleetId = 0; // 0: a new fleet
};
struct BuildFleetState {};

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
