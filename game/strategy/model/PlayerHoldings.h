#pragma once
// What a player asks of the star systems it owns: their income and their build
// queues. The galaxy's star systems implement it.
#include <cstdint>

class ShipDesign;

class IOwnedSystem {
public:
    virtual ~IOwnedSystem() = default;
    virtual int32_t GetIncome() const = 0;
    // The owner gave the system up ("Abdn").
    virtual bool IsAbandoned() const = 0;
    virtual int32_t GetBuildCount() const = 0;
    // The design the build order at the index (from the front) builds; null
    // outside the queue or for an order without a design.
    virtual ShipDesign* GetBuildDesignAt(int32_t index) const { return nullptr; }
    // Cancels the last build order and returns what was refunded to the owner.
    virtual int32_t CancelLastBuild() = 0;
    // Cancels the first build order and returns what was refunded; by default
    // the last one goes instead.
    virtual int32_t CancelFirstBuild() { return CancelLastBuild(); }

    // What the owner's budget reads of the colony: its net income (the total
    // income of its output report less the trade-route part) and its trade
    // income (that trade-route part). By default the stored income and no
    // trade income.
    virtual void GetBudgetIncome(int32_t& netIncome, int32_t& tradeIncome) const
    {
        netIncome = GetIncome();
        tradeIncome = 0;
    }
    // The quick income estimate of projected budgets; by default the stored income.
    virtual int32_t EstimateBudgetIncome() const { return GetIncome(); }

    // What the player rankings read of the colony: its population and its
    // total output (the first figure of its output report). None by default.
    virtual int32_t GetColonyPopulation() const { return 0; }
    virtual int32_t GetColonyOutput() const { return 0; }
};
