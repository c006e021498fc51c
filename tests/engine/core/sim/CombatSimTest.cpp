/*
 * Drives CombatSim through two small entity classes and checks creation, think order, deferred
 * destruction, spatial queries, collisions, environment loading and sync checksums. One class
 * writes what happens to it into the shared log g_Events; the other keeps a box object in step
 * with its rigid body and stores the collisions it hears of. The fixture gives each of its tests a
 * new world with a fixed seed and destroys the entities before the world goes. Both classes are
 * registered by name through static descriptors, so script text can create them too.
 */
#include "engine/core/sim/CombatSim.h"
#include "engine/core/FileSystem.h"
#include "engine/core/ScriptReader.h"

#include "SceneTestModel.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using qvtest::BoxModel;

// Kept outside the entities so that their destructors can still write to it and a test can read
// the order afterwards. Tests that do not use the fixture have to clear it themselves.
std::vector<std::string> g_Events;

// Thinks by the script the test gives it and records what happens to it.
class TestThinker : public InfoEntity {
public:
    const ClassDesc& GetClassDesc() const override { return s_ClassDesc; }
    void Think() override
    {
        g_Events.push_back(m_Name + ".think");
        if (m_OnThink)
            m_OnThink(*this);
    }
    void Update() override { g_Events.push_back(m_Name + ".update"); }
    void OnUnspawn() override { g_Events.push_back(m_Name + ".unspawn"); }
    // m_Name is still valid here, since members are destroyed after the destructor's body has run.
    ~TestThinker() override { g_Events.push_back(m_Name + ".destroyed"); }

    // Events logged before a test has named the entity appear under "?".
    std::string m_Name = "?";
    // Run after the think is logged; null means the think is logged and nothing more. Being a
    // plain function pointer, it takes lambdas without captures, so such a lambda reaches its
    // entity through the argument.
    void (*m_OnThink)(TestThinker&) = nullptr;
    static ClassDesc s_ClassDesc;
};
// Defined before the descriptor: statics of one source file are initialised in order, so the
// descriptor is handed a finished factory.
const EntityFactoryOf<TestThinker> s_ThinkerFactory;
ClassDesc TestThinker::s_ClassDesc("TestThinker", "InfoEntity", &s_ThinkerFactory);

// A physical entity with one box object whose frame follows its rigid body.
class TestBlock : public PhysicalEntity {
public:
    TestBlock()
    {
        m_Object.m_Model.m_pModel = &m_Model;
        m_Object.m_Model.m_pFrame = &m_Frame;
        SetRootFrame(&m_Frame);
        AttachObject(this, &m_Object);
    }
    // Undoes the constructor's attachment while the object and the entity both still exist;
    // m_Object itself is destroyed after this body.
    ~TestBlock() override { AttachObject(nullptr, &m_Object); }
    const ClassDesc& GetClassDesc() const override { return s_ClassDesc; }
    // Reads up to the closing brace and skips keys it does not know. A bad position does not stop
    // the reading, so the rest of the block is still consumed, but the result stays false. Text
    // that ends before the brace fails as well, through status.
    bool ReadScriptBlock(ScriptReader& reader) override
    {
        // A "pos" of "bad" stands for a damaged key: the block fails.
        ScriptEntry entry;
        int status;
        bool ok = true;
        // status is tested first, so an entry from a failed read is never looked at. Leaving the
        // loop with SCRIPT_OK means that the closing brace was reached.
        while ((status = reader.ReadEntry(entry)) == SCRIPT_OK && entry.m_Kind != SCRIPT_ENTRY_BLOCK_CLOSE) {
            if (strcmp(entry.m_Key, "pos") == 0) {
                ok = ok && strcmp(entry.m_Value, "bad") != 0;
                ParseVec3(entry.m_Value, m_RigidBody.m_ActiveConfig.m_Centroid);
            }
        }
        Place();
        return ok && status == SCRIPT_OK;
    }
    void Update() override { Place(); }
    void OnCollision(const CollisionInfo& info) override { m_Hits.push_back(info); }
    // Copies the rigid body's orientation and centroid into the frame, with the translation in row
    // 3. The translation is written after the quaternion conversion, so it stands whatever that
    // leaves in the row. The world matrix is updated before the bounds, which would otherwise be
    // taken from the old placement.
    void Place()
    {
        Mat4FromQuat(m_Frame.GetToParentMatrix(), m_RigidBody.m_ActiveConfig.m_Orientation);
        Mat4& m = m_Frame.GetToParentMatrix();
        const Vec3& c = m_RigidBody.m_ActiveConfig.m_Centroid;
        m(3, 0) = c.x;
        m(3, 1) = c.y;
        m(3, 2) = c.z;
        m_Frame.UpdateWorld();
        m_Object.UpdateBounds();
    }

