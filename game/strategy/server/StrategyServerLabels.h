#pragma once
// The strategy server's labels that no rule step registers yet (see the .cpp).
#include <cstdint>

// Registers those labels; returns their number.
int32_t RegisterStrategyServerLabels();
// The label at the index, in registration order; "" outside the list.
const char* GetStrategyServerLabel(int32_t index);
