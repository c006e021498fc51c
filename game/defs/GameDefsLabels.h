#pragma once
// Registers the definitions' texts and constants: one call per file that
// declares any (see engine/core/EngineCoreLabels.h).
void RegisterGameDefsLabels();
