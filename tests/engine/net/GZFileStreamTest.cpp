#include "engine/net/GZFileStream.h"

#include "NetTestSupport.h"

#include "engine/core/ISerializable.h"
#include "engine/core/TextFileStream.h"
#include "engine/core/WrittenForm.h"
#include "engine/net/ByteOrder.h"

#include "KillMidWrite.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

using GzBytes = std::string;

// The uncompressed content of a gzip file.
GzBytes Inflate(const char* path)
{
    GzBytes out;
    gzFile file = gzopen(path, "rb");
    if (!file)
        return out;
    char buffer[4096];
    int got;
    while ((got = gzread(file, buffer, sizeof(buffer))) > 0)
        out.append(buffer, static_cast<size_t>(got));
    gzclose(file);
    return out;
}

void Deflate(const char* path, const GzBytes& content)
{
    gzFile file = gzopen(path, "wb");
    ASSERT_NE(file, nullptr);
    if (!content.empty())
        gzwrite(file, content.data(), static_cast<unsigned>(content.size()));
    gzclose(file);
}

struct Child : ISerializable {
    int32_t m_Value = -1;
    Child* m_pNested = nullptr;
    void Load(IDataStream& s) override
    {
        s.ReadInt("Value", m_Value);
        if (m_pNested)
            s.ReadObject("Nested", m_pNested);
    }
    void Save(IDataStream& s) override
    {
        s.WriteInt("Value", m_Value);
        if (m_pNested)
            s.WriteObject("Nested", m_pNested);
    }
};

// Every kind of field, a nested child, and (on load) a field that newer code
// added after the child.
struct Record : ISerializable {
    int32_t m_Count = 0;
    float m_Scale = 0;
    bool m_bFlag = false;
    char m_Name[64] = {};
    uint8_t m_Raw[5] = {};
    Child m_Child;
    Child m_Grandchild;
    int32_t m_Tail = 0;
    int32_t m_Added = 42; // absent from files written by older code
    bool m_bAskAdded = false;
    bool m_bSkipChild = false;

    Record() { m_Child.m_pNested = &m_Grandchild; }
    void Load(IDataStream& s) override
    {
        s.ReadInt("Count", m_Count);
        s.ReadFloat("Scale", m_Scale);
        s.ReadBool("Flag", m_bFlag);
        s.ReadString("Name", m_Name, sizeof(m_Name));
        s.ReadBytes("Raw", m_Raw, sizeof(m_Raw));
        s.ReadObject("Child", m_bSkipChild ? nullptr : &m_Child);
        s.ReadInt("Tail", m_Tail);
        if (m_bAskAdded)
            s.ReadInt("Added", m_Added);
    }
    void Save(IDataStream& s) override
    {
        s.WriteInt("Count", m_Count);
        s.WriteFloat("Scale", m_Scale);
        s.WriteBool("Flag", m_bFlag);
        s.WriteString("Name", m_Name);
        s.WriteBytes("Raw", m_Raw, sizeof(m_Raw));
        s.WriteObject("Child", &m_Child);
        s.WriteInt("Tail", m_Tail);
    }
};

Record SampleRecord()
{
    Record r;
    r.m_Count = -123456;
    r.m_Scale = 2.5f;
    r.m_bFlag = true;
    snprintf(r.m_Name, sizeof(r.m_Name), "Vega Prime");
    for (int i = 0; i < 5; ++i)
        r.m_Raw[i] = static_cast<uint8_t>(0xF0 + i);
    r.m_Child.m_Value = 77;
    r.m_Grandchild.m_Value = 88;
    r.m_Tail = 999;
    return r;
}

// A child that writes a kept child of its own through its form.
struct FormHolder : ISerializable {
    Record* m_pInner = nullptr;
    WrittenForm m_InnerForm;
    int32_t m_Value = 5;
    void Load(IDataStream&) override {}
    void Save(IDataStream& s) override
    {
        s.WriteInt("Before", m_Value);
        m_InnerForm.Write(s, "Inner", *m_pInner);
        s.WriteBool("After", true);
    }
};

// The content a memory stream made of what write wrote, as one run; forms
// receives the number of kept forms it wrote by reference.
template <class Write> std::vector<uint8_t> MemoryContent(Write&& write, size_t* forms = nullptr)
{
    GZFileStream out;
    out.StartMemory();
    write(out);
    GZFileStream::Content content;
    EXPECT_TRUE(out.TakeContent(content));
    if (forms)
        *forms = content.m_Forms.size();
    std::vector<uint8_t> bytes;
    content.Flatten(bytes);
    EXPECT_EQ(bytes.size(), content.GetSize());
    return bytes;
}

