#pragma once
// The headless whole-game runner: computer players play a networked strategy
// game to a given turn, the host's machine (its network server, its own
// client and every computer player's AI) in this process and one observing
// machine in a child process, over ENet on 127.0.0.1. Every machine's person
// only watches (its turns end at once with no orders). Every tenth turn the
// host prints a summary line (GameSummary.h); at the end the observer's state
// checksums are compared with the host's turn by turn.
#include <cstdint>
#include <string>
#include <vector>

class GameDefinitions;

struct WholeGameOptions {
    int32_t m_Turns = 300;
    int32_t m_Systems = 200;
    int32_t m_Computers = 8;
    // The game's launch generator: the galaxy, the species and the game's
    // own generator all come from it.
    uint32_t m_GameSeed = 1;
    // The computer players' clients are seeded from this and their player ids.
    uint32_t m_AISeed = 1;
    // The folder the machines keep their files in (SavedGames/, Temp/); made
    // when missing.
    std::string m_Dir = "wholegame";
    // The data tree's mounts; empty for the archives beside the program.
    std::vector<std::string> m_DataMounts;
    // Saves the game as it begins this turn, as text and compressed, into the
    // host's SavedGames/ as wholegame-<turn>-text.sav and wholegame-<turn>.sav;
    // -1 for none.
    int32_t m_SaveAt = -1;
    // Hands the game to the observer as turn T begins, as a host that leaves
    // does: the host saves it under the rejoin name (SavedGames/ of both
    // machines once the transfer ends); -1 for none.
    int32_t m_MigrateAt = -1;
    // The new game's settings for free techs at the start and the research
    // speed: a game that should reach late research early (an AI rebellion
    // within a short run) raises them.
    int32_t m_InitialTechs = 0;
    float m_ResearchModifier = 1.0f;
    // A saved game to continue instead of a new one; "" for a new game.
    std::string m_Load;
    // A new game of the scenario whose key file has this name in Scenarios/
    // ("CivilWar", "Tournament.txt"); its key file decides the players and
    // the galaxy, and every slot the watchers do not hold gets a computer
    // player. "" for an ordinary game.
    std::string m_Scenario;
    // A turn that makes no progress for this long ends the run as a failure.
    double m_StallSeconds = 300.0;
    int32_t m_LogLevel = 0;
    int32_t m_SummaryEvery = 10;
    // When set, the host writes one line per turn played to this file:
    // "<turn reached> <AI seconds> <server seconds>", the two parts of the
    // summary line's timing for that one turn (for benchmarks).
    std::string m_TimingsPath;
};

// Reads the command line; false with a line on stderr for a bad one (and for
// --help, with the usage).
bool ParseWholeGameOptions(int argc, char** argv, WholeGameOptions& options);
const char* WholeGameUsage();

// The game's definitions, as the application loads them at start-up, from
// the file system's mounts; false with a line on stderr.
bool LoadWholeGameDefinitions(GameDefinitions& definitions);

// Plays the game; 0 when it reached its last turn (or ended by itself) with
// both machines in step and no lockstep error, 1 otherwise (with the reason
// on stderr). Loads the game's definitions first; call once per process.
int RunWholeGame(const WholeGameOptions& options);
