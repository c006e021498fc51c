#pragma once
// The host's check of who sent a message (MessageSender on each class's record).
// It runs once per message from a client, before any handler: a message that
// breaks its class's rule is dropped. A message's wrapped message (the command
// inside an NMCommand) must pass its own rule as well.
//
// Which client runs which player or slot is the game's knowledge: the game
// installs a resolver; without one, messages of the owner rules are refused.
#include "engine/net/NetMessage.h"

#include <cstdint>

class NetClientRecord;

class IMessageSenderResolver {
public:
    virtual ~IMessageSenderResolver() = default;
    // True when the client runs that player (an index the game's messages use).
    virtual bool RunsPlayer(const NetClientRecord& client, int32_t player) const = 0;
    // True when the client holds that slot.
    virtual bool RunsSlot(const NetClientRecord& client, int32_t slot) const = 0;
    // True when the client is the host machine's own client.
    virtual bool IsHostClient(const NetClientRecord& client) const { return false; }
};

// True when the client may send the message (and whatever it wraps) to the host.
// A null client may send nothing; so may anyone a message's rule cannot place.
// On false, outBroken is the record whose rule refused it (the message's own or a
// wrapped one's).
bool MaySend(const NetClientRecord* from, const NetMessage& message, const IMessageSenderResolver* resolver,
             const NetMessageType*& outBroken);

// "the host", "any client", "the player's owner" or "the slot's owner".
const char* MessageSenderName(MessageSender sender);