// Writes the sample record framed as a child object, then a trailing marker field.
void WriteSample(const char* path)
{
    GZFileStream out;
    ASSERT_TRUE(out.SetFile(path, "wb"));
    Record r = SampleRecord();
    EXPECT_TRUE(out.WriteObject("Record", &r));
    EXPECT_TRUE(out.WriteInt("After", 5));
    EXPECT_TRUE(out.SetFile(nullptr, nullptr));
}

} // namespace

TEST(GZFileStreamTest, ByteLayoutAlignsLabelsAndMarkers)
{
    qvtest::ScopedTempDir dir;
    {
        GZFileStream out;
        ASSERT_TRUE(out.SetFile("layout.gz", "wb"));
        EXPECT_TRUE(out.WriteInt("ab", 7));
        EXPECT_TRUE(out.WriteBool("c", true));
    }
    EXPECT_EQ(nettest::Hex(Inflate("layout.gz")), "02 00 00 00 61 62 07 00 00 00 00 00 01 00 00 00 63 01");

    {
        GZFileStream out;
        ASSERT_TRUE(out.SetFile("object.gz", "wb"));
        Child child;
        child.m_Value = 3;
        out.WriteObject(nullptr, &child);
        out.WriteString("s", "hi");
        out.WriteBytes("r", "\x01\x02", 2);
    }
    EXPECT_EQ(nettest::Hex(Inflate("object.gz")),
              // "." label, begin marker, "Value" 3 (padded), end marker
              "01 00 00 00 2E 00 00 00 EF BE EF BE 05 00 00 00 56 61 6C 75 65 03 00 00 00 00 00 00 "
              "10 41 10 41 "
              // "s" "hi", padding, "r" and two raw bytes
              "01 00 00 00 73 02 00 00 00 68 69 00 01 00 00 00 72 01 02");
}

TEST(GZFileStreamTest, RoundTripWithMissingFieldAndSkippedChild)
{
    qvtest::ScopedTempDir dir;
    WriteSample("save.gz");

    // A newer loader asks for a field the file lacks: it keeps its default and
    // the object's end marker is still found, so the next field reads.
    {
        GZFileStream in;
        ASSERT_TRUE(in.SetFile("save.gz", "rb"));
        Record r;
        r.m_bAskAdded = true;
        EXPECT_TRUE(in.ReadObject("record", &r));
        Record expected = SampleRecord();
        EXPECT_EQ(r.m_Count, expected.m_Count);
        EXPECT_EQ(r.m_Scale, expected.m_Scale);
        EXPECT_TRUE(r.m_bFlag);
        EXPECT_STREQ(r.m_Name, "Vega Prime");
        EXPECT_EQ(nettest::Hex(r.m_Raw, 5), "F0 F1 F2 F3 F4");
        EXPECT_EQ(r.m_Child.m_Value, 77);
        EXPECT_EQ(r.m_Grandchild.m_Value, 88);
        EXPECT_EQ(r.m_Tail, 999);
        EXPECT_EQ(r.m_Added, 42);
        int32_t after = 0;
        EXPECT_TRUE(in.ReadInt("AFTER", after)) << "labels match without regard to case";
        EXPECT_EQ(after, 5);
        EXPECT_FALSE(in.HasFailed());
    }
    // A null child object is skipped whole, nested object included.
    {
        GZFileStream in;
        ASSERT_TRUE(in.SetFile("save.gz", "rb"));
        Record r;
        r.m_bSkipChild = true;
        EXPECT_TRUE(in.ReadObject("Record", &r));
        EXPECT_EQ(r.m_Child.m_Value, -1);
        EXPECT_EQ(r.m_Tail, 999);
        int32_t after = 0;
        EXPECT_TRUE(in.ReadInt("After", after));
        EXPECT_EQ(after, 5);
    }
}

