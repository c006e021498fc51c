#pragma once
// Registers the strategy records' and the galaxy's texts and constants: one
// call per file that declares any (see engine/core/EngineCoreLabels.h).
void RegisterGameStrategyModelLabels();
