// The player's sensor picture: its four covers, the visibility and targeting
// tests, sensor shadows, the aim point on a target ship, its notes of sensed
// enemies and mines, and the search for targetable hostile actors.
#include "engine/core/CachedCast.h"
#include "engine/core/Log.h"
#include "engine/core/MathOps.h"
#include "engine/core/Random.h"
#include "engine/render/Model.h"
#include "game/combat/entities/Planet.h"
#include "game/combat/entities/PlanetConstants.h"
#include "game/combat/entities/ShipBase.h"
#include "game/combat/entities/ShipConstants.h"
#include "game/combat/session/BattleSensing.h"
#include "game/combat/session/CombatPlayer.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/defs/SpeciesInfo.h"
#include "game/strategy/model/CombatTechVars.h"

namespace player_sensors {

// Size of the stack buffer in AcquirePTS, and so the most hits one search can look at, whatever
// maxActors asks for.
constexpr int32_t kMaxQueryResults = 1024;

Vec3 ShipPosition(const ShipBase& ship)
{
    return ship.GetRigidBody().m_ActiveConfig.m_Centroid;
}

// The section the weapons prefer before the draw and the search for a live one.
int32_t PreferredSection(const ShipBase& target, int32_t species, bool planet)
{
    // Without the planet flag the answer is section 2 for every class and species. The index may
    // lie past the target's last section; PickAimPoint handles that.
    if (!planet)
        return 2;
    switch (target.GetShipClass()) {
    case ShipBase::kClassDestroyer:
    case ShipBase::kClassCruiser:
        if (species == SPECIES_REZID)
            return 1;
        if (species == SPECIES_RORU)
            return 2;
        return 3;
    default:
        return 3;
    }
}

// Walks up the parent chain. A frame does not count as being under itself.
bool IsUnder(const Frame& frame, const Frame& ancestor)
{
    for (const Frame* f = frame.GetParent(); f; f = f->GetParent()) {
        if (f == &ancestor)
            return true;
    }
    return false;
}

} // namespace player_sensors

// A relation above 0 is friendly; 0 is not, so neutral actors are treated like hostile ones by the
// tests built on this.
bool CombatPlayer::IsFriendOf(const Actor& actor) const
{
    return actor.GetPlayerIndex() == m_PlayerIndex || actor.GetRelationToPlayer(m_PlayerIndex) > 0;
}

// A ship is placed by its rigid body's centroid, the same point its cover spheres are centred on;
// other actors use the centre of their picking sphere.
Vec3 CombatPlayer::SensedPosition(Actor& actor)
{
    if (const auto* ship = CachedCast<const ShipBase>(&actor))
        return player_sensors::ShipPosition(*ship);
    return actor.GetWorldPickingSphere().center;
}

void CombatPlayer::RebuildCover()
{
    GameCombatSim* battle = GameCombatSim::GetInstance();
    RebuildCover(battle ? &battle->GetSensing() : nullptr);
}

