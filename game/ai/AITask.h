#pragma once
// A computer player's tasks: each names what is to be done (explore, colonise,
// defend, invade, mine ...) between which star-map nodes, and each turn tries
// to secure a force of the player's ships for it. The context keeps them in
// its task list, ranked by priority; an execute pass drops the finished ones.
//
// A task holds its nodes as network ids (0 for none), never as pointers: a
// node that leaves the game is forgotten through OnObjectRemoved, and every
// rule reads a node through the liveness test first.
#include "game/ai/AIForce.h"

#include <cstdint>
#include <optional>
#include <vector>

class AIPlayerContext;
class StarFleet;
class StarSystem;

// Task type ids; 13 and 15 have no class.
enum AITaskType : int32_t {
    AITASK_STEAMROLL = 0,
    AITASK_EXPLORE = 1,
    AITASK_EXPLORE_IN_FORCE = 2,
    AITASK_ESCORT_GATE = 3,
    AITASK_ESCORT_GATE_INVADE = 4,
    AITASK_ESCORT_GATE_INVADE_GOAL = 5,
    AITASK_DEPLOY_GATE_AT = 6,
    AITASK_COLONIZE = 7,
    AITASK_COLONIZE_GOAL = 8,
    AITASK_COLONIZE_AT = 9,
    AITASK_INVADE = 10,
    AITASK_INVADE_GATE = 11,
    AITASK_INVADE_GOAL = 12,
    AITASK_DEFEND_COLONY_INCOMING = 14,
    AITASK_DEFEND_GATE_INCOMING = 16,
    AITASK_KILL_EASTER_EGG = 17,
    AITASK_INTERCEPT_ENEMY = 18,
    AITASK_MINING = 19,
    AITASK_MINING_RETURN = 20,
    AITASK_ATTACK_BLOCKADE = 21,
    AITASK_ADVANCE_IDLE_SHIPS = 22,
    AITASK_STOCK_FREIGHTERS = 23,
    AITASK_RESPOND_ATTACK_SYSTEM = 24,
    AITASK_RESPOND_DEFEND_SYSTEM = 25,
};
constexpr int32_t kAITaskTypeCount = 26;

// The class name of a type id; "" for 13, 15 and ids outside 0-25.
const char* AITaskTypeName(int32_t type);
// The base priority of a type id; 0 for ids without class.
int32_t AITaskBasePriority(int32_t type);

class AITask {
public:
    AITask() = default;
    virtual ~AITask() = default;
    AITask(const AITask&) = delete;
    AITask& operator=(const AITask&) = delete;

    virtual int32_t GetType() const = 0;
    virtual uint32_t GetSource() const = 0;
    virtual uint32_t GetTarget() const = 0;
    virtual uint32_t GetAux() const { return 0; }
    // Builds the force requirements and gathers the force for the pass (the
    // task classes' rules fill it).
    virtual void Evaluate(AIPlayerContext& context, int32_t pass) = 0;
    // True when the task is finished; orders nothing.
    virtual bool Execute(AIPlayerContext& context) = 0;
    virtual void OnObjectRemoved(uint32_t objectId) {}
    const char* GetName() const { return AITaskTypeName(GetType()); }
    // One debug log line with the nodes' display names.
    virtual void Trace() const = 0;
    virtual int32_t GetPriority() const { return AITaskBasePriority(GetType()); }

    // The context that holds the task (set when it joins the list) and the
    // task's serial number there, which the (task, fleet) pairs name.
    void Attach(AIPlayerContext* context, int32_t serial)
    {
        m_pContext = context;
        m_Serial = serial;
    }
    AIPlayerContext* GetContext() const { return m_pContext; }
    int32_t GetSerial() const { return m_Serial; }

protected:
    // The display name of a node through the context's client; "" for none.
    const char* NodeName(uint32_t id) const;

private:
    AIPlayerContext* m_pContext = nullptr;
    int32_t m_Serial = 0;
};

// The classes with a source and a target: the target is forgotten first.
class AITSourceTargetTask : public AITask {
public:
    AITSourceTargetTask(uint32_t source, uint32_t target) : m_Source(source), m_Target(target) {}

