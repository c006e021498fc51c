#pragma once
// What the host's handlers of the strategy messages ask of the strategy
// network server that runs them: sending to one client or to all, closing a
// client's connection, and the names and roles of the connected clients.
// Clients are named by the ids the networking layer gave them; the handlers
// never see connection records. The strategy network server implements it;
// tests use small fakes.
#include <cstdint>
#include <string>

class NetMessage;

class IStrategyHostLink {
public:
    virtual ~IStrategyHostLink() = default;
    virtual void SendTo(int32_t clientId, NetMessage& message) = 0;
    virtual void SendToAll(NetMessage& message) = 0;
    // Disconnects the client.
    virtual void Kick(int32_t clientId) = 0;
    // The client's name for log lines; "" for an unknown client.
    virtual std::string GetClientName(int32_t clientId) const = 0;
    // The host machine's own client.
    virtual bool IsHostClient(int32_t clientId) const = 0;
};
