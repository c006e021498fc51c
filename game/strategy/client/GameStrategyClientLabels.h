#pragma once
// Registers the strategy client's texts and constants: one call per file that
// declares any (see engine/core/EngineCoreLabels.h).
void RegisterGameStrategyClientLabels();
