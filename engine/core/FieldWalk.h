#pragma once
// One field list serves a record's Save and its Load. The record lists its
// fields once, in the order they travel, in a member template that both
// directions walk:
//
//   template <class F> void Fields(F& f)
//   {
//       f.Int("Mood", m_Mood);
//       f.Int("Seen", m_TurnSeen, 16);        // a bit width, as the stream takes it
//       f.Optional().Float("Mod", m_Modifier); // older data may lack it
//       f.Vector("Ents", m_Entries);           // a container as a child object
//       f.Object("Fleet", m_Fleet);            // a child record
//   }
//   void Save(IDataStream& stream) override { WriteFields(stream, *this); }
//   void Load(IDataStream& stream) override { ReadFields(stream, *this); }
//
// (or, with Save and Load declared in the class and Fields defined in the
// .cpp file, DEFINE_FIELD_SAVE_LOAD(ClassName) there, below).
//
// A null label is the positional form (message bodies). Every field operation
// returns what the stream call returned: on reading, whether the field was
// found. A read stores into the member only when it succeeded, so a field the
// stream lacks keeps the member's value; once the stream has failed no more
// fields are read (the loader discards what it read anyway).
//
// The two directions differ only where the list says so, and only through
// these forms, each named for the one direction it acts in:
// - f.Legacy().Int("stat", old): a key older files hold and nothing writes any
//   more; read only from labelled streams (on a positional stream it would
//   take the next field's value), without the missing-label warning;
// - f.LoadOnly(...): work done only when reading, for values derived from
//   what was read or checks of it (an index in range, a reference resolved);
// - f.SaveOnly(...): work done only when writing. A field written here and
//   not read is a saved game or a peer that reads wrong: keep it for fields
//   the reader of the stream takes elsewhere, and say why beside it.
// There is no other way to learn the direction, so a field that only one
// half handles cannot be written by accident.
#include "engine/core/IDataStream.h"
#include "engine/core/ISerializable.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Serializers.h"
#include "engine/core/StreamHelpers.h"

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

class FieldWriter;
class FieldReader;

// A record that lists its fields for both directions.
template <class T>
concept FieldRecord = requires(T& record, FieldWriter& writer, FieldReader& reader)
{
    record.Fields(writer);
    record.Fields(reader);
};

// Integers of any width and enumerations travel as one 32-bit stream integer.
template <class T>
concept FieldInteger = (std::is_integral_v<T> && !std::is_same_v<T, bool>) || std::is_enum_v<T>;

// How a reader treats a field the stream lacks.
struct FieldReadOptions {
    // Named at the start of the reader's log lines.
    const char* m_pWho = "ReadFields";
    // False: the member keeps its value and the walk goes on (older data may
    // lack any field). True: a missing field that is not Optional() marks the
    // stream failed, for records that cannot be trusted without every field.
    bool m_bMissingFails = false;
};

template <FieldRecord T> void WriteFields(IDataStream& stream, T& record);
// For records whose Save is const: writing changes nothing in the record.
template <FieldRecord T> void WriteFields(IDataStream& stream, const T& record);
// True when the stream has not failed.
template <FieldRecord T>
bool ReadFields(IDataStream& stream, T& record, const FieldReadOptions& options = {});

namespace fieldwalk {

// A record with a field list as a child object.
template <class T> class FieldsObject : public ISerializable {
public:
    FieldsObject(T& record, const FieldReadOptions& options) : m_Record(record), m_Options(options) {}
    void Save(IDataStream& stream) override { WriteFields(stream, m_Record); }
    void Load(IDataStream& stream) override { ReadFields(stream, m_Record, m_Options); }

private:
    T& m_Record;
    FieldReadOptions m_Options;
};

template <class T> struct FieldsElementIo {
    static void Save(IDataStream& stream, const T& element) { WriteFields(stream, element); }
    static void Load(IDataStream& stream, T& element) { ReadFields(stream, element); }
};

// Calls fn with the stream when it takes one, else with nothing.
template <class Fn> void CallWithStream(Fn& fn, IDataStream& stream)
{
    if constexpr (std::is_invocable_v<Fn&, IDataStream&>)
        fn(stream);
    else
        fn();
}

} // namespace fieldwalk

