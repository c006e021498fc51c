/*
 * Turns a few parameters into a cluster of spinning rocks. The parameters arrive through
 * SetParams, called directly or at the end of ReadScriptBlock, and have to be in place before the
 * spawn, because OnSpawn does the whole generation from them. One battle seed is passed by
 * reference through the scatter and then through the set-up of each rock, so adding, dropping or
 * reordering a draw changes everything drawn after it. Overlaps are settled last, once the new
 * rocks are in the world and can be found by query.
 */
#include "game/combat/entities/AsteroidField.h"

#include "engine/core/CameraGeometry.h"
#include "engine/core/Log.h"
#include "engine/core/MathOps.h"
#include "engine/core/Random.h"
#include "engine/core/ScriptReader.h"
#include "engine/fx/BigBang.h"
#include "engine/net/SyncLog.h"
#include "game/combat/entities/Asteroid.h"
#include "game/combat/entities/WorldHelpers.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/defs/AsteroidEdictDB.h"

#include <strings.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

const EntityFactoryOf<AsteroidField> s_AsteroidFieldFactory;

constexpr float kFieldTwoPi = 6.2831855f;
constexpr float kFieldPi = 3.1415927f;
constexpr float kFieldDegreesToRadians = 0.017453292f;
constexpr int kFieldMaxOverlaps = 1024;

// Logs the bit pattern instead of a rounded number, so two machines whose values differ only in
// the last bit still log different entries.
uint32_t FieldLogFloat(float value, const char* label)
{
    return SyncLog::LogPointer(std::bit_cast<uint32_t>(value), label);
}

// The count points of the volume, drawn in order from the seed.
void FieldScatter(const SpawnVolume& volume, int32_t count, uint32_t& seed, std::vector<Vec3>& points)
{
    points.clear();
    for (int32_t i = 0; i < count; ++i) {
        Vec3 p;
        if (volume.m_Shape == SpawnVolume::SHAPE_SPHERE) {
            Vec3 unit;
            RandomPointInBall(unit, seed);
            p = Vec3(volume.m_Centre.x + volume.m_Radius * unit.x,
                     volume.m_Centre.y + volume.m_Radius * unit.y,
                     volume.m_Centre.z + volume.m_Radius * unit.z);
        } else if (volume.m_Shape == SpawnVolume::SHAPE_RING) {
            // Angle first, then distance, each in its own statement, since C++ leaves the order of
            // two calls within one expression open. The distance runs linearly between the radii:
            // inner 100, outer 300 and a draw of 0.25 give 150.
            const float angle = RandomFloat(seed) * kFieldTwoPi;
            const float distance =
                volume.m_Radius + RandomFloat(seed) * (volume.m_OuterRadius - volume.m_Radius);
            p = Vec3(volume.m_Centre.x + distance * std::sin(angle),
                     volume.m_Centre.y + distance * std::cos(angle), volume.m_Centre.z);
        } else {
            // One statement per axis fixes the draw order as x, y, z. With mins.x -50, maxs.x 150
            // and a draw of 0.5, x becomes 50.
            p.x = volume.m_Mins.x + RandomFloat(seed) * (volume.m_Maxs.x - volume.m_Mins.x);
            p.y = volume.m_Mins.y + RandomFloat(seed) * (volume.m_Maxs.y - volume.m_Mins.y);
            p.z = volume.m_Mins.z + RandomFloat(seed) * (volume.m_Maxs.z - volume.m_Mins.z);
        }
        points.push_back(p);
    }
}

} // namespace

SpawnVolume SpawnVolume::Box(const Vec3& mins, const Vec3& maxs)
{
    SpawnVolume volume;
    volume.m_Mins = mins;
    volume.m_Maxs = maxs;
    volume.m_Shape = SHAPE_BOX;
    return volume;
}

SpawnVolume SpawnVolume::Ball(const Vec3& centre, float radius)
{
    SpawnVolume volume;
    volume.m_Centre = centre;
    volume.m_Radius = radius;
    volume.m_Shape = SHAPE_SPHERE;
    return volume;
}

SpawnVolume SpawnVolume::Ring(const Vec3& centre, float inner, float outer)
{
    SpawnVolume volume;
    volume.m_Centre = centre;
    volume.m_Radius = inner;
    volume.m_OuterRadius = outer;
    volume.m_Shape = SHAPE_RING;
    return volume;
}

