// The manager: the cache of prototypes, the fallback effect, loops and
// passes, handles, detach policies and the render buckets; and the shipped
// effects run headless through the real manager from the data tree.
#include "engine/fx/ParticleSystemManager.h"
#include "BrokenInputs.h"
#include "LoggedCall.h"
#include "ParticleTestSupport.h"
#include "engine/core/FileSystem.h"
#include "engine/fx/ParticleAttractor.h"
#include "engine/render/Camera.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class ParticleSystemManagerTest : public ::testing::Test {
protected:
    void SetUp() override { Mount(true); }
    void TearDown() override
    {
        ParticleSystemManager::Destroy(&m_pManager);
        FileSystem::Shutdown();
    }
    // The test folder and, with data, the repository's data tree.
    void Mount(bool withData)
    {
        FileSystem::Shutdown();
        std::vector<std::string> mounts = {m_Dir.Path().string()};
        if (withData)
            mounts.push_back(qvtest::DataDir().string());
        FileSystem::Initialise(mounts);
    }
    // An effect file of one billboard tracker in the test folder.
    void WriteFile(const char* name, float length, int loops)
    {
        ParticleSystem system(nullptr);
        ParticleTracker* tracker = qvtest::AddSimpleTracker(system);
        qvtest::SetConstant(tracker->GetCreationRate(), 10.0f);
        system.SetLength(length);
        system.SetLoops(loops);
        qvtest::WriteEffect(system, name);
    }

    qvtest::ScopedTempDir m_Dir;
    ParticleSystemManager* m_pManager = ParticleSystemManager::Create();
};

TEST_F(ParticleSystemManagerTest, OnePrototypePerNameUntilItsLastInstanceIsGone)
{
    WriteFile("fx.effect", 3.0f, 0);
    ParticleSystem* first = m_pManager->Load("fx.effect");
    WriteFile("fx.effect", 5.0f, 0); // not read again while an instance lives
    ParticleSystem* second = m_pManager->Load("fx.effect");
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_EQ(m_pManager->GetCacheEntryCount(), 1);
    EXPECT_EQ(m_pManager->GetInstanceCount("fx.effect"), 2);
    EXPECT_FLOAT_EQ(second->GetLength(), 3.0f);
    EXPECT_TRUE(m_pManager->GetPrototype("fx.effect")->IsPrototype());
    EXPECT_FALSE(second->IsPrototype());
    // Names are compared byte for byte.
    EXPECT_EQ(m_pManager->Load("FX.effect")->GetLength(), 5.0f);
    EXPECT_EQ(m_pManager->GetCacheEntryCount(), 2);

    m_pManager->Remove(first);
    EXPECT_EQ(m_pManager->GetInstanceCount("fx.effect"), 1);
    m_pManager->Remove(second);
    EXPECT_EQ(m_pManager->GetPrototype("fx.effect"), nullptr);
    EXPECT_FLOAT_EQ(m_pManager->Load("fx.effect")->GetLength(), 5.0f);
}

TEST_F(ParticleSystemManagerTest, MissingOrBrokenFilesFallBackToTheTempEffect)
{
    WriteFile("cut.effect", 3.0f, 0);
    const std::string text = qvtest::ReadFile("cut.effect");
    qvtest::WriteFile("cut.effect", text.substr(0, text.size() / 2));
    for (const char* name : {"effects/missing.effect", "cut.effect"}) {
        ParticleSystem* system = nullptr;
        const std::string log = qvtest::Logged([&] { system = m_pManager->Load(name); });
        EXPECT_NE(log.find(std::string("[") + name + "] Load failed."), std::string::npos) << log;
        ASSERT_TRUE(system) << name;
        EXPECT_EQ(system->GetDirectory(), "effects/");
        EXPECT_FLOAT_EQ(system->GetLength(), 2.0f); // the shipped fallback
        EXPECT_EQ(system->GetName(), name);
    }

    Mount(false);
    ParticleSystemManager::Destroy(&m_pManager);
    m_pManager = ParticleSystemManager::Create();
    qvtest::CaptureFd quiet(2);
    EXPECT_EQ(m_pManager->Spawn("effects/missing.effect"), nullptr);
    EXPECT_EQ(m_pManager->GetCacheEntryCount(), 0);
}

