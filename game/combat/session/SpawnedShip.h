#pragma once
// The sequence that shows one ship entering or leaving the battle through its
// species' drive. The arrival manager runs one per ship; a factory per
// arrival style picks the class from the ship's SpawnInfo.
#include "game/combat/session/SpawnInfo.h"

#include <cstdint>
#include <memory>

class SpawnedShip {
public:
    // Copies the record, sets the ship's arriving flag and notes its id.
    explicit SpawnedShip(const SpawnInfo& info);
    // Finishes the ship (every class but the direct one), releases the
    // effects and clears the ship's arriving flag.
    virtual ~SpawnedShip();
    SpawnedShip(const SpawnedShip&) = delete;
    SpawnedShip& operator=(const SpawnedShip&) = delete;

    // Advances the sequence to the battle's time.
    virtual void Update() = 0;
    virtual bool IsDone() const = 0;
    // Puts the ship into its final state (unspawned when leaving).
    virtual void Finish() = 0;
    bool IsFirstWave() const { return m_Info.m_bFirstWave; }
    virtual uint32_t SyncLogState() = 0;

    const SpawnInfo& GetInfo() const { return m_Info; }

protected:
    SpawnInfo m_Info;
};

// Picks and makes the sequence of one arrival style.
class SpawnedShipFactory {
public:
    virtual ~SpawnedShipFactory() = default;
    // index: the number of sequences the arrival manager runs already.
    virtual std::unique_ptr<SpawnedShip> Create(const SpawnInfo& info, int32_t index) = 0;
};

// The six factories by arrival manager slot: 0 node drive (Human, slavers),
// 1 Rezid, 2 Rededo, 3 Roru, 4 node drive (Varu), 5 direct.
std::unique_ptr<SpawnedShipFactory> MakeSpawnedShipFactory(int32_t slot);
