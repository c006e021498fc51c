#pragma once
// What a computer player's AI offers the strategy layer. The AI itself (the
// scripted computer player) lives in the layers above; the application's AI
// runner makes one for a client (IClientAIRunner), the client attaches itself
// to it and detaches before the runner frees it, and the application moves
// the AI's private data in and out of saved games through it.
//
// It is the client's listener as the server sees it (ClientListener): it
// hears every event the client handles, the chat the client receives and the
// server's turn-start for the AI, and gives the fleet assignments that go out
// with the player's orders.
#include "engine/core/ISerializable.h"
#include "game/strategy/model/AIAgenda.h"

#include <cstdint>
#include <memory>

class StrategyClient;
class SNMChat;
class StrategyEvent;
class StrategyIdMap;
class TurnEncounter;
struct AICustomDataRequest;

// A scenario's object that joins a computer player's AI (its extra attitude
// factors); the scenario keeps it alive while the AI holds it.
class AIContextListener {
public:
    virtual ~AIContextListener() = default;
};

class StrategyAIContext : public ClientListener {
public:
    virtual ~StrategyAIContext() = default;

    // The client whose player the AI plays; null when the client lets go of
    // the AI (it is replaced or the client goes).
    virtual void AttachClient(StrategyClient* client) = 0;

    // Loading: fills the request's data slot with a fresh object of the AI's
    // private data (left null when the AI keeps none). The application reads
    // the saved entry into it, or leaves it fresh when the saved game has none.
    virtual void CreateCustomData(AICustomDataRequest& request) = 0;
    // Takes over the object made by CreateCustomData.
    virtual void UseCustomData(std::unique_ptr<ISerializable> data) = 0;

    // Saving: the AI's private data, lent for the one save; null for none.
    virtual ISerializable* GetCustomData() = 0;

    // The AI's answer to an encounter query for its player (the encounter
    // decision code the server stores); 5 declines.
    virtual int32_t ChooseEncounter(const TurnEncounter& encounter) { return 5; }
    // Adds the scenario's listener once; null is ignored.
    virtual void AddContextListener(AIContextListener* listener) {}
    // The AI's state into the current sync log; its checksum. Only the host
    // runs the AI: the state goes to this machine's log, never into the
    // checksum machines compare.
    virtual uint32_t SyncLogState() const { return 0; }
};
