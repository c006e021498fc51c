// Block pools, the process-wide particle pools, value curves and the element
// kind table.
#include "TestSupport.h"
#include "engine/core/TextFileStream.h"
#include "engine/fx/BlockPool.h"
#include "engine/fx/ParticleKinds.h"
#include "engine/fx/ParticlePools.h"
#include "engine/fx/ParticleRenderer.h"
#include "engine/fx/ValueCurve.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

TEST(BlockPoolTest, HandsOutEveryBlockOnceThenNullAndReusesFreedBlocksFirst)
{
    // Three blocks let one be freed from the middle while its neighbours stay in use. 24 bytes is
    // no multiple of a 16-byte alignment, so where std::max_align_t needs 16 the request size
    // alone would not keep later blocks aligned.
    BlockPool<24> pool(3);
    EXPECT_EQ(pool.GetCapacity(), 3);
    EXPECT_TRUE(pool.OwnsMemory());
    void* a = pool.Alloc();
    void* b = pool.Alloc();
    void* c = pool.Alloc();
    ASSERT_TRUE(a && b && c);
    EXPECT_NE(a, b);
    EXPECT_NE(b, c);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % alignof(std::max_align_t), 0u);
    EXPECT_EQ(pool.GetUsed(), 3);
    EXPECT_EQ(pool.Alloc(), nullptr);
    EXPECT_EQ(pool.GetUsed(), 3);

    // The pool is full at this point, so b is the only block that the next Alloc can return.
    pool.Free(b);
    EXPECT_EQ(pool.GetUsed(), 2);
    EXPECT_EQ(pool.Alloc(), b);

    // Stray pointers never enter the free list.
    qvtest::CaptureFd quiet(2);
    // Three kinds of stray pointer follow: an address outside the pool, one inside it but off a
    // block boundary, and null. The used count staying at 3 and the null Alloc afterwards show
    // that none was accepted.
    void* local[2] = {};
    pool.Free(local);
    pool.Free(static_cast<char*>(a) + 1);
    pool.Free(nullptr);
    EXPECT_EQ(pool.GetUsed(), 3);
    EXPECT_EQ(pool.Alloc(), nullptr);
}

TEST(BlockPoolTest, WorksInTheCallersMemoryWithoutFreeingIt)
{
    // Sized by kStride, not by 32, because the stride is the distance between blocks, as the
    // second Alloc below confirms.
    alignas(std::max_align_t) static uint8_t memory[BlockPool<32>::kStride * 2];
    {
        // The inner scope destroys the pool while its memory lives on. The array has static
        // storage, so a pool that tried to release it would corrupt the heap.
        BlockPool<32> pool(memory, 2);
        EXPECT_FALSE(pool.OwnsMemory());
        EXPECT_EQ(pool.Alloc(), memory);
        EXPECT_EQ(pool.Alloc(), memory + BlockPool<32>::kStride);
        EXPECT_EQ(pool.Alloc(), nullptr);
    }
    // Without memory the requested 5 blocks count for nothing: capacity is 0 and the first Alloc
    // already returns null.
    BlockPool<32> empty(nullptr, 5);
    EXPECT_EQ(empty.GetCapacity(), 0);
    EXPECT_EQ(empty.Alloc(), nullptr);
}

TEST(ParticlePoolsTest, FiftyThousandParticlesAtMostAndAFreedBlockIsTakenAgain)
{
    // The pools are shared by the whole process, so a particle left behind by an earlier test
    // would fail this check, and this test must return all it takes.
    ParticlePools& pools = ParticlePools::Get();
    ASSERT_EQ(pools.GetParticlesUsed(), 0);
    std::vector<Particle*> particles;
    particles.reserve(ParticlePools::kParticleCapacity);
    for (int i = 0; i < ParticlePools::kParticleCapacity; ++i) {
        Particle* p = pools.AllocParticle(ParticleInitValues{});
        ASSERT_NE(p, nullptr) << i;
        particles.push_back(p);
    }
    EXPECT_EQ(pools.AllocParticle(ParticleInitValues{}), nullptr);
    pools.FreeParticle(particles[123]);
    Particle* again = pools.AllocParticle(ParticleInitValues{});
    EXPECT_EQ(again, particles[123]);
    // The block taken again has the address still stored at index 123, so the vector lists each
    // live particle exactly once and nothing is freed twice.
    for (Particle* p : particles)
        pools.FreeParticle(p);
    EXPECT_EQ(pools.GetParticlesUsed(), 0);
}

