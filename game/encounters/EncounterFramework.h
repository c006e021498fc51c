#pragma once
// The encounter code's start-up: it installs the makers of the non-player
// actor's scripts (SetScriptObjectMakers) and its answers to the strategy
// game's encounter questions (SetEncounterLinks), and registers its texts.
// The game's start-up calls RegisterGameEncountersLabels with the other
// libraries' label functions, so every machine runs the same encounters.

// Installs the makers and the links; calling it again changes nothing.
void InstallEncounterFramework();
// The framework's texts and constants, then InstallEncounterFramework.
void RegisterGameEncountersLabels();