TEST(GZFileStreamTest, PendingLabelWaitsForItsRequest)
{
    qvtest::ScopedTempDir dir;
    {
        GZFileStream out;
        ASSERT_TRUE(out.SetFile("p.gz", "wb"));
        out.WriteInt(nullptr, 1);
        out.WriteInt("b", 2);
    }
    GZFileStream in;
    ASSERT_TRUE(in.SetFile("p.gz", "rb"));
    int32_t value = -5;
    EXPECT_FALSE(in.ReadInt("a", value)) << "the file has the null label first";
    EXPECT_EQ(value, -5);
    EXPECT_FALSE(in.ReadInt("b", value)) << "the label read ahead still waits";
    EXPECT_TRUE(in.ReadInt(nullptr, value));
    EXPECT_EQ(value, 1);
    EXPECT_TRUE(in.ReadInt("b", value));
    EXPECT_EQ(value, 2);
    EXPECT_FALSE(in.HasFailed()) << "a label that waits is no failure";
    // After the last field a labelled field is absent, as in the text form
    // (optional fields may end a file); an unlabelled value must be there.
    EXPECT_FALSE(in.ReadInt("c", value)) << "end of file";
    EXPECT_FALSE(in.HasFailed()) << "an optional field after the last";
    EXPECT_EQ(value, 2);
    EXPECT_FALSE(in.ReadInt(nullptr, value));
    EXPECT_TRUE(in.HasFailed()) << "an unlabelled value past the end";
}

TEST(GZFileStreamTest, LongStringsGrowTheBufferAndCutToTheCaller)
{
    qvtest::ScopedTempDir dir;
    std::string text(300, 'x');
    text[299] = 'y';
    {
        GZFileStream out;
        ASSERT_TRUE(out.SetFile("s.gz", "wb"));
        out.WriteString("Long", text.c_str());
        out.WriteString("Long", text.c_str());
        out.WriteString("Empty", "");
    }
    GZFileStream in;
    ASSERT_TRUE(in.SetFile("s.gz", "rb"));
    EXPECT_EQ(in.GetStringBufferCapacity(), 128u);
    char big[400];
    EXPECT_TRUE(in.ReadString("Long", big, sizeof(big)));
    EXPECT_EQ(std::string(big), text);
    EXPECT_EQ(in.GetStringBufferCapacity(), 301u);
    char small[10];
    memset(small, '#', sizeof(small));
    EXPECT_TRUE(in.ReadString("Long", small, sizeof(small)));
    EXPECT_STREQ(small, "xxxxxxxxx");
    small[0] = 'z';
    EXPECT_TRUE(in.ReadString("Empty", small, sizeof(small)));
    EXPECT_STREQ(small, "");
}

TEST(GZFileStreamTest, OpenAndCloseFailures)
{
    qvtest::ScopedTempDir dir;
    nettest::LogCapture log;
    GZFileStream stream;
    EXPECT_FALSE(stream.SetFile("missing.gz", "rb"));
    EXPECT_FALSE(stream.SetFile("no/such/folder/x.gz", "wb"));
    EXPECT_FALSE(stream.HasFile());
    int32_t value = 3;
    EXPECT_FALSE(stream.ReadInt("a", value));
    EXPECT_FALSE(stream.WriteInt("a", 1));
    EXPECT_EQ(value, 3);

    // A file the caller opened stays open when the stream goes away.
    gzFile external = gzopen("external.gz", "wb");
    ASSERT_NE(external, nullptr);
    {
        GZFileStream borrowed;
        borrowed.SetExternalFile(external);
        EXPECT_TRUE(borrowed.WriteInt("n", 9));
    }
    EXPECT_NE(log.Text().find("GZFileStream not explicitly shutdown.  Call SetFile(NULL)."),
              std::string::npos);
    EXPECT_EQ(gzclose(external), Z_OK);
    GZFileStream in;
    ASSERT_TRUE(in.SetFile("external.gz", "rb"));
    EXPECT_TRUE(in.ReadInt("n", value));
    EXPECT_EQ(value, 9);
}

TEST(GZFileStreamTest, DamagedLengthsAreReportedNotTrusted)
{
    qvtest::ScopedTempDir dir;
    auto word = [](uint32_t v) {
        uint8_t b[4];
        StoreLE32(b, v);
        return GzBytes(reinterpret_cast<char*>(b), 4);
    };
    struct Case {
        const char* name;
        GzBytes content;
        const char* logged;
    };
    const Case cases[] = {
        {"label too long", word(129) + GzBytes(129, 'a'), "Error reading lable \"Name\""},
        {"negative label", word(0xFFFFFFFF), "Error reading lable \"Name\""},
        {"huge string", word(4) + "Name" + word(0x7FFFFFFF) + "abc", "claims"},
        {"string past end", word(4) + "Name" + word(50) + "abc", "file ends inside \"Name\""},
        {"label past end", word(20) + "Na", "file ends inside the label"},
        {"half a length", GzBytes("\x04\x00", 2), "Error reading lable \"Name\""},
    };
    for (const Case& c : cases) {
        Deflate("bad.gz", c.content);
        nettest::LogCapture log;
        GZFileStream in;
        ASSERT_TRUE(in.SetFile("bad.gz", "rb"));
        char text[16] = "keep";
        EXPECT_FALSE(in.ReadString("Name", text, sizeof(text))) << c.name;
        EXPECT_TRUE(in.HasFailed()) << c.name;
        EXPECT_STREQ(text, "keep") << c.name;
        EXPECT_NE(log.Text().find(c.logged), std::string::npos) << c.name << ": " << log.Text();
    }
}

