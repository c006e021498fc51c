#pragma once
// What a plague record needs of the star system that holds it and of the players
// that infect it. The galaxy's star systems and the strategy players implement
// these; the records keep plain pointers, since the system owns its records and
// outlives them.
#include <cstdint>

class NetworkIDMap;
class RandomSource;

class PlaguePlayer {
public:
    virtual ~PlaguePlayer() = default;
    // The bit number of the player in every per-player mask (0 to 31).
    virtual int32_t GetPlayerIndex() const = 0;
    virtual uint32_t GetPlayerNetworkID() const = 0;
    virtual bool IsRebelAI() const = 0;
};

class PlagueSystem {
public:
    virtual ~PlagueSystem() = default;
    virtual const char* GetSystemName() const = 0;
    virtual uint32_t GetSystemNetworkID() const = 0;
    virtual int32_t GetPopulation() const = 0;
    virtual float GetInfrastructure() const = 0;
    // The owner, or null for an unowned system.
    virtual PlaguePlayer* GetOwnerPlayer() const = 0;
    // The strategy server's random source, from which containment and drain draw.
    virtual RandomSource* GetPlagueRandomSource() const = 0;
    // The game's id map, through which saved references are resolved on loading.
    virtual NetworkIDMap* GetPlagueIDMap() const = 0;
};
