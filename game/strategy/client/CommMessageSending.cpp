/*
 * Reduces a message kind plus a system pointer and a player pointer to the single target id that
 * StrategyClient::SendCommMessage takes, then hands the message over. The four public functions
 * differ only in which arguments they fix, and all end in Send. Send lets TargetFor choose the id
 * by the kind and checks the recipient class before it calls the client. Nothing is kept between
 * calls.
 */
#include "game/strategy/client/CommMessageSending.h"

#include "engine/core/Log.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/CommMessage.h"
#include "game/strategy/model/StrategyPlayer.h"

#include <memory>

namespace {

uint32_t IdOf(const StarSystem* system)
{
    return system ? system->GetID() : 0u;
}

uint32_t IdOf(const StrategyPlayer* player)
{
    return player ? player->GetID() : 0u;
}

// The target id the client's class-based send files by the kind's target
// type; false for a kind outside 0-25.
bool TargetFor(int32_t kind, const StarSystem* system, const StrategyPlayer* player, uint32_t& out)
{
    // This message is built only to ask the kind for its target type and is freed on return. The
    // client receives the kind and the id, never this object.
    const std::unique_ptr<CommMessage> probe = CreateCommMessage(kind);
    if (!probe)
        return false;
    switch (probe->GetTargetType()) {
    case CommMessage::TARGET_PLAYER:
        out = IdOf(player);
        break;
    case CommMessage::TARGET_SYSTEM:
        out = IdOf(system);
        break;
    // The pointers are ignored for these kinds, so a system or player passed along by mistake does
    // not reach the message.
    default:
        out = 0;
        break;
    }
    return true;
}

bool Send(StrategyClient* client, int32_t recipientClass, const StrategyPlayer* recipient, int32_t kind,
          const StarSystem* system, const StrategyPlayer* player, int32_t expiryTurns)
{
    uint32_t target = 0;
    // The client is tested first, so no probe is built without one. TargetFor must run before the
    // send because it fills target.
    if (!client || !TargetFor(kind, system, player, target))
        return false;
    if (recipientClass < 0 || recipientClass > 2) {
        LogDebug("SendNewCommMessage: unknown recipient class %d\n", recipientClass);
        return false;
    }
    // Its refusal (an invalid message) is the client's; the message was handed over.
    client->SendCommMessage(recipientClass, recipient, kind, target, expiryTurns);
    return true;
}

} // namespace

bool SendNewCommMessage(StrategyClient* client, int32_t recipientClass, const StrategyPlayer* recipient,
                        int32_t kind, const StarSystem* targetSystem, const StrategyPlayer* targetPlayer,
                        int32_t expiryTurns)
{
    return Send(client, recipientClass, recipient, kind, targetSystem, targetPlayer, expiryTurns);
}

bool SendCommMessageToAll(StrategyClient* client, int32_t kind, const StarSystem* targetSystem,
                          int32_t expiryTurns)
{
    return Send(client, 0, nullptr, kind, targetSystem, nullptr, expiryTurns);
}

bool SendCommMessageToPlayer(StrategyClient* client, const StrategyPlayer* recipient, int32_t kind,
                             const StarSystem* targetSystem, int32_t expiryTurns)
{
    return Send(client, 2, recipient, kind, targetSystem, nullptr, expiryTurns);
}

bool SendCommMessageAboutPlayer(StrategyClient* client, const StrategyPlayer* recipient, int32_t kind,
                                const StrategyPlayer* targetPlayer, int32_t expiryTurns)
{
    return Send(client, 2, recipient, kind, nullptr, targetPlayer, expiryTurns);
}