// Writes every field. Legacy() keys and LoadOnly work are passed over.
class FieldWriter {
public:
    explicit FieldWriter(IDataStream& stream) : m_Stream(stream) {}

    // Older data may lack the next field; writing is the same either way.
    FieldWriter& Optional() { return *this; }

    template <FieldInteger T> bool Int(const char* label, T& value, int bitCount = -1)
    {
        return m_Stream.WriteInt(label, static_cast<int32_t>(value), bitCount);
    }
    bool Float(const char* label, float& value) { return m_Stream.WriteFloat(label, value); }
    bool Bool(const char* label, bool& value) { return m_Stream.WriteBool(label, value); }
    bool String(const char* label, std::string& value, size_t = kStreamStringCapacity)
    {
        return m_Stream.WriteString(label, value.c_str());
    }
    // A fixed character buffer holding a terminated text.
    bool Chars(const char* label, char* buffer, size_t) { return m_Stream.WriteString(label, buffer); }
    bool Bytes(const char* label, void* data, size_t count)
    {
        return m_Stream.WriteBytes(label, data, count);
    }

    // A child object: a record (ISerializable, or one with a field list) or a
    // position (three unlabelled floats).
    template <class T> bool Object(const char* label, T& object)
    {
        if constexpr (std::derived_from<T, ISerializable>) {
            return m_Stream.WriteObject(label, &object);
        } else if constexpr (std::is_same_v<T, Vec3>) {
            Vec3Serializer adapter(object);
            return m_Stream.WriteObject(label, &adapter);
        } else {
            static_assert(FieldRecord<T>, "a child object is an ISerializable or lists its fields");
            fieldwalk::FieldsObject<T> adapter(object, {});
            return m_Stream.WriteObject(label, &adapter);
        }
    }

    // A vector as one child object: its count, then each element (records as
    // unlabelled child objects, plain values bare). maxCount bounds the count
    // when reading.
    template <class T> bool Vector(const char* label, std::vector<T>& values, int32_t = kMaxSerializedCount)
    {
        VectorAdapter<T> adapter(values, kMaxSerializedCount);
        return m_Stream.WriteObject(label, &adapter);
    }
    // A vector of plain values, each value in a child object of its own.
    template <class T> bool BoxedVector(const char* label, std::vector<T>& values)
    {
        BoxedValueVectorSerializer<T> adapter(values);
        return m_Stream.WriteObject(label, &adapter);
    }
    // The count before a run the record walks itself (entries kept by index,
    // not in a vector); maxCount bounds it when reading.
    bool Count(const char* label, int32_t& count, int32_t) { return m_Stream.WriteInt(label, count); }
    // A run inline in the record, in a container that grows at its end (a
    // vector or a std::list): the count under countLabel, then each element's
    // fields as each(walker, element) lists them.
    template <class Seq, class Each> bool List(const char* countLabel, Seq& elements, int32_t, Each&& each)
    {
        const bool written = m_Stream.WriteInt(countLabel, static_cast<int32_t>(elements.size()));
        for (auto& element : elements)
            each(*this, element);
        return written;
    }
    // A keyed table inline in the record: the count under countLabel, then
    // each entry as each(walker, key, value) lists it, in key order.
    template <class K, class V, class Each>
    bool Map(const char* countLabel, std::map<K, V>& entries, int32_t, Each&& each)
    {
        const bool written = m_Stream.WriteInt(countLabel, static_cast<int32_t>(entries.size()));
        for (auto& [key, value] : entries) {
            K keyCopy = key;
            each(*this, keyCopy, value);
        }
        return written;
    }

