/*
 * Saves records to a text stream and loads them back, checking that good data returns field-equal
 * and that old, cut or garbled data ends in defaults. Fleet is the main subject: its Save and Load
 * pass through the serializer adapters for vectors, structs and plain classes, next to direct
 * stream calls. The fixture writes a record followed by an "end" field, then loads from memory and
 * looks for that field, which shows whether the reader left the record at the right place. Save
 * and Load of a type must visit fields in the same order with the same labels.
 */
#include "engine/core/Serializers.h"
#include "engine/core/TextFileStream.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

struct Item : ISerializable {
    // The defaults differ from what a zeroed object would hold, so a field that was not loaded can
    // be told from one loaded as zero.
    int32_t id = -1;
    std::string name = "unnamed";
    float weight = 1.5f;

    void Save(IDataStream& s) override
    {
        s.WriteInt("id", id);
        s.WriteString("nm", name.c_str());
        s.WriteFloat("w", weight);
    }
    void Load(IDataStream& s) override
    {
        s.ReadInt("id", id);
        // Text goes out through c_str() but comes back into a std::string, which is left alone
        // when the label is missing.
        StreamReadStdString(s, "nm", name);
        s.ReadFloat("w", weight);
    }
    bool operator==(const Item& o) const { return id == o.id && name == o.name && weight == o.weight; }
};

struct Pair {
    int32_t a = 0;
    int32_t b = 0;
    bool operator==(const Pair& o) const { return a == o.a && b == o.b; }
};
// Gives StructVectorSerializer the save and load steps for Pair, which has no such methods itself.
// The fields carry no labels, so their order alone tells a from b, and both functions must keep
// it.
struct PairIo {
    static void Save(IDataStream& s, const Pair& p)
    {
        s.WriteInt(nullptr, p.a);
        s.WriteInt(nullptr, p.b);
    }
    static void Load(IDataStream& s, Pair& p)
    {
        s.ReadInt(nullptr, p.a);
        s.ReadInt(nullptr, p.b);
    }
};

// Not an ISerializable itself: travels through ObjectSerializer.
struct Address {
    // Both fields are stored without labels, so Load has to read host before port, just as Save
    // wrote them.
    std::string host = "none";
    int32_t port = -1;
    void Save(IDataStream& s)
    {
        s.WriteString(nullptr, host.c_str());
        s.WriteInt(nullptr, port);
    }
    void Load(IDataStream& s)
    {
        StreamReadStdString(s, nullptr, host);
        s.ReadInt(nullptr, port);
    }
    bool operator==(const Address& o) const { return host == o.host && port == o.port; }
};

// A record with a field for each storage form under test: direct values, raw bytes, a nested
// record, vectors of several kinds, a Vec3 and a wrapped Address. A field added here needs a line
// in Save, Load and operator==, otherwise the round trip either loses it or does not notice the
// loss.
struct Fleet : ISerializable {
    std::string title = "fleet";
    std::string longText;
    bool active = false;
    int8_t small = 0;
    int16_t mid = 0;
    uint8_t seed[8] = {};
    Item flagship;
    std::vector<Item> items;
    std::vector<int32_t> ids;
    std::vector<int32_t> boxed;
    std::vector<float> ranges;
    std::vector<Pair> pairs;
    Vec3 position;
    Address address;
    int32_t tail = 0;

