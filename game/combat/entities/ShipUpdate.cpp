// The per-frame update of ships, the computer's use of special weapons and
// stealth, turret removal and the Wraith's landing on the planet.
#include "engine/core/LockstepMath.h"
#include "engine/core/Log.h"
#include "game/combat/entities/Gun.h"
#include "game/combat/entities/Planet.h"
#include "game/combat/entities/Ship.h"
#include "game/combat/entities/ShipMovement.h"
#include "game/combat/entities/ShipSteering.h"
#include "game/combat/entities/ShipWeapons.h"
#include "game/combat/entities/Steering.h"
#include "game/combat/entities/TargetingOptions.h"
#include "game/combat/session/CombatPlayer.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/defs/GameEnums.h"
#include "game/defs/SectionDictionary.h"
#include "game/defs/Weapon.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <utility>

namespace ship_update {

constexpr int32_t kSiegeClass = 9;
constexpr int32_t kBoardingPodClass = 12;
constexpr int32_t kDetTorpedoClass = 15;
constexpr int32_t kCorrosiveMissileClass = 23;
constexpr int32_t kGrappleClass = 25;
constexpr int32_t kNodeCannonClass = 26;
constexpr float kCrewPoolPeriod = 5.0f;
// ChooseCleanTarget rejects a candidate when a ship that is not hostile to the owner turns up
// within this distance of it.
constexpr float kCleanRadius = 400.0f;
constexpr int32_t kCleanMaxActors = 30;
constexpr int32_t kNearMaxActors = 1024;
constexpr float kBoardingRadius = 800.0f;
constexpr float kGrappleRadius = 400.0f;
constexpr float kStealthReach = 1000.0f;
constexpr float kTinyLength = 1e-6f;
// How long a landed Wraith works on the planet, and its two rates.
constexpr float kWraithLandingSeconds = 30.0f;
constexpr float kWraithCaptureRate = 1666.6666f;
constexpr float kWraithInfrastructureRate = 0.0008f;

Vec3 BodyPosition(const Actor& actor)
{
    return actor.GetRigidBody().m_ActiveConfig.m_Centroid;
}

// The result is squared, so callers compare it with squared limits or take the root themselves, as
// DecideStealth does.
float DistanceSquared(const Actor& a, const Actor& b)
{
    const Vec3 d = lockstep::Sub(BodyPosition(a), BodyPosition(b));
    return lockstep::F(lockstep::Dot(d, d));
}

// A relation of zero counts as hostile, so only a positive relation spares the actor.
bool IsHostileTo(GameCombatSim& battle, int32_t owner, const Actor& actor)
{
    return battle.GetRelation(owner, actor.GetPlayerIndex()) <= 0;
}

// Gives the bank the ship as its attack and pending order, then fires once.
void GiveBankTarget(WeaponBank& bank, ShipBase* target)
{
    // Without a target the bank keeps the orders it has, so a caller may pass on the result of a
    // search that found nothing.
    if (!target)
        return;
    TargetRef ref;
    ref.Set(target, Vec3(0.0f, 0.0f, 0.0f), 0.0f, false);
    // The executed and the pending order both get the ship, so the two agree when the bank fires.
    bank.OrderTarget(ref);
    bank.OrderPendingTarget(ref);
    bank.FireOnce(true);
}

} // namespace ship_update

// ---- Updates ----

void ShipBase::Update()
{
    GameCombatSim* battle = GetBattle();
    const float now = BattleTime();
    // 1.
    if (now >= m_NextThinkSlice) {
        // Weapon and stealth choices run on a slower clock than the frame. The next slice counts
        // from now and not from the missed deadline, so a long frame is not followed by a burst of
        // catch-up calls. With a period of 2, a call at 10.3 sets the next one to 12.3.
        UpdateAIWeapons();
        const TargetingOptions* options = battle ? battle->GetTargetingOptions() : nullptr;
        m_NextThinkSlice = now + (options ? options->m_UpdatePeriod : 1.0f);
    }
    // 2. The first frame after spawning skips the planet check.
    if (m_bFirstUpdate)
        m_bFirstUpdate = false;
    else
        CheckPlanetProximityTimer();
    // 3-5.
    UpdateCloak();
    GetSensorMarker().RecordWake(now);
    UpdateIntang();
    // 6.
    if (IsVisibleNow() && m_bLightsOn)
        UpdateSectionLights();
}

