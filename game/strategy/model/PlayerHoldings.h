#pragma once
// What a player asks of the star systems it owns: their income and their build
// queues. The galaxy's star systems implement it.
#include <cstdint>

class IOwnedSystem {
public:
    virtual ~IOwnedSystem() = default;
    virtual int32_t GetIncome() const = 0;
    // The owner gave the system up ("Abdn").
    virtual bool IsAbandoned() const = 0;
    virtual int32_t GetBuildCount() const = 0;
    // Cancels the last build order and returns what was refunded to the owner.
    virtual int32_t CancelLastBuild() = 0;
};
