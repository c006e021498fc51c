/*
 * Checks how the model's records are written to data streams and read back: containers, object
 * references, save files, state lists, and setup, combat and client records. The usual path is to
 * save a record into a stream, load it into another object and compare fields, byte sizes or the
 * raw ints. Bit streams are positional, so there the read order must match the write order, while
 * labelled streams can pass over an entry. Several tests set process-wide state, such as the id
 * map or the report makers, and reset it at their end so that later tests do not see it.
 */
#include "ModelTestSupport.h"
#include "RecordTestSupport.h"
#include "engine/core/FileSystem.h"
#include "engine/net/NetworkIDMap.h"
#include "engine/net/NetworkObject.h"
#include "game/strategy/model/CombatParticipantList.h"
#include "game/strategy/model/CombatPlanetLinks.h"
#include "game/strategy/model/CombatResultRecord.h"
#include "game/strategy/model/EncounterLinks.h"
#include "game/strategy/model/GameSetupParams.h"
#include "game/strategy/model/GameStateLists.h"
#include "game/strategy/model/ModelIdFields.h"
#include "game/strategy/model/PayloadRecords.h"
#include "game/strategy/model/RecordContainers.h"
#include "game/strategy/model/SaveGameFile.h"
#include "game/strategy/model/StrategyPlayer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using modeltest::kAllStreams;

// The ints a bit stream holds, read back as ints.
std::vector<int32_t> IntsOf(const BitStream& stream)
{
    std::vector<int32_t> values;
    BitStream in(static_cast<const void*>(stream.GetData()), stream.GetSize());
    int32_t value = 0;
    // Stops before a partial int: 10 bytes give two values and the last 2 bytes are dropped. The
    // result matches what was written only for data made wholly of ints, since a one-byte bool
    // would shift everything after it.
    while (in.GetRemaining() >= 4 && in.ReadInt(nullptr, value))
        values.push_back(value);
    return values;
}

// Writes the record into a bit stream and reads it back into another.
void BitRoundTrip(ISerializable& from, ISerializable& to, int32_t* outSize = nullptr)
{
    BitStream out;
    // Calls Save directly instead of writing the record as a child object, so outSize counts just
    // what the record itself writes.
    from.Save(out);
    if (outSize)
        *outSize = out.GetSize();
    BitStream in(static_cast<const void*>(out.GetData()), out.GetSize());
    to.Load(in);
    EXPECT_FALSE(in.HasFailed());
    // A read that succeeds but leaves bytes behind is also an error: inside a larger positional
    // stream the next record would start at the wrong place.
    EXPECT_EQ(in.GetRemaining(), 0);
}

// Puts vectors of records, ints and strings, a single entry and a vector of such entries through
// the same pair of container functions. Load must take them in the order in which Save wrote them,
// because a bit stream ignores the labels and goes by position.
class ContainerHolder : public ISerializable {
public:
    void Save(IDataStream& stream) override
    {
        StreamWriteContainer(stream, "obs", m_Records);
        StreamWriteContainer(stream, "ids", m_Ids);
        StreamWriteContainer(stream, "names", m_Names);
        StreamWriteContainer(stream, "team", m_Team);
        StreamWriteContainer(stream, "teams", m_Teams);
    }
    void Load(IDataStream& stream) override
    {
        StreamReadContainer(stream, "obs", &m_Records);
        StreamReadContainer(stream, "ids", &m_Ids);
        StreamReadContainer(stream, "names", &m_Names);
        StreamReadContainer(stream, "team", &m_Team);
        StreamReadContainer(stream, "teams", &m_Teams);
    }

    std::vector<EncounterProgressEntry> m_Records;
    std::vector<int32_t> m_Ids;
    std::vector<std::string> m_Names;
    // Not a vector: a lone entry goes through the same functions but is written without a leading
    // count.
    AllianceState m_Team;
    std::vector<AllianceState> m_Teams;
};

TEST(RecordContainers, EmptyContainersWriteOnlyTheirCount)
{
    std::vector<EncounterProgressEntry> none;
    BitStream out;
    StreamWriteContainer(out, nullptr, none);
    EXPECT_EQ(out.GetSize(), 4);
    EXPECT_EQ(IntsOf(out), std::vector<int32_t>{0});

    // Starts with three entries, so an empty vector afterwards shows that reading a count of 0
    // clears what was there.
    std::vector<EncounterProgressEntry> full(3);
    BitStream in(static_cast<const void*>(out.GetData()), out.GetSize());
    StreamReadContainer(in, nullptr, &full);
    EXPECT_TRUE(full.empty());
}