// Refills the four covers from scratch, so they describe the moment of the call and go stale as
// ships move. With null sensing the jammer cover stays empty, and without a battle only the
// player's own ships contribute.
void CombatPlayer::RebuildCover(const BattleSensing* sensing)
{
    m_SensorCover.Clear();
    m_CloakDetectCover.Clear();
    m_SpotterCover.Clear();
    m_JammerCover.Clear();
    // 1. Own ships.
    for (const ShipBase* ship : m_Ships) {
        if (!ship)
            continue;
        const Vec3 position = player_sensors::ShipPosition(*ship);
        const Sphere sensor{position, ship->GetTacticalSensorRange()};
        // Cloak detection comes from the player's own ships alone; allies add nothing to this
        // cover even when sensors are shared.
        if (ship->HasCapability5())
            m_CloakDetectCover.Add(sensor);
        m_SensorCover.Add(sensor);
        m_SpotterCover.Add(Sphere{position, SHIP_SPOTTER_RANGE});
    }
    GameCombatSim* battle = GameCombatSim::GetInstance();
    if (battle) {
        // 2. Allies' ships spot for this player; with intelligence sensors
        // their sensors count as its own.
        const bool sharedSensors = CombatTechVars::HasIntelSensors(m_Options.m_TechMask.m_Low);
        for (int32_t i = 0; i < battle->GetPlayerCount(); ++i) {
            const CombatPlayer* other = battle->GetPlayer(i);
            // The relation is read from the other player toward this one, and only a value above 0
            // shares anything.
            if (!other || other == this || battle->GetRelation(i, m_PlayerIndex) <= 0)
                continue;
            for (const ShipBase* ship : other->m_Ships) {
                if (!ship)
                    continue;
                const Vec3 position = player_sensors::ShipPosition(*ship);
                m_SpotterCover.Add(Sphere{position, SHIP_SPOTTER_RANGE});
                if (sharedSensors)
                    m_SensorCover.Add(Sphere{position, ship->GetTacticalSensorRange()});
            }
        }
        // 3. The own planet.
        const Planet* planet = battle->GetCombatPlanet();
        // Relation 2 is required here, which is stricter than the "above 0" test for allies: a
        // planet at relation 1 gives no cover.
        if (battle->HasPlanetFlag() && planet && planet->GetRelationToPlayer(m_PlayerIndex) == 2) {
            // The spotter range is measured from the planet's surface, hence the added radius,
            // while the sensor range counts from its centre.
            const Sphere& bounds = planet->GetBoundingSphere();
            m_SpotterCover.Add(Sphere{bounds.center, bounds.radius + PLANET_SPOTTER_RANGE});
            m_SensorCover.Add(Sphere{planet->GetPosition(), planet->GetTacSensorRange()});
        }
    }
    // 4. Hostile jammers.
    if (sensing) {
        for (ShipBase* jammer : sensing->GetJammers()) {
            if (jammer && !IsFriendOf(*jammer))
                m_JammerCover.Add(Sphere{player_sensors::ShipPosition(*jammer), SHIP_JAMMER_RANGE});
        }
    }
    // Each cover is built once, after its last sphere has gone in.
    m_SensorCover.Build();
    m_CloakDetectCover.Build();
    m_SpotterCover.Build();
    m_JammerCover.Build();
}

// True means the player can see the actor. Uncloaked actors need only the spotter cover; a cloaked
// one must also touch the cloak-detection cover and stay clear of hostile jammers.
bool CombatPlayer::IsIgnoredActor(Actor* actor) const
{
    if (!actor) {
        LogPrint(2, "CombatPlayer::IsIgnoredActor: no actor\n");
        return false;
    }
    // A player with no ships fielded passes every actor here, before any cover is consulted.
    if (IsFriendOf(*actor) || m_NumShipsFielded == 0 || CachedCast<const Planet>(actor) ||
        actor->IsAlwaysVisible())
        return true;
    const Sphere& bounds = actor->GetWorldPickingSphere();
    if (!m_SpotterCover.Intersects(bounds))
        return false;
    if (!actor->IsCloaked())
        return true;
    if (!m_CloakDetectCover.Intersects(bounds))
        return false;
    return !m_JammerCover.Intersects(bounds);
}

// True means the actor may be targeted as far as sensors go. With requireSensors off, the sensor
// and jammer covers are skipped, but shadow and cloak still count.
bool CombatPlayer::IsExcludedTarget(Actor* actor, bool requireSensors) const
{
    if (!actor)
        return false;
    if (IsFriendOf(*actor) || CachedCast<const Planet>(actor))
        return true;
    // Shadow is tested before IsAlwaysVisible, so it hides even an always-visible actor.
    if (IsInSensorShadow(actor))
        return false;
    const Sphere& bounds = actor->GetWorldPickingSphere();
    if (actor->IsAlwaysVisible())
        return true;
    if (requireSensors && (!m_SensorCover.Intersects(bounds) || m_JammerCover.Intersects(bounds)))
        return false;
    return !actor->IsCloaked() || m_CloakDetectCover.Intersects(bounds);
}

bool CombatPlayer::IsInSensorShadow(Actor* actor) const
{
    if (!actor)
        return false;
    // Dreadnoughts are never hidden by a shadow; any other actor is judged by the centre of its
    // picking sphere alone.
    if (const auto* ship = CachedCast<const ShipBase>(actor)) {
        if (ship->GetShipClass() == ShipBase::kClassDreadnought)
            return false;
    }
    GameCombatSim* battle = GameCombatSim::GetInstance();
    return battle && battle->GetSensing().IsPointInShadow(actor->GetWorldPickingSphere().center);
}

// Leaves out untouched when no enemy has been noted yet.
bool CombatPlayer::GetLastSensedEnemyPos(Vec3& out) const
{
    if (!m_bEnemySensed)
        return false;
    out = m_LastSensedEnemyPos;
    return true;
}