    // Keys older data holds and nothing writes: the writer passes them over.
    struct LegacyKeys {
        template <FieldInteger T> bool Int(const char*, T&) { return false; }
        bool Float(const char*, float&) { return false; }
        bool Bool(const char*, bool&) { return false; }
        bool String(const char*, std::string&) { return false; }
        template <class T> bool Object(const char*, T&) { return false; }
        bool Skip(const char*) { return false; }
    };
    LegacyKeys Legacy() { return {}; }

    template <class Fn> void SaveOnly(Fn&& fn) { fieldwalk::CallWithStream(fn, m_Stream); }
    template <class Fn> void LoadOnly(Fn&&) {}

    // Whether the stream keeps labels (text and gzip) or is positional (bits),
    // for records whose runs end differently on the two.
    bool UsesLabels() const { return m_Stream.UsesLabels(); }

    // Older labelled data may lack the next field; writing is the same either way.
    FieldWriter& OptionalIfLabelled() { return *this; }

    bool Ok() const { return !m_Stream.HasFailed(); }

private:
    // The serializer of a vector's elements, by kind (records, field-list
    // records, plain values).
    template <class T> using VectorAdapter = std::conditional_t<
        std::derived_from<T, ISerializable>, RecordVectorSerializer<T>,
        std::conditional_t<FieldRecord<T>, StructVectorSerializer<T, fieldwalk::FieldsElementIo<T>>,
                           ValueVectorSerializer<T>>>;
    friend class FieldReader;

    IDataStream& m_Stream;
};

// Reads every field in the writer's order.
class FieldReader {
public:
    explicit FieldReader(IDataStream& stream, const FieldReadOptions& options = {})
        : m_Stream(stream), m_Options(options)
    {
    }

    // Older data may lack the next field: it is looked for without the
    // missing-label warning and its absence is never a failure.
    FieldReader& Optional()
    {
        m_bNextOptional = true;
        return *this;
    }

    template <FieldInteger T> bool Int(const char* label, T& value, int bitCount = -1)
    {
        int32_t read = static_cast<int32_t>(value);
        if (!Read(label, [&] { return m_Stream.ReadInt(label, read, bitCount); }))
            return false;
        value = static_cast<T>(read);
        return true;
    }
    bool Float(const char* label, float& value)
    {
        return Store(label, value, [&](float& read) { return m_Stream.ReadFloat(label, read); });
    }
    bool Bool(const char* label, bool& value)
    {
        return Store(label, value, [&](bool& read) { return m_Stream.ReadBool(label, read); });
    }
    // Reads through a buffer of the given capacity (at most kStreamStringCapacity):
    // a longer text arrives cut.
    bool String(const char* label, std::string& value, size_t capacity = kStreamStringCapacity)
    {
        char buffer[kStreamStringCapacity]; // the stream terminates what it reads
        buffer[0] = '\0';
        const size_t size = capacity > 0 && capacity < sizeof(buffer) ? capacity : sizeof(buffer);
        if (!Read(label, [&] { return m_Stream.ReadString(label, buffer, size); }))
            return false;
        buffer[size - 1] = '\0';
        value = buffer;
        return true;
    }
    bool Chars(const char* label, char* buffer, size_t capacity)
    {
        return Read(label, [&] { return m_Stream.ReadString(label, buffer, capacity); });
    }
    bool Bytes(const char* label, void* data, size_t count)
    {
        return Read(label, [&] { return m_Stream.ReadBytes(label, data, count); });
    }

    template <class T> bool Object(const char* label, T& object)
    {
        if constexpr (std::derived_from<T, ISerializable>) {
            return Read(label, [&] { return m_Stream.ReadObject(label, &object); });
        } else if constexpr (std::is_same_v<T, Vec3>) {
            Vec3Serializer adapter(object);
            return Read(label, [&] { return m_Stream.ReadObject(label, &adapter); });
        } else {
            static_assert(FieldRecord<T>, "a child object is an ISerializable or lists its fields");
            fieldwalk::FieldsObject<T> adapter(object, m_Options);
            return Read(label, [&] { return m_Stream.ReadObject(label, &adapter); });
        }
    }