TEST(RecordContainers, PairsRoundTripOnEveryStream)
{
    qvtest::ScopedTempDir dir;
    ContainerHolder holder;
    holder.m_Records.resize(2);
    // Entry 0 keeps its defaults and entry 1 gets values of its own, so a reader that mixed up the
    // two would be noticed.
    holder.m_Records[1].m_Undecided = 3;
    holder.m_Records[1].m_bInBattle = true;
    holder.m_Records[1].m_TimeLeft = 12.5f;
    holder.m_Ids = {4, -9};
    holder.m_Names = {"SLD_Intang", ""};
    holder.m_Team = {7, 0x3u, 0x10u};
    holder.m_Teams = {{-1, 0, 0}, {2, 5, 6}};
    for (auto kind : kAllStreams) {
        SCOPED_TRACE(modeltest::StreamName(kind));
        ContainerHolder loaded;
        modeltest::RoundTrip(kind, holder, loaded);
        // An ASSERT, because the lines below index into the vector and must not run if it came
        // back too short.
        ASSERT_EQ(loaded.m_Records.size(), 2u);
        EXPECT_EQ(loaded.m_Records[1].m_Undecided, 3);
        EXPECT_TRUE(loaded.m_Records[1].m_bInBattle);
        EXPECT_EQ(loaded.m_Records[1].m_TimeLeft, 12.5f);
        EXPECT_EQ(loaded.m_Ids, holder.m_Ids);
        EXPECT_EQ(loaded.m_Names, holder.m_Names);
        EXPECT_EQ(loaded.m_Team.m_AllianceId, 7);
        EXPECT_EQ(loaded.m_Team.m_NonAggressionMask, 0x10u);
        ASSERT_EQ(loaded.m_Teams.size(), 2u);
        EXPECT_EQ(loaded.m_Teams[1].m_AllianceMask, 5u);
    }
    // An entry is three ints and nothing else on the wire.
    BitStream out;
    StreamWriteContainer(out, nullptr, holder.m_Team);
    EXPECT_EQ(IntsOf(out), (std::vector<int32_t>{7, 3, 16}));
}

// Holds one record container under a label, as the model's records do.
class ProgressList : public ISerializable {
public:
    void Save(IDataStream& stream) override { StreamWriteContainer(stream, "prog", m_Entries); }
    void Load(IDataStream& stream) override { StreamReadContainer(stream, "prog", &m_Entries); }

    std::vector<EncounterProgressEntry> m_Entries;
};

TEST(RecordContainers, LoadingSizesTheVectorToTheStoredCount)
{
    qvtest::ScopedTempDir dir;
    for (auto kind : kAllStreams) {
        // A stored count of 0 has no entry to overwrite an old one, and a count of 2 has fewer
        // than the target's five, so both need the vector to shrink.
        for (size_t stored : {0u, 2u}) {
            SCOPED_TRACE(std::string(modeltest::StreamName(kind)) + " " + std::to_string(stored));
            ProgressList from;
            from.m_Entries.resize(stored);
            for (size_t i = 0; i < stored; ++i)
                from.m_Entries[i].m_Undecided = static_cast<int32_t>(10 + i);
            // A vector that already holds more than was stored keeps none of it.
            ProgressList to;
            to.m_Entries.resize(5);
            // The stored entries hold 10 and 11, so a -7 found after loading would be an old entry
            // that was never overwritten.
            for (EncounterProgressEntry& entry : to.m_Entries)
                entry.m_Undecided = -7;
            modeltest::RoundTrip(kind, from, to);
            ASSERT_EQ(to.m_Entries.size(), stored);
            for (size_t i = 0; i < stored; ++i)
                EXPECT_EQ(to.m_Entries[i].m_Undecided, static_cast<int32_t>(10 + i));
        }
    }
}

// Counts come from files and peers: one the stream cannot hold fails the
// stream and leaves the vector empty; a missing one reads as 0.
TEST(RecordContainers, BadOrMissingCountsLeaveTheVectorEmpty)
{
    // Covers the first count above the limit, the largest int and two negative ones; the limit
    // itself is not among the refused values.
    for (int32_t count : {kMaxSerializedCount + 1, INT32_MAX, -1, INT32_MIN}) {
        SCOPED_TRACE(count);
        BitStream out;
        out.WriteInt(nullptr, count);
        // A real entry follows the count, so the failure comes from the count and not from a
        // stream that merely has nothing after it.
        EncounterProgressEntry entry;
        out.WriteObject(nullptr, &entry);
        std::vector<EncounterProgressEntry> entries(3);
        BitStream in(static_cast<const void*>(out.GetData()), out.GetSize());
        modeltest::LogCapture log;
        StreamReadContainer(in, nullptr, &entries);
        EXPECT_TRUE(entries.empty());
        EXPECT_TRUE(in.HasFailed());
        EXPECT_NE(log.Err().find("RecordVectorSerializer: element count " + std::to_string(count) +
                                 " is out of range; container left empty.\n"),
                  std::string::npos)
            << log.Err();
    }

    ProgressList list;
    list.m_Entries.resize(3);
    modeltest::LogCapture log;
    // The prog block is present with nothing between BEGIN and END, so the count itself is what is
    // absent.
    modeltest::LoadText(list, "TXT\nprog\n\tBEGIN\n\tEND\n");
    EXPECT_TRUE(list.m_Entries.empty());
}