TEST(ParticlePoolsTest, ParticleKeepsItsValuesAndThePositionsOfTheLookedUpTypes)
{
    ParticlePools& pools = ParticlePools::Get();
    // Billboard order: Lifetime, Speed, Alpha, Wander, Size, Spin.
    const int types[] = {0, 1, 2, 3, 6, 5};
    std::vector<ParticleValue*> values;
    for (int i = 0; i < 6; ++i) {
        // Node i holds i + 1, a factor of 0.5 and its type, so index 4 is {5, 0.5, type 6}.
        ParticleValue* v = pools.AllocNode(ParticleValue{float(i + 1), 0.5f, types[i]});
        ASSERT_NE(v, nullptr);
        values.push_back(v);
    }
    EXPECT_EQ(pools.GetNodesUsed(), 6);
    Particle* p = pools.AllocParticle(ParticleInitValues{values.data(), int(values.size())});
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetValueCount(), 6);
    // By index the factor counts, 5 x 0.5 = 2.5, while the lookup by type on the next line expects
    // the plain 5.
    EXPECT_FLOAT_EQ(p->Value(4), 2.5f);
    EXPECT_FLOAT_EQ(p->ValueOfType(6), 5.0f);
    // A type the particle lacks and an index one past its last value both read as 0.
    EXPECT_FLOAT_EQ(p->ValueOfType(12), 0.0f);
    EXPECT_FLOAT_EQ(p->Value(6), 0.0f);
    EXPECT_FLOAT_EQ(p->m_Age, -1.0f);
    // Slots follow the types 0, 2, 3, 1, 5, 8, 9, 10.
    const int8_t expected[8] = {0, 2, 3, 1, 5, -1, -1, -1};
    // Slot 3 stands for type 1, which sits at index 1; types 8, 9 and 10 are absent and give -1.
    // Index 4 appears in no slot because type 6 is not among the slot types.
    for (int slot = 0; slot < 8; ++slot)
        EXPECT_EQ(p->GetIndexOfSlot(slot), expected[slot]) << slot;
    // The particle goes back before the nodes it was built from, and the test returns those nodes
    // itself.
    pools.FreeParticle(p);
    for (ParticleValue* v : values)
        pools.FreeNode(v);
    EXPECT_EQ(pools.GetNodesUsed(), 0);
    EXPECT_EQ(pools.GetParticlesUsed(), 0);
}

TEST(ValueCurveTest, NewCurvesHoldTheirTypesStartValue)
{
    // The start value depends on the type, 1 for type 2 and 0 for types 0 and 3, and holds at
    // times before and after the key.
    EXPECT_FLOAT_EQ(ValueCurve(2).Evaluate(-3.0f), 1.0f);
    EXPECT_FLOAT_EQ(ValueCurve(2).Evaluate(100.0f), 1.0f);
    EXPECT_FLOAT_EQ(ValueCurve(0).Evaluate(5.0f), 0.0f);
    EXPECT_FLOAT_EQ(ValueCurve(3).Evaluate(5.0f), 0.0f);
    ValueCurve empty;
    // A curve with no keys at all evaluates to -1 instead of a start value.
    empty.SetKeys({});
    EXPECT_FLOAT_EQ(empty.Evaluate(1.0f), -1.0f);
}

