/*
 * Shows battle damage on a ship as particle effects that grow under repeated hits. SectionHit and
 * PartHit pick a spot on the surface and pass it to PointHit, which chooses a level by the health
 * fraction, finds an effect in reach or adds one, and lets Intensify raise its points, swap its
 * particles and absorb neighbours. Effects share their level's count: PointHit raises it and
 * StopEffect lowers it. Smoke of destroyed turrets is kept apart by section and counts towards no
 * level. Init has to succeed before the first hit, since without level states no hit makes an
 * effect.
 */
#include "game/combat/entities/DamageEffectManager.h"

#include "engine/core/Frame.h"
#include "engine/core/Log.h"
#include "engine/core/MathOps.h"
#include "engine/core/sim/CombatSim.h"
#include "engine/core/sim/SceneObject.h"
#include "engine/fx/ParticleEmitter.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/fx/ParticleSystemManager.h"
#include "game/combat/entities/DamageEffectTables.h"
#include "game/combat/entities/ShipBase.h"
#include "game/combat/entities/WorldHelpers.h"

#include <algorithm>
#include <chrono>

namespace damagefxmanager {

// The fourth row holds the position in these matrices.
Vec3 Translation(const Mat4& m)
{
    return Vec3(m(3, 0), m(3, 1), m(3, 2));
}

// Left squared so that callers compare with radius * radius and need no root.
float DistanceSquared(const Vec3& a, const Vec3& b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    const float dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

// The hit's points: heavier hits on healthier sections grow an effect faster.
int32_t PointsForFraction(float fraction)
{
    // Lower bounds are inclusive: 0.75 gives 15, 0.6 gives 7, 0.25 gives 4 and 0.2 gives 1.
    if (fraction >= 0.75f)
        return 15;
    if (fraction >= 0.5f)
        return 7;
    if (fraction >= 0.25f)
        return 4;
    return 1;
}

// A transform at the point looking along the normal, up +z; a normal along
// the z axis takes +x as its up instead of a degenerate basis.
Mat4 SurfaceTransform(const Vec3& point, const Vec3& normal)
{
    Vec3 up(0.0f, 0.0f, 1.0f);
    Vec3 side;
    Vec3Cross(side, normal, up);
    // The cross product shrinks to nothing as the normal nears the z axis, in either direction,
    // which would leave no side vector to build from.
    if (Vec3Length(side) < 1e-4f)
        up = Vec3(1.0f, 0.0f, 0.0f);
    Mat4 transform;
    Mat4FromDirUpPos(transform, normal, up, point);
    return transform;
}

} // namespace damagefxmanager

// After a failure *out is null, provided out itself was given. On success the manager is handed
// over unreleased, so letting it go is up to the caller.
bool CreateDamageEffectManager(int32_t shipClass, RandomSource* random, CombatSim* world,
                               DamageEffectManager** out)
{
    if (!out)
        return false;
    *out = nullptr;
    auto* manager = new DamageEffectManager(world);
    if (!manager->Init(shipClass, random)) {
        manager->Release();
        return false;
    }
    *out = manager;
    return true;
}

// The seed comes from the clock, so the spots picked on the hull differ between runs and machines.
// They may only feed what is shown, not battle state that has to match everywhere.
DamageEffectManager::DamageEffectManager(CombatSim* world)
    : m_pWorld(world),
      m_SurfaceSeed(static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()))
{
}

bool DamageEffectManager::Init(int32_t shipClass, RandomSource* random)
{
    if (!random) {
        LogPrint(2, "DamageEffectManager: no random source\n");
        return false;
    }
    const DamageEffectTables* tables = GetDamageEffectTables();
    if (!tables) {
        LogPrint(2, "DamageEffectManager: the damage effect tables are not loaded\n");
        return false;
    }
    // The pointer leads into the shared tables, and so do the level states built below, so the
    // tables must outlive the manager unchanged.
    m_pClassLevels = tables->GetClassLevels(shipClass);
    if (!m_pClassLevels) {
        LogPrint(2, "DamageEffectManager: ship class %i out of range\n", shipClass);
        return false;
    }
    m_pRandom = random;
    // Effects keep pointers to these entries, so the list must not be rebuilt or grown while an
    // effect is alive.
    m_LevelStates.clear();
    m_LevelStates.reserve(m_pClassLevels->size());
    // The order of the states matters: PointHit takes the first one that fits.
    for (const auto& [threshold, level] : *m_pClassLevels) {
        LevelState state;
        state.m_pLevel = &level;
        m_LevelStates.push_back(state);
    }
    return true;
}

