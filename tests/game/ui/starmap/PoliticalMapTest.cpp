// Political-map jobs: the iso value rule, the influence signs, and a 200-system
// galaxy's job run on the surface worker while the main thread keeps going.
#include "TestSupport.h"
#include "engine/core/FileSystem.h"
#include "engine/core/GlobalConsts.h"
#include "game/strategy/galaxy/GalaxyTunables.h"
#include "game/strategy/galaxy/MapGenParams.h"
#include "game/strategy/galaxy/MapGenSettings.h"
#include "game/strategy/galaxy/StarMapGen.h"
#include "game/ui/starmap/PoliticalMapJob.h"
#include "game/ui/starmap/StarMapSurfaceWorker.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cmath>
#include <map>
#include <memory>
#include <thread>
#include <vector>

namespace {

// A generated 200-system galaxy of four players; each system belongs to the
// player whose home system is nearest.
std::vector<PoliticalMapObject> GeneratedGalaxy(std::vector<Vec3>& homes)
{
    // The shipped galaxy and political-map constants.
    FileSystem::Shutdown();
    FileSystem::Initialise({qvtest::DataDir().string()});
    GlobalConsts::LoadAll();
    FileSystem::Shutdown();
    MapGenSettings settings;
    settings.m_Shape = 0;
    settings.m_NumSystems = 200;
    settings.m_NumPlayers = 4;
    for (int32_t p = 0; p < 4; ++p)
        settings.m_StartCount[p] = 1;
    settings.m_Seed = 1234;
    MapGenParams map;
    EXPECT_TRUE(StarMapGen(map, settings));
    homes.clear();
    for (int32_t p = 0; p < map.GetStartListCount(); ++p)
        homes.push_back(map.GetPosition(map.GetStartList(p).front()));
    std::vector<PoliticalMapObject> objects;
    for (int32_t i = 0; i < map.GetPositionCount(); ++i) {
        PoliticalMapObject object;
        object.m_Position = map.GetPosition(i);
        float best = 1e30f;
        for (int32_t p = 0; p < static_cast<int32_t>(homes.size()); ++p) {
            Vec3 h = homes[p], q = object.m_Position;
            float d = (h.x - q.x) * (h.x - q.x) + (h.y - q.y) * (h.y - q.y) + (h.z - q.z) * (h.z - q.z);
            if (d < best) {
                best = d;
                object.m_OwnerIndex = p;
            }
        }
        objects.push_back(object);
    }
    return objects;
}

TEST(PoliticalMapJobTest, IsoValueRuleAndInfluenceSigns)
{
    // Positions 0 and 4 on x, halo 1: centre 2, both at distance 2 (far), rms 2.
    // 1.0 + 0.01 (2 / 2 - 80 - 0 + 4) = 0.25, raised to 0.6.
    EXPECT_FLOAT_EQ(PoliticalMapJob::NextIsoValue(1.0f, {Vec3(0, 0, 0), Vec3(4, 0, 0)}, 1.0f), 0.6f);
    // A large previous value falls by the rule: 2.0 + 0.01 (1 - 80 + 4) = 1.25.
    EXPECT_NEAR(PoliticalMapJob::NextIsoValue(2.0f, {Vec3(0, 0, 0), Vec3(4, 0, 0)}, 1.0f), 1.25f, 1e-5f);
    // One near position: 2.0 + 0.01 (0 - 80 - 5) = 1.15.
    EXPECT_NEAR(PoliticalMapJob::NextIsoValue(2.0f, {Vec3(1, 1, 1)}, 1.0f), 1.15f, 1e-5f);

    g_PolMapHaloSize = 1.0f; // each point reaches 2
    PoliticalMapJob job;
    job.SetRegion(Vec3(0, 0, 0), 1, 0, false);
    std::vector<PoliticalMapObject> objects = {{Vec3(0, 0, 0), 1, 0, false}, // the anchor itself
                                               {Vec3(2, 0, 0), 2, 0, false},
                                               {Vec3(0, 4, 0), 1, 0, false},
                                               {Vec3(9, 9, 9), -1, 0, false}}; // no owner
    job.AddInfluences(objects);
    ASSERT_EQ(job.m_Points.size(), 3u);
    EXPECT_GT(job.m_Points[0].m_Weight, 1e30f); // the largest float, no division by zero
    EXPECT_FLOAT_EQ(job.m_Points[1].m_Weight, -0.25f);
    EXPECT_FLOAT_EQ(job.m_Points[2].m_Weight, 1.0f / 16.0f);
    EXPECT_EQ(job.m_Points[1].m_OwnerMask, 1u << 2);
    EXPECT_EQ(job.m_Positions.size(), 2u);
    EXPECT_GT(job.FieldAt(Vec3(0, 0, 0)), 0.6f);
    EXPECT_LT(job.FieldAt(Vec3(2, 0, 0)), 0.0f);
    EXPECT_FLOAT_EQ(job.FieldAt(Vec3(0, -2.5f, 0)), 0.0f);
}

TEST(PoliticalMapJobTest, GalaxyJobFinishesOnTheWorkerWhileTheMainThreadRuns)
{
    std::vector<Vec3> homes;
    std::vector<PoliticalMapObject> galaxy = GeneratedGalaxy(homes);
    ASSERT_EQ(galaxy.size(), 200u);
    StarMapSurfaceWorker worker;
    std::map<int32_t, int32_t> ids; // job id -> player
    for (int32_t player = 0; player < 2; ++player) {
        auto job = std::make_unique<PoliticalMapJob>();
        job->SetRegion(homes[player], player, 0, false);
        job->AddInfluences(galaxy);
        ids[worker.AddJob(std::move(job))] = player;
    }
    EXPECT_EQ(ids.count(1), 1u);
    EXPECT_EQ(ids.count(2), 1u);
    std::map<int32_t, std::unique_ptr<PoliticalMapJob>> results;
    int32_t frames = 0, busyFrames = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (results.size() < 2 && std::chrono::steady_clock::now() < deadline) {
        worker.Dispatch();
        for (const auto& [id, player] : ids) {
            std::unique_ptr<PoliticalMapJob> job;
            if (worker.TakeResult(id, job))
                results[player] = std::move(job);
        }
        // A frame of the main thread's own work.
        ++frames;
        busyFrames += worker.IsBusy() ? 1 : 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(results.size(), 2u);
    EXPECT_GT(frames, 2);
    EXPECT_GT(busyFrames, 0);
    std::unique_ptr<PoliticalMapJob> again;
    EXPECT_FALSE(worker.TakeResult(1, again)) << "a result is taken once";
    for (auto& [entry, job] : results) {
        EXPECT_GE(job->m_IsoValue, 0.6f);
        ASSERT_FALSE(job->m_Mesh.m_Indices.empty()) << entry;
        EXPECT_EQ(job->m_Mesh.m_Indices.size() % 3, 0u);
        // Scaled by 2: the surface lies around the doubled home system.
        const Vec3& home = homes[entry];
        float nearest = 1e30f;
        for (const SurfaceVertex& v : job->m_Mesh.m_Vertices) {
            float dx = v.m_Position.x - 2 * home.x, dy = v.m_Position.y - 2 * home.y,
                  dz = v.m_Position.z - 2 * home.z;
            nearest = std::min(nearest, std::sqrt(dx * dx + dy * dy + dz * dz));
        }
        EXPECT_LT(nearest, 20.0f) << entry;
    }
}

// A cancelled job, queued or running, gives no result: its result is refused
// at once, the queued one leaves at the next dispatch, the running one stops
// at its next check and is purged once it is back.
TEST(PoliticalMapJobTest, CancelledJobsGiveNoResult)
{
    std::vector<Vec3> homes;
    std::vector<PoliticalMapObject> galaxy = GeneratedGalaxy(homes);
    StarMapSurfaceWorker worker;
    auto makeJob = [&](int32_t player) {
        auto job = std::make_unique<PoliticalMapJob>();
        job->SetRegion(homes[player], player, 0, false);
        job->AddInfluences(galaxy);
        return job;
    };
    const int32_t running = worker.AddJob(makeJob(0));
    const int32_t queued = worker.AddJob(makeJob(1));
    EXPECT_EQ(worker.GetQueuedCount(), 2u);
    worker.Dispatch(); // the first goes to the thread
    EXPECT_EQ(worker.GetQueuedCount(), 1u);
    EXPECT_TRUE(worker.IsBusy());
    worker.CancelJob(running);
    worker.CancelJob(queued);
    std::unique_ptr<PoliticalMapJob> out;
    EXPECT_FALSE(worker.TakeResult(queued, out));
    worker.Dispatch();
    EXPECT_EQ(worker.GetQueuedCount(), 0u);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (worker.IsBusy() && std::chrono::steady_clock::now() < deadline) {
        worker.Dispatch();
        EXPECT_FALSE(worker.TakeResult(running, out));
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_FALSE(worker.IsBusy());
    EXPECT_FALSE(worker.TakeResult(running, out));
    EXPECT_EQ(worker.GetFinishedCount(), 0u) << "the stopped job was purged";
    EXPECT_EQ(out, nullptr);
}

TEST(PoliticalMapJobTest, JobIdsWrapPastMinusOneToOneAndNeverGiveZero)
{
    EXPECT_EQ(StarMapSurfaceWorker::NextId(1), 2);
    EXPECT_EQ(StarMapSurfaceWorker::NextId(INT32_MAX), INT32_MIN);
    EXPECT_EQ(StarMapSurfaceWorker::NextId(-2), -1);
    EXPECT_EQ(StarMapSurfaceWorker::NextId(-1), 1);
    StarMapSurfaceWorker worker;
    worker.SetNextId(-1);
    EXPECT_EQ(worker.AddJob(std::make_unique<PoliticalMapJob>()), -1);
    EXPECT_EQ(worker.AddJob(std::make_unique<PoliticalMapJob>()), 1);
}

// Normal only while work is pending and the map was drawn within the second;
// asking for below normal lowers the thread without privilege.
TEST(PoliticalMapJobTest, TheThreadRunsBelowNormalUnlessBusyAndTheMapWasJustDrawn)
{
    using W = StarMapSurfaceWorker;
    EXPECT_EQ(W::ChoosePriority(true, 0.5), W::PRIORITY_NORMAL);
    EXPECT_EQ(W::ChoosePriority(true, 1.0), W::PRIORITY_BELOW_NORMAL);
    EXPECT_EQ(W::ChoosePriority(false, 0.1), W::PRIORITY_BELOW_NORMAL);
    EXPECT_EQ(W::ChoosePriority(true, -1.0), W::PRIORITY_BELOW_NORMAL) << "never drawn";
    StarMapSurfaceWorker worker;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    do {
        worker.UpdatePriority(-1.0);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } while (!worker.IsPriorityApplied() && std::chrono::steady_clock::now() < deadline);
    EXPECT_EQ(worker.GetPriority(), W::PRIORITY_BELOW_NORMAL);
    EXPECT_TRUE(worker.IsPriorityApplied());
}

} // namespace

// A battle pauses the worker: no job starts, a running one waits in its
// progress checks and goes on when the battle ends; quitting meanwhile cancels
// the job instead of waiting for the battle.
TEST(PoliticalMapJobTest, ABattlePausesTheWorkerAndStoppingDuringItReturnsAtOnce)
{
    std::vector<Vec3> homes;
    std::vector<PoliticalMapObject> galaxy = GeneratedGalaxy(homes);
    auto makeJob = [&](int32_t player) {
        auto job = std::make_unique<PoliticalMapJob>();
        job->SetRegion(homes[player], player, 0, false);
        job->AddInfluences(galaxy);
        return job;
    };
    using Clock = std::chrono::steady_clock;
    {
        StarMapSurfaceWorker worker;
        worker.SetPaused(true);
        const int32_t id = worker.AddJob(makeJob(0));
        for (int i = 0; i < 20; ++i) {
            worker.Dispatch();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_EQ(worker.GetQueuedCount(), 1u) << "held back while paused";
        worker.SetPaused(false);
        std::unique_ptr<PoliticalMapJob> done;
        const auto deadline = Clock::now() + std::chrono::seconds(60);
        while (!done && Clock::now() < deadline) {
            worker.Dispatch();
            worker.TakeResult(id, done);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_NE(done, nullptr);
        EXPECT_FALSE(done->m_Mesh.m_Indices.empty());
    }
    {
        // Paused while it runs, the job waits in its checks and finishes once the battle is over.
        StarMapSurfaceWorker worker;
        const int32_t id = worker.AddJob(makeJob(0));
        worker.Dispatch();
        worker.SetPaused(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        worker.Dispatch();
        std::unique_ptr<PoliticalMapJob> done;
        worker.SetPaused(false);
        const auto deadline = Clock::now() + std::chrono::seconds(60);
        while (!done && Clock::now() < deadline) {
            worker.Dispatch();
            worker.TakeResult(id, done);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_NE(done, nullptr) << "the paused job resumed when the battle ended";
    }
    {
        StarMapSurfaceWorker worker;
        worker.AddJob(makeJob(0));
        worker.Dispatch();
        ASSERT_TRUE(worker.IsBusy());
        worker.SetPaused(true); // the battle begins while the job runs
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const auto before = Clock::now();
        worker.Stop();
        EXPECT_LT(Clock::now() - before, std::chrono::seconds(1));
    }
}
