/*
 * Calls the registration functions for the labels and constants of the combat session and its
 * entities, one after another. A source file with labels of its own needs its registration
 * function called here too, since nothing in this list finds new declarations by itself.
 */
#include "game/combat/session/GameCombatSessionLabels.h"

#include "game/combat/entities/Actor.h"
#include "game/combat/entities/ActorConstants.h"
#include "game/combat/entities/AssaultShuttleConstants.h"
#include "game/combat/entities/CombatViewConstants.h"
#include "game/combat/entities/PlanetConstants.h"
#include "game/combat/entities/ShipConstants.h"
#include "game/combat/entities/TerrainConstants.h"
#include "game/combat/entities/WorldHelpers.h"
#include "game/combat/session/CombatLobbyScreen.h"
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
    RegisterActorConstants();
    RegisterShipConstants();
    RegisterTerrainConstants();
    RegisterPlanetConstants();
    RegisterCombatViewConstants();
    RegisterAssaultShuttleConstants();
    RegisterCombatLobbyLabels();
}