    BoxModel m_Model;
    Frame m_Frame;
    SceneObject m_Object;
    std::vector<CollisionInfo> m_Hits;
    static ClassDesc s_ClassDesc;
};
const EntityFactoryOf<TestBlock> s_BlockFactory;
ClassDesc TestBlock::s_ClassDesc("TestBlock", "PhysicalEntity", &s_BlockFactory);

class CombatSimTest : public ::testing::Test {
protected:
    // The log is cleared here and not in TearDown, because destroying the entities there still
    // adds events to it.
    void SetUp() override
    {
        g_Events.clear();
        m_Sim = std::make_unique<CombatSim>(1234);
        m_Sim->CreateDynamics({-1024, -1024}, {1024, 1024});
    }
    // The entities must go before the world does: a CombatSim that dies with entities left in it
    // prints warnings, as LeftoverEntitiesAreReportedAndDestroyed shows.
    void TearDown() override
    {
        if (m_Sim)
            m_Sim->DestroyAllEntities();
    }
    TestThinker* Thinker(const char* name, uint32_t flags = 0)
    {
        auto* t = static_cast<TestThinker*>(m_Sim->CreateEntity(&TestThinker::s_ClassDesc, flags));
        t->m_Name = name;
        return t;
    }
    // The body is moved after creation, so Place has to be called again to bring the frame and the
    // object's bounds along. Tests that then query for the blocks run Update(0, false) first.
    TestBlock* Block(Vec3 at, Vec3 momentum = Vec3())
    {
        auto* b = static_cast<TestBlock*>(m_Sim->CreateEntity(&TestBlock::s_ClassDesc, 0));
        b->GetRigidBody().m_ActiveConfig.m_Centroid = at;
        b->GetRigidBody().m_ActiveConfig.m_Momentum = momentum;
        b->Place();
        return b;
    }
    std::vector<std::string> Thinks() const
    {
        std::vector<std::string> out;
        for (const std::string& e : g_Events)
            if (e.find(".think") != std::string::npos)
                out.push_back(e);
        return out;
    }

    std::unique_ptr<CombatSim> m_Sim;
};

TEST_F(CombatSimTest, CreationSpawningAndIds)
{
    TestThinker* spawned = Thinker("a");
    // Without a network id m_id stays 0, and without spawning the entity cannot be unspawned
    // either: the attempt further down just prints a warning.
    TestThinker* held = Thinker("b", CombatSim::CREATE_NO_SPAWN | CombatSim::CREATE_NO_NETWORK_ID);
    EXPECT_TRUE(spawned->IsSpawned());
    EXPECT_FALSE(held->IsSpawned());
    EXPECT_EQ(spawned->GetWorld(), m_Sim.get());
    EXPECT_NE(spawned->m_id, 0u);
    EXPECT_EQ(held->m_id, 0u);
    EXPECT_EQ(m_Sim->GetIDMap().Find(spawned->m_id), spawned);
    EXPECT_EQ(spawned->GetKind(), 1u);

    TestBlock* b1 = Block(Vec3());
    TestBlock* b2 = Block(Vec3(50, 0, 0));
    // Blocks created one after the other get consecutive amalgam ids.
    EXPECT_EQ(b1->GetAmalgamID() + 1, b2->GetAmalgamID());
    EXPECT_EQ(b1->GetRigidBody().GetWorld(), m_Sim->GetDynamics());

    {
        // Collects what is written to descriptor 2, standard error, while it is in scope; the
        // warnings are checked from that text.
        qvtest::CaptureFd err(2);
        EXPECT_EQ(m_Sim->CreateEntityByName("NoSuchThing", 0), nullptr);
        m_Sim->UnspawnEntity(held);
        const std::string text = err.Text();
        EXPECT_NE(text.find("Warning: [NoSuchThing] Unrecognized entity class.\n"), std::string::npos);
        EXPECT_NE(text.find("(TestThinker) Can't unspawn: Entity is not spawned.\n"), std::string::npos);
    }
    // The class name is matched without regard to case.
    EXPECT_NE(m_Sim->CreateEntityByName("testthinker", 0), nullptr);

    m_Sim->UnspawnEntity(b1);
    // Unspawning takes the body out of the dynamics and the object out of the tree, and puts the
    // entity at the end of the unspawned list.
    EXPECT_EQ(b1->GetRigidBody().GetWorld(), nullptr);
    EXPECT_EQ(b1->m_Object.m_pTreeNode, nullptr);
    ASSERT_FALSE(m_Sim->GetUnspawned().empty());
    EXPECT_EQ(m_Sim->GetUnspawned().back(), b1);
}