TEST(ObjectReferences, IdsResolveThroughTheGamesMap)
{
    NetworkIDMap ids;
    ASSERT_TRUE(ids.Init(2, 1, 0));
    NetworkObject object;
    const uint32_t id = ids.NextLocalID();
    ids.Insert(&object, id);
    // The field functions below take no map argument; they resolve ids through the map set here.
    SetStrategyIDMap(&ids);

    BitStream out;
    // A null reference is written as 0 and 0 reads back as null, so 0 can never serve as the id of
    // a real object.
    WriteIntField(out, nullptr, nullptr);
    WriteIntField(out, nullptr, &id);
    BitStream in(static_cast<const void*>(out.GetData()), out.GetSize());
    EXPECT_EQ(ReadIntFieldInto(in, nullptr), nullptr);
    EXPECT_EQ(ReadIntFieldInto(in, nullptr), &object);
    EXPECT_EQ(IntsOf(out)[0], 0);

    EXPECT_EQ(LookupNetworkObjectByID(&ids, id), &object);
    EXPECT_EQ(LookupNetworkObjectByID(&ids, 0), nullptr);
    EXPECT_EQ(LookupNetworkObjectByID(nullptr, id), nullptr);
    // The global setting must be cleared before ids goes out of scope, or it would point to a
    // destroyed map. The object leaves the map for a similar reason: it is declared later and so
    // is destroyed first.
    SetStrategyIDMap(nullptr);
    ids.Remove(&object);
}

TEST(SaveGameFileStreams, TextAndCompressedFilesOpenAsTheirKind)
{
    qvtest::ScopedTempDir dir;
    FileSystem::Shutdown();
    // Makes the temporary directory the root, so the plain file names below are created there.
    FileSystem::Initialise({dir.Path().string()});
    for (bool compressed : {false, true}) {
        const char* path = compressed ? "game.sav" : "text.sav";
        std::unique_ptr<IDataStream> stream;
        ASSERT_TRUE(SaveGameFile::OpenForWrite(path, stream, compressed));
        stream->WriteInt("Turn", 17);
        EXPECT_TRUE(SaveGameFile::Close(stream, compressed));
        // Close also gives up the stream, which lets the same pointer be used for the read below.
        EXPECT_EQ(stream, nullptr);

        // Starts out as the wrong answer, so the check below passes only if OpenForRead finds out
        // the kind from the file and sets the flag.
        bool isCompressed = !compressed;
        ASSERT_TRUE(SaveGameFile::OpenForRead(path, stream, isCompressed));
        EXPECT_EQ(isCompressed, compressed);
        // Only the uncompressed file opens as a TextFileStream; the compressed one must come back
        // as some other stream type.
        EXPECT_EQ(dynamic_cast<TextFileStream*>(stream.get()) != nullptr, !compressed);
        int32_t turn = 0;
        EXPECT_TRUE(stream->ReadInt("Turn", turn));
        EXPECT_EQ(turn, 17);
        EXPECT_TRUE(SaveGameFile::Close(stream, isCompressed));
    }
    std::unique_ptr<IDataStream> stream;
    bool isCompressed = false;
    // An empty or null path is refused in both directions, and the stream pointer stays null.
    EXPECT_FALSE(SaveGameFile::OpenForWrite("", stream, false));
    EXPECT_FALSE(SaveGameFile::OpenForWrite(nullptr, stream, true));
    EXPECT_FALSE(SaveGameFile::OpenForRead(nullptr, stream, isCompressed));
    EXPECT_EQ(stream, nullptr);
    FileSystem::Shutdown();
}

