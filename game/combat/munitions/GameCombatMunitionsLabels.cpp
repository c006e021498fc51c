#include "game/combat/munitions/GameCombatMunitionsLabels.h"

#include "game/combat/entities/PayloadEdict.h"
#include "game/combat/munitions/AreaDamage.h"
#include "game/combat/munitions/AssaultShuttle.h"
#include "game/combat/munitions/Beam.h"
#include "game/combat/munitions/Biomissile.h"
#include "game/combat/munitions/BoardingPod.h"
#include "game/combat/munitions/Bolt.h"
#include "game/combat/munitions/ChainLightning.h"
#include "game/combat/munitions/Grapple.h"
#include "game/combat/munitions/GravityWell.h"
#include "game/combat/munitions/Mine.h"
#include "game/combat/munitions/Missile.h"
#include "game/combat/munitions/MissileBase.h"
#include "game/combat/munitions/NodeCannonEffect.h"
#include "game/combat/munitions/NodeMissile.h"
#include "game/combat/munitions/PayloadEdicts.h"
#include "game/combat/munitions/RiderBase.h"
#include "game/combat/munitions/SiegeMass.h"
#include "game/combat/munitions/Torpedo.h"
#include "game/combat/session/BoltList.h"
#include "game/combat/session/GameCombatSim.h"

void RegisterGameCombatMunitionsLabels()
{
    // The battle makes every launcher and bolt through these.
    PayloadEdict::SetFactory(&CreatePayloadEdict);
    BoltList::SetFactory(&MakeBolt);
    GameCombatSim::SetMunitionForget(&MissileBase::ForgetEntity);
    GameCombatSim::SetMunitionRetarget(&MissileBase::StealTarget);
    GameCombatSim::SetBeamTick(&Beam::Tick);
    // The entity classes register as their descriptors are made; naming them
    // keeps them in every program that links the munitions.
    (void)Beam::s_ClassDesc.Name();
    (void)ChainLightning::s_ClassDesc.Name();
    (void)SiegeMass::s_ClassDesc.Name();
    (void)GravityWell::s_ClassDesc.Name();
    (void)MissileBase::s_ClassDesc.Name();
    (void)Missile::s_ClassDesc.Name();
    (void)Torpedo::s_ClassDesc.Name();
    (void)Mine::s_ClassDesc.Name();
    (void)AreaDamage::s_ClassDesc.Name();
    (void)Grapple::s_ClassDesc.Name();
    (void)NodeCannonEffect::s_ClassDesc.Name();
    // The riders are made by name only: their descriptors are held here so
    // that no link leaves one out.
    static const ClassDesc* volatile s_RiderClasses[5];
    s_RiderClasses[0] = &RiderBase::s_ClassDesc;
    s_RiderClasses[1] = &AssaultShuttle::s_ClassDesc;
    s_RiderClasses[2] = &Biomissile::s_ClassDesc;
    s_RiderClasses[3] = &NodeMissile::s_ClassDesc;
    s_RiderClasses[4] = &BoardingPod::s_ClassDesc;
    InstallAssaultShuttleLiftOff();
    RegisterBeamConstants();
    RegisterBoltConstants();
    RegisterMissileBaseConstants();
}