TEST_F(CombatSimTest, StartsWithACopyOfTheDefaultLightSet)
{
    // The program's one light set: the battle copies it and changes its copy only.
    EXPECT_EQ(std::memcmp(&m_Sim->GetLightSet(), GetDefaultLightSet(), sizeof(LightSet)), 0);
    EXPECT_EQ(m_Sim->GetLightSet().m_Light1Yaw, 90.0f);
    EXPECT_EQ(m_Sim->GetLightSet().m_Light2Yaw, 270.0f);
    LightSet lights = m_Sim->GetLightSet();
    lights.m_NumLights = 2;
    m_Sim->SetLightSet(lights);
    EXPECT_EQ(m_Sim->GetLightSet().m_NumLights, 2);
    EXPECT_EQ(GetDefaultLightSet()->m_NumLights, 0);
}

TEST_F(CombatSimTest, ThinkOrder)
{
    TestThinker* a = Thinker("a");
    TestThinker* b = Thinker("b");
    TestThinker* c = Thinker("c");
    TestThinker* late = Thinker("late");
    a->SetNextThink(0.5f);
    b->SetNextThink(0.5f);
    c->SetNextThink(0.5f);
    // A negative delay counts as already due, so this one thinks in the first update, at 0.1,
    // while the others wait for 0.5.
    late->SetNextThink(-5.0f);
    m_Sim->Update(0.1f, true);
    EXPECT_EQ(Thinks(), (std::vector<std::string>{"late.think"}));
    g_Events.clear();
    m_Sim->Update(0.5f, true);
    // Equal due times run in reverse order of scheduling: c was set last and thinks first.
    EXPECT_EQ(Thinks(), (std::vector<std::string>{"c.think", "b.think", "a.think"}));

    // Not spawned: no schedule. Unspawning cancels a pending think.
    TestThinker* held = Thinker("held", CombatSim::CREATE_NO_SPAWN);
    held->SetNextThink(0.0f);
    EXPECT_FALSE(held->IsThinkScheduled());
    a->SetNextThink(0.1f);
    m_Sim->UnspawnEntity(a);
    EXPECT_FALSE(a->IsThinkScheduled());

    // A think that reschedules itself for now runs once per update.
    b->m_OnThink = [](TestThinker& self) { self.SetNextThink(0.0f); };
    b->SetNextThink(0.0f);
    g_Events.clear();
    m_Sim->Update(0.1f, true);
    m_Sim->Update(0.1f, true);
    EXPECT_EQ(Thinks(), (std::vector<std::string>{"b.think", "b.think"}));
    // The updates of 0.1, 0.5, 0.1 and 0.1 seconds above make four frames.
    EXPECT_EQ(m_Sim->GetFrameCount(), 4u);
}

