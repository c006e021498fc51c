/*
 * Checks the record that collects one player's orders for a turn: its stream layout, its refusal
 * of damaged input, the merging of orders as they are given and the sequence in which they are
 * applied. Most layout tests save into a BitStream and compare it with values written by hand, or
 * load it back into a fresh record. The merge tests call the Set, Add and Remove methods and
 * inspect the lists directly. Entries can also be pushed straight into the public lists, which
 * bypasses the merging, and several tests do so to set up states the methods would not produce.
 */
#include "game/strategy/model/PlayerOrders.h"
#include "ModelTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using modeltest::kAllStreams;
using modeltest::StreamKind;

// The number of list counts that follow the five setting flags in a saved record. A list added to
// the record changes the layout, and this has to change with it.
constexpr int32_t kListCount = 21;

// Checks the stream after saving, so tests that go through here do not compare output from a
// failed save.
void SaveInto(PlayerOrders& orders, BitStream& out)
{
    orders.Save(out);
    EXPECT_FALSE(out.HasFailed());
}

std::vector<uint8_t> SavedBytes(PlayerOrders& orders)
{
    BitStream out;
    SaveInto(orders, out);
    return std::vector<uint8_t>(out.GetData(), out.GetData() + out.GetSize());
}

std::vector<uint8_t> Bytes(const BitStream& stream)
{
    return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetSize());
}

// Loads a record from the first size bytes of a stream.
bool LoadBytes(const BitStream& stream, int32_t size, PlayerOrders& orders)
{
    // The size may be smaller than what the stream holds, which is how the tests cut a record
    // short.
    BitStream in(static_cast<const void*>(stream.GetData()), size);
    orders.Load(in);
    return !in.HasFailed();
}

// A record with every setting set and every list holding entries.
PlayerOrders MakeFullRecord()
{
    // When the record gains a list or a setting, fill it here too, or the round trip and cut tests
    // will pass without touching it.
    PlayerOrders orders;
    orders.m_PlayerId = 0x105;
    // The fractions used in this record are exact in binary, so the floats can be compared for
    // equality after a round trip.
    orders.m_ResearchRate = 0.75f;
    orders.m_bResearchRateSet = true;
    orders.m_ResearchProject = 12;
    orders.m_bResearchProjectSet = true;
    orders.m_BoostAmount = 250;
    orders.m_BoostValue = 0.5f;
    orders.m_bBoostSet = true;
    orders.m_bSurrender = true;
    orders.m_SurrenderTarget = 0x205;
    orders.m_bSurrenderSet = true;
    orders.m_PerformanceModifiers[0] = 0.5f;
    orders.m_PerformanceModifiers[1] = 1.25f;
    orders.m_PerformanceModifiers[2] = 2.0f;
    orders.m_bPerformanceModifiersSet = true;

    DesignListEntry& design = orders.m_CreateDesigns.emplace_back();
    design.m_Blueprint.m_Name = "Lancer";
    design.m_Blueprint.m_Sections[0].m_Key = SectionKey(1, 4);
    design.m_Blueprint.m_Sections[0].m_GunBanks = {{"", 17}};
    design.m_Blueprint.m_Sections[0].m_Options = {"IND_StlthArm"};
    design.m_DesignId = 0x41;
    orders.m_RemoveDesigns = {0x42, 0x43};
    orders.m_Builds.push_back({0x31, 0x41, 0x51});
    orders.m_CancelBuilds.push_back({0x61, 0x71});
    SystemRatesOrder& rates = orders.m_SystemRates.emplace_back();
    rates.m_SystemId = 0x51;
    rates.m_Rates.m_Trade = 0.5f;
    rates.m_Rates.m_SlaveLabor = 0.125f;
    PlayerNote& note = orders.m_Notes.emplace_back();
    note.m_SystemId = 0x51;
    note.m_Text = "Shipyard here";
    note.m_Turn = 7;
    orders.m_ShipActions.push_back({0x81, 4});
    orders.m_FleetMoves.push_back({0x91, {0x51, 0x52, 0x53}});
    // A move with an empty path, so an inline id list of length zero is covered beside one of
    // length three.
    orders.m_FleetMoves.push_back({0x92, {}});
    orders.m_Supports.push_back({0x51, true, 1, 0x81, 12.5f});
    orders.m_Transfers.push_back({0x51, 0x93, {0x81, 0x82}});
    orders.m_Abandons.push_back({0x54, true});
    FleetLayoutOrder& layout = orders.m_FleetLayouts.emplace_back();
    layout.m_FleetId = 0x91;
    layout.m_Layout.m_FormationPoints.m_Positions.push_back({0x81, 0x41, 2, 3, 1});
    layout.m_Layout.m_ExtraShipIds = {0x82};
    orders.m_FleetNames.push_back({0x91, "Home Guard"});
    orders.m_AutoSupports.push_back({0x91, 1, true});
    orders.m_Guards.push_back({0x91, true});
    orders.m_GiveSavings.push_back({0x205, 100, 3});
    orders.m_GiveResearch.push_back({0x305, 40, 1});
    orders.m_StartProjects = {5};
    orders.m_CancelProjects = {6, 7};
    orders.m_BuildQueues.push_back({0x51, {0x31, 0x32}});
    WeaponGroupsOrder& groups = orders.m_WeaponGroups.emplace_back();
    groups.m_DesignId = 0x41;
    // Puts bank 1 into group 2; a bank that was never assigned reads back as group 0.
    groups.m_Groups.SetBankGroup(0, 1, 2);
    return orders;
}