TEST(GameStateLists, WritersPutTheFieldsInTheirOrder)
{
    struct Case {
        const char* name;
        std::function<void(IDataStream&)> write;
        std::vector<int32_t> ints;
    };
    // Each list starts with its element count, so {5, 6} is written as 2, 5, 6. The Reversed
    // writers put an element's last field first: the one triple {1, 2, 3} becomes 1, 3, 2, 1,
    // where the leading 1 is the count. An empty list is the count 0 alone.
    const Case cases[] = {
        {"IntList",
         [](IDataStream& s) {
             WriteIntList(s, {5, 6});
         },
         {2, 5, 6}},
        {"TripleReversed",
         [](IDataStream& s) {
             WriteIntTripleReversed(s, {{1, 2, 3}});
         },
         {1, 3, 2, 1}},
        {"PairReversed",
         [](IDataStream& s) {
             WriteIntPairReversed(s, {{1, 2}});
         },
         {1, 2, 1}},
        {"Pair",
         [](IDataStream& s) {
             WriteIntPair(s, {{1, 2}});
         },
         {1, 1, 2}},
        {"Triple",
         [](IDataStream& s) {
             WriteIntTriple(s, {{1, 2, 3}});
         },
         {1, 1, 2, 3}},
        {"Empty", [](IDataStream& s) { WriteIntTriple(s, {}); }, {0}},
    };
    for (const Case& c : cases) {
        BitStream out;
        c.write(out);
        EXPECT_EQ(IntsOf(out), c.ints) << c.name;
    }
    // Bools take one byte: int, bool, int, int, float is 17 bytes an element.
    BitStream out;
    WriteIntBoolIntIntFloatList(out, {{1, true, 2, 3, 0.5f}, {4, false, 5, 6, 1.5f}});
    // The leading 4 bytes are the count, so two elements make 4 + 34 = 38 bytes. The size is
    // checked before further lists are added to the same stream.
    EXPECT_EQ(out.GetSize(), 4 + 2 * 17);
    std::vector<IntObjectEntry<EncounterProgressEntry>> objects(1);
    objects[0].m_Key = 8;
    objects[0].m_Object.m_TimeLeft = 2.0f;
    WriteIntObjectList(out, objects);
    std::vector<IntIntBoolEntry> flags = {{1, 2, true}};
    WriteIntIntBoolList(out, flags);
    std::vector<IntBoolEntry> bools = {{9, true}};
    WriteIntBoolList(out, bools);

    // The four lists lie back to back, so each reader must stop exactly at the end of its own
    // list, or the next one would take part of an element for its count.
    BitStream in(static_cast<const void*>(out.GetData()), out.GetSize());
    std::vector<IntBoolIntIntFloatEntry> entries;
    ASSERT_TRUE(ReadIntBoolIntIntFloatList(in, entries));
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].m_Third, 6);
    EXPECT_EQ(entries[1].m_Value, 1.5f);
    std::vector<IntObjectEntry<EncounterProgressEntry>> readObjects;
    ASSERT_TRUE(ReadIntObjectList(in, readObjects));
    EXPECT_EQ(readObjects[0].m_Key, 8);
    EXPECT_EQ(readObjects[0].m_Object.m_TimeLeft, 2.0f);
    std::vector<IntIntBoolEntry> readFlags;
    ASSERT_TRUE(ReadIntIntBoolList(in, readFlags));
    EXPECT_TRUE(readFlags[0].m_bFlag);
    std::vector<IntBoolEntry> readBools;
    ASSERT_TRUE(ReadIntBoolList(in, readBools));
    EXPECT_EQ(readBools[0].m_Value, 9);
    EXPECT_EQ(in.GetRemaining(), 0);

    modeltest::LogCapture log;
    BitStream bad;
    bad.WriteInt(nullptr, -1);
    BitStream badIn(static_cast<const void*>(bad.GetData()), bad.GetSize());
    // Holds an element beforehand, so the check below shows that a refused count also clears the
    // list, besides failing the stream and returning false.
    std::vector<int32_t> list = {1};
    EXPECT_FALSE(ReadIntList(badIn, list));
    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(badIn.HasFailed());
}

TEST(SetupRecords, VariantStreamsOnlyItsKindsChild)
{
    GameSetupVariant other;
    // For this kind there is no child to write, so the kind number is the whole record.
    other.m_Kind = 2;
    BitStream out;
    other.Save(out);
    EXPECT_EQ(IntsOf(out), std::vector<int32_t>{2});

    // A fresh settings record: 3 empty strings, 11 ints, 7 floats and a bool.
    GameSetupVariant fresh;
    GameSetupVariant loaded;
    // Differs from the default of 200 expected below, so that value must have come from the
    // stream.
    loaded.m_Settings.m_SystemCount = 5;
    int32_t size = 0;
    BitRoundTrip(fresh, loaded, &size);
    // The kind takes 4 bytes and each empty string 2 for its length: 4 + 6 + 44 + 28 + 1 = 83
    // bytes.
    EXPECT_EQ(size, 4 + 3 * 2 + 11 * 4 + 7 * 4 + 1);
    EXPECT_EQ(loaded.m_Settings.m_SystemCount, 200);
    EXPECT_EQ(loaded.m_Settings.m_MaxPlayers, 8);
    EXPECT_EQ(loaded.m_Settings.m_InitialSavings, 50000);
    EXPECT_NE(loaded.m_Settings.m_SpeciesMask, 0u);

    GameSetupParams params;
    params.m_bPasswordsEnabled = true;
    // The kind decides which child is written. Without this line the saved game's text would not
    // reach the stream and the comparison below would fail.
    params.m_Game.m_Kind = GameSetupVariant::KIND_SAVED_GAME;
    params.m_Game.m_SavedGame.m_Text = "Autosave";
    params.m_Timers.m_CombatLimit = 90.0f;
    GameSetupParams loadedParams;
    BitRoundTrip(params, loadedParams);
    EXPECT_TRUE(loadedParams.m_bPasswordsEnabled);
    EXPECT_EQ(loadedParams.m_Game.m_SavedGame.m_Text, "Autosave");
    EXPECT_EQ(loadedParams.m_Timers.m_CombatLimit, 90.0f);
    EXPECT_EQ(GameSetupParams().m_Timers.m_QueryExtraTime, 10.0f);
}