// Traffic data, waypoints and attached ships are brought up to date before the shared ShipBase
// update. Boarding and the movement step come after it, so they see the orders and stealth choices
// made in this frame.
void Ship::Update()
{
    RefreshTrafficAgent();
    if (m_nav.HasFlag(ShipMovement::FLAG_PENDING_TRACKS_SHIP))
        ResetPendingWaypoint();
    // On an all-stop the movement controller's waypoint replaces the ship's own order, so the two
    // do not disagree about where the ship should be.
    if (m_nav.IsTrackAllStop())
        m_Waypoint = m_nav.m_Waypoint;
    if (!m_AttachedShips.empty()) {
        // Links to ships that are gone go first, so they take no part in the crew sharing. The
        // list is tested again afterwards because this may have emptied it.
        std::erase_if(m_AttachedShips, [](const NetworkObjectRef& link) { return link.Get() == nullptr; });
        if (!m_AttachedShips.empty() && BattleTime() >= m_AttachedShipTime) {
            m_AttachedShipTime = BattleTime() + ship_update::kCrewPoolPeriod;
            PoolCrew();
        }
    }
    ShipBase::Update();
    ResolveBoarding();
    Step();
}

// Example: a crew of 90 over capacities of 100, 50 and 30 gives the attached ships 90 * 50 / 180 =
// 25 and 90 * 30 / 180 = 15, and this ship keeps 50.
void ShipBase::PoolCrew()
{
    // The crew of the ship and its attached ships is shared out again in
    // proportion to each ship's crew capacity; the remainder stays aboard.
    std::vector<ShipBase*> ships{this};
    // This ship already sits at index 0 of the list, which is why the sharing loop starts at 1.
    for (int32_t i = 0; i < GetAttachedShipCount(); ++i) {
        if (ShipBase* ship = GetAttachedShip(i))
            ships.push_back(ship);
    }
    int64_t crew = 0;
    int64_t capacity = 0;
    for (ShipBase* ship : ships) {
        // Negative values count as zero, and 64-bit sums keep the product of crew and capacity
        // below from overflowing.
        crew += std::max(ship->GetCrew(), 0);
        capacity += std::max(ship->GetCrewCapacity(), 0);
    }
    // With no capacity at all the shares would divide by zero, so the crews stay as they are.
    if (capacity <= 0)
        return;
    int64_t given = 0;
    for (size_t i = 1; i < ships.size(); ++i) {
        const int64_t share = crew * std::max(ships[i]->GetCrewCapacity(), 0) / capacity;
        ships[i]->SetCrew(static_cast<int32_t>(share));
        given += share;
    }
    // Shares are rounded down, so this ship takes what is left and the total is kept. A crew of 10
    // over three ships of equal capacity becomes 3, 3 and 4 here.
    SetCrew(static_cast<int32_t>(crew - given));
}

// ---- AI weapons ----

void ShipBase::UpdateAIWeapons()
{
    if (IsAIControlled()) {
        // One pass over the banks tells which kinds of weapon are aboard, so the searches for
        // targets run only for kinds the ship carries.
        const uint32_t found = ClassifyAIWeapons();
        if (found & AIWEAPON_SIEGE)
            AimSiegeAtPlanet();
        if (found & AIWEAPON_MINE)
            ArmMines();
        if (found & AIWEAPON_BOARDINGPOD)
            AimBoardingPods();
        if (found & AIWEAPON_TORPEDO)
            AimTorpedoes();
        if (found & AIWEAPON_NODECANNON)
            AimNodeCannons();
        if (found & AIWEAPON_GRAPPLE)
            AimGrapples();
        // Stealth is decided last because it reads the banks' front targets, which the calls above
        // may just have set.
        DecideStealth();
        return;
    }
    const CombatPlayer* owner = GetCombatPlayer();
    // A ship that is not run by the computer gets only the torpedo aiming, and only when its owner
    // has switched automatic fire on.
    if (owner && owner->m_bAEAutoFire && (ClassifyAIWeapons() & AIWEAPON_TORPEDO))
        AimTorpedoes();
}

