#pragma once
// What the strategy layer asks of the combat server that hosts a battle: its
// connected clients, which participant of the encounter each one controls,
// and the launch. The combat session implements it; tests use a fake.
#include <cstdint>
#include <string>

struct EncounterLaunchParams;

class ICombatServer {
public:
    virtual ~ICombatServer() = default;
    // Connected clients are numbered 0 to GetClientCount() - 1, in the
    // server's order.
    virtual int32_t GetClientCount() const = 0;
    // The number of the client with that id, -1 when none is connected.
    virtual int32_t FindClientById(const std::string& clientId) const = 0;
    // The participant index the client controls, -1 for none.
    virtual void SetClientPlayer(int32_t client, int32_t participant) = 0;
    virtual int32_t GetClientPlayer(int32_t client) const = 0;
    // Starts the battle; false when the server cannot launch it yet.
    virtual bool Launch(const EncounterLaunchParams& params) = 0;
};
