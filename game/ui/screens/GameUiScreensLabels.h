#pragma once
// The texts and tunable constants of the strategy screens, registered at start-up.
void RegisterGameUiScreensLabels();
