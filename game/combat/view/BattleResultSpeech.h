#pragma once
// The speech that tells the local player how the battle ended, as the result
// countdown starts: a draw unless the player only looks on, else a victory
// when the elimination rule counts the player among the winners. The result
// message waits for the speech instead of the usual delay.
#include <cstdint>

class EndCondition;
class GameCombatSim;

constexpr int32_t kSpeechPlayerWins = 93; // "SPEECH_TAC_PLAYER_WINS"
constexpr int32_t kSpeechDraw = 94;       // "SPEECH_TAC_DRAW"

// Plays the speech for the decided end, if any, in the local player's voice;
// the seconds the result then waits: the speech's length, or delay when
// none plays.
float PlayBattleResultSpeech(GameCombatSim& battle, const EndCondition& end, float delay);