// The broken files of broken_effects/: each fails the read from memory, and
// the manager's load logs it and hands out the fallback effect instead. A
// curve whose key count is out of range ("logged_" files) is logged and keeps
// its keys while the rest of the file reads.
TEST_F(ParticleSystemManagerTest, BrokenEffectFilesFailAndFallBack)
{
    const auto corpus = qvtest::ReadCorpus("engine/fx/broken_effects");
    ASSERT_GE(corpus.size(), 10u);
    for (const auto& [name, bytes] : corpus) {
        SCOPED_TRACE(name);
        const bool readsWhole = name.rfind("logged_", 0) == 0;
        ParticleSystem read(nullptr);
        bool whole = !readsWhole;
        std::string log = qvtest::Logged([&] { whole = qvtest::ReadEffect(read, bytes); });
        EXPECT_EQ(whole, readsWhole);
        if (readsWhole) {
            EXPECT_NE(log.find("ValueCurve::Load: bad key count"), std::string::npos) << log;
            continue;
        }
        qvtest::WriteFile(name, bytes);
        ParticleSystem* system = nullptr;
        log = qvtest::Logged([&] { system = m_pManager->Load(name); });
        EXPECT_NE(log.find("[" + name + "] Load failed."), std::string::npos) << log;
        ASSERT_TRUE(system);
        EXPECT_FLOAT_EQ(system->GetLength(), 2.0f); // the shipped fallback
        m_pManager->Update(0.5f);
        m_pManager->Remove(system);
    }
}

TEST_F(ParticleSystemManagerTest, EndlessEffectsWrapAndLoopedOnesStopAndGo)
{
    WriteFile("endless.effect", 2.0f, -1);
    WriteFile("once.effect", 1.5f, 0);
    ParticleSystem* endless = m_pManager->Load("endless.effect");
    ParticleSystem* once = m_pManager->Load("once.effect");
    const float step = 0.5f / ParticleSystemManager::kTimeScale;
    for (float expected : {0.5f, 1.0f, 1.5f}) {
        m_pManager->Update(step);
        EXPECT_FLOAT_EQ(endless->GetTime(), expected);
    }
    EXPECT_EQ(m_pManager->GetInstanceCount("once.effect"), 1);
    EXPECT_FLOAT_EQ(once->GetTime(), 1.5f);
    // The update in which the once effect passes its length stops and removes it.
    m_pManager->Update(step);
    EXPECT_FLOAT_EQ(endless->GetTime(), 2.0f);
    EXPECT_EQ(m_pManager->GetInstanceCount("once.effect"), 0);
    EXPECT_EQ(m_pManager->GetPrototype("once.effect"), nullptr);
    m_pManager->Update(step);
    EXPECT_EQ(endless->GetTime(), 0.0f);
    EXPECT_TRUE(endless->IsPlaying());

    // Each further loop adds one more update at the end time.
    ParticleSystem twice(nullptr);
    twice.SetLength(1.0f);
    twice.SetLoops(1);
    std::vector<float> times;
    while (twice.Update(0.5f))
        times.push_back(twice.GetTime());
    EXPECT_EQ(times, (std::vector<float>{0.5f, 1.0f, 1.0f}));
    EXPECT_EQ(twice.GetPasses(), 2);
}