// Truncated, bit-flipped and randomly damaged saved games: every read either
// succeeds or returns false; nothing crashes or reads out of bounds.
TEST(GZFileStreamTest, BrokenFilesNeverCrash)
{
    qvtest::ScopedTempDir dir;
    WriteSample("good.gz");
    const GzBytes plain = Inflate("good.gz");
    const GzBytes packed = qvtest::ReadFile("good.gz");
    ASSERT_GT(plain.size(), 40u);

    auto readBack = [](const char* path) {
        GZFileStream in;
        if (!in.SetFile(path, "rb"))
            return false;
        Record r;
        r.m_bAskAdded = true;
        bool ok = in.ReadObject("Record", &r);
        int32_t after = 0;
        ok = in.ReadInt("After", after) && ok;
        // A skipping reader walks the same data a second way.
        GZFileStream again;
        if (again.SetFile(path, "rb"))
            again.ReadObject("Record", nullptr);
        return ok && !in.HasFailed() && after == 5;
    };

    std::vector<std::string> wrong;
    std::string logged;
    {
        nettest::LogCapture log(4);
        if (!readBack("good.gz"))
            wrong.push_back("intact file");
        // Every cut of the uncompressed content fails and says so.
        for (size_t cut = 0; cut < plain.size(); ++cut) {
            Deflate("cut.gz", plain.substr(0, cut));
            if (readBack("cut.gz"))
                wrong.push_back("read whole after cut at " + std::to_string(cut));
        }
        // Cuts of the compressed file, short of the gzip trailer.
        for (size_t cut = 0; cut < packed.size(); ++cut) {
            qvtest::WriteFile("cut.gz", packed.substr(0, cut));
            if (readBack("cut.gz") && cut + 8 < packed.size())
                wrong.push_back("read whole after compressed cut at " + std::to_string(cut));
        }
        logged = log.Text();
    }
    EXPECT_TRUE(wrong.empty()) << ::testing::PrintToString(wrong);
    EXPECT_NE(logged.find("GZFileStream: "), std::string::npos);
    nettest::LogCapture quiet(0);
    // Random damage to both forms.
    std::mt19937 random(4242);
    for (int round = 0; round < 200; ++round) {
        GzBytes damaged = round % 2 ? plain : packed;
        int flips = 1 + static_cast<int>(random() % 4);
        for (int i = 0; i < flips; ++i) {
            size_t at = random() % damaged.size();
            if (random() % 3 == 0 && at + 4 <= damaged.size()) {
                static const uint32_t extremes[] = {0x7FFFFFFF, 0x80000000, 0xFFFFFFFF,
                                                    0xBEEFBEEF, 0x41104110, 128};
                uint8_t b[4];
                StoreLE32(b, extremes[random() % 6]);
                damaged.replace(at, 4, reinterpret_cast<char*>(b), 4);
            } else {
                damaged[at] = static_cast<char>(damaged[at] ^ (1 + random() % 255));
            }
        }
        if (round % 2)
            Deflate("rand.gz", damaged);
        else
            qvtest::WriteFile("rand.gz", damaged);
        readBack("rand.gz");
    }
}

