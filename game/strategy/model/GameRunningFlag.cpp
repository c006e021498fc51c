/*
 * Holds one process-wide flag, false until the setter is first called.
 */
#include "game/strategy/model/GameRunningFlag.h"

namespace {

bool s_bGameRunning = false;

} // namespace

bool IsStrategyGameRunning()
{
    return s_bGameRunning;
}

void SetStrategyGameRunning(bool running)
{
    s_bGameRunning = running;
}
