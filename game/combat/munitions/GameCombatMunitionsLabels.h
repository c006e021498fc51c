#pragma once
// The munitions' start-up: the launcher and bolt factories the battle uses,
// the entity classes and the tunable constants.
void RegisterGameCombatMunitionsLabels();