TEST_F(CombatSimTest, DestructionIsDeferredDuringUpdates)
{
    TestThinker* a = Thinker("a");
    TestThinker* b = Thinker("b");
    a->m_OnThink = [](TestThinker& self) { self.Destroy(); };
    // Destroying directly while the world updates is refused with a warning, whereas Destroy, used
    // by a, puts the request off. b is scheduled second and so thinks first.
    b->m_OnThink = [](TestThinker& self) {
        qvtest::CaptureFd err(2);
        EXPECT_FALSE(self.GetWorld()->DestroyEntity(&self));
        EXPECT_EQ(err.Text(), "Warning: DestroyEntity locked out.\n");
    };
    a->SetNextThink(0.0f);
    b->SetNextThink(0.0f);
    m_Sim->Update(0.1f, true);
    // a asked to go in its think: it is still updated in this update.
    EXPECT_EQ(g_Events, (std::vector<std::string>{"b.think", "a.think", "a.update", "b.update"}));
    EXPECT_TRUE(a->IsKilled());
    a->Destroy(); // a second request queues nothing more
    g_Events.clear();
    m_Sim->Update(0.1f, true);
    // The queued entity goes at the start of the next update, before b is updated, and its two
    // requests lead to one unspawn and one destruction.
    EXPECT_EQ(g_Events, (std::vector<std::string>{"a.unspawn", "a.destroyed", "b.update"}));

    // Outside updates destruction is immediate.
    EXPECT_TRUE(m_Sim->DestroyEntity(b));
    EXPECT_TRUE(m_Sim->GetSpawned().empty());
}

TEST_F(CombatSimTest, UnspawnDuringTheLoopIsDeferredOnce)
{
    // Asks twice to be unspawned from inside its own update. The log must show one unspawn, and
    // that after the remaining entity has been updated, so the loop is not disturbed.
    class Unspawner : public TestThinker {
    public:
        void Update() override
        {
            TestThinker::Update();
            Unspawn();
            Unspawn();
        }
    };
    // Static, because TearDown destroys the entity after the test body has returned, when locals
    // would be gone.
    static const EntityFactoryOf<Unspawner> factory;
    static ClassDesc desc("TestUnspawner", "TestThinker", &factory);
    auto* u = static_cast<TestThinker*>(m_Sim->CreateEntity(&desc, 0));
    u->m_Name = "u";
    TestThinker* after = Thinker("after");
    m_Sim->Update(0.1f, true);
    EXPECT_EQ(g_Events, (std::vector<std::string>{"u.update", "after.update", "u.unspawn"}));
    EXPECT_FALSE(u->IsSpawned());
    (void)after;
}

TEST_F(CombatSimTest, RadiusQueryLimitsAndReportsEachEntityOnce)
{
    TestBlock* blocks[3];
    for (int i = 0; i < 3; ++i)
        blocks[i] = Block(Vec3(300.0f + i * 3.0f, 300, 0));
    m_Sim->Update(0.0f, false);
    PhysicalEntity* out[8];
    {
        qvtest::CaptureFd err(2);
        // The blocks stand at x = 300, 303 and 306, so three lie within 10 of x = 303. With room
        // for two, the query returns 2 and warns.
        EXPECT_EQ(m_Sim->RadiusQuery(Vec3(303, 300, 0), 10, 0, 0, out, 2), 2);
        EXPECT_EQ(err.Text(), "Warning: RadiusQuery_r: maxEntities (2)\n");
    }
    // Giving an amalgam id leaves out the entity that carries it. With a radius of 0.5 in the next
    // query the neighbours, 3 away, drop out too.
    EXPECT_EQ(m_Sim->RadiusQuery(Vec3(303, 300, 0), 10, blocks[0]->GetAmalgamID(), 0, out, 8), 2);
    EXPECT_EQ(m_Sim->RadiusQuery(Vec3(303, 300, 0), 0.5f, 0, 0, out, 8), 1);

    // A second object inside the radius does not report the entity twice.
    BoxModel model;
    qvtest::PlacedObject extra(&model, Vec3(300, 301, 0));
    PhysicalEntity::AttachObject(blocks[0], &extra.object);
    m_Sim->GetPartition().Insert(&extra.object);
    EXPECT_EQ(m_Sim->RadiusQuery(Vec3(300, 300, 0), 2, 0, 0, out, 8), 1);
    EXPECT_EQ(out[0], blocks[0]);
    // extra ends with this test body but the block lives on until TearDown, so the link between
    // them has to be cut here.
    PhysicalEntity::AttachObject(nullptr, &extra.object);

    // Hull query: a slab around x = 306.
    Plane slab[2] = {{Vec3(1, 0, 0), 305}, {Vec3(-1, 0, 0), -307}};
    Vec3 corners[8];
    // Bits 0 and 1 of i choose x and y. z stays 0, so the slab is flat and each corner occurs
    // twice.
    for (int i = 0; i < 8; ++i)
        corners[i] = Vec3((i & 1) ? 307.0f : 305.0f, (i & 2) ? 400.0f : 200.0f, 0);
    // Without an output array the query finds nothing, whatever the limit says.
    EXPECT_EQ(m_Sim->HullQuery(slab, 2, corners, 0, nullptr, 8, false), 0);
    ASSERT_EQ(m_Sim->HullQuery(slab, 2, corners, 0, out, 8, false), 1);
    EXPECT_EQ(out[0], blocks[2]);
    blocks[2]->SetEnabled(false);
    // A disabled entity is left out unless the last argument asks for it.
    EXPECT_EQ(m_Sim->HullQuery(slab, 2, corners, 0, out, 8, false), 0);
    EXPECT_EQ(m_Sim->HullQuery(slab, 2, corners, 0, out, 8, true), 1);
}