TEST(CombatParticipants, MergeReplacesByKeyAndAppends)
{
    CombatParticipantList list;
    list.m_Entries = {{1, 0, 6, 0}, {1, 1, 0, 0}};
    CombatParticipantList update;
    // The first two numbers of an entry are its key, the third is m_Decision and the fourth
    // m_Value. {1, 1, 4, 9} matches {1, 1, 0, 0} and replaces it where it stands, while {2, 0, 2,
    // 1} matches nothing and goes to the end, so two and two entries make three.
    update.m_Entries = {{1, 1, 4, 9}, {2, 0, 2, 1}};
    list.Merge(update);
    ASSERT_EQ(list.m_Entries.size(), 3u);
    EXPECT_EQ(list.m_Entries[1].m_Decision, 4);
    EXPECT_EQ(list.m_Entries[1].m_Value, 9);
    EXPECT_EQ(list.Find(2, 0)->m_Decision, 2);
    // 3 and 4 lie on either side of the boundary: a decision of 3 still counts as open.
    EXPECT_FALSE(CombatParticipantList::IsDecided(3));
    EXPECT_TRUE(CombatParticipantList::IsDecided(4));
    CombatParticipantList loaded;
    BitRoundTrip(list, loaded);
    ASSERT_EQ(loaded.m_Entries.size(), 3u);
    EXPECT_EQ(loaded.m_Entries[2].m_Encounter, 2);
    BitStream out;
    list.Save(out);
    // A count and four ints for each entry: 4 + 48 = 52 bytes.
    EXPECT_EQ(out.GetSize(), 4 + 3 * 16);
}

// The report of a kind the test registers: a pair-and-flag record.
std::unique_ptr<ISerializable> MakeReport()
{
    // The loader calls the maker registered for a kind to get an empty record to read into. A kind
    // whose maker is null cannot be read.
    return std::make_unique<IntPairFlagRecord>();
}

// Builds a result with content in many of its parts, for the tests below to send through a stream.
// The caller chooses only whether the planet flag is set.
CombatResultRecord MakeResult(bool withPlanet)
{
    CombatResultRecord result;
    result.m_bFlagB = true;
    result.m_ParticipantStats.resize(1);
    result.m_ParticipantStats[0].m_ResearchBonus = 0.5f;
    result.m_ParticipantStats[0].m_TacticalReports.push_back({});
    result.m_ParticipantStats[0].m_TacticalReports[0].m_ByThem.m_Damage = 3.5f;
    result.m_DamageStates.resize(1);
    result.m_DamageStates[0].m_ShipId = 33;
    result.m_DamageStates[0].m_Mounts = {{1.0f, 2.0f}};
    result.m_Quads.resize(1);
    result.m_NoEventPlayers = {4, 5};
    result.m_Figure2 = 77;
    result.m_Observers = {8};
    // GasCloud (11) and CrowsNest (12) carry no outcome record of the
    // game's own: the test's makers stand alone there.
    for (int32_t kind : {12, 11}) {
        // Kind 12 goes first, so in the test where it cannot be read the loader has to get past it
        // correctly to reach kind 11.
        CombatResultRecord::EncounterReport report;
        report.m_Kind = kind;
        report.m_pReport = std::make_unique<IntPairFlagRecord>();
        // Stores 120 for kind 12 and 110 for kind 11, so a test can tell which report came back.
        static_cast<IntPairFlagRecord*>(report.m_pReport.get())->m_A = kind * 10;
        result.m_Reports.push_back(std::move(report));
    }
    result.m_bHasPlanet = withPlanet;
    // Set even without the flag: PlanetPartOnlyWithItsFlag then expects to read 0, which shows
    // that the value was not written.
    result.m_PlanetState[3] = 12;
    return result;
}