TEST(PlayerOrders, EmptyRecordIsThePlayerIdFiveFalseFlagsAndTwentyOneZeroCounts)
{
    PlayerOrders orders;
    EXPECT_EQ(orders.m_PlayerId, 0);
    for (float modifier : orders.m_PerformanceModifiers)
        EXPECT_EQ(modifier, 1.0f);
    // The modifiers start at 1, not 0, and count as unset until their flag is raised.
    EXPECT_FALSE(orders.m_bPerformanceModifiersSet);
    orders.m_PlayerId = 0x105;

    BitStream expected;
    // The whole layout of an empty record: the player id, five flags with nothing behind them,
    // then one zero for each list.
    expected.WriteInt(nullptr, 0x105);
    for (int32_t i = 0; i < 5; ++i)
        expected.WriteBool(nullptr, false);
    for (int32_t i = 0; i < kListCount; ++i)
        expected.WriteInt(nullptr, 0);
    EXPECT_EQ(SavedBytes(orders), Bytes(expected));

    PlayerOrders loaded;
    EXPECT_TRUE(LoadBytes(expected, expected.GetSize(), loaded));
    EXPECT_EQ(loaded.m_PlayerId, 0x105);
    EXPECT_FALSE(loaded.m_bResearchProjectSet);
    // A false flag brings no values, so the loaded record keeps its starting modifiers.
    EXPECT_EQ(loaded.m_PerformanceModifiers[2], 1.0f);
}

TEST(PlayerOrders, ASetFlagIsFollowedByItsValues)
{
    // Research stopped (-1) and a surrender: each flag carries its values.
    PlayerOrders orders;
    orders.m_PlayerId = 9;
    orders.m_ResearchProject = -1;
    orders.m_bResearchProjectSet = true;
    orders.m_bSurrender = true;
    orders.m_SurrenderTarget = 0x205;
    orders.m_bSurrenderSet = true;

    // Values follow their own flag directly and are not gathered at the end. The second flag
    // brings the project number, and the fourth brings the surrender choice and its target; the
    // other three stay bare.
    BitStream expected;
    expected.WriteInt(nullptr, 9);
    expected.WriteBool(nullptr, false);
    expected.WriteBool(nullptr, true);
    expected.WriteInt(nullptr, -1);
    expected.WriteBool(nullptr, false);
    // The first of these two is the flag saying that a surrender setting exists, the second is the
    // setting itself.
    expected.WriteBool(nullptr, true);
    expected.WriteBool(nullptr, true);
    expected.WriteInt(nullptr, 0x205);
    expected.WriteBool(nullptr, false);
    for (int32_t i = 0; i < kListCount; ++i)
        expected.WriteInt(nullptr, 0);
    EXPECT_EQ(SavedBytes(orders), Bytes(expected));

    PlayerOrders loaded;
    EXPECT_TRUE(LoadBytes(expected, expected.GetSize(), loaded));
    EXPECT_TRUE(loaded.m_bResearchProjectSet);
    // The project number -1 is a real order, so only the flag can tell it from a record that says
    // nothing about research.
    EXPECT_EQ(loaded.m_ResearchProject, -1);
    EXPECT_TRUE(loaded.m_bSurrender);
    EXPECT_EQ(loaded.m_SurrenderTarget, 0x205);
    EXPECT_FALSE(loaded.m_bResearchRateSet);
}

TEST(PlayerOrders, BuildAndCancelEntriesKeepTheirFieldOrder)
{
    PlayerOrders orders;
    orders.m_Builds.push_back({0x31, 0x41, 0x51});
    orders.m_CancelBuilds.push_back({0x61, 0x71});
    BitStream out;
    SaveInto(orders, out);

    BitStream in(static_cast<const void*>(out.GetData()), out.GetSize());
    int32_t value = 0;
    bool flag = true;
    // Skips the player id and the five flags. All five are false here, so no values lie between
    // them and the first list count.
    in.ReadInt(nullptr, value);
    for (int32_t i = 0; i < 5; ++i)
        in.ReadBool(nullptr, flag);
    std::vector<int32_t> read;
    // Nine numbers: two zero counts, then a count and three fields for the build, then a count and
    // two fields for the cancellation.
    for (int32_t i = 0; i < 9; ++i) {
        in.ReadInt(nullptr, value);
        read.push_back(value);
    }
    // No creations, no removals, one build (order, design, system), one
    // cancellation (order, system).
    EXPECT_EQ(read, (std::vector<int32_t>{0, 0, 1, 0x31, 0x41, 0x51, 1, 0x61, 0x71}));
    EXPECT_FALSE(in.HasFailed());

    // Reading the raw numbers fixes the order on the stream; loading them again proves that the
    // reader assigns them to the same fields.
    PlayerOrders loaded;
    ASSERT_TRUE(LoadBytes(out, out.GetSize(), loaded));
    ASSERT_EQ(loaded.m_Builds.size(), 1u);
    EXPECT_EQ(loaded.m_Builds.front().m_BuildOrderId, 0x31);
    EXPECT_EQ(loaded.m_Builds.front().m_DesignId, 0x41);
    EXPECT_EQ(loaded.m_Builds.front().m_SystemId, 0x51);
    ASSERT_EQ(loaded.m_CancelBuilds.size(), 1u);
    EXPECT_EQ(loaded.m_CancelBuilds.front().m_BuildOrderId, 0x61);
    EXPECT_EQ(loaded.m_CancelBuilds.front().m_SystemId, 0x71);
}