    template <class T>
    bool Vector(const char* label, std::vector<T>& values, int32_t maxCount = kMaxSerializedCount)
    {
        FieldWriter::VectorAdapter<T> adapter(values, maxCount);
        return Read(label, [&] { return m_Stream.ReadObject(label, &adapter); });
    }
    template <class T> bool BoxedVector(const char* label, std::vector<T>& values)
    {
        BoxedValueVectorSerializer<T> adapter(values);
        return Read(label, [&] { return m_Stream.ReadObject(label, &adapter); });
    }
    // A count of entries to follow. A missing count reads as 0; one outside
    // 0 to maxCount reads as 0, logs and fails the stream.
    bool Count(const char* label, int32_t& count, int32_t maxCount)
    {
        int32_t read = 0;
        if (!Read(label, [&] { return m_Stream.ReadInt(label, read); })) {
            count = 0;
            return false;
        }
        if (read < 0 || read > maxCount) {
            LogWarning("%s: \"%s\" count %d is out of range (0 to %d).\n", m_Options.m_pWho,
                       label ? label : "", read, maxCount);
            m_Stream.MarkFailed();
            count = 0;
            return false;
        }
        count = read;
        return true;
    }
    // Empties the container, reads the count (bounded as Count does) and
    // appends each entry once it arrived whole; an entry the stream failed in
    // is dropped.
    template <class Seq, class Each>
    bool List(const char* countLabel, Seq& elements, int32_t maxCount, Each&& each)
    {
        int32_t count = 0;
        const bool found = Count(countLabel, count, maxCount);
        elements.clear();
        if (!found)
            return false;
        for (int32_t i = 0; i < count && !m_Stream.HasFailed(); ++i) {
            typename Seq::value_type element{};
            each(*this, element);
            if (m_Stream.HasFailed()) {
                LogWarning("%s: the list ends after %d of %d entries.\n", m_Options.m_pWho, i, count);
                break;
            }
            elements.push_back(std::move(element));
        }
        return !m_Stream.HasFailed();
    }
    // Empties the table, reads the count (bounded as Count does) and each
    // entry; keeps the entries that arrived whole before the stream failed. A
    // key read twice keeps its last value.
    template <class K, class V, class Each>
    bool Map(const char* countLabel, std::map<K, V>& entries, int32_t maxCount, Each&& each)
    {
        int32_t count = 0;
        const bool found = Count(countLabel, count, maxCount);
        entries.clear();
        if (!found)
            return false;
        for (int32_t i = 0; i < count && !m_Stream.HasFailed(); ++i) {
            K key{};
            V value{};
            each(*this, key, value);
            if (m_Stream.HasFailed()) {
                LogWarning("%s: the table ends after %d of %d entries.\n", m_Options.m_pWho, i, count);
                break;
            }
            entries[key] = std::move(value);
        }
        return !m_Stream.HasFailed();
    }

    // Keys only older data holds, read only where the stream has labels.
    class LegacyKeys {
    public:
        explicit LegacyKeys(FieldReader& reader) : m_Reader(reader) {}
        template <FieldInteger T> bool Int(const char* label, T& value)
        {
            return Usable() && m_Reader.Optional().Int(label, value);
        }
        bool Float(const char* label, float& value)
        {
            return Usable() && m_Reader.Optional().Float(label, value);
        }
        bool Bool(const char* label, bool& value)
        {
            return Usable() && m_Reader.Optional().Bool(label, value);
        }
        bool String(const char* label, std::string& value)
        {
            return Usable() && m_Reader.Optional().String(label, value);
        }
        template <class T> bool Object(const char* label, T& object)
        {
            return Usable() && m_Reader.Optional().Object(label, object);
        }
        // Passes over a child object of that label.
        bool Skip(const char* label)
        {
            return Usable() && m_Reader.Optional().Read(
                                   label, [&] { return m_Reader.m_Stream.ReadObject(label, nullptr); });
        }

