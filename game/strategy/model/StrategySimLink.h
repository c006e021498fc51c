#pragma once
// What a strategy player and its ships ask of the strategy simulation that owns
// them (the server's on every machine, or a client's view). The simulation
// classes implement it; tests use a small fake.
#include <cstdint>

class INodeGraph;
class RandomSource;
class IStarFleet;
class StrategyPlayer;
struct DifficultyFactors;

// A player's special-drive values: how node paths decay and how many a system holds.
struct SpecialDriveRecord {
    int32_t m_DecayTurns = 0;
    int32_t m_DecayTraffic = 0;
    int32_t m_PathsPerSystem = 0;
};

class IStrategySim {
public:
    virtual ~IStrategySim() = default;
    virtual int32_t GetCurrentTurn() const = 0;
    // The row of the game's difficulty level.
    virtual const DifficultyFactors& GetDifficultyFactors() const = 0;
    // The game-wide research multiplier.
    virtual float GetResearchMultiplier() const = 0;
    // The node graph, or null when the game has none.
    virtual const INodeGraph* GetNodeGraph() const = 0;

    // The game's fleets, every player's, in the game's order.
    virtual int32_t GetFleetCount() const { return 0; }
    virtual IStarFleet* GetFleetAt(int32_t index) const { return nullptr; }

    // The strategy server's random source, from which every rule step draws;
    // null where the game has none (a client's view, a test).
    virtual RandomSource* GetRandomSource() const { return nullptr; }

    // The player's special-drive values from its best drive tech; false when
    // it has none.
    virtual bool GetSpecialDriveValues(const StrategyPlayer* player, SpecialDriveRecord& out) const
    {
        return false;
    }
};