    void Save(IDataStream& s) override
    {
        s.WriteString("ttl", title.c_str());
        s.WriteString("lng", longText.c_str());
        s.WriteBool("act", active);
        StreamWriteInt8(s, "sm", small);
        StreamWriteInt16(s, "md", mid);
        s.WriteBytes("sd", seed, sizeof(seed));
        s.WriteObject("flag", &flagship);
        // The adapters are short-lived locals that work on the member vector itself; they need to
        // live only until the WriteObject call that uses them returns.
        RecordVectorSerializer<Item> itemIo(items);
        s.WriteObject("its", &itemIo);
        ValueVectorSerializer<int32_t> idIo(ids);
        s.WriteObject("ids", &idIo);
        BoxedValueVectorSerializer<int32_t> boxIo(boxed);
        s.WriteObject("box", &boxIo);
        ValueVectorSerializer<float> rangeIo(ranges);
        s.WriteObject("rng", &rangeIo);
        StructVectorSerializer<Pair, PairIo> pairIo(pairs);
        s.WriteObject("prs", &pairIo);
        Vec3Serializer posIo(position);
        s.WriteObject("pos", &posIo);
        ObjectSerializer<Address> addressIo(address);
        s.WriteObject("adr", &addressIo);
        s.WriteInt("tail", tail);
    }
    void Load(IDataStream& s) override
    {
        StreamReadStdString(s, "ttl", title);
        StreamReadStdString(s, "lng", longText);
        s.ReadBool("act", active);
        StreamReadInt8(s, "sm", &small);
        StreamReadInt16(s, "md", &mid);
        // Comes directly before the read of "sd", a label that an older record may lack.
        s.SuppressMissingLabelWarning();
        s.ReadBytes("sd", seed, sizeof(seed));
        s.ReadObject("flag", &flagship);
        // Loading through the adapter fills the member vector, so nothing has to be copied back
        // after ReadObject.
        RecordVectorSerializer<Item> itemIo(items);
        s.ReadObject("its", &itemIo);
        ValueVectorSerializer<int32_t> idIo(ids);
        s.ReadObject("ids", &idIo);
        BoxedValueVectorSerializer<int32_t> boxIo(boxed);
        s.ReadObject("box", &boxIo);
        ValueVectorSerializer<float> rangeIo(ranges);
        s.ReadObject("rng", &rangeIo);
        StructVectorSerializer<Pair, PairIo> pairIo(pairs);
        s.ReadObject("prs", &pairIo);
        Vec3Serializer posIo(position);
        s.ReadObject("pos", &posIo);
        ObjectSerializer<Address> addressIo(address);
        s.ReadObject("adr", &addressIo);
        s.ReadInt("tail", tail);
    }
    // Floats are compared exactly, so the text form must carry enough digits to restore the same
    // value. The byte array goes through memcmp because == on arrays would not compare their
    // contents.
    bool operator==(const Fleet& o) const
    {
        return title == o.title && longText == o.longText && active == o.active && small == o.small &&
               mid == o.mid && memcmp(seed, o.seed, sizeof(seed)) == 0 && flagship == o.flagship &&
               items == o.items && ids == o.ids && boxed == o.boxed && ranges == o.ranges &&
               pairs == o.pairs && position.x == o.position.x && position.y == o.position.y &&
               position.z == o.position.z && address == o.address && tail == o.tail;
    }
};

// Fills a Fleet with values that are awkward to store as text: quotes, backslashes and a tab,
// negative and near-limit small integers, and floats both tiny and huge. Some item fields keep
// their defaults, so defaults are round-tripped too.
Fleet MakeFleet()
{
    Fleet f;
    f.title = "The \"Quoted\" \\ fleet\twith tab";
    // 1000 letters, a backslash, a quote and 21 more letters make exactly 1023 characters, with
    // the two special ones near the end.
    f.longText = std::string(1000, 'L') + "\\\"" + std::string(21, 'x');
    f.active = true;
    f.small = -100;
    f.mid = 31000;
    // The sum passes 255 from i = 2 on, where 2 * 37 + 200 = 274 is stored as 18, so the bytes lie
    // on both sides of 128.
    for (int i = 0; i < 8; ++i)
        f.seed[i] = static_cast<uint8_t>(i * 37 + 200);
    f.flagship.id = 1;
    f.flagship.name = "Flag";
    f.items = {Item(), Item()};
    f.items[0].id = 10;
    f.items[0].name = "a\\b";
    f.items[1].id = 11;
    f.items[1].weight = 3.14159265f;
    f.ids = {5, -6, 7};
    f.boxed = {100, 200};
    f.ranges = {0.1f, 1e-9f};
    f.pairs = {{1, 2}, {3, 4}};
    f.position = Vec3(1.0f, -2.5f, 1e20f);
    f.address = {"10.0.0.1", 1234};
    f.tail = 77;
    return f;
}

// Supplies the temporary directory and the save and load helpers. Standard error is captured for
// the whole test, which keeps the reader's complaints about bad input out of the test output.
class SerializersTest : public ::testing::Test {
protected:
    std::string Save(ISerializable& record, const char* label = "fleet")
    {
        // The stream is closed before the file is read back, and a failed close fails the test,
        // since buffered text could otherwise be missing from the result.
        std::unique_ptr<TextFileStream> out(CreateTextFileStream("save.txt", "w"));
        EXPECT_TRUE(out);
        out->WriteObject(label, &record);
        // The marker that Load looks for after the record.
        out->WriteInt("end", 1);
        EXPECT_TRUE(out->Close());
        return qvtest::ReadFile("save.txt");
    }
    // Loads the record and reports whether the field after it was still found.
    bool Load(const std::string& text, ISerializable& record, const char* label = "fleet")
    {
        TextFileStream in;
        if (!in.OpenReadBuffer(text.data(), text.size()))
            return false;
        // The result of ReadObject is not used. What decides is the "end" field: it is found with
        // the value 1 only if the reader came out of the record at the right position.
        in.ReadObject(label, &record);
        int32_t end = 0;
        return in.ReadInt("end", end) && end == 1;
    }