    uint32_t GetSource() const override { return m_Source; }
    uint32_t GetTarget() const override { return m_Target; }
    void Evaluate(AIPlayerContext& context, int32_t pass) override;
    // Finished once either node is no longer live.
    bool Execute(AIPlayerContext& context) override;
    void OnObjectRemoved(uint32_t objectId) override;
    void Trace() const override;

    uint32_t m_Source = 0;
    uint32_t m_Target = 0;
};

// The classes with a target only.
class AITTargetTask : public AITask {
public:
    explicit AITTargetTask(uint32_t target) : m_Target(target) {}

    uint32_t GetSource() const override { return 0; }
    uint32_t GetTarget() const override { return m_Target; }
    void Evaluate(AIPlayerContext& context, int32_t pass) override;
    bool Execute(AIPlayerContext& context) override;
    void OnObjectRemoved(uint32_t objectId) override;
    void Trace() const override;

    uint32_t m_Target = 0;
};

// The classes over a list of nodes; they live until the context drops them.
class AITNodeListTask : public AITask {
public:
    uint32_t GetSource() const override { return 0; }
    uint32_t GetTarget() const override { return 0; }
    void Evaluate(AIPlayerContext& context, int32_t pass) override;
    bool Execute(AIPlayerContext& context) override { return false; }
    // Entries of the node become none; none is removed.
    void OnObjectRemoved(uint32_t objectId) override;
    void Trace() const override;

    // Initially no list.
    std::optional<std::vector<uint32_t>> m_Nodes;
};

// The respond classes: a target and the fleets the constructor chose.
class AITRespondTask : public AITask {
public:
    AITRespondTask(uint32_t target, std::vector<uint32_t> fleets)
        : m_Target(target), m_Fleets(std::move(fleets))
    {
    }
    // Takes the free fleets that reach the target within the turn limit.
    AITRespondTask(AIPlayerContext& context, uint32_t target, int32_t turnLimit);
    // The free fleets, in their order, whose path to the target has no
    // blocker, fits their endurance and range, and takes at most turnLimit
    // turns (rounded up).
    static void ChooseFleets(AIPlayerContext& context, uint32_t target, int32_t turnLimit,
                             std::vector<uint32_t>& out);

    uint32_t GetSource() const override { return 0; }
    uint32_t GetTarget() const override { return m_Target; }
    void Evaluate(AIPlayerContext& context, int32_t pass) override;
    bool Execute(AIPlayerContext& context) override;
    // The target, then every fleet entry of the node leaves the list.
    void OnObjectRemoved(uint32_t objectId) override;
    void Trace() const override;

    uint32_t m_Target = 0;
    std::vector<uint32_t> m_Fleets;
};

// The planet attack role an invasion falls back to: 18 (planet_attack), or
// 19 (planet_attack_bio) unless a coin toss of the client's random source
// comes up true.
int32_t AIDrawPlanetAttackRole();

// Fleets fresh from a battle at a free system strike an enemy colony within
// two turns (pass 0 only; AIOpportunityTasks.cpp). m_Nodes holds the fleets
// being worked through while the evaluation runs.
class AITSteamroll : public AITNodeListTask {
public:
    int32_t GetType() const override { return AITASK_STEAMROLL; }
    void Evaluate(AIPlayerContext& context, int32_t pass) override;
};

// --- Exploration and colonisation (AIExpansionTasks.cpp) ---
// Each class's validity test is a static member: the execute pass ends the
// task when it fails, and the generators admit a candidate with it.

class AITExplore : public AITSourceTargetTask {
public:
    using AITSourceTargetTask::AITSourceTargetTask;
    int32_t GetType() const override { return AITASK_EXPLORE; }
    static bool IsValid(AIPlayerContext& context, uint32_t source, uint32_t target);
    static void Requirements(AIPlayerContext& context, uint32_t target, AIRequirementList& out);
    bool Execute(AIPlayerContext& context) override;
    void Evaluate(AIPlayerContext& context, int32_t pass) override;
};

