#include "game/combat/session/GameCombatSessionLabels.h"

#include "game/combat/entities/Actor.h"
#include "game/combat/entities/WorldHelpers.h"
#include "game/combat/session/EliminationCondition.h"
#include "game/combat/session/EndCondition.h"
#include "game/combat/session/TimeLimitCondition.h"

void RegisterGameCombatSessionLabels()
{
    RegisterEndConditionLabels();
    RegisterBattleConditionLabels();
    RegisterEliminationLabels();
    RegisterActorLabels();
    RegisterWorldHelpersLabels();
}