Vec3 SpawnVolume::GetMiddle() const
{
    if (m_Shape == SHAPE_BOX)
        return Vec3((m_Mins.x + m_Maxs.x) * 0.5f, (m_Mins.y + m_Maxs.y) * 0.5f, (m_Mins.z + m_Maxs.z) * 0.5f);
    return m_Centre;
}

ClassDesc AsteroidField::s_ClassDesc("AsteroidField", "InfoEntity", &s_AsteroidFieldFactory);

const ClassDesc& AsteroidField::GetClassDesc() const
{
    return s_ClassDesc;
}

void AsteroidField::SetParams(const SpawnVolume& volume, int32_t count, float rotationSpeed)
{
    m_Volume = volume;
    m_RotationSpeed = rotationSpeed;
    // The stored count stays within 0 and kMaxCount: -3 becomes 0, and 600 becomes 512 with a
    // warning.
    m_Count = std::max(count, 0);
    if (m_Count > kMaxCount) {
        LogWarning("AsteroidField: MAX_COUNT\n");
        m_Count = kMaxCount;
    }
}

bool AsteroidField::ReadScriptBlock(ScriptReader& reader)
{
    SpawnVolume volume;
    int32_t count = kDefaultCount;
    float rotationSpeed = kDefaultRotationSpeed;
    int status = SCRIPT_OK;
    for (;;) {
        ScriptEntry entry;
        status = reader.ReadEntry(entry);
        if (status != SCRIPT_OK)
            break;
        if (entry.m_Kind == SCRIPT_ENTRY_BLOCK_CLOSE)
            break;
        if (entry.m_Kind == SCRIPT_ENTRY_VALUE) {
            // Scripts give degrees and the field keeps radians, so 90 becomes about 1.5708. Text
            // that is no number reads as 0, which for the count means an empty field.
            if (strcasecmp(entry.m_Key, "rotspeed") == 0)
                rotationSpeed = static_cast<float>(std::atof(entry.m_Value)) * kFieldDegreesToRadians;
            else if (strcasecmp(entry.m_Key, "count") == 0)
                count = std::atoi(entry.m_Value);
            continue;
        }
        if (entry.m_Kind != SCRIPT_ENTRY_BLOCK_OPEN)
            continue;
        if (strcasecmp(entry.m_Key, "box") == 0) {
            // The box and sphere blocks fill the same volume, so if a script holds both, the later
            // one decides the shape.
            volume.m_Shape = SpawnVolume::SHAPE_BOX;
            status = ForEachScriptValue(reader, [&](const ScriptEntry& inner) {
                if (strcasecmp(inner.m_Key, "mins") == 0)
                    ParseVec3(inner.m_Value, volume.m_Mins);
                else if (strcasecmp(inner.m_Key, "maxs") == 0)
                    ParseVec3(inner.m_Value, volume.m_Maxs);
            });
        } else if (strcasecmp(entry.m_Key, "sphere") == 0) {
            volume.m_Shape = SpawnVolume::SHAPE_SPHERE;
            status = ForEachScriptValue(reader, [&](const ScriptEntry& inner) {
                if (strcasecmp(inner.m_Key, "pos") == 0)
                    ParseVec3(inner.m_Value, volume.m_Centre);
                else if (strcasecmp(inner.m_Key, "radius") == 0)
                    volume.m_Radius = static_cast<float>(std::atof(inner.m_Value));
            });
        } else {
            status = reader.SkipBlock(1);
        }
        if (status != SCRIPT_OK)
            break;
    }
    // Also reached after a read error: the field then keeps what was read so far, or the defaults,
    // and only the return value tells of the failure.
    SetParams(volume, count, rotationSpeed);
    return status == SCRIPT_OK;
}

