/*
 * Runs the system killer's battle from arrival to result. HandlePostInit fixes the battle's
 * length, builds the ship into the reserves and hangs a condition on the battle's end; Think then
 * steers the ship, fires the beam once and drives the shake and fade. The condition keeps no
 * progress of its own: it reads the encounter's ship, firing flag and beam end whenever it is
 * asked. The encounter owns the condition while the battle's end holds a bare pointer to it, so it
 * must be withdrawn before it is destroyed.
 */
#include "game/encounters/combat/SystemKillerEncounter.h"

#include "engine/core/Log.h"
#include "engine/core/MathOps.h"
#include "engine/core/StringTable.h"
#include "engine/core/sim/CombatSim.h"
#include "game/combat/entities/Planet.h"
#include "game/combat/entities/ShipWeapons.h"
#include "game/combat/entities/TargetRef.h"
#include "game/combat/session/CombatPlayer.h"
#include "game/combat/session/CombatSessionLinks.h"
#include "game/combat/session/EndCondition.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/combat/session/Reserves.h"
#include "game/combat/session/TimeLimitCondition.h"
#include "game/defs/Weapon.h"
#include "game/encounters/combat/SwarmPlacement.h"
#include "game/encounters/combat/SystemKiller.h"
#include "game/strategy/model/EncounterKinds.h"
#include "game/strategy/model/EncounterLinks.h"
#include "game/strategy/model/EncounterResult.h"

#include <cfloat>
#include <cmath>
#include <strings.h>

namespace {

const EntityFactoryOf<SystemKillerEncounter> s_SystemKillerEncounterFactory;

std::string LabelText(const char* label)
{
    std::string text;
    StringTable::Find(text, label);
    return text;
}

Planet* BattlePlanet(const GameCombatSim* battle)
{
    return battle ? battle->GetCombatPlanet() : nullptr;
}

} // namespace

ClassDesc SystemKillerEncounter::s_ClassDesc("SystemKillerEncounter", "CombatEncounterBase",
                                             &s_SystemKillerEncounterFactory);

SystemKillerEncounter* GetSystemKillerEncounter(const GameCombatSim* battle)
{
    return battle ? dynamic_cast<SystemKillerEncounter*>(battle->GetEncounterEntity(ENCOUNTER_SYSTEMKILLER))
                  : nullptr;
}

// ------------------------------------------------------------ the condition

int32_t SystemKillerCondition::GetState()
{
    // Looked up at each call, so the condition falls back to state 0 when the battle has no such
    // encounter.
    SystemKillerEncounter* encounter = GetSystemKillerEncounter(&m_Battle);
    if (!encounter)
        return 0;
    const Planet* planet = m_Battle.GetCombatPlanet();
    // A missing planet, one without an owner or one with a population under about 1 counts as
    // lost: 1 still holds, 0.5 does not. Even then state 2 needs the non-player side to win by
    // elimination; otherwise the checks below decide.
    if (!planet || planet->GetPlayerIndex() < 0 || planet->GetPopulation() < 0.9999999f) {
        const CombatPlayer* npc = encounter->GetPlayer();
        if ((m_Elimination.Evaluate() & STATE_MET) != 0 && npc && m_Elimination.IsWinner(npc->m_PlayerIndex))
            return 2;
    }
    if (encounter->IsFiring() && m_Battle.GetTime() >= encounter->GetBeamEnd())
        return 3;
    return encounter->GetShip() ? 0 : 1;
}

uint32_t SystemKillerCondition::Evaluate()
{
    switch (GetState()) {
    case 1:
    case 2:
        return STATE_MET;
    case 3:
        // Only the finished beam is final; the other two end states are reported as met alone.
        return STATE_MET | STATE_FINAL;
    default:
        return 0;
    }
}

std::string SystemKillerCondition::Describe()
{
    // The state is worked out afresh here, so the text fits the battle at the time of the call and
    // does not depend on an earlier Evaluate.
    switch (GetState()) {
    case 1:
        return LabelText("COMBAT_VICTORY");
    case 2:
        return m_Elimination.Describe();
    case 3:
        return LabelText("COMBAT_DEFEAT");
    default:
        return std::string();
    }
}

// ------------------------------------------------------------ the encounter

SystemKillerEncounter::SystemKillerEncounter() : CombatEncounterBase(ENCOUNTER_SYSTEMKILLER)
{
}

SystemKillerEncounter::~SystemKillerEncounter()
{
    // This has to happen in the destructor's body: m_pCondition is freed right after it, and the
    // battle's end would be left with a dangling pointer.
    GameCombatSim* battle = GameCombatSim::GetInstance();
    if (m_pCondition && battle && battle->GetEndCondition())
        battle->GetEndCondition()->RemoveCondition(m_pCondition.get());
}

