#include "game/app/GameMessages.h"

#include "engine/net/MessageRegistration.h"
#include "game/strategy/model/StrategyMessages.h"

bool RegisterGameMessages()
{
    // Families in wire order; the battle families offer theirs here first once
    // they exist.
    const bool offered = OfferStrategyMessages();
    RegisterAllMessages();
    return offered;
}
