/*
 * Checks that a prisoner hold keeps its counts per species within its capacity while it is filled,
 * shrunk, copied, emptied into another hold, saved and loaded. Most tests build their holds with
 * the Hold helper and then compare single counts, the total and whether a block exists. The saving
 * tests compare exact text and run round trips over the stream kinds, while the loading tests feed
 * hand-written text and read the captured log.
 */
#include "game/strategy/model/PrisonerHold.h"
#include "ModelTestSupport.h"
#include "engine/net/SyncLog.h"
#include "game/strategy/model/ElementRecords.h"

#include <gtest/gtest.h>

namespace {

using modeltest::kAllStreams;
using modeltest::LoadText;
using modeltest::SaveText;

// The capacity has to come first: a hold without one stores no counts. Counts go in one by one in
// list order, so in a list that exceeds the capacity it is the later pairs that are cut, without
// any report here.
PrisonerHold Hold(int32_t capacity, std::initializer_list<std::pair<int32_t, int32_t>> counts)
{
    PrisonerHold hold;
    hold.SetCapacity(capacity);
    for (auto [species, count] : counts)
        hold.SetSpeciesCount(species, count);
    return hold;
}

TEST(PrisonerHold, CountsStayWithinTheCapacity)
{
    PrisonerHold none;
    EXPECT_FALSE(none.HasBlock());
    // Without a block there is no room, so the request for 5 stores 0.
    EXPECT_EQ(none.SetSpeciesCount(0, 5), 0);
    EXPECT_EQ(none.GetTotal(), 0);

    PrisonerHold hold = Hold(10, {{0, 4}});
    // The return value is the count stored, not the one asked for: 10 places less the 4 taken
    // leave 6 of the 8.
    EXPECT_EQ(hold.SetSpeciesCount(1, 8), 6);
    EXPECT_EQ(hold.GetTotal(), 10);
    // Lowering a species gives its room back; a negative count stores 0.
    EXPECT_EQ(hold.SetSpeciesCount(0, -3), 0);
    EXPECT_EQ(hold.GetTotal(), 6);
    // Four places are free at this point, so these zeros come from the species index, which must
    // lie in 0 to 5, and not from a lack of room.
    EXPECT_EQ(hold.SetSpeciesCount(6, 1), 0);
    EXPECT_EQ(hold.SetSpeciesCount(-1, 1), 0);

    PrisonerHold unlimited = Hold(PrisonerHold::kUnlimited, {{2, 5000}});
    // An unlimited hold keeps a negative count as given, unlike a limited one, and the total takes
    // it in: 5000 - 2 = 4998.
    EXPECT_EQ(unlimited.SetSpeciesCount(3, -2), -2);
    EXPECT_EQ(unlimited.GetTotal(), 4998);
    // The count itself is stored whole. Only the sum, 4998 more than an int32_t can hold, is held
    // at the maximum.
    EXPECT_EQ(unlimited.SetSpeciesCount(4, INT32_MAX), INT32_MAX);
    EXPECT_EQ(unlimited.GetTotal(), INT32_MAX); // saturates
}

TEST(PrisonerHold, SetCapacityCutsLaterSpeciesFirst)
{
    PrisonerHold hold = Hold(10, {{0, 4}, {1, 3}});
    // Room is handed out from species 0 upwards: its 4 stay, and the one place left cuts species 1
    // from 3 to 1.
    hold.SetCapacity(5);
    EXPECT_EQ(hold.GetSpeciesCount(0), 4);
    EXPECT_EQ(hold.GetSpeciesCount(1), 1);
    EXPECT_EQ(hold.GetTotal(), 5);
    EXPECT_EQ(hold.GetCapacity(), 5);

    hold.SetCapacity(20); // growing keeps everyone
    EXPECT_EQ(hold.GetTotal(), 5);
    // Capacity 0 drops the block altogether, and reading a count afterwards still gives 0.
    hold.SetCapacity(0);
    EXPECT_FALSE(hold.HasBlock());
    EXPECT_EQ(hold.GetSpeciesCount(0), 0);
}

TEST(PrisonerHold, CopyClearTransferAndCompare)
{
    PrisonerHold source = Hold(10, {{0, 3}, {2, 4}, {5, 2}});
    PrisonerHold copy(source);
    EXPECT_EQ(copy.GetCapacity(), 10);
    EXPECT_TRUE(PrisonerHold::SameCounts(copy, source));
    // Copying a hold that has no block takes the block away from the target too.
    copy.CopyFrom(PrisonerHold());
    EXPECT_FALSE(copy.HasBlock());

    PrisonerHold small = Hold(5, {});
    // CopyCounts brings over counts but not the capacity. With 5 places, species 0 gets its 3,
    // species 2 gets 2 of 4, and species 5 gets nothing.
    small.CopyCounts(source);
    EXPECT_EQ(small.GetSpeciesCount(0), 3);
    EXPECT_EQ(small.GetSpeciesCount(2), 2);
    EXPECT_EQ(small.GetSpeciesCount(5), 0);
    small.ClearCounts();
    EXPECT_EQ(small.GetTotal(), 0);
    EXPECT_EQ(small.GetCapacity(), 5);

    // Species 0 and 2 move; 2 does not fit whole and the rest is lost.
    std::vector<std::pair<int32_t, int32_t>> moved;
    small.SetSpeciesCount(1, 1);
    // Mask 0x5 has bits 0 and 2 set, one bit per species. Next to the prisoner already held, 3 of
    // species 0 fit, which leaves one place for the 4 of species 2.
    small.TransferFrom(source, 0x5, &moved);
    // The list reports what left the source, so it says 4 for species 2 although only 1 arrived.
    EXPECT_EQ(moved, (std::vector<std::pair<int32_t, int32_t>>{{0, 3}, {2, 4}}));
    EXPECT_EQ(small.GetSpeciesCount(0), 3);
    EXPECT_EQ(small.GetSpeciesCount(2), 1);
    EXPECT_EQ(source.GetSpeciesCount(0), 0);
    EXPECT_EQ(source.GetSpeciesCount(2), 0);
    // Species 5 is not in the mask and keeps its 2.
    EXPECT_EQ(source.GetTotal(), 2);

    // Capacities do not count; empty holds match with or without a block.
    EXPECT_TRUE(PrisonerHold::SameCounts(Hold(3, {{1, 2}}), Hold(9, {{1, 2}})));
    EXPECT_FALSE(PrisonerHold::SameCounts(Hold(9, {{1, 2}}), Hold(9, {{2, 2}})));
    EXPECT_TRUE(PrisonerHold::SameCounts(PrisonerHold(), Hold(4, {})));

    PrisonerHold a = Hold(4, {{3, 1}});
    PrisonerHold b;
    a.Swap(b);
    EXPECT_FALSE(a.HasBlock());
    EXPECT_EQ(b.GetSpeciesCount(3), 1);
}

TEST(PrisonerHold, SavedFormListsOnlyHeldSpecies)
{
    qvtest::ScopedTempDir dir;
    PrisonerHold none;
    EXPECT_EQ(SaveText(none), "TXT\nPrMax 0\n");

    PrisonerHold hold = Hold(12, {{0, 3}, {5, 7}});
    EXPECT_EQ(SaveText(hold), "TXT\nPrMax 12\nPrNSp 2\nPrSp 0\nPrNum 3\nPrSp 5\nPrNum 7\n");
    for (auto kind : kAllStreams) {
        // The target starts with another capacity and a species the saved hold lacks, so anything
        // left over from before the load would show.
        PrisonerHold loaded = Hold(3, {{1, 1}});
        modeltest::RoundTrip(kind, hold, loaded);
        EXPECT_EQ(loaded.GetCapacity(), 12) << modeltest::StreamName(kind);
        EXPECT_TRUE(PrisonerHold::SameCounts(loaded, hold)) << modeltest::StreamName(kind);
    }

    // A saved capacity of 0 leaves the ship without a hold.
    PrisonerHold loaded = Hold(3, {{1, 1}});
    LoadText(loaded, "TXT\nPrMax 0\n");
    EXPECT_FALSE(loaded.HasBlock());
}

// Each text breaks one rule of the saved form. The load must then leave no block at all, not a
// partly filled hold, and the log must name the reason.
TEST(PrisonerHold, DamagedHoldsAreRefused)
{
    struct Case {
        const char* text;
        const char* log;
    };
    const Case cases[] = {
        {"TXT\nPrMax 10\nPrNSp 1\nPrSp 6\nPrNum 3\n", "species 6 is out of range"},
        {"TXT\nPrMax 10\nPrNSp 1\nPrSp -1\nPrNum 3\n", "species -1 is out of range"},
        {"TXT\nPrMax 10\nPrNSp 7\n", "7 species entries is out of range"},
        {"TXT\nPrMax 10\nPrNSp 2\nPrSp 1\nPrNum 3\n", "ends after 1 of 2 entries"},
        {"TXT\nPrMax 10\n", "ends before its species count"},
    };
    for (const Case& c : cases) {
        // Starting from a filled hold proves that the failed load removed the old contents.
        PrisonerHold hold = Hold(3, {{1, 1}});
        modeltest::LogCapture log;
        LoadText(hold, c.text);
        EXPECT_FALSE(hold.HasBlock()) << c.text;
        EXPECT_NE(log.Err().find(c.log), std::string::npos) << log.Err();
    }

    // Counts beyond the saved capacity are cut on loading.
    PrisonerHold hold;
    // The first 3 fit into 4 places, so the second 3 becomes 1.
    LoadText(hold, "TXT\nPrMax 4\nPrNSp 2\nPrSp 0\nPrNum 3\nPrSp 1\nPrNum 3\n");
    EXPECT_EQ(hold.GetSpeciesCount(1), 1);
    EXPECT_EQ(hold.GetTotal(), 4);
}

TEST(PrisonerHold, SyncStateSumsCapacityAndCounts)
{
    EXPECT_EQ(PrisonerHold().SyncLogState(), 0u);
    // 10 for the capacity plus 4 and 2 for the counts; the species numbers add nothing.
    EXPECT_EQ(Hold(10, {{0, 4}, {3, 2}}).SyncLogState(), 16u);
}

TEST(PrisonerHold, PrisonerRecordCarriesItsHold)
{
    qvtest::ScopedTempDir dir;
    PrisonerRecord record;
    record.m_Key = 42;
    record.m_Prisoners = Hold(6, {{4, 2}});
    for (auto kind : kAllStreams) {
        // A new record for each stream kind keeps one pass from hiding a loss in the next.
        PrisonerRecord loaded;
        modeltest::RoundTrip(kind, record, loaded);
        EXPECT_EQ(loaded.m_Key, 42);
        EXPECT_EQ(loaded.m_Prisoners.GetSpeciesCount(4), 2);
    }
}

} // namespace