// The capped query is the full query cut short: the same entities in the
// same order, whatever the cap, and no warning when it fills.
TEST_F(CombatSimTest, RadiusQueryFirstIsTheFullQueryCutShort)
{
    // Spread over the tree's nodes, some on its splits.
    const Vec3 places[] = {Vec3(-900, -900, 0), Vec3(0, 0, 0),     Vec3(512, -3, 0),
                           Vec3(700, 650, 0),   Vec3(-10, 800, 0), Vec3(-600, 40, 0)};
    for (const Vec3& at : places)
        Block(at);
    m_Sim->Update(0.0f, false);
    PhysicalEntity* full[8];
    ASSERT_EQ(m_Sim->RadiusQuery(Vec3(0, 0, 0), 2000, 0, 0, full, 8), 6);
    // Runs from no room at all, through exactly the six blocks found, to one place to spare.
    for (int cap = 0; cap <= 7; ++cap) {
        PhysicalEntity* first[8] = {};
        qvtest::CaptureFd err(2);
        const int count = m_Sim->RadiusQueryFirst(Vec3(0, 0, 0), 2000, 0, 0, first, cap);
        EXPECT_EQ(err.Text(), "");
        ASSERT_EQ(count, std::min(cap, 6));
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(first[i], full[i]) << "cap " << cap << ", entry " << i;
    }

    // An object filed while its owner changes is found for the new owner.
    BoxModel model;
    qvtest::PlacedObject extra(&model, Vec3(300, 300, 0));
    TestBlock* owner = Block(Vec3(-900, 900, 0));
    PhysicalEntity::AttachObject(owner, &extra.object);
    m_Sim->GetPartition().Insert(&extra.object);
    PhysicalEntity* out[8];
    ASSERT_EQ(m_Sim->RadiusQuery(Vec3(300, 300, 0), 2, 0, 0, out, 8), 1);
    EXPECT_EQ(out[0], owner);
    // The object stays filed in the tree while its owner changes, and the query must name the
    // owner of the moment. With no owner, as at the end, it reports nothing.
    auto* other = static_cast<TestBlock*>(full[0]);
    PhysicalEntity::AttachObject(other, &extra.object);
    ASSERT_EQ(m_Sim->RadiusQueryFirst(Vec3(300, 300, 0), 2, 0, 0, out, 8), 1);
    EXPECT_EQ(out[0], other);
    PhysicalEntity::AttachObject(nullptr, &extra.object);
    EXPECT_EQ(m_Sim->RadiusQuery(Vec3(300, 300, 0), 2, 0, 0, out, 8), 0);
}