SystemKiller* SystemKillerEncounter::GetShip() const
{
    auto* ship = dynamic_cast<SystemKiller*>(m_Ship.Get());
    return IsLiveActor(ship) ? ship : nullptr;
}

void SystemKillerEncounter::HandlePostInit()
{
    GameCombatSim* battle = GameCombatSim::Of(GetWorld());
    if (!battle)
        return;
    // 1. The battle takes its time limit from here, whatever the launch asked.
    battle->RequireMinTime(kTimeLimit);
    battle->RequireMaxTime(kTimeLimit);
    // 2. The first entry; further ones are passed over.
    ShipLaunchParams entry =
        GetShips().empty() ? MonsterSpawnRecord(GetPlayer(), SystemKiller::kSectionPath) : GetShips().front();
    // The entry is a copy, so forcing these fields leaves the encounter's own ship list unchanged.
    entry.m_bArriving = true;
    entry.m_Transport = 0;
    // 3.
    auto* ship = dynamic_cast<SystemKiller*>(
        battle->CreateEntity(&SystemKiller::s_ClassDesc, CombatSim::CREATE_NO_SPAWN));
    // The ship is created unspawned, because its sections must be loaded before it enters through
    // the reserves. If the load fails, m_Ship stays empty and the condition added below reports
    // state 1, the ship gone.
    if (ship && !ship->Load(entry, ShipBase::kDefaultJoints, 2)) {
        LogWarning("SystemKillerEncounter: the system killer did not build\n");
        battle->DestroyEntity(ship);
        ship = nullptr;
    }
    if (ship) {
        // 4. The beam is held and aimed by hand; the other banks pick their own targets.
        if (ShipWeapons* weapons = ship->GetWeapons())
            for (WeaponBank& bank : weapons->GetBanks()) {
                const Weapon* weapon = bank.GetWeapon();
                if (!weapon)
                    continue;
                // The name is compared without regard to case. The beam bank stays on hold until
                // Think releases it.
                if (strcasecmp(weapon->m_Name.c_str(), kBeamWeapon) == 0) {
                    m_pBeam = &bank;
                    bank.SetOnlyMyTarget(true);
                    bank.SetHoldFire(true);
                } else {
                    bank.SetOnlyMyTarget(false);
                }
            }
        // 5.
        if (Reserves* reserves = battle->GetReserves())
            reserves->AddReserveShip(ship);
        m_Ship.Assign(ship);
    }
    // 6.
    if (EndCondition* end = battle->GetEndCondition()) {
        m_pCondition = std::make_unique<SystemKillerCondition>(*battle);
        end->AddCondition(m_pCondition.get());
    }
    // 7.
    SetNextThink(kThinkPeriod);
}

bool SystemKillerEncounter::GetStandOffPoint(Vec3& point, Quat& orientation) const
{
    SystemKiller* ship = GetShip();
    Planet* planet = BattlePlanet(GameCombatSim::Of(GetWorld()));
    if (!ship || !planet)
        return false;
    // d points from the ship to the planet, so the point lies on the ship's own side and the ship
    // faces the planet there. With radii of 600 and 400 the range is 2000: a ship 5000 out is sent
    // to 2000 out on the same line, and one at 1500 is sent back out to 2000.
    const Vec3& at = ship->GetRigidBody().m_ActiveConfig.m_Centroid;
    const Sphere& world = planet->GetBoundingSphere();
    Vec3 d;
    // A ship exactly at the planet's centre has no direction to it, so a fixed axis stands in.
    if (Vec3Normalize(d, Vec3(world.center.x - at.x, world.center.y - at.y, world.center.z - at.z)) <= 0.0f)
        d = Vec3(0.0f, 1.0f, 0.0f);
    const float range = ship->GetWorldPickingSphere().radius + world.radius + kStandOff;
    point = Vec3(world.center.x - range * d.x, world.center.y - range * d.y, world.center.z - range * d.z);
    Mat3 axes;
    Mat3FromDirUp(axes, d, Vec3(0.0f, 0.0f, 1.0f));
    QuatFromMat3(orientation, axes);
    return true;
}

// For a limit of 240 and a volley of 6 this gives 240 - 6 - 4 = 230. Thinks come 3 seconds apart,
// so a ship in place may fire almost 3 seconds late, and its volley still ends before the beam's
// end at 239.
float SystemKillerEncounter::GetTriggerTime() const
{
    const GameCombatSim* battle = GameCombatSim::Of(GetWorld());
    const TimeLimitCondition* limit = battle ? battle->GetTimeLimit() : nullptr;
    const float t = limit ? limit->GetLimit() : FLT_MAX;
    if (t == FLT_MAX)
        return 0.0f;
    const Weapon* weapon = m_pBeam ? m_pBeam->GetWeapon() : nullptr;
    return t - (weapon ? weapon->m_VolleyDuration : 0.0f) - kBeamLead;
}

