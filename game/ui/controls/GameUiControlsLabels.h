#pragma once
// Registers the strategy controls' texts and constants: one call per file that
// declares any (see engine/core/EngineCoreLabels.h).
void RegisterGameUiControlsLabels();
