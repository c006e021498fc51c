#pragma once
// What the strategy layer asks of a computer player's AI. The AI itself lives
// above the strategy layer; these are the two faces the turn driver and the
// clients see of it.
#include "engine/core/RefCounted.h"

#include <cstdint>
#include <memory>

class SNMChat;
class StrategyEvent;
class StrategyIdMap;

// A player's plan of several turns. The turn driver advances it with phase 0
// while it processes a turn and with phase 1 after the encounter results, and
// deletes it once it reports itself finished.
class AIAgenda {
public:
    enum Phase : int32_t {
        PHASE_TURN = 0,
        PHASE_AFTER_ENCOUNTERS = 1,
    };
    virtual ~AIAgenda() = default;
    virtual void Advance(int32_t phase) = 0;
    virtual bool IsFinished() const = 0;
};

// Advances the agenda (none: nothing to do) and deletes it once finished.
void AdvanceAgenda(std::unique_ptr<AIAgenda>& agenda, int32_t phase);

// A computer player's AI as its client's listener: it hears every event the
// client posts and the chat the client receives, and hands over the fleet
// assignments that go out with the player's orders. Reference counted: the
// client releases its reference when it lets go.
class ClientListener : public RefCounted {
public:
    // Every event the client handles, after the client applied it; the
    // record lives for the call only.
    virtual void OnClientEvent(int32_t eventId, const StrategyEvent* record) {}
    virtual void OnChat(const SNMChat& message) {}
    // The fleet assignments for the end-of-turn message; null for none.
    virtual const StrategyIdMap* GetFleetAssignments() const { return nullptr; }
};
