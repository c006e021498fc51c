#pragma once
// What a strategy player and its ships ask of the strategy simulation that owns
// them (the server's on every machine, or a client's view). The simulation
// classes implement it; tests use a small fake.
#include <cstdint>

class INodeGraph;
class IStarFleet;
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

    // The game's fleets, every player's, in the game's order.
    virtual int32_t GetFleetCount() const { return 0; }
    virtual IStarFleet* GetFleetAt(int32_t index) const { return nullptr; }
};
