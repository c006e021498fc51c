#pragma once
// The whole-game runner's summary line of a turn. The part before " | timing"
// is the game's state alone and is the same in every run of the same seeds;
// the timing group after it (the AI's think time and the server's turn time)
// is not, and comparisons leave it out (ComparedPart).
#include <cstdint>
#include <string>
#include <vector>

class StrategyServer;

// Seconds one turn took on the host's machine.
struct TurnTiming {
    double m_AISeconds = 0.0;
    double m_ServerSeconds = 0.0;
    // From the turn before being seen to this one, waiting for the observer
    // included.
    double m_WallSeconds = 0.0;
};

// One player's column: "<index><kind>:<colonies>/<fleets>/<ships>/<techs>",
// the kind 'a' for a computer player, 'p' for a person and 'x' once eliminated.
struct PlayerSummary {
    int32_t m_Index = 0;
    char m_Kind = 'a';
    int32_t m_Colonies = 0;
    int32_t m_Fleets = 0;
    int32_t m_Ships = 0;
    int32_t m_Techs = 0;
};

struct GameSummary {
    int32_t m_Turn = 0;
    int32_t m_Alive = 0;
    std::vector<PlayerSummary> m_Players;
    // Pairs of players with an alliance or a non-aggression pact, and pairs at war.
    int32_t m_Treaties = 0;
    int32_t m_Wars = 0;
    // Players whose AIs are in rebellion, and the colonies the rebels hold.
    int32_t m_Rebellions = 0;
    int32_t m_RebelColonies = 0;
    uint32_t m_Checksum = 0;
};

// The summary of the game as it stands; the rebels and other non-player
// characters are left out of the players and the pairs.
GameSummary SummariseGame(const StrategyServer& game, uint32_t checksum);

// The line of a game that ended: "winners: <name> (<index>), ..." in the
// order the game named them, or "winners: none" for a game that ended in a
// draw.
std::string FormatWinnersLine(const StrategyServer& game);

// The line: the game's part, then " | timing" with the largest and the mean
// AI think time of the turns given and their mean server turn time, in ms.
std::string FormatSummaryLine(const GameSummary& summary, const std::vector<TurnTiming>& turns);

// The part of a summary line that runs of the same seeds share: everything
// before " | timing".
std::string ComparedPart(const std::string& line);
