#pragma once
// What a strategy player and its ships ask of the strategy simulation that owns
// them (the server's on every machine, or a client's view). The simulation
// classes implement it; tests use a small fake.
#include <cstdint>

class INodeGraph;
struct DifficultyFactors;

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
};
