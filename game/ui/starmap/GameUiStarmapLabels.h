#pragma once
// Registers the star map's texts and constants; start-up calls it through the
// game's registration, before the string table and the constants load.
void RegisterGameUiStarmapLabels();