void AsteroidField::OnSpawn()
{
    auto* battle = GameCombatSim::Of(GetWorld());
    if (!battle) {
        LogWarning("AsteroidField: no battle to place %i asteroids in.\n", m_Count);
        return;
    }
    const AsteroidEdictDB* table = battle->GetAsteroidDefinitions();
    // Leaves before the first draw, so a field that makes nothing does not move the seed. It also
    // guarantees at least one kind for the index drawn below.
    if (m_Count <= 0 || !table || table->GetCount() < 1)
        return;
    // Has to stay a reference: the draws advance the battle's own seed, and a copy would let the
    // next user repeat the same numbers.
    uint32_t& seed = battle->GetSecondSeed();
    // 1. and 2.
    const Vec3 middle = m_Volume.GetMiddle();
    std::vector<Vec3> points;
    FieldScatter(m_Volume, m_Count, seed, points);
    // 3.
    ResolveBigBang(points.data(), static_cast<int>(points.size()), middle.x, middle.y, middle.z,
                   kMinSeparation, kMaxSeparation);
    // 4. The draws of one rock in this order: kind, spin, pitch, heading,
    // orientation.
    std::vector<Asteroid*> made;
    made.reserve(points.size());
    for (const Vec3& point : points) {
        // Created without spawning, so that kind, place and spin are all set by the time Spawn
        // runs.
        auto* rock =
            dynamic_cast<Asteroid*>(battle->CreateEntity(&Asteroid::s_ClassDesc, CombatSim::CREATE_NO_SPAWN));
        // A failed creation ends the making, but the rocks already made stay and still go through
        // the overlap pass.
        if (!rock)
            break;
        // The kind comes first because it builds the body, whose inertia the spin needs further
        // down.
        rock->SetKind(table->GetAt(SeedIndex(RandomStep(seed), table->GetCount())));
        const float spin = RandomFloat(seed) * m_RotationSpeed;
        // Centred on zero: a draw of 0.75 gives 1.5 pi minus pi, a quarter turn up.
        const float pitch = RandomFloat(seed) * kFieldTwoPi - kFieldPi;
        const float heading = RandomFloat(seed) * kFieldTwoPi;
        Vec3 axis;
        AnglesToAxes(&axis, nullptr, nullptr, heading, pitch, 0.0f);
        Quat orientation;
        RandomUnitQuaternion(orientation, seed);
        rock->Place(point, orientation);
        RigidBody& body = rock->GetRigidBody();
        body.m_ActiveConfig.m_Momentum = Vec3();
        // The body stores angular momentum, not velocity, so the spin is converted through the
        // world inertia. That inertia depends on the orientation, hence Place has to come before
        // this.
        body.m_ActiveConfig.m_RotMomentum =
            rock->AngularMomentumFor(Vec3(axis.x * spin, axis.y * spin, axis.z * spin));
        rock->Spawn();
        made.push_back(rock);
    }
    // 5. Older rocks in the way go as well; a condemned rock condemns none.
    std::vector<Asteroid*> condemned;
    PhysicalEntity* found[kFieldMaxOverlaps];
    // Earlier rocks win. If A overlaps B and B overlaps C, but A and C are apart, A condemns B, B
    // is then skipped, and C survives.
    for (Asteroid* rock : made) {
        if (std::find(condemned.begin(), condemned.end(), rock) != condemned.end())
            continue;
        const Sphere sphere = rock->GetBoundingSphere();
        const int count = battle->RadiusQuery(sphere.center, sphere.radius, rock->GetAmalgamID(), 0, found,
                                              kFieldMaxOverlaps);
        for (int i = 0; i < count; ++i) {
            auto* other = dynamic_cast<Asteroid*>(found[i]);
            if (other && std::find(condemned.begin(), condemned.end(), other) == condemned.end())
                condemned.push_back(other);
        }
    }
    // Removal waits until the queries are done, so the pointers in the list of made rocks stay
    // usable throughout the loop above. Each rock was entered once and is removed once.
    for (Asteroid* rock : condemned)
        RemoveAsteroidQuietly(*battle, *rock);
    if (!condemned.empty())
        LogDebug("Destroyed %i overlapped asteroids.\n", static_cast<int>(condemned.size()));
}

uint32_t AsteroidField::SyncLogState()
{
    uint32_t sum = BaseSyncLogState();
    sum += static_cast<uint32_t>(SyncLog::LogInt(m_Volume.m_Shape, "m_Shape"));
    sum += static_cast<uint32_t>(SyncLog::LogInt(m_Count, "m_Count"));
    sum += FieldLogFloat(m_RotationSpeed, "m_RotationSpeed");
    return sum;
}