DamageEffectManager::~DamageEffectManager()
{
    LogPrint(4, " [DamageEffectManager] %i effects at destruction.\n",
             static_cast<int>(m_ActiveEffects.size()));
    // The ship goes with its manager: its turrets' smoke goes too.
    OnShipUnspawned();
}

// Cuts everything off at once, unlike OnSectionLost, which lets turret smoke finish. StopEffect
// also frees the level counts, so the manager can take new hits afterwards. Both lists end empty,
// so the destructor's call after an earlier one finds nothing to do.
void DamageEffectManager::OnShipUnspawned()
{
    for (auto& effect : m_ActiveEffects)
        StopEffect(*effect);
    m_ActiveEffects.clear();
    // Off the field the mounts hang nowhere: the smoke must not linger there.
    for (auto& [section, handle] : m_TurretEffects)
        ParticleSystemHandle::Stop(&handle);
    m_TurretEffects.clear();
}

void DamageEffectManager::PlayOut(ParticleSystemHandle*& handle)
{
    if (!handle)
        return;
    // The smoke loops for as long as the turret's section stands; let go, it
    // ends with its current pass and the particle manager drops it then.
    ParticleSystem* system = handle->GetSystem();
    // The limit is only ever lowered. With 3 passes, -1 or 10 loops become 3, while 2 loops stay
    // as they are.
    if (system->GetLoops() < 0 || system->GetLoops() > system->GetPasses())
        system->SetLoops(system->GetPasses());
    ParticleSystemHandle::Release(&handle);
}

// Null is a normal result, so callers must cope with an effect that has no particles.
ParticleSystemHandle* DamageEffectManager::SpawnEffect(const char* name, const Mat4& local, Frame* parent)
{
    // A record without an effect shows nothing; the manager would put its
    // fallback effect there.
    if (!name || !*name || !m_pWorld)
        return nullptr;
    ParticleSystemManager* particles = m_pWorld->GetParticleSystems();
    if (!particles)
        return nullptr;
    ParticleSystemHandle* handle = particles->Spawn(name);
    if (!handle)
        return nullptr;
    ParticleSystem* system = handle->GetSystem();
    // Transform and parent go in before UpdateWorld, so the update places the system from both;
    // Intensify reads its root position right after the spawn.
    system->GetToParentMatrix() = local;
    system->SetParent(parent);
    system->UpdateWorld();
    // A hidden ship still gets its systems, only with their emitters switched off, so SetVisible
    // can bring them back later.
    if (m_bHidden)
        ShowEmitters(system, false);
    return handle;
}

void DamageEffectManager::ShowEmitters(ParticleSystem* system, bool shown)
{
    if (!system)
        return;
    for (int i = 0; i < system->GetEmitterCount(); ++i) {
        if (ParticleEmitter* emitter = system->GetEmitter(i))
            emitter->SetFlag(ParticleEmitter::FLAG_SHOWN, shown);
    }
}

// Ends the particles and gives back the level's slot, but leaves the effect in the list, so the
// caller has to erase it. Intensify reads the level state unchecked, so a stopped effect must not
// return there.
void DamageEffectManager::StopEffect(ActiveDamageEffect& effect)
{
    if (effect.m_pSystem)
        ParticleSystemHandle::Stop(&effect.m_pSystem);
    if (effect.m_pLevelState && effect.m_pLevelState->m_Count > 0)
        --effect.m_pLevelState->m_Count;
    // Cleared so that a second stop cannot lower the count again.
    effect.m_pLevelState = nullptr;
}

// Gives a position in root space: from the running particles if there are some, else from the
// stored transform carried through the parent frame. Effects whose spawn gave nothing can thus
// still be found and merged.
Vec3 DamageEffectManager::GetEffectPosition(const ActiveDamageEffect& effect) const
{
    if (effect.m_pSystem && effect.m_pSystem->GetSystem())
        return damagefxmanager::Translation(effect.m_pSystem->GetSystem()->GetToRootMatrix());
    Vec3 position = damagefxmanager::Translation(effect.m_LocalTransform);
    if (effect.m_pParentFrame)
        Mat4TransformPointCopy(position, effect.m_pParentFrame->GetToRootMatrix(), position);
    return position;
}

