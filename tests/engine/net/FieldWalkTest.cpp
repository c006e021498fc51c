// The field walk on the real streams: one list writes exactly what the
// hand-written calls it replaces wrote, reads it back whole, and keeps the
// deliberate differences (older keys, optional fields, work of one direction)
// and the failure rules of a hand-written loader.
#include "engine/core/FieldWalk.h"

#include "engine/core/TextFileStream.h"
#include "engine/net/BitStream.h"
#include "engine/net/GZFileStream.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <list>
#include <map>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// BIT is positional and lives in memory; TEXT and GZ carry labels and are written through files
// with relative names, which is why the tests using them hold a ScopedTempDir. The enum is
// unscoped, so a failure message prints the kind as a number: 0 for BIT, 1 for TEXT, 2 for GZ.
enum StreamKind { BIT, TEXT, GZ };

// Takes the bytes raw, whitespace included. A file that cannot be opened gives an empty vector,
// not an error.
Bytes ReadFile(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs the callback on a fresh stream of the given kind and returns the finished bytes, so two
// ways of writing can be compared with a plain ==. Each call overwrites the file of the previous
// one, but the returned bytes are a copy.
Bytes WriteWith(StreamKind kind, const std::function<void(IDataStream&)>& write)
{
    switch (kind) {
    case BIT: {
        BitStream stream;
        write(stream);
        return Bytes(stream.GetData(), stream.GetData() + stream.GetSize());
    }
    case TEXT: {
        TextFileStream stream;
        EXPECT_TRUE(stream.OpenWrite("walk.txt"));
        write(stream);
        // Closing comes before ReadFile, since text still buffered in the stream would be missing
        // from the bytes.
        EXPECT_TRUE(stream.Close());
        return ReadFile("walk.txt");
    }
    case GZ: {
        GZFileStream stream;
        EXPECT_TRUE(stream.SetFile("walk.gz", "wb"));
        write(stream);
        // Passing no file ends the current one, so the compressed data is complete on disk before
        // it is read.
        EXPECT_TRUE(stream.SetFile(nullptr, nullptr));
        return ReadFile("walk.gz");
    }
    }
    return {};
}

// True when the read left the stream sound.
bool ReadWith(StreamKind kind, const Bytes& bytes, const std::function<void(IDataStream&)>& read)
{
    switch (kind) {
    case BIT: {
        // An empty vector becomes a stream of size 0, whose first read fails; the cut test relies
        // on this for its shortest prefix.
        BitStream stream(static_cast<const void*>(bytes.data()), static_cast<int32_t>(bytes.size()));
        read(stream);
        return !stream.HasFailed();
    }
    case TEXT: {
        TextFileStream stream;
        if (!stream.OpenReadBuffer(bytes.data(), bytes.size()))
            return false;
        read(stream);
        return !stream.HasFailed();
    }
    case GZ: {
        // The ofstream is a temporary that closes at the end of this statement, so the file is
        // complete before the GZ stream opens it.
        std::ofstream("walk.gz", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        GZFileStream stream;
        if (!stream.SetFile("walk.gz", "rb"))
            return false;
        read(stream);
        return !stream.HasFailed();
    }
    }
    return false;
}

// A one-byte enum with a negative value, so that the sign has to survive the widening to int32_t
// and the way back.
enum class Mood : int8_t { CALM = 1, ANGRY = -7 };

// A small record that lists its fields and is not itself an ISerializable.
struct Note {
    int32_t m_Turn = 0;
    std::string m_Text;

    // One template serves both directions: a writer passed as F stores each field and a reader
    // fills it. The order of the calls is the format on a positional stream.
    template <class F> void Fields(F& f)
    {
        f.Int("Trn", m_Turn);
        f.String("Txt", m_Text);
    }
    bool operator==(const Note&) const = default;
};

// A child record written by hand.
class Cargo : public ISerializable {
public:
    // Needed so that a vector of Cargo can be resized, as the round-trip test does.
    Cargo() = default;
    explicit Cargo(int32_t tons) : m_Tons(tons) {}
    void Save(IDataStream& stream) override { stream.WriteInt("Tons", m_Tons); }
    void Load(IDataStream& stream) override { stream.ReadInt("Tons", m_Tons); }
    // Written out because a defaulted comparison would also compare the ISerializable base.
    bool operator==(const Cargo& other) const { return m_Tons == other.m_Tons; }

    int32_t m_Tons = 0;
};

// Every form the walk offers, and the same record written by hand.
struct Sample {
    int32_t m_Count = 0;
    int16_t m_Short = 0;
    int8_t m_Tiny = 0;
    uint32_t m_Mask = 0;
    int32_t m_Turn = 0;
    Mood m_Mood = Mood::CALM;
    float m_Rate = 0.0f;
    bool m_bOn = false;
    std::string m_Name;
    char m_Tag[8] = {};
    uint8_t m_Raw[4] = {};
    Cargo m_Cargo;
    Note m_Note;
    Vec3 m_Position;
    std::vector<Cargo> m_Cargos;
    std::vector<int32_t> m_Values;
    std::vector<std::string> m_Names;
    std::vector<float> m_Boxed;
    std::vector<Note> m_Notes;
    std::vector<Note> m_Inline;
    float m_Late = 0.0f;

    template <class F> void Fields(F& f)
    {
        // Must match SaveByHand below call for call, in key, order and form; a field added to one
        // side alone makes the byte comparison fail. It also needs a value in FilledSample and a
        // term in operator==, or its round trip is not checked.
        f.Int("Cnt", m_Count);
        f.Int("Sh", m_Short);
        f.Int("Tn", m_Tiny);
        f.Int("Msk", m_Mask);
        f.Int("Trn", m_Turn, 16);
        f.Int("Md", m_Mood);
        f.Float("Rt", m_Rate);
        f.Bool("On", m_bOn);
        f.String("Nm", m_Name);
        f.Chars("Tag", m_Tag, sizeof(m_Tag));
        f.Bytes("Raw", m_Raw, sizeof(m_Raw));
        // Object takes three kinds of member here: an ISerializable (Cargo), a plain struct with
        // Fields (Note) and a Vec3. By hand the last two need a wrapper object.
        f.Object("Crg", m_Cargo);
        f.Object("Nt", m_Note);
        f.Object("Pos", m_Position);
        f.Vector("Crgs", m_Cargos);
        f.Vector("Vals", m_Values);
        f.Vector("Nms", m_Names);
        f.BoxedVector("Box", m_Boxed);
        f.Vector("Nts", m_Notes);
        // Unlike Vector, which writes a child object, List puts the count under its key and then
        // each entry's fields straight into the surrounding stream. The 100 bounds the count on
        // reading.
        f.List("NInl", m_Inline, 100, [](auto& each, Note& note) {
            each.Int("ITrn", note.m_Turn);
            each.String("ITxt", note.m_Text);
        });
        // Kept last, because the cut test takes an untouched m_Late as proof that nothing was read
        // past the cut.
        f.Optional().Float("Late", m_Late);
    }

    // The expected side of the comparison, made with direct stream calls and serializers and
    // without the walk. It is not const because WriteObject takes pointers to mutable objects.
    void SaveByHand(IDataStream& stream)
    {
        stream.WriteInt("Cnt", m_Count);
        StreamWriteInt16(stream, "Sh", m_Short);
        StreamWriteInt8(stream, "Tn", m_Tiny);
        // The cast keeps the bit pattern: 0xF0000001 travels as -268435455 and turns back into the
        // same mask on reading.
        stream.WriteInt("Msk", static_cast<int32_t>(m_Mask));
        stream.WriteInt("Trn", m_Turn, 16);
        stream.WriteInt("Md", static_cast<int32_t>(m_Mood));
        stream.WriteFloat("Rt", m_Rate);
        stream.WriteBool("On", m_bOn);
        stream.WriteString("Nm", m_Name.c_str());
        stream.WriteString("Tag", m_Tag);
        stream.WriteBytes("Raw", m_Raw, sizeof(m_Raw));
        stream.WriteObject("Crg", &m_Cargo);
        NoteObject note(m_Note);
        stream.WriteObject("Nt", &note);
        Vec3Serializer position(m_Position);
        stream.WriteObject("Pos", &position);
        RecordVectorSerializer<Cargo> cargos(m_Cargos);
        stream.WriteObject("Crgs", &cargos);
        ValueVectorSerializer<int32_t> values(m_Values);
        stream.WriteObject("Vals", &values);
        ValueVectorSerializer<std::string> names(m_Names);
        stream.WriteObject("Nms", &names);
        BoxedValueVectorSerializer<float> boxed(m_Boxed);
        stream.WriteObject("Box", &boxed);
        StructVectorSerializer<Note, NoteIo> notes(m_Notes);
        stream.WriteObject("Nts", &notes);
        stream.WriteInt("NInl", static_cast<int32_t>(m_Inline.size()));
        for (const Note& inlined : m_Inline) {
            stream.WriteInt("ITrn", inlined.m_Turn);
            stream.WriteString("ITxt", inlined.m_Text.c_str());
        }
        stream.WriteFloat("Late", m_Late);
    }

    bool operator==(const Sample& other) const
    {
        // The tag is compared up to its terminator, since it is written as a string and bytes
        // behind the terminator do not travel. The raw bytes are compared in full, zeros included.
        return m_Count == other.m_Count && m_Short == other.m_Short && m_Tiny == other.m_Tiny &&
               m_Mask == other.m_Mask && m_Turn == other.m_Turn && m_Mood == other.m_Mood &&
               m_Rate == other.m_Rate && m_bOn == other.m_bOn && m_Name == other.m_Name &&
               std::strcmp(m_Tag, other.m_Tag) == 0 && std::memcmp(m_Raw, other.m_Raw, sizeof(m_Raw)) == 0 &&
               m_Cargo == other.m_Cargo && m_Note == other.m_Note && m_Position.x == other.m_Position.x &&
               m_Position.y == other.m_Position.y && m_Position.z == other.m_Position.z &&
               m_Cargos == other.m_Cargos && m_Values == other.m_Values && m_Names == other.m_Names &&
               m_Boxed == other.m_Boxed && m_Notes == other.m_Notes && m_Inline == other.m_Inline &&
               m_Late == other.m_Late;
    }

    // Repeats the keys of Note::Fields by hand. Load stays empty because SaveByHand only writes
    // through it; reading back goes through the walk.
    struct NoteIo {
        static void Save(IDataStream& stream, const Note& note)
        {
            stream.WriteInt("Trn", note.m_Turn);
            stream.WriteString("Txt", note.m_Text.c_str());
        }
        static void Load(IDataStream&, Note&) {}
    };
    class NoteObject : public ISerializable {
    public:
        explicit NoteObject(Note& note) : m_Note(note) {}
        void Save(IDataStream& stream) override { NoteIo::Save(stream, m_Note); }
        void Load(IDataStream&) override {}

    private:
        // A reference, so the Note has to outlive the wrapper; in SaveByHand it is a member of the
        // sample being saved.
        Note& m_Note;
    };
};

Sample FilledSample()
{
    // Each field differs from its default, so one that is skipped on reading shows up. The values
    // also probe edges: -300 does not fit a byte, the raw bytes begin with a zero, and one string
    // in each of two lists is empty. The fractions are exact in binary, so comparing them with ==
    // is sound.
    Sample sample;
    sample.m_Count = -123456;
    sample.m_Short = -300;
    sample.m_Tiny = -5;
    sample.m_Mask = 0xF0000001u;
    sample.m_Turn = 4321;
    sample.m_Mood = Mood::ANGRY;
    sample.m_Rate = 0.375f;
    sample.m_bOn = true;
    sample.m_Name = "Vega line";
    std::strcpy(sample.m_Tag, "blue");
    const uint8_t raw[4] = {0, 0xFF, 0x10, 0x80};
    std::memcpy(sample.m_Raw, raw, sizeof(raw));
    sample.m_Cargo = Cargo(9);
    sample.m_Note = {12, "a note"};
    sample.m_Position = Vec3(1.5f, -2.0f, 1e6f);
    sample.m_Cargos = {Cargo(1), Cargo(2), Cargo(3)};
    sample.m_Values = {7, -8, 0};
    sample.m_Names = {"one", "", "three"};
    sample.m_Boxed = {0.5f, -0.25f};
    sample.m_Notes = {{1, "x"}, {2, "y"}};
    sample.m_Inline = {{3, "z"}, {4, ""}};
    sample.m_Late = 2.5f;
    return sample;
}

class FieldWalkOnStreams : public ::testing::TestWithParam<StreamKind> {
protected:
    // A member, so the directory exists for the whole of each parameterised case.
    qvtest::ScopedTempDir m_Dir;
};

TEST_P(FieldWalkOnStreams, WritesWhatTheHandWrittenCallsWroteAndReadsItBackWhole)
{
    // The default record covers empty strings and empty lists, the filled one covers content.
    for (Sample sample : {Sample(), FilledSample()}) {
        const Bytes walked = WriteWith(GetParam(), [&](IDataStream& s) { WriteFields(s, sample); });
        const Bytes byHand = WriteWith(GetParam(), [&](IDataStream& s) { sample.SaveByHand(s); });
        // For GZ this compares the compressed files themselves, not their unpacked content.
        EXPECT_EQ(walked, byHand);

        // Read over a record that holds other values, so every field must arrive.
        Sample read = FilledSample();
        read.m_Count = 99;
        // Seven cargos and five inline notes are more than either sample holds, so the read has to
        // drop surplus elements and not merely overwrite the first ones.
        read.m_Cargos.resize(7);
        read.m_Inline.resize(5);
        EXPECT_TRUE(ReadWith(GetParam(), walked, [&](IDataStream& s) { ReadFields(s, read); }));
        EXPECT_TRUE(read == sample);
    }
}

// An older file: it holds a key that is read but no longer written and lacks
// a field added later; work of one direction runs in that direction only.
struct Upgraded {
    int32_t m_Index = 0;
    // Never written by Fields; it changes only when an older file supplies "Out". That makes -1
    // the sign that the older key was not applied.
    int32_t m_Outcome = -1;
    float m_Added = 4.0f;
    int32_t m_Derived = 0;
    int32_t m_Saves = 0;

    template <class F> void Fields(F& f)
    {
        f.Int("Idx", m_Index);
        // Older files numbered the outcome the other way round under "Out".
        int32_t older = -1;
        // The result is true only when the key was really read. Without the test, a save or a
        // newer file would store 2 - (-1) = 3 over the current outcome. An older "Out" of 0
        // becomes 2.
        if (f.Legacy().Int("Out", older))
            m_Outcome = 2 - older;
        f.Optional().Float("Add", m_Added);
        // Has to follow the read of m_Index, since the work runs at its place in the list: an
        // index of 3 gives 30.
        f.LoadOnly([this] { m_Derived = m_Index * 10; });
        f.SaveOnly([this](IDataStream&) { ++m_Saves; });
    }
};

// A child object whose content is written by hand.
class HandWritten : public ISerializable {
public:
    // Holds a copy of the callback and runs it when the stream saves the object, which lets a test
    // put arbitrary fields inside a child object.
    explicit HandWritten(std::function<void(IDataStream&)> save) : m_Save(std::move(save)) {}
    void Save(IDataStream& stream) override { m_Save(stream); }
    void Load(IDataStream&) override {}

private:
    std::function<void(IDataStream&)> m_Save;
};

TEST(FieldWalk, OlderKeysAreReadOnlyFromLabelledStreamsAndMissingOptionalFieldsKeepTheirValue)
{
    qvtest::ScopedTempDir dir;
    // Only the labelled kinds can notice that a key is absent or old, so BIT is left out here.
    for (StreamKind kind : {TEXT, GZ}) {
        // In an object, as records are: the end of the data is no missing field.
        const Bytes older = WriteWith(kind, [](IDataStream& s) {
            HandWritten object([](IDataStream& inner) {
                inner.WriteInt("Idx", 3);
                inner.WriteInt("Out", 0);
            });
            s.WriteObject("Rec", &object);
        });
        Upgraded record;
        EXPECT_TRUE(ReadWith(kind, older, [&](IDataStream& s) { FieldReader(s).Object("Rec", record); }))
            << kind;
        EXPECT_EQ(record.m_Index, 3);
        EXPECT_EQ(record.m_Outcome, 2);
        EXPECT_EQ(record.m_Added, 4.0f) << "a field the file lacks keeps its value";
        EXPECT_EQ(record.m_Derived, 30) << "rebuilt on load";
        EXPECT_EQ(record.m_Saves, 0);
    }
    // Written now: no older key, and on a positional stream none is looked for.
    for (StreamKind kind : {BIT, TEXT, GZ}) {
        Upgraded saved;
        saved.m_Index = 5;
        saved.m_Added = 1.0f;
        const Bytes bytes = WriteWith(kind, [&](IDataStream& s) { WriteFields(s, saved); });
        // Saving bumps the counter in the saved record itself; WriteFields works on the object,
        // not on a copy.
        EXPECT_EQ(saved.m_Saves, 1);
        EXPECT_EQ(saved.m_Derived, 0) << "load work does not run on save";
        Upgraded read;
        EXPECT_TRUE(ReadWith(kind, bytes, [&](IDataStream& s) { ReadFields(s, read); })) << kind;
        EXPECT_EQ(read.m_Index, 5);
        // On BIT the data is just the index and the float. Looking for "Out" there would consume
        // the four bytes of 1.0f as an integer, spoiling both the outcome and m_Added.
        EXPECT_EQ(read.m_Outcome, -1);
        EXPECT_EQ(read.m_Added, 1.0f);
    }
}

// A cut message fails the stream wherever it is cut, reads nothing after the
// cut and keeps of an inline list only the elements that arrived whole.
TEST(FieldWalk, ACutBitStreamFailsAndKeepsOnlyWholeListElements)
{
    Sample sample = FilledSample();
    const Bytes full = WriteWith(BIT, [&](IDataStream& s) { WriteFields(s, sample); });
    // Tries each proper prefix, from no bytes at all to one byte short of the whole, so cuts fall
    // inside length prefixes, counts and values as well as between fields.
    for (size_t cut = 0; cut < full.size(); ++cut) {
        const Bytes part(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(cut));
        Sample read;
        // A marker on the last field. A plain short ReadInt on a BitStream stores zero, whereas
        // the walk has to leave this field as it was, even when the cut falls inside its own four
        // bytes.
        read.m_Late = -1.0f;
        EXPECT_FALSE(ReadWith(BIT, part, [&](IDataStream& s) { ReadFields(s, read); })) << cut;
        EXPECT_EQ(read.m_Late, -1.0f) << cut;
        EXPECT_LE(read.m_Inline.size(), sample.m_Inline.size());
        // The elements kept must be the leading ones, unchanged: with two stored, a cut inside the
        // second leaves one, never a half-filled note.
        for (size_t i = 0; i < read.m_Inline.size(); ++i)
            EXPECT_EQ(read.m_Inline[i], sample.m_Inline[i]) << cut;
    }
}

TEST(FieldWalk, CountsOutsideTheirBoundFailTheStreamAndLeaveTheListEmpty)
{
    qvtest::ScopedTempDir dir;
    struct Case {
        int32_t m_Count;
        bool m_bSound;
    };
    // The bound passed below is 100, so 101 is the first count over it. The last case lies above
    // the serializers' general limit as well.
    for (const Case& c : {Case{0, true}, Case{1, true}, Case{-1, false}, Case{101, false},
                          Case{kMaxSerializedCount + 1, false}}) {
        for (StreamKind kind : {BIT, TEXT}) {
            const Bytes bytes = WriteWith(kind, [&](IDataStream& s) {
                s.WriteInt("NInl", c.m_Count);
                // At most two entries follow the count. For 101 this tells the two failures apart:
                // a list that merely ran out of data would keep those two, while a refused count
                // leaves none.
                for (int32_t i = 0; i < c.m_Count && i < 2; ++i) {
                    s.WriteInt("ITrn", i);
                    s.WriteString("ITxt", "t");
                }
            });
            // Starts with three notes, so an empty result means the read cleared them.
            std::vector<Note> notes(3);
            const bool sound = ReadWith(kind, bytes, [&](IDataStream& s) {
                FieldReader reader(s, {"Test", false});
                reader.List("NInl", notes, 100, [](auto& each, Note& note) {
                    each.Int("ITrn", note.m_Turn);
                    each.String("ITxt", note.m_Text);
                });
            });
            EXPECT_EQ(sound, c.m_bSound) << c.m_Count;
            EXPECT_EQ(notes.size(), c.m_bSound ? static_cast<size_t>(c.m_Count) : 0u) << c.m_Count;
            // A count before entries the record places itself: the same bound.
            int32_t count = -5;
            EXPECT_EQ(
                ReadWith(kind, bytes, [&](IDataStream& s) { FieldReader(s).Count("NInl", count, 100); }),
                c.m_bSound);
            EXPECT_EQ(count, c.m_bSound ? c.m_Count : 0);
        }
    }
    // A vector as a child object is bounded the same way.
    for (StreamKind kind : {BIT, TEXT}) {
        std::vector<int32_t> values = {1, 2, 3};
        const Bytes bytes = WriteWith(kind, [&](IDataStream& s) { FieldWriter(s).Vector("Vals", values); });
        // Three stored values meet a bound of 2, and the five elements already present must go
        // too.
        std::vector<int32_t> read(5);
        EXPECT_FALSE(ReadWith(kind, bytes, [&](IDataStream& s) { FieldReader(s).Vector("Vals", read, 2); }));
        EXPECT_TRUE(read.empty());
    }
}

// A record that cannot be trusted without every field fails on the first one
// missing, but not on an optional one.
TEST(FieldWalk, WhenMissingFieldsFailTheFirstMissingRequiredFieldFailsTheStream)
{
    qvtest::ScopedTempDir dir;
    // The first member is a name, the second turns a missing required field into a failure of the
    // stream.
    const FieldReadOptions strict{"Strict", true};
    // Lacks "Out" as well as "Add", so this also shows that a strict read does not demand an older
    // key.
    const Bytes withoutOptional = WriteWith(TEXT, [](IDataStream& s) { s.WriteInt("Idx", 3); });
    Upgraded read;
    EXPECT_TRUE(ReadWith(TEXT, withoutOptional, [&](IDataStream& s) { ReadFields(s, read, strict); }));
    EXPECT_EQ(read.m_Index, 3);

    // "Idx" comes first in Fields and is absent, so the strict read stops there and never takes
    // the 2.0 that is present.
    const Bytes withoutRequired = WriteWith(TEXT, [](IDataStream& s) { s.WriteFloat("Add", 2.0f); });
    Upgraded strictRead;
    EXPECT_FALSE(ReadWith(TEXT, withoutRequired, [&](IDataStream& s) { ReadFields(s, strictRead, strict); }));
    EXPECT_EQ(strictRead.m_Added, 4.0f) << "nothing is read after the failure";
    Upgraded lenientRead;
    // The same bytes pass without the strict option: the absent index is passed over and "Add" is
    // still found by its label.
    EXPECT_TRUE(ReadWith(TEXT, withoutRequired, [&](IDataStream& s) { ReadFields(s, lenientRead); }));
    EXPECT_EQ(lenientRead.m_Added, 2.0f);
}

// A keyed table travels as its count and its entries in key order, reads
// back equal, and a cut one keeps only the entries that arrived whole.
TEST(FieldWalk, KeyedTablesRoundTripAndACutOneKeepsItsWholeEntries)
{
    qvtest::ScopedTempDir dir;
    // A generic lambda, so the same description of the table is used with the writer and with the
    // reader. The 10 is the bound on the entry count.
    const auto walk = [](auto& f, std::map<std::string, int32_t>& table) {
        f.Map("NEnt", table, 10, [](auto& each, std::string& key, int32_t& value) {
            each.String("Key", key);
            each.Int("Val", value);
        });
    };
    std::map<std::string, int32_t> table = {{"b", 2}, {"a", 1}, {"c", 3}};
    for (StreamKind kind : {BIT, TEXT, GZ}) {
        const Bytes bytes = WriteWith(kind, [&](IDataStream& s) {
            FieldWriter writer(s);
            walk(writer, table);
        });
        // The stale entry must vanish: reading replaces the table and does not merge into it.
        std::map<std::string, int32_t> read = {{"stale", 9}};
        EXPECT_TRUE(ReadWith(kind, bytes, [&](IDataStream& s) {
            FieldReader reader(s);
            walk(reader, read);
        }));
        EXPECT_EQ(read, table);
    }
    // The count promises three entries, but the data ends after the key "b". That key arrived
    // without its value, so it must not appear with a default one; only "a" remains.
    const Bytes bytes = WriteWith(BIT, [](IDataStream& s) {
        s.WriteInt(nullptr, 3);
        s.WriteString(nullptr, "a");
        s.WriteInt(nullptr, 1);
        s.WriteString(nullptr, "b");
    });
    std::map<std::string, int32_t> read;
    EXPECT_FALSE(ReadWith(BIT, bytes, [&](IDataStream& s) {
        FieldReader reader(s);
        reader.Map(nullptr, read, 10, [](auto& each, std::string& key, int32_t& value) {
            each.String(nullptr, key);
            each.Int(nullptr, value);
        });
    }));
    EXPECT_EQ(read, (std::map<std::string, int32_t>{{"a", 1}}));
}

// A list writes the same from a vector and a std::list, reads into either,
// and a count the data does not back allocates nothing ahead: the read stops
// at the first entry that does not arrive and keeps the entries before it.
// Both walkers tell a labelled stream from a positional one.
TEST(FieldWalk, ListsWriteAsListsAndGrowOnlyAsEntriesArrive)
{
    qvtest::ScopedTempDir dir;
    // Entries carry no label, on TEXT and GZ as well, so there they have to come back by their
    // order alone.
    const auto each = [](auto& f, int32_t& value) { f.Int(nullptr, value); };
    std::vector<int32_t> values = {4, 5, 6};
    std::list<int32_t> listed(values.begin(), values.end());
    for (StreamKind kind : {BIT, TEXT, GZ}) {
        const Bytes asList =
            WriteWith(kind, [&](IDataStream& s) { FieldWriter(s).List("N", values, 10, each); });
        const Bytes asStdList =
            WriteWith(kind, [&](IDataStream& s) { FieldWriter(s).List("N", listed, 10, each); });
        EXPECT_EQ(asStdList, asList);
        // Checks the walker from inside the callback. The returned bytes are dropped, and the file
        // this overwrites no longer matters because asList is already in memory.
        WriteWith(kind, [&](IDataStream& s) { EXPECT_EQ(FieldWriter(s).UsesLabels(), kind != BIT); });
        ReadWith(kind, asList, [&](IDataStream& s) { EXPECT_EQ(FieldReader(s).UsesLabels(), kind != BIT); });
        std::list<int32_t> read = {9};
        EXPECT_TRUE(
            ReadWith(kind, asList, [&](IDataStream& s) { FieldReader(s).List("N", read, 10, each); }));
        EXPECT_EQ(read, listed);
    }
    // The count equals the bound given below, so it is accepted, and the failure comes from the
    // second entry, which is absent.
    const Bytes cut = WriteWith(BIT, [](IDataStream& s) {
        s.WriteInt(nullptr, 1000000);
        s.WriteInt(nullptr, 7);
    });
    std::vector<int32_t> read;
    EXPECT_FALSE(
        ReadWith(BIT, cut, [&](IDataStream& s) { FieldReader(s).List(nullptr, read, 1000000, each); }));
    EXPECT_EQ(read, std::vector<int32_t>{7});
    // Reserving by the announced count would take room for a million integers, four megabytes, on
    // the word of an eight-byte message. Growing with the entries keeps the capacity near the one
    // that arrived.
    EXPECT_LT(read.capacity(), 1000u);
}

// A design record: older files lack its "AI" flag, which every message holds.
struct FlaggedDesign {
    bool m_bAI = true;
    int32_t m_Index = 0;

    template <class F> void Fields(F& f)
    {
        // Must stay readable in both worlds: a labelled file may lack the flag and m_bAI then
        // keeps its true, while on a positional stream the bytes at this place are the flag and
        // cannot be passed over.
        f.OptionalIfLabelled().Bool("AI", m_bAI);
        f.Int("Idx", m_Index);
    }
};

// Positional, and every read finds its field missing without the stream failing.
class GappedStream : public IDataStream {
public:
    // Each call returns false and does nothing else: no value is touched and no failure is
    // recorded. A BitStream cannot play this part, since it marks itself failed on a short read.
    bool ReadString(const char*, char*, size_t) override { return false; }
    bool ReadBool(const char*, bool&) override { return false; }
    bool ReadFloat(const char*, float&) override { return false; }
    bool ReadInt(const char*, int32_t&, int) override { return false; }
    bool ReadObject(const char*, ISerializable*) override { return false; }
    bool ReadBytes(const char*, void*, size_t) override { return false; }
    bool WriteString(const char*, const char*) override { return false; }
    bool WriteBool(const char*, bool) override { return false; }
    bool WriteFloat(const char*, float) override { return false; }
    bool WriteInt(const char*, int32_t, int) override { return false; }
    bool WriteObject(const char*, ISerializable*) override { return false; }
    bool WriteBytes(const char*, const void*, size_t) override { return false; }
    bool UsesLabels() const override { return false; }
};

// Optional where the stream has labels; on a positional stream, which cannot
// pass over a field, a strict record still requires it.
TEST(FieldWalk, AFieldOptionalIfLabelledIsRequiredOnPositionalStreams)
{
    qvtest::ScopedTempDir dir;
    const FieldReadOptions strict{"Strict", true};
    for (StreamKind kind : {BIT, TEXT, GZ}) {
        FlaggedDesign saved;
        // The opposite of the default, so a flag that was not read would show as true.
        saved.m_bAI = false;
        saved.m_Index = 7;
        const Bytes bytes = WriteWith(kind, [&](IDataStream& s) { WriteFields(s, saved); });
        FlaggedDesign read;
        EXPECT_TRUE(ReadWith(kind, bytes, [&](IDataStream& s) { ReadFields(s, read, strict); })) << kind;
        EXPECT_FALSE(read.m_bAI);
        EXPECT_EQ(read.m_Index, 7);
    }
    for (StreamKind kind : {TEXT, GZ}) {
        const Bytes older = WriteWith(kind, [](IDataStream& s) { s.WriteInt("Idx", 3); });
        FlaggedDesign read;
        EXPECT_TRUE(ReadWith(kind, older, [&](IDataStream& s) { ReadFields(s, read, strict); })) << kind;
        EXPECT_TRUE(read.m_bAI) << "a field the file lacks keeps its value";
        EXPECT_EQ(read.m_Index, 3);
    }
    GappedStream gapped;
    FlaggedDesign read;
    // The stream itself reports no failure, so the false result has to come from the strict rule
    // of the walk.
    EXPECT_FALSE(ReadFields(gapped, read, strict));
}

INSTANTIATE_TEST_SUITE_P(Streams, FieldWalkOnStreams, ::testing::Values(BIT, TEXT, GZ),
                         [](const ::testing::TestParamInfo<StreamKind>& info) {
                             // Names the cases Bit, Text and GZ in the test list in place of the
                             // bare indexes; gtest requires such names to be unique and free of
                             // spaces and punctuation.
                             return std::string(info.param == BIT    ? "Bit"
                                                : info.param == TEXT ? "Text"
                                                                     : "GZ");
                         });

} // namespace
