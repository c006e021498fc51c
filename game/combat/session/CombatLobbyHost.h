#pragma once
// The host's side of the pre-battle lobby of a skirmish: every client that
// joins gets the lowest free player slot, hears whether it may choose its
// own ships, and every machine hears who joined and who left. A client's
// chosen species and ships (CNMUserShips) are checked and kept, the later
// choice replacing the earlier. On "Launch Game" the host builds the battle's
// launch record from the scenario, the slots and the choices, or reads it
// whole from the scenario file, and hands it to the battle server.
//
// The battle server owns the lobby host from its hosting until the launch.
#include "game/combat/session/CombatNetworkServer.h"
#include "game/strategy/model/ShipLaunchParams.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CNMUserShips;

class CombatLobbyHost : public IShipSelectionCoordinator {
public:
    // What one connected client has chosen.
    struct ClientSelection {
        int32_t m_Slot = -1;
        int32_t m_Species = 0;
        std::vector<ShipLaunchParams> m_Ships;
    };

    // Most ships one client may bring.
    static constexpr int32_t kMaxShipsPerClient = 64;
    // The launch option bits of the host settings the lobby reads.
    static constexpr uint8_t kOwnClientNoSelection = 0x02;
    static constexpr uint8_t kLaunchFromFile = 0x04;

    explicit CombatLobbyHost(CombatNetworkServer& server);

    // Server hooks.
    void OnClientConnected(CombatClientRecord& client) override;
    void OnClientDisconnected(CombatClientRecord& client) override;
    // True when the message was a CNMUserShips (taken or refused).
    bool OnMessage(CombatClientRecord& client, NetMessage& message) override;

    void BuildLaunchParams(CombatLaunchParams& params) const;
    // Builds the launch and hands it to the server, which deletes this lobby
    // host: nothing may touch it afterwards. False when the server refused.
    bool Launch();

    bool AreUserShipsAllowed() const { return m_bUserShipsAllowed; }
    // The selection of that client, or null.
    const ClientSelection* FindSelection(const CombatClientRecord& client) const;
    size_t GetClientCount() const { return m_Clients.size(); }

    // The scenario summary's "user_ships_allowed"; false when the file cannot
    // be read or says nothing.
    static bool ReadUserShipsAllowed(const std::string& scenarioPath);
    // A scenario path is a name inside the data tree's combat mission folder.
    static bool IsScenarioPath(const std::string& path);

private:
    // The entry of the client, or null.
    ClientSelection* Find(const CombatClientRecord& client);
    int32_t ChooseSlot() const;
    // The safe form of a client's choice: false (logged) refuses it.
    bool CheckUserShips(const CombatClientRecord& client, const CNMUserShips& message) const;

    CombatNetworkServer& m_Server;
    // Keyed by the order in which the clients joined, so the launch lists
    // their ships in an order every run repeats (the client records'
    // addresses would not).
    struct Entry {
        const CombatClientRecord* m_pClient = nullptr;
        ClientSelection m_Selection;
    };
    std::map<int64_t, Entry> m_Clients;
    int64_t m_NextJoin = 0;
    bool m_bUserShipsAllowed = false;
};
