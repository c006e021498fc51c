#pragma once
// The AI's picture of its situation, rebuilt in every Prepare Turn: the
// registers of own and hostile fleets on the records of the nodes they head
// for or stand at, and the exploration candidates and known visible systems,
// nearest to a developed colony first.
//
// Lockstep: registers and lists follow the client's list order; the sorts
// are stable.
#include "game/ai/AIRecord.h"

#include <cstdint>

class AIPlayerContext;
class StarSystem;

void AIRegisterOwnFleets(AIPlayerContext& context);
void AIRegisterHostileFleets(AIPlayerContext& context);
void AICollectExplorationCandidates(AIPlayerContext& context);
void AICollectKnownVisibleSystems(AIPlayerContext& context);
// The own-fleet register of the node's record; null without record.
AIRegister* AIGetOwnRegister(AIPlayerContext& context, uint32_t nodeId);
// The player's closest colony with complete infrastructure and the ideal
// climate (within the system's subgraph component for a node-line AI); null
// for none. outDistance gets its distance (the largest float for none).
const StarSystem* AINearestDevelopedColony(const AIPlayerContext& context, const StarSystem& system,
                                           double* outDistance = nullptr);
// The colonise candidates' order: Size x Res x Size (integers) x the goal
// factor / (|Suit - IdealSuit| x 100 + 1) x (4 x Infra + 1).
float AISystemValue(const AIPlayerContext& context, const StarSystem& system);
// Whether a lies nearer to its nearest developed colony than b to its own.
bool AICloserToOwnColony(const AIPlayerContext& context, const StarSystem& a, const StarSystem& b);
