// The planet's missile defence: launchers at its two poles, a target chosen
// by the shared target search among the nearest hostile ships no weapon holds
// yet, and one missile per think from the first ready launcher. Every draw steps the battle's seed in
// the think's order, alike on every machine.
#include "engine/core/Log.h"
#include "engine/core/MathOps.h"
#include "engine/core/sim/CombatSim.h"
#include "game/combat/entities/Gun.h"
#include "game/combat/entities/PayloadEdict.h"
#include "game/combat/entities/Planet.h"
#include "game/combat/entities/PlanetConstants.h"
#include "game/combat/entities/PlanetTargeting.h"
#include "game/combat/entities/ShipBase.h"
#include "game/combat/entities/WorldHelpers.h"
#include "game/combat/session/CombatPlayer.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/defs/Weapon.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

// The magnitude of the battle's seed after one step, read as a signed
// 32-bit number (taken in 64 bits: |-2^31| does not fit 32).
int64_t DrawMagnitude(CombatSim& world)
{
    // The sign matters to the result: a seed of 0xFFFFFFFF reads as -1 and gives 1, while
    // 0x80000000 gives 2147483648.
    const int32_t value = static_cast<int32_t>(world.StepSeed());
    return std::llabs(static_cast<int64_t>(value));
}

Vec3 RootPosition(const Actor& actor)
{
    const Frame* root = actor.GetRootFrame();
    // An actor without a root frame is placed by its own position; otherwise the translation is
    // read from row 3 of the matrix.
    if (!root)
        return actor.GetPosition();
    const Mat4& m = root->GetToRootMatrix();
    return Vec3(m(3, 0), m(3, 1), m(3, 2));
}

float DistanceSquared(const Vec3& a, const Vec3& b)
{
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

// Nearest first; equal distances keep the query's order.
void SortNearest(Actor** actors, int32_t count, const Vec3& point)
{
    // Squared distances order the same way as true ones and need no root. The sort has to be
    // stable because ChooseTarget picks by index, so ties must fall alike on every machine.
    std::stable_sort(actors, actors + count, [&point](const Actor* a, const Actor* b) {
        return DistanceSquared(RootPosition(*a), point) < DistanceSquared(RootPosition(*b), point);
    });
}

bool IsLive(const Actor* actor)
{
    // The null test comes first, so the result of GetTargetActor can be passed in unchecked.
    return actor && actor->IsSpawned() && !actor->HasDied() && !actor->IsKillQueued();
}

} // namespace

void SpawnWeaponLaunchEffects(const Weapon* weapon, const Mat4& world)
{
    GameCombatSim* battle = GameCombatSim::GetInstance();
    if (!weapon || !battle)
        return;
    if (!weapon->m_MuzzleEffect.empty())
        SpawnWorldEffect(*battle, weapon->m_MuzzleEffect.c_str(), &world, nullptr, nullptr);
    if (!weapon->m_MuzzleSound.empty())
        PlayWorldSound(weapon->m_MuzzleSound.c_str(), weapon->m_MuzzleSoundMinRange,
                       weapon->m_MuzzleSoundMaxRange, 1, &world, nullptr, false, nullptr);
}

// Rounds up, so a population of exactly kPopulationPerLauncher arms one launcher and one person
// more arms a second. A fraction below one person truncates to zero and arms none; the negated
// comparison also turns NaN away.
int32_t Planet::LauncherCountFor(float population)
{
    // Counted in 64 bits: a population past 2^31 still arms the planet.
    // At most kMaxLaunchers, whatever a damaged record claims.
    if (!(population > 0.0f))
        return 0;
    // The cap is applied in double before the conversion, because converting a floating value too
    // large for int64_t is undefined.
    const double most = static_cast<double>(kMaxLaunchers) * kPopulationPerLauncher;
    const int64_t people = static_cast<int64_t>(std::min(static_cast<double>(population), most));
    if (people <= 0)
        return 0;
    const int64_t per = static_cast<int64_t>(kPopulationPerLauncher);
    return static_cast<int32_t>((people + per - 1) / per);
}