// The result is a union of bits over the banks, while a single weapon adds at most one bit: the
// tests form a chain, and the first class it derives from wins. Banks without a weapon add
// nothing.
uint32_t ShipBase::ClassifyAIWeapons() const
{
    using namespace ship_update;
    uint32_t found = 0;
    if (!m_pWeapons)
        return 0;
    for (const WeaponBank& bank : m_pWeapons->GetBanks()) {
        const Weapon* weapon = bank.GetWeapon();
        if (!weapon)
            continue;
        if (weapon->IsDerivedFrom(kSiegeClass))
            found |= AIWEAPON_SIEGE;
        else if (weapon->IsDerivedFrom(WEAPONCLASS_MINE))
            found |= AIWEAPON_MINE;
        else if (weapon->IsDerivedFrom(kGrappleClass))
            found |= AIWEAPON_GRAPPLE;
        else if (weapon->IsDerivedFrom(kBoardingPodClass))
            found |= AIWEAPON_BOARDINGPOD;
        else if (weapon->IsDerivedFrom(kDetTorpedoClass) || weapon->IsDerivedFrom(kCorrosiveMissileClass))
            found |= AIWEAPON_TORPEDO;
        else if (weapon->IsDerivedFrom(kNodeCannonClass))
            found |= AIWEAPON_NODECANNON;
    }
    return found;
}

void ShipBase::AimSiegeAtPlanet()
{
    GameCombatSim* battle = GetBattle();
    Planet* planet = battle ? battle->GetCombatPlanet() : nullptr;
    // A planet with a population below about one, or one on good terms with this ship's owner, is
    // not a siege target.
    if (!planet || !m_pWeapons || planet->GetPopulation() < 0.9999999f ||
        battle->GetRelation(planet->GetPlayerIndex(), GetPlayerIndex()) > 0)
        return;
    const Vec3 position = ship_update::BodyPosition(*this);
    const Vec3 centre = ship_update::BodyPosition(*planet);
    Vec3 toPlanet(centre.x - position.x, centre.y - position.y, -position.z);
    const float length = lockstep::F(std::sqrt(lockstep::Dot(toPlanet, toPlanet)));
    if (length > 0.0f)
        toPlanet = Vec3(toPlanet.x / length, toPlanet.y / length, toPlanet.z / length);
    const Vec3 forward = RotateToWorld(GetRigidBody().m_ActiveConfig.m_Orientation, Vec3(0.0f, 1.0f, 0.0f));
    const float cosLimit = std::cos(10.0f * 3.14159265f / 180.0f);
    if (lockstep::F(lockstep::Dot(forward, toPlanet)) > cosLimit)
        return;
    for (WeaponBank& bank : m_pWeapons->GetBanks()) {
        const Weapon* weapon = bank.GetWeapon();
        if (weapon && weapon->IsDerivedFrom(ship_update::kSiegeClass))
            bank.FireOnce(true);
    }
}

void ShipBase::ArmMines()
{
    if (!m_pWeapons)
        return;
    // This only sets the toggle and leaves the other flags alone, so repeating it in a later think
    // slice changes nothing for a bank already switched on.
    for (WeaponBank& bank : m_pWeapons->GetBanks()) {
        const Weapon* weapon = bank.GetWeapon();
        if (weapon && weapon->IsDerivedFrom(WEAPONCLASS_MINE))
            bank.m_Flags2 |= WeaponBank::FLAG2_TOGGLED_ON;
    }
}

