/*
 * Collects, plays and chooses speech cues without keeping any state: the caller owns the sets and
 * supplies the function that plays a cue. A fleet's strength from GetFleetSightingStrength is on
 * the scale that ChooseFleetSightingCue tests.
 */
#include "game/strategy/client/ClientSpeechCues.h"

#include "engine/core/Log.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StarShip.h"

void MergeSpeechCues(SpeechCueSets& target, const SpeechCueSets& source)
{
    for (int32_t i = 0; i < kSpeechCueSetCount; ++i)
        target[i].insert(source[i].begin(), source[i].end());
}

int32_t PlayQueuedSpeechCues(SpeechCueSets& sets, const std::function<void(int32_t)>& play)
{
    int32_t played = 0;
    for (std::set<int32_t>& cues : sets) {
        for (int32_t cue : cues) {
            if (played >= kMaxTurnStartCues) {
                LogWarningLevel(2, "Skipping strategy speech event, too many queued already.\n");
                // Goes on instead of leaving the loop, so each surplus cue is logged and the later
                // sets are emptied too. With 3, 2 and 4 cues queued, the whole third set is
                // skipped.
                continue;
            }
            if (play)
                play(cue);
            ++played;
        }
        cues.clear();
    }
    return played;
}

int32_t GetFleetSightingStrength(const StarFleet& fleet)
{
    // Three destroyers, two cruisers and a dreadnought give 3 + 8 + 16 = 27.
    static constexpr int32_t kClassWeights[3] = {1, 4, 16};
    int32_t strength = 0;
    for (const std::unique_ptr<StarShip>& ship : fleet.m_Ships) {
        if (!ship || !ship->m_pDesign)
            continue;
        const int32_t shipClass = ship->m_pDesign->GetShipClass();
        if (shipClass >= 0 && shipClass < 3)
            strength += kClassWeights[shipClass];
    }
    return strength;
}

int32_t ChooseFleetSightingCue(bool unknown, bool partial, int32_t strength)
{
    if (unknown)
        return CLIENT_SPEECH_UNKNOWN_FLEET;
    // The order decides: a strength above 30 outranks a partial sighting, and 30 or less with
    // partial set gives the unknown cue, even at 0. Otherwise 27 is average and 5 is small.
    if (strength > 70)
        return CLIENT_SPEECH_ENEMY_FLEET_REALBIG;
    if (strength > 30)
        return CLIENT_SPEECH_ENEMY_FLEET_BIGGER;
    if (partial)
        return CLIENT_SPEECH_ENEMY_FLEET_UNKNOWN;
    if (strength >= 6)
        return CLIENT_SPEECH_ENEMY_FLEET_AVERAGE;
    if (strength > 0)
        return CLIENT_SPEECH_ENEMY_FLEET_SMALL;
    return -1;
}
