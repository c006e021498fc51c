// links: game_combat_munitions
// The battle's bolts headless on one thread: 5,000 bolts in flight among 100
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
#include "BenchData.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/EngineCoreLabels.h"
#include "engine/core/FileSystem.h"
#include "engine/core/GlobalConsts.h"
#include "engine/core/Log.h"
#include "engine/core/MathOps.h"
#include "engine/core/Random.h"
#include "game/combat/entities/Actor.h"
#include "game/combat/munitions/Bolt.h"
#include "game/combat/munitions/GameCombatMunitionsLabels.h"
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

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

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

void BM_BoltFrame(benchmark::State& state)
{
    SetConsoleVerbosity(0);
    RegisterEngineCoreLabels();
    RegisterGameDefsLabels();
    RegisterGameStrategyModelLabels();
    RegisterGameCombatSessionLabels();
    RegisterGameCombatMunitionsLabels();
    EntityClassRegistry::RelinkHierarchy();
    const std::filesystem::path start = std::filesystem::current_path();
    std::string pattern = (std::filesystem::temp_directory_path() / "qvbench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        state.SkipWithError("no scratch folder");
        return;
    }
    std::filesystem::current_path(pattern);
    std::ofstream("munitionsbench.combat") << "CombatEnv\n{\n  local_star 0\n}\n";
    std::vector<std::string> mounts = {"."};
    for (const std::string& mount : benchdata::DataMounts())
        mounts.push_back(mount);
    FileSystem::Shutdown();
    FileSystem::Initialise(mounts);
    SpeciesInfo::Init();
    GlobalConsts::LoadAll();

    CombatLaunchParams launch;
    launch.m_Name = CombatLaunchParams::kLoadName;
    launch.m_EnvironmentName = "munitionsbench.combat";
    launch.m_WorldSeed = 20261219;
    launch.m_SecondSeed = 91216202;
    PlayerLaunchParams player;
    player.m_Name = "Aster";
    player.m_PlayerId = 11;
    launch.m_Players.push_back(player);
    launch.m_RelationSize = 1;
    std::unique_ptr<GameCombatSim> battle = GameCombatSim::Create(launch, 0);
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
    battle.reset();
    std::filesystem::current_path(start);
    std::error_code ec;
    std::filesystem::remove_all(pattern, ec);
}
BENCHMARK(BM_BoltFrame)->UseManualTime()->Iterations(300)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
