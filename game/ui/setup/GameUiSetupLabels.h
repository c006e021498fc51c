#pragma once
// Registers the front end's texts: one call per file that declares any (see
// engine/core/EngineCoreLabels.h).
void RegisterGameUiSetupLabels();
