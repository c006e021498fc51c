#pragma once
// The force a task asks for and the machinery that finds it: requirement
// entries (hull class, role, design flags, points per pass), the builders
// that turn a threat, a trip or a system into such entries, the records a
// gathering fills per requirement, the four filling steps, the gathering
// procedures and the ship assignment that sends a gathered force so that it
// arrives together.
//
// Lockstep: candidates are walked in list order (fleet list, fleet order,
// queue order) and sorted stably by turns; no pointer is a key anywhere.
#include "game/ai/AIMeasures.h"
#include "game/ai/AIRecord.h"
#include "game/strategy/model/TurnEncounter.h"

#include <climits>
#include <cstdint>
#include <functional>
#include <vector>

class AIPlayerContext;
class AITask;
class StarFleet;
class StarMapNode;
class StarShip;
class StarSystem;
class StrategyClient;
class StrategyPlayer;
class ShipDesign;
struct AICombatRecord;

// One entry of a task's requirement list.
struct AIForceRequirement {
    // Flags byte bit 0: construction goes to the deferred build list.
    static constexpr uint8_t kDeferBuild = 0x1;
    static constexpr int32_t kNoCap = INT32_MAX;

    int32_t m_ShipClass = 0;
    int32_t m_Role = 0;
    int32_t m_DesignFlags = 0;
    uint8_t m_Flags = 0;
    int32_t m_Pass0Points = 0;
    int32_t m_Pass1Points = 0;
    int32_t m_BuildPoints = 0;
    int32_t m_BuildCap = kNoCap;

    bool operator==(const AIForceRequirement&) const = default;
};
using AIRequirementList = std::vector<AIForceRequirement>;

// A ship under construction: its yard, its order id, its design's class and,
// on the context's reserved list, the task that reserved it (0: none).
struct AIBuildRef {
    uint32_t m_SystemId = 0;
    int32_t m_OrderId = 0;
    int32_t m_ShipClass = 0;
    int32_t m_TaskSerial = 0;

    bool operator==(const AIBuildRef&) const = default;
};

// What one gathering found for one requirement (same index).
struct AIForceGathered {
    std::vector<StarShip*> m_Ships;
    std::vector<AIBuildRef> m_Builds;
    int32_t m_OrderedPoints = 0;
};
using AIGatheredList = std::vector<AIForceGathered>;

// The force's fleets: at the target; at or bound for the target; at or bound
// for the staging node.
struct AIGatherResult {
    std::vector<StarFleet*> m_AtTarget;
    std::vector<StarFleet*> m_ToTarget;
    std::vector<StarFleet*> m_ToStaging;
};

// The threat a counter-measure requirement answers.
struct AIThreatSpec {
    static constexpr uint32_t kShortfallCounts = 0x1; // the shortfall entry counts in pass 0
    static constexpr uint32_t kWantSensors = 0x2;     // sensor ships even without a cloaking enemy
    static constexpr uint32_t kCloakingForce = 0x4;   // design flags 7 and a restricted class

    uint32_t m_Target = 0;
    int32_t m_Strength = 0;
    uint32_t m_Flags = 0;
};

// One counter-measure weight.
struct AIWeightRecord {
    int32_t m_ShipClass = 0;
    int32_t m_Role = 0;
    int32_t m_DesignFlags = 0;
    double m_Weight = 0.0;
    int32_t m_Cap = AIForceRequirement::kNoCap;
};

// Size points as the force gathering counts them: 4 cruiser, 16 dreadnought, 1 otherwise.
int32_t AIForcePoints(int32_t shipClass);
int32_t AIForcePoints(const StarShip* ship);
int32_t AIForcePoints(const std::vector<StarShip*>& ships);
int32_t AIGatheredPoints(const AIForceGathered& gathered);

// --- Requirements ---
void AICombatRecordsAt(const AIPlayerContext& context, bool skipMarked, int32_t maxAge, uint32_t nodeId,
                       std::vector<const AICombatRecord*>& out);
