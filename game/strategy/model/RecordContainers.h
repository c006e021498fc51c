#pragma once
// How the strategy model streams its containers and small embedded records.
// A container travels as one child object under its label: the element count
// as an unlabelled integer, then every element in order (records as unlabelled
// child objects, integers bare). Reading sizes the container from the count
// (a missing count is 0, and a longer container shrinks to it), refuses a
// negative or absurd count (the stream fails, the container is left empty) and
// keeps only the elements that arrived whole.
//
// The pairs wrap the engine's container serializers; they differ only in the
// element type. Reading into a null container skips the stored object.
#include "engine/core/IDataStream.h"
#include "engine/core/ISerializable.h"
#include "engine/core/Log.h"
#include "engine/core/Serializers.h"

#include <concepts>
#include <cstdint>
#include <string>
#include <vector>

struct AllianceState;

// Vectors of records held by value.
template <class Record>
requires std::derived_from<Record, ISerializable>
bool StreamWriteContainer(IDataStream& stream, const char* label, std::vector<Record>& container)
{
    RecordVectorSerializer<Record> adapter(container);
    return stream.WriteObject(label, &adapter);
}

template <class Record>
requires std::derived_from<Record, ISerializable>
bool StreamReadContainer(IDataStream& stream, const char* label, std::vector<Record>* container)
{
    if (!container)
        return stream.ReadObject(label, nullptr);
    RecordVectorSerializer<Record> adapter(*container);
    return stream.ReadObject(label, &adapter);
}

// Vectors of 32-bit integers or of strings, each element bare.
bool StreamWriteContainer(IDataStream& stream, const char* label, std::vector<int32_t>& container);
bool StreamReadContainer(IDataStream& stream, const char* label, std::vector<int32_t>* container);
bool StreamWriteContainer(IDataStream& stream, const char* label, std::vector<std::string>& container);
bool StreamReadContainer(IDataStream& stream, const char* label, std::vector<std::string>* container);

// The alliance entry (group id, alliance word, non-aggression mask) as three
// ints, alone or as a vector of entries (each an unlabelled child object).
bool StreamWriteContainer(IDataStream& stream, const char* label, AllianceState& entry);
bool StreamReadContainer(IDataStream& stream, const char* label, AllianceState* entry);
bool StreamWriteContainer(IDataStream& stream, const char* label, std::vector<AllianceState>& container);
bool StreamReadContainer(IDataStream& stream, const char* label, std::vector<AllianceState>* container);

// A count in a record's field list, refused outside 0 to maxCount when read
// ("<who>: bad <what> count", the stream failed). A missing one keeps the
// value it had. False when the count cannot be used.
template <class F> bool CheckedCount(F& f, const char* label, int32_t& count, int32_t maxCount,
                                     const char* who, const char* what)
{
    bool usable = f.Int(label, count) || f.Ok();
    f.LoadOnly([&](IDataStream& stream) {
        if (usable && (count < 0 || count > maxCount)) {
            LogWarning("%s: bad %s count %d\n", who, what, count);
            stream.MarkFailed();
            usable = false;
        }
    });
    return usable;
}

// A run of child objects under one label, in a record's field list. A labelled
// stream holds them one after another until one is missing; a positional one
// cannot tell where they end, so it carries their count (unlabelled) first,
// refused outside 0 to maxCount ("<who>: bad <what> count", the stream failed).
// Writing, next() gives each of the count elements in turn, null at the end;
// reading, each arrives in a fresh T handed to keep(element, stream).
template <class T, class F, class Next, class Keep> void ObjectRun(F& f, const char* label, int32_t count,
                                                                   int32_t maxCount, const char* who,
                                                                   const char* what, Next&& next, Keep&& keep)
{
    const bool counted = !f.UsesLabels();
    if (counted)
        CheckedCount(f, nullptr, count, maxCount, who, what);
    for (int32_t i = 0; (!counted || i < count) && f.Ok(); ++i) {
        T read;
        T* element = &read;
        f.SaveOnly([&] { element = next(); });
        if (!element || !(counted ? f.Object(label, *element) : f.Optional().Object(label, *element)))
            break;
        f.LoadOnly([&](IDataStream& stream) { keep(read, stream); });
    }
}
