/*
 * Decides whether a client may send a message by testing the message and then each one it wraps,
 * stopping at the first refusal. MaySend walks the chain and MaySendOne applies a single sender
 * rule, asking the resolver who runs a player or slot.
 */
#include "engine/net/SenderRule.h"

namespace {

// Deeper wrapping than this is refused outright; legitimate messages wrap once.
constexpr int kMaxWrapDepth = 4;

bool MaySendOne(const NetClientRecord& from, const NetMessage& message,
                const IMessageSenderResolver* resolver)
{
    switch (message.GetType().m_Sender) {
    case SENDER_HOST:
        return false; // a client never speaks for the host
    case SENDER_ANY_CLIENT:
        return true;
    // Without a resolver, or with a negative index, the owner rules refuse before the resolver is
    // asked.
    case SENDER_PLAYER_OWNER: {
        int32_t player = message.GetActingPlayer();
        return resolver && player >= 0 && resolver->RunsPlayer(from, player);
    }
    case SENDER_SLOT_OWNER: {
        int32_t slot = message.GetActingSlot();
        return resolver && slot >= 0 && resolver->RunsSlot(from, slot);
    }
    case SENDER_HOST_CLIENT:
        return resolver && resolver->IsHostClient(from);
    }
    // A sender value outside the cases is refused.
    return false;
}

} // namespace

bool MaySend(const NetClientRecord* from, const NetMessage& message, const IMessageSenderResolver* resolver,
             const NetMessageType*& outBroken)
{
    const NetMessage* current = &message;
    for (int depth = 0; current; ++depth) {
        // Set before the test, so a refusal already points at the record being judged. Depths 0 to
        // 4 may pass; a sixth nested message, at depth 5, is refused, which also ends a chain that
        // loops.
        outBroken = &current->GetType();
        if (!from || depth > kMaxWrapDepth || !MaySendOne(*from, *current, resolver))
            return false;
        current = current->GetWrappedMessage();
    }
    outBroken = nullptr;
    return true;
}

const char* MessageSenderName(MessageSender sender)
{
    switch (sender) {
    case SENDER_HOST:
        return "the host";
    case SENDER_ANY_CLIENT:
        return "any client";
    case SENDER_PLAYER_OWNER:
        return "the player's owner";
    case SENDER_SLOT_OWNER:
        return "the slot's owner";
    case SENDER_HOST_CLIENT:
        return "the host's own client";
    }
    return "nobody";
}
