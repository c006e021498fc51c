// links: game_combat_munitions
// Two benchmarks.
//
// BM_BoltFrame: the battle's bolts headless on one thread: 5,000 bolts in flight among 100
// ship-sized collision targets (boxes 60 units across, scattered through a
// cube 6,000 units wide) at the speed of a mass driver: half of them on
// random lines through the cube, half flying at a target from up to 400
// units off. One benchmark iteration is one frame of bolt
// updates (1/30 s): every bolt sweeps its ray, and those that strike damage
// their target and leave the list. Between frames, outside the timing, the
// bolts go back to their starting lines and the list is topped up to 5,000
// from its pool. Goal: the median frame at most 2 ms on one core (run it
// pinned, taskset -c 2); the counter median_ms is that median, hits the
// bolts that struck in the last frame.
//
// BM_GuidedFrame: 1,000 live guided munitions (a third each missiles,
// torpedoes and mines, with the shipped models) among twenty targets,
// each homing on one of them from 600 to 1,200 units off. One iteration is
// one frame of the munitions' own work (1/30 s): every munition's guidance
// and its one sweep. The world's part (the parts follow their bodies, the
// step moves them) follows, timed apart (counter world_ms); between frames, outside the timing, the
// bodies go back to their starting poses. Goal: the median frame at most
// 2 ms on one core; median_ms is that median.
#include "BenchData.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/EngineCoreLabels.h"
#include "engine/core/FileSystem.h"
#include "engine/core/GlobalConsts.h"
#include "engine/core/Log.h"
#include "engine/core/MathOps.h"
#include "engine/core/Random.h"
#include "engine/core/sim/Dynamics.h"
#include "engine/core/sim/SceneObject.h"
#include "game/combat/entities/Actor.h"
#include "game/combat/munitions/Bolt.h"
#include "game/combat/munitions/GameCombatMunitionsLabels.h"
#include "game/combat/munitions/MissileBase.h"
#include "game/combat/munitions/PayloadEdicts.h"
#include "game/combat/session/GameCombatSessionLabels.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/defs/GameDefsLabels.h"
#include "game/defs/SpeciesInfo.h"
#include "game/defs/Weapon.h"
#include "game/defs/WeaponPayload.h"
#include "game/strategy/model/GameStrategyModelLabels.h"
#include "tests/engine/core/sim/SceneTestModel.h"

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <new>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