TEST(ValueCurveTest, InterpolatesBetweenKeysAndHoldsTheEnds)
{
    ValueCurve curve(0);
    // Each key is value first, then time: 5 at time 10, then 1 at time 12. Time 11 is halfway
    // between them, so it gives 5 + (1 - 5) x 0.5 = 3.
    curve.SetKeys({{0.0f, 0.0f}, {5.0f, 10.0f}, {1.0f, 12.0f}});
    struct Case {
        float time;
        float value;
        int before;
        int after;
    };
    // An index of -1 means there is no key on that side. A time exactly on a key belongs to the
    // stretch that ends there: 0 gives (-1, 0) and 10 gives (0, 1), not (1, 2).
    const Case cases[] = {
        {5.0f, 2.5f, 0, 1},  {-1.0f, 0.0f, -1, 0}, {0.0f, 0.0f, -1, 0},
        {10.0f, 5.0f, 0, 1}, {11.0f, 3.0f, 1, 2},  {20.0f, 1.0f, 2, -1},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(curve.Evaluate(c.time), c.value) << c.time;
        int before, after;
        curve.FindSegment(c.time, before, after);
        EXPECT_EQ(before, c.before) << c.time;
        EXPECT_EQ(after, c.after) << c.time;
    }
}

TEST(ValueCurveTest, BorrowedKeysFollowTheLenderAndCopiesOwnTheirs)
{
    ValueCurve lender(1);
    lender.SetKeys({{0.0f, 0.0f}, {4.0f, 2.0f}});
    // The borrower has its own type but reads the lender's keys. The lender is declared first and
    // so is destroyed last.
    ValueCurve borrower(3, lender);
    EXPECT_TRUE(borrower.IsBorrowed());
    EXPECT_EQ(borrower.GetType(), 3);
    EXPECT_FLOAT_EQ(borrower.Evaluate(1.0f), 2.0f);

    // Copying a borrower takes the keys as they are now, so the lender's change below reaches the
    // borrower (7) but not the copy (still 4 x 1/2 = 2).
    ValueCurve copy(borrower);
    EXPECT_FALSE(copy.IsBorrowed());
    EXPECT_EQ(copy.GetType(), 3);
    lender.SetKeys({{7.0f, 0.0f}});
    EXPECT_FLOAT_EQ(borrower.Evaluate(1.0f), 7.0f);
    EXPECT_FLOAT_EQ(copy.Evaluate(1.0f), 2.0f);

    ValueCurve assigned(2);
    assigned = borrower;
    EXPECT_FALSE(assigned.IsBorrowed());
    EXPECT_FLOAT_EQ(assigned.Evaluate(3.0f), 7.0f);
}

TEST(ValueCurveTest, TextStreamRoundTripAndDamagedKeyLists)
{
    qvtest::ScopedTempDir dir;
    ValueCurve curve(3);
    curve.SetKeys({{0.25f, 0.0f}, {-1.5f, 2.0f}, {8.0f, 9.5f}});
    {
        std::unique_ptr<TextFileStream> out(CreateTextFileStream("curve.txt", "w"));
        ASSERT_TRUE(out);
        curve.Save(*out);
        // Closed before the file is read back, so that everything written has reached it.
        ASSERT_TRUE(out->Close());
    }
    std::string text = qvtest::ReadFile("curve.txt");
    EXPECT_NE(text.find("NUMKEYS 3"), std::string::npos) << text;

    TextFileStream in;
    ASSERT_TRUE(in.OpenReadBuffer(text.data(), text.size()));
    // Starts as type 0 so that the 3 checked below can only come from the stream.
    ValueCurve loaded(0);
    loaded.Load(in);
    EXPECT_EQ(loaded.GetType(), 3);
    ASSERT_EQ(loaded.GetKeys().size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(loaded.GetKeys()[i].m_Value, curve.GetKeys()[i].m_Value);
        EXPECT_FLOAT_EQ(loaded.GetKeys()[i].m_Time, curve.GetKeys()[i].m_Time);
    }

    // A list that ends early or claims too many keys leaves the curve as it was.
    qvtest::CaptureFd quiet(2);
    // In turn: two keys promised but one present, a negative count, a count far beyond the data,
    // and no count at all.
    const std::string damaged[] = {
        "TXT\nNUMKEYS 2\nTYPE 1\nVALUE 1\nTIME 0\n",
        "TXT\nNUMKEYS -4\nTYPE 1\n",
        "TXT\nNUMKEYS 99999999\nTYPE 1\n",
        "TXT\nTYPE 1\n",
    };
    for (const std::string& bad : damaged) {
        TextFileStream stream;
        ASSERT_TRUE(stream.OpenReadBuffer(bad.data(), bad.size()));
        // Type 2 differs from the TYPE 1 in the damaged texts, so a type stored before the keys
        // were checked would show up here.
        ValueCurve kept(2);
        kept.Load(stream);
        EXPECT_EQ(kept.GetType(), 2) << bad;
        ASSERT_EQ(kept.GetKeys().size(), 1u) << bad;
        EXPECT_FLOAT_EQ(kept.Evaluate(0.0f), 1.0f) << bad;
    }
    // Loading into a borrower gives it keys of its own; the lender is untouched.
    ValueCurve lender(0);
    ValueCurve borrower(0, lender);
    TextFileStream again;
    ASSERT_TRUE(again.OpenReadBuffer(text.data(), text.size()));
    borrower.Load(again);
    EXPECT_FALSE(borrower.IsBorrowed());
    EXPECT_EQ(borrower.GetKeys().size(), 3u);
    EXPECT_EQ(lender.GetKeys().size(), 1u);
}