// A compressed save killed half-way never touches the file it was to replace.
// Small fields gather before they reach gzip, large blocks go straight
// through: written either way, in any mix, they come back in their order.
TEST(GZFileStreamTest, SmallAndLargeWritesKeepTheirOrder)
{
    qvtest::ScopedTempDir dir;
    GzBytes block(200 * 1024, '\0');
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<char>(i * 7 + 3);
    {
        GZFileStream out;
        ASSERT_TRUE(out.SetFile("mixed.gz", "wb3"));
        for (int32_t i = 0; i < 30000; ++i) {
            EXPECT_TRUE(out.WriteInt("Value", i));
            if (i % 10000 == 5000)
                EXPECT_TRUE(out.WriteBytes("Block", block.data(), block.size()));
        }
        EXPECT_TRUE(out.SetFile(nullptr, nullptr));
    }
    GZFileStream in;
    ASSERT_TRUE(in.SetFile("mixed.gz", "rb"));
    GzBytes read(block.size(), '\0');
    for (int32_t i = 0; i < 30000; ++i) {
        int32_t value = -1;
        ASSERT_TRUE(in.ReadInt("Value", value)) << i;
        ASSERT_EQ(value, i);
        if (i % 10000 == 5000) {
            ASSERT_TRUE(in.ReadBytes("Block", read.data(), read.size())) << i;
            EXPECT_EQ(read, block) << i;
        }
    }
    EXPECT_FALSE(in.HasFailed());
}

TEST(GZFileStreamTest, ASaveKilledHalfWayLeavesThePreviousFile)
{
    qvtest::ScopedTempDir dir;
    WriteSample("save.gz");
    const GzBytes before = qvtest::ReadFile("save.gz");

    EXPECT_TRUE(qvtest::KillChildMidWrite([](const qvtest::MidWriteSignal& started) {
        GZFileStream out;
        if (!out.SetFile("save.gz", "wb"))
            return;
        // Values that do not compress away, until some of the file is on the disk.
        std::mt19937 random(7);
        for (int i = 0; i < 50000; ++i)
            out.WriteInt("Noise", static_cast<int32_t>(random()));
        started();
    }));

    EXPECT_EQ(qvtest::ReadFile("save.gz"), before);
    GZFileStream in;
    ASSERT_TRUE(in.SetFile("save.gz", "rb"));
    Record r;
    EXPECT_TRUE(in.ReadObject("Record", &r));
    int32_t after = 0;
    EXPECT_TRUE(in.ReadInt("After", after));
    EXPECT_EQ(after, 5);
    EXPECT_FALSE(in.HasFailed());
    int strays = 0;
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
        if (entry.path().extension() == ".tmp") {
            ++strays;
            EXPECT_GT(std::filesystem::file_size(entry.path()), 0u);
        }
    }
    EXPECT_EQ(strays, 1);
}

// A kept form stands for the object's fields wherever the object stands:
// after fields that leave the position at each remainder of 4, nested in
// another kept form, and in a file, the bytes are those of a walk.
TEST(GZFileStreamTest, KeptFormsWriteWhatAWalkWrites)
{
    Record record = SampleRecord();
    for (int shift = 0; shift < 4; ++shift) {
        SCOPED_TRACE(shift);
        auto prefix = [shift](IDataStream& s) {
            for (int i = 0; i < shift; ++i)
                s.WriteBool("b", true);
        };
        const std::vector<uint8_t> walked = MemoryContent([&](GZFileStream& s) {
            prefix(s);
            s.WriteObject("Rec", &record);
            s.WriteInt("Tail", 1);
        });
        WrittenForm form;
        size_t forms = 9;
        auto withForm = [&](GZFileStream& s) {
            prefix(s);
            EXPECT_TRUE(form.Write(s, "Rec", record));
            s.WriteInt("Tail", 1);
        };
        // The first write walks and takes the form, the next refer to it.
        EXPECT_EQ(MemoryContent(withForm, &forms), walked);
        EXPECT_EQ(forms, 0u);
        EXPECT_TRUE(form.HasBytes());
        EXPECT_EQ(MemoryContent(withForm, &forms), walked);
        EXPECT_EQ(forms, 1u);
    }

    // A form taken around a kept form holds the inner bytes too.
    FormHolder holder;
    holder.m_pInner = &record;
    const std::vector<uint8_t> walked = MemoryContent([&](GZFileStream& s) {
        s.WriteBool("b", false);
        s.WriteObject("Outer", &holder);
    });
    WrittenForm outer;
    auto nested = [&](GZFileStream& s) {
        s.WriteBool("b", false);
        outer.Write(s, "Outer", holder);
    };
    size_t forms = 0;
    // The inner form is taken while the outer one is walked first with it.
    MemoryContent([&](GZFileStream& s) { holder.m_InnerForm.Write(s, "Inner", record); });
    ASSERT_TRUE(holder.m_InnerForm.HasBytes());
    EXPECT_EQ(MemoryContent(nested, &forms), walked);
    EXPECT_EQ(forms, 1u); // the inner form, inside the outer walk
    EXPECT_EQ(MemoryContent(nested, &forms), walked);
    EXPECT_EQ(forms, 1u); // the outer form alone

    // A file writes the form's bytes in place.
    qvtest::ScopedTempDir dir;
    {
        GZFileStream out;
        ASSERT_TRUE(out.SetFile("kept.gz", "wb"));
        out.WriteBool("b", false);
        EXPECT_TRUE(outer.Write(out, "Outer", holder));
        ASSERT_TRUE(out.SetFile(nullptr, nullptr));
    }
    EXPECT_EQ(Inflate("kept.gz"), GzBytes(walked.begin(), walked.end()));
}