// Returns the first field ship that passes the tests, not the nearest or weakest one, so the order
// of the battle's list decides between several. The result is null when none passes.
ShipBase* ShipBase::ChooseCleanTarget(bool torpedo)
{
    using namespace ship_update;
    GameCombatSim* battle = GetBattle();
    const CombatPlayer* owner = GetCombatPlayer();
    if (!battle || !owner)
        return nullptr;
    const int32_t me = GetPlayerIndex();
    for (ShipBase* candidate : battle->GetFieldShips()) {
        if (!candidate || candidate == this || !candidate->IsSpawned() ||
            !IsHostileTo(*battle, me, *candidate))
            continue;
        if (!owner->IsExcludedTarget(candidate, true) && !owner->IsIgnoredActor(candidate))
            continue;
        const float distanceSq = DistanceSquared(*this, *candidate);
        // The limits are squares of 1000 and 1200. Torpedoes skip targets nearer than 1000, other
        // weapons skip those beyond 1200, so a ship 1100 away suits both rules.
        if (torpedo ? distanceSq < 1000000.0f : distanceSq > 1440000.0f)
            continue;
        PhysicalEntity* found[kCleanMaxActors];
        // The search is centred on the candidate, not on this ship. The array bounds it, so no
        // more than 30 bodies are looked at.
        const int32_t count =
            battle->RadiusQuery(BodyPosition(*candidate), kCleanRadius, 0, 0, found, kCleanMaxActors);
        bool clean = true;
        for (int32_t i = 0; i < count && clean; ++i) {
            const auto* near = dynamic_cast<const ShipBase*>(found[i]);
            // Bodies that are not ships fail the cast and do not matter here.
            if (near && !IsHostileTo(*battle, me, *near))
                clean = false;
        }
        if (clean)
            return candidate;
    }
    return nullptr;
}

void ShipBase::AimTorpedoes()
{
    AimBanksAtCleanTarget(ship_update::kDetTorpedoClass, ship_update::kCorrosiveMissileClass, true);
}

void ShipBase::AimNodeCannons()
{
    // The same class is passed twice because the shared routine tests two classes and this weapon
    // needs just one.
    AimBanksAtCleanTarget(ship_update::kNodeCannonClass, ship_update::kNodeCannonClass, false);
}

void ShipBase::AimBanksAtCleanTarget(int32_t weaponClass, int32_t otherClass, bool torpedoRule)
{
    using namespace ship_update;
    if (!m_pWeapons)
        return;
    // One clean target, chosen only when some bank carries such a weapon.
    ShipBase* target = nullptr;
    // Kept apart from the target pointer, because null is also a valid outcome: a search that
    // found nothing is not repeated for the next matching bank.
    bool chosen = false;
    for (WeaponBank& bank : m_pWeapons->GetBanks()) {
        const Weapon* weapon = bank.GetWeapon();
        if (!weapon || !(weapon->IsDerivedFrom(weaponClass) || weapon->IsDerivedFrom(otherClass)))
            continue;
        if (!chosen) {
            target = ChooseCleanTarget(torpedoRule);
            chosen = true;
        }
        GiveBankTarget(bank, target);
    }
}

void ShipBase::AimBoardingPods()
{
    using namespace ship_update;
    GameCombatSim* battle = GetBattle();
    const CombatPlayer* owner = GetCombatPlayer();
    // A non-player side boards nothing: no candidate is boardable for it.
    if (!battle || !owner || owner->m_Options.m_bNPC || !m_pWeapons)
        return;
    // The list is too large to sit comfortably on the stack, so it is allocated for this call.
    std::vector<PhysicalEntity*> found(kNearMaxActors);
    const int32_t count =
        battle->RadiusQuery(BodyPosition(*this), kBoardingRadius, 0, 0, found.data(), kNearMaxActors);
    Ship* best = nullptr;
    for (int32_t i = 0; i < count; ++i) {
        auto* candidate = dynamic_cast<Ship*>(found[static_cast<size_t>(i)]);
        if (!candidate || candidate == this || !IsHostileTo(*battle, GetPlayerIndex(), *candidate))
            continue;
        // Only a ship with crew left and a living section 0 can be boarded.
        const ShipSectionInstance* first = candidate->GetSection(0);
        if (candidate->GetCrew() <= 0 || !first || !first->IsAlive() || !owner->IsIgnoredActor(candidate))
            continue;
        // A ship already short of crew ends the search at once, even if a smaller one was noted
        // before. Otherwise the lowest ship class wins, and among equals the one found first.
        if (candidate->GetCrew() < candidate->GetCrewCapacity()) {
            best = candidate;
            break;
        }
        if (candidate->GetShipClass() < kClassNone &&
            (!best || candidate->GetShipClass() < best->GetShipClass()))
            best = candidate;
    }
    if (!best)
        return;
    for (WeaponBank& bank : m_pWeapons->GetBanks()) {
        const Weapon* weapon = bank.GetWeapon();
        if (weapon && weapon->IsDerivedFrom(kBoardingPodClass))
            GiveBankTarget(bank, best);
    }
}