void Planet::CreateLaunchers()
{
    const int32_t count = LauncherCountFor(m_Stats.m_Population);
    m_Launchers.clear();
    m_LauncherCount = 0;
    m_LauncherStart = 0;
    if (count <= 0)
        return;
    LogPrint(4, "Planet: %i missile launchers\n", count);
    m_Launchers.resize(static_cast<size_t>(count));
    // Launchers alternate between the two poles: five of them use frames 0, 1, 0, 1, 0. Each keeps
    // a pointer into the planet's own frame array, so that array must outlive them and stay in
    // place.
    for (int32_t i = 0; i < count; ++i)
        m_Launchers[static_cast<size_t>(i)].m_pLaunchFrame = &m_LaunchFrames[i % 2];
    m_LauncherCount = count;
}

const MissileLauncher* Planet::GetLauncher(int32_t index) const
{
    // The bound is m_LauncherCount and not the vector's size, because Think lowers the count
    // without shrinking the vector.
    if (index < 0 || index >= m_LauncherCount)
        return nullptr;
    return &m_Launchers[static_cast<size_t>(index)];
}

Actor* Planet::GetTargetActor() const
{
    // Gives null both for an empty link and for a linked object that is not an Actor.
    return dynamic_cast<Actor*>(m_Target.Get());
}

bool Planet::GetMissileTarget(Vec3* outPosition) const
{
    const Actor* target = GetTargetActor();
    if (!IsLive(target))
        return false;
    if (outPosition)
        *outPosition = RootPosition(*target);
    return true;
}

void Planet::PlaceLaunchFrames()
{
    Frame& root = m_PlanetModel.GetRoot();
    Vec3 c;
    // The bounds' centre is taken back into the root's space, since the launch frames are children
    // of the root and are placed relative to it.
    Mat4InvTransformPoint(c, root.GetToRootMatrix(), m_Bounds.center);
    const float r = m_Bounds.radius;
    for (int k = 0; k < 2; ++k) {
        // With the centre at the origin and a radius of 100, frame 0 sits at z = 100 looking
        // towards z = 110, and frame 1 sits at z = -100 looking towards z = -110. The up vector
        // flips along with the side.
        const float s = k == 0 ? 1.0f : -1.0f;
        Mat4 local;
        Mat4LookAt(local, Vec3(c.x, c.y, c.z + s * r), Vec3(c.x, c.y, c.z + s * (r + 10.0f)),
                   Vec3(0.0f, s, 0.0f));
        m_LaunchFrames[k].GetToParentMatrix() = local;
        // Think calls this again and again, so a frame is attached only when it does not hang
        // below the root yet.
        if (m_LaunchFrames[k].GetParent() != &root)
            m_LaunchFrames[k].SetParent(&root);
    }
    // Comes after both local matrices are set, because ChooseTarget and Fire read the launch
    // frames' to-root matrices next.
    root.UpdateWorld();
}

void Planet::ChooseTarget(const MissileLauncher& launcher)
{
    const Mat4& at = launcher.m_pLaunchFrame->GetToRootMatrix();
    const Vec3 point(at(3, 0), at(3, 1), at(3, 2));
    Actor* candidates[kMaxCandidates];
    const int32_t count =
        AcquirePTSIf(candidates, kMaxCandidates, point, PLANET_TARGET_SEEK_RANGE, {1, m_PlayerIndex});
    // An empty search draws nothing from the seed and keeps the old target, which Think may still
    // fire at while it is live.
    if (count <= 0)
        return;
    SortNearest(candidates, count, point);
    CombatSim& world = *GetWorld();
    const int64_t nearest = std::max<int64_t>(PLANET_SELECT_TARGET_FROM_X_NEAREST, 1);
    // The draw is reduced first by the tunable, then by the number found. With nearest = 3 and two
    // candidates, a magnitude of 11 gives 11 % 3 = 2, then 2 % 2 = 0, the nearest ship.
    const int64_t index = (DrawMagnitude(world) % nearest) % count;
    Actor* chosen = candidates[index];
    m_Target.Assign(chosen);
    if (IsLive(chosen)) {
        // Both ends count: a minimum of 2 and a maximum of 4 give a span of 3, so a magnitude of 7
        // yields 2 + 7 % 3 = 3 missiles. A maximum below the minimum gives a span of 1, and so the
        // minimum.
        const int64_t span = std::max<int64_t>(
            static_cast<int64_t>(PLANET_TARGET_MAX_VOLLEYS) - PLANET_TARGET_MIN_VOLLEYS + 1, 1);
        m_VolleysLeft = PLANET_TARGET_MIN_VOLLEYS + static_cast<int32_t>(DrawMagnitude(world) % span);
    }
}