TEST_F(CombatSimTest, RayCastFindsTheNearestAndKeepsTheFirstOfEqualHits)
{
    TestBlock* a = Block(Vec3(10, 5, 0));
    TestBlock* b = Block(Vec3(10, -5, 0));
    TestBlock* near = Block(Vec3(5, 100, 0));
    m_Sim->Update(0.0f, false);
    (void)near;

    RayCastQuery ray;
    ray.m_Origin = Vec3(0, 5, 0);
    ray.m_Direction = Vec3(1, 0, 0);
    ray.m_Length = 100;
    RayCastResult result;
    ASSERT_TRUE(m_Sim->RayCast(&result, ray, false));
    EXPECT_EQ(result.m_pEntity, a);
    // The block's centre is at x = 10 and its near face half a unit before that.
    EXPECT_FLOAT_EQ(result.m_Distance, 9.5f);
    EXPECT_FLOAT_EQ(result.m_Normal.x, -1.0f);
    // The result is not optional: with null the cast reports no hit even though a stands in the
    // way.
    EXPECT_FALSE(m_Sim->RayCast(nullptr, ray, false));

    ray.m_IgnoreAmalgam = a->GetAmalgamID();
    EXPECT_FALSE(m_Sim->RayCast(&result, ray, false));
    // The ignored amalgam also holds when one entity is tested directly.
    EXPECT_FALSE(m_Sim->RayCastEntity(a, &result, ray));
    ray.m_IgnoreAmalgam = 0;
    EXPECT_TRUE(m_Sim->RayCastEntity(a, &result, ray));
    EXPECT_FALSE(m_Sim->RayCastEntity(b, &result, ray));

    // Two objects hit at the same distance: the one found first stays.
    BoxModel model;
    qvtest::PlacedObject twin(&model, Vec3(10, 5, 0));
    // The twin fills the same space as a but belongs to b, so the entity in the result shows which
    // of the two equal hits was kept.
    PhysicalEntity::AttachObject(b, &twin.object);
    m_Sim->GetPartition().Insert(&twin.object);
    ASSERT_TRUE(m_Sim->RayCast(&result, ray, false));
    // The twin went in last, so it is visited first in the shared node.
    EXPECT_EQ(result.m_pObject, &twin.object);
    EXPECT_EQ(result.m_pEntity, b);
    PhysicalEntity::AttachObject(nullptr, &twin.object);

    // A ray told to pass through one entity finds what stands behind it.
    TestBlock* behind = Block(Vec3(30, 5, 0));
    m_Sim->Update(0.0f, false);
    ray.m_pIgnoreEntity = a;
    ASSERT_TRUE(m_Sim->RayCast(&result, ray, false));
    EXPECT_EQ(result.m_pEntity, behind);
    EXPECT_FLOAT_EQ(result.m_Distance, 29.5f);
    ray.m_pIgnoreEntity = nullptr;
    ASSERT_TRUE(m_Sim->RayCast(&result, ray, false));
    EXPECT_EQ(result.m_pEntity, a);
}

TEST_F(CombatSimTest, BlocksCollideAndEachHearsOfTheOther)
{
    TestBlock* left = Block(Vec3(-3, 0, 0), Vec3(4, 0, 0));
    TestBlock* right = Block(Vec3(3, 0, 0), Vec3(-4, 0, 0));
    // The gap is 6 - 1 = 5 and closes at 8, so they meet after about 0.63 seconds, well within the
    // 2 seconds allowed. Stopping at the first hit keeps it to one record each.
    for (int i = 0; i < 40 && left->m_Hits.empty(); ++i)
        m_Sim->Update(0.05f, true);
    ASSERT_EQ(left->m_Hits.size(), 1u);
    ASSERT_EQ(right->m_Hits.size(), 1u);
    EXPECT_EQ(left->m_Hits[0].m_pOther, right);
    EXPECT_EQ(right->m_Hits[0].m_pOther, left);
    // Each normal points from the other towards itself.
    EXPECT_NEAR(left->m_Hits[0].m_Normal.x, -1.0f, 1e-5f);
    EXPECT_NEAR(right->m_Hits[0].m_Normal.x, 1.0f, 1e-5f);
    EXPECT_NEAR(left->m_Hits[0].m_Speed, 8.0f, 1e-4f);
    EXPECT_LT(left->GetRigidBody().m_ActiveConfig.m_Momentum.x, 0.0f);
}