void ShipBase::AimGrapples()
{
    using namespace ship_update;
    GameCombatSim* battle = GetBattle();
    if (!battle || !m_pWeapons)
        return;
    std::vector<PhysicalEntity*> found(kNearMaxActors);
    const int32_t count =
        battle->RadiusQuery(BodyPosition(*this), kGrappleRadius, 0, 0, found.data(), kNearMaxActors);
    ShipBase* best = nullptr;
    float bestDistanceSq = 0.0f;
    for (int32_t i = 0; i < count; ++i) {
        auto* candidate = dynamic_cast<ShipBase*>(found[static_cast<size_t>(i)]);
        // Deployed gates and defence platforms are left out, so grapples go only for other hostile
        // ships.
        if (!candidate || candidate == this || candidate->m_bDeployedGate ||
            candidate->IsDefencePlatformHull() || !IsHostileTo(*battle, GetPlayerIndex(), *candidate))
            continue;
        const float distanceSq = DistanceSquared(*this, *candidate);
        // The first candidate is taken whatever its distance, which makes the starting value of
        // bestDistanceSq irrelevant. Later ones must be strictly nearer, so a tie keeps the
        // earlier ship.
        if (!best || distanceSq < bestDistanceSq) {
            best = candidate;
            bestDistanceSq = distanceSq;
        }
    }
    if (!best)
        return;
    for (WeaponBank& bank : m_pWeapons->GetBanks()) {
        const Weapon* weapon = bank.GetWeapon();
        if (weapon && weapon->IsDerivedFrom(kGrappleClass))
            GiveBankTarget(bank, best);
    }
}

void ShipBase::DecideStealth()
{
    // The improved cloak stays ordered on whatever the targets are; the distance rule below is for
    // the ordinary cloak and the intangibility tech.
    if (HasImprovedCloak()) {
        SetStealthOrder(true);
        return;
    }
    if (!HasCloakTech() && !HasIntangTech())
        return;
    // A ship whose banks have no target hides.
    bool on = true;
    if (m_pWeapons) {
        for (const WeaponBank& bank : m_pWeapons->GetBanks()) {
            const TargetRef* front = bank.GetFrontTarget();
            Actor* target = front ? front->GetActor() : nullptr;
            if (!target)
                continue;
            // The reaches of both bodies are taken off, so this is the gap between them and not
            // the distance of their centres. It can be negative when they overlap.
            const float distance = lockstep::F(std::sqrt(ship_update::DistanceSquared(*this, *target))) -
                                   Actor::SumOfReaches(*this, *target);
            const bool planet = dynamic_cast<const Planet*>(target) != nullptr;
            // The ship hides while its target is out of reach and shows itself to shoot. With a
            // longest range of 600 it hides beyond a gap of 600; with 1500 the cap of 1000
            // applies.
            on = distance > std::min(GetLongestWeaponRange(planet), ship_update::kStealthReach);
            // The first bank that has a target decides for the whole ship; later banks are not
            // asked.
            break;
        }
    }
    SetStealthOrder(on);
}

// Against a planet the larger of a weapon's two ranges counts. A ship without weapons gets 0, so
// the caller hides it at any positive gap.
float ShipBase::GetLongestWeaponRange(bool planet) const
{
    float longest = 0.0f;
    if (!m_pWeapons)
        return 0.0f;
    for (const WeaponBank& bank : m_pWeapons->GetBanks()) {
        const Weapon* weapon = bank.GetWeapon();
        if (!weapon)
            continue;
        const float range = planet ? std::max(weapon->m_Range, weapon->m_RangePlanet) : weapon->m_Range;
        longest = std::max(longest, range);
    }
    return longest;
}

// ---- Turrets ----