TEST(CombatResults, RoundTripSkipsUnknownReportsOnLabelledStreams)
{
    qvtest::ScopedTempDir dir;
    // Only kind 11 gets a maker, which leaves kind 12 as the report to be skipped.
    RegisterEncounterReport(11, &MakeReport);
    CombatResultRecord result = MakeResult(true);
    for (auto kind : {modeltest::STREAM_TEXT, modeltest::STREAM_GZ}) {
        SCOPED_TRACE(modeltest::StreamName(kind));
        CombatResultRecord loaded;
        modeltest::LogCapture log;
        // The holders make the result a child object of the stream's top record, with the same
        // shape on the writing and the reading side.
        modeltest::ChildHolder from(result);
        modeltest::ChildHolder to(loaded);
        modeltest::RoundTrip(kind, from, to);
        EXPECT_NE(log.Err().find("skipping a report of kind 12"), std::string::npos);
        ASSERT_EQ(loaded.m_Reports.size(), 1u);
        // The cast is valid because the maker registered for kind 11 creates this type. 110 shows
        // that the surviving report kept its own data and took none from the skipped one.
        EXPECT_EQ(static_cast<IntPairFlagRecord*>(loaded.m_Reports[0].m_pReport.get())->m_A, 110);
        EXPECT_EQ(loaded.m_PlanetState[3], 12);
        EXPECT_EQ(loaded.m_Figure2, 77);
        EXPECT_EQ(loaded.m_NoEventPlayers, result.m_NoEventPlayers);
        ASSERT_EQ(loaded.m_ParticipantStats.size(), 1u);
        EXPECT_TRUE(loaded.m_ParticipantStats[0].m_TacticalReports[0].HasAttackFlag());
        EXPECT_EQ(loaded.m_DamageStates[0].m_Mounts[0].m_Maximum, 2.0f);
    }
    RegisterEncounterReport(11, nullptr);
}

// A peer's result is positional: a report it cannot read, a kind twice or
// more reports than kinds fail the record instead of misreading the rest.
TEST(CombatResults, APeersUnknownDoubledOrExcessReportsFailTheRecord)
{
    RegisterEncounterReport(11, &MakeReport);
    RegisterEncounterReport(12, &MakeReport);
    const auto addReport = [](CombatResultRecord& result, int32_t kind) {
        CombatResultRecord::EncounterReport report;
        report.m_Kind = kind;
        report.m_pReport = std::make_unique<IntPairFlagRecord>();
        result.m_Reports.push_back(std::move(report));
    };
    CombatResultRecord whole = MakeResult(false);
    CombatResultRecord twice = MakeResult(false);
    // MakeResult has already added a report of kind 11, so this one is the double.
    addReport(twice, 11);
    CombatResultRecord excess;
    // The loop includes kMaxReports itself and so adds one report more than allowed. It alternates
    // between the two kinds that have makers, so none of the reports is of an unknown kind.
    for (int32_t i = 0; i <= CombatResultRecord::kMaxReports; ++i)
        addReport(excess, i % 2 ? 11 : 12);
    const struct {
        CombatResultRecord* m_pResult;
        bool m_bReads;
        bool m_bWithoutCrowsNest; // the reader cannot make kind 12
    } cases[] = {
        {&whole, true, false}, {&whole, false, true}, {&twice, false, false}, {&excess, false, false}};
    for (const auto& c : cases) {
        // Set anew for each case, because the case before may have taken the maker away. The same
        // whole record is read in the first case and fails in the second, so the missing maker
        // alone makes the difference.
        RegisterEncounterReport(12, c.m_bWithoutCrowsNest ? nullptr : &MakeReport);
        BitStream out;
        modeltest::ChildHolder from(*c.m_pResult);
        out.WriteObject(nullptr, &from);
        CombatResultRecord loaded;
        modeltest::ChildHolder to(loaded);
        BitStream in(static_cast<const void*>(out.GetData()), out.GetSize());
        modeltest::LogCapture log;
        in.ReadObject(nullptr, &to);
        EXPECT_EQ(!in.HasFailed(), c.m_bReads) << c.m_pResult->m_Reports.size();
    }
    RegisterEncounterReport(11, nullptr);
    RegisterEncounterReport(12, nullptr);
}

TEST(CombatResults, PlanetPartOnlyWithItsFlag)
{
    RegisterEncounterReport(11, &MakeReport);
    RegisterEncounterReport(12, &MakeReport);
    // The two records differ in the planet flag alone, so the difference between their sizes is
    // exactly the planet part.
    CombatResultRecord without = MakeResult(false);
    CombatResultRecord with = MakeResult(true);
    int32_t sizeWithout = 0;
    int32_t sizeWith = 0;
    CombatResultRecord loaded;
    BitRoundTrip(without, loaded, &sizeWithout);
    EXPECT_EQ(loaded.m_Reports.size(), 2u);
    EXPECT_EQ(loaded.m_PlanetState[3], 0);
    CombatResultRecord loadedWith;
    BitRoundTrip(with, loadedWith, &sizeWith);
    EXPECT_EQ(loadedWith.m_PlanetState[3], 12);
    // Four planet values and the plague hit list's count (no hits).
    EXPECT_EQ(sizeWith - sizeWithout, 16 + 4);

    // A positional stream cannot pass over a report it cannot read.
    RegisterEncounterReport(12, nullptr);
    modeltest::LogCapture log;
    BitStream out;
    with.Save(out);
    BitStream in(static_cast<const void*>(out.GetData()), out.GetSize());
    CombatResultRecord refused;
    refused.Load(in);
    EXPECT_TRUE(in.HasFailed());
    RegisterEncounterReport(11, nullptr);
}