    private:
        bool Usable() const { return m_Reader.m_Stream.UsesLabels() && !m_Reader.m_Stream.HasFailed(); }
        FieldReader& m_Reader;
    };
    LegacyKeys Legacy() { return LegacyKeys(*this); }

    template <class Fn> void SaveOnly(Fn&&) {}
    template <class Fn> void LoadOnly(Fn&& fn) { fieldwalk::CallWithStream(fn, m_Stream); }

    bool UsesLabels() const { return m_Stream.UsesLabels(); }

    // Optional() where the stream has labels, so older files may lack the next
    // field; a positional stream cannot pass over a field, so there it stays
    // required (with m_bMissingFails its absence fails the stream).
    FieldReader& OptionalIfLabelled()
    {
        m_bNextOptional = m_Stream.UsesLabels();
        return *this;
    }

    bool Ok() const { return !m_Stream.HasFailed(); }

private:
    // Reads into a copy and stores it only when the read succeeded.
    template <class T, class ReadFn> bool Store(const char* label, T& value, ReadFn&& read)
    {
        T copy = value;
        if (!Read(label, [&] { return read(copy); }))
            return false;
        value = copy;
        return true;
    }
    // One field's read, with the missing-field rule around it.
    template <class ReadFn> bool Read(const char* label, ReadFn&& read)
    {
        const bool optional = m_bNextOptional;
        m_bNextOptional = false;
        if (m_Stream.HasFailed())
            return false;
        if (optional)
            m_Stream.SuppressMissingLabelWarning();
        const bool found = read();
        if (!found && !optional && m_Options.m_bMissingFails && !m_Stream.HasFailed()) {
            LogWarning("%s: field \"%s\" is missing.\n", m_Options.m_pWho, label ? label : "");
            m_Stream.MarkFailed();
        }
        return found && !m_Stream.HasFailed();
    }

    IDataStream& m_Stream;
    FieldReadOptions m_Options;
    bool m_bNextOptional = false;
};

template <FieldRecord T> void WriteFields(IDataStream& stream, T& record)
{
    FieldWriter writer(stream);
    record.Fields(writer);
}

template <FieldRecord T> void WriteFields(IDataStream& stream, const T& record)
{
    WriteFields(stream, const_cast<T&>(record));
}

template <FieldRecord T> bool ReadFields(IDataStream& stream, T& record, const FieldReadOptions& options)
{
    FieldReader reader(stream, options);
    record.Fields(reader);
    return !stream.HasFailed();
}

// Defines a record's Load and Save, declared in its class, as the two walks of
// its field list; the reader's log lines name the class. In the record's .cpp
// file, after its Fields:
//   DEFINE_FIELD_SAVE_LOAD(NMSyncError)
#define DEFINE_FIELD_SAVE_LOAD(ClassName)                                                                    \
    void ClassName::Load(IDataStream& stream)                                                                \
    {                                                                                                        \
        ReadFields(stream, *this, {#ClassName, false});                                                      \
    }                                                                                                        \
    void ClassName::Save(IDataStream& stream)                                                                \
    {                                                                                                        \
        WriteFields(stream, *this);                                                                          \
    }

// The same for records whose Load returns whether the stream is still whole.
#define DEFINE_FIELD_SAVE_LOAD_CHECKED(ClassName, bMissingFails)                                             \
    bool ClassName::Load(IDataStream& stream)                                                                \
    {                                                                                                        \
        return ReadFields(stream, *this, {#ClassName, bMissingFails});                                       \
    }                                                                                                        \
    void ClassName::Save(IDataStream& stream)                                                                \
    {                                                                                                        \
        WriteFields(stream, *this);                                                                          \
    }
