#pragma once
// A condition that can end a battle: the time limit, the elimination rule and
// the special conditions of encounters and scenarios. The battle's EndCondition
// entity asks each for its state flags twice a second and decides from them.
#include <cstdint>
#include <string>

class BattleCondition {
public:
    // State flags as the end condition reads them.
    enum : uint32_t {
        STATE_MET = 0x01,        // fulfilled now
        STATE_FINAL = 0x02,      // when met, ends the battle whatever the others say; wins ties
        STATE_BLOCKER = 0x04,    // when not met (and not optional), holds back a sufficient end
        STATE_OPTIONAL = 0x08,   // when not met, does not hold the end back
        STATE_SUFFICIENT = 0x10, // when met, ends the battle unless a pending blocker holds it
    };

    virtual uint32_t Evaluate() = 0;
    // The text to show when this condition decides the battle.
    virtual std::string Describe() = 0;

protected:
    // Its owner destroys it; the end condition only refers to it.
    ~BattleCondition() = default;
};