TEST(PlayerOrders, FullRecordRoundTripsInEveryStream)
{
    qvtest::ScopedTempDir dir;
    for (StreamKind kind : kAllStreams) {
        SCOPED_TRACE(modeltest::StreamName(kind));
        PlayerOrders orders = MakeFullRecord();
        PlayerOrders loaded;
        modeltest::RoundTrip(kind, orders, loaded);
        // Comparing the text forms covers everything that is saved. A field missing from Save
        // would be absent on both sides, though, so the checks below test known values directly.
        EXPECT_EQ(modeltest::SaveText(loaded), modeltest::SaveText(orders));
        EXPECT_EQ(loaded.m_PlayerId, 0x105);
        EXPECT_EQ(loaded.m_PerformanceModifiers[1], 1.25f);
        ASSERT_EQ(loaded.m_CreateDesigns.size(), 1u);
        EXPECT_EQ(loaded.m_CreateDesigns.front().m_Blueprint.m_Name, "Lancer");
        EXPECT_EQ(loaded.m_RemoveDesigns, (std::list<int32_t>{0x42, 0x43}));
        ASSERT_EQ(loaded.m_FleetMoves.size(), 2u);
        EXPECT_EQ(loaded.m_FleetMoves.front().m_Path, (std::vector<int32_t>{0x51, 0x52, 0x53}));
        // The move without a path must survive as an entry and not be skipped for being empty.
        EXPECT_TRUE(loaded.m_FleetMoves.back().m_Path.empty());
        EXPECT_EQ(loaded.m_Transfers.front().m_ShipIds, (std::vector<int32_t>{0x81, 0x82}));
        EXPECT_EQ(loaded.m_SystemRates.front().m_Rates.m_SlaveLabor, 0.125f);
        EXPECT_EQ(loaded.m_Notes.front().m_Text, "Shipyard here");
        EXPECT_EQ(loaded.m_FleetNames.front().m_Name, "Home Guard");
        EXPECT_EQ(loaded.m_FleetLayouts.front().m_Layout.m_ExtraShipIds, (std::vector<int32_t>{0x82}));
        EXPECT_EQ(loaded.m_BuildQueues.front().m_BuildOrderIds, (std::vector<int32_t>{0x31, 0x32}));
        EXPECT_TRUE(loaded.m_WeaponGroups.front().m_Groups.Equals(orders.m_WeaponGroups.front().m_Groups));
        EXPECT_EQ(loaded.m_CancelProjects, (std::list<int32_t>{6, 7}));
    }
}

TEST(PlayerOrders, ACutRecordIsRefusedWhole)
{
    qvtest::ScopedTempDir dir;
    modeltest::LogCapture log;
    PlayerOrders full = MakeFullRecord();
    BitStream out;
    SaveInto(full, out);
    // Tries each length from 0 up to one byte short of the full record, so the cut falls inside
    // each part in turn.
    for (int32_t size = 0; size < out.GetSize(); ++size) {
        PlayerOrders loaded;
        // The target already holds a note. After a failed load it must still be there and the
        // player id still 0, which means the loader may not write into the record until the whole
        // stream has been read.
        loaded.m_Notes.emplace_back().m_Text = "kept";
        EXPECT_FALSE(LoadBytes(out, size, loaded)) << size << " bytes";
        EXPECT_EQ(loaded.m_PlayerId, 0) << size << " bytes";
        EXPECT_EQ(loaded.m_Notes.size(), 1u) << size << " bytes";
        EXPECT_TRUE(loaded.m_Builds.empty() && loaded.m_WeaponGroups.empty()) << size << " bytes";
    }

    // The text form, cut after every line.
    const std::string text = modeltest::SaveText(full);
    // Here end is the position of a line break, so end + 1 characters include it. The loop relies
    // on the text ending in a line break: the last one makes end + 1 equal to the size, and the
    // complete text is never tried.
    for (size_t end = text.find('\n'); end + 1 < text.size(); end = text.find('\n', end + 1)) {
        TextFileStream in;
        ASSERT_TRUE(in.OpenReadBuffer(text.data(), end + 1));
        PlayerOrders loaded;
        loaded.Load(in);
        EXPECT_TRUE(in.HasFailed()) << end + 1 << " characters";
        // Creations are read first and weapon groups last, so both being empty shows that nothing
        // from the readable part was kept.
        EXPECT_TRUE(loaded.m_CreateDesigns.empty() && loaded.m_WeaponGroups.empty())
            << end + 1 << " characters";
    }
    // The id 0x105 appears in decimal, as 261. It was read before the failure and reaches the
    // message even though the record does not take it over.
    EXPECT_NE(log.Err().find("PlayerOrders::Load: player 261: the "), std::string::npos);
}

