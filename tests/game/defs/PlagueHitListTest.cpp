// The plague hit list: counting hits by pair in first-counted order, copies,
// the positional stream form, and lists from damaged or hostile data.
#include "game/defs/PlagueHitList.h"

#include "engine/net/BitStream.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Lets an expected list be written inline as braces, since a bare brace list can't be passed to
// the EXPECT_EQ macro.
std::vector<PlagueHit> Hits(std::initializer_list<PlagueHit> hits)
{
    return hits;
}

// The list's bytes on the bit stream.
std::vector<uint8_t> Bytes(PlagueHitList& list)
{
    BitStream out;
    list.Save(out);
    return std::vector<uint8_t>(out.GetData(), out.GetData() + out.GetSize());
}

// Reads the bytes into the list; false when the stream failed.
bool ReadInto(PlagueHitList& list, const std::vector<uint8_t>& bytes)
{
    BitStream in(static_cast<const void*>(bytes.data()), static_cast<int32_t>(bytes.size()));
    list.Load(in);
    return !in.HasFailed();
}

// Spells out the expected wire form by hand, least significant byte first, so the tests don't lean
// on the stream's own writer. The cast to unsigned comes before the shift, so -1 gives four 0xFF
// bytes.
std::vector<uint8_t> Ints(std::initializer_list<int32_t> values)
{
    std::vector<uint8_t> bytes;
    for (int32_t v : values)
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
    return bytes;
}

TEST(PlagueHitList, CountsEachPairInFirstCountedOrder)
{
    PlagueHitList list;
    list.AddHit(2, 0);
    EXPECT_EQ(list.GetHits(), Hits({{2, 0, 1}}));
    list.AddHit(2, 0);
    EXPECT_EQ(list.GetHits(), Hits({{2, 0, 2}}));
    list.AddHit(3, 0);
    list.AddHit(2, 1);
    list.AddHit(3, 0);
    EXPECT_EQ(list.GetHits(), Hits({{2, 0, 2}, {3, 0, 2}, {2, 1, 1}}));

    // Copies by construction and assignment are whole and independent.
    PlagueHitList copy(list);
    PlagueHitList assigned;
    // A pair of its own shows that assignment replaces the old records instead of adding to them.
    assigned.AddHit(9, 9);
    assigned = list;
    list.AddHit(5, 5);
    EXPECT_EQ(copy.GetHits(), Hits({{2, 0, 2}, {3, 0, 2}, {2, 1, 1}}));
    EXPECT_EQ(assigned, copy);
}

TEST(PlagueHitList, StreamsFourPlusTwelveBytesPerRecord)
{
    PlagueHitList empty;
    EXPECT_EQ(Bytes(empty), Ints({0}));

    PlagueHitList two;
    two.AddHit(2, 0);
    two.AddHit(4, 5);
    two.AddHit(4, 5);
    // The record count comes first, then player, kind and hits for each record: 4 + 2 * 12 = 28
    // bytes.
    EXPECT_EQ(Bytes(two), Ints({2, 2, 0, 1, 4, 5, 2}));

    // Read back into a fuller list: exactly the two written, in order.
    PlagueHitList fuller;
    // Five records against the two being read, so any left over would break the equality.
    for (int32_t i = 0; i < 5; ++i)
        fuller.AddHit(i, 3);
    ASSERT_TRUE(ReadInto(fuller, Bytes(two)));
    EXPECT_EQ(fuller, two);

    // A count of 0 empties it; a pair stored twice stays twice.
    ASSERT_TRUE(ReadInto(fuller, Ints({2, 1, 1, 1, 1, 1, 4})));
    EXPECT_EQ(fuller.GetHits(), Hits({{1, 1, 1}, {1, 1, 4}}));
    // Loading doesn't merge equal pairs, so a later hit has two candidates. The search stops at
    // the first, which goes from 1 to 2.
    fuller.AddHit(1, 1);
    EXPECT_EQ(fuller.GetHits()[0].m_Hits, 2) << "the first of the two counts";
    ASSERT_TRUE(ReadInto(fuller, Ints({0})));
    EXPECT_TRUE(fuller.IsEmpty());
}

TEST(PlagueHitList, DamagedOrHostileListsAreRefusedWhole)
{
    PlagueHitList kept;
    kept.AddHit(1, 2);
    const std::vector<PlagueHit> before = kept.GetHits();
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    // Two records need 24 bytes after the count, but only 17 follow: one whole record, the second
    // one's player and a single byte of its kind.
    std::vector<uint8_t> cutInRecord = Ints({2, 1, 1, 1, 2});
    cutInRecord.push_back(0);
    const Case cases[] = {
        {"no count", {}},
        {"cut count", {1, 0}},
        {"negative count", Ints({-1})},
        {"count over 1,024", Ints({1025})},
        {"huge count", Ints({0x7FFFFFFF, 1, 1, 1})},
        {"fewer records than counted", Ints({2, 1, 1, 1})},
        {"cut inside a record", cutInRecord},
    };
    // The same list goes through every case, so a refused read must leave its one record
    // untouched, even when the first records in the data were good.
    for (const Case& c : cases) {
        qvtest::CaptureFd err(2);
        EXPECT_FALSE(ReadInto(kept, c.bytes)) << c.name;
        EXPECT_EQ(kept.GetHits(), before) << c.name;
    }
    // The most allowed is read.
    std::vector<uint8_t> most = Ints({1024});
    // The remainders give only 24 different pairs, so the final size of 1024 also shows that
    // repeats are kept as separate records.
    for (int32_t i = 0; i < 1024; ++i) {
        const std::vector<uint8_t> record = Ints({i % 8, i % 6, 1});
        most.insert(most.end(), record.begin(), record.end());
    }
    ASSERT_TRUE(ReadInto(kept, most));
    EXPECT_EQ(kept.GetHits().size(), 1024u);
}

TEST(PlagueHitList, HitsAreCheckedWhereTheyAreApplied)
{
    struct Case {
        PlagueHit hit;
        bool applicable;
    };
    // With 4 players, indices 0 to 3 pass, as do kinds 0 to 5 and a count of zero. Each refused
    // row breaks just one of these limits.
    const Case cases[] = {
        {{0, 0, 1}, true},  {{3, 5, 0}, true},   {{4, 0, 1}, false},  {{-1, 0, 1}, false},
        {{0, 6, 1}, false}, {{0, -1, 1}, false}, {{0, 0, -2}, false},
    };
    for (const Case& c : cases) {
        qvtest::CaptureFd err(2);
        EXPECT_EQ(IsPlagueHitApplicable(c.hit, 4, "Test"), c.applicable)
            << c.hit.m_Player << " " << c.hit.m_Kind;
        EXPECT_EQ(err.Text().find("Test: skipping") != std::string::npos, !c.applicable);
    }
}

} // namespace