class AITExploreInForce : public AITSourceTargetTask {
public:
    using AITSourceTargetTask::AITSourceTargetTask;
    int32_t GetType() const override { return AITASK_EXPLORE_IN_FORCE; }
    static bool IsValid(AIPlayerContext& context, uint32_t source, uint32_t target);
    static void Requirements(AIPlayerContext& context, uint32_t source, uint32_t target,
                             AIRequirementList& out);
    bool Execute(AIPlayerContext& context) override;
    void Evaluate(AIPlayerContext& context, int32_t pass) override;
};

// --- Gates (AIGateTasks.cpp) ---

class AITEscortGate : public AITSourceTargetTask {
public:
    using AITSourceTargetTask::AITSourceTargetTask;
    int32_t GetType() const override { return AITASK_ESCORT_GATE; }
    static bool IsValid(AIPlayerContext& context, uint32_t source, uint32_t target);
    // Draws the escort's points from the client's random source when no
    // hostile ship is in reach.
    static void Requirements(AIPlayerContext& context, uint32_t target, AIRequirementList& out);
    bool Execute(AIPlayerContext& context) override;
    void Evaluate(AIPlayerContext& context, int32_t pass) override;
};

class AITEscortGateInvade : public AITSourceTargetTask {
public:
    using AITSourceTargetTask::AITSourceTargetTask;
    int32_t GetType() const override { return AITASK_ESCORT_GATE_INVADE; }
    // The gate-invasion validity of types 4 and 5.
    static bool IsValid(AIPlayerContext& context, uint32_t source, uint32_t target);
    bool Execute(AIPlayerContext& context) override;
    void Evaluate(AIPlayerContext& context, int32_t pass) override;

    int32_t m_StartTurn = -1;
    uint8_t m_GiveUp = 0;
};

class AITEscortGateInvadeGoal : public AITEscortGateInvade {
public:
    using AITEscortGateInvade::AITEscortGateInvade;
    int32_t GetType() const override { return AITASK_ESCORT_GATE_INVADE_GOAL; }
    // The goal test (a Rezid AI, the goal in reach) and the gate-invasion validity.
    static bool IsValid(AIPlayerContext& context, uint32_t source, uint32_t target);
    bool Execute(AIPlayerContext& context) override;
};

class AITDeployGateAt : public AITTargetTask {
public:
    using AITTargetTask::AITTargetTask;
    int32_t GetType() const override { return AITASK_DEPLOY_GATE_AT; }
    static bool IsValid(AIPlayerContext& context, uint32_t target);
    static void Requirements(const AIPlayerContext& context, AIRequirementList& out);
    bool Execute(AIPlayerContext& context) override;
    void Evaluate(AIPlayerContext& context, int32_t pass) override;
};

class AITColonize : public AITSourceTargetTask {
public:
    using AITSourceTargetTask::AITSourceTargetTask;
    int32_t GetType() const override { return AITASK_COLONIZE; }
    // The colonisation validity shared with AITColonizeGoal.
    static bool IsValid(AIPlayerContext& context, uint32_t source, uint32_t target);
    bool Execute(AIPlayerContext& context) override;
    void Evaluate(AIPlayerContext& context, int32_t pass) override;
};

class AITColonizeGoal : public AITSourceTargetTask {
public:
    using AITSourceTargetTask::AITSourceTargetTask;
    int32_t GetType() const override { return AITASK_COLONIZE_GOAL; }
    static bool IsValid(AIPlayerContext& context, uint32_t source, uint32_t target);
    bool Execute(AIPlayerContext& context) override;
    void Evaluate(AIPlayerContext& context, int32_t pass) override;
};

class AITColonizeAt : public AITTargetTask {
public:
    using AITTargetTask::AITTargetTask;
    int32_t GetType() const override { return AITASK_COLONIZE_AT; }
    static bool IsValid(AIPlayerContext& context, uint32_t target);
    static void Requirements(const AIPlayerContext& context, AIRequirementList& out);
    bool Execute(AIPlayerContext& context) override;
    void Evaluate(AIPlayerContext& context, int32_t pass) override;

    int32_t m_TurnStamp = -1;
};

// --- Invasions (AIInvasionTasks.cpp; AITInvadeGate in AIGateTasks.cpp) ---

