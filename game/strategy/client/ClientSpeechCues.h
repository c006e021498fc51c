#pragma once
// The spoken cues a strategy client gives when its player's turn starts: the
// cues the turn report queued (three sets, played first set first, each in
// ascending speech id, at most five a turn), the enemy-fleet sighting cue and
// the speech ids the client's event handlers use.
#include <cstdint>
#include <functional>
#include <set>

class StarFleet;

// Speech event ids (the speech table's numbering) the client's events play.
enum ClientSpeechCue : int32_t {
    CLIENT_SPEECH_FLEET_STRANDED = 14,
    CLIENT_SPEECH_RESEARCH_DONE = 18,
    CLIENT_SPEECH_RESEARCH_DONE_EARLY = 19,
    CLIENT_SPEECH_COLONY_LOST = 22,
    CLIENT_SPEECH_COLONIES_LOST = 23,
    CLIENT_SPEECH_ENEMY_FLEET_SMALL = 24,
    CLIENT_SPEECH_ENEMY_FLEET_AVERAGE = 25,
    CLIENT_SPEECH_ENEMY_FLEET_BIGGER = 26,
    CLIENT_SPEECH_ENEMY_FLEET_REALBIG = 27,
    CLIENT_SPEECH_ENEMY_FLEET_UNKNOWN = 28,
    CLIENT_SPEECH_UNKNOWN_FLEET = 29,
};

// The three cue sets of a client.
constexpr int32_t kSpeechCueSetCount = 3;
// More queued cues than this are not played at one turn start.
constexpr int32_t kMaxTurnStartCues = 5;
using SpeechCueSets = std::set<int32_t>[kSpeechCueSetCount];

// Adds every cue of the source sets to the target sets, set by set.
void MergeSpeechCues(SpeechCueSets& target, const SpeechCueSets& source);
// Plays the queued cues through play, at most kMaxTurnStartCues of them; each
// further cue is logged instead. Every set is empty afterwards. Returns the
// number played.
int32_t PlayQueuedSpeechCues(SpeechCueSets& sets, const std::function<void(int32_t)>& play);

// A fleet's weight for the sighting cue: 1 per destroyer, 4 per cruiser, 16
// per dreadnought (by design class; ships without a design count nothing).
int32_t GetFleetSightingStrength(const StarFleet& fleet);
// The cue for what the player noticed: unknown when some fleet carries a home
// record, partial when one is seen at level 1 only, and the largest strength.
// -1 when there is nothing to say.
int32_t ChooseFleetSightingCue(bool unknown, bool partial, int32_t strength);