void ShipBase::RemoveTurret(int32_t index)
{
    if (index < 0 || index >= static_cast<int32_t>(m_Turrets.size())) {
        LogPrint(2, "ShipBase::RemoveTurret: no turret %d\n", index);
        return;
    }
    Gun* gun = m_Turrets[static_cast<size_t>(index)];
    if (!gun)
        return;
    // The banks must let go of the gun while it still exists, hence the call before the delete.
    if (m_pWeapons)
        m_pWeapons->OnGunDestroyed(gun);
    OnTurretRemoved(index);
    delete gun;
    // The slot stays in the list as null, so the indices of the other turrets do not shift. The
    // removal loops below rely on this while they walk the list.
    m_Turrets[static_cast<size_t>(index)] = nullptr;
    m_bRebuildGlowMeshes = true;
}

void ShipBase::RemoveAllTurrets()
{
    for (size_t i = 0; i < m_Turrets.size(); ++i)
        RemoveTurret(static_cast<int32_t>(i));
}

void ShipBase::RemoveSectionTurrets(int32_t section)
{
    for (size_t i = 0; i < m_Turrets.size(); ++i) {
        if (m_Turrets[i] && m_Turrets[i]->GetSectionIndex() == section)
            RemoveTurret(static_cast<int32_t>(i));
    }
}

// ---- Queries ----

bool ShipBase::IsRider() const
{
    // Walks up the class descriptions by name. The test inside the loop ends the walk at a root
    // that names itself as its parent, which would otherwise loop forever.
    for (const ClassDesc* desc = &GetClassDesc(); desc; desc = desc->Super()) {
        if (strcmp(desc->Name(), "RiderBase") == 0)
            return true;
        if (desc->Super() == desc)
            break;
    }
    return false;
}

bool ShipBase::IsDefencePlatformHull() const
{
    if (m_Sections.empty())
        return false;
    // Section 0 alone decides; the other sections are not looked at.
    const SectionDictionary::Section* definition = m_Sections[0].GetDefinition();
    return definition && definition->IsDefencePlatform();
}

int32_t ShipBase::GetTotalCommandPoints() const
{
    // Section health is not considered, so a destroyed section still counts its points.
    int32_t points = 0;
    for (const ShipSectionInstance& section : m_Sections) {
        if (const SectionDictionary::Section* definition = section.GetDefinition())
            points += definition->m_CommandPoints;
    }
    return points;
}

// ---- Wraith ----

void Wraith::Launch(const Vec3& point, const Vec3& direction)
{
    m_WraithFlags &= ~kWraithFollowsPlanet;
    // The direction need not have unit length. One too short to divide by falls back to the
    // forward axis (0, 1, 0).
    const float length = std::sqrt(lockstep::F(lockstep::Dot(direction, direction)));
    const Vec3 unit = length > ship_update::kTinyLength
                          ? Vec3(direction.x / length, direction.y / length, direction.z / length)
                          : Vec3(0.0f, 1.0f, 0.0f);
    // The order faces a spot this far ahead of the launch point. A direction of (0, 4, 0) becomes
    // (0, 1, 0), so the spot lies straight along y.
    const float distance = ShipSteering::FacingDistance(m_ShipClass);
    const Vec3 to(point.x + unit.x * distance, point.y + unit.y * distance, point.z + unit.z * distance);
    CombatWaypoint order;
    MakeWaypoint(order, point, to, 0.0f, &unit);
    // Both clear the movement's track bits; the executed one is a new order.
    SetWaypoint(order);
    SetPendingWaypoint(order);
    SetTargetable(true);
    SetAcceptsMoveOrders(true);
    SetFocal(true);
    // The launcher held the ship while it carried it.
    SetImmobilized(false);
    // Spawning comes last, so the ship enters the battle with its orders and flags already in
    // place.
    Spawn();
}

void Wraith::Update()
{
    // The ordinary ship update runs first in any state. Then an unlaunched Wraith clears its
    // approach flag, a launched one flies at the planet, and a landed one is held at the planet's
    // centre.
    Ship::Update();
    const bool launched = (m_WraithFlags & kWraithLaunched) != 0;
    const bool landed = (m_WraithFlags & kWraithLanded) != 0;
    if (!launched) {
        m_nav.SetFlag(ShipMovement::FLAG_PLANET_APPROACH, false);
    } else if (!landed) {
        ApproachPlanet();
    } else if (m_WraithFlags & kWraithFollowsPlanet) {
        SetTargetable(false);
        SetAcceptsMoveOrders(false);
        SetFocal(false);
        GameCombatSim* battle = GetBattle();
        if (const Planet* planet = battle ? battle->GetCombatPlanet() : nullptr)
            GetRigidBody().m_ActiveConfig.m_Centroid = ship_update::BodyPosition(*planet);
    }
}