// Does nothing when drawn; it exists as a distinct type that dynamic_cast can recognise once the
// factory slot has been replaced.
struct TestElement : ParticleRenderer {
    TestElement() : ParticleRenderer(2) {}
    void Draw(ParticleQuadBuffer&, ParticleTracker&, const ParticleSystemManager&) override {}
};
// The caller owns the returned element; the test below holds it in a unique_ptr.
ParticleRenderer* MakeTestElement()
{
    return new TestElement();
}

TEST(ParticleKindsTest, TableRowsAndFactorySlots)
{
    struct Row {
        const char* name;
        int vertices;
        int indices;
    };
    // Rows are in kind order, since the loop compares row i with kind i. Four vertices and six
    // indices make a quad of two triangles, and the trail's twelve indices make four.
    const Row rows[kParticleKindCount] = {
        {"Billboard Particle", 4, 6}, {"Trail", 6, 12},        {"Beam", 4, 6}, {"Free Particle", 4, 6},
        {"Lightning", 4, 6},          {"Mesh Particle", 0, 0}, {"Rope", 4, 6},
    };
    for (int i = 0; i < kParticleKindCount; ++i) {
        const ParticleKindInfo* info = GetParticleKindInfo(i);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->m_Index, i);
        EXPECT_STREQ(info->m_pName, rows[i].name);
        EXPECT_EQ(info->m_VerticesPerElement, rows[i].vertices);
        EXPECT_EQ(info->m_IndicesPerElement, rows[i].indices);
    }
    // Valid kinds run from 0 to 6, so these are the nearest values outside on either side.
    EXPECT_EQ(GetParticleKindInfo(-1), nullptr);
    EXPECT_EQ(GetParticleKindInfo(7), nullptr);

    // Every slot starts with its kind's renderer.
    for (int i = 0; i < kParticleKindCount; ++i) {
        std::unique_ptr<ParticleRenderer> renderer(CreateParticleElement(i));
        ASSERT_NE(renderer, nullptr) << i;
        EXPECT_EQ(renderer->GetKind(), i);
        EXPECT_EQ(renderer->UsesQuadIndices(), GetParticleKindInfo(i)->m_bUsesQuadIndices) << i;
    }
    // Kept so that the last line can restore it: the replacement outlives this test's locals, and
    // later users of kind 2 would otherwise get the test element.
    const ParticleElementFactory beam = GetParticleKindInfo(2)->m_pFactory;
    ASSERT_TRUE(SetParticleElementFactory(2, &MakeTestElement));
    std::unique_ptr<ParticleRenderer> element(CreateParticleElement(2));
    EXPECT_NE(dynamic_cast<TestElement*>(element.get()), nullptr);
    EXPECT_EQ(CreateParticleElement(7), nullptr);
    EXPECT_FALSE(SetParticleElementFactory(7, &MakeTestElement));
    SetParticleElementFactory(2, beam);
}

} // namespace