void DamageEffectManager::OnTurretDestroyed(int32_t section, Frame* mountFrame)
{
    Mat4 local;
    // The smoke points along the mount's own +z. Up is +x because an up along z would be parallel
    // to that direction.
    Mat4FromDirUp(local, Vec3(0.0f, 0.0f, 1.0f), Vec3(1.0f, 0.0f, 0.0f));
    ParticleSystemHandle* handle = SpawnEffect(kDestroyedTurretEffect, local, mountFrame);
    if (handle)
        m_TurretEffects.emplace(section, handle);
}

// The transform is relative to parentFrame, and a hit without either is dropped. The fraction is
// used twice, to choose the level and to set the points the hit adds.
void DamageEffectManager::PointHit(float fraction, int32_t section, const Mat4* transform, Frame* parentFrame)
{
    // 1.
    LogPrint(4, "[%.2f%%] Damage effect processing point hit.\n", static_cast<double>(fraction));
    // 2.
    if (!transform) {
        LogPrint(4, "No LTM passed to damage point hit.\n");
        return;
    }
    if (!parentFrame) {
        LogPrint(4, "No parent frame passed to damage point hit.\n");
        return;
    }
    // 3.
    LevelState* state = nullptr;
    // The first threshold at or above the fraction wins. With thresholds 0.25, 0.5 and 1 in that
    // order, a fraction of 0.4 passes over 0.25 and takes 0.5.
    for (LevelState& candidate : m_LevelStates) {
        if (candidate.m_pLevel->m_HealthThreshold >= fraction) {
            state = &candidate;
            break;
        }
    }
    // This check comes before the search for an effect in reach, so a full level also drops hits
    // that would have grown one.
    if (!state || state->m_Count >= state->m_pLevel->m_MaxCount) {
        LogPrint(4, " Damage point hit does not generate an effect.\n");
        return;
    }
    // 4.
    Vec3 hit;
    // Effects hang on different frames, so distances are compared in root space.
    Mat4TransformPoint(hit, parentFrame->GetToRootMatrix(), damagefxmanager::Translation(*transform));
    // 5.
    ActiveDamageEffect* effect = nullptr;
    for (auto& candidate : m_ActiveEffects) {
        // Without a record there is no radius to test against.
        if (!candidate->m_pRecord)
            continue;
        const float radius = candidate->m_pRecord->m_Radius;
        // The first effect in list order within its own radius is taken, not the nearest, and it
        // may belong to another level or section.
        if (damagefxmanager::DistanceSquared(GetEffectPosition(*candidate), hit) <= radius * radius) {
            effect = candidate.get();
            break;
        }
    }
    if (effect) {
        LogPrint(4, " Damage point hit magnifies existing effect.\n");
    } else {
        LogPrint(4, " Damage point hit generates a new effect.\n");
        auto created = std::make_unique<ActiveDamageEffect>();
        created->m_pLevelState = state;
        created->m_LocalTransform = *transform;
        created->m_pParentFrame = parentFrame;
        created->m_SectionIndex = section;
        effect = created.get();
        // Added before Intensify runs, which searches this list. The plain pointer stays good
        // because the list owns each effect separately and moves only the owners when it grows.
        m_ActiveEffects.push_back(std::move(created));
        // The level counts its live effects, so its maximum limits them.
        ++state->m_Count;
    }
    // 6.
    Intensify(*effect, damagefxmanager::PointsForFraction(fraction));
}

