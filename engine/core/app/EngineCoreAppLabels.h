#pragma once
// Registers the application frame's texts and constants: one call per file that
// declares any (see engine/core/EngineCoreLabels.h).
void RegisterEngineCoreAppLabels();
