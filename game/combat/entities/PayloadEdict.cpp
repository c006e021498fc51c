/*
 * Makes the launcher of a weapon and supplies the base behaviour for firing it. Create hands the
 * work to the installed factory or, without one, builds a plain PayloadEdict, whose constructor
 * takes the flags and payload from the weapon. Fire finds the launch point and QueueHit turns it
 * into a QueuedShot, with damage and arrival time settled at the moment of firing, which the
 * battle's ShotQueue then holds.
 */
#include "game/combat/entities/PayloadEdict.h"

#include "engine/core/Frame.h"
#include "engine/core/Log.h"
#include "engine/core/MathOps.h"
#include "game/combat/entities/Actor.h"
#include "game/combat/entities/ShotQueue.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/defs/Weapon.h"
#include "game/defs/WeaponPayload.h"

namespace {

// Create reads this on each call, so a change affects launchers made afterwards and not the
// existing ones.
PayloadEdictFactory s_PayloadEdictFactory = nullptr;

Vec3 PayloadEdictFramePosition(const Frame* frame)
{
    if (!frame)
        return Vec3{};
    const Mat4& m = frame->GetToRootMatrix();
    return Vec3{m(3, 0), m(3, 1), m(3, 2)};
}

} // namespace

bool PayloadEdict::Create(const Weapon* weapon, int32_t species, Actor* owner, int32_t playerIndex,
                          std::shared_ptr<PayloadEdict>& out)
{
    // Cleared before the checks, so a failed call cannot leave the caller holding an earlier
    // launcher.
    out.reset();
    if (!weapon) {
        LogPrint(2, "PayloadEdict::Create: no weapon.\n");
        return false;
    }
    const int32_t kind = weapon->m_PayloadKind;
    // The range test relies on the payload kinds being consecutive values, and it spares the
    // factory from unknown kinds.
    if (kind < PAYLOAD_BEAM || kind > PAYLOAD_NODECANNON) {
        LogPrint(2, "PayloadEdict::Create: [%s] unknown payload kind %i.\n", weapon->m_Name.c_str(),
                 static_cast<int>(kind));
        return false;
    }
    if (s_PayloadEdictFactory)
        return s_PayloadEdictFactory(weapon, species, owner, playerIndex, out);
    out = std::make_shared<PayloadEdict>(weapon, species, owner, playerIndex);
    return true;
}

void PayloadEdict::SetFactory(PayloadEdictFactory factory)
{
    s_PayloadEdictFactory = factory;
}

uint32_t PayloadEdict::ComputeFlags(const Weapon& weapon)
{
    uint32_t flags = 0;
    // In this order: energy or torpedo, tractor beam, beam, shield breaker,
    // leech round, corrosive missile, nanite missile, then the turret size.
    if (weapon.IsDerivedFrom(WEAPONCLASS_ENERGY) || weapon.IsDerivedFrom(WEAPONCLASS_TORPEDO))
        flags |= static_cast<uint32_t>(weapon.m_TurretSize + 1) << 28;
    // These are separate tests, not a chain of else branches, so a weapon derived from several of
    // the classes collects the bit of each.
    if (weapon.IsDerivedFrom(WEAPONCLASS_TRACTORBEAM))
        flags |= 0x80;
    if (weapon.IsDerivedFrom(WEAPONCLASS_BEAM))
        flags |= 0x8;
    if (weapon.IsDerivedFrom(WEAPONCLASS_SHIELDBREAKER))
        flags |= 0x20;
    if (weapon.IsDerivedFrom(WEAPONCLASS_LEECHROUND))
        flags |= 0x40;
    if (weapon.IsDerivedFrom(WEAPONCLASS_CORROSIVEMISSILE))
        flags |= 0x1000000;
    if (weapon.IsDerivedFrom(WEAPONCLASS_NANITEMISSILE))
        flags |= 0x2000000;
    if (weapon.m_TurretSize != TURRET_TINY)
        flags |= 0x10;
    return flags;
}

PayloadEdict::PayloadEdict(const Weapon* weapon, int32_t species, Actor* owner, int32_t playerIndex)
    : m_pWeapon(weapon), m_Species(species), m_PlayerIndex(playerIndex)
{
    if (owner)
        m_Owner.Assign(owner);
    // GetKind reads m_pWeapon, which the initializer list has already set; for a null weapon it
    // gives PAYLOAD_NONE.
    const int32_t kind = GetKind();
    // The least forms lead every shot that flies; the munitions' own
    // classes say for themselves.
    m_bAimedWithLead = kind == PAYLOAD_BOLT || kind == PAYLOAD_MISSILE || kind == PAYLOAD_TORPEDO;
    if (weapon) {
        m_Flags = ComputeFlags(*weapon);
        if (kind != PAYLOAD_WRAITH)
            m_pPayload = weapon->m_pPayload.get();
    }
}