// A form is taken again when its stamp changes, and a text stream keeps none
// and writes what it always wrote.
TEST(GZFileStreamTest, AFormUnderAnotherStampOrOnTextIsNotUsed)
{
    Record record = SampleRecord();
    WrittenForm form;
    size_t forms = 0;
    auto write = [&](const WrittenForm::Stamp& stamp) {
        return MemoryContent([&](GZFileStream& s) { form.Write(s, "Rec", record, stamp); }, &forms);
    };
    write({1, 2, 3, 4});
    write({1, 2, 3, 4});
    EXPECT_EQ(forms, 1u);
    record.m_Count = 5;
    const std::vector<uint8_t> changed = write({1, 2, 3, 5});
    EXPECT_EQ(forms, 0u);
    EXPECT_EQ(changed, MemoryContent([&](GZFileStream& s) { s.WriteObject("Rec", &record); }));
    EXPECT_EQ(write({1, 2, 3, 5}), changed);
    EXPECT_EQ(forms, 1u);

    qvtest::ScopedTempDir dir;
    for (bool withForm : {false, true}) {
        TextFileStream out;
        ASSERT_TRUE(out.OpenWrite(withForm ? "form.txt" : "walk.txt"));
        if (withForm)
            EXPECT_TRUE(form.Write(out, "Rec", record, {1, 2, 3, 5}));
        else
            EXPECT_TRUE(out.WriteObject("Rec", &record));
        ASSERT_TRUE(out.Close());
    }
    EXPECT_EQ(qvtest::ReadFile("form.txt"), qvtest::ReadFile("walk.txt"));
}

// The worker compresses a content with kept forms piece by piece: the file is
// the one its content written in one piece makes, byte for byte, and the
// memory the content leaves behind is lent to the next one.
TEST(GZFileStreamTest, AContentWithFormsCompressesToTheFileOfItsBytes)
{
    qvtest::ScopedTempDir dir;
    std::mt19937 random(11);
    // Each record's child points at its own grandchild: made in place.
    std::vector<Record> records(300);
    std::vector<WrittenForm> forms(records.size());
    for (Record& record : records) {
        record.m_Count = static_cast<int32_t>(random() % 1000);
        record.m_Scale = static_cast<float>(random() % 77);
        record.m_Child.m_Value = static_cast<int32_t>(random());
    }
    auto write = [&](GZFileStream& s) {
        for (size_t i = 0; i < records.size(); ++i) {
            s.WriteInt("n", static_cast<int32_t>(i));
            forms[i].Write(s, "Rec", records[i]);
        }
    };
    MemoryContent(write);
    GZFileStream out;
    out.StartMemory();
    write(out);
    GZFileStream::Content content;
    ASSERT_TRUE(out.TakeContent(content));
    ASSERT_EQ(content.m_Forms.size(), records.size());
    GZFileStream::Content whole;
    std::vector<uint8_t> flat;
    content.Flatten(flat);
    whole.m_Bytes.assign(flat.begin(), flat.end());
    ASSERT_TRUE(GZFileStream::WriteContentFile("pieces.gz", content, 3));
    ASSERT_TRUE(GZFileStream::WriteContentFile("whole.gz", whole, 3));
    EXPECT_EQ(qvtest::ReadFile("pieces.gz"), qvtest::ReadFile("whole.gz"));
    EXPECT_EQ(Inflate("pieces.gz"), GzBytes(flat.begin(), flat.end()));

    // Lent room: the next content is written into it, whatever it held.
    const uint8_t* room = content.m_Bytes.data();
    GZFileStream again;
    again.StartMemory(0, std::move(content));
    write(again);
    GZFileStream::Content next;
    ASSERT_TRUE(again.TakeContent(next));
    EXPECT_EQ(next.m_Bytes.data(), room);
    std::vector<uint8_t> nextFlat;
    next.Flatten(nextFlat);
    EXPECT_EQ(nextFlat, flat);
}
