#pragma once
// The battle's "EndCondition" entity: every half second of battle time it asks
// each condition the battle, its encounters and scenarios handed it for its
// state, decides whether the battle is over and, once it is, keeps the
// deciding condition's flags and message for the combat screen.
//
// Its environment block registers it as the battle's end condition and reads
//   EndCondition { time 600  elimination 1 }
// handing the time limit and the elimination rule to the battle.
//
// Runs in the battle's lockstep update on every machine; the conditions are
// evaluated in the order they were added. Only the result text differs per
// machine (an observer sees its own text); the flags never do.
#include "engine/core/sim/Entity.h"
#include "game/combat/session/BattleCondition.h"

#include <cstdint>
#include <string>
#include <vector>

class EndConditionHost;

class EndCondition : public InfoEntity {
public:
    struct Entry {
        BattleCondition* m_pCondition = nullptr;
        uint32_t m_LastState = 0;
        float m_ChangeTime = 3.4028235e38f; // FLT_MAX: never evaluated
    };

    EndCondition() = default;
    // Clears the battle's reference; the conditions belong to their owners.
    ~EndCondition() override;

    const ClassDesc& GetClassDesc() const override { return s_ClassDesc; }
    void OnSpawn() override;
    void Think() override;
    bool ReadScriptBlock(ScriptReader& reader) override;

    // No check for a condition already listed: each entry is evaluated on its own.
    void AddCondition(BattleCondition* condition);
    // Removes the first entry of the condition, if any.
    void RemoveCondition(BattleCondition* condition);

    bool IsDecided() const { return (m_ResultFlags & BattleCondition::STATE_MET) != 0; }
    int32_t GetResultFlags() const { return m_ResultFlags; }
    const std::string& GetResultText() const { return m_ResultText; }
    const std::vector<Entry>& GetEntries() const { return m_Conditions; }
    // The battle going away before the entity: it no longer refers to it.
    void ForgetHost() { m_pHost = nullptr; }

    // The text every condition shows an observer ("COMBAT_DONE_FOR_OBSERVER").
    static std::string GetObserverText();

    static constexpr float kThinkInterval = 0.5f;
    static ClassDesc s_ClassDesc;

private:
    EndConditionHost* GetHost() const;

    // The battle this registered with (the world has let go of the entity
    // by the time the destructor runs).
    EndConditionHost* m_pHost = nullptr;
    int32_t m_ResultFlags = 0;
    std::string m_ResultText;
    std::vector<Entry> m_Conditions;
};

// Registers the observer's text; part of the combat session's labels.
void RegisterEndConditionLabels();