int32_t PayloadEdict::GetKind() const
{
    return m_pWeapon ? m_pWeapon->m_PayloadKind : PAYLOAD_NONE;
}

Actor* PayloadEdict::GetOwner() const
{
    return m_Owner.GetAs<Actor>();
}

float PayloadEdict::GetDamageAt(float distance) const
{
    // Read through the weapon and not m_pPayload, which the constructor leaves null for the
    // wraith.
    const Payload* payload = m_pWeapon ? m_pWeapon->m_pPayload.get() : nullptr;
    if (!payload)
        return 0.0f;
    // The switch uses the payload's own kind, not the weapon's, because each cast below depends on
    // the actual class of the payload object.
    switch (payload->GetKind()) {
    case PAYLOAD_BEAM:
        return static_cast<const BeamPayload*>(payload)->m_Damage;
    case PAYLOAD_CHAINLIGHTNING:
        return static_cast<const ChainLightningPayload*>(payload)->m_Damage;
    case PAYLOAD_BOLT:
        return static_cast<const BoltPayload*>(payload)->m_Ranges.Interpolate(distance).m_Damage;
    case PAYLOAD_MINE:
        return static_cast<const MinePayload*>(payload)->m_Damage;
    case PAYLOAD_MISSILE:
        return static_cast<const MissilePayload*>(payload)->m_Damage;
    case PAYLOAD_TORPEDO:
        return static_cast<const TorpedoPayload*>(payload)->m_Ranges.Interpolate(distance).m_Damage;
    case PAYLOAD_RIDER:
        return static_cast<const RiderPayload*>(payload)->m_Damage;
    case PAYLOAD_GRAPPLE:
        return static_cast<const GrapplePayload*>(payload)->m_Damage;
    default:
        return 0.0f;
    }
}

float PayloadEdict::GetFlightTime(float distance) const
{
    const int32_t kind = GetKind();
    if (kind == PAYLOAD_BEAM || kind == PAYLOAD_CHAINLIGHTNING || kind == PAYLOAD_NODECANNON)
        return 0.0f;
    const float speed = m_pWeapon ? m_pWeapon->m_MuzzleSpeed : 0.0f;
    // Written as a negation so that NaN is caught along with zero and negative speeds. Otherwise a
    // distance of 3000 at a speed of 1500 takes 2 seconds.
    if (!(speed > 0.0f))
        return 0.0f;
    return distance / speed;
}

void PayloadEdict::Fire(const FireRecord& record)
{
    Vec3 from = PayloadEdictFramePosition(record.m_pMuzzle);
    // The offset is already in world orientation, so it is added without being turned by the
    // muzzle.
    Vec3AddInPlace(from, record.m_Offset);
    QueueHit(from, record.m_Target);
}

bool PayloadEdict::QueueHit(const Vec3& from, const TargetRef& target)
{
    // A target without an actor queues nothing, and Fire ignores the false returned.
    if (!target.GetActor())
        return false;
    Actor* owner = GetOwner();
    // The owner may be missing, as after ResetOwner. The shot then goes to the current battle
    // instance without a source, but still carries the player index.
    GameCombatSim* battle = owner ? owner->GetBattle() : GameCombatSim::GetInstance();
    if (!battle)
        return false;
    Vec3 d;
    Vec3Subtract(d, target.GetWorldPosition(), from);
    // Measured once, at firing: a target that moves afterwards changes neither the damage nor the
    // arrival time.
    const float distance = Vec3Length(d);
    QueuedShot shot;
    shot.m_DueTime = battle->GetTime() + GetFlightTime(distance);
    shot.m_Target = target;
    shot.m_Origin = from;
    shot.m_Damage = GetDamageAt(distance);
    shot.m_AttackerPlayer = m_PlayerIndex;
    if (owner)
        shot.m_Source.Assign(owner);
    shot.m_Flags = DamageInfo::FLAG_COUNTED_HIT;
    shot.m_bBolt = GetKind() == PAYLOAD_BOLT;
    return battle->GetShotQueue().Add(std::move(shot));
}
