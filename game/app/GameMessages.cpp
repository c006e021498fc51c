#include "game/app/GameMessages.h"

#include "engine/net/MessageRegistration.h"
#include "game/combat/session/CombatCommand.h"
#include "game/strategy/model/StrategyMessages.h"

bool RegisterGameMessages()
{
    // Families in wire order: the battle's commands first; the battle's network
    // messages offer theirs here once they exist.
    OfferCombatCommands();
    const bool offered = OfferStrategyMessages();
    RegisterAllMessages();
    return offered;
}
