#pragma once
// A damaged ship's lasting hull damage: smoke, fire and sparks that sit where
// the hull was hit, grow through the sub-levels of their damage level as more
// hits land near them, swallow their neighbours, and the smoke of blown-off
// turrets. Each hit reports the hit section's remaining health fraction; the
// ship class's level table (DamageEffectTables) turns it into particle
// effects through the battle's particle system manager.
//
// Looks only: nothing in the battle reads these effects, and they draw no
// lockstep random numbers (surface points come from a generator of the
// manager's own), so a battle runs the same with or without them. Main
// thread only, driven by the battle's update and the ship's damage calls.
#include "engine/core/Math.h"
#include "engine/core/RefCounted.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class CombatSim;
class Frame;
class ParticleSystem;
class ParticleSystemHandle;
class RandomSource;
class SceneObject;
class ShipBase;
struct DamageEffectRecord;
struct DamageLevel;

class DamageEffectManager : public RefCounted {
public:
    static constexpr const char* kDestroyedTurretEffect = "effects/DestroyedTurret.effect";
    // An intensified effect swallows at most this many effects (itself among them).
    static constexpr int kMaxMerged = 10;

    // A level of the ship's class and how many live effects it has.
    struct LevelState {
        const DamageLevel* m_pLevel = nullptr;
        int32_t m_Count = 0;
    };

    struct ActiveDamageEffect {
        LevelState* m_pLevelState = nullptr;
        const DamageEffectRecord* m_pRecord = nullptr; // null before the first hit
        ParticleSystemHandle* m_pSystem = nullptr;
        Frame* m_pParentFrame = nullptr; // the frame of the hit object
        Mat4 m_LocalTransform;           // the hit point in the parent frame
        int32_t m_Points = 0;
        int32_t m_SectionIndex = 0;
    };

    ~DamageEffectManager() override;

    // The smoke of a blown-off turret of the section, on its mount's frame.
    virtual void OnTurretDestroyed(int32_t section, Frame* mountFrame);
    // A hit at the transform's point (in the parent frame) of a section left
    // with fraction of its health.
    virtual void PointHit(float fraction, int32_t section, const Mat4* transform, Frame* parentFrame);
    // A hit on a random surface point of the ship's section.
    virtual void SectionHit(float fraction, ShipBase* ship, int32_t section);
    // The section's effects stop; its turrets' smoke plays out.
    virtual void OnSectionLost(int32_t section);
    virtual void SetVisible(bool visible);
    // The ship left the field: every effect and its turrets' smoke stop.
    void OnShipUnspawned();

    // A hit on a part of the ship's model: a random point of that part, or of
    // the section when the part offers none.
    void PartHit(float fraction, ShipBase& ship, int32_t section, const SceneObject* part);

    const std::vector<std::unique_ptr<ActiveDamageEffect>>& GetActiveEffects() const
    {
        return m_ActiveEffects;
    }
    const std::vector<LevelState>& GetLevelStates() const { return m_LevelStates; }
    const std::multimap<int32_t, ParticleSystemHandle*>& GetTurretEffects() const { return m_TurretEffects; }
    bool IsHidden() const { return m_bHidden; }
    // Surface points are drawn from this generator; it starts from the clock.
    void SetSurfaceSeed(uint32_t seed) { m_SurfaceSeed = seed; }

private:
    friend bool CreateDamageEffectManager(int32_t shipClass, RandomSource* random, CombatSim* world,
                                          DamageEffectManager** out);

    explicit DamageEffectManager(CombatSim* world);
    bool Init(int32_t shipClass, RandomSource* random);
    void Intensify(ActiveDamageEffect& effect, int32_t points);
    // Where the effect shows in the world: its system's position, or the hit
    // point while it has no system.
    Vec3 GetEffectPosition(const ActiveDamageEffect& effect) const;
    // Stops the effect's system and takes it out of its level's count.
    void StopEffect(ActiveDamageEffect& effect);
    ParticleSystemHandle* SpawnEffect(const char* name, const Mat4& local, Frame* parent);
    static void ShowEmitters(ParticleSystem* system, bool shown);
    // Lets go of a looping turret smoke so that it ends with its current pass.
    static void PlayOut(ParticleSystemHandle*& handle);

    CombatSim* m_pWorld = nullptr;
    RandomSource* m_pRandom = nullptr;
    std::vector<std::unique_ptr<ActiveDamageEffect>> m_ActiveEffects;
    std::vector<LevelState> m_LevelStates;
    const std::multimap<float, DamageLevel>* m_pClassLevels = nullptr;
    bool m_bHidden = false;
    std::multimap<int32_t, ParticleSystemHandle*> m_TurretEffects;
    uint32_t m_SurfaceSeed = 0;
};

// A manager for ship class 0 to 2 whose effects go through the world's
// particle system manager (none without a world, or in a headless one).
// False with out null when out is null, the random source is null, the
// damage effect tables are not loaded or the class is out of range.
bool CreateDamageEffectManager(int32_t shipClass, RandomSource* random, CombatSim* world,
                               DamageEffectManager** out);
