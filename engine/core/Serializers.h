#pragma once
// Short-lived ISerializable wrappers through which containers travel as child
// objects. Each wraps a reference to a container owned elsewhere, lives for one
// ReadObject or WriteObject call, and never owns what it wraps.
//
// A container is stored as its element count (an unlabelled integer) followed by
// its elements in order. Load resizes the container once from the count, so a
// longer container shrinks to it; a missing count reads as 0. A negative or
// absurd count, as a damaged file or peer may give, is refused and leaves the
// container empty.
#include "engine/core/IDataStream.h"
#include "engine/core/ISerializable.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/StreamHelpers.h"

#include <cstdint>
#include <string>
#include <vector>

// No container of a saved game or message comes near this many elements.
constexpr int32_t kMaxSerializedCount = 1000000;

// Plain values as one unlabelled field each.
inline bool SerializeRead(IDataStream& s, int32_t& v)
{
    return s.ReadInt(nullptr, v);
}
inline bool SerializeWrite(IDataStream& s, const int32_t& v)
{
    return s.WriteInt(nullptr, v);
}
inline bool SerializeRead(IDataStream& s, uint32_t& v)
{
    int32_t temp = static_cast<int32_t>(v);
    bool found = s.ReadInt(nullptr, temp);
    if (found)
        v = static_cast<uint32_t>(temp);
    return found;
}
inline bool SerializeWrite(IDataStream& s, const uint32_t& v)
{
    return s.WriteInt(nullptr, static_cast<int32_t>(v));
}
inline bool SerializeRead(IDataStream& s, int16_t& v)
{
    return StreamReadInt16(s, nullptr, &v);
}
inline bool SerializeWrite(IDataStream& s, const int16_t& v)
{
    return StreamWriteInt16(s, nullptr, v);
}
inline bool SerializeRead(IDataStream& s, int8_t& v)
{
    return StreamReadInt8(s, nullptr, &v);
}
inline bool SerializeWrite(IDataStream& s, const int8_t& v)
{
    return StreamWriteInt8(s, nullptr, v);
}
inline bool SerializeRead(IDataStream& s, float& v)
{
    return s.ReadFloat(nullptr, v);
}
inline bool SerializeWrite(IDataStream& s, const float& v)
{
    return s.WriteFloat(nullptr, v);
}
inline bool SerializeRead(IDataStream& s, bool& v)
{
    return s.ReadBool(nullptr, v);
}
inline bool SerializeWrite(IDataStream& s, const bool& v)
{
    return s.WriteBool(nullptr, v);
}
inline bool SerializeRead(IDataStream& s, std::string& v)
{
    return StreamReadStdString(s, nullptr, v);
}
inline bool SerializeWrite(IDataStream& s, const std::string& v)
{
    return s.WriteString(nullptr, v.c_str());
}

// Reads a container's count and sizes the container to it. A missing count
// counts as 0: what the container held before is not what was stored. A
// negative count or one above maxCount empties it, logs, naming who asked, and
// marks the stream failed. True when elements are to be read.
template <typename Vector>
bool LoadSerializedCount(IDataStream& s, const char* who, Vector& v, int32_t maxCount = kMaxSerializedCount)
{
    int32_t count = 0;
    if (!s.ReadInt(nullptr, count)) {
        v.clear();
        return false;
    }
    if (count < 0 || count > maxCount) {
        LogWarning("%s: element count %d is out of range; container left empty.\n", who, count);
        v.clear();
        s.MarkFailed();
        return false;
    }
    v.resize(static_cast<size_t>(count));
    return true;
}

// Shrinks the container to the elements actually read when the data ended early.
template <typename Vector> void TrimAfterFailedElement(Vector& v, size_t read, const char* who)
{
    if (read < v.size()) {
        LogWarning("%s: data ended after %u of %u elements.\n", who, static_cast<unsigned>(read),
                   static_cast<unsigned>(v.size()));
        v.resize(read);
    }
}

// Writes and reads one value as the whole content of a child object.
template <typename T> class ValueSerializer : public ISerializable {
public:
    explicit ValueSerializer(T& value) : m_Value(value) {}
    void Save(IDataStream& s) override { SerializeWrite(s, static_cast<const T&>(m_Value)); }
    void Load(IDataStream& s) override { m_bFound = SerializeRead(s, m_Value); }
    bool WasFound() const { return m_bFound; }

private:
    T& m_Value;
    bool m_bFound = false;
};

