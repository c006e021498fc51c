#pragma once
// A field of asteroids: an information entity that, when spawned, scatters
// its count of rocks inside a box, a sphere or a ring in the battle plane,
// pushes them apart and removes the rocks that overlap. Every draw comes from
// the battle's seed B (terrain), in a fixed order per rock, so all machines
// make the same field. Afterwards the field only holds its parameters.
#include "engine/core/Math.h"
#include "engine/core/sim/Entity.h"

#include <cstdint>

// Where a field places its rocks.
struct SpawnVolume {
    enum : int32_t {
        SHAPE_BOX = 0,    // between the two corners
        SHAPE_SPHERE = 1, // centre and radius
        SHAPE_RING = 2,   // in the battle plane: centre, inner radius, outer radius
    };

    Vec3 m_Mins;
    Vec3 m_Maxs;
    Vec3 m_Centre;
    float m_Radius = 0.0f; // the sphere's radius, or the ring's inner radius
    float m_OuterRadius = 0.0f;
    int32_t m_Shape = SHAPE_BOX;

    static SpawnVolume Box(const Vec3& mins, const Vec3& maxs);
    static SpawnVolume Ball(const Vec3& centre, float radius);
    static SpawnVolume Ring(const Vec3& centre, float inner, float outer);
    // The box's midpoint, else the centre.
    Vec3 GetMiddle() const;
};

class AsteroidField : public InfoEntity {
public:
    static constexpr int32_t kMaxCount = 512;
    static constexpr int32_t kDefaultCount = 8;
    static constexpr float kDefaultRotationSpeed = 1.5707964f; // 90 degrees per second
    // Separation bounds of the push apart.
    static constexpr float kMinSeparation = 10.0f;
    static constexpr float kMaxSeparation = 20.0f;

    const ClassDesc& GetClassDesc() const override;
    // Keys "rotspeed" (degrees per second) and "count", blocks "box" ("mins",
    // "maxs") and "sphere" ("pos", "radius"); other blocks are skipped.
    bool ReadScriptBlock(ScriptReader& reader) override;
    // The generation.
    void OnSpawn() override;
    uint32_t SyncLogState() override;

    // A negative count makes none; above kMaxCount warns and makes kMaxCount.
    void SetParams(const SpawnVolume& volume, int32_t count, float rotationSpeed);
    const SpawnVolume& GetVolume() const { return m_Volume; }
    int32_t GetCount() const { return m_Count; }
    float GetRotationSpeed() const { return m_RotationSpeed; }

    static ClassDesc s_ClassDesc;

private:
    SpawnVolume m_Volume;
    int32_t m_Count = 0;
    float m_RotationSpeed = 0.0f;
};