TEST(CombatResults, CutRecordsAreRefusedWhole)
{
    RegisterEncounterReport(11, &MakeReport);
    RegisterEncounterReport(12, &MakeReport);
    CombatResultRecord whole = MakeResult(true);
    BitStream out;
    whole.Save(out);
    const int32_t size = out.GetSize();
    // The cuts fall at the start, in the middle and at the end. The record closes with 16 bytes of
    // planet values and a 4-byte hit count, so size - 17 stops 3 bytes into the planet part and
    // size - 1 stops inside the count.
    for (int32_t cut : {0, 1, 2, 9, size / 2, size - 17, size - 1}) {
        SCOPED_TRACE(cut);
        modeltest::LogCapture log;
        BitStream in(static_cast<const void*>(out.GetData()), cut);
        CombatResultRecord kept;
        // These values must survive the failed Load and the other lists must stay empty: a record
        // is taken over complete or not at all, and never left half filled.
        kept.m_Figure2 = 5;
        kept.m_Observers = {3};
        kept.Load(in);
        EXPECT_TRUE(in.HasFailed());
        EXPECT_NE(log.Err().find("CombatResultRecord::Load: the record was cut short"), std::string::npos);
        EXPECT_EQ(kept.m_Figure2, 5);
        EXPECT_EQ(kept.m_Observers, (std::vector<int32_t>{3}));
        EXPECT_TRUE(kept.m_ParticipantStats.empty());
        EXPECT_TRUE(kept.m_Reports.empty());
    }
    RegisterEncounterReport(11, nullptr);
    RegisterEncounterReport(12, nullptr);
}

TEST(CombatResults, ParticipantIndexesOutsideTheListAreRefused)
{
    CombatResultRecord result = MakeResult(false);
    EXPECT_EQ(result.GetParticipantStats(0), &result.m_ParticipantStats[0]);
    // The result has one participant, so 1 is the first index past the end. Indexes outside the
    // list give null and a log message, and callers must be ready for the null.
    for (int32_t index : {-1, 1, 14}) {
        modeltest::LogCapture log;
        EXPECT_EQ(result.GetParticipantStats(index), nullptr) << index;
        EXPECT_NE(log.Err().find("CombatResultRecord::GetParticipantStats: no participant"),
                  std::string::npos);
    }
}

// A battle planet of the combat layer that took two kinds of plague hits.
class TestPlanet : public ICombatPlanet, public ICombatPlanetLinks {
public:
    void GetState(int32_t (&outValues)[4]) const override
    {
        // Gives 10, 11, 12 and 13, four distinct values that show whether the order is kept.
        for (int32_t i = 0; i < 4; ++i)
            outValues[i] = 10 + i;
    }
    PlagueHitList GetPlagueHits() const override
    {
        // Two of the three calls pass the same pair, and the list counts them together: it ends up
        // with two entries, the first of them with 2 hits.
        PlagueHitList hits;
        hits.AddHit(2, 0);
        hits.AddHit(3, 5);
        hits.AddHit(2, 0);
        return hits;
    }
    // The method is const but has to return a pointer that is not, and the planet stands for
    // itself here, so the cast is needed.
    ICombatPlanet* GetCombatPlanet() const override { return const_cast<TestPlanet*>(this); }
};