void Wraith::ApproachPlanet()
{
    GameCombatSim* battle = GetBattle();
    Planet* planet = battle ? battle->GetCombatPlanet() : nullptr;
    if (!planet)
        return;
    m_nav.SetFlag(ShipMovement::FLAG_PLANET_APPROACH, true);
    const Vec3 centre = ship_update::BodyPosition(*planet);
    CombatWaypoint order;
    // The order is built anew in each frame of the approach, from the present position to the
    // planet's present centre, so it follows a planet that moves.
    MakeWaypoint(order, ship_update::BodyPosition(*this), centre, 0.0f);
    m_nav.SetOrder(order, ShipMovement::ORDER_FLATTEN);
    SetAcceptsMoveOrders(false);
    const float radius = planet->GetBoundingSphere().radius;
    // Landing starts once the ship's centre is inside the planet's bounding sphere. With a radius
    // of 500, a distance of 600 returns here and 499 goes on.
    if (ship_update::DistanceSquared(*this, *planet) > radius * radius)
        return;

    // The ground unit carries what the planet needs while the ship is out of the battle: owner,
    // health, rates, prisoners and a link to the craft. Landing at battle time 100 sets its leave
    // time to 130.
    GroundUnitDesc desc;
    desc.m_PlayerIndex = GetPlayerIndex();
    desc.m_Kind = GroundUnitDesc::kKindWraith;
    desc.m_Health = GetHealth();
    desc.m_InfrastructureRate = ship_update::kWraithInfrastructureRate;
    desc.m_LeaveTime = BattleTime() + ship_update::kWraithLandingSeconds;
    desc.m_LandingPoint = ship_update::BodyPosition(*this);
    desc.m_CaptureRate = ship_update::kWraithCaptureRate;
    desc.m_Prisoners.CopyFrom(m_PrisonerHold);
    desc.m_Craft.Assign(this);
    planet->AddGroundUnit(desc);

    SetTargetable(false);
    SetFocal(false);
    // Immobilization is counted, and the first hold stops the body's motion. LeavePlanet gives
    // this one hold back, so the two must stay paired.
    if (m_ImmobilizedCount++ == 0) {
        GetRigidBody().m_ActiveConfig.m_Momentum = Vec3(0.0f, 0.0f, 0.0f);
        GetRigidBody().m_ActiveConfig.m_RotMomentum = Vec3(0.0f, 0.0f, 0.0f);
    }
    if (IsSpawned()) {
        // Set before Unspawn, so whatever runs during the unspawn can tell a landing from a loss.
        m_bLandedOnPlanet = true;
        Unspawn();
    }
    // With both flags set, the next Update takes the following branch and does not land a second
    // time.
    m_WraithFlags |= kWraithLanded | kWraithFollowsPlanet;
}

void Wraith::LeavePlanet()
{
    m_WraithFlags &= ~(kWraithLanded | kWraithFollowsPlanet);
    // Only one hold is released, so another holder still keeps the ship in place. The test stops
    // the count from going below zero.
    if (m_ImmobilizedCount > 0)
        --m_ImmobilizedCount;
    SetTargetable(true);
    SetFocal(true);
    SetAcceptsMoveOrders(true);
    m_nav.SetFlag(ShipMovement::FLAG_PLANET_APPROACH, false);
    if (!IsSpawned())
        Spawn();
}

bool Wraith::CanBreakOff() const
{
    const bool launched = (m_WraithFlags & kWraithLaunched) != 0;
    const bool landed = (m_WraithFlags & kWraithLanded) != 0;
    const bool follows = (m_WraithFlags & kWraithFollowsPlanet) != 0;
    // The ship's usual rule applies before launch, and again when it is landed without following
    // the planet. During the approach and while it follows the planet the answer is no.
    if (!launched || (landed && !follows))
        return Ship::CanBreakOff();
    return false;
}
