#pragma once
// Rebel AI ships subverted before a battle: players who researched the AI
// virus or the AI slave technology may each be given some of the rebel ships
// of an encounter, which are crippled before the battle starts. Ships,
// players and draws go in the encounter's stored order, and every draw comes
// from the server's generator, so every machine cripples the same ships.
#include <cstdint>
#include <vector>

class RandomSource;
class StarShip;
class StrategyPlayer;
class TurnEncounter;

class EncounterSubversion {
public:
    // A qualified player's chance of being given one rebel ship.
    static constexpr float kChance = 0.25f;
    static constexpr const char* kVirusTech = "CCC_AIVrus";
    static constexpr const char* kSlaveTech = "CCC_AISlv";

    // The participants that are neither rebel AI nor the non-player side, in
    // participant order.
    static void EligiblePlayers(const TurnEncounter& encounter, std::vector<StrategyPlayer*>& out);
    // Every ship of every fleet of every rebel AI participant, in participant,
    // fleet and ship order.
    static void RebelShips(const TurnEncounter& encounter, std::vector<StarShip*>& out);
    // Whether the player researched either subversion technology.
    static bool HasSubversionTech(const StrategyPlayer* player);
    // Each ship, in order, tries the players in order: one draw per try (also
    // for a player without the technology, whose chance 0 never wins), the
    // first draw not above the player's chance gives the ship to it. out holds
    // one list per player.
    static void AssignShips(std::vector<std::vector<StarShip*>>& out,
                            const std::vector<StrategyPlayer*>& players, const std::vector<StarShip*>& ships,
                            RandomSource& random);
};

class AISubversionPass {
public:
    // Every section of each ship is held to at most this much health.
    static constexpr float kCrippledHealth = 50.0f;

    // Cripples the ships given to the player and, when there were any, posts
    // the player's notice.
    static void CrippleShips(TurnEncounter& encounter, const StrategyPlayer* player,
                             const std::vector<StarShip*>& ships);
    // The player's launch line: the AI slave text when it researched the
    // slave technology, else the virus text; the count as a parameter for
    // more than one ship.
    static void PostCrippledNotice(TurnEncounter& encounter, const StrategyPlayer* player, int32_t count);
};
