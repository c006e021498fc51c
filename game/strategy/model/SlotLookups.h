#pragma once
// Lookups the lobby and the trade screens share.
#include <cstdint>

class IStarSystem;
class PlayerSlotList;

// Some part of the slot is this machine's to edit (name, species, colour or badge).
bool CanEditSlot(const PlayerSlotList* list, int32_t index);
// The share of a system's defence that its trade routes take (1500 each), 0 to 1.
float SystemRouteLoadFor(float defenseValue, int32_t routeCount);
// The same for a system, against the first value of its defence rating.
float SystemRouteLoad(const IStarSystem* system, int32_t routeCount);
