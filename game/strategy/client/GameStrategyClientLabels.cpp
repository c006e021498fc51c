#include "game/strategy/client/GameStrategyClientLabels.h"

// One per file of this library that declares texts or constants.
void RegisterChatLogLabels();
void RegisterClientUILabels();
void RegisterGameBrowserLabels();
void RegisterNatJoinLabels();
void RegisterStrategyClientQueriesLabels();

void RegisterGameStrategyClientLabels()
{
    RegisterChatLogLabels();
    RegisterClientUILabels();
    RegisterGameBrowserLabels();
    RegisterNatJoinLabels();
    RegisterStrategyClientQueriesLabels();
}