void SystemKillerEncounter::Think()
{
    GameCombatSim* battle = GameCombatSim::Of(GetWorld());
    // 1.
    SystemKiller* ship = GetShip();
    // m_pBeam points into the ship's weapons, so it is dropped once the ship is found gone, and
    // the firing state with it.
    if (!ship) {
        m_Ship.Reset();
        m_pBeam = nullptr;
        m_bFiring = false;
        m_BeamEnd = 0.0f;
    }
    Planet* planet = BattlePlanet(battle);
    if (!ship || !planet)
        return;
    // 2.
    SetNextThink(kThinkPeriod);
    // The next think is already set, so the encounter keeps looking while the ship waits in the
    // reserves.
    if (!ship->IsSpawned())
        return;
    // 3.
    Vec3 point;
    Quat orientation;
    // The result can be ignored: it is false only without a ship or planet, and both were checked
    // above.
    GetStandOffPoint(point, orientation);
    CombatWaypoint order;
    order.Position = point;
    order.Orientation = orientation;
    order.Velocity = Vec3();
    ship->m_nav.SetOrder(order, 0);
    const float now = battle->GetTime();
    ICombatScreen* screen = battle->GetCombatScreen();
    // 4. This machine's view only.
    if (m_bFiring && !m_bFlashed && now >= m_BeamEnd - kFadeLead) {
        const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        if (screen)
            screen->FadeTo(white, kFadeSeconds);
        // Set even without a screen, so the step runs once on every machine.
        m_bFlashed = true;
    }
    // 5.
    if (!m_bFiring) {
        const Vec3& at = ship->GetRigidBody().m_ActiveConfig.m_Centroid;
        const float dx = at.x - point.x;
        const float dy = at.y - point.y;
        const float dz = at.z - point.z;
        // Time and place must both fit. A ship that arrives late fires on arrival, but the end
        // does not move: starting at 235 leaves 4 seconds until 239.
        if (now >= GetTriggerTime() && std::sqrt(dx * dx + dy * dy + dz * dz) < kInPlace) {
            const TimeLimitCondition* limit = battle->GetTimeLimit();
            m_bFiring = true;
            m_BeamStart = now;
            // Tied to the time limit, not to the start, so that state 3 comes up 1 second before
            // time runs out. Without a limit the end is FLT_MAX, and neither the fade nor state 3
            // comes.
            m_BeamEnd = (limit ? limit->GetLimit() : FLT_MAX) - kBeamEndLead;
            // A ship without the beam bank still counts as firing, so the shake, the fade and the
            // end of the battle follow all the same.
            if (m_pBeam) {
                const Sphere& world = planet->GetBoundingSphere();
                TargetRef target;
                target.Set(planet, world.center, world.radius, false);
                m_pBeam->SetHoldFire(false);
                m_pBeam->OrderTarget(target);
                m_pBeam->FireOnce(false);
            }
        }
    }
    // 6.
    if (m_bFiring) {
        // Grows evenly over the beam: from 230 to 239, a think at 236 gives 0.1 * 6 / 9, about
        // 0.067. It changes only at thinks, so it rises in steps.
        m_Shake = kMaxShake * ClampFloat((now - m_BeamStart) / (m_BeamEnd - m_BeamStart), 0.0f, 1.0f);
        if (screen)
            screen->SetConstantShake(m_Shake);
        // The fade falls between two thinks: the next one comes at its time.
        const float untilFade = m_BeamEnd - kFadeLead - now;
        // With the beam's end at 239 the fade is due at 238. A think at 236 finds 2 seconds left,
        // less than the period, and replaces the 3 seconds set above with 2.
        if (!m_bFlashed && untilFade > 0.0f && untilFade < kThinkPeriod)
            SetNextThink(untilFade);
    }
}

// A living ship with a planet in the battle is enough for the entity's victory; whether the beam
// was fired is not asked.
void SystemKillerEncounter::FillResult(EncounterResult& result)
{
    if (!GetShip()) {
        result.m_Outcome = ENCOUNTER_OUTCOME_ENTITYDEFEAT;
        return;
    }
    result.m_Outcome = BattlePlanet(GameCombatSim::Of(GetWorld())) ? ENCOUNTER_OUTCOME_ENTITYVICTORY
                                                                   : ENCOUNTER_OUTCOME_UNRESOLVED;
}

// The body can be empty: a call from elsewhere is enough to make the linker take in this file with
// its static class description and factory.
void LinkSystemKillerEncounter()
{
}
