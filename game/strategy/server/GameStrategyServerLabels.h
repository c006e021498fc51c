#pragma once
// Registers the strategy server's texts and constants: one call per file that
// declares any (see engine/core/EngineCoreLabels.h).
void RegisterGameStrategyServerLabels();
