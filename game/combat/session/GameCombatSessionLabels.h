#pragma once
// Registers the combat session's texts: one call per file that declares any
// (see engine/core/EngineCoreLabels.h).
void RegisterGameCombatSessionLabels();