// Moves on by one character after each hit, so overlapping matches count as well.
size_t Occurrences(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// Writes an empty record up to list `list`, then the given values.
void WriteRecordWithList(int32_t list, const std::vector<int32_t>& values, BitStream& out)
{
    // The player id 3 appears again in the messages the range test looks for. Lists after the
    // chosen one are not written at all, so a valid count there would still end in a failed load.
    out.WriteInt(nullptr, 3);
    for (int32_t i = 0; i < 5; ++i)
        out.WriteBool(nullptr, false);
    for (int32_t i = 0; i < list; ++i)
        out.WriteInt(nullptr, 0);
    for (int32_t value : values)
        out.WriteInt(nullptr, value);
}

TEST(PlayerOrders, CountsOutOfRangeAreRefusedBeforeAnyEntry)
{
    modeltest::LogCapture log;
    for (int32_t list = 0; list < kListCount; ++list) {
        // One absurd count, one negative and one just past the bound, tried on each list. A count
        // has to be checked before memory is reserved for it, or the first would ask for two
        // billion entries.
        for (int32_t count : {2000000000, -1, PlayerOrders::kMaxEntriesPerList + 1}) {
            // Ids follow the count: had it been taken, the entries would read.
            BitStream out;
            WriteRecordWithList(list, {count, 1, 2, 3, 4, 5, 6, 7, 8}, out);
            PlayerOrders loaded;
            EXPECT_FALSE(LoadBytes(out, out.GetSize(), loaded)) << "list " << list + 1 << " count " << count;
            // The id 3 was read successfully, but the record still shows 0 because a refused load
            // changes nothing.
            EXPECT_EQ(loaded.m_PlayerId, 0);
        }
    }
    // Each was refused for its count, not for the data that ran out after it.
    EXPECT_EQ(Occurrences(log.Err(), "is out of range"), static_cast<size_t>(kListCount * 3));
    EXPECT_NE(log.Err().find("PlayerOrders::Load: player 3: 2000000000 design creations is out of range"),
              std::string::npos);

    // The inline id lists of fleet moves, transfers and build queue orders.
    struct Case {
        const char* name;
        int32_t list; // index of the list, from 0
        std::vector<int32_t> values;
    };
    // The first number says that the list has one entry; the entry's own ids follow, then the
    // count under test. In the first case that is one move, for fleet 0x91, with a path of two
    // billion ids of which only 0x51 is present. The list indexes follow the saving order, so
    // inserting a list earlier in the record shifts them.
    const Case cases[] = {
        {"fleet move path", 7, {1, 0x91, 2000000000, 0x51}},
        {"transfer ships", 9, {1, 0x51, 0x93, 2000000000, 0x81}},
        {"build queue ids", 19, {1, 0x51, 2000000000, 0x31}},
        {"fleet move path above the bound", 7, {1, 0x91, kMaxOrderEntryIds + 1, 0x51}},
        {"negative transfer", 9, {1, 0x51, 0x93, -2, 0x81}},
    };
    for (const Case& c : cases) {
        BitStream out;
        WriteRecordWithList(c.list, c.values, out);
        PlayerOrders loaded;
        EXPECT_FALSE(LoadBytes(out, out.GetSize(), loaded)) << c.name;
        EXPECT_TRUE(loaded.m_FleetMoves.empty() && loaded.m_Transfers.empty() && loaded.m_BuildQueues.empty())
            << c.name;
    }
    // The log still holds the 63 messages from the first part. The word "ids" picks out those
    // about inline lists, one for each case.
    EXPECT_EQ(Occurrences(log.Err(), "ids is out of range"), 5u);
    EXPECT_NE(log.Err().find("FleetMoveOrder::Load: 2000000000 ids is out of range"), std::string::npos);
}

// The other side of the range test: a count equal to the bound is valid, and one more is refused.
TEST(PlayerOrders, TheLargestCountsAreAccepted)
{
    PlayerOrders orders;
    orders.m_FleetMoves.push_back({0x91, std::vector<int32_t>(kMaxOrderEntryIds, 0x51)});
    // The repeated id is intended. Loading keeps equal entries as they are, since merging happens
    // only in the methods that add orders.
    orders.m_StartProjects.assign(PlayerOrders::kMaxEntriesPerList, 5);
    BitStream out;
    SaveInto(orders, out);
    PlayerOrders loaded;
    ASSERT_TRUE(LoadBytes(out, out.GetSize(), loaded));
    EXPECT_EQ(loaded.m_FleetMoves.front().m_Path.size(), static_cast<size_t>(kMaxOrderEntryIds));
    EXPECT_EQ(loaded.m_StartProjects.size(), static_cast<size_t>(PlayerOrders::kMaxEntriesPerList));
}

// A record that creates designs 0x41 and 0x42, each with weapon groups.
PlayerOrders WithTwoNewDesigns()
{
    PlayerOrders orders;
    for (int32_t id : {0x41, 0x42}) {
        orders.m_CreateDesigns.emplace_back().m_DesignId = id;
        orders.m_WeaponGroups.emplace_back().m_DesignId = id;
    }
    return orders;
}

// Keeps list order and duplicates, so a comparison also notices an entry that moved or was added
// twice.
std::vector<int32_t> DesignIds(const PlayerOrders& orders)
{
    std::vector<int32_t> ids;
    for (const DesignListEntry& entry : orders.m_CreateDesigns)
        ids.push_back(entry.m_DesignId);
    return ids;
}

std::vector<int32_t> GroupIds(const PlayerOrders& orders)
{
    std::vector<int32_t> ids;
    for (const WeaponGroupsOrder& entry : orders.m_WeaponGroups)
        ids.push_back(entry.m_DesignId);
    return ids;
}

TEST(PlayerOrders, RemovingADesignOfThisRecordDropsItsCreation)
{
    PlayerOrders orders = WithTwoNewDesigns();
    // Design 0x41 exists only in this record and no build uses it. Its creation and weapon groups
    // are dropped, and no removal is recorded, as there would be nothing to remove.
    orders.AddRemoveDesign(0x41);
    EXPECT_EQ(DesignIds(orders), (std::vector<int32_t>{0x42}));
    EXPECT_EQ(GroupIds(orders), (std::vector<int32_t>{0x42}));
    EXPECT_TRUE(orders.m_RemoveDesigns.empty());

    // A design this record builds, or one it did not create, is removed on the server.
    orders.m_Builds.push_back({0x31, 0x42, 0x51});
    // The build still needs design 0x42, so its creation and groups stay and the removal is
    // recorded beside them. Id 0x99 was not created here and gets a plain removal.
    orders.AddRemoveDesign(0x42);
    orders.AddRemoveDesign(0x99);
    EXPECT_EQ(DesignIds(orders), (std::vector<int32_t>{0x42}));
    EXPECT_EQ(GroupIds(orders), (std::vector<int32_t>{0x42}));
    EXPECT_EQ(orders.m_RemoveDesigns, (std::list<int32_t>{0x42, 0x99}));
}

TEST(PlayerOrders, CancellingABuildOfThisRecordDropsTheBuild)
{
    PlayerOrders orders;
    orders.m_Builds.push_back({0x31, 0x41, 0x51});
    orders.m_Builds.push_back({0x32, 0x41, 0x52});
    // Order 0x31 is a build of this record; 0x35 and 0x36 appear only in the queues and stand for
    // builds ordered earlier.
    orders.m_BuildQueues.push_back({0x51, {0x31, 0x35}});
    orders.m_BuildQueues.push_back({0x52, {0x36}});

    // The system comes first in this call, while a cancellation entry stores the build order
    // first.
    orders.AddCancelBuild(0x51, 0x31);
    ASSERT_EQ(orders.m_Builds.size(), 1u);
    EXPECT_EQ(orders.m_Builds.front().m_BuildOrderId, 0x32);
    EXPECT_TRUE(orders.m_CancelBuilds.empty());
    ASSERT_EQ(orders.m_BuildQueues.size(), 2u);
    // The queue order for system 0x51 loses the cancelled build but stays, because 0x35 is still
    // in it.
    EXPECT_EQ(orders.m_BuildQueues.front().m_BuildOrderIds, (std::vector<int32_t>{0x35}));

    // A build from an earlier turn gets a cancellation; its queue order empties and goes.
    orders.AddCancelBuild(0x52, 0x36);
    ASSERT_EQ(orders.m_CancelBuilds.size(), 1u);
    EXPECT_EQ(orders.m_CancelBuilds.front().m_BuildOrderId, 0x36);
    EXPECT_EQ(orders.m_CancelBuilds.front().m_SystemId, 0x52);
    ASSERT_EQ(orders.m_BuildQueues.size(), 1u);
    EXPECT_EQ(orders.m_BuildQueues.front().m_SystemId, 0x51);
    // Build 0x32 is in the same system as the cancelled one, but the order id differs, so it is
    // left alone.
    EXPECT_EQ(orders.m_Builds.size(), 1u);
}

TEST(PlayerOrders, CancellingTheLastBuildOfARemovedNewDesignDropsTheDesign)
{
    PlayerOrders orders = WithTwoNewDesigns();
    orders.m_Builds.push_back({0x31, 0x41, 0x51});
    orders.m_Builds.push_back({0x32, 0x41, 0x51});
    orders.AddRemoveDesign(0x41); // built: the removal is kept
    EXPECT_EQ(orders.m_RemoveDesigns, (std::list<int32_t>{0x41}));

    orders.AddCancelBuild(0x51, 0x31); // another build still uses the design
    EXPECT_EQ(DesignIds(orders), (std::vector<int32_t>{0x41, 0x42}));
    EXPECT_EQ(orders.m_RemoveDesigns, (std::list<int32_t>{0x41}));

    // With its last build gone, nothing uses the new design that was marked for removal. Creation,
    // weapon groups and removal disappear together, and the build needs no cancellation. Design
    // 0x42 was never removed and keeps its entries.
    orders.AddCancelBuild(0x51, 0x32);
    EXPECT_TRUE(orders.m_Builds.empty());
    EXPECT_TRUE(orders.m_CancelBuilds.empty());
    EXPECT_TRUE(orders.m_RemoveDesigns.empty());
    EXPECT_EQ(DesignIds(orders), (std::vector<int32_t>{0x42}));
    EXPECT_EQ(GroupIds(orders), (std::vector<int32_t>{0x42}));
}

TEST(PlayerOrders, AFleetKeepsOneLayoutEntry)
{
    PlayerOrders orders;
    FleetLayout first;
    first.m_ExtraShipIds = {1};
    FleetLayout second;
    second.m_ExtraShipIds = {2, 3};
    orders.SetFleetLayout(0x91, first);
    orders.SetFleetLayout(0x92, first);
    // Replaces the entry for 0x91 where it stands, so that fleet stays in front. The entry for
    // 0x92 keeps the first layout.
    orders.SetFleetLayout(0x91, second);
    ASSERT_EQ(orders.m_FleetLayouts.size(), 2u);
    EXPECT_EQ(orders.m_FleetLayouts.front().m_FleetId, 0x91);
    EXPECT_EQ(orders.m_FleetLayouts.front().m_Layout.m_ExtraShipIds, (std::vector<int32_t>{2, 3}));
    EXPECT_EQ(orders.m_FleetLayouts.back().m_Layout.m_ExtraShipIds, (std::vector<int32_t>{1}));
}

TEST(PlayerOrders, CommandOrderAppliesEachStepToEveryRecordBeforeTheNext)
{
    // Every kind has exactly one place in the table.
    std::vector<int32_t> seen(ORDER_KIND_COUNT, 0);
    for (const OrderStep& step : kCommandOrder)
        for (int32_t i = 0; i < step.m_KindCount; ++i)
            ++seen[step.m_Kinds[i]];
    EXPECT_EQ(seen, std::vector<int32_t>(ORDER_KIND_COUNT, 1));

    // Apart from the player id both records are empty, yet each kind is still reported for each of
    // them. The callback has to cope with having nothing to do.
    PlayerOrders records[2];
    records[0].m_PlayerId = 1;
    records[1].m_PlayerId = 2;
    std::vector<std::pair<OrderKind, int32_t>> calls;
    // Logs kind and player in call order, which is what the comparison at the end checks.
    PlayerOrders::ForEachInCommandOrder(records, [&calls](OrderKind kind, PlayerOrders& record) {
        calls.emplace_back(kind, record.m_PlayerId);
    });

    // The kinds that form a step of their own, in the order applied. Design creation comes before
    // builds, which name a design by id, and design removal comes after both builds and
    // cancellations. Changing this order changes what an order finds already done by the others.
    const OrderKind single[] = {
        ORDER_NOTES,         ORDER_ABANDON,        ORDER_CANCEL_PROJECT, ORDER_START_PROJECT,
        ORDER_GIVE_SAVINGS,  ORDER_GIVE_RESEARCH,  ORDER_SYSTEM_RATES,   ORDER_CREATE_DESIGN,
        ORDER_BUILD,         ORDER_CANCEL_BUILD,   ORDER_BUILD_QUEUE,    ORDER_REMOVE_DESIGN,
        ORDER_WEAPON_GROUPS, ORDER_SUPPORT,        ORDER_TRANSFER_SHIPS, ORDER_FLEET_LAYOUT,
        ORDER_FLEET_NAME,    ORDER_AUTO_SUPPORT,   ORDER_GUARD,          ORDER_SHIP_ACTION,
        ORDER_FLEET_MOVE,    ORDER_RESEARCH_BOOST, ORDER_SURRENDER,
    };
    std::vector<std::pair<OrderKind, int32_t>> expected;
    for (OrderKind kind : single) {
        // The research step sits between system rates and design creation. It holds three kinds,
        // so player 1 gets modifiers, project and rate before player 2 gets the first of them.
        if (kind == ORDER_CREATE_DESIGN) {
            // The research settings go record by record.
            for (int32_t player : {1, 2})
                for (OrderKind research :
                     {ORDER_PERFORMANCE_MODIFIERS, ORDER_RESEARCH_PROJECT, ORDER_RESEARCH_RATE})
                    expected.emplace_back(research, player);
        }
        // A step with one kind visits both players before the next kind begins, for example notes
        // for 1, notes for 2, abandonment for 1. With 23 such kinds and the three for research,
        // two records give 52 calls.
        expected.emplace_back(kind, 1);
        expected.emplace_back(kind, 2);
    }
    EXPECT_EQ(calls, expected);
}

} // namespace