TEST_F(ParticleSystemManagerTest, HandlesStopOrReleaseTheirSystems)
{
    WriteFile("loop.effect", 1.0f, -1);
    ParticleSystemHandle* stopped = m_pManager->Spawn("loop.effect");
    ParticleSystemHandle* released = m_pManager->Spawn("loop.effect");
    ParticleSystemHandle* kept = m_pManager->Spawn("loop.effect");
    ASSERT_TRUE(stopped && released && kept);
    ParticleSystemHandle::SetAlpha(kept, 0.25f);
    EXPECT_FLOAT_EQ(kept->GetSystem()->GetParam(2), 0.25f);
    ParticleSystemHandle::SetAlpha(nullptr, 0.5f);

    ParticleSystemHandle::Stop(&stopped);
    ParticleSystemHandle::Release(&released);
    EXPECT_EQ(stopped, nullptr);
    EXPECT_EQ(released, nullptr);
    ParticleSystemHandle::Stop(&stopped); // a cleared holder is left alone
    m_pManager->Update(0.1f);
    EXPECT_EQ(m_pManager->GetInstanceCount("loop.effect"), 2);
    for (int i = 0; i < 50; ++i)
        m_pManager->Update(0.1f);
    EXPECT_EQ(m_pManager->GetInstanceCount("loop.effect"), 2);

    // A stopped system whose handle is still held stays.
    kept->GetSystem()->Stop();
    m_pManager->Update(0.1f);
    EXPECT_EQ(m_pManager->GetInstanceCount("loop.effect"), 2);
    ParticleSystemHandle::Release(&kept);
    m_pManager->Update(0.1f);
    EXPECT_EQ(m_pManager->GetInstanceCount("loop.effect"), 1);
}

TEST_F(ParticleSystemManagerTest, FadesRunOnTheSystemsTimeAndReleaseWaitsForTheLastHolder)
{
    WriteFile("loop.effect", 1.0f, -1);
    ParticleSystemHandle* first = m_pManager->Spawn("loop.effect");
    ASSERT_TRUE(first);
    ParticleSystem* system = first->GetSystem();
    ParticleSystemHandle* second = system->CreateHandle();
    EXPECT_EQ(system->GetHandleCount(), 2);

    // A fade-in from invisible over 0.3 s of the system's time (0.4 s real).
    system->FadeIn(0.3f);
    EXPECT_EQ(system->GetFade(), 0.0f);
    EXPECT_TRUE(system->IsFadingIn());
    m_pManager->Update(0.2f);
    EXPECT_FLOAT_EQ(system->GetFade(), 0.5f);
    EXPECT_FLOAT_EQ(system->GetOutputScale(2), 0.5f);
    m_pManager->Update(0.4f);
    EXPECT_EQ(system->GetFade(), 1.0f);
    EXPECT_FALSE(system->IsFadingIn());

    // A fade-out from where it stands, and a fade-in back from where it left.
    system->FadeOut(0.15f);
    m_pManager->Update(0.1f);
    EXPECT_FLOAT_EQ(system->GetFade(), 0.5f);
    EXPECT_FALSE(system->IsFadedOut());
    system->FadeIn(0.15f);
    EXPECT_FLOAT_EQ(system->GetFade(), 0.5f);
    system->FadeOut(0.15f);
    m_pManager->Update(0.4f);
    EXPECT_EQ(system->GetFade(), 0.0f);
    EXPECT_TRUE(system->IsFadedOut());
    system->FadeIn(0.0f);
    EXPECT_EQ(system->GetFade(), 1.0f);
    EXPECT_FALSE(system->IsFadedOut());
    system->FadeOut(0.0f);
    EXPECT_TRUE(system->IsFadedOut());

    // Release removes the endless system as soon as no holder is left.
    ParticleSystemHandle::Release(&first);
    m_pManager->Release(system);
    EXPECT_EQ(m_pManager->GetInstanceCount("loop.effect"), 1);
    ParticleSystemHandle::Release(&second);
    m_pManager->Release(system);
    EXPECT_EQ(m_pManager->GetInstanceCount("loop.effect"), 0);
    m_pManager->Release(nullptr);
}

TEST_F(ParticleSystemManagerTest, DetachPolicies)
{
    WriteFile("loop.effect", 1.0f, -1);
    Frame ship;
    ship.GetToParentMatrix()(3, 0) = 40.0f;
    struct Case {
        ParticleDetachPolicy* policy;
        bool playing;
        int loops;
        float x;
    } cases[] = {{StopWhenDetachedPolicy::Get(), false, -1, 1.0f},
                 {nullptr, true, -1, 1.0f},
                 {KeepInPlacePolicy::Get(), true, 0, 41.0f}};
    for (const Case& c : cases) {
        ParticleSystem* system = m_pManager->Load("loop.effect");
        if (c.policy != StopWhenDetachedPolicy::Get())
            system->SetDetachPolicy(c.policy);
        system->GetToParentMatrix()(3, 0) = 1.0f;
        system->SetParent(&ship);
        ship.UpdateWorld();
        m_pManager->Update(0.1f);
        system->SetParent(nullptr);
        EXPECT_EQ(system->IsPlaying(), c.playing);
        EXPECT_EQ(system->GetLoops(), c.loops);
        EXPECT_FLOAT_EQ(system->GetToParentMatrix()(3, 0), c.x);
        m_pManager->Remove(system);
    }
}