// Needs the launcher edict and the missile weapon to be set, which Think's loop condition checks.
// The recharge time belongs to the one launcher, while the volley count is shared by them all.
void Planet::Fire(MissileLauncher& launcher, Actor& target)
{
    LogPrint(3, "Planet launched a missile...\n");
    TargetRef aim;
    // The target's own origin, followed as it moves.
    aim.Set(&target, Vec3(0.0f, 0.0f, 0.0f), 0.0f, false);
    const Mat4& at = launcher.m_pLaunchFrame->GetToRootMatrix();
    SpawnWeaponLaunchEffects(m_pMissileWeapon, at);
    FireRecord record;
    record.m_pMuzzle = launcher.m_pLaunchFrame;
    record.m_Offset = Vec3(0.0f, 0.0f, 0.0f);
    Mat3Identity(record.m_Aim);
    record.m_Target = aim;
    m_pLauncherEdict->Fire(record);
    launcher.m_ReadyTime = Now() + GetGunRechargeTime(m_pLauncherEdict.get(), m_pMissileWeapon);
    --m_VolleysLeft;
}

void Planet::Think()
{
    // 1.
    if (!m_bHoldFire && Now() >= PLANET_INITIAL_HOLDFIRE_DELAY && GetWorld()) {
        // 2.
        PlaceLaunchFrames();
        // 3. The count only ever drops during a battle.
        const int32_t n = LauncherCountFor(m_Stats.m_Population);
        if (n < m_LauncherCount) {
            // A start index beyond the reduced count goes back to the first launcher. When the
            // count reaches zero the firing loop does not run, so its modulo never divides by
            // zero.
            if (m_LauncherStart >= n)
                m_LauncherStart = 0;
            m_LauncherCount = n;
            LogPrint(4, "Planet: reduced to %i missile launchers\n", n);
        }
        // 4.
        if (m_Target.Get() == nullptr) {
            m_Target.Reset();
        } else if (Actor* target = GetTargetActor()) {
            GameCombatSim* battle = GetBattle();
            if (!IsValidTargetFor(battle ? battle->GetPlayer(m_PlayerIndex) : nullptr, target))
                m_Target.Reset();
        }
        // 5. and 6. At most one missile a think.
        for (int32_t i = 0; i < m_LauncherCount && m_pLauncherEdict && m_pMissileWeapon; ++i) {
            MissileLauncher& launcher =
                m_Launchers[static_cast<size_t>((m_LauncherStart + i) % m_LauncherCount)];
            if (Now() < launcher.m_ReadyTime)
                continue;
            // A new target is sought only by a launcher that is ready, so recharging ones leave
            // the seed alone. The target is read again afterwards because the search may have
            // replaced it or found nothing.
            if (m_VolleysLeft <= 0 || !IsLive(GetTargetActor()))
                ChooseTarget(launcher);
            Actor* target = GetTargetActor();
            if (IsLive(target)) {
                Fire(launcher, *target);
                break;
            }
        }
    }
    // 8.
    SetNextThink(PLANET_THINK_PERIOD);
}