// Counts the program's allocations, so the guided frame can show it makes
// none.
namespace {
size_t s_Allocations = 0;
}
void* operator new(size_t size)
{
    ++s_Allocations;
    if (void* p = malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept
{
    free(p);
}
void operator delete(void* p, size_t) noexcept
{
    free(p);
}

namespace {

constexpr int kBolts = 5000;
constexpr int kTargets = 100;
constexpr float kHalfField = 3000.0f;
constexpr float kFrameStep = 1.0f / 30.0f;

// A target: one box part whose frame is its placement.
class BenchTarget : public Actor {
public:
    BenchTarget()
    {
        m_Object.m_Model.m_pModel = &m_Model;
        m_Object.m_Model.m_pFrame = &m_Frame;
        SetRootFrame(&m_Frame);
        PhysicalEntity::AttachObject(this, &m_Object);
        SetHealth(1e30f);
    }
    ~BenchTarget() override { PhysicalEntity::AttachObject(nullptr, &m_Object); }
    const ClassDesc& GetClassDesc() const override { return s_ClassDesc; }
    void PlaceAt(const Vec3& at)
    {
        GetRigidBody().m_ActiveConfig.m_Centroid = at;
        Mat4& m = m_Frame.GetToParentMatrix();
        m(3, 0) = at.x;
        m(3, 1) = at.y;
        m(3, 2) = at.z;
        m_Frame.UpdateWorld();
        m_Object.UpdateBounds();
        GetWorld()->GetPartition().Remove(&m_Object);
        GetWorld()->GetPartition().Insert(&m_Object);
    }

    qvtest::BoxModel m_Model{30.0f};
    Frame m_Frame;
    SceneObject m_Object;
    static ClassDesc s_ClassDesc;
};
const EntityFactoryOf<BenchTarget> s_BenchTargetFactory;
ClassDesc BenchTarget::s_ClassDesc("MunitionsBenchTarget", "Actor", &s_BenchTargetFactory);

struct BoltStart {
    Mat3 m_Orientation;
    Vec3 m_Position;
};

// A scratch folder made the current directory for one benchmark run; the
// previous directory comes back and the folder goes with it.
class BenchScratch {
public:
    BenchScratch() : m_Start(std::filesystem::current_path())
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "qvbench-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            return;
        m_Path = pattern;
        std::filesystem::current_path(m_Path);
    }
    ~BenchScratch()
    {
        if (m_Path.empty())
            return;
        std::filesystem::current_path(m_Start);
        std::error_code ignored;
        std::filesystem::remove_all(m_Path, ignored);
    }
    BenchScratch(const BenchScratch&) = delete;
    BenchScratch& operator=(const BenchScratch&) = delete;
    bool IsReady() const { return !m_Path.empty(); }

private:
    std::filesystem::path m_Start;
    std::filesystem::path m_Path;
};

// A one-player battle on a bare environment of that name, written into the
// current (scratch) directory, with the labels registered and the data
// mounted after that directory; null when it was not built.
std::unique_ptr<GameCombatSim> StartBenchBattle(const char* environment)
{
    SetConsoleVerbosity(0);
    RegisterEngineCoreLabels();
    RegisterGameDefsLabels();
    RegisterGameStrategyModelLabels();
    RegisterGameCombatSessionLabels();
    RegisterGameCombatMunitionsLabels();
    EntityClassRegistry::RelinkHierarchy();
    std::ofstream(environment) << "CombatEnv\n{\n  local_star 0\n}\n";
    std::vector<std::string> mounts = {"."};
    for (const std::string& mount : benchdata::DataMounts())
        mounts.push_back(mount);
    FileSystem::Shutdown();
    FileSystem::Initialise(mounts);
    SpeciesInfo::Init();
    GlobalConsts::LoadAll();

    CombatLaunchParams launch;
    launch.m_Name = CombatLaunchParams::kLoadName;
    launch.m_EnvironmentName = environment;
    launch.m_WorldSeed = 20261219;
    launch.m_SecondSeed = 91216202;
    PlayerLaunchParams player;
    player.m_Name = "Aster";
    player.m_PlayerId = 11;
    launch.m_Players.push_back(player);
    launch.m_RelationSize = 1;
    return GameCombatSim::Create(launch, 0);
}

void BM_BoltFrame(benchmark::State& state)
{
    BenchScratch scratch;
    if (!scratch.IsReady()) {
        state.SkipWithError("no scratch folder");
        return;
    }
    std::unique_ptr<GameCombatSim> battle = StartBenchBattle("munitionsbench.combat");
    if (!battle) {
        state.SkipWithError("the battle was not built");
        return;
    }
    uint32_t seed = 12345;
    std::vector<Vec3> placed;
    for (int i = 0; i < kTargets; ++i) {
        auto* target = static_cast<BenchTarget*>(battle->CreateEntity(&BenchTarget::s_ClassDesc, 0));
        placed.emplace_back(RandomFloatInRange(seed, -kHalfField, kHalfField),
                            RandomFloatInRange(seed, -kHalfField, kHalfField),
                            RandomFloatInRange(seed, -kHalfField, kHalfField));
        target->PlaceAt(placed.back());
    }
    Weapon weapon;
    weapon.m_Name = "bench_bolt";
    weapon.m_WeaponClass = WEAPONCLASS_BULLET;
    weapon.m_PayloadKind = PAYLOAD_BOLT;
    weapon.m_MuzzleSpeed = 1400.0f;
    weapon.m_Range = 1e9f;
    auto payload = std::make_unique<BoltPayload>();
    payload->m_BeamLength = 20.0f;
    payload->m_RicochetModifier = -1.0f;
    payload->m_RicochetEffect.clear();
    for (RangeBand& band : payload->m_Ranges.m_Bands)
        band.m_Damage = 10.0f;
    weapon.m_pPayload = std::move(payload);
    std::shared_ptr<PayloadEdict> edict;
    if (!PayloadEdict::Create(&weapon, 0, nullptr, 0, edict)) {
        state.SkipWithError("no bolt launcher");
        return;
    }
    std::vector<BoltStart> starts(kBolts);
    for (size_t i = 0; i < starts.size(); ++i) {
        BoltStart& s = starts[i];
        Vec3 direction;
        RandomUnitVector(direction, seed);
        if (i % 2 == 0) {
            // Half of them fly at a target from within a bolt's few frames of it.
            const Vec3& at = placed[i / 2 % placed.size()];
            const float distance = RandomFloatInRange(seed, 40.0f, 400.0f);
            s.m_Position = Vec3(at.x - direction.x * distance, at.y - direction.y * distance,
                                at.z - direction.z * distance);
        } else {
            s.m_Position = Vec3(RandomFloatInRange(seed, -kHalfField, kHalfField),
                                RandomFloatInRange(seed, -kHalfField, kHalfField),
                                RandomFloatInRange(seed, -kHalfField, kHalfField));
        }
        Mat3FromDirUp(s.m_Orientation, direction, Vec3(0.0f, 0.0f, 1.0f));
    }
    auto refill = [&] {
        while (battle->GetBolts().GetCount() < static_cast<size_t>(kBolts))
            battle->AddBolt(edict, weapon.m_Range);
        size_t i = 0;
        for (BoltBase* b = battle->GetBolts().GetFirst(); b; b = b->GetNext(), ++i)
            static_cast<Bolt*>(b)->Place(starts[i].m_Orientation, starts[i].m_Position);
    };
    std::vector<double> frames;
    size_t hits = 0;
    for (auto _ : state) {
        refill();
        const auto began = std::chrono::steady_clock::now();
        for (BoltBase* b = battle->GetBolts().GetFirst(); b;) {
            BoltBase* next = b->GetNext();
            b->Update(*battle, kFrameStep);
            b = next;
        }
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        state.SetIterationTime(seconds);
        frames.push_back(seconds);
        hits = kBolts - battle->GetBolts().GetCount();
    }
    std::sort(frames.begin(), frames.end());
    state.counters["median_ms"] = frames.empty() ? 0.0 : 1000.0 * frames[frames.size() / 2];
    state.counters["hits"] = static_cast<double>(hits);
    state.counters["bolts_made"] = static_cast<double>(battle->GetBolts().GetMadeCount());
}
BENCHMARK(BM_BoltFrame)->UseManualTime()->Iterations(300)->Unit(benchmark::kMillisecond);

constexpr int kGuided = 1000;
constexpr int kGuidedTargets = 20;

struct GuidedStart {
    Quat m_Orientation;
    Vec3 m_Position;
    Vec3 m_Momentum;
};

// A guided weapon of the kind with the shipped look of its family.
std::unique_ptr<Weapon> MakeBenchGuided(int32_t kind, int32_t weaponClass, const char* model)
{
    auto weapon = std::make_unique<Weapon>();
    weapon->m_Name = "bench_guided";
    weapon->m_WeaponClass = weaponClass;
    weapon->m_PayloadKind = kind;
    weapon->m_MuzzleSpeed = 150.0f;
    weapon->m_pPayload = PayloadCreateFromKey(PayloadKindName(kind));
    auto* guided = static_cast<GuidedPayload*>(weapon->m_pPayload.get());
    guided->m_Tracking = true;
    guided->m_TimeToLive = 1e6f;
    guided->m_BeamLength = 4.0f;
    guided->m_ImpactDecal.clear();
    guided->m_ForceLimits.m_Forces = Vec3(3000.0f, 3000.0f, 3000.0f);
    guided->m_ForceLimits.m_Torques = Vec3(2000.0f, 2000.0f, 2000.0f);
    guided->m_ForceLimits.m_MaxSpeed = 400.0f;
    guided->m_ForceLimits.m_MaxAngularSpeed = 3.0f;
    if (kind == PAYLOAD_MISSILE)
        static_cast<MissilePayload*>(guided)->m_Model = model;
    else if (kind == PAYLOAD_MINE)
        static_cast<MinePayload*>(guided)->m_Model = model;
    else
        static_cast<TorpedoPayload*>(guided)->m_Plasma = true;
    return weapon;
}

void BM_GuidedFrame(benchmark::State& state)
{
    BenchScratch scratch;
    if (!scratch.IsReady()) {
        state.SkipWithError("no scratch folder");
        return;
    }
    std::unique_ptr<GameCombatSim> battle = StartBenchBattle("guidedbench.combat");
    if (!battle) {
        state.SkipWithError("the battle was not built");
        return;
    }
    uint32_t seed = 54321;
    // The world holds at most 1,024 bodies: twenty targets and the munitions.
    std::vector<Actor*> targets;
    for (int i = 0; i < kGuidedTargets; ++i) {
        auto* target = static_cast<BenchTarget*>(battle->CreateEntity(&BenchTarget::s_ClassDesc, 0));
        // The world's body grid is 1,024 units deep: a flat battle.
        target->PlaceAt(Vec3(RandomFloatInRange(seed, -kHalfField, kHalfField),
                             RandomFloatInRange(seed, -kHalfField, kHalfField),
                             RandomFloatInRange(seed, -200.0f, 200.0f)));
        targets.push_back(target);
    }
    const std::unique_ptr<Weapon> weapons[3] = {
        MakeBenchGuided(PAYLOAD_MISSILE, WEAPONCLASS_MISSILE, "Weapons/art/mis_heavy.X"),
        MakeBenchGuided(PAYLOAD_TORPEDO, WEAPONCLASS_TORPEDO, ""),
        MakeBenchGuided(PAYLOAD_MINE, WEAPONCLASS_MINE, "Weapons/art/min_fusion.X")};
    std::shared_ptr<PayloadEdict> edicts[3];
    for (int k = 0; k < 3; ++k) {
        if (!PayloadEdict::Create(weapons[k].get(), 0, nullptr, 1, edicts[k])) {
            state.SkipWithError("no guided launcher");
            return;
        }
    }
    Frame muzzle;
    for (int i = 0; i < kGuided; ++i) {
        Actor* target = targets[static_cast<size_t>(i) % targets.size()];
        const Vec3 at = target->GetRigidBody().m_ActiveConfig.m_Centroid;
        Vec3 direction;
        RandomUnitVector(direction, seed);
        direction.z *= 0.2f;
        Vec3Normalize(direction, direction);
        const float distance = RandomFloatInRange(seed, 600.0f, 1200.0f);
        Mat4 m;
        Mat4FromDirUpPos(m, direction, Vec3(0.0f, 0.0f, 1.0f),
                         Vec3(at.x - direction.x * distance, at.y - direction.y * distance,
                              at.z - direction.z * distance));
        muzzle.GetToParentMatrix() = m;
        muzzle.UpdateWorld();
        FireRecord record;
        record.m_pMuzzle = &muzzle;
        record.m_Target.Set(target, Vec3(), -1, false);
        edicts[i % 3]->Fire(record);
        // Mines are laid without a target: this one has found its own.
        if (i % 3 == 2)
            AsMunition(battle->GetMunitions().back())->AcquireTarget(target, Vec3());
    }
    const std::vector<Actor*> munitions = battle->GetMunitions();
    std::vector<GuidedStart> starts;
    for (Actor* munition : munitions) {
        const RigidBody::Config& c = munition->GetRigidBody().m_ActiveConfig;
        starts.push_back(GuidedStart{c.m_Orientation, c.m_Centroid, c.m_Momentum});
    }
    Dynamics* dynamics = battle->GetDynamics();
    std::vector<double> frames;
    std::vector<double> world;
    frames.reserve(400);
    world.reserve(400);
    size_t allocations = 0;
    for (auto _ : state) {
        for (size_t i = 0; i < munitions.size(); ++i) {
            RigidBody::Config& c = munitions[i]->GetRigidBody().m_ActiveConfig;
            c.m_Orientation = starts[i].m_Orientation;
            c.m_Centroid = starts[i].m_Position;
            c.m_Momentum = starts[i].m_Momentum;
            c.m_RotMomentum = Vec3(0.0f, 0.0f, 0.0f);
        }
        const size_t allocationsBefore = s_Allocations;
        const auto began = std::chrono::steady_clock::now();
        for (Actor* munition : munitions)
            munition->Update();
        const auto swept = std::chrono::steady_clock::now();
        // The world's part: the parts follow their bodies, then the step.
        for (Actor* munition : munitions) {
            for (SceneObject* o = munition->FirstObject(); o; o = munition->NextObject(o))
                o->UpdateBounds();
        }
        // The first frame starts the looping sounds once.
        if (!frames.empty())
            allocations = std::max(allocations, s_Allocations - allocationsBefore);
        if (dynamics)
            dynamics->Step(kFrameStep, &CombatSim::OnContact, battle.get());
        const auto stepped = std::chrono::steady_clock::now();
        const double seconds = std::chrono::duration<double>(swept - began).count();
        state.SetIterationTime(seconds);
        frames.push_back(seconds);
        world.push_back(std::chrono::duration<double>(stepped - swept).count());
    }
    std::sort(frames.begin(), frames.end());
    std::sort(world.begin(), world.end());
    state.counters["median_ms"] = frames.empty() ? 0.0 : 1000.0 * frames[frames.size() / 2];
    state.counters["world_ms"] = world.empty() ? 0.0 : 1000.0 * world[world.size() / 2];
    state.counters["live"] = static_cast<double>(battle->GetMunitions().size());
    // The most allocations any later frame of the munitions' work made.
    state.counters["allocs"] = static_cast<double>(allocations);
}
BENCHMARK(BM_GuidedFrame)->UseManualTime()->Iterations(300)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
