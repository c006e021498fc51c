#include "game/combat/munitions/GameCombatMunitionsLabels.h"

#include "game/combat/entities/PayloadEdict.h"
#include "game/combat/munitions/Bolt.h"
#include "game/combat/munitions/GravityWell.h"
#include "game/combat/munitions/PayloadEdicts.h"
#include "game/combat/munitions/SiegeMass.h"
#include "game/combat/session/BoltList.h"

void RegisterGameCombatMunitionsLabels()
{
    // The battle makes every launcher and bolt through these.
    PayloadEdict::SetFactory(&CreatePayloadEdict);
    BoltList::SetFactory(&MakeBolt);
    // The entity classes register as their descriptors are made; naming them
    // keeps them in every program that links the munitions.
    (void)SiegeMass::s_ClassDesc.Name();
    (void)GravityWell::s_ClassDesc.Name();
    RegisterBoltConstants();
}
