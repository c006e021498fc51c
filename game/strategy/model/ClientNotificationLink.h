#pragma once
// How the strategy rules reach the notification queues of the players'
// clients. The rules live below the client's library, so they post through
// this interface; the client's queue (ClientNotifications) implements it and
// the simulation hands it out (IStrategySim::GetClientNotifications).
#include <cstdint>

// The numbers the rules post; what a client does with each is its own.
enum ClientNotificationNumber : int32_t {
    CLIENT_NOTIFY_NO_RESOURCES = 21,          // mining or refining stopped for lack of resources
    CLIENT_NOTIFY_MINING_SHIP_FULL = 32,      // a mining ship's hold is full
    CLIENT_NOTIFY_ORE_DROPPED = 36,           // ore was dropped off
    CLIENT_NOTIFY_RESEARCH_UNDERBUDGET = 40,  // research completed under budget
    CLIENT_NOTIFY_OVERHARVEST = 41,           // a system is overharvested
    CLIENT_NOTIFY_NODE_DECAY_FLEET_LOSS = 54, // fleets destroyed by node decay
};

class IClientNotifications {
public:
    virtual ~IClientNotifications() = default;
    // Queues the number for the player of that index, behind the ones queued
    // before; false, with a log line, when the index names no player.
    virtual bool PostNotification(int32_t playerIndex, int32_t number) = 0;
};
