#pragma once
// What the battle's end condition needs of the battle it belongs to: the
// registration of the end condition, the "time" and "elimination" keys of its
// environment block and the local player's role. The combat session's battle
// derives from CombatSim and from this class; the end condition finds it
// through its world. A world without it (a tool, a bare test world) still runs
// the end condition, without the battle's keys and as a player.
#include <memory>

class CombatSim;
class EndCondition;
class TimeLimitCondition;

class EndConditionHost {
public:
    explicit EndConditionHost(const CombatSim& battle);
    virtual ~EndConditionHost();
    EndConditionHost(const EndConditionHost&) = delete;
    EndConditionHost& operator=(const EndConditionHost&) = delete;

    // The battle keeps one reference to its end condition (none before one
    // registers); null clears it. A time limit set before is added to it.
    void SetEndCondition(EndCondition* endCondition);
    EndCondition* GetEndCondition() const { return m_pEndCondition; }
    // The battle's time limit in seconds: the time-limit condition, added once
    // to the end condition; a later value only moves the limit. A launch time
    // limit above 0 overrides the value (with a log line).
    void SetTimeLimit(float seconds);
    void SetLaunchTimeLimit(float seconds) { m_LaunchTimeLimit = seconds; }
    float GetLaunchTimeLimit() const { return m_LaunchTimeLimit; }
    // Takes the time-limit condition out of the end condition and deletes it.
    void DropTimeLimit();
    TimeLimitCondition* GetTimeLimit() const { return m_pTimeLimit.get(); }

    // The "elimination" key set true: the battle sets up its elimination rule
    // (the combat session's battle fills this in with its survivor checks).
    virtual void SetUpElimination() {}
    // True when the local player's combat player has the observer role (2).
    virtual bool IsLocalPlayerObserver() const { return false; }

private:
    const CombatSim& m_Battle;
    EndCondition* m_pEndCondition = nullptr;
    std::unique_ptr<TimeLimitCondition> m_pTimeLimit;
    bool m_bTimeLimitAdded = false;
    float m_LaunchTimeLimit = 0.0f;
};