namespace {

// The two parts of a boost merge differently: the amounts are summed, 10 + 15 = 25, while the
// factor 0.5 replaces 0.25.
TEST(PlayerOrdersMerge, BoostsAddUpAndTheLastFactorWins)
{
    PlayerOrders orders;
    orders.AddBoost(10, 0.25f);
    orders.AddBoost(15, 0.5f);
    EXPECT_TRUE(orders.m_bBoostSet);
    EXPECT_EQ(orders.m_BoostAmount, 25);
    EXPECT_EQ(orders.m_BoostValue, 0.5f);
}

TEST(PlayerOrdersMerge, SettingsAreStoredAndASurrenderCanBeTakenBack)
{
    PlayerOrders orders;
    orders.SetResearchRate(0.4f);
    orders.SetResearchProject(-1);
    orders.SetPerformanceModifiers(0.5f, 1.5f, 2.0f);
    orders.SetSurrender(true, 0x205);
    EXPECT_TRUE(orders.m_bResearchRateSet && orders.m_bResearchProjectSet &&
                orders.m_bPerformanceModifiersSet);
    EXPECT_EQ(orders.m_ResearchRate, 0.4f);
    EXPECT_EQ(orders.m_ResearchProject, -1);
    EXPECT_EQ(orders.m_PerformanceModifiers[1], 1.5f);
    EXPECT_TRUE(orders.m_bSurrenderSet && orders.m_bSurrender);
    EXPECT_EQ(orders.m_SurrenderTarget, 0x205);

    // Clears the flag along with the choice and the target, so the saved record again carries a
    // bare false flag and no surrender values.
    orders.WithdrawSurrender();
    EXPECT_FALSE(orders.m_bSurrenderSet || orders.m_bSurrender);
    EXPECT_EQ(orders.m_SurrenderTarget, 0);
}

// The subject ids of a list, in list order.
template <class Entry, class Key> std::vector<int32_t> Keys(const std::list<Entry>& list, Key key)
{
    // Keeps repeated ids, so a list that appended where it should have replaced shows up as a
    // longer result.
    std::vector<int32_t> keys;
    for (const Entry& entry : list)
        keys.push_back(key(entry));
    return keys;
}

TEST(PlayerOrdersMerge, ALaterOrderAboutTheSameSubjectReplacesTheEarlierInPlace)
{
    // Orders about subjects 1, 2, then 1 again: two entries, subject 1 first
    // with the later values.
    PlayerOrders orders;
    PlayerRates rates;
    for (int32_t round : {0, 1}) {
        for (int32_t subject : round == 0 ? std::vector<int32_t>{1, 2} : std::vector<int32_t>{1}) {
            // Subjects 1 and 2 get the values 1 and 2 in the first round, and subject 1 gets 11 in
            // the second. A front entry holding 11 has therefore been replaced, and one holding 1
            // has not.
            const int32_t value = 10 * round + subject;
            rates.m_Trade = static_cast<float>(value);
            orders.SetSystemRates(subject, rates);
            PlayerNote note;
            note.m_SystemId = subject;
            note.m_Text = std::to_string(value);
            note.m_Turn = value;
            orders.SetNote(note);
            orders.SetShipAction(subject, value);
            orders.SetFleetMove(subject, {value});
            FleetLayout layout;
            layout.m_ExtraShipIds = {value};
            orders.SetFleetLayout(subject, layout);
            orders.SetFleetName(subject, std::to_string(value));
            // True in the first round and false in the second. The guard entry stays in the list
            // with a false value, unlike an abandonment, which is deleted when taken back.
            orders.SetGuard(subject, round == 0);
            // The turns differ between the two gift lists, value + 1 here and value + 2 below, so
            // a mix-up of the lists would be noticed: 12 against 13.
            orders.SetGiveSavings(subject, value, value + 1);
            orders.SetGiveResearch(subject, value, value + 2);
            orders.SetBuildQueue(subject, {value});
            WeaponGroupSet groups;
            // The bank number changes between rounds, from 1 to 11, which shows whether the new
            // set replaces the old one or is merged into it.
            groups.SetBankGroup(0, value, 1);
            orders.SetWeaponGroups(subject, groups);
        }
    }
    const std::vector<int32_t> subjects = {1, 2};
    EXPECT_EQ(Keys(orders.m_SystemRates, [](const SystemRatesOrder& e) { return e.m_SystemId; }), subjects);
    EXPECT_EQ(orders.m_SystemRates.front().m_Rates.m_Trade, 11.0f);
    EXPECT_EQ(Keys(orders.m_Notes, [](const PlayerNote& e) { return e.m_SystemId; }), subjects);
    EXPECT_EQ(orders.m_Notes.front().m_Text, "11");
    EXPECT_EQ(orders.m_Notes.front().m_Turn, 11);
    EXPECT_EQ(Keys(orders.m_ShipActions, [](const ShipActionOrder& e) { return e.m_ShipId; }), subjects);
    EXPECT_EQ(orders.m_ShipActions.front().m_Action, 11);
    EXPECT_EQ(Keys(orders.m_FleetMoves, [](const FleetMoveOrder& e) { return e.m_FleetId; }), subjects);
    EXPECT_EQ(orders.m_FleetMoves.front().m_Path, std::vector<int32_t>{11});
    EXPECT_EQ(Keys(orders.m_FleetLayouts, [](const FleetLayoutOrder& e) { return e.m_FleetId; }), subjects);
    EXPECT_EQ(orders.m_FleetLayouts.front().m_Layout.m_ExtraShipIds, std::vector<int32_t>{11});
    EXPECT_EQ(Keys(orders.m_FleetNames, [](const FleetNameOrder& e) { return e.m_FleetId; }), subjects);
    EXPECT_EQ(orders.m_FleetNames.front().m_Name, "11");
    EXPECT_EQ(Keys(orders.m_Guards, [](const GuardOrder& e) { return e.m_FleetId; }), subjects);
    EXPECT_FALSE(orders.m_Guards.front().m_bGuard);
    EXPECT_EQ(Keys(orders.m_GiveSavings, [](const GiftOrder& e) { return e.m_PlayerId; }), subjects);
    EXPECT_EQ(orders.m_GiveSavings.front().m_Amount, 11);
    EXPECT_EQ(orders.m_GiveSavings.front().m_Turns, 12);
    EXPECT_EQ(orders.m_GiveResearch.front().m_Turns, 13);
    EXPECT_EQ(Keys(orders.m_GiveResearch, [](const GiftOrder& e) { return e.m_PlayerId; }), subjects);
    EXPECT_EQ(Keys(orders.m_BuildQueues, [](const BuildQueueOrder& e) { return e.m_SystemId; }), subjects);
    EXPECT_EQ(orders.m_BuildQueues.front().m_BuildOrderIds, std::vector<int32_t>{11});
    EXPECT_EQ(Keys(orders.m_WeaponGroups, [](const WeaponGroupsOrder& e) { return e.m_DesignId; }), subjects);
    EXPECT_EQ(orders.m_WeaponGroups.front().m_Groups.GroupOfBank(0, 11), 1);
    // Bank 1 was assigned only in the first round. Reading group 0 shows that the later set
    // replaced the earlier one as a whole.
    EXPECT_EQ(orders.m_WeaponGroups.front().m_Groups.GroupOfBank(0, 1), 0);
}

TEST(PlayerOrdersMerge, SupportsTransfersBuildsAndDesignsAlwaysAppend)
{
    PlayerOrders orders;
    orders.AddSupport({0x51, true, 0, 0x81, 5.0f});
    // Equal in each field to the one before and still kept: a support is an act of its own, not a
    // setting that a later order overrides.
    orders.AddSupport({0x51, true, 0, 0x81, 5.0f});
    orders.AddTransfer({0x51, 0x91, {0x81}});
    orders.AddTransfer({0x51, 0x91, {0x81}});
    // The arguments run system, design, build order, the reverse of the order in which the entry
    // stores them. As all three are plain integers, a swap would compile without complaint.
    orders.AddBuild(0x51, 0x41, 0x31);
    orders.AddBuild(0x51, 0x41, 0x32);
    ShipBlueprint blueprint;
    blueprint.m_Name = "Lancer";
    orders.AddCreateDesign(blueprint, 0x41);
    // Even the design id may repeat here, since creations are not looked up by id when they are
    // added.
    orders.AddCreateDesign(blueprint, 0x41);
    EXPECT_EQ(orders.m_Supports.size(), 2u);
    EXPECT_EQ(orders.m_Transfers.size(), 2u);
    EXPECT_EQ(orders.m_CreateDesigns.size(), 2u);
    EXPECT_EQ(orders.m_CreateDesigns.back().m_Blueprint.m_Name, "Lancer");
    ASSERT_EQ(orders.m_Builds.size(), 2u);
    EXPECT_EQ(orders.m_Builds.back().m_BuildOrderId, 0x32);
    EXPECT_EQ(orders.m_Builds.back().m_DesignId, 0x41);
    EXPECT_EQ(orders.m_Builds.back().m_SystemId, 0x51);
}

TEST(PlayerOrdersMerge, AutoSupportsAreKeptPerFleetAndSupportType)
{
    PlayerOrders orders;
    orders.SetAutoSupport(0x91, 0, true);
    orders.SetAutoSupport(0x91, 1, true);
    // Matches the first entry by fleet and support type together. Switching off is stored as an
    // entry with a false value, and the entry for type 1 is not touched.
    orders.SetAutoSupport(0x91, 0, false);
    ASSERT_EQ(orders.m_AutoSupports.size(), 2u);
    EXPECT_EQ(orders.m_AutoSupports.front().m_SupportType, 0);
    EXPECT_FALSE(orders.m_AutoSupports.front().m_bOn);
    EXPECT_TRUE(orders.m_AutoSupports.back().m_bOn);
}

TEST(PlayerOrdersMerge, KeepingASystemTakesBackItsAbandonment)
{
    PlayerOrders orders;
    orders.SetAbandon(0x51, false); // nothing to take back
    EXPECT_TRUE(orders.m_Abandons.empty());
    orders.SetAbandon(0x51, true);
    orders.SetAbandon(0x52, true);
    // Repeating an abandonment adds nothing, so two entries remain for the two systems.
    orders.SetAbandon(0x51, true);
    EXPECT_EQ(orders.m_Abandons.size(), 2u);
    // Taking back deletes the entry instead of storing a false one.
    orders.SetAbandon(0x51, false);
    ASSERT_EQ(orders.m_Abandons.size(), 1u);
    EXPECT_EQ(orders.m_Abandons.front().m_SystemId, 0x52);
}

TEST(PlayerOrdersMerge, StartAndCancelOfOneProjectCancelEachOther)
{
    PlayerOrders orders;
    orders.AddStartProject(5);
    orders.AddStartProject(5);
    // One cancellation clears the project although it was started twice, and leaves no entry of
    // its own: the start never left this record.
    orders.AddCancelProject(5);
    EXPECT_TRUE(orders.m_StartProjects.empty());
    EXPECT_TRUE(orders.m_CancelProjects.empty());

    orders.AddCancelProject(6);
    orders.AddCancelProject(6);
    EXPECT_EQ(orders.m_CancelProjects, (std::list<int32_t>{6}));
    // The same in the other direction. Starting a project that this record cancels removes the
    // cancellation and adds no start.
    orders.AddStartProject(6);
    EXPECT_TRUE(orders.m_StartProjects.empty());
    EXPECT_TRUE(orders.m_CancelProjects.empty());

    orders.AddStartProject(7);
    // The ids differ, so the two orders have nothing to do with each other and both stay.
    orders.AddCancelProject(8);
    EXPECT_EQ(orders.m_StartProjects, (std::list<int32_t>{7}));
    EXPECT_EQ(orders.m_CancelProjects, (std::list<int32_t>{8}));
}

TEST(PlayerOrdersMerge, OrdersGivenAndTakenBackInOneTurnLeaveNoEntries)
{
    // Create then remove, no build: neither reaches the server.
    PlayerOrders orders;
    orders.AddCreateDesign(ShipBlueprint(), 0x41);
    orders.SetWeaponGroups(0x41, WeaponGroupSet());
    // The weapon groups must go as well, or they would name a design that is never created.
    orders.AddRemoveDesign(0x41);
    EXPECT_TRUE(orders.m_CreateDesigns.empty());
    EXPECT_TRUE(orders.m_RemoveDesigns.empty());
    EXPECT_TRUE(orders.m_WeaponGroups.empty());

    // Build then cancel: neither entry, and the queue order loses the build.
    orders.AddBuild(0x51, 0x77, 0x31);
    // The queue order holds only this build, so the cancellation empties it and the whole entry is
    // removed.
    orders.SetBuildQueue(0x51, {0x31});
    orders.AddCancelBuild(0x51, 0x31);
    EXPECT_TRUE(orders.m_Builds.empty());
    EXPECT_TRUE(orders.m_CancelBuilds.empty());
    EXPECT_TRUE(orders.m_BuildQueues.empty());

    // Create, build, remove (kept: a build uses it), cancel the build: all gone.
    orders.AddCreateDesign(ShipBlueprint(), 0x42);
    orders.AddBuild(0x51, 0x42, 0x32);
    orders.AddRemoveDesign(0x42);
    // Unlike the first case, the removal has to wait in its list, because the build still refers
    // to the design.
    EXPECT_EQ(orders.m_RemoveDesigns, (std::list<int32_t>{0x42}));
    orders.AddCancelBuild(0x51, 0x32);
    EXPECT_TRUE(orders.m_CreateDesigns.empty() && orders.m_RemoveDesigns.empty() && orders.m_Builds.empty() &&
                orders.m_CancelBuilds.empty());
}

TEST(PlayerOrdersMerge, RemovingAFleetsOrdersTakesItsFirstEntriesAndEveryAutoSupport)
{
    PlayerOrders orders;
    for (int32_t fleet : {0x91, 0x92}) {
        orders.SetFleetMove(fleet, {0x51});
        orders.SetFleetLayout(fleet, FleetLayout());
        orders.SetFleetName(fleet, "name");
        orders.SetGuard(fleet, true);
        orders.SetAutoSupport(fleet, 0, true);
        orders.SetAutoSupport(fleet, 1, true);
    }
    // A second entry for the fleet, as a record from elsewhere may hold.
    orders.m_FleetMoves.push_back({0x91, {0x52}});

    // Lists that keep one entry for a fleet lose only the first match, while auto supports, which
    // may hold one for each support type, lose all of theirs.
    orders.RemoveFleetOrders(0x91);
    auto fleetOf = [](const auto& e) { return e.m_FleetId; };
    // The moves were for 0x91, 0x92 and 0x91 again; the first goes and the extra one at the end
    // stays.
    EXPECT_EQ(Keys(orders.m_FleetMoves, fleetOf), (std::vector<int32_t>{0x92, 0x91}));
    EXPECT_EQ(orders.m_FleetMoves.back().m_Path, std::vector<int32_t>{0x52});
    EXPECT_EQ(Keys(orders.m_FleetLayouts, fleetOf), std::vector<int32_t>{0x92});
    EXPECT_EQ(Keys(orders.m_FleetNames, fleetOf), std::vector<int32_t>{0x92});
    EXPECT_EQ(Keys(orders.m_Guards, fleetOf), std::vector<int32_t>{0x92});
    EXPECT_EQ(Keys(orders.m_AutoSupports, fleetOf), (std::vector<int32_t>{0x92, 0x92}));
}

TEST(PlayerOrdersMerge, ResetCopyAndSelfAssignment)
{
    PlayerOrders full = MakeFullRecord();
    // The text taken before any copying is the reference for the comparisons that follow.
    const std::string saved = modeltest::SaveText(full);

    PlayerOrders copy(full);
    EXPECT_EQ(modeltest::SaveText(copy), saved);
    PlayerOrders assigned;
    // An old note that the assignment must replace. If it survived, the text would differ from the
    // saved one.
    assigned.m_Notes.emplace_back().m_Text = "old";
    assigned = full;
    EXPECT_EQ(modeltest::SaveText(assigned), saved);
    PlayerOrders& self = assigned;
    // An assignment that cleared its target before copying would lose the lists here, as source
    // and target are the same object.
    assigned = self;
    EXPECT_EQ(modeltest::SaveText(assigned), saved);

    full.Reset();
    PlayerOrders fresh;
    // The bytes include the player id, so the reset clears that too. They do not show values
    // behind a false flag, which are not written, so the modifiers and the boost amount are
    // checked on their own below.
    EXPECT_EQ(SavedBytes(full), SavedBytes(fresh));
    EXPECT_FALSE(full.m_bResearchRateSet || full.m_bResearchProjectSet || full.m_bBoostSet ||
                 full.m_bSurrenderSet || full.m_bPerformanceModifiersSet);
    EXPECT_EQ(full.m_PerformanceModifiers[0], 1.0f);
    EXPECT_EQ(full.m_BoostAmount, 0);
    // The copies keep their own lists.
    EXPECT_EQ(modeltest::SaveText(copy), saved);
}

} // namespace