class AITInvade : public AITSourceTargetTask {
public:
    AITInvade(uint32_t source, uint32_t target)
        : AITSourceTargetTask(source, target), m_PlanetAttackRole(AIDrawPlanetAttackRole())
    {
    }
    int32_t GetType() const override { return AITASK_INVADE; }
    // The invasion validity shared with AITInvadeGoal.
    static bool IsValid(AIPlayerContext& context, uint32_t source, uint32_t target);
    bool Execute(AIPlayerContext& context) override;
    void Evaluate(AIPlayerContext& context, int32_t pass) override;

    int32_t m_PlanetAttackRole;
    int32_t m_StartTurn = -1;
    uint8_t m_GiveUp = 0;
};

class AITInvadeGate : public AITSourceTargetTask {
public:
    AITInvadeGate(uint32_t source, uint32_t target)
        : AITSourceTargetTask(source, target), m_PlanetAttackRole(AIDrawPlanetAttackRole())
    {
    }
    int32_t GetType() const override { return AITASK_INVADE_GATE; }
    static bool IsValid(AIPlayerContext& context, uint32_t source, uint32_t target);
    static void Requirements(AIPlayerContext& context, uint32_t source, uint32_t target, int32_t role,
                             AIRequirementList& out);
    bool Execute(AIPlayerContext& context) override;
    void Evaluate(AIPlayerContext& context, int32_t pass) override;

    int32_t m_StartTurn = -1;
    int32_t m_PlanetAttackRole;
};

class AITInvadeGoal : public AITInvade {
public:
    using AITInvade::AITInvade;
    int32_t GetType() const override { return AITASK_INVADE_GOAL; }
    // The goal test and the invasion validity.
    static bool IsValid(AIPlayerContext& context, uint32_t source, uint32_t target);
    bool Execute(AIPlayerContext& context) override;
};

// --- Defence (AIDefenceTasks.cpp) ---

class AITDefendColonyIncoming : public AITSourceTargetTask {
public:
    using AITSourceTargetTask::AITSourceTargetTask;
    int32_t GetType() const override { return AITASK_DEFEND_COLONY_INCOMING; }
    static bool IsValid(AIPlayerContext& context, uint32_t source, uint32_t target);
    static void Requirements(AIPlayerContext& context, uint32_t source, uint32_t target,
                             AIRequirementList& out);
    bool Execute(AIPlayerContext& context) override;
    void Evaluate(AIPlayerContext& context, int32_t pass) override;
};

class AITDefendGateIncoming : public AITSourceTargetTask {
public:
    using AITSourceTargetTask::AITSourceTargetTask;
    int32_t GetType() const override { return AITASK_DEFEND_GATE_INCOMING; }
    static bool IsValid(AIPlayerContext& context, uint32_t source, uint32_t target);
    static void Requirements(AIPlayerContext& context, uint32_t target, AIRequirementList& out);
    bool Execute(AIPlayerContext& context) override;
    void Evaluate(AIPlayerContext& context, int32_t pass) override;
};

// --- Mining, freighters and opportunities (AIMiningTasks.cpp, AIOpportunityTasks.cpp) ---

class AITKillEasterEgg : public AITSourceTargetTask {
public:
    using AITSourceTargetTask::AITSourceTargetTask;
    int32_t GetType() const override { return AITASK_KILL_EASTER_EGG; }
    static bool IsValid(AIPlayerContext& context, uint32_t source, uint32_t target);
    static void Requirements(AIPlayerContext& context, uint32_t source, uint32_t target,
                             AIRequirementList& out);
    bool Execute(AIPlayerContext& context) override;
    void Evaluate(AIPlayerContext& context, int32_t pass) override;
};

// --- Interception and blockades (AIInterceptionTasks.cpp) ---

class AITInterceptEnemy : public AITSourceTargetTask {
public:
    using AITSourceTargetTask::AITSourceTargetTask;
    int32_t GetType() const override { return AITASK_INTERCEPT_ENEMY; }
    // The source is a staging colony, the target a hostile fleet.
    static bool IsValid(AIPlayerContext& context, uint32_t source, uint32_t target);
    static void Requirements(AIPlayerContext& context, uint32_t target, AIRequirementList& out);
    bool Execute(AIPlayerContext& context) override;
    void Evaluate(AIPlayerContext& context, int32_t pass) override;
};