void DamageEffectManager::Intensify(ActiveDamageEffect& effect, int32_t points)
{
    // 1.
    effect.m_Points += points;
    // The level is the one the effect was created at, even when the hit that grows it falls into
    // another.
    const DamageLevel* level = effect.m_pLevelState->m_pLevel;
    // 2.
    int32_t index = DamageLevel::kSubLevels - 1;
    // Looks for the first record whose points lie above the total. With 5, 10 and 20 and a total
    // of 7, 5 is passed and the second is taken; a total of 20 or more keeps the last index. The
    // level's own maximum then caps the result.
    for (int32_t i = 0; i < DamageLevel::kSubLevels; ++i) {
        if (level->m_pRecords[i] && level->m_pRecords[i]->m_Points > effect.m_Points) {
            index = i;
            break;
        }
    }
    index = std::min(index, level->m_MaxSubLevel);
    // With no record or the same one, the running particles are left alone, but the added points
    // stay and count towards the next step.
    const DamageEffectRecord* record = level->m_pRecords[index];
    // 3.
    if (!record || record == effect.m_pRecord)
        return;
    // Set before the spawn, so the effect has its new radius even if no particles come up.
    effect.m_pRecord = record;
    if (effect.m_pSystem)
        ParticleSystemHandle::Stop(&effect.m_pSystem);
    effect.m_pSystem =
        SpawnEffect(record->m_EffectName.c_str(), effect.m_LocalTransform, effect.m_pParentFrame);
    // 4. The effect swallows its neighbours within the new radius.
    const Vec3 centre = GetEffectPosition(effect);
    const float radiusSquared = record->m_Radius * record->m_Radius;
    // Neighbours are gathered first and erased afterwards, since erasing inside the first loop
    // would break its iteration.
    std::vector<ActiveDamageEffect*> merged;
    for (auto& candidate : m_ActiveEffects) {
        // The effect is in the list too and lies at distance 0 from itself, so it can use up one
        // of these places.
        if (static_cast<int>(merged.size()) >= kMaxMerged)
            break;
        if (damagefxmanager::DistanceSquared(GetEffectPosition(*candidate), centre) <= radiusSquared)
            merged.push_back(candidate.get());
    }
    for (ActiveDamageEffect* other : merged) {
        if (other == &effect)
            continue;
        // Stopping comes first because it frees the neighbour's level slot through the object that
        // the erase destroys. The neighbour's points are not carried over.
        StopEffect(*other);
        m_ActiveEffects.erase(std::find_if(m_ActiveEffects.begin(), m_ActiveEffects.end(),
                                           [other](const auto& e) { return e.get() == other; }));
    }
    // 5. SpawnEffect hid the new system's emitters while hidden.
}

void DamageEffectManager::SectionHit(float fraction, ShipBase* ship, int32_t section)
{
    if (!ship || section < 0 || section >= ship->GetSectionCount()) {
        LogPrint(4, "No ship passed to damage section hit, or section index exceeds max.\n");
        return;
    }
    const SceneObject* chosen = nullptr;
    Vec3 point;
    Vec3 normal;
    const auto inSection = [section](const SceneObject& object) { return object.m_PartCode == section; };
    // The order of the tests matters: chosen is only read once a point was found.
    if (!PickSurfacePoint(*ship, m_SurfaceSeed, inSection, chosen, point, normal) ||
        !chosen->m_Model.m_pFrame)
        return;
    const Mat4 transform = damagefxmanager::SurfaceTransform(point, normal);
    // PointHit takes the transform as local to the frame passed with it, so point and frame must
    // come from the same chosen object.
    PointHit(fraction, section, &transform, chosen->m_Model.m_pFrame);
}

void DamageEffectManager::PartHit(float fraction, ShipBase& ship, int32_t section, const SceneObject* part)
{
    const SceneObject* chosen = nullptr;
    Vec3 point;
    Vec3 normal;
    // Only this very object is accepted. With no part, no point on it or no frame, the hit falls
    // back to a spot anywhere on the section.
    if (part &&
        PickSurfacePoint(
            ship, m_SurfaceSeed, [part](const SceneObject& object) { return &object == part; }, chosen, point,
            normal) &&
        chosen->m_Model.m_pFrame) {
        const Mat4 transform = damagefxmanager::SurfaceTransform(point, normal);
        PointHit(fraction, section, &transform, chosen->m_Model.m_pFrame);
        return;
    }
    SectionHit(fraction, &ship, section);
}

void DamageEffectManager::OnSectionLost(int32_t section)
{
    for (auto it = m_ActiveEffects.begin(); it != m_ActiveEffects.end();) {
        if ((*it)->m_SectionIndex == section) {
            // Stopped before it is erased, or its level would keep counting it and fill up.
            StopEffect(**it);
            it = m_ActiveEffects.erase(it);
        } else {
            ++it;
        }
    }
    // The turrets' smoke plays out.
    auto [first, last] = m_TurretEffects.equal_range(section);
    // The handles are let go first and the entries dropped after, so SetVisible no longer reaches
    // smoke that is playing out.
    for (auto it = first; it != last; ++it)
        PlayOut(it->second);
    m_TurretEffects.erase(first, last);
}

// Switches only the emitters; effects, points and counts stay, and hits go on being processed
// while hidden. The remembered state is what SpawnEffect applies to new systems.
void DamageEffectManager::SetVisible(bool visible)
{
    if (m_bHidden == !visible)
        return;
    m_bHidden = !visible;
    for (auto& effect : m_ActiveEffects) {
        if (effect->m_pSystem)
            ShowEmitters(effect->m_pSystem->GetSystem(), visible);
    }
    for (auto& [section, handle] : m_TurretEffects) {
        if (handle)
            ShowEmitters(handle->GetSystem(), visible);
    }
}