TEST_F(CombatSimTest, LoadEnvironment)
{
    qvtest::ScopedTempDir dir;
    // Drops any file system set up earlier, so that the current directory is the one search path.
    FileSystem::Shutdown();
    FileSystem::Initialise({"."});
    {
        qvtest::CaptureFd err(2);
        EXPECT_FALSE(m_Sim->LoadEnvironment("missing.env"));
        EXPECT_EQ(err.Text(), "Warning: File not found\n");
    }
    // Has five top-level entries. Summary and the loose name are passed over, as is the block
    // nested in Gizmo, whose class is unknown; that leaves one TestBlock and one TestThinker. The
    // unknown class prints a warning but does not fail the load.
    qvtest::WriteFile("battle.env", "Summary\n{\n  TestBlock\n  {\n  }\n}\n"
                                    "name \"ignored\"\n"
                                    "TestBlock\n{\n  pos \"100 200 0\"\n}\n"
                                    "Gizmo\n{\n  TestBlock { }\n}\n"
                                    "TestThinker\n{\n  odd 1\n}\n");
    int ticks = 0;
    {
        qvtest::CaptureFd err(2);
        EXPECT_TRUE(m_Sim->LoadEnvironment(
            "battle.env", [](void* c) { ++*static_cast<int*>(c); }, &ticks));
        EXPECT_EQ(err.Text(), "Warning: [Gizmo] Unrecognized entity class.\n");
    }
    // The callback runs once for each top-level entry, the skipped ones included.
    EXPECT_EQ(ticks, 5);
    ASSERT_EQ(m_Sim->GetSpawned().size(), 2u);
    auto* block = dynamic_cast<TestBlock*>(m_Sim->GetSpawned()[0]);
    ASSERT_NE(block, nullptr);
    EXPECT_FLOAT_EQ(block->GetRigidBody().m_ActiveConfig.m_Centroid.y, 200.0f);
    EXPECT_NE(dynamic_cast<TestThinker*>(m_Sim->GetSpawned()[1]), nullptr);
    FileSystem::Shutdown();
}

TEST_F(CombatSimTest, ADamagedEnvironmentLeavesTheWorldAsItWas)
{
    qvtest::ScopedTempDir dir;
    FileSystem::Shutdown();
    FileSystem::Initialise({"."});
    struct Case {
        const char* name;
        const char* text;
    };
    // In each text a complete block comes before the damaged one, so entities already made from
    // the file have to be taken back. The last case goes through the block reading that
    // TestThinker inherits.
    const Case cases[] = {
        {"a block's own keys", "TestThinker\n{\n}\nTestBlock\n{\n  pos \"bad\"\n}\nTestThinker\n{\n}\n"},
        {"a block cut short", "TestBlock\n{\n  pos \"1 2 3\"\n}\nTestBlock\n{\n  pos \"4 5 6\"\n"},
        {"a default block cut short", "TestBlock\n{\n}\nTestThinker\n{\n  odd 1\n"},
    };
    for (const Case& c : cases) {
        // The world as it stands, and a twin that never reads the file.
        CombatSim sim(1234);
        CombatSim twin(1234);
        for (CombatSim* world : {&sim, &twin}) {
            world->CreateDynamics({-1024, -1024}, {1024, 1024});
            // One spawned and one unspawned entity, so that neither list compared below is empty.
            world->CreateEntity(&TestBlock::s_ClassDesc, 0);
            world->CreateEntity(&TestThinker::s_ClassDesc, CombatSim::CREATE_NO_SPAWN);
        }
        const std::vector<EntityBase*> spawned = sim.GetSpawned();
        const std::vector<EntityBase*> unspawned = sim.GetUnspawned();

        qvtest::WriteFile("damaged.env", c.text);
        std::string logged;
        {
            qvtest::CaptureFd err(2);
            EXPECT_FALSE(sim.LoadEnvironment("damaged.env")) << c.name;
            logged = err.Text();
        }
        EXPECT_NE(logged.find("Script error\n"), std::string::npos) << c.name << ": " << logged;
        EXPECT_EQ(sim.GetSpawned(), spawned) << c.name;
        EXPECT_EQ(sim.GetUnspawned(), unspawned) << c.name;

        // What the world makes next is what it would have made without the file.
        for (CombatSim* world : {&sim, &twin}) {
            world->CreateEntity(&TestBlock::s_ClassDesc, 0);
            world->Update(0.1f, true);
        }
        auto* next = static_cast<PhysicalEntity*>(sim.GetSpawned().back());
        auto* twinNext = static_cast<PhysicalEntity*>(twin.GetSpawned().back());
        // Ids must continue as in the twin: numbers used up by the failed load would show as a
        // difference here and in the checksum.
        EXPECT_EQ(next->GetID(), twinNext->GetID()) << c.name;
        EXPECT_EQ(next->GetAmalgamID(), twinNext->GetAmalgamID()) << c.name;
        EXPECT_EQ(sim.SyncLogState(), twin.SyncLogState()) << c.name;
        sim.DestroyAllEntities();
        twin.DestroyAllEntities();
    }
    FileSystem::Shutdown();
}

