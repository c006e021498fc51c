#pragma once
// Registers the combat view's texts and constants: one call per file that
// declares any (see engine/core/EngineCoreLabels.h).
void RegisterGameCombatViewLabels();
