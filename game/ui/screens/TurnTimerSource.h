#pragma once
// The countdown of the strategy screens' bars: the turn time left of the
// current main screen's client while its game has a turn time limit, with a
// warning from 20 seconds on while the local player has not ended the turn.
// Seconds left and the warning threshold; the largest float for both without a
// main screen or a turn timer, and for the threshold once the turn is ended.
void TurnTimerSource(float* outSecondsLeft, float* outWarningThreshold);
