/*
 * Builds the damage of a node cannon strike and settles what becomes of a flung ship by its class,
 * through the same damage path.
 */
#include "game/combat/session/FlungShipRecord.h"

#include "game/combat/entities/ShipBase.h"
#include "game/defs/Weapon.h"

float NodeCannonShipDamage(const ShipBase& ship)
{
    const float health = ship.GetHealth();
    // A deployed gate with 200 health gets 600, so that the third its hull takes is still the
    // whole 200.
    return ship.m_bDeployedGate ? 3.0f * health : health;
}

void DealNodeCannonDamage(const NodeCannonStrike& strike, Actor& actor, float amount)
{
    // The edict may be gone by now; the damage is then dealt without a source and with key 0.
    const PayloadEdict* edict = strike.m_Edict.Get();
    DamageInfo info;
    info.attacker = strike.m_pAttacker;
    info.source = edict ? edict->GetOwner() : nullptr;
    info.statisticsKey = edict && edict->GetWeapon() ? edict->GetWeapon()->m_Number : 0;
    info.amount = amount;
    actor.Damage(info);
}

void FlungShipRecord::Resolve()
{
    auto* ship = m_Ship.GetAs<ShipBase>();
    if (!ship)
        return;
    const int32_t shipClass = ship->GetShipClass();
    if (shipClass == ShipBase::kClassDestroyer || shipClass == ShipBase::kClassCruiser) {
        DealNodeCannonDamage(m_Strike, *ship, NodeCannonShipDamage(*ship));
    } else if (shipClass == ShipBase::kClassDreadnought) {
        ship->SetVelocity(Vec3());
        if (ship->IsImmobilized())
            ship->SetImmobilized(false);
    }
}
