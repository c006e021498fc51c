#include "game/strategy/client/GameStrategyClientLabels.h"

// One per file of this library that declares texts or constants.
void RegisterClientUILabels();
void RegisterStrategyClientQueriesLabels();

void RegisterGameStrategyClientLabels()
{
    RegisterClientUILabels();
    RegisterStrategyClientQueriesLabels();
}