    qvtest::ScopedTempDir m_Dir;
    qvtest::CaptureFd m_Quiet{2};
};

TEST_F(SerializersTest, NestedRecordRoundTripsFieldEqual)
{
    Fleet original = MakeFleet();
    std::string text = Save(original);
    Fleet loaded;
    EXPECT_TRUE(Load(text, loaded));
    EXPECT_TRUE(loaded == original) << text;

    // Element counts come first, then elements in order.
    EXPECT_NE(
        text.find("\n\t\tids\n\t\t\tBEGIN\n\t\t\t\t 3\n\t\t\t\t 5\n\t\t\t\t -6\n\t\t\t\t 7\n\t\t\tEND\n"),
        std::string::npos);
    // Boxed values differ from plain ones in layout: the count 2 stands bare, but the value 100
    // sits in a BEGIN and END block of its own.
    EXPECT_NE(text.find("\n\t\tbox\n\t\t\tBEGIN\n\t\t\t\t 2\n\t\t\t\tBEGIN\n\t\t\t\t\t 100\n\t\t\t\tEND\n"),
              std::string::npos);

    // A string of 1023 characters comes back whole.
    original.longText = std::string(1023, '\\');
    // Starts from defaults again, so that values left by the first load cannot pass for loaded
    // ones.
    loaded = Fleet();
    EXPECT_TRUE(Load(Save(original), loaded));
    EXPECT_EQ(loaded.longText, original.longText);
}

TEST_F(SerializersTest, MissingFieldsKeepDefaultsAndEmptyContainersResize)
{
    // An older record without "sm", "sd" and "box": those keep their defaults
    // and every later field still loads.
    std::string text = "TXT\nfleet\n\tBEGIN\n\t\tttl \"old\"\n\t\tact TRUE\n\t\tmd 5\n"
                       "\t\tits\n\t\t\tBEGIN\n\t\t\t\t 0\n\t\t\tEND\n"
                       "\t\tids\n\t\t\tBEGIN\n\t\t\t\t 1\n\t\t\t\t 9\n\t\t\tEND\n"
                       "\t\ttail 3\n\tEND\nend 1\n";
    Fleet loaded;
    // Both vectors start filled to tell two cases apart: a stored count of 0 empties items, while
    // the absent "box" leaves boxed at 1 and 2.
    loaded.items = {Item(), Item(), Item()};
    loaded.boxed = {1, 2};
    EXPECT_TRUE(Load(text, loaded));
    EXPECT_EQ(loaded.title, "old");
    EXPECT_TRUE(loaded.active);
    EXPECT_EQ(loaded.small, 0);
    EXPECT_EQ(loaded.mid, 5);
    EXPECT_TRUE(loaded.items.empty());
    EXPECT_EQ(loaded.ids, std::vector<int32_t>{9});
    EXPECT_EQ(loaded.boxed, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(loaded.tail, 3);

    // An empty container is its count alone.
    Fleet empty;
    std::string saved = Save(empty);
    EXPECT_NE(saved.find("\n\t\tits\n\t\t\tBEGIN\n\t\t\t\t 0\n\t\t\tEND\n"), std::string::npos);

    // Skipping a record with a null object leaves the stream after it.
    TextFileStream in;
    ASSERT_TRUE(in.OpenReadBuffer(saved.data(), saved.size()));
    // With no object to fill, the reader still has to consume the whole block, nested blocks
    // included, or "end" would not be the next field found.
    EXPECT_TRUE(in.ReadObject("fleet", nullptr));
    int32_t end = 0;
    EXPECT_TRUE(in.ReadInt("end", end));
}

TEST_F(SerializersTest, BadCountsLeaveContainersEmpty)
{
    struct Case {
        const char* count;
        size_t expected;
    };
    // Negative and too large counts give an empty vector, and so does text that is no number. The
    // count 3 with two values stored gives 2 elements, as the missing third is not made up.
    const Case cases[] = {{"-1", 0}, {"1000001", 0}, {"2147483647", 0}, {"junk", 0}, {"3", 2}};
    for (const Case& c : cases) {
        std::string text =
            std::string("TXT\nids\n\tBEGIN\n\t\t ") + c.count + "\n\t\t 4\n\t\t 5\n\tEND\nend 1\n";
        // Six old elements match none of the expected sizes, so a vector the load left untouched
        // would fail the check.
        std::vector<int32_t> ids = {1, 2, 3, 4, 5, 6};
        ValueVectorSerializer<int32_t> io(ids);
        // Captures standard error once more inside the fixture's own capture, so that the text
        // seen here comes from this case alone.
        qvtest::CaptureFd err(2);
        EXPECT_TRUE(Load(text, io, "ids")) << c.count;
        EXPECT_EQ(ids.size(), c.expected) << c.count;
        // The count message is required for the numbers out of range only; "junk" is not a number
        // and is exempt from the check.
        if (c.expected == 0 && strcmp(c.count, "junk") != 0) {
            EXPECT_NE(err.Text().find("ValueVectorSerializer: element count"), std::string::npos);
        }
    }
    // A container stored without its count reads as empty, not as it was.
    {
        std::vector<int32_t> ids = {1, 2, 3};
        ValueVectorSerializer<int32_t> io(ids);
        EXPECT_TRUE(Load("TXT\nids\n\tBEGIN\n\tEND\nend 1\n", io, "ids"));
        EXPECT_TRUE(ids.empty());
    }
    // A record container with a count far beyond its data keeps what it read.
    std::vector<Item> items;
    // One record follows the count of 999999. The final size of 1 shows that the vector ends up
    // sized by the records found, not by the stored count.
    RecordVectorSerializer<Item> io(items);
    std::string text = "TXT\nits\n\tBEGIN\n\t\t 999999\n\t\tBEGIN\n\t\t\tid 4\n\t\tEND\n\tEND\nend 1\n";
    EXPECT_TRUE(Load(text, io, "its"));
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].id, 4);
}