void AICombatRecordsRecent(const AIPlayerContext& context, bool skipMarked, int32_t maxAge,
                           std::vector<const AICombatRecord*>& out);
int32_t AIDistributeStrength(int32_t strength, const std::vector<AIWeightRecord>& weights,
                             AIRequirementList& out);
int32_t AITargetMissileWeight(const AIPlayerContext& context, uint32_t targetId);
void AICounterMeasureRequirements(const AIPlayerContext& context, const AIThreatSpec& threat,
                                  AIRequirementList& out);
void AINodeBoreRequirement(AIPlayerContext& context, StarMapNode* source, StarMapNode* target,
                           AIRequirementList& out);
void AITankerRequirement(const AIPlayerContext& context, const AIFleetProfile& profile, double distance,
                         double fuelNeed, const AIPathNeeds& needs, AIRequirementList& out);
void AIOrbitalDefenceRequirements(const AIPlayerContext& context, const StarSystem& system,
                                  AIRequirementList& out);
int32_t AICountQueuedShips(const AIPlayerContext& context, const StarSystem& system, int32_t shipClass);
int32_t AIPlayerPointsInReach(AIPlayerContext& context, const StrategyPlayer* player, StarMapNode* node,
                              float range, int32_t turnLimit);
int32_t AIHostilePointsInReach(AIPlayerContext& context, StarMapNode* node, int32_t turnLimit);
int32_t AIPlayerPointsAt(const StrategyPlayer* player, const std::vector<StarFleet*>& fleets);
int32_t AIHostilePointsAt(const StrategyClient* client, const std::vector<StarFleet*>& fleets);

// --- Filling and registers ---
void AIFillFromFleets(AIPlayerContext& context, float minRange, const std::vector<StarFleet*>& fleets,
                      const AIRequirementList& requirements, int32_t level, AIGatheredList& records);
void AIFillFromShips(AIPlayerContext& context, float minRange, const std::vector<StarShip*>& ships,
                     const AIRequirementList& requirements, int32_t level, AIGatheredList& records);
void AIFillFromHeadingFleets(AIPlayerContext& context, float minRange, uint32_t nodeId,
                             const AIRequirementList& requirements, int32_t level, AIGatheredList& records);
void AIReserveBuilds(AIPlayerContext& context, float minRange, const StarSystem& yard,
                     const AIRequirementList& requirements, int32_t level, AIGatheredList& records);
void AIFleetsHeadingFor(const AIPlayerContext& context, uint32_t nodeId, AIRegister& out);
AIRegister* AIGetHostileRegister(const AIPlayerContext& context, uint32_t nodeId);
void AIFleetsOfShips(const std::vector<StarShip*>& ships, std::vector<StarFleet*>& out);
void AIShipsOfFleets(const std::vector<StarFleet*>& fleets, std::vector<StarShip*>& out);
bool AIShipIsBound(const AIPlayerContext& context, const StarShip* ship);
bool AIFleetHasBoundShip(const AIPlayerContext& context, const StarFleet* fleet);
bool AIShipInRecords(const AIGatheredList& records, const StarShip* ship);
bool AIBuildInRecords(const AIGatheredList& records, const AIBuildRef& build);
bool AIFleetMovedThisTurn(const AIPlayerContext& context, const StarFleet* fleet);
bool AIMinimumMet(const AIRequirementList& requirements, const AIGatheredList& records);

// --- Combat records, encounters and teammates ---
bool AICombatRecordExpired(uint32_t systemId, const AIPlayerContext& context);
// Drops the records without a system and those whose system has expired
// (without a context, only the former); onDrop sees each dropped record.
void AIPruneCombatRecords(const AIPlayerContext* context, std::vector<AICombatRecord>& records,
                          const std::function<void(const AICombatRecord&)>& onDrop = {});