TEST_F(CombatSimTest, SyncChecksumsAgreeBetweenTwinWorlds)
{
    CombatSim other(1234);
    other.CreateDynamics({-1024, -1024}, {1024, 1024});
    // Both worlds get the same seed and the same calls in the same order, which is what equal
    // checksums depend on.
    for (CombatSim* sim : {m_Sim.get(), &other}) {
        auto* b = static_cast<TestBlock*>(sim->CreateEntity(&TestBlock::s_ClassDesc, 0));
        b->GetRigidBody().m_ActiveConfig.m_Momentum = Vec3(1, 2, 0);
        sim->CreateEntity(&TestThinker::s_ClassDesc, CombatSim::CREATE_NO_SPAWN);
        for (int i = 0; i < 10; ++i)
            sim->Update(0.1f, true);
    }
    EXPECT_EQ(m_Sim->SyncLogState(), other.SyncLogState());
    other.GetSpawned()[0]->Destroy();
    other.Update(0.1f, true);
    // Stepped as well, so that the destroyed block is the one difference left between the worlds.
    m_Sim->Update(0.1f, true);
    EXPECT_NE(m_Sim->SyncLogState(), other.SyncLogState());
    other.DestroyAllEntities();
}

TEST(CombatSimSeed, StepSeedStepsTheBattleGeneratorWithWrapAround)
{
    struct Case {
        uint32_t seed;
        uint32_t next;
    };
    // A step is seed * 1664525 + 1013904223 modulo 2^32. Seed 1 gives 1664525 + 1013904223 =
    // 1015568748; 0xFFFFFFFF acts as -1 and gives 1013904223 - 1664525 = 1012239698.
    const Case cases[] = {
        {0u, 1013904223u}, {1u, 1015568748u}, {0xFFFFFFFFu, 1012239698u}, // wraps around
    };
    for (const Case& c : cases) {
        CombatSim sim(c.seed);
        EXPECT_EQ(sim.StepSeed(), c.next) << c.seed;
        EXPECT_EQ(sim.GetSeed(), c.next) << c.seed;
        EXPECT_EQ(sim.StepSeed(), c.next * 1664525u + 1013904223u) << c.seed;
    }
}

TEST(CombatSimLifetime, LeftoverEntitiesAreReportedAndDestroyed)
{
    g_Events.clear();
    auto sim = std::make_unique<CombatSim>(7);
    auto* t = static_cast<TestThinker*>(sim->CreateEntity(&TestThinker::s_ClassDesc, 0));
    t->m_Name = "left";
    // Set up before the reset, because the report is printed by the world's destructor.
    qvtest::CaptureFd err(2);
    sim.reset();
    const std::string text = err.Text();
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // text begins with the warning.
    EXPECT_EQ(text.rfind("Warning: CombatSim: Not all entities have been destroyed!\nWarning:   ", 0), 0u)
        << text;
    EXPECT_NE(text.find(" (TestThinker) (spawned)\n"), std::string::npos);
    EXPECT_EQ(g_Events, (std::vector<std::string>{"left.unspawn", "left.destroyed"}));
}

} // namespace
