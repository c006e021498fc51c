// A crowded battle world run in two separate processes must produce the same
// sync checksums frame for frame: nothing in the simulation may depend on memory
// addresses, allocation order or anything else that differs between runs.
#include "ChildProcess.h"
#include "engine/core/sim/CombatSim.h"

#include "SceneTestModel.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kBodies = 500;
constexpr int kFrames = 1000;
constexpr const char* kOutputVariable = "QV_LOCKSTEP_OUTPUT";

// A box whose simulated body drives its own frame. The object points at the model and the frame,
// which are declared before it and so are destroyed after it.
class DriftBlock : public PhysicalEntity {
public:
    DriftBlock()
    {
        m_Object.m_Model.m_pModel = &m_Model;
        m_Object.m_Model.m_pFrame = &m_Frame;
        SetRootFrame(&m_Frame);
        AttachObject(this, &m_Object);
    }
    // Gives up the object while the members still exist, because m_Object is destroyed before the
    // PhysicalEntity base that listed it.
    ~DriftBlock() override { AttachObject(nullptr, &m_Object); }
    const ClassDesc& GetClassDesc() const override { return s_ClassDesc; }
    // Copies the body's active orientation and centroid into the frame. The rotation call receives
    // the whole matrix, so the centroid goes into row 3 after it, and UpdateWorld comes last to
    // see both.
    void Update() override
    {
        const RigidBody::Config& c = m_RigidBody.m_ActiveConfig;
        Mat4& m = m_Frame.GetToParentMatrix();
        Mat4FromQuat(m, c.m_Orientation);
        m(3, 0) = c.m_Centroid.x;
        m(3, 1) = c.m_Centroid.y;
        m(3, 2) = c.m_Centroid.z;
        m_Frame.UpdateWorld();
    }
    void OnCollision(const CollisionInfo&) override { ++s_Contacts; }

    qvtest::BoxModel m_Model{10.0f};
    Frame m_Frame;
    SceneObject m_Object;
    static ClassDesc s_ClassDesc;
    static int s_Contacts;
};
// Defined ahead of the class description that takes its address, since these statics are
// constructed in the order of their definitions.
const EntityFactoryOf<DriftBlock> s_DriftFactory;
ClassDesc DriftBlock::s_ClassDesc("TestDriftBlock", "PhysicalEntity", &s_DriftFactory);
int DriftBlock::s_Contacts = 0;

// Runs the world and returns one checksum per frame, then the contact count.
std::vector<uint32_t> RunWorld()
{
    DriftBlock::s_Contacts = 0;
    // The fixed seed gives both processes the same sequence of draws; adding, removing or
    // reordering a draw changes the whole world that follows.
    CombatSim sim(0xC0FFEE);
    sim.CreateDynamics({-512, -512}, {512, 512});
    RandomSource& random = sim.GetRandom();
    for (int i = 0; i < kBodies; ++i) {
        auto* b = static_cast<DriftBlock*>(sim.CreateEntity(&DriftBlock::s_ClassDesc, 0));
        RigidBody& body = b->GetRigidBody();
        body.SetMass(random.FloatInRange(0.5f, 4.0f));
        // The language leaves the evaluation order of these arguments open, but both processes run
        // the same binary, so each draw lands in the same component.
        body.m_ActiveConfig.m_Centroid = Vec3(random.FloatInRange(-450, 450), random.FloatInRange(-450, 450),
                                              random.FloatInRange(-400, 400));
        body.m_ActiveConfig.m_Momentum =
            Vec3(random.FloatInRange(-8, 8), random.FloatInRange(-8, 8), random.FloatInRange(-8, 8));
        body.m_ActiveConfig.m_RotMomentum = Vec3(0, 0, random.FloatInRange(-1, 1));
        // A pull towards the middle keeps the crowd together.
        const Vec3& c = body.m_ActiveConfig.m_Centroid;
        body.m_NetForce = Vec3(-0.002f * c.x, -0.002f * c.y, -0.002f * c.z);
        b->Update();
    }
    std::vector<uint32_t> sums;
    sums.reserve(kFrames + 1);
    for (int frame = 0; frame < kFrames; ++frame) {
        // A constant step, not measured time, so the load on the machine cannot change the result.
        sim.Update(1.0f / 30.0f, true);
        sums.push_back(sim.SyncLogState());
    }
    sums.push_back(static_cast<uint32_t>(DriftBlock::s_Contacts));
    sim.DestroyAllEntities();
    return sums;
}

// Reading stops at the first token that is not a number, and an unopened file gives an empty list,
// which the caller's size check rejects.
std::vector<uint32_t> ReadSums(const std::string& path)
{
    std::vector<uint32_t> sums;
    std::ifstream in(path);
    uint32_t v;
    while (in >> v)
        sums.push_back(v);
    return sums;
}

// Starts this test binary again, running only the helper below, which writes its
// checksums to path.
bool RunInChild(const std::string& path)
{
    return qvtest::RunTestInChild("LockstepChild.RunWorld", kOutputVariable, path);
}

TEST(LockstepChild, RunWorld)
{
    // In an ordinary run the variable is unset and the test skips; RunInChild supplies it with the
    // output path.
    const char* path = std::getenv(kOutputVariable);
    if (!path)
        GTEST_SKIP() << "runs only inside the lockstep determinism test";
    std::ofstream out(path);
    for (uint32_t v : RunWorld())
        out << v << "\n";
}

TEST(LockstepDeterminism, TwoProcessesAgreeFrameForFrame)
{
    char dir[] = "/tmp/qvlockstep-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string a = std::string(dir) + "/a.txt", b = std::string(dir) + "/b.txt";
    ASSERT_TRUE(RunInChild(a));
    ASSERT_TRUE(RunInChild(b));
    const std::vector<uint32_t> sumsA = ReadSums(a), sumsB = ReadSums(b);
    // Both files go first because rmdir removes only an empty directory, and the cleanup precedes
    // these checks because a failed ASSERT leaves the function at once.
    std::remove(a.c_str());
    std::remove(b.c_str());
    rmdir(dir);

    ASSERT_EQ(sumsA.size(), static_cast<size_t>(kFrames + 1));
    ASSERT_EQ(sumsB.size(), sumsA.size());
    for (int i = 0; i < kFrames; ++i)
        ASSERT_EQ(sumsA[i], sumsB[i]) << "first difference at frame " << i;
    // The crowd really did collide.
    EXPECT_GT(sumsA[kFrames], 100u);
    EXPECT_EQ(sumsA[kFrames], sumsB[kFrames]);
}

} // namespace