// The firepower of an encounter participant: weapon damage estimates times
// the bank multiplier of weapon and mount sizes, over its fleets' working banks.
float AIParticipantFirepower(const TurnEncounter::Participant& participant);
// The AI's side is at least as strong as every other fighting, unrelated side.
bool AIOutmatchesEncounter(const AIPlayerContext& context, const TurnEncounter& encounter);
bool IsPlayerTeammate(const StrategyClient* client, int32_t index);
int32_t AIFirstTeammateIndex(const StrategyClient* client);

// --- Gathering and assignment ---
void AITaskGatherForce(AIPlayerContext& context, AITask* task, double turnLimit, double minRange,
                       StarMapNode* staging, StarMapNode* target, const AIRequirementList& requirements,
                       int32_t pass, int32_t mode, AIGatherResult& result);
void AITaskGatherForceUrgent(AIPlayerContext& context, AITask* task, double turnLimit, double minRange,
                             StarMapNode* source, StarMapNode* target, const AIRequirementList& requirements,
                             int32_t pass, AIGatherResult& result);
void AITaskAssignShips(AIPlayerContext& context, AITask* task, int32_t pass,
                       const std::vector<StarFleet*>& fleets, StarMapNode* staging, StarMapNode* target,
                       int32_t mode);
bool AIMoveFleet(AIPlayerContext& context, StarFleet* fleet, const AIPath& path);
// Puts the build on the context's reserved list for the task (once).
void AIReserveBuildFor(AIPlayerContext& context, int32_t taskSerial, AIBuildRef build);
// Binds the records' ships to the task and stamps their idle entries.
// A gathering short of its minimum keeps, for each requirement, only the
// ships up to its pass 0 points: a waiting force that also held its pass 1
// extras would leave the tasks after it to order ships of their own.
void AIKeepMinimumShips(const AIRequirementList& requirements, AIGatheredList& records);
void AIRecordAssignments(AIPlayerContext& context, const AITask* task, const AIGatheredList& records);
// The tanker and node-bore plans of the ship assignment.
void AIPlanRefuelling(AIPlayerContext& context, StarFleet* fleet, AITask* task, int32_t pass, double distance,
                      double fuelNeed, const AIPathNeeds& needs, AIGatherResult& result);
void AIPlanNodeBoreEscort(AIPlayerContext& context, StarFleet* fleet, AITask* task, int32_t pass,
                          float shortfall);

// --- Force search ---
struct AICandidate {
    StarShip* m_pShip = nullptr;
    StarSystem* m_pSystem = nullptr;
    double m_Turns = 0.0;
};
void AIDevelopedColonies(const AIPlayerContext& context, std::vector<StarSystem*>& out);
// The developed colonies: the list kept for a step of the turn within one,
// else those found now, in scratch.
const std::vector<StarSystem*>& AIStepDevelopedColonies(const AIPlayerContext& context,
                                                        std::vector<StarSystem*>& scratch);
StarSystem* AINearestBase(const AIPlayerContext& context, const StarMapNode* node);
void AIFindShipsInReach(AIPlayerContext& context, StarMapNode* target, double turnLimit, double minRange,
                        bool supplyTest, std::vector<AICandidate>& out);
int32_t AICountRolePointsInReach(AIPlayerContext& context, StarMapNode* target, int32_t role,
                                 double turnLimit);
void AISystemsInReach(AIPlayerContext& context, const std::vector<StarSystem*>& systems, StarMapNode* target,
                      double turnLimit, std::vector<AICandidate>& out);
void AIBuildSitesInReach(AIPlayerContext& context, StarMapNode* target, double turnLimit,
                         std::vector<AICandidate>& out);
double AISearchRange(AIPlayerContext& context, double wanted, StarMapNode* target, StarMapNode* staging);
void AIGatherExistingShips(AIPlayerContext& context, double turnLimit, double wanted, StarMapNode* target,
                           StarMapNode* staging, const AIRequirementList& requirements, int32_t pass,
                           int32_t mode, AIGatheredList& records);
