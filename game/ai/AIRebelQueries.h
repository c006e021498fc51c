#pragma once
// Two questions about the rebel AI players (players with the rebel flag).
#include <cstdint>

class IStrategySim;
class StrategyClient;

// Bit i set when player i of the client's player list is a rebel; 0 for no client.
uint32_t RebelPlayerMask(const StrategyClient* client);
// Whether some rebel of the game is still active (not out of the game);
// false for no game.
bool AnyRebelPlayerActive(const IStrategySim* game);
