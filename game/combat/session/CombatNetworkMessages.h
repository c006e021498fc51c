#pragma once
// The battle's own network messages, beside the combat commands that travel
// inside NMCommand: the server releases frames (CNMUpdate) and the clients
// report them run (CNMUpdateComplete); the launch is acknowledged; the
// ship-selection lobby's messages; and the notice of a silent client.
// Bodies travel unlabelled in the order of their fields.
#include "engine/net/NetMessage.h"
#include "game/strategy/model/ShipLaunchParams.h"

#include <cstdint>
#include <string>
#include <vector>

// Server to all clients: the next frames may run.
class CNMUpdate : public NetMessage {
    NET_MESSAGE_TYPE(CNMUpdate)
public:
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);

    int32_t m_UpdateId = 0;   // number of the update's first frame
    float m_FrameStep = 0.0f; // seconds
    int32_t m_FrameCount = 0; // the client keeps it as a signed 8-bit value
};

// Client to server: the last frame of the update has run.
class CNMUpdateComplete : public NetMessage {
    NET_MESSAGE_TYPE(CNMUpdateComplete)
public:
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);

    int32_t m_UpdateId = -1;
};

// Client to server, at the start of its load.
class CNMLaunchAck : public NetMessage {
    NET_MESSAGE_TYPE(CNMLaunchAck)
public:
    void Load(IDataStream&) override {}
    void Save(IDataStream&) override {}
};

// Host to a client that just connected while ship selection is open.
class CNMUserSelectsShips : public NetMessage {
    NET_MESSAGE_TYPE(CNMUserSelectsShips)
public:
    void Load(IDataStream&) override {}
    void Save(IDataStream&) override {}
};

// A client's ship-selection screen to the server: the ships it chose and the
// species it chose them for.
class CNMUserShips : public NetMessage {
    NET_MESSAGE_TYPE(CNMUserShips)
public:
    static constexpr int32_t kMaxShips = 4096;

    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);

    std::vector<ShipLaunchParams> m_Ships;
    int32_t m_Species = 0;
};

// Host to all clients: a client joined the lobby as that player.
class CNMPlayerJoined : public NetMessage {
    NET_MESSAGE_TYPE(CNMPlayerJoined)
public:
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);

    int32_t m_PlayerIndex = -1;
    std::string m_Name;
};

// Host to all clients: that player's client left the lobby.
class CNMPlayerLeft : public NetMessage {
    NET_MESSAGE_TYPE(CNMPlayerLeft)
public:
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);

    int32_t m_PlayerIndex = -1;
};

// Server to all clients: a client stopped (false) or resumed (true) sending.
class CNMClientNotResponding : public NetMessage {
    NET_MESSAGE_TYPE(CNMClientNotResponding)
public:
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);

    int32_t m_PlayerIndex = -1;
    bool m_bResponding = false;
};

// Offers the eight classes for their places in the wire order.
void OfferCombatNetworkMessages();
