#pragma once
// Whether a strategy game runs on this machine. The strategy application sets
// it when a game starts and clears it when the game ends; the model's checks
// that differ inside and outside a game read it.
bool IsStrategyGameRunning();
void SetStrategyGameRunning(bool running);
