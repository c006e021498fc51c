/*
 * Reads the current main screen's client at each call and writes the turn's remaining seconds and
 * the warning threshold, keeping no state between calls.
 */
#include "game/ui/screens/TurnTimerSource.h"

#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/ui/screens/StarMapScreen.h"

#include <cfloat>

void TurnTimerSource(float* outSecondsLeft, float* outWarningThreshold)
{
    float secondsLeft = FLT_MAX;
    float threshold = FLT_MAX;
    if (StarMapScreen* screen = StarMapScreen::GetCurrent()) {
        const StrategyClient& client = screen->GetClient();
        const float left = client.GetTurnTimeLeft();
        // kNoTimeLimit is a marker, not a duration, so it must not reach the caller as seconds.
        if (left != StrategyClient::kNoTimeLimit) {
            secondsLeft = left;
            if (!client.HasEndedTurn())
                threshold = StarMapScreen::kTurnWarningSeconds;
        }
    }
    // Either pointer may be null when the caller wants just one value.
    if (outSecondsLeft)
        *outSecondsLeft = secondsLeft;
    if (outWarningThreshold)
        *outWarningThreshold = threshold;
}
