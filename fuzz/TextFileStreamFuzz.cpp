// links: engine_core
// Feeds arbitrary bytes to the text stream reader through a record that uses
// every kind of read, nested objects, skipped objects and each container form.
#include "engine/core/Serializers.h"
#include "engine/core/TextFileStream.h"

#include <cstddef>
#include <cstdint>

namespace {

struct Leaf : ISerializable {
    int32_t id = 0;
    std::string name;
    void Save(IDataStream& s) override {}
    void Load(IDataStream& s) override
    {
        s.ReadInt("id", id);
        StreamReadStdString(s, "nm", name);
    }
};

struct Span {
    float from = 0;
    float to = 0;
};
// Span is a plain struct without Save or Load, so the vector serializer is given this pair of
// static functions to handle each element.
struct SpanIo {
    static void Save(IDataStream& s, const Span& span) { StreamWriteFloatPair(s, span.from, span.to); }
    static void Load(IDataStream& s, Span& span) { StreamReadFloatPair(s, span.from, span.to); }
};

// The reads switch between labelled and null-label calls on purpose, so both ways of finding a
// value run over the same bytes and from whatever position the previous read left.
struct Root : ISerializable {
    void Save(IDataStream& s) override {}
    void Load(IDataStream& s) override
    {
        char text[1024];
        bool b = false;
        float f = 0;
        int32_t i = 0;
        int8_t i8 = 0;
        uint8_t bytes[16];
        float rgba[4];
        s.ReadString("s", text, sizeof(text));
        // The limit of 2 is far below the real buffer, so this is the read that meets a string too
        // long for its target.
        s.ReadString(nullptr, text, 2);
        s.ReadBool("b", b);
        s.ReadFloat(nullptr, f);
        s.SuppressMissingLabelWarning();
        s.ReadInt("i", i);
        StreamReadInt8(s, nullptr, &i8);
        s.ReadBytes("r", bytes, sizeof(bytes));
        // A read of zero bytes, the lower edge of the length range.
        s.ReadBytes(nullptr, bytes, 0);
        StreamReadColor(s, "c", rgba);
        s.ReadObject("leaf", &m_Leaf);
        // With no target object there is nothing to fill, so these two calls take the skipping
        // path, once without a label and once with one.
        s.ReadObject(nullptr, nullptr);
        s.ReadObject("skip", nullptr);
        RecordVectorSerializer<Leaf> leaves(m_Leaves);
        s.ReadObject("lv", &leaves);
        ValueVectorSerializer<int32_t> ids(m_Ids);
        s.ReadObject(nullptr, &ids);
        BoxedValueVectorSerializer<std::string> names(m_Names);
        s.ReadObject("nm", &names);
        Vec3Serializer position(m_Position);
        s.ReadObject("p", &position);
        StructVectorSerializer<Span, SpanIo> spans(m_Spans);
        s.ReadObject("sp", &spans);
        // A few levels of the same record nested in itself.
        if (m_Depth < 4) {
            // The root has depth 0 and a record at depth 4 opens no child, so at most five records
            // are nested, each with its own 1024-byte text buffer on the stack.
            Root child;
            child.m_Depth = m_Depth + 1;
            s.ReadObject(nullptr, &child);
        }
    }

    Leaf m_Leaf;
    std::vector<Leaf> m_Leaves;
    std::vector<int32_t> m_Ids;
    std::vector<std::string> m_Names;
    Vec3 m_Position;
    std::vector<Span> m_Spans;
    // Set by the parent before it loads the child and never read from the stream, so the input
    // can't change the nesting limit.
    int m_Depth = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TextFileStream stream;
    if (!stream.OpenReadBuffer(data, size))
        return 0;
    Root root;
    root.Load(stream);
    return 0;
}