class AITMining : public AITSourceTargetTask {
public:
    using AITSourceTargetTask::AITSourceTargetTask;
    int32_t GetType() const override { return AITASK_MINING; }
    static bool IsValid(AIPlayerContext& context, uint32_t source, uint32_t target);
    static void Requirements(AIPlayerContext& context, uint32_t source, uint32_t target,
                             AIRequirementList& out);
    bool Execute(AIPlayerContext& context) override;
    void Evaluate(AIPlayerContext& context, int32_t pass) override;
};

class AITMiningReturn : public AITSourceTargetTask {
public:
    AITMiningReturn(uint32_t source, uint32_t target, uint32_t aux)
        : AITSourceTargetTask(source, target), m_Aux(aux)
    {
    }
    int32_t GetType() const override { return AITASK_MINING_RETURN; }
    uint32_t GetAux() const override { return m_Aux; }
    // Holds while a mining ship of the aux fleet still carries ore.
    static bool IsValid(AIPlayerContext& context, uint32_t source, uint32_t target, uint32_t aux);
    bool Execute(AIPlayerContext& context) override;
    void Evaluate(AIPlayerContext& context, int32_t pass) override;
    // Target, source, then aux.
    void OnObjectRemoved(uint32_t objectId) override;

    uint32_t m_Aux = 0;
};

class AITAttackBlockade : public AITSourceTargetTask {
public:
    AITAttackBlockade(const AIPlayerContext* context, uint32_t source, uint32_t target, uint8_t flag)
        : AITSourceTargetTask(source, target), m_pBlockadeContext(context), m_Flag(flag)
    {
    }
    int32_t GetType() const override { return AITASK_ATTACK_BLOCKADE; }
    // Also the blockade generator's admission test.
    static bool IsValid(AIPlayerContext& context, uint32_t source, uint32_t target);
    static void Requirements(AIPlayerContext& context, uint32_t source, uint32_t target,
                             AIRequirementList& out);
    bool Execute(AIPlayerContext& context) override;
    void Evaluate(AIPlayerContext& context, int32_t pass) override;
    // One above the task that reported the blockade at the target, unless
    // that task is of a kind that gives way; else 100.
    int32_t GetPriority() const override;

    const AIPlayerContext* m_pBlockadeContext;
    uint8_t m_Flag = 0;
};

// Idle fleets move up to the colonies that face the enemy (pass 1 only).
// m_Nodes holds the idle fleets while the evaluation runs.
class AITAdvanceIdleShips : public AITNodeListTask {
public:
    int32_t GetType() const override { return AITASK_ADVANCE_IDLE_SHIPS; }
    void Evaluate(AIPlayerContext& context, int32_t pass) override;
    // The fleet reaches the colony on its own range and supply.
    static bool OwnReachTest(AIPlayerContext& context, StarFleet* fleet, StarSystem* colony);
};

class AITStockFreighters : public AITSourceTargetTask {
public:
    using AITSourceTargetTask::AITSourceTargetTask;
    int32_t GetType() const override { return AITASK_STOCK_FREIGHTERS; }
    static bool IsValid(AIPlayerContext& context, uint32_t source, uint32_t target);
    // Freighters and a guard, built through the deferred build list.
    static void Requirements(AIPlayerContext& context, uint32_t target, AIRequirementList& out);
    bool Execute(AIPlayerContext& context) override;
    void Evaluate(AIPlayerContext& context, int32_t pass) override;
};

class AITRespondAttackSystem : public AITRespondTask {
public:
    using AITRespondTask::AITRespondTask;
    int32_t GetType() const override { return AITASK_RESPOND_ATTACK_SYSTEM; }
};

class AITRespondDefendSystem : public AITRespondTask {
public:
    using AITRespondTask::AITRespondTask;
    int32_t GetType() const override { return AITASK_RESPOND_DEFEND_SYSTEM; }
};
