#pragma once
// Sending a communication message without the composer: the computer players
// and any other code that names the recipients by class and the target by
// object. Each builds the message for the client's local player and hands it
// to StrategyClient::SendCommMessage. They return false only when nothing
// could be built (no client, a kind outside 0-25, an unknown recipient
// class); true once the message was handed over, whether or not the client
// accepted it.
//
// Expiry turns n: below 0 never (0xFFFF), 0 urgent, else the current turn + n.
// Targets are stored by network id, a missing object as 0.
#include <cstdint>

class StarSystem;
class StrategyClient;
class StrategyPlayer;

// Recipient class 0 all, 1 the local player's alliance, 2 the recipient.
// By the kind's target type: player kinds take the target player, system
// kinds the target system, the others none.
bool SendNewCommMessage(StrategyClient* client, int32_t recipientClass, const StrategyPlayer* recipient,
                        int32_t kind, const StarSystem* targetSystem, const StrategyPlayer* targetPlayer,
                        int32_t expiryTurns);
// To everybody (class 0) or to one player (class 2), about a system only: a
// kind that needs a target player goes without one and is refused.
bool SendCommMessageToAll(StrategyClient* client, int32_t kind, const StarSystem* targetSystem,
                          int32_t expiryTurns);
bool SendCommMessageToPlayer(StrategyClient* client, const StrategyPlayer* recipient, int32_t kind,
                             const StarSystem* targetSystem, int32_t expiryTurns);
// To one player about a player only: a system kind goes without its system
// and is refused.
bool SendCommMessageAboutPlayer(StrategyClient* client, const StrategyPlayer* recipient, int32_t kind,
                                const StrategyPlayer* targetPlayer, int32_t expiryTurns);