// Returns the chosen section's origin in the ship's own space, so the point stays valid as the
// ship moves. Zero, the ship's origin, stands for "no section to aim at".
Vec3 CombatPlayer::PickAimPoint(Actor* target, uint32_t& seed) const
{
    const Vec3 zero{0.0f, 0.0f, 0.0f};
    auto* ship = CachedCast<ShipBase>(target);
    if (!ship || ship->GetSectionCount() == 0)
        return zero;
    const int32_t count = ship->GetSectionCount();
    const GameCombatSim* battle = GameCombatSim::GetInstance();
    int32_t index =
        player_sensors::PreferredSection(*ship, m_Options.m_Species, battle && battle->HasPlanetFlag());
    // The seed is used only when the preferred section does not exist: a preference of 3 on a ship
    // with 3 sections draws from 0 to 2, while a preference of 2 draws nothing. Lockstep callers
    // depend on drawing equally often.
    if (index >= count)
        index = RandomIntInRange(seed, 0, count - 1);
    int32_t chosen = 0;
    // Searches upward from the preferred section and wraps round: with 3 sections and index 2 the
    // order is 2, 0, 1. If none is alive, section 0 stays chosen.
    for (int32_t k = 0; k < count; ++k) {
        const int32_t candidate = (index + k) % count;
        if (ship->GetSection(candidate)->GetHealth() >= ShipSectionInstance::kAliveHealth) {
            chosen = candidate;
            break;
        }
    }
    const Model* model = ship->GetSection(chosen)->GetCurrentModel();
    Frame& root = ship->GetShipFrame();
    // The two to-root matrices below can be combined only if both frames hang in the same tree.
    if (!model || !player_sensors::IsUnder(model->GetRoot(), root))
        return zero;
    const Mat4& sectionToWorld = model->GetRoot().GetToRootMatrix();
    // Row 3 of the matrix holds the translation, which is the section's origin in root space.
    const Vec3 world{sectionToWorld(3, 0), sectionToWorld(3, 1), sectionToWorld(3, 2)};
    Mat4 worldToShip;
    Mat4InverseOrthonormal(worldToShip, root.GetToRootMatrix());
    Vec3 local;
    Mat4TransformPoint(local, worldToShip, world);
    return local;
}

void CombatPlayer::SpotMine(Actor* mine)
{
    if (!mine) {
        LogPrint(2, "CombatPlayer::SpotMine: no mine\n");
        return;
    }
    const GameCombatSim* battle = GameCombatSim::GetInstance();
    m_MineSpottedPos = SensedPosition(*mine);
    // Without a battle the clock counts as 0. A new sighting replaces the old position and
    // restarts the time.
    m_MineSpottedExpireTime = (battle ? battle->GetTime() : 0.0f) + kMineSpottedSeconds;
    m_bMineSpotted = true;
    for (ShipBase* ship : m_Ships) {
        if (ship)
            ship->OnMineSighted(m_MineSpottedPos);
    }
}

void CombatPlayer::NoteSensedEnemy(const Vec3& position)
{
    m_LastSensedEnemyPos = position;
    m_bEnemySensed = true;
}

// Fills out with actors at relation 0 or below that are targetable, and returns how many were
// written. The limit applies to raw hits before this filter, so the result can be shorter than
// maxActors.
int32_t CombatPlayer::AcquirePTS(Actor** out, int32_t maxActors, const Vec3& centre, float radius,
                                 int32_t playerIndex)
{
    if (!out || maxActors <= 0)
        return 0;
    GameCombatSim* battle = GameCombatSim::GetInstance();
    if (!battle) {
        LogPrint(2, "AcquirePTS: no battle\n");
        return 0;
    }
    PhysicalEntity* found[player_sensors::kMaxQueryResults];
    // Only the first maxActors are kept, and one more tells that there were
    // more: the walk need not go on past them.
    const int32_t wanted =
        maxActors < player_sensors::kMaxQueryResults ? maxActors + 1 : player_sensors::kMaxQueryResults;
    int32_t count = battle->RadiusQueryFirst(centre, radius, 0, 0, found, wanted);
    // With maxActors 10 the query asks for 11; an eleventh hit is logged and dropped. From 1024 up
    // the buffer is the limit and this branch is not reached.
    if (count > maxActors) {
        LogPrint(2, "AcquirePTS: maxActors\n");
        count = maxActors;
    }
    int32_t written = 0;
    for (int32_t i = 0; i < count; ++i) {
        auto* actor = CachedCast<Actor>(found[i]);
        if (actor && actor->GetRelationToPlayer(playerIndex) <= 0 && actor->IsTargetable())
            out[written++] = actor;
    }
    return written;
}
