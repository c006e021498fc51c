#include "game/app/GameMessages.h"

#include "engine/net/MessageRegistration.h"
#include "game/combat/session/CombatCommand.h"
#include "game/combat/session/CombatNetworkMessages.h"
#include "game/strategy/model/StrategyMessages.h"

bool RegisterGameMessages()
{
    // Families in wire order: the battle's commands, then its network messages.
    OfferCombatCommands();
    OfferCombatNetworkMessages();
    const bool offered = OfferStrategyMessages();
    RegisterAllMessages();
    return offered;
}