void AIReserveShipsUnderConstruction(AIPlayerContext& context, double turnLimit, double wanted,
                                     StarMapNode* target, StarMapNode* staging,
                                     const AIRequirementList& requirements, int32_t pass,
                                     AIGatheredList& records);
void AIOrderConstruction(AIPlayerContext& context, AITask* task, int32_t mode, double turnLimit,
                         double wanted, StarMapNode* target, StarMapNode* staging,
                         const AIRequirementList& requirements, AIGatheredList& records);
bool AIDesignHasRole(const AIPlayerContext& context, const ShipDesign* design, int32_t role);
int32_t AIHostilePointsNear(AIPlayerContext& context, StarSystem* system, float distance, double turnLimit);
int32_t AIInvasionRoleChoice(AIPlayerContext& context, StarSystem* target, const StrategyPlayer* player,
                             int32_t defaultRole);
void AIReviewColonyDefence(AIPlayerContext& context, StarSystem* system);
void AIColonyDefenceReviews(AIPlayerContext& context);

// --- Build plans ---
struct AIBuildPlan {
    int32_t m_TaskSerial = 0; // 0: no task
    uint32_t m_SiteId = 0;
    uint8_t m_Flag = 0;
    int32_t m_ShipClass = 0;
    int32_t m_Role = 0;
    int32_t m_DesignFlags = 0;
    int32_t m_Extra = 0;
    int32_t m_Points = 0;
    // The gathering's minimum range: a design short of it would never match
    // the builds it reserves, and the plan would order again every turn.
    float m_MinRange = 0.0f;
};
// Design match flags.
constexpr int32_t kAIMatchSectionsOnly = 1;
constexpr int32_t kAIMatchRecent = 2;
constexpr int32_t kAIMatchAny = 4;

// One plan per requirement at the site; deferred ones wait in the context.
void AIMakeBuildPlans(AIPlayerContext& context, AITask* task, StarSystem* site, AIGatheredList& records,
                      const AIRequirementList& requirements, bool flag = false, float minRange = 0.0f);
void AIRunBuildPlan(AIPlayerContext& context, const AIBuildPlan& plan, AIForceGathered* out);
void AIRunDeferredBuildPlans(AIPlayerContext& context);
ShipDesign* AIDesignForRequest(AIPlayerContext& context, StarSystem* site, int32_t shipClass, int32_t role,
                               int32_t designFlags, int32_t extra, float minRange = 0.0f);
ShipDesign* AIFindMatchingDesign(const AIPlayerContext& context, int32_t flags, const ShipDesign& summary);
bool AIDesignSummaryMatches(const ShipDesign& a, const ShipDesign& b, bool sectionsOnly);

// --- Force measures, ally requests and regrouping ---
double AIForceBuildCost(AIPlayerContext& context, int32_t pass, const AIRequirementList& requirements,
                        const AIGatheredList* records = nullptr);
void AIAskAllyForHelp(AIPlayerContext& context, int32_t mode, int32_t kind, int32_t ignored, int32_t turns,
                      StarMapNode* target);
void AIAskAlliesAfterGathering(AIPlayerContext& context, int32_t pass, StarMapNode* target, int32_t turnLimit,
                               const AIGatherResult& gathered);
void AIRegroupGatheredShips(AIPlayerContext& context, int32_t pass, const AIGatheredList& records,
                            std::vector<StarFleet*>& out);
void AIRegroupShips(AIPlayerContext& context, const std::vector<StarShip*>& ships);
StarFleet* AITransferShips(AIPlayerContext& context, const std::vector<StarShip*>& ships, StarFleet* fleet);
void AIResetDefenceRequirements(AIPlayerContext& context, const StarSystem& system, AIRequirementList& out,
                                int32_t& word);