TEST_F(ParticleSystemManagerTest, TrackersShareBucketsByShaderAndTexture)
{
    ParticleSystem* system = new ParticleSystem(m_pManager);
    ParticleEmitter* emitter = system->AddEmitter();
    ParticleTracker* quad = emitter->AddTracker(0);
    ParticleTracker* own = emitter->AddTracker(1);
    const auto& buckets = m_pManager->GetBuckets();
    ASSERT_EQ(buckets.size(), 1u);
    ASSERT_EQ(buckets[0].m_Entries.size(), 1u);
    EXPECT_EQ(buckets[0].m_Entries[0].m_QuadList, (std::vector<ParticleTracker*>{quad}));
    EXPECT_EQ(buckets[0].m_Entries[0].m_OwnIndexList, (std::vector<ParticleTracker*>{own}));

    // A texture that does not load keeps the tracker under no texture.
    EXPECT_FALSE(quad->SetTexture("missing.tga"));
    EXPECT_EQ(quad->GetTextureName(), "missing.tga");
    EXPECT_EQ(buckets[0].m_Entries[0].m_QuadList, (std::vector<ParticleTracker*>{quad}));
    EXPECT_EQ(quad->GetTextureKey(), 0u);

    // Unregistering the last of one list keeps the other drawn; then all go.
    m_pManager->UnregisterTracker(own);
    ASSERT_EQ(buckets.size(), 1u);
    EXPECT_EQ(buckets[0].m_Entries[0].m_QuadList.size(), 1u);
    m_pManager->UnregisterTracker(own); // not found: nothing changes
    m_pManager->RegisterTracker(own);
    delete system;
    EXPECT_TRUE(buckets.empty());

    // Prototypes are never drawn; their clones are.
    WriteFile("fx.effect", 1.0f, -1);
    ParticleSystem* instance = m_pManager->Load("fx.effect");
    ASSERT_EQ(buckets.size(), 1u);
    EXPECT_EQ(buckets[0].m_Entries[0].m_QuadList,
              (std::vector<ParticleTracker*>{instance->GetEmitter(0)->GetTracker(0)}));
}

TEST_F(ParticleSystemManagerTest, ShippedEffectsRunHeadlessThroughTheManager)
{
    ParticleSystemHandle* handle = m_pManager->Spawn("effects/temp.effect");
    ASSERT_TRUE(handle);
    ParticleSystem* system = handle->GetSystem();
    Frame ship;
    system->SetParent(&ship);
    Camera camera;
    camera.GetToParentMatrix()(3, 1) = -30.0f;
    camera.UpdateWorld();
    camera.UpdateView();
    const ParticleTracker* tracker = system->GetEmitter(0)->GetTracker(0);
    int most = 0;
    for (int frame = 0; frame < 120; ++frame) {
        ship.GetToParentMatrix()(3, 0) = float(frame) * 0.1f;
        ship.UpdateWorld();
        m_pManager->Update(1.0f / 30.0f);
        m_pManager->Render(&camera);
        most = std::max(most, tracker->GetParticleCount());
    }
    EXPECT_TRUE(system->GetEmitter(0)->IsVisible());
    EXPECT_GT(most, 10);
    EXPECT_LT(most, 60);

    // Far beyond the effect's distance the emitter turns invisible and stops.
    camera.GetToParentMatrix()(3, 1) = -5000.0f;
    camera.UpdateWorld();
    camera.UpdateView();
    m_pManager->Render(&camera);
    EXPECT_FALSE(system->GetEmitter(0)->IsVisible());

    ParticleSystemHandle::Stop(&handle);
    m_pManager->Update(1.0f / 30.0f);
    EXPECT_EQ(m_pManager->GetTotalInstanceCount(), 0);
    EXPECT_EQ(m_pManager->GetCacheEntryCount(), 0);
}

} // namespace