// A vector as its count and its elements, each element as Element says:
//   static constexpr const char* kName;       // named in log lines
//   static bool Write(IDataStream&, T&);
//   static bool Read(IDataStream&, T&);        // false when the element is missing
// A container with a smaller natural bound (large records a peer could make
// many of) passes its own maximum count.
template <typename T, typename Element> class VectorSerializer : public ISerializable {
public:
    explicit VectorSerializer(std::vector<T>& elements, int32_t maxCount = kMaxSerializedCount)
        : m_Elements(elements), m_MaxCount(maxCount)
    {
    }

    void Save(IDataStream& s) override
    {
        s.WriteInt(nullptr, static_cast<int32_t>(m_Elements.size()));
        for (T& element : m_Elements)
            Element::Write(s, element);
    }
    void Load(IDataStream& s) override
    {
        if (!LoadSerializedCount(s, Element::kName, m_Elements, m_MaxCount))
            return;
        size_t read = 0;
        while (read < m_Elements.size() && Element::Read(s, m_Elements[read]))
            ++read;
        TrimAfterFailedElement(m_Elements, read, Element::kName);
    }

private:
    std::vector<T>& m_Elements;
    int32_t m_MaxCount;
};

// Records held by value, each an unlabelled child object.
template <typename Record> struct RecordElement {
    static constexpr const char* kName = "RecordVectorSerializer";
    static bool Write(IDataStream& s, Record& record) { return s.WriteObject(nullptr, &record); }
    static bool Read(IDataStream& s, Record& record) { return s.ReadObject(nullptr, &record); }
};
template <typename Record> using RecordVectorSerializer = VectorSerializer<Record, RecordElement<Record>>;

// Plain values, each written bare as an unlabelled field.
template <typename T> struct ValueElement {
    static constexpr const char* kName = "ValueVectorSerializer";
    static bool Write(IDataStream& s, T& value) { return SerializeWrite(s, static_cast<const T&>(value)); }
    static bool Read(IDataStream& s, T& value) { return SerializeRead(s, value); }
};
template <typename T> using ValueVectorSerializer = VectorSerializer<T, ValueElement<T>>;

// Plain values, each wrapped in its own unlabelled child object. Not
// interchangeable with ValueVectorSerializer on a positional stream.
template <typename T> struct BoxedValueElement {
    static constexpr const char* kName = "BoxedValueVectorSerializer";
    static bool Write(IDataStream& s, T& value)
    {
        ValueSerializer<T> box(value);
        return s.WriteObject(nullptr, &box);
    }
    static bool Read(IDataStream& s, T& value)
    {
        ValueSerializer<T> box(value);
        return s.ReadObject(nullptr, &box);
    }
};
template <typename T> using BoxedValueVectorSerializer = VectorSerializer<T, BoxedValueElement<T>>;

// Small structures that are not records themselves, each an unlabelled child
// object. Io supplies
//   static void Save(IDataStream&, const T&);
//   static void Load(IDataStream&, T&);
template <typename T, typename Io> struct StructElement {
    static constexpr const char* kName = "StructVectorSerializer";
    class Wrapper : public ISerializable {
    public:
        explicit Wrapper(T& element) : m_Element(element) {}
        void Save(IDataStream& s) override { Io::Save(s, static_cast<const T&>(m_Element)); }
        void Load(IDataStream& s) override { Io::Load(s, m_Element); }

    private:
        T& m_Element;
    };
    static bool Write(IDataStream& s, T& element)
    {
        Wrapper wrapper(element);
        return s.WriteObject(nullptr, &wrapper);
    }
    static bool Read(IDataStream& s, T& element)
    {
        Wrapper wrapper(element);
        return s.ReadObject(nullptr, &wrapper);
    }
};
template <typename T, typename Io> using StructVectorSerializer = VectorSerializer<T, StructElement<T, Io>>;

// Three unlabelled floats x, y, z (a position or a direction).
class Vec3Serializer : public ISerializable {
public:
    explicit Vec3Serializer(Vec3& v) : m_Vector(v) {}
    void Save(IDataStream& s) override { m_Vector.Write(s); }
    void Load(IDataStream& s) override { m_Vector.Read(s); }

private:
    Vec3& m_Vector;
};

// One record that has its own Load and Save operations but is not itself an
// ISerializable (it is written whole by them).
template <typename T> class ObjectSerializer : public ISerializable {
public:
    explicit ObjectSerializer(T& object) : m_Object(object) {}
    void Save(IDataStream& s) override { m_Object.Save(s); }
    void Load(IDataStream& s) override { m_Object.Load(s); }

private:
    T& m_Object;
};
