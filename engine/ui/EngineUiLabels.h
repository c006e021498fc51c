#pragma once
// Registers the interface library's texts and constants: one call per file that
// declares any (see engine/core/EngineCoreLabels.h).
void RegisterEngineUiLabels();