TEST(CombatResults, TheBattlePlanetTravelsWithItsFlag)
{
    EXPECT_EQ(GetCombatPlanet(), nullptr); // no combat planets yet
    TestPlanet planet;
    SetCombatPlanetLinks(&planet);
    CombatResultRecord result;
    // The result takes over the planet's four values and its hits, and sets the flag that makes
    // them part of the record.
    result.SetBattlePlanet(GetCombatPlanet());
    EXPECT_TRUE(result.m_bHasPlanet);
    CombatResultRecord loaded;
    BitRoundTrip(result, loaded);
    EXPECT_TRUE(loaded.m_bHasPlanet);
    EXPECT_EQ(loaded.m_PlanetState[0], 10);
    EXPECT_EQ(loaded.m_PlanetState[3], 13);
    EXPECT_EQ(loaded.m_PlagueHits, planet.GetPlagueHits());
    ASSERT_EQ(loaded.m_PlagueHits.GetHits().size(), 2u);
    EXPECT_EQ(loaded.m_PlagueHits.GetHits()[0].m_Hits, 2);
    CombatResultRecord copied(loaded);
    EXPECT_EQ(copied.m_PlagueHits, loaded.m_PlagueHits);

    // The hits are the record's last child object: 4 + 12 bytes per hit.
    CombatResultRecord noHits = result;
    noHits.m_PlagueHits.Clear();
    int32_t withSize = 0;
    int32_t withoutSize = 0;
    CombatResultRecord scratch;
    BitRoundTrip(noHits, scratch, &withoutSize);
    BitRoundTrip(result, scratch, &withSize);
    EXPECT_EQ(withSize - withoutSize, 2 * 12);

    // An over-long list from a peer refuses the whole record.
    BitStream out;
    noHits.Save(out);
    std::vector<uint8_t> bytes(out.GetData(), out.GetData() + out.GetSize());
    const int32_t hugeCount = 5000;
    // With no hits the record ends in its hit count, so these last four bytes are that count. The
    // stream now claims 5000 hits and has no data behind them.
    std::memcpy(bytes.data() + bytes.size() - 4, &hugeCount, 4);
    BitStream in(static_cast<const void*>(bytes.data()), static_cast<int32_t>(bytes.size()));
    {
        modeltest::LogCapture log;
        scratch.Load(in);
    }
    EXPECT_TRUE(in.HasFailed());
    // scratch was last filled from result in the size comparison above, so it must still hold
    // result's hits.
    EXPECT_EQ(scratch.m_PlagueHits, result.m_PlagueHits) << "the record read into is left as it was";

    // Without a planet the record ends after its reports.
    loaded.SetBattlePlanet(nullptr);
    EXPECT_FALSE(loaded.m_bHasPlanet);
    EXPECT_TRUE(loaded.m_PlagueHits.IsEmpty());
    EXPECT_EQ(loaded.m_PlanetState[0], 0);
    CombatResultRecord plain;
    int32_t size = 0;
    BitRoundTrip(loaded, plain, &size);
    CombatResultRecord empty;
    int32_t emptySize = 0;
    BitRoundTrip(empty, plain, &emptySize);
    // The same size as a record that never had a planet, so nothing of the removed one is written.
    EXPECT_EQ(size, emptySize);
    // planet is a local object, so the links have to be taken back before it is destroyed.
    SetCombatPlanetLinks(nullptr);
    EXPECT_EQ(GetCombatPlanet(), nullptr);
}

TEST(PayloadRecords, PositionalSizesAndDefaults)
{
    struct Case {
        ISerializable* record;
        int32_t size;
    };
    IntPairFlagRecord pair;
    EXPECT_EQ(pair.m_A, -1);
    IntTripleFloatPairRecord relation;
    EncounterProgressEntry progress;
    UserNameEntry user;
    EXPECT_EQ(user.m_Slot, 255);
    ShipDamageState damage;
    // Sizes are in bytes, with 4 for an int or float, 1 for a bool and 2 for the length of an
    // empty string. The progress entry, for example, is an int, a bool and a float: 4 + 1 + 4 = 9.
    const Case cases[] = {{&pair, 9}, {&relation, 20}, {&progress, 9}, {&user, 2 + 8}, {&damage, 4 + 12 + 4}};
    for (const Case& c : cases) {
        BitStream out;
        c.record->Save(out);
        EXPECT_EQ(out.GetSize(), c.size);
    }
    user.m_Name = "Ann";
    user.m_Slot = 3;
    UserNameEntry loadedUser;
    BitRoundTrip(user, loadedUser);
    EXPECT_EQ(loadedUser.m_Slot, 3);
    // m_Status was not set above, so this is its default carried through the stream.
    EXPECT_EQ(loadedUser.m_Status, 255);
    EXPECT_EQ(loadedUser.m_Name, "Ann");
}

TEST(PayloadRecords, ClientRecordsRoundTrip)
{
    ClientStateRecord state;
    state.m_Text3 = "lobby";
    state.m_Floats[4] = 2.5f;
    state.m_bFlag = true;
    state.m_Tail[1] = -1.0f;
    ClientStateRecord loadedState;
    int32_t size = 0;
    BitRoundTrip(state, loadedState, &size);
    // The text "lobby" adds 5 bytes to the three string lengths, so the total is 11 + 44 + 28 + 1
    // = 84.
    EXPECT_EQ(size, (3 * 2 + 5) + 11 * 4 + 7 * 4 + 1); // three strings, 11 ints, 7 floats, a bool
    EXPECT_EQ(loadedState.m_Text3, "lobby");
    EXPECT_EQ(loadedState.m_Floats[4], 2.5f);
    EXPECT_TRUE(loadedState.m_bFlag);
    EXPECT_EQ(loadedState.m_Tail[1], -1.0f);

    NetworkClientEntry entry;
    entry.m_B = "Ann";
    entry.m_Color.m_Code[0] = 3;
    entry.m_bI = true;
    NetworkClientEntry loadedEntry;
    // Fields not compared below are still checked in one way: BitRoundTrip expects Load to use up
    // every byte that Save wrote.
    BitRoundTrip(entry, loadedEntry);
    EXPECT_EQ(loadedEntry.m_B, "Ann");
    EXPECT_EQ(loadedEntry.m_Color.m_Code[0], 3);
    EXPECT_TRUE(loadedEntry.m_bI);
}

} // namespace