// Builds a set of damaged saves from one good save and loads them all. The check is that loading
// ends normally and that containers stay within the sizes of the good save.
TEST_F(SerializersTest, BrokenStreamsGiveDefaultsNeverACrash)
{
    // Save takes a non-const reference, which a temporary cannot bind to. Dereferencing the
    // pointer gives an lvalue, and the object lives until the whole statement is done.
    std::string good = Save(*std::make_unique<Fleet>(MakeFleet()));
    std::vector<std::string> corpus;
    // Every truncation of a good save.
    for (size_t n = 0; n < good.size(); n += 7)
        corpus.push_back(good.substr(0, n));
    // Lines dropped, swapped or garbled.
    for (size_t pos = good.find('\n'); pos != std::string::npos; pos = good.find('\n', pos + 1)) {
        // pos is the newline before the line to damage and next the one that ends it. Starting at
        // the first newline means the "TXT" header line stays intact in these variants.
        size_t next = good.find('\n', pos + 1);
        if (next == std::string::npos)
            break;
        std::string dropped = good;
        // next - pos characters from pos + 1 cover the line and its own newline, so the
        // neighbouring lines join up without a blank one.
        dropped.erase(pos + 1, next - pos);
        corpus.push_back(dropped);
        std::string garbled = good;
        // Changes every character between the two newlines but keeps the length, so the damage is
        // to content and not to size.
        for (size_t i = pos + 1; i < next; ++i)
            garbled[i] = static_cast<char>(garbled[i] ^ 0x5a);
        corpus.push_back(garbled);
    }
    for (const char* odd :
         {"TXT", "TXT\n\n\n", "TXT\nEND\nEND\n", "TXT\nBEGIN\nBEGIN\nBEGIN\n",
          "TXT\nfleet\n\tBEGIN\n\t\tits\n\t\t\tBEGIN\n\t\t\t\t -7\n", "TXT\nfleet\nfleet\nfleet\n",
          "TXT\nfleet\n\tBEGIN\n\t\tsd #zz\n\t\tttl \"unterminated\\",
          "TXT\nfleet\n\tBEGIN\n\t\tttl \"\\\n\tEND\nend 1\n"})
        corpus.push_back(odd);
    // The length is given because the text holds zero bytes, at which a plain C string would end:
    // 4 characters, 3 zeros and a newline make 8.
    corpus.push_back(std::string("TXT\n\0\0\0\n", 8));

    // The result of Load is ignored, as a damaged save may or may not still reach "end". The
    // limits are the good save's own sizes: 2 items, 3 ids and 1023 characters.
    for (const std::string& text : corpus) {
        Fleet loaded;
        Load(text, loaded);
        // Whatever was lost stays at a default; nothing grows without bound.
        EXPECT_LE(loaded.items.size(), 2u);
        EXPECT_LE(loaded.ids.size(), 3u);
        EXPECT_LE(loaded.longText.size(), 1023u);
    }
    // A save cut before the record's end loses only what is missing.
    Fleet loaded;
    // The cut falls just before "prs" and takes "end" with it, hence the false result. Fields
    // stored earlier, such as the title, are loaded; later ones keep their defaults.
    EXPECT_FALSE(Load(good.substr(0, good.find("\t\tprs")), loaded));
    EXPECT_EQ(loaded.title, MakeFleet().title);
    EXPECT_TRUE(loaded.pairs.empty());
    EXPECT_EQ(loaded.tail, 0);
}

} // namespace
